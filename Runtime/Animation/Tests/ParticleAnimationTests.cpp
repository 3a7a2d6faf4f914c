// A legacy animation clip drives a particle system's settings by name through the particle
// systems' animation binding.
#include <gtest/gtest.h>
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"

namespace LegacyAnimationTest
{
namespace
{
TEST_F(LegacyAnimationTest, AClipDrivesAParticleSystemsStartSizeByName)
{
    ASSERT_NE(GetParticleSystemPropertyBinding(), nullptr) << "registered with the animation module";
    // The system sits on the spine object, which the curves reach by the path "Hips/Spine" from
    // root, where the Animation component is added.
    auto* system = static_cast<ParticleSystem*>(
        AddComponentWithDependencies(*spine->GetGameObjectPtr(), ClassID::ParticleSystem));
    ASSERT_NE(system, nullptr);
    AnimationClip& grow = MakeClip("grow", 1.0f);
    AddFloatCurve(grow, "Hips/Spine", ClassID::ParticleSystem, "InitialModule.startSize.scalar", 1.0f, 3.0f);
    // This name lacks the final ".scalar" and must have no effect. If it did drive the size, the
    // readings would be 9 instead of the values from the curve above.
    AddFloatCurve(grow, "Hips/Spine", ClassID::ParticleSystem, "InitialModule.startSize", 9.0f, 9.0f);
    Animation& animation = AddAnimation(*root, {&grow});
    animation.Play("grow");
    // The curve runs from 1 to 3 within one second, so half way it gives 1 + 0.5 * 2 = 2.
    const float expected[3] = {1.0f, 2.0f, 3.0f};
    const double times[3] = {0.0, 0.5, 1.0};
    for (int k = 0; k < 3; ++k)
    {
        // Takes the time itself, not the step since the last call.
        animation.UpdateAnimation(times[k]);
        EXPECT_FLOAT_EQ(system->GetInitialModule().startSize.scalar, expected[k]) << k;
        EXPECT_FLOAT_EQ(system->GetInitialModule().startSize.Evaluate(0.0f, 0.0f), expected[k])
            << k << ": the size a particle born now starts with";
    }
}
} // namespace
} // namespace LegacyAnimationTest
