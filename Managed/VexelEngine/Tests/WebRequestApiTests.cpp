// VexelEngine.Networking.VexelWebRequest with its handlers and VexelEngineInternal.WebRequestUtils,
// through their managed members and the engine's bindings, against a loopback HTTP server.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/VexelEngine/Tests/KeptManagedObjects.h"
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "Runtime/Cil/Bindings/WebRequestBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Jobs/JobSystem.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/AsyncOperation.h"
#include "VexelEngine/DownloadHandler.h"
#include "VexelEngine/DownloadHandlerBuffer.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/UploadHandler.h"
#include "VexelEngine/UploadHandlerRaw.h"
#include "VexelEngine/VexelWebRequest.h"
#include "VexelEngine/WWWForm.h"
#include "VexelEngine/WebRequestUtils.h"

namespace
{
using qorv::codegen::NewString;
using qorv::test::Utf8;
using Request = VexelEngine_Networking_VexelWebRequest_t;
using Download = VexelEngine_Networking_DownloadHandler_t;
using Upload = VexelEngine_Networking_UploadHandler_t;
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;
using StringMapOps = qorv::corlib::DictionaryOps<StringMap, QorvString*, QorvString*>;

// The request and its handlers live in the VexelEngine.Networking namespace, so they are looked up
// here, while WWWForm is found through EngineClass.
QorvClass* NetworkingClass(const char* name)
{
    return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.Networking", name);
}

// The text ends at its first zero byte, because it is passed on through c_str().
QorvString* Text(const std::string& text)
{
    return NewString(text.c_str());
}

// An empty string gives an array of length 0 and not null. The upload tests depend on the
// difference, since NewRaw treats the two in different ways.
QorvArray* ByteArray(const std::string& bytes)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = uint8_t(bytes[i]);
    return array;
}

// Copies byte for byte without decoding, so a UTF-8 body can be compared as it was sent.
// DownloadedText is the decoded counterpart.
std::string BytesOf(QorvArray* array)
{
    std::string bytes;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(array); ++i)
        bytes += char(qorv::codegen::ArrayElement<uint8_t>(array, i));
    return bytes;
}

// The request has no handlers yet: a test sets the ones it needs before sending. It is kept before
// its constructor runs, so the clean-up finds it whatever the test does afterwards.
Request* NewRequest(const std::string& url, const char* method)
{
    auto* request = Keep(qorv::codegen::New<Request>(NetworkingClass("VexelWebRequest")));
    VexelEngine_Networking_VexelWebRequest_ctor_String_String(request, Text(url), Text(method), nullptr);
    return request;
}

// The buffer is not kept, because the request it is set on disposes it by default. The cast is
// needed as the generated structs are separate C++ types, while the setters take the base handler
// type.
Download* NewBuffer()
{
    auto* buffer = qorv::codegen::New<VexelEngine_Networking_DownloadHandlerBuffer_t>(
        NetworkingClass("DownloadHandlerBuffer"));
    VexelEngine_Networking_DownloadHandlerBuffer_ctor(buffer, nullptr);
    return reinterpret_cast<Download*>(buffer);
}

// A null array makes a handler without payload, whereas an array of length 0 makes the constructor
// raise an ArgumentException. Like the buffer, the handler is left to its request.
Upload* NewRaw(QorvArray* data)
{
    auto* upload =
        qorv::codegen::New<VexelEngine_Networking_UploadHandlerRaw_t>(NetworkingClass("UploadHandlerRaw"));
    VexelEngine_Networking_UploadHandlerRaw_ctor(upload, data, nullptr);
    return reinterpret_cast<Upload*>(upload);
}

// VexelWebRequest.Get and Post, their requests kept for the clean-up.
Request* KeptGet(QorvString* url, const QorvMethod*)
{
    // Get attaches a download buffer of its own, so tests read the body without setting a handler,
    // which they must do after NewRequest.
    return Keep(VexelEngine_Networking_VexelWebRequest_Get(url, nullptr));
}

Request* KeptPost(QorvString* url, VexelEngine_WWWForm_t* form, const QorvMethod*)
{
    // Post builds the upload handler and the content type from the form and attaches a download
    // buffer as well.
    return Keep(VexelEngine_Networking_VexelWebRequest_Post(url, form, nullptr));
}

// Call it before the request is disposed: the handler is fetched through the request, and by
// default it is destroyed together with it.
std::string DownloadedText(Request* request)
{
    Download* handler = VexelEngine_Networking_VexelWebRequest_get_downloadHandler_Wrapper(request, nullptr);
    return Utf8(VexelEngine_Networking_DownloadHandler_get_text(handler, nullptr));
}

// A request without an error answers null, shown here as "(null)" so that it cannot be mixed up
// with an empty error text.
std::string Error(Request* request)
{
    QorvString* error = VexelEngine_Networking_VexelWebRequest_get_error_Wrapper(request, nullptr);
    return error == nullptr ? "(null)" : Utf8(error);
}

// The tests meet three kinds of answer: -1 before the request is sent, 0 when it ended without a
// response, and otherwise the status of the last response, such as 200 after a followed 302.
int64_t ResponseCode(Request* request)
{
    return VexelEngine_Networking_VexelWebRequest_get_responseCode_Wrapper(request, nullptr);
}

// Polls the operation through its managed isDone, running main-thread jobs meanwhile, then lets the
// managed operation release the native one (what its finalizer does).
void WaitAndRelease(VexelEngine_AsyncOperation_t* operation)
{
    // Kept first, so the clean-up still knows the operation if the wait runs out of time.
    Keep(operation);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // This thread has to run the main-thread jobs itself while it waits, because nothing else in
    // the test does. A plain sleep would leave work queued for it undone until the 30 seconds were
    // over.
    while (!VexelEngine_AsyncOperation_get_isDone_Wrapper(operation, nullptr) &&
           std::chrono::steady_clock::now() < deadline)
    {
        ExecuteMainThreadJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // EXPECT and not ASSERT, so that the native operation is released below even after a timeout.
    EXPECT_TRUE(VexelEngine_AsyncOperation_get_isDone_Wrapper(operation, nullptr));
    EXPECT_EQ(VexelEngine_AsyncOperation_get_progress_Wrapper(operation, nullptr), 1.0f);
    // Runs jobs until a call reports that none was left, so that no queued job is still pending
    // when the operation is released.
    while (ExecuteMainThreadJobs())
    {
    }
    // The managed operation must not be asked for anything after this. A test that still needs it,
    // such as the coroutine test, does its own polling.
    VexelEngine_AsyncOperation_InternalDestroy_Wrapper(operation, nullptr);
}

// For tests that look at the finished request. Those that act while it runs call Send themselves
// and pass the operation to WaitAndRelease later.
void SendAndWait(Request* request)
{
    VexelEngine_AsyncOperation_t* operation = VexelEngine_Networking_VexelWebRequest_Send(request, nullptr);
    ASSERT_NE(operation, nullptr);
    WaitAndRelease(operation);
}

// A second call on the same request raises a NullReferenceException, unlike WWW's Dispose, which
// accepts it. Each test therefore disposes a request once.
void Dispose(Request* request)
{
    VexelEngine_Networking_VexelWebRequest_Dispose(request, nullptr);
}

// Frame clocks that a test moves: every clock reads `time`, the frame count is `frame`.
class FrameClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return time; }
    double GetFrameTime() const override { return time; }
    double GetActiveTime() const override { return time; }
    int32_t GetFrameCount() const override { return frame; }
    // Both values are public so that a test can move time and frame together before it runs a
    // pass.
    double time = 0.0;
    int32_t frame = 0;
};

// Fixture with a loopback server that echoes, redirects, and can hold back an answer for as long
// as a test wants. Requests go through Keep, so TearDown can release them when a test ends early.
class WebRequestApi : public EngineScriptsTest
{
protected:
    // The constructor sets the level because the base's SetUp is the first thing SetUp calls.
    WebRequestApi() { m_Level = kEngineLevelServices; }

    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        m_Server.Route("/echo",
                       [](const LoopbackRequest& request, LoopbackResponse& response)
                       {
                           // The shared echo answers first and the two X-Twice headers are
                           // appended, which leaves the headers it set in place. The name is sent
                           // twice to check how repeated headers are joined.
                           LoopbackEcho({"Content-Type", "X-Token"})(request, response);
                           response.headers.emplace_back("X-Twice", "one");
                           response.headers.emplace_back("X-Twice", "two");
                       });
        m_Server.Route("/hello", [](const LoopbackRequest&, LoopbackResponse& response)
                       { response.body = "h\xC3\xA9llo"; });
        // Adds the routes named after their status, such as /302 or /307, and /no-location. Those
        // that redirect to a target lead to /echo, so the body shows which method arrived there.
        m_Server.RouteRedirects("/echo");
        // These two leave http in different ways: the file address can be read as a URL and is
        // refused for its scheme, while the script address makes RedirectTo raise. The tests tell
        // them apart by the log, because the request's error text is the same.
        m_Server.Route("/to-file", LoopbackRedirect(302, "file:///etc/passwd"));
        m_Server.Route("/to-script", LoopbackRedirect(302, "javascript:alert(1)"));
        // The number after the question mark sets the length of the chain: /chain?32 is followed
        // to the end, and /chain?33 goes over the default limit.
        m_Server.Route("/chain", LoopbackRedirectChain("/chain", "/echo"));
        // Opens the first gate when the request arrives and then blocks until the second one
        // opens. In between the request is certain to be running and to have no answer.
        m_Server.Route("/silent",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           m_SilentReached.Open();
                           m_SilentRelease.Wait();
                           response.body = "late";
                       });
        m_Server.Start();
    }
    void TearDown() override
    {
        // Has to come first: a test that stopped early may have left the /silent handler waiting,
        // and its request could not finish. Kept objects are released next, while the script
        // runtime of the base class is still up.
        m_SilentRelease.Open();
        ReleaseKeptObjects(Scripting::FindClassOptional("mscorlib.dll", "System", "IDisposable"));
        EngineScriptsTest::TearDown();
    }

    std::string Url(const std::string& path) const { return m_Server.Url(path); }

    LoopbackHttpServer m_Server;
    Gate m_SilentReached, m_SilentRelease;
};

// A coroutine waiting on a request's operation goes on once the request is done; its script may
// then destroy (later or at once) itself, its game object or another script's game object. A
// coroutine whose behaviour was destroyed while the request ran never goes on. The coroutines
// are EngineTests.Wrecker's (the destruction stress test's).
TEST_F(WebRequestApi, ACoroutineWaitingOnARequestGoesOnWhenItEndsAndMayDestroyAnything)
{
    // Two game objects carry a Wrecker each. The second one's script waits on the request: kSelf
    // is that script, kGameObject its own game object and kOther the first game object.
    enum class Target
    {
        kSelf,
        kGameObject,
        kOther,
    };
    struct Case
    {
        const char* name;
        const char* method;
        Target target;
        // When set, the target plays no part: the behaviour is destroyed before the request ends,
        // so its coroutine never gets to destroy anything.
        bool destroyedWhileWaiting;
    };
    const Case cases[] = {
        {"Destroy(this)", "Destroy", Target::kSelf, false},
        {"Destroy(gameObject)", "Destroy", Target::kGameObject, false},
        {"Destroy(other)", "Destroy", Target::kOther, false},
        {"DestroyImmediate(this)", "DestroyImmediate", Target::kSelf, false},
        {"DestroyImmediate(gameObject)", "DestroyImmediate", Target::kGameObject, false},
        {"DestroyImmediate(other)", "DestroyImmediate", Target::kOther, false},
        {"the behaviour destroyed while the request runs", "DestroyImmediate", Target::kSelf, true},
    };
    // These members are the same for each case and are looked up once. The Destroy method differs
    // from case to case and is looked up inside the loop.
    const QorvMethod* startCoroutine =
        Member("VexelEngine.CilBehaviour", "StartCoroutine", {"System.Collections.IEnumerator"});
    const QorvMethod* await = Member("EngineTests.Wrecker", "Await", {"System.Object"});
    const QorvMethod* finalizeCoroutine = Member("VexelEngine.Coroutine", "Finalize", {});
    const QorvMethod* addComponent = Member("VexelEngine.GameObject", "AddComponent", {"System.Type"});
    FrameClocks clocks;
    // The clocks are declared first and so outlive this scope, which keeps the installed pointer
    // valid for as long as it is in use.
    ScopedEngineService<ITimeClocks*> usingClocks(&EngineServices::timeClocks, &clocks);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Instance IDs and not pointers, because the script may destroy these objects: looking up
        // the ID of a destroyed one gives null, where a kept pointer would dangle.
        int32_t owners[2] = {};
        QorvObject* wrecker = nullptr;
        // `wrecker` is overwritten in each round, so after the loop it is the script on owners[1].
        for (int32_t& id : owners)
        {
            GameObject* owner = CreateGameObject("Waiter", "Transform", nullptr);
            wrecker = Call<QorvObject*>(addComponent, Wrap(owner), TypeOf(TestClass("Wrecker")));
            ASSERT_NE(wrecker, nullptr);
            id = owner->GetInstanceID();
        }
        // The second owner's script waits.
        Object* waiting = ScriptingWrapper::GetCachedPointer(wrecker);
        ASSERT_NE(waiting, nullptr);
        // Noted before anything is destroyed, so that the behaviour can be found again without
        // holding its pointer across the start of the coroutine.
        const int32_t waitingID = waiting->GetInstanceID();
        const QorvMethod* destroy = Member("VexelEngine.Object", c.method, {"VexelEngine.Object"});
        int resumed = 0;
        // The hook captures the case's local variables by reference, so it is valid within this
        // round alone and is cleared before the round ends.
        WreckerHook() = [&](const char* call, QorvObject* self)
        {
            // The script reports other calls through the same hook. Just the one made after the
            // wait counts as going on.
            if (std::strcmp(call, "Resumed") != 0)
                return;
            ++resumed;
            Object* native = ScriptingWrapper::GetCachedPointer(self);
            ASSERT_NE(native, nullptr) << "a coroutine goes on for a behaviour that is gone";
            // The game objects are looked up by ID at this moment, so one that is already gone
            // gives null and the call below is skipped.
            Object* target = c.target == Target::kSelf         ? native
                             : c.target == Target::kGameObject ? Object::IDToPointer(owners[1])
                                                               : Object::IDToPointer(owners[0]);
            if (target != nullptr)
                Call<void>(destroy, Wrap(target));
        };
        Request* request = KeptGet(Text(Url("/hello")), nullptr);
        VexelEngine_AsyncOperation_t* operation = VexelEngine_Networking_VexelWebRequest_Send(request, nullptr);
        ASSERT_NE(operation, nullptr);
        Keep(operation);
        // The coroutine's managed handle is finalized by hand and then taken off the collector's
        // list. The live count checked at the end thus does not depend on when a collection runs,
        // and the finalizer does not run twice.
        if (QorvObject* handle = Call<QorvObject*>(startCoroutine, wrecker,
                                                   Call<QorvObject*>(await, wrecker, &operation->object)))
        {
            Call<void>(finalizeCoroutine, handle);
            qorv::gc::GarbageCollector::SuppressFinalize(handle);
        }
        // Destroys the script component and not its game object, after the coroutine has begun to
        // wait and before the test polls for the end of the request.
        if (c.destroyedWhileWaiting)
            DestroyObjectImmediate(Object::IDToPointer(waitingID));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls here instead of calling WaitAndRelease, which would release the native operation
        // before the coroutine waiting on it has gone on.
        while (!VexelEngine_AsyncOperation_get_isDone_Wrapper(operation, nullptr) &&
               std::chrono::steady_clock::now() < deadline)
        {
            ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Empties the job queue, so that work left by the request is done before the frames below
        // are counted.
        while (ExecuteMainThreadJobs())
        {
        }
        ASSERT_TRUE(VexelEngine_AsyncOperation_get_isDone_Wrapper(operation, nullptr));
        // Going on takes a pass after the request is done, and Destroy takes effect later than its
        // call. Three frames, each with a normal and an end-of-frame pass, leave room for both,
        // and they would also expose a coroutine that goes on twice.
        for (int frame = 0; frame < 3; ++frame)
        {
            clocks.time += 0.02;
            ++clocks.frame;
            m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
            m_Delayed->Update(DelayedCallManager::kEndOfFrame);
        }
        // Cleared before the checks, because the captured variables end with this round and the
        // clean-up below destroys more scripts.
        WreckerHook() = nullptr;
        // Exactly once for a live behaviour. For one destroyed during the wait even a single call
        // would be wrong.
        EXPECT_EQ(resumed, c.destroyedWhileWaiting ? 0 : 1);
        if (!c.destroyedWhileWaiting && c.target != Target::kSelf)
        {
            // For kGameObject the waiting script's owner must be gone, for kOther the first one.
            // kSelf removes a component and leaves both game objects, so it has nothing to look up
            // here.
            EXPECT_EQ(Object::IDToPointer(c.target == Target::kGameObject ? owners[1] : owners[0]), nullptr)
                << "destroyed";
        }
        EXPECT_EQ(Coroutine::GetLiveCount(), 0) << "no coroutine outlives its run";
        // Released now that no coroutine waits on the operation any more.
        VexelEngine_AsyncOperation_InternalDestroy_Wrapper(operation, nullptr);
        Dispose(request);
        // The owner that the script destroyed gives a null pointer here, and the remaining ones
        // are destroyed so that the next case starts without them.
        for (int32_t id : owners)
            DestroyObjectImmediate(Object::IDToPointer(id));
    }
}

TEST_F(WebRequestApi, GetSendsAndTheBufferGivesTheBodyAsTextAndAsNewBytesEachTime)
{
    Request* request = KeptGet(Text(Url("/hello")), nullptr);
    // Before sending there is no status at all, which is -1 and differs from the 0 of a request
    // that ended without a response.
    EXPECT_EQ(ResponseCode(request), -1);
    SendAndWait(request);
    EXPECT_EQ(ResponseCode(request), 200);
    EXPECT_FALSE(VexelEngine_Networking_VexelWebRequest_get_isError_Wrapper(request, nullptr));
    EXPECT_EQ(Error(request), "(null)");
    EXPECT_EQ(DownloadedText(request), "h\xE9llo"); // one UTF-16 unit for the two UTF-8 bytes
    Download* handler = VexelEngine_Networking_VexelWebRequest_get_downloadHandler_Wrapper(request, nullptr);
    QorvArray* first = VexelEngine_Networking_DownloadHandler_get_data(handler, nullptr);
    QorvArray* second = VexelEngine_Networking_DownloadHandler_get_data(handler, nullptr);
    // Each call copies the data into a new array, so a script that changes one array does not
    // affect the next one it asks for.
    EXPECT_NE(first, second);
    EXPECT_EQ(BytesOf(first), "h\xC3\xA9llo");
    Dispose(request);
    // Disposing the request destroyed its download handler as well. The handler's wrapper is still
    // there, but it raises.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Networking_DownloadHandler_get_data(handler, nullptr); }),
              "System.NullReferenceException: DownloadHandlerBuffer has already been destroyed");
    EXPECT_EQ(RaisedBy([&] { Dispose(request); }),
              "System.NullReferenceException: VexelWebRequest has already been destroyed");
}

TEST_F(WebRequestApi, MethodsAreNamedInAnyLetterCaseAndOtherTextsGoUpperCased)
{
    // The lower-case name has to be recognised as POST: the echo shows the upper-case method
    // together with the uploaded body.
    Request* request = NewRequest(Url("/echo"), "post");
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(request, NewBuffer(), nullptr);
    VexelEngine_Networking_VexelWebRequest_set_uploadHandler_Wrapper(request, NewRaw(ByteArray("body")),
                                                                     nullptr);
    SendAndWait(request);
    EXPECT_EQ(DownloadedText(request), "POST:body");
    Dispose(request);

    // A method the engine has no special handling for is sent in upper case. Without an upload
    // handler the part after the colon stays empty.
    Request* patch = NewRequest(Url("/echo"), "patch");
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(patch, NewBuffer(), nullptr);
    SendAndWait(patch);
    EXPECT_EQ(DownloadedText(patch), "PATCH:");
    // The request has already been sent at this point, yet the empty name is what is reported, as
    // an ArgumentException.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Networking_VexelWebRequest_set_method(patch, Text(""), nullptr); })
                  .rfind("System.ArgumentException: ", 0),
              0u);
    Dispose(patch);
}

TEST_F(WebRequestApi, RedirectLimitsAboveOneHundredTwentyEightAreRefused)
{
    Request* request = NewRequest(Url("/echo"), "GET");
    // 129 is the first refused value and 128 the last accepted one. 0 and -1 are accepted too, so
    // the check is on the upper side.
    EXPECT_EQ(
        RaisedBy(
            [&] { VexelEngine_Networking_VexelWebRequest_set_redirectLimit_Wrapper(request, 129, nullptr); }),
        "System.ArgumentException: Cannot set a redirect limit higher than 128 redirects");
    for (int32_t limit : {128, -1, 0})
        EXPECT_EQ(RaisedBy(
                      [&] {
                          VexelEngine_Networking_VexelWebRequest_set_redirectLimit_Wrapper(request, limit,
                                                                                           nullptr);
                      }),
                  "")
            << limit;
    Dispose(request);
}

TEST_F(WebRequestApi, ASecondSendAndChangesAfterSendingRaise)
{
    Request* request = KeptGet(Text(Url("/echo")), nullptr);
    VexelEngine_AsyncOperation_t* operation = VexelEngine_Networking_VexelWebRequest_Send(request, nullptr);
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_Networking_VexelWebRequest_Send(request, nullptr); }),
        "System.InvalidOperationException: VexelWebRequest has already been sent; cannot begin sending the "
        "request again");
    // The new URL is well-formed, so the refusal comes from the request having been sent and not
    // from the text.
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_Networking_VexelWebRequest_set_url(request, Text(Url("/x")), nullptr); }),
        "System.InvalidOperationException: VexelWebRequest has already been sent and its URL cannot be "
        "altered");
    // Even a null handler is refused after sending, so a handler in use cannot be removed from a
    // running request.
    EXPECT_EQ(
        RaisedBy(
            [&]
            { VexelEngine_Networking_VexelWebRequest_set_uploadHandler_Wrapper(request, nullptr, nullptr); }),
        "System.InvalidOperationException: VexelWebRequest has already been sent; cannot modify the upload "
        "handler");
    EXPECT_EQ(
        RaisedBy([&]
                 { VexelEngine_Networking_VexelWebRequest_set_redirectLimit_Wrapper(request, 3, nullptr); }),
        "System.InvalidOperationException: VexelWebRequest has already been sent and its redirect limit "
        "cannot "
        "be altered");
    // The refused calls leave the request as it was: it still runs to its normal end and can be
    // waited for and disposed.
    WaitAndRelease(operation);
    Dispose(request);
}

TEST_F(WebRequestApi, TheResponseCodeIsZeroWithoutAResponseAndTheLastHopsOtherwise)
{
    Request* chain = KeptGet(Text(Url("/302")), nullptr);
    SendAndWait(chain);
    // The 302 was followed to /echo, so the status is that of the last answer and not of the
    // redirect.
    EXPECT_EQ(ResponseCode(chain), 200);
    EXPECT_EQ(DownloadedText(chain), "GET:");
    Dispose(chain);

    // Aborted while the server has not answered yet: done without an error, no status.
    Request* silent = KeptGet(Text(Url("/silent")), nullptr);
    VexelEngine_AsyncOperation_t* operation = VexelEngine_Networking_VexelWebRequest_Send(silent, nullptr);
    // Without this wait the abort could come before the request has reached the server, which
    // would be a different case.
    m_SilentReached.Wait();
    VexelEngine_Networking_VexelWebRequest_Abort(silent, nullptr);
    // The operation has to finish although the server's handler is still blocked, so ending it
    // cannot depend on an answer.
    WaitAndRelease(operation);
    EXPECT_EQ(ResponseCode(silent), 0);
    EXPECT_FALSE(VexelEngine_Networking_VexelWebRequest_get_isError_Wrapper(silent, nullptr));
    EXPECT_EQ(Error(silent), "(null)");
    // Opened after the checks, so the late answer has no chance to supply a status before they are
    // made.
    m_SilentRelease.Open();
    Dispose(silent);
}

// A raw handler without payload has nothing to read (its read answers -1): the request sends
// nothing and fails with 17, "Request aborted".
TEST_F(WebRequestApi, AnEmptyRawPayloadIsRefusedAndANullOneEndsTheRequestAborted)
{
    // The array of length 0 is refused when the handler is made, so no request is involved. The
    // null array below passes the constructor and fails when the request runs.
    EXPECT_EQ(RaisedBy([&] { NewRaw(ByteArray("")); }),
              "System.ArgumentException: Cannot create a data handler without payload data");
    // Counted beforehand and compared afterwards, because the error alone would not show whether
    // the server was reached.
    const size_t before = m_Server.Requests().size();
    Request* request = NewRequest(Url("/echo"), "PUT");
    VexelEngine_Networking_VexelWebRequest_set_uploadHandler_Wrapper(request, NewRaw(nullptr), nullptr);
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(request, NewBuffer(), nullptr);
    SendAndWait(request);
    EXPECT_TRUE(VexelEngine_Networking_VexelWebRequest_get_isError_Wrapper(request, nullptr));
    EXPECT_EQ(Error(request), "Request aborted");
    EXPECT_EQ(DownloadedText(request), "");
    EXPECT_EQ(m_Server.Requests().size(), before) << "nothing is sent";
    Dispose(request);
}

TEST_F(WebRequestApi, RedirectFailuresAreErrorsWithTheirTexts)
{
    // The cases fix the order of the checks. With a limit of 0 a redirect without Location fails
    // on the limit, so the limit is tested before the header is looked at. By default 32 redirects
    // are followed and the 33rd fails, and the status is then that of the redirect that was not
    // followed.
    struct Case
    {
        std::string path;
        int32_t limit; // -2: leave the default
        std::string error;
        int64_t responseCode;
    } cases[] = {
        {"/302", 0, "Redirect limit exceeded", 302},
        {"/no-location", 0, "Redirect limit exceeded", 302},
        {"/no-location", -2, "Encountered invalid redirect (missing Location header?)", 302},
        {"/chain?33", -2, "Redirect limit exceeded", 302},
        {"/chain?32", -2, "(null)", 200},
    };
    for (const Case& c : cases)
    {
        Request* request = KeptGet(Text(Url(c.path)), nullptr);
        // -2 is a mark of this table. -1 could not serve for it, because the setter accepts -1 as
        // a limit.
        if (c.limit != -2)
            VexelEngine_Networking_VexelWebRequest_set_redirectLimit_Wrapper(request, c.limit, nullptr);
        SendAndWait(request);
        EXPECT_EQ(Error(request), c.error) << c.path << " " << c.limit;
        EXPECT_EQ(VexelEngine_Networking_VexelWebRequest_get_isError_Wrapper(request, nullptr),
                  c.error != "(null)")
            << c.path;
        EXPECT_EQ(ResponseCode(request), c.responseCode) << c.path;
        Dispose(request);
    }
}

TEST_F(WebRequestApi, NotModifiedAndThe306And308AreNotFollowedAndA303TurnsAPostIntoAGet)
{
    for (const char* path : {"/304", "/306", "/308"})
    {
        Request* request = KeptGet(Text(Url(path)), nullptr);
        SendAndWait(request);
        // path + 1 skips the slash, so "/304" gives 304: the route's own status must be the final
        // one, where a followed redirect would show 200.
        EXPECT_EQ(ResponseCode(request), std::stoi(path + 1)) << path;
        Dispose(request);
    }
    for (const char* path : {"/303", "/307"})
    {
        Request* post = NewRequest(Url(path), "POST");
        VexelEngine_Networking_VexelWebRequest_set_uploadHandler_Wrapper(post, NewRaw(ByteArray("form")),
                                                                         nullptr);
        VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(post, NewBuffer(), nullptr);
        SendAndWait(post);
        // The 303 turns the POST into a GET and drops the body, giving "GET:". The 307 repeats
        // method and body, so the upload handler has to supply its payload a second time.
        EXPECT_EQ(DownloadedText(post), std::string(path) == "/303" ? "GET:" : "POST:form") << path;
        Dispose(post);
    }
}

TEST_F(WebRequestApi, HostIsRefusedByTheBindingAndEveryLetterCaseOfItByTheScriptCheck)
{
    Request* request = NewRequest(Url("/echo"), "GET");
    // The binding compares the system names exactly; the script check below refuses the others.
    const struct
    {
        const char* name;
        std::string raised;
    } bindingCases[] = {
        {"Host", "System.InvalidOperationException: Cannot override system-specified headers"},
        {"host", ""},
        {"HOST", ""}};
    // Calls the binding directly, past the script check. "Host" in exactly this spelling is
    // refused, while "host" and "HOST" get through at this level.
    for (const auto& c : bindingCases)
        EXPECT_EQ(RaisedBy(
                      [&]
                      {
                          VexelEngine_Networking_VexelWebRequest_InternalSetRequestHeader_Wrapper(
                              request, Text(c.name), Text("x"), nullptr);
                      }),
                  c.raised)
            << c.name;
    // A space in a name is refused by the binding as well, with an exception of another type than
    // the one the script check raises for "X Token" below.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Networking_VexelWebRequest_InternalSetRequestHeader_Wrapper(
                          request, Text("Two words"), Text("x"), nullptr);
                  }),
              "System.InvalidOperationException: Header name contains invalid characters");
    // The script check refuses every letter case of the engine's names, browser prefixes, spaces and
    // control characters; characters above 127 pass it and meet the engine's byte check.
    const std::string argument = "System.ArgumentException: ";
    struct Case
    {
        const char* name;
        const char* value;
        // Accepted and refused values share the name X-Token, so the value decides there: "a b"
        // passes, a tab is refused by the script check, and é passes that check but is refused by
        // the binding, as the different exception type shows.
        std::string raised; // a prefix of the exception text; empty when accepted
    } cases[] = {{"host", "x", argument},
                 {"HOST", "x", argument},
                 {"Sec-Fetch", "x", argument},
                 {"X Token", "v", argument},
                 {"X-Token", "tab\there", argument},
                 {"", "v", argument},
                 {"X-Token", "a b", ""},
                 {"X-Token", "caf\xC3\xA9",
                  "System.InvalidOperationException: Header value contains invalid characters"}};
    for (const Case& c : cases)
    {
        const std::string raised = RaisedBy(
            [&] {
                VexelEngine_Networking_VexelWebRequest_SetRequestHeader(request, Text(c.name), Text(c.value),
                                                                        nullptr);
            });
        // Acceptance needs a branch of its own: the text is compared as a prefix otherwise, and an
        // empty prefix matches any exception.
        if (c.raised.empty())
        {
            EXPECT_EQ(raised, "") << c.name;
        }
        else
        {
            EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.name << ": " << raised;
        }
    }
    Dispose(request);
}

TEST_F(WebRequestApi, ResponseHeadersAreNullBeforeTheEndAndFoundInAnyLetterCaseAfter)
{
    Request* request = NewRequest(Url("/echo"), "GET");
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(request, NewBuffer(), nullptr);
    VexelEngine_Networking_VexelWebRequest_SetRequestHeader(request, Text("X-Token"), Text("secret"),
                                                            nullptr);
    // No headers yet means a null dictionary and not an empty one, so a script must test for null
    // before it looks anything up.
    EXPECT_EQ(VexelEngine_Networking_VexelWebRequest_GetResponseHeaders(request, nullptr), nullptr);
    SendAndWait(request);
    StringMap* headers = VexelEngine_Networking_VexelWebRequest_GetResponseHeaders(request, nullptr);
    ASSERT_NE(headers, nullptr);
    // The echo sends X-Token back under a name with the prefix X-Echo-. The lookup spells it in
    // lower case and X-Twice in upper case, so both go through a comparer that ignores letter
    // case.
    EXPECT_EQ(Utf8(StringMapOps::Get(headers, Text("x-echo-x-token"))), "secret");
    EXPECT_EQ(Utf8(StringMapOps::Get(headers, Text("X-TWICE"))), "one,two");
    EXPECT_EQ(Utf8(VexelEngine_Networking_VexelWebRequest_GetResponseHeader_Wrapper(
                  request, Text("x-echo-x-token"), nullptr)),
              "secret");
    // A header that was not received gives null, whereas Get on the dictionary raises for a key
    // that is not there.
    EXPECT_EQ(
        VexelEngine_Networking_VexelWebRequest_GetResponseHeader_Wrapper(request, Text("Missing"), nullptr),
        nullptr);
    Dispose(request);
}

// An empty form gives an upload handler without payload: its read answers -1, so the POST goes
// out with no empty body but ends with 17, "Request aborted", before anything is sent.
TEST_F(WebRequestApi, APostOfAnEmptyFormMakesAnUploadWithoutPayloadThatEndsAborted)
{
    auto* form = qorv::codegen::New<VexelEngine_WWWForm_t>(EngineClass("WWWForm"));
    VexelEngine_WWWForm_ctor(form, nullptr);
    const size_t before = m_Server.Requests().size();
    Request* request = KeptPost(Text(Url("/echo")), form, nullptr);
    // The handler exists even though the form is empty. What is absent is its payload, and that
    // shows when the request runs.
    EXPECT_NE(VexelEngine_Networking_VexelWebRequest_get_uploadHandler_Wrapper(request, nullptr), nullptr);
    SendAndWait(request);
    EXPECT_TRUE(VexelEngine_Networking_VexelWebRequest_get_isError_Wrapper(request, nullptr));
    EXPECT_EQ(Error(request), "Request aborted");
    EXPECT_EQ(DownloadedText(request), "");
    EXPECT_EQ(m_Server.Requests().size(), before) << "nothing is sent";
    Dispose(request);

    // The same form is filled after its first use. Post reads it anew, so the second request
    // carries "a=1+2", with the space written as "+".
    VexelEngine_WWWForm_AddField_String_String(form, Text("a"), Text("1 2"), nullptr);
    Request* filled = KeptPost(Text(Url("/echo")), form, nullptr);
    SendAndWait(filled);
    EXPECT_EQ(DownloadedText(filled), "POST:a=1+2");
    const std::vector<LoopbackRequest> received = m_Server.Requests();
    // Checked with ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().Header("Content-Type"), "application/x-www-form-urlencoded");
    Dispose(filled);
}

TEST_F(WebRequestApi, HandlersTheRequestDoesNotDisposeStayUsable)
{
    Request* request = KeptGet(Text(Url("/hello")), nullptr);
    // Set before Dispose, which then leaves the handler alone. The script takes over its release,
    // as the last line of the test does.
    VexelEngine_Networking_VexelWebRequest_set_disposesDownloadHandler(request, false, nullptr);
    SendAndWait(request);
    Download* handler = VexelEngine_Networking_VexelWebRequest_get_downloadHandler_Wrapper(request, nullptr);
    Dispose(request);
    // The buffer still holds the body after its request is gone.
    EXPECT_EQ(Utf8(VexelEngine_Networking_DownloadHandler_get_text(handler, nullptr)), "h\xE9llo");
    VexelEngine_Networking_DownloadHandler_Dispose(handler, nullptr);
}

// A buffer its script never disposes, of a request still running when the script module stops, is
// unbound then: its wrapper reads as destroyed and the strong handle that kept it is gone, so the
// buffer goes with the request instead of outliving the runtime.
TEST_F(WebRequestApi, HandlersStillBoundWhenTheScriptModuleStopsAreReleased)
{
    Request* request = NewRequest(Url("/silent"), "GET");
    Download* buffer = NewBuffer();
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(request, buffer, nullptr);
    // The request's Dispose would ask for the destroyed wrapper.
    VexelEngine_Networking_VexelWebRequest_set_disposesDownloadHandler(request, false, nullptr);
    // The count covers all bound handlers and not just this test's buffer, so it is checked as at
    // least one before the stop and exactly zero after it.
    const size_t bound = GetBoundWebRequestHandlerCount();
    ASSERT_GE(bound, 1u);
    VexelEngine_AsyncOperation_t* operation = VexelEngine_Networking_VexelWebRequest_Send(request, nullptr);
    // The request must really be running when the bindings stop, which the gate guarantees.
    m_SilentReached.Wait();
    StopWebRequestBindings();
    EXPECT_EQ(GetBoundWebRequestHandlerCount(), 0u);
    // The wrapper's native pointer field is read directly, because asking through a managed member
    // would raise once it is cleared.
    EXPECT_EQ(*reinterpret_cast<void**>(reinterpret_cast<char*>(buffer) + kNativePointerOffset), nullptr);
    m_SilentRelease.Open();
    // The request still runs to its end after its handler was unbound from the script side, so it
    // can be waited for and disposed as usual.
    WaitAndRelease(operation);
    Dispose(request);
}

TEST_F(WebRequestApi, RedirectToKeepsSchemeAndHostForAnAbsolutePathAndReturnsAbsoluteTargetsUnchanged)
{
    // Gives the resulting URL, or the exception's text when the call raised, so one string
    // comparison covers both outcomes.
    auto redirect = [](const char* base, const char* location)
    {
        std::string text;
        const std::string raised = RaisedBy(
            [&] {
                text =
                    Utf8(VexelEngineInternal_WebRequestUtils_RedirectTo(Text(base), Text(location), nullptr));
            });
        return raised.empty() ? text : raised;
    };
    // An absolute path replaces the whole path and the query and keeps the port. A relative one
    // replaces the last segment, so /x/y with "sibling" gives /x/sibling. For a full URL the base
    // does not matter, and the path keeps its letter case.
    EXPECT_EQ(redirect("https://a.example:8080/x/y?q", "/z/w"), "https://a.example:8080/z/w");
    EXPECT_EQ(redirect("https://a.example/x/y", "sibling"), "https://a.example/x/sibling");
    EXPECT_EQ(redirect("https://a.example/x/y", "http://b.example/Path"), "http://b.example/Path");
    QorvString* absolute = Text("https://c.example/");
    // Compares pointers and not texts: an absolute target comes back as the same string object.
    EXPECT_EQ(VexelEngineInternal_WebRequestUtils_RedirectTo(Text("https://a.example/"), absolute, nullptr),
              absolute);
    EXPECT_EQ(redirect("https://a.example/", "javascript:alert(1)").rfind("System.FormatException: ", 0), 0u);
}

TEST_F(WebRequestApi, MakeAbsoluteUrlCompletesSchemeRelativePathAndBareHostUrls)
{
    auto absolute = [](const char* target)
    {
        std::string text;
        const std::string raised = RaisedBy(
            [&]
            {
                text = Utf8(VexelEngineInternal_WebRequestUtils_MakeAbsoluteUrl(
                    Text(target), Text("http://localhost/"), nullptr));
            });
        return raised.empty() ? text : raised;
    };
    // Traced: "//cdn.example/a" lacks the scheme and takes http from the base, while "/api/v1"
    // takes scheme and host.
    EXPECT_EQ(absolute("//cdn.example/a"), "http://cdn.example/a");
    EXPECT_EQ(absolute("/api/v1"), "http://localhost/api/v1");
    // The colon belongs to a port here: "example.com" must be read as a host and not as a scheme.
    EXPECT_EQ(absolute("example.com:8080/x"), "http://example.com:8080/x");
    EXPECT_EQ(absolute("https://secure.example/x"), "https://secure.example/x");
    EXPECT_EQ(absolute("not a url").rfind("System.FormatException: ", 0), 0u);
}

TEST_F(WebRequestApi, ARedirectThroughTheScriptApiToAnotherSchemeEndsTheRequest)
{
    Request* request = KeptGet(Text(Url("/to-file")), nullptr);
    // Capturing has to start before the request is sent, because the refusal is logged while it
    // runs.
    LogCapture log;
    SendAndWait(request);
    // A refused scheme ends with the same error text as a redirect without Location. The log line
    // checked next is what tells the two apart.
    EXPECT_EQ(Error(request), "Encountered invalid redirect (missing Location header?)");
    EXPECT_TRUE(log.Contains("Redirect refused"));
    Dispose(request);
}

// RedirectTo raises for a Location that is no URL: the exception is logged with its prefix and the
// request ends as a refused redirect, without a second request.
TEST_F(WebRequestApi, ALocationRedirectToCannotReadIsLoggedAndEndsTheRequest)
{
    Request* request = KeptGet(Text(Url("/to-script")), nullptr);
    LogCapture log;
    SendAndWait(request);
    EXPECT_TRUE(log.Contains("VexelWebRequest redirect failed: "));
    EXPECT_EQ(Error(request), "Encountered invalid redirect (missing Location header?)");
    // One request is the original one: the target that could not be read was not requested. The
    // count starts from zero because each test has its own fixture and server.
    EXPECT_EQ(m_Server.RequestCount(), 1u);
    Dispose(request);
}

// Leaves m_Level as the base class has it, without raising it to kEngineLevelServices, and runs no
// server. It still has to release kept objects, since its test creates a request through Keep.
class WebRequestApiWithoutServices : public EngineScriptsTest
{
protected:
    void TearDown() override
    {
        ReleaseKeptObjects(Scripting::FindClassOptional("mscorlib.dll", "System", "IDisposable"));
        EngineScriptsTest::TearDown();
    }
};

TEST_F(WebRequestApiWithoutServices, AnUninitialisedSystemLogsAndEveryLaterCallRaisesTheDestroyedText)
{
    // Created and kept apart from the constructor call, because that call raises and NewRequest
    // would not get to hand the object back.
    auto* request = Keep(qorv::codegen::New<Request>(NetworkingClass("VexelWebRequest")));
    LogCapture log;
    // The constructor logs that the system is not initialised and then raises the text for a
    // destroyed request: no native request was made, so the wrapper is in the same state as after
    // a Dispose.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Networking_VexelWebRequest_ctor_String_String(
                          request, Text("http://127.0.0.1/"), Text("GET"), nullptr);
                  }),
              "System.NullReferenceException: VexelWebRequest has already been destroyed");
    EXPECT_TRUE(log.Contains("Cannot create web request without initializing the system"));
    EXPECT_TRUE(log.Contains("Unable to initialize VexelWebRequest"));
    const std::string destroyed = "System.NullReferenceException: VexelWebRequest has already been destroyed";
    // The calls below meet that same missing native request, so sending, reading, setting,
    // aborting and disposing raise one and the same text.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Networking_VexelWebRequest_Send(request, nullptr); }), destroyed);
    EXPECT_EQ(RaisedBy([&] { ResponseCode(request); }), destroyed);
    EXPECT_EQ(
        RaisedBy([&]
                 { VexelEngine_Networking_VexelWebRequest_set_redirectLimit_Wrapper(request, 5, nullptr); }),
        destroyed);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Networking_VexelWebRequest_Abort(request, nullptr); }), destroyed);
    EXPECT_EQ(RaisedBy([&] { Dispose(request); }), destroyed);
}
} // namespace
