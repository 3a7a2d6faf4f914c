// The game's HTTP layer in the running engine (Managed/Skarrow/Http/Http.decl): the header collection,
// the request and response objects with their texts, the back-off rules, and the transport over
// the engine web request against a loopback server.
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/UtcClock.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/EngineHttpRequest.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpBodyText.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpNameValue.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestDescriber.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseExtensions.h"
#include "Skarrow/HttpStatusText.h"
#include "Skarrow/SendOptions.h"
#include "Skarrow/SimulatedResult.h"
#include "Skarrow/HttpResponseCache.h"
#include "Skarrow/HttpCacheEntry.h"
#include "Managed/Skarrow/Http/HttpCacheFiles.h"
#include "Skarrow/StreamedHttpResponse.h"
#include "SkarrowTests/HttpHandlers.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/Exception.h"
#include "mscorlib/MemoryStream.h"
#include "mscorlib/Stream.h"

namespace HttpLayerTestSupport
{
std::string Utf8(QorvString* text)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}
using Headers = Skarrow_HttpHeaders_t;
using Request = Skarrow_HttpRequest_t;
using ParameterMap = System_Collections_Generic_Dictionary_2_String_String_t;
using ParameterOps = qorv::corlib::DictionaryOps<ParameterMap, QorvString*, QorvString*>;

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

QorvClass* Game(const char* name)
{
    return Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
}

Headers* NewHeaders()
{
    auto* headers = qorv::codegen::New<Headers>(Game("HttpHeaders"));
    Skarrow_HttpHeaders_ctor(headers, nullptr);
    return headers;
}

std::string Get(Headers* headers, const char* name)
{
    return Utf8(Skarrow_HttpHeaders_Get_String(headers, Text(name), nullptr));
}

void Add(Headers* headers, const char* name, const std::string& value)
{
    Skarrow_HttpHeaders_Add_String_Object(headers, Text(name), &Text(value)->object, nullptr);
}

QorvArray* Bytes(const std::string& bytes)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = uint8_t(bytes[i]);
    return array;
}

Skarrow_HttpResponse_t* NewResponse(int32_t status, Headers* headers, QorvArray* body)
{
    auto* response = qorv::codegen::New<Skarrow_HttpResponse_t>(Game("HttpResponse"));
    Skarrow_HttpResponse_ctor_Int32_String_Skarrow_HttpHeaders_ByteArray(
        response, status, Skarrow_HttpStatusText_ReasonPhrase(status, nullptr), headers, body, nullptr);
    return response;
}

QorvArray* Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QorvArray* array = qorv::codegen::NewArray(Game("HttpNameValue"), int32_t(pairs.size()));
    int32_t i = 0;
    for (const auto& [name, value] : pairs)
    {
        auto& pair = qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(array, i++);
        pair.Name = Text(name);
        pair.Value = Text(value);
    }
    return array;
}

constexpr int64_t kFixedStart = 1'700'000'000LL * kNanosecondsPerSecond;
std::atomic<int64_t> gNow{kFixedStart};
int64_t FixedNow()
{
    return gNow.load();
}

constexpr int64_t kEpochTicks = 621355968000000000;
int64_t NowTicks()
{
    return kEpochTicks + gNow.load() / 100;
}

std::string ExceptionClass(System_Exception_t* exception)
{
    return exception == nullptr ? "" : qorv::test::ClassName(&exception->object);
}
// The tests sit in the helpers' namespace, so its helpers hide those of other test files built in
// the same batch.
class GameHttpLayer : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        HostBackoffTable::Shared().Clear();
    }
    void TearDown() override
    {
        SetUtcClockOverride(nullptr);
        HostBackoffTable::Shared().Clear();
        SkarrowEngineTest::TearDown();
    }
    // The clock at 2023-11-14 22:13:20 UTC, whatever earlier tests moved it to.
    static void FixClock()
    {
        HttpLayerTestSupport::gNow = HttpLayerTestSupport::kFixedStart;
        SetUtcClockOverride(&HttpLayerTestSupport::FixedNow);
    }
    // Runs frames until the request is done or the seconds pass.
    static void RunUntilDone(Skarrow_HttpRequest_t* request, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!Skarrow_HttpRequest_get_IsDone(request, nullptr) && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(GameHttpLayer, HeadersSplitCommaListsUnderOneNormalisedName)
{
    Headers* headers = NewHeaders();
    Add(headers, "accept", "text/html, application/json, , */*");
    QorvArray* values = Skarrow_HttpHeaders_GetValues(headers, Text("ACCEPT"), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(values), 4);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(values, 2)), "");
    EXPECT_EQ(Get(headers, "ACCEPT"), "text/html, application/json, , */*");
    QorvArray* pairs = Skarrow_HttpHeaders_ToArray(headers, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(pairs), 1);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(pairs, 0).Name), "Accept");

    Headers* counted = NewHeaders();
    Add(counted, "X-One", "a");
    Add(counted, "x-one", "b");
    Add(counted, "X-Two", "c");
    EXPECT_EQ(Skarrow_HttpHeaders_get_Count(counted, nullptr), 3);
    Skarrow_HttpHeaders_Set_String_String(counted, Text("x-ONE"), Text("z"), nullptr);
    EXPECT_EQ(Get(counted, "X-One"), "z");
    EXPECT_EQ(Skarrow_HttpHeaders_get_Count(counted, nullptr), 2);
    EXPECT_EQ(Get(counted, "Missing"), "");
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpHeaders_Add_String_Object(counted, Text("X"), nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u)
        << "a null value is refused";
}

// SetAll groups the pairs by name before it stores them: with a full collection before every
// allocation, every value arrives under its name (the groups name the pairs, not their strings).
TEST_F(GameHttpLayer, SetAllKeepsEveryValueThroughCollections)
{
    Headers* headers = NewHeaders();
    QorvArray* pairs = Pairs({{"X-One", "a"}, {"X-Two", "b"}, {"X-One", "c"}});
    qorv::gc::GarbageCollector::SetCollectBeforeEachAllocation(true);
    Skarrow_HttpHeaders_SetAll(headers, pairs, nullptr);
    qorv::gc::GarbageCollector::SetCollectBeforeEachAllocation(false);
    QorvArray* one = Skarrow_HttpHeaders_GetValues(headers, Text("X-One"), nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(one), 2);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(one, 0)), "a");
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(one, 1)), "c");
    EXPECT_EQ(Get(headers, "X-Two"), "b");
}

TEST_F(GameHttpLayer, HeaderDatesAndNumbersFallBackOnBadValues)
{
    FixClock();
    Headers* headers = NewHeaders();
    Add(headers, "Retry-After", "120");
    Add(headers, "Negative", "-5");
    Add(headers, "Expires", "Sun, 06 Nov 1994 08:49:37 GMT");
    System_DateTime_t fallback{};
    fallback.ticks = 42;
    const System_DateTime_t seconds = Skarrow_HttpHeaders_GetDate(headers, Text("Retry-After"), fallback, true, nullptr);
    EXPECT_EQ(seconds.ticks, NowTicks() + 120LL * 10000000);
    EXPECT_EQ(Skarrow_HttpHeaders_GetDate(headers, Text("Retry-After"), fallback, false, nullptr).ticks, 42);
    EXPECT_EQ(Skarrow_HttpHeaders_GetDate(headers, Text("Negative"), fallback, true, nullptr).ticks, 42);
    EXPECT_EQ(Skarrow_HttpHeaders_GetDate(headers, Text("Absent"), fallback, true, nullptr).ticks, 42);
    EXPECT_EQ(Skarrow_HttpHeaders_GetDate(headers, Text("Expires"), fallback, false, nullptr).ticks,
              784111777LL * 10000000 + kEpochTicks);
    EXPECT_EQ(Skarrow_HttpHeaders_GetLong(headers, Text("Negative"), 7, nullptr), -5);
    EXPECT_EQ(Skarrow_HttpHeaders_GetLong(headers, Text("Expires"), 7, nullptr), 7);
    Add(headers, "Huge", "99999999999999999999");
    EXPECT_EQ(Skarrow_HttpHeaders_GetLong(headers, Text("Huge"), 7, nullptr), 7);
}

TEST_F(GameHttpLayer, ContentTypeParametersAreCachedWhileTheHeaderIsUnchanged)
{
    Headers* headers = NewHeaders();
    ParameterMap* missing = Skarrow_HttpHeaders_ContentTypeParameters(headers, nullptr);
    EXPECT_EQ(ParameterOps::Count(missing), 1);
    EXPECT_EQ(Utf8(ParameterOps::Get(missing, Text("Content-Type"))), "");

    Skarrow_HttpHeaders_Set_String_String(headers, Text("content-type"), Text("text/plain; charset=utf-8; flowed"),
                                          nullptr);
    ParameterMap* first = Skarrow_HttpHeaders_ContentTypeParameters(headers, nullptr);
    ASSERT_EQ(ParameterOps::Count(first), 3);
    EXPECT_EQ(Utf8(ParameterOps::Get(first, Text("Content-Type"))), "text/plain");
    EXPECT_EQ(Utf8(ParameterOps::Get(first, Text("CHARSET"))), "utf-8");
    EXPECT_EQ(Utf8(ParameterOps::Get(first, Text("flowed"))), "");
    EXPECT_EQ(Skarrow_HttpHeaders_ContentTypeParameters(headers, nullptr), first);
    Skarrow_HttpHeaders_Set_String_String(headers, Text("Content-Type"), Text("image/png"), nullptr);
    ParameterMap* changed = Skarrow_HttpHeaders_ContentTypeParameters(headers, nullptr);
    EXPECT_NE(changed, first);
    EXPECT_EQ(Utf8(ParameterOps::Get(changed, Text("Content-Type"))), "image/png");
}

TEST_F(GameHttpLayer, HeadersRoundTripThroughTheBinaryForm)
{
    Headers* headers = NewHeaders();
    Add(headers, "ETag", "\"v1\"");
    QorvArray* values = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(values, 0) = Text("a,b");
    qorv::codegen::ArrayElement<QorvString*>(values, 1) = Text("é");
    Skarrow_HttpHeaders_Set_String_StringArray(headers, Text("x-list"), values, nullptr);

    auto* stream = qorv::codegen::New<System_IO_MemoryStream_t>(
        Scripting::FindClassOptional("mscorlib.dll", "System.IO", "MemoryStream"));
    System_IO_MemoryStream_ctor(stream, nullptr);
    auto* writer = qorv::codegen::New<System_IO_BinaryWriter_t>(
        Scripting::FindClassOptional("mscorlib.dll", "System.IO", "BinaryWriter"));
    System_IO_BinaryWriter_ctor_System_IO_Stream(writer, reinterpret_cast<System_IO_Stream_t*>(stream), nullptr);
    Skarrow_HttpHeaders_WriteTo(headers, writer, nullptr);
    System_IO_MemoryStream_set_Position(stream, 0, nullptr);
    auto* reader = qorv::codegen::New<System_IO_BinaryReader_t>(
        Scripting::FindClassOptional("mscorlib.dll", "System.IO", "BinaryReader"));
    System_IO_BinaryReader_ctor_System_IO_Stream(reader, reinterpret_cast<System_IO_Stream_t*>(stream), nullptr);
    Headers* read = NewHeaders();
    Add(read, "Stale", "x");
    Skarrow_HttpHeaders_ReadFrom(read, reader, nullptr);
    EXPECT_FALSE(Skarrow_HttpHeaders_Contains(read, Text("Stale"), nullptr));
    EXPECT_EQ(Get(read, "etag"), "\"v1\"");
    EXPECT_EQ(Skarrow_HttpHeaders_get_Count(read, nullptr), 4) << "the value with a comma comes back as two";
    EXPECT_EQ(Get(read, "X-List"), "a, b, é");
    EXPECT_EQ(Utf8(Skarrow_HttpHeaders_ToString(read, nullptr)), "ETag: \"v1\"\nX-List: a, b, é");

    // A truncated stream ends in the reader's end-of-stream error, keeping what was read.
    System_IO_MemoryStream_SetLength(stream, System_IO_MemoryStream_get_Length(stream, nullptr) - 2, nullptr);
    System_IO_MemoryStream_set_Position(stream, 0, nullptr);
    Headers* truncated = NewHeaders();
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpHeaders_ReadFrom(truncated, reader, nullptr); }).rfind(
                  "System.IO.EndOfStreamException", 0),
              0u);
    EXPECT_EQ(Get(truncated, "ETag"), "\"v1\"");
}

TEST_F(GameHttpLayer, CredentialHeadersAreHiddenInListings)
{
    Headers* headers = NewHeaders();
    Add(headers, "authorization", "Bearer secret");
    EXPECT_EQ(Utf8(Skarrow_HttpHeaders_ToString(headers, nullptr)), "Authorization: (hidden)");
}

TEST_F(GameHttpLayer, RequestsBuildUpperCaseMethodsAndEscapedQueries)
{
    Request* lower = Skarrow_HttpRequest_Create(Text("get"), Text("http://host.test/x"), nullptr, nullptr);
    EXPECT_EQ(Utf8(lower->method_), "GET");
    EXPECT_EQ(lower->state, 0);
    Request* built = Skarrow_Http_Get(Text("http://host.test/p?a=1"), Pairs({{"b", "x y"}}), nullptr);
    EXPECT_EQ(Utf8(built->uri), "http://host.test/p?a=1&b=x%20y");
    Request* fresh = Skarrow_Http_Post(Text("http://host.test/p"), Pairs({{"k&", "v=é"}}), nullptr);
    EXPECT_EQ(Utf8(fresh->uri), "http://host.test/p?k%26=v%3D%C3%A9");
    EXPECT_EQ(Utf8(fresh->method_), "POST");
    Request* unchanged = Skarrow_Http_Get(Text("http://host.test/p?a=1"), Pairs({}), nullptr);
    EXPECT_EQ(Utf8(unchanged->uri), "http://host.test/p?a=1");
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpRequest_Create(Text("GET"), Text("no url"), nullptr, nullptr); }).rfind(
                  "System.FormatException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpRequest_Create(nullptr, Text("http://h.test/"), nullptr, nullptr); }).rfind(
                  "System.NullReferenceException", 0),
              0u);
}

TEST_F(GameHttpLayer, SuccessNeedsACompletedTwoHundredResponse)
{
    struct Case
    {
        int32_t status;
        int32_t state;
        bool success;
    };
    const Case cases[] = {{200, 3, true}, {204, 3, true}, {304, 3, false}, {404, 3, false}, {200, 6, false}};
    for (const Case& c : cases)
    {
        Request* request = Skarrow_Http_Get(Text("http://host.test/"), nullptr, nullptr);
        request->response = NewResponse(c.status, NewHeaders(), nullptr);
        request->state = c.state;
        EXPECT_EQ(Skarrow_HttpRequest_get_IsSuccess(request, nullptr), c.success) << c.status << " " << c.state;
    }
}

TEST_F(GameHttpLayer, BeginResetsAFinishedRequestAndRefusesASendingOne)
{
    Request* request = Skarrow_Http_Get(Text("http://host.test/"), nullptr, nullptr);
    request->state = 3;
    request->response = NewResponse(200, NewHeaders(), nullptr);
    Skarrow_HttpRequest_Begin(request, nullptr);
    EXPECT_EQ(request->state, 1);
    EXPECT_EQ(request->response, nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpRequest_Begin(request, nullptr); }).rfind("System.InvalidOperationException", 0),
              0u);
    FixClock();
    request->timeout = 1;
    Skarrow_HttpRequest_Begin(reinterpret_cast<Request*>(Skarrow_Http_Get(Text("http://host.test/"), nullptr, nullptr)),
                              nullptr);
    Request* timed = Skarrow_Http_Get(Text("http://host.test/"), nullptr, nullptr);
    timed->timeout = 1;
    Skarrow_HttpRequest_Begin(timed, nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpRequest_ThrowIfFinished(timed, Text("waiting"), nullptr); }), "");
    gNow += 2 * kNanosecondsPerSecond;
    EXPECT_EQ(RaisedBy([&] { Skarrow_HttpRequest_ThrowIfFinished(timed, Text("waiting"), nullptr); }).rfind(
                  "Skarrow.HttpTimeoutException", 0),
              0u);
    EXPECT_EQ(timed->state, 5);
}

TEST_F(GameHttpLayer, AuthorizationTravelsOnlyOverHttps)
{
    Request* plain = Skarrow_Http_Get(Text("http://host.test/"), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithAuthorization(plain, Text("Bearer t"), nullptr);
    EXPECT_FALSE(Skarrow_HttpHeaders_Contains(plain->headers, Text("Authorization"), nullptr));
    EXPECT_TRUE(m_Log.Contains("[Http] Credentials are only sent over HTTPS"));
    Request* secure = Skarrow_Http_Get(Text("https://host.test/"), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithAuthorization(secure, Text("Bearer t"), nullptr);
    EXPECT_EQ(Get(secure->headers, "Authorization"), "Bearer t");
    Request* described = Skarrow_Http_Get(Text("https://user:pw@host.test/x"), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithAuthorization(described, Text("Bearer t"), nullptr);
    const std::string text = Utf8(Skarrow_HttpRequestDescriber_Describe(described, 31, 0, nullptr));
    EXPECT_EQ(text.find("pw"), std::string::npos) << text;
    EXPECT_EQ(text.find("Bearer"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 13), "(no response)") << text;
}

TEST_F(GameHttpLayer, ResponsesClassifyAndDecodeByCharset)
{
    EXPECT_EQ(Skarrow_HttpResponse_ClassOf(404, nullptr), 4);
    EXPECT_EQ(Utf8(Skarrow_HttpStatusText_ReasonPhrase(404, nullptr)), "Not Found");
    EXPECT_EQ(Utf8(Skarrow_HttpStatusText_ReasonPhrase(306, nullptr)), "HTTP status 306");
    EXPECT_EQ(Utf8(Skarrow_HttpStatusText_ReasonPhrase(999, nullptr)), "HTTP status 999");
    EXPECT_EQ(Skarrow_HttpResponse_get_StatusClass(NewResponse(99, NewHeaders(), nullptr), nullptr), 0);

    Headers* latin = NewHeaders();
    Skarrow_HttpHeaders_Set_String_String(latin, Text("Content-Type"), Text("text/plain; charset=ISO-8859-1"), nullptr);
    QorvString* decoded = Skarrow_HttpResponse_get_Text(NewResponse(200, latin, Bytes("\xE9")), nullptr);
    ASSERT_EQ(decoded->length, 1);
    EXPECT_EQ(decoded->chars[0], u'\u00E9');
    Headers* unknown = NewHeaders();
    Skarrow_HttpHeaders_Set_String_String(unknown, Text("Content-Type"), Text("text/plain; charset=x-klingon"), nullptr);
    QorvString* fallback = Skarrow_HttpResponse_get_Text(NewResponse(200, unknown, Bytes("\xE9")), nullptr);
    ASSERT_EQ(fallback->length, 1);
    EXPECT_EQ(fallback->chars[0], u'\uFFFD') << "an unknown charset reads as UTF-8";
    EXPECT_EQ(Skarrow_HttpResponse_get_Text(NewResponse(200, unknown, nullptr), nullptr)->length, 0);

    int32_t full = 0;
    EXPECT_EQ(Utf8(Skarrow_HttpBodyText_Preview(Bytes("0123456789"), NewHeaders(), 4, &full, nullptr)), "0123");
    EXPECT_EQ(full, 10);
    EXPECT_EQ(Utf8(Skarrow_HttpBodyText_Preview(Bytes("0123456789"), NewHeaders(), 0, &full, nullptr)), "0123456789");
}

TEST_F(GameHttpLayer, ResponseRuleBlocksOnRetryAfterAndClearsOnSuccess)
{
    FixClock();
    Request* request = Skarrow_Http_Get(Text("http://backoff.test/"), nullptr, nullptr);
    request->backoffMaximum = 120;
    Headers* retry = NewHeaders();
    Add(retry, "Retry-After", "30");
    Skarrow_HttpRequest_ApplyResponse(request, NewResponse(503, retry, nullptr), nullptr);
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().RemainingSeconds("backoff.test"), 30);
    Skarrow_HttpRequest_ApplyResponse(request, NewResponse(503, NewHeaders(), nullptr), nullptr);
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("backoff.test"), 60) << "a 503 without Retry-After doubles";
    Skarrow_HttpRequest_ApplyResponse(request, NewResponse(200, NewHeaders(), nullptr), nullptr);
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("backoff.test"), 0);
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().RemainingSeconds("backoff.test"), 0);
}

// --- Transport ----------------------------------------------------------------------------------

TEST_F(GameHttpLayer, TransportStoresHttpStatusesAsCompletedResponses)
{
    LoopbackHttpServer server;
    server.Route("/missing", [](const LoopbackRequest&, LoopbackResponse& response) {
        response.status = 404;
        response.body = "nope";
    });
    server.Route("/hello", [](const LoopbackRequest&, LoopbackResponse& response) {
        response.body = "hi";
        response.headers.push_back({"X-Many", "a, b"});
    });
    server.Start();
    Request* missing = Skarrow_Http_Get(Text(server.Url("/missing")), nullptr, nullptr);
    missing->backoffMaximum = 120;
    Skarrow_EngineHttpRequest_Send(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(missing), nullptr);
    EXPECT_EQ(missing->state, 3);
    EXPECT_EQ(missing->exception, nullptr);
    ASSERT_NE(missing->response, nullptr);
    EXPECT_EQ(missing->response->statusCode, 404);
    EXPECT_EQ(Utf8(missing->response->reason), "Not Found");
    EXPECT_FALSE(Skarrow_HttpRequest_get_IsSuccess(missing, nullptr));
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("127.0.0.1"), 0) << "statuses leave the back-off alone";
    EXPECT_FALSE(Skarrow_EngineHttpRequest_get_IsTransferring(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(missing),
                                                               nullptr));

    Request* hello = Skarrow_Http_Get(Text(server.Url("/hello")), nullptr, nullptr);
    Skarrow_EngineHttpRequest_SendAsync(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(hello), nullptr);
    EXPECT_EQ(hello->state, 1);
    RunUntilDone(hello, 10);
    ASSERT_EQ(hello->state, 3) << Utf8(Skarrow_HttpRequest_Describe(hello, nullptr));
    EXPECT_TRUE(Skarrow_HttpRequest_get_IsSuccess(hello, nullptr));
    EXPECT_EQ(Utf8(Skarrow_HttpResponse_get_Text(hello->response, nullptr)), "hi");
    QorvArray* many = Skarrow_HttpHeaders_GetValues(hello->response->headers, Text("x-many"), nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(many), 2) << "response values are split";
}

TEST_F(GameHttpLayer, TransportSendsJoinedHeadersAndLeavesEmptyOnesAndTheBodyOut)
{
    LoopbackHttpServer server;
    server.Route("/echo", LoopbackEcho());
    server.Start();
    Request* request = Skarrow_Http_Get(Text(server.Url("/echo")), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithHeader(request, Text("X-Empty"), Text(""), nullptr);
    Add(request->headers, "X-Two", "a");
    Add(request->headers, "X-Two", "b");
    Skarrow_EngineHttpRequest_Send(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(request), nullptr);
    ASSERT_EQ(request->state, 3) << Utf8(Skarrow_HttpRequest_Describe(request, nullptr));
    ASSERT_EQ(server.RequestCount(), 1u);
    const LoopbackRequest seen = server.Requests().back();
    EXPECT_FALSE(seen.HasHeader("X-Empty"));
    EXPECT_EQ(seen.Header("X-Two"), "a, b");
    EXPECT_FALSE(seen.HasHeader("Content-Type")) << "no body, no upload handler";
    EXPECT_EQ(seen.body, "");

    Request* posted = Skarrow_Http_Post(Text(server.Url("/echo")), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithBody(posted, Bytes("{}"), Text("application/json"), nullptr);
    Skarrow_EngineHttpRequest_Send(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(posted), nullptr);
    ASSERT_EQ(posted->state, 3);
    EXPECT_EQ(Utf8(Skarrow_HttpResponse_get_Text(posted->response, nullptr)), "POST:{}");
    EXPECT_EQ(server.Requests().back().Header("Content-Type"), "application/json");
}

TEST_F(GameHttpLayer, TransportDropsUrlCredentialsOverPlainHttp)
{
    LoopbackHttpServer server;
    server.Route("/echo", LoopbackEcho());
    server.Start();
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(server.Port()) + "/echo";
    Request* request = Skarrow_Http_Get(Text(url), nullptr, nullptr);
    Skarrow_EngineHttpRequest_Send(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(request), nullptr);
    ASSERT_EQ(request->state, 3);
    EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
    EXPECT_TRUE(m_Log.Contains("[Http] Credentials in the URL are only sent over HTTPS"));
    for (const CapturedLog& entry : m_Log.Messages())
        EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
}

TEST_F(GameHttpLayer, AClosedPortFailsWithTheEngineErrorAndRegistersABackoff)
{
    int port = 0;
    {
        LoopbackHttpServer closed;
        closed.Start();
        port = closed.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    for (bool async : {false, true})
    {
        HostBackoffTable::Shared().Clear();
        Request* request = Skarrow_Http_Get(Text(url), nullptr, nullptr);
        request->backoffMaximum = 120;
        auto* engine = reinterpret_cast<Skarrow_EngineHttpRequest_t*>(request);
        if (async)
        {
            Skarrow_EngineHttpRequest_SendAsync(engine, nullptr);
            RunUntilDone(request, 10);
        }
        else
            Skarrow_EngineHttpRequest_Send(engine, nullptr);
        EXPECT_EQ(request->state, 6) << async;
        EXPECT_EQ(request->response, nullptr);
        EXPECT_EQ(ExceptionClass(request->exception), "Skarrow.HttpRequestException");
        ASSERT_NE(request->exception, nullptr);
        const std::string message = Utf8(request->exception->message);
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message.find("(code -"), std::string::npos) << message;
        EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("127.0.0.1"), 1);
        EXPECT_GT(HostBackoffTable::Shared().RemainingSeconds("127.0.0.1"), 0);
        EXPECT_FALSE(Skarrow_EngineHttpRequest_get_IsTransferring(engine, nullptr));
    }
    // While the host is blocked the next request fails at once, without a new registration.
    Request* blocked = Skarrow_Http_Get(Text(url), nullptr, nullptr);
    blocked->backoffMaximum = 120;
    Skarrow_EngineHttpRequest_Send(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(blocked), nullptr);
    EXPECT_EQ(blocked->state, 6);
    EXPECT_EQ(ExceptionClass(blocked->exception), "Skarrow.HostBlockedException");
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("127.0.0.1"), 1);
}

TEST_F(GameHttpLayer, ASilentServerTimesTheCoroutineOutAndAbortsTheTransfer)
{
    std::atomic<bool> release{false};
    LoopbackHttpServer server;
    server.Route("/silent", [&](const LoopbackRequest&, LoopbackResponse& response) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!release && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.body = "late";
    });
    server.Start();
    Request* request = Skarrow_Http_Get(Text(server.Url("/silent")), nullptr, nullptr);
    request->timeout = 1;
    request->backoffMaximum = 120;
    auto* engine = reinterpret_cast<Skarrow_EngineHttpRequest_t*>(request);
    const auto start = std::chrono::steady_clock::now();
    Skarrow_EngineHttpRequest_SendAsync(engine, nullptr);
    RunUntilDone(request, 6);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    release = true;
    EXPECT_EQ(request->state, 5);
    EXPECT_EQ(request->exception, nullptr) << "a time-out stores no exception";
    EXPECT_EQ(request->response, nullptr);
    EXPECT_GE(elapsed, 0.9);
    EXPECT_LT(elapsed, 3.0);
    EXPECT_FALSE(Skarrow_EngineHttpRequest_get_IsTransferring(engine, nullptr)) << "the transfer is gone";
    EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("127.0.0.1"), 1);
    EXPECT_TRUE(m_Log.Contains("Skarrow.HttpTimeoutException"));
}

// --- Responses read off the wire --------------------------------------------------------------------

System_IO_Stream_t* StreamOver(const std::string& bytes)
{
    auto* stream = qorv::codegen::New<System_IO_MemoryStream_t>(
        Scripting::FindClassOptional("mscorlib.dll", "System.IO", "MemoryStream"));
    System_IO_MemoryStream_ctor_ByteArray(stream, Bytes(bytes), nullptr);
    return reinterpret_cast<System_IO_Stream_t*>(stream);
}

std::string BytesOf(QorvArray* array)
{
    std::string bytes;
    for (int32_t i = 0; array != nullptr && i < qorv::codegen::ArrayLength(array); ++i)
        bytes += char(qorv::codegen::ArrayElement<uint8_t>(array, i));
    return bytes;
}

TEST_F(GameHttpLayer, ParsedResponsesFillTheResponseAndHandOutChunks)
{
    auto* response = qorv::codegen::New<Skarrow_HttpResponse_t>(Game("HttpResponse"));
    Skarrow_HttpResponse_ctor(response, nullptr);
    Skarrow_HttpResponse_Parse(
        response,
        StreamOver("HTTP/1.1 201 Created Here\r\ncontent-type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "2\r\nab\r\n1\r\nc\r\n0\r\nx-trailer: t\r\n\r\n"),
        false, nullptr);
    EXPECT_EQ(response->statusCode, 201);
    EXPECT_EQ(Utf8(response->reason), "Created Here");
    EXPECT_EQ(BytesOf(response->body), "abc");
    EXPECT_EQ(Get(response->headers, "X-Trailer"), "t");
    EXPECT_EQ(Get(response->headers, "Content-Type"), "text/plain");
    EXPECT_EQ(BytesOf(Skarrow_HttpResponse_TakeChunk(response, nullptr)), "ab");
    EXPECT_EQ(BytesOf(Skarrow_HttpResponse_TakeChunk(response, nullptr)), "c");
    QorvArray* marker = Skarrow_HttpResponse_TakeChunk(response, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(marker), 0);
    EXPECT_EQ(Skarrow_HttpResponse_TakeChunk(response, nullptr), nullptr);

    // A failure keeps what was read and raises the layer's error.
    auto* failed = qorv::codegen::New<Skarrow_HttpResponse_t>(Game("HttpResponse"));
    Skarrow_HttpResponse_ctor(failed, nullptr);
    EXPECT_EQ(RaisedBy([&] {
                  Skarrow_HttpResponse_Parse(failed, StreamOver("HTTP/1.1 500 Oops\r\nX-A: 1\r\nbroken\r\n\r\n"), false,
                                             nullptr);
              }).rfind("Skarrow.HttpRequestException", 0),
              0u);
    EXPECT_EQ(failed->statusCode, 500);
    EXPECT_EQ(Get(failed->headers, "X-A"), "1");
    EXPECT_EQ(RaisedBy([&] {
                  Skarrow_HttpResponse_Parse(failed, StreamOver("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nab"), false,
                                             nullptr);
              }).rfind("System.IO.EndOfStreamException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] {
                  Skarrow_HttpResponse_Parse(
                      failed, StreamOver("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n"), false, nullptr);
              }),
              "System.OverflowException: Arithmetic operation resulted in an overflow.");

    // The streamed form: a warning for an ignored checksum, no chunks handed out while gzip-encoded.
    auto* streamed = qorv::codegen::New<Skarrow_StreamedHttpResponse_t>(Game("StreamedHttpResponse"));
    Skarrow_StreamedHttpResponse_ctor(streamed, nullptr);
    Skarrow_StreamedHttpResponse_Parse(
        streamed, StreamOver("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-MD5: AAAAAAAAAAAAAAAAAAAAAA==\r\n\r\nhi"),
        true, nullptr);
    EXPECT_EQ(BytesOf(streamed->body), "hi");
    EXPECT_TRUE(m_Log.Contains("[Http] The response body does not match its Content-MD5."));
    Skarrow_HttpHeaders_Set_String_String(streamed->headers, Text("Content-Encoding"), Text("gzip"), nullptr);
    EXPECT_EQ(Skarrow_StreamedHttpResponse_TakeChunk(streamed, nullptr), nullptr);
}

// --- Send operations --------------------------------------------------------------------------------

class GameHttpSend : public GameHttpLayer
{
protected:
    void SetUp() override
    {
        GameHttpLayer::SetUp();
        SkarrowTestRecord::Calls().clear();
        m_DefaultTimeout = Skarrow_Http_get_DefaultTimeout(nullptr);
        Skarrow_HttpResponseCache_set_Folder(HttpLayerTestSupport::Text(m_Temp / "HttpCache"), nullptr);
    }
    void TearDown() override
    {
        GetTimeManager().SetTimeScale(1.0f);
        Skarrow_Http_set_DefaultTimeout(m_DefaultTimeout, nullptr);
        Skarrow_HttpResponseCache_set_Folder(nullptr, nullptr);
        SkarrowHttp::CacheFiles::SetWriteHook(nullptr);
        GameHttpLayer::TearDown();
    }
    // The index of the first captured line holding the text; -1 when none.
    int IndexOf(const std::string& text) const
    {
        for (size_t i = 0; i < m_Log.Messages().size(); ++i)
            if (m_Log.Messages()[i].message.find(text) != std::string::npos)
                return int(i);
        return -1;
    }
    float m_DefaultTimeout = 0;
};

TEST_F(GameHttpSend, SendsGetTheDefaultTheirOwnOrTheMinimumTimeOut)
{
    LoopbackHttpServer server;
    server.Route("/ok", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "ok"; });
    server.Start();
    struct Case
    {
        float own;
        float defaultTimeout;
        float expected;
    };
    const Case cases[] = {{0, 10, 10}, {3, 10, 3}, {0, 0, 10}, {-1, 0, 10}};
    for (const Case& c : cases)
    {
        Skarrow_Http_set_DefaultTimeout(c.defaultTimeout, nullptr);
        Request* request = Skarrow_Http_Get(Text(server.Url("/ok")), nullptr, nullptr);
        request->timeout = c.own;
        Skarrow_SendOptions_t options{};
        EXPECT_EQ(Skarrow_Http_Send(request, options, nullptr), request);
        EXPECT_EQ(request->timeout, c.expected) << c.own << " " << c.defaultTimeout;
        EXPECT_TRUE(Skarrow_HttpRequest_get_IsSuccess(request, nullptr));
    }
    EXPECT_EQ(IndexOf("[Http] Send:"), -1) << "successful sends log nothing";
}

TEST_F(GameHttpSend, AFailedSendLogsThenCallsTheHandlerWithFalse)
{
    int port = 0;
    {
        LoopbackHttpServer closed;
        closed.Start();
        port = closed.Port();
    }
    Request* request = Skarrow_Http_Get(Text("http://127.0.0.1:" + std::to_string(port) + "/x"), nullptr, nullptr);
    Skarrow_SendOptions_t options{};
    EXPECT_NE(Skarrow_Http_SendAsync(request, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr), nullptr);
    RunUntilDone(request, 10);
    RunFrames(2);
    EXPECT_EQ(request->state, 6);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed6:false;");
    const int errorLine = IndexOf("[Http] SendAsync: http://127.0.0.1");
    const int handlerLine = IndexOf("HTTP handler called");
    EXPECT_GE(errorLine, 0);
    EXPECT_GT(handlerLine, errorLine);

    Request* blocking = Skarrow_Http_Get(Text("http://127.0.0.1:" + std::to_string(port) + "/y"), nullptr, nullptr);
    Skarrow_Http_Send(blocking, options, nullptr);
    EXPECT_EQ(blocking->state, 6);
    EXPECT_GE(IndexOf("[Http] Send: http://127.0.0.1"), 0);
}

TEST_F(GameHttpSend, TheWatchdogRunsInRealTimeWhileTheGameIsPaused)
{
    std::atomic<bool> release{false};
    LoopbackHttpServer server;
    server.Route("/silent", [&](const LoopbackRequest&, LoopbackResponse& response) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!release && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        response.body = "late";
    });
    server.Start();
    GetTimeManager().SetTimeScale(0.0f);
    Request* request = Skarrow_Http_Get(Text(server.Url("/silent")), nullptr, nullptr);
    request->timeout = 2;
    Skarrow_SendOptions_t options{};
    const auto start = std::chrono::steady_clock::now();
    Skarrow_Http_SendAsync(request, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr);
    RunUntilDone(request, 8);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RunFrames(3);
    release = true;
    EXPECT_EQ(request->state, 5);
    EXPECT_GE(elapsed, 1.9);
    EXPECT_LT(elapsed, 4.0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed5:false;");
    EXPECT_FALSE(Skarrow_EngineHttpRequest_get_IsTransferring(reinterpret_cast<Skarrow_EngineHttpRequest_t*>(request),
                                                               nullptr))
        << "the transport's coroutine aborted the transfer";
}

// --- Response cache ---------------------------------------------------------------------------------

// A route that answers 200 with the body and the headers, or 304 when the request's If-None-Match
// is the given tag; it counts the transfers it saw.
struct CacheRoute
{
    std::atomic<int> transfers{0};
    std::atomic<int> status{200};
    LoopbackHeaders headers;
    std::string notModifiedTag;
    std::string body = "stored body";
    LoopbackHandler Handler()
    {
        return [this](const LoopbackRequest& request, LoopbackResponse& response)
        {
            ++transfers;
            if (!notModifiedTag.empty() && request.Header("If-None-Match") == notModifiedTag)
            {
                response.status = 304;
                response.headers = {{"ETag", notModifiedTag}};
                return;
            }
            response.status = status;
            response.headers = headers;
            response.body = status == 200 ? body : "error";
        };
    }
};

std::string RequestBody(Request* request)
{
    return request->response == nullptr ? "(none)" : BytesOf(request->response->body);
}

TEST_F(GameHttpSend, AnEntityTagIsRevalidatedAndA304ServesTheStoredResponse)
{
    CacheRoute route;
    route.headers = {{"ETag", "\"v1\""}};
    route.notModifiedTag = "\"v1\"";
    LoopbackHttpServer server;
    server.Route("/etag", route.Handler());
    server.Start();
    Skarrow_SendOptions_t options{};
    Request* first = Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/etag")), nullptr, nullptr), options, nullptr);
    EXPECT_EQ(RequestBody(first), "stored body");
    EXPECT_FALSE(server.Requests().back().HasHeader("If-None-Match"));

    Request* second = Skarrow_Http_Get(Text(server.Url("/etag")), nullptr, nullptr);
    Skarrow_Http_SendAsync(second, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr);
    RunUntilDone(second, 10);
    RunFrames(2);
    EXPECT_EQ(server.Requests().back().Header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(route.transfers.load(), 2);
    ASSERT_NE(second->response, nullptr);
    EXPECT_EQ(second->response->statusCode, 200) << "the 304 becomes the stored 200";
    EXPECT_EQ(RequestBody(second), "stored body");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed3:true;");

    // POST never touches the cache: nothing is looked up, no validator is added.
    Request* post = Skarrow_Http_Post(Text(server.Url("/etag")), nullptr, nullptr);
    EXPECT_EQ(Skarrow_HttpResponseCache_Lookup(post, nullptr), nullptr);
    Skarrow_Http_Send(post, options, nullptr);
    EXPECT_FALSE(server.Requests().back().HasHeader("If-None-Match"));
}

TEST_F(GameHttpSend, AFreshCopyIsServedWithoutATransferUnlessBypassed)
{
    FixClock();
    CacheRoute route;
    route.headers = {{"Expires", "Tue, 14 Nov 2023 23:13:20 GMT"}}; // one hour after the fixed clock
    LoopbackHttpServer server;
    server.Route("/fresh", route.Handler());
    server.Start();
    Skarrow_SendOptions_t options{};
    Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/fresh")), nullptr, nullptr), options, nullptr);
    ASSERT_EQ(route.transfers.load(), 1);
    Request* cached = Skarrow_Http_Get(Text(server.Url("/fresh")), nullptr, nullptr);
    Skarrow_Http_SendAsync(cached, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr);
    RunUntilDone(cached, 5);
    EXPECT_EQ(route.transfers.load(), 1) << "served from disk";
    EXPECT_EQ(RequestBody(cached), "stored body");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed3:true;");

    route.body = "new body";
    Skarrow_SendOptions_t bypass{};
    bypass.BypassCache = true;
    Request* bypassed = Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/fresh")), nullptr, nullptr), bypass, nullptr);
    EXPECT_EQ(route.transfers.load(), 2);
    EXPECT_EQ(RequestBody(bypassed), "new body");
    Request* again = Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/fresh")), nullptr, nullptr), options, nullptr);
    EXPECT_EQ(RequestBody(again), "stored body") << "a bypassing send does not update the cache";

    gNow += 3601LL * kNanosecondsPerSecond;
    Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/fresh")), nullptr, nullptr), options, nullptr);
    EXPECT_EQ(route.transfers.load(), 3) << "stale after the hour";
}

TEST_F(GameHttpSend, ResponsesWithoutValidatorsOrWithAMismatchedVaryAreNotUsed)
{
    CacheRoute plain;
    CacheRoute varied;
    varied.headers = {{"ETag", "\"v\""}, {"Vary", "Accept-Language"}};
    CacheRoute star;
    star.headers = {{"ETag", "\"s\""}, {"Vary", "*"}};
    LoopbackHttpServer server;
    server.Route("/plain", plain.Handler());
    server.Route("/varied", varied.Handler());
    server.Route("/star", star.Handler());
    server.Start();
    Skarrow_SendOptions_t options{};
    Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/plain")), nullptr, nullptr), options, nullptr);
    Request* plainAgain = Skarrow_Http_Get(Text(server.Url("/plain")), nullptr, nullptr);
    Skarrow_HttpCacheEntry_t* entry = Skarrow_HttpResponseCache_Lookup(plainAgain, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Record, nullptr) << "no validator, no store";

    Request* english = Skarrow_Http_Get(Text(server.Url("/varied")), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithHeader(english, Text("Accept-Language"), Text("en"), nullptr);
    Skarrow_Http_Send(english, options, nullptr);
    Request* german = Skarrow_Http_Get(Text(server.Url("/varied")), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithHeader(german, Text("Accept-Language"), Text("de"), nullptr);
    Skarrow_Http_Send(german, options, nullptr);
    EXPECT_FALSE(server.Requests().back().HasHeader("If-None-Match"));
    Request* englishAgain = Skarrow_Http_Get(Text(server.Url("/varied")), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithHeader(englishAgain, Text("Accept-Language"), Text("de"), nullptr);
    EXPECT_NE(Skarrow_HttpResponseCache_Lookup(englishAgain, nullptr)->Record, nullptr)
        << "the same language uses the stored copy";

    Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/star")), nullptr, nullptr), options, nullptr);
    Skarrow_Http_Send(Skarrow_Http_Get(Text(server.Url("/star")), nullptr, nullptr), options, nullptr);
    EXPECT_FALSE(server.Requests().back().HasHeader("If-None-Match")) << "Vary: * is never used";
}

TEST_F(GameHttpSend, TheStoredCopyStandsInForErrorsOnlyWhenAsked)
{
    CacheRoute route;
    route.headers = {{"ETag", "\"e\""}};
    std::string url;
    Skarrow_SendOptions_t options{};
    Skarrow_SendOptions_t onError{};
    onError.UseCacheOnError = true;
    {
        LoopbackHttpServer server;
        server.Route("/flaky", route.Handler());
        server.Start();
        url = server.Url("/flaky");
        Skarrow_Http_Send(Skarrow_Http_Get(Text(url), nullptr, nullptr), options, nullptr);
        route.status = 500;
        Request* kept = Skarrow_Http_Send(Skarrow_Http_Get(Text(url), nullptr, nullptr), onError, nullptr);
        EXPECT_EQ(kept->response->statusCode, 200);
        EXPECT_EQ(RequestBody(kept), "stored body");
        Request* error = Skarrow_Http_Send(Skarrow_Http_Get(Text(url), nullptr, nullptr), options, nullptr);
        EXPECT_EQ(error->response->statusCode, 500);
    }
    Request* offline = Skarrow_Http_Send(Skarrow_Http_Get(Text(url), nullptr, nullptr), onError, nullptr);
    EXPECT_EQ(offline->state, 3);
    EXPECT_EQ(RequestBody(offline), "stored body");
    EXPECT_TRUE(m_Log.Contains("got no answer; the stored response is used."));
    Request* failed = Skarrow_Http_Send(Skarrow_Http_Get(Text(url), nullptr, nullptr), options, nullptr);
    EXPECT_EQ(failed->state, 6);
}

TEST_F(GameHttpSend, DamagedRecordsAreMissesAndCleaningRemovesExpiredEntries)
{
    FixClock();
    const std::string folder = m_Temp / "HttpCache";
    Request* probe = Skarrow_Http_Get(Text("http://cache.test/damaged"), nullptr, nullptr);
    Skarrow_HttpCacheEntry_t* entry = Skarrow_HttpResponseCache_Lookup(probe, nullptr);
    const std::string recordPath = Utf8(entry->RecordPath);
    SkarrowHttp::CacheRecord record;
    record.response = {{u"ETag", {u"\"x\""}}};
    std::string bytes = SkarrowHttp::WriteCacheRecord(record);
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(SkarrowHttp::CacheFiles::Write(recordPath, bytes));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Request* reader = Skarrow_Http_Get(Text("http://cache.test/damaged"), nullptr, nullptr);
        EXPECT_EQ(Skarrow_HttpResponseCache_Lookup(reader, nullptr)->Record, nullptr);
    }
    EXPECT_FALSE(SkarrowHttp::CacheFiles::Exists(recordPath));
    EXPECT_TRUE(m_Log.Contains("cannot be read"));

    auto store = [&](const char* url, SkarrowHttp::HeaderEntries response)
    {
        Request* request = Skarrow_Http_Get(Text(url), nullptr, nullptr);
        Skarrow_HttpCacheEntry_t* made = Skarrow_HttpResponseCache_Lookup(request, nullptr);
        SkarrowHttp::CacheRecord stored;
        stored.storedSeconds = gNow / kNanosecondsPerSecond;
        stored.response = std::move(response);
        SkarrowHttp::CacheFiles::Write(Utf8(made->BodyPath), "b");
        SkarrowHttp::CacheFiles::Write(Utf8(made->RecordPath), SkarrowHttp::WriteCacheRecord(stored));
        return Utf8(made->RecordPath);
    };
    const std::string expired = store("http://cache.test/old", {{u"Expires", {u"Sun, 06 Nov 1994 08:49:37 GMT"}}});
    const std::string lasting = store("http://cache.test/kept", {{u"ETag", {u"\"k\""}}});
    Skarrow_Http_CleanCache(2, 0, nullptr);
    EXPECT_FALSE(SkarrowHttp::CacheFiles::Exists(expired));
    EXPECT_FALSE(SkarrowHttp::CacheFiles::Exists(expired.substr(0, expired.size() - 5)));
    EXPECT_TRUE(SkarrowHttp::CacheFiles::Exists(lasting));
    gNow += 100LL * kNanosecondsPerSecond;
    Skarrow_Http_CleanCache(4, 50, nullptr);
    EXPECT_FALSE(SkarrowHttp::CacheFiles::Exists(lasting)) << "older than the maximum age";
    EXPECT_EQ(SkarrowHttp::CacheFiles::List(folder).size(), 0u);
}

#if !defined(HTTP_SIMULATION_ENABLED)
// A build without request simulation sends the request whatever results the options carry.
TEST_F(GameHttpSend, WithoutTheSimulationSwitchSimulatedResultsChangeNothing)
{
    using ResultList = System_Collections_Generic_List_1_Skarrow_SimulatedResult_t;
    using ResultOps = qorv::corlib::ListOps<ResultList, Skarrow_SimulatedResult_t*>;
    LoopbackHttpServer server;
    server.Route("/real", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "real"; });
    server.Start();
    auto* result = qorv::codegen::New<Skarrow_SimulatedResult_t>(Game("SimulatedResult"));
    result->weight = 1;
    result->state = 3;
    result->response = NewResponse(503, NewHeaders(), nullptr);
    ResultList* list = ResultOps::New(qorv::corlib::FieldClass(Game("SendOptions"), "simulatedRequestResults"));
    ResultOps::Add(list, result);
    Skarrow_SendOptions_t options{};
    options.simulatedRequestResults = list;
    Request* request = Skarrow_Http_Get(Text(server.Url("/real")), nullptr, nullptr);
    Skarrow_Http_SendAsync(request, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr);
    RunUntilDone(request, 10);
    RunFrames(2);
    EXPECT_EQ(server.RequestCount(), 1u);
    ASSERT_NE(request->response, nullptr);
    EXPECT_EQ(request->response->statusCode, 200);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed3:false;");
}
#endif

// The handler is script code: destroying the coroutine host (and the routine it runs) from it
// leaves the request whole, and the next send makes a new host.
TEST_F(GameHttpSend, AHandlerThatDestroysTheCoroutineHostEndsTheSendCleanly)
{
    LoopbackHttpServer server;
    server.Route("/ok", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "ok"; });
    server.Start();
    Skarrow_SendOptions_t options{};
    options.BypassCache = true;
    Request* first = Skarrow_Http_Get(Text(server.Url("/ok")), nullptr, nullptr);
    Skarrow_Http_SendAsync(first, SkarrowTests_HttpHandlers_DestroyingCompletion(nullptr), options, nullptr);
    RunUntilDone(first, 10);
    RunFrames(3);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed3:false;");
    EXPECT_EQ(CountGameObjectsNamed("CoroutineHost"), 0);
    EXPECT_EQ(RequestBody(first), "ok");
    Request* second = Skarrow_Http_Get(Text(server.Url("/ok")), nullptr, nullptr);
    Skarrow_Http_SendAsync(second, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr);
    RunUntilDone(second, 10);
    RunFrames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed3:false;completed3:false;");
}

TEST_F(GameHttpLayer, JsonBodiesAndTexturesFromResponses)
{
    Request* request = Skarrow_Http_Post(Text("https://host.test/p"), nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithJsonBody(request, &Text("a \"b\"")->object, nullptr);
    EXPECT_EQ(BytesOf(request->body), "\"a \\\"b\\\"\"");
    EXPECT_EQ(Get(request->headers, "Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(Skarrow_HttpResponseExtensions_ToTexture(NewResponse(200, NewHeaders(), nullptr), nullptr), nullptr);
    EXPECT_EQ(Skarrow_HttpResponseExtensions_ToTexture(NewResponse(200, NewHeaders(), Bytes("not an image")), nullptr),
              nullptr);
    Headers* json = NewHeaders();
    Skarrow_HttpHeaders_Set_String_String(json, Text("Content-Type"), Text("application/json; charset=utf-8"), nullptr);
    EXPECT_TRUE(Skarrow_HttpResponseExtensions_IsJson(NewResponse(200, json, nullptr), nullptr));
    Headers* png = NewHeaders();
    Skarrow_HttpHeaders_Set_String_String(png, Text("Content-Type"), Text("image/png"), nullptr);
    EXPECT_TRUE(Skarrow_HttpResponseExtensions_HasMediaType(NewResponse(200, png, nullptr), nullptr));
    EXPECT_FALSE(Skarrow_HttpResponseExtensions_IsJson(NewResponse(200, png, nullptr), nullptr));
}

#if defined(HTTP_SIMULATION_ENABLED)
// A build with request simulation: the chosen result replaces the outcome after its delays.
TEST_F(GameHttpSend, SimulatedResultsReplaceTheOutcomeAfterTheirDelays)
{
    using ResultList = System_Collections_Generic_List_1_Skarrow_SimulatedResult_t;
    using ResultOps = qorv::corlib::ListOps<ResultList, Skarrow_SimulatedResult_t*>;
    LoopbackHttpServer server;
    server.Route("/real", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "real"; });
    server.Start();
    auto makeList = [&](float weight, float delay, int32_t state, bool withResponse, bool withException)
    {
        auto* result = qorv::codegen::New<Skarrow_SimulatedResult_t>(Game("SimulatedResult"));
        result->weight = weight;
        result->delay = delay;
        result->state = state;
        if (withResponse)
            result->response = NewResponse(503, NewHeaders(), nullptr);
        if (withException)
        {
            auto* exception = qorv::codegen::New<System_Exception_t>(Game("HttpRequestException"));
            System_Exception_ctor_String(exception, Text("simulated"), nullptr);
            result->exception = exception;
        }
        ResultList* list = ResultOps::New(qorv::corlib::FieldClass(Game("SendOptions"), "simulatedRequestResults"));
        ResultOps::Add(list, result);
        return list;
    };
    auto send = [&](ResultList* list, float startDelay, double& elapsed)
    {
        Skarrow_SendOptions_t options{};
        options.BypassCache = true;
        options.SimulationDelay = startDelay;
        options.simulatedRequestResults = list;
        Request* request = Skarrow_Http_Get(Text(server.Url("/real")), nullptr, nullptr);
        const auto start = std::chrono::steady_clock::now();
        Skarrow_Http_SendAsync(request, SkarrowTests_HttpHandlers_Completion(nullptr), options, nullptr);
        RunUntilDone(request, 10);
        RunFrames(2);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return request;
    };
    double elapsed = 0;
    Request* replaced = send(makeList(1, 0.3f, 3, true, false), 0.3f, elapsed);
    ASSERT_NE(replaced->response, nullptr);
    EXPECT_EQ(replaced->response->statusCode, 503);
    EXPECT_GE(elapsed, 0.55) << "both delays";
    EXPECT_EQ(server.RequestCount(), 0u);
    Request* never = send(makeList(0, 0, 3, true, false), 0, elapsed);
    EXPECT_EQ(never->response->statusCode, 200) << "weight 0 is never chosen";
    EXPECT_EQ(server.RequestCount(), 1u);
    Request* failed = send(makeList(1, 0.1f, 6, false, true), 3, elapsed);
    EXPECT_EQ(failed->state, 6);
    EXPECT_EQ(Utf8(failed->exception->message), "simulated");
    EXPECT_LT(elapsed, 2.0) << "an exception result ignores the starting delay";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed3:false;completed3:false;completed6:false;");
}
#endif
} // namespace HttpLayerTestSupport
