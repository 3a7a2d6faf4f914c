// The destruction stress test: a small scene (a camera with an image filter, a light, a parent
// with two mesh renderers below it, one of them nested a level deeper, and a legacy animation on
// the parent moving its children and firing events) with a script on every game object
// (EngineTests.Wrecker, Managed/StressScripts.decl). Every engine message handler, every step of
// the script's coroutine, its message receiver and its animation event method hand their call to
// the test, which does
// what the case's mode says through the script API: destroy (later or at once) the behaviour, its
// game object, its parent, the camera, a renderer or another scene object, start a coroutine,
// disable the behaviour or deactivate its game object. Each (mode, call) pair runs the scene for a
// few frames of the engine's frame steps (updates, delayed calls, messages by name, the renderer
// scene's visibility, culling and rendering) and tears it down; it runs clean under the address
// sanitizer.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingMessages.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// Every call of the script class that the scene makes.
const char* const kCalls[] = {"Awake",
                              "OnEnable",
                              "Start",
                              "Update",
                              "LateUpdate",
                              "FixedUpdate",
                              "OnPreCull",
                              "OnPreRender",
                              "OnPostRender",
                              "OnRenderObject",
                              "OnWillRenderObject",
                              "OnBecameVisible",
                              "OnBecameInvisible",
                              "OnRenderImage",
                              "Receive",
                              "OnAnimationEvent",
                              "MoveNext",
                              "OnDisable",
                              "OnDestroy"};

enum class Action
{
    kNone,
    kDestroy,
    kDestroyImmediate,
    kStartCoroutine,
    kDisable,
    kDeactivate,
};
enum class Target
{
    kSelf,
    kGameObject,
    kParent,
    kCamera,
    kRenderer,
    kOther,
};
struct Mode
{
    const char* name;
    Action action;
    Target target;
};
const Mode kModes[] = {
    {"Destroy(this)", Action::kDestroy, Target::kSelf},
    {"Destroy(gameObject)", Action::kDestroy, Target::kGameObject},
    {"Destroy(parent)", Action::kDestroy, Target::kParent},
    {"Destroy(camera)", Action::kDestroy, Target::kCamera},
    {"Destroy(renderer)", Action::kDestroy, Target::kRenderer},
    {"Destroy(other)", Action::kDestroy, Target::kOther},
    {"DestroyImmediate(this)", Action::kDestroyImmediate, Target::kSelf},
    {"DestroyImmediate(gameObject)", Action::kDestroyImmediate, Target::kGameObject},
    {"DestroyImmediate(parent)", Action::kDestroyImmediate, Target::kParent},
    {"DestroyImmediate(camera)", Action::kDestroyImmediate, Target::kCamera},
    {"DestroyImmediate(renderer)", Action::kDestroyImmediate, Target::kRenderer},
    {"DestroyImmediate(other)", Action::kDestroyImmediate, Target::kOther},
    {"StartCoroutine", Action::kStartCoroutine, Target::kSelf},
    {"enabled = false", Action::kDisable, Target::kSelf},
    {"gameObject.SetActive(false)", Action::kDeactivate, Target::kGameObject},
};

// Frame clocks that a test moves: every clock reads `time`, the frame count is `frame`.
class FrameClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return time; }
    double GetFrameTime() const override { return time; }
    double GetActiveTime() const override { return time; }
    int32_t GetFrameCount() const override { return frame; }
    double time = 0.0;
    int32_t frame = 0;
};

// A unit cube's corners, enough for bounds that culling sees.
Mesh* NewBox()
{
    auto* mesh =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    std::vector<Vector3f> positions;
    for (int corner = 0; corner < 8; ++corner)
        positions.emplace_back((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                               (corner & 4) ? 0.5f : -0.5f);
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetIndices(indices, 12, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

class DestructionStress : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        if (HasFatalFailure())
            return;
        GetEngineServices().timeClocks = &m_Clocks;
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(64, 64));
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedCaps = std::make_unique<GraphicsCaps>(caps);
        caps.maxRenderTextureSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextures = true;
        caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        m_Device =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Recording);
        CreateTempBufferManager();
        m_Mesh = NewBox();
        m_MeshID = m_Mesh->GetInstanceID();
        m_Destroy = Member("VexelEngine.Object", "Destroy", {"VexelEngine.Object"});
        m_DestroyImmediate = Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"});
        m_StartCoroutine =
            Member("VexelEngine.CilBehaviour", "StartCoroutine", {"System.Collections.IEnumerator"});
        m_SetEnabled = Member("VexelEngine.Behaviour", "set_enabled", {"System.Boolean"});
        m_SetActive = Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"});
        m_AddComponent = Member("VexelEngine.GameObject", "AddComponent", {"System.Type"});
        m_Steps = Member("EngineTests.Wrecker", "Steps", {});
        m_FinalizeCoroutine = Member("VexelEngine.Coroutine", "Finalize", {});
        WreckerHook() = [this](const char* call, QorvObject* wrecker) { OnCall(call, wrecker); };
    }
    void TearDown() override
    {
        WreckerHook() = nullptr;
        if (m_SavedCaps != nullptr)
        {
            DestroyScene();
            DestroyObjectImmediate(Object::IDToPointer(m_MeshID));
            GetTempBufferManager()->ReleaseAll();
            DestroyTempBufferManager();
            m_Device.reset();
            GetGraphicsCaps() = *m_SavedCaps;
            ReleaseScreenManager();
        }
        EngineScriptsTest::TearDown();
    }

    // --- The scene ----------------------------------------------------------------------------

    GameObject* Make(const char* name, GameObject* parent, const Vector3f& position,
                     const char* component = nullptr, const char* more = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", component, more, nullptr);
        EXPECT_NE(gameObject, nullptr) << name;
        if (parent != nullptr)
            SetParent(*gameObject->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetPosition(*gameObject->GetTransform(), position);
        if (MeshFilter* filter = gameObject->QueryComponent<MeshFilter>())
            filter->SetSharedMesh(m_Mesh);
        m_Scene.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // The scene, with a Wrecker added on every game object through the script API.
    void BuildScene()
    {
        GameObject* camera = Make("Camera", nullptr, Vector3f(0, 0, -10), "Camera");
        m_CameraID = camera->QueryComponent<Camera>()->GetInstanceID();
        GameObject* light = Make("Light", nullptr, Vector3f(0, 5, 0), "Light");
        m_LightObjectID = light->GetInstanceID();
        GameObject* parent = Make("Parent", nullptr, Vector3f(0, 0, 0));
        const int32_t parentID = parent->GetInstanceID();
        GameObject* meshA = Make("MeshA", parent, Vector3f(-1, 0, 0), "MeshFilter", "MeshRenderer");
        m_RendererID = meshA->QueryComponent<Renderer>()->GetInstanceID();
        GameObject* nest = Make("Nest", parent, Vector3f(1, 0, 0));
        GameObject* meshB = Make("MeshB", nest, Vector3f(0, 1, 0), "MeshFilter", "MeshRenderer");
        m_OtherObjectID = meshB->GetInstanceID();
        const std::vector<int32_t> made = m_Scene;
        for (int32_t id : made)
            if (Object* gameObject = Object::IDToPointer(id))
                Call<QorvObject*>(m_AddComponent, Wrap(gameObject), TypeOf(TestClass("Wrecker")));
        // The scripts' Awake may have destroyed the parent.
        if (GameObject* live = LiveObjectOfID<GameObject>(parentID))
            AddParentAnimation(*live);
    }
    // A looping legacy clip on the parent moving both children, with an event every 0.02 s.
    void AddParentAnimation(GameObject& parent)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("sway");
        clip->m_Legacy = true;
        clip->m_WrapMode = 2;
        for (const char* path : {"MeshA", "Nest"})
        {
            Vector3Curve curve;
            curve.path = path;
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0.1f, Vector3f(0, 1, 0)));
            clip->m_PositionCurves.push_back(curve);
        }
        for (float time : {0.01f, 0.03f, 0.05f, 0.07f, 0.09f})
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "OnAnimationEvent";
            clip->AddEvent(event);
        }
        clip->NotifyUsers();
        m_ClipID = clip->GetInstanceID();
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(parent, ClassID::Animation));
        ASSERT_NE(animation, nullptr);
        animation->m_PlayAutomatically = false;
        animation->m_Animations.push_back(PPtr<AnimationClip>(m_ClipID));
        animation->Play("sway");
        animation->GetState("sway")->SetLastUpdateStamp(m_Clocks.time);
    }
    void DestroyScene()
    {
        m_Mode = nullptr;
        for (int32_t id : m_Scene)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                if (gameObject->GetTransform() == nullptr ||
                    gameObject->GetTransform()->GetParent() == nullptr)
                    DestroyObjectImmediate(gameObject);
        // Children of a root destroyed above went with it; a game object left without its
        // parent's destruction reaching it goes now.
        for (int32_t id : m_Scene)
            DestroyObjectImmediate(LiveObjectOfID<GameObject>(id));
        m_Scene.clear();
        DestroyObjectImmediate(Object::IDToPointer(m_ClipID));
        m_ClipID = 0;
        m_Delayed->Clear();
        // The pool keeps the frames' temporaries for reuse; none may still be in use.
        GetTempBufferManager()->GarbageCollect(0);
    }

    // One frame of the engine's steps, in the player loop's order; from the third frame on the
    // camera looks away, so the renderers become invisible.
    void Frame(int index)
    {
        m_Clocks.time += 0.02;
        ++m_Clocks.frame;
        if (index == 2)
            if (Camera* camera = LiveObjectOfID<Camera>(m_CameraID))
                SetPosition(*camera->GetGameObject().GetTransform(), Vector3f(0, 0, 10));
        GetFixedBehaviourManager().Update();
        m_Delayed->Update(DelayedCallManager::kRunFixedFrameRate);
        GetBehaviourManager().Update();
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        UpdateLegacyAnimations(m_Clocks.time, false);
        GetLateBehaviourManager().Update();
        // Messages by name to every game object still there, and down every hierarchy.
        const std::vector<int32_t> scene = m_Scene;
        for (int32_t id : scene)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                Scripting::SendScriptingMessage(*gameObject, "Receive", nullptr);
        for (int32_t id : scene)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                Scripting::BroadcastScriptingMessage(*gameObject, "Receive", nullptr);
        IRenderLoopServices* loop = GetEngineServices().renderLoop;
        ASSERT_NE(loop, nullptr);
        loop->UpdateRendererScene();
        loop->PrepareRenderers();
        loop->RenderOffscreenCameras();
        loop->RenderDisplayCameras(0);
        m_Delayed->Update(DelayedCallManager::kEndOfFrame);
    }
    void RunScene(const Mode* mode, const char* call)
    {
        m_Mode = mode;
        m_Call = call;
        m_Actions = 0;
        BuildScene();
        for (int index = 0; index < 4; ++index)
            Frame(index);
        DestroyScene();
    }

    // --- What the scripts' calls do -----------------------------------------------------------

    GameObject* ParentOf(GameObject& gameObject) const
    {
        Transform* transform = gameObject.GetTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    Object* TargetOf(CilBehaviour& self, Target target) const
    {
        GameObject* gameObject = self.GetGameObjectPtr();
        switch (target)
        {
        case Target::kSelf:
            return &self;
        case Target::kGameObject:
            return gameObject;
        case Target::kParent:
            return gameObject != nullptr ? ParentOf(*gameObject) : nullptr;
        case Target::kCamera:
            return LiveObjectOfID<Camera>(m_CameraID);
        case Target::kRenderer:
            if (Renderer* own = gameObject != nullptr ? gameObject->QueryComponent<Renderer>() : nullptr)
                return own;
            return LiveObjectOfID<Renderer>(m_RendererID);
        case Target::kOther:
            return LiveObjectOfID<GameObject>(
                gameObject != nullptr && gameObject->GetInstanceID() == m_LightObjectID ? m_OtherObjectID
                                                                                        : m_LightObjectID);
        }
        return nullptr;
    }
    // StartCoroutine(Steps()) through the script API. The handle it answers is finalised at once
    // (the collector would do it at some later point, in some later test), which leaves the
    // coroutine to the engine alone.
    void StartCoroutine(QorvObject* wrecker)
    {
        QorvObject* handle =
            Call<QorvObject*>(m_StartCoroutine, wrecker, Call<QorvObject*>(m_Steps, wrecker));
        if (handle == nullptr)
            return;
        Call<void>(m_FinalizeCoroutine, handle);
        qorv::gc::GarbageCollector::SuppressFinalize(handle);
    }
    void OnCall(const char* call, QorvObject* wrecker)
    {
        ++m_Seen[call];
        // Every script runs a coroutine from its Start.
        if (std::strcmp(call, "Start") == 0)
            StartCoroutine(wrecker);
        // The case's action, on the first few calls of its kind; not from within itself.
        if (m_Mode == nullptr || std::strcmp(call, m_Call) != 0 || m_Acting || m_Actions >= 3)
            return;
        Object* native = ScriptingWrapper::GetCachedPointer(wrecker);
        auto* self =
            native != nullptr && native->Is<CilBehaviour>() ? static_cast<CilBehaviour*>(native) : nullptr;
        ASSERT_NE(self, nullptr) << call << ": a script runs on a behaviour that is gone";
        Object* target = TargetOf(*self, m_Mode->target);
        if (target == nullptr)
            return;
        ++m_Actions;
        m_Acting = true;
        switch (m_Mode->action)
        {
        case Action::kNone:
            break;
        case Action::kDestroy:
            Call<void>(m_Destroy, Wrap(target));
            break;
        case Action::kDestroyImmediate:
            Call<void>(m_DestroyImmediate, Wrap(target));
            break;
        case Action::kStartCoroutine:
            StartCoroutine(wrecker);
            break;
        case Action::kDisable:
            Call<void>(m_SetEnabled, wrecker, false);
            break;
        case Action::kDeactivate:
            Call<void>(m_SetActive, Wrap(target), false);
            break;
        }
        m_Acting = false;
    }

    FrameClocks m_Clocks;
    RecordingGfxDevice m_Recording;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Device;
    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    Mesh* m_Mesh = nullptr;
    int32_t m_MeshID = 0;
    const QorvMethod* m_Destroy = nullptr;
    const QorvMethod* m_DestroyImmediate = nullptr;
    const QorvMethod* m_StartCoroutine = nullptr;
    const QorvMethod* m_SetEnabled = nullptr;
    const QorvMethod* m_SetActive = nullptr;
    const QorvMethod* m_AddComponent = nullptr;
    const QorvMethod* m_Steps = nullptr;
    const QorvMethod* m_FinalizeCoroutine = nullptr;

    std::vector<int32_t> m_Scene;
    int32_t m_CameraID = 0;
    int32_t m_LightObjectID = 0;
    int32_t m_RendererID = 0;
    int32_t m_OtherObjectID = 0;
    int32_t m_ClipID = 0;
    const Mode* m_Mode = nullptr;
    const char* m_Call = "";
    int m_Actions = 0;
    bool m_Acting = false;
    std::map<std::string, int> m_Seen;
};
} // namespace

// Without an action the scene makes every call of the script class, so each case below reaches
// the call it names.
TEST_F(DestructionStress, TheSceneMakesEveryCallOfTheScript)
{
    LogCapture log;
    RunScene(nullptr, "");
    for (const char* call : kCalls)
        EXPECT_GT(m_Seen[call], 0) << call;
}

TEST_F(DestructionStress, EveryCallInEveryModeRunsTheSceneAndTearsItDown)
{
    // A first run makes what lives on after the scene (the temporaries' pool, cached assets).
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
            LogCapture log;
            RunScene(&mode, call);
            EXPECT_EQ(Object::GetLiveObjectCount(), objectsBefore) << "the scene's objects are all gone";
            EXPECT_EQ(Coroutine::GetLiveCount(), 0) << "no coroutine outlives its behaviour";
            if (HasFatalFailure())
                return;
        }
    }
}

// A script whose Awake destroys it: adding it answers null, and nothing of it is left.
TEST_F(DestructionStress, AddingAScriptWhoseAwakeDestroysItAnswersNull)
{
    for (const Mode* mode : {&kModes[6], &kModes[7]})
    {
        SCOPED_TRACE(mode->name);
        LogCapture log;
        GameObject* host = Make("Host", nullptr, Vector3f(0, 0, 0));
        const int32_t hostID = host->GetInstanceID();
        m_Mode = mode;
        m_Call = "Awake";
        m_Actions = 0;
        QorvObject* added = Call<QorvObject*>(m_AddComponent, Wrap(host), TypeOf(TestClass("Wrecker")));
        m_Mode = nullptr;
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(m_Actions, 1);
        if (GameObject* left = LiveObjectOfID<GameObject>(hostID))
        {
            EXPECT_EQ(left->GetComponentCount(), 1u) << "only the transform";
        }
        DestroyScene();
    }
}
