// Digest-guarded files and numbered copies (GuardedFile.h) in a temporary folder, with the clock
// passed in.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Files/GuardedFile.h"
#include "TestSupport/CrashChild.h"
#include "TestSupport/TempFolder.h"

namespace guarded_file_tests
{
// A fixed "now" far from the real clock: 2030-01-01 00:00:00 UTC.
constexpr int64_t kNow = int64_t(1893456000) * guarded::kOneSecondNs;
// Saves an hour apart stay in order whatever happens below that scale: the millisecond between the
// targets of one save and the margins of up to a minute.
constexpr int64_t kHour = 3600 * guarded::kOneSecondNs;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Reads the file past the guarded format, digest and lengths included. A file that cannot be
// opened gives an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites in place and leaves the file dated by the real clock, so a test that relies on the
// order of candidates has to set the write time again afterwards.
void PutFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Saves and loads work as a pair on the base path "profile": Save lets the rotation choose the
// targets and dates them by the test's clock, and Load takes the candidates newest first and
// returns the first one that verifies. The dates decide both which index comes next and which copy
// is read.
class GuardedFiles : public TempFolderTest
{
protected:
    const std::string kKey = "test key";
    std::string Base() const { return m_Temp / "profile"; }

    // One save in rotation with the key, each file dated `when`.
    std::vector<std::string> Save(const std::string& text, int32_t copies, int32_t modulo, int64_t when,
                                  const std::string& key = "test key")
    {
        // The rotation goes on from the newest copy found in the folder, so the dates set by
        // earlier saves decide these names. With copies 0 and modulo 0 the only target is the bare
        // file.
        const std::vector<std::string> targets =
            guarded::RotationTargets(Base(), copies, modulo, when, guarded::kOneMinuteNs);
        const std::vector<uint8_t> data = Bytes(text);
        std::vector<std::string> errors;
        EXPECT_EQ(guarded::WriteTargets(targets, reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                                        data.data(), data.size(), errors),
                  targets.size());
        // Targets are written in order: each a millisecond after the one before.
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_TRUE(guarded::SetWriteTimeNs(targets[i], when + int64_t(i) * 1000000));
        return targets;
    }

    // The payload of the newest verified candidate, or "<none>".
    std::string Load(const std::string& key = "test key", std::vector<std::string>* errors = nullptr)
    {
        std::vector<uint8_t> payload;
        std::vector<std::string> local;
        if (!guarded::ReadFirstVerified(guarded::ListCandidates(Base(), false),
                                        reinterpret_cast<const uint8_t*>(key.data()), key.size(), payload,
                                        errors != nullptr ? *errors : local))
            return "<none>";
        return std::string(payload.begin(), payload.end());
    }

    static int64_t WriteTime(const std::string& path)
    {
        int64_t time = 0;
        EXPECT_TRUE(guarded::GetWriteTimeNs(path, time));
        return time;
    }
};

TEST_F(GuardedFiles, RoundTripsWithAndWithoutAKeyAndAnotherKeyFindsNothing)
{
    for (const std::string& key : {std::string("test key"), std::string()})
    {
        Save("payload", 0, 0, kNow, key);
        EXPECT_EQ(Load(key), "payload") << "key '" << key << "'";
    }
    Save("keyed", 0, 0, kNow, "test key");
    // The digest depends on the key, so a file written with one key verifies neither with another
    // nor without one.
    EXPECT_EQ(Load("other key"), "<none>");
    EXPECT_EQ(Load(""), "<none>");
    // The layout: digest length 20, the digest, the payload length, the payload.
    const std::string bytes = FileBytes(Base());
    // 33 bytes together. The payload starts at 28, behind two length fields of 4 bytes and the
    // digest of 20.
    ASSERT_EQ(bytes.size(), 4u + 20u + 4u + 5u);
    // Lengths are stored with the low byte first. The explicit size of 4 is needed because a
    // string built from the literal alone would end at the first zero byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x14\0\0\0", 4));
    EXPECT_EQ(bytes.substr(24, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(bytes.substr(28), "keyed");
}

TEST_F(GuardedFiles, AnEmptyPayloadRoundTrips)
{
    Save("", 0, 0, kNow);
    // Starts out filled, and the read below leaves out the key the file was written with: a whole
    // file under the wrong key is a mismatch, not a torn file.
    std::vector<uint8_t> payload{1, 2};
    std::string error;
    EXPECT_EQ(guarded::ReadGuardedFile(Base(), nullptr, 0, payload, error), guarded::ReadStatus::kMismatch);
    EXPECT_EQ(Load(), "");
}

TEST_F(GuardedFiles, FiveSavesWithModuloFiveCycleEveryIndex)
{
    // Seven saves go past the modulo: the indices are 0 to 4 and then 0 and 1 again. Save 5
    // replaces copy 0, the oldest, and must still load as the newest, so the order comes from the
    // dates and not from the numbers.
    for (int32_t save = 0; save < 7; ++save)
    {
        const std::vector<std::string> targets =
            Save("save " + std::to_string(save), 0, 5, kNow + save * kHour);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0], Base() + "." + std::to_string(save % 5));
        EXPECT_EQ(Load(), "save " + std::to_string(save));
    }
}

// The profile's rotation, copies 1 and modulo 5: 0 and 1, then 2 and 3, then 4 and 0.
TEST_F(GuardedFiles, OneCopyRotatesInPairs)
{
    // Each save starts behind the newest copy, which is the second target of the save before,
    // dated a millisecond later. After 2 and 3 comes 4, whose partner 5 wraps to 0, and the next
    // save starts at 1.
    const std::vector<std::vector<std::string>> expected = {{"0", "1"}, {"2", "3"}, {"4", "0"}, {"1", "2"}};
    for (size_t save = 0; save < expected.size(); ++save)
    {
        const std::vector<std::string> targets =
            Save("s" + std::to_string(save), 1, 5, kNow + int64_t(save) * kHour);
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[0], Base() + "." + expected[save][0]);
        EXPECT_EQ(targets[1], Base() + "." + expected[save][1]);
        EXPECT_EQ(Load(), "s" + std::to_string(save));
    }
}

TEST_F(GuardedFiles, AFlippedByteInTheNewestCopyFallsBack)
{
    Save("older", 0, 5, kNow - kHour);
    const std::string newest = Save("newer", 0, 5, kNow)[0];
    std::string bytes = FileBytes(newest);
    // Flips the lowest bit of the last payload byte, turning 'r' into 's'. Both lengths stay
    // right, so only the digest can tell.
    bytes[bytes.size() - 1] ^= 0x01;
    PutFileBytes(newest, bytes);
    // The rewrite changed the date. The damaged copy has to be the newest again, or the older one
    // could be read first and nothing would have been skipped.
    guarded::SetWriteTimeNs(newest, kNow);
    std::vector<std::string> errors;
    EXPECT_EQ(Load(kKey, &errors), "older");
    EXPECT_TRUE(errors.empty()); // a changed byte is skipped silently
}

// A torn save, the newest copy cut at any length, never loses the previous save; a cut inside a
// length field or the payload is reported.
TEST_F(GuardedFiles, ACopyTruncatedAtEveryOffsetReadsThePreviousSave)
{
    Save("previous save", 0, 5, kNow - kHour);
    const std::string newest = Save("the last save", 0, 5, kNow)[0];
    const std::string whole = FileBytes(newest);
    // The file has 28 bytes ahead of the payload and 13 of payload, so there are 41 cuts, from an
    // empty file to one that lacks its last byte.
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        PutFileBytes(newest, whole.substr(0, cut));
        ASSERT_TRUE(guarded::SetWriteTimeNs(newest, kNow));
        std::vector<std::string> errors;
        EXPECT_EQ(Load(kKey, &errors), "previous save") << "cut at " << cut;
        // One error a round: the cut copy is reported, and the previous save verifies without one.
        EXPECT_EQ(errors.size(), 1u) << "cut at " << cut;
    }
    // With the whole file back, the newest save loads again, which shows that the cuts alone made
    // it fall back.
    PutFileBytes(newest, whole);
    guarded::SetWriteTimeNs(newest, kNow);
    EXPECT_EQ(Load(), "the last save");
}

// Lengths beyond the file, negative or huge, are refused before anything is allocated.
TEST_F(GuardedFiles, LengthsAreBoundedByTheFileSize)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The contents of the digest do not matter: each case has to be refused for its lengths before
    // any digest is compared, which is why kTorn is expected and not kMismatch.
    const std::string digest(20, '\0');
    const Case cases[] = {
        {"negative digest length", std::string("\xff\xff\xff\xff", 4) + digest},
        {"digest length 2 GiB", std::string("\xff\xff\xff\x7f", 4) + digest},
        {"negative payload length",
         std::string("\x14\0\0\0", 4) + digest + std::string("\xfe\xff\xff\xff", 4)},
        {"payload length 2 GiB", std::string("\x14\0\0\0", 4) + digest + std::string("\xff\xff\xff\x7f", 4)},
        {"payload one byte short",
         std::string("\x14\0\0\0", 4) + digest + std::string("\x03\0\0\0", 4) + "ab"},
    };
    // Parses from memory, so the size passed in stands for the file's size. The last case promises
    // 3 bytes and has 2, the smallest possible shortfall.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> payload;
        std::string error;
        EXPECT_EQ(guarded::ParseGuarded(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                        nullptr, 0, payload, error),
                  guarded::ReadStatus::kTorn)
            << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(payload.empty()) << c.name;
    }
}

TEST_F(GuardedFiles, CandidatesAreTheFileAndItsNumberedCopiesNewestFirst)
{
    // Only the bare name and the names with a plain number behind it belong to the profile.
    // Another word, an empty extension, a temporary file's suffix and a different stem must all be
    // left out.
    for (const char* name : {"profile", "profile.0", "profile.1", "profile.2", "profile.3", "profile.4",
                             "profile.bak", "profile.", "profile.0.tmp-abc123", "profiles.1", "other.2"})
        m_Temp.WriteFile(name, "x");
    // Copy 0 is 10 hours old and copy 4 is 6 hours old. Copy 2 then moves to now and the bare file
    // to 20 hours ago, which gives the order 2, 4, 3, 1, 0, bare and differs from the order of the
    // numbers.
    for (int32_t i = 0; i < 5; ++i)
        guarded::SetWriteTimeNs(m_Temp / ("profile." + std::to_string(i)), kNow - (10 - i) * kHour);
    guarded::SetWriteTimeNs(m_Temp / "profile.2", kNow);
    guarded::SetWriteTimeNs(Base(), kNow - 20 * kHour);

    std::vector<std::string> names;
    for (const guarded::Candidate& c : guarded::ListCandidates(Base(), false))
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"profile.2", "profile.4", "profile.3", "profile.1",
                                               "profile.0", "profile"}));
    names.clear();
    for (const guarded::Candidate& c : guarded::ListCandidates(Base(), true))
        names.push_back(c.name);
    // Passing true leaves out the bare file and keeps the five numbered copies.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(guarded::FindNewestIndex(Base(), false, kNow, guarded::kOneMinuteNs), 2);
    // A folder that does not exist has no candidates, and that is not an error.
    EXPECT_TRUE(guarded::ListCandidates(m_Temp / "missing/profile", false).empty());
}

TEST_F(GuardedFiles, TheBareNameMatchesInAnyLetterCase)
{
    m_Temp.WriteFile("PROFILE", "x");
    ASSERT_EQ(guarded::ListCandidates(Base(), false).size(), 1u);
    EXPECT_TRUE(guarded::ListCandidates(Base(), true).empty());
    // The bare file has no index, so with nothing else there the answer is -1, the same as for a
    // name without a number.
    EXPECT_EQ(guarded::FindNewestIndex(Base(), false, kNow, 0), -1);
}

TEST_F(GuardedFiles, ParseCopyIndexReadsTheLastExtension)
{
    // The whole extension must be a number from 0 to 2147483647. A plus sign is accepted, while a
    // negative number, a trailing letter, an empty extension and a value one past the limit all
    // give -1 instead of wrapping or stopping halfway.
    const std::pair<const char*, int32_t> cases[] = {
        {"profile", -1},      {"profile.0", 0},  {"profile.17", 17},
        {"profile.bak", -1},  {"profile.", -1},  {"a.b.3", 3},
        {"profile.-2", -1},   {"profile.+4", 4}, {"p.2147483647", 2147483647},
        {"p.2147483648", -1}, {"p.1x", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(guarded::ParseCopyIndex(name), index) << name;
}

// The two repairs of a newest copy dated in the future: the whole listing moves back by the
// distance plus the margin, keeping order and spacing, and the next save becomes the newest.
TEST_F(GuardedFiles, AFutureNewestCopyMovesEveryCandidateBack)
{
    for (const int64_t margin : {guarded::kOneMinuteNs, guarded::kOneSecondNs})
    {
        Save("first", 0, 5, kNow - kHour);
        const std::string older = Base() + ".0";
        // This save passes the later time as its own now, so the rotation sees nothing from the
        // future yet and simply picks index 1.
        const std::string future = Save("ahead", 0, 5, kNow + 2 * kHour)[0];
        ASSERT_EQ(future, Base() + ".1");
        // Looking for the newest index also repairs the dates: the copy lies 2 hours ahead of
        // kNow, so it and every other candidate move back by 2 hours plus the margin.
        EXPECT_EQ(guarded::FindNewestIndex(Base(), true, kNow, margin), 1);
        EXPECT_EQ(WriteTime(future), kNow - margin) << margin;
        // The older copy was an hour old and is now 3 hours and the margin old. The two were 3
        // hours apart before and still are.
        EXPECT_EQ(WriteTime(older), kNow - kHour - 2 * kHour - margin) << margin;

        // A future copy pulled back before the next write: the new copy is the newest.
        guarded::SetWriteTimeNs(future, kNow + 2 * kHour);
        // Choosing the targets repairs the dates as well. Otherwise the new copy, dated kNow,
        // would rank behind the one from 2 hours ahead, and a load would go on returning the old
        // save.
        const std::vector<std::string> targets = guarded::RotationTargets(Base(), 0, 5, kNow, margin);
        ASSERT_EQ(targets, std::vector<std::string>{Base() + ".2"});
        std::vector<std::string> errors;
        const std::vector<uint8_t> data = Bytes("now");
        ASSERT_EQ(guarded::WriteTargets(targets, nullptr, 0, data.data(), data.size(), errors), 1u);
        // WriteTargets leaves the date to the real clock, so the test's own now has to be set by
        // hand.
        guarded::SetWriteTimeNs(targets[0], kNow);
        EXPECT_EQ(guarded::ListCandidates(Base(), false).front().name, "profile.2");
        // The copy was written without a key, so it is loaded without one.
        EXPECT_EQ(Load(""), "now");
        // Empties the rotation, so that the round with the other margin starts at index 0 again.
        for (const guarded::Candidate& c : guarded::ListCandidates(Base(), false))
            std::remove(c.path.c_str());
    }
}

TEST_F(GuardedFiles, AWriteLeavesNoTemporaryFileAndAFailedTargetIsReported)
{
    const std::vector<uint8_t> data = Bytes("data");
    std::vector<std::string> errors;
    // The first target cannot be written because its folder is missing. The second must be written
    // all the same, so the count returned is 1 and the one error names the first.
    const std::vector<std::string> targets = {m_Temp / "missing/profile", Base()};
    EXPECT_EQ(guarded::WriteTargets(targets, nullptr, 0, data.data(), data.size(), errors), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing/profile"), std::string::npos);
    std::vector<std::string> names;
    for (const guarded::Candidate& c : guarded::ListCandidates(Base(), false))
        names.push_back(c.name);
    EXPECT_EQ(names, std::vector<std::string>{"profile"});
    // A replaced copy keeps no trace of the old bytes and nothing else lies in the folder.
    EXPECT_EQ(guarded::WriteTargets({Base()}, nullptr, 0, data.data(), 2, errors), 1u);
    // 30 bytes, two fewer than before, so nothing of the longer old payload is left at the end.
    EXPECT_EQ(FileBytes(Base()).size(), 4u + 20u + 4u + 2u);
    std::vector<std::string> all;
    DIR* folder = opendir(m_Temp.Path().c_str());
    ASSERT_NE(folder, nullptr);
    while (const struct dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.')
            all.push_back(entry->d_name);
    closedir(folder);
    EXPECT_EQ(all, std::vector<std::string>{"profile"});
}

// A child saving in rotation in a loop is killed at random moments, forty times: the newest copy
// always reads as one whole save, and the temporary files of cut-off writes never pile up (each
// write clears its target's), so at most one lies beside each target.
TEST_F(GuardedFiles, SavesKilledAtRandomMomentsLoseNothingAndLeaveAtMostOneTemporaryPerTarget)
{
    // A payload of 200 KiB makes each write long enough for a kill to land inside it, and as the
    // common tail of the saves it shows below whether one came back whole.
    const std::string big(200 * 1024, 'x');
    // This save comes before any child starts, so there is something whole to load even when a
    // child dies before finishing its first write.
    Save("first" + big, 1, 5, kNow);
    // The fixed seed draws the same forty delays in every run, though where they hit the child
    // still depends on the machine's speed.
    std::mt19937 draw(20270101);
    std::uniform_int_distribution<int64_t> moment(0, 6000);
    for (int kill = 0; kill < 40; ++kill)
    {
        const ChildEnd end = RunInChild(
            [&]
            {
                // Far more saves than a child can finish before its kill, so the loop is cut off
                // and does not run out.
                for (int save = 0; save < 100000; ++save)
                {
                    const std::vector<std::string> targets =
                        guarded::RotationTargets(Base(), 1, 5, kNow + save * kHour, guarded::kOneMinuteNs);
                    const std::string text = "save " + std::to_string(kill) + " " + std::to_string(save) + big;
                    std::vector<std::string> errors;
                    guarded::WriteTargets(targets, reinterpret_cast<const uint8_t*>(kKey.data()), kKey.size(),
                                          reinterpret_cast<const uint8_t*>(text.data()), text.size(), errors);
                }
            },
            moment(draw));
        ASSERT_NE(end, ChildEnd::Failed);
        const std::string loaded = Load();
        ASSERT_NE(loaded, "<none>") << "kill " << kill;
        // The payload must end in the complete tail and begin like a save of some child or like
        // the very first one. Which save it is stays open, since that depends on the moment of the
        // kill.
        EXPECT_TRUE(loaded.size() > big.size() && loaded.compare(loaded.size() - big.size(), big.size(), big) == 0 &&
                    (loaded.rfind("save ", 0) == 0 || loaded.rfind("first", 0) == 0))
            << "kill " << kill << ": a whole save";
        std::map<std::string, int> leftovers;
        DIR* folder = opendir(m_Temp.Path().c_str());
        ASSERT_NE(folder, nullptr);
        while (const struct dirent* entry = readdir(folder))
        {
            const std::string name = entry->d_name;
            // What stands before the mark is the name of the target, so the map counts the
            // leftovers for each target.
            const size_t mark = name.find(".tmp-");
            if (mark != std::string::npos)
                ++leftovers[name.substr(0, mark)];
        }
        closedir(folder);
        // The possible targets are the five numbered copies and the bare file, six names.
        EXPECT_LE(leftovers.size(), 6u) << "kill " << kill;
        for (const auto& [target, count] : leftovers)
            EXPECT_LE(count, 1) << target << " after kill " << kill;
    }
}

// A write never changes the old file in place: it replaces the name with a new, complete file. A
// second name for the old file (a hard link) still reads the old bytes, which an in-place
// truncate-and-write would have destroyed halfway.
TEST_F(GuardedFiles, AWriteReplacesTheFileInsteadOfRewritingIt)
{
    Save("old save", 0, 0, kNow);
    const std::string link = m_Temp / "old-link";
    ASSERT_EQ(::link(Base().c_str(), link.c_str()), 0);
    // The link and the base name lead to the same file at this point, so these are the bytes of
    // the old save. They are compared in full, digest and lengths included.
    const std::string before = FileBytes(link);
    Save("new save", 0, 0, kNow);
    EXPECT_EQ(FileBytes(link), before);
    EXPECT_EQ(Load(), "new save");
}

namespace
{
// Matches the callback of the reading functions, which pass the context through untouched. It has
// to point to a vector of strings that lives until the read returns.
void CollectGuardedReport(void* context, const std::string& error)
{
    static_cast<std::vector<std::string>*>(context)->push_back(error);
}

// Writes one guarded file at exactly this path, past the rotation, with the fixture's key and the
// given date. It returns nothing because the ASSERT macros can only be used in functions returning
// void.
void PutGuarded(const std::string& path, const std::string& text, int64_t when)
{
    const std::string key = "test key";
    std::vector<std::string> errors;
    const std::vector<uint8_t> data = Bytes(text);
    ASSERT_EQ(guarded::WriteTargets({path}, reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                                    data.data(), data.size(), errors),
              1u);
    ASSERT_TRUE(guarded::SetWriteTimeNs(path, when));
}
} // namespace

// SafeFile's passes: the path's candidates, then the second path's; with merge the numbered
// copies of both first and the two bare files last, newest first.
TEST_F(GuardedFiles, SafeReadsTryThePathThenTheSecondAndMergeKeepsBareFilesLast)
{
    const std::string second = m_Temp / "backup";
    PutGuarded(Base(), "bare", kNow);
    PutGuarded(second + ".0", "second copy", kNow - kHour);
    PutGuarded(second, "second bare", kNow + kHour);
    const uint8_t* key = reinterpret_cast<const uint8_t*>(kKey.data());
    std::vector<uint8_t> payload;
    // The bare file wins although the second path has a newer one: without merging, the second
    // path is tried only when nothing under the first verifies.
    EXPECT_EQ(guarded::ReadSafeLatest(Base(), &second, false, key, kKey.size(), payload, nullptr, nullptr),
              guarded::LatestStatus::kFound);
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "bare");
    // With merging, the numbered copy wins although it is the oldest of the three. Once it is
    // removed only the bare files are left, and there the newer one, from the second path, comes
    // first.
    EXPECT_EQ(guarded::ReadSafeLatest(Base(), &second, true, key, kKey.size(), payload, nullptr, nullptr),
              guarded::LatestStatus::kFound);
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "second copy");
    std::remove((second + ".0").c_str());
    EXPECT_EQ(guarded::ReadSafeLatest(Base(), &second, true, key, kKey.size(), payload, nullptr, nullptr),
              guarded::LatestStatus::kFound);
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "second bare");
    // Files are there but none verifies with this key, which is kept apart from finding no file at
    // all, the case below.
    EXPECT_EQ(guarded::ReadSafeLatest(Base(), nullptr, false, reinterpret_cast<const uint8_t*>("other"), 5,
                                      payload, nullptr, nullptr),
              guarded::LatestStatus::kNoneVerified);
    const std::string missing = m_Temp / "missing";
    EXPECT_EQ(guarded::ReadSafeLatest(missing, nullptr, false, key, kKey.size(), payload, nullptr, nullptr),
              guarded::LatestStatus::kNoFile);
}

// FileUtil's passes report each torn file once, in the order tried, though the last pass lists
// every file again; without copies only the bare files are read.
TEST_F(GuardedFiles, GuardedLatestReadsEachUnchangedFileOnce)
{
    const std::string fallback = m_Temp / "backup";
    // The first four bytes of each file, "torn", read as a length are 1852993396, far beyond the
    // file's end, so each counts as torn and is reported.
    PutFileBytes(Base(), "torn");
    PutFileBytes(Base() + ".0", "torn copy");
    PutFileBytes(fallback, "torn fallback");
    ASSERT_TRUE(guarded::SetWriteTimeNs(Base(), kNow));
    ASSERT_TRUE(guarded::SetWriteTimeNs(Base() + ".0", kNow - kHour));
    // The fallback is the newest of the three, so a pass over all of them by date would begin with
    // it. The reports below still end with it, since it was first tried after the base path's
    // files.
    ASSERT_TRUE(guarded::SetWriteTimeNs(fallback, kNow + kHour));
    std::vector<std::string> reports;
    std::vector<uint8_t> payload;
    EXPECT_EQ(guarded::ReadGuardedLatest(Base(), &fallback, true, nullptr, 0, payload, &CollectGuardedReport,
                                         &reports),
              guarded::LatestStatus::kNoneVerified);
    ASSERT_EQ(reports.size(), 3u);
    // The closing quote belongs to the search: it tells the bare path from the path of copy 0,
    // which begins with the same letters.
    EXPECT_NE(reports[0].find(Base() + "'"), std::string::npos);
    EXPECT_NE(reports[1].find(Base() + ".0'"), std::string::npos);
    EXPECT_NE(reports[2].find(fallback + "'"), std::string::npos);
    reports.clear();
    PutGuarded(Base() + ".0", "copy", kNow - kHour);
    // Copy 0 is valid by now, but without copies it is not looked at, so the read fails with the
    // two bare files as its only reports. With copies the same folder gives "copy".
    EXPECT_EQ(guarded::ReadGuardedLatest(Base(), &fallback, false,
                                         reinterpret_cast<const uint8_t*>(kKey.data()), kKey.size(), payload,
                                         &CollectGuardedReport, &reports),
              guarded::LatestStatus::kNoneVerified);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(guarded::ReadGuardedLatest(Base(), &fallback, true,
                                         reinterpret_cast<const uint8_t*>(kKey.data()), kKey.size(), payload,
                                         nullptr, nullptr),
              guarded::LatestStatus::kFound);
    EXPECT_EQ(std::string(payload.begin(), payload.end()), "copy");
    const std::string missing = m_Temp / "missing";
    EXPECT_EQ(guarded::ReadGuardedLatest(missing, nullptr, true, nullptr, 0, payload, nullptr, nullptr),
              guarded::LatestStatus::kNoFile);
}

TEST(GuardedStringPairs, RoundTripAndRefuseEveryTruncation)
{
    // The pairs cover an ordinary entry, two empty strings, a length that no longer fits one
    // group, and a letter of two bytes, whose length counts bytes and not letters.
    const guarded::StringPairs pairs = {
        {"name", "Runner"}, {"", ""}, {"long", std::string(300, 'x')}, {"k", "\xc3\xa9"}};
    std::vector<uint8_t> bytes;
    // A count of 4 bytes comes first, then each string behind its own length. An empty pair takes
    // 2 bytes, one for each length, and the whole is 330 bytes. A group holds 7 bits, so 300 is 44
    // and 2 times 128.
    guarded::AppendStringPairs(pairs, bytes);
    // 300 needs two groups: 0xAC 0x02.
    ASSERT_EQ(bytes.size(), 4u + (1 + 4 + 1 + 6) + 2 + (1 + 4 + 2 + 300) + (1 + 1 + 1 + 2));
    guarded::StringPairs back;
    size_t used = 0;
    std::string error;
    ASSERT_TRUE(guarded::ReadStringPairs(bytes.data(), bytes.size(), back, used, error)) << error;
    EXPECT_EQ(back, pairs);
    // Reports how many bytes the pairs took, so a caller can go on reading behind them.
    EXPECT_EQ(used, bytes.size());
    // The list is full from the good read when the first cut is tried, so the check for emptiness
    // shows that a refused read drops old entries as well as those it had already read.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        EXPECT_FALSE(guarded::ReadStringPairs(bytes.data(), cut, back, used, error)) << cut;
        EXPECT_TRUE(back.empty()) << cut;
    }
}

TEST(GuardedStringPairs, HugeCountsAndLengthsAreRefusedWithoutReserving)
{
    // The first two cases lie about the count and the last two about a string's length. Five
    // groups of 7 bits already cover 32 bits, so a sixth is refused. The last length decodes to
    // 4294967295 with no bytes behind it.
    const std::pair<const char*, std::string> cases[] = {
        {"negative count", std::string("\xff\xff\xff\xff", 4)},
        {"count 2^31 - 1 with no entries", std::string("\xff\xff\xff\x7f", 4)},
        {"length of six groups", std::string("\x01\0\0\0\x80\x80\x80\x80\x80\x01", 10)},
        {"length past the end", std::string("\x01\0\0\0\xff\xff\xff\xff\x0f", 9)},
    };
    for (const auto& [name, bytes] : cases)
    {
        guarded::StringPairs pairs;
        size_t used = 0;
        std::string error;
        EXPECT_FALSE(guarded::ReadStringPairs(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                              pairs, used, error))
            << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}
} // namespace guarded_file_tests
