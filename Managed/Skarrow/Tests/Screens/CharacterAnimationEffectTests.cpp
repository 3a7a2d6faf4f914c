// The character animation effect in the running engine, over code-built targets (a cube each, with
// a legacy Animation holding one clip "Swoosh" that lifts and turns its object over a second) and
// a character whose LaneChangeStarted and AirJumped the tests raise; real time is a clock the tests
// advance. Init hides the targets, a mode other than 0 or 1 never subscribes, a clear effects flag
// changes nothing, the states follow the tween to exactly 1, a cut tween leaves the targets shown
// and the particles slide back from the effect's position. The pictures at the effect's start and
// middle are drawn on Mesa and compared with golden images (SKARROW_WRITE_GOLDEN_IMAGES=1 writes
// them).
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationEffect.h"
#include "Skarrow/GameStats.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"

namespace CharacterAnimationEffectTesting
{
double g_EffectClock = 0.0;
double EffectClock()
{
    return g_EffectClock;
}

constexpr const char* kClipName = "Swoosh";

class CharacterEffect : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        if (Picture())
        {
            GfxDevice* device = GetRealGfxDevice();
            if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
                GTEST_SKIP() << "no OpenGL ES device";
            // The first scene's cube would stand in the picture.
            LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        }
        TimeManager::SetClock(nullptr);
        g_EffectClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&EffectClock);
        m_Player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        m_PlayerID = m_Player->GetInstanceID();
        m_Character = AddScript<Skarrow_Character_t>(m_Player, GameClass("Character"));
        ASSERT_EQ(Skarrow_Character_get_Instance(nullptr), m_Character);
        m_Clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_ClipID = m_Clip->GetInstanceID();
        m_Clip->SetName(kClipName);
        m_Clip->m_Legacy = true;
        m_Clip->m_WrapMode = 1;
        m_Clip->SetSampleRate(30.0f);
        AddKeys(m_Clip->m_PositionCurves, Vector3f(0, 0, 0), Vector3f(0, 4, 0));
        AddKeys(m_Clip->m_EulerCurves, Vector3f(0, 0, 0), Vector3f(0, 0, 90));
        m_Clip->NotifyUsers();
        m_Cube = MakeCubeMesh();
        ASSERT_NE(m_Cube, nullptr);
        m_CubeID = m_Cube->GetInstanceID();
    }
    virtual bool Picture() const { return false; }
    void TearDown() override
    {
        // A test may have destroyed any of them (a holder takes its children along): each is
        // looked up by its instance id.
        std::vector<int32_t> made;
        made.swap(m_Made);
        made.push_back(m_PlayerID);
        made.push_back(m_ClipID);
        made.push_back(m_CubeID);
        for (int32_t id : made)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // Two linear keys, at 0 and at the clip's one second, on the object itself.
    template <class Curves> static void AddKeys(Curves& curves, const Vector3f& from, const Vector3f& to)
    {
        Vector3Curve curve;
        curve.path = "";
        KeyframeTpl<Vector3f> first(0.0f, from), last(1.0f, to);
        first.outSlope = to - from;
        last.inSlope = to - from;
        curve.curve.AddKey(first);
        curve.curve.AddKey(last);
        curves.push_back(curve);
    }
    // A cube target with the clip in its Animation, under a holder at x (the clip moves the cube
    // itself); its renderer.
    VexelEngine_Renderer_t* Target(const char* name, float x)
    {
        GameObject* holder = Make("Holder");
        m_Made.push_back(holder->GetInstanceID());
        SetLocalPosition(*holder->GetTransform(), Vector3f(x, 0.5f, 0));
        GameObject* go = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        SetParent(*go->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(m_Cube);
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*go, ClassID::Animation));
        animation->m_PlayAutomatically = false;
        animation->AddClip(m_Clip, kClipName);
        return Managed<VexelEngine_Renderer_t>(go->QueryComponent<MeshRenderer>());
    }
    // The effect on its own object at z, with the targets (none: no array) and optionally particles
    // under it, before its initialisation.
    Skarrow_CharacterAnimationEffect_t* Effect(int32_t mode, std::vector<VexelEngine_Renderer_t*> targets,
                                               bool withParticles, float z = 0.0f)
    {
        GameObject* go = Make("Effect");
        m_Made.push_back(go->GetInstanceID());
        SetPosition(*go->GetTransform(), Vector3f(0, 0, z));
        auto* effect = AddScript<Skarrow_CharacterAnimationEffect_t>(go, GameClass("CharacterAnimationEffect"));
        effect->mode = mode;
        effect->duration = 1.0f;
        effect->clipSource = Managed<VexelEngine_Object_t>(m_Clip);
        if (!targets.empty())
        {
            QorvArray* array = qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Renderer"), int32_t(targets.size()));
            for (size_t i = 0; i < targets.size(); ++i)
                qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(array, int32_t(i)) = targets[i];
            effect->targets = array;
        }
        if (withParticles)
        {
            m_Particles = CreateGameObject("Trail", "Transform", "ParticleSystem", nullptr);
            SetParent(*m_Particles->GetTransform(), go->GetTransform(), kSetParentKeepLocal);
            SetLocalPosition(*m_Particles->GetTransform(), Vector3f(1, 2, 3));
            effect->particles = Managed<VexelEngine_ParticleSystem_t>(m_Particles->QueryComponent<ParticleSystem>());
        }
        return effect;
    }
    static bool Shown(VexelEngine_Renderer_t* renderer) { return VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr); }
    static std::string ShownTargets(const std::vector<VexelEngine_Renderer_t*>& targets)
    {
        std::string out;
        for (VexelEngine_Renderer_t* target : targets)
            out += Shown(target) ? "1" : "0";
        return out;
    }
    static AnimationState* State(VexelEngine_Renderer_t* target)
    {
        auto* renderer = static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(target)));
        return renderer->GetGameObject().QueryComponent<Animation>()->GetState(kClipName);
    }
    // The object the test made last, looked up by its instance id.
    GameObject* LastMade() const
    {
        return m_Made.empty() ? nullptr : static_cast<GameObject*>(Object::IDToPointer(m_Made.back()));
    }
    static void Frames(int32_t count, double seconds)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_EffectClock += seconds;
            RunFrames(1);
        }
    }

    GameObject* m_Player = nullptr;
    Skarrow_Character_t* m_Character = nullptr;
    AnimationClip* m_Clip = nullptr;
    Mesh* m_Cube = nullptr;
    GameObject* m_Particles = nullptr;
    // The instance ids of what the test made (holders, effects, ground strip) and of the fixture's
    // player, clip and cube: TearDown destroys those still alive.
    std::vector<int32_t> m_Made;
    int32_t m_PlayerID = 0;
    int32_t m_ClipID = 0;
    int32_t m_CubeID = 0;
};

// Each case: the mode, whether Init subscribes, and the targets shown after a lane change and then
// after an air jump (each raise plays the effect of its mode; the targets stay shown mid-tween).
TEST_F(CharacterEffect, InitHidesTheTargetsAndOnlyModesZeroAndOneSubscribe)
{
    struct Case
    {
        int32_t mode;
        bool subscribed;
        const char* afterLaneChange;
        const char* afterAirJump;
    };
    for (const Case& c : {Case{0, true, "11", "11"}, Case{1, true, "00", "11"}, Case{2, false, "00", "00"},
                          Case{-1, false, "00", "00"}})
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        std::vector<VexelEngine_Renderer_t*> targets = {Target("A", -3), Target("B", 3)};
        Skarrow_CharacterAnimationEffect_t* effect = Effect(c.mode, targets, false);
        EXPECT_EQ(Skarrow_CharacterAnimationEffect_get_Mode(effect, nullptr), c.mode);
        EXPECT_EQ(ShownTargets(targets), "11");
        Skarrow_CharacterAnimationEffect_Init(effect, nullptr);
        EXPECT_EQ(ShownTargets(targets), "00") << "the effect starts hidden";
        EXPECT_EQ(effect->isSubscribed, c.subscribed);
        for (VexelEngine_Renderer_t* target : targets)
        {
            AnimationState* state = State(target);
            ASSERT_NE(state, nullptr);
            EXPECT_TRUE(state->GetEnabled());
            EXPECT_EQ(state->GetWeight(), 1.0f);
        }
        Skarrow_Character_RaiseLaneChangeStarted(m_Character, true, nullptr);
        Frames(2, 0.1);
        EXPECT_EQ(ShownTargets(targets), c.afterLaneChange);
        Skarrow_Character_RaiseAirJumped(m_Character, nullptr);
        Frames(2, 0.1);
        EXPECT_EQ(ShownTargets(targets), c.afterAirJump);
        // Destroying the effect leaves the event (or, unsubscribed, removes nothing).
        DestroyObjectImmediate(LastMade());
        Skarrow_Character_RaiseLaneChangeStarted(m_Character, false, nullptr);
        Skarrow_Character_RaiseAirJumped(m_Character, nullptr);
        EXPECT_FALSE(m_Log.Contains("Exception"));
    }
}

// With the run statistics' effects flag clear an event changes nothing: the targets stay hidden and
// the particles stay where Init left them.
TEST_F(CharacterEffect, AClearEffectsFlagChangesNothing)
{
    std::vector<VexelEngine_Renderer_t*> targets = {Target("A", 0)};
    Skarrow_CharacterAnimationEffect_t* effect = Effect(0, targets, true, 5.0f);
    Skarrow_CharacterAnimationEffect_Init(effect, nullptr);
    ASSERT_EQ(effect->runHelper, Skarrow_GameStats_get_Instance(nullptr));
    EXPECT_EQ(m_Particles->GetTransform()->GetParent(), nullptr) << "Init detaches the particles";
    const Vector3f before = m_Particles->GetTransform()->GetPosition();
    effect->runHelper->effectsEnabled = false;
    Skarrow_Character_RaiseLaneChangeStarted(m_Character, true, nullptr);
    Frames(5, 0.1);
    EXPECT_EQ(ShownTargets(targets), "0");
    EXPECT_EQ(m_Particles->GetTransform()->GetPosition(), before);
    // Set again, the next event plays.
    effect->runHelper->effectsEnabled = true;
    Skarrow_Character_RaiseLaneChangeStarted(m_Character, true, nullptr);
    EXPECT_EQ(ShownTargets(targets), "1");
}

// The states follow the tween over the second of real time and the targets go at exactly 1; a
// second play whose effect is destroyed halfway never reaches 1, so the targets stay shown, and the
// detached particles go with the effect.
TEST_F(CharacterEffect, TheTweenDrivesTheStatesToOneAndACutTweenLeavesTheTargetsShown)
{
    std::vector<VexelEngine_Renderer_t*> targets = {Target("A", -2), Target("B", 2)};
    Skarrow_CharacterAnimationEffect_t* effect = Effect(1, targets, true);
    Skarrow_CharacterAnimationEffect_Init(effect, nullptr);
    Skarrow_Character_RaiseAirJumped(m_Character, nullptr);
    EXPECT_EQ(ShownTargets(targets), "11");
    EXPECT_NEAR(State(targets[0])->GetNormalizedTime(), 0.0f, 1e-4f) << "the first step calls back with 0";
    Frames(1, 0.25);
    EXPECT_NEAR(State(targets[0])->GetNormalizedTime(), 0.25f, 0.02f);
    EXPECT_NEAR(State(targets[1])->GetNormalizedTime(), 0.25f, 0.02f);
    Frames(1, 0.5);
    EXPECT_NEAR(State(targets[1])->GetNormalizedTime(), 0.75f, 0.02f);
    EXPECT_EQ(ShownTargets(targets), "11");
    Frames(1, 0.5);
    EXPECT_EQ(ShownTargets(targets), "00") << "exactly 1 hides the targets";

    Skarrow_Character_RaiseAirJumped(m_Character, nullptr);
    Frames(1, 0.5);
    ASSERT_EQ(ShownTargets(targets), "11");
    const int32_t particlesId = m_Particles->GetInstanceID();
    DestroyObjectImmediate(LastMade());
    Frames(10, 0.2);
    EXPECT_EQ(ShownTargets(targets), "11") << "a cut tween never hides the targets";
    EXPECT_EQ(Object::IDToPointer(particlesId), nullptr) << "the detached particles go with the effect";
}

// With no targets only the particles play: turned to (270, 0, 0) at the effect's position, then 20
// units a second of game time back along z from wherever the effect is in that frame. With no
// particles only the targets play.
TEST_F(CharacterEffect, TheParticlesSlideBackFromTheEffectsPosition)
{
    Skarrow_CharacterAnimationEffect_t* effect = Effect(0, {}, true, 10.0f);
    Skarrow_CharacterAnimationEffect_Init(effect, nullptr);
    EXPECT_EQ(effect->states, nullptr);
    Transform& particles = *m_Particles->GetTransform();
    Transform& own = *LastMade()->GetTransform();
    SetPosition(own, Vector3f(4, 1, 12));
    Skarrow_Character_RaiseLaneChangeStarted(m_Character, false, nullptr);
    const Vector3f angles = VexelEngine_Transform_get_localEulerAngles(Managed<VexelEngine_Transform_t>(&particles), nullptr);
    EXPECT_NEAR(angles.x, 270.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
    // The first step of the slide ran with the play: one frame's time was added already.
    const float first = 12.0f - particles.GetPosition().z;
    EXPECT_GE(first, 0.0f);
    EXPECT_EQ(particles.GetPosition().x, 4.0f);
    EXPECT_EQ(particles.GetPosition().y, 1.0f);
    float travelled = first;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The effect moves on; the particles keep their x and y and slide from its new z.
        SetPosition(own, Vector3f(9, 9, 12.0f + 5.0f * float(i + 1)));
        Frames(1, 0.05);
        travelled += 20.0f * GetTimeManager().GetDeltaTime();
        EXPECT_NEAR(particles.GetPosition().z, 12.0f + 5.0f * float(i + 1) - travelled, 1e-3f) << i;
        EXPECT_EQ(particles.GetPosition().x, 4.0f);
    }
    EXPECT_GT(travelled, first);

    std::vector<VexelEngine_Renderer_t*> targets = {Target("A", 0)};
    Skarrow_CharacterAnimationEffect_t* plain = Effect(1, targets, false);
    Skarrow_CharacterAnimationEffect_Init(plain, nullptr);
    Skarrow_Character_RaiseAirJumped(m_Character, nullptr);
    EXPECT_EQ(ShownTargets(targets), "1");
    EXPECT_FALSE(m_Log.Contains("Exception"));
}

// A target without the clip's state and an effect without a clip source log an error and the
// other targets still play.
TEST_F(CharacterEffect, AMissingStateLogsAndTheOtherTargetsPlay)
{
    GameObject* bare = CreateGameObject("Bare", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_Made.push_back(bare->GetInstanceID());
    std::vector<VexelEngine_Renderer_t*> targets = {Target("A", 0),
                                                    Managed<VexelEngine_Renderer_t>(bare->QueryComponent<MeshRenderer>())};
    Skarrow_CharacterAnimationEffect_t* effect = Effect(0, targets, false);
    Skarrow_CharacterAnimationEffect_Init(effect, nullptr);
    EXPECT_TRUE(m_Log.Contains("CharacterAnimationEffect: target 1 has no animation state"));
    Skarrow_Character_RaiseLaneChangeStarted(m_Character, true, nullptr);
    Frames(1, 0.5);
    EXPECT_EQ(ShownTargets(targets), "11");
    EXPECT_NEAR(State(targets[0])->GetNormalizedTime(), 0.5f, 0.02f);
    m_Log.Clear();
    Skarrow_CharacterAnimationEffect_t* sourceless = Effect(2, {Target("C", 0)}, false);
    sourceless->clipSource = nullptr;
    Skarrow_CharacterAnimationEffect_Init(sourceless, nullptr);
    EXPECT_TRUE(m_Log.Contains("CharacterAnimationEffect: no clip source"));
}

class CharacterEffectPicture : public CharacterEffect
{
protected:
    bool Picture() const override { return true; }
    void SetUp() override
    {
        CharacterEffect::SetUp();
        if (IsSkipped())
            return;
        Shader* shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(shader, nullptr) << "the player data has no unlit texture shader";
        m_Colours["A"] = SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.9f, 0.2f, 0.3f, 1));
        m_Colours["B"] = SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.2f, 0.5f, 0.95f, 1));
        m_Colours["Ground Strip"] = SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.55f, 0.55f, 0.5f, 1));
        m_Made.push_back(SkarrowUIFrames::AddGroundStrip(m_Cube, m_Colours["Ground Strip"])->GetInstanceID());
    }
    void Draw(const char* golden)
    {
        for (int32_t id : m_Made)
            if (GameObject* go = static_cast<GameObject*>(Object::IDToPointer(id)))
                SkarrowUIFrames::PaintTreeByName(*go->GetTransform(), m_Colours, false);
        SkarrowUIFrames::ComparePictureWithGolden(Vector3f(0, 2, 0), Vector3f(4, 4, -10), 240, 160, golden);
    }

    std::map<std::string, Material*> m_Colours;
};

// The two targets at the effect's start (the states at 0: on the ground, not turned) and half-way
// (lifted by about 2 and tilted by about 45 degrees).
TEST_F(CharacterEffectPicture, TheEffectAtItsStartAndMiddle)
{
    std::vector<VexelEngine_Renderer_t*> targets = {Target("A", -2), Target("B", 2)};
    Skarrow_CharacterAnimationEffect_t* effect = Effect(0, targets, false);
    Skarrow_CharacterAnimationEffect_Init(effect, nullptr);
    Skarrow_Character_RaiseLaneChangeStarted(m_Character, true, nullptr);
    RunFrames(1);
    ASSERT_EQ(ShownTargets(targets), "11");
    ASSERT_NEAR(State(targets[0])->GetNormalizedTime(), 0.0f, 1e-4f);
    Draw("CharacterEffectStartGLES.png");
    Frames(1, 0.5);
    // The enabled state also runs on by the frame's game time after the tween set it.
    ASSERT_NEAR(State(targets[0])->GetNormalizedTime(), 0.5f, 0.03f);
    RunFrames(1);
    Draw("CharacterEffectMiddleGLES.png");
}
} // namespace CharacterAnimationEffectTesting
