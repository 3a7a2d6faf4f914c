// The player settings the shell asks for: the settings' values, and fixed answers before the
// global managers are loaded.
#include <gtest/gtest.h>
#include "Player/Display/PlayerSettingQueries.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/TestRuntime.h"

// One engine run covers both states in order: the queries run first without a settings object,
// then after each change to one the test registers itself.
TEST(PlayerSettingQueries, TheSettingsValuesAndFixedAnswersWithoutSettings)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    ASSERT_EQ(GetPlayerSettingsPtr(), nullptr);
    EXPECT_FALSE(GetUseOSAutorotation());
    EXPECT_EQ(GetAccelerometerFrequency(), 0);
    EXPECT_EQ(GetAppInBackgroundBehavior(), 0);

    auto* settings = static_cast<PlayerSettings*>(
        Object::Produce(PlayerSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    // The queries take no object, so they can read this one only once the context points to it.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    // Each field changes from row to row (the frequency goes 60, 30, 0), so an answer kept from an
    // earlier row would fail.
    const struct
    {
        bool autorotation;
        int32_t frequency, background;
    } cases[] = {{true, 60, 0}, {false, 30, 2}, {true, 0, 1}};
    for (const auto& c : cases)
    {
        settings->useOSAutorotation = c.autorotation;
        settings->accelerometerFrequency = c.frequency;
        settings->iosAppInBackgroundBehavior = c.background;
        EXPECT_EQ(GetUseOSAutorotation(), c.autorotation);
        EXPECT_EQ(GetAccelerometerFrequency(), c.frequency);
        EXPECT_EQ(GetAppInBackgroundBehavior(), c.background);
    }
    // Cleared before the object is destroyed, so the context is not left pointing to a freed
    // object.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    DestroyObjectImmediate(settings);
    StopTestEngine();
}
