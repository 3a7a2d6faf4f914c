// The speed-scaled particles in the running engine: the start speed follows the session's speed
// times the factor, a factor of 0 never touches it, and the world rotation is reset every frame.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/SpeedScaledParticles.h"

namespace SpeedScaledParticlesTesting
{
class SpeedScaledParticleSystems : public SkarrowUIScreenTest
{
};

// Factor 0.5 at speed 120: start speed 60, and it follows a new speed; factor 0 leaves the system's
// own start speed through speed changes. Both face the world's axes whatever their parent's turn.
TEST_F(SpeedScaledParticleSystems, TheStartSpeedFollowsTheSessionTimesTheFactorAndZeroNeverChangesIt)
{
    GameObject* sessionObject = Make("Session");
    AddScript<QorvObject>(sessionObject, GameClass("TestRide"));
    auto* session = AddScript<Skarrow_GameSession_t>(sessionObject, GameClass("GameSession"));
    ASSERT_EQ(Skarrow_GameSession_get_Instance(nullptr), session);
    for (float factor : {0.5f, 0.0f})
    {
        SCOPED_TRACE("factor " + std::to_string(factor));
        GameObject* parent = Make("Turned");
        SetLocalRotation(*parent->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 1.0f, 0.0f)));
        GameObject* go = CreateGameObject("Sparks", "Transform", "ParticleSystem", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        auto* system = go->QueryComponent<ParticleSystem>();
        system->GetInitialModule().startSpeed.scalar = 7.0f;
        go->SetActive(false);
        auto* scaled = AddScript<Skarrow_SpeedScaledParticles_t>(go, GameClass("SpeedScaledParticles"));
        scaled->speedFactor = factor;
        Skarrow_GameSession_set_Speed(session, 120.0f, nullptr);
        go->SetActive(true);
        RunFrames(2);
        EXPECT_FLOAT_EQ(system->GetInitialModule().startSpeed.scalar, factor > 0.0f ? 60.0f : 7.0f);
        Skarrow_GameSession_set_Speed(session, 200.0f, nullptr);
        RunFrames(1);
        EXPECT_FLOAT_EQ(system->GetInitialModule().startSpeed.scalar, factor > 0.0f ? 100.0f : 7.0f);
        const Quaternionf rotation = go->GetTransform()->GetRotation();
        EXPECT_NEAR(rotation.w, 1.0f, 1e-5f);
    }
}
} // namespace SpeedScaledParticlesTesting
