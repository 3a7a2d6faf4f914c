// Skarrow.FriendsCache (FriendsCache.decl) over the file formats of FriendsCacheRecord.h.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Presentation/FriendsCacheClock.h"
#include "Managed/Skarrow/Presentation/FriendsCacheRecord.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Memory/EngineString.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsCache.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/SocialUser.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/FriendsCache.usages.h"

namespace
{
namespace record = SkarrowFriendsCache;

// A cache file larger than this is refused unread (the friends lists hold a few hundred at most).
constexpr uint64_t kMaxFileBytes = 4u << 20;

// Adds the zone's offset, daylight saving included, to the UTC seconds: at 12:00 UTC in a zone two
// hours ahead, the result reads as 14:00. The value can therefore jump when the zone or its offset
// changes.
int64_t SystemWallSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return int64_t(now) + int64_t(local.tm_gmtoff);
}

// Holds a callable clock at all times, as SetWallClock turns null into the system one. It is a
// plain variable without a lock.
SkarrowFriendsCache::WallClock g_Clock = &SystemWallSeconds;

QorvString* Text(const std::string& utf8)
{
    return qorv::vm::String::NewLen(utf8.data(), uint32_t(utf8.size()));
}

// Null becomes an empty string, so callers can join or compare the result without a test.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The preference under this key holds the time of the last save. The friends themselves are in the
// file, and the cache counts as valid only through this key.
QorvString* Key()
{
    return qorv::vm::String::New("FriendsCacheSaved");
}

void LogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text("FriendsCache: " + text)), nullptr, nullptr);
}

bool HasTimestamp()
{
    return VexelEngine_PlayerPrefs_HasKey_Wrapper(Key(), nullptr);
}

// The records of the file; false (logged) when it cannot be read or is damaged.
bool ReadEntries(const std::string& path, std::vector<record::Entry>& entries)
{
    EngineString bytes;
    // A missing file is not logged, unlike the failures below.
    if (!FileExists(EngineString(path.c_str())))
        return false;
    const uint64_t size = GetFileLength(EngineString(path.c_str()));
    // Tested before reading, so an oversized file is not loaded into memory. The limit is
    // 4,194,304 bytes, and a file of exactly that size is still accepted.
    if (size > kMaxFileBytes)
    {
        LogError(path + " is refused: " + std::to_string(size) + " bytes are more than a friends list takes");
        return false;
    }
    if (!ReadTextFile(EngineString(path.c_str()), bytes))
    {
        LogError(path + " cannot be read");
        return false;
    }
    std::string error;
    if (!record::ReadRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries, error))
    {
        LogError(path + " is refused: " + error);
        return false;
    }
    return true;
}
} // namespace

namespace SkarrowFriendsCache
{
WallClock SetWallClock(WallClock clock)
{
    const WallClock previous = g_Clock;
    g_Clock = clock != nullptr ? clock : &SystemWallSeconds;
    return previous;
}

int64_t NowWallSeconds()
{
    return g_Clock();
}
} // namespace SkarrowFriendsCache

extern "C" QorvString* Skarrow_FriendsCache_GetPath(const QorvMethod*)
{
    // The user data path ends with its separator.
    return Text(Utf8(Skarrow_DeviceUtility_GetUserDataPath(nullptr)) + "friendscache.dat");
}

// Not a pure query: a cache found expired is deleted here, file and timestamp. A save at second
// 1000 is good up to second 87399 and expired from 87400 on. Without a timestamp it answers true
// and deletes nothing.
extern "C" bool Skarrow_FriendsCache_IsExpired(const QorvMethod*)
{
    if (!HasTimestamp())
        return true;
    const std::string text = Utf8(VexelEngine_PlayerPrefs_GetString_String(Key(), nullptr));
    int64_t saved = 0;
    const int64_t now = SkarrowFriendsCache::NowWallSeconds();
    // The timestamp keeps whole seconds: a save of this second is not ahead of the clock.
    if (record::ReadTimestamp(text, saved) && saved <= now && now - saved < 86400)
        return false;
    // Reached when the timestamp does not parse, lies ahead of the clock or is a full day old.
    Skarrow_FriendsCache_Delete(nullptr);
    return true;
}

extern "C" bool Skarrow_FriendsCache_get_IsValid(const QorvMethod*)
{
    return !Skarrow_FriendsCache_IsExpired(nullptr);
}

namespace
{
// The cached friends in the file's order while the cache is valid, entries that do not parse left
// out (logged); false when the cache is not valid or the file is missing or damaged (a damaged
// file goes with its timestamp: it never becomes valid again).
bool LoadValues(std::vector<record::FriendValue>& friends)
{
    // Cleared before anything can fail, so a false result comes with an empty list.
    // RemoveSocialNetworkFriends relies on that.
    friends.clear();
    if (!Skarrow_FriendsCache_get_IsValid(nullptr))
        return false;
    const std::string path = Utf8(Skarrow_FriendsCache_GetPath(nullptr));
    std::vector<record::Entry> entries;
    if (!ReadEntries(path, entries))
    {
        // ReadEntries gives false for a missing file too; this second look tells the cases apart,
        // and only a file that is there gets deleted.
        if (FileExists(EngineString(path.c_str())))
            Skarrow_FriendsCache_Delete(nullptr);
        return false;
    }
    for (const record::Entry& entry : entries)
    {
        // Pairs with an empty half are dropped without a log line.
        if (entry.key.empty() || entry.value.empty())
            continue;
        record::FriendValue value;
        std::string error;
        if (!record::ReadValue(entry.value, value, error))
        {
            LogError("entry \"" + entry.key + "\" is skipped: " + error);
            continue;
        }
        friends.push_back(std::move(value));
    }
    return true;
}

// Replaces the file in one step and dates it; nothing for no friends. A file that cannot be
// written leaves the one before whole, and its timestamp.
void SaveValues(const std::vector<record::FriendValue>& friends)
{
    if (friends.empty())
        return;
    std::vector<record::Entry> entries;
    // The keys are just positions, "0", "1" and so on: the size is read before the new entry is
    // added. LoadValues uses them only in its log messages.
    for (const record::FriendValue& value : friends)
        entries.push_back({std::to_string(entries.size()), record::WriteValue(value)});
    const std::string bytes = record::WriteRecord(entries);
    const std::string path = Utf8(Skarrow_FriendsCache_GetPath(nullptr));
    if (!WriteBytesToFile(bytes.data(), bytes.size(), EngineString(path.c_str())))
    {
        LogError(path + " cannot be written");
        return;
    }
    // Dated only after the write has succeeded; the other order could give old friends a fresh
    // date.
    VexelEngine_PlayerPrefs_SetString(
        Key(), Text(record::WriteTimestamp(SkarrowFriendsCache::NowWallSeconds())), nullptr);
}
} // namespace

// Null means there is no usable cache. A valid cache whose entries were all skipped gives an empty
// array instead.
extern "C" QorvArray* Skarrow_FriendsCache_Load(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsCache_Load);
    std::vector<record::FriendValue> friends;
    if (!LoadValues(friends))
        return nullptr;
    QorvClass* friendClass = QORV_CLASS("Skarrow.Friend");
    QorvArray* array = qorv::codegen::NewArray(friendClass, int32_t(friends.size()));
    for (size_t i = 0; i < friends.size(); ++i)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(friendClass);
        Skarrow_Friend_ctor(made, nullptr);
        Skarrow_Friend_set_Name(made, Text(friends[i].name), nullptr);
        made->score = friends[i].score;
        made->value2 = friends[i].second;
        made->origin = friends[i].origin;
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, int32_t(i)) = made;
    }
    return array;
}

// Copies the friends into plain values and stores them. Null elements are left out; a null array,
// or one with nothing but nulls, leaves the existing cache as it is.
extern "C" void Skarrow_FriendsCache_Save(QorvArray* friends, const QorvMethod*)
{
    std::vector<record::FriendValue> values;
    for (int32_t i = 0; friends != nullptr && i < qorv::codegen::ArrayLength(friends); ++i)
    {
        Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
        if (entry == nullptr)
            continue;
        record::FriendValue value;
        value.name = Utf8(Skarrow_Friend_get_Name(entry, nullptr));
        value.score = entry->score;
        value.second = entry->value2;
        // Game Center is recorded only for a friend who has that player and no social network
        // user. With both, or with neither, the origin is the social network.
        value.origin = entry->gameCenterPlayer != nullptr && entry->socialNetworkUser == nullptr
                           ? record::kOriginGameCenter
                           : record::kOriginSocialNetwork;
        values.push_back(std::move(value));
    }
    SaveValues(values);
}

// Does nothing without a timestamp, even if a file exists; such a file is not read anyway, since
// IsExpired asks for the timestamp first.
extern "C" void Skarrow_FriendsCache_Delete(const QorvMethod*)
{
    if (!HasTimestamp())
        return;
    const EngineString path(Utf8(Skarrow_FriendsCache_GetPath(nullptr)).c_str());
    if (FileExists(path) && !DeleteFileOrDirectory(path))
        LogError(std::string(path.c_str()) + " cannot be deleted");
    // Removed even when the file could not be deleted, so a file left behind no longer counts as a
    // cache.
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Key(), nullptr);
}

extern "C" void Skarrow_FriendsCache_RemoveSocialNetworkFriends(const QorvMethod*)
{
    std::vector<record::FriendValue> cached;
    // The result can be ignored: on failure the list is empty, and the branch below deletes what
    // is left.
    LoadValues(cached);
    std::vector<record::FriendValue> kept;
    for (record::FriendValue& value : cached)
        if (value.origin != record::kOriginSocialNetwork)
            kept.push_back(std::move(value));
    // SaveValues ignores an empty list and would leave the old file in place, so that case needs a
    // delete. Saving the remaining friends also dates the cache anew.
    if (kept.empty())
        Skarrow_FriendsCache_Delete(nullptr);
    else
        SaveValues(kept);
}
