// Typed reads of loosely typed data (DataUtil.decl), the value serializer's typed entry points
// (ValueSerializer.decl), the named-value registry and the tracking dispatch
// (SerializerEntries.decl, SmallServices.decl) and the remote-setting reads (RemoteSettings.decl)
// over the settings stand-ins. Keyed data are the serializer's parsed JSON maps and a Hashtable.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/DataUtil.h"
#include "Skarrow/EventSink.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LogSettings.h"
#include "Skarrow/NamedValueRegistry.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RemoteSetting.h"
#include "Skarrow/SerializerContext.h"
#include "Skarrow/SessionStartEvent.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "Skarrow/TrackingDispatch.h"
#include "Skarrow/TrackingEvent.h"
#include "Skarrow/TrackingRecord.h"
#include "Skarrow/TrackingSession.h"
#include "Skarrow/TrackingSettings.h"
#include "Skarrow/ValueSerializer.h"
#include "SkarrowTests/CoinEvent.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/ScoreCard.h"
#include "SkarrowTests/ServiceHandlers.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/CultureInfo.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Hashtable.h"

namespace
{
constexpr int64_t kTypedDataTicksPerHour = 36000000000LL;
// 2017-03-01 00:00 as ticks since 0001-01-01.
constexpr int64_t kTypedDataMarchFirst2017 = 636239232000000000LL;

class TypedData : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_TrackingSession_set_Listener(nullptr, nullptr);
        Skarrow_LogSettings_set_LogConversionFailures(false, nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        Skarrow_TimedEventDebugOverrides_Discard(nullptr);
        GameServicesTest::TearDown();
    }
    static QorvClass* TestClass(const char* name)
    {
        return Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", name);
    }
    static QorvObject* Json(const char* text) { return Skarrow_ValueSerializer_Parse(Text(text), nullptr); }
    static QorvObject* Word(const char* text) { return reinterpret_cast<QorvObject*>(Text(text)); }
    static QorvObject* Long(int64_t value) { return qorv::codegen::Box(qorv_defaults.int64Class, value); }
    static QorvObject* Int(int32_t value) { return qorv::codegen::Box(qorv_defaults.int32Class, value); }
    static QorvObject* Real(double value) { return qorv::codegen::Box(qorv_defaults.doubleClass, value); }
    static QorvObject* GermanCulture()
    {
        auto* culture = qorv::codegen::New<System_Globalization_CultureInfo_t>(
            qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Globalization", "CultureInfo"));
        System_Globalization_CultureInfo_ctor(culture, Text("de-DE"), nullptr);
        return reinterpret_cast<QorvObject*>(culture);
    }
    static std::string FirstRaised(const std::string& raised) { return raised.substr(0, raised.find(':')); }
    static size_t Count(const LogCapture& log, LogType type)
    {
        size_t count = 0;
        for (const CapturedLog& entry : log.Messages())
            count += entry.type == type ? 1 : 0;
        return count;
    }
};

// --- DataUtil -----------------------------------------------------------------------------------------

TEST_F(TypedData, TryGetValueNeverRaises)
{
    int32_t number = 9;
    EXPECT_FALSE(Skarrow_DataUtil_TryGetValue__Int32(nullptr, Text("a"), &number, nullptr, nullptr));
    EXPECT_EQ(number, 0) << "null data";
    QorvObject* object = Word("stale");
    EXPECT_FALSE(Skarrow_DataUtil_TryGetValue__Object(nullptr, Text("a"), &object, nullptr, nullptr));
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(
        Skarrow_DataUtil_TryGetValue__Int32(Word("not a map"), Text("a"), &number, nullptr, nullptr));

    QorvObject* map = Json(R"({"bad":"x","big":1e300,"empty":null,"list":[1],"n":12,"flag":true,)"
                           R"("when":"2017-03-01 10:00","wide":9000000000})");
    for (const char* key : {"bad", "big", "empty", "list", "absent"})
    {
        number = 9;
        EXPECT_FALSE(Skarrow_DataUtil_TryGetValue__Int32(map, Text(key), &number, nullptr, nullptr)) << key;
        EXPECT_EQ(number, 0) << key;
    }
    EXPECT_TRUE(Skarrow_DataUtil_TryGetValue__Int32(map, Text("n"), &number, nullptr, nullptr));
    EXPECT_EQ(number, 12);
    int64_t wide = 0;
    EXPECT_TRUE(Skarrow_DataUtil_TryGetValue__Int64(map, Text("wide"), &wide, nullptr, nullptr));
    EXPECT_EQ(wide, 9000000000);
    bool flag = false;
    EXPECT_TRUE(Skarrow_DataUtil_TryGetValue__Boolean(map, Text("flag"), &flag, nullptr, nullptr));
    EXPECT_TRUE(flag);
    System_DateTime_t when{};
    EXPECT_TRUE(Skarrow_DataUtil_TryGetValue__System_DateTime(map, Text("when"), &when, nullptr, nullptr));
    EXPECT_EQ(when.ticks, kTypedDataMarchFirst2017 + 10 * kTypedDataTicksPerHour);
    EXPECT_TRUE(Skarrow_DataUtil_TryGetValue__Object(map, Text("list"), &object, nullptr, nullptr));
    EXPECT_NE(object, nullptr);
}

TEST_F(TypedData, ConvertValueToIntegersCases)
{
    struct Case
    {
        QorvObject* value;
        int32_t expected;
        const char* raised; // "" when it converts
    };
    const Case cases[] = {
        {Long(5), 5, ""},
        {Word("12"), 12, ""},
        {Word(" -7 "), -7, ""},
        {Word("x"), 0, "System.FormatException"},
        {Word("99999999999"), 0, "System.OverflowException"},
        {Long(int64_t(1) << 40), 0, "System.OverflowException"},
        {Real(2.5), 2, ""},
        {Real(3.5), 4, ""},
        {qorv::codegen::Box(qorv_defaults.booleanClass, true), 1, ""},
        {Json("[1]"), 0, "System.InvalidCastException"},
        {nullptr, 0, "System.NullReferenceException"},
    };
    for (const Case& c : cases)
    {
        int32_t got = -1;
        const std::string raised =
            RaisedBy([&] { got = Skarrow_DataUtil_ConvertValue__Int32(c.value, nullptr, nullptr); });
        EXPECT_EQ(FirstRaised(raised), c.raised) << raised;
        if (*c.raised == 0)
        {
            EXPECT_EQ(got, c.expected);
        }
    }
    EXPECT_EQ(Skarrow_DataUtil_ConvertValue__Int64(Word("-9000000000"), nullptr, nullptr), -9000000000);
    EXPECT_TRUE(Skarrow_DataUtil_ConvertValue__Boolean(Word(" TRUE "), nullptr, nullptr));
    EXPECT_EQ(
        FirstRaised(RaisedBy([&] { Skarrow_DataUtil_ConvertValue__Boolean(Word("yes"), nullptr, nullptr); })),
        "System.FormatException");
}

TEST_F(TypedData, ConvertValueReadsDateTextsAsUniversalTime)
{
    struct Case
    {
        const char* text;
        int64_t hours; // after 2017-03-01 00:00 universal time
    };
    const Case cases[] = {
        {"2017-03-01 10:00", 10},     {"2017-03-01 10:00 +02:00", 8},
        {"2017-03-01T10:00:00Z", 10}, {"  2017-03-01T10:00:00-0130 ", 11},
        {"03/01/2017 10:00:00", 10},  {"2017-03-01", 0},
    };
    for (const Case& c : cases)
    {
        const System_DateTime_t date =
            Skarrow_DataUtil_ConvertValue__System_DateTime(Word(c.text), nullptr, nullptr);
        const int64_t extra =
            std::string(c.text).find("0130") != std::string::npos ? kTypedDataTicksPerHour / 2 : 0;
        EXPECT_EQ(date.ticks, kTypedDataMarchFirst2017 + c.hours * kTypedDataTicksPerHour + extra) << c.text;
        EXPECT_EQ(date.kind, 1) << c.text;
    }
    for (const char* bad : {"2017-02-30 10:00", "2017-03-01 25:00", "tomorrow", "2017-03-01 10:00 +99:00"})
        EXPECT_EQ(FirstRaised(RaisedBy(
                      [&] { Skarrow_DataUtil_ConvertValue__System_DateTime(Word(bad), nullptr, nullptr); })),
                  "System.FormatException")
            << bad;
}

TEST_F(TypedData, ConvertValueToTextIsInvariantWhateverTheCulture)
{
    QorvObject* german = GermanCulture();
    EXPECT_EQ(Utf8(Skarrow_DataUtil_ConvertValue__String(Long(5), german, nullptr)), "5");
    EXPECT_EQ(Utf8(Skarrow_DataUtil_ConvertValue__String(Real(1.5), german, nullptr)), "1.5");
    EXPECT_EQ(Skarrow_DataUtil_ConvertValue__Int32(Word("5"), german, nullptr), 5);
    QorvObject* text = Word("same");
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_DataUtil_ConvertValue__String(text, nullptr, nullptr)),
              text);
    EXPECT_EQ(Utf8(Skarrow_DataUtil_ConvertValue__String(
                  qorv::codegen::Box(qorv_defaults.booleanClass, false), nullptr, nullptr)),
              "False");
}

TEST_F(TypedData, NestedMapsBecomeDataUtilsAndTheGettersFollowTheirRules)
{
    QorvObject* map = Json(R"({"inner":{"coins":3},"flag":false,"name":"ann","n":4})");
    Skarrow_DataUtil_t* inner = Skarrow_DataUtil_ConvertValue__Skarrow_DataUtil(
        Skarrow_DataUtil_get_Item(Skarrow_DataUtil_Parse(Text(R"({"inner":{"coins":3}})"), nullptr),
                                  Text("inner"), nullptr),
        nullptr, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(
        Skarrow_DataUtil_Get_String_System_IFormatProvider__Int32(inner, Text("coins"), nullptr, nullptr), 3);
    EXPECT_EQ(Skarrow_DataUtil_get_Item(inner, Text("absent"), nullptr), nullptr);

    EXPECT_TRUE(Skarrow_DataUtil_GetValue_Object_String_M0_System_IFormatProvider__Boolean(
        map, Text("absent"), true, nullptr, nullptr));
    EXPECT_FALSE(Skarrow_DataUtil_GetValue_Object_String_M0_System_IFormatProvider__Boolean(
        map, Text("flag"), true, nullptr, nullptr));
    EXPECT_TRUE(Skarrow_DataUtil_GetValue_Object_String_M0_System_IFormatProvider__Boolean(
        map, Text("name"), true, nullptr, nullptr))
        << "an unconvertible value gives the default";
    EXPECT_EQ(
        Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__Int32(map, Text("n"), nullptr, nullptr),
        4);
    EXPECT_EQ(Utf8(Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__String(map, Text("n"), nullptr,
                                                                                     nullptr)),
              "4");
    EXPECT_EQ(FirstRaised(RaisedBy(
                  [&]
                  {
                      Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__Int32(map, Text("absent"),
                                                                                       nullptr, nullptr);
                  })),
              "System.NullReferenceException");

    auto* wrapper = qorv::codegen::New<Skarrow_DataUtil_t>(GameClass("DataUtil"));
    Skarrow_DataUtil_ctor(wrapper, map, nullptr);
    EXPECT_TRUE(Skarrow_DataUtil_GetValue_String_M0_System_IFormatProvider__Boolean(wrapper, Text("absent"),
                                                                                    true, nullptr, nullptr));
    EXPECT_EQ(Utf8(Skarrow_DataUtil_Get_String_System_IFormatProvider__String(wrapper, Text("name"), nullptr,
                                                                              nullptr)),
              "ann");
}

TEST_F(TypedData, DataUtilWrapsKeyedMapsOnly)
{
    auto* empty = qorv::codegen::New<Skarrow_DataUtil_t>(GameClass("DataUtil"));
    Skarrow_DataUtil_ctor(empty, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_DataUtil_IsKeyedMap(Skarrow_DataUtil_get_Map(empty, nullptr), nullptr));
    auto* again = qorv::codegen::New<Skarrow_DataUtil_t>(GameClass("DataUtil"));
    Skarrow_DataUtil_ctor(again, reinterpret_cast<QorvObject*>(empty), nullptr);
    EXPECT_EQ(Skarrow_DataUtil_get_Map(again, nullptr), Skarrow_DataUtil_get_Map(empty, nullptr));
    EXPECT_EQ(FirstRaised(RaisedBy(
                  [&]
                  {
                      auto* bad = qorv::codegen::New<Skarrow_DataUtil_t>(GameClass("DataUtil"));
                      Skarrow_DataUtil_ctor(bad, Word("text"), nullptr);
                  })),
              "System.InvalidCastException");

    // A Hashtable offers the non-generic map interface.
    auto* table = qorv::codegen::New<System_Collections_Hashtable_t>(
        qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Collections", "Hashtable"));
    System_Collections_Hashtable_ctor(table, nullptr);
    System_Collections_Hashtable_Add(table, Word("level"), Long(7), nullptr);
    int32_t level = 0;
    EXPECT_TRUE(Skarrow_DataUtil_TryGetValue__Int32(reinterpret_cast<QorvObject*>(table), Text("level"),
                                                    &level, nullptr, nullptr));
    EXPECT_EQ(level, 7);
    EXPECT_FALSE(Skarrow_DataUtil_TryGetValue__Int32(reinterpret_cast<QorvObject*>(table), Text("other"),
                                                     &level, nullptr, nullptr));
}

// --- Value serializer -----------------------------------------------------------------------------------

TEST_F(TypedData, ConvertToReturnsTheSameObjectAndLogsInvalidCastsOnlyWithTheSwitch)
{
    QorvObject* boxed = Int(42);
    EXPECT_EQ(Skarrow_ValueSerializer_ConvertTo__Int32(boxed, nullptr), boxed);
    EXPECT_EQ(qorv::codegen::Unbox<int32_t>(Skarrow_ValueSerializer_ConvertTo__Int32(Word("7"), nullptr),
                                            qorv_defaults.int32Class),
              7);
    EXPECT_EQ(qorv::codegen::Unbox<double>(Skarrow_ValueSerializer_ConvertTo__Double(Long(3), nullptr),
                                           qorv_defaults.doubleClass),
              3.0);
    for (bool logged : {false, true})
    {
        Skarrow_LogSettings_set_LogConversionFailures(logged, nullptr);
        LogCapture log;
        QorvObject* result = Skarrow_ValueSerializer_ConvertTo__Int32(Json("{}"), nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(qorv::codegen::Unbox<int32_t>(result, qorv_defaults.int32Class), 0);
        EXPECT_EQ(log.Messages().size(), logged ? 1u : 0u);
        EXPECT_EQ(Skarrow_ValueSerializer_ConvertTo__String(nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(FirstRaised(RaisedBy([&] { Skarrow_ValueSerializer_ConvertTo__Int32(Word("x"), nullptr); })),
              "System.FormatException")
        << "only invalid casts are caught";
}

TEST_F(TypedData, ConvertAndTextEntryPointsKeepTheContextBalanced)
{
    auto* context = qorv::codegen::New<Skarrow_SerializerContext_t>(GameClass("SerializerContext"));
    Skarrow_SerializerContext_ctor(context, nullptr);
    EXPECT_EQ(Skarrow_ValueSerializer_Convert__Int32(Long(5), nullptr, nullptr), 5);
    EXPECT_EQ(Skarrow_SerializerContext_Convert_Object__Int32(context, Long(6), nullptr), 6);
    EXPECT_EQ(
        Skarrow_SerializerContext_Convert_Object_Skarrow_SerializerContext__Int32(Long(8), context, nullptr),
        8);
    EXPECT_EQ(Skarrow_SerializerContext_get_Nesting(context, nullptr), 0);

    SkarrowTests_ScoreCard_t* card = Skarrow_ValueSerializer_FromText__SkarrowTests_ScoreCard(
        Text(R"({"points":3,"player":"ann"})"), context, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->points, 3);
    EXPECT_EQ(Utf8(card->player), "ann");
    EXPECT_EQ(Skarrow_SerializerContext_get_Nesting(context, nullptr), 0);
    EXPECT_EQ(Utf8(Skarrow_ValueSerializer_ToText__SkarrowTests_ScoreCard(card, nullptr, nullptr)),
              R"({"points":3,"player":"ann"})");
    EXPECT_EQ(Utf8(Skarrow_SerializerContext_ToText__Int32(5, context, nullptr)), "5");

    EXPECT_EQ(Skarrow_ValueSerializer_FromText__Int32(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Skarrow_ValueSerializer_FromText__Int32(Text("not json"), nullptr, nullptr), 0);
    EXPECT_EQ(Skarrow_SerializerContext_FromText__Int32(Text("12"), context, nullptr), 12);
    EXPECT_EQ(Skarrow_ValueSerializer_FromText__SkarrowTests_ScoreCard(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(Utf8(Skarrow_ValueSerializer_FromText__String(Text(R"("abc")"), nullptr, nullptr)), "abc");
}

// --- Named-value registry --------------------------------------------------------------------------------

TEST_F(TypedData, RegistryRefusesUnregisteredTypesUnknownAndRepeatedNames)
{
    auto* registry = qorv::codegen::New<Skarrow_NamedValueRegistry_t>(GameClass("NamedValueRegistry"));
    Skarrow_NamedValueRegistry_ctor(registry, nullptr);
    const std::string unregistered =
        RaisedBy([&] { Skarrow_NamedValueRegistry_Get__Int32(registry, Word("a"), nullptr); });
    EXPECT_EQ(FirstRaised(unregistered), "System.ArgumentException");
    EXPECT_NE(unregistered.find("no values are registered for the type System.Int32"), std::string::npos)
        << unregistered;

    Skarrow_NamedValueRegistry_Register__Int32(registry, Word("speed"), Int(3), nullptr);
    const std::string unknown =
        RaisedBy([&] { Skarrow_NamedValueRegistry_Get__Int32(registry, Word("other"), nullptr); });
    EXPECT_EQ(FirstRaised(unknown), "System.ArgumentException");
    EXPECT_EQ(unknown.find("no values are registered"), std::string::npos)
        << "the unknown-name error: " << unknown;
    EXPECT_EQ(
        FirstRaised(RaisedBy(
            [&] { Skarrow_NamedValueRegistry_Register__Int32(registry, Word("speed"), Int(4), nullptr); })),
        "System.ArgumentException");
    Skarrow_NamedValueRegistry_Register__String(registry, Word("speed"), Word("fast"), nullptr);
    EXPECT_EQ(Skarrow_NamedValueRegistry_Get__Int32(registry, Word("speed"), nullptr), 3);
    EXPECT_EQ(Utf8(Skarrow_NamedValueRegistry_Get__String(registry, Word("speed"), nullptr)), "fast");
    Skarrow_NamedValueRegistry_Register__Int32(registry, Int(12), Int(5), nullptr);
    EXPECT_EQ(Skarrow_NamedValueRegistry_Get__Int32(registry, Word("12"), nullptr), 5)
        << "names are their texts";
}

TEST_F(TypedData, RegistryChecksValueClassesAndNullNames)
{
    auto* registry = qorv::codegen::New<Skarrow_NamedValueRegistry_t>(GameClass("NamedValueRegistry"));
    Skarrow_NamedValueRegistry_ctor(registry, nullptr);
    Skarrow_NamedValueRegistry_Register__String(registry, Word("n"), Int(1), nullptr);
    Skarrow_NamedValueRegistry_Register__String(registry, Word("none"), nullptr, nullptr);
    EXPECT_EQ(
        FirstRaised(RaisedBy([&] { Skarrow_NamedValueRegistry_Get__String(registry, Word("n"), nullptr); })),
        "System.InvalidCastException");
    EXPECT_EQ(Skarrow_NamedValueRegistry_Get__String(registry, Word("none"), nullptr), nullptr);
    EXPECT_EQ(FirstRaised(RaisedBy(
                  [&] { Skarrow_NamedValueRegistry_Register__Int32(registry, nullptr, Int(1), nullptr); })),
              "System.NullReferenceException");
    EXPECT_EQ(Skarrow_NamedValueRegistry_get_Count(registry, nullptr), 2)
        << "the table of the type stays made";
}

// --- Tracking dispatch -----------------------------------------------------------------------------------

class TypedDataTracking : public TypedData
{
protected:
    Skarrow_TrackingSession_t* Session(bool enabled, float rate, float sample, bool started)
    {
        auto* settings = qorv::codegen::New<Skarrow_TrackingSettings_t>(GameClass("TrackingSettings"));
        settings->enabled = enabled;
        settings->sampleRate = rate;
        auto* session = qorv::codegen::New<Skarrow_TrackingSession_t>(GameClass("TrackingSession"));
        Skarrow_TrackingSession_ctor(session, settings, sample, nullptr);
        auto* record = qorv::codegen::New<Skarrow_TrackingRecord_t>(GameClass("TrackingRecord"));
        Skarrow_TrackingRecord_ctor(record, nullptr);
        record->started = started;
        session->current = record;
        Skarrow_TrackingSession_set_Listener(SkarrowTests_ServiceHandlers_Tracking(nullptr), nullptr);
        return session;
    }
    static SkarrowTests_CoinEvent_t* Coin()
    {
        auto* made = qorv::codegen::New<SkarrowTests_CoinEvent_t>(TestClass("CoinEvent"));
        SkarrowTests_CoinEvent_ctor(made, Text("coin"), nullptr, nullptr);
        return made;
    }
    static int32_t Recorded(Skarrow_TrackingSession_t* session)
    {
        return Skarrow_TrackingRecord_get_Events(session->current, nullptr)->_size;
    }
};

TEST_F(TypedDataTracking, BeforeTheStartOneLineIsLoggedAndNothingRecorded)
{
    Skarrow_TrackingSession_t* session = Session(true, 1.0f, 0.0f, false);
    LogCapture log;
    EXPECT_TRUE(Skarrow_TrackingSession_Track__SkarrowTests_CoinEvent(session, Coin(), true, nullptr))
        << "the logger's result";
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].message.find("the event coin event is dropped"), std::string::npos)
        << log.Messages()[0].message;
    EXPECT_EQ(Recorded(session), 0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_FALSE(session->kindSeen);
}

TEST_F(TypedDataTracking, SampleRateForceAndSettingsDecideWhatIsRecorded)
{
    struct Case
    {
        bool enabled;
        float rate;
        float sample;
        bool force;
        bool recorded;
    };
    const Case cases[] = {
        {true, 0.0f, 0.0f, false, false}, // rate 0 drops
        {true, 0.0f, 0.0f, true, true},   // unless forced
        {true, 0.5f, 0.5f, false, true},  // a sample equal to the rate is in
        {true, 0.5f, 0.6f, false, false},
        {false, 1.0f, 0.0f, true, false}, // disabled records nothing, forced or not
    };
    for (const Case& c : cases)
    {
        SkarrowTestRecord::Calls().clear();
        Skarrow_TrackingSession_t* session = Session(c.enabled, c.rate, c.sample, true);
        EXPECT_FALSE(
            Skarrow_TrackingSession_Track__SkarrowTests_CoinEvent(session, Coin(), c.force, nullptr));
        EXPECT_EQ(Recorded(session), c.recorded ? 1 : 0) << c.rate << " " << c.sample << " " << c.force;
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.recorded ? "trackedcoin;" : "");
    }
}

TEST_F(TypedDataTracking, TheKindSeenFlagSticksOnceItsKindWasTracked)
{
    Skarrow_TrackingSession_t* session = Session(true, 1.0f, 0.0f, true);
    EXPECT_FALSE(Skarrow_TrackingSession_Track__SkarrowTests_CoinEvent(session, Coin(), false, nullptr));
    auto* start = qorv::codegen::New<Skarrow_SessionStartEvent_t>(GameClass("SessionStartEvent"));
    Skarrow_SessionStartEvent_ctor(start, Text("start"), nullptr, nullptr);
    EXPECT_TRUE(Skarrow_TrackingSession_Track__Skarrow_SessionStartEvent(session, start, false, nullptr));
    EXPECT_TRUE(Skarrow_TrackingSession_Track__SkarrowTests_CoinEvent(session, Coin(), false, nullptr));
    EXPECT_EQ(Recorded(session), 3);
}

TEST_F(TypedData, SendBatchSendsTheItemsAndTheirCountAsOneText)
{
    auto* sink = qorv::codegen::New<Skarrow_EventSink_t>(GameClass("EventSink"));
    Skarrow_EventSink_ctor(sink, nullptr, nullptr);
    using Ints = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>;
    System_Collections_Generic_List_1_Int32_t* items = Ints::New(qorv::vm::Class::FromType(
        qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(TestClass("SaveRecord"), "levels"))));
    Ints::Add(items, 4);
    Ints::Add(items, 5);
    LogCapture log;
    Skarrow_EventSink_SendBatch__Int32(sink, nullptr, nullptr);
    EXPECT_EQ(Skarrow_EventSink_get_Pending(sink, nullptr)->_size, 0) << "null items send nothing";
    Skarrow_EventSink_SendBatch__Int32(sink, items, nullptr);
    auto* pending = Skarrow_EventSink_get_Pending(sink, nullptr);
    ASSERT_EQ(pending->_size, 1);
    const std::string text = Utf8(reinterpret_cast<QorvString*>(
        qorv::corlib::ListOps<System_Collections_Generic_List_1_Object_t, QorvObject*>::Get(pending, 0)));
    EXPECT_EQ(text, R"({"items":[4,5],"count":2})");
    ASSERT_EQ(log.Messages().size(), 1u) << "logged at level 2";
    EXPECT_EQ(FirstLine(log.Messages()[0].message), text);
}

// --- Remote-setting reads ----------------------------------------------------------------------------------

class TypedDataRemote : public TypedData
{
protected:
    void SetUp() override
    {
        TypedData::SetUp();
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Skarrow_TimedEventDebugOverrides_Discard(nullptr);
    }
    static void Remote(const char* text)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("feature_variant"),
                                        Text(text), nullptr);
    }
    static void Override(const char* text)
    {
        Skarrow_TimedEventDebugOverrides_Set(Skarrow_TimedEventDebugOverrides_get_Instance(nullptr),
                                             Text("feature_variant"), Text(text), nullptr);
    }
    static std::vector<int32_t> Values(QorvArray* array)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(array); ++i)
            out.push_back(qorv::codegen::ArrayElement<int32_t>(array, i));
        return out;
    }
};

TEST_F(TypedDataRemote, EnumerationReadsCases)
{
    struct Case
    {
        const char* text; // null: the setting is absent
        int32_t expected;
        bool found;
        size_t logs;
    };
    const Case cases[] = {
        {nullptr, 0, false, 0}, {"", 0, false, 0},     {"Pear", 3, true, 0},
        {"Last", 9, true, 0},   {"pear", 0, false, 1}, {"Nope", 0, false, 1},
    };
    for (const Case& c : cases)
    {
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        if (c.text != nullptr)
            Remote(c.text);
        LogCapture log;
        bool found = !c.found;
        EXPECT_EQ(Skarrow_RemoteSetting_GetRemoteEnum__SkarrowTests_Fruit(&found, nullptr), c.expected)
            << (c.text ? c.text : "absent");
        EXPECT_EQ(found, c.found) << (c.text ? c.text : "absent");
        EXPECT_EQ(Count(log, kLogTypeError), c.logs) << (c.text ? c.text : "absent");
        if (c.logs > 0)
        {
            EXPECT_NE(log.Messages()[0].message.find(std::string("\"") + c.text +
                                                     "\" is no member of SkarrowTests.Fruit"),
                      std::string::npos)
                << log.Messages()[0].message;
        }
    }
}

TEST_F(TypedDataRemote, ArrayReadsSplitAtSemicolonsAndFailWhole)
{
    Remote("3;7");
    bool found = false;
    EXPECT_EQ(Values(Skarrow_RemoteSetting_GetRemoteArray__Int32Array(&found, nullptr)),
              (std::vector<int32_t>{3, 7}));
    EXPECT_TRUE(found);

    Remote("3;;7");
    LogCapture log;
    EXPECT_EQ(Skarrow_RemoteSetting_GetRemoteArray__Int32Array(&found, nullptr), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(Count(log, kLogTypeError), 1u);

    log.Clear();
    EXPECT_EQ(Skarrow_RemoteSetting_GetRemoteArray__String(&found, nullptr), nullptr) << "no array type";
    EXPECT_FALSE(found);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(TypedDataRemote, TheOverrideSwitchReadsOnlyTheOverrideTable)
{
    Remote("Pear");
    Override("");
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = true;
    LogCapture log;
    bool found = true;
    EXPECT_EQ(Skarrow_RemoteSetting_GetRemoteEnum__SkarrowTests_Fruit(&found, nullptr), 0);
    EXPECT_FALSE(found) << "no override text: the remote value is not consulted";
    EXPECT_TRUE(log.Messages().empty());
    Override("Other");
    EXPECT_EQ(Skarrow_RemoteSetting_GetRemoteEnum__SkarrowTests_Fruit(&found, nullptr), 7);
    EXPECT_TRUE(found);
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = false;
    EXPECT_EQ(Skarrow_RemoteSetting_GetRemoteEnum__SkarrowTests_Fruit(&found, nullptr), 3);
}

TEST_F(TypedDataRemote, UnsupportedValueLogsTheTypeAndAnswersNotOk)
{
    LogCapture log;
    bool ok = true;
    EXPECT_EQ(Skarrow_OnlineSettings_UnsupportedValue__Int32(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                             &ok, nullptr),
              0);
    EXPECT_FALSE(ok);
    ASSERT_EQ(Count(log, kLogTypeError), 1u);
    EXPECT_NE(log.Messages()[0].message.find("System.Int32"), std::string::npos) << log.Messages()[0].message;
}
} // namespace
