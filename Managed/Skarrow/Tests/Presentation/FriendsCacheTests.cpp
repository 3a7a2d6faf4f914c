// The friends cache: its file formats as plain functions (the binary record, an entry's value, the
// timestamp) with their refusals, and the cache in the running engine on a wall clock of the test's
// own: a day's validity, deletion of an expired or damaged cache, saves that change nothing for no
// friends, and the log-out that keeps only the Game Center players.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Presentation/FriendsCacheClock.h"
#include "Managed/Skarrow/Presentation/FriendsCacheRecord.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/FriendsCache.h"
#include "Skarrow/SocialUser.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
namespace record = SkarrowFriendsCache;

TEST(FriendsCacheRecord, RecordsRoundTripAndDamagedOnesAreRefused)
{
    const std::vector<record::Entry> entries = {
        {"0", "Ann,10,2,SocialNetwork"}, {"1", std::string(200, 'x')}, {"2", "B\xc3\xb6rge,7,0,GameCenter"}};
    const std::string bytes = record::WriteRecord(entries);
    // A 200-byte string takes a two-byte length.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    std::vector<record::Entry> read;
    std::string error;
    ASSERT_TRUE(record::ReadRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read, error))
        << error;
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].value, entries[i].value);

    struct Case
    {
        std::string bytes;
        const char* reason;
    };
    const Case refused[] = {
        {std::string("\x01\x00\x00", 3), "shorter than its count"},
        {std::string("\xff\xff\xff\xff", 4), "negative count"},
        {std::string("\x10\x00\x00\x00\x00\x00", 6), "more entries than"},
        {std::string("\x01\x00\x00\x00\x80\x80\x80\x80\x80\x01", 10), "more than five bytes"},
        {std::string("\x01\x00\x00\x00\x05"
                     "ab",
                     7),
         "past the end"},
        {std::string("\x02\x00\x00\x00\x00\x00\x00\x80", 8), "inside a string length"},
        {std::string("\x01\x00\x00\x00\x00\x00!", 7), "bytes after the last entry"},
        {std::string("\x01\x00\x00\x00\x01\xff\x00", 7), "not UTF-8"},
        {std::string("\x01\x00\x00\x00\x02\xc0\xaf\x00", 8), "not UTF-8"},
        {std::string("\x01\x00\x00\x00\xff\xff\xff\xff\x0f\x00", 10), "largest signed"},
    };
    for (const Case& c : refused)
    {
        error.clear();
        EXPECT_FALSE(
            record::ReadRecord(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), read, error))
            << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(read.empty());
    }
    EXPECT_TRUE(record::ReadRecord(nullptr, 0, read, error) == false);
}

TEST(FriendsCacheRecord, ValuesKeepTheirNamesAndRefuseBadNumbersAndOrigins)
{
    struct Case
    {
        const char* text;
        bool read;
        const char* name;
        int32_t score;
        int32_t second;
        int32_t origin;
    };
    const Case cases[] = {
        {"Ann,10,2,SocialNetwork", true, "Ann", 10, 2, 0},
        {"Bo,-5,+7,GameCenter", true, "Bo", -5, 7, 1},
        {"Smith, Jo,3,4,GameCenter", true, "Smith, Jo", 3, 4, 1},
        {",0,0,SocialNetwork", true, "", 0, 0, 0},
        {"Ann,10,2", false},
        {"Ann,ten,2,SocialNetwork", false},
        {"Ann,10,2.5,SocialNetwork", false},
        {"Ann,99999999999,2,SocialNetwork", false},
        {"Ann,10,2,Twitter", false},
        {"Ann,10,2,", false},
        {"Ann,,2,GameCenter", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        record::FriendValue value;
        std::string error;
        EXPECT_EQ(record::ReadValue(c.text, value, error), c.read) << c.text;
        if (!c.read)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(value.name, c.name);
        EXPECT_EQ(value.score, c.score);
        EXPECT_EQ(value.second, c.second);
        EXPECT_EQ(value.origin, c.origin);
        record::FriendValue again;
        ASSERT_TRUE(record::ReadValue(record::WriteValue(value), again, error)) << c.text;
        EXPECT_EQ(again.name, value.name);
    }
}

TEST(FriendsCacheRecord, TimestampsAreTheInvariantDateAndTime)
{
    // 2026-12-31 23:59:58 and the leap day of 2024.
    constexpr int64_t kNewYearsEve = 1798761598;
    EXPECT_EQ(record::WriteTimestamp(kNewYearsEve), "12/31/2026 23:59:58");
    int64_t read = 0;
    ASSERT_TRUE(record::ReadTimestamp("12/31/2026 23:59:58", read));
    EXPECT_EQ(read, kNewYearsEve);
    ASSERT_TRUE(record::ReadTimestamp("02/29/2024 00:00:00", read));
    EXPECT_EQ(record::WriteTimestamp(read), "02/29/2024 00:00:00");
    for (const char* bad : {"02/30/2024 00:00:00", "13/01/2024 00:00:00", "1/1/2024 0:00:00",
                            "12/31/2026 24:00:00", "12/31/2026 23:59:58 ", "yesterday", ""})
        EXPECT_FALSE(record::ReadTimestamp(bad, read)) << bad;
}

int64_t g_Now = 0;
int64_t TestClock()
{
    return g_Now;
}

class FriendsCacheTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        g_Now = 1798761598;
        m_Previous = record::SetWallClock(&TestClock);
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Key(), nullptr);
        std::error_code ignored;
        std::filesystem::remove(Path(), ignored);
    }
    void TearDown() override
    {
        record::SetWallClock(m_Previous);
        SkarrowEngineTest::TearDown();
    }
    static QorvString* S(const std::string& text) { return qorv::codegen::NewString(text.c_str()); }
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? "(null)" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    static QorvString* Key() { return S("FriendsCacheSaved"); }
    static std::string Path() { return Utf8(Skarrow_FriendsCache_GetPath(nullptr)); }
    static bool HasTimestamp() { return VexelEngine_PlayerPrefs_HasKey_Wrapper(Key(), nullptr); }
    static std::string Timestamp() { return Utf8(VexelEngine_PlayerPrefs_GetString_String(Key(), nullptr)); }
    static std::string FileBytes()
    {
        std::ifstream file(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& bytes) { std::ofstream(Path(), std::ios::binary) << bytes; }
    // A friend from the social network (with a user), from Game Center (with a player only) or
    // of no known origin.
    enum Source
    {
        kSocial,
        kGameCenter,
        kBoth,
        kNone
    };
    static Skarrow_Friend_t* NewFriend(const char* name, int32_t score, Source source)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        Skarrow_Friend_set_Name(made, S(name), nullptr);
        made->score = score;
        made->value2 = score / 10;
        if (source == kSocial || source == kBoth)
        {
            auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
            user->userName = S(name);
            made->socialNetworkUser = user;
        }
        if (source == kGameCenter || source == kBoth)
        {
            auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
            Skarrow_GameCenterPlayerInfo_ctor(player, S("G:1"), S(name), S(name), System_DateTime_t{}, nullptr);
            made->gameCenterPlayer = player;
        }
        return made;
    }
    static QorvArray* Friends(const std::vector<Skarrow_Friend_t*>& friends)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(friends.size()));
        for (size_t i = 0; i < friends.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, int32_t(i)) = friends[i];
        return array;
    }
    // "name score second origin" of each loaded friend; "(null)" for no array.
    static std::vector<std::string> Loaded()
    {
        QorvArray* loaded = Skarrow_FriendsCache_Load(nullptr);
        if (loaded == nullptr)
            return {"(null)"};
        std::vector<std::string> lines;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(loaded); ++i)
        {
            Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(loaded, i);
            lines.push_back(entry == nullptr
                                ? "null"
                                : Utf8(Skarrow_Friend_get_Name(entry, nullptr)) + " " +
                                      std::to_string(entry->score) + " " + std::to_string(entry->value2) +
                                      " " + std::to_string(entry->origin));
        }
        return lines;
    }
    record::WallClock m_Previous = nullptr;
};

// A save dates the cache; it is valid for a day: at once and 23 h later it loads, 25 h later the
// first check finds it expired and deletes the file and the timestamp; a timestamp ahead of the
// clock (the clock moved back) expires it too, and so does one that does not parse.
TEST_F(FriendsCacheTest, ACacheIsValidForADayAndAnExpiredOneIsDeleted)
{
    EXPECT_FALSE(Skarrow_FriendsCache_get_IsValid(nullptr)) << "no timestamp";
    Skarrow_FriendsCache_Save(Friends({NewFriend("Ann", 120, kSocial), NewFriend("Bo", 90, kGameCenter),
                                       NewFriend("Cy", 40, kNone)}),
                              nullptr);
    EXPECT_EQ(Timestamp(), "12/31/2026 23:59:58");
    ASSERT_TRUE(std::filesystem::exists(Path()));
    EXPECT_TRUE(Skarrow_FriendsCache_get_IsValid(nullptr)) << "a save of this very second";
    g_Now += 23 * 3600;
    EXPECT_TRUE(Skarrow_FriendsCache_get_IsValid(nullptr));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Ann 120 12 0", "Bo 90 9 1", "Cy 40 4 0"}));
    g_Now += 2 * 3600;
    EXPECT_TRUE(Skarrow_FriendsCache_IsExpired(nullptr));
    EXPECT_FALSE(HasTimestamp());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"(null)"}));

    struct Case
    {
        const char* timestamp;
        const char* why;
    };
    const Case expiring[] = {{"01/01/2027 00:00:00", "a save ahead of the clock"},
                             {"12/31/2025 23:59:58", "a save a year ago"},
                             {"12/30/2026 23:59:58", "a save exactly a day ago"},
                             {"Thursday", "a timestamp that does not parse"}};
    for (const Case& c : expiring)
    {
        g_Now = 1798761598;
        WriteFile(record::WriteRecord({{"0", "Ann,1,2,SocialNetwork"}}));
        VexelEngine_PlayerPrefs_SetString(Key(), S(c.timestamp), nullptr);
        EXPECT_FALSE(Skarrow_FriendsCache_get_IsValid(nullptr)) << c.why;
        EXPECT_FALSE(HasTimestamp()) << c.why;
        EXPECT_FALSE(std::filesystem::exists(Path())) << c.why;
    }
}

// Saving nothing (null, empty, only null slots) leaves an existing cache's file and timestamp as
// they were; Delete without a timestamp keeps the file.
TEST_F(FriendsCacheTest, SavingNothingChangesNothing)
{
    Skarrow_FriendsCache_Save(Friends({NewFriend("Ann", 1, kSocial)}), nullptr);
    const std::string bytes = FileBytes();
    const std::string saved = Timestamp();
    g_Now += 60;
    Skarrow_FriendsCache_Save(nullptr, nullptr);
    Skarrow_FriendsCache_Save(Friends({}), nullptr);
    Skarrow_FriendsCache_Save(Friends({nullptr, nullptr}), nullptr);
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(Timestamp(), saved);
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Key(), nullptr);
    Skarrow_FriendsCache_Delete(nullptr);
    EXPECT_TRUE(std::filesystem::exists(Path()));
}

// A log-out of the social network keeps the Game Center players (a friend known on both counts as
// the social network's) and renews the timestamp; a cache of social network friends only goes.
TEST_F(FriendsCacheTest, ALogOutKeepsOnlyTheGameCenterPlayers)
{
    Skarrow_FriendsCache_Save(Friends({NewFriend("Ann", 120, kSocial), NewFriend("Bo", 90, kGameCenter),
                                       NewFriend("Di", 70, kBoth), NewFriend("Ed", 50, kGameCenter)}),
                              nullptr);
    g_Now += 3600;
    Skarrow_FriendsCache_RemoveSocialNetworkFriends(nullptr);
    EXPECT_EQ(Timestamp(), "01/01/2027 00:59:58");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Bo 90 9 1", "Ed 50 5 1"}));

    Skarrow_FriendsCache_Save(Friends({NewFriend("Ann", 120, kSocial), NewFriend("Cy", 40, kNone)}), nullptr);
    Skarrow_FriendsCache_RemoveSocialNetworkFriends(nullptr);
    EXPECT_FALSE(HasTimestamp());
    EXPECT_FALSE(std::filesystem::exists(Path()));
    // Nothing cached: nothing to keep and nothing raised.
    Skarrow_FriendsCache_RemoveSocialNetworkFriends(nullptr);
    EXPECT_FALSE(HasTimestamp());
}

// A malformed entry of a valid cache is skipped (logged) and the others load in their order, with
// no empty slots; a damaged file is refused with a logged error and the cache goes; a name with
// commas reads back whole.
TEST_F(FriendsCacheTest, MalformedEntriesAreSkippedAndADamagedFileIsRefused)
{
    Skarrow_FriendsCache_Save(Friends({NewFriend("Smith, Jo", 3, kSocial)}), nullptr);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Smith, Jo 3 0 0"}));

    WriteFile(record::WriteRecord({{"0", "Ann,10,1,SocialNetwork"},
                                   {"1", "Bo,ten,1,GameCenter"},
                                   {"2", "Cy,1,1"},
                                   {"", "Empty,1,1,GameCenter"},
                                   {"4", ""},
                                   {"5", "Di,4,1,Pigeon"},
                                   {"6", "Ed,5,0,GameCenter"}}));
    m_Log.Clear();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Ann 10 1 0", "Ed 5 0 1"}));
    EXPECT_TRUE(m_Log.Contains("entry \"1\" is skipped"));
    EXPECT_TRUE(m_Log.Contains("entry \"5\" is skipped"));
    EXPECT_TRUE(HasTimestamp());

    const std::string damaged[] = {std::string("\x05\x00\x00\x00", 4), std::string("\x01\x00", 2),
                                   record::WriteRecord({{"0", "Ann,1,1,GameCenter"}}) + "tail"};
    for (const std::string& bytes : damaged)
    {
        Skarrow_FriendsCache_Save(Friends({NewFriend("Ann", 1, kSocial)}), nullptr);
        WriteFile(bytes);
        m_Log.Clear();
        EXPECT_EQ(Loaded(), (std::vector<std::string>{"(null)"}));
        EXPECT_TRUE(m_Log.Contains("is refused")) << bytes.size();
        EXPECT_FALSE(HasTimestamp());
        EXPECT_FALSE(std::filesystem::exists(Path()));
    }
    // A valid timestamp without its file reads as no data and keeps the timestamp.
    Skarrow_FriendsCache_Save(Friends({NewFriend("Ann", 1, kSocial)}), nullptr);
    std::filesystem::remove(Path());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"(null)"}));
}
} // namespace
