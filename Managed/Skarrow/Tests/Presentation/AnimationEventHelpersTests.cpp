// The animation event helpers in the running engine: the sound table's clip events
// (Managed/Skarrow/Audio/AnimationSoundEvents.decl), the relay's index events and the particle
// systems started and stopped at frames (Managed/Skarrow/Presentation/AnimationEventParticles.decl),
// also by a clip the engine plays, and the random speed of a default clip, over code-built legacy clips of 30 frames per second.
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Skarrow/AnimationEventParticles.h"
#include "Skarrow/AnimationEventRelay.h"
#include "Skarrow/AnimationIndexHandler.h"
#include "Skarrow/AnimationSoundEvent.h"
#include "Skarrow/AnimationSoundEvents.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RandomAnimationSpeed.h"
#include "SkarrowTests/SoundEventHandlers.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/ParticleSystem.h"

namespace AnimationEventHelpersTesting
{
// Builds animation objects in code, hangs the helper scripts on them, and checks which events the
// helpers write into the clips and what those events do when they arrive. Time comes from one
// global clock that moves when a test steps it, so event times and play lengths are exact. The
// usual path is to fill a script's fields, step a frame or call its initializer, read the clip's
// events back as text, then call the receiver with an event's index. Sound callbacks append to a
// shared record string, which starts empty in every test and is compared as a whole.
double g_EventClock = 0.0;

double EventClock()
{
    return g_EventClock;
}

using ParticleEntry = Skarrow_AnimationEventParticles_Entry_t;
using ParticleEntries = System_Collections_Generic_List_1_Skarrow_AnimationEventParticles_Entry_t;
using ParticleEntryOps = qorv::corlib::ListOps<ParticleEntries, ParticleEntry*>;
using SoundList = System_Collections_Generic_List_1_Skarrow_AnimationSoundEvent_t;
using SoundListOps = qorv::corlib::ListOps<SoundList, Skarrow_AnimationSoundEvent_t*>;

class AnimationEventHelpers : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // The clock starts from the same value in each test, however far the test before moved it,
        // and it is installed before the base set-up so that frames run there already read it.
        g_EventClock = 2000.0;
        TimeManager::SetClock(&EventClock);
        SkarrowUIScreenTest::SetUp();
        // Cleared after the base set-up, so anything recorded while the scene was made does not
        // count in the comparisons with the whole string.
        SkarrowTestRecord::Calls().clear();
        Step(0.1);
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        // The clock is given back after the base tear-down, which may therefore still read the
        // time the test stopped at.
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds)
    {
        // The clock moves before the frame runs, so that frame already sees the new time; between
        // two steps time stands still.
        g_EventClock += seconds;
        RunFrames(1);
    }
    // A legacy animation with clips of those names, 30 frames per second and 1.2 s long; the first
    // is the default clip.
    static Animation* AddClips(GameObject* go, const std::vector<const char*>& names)
    {
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*go, ClassID::Animation));
        // Clips must not start by themselves, or their events would fire during the steps that
        // only register them; the one test that needs playback calls Play.
        animation->m_PlayAutomatically = false;
        for (const char* name : names)
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            // The name is the key by which sound and particle entries find their clip, so it must
            // match the entry's text.
            clip->SetName(name);
            clip->m_Legacy = true;
            // The sample rate is the divisor that turns an entry's frame into event time: frame 15
            // over 30 gives 0.5 s.
            clip->SetSampleRate(30.0f);
            Vector3Curve curve;
            curve.path = "";
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
            // The last key sets the clip's length: 1.2 s is 36 frames, so the latest frame used
            // here, 30 at 1.0 s, still lies inside the clip.
            curve.curve.AddKey(KeyframeTpl<Vector3f>(1.2f, Vector3f(1.0f, 0.0f, 0.0f)));
            clip->m_PositionCurves.push_back(curve);
            clip->NotifyUsers();
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
            // True just for the first name, as the pointer is set from then on; the later clips
            // are added without becoming the default.
            if (animation->m_Animation.IsNull())
                animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
        }
        return animation;
    }
    static AnimationClip* Clip(Animation* animation, size_t index)
    {
        // The index must be below the number of names given to AddClips. The stored pointer is
        // first resolved to an object, and the cast gives null if that is no clip.
        return dynamic_cast<AnimationClip*>(static_cast<Object*>(animation->m_Animations[index]));
    }
    // "time:int:function;" for each event of the clip.
    static std::string Events(AnimationClip* clip)
    {
        std::string out;
        for (const auto& event : clip->m_Events)
            out += std::to_string(event.time).substr(0, 4) + ":" + std::to_string(event.intParameter) + ":" +
                   event.functionName + ";";
        return out;
    }
    // A sound table on a new object of the name over a new animation of one clip "Walk", with
    // recorded entries at frames 30 and 15 and one entry of a missing clip.
    Skarrow_AnimationSoundEvents_t* SoundTable(const char* name, Animation** animation)
    {
        // Entries are added after the script is attached, and callers step a frame before they
        // look at the clip, as the events are registered by then and not by this method.
        GameObject* go = Make(name);
        *animation = AddClips(go, {"Walk"});
        auto* table = AddScript<Skarrow_AnimationSoundEvents_t>(go, GameClass("AnimationSoundEvents"));
        table->targetAnimation = Managed<VexelEngine_Animation_t>(*animation);
        Skarrow_AnimationSoundCallback_t* recorder = SkarrowTests_SoundEventHandlers_Recorder(nullptr);
        // The order is deliberate for the index checks: the later frame comes first, so index
        // order differs from time order, and the missing clip stands between the two good ones, so
        // an index used up by it would show as 2 instead of 1 on frame 15.
        for (auto [clip, frame] : {std::pair{"Walk", 30}, std::pair{"Missing", 5}, std::pair{"Walk", 15}})
            Skarrow_AnimationSoundEvents_AddEntry(table, qorv::codegen::NewString(clip), frame, nullptr, recorder,
                                                  nullptr);
        return table;
    }
};

TEST_F(AnimationEventHelpers, SoundEntriesBecomeClipEventsAtFrameOverFrameRateNamingTheirEntries)
{
    Animation* animation = nullptr;
    Skarrow_AnimationSoundEvents_t* table = SoundTable("SoundTableFrames", &animation);
    Step(0.1);
    // Frame 30 at 1.0 s with index 0, frame 15 at 0.5 s with index 1 (the clip keeps its events in
    // time order); the missing clip takes no index.
    EXPECT_EQ(Events(Clip(animation, 0)), "0.50:1:OnFrameSound;1.00:0:OnFrameSound;");
    // Two of the three entries are counted; the one for the missing clip is dropped from the count
    // and from the registered list alike.
    EXPECT_EQ(table->count, 2);
    ASSERT_NE(table->registered, nullptr);
    EXPECT_EQ(SoundListOps::Count(table->registered), 2);

    // Each event's index names its entry: in clip order frame 15, then frame 30.
    for (const auto& event : Clip(animation, 0)->m_Events)
        Skarrow_AnimationSoundEvents_OnFrameSound(table, event.intParameter, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "entry 15;entry 30;");
    // An index beyond the registered list plays nothing.
    Skarrow_AnimationSoundEvents_OnFrameSound(table, 7, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "entry 15;entry 30;");
}

TEST_F(AnimationEventHelpers, ObjectsOfOneNameAddTheirEventsOnceAndOnlyTheFirstPlays)
{
    Animation* first = nullptr;
    Animation* second = nullptr;
    Skarrow_AnimationSoundEvents_t* a = SoundTable("SoundTableTwins", &first);
    // The second table has the same object name but its own animation and clip, so a second
    // registration would show up as two more events.
    Skarrow_AnimationSoundEvents_t* b = SoundTable("SoundTableTwins", &second);
    Step(0.1);
    EXPECT_TRUE(Skarrow_AnimationSoundEvents_IsNameRegistered(qorv::codegen::NewString("SoundTableTwins"), nullptr));
    // The sums are checked because the test does not rely on which of the two tables is served
    // first: one clip has both events and the other none, in either order.
    EXPECT_EQ(Clip(first, 0)->m_Events.size() + Clip(second, 0)->m_Events.size(), 2u);
    EXPECT_EQ(a->count + b->count, 2);
    // The table that registered is recognised by its count of 2; the other one is left with 0.
    Skarrow_AnimationSoundEvents_t* registering = a->count == 2 ? a : b;
    Skarrow_AnimationSoundEvents_t* other = a->count == 2 ? b : a;
    // Index 0 is valid for the registering table, so the empty record shows that the other table
    // is silent because of its name and not because of a bad index.
    Skarrow_AnimationSoundEvents_OnFrameSound(other, 0, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Skarrow_AnimationSoundEvents_OnFrameSound(registering, 1, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "entry 15;");
}

TEST_F(AnimationEventHelpers, ParticleEntriesKeepTheirListIndexAndTheRelaysEventsAreSafeWithoutHandlers)
{
    GameObject* model = Make("ParticleModel");
    // The animation and the relay sit on a child of the object that holds the particle script, so
    // initializing has to search below its own object to find them.
    GameObject* rig = Make("ParticleRig", model);
    Animation* animation = AddClips(rig, {"B", "C"});
    auto* relay = AddScript<Skarrow_AnimationEventRelay_t>(rig, GameClass("AnimationEventRelay"));
    // Without handlers the relay's receivers do nothing.
    Skarrow_AnimationEventRelay_OnIndexEvent(relay, 3, nullptr);
    Skarrow_AnimationEventRelay_OnSecondIndexEvent(relay, 3, nullptr);
    Skarrow_AnimationEventRelay_OnObjectEvent(relay, nullptr, nullptr);

    auto* particles = AddScript<Skarrow_AnimationEventParticles_t>(model, GameClass("AnimationEventParticles"));
    std::vector<ParticleSystem*> systems;
    particles->particleSystems =
        qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.ParticleSystem, VexelEngine"), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        GameObject* holder = Make(i == 0 ? "SparksA" : "SparksB", model);
        auto* system = static_cast<ParticleSystem*>(AddComponentUnchecked(*holder, ClassID::ParticleSystem));
        systems.push_back(system);
        qorv::codegen::ArrayElement<VexelEngine_ParticleSystem_t*>(particles->particleSystems, i) =
            Managed<VexelEngine_ParticleSystem_t>(system);
    }
    // No clip is called "A", yet that entry keeps place 0 in the list, so B and C carry the
    // indices 1 and 2. The sound table differs here: it gives a missing clip no index.
    const std::pair<const char*, int32_t> rows[] = {{"A", 3}, {"B", 15}, {"C", 30}};
    for (const auto& [clip, frame] : rows)
    {
        auto* entry = qorv::codegen::New<ParticleEntry>(GameClass("AnimationEventParticles/Entry"));
        Skarrow_AnimationEventParticles_Entry_ctor(entry, qorv::codegen::NewString(clip), frame, nullptr);
        ParticleEntryOps::Add(particles->entries, entry);
    }
    // Entry C is the one set to start the systems; B stays at its constructed value, which the
    // later check with index 1 shows to be a stop.
    ParticleEntryOps::Get(particles->entries, 2)->play = true;
    // Called by hand once the list and the array are filled, as it reads the entries to write the
    // clip events.
    Skarrow_AnimationEventParticles_Initialize(particles, nullptr);
    // The test never sets this field, so a match means that the script found the animation on the
    // child itself.
    EXPECT_EQ(particles->animation, Managed<VexelEngine_Animation_t>(animation));
    EXPECT_EQ(Events(Clip(animation, 0)), "0.50:1:OnIndexEvent;");
    EXPECT_EQ(Events(Clip(animation, 1)), "1.00:2:OnIndexEvent;");

    // Index 2 is entry C, which plays; the relay hands the index on.
    Skarrow_AnimationEventRelay_OnIndexEvent(relay, 2, nullptr);
    for (ParticleSystem* system : systems)
        EXPECT_EQ(system->GetState().playState, kParticleSystemPlaying);
    // Entry B stops both systems, which the call before has just started, so the check cannot pass
    // on systems that never played.
    Skarrow_AnimationEventRelay_OnIndexEvent(relay, 1, nullptr);
    for (ParticleSystem* system : systems)
        EXPECT_NE(system->GetState().playState, kParticleSystemPlaying);
    // An index outside the list is an index error.
    EXPECT_THROW(Skarrow_AnimationEventParticles_OnAnimationEvent(particles, 3, nullptr), QorvExceptionWrapper);
}

TEST_F(AnimationEventHelpers, TwoEntriesOnOneClipStartAndStopTheSystemsWithinOnePlay)
{
    GameObject* model = Make("JumpModel");
    GameObject* rig = Make("JumpRig", model);
    Animation* animation = AddClips(rig, {"Jump"});
    // The relay has to be on the same object as the animation, because the playing clip sends its
    // events there; the test needs no pointer to it.
    AddScript<Skarrow_AnimationEventRelay_t>(rig, GameClass("AnimationEventRelay"));
    auto* particles = AddScript<Skarrow_AnimationEventParticles_t>(model, GameClass("AnimationEventParticles"));
    GameObject* holder = Make("Dust", model);
    auto* system = static_cast<ParticleSystem*>(AddComponentUnchecked(*holder, ClassID::ParticleSystem));
    particles->particleSystems =
        qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.ParticleSystem, VexelEngine"), 1);
    qorv::codegen::ArrayElement<VexelEngine_ParticleSystem_t*>(particles->particleSystems, 0) =
        Managed<VexelEngine_ParticleSystem_t>(system);
    // Frame 6 (0.2 s) starts them, frame 24 (0.8 s) stops them.
    for (auto [frame, play] : {std::pair{6, true}, std::pair{24, false}})
    {
        auto* entry = qorv::codegen::New<ParticleEntry>(GameClass("AnimationEventParticles/Entry"));
        Skarrow_AnimationEventParticles_Entry_ctor(entry, qorv::codegen::NewString("Jump"), frame, nullptr);
        entry->play = play;
        ParticleEntryOps::Add(particles->entries, entry);
    }
    Skarrow_AnimationEventParticles_Initialize(particles, nullptr);
    // Stops the test here if the events are wrong, since the timing checks below would then mean
    // nothing.
    ASSERT_EQ(Events(Clip(animation, 0)), "0.20:0:OnIndexEvent;0.80:1:OnIndexEvent;");
    // A new system plays on its own; it waits for the clip.
    Skarrow_AnimationEventParticles_OnAnimationEvent(particles, 1, nullptr);
    auto emitting = [system] {
        // A playing state alone is not enough: a system told to stop emitting counts as stopped
        // here even if its state still says playing.
        return system->GetState().playState == kParticleSystemPlaying && !system->GetState().stopEmitting;
    };
    ASSERT_FALSE(emitting());
    ASSERT_TRUE(animation->Play("Jump"));
    // One letter per frame of 0.05 s: P while the systems emit.
    std::string states;
    // Twenty steps of 0.05 s make 1.0 s, past the stop at 0.8 s but short of the clip's 1.2 s, so
    // the clip cannot wrap and fire the events again.
    for (int32_t i = 0; i < 20; ++i)
    {
        Step(0.05);
        states += emitting() ? "P" : "-";
    }
    // One stretch of play, 0.6 s long (frames 6 to 24), begun after 0.2 s and over within the play.
    const size_t first = states.find('P');
    ASSERT_NE(first, std::string::npos) << states;
    const size_t end = states.find('-', first);
    // The start at 0.2 s is four steps in, so at least four dashes come first. The start is a
    // lower bound, while the length must be exact: 0.6 s over 0.05 s is 12 letters.
    EXPECT_GE(first, 4u) << states;
    // If the systems never stopped, end would be npos and the difference a huge number, so this
    // check fails in that case too.
    EXPECT_EQ(end - first, 12u) << states;
    EXPECT_EQ(states.find('P', end), std::string::npos) << states;
}

TEST_F(AnimationEventHelpers, EqualSpeedBoundsLeaveTheDefaultClipAtSpeedOne)
{
    GameObject* go = Make("RandomSpeed");
    Animation* animation = AddClips(go, {"Idle"});
    auto* random = AddScript<Skarrow_RandomAnimationSpeed_t>(go, GameClass("RandomAnimationSpeed"));
    EXPECT_FLOAT_EQ(random->minimumSpeed, 1.0f);
    EXPECT_FLOAT_EQ(random->maximumSpeed, 1.0f);
    // The animation is set before the first step, in which the script picks the speed.
    random->animation = Managed<VexelEngine_Animation_t>(animation);
    Step(0.1);
    VexelEngine_AnimationState_t* state =
        VexelEngine_Animation_get_Item(random->animation, qorv::codegen::NewString("Idle"), nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_AnimationState_get_speed_Wrapper(state, nullptr), 1.0f);

    GameObject* other = Make("RandomSpeedRange");
    Animation* ranged = AddClips(other, {"Idle"});
    auto* spread = AddScript<Skarrow_RandomAnimationSpeed_t>(other, GameClass("RandomAnimationSpeed"));
    spread->animation = Managed<VexelEngine_Animation_t>(ranged);
    // Both bounds lie below 1, so a clip left at its normal speed would fail the upper check. The
    // speed is random, which is why a range is tested and no value.
    spread->minimumSpeed = 0.5f;
    spread->maximumSpeed = 0.75f;
    Step(0.1);
    const float speed = VexelEngine_AnimationState_get_speed_Wrapper(
        VexelEngine_Animation_get_Item(spread->animation, qorv::codegen::NewString("Idle"), nullptr), nullptr);
    EXPECT_GE(speed, 0.5f);
    EXPECT_LE(speed, 0.75f);
}
// Subscriptions racing on the relay's index event: the compare-and-swap of its add keeps every one.
// The threads start their adds together.
TEST_F(AnimationEventHelpers, ConcurrentRelaySubscriptionsAreAllKept)
{
    Animation* animation = nullptr;
    Skarrow_AnimationSoundEvents_t* table = SoundTable("SoundTableRelay", &animation);
    Step(0.1);
    // The table must have registered its entries, as a table without them would stay silent and
    // the count at the end would be zero.
    ASSERT_EQ(table->count, 2);
    auto* relay = AddScript<Skarrow_AnimationEventRelay_t>(Make("RacedRelay"), GameClass("AnimationEventRelay"));
    auto* handler = qorv::codegen::New<Skarrow_AnimationIndexHandler_t>(GameClass("AnimationIndexHandler"));
    // The handler is bound to the table and to the one-parameter OnFrameSound, so each kept
    // subscription adds one "entry 15;" to the record when index 1 is raised.
    Skarrow_AnimationIndexHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(table),
        reinterpret_cast<intptr_t>(qorv::vm::Class::GetMethodFromName(GameClass("AnimationSoundEvents"), "OnFrameSound", 1)),
        nullptr);
    constexpr int kThreads = 4;
    constexpr int kAdds = 50;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                // A thread must be attached to the runtime before it touches managed objects. This
                // is done before the thread reports ready, so the cost of attaching does not
                // spread out the starts.
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                // A busy wait rather than a lock: the threads leave it almost at the same moment,
                // which makes their adds overlap.
                while (ready.load() < kThreads)
                {
                }
                for (int i = 0; i < kAdds; ++i)
                    Skarrow_AnimationEventRelay_add_IndexEvent(relay, handler, nullptr);
                qorv::vm::Thread::Detach(attached);
            });
    for (std::thread& thread : threads)
        thread.join();
    // The same handler was added 200 times, and removing it takes off one of them, not all.
    Skarrow_AnimationEventRelay_remove_IndexEvent(relay, handler, nullptr);
    Skarrow_AnimationEventRelay_OnIndexEvent(relay, 1, nullptr);
    // 4 times 50 adds less the one removed leaves 199 calls of 9 characters, 1791 in all; an add
    // lost in the race would make the record shorter.
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("entry 15;").size() * (kThreads * kAdds - 1));
}
} // namespace AnimationEventHelpersTesting
