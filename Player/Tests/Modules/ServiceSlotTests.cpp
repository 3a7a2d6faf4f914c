// The player's modules and the service registry: every slot that a module's descriptor promises
// (ModuleDescriptor::provides) is filled once the engine has started, by one module only, and is
// empty again once the levels above the foundation have stopped. The executable links every engine module, as
// the player does.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class ModuleServiceSlots : public testing::Test
{
protected:
    void TearDown() override { StopTestEngine(); }
};

TEST_F(ModuleServiceSlots, EveryPromisedSlotIsFilledAfterStartUpAndEmptyAfterStop)
{
    // The slots of this program are all promised by the services level; the graphics level adds
    // the render device where a display exists.
    ASSERT_TRUE(StartTestEngine(kEngineLevelGraphics));
    std::map<std::string, std::string> providers;
    for (const ModuleDescriptor* module : GetEngineModules())
    {
        for (const ServiceSlot& slot : module->provides)
        {
            SCOPED_TRACE(std::string(module->name) + " promises " + slot.name);
            EXPECT_LE(slot.level, kEngineLevelGraphics);
            EXPECT_TRUE(IsServiceSlotFilled(slot));
            const auto [entry, first] = providers.emplace(slot.name, module->name);
            EXPECT_TRUE(first) << "also promised by " << entry->second;
        }
    }
    EXPECT_EQ(providers["audio"], "Audio");
    EXPECT_EQ(providers["transformLink"], "Transform");
    // The feature modules' accessors read the registry.
    EXPECT_NE(GetIAudio(), nullptr);
    EXPECT_EQ(static_cast<void*>(GetIAudio()), static_cast<void*>(GetEngineServices().audio));

    // The foundation keeps running between the test suites, and so do its slots.
    StopTestEngine();
    for (const ModuleDescriptor* module : GetEngineModules())
        for (const ServiceSlot& slot : module->provides)
            EXPECT_EQ(IsServiceSlotFilled(slot), slot.level == kEngineLevelFoundation)
                << module->name << ": " << slot.name;
}
} // namespace
