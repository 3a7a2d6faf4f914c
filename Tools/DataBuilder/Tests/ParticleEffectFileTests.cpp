// The data builder's particle effects: a particle system with its renderer written with the
// serialized-file writer, read back by the persistent manager with its settings and modules.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class ParticleEffectFile : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }
    TempFolder m_Temp;
};
} // namespace

TEST_F(ParticleEffectFile, AWrittenEffectReadsBackWithItsSettingsAndRenderer)
{
    ParticleEffectLook look;
    look.duration = 3.0f;
    look.rate = 12.0f;
    look.lifetime = 0.75f;
    look.speed = 4.0f;
    look.prewarm = true;
    ASSERT_TRUE(WriteParticleEffectFile(m_Temp.Path().c_str(), "sparks.assets", look));

    const std::string path = m_Temp.Path() + "/sparks.assets";
    PersistentManager* manager = GetPersistentManagerInstance();
    ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
    auto* system = dynamic_cast<ParticleSystem*>(
        Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3)));
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->GetSettings().lengthInSec, 3.0f);
    EXPECT_TRUE(system->GetSettings().looping);
    EXPECT_TRUE(system->GetSettings().prewarm);
    EXPECT_FLOAT_EQ(system->GetInitialModule().startLifetime.scalar, 0.75f);
    EXPECT_FLOAT_EQ(system->GetInitialModule().startSpeed.scalar, 4.0f);
    EXPECT_FLOAT_EQ(system->GetEmissionModule().rateOverTime.scalar, 12.0f);
    EXPECT_NE(dynamic_cast<ParticleSystemRenderer*>(
                  Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 4))),
              nullptr);

    // A duration the checks refuse is written as they leave it.
    look.duration = 0.0f;
    ASSERT_TRUE(WriteParticleEffectFile(m_Temp.Path().c_str(), "short.assets", look));
}
