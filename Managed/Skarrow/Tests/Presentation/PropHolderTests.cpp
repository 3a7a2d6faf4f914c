// The character model's prop holder in the running engine (Managed/Skarrow/Presentation/
// PropHolder.decl): a holder with its two props, a legacy animation of code-built mode clips and an
// inactive particle effect prefab, beside a character and the follow camera.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/PropHolder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Transform.h"

namespace PropHolderTesting
{
// Builds a prop holder with its script fields filled by hand, beside a player and a camera, and
// checks what its calls do to the props, the animation and the effect. Initialize hands the prop
// to the character and comes first in both tests. PlayMode then picks a clip by number, and mode 3
// also makes and plays the effect, which SetEffect can stop and restart. The tests read the
// outcome through Playing and Effect, and from the holder's own fields.
class PropHolderRun : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        AddScript<QorvObject>(m_Player, GameClass("Character"));
        AddScript<QorvObject>(CreateGameObject("Game Camera", "Transform", "Camera", nullptr), GameClass("GameCamera"));
        GameObject* root = Make("Prop Holder");
        m_Holder = AddScript<Skarrow_PropHolder_t>(root, GameClass("PropHolder"));
        m_Prop = Make("Prop", root);
        m_Second = Make("Second Prop", root);
        m_Second->SetActive(false);
        m_Holder->prop = Managed<VexelEngine_GameObject_t>(m_Prop);
        m_Holder->secondProp = Managed<VexelEngine_GameObject_t>(m_Second);
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*root, ClassID::Animation));
        // Nothing may play by itself, so that a playing clip in a test is the work of PlayMode.
        m_Animation->m_PlayAutomatically = false;
        const char* names[] = {"propModeA", "propModeB", "propModeC"};
        // This string also supplies the element class for the managed array created on the next
        // line.
        QorvObject* text = reinterpret_cast<QorvObject*>(qorv::codegen::NewString(names[0]));
        m_Holder->modeClips = reinterpret_cast<decltype(m_Holder->modeClips)>(qorv::codegen::NewArray(text->klass, 3));
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            clip->SetName(names[i]);
            // The Animation component plays legacy clips, so the flag is set before the clip is
            // added to it.
            clip->m_Legacy = true;
            clip->SetSampleRate(30.0f);
            Vector3Curve curve;
            // The path names the child called Prop, which the curve lifts by one unit in one
            // second. The tests look only at which clip plays, not at this movement.
            curve.path = "Prop";
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
            curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 1.0f, 0.0f)));
            clip->m_PositionCurves.push_back(curve);
            clip->NotifyUsers();
            m_Animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
            // The clip's name goes into the array at the clip's own index, and mode n uses element
            // n - 1: mode 1 plays propModeA and mode 3 plays propModeC.
            qorv::codegen::ArrayElement<QorvString*>(reinterpret_cast<QorvArray*>(m_Holder->modeClips), i) =
                qorv::codegen::NewString(names[i]);
        }
        m_Holder->animation = Managed<VexelEngine_Animation_t>(m_Animation);
        GameObject* effect = CreateGameObject("Prop Effect", "Transform", "ParticleSystem", nullptr);
        // The prefab is stopped and inactive, so an effect found active and playing later must
        // have been started by the holder.
        effect->QueryComponent<ParticleSystem>()->Stop(0);
        effect->SetActive(false);
        m_Holder->effectPrefab = Managed<VexelEngine_GameObject_t>(effect);
        RunFrames(2);
    }
    bool Playing(const char* clip) const
    {
        return VexelEngine_Animation_IsPlaying_Wrapper(m_Holder->animation, qorv::codegen::NewString(clip), nullptr);
    }
    // Gives null as long as the holder has made no effect, which lets a test ask at any point.
    ParticleSystem* Effect() const
    {
        return m_Holder->effect != nullptr ? dynamic_cast<ParticleSystem*>(Native(reinterpret_cast<QorvObject*>(m_Holder->effect)))
                                           : nullptr;
    }

    GameObject* m_Player = nullptr;
    GameObject* m_Prop = nullptr;
    GameObject* m_Second = nullptr;
    Animation* m_Animation = nullptr;
    Skarrow_PropHolder_t* m_Holder = nullptr;
};

// The set-up puts the prop under the character at its origin; the two switches show and hide the
// two props.
TEST_F(PropHolderRun, TheSetUpCarriesThePropAndTheSwitchesShowThem)
{
    // A position other than zero, so the zero expected after Initialize shows that it was reset.
    SetLocalPosition(*m_Prop->GetTransform(), Vector3f(3, 4, 5));
    // No character is passed here, yet the prop ends up under the player from SetUp: the holder
    // finds the character without being given one.
    Skarrow_PropHolder_Initialize(m_Holder, nullptr, nullptr);
    EXPECT_EQ(m_Prop->GetTransform()->GetParent(), m_Player->GetTransform());
    EXPECT_EQ(m_Prop->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(Skarrow_PropHolder_get_PropTransform(m_Holder, nullptr))),
              m_Prop->GetTransform());
    // The first prop starts visible and is hidden first; the second starts hidden and is shown
    // first. Each call therefore has to change something.
    Skarrow_PropHolder_ShowProp(m_Holder, false, nullptr);
    EXPECT_FALSE(m_Prop->IsActive());
    Skarrow_PropHolder_ShowProp(m_Holder, true, nullptr);
    EXPECT_TRUE(m_Prop->IsActive());
    Skarrow_PropHolder_SetSecondSwitch(m_Holder, true, nullptr);
    EXPECT_TRUE(m_Second->IsActive());
    Skarrow_PropHolder_SetSecondSwitch(m_Holder, false, nullptr);
    EXPECT_FALSE(m_Second->IsActive());
}

// Modes 1 and 2 play their clips alone; mode 3 also plays the particle effect, made once under
// the character; other modes change nothing. The effect stops for any value but 1 and plays again
// for 1 without a second copy.
TEST_F(PropHolderRun, EachModePlaysItsClipAndTheThirdItsEffect)
{
    Skarrow_PropHolder_Initialize(m_Holder, nullptr, nullptr);
    // Mode 2 goes before mode 1 so that the change back also proves that the earlier clip stops.
    Skarrow_PropHolder_PlayMode(m_Holder, 2, nullptr);
    EXPECT_TRUE(Playing("propModeB"));
    EXPECT_EQ(m_Holder->effect, nullptr) << "mode 2 plays no effect";
    Skarrow_PropHolder_PlayMode(m_Holder, 1, nullptr);
    EXPECT_TRUE(Playing("propModeA"));
    EXPECT_FALSE(Playing("propModeB"));
    Skarrow_PropHolder_PlayMode(m_Holder, 3, nullptr);
    EXPECT_TRUE(Playing("propModeC"));
    ParticleSystem* effect = Effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetGameObject().GetTransform()->GetParent(), m_Player->GetTransform());
    EXPECT_TRUE(effect->GetGameObject().IsActive());
    EXPECT_EQ(effect->GetState().playState, kParticleSystemPlaying);
    // The values just outside 1 to 3, and a negative one. The last valid mode stays recorded and
    // its clip keeps playing.
    for (int32_t mode : {0, 4, -1})
    {
        Skarrow_PropHolder_PlayMode(m_Holder, mode, nullptr);
        EXPECT_EQ(m_Holder->lastMode, 3) << mode;
        EXPECT_TRUE(Playing("propModeC")) << mode;
    }
    Skarrow_PropHolder_SetEffect(m_Holder, 2, nullptr);
    // A stop may let living particles run out, so either sign is accepted: emission has ended, or
    // the system is no longer playing.
    EXPECT_TRUE(effect->GetState().stopEmitting || effect->GetState().playState != kParticleSystemPlaying);
    Skarrow_PropHolder_SetEffect(m_Holder, 1, nullptr);
    EXPECT_EQ(Effect(), effect) << "the effect is made once";
    EXPECT_EQ(effect->GetState().playState, kParticleSystemPlaying);
    EXPECT_FALSE(effect->GetState().stopEmitting);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace PropHolderTesting
