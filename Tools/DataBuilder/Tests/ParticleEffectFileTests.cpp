// The data builder's particle effects: a particle system with its renderer written with the
// serialized-file writer, read back by the persistent manager with its settings and modules; an
// effect's own start-size clip, read back with it, drives the playing system by the setting's name.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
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

// The clip animates "InitialModule.startSize.scalar" from 1 to 3 over 1 s. Frame by frame (a
// quarter second each) the animation is sampled before the particles step, as the player loop
// orders them; one particle is born at 0, 0.5 and 1 s (bursts), and their start sizes are 1, 2
// and 3.
TEST_F(ParticleEffectFile, AWrittenStartSizeClipDrivesThePlayingSystem)
{
    ParticleEffectLook look;
    look.duration = 5.0f;
    look.lifetime = 5.0f;
    look.speed = 0.0f;
    look.rate = 0.0f;
    look.startSizeSeconds = 1.0f;
    look.startSizeFrom = 1.0f;
    look.startSizeTo = 3.0f;
    ASSERT_TRUE(WriteParticleEffectFile(m_Temp.Path().c_str(), "grow.assets", look));

    const std::string path = m_Temp.Path() + "/grow.assets";
    PersistentManager* manager = GetPersistentManagerInstance();
    ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
    const auto loaded = [&](int64_t pathID)
    { return Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID)); };
    auto* system = dynamic_cast<ParticleSystem*>(loaded(3));
    auto* animation = dynamic_cast<Animation*>(loaded(5));
    auto* clip = dynamic_cast<AnimationClip*>(loaded(6));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), std::string(kParticleStartSizeClipName));
    ASSERT_EQ(clip->m_FloatCurves.size(), 1u);
    EXPECT_EQ(clip->m_FloatCurves[0].attribute, "InitialModule.startSize.scalar");
    EXPECT_TRUE(animation->m_PlayAutomatically);
    EXPECT_EQ(animation->m_Animation.GetInstanceID(), clip->GetInstanceID());

    EmissionModule& emission = system->GetEmissionModule();
    emission.SetBurstCount(3);
    for (int b = 0; b < 3; ++b)
    {
        emission.burstTime[b] = 0.5f * float(b);
        emission.burstMinCount[b] = emission.burstMaxCount[b] = 1;
    }
    system->GetGameObject().Activate();
    ASSERT_TRUE(animation->Play(kParticleStartSizeClipName));
    system->Play();
    // Each frame samples the clip at the frame's time, then steps the particles from the previous
    // frame's time up to it (the first frame by the player's smallest step).
    float previous = -0.00001f;
    for (int frame = 0; frame <= 4; ++frame)
    {
        const float time = 0.25f * float(frame);
        animation->UpdateAnimation(time);
        system->Simulate(time - previous, 0);
        previous = time;
    }
    ParticleArrays& particles = system->GetParticles();
    ASSERT_EQ(particles.GetParticleCount(), 3u);
    std::vector<float> sizes;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        sizes.push_back(particles.size[0][i]);
    std::sort(sizes.begin(), sizes.end());
    const float expected[3] = {1.0f, 2.0f, 3.0f};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(sizes[size_t(k)], expected[k], 1e-5f)
            << "the particle born at " << 0.5f * float(k) << " s";
}
