// VexelEngine.ParticleSystem over the particle system core: the module setters and the conversion
// of a script MinMaxCurve, the refusal of modules without a live system, play, stop, clear and
// simulate over child systems, and the playback rules as a script component drives them through
// the four internal calls.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <list>
#include <utility>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/ParticleAndGlyphNativeForms.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/ParticleSystemBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/ParticleCollisionEvent.h"
#include "VexelEngine/ParticleSystem.h"

using Curve = VexelEngine_ParticleSystem_MinMaxCurve_t;
// The script struct and the native struct describe the same curve, so their size and the offsets
// checked here must agree for one to be read as the other. A field added or moved on one side
// stops the build here.
static_assert(sizeof(Curve) == sizeof(ScriptingMinMaxCurve));
static_assert(offsetof(Curve, m_CurveMin) == offsetof(ScriptingMinMaxCurve, m_CurveMin));
static_assert(offsetof(Curve, m_CurveMax) == offsetof(ScriptingMinMaxCurve, m_CurveMax));
static_assert(offsetof(Curve, m_ConstantMax) == offsetof(ScriptingMinMaxCurve, m_ConstantMax));
// A script particle is a particle record.
using ScriptParticle = VexelEngine_ParticleSystem_Particle_t;
static_assert(sizeof(ScriptParticle) == sizeof(ParticleRecord));
static_assert(offsetof(ScriptParticle, m_StartSize) == offsetof(ParticleRecord, size));
static_assert(offsetof(ScriptParticle, m_StartColor) == offsetof(ParticleRecord, color));
// The two sides name this value differently: the script's m_Lifetime is the lifetime that remains,
// not the one the particle started with.
static_assert(offsetof(ScriptParticle, m_Lifetime) == offsetof(ParticleRecord, remainingLifetime));
// The script has separate accumulator fields where the record has an array. Checking the second
// element fixes the array's place and its element size together.
static_assert(offsetof(ScriptParticle, m_EmitAccumulator1) == offsetof(ParticleRecord, subEmitterAccumulator[1]));

namespace
{
// This is the full text RaisedBy gives when a module setter finds no live system behind its
// module: the exception type, a colon and the message, joined from adjacent literals.
constexpr const char* kMisuse =
    "System.NullReferenceException: Do not create your own module instances, get them "
    "from a ParticleSystem instance";

// MakeSystem records the objects it creates in m_Objects, and TearDown destroys what is still
// listed there. A test that destroys an object itself must take it off the list as well, because
// TearDown reads an id through each pointer before it looks anything up.
class ParticleSystemApi : public EngineScriptsTest
{
protected:
    // The particle core's interface object is installed by the engine's initialisation, which the
    // script API's fixture does not reach: the suite installs it itself.
    ParticleSystemApi() { m_Level = kEngineLevelServices; }
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        // The module is installed after the base set-up and removed before the base tear-down.
        // TearDown also destroys the test's objects before it removes the module, so the systems
        // do not outlast it.
        InstallParticlesModule();
    }
    void TearDown() override
    {
        // Children go with their parents: each object is looked up again by its id.
        std::vector<int32_t> ids;
        // The ids are gathered before the first object is destroyed. Once a parent is gone, the
        // pointers to its children in m_Objects dangle and could no longer be asked for their ids.
        for (GameObject* gameObject : m_Objects)
            ids.push_back(gameObject->GetInstanceID());
        // With Root and its child Child listed, destroying Root takes Child along. The lookup of
        // Child's id then finds nothing and the loop moves on, so no object is destroyed twice.
        for (int32_t id : ids)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyObjectImmediate(gameObject);
        m_Objects.clear();
        RemoveParticlesModule();
        EngineScriptsTest::TearDown();
    }

    // A game object with a transform and a particle system (or none).
    ParticleSystem* MakeSystem(const char* name, bool withSystem = true)
    {
        // The component names form a variable argument list that nullptr ends.
        GameObject* gameObject = withSystem ? CreateGameObject(name, "Transform", "ParticleSystem", nullptr)
                                            : CreateGameObject(name, "Transform", nullptr);
        EXPECT_NE(gameObject, nullptr);
        // The object is recorded before the early return, so one without a particle system is also
        // destroyed at the end and can be fetched with Last.
        m_Objects.push_back(gameObject);
        if (!withSystem)
            return nullptr;
        // A new system in a playing world plays on awake: each test starts from a stopped one.
        ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>();
        system->Stop(0);
        return system;
    }
    // Gives the system `n` still particles that never age.
    static void GiveParticles(ParticleSystem& system, size_t n)
    {
        ParticleArrays& particles = system.GetParticles();
        size_t count = n, oldCount = 0;
        // AddParticles returns the index of the first new particle. The loop and the compaction
        // use count and oldCount as they stand after the call, not the requested n.
        const size_t start = particles.AddParticles(100000, count, oldCount);
        for (size_t i = start; i < start + count; ++i)
        {
            for (int a = 0; a < 3; ++a)
                particles.position[a][i] = particles.velocity[a][i] = particles.animatedVelocity[a][i] = 0.0f;
            particles.size[0][i] = 1.0f;
            particles.agePercent[i] = 0.0f;
            // This is the inverse of the start lifetime in seconds, so 0.5 means a life of 2 s.
            // Zero is what keeps these particles from ageing; tests that need a lifetime overwrite
            // it afterwards.
            particles.invStartLifetime[i] = 0.0f;
            // The seed equals the particle's index, so a test can tell from a copy which particle
            // it was taken from.
            particles.randomSeed[i] = uint32_t(i);
            particles.color[i] = 0xFFFFFFFFu;
        }
        particles.CompactNewBlock(start, oldCount, count);
    }
    // This is the object of the latest MakeSystem call, so it has to be fetched before the next
    // one is made. It needs a non-empty list, since back on an empty vector is undefined.
    GameObject* Last() const { return m_Objects.back(); }
    static void Parent(GameObject* child, GameObject* parent)
    {
        // A fatal assertion returns from the function it stands in, which must return void. A
        // failure here therefore leaves this helper and not the calling test.
        ASSERT_TRUE(SetParent(*child->GetTransform(), parent->GetTransform(), kSetParentKeepLocal));
    }
    static VexelEngine_ParticleSystem_t* Script(ParticleSystem* system)
    {
        return reinterpret_cast<VexelEngine_ParticleSystem_t*>(Wrap(system));
    }
    static VexelEngine_ParticleSystem_MainModule_t Main(ParticleSystem* system)
    {
        // The module is a small struct returned by value that refers to its system. Setting a
        // value through a copy still changes the system, and the copy can outlive it.
        return VexelEngine_ParticleSystem_get_main(Script(system), nullptr);
    }
    // A script curve object over a native curve the test owns.
    VexelEngine_AnimationCurve_t* ScriptCurve(std::initializer_list<Keyframe> keys)
    {
        m_Curves.emplace_back();
        std::vector<Keyframe> list(keys);
        m_Curves.back().SetKeys(list.data(), int(list.size()));
        VexelEngine_AnimationCurve_t* curve = CurveObject();
        // The managed object stores the native curve's address as an integer. The address has to
        // stay valid for as long as the test uses the curve object.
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
    static void SetStartSpeed(ParticleSystem* system, const Curve& curve)
    {
        // The setter takes the module by address, so the returned struct needs a named local.
        // Nothing has to be written back, because the value lands in the system itself.
        VexelEngine_ParticleSystem_MainModule_t module = Main(system);
        VexelEngine_ParticleSystem_MainModule_set_startSpeed(&module, curve, nullptr);
    }

    std::vector<GameObject*> m_Objects;
    // A list keeps its elements in place when more are added. The curve objects hold addresses
    // into it, and a vector could move the earlier curves when it grows.
    std::list<AnimationCurve> m_Curves;
};

TEST_F(ParticleSystemApi, StartSpeedFromTwoConstantsKeepsTheLargerAsScalar)
{
    struct Case
    {
        float min, max;
        float scalar, minKey, maxKey;
    };
    // The scalar is the larger constant but at least 0.001, and the keys are the constants divided
    // by it. For 2 and 5 that gives 5 with keys 0.4 and 1. For -1 and -3 the scalar stays at 0.001
    // and the keys become -1000 and -3000. Key times scalar gives the constant back in both cases.
    const Case cases[] = {
        {2.0f, 5.0f, 5.0f, 0.4f, 1.0f},
        {-1.0f, -3.0f, 0.001f, -1000.0f, -3000.0f},
    };
    ParticleSystem* system = MakeSystem("Sparks");
    for (const Case& c : cases)
    {
        // The values stand for mode, multiplier, minimum curve, maximum curve, minimum constant
        // and maximum constant. Mode 3 reads the two constants, so the multiplier of 0 has no
        // effect on the result.
        SetStartSpeed(system, Curve{3, 0.0f, nullptr, nullptr, c.min, c.max});
        const MinMaxCurve& speed = system->GetInitialModule().startSpeed;
        EXPECT_EQ(speed.minMaxState, kMMCTwoConstants);
        EXPECT_FLOAT_EQ(speed.scalar, c.scalar);
        ASSERT_EQ(speed.minCurve.GetKeyCount(), 1);
        ASSERT_EQ(speed.maxCurve.GetKeyCount(), 1);
        // The tolerance scales with the expected key. A fixed one would be too strict for -3000 or
        // too loose for 0.4.
        EXPECT_NEAR(speed.minCurve.GetKey(0).value, c.minKey, std::fabs(c.minKey) * 1e-5f);
        EXPECT_NEAR(speed.maxCurve.GetKey(0).value, c.maxKey, std::fabs(c.maxKey) * 1e-5f);
        // The setter has to rebuild the optimized form of the curve as well as store its keys.
        EXPECT_TRUE(speed.IsOptimized());
    }
}

TEST_F(ParticleSystemApi, StartSpeedFromCurvesCopiesThemOrFallsBackToTheDefaultCurve)
{
    ParticleSystem* system = MakeSystem("Sparks");
    // Mode 1 with a null curve: the default one-key curve of value 1, so the speed is the multiplier.
    SetStartSpeed(system, Curve{1, 4.0f, nullptr, nullptr, 0.0f, 0.0f});
    // This refers to the system's own curve, so the checks after each later SetStartSpeed see the
    // new value without fetching it again.
    MinMaxCurve& speed = system->GetInitialModule().startSpeed;
    EXPECT_EQ(speed.minMaxState, kMMCCurve);
    EXPECT_FLOAT_EQ(speed.scalar, 4.0f);
    ASSERT_EQ(speed.maxCurve.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(speed.maxCurve.GetKey(0).value, 1.0f);
    // The one key has the value 1 at whatever time is asked for, so the result is 1 times the
    // multiplier 4.
    EXPECT_FLOAT_EQ(speed.Evaluate(0.7f, 0.0f), 4.0f);

    // Mode 2: both curves copied; a curve object without a native curve counts as null.
    VexelEngine_AnimationCurve_t* orphan = CurveObject();
    SetStartSpeed(system,
                  Curve{2, 2.0f, ScriptCurve({Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.5f)}), orphan, 0, 0});
    EXPECT_EQ(speed.minMaxState, kMMCTwoCurves);
    EXPECT_EQ(speed.minCurve.GetKeyCount(), 2);
    EXPECT_EQ(speed.maxCurve.GetKeyCount(), 1);
    // The minimum curve is 0.5 throughout and the maximum is the default 1. Halfway between them
    // is 0.75, and the multiplier 2 makes it 1.5.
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
    ParticleSystem* system = MakeSystem("Sparks");
    VexelEngine_ParticleSystem_MainModule_t module = Main(system);
    EXPECT_FLOAT_EQ(VexelEngine_ParticleSystem_MainModule_get_duration(&module, nullptr), 5.0f);
    VexelEngine_ParticleSystem_MainModule_set_startSizeXMultiplier(&module, 3.0f, nullptr);
    EXPECT_FLOAT_EQ(system->GetInitialModule().startSize.scalar, 3.0f);
    // Setting the multiplier alone must also leave the curve in its optimized form, as setting a
    // whole curve does.
    EXPECT_TRUE(system->GetInitialModule().startSize.IsOptimized());
    VexelEngine_ParticleSystem_MainModule_set_simulationSpeed(&module, -2.0f, nullptr);
    EXPECT_FLOAT_EQ(system->GetSettings().simulationSpeed, -2.0f) << "stored unchecked";
    VexelEngine_ParticleSystem_MainModule_set_playOnAwake(&module, false, nullptr);
    EXPECT_FALSE(system->GetSettings().playOnAwake);
    VexelEngine_ParticleSystem_EmissionModule_t emission =
        VexelEngine_ParticleSystem_get_emission(Script(system), nullptr);
    VexelEngine_ParticleSystem_EmissionModule_set_enabled(&emission, false, nullptr);
    EXPECT_FALSE(system->GetEmissionModule().GetEnabled());
}

TEST_F(ParticleSystemApi, ModulesWithoutALiveSystemRaiseOnEverySetter)
{
    ParticleSystem* system = MakeSystem("Sparks");
    // Two kinds of module are prepared. This one was taken from a live system that is destroyed
    // below, so it keeps a reference to a dead wrapper, while the zero-initialised pair further
    // down refers to nothing.
    VexelEngine_ParticleSystem_MainModule_t destroyed = Main(system);
    VexelEngine_ParticleSystem_EmissionModule_t destroyedEmission =
        VexelEngine_ParticleSystem_get_emission(Script(system), nullptr);
    DestroyObjectImmediate(Last());
    // The pointer is dangling after the destruction, so it must leave the list before TearDown
    // asks it for its id.
    m_Objects.pop_back();
    VexelEngine_ParticleSystem_MainModule_t scriptMade{};
    VexelEngine_ParticleSystem_EmissionModule_t scriptMadeEmission{};
    for (auto [main, emission] :
         {std::pair{destroyed, destroyedEmission}, std::pair{scriptMade, scriptMadeEmission}})
    {
        // The curve itself is an ordinary constant of 1, so the error can come only from the
        // module it is set on.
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
        // The getter behaves differently from the setters: on both kinds of module it returns 0
        // and raises nothing.
        EXPECT_EQ(VexelEngine_ParticleSystem_MainModule_get_duration(&main, nullptr), 0.0f);
    }
}

TEST_F(ParticleSystemApi, StopLetsTheLiveParticlesLiveOnAndClearRemovesThem)
{
    ParticleSystem* system = MakeSystem("Sparks");
    Call<void>(Member("VexelEngine.ParticleSystem", "Play", {}), Script(system));
    // The particles are needed for the next check. A system with none would go straight to the
    // stopped state when told to let its particles live on.
    GiveParticles(*system, 12);
    Call<void>(Member("VexelEngine.ParticleSystem", "Stop", {}), Script(system));
    EXPECT_TRUE(system->GetState().stopEmitting);
    // Stopping this way ends emission but not playback. The system counts as playing until its
    // last particle is gone.
    EXPECT_EQ(system->GetState().playState, kParticleSystemPlaying);
    EXPECT_EQ(system->GetParticleCount(), 12u);

    // The arguments leave the children out and choose behaviour 0, which removes the particles and
    // stops the system at once.
    Call<void>(Member("VexelEngine.ParticleSystem", "Stop",
                      {"System.Boolean", "VexelEngine.ParticleSystemStopBehavior"}),
               Script(system), false, 0);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_EQ(system->GetState().playState, kParticleSystemStopped);

    // The system is already stopped here, so Clear has to empty it without relying on playback.
    GiveParticles(*system, 3);
    Call<void>(Member("VexelEngine.ParticleSystem", "Clear", {}), Script(system));
    EXPECT_EQ(system->GetParticleCount(), 0u);
}

TEST_F(ParticleSystemApi, PlayWalksChildSystemsButNotThroughObjectsWithoutOne)
{
    // The tree built here is Root with the children Child, Empty and Alone, Grandchild under
    // Child, and Hidden under Empty. Play on Root starts all the systems but Hidden, because the
    // walk does not pass through Empty, which has no system.
    ParticleSystem* root = MakeSystem("Root");
    GameObject* rootObject = Last();
    ParticleSystem* child = MakeSystem("Child");
    Parent(Last(), rootObject);
    MakeSystem("Empty", false);
    GameObject* empty = Last();
    Parent(empty, rootObject);
    ParticleSystem* hidden = MakeSystem("Hidden");
    Parent(Last(), empty);
    ParticleSystem* grandchild = MakeSystem("Grandchild");
    Parent(Last(), child->GetGameObjectPtr());
    ParticleSystem* alone = MakeSystem("Alone");
    Parent(Last(), rootObject);

    Call<void>(Member("VexelEngine.ParticleSystem", "Play", {}), Script(root));
    for (ParticleSystem* system : {root, child, grandchild, alone})
        EXPECT_EQ(system->GetState().playState, kParticleSystemPlaying) << system->GetGameObjectPtr()->GetName();
    EXPECT_EQ(hidden->GetState().playState, kParticleSystemStopped);

    // The whole walk is stopped with children included, so the states checked after the next Play
    // come from that call.
    Call<void>(Member("VexelEngine.ParticleSystem", "Stop",
                      {"System.Boolean", "VexelEngine.ParticleSystemStopBehavior"}),
               Script(root), true, 0);
    // Without children, Play starts Child alone: it goes neither down to Grandchild nor up to
    // Root.
    Call<void>(Member("VexelEngine.ParticleSystem", "Play", {"System.Boolean"}), Script(child), false);
    EXPECT_EQ(child->GetState().playState, kParticleSystemPlaying);
    EXPECT_EQ(grandchild->GetState().playState, kParticleSystemStopped);
    EXPECT_EQ(root->GetState().playState, kParticleSystemStopped);
}

TEST_F(ParticleSystemApi, SimulateRestartsWithFixedStepsOverTheChildren)
{
    ParticleSystem* root = MakeSystem("Root");
    GameObject* rootObject = Last();
    ParticleSystem* child = MakeSystem("Child");
    Parent(Last(), rootObject);
    Call<void>(Member("VexelEngine.ParticleSystem", "Simulate", {"System.Single"}), Script(root), 0.5f);
    for (ParticleSystem* system : {root, child})
    {
        EXPECT_EQ(system->GetState().playState, kParticleSystemPaused);
        // Time advances in fixed steps that need not land exactly on the requested value, so the
        // cycle time is compared with a tolerance.
        EXPECT_NEAR(system->GetState().cycleTime, 0.5f, 0.021f);
    }
    // The flags leave the children out and do not restart, but keep the fixed steps. Root goes on
    // from 0.5 by 0.25 to 0.75, while Child stays at 0.5.
    Call<void>(Member("VexelEngine.ParticleSystem", "Simulate",
                      {"System.Single", "System.Boolean", "System.Boolean", "System.Boolean"}),
               Script(root), 0.25f, false, false, true);
    EXPECT_NEAR(root->GetState().cycleTime, 0.75f, 0.021f) << "resumed without a restart";
    EXPECT_NEAR(child->GetState().cycleTime, 0.5f, 0.021f) << "children left alone";
}

// The playback rules through a script component that calls the four internal calls.
class ParticlePlaybackFromScript : public ParticleSystemApi
{
protected:
    QorvObject* Player(ParticleSystem* system)
    {
        QorvObject* player =
            Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                              Wrap(system->GetGameObjectPtr()), TypeOf(TestClass("ParticlePlayer")));
        EXPECT_NE(player, nullptr);
        // A field's offset counts from the start of the managed object, so the address is the
        // object pointer plus the offset. The field is filled before the component is returned, so
        // the script has its system by the time Run calls into it.
        const QorvField* field = qorv::vm::Class::GetFieldFromName(player->klass, "system");
        *reinterpret_cast<QorvObject**>(reinterpret_cast<char*>(player) + field->offset) = Wrap(system);
        return player;
    }
    // A looping emitter of 10 particles a second living 2 s, with a fixed seed or a drawn one.
    ParticleSystem* Emitter(bool looping, bool autoSeed)
    {
        ParticleSystem* system = MakeSystem("Sparks");
        ParticleSystemSettings& settings = system->GetSettings();
        settings.looping = looping;
        settings.autoRandomSeed = autoSeed;
        // The fixed seed matters when autoRandomSeed is off. With it on, a restart draws a new
        // seed over this one.
        settings.randomSeed = 11;
        InitialModule& initial = system->GetInitialModule();
        initial.startLifetime.minMaxState = kMMCScalar;
        initial.startLifetime.scalar = 2.0f;
        // The scalar was written directly and not through a setter, so the optimized form has to
        // be rebuilt by hand. The same holds wherever a test edits a curve this way.
        initial.startLifetime.BuildOptimizedCurves();
        system->GetEmissionModule().rateOverTime.scalar = 10.0f;
        system->GetEmissionModule().rateOverTime.BuildOptimizedCurves();
        return system;
    }
    static void Run(QorvObject* player, const char* name)
    {
        // The name must be that of a method of the script class without parameters, because the
        // lookup passes an empty parameter list.
        Call<void>(Member("EngineTests.ParticlePlayer", name, {}), player);
    }
    static void Simulate(QorvObject* player, float t, bool restart)
    {
        Call<void>(Member("EngineTests.ParticlePlayer", "SimulateNow", {"System.Single", "System.Boolean"}), player,
                   t, restart);
    }
    static void Stop(QorvObject* player, int32_t behavior)
    {
        Call<void>(Member("EngineTests.ParticlePlayer", "StopNow", {"VexelEngine.ParticleSystemStopBehavior"}),
                   player, behavior);
    }
};

TEST_F(ParticlePlaybackFromScript, PlayWhilePlayingRestartsWithANewSeedAndKeepsTheParticles)
{
    ParticleSystem* system = Emitter(true, true);
    QorvObject* player = Player(system);
    Run(player, "PlayNow");
    // A second of updates, as the frames would run them.
    system->UpdateNow(1.0f, kParticleUpdateFixedStep);
    ASSERT_GT(system->GetParticleCount(), 0u);
    const size_t count = system->GetParticleCount();
    const int32_t seed = system->GetSettings().randomSeed;
    // The cycle must have moved well away from 0, or the check that the second Play resets it
    // would prove nothing.
    ASSERT_GT(system->GetState().cycleTime, 0.5f);
    // Still playing: needsRestart stays set from the first Play, so this one restarts.
    Run(player, "PlayNow");
    // This depends on the emitter having been made with a drawn seed. With a fixed one, the
    // restart would have no reason to change it.
    EXPECT_NE(system->GetSettings().randomSeed, seed);
    EXPECT_EQ(system->GetState().cycleTime, 0.0f);
    // A restart sets the cycle time back but does not clear the system, so the particles already
    // emitted stay.
    EXPECT_EQ(system->GetParticleCount(), count);
}

TEST_F(ParticlePlaybackFromScript, SimulateThenPlayResumesAtTheSimulatedTime)
{
    // On a new system both forms begin at time 0, so simulating 1.5 s must end at the same place
    // with or without a restart.
    for (bool restart : {false, true})
    {
        ParticleSystem* system = Emitter(true, false);
        QorvObject* player = Player(system);
        Simulate(player, 1.5f, restart);
        EXPECT_EQ(system->GetState().playState, kParticleSystemPaused) << restart;
        const float cycle = system->GetState().cycleTime;
        EXPECT_NEAR(cycle, 1.5f, 0.021f) << restart;
        Run(player, "PlayNow");
        EXPECT_EQ(system->GetState().playState, kParticleSystemPlaying) << restart;
        // The comparison is exact because Play on a paused system must resume it without a restart
        // and without advancing it.
        EXPECT_EQ(system->GetState().cycleTime, cycle) << restart;
    }
}

TEST_F(ParticlePlaybackFromScript, StopLettingParticlesLiveWithoutParticlesStopsAtOnce)
{
    ParticleSystem* system = Emitter(true, false);
    QorvObject* player = Player(system);
    Run(player, "PlayNow");
    // No update has run since Play, so nothing has been emitted yet.
    ASSERT_EQ(system->GetParticleCount(), 0u);
    // Behaviour 1 lets living particles finish. With none alive there is nothing to wait for, and
    // the system goes straight to stopped.
    Stop(player, 1);
    EXPECT_EQ(system->GetState().playState, kParticleSystemStopped);

    // One simulated second gives the emitter particles, and Play then resumes with them alive. The
    // same Stop now has something to wait for.
    Simulate(player, 1.0f, true);
    Run(player, "PlayNow");
    ASSERT_GT(system->GetParticleCount(), 0u);
    Stop(player, 1);
    EXPECT_EQ(system->GetState().playState, kParticleSystemPlaying);
    EXPECT_TRUE(system->GetState().stopEmitting);
    Run(player, "ClearNow");
    EXPECT_EQ(system->GetParticleCount(), 0u);
    // Emission had already ended, so removing the last particles also ends playback, without a
    // further update.
    EXPECT_EQ(system->GetState().playState, kParticleSystemStopped);
}

TEST_F(ParticlePlaybackFromScript, PrewarmFillsALoopingSystemAndLeavesANonLoopingOneEmpty)
{
    // Duration 1 s, lifetime 3 s: played, the prewarmed loop starts full at cycle time 0.
    ParticleSystem* loop = Emitter(true, false);
    loop->GetSettings().lengthInSec = 1.0f;
    loop->GetSettings().prewarm = true;
    // At 10 particles a second living 3 s, a loop that has run for long holds about 30 at once.
    // They come from three cycles of 1 s, so simulating a single cycle would give only about 10.
    loop->GetInitialModule().startLifetime.scalar = 3.0f;
    loop->GetInitialModule().startLifetime.BuildOptimizedCurves();
    Run(Player(loop), "PlayNow");
    EXPECT_EQ(loop->GetState().cycleTime, 0.0f);
    // The tolerance of two allows for particles born or dying right at a step boundary.
    EXPECT_NEAR(float(loop->GetParticleCount()), 30.0f, 2.0f);

    ParticleSystem* once = Emitter(false, false);
    // The flag is set although the system does not loop, and Play must then ignore it: nothing is
    // emitted in advance and the time stays at 0.
    once->GetSettings().prewarm = true;
    Run(Player(once), "PlayNow");
    EXPECT_EQ(once->GetParticleCount(), 0u);
    EXPECT_EQ(once->GetState().cycleTime, 0.0f);
}

TEST_F(ParticleSystemApi, SystemCallsOnADestroyedSystemRaiseTheNullReference)
{
    ParticleSystem* system = MakeSystem("Sparks");
    // The wrapper is taken while the system is alive. The calls below then receive a non-null
    // reference whose engine object is gone.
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
    // The minimum curve is null and the maximum is a real one, so one call covers both: null
    // crosses as null, and the curve object crosses as the address of its native curve.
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
    // Empty modules are enough, because the refusal concerns the type of the field and not its
    // value. Both directions raise the same text for each module.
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
    // The form holds a minimum curve and no maximum, so reading it back has to make one curve
    // object and leave the other reference null.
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
    // The finalizer has just been run by hand, so the collector is told not to run it a second
    // time.
    qorv::gc::GarbageCollector::SuppressFinalize(&back.m_CurveMin->object);
    EXPECT_EQ(back.m_CurveMin->m_Ptr, 0);
    // The curve is read after the finalizer has run. Finding its two keys and the value 4 at the
    // end shows that the test's curve was not released.
    ASSERT_EQ(native->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(native->Evaluate(1.0f), 4.0f);
}

// --- Collision events and trigger lists ----------------------------------------------------------

namespace
{
class ParticleEventsApi : public ParticleSystemApi
{
protected:
    static VexelEngine_GameObject_t* ScriptObject(GameObject* gameObject)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Wrap(gameObject));
    }
    static void AddEvent(ParticleSystem& system, const Object& collider, float x)
    {
        ParticleArray<ParticleCollisionEvent>& events = system.GetParticles().collisionEvents;
        const size_t n = events.size();
        // The new slot holds no defined value after this resize, so the next line resets the whole
        // event before the fields are filled in.
        events.resize_uninitialized(n + 1);
        events[n] = ParticleCollisionEvent{};
        events[n].intersection = Vector3f(x, 0.0f, 0.0f);
        // The collider and the body get the same id. The tests pass a Transform, since that is the
        // component their wall and floor objects have.
        events[n].colliderInstanceID = events[n].bodyInstanceID = collider.GetInstanceID();
    }
    static QorvArray* Particles(int32_t length)
    {
        // The plus sign names a type nested in ParticleSystem, and the part after the comma names
        // the assembly it is looked up in.
        return qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.ParticleSystem+Particle, VexelEngine"),
                                       length);
    }
    static ScriptParticle& At(QorvArray* array, int32_t i)
    {
        // The result refers to the element inside the managed array, so setting a value through it
        // changes the array. The index must lie within the array's length.
        return *static_cast<ScriptParticle*>(Scripting::GetArrayElementAddress(array, i, sizeof(ScriptParticle)));
    }
};
} // namespace

// A script reads the events against one collider (all of them through the system's own game
// object), at most its array's length, with the collider's component.
TEST_F(ParticleEventsApi, ScriptsReadTheCollisionEventsOfOneColliderOrOfAll)
{
    ParticleSystem* system = MakeSystem("Hose");
    MakeSystem("WallA", false);
    GameObject* wallA = Last();
    MakeSystem("WallB", false);
    GameObject* wallB = Last();
    // The x values mark the events: 1 and 2 belong to the first wall and 3 to the second. A wrong
    // filter or order therefore shows in the coordinates as well as in the count.
    AddEvent(*system, *wallA->GetTransform(), 1.0f);
    AddEvent(*system, *wallA->GetTransform(), 2.0f);
    AddEvent(*system, *wallB->GetTransform(), 3.0f);
    VexelEngine_ParticleSystem_t* script = Script(system);
    EXPECT_EQ(VexelEngine_ParticleSystem_GetSafeCollisionEventSize_Wrapper(script, nullptr), 3);

    // The array has room for four, more than the three events there are, so the returned counts
    // below come from the events and not from the array's length.
    QorvArray* events = qorv::codegen::NewArray(EngineClass("ParticleCollisionEvent"), 4);
    auto event = [&](int32_t i) -> VexelEngine_ParticleCollisionEvent_t&
    {
        return *static_cast<VexelEngine_ParticleCollisionEvent_t*>(
            Scripting::GetArrayElementAddress(events, i, sizeof(VexelEngine_ParticleCollisionEvent_t)));
    };
    EXPECT_EQ(VexelEngine_ParticleSystem_GetCollisionEvents_Wrapper(script, ScriptObject(wallA), events, nullptr), 2);
    EXPECT_EQ(event(1).m_Intersection.x, 2.0f);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(event(0).m_ColliderComponent), Wrap(wallA->GetTransform()));
    // The getter must give the same wrapper as the raw field read just before.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_ParticleCollisionEvent_get_colliderComponent(&event(0), nullptr)),
              Wrap(wallA->GetTransform()));
    EXPECT_EQ(VexelEngine_ParticleSystem_GetCollisionEvents_Wrapper(script, ScriptObject(&system->GetGameObject()),
                                                                    events, nullptr),
              3)
        << "the system's own game object reads every event";
    EXPECT_EQ(event(2).m_Intersection.x, 3.0f);
    QorvArray* one = qorv::codegen::NewArray(EngineClass("ParticleCollisionEvent"), 1);
    EXPECT_EQ(VexelEngine_ParticleSystem_GetCollisionEvents_Wrapper(script, ScriptObject(wallA), one, nullptr), 1)
        << "at most the array's length";

    // The search is allowed to match at position 0 alone, so the check is that the text begins
    // with the exception type. The rest of the message is left open.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_ParticleSystem_GetCollisionEvents_Wrapper(script, ScriptObject(wallA), nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // A destroyed collider's events still count but carry no component.
    DestroyObjectImmediate(wallB);
    // The object is already destroyed, but the search compares pointer values without following
    // them. Left in the list, the pointer would be followed by TearDown.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), wallB));
    EXPECT_EQ(VexelEngine_ParticleSystem_GetCollisionEvents_Wrapper(script, ScriptObject(&system->GetGameObject()),
                                                                    events, nullptr),
              3);
    // The earlier read filled this element while the wall was still alive, so the new read must
    // overwrite the component with null.
    EXPECT_EQ(event(2).m_ColliderComponent, nullptr);
    system->GetParticles().collisionEvents.clear();
}

// The trigger lists as particle copies; writing a copy back with no lifetime left kills the
// particle at the next update, and the other values written back take effect.
TEST_F(ParticleEventsApi, ScriptsReadTheTriggerListsAndWriteLifetimesBack)
{
    ParticleSystem* system = MakeSystem("Sprinkler");
    system->GetSettings().moveWithTransform = 1;
    // With emission off, the particle count can change only through the particles that die, which
    // the last check relies on.
    system->GetEmissionModule().SetEnabled(false);
    GiveParticles(*system, 3);
    ParticleArrays& p = system->GetParticles();
    for (size_t i = 0; i < 3; ++i)
    {
        // An inverse of 0.5 is a start lifetime of 2 s, and an age of 50 percent leaves 1 s of it.
        // These are the values read back from the copies below.
        p.invStartLifetime[i] = 0.5f;
        p.agePercent[i] = 50.0f;
    }
    ParticleArray<uint32_t>& enter = p.triggerLists[2];
    enter.resize_uninitialized(2);
    // The entries are particle indices, listed out of order on purpose: copy 0 is particle 2 and
    // copy 1 is particle 0. Code that took the position in the list for the index would touch the
    // wrong particle.
    enter[0] = 2;
    enter[1] = 0;
    VexelEngine_ParticleSystem_t* script = Script(system);
    EXPECT_EQ(VexelEngine_ParticleSystem_GetSafeTriggerParticlesSize_Wrapper(script, 2, nullptr), 2);
    EXPECT_EQ(VexelEngine_ParticleSystem_GetSafeTriggerParticlesSize_Wrapper(script, 7, nullptr), 0)
        << "no such list";
    QorvArray* copies = Particles(3);
    ASSERT_EQ(VexelEngine_ParticleSystem_GetTriggerParticles_Wrapper(script, 2, copies, nullptr), 2);
    EXPECT_EQ(VexelEngine_ParticleSystem_Particle_get_randomSeed(&At(copies, 0), nullptr), 2u);
    EXPECT_FLOAT_EQ(VexelEngine_ParticleSystem_Particle_get_remainingLifetime(&At(copies, 0), nullptr), 1.0f);
    EXPECT_FLOAT_EQ(VexelEngine_ParticleSystem_Particle_get_startLifetime(&At(copies, 1), nullptr), 2.0f);

    // The setters change the copies in the managed array. The particles themselves keep their
    // values until SetTriggerParticles writes the copies back.
    VexelEngine_ParticleSystem_Particle_set_remainingLifetime(&At(copies, 0), 0.0f, nullptr);
    VexelEngine_ParticleSystem_Particle_set_remainingLifetime(&At(copies, 1), 1.5f, nullptr);
    VexelEngine_ParticleSystem_Particle_set_position(&At(copies, 1), Vector3f(0.0f, 4.0f, 0.0f), nullptr);
    VexelEngine_ParticleSystem_SetTriggerParticles_Wrapper(script, 2, copies, 0, 2, nullptr);
    EXPECT_GT(p.agePercent[2], 100.0f) << "no lifetime left";
    EXPECT_FLOAT_EQ(p.agePercent[0], 25.0f) << "1.5 s of 2 s left";
    EXPECT_EQ(p.position[1][0], 4.0f);
    EXPECT_EQ(p.agePercent[1], 50.0f) << "unlisted particles are left alone";

    // Offset 2 plus count 2 reaches 4, past the array's length of 3, although each number alone
    // would fit.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_ParticleSystem_SetTriggerParticles_Wrapper(script, 2, copies, 2, 2, nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u)
        << "offset and count beyond the array";
    // The array is long enough for both listed particles, so its element type is the only reason
    // left to refuse it.
    QorvArray* events = qorv::codegen::NewArray(EngineClass("ParticleCollisionEvent"), 2);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_ParticleSystem_GetTriggerParticles_Wrapper(script, 2, events, nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u)
        << "an array of another element type";

    system->Play();
    system->UpdateNow(0.02f, 0);
    EXPECT_EQ(system->GetParticleCount(), 2u) << "the particle without lifetime is gone";
}

// The messages reach a script component, which reads the events against the other object and
// ends the particles that entered; they die in the next update.
TEST_F(ParticleEventsApi, AScriptReadsItsEventsAndEndsEnteredParticlesFromTheMessages)
{
    ParticleSystem* system = MakeSystem("Fountain");
    system->GetSettings().moveWithTransform = 1;
    system->GetEmissionModule().SetEnabled(false);
    MakeSystem("Floor", false);
    GameObject* floor = Last();
    QorvObject* reader =
        Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                          Wrap(system->GetGameObjectPtr()), TypeOf(TestClass("ParticleEventReader")));
    ASSERT_NE(reader, nullptr);
    // This gives the address of a named field inside the script component as plain bytes, and each
    // use casts it to the type of that field.
    auto field = [&](const char* name) -> char*
    { return reinterpret_cast<char*>(reader) + qorv::vm::Class::GetFieldFromName(reader->klass, name)->offset; };
    *reinterpret_cast<QorvObject**>(field("system")) = Wrap(system);

    // The module is switched on and its messages are asked for separately. Both are set before the
    // messages are sent.
    system->GetCollisionModule().SetEnabled(true);
    system->GetCollisionModule().collisionMessages = true;
    system->GetTriggerModule().SetEnabled(true);
    system->GetTriggerModule().inside = 0;
    AddEvent(*system, *floor->GetTransform(), 1.0f);
    AddEvent(*system, *floor->GetTransform(), 2.0f);
    GiveParticles(*system, 3);
    ParticleArrays& p = system->GetParticles();
    for (size_t i = 0; i < 3; ++i)
    {
        p.invStartLifetime[i] = 0.5f;
        // At 10 percent of 2 s the particles have 1.8 s left, so the short update at the end
        // cannot kill them through age. The one that disappears was ended by the script.
        p.agePercent[i] = 10.0f;
    }
    // The list gets one entry with the value 1, so the particle at index 1 is the one that
    // entered.
    p.triggerLists[2].resize_filled(1, 1u);
    system->Play();
    EXPECT_TRUE(system->SendCollisionAndTriggerMessages());
    EXPECT_EQ(*reinterpret_cast<int32_t*>(field("collisionEvents")), 2) << "one message, both events";
    EXPECT_EQ(*reinterpret_cast<int32_t*>(field("triggerMessages")), 1);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(field("entered")), 1);
    EXPECT_EQ(p.triggerLists[2].size(), 0u) << "the lists are emptied after the message";
    // Both modules are switched off before the update, so the drop from three particles to two
    // comes from the lifetime the script wrote and not from another pass of these modules.
    system->GetCollisionModule().SetEnabled(false);
    system->GetTriggerModule().SetEnabled(false);
    system->UpdateNow(0.02f, 0);
    EXPECT_EQ(system->GetParticleCount(), 2u) << "the entered particle is gone";
}
