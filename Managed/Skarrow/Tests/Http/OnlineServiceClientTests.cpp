// Skarrow.OnlineServiceClient (Managed/Skarrow/Http/OnlineServiceClient.decl) in the running engine
// against the loopback server: canned answers per path, the game's clock on a fixed test time, the
// platform's secret store and the device folders in the test's temporary folder.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <zlib.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Http/OnlineClientMaps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/SecretStore.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/EventRanking.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/FriendRecord.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/Json.h"
#include "Skarrow/OnlineClientFlow.h"
#include "Skarrow/OfferEntry.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/PreviousEventResult.h"
#include "Skarrow/SafeFile.h"
#include "SkarrowTests/OnlineClientHandlers.h"
#include "SkarrowTests/TournamentProbe.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantWalk.h"
#include "Skarrow/TournamentService.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GenericInstances.h"

namespace OnlineClientTestSupport
{
using Client = Skarrow_OnlineServiceClient_t;
using Flow = Skarrow_OnlineClientFlow_t;
using SkarrowOnline::Map;
using Records = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t, QorvString*,
                                            Skarrow_FriendRecord_t*>;
using Items = qorv::corlib::ListOps<SkarrowOnline::List, QorvObject*>;

// The second at which each test's clock starts. Event and fetch times are written as offsets from
// it, so they do not depend on the day of the run.
constexpr int64_t kStart = 1'800'000'000LL;
// Stands still unless a test sets it. Atomic, so that a thread other than the test's may read the
// clock too.
std::atomic<int64_t> gNowSeconds{kStart};
// The clock override counts in nanoseconds. The start gives 1.8e18, well below the 9.2e18 that an
// int64_t can hold.
int64_t TestNow()
{
    return gNowSeconds.load() * 1'000'000'000LL;
}

// A null string becomes "<null>", so a comparison tells it from an empty one and the failure
// message shows which it was.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string("<null>")
                           : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// One canned answer of a path.
struct Canned
{
    // The order of the members matters: the tests fill this as an aggregate, for example
    // Canned{400, "stale link", "text/plain"}, and leave the rest at the defaults.
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    LoopbackHeaders headers;
    // Real milliseconds slept on the server's thread; the game's test clock does not move with
    // them.
    int delayMs = 0;
};

// A PNG of the size, grey, 8-bit RGB.
std::string Png(uint32_t width, uint32_t height)
{
    // Writes a number with its highest byte first, as PNG wants it: 16 becomes 0, 0, 0, 16.
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 255);
    };
    // The length counts the data alone, while the CRC runs over type and data together; therefore
    // the two are joined before the CRC is taken. A wrong CRC would make a decoder refuse the
    // picture.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string raw;
    for (uint32_t y = 0; y < height; ++y)
    {
        // Each row starts with a filter byte, 0 for no filter. A 16 by 16 picture has 16 rows of 1
        // + 48 bytes, 784 in all, before compression.
        raw += char(0);
        raw += std::string(width * 3, char(128));
    }
    // compressBound gives the largest possible result. compress then writes the real length into
    // `size`, and the string is cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    be32(header, width);
    be32(header, height);
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace at 0. The length 5
    // is given because the literal holds zero bytes, at which a plain conversion would stop.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

// Puts the client between a scripted server and scripted surroundings. Serve stores answers per
// path, Answer hands them out on the server's threads, and the event handlers write what the
// client reports into SkarrowTestRecord. Stores, secrets, settings and the social view must be in
// place before the step that reads them, so the helpers write them first and make the client last.
class OnlineClient : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // Set before a client is made, so that its stores and secrets are read from and written to
        // the test's own folder.
        SetDeviceRootFolder(m_Device.Path().c_str());
        // The table is shared by the whole process and all tests use the same loopback host. A
        // delay left by an earlier test's 500 would make the first request here fail without being
        // sent.
        HostBackoffTable::Shared().Clear();
        SkarrowTestRecord::Calls().clear();
        // The time goes back to the start before the override is set, since an earlier test may
        // have moved it.
        gNowSeconds = kStart;
        SetUtcClockOverride(&TestNow);
        // Each route leads to Answer, which replies 404 until a test serves something for the
        // path. A test therefore names only the answers it cares about.
        for (const char* path : {"/session", "/friends", "/offers/first", "/offers/second", "/event", "/content",
                                 "/result", "/submit", "/account/check", "/account/create", "/account/attach"})
            Route(path);
        // Covers the pictures of ids that have no route of their own below, such as /picture/3001
        // in the scripted sync.
        m_Server.Route("/picture/", [this](const LoopbackRequest& request, LoopbackResponse& response) {
            Answer(request, response);
        });
        for (const char* id : {"/picture/11", "/picture/12", "/picture/0"})
            Route(id);
        m_Server.Start();
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // Taken from the server once it is started, so that the client talks to this test's
        // server.
        Setting("onlineBaseUrl", m_Server.Url(""));
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
        // These flags keep a log line to one appearance per process. Reset, each test gets its own
        // first line, which the test of the service URL counts.
        Skarrow_OnlineServiceClient_Statics(GameClass("OnlineServiceClient"))->badBaseUrlLogged = false;
        Skarrow_OnlineServiceClient_Statics(GameClass("OnlineServiceClient"))->noBackendLogged = false;
    }

    void TearDown() override
    {
        // The social view and the settings are shared and outlive the fixture, so both are emptied
        // before the next test.
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SetUtcClockOverride(nullptr);
        HostBackoffTable::Shared().Clear();
        SkarrowEngineTest::TearDown();
        // The device folder is given up after the base class has finished, so anything saved
        // during its tear-down still lands in the temporary folder.
        SetDeviceRootFolder(nullptr);
    }

    void Route(const char* path)
    {
        m_Server.Route(path, [this](const LoopbackRequest& request, LoopbackResponse& response) { Answer(request, response); });
    }

    // Runs on the server's threads. It looks the answer up by the request's own path, so one
    // handler can stand behind all routes.
    void Answer(const LoopbackRequest& request, LoopbackResponse& response)
    {
        Canned canned;
        {
            // The lock is held only while the answer is copied. The sleep for a delayed answer
            // comes after it, so a slow path does not hold up the others.
            std::lock_guard<std::mutex> lock(m_Lock);
            auto found = m_Answers.find(request.path);
            if (found == m_Answers.end() || found->second.empty())
            {
                response.status = 404;
                response.body = "no answer";
                return;
            }
            canned = found->second.front();
            // The last answer is kept and repeats. With 404 and 200 served, the first request gets
            // 404 and the second and all later ones get 200.
            if (found->second.size() > 1)
                found->second.pop_front();
        }
        if (canned.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(canned.delayMs));
        response.status = canned.status;
        response.body = canned.body;
        response.contentType = canned.contentType;
        response.headers = canned.headers;
    }

    // The answers of the path, in turn; the last one repeats.
    void Serve(const std::string& path, std::vector<Canned> answers)
    {
        // Replaces what was left for the path and does not add to it, so each case of a loop
        // starts with its own answers.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Answers[path] = std::deque<Canned>(answers.begin(), answers.end());
    }
    void Serve(const std::string& path, const std::string& json) { Serve(path, {Canned{200, json}}); }

    void Setting(const char* key, const std::string& value)
    {
        Skarrow_OnlineSettings_SetValue(m_Settings, Text(key), Text(value), nullptr);
    }

    // The constructor reads the stores, so files written later do not reach this client. The
    // default level 3 and best 100 come back in the query of the first list, "score=100&level=3".
    Client* NewClient(const char* key = "key-1", int32_t level = 3, int32_t best = 100)
    {
        auto* client = qorv::codegen::New<Client>(GameClass("OnlineServiceClient"));
        Skarrow_OnlineServiceClient_ctor(client, Text(key), level, best, nullptr);
        // The handlers write into the shared record. A finished sync appears as "sync" and two
        // digits, of which the first is 1 when the sync brought a new session; a picture appears
        // with its player id.
        Skarrow_OnlineServiceClient_add_SyncFinished(client, SkarrowTests_OnlineClientHandlers_SyncFinished(nullptr), nullptr);
        Skarrow_OnlineServiceClient_add_PictureChanged(client, SkarrowTests_OnlineClientHandlers_PictureChanged(nullptr),
                                                       nullptr);
        return client;
    }

    // A social session with the friends (social id, name).
    Skarrow_OnlineSocialView_t* Social(const char* userId, std::vector<std::pair<const char*, const char*>> friends = {})
    {
        // Stands in for the social layer. A null user id gives a view that is ready but has no
        // open session, which is how the link tests play a player who is not signed in.
        auto* view = qorv::codegen::New<Skarrow_OnlineSocialView_t>(GameClass("OnlineSocialView"));
        Skarrow_OnlineSocialView_ctor(view, nullptr);
        view->isReady = true;
        view->sessionOpen = userId != nullptr;
        view->grantedFlags = 1;
        view->userId = userId != nullptr ? Text(userId) : nullptr;
        view->userName = Text("Player");
        using PersonOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OnlinePerson_t, Skarrow_OnlinePerson_t*>;
        for (const auto& [id, name] : friends)
        {
            auto* person = qorv::codegen::New<Skarrow_OnlinePerson_t>(GameClass("OnlinePerson"));
            Skarrow_OnlinePerson_ctor(person, Text(id), Text(name), nullptr);
            PersonOps::Add(view->friends, person);
        }
        // Handed to the client class as a static, so it applies to clients made before and after;
        // a later call replaces the earlier view.
        Skarrow_OnlineServiceClient_set_Social(view, nullptr);
        return view;
    }

    // Returns nothing: when the time is up it simply ends, and the expectations after it fail. The
    // limit is real time because the game's test clock stands still.
    static void RunUntil(const std::function<bool()>& done, double seconds = 10)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Runs the routine on the coroutine host until it is over.
    static void RunFlow(QorvObject* routine)
    {
        // The routine must be an OnlineClientFlow, for the cast below reads its IsOver. This runs
        // one step of the client alone, without the sync around it.
        Skarrow_CoroutineHost_Start(routine, nullptr);
        RunUntil([&] { return Skarrow_OnlineClientFlow_get_IsOver(reinterpret_cast<Flow*>(routine), nullptr); });
    }

    // Starts a sync and runs frames until the client is idle, then a few more for the routines it
    // left running.
    static void Sync(Client* client)
    {
        Skarrow_OnlineServiceClient_StartSync(client, nullptr);
        RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
        RunFrames(5);
    }

    // In the order in which the server got them, from the start of the test; cases in a loop have
    // to subtract what came before.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const LoopbackRequest& request : m_Server.Requests())
            paths.push_back(request.path);
        return paths;
    }
    // Adds a comparison, which counts as 1 for a request to exactly this path.
    size_t Count(const std::string& path) const
    {
        size_t count = 0;
        for (const LoopbackRequest& request : m_Server.Requests())
            count += request.path == path;
        return count;
    }
    LoopbackRequest Last(const std::string& path) const
    {
        // Stays as constructed when the path was not asked for, so a test checks Count first where
        // that matters.
        LoopbackRequest last;
        for (const LoopbackRequest& request : m_Server.Requests())
            if (request.path == path)
                last = request;
        return last;
    }
    bool Logged(const std::string& text) const { return m_Log.Contains(text); }

    // Store files and secrets written before a client is made.
    static void WriteStore(const char* name, const std::string& json)
    {
        // Goes through the client's own save, so the files have the form that the constructor
        // expects.
        Skarrow_OnlineServiceClient_SaveStore(Text(name), Skarrow_Json_Deserialize(Text(json), nullptr), nullptr);
    }
    static std::string StoreText(const char* name)
    {
        // A store that does not exist loads as null, and null serializes to the text "null"; the
        // tests compare with that.
        return Utf8(Skarrow_Json_Serialize(Skarrow_OnlineServiceClient_LoadStore(Text(name), nullptr), nullptr));
    }
    static std::string Secret(const char* name)
    {
        // Stays empty when no such secret is stored, so a comparison with "" means that it is
        // gone.
        std::string value;
        GetPlatformSecretStore().Load(name, value);
        return value;
    }
    // Looked up anew each time, because a new session token puts another map in the place of the
    // user section.
    static Map* UserOf(Client* client) { return SkarrowOnline::GetMap(client->primary, "user"); }
    // A client with a session and the user section given (its JSON object text).
    Client* ClientWithSession(const std::string& user, const std::string& top = "", const std::string& friends = "{}")
    {
        // `user` is a whole JSON object, while `top` is a list of members without braces that goes
        // beside it. The stored key is the same "key-1" that NewClient passes, so the client keeps
        // the section.
        WriteStore("online.json", "{\"serviceKey\":\"key-1\",\"user\":" + user + (top.empty() ? "" : "," + top) + "}");
        WriteStore("online-friends.json", friends);
        // The session belongs to the secret store and not to the JSON. The link secret is left as
        // it is, so a test that depends on it saves or erases it itself.
        GetPlatformSecretStore().Save("online.session", "tok-1");
        return NewClient();
    }
    static std::string Query(const LoopbackRequest& request) { return request.query; }

    TempFolder m_Device;
    // Guards m_Answers, which the test's thread writes in Serve and the server's threads read in
    // Answer.
    std::mutex m_Lock;
    std::map<std::string, std::deque<Canned>> m_Answers;
    // After the answers: the server goes first, so that no answer of its threads reads them as
    // they go.
    LoopbackHttpServer m_Server;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
};

const char* kEventJson(int64_t start, int64_t end, const char* token = "tok-1")
{
    // Static, so the returned pointer stays valid after the return, but only until the next call
    // overwrites the text. Callers turn it into a string of their own at once.
    static std::string text;
    // The ranking is out of score order on purpose: sorted it is p2 400, p3 300, p4 200, p1 50.
    // The tiers hold 1, 2 and 3 places with the scores 900, 500 and 100.
    text = "{\"token\":\"" + std::string(token) + "\",\"value\":5,\"start\":" + std::to_string(start) +
           ",\"end\":" + std::to_string(end) + ",\"resultTime\":" + std::to_string(end + 60) +
           ",\"tiers\":[{\"count\":1,\"score\":900},{\"count\":2,\"score\":500},{\"count\":3,\"score\":100}]," +
           "\"ranking\":[{\"id\":\"p1\",\"score\":50},{\"id\":\"p2\",\"score\":400},{\"id\":\"p3\",\"score\":300},"
           "{\"id\":\"p4\",\"score\":200}]}";
    return text.c_str();
}
} // namespace OnlineClientTestSupport

using namespace OnlineClientTestSupport;

// --- Sync ----------------------------------------------------------------------------------------------

TEST_F(OnlineClient, AScriptedSyncRunsItsStagesInOrderAndKeepsTheTokensOutOfFilesUrlsAndLogs)
{
    // Both friends are unknown to the fresh stores, so both ids are asked for; the served answer
    // names a player only for 2001.
    Social("1001", {{"2001", "Ann"}, {"2002", "Bob"}});
    Serve("/session", "{\"token\":\"tok-1\"}");
    Serve("/friends", "{\"entries\":[{\"userId\":\"2001\",\"playerId\":\"p-ann\"}]}");
    Serve("/offers/first", "{\"entries\":[{\"userId\":\"3001\",\"playerId\":\"p-cat\",\"name\":\"Cat\"}]}");
    Serve("/event", kEventJson(kStart - 100, kStart + 3600));
    Serve("/content", "{\"entries\":[{\"key\":\"p-cat\",\"text\":\"hello\",\"index\":2}]}");
    Client* client = NewClient();
    Sync(client);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync11;") << "a new session: fresh, done";

    const std::vector<std::string> paths = Paths();
    // Gives the position of the first request to a path, or the size of the list when there was
    // none. The count is asserted before, so a missing path cannot pass for a late one.
    auto at = [&](const char* path) { return std::find(paths.begin(), paths.end(), path) - paths.begin(); };
    ASSERT_EQ(paths.size(), 6u) << "session, friends, first list, event, content, picture";
    EXPECT_EQ(at("/session"), 0);
    // The friends and the first list run side by side, then the event; the content and the
    // picture after it.
    EXPECT_LT(std::max(at("/friends"), at("/offers/first")), at("/event"));
    EXPECT_LT(at("/event"), at("/content"));
    EXPECT_LT(at("/event"), at("/picture/3001"));
    EXPECT_EQ(Count("/offers/second"), 0u) << "no second list without a running event before the stage";
    // The social ids are held as text but sent as numbers, hence no quotes.
    EXPECT_EQ(Last("/friends").body, "{\"ids\":[2001,2002]}");
    EXPECT_EQ(Last("/friends").Header("Authorization"), "Session tok-1");
    EXPECT_EQ(Last("/session").query, "key=key-1");

    ASSERT_NE(client->currentEvent, nullptr);
    EXPECT_EQ(Utf8(client->currentEvent->token), "tok-1");
    // 450 lies between the scores 500 and 100 of the second and third tier and gives index 1.
    EXPECT_EQ(Skarrow_EventRecord_TierForScore(client->currentEvent, 450, nullptr), 1);
    // The content answer is keyed by player id, p-cat, but the entry is asked for by the social id
    // 3001; the first list links the two.
    EXPECT_NE(Skarrow_OnlineServiceClient_GetPlayerEntry(client, Text("3001"), nullptr), nullptr)
        << "the content answer is indexed";
    EXPECT_TRUE(SkarrowOnline::Has(client->primary, "resultStamp"));
    EXPECT_EQ(Secret("online.session"), "tok-1");

    // The token lives in the secret store only.
    for (const char* name : {"online.json", "online-friends.json", "online-content.json"})
        EXPECT_EQ(StoreText(name).find("tok-1"), std::string::npos) << name;
    // The Authorization header is the one place where the token may travel, so path, query and
    // body are searched but not the headers.
    for (const LoopbackRequest& request : m_Server.Requests())
    {
        EXPECT_EQ(request.path.find("tok-1"), std::string::npos);
        EXPECT_EQ(request.query.find("tok-1"), std::string::npos);
        EXPECT_EQ(request.body.find("tok-1"), std::string::npos);
    }
    for (const CapturedLog& entry : m_Log.Messages())
        EXPECT_EQ(entry.message.find("tok-1"), std::string::npos) << entry.message;
    struct stat info;
    ASSERT_EQ(stat((GetSecretStoreFolder() + "/online.session").c_str(), &info), 0);
    // Only the owner may read or write the file with the session token.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OnlineClient, RequestsTakeTheConfiguredTimeoutAndBackoffLimits)
{
    // Settings are text, and ApplyOptions turns them into the request's numbers.
    Setting("onlineTimeout", "1");
    Setting("onlineBackoffMin", "2");
    Setting("onlineBackoffMax", "9");
    // This request is never sent; it only shows which values ApplyOptions puts on it.
    Skarrow_HttpRequest_t* request = Skarrow_Http_Get(Text(m_Server.Url("/x")), nullptr, nullptr);
    Skarrow_OnlineServiceClient_ApplyOptions(request, nullptr);
    EXPECT_FLOAT_EQ(request->timeout, 1.0f);
    EXPECT_FLOAT_EQ(request->backoffMinimum, 2.0f);
    EXPECT_FLOAT_EQ(request->backoffMaximum, 9.0f);

    // A session answer later than the time-out ends the sync as failed after about that time.
    Serve("/session", {Canned{200, "{\"token\":\"late\"}", "application/json", {}, 3000}});
    Client* client = NewClient();
    // Taken on the steady clock, since both the server's delay and the time-out run in real time.
    const auto started = std::chrono::steady_clock::now();
    Skarrow_OnlineServiceClient_StartSync(client, nullptr);
    RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;");
    // The bound lies under the server's 3 seconds and well over the 1 second time-out, so slow
    // frames do not fail the test but waiting for the answer would.
    EXPECT_LT(waited, 2.8) << "the configured second, not the server's three";
    EXPECT_TRUE(Logged("OnlineServiceClient: session: TimedOut")) << m_Log.Messages().back().message;
    EXPECT_FALSE(Skarrow_OnlineServiceClient_get_HasSession(client, nullptr));
}

TEST_F(OnlineClient, StartSyncThreeTimesInOneFrameRunsTwoSyncs)
{
    Serve("/session", "{\"token\":\"tok-1\"}");
    Serve("/event", kEventJson(kStart - 100, kStart + 3600));
    Client* client = NewClient();
    // The first start runs. The other two arrive while it is busy and become one further sync,
    // which begins when the first has ended.
    for (int i = 0; i < 3; ++i)
        Skarrow_OnlineServiceClient_StartSync(client, nullptr);
    EXPECT_TRUE(Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr));
    RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
    RunFrames(5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync11;sync01;") << "the second sync keeps the session";
    EXPECT_EQ(Count("/session"), 1u);
    // The clock stands still between the two syncs, so no time has passed since the event was
    // fetched.
    EXPECT_EQ(Count("/event"), 1u) << "the second sync finds the event fresh";
}

TEST_F(OnlineClient, SessionAnswersWithoutTokenOrAsNoJsonFailTheSync)
{
    // In turn: an object without a token, a good token sent as text/plain, an array instead of an
    // object, and a server error. The second shows that the content type alone is enough to refuse
    // an answer.
    const std::vector<Canned> answers = {Canned{200, "{\"other\":1}"}, Canned{200, "{\"token\":\"x\"}", "text/plain"},
                                         Canned{200, "[\"token\"]"}, Canned{500, "{}"}};
    for (const Canned& answer : answers)
    {
        SkarrowTestRecord::Calls().clear();
        // The 500 blocks the host for a while. Clearing the table keeps each case independent of
        // the order in the list.
        HostBackoffTable::Shared().Clear();
        Serve("/session", {answer});
        Client* client = NewClient();
        Sync(client);
        EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;") << answer.body << " " << answer.contentType;
        EXPECT_FALSE(Skarrow_OnlineServiceClient_get_HasSession(client, nullptr));
        EXPECT_FALSE(Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr));
    }
    EXPECT_TRUE(Logged("OnlineServiceClient: session: HTTP 200 OK (the answer is not JSON)"));
    EXPECT_TRUE(Logged("OnlineServiceClient: session: HTTP 500"));
}

TEST_F(OnlineClient, ARepeatedSessionTokenKeepsTheUserSection)
{
    Serve("/session", "{\"token\":\"tok-1\"}");
    Serve("/event", kEventJson(kStart - 100, kStart + 3600));
    // The client starts with the session tok-1 and a pending best of 40, so the served tok-1 is a
    // repeat.
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"pendingBest\":40}");
    // Asks for a session although one is stored; a sync would go on with the stored one.
    Skarrow_OnlineServiceClient_RequestSession(client, nullptr);
    RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;");
    EXPECT_EQ(SkarrowOnline::GetInt(UserOf(client), "pendingBest", 0), 40);
    EXPECT_FALSE(SkarrowOnline::Has(client->primary, "previousUser"));

    // A new token keeps the old section as the previous one.
    SkarrowTestRecord::Calls().clear();
    Serve("/session", "{\"token\":\"tok-2\"}");
    // This time the token differs. The pending best of 40 moves to "previousUser" with its
    // section, and the new section starts without it.
    Skarrow_OnlineServiceClient_RequestSession(client, nullptr);
    RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync11;");
    EXPECT_EQ(SkarrowOnline::GetInt(SkarrowOnline::GetMap(client->primary, "previousUser"), "pendingBest", 0), 40);
    EXPECT_FALSE(SkarrowOnline::Has(UserOf(client), "pendingBest"));
    EXPECT_EQ(Secret("online.session"), "tok-2");
}

// --- Stores --------------------------------------------------------------------------------------------

TEST_F(OnlineClient, StoresThatAreNoObjectAreReplacedAndAStoredKeyWins)
{
    // Valid JSON that is no object: an array, a number and a text. Each is given up for a new
    // store holding only the service key.
    for (const char* json : {"[1,2]", "42", "\"text\""})
    {
        WriteStore("online.json", json);
        Client* client = NewClient("key-new");
        EXPECT_EQ(Utf8(Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(client->primary), nullptr)),
                  "{\"serviceKey\":\"key-new\"}")
            << json;
        // Marked for saving, so the replacement reaches the file at the next save.
        EXPECT_TRUE(client->primaryDirty);
    }
    // The stored key wins over the one given to the constructor, and the data beside it stays.
    // Nothing changed, so nothing has to be saved.
    WriteStore("online.json", "{\"serviceKey\":\"key-old\",\"resultStamp\":5}");
    Client* kept = NewClient("key-new");
    EXPECT_EQ(Utf8(Skarrow_OnlineServiceClient_get_StoredServiceKey(kept, nullptr)), "key-old");
    EXPECT_EQ(SkarrowOnline::GetLong(kept->primary, "resultStamp", 0), 5);
    EXPECT_FALSE(kept->primaryDirty);
    // A number cannot be the service key. The store is replaced as a whole, and so the result
    // stamp goes with the key.
    WriteStore("online.json", "{\"serviceKey\":7,\"resultStamp\":5}");
    Client* replaced = NewClient("key-new");
    EXPECT_EQ(Utf8(Skarrow_OnlineServiceClient_get_StoredServiceKey(replaced, nullptr)), "key-new")
        << "a key that is no text is replaced";
    EXPECT_FALSE(SkarrowOnline::Has(replaced->primary, "resultStamp"));
    // An empty key is refused with an exception; the rfind at position 0 tests that the text
    // starts with the exception's name.
    EXPECT_TRUE(RaisedBy([] {
                    auto* client = qorv::codegen::New<Client>(GameClass("OnlineServiceClient"));
                    Skarrow_OnlineServiceClient_ctor(client, Text(""), 1, 0, nullptr);
                }).rfind("System.ArgumentException", 0) == 0);
}

TEST_F(OnlineClient, DeletingStoresThatDoNotExistSucceedsAndNullDeletes)
{
    // Set-up may have logged something; cleared, the log shows only what the deletion itself says.
    m_Log.Clear();
    Skarrow_OnlineServiceClient_DeleteStores(nullptr);
    EXPECT_TRUE(m_Log.Messages().empty()) << m_Log.Messages().front().message;
    WriteStore("online-content.json", "{\"a\":1}");
    GetPlatformSecretStore().Save("online.link", "link-1");
    EXPECT_EQ(StoreText("online-content.json"), "{\"a\":1}");
    // Saving null is the way to delete a store.
    Skarrow_OnlineServiceClient_SaveStore(Text("online-content.json"), nullptr, nullptr);
    EXPECT_EQ(StoreText("online-content.json"), "null") << "the file and its copies are gone";
    Skarrow_OnlineServiceClient_Forget(nullptr);
    // Forget removes the link secret; the empty text means that nothing is stored any more.
    EXPECT_EQ(Secret("online.link"), "");
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(OnlineClient, TheStoresSurviveARestartAndATruncatedNewestCopyFallsBack)
{
    // A client made without a stored file is already marked dirty, so only the friends need their
    // flag set below before the save.
    Client* first = NewClient();
    SkarrowOnline::SetLong(first->primary, "marker", 1);
    Map* friendEntry = SkarrowOnline::NewMap();
    SkarrowOnline::SetText(friendEntry, "playerId", Text("p-1"));
    SkarrowOnline::Set(first->friendsStore, "2001", reinterpret_cast<QorvObject*>(friendEntry));
    first->friendsDirty = true;
    Skarrow_OnlineServiceClient_SaveDirtyStores(first, nullptr);
    // The content is written to its file directly and not through the first client, so the second
    // client can only have it from there.
    Skarrow_OnlineServiceClient_SaveStore(Text("online-content.json"), Skarrow_Json_Deserialize(Text("{\"c\":1}"), nullptr),
                                          nullptr);
    // Another key is passed on purpose; key-1 from the file must win, as after a restart with
    // changed arguments.
    Client* second = NewClient("key-other");
    EXPECT_EQ(SkarrowOnline::GetLong(second->primary, "marker", 0), 1);
    EXPECT_EQ(Utf8(Skarrow_OnlineServiceClient_get_StoredServiceKey(second, nullptr)), "key-1");
    EXPECT_EQ(Utf8(SkarrowOnline::GetText(SkarrowOnline::GetMap(second->friendsStore, "2001"), "playerId")), "p-1");
    EXPECT_EQ(SkarrowOnline::GetLong(second->content, "c", 0), 1);

    // A later save, then its copy torn: the earlier copy is read.
    SkarrowOnline::SetLong(second->primary, "marker", 2);
    second->primaryDirty = true;
    Skarrow_OnlineServiceClient_SaveDirtyStores(second, nullptr);
    const std::string path = Utf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr)) + "/online.json";
    QorvArray* candidates = Skarrow_SafeFile_GetCandidates(Text(path), false, nullptr);
    // Two saves of the same store must have left at least two copies, or there would be nothing to
    // fall back to.
    ASSERT_GE(qorv::codegen::ArrayLength(candidates), 2);
    std::string newest, older;
    // Tells the copies apart by their contents and not by their names: the one with marker 2 is
    // from the later save.
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(candidates); ++i)
    {
        const std::string file = Utf8(qorv::codegen::ArrayElement<QorvString*>(candidates, i));
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        (bytes.find("\"marker\":2") != std::string::npos ? newest : older) = file;
    }
    ASSERT_FALSE(newest.empty());
    ASSERT_FALSE(older.empty());
    // The real time, since file times come from the system and not from the test clock. The copies
    // are set 20 and 5 seconds back, so their order is clear even where file times are coarse.
    const int64_t now = time(nullptr);
    const timeval olderTimes[2] = {{now - 20, 0}, {now - 20, 0}}, newestTimes[2] = {{now - 5, 0}, {now - 5, 0}};
    utimes(older.c_str(), olderTimes);
    utimes(newest.c_str(), newestTimes);
    // Ten bytes are not enough for the JSON object, so this copy no longer parses.
    truncate(newest.c_str(), 10);
    // Truncating sets the file time to now. It is set back so that the torn copy is still the
    // newest, yet has the age chosen above.
    utimes(newest.c_str(), newestTimes);
    Client* third = NewClient();
    // Marker 1 comes from the earlier copy: the loss is one save and not the whole store.
    EXPECT_EQ(SkarrowOnline::GetLong(third->primary, "marker", 0), 1);
}

// --- URLs and back-off ---------------------------------------------------------------------------------

TEST_F(OnlineClient, TheServiceUrlTakesOnlyHttpsOrTheLoopbackHost)
{
    // `url` is what ServiceUrl must give for "/session" under that base.
    struct Case
    {
        const char* base;
        const char* url;
    };
    const Case cases[] = {
        {"https://api.example.test/v2", "https://api.example.test/v2/session"},
        {"https://api.example.test/v2/", "https://api.example.test/v2/session"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/session"},
        {"http://api.example.test", "/session"},
        {"ftp://api.example.test", "/session"},
        {"https://user@api.example.test", "/session"},
        {"http://127.0.0.1.example.test", "/session"},
        {"https://", "/session"},
    };
    for (const Case& c : cases)
    {
        Setting("onlineBaseUrl", c.base);
        EXPECT_EQ(Utf8(Skarrow_OnlineServiceClient_ServiceUrl(Text("/session"), nullptr)), c.url) << c.base;
    }
    // Five of the bases are refused, but only the first of them may write the line.
    size_t lines = 0;
    for (const CapturedLog& entry : m_Log.Messages())
        lines += entry.message.find("not https; the default stays") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "logged once";
}

TEST_F(OnlineClient, WithoutABackendASyncAndAnEventFetchEndQuietly)
{
    // Removes the base URL that SetUp wrote, so that only the default is left.
    Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
    ASSERT_EQ(Utf8(Skarrow_OnlineServiceClient_get_DefaultBaseUrl(nullptr)), "") << "the test build names no backend";
    EXPECT_FALSE(Skarrow_OnlineServiceClient_get_HasBackend(nullptr));
    Client* client = NewClient();
    m_Log.Clear();
    Sync(client);
    Sync(client);
    // Each sync still reports its end, so whoever waits for the event is not left hanging.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;sync01;");
    // The event fetch (the tournament's refresh) asks nothing either and ends without a new session.
    RunFlow(Skarrow_OnlineServiceClient_EventRoutine(client, SkarrowTests_OnlineClientHandlers_EventDone(nullptr), nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;sync01;event0;");
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    // Running without a backend is a normal state: plain messages are allowed, warnings and errors
    // are not.
    for (const CapturedLog& entry : m_Log.Messages())
        EXPECT_TRUE(entry.type != kLogTypeError && entry.type != kLogTypeWarning && entry.type != kLogTypeException) << entry.message;
    Setting("onlineBaseUrl", "http://api.example.test");
    EXPECT_FALSE(Skarrow_OnlineServiceClient_get_HasBackend(nullptr)) << "plain http to another host is no backend";
}

// Each 500 or 503 answer without Retry-After blocks the host for a delay that starts at the minimum
// and doubles up to the maximum; a request while the host is blocked fails at once without reaching
// the server, and any other answer opens the host again.
TEST_F(OnlineClient, ServerErrorsSpaceTheRetriesBetweenTheBackoffLimits)
{
    // Small limits keep the table of steps short. The delays are counted on the test clock, so
    // none of them is waited for.
    Setting("onlineBackoffMin", "1");
    Setting("onlineBackoffMax", "4");
    // One request at a given second, with the state of the host's delay after it.
    struct Step
    {
        int64_t at;    // seconds after the start
        int status;    // the answer, when the request is sent
        bool sent;
        double delay;  // the host's delay afterwards
    };
    // Sent at 0, the first 500 blocks until 1. The 503 at 1 doubles the delay to 2 and blocks
    // until 3; the 500 at 3 blocks for 4 until 7. At 7 doubling would give 8, which is held to 4,
    // until 11. The 404 at 11 opens the host, and so the 500 in the same second starts again at 1.
    const Step steps[] = {
        {0, 500, true, 1},  {0, 500, false, 1}, {1, 503, true, 2},  {2, 500, false, 2}, {3, 500, true, 4},
        {6, 503, false, 4}, {7, 503, true, 4},  {11, 404, true, 0}, {11, 500, true, 1},
    };
    Client* client = NewClient();
    size_t sent = 0;
    for (const Step& step : steps)
    {
        gNowSeconds = kStart + step.at;
        // Served for the blocked steps too, so that a request that should not have been sent would
        // be answered and counted.
        Serve("/session", {Canned{step.status, "{}"}});
        Skarrow_OnlineServiceClient_RequestSession(client, nullptr);
        RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
        sent += step.sent;
        EXPECT_EQ(Count("/session"), sent) << "at " << step.at;
        // The table is keyed by the host name without the port.
        EXPECT_DOUBLE_EQ(HostBackoffTable::Shared().DelaySeconds("127.0.0.1"), step.delay) << "at " << step.at;
    }
    // All nine requests end in a reported failure, including the three that never reached the
    // server.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;sync01;sync01;sync01;sync01;sync01;sync01;sync01;sync01;");
}

// --- Lists -----------------------------------------------------------------------------------------------

TEST_F(OnlineClient, TheFirstListIsAskedForWhatItLacksOnceItExpired)
{
    struct Case
    {
        int64_t age;
        int stored;
        const char* count; // null: no request
    };
    // A list lives 3600 seconds, and the last second still counts as fresh. The list is to hold 10
    // entries: with 7 stored it asks for 3, with 10 for none. An age of -50 puts the fetch time
    // after now.
    const Case cases[] = {{3599, 7, nullptr}, {3600, 7, nullptr}, {3601, 7, "3"}, {3601, 10, nullptr},
                          {-50, 7, "3"} /* a fetch time in the future is dropped */};
    for (const Case& c : cases)
    {
        // Each id in the list also gets an entry in the friends store, with user ids from 500 on,
        // so that the list refers to known players.
        std::string ids = "[", friends = "{";
        for (int i = 0; i < c.stored; ++i)
        {
            ids += (i ? "," : "") + std::string("\"p") + std::to_string(i) + "\"";
            friends += (i ? "," : "") + std::string("\"") + std::to_string(500 + i) + "\":{\"playerId\":\"p" +
                       std::to_string(i) + "\",\"name\":\"N\"}";
        }
        Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"list1\":" + ids + "],\"list1Time\":" +
                                               std::to_string(kStart - c.age) + "}",
                                           "", friends + "}");
        Serve("/offers/first", "{\"entries\":[]}");
        // The server keeps the requests of all cases, so each case counts from here.
        const size_t before = Count("/offers/first");
        // The argument 0 selects the first list; the test of the second list passes 1.
        RunFlow(Skarrow_OnlineServiceClient_ListRefreshRoutine(client, 0, nullptr));
        if (c.count == nullptr)
            EXPECT_EQ(Count("/offers/first"), before) << c.age << " " << c.stored;
        else
        {
            ASSERT_EQ(Count("/offers/first"), before + 1) << c.age;
            EXPECT_EQ(Last("/offers/first").query, "score=100&level=3&count=" + std::string(c.count));
            EXPECT_EQ(Last("/offers/first").Header("Authorization"), "Session tok-1");
            // Even an empty answer renews the fetch time, so the client does not ask again at
            // once.
            EXPECT_EQ(SkarrowOnline::GetLong(UserOf(client), "list1Time", 0), kStart);
        }
    }
}

TEST_F(OnlineClient, TheSecondListFollowsTheEventTimeAndTheRank)
{
    // Six is the target size of the second list, and thus the count expected while the list does
    // not exist.
    Setting("onlineSecondListSize", "6");
    struct Case
    {
        double at;        // share of the event time passed
        int submitted;    // the player's score
        int expected;
    };
    // Ranked 400, 300, 200, 50: a score of 250 is third, 150 fourth, 40 fifth.
    const Case cases[] = {{0.5, 250, 6}, {0.49, 250, 0}, {5.0 / 7.0, 250, 0}, {0.7, 250, 6}, {0.5, 150, 6}, {0.5, 40, 0}};
    for (const Case& c : cases)
    {
        const int64_t start = kStart - int64_t(c.at * 7000), end = start + 7000;
        Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"submittedBest\":" + std::to_string(c.submitted) + "}");
        // The record is made from the JSON directly, without a request. The 0 is the clock skew,
        // so the times stay as written.
        client->currentEvent = Skarrow_EventRecord_FromAnswer(
            SkarrowOnline::AsMap(Skarrow_Json_Deserialize(Text(kEventJson(start, end)), nullptr)), 0, Text("key-1"), nullptr);
        EXPECT_EQ(Skarrow_OnlineServiceClient_ComputeSecondListTarget(client, nullptr), c.expected) << c.at << " " << c.submitted;
    }
    // At exactly half of the time the list is asked for, less what it holds.
    const int64_t start = kStart - 3500, end = kStart + 3500;
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"submittedBest\":250}");
    client->currentEvent = Skarrow_EventRecord_FromAnswer(
        SkarrowOnline::AsMap(Skarrow_Json_Deserialize(Text(kEventJson(start, end)), nullptr)), 0, Text("key-1"), nullptr);
    Serve("/offers/second", "{\"entries\":[{\"userId\":\"3001\",\"playerId\":\"p-cat\",\"name\":\"Cat\"}]}");
    RunFlow(Skarrow_OnlineServiceClient_ListRefreshRoutine(client, 1, nullptr));
    ASSERT_EQ(Count("/offers/second"), 1u);
    // The score is the submitted best of 250 here, where the first list sent the best of 100 that
    // the client was made with.
    EXPECT_EQ(Last("/offers/second").query, "score=250&level=3&count=6");
    // One entry came where six were asked for, and still no more are wanted: the second list is
    // fetched once.
    EXPECT_EQ(Skarrow_OnlineServiceClient_ComputeSecondListTarget(client, nullptr), 0) << "the list exists now";
}

TEST_F(OnlineClient, AListEntryWithoutDisplayNameChangesNothing)
{
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    // Each entry lacks one field: the name, the player id, the user id. An incomplete entry is
    // skipped as a whole.
    Serve("/offers/first", "{\"entries\":[{\"userId\":\"3001\",\"playerId\":\"p-cat\"},"
                           "{\"userId\":\"3002\",\"name\":\"Dog\"},{\"playerId\":\"p-eel\",\"name\":\"Eel\"}]}");
    RunFlow(Skarrow_OnlineServiceClient_ListRefreshRoutine(client, 0, nullptr));
    ASSERT_EQ(Count("/offers/first"), 1u);
    EXPECT_EQ(Utf8(Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(client->friendsStore), nullptr)), "{}");
    EXPECT_EQ(Records::Count(client->friendRecords), 0);
    // The list itself exists but is empty, because the answer as such was good.
    EXPECT_EQ(Items::Count(SkarrowOnline::GetList(UserOf(client), "list1")), 0);

    // A whole entry is taken, and the stored lists give the records again after a restart.
    Serve("/offers/first", "{\"entries\":[{\"userId\":\"3001\",\"playerId\":\"p-cat\",\"name\":\"Cat\"}]}");
    // The fetch above set the time to now. Without it the list counts as due again, and the clock
    // need not move.
    SkarrowOnline::Remove(UserOf(client), "list1Time");
    RunFlow(Skarrow_OnlineServiceClient_ListRefreshRoutine(client, 0, nullptr));
    // Saved by hand, so that the next client has only the files to build its records from.
    Skarrow_OnlineServiceClient_SaveDirtyStores(client, nullptr);
    Client* again = NewClient();
    Skarrow_FriendRecord_t* record = nullptr;
    ASSERT_TRUE(Records::TryGetValue(again->friendRecords, Text("p-cat"), &record));
    EXPECT_EQ(Utf8(record->person->name), "Cat");
    // The player came from a list and not from the social session.
    EXPECT_FALSE(record->isSocialFriend);
    EXPECT_EQ(Skarrow_OnlineServiceClient_GetFriendRecord(again, Text("p-cat"), nullptr), record);
    EXPECT_EQ(Skarrow_OnlineServiceClient_GetFriendRecord(again, Text("p-dog"), nullptr), nullptr);
    // An unknown player id and a null one both give null and raise nothing.
    EXPECT_EQ(Skarrow_OnlineServiceClient_GetFriendRecord(again, nullptr, nullptr), nullptr);
}

// --- Submission ------------------------------------------------------------------------------------------

TEST_F(OnlineClient, AStaleLinkRetriesOnceAndASecondOneStops)
{
    // The event runs from 100 seconds ago to 1000 seconds ahead, so a score may be submitted.
    const std::string user = "{\"serviceKey\":\"key-1\",\"eventStart\":" + std::to_string(kStart - 100) +
                             ",\"eventEnd\":" + std::to_string(kStart + 1000) + "}";
    Social("1001");
    // The social user is the linked one already, so the first submission goes out with link-1 and
    // no account request before it.
    Client* client = ClientWithSession(user, "\"linkedUserId\":\"1001\",\"ownPlayerId\":\"p-me\"");
    GetPlatformSecretStore().Save("online.link", "link-1");
    // The single answer repeats. The first 400 drops link-1, the check brings link-2, and the
    // second 400 meets the new link.
    Serve("/submit", {Canned{400, "stale link", "text/plain"}});
    Serve("/account/check", "{\"linkToken\":\"link-2\",\"playerId\":\"p-me\"}");
    Skarrow_OnlineServiceClient_StartSubmission(client, 4, 300, nullptr);
    // Waits for both conditions: the client may be idle for a moment between the first answer and
    // the retry, so idleness alone could end the wait too soon.
    RunUntil([&] { return Count("/submit") >= 2 && !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
    // Room for a third submission to show up, which the count below would catch.
    RunFrames(10);
    EXPECT_EQ(Count("/submit"), 2u) << "one retry, then stop";
    EXPECT_EQ(Count("/account/check"), 1u) << "the retry links again";
    EXPECT_EQ(Last("/submit").Header("X-Account-Token"), "link-2");
    EXPECT_EQ(Last("/submit").body, "{\"score\":300,\"level\":4,\"name\":\"Player\"}");
    EXPECT_EQ(Secret("online.link"), "") << "the second stale answer drops the link too";
    EXPECT_EQ(SkarrowOnline::GetInt(UserOf(client), "pendingBest", 0), 300) << "kept for the next try";
    EXPECT_FALSE(Skarrow_OnlineServiceClient_get_IsSyncing(client, nullptr));
    size_t stale = 0;
    // The line must appear for both answers; the loop after it makes sure that no message carries
    // the link itself.
    for (const CapturedLog& entry : m_Log.Messages())
        stale += entry.message.find("no longer knows the account link") != std::string::npos;
    EXPECT_EQ(stale, 2u);
    for (const CapturedLog& entry : m_Log.Messages())
        EXPECT_EQ(entry.message.find("link-"), std::string::npos) << entry.message;
}

TEST_F(OnlineClient, SubmissionAnswersDecideThePendingAndTheSubmittedBest)
{
    struct Case
    {
        Canned answer;
        int pending;   // -1: none
        int submitted;
        bool closed;
    };
    // Only an accepted answer moves the score from pending to submitted. A refusal or a 404 also
    // closes the event for this user. A server error or an answer that is no JSON leaves it open,
    // so the score can be sent later.
    const Case cases[] = {
        {Canned{200, "{\"accepted\":true}"}, -1, 300, false},
        {Canned{200, "{\"accepted\":false}"}, 300, 0, true},
        {Canned{404, "gone", "text/plain"}, 300, 0, true},
        {Canned{500, "{}"}, 300, 0, false},
        {Canned{200, "not json", "text/html"}, 300, 0, false},
    };
    for (const Case& c : cases)
    {
        // Needed after the case with status 500, or the next submission would not reach the
        // server.
        HostBackoffTable::Shared().Clear();
        const std::string user = "{\"serviceKey\":\"key-1\",\"eventStart\":" + std::to_string(kStart - 100) +
                                 ",\"eventEnd\":" + std::to_string(kStart + 1000) + "}";
        Social("1001");
        // Linked to the signed-in user already, so that the routine goes straight to the
        // submission.
        Client* client = ClientWithSession(user, "\"linkedUserId\":\"1001\"");
        GetPlatformSecretStore().Save("online.link", "link-1");
        Serve("/submit", {c.answer});
        RunFlow(Skarrow_OnlineServiceClient_SubmissionRoutine(client, 4, 300, false, false, nullptr));
        Map* user_ = UserOf(client);
        // The default -1 stands for a missing entry, which differs from a pending best of 0.
        EXPECT_EQ(SkarrowOnline::GetInt(user_, "pendingBest", -1), c.pending) << c.answer.body;
        EXPECT_EQ(SkarrowOnline::GetInt(user_, "submittedBest", 0), c.submitted) << c.answer.body;
        EXPECT_EQ(SkarrowOnline::GetBool(user_, "closed"), c.closed) << c.answer.body;
        // The player sees 300 in each case, whether the score is submitted or still pending.
        EXPECT_EQ(Skarrow_OnlineServiceClient_GetSubmittedScore(client, nullptr), 300);
        EXPECT_FALSE(Skarrow_OnlineServiceClient_get_IsSyncing(client, nullptr));
    }
    EXPECT_EQ(SkarrowTestRecord::Calls().substr(0, 7), "sync01;") << "a new pending best is told";
}

TEST_F(OnlineClient, AScoreFromBeforeTheEventIsNotPending)
{
    struct Case
    {
        int64_t scoreTime;
        int expected;
    };
    // The event runs from -100 to +1000. A score from -200 is too old and is dropped. One from -50
    // falls inside and becomes the pending 250. One from +2000 lies after the end, so it does not
    // count now but stays stored.
    const Case cases[] = {{kStart - 200, 0}, {kStart - 50, 250}, {kStart + 2000, 0}};
    for (const Case& c : cases)
    {
        const std::string user = "{\"serviceKey\":\"key-1\",\"eventStart\":" + std::to_string(kStart - 100) +
                                 ",\"eventEnd\":" + std::to_string(kStart + 1000) + "}";
        Client* client = ClientWithSession(user, "\"outOfEventScore\":250,\"outOfEventTime\":" + std::to_string(c.scoreTime));
        EXPECT_EQ(Skarrow_OnlineServiceClient_GetPendingSubmissionScore(client, nullptr), c.expected) << c.scoreTime;
        // True only for the third case: the out-of-event score is kept when its time is not before
        // the event's end, and otherwise taken out once it has been looked at.
        EXPECT_EQ(SkarrowOnline::Has(client->primary, "outOfEventScore"), c.scoreTime >= kStart + 1000) << c.scoreTime;
    }
    // A score while no event takes results is kept as the out-of-event score.
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"closed\":true,\"eventEnd\":" + std::to_string(kStart + 10) + "}");
    // The section is closed although its end is still 10 seconds ahead, so the 180 points are put
    // aside and nothing is sent.
    RunFlow(Skarrow_OnlineServiceClient_SubmissionRoutine(client, 2, 180, false, false, nullptr));
    EXPECT_EQ(SkarrowOnline::GetInt(client->primary, "outOfEventScore", 0), 180);
    EXPECT_EQ(Count("/submit"), 0u);
}

// --- Account link ----------------------------------------------------------------------------------------

TEST_F(OnlineClient, TheLinkChainsFollowTheCheckAnswer)
{
    // One starting state of the account and the requests that have to follow from it, in order.
    struct Case
    {
        const char* name;
        const char* socialId;    // null: no social user
        const char* linkToken;   // "" none stored
        const char* linkedId;    // null: none stored
        int checkStatus;         // 0: answered with the link fields
        std::vector<std::string> paths;
        const char* linkedAfter; // null: none
    };
    // Without a link token the client checks the social id and creates an account on a 404. With a
    // token but no linked id a 404 attaches the id to the existing account. When the linked id is
    // another one, the token is not reused and a new account is created. A failed check stops the
    // chain, so that a passing error does not make a second account.
    const Case cases[] = {
        {"chain A, found", "1001", "", nullptr, 0, {"/account/check"}, "1001"},
        {"chain A, 404 creates", "1001", "", nullptr, 404, {"/account/check", "/account/create"}, "1001"},
        {"chain A, failed check", "1001", "", nullptr, 500, {"/account/check"}, nullptr},
        {"no social id creates with 0", nullptr, "", nullptr, 0, {"/account/create"}, nullptr},
        {"chain B, 404 attaches", "1001", "link-1", nullptr, 404, {"/account/check", "/account/attach"}, "1001"},
        {"chain B, found", "1001", "link-1", nullptr, 0, {"/account/check"}, "1001"},
        {"equal ids send nothing", "1001", "link-1", "1001", 0, {}, "1001"},
        {"another id links anew", "1002", "link-1", "1001", 404, {"/account/check", "/account/create"}, "1002"},
        {"a link without a social id stays", nullptr, "link-1", "1001", 0, {}, "1001"},
    };
    for (const Case& c : cases)
    {
        HostBackoffTable::Shared().Clear();
        Social(c.socialId);
        Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}",
                                           c.linkedId != nullptr ? "\"linkedUserId\":\"" + std::string(c.linkedId) + "\"" : "");
        // Saved or erased explicitly, since the case before may have left a link in the secret
        // store.
        if (*c.linkToken)
            GetPlatformSecretStore().Save("online.link", c.linkToken);
        else
            GetPlatformSecretStore().Erase("online.link");
        // Status 0 stands for the good answer with the link fields; any other value is sent as it
        // is with an empty object.
        Serve("/account/check", {c.checkStatus == 0 ? Canned{200, "{\"linkToken\":\"link-9\",\"playerId\":\"p-me\"}"}
                                                    : Canned{c.checkStatus, "{}"}});
        Serve("/account/create", "{\"linkToken\":\"link-7\",\"playerId\":\"p-new\"}");
        Serve("/account/attach", "{\"ok\":true}");
        const size_t before = m_Server.RequestCount();
        RunFlow(Skarrow_OnlineServiceClient_LinkRoutine(client, nullptr));
        std::vector<std::string> paths = Paths();
        // Cuts off the requests of the earlier cases, so the list holds this case's chain alone.
        paths.erase(paths.begin(), paths.begin() + long(before));
        EXPECT_EQ(paths, c.paths) << c.name;
        QorvString* linked = SkarrowOnline::GetText(client->primary, "linkedUserId");
        // A missing id is written as "null" on both sides, which lets one comparison cover both
        // kinds of case.
        EXPECT_EQ(linked == nullptr ? std::string("null") : Utf8(linked), c.linkedAfter == nullptr ? "null" : c.linkedAfter)
            << c.name;
        if (std::find(paths.begin(), paths.end(), "/account/create") != paths.end())
        {
            // Without a social id the account is created with the number 0, and the id then stays
            // unlinked.
            EXPECT_EQ(Last("/account/create").body,
                      "{\"userId\":" + std::string(c.socialId != nullptr ? c.socialId : "0") + "}")
                << c.name;
            // The new link goes to the secret store and the new player id to the JSON store.
            EXPECT_EQ(Secret("online.link"), "link-7") << c.name;
            EXPECT_EQ(Utf8(SkarrowOnline::GetText(client->primary, "ownPlayerId")), "p-new") << c.name;
        }
        if (std::find(paths.begin(), paths.end(), "/account/attach") != paths.end())
        {
            // Attaching proves the existing account with its own link, so the old token is sent.
            EXPECT_EQ(Last("/account/attach").Header("X-Account-Token"), "link-1") << c.name;
        }
    }
    // Covers all cases at once: link-1, link-7 and link-9 must not appear in any message.
    for (const CapturedLog& entry : m_Log.Messages())
        EXPECT_EQ(entry.message.find("link-"), std::string::npos) << entry.message;
}

// --- Event and pictures ----------------------------------------------------------------------------------

TEST_F(OnlineClient, PicturesOfEightByEightAreNoPicturesAndIdZeroIsNeverAsked)
{
    // Three listed players whose user ids are 11, 12 and 0. The picture is asked for by user id
    // but reported by player id.
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"list1\":[\"p-a\",\"p-b\",\"p-z\"]}", "",
                                       "{\"11\":{\"playerId\":\"p-a\",\"name\":\"A\"},\"12\":{\"playerId\":\"p-b\",\"name\":\"B\"},"
                                       "\"0\":{\"playerId\":\"p-z\",\"name\":\"Z\"}}");
    // A good PNG with status 200, refused for its size of 8 by 8 alone.
    Serve("/picture/11", {Canned{200, Png(8, 8), "image/png"}});
    Serve("/picture/12", {Canned{200, Png(16, 16), "image/png"}});
    Serve("/picture/0", {Canned{200, Png(16, 16), "image/png"}});
    RunFlow(Skarrow_OnlineServiceClient_PictureRoutine(client, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "picture:p-b;");
    // A picture is served for id 0, so the count of zero shows that the client did not ask and not
    // that the request failed.
    EXPECT_EQ(Count("/picture/0"), 0u);
    EXPECT_EQ(Count("/picture/11"), 1u);
    EXPECT_EQ(Last("/picture/12").Header("Accept"), "image/png, image/jpeg");
    Skarrow_FriendRecord_t* a = nullptr;
    Skarrow_FriendRecord_t* b = nullptr;
    ASSERT_TRUE(Records::TryGetValue(client->friendRecords, Text("p-a"), &a));
    ASSERT_TRUE(Records::TryGetValue(client->friendRecords, Text("p-b"), &b));
    EXPECT_EQ(a->person->picture, nullptr);
    EXPECT_NE(b->person->picture, nullptr);

    // The next pass asks only for the missing picture.
    SkarrowTestRecord::Calls().clear();
    RunFlow(Skarrow_OnlineServiceClient_PictureRoutine(client, nullptr));
    // The 16 by 16 picture is kept and not asked for again. The 8 by 8 one still counts as
    // missing, so its count rises to 2.
    EXPECT_EQ(Count("/picture/12"), 1u);
    EXPECT_EQ(Count("/picture/11"), 2u);
}

TEST_F(OnlineClient, TheEventIsFetchedByItsIntervals)
{
    struct Case
    {
        const char* name;
        int64_t end;        // relative to the first fetch
        bool final;
        int64_t later;      // seconds after the first fetch
        bool fetched;
    };
    // The second fetch is due when more than the interval has passed: 300 seconds while the event
    // runs, 30 after its end while the result is awaited, and 300 again once it is final. Each
    // pair tests the last second without and the first with a fetch.
    const Case cases[] = {
        {"running, 300 s", 1000, false, 300, false},
        {"running, 301 s", 1000, false, 301, true},
        {"ended, 30 s", -10, false, 30, false},
        {"ended, 31 s", -10, false, 31, true},
        {"final, 31 s", -10, true, 31, false},
        {"final, 301 s", -10, true, 301, true},
    };
    for (const Case& c : cases)
    {
        gNowSeconds = kStart;
        Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
        std::string json = kEventJson(kStart - 5000, kStart + c.end);
        // Puts the member right behind the opening brace. A closing time equal to the end makes
        // the event final.
        if (c.final)
            json.insert(1, "\"closing\":" + std::to_string(kStart + c.end) + ",");
        Serve("/event", json);
        const size_t before = Count("/event");
        RunFlow(Skarrow_OnlineServiceClient_EventRoutine(client, SkarrowTests_OnlineClientHandlers_EventDone(nullptr), nullptr));
        ASSERT_EQ(Count("/event"), before + 1) << c.name << ": a first fetch is due at once";
        EXPECT_EQ(client->currentEvent->isFinal, c.final) << c.name;
        // The same client with its event is kept, so only the clock decides about the second
        // fetch.
        gNowSeconds = kStart + c.later;
        RunFlow(Skarrow_OnlineServiceClient_EventRoutine(client, SkarrowTests_OnlineClientHandlers_EventDone(nullptr), nullptr));
        EXPECT_EQ(Count("/event"), before + (c.fetched ? 2 : 1)) << c.name;
        // A new session token fetches at once.
        GetPlatformSecretStore().Save("online.session", "tok-other");
        // The clock has not moved since the last call, so only the changed token can make this
        // fetch due.
        RunFlow(Skarrow_OnlineServiceClient_EventRoutine(client, SkarrowTests_OnlineClientHandlers_EventDone(nullptr), nullptr));
        EXPECT_EQ(Count("/event"), before + (c.fetched ? 3 : 2)) << c.name;
    }
    // None of the fetches reported that a new session is needed, as the event was answered with
    // 200 each time.
    EXPECT_EQ(SkarrowTestRecord::Calls().find("event1"), std::string::npos);
}

TEST_F(OnlineClient, AClosingTimeAtTheEndClosesTheUserSection)
{
    struct Case
    {
        int64_t closing; // relative to the end; 1 means no closing time
        bool closed;
    };
    // A closing time at or after the end closes the section; one second before the end does not.
    // The 1 is a marker for "no closing time", so that value itself cannot be tested here.
    for (const Case& c : {Case{0, true}, Case{5, true}, Case{-1, false}, Case{1, false}})
    {
        // The submitted 450 fixes the tier: on closing, tier 1 is written into the section, and
        // before that there is none, which the default -1 shows.
        Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"submittedBest\":450}");
        std::string json = kEventJson(kStart - 5000, kStart - 10);
        if (c.closing != 1)
            json.insert(1, "\"closing\":" + std::to_string(kStart - 10 + c.closing) + ",");
        Serve("/event", json);
        // The routine also works without a callback.
        RunFlow(Skarrow_OnlineServiceClient_EventRoutine(client, nullptr, nullptr));
        EXPECT_EQ(SkarrowOnline::GetBool(UserOf(client), "closed"), c.closed) << c.closing;
        EXPECT_EQ(SkarrowOnline::GetInt(UserOf(client), "tier", -1), c.closed ? 1 : -1) << c.closing;
        // The event ended 10 seconds ago, so nothing can be submitted whether the section is
        // closed or not.
        EXPECT_FALSE(Skarrow_OnlineServiceClient_CanSubmitToCurrentEvent(client, nullptr));
    }
}

TEST_F(OnlineClient, AnEvent404EndsTheSyncSilentlyAndTheNewSessionRaisesTheEnd)
{
    Serve("/session", "{\"token\":\"tok-2\"}");
    Serve("/offers/first", "{\"entries\":[]}");
    // The first fetch meets the 404, and the fetch after the new session gets the event.
    Serve("/event", {Canned{404, "{}"}, Canned{200, kEventJson(kStart - 100, kStart + 3600, "tok-2")}});
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    Sync(client);
    // The 404 leads to a session request, and the new token starts the stages from the beginning;
    // that explains the second /offers/first.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/offers/first", "/event", "/session", "/offers/first", "/event"}))
        << "the content has no ids and is not asked";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync11;") << "only the sync of the new session ends, fresh";
    EXPECT_EQ(Secret("online.session"), "tok-2");
    EXPECT_TRUE(Logged("OnlineServiceClient: event: HTTP 404"));
}

// A backend that answers the event with 404 and the session with the same token again gets one new
// session, not an endless chain of them.
TEST_F(OnlineClient, ARepeatedEvent404AfterTheSameSessionEndsTheSync)
{
    // The answer repeats the token that ClientWithSession stored, so the session does not count as
    // new.
    Serve("/session", "{\"token\":\"tok-1\"}");
    Serve("/offers/first", "{\"entries\":[]}");
    Serve("/event", {Canned{404, "{}"}});
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    Sync(client);
    EXPECT_EQ(Count("/session"), 1u);
    // One fetch before the session request and one after it; the second 404 ends the sync as not
    // fresh.
    EXPECT_EQ(Count("/event"), 2u);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;");
    EXPECT_TRUE(Logged("the event stays unknown after a new session"));
    EXPECT_FALSE(Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr));
}

TEST_F(OnlineClient, FriendsAreAskedForOnceTheirLifeIsOverAndPrunedWhenGone)
{
    // The id "x" is no number and has to be left out of the request.
    Social("1001", {{"2001", "Ann"}, {"2002", "Bob"}, {"x", "Bad id"}});
    // The stored entries are a friend, a player who is in no list, the signed-in user and an entry
    // without a player id. The last part of the test depends on which of them survive.
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}", "",
                                       "{\"2001\":{\"playerId\":\"p-ann\"},\"9009\":{\"playerId\":\"p-gone\"},"
                                       "\"1001\":{\"playerId\":\"p-me\"},\"7007\":{}}");
    Serve("/friends", "{\"entries\":[{\"userId\":\"2002\",\"playerId\":\"p-bob\"},{\"userId\":\"2003\"}]}");
    // Refreshed exactly 1800 seconds ago, the friends are still good; one second more and they are
    // asked for.
    client->lastFriendsRefresh = kStart - 1800;
    RunFlow(Skarrow_OnlineServiceClient_FriendsRefreshRoutine(client, nullptr));
    EXPECT_EQ(Count("/friends"), 0u) << "1800 s is not yet over";
    client->lastFriendsRefresh = kStart - 1801;
    RunFlow(Skarrow_OnlineServiceClient_FriendsRefreshRoutine(client, nullptr));
    ASSERT_EQ(Count("/friends"), 1u);
    // 2001 already has its player id in the store, so only 2002 remains.
    EXPECT_EQ(Last("/friends").body, "{\"ids\":[2002]}") << "only friends without an entry, ids that parse";
    EXPECT_EQ(client->lastFriendsRefresh, kStart);
    Skarrow_FriendRecord_t* bob = nullptr;
    ASSERT_TRUE(Records::TryGetValue(client->friendRecords, Text("p-bob"), &bob));
    EXPECT_TRUE(bob->isSocialFriend);
    // The name is not in the answer; it comes from the social session.
    EXPECT_EQ(Utf8(bob->person->name), "Bob");
    Skarrow_FriendRecord_t* me = nullptr;
    ASSERT_TRUE(Records::TryGetValue(client->friendRecords, Text("p-ann"), &me));

    // The player's own record goes, and entries of no known player nor social friend are pruned.
    Social("2001", {{"2002", "Bob"}});
    // With 2001 signed in, Ann's entry is now the player's own, so her record must go.
    Skarrow_OnlineServiceClient_MaintainFriends(client, nullptr);
    EXPECT_FALSE(Records::TryGetValue(client->friendRecords, Text("p-ann"), &me)) << "the signed-in user's own id";
    const std::string friends = Utf8(Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(client->friendsStore), nullptr));
    EXPECT_EQ(friends.find("9009"), std::string::npos) << friends;
    EXPECT_EQ(friends.find("7007"), std::string::npos) << friends;
    // Bob stays because he is a social friend of the new user too.
    EXPECT_NE(friends.find("2002"), std::string::npos) << friends;
    EXPECT_TRUE(client->friendsDirty);
}

TEST_F(OnlineClient, TheContentExchangeAsksOnlyForMissingEntriesOfThisSession)
{
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    RunFlow(Skarrow_OnlineServiceClient_ContentExchangeRoutine(client, nullptr));
    EXPECT_EQ(Count("/content"), 0u) << "no ids, no request";

    // Put straight into the store, this gives the exchange one player id to ask for.
    Map* entry = SkarrowOnline::NewMap();
    SkarrowOnline::SetText(entry, "playerId", Text("p-1"));
    SkarrowOnline::Set(client->friendsStore, "2001", reinterpret_cast<QorvObject*>(entry));
    // Only the first entry is whole. The second has an empty text, the third no index, and the
    // fourth is a number and no object; each is skipped without losing the first.
    Serve("/content", "{\"entries\":[{\"key\":\"p-1\",\"text\":\"hi\",\"index\":3},{\"key\":\"p-2\",\"text\":\"\",\"index\":1},"
                      "{\"key\":\"p-3\",\"text\":\"x\"},7]}");
    RunFlow(Skarrow_OnlineServiceClient_ContentExchangeRoutine(client, nullptr));
    ASSERT_EQ(Count("/content"), 1u);
    EXPECT_EQ(Last("/content").body, "{\"ids\":[\"p-1\"]}");
    EXPECT_TRUE(Logged("a content entry without key, text or index is skipped"));
    const std::string stored = StoreText("online-content.json");
    EXPECT_NE(stored.find("\"p-1\":{\"text\":\"hi\",\"index\":3}"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("p-2"), std::string::npos);
    EXPECT_EQ(stored.find("tok-1"), std::string::npos) << "a digest stands for the session";
    // The entry for p-1 is stored under the same session, so no id is missing.
    RunFlow(Skarrow_OnlineServiceClient_ContentExchangeRoutine(client, nullptr));
    EXPECT_EQ(Count("/content"), 1u) << "nothing is missing";

    // Another session starts the content afresh.
    GetPlatformSecretStore().Save("online.session", "tok-2");
    // The stored content belongs to the other token, so p-1 counts as missing again although the
    // file has it.
    RunFlow(Skarrow_OnlineServiceClient_ContentExchangeRoutine(client, nullptr));
    EXPECT_EQ(Count("/content"), 2u);
}

TEST_F(OnlineClient, TheResultTimeIsFetchedOnceAndShiftedByTheServerClock)
{
    // No submitted score: now is the stamp, without a request.
    Client* fresh = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    // Without a submitted score there is no result to wait for, so the present time serves as the
    // stamp.
    RunFlow(Skarrow_OnlineServiceClient_ResultTimeRoutine(fresh, nullptr));
    EXPECT_EQ(SkarrowOnline::GetLong(fresh->primary, "resultStamp", 0), kStart);
    EXPECT_EQ(Count("/result"), 0u);

    // The server's clock runs 30 s behind ours.
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\",\"submittedBest\":20}");
    GetPlatformSecretStore().Save("online.link", "link-1");
    // The Date header gives the server's own time, 30 seconds before the test clock. The
    // difference is what the result time has to be moved by.
    Serve("/result", {Canned{200, "{\"resultTime\":" + std::to_string(kStart + 500) + "}", "application/json",
                             {{"Date", "Fri, 15 Jan 2027 07:59:30 GMT"}}}});
    gNowSeconds = 1'800'000'000LL; // 2027-01-15 08:00:00 UTC
    RunFlow(Skarrow_OnlineServiceClient_ResultTimeRoutine(client, nullptr));
    ASSERT_EQ(Count("/result"), 1u);
    EXPECT_EQ(Last("/result").query, "key=key-1");
    EXPECT_EQ(Last("/result").Header("X-Account-Token"), "link-1");
    // The server says 500 seconds from the start. Its clock runs 30 seconds behind, so on our
    // clock the moment comes at 500 + 30 = 530.
    EXPECT_EQ(SkarrowOnline::GetLong(client->primary, "resultStamp", 0), kStart + 530);
    EXPECT_EQ(Skarrow_OnlineServiceClient_GetResultTime(client, nullptr), kStart + 530);
    RunFlow(Skarrow_OnlineServiceClient_ResultTimeRoutine(client, nullptr));
    EXPECT_EQ(Count("/result"), 1u) << "kept once per service key";
    // The stamp belongs to one service key; kept under another, it would hide that the new key's
    // result time was not fetched.
    Skarrow_OnlineServiceClient_SetServiceKey(client, Text("key-2"), nullptr);
    EXPECT_FALSE(SkarrowOnline::Has(client->primary, "resultStamp")) << "a new key drops the stamp";
}

TEST_F(OnlineClient, ASyncWaitsWhilePausedAndForTheSocialLayer)
{
    Serve("/session", "{\"token\":\"tok-1\"}");
    Serve("/offers/first", "{\"entries\":[]}");
    Serve("/event", kEventJson(kStart - 100, kStart + 3600));
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    Skarrow_OnlineSocialView_t* view = Social("1001");
    // Two reasons to wait are set at once and lifted one after the other, so each is seen to hold
    // the sync back on its own account.
    view->isReady = false;
    Skarrow_OnlineServiceClient_set_Paused(client, true, nullptr);
    // The start is not refused while waiting; the sync goes on by itself as soon as both
    // conditions allow it.
    Skarrow_OnlineServiceClient_StartSync(client, nullptr);
    RunFrames(20);
    EXPECT_EQ(m_Server.RequestCount(), 0u) << "the social layer is not ready";
    view->isReady = true;
    RunFrames(20);
    EXPECT_EQ(m_Server.RequestCount(), 0u) << "paused";
    Skarrow_OnlineServiceClient_set_Paused(client, false, nullptr);
    RunUntil([&] { return !Skarrow_OnlineServiceClient_get_IsBusy(client, nullptr); });
    // The sync uses the stored session, so it ends without a fresh one.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sync01;");
    EXPECT_EQ(Count("/event"), 1u);
}

TEST_F(OnlineClient, AFinalEventGivesTierEntriesAndThePreviousResult)
{
    // The list holds p2, whose user id 3002 comes from the friends store. The previous section
    // belongs to another key, key-0, and carries a tier.
    Client* client = ClientWithSession(
        "{\"serviceKey\":\"key-1\",\"list1\":[\"p2\"]}",
        "\"previousUser\":{\"serviceKey\":\"key-0\",\"tier\":2,\"eventValue\":4}",
        "{\"3002\":{\"playerId\":\"p2\",\"name\":\"Two\"}}");
    std::string json = kEventJson(kStart - 5000, kStart - 10);
    // Closing at the end makes the event final, and only then are the tier entries expected.
    json.insert(1, "\"closing\":" + std::to_string(kStart - 10) + ",");
    Serve("/event", json);
    RunFlow(Skarrow_OnlineServiceClient_EventRoutine(client, nullptr, nullptr));
    ASSERT_NE(client->currentEvent, nullptr);
    EXPECT_TRUE(client->currentEvent->isFinal);
    ASSERT_NE(client->previousResult, nullptr);
    // Tier and key are read from the stored previous section; the event answer says nothing of
    // them.
    EXPECT_EQ(client->previousResult->tierIndex, 2);
    EXPECT_EQ(Utf8(client->previousResult->key), "key-0");
    // p2 is ranked with 400: tier 1 (its second value 500 is above).
    Skarrow_OfferEntry_t* entry = Skarrow_OnlineServiceClient_GetPlayerEntry(client, Text("3002"), nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->index, 1);
    // For a final event the entry's text is the service key and its index is the tier.
    EXPECT_EQ(Utf8(entry->text), "key-1");
    EXPECT_EQ(Skarrow_OnlineServiceClient_GetPlayerEntry(client, Text("4004"), nullptr), nullptr);
}

// The server's numbers may be anything: tier counts whose sum passes the 32-bit total, and times
// at the ends of the 64-bit range moved by the clock skew, are held to their ranges instead of
// wrapping (a wrapped total turned negative and a wrapped end time put the event in the past).
TEST_F(OnlineClient, AnEventAnswerAtTheEndsOfTheNumberRangesIsHeldToThem)
{
    ClientWithSession("{\"serviceKey\":\"key-1\"}");
    struct Case
    {
        const char* answer;
        int64_t skew;
        int32_t total;
        int64_t start, end, closing;
    };
    // Two billion twice is 4000000000, held to INT32_MAX. A start of 10 moved by a skew of 5
    // becomes 15. The largest start moved by 3600 stays at INT64_MAX, and the smallest moved by
    // -3600 at INT64_MIN, while the end of 100 becomes -3500 as usual. A missing closing time is
    // INT64_MIN and is not moved.
    const Case cases[] = {
        {"{\"tiers\":[{\"count\":2000000000},{\"count\":2000000000}],\"start\":10,\"end\":20}", 5, INT32_MAX,
         15, 25, INT64_MIN},
        {"{\"tiers\":[{\"count\":-2000000000},{\"count\":-2000000000}]}", 0, INT32_MIN, 0, 0, INT64_MIN},
        {"{\"tiers\":[{\"count\":3},{\"count\":4}],\"start\":9223372036854775807,"
         "\"end\":9223372036854775800}",
         3600, 7, INT64_MAX, INT64_MAX, INT64_MIN},
        {"{\"start\":-9223372036854775807,\"end\":100,\"closing\":100}", -3600, 0, INT64_MIN, -3500, -3500},
    };
    for (const Case& c : cases)
    {
        Skarrow_EventRecord_t* record = Skarrow_EventRecord_FromAnswer(
            SkarrowOnline::AsMap(Skarrow_Json_Deserialize(Text(c.answer), nullptr)), c.skew, Text("key-1"), nullptr);
        ASSERT_NE(record, nullptr) << c.answer;
        EXPECT_EQ(record->total, c.total) << c.answer;
        EXPECT_EQ(record->start, c.start) << c.answer;
        EXPECT_EQ(record->end, c.end) << c.answer;
        EXPECT_EQ(record->closing, c.closing) << c.answer;
    }
}

// The tournament service's request runs the client's event fetch against the server and makes its
// tournament of the fetched event: its id, number, final state, tiers and the ranking in score order,
// with the player's own score; the views hear the data changed once, and a second request of the
// same event reports no change.
TEST_F(OnlineClient, TheTournamentServiceReadsTheFetchedEvent)
{
    gNowSeconds = kStart;
    Client* client = ClientWithSession("{\"serviceKey\":\"key-1\"}");
    std::string json = kEventJson(kStart - 5000, kStart - 10);
    json.insert(1, "\"closing\":" + std::to_string(kStart - 10) + ",");
    // The same text twice, so the second fetch brings an event without any change.
    Serve("/event", {Canned{200, json}, Canned{200, json}});
    auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
    // The player is p3, whose score in the ranking is 300.
    Skarrow_TournamentService_ctor(service, Text("p3"), client, nullptr);
    Skarrow_TournamentService_add_RequestCompleted(service, SkarrowTests_TournamentProbe_ViewsHandler(nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();

    Skarrow_TournamentService_RequestRefresh(service, nullptr);
    // Busy right after the call and before any frame has run, so the wait below cannot end too
    // early.
    EXPECT_TRUE(Skarrow_TournamentService_get_IsBusy(service, nullptr));
    RunUntil([&] { return !Skarrow_TournamentService_get_IsBusy(service, nullptr); });
    EXPECT_EQ(Count("/event"), 1u);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "views(completed=true,changed=true);");
    Skarrow_Tournament_t* tournament = Skarrow_TournamentService_get_CurrentTournament(service, nullptr);
    ASSERT_NE(tournament, nullptr);
    EXPECT_EQ(Utf8(Skarrow_Tournament_get_Id(tournament, nullptr)), "key-1");
    // The number is the "value" of the event answer.
    EXPECT_EQ(Skarrow_Tournament_get_Number(tournament, nullptr), 5);
    EXPECT_TRUE(Skarrow_Tournament_get_ResultsReady(tournament, nullptr));
    EXPECT_TRUE(Skarrow_Tournament_get_HasEnded(tournament, nullptr));
    EXPECT_EQ(Skarrow_Tournament_get_TierCount(tournament, nullptr), 3);
    EXPECT_EQ(Skarrow_TournamentService_get_PlayerScore(service, nullptr), 300);
    // The score decides and not the number of places: 400, 300 and 200 all lie in tier 1 although
    // its count is 2. Nobody reaches tier 0, and 50 falls to tier 2.
    const char* tiers[] = {"", "p2,p3,p4", "p1"};
    for (int32_t tier = 0; tier < 3; ++tier)
    {
        auto* walk = reinterpret_cast<Skarrow_TournamentParticipantWalk_t*>(
            Skarrow_Tournament_GetParticipants(tournament, tier, nullptr));
        std::string ids;
        // MoveNext comes before the first Current, as with any enumerator; the ids are joined in
        // the order of the walk, which must be the score order.
        while (Skarrow_TournamentParticipantWalk_MoveNext(walk, nullptr))
            ids += (ids.empty() ? "" : ",") +
                   Utf8(Skarrow_TournamentParticipant_get_Id(Skarrow_TournamentParticipantWalk_get_Current(walk, nullptr),
                                                             nullptr));
        EXPECT_EQ(ids, tiers[tier]) << "tier " << tier;
    }

    SkarrowTestRecord::Calls().clear();
    // The event is final, so its interval is 300 seconds; at 400 the request really goes to the
    // server again.
    gNowSeconds = kStart + 400;
    Skarrow_TournamentService_RequestRefresh(service, nullptr);
    RunUntil([&] { return !Skarrow_TournamentService_get_IsBusy(service, nullptr); });
    EXPECT_EQ(Count("/event"), 2u);
    // The fetch completed but the event is the same, so the views need not draw anew.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "views(completed=true,changed=false);");
}

TEST_F(OnlineClient, PausingTheApplicationSavesTheDirtyStores)
{
    Client* client = NewClient();
    // The map is changed directly, so the flag has to be set by hand for the change to be saved.
    SkarrowOnline::SetLong(client->primary, "marker", 7);
    client->primaryDirty = true;
    EXPECT_EQ(StoreText("online.json"), "null") << "nothing is written before";
    Skarrow_AppLifecycle_t* lifecycle = Skarrow_AppLifecycle_get_Instance(nullptr);
    ASSERT_NE(lifecycle, nullptr);
    // The engine's pause callback is called by hand with true and then false, as when the
    // application goes to the background and returns.
    Skarrow_AppLifecycle_OnApplicationPause(lifecycle, true, nullptr);
    Skarrow_AppLifecycle_OnApplicationPause(lifecycle, false, nullptr);
    EXPECT_NE(StoreText("online.json").find("\"marker\":7"), std::string::npos);
    // Saving clears the flag, so the next pause does not write the same data again.
    EXPECT_FALSE(client->primaryDirty);
}
