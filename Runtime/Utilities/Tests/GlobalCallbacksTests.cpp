/*
 * Checks that a callback record registers the statically linked modules once and then runs its
 * later steps in order. The fake module functions append a word to a shared list, from which the
 * order of calls is read back. They get no pointer to the test, so they reach the list and the
 * registry through globals that the fixture sets before each test and clears after it.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
// Points at the running fixture's m_Events and is null otherwise, so the functions below may be
// called only while a GlobalCallbacksTest is set up.
std::vector<const char*>* gEvents = nullptr;

void ModuleStart()
{
    gEvents->push_back("start");
}
void ModuleStop()
{
    gEvents->push_back("stop");
}
void ModuleNothing() {}
void ModuleInitializer(void*)
{
    gEvents->push_back("registry");
}
void ModulesRegistered(GlobalCallbacks&)
{
    gEvents->push_back("registered");
}

StartupRegistry* gRegistry = nullptr;
int gRegistrations = 0;

// Stands for the statically linked modules: each puts its three functions into the arrays and
// may add start-up registry entries.
void RegisterModules(GlobalCallbacks& callbacks)
{
    ++gRegistrations;
    gEvents->push_back("modules");
    callbacks.engineInitializedLate.Register(&ModuleNothing);
    callbacks.engineInitialized.Register(&ModuleStart);
    callbacks.engineCleanup.Register(&ModuleStop);
    callbacks.modulesRegistered.Register(&ModulesRegistered);
    // Goes into the same registry that the test passes to EnsureInitialized, while that call is
    // still running.
    gRegistry->Register(&ModuleInitializer, nullptr, 0, nullptr);
}

class GlobalCallbacksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gEvents = &m_Events;
        gRegistry = m_Registry.get();
        gRegistrations = 0;
        GlobalCallbacks::SetStaticallyLinkedModulesRegistration(&RegisterModules);
    }
    void TearDown() override
    {
        // The hook is removed before the pointers that RegisterModules dereferences are cleared.
        GlobalCallbacks::SetStaticallyLinkedModulesRegistration(nullptr);
        gEvents = nullptr;
        gRegistry = nullptr;
    }

    std::vector<const char*> m_Events;
    std::unique_ptr<StartupRegistry> m_Registry = std::make_unique<StartupRegistry>();
    std::unique_ptr<GlobalCallbacks> m_Callbacks = std::make_unique<GlobalCallbacks>();
};

TEST_F(GlobalCallbacksTest, EnsureInitializedRegistersModulesOnceThenRunsTheSecondPass)
{
    // The second call must add nothing: one registration and three events in all.
    m_Callbacks->EnsureInitialized(m_Registry.get());
    m_Callbacks->EnsureInitialized(m_Registry.get());
    EXPECT_EQ(gRegistrations, 1);
    EXPECT_TRUE(m_Callbacks->initialized);
    ASSERT_EQ(m_Events.size(), 3u);
    EXPECT_STREQ(m_Events[0], "modules");
    EXPECT_STREQ(m_Events[1], "registry"); // the entry a module added runs in this pass
    EXPECT_STREQ(m_Events[2], "registered");

    // Invoke's result matches the one function registered in the array.
    EXPECT_EQ(m_Callbacks->engineInitialized.Invoke(), 1);
    EXPECT_EQ(m_Callbacks->engineCleanup.Invoke(), 1);
    EXPECT_STREQ(m_Events.back(), "stop");
    EXPECT_EQ(m_Callbacks->engineInitializedLate.GetCount(), 1);
}

TEST(GlobalCallbacksRecord, GetReturnsOneRecord)
{
    EXPECT_EQ(&GlobalCallbacks::Get(), &GlobalCallbacks::Get());
}
} // namespace
