// The destruction stress test's audio callbacks: a small scene (a listener with a script audio
// filter, and below a parent a speaker whose source plays a streamed script-fed clip through a
// script audio filter of its own) on the kit's non-real-time output, where every audio callback
// runs on the main thread inside the audio manager's update. Each call (OnAudioFilterRead of
// either filter, the clip's PCM reader and PCM set-position callbacks) does what the case's mode
// says through the script API, in the destruction stress test's way: destroy (later or at once)
// the callback's own object, its owner (the source or listener holding the filter, the source
// playing the clip), its game object or the whole scene, disable the behaviour or deactivate its
// game object. Each (mode, call) pair runs the scene for a few frames and tears it down; it runs
// clean under the address sanitizer.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "EngineTests/AudioAnswers.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/Watchdog.h"
#include "VexelEngine/AudioClip.h"

// Named: the unity build puts these beside other tests' unnamed namespaces.
namespace audio_destruction_stress
{
constexpr int32_t kRate = 48000;

// Every audio callback the scene makes.
const char* const kCalls[] = {"OnAudioFilterRead(source)", "OnAudioFilterRead(listener)", "PCMReaderCallback",
                              "PCMSetPositionCallback"};

enum class Action
{
    kDestroy,
    kDestroyImmediate,
    kDisable,
    kDeactivate,
};
enum class Target
{
    kSelf,       // the filter's behaviour, or the clip
    kOwner,      // the source or listener holding the filter, or the source playing the clip
    kGameObject, // the game object of the filter, or of the source playing the clip
    kScene,      // every game object of the scene and the clip
};
struct Mode
{
    const char* name;
    Action action;
    Target target;
};
const Mode kModes[] = {
    {"Destroy(this)", Action::kDestroy, Target::kSelf},
    {"Destroy(owner)", Action::kDestroy, Target::kOwner},
    {"Destroy(gameObject)", Action::kDestroy, Target::kGameObject},
    {"Destroy(scene)", Action::kDestroy, Target::kScene},
    {"DestroyImmediate(this)", Action::kDestroyImmediate, Target::kSelf},
    {"DestroyImmediate(owner)", Action::kDestroyImmediate, Target::kOwner},
    {"DestroyImmediate(gameObject)", Action::kDestroyImmediate, Target::kGameObject},
    {"DestroyImmediate(scene)", Action::kDestroyImmediate, Target::kScene},
    {"enabled = false", Action::kDisable, Target::kSelf},
    {"gameObject.SetActive(false)", Action::kDeactivate, Target::kGameObject},
};

class AudioDestructionStress : public EngineScriptsTest
{
protected:
    AudioDestructionStress() { m_Level = kEngineLevelServices; }
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        if (HasFatalFailure())
            return;
        AudioManager::SetKitOutput(audiokit::kOutputNoSoundNRT, nullptr);
        m_Audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Audio->Reset();
        m_Audio->m_SampleRate = kRate;
        m_Audio->m_DSPBufferSize = 1024;
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Audio);
        m_Audio->AwakeFromLoad(0);
        ASSERT_NE(m_Audio->GetSoundManager(), nullptr);
        m_Destroy = Member("VexelEngine.Object", "Destroy", {"VexelEngine.Object"});
        m_DestroyImmediate = Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"});
        m_SetEnabled = Member("VexelEngine.Behaviour", "set_enabled", {"System.Boolean"});
        m_SetActive = Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"});
        AudioFilterHook() = [this](QorvObject* filter, QorvArray*, int32_t) { OnFilter(filter); };
        PCMReadHook() = [this] { OnCall("PCMReaderCallback", m_ClipID); };
        PCMSetPositionHook() = [this](int32_t) { OnCall("PCMSetPositionCallback", m_ClipID); };
    }
    void TearDown() override
    {
        AudioFilterHook() = nullptr;
        PCMReadHook() = nullptr;
        PCMSetPositionHook() = nullptr;
        if (m_Audio != nullptr)
        {
            DestroyScene();
            Object::DeleteObjectInternal(m_Audio);
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            m_Audio = nullptr;
        }
        AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);
        EngineScriptsTest::TearDown();
    }

    // --- The scene ----------------------------------------------------------------------------

    GameObject* Make(const char* name, GameObject* parent, const char* component)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", component, nullptr);
        EXPECT_NE(gameObject, nullptr) << name;
        if (parent != nullptr)
            SetParent(*gameObject->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        m_Scene.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    int32_t AddFilter(GameObject& gameObject)
    {
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(gameObject, TestClass("HookedFilter"), &error);
        EXPECT_NE(component, nullptr) << error.c_str();
        return component != nullptr ? component->GetInstanceID() : 0;
    }
    // A ten-second streamed clip read through HalfFill, seeks recorded through RecordPosition.
    AudioClip* NewClip()
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("stream");
        auto* managed = reinterpret_cast<VexelEngine_AudioClip_t*>(Wrap(clip));
        managed->m_PCMReaderCallback = Call<VexelEngine_AudioClip_PCMReaderCallback_t*>(
            Member("EngineTests.AudioAnswers", "HalfFill", {}));
        managed->m_PCMSetPositionCallback = Call<VexelEngine_AudioClip_PCMSetPositionCallback_t*>(
            Member("EngineTests.AudioAnswers", "RecordPosition", {}));
        EXPECT_TRUE(clip->InitScriptData(10 * kRate, 1, kRate, true));
        m_ClipID = clip->GetInstanceID();
        return clip;
    }
    void BuildScene()
    {
        m_Building = true;
        // The listener takes the filters its game object has when it is added.
        GameObject* listener = Make("Listener", nullptr, nullptr);
        m_ListenerFilterID = AddFilter(*listener);
        EXPECT_NE(AddComponentByName(*listener, "AudioListener"), nullptr);
        GameObject* parent = Make("Parent", nullptr, nullptr);
        GameObject* speaker = Make("Speaker", parent, "AudioSource");
        m_SourceID = speaker->QueryComponent<AudioSource>()->GetInstanceID();
        m_ListenerID = listener->QueryComponent<AudioListener>()->GetInstanceID();
        m_SourceFilterID = AddFilter(*speaker);
        AudioSource& source = *speaker->QueryComponent<AudioSource>();
        source.SetAudioClip(NewClip());
        source.SetSpatialBlend(0.0f);
        source.SetLoop(true);
        m_Building = false;
        source.Play();
    }
    void DestroyScene()
    {
        m_Mode = nullptr;
        for (int32_t id : m_Scene)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                if (gameObject->GetTransform() == nullptr || gameObject->GetTransform()->GetParent() == nullptr)
                    DestroyObjectImmediate(gameObject);
        for (int32_t id : m_Scene)
            DestroyObjectImmediate(LiveObjectOfID<GameObject>(id));
        m_Scene.clear();
        DestroyObjectImmediate(Object::IDToPointer(m_ClipID));
        m_ClipID = 0;
        m_Delayed->Clear();
        // The sound manager frees what the scene's sources and clips left.
        m_Audio->Update();
        m_Audio->GetSoundManager()->Update();
    }
    // One frame: the audio manager's update (which mixes a block on this output, reading the
    // stream and running the filters), a seek of the source every other frame, the delayed
    // destructions.
    void Frame(int index)
    {
        if (index % 2 == 1)
            if (AudioSource* source = LiveObjectOfID<AudioSource>(m_SourceID))
                source->SetSamplePosition(uint32_t(index) * 1000u);
        m_Audio->Update();
        m_Audio->GetSoundManager()->Update();
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        m_Delayed->Update(DelayedCallManager::kEndOfFrame);
    }
    void RunScene(const Mode* mode, const char* call)
    {
        m_Mode = mode;
        m_Call = call;
        m_Actions = 0;
        BuildScene();
        for (int index = 0; index < 12; ++index)
            Frame(index);
        DestroyScene();
    }

    // --- What the callbacks do ----------------------------------------------------------------

    void OnFilter(QorvObject* filter)
    {
        Object* native = ScriptingWrapper::GetCachedPointer(filter);
        ASSERT_NE(native, nullptr) << "a filter reads on a behaviour that is gone";
        const int32_t id = native->GetInstanceID();
        OnCall(id == m_ListenerFilterID ? "OnAudioFilterRead(listener)" : "OnAudioFilterRead(source)", id);
    }
    // What the mode names for the callback of `selfID` (a filter behaviour or the clip).
    std::vector<Object*> TargetsOf(int32_t selfID) const
    {
        const bool clip = selfID == m_ClipID;
        const bool listener = selfID == m_ListenerFilterID;
        Object* self = Object::IDToPointer(selfID);
        Object* owner = clip || !listener ? static_cast<Object*>(LiveObjectOfID<AudioSource>(m_SourceID))
                                          : static_cast<Object*>(LiveObjectOfID<AudioListener>(m_ListenerID));
        switch (m_Mode->target)
        {
        case Target::kSelf:
            return {self};
        case Target::kOwner:
            return {owner};
        case Target::kGameObject:
        {
            Object* holder = clip ? owner : self;
            auto* component = holder != nullptr && holder->Is<Vexel::Component>()
                                  ? static_cast<Vexel::Component*>(holder)
                                  : nullptr;
            return {component != nullptr ? component->GetGameObjectPtr() : nullptr};
        }
        case Target::kScene:
        {
            std::vector<Object*> all;
            for (int32_t id : m_Scene)
                if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                    if (gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
                        all.push_back(gameObject);
            all.push_back(Object::IDToPointer(m_ClipID));
            return all;
        }
        }
        return {};
    }
    void OnCall(const char* call, int32_t selfID)
    {
        ++m_Seen[call];
        // The case's action, on the first few calls of its kind; not from within itself.
        if (m_Mode == nullptr || m_Building || std::strcmp(call, m_Call) != 0 || m_Acting || m_Actions >= 3)
            return;
        const std::vector<Object*> targets = TargetsOf(selfID);
        ++m_Actions;
        m_Acting = true;
        // Each target by instance id: destroying one may take the next with it.
        std::vector<int32_t> ids;
        for (Object* target : targets)
            if (target != nullptr)
                ids.push_back(target->GetInstanceID());
        for (int32_t id : ids)
        {
            Object* target = Object::IDToPointer(id);
            if (target == nullptr)
                continue;
            switch (m_Mode->action)
            {
            case Action::kDestroy:
                Call<void>(m_Destroy, Wrap(target));
                break;
            case Action::kDestroyImmediate:
                Call<void>(m_DestroyImmediate, Wrap(target));
                break;
            case Action::kDisable:
                if (target->Is<Behaviour>())
                    Call<void>(m_SetEnabled, Wrap(target), false);
                break;
            case Action::kDeactivate:
                if (target->Is<GameObject>())
                    Call<void>(m_SetActive, Wrap(target), false);
                break;
            }
        }
        m_Acting = false;
    }

    AudioManager* m_Audio = nullptr;
    const QorvMethod* m_Destroy = nullptr;
    const QorvMethod* m_DestroyImmediate = nullptr;
    const QorvMethod* m_SetEnabled = nullptr;
    const QorvMethod* m_SetActive = nullptr;

    std::vector<int32_t> m_Scene;
    int32_t m_ClipID = 0;
    int32_t m_SourceID = 0;
    int32_t m_ListenerID = 0;
    int32_t m_SourceFilterID = 0;
    int32_t m_ListenerFilterID = 0;
    const Mode* m_Mode = nullptr;
    const char* m_Call = "";
    int m_Actions = 0;
    bool m_Acting = false;
    bool m_Building = false;
    std::map<std::string, int> m_Seen;
};

// Without an action the scene makes every audio call, so each case below reaches the call it names.
TEST_F(AudioDestructionStress, TheSceneMakesEveryAudioCall)
{
    Watchdog watchdog("the audio scene", std::chrono::seconds(120));
    LogCapture log;
    RunScene(nullptr, "");
    for (const char* call : kCalls)
        EXPECT_GT(m_Seen[call], 0) << call;
}

// A callback that waited for a lock its own thread holds would hang: the watchdog ends the run.
TEST_F(AudioDestructionStress, EveryAudioCallInEveryModeRunsTheSceneAndTearsItDown)
{
    Watchdog watchdog("the audio callbacks' destruction cases", std::chrono::seconds(300));
    {
        LogCapture log;
        RunScene(nullptr, "");
    }
    const size_t objectsBefore = Object::GetLiveObjectCount();
    for (const Mode& mode : kModes)
    {
        for (const char* call : kCalls)
        {
            SCOPED_TRACE(std::string(mode.name) + " in " + call);
            m_Seen.clear();
            LogCapture log;
            RunScene(&mode, call);
            EXPECT_GT(m_Seen[call], 0) << "the call came";
            EXPECT_EQ(Object::GetLiveObjectCount(), objectsBefore) << "the scene's objects are all gone";
            EXPECT_EQ(m_Audio->GetSoundManager()->GetChannelCount(), 0u) << "no channel outlives its source";
            if (HasFatalFailure())
                return;
        }
    }
}
} // namespace audio_destruction_stress
