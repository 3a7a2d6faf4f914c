/*
 * Follows a RuntimeStatic object from declaration through creation to the clean-up pass of a
 * StartupRegistry. Counted tracks how many instances are alive, and the registry's count shows
 * when a clean-up was entered. In both modes the object registers itself when it is created, not
 * when it is declared.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
struct Counted
{
    // Shared by all tests in the process, so the fixture sets it back to zero before each one.
    static int alive;
    int value = 42;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

class RuntimeStaticTest : public testing::Test
{
protected:
    void SetUp() override { Counted::alive = 0; }
    // Belongs to the fixture and therefore outlives the RuntimeStatic locals of a test body, which
    // hold a raw pointer to it.
    std::unique_ptr<StartupRegistry> m_Registry = std::make_unique<StartupRegistry>();
};

// Declared at namespace scope the way the engine's modules declare theirs: constinit only
// compiles when the constructor is constant, so nothing of it runs at program load.
constinit RuntimeStatic<Counted> s_Declared("Area", "Declared", kMemTest, kRuntimeStaticCreateOnInitialize);

TEST_F(RuntimeStaticTest, DeclaringOneCreatesAndRegistersNothing)
{
    RuntimeStatic<Counted> s("Area", "Object", kMemTest, kRuntimeStaticCreateOnInitialize, 0,
                             alignof(Counted), m_Registry.get());
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(m_Registry->GetCount(), 0);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_FALSE(s_Declared.IsCreated());
    EXPECT_STREQ(s_Declared.GetObjectName(), "Declared");
}

TEST_F(RuntimeStaticTest, InitializeModeIsCreatedByItsModulesStartAndFreedByTheCleanUpPass)
{
    RuntimeStatic<Counted> s("Area", "Object", kMemTest, kRuntimeStaticCreateOnInitialize, 0,
                             alignof(Counted), m_Registry.get());
    EXPECT_EQ(s.Get(), nullptr);
    m_Registry->ExecuteInitializations();
    EXPECT_EQ(s.Get(), nullptr); // only the owner's start makes it
    s.Create();
    ASSERT_NE(s.Get(), nullptr);
    EXPECT_EQ(s->value, 42);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(m_Registry->GetCount(), 1);
    m_Registry->ExecuteCleanups();
    EXPECT_EQ(s.Get(), nullptr); // not recreated in this mode
    EXPECT_EQ(Counted::alive, 0);
    // A second start makes it again without entering its clean-up twice.
    s.Create();
    // The count stays at 1 after the second creation, and the entry that already ran once must
    // still free the new object in the next pass.
    EXPECT_EQ(m_Registry->GetCount(), 1);
    m_Registry->ExecuteCleanups();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RuntimeStaticTest, FirstUseModeCreatesOnGetAndOnlyOnce)
{
    RuntimeStatic<Counted> s("Area", "Object", kMemTest, kRuntimeStaticCreateOnFirstUse, 0, alignof(Counted),
                             m_Registry.get());
    // The registry is still empty at this point, so the pass has nothing to run; the first Get
    // below both creates the object and registers its clean-up.
    m_Registry->ExecuteInitializations();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(m_Registry->GetCount(), 0);
    Counted* first = s.Get();
    EXPECT_EQ(s.Get(), first);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(m_Registry->GetCount(), 1);
    m_Registry->ExecuteCleanups();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RuntimeStaticTest, NamesAreCutAt31Characters)
{
    RuntimeStatic<Counted> s("0123456789012345678901234567890123456789", "short", kMemTest,
                             kRuntimeStaticCreateOnFirstUse, 0, alignof(Counted), m_Registry.get());
    // The area name passed in has 40 characters. The 31 that are kept are three runs of 0 to 9 and
    // one more 0.
    EXPECT_STREQ(s.GetAreaName(), "0123456789012345678901234567890");
    EXPECT_STREQ(s.GetObjectName(), "short");
    EXPECT_EQ(s.GetMemoryLabel(), kMemTest);
}

TEST_F(RuntimeStaticTest, ObjectsAreAllocatedWithTheirAlignment)
{
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    RuntimeStatic<Wide> s("Area", "Wide", kMemTest, kRuntimeStaticCreateOnFirstUse, 0, alignof(Wide),
                          m_Registry.get());
    // alignas(64) makes alignof(Wide) 64, and that value is handed to the constructor, so the
    // address must be a multiple of 64.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.Get()) % 64, 0u);
    m_Registry->ExecuteCleanups();
}
} // namespace
