// The destruction stress test: a small scene (a camera rendering into a target texture through
// two image filters and one of the after-opaque stage, a light, a parent with two mesh renderers
// below it, one of them nested a level deeper, a legacy animation on the parent moving its
// children and firing events, a user-interface panel with a child element, an actor whose Animator
// plays a controller with state machine behaviours, clip events and an IK pass on a human avatar,
// and 2D bodies touching each other and a trigger) with a script on every game object
// (EngineTests.Wrecker, Managed/StressScripts.decl). Every engine message handler, every step of
// the script's coroutine, its message receiver, its animation event methods and the state machine
// behaviours' messages hand their call to the test, which does what the case's mode says through
// the script API: destroy (later or at once) the behaviour, its game object, its parent, the
// camera, the camera's target texture, the texture an image filter reads, a renderer or another
// scene object, start a coroutine, disable the behaviour or deactivate its game object. Each (mode, call) pair runs the scene for a few frames of the engine's frame steps
// (updates, delayed calls, messages by name, hierarchy and rectangle changes, the application's
// pause, focus, level-loaded and quit messages, the GUI's repaint with a control asked for after
// the script's action, the renderer scene's visibility, culling and rendering) and tears it down;
// it runs clean under the address sanitizer.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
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
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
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
                              "OnGUI",
                              "OnTransformParentChanged",
                              "OnTransformChildrenChanged",
                              "OnRectTransformDimensionsChange",
                              "OnLevelWasLoaded",
                              "OnApplicationPause",
                              "OnApplicationFocus",
                              "OnApplicationQuit",
                              "OnCollisionEnter2D",
                              "OnCollisionStay2D",
                              "OnCollisionExit2D",
                              "OnTriggerEnter2D",
                              "OnTriggerStay2D",
                              "OnTriggerExit2D",
                              "OnAnimatorMove",
                              "OnAnimatorIK",
                              "OnClipEvent",
                              "OnStateEnter",
                              "OnStateUpdate",
                              "OnStateExit",
                              "OnStateMove",
                              "OnStateIK",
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
    kTargetTexture,
    kFilterSource,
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
    {"Destroy(targetTexture)", Action::kDestroy, Target::kTargetTexture},
    {"Destroy(source)", Action::kDestroy, Target::kFilterSource},
    {"DestroyImmediate(this)", Action::kDestroyImmediate, Target::kSelf},
    {"DestroyImmediate(gameObject)", Action::kDestroyImmediate, Target::kGameObject},
    {"DestroyImmediate(parent)", Action::kDestroyImmediate, Target::kParent},
    {"DestroyImmediate(camera)", Action::kDestroyImmediate, Target::kCamera},
    {"DestroyImmediate(renderer)", Action::kDestroyImmediate, Target::kRenderer},
    {"DestroyImmediate(other)", Action::kDestroyImmediate, Target::kOther},
    {"DestroyImmediate(targetTexture)", Action::kDestroyImmediate, Target::kTargetTexture},
    {"DestroyImmediate(source)", Action::kDestroyImmediate, Target::kFilterSource},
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

// On the GUI tests' fixture: the services level, where the immediate-mode GUI module runs, and the
// GUI's managed objects (the layout caches of every OnGUI) finalised at the end.
class DestructionStress : public GUITest
{
protected:
    DestructionStress() { m_ExtraClasses = &RegisterClass_Animator; }

    void SetUp() override
    {
        GUITest::SetUp();
        if (HasFatalFailure())
            return;
        // Destroyed objects are freed at once on the destroying thread: a use of one after the
        // script call that destroyed it then meets freed memory every time, where the deletion
        // thread would free it at some later point.
        m_DeletionThreadRan = IsBatchDeleteThreadRunning();
        StopBatchDeleteThread();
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
        MakeActorAssets();
        m_Destroy = Member("VexelEngine.Object", "Destroy", {"VexelEngine.Object"});
        m_DestroyImmediate = Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"});
        m_StartCoroutine =
            Member("VexelEngine.CilBehaviour", "StartCoroutine", {"System.Collections.IEnumerator"});
        m_SetEnabled = Member("VexelEngine.Behaviour", "set_enabled", {"System.Boolean"});
        m_SetActive = Member("VexelEngine.GameObject", "SetActive", {"System.Boolean"});
        m_AddComponent = Member("VexelEngine.GameObject", "AddComponent", {"System.Type"});
        m_Steps = Member("EngineTests.Wrecker", "Steps", {});
        m_FinalizeCoroutine = Member("VexelEngine.Coroutine", "Finalize", {});
        m_SetUseGUILayout = Member("VexelEngine.CilBehaviour", "set_useGUILayout", {"System.Boolean"});
        m_GetControlID = Member("VexelEngine.GUIUtility", "GetControlID", {"System.Int32", "VexelEngine.FocusType"});
        WreckerHook() = [this](const char* call, QorvObject* wrecker)
        {
            if (std::strcmp(call, "OnRenderImage") == 0)
                m_Filters.push_back(FilterCall{LiveObjectOfID<RenderTexture>(m_TargetTextureID) != nullptr,
                                               WreckerFilterArguments().destination});
            const int actions = m_Actions;
            OnCall(call, wrecker);
            if (m_Actions != actions)
                m_AnimatorAfterActions.push_back(LiveObjectOfID<Animator>(m_AnimatorID) != nullptr);
            // The GUI's next control, after the action, takes its id from the behaviour's list.
            if (std::strcmp(call, "OnGUI") == 0)
            {
                const int32_t id = Call<int32_t>(m_GetControlID, 1, 0);
                if (m_Actions != actions)
                    m_IDsAfterActions.push_back(id);
            }
        };
    }
    void TearDown() override
    {
        WreckerHook() = nullptr;
        if (m_SavedCaps != nullptr)
        {
            DestroyScene();
            DestroyObjectImmediate(Object::IDToPointer(m_MeshID));
            for (int32_t id : {m_ControllerID, m_ActorClipID, m_AvatarID})
                DestroyObjectImmediate(Object::IDToPointer(id));
            m_Humanoid.reset();
            GetTempBufferManager()->ReleaseAll();
            DestroyTempBufferManager();
            m_Device.reset();
            GetGraphicsCaps() = *m_SavedCaps;
            ReleaseScreenManager();
        }
        if (m_DeletionThreadRan)
            StartBatchDeleteThread();
        GUITest::TearDown();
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
    // The actor's assets: a human avatar, and a controller whose base layer (with its IK pass) goes
    // from "Idle" to "Walk" at a fiftieth of Idle's one-second loop, both playing a clip that moves
    // the root along x and calls "OnClipEvent" every 0.02 s.
    void MakeActorAssets()
    {
        m_Humanoid = AnimationTest::MakeHumanoid();
        auto* avatar =
            static_cast<Avatar*>(Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        avatar->SetAvatarConstant(m_Humanoid->avatar);
        m_AvatarID = avatar->GetInstanceID();
        AnimationTest::ClipBaker baker;
        baker.BindSlot(motrix::kClipMotionSlot,
                       baker.AddStreamedCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}}));
        for (int32_t slot = 1; slot < 6; ++slot)
            baker.BindSlot(motrix::kClipMotionSlot + slot, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 6, baker.AddConstantCurve(1.0f));
        AnimationClip* clip = BakedClipTest::NewBakedClip("Stride", baker);
        ASSERT_NE(clip, nullptr);
        for (int i = 0; i < 50; ++i)
        {
            AnimationEvent event;
            event.time = 0.01f + 0.02f * float(i);
            event.functionName = "OnClipEvent";
            clip->AddEvent(event);
        }
        m_ActorClipID = clip->GetInstanceID();
        auto* controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_ControllerID = controller->GetInstanceID();
        controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
        AnimationTest::ControllerDesc desc;
        AnimationTest::StateDesc idle{"Idle"};
        idle.trees = {AnimationTest::OneLeafTree(0)};
        idle.loop = true;
        idle.transitions = {{1, {}}};
        idle.transitions[0].hasExitTime = true;
        idle.transitions[0].exitTime = 0.02f;
        idle.transitions[0].duration = 0.01f;
        idle.transitions[0].hasFixedDuration = true;
        AnimationTest::StateDesc walk{"Walk"};
        walk.trees = {AnimationTest::OneLeafTree(0)};
        walk.loop = true;
        AnimationTest::StateMachineDesc machine;
        machine.states = {idle, walk};
        desc.stateMachines = {machine};
        desc.layers = {AnimationTest::LayerDesc{}};
        controller->SetControllerConstant(AnimationTest::BuildController(desc, controller->GetAllocator()));
    }
    // A WreckerState on each of the controller's states, made anew for each scene.
    void AttachStateBehaviours()
    {
        auto* controller = LiveObjectOfID<AnimatorController>(m_ControllerID);
        ASSERT_NE(controller, nullptr);
        controller->GetBehaviourDescription() = StateMachineBehaviourDescription();
        controller->GetBehaviours().clear();
        StateMachineBehaviourDescription& description = controller->GetBehaviourDescription();
        for (const char* state : {"Idle", "Walk"})
        {
            QorvObject* object = Call<QorvObject*>(
                Member("VexelEngine.ScriptableObject", "CreateInstance", {"System.Type"}),
                TypeOf(TestClass("WreckerState")));
            ASSERT_NE(object, nullptr);
            Object* native = ScriptingWrapper::GetCachedPointer(object);
            m_StateBehaviours.push_back(native->GetInstanceID());
            const uint32_t start = uint32_t(description.behaviourIndices.size());
            description.behaviourIndices.push_back(uint32_t(controller->GetBehaviours().size()));
            controller->GetBehaviours().push_back(PPtr<CilBehaviour>(static_cast<CilBehaviour*>(native)));
            const StateKey key{AnimationTest::NameID(std::string("Base Layer.") + state), 0};
            description.ranges.push_back({key, StateRange{start, 1u}});
        }
        std::sort(description.ranges.begin(), description.ranges.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        controller->AwakeFromLoad(0);
    }
    // The actor: an Animator with the controller and the human avatar.
    void MakeActor()
    {
        AttachStateBehaviours();
        if (HasFatalFailure())
            return;
        GameObject* actor = Make("Actor", nullptr, Vector3f(0, -2, 0));
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*actor, ClassID::Animator));
        ASSERT_NE(animator, nullptr);
        animator->m_Controller = LiveObjectOfID<AnimatorController>(m_ControllerID);
        animator->m_Avatar = LiveObjectOfID<Avatar>(m_AvatarID);
        m_AnimatorID = animator->GetInstanceID();
    }

    // A Wrecker through the script API. Its OnGUI runs without the layout pass: each layout pass
    // replaces the behaviour's layout groups, which only a collection would finalise.
    void AddWrecker(Object& gameObject)
    {
        if (QorvObject* wrecker =
                Call<QorvObject*>(m_AddComponent, Wrap(&gameObject), TypeOf(TestClass("Wrecker"))))
            Call<void>(m_SetUseGUILayout, wrecker, false);
    }

    // The scene, with a Wrecker added on every game object through the script API.
    void BuildScene()
    {
        GameObject* camera = Make("Camera", nullptr, Vector3f(0, 0, -10), "Camera");
        m_CameraID = camera->QueryComponent<Camera>()->GetInstanceID();
        auto* target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(64);
        target->SetHeight(64);
        target->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        m_TargetTextureID = target->GetInstanceID();
        camera->QueryComponent<Camera>()->SetTargetTexture(target);
        GameObject* light = Make("Light", nullptr, Vector3f(0, 5, 0), "Light");
        m_LightObjectID = light->GetInstanceID();
        GameObject* parent = Make("Parent", nullptr, Vector3f(0, 0, 0));
        const int32_t parentID = parent->GetInstanceID();
        GameObject* meshA = Make("MeshA", parent, Vector3f(-1, 0, 0), "MeshFilter", "MeshRenderer");
        m_RendererID = meshA->QueryComponent<Renderer>()->GetInstanceID();
        GameObject* nest = Make("Nest", parent, Vector3f(1, 0, 0));
        GameObject* meshB = Make("MeshB", nest, Vector3f(0, 1, 0), "MeshFilter", "MeshRenderer");
        m_OtherObjectID = meshB->GetInstanceID();
        MakeActor();
        // Two bodies pushing apart from an overlap, and a trigger zone over the first; the zone and
        // the second body move away in the third frame.
        Make("BodyA", nullptr, Vector3f(20, 0, 0), "Rigidbody2D", "BoxCollider2D");
        m_BodyID = Make("BodyB", nullptr, Vector3f(20.5f, 0, 0), "Rigidbody2D", "BoxCollider2D")->GetInstanceID();
        GameObject* zone = Make("Zone", nullptr, Vector3f(20, 0, 0), "BoxCollider2D");
        m_ZoneID = zone->GetInstanceID();
        if (auto* box = zone->QueryComponent<BoxCollider2D>())
            box->SetIsTrigger(true);
        m_ParentObjectID = parentID;
        m_NestObjectID = nest->GetInstanceID();
        GameObject* panel = CreateGameObject("Panel", "RectTransform", nullptr);
        m_Scene.push_back(panel->GetInstanceID());
        m_PanelID = panel->GetInstanceID();
        GameObject* element = CreateGameObject("Element", "RectTransform", nullptr);
        m_Scene.push_back(element->GetInstanceID());
        SetParent(*element->GetTransform(), panel->GetTransform(), kSetParentKeepLocal);
        if (auto* rect = dynamic_cast<UI::RectTransform*>(element->GetTransform()))
            rect->SetAnchorMax(Vector2f(1, 1));
        const std::vector<int32_t> made = m_Scene;
        for (int32_t id : made)
            if (Object* gameObject = Object::IDToPointer(id))
                AddWrecker(*gameObject);
        // A second filter on the camera: the chain then has a filter after the first one; and a
        // filter of the after-opaque stage.
        if (Object* cameraObject = Object::IDToPointer(m_Scene.front()))
        {
            AddWrecker(*cameraObject);
            Call<QorvObject*>(m_AddComponent, Wrap(cameraObject), TypeOf(TestClass("OpaqueWrecker")));
        }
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
        DestroyObjectImmediate(Object::IDToPointer(m_TargetTextureID));
        m_TargetTextureID = 0;
        for (int32_t id : m_StateBehaviours)
            DestroyObjectImmediate(Object::IDToPointer(id));
        m_StateBehaviours.clear();
        if (auto* controller = LiveObjectOfID<AnimatorController>(m_ControllerID))
        {
            controller->GetBehaviourDescription() = StateMachineBehaviourDescription();
            controller->GetBehaviours().clear();
        }
        ResetPlayerPauseState();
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
        if (index == 2)
            for (int32_t id : {m_ZoneID, m_BodyID})
                if (GameObject* away = LiveObjectOfID<GameObject>(id))
                    SetPosition(*away->GetTransform(), Vector3f(id == m_ZoneID ? 40.0f : 60.0f, 10, 0));
        // The 2D physics step: its collision and trigger messages.
        if (Physics2DManager* physics = GetPhysics2DManager())
            physics->FixedUpdate();
        m_Delayed->Update(DelayedCallManager::kRunFixedFrameRate);
        GetBehaviourManager().Update();
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        UpdateLegacyAnimations(m_Clocks.time, false);
        // The actor's frame: clip events, state machine behaviours, the move and the IK pass.
        if (Animator* animator = LiveObjectOfID<Animator>(m_AnimatorID))
            animator->Update(0.02f);
        GetLateBehaviourManager().Update();
        // Messages by name to every game object still there, and down every hierarchy.
        const std::vector<int32_t> scene = m_Scene;
        for (int32_t id : scene)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                Scripting::SendScriptingMessage(*gameObject, "Receive", nullptr);
        for (int32_t id : scene)
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                Scripting::BroadcastScriptingMessage(*gameObject, "Receive", nullptr);
        // The hierarchy changes: the nested renderer moves between the nest and the parent (its
        // parent-changed message, both holders' children-changed messages), and the panel's size
        // changes its element's rectangle.
        GameObject* moved = LiveObjectOfID<GameObject>(m_OtherObjectID);
        GameObject* holder = LiveObjectOfID<GameObject>(index % 2 == 0 ? m_ParentObjectID : m_NestObjectID);
        if (moved != nullptr && holder != nullptr && moved->GetTransform() != nullptr &&
            holder->GetTransform() != nullptr)
            SetParent(*moved->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
        if (GameObject* panel = LiveObjectOfID<GameObject>(m_PanelID))
            if (auto* rect = dynamic_cast<UI::RectTransform*>(panel->GetTransform()))
                rect->SetSizeDelta(Vector2f(10.0f + float(index), 20.0f));
        // The application's messages to every game object, as the player sends them.
        {
            MessageData level(index, kOnLevelWasLoaded.parameterType);
            SendMessageToEverything(kOnLevelWasLoaded, level);
            PlayerPauseFromPlatform(index % 2 == 0);
            MessageData focus(index % 2 != 0, kOnApplicationFocus.parameterType);
            SendMessageToEverything(kOnApplicationFocus, focus);
            if (index == 3)
            {
                MessageData none;
                SendMessageToEverything(kOnApplicationQuit, none);
            }
        }
        // The GUI's repaint of the first display: every OnGUI.
        if (GUIManager* gui = GetGUIManagerPtr())
            gui->RepaintGUIForDisplay(0);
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
    Object* TargetOf(Behaviour& self, Target target) const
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
        case Target::kTargetTexture:
            return LiveObjectOfID<RenderTexture>(m_TargetTextureID);
        case Target::kFilterSource:
            // Inside an image filter: the texture it reads.
            return WreckerFilterArguments().source != nullptr
                       ? ScriptingWrapper::GetCachedPointer(WreckerFilterArguments().source)
                       : nullptr;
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
        // A state machine behaviour (a script object without a game object, its message's
        // animator being the owner) stands for its animator but for itself: its game object is the
        // animator's, and it is disabled through the animator; it has no coroutines.
        Object* owner = WreckerStateOwner() != nullptr ? ScriptingWrapper::GetCachedPointer(WreckerStateOwner())
                                                       : nullptr;
        auto* animator = owner != nullptr && owner->Is<Animator>() ? static_cast<Animator*>(owner) : nullptr;
        const bool stateMachine = self->GetGameObjectPtr() == nullptr;
        if (stateMachine)
        {
            ASSERT_NE(animator, nullptr) << call << ": a state message for an animator that is gone";
        }
        // Only a Wrecker has the coroutine.
        if (m_Mode->action == Action::kStartCoroutine && wrecker->klass != TestClass("Wrecker"))
            return;
        Object* target = stateMachine && m_Mode->target != Target::kSelf ? TargetOf(*animator, m_Mode->target)
                                                                        : TargetOf(*self, m_Mode->target);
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
            Call<void>(m_SetEnabled, stateMachine ? Wrap(animator) : wrecker, false);
            break;
        case Action::kDeactivate:
            Call<void>(m_SetActive, Wrap(target), false);
            break;
        }
        m_Acting = false;
    }

    bool m_DeletionThreadRan = false;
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
    const QorvMethod* m_GetControlID = nullptr;
    const QorvMethod* m_SetUseGUILayout = nullptr;

    std::vector<int32_t> m_Scene;
    int32_t m_CameraID = 0;
    int32_t m_LightObjectID = 0;
    int32_t m_RendererID = 0;
    int32_t m_OtherObjectID = 0;
    int32_t m_ClipID = 0;
    int32_t m_TargetTextureID = 0;
    int32_t m_ParentObjectID = 0;
    int32_t m_NestObjectID = 0;
    int32_t m_PanelID = 0;
    int32_t m_ZoneID = 0;
    int32_t m_BodyID = 0;
    std::unique_ptr<AnimationTest::Humanoid> m_Humanoid;
    int32_t m_AvatarID = 0;
    int32_t m_ActorClipID = 0;
    int32_t m_ControllerID = 0;
    int32_t m_AnimatorID = 0;
    std::vector<int32_t> m_StateBehaviours;
    const Mode* m_Mode = nullptr;
    const char* m_Call = "";
    int m_Actions = 0;
    bool m_Acting = false;
    std::map<std::string, int> m_Seen;
    // Each OnRenderImage call: whether the camera's target texture was there when it began, and
    // the destination it was handed.
    struct FilterCall
    {
        bool targetAlive;
        QorvObject* destination;
    };
    std::vector<FilterCall> m_Filters;
    // Whether the actor's animator was there after each action.
    std::vector<bool> m_AnimatorAfterActions;
    // The control ids OnGUI got after its action.
    std::vector<int32_t> m_IDsAfterActions;
};

const Mode* ModeNamed(const char* name)
{
    for (const Mode& mode : kModes)
        if (std::strcmp(mode.name, name) == 0)
            return &mode;
    return nullptr;
}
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

// A behaviour destroying itself at once from its OnGUI: the call's id list lives to the call's end,
// so the controls after the destruction still get their ids from it.
TEST_F(DestructionStress, OnGUIDestroyingItsOwnBehaviourLeavesItsControlsTheirIDList)
{
    LogCapture log;
    RunScene(ModeNamed("DestroyImmediate(this)"), "OnGUI");
    EXPECT_EQ(m_Actions, 3);
    ASSERT_EQ(m_IDsAfterActions.size(), 3u);
    for (int32_t id : m_IDsAfterActions)
        EXPECT_GT(id, 0);
}

// A filter destroying the camera's target texture: the filter after it and the end of the chain
// then draw to the display (a null destination), never into the freed texture.
TEST_F(DestructionStress, AFilterDestroyingTheTargetTextureLeavesTheRestOfTheChainTheDisplay)
{
    for (const char* name : {"DestroyImmediate(targetTexture)", "Destroy(targetTexture)"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        m_Filters.clear();
        RunScene(ModeNamed(name), "OnRenderImage");
        size_t toTheDisplay = 0;
        bool gone = false;
        for (const FilterCall& filter : m_Filters)
        {
            gone = gone || !filter.targetAlive;
            if (gone && filter.destination == nullptr)
                ++toTheDisplay;
        }
        EXPECT_TRUE(gone);
        EXPECT_GT(toTheDisplay, 0u) << "the last filter of a frame after the destruction";
    }
}

// The animator's own callbacks run with immediate destruction disabled: a DestroyImmediate of its
// game object from them is refused with its error, and the animator goes on.
TEST_F(DestructionStress, OnAnimatorMoveAndOnAnimatorIKMayNotDestroyTheAnimatorImmediately)
{
    for (const char* call : {"OnAnimatorMove", "OnAnimatorIK"})
    {
        SCOPED_TRACE(call);
        LogCapture log;
        m_AnimatorAfterActions.clear();
        RunScene(ModeNamed("DestroyImmediate(gameObject)"), call);
        EXPECT_EQ(m_Actions, 3) << "a call in each of three frames";
        EXPECT_EQ(m_AnimatorAfterActions, std::vector<bool>(size_t(m_Actions), true));
        EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted"));
    }
}

// A script whose Awake destroys it: adding it answers null, and nothing of it is left.
TEST_F(DestructionStress, AddingAScriptWhoseAwakeDestroysItAnswersNull)
{
    for (const Mode* mode : {ModeNamed("DestroyImmediate(this)"), ModeNamed("DestroyImmediate(gameObject)")})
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
