// The friends of the social manager: the friend record's name, picture, source kind, gift progress
// and send rule; the friend cache file's layout with its refusals and the manager's load and save
// (an unreadable file is an empty cache with one error); the backend friends answer with its
// skipped rows and the one record of a friend on both networks; the score refresh's interval; the
// claim of unseen gifts; the score post's message; and the downloaded picture's placeholder rule.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <map>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/FriendCacheFile.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendGiftButton.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/FriendGiftState.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPhotoRefresh.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialPictureBatch.h"
#include "Skarrow/SocialPictureDownload.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/SocialWait.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/FacebookError.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Action.h"

namespace
{
namespace cachefile = SkarrowFriendCacheFile;
using SfTestCacheOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_FriendGiftState_t,
                                                   QorvString*, Skarrow_FriendGiftState_t*>;
using SfTestUserOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_SocialUser_t, QorvString*,
                                Skarrow_SocialUser_t*>;

// Signs the answers made here and is also given to the backend in SetUp. The two must stay the
// same, or the manager would refuse the signed answers as mismatches.
constexpr const char* kFriendsSecret = "social-test-secret";
// A tick is 100 nanoseconds, so a minute is 60 × 10,000,000 = 600,000,000 ticks and a day is 1,440
// times that.
constexpr int64_t kTicksPerMinute = 600000000LL;
constexpr int64_t kTicksPerDay = 864000000000LL;

// A null managed string turns into the text "null", so an absent name or id can stand in an
// expectation table as plain text. A real string reading "null" would look the same.
std::string SfText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The text passes as a C string, so anything after an embedded zero byte would be lost. Binary
// payloads stay in std::string instead.
QorvString* SfString(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Widens each char to one UTF-16 unit, which gives the right text for ASCII alone. A test with
// accented names would sign something else than what the backend reads.
std::string SfSigned(const std::string& text)
{
    return socialrules::Sign(std::u16string(text.begin(), text.end()), kFriendsSecret);
}

// Builds the answer's JSON around signed data. The signature covers just the data text, not the
// JSON around it, and the data goes in without escaping, so it must hold no quotes or backslashes.
std::string Payload(const std::string& data)
{
    return "{\"data\":\"" + data + "\",\"sig\":\"" + SfSigned(data) + "\"}";
}

// Builds the string from an iterator range, so zero bytes in the middle are kept. A C string
// literal handed to std::string would end at the first one.
std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Appends the low `width` bytes, lowest first: the value 3 with width 4 becomes 03 00 00 00. A
// width above 8 would shift past the 64 bits of the value.
void PutLittle(std::string& out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// A version-1 file of the entries (key, acknowledged count, last send time).
std::string VersionOne(const std::vector<std::tuple<std::string, int32_t, int64_t>>& entries)
{
    // The layout is a version byte, a 4-byte entry count, then per entry a length byte, the key, a
    // 4-byte count and an 8-byte time. An entry with the key "fb:1" thus takes 1 + 4 + 4 + 8 = 17
    // bytes, and a file holding just that one takes 22. The tests that cut such files short rely
    // on these sizes.
    std::string out(1, char(1));
    PutLittle(out, entries.size(), 4);
    for (const auto& [key, count, sent] : entries)
    {
        // The length is written as one byte, enough for the short keys used here. A key of 256
        // bytes or more would wrap around and no longer match the text after it.
        out.push_back(char(key.size()));
        out += key;
        PutLittle(out, uint32_t(count), 4);
        PutLittle(out, uint64_t(sent), 8);
    }
    return out;
}

// PNG bytes of a picture of that size.
std::string SfPicturePng(int32_t width, int32_t height)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(width, height, 5 /* ARGB32 */, 0);
    // The pixel count must match width × height. One opaque colour is enough, because the tests
    // look at the picture's size and at whether it decodes.
    std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), ColorRGBA32(10, 200, 30, 255));
    texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    // The PNG bytes land in temporary engine memory and are copied into the returned string, so
    // nothing of the engine outlives this call. The texture has to live until the encoding is done
    // and is then destroyed at once.
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_TRUE(texture->EncodeToPNG(png));
    DestroyObjectImmediate(texture);
    return std::string(png.begin(), png.end());
}

// Gives each test a fresh social manager with empty friend lists, no cache file, a signed-out Game
// Center and a loopback server for scores and pictures. The static helpers build managed records
// by hand, so a test can put the manager into an exact state and then call one of its methods
// directly.
class SocialFriendsTest : public SkarrowEngineTest
{
protected:
    // The order matters: the routes are set and the server started before its address is handed
    // out, and the addresses, the Game Center script and the removal of the cache file come before
    // the manager is first asked for. What the manager does on starting therefore meets the
    // loopback server and no leftovers.
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        m_Server.Route("/social/friends/scores",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           ++m_ScoreRequests;
                           // One row for friend 7: the second field becomes the score (120) and
                           // the fourth the gift counter (4), as the score refresh test expects.
                           response.body = "<social>" + Payload("(7;120;0;4)") + "</social>";
                           response.headers.push_back({"Connection", "close"});
                       });
        // Bodies on both sides of the picture rules: 8 by 8 is taken for the placeholder, 9 by 8
        // is just past it, 2049 is one pixel over the limit, and the last body is no image at all.
        m_Pictures = {{"/pics/fb8/picture", SfPicturePng(8, 8)},
                      {"/pics/fb9/picture", SfPicturePng(9, 8)},
                      {"/pics/big/picture", SfPicturePng(2049, 1)},
                      {"/pics/junk/picture", "this is no picture"}};
        for (const auto& [path, body] : m_Pictures)
        {
            // A named copy, because a structured binding cannot be captured by a lambda before
            // C++20. Each handler then owns its body and does not depend on the loop's reference.
            const std::string served = body;
            m_Server.Route(path,
                           [this, served](const LoopbackRequest& request, LoopbackResponse& response)
                           {
                               ++m_PictureRequests;
                               // A query other than the two sizes turns the status into 404. The
                               // request has been counted by then, and the body is sent along in
                               // either case.
                               if (request.query != "type=small" && request.query != "type=large")
                                   response.status = 404;
                               response.body = served;
                               response.headers.push_back({"Connection", "close"});
                           });
        }
        // These three answer with the same 9 by 8 picture and accept any query. They read
        // m_Pictures at the time of the request, so the map must not change once the server runs.
        for (const char* id : {"a", "b", "c"})
            m_Server.Route(std::string("/pics/") + id + "/picture",
                           [this](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               ++m_PictureRequests;
                               response.body = m_Pictures["/pics/fb9/picture"];
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), kFriendsSecret);
        // The picture routes show the address the downloader builds: this base, then the user id,
        // then "/picture". That is why the user ids in the picture tests are "fb8", "big" or "a".
        Skarrow_SocialPictureDownload_set_BaseAddress(SfString(m_Server.Url("/pics/")), nullptr);
        GameCenterScript signedOut;
        // The log-in is scripted to fail before the manager exists, so it starts without a
        // signed-in player.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        // A file left by an aborted run would otherwise be there for the new manager to load.
        std::remove(CachePath().c_str());
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        // Lets the work begun with the manager run for two frames before both friend lists are
        // cleared. Clearing first could let that work fill them again.
        RunFrames(2);
        m_Social->friends = nullptr;
        m_Social->facebookFriends = nullptr;
    }
    // Mirrors SetUp: pending answers are let in while the manager still exists, then the manager
    // goes, and after that the Game Center script and the backend settings it works with are
    // reset.
    void TearDown() override
    {
        GetGameCenter().WaitForAnswers();
        // The friends answer's once-a-day report leaves its day marker.
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(SfString("AnalyticsDay_SocialFriends"), nullptr);
        Skarrow_SocialPictureDownload_set_BaseAddress(nullptr, nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        // Comes after the manager is discarded, so a save made until then leaves no file for the
        // next test.
        std::remove(CachePath().c_str());
        SkarrowEngineTest::TearDown();
    }
    // The path is asked of the manager itself, so the helpers write and read the very file it
    // uses.
    static std::string CachePath() { return SfText(Skarrow_SocialManager_GetFriendCachePath(nullptr)); }
    // Writes through the guarded file code with the manager's prefix, so the file itself is valid
    // and a test can damage the payload alone. The expected 1 is the number of targets written. A
    // failed ASSERT leaves just this helper; the calling test goes on.
    static void WriteCacheFile(const std::string& payload)
    {
        const std::string prefix = "SkarrowSocialFriends";
        std::vector<std::string> errors;
        ASSERT_EQ(guarded::WriteTargets({CachePath()}, reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size(),
                                        reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), errors),
                  1u);
    }
    // Returns the bytes that the cache reader takes, starting with the version byte. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value; on failure the payload
    // goes back as the read left it.
    static std::vector<uint8_t> ReadCacheFile()
    {
        const std::string prefix = "SkarrowSocialFriends";
        std::vector<uint8_t> payload;
        std::string error;
        EXPECT_EQ(guarded::ReadGuardedFile(CachePath(), reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size(),
                                           payload, error),
                  guarded::ReadStatus::kVerified)
            << error;
        return payload;
    }
    static Skarrow_SocialUser_t* User(const char* id, const char* name)
    {
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        user->userId = SfString(id);
        user->userName = SfString(name);
        // Differs from userName by the "!", so a test can tell which of the two names a message
        // used. The score post shows "E!", hence this one.
        user->nameForFriends = SfString(std::string(name) + "!");
        return user;
    }
    static Skarrow_GameCenterPlayerInfo_t* Player(const char* id, const char* name)
    {
        auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
        Skarrow_GameCenterPlayerInfo_ctor(player, SfString(id), SfString(name), SfString(name), System_DateTime_t{},
                                          nullptr);
        return player;
    }
    // Sets the baseline alone. The send times stay as the constructor leaves them, which the send
    // rule and the saved file treat as never sent.
    static Skarrow_FriendGiftState_t* State(int32_t baseline)
    {
        auto* state = qorv::codegen::New<Skarrow_FriendGiftState_t>(GameClass("FriendGiftState"));
        Skarrow_FriendGiftState_ctor(state, nullptr);
        state->baseline = baseline;
        return state;
    }
    // The user and the player may be null, for a friend known on one network or on none. Gift
    // state and gift counter are not set here; tests about gifts fill them in.
    static Skarrow_Friend_t* NewFriend(int32_t id, int32_t score, Skarrow_SocialUser_t* user = nullptr,
                                       Skarrow_GameCenterPlayerInfo_t* player = nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        made->id = id;
        made->score = score;
        made->socialNetworkUser = user;
        made->gameCenterPlayer = player;
        return made;
    }
    // Keeps the given order, and an empty list gives an array of length 0, not null. The manager
    // treats null friends as a case of its own, so tests set that directly.
    static QorvArray* Friends(const std::vector<Skarrow_Friend_t*>& friends)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(friends.size()));
        for (size_t i = 0; i < friends.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, int32_t(i)) = friends[i];
        return array;
    }
    // Null means either that no cache is loaded or that the key is not in it. The state returned
    // is the cache's own object, so changes to it are changes to the cache.
    Skarrow_FriendGiftState_t* Cached(const char* key)
    {
        Skarrow_FriendGiftState_t* state = nullptr;
        if (m_Social->friendCache != nullptr)
            SfTestCacheOps::TryGetValue(m_Social->friendCache, SfString(key), &state);
        return state;
    }
    // Uses the game's clock, and moves the ticks while leaving the kind alone. Time passes before
    // the value is checked, so the age seen there is `ticks` or slightly more: an exact day works
    // for "old enough", while "not yet" needs a margin.
    static System_DateTime_t UtcAgo(int64_t ticks)
    {
        System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
        now.ticks -= ticks;
        return now;
    }

    // Runs frames until the condition holds (or ten seconds pass).
    template <class Condition> static bool RunUntil(Condition condition)
    {
        // The steady clock does not jump when the system time is set. The condition is looked at
        // before the first frame, so one that already holds runs no frame at all.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            // Gives the loopback server real time to answer; frames alone could spin through
            // without a reply arriving.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Passes the users on as an answer of the social network would. The manager keeps these same
    // objects, so a test sees downloaded pictures appear on the pointers it made.
    void StoreUsers(const std::vector<Skarrow_SocialUser_t*>& users)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("SocialUser"), int32_t(users.size()));
        for (size_t i = 0; i < users.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(array, int32_t(i)) = users[i];
        Skarrow_SocialManager_StoreFacebookFriends(m_Social, array, nullptr);
    }

    LoopbackHttpServer m_Server;
    std::map<std::string, std::string> m_Pictures;
    // Atomic because the server's handlers may count on another thread than the one the test reads
    // from.
    std::atomic<int> m_PictureRequests{0};
    std::atomic<int> m_ScoreRequests{0};
    // Borrowed from get_Instance. TearDown discards the manager, so the pointer must not be used
    // after that.
    Skarrow_SocialManager_t* m_Social = nullptr;
};
} // namespace

// Name, picture and social id come from the social network user first, then the Game Center
// player, then the local name; the source kind has bit 0 for the user and bit 1 for the player.
TEST_F(SocialFriendsTest, TheFriendRecordReadsTheSocialUserFirstThenTheGameCenterPlayer)
{
    struct Case
    {
        bool user;
        bool player;
        int32_t kind;
        const char* name;
        const char* socialId;
    };
    // The kind is the sum of 1 for a user and 2 for a player. With both set it is 3, while name
    // and id still come from the user ("Ann", "fb:1") and not from the player.
    const Case cases[] = {
        {false, false, 0, "Local", "null"},
        {true, false, 1, "Ann", "fb:1"},
        {false, true, 2, "Gigi", "G:1"},
        {true, true, 3, "Ann", "fb:1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Skarrow_Friend_t* entry = NewFriend(1, 0);
        Skarrow_Friend_set_Name(entry, SfString("Local"), nullptr);
        Skarrow_SocialUser_t* user = c.user ? User("fb:1", "Ann") : nullptr;
        Skarrow_GameCenterPlayerInfo_t* player = c.player ? Player("G:1", "Gigi") : nullptr;
        entry->socialNetworkUser = user;
        entry->gameCenterPlayer = player;
        EXPECT_EQ(Skarrow_Friend_get_SourceKind(entry, nullptr), c.kind);
        EXPECT_EQ(SfText(Skarrow_Friend_get_Name(entry, nullptr)), c.name);
        EXPECT_EQ(SfText(Skarrow_Friend_get_SocialId(entry, nullptr)), c.socialId);
        // Renaming changes the local name alone. Of the four rows, the one without a user or
        // player therefore shows "Renamed", and the others keep the name of their social object.
        Skarrow_Friend_set_Name(entry, SfString("Renamed"), nullptr);
        EXPECT_EQ(SfText(Skarrow_Friend_get_Name(entry, nullptr)), c.user || c.player ? c.name : "Renamed")
            << "a social object keeps its name";
    }
    // Starts capturing here, so the count of one covers just the read of a friend with neither a
    // social object nor a local name. That read gives null and does not stop the game.
    LogCapture log;
    EXPECT_EQ(Skarrow_Friend_get_Name(NewFriend(2, 0), nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u) << "no name source at all";
}

// The progress is the counter's growth beyond the baseline; a counter that went back lowers the
// baseline and gives 0. A gift can be sent a whole day after the last, never without one.
TEST_F(SocialFriendsTest, GiftProgressFollowsTheBaselineAndSendingWaitsADay)
{
    Skarrow_Friend_t* entry = NewFriend(1, 0);
    entry->giftState = State(100);
    entry->giftCounter = 130;
    // 130 − 100 = 30. Growth leaves the baseline where it is, so reading again would give 30
    // again.
    EXPECT_EQ(Skarrow_Friend_get_GiftProgress(entry, nullptr), 30);
    EXPECT_EQ(entry->giftState->baseline, 100);
    entry->giftCounter = 90;
    // Reading has a side effect here: the counter 90 is below the baseline 100, so the baseline
    // drops to 90. Later growth then counts from 90 and is not swallowed until the counter passes
    // 100 again.
    EXPECT_EQ(Skarrow_Friend_get_GiftProgress(entry, nullptr), 0);
    EXPECT_EQ(entry->giftState->baseline, 90);

    EXPECT_FALSE(Skarrow_Friend_get_CanSendGift(entry, nullptr)) << "MinValue: never sent";
    // One minute short of a day, a margin wide enough that the time this test takes cannot tip it
    // over. The exact day below needs none, because the clock can only add to it.
    entry->giftState->lastSendTime = UtcAgo(kTicksPerDay - kTicksPerMinute);
    EXPECT_FALSE(Skarrow_Friend_get_CanSendGift(entry, nullptr)) << "23 h 59 min";
    entry->giftState->lastSendTime = UtcAgo(kTicksPerDay);
    EXPECT_TRUE(Skarrow_Friend_get_CanSendGift(entry, nullptr)) << "24 h";
}

// The picture changed event reaches the friend holding the user; a placeholder (8 by 8) or a
// missing texture is never stored.
TEST_F(SocialFriendsTest, OnlyARealPictureIsStoredAndAnnounced)
{
    Skarrow_SocialUser_t* user = User("fb:1", "Ann");
    Skarrow_Friend_t* entry = NewFriend(1, 0, user);
    // The friend must be in the manager's list, since the manager looks there for whoever holds
    // the user when a picture arrives.
    m_Social->friends = Friends({entry});
    QorvClass* textureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
    ASSERT_NE(textureClass, nullptr);
    auto texture = [&](int32_t width, int32_t height)
    {
        auto* made = qorv::codegen::New<VexelEngine_Texture2D_t>(textureClass);
        VexelEngine_Texture2D_ctor_Int32_Int32(made, width, height, nullptr);
        return made;
    };
    VexelEngine_Texture2D_t* placeholder = texture(8, 8);
    Skarrow_SocialManager_OnPictureDownloaded(m_Social, user, nullptr, nullptr);
    Skarrow_SocialManager_OnPictureDownloaded(m_Social, user, placeholder, nullptr);
    EXPECT_EQ(user->picture, nullptr);
    // Nobody subscribes in this test, so the real picture below arrives with no handler to call
    // and must still be stored.
    EXPECT_EQ(entry->pictureChangedHandlers, nullptr);
    // Just one side differs from the placeholder, which shows that both sides have to be 8 for a
    // picture to be refused.
    VexelEngine_Texture2D_t* real = texture(9, 8);
    Skarrow_SocialManager_OnPictureDownloaded(m_Social, user, real, nullptr);
    EXPECT_EQ(user->picture, real);
    EXPECT_EQ(Skarrow_Friend_get_Picture(entry, nullptr), real);
}

// The file's refusals: each leaves no entries and says why; a count larger than the bytes left
// is refused before anything is allocated.
TEST(SocialFriendCacheFile, RefusesDamagedFilesWithoutEntries)
{
    // 0x7FFFFFF0 is 2,147,483,632, still positive as a 32-bit number, so it is not caught as
    // negative. The 64 bytes that follow cannot hold that many entries, which is what must refuse
    // it.
    std::string hugeCount(1, char(2));
    PutLittle(hugeCount, 0x7FFFFFF0u, 4);
    hugeCount += std::string(64, '\0');
    // Claims one entry with a key of 127 bytes (0x7F) while 32 bytes are left after the length.
    // The count itself is believable, so the refusal has to come from the key.
    std::string longKey(1, char(2));
    PutLittle(longKey, 1, 4);
    longKey += Bytes({0x7F, 'a', 'b'}) + std::string(30, 'c');
    // The whole file is 5 + 17 + 17 = 39 bytes. Cut to 36, it holds entry 0 complete (bytes 5 to
    // 21) and 14 bytes of entry 1, so the last send time is three bytes short. Entries are
    // numbered from 0 in the message.
    const std::string truncated = VersionOne({{"fb:1", 3, 0}, {"fb:2", 4, 0}}).substr(0, 36);
    // `reason` is a part of the error text that must appear, so each row proves which check
    // refused it and not merely that one did. A count of four 0xFF bytes reads as −1, and the last
    // row's length bytes keep their high bit set for five bytes without ending.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"unknown version", Bytes({3, 0, 0, 0, 0}), "unknown version 3"},
        {"no count", Bytes({2, 1}), "entry count"},
        {"negative count", Bytes({2, 0xFF, 0xFF, 0xFF, 0xFF}), "entry count"},
        {"count beyond the bytes", hugeCount, "more than"},
        {"key beyond the bytes", longKey, "key longer"},
        {"truncated entry", truncated, "ends inside entry 1"},
        {"bad length", Bytes({1, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "bad key length"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts with one entry in it, so a reader that refuses but leaves the vector untouched
        // would fail the emptiness check.
        std::vector<cachefile::Entry> entries(1);
        uint8_t version = 0;
        std::string error;
        EXPECT_FALSE(cachefile::ReadCache(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), entries,
                                          version, error));
        EXPECT_TRUE(entries.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Version 1 reads with zero alternate times; writing gives version 2 with both times, and the
// universal bit 62 survives the round trip.
TEST(SocialFriendCacheFile, ReadsVersionOneAndWritesVersionTwo)
{
    // The ticks, about 6.4 × 10^17, stay below 2^62, about 4.6 × 10^18, so the marker bit and the
    // ticks do not overlap and can be taken apart again.
    const int64_t universal = int64_t((uint64_t(1) << 62) | 638000000000000000ull);
    // The second entry has an empty key. The file reader must hand it on; dropping it is the
    // manager's business, as the next test shows.
    const std::string v1 = VersionOne({{"fb:1", 3, universal}, {"", 9, 0}});
    std::vector<cachefile::Entry> entries;
    uint8_t version = 0;
    std::string error;
    ASSERT_TRUE(cachefile::ReadCache(reinterpret_cast<const uint8_t*>(v1.data()), v1.size(), entries, version, error))
        << error;
    EXPECT_EQ(version, 1);
    ASSERT_EQ(entries.size(), 2u) << "an empty key is read whole";
    EXPECT_EQ(entries[0].key, "fb:1");
    EXPECT_EQ(entries[0].acknowledgedCount, 3);
    EXPECT_EQ(entries[0].lastSendTime, universal);
    EXPECT_EQ(entries[0].lastAlternateSendTime, 0);
    const std::string v2 = cachefile::WriteCache(entries);
    EXPECT_EQ(uint8_t(v2[0]), 2);
    std::vector<cachefile::Entry> again;
    ASSERT_TRUE(cachefile::ReadCache(reinterpret_cast<const uint8_t*>(v2.data()), v2.size(), again, version, error));
    EXPECT_EQ(version, 2);
    EXPECT_EQ(again[0].lastSendTime, universal);
    // Splits the stored number: bit 62 becomes kind 1 and the bits below it are the ticks.
    // ToBinaryDate puts the same number together again.
    int64_t ticks = 0;
    int32_t kind = 0;
    cachefile::FromBinaryDate(universal, ticks, kind);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ticks, 638000000000000000);
    EXPECT_EQ(cachefile::ToBinaryDate(ticks, 1), universal);
    EXPECT_EQ(cachefile::ToBinaryDate(0, 0), 0) << "the zero date is written as 0";
}

// A version-1 file loads with zero alternate times and saves as version 2; a send time from the
// universal clock is written with bit 62 and reads back as the same universal time; a record never
// sent to is written with both times 0.
TEST_F(SocialFriendsTest, TheManagerLoadsVersionOneAndSavesVersionTwo)
{
    WriteCacheFile(VersionOne({{"fb:1", 3, 0}, {"", 1, 0}}));
    Skarrow_SocialManager_LoadFriendCache(m_Social, nullptr);
    Skarrow_FriendGiftState_t* state = Cached("fb:1");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(SfTestCacheOps::Count(m_Social->friendCache), 1) << "the entry with the empty key is dropped";
    EXPECT_EQ(state->baseline, 3);
    EXPECT_EQ(state->secondTime.ticks, 0);
    // Loading is no change, even though an entry was dropped on the way. Otherwise merely starting
    // the game would rewrite the file.
    EXPECT_FALSE(m_Social->friendCacheDirty);

    Skarrow_Friend_t* entry = NewFriend(1, 0, User("fb:1", "Ann"));
    // The friend shares the cache's own record, so marking the friend as sent changes what the
    // next save writes. A copy would leave the cache without the send time.
    entry->giftState = state;
    Skarrow_SocialManager_MarkSent(m_Social, entry, nullptr);
    EXPECT_TRUE(m_Social->friendCacheDirty);
    // Copied by value, since the later load builds the cache anew from the file and its records
    // are compared with this time.
    const System_DateTime_t sent = state->lastSendTime;
    // Put straight into the dictionary, which does not set the dirty flag. The save below still
    // runs, because MarkSent has already set it.
    SfTestCacheOps::Set(m_Social->friendCache, SfString("G:9"), State(0));
    Skarrow_SocialManager_SaveFriendCacheIfDirty(m_Social, nullptr);
    EXPECT_FALSE(m_Social->friendCacheDirty);

    const std::vector<uint8_t> payload = ReadCacheFile();
    std::vector<cachefile::Entry> entries;
    uint8_t version = 0;
    std::string error;
    ASSERT_TRUE(cachefile::ReadCache(payload.data(), payload.size(), entries, version, error)) << error;
    EXPECT_EQ(version, 2);
    ASSERT_EQ(entries.size(), 2u);
    // Goes by key, since the order in which the cache writes its entries is not part of the
    // contract tested here.
    for (const cachefile::Entry& written : entries)
        if (written.key == "fb:1")
            EXPECT_EQ(uint64_t(written.lastSendTime), (uint64_t(1) << 62) | uint64_t(sent.ticks));
        else
        {
            EXPECT_EQ(written.lastSendTime, 0) << "never sent";
            EXPECT_EQ(written.lastAlternateSendTime, 0);
        }

    Skarrow_SocialManager_LoadFriendCache(m_Social, nullptr);
    ASSERT_NE(Cached("fb:1"), nullptr);
    EXPECT_EQ(Cached("fb:1")->lastSendTime.ticks, sent.ticks);
    EXPECT_EQ(Cached("fb:1")->lastSendTime.kind, 1) << "universal";
}

// A missing file is an empty cache without an error; a truncated, damaged or unknown-version file
// is an empty cache with one error, and the manager goes on.
TEST_F(SocialFriendsTest, AnUnreadableCacheFileLoadsAsAnEmptyCacheWithOneError)
{
    struct Case
    {
        const char* what;
        std::string payload;
        bool truncateFile;
        size_t errors;
    };
    std::string hugeCount(1, char(2));
    PutLittle(hugeCount, 0x7FFFFFF0u, 4);
    // The truncated payload sits in a valid file: of its 22 bytes 9 remain, ending after three of
    // the key's four characters, so the cache reader must refuse it. The torn file has a whole
    // payload and is cut on disk afterwards. Both must end the same way for the manager.
    const Case cases[] = {
        {"missing", "", false, 0},
        {"unknown version", Bytes({7, 0, 0, 0, 0}), false, 1},
        {"truncated payload", VersionOne({{"fb:1", 3, 0}}).substr(0, 9), false, 1},
        {"count beyond the bytes", hugeCount, false, 1},
        {"torn file", VersionOne({{"fb:1", 3, 0}}), true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears what the row before left behind. For the "missing" row this is the whole
        // preparation, as nothing is written then.
        std::remove(CachePath().c_str());
        if (std::string(c.what) != "missing")
            WriteCacheFile(c.payload);
        if (c.truncateFile)
        {
            std::FILE* file = std::fopen(CachePath().c_str(), "r+b");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(ftruncate(fileno(file), 30), 0);
            std::fclose(file);
        }
        LogCapture log;
        Skarrow_SocialManager_LoadFriendCache(m_Social, nullptr);
        // The cache must exist even after a failed load, because friends' records are added to it
        // later.
        ASSERT_NE(m_Social->friendCache, nullptr);
        EXPECT_EQ(SfTestCacheOps::Count(m_Social->friendCache), 0);
        EXPECT_EQ(log.Count(kLogTypeError), c.errors);
    }
}

// The friends answer: a row with both ids empty or too few fields is logged and skipped; a friend
// known on both networks keeps one record, the one of its Game Center id when both have one; a new
// friend gets a record with its sent count acknowledged.
TEST_F(SocialFriendsTest, TheFriendsAnswerBuildsFriendsWithOneRecordEach)
{
    Skarrow_SocialManager_LoadFriendCache(m_Social, nullptr);
    // The same friend has a record under each of its ids. The baselines 1 and 2 merely tell the
    // two apart.
    Skarrow_FriendGiftState_t* byFacebook = State(1);
    Skarrow_FriendGiftState_t* byGameCenter = State(2);
    SfTestCacheOps::Set(m_Social->friendCache, SfString("fb2"), byFacebook);
    SfTestCacheOps::Set(m_Social->friendCache, SfString("G:2"), byGameCenter);
    Skarrow_SocialUser_t* users[] = {User("fb2", "Bo"), User("fb3", "Cy")};
    QorvArray* userArray = qorv::codegen::NewArray(GameClass("SocialUser"), 2);
    for (int32_t i = 0; i < 2; ++i)
        qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(userArray, i) = users[i];
    // The users must be stored before the answer comes, since its rows name them by id: "fb2" in a
    // row is resolved to users[0].
    Skarrow_SocialManager_StoreFacebookFriends(m_Social, userArray, nullptr);
    Skarrow_SocialManager_JoinFacebookFriendIds(m_Social, nullptr);
    LogCapture log;
    // A row holds the backend id, the Game Center id, the social network id, the score, one more
    // number, the sent count and an optional extra value. Row 1 has neither network id and row 4
    // ends after two fields, so both are skipped. Row 2 gives friend 2 with score 50; row 3 has no
    // Game Center id, a sent count of 2 and the extra value 9.
    const std::string data = "(1;;;10;0;3)(2;G:2;fb2;50;1;3)(3;;fb3;5;0;2;9)(4;G:4)";
    Skarrow_SocialManager_OnFriendsFetchAnswer(m_Social, false, SfString(Payload(data)), nullptr, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 2u) << "the row without ids and the short row";
    QorvArray* friends = Skarrow_SocialManager_get_Friends(m_Social, nullptr);
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(friends), 2);
    // Skipped rows leave no gaps: the kept rows fill the array in the order of the answer, from
    // index 0.
    Skarrow_Friend_t* both = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, 0);
    Skarrow_Friend_t* fresh = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, 1);
    EXPECT_EQ(both->id, 2);
    EXPECT_EQ(both->score, 50);
    EXPECT_EQ(both->giftState, byGameCenter) << "found by its Game Center id";
    EXPECT_EQ(both->socialNetworkUser, users[0]);
    EXPECT_EQ(fresh->socialNetworkUser, users[1]);
    EXPECT_EQ(fresh->value4, 9);
    ASSERT_NE(fresh->giftState, nullptr);
    // The sent count 2 becomes the baseline, so gifts from before this friend was known do not
    // show up as unseen.
    EXPECT_EQ(fresh->giftState->baseline, 2);
    EXPECT_EQ(Cached("fb3"), fresh->giftState);
    // "fb2" and "G:2" from above plus the new "fb3". The record not chosen for the friend on both
    // networks stays in the cache.
    EXPECT_EQ(SfTestCacheOps::Count(m_Social->friendCache), 3);
    EXPECT_TRUE(m_Social->friendsFetchedOnce);

    LogCapture badSignature;
    Skarrow_SocialManager_OnFriendsFetchAnswer(
        m_Social, false, SfString("{\"data\":\"(5;G:5;;1;1;1)\",\"sig\":\"00\"}"), nullptr, nullptr);
    EXPECT_EQ(badSignature.Count(kLogTypeError), 1u);
    // Compares the array itself, so even rebuilding an equal list would count as a change.
    EXPECT_EQ(Skarrow_SocialManager_get_Friends(m_Social, nullptr), friends) << "a mismatch changes nothing";
    // Unlike the answer above, this one is correctly signed and just has no rows. It therefore
    // does replace the list, and the result is null, not an empty array.
    Skarrow_SocialManager_OnFriendsFetchAnswer(m_Social, false, SfString(Payload("")), nullptr, nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_Friends(m_Social, nullptr), nullptr) << "empty data: no friends";
}

// More social network friends than the maximum (200): the first in id order are kept.
TEST_F(SocialFriendsTest, MoreSocialNetworkFriendsThanTheMaximumKeepTheFirstById)
{
    QorvArray* users = qorv::codegen::NewArray(GameClass("SocialUser"), 250);
    for (int32_t i = 0; i < 250; ++i)
    {
        char id[16];
        // Ids arrive in falling order, fb249 down to fb000. Keeping the first 200 as they arrive
        // would keep fb249 to fb050 and lose fb000, so the checks tell sorting from mere cutting.
        // The zero padding makes text order equal number order.
        std::snprintf(id, sizeof id, "fb%03d", 249 - i);
        qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i) = User(id, id);
    }
    Skarrow_SocialManager_StoreFacebookFriends(m_Social, users, nullptr);
    auto* stored = Skarrow_SocialManager_get_FacebookFriends(m_Social, nullptr);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(SfTestUserOps::Count(stored), 200);
    EXPECT_TRUE(SfTestUserOps::ContainsKey(stored, SfString("fb000")));
    EXPECT_TRUE(SfTestUserOps::ContainsKey(stored, SfString("fb199")));
    EXPECT_FALSE(SfTestUserOps::ContainsKey(stored, SfString("fb200")));
    EXPECT_TRUE(Skarrow_SocialManager_HasNewFacebookFriends(m_Social, nullptr));
}

// Unseen gifts: claiming with minimum 0 over unseen counts 3 and 0 gives 3 and leaves none.
TEST_F(SocialFriendsTest, ClaimingUnseenAcknowledgesEveryFriend)
{
    Skarrow_Friend_t* three = NewFriend(1, 0);
    three->giftCounter = 8;
    three->giftState = State(5);
    Skarrow_Friend_t* none = NewFriend(2, 0);
    none->giftCounter = 4;
    none->giftState = State(4);
    m_Social->friends = Friends({three, none});
    // Cleared first, so the flag seen after the claim was set by the claim. The unseen counts are
    // 8 − 5 = 3 and 4 − 4 = 0.
    m_Social->friendCacheDirty = false;
    EXPECT_EQ(Skarrow_SocialManager_ClaimUnseen(m_Social, 0, nullptr), 3);
    EXPECT_EQ(Skarrow_Friend_get_GiftProgress(three, nullptr), 0);
    EXPECT_EQ(Skarrow_Friend_get_GiftProgress(none, nullptr), 0);
    EXPECT_TRUE(m_Social->friendCacheDirty);
    // The first claim moved the baselines up to the counters, so nothing is left to claim.
    EXPECT_EQ(Skarrow_SocialManager_ClaimUnseen(m_Social, 0, nullptr), 0);
    three->giftCounter = 9;
    // The counter 9 over the baseline 8 is one unseen gift, raised to the minimum 5. The other
    // friend has none and adds nothing; were the minimum applied there too, the sum would be 10.
    EXPECT_EQ(Skarrow_SocialManager_ClaimUnseen(m_Social, 5, nullptr), 5) << "each counted at least the minimum";
    m_Social->friends = nullptr;
    EXPECT_EQ(Skarrow_SocialManager_ClaimUnseen(m_Social, 0, nullptr), 0);
}

// Two score refreshes within the interval send one request; its answer sets the friend's numbers.
TEST_F(SocialFriendsTest, TwoScoreRefreshesWithinTheIntervalSendOnce)
{
    // Id 7 is the one in the server's row, and the score 10 differs from the answered 120, so the
    // arrival can be seen.
    Skarrow_Friend_t* entry = NewFriend(7, 10);
    m_Social->friends = Friends({entry});
    Skarrow_SocialManager_RefreshFriendScores(m_Social, nullptr, nullptr);
    Skarrow_SocialManager_RefreshFriendScores(m_Social, nullptr, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (entry->score != 120 && std::chrono::steady_clock::now() < deadline)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(entry->score, 120);
    EXPECT_EQ(entry->giftCounter, 4);
    // Gives a second request, had one been started, a few frames to reach the server before the
    // count is read.
    RunFrames(3);
    EXPECT_EQ(m_ScoreRequests.load(), 1);
}

// The score post names the beaten friends best first: two and the count of the rest for five; a
// tie is not beaten; a friend without a social network user is never named.
TEST_F(SocialFriendsTest, TheScorePostNamesBeatenFriends)
{
    auto message = [](const std::vector<Skarrow_Friend_t*>& friends, int32_t highscore)
    { return SfText(Skarrow_SocialManager_BuildHighscoreMessage(Friends(friends), highscore, SfString("phone"), nullptr)); };
    std::vector<Skarrow_Friend_t*> five;
    const char* names[] = {"A", "B", "C", "D", "E"};
    // Scores run from 10 for A to 50 for E, so best first means E, then D.
    for (int i = 0; i < 5; ++i)
        five.push_back(NewFriend(i + 1, 10 * (i + 1), User(names[i], names[i])));
    // Gigi's score 1 is beaten as well, but she has no social network user. She is left out of the
    // count too: the "3 other friends" are C, B and A.
    five.push_back(NewFriend(9, 1, nullptr, Player("G:9", "Gigi")));
    EXPECT_EQ(message(five, 100), "I just scored 100 points in Skarrow on my phone and beat E!, D! and 3 other friends");
    EXPECT_EQ(message({NewFriend(1, 100, User("A", "A")), NewFriend(2, 99, User("B", "B"))}, 100),
              "I just scored 100 points in Skarrow on my phone and beat B!") << "a tie is not beaten";
    EXPECT_EQ(message({NewFriend(1, 1, nullptr, Player("G:1", "Gigi"))}, 100),
              "I just scored 100 points in Skarrow on my phone! Can you beat it?");
    // Three beaten friends are still all named, ordered by score: B with 7, C with 6, A with 5.
    // Names give way to a count for the five above.
    EXPECT_EQ(message({NewFriend(1, 5, User("A", "A")), NewFriend(2, 7, User("B", "B")), NewFriend(3, 6, User("C", "C"))},
                      100),
              "I just scored 100 points in Skarrow on my phone and beat B!, C! and A!");
}

// Downloaded pictures: the 8 by 8 placeholder is never stored, 9 by 8 is; a picture larger than
// 2048 pixels on a side and a body that does not decode are dropped with a logged error.
TEST_F(SocialFriendsTest, DownloadedPicturesAreDecodedWithinTheLimit)
{
    Skarrow_SocialUser_t* placeholder = User("fb8", "Ann");
    Skarrow_SocialUser_t* small = User("fb9", "Bo");
    Skarrow_SocialUser_t* big = User("big", "Cy");
    Skarrow_SocialUser_t* junk = User("junk", "Di");
    // The manager downloads pictures for the users stored here, and the ids lead to the four
    // prepared routes.
    StoreUsers({placeholder, small, big, junk});
    LogCapture log;
    Skarrow_SocialPictureBatch_t* batch = Skarrow_SocialManager_DownloadFriendPictures(m_Social, nullptr);
    // Done counts finished downloads whatever their outcome, so it reaches 4 although just one
    // picture is stored. A picture that fails must not hold up the batch.
    ASSERT_TRUE(RunUntil([&] { return Skarrow_SocialPictureBatch_get_Done(batch, nullptr) == 4; }));
    EXPECT_EQ(m_PictureRequests.load(), 4);
    EXPECT_EQ(placeholder->picture, nullptr) << "the placeholder of a failed download";
    ASSERT_NE(small->picture, nullptr);
    EXPECT_EQ(big->picture, nullptr) << "2049 pixels wide";
    EXPECT_EQ(junk->picture, nullptr);
    size_t dropped = 0;
    // Adds one for each message with this text. The oversized and the undecodable body make two;
    // the 8 by 8 placeholder decodes well and is passed over without such an error.
    for (const CapturedLog& entry : log.Messages())
        dropped += entry.message.find("SocialPictureDownload: a downloaded picture is dropped") != std::string::npos;
    EXPECT_EQ(dropped, 2u);
}

// Pausing holds a batch after its current download and clearing the pause resumes it; a new
// batch ends a paused one, which downloads nothing more.
TEST_F(SocialFriendsTest, PausedPictureBatchesWaitAndANewBatchEndsThem)
{
    Skarrow_SocialUser_t* a = User("a", "A");
    Skarrow_SocialUser_t* b = User("b", "B");
    Skarrow_SocialUser_t* c = User("c", "C");
    StoreUsers({a, b, c});
    Skarrow_SocialPictureBatch_t* first = Skarrow_SocialManager_DownloadFriendPictures(m_Social, nullptr);
    // Set while the first download is already under way. That one is finished, and the pause takes
    // hold before the next.
    Skarrow_SocialManager_set_PicturesPaused(m_Social, true, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Skarrow_SocialPictureBatch_get_Done(first, nullptr) == 1; }));
    RunFrames(20);
    EXPECT_EQ(m_PictureRequests.load(), 1) << "held after the current download";
    // Started while the pause still holds. It takes over from the first batch and does one
    // download of its own before it waits too.
    Skarrow_SocialPictureBatch_t* second = Skarrow_SocialManager_DownloadFriendPictures(m_Social, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Skarrow_SocialPictureBatch_get_Done(second, nullptr) == 1; }));
    RunFrames(20);
    EXPECT_EQ(m_PictureRequests.load(), 2);
    Skarrow_SocialManager_set_PicturesPaused(m_Social, false, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Skarrow_SocialPictureBatch_get_Done(second, nullptr) == 2; }));
    // A few more frames give the first batch the chance to wake after the pause is cleared; its
    // count must stay at 1.
    RunFrames(5);
    EXPECT_EQ(Skarrow_SocialPictureBatch_get_Done(first, nullptr), 1) << "the newer batch took over";
    // One download came from the first batch and two from the second, which skips the user who
    // already has a picture. Three users therefore cost three requests.
    EXPECT_EQ(m_PictureRequests.load(), 3);
    EXPECT_NE(a->picture, nullptr);
    EXPECT_NE(b->picture, nullptr);
    EXPECT_NE(c->picture, nullptr);
}

// A log-in wait uses up only focused frames shorter than half a second.
TEST(SocialLoginWait, CountsOnlyFocusedShortFrames)
{
    const struct
    {
        const char* what;
        float step;
        bool focus;
        float remaining;
    } cases[] = {
        {"a focused frame", 0.1f, true, 9.9f},
        {"focus lost", 0.1f, false, 10.0f},
        {"a frame of 0.5 s", 0.5f, true, 10.0f},
        {"a long pause", 30.0f, true, 10.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        float last = 100.0f;
        float remaining = 10.0f;
        socialrules::TickWait(last, remaining, 100.0f + c.step, c.focus);
        EXPECT_NEAR(remaining, c.remaining, 1e-4);
        // The last check time moves on even when the frame is not counted. If it stayed behind, a
        // skipped pause would be added to the next frame's length.
        EXPECT_FLOAT_EQ(last, 100.0f + c.step) << "the last check moves on";
    }
    float last = 0.0f;
    float remaining = 10.0f;
    int frames = 0;
    // Steps of 0.25 are exact in binary, so 10 / 0.25 gives exactly 40 frames with no rounding at
    // the end.
    for (float now = 0.25f; remaining > 0; now += 0.25f, ++frames)
        socialrules::TickWait(last, remaining, now, true);
    EXPECT_EQ(frames, 40) << "ten focused seconds";
}

// The manager's wait stops while the application has no focus.
TEST_F(SocialFriendsTest, TheLoginWaitStopsWithoutFocus)
{
    auto* wait = qorv::codegen::New<Skarrow_SocialWait_t>(GameClass("SocialWait"));
    Skarrow_SocialWait_ctor(wait, nullptr);
    Skarrow_SocialManager_StartTimeout(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->remaining, 10.0f);
    Skarrow_SocialManager_OnApplicationFocus(m_Social, false, nullptr);
    // Well under half a second, so this time would be counted if the application had the focus.
    // The lost focus is the one reason for it not to be.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Skarrow_SocialManager_TickWait(m_Social, wait, nullptr);
    EXPECT_FLOAT_EQ(wait->remaining, 10.0f);
    Skarrow_SocialManager_OnApplicationFocus(m_Social, true, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Skarrow_SocialManager_TickWait(m_Social, wait, nullptr);
    EXPECT_LT(wait->remaining, 10.0f);
    // A counted check takes off less than half a second, which gives the lower bound. The
    // unfocused check above already moved the last check time, so just the second sleep is
    // counted.
    EXPECT_GT(wait->remaining, 9.5f);
    EXPECT_FALSE(Skarrow_SocialWait_get_IsOver(wait, nullptr));
}

// The session states move the log-in state: open to 3 (also after a wait ran out), a failed log-in
// to 1, a plain close to 0, a close with an error to 1; opening changes nothing.
TEST_F(SocialFriendsTest, SessionStatesMoveTheLoginState)
{
    QorvClass* errorClass = GameClass("FacebookError");
    // Each row gives the session state, whether an error comes with it, and the log-in state and
    // open flag expected afterwards. State 6 appears twice, since the error alone decides between
    // 0 and 1.
    const struct
    {
        int32_t state;
        bool error;
        int32_t loginState;
        bool open;
    } cases[] = {{2, false, 2, false}, {3, false, 3, true}, {4, false, 3, true},
                 {5, true, 1, false},  {6, false, 0, false}, {6, true, 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Every round starts again from log-in state 2 and a closed session, so a row cannot pass
        // on what the row before left behind.
        Skarrow_SocialManager_set_FacebookLoginState(m_Social, 2, nullptr);
        Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, false, nullptr);
        QorvObject* error = c.error ? qorv::codegen::New<QorvObject>(errorClass) : nullptr;
        Skarrow_SocialManager_OnFacebookSessionStateChanged(m_Social, c.state,
                                                            reinterpret_cast<Skarrow_FacebookError_t*>(error), nullptr);
        EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), c.loginState);
        EXPECT_EQ(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr), c.open);
    }
    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 0, nullptr);
}

// A Game Center photo taken within the hour is not asked for again; an older one is, and the
// answer dates the record, which ends the wait.
TEST_F(SocialFriendsTest, AFreshGameCenterPhotoIsNotReloaded)
{
    QorvClass* textureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
    ASSERT_NE(textureClass, nullptr);
    Skarrow_GameCenterPlayerInfo_t* fresh = Player("G:1", "Gigi");
    fresh->picture = qorv::codegen::New<VexelEngine_Texture2D_t>(textureClass);
    // 3,599 seconds at 10,000,000 ticks each, one second short of the hour; the older record below
    // is one second past it. Both hold a picture, so the age alone decides.
    fresh->takenAt = UtcAgo(int64_t(3599) * 10000000);
    const System_DateTime_t freshTaken = fresh->takenAt;
    Skarrow_GameCenterPhotoRefresh_t* kept = Skarrow_GameCenterFriendsService_LoadPhoto(fresh, 1, nullptr, nullptr);
    // The refresh is stepped by hand. False on the first step means it ended without asking, and
    // the unchanged date confirms that.
    EXPECT_FALSE(Skarrow_GameCenterPhotoRefresh_MoveNext(kept, nullptr)) << "younger than an hour";
    EXPECT_EQ(fresh->takenAt.ticks, freshTaken.ticks);

    Skarrow_GameCenterPlayerInfo_t* old = Player("G:1", "Gigi");
    old->picture = fresh->picture;
    old->takenAt = UtcAgo(int64_t(3601) * 10000000);
    Skarrow_GameCenterPhotoRefresh_t* asked = Skarrow_GameCenterFriendsService_LoadPhoto(old, 1, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_GameCenterPhotoRefresh_MoveNext(asked, nullptr));
    EXPECT_TRUE(Skarrow_GameCenterPhotoRefresh_MoveNext(asked, nullptr)) << "waits for the answer";
    Skarrow_GameCenterPhotoRefresh_OnPhoto(asked, nullptr, nullptr, SfString("no photo"), nullptr);
    EXPECT_FALSE(Skarrow_GameCenterPhotoRefresh_MoveNext(asked, nullptr)) << "an error also ends the wait";
    // The date is now, to within a minute, although the answer was an error. A photo that fails to
    // load is therefore not asked for again until the next hour has passed.
    EXPECT_GT(old->takenAt.ticks, Skarrow_Clock_get_UtcNow(nullptr).ticks - int64_t(60) * 10000000);
}

// The gift button: arming switches its touch area and script on, disarming off; a click disarms
// it, counts the gift and sends it to the armed friend once.
TEST_F(SocialFriendsTest, TheGiftButtonSendsOneGiftPerClick)
{
    GameObject* host = CreateGameObject("GiftButton", "Transform", "BoxCollider", nullptr);
    ASSERT_NE(host, nullptr);
    EngineString error;
    Vexel::Component* script = AddComponentFromScripting(*host, GameClass("FriendGiftButton"), &error);
    ASSERT_NE(script, nullptr) << error.c_str();
    auto* button = reinterpret_cast<Skarrow_FriendGiftButton_t*>(Scripting::GetOrCreateManagedObject(script));
    auto* collider = host->QueryComponent<Collider>();
    // The button's own behaviour field points back at this script, so arming and disarming switch
    // the script itself. The checks below read the engine-side collider and behaviour, not the
    // managed fields.
    button->button = reinterpret_cast<VexelEngine_Behaviour_t*>(button);
    button->touchArea =
        reinterpret_cast<VexelEngine_Collider_t*>(Scripting::GetOrCreateManagedObject(collider));
    auto* behaviour = static_cast<Behaviour*>(script);
    Skarrow_Friend_t* entry = NewFriend(42, 0, User("fb:42", "Ann"));
    entry->giftState = State(0);
    // Disarms first, so the script and collider are known to be off and the effect of arming can
    // be seen.
    Skarrow_FriendGiftButton_Disarm(button, nullptr);
    EXPECT_FALSE(collider->GetEnabled());
    EXPECT_FALSE(behaviour->GetEnabled());
    Skarrow_FriendGiftButton_Arm(button, entry, nullptr);
    EXPECT_TRUE(collider->GetEnabled());
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(button->armed, entry);

    Skarrow_CounterArray_t* counters =
        Skarrow_PlayerProfile_get_Counters(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // The counters belong to the shared player profile, so the value is remembered here and put
    // back at the end.
    const int32_t before = Skarrow_CounterArray_get_Item(counters, 26, nullptr);
    m_Social->friendCacheDirty = false;
    // The missions hear of the gift (goal 48, once however often they start following).
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    Skarrow_MissionManager_FollowRun(missions, true, nullptr);
    Skarrow_MissionManager_FollowRun(missions, true, nullptr);
    // Turns on the journal of calls, which is then emptied, so it holds just what the click
    // causes. Following twice above must not make the gift appear there twice.
    missions->recording = true;
    using Journal = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
    Journal::Clear(Skarrow_MissionManager_get_Calls(missions, nullptr));
    Skarrow_FriendGiftButton_OnClick(button, nullptr);
    {
        auto* calls = Skarrow_MissionManager_get_Calls(missions, nullptr);
        std::string journal;
        for (int32_t i = 0; i < Journal::Count(calls); ++i)
            journal += SfText(Journal::Get(calls, i)) + ";";
        EXPECT_EQ("report 48 1 -1;", journal);
        Journal::Clear(calls);
    }
    // The mission manager is shared between tests, so recording and following are both switched
    // off again.
    missions->recording = false;
    Skarrow_MissionManager_FollowRun(missions, false, nullptr);
    EXPECT_FALSE(collider->GetEnabled()) << "disarmed by the click";
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(Skarrow_CounterArray_get_Item(counters, 26, nullptr), before + 1);
    // A record made by State has 0 here until a gift is sent, so any other value shows that the
    // click reached the friend.
    EXPECT_NE(entry->giftState->lastSendTime.ticks, 0) << "sent";
    EXPECT_TRUE(m_Social->friendCacheDirty);
    Skarrow_CounterArray_set_Item(counters, 26, before, nullptr);
    DestroyObjectImmediate(host);
}

// Friends by unseen count, highest first, counted from each gift state's baseline (never below 0)
// without moving a baseline; a friend is found by backend id.
TEST_F(SocialFriendsTest, FriendsSortByUnseenCountAndAreFoundById)
{
    // The unseen counts are 7 − 5 = 2 for this friend, 0 for the next (1 − 4 is below 0) and 6 for
    // the last. The third has a counter of 50 but no gift state, and must not come out on top
    // because of it.
    Skarrow_Friend_t* two = NewFriend(11, 0);
    two->giftCounter = 7;
    two->giftState = State(5);
    Skarrow_Friend_t* behind = NewFriend(12, 0);
    behind->giftCounter = 1;
    behind->giftState = State(4);
    Skarrow_Friend_t* stateless = NewFriend(13, 0);
    stateless->giftCounter = 50;
    Skarrow_Friend_t* six = NewFriend(14, 0);
    six->giftCounter = 6;
    six->giftState = State(0);

    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_SocialManager_GetFriendsByUnseenCount(m_Social, nullptr)), 0)
        << "no friends: an empty array";
    m_Social->friends = Friends({two, behind, stateless, six});
    QorvArray* sorted = Skarrow_SocialManager_GetFriendsByUnseenCount(m_Social, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(sorted), 4);
    EXPECT_EQ(qorv::codegen::ArrayElement<Skarrow_Friend_t*>(sorted, 0), six);
    EXPECT_EQ(qorv::codegen::ArrayElement<Skarrow_Friend_t*>(sorted, 1), two);
    // Reading the gift progress would have lowered this baseline from 4 to 1. Sorting has to work
    // the count out by itself, so that merely showing the list changes no record.
    EXPECT_EQ(behind->giftState->baseline, 4) << "sorting moves no baseline";
    // The manager's own list keeps its order, and a caller may rearrange the result without
    // touching it.
    EXPECT_NE(sorted, m_Social->friends) << "a new array";

    EXPECT_EQ(Skarrow_SocialManager_FindFriend(m_Social, 13, nullptr), stateless);
    EXPECT_EQ(Skarrow_SocialManager_FindFriend(m_Social, 99, nullptr), nullptr);
    m_Social->friends = nullptr;
    EXPECT_EQ(Skarrow_SocialManager_FindFriend(m_Social, 13, nullptr), nullptr);
}
