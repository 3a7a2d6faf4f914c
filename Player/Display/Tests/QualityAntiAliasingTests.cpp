// The anti-aliasing the displays are built with: the current quality level's, limited to 0..4.
#include <gtest/gtest.h>
#include "Player/Display/PlayerDisplayEngine.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/TestRuntime.h"

// Asks first with a settings object, then with none, where the second argument supplies the count.
TEST(QualityAntiAliasing, TheCurrentLevelsSamplesLimitedToFour)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    Object* object =
        Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    QualitySettings& settings = static_cast<QualitySettings&>(*object);
    settings.Reset();
    for (int32_t samples : {0, 2, 4, 8})
    {
        SCOPED_TRACE(samples);
        dynamic_array<QualitySetting> levels = settings.GetLevels();
        ASSERT_FALSE(levels.empty());
        // Every level gets the count, so the result does not depend on which one is current.
        for (QualitySetting& level : levels)
            level.antiAliasing = samples;
        settings.SetLevels(levels);
        // The 0 passed here differs from 2, 4 and 8, so those answers must come from the level; 8
        // gives 4.
        EXPECT_EQ(GetQualityAntiAliasing(&settings, 0), samples > 4 ? 4 : samples);
    }
    // Without settings the argument itself is limited: 8 gives 4, -1 gives 0 and 2 stays 2.
    EXPECT_EQ(GetQualityAntiAliasing(nullptr, 8), 4);
    EXPECT_EQ(GetQualityAntiAliasing(nullptr, -1), 0);
    EXPECT_EQ(GetQualityAntiAliasing(nullptr, 2), 2);
    DestroyObjectImmediate(object);
    StopTestEngine();
}
