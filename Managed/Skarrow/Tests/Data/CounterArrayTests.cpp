// Skarrow.CounterArray: values by id and by name, the listeners of each counter, the saved text.
#include <gtest/gtest.h>
#include <string>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/CounterId.h"
#include "SkarrowTests/Handlers.h"

namespace
{
// Drives a counter array through its generated functions and compares values, saved text, the
// changed flag and what the listeners recorded. A test makes an array with NewArray or Parse,
// writes through Set, SetByName, Reset or CopyFrom, and reads the effects back. The listeners
// append to one static string rather than to the array, so SetUp empties it before a test, and a
// test that looks at a single step clears it again just before that step.
class Counters : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // The record is static and outlives the fixture object; without the clear, calls from an
        // earlier test would show up in this one's comparison.
        SkarrowTestRecord::Calls().clear();
    }

    Skarrow_CounterArray_t* NewArray()
    {
        // Allocation and construction are separate steps here, so the constructor has to run
        // before the object is handed out.
        auto* made = qorv::codegen::New<Skarrow_CounterArray_t>(GameClass("CounterArray"));
        Skarrow_CounterArray_ctor(made, nullptr);
        return made;
    }
    static int32_t At(Skarrow_CounterArray_t* counters, int32_t index)
    {
        return Skarrow_CounterArray_get_Item(counters, index, nullptr);
    }
    static void Set(Skarrow_CounterArray_t* counters, int32_t index, int32_t value)
    {
        Skarrow_CounterArray_set_Item(counters, index, value, nullptr);
    }
    static std::string Saved(Skarrow_CounterArray_t* counters)
    {
        return Utf8(Skarrow_CounterArray_ToString(counters, nullptr));
    }
    static Skarrow_CounterArray_t* Parse(const char* text)
    {
        return Skarrow_CounterArray_Parse(Text(text), nullptr);
    }
    // A listener recording "counter<id>=<value>;".
    static Skarrow_CounterChangedHandler_t* Listener(int which)
    {
        return SkarrowTests_Handlers_CounterListener(which, nullptr);
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
};

TEST_F(Counters, AFreshArrayIsAllZeroAndSavesAsTheEmptyText)
{
    Skarrow_CounterArray_t* counters = NewArray();
    for (int32_t id = 0; id <= Skarrow_CounterId_ChallengesCompleted; ++id)
        EXPECT_EQ(At(counters, id), 0);
    EXPECT_FALSE(counters->changed);
    EXPECT_EQ(Saved(counters), "");
    // Empty text is valid input and gives a zero array, although an empty entry after a semicolon
    // raises (see MalformedSavedTextsRaise).
    Skarrow_CounterArray_t* parsed = Parse("");
    EXPECT_EQ(Saved(parsed), "");
    EXPECT_FALSE(parsed->changed);
}

// The indexes other game code uses are counters.
TEST_F(Counters, TheIndexesOfOtherGameCodeExist)
{
    Skarrow_CounterArray_t* counters = NewArray();
    for (int32_t id : {26, 27, 29, 31, 32, 33, 34, 35, 36})
    {
        // The id doubles as the value, so every write differs from the initial zero and from the
        // other writes.
        Set(counters, id, id);
        EXPECT_EQ(At(counters, id), id);
    }
    // Ties the name to the plain number used in the list above; renumbering the enumeration would
    // break callers that use 34 directly.
    EXPECT_EQ(Skarrow_CounterId_EventGoalProgress, 34);
}

TEST_F(Counters, IndexesOutsideTheCountersRaise)
{
    Skarrow_CounterArray_t* counters = NewArray();
    // The two nearest misses: one below the first counter and one past the highest id.
    for (int32_t index : {-1, Skarrow_CounterId_ChallengesCompleted + 1})
    {
        // rfind with position 0 can match only at the start, so this is a prefix test: the
        // exception type is fixed and the message after it is left open.
        EXPECT_EQ(RaisedBy([&] { At(counters, index); }).rfind("System.IndexOutOfRangeException", 0), 0u);
        EXPECT_EQ(RaisedBy([&] { Set(counters, index, 1); }).rfind("System.IndexOutOfRangeException", 0), 0u);
    }
    // A refused write must not mark the array as changed.
    EXPECT_FALSE(counters->changed);
}

// Counter 0 = 3 and counter 2 = -1 save as exactly those two entries in that order and parse back,
// in any letter case.
TEST_F(Counters, TheSavedTextHoldsTheNonZeroCountersInIdOrder)
{
    Skarrow_CounterArray_t* counters = NewArray();
    // Counter 2 is written before counter 0, so the id order expected in the text cannot come from
    // the order of the writes.
    Set(counters, 2, -1);
    Set(counters, 0, 3);
    EXPECT_EQ(Saved(counters), "RunsPlayed=3;KeysCollected=-1");
    for (const char* text : {"RunsPlayed=3;KeysCollected=-1", "runsplayed=3;KEYSCOLLECTED=-1"})
    {
        Skarrow_CounterArray_t* parsed = Parse(text);
        EXPECT_EQ(At(parsed, 0), 3) << text;
        EXPECT_EQ(At(parsed, 2), -1) << text;
        EXPECT_EQ(At(parsed, 1), 0) << text;
        EXPECT_EQ(Saved(parsed), "RunsPlayed=3;KeysCollected=-1") << text;
        // Parsing fills in non-zero values but leaves the flag clear: a loaded array counts as
        // unchanged until someone writes to it.
        EXPECT_FALSE(parsed->changed) << text;
    }
}

TEST_F(Counters, MalformedSavedTextsRaise)
{
    struct Case
    {
        const char* text;
        const char* raised;
    };
    // In order: no equals sign, an empty entry after the last semicolon, an unknown name, a value
    // that is no number, and a value one above the 32-bit maximum of 2147483647.
    const Case cases[] = {
        {"RunsPlayed", "System.FormatException"},
        {"RunsPlayed=3;", "System.FormatException"},
        {"NoSuchCounter=1", "System.ArgumentException"},
        {"RunsPlayed=three", "System.FormatException"},
        {"RunsPlayed=2147483648", "System.OverflowException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy([&] { Parse(c.text); }).rfind(c.raised, 0), 0u) << c.text;
    // The lowest 32-bit value still parses, so the limit lies exactly at the ends of the range.
    EXPECT_EQ(At(Parse("RunsPlayed=-2147483648"), 0), INT32_MIN);
}

TEST_F(Counters, NamesCompareWithoutRegardToCase)
{
    Skarrow_CounterArray_t* counters = NewArray();
    Skarrow_CounterArray_SetByName(counters, Text("coinscollected"), 12, nullptr);
    EXPECT_EQ(At(counters, Skarrow_CounterId_CoinsCollected), 12);
    EXPECT_EQ(Skarrow_CounterArray_GetByName(counters, Text("CoinsCollected"), nullptr), 12);
    // "Coins" is the beginning of a real name; a lookup must match the whole name and raises
    // otherwise.
    EXPECT_EQ(RaisedBy([&] { Skarrow_CounterArray_GetByName(counters, Text("Coins"), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
}

// An equal value changes nothing and calls nobody; a listener hears only its own counter, in the
// order the listeners were added.
TEST_F(Counters, ListenersHearOnlyRealChangesOfTheirCounter)
{
    Skarrow_CounterArray_t* counters = NewArray();
    EXPECT_FALSE(Skarrow_CounterArray_HasListener(counters, 5, nullptr));
    Skarrow_CounterArray_RemoveListener(counters, 5, Listener(0), nullptr); // no list yet: nothing
    Skarrow_CounterArray_AddListener(counters, 5, Listener(0), nullptr);
    Skarrow_CounterArray_AddListener(counters, 5, Listener(1), nullptr);
    EXPECT_TRUE(Skarrow_CounterArray_HasListener(counters, 5, nullptr));
    EXPECT_FALSE(Skarrow_CounterArray_HasListener(counters, 6, nullptr));
    // Counter 5 is already 0, so this write is equal and must neither set the flag nor call the
    // two listeners.
    Set(counters, 5, 0);
    EXPECT_FALSE(counters->changed);
    // Counter 6 has no listener: the change sets the flag, and the listeners of counter 5 stay
    // silent.
    Set(counters, 6, 1);
    EXPECT_TRUE(counters->changed);
    EXPECT_EQ(Calls(), "");
    Set(counters, 5, 4);
    EXPECT_EQ(Calls(), "counterA5=4;counterB5=4;");
    // The test keeps no reference to the listener it added; asking for Listener(0) again is enough
    // to remove it, and listener 1 stays.
    Skarrow_CounterArray_RemoveListener(counters, 5, Listener(0), nullptr);
    Set(counters, 5, 7);
    EXPECT_EQ(Calls(), "counterA5=4;counterB5=4;counterB5=7;");
}

// Reset and CopyFrom go through the setter: only counters whose value changes notify.
TEST_F(Counters, ResetAndCopyNotifyOnlyChangedCounters)
{
    Skarrow_CounterArray_t* counters = NewArray();
    for (int32_t id : {1, 2, 3})
        Skarrow_CounterArray_AddListener(counters, id, Listener(0), nullptr);
    Set(counters, 2, 9);
    // Drops the call caused by setting counter 2 to 9, so the next comparison sees the reset
    // alone.
    SkarrowTestRecord::Calls().clear();
    Skarrow_CounterArray_Reset(counters, nullptr);
    // Counters 1 and 3 have listeners too, but were already 0 and stay silent.
    EXPECT_EQ(Calls(), "counterA2=0;");
    SkarrowTestRecord::Calls().clear();
    Skarrow_CounterArray_t* other = Parse("CoinsCollected=5;JumpsMade=0");
    Skarrow_CounterArray_CopyFrom(counters, other, nullptr);
    // After the reset everything is 0, so the copy changes just CoinsCollected, which is counter
    // 1; the zero given for JumpsMade in the source text is no change.
    EXPECT_EQ(Calls(), "counterA1=5;");
    EXPECT_EQ(Saved(counters), "CoinsCollected=5");
}
} // namespace
