// Skarrow.RewardRecord: the defaults, the text form of every layout, escaped texts, refused texts.
#include <gtest/gtest.h>
#include <array>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/RewardRecord.h"
#include "TestSupport/LogCapture.h"

namespace
{
// The seventeen values in the text form's order, texts as UTF-8 ("<null>" for null).
struct Fields
{
    std::array<int64_t, 15> numbers;
    std::string textA;
    std::string textB;
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& f, std::ostream* out)
{
    for (int64_t n : f.numbers)
        *out << n << ' ';
    *out << '"' << f.textA << "\" \"" << f.textB << '"';
}

class RewardRecordText : public GameServicesTest
{
protected:
    Skarrow_RewardRecord_t* NewRecord()
    {
        auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        return record;
    }
    static std::string TextOf(QorvString* text) { return text == nullptr ? "<null>" : Utf8(text); }
    static Fields Of(Skarrow_RewardRecord_t* r)
    {
        return {{r->kind, r->rewardType, r->amount, r->character, r->outfit, r->board, r->optionA, r->itemType,
                 r->id, r->optionB, r->value1, r->value2, r->value3, r->optionC, r->value4},
                TextOf(r->textA),
                TextOf(r->textB)};
    }
    // A record whose value4 and textB show whether Parse kept them.
    Skarrow_RewardRecord_t* Marked()
    {
        Skarrow_RewardRecord_t* record = NewRecord();
        record->value4 = 44;
        record->textB = Text("kept");
        return record;
    }
    static bool Parse(Skarrow_RewardRecord_t* record, const char* text)
    {
        return Skarrow_RewardRecord_Parse(record, Text(text), nullptr);
    }
    static std::string Written(Skarrow_RewardRecord_t* record)
    {
        return Utf8(Skarrow_RewardRecord_ToString(record, nullptr));
    }
};

// The numbers of the Reset defaults: kind to optionB 0, value1 1, value2 0, value3 1, optionC 0,
// then value4.
constexpr std::array<int64_t, 15> kResetNumbers{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 44};

TEST_F(RewardRecordText, NewAndResetRecordsHaveTheirDefaults)
{
    Skarrow_RewardRecord_t* record = NewRecord();
    EXPECT_EQ(Of(record), (Fields{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, "<null>", ""}));
    record->kind = 3;
    record->id = 99;
    record->value2 = 5;
    record->optionC = 2;
    record->value4 = 44;
    record->textB = Text("kept");
    Skarrow_RewardRecord_Reset(record, nullptr);
    EXPECT_EQ(Of(record), (Fields{kResetNumbers, "", "kept"}));
}

// Every count of values reads the fields of its layout; the others keep the Reset defaults, and
// value4 and textB what they held unless the text gives them.
TEST_F(RewardRecordText, EveryCountOfValuesReadsItsLayout)
{
    const struct
    {
        const char* text;
        Fields expected;
    } cases[] = {
        {"", {kResetNumbers, "", "kept"}},
        {"1,2,3,4,5,6,7,8", {kResetNumbers, "", "kept"}},
        {"1,2,3,4,5,6,7,8,9", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 0, 1, 0, 44}, "", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 0, 1, 0, 44}, "", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0, 1, 0, 44}, "a", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a,12", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0, 1, 0, 44}, "a", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a,12,13", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0, 1, 0, 44}, "a", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a,12,13,14", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 0, 44}, "a", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a,12,13,14,15", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 44}, "a", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a,12,13,14,15,16",
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 44}, "a", "kept"}},
        {"1,2,3,4,5,6,7,8,9,10,a,12,13,14,15,16,b",
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}, "a", "b"}},
        {"-1,2,3,4,5,6,7,8,-9223372036854775808,10,,2147483647,-2147483648,0,0,0,",
         {{-1, 2, 3, 4, 5, 6, 7, 8, INT64_MIN, 10, INT32_MAX, INT32_MIN, 0, 0, 0}, "", ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Skarrow_RewardRecord_t* record = Marked();
        EXPECT_TRUE(Parse(record, c.text));
        EXPECT_EQ(Of(record), c.expected);
    }
}

// Written then read back gives all seventeen values, also when the texts hold the separator or
// the escape character.
TEST_F(RewardRecordText, WrittenTextReadsBackEqual)
{
    const std::pair<const char*, const char*> texts[] = {
        {"plain", ""}, {"a,b", ",,"}, {"back\\slash", "\\c"}, {"\\", "end,\\"}, {"a;b", "\\0"},
        {"", "\xC3\xA9t\xC3\xA9"}};
    for (const auto& [textA, textB] : texts)
    {
        SCOPED_TRACE(textA);
        Skarrow_RewardRecord_t* written = NewRecord();
        written->kind = 11;
        written->rewardType = 10;
        written->amount = -1000;
        written->character = 4;
        written->outfit = 2;
        written->board = 7;
        written->optionA = 3;
        written->itemType = 5;
        written->id = 638000000000000123;
        written->optionB = 6;
        written->textA = Text(textA);
        written->value1 = 8;
        written->value2 = 9;
        written->value3 = 10;
        written->optionC = 11;
        written->value4 = 12;
        written->textB = Text(textB);
        Skarrow_RewardRecord_t* read = NewRecord();
        EXPECT_TRUE(Parse(read, Written(written).c_str()));
        EXPECT_EQ(Of(read), Of(written));
    }
    // A new record's null textA stays null.
    Skarrow_RewardRecord_t* fresh = NewRecord();
    EXPECT_EQ(Written(fresh), "0,0,0,0,0,0,0,0,0,0,\\0,1,0,0,0,0,");
    Skarrow_RewardRecord_t* read = NewRecord();
    EXPECT_TRUE(Parse(read, Written(fresh).c_str()));
    EXPECT_EQ(Of(read), Of(fresh));
    fresh->textA = Text("a,b;c\\");
    EXPECT_EQ(Written(fresh), "0,0,0,0,0,0,0,0,0,0,a\\cb\\sc\\\\,1,0,0,0,0,");
}

// Texts written before the escapes existed keep their backslashes.
TEST_F(RewardRecordText, OldFormTextParses)
{
    Skarrow_RewardRecord_t* record = NewRecord();
    EXPECT_TRUE(Parse(record, "9,9,1,3,2,0,0,0,637000000000000001,0,C:\\path\\x,1,0,1,0,0,note"));
    EXPECT_EQ(Of(record), (Fields{{9, 9, 1, 3, 2, 0, 0, 0, 637000000000000001, 0, 1, 0, 1, 0, 0}, "C:\\path\\x", "note"}));
}

// A part that is not a number gives the Reset defaults, false and one logged error, never a
// half-filled record.
TEST_F(RewardRecordText, BadPartGivesTheDefaultsAndFalse)
{
    const char* const bad[] = {
        "Coins,1,2,3,4,5,6,7,8",
        "1,2,3,4,5,6,7,8,x9",
        "1,2,3,4,5,6,7,8,9223372036854775808",
        "1,2,3,4,5,6,7,8,9,10,a,2147483648,0,0",
        "1,2,3,4,5,6,7,8,9,10,a,1,0,1,+",
        "1,2,3,4,5,6,7,8,9,10,a,1,0,1,0, 5,b",
        "1,2,3,4,5,6,7,8,9,10,a,1,0,1,0,,b",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        LogCapture log;
        Skarrow_RewardRecord_t* record = Marked();
        EXPECT_FALSE(Parse(record, text));
        EXPECT_EQ(Of(record), (Fields{kResetNumbers, "", "kept"}));
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_TRUE(log.Contains("RewardRecord: refused the text"));
    }
}
} // namespace
