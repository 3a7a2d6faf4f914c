// VexelEngine.ParticleSystem over the fake particle system core: the module setters and the
// conversion of a script MinMaxCurve, the refusal of modules without a live system, and play, stop,
// clear and simulate over child systems.
#include <gtest/gtest.h>
#include <cmath>
#include <cstddef>
#include <list>
#include <utility>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Managed/VexelEngine/ParticleAndGlyphNativeForms.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/ParticleSystemBindings.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FakeParticleSystem.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/ParticleSystem.h"

using Curve = VexelEngine_ParticleSystem_MinMaxCurve_t;
static_assert(sizeof(Curve) == sizeof(ScriptingMinMaxCurve));
static_assert(offsetof(Curve, m_CurveMin) == offsetof(ScriptingMinMaxCurve, m_CurveMin));
static_assert(offsetof(Curve, m_CurveMax) == offsetof(ScriptingMinMaxCurve, m_CurveMax));
static_assert(offsetof(Curve, m_ConstantMax) == offsetof(ScriptingMinMaxCurve, m_ConstantMax));

namespace
{
constexpr const char* kMisuse =
    "System.NullReferenceException: Do not create your own module instances, get them "
    "from a ParticleSystem instance";

class ParticleSystemApi : public EngineScriptsTest
{
protected:
    ParticleSystemApi() { m_ExtraClasses = &RegisterFakeParticleSystemClass; }

    // A game object with a transform and a particle system (or none).
    FakeParticles::ParticleSystem* MakeSystem(const char* name, bool withSystem = true)
    {
        GameObject* gameObject = withSystem ? CreateGameObject(name, "Transform", "ParticleSystem", nullptr)
                                            : CreateGameObject(name, "Transform", nullptr);
        EXPECT_NE(gameObject, nullptr);
        m_Objects.push_back(gameObject);
        return withSystem ? gameObject->QueryComponent<FakeParticles::ParticleSystem>() : nullptr;
    }
    GameObject* Last() const { return m_Objects.back(); }
    static void Parent(GameObject* child, GameObject* parent)
    {
        ASSERT_TRUE(SetParent(*child->GetTransform(), parent->GetTransform(), kSetParentKeepLocal));
    }
    static VexelEngine_ParticleSystem_t* Script(FakeParticles::ParticleSystem* system)
    {
        return reinterpret_cast<VexelEngine_ParticleSystem_t*>(Wrap(system));
    }
    static VexelEngine_ParticleSystem_MainModule_t Main(FakeParticles::ParticleSystem* system)
    {
        return VexelEngine_ParticleSystem_get_main(Script(system), nullptr);
    }
    // A script curve object over a native curve the test owns.
    VexelEngine_AnimationCurve_t* ScriptCurve(std::initializer_list<Keyframe> keys)
    {
        m_Curves.emplace_back();
        std::vector<Keyframe> list(keys);
        m_Curves.back().SetKeys(list.data(), int(list.size()));
        VexelEngine_AnimationCurve_t* curve = CurveObject();
        curve->m_Ptr = reinterpret_cast<intptr_t>(&m_Curves.back());
        return curve;
    }
    // A script curve object whose finalizer never runs: the native curves are the test's.
    static VexelEngine_AnimationCurve_t* CurveObject()
    {
        auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(EngineClass("AnimationCurve"));
        qorv::gc::GarbageCollector::SuppressFinalize(&curve->object);
        return curve;
    }
    static void SetStartSpeed(FakeParticles::ParticleSystem* system, const Curve& curve)
    {
        VexelEngine_ParticleSystem_MainModule_t module = Main(system);
        VexelEngine_ParticleSystem_MainModule_set_startSpeed(&module, curve, nullptr);
    }

    FakeParticleSystem m_Particles;
    std::vector<GameObject*> m_Objects;
    std::list<AnimationCurve> m_Curves;
};

TEST_F(ParticleSystemApi, StartSpeedFromTwoConstantsKeepsTheLargerAsScalar)
{
    struct Case
    {
        float min, max;
        float scalar, minKey, maxKey;
    };
    const Case cases[] = {
        {2.0f, 5.0f, 5.0f, 0.4f, 1.0f},
        {-1.0f, -3.0f, 0.001f, -1000.0f, -3000.0f},
    };
    FakeParticles::ParticleSystem* system = MakeSystem("Sparks");
    for (const Case& c : cases)
    {
        m_Particles.ClearCalls();
        system->stateChanged = false;
        SetStartSpeed(system, Curve{3, 0.0f, nullptr, nullptr, c.min, c.max});
        const MinMaxCurve& speed = system->startSpeed;
        EXPECT_EQ(speed.minMaxState, kMMCTwoConstants);
        EXPECT_FLOAT_EQ(speed.scalar, c.scalar);
        ASSERT_EQ(speed.minCurve.GetKeyCount(), 1);
        ASSERT_EQ(speed.maxCurve.GetKeyCount(), 1);
        EXPECT_NEAR(speed.minCurve.GetKey(0).value, c.minKey, std::fabs(c.minKey) * 1e-5f);
        EXPECT_NEAR(speed.maxCurve.GetKey(0).value, c.maxKey, std::fabs(c.maxKey) * 1e-5f);
        EXPECT_TRUE(speed.IsOptimized());
        EXPECT_TRUE(system->stateChanged);
        EXPECT_EQ(m_Particles.GetCalls(), std::vector<std::string>{"SyncJobs(1)"});
    }
}

TEST_F(ParticleSystemApi, StartSpeedFromCurvesCopiesThemOrFallsBackToTheDefaultCurve)
{
    FakeParticles::ParticleSystem* system = MakeSystem("Sparks");
    // Mode 1 with a null curve: the default one-key curve of value 1, so the speed is the multiplier.
    SetStartSpeed(system, Curve{1, 4.0f, nullptr, nullptr, 0.0f, 0.0f});
    MinMaxCurve& speed = system->startSpeed;
    EXPECT_EQ(speed.minMaxState, kMMCCurve);
    EXPECT_FLOAT_EQ(speed.scalar, 4.0f);
    ASSERT_EQ(speed.maxCurve.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(speed.maxCurve.GetKey(0).value, 1.0f);
    EXPECT_FLOAT_EQ(speed.Evaluate(0.7f, 0.0f), 4.0f);

    // Mode 2: both curves copied; a curve object without a native curve counts as null.
    VexelEngine_AnimationCurve_t* orphan = CurveObject();
    SetStartSpeed(system,
                  Curve{2, 2.0f, ScriptCurve({Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.5f)}), orphan, 0, 0});
    EXPECT_EQ(speed.minMaxState, kMMCTwoCurves);
    EXPECT_EQ(speed.minCurve.GetKeyCount(), 2);
    EXPECT_EQ(speed.maxCurve.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(speed.Evaluate(0.5f, 0.5f), 1.5f);

    // A MinMaxCurve made from the single value 5 is the constant 5.
    Curve five{};
    VexelEngine_ParticleSystem_MinMaxCurve_ctor(&five, 5.0f, nullptr);
    SetStartSpeed(system, five);
    EXPECT_EQ(speed.minMaxState, kMMCScalar);
    EXPECT_FLOAT_EQ(speed.scalar, 5.0f);
    EXPECT_FLOAT_EQ(speed.Evaluate(0.3f, 0.9f), 5.0f);
}

TEST_F(ParticleSystemApi, TheOtherSettersReachTheSystem)
{
    FakeParticles::ParticleSystem* system = MakeSystem("Sparks");
    VexelEngine_ParticleSystem_MainModule_t module = Main(system);
    EXPECT_FLOAT_EQ(VexelEngine_ParticleSystem_MainModule_get_duration(&module, nullptr), 5.0f);
    VexelEngine_ParticleSystem_MainModule_set_startSizeXMultiplier(&module, 3.0f, nullptr);
    EXPECT_FLOAT_EQ(system->startSize.scalar, 3.0f);
    EXPECT_TRUE(system->startSize.IsOptimized());
    VexelEngine_ParticleSystem_MainModule_set_simulationSpeed(&module, -2.0f, nullptr);
    EXPECT_FLOAT_EQ(system->simulationSpeed, -2.0f) << "stored unchecked";
    VexelEngine_ParticleSystem_MainModule_set_playOnAwake(&module, false, nullptr);
    EXPECT_FALSE(system->playOnAwake);
    VexelEngine_ParticleSystem_EmissionModule_t emission =
        VexelEngine_ParticleSystem_get_emission(Script(system), nullptr);
    VexelEngine_ParticleSystem_EmissionModule_set_enabled(&emission, false, nullptr);
    EXPECT_FALSE(system->emissionEnabled);
    EXPECT_EQ(m_Particles.GetCalls(), (std::vector<std::string>{"SyncJobs(1)", "SyncJobs(1)"}));
}

TEST_F(ParticleSystemApi, ModulesWithoutALiveSystemRaiseOnEverySetter)
{
    FakeParticles::ParticleSystem* system = MakeSystem("Sparks");
    VexelEngine_ParticleSystem_MainModule_t destroyed = Main(system);
    VexelEngine_ParticleSystem_EmissionModule_t destroyedEmission =
        VexelEngine_ParticleSystem_get_emission(Script(system), nullptr);
    DestroyObjectImmediate(Last());
    m_Objects.pop_back();
    VexelEngine_ParticleSystem_MainModule_t scriptMade{};
    VexelEngine_ParticleSystem_EmissionModule_t scriptMadeEmission{};
    for (auto [main, emission] :
         {std::pair{destroyed, destroyedEmission}, std::pair{scriptMade, scriptMadeEmission}})
    {
        const Curve curve{0, 0.0f, nullptr, nullptr, 0.0f, 1.0f};
        EXPECT_EQ(
            RaisedBy([&] { VexelEngine_ParticleSystem_MainModule_set_startSpeed(&main, curve, nullptr); }),
            kMisuse);
        EXPECT_EQ(
            RaisedBy([&]
                     { VexelEngine_ParticleSystem_MainModule_set_startSizeXMultiplier(&main, 1, nullptr); }),
            kMisuse);
        EXPECT_EQ(
            RaisedBy([&] { VexelEngine_ParticleSystem_MainModule_set_simulationSpeed(&main, 1, nullptr); }),
            kMisuse);
        EXPECT_EQ(
            RaisedBy([&] { VexelEngine_ParticleSystem_MainModule_set_playOnAwake(&main, true, nullptr); }),
            kMisuse);
        EXPECT_EQ(
            RaisedBy([&]
                     { VexelEngine_ParticleSystem_EmissionModule_set_enabled(&emission, true, nullptr); }),
            kMisuse);
        EXPECT_EQ(VexelEngine_ParticleSystem_MainModule_get_duration(&main, nullptr), 0.0f);
    }
    EXPECT_TRUE(m_Particles.GetCalls().empty()) << "nothing waits for jobs or changes";
}

TEST_F(ParticleSystemApi, StopLetsTheLiveParticlesLiveOnAndClearRemovesThem)
{
    FakeParticles::ParticleSystem* system = MakeSystem("Sparks");
    system->liveParticles = 12;
    Call<void>(Member("VexelEngine.ParticleSystem", "Stop", {}), Script(system));
    EXPECT_TRUE(system->stopped);
    EXPECT_EQ(system->liveParticles, 12);
    EXPECT_EQ(m_Particles.GetCalls(), (std::vector<std::string>{"SyncJobs(1)", "Stop Sparks 1"}));

    Call<void>(Member("VexelEngine.ParticleSystem", "Stop",
                      {"System.Boolean", "VexelEngine.ParticleSystemStopBehavior"}),
               Script(system), false, 0);
    EXPECT_EQ(system->liveParticles, 0);

    system->liveParticles = 3;
    Call<void>(Member("VexelEngine.ParticleSystem", "Clear", {}), Script(system));
    EXPECT_EQ(system->liveParticles, 0);
}

TEST_F(ParticleSystemApi, PlayWalksChildSystemsButNotThroughObjectsWithoutOne)
{
    FakeParticles::ParticleSystem* root = MakeSystem("Root");
    GameObject* rootObject = Last();
    FakeParticles::ParticleSystem* child = MakeSystem("Child");
    Parent(Last(), rootObject);
    MakeSystem("Empty", false);
    GameObject* empty = Last();
    Parent(empty, rootObject);
    FakeParticles::ParticleSystem* hidden = MakeSystem("Hidden");
    Parent(Last(), empty);
    FakeParticles::ParticleSystem* grandchild = MakeSystem("Grandchild");
    Parent(Last(), child->GetGameObjectPtr());

    Call<void>(Member("VexelEngine.ParticleSystem", "Play", {}), Script(root));
    EXPECT_EQ(m_Particles.GetCalls(),
              (std::vector<std::string>{"SyncJobs(1)", "Play Root", "SyncJobs(1)", "Play Child",
                                        "SyncJobs(1)", "Play Grandchild"}));
    EXPECT_TRUE(root->playing);
    EXPECT_TRUE(grandchild->playing);
    EXPECT_FALSE(hidden->playing);

    m_Particles.ClearCalls();
    Call<void>(Member("VexelEngine.ParticleSystem", "Play", {"System.Boolean"}), Script(child), false);
    EXPECT_EQ(m_Particles.GetCalls(), (std::vector<std::string>{"SyncJobs(1)", "Play Child"}));
}

TEST_F(ParticleSystemApi, SimulateRestartsWithFixedStepsOverTheChildren)
{
    FakeParticles::ParticleSystem* root = MakeSystem("Root");
    GameObject* rootObject = Last();
    MakeSystem("Child");
    Parent(Last(), rootObject);
    Call<void>(Member("VexelEngine.ParticleSystem", "Simulate", {"System.Single"}), Script(root), 0.5f);
    EXPECT_EQ(m_Particles.GetCalls(), (std::vector<std::string>{"SyncJobs(1)", "Simulate Root 0.5 3",
                                                                "SyncJobs(1)", "Simulate Child 0.5 3"}));
    m_Particles.ClearCalls();
    Call<void>(Member("VexelEngine.ParticleSystem", "Simulate",
                      {"System.Single", "System.Boolean", "System.Boolean", "System.Boolean"}),
               Script(root), 0.25f, false, false, true);
    EXPECT_EQ(m_Particles.GetCalls(), (std::vector<std::string>{"SyncJobs(1)", "Simulate Root 0.25 1"}));
}

TEST_F(ParticleSystemApi, SystemCallsOnADestroyedSystemRaiseTheNullReference)
{
    FakeParticles::ParticleSystem* system = MakeSystem("Sparks");
    VexelEngine_ParticleSystem_t* script = Script(system);
    DestroyObjectImmediate(Last());
    m_Objects.pop_back();
    EXPECT_EQ(RaisedBy([&] { VexelEngine_ParticleSystem_Internal_Play_Wrapper(script, nullptr); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_ParticleSystem_Internal_Clear_Wrapper(script, nullptr); }),
              "System.NullReferenceException: ");
}

TEST_F(ParticleSystemApi, TheCurveCrossesAsNativeCurvesAndTheModulesDoNotCross)
{
    VexelEngine_AnimationCurve_t* curve = ScriptCurve({Keyframe(0.0f, 2.0f)});
    MinMaxCurveNativeForm native{};
    MinMaxCurveToNative(Curve{2, 1.5f, nullptr, curve, -1.0f, 4.0f}, native);
    EXPECT_EQ(native.m_Mode, 2);
    EXPECT_FLOAT_EQ(native.m_CurveMultiplier, 1.5f);
    EXPECT_EQ(native.m_CurveMin, nullptr);
    EXPECT_EQ(native.m_CurveMax, &m_Curves.back());
    EXPECT_FLOAT_EQ(native.m_ConstantMin, -1.0f);
    EXPECT_FLOAT_EQ(native.m_ConstantMax, 4.0f);

    const std::string main =
        "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field "
        "'m_ParticleSystem' of type 'MainModule': Reference type field marshaling is not "
        "supported.";
    const std::string emission =
        "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field "
        "'m_ParticleSystem' of type 'EmissionModule': Reference type field marshaling is "
        "not supported.";
    VexelEngine_ParticleSystem_MainModule_t mainModule{};
    VexelEngine_ParticleSystem_EmissionModule_t emissionModule{};
    char buffer[16] = {};
    EXPECT_EQ(RaisedBy([&] { MainModuleToNative(mainModule, buffer); }), main);
    EXPECT_EQ(RaisedBy([&] { MainModuleFromNative(buffer, mainModule); }), main);
    EXPECT_EQ(RaisedBy([&] { EmissionModuleToNative(emissionModule, buffer); }), emission);
    EXPECT_EQ(RaisedBy([&] { EmissionModuleFromNative(buffer, emissionModule); }), emission);
}
} // namespace

// A curve read back from native code holds the native addresses; its curve objects borrow them, so
// their finalizers leave the native curves (here the test's own) alone.
TEST_F(ParticleSystemApi, TheCurveComesBackOverTheNativeCurvesWithoutOwningThem)
{
    VexelEngine_AnimationCurve_t* source = ScriptCurve({Keyframe(0.0f, 3.0f), Keyframe(1.0f, 4.0f)});
    AnimationCurve* native = &m_Curves.back();
    const MinMaxCurveNativeForm form{1, 2.5f, native, nullptr, -2.0f, 7.0f};
    Curve back{};
    MinMaxCurveFromNative(form, back);
    EXPECT_EQ(back.m_Mode, 1);
    EXPECT_FLOAT_EQ(back.m_CurveMultiplier, 2.5f);
    EXPECT_FLOAT_EQ(back.m_ConstantMin, -2.0f);
    EXPECT_FLOAT_EQ(back.m_ConstantMax, 7.0f);
    EXPECT_EQ(back.m_CurveMax, nullptr) << "null stays null";
    ASSERT_NE(back.m_CurveMin, nullptr);
    EXPECT_NE(back.m_CurveMin, source) << "a new curve object";
    EXPECT_EQ(back.m_CurveMin->m_Ptr, reinterpret_cast<intptr_t>(native));
    EXPECT_TRUE(back.m_CurveMin->m_Borrowed);

    MinMaxCurveNativeForm again{};
    MinMaxCurveToNative(back, again);
    EXPECT_EQ(again.m_CurveMin, native) << "the same native curve crosses again";

    // The finalizer of the borrowed object forgets the address and frees nothing.
    VexelEngine_AnimationCurve_Finalize(back.m_CurveMin, nullptr);
    qorv::gc::GarbageCollector::SuppressFinalize(&back.m_CurveMin->object);
    EXPECT_EQ(back.m_CurveMin->m_Ptr, 0);
    ASSERT_EQ(native->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(native->Evaluate(1.0f), 4.0f);
}
