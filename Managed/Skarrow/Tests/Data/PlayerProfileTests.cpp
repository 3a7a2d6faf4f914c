// The player profile (PlayerProfile.decl) in the temporary user data folder of the game services'
// fixture, with the tests' own checksum key: first start and lost profiles, the ring of copies,
// damaged and unusable copies, the record's keys and arrays, the golden file, the accessor rules
// and the operations on what the player owns.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Files/GuardedFile.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "SkarrowTests/Handlers.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
using ProfileRewardList = std::remove_pointer_t<decltype(Skarrow_PlayerProfile_t::key82)>;
using ProfileRewardOps = qorv::corlib::ListOps<ProfileRewardList, Skarrow_RewardRecord_t*>;
using ProfileItemMap = std::remove_pointer_t<decltype(Skarrow_PlayerProfile_t::itemCounts)>;
using ProfileItemOps = qorv::corlib::DictionaryOps<ProfileItemMap, int32_t, int32_t>;

// The same text goes to the profile in SetUp and to the digest functions in WriteCopy and
// ReadBlock. All three have to agree, or copies written by a test fail verification in the profile
// and copies written by the profile fail it in ReadBlock.
constexpr char kProfileTestKey[] = "checksum key of the profile tests";

// A data block of the profile file, written the way the profile writes it.
struct ProfileBlock
{
    // Key and value texts in file order. A vector of pairs keeps that order and would also keep a
    // repeated key, so comparing two records with == checks the order of the keys as well as their
    // values.
    std::vector<std::pair<std::u16string, std::u16string>> record;
    // The two maps that follow the record, each entry a kind's member name with a number. Bytes
    // and Parse both walk them as counts first, then levels, and swapping them on one side would
    // load item counts as upgrade levels.
    std::vector<std::pair<std::u16string, int32_t>> counts;
    std::vector<std::pair<std::u16string, int32_t>> levels;

    // Lays the block out as version 1, the number of record entries, the name and value texts,
    // then for each map its size and its entries. A block with the single pair Coins/77 therefore
    // gives 1, 1, "Coins", "77", 0, 0. With empty maps the block ends in the two map sizes, so
    // taking a few bytes off its end cuts into them.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        enummaps::AppendInt32(out, 1);
        enummaps::AppendInt32(out, int32_t(record.size()));
        for (const auto& [name, value] : record)
        {
            enummaps::AppendString(out, name);
            enummaps::AppendString(out, value);
        }
        // An empty map still writes its size of 0; without it a reader would take the next map's
        // size, or the end of the data, for this one's.
        for (const auto* map : {&counts, &levels})
        {
            enummaps::AppendInt32(out, int32_t(map->size()));
            for (const auto& [name, value] : *map)
            {
                enummaps::AppendString(out, name);
                enummaps::AppendInt32(out, value);
            }
        }
        return out;
    }
    // Parses a data block; false when it is cut.
    bool Parse(const std::vector<uint8_t>& bytes)
    {
        // Reads the fields in the order Bytes writes them. Entries are appended as they are read,
        // so the block has to be empty beforehand, and after a false result it keeps whatever was
        // read before the cut.
        enummaps::ByteReader reader(bytes.data(), bytes.size());
        int32_t version = 0, count = 0;
        if (reader.ReadInt32(version) != enummaps::ReadResult::kOk ||
            reader.ReadInt32(count) != enummaps::ReadResult::kOk)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            std::u16string name, value;
            if (reader.ReadString(name) != enummaps::ReadResult::kOk ||
                reader.ReadString(value) != enummaps::ReadResult::kOk)
                return false;
            record.emplace_back(name, value);
        }
        // The variable count is used again for each map's size. The read has to succeed before the
        // inner loop runs, as otherwise the loop would go on with the size left from the list
        // before.
        for (auto* map : {&counts, &levels})
        {
            if (reader.ReadInt32(count) != enummaps::ReadResult::kOk)
                return false;
            for (int32_t i = 0; i < count; ++i)
            {
                std::u16string name;
                int32_t value = 0;
                if (reader.ReadString(name) != enummaps::ReadResult::kOk ||
                    reader.ReadInt32(value) != enummaps::ReadResult::kOk)
                    return false;
                map->emplace_back(name, value);
            }
        }
        // Bytes left over after the second map also make the result false, so a test that reads a
        // copy back notices surplus data as well as a cut.
        return reader.Remaining() == 0;
    }
    // Returns the first entry of that name as a pointer into the record, valid while the block
    // lives and its record does not change. A null result means the key is absent, which the tests
    // keep apart from a key stored with an empty text; they check for null before they dereference
    // it.
    const std::u16string* Find(std::u16string_view name) const
    {
        for (const auto& entry : record)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    }
};

// Fixture that plays several starts of the game in one process. A test arranges files and
// preferences first, then calls Profile(), changes and saves the profile, and calls Restart() to
// see what the next start reads. Copies are made and checked through the guarded file functions
// rather than through the profile, so the file format is tested from both sides.
class PlayerProfileTest : public GameServicesTest
{
protected:
    // The base fixture is set up first because the profile lives in its temporary user data
    // folder. The checksum key and the recording have to be ready before the first Profile() call:
    // that call loads the copies, checks them with the key and may already send an event.
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text(kProfileTestKey), nullptr);
        SkarrowAnalyticsRecording::Start();
    }

    // Makes and loads the profile at the first call and returns the same object afterwards. A test
    // that needs certain files or a start marker has to put them in place before this call, since
    // loading happens here.
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    // A new start of the game: the next use makes and loads a new profile.
    static Skarrow_PlayerProfile_t* Restart()
    {
        // Dropping the static instance is the whole restart. The files, the preferences and the
        // recorded events stay, changes that were not saved are lost, and a pointer to the earlier
        // profile still shows the earlier values, so callers take the returned one.
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
        return Profile();
    }
    static std::string Path() { return Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr)); }
    // The copies stand next to each other as the save path with a number added, for example
    // profile.dat.3 for slot 3.
    static std::string SlotPath(int32_t slot) { return Path() + "." + std::to_string(slot); }
    static void WriteCopy(int32_t slot, const std::vector<uint8_t>& data)
    {
        // Tests call this before the profile has saved anything, so the folder may not exist yet
        // and writing the file would fail.
        std::filesystem::create_directories(std::filesystem::path(Path()).parent_path());
        uint8_t digest[guarded::kDigestSize];
        // The size of the array counts the terminating zero, and the subtraction leaves it out.
        // With the zero included the digest would belong to another key and the profile would
        // refuse the copy.
        guarded::ComputeDigest(reinterpret_cast<const uint8_t*>(kProfileTestKey), sizeof(kProfileTestKey) - 1,
                               data.data(), data.size(), digest);
        std::string error;
        // The digest is taken over the data as given, so a block that was cut beforehand still
        // makes a copy that verifies. ASSERT needs a function returning void, and its failure
        // leaves this function only: the calling test carries on.
        ASSERT_TRUE(guarded::WriteGuardedFile(SlotPath(slot), digest, data.data(), data.size(), error))
            << error;
    }
    // A new start of the game on a device root that holds only one copy with this record.
    static Skarrow_PlayerProfile_t*
    RestartWithOnly(const std::vector<std::pair<std::u16string, std::u16string>>& record)
    {
        // Clears the five slots of the ring, so that no copy of an earlier save can be chosen
        // instead of the new one. Removing a file that does not exist is no error for the library.
        for (int32_t slot = 0; slot < 5; ++slot)
            std::filesystem::remove(SlotPath(slot));
        // Both maps stay empty, so the profile made from this block takes no item counts or
        // upgrade levels from the file.
        ProfileBlock block;
        block.record = record;
        WriteCopy(0, block.Bytes());
        return Restart();
    }
    static std::vector<uint8_t> FileBytes(const std::string& path)
    {
        // A path that cannot be opened gives an empty vector and no error, because the iterator
        // over an unopened stream is at its end at once. Comparing the contents of two absent
        // files would thus succeed, which is why SlotsHolding asks for existence first.
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The data block of a slot's copy, verified with the tests' key.
    static ProfileBlock ReadBlock(int32_t slot)
    {
        std::vector<uint8_t> payload;
        std::string error;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a
        // failure the returned block is empty or partly filled, and the callers' own null checks
        // on Find stop the test before an absent value is read.
        EXPECT_EQ(guarded::ReadGuardedFile(SlotPath(slot), reinterpret_cast<const uint8_t*>(kProfileTestKey),
                                           sizeof(kProfileTestKey) - 1, payload, error),
                  guarded::ReadStatus::kVerified)
            << slot << " " << error;
        ProfileBlock block;
        EXPECT_TRUE(block.Parse(payload));
        return block;
    }
    // The analytics events the profile sent.
    static std::vector<std::string> Sent() { return SkarrowAnalyticsRecording::Events(); }
    // Gives -1 for a kind that the map does not list, so a result of 0 means a kind that is
    // counted and of which the player has none. The tests rely on this difference for dropped and
    // uncounted kinds.
    static int32_t ItemCount(Skarrow_PlayerProfile_t* profile, int32_t kind)
    {
        int32_t count = 0;
        return ProfileItemOps::TryGetValue(profile->itemCounts, kind, &count) ? count : -1;
    }
    // Writes even when nothing has changed, unlike SaveIfChanged, and leaves the changed flag
    // clear. Tests use it both to force a new pair of copies and to start from an unchanged
    // profile.
    static void Save(Skarrow_PlayerProfile_t* profile) { Skarrow_PlayerProfile_Save(profile, nullptr); }
    // The slots whose copy holds exactly these bytes.
    static std::vector<int32_t> SlotsHolding(const std::vector<uint8_t>& bytes)
    {
        // Looks at eight slots although the ring has five, so a copy written past the end of the
        // ring would appear in the result and fail the comparison. The slots come out in rising
        // order.
        std::vector<int32_t> slots;
        for (int32_t slot = 0; slot < 8; ++slot)
            if (std::filesystem::exists(SlotPath(slot)) && FileBytes(SlotPath(slot)) == bytes)
                slots.push_back(slot);
        return slots;
    }
    // A record with a fixed reward type, in which the tests vary kind and id. The kind decides the
    // place in the pending list, and the id decides whether a record counts as already listed. The
    // constructor is called here explicitly after the allocation, before the fields are set.
    Skarrow_RewardRecord_t* Reward(int32_t kind, int64_t id)
    {
        auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = kind;
        record->rewardType = 1;
        record->id = id;
        return record;
    }
    static std::vector<int32_t> Kinds(ProfileRewardList* list)
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < ProfileRewardOps::Count(list); ++i)
            kinds.push_back(ProfileRewardOps::Get(list, i)->kind);
        return kinds;
    }
    // A null array gives an empty vector, so a profile without the array fails the comparison in
    // the test instead of being dereferenced.
    static std::vector<int32_t> IntsOf(QorvArray* array)
    {
        std::vector<int32_t> values;
        for (int32_t i = 0; array != nullptr && i < qorv::codegen::ArrayLength(array); ++i)
            values.push_back(qorv::codegen::ArrayElement<int32_t>(array, i));
        return values;
    }
};

// --- Start-up ----------------------------------------------------------------------------------------

TEST_F(PlayerProfileTest, FirstStartStoresTheMarkerReportsNothingAndHasTheDefaults)
{
    // This call finds neither the marker nor a copy. It has to store the marker itself, because
    // that is how a later start can tell a lost profile from a new installation.
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(VexelEngine_PlayerPrefs_HasKey_Wrapper(Text("ProfileFirstStart"), nullptr));
    // Not loaded means that the values below come from the defaults and not from a copy. Kinds 3
    // and 15 must give 0 and not -1: they are counted from the start, even with nothing owned.
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(profile, nullptr), 5);
    EXPECT_EQ(ItemCount(profile, 1), 3);
    EXPECT_EQ(ItemCount(profile, 3), 0);
    EXPECT_EQ(ItemCount(profile, 15), 0);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_Key37(profile, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_Key38(profile, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_Key83(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_MissionSet(profile, nullptr), -1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key139(profile, nullptr), -1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key129(profile, nullptr), -1);
    // A start does not write a copy by itself. Slot 0 is the one to look at, since a save into an
    // empty folder uses it.
    EXPECT_FALSE(std::filesystem::exists(SlotPath(0)));
}

TEST_F(PlayerProfileTest, AStartWithTheMarkerAndNoFileReportsTheLostProfile)
{
    // The marker is set before the profile exists, so that this start looks like a later one whose
    // files have gone.
    VexelEngine_PlayerPrefs_SetInt(Text("ProfileFirstStart"), 1, nullptr);
    Profile();
    EXPECT_EQ(Sent(), std::vector<std::string>{"LogEvent(ProfileLost, {\"error\":\"no copy of the profile was found\"})"});
}

// A saved profile loads back on the next start; nothing is reported, the changed flag is clear.
TEST_F(PlayerProfileTest, ASavedProfileLoadsOnTheNextStart)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    Skarrow_PlayerProfile_set_Coins(profile, 1234, nullptr);
    Skarrow_PlayerProfile_set_Key17(profile, true, nullptr);
    // The text contains a comma, which is the separator inside stored arrays, and a semicolon. A
    // plain text value must come back whole and not be split at either of them.
    Skarrow_PlayerProfile_set_Key60(profile, Text("a, text; with separators"), nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    profile = Restart();
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 1234);
    // The field behind the coins holds a masked number, so reading it directly must not show 1234,
    // while the accessor does. Code that needs the balance has to go through the accessor.
    EXPECT_NE(profile->key0, 1234) << "held masked";
    EXPECT_TRUE(Skarrow_PlayerProfile_get_Key17(profile, nullptr));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_Key60(profile, nullptr)), "a, text; with separators");
    EXPECT_TRUE(Sent().empty());
    // One save writes two copies, slots 0 and 1 for the first save. Reading slot 1 shows that the
    // second copy is complete and verifies too.
    const ProfileBlock block = ReadBlock(1);
    ASSERT_NE(block.Find(u"Coins"), nullptr);
    EXPECT_EQ(*block.Find(u"Coins"), u"1234") << "plain in the file";
}

// --- The ring of copies ---------------------------------------------------------------------------------

TEST_F(PlayerProfileTest, SavesFromAnEmptyFolderRotateThroughTheRingOfFive)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // Slots written by four saves in a row, two copies a save. Saves 1 and 2 fill slots 0 to 3.
    // Save 3 takes the empty slot 4 and slot 0 from save 1. Save 4 takes slot 1, the last copy of
    // save 1, and slot 2 from save 2. After that slot 3 still holds save 2 and slots 0 and 4 hold
    // save 3, so older states remain next to the newest.
    const std::vector<std::vector<int32_t>> expected = {{0, 1}, {2, 3}, {0, 4}, {1, 2}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // A different balance for each save makes its bytes differ from the other saves, so
        // SlotsHolding can tell which slots belong to which save.
        Skarrow_PlayerProfile_set_Coins(profile, int32_t(100 + i), nullptr);
        Save(profile);
        std::vector<uint8_t> written;
        // The loop leaves the bytes of the last slot in the list. The comparison that follows then
        // shows that the other slot has the same bytes and that no further slot does.
        for (int32_t slot : expected[i])
            written = FileBytes(SlotPath(slot));
        EXPECT_EQ(SlotsHolding(written), expected[i]) << "save " << i + 1;
        // A coarse file-system clock gives both copies of one save the same write time.
        int64_t time = 0;
        // Both copies get the time of the first one, so which slot the next save takes rests on
        // the rule for equal times and not on how finely the file system happens to count.
        ASSERT_TRUE(guarded::GetWriteTimeNs(SlotPath(expected[i][0]), time));
        for (int32_t slot : expected[i])
            ASSERT_TRUE(guarded::SetWriteTimeNs(SlotPath(slot), time));
    }
    // The last round stored 100 + 3, so 103 shows that the newest of the saves still in the ring
    // was chosen.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(Restart(), nullptr), 103);
}

// Copies dated in the future (a clock set back) are moved back, so the last write is the newest.
TEST_F(PlayerProfileTest, AClockSetBackStillMakesTheLastWriteTheNewest)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    Skarrow_PlayerProfile_set_Coins(profile, 1, nullptr);
    Save(profile);
    int64_t now = 0;
    ASSERT_TRUE(guarded::GetWriteTimeNs(SlotPath(0), now));
    // Moves both copies one hour ahead, 3600 seconds of 1000000000 nanoseconds. If the next save
    // left these dates alone, its own copies would look older and the restart would bring back the
    // balance 1.
    for (int32_t slot : {0, 1})
        ASSERT_TRUE(guarded::SetWriteTimeNs(SlotPath(slot), now + int64_t(3600) * 1000000000));
    Skarrow_PlayerProfile_set_Coins(profile, 2, nullptr);
    Save(profile);
    // The second save goes to the free slots 2 and 3. The first pair stays in the folder, so the
    // restart really has to choose between the two balances.
    EXPECT_EQ(SlotsHolding(FileBytes(SlotPath(2))), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(Restart(), nullptr), 2);
}

// A newest copy cut short, or claiming more data than the file holds, is skipped: the previous
// copy loads.
TEST_F(PlayerProfileTest, DamagedNewestCopiesAreSkipped)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    Skarrow_PlayerProfile_set_Coins(profile, 10, nullptr);
    Save(profile);
    Skarrow_PlayerProfile_set_Coins(profile, 20, nullptr);
    Save(profile);
    // The second save is in slots 2 and 3. Slot 3 is cut to half its length, and rewriting it also
    // gives it a later write time, so it is the copy to be considered first.
    std::vector<uint8_t> cut = FileBytes(SlotPath(3));
    cut.resize(cut.size() / 2);
    std::ofstream(SlotPath(3), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(Restart(), nullptr), 20) << "slot 2 holds the same save";
    std::vector<uint8_t> huge = FileBytes(SlotPath(2));
    // Sets the four bytes of the stated data size. Read as a little-endian int32 they give
    // 2147483647, far more than the file holds, so the reader must compare the size with the file
    // before it relies on it.
    huge[24] = 0xFF;
    huge[25] = 0xFF;
    huge[26] = 0xFF;
    huge[27] = 0x7F;
    std::ofstream(SlotPath(2), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    // Capturing starts after the first damaged restart, so the messages checked below come from
    // the second one. Slot 3 is still damaged then, which is why both names are expected.
    LogCapture log;
    profile = Restart();
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    // Both copies of the second save are unusable now, so the balance goes back to 10 from the
    // first save in slots 0 and 1.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 10);
    EXPECT_TRUE(log.Contains("skipped the copy profile.dat.3"));
    EXPECT_TRUE(log.Contains("skipped the copy profile.dat.2"));
}

// A verified copy whose data block is cut cannot be used: the older copy loads instead of a reset.
TEST_F(PlayerProfileTest, AnUnusableNewestCopyFallsBackToAnOlderOne)
{
    ProfileBlock older;
    older.record = {{u"Coins", u"77"}};
    WriteCopy(0, older.Bytes());
    // The block is cut before WriteCopy computes the digest. The copy therefore verifies, and the
    // fault shows only when the data is parsed, which is a different path from a damaged file.
    std::vector<uint8_t> cut = older.Bytes();
    cut.resize(cut.size() - 3);
    WriteCopy(1, cut);
    int64_t time = 0;
    // Slot 0 is dated one second before slot 1. Without this the two files could carry the same
    // time, and the good copy might be tried first, so the fallback would not be tested.
    ASSERT_TRUE(guarded::GetWriteTimeNs(SlotPath(1), time));
    ASSERT_TRUE(guarded::SetWriteTimeNs(SlotPath(0), time - 1000000000));
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 77);
    // Falling back to an older copy counts as a normal load: no event is sent as long as one copy
    // can be used.
    EXPECT_TRUE(Sent().empty());
}

// When no copy can be used the profile is reset and reported by key name and error only; its saves
// never replace the verified copies that could not be used.
TEST_F(PlayerProfileTest, AResetProfileNeverOverwritesTheVerifiedCopies)
{
    ProfileBlock block;
    block.record = {{u"Coins", u"55"}, {u"Key60", u"private text"}};
    // Every copy in this test is cut in the same way, so each one verifies and none can be parsed.
    // The text under Key60 is there to show up if stored values ever reach a log message.
    std::vector<uint8_t> cut = block.Bytes();
    cut.resize(cut.size() - 2);
    for (int32_t slot : {0, 1, 3})
        WriteCopy(slot, cut);
    // The three copies have the same content, so the bytes of slot 0 stand for all of them. Slots
    // 2 and 4 are the ones left free in the ring.
    const std::vector<uint8_t> kept = FileBytes(SlotPath(0));
    LogCapture log;
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 0);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Searching backwards from position 0 matches at the start of the text only, so this checks
    // how the event begins without fixing which key it names. The next check looks for the reason
    // anywhere in the text.
    EXPECT_EQ(sent[0].rfind("LogEvent(ProfileLoadFailed, {\"error\":\"key ", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("no valid copy of the profile was found"), std::string::npos);
    // Four saves are more than the two free slots can take without reuse. From the second save on
    // the profile has to write over its own copies in slots 2 and 4, although the verified ones
    // are older.
    for (int round = 0; round < 4; ++round)
    {
        Skarrow_PlayerProfile_set_Coins(profile, 1 + round, nullptr);
        Save(profile);
    }
    EXPECT_EQ(SlotsHolding(kept), (std::vector<int32_t>{0, 1, 3}));
    for (const CapturedLog& entry : log.Messages())
    {
        EXPECT_EQ(entry.message.find(kProfileTestKey), std::string::npos);
        EXPECT_EQ(entry.message.find("private text"), std::string::npos);
    }
    // The last round stored 1 + 3. Loading 4 shows that the profile's own newest copy is preferred
    // to the kept copies.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(Restart(), nullptr), 4);
}

// --- The record ------------------------------------------------------------------------------------------

TEST_F(PlayerProfileTest, ConditionalKeysAreWrittenOnlyWhenTheyApply)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // A mission set of -1 means that there is none. The progress array is set all the same, so its
    // absence from the file comes from the condition and not from an empty field.
    ASSERT_EQ(Skarrow_PlayerProfile_get_MissionSet(profile, nullptr), -1);
    Skarrow_PlayerProfile_set_MissionProgress(profile, qorv::codegen::NewArray(qorv_defaults.int32Class, 2),
                                              nullptr);
    Save(profile);
    ProfileBlock block = ReadBlock(0);
    EXPECT_EQ(block.Find(u"MissionProgress"), nullptr) << "key 8 without a mission set";
    EXPECT_EQ(block.Find(u"PlayerId"), nullptr) << "key 113 while empty";
    ASSERT_NE(block.Find(u"MissionSet"), nullptr);
    // Meets both conditions at once: a mission set from 0 up lets the progress be written, and a
    // player id that is not empty lets its key be written. The new array was never filled, so the
    // stored progress is "0,0".
    Skarrow_PlayerProfile_set_MissionSet(profile, 2, nullptr);
    Skarrow_PlayerProfile_set_PlayerId(profile, Text("player-7"), nullptr);
    Save(profile);
    // The second save uses slots 2 and 3, and slot 0 still holds the first one, so the block has
    // to be read from slot 2.
    block = ReadBlock(2);
    ASSERT_NE(block.Find(u"MissionProgress"), nullptr);
    EXPECT_EQ(*block.Find(u"MissionProgress"), u"0,0");
    ASSERT_NE(block.Find(u"PlayerId"), nullptr);
    EXPECT_EQ(*block.Find(u"PlayerId"), u"player-7");
}

// Fixed arrays take as many stored items as they hold; a malformed item is skipped (0) and logged
// by key name; unknown record keys and item kinds are skipped; kinds 2 and 4 are dropped.
TEST_F(PlayerProfileTest, StoredArraysAndItemMapsAreFittedAndBadEntriesSkipped)
{
    ProfileBlock block;
    // CollectedTokens gives ten items for an array of 60, and Key22 gives three for an array of 41
    // with a bad one in the middle. The item x must become 0 in its place: 4, 0, 6, and not 4, 6.
    block.record = {{u"CollectedTokens", u"1,2,3,4,5,6,7,8,9,10"},
                    {u"Key22", u"4,x,6"},
                    {u"NoSuchKey", u"1"},
                    {u"Coins", u"9"}};
    // Of four entries one survives, QuickStart as kind 3 with 9. The two retired names are known
    // and dropped, so the log message counts just one entry, the name that belongs to no kind.
    block.counts = {{u"RetiredBoost", 7}, {u"QuickStart", 9}, {u"NoSuchKind", 4}, {u"RetiredShield", 2}};
    block.levels = {{u"Magnet", 2}, {u"Rocket", 1}};
    WriteCopy(0, block.Bytes());
    LogCapture log;
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    // Ten stored numbers in the first ten elements and 0 in the remaining 50.
    std::vector<int32_t> stored(60, 0);
    for (int32_t i = 0; i < 10; ++i)
        stored[size_t(i)] = i + 1;
    EXPECT_EQ(IntsOf(profile->key9), stored);
    std::vector<int32_t> key22 = IntsOf(profile->key22);
    ASSERT_EQ(key22.size(), 41u);
    EXPECT_EQ((std::vector<int32_t>(key22.begin(), key22.begin() + 4)), (std::vector<int32_t>{4, 0, 6, 0}));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 9);
    EXPECT_EQ(ItemCount(profile, 3), 9);
    EXPECT_EQ(ItemCount(profile, 2), -1);
    EXPECT_EQ(ItemCount(profile, 4), -1);
    // A new profile starts with 3 of kind 1, but a profile loaded from a file does not get that
    // gift. The kind is listed with 0, because this file does not name it.
    EXPECT_EQ(ItemCount(profile, 1), 0) << "a kind absent from the file keeps its value";
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, 6, nullptr), 2);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, 9, nullptr), 1);
    EXPECT_TRUE(log.Contains("skipped 1 malformed item(s) of Key22."));
    EXPECT_TRUE(log.Contains("skipped 1 item map entry whose kind is no ItemKind member."));

    ProfileBlock shorter;
    shorter.record = {{u"CollectedTokens", u"4,5"}};
    // Slot 1 is written after slot 0 and holds fewer tokens. The elements past the second must be
    // 0 and not the numbers that the earlier load read, since the restart fills a new profile.
    WriteCopy(1, shorter.Bytes());
    std::vector<int32_t> shorterStored(60, 0);
    shorterStored[0] = 4;
    shorterStored[1] = 5;
    EXPECT_EQ(IntsOf(Restart()->key9), shorterStored);
}

// Each flag is saved under its own key and read back on the next start; a setter marks the profile
// changed only for a different value; a reset clears them.
TEST_F(PlayerProfileTest, TheSignInGrantFlagsAreSavedAndReadOnTheNextStart)
{
    // Each case differs from the state before it, beginning with coins and item set from the first
    // save, so the setters always have something to change and the changed flag must be set. The
    // text lists coins, bundle and item in that order, 1 for granted.
    const struct
    {
        bool coins, bundle, item;
        const char* text;
    } cases[] = {{true, false, false, "100"},
                 {true, true, false, "110"},
                 {false, true, true, "011"},
                 {true, true, true, "111"},
                 {false, false, false, "000"}};
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_EQ(SkarrowSignInGrants::Text(profile), "000") << "a new profile";
    Skarrow_PlayerProfile_set_SignInCoinsGranted(profile, true, nullptr);
    Skarrow_PlayerProfile_set_SignInItemGranted(profile, true, nullptr);
    Save(profile);
    const ProfileBlock block = ReadBlock(0);
    const std::pair<std::u16string_view, std::u16string_view> stored[] = {{u"SignInCoinsGranted", u"True"},
                                                                          {u"SignInBundleGranted", u"False"},
                                                                          {u"SignInItemGranted", u"True"}};
    for (const auto& [key, value] : stored)
    {
        ASSERT_NE(block.Find(key), nullptr) << qorv::utils::StringUtils::Utf16ToUtf8(key);
        EXPECT_EQ(*block.Find(key), value) << qorv::utils::StringUtils::Utf16ToUtf8(key);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Clears the changed flag first, so that the check after the three setters is about these
        // setters and not about anything left over from before.
        Save(profile);
        Skarrow_PlayerProfile_set_SignInCoinsGranted(profile, c.coins, nullptr);
        Skarrow_PlayerProfile_set_SignInBundleGranted(profile, c.bundle, nullptr);
        Skarrow_PlayerProfile_set_SignInItemGranted(profile, c.item, nullptr);
        EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
        Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
        profile = Restart();
        ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
        EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
        EXPECT_EQ(SkarrowSignInGrants::Text(profile), c.text);
        // The flags were just read from the file, so setting them to the same values must leave
        // the profile unchanged. A setter that marked it regardless would cause a needless save.
        Skarrow_PlayerProfile_set_SignInCoinsGranted(profile, c.coins, nullptr);
        Skarrow_PlayerProfile_set_SignInBundleGranted(profile, c.bundle, nullptr);
        Skarrow_PlayerProfile_set_SignInItemGranted(profile, c.item, nullptr);
        EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "the same values";
    }
    // Sets two flags again after the last case had cleared them all; otherwise the reset would
    // have nothing to clear and the check would pass without it.
    Skarrow_PlayerProfile_set_SignInCoinsGranted(profile, true, nullptr);
    Skarrow_PlayerProfile_set_SignInItemGranted(profile, true, nullptr);
    Skarrow_PlayerProfile_ResetToDefaults(profile, nullptr);
    EXPECT_EQ(SkarrowSignInGrants::Text(profile), "000") << "a reset profile";
}

// A file written before the flags had keys, and one whose flags cannot be read, load all three as
// not granted; the rest of the file loads.
TEST_F(PlayerProfileTest, AFileWithoutTheSignInGrantKeysReadsThemNotGranted)
{
    // In the second case "yes", an empty text and "2" are no boolean texts. Each falls back to not
    // granted on its own, and Coins in the same record still loads, so one bad entry does not
    // reject the copy.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> record;
    } cases[] = {
        {"no keys", {{u"Coins", u"9"}}},
        {"unreadable values",
         {{u"Coins", u"9"},
          {u"SignInCoinsGranted", u"yes"},
          {u"SignInBundleGranted", u""},
          {u"SignInItemGranted", u"2"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Skarrow_PlayerProfile_t* profile = RestartWithOnly(c.record);
        ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
        EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 9);
        EXPECT_EQ(SkarrowSignInGrants::Text(profile), "000");
    }
}

// The start-up facts and the report dates are saved under their own names and read back on the next
// start; a file without them (one written before they were kept in the profile) reads the minimum
// date, empty texts and false, and the rest of it loads.
TEST_F(PlayerProfileTest, TheStartUpValuesAreSavedUnderTheirNames)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    System_DateTime_t date{};
    // The date has whole seconds. The stored text, 06/15/2027 12:00:00, keeps nothing smaller, so
    // only such a date can come back with equal ticks.
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, 2027, 6, 15, 12, 0, 0, nullptr);
    Skarrow_PlayerProfile_set_SecondStartupTime(profile, date, nullptr);
    Skarrow_PlayerProfile_set_FirstVersion(profile, Text("2.1.0"), nullptr);
    Skarrow_PlayerProfile_set_RestoredFlag(profile, true, nullptr);
    Skarrow_PlayerProfile_set_LastReportDate(profile, Text("06/15/2027 12:00:00"), nullptr);
    Skarrow_PlayerProfile_set_LastLoggerReportDate(profile, Text("06/14/2027 10:00:00"), nullptr);
    Skarrow_PlayerProfile_set_LastFlagReportDate(profile, Text("06/13/2027 09:00:00"), nullptr);
    Skarrow_PlayerProfile_set_LastRegionReportDate(profile, Text("06/12/2027 08:00:00"), nullptr);
    Skarrow_PlayerProfile_set_LegacyRecordText(profile, Text("1,2,3,4,60"), nullptr);
    Skarrow_PlayerProfile_set_GameCenterConnectFlag(profile, true, nullptr);
    Skarrow_PlayerProfile_set_ReportFlag(profile, true, nullptr);
    Save(profile);
    // The save before this cleared the changed flag, so the check sees this setter alone. The flag
    // was false already, as the first save's block shows below, so this setter marks the profile
    // changed even for an equal value.
    Skarrow_PlayerProfile_set_LaunchFlag(profile, false, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr))
        << "every setter marks the profile changed";
    Save(profile);
    const std::pair<std::u16string_view, std::u16string_view> stored[] = {
        {u"SecondStartupTime", u"06/15/2027 12:00:00"},
        {u"FirstVersion", u"2.1.0"},
        {u"RestoredFlag", u"True"},
        {u"LaunchFlag", u"False"},
        {u"LastReportDate", u"06/15/2027 12:00:00"},
        {u"LastLoggerReportDate", u"06/14/2027 10:00:00"},
        {u"LastFlagReportDate", u"06/13/2027 09:00:00"},
        {u"LastRegionReportDate", u"06/12/2027 08:00:00"},
        {u"LegacyRecordText", u"1,2,3,4,60"},
        {u"GameCenterConnectFlag", u"True"},
        {u"ReportFlag", u"True"}};
    // Slot 0 holds the first of the two saves, as the second went to slots 2 and 3. The eleven
    // names are checked as texts because a renamed key would leave the value in existing files
    // unread.
    const ProfileBlock block = ReadBlock(0);
    for (const auto& [key, value] : stored)
    {
        ASSERT_NE(block.Find(key), nullptr) << qorv::utils::StringUtils::Utf16ToUtf8(key);
        EXPECT_EQ(*block.Find(key), value) << qorv::utils::StringUtils::Utf16ToUtf8(key);
    }
    profile = Restart();
    ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_SecondStartupTime(profile, nullptr).ticks, date.ticks);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_FirstVersion(profile, nullptr)), "2.1.0");
    EXPECT_TRUE(Skarrow_PlayerProfile_get_RestoredFlag(profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_LaunchFlag(profile, nullptr));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastReportDate(profile, nullptr)), "06/15/2027 12:00:00");
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastLoggerReportDate(profile, nullptr)), "06/14/2027 10:00:00");
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastFlagReportDate(profile, nullptr)), "06/13/2027 09:00:00");
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastRegionReportDate(profile, nullptr)), "06/12/2027 08:00:00");
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LegacyRecordText(profile, nullptr)), "1,2,3,4,60");
    EXPECT_TRUE(Skarrow_PlayerProfile_get_GameCenterConnectFlag(profile, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_ReportFlag(profile, nullptr));

    // The copies with the new keys have to go, or the restart could load one of them instead of
    // the older file written next.
    for (int32_t slot = 0; slot < 5; ++slot)
        std::filesystem::remove(SlotPath(slot));
    ProfileBlock older;
    // Stands for a file from before these keys. It has a known key and a start-up date, so the
    // checks below can tell a file that loaded without the values from a profile that was reset.
    older.record = {{u"Coins", u"9"}, {u"FirstStartupTime", u"06/01/2027 08:00:00"}};
    WriteCopy(0, older.Bytes());
    profile = Restart();
    ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 9);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SecondStartupTime(profile, nullptr).ticks,
              System_DateTime_get_MinValue(nullptr).ticks);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_FirstVersion(profile, nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastReportDate(profile, nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LegacyRecordText(profile, nullptr)), "");
    EXPECT_FALSE(Skarrow_PlayerProfile_get_RestoredFlag(profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_GameCenterConnectFlag(profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_ReportFlag(profile, nullptr));
}

// The facts of keys 161 to 178, as a text per fact: the date's ticks, numbers, texts and flags.
std::string FactText(QorvString* text)
{
    // Null and empty texts both become empty here, so the fact line is the same for a text never
    // set and for one set to nothing.
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Puts the facts into one line, so a test can compare the state before and after a restart in a
// single check and a failure prints the whole of it. The order and spacing are fixed by the
// expected texts; a change here has to be made in those too.
std::string FactsText(Skarrow_PlayerProfile_t* p)
{
    std::string text = std::to_string(Skarrow_PlayerProfile_get_LastVideoRewardDate(p, nullptr).ticks);
    // Asks for items 0, 5 and 31, the two ends of the range and one between, and writes their
    // numbers without a separator: items 5 and 31 give "531". Another unlocked item, such as 3,
    // does not appear and needs its own check.
    text += std::string(" items:") + (Skarrow_PlayerProfile_IsItemUnlocked(p, 0, nullptr) ? "0" : "") +
            (Skarrow_PlayerProfile_IsItemUnlocked(p, 5, nullptr) ? "5" : "") +
            (Skarrow_PlayerProfile_IsItemUnlocked(p, 31, nullptr) ? "31" : "");
    text += " " + FactText(Skarrow_PlayerProfile_get_ClaimedPeriodId(p, nullptr)) + "/" +
            FactText(Skarrow_PlayerProfile_get_PeriodId(p, nullptr));
    text += " " + std::to_string(Skarrow_PlayerProfile_get_PeriodValue(p, nullptr)) + "," +
            std::to_string(Skarrow_PlayerProfile_get_PeriodTier(p, nullptr)) + "," +
            std::to_string(Skarrow_PlayerProfile_get_PeriodResult(p, nullptr)) + "," +
            std::to_string(Skarrow_PlayerProfile_get_PeriodBonusCount(p, nullptr));
    // The order gives the digits their places: popup seen, showcase seen, booster button,
    // headstart button, rated, board upgrade intro. With only the rated flag set the text is
    // 000010.
    const bool flags[] = {Skarrow_PlayerProfile_get_PeriodPopupSeen(p, nullptr),
                          Skarrow_PlayerProfile_get_ShowcaseSeen(p, nullptr),
                          Skarrow_PlayerProfile_get_BoosterButtonShown(p, nullptr),
                          Skarrow_PlayerProfile_get_HeadstartButtonShown(p, nullptr),
                          Skarrow_PlayerProfile_get_HasRated(p, nullptr),
                          Skarrow_PlayerProfile_get_BoardUpgradeIntroShown(p, nullptr)};
    text += " ";
    for (bool flag : flags)
        text += flag ? "1" : "0";
    text += " runs " + std::to_string(Skarrow_PlayerProfile_get_RatePromptRuns(p, nullptr)) + " rated " +
            FactText(Skarrow_PlayerProfile_get_RatedVersion(p, nullptr)) + " content " +
            std::to_string(Skarrow_PlayerProfile_get_ContentVersion(p, nullptr)) + " intro " +
            std::to_string(Skarrow_PlayerProfile_get_LastIntroEventId(p, nullptr));
    return text;
}

// What FactsText gives for a profile with no facts. The two spaces after "rated" are needed: the
// empty version text stands between them.
constexpr char kNewFacts[] = "0 items: / 0,0,0,0 000000 runs 0 rated  content 0 intro 0";

// Every fact set in one process is read by the next one from the same device root, each under its
// own key; a setter marks the profile changed only for a different value; a reset forgets them.
TEST_F(PlayerProfileTest, TheScreenAndRewardFactsSurviveARestart)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_EQ(FactsText(profile), kNewFacts) << "a new profile";
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, 2027, 3, 4, 9, 30, 0, nullptr);
    Skarrow_PlayerProfile_set_LastVideoRewardDate(profile, date, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_UnlockItem(profile, 5, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_UnlockItem(profile, 31, nullptr));
    // Each unlocked item is one bit of a 32-bit number, so 32 and -1 have no place. They must be
    // refused with false and leave the bits of the other items alone.
    EXPECT_FALSE(Skarrow_PlayerProfile_UnlockItem(profile, 32, nullptr)) << "outside 0 to 31";
    EXPECT_FALSE(Skarrow_PlayerProfile_UnlockItem(profile, -1, nullptr));
    Skarrow_PlayerProfile_set_PeriodId(profile, Text("week-7"), nullptr);
    Skarrow_PlayerProfile_set_ClaimedPeriodId(profile, Text("week-6"), nullptr);
    // 4000000000 is above 2147483647, the largest int32, and still fits an unsigned 32-bit number.
    // It would come back negative or fail to parse if the value passed through a signed one.
    Skarrow_PlayerProfile_set_PeriodValue(profile, 4000000000u, nullptr);
    Skarrow_PlayerProfile_set_PeriodTier(profile, 3, nullptr);
    Skarrow_PlayerProfile_set_PeriodResult(profile, 77, nullptr);
    Skarrow_PlayerProfile_set_PeriodBonusCount(profile, 2, nullptr);
    Skarrow_PlayerProfile_set_PeriodPopupSeen(profile, true, nullptr);
    Skarrow_PlayerProfile_set_ShowcaseSeen(profile, true, nullptr);
    Skarrow_PlayerProfile_set_BoosterButtonShown(profile, true, nullptr);
    Skarrow_PlayerProfile_set_HeadstartButtonShown(profile, true, nullptr);
    Skarrow_PlayerProfile_set_RatePromptRuns(profile, 14, nullptr);
    Skarrow_PlayerProfile_set_HasRated(profile, true, nullptr);
    Skarrow_PlayerProfile_set_RatedVersion(profile, Text("2.4.1"), nullptr);
    Skarrow_PlayerProfile_set_ContentVersion(profile, 9, nullptr);
    Skarrow_PlayerProfile_set_BoardUpgradeIntroShown(profile, true, nullptr);
    // 1 shifted by 40 is 1099511627776, which needs more than 32 bits, so a write or read through
    // an int32 would lose it.
    Skarrow_PlayerProfile_set_LastIntroEventId(profile, int64_t(1) << 40, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    const std::string facts = FactsText(profile);
    EXPECT_EQ(facts,
              std::to_string(date.ticks) +
                  " items:531 week-6/week-7 4000000000,3,77,2 111111 runs 14 rated 2.4.1 content 9 intro " +
                  std::to_string(int64_t(1) << 40));
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    const ProfileBlock block = ReadBlock(0);
    // UnlockedItems is the bit set written as a signed number: item 5 is 32 and item 31 is the
    // sign bit, -2147483648, which together make -2147483616. Code that reads the value has to
    // accept the minus sign.
    const std::pair<std::u16string_view, std::u16string_view> stored[] = {
        {u"UnlockedItems", u"-2147483616"},
        {u"ClaimedPeriodId", u"week-6"},
        {u"PeriodId", u"week-7"},
        {u"PeriodValue", u"4000000000"},
        {u"PeriodTier", u"3"},
        {u"PeriodResult", u"77"},
        {u"PeriodBonusCount", u"2"},
        {u"PeriodPopupSeen", u"True"},
        {u"ShowcaseSeen", u"True"},
        {u"BoosterButtonShown", u"True"},
        {u"HeadstartButtonShown", u"True"},
        {u"RatePromptRuns", u"14"},
        {u"HasRated", u"True"},
        {u"RatedVersion", u"2.4.1"},
        {u"ContentVersion", u"9"},
        {u"BoardUpgradeIntroShown", u"True"},
        {u"LastIntroEventId", u"1099511627776"}};
    for (const auto& [key, value] : stored)
    {
        ASSERT_NE(block.Find(key), nullptr) << qorv::utils::StringUtils::Utf16ToUtf8(key);
        EXPECT_EQ(*block.Find(key), value) << qorv::utils::StringUtils::Utf16ToUtf8(key);
    }
    // Only the presence of the date's key is checked here. Its value is compared after the restart
    // through the ticks at the start of the fact line.
    EXPECT_NE(block.Find(u"LastVideoRewardDate"), nullptr);

    profile = Restart();
    ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(FactsText(profile), facts) << "the next process";
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    // Sets again what the file gave, one fact of each sort: a text, an unsigned number, a flag, a
    // date and an item. UnlockItem returns true for an item that is already unlocked, yet it must
    // not mark the profile changed.
    Skarrow_PlayerProfile_set_PeriodId(profile, Text("week-7"), nullptr);
    Skarrow_PlayerProfile_set_PeriodValue(profile, 4000000000u, nullptr);
    Skarrow_PlayerProfile_set_HasRated(profile, true, nullptr);
    Skarrow_PlayerProfile_set_LastVideoRewardDate(profile, date, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_UnlockItem(profile, 5, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "the same values";
    Skarrow_PlayerProfile_set_RatePromptRuns(profile, 15, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    Skarrow_PlayerProfile_ResetToDefaults(profile, nullptr);
    EXPECT_EQ(FactsText(profile), kNewFacts) << "a reset profile";
}

// A file written before the facts had keys reads them as a new profile has them, and one written
// by a newer game with keys this one does not know, or with unreadable facts, loads the rest.
TEST_F(PlayerProfileTest, OlderAndNewerFilesReadTheFactsTheyCan)
{
    // The newer file mixes an unknown key with known ones: the unknown one is passed over, and
    // UnlockedItems 1 is bit 0, hence "items:0". In the last case no text fits its type, for
    // instance -5 for an unsigned number or 1e3 for a whole one, so each fact keeps its default.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::u16string, std::u16string>> record;
        const char* facts;
    } cases[] = {
        {"an older file", {{u"Coins", u"9"}, {u"ReportFlag", u"True"}}, kNewFacts},
        {"a newer file",
         {{u"Coins", u"9"},
          {u"PeriodId", u"week-2"},
          {u"FactOfANewerGame", u"7"},
          {u"RatePromptRuns", u"4"},
          {u"UnlockedItems", u"1"}},
         "0 items:0 /week-2 0,0,0,0 000000 runs 4 rated  content 0 intro 0"},
        {"unreadable facts",
         {{u"Coins", u"9"},
          {u"PeriodValue", u"-5"},
          {u"PeriodResult", u"x"},
          {u"HasRated", u"yes"},
          {u"LastIntroEventId", u"1e3"},
          {u"LastVideoRewardDate", u"yesterday"}},
         kNewFacts},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Skarrow_PlayerProfile_t* profile = RestartWithOnly(c.record);
        ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
        // Coins is in each record, so 9 shows that the copy was loaded. Without this check a
        // profile that had been reset would give the same default facts.
        EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 9);
        EXPECT_EQ(FactsText(profile), c.facts);
    }
}

// The menus' marks of keys 179 to 196 as one text: the eight new and seen flags, the badge stage,
// the new badges switch, the opened mark, the three gift flags, the shown badges, the version flag,
// the event-logging refusal and the performance-level override.
std::string MarksText(Skarrow_PlayerProfile_t* p)
{
    // The flags come in pairs, new then seen, for A to D. New A, seen B, new C and seen D
    // therefore read 10011001.
    const bool flags[] = {
        Skarrow_PlayerProfile_get_NewFlagA(p, nullptr), Skarrow_PlayerProfile_get_SeenFlagA(p, nullptr),
        Skarrow_PlayerProfile_get_NewFlagB(p, nullptr), Skarrow_PlayerProfile_get_SeenFlagB(p, nullptr),
        Skarrow_PlayerProfile_get_NewFlagC(p, nullptr), Skarrow_PlayerProfile_get_SeenFlagC(p, nullptr),
        Skarrow_PlayerProfile_get_NewFlagD(p, nullptr), Skarrow_PlayerProfile_get_SeenFlagD(p, nullptr)};
    std::string text;
    for (bool flag : flags)
        text += flag ? "1" : "0";
    // Numbers and flags get words between them, so a failed comparison shows which mark differs.
    // The version flag is written as "version" while set and "updated" when cleared.
    text += " stage " + std::to_string(Skarrow_PlayerProfile_get_BadgeStage(p, nullptr)) +
            (Skarrow_PlayerProfile_get_NewBadgesOff(p, nullptr) ? " off" : " on") + " opened " +
            std::to_string(Skarrow_PlayerProfile_get_BadgeOpened(p, nullptr)) + " gifts " +
            (Skarrow_PlayerProfile_get_FriendGiftCollected(p, nullptr) ? "1" : "0") +
            (Skarrow_PlayerProfile_get_SpecialGiftFlag(p, nullptr) ? "1" : "0") +
            (Skarrow_PlayerProfile_get_SpecialGiftDone(p, nullptr) ? "1" : "0") + " shown " +
            std::to_string(Skarrow_PlayerProfile_get_ShownBadges(p, nullptr)) +
            (Skarrow_PlayerProfile_get_VersionFlag(p, nullptr) ? " version" : " updated") +
            (Skarrow_PlayerProfile_get_EventLoggingDisabled(p, nullptr) ? " logging off" : " logging on") +
            " override " + std::to_string(Skarrow_PlayerProfile_get_PerformanceLevelOverride(p, nullptr));
    return text;
}

// Two defaults are not zero or false: the version flag is set and the performance override is -1.
// A load that cleared unread values to zero would therefore be noticed.
constexpr char kNewMarks[] = "00000000 stage 0 on opened 0 gifts 000 shown 0 version logging on override -1";

// The menus' marks set in one process are read by the next one from the same device root; a file
// written before they had keys, or with unreadable marks, reads them as a new profile has them
// (the version flag set); a reset forgets them.
TEST_F(PlayerProfileTest, TheMenuMarksSurviveARestart)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_EQ(MarksText(profile), kNewMarks) << "a new profile";
    // Sets one flag of each pair and leaves the other, so a getter or key that mixed up new with
    // seen, or one letter with another, would change the digits. The gift flags follow the same
    // idea: first and third set, the middle one not, giving 101.
    Skarrow_PlayerProfile_set_NewFlagA(profile, true, nullptr);
    Skarrow_PlayerProfile_set_SeenFlagB(profile, true, nullptr);
    Skarrow_PlayerProfile_set_NewFlagC(profile, true, nullptr);
    Skarrow_PlayerProfile_set_SeenFlagD(profile, true, nullptr);
    Skarrow_PlayerProfile_set_BadgeStage(profile, 2, nullptr);
    Skarrow_PlayerProfile_set_NewBadgesOff(profile, true, nullptr);
    Skarrow_PlayerProfile_set_BadgeOpened(profile, 1, nullptr);
    Skarrow_PlayerProfile_set_FriendGiftCollected(profile, true, nullptr);
    Skarrow_PlayerProfile_set_SpecialGiftDone(profile, true, nullptr);
    Skarrow_PlayerProfile_set_ShownBadges(profile, 6, nullptr);
    Skarrow_PlayerProfile_set_VersionFlag(profile, false, nullptr);
    Skarrow_PlayerProfile_set_EventLoggingDisabled(profile, true, nullptr);
    Skarrow_PlayerProfile_set_PerformanceLevelOverride(profile, 2, nullptr);
    const std::string marks =
        "10011001 stage 2 off opened 1 gifts 101 shown 6 updated logging off override 2";
    EXPECT_EQ(MarksText(profile), marks);
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    profile = Restart();
    EXPECT_EQ(MarksText(profile), marks) << "the next process";
    // Repeats three of the marks just loaded, the cleared version flag among them. Equal values
    // must not mark the profile changed, whether they differ from the defaults or not.
    Skarrow_PlayerProfile_set_VersionFlag(profile, false, nullptr);
    Skarrow_PlayerProfile_set_BadgeStage(profile, 2, nullptr);
    Skarrow_PlayerProfile_set_EventLoggingDisabled(profile, true, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "the same values";
    Skarrow_PlayerProfile_ResetToDefaults(profile, nullptr);
    EXPECT_EQ(MarksText(profile), kNewMarks) << "a reset profile";

    // The first record lacks the marks; the second has them with texts that are no flag or number.
    // Both must give the same line as a new profile, with the version flag still set.
    const std::vector<std::pair<std::u16string, std::u16string>> records[] = {
        {{u"Coins", u"9"}},
        {{u"Coins", u"9"}, {u"VersionFlag", u"maybe"}, {u"BadgeStage", u"two"}, {u"NewFlagA", u"yes"}}};
    for (const auto& record : records)
    {
        profile = RestartWithOnly(record);
        ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
        EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 9);
        EXPECT_EQ(MarksText(profile), kNewMarks) << record.size() << " entries";
    }
}

// A fixed profile written with the tests' key is the checked-in file, and reads back field for field.
TEST_F(PlayerProfileTest, TheGoldenProfileFile)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    System_DateTime_t date{};
    // Day 30 cannot be mistaken for a month, and the hour, minute and second are single digits
    // that need a leading zero in the stored text, so the golden file also fixes the date format.
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, 2026, 12, 30, 7, 5, 9, nullptr);
    Skarrow_PlayerProfile_set_DailyWordDate(profile, date, nullptr);
    Skarrow_PlayerProfile_set_Key90(profile, date, nullptr);
    Skarrow_PlayerProfile_set_Key93(profile, date, nullptr);
    Skarrow_PlayerProfile_set_Key103(profile, date, nullptr);
    Skarrow_PlayerProfile_set_Coins(profile, 4321, nullptr);
    Skarrow_PlayerProfile_set_Keys(profile, 17, nullptr);
    // The last letter is written as its two UTF-8 bytes. It puts a character outside ASCII into
    // the golden file, so the encoding of texts is covered as well.
    Skarrow_PlayerProfile_set_Key60(profile, Text("caf\xc3\xa9"), nullptr);
    Skarrow_PlayerProfile_set_SelectedBoard(profile, 20, nullptr);
    Skarrow_PlayerProfile_set_Key85(profile, int64_t(1) << 40, nullptr);
    Skarrow_PlayerProfile_set_MissionSet(profile, 3, nullptr);
    Skarrow_PlayerProfile_AddCollectedTokens(profile, 2, 30, nullptr);
    Skarrow_PlayerProfile_UnlockBoard(profile, 20, nullptr);
    Skarrow_PlayerProfile_UnlockOutfit(profile, 1, 2, nullptr);
    Skarrow_PlayerProfile_SetSelectedOutfit(profile, 1, 2, nullptr);
    Skarrow_PlayerProfile_AddConsumables(profile, 3, 4, nullptr);
    Skarrow_PlayerProfile_IncreaseUpgradeLevel(profile, 7, nullptr);
    Skarrow_PlayerProfile_AddPendingReward(profile, Reward(5, 99), nullptr);
    Skarrow_PlayerProfile_set_SignInBundleGranted(profile, true, nullptr);
    Skarrow_PlayerProfile_set_PeriodId(profile, Text("week-7"), nullptr);
    Skarrow_PlayerProfile_UnlockItem(profile, 3, nullptr);
    Skarrow_PlayerProfile_set_HasRated(profile, true, nullptr);
    Skarrow_PlayerProfile_set_LastIntroEventId(profile, int64_t(1) << 40, nullptr);
    Skarrow_PlayerProfile_set_SeenFlagC(profile, true, nullptr);
    Skarrow_PlayerProfile_set_ShownBadges(profile, 3, nullptr);
    Skarrow_PlayerProfile_set_VersionFlag(profile, false, nullptr);
    // A fixed device score: the save measures one that was not taken yet.
    Skarrow_PlayerProfile_set_Key119(profile, 2.5f, nullptr);
    Save(profile);
    const std::vector<uint8_t> written = FileBytes(SlotPath(0));
    // Without the checked-in file the expected bytes are empty, so the comparison below fails and
    // does not pass by accident.
    const std::vector<uint8_t> golden = FixtureBytes("ProfileGolden.bin").empty() ? std::vector<uint8_t>()
                                                                                  : []
    {
        const std::string bytes = FixtureBytes("ProfileGolden.bin");
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }();
    // On a difference the bytes just written are kept in the system's temporary folder, outside
    // the profile's own, so they can be compared with the checked-in file after the test.
    if (written != golden)
        std::ofstream(std::filesystem::temp_directory_path() / "ProfileGolden.actual", std::ios::binary)
            .write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
    EXPECT_EQ(written, golden);

    // Leaves slot 0 as the single copy. The values read after the restart then come from the very
    // file that was compared with the golden bytes and not from its twin.
    std::filesystem::remove(SlotPath(1));
    profile = Restart();
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 4321);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(profile, nullptr), 17);
    EXPECT_EQ(profile->key119, 2.5f);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_Key60(profile, nullptr)), "caf\xc3\xa9");
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr), 20);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key85(profile, nullptr), int64_t(1) << 40);
    EXPECT_EQ(Skarrow_PlayerProfile_get_DailyWordDate(profile, nullptr).ticks, date.ticks);
    EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(profile, 2, nullptr), 30);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 20, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitUnlocked(profile, 1, 2, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_GetSelectedOutfit(profile, 1, nullptr), 2);
    EXPECT_EQ(ItemCount(profile, 3), 4);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, 7, nullptr), 1);
    ASSERT_EQ(ProfileRewardOps::Count(profile->key82), 1);
    EXPECT_EQ(ProfileRewardOps::Get(profile->key82, 0)->id, 99);
    EXPECT_EQ(Utf8(ProfileRewardOps::Get(profile->key82, 0)->textB), "");
    EXPECT_EQ(SkarrowSignInGrants::Text(profile), "010");
    // HasRated is the fifth flag, hence 000010. Item 3 is unlocked but is not one of the items
    // that FactsText asks for, so the item list is empty here and the item is checked by itself
    // below.
    EXPECT_EQ(FactsText(profile),
              "0 items: /week-7 0,0,0,0 000010 runs 0 rated  content 0 intro 1099511627776");
    EXPECT_TRUE(Skarrow_PlayerProfile_IsItemUnlocked(profile, 3, nullptr));
    // Seen C is the sixth of the eight flags, which gives 00000100. The version flag was cleared,
    // so the line says "updated".
    EXPECT_EQ(MarksText(profile),
              "00000100 stage 0 on opened 0 gifts 000 shown 3 updated logging on override -1");
    // Written again, the loaded profile gives the same bytes.
    Save(profile);
    // Compares the record's keys, values and their order. The item counts and upgrade levels are
    // not part of this comparison.
    EXPECT_EQ(ReadBlock(2).record, ReadBlock(0).record);
}

// The character catalogue's ids run from 0 to 59.
constexpr int32_t kCatalogueCharacters = 60;

// The record's stored items of a key, split at the commas; empty when the key is absent.
std::vector<std::u16string> StoredItems(const ProfileBlock& block, std::u16string_view key)
{
    // A value with n commas gives n + 1 items, so "1,2" gives two and an empty value gives one
    // empty item. No items at all therefore means that the key is absent.
    std::vector<std::u16string> items;
    for (const auto& [name, value] : block.record)
        if (name == key)
        {
            std::u16string item;
            for (char16_t c : value)
                if (c == u',')
                    items.push_back(std::exchange(item, std::u16string()));
                else
                    item += c;
            // The last item has no comma after it, so the loop does not add it. Leaving this out
            // would give 59 items for an array of 60.
            items.push_back(item);
        }
    return items;
}

// A profile written when the collected-token array counted eight characters (the golden profile of
// that time) reads into the first eight elements, and is written back with one element per entry
// of the character catalogue. The ids beyond the first eight count tokens and unlock by the
// catalogue's requirement.
TEST_F(PlayerProfileTest, AFileOfEightCharactersReadsAndWritesBackOnePerCatalogueEntry)
{
    // Ties the constant to the catalogue: id 59 exists and id 60 does not. If characters are added
    // or removed the test stops here, before the sizes below give less clear failures.
    ASSERT_NE(Skarrow_CharacterCatalog_Get(kCatalogueCharacters - 1, nullptr), nullptr);
    ASSERT_EQ(Skarrow_CharacterCatalog_Get(kCatalogueCharacters, nullptr), nullptr);
    const std::string bytes = FixtureBytes("ProfileEightCharacters.bin");
    ASSERT_FALSE(bytes.empty());
    const std::vector<uint8_t> old(bytes.begin(), bytes.end());
    // The file is written before any profile exists, so its folder has to be made first. The bytes
    // go in unchanged, digest included, and ReadBlock then shows that they verify with the tests'
    // key and hold eight tokens.
    std::filesystem::create_directories(std::filesystem::path(Path()).parent_path());
    std::ofstream(SlotPath(0), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_EQ(StoredItems(ReadBlock(0), u"CollectedTokens").size(), 8u);
    Skarrow_PlayerProfile_t* profile = Profile();
    ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), 4321);
    const std::vector<int32_t> tokens = IntsOf(profile->key9);
    ASSERT_EQ(tokens.size(), size_t(kCatalogueCharacters));
    EXPECT_EQ(tokens[2], 30);
    // Element 2 holds 30, and the other 59 must be 0: the seven others that were stored and the 52
    // that the file does not have.
    EXPECT_EQ(int32_t(std::count(tokens.begin(), tokens.end(), 0)), kCatalogueCharacters - 1);

    // Picks ids from both sides of the old limit: 0 and 1 from the first eight, 8 as the first one
    // beyond, 36 in between and 59 as the last. Character 0 is unlocked without any tokens.
    struct Case
    {
        int32_t character;
        bool unlockedFresh;
    } const cases[] = {{0, true}, {1, false}, {8, false}, {36, false}, {59, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(profile, c.character, nullptr), 0);
        EXPECT_EQ(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, c.character, nullptr), c.unlockedFresh);
        const int32_t required = Skarrow_CharacterCatalog_Get(c.character, nullptr)->requiredAmount;
        // Stops one token short first, to show that this alone does not change the state, and then
        // adds the last one. With a requirement of 1 or less there is no amount below it to try,
        // so the tokens are added in one go.
        if (required > 1)
        {
            Skarrow_PlayerProfile_AddCollectedTokens(profile, c.character, required - 1, nullptr);
            EXPECT_EQ(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, c.character, nullptr), c.unlockedFresh);
            Skarrow_PlayerProfile_AddCollectedTokens(profile, c.character, 1, nullptr);
        }
        else
            Skarrow_PlayerProfile_AddCollectedTokens(profile, c.character, required, nullptr);
        EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(profile, c.character, nullptr), required);
        EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, c.character, nullptr));
    }
    // Asking about an id outside the catalogue answers false, while adding tokens to it raises an
    // exception, because there is no element to count in. Callers of the second have to check the
    // id themselves.
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, kCatalogueCharacters, nullptr))
        << "no such character";
    EXPECT_NE(RaisedBy([&] { Skarrow_PlayerProfile_AddCollectedTokens(profile, 60, 1, nullptr); }), "");

    Save(profile);
    int32_t rewritten = 0;
    for (int32_t slot = 0; slot < 5; ++slot)
    {
        // Passes over empty slots and the old file, which the save may have left in place with its
        // eight elements. What remains was written by this save and must have the full length.
        if (!std::filesystem::exists(SlotPath(slot)) || FileBytes(SlotPath(slot)) == old)
            continue;
        ++rewritten;
        const std::vector<std::u16string> stored = StoredItems(ReadBlock(slot), u"CollectedTokens");
        ASSERT_EQ(stored.size(), size_t(kCatalogueCharacters)) << "slot " << slot;
        EXPECT_EQ(stored[2], u"30");
        // The loop above added exactly the required number to character 59, which had none, so the
        // stored item equals the catalogue's requirement.
        EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(stored[59]),
                  std::to_string(Skarrow_CharacterCatalog_Get(59, nullptr)->requiredAmount));
    }
    // Makes sure that at least one new copy was looked at; if the save had written nothing, the
    // loop would have skipped each slot and checked nothing.
    EXPECT_GT(rewritten, 0);
    EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(Restart(), 59, nullptr),
              Skarrow_CharacterCatalog_Get(59, nullptr)->requiredAmount);
}

// --- Accessors ---------------------------------------------------------------------------------------------

TEST_F(PlayerProfileTest, SettersMarkTheProfileByTheirRules)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // A save leaves the changed flag clear, which gives the setters below a known start. The later
    // saves in this test do the same between two checks.
    Save(profile);
    ASSERT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    Skarrow_PlayerProfile_set_Key17(profile, false, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "set-if-changed bool, same value";
    // This setter marks the profile for the value it already has, unlike the one before. Callers
    // that set such a key often will cause a save each time.
    Skarrow_PlayerProfile_set_Key12(profile, 0, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "set-always int, same value";
    Save(profile);
    // Two separate text objects with equal content are set, with a save between them. The second
    // must not mark the profile, so the setter has to compare the characters and not the
    // references.
    Skarrow_PlayerProfile_set_Key60(profile, Text("same"), nullptr);
    Save(profile);
    Skarrow_PlayerProfile_set_Key60(profile, Text("same"), nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "texts compare by value";
    Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr)) << "coins at the current balance";
    Skarrow_PlayerProfile_IncrementKey54(profile, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key54(profile, nullptr), 1);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    // The number of saves is read before and after a call with nothing changed. If it stays equal,
    // SaveIfChanged did not write.
    const int32_t saves = Skarrow_PlayerProfile_get_Saves(profile, nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Saves(profile, nullptr), saves) << "nothing changed";
}

// The coins action is raised only by a change; key 99's action on every call.
TEST_F(PlayerProfileTest, ChangeActionsFollowTheirRules)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // The call record is shared by the handlers and not owned by this test, so it is emptied
    // before the first handler is attached.
    SkarrowTestRecord::Calls().clear();
    profile->CoinsChanged = SkarrowTests_Handlers_PlainHandler(nullptr);
    Skarrow_PlayerProfile_set_Coins(profile, 0, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "the current balance raises nothing";
    Skarrow_PlayerProfile_set_Coins(profile, 5, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "plain;");
    // Takes the handler off the coins before it is attached to key 99, so the two calls added
    // below can only come from key 99.
    profile->CoinsChanged = nullptr;
    profile->Key99Changed = SkarrowTests_Handlers_PlainHandler(nullptr);
    const System_DateTime_t same = Skarrow_PlayerProfile_get_Key99(profile, nullptr);
    Skarrow_PlayerProfile_set_Key99(profile, same, nullptr);
    Skarrow_PlayerProfile_set_Key99(profile, same, nullptr);
    // One entry is left from the change of coins to 5, and two come from setting key 99 twice to
    // the date it already had.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "plain;plain;plain;");
    profile->Key99Changed = nullptr;
}

TEST_F(PlayerProfileTest, ItemsAreRefusedForKindsTheProfileDoesNotCount)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    LogCapture log;
    EXPECT_TRUE(Skarrow_PlayerProfile_UseConsumable(profile, 1, nullptr));
    EXPECT_EQ(ItemCount(profile, 1), 2);
    EXPECT_FALSE(Skarrow_PlayerProfile_UseConsumable(profile, 3, nullptr)) << "count 0";
    EXPECT_FALSE(Skarrow_PlayerProfile_UseConsumable(profile, 5, nullptr)) << "a kind not counted";
    Skarrow_PlayerProfile_AddConsumables(profile, 5, 2, nullptr);
    EXPECT_EQ(ItemCount(profile, 5), -1) << "never added by these operations";
    // A negative amount is taken as it is and may bring the count below zero: 0 plus -2 gives -2.
    // A caller that wants to spend items within the balance uses UseConsumable, which refuses at
    // 0.
    Skarrow_PlayerProfile_AddConsumables(profile, 3, -2, nullptr);
    EXPECT_EQ(ItemCount(profile, 3), -2);
    // The three refusals are using kind 3 with none left, using kind 5 and adding kind 5. Adding
    // -2 of kind 3 went through and must not be logged as one.
    EXPECT_EQ(std::count_if(log.Messages().begin(), log.Messages().end(),
                            [](const CapturedLog& entry)
                            { return entry.message.find("PlayerProfile: cannot") == 0; }),
              3);
    Skarrow_PlayerProfile_IncreaseUpgradeLevel(profile, 6, nullptr);
    // Kind 1 is counted as an item but has no upgrade level, so raising it does nothing and the
    // level still reads 0.
    Skarrow_PlayerProfile_IncreaseUpgradeLevel(profile, 1, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, 6, nullptr), 1);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, 1, nullptr), 0);
    Skarrow_PlayerProfile_ResetUpgradeLevel(profile, 6, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, 6, nullptr), 0);
    Skarrow_PlayerProfile_AddKeys(profile, 3, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(profile, nullptr), 8);
    // The ids end at 59, so 60 raises an exception instead of being refused with a log message as
    // an uncounted item kind is.
    EXPECT_NE(RaisedBy([&] { Skarrow_PlayerProfile_AddCollectedTokens(profile, 60, 1, nullptr); }), "");
}

// The power-up table: seconds by kind at the profile's upgrade level of that kind (2.5 s more a
// level), the headstarts' fixed seconds, speed and clock share, 0 for a kind the table lacks; a
// stored level beyond the table is refused with a logged error and takes the last level.
TEST_F(PlayerProfileTest, PowerupDurationsFollowTheUpgradeLevelOfTheirKind)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    const struct
    {
        // Expected values at upgrade level 0. Kinds 21 to 23 are the headstarts, the rows with a
        // speed and a clock share. Kinds 2 and 99 are not in the table and must give 0 in all
        // three columns.
        int32_t kind;
        float seconds, speed, share;
    } rows[] = {{6, 10.0f, 0.0f, 0.0f},  {8, 10.0f, 0.0f, 0.0f},   {21, 8.0f, 300.0f, 0.1f},
                {22, 10.0f, 300.0f, 0.1f}, {23, 12.0f, 300.0f, 0.1f}, {1, 10.0f, 0.0f, 0.0f},
                {2, 0.0f, 0.0f, 0.0f},   {99, 0.0f, 0.0f, 0.0f}};
    for (const auto& row : rows)
    {
        EXPECT_FLOAT_EQ(Skarrow_PlayerProfile_GetPowerupDuration(profile, row.kind, nullptr), row.seconds) << row.kind;
        EXPECT_FLOAT_EQ(Skarrow_PlayerProfile_GetPowerupSpeed(row.kind, nullptr), row.speed) << row.kind;
        EXPECT_FLOAT_EQ(Skarrow_PlayerProfile_GetPowerupClockShare(row.kind, nullptr), row.share) << row.kind;
    }
    Skarrow_PlayerProfile_IncreaseUpgradeLevel(profile, 6, nullptr);
    Skarrow_PlayerProfile_IncreaseUpgradeLevel(profile, 6, nullptr);
    // Two levels add 2 times 2.5 seconds to the 10 of level 0, which makes 15.
    EXPECT_FLOAT_EQ(Skarrow_PlayerProfile_GetPowerupDuration(profile, 6, nullptr), 15.0f);
    LogCapture log;
    using LevelOps = qorv::corlib::DictionaryOps<std::remove_pointer_t<decltype(profile->upgradeLevels)>, int32_t, int32_t>;
    // Writes the level straight into the map, as a stored file could bring it in, without going
    // through IncreaseUpgradeLevel. The duration then uses the last level of the table: 22.5 is 10
    // plus 5 times 2.5, so that level is 5.
    LevelOps::Set(profile->upgradeLevels, 6, 40);
    EXPECT_FLOAT_EQ(Skarrow_PlayerProfile_GetPowerupDuration(profile, 6, nullptr), 22.5f);
    EXPECT_EQ(std::count_if(log.Messages().begin(), log.Messages().end(),
                            [](const CapturedLog& entry)
                            { return entry.message.find("upgrade level 40 of power-up kind 6") != std::string::npos; }),
              1);
    Skarrow_PlayerProfile_ResetUpgradeLevel(profile, 6, nullptr);
}

TEST_F(PlayerProfileTest, PendingRewardsStayInKindOrder)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // The list is fetched once and read again after each change, so the operations have to work on
    // this same object and must not replace it.
    ProfileRewardList* list = Skarrow_PlayerProfile_get_PendingRewards(profile, nullptr);
    for (auto [kind, id] : {std::pair{5, 1}, {9, 2}, {13, 3}})
        Skarrow_PlayerProfile_AddPendingReward(profile, Reward(kind, id), nullptr);
    // Added last, yet placed between 5 and 9: a new record goes to its place by kind and not to
    // the end.
    Skarrow_PlayerProfile_AddPendingReward(profile, Reward(7, 4), nullptr);
    EXPECT_EQ(Kinds(list), (std::vector<int32_t>{5, 7, 9, 13}));
    Skarrow_PlayerProfile_AddPendingReward(profile, Reward(13, 5), nullptr);
    Skarrow_PlayerProfile_AddPendingReward(profile, Reward(2, 6), nullptr);
    Skarrow_PlayerProfile_AddPendingReward(profile, Reward(2, 7), nullptr);
    EXPECT_EQ(Kinds(list), (std::vector<int32_t>{5, 7, 2, 2, 9, 13, 13}));
    Save(profile);
    // Has the id of the listed kind-7 record but another kind. The id alone makes it a duplicate:
    // the list and the changed flag stay as they are, and still it is remembered as the last added
    // reward.
    Skarrow_RewardRecord_t* twin = Reward(1, 4);
    Skarrow_PlayerProfile_AddPendingReward(profile, twin, nullptr);
    EXPECT_EQ(ProfileRewardOps::Count(list), 7) << "an id already listed";
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_LastAddedReward(profile, nullptr), twin);
    // No listed record has the id 12345, so the removal goes by kind and takes the first record of
    // kind 2, id 6, leaving id 7 at index 2. For kind 3 neither id nor kind matches and the result
    // is false.
    EXPECT_TRUE(Skarrow_PlayerProfile_RemovePendingReward(profile, Reward(2, 12345), nullptr));
    EXPECT_EQ(ProfileRewardOps::Get(list, 2)->id, 7) << "the first kind-2 record went";
    EXPECT_FALSE(Skarrow_PlayerProfile_RemovePendingReward(profile, Reward(3, 12345), nullptr));
    // The id is looked for first: 4 belongs to the listed kind-7 record, which is removed although
    // the kind given here is 0. Afterwards no last added reward is kept, which had the id 4 too.
    EXPECT_TRUE(Skarrow_PlayerProfile_RemovePendingReward(profile, Reward(0, 4), nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_LastAddedReward(profile, nullptr), nullptr);
}

TEST_F(PlayerProfileTest, OutfitsBoardsAndCharacters)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // Outfit 0 is the standard one and the character's list counts from 1, so with two outfits in
    // the list 2 is the last valid number and 3 is already outside.
    EXPECT_TRUE(Skarrow_PlayerProfile_SetSelectedOutfit(profile, 1, 2, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_GetSelectedOutfit(profile, 1, nullptr), 2)
        << "the list's length is accepted";
    // Choosing outfit 0 takes the character's entry out of the map, and the getter gives 0 for a
    // character without an entry. Code that reads the map directly has to treat an absent entry as
    // outfit 0.
    EXPECT_TRUE(Skarrow_PlayerProfile_SetSelectedOutfit(profile, 1, 0, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_GetSelectedOutfit(profile, 1, nullptr), 0);
    auto* selected = Skarrow_PlayerProfile_get_SelectedOutfits(profile, nullptr);
    EXPECT_FALSE((
        qorv::corlib::DictionaryOps<std::remove_pointer_t<decltype(selected)>, int32_t, int32_t>::ContainsKey(
            selected, 1)))
        << "outfit 0 is not stored";
    // The number is refused, and the selection made before stays at 0.
    Skarrow_PlayerProfile_SetSelectedOutfit(profile, 1, 3, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetSelectedOutfit(profile, 1, nullptr), 0) << "past the outfit list";
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitUnlocked(profile, 1, 0, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsOutfitUnlocked(profile, 1, 1, nullptr));
    // Unlocked twice on purpose: the repeated call must leave the outfit unlocked and raise
    // nothing. The same is done with the seen mark below.
    Skarrow_PlayerProfile_UnlockOutfit(profile, 1, 1, nullptr);
    Skarrow_PlayerProfile_UnlockOutfit(profile, 1, 1, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitUnlocked(profile, 1, 1, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsOutfitSeen(profile, 1, 0, nullptr));
    Skarrow_PlayerProfile_MarkOutfitSeen(profile, 1, 1, nullptr);
    Skarrow_PlayerProfile_MarkOutfitSeen(profile, 1, 1, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitSeen(profile, 1, 1, nullptr));
    // Boards 3 and 20 count as seen without being marked, while 56 does not until it is marked.
    // Seen and unlocked are separate states, so neither needs the other.
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardSeen(profile, 56, nullptr)) << "new in the catalogue";
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardSeen(profile, 3, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardSeen(profile, 20, nullptr));
    Skarrow_PlayerProfile_MarkBoardSeen(profile, 56, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardSeen(profile, 56, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 4, nullptr));
    Skarrow_PlayerProfile_UnlockBoard(profile, 4, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 4, nullptr));
    Skarrow_PlayerProfile_RevokeBoard(profile, 4, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 4, nullptr));
    // Character 2 needs 50 tokens in the catalogue.
    Skarrow_PlayerProfile_AddCollectedTokens(profile, 2, 49, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, 2, nullptr));
    Skarrow_PlayerProfile_AddCollectedTokens(profile, 2, 1, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, 2, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterSeen(profile, 6, nullptr));
    Skarrow_PlayerProfile_MarkCharacterSeen(profile, 6, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterSeen(profile, 6, nullptr));
}

// Owned boards stored under the former names of members 20 and 22 load as the current members.
TEST_F(PlayerProfileTest, FormerBoardNamesLoadAsTheCurrentMembers)
{
    ProfileBlock block;
    // The value is a flat list of name and flag pairs. A pair with False loads as not owned, which
    // Board3 shows, so a name in the list is not enough to own the board.
    block.record = {{u"OwnedBoards", u"Meteor,True,Breeze,True,Board3,False"}};
    WriteCopy(0, block.Bytes());
    Skarrow_PlayerProfile_t* profile = Profile();
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 20, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 22, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 3, nullptr));
}

// The enumeration values of the record by member name; a text that names no member gives the default.
TEST_F(PlayerProfileTest, EnumValuesOfTheRecordByMemberName)
{
    using Record = System_Collections_Generic_Dictionary_2_Skarrow_ProfileKey_String_t;
    using RecordOps = qorv::corlib::DictionaryOps<Record, int32_t, QorvString*>;
    Skarrow_PlayerProfile_t* profile = Profile();
    // Bind has to run before Bound() is used, because the class of the record's dictionary is
    // taken from there to make the map.
    SkarrowProfile::Bind();
    Record* record = RecordOps::New(SkarrowProfile::Bound().record, 0, nullptr);
    // The number 22 is stored as its member name under key 51 and read back through the name, so
    // files stay readable if the numbers change, but a renamed member needs its former name to be
    // known.
    Skarrow_PlayerProfile_SetEnumValue__Skarrow_BoardId(record, 51, 22, nullptr);
    EXPECT_EQ(Utf8(RecordOps::Get(record, 51)), "Zephyr");
    EXPECT_EQ(Skarrow_PlayerProfile_GetEnumValue__Skarrow_BoardId(profile, record, 51, 0, nullptr), 22);
    EXPECT_EQ(Skarrow_PlayerProfile_get_LastKeyRead(profile, nullptr), 51);
    // The default of 1 differs from the 2 that "Night" stands for, so the result shows whether the
    // name was recognised. "night" is not, and gives the default.
    RecordOps::Set(record, 102, Text("night"));
    EXPECT_EQ(Skarrow_PlayerProfile_GetEnumValue__Skarrow_ProfileTheme(profile, record, 102, 1, nullptr), 1)
        << "exact letter case only";
    RecordOps::Set(record, 102, Text("Night"));
    EXPECT_EQ(Skarrow_PlayerProfile_GetEnumValue__Skarrow_ProfileTheme(profile, record, 102, 1, nullptr), 2);
    EXPECT_EQ(Skarrow_PlayerProfile_GetEnumValue__Skarrow_AccountTier(profile, record, 138, 3, nullptr), 3)
        << "absent";
}

// The long, float and array writers store the texts the readers parse back; an array entry with a
// bad item, an absent entry and a text that is no number give the default.
TEST_F(PlayerProfileTest, LongFloatAndArrayEntriesOfTheRecordRoundTrip)
{
    using Record = System_Collections_Generic_Dictionary_2_Skarrow_ProfileKey_String_t;
    using RecordOps = qorv::corlib::DictionaryOps<Record, int32_t, QorvString*>;
    Skarrow_PlayerProfile_t* profile = Profile();
    SkarrowProfile::Bind();
    Record* record = RecordOps::New(SkarrowProfile::Bound().record, 0, nullptr);
    // The number is outside the range of an int32, so a writer or reader that went through one
    // would not bring it back.
    Skarrow_PlayerProfile_WriteLong(record, 3, -9000000000LL, nullptr);
    EXPECT_EQ(Utf8(RecordOps::Get(record, 3)), "-9000000000");
    EXPECT_EQ(Skarrow_PlayerProfile_ReadLong(profile, record, 3, 0, nullptr), -9000000000LL);
    // 0.1 has no exact binary form. The comparison below is exact, so the text must carry enough
    // digits to give the same float again, and the default of -1 would show a failed read.
    Skarrow_PlayerProfile_WriteFloat(record, 119, 0.1f, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_ReadFloat(profile, record, 119, -1.0f, nullptr), 0.1f);
    EXPECT_EQ(Skarrow_PlayerProfile_get_LastKeyRead(profile, nullptr), 119);

    QorvArray* ints = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
    qorv::codegen::ArrayElement<int32_t>(ints, 0) = 4;
    qorv::codegen::ArrayElement<int32_t>(ints, 1) = -2;
    qorv::codegen::ArrayElement<int32_t>(ints, 2) = 0;
    Skarrow_PlayerProfile_WriteIntArray(record, 8, ints, nullptr);
    EXPECT_EQ(Utf8(RecordOps::Get(record, 8)), "4,-2,0");
    // The default given here is null, so a result that is not null proves that the array was
    // parsed from the entry.
    QorvArray* back = Skarrow_PlayerProfile_ReadIntArray(profile, record, 8, nullptr, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(back), 3);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(back, 1), -2);
    QorvArray* bools = qorv::codegen::NewArray(qorv_defaults.booleanClass, 2);
    // Element 0 is left as the new array has it, which is false, so the expected text is
    // "False,True".
    qorv::codegen::ArrayElement<bool>(bools, 1) = true;
    Skarrow_PlayerProfile_WriteBoolArray(record, 21, bools, nullptr);
    EXPECT_EQ(Utf8(RecordOps::Get(record, 21)), "False,True");
    QorvArray* flags = Skarrow_PlayerProfile_ReadBoolArray(profile, record, 21, nullptr, nullptr);
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(flags), 2);
    EXPECT_TRUE(qorv::codegen::ArrayElement<bool>(flags, 1));
    // A null array is stored as an entry without items. Reading gives an empty array and not the
    // default, which is null here, so after a round trip null and empty cannot be told apart.
    Skarrow_PlayerProfile_WriteIntArray(record, 22, nullptr, nullptr);
    QorvArray* empty = Skarrow_PlayerProfile_ReadIntArray(profile, record, 22, nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(empty), 0);

    // The readers must hand back this very object, so the checks compare pointers. It is an int32
    // array and serves the boolean reader as well, because the default is returned as it is.
    QorvArray* fallback = qorv::codegen::NewArray(qorv_defaults.int32Class, 0);
    // One bad item rejects the whole array here. That is stricter than loading Key22 from a file,
    // where the bad item becomes 0 and its neighbours are kept.
    RecordOps::Set(record, 8, Text("1,x,3"));
    EXPECT_EQ(Skarrow_PlayerProfile_ReadIntArray(profile, record, 8, fallback, nullptr), fallback);
    RecordOps::Set(record, 21, Text("True,maybe"));
    EXPECT_EQ(Skarrow_PlayerProfile_ReadBoolArray(profile, record, 21, fallback, nullptr), fallback);
    EXPECT_EQ(Skarrow_PlayerProfile_ReadIntArray(profile, record, 9, fallback, nullptr), fallback) << "absent";
    RecordOps::Set(record, 3, Text("lots"));
    EXPECT_EQ(Skarrow_PlayerProfile_ReadLong(profile, record, 3, 7, nullptr), 7);
}
} // namespace
