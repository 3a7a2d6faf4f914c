/*
 * Registers callbacks with a StartupRegistry, runs its initialization and clean-up passes and
 * compares the recorded order with the expected one. Each entry carries an integer tag as its user
 * data, which the callbacks append to a journal reached through a global pointer. The last two
 * tests cover running out of capacity and the registry shared by the whole process.
 */
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
// Records the order in which entries run; entries carry their tag as user data.
struct Journal
{
    std::vector<int> initialized;
    std::vector<int> cleaned;
};
// The callbacks receive only their user data, so they find the journal here. It is set just while
// a fixture test runs; calling them at any other time would dereference null.
Journal* gJournal = nullptr;

int Tag(void* userData)
{
    return int(reinterpret_cast<intptr_t>(userData));
}
void* TagData(int tag)
{
    // The integer itself is stored in the pointer value. Nothing is allocated, and the result must
    // never be dereferenced.
    return reinterpret_cast<void*>(intptr_t(tag));
}
void RecordInitialize(void* userData)
{
    gJournal->initialized.push_back(Tag(userData));
}
void RecordCleanup(void* userData)
{
    gJournal->cleaned.push_back(Tag(userData));
}

class StartupRegistryTest : public testing::Test
{
protected:
    void SetUp() override { gJournal = &m_Journal; }
    void TearDown() override { gJournal = nullptr; }

    void Add(int order, int tag)
    {
        m_Registry->Register(&RecordInitialize, &RecordCleanup, order, TagData(tag));
    }

    Journal m_Journal;
    std::unique_ptr<StartupRegistry> m_Registry = std::make_unique<StartupRegistry>();
};

TEST_F(StartupRegistryTest, InitializesInOrderAndCleansUpInReverse)
{
    Add(5, 5);
    Add(1, 1);
    Add(3, 3);
    m_Registry->ExecuteInitializations();
    EXPECT_EQ(m_Journal.initialized, (std::vector<int>{1, 3, 5}));
    m_Registry->ExecuteCleanups();
    EXPECT_EQ(m_Journal.cleaned, (std::vector<int>{5, 3, 1}));
}

TEST_F(StartupRegistryTest, EqualOrdersKeepRegistrationOrder)
{
    Add(2, 20);
    Add(1, 10);
    Add(2, 21);
    Add(2, 22);
    Add(1, 11);
    m_Registry->ExecuteInitializations();
    // Tags 10 and 11 share order 1, and 20 to 22 share order 2. An unstable sort could swap tags
    // within a group.
    EXPECT_EQ(m_Journal.initialized, (std::vector<int>{10, 11, 20, 21, 22}));
}

StartupRegistry* gAppendTarget = nullptr;
void InitializeAndAppend(void* userData)
{
    RecordInitialize(userData);
    // Registers while the pass is still walking the entries, so the pass has to notice that the
    // count has grown.
    gAppendTarget->Register(&RecordInitialize, &RecordCleanup, -100, TagData(99));
}

TEST_F(StartupRegistryTest, EntryAddedByAnInitializerRunsLastInTheSamePassAndIsCleanedFirst)
{
    // Must be set before the pass starts, since InitializeAndAppend registers through it.
    gAppendTarget = m_Registry.get();
    Add(1, 1);
    m_Registry->Register(&InitializeAndAppend, &RecordCleanup, 2, TagData(2));
    Add(3, 3);
    m_Registry->ExecuteInitializations();
    // The appended entry has the lowest order but was not sorted: it runs after the sorted ones.
    EXPECT_EQ(m_Journal.initialized, (std::vector<int>{1, 2, 3, 99}));
    m_Registry->ExecuteCleanups();
    EXPECT_EQ(m_Journal.cleaned, (std::vector<int>{99, 3, 2, 1}));
}

TEST_F(StartupRegistryTest, SecondPassRunsOnlyNewEntries)
{
    Add(2, 2);
    m_Registry->ExecuteInitializations();
    Add(1, 1);
    Add(3, 3);
    m_Registry->ExecuteInitializations();
    EXPECT_EQ(m_Journal.initialized, (std::vector<int>{2, 1, 3}));
    m_Registry->ExecuteCleanups();
    // Entry 2 ran first, but the second pass sorted the storage to 1, 2, 3. Clean-up walks that
    // storage backwards, giving 3, 2, 1; undoing the actual run order would give 3, 1, 2.
    EXPECT_EQ(m_Journal.cleaned, (std::vector<int>{3, 2, 1})); // as the last sort left them
}

TEST_F(StartupRegistryTest, InitializersRunAgainAfterACleanupPass)
{
    // The engine started, stopped and started again in one process: what the clean-up destroyed
    // must be created again.
    Add(1, 1);
    Add(2, 2);
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanups();
    m_Registry->ExecuteInitializations();
    // A clean-up pass makes entries eligible again. Without that, the second initialization pass
    // would skip both and the journal would hold just 1, 2.
    EXPECT_EQ(m_Journal.initialized, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(StartupRegistryTest, CleanupWithoutInitializerStillRunsAndNullsAreSkipped)
{
    // Either callback may be null: tag 7 has no initializer but is still cleaned, and tag 8 is
    // initialized with nothing to clean.
    m_Registry->Register(nullptr, &RecordCleanup, 0, TagData(7));
    m_Registry->Register(&RecordInitialize, nullptr, 1, TagData(8));
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanups();
    EXPECT_EQ(m_Journal.initialized, (std::vector<int>{8}));
    EXPECT_EQ(m_Journal.cleaned, (std::vector<int>{7}));
}

TEST_F(StartupRegistryTest, RegisterReturnsTheNewCount)
{
    EXPECT_EQ(m_Registry->Register(nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(m_Registry->Register(nullptr, nullptr, 0, nullptr), 2);
    EXPECT_EQ(m_Registry->GetEntry(1).done, false);
}

TEST(StartupRegistryDeathTest, OverflowPrintsAMessageThenExitsWithMinusOne)
{
    // The threadsafe style runs the test binary again for the child instead of continuing from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches the pattern against the child's standard error, so standard output is
    // redirected there first. The loop fills the registry exactly and the extra call overflows it.
    // An exit code of -1 arrives as 255 because only the low eight bits are kept.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO); // the console is standard output
            auto registry = std::make_unique<StartupRegistry>();
            for (int i = 0; i < StartupRegistry::kCapacity; ++i)
                registry->Register(nullptr, nullptr, i, nullptr);
            registry->Register(nullptr, nullptr, 400, nullptr);
        },
        testing::ExitedWithCode(255), "Start-up registry is full \\(400 entries\\)");
}

TEST(StartupRegistryGlobal, ProcessWideRegistryIsShared)
{
    // Other code in the process may have registered entries already, so the checks are relative to
    // this count.
    const int before = GetStartupRegistry().GetCount();
    // Nothing to run: nothing to undo if the runtime's passes run later.
    EXPECT_EQ(RegisterInitializeAndCleanup(nullptr, nullptr, 0, nullptr), before + 1);
    EXPECT_EQ(GetStartupRegistry().GetCount(), before + 1);
}
} // namespace
