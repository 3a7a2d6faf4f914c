// The plain rules of the game's HTTP layer (Managed/Skarrow/Http/HttpText.h) and the per-host back-off
// records (Managed/Skarrow/Http/HostBackoffTable.h), without the script runtime.
#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Http/HttpCacheFiles.h"
#include "Managed/Skarrow/Http/HttpSimulation.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Runtime/Utilities/UtcClock.h"
#include "TestSupport/CrashChild.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TempFolder.h"

namespace HttpTextTestSupport
{
// A count of nanoseconds, about 1.7e18 at the start, which fits int64_t (about 9.2e18 at most)
// because the LL literal makes the product 64 bits wide.
std::atomic<int64_t> gNow{1'700'000'000LL * kNanosecondsPerSecond};
// Installed by address, so it can carry no state of its own; the fake time therefore has to live
// in a global.
int64_t FixedNow()
{
    return gNow.load();
}

// Holds the UTC clock still for one scope. The override and gNow are shared by the whole process,
// so two of these must not overlap: the first to be destroyed would take the override away from
// the other.
struct FixedClock
{
    FixedClock()
    {
        // Set before the override goes in, so the first reading never shows time that an earlier
        // test had advanced.
        gNow = 1'700'000'000LL * kNanosecondsPerSecond;
        SetUtcClockOverride(&FixedNow);
    }
    ~FixedClock() { SetUtcClockOverride(nullptr); }
    // The step becomes whole nanoseconds first (4.5 gives 4'500'000'000) and is then added as an
    // integer. Adding in double would round, since a double cannot hold every integer near 1.7e18.
    void Advance(double seconds) { gNow += int64_t(seconds * double(kNanosecondsPerSecond)); }
};
} // namespace HttpTextTestSupport

TEST(HttpTextNames, NormalisesSpellingAndKeepsCanonicalNames)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* expected;
    };
    // "etag" and "content-md5" need more than a capital after each dash, which would give "Etag"
    // and "Content-Md5". The last two rows are the edges: no text at all, and a dash with nothing
    // before it.
    const Case cases[] = {
        {u"accept", u"Accept"},
        {u"x-client-app-version", u"X-Client-App-Version"},
        {u"CONTENT-TYPE", u"Content-Type"},
        {u"etag", u"ETag"},
        {u"content-md5", u"Content-MD5"},
        {u"Retry-After", u"Retry-After"},
        {u"", u""},
        {u"-a", u"-A"},
    };
    // The failure message narrows each char16_t to a char, which keeps these ASCII names readable.
    for (const Case& c : cases)
        EXPECT_EQ(SkarrowHttp::NormalizeHeaderName(c.name), c.expected)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    // The check is on the exact spelling: one lower-case initial is enough to be refused.
    EXPECT_TRUE(SkarrowHttp::IsCanonicalHeaderName(u"Content-Length"));
    EXPECT_FALSE(SkarrowHttp::IsCanonicalHeaderName(u"content-Length"));
}

TEST(HttpTextValues, SplitsAtEveryCommaKeepingEmptyPieces)
{
    // Three commas give four pieces: "text/html", "a", "" and "b". Blanks around a piece are
    // trimmed, but the empty piece keeps its place.
    const auto values = SkarrowHttp::SplitHeaderValues(u" text/html , a,, b ");
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], u"text/html");
    EXPECT_EQ(values[2], u"");
    EXPECT_EQ(values[3], u"b");
    // Empty text counts as one empty piece, not as none.
    EXPECT_EQ(SkarrowHttp::SplitHeaderValues(u"").size(), 1u);
    // Joining does not restore the input: it puts ", " between the trimmed pieces, the empty one
    // included.
    EXPECT_EQ(SkarrowHttp::JoinHeaderValues(values), u"text/html, a, , b");
}

TEST(HttpTextValues, ContentTypeParametersInOrderWithLaterDuplicatesWinning)
{
    // CHARSET=x replaces the value of the earlier charset, yet the pair keeps its first position
    // and first spelling. A parameter without "=", such as flowed, gets an empty value.
    const auto pairs = SkarrowHttp::ParseContentTypeParameters(u" text/plain ; charset = ISO-8859-1; flowed ; CHARSET=x");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, u"Content-Type");
    EXPECT_EQ(pairs[0].second, u"text/plain");
    EXPECT_EQ(pairs[1].first, u"charset");
    EXPECT_EQ(pairs[1].second, u"x");
    EXPECT_EQ(pairs[2].first, u"flowed");
    EXPECT_EQ(pairs[2].second, u"");
    // With no input there is still one pair, its value empty, so index 0 can be read.
    const auto empty = SkarrowHttp::ParseContentTypeParameters(u"");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].second, u"");
}

TEST(HttpTextStatus, PhrasesAndClasses)
{
    struct Case
    {
        int32_t code;
        const char* phrase;
        int32_t statusClass;
    };
    // The class is the hundreds digit only within 100 to 599. Plain division would already give 0
    // for 99 and -1, but 6 for 600 and 9 for 999, so the upper end needs its own check. 306 shows
    // that a code without a phrase of its own still has a class.
    const Case cases[] = {
        {404, "Not Found", 4},       {200, "OK", 2},          {503, "Service Unavailable", 5},
        {306, "HTTP status 306", 3}, {999, "HTTP status 999", 0}, {99, "HTTP status 99", 0},
        {-1, "HTTP status -1", 0},   {100, "Continue", 1},    {600, "HTTP status 600", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SkarrowHttp::ReasonPhrase(c.code), c.phrase) << c.code;
        EXPECT_EQ(SkarrowHttp::StatusClass(c.code), c.statusClass) << c.code;
    }
}

TEST(HttpTextBlock, RoundTripsAndStopsAtTheEndOfTheInput)
{
    // "b,c" is one value that contains a comma. It must come back whole, so the block has to keep
    // values apart rather than join them into a list.
    const std::string block = SkarrowHttp::WriteHeaderBlock({{u"ETag", {u"\"v1\""}}, {u"Accept", {u"a", u"b,c"}}});
    std::vector<std::pair<std::u16string, std::u16string>> read;
    SkarrowHttp::HeaderBlockBytes bytes(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    // The callback runs once per value with the name repeated: once for ETag and twice for Accept,
    // hence three entries.
    SkarrowHttp::ReadHeaderBlock(bytes, [&](const std::u16string& n, const std::u16string& v) { read.emplace_back(n, v); });
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].second, u"b,c");
    // The reader stops exactly behind the last value, with nothing left over.
    EXPECT_EQ(bytes.Position(), block.size());

    // Cut inside the last value: the complete values were delivered, then the end is reported.
    read.clear();
    SkarrowHttp::HeaderBlockBytes cut(reinterpret_cast<const uint8_t*>(block.data()), block.size() - 1);
    EXPECT_THROW(SkarrowHttp::ReadHeaderBlock(cut, [&](const std::u16string& n, const std::u16string& v)
                                              { read.emplace_back(n, v); }),
                 SkarrowHttp::HeaderBlockEnd);
    // Values reach the callback before the failure is known, so a caller that wants all or nothing
    // must collect them and drop them when HeaderBlockEnd is thrown.
    EXPECT_EQ(read.size(), 2u);

    // A forged value count far beyond the input ends at the input's end, not in an allocation.
    const std::string forged = std::string("\x01\x00\x00\x00\x01" "A" "\xff\xff\xff\x7f", 10);
    SkarrowHttp::HeaderBlockBytes forgedBytes(reinterpret_cast<const uint8_t*>(forged.data()), forged.size());
    EXPECT_THROW(SkarrowHttp::ReadHeaderBlock(forgedBytes, [](auto&&, auto&&) {}), SkarrowHttp::HeaderBlockEnd);
}

TEST(HttpTextUrls, PiecesQueryAndCredentials)
{
    SkarrowHttp::UrlParts parts;
    // Scheme and host come back in lower case. The query is stored without its "?" and ends before
    // the "#".
    ASSERT_TRUE(SkarrowHttp::ParseUrl("HTTPS://user:pw@Example.COM:8443/a?x=1#f", parts));
    EXPECT_EQ(parts.scheme, "https");
    EXPECT_EQ(parts.host, "example.com");
    EXPECT_EQ(parts.user, "user");
    EXPECT_EQ(parts.query, "x=1");
    // Only absolute URLs parse: both a text without a scheme and a bare path are refused.
    EXPECT_FALSE(SkarrowHttp::ParseUrl("not a url", parts));
    EXPECT_FALSE(SkarrowHttp::ParseUrl("/relative/path", parts));
    EXPECT_EQ(SkarrowHttp::WithoutCredentials("http://user:pw@host.test/x?q=1"), "http://host.test/x?q=1");
    EXPECT_EQ(SkarrowHttp::WithoutCredentials("http://host.test/x"), "http://host.test/x");
    // The old query is replaced, not extended, and the fragment stays behind the new one. The
    // given query is taken as already escaped: "%20" does not turn into "%2520".
    EXPECT_EQ(SkarrowHttp::WithQuery("http://host.test/x?a=1#top", "a=1&b=x%20y"), "http://host.test/x?a=1&b=x%20y#top");
    // Escapes stay as written, so "%3D" is not turned into "=", which would change how the pair
    // splits.
    EXPECT_EQ(SkarrowHttp::RawQuery("http://host.test/x?a=%3D1#f?g"), "a=%3D1");
    // A "?" after the "#" belongs to the fragment, so this URL has no query.
    EXPECT_EQ(SkarrowHttp::RawQuery("http://host.test/x#f?g"), "");
    EXPECT_EQ(SkarrowHttp::NoAnswerText(-1004), "Could not connect to the server (code -1004)");
    // A code without a text of its own falls back to a general sentence; the number is shown in
    // both cases.
    EXPECT_EQ(SkarrowHttp::NoAnswerText(-7), "The exchange failed (code -7)");
    // Escaping works on UTF-8 bytes, so "é" becomes two escapes, %C3%A9. The slash is escaped as
    // well, while "~", "-", "." and "_" stay.
    EXPECT_EQ(SkarrowHttp::EscapeData("x y/é~-._"), "x%20y%2F%C3%A9~-._");
}

TEST(HttpBackoffTable, DelaysDoubleFromTheMinimumUpToTheMaximum)
{
    // With time standing still, the seconds remaining can be compared exactly; a running clock
    // would already have used up part of them.
    HttpTextTestSupport::FixedClock clock;
    HostBackoffTable table;
    const double expected[] = {1, 2, 4};
    for (double delay : expected)
    {
        // The arguments after the host are the shortest and longest delay. The first failure sets
        // 1, and each further one doubles it: 2, then 4.
        table.RegisterFailure("h", 1, 120);
        EXPECT_DOUBLE_EQ(table.DelaySeconds("h"), delay);
    }
    // The two readings differ: the delay is the length of the last block, the remaining time is
    // what is left of it now.
    EXPECT_DOUBLE_EQ(table.RemainingSeconds("h"), 4);
    // Half a second past the end of the 4-second block, the remaining time is 0, not -0.5.
    clock.Advance(4.5);
    EXPECT_DOUBLE_EQ(table.RemainingSeconds("h"), 0);
    table.RegisterFailure("h", 1, 120);
    EXPECT_DOUBLE_EQ(table.DelaySeconds("h"), 8) << "the delay is kept once the host is open again";

    // Where the maximum lies below the minimum, the maximum wins, even for the first failure.
    table.RegisterFailure("small", 1, 0.5);
    EXPECT_DOUBLE_EQ(table.DelaySeconds("small"), 0.5);

    // A block that ended before it was set leaves both readings at 0 instead of going negative.
    table.BlockUntil("past", HostBackoffTable::NowTicks() - 10'000'000);
    EXPECT_DOUBLE_EQ(table.DelaySeconds("past"), 0);
    EXPECT_DOUBLE_EQ(table.RemainingSeconds("past"), 0);

    // Success forgets the doubling too, so the host then reads like one that never failed.
    table.RegisterSuccess("h");
    EXPECT_DOUBLE_EQ(table.DelaySeconds("h"), 0);
    EXPECT_DOUBLE_EQ(table.RemainingSeconds("h"), 0);
    EXPECT_DOUBLE_EQ(table.RemainingSeconds("unknown"), 0);
}

namespace HttpTextTestSupport
{
// The hook is a plain function and finds its gates through these globals. They point at locals of
// the running test, so the hook must not be called after that test returns.
Gate* gInside = nullptr;
Gate* gRelease = nullptr;
std::atomic<int> gHookCalls{0};
// fetch_add returns the old value, so exactly one caller sees 0. That one reports that it is
// inside RegisterFailure and waits there. Later callers pass straight through: if the hook held
// them too, a second failure that has not finished would prove nothing about the table's own lock.
void HoldFirstFailure(const std::string&)
{
    if (gHookCalls.fetch_add(1) == 0)
    {
        gInside->Open();
        gRelease->Wait();
    }
}
} // namespace HttpTextTestSupport

// Two failures at once: the second must wait for the first's read-modify-write, so the delays are 1
// then 2 and no doubling is lost.
TEST(HttpBackoffTable, ConcurrentFailuresBothDoubleTheDelay)
{
    HostBackoffTable table;
    Gate inside, release;
    HttpTextTestSupport::gInside = &inside;
    HttpTextTestSupport::gRelease = &release;
    HttpTextTestSupport::gHookCalls = 0;
    table.SetFailureHook(&HttpTextTestSupport::HoldFirstFailure);
    std::thread first([&] { table.RegisterFailure("h", 1, 120); });
    // Starts the second thread only once the first is known to be inside its update; otherwise
    // either could come first.
    inside.Wait();
    std::atomic<bool> secondDone{false};
    std::thread second(
        [&]
        {
            table.RegisterFailure("h", 1, 120);
            secondDone = true;
        });
    // Gives the second failure time to finish if nothing holds it back. A slow machine cannot make
    // this check fail, since a thread that has not run yet also leaves secondDone false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondDone.load()) << "the second failure ran while the first held the record";
    // Must come before the joins: the first thread sits in the hook until this gate opens.
    release.Open();
    first.join();
    second.join();
    // Had both failures started from the same old record, the delay would be 1.
    EXPECT_DOUBLE_EQ(table.DelaySeconds("h"), 2);
    table.SetFailureHook(nullptr);
}

namespace HttpTextTestSupport
{
Gate* gWriteInside = nullptr;
Gate* gWriteRelease = nullptr;
// Holds every call, unlike HoldFirstFailure, so a test has to remove the hook once its one writer
// is inside.
void HoldWrite(const std::string&)
{
    gWriteInside->Open();
    gWriteRelease->Wait();
}
} // namespace HttpTextTestSupport

// A reader on another thread while a record is being replaced waits for the whole new record: it
// never sees the old file half-replaced or the temporary file.
TEST(HttpCacheFiles, AReaderDuringAWriteSeesTheWholeNewRecord)
{
    // A folder of this run's own: runs of the tests side by side never share the record.
    const TempFolder temp;
    const std::string folder = temp / "HttpCacheFilesRace";
    ASSERT_TRUE(SkarrowHttp::CacheFiles::MakeFolder(folder));
    const std::string path = folder + "/record.meta";
    // Written before the hook is set; with it in place, this thread would wait at a gate that
    // nobody else opens.
    ASSERT_TRUE(SkarrowHttp::CacheFiles::Write(path, "old"));
    Gate inside, release;
    HttpTextTestSupport::gWriteInside = &inside;
    HttpTextTestSupport::gWriteRelease = &release;
    SkarrowHttp::CacheFiles::SetWriteHook(&HttpTextTestSupport::HoldWrite);
    std::thread writer([&] { SkarrowHttp::CacheFiles::Write(path, "new record"); });
    inside.Wait();
    // The writer is already inside its call and stays held; only later writes are free of the
    // hook.
    SkarrowHttp::CacheFiles::SetWriteHook(nullptr);
    // A plain optional is enough here: it is looked at only after the reader is joined. The flag
    // is polled while that thread runs and so has to be atomic.
    std::optional<std::string> seen;
    std::atomic<bool> read{false};
    std::thread reader(
        [&]
        {
            seen = SkarrowHttp::CacheFiles::Read(path);
            read = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(read.load()) << "the read ran while the record was being replaced";
    release.Open();
    writer.join();
    reader.join();
    // The read began before the write was released, yet it must return the new text; "(none)"
    // marks a read that found no file.
    EXPECT_EQ(seen.value_or("(none)"), "new record");
    SkarrowHttp::CacheFiles::Remove(path);
}

TEST(HttpCacheFiles, RecordsRoundTripAndRefuseTruncation)
{
    // The name is the SHA-1 of the text in upper-case hexadecimal, checked against the well-known
    // digest of "abc". Another hash would give entries already on disk a different name.
    EXPECT_EQ(SkarrowHttp::CacheFileName("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    SkarrowHttp::CacheRecord record;
    record.storedSeconds = 1700000000;
    record.response = {{u"ETag", {u"\"v\""}}, {u"Vary", {u"Accept-Language"}}};
    record.request = {{u"Accept-Language", {u"en"}}};
    const std::string bytes = SkarrowHttp::WriteCacheRecord(record);
    SkarrowHttp::CacheRecord read;
    std::string error;
    ASSERT_TRUE(SkarrowHttp::ReadCacheRecord(bytes, read, error)) << error;
    EXPECT_EQ(read.storedSeconds, 1700000000);
    EXPECT_EQ(read.response, record.response);
    EXPECT_EQ(read.request, record.request);
    // From nothing at all to a single missing byte, a shortened record must be refused as a whole
    // rather than read in part.
    for (size_t cut : {size_t(0), size_t(7), size_t(12), bytes.size() - 1})
        EXPECT_FALSE(SkarrowHttp::ReadCacheRecord(bytes.substr(0, cut), read, error)) << cut;
    // With the body's digest: read back; a digest cut short, or other bytes after the headers, refused.
    record.bodyDigest = SkarrowHttp::BodyDigest("body");
    const std::string withDigest = SkarrowHttp::WriteCacheRecord(record);
    ASSERT_TRUE(SkarrowHttp::ReadCacheRecord(withDigest, read, error)) << error;
    EXPECT_EQ(read.bodyDigest, record.bodyDigest);
    EXPECT_TRUE(SkarrowHttp::CacheFiles::BodyMatches(read, std::string("body")));
    EXPECT_FALSE(SkarrowHttp::CacheFiles::BodyMatches(read, std::string("bodY")));
    // A missing body does not match a record that carries a digest.
    EXPECT_FALSE(SkarrowHttp::CacheFiles::BodyMatches(read, std::nullopt));
    // The shortest cut leaves one byte more than the headers. Ending exactly at the headers would
    // be the form without a digest, which is valid.
    for (size_t cut : {withDigest.size() - 1, withDigest.size() - 20, bytes.size() + 1})
        EXPECT_FALSE(SkarrowHttp::ReadCacheRecord(withDigest.substr(0, cut), read, error)) << cut;
    EXPECT_FALSE(SkarrowHttp::ReadCacheRecord(bytes + "junk", read, error));
}

// A child replacing one URL's entry in a loop (body first, record last) is killed at random
// moments, forty times: whatever it left, an entry whose body matches its record serves the body
// of that record's ETag, never a new body under the old validators; and cut-off writes leave at
// most one temporary file per target.
TEST(HttpCacheFiles, EntriesReplacedUnderRandomKillsNeverPairABodyWithAnotherRecord)
{
    const TempFolder temp;
    const std::string folder = temp / "HttpCacheKills";
    ASSERT_TRUE(SkarrowHttp::CacheFiles::MakeFolder(folder));
    const std::string bodyPath = folder + "/" + SkarrowHttp::CacheFileName("http://127.0.0.1/a");
    // Body and record share the hashed name and differ by the suffix, so they count as two
    // separate targets for leftover temporary files.
    const std::string recordPath = bodyPath + SkarrowHttp::kCacheRecordSuffix;
    // A larger body makes each write take longer, which gives a kill more chance to land inside
    // one.
    const std::string padding(64 * 1024, 'p');
    // The version goes into both halves: version 7 has the ETag "7" in quotes and a body starting
    // "7:". Comparing the two later shows whether they belong together.
    const auto store = [&](int version)
    {
        SkarrowHttp::CacheRecord record;
        record.storedSeconds = 1700000000 + version;
        const std::string number = std::to_string(version);
        record.response = {{u"ETag", {u"\"" + std::u16string(number.begin(), number.end()) + u"\""}}};
        return SkarrowHttp::CacheFiles::StoreEntry(bodyPath, recordPath, std::to_string(version) + ":" + padding,
                                                   record);
    };
    // An entry exists before the first kill, so both files must be there even if a child dies
    // before it has written anything.
    ASSERT_TRUE(store(0));
    // The fixed seed repeats the same delays on each run with a given library, though where a kill
    // lands inside the child still varies.
    std::mt19937 draw(7);
    std::uniform_int_distribution<int64_t> moment(0, 30000);
    int mismatched = 0;
    for (int kill = 0; kill < 40; ++kill)
    {
        // Each child has its own range, 1 to 100000, then 100001 to 200000, so no version is ever
        // written twice and a match cannot come from an older child. The last one, 4000000, fits
        // an int.
        const int first = 1 + kill * 100000;
        const ChildEnd end = RunInChild(
            [&]
            {
                for (int version = first; version < first + 100000; ++version)
                    store(version);
            },
            moment(draw));
        ASSERT_NE(end, ChildEnd::Failed);
        const std::optional<std::string> recordBytes = SkarrowHttp::CacheFiles::Read(recordPath);
        const std::optional<std::string> body = SkarrowHttp::CacheFiles::Read(bodyPath);
        // A kill between the two replacements leaves a new body beside the old record. That is
        // allowed here; a missing file is not.
        ASSERT_TRUE(recordBytes && body) << "kill " << kill << ": both files are whole old or new ones";
        SkarrowHttp::CacheRecord record;
        std::string error;
        ASSERT_TRUE(SkarrowHttp::ReadCacheRecord(*recordBytes, record, error)) << error;
        ASSERT_EQ(record.response.size(), 1u);
        const std::u16string& etag = record.response[0].second[0];
        // Drops the quotes around the ETag, leaving the digits to compare with the body's prefix.
        const std::string version(etag.begin() + 1, etag.end() - 1);
        // If body 8 lies beside record 7, the digest must tell them apart, and the entry is only
        // counted. If the digest accepts the pair, both versions have to be equal.
        if (SkarrowHttp::CacheFiles::BodyMatches(record, body))
            EXPECT_EQ(body->substr(0, body->find(':')), version) << "kill " << kill;
        else
            ++mismatched;
        // Groups temporary files by the name before ".tmp". The folder is kept for all forty
        // kills, so files that later writes did not reuse or clear would add up here.
        std::map<std::string, int> leftovers;
        for (const std::string& name : SkarrowHttp::CacheFiles::List(folder))
            if (const size_t mark = name.find(".tmp"); mark != std::string::npos)
                ++leftovers[name.substr(0, mark)];
        for (const auto& [target, count] : leftovers)
            EXPECT_LE(count, 1) << target << " after kill " << kill;
    }
    // A record of the form written before the digest was kept matches any body, as it did.
    SkarrowHttp::CacheRecord old;
    EXPECT_TRUE(SkarrowHttp::CacheFiles::BodyMatches(old, std::string("anything")));
    // Only reported, not checked, because how many kills fall between body and record depends on
    // timing.
    RecordProperty("mismatched", mismatched);
}

TEST(HttpSimulationPlan, WeightedChoicesDelaysAndActions)
{
    using SkarrowHttp::SimulatedOutcome;
    // In order: weight, delay in seconds, whether it raises an exception, whether it supplies a
    // response.
    const std::vector<SimulatedOutcome> one503 = {{1, 0.5f, false, true}};
    for (double r : {0.0, 0.5, 0.999})
    {
        const auto plan = SkarrowHttp::PlanSimulation(one503, 2, r);
        EXPECT_EQ(plan.chosen, 0);
        EXPECT_DOUBLE_EQ(plan.delay, 2.5) << "the starting delay plus the result's";
        EXPECT_TRUE(plan.applies);
    }
    // A draw of exactly 0.0 is the edge case: comparing it with "not above" the running total
    // would pick the first entry in spite of its weight.
    const std::vector<SimulatedOutcome> zeroFirst = {{0, 9, false, true}, {1, 0, false, true}};
    EXPECT_EQ(SkarrowHttp::PlanSimulation(zeroFirst, 0, 0.0).chosen, 1) << "weight 0 is never chosen";
    // A negative weight counts like 0. With nothing to choose from, the index is -1 and only the
    // starting delay of 3 remains.
    const std::vector<SimulatedOutcome> allZero = {{0, 1, false, true}, {-1, 1, true, false}};
    const auto none = SkarrowHttp::PlanSimulation(allZero, 3, 0.5);
    EXPECT_EQ(none.chosen, -1);
    EXPECT_FALSE(none.applies);
    EXPECT_DOUBLE_EQ(none.delay, 3);
    const std::vector<SimulatedOutcome> failure = {{1, 0.25f, true, false}};
    EXPECT_DOUBLE_EQ(SkarrowHttp::PlanSimulation(failure, 5, 0.1).delay, 0.25) << "an exception ignores the start delay";
    const std::vector<SimulatedOutcome> delayOnly = {{1, 1, false, false}};
    const auto slow = SkarrowHttp::PlanSimulation(delayOnly, 1, 0.1);
    EXPECT_FALSE(slow.applies) << "no response: the request is sent after the longer delay";
    EXPECT_DOUBLE_EQ(slow.delay, 2);
    // Weights 1 and 3 put the border at 1/4: 0.2 * 4 = 0.8 falls within the first, 0.3 * 4 = 1.2
    // in the second.
    const std::vector<SimulatedOutcome> split = {{1, 0, false, true}, {3, 0, false, true}};
    EXPECT_EQ(SkarrowHttp::ChooseWeighted(split, 0.2), 0);
    EXPECT_EQ(SkarrowHttp::ChooseWeighted(split, 0.3), 1);
}
