// The cache of texts a file's reader met: a text met again shares the copy the cache holds; texts
// that differ, even in one byte of a word the comparison reads, stay apart.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/SharedStringCache.h"

TEST(SharedStringCache, ATextMetAgainSharesTheCopyOfTheFirst)
{
    SharedStringCache cache(kMemString);
    for (size_t length = 1; length <= SharedStringCache::kLongestText + 2; ++length)
    {
        SCOPED_TRACE(length);
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += char('a' + (i * 7 + length) % 26);
        // The same bytes in another buffer, followed by other bytes: only `length` of them count.
        const std::string again = text + "tail";
        SharedString first, second;
        cache.Assign(first, text.data(), length);
        cache.Assign(second, again.data(), length);
        EXPECT_EQ(std::string(first.c_str()), text);
        EXPECT_EQ(std::string(second.c_str()), text);
        EXPECT_EQ(first.c_str() == second.c_str(), length <= SharedStringCache::kLongestText)
            << "texts up to the longest kept share one copy";
        // One byte changed at each place: never taken for the cached text.
        for (size_t at = 0; at < length; ++at)
        {
            std::string other = text;
            other[at] = other[at] == 'z' ? 'y' : 'z';
            SharedString changed;
            cache.Assign(changed, other.data(), length);
            EXPECT_EQ(std::string(changed.c_str()), other) << "changed at " << at;
            cache.Assign(changed, text.data(), length);
            EXPECT_EQ(std::string(changed.c_str()), text) << "back after " << at;
        }
    }
}

TEST(SharedStringCache, CommonTextsEmptyTextsAndTextsWithAZeroAreWhatAssignGives)
{
    SharedStringCache cache(kMemString);
    SharedString value;
    cache.Assign(value, "Transform", 9);
    EXPECT_FALSE(value.IsCounted());
    EXPECT_EQ(value.c_str(), CommonStringTable::Find("Transform"));
    cache.Assign(value, "", 0);
    EXPECT_TRUE(value.empty());
    // A text cut at its 0 byte is not kept for the bytes it was read from.
    const char cut[] = {'a', 'b', 0, 'c'};
    cache.Assign(value, cut, sizeof(cut));
    EXPECT_STREQ(value.c_str(), "ab");
    SharedString plain;
    cache.Assign(plain, "ab", 2);
    EXPECT_STREQ(plain.c_str(), "ab");
    SharedString again;
    cache.Assign(again, cut, sizeof(cut));
    EXPECT_STREQ(again.c_str(), "ab");
}

TEST(SharedStringCache, SharedTextsOutliveTheCacheAndTheOtherHolders)
{
    std::vector<SharedString> names(8);
    {
        SharedStringCache cache(kMemString);
        for (SharedString& name : names)
            cache.Assign(name, "a repeated name", 15);
        for (const SharedString& name : names)
            EXPECT_EQ(name.c_str(), names[0].c_str());
    }
    names.erase(names.begin(), names.begin() + 7);
    EXPECT_STREQ(names[0].c_str(), "a repeated name");
}

// The cache hands out references it took in batches: more holders than a batch, holders released
// before and after the cache, and a slot's text replaced while holders remain, all end with the
// text's copy freed once, when its last holder lets go.
TEST(SharedStringCache, BatchedReferencesFreeTheTextWithItsLastHolder)
{
    const int64_t before = GetMemoryManager().GetLabelStatistics(kMemTest).allocations;
    {
        std::vector<SharedString> names(size_t(SharedStringCache::kReferenceBatch) * 2 + 3);
        std::vector<SharedString> replaced(3);
        {
            SharedStringCache cache(kMemTest);
            for (SharedString& name : names)
                cache.Assign(name, "a name of many objects", 22);
            for (const SharedString& name : names)
                EXPECT_EQ(name.c_str(), names[0].c_str());
            EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before + 1)
                << "one copy for every holder";
            // Holders let go while the cache still holds its stock.
            names.resize(names.size() / 2);
            EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before + 1)
                << "the text lives while it has holders";
            for (SharedString& name : replaced)
                cache.Assign(name, "another text", 12);
            // A text of the same length and the same bytes where the slot is chosen takes the slot
            // over (the stock of the text it replaces is given back); every holder keeps its text.
            SharedString other;
            cache.Assign(other, "anXther text", 12);
            EXPECT_STREQ(other.c_str(), "anXther text");
            cache.Assign(other, "another text", 12);
            EXPECT_STREQ(other.c_str(), "another text");
        }
        EXPECT_STREQ(names.back().c_str(), "a name of many objects");
        EXPECT_STREQ(replaced[0].c_str(), "another text");
        names.erase(names.begin() + 1, names.end());
        EXPECT_STREQ(names[0].c_str(), "a name of many objects");
    }
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before)
        << "every copy freed once its last holder let go";
}

// A string that held a text of its own and takes a cached one lets go of its own copy, on the
// first sharing (a fresh batch) and on the common one (from the stock) alike.
TEST(SharedStringCache, AStringThatTakesACachedTextFreesItsOwnCopy)
{
    const int64_t before = GetMemoryManager().GetLabelStatistics(kMemTest).allocations;
    {
        SharedStringCache cache(kMemTest);
        SharedString first;
        cache.Assign(first, "a cached name", 13);
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            SharedString own("a text of its own", kMemTest);
            EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before + 2);
            cache.Assign(own, "a cached name", 13);
            EXPECT_EQ(own.c_str(), first.c_str());
            EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before + 1);
        }
    }
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before);
}

// Many texts for few slots: texts take each other's slots over, between repeats of one name and
// repeats of the text met just before.
TEST(SharedStringCache, TextsThatTakeEachOthersSlotsAreStillWhatAssignGives)
{
    SharedStringCache cache(kMemString);
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 300; ++i)
        {
            const std::string text = "name" + std::to_string((i * 37 + round) % 200);
            SharedString value, same, name;
            cache.Assign(value, text.data(), text.size());
            cache.Assign(same, text.data(), text.size());
            cache.Assign(name, "asset", 5);
            ASSERT_EQ(std::string(value.c_str()), text);
            ASSERT_EQ(same.c_str(), value.c_str()) << text;
            ASSERT_STREQ(name.c_str(), "asset");
        }
}

// A long run of texts met once (a file whose every object has a name of its own) makes the cache
// keep only every kSampleEvery-th new text; a text it holds, met again, makes it keep every new
// text once more. Every string holds its own text either way.
TEST(SharedStringCache, AfterALongRunOfNewTextsOnlySomeAreKeptUntilOneIsMetAgain)
{
    SharedStringCache cache(kMemString);
    constexpr uint32_t kRun = SharedStringCache::kMissRunBeforeSampling;
    constexpr uint32_t kEvery = SharedStringCache::kSampleEvery;
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < kRun + 2 * kEvery; ++i)
        texts.push_back("name_" + std::to_string(i));
    std::vector<SharedString> held(texts.size());
    auto assign = [&](SharedString& data, uint32_t i)
    {
        cache.Assign(data, texts[i].data(), texts[i].size());
        EXPECT_EQ(std::string(data.c_str()), texts[i]) << i;
    };
    // New texts 1 to kRun are kept; the next one is not (it is new text kRun + 1).
    for (uint32_t i = 0; i <= kRun; ++i)
        assign(held[i], i);
    SharedString again;
    assign(again, kRun - 1);
    EXPECT_EQ(again.c_str(), held[kRun - 1].c_str()) << "the last text of the run was kept";
    // Meeting a held text started the count again: a full run of new texts, then one more.
    for (uint32_t i = 0; i < kRun; ++i)
    {
        SharedString other;
        const std::string text = "other_" + std::to_string(i);
        cache.Assign(other, text.data(), text.size());
    }
    assign(held[kRun + 1], kRun + 1); // new text kRun + 1: not kept
    assign(again, kRun + 1);          // new text kRun + 2: not kept either
    EXPECT_NE(again.c_str(), held[kRun + 1].c_str());
    // New texts up to the next multiple of kEvery: only that one is kept.
    uint32_t sampled = kRun + 1;
    for (uint32_t miss = kRun + 3; miss % kEvery != 0; ++miss)
    {
        ++sampled;
        assign(held[sampled], sampled);
    }
    ++sampled;
    assign(held[sampled], sampled);
    assign(again, sampled);
    EXPECT_EQ(again.c_str(), held[sampled].c_str()) << "every kSampleEvery-th new text is kept";
    // After that meeting every new text is kept again.
    SharedString first, second;
    cache.Assign(first, "fresh", 5);
    cache.Assign(second, "fresh", 5);
    EXPECT_EQ(first.c_str(), second.c_str());
}
