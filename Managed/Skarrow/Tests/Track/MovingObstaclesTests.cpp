// Moving obstacles in the running engine (MovingObstacles.decl): the model ahead of the anchor by
// the speed factor, the stretched collider, the crash release, and the sound manager's three
// voices moving between the nearest obstacles, freed on deactivation, paused with the game.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MovingObstacle.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/MovingObstacleAudio.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/RouteVehicle.h"
#include "Skarrow/SimpleRouteVehicle.h"
#include "Skarrow/SimpleVehicleSpawner.h"
#include "Skarrow/MovingObstacleContainer.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/MovingObstacleVoice.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Resources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace SkarrowMovingObstaclesTests
{
// Drives the obstacle, container, vehicle and sound scripts by hand: the tests build game objects,
// add the scripts and call the steps with chosen positions, so the results can be compared
// exactly. MakeRun comes first where an obstacle is to work, because Init leaves everything alone
// without a session. NewObstacle then gives an initialised but inactive obstacle, the track
// object's Activate and Deactivate switch it, and a Step of the shared audio object hands out the
// voices. Scripts are called through their managed objects, while positions, colliders and sources
// are checked on the native ones.
class MovingObstacles : public SkarrowEngineTest
{
protected:
    // The base comes first, since the clip is an engine object with a file in the test's temp
    // folder. Sound is switched on here so that the voice tests don't rest on a default setting.
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        m_Clip = NewClip();
    }
    // Looks the clip up by its ID, so one that is already gone is skipped and not destroyed twice.
    // The clip goes before the base takes the engine down.
    void TearDown() override
    {
        if (Object* clip = Object::IDToPointer(m_ClipId))
            DestroyObjectImmediate(clip);
        SkarrowEngineTest::TearDown();
    }

    // Counts exceptions as well as errors, so a logged managed exception also fails a check for
    // zero. The count covers the log so far, not just the last call.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    // Returns the managed object of the new script, or null when the engine refuses it. The cast
    // is unchecked: T has to be the struct of the class that className names, or QorvObject where
    // no field is read.
    template <class T> T* Add(GameObject& object, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(object, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added)) : nullptr;
    }

    // The fields are filled in by hand and must agree with what WriteTone writes: one channel,
    // 44100 Hz and 2 seconds. The ID is kept for TearDown and for checking which clip a source
    // plays.
    VexelEngine_AudioClip_t* NewClip()
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("Engine");
        clip->m_Channels = 1;
        clip->m_Frequency = 44100;
        clip->m_Length = 2.0f;
        clip->m_Resource.m_Source = WriteTone(m_Temp / "engine.wav").c_str();
        m_ClipId = clip->GetInstanceID();
        return reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    }

    // Two seconds of a 16-bit mono tone at 44.1 kHz as a WAV file.
    static std::string WriteTone(const std::string& path)
    {
        // 88200 frames at 44100 Hz are 2 seconds. At 2 bytes a frame the data takes 176400 bytes,
        // and the RIFF size field holds 176436, the file without its first 8 bytes.
        const uint32_t frames = 88200;
        const uint32_t bytes = frames * 2;
        std::ofstream out(path, std::ios::binary);
        // Bytes go out lowest first, as WAV wants, whatever the byte order of the host.
        auto u32 = [&out](uint32_t v) { out.put(char(v & 0xff)).put(char((v >> 8) & 0xff)).put(char((v >> 16) & 0xff)).put(char(v >> 24)); };
        auto u16 = [&out](uint32_t v) { out.put(char(v & 0xff)).put(char((v >> 8) & 0xff)); };
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        // The format chunk: its length of 16, PCM, one channel, the rate, bytes per second, bytes
        // per frame and bits per sample. A change of sample width has to reach the last three and
        // the byte count above.
        u32(16);
        u16(1);
        u16(1);
        u32(44100);
        u32(44100 * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(bytes);
        // A square wave with a period of 100 frames, 441 Hz at this rate. It is never zero, so the
        // loop itself has no silent stretch. The mask keeps the 16-bit pattern of a negative
        // sample: -8000 becomes 57536.
        for (uint32_t i = 0; i < frames; ++i)
            u16(uint32_t(int16_t((i % 100) < 50 ? 8000 : -8000)) & 0xffff);
        return path;
    }

    // The session that lets obstacles work and the runner at z.
    void MakeRun(float runnerZ)
    {
        // The input manager is a scene object: the session finds it before asking for its prefab.
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        Add<QorvObject>(*input, "InputManager");
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        // Init depends on this script: without it the model stays where it is and no audio object
        // is made.
        Add<QorvObject>(*session, "GameSession");
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        // Set before the script is added, so whatever the script reads at that point is already at
        // runnerZ.
        SetPosition(*player->GetTransform(), Vector3f(0.0f, 0.0f, runnerZ));
        m_Player = player;
        Add<QorvObject>(*player, "Character");
    }

    // The native pointers own nothing and are dead once the object is destroyed.
    struct Obstacle
    {
        GameObject* object = nullptr;
        GameObject* model = nullptr;
        Skarrow_MovingObstacle_t* obstacle = nullptr;
        Skarrow_TrackObject_t* track = nullptr;
    };

    // An obstacle at the z with a model child and a collider of length 100, initialised.
    Obstacle NewObstacle(float z, float speed = 1.0f)
    {
        Obstacle made;
        made.object = CreateGameObject("Obstacle", "Transform", "BoxCollider", nullptr);
        SetPosition(*made.object->GetTransform(), Vector3f(0.0f, 0.0f, z));
        // Init derives the shortened collider from this size, so it has to be set before.
        made.object->QueryComponent<BoxCollider>()->SetSize(Vector3f(10.0f, 20.0f, 100.0f));
        made.model = CreateGameObject("Model", "Transform", nullptr);
        SetParent(*made.model->GetTransform(), made.object->GetTransform(), kSetParentKeepLocal);
        made.track = Add<Skarrow_TrackObject_t>(*made.object, "TrackObject");
        // Added after the track object, whose activation the obstacle follows.
        made.obstacle = Add<Skarrow_MovingObstacle_t>(*made.object, "MovingObstacle");
        // Written as fields, without the setter that reshapes the collider, so both have to be in
        // place before the Init below.
        made.obstacle->speed = speed;
        made.obstacle->LoopClip = m_Clip;
        Skarrow_MovingObstacle_Init(made.obstacle, nullptr);
        return made;
    }

    // Null until an Init with a session has run, so the helpers that pass it on are for use after
    // NewObstacle.
    static Skarrow_MovingObstacleAudio_t* Audio() { return Skarrow_MovingObstacle_get_Audio(nullptr); }

    // For each obstacle, whether it has a voice ("1") or not ("0").
    static std::string Voiced(const std::vector<Obstacle>& obstacles)
    {
        // Character i stands for obstacle i in the vector's order, not by distance, and doesn't
        // tell which voice it has.
        std::string text;
        for (const Obstacle& entry : obstacles)
            text += Skarrow_MovingObstacleAudio_VoiceOf(Audio(), entry.obstacle, nullptr) != nullptr ? "1" : "0";
        return text;
    }

    // Takes the number of a voice, 0 to 2, and not of an obstacle.
    static AudioSource* SourceOf(int32_t voice)
    {
        Skarrow_MovingObstacleVoice_t* found = Skarrow_MovingObstacleAudio_GetVoice(Audio(), voice, nullptr);
        return static_cast<AudioSource*>(Native(reinterpret_cast<QorvObject*>(found->source)));
    }

    // The managed object of the component of the game's class on the transform's game object.
    static QorvObject* ScriptOf(VexelEngine_Transform_t* transform, const char* className)
    {
        // The class is turned into its System.Type object first, because the lookup goes by type.
        // The result is untyped; callers cast it to the struct of the class they named.
        return reinterpret_cast<QorvObject*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(transform),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass(className)))),
            nullptr));
    }

    // The transform of the prefab loaded from the resources under the path.
    static VexelEngine_Transform_t* LoadPrefab(const char* path)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        // A missing resource and one that is not a game object both end as null here. The check
        // marks the test as failed, and the null lets the caller stop.
        auto* prefab = dynamic_cast<GameObject*>(loaded != nullptr ? Native(reinterpret_cast<QorvObject*>(loaded)) : nullptr);
        EXPECT_NE(prefab, nullptr) << path;
        return prefab != nullptr ? reinterpret_cast<VexelEngine_Transform_t*>(
                                       Scripting::GetOrCreateManagedObject(prefab->GetTransform()))
                                 : nullptr;
    }

    // A pooled copy of the prefab loaded from the resources under the path, at z and active.
    static VexelEngine_Transform_t* SpawnLoaded(const char* path, float z)
    {
        VexelEngine_Transform_t* prefab = LoadPrefab(path);
        if (prefab == nullptr)
            return nullptr;
        auto* spawned = Skarrow_ObjectPool_Spawn(prefab, nullptr);
        auto* transform = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(spawned)));
        EXPECT_NE(transform, nullptr) << path;
        if (transform == nullptr)
            return nullptr;
        // Placed before it is switched on, so anything that runs on activation already sees the
        // position.
        SetPosition(*transform, Vector3f(0.0f, 0.0f, z));
        transform->GetGameObject().SetActive(true);
        return spawned;
    }

    VexelEngine_AudioClip_t* m_Clip = nullptr;
    int32_t m_ClipId = 0;
    // Set by MakeRun and not owned. The crash test destroys the object, after which this pointer
    // is stale.
    GameObject* m_Player = nullptr;
};

// The model stands ahead by speed times the gap between obstacle and runner: at speed 1 with the
// runner at 100 that is 1 * (300 - 100) = 200. In the last case the runner is level with the
// obstacle, so the gap and the offset are zero at any speed.
TEST_F(MovingObstacles, TheModelStandsAheadBySpeedTimesTheRunnersDistance)
{
    MakeRun(0.0f);
    struct Case
    {
        float speed;
        float runnerZ;
        float ahead;
    };
    const Case cases[] = {{1.0f, 0.0f, 300.0f}, {2.0f, 0.0f, 600.0f}, {1.0f, 100.0f, 200.0f}, {0.5f, 300.0f, 0.0f}};
    for (const Case& entry : cases)
    {
        SetPosition(*m_Player->GetTransform(), Vector3f(0.0f, 0.0f, entry.runnerZ));
        // A fresh obstacle for each case, made after the runner has moved, so no placement carries
        // over from the case before.
        Obstacle made = NewObstacle(300.0f, entry.speed);
        // Init parks the model 200 below the obstacle, activation lifts it to 0 and deactivation
        // leaves it at -100, so the two hidden states can be told apart.
        EXPECT_EQ(made.model->GetTransform()->GetLocalPosition(), Vector3f(0.0f, -200.0f, 0.0f));
        Skarrow_TrackObject_Activate(made.track, nullptr);
        EXPECT_EQ(made.model->GetTransform()->GetLocalPosition(), Vector3f(0.0f, 0.0f, entry.ahead)) << entry.speed;
        // The per-frame step places it from the runner's track position the same way.
        Skarrow_MovingObstacle_Tick(made.obstacle, 100.0f, entry.runnerZ - 50.0f, 0.0f, nullptr);
        // The runner's z passed in is 50 less than before, so the gap grows by 50 and the model
        // moves speed * 50 further: 600 + 100 = 700 at speed 2.
        EXPECT_EQ(made.model->GetTransform()->GetLocalPosition().z, entry.ahead + entry.speed * 50.0f);
        // This is the obstacle's own z, so it stays 300 wherever the runner is.
        EXPECT_EQ(Skarrow_MovingObstacle_get_Distance(made.obstacle, nullptr), 300.0f);
        Skarrow_TrackObject_Deactivate(made.track, nullptr);
        EXPECT_EQ(made.model->GetTransform()->GetLocalPosition(), Vector3f(0.0f, -100.0f, 0.0f));
        DestroyObjectImmediate(made.object);
    }
    EXPECT_EQ(Skarrow_MovingObstacle_ActiveCount(nullptr), 0);
    EXPECT_EQ(Errors(), 0u);
}

// A track object switched on before the obstacle's start (a pooled chunk activated in the frame
// it was placed, before its scripts start): the start finds it active, places the model ahead and
// counts the obstacle active; the deactivation puts it away again.
TEST_F(MovingObstacles, AnObstacleWhoseTrackObjectIsOnAtItsStartIsActive)
{
    MakeRun(0.0f);
    GameObject* object = CreateGameObject("Obstacle", "Transform", "BoxCollider", nullptr);
    SetPosition(*object->GetTransform(), Vector3f(0.0f, 0.0f, 300.0f));
    object->QueryComponent<BoxCollider>()->SetSize(Vector3f(10.0f, 20.0f, 100.0f));
    GameObject* model = CreateGameObject("Model", "Transform", nullptr);
    SetParent(*model->GetTransform(), object->GetTransform(), kSetParentKeepLocal);
    auto* track = Add<Skarrow_TrackObject_t>(*object, "TrackObject");
    // Activated before the obstacle script exists, so the script can't hear of it and has to read
    // the state in its Start. NewObstacle doesn't fit here, as it adds both scripts and runs Init
    // before any activation.
    Skarrow_TrackObject_Activate(track, nullptr);
    auto* obstacle = Add<Skarrow_MovingObstacle_t>(*object, "MovingObstacle");
    obstacle->speed = 1.0f;
    obstacle->LoopClip = m_Clip;
    Skarrow_MovingObstacle_Start(obstacle, nullptr);
    EXPECT_TRUE(Skarrow_MovingObstacle_get_IsActive(obstacle, nullptr));
    EXPECT_EQ(model->GetTransform()->GetLocalPosition(), Vector3f(0.0f, 0.0f, 300.0f));
    EXPECT_EQ(Skarrow_MovingObstacle_ActiveCount(nullptr), 1);
    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_EQ(model->GetTransform()->GetLocalPosition(), Vector3f(0.0f, -100.0f, 0.0f));
    EXPECT_EQ(Skarrow_MovingObstacle_ActiveCount(nullptr), 0);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MovingObstacles, TheColliderCoversTheCollisionStretchOfItsSpeed)
{
    MakeRun(0.0f);
    Obstacle made = NewObstacle(300.0f);
    BoxCollider* collider = made.object->QueryComponent<BoxCollider>();
    EXPECT_EQ(collider->GetCenter(), Vector3f(0.0f, 15.2f, 45.5f));
    // The length is the built 100 divided by 1 + speed, here 100 / 2 = 50, and the centre's z is
    // 91 / 2 = 45.5. Width and height stay as built.
    EXPECT_EQ(collider->GetSize(), Vector3f(10.0f, 20.0f, 50.0f));
    // A new speed shortens the size it was built with, not the shortened one.
    Skarrow_MovingObstacle_set_Speed(made.obstacle, 3.0f, nullptr);
    // 100 / 4 = 25; starting from the already shortened 50 would give 12.5.
    EXPECT_EQ(collider->GetSize(), Vector3f(10.0f, 20.0f, 25.0f));
    EXPECT_EQ(collider->GetCenter(), Vector3f(0.0f, 15.2f, 91.0f / 4.0f));
    // Init again (the new speed) keeps one pair of handlers: one activation registers once.
    Skarrow_TrackObject_Activate(made.track, nullptr);
    EXPECT_EQ(Skarrow_MovingObstacleAudio_get_RegisteredCount(Audio(), nullptr), 1);
    EXPECT_EQ(Skarrow_MovingObstacle_ActiveCount(nullptr), 1);
    // Destroyed while still active and without a Deactivate, so the destruction itself has to
    // bring the count down.
    DestroyObjectImmediate(made.object);
    EXPECT_EQ(Skarrow_MovingObstacle_ActiveCount(nullptr), 0);
}

TEST_F(MovingObstacles, WithoutASessionNothingIsSetUp)
{
    GameObject* object = CreateGameObject("Preview", "Transform", "BoxCollider", nullptr);
    GameObject* model = CreateGameObject("Model", "Transform", nullptr);
    SetParent(*model->GetTransform(), object->GetTransform(), kSetParentKeepLocal);
    auto* obstacle = Add<Skarrow_MovingObstacle_t>(*object, "MovingObstacle");
    Skarrow_MovingObstacle_Init(obstacle, nullptr);
    // Still at zero: with a session, Init would have moved it to -200.
    EXPECT_EQ(model->GetTransform()->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Audio(), nullptr);
    // Looks in the scene as well, so an audio object that was made but not kept would be noticed.
    EXPECT_EQ(CountGameObjectsNamed("MovingObstacleAudio"), 0);
}

TEST_F(MovingObstacles, TheThreeNearestWithinRangeHaveTheVoices)
{
    MakeRun(0.0f);
    std::vector<Obstacle> obstacles;
    // Not in order of distance, so the voices can't simply follow creation or activation: 50, 100
    // and 150 are indexes 1, 3 and 2.
    for (float z : {200.0f, 50.0f, 150.0f, 100.0f})
        obstacles.push_back(NewObstacle(z));
    ASSERT_NE(Audio(), nullptr);
    // The four obstacles share one audio object; later Inits must not add another.
    EXPECT_EQ(CountGameObjectsNamed("MovingObstacleAudio"), 1);
    for (const Obstacle& entry : obstacles)
        Skarrow_TrackObject_Activate(entry.track, nullptr);

    // With the runner at 0, index 0 at z 200 is the farthest of the four and goes without a voice.
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(Voiced(obstacles), "0111");
    // The fourth gets no voice while the three nearest stay in place and in range.
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(Voiced(obstacles), "0111");

    // The nearest leaves the range: its voice goes to the fourth.
    SetPosition(*obstacles[1].object->GetTransform(), Vector3f(0.0f, 0.0f, 300.0f));
    // 300 is out of range while 200 is still inside, so the limit lies between the two.
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(Voiced(obstacles), "1011");

    // Deactivation frees its voice at once; a later step gives it to the obstacle in range.
    Skarrow_MovingObstacleVoice_t* freed = Skarrow_MovingObstacleAudio_VoiceOf(Audio(), obstacles[3].obstacle, nullptr);
    // Fetched before the deactivation, because VoiceOf finds nothing afterwards and the voice
    // itself has to be checked.
    ASSERT_NE(freed, nullptr);
    Skarrow_TrackObject_Deactivate(obstacles[3].track, nullptr);
    EXPECT_EQ(Skarrow_MovingObstacleVoice_get_Target(freed, nullptr), nullptr);
    EXPECT_EQ(Voiced(obstacles), "1010");
    SetPosition(*obstacles[1].object->GetTransform(), Vector3f(0.0f, 0.0f, 60.0f));
    // At 60 index 1 is in range again and takes the free voice, so indexes 0, 1 and 2 now hold all
    // three.
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(Voiced(obstacles), "1110");
    // Reactivated among the nearest, it has a voice again once one is free.
    Skarrow_TrackObject_Activate(obstacles[3].track, nullptr);
    // Index 3 came back while every voice was held. Switching index 0 off frees one, and the next
    // step can give it to index 3 at z 100.
    Skarrow_TrackObject_Deactivate(obstacles[0].track, nullptr);
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(Voiced(obstacles), "0111");

    // Each voice sits on its obstacle's model with a pitch and volume in range.
    for (int32_t v = 0; v < 3; ++v)
    {
        Skarrow_MovingObstacleVoice_t* voice = Skarrow_MovingObstacleAudio_GetVoice(Audio(), v, nullptr);
        Skarrow_MovingObstacle_t* target = Skarrow_MovingObstacleVoice_get_Target(voice, nullptr);
        ASSERT_NE(target, nullptr);
        // World positions are compared: the sound has to come from the model, which stands ahead
        // of the obstacle's own z.
        EXPECT_EQ(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(voice->host)))->GetTransform()->GetPosition(),
                  Skarrow_MovingObstacle_get_ModelPosition(target, nullptr));
        EXPECT_GE(SourceOf(v)->GetPitch(), 0.8f);
        EXPECT_LE(SourceOf(v)->GetPitch(), 1.1f);
        EXPECT_GE(SourceOf(v)->GetVolume(), 0.1f);
        EXPECT_LE(SourceOf(v)->GetVolume(), 0.6f);
        EXPECT_TRUE(SourceOf(v)->GetLoop());
        // Compares native objects, so the managed LoopClip has to reach the source as the same
        // clip and not as a copy.
        EXPECT_EQ(SourceOf(v)->GetAudioClip(), Object::IDToPointer(m_ClipId));
    }
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MovingObstacles, PausingPausesEveryVoiceAndResumingPlaysOnlyVoicedOnes)
{
    MakeRun(0.0f);
    // Two obstacles for three voices leave the last voice without a target, the case that resuming
    // has to get right.
    std::vector<Obstacle> obstacles = {NewObstacle(100.0f), NewObstacle(120.0f)};
    for (const Obstacle& entry : obstacles)
        Skarrow_TrackObject_Activate(entry.track, nullptr);
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    // Character v is voice v here, not an obstacle as in Voiced.
    std::string playing;
    for (int32_t v = 0; v < 3; ++v)
        playing += SourceOf(v)->IsPlaying() ? "1" : "0";
    EXPECT_EQ(playing, "110");

    Skarrow_MovingObstacleAudio_OnPauseChanged(Audio(), true, nullptr);
    for (int32_t v = 0; v < 3; ++v)
        EXPECT_FALSE(SourceOf(v)->IsPlaying()) << v;
    Skarrow_MovingObstacleAudio_OnPauseChanged(Audio(), false, nullptr);
    playing.clear();
    for (int32_t v = 0; v < 3; ++v)
        playing += SourceOf(v)->IsPlaying() ? "1" : "0";
    // Voice 2 has to stay silent; starting every source on resume would give "111".
    EXPECT_EQ(playing, "110");
}

TEST_F(MovingObstacles, ACrashReleasesTheObstaclesCloseAhead)
{
    MakeRun(0.0f);
    Obstacle near = NewObstacle(150.0f);
    Obstacle far = NewObstacle(400.0f);
    // Closer than the near one but not activated, so a release that went by distance alone would
    // take it too.
    Obstacle inactive = NewObstacle(100.0f);
    Skarrow_TrackObject_Activate(near.track, nullptr);
    Skarrow_TrackObject_Activate(far.track, nullptr);
    // No position is passed: the release finds the runner itself, at the 0 that MakeRun set. From
    // there 150 is close enough and 400 is not.
    Skarrow_MovingObstacle_ReleaseNearby(nullptr);
    EXPECT_TRUE(Skarrow_MovingObstacle_get_Released(near.obstacle, nullptr));
    EXPECT_FALSE(near.object->QueryComponent<BoxCollider>()->GetEnabled());
    EXPECT_FALSE(Skarrow_MovingObstacle_get_Released(far.obstacle, nullptr));
    EXPECT_TRUE(far.object->QueryComponent<BoxCollider>()->GetEnabled());
    EXPECT_FALSE(Skarrow_MovingObstacle_get_Released(inactive.obstacle, nullptr));

    // Released, the model is no longer placed by the runner's distance.
    const Vector3f before = near.model->GetTransform()->GetPosition();
    Skarrow_MovingObstacle_Tick(near.obstacle, 100.0f, 140.0f, 0.0f, nullptr);
    EXPECT_LE(near.model->GetTransform()->GetPosition().z, before.z);
    EXPECT_EQ(Errors(), 0u);

    // Without a character body each active obstacle is logged and none is released.
    DestroyObjectImmediate(m_Player);
    Skarrow_MovingObstacle_ReleaseNearby(nullptr);
    // One error each for near and far: near is still active although released, and the inactive
    // one is not asked. The total relies on the zero checked before, as the log isn't cleared.
    EXPECT_EQ(Errors(), 2u);
    EXPECT_FALSE(Skarrow_MovingObstacle_get_Released(far.obstacle, nullptr));
}
TEST_F(MovingObstacles, AContainerGivesItsSpeedToThePlacedObstacle)
{
    struct Case
    {
        int obstacles;
        size_t errors;
    };
    // One obstacle in the content is the normal case; none and two each log a single error.
    const Case cases[] = {{1, 0}, {0, 1}, {2, 1}};
    for (const Case& entry : cases)
    {
        GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
        auto* container = Add<Skarrow_MovingObstacleContainer_t>(*holder, "MovingObstacleContainer");
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->ObstacleSpeed, 1.0f);
        container->ObstacleSpeed = 2.5f;
        GameObject* content = CreateGameObject("Car", "Transform", nullptr);
        std::vector<Skarrow_MovingObstacle_t*> obstacles;
        for (int i = 0; i < entry.obstacles; ++i)
        {
            // The obstacles sit on children of the content and not on its root, so the container
            // has to search below it.
            GameObject* part = CreateGameObject("Part", "Transform", nullptr);
            SetParent(*part->GetTransform(), content->GetTransform(), kSetParentKeepLocal);
            obstacles.push_back(Add<Skarrow_MovingObstacle_t>(*part, "MovingObstacle"));
        }
        // The log keeps the errors of earlier cases, so only the difference counts.
        const size_t before = Errors();
        // Called through the virtual slot that PlaceholderContainer declares, so the container's
        // own override is what runs.
        qorv::codegen::CallVirtual<VexelEngine_Transform_t*>(
            container, Skarrow_PlaceholderContainer_PlaceInstance_Slot,
            reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(content->GetTransform())),
            qorv::codegen::NewString("Car"));
        EXPECT_EQ(Errors() - before, entry.errors) << entry.obstacles;
        // The first obstacle gets 2.5 even when a second one causes the error; the second keeps
        // its default of 1.
        for (size_t i = 0; i < obstacles.size(); ++i)
            EXPECT_EQ(Skarrow_MovingObstacle_get_Speed(obstacles[i], nullptr), i == 0 ? 2.5f : 1.0f);
        DestroyObjectImmediate(holder);
    }
}
// The floats of the "data" chunk of a float WAV.
std::vector<float> ReadFloatWav(const std::string& path)
{
    // A file that can't be opened gives no bytes, so the loop doesn't run and the result is empty,
    // as it is for a file without a "data" chunk.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    // The chunks follow 12 bytes of "RIFF", size and "WAVE". The condition keeps each 8-byte chunk
    // header within the file.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0)
        {
            // Takes the smaller of the stated size and the bytes really there, so a header that
            // promises more can't lead past the end. An incomplete float at the end is dropped.
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / sizeof(float);
            samples.resize(count);
            std::memcpy(samples.data(), &bytes[at + 8], count * sizeof(float));
            break;
        }
        // Chunks are padded to an even length, and the stated size leaves the pad byte out: a size
        // of 17 at offset 12 puts the next header at 12 + 8 + 17 + 1 = 38.
        at += 8 + size + (size & 1u);
    }
    return samples;
}

// The voices mixed into the kit's WAV output: sound while they play, silence while the game is
// paused, sound again after resuming.
TEST_F(MovingObstacles, APausedGameWritesSilenceToTheWavOutput)
{
    // Set aside and put back at the end, so the fixture has its own manager again when it is torn
    // down.
    AudioManager* previous = GetAudioManagerPtr();
    const std::string file = m_Temp / "mix.wav";
    // Chosen before the manager is made and woken, as the sound system has to come up with this
    // output.
    AudioManager::SetKitOutput(audiokit::kOutputWavWriterNRT, file.c_str());
    auto* audio = static_cast<AudioManager*>(
        Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    audio->Reset();
    // Set after Reset, so no default can replace the values, and before AwakeFromLoad. The blocks
    // counted below have this buffer size.
    audio->m_SampleRate = 48000;
    audio->m_DSPBufferSize = 1024;
    SetManagerPtrInContext(ManagerContext::kAudioManager, audio);
    audio->AwakeFromLoad(0);
    ASSERT_NE(audio->GetSoundManager(), nullptr);

    MakeRun(0.0f);
    GameObject* ear = CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    // The obstacle at 10 with the runner at 0 has its model 10 ahead, at 20, so the voice plays
    // right at the listener and distance can't fade it.
    SetPosition(*ear->GetTransform(), Vector3f(0.0f, 0.0f, 20.0f));
    Obstacle made = NewObstacle(10.0f);
    Skarrow_TrackObject_Activate(made.track, nullptr);
    Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, 0.0f, 0.0f, nullptr);
    // The output advances with the updates and not with the clock, one buffer a round, so 20
    // rounds give 20 blocks without waiting.
    auto mix = [&](int buffers) {
        for (int i = 0; i < buffers; ++i)
        {
            audio->Update();
            audio->GetSoundManager()->Update();
        }
    };
    mix(20);
    Skarrow_MovingObstacleAudio_OnPauseChanged(Audio(), true, nullptr);
    mix(20);
    Skarrow_MovingObstacleAudio_OnPauseChanged(Audio(), false, nullptr);
    mix(20);

    // The source's obstacle and the listener go while their manager still exists, and the manager
    // goes before the file is read, so nothing is still writing to it.
    DestroyObjectImmediate(made.object);
    DestroyObjectImmediate(ear);
    Object::DeleteObjectInternal(audio);
    SetManagerPtrInContext(ManagerContext::kAudioManager, previous);
    // The output choice is static and outlives the manager; left alone, it would send the sound of
    // later managers to this test's file.
    AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);

    // Per 1024-frame block (stereo floats): "#" with sound, "." silent.
    const std::vector<float> samples = ReadFloatWav(file);
    std::string blocks;
    // 1024 frames of two channels are 2048 floats; an incomplete block at the end is left out.
    for (size_t at = 0; at + 2048 <= samples.size(); at += 2048)
    {
        float peak = 0.0f;
        for (size_t i = at; i < at + 2048; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        // 1e-4 is 80 dB below full scale, so a tiny residue still counts as silence.
        blocks += peak > 1e-4f ? "#" : ".";
    }
    // Twenty buffers each of sound, silence and sound again, after the output's first buffer.
    const size_t firstSound = blocks.find('#');
    ASSERT_NE(firstSound, std::string::npos) << blocks;
    // Counting from the first sound skips the empty blocks at the start. 41 is 20 + 20 + 1: one
    // block after the resume is enough to fix the length of the pause.
    EXPECT_EQ(blocks.substr(firstSound, 41), std::string(20, '#') + std::string(20, '.') + "#") << blocks;
}

// A scripted run on the data builder's prefabs (chunks, moving obstacles and both vehicles, loaded
// through the resources and copied by the pool): the runner advances 20 units a frame past five
// oncoming obstacles while the route vehicle drives over three chunks, the last one unbuilt, and a
// simple spawner's vehicle drives back from the middle chunk over the first one's start. Each frame
// logs which obstacle every voice plays for and each vehicle's chunk, against the golden log.
TEST_F(MovingObstacles, AScriptedRunLogsVoicesAndVehicleStatesPerFrame)
{
    // The files are written and listed before the first load below, which asks for the prefabs by
    // path.
    ASSERT_TRUE(WriteTrackPrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(ListTrackPrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(WriteTrackDevicePrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kTrackDevicesFile)));
    MakeRun(0.0f);
    std::vector<Skarrow_MovingObstacle_t*> obstacles;
    for (float z : {100.0f, 250.0f, 400.0f, 550.0f, 700.0f})
    {
        VexelEngine_Transform_t* spawned = SpawnLoaded("Prefabs/Track/MovingObstacle", z);
        ASSERT_NE(spawned, nullptr);
        auto* obstacle = reinterpret_cast<Skarrow_MovingObstacle_t*>(ScriptOf(spawned, "MovingObstacle"));
        ASSERT_NE(obstacle, nullptr);
        // The copy gets this test's clip before Init, the order NewObstacle keeps as well.
        obstacle->LoopClip = m_Clip;
        Skarrow_MovingObstacle_Init(obstacle, nullptr);
        Skarrow_TrackObject_Activate(reinterpret_cast<Skarrow_TrackObject_t*>(ScriptOf(spawned, "TrackObject")), nullptr);
        obstacles.push_back(obstacle);
    }

    Skarrow_Chunk_t* chunks[3] = {};
    float z = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        VexelEngine_Transform_t* spawned = SpawnLoaded("Prefabs/Track/Chunk1", z);
        ASSERT_NE(spawned, nullptr);
        chunks[i] = reinterpret_cast<Skarrow_Chunk_t*>(ScriptOf(spawned, "Chunk"));
        ASSERT_NE(chunks[i], nullptr);
        // The first two chunks count as built and the third does not, so the route vehicle meets
        // both kinds.
        chunks[i]->environmentBuilt = i < 2;
        // The next chunk starts where this one ends; after the loop z is the end of the third.
        z = Skarrow_Chunk_get_EndPoint(chunks[i], nullptr).z;
        if (i > 0)
        {
            // Linked in both directions, as the two vehicles cross the chunks in opposite ones.
            Skarrow_Chunk_set_Next(chunks[i - 1], chunks[i], nullptr);
            Skarrow_Chunk_set_Previous(chunks[i], chunks[i - 1], nullptr);
        }
    }
    VexelEngine_Transform_t* spawned = SpawnLoaded("Prefabs/Track/RouteVehicle", 0.0f);
    ASSERT_NE(spawned, nullptr);
    auto* vehicle = reinterpret_cast<Skarrow_RouteVehicle_t*>(ScriptOf(spawned, "RouteVehicle"));
    ASSERT_NE(vehicle, nullptr);
    // The copy's sensor is its own child's.
    ASSERT_NE(vehicle->Sensor, nullptr);
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(vehicle->Sensor))->GetTransform()->GetParent(),
              static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(spawned))));
    Transform* chunkTransform = static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(chunks[0])))->GetGameObject().GetTransform();
    Skarrow_RouteVehicle_Place(vehicle,
                               reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(chunkTransform)),
                               chunks[0], 0.0f, nullptr);
    Transform* vehicleTransform = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(spawned)));
    // The three chunks take 30 frames. Copies of one prefab are equally long, so a new chunk
    // begins every 10 frames, and the last 10 of the 40 frames lie at or beyond the end.
    const float step = z / 30.0f;

    // A simple spawner halfway along the middle chunk, facing back, places the simple vehicle.
    GameObject* spawnerObject = CreateGameObject("SimpleSpawner", "Transform", nullptr);
    Transform* middle = static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(chunks[1])))->GetGameObject().GetTransform();
    SetParent(*spawnerObject->GetTransform(), middle, kSetParentKeepLocal);
    SetLocalPosition(*spawnerObject->GetTransform(), Vector3f(0.0f, 0.0f, 45.0f));
    // The angle is in radians, half a turn about y, so the spawner's forward points to negative z.
    SetRotation(*spawnerObject->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 3.14159265f, 0.0f)));
    auto* spawnerTrack = Add<Skarrow_TrackObject_t>(*spawnerObject, "TrackObject");
    auto* simpleSpawner = Add<Skarrow_SimpleVehicleSpawner_t>(*spawnerObject, "SimpleVehicleSpawner");
    ASSERT_NE(spawnerTrack, nullptr);
    ASSERT_NE(simpleSpawner, nullptr);
    VexelEngine_Transform_t* simplePrefab = LoadPrefab("Prefabs/Track/SimpleRouteVehicle");
    ASSERT_NE(simplePrefab, nullptr);
    // Set before the activation below, which spawns the vehicle as the spawner's only child.
    simpleSpawner->VehiclePrefab = reinterpret_cast<Skarrow_SimpleRouteVehicle_t*>(ScriptOf(simplePrefab, "SimpleRouteVehicle"));
    Skarrow_TrackObject_Activate(spawnerTrack, nullptr);
    ASSERT_EQ(spawnerObject->GetTransform()->GetChildrenCount(), 1);
    Transform* simpleTransform = &spawnerObject->GetTransform()->GetChild(0);
    auto* simple = reinterpret_cast<Skarrow_SimpleRouteVehicle_t*>(ScriptOf(
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(simpleTransform)), "SimpleRouteVehicle"));
    ASSERT_NE(simple, nullptr);
    // Read once before the loop, because each frame places the vehicle from its start and not from
    // where it last was.
    const float simpleStart = simpleTransform->GetPosition().z;

    std::ostringstream log;
    for (int frame = 0; frame < 40; ++frame)
    {
        // Reaches 700, the last obstacle, in frame 35 and 780 in frame 39, so the log also covers
        // frames with every obstacle behind the runner.
        const float runnerZ = 20.0f * float(frame);
        Skarrow_MovingObstacleAudio_Step(Audio(), 100.0f, runnerZ, runnerZ - 30.0f, nullptr);
        log << "frame " << frame << " voices";
        for (int32_t v = 0; v < 3; ++v)
        {
            Skarrow_MovingObstacle_t* target =
                Skarrow_MovingObstacleVoice_get_Target(Skarrow_MovingObstacleAudio_GetVoice(Audio(), v, nullptr), nullptr);
            // A voice without a target matches none of the obstacles, which were all checked for
            // null, and is logged as "-".
            int index = -1;
            for (size_t i = 0; i < obstacles.size(); ++i)
                if (obstacles[i] == target)
                    index = int(i);
            log << " " << (index < 0 ? std::string("-") : std::to_string(index));
        }
        // Once despawned the vehicle is back in the pool, so it is neither moved nor stepped, but
        // its state is still logged.
        if (!Skarrow_RouteVehicle_get_Despawned(vehicle, nullptr))
        {
            // Moved first and stepped after, so FollowChunk sees this frame's position.
            SetPosition(*vehicleTransform, Vector3f(0.0f, 0.0f, step * float(frame)));
            Skarrow_RouteVehicle_FollowChunk(vehicle, nullptr);
        }
        // -1 means none of the three chunks and goes into the log as it is.
        int chunkIndex = -1;
        for (int i = 0; i < 3; ++i)
            if (Skarrow_RouteVehicle_get_Chunk(vehicle, nullptr) == chunks[i])
                chunkIndex = i;
        log << " vehicle chunk " << chunkIndex << (Skarrow_RouteVehicle_get_Despawned(vehicle, nullptr) ? " despawned" : "");
        // The simple vehicle drives back over the first chunk's start, where no chunk lies.
        if (!Skarrow_SimpleRouteVehicle_get_Despawned(simple, nullptr))
        {
            // A world position, because the vehicle was spawned under the turned spawner, whose
            // local z runs the other way.
            SetPosition(*simpleTransform, Vector3f(0.0f, 0.0f, simpleStart - step * float(frame)));
            Skarrow_SimpleRouteVehicle_FollowChunk(simple, nullptr);
        }
        chunkIndex = -1;
        for (int i = 0; i < 3; ++i)
            if (Skarrow_SimpleRouteVehicle_get_Chunk(simple, nullptr) == chunks[i])
                chunkIndex = i;
        log << " simple chunk " << chunkIndex << (Skarrow_SimpleRouteVehicle_get_Despawned(simple, nullptr) ? " despawned" : "")
            << "\n";
    }
    std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/MovingTrafficGolden.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    // A golden file that can't be read gives empty text and so fails the comparison too. On a
    // mismatch the whole log goes to the temp folder under the same name, ready to compare with
    // the golden file or, after an intended change, to replace it.
    if (log.str() != expected.str())
    {
        std::ofstream actual(::testing::TempDir() + "MovingTrafficGolden.txt");
        actual << log.str();
    }
    EXPECT_EQ(log.str(), expected.str());
    // The despawned vehicles are back in the pool, inactive.
    EXPECT_FALSE(vehicleTransform->GetGameObject().IsActive());
    // The pool keeps the objects and doesn't destroy them, so both transforms can still be read
    // here.
    EXPECT_FALSE(simpleTransform->GetGameObject().IsActive());
    EXPECT_EQ(Errors(), 0u);
}
} // namespace SkarrowMovingObstaclesTests
