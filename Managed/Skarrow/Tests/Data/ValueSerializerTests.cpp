// The game's value serializer (ValueSerializer.decl): JSON texts to plain-value trees and back,
// the reader's nesting bound and per-thread state, the writer's refusals, the conversions between
// trees and typed records, and the conversion context.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/ExceptionLogger.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LogSettings.h"
#include "Skarrow/SerializerContext.h"
#include "Skarrow/SerializerSettings.h"
#include "Skarrow/ValueSerializer.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/SaveRecord.h"
#include "SkarrowTests/ServiceHandlers.h"
#include "TestSupport/LogCapture.h"

namespace
{
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;
using IntListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>;

// Fixture for the serializer tests. The serializer keeps its settings, starting capacity and log
// switch as static state, so what one test changes would reach the next. TearDown puts these back,
// and the helpers wrap the static calls, whose last argument is nullptr throughout.
class ValueSerializerTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // The context test compares the whole record of calls, so entries left by an earlier test
        // would make it fail.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // Null and 0 bring back the defaults. The settings test leaves WriteNulls on and the
        // capacity at 4, yet expects both flags off and 256 when it starts.
        Skarrow_ValueSerializer_set_Settings(nullptr, nullptr);
        Skarrow_ValueSerializer_set_StartingCapacity(0, nullptr);
        Skarrow_LogSettings_set_LogConversionFailures(false, nullptr);
        GameServicesTest::TearDown();
    }

    static QorvObject* Parse(const std::string& text)
    {
        return Skarrow_ValueSerializer_Parse(Text(text.c_str()), nullptr);
    }
    // -1 after a text that was read whole, after a null text, and on a thread that has parsed
    // nothing yet; otherwise the index of the character where reading stopped.
    static int32_t LastPosition() { return Skarrow_ValueSerializer_get_LastPosition(nullptr); }
    // The written text, "(null)" when the tree cannot be written.
    static std::string Write(QorvObject* tree)
    {
        // The second argument stays null, and the shared Settings object then decides the form:
        // the settings test turns on its indent flag and sees this helper's result change.
        QorvString* text = Skarrow_ValueSerializer_WriteText(tree, nullptr, nullptr);
        return text != nullptr ? Utf8(text) : "(null)";
    }
    static QorvClass* RecordClass()
    {
        return Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "SaveRecord");
    }
    static System_Type_t* TypeOf(QorvClass* klass)
    {
        // The conversions take a System.Type object, so the class is turned into its type and then
        // into the reflection object for that type.
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    }
    // With strict set, a key that matches no member of the target raises; without it the key is
    // skipped.
    static QorvObject* Convert(QorvObject* value, QorvClass* target, bool strict = false)
    {
        return Skarrow_ValueSerializer_ConvertValue(value, TypeOf(target), nullptr, nullptr, strict, nullptr);
    }
    static Skarrow_SerializerContext_t* NewContext()
    {
        // New only allocates the object. The constructor is a separate call and has to come before
        // any other use of the context.
        auto* context = qorv::codegen::New<Skarrow_SerializerContext_t>(GameClass("SerializerContext"));
        Skarrow_SerializerContext_ctor(context, nullptr);
        return context;
    }
};

// Each text is the writer's own form of its tree, so parsing and writing give it back.
TEST_F(ValueSerializerTest, TreesRoundTripThroughTheirTexts)
{
    // Several entries guard a particular rule. 9223372036854775807 is the largest 64-bit integer
    // and would lose digits as a double; 3.0 keeps its fraction, so it does not turn into an
    // integer; the keys b, a, z come back in text order, not sorted; a slash and the two-byte
    // accented letter are written unescaped.
    const char* const texts[] = {
        "0",
        "-12",
        "9223372036854775807",
        "1.5",
        "-0.25",
        "1e+100",
        "3.0",
        "true",
        "null",
        "\"\"",
        "\"plain\"",
        "\"quote \\\" back \\\\ slash / line\\n tab\\t ret\\r bs\\b ff\\f ctl\\u0001 \xc3\xa9\"",
        "[]",
        "{}",
        "[1,[2,[3,[]]],\"x\",null,false]",
        "{\"b\":1,\"a\":{\"c\":[{\"d\":true}],\"e\":\"\"},\"z\":-7.5}",
    };
    for (const char* text : texts)
    {
        QorvObject* tree = Parse(text);
        // A failed parse also answers null, so the position is what shows that the text was
        // accepted.
        EXPECT_EQ(LastPosition(), -1) << text;
        EXPECT_EQ(Write(tree), text);
    }
    // Escapes the writer does not use read as their characters; space around tokens is skipped.
    EXPECT_EQ(Write(Parse(" [ \"\\u0041\\/\" , { \"k\" : 2 } ] ")), "[\"A/\",{\"k\":2}]");
    // A surrogate pair becomes one character: 0xD83D gives 0x3D * 0x400 = 0xF400, 0xDE00 adds
    // 0x200, and with 0x10000 the sum is U+1F600, four bytes in UTF-8.
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(Parse("\"\\ud83d\\ude00\""))), "\xf0\x9f\x98\x80");
}

TEST_F(ValueSerializerTest, AFailedParseAnswersNullAndStoresTheTextAndWhereItFailed)
{
    struct Case
    {
        const char* text;
        int32_t position;
    };
    // Positions count from 0 and name the offending character, or the text's length when it ends
    // too early: "[1,2" fails at 4, its end. A broken literal fails at its first letter, so "tru"
    // gives 0. "01" gives 1 because a number may not go on after a leading zero, and a bad escape
    // is reported at the wrong character itself, the q at 3 or the G at 5.
    const Case cases[] = {
        {"[1,2", 4},      {"{\"a\" 1}", 5},   {"", 0},      {"tru", 0},          {"[1,]", 3},
        {"\"abc", 4},     {"01", 1},          {"[1 2]", 3}, {"{1:2}", 1},        {"-", 1},
        {"\"a\\qb\"", 3}, {"\"\\u12G4\"", 5}, {"1.", 2},    {"\"tab\there\"", 4}};
    for (const Case& c : cases)
    {
        QorvString* text = Text(c.text);
        EXPECT_EQ(Skarrow_ValueSerializer_Parse(text, nullptr), nullptr) << c.text;
        EXPECT_EQ(LastPosition(), c.position) << c.text;
        // This compares pointers: the serializer hands back the very string object it was given,
        // not an equal copy.
        EXPECT_EQ(Skarrow_ValueSerializer_get_LastText(nullptr), text);
    }
    // A null text is no failure with a position. It also clears what the last failing case of the
    // loop stored.
    EXPECT_EQ(Skarrow_ValueSerializer_Parse(nullptr, nullptr), nullptr);
    EXPECT_EQ(LastPosition(), -1);
    EXPECT_EQ(Skarrow_ValueSerializer_get_LastText(nullptr), nullptr);
}

// 256 levels read; the 257th fails where it opens. A text nested 100,000 deep reads no deeper
// than that, whatever the native stack.
TEST_F(ValueSerializerTest, NestingIsBoundedAt256Levels)
{
    EXPECT_NE(Parse(std::string(256, '[') + std::string(256, ']')), nullptr);
    EXPECT_EQ(LastPosition(), -1);
    EXPECT_EQ(Parse(std::string(257, '[') + std::string(257, ']')), nullptr);
    // The 257th bracket has index 256, since counting starts at 0.
    EXPECT_EQ(LastPosition(), 256);
    std::string objects;
    for (int i = 0; i < 300; ++i)
        objects += "{\"a\":";
    EXPECT_EQ(Parse(objects), nullptr);
    // Each opening {"a": is 5 characters long, so the 257th object opens at 256 * 5 = 1280. The
    // 300 objects are never closed, but the bound stops the reader before it gets to the end at
    // 1500.
    EXPECT_EQ(LastPosition(), 256 * 5);
    EXPECT_EQ(Parse(std::string(100000, '[')), nullptr);
    EXPECT_EQ(LastPosition(), 256);

    QorvObject* deep = Parse(std::string(256, '[') + std::string(256, ']'));
    EXPECT_EQ(Write(deep), std::string(256, '[') + std::string(256, ']'));
    ObjectList* deeper = reinterpret_cast<ObjectList*>(Parse("[]"));
    // The writer has the same bound. The reader cannot produce 257 levels, so the tree is made by
    // putting the 256-level list into one more list.
    ObjectListOps::Add(deeper, deep);
    EXPECT_EQ(Write(reinterpret_cast<QorvObject*>(deeper)), "(null)");
}

// The last text and position are the calling thread's: another thread's parse leaves them alone.
TEST_F(ValueSerializerTest, TheLastTextAndPositionArePerThread)
{
    QorvString* mine = Text("[1,2");
    Skarrow_ValueSerializer_Parse(mine, nullptr);
    // No parse gives -2, so the value 4 checked below can only come from the other thread.
    int32_t otherPosition = -2;
    bool otherSawNothing = false;
    std::thread other(
        [&]
        {
            // The new thread has to be attached to the domain before it allocates managed strings
            // or calls managed code, and is detached again before it ends.
            QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
            otherSawNothing = Skarrow_ValueSerializer_get_LastText(nullptr) == nullptr &&
                              Skarrow_ValueSerializer_get_LastPosition(nullptr) == -1;
            Skarrow_ValueSerializer_Parse(qorv::codegen::NewString("{\"a\""), nullptr);
            otherPosition = Skarrow_ValueSerializer_get_LastPosition(nullptr);
            qorv::vm::Thread::Detach(attached);
        });
    // The lambda writes to this function's locals by reference, so they are read only after the
    // join.
    other.join();
    EXPECT_TRUE(otherSawNothing);
    EXPECT_EQ(otherPosition, 4);
    EXPECT_EQ(LastPosition(), 4);
    // Both texts fail at 4, so the string's identity is what tells this thread's state from the
    // other's.
    EXPECT_EQ(Skarrow_ValueSerializer_get_LastText(nullptr), mine);
}

TEST_F(ValueSerializerTest, TreesThatCannotBeWrittenGiveNull)
{
    ObjectList* loop = reinterpret_cast<ObjectList*>(Parse("[1]"));
    // The list now contains itself. A writer that did not notice would go on until the nesting
    // bound or the stack ended it.
    ObjectListOps::Add(loop, reinterpret_cast<QorvObject*>(loop));
    EXPECT_EQ(Write(reinterpret_cast<QorvObject*>(loop)), "(null)");

    // A cycle through two kinds of container: the map holds the list, and the list holds the map.
    ObjectMap* outer = reinterpret_cast<ObjectMap*>(Parse("{\"inner\":[]}"));
    ObjectListOps::Add(reinterpret_cast<ObjectList*>(ObjectMapOps::Get(outer, Text("inner"))),
                       reinterpret_cast<QorvObject*>(outer));
    EXPECT_EQ(Write(reinterpret_cast<QorvObject*>(outer)), "(null)");

    // The same list twice side by side is no cycle.
    ObjectList* twice = reinterpret_cast<ObjectList*>(Parse("[]"));
    QorvObject* shared = Parse("[0]");
    ObjectListOps::Add(twice, shared);
    ObjectListOps::Add(twice, shared);
    // Only a container met again inside itself is a cycle. A check that remembered every container
    // already written would wrongly refuse this tree.
    EXPECT_EQ(Write(reinterpret_cast<QorvObject*>(twice)), "[[0],[0]]");

    EXPECT_EQ(Write(qorv::codegen::New(RecordClass())), "(null)") << "a record is not a plain value";
    // JSON has no form for NaN or infinity, so the whole tree is refused, for boxed doubles and
    // floats alike.
    EXPECT_EQ(Write(qorv::codegen::Box(qorv_defaults.doubleClass, std::numeric_limits<double>::quiet_NaN())),
              "(null)");
    EXPECT_EQ(Write(qorv::codegen::Box(qorv_defaults.singleClass, std::numeric_limits<float>::infinity())),
              "(null)");
}

TEST_F(ValueSerializerTest, TheSettingsObjectsFlagsIndentAndWriteNulls)
{
    Skarrow_SerializerSettings_t* settings = Skarrow_ValueSerializer_get_Settings(nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->indent);
    EXPECT_FALSE(settings->writeNulls);
    EXPECT_EQ(Skarrow_ValueSerializer_get_StartingCapacity(nullptr), 256);
    // The text is 18 characters long, so a buffer that starts at 4 has to grow while it is
    // written.
    Skarrow_ValueSerializer_set_StartingCapacity(4, nullptr);
    EXPECT_EQ(Write(Parse("{\"a\":[1,2],\"b\":{}}")), "{\"a\":[1,2],\"b\":{}}") << "the buffer grows";

    Skarrow_SerializerSettings_set_Indent(settings, true, nullptr);
    // Two spaces per level and one after the colon; an empty map stays {} on one line.
    EXPECT_EQ(Write(Parse("{\"a\":[1,2],\"b\":{}}")), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}");

    Skarrow_SerializerSettings_set_Indent(settings, false, nullptr);
    QorvObject* record = qorv::codegen::New(RecordClass());
    // The constructor fills in the name but leaves levels and child null, which gives the
    // WriteNulls flag fields to act on.
    SkarrowTests_SaveRecord_ctor(reinterpret_cast<SkarrowTests_SaveRecord_t*>(record), nullptr);
    const std::string withoutNulls = Utf8(Skarrow_ValueSerializer_Serialize(record, nullptr));
    EXPECT_EQ(withoutNulls.find("null"), std::string::npos) << withoutNulls;
    Skarrow_SerializerSettings_set_WriteNulls(settings, true, nullptr);
    const std::string withNulls = Utf8(Skarrow_ValueSerializer_Serialize(record, nullptr));
    EXPECT_NE(withNulls.find("\"levels\":null"), std::string::npos) << withNulls;
    EXPECT_NE(withNulls.find("\"child\":null"), std::string::npos) << withNulls;
}

// A record with numbers, an escaped text, an enumeration, a list, an array, a nested record and a
// map: read from its text into a new object (its constructor run first), written back the same.
TEST_F(ValueSerializerTest, NestedRecordsRoundTripThroughTheTypedConversions)
{
    // Fields come in the order the writer gives them, since the result is compared as a whole. The
    // score is beyond 32 bits and the seed beyond a signed 32-bit integer. The null in tags stays
    // although WriteNulls is off, because the flag concerns fields and not elements; the child's
    // own null fields are missing for that reason.
    const std::string text =
        "{\"coins\":12,\"score\":9000000000,\"name\":\"Ann \\\"A\\\"\\n\",\"speed\":1.5,\"ratio\":0.25,"
        "\"active\":true,\"lane\":2,\"seed\":4000000000,\"levels\":[3,1,2],\"tags\":[\"x\",null,\"y\"],"
        "\"child\":{\"coins\":1,\"score\":0,\"name\":\"fresh\",\"speed\":0.0,\"ratio\":0.0,\"active\":false,"
        "\"lane\":0,\"seed\":0},\"labels\":{\"k\":\"v\",\"w\":\"\"}}";
    auto* record = reinterpret_cast<SkarrowTests_SaveRecord_t*>(
        Skarrow_ValueSerializer_Deserialize(Text(text.c_str()), TypeOf(RecordClass()), nullptr));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->coins, 12);
    EXPECT_EQ(record->score, 9000000000);
    EXPECT_EQ(Utf8(record->name), "Ann \"A\"\n");
    EXPECT_EQ(record->speed, 1.5f);
    EXPECT_EQ(record->ratio, 0.25);
    EXPECT_TRUE(record->active);
    EXPECT_EQ(record->lane, 2);
    EXPECT_EQ(record->seed, 4000000000u);
    ASSERT_NE(record->levels, nullptr);
    ASSERT_EQ(IntListOps::Count(record->levels), 3);
    EXPECT_EQ(IntListOps::Get(record->levels, 1), 1);
    ASSERT_EQ(qorv::codegen::ArrayLength(record->tags), 3);
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvString*>(record->tags, 1), nullptr);
    ASSERT_NE(record->child, nullptr);
    EXPECT_EQ(record->child->coins, 1);
    EXPECT_EQ(Utf8(record->child->name), "fresh");
    EXPECT_EQ(record->child->child, nullptr);
    ASSERT_NE(record->labels, nullptr);

    // A value other than 0 would show up in the text if the field were written.
    record->transient = 5;
    EXPECT_EQ(Utf8(Skarrow_ValueSerializer_Serialize(reinterpret_cast<QorvObject*>(record), nullptr)), text)
        << "[NonSerialized] fields are left out";

    // A key the text leaves out keeps what the constructor gave.
    auto* sparse = reinterpret_cast<SkarrowTests_SaveRecord_t*>(
        Skarrow_ValueSerializer_Deserialize(Text("{\"score\":3}"), TypeOf(RecordClass()), nullptr));
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->coins, 7);
    EXPECT_EQ(Utf8(sparse->name), "fresh");
    EXPECT_EQ(sparse->score, 3);
}

// What cannot become the target type raises; the conversion failure goes to the exception log
// once when the log switch is on.
TEST_F(ValueSerializerTest, UnconvertibleValuesRaiseAndAreLoggedOnceWithTheSwitch)
{
    struct Case
    {
        const char* text;
        QorvClass* target;
        const char* error;
    };
    // Values out of range overflow: 300 is above a byte's 255, and -1 is below an unsigned zero. A
    // wrong kind is an invalid cast instead: 1.5 is not rounded to an integer, and 1 does not
    // count as true.
    const Case cases[] = {
        {"\"abc\"", qorv_defaults.int32Class, "System.InvalidCastException"},
        {"1.5", qorv_defaults.int32Class, "System.InvalidCastException"},
        {"300", qorv_defaults.byteClass, "System.OverflowException"},
        {"-1", qorv_defaults.uint32Class, "System.OverflowException"},
        {"1", qorv_defaults.booleanClass, "System.InvalidCastException"},
        {"[1]", qorv_defaults.stringClass, "System.InvalidCastException"},
        {"{\"coins\":\"many\"}", RecordClass(), "System.InvalidCastException"},
        {"[1]", RecordClass(), "System.InvalidCastException"},
    };
    for (const Case& c : cases)
    {
        QorvObject* tree = Parse(c.text);
        // rfind with start 0 can match only at the beginning, so this checks the exception's type
        // name and leaves the message after it open.
        EXPECT_EQ(RaisedBy([&] { Convert(tree, c.target); }).rfind(c.error, 0), 0u) << c.text;
    }
    EXPECT_EQ(RaisedBy([&] { Convert(Parse("{\"nothing\":1}"), RecordClass(), true); })
                  .rfind("System.InvalidCastException", 0),
              0u);
    EXPECT_NE(Convert(Parse("{\"nothing\":1}"), RecordClass(), false), nullptr) << "not strict: ignored";

    Skarrow_LogSettings_set_LogConversionFailures(true, nullptr);
    LogCapture log;
    try
    {
        Convert(Parse("\"abc\""), qorv_defaults.int32Class);
        FAIL() << "no error raised";
    }
    catch (const QorvExceptionWrapper& raised)
    {
        // The conversion and this explicit call concern the same exception object, and together
        // they may leave just one message in the log.
        Skarrow_ExceptionLogger_LogConversionFailure(reinterpret_cast<System_Exception_t*>(raised.ex),
                                                     nullptr);
    }
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeException);
}

TEST_F(ValueSerializerTest, TheContextRunsItsPendingWorkWhenTheOutermostConversionLeaves)
{
    Skarrow_SerializerContext_t* context = NewContext();
    Skarrow_SerializerContext_Enter(context, nullptr);
    Skarrow_SerializerContext_Enter(context, nullptr);
    Skarrow_SerializerContext_AddPending(context, SkarrowTests_ServiceHandlers_Later(1, nullptr), nullptr);
    Skarrow_SerializerContext_AddPending(context, SkarrowTests_ServiceHandlers_Later(2, nullptr), nullptr);
    // The nesting goes from 2 to 1, so an outer conversion is still running and the pending work
    // has to wait.
    Skarrow_SerializerContext_Leave(context, nullptr);
    EXPECT_EQ(Skarrow_SerializerContext_get_Nesting(context, nullptr), 1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    // At 0 the work runs in the order it was added.
    Skarrow_SerializerContext_Leave(context, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "later1;later2;");
    // One Leave too many: the nesting stays at 0 and does not go to -1, which would upset the
    // count for the next Enter.
    Skarrow_SerializerContext_Leave(context, nullptr);
    EXPECT_EQ(Skarrow_SerializerContext_get_Nesting(context, nullptr), 0);
    Skarrow_SerializerContext_AddPending(context, SkarrowTests_ServiceHandlers_Later(1, nullptr), nullptr);
    // Only one call is added to the record, which also shows that the earlier work was taken off
    // the list when it ran.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "later1;later2;later1;") << "nothing entered: at once";
}
} // namespace
