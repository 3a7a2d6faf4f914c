// Skarrow.UICamera (UICamera.decl): the UI event system. The event handler (the first enabled,
// active event system) reads the input sources each frame, casts rays through every listed camera
// and turns the results into messages and hook calls.
//
// Every message and hook is script code that may destroy any object, disable event systems or
// change the static state: objects are checked for life (the engine's comparison by instance id)
// before each use, the source being processed is held in a local, and lists a script can change
// are walked over copies.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Cursor.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Physics2D.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/RaycastHit.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UICamera.usages.h"

namespace
{
using Cam = Skarrow_UICamera_t;
using Source = Skarrow_UICamera_MouseOrTouch_t;
using GO = VexelEngine_GameObject_t;
using Statics = Skarrow_UICamera_StaticFields;
using CamList = System_Collections_Generic_List_1_Skarrow_UICamera_t;
using SourceList = System_Collections_Generic_List_1_Skarrow_UICamera_MouseOrTouch_t;
using IdList = System_Collections_Generic_List_1_Int32_t;
using CamOps = qorv::corlib::ListOps<CamList, Cam*>;
using SourceOps = qorv::corlib::ListOps<SourceList, Source*>;
using IdOps = qorv::corlib::ListOps<IdList, int32_t>;
using Entry = Skarrow_UICamera_DepthEntry_t;

constexpr int32_t kKeyNone = 0;
constexpr int32_t kKeyMouse0 = 323;
constexpr int32_t kKeyJoystick0 = 330;
constexpr int32_t kSchemeMouse = 0;
constexpr int32_t kSchemeTouch = 1;
constexpr int32_t kSchemeController = 2;
constexpr int32_t kClickNone = 0;
constexpr int32_t kClickAlways = 1;
constexpr int32_t kClickBasedOnDelta = 2;
constexpr int32_t kControllerId = -100;

struct KnownClasses
{
    QorvClass* camera = nullptr;
    QorvClass* source = nullptr;
    QorvClass* sourceArray = nullptr;
    QorvClass* camList = nullptr;
    QorvClass* sourceList = nullptr;
    QorvClass* idList = nullptr;
    QorvClass* widget = nullptr;
    QorvClass* rect = nullptr;
    QorvClass* panel = nullptr;
    QorvClass* root = nullptr;
    QorvClass* collider = nullptr;
    QorvClass* collider2D = nullptr;
    QorvClass* rigidbody = nullptr;
    QorvClass* rigidbody2D = nullptr;
    QorvClass* boolean = nullptr;
    QorvClass* single = nullptr;
    QorvClass* vector2 = nullptr;
    QorvClass* keyCode = nullptr;
    QorvClass* input = nullptr;
    QorvClass* popup = nullptr;
};
KnownClasses gKnown;

const KnownClasses& Known()
{
    Skarrow_UICamera_ResolveClasses(nullptr);
    return gKnown;
}

Statics* S()
{
    return Skarrow_UICamera_Statics(Known().camera);
}

float Now()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

using SkarrowTools::Alive;

bool ActiveInHierarchy(GO* go)
{
    return Alive(go) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr);
}

VexelEngine_Transform_t* TransformOfObject(GO* go)
{
    return VexelEngine_GameObject_get_transform_Wrapper(go, nullptr);
}

template <class R> R* ComponentOnObject(GO* go, QorvClass* klass)
{
    if (!Alive(go))
        return nullptr;
    auto* found = reinterpret_cast<R*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(klass), nullptr));
    return Alive(found) ? found : nullptr;
}

// The selection is an input field: active in the hierarchy and carrying a UIInput.
bool HasInputField(GO* go)
{
    return ActiveInHierarchy(go) && ComponentOnObject<VexelEngine_Behaviour_t>(go, Known().input) != nullptr;
}

bool BehaviourActive(void* behaviour)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

float SqrLength(Vector2f v)
{
    return v.x * v.x + v.y * v.y;
}

QorvString* Text(const char* text)
{
    return qorv::vm::String::New(text);
}

QorvObject* BoxBool(bool value)
{
    return qorv::codegen::Box(Known().boolean, value);
}

QorvObject* BoxFloat(float value)
{
    return qorv::codegen::Box(Known().single, value);
}

QorvObject* BoxVector(Vector2f value)
{
    return qorv::codegen::Box(Known().vector2, value);
}

QorvObject* BoxKey(int32_t value)
{
    return qorv::codegen::Box(Known().keyCode, value);
}

void Notify(GO* go, const char* name, void* arg)
{
    Skarrow_UICamera_Notify(go, Text(name), static_cast<QorvObject*>(arg), nullptr);
}

// The hooks: each runs when set, before its message.
void HookVoid(Skarrow_UICamera_VoidDelegate_t* hook, GO* go)
{
    if (hook != nullptr)
        Skarrow_UICamera_VoidDelegate_Invoke(hook, go, nullptr);
}

void HookBool(Skarrow_UICamera_BoolDelegate_t* hook, GO* go, bool state)
{
    if (hook != nullptr)
        Skarrow_UICamera_BoolDelegate_Invoke(hook, go, state, nullptr);
}

void HookObject(Skarrow_UICamera_ObjectDelegate_t* hook, GO* go, GO* other)
{
    if (hook != nullptr)
        Skarrow_UICamera_ObjectDelegate_Invoke(hook, go, other, nullptr);
}

void HookVector(Skarrow_UICamera_VectorDelegate_t* hook, GO* go, Vector2f delta)
{
    if (hook != nullptr)
        Skarrow_UICamera_VectorDelegate_Invoke(hook, go, delta, nullptr);
}

void HookKey(Skarrow_UICamera_KeyCodeDelegate_t* hook, GO* go, int32_t key)
{
    if (hook != nullptr)
        Skarrow_UICamera_KeyCodeDelegate_Invoke(hook, go, key, nullptr);
}

int32_t Scheme()
{
    const int32_t key = S()->mCurrentKey;
    if (key == kKeyNone)
        return kSchemeTouch;
    return key < kKeyJoystick0 ? kSchemeMouse : kSchemeController;
}

void SetKey(int32_t key)
{
    Skarrow_UICamera_set_currentKey(key, nullptr);
}

Source* MouseRecord(int32_t button)
{
    return qorv::codegen::ArrayElement<Source*>(reinterpret_cast<QorvArray*>(S()->mMouse), button);
}

Source* NewSource()
{
    auto* record = qorv::codegen::New<Source>(Known().source);
    Skarrow_UICamera_MouseOrTouch_ctor(record, nullptr);
    return record;
}

VexelEngine_Camera_t* CameraOf(Cam* cam)
{
    return Alive(cam) ? Skarrow_UICamera_get_cachedCamera(cam, nullptr) : nullptr;
}

// The listed event systems at this moment, so that a script changing the list changes no walk.
std::vector<Cam*> ListedCameras()
{
    std::vector<Cam*> cams;
    CamList* list = S()->list;
    for (int32_t i = 0; list != nullptr && i < CamOps::Count(list); ++i)
        cams.push_back(CamOps::Get(list, i));
    return cams;
}

void SortList()
{
    CamList* list = S()->list;
    std::vector<Cam*> cams = ListedCameras();
    std::stable_sort(cams.begin(), cams.end(), [](Cam* a, Cam* b) {
        return Skarrow_UICamera_CompareFunc(a, b, nullptr) < 0;
    });
    for (size_t i = 0; i < cams.size(); ++i)
        qorv::codegen::ArrayElement<Cam*>(list->_items, int32_t(i)) = cams[i];
    ++list->_version;
}

// The widget and alpha checks of a UI hit: a widget must be visible and accept the point through its
// hit check; an object without a widget must not sit under a faded-out rectangle.
bool AcceptsHit(GO* go, Vector3f point)
{
    auto* widget = ComponentOnObject<Skarrow_UIWidget_t>(go, Known().widget);
    if (widget != nullptr)
    {
        if (!Skarrow_UIWidget_get_isVisible(widget, nullptr))
            return false;
        if (widget->hitCheck != nullptr && !Skarrow_UIWidget_HitCheck_Invoke(widget->hitCheck, point, nullptr))
            return false;
        return true;
    }
    auto* rect = SkarrowUI::InParents<Skarrow_UIRect_t>(TransformOfObject(go), Known().rect);
    if (rect != nullptr &&
        qorv::codegen::CallVirtual<float>(rect, Skarrow_UIRect_CalculateFinalAlpha_Slot,
                                          VexelEngine_Time_get_frameCount_Wrapper(nullptr)) < 0.001f)
        return false;
    return true;
}

// Entries of live accepted objects that are drawn (depth not int max), nearest first; entries of
// equal depth keep the query's order.
bool PickTop(std::vector<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    Statics* s = S();
    for (Entry& entry : entries)
    {
        if (!Alive(entry.go) || !Skarrow_UICamera_IsVisible_VexelEngine_Vector3_VexelEngine_GameObject(entry.point, entry.go, nullptr))
            continue;
        s->lastHit = entry.hit;
        s->mRayHitObject = entry.go;
        s->lastWorldPosition = entry.point;
        return true;
    }
    return false;
}

// The ray's point on the plane z = 0 in front of its origin.
bool OnPlane(const VexelEngine_Ray_t& ray, Vector3f& point)
{
    if (std::fabs(ray.m_Direction.z) < 1e-12f)
        return false;
    const float enter = -ray.m_Origin.z / ray.m_Direction.z;
    if (!(enter > 0.0f))
        return false;
    point = Vector3f(ray.m_Origin.x + ray.m_Direction.x * enter, ray.m_Origin.y + ray.m_Direction.y * enter,
                     ray.m_Origin.z + ray.m_Direction.z * enter);
    return true;
}

GO* ObjectOfComponent(void* component)
{
    return Alive(static_cast<VexelEngine_Component_t*>(component))
               ? VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr)
               : nullptr;
}

bool RaycastThrough(Cam* cam, Vector3f inPos)
{
    Statics* s = S();
    VexelEngine_Camera_t* camera = CameraOf(cam);
    if (camera == nullptr)
        return false;
    s->currentCamera = camera;
    const Vector3f vp = VexelEngine_Camera_ScreenToViewportPoint(camera, inPos, nullptr);
    if (std::isnan(vp.x) || std::isnan(vp.y) || vp.x < 0.0f || vp.x > 1.0f || vp.y < 0.0f || vp.y > 1.0f)
        return false;
    const VexelEngine_Ray_t ray = VexelEngine_Camera_ScreenPointToRay(camera, inPos, nullptr);
    const int32_t mask = VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr) & cam->eventReceiverMask.m_Mask;
    const float dist = cam->rangeDistance > 0.0f ? cam->rangeDistance
                                                 : VexelEngine_Camera_get_farClipPlane_Wrapper(camera, nullptr) -
                                                       VexelEngine_Camera_get_nearClipPlane_Wrapper(camera, nullptr);
    switch (cam->eventType)
    {
    case 0: // World3D
    {
        VexelEngine_RaycastHit_t hit = {};
        if (!VexelEngine_Physics_Raycast_VexelEngine_Ray_VexelEngine_RaycastHitRef_Single_Int32(ray, &hit, dist, mask,
                                                                                                 nullptr))
            return false;
        s->lastHit = hit;
        s->lastWorldPosition = hit.m_Point;
        GO* go = ObjectOfComponent(hit.m_Collider);
        CamList* list = s->list;
        Cam* first = list != nullptr && CamOps::Count(list) > 0 ? CamOps::Get(list, 0) : nullptr;
        if (first == nullptr || !first->eventsGoToColliders)
        {
            auto* body = Skarrow_UICamera_FindRootRigidbody(go != nullptr ? TransformOfObject(go) : nullptr, nullptr);
            if (Alive(body))
                go = ObjectOfComponent(body);
        }
        s->mRayHitObject = go;
        return true;
    }
    case 1: // UI3D
    {
        QorvArray* hits = VexelEngine_Physics_RaycastAll_VexelEngine_Ray_Single_Int32(ray, dist, mask, nullptr);
        const int32_t count = hits != nullptr ? qorv::codegen::ArrayLength(hits) : 0;
        if (count == 0)
            return false;
        std::vector<VexelEngine_RaycastHit_t> all;
        for (int32_t i = 0; i < count; ++i)
            all.push_back(qorv::codegen::ArrayElement<VexelEngine_RaycastHit_t>(hits, i));
        if (count == 1)
        {
            // A collider whose widgets are all switched off is not drawn, so it is not hit alone either.
            GO* go = ObjectOfComponent(all[0].m_Collider);
            if (go == nullptr || !AcceptsHit(go, all[0].m_Point) ||
                Skarrow_PLIXTools_CalculateRaycastDepth(go, nullptr) == INT32_MAX ||
                !Skarrow_UICamera_IsVisible_VexelEngine_Vector3_VexelEngine_GameObject(all[0].m_Point, go, nullptr))
                return false;
            s->lastHit = all[0];
            s->lastWorldPosition = all[0].m_Point;
            s->mRayHitObject = go;
            return true;
        }
        std::vector<Entry> entries;
        for (const VexelEngine_RaycastHit_t& hit : all)
        {
            GO* go = ObjectOfComponent(hit.m_Collider);
            if (go == nullptr || !AcceptsHit(go, hit.m_Point))
                continue;
            const int32_t depth = Skarrow_PLIXTools_CalculateRaycastDepth(go, nullptr);
            if (depth == INT32_MAX)
                continue;
            Entry entry = {};
            entry.depth = depth;
            entry.hit = hit;
            entry.point = hit.m_Point;
            entry.go = go;
            entries.push_back(entry);
        }
        return PickTop(entries);
    }
    case 2: // World2D
    {
        Vector3f point;
        if (!OnPlane(ray, point))
            return false;
        auto* c = VexelEngine_Physics2D_OverlapPoint(Vector2f(point.x, point.y), mask, nullptr);
        GO* go = ObjectOfComponent(c);
        if (go == nullptr)
            return false;
        s->lastWorldPosition = point;
        if (!cam->eventsGoToColliders)
        {
            auto* body = Skarrow_UICamera_FindRootRigidbody2D(TransformOfObject(go), nullptr);
            if (Alive(body))
                go = ObjectOfComponent(body);
        }
        s->mRayHitObject = go;
        return true;
    }
    case 3: // UI2D
    {
        Vector3f point;
        if (!OnPlane(ray, point))
            return false;
        s->lastWorldPosition = point;
        QorvArray* found = VexelEngine_Physics2D_OverlapPointAll(Vector2f(point.x, point.y), mask, nullptr);
        const int32_t count = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
        std::vector<GO*> objects;
        for (int32_t i = 0; i < count; ++i)
            objects.push_back(ObjectOfComponent(qorv::codegen::ArrayElement<VexelEngine_Component_t*>(found, i)));
        if (count == 1)
        {
            GO* go = objects[0];
            if (go == nullptr || !AcceptsHit(go, point) || Skarrow_PLIXTools_CalculateRaycastDepth(go, nullptr) == INT32_MAX ||
                !Skarrow_UICamera_IsVisible_VexelEngine_Vector3_VexelEngine_GameObject(point, go, nullptr))
                return false;
            s->mRayHitObject = go;
            return true;
        }
        std::vector<Entry> entries;
        for (GO* go : objects)
        {
            if (go == nullptr || !AcceptsHit(go, point))
                continue;
            const int32_t depth = Skarrow_PLIXTools_CalculateRaycastDepth(go, nullptr);
            if (depth == INT32_MAX)
                continue;
            Entry entry = {};
            entry.depth = depth;
            entry.point = point;
            entry.go = go;
            entries.push_back(entry);
        }
        const VexelEngine_RaycastHit_t kept = s->lastHit;
        const bool picked = PickTop(entries);
        s->lastHit = kept;
        return picked;
    }
    default:
        return false;
    }
}

// The event system of the object's layer or, without an object, the first listed one; it and its
// camera become current while a borrowed controller source delivers an event.
void UseSystemFor(GO* go)
{
    Statics* s = S();
    Cam* cam = nullptr;
    if (Alive(go))
        cam = Skarrow_UICamera_FindCameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(go, nullptr), nullptr);
    else if (s->list != nullptr && CamOps::Count(s->list) > 0)
        cam = CamOps::Get(s->list, 0);
    s->current = cam;
    s->currentCamera = CameraOf(cam);
}

// With no source current, the controller is borrowed for an event and given back afterwards.
struct BorrowedSource
{
    Cam* current = nullptr;
    VexelEngine_Camera_t* camera = nullptr;
    bool borrowed = false;

    BorrowedSource()
    {
        Statics* s = S();
        current = s->current;
        camera = s->currentCamera;
        if (s->currentTouch == nullptr)
        {
            borrowed = true;
            s->currentTouch = s->controller;
            s->currentTouchID = kControllerId;
        }
    }
    void Restore() const
    {
        if (!borrowed)
            return;
        Statics* s = S();
        s->current = current;
        s->currentCamera = camera;
        s->currentTouch = nullptr;
        s->currentTouchID = kControllerId;
    }
};

void Deselect()
{
    Statics* s = S();
    GO* selected = s->mSelected;
    if (Alive(selected))
    {
        Notify(selected, "OnSelect", BoxBool(false));
        HookBool(S()->onSelect, selected, false);
    }
}

void SetClickNone()
{
    if (Source* touch = S()->currentTouch)
        touch->clickNotification = kClickNone;
}

void SendHover(GO* go, bool state)
{
    HookBool(S()->onHover, go, state);
    Notify(go, "OnHover", BoxBool(state));
}
} // namespace

// --- the input source record ---------------------------------------------------------------------

extern "C" void Skarrow_UICamera_MouseOrTouch_ctor(Source* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->clickNotification = kClickAlways;
    self->touchBegan = true;
}

extern "C" float Skarrow_UICamera_MouseOrTouch_get_deltaTime(Source* self, const QorvMethod*)
{
    return Now() - qorv::codegen::NullCheck(self)->pressTime;
}

extern "C" bool Skarrow_UICamera_MouseOrTouch_get_isOverUI(Source* self, const QorvMethod*)
{
    GO* go = qorv::codegen::NullCheck(self)->current;
    if (!Alive(go) || go == S()->fallThrough)
        return false;
    return SkarrowUI::InParents<Skarrow_UIRoot_t>(TransformOfObject(go), Known().root) != nullptr;
}

// --- construction --------------------------------------------------------------------------------

extern "C" void Skarrow_UICamera_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_cctor);
    Statics* s = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    s->list = CamOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UICamera>"));
    s->showTooltips = true;
    s->currentTouchID = kControllerId;
    s->mCurrentKey = 48;
    s->mUsingTouchEvents = true;
    QorvClass* sourceClass = QORV_CLASS("Skarrow.UICamera/MouseOrTouch");
    auto* mouse = qorv::codegen::NewArray(sourceClass, 3);
    for (int32_t b = 0; b < 3; ++b)
    {
        auto* record = qorv::codegen::New<Source>(sourceClass);
        Skarrow_UICamera_MouseOrTouch_ctor(record, nullptr);
        qorv::codegen::ArrayElement<Source*>(mouse, b) = record;
    }
    s->mMouse = reinterpret_cast<decltype(s->mMouse)>(mouse);
    s->controller = qorv::codegen::New<Source>(sourceClass);
    Skarrow_UICamera_MouseOrTouch_ctor(s->controller, nullptr);
    s->activeTouches = SourceOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UICamera/MouseOrTouch>"));
    s->mTouchIDs = IdOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

extern "C" void Skarrow_UICamera_ctor(Cam* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->eventType = 1;
    self->eventReceiverMask.m_Mask = -1;
    self->useMouse = true;
    self->useTouch = true;
    self->allowMultiTouch = true;
    self->useKeyboard = true;
    self->useController = true;
    self->stickyTooltip = true;
    self->tooltipDelay = 1.0f;
    self->mouseDragThreshold = 4.0f;
    self->mouseClickThreshold = 10.0f;
    self->touchDragThreshold = 40.0f;
    self->touchClickThreshold = 40.0f;
    self->rangeDistance = -1.0f;
    self->horizontalAxisName = Text("Horizontal");
    self->verticalAxisName = Text("Vertical");
    self->scrollAxisName = Text("Mouse ScrollWheel");
    self->commandClick = true;
    self->submitKey0 = 13;
    self->submitKey1 = 330;
    self->cancelKey0 = 27;
    self->cancelKey1 = 331;
}

extern "C" void Skarrow_UICamera_ResolveClasses(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_ResolveClasses);
    gKnown.camera = QORV_CLASS("Skarrow.UICamera");
    gKnown.source = QORV_CLASS("Skarrow.UICamera/MouseOrTouch");
    gKnown.widget = QORV_CLASS("Skarrow.UIWidget");
    gKnown.rect = QORV_CLASS("Skarrow.UIRect");
    gKnown.panel = QORV_CLASS("Skarrow.UIPanel");
    gKnown.root = QORV_CLASS("Skarrow.UIRoot");
    gKnown.collider = QORV_CLASS("VexelEngine.Collider");
    gKnown.collider2D = QORV_CLASS("VexelEngine.Collider2D");
    gKnown.rigidbody = QORV_CLASS("VexelEngine.Rigidbody");
    gKnown.rigidbody2D = QORV_CLASS("VexelEngine.Rigidbody2D");
    gKnown.boolean = QORV_CLASS("System.Boolean");
    gKnown.single = QORV_CLASS("System.Single");
    gKnown.vector2 = QORV_CLASS("VexelEngine.Vector2");
    gKnown.keyCode = QORV_CLASS("VexelEngine.KeyCode");
    gKnown.input = QORV_CLASS("Skarrow.UIInput");
    gKnown.popup = QORV_CLASS("Skarrow.UIPopupList");
}

// --- shared state ----------------------------------------------------------------------------------

extern "C" int32_t Skarrow_UICamera_get_currentScheme(const QorvMethod*)
{
    return Scheme();
}

extern "C" void Skarrow_UICamera_set_currentScheme(int32_t value, const QorvMethod*)
{
    SetKey(value == kSchemeMouse ? kKeyMouse0 : value == kSchemeTouch ? kKeyNone : value == kSchemeController ? kKeyJoystick0 : 48);
}

extern "C" int32_t Skarrow_UICamera_get_currentKey(const QorvMethod*)
{
    return S()->mCurrentKey;
}

extern "C" void Skarrow_UICamera_set_currentKey(int32_t value, const QorvMethod*)
{
    Statics* s = S();
    if (s->mCurrentKey == value)
        return;
    const int32_t before = Scheme();
    s->mCurrentKey = value;
    const int32_t after = Scheme();
    if (before == after)
        return;
    Skarrow_UICamera_HideTooltip(nullptr);
    if (after != kSchemeMouse)
    {
        VexelEngine_Cursor_set_visible_Wrapper(false, nullptr);
        VexelEngine_Cursor_set_lockState_Wrapper(1, nullptr);
        MouseRecord(0)->ignoreDelta = 2;
    }
    else
    {
        VexelEngine_Cursor_set_lockState_Wrapper(0, nullptr);
        VexelEngine_Cursor_set_visible_Wrapper(true, nullptr);
    }
    if (auto* hook = S()->onSchemeChange)
        Skarrow_UICamera_OnSchemeChange_Invoke(hook, nullptr);
}

extern "C" Vector2f Skarrow_UICamera_get_lastEventPosition(const QorvMethod*)
{
    Statics* s = S();
    if (Scheme() == kSchemeController && Alive(s->mHover))
    {
        GO* go = s->mHover;
        VexelEngine_Camera_t* camera = SkarrowUI::CameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(go, nullptr));
        if (camera != nullptr)
        {
            // The centre of the world bounds of every widget under the hovered object, on screen.
            const AABB bounds = Skarrow_PLIXMath_WorldWidgetBounds(TransformOfObject(go), nullptr);
            const Vector3f centre = bounds.GetCenter();
            const Vector3f screen = VexelEngine_Camera_WorldToScreenPoint(camera, centre, nullptr);
            return Vector2f(screen.x, screen.y);
        }
    }
    return s->mLastPos;
}

extern "C" void Skarrow_UICamera_set_lastEventPosition(Vector2f value, const QorvMethod*)
{
    S()->mLastPos = value;
}

extern "C" Vector2f Skarrow_UICamera_get_lastTouchPosition(const QorvMethod*)
{
    return S()->mLastPos;
}

extern "C" void Skarrow_UICamera_set_lastTouchPosition(Vector2f value, const QorvMethod*)
{
    S()->mLastPos = value;
}

extern "C" VexelEngine_Ray_t Skarrow_UICamera_get_currentRay(const QorvMethod*)
{
    Statics* s = S();
    if (Alive(s->currentCamera) && s->currentTouch != nullptr)
        return VexelEngine_Camera_ScreenPointToRay(s->currentCamera,
                                                   Vector3f(s->currentTouch->pos.x, s->currentTouch->pos.y, 0.0f), nullptr);
    return VexelEngine_Ray_t{};
}

extern "C" VexelEngine_Camera_t* Skarrow_UICamera_get_cachedCamera(Cam* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_get_cachedCamera);
    if (!Alive(qorv::codegen::NullCheck(self)->mCam))
        self->mCam = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
    return Alive(self->mCam) ? self->mCam : nullptr;
}

extern "C" Cam* Skarrow_UICamera_get_eventHandler(const QorvMethod*)
{
    for (Cam* cam : ListedCameras())
        if (Alive(cam) && BehaviourActive(cam))
            return cam;
    return nullptr;
}

extern "C" bool Skarrow_UICamera_get_handlesEvents(Cam* self, const QorvMethod*)
{
    return Skarrow_UICamera_get_eventHandler(nullptr) == self;
}

extern "C" VexelEngine_Camera_t* Skarrow_UICamera_get_mainCamera(const QorvMethod*)
{
    return CameraOf(Skarrow_UICamera_get_eventHandler(nullptr));
}

extern "C" GO* Skarrow_UICamera_get_hoveredObject(const QorvMethod*)
{
    Statics* s = S();
    if (s->currentTouch != nullptr && s->currentTouch->dragStarted)
        return s->currentTouch->current;
    if (ActiveInHierarchy(s->mHover))
        return s->mHover;
    s->mHover = nullptr;
    return nullptr;
}

extern "C" void Skarrow_UICamera_set_hoveredObject(GO* go, const QorvMethod*)
{
    Statics* s = S();
    if (s->mHover == go)
        return;
    const BorrowedSource borrowed;
    Skarrow_UICamera_HideTooltip(nullptr);
    if (Scheme() == kSchemeController && Alive(S()->mSelected))
    {
        Deselect();
        S()->mSelected = nullptr;
    }
    GO* previous = S()->mHover;
    if (Alive(previous))
    {
        Notify(previous, "OnHover", BoxBool(false));
        HookBool(S()->onHover, previous, false);
    }
    S()->mHover = go;
    SetClickNone();
    if (Alive(go))
    {
        if (borrowed.borrowed)
            UseSystemFor(go);
        SendHover(go, true);
    }
    borrowed.Restore();
}

extern "C" GO* Skarrow_UICamera_get_selectedObject(const QorvMethod*)
{
    Statics* s = S();
    if (ActiveInHierarchy(s->mSelected))
        return s->mSelected;
    s->mSelected = nullptr;
    return nullptr;
}

extern "C" void Skarrow_UICamera_set_selectedObject(GO* go, const QorvMethod*)
{
    Statics* s = S();
    if (s->mSelected == go)
    {
        Skarrow_UICamera_set_hoveredObject(go, nullptr);
        S()->controller->current = go;
        return;
    }
    Skarrow_UICamera_HideTooltip(nullptr);
    const BorrowedSource borrowed;
    S()->mInputFocus = false;
    Deselect();
    S()->mSelected = go;
    SetClickNone();
    if (borrowed.borrowed && Alive(go))
        UseSystemFor(go);
    if (Alive(go))
    {
        S()->mInputFocus = HasInputField(go);
        HookBool(S()->onSelect, go, true);
        Notify(go, "OnSelect", BoxBool(true));
    }
    borrowed.Restore();
}

extern "C" bool Skarrow_UICamera_get_inputHasFocus(const QorvMethod*)
{
    Statics* s = S();
    if (s->mInputFocus && !ActiveInHierarchy(s->mSelected))
        s->mInputFocus = false;
    return s->mInputFocus;
}

extern "C" bool Skarrow_UICamera_get_isOverUI(const QorvMethod*)
{
    Statics* s = S();
    if (s->currentTouch != nullptr)
        return Skarrow_UICamera_MouseOrTouch_get_isOverUI(s->currentTouch, nullptr);
    GO* go = s->mHover;
    if (!Alive(go) || go == s->fallThrough)
        return false;
    return SkarrowUI::InParents<Skarrow_UIRoot_t>(TransformOfObject(go), Known().root) != nullptr;
}

extern "C" GO* Skarrow_UICamera_get_tooltipObject(const QorvMethod*)
{
    return S()->mTooltip;
}

extern "C" GO* Skarrow_UICamera_get_genericEventHandler(const QorvMethod*)
{
    return S()->mGenericHandler;
}

extern "C" void Skarrow_UICamera_set_genericEventHandler(GO* value, const QorvMethod*)
{
    S()->mGenericHandler = value;
}

extern "C" GO* Skarrow_UICamera_get_controllerNavigationObject(const QorvMethod*)
{
    // Without key-navigation components the controller only keeps the object it is on.
    Source* controller = S()->controller;
    if (ActiveInHierarchy(controller->current))
        return controller->current;
    controller->current = nullptr;
    return nullptr;
}

extern "C" void Skarrow_UICamera_set_controllerNavigationObject(GO* go, const QorvMethod*)
{
    Source* controller = S()->controller;
    GO* previous = controller->current;
    if (previous != go && Alive(previous))
    {
        Notify(previous, "OnHover", BoxBool(false));
        HookBool(S()->onHover, previous, false);
        controller->current = nullptr;
    }
    Skarrow_UICamera_set_hoveredObject(go, nullptr);
}

extern "C" bool Skarrow_UICamera_get_disableController(const QorvMethod*)
{
    // An open popup list is driven by the controller whatever the switch says.
    return S()->mDisableController && !Skarrow_UIPopupList_get_isOpen(nullptr);
}

extern "C" void Skarrow_UICamera_set_disableController(bool value, const QorvMethod*)
{
    S()->mDisableController = value;
}

namespace
{
// Every source record: the three mouse buttons, the live touches and the controller.
std::vector<Source*> AllSources()
{
    Statics* s = S();
    std::vector<Source*> sources;
    for (int32_t b = 0; b < 3; ++b)
        sources.push_back(MouseRecord(b));
    for (int32_t i = 0; i < SourceOps::Count(s->activeTouches); ++i)
        sources.push_back(SourceOps::Get(s->activeTouches, i));
    sources.push_back(s->controller);
    return sources;
}
} // namespace

extern "C" bool Skarrow_UICamera_IsHighlighted(GO* go, const QorvMethod*)
{
    return Skarrow_UICamera_get_hoveredObject(nullptr) == go;
}

extern "C" bool Skarrow_UICamera_IsPressed(GO* go, const QorvMethod*)
{
    for (Source* source : AllSources())
        if (source != nullptr && source->pressed == go)
            return true;
    return false;
}

extern "C" int32_t Skarrow_UICamera_CountInputSources(const QorvMethod*)
{
    int32_t count = 0;
    for (Source* source : AllSources())
        if (source != nullptr && Alive(source->pressed))
            ++count;
    return count;
}

extern "C" int32_t Skarrow_UICamera_get_dragCount(const QorvMethod*)
{
    int32_t count = 0;
    for (Source* source : AllSources())
        if (source != nullptr && Alive(source->dragged))
            ++count;
    return count;
}

extern "C" int32_t Skarrow_UICamera_get_touchCount(const QorvMethod*)
{
    return Skarrow_UICamera_CountInputSources(nullptr);
}

extern "C" void Skarrow_UICamera_Notify(GO* go, QorvString* funcName, QorvObject* obj, const QorvMethod*)
{
    Statics* s = S();
    if (s->mNotifying > 10)
        return;
    // With the controller, what is aimed at the object selected when the open list was shown goes
    // to the list.
    if (Scheme() == kSchemeController && Skarrow_UIPopupList_get_isOpen(nullptr))
    {
        Skarrow_UIPopupList_t* open = Skarrow_UIPopupList_Statics(Known().popup)->current;
        if (Alive(open) && go != nullptr && go == open->mShownSelection)
            go = ObjectOfComponent(open);
    }
    if (!ActiveInHierarchy(go))
        return;
    ++s->mNotifying;
    VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        go, funcName, obj, VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    GO* generic = S()->mGenericHandler;
    if (generic != go && ActiveInHierarchy(generic))
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            generic, funcName, obj, VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    --S()->mNotifying;
}

extern "C" bool Skarrow_UICamera_ShowTooltip(GO* go, const QorvMethod*)
{
    Statics* s = S();
    if (s->mTooltip == go)
        return false;
    GO* previous = s->mTooltip;
    if (Alive(previous))
    {
        HookBool(S()->onTooltip, previous, false);
        Notify(previous, "OnTooltip", BoxBool(false));
    }
    S()->mTooltip = go;
    S()->mTooltipTime = 0.0f;
    if (Alive(go))
    {
        HookBool(S()->onTooltip, go, true);
        Notify(go, "OnTooltip", BoxBool(true));
    }
    return true;
}

extern "C" bool Skarrow_UICamera_HideTooltip(const QorvMethod*)
{
    return Skarrow_UICamera_ShowTooltip(nullptr, nullptr);
}

// --- ray casting -----------------------------------------------------------------------------------

extern "C" void Skarrow_UICamera_Raycast_Skarrow_UICamera_MouseOrTouch(Source* touch, const QorvMethod*)
{
    qorv::codegen::NullCheck(touch);
    Statics* s = S();
    if (!Skarrow_UICamera_Raycast_VexelEngine_Vector3(Vector3f(touch->pos.x, touch->pos.y, 0.0f), nullptr))
        S()->mRayHitObject = S()->fallThrough;
    s = S();
    if (!Alive(s->mRayHitObject))
        s->mRayHitObject = s->mGenericHandler;
    touch->last = touch->current;
    touch->current = s->mRayHitObject;
    s->mLastPos = touch->pos;
}

extern "C" bool Skarrow_UICamera_Raycast_VexelEngine_Vector3(Vector3f inPos, const QorvMethod*)
{
    for (Cam* cam : ListedCameras())
    {
        // A hit check may have switched it off or destroyed it.
        if (!Alive(cam) || !BehaviourActive(cam))
            continue;
        if (RaycastThrough(cam, inPos))
            return true;
    }
    return false;
}

extern "C" bool Skarrow_UICamera_IsVisible_VexelEngine_Vector3_VexelEngine_GameObject(Vector3f worldPoint, GO* go,
                                                                                      const QorvMethod*)
{
    if (!Alive(go))
        return true;
    auto* panel = SkarrowUI::InParents<Skarrow_UIPanel_t>(TransformOfObject(go), Known().panel);
    while (Alive(panel))
    {
        if (!Skarrow_UIPanel_IsVisible_VexelEngine_Vector3(panel, worldPoint, nullptr))
            return false;
        panel = Skarrow_UIPanel_get_parentPanel(panel, nullptr);
    }
    return true;
}

extern "C" bool Skarrow_UICamera_IsVisible_Skarrow_UICamera_DepthEntryRef(Entry* de, const QorvMethod*)
{
    return Skarrow_UICamera_IsVisible_VexelEngine_Vector3_VexelEngine_GameObject(qorv::codegen::NullCheck(de)->point,
                                                                                 de->go, nullptr);
}

extern "C" bool Skarrow_UICamera_HasCollider(GO* go, const QorvMethod*)
{
    if (!Alive(go))
        return false;
    if (auto* collider = ComponentOnObject<VexelEngine_Collider_t>(go, Known().collider))
        return VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr);
    if (auto* collider = ComponentOnObject<VexelEngine_Behaviour_t>(go, Known().collider2D))
        return VexelEngine_Behaviour_get_enabled_Wrapper(collider, nullptr);
    return false;
}

extern "C" Cam* Skarrow_UICamera_FindCameraForLayer(int32_t layer, const QorvMethod*)
{
    const int32_t bit = int32_t(1u << (uint32_t(layer) & 31u));
    for (Cam* cam : ListedCameras())
    {
        VexelEngine_Camera_t* camera = CameraOf(cam);
        if (camera != nullptr && (VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr) & bit) != 0)
            return cam;
    }
    return nullptr;
}

namespace
{
template <class R> R* RootBody(VexelEngine_Transform_t* trans, QorvClass* bodyClass)
{
    while (Alive(trans))
    {
        if (Alive(SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(trans, Known().panel)))
            return nullptr;
        if (auto* body = SkarrowUI::ComponentOf<R>(trans, bodyClass); Alive(body))
            return body;
        trans = VexelEngine_Transform_get_parent(trans, nullptr);
    }
    return nullptr;
}
} // namespace

extern "C" VexelEngine_Rigidbody_t* Skarrow_UICamera_FindRootRigidbody(VexelEngine_Transform_t* trans, const QorvMethod*)
{
    return RootBody<VexelEngine_Rigidbody_t>(trans, Known().rigidbody);
}

extern "C" VexelEngine_Rigidbody2D_t* Skarrow_UICamera_FindRootRigidbody2D(VexelEngine_Transform_t* trans,
                                                                            const QorvMethod*)
{
    return RootBody<VexelEngine_Rigidbody2D_t>(trans, Known().rigidbody2D);
}

extern "C" int32_t Skarrow_UICamera_CompareFunc(Cam* a, Cam* b, const QorvMethod*)
{
    VexelEngine_Camera_t* ca = CameraOf(a);
    VexelEngine_Camera_t* cb = CameraOf(b);
    const float da = ca != nullptr ? VexelEngine_Camera_get_depth_Wrapper(ca, nullptr) : 0.0f;
    const float db = cb != nullptr ? VexelEngine_Camera_get_depth_Wrapper(cb, nullptr) : 0.0f;
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

// --- sources ---------------------------------------------------------------------------------------

extern "C" Source* Skarrow_UICamera_GetMouse(int32_t button, const QorvMethod*)
{
    return MouseRecord(button);
}

extern "C" Source* Skarrow_UICamera_GetTouch(int32_t id, bool createIfMissing, const QorvMethod*)
{
    if (id < 0)
        return MouseRecord(-id - 1);
    Statics* s = S();
    for (int32_t i = 0; i < IdOps::Count(s->mTouchIDs); ++i)
        if (IdOps::Get(s->mTouchIDs, i) == id)
            return SourceOps::Get(s->activeTouches, i);
    if (!createIfMissing)
        return nullptr;
    Source* record = NewSource();
    record->pressTime = Now();
    SourceOps::Add(S()->activeTouches, record);
    IdOps::Add(S()->mTouchIDs, id);
    return record;
}

namespace
{
template <class Ops, class List> void RemoveAt(List* list, int32_t index)
{
    using Item = std::remove_reference_t<decltype(qorv::codegen::ArrayElement<decltype(Ops::Get(list, 0))>(list->_items, 0))>;
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Item>(list->_items, i) = qorv::codegen::ArrayElement<Item>(list->_items, i + 1);
    qorv::codegen::ArrayElement<Item>(list->_items, --list->_size) = Item{};
    ++list->_version;
}
} // namespace

extern "C" void Skarrow_UICamera_RemoveTouch(int32_t id, const QorvMethod*)
{
    Statics* s = S();
    for (int32_t i = 0; i < IdOps::Count(s->mTouchIDs); ++i)
        if (IdOps::Get(s->mTouchIDs, i) == id)
        {
            RemoveAt<IdOps>(s->mTouchIDs, i);
            RemoveAt<SourceOps>(s->activeTouches, i);
            return;
        }
}

namespace
{
bool KeyDown(int32_t key)
{
    if (auto* hook = S()->GetKeyDown)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(hook, key, nullptr);
    return VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(key, nullptr);
}

bool KeyUp(int32_t key)
{
    if (auto* hook = S()->GetKeyUp)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(hook, key, nullptr);
    return VexelEngine_Input_GetKeyUp(key, nullptr);
}

bool KeyHeld(int32_t key)
{
    if (auto* hook = S()->GetKey)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(hook, key, nullptr);
    return VexelEngine_Input_GetKey(key, nullptr);
}

float Axis(QorvString* name)
{
    if (name == nullptr || qorv::codegen::StringView(name).empty())
        return 0.0f;
    if (auto* hook = S()->GetAxis)
        return Skarrow_UICamera_GetAxisFunc_Invoke(hook, name, nullptr);
    return VexelEngine_Input_GetAxis_Wrapper(name, nullptr);
}

bool AnyKeyDown()
{
    if (auto* hook = S()->GetAnyKeyDown)
        return Skarrow_UICamera_GetAnyKeyFunc_Invoke(hook, nullptr);
    return VexelEngine_Input_get_anyKeyDown_Wrapper(nullptr);
}

bool Empty(QorvString* text)
{
    return text == nullptr || qorv::codegen::StringView(text).empty();
}
} // namespace

extern "C" int32_t Skarrow_UICamera_GetDirection_VexelEngine_KeyCode_VexelEngine_KeyCode(int32_t up, int32_t down,
                                                                                        const QorvMethod*)
{
    if (KeyDown(up))
    {
        SetKey(up);
        return 1;
    }
    if (KeyDown(down))
    {
        SetKey(down);
        return -1;
    }
    return 0;
}

extern "C" int32_t Skarrow_UICamera_GetDirection_VexelEngine_KeyCode_VexelEngine_KeyCode_VexelEngine_KeyCode_VexelEngine_KeyCode(
    int32_t up0, int32_t up1, int32_t down0, int32_t down1, const QorvMethod*)
{
    for (int32_t key : {up0, up1})
        if (KeyDown(key))
        {
            SetKey(key);
            return 1;
        }
    for (int32_t key : {down0, down1})
        if (KeyDown(key))
        {
            SetKey(key);
            return -1;
        }
    return 0;
}

extern "C" int32_t Skarrow_UICamera_GetDirection_String(QorvString* axis, const QorvMethod*)
{
    const float now = Now();
    if (!(S()->mNextEvent < now) || Empty(axis))
        return 0;
    const float v = Axis(axis);
    if (v > 0.75f || v < -0.75f)
    {
        SetKey(kKeyJoystick0);
        S()->mNextEvent = now + 0.25f;
        return v > 0.75f ? 1 : -1;
    }
    return 0;
}

// --- the per-source steps --------------------------------------------------------------------------

extern "C" void Skarrow_UICamera_ProcessTouch(Cam* self, bool pressed, bool released, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Source* touch = S()->currentTouch;
    if (touch == nullptr)
        return;
    const float tooltipDelay = self->tooltipDelay;
    const bool longPressTooltip = self->longPressTooltip;
    if (pressed)
        S()->mTooltipTime = Now() + tooltipDelay;
    const bool mouse = Scheme() == kSchemeMouse;
    const float drag = mouse ? self->mouseDragThreshold : self->touchDragThreshold;
    const float click = mouse ? self->mouseClickThreshold : self->touchClickThreshold;
    const float drag2 = drag * drag;
    const float click2 = click * click;
    if (Alive(touch->pressed))
    {
        if (released)
            Skarrow_UICamera_ProcessRelease(self, mouse, drag2, nullptr);
        Skarrow_UICamera_ProcessPress(self, pressed, click2, drag2, nullptr);
        touch = S()->currentTouch;
        if (touch != nullptr && Alive(touch->pressed) && touch->current == touch->pressed && S()->mTooltipTime != 0.0f &&
            touch->clickNotification != kClickNone && !touch->dragStarted &&
            Skarrow_UICamera_MouseOrTouch_get_deltaTime(touch, nullptr) > tooltipDelay)
        {
            S()->mTooltipTime = 0.0f;
            touch->clickNotification = kClickNone;
            GO* held = touch->current;
            if (longPressTooltip)
                Skarrow_UICamera_ShowTooltip(touch->pressed, nullptr);
            Notify(held, "OnLongPress", nullptr);
        }
    }
    else if (mouse || pressed || released)
    {
        Skarrow_UICamera_ProcessPress(self, pressed, click2, drag2, nullptr);
        if (released)
            Skarrow_UICamera_ProcessRelease(self, mouse, drag2, nullptr);
    }
}

extern "C" void Skarrow_UICamera_ProcessPress(Cam* self, bool pressed, float click, float drag, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Source* t = S()->currentTouch;
    if (t == nullptr)
        return;
    if (pressed)
    {
        Skarrow_UICamera_HideTooltip(nullptr);
        t->pressStarted = true;
        GO* previous = t->pressed;
        if (Alive(previous))
        {
            HookBool(S()->onPress, previous, false);
            Notify(previous, "OnPress", BoxBool(false));
        }
        t->pressed = t->current;
        t->dragged = t->current;
        t->clickNotification = kClickBasedOnDelta;
        t->totalDelta = Vector2f(0.0f, 0.0f);
        t->dragStarted = false;
        GO* now = t->pressed;
        if (Alive(now))
            HookBool(S()->onPress, now, true);
        Notify(now, "OnPress", BoxBool(true));
        Skarrow_UICamera_HideTooltip(nullptr);
        GO* target = t->pressed;
        if (S()->mSelected != target)
        {
            S()->mInputFocus = false;
            Deselect();
            S()->mSelected = target;
            if (Alive(target))
            {
                S()->mInputFocus = HasInputField(target);
                HookBool(S()->onSelect, target, true);
                Notify(target, "OnSelect", BoxBool(true));
            }
        }
        return;
    }
    if (!Alive(t->pressed) || (SqrLength(t->delta) == 0.0f && t->last == t->current))
        return;
    t->totalDelta = Vector2f(t->totalDelta.x + t->delta.x, t->totalDelta.y + t->delta.y);
    const float m = SqrLength(t->totalDelta);
    bool justStarted = false;
    if (!t->dragStarted && t->last != t->current)
    {
        t->dragStarted = true;
        t->delta = t->totalDelta;
        S()->isDragging = true;
        GO* dragged = t->dragged;
        HookVoid(S()->onDragStart, dragged);
        Notify(dragged, "OnDragStart", nullptr);
        HookObject(S()->onDragOver, t->last, t->dragged);
        Notify(t->last, "OnDragOver", t->dragged);
        S()->isDragging = false;
    }
    else if (!t->dragStarted && m > drag)
    {
        justStarted = true;
        t->dragStarted = true;
        t->delta = t->totalDelta;
    }
    if (!t->dragStarted)
        return;
    Skarrow_UICamera_HideTooltip(nullptr);
    S()->isDragging = true;
    const bool isDisabled = t->clickNotification == kClickNone;
    if (justStarted)
    {
        HookVoid(S()->onDragStart, t->dragged);
        Notify(t->dragged, "OnDragStart", nullptr);
        HookObject(S()->onDragOver, t->current, t->dragged);
        Notify(t->current, "OnDragOver", t->dragged);
    }
    else if (t->last != t->current)
    {
        HookObject(S()->onDragOut, t->last, t->dragged);
        Notify(t->last, "OnDragOut", t->dragged);
        HookObject(S()->onDragOver, t->current, t->dragged);
        Notify(t->current, "OnDragOver", t->dragged);
    }
    HookVector(S()->onDrag, t->dragged, t->delta);
    Notify(t->dragged, "OnDrag", BoxVector(t->delta));
    t->last = t->current;
    S()->isDragging = false;
    if (isDisabled)
        t->clickNotification = kClickNone;
    else if (t->clickNotification == kClickBasedOnDelta && click < m)
        t->clickNotification = kClickNone;
}

extern "C" void Skarrow_UICamera_ProcessRelease(Cam* self, bool isMouse, float drag, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Source* t = S()->currentTouch;
    if (t == nullptr)
        return;
    t->pressStarted = false;
    if (Alive(t->pressed))
    {
        if (t->dragStarted)
        {
            HookObject(S()->onDragOut, t->last, t->dragged);
            Notify(t->last, "OnDragOut", t->dragged);
            HookVoid(S()->onDragEnd, t->dragged);
            Notify(t->dragged, "OnDragEnd", nullptr);
        }
        HookBool(S()->onPress, t->pressed, false);
        Notify(t->pressed, "OnPress", BoxBool(false));
        if (isMouse && Skarrow_UICamera_HasCollider(t->pressed, nullptr))
        {
            if (S()->mHover == t->current)
            {
                if (Alive(t->current))
                    SendHover(t->current, true);
            }
            else
                Skarrow_UICamera_set_hoveredObject(t->current, nullptr);
        }
        const bool candidate = t->dragged == t->current ||
                               (Scheme() != kSchemeController && t->clickNotification != kClickNone &&
                                SqrLength(t->totalDelta) < drag);
        if (candidate)
        {
            if (t->clickNotification != kClickNone && t->pressed == t->current)
            {
                Skarrow_UICamera_HideTooltip(nullptr);
                const float now = Now();
                GO* clicked = t->pressed;
                HookVoid(S()->onClick, clicked);
                Notify(clicked, "OnClick", nullptr);
                // A source that never clicked has no earlier click to pair with, however soon after
                // the start this is.
                if (t->clickTime != 0.0f && t->clickTime + 0.35f > now)
                {
                    HookVoid(S()->onDoubleClick, clicked);
                    Notify(clicked, "OnDoubleClick", nullptr);
                }
                t->clickTime = now;
            }
        }
        else if (t->dragStarted)
        {
            HookObject(S()->onDrop, t->current, t->dragged);
            Notify(t->current, "OnDrop", t->dragged);
        }
    }
    t->dragStarted = false;
    t->pressed = nullptr;
    t->dragged = nullptr;
}

// --- the input sources -----------------------------------------------------------------------------

extern "C" void Skarrow_UICamera_ProcessTouches(Cam* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    auto* countHook = S()->GetInputTouchCount;
    const int32_t count = countHook != nullptr ? Skarrow_UICamera_GetTouchCountCallback_Invoke(countHook, nullptr)
                                               : VexelEngine_Input_get_touchCount_Wrapper(nullptr);
    const bool multi = self->allowMultiTouch;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t finger = 0, phase = 0, taps = 0;
        Vector2f position(0.0f, 0.0f);
        if (auto* touchHook = S()->GetInputTouch)
        {
            Skarrow_UICamera_Touch_t* given = Skarrow_UICamera_GetTouchCallback_Invoke(touchHook, i, nullptr);
            if (given == nullptr)
                continue;
            finger = given->fingerId;
            phase = given->phase;
            position = given->position;
            taps = given->tapCount;
        }
        else
        {
            const TouchRecord touch = VexelEngine_Input_GetTouch(i, nullptr);
            finger = touch.m_FingerId;
            phase = touch.m_Phase;
            position = Vector2f(touch.m_Position[0], touch.m_Position[1]);
            taps = touch.m_TapCount;
        }
        const int32_t id = multi ? finger : 1;
        S()->currentTouchID = id;
        Source* t = Skarrow_UICamera_GetTouch(id, true, nullptr);
        S()->currentTouch = t;
        const bool pressed = phase == 0 || t->touchBegan;
        const bool released = phase == 3 || phase == 4;
        t->touchBegan = false;
        t->delta = Vector2f(position.x - t->pos.x, position.y - t->pos.y);
        t->pos = position;
        SetKey(kKeyNone);
        Skarrow_UICamera_Raycast_Skarrow_UICamera_MouseOrTouch(t, nullptr);
        if (pressed)
            t->pressedCam = S()->currentCamera;
        else if (Alive(t->pressed))
            S()->currentCamera = t->pressedCam;
        if (taps > 1)
            t->clickTime = Now();
        S()->currentTouch = t;
        Skarrow_UICamera_ProcessTouch(self, pressed, released, nullptr);
        if (released)
            Skarrow_UICamera_RemoveTouch(id, nullptr);
        t->last = nullptr;
        S()->currentTouch = nullptr;
        if (!multi)
            break;
    }
    Statics* s = S();
    if (count != 0)
        s->mUsingTouchEvents = true;
    else if (s->mUsingTouchEvents)
        s->mUsingTouchEvents = false;
    else if (self->useMouse)
        Skarrow_UICamera_ProcessMouse(self, nullptr);
}

extern "C" void Skarrow_UICamera_ProcessMouse(Cam* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    bool isPressed = false;
    bool justPressed = false;
    for (int32_t b = 0; b < 3; ++b)
    {
        if (VexelEngine_Input_GetMouseButtonDown_Wrapper(b, nullptr))
        {
            SetKey(kKeyMouse0 + b);
            justPressed = true;
            isPressed = true;
        }
        else if (VexelEngine_Input_GetMouseButton_Wrapper(b, nullptr))
        {
            SetKey(kKeyMouse0 + b);
            isPressed = true;
        }
    }
    if (Scheme() == kSchemeTouch)
        return;
    Source* m0 = MouseRecord(0);
    S()->currentTouch = m0;
    const Vector3f mouse = VexelEngine_Input_get_mousePosition(nullptr);
    const Vector2f p(mouse.x, mouse.y);
    if (m0->ignoreDelta == 0)
        m0->delta = Vector2f(p.x - m0->pos.x, p.y - m0->pos.y);
    else
    {
        --m0->ignoreDelta;
        m0->delta = Vector2f(0.0f, 0.0f);
    }
    const float sqrMag = SqrLength(m0->delta);
    m0->pos = p;
    S()->mLastPos = p;
    bool moved = false;
    if (Scheme() != kSchemeMouse)
    {
        if (sqrMag < 0.001f)
        {
            S()->currentTouch = nullptr;
            return;
        }
        SetKey(kKeyMouse0);
        moved = true;
    }
    else
        moved = sqrMag > 0.001f;
    for (int32_t b = 1; b < 3; ++b)
    {
        MouseRecord(b)->pos = m0->pos;
        MouseRecord(b)->delta = m0->delta;
    }
    const float now = Now();
    if (isPressed || moved || self->mNextRaycast < now)
    {
        self->mNextRaycast = now + 0.02f;
        Skarrow_UICamera_Raycast_Skarrow_UICamera_MouseOrTouch(m0, nullptr);
        for (int32_t b = 1; b < 3; ++b)
            MouseRecord(b)->current = m0->current;
    }
    const bool changed = m0->last != m0->current;
    const bool wasPressed = Alive(m0->pressed);
    if (!wasPressed)
        Skarrow_UICamera_set_hoveredObject(m0->current, nullptr);
    S()->currentTouchID = -1;
    if (changed)
        SetKey(kKeyMouse0);
    if (!isPressed && moved && (!self->stickyTooltip || changed))
    {
        if (S()->mTooltipTime != 0.0f)
            S()->mTooltipTime = Now() + self->tooltipDelay;
        else if (Alive(S()->mTooltip))
            Skarrow_UICamera_ShowTooltip(nullptr, nullptr);
    }
    if (moved && S()->onMouseMove != nullptr)
    {
        Skarrow_UICamera_MoveDelegate_Invoke(S()->onMouseMove, m0->delta, nullptr);
        S()->currentTouch = nullptr;
    }
    if (changed && (justPressed || (!isPressed && wasPressed)))
        Skarrow_UICamera_set_hoveredObject(nullptr, nullptr);
    for (int32_t b = 0; b < 3; ++b)
    {
        const bool down = VexelEngine_Input_GetMouseButtonDown_Wrapper(b, nullptr);
        const bool up = VexelEngine_Input_GetMouseButtonUp_Wrapper(b, nullptr);
        if (down || up)
            SetKey(kKeyMouse0 + b);
        Source* record = MouseRecord(b);
        S()->currentTouch = record;
        S()->currentTouchID = -1 - b;
        SetKey(kKeyMouse0 + b);
        if (down)
        {
            record->pressedCam = S()->currentCamera;
            record->pressTime = Now();
        }
        else if (Alive(record->pressed))
            S()->currentCamera = record->pressedCam;
        Skarrow_UICamera_ProcessTouch(self, down, up, nullptr);
    }
    if (!isPressed && changed)
    {
        S()->currentTouch = m0;
        S()->mTooltipTime = Now() + self->tooltipDelay;
        S()->currentTouchID = -1;
        SetKey(kKeyMouse0);
        Skarrow_UICamera_set_hoveredObject(m0->current, nullptr);
    }
    S()->currentTouch = nullptr;
    m0->last = m0->current;
    for (int32_t b = 1; b < 3; ++b)
        MouseRecord(b)->last = m0->last;
}

extern "C" void Skarrow_UICamera_ProcessOthers(Cam* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Statics* s = S();
    s->currentTouchID = kControllerId;
    s->currentTouch = s->controller;
    Source* controller = s->controller;
    const int32_t submit0 = self->submitKey0;
    const int32_t submit1 = self->submitKey1;
    const bool returnIsSubmit = submit0 == 13 || submit1 == 13;
    bool submitDown = false;
    bool submitUp = false;
    if (submit0 != 0 && KeyDown(submit0))
    {
        SetKey(submit0);
        submitDown = true;
    }
    else if (submit1 != 0 && KeyDown(submit1))
    {
        SetKey(submit1);
        submitDown = true;
    }
    else if (returnIsSubmit && KeyDown(271))
    {
        SetKey(submit0);
        submitDown = true;
    }
    if (submit0 != 0 && KeyUp(submit0))
    {
        SetKey(submit0);
        submitUp = true;
    }
    else if (submit1 != 0 && KeyUp(submit1))
    {
        SetKey(submit1);
        submitUp = true;
    }
    else if (returnIsSubmit && KeyUp(271))
    {
        SetKey(submit0);
        submitUp = true;
    }
    if (submitDown)
        controller->pressTime = Now();
    if ((submitDown || submitUp) && Scheme() == kSchemeController)
    {
        controller->current = Skarrow_UICamera_get_controllerNavigationObject(nullptr);
        S()->currentTouch = controller;
        Skarrow_UICamera_ProcessTouch(self, submitDown, submitUp, nullptr);
        controller->last = controller->current;
    }
    int32_t lastKey = 0;
    if (self->useController)
    {
        if (!Skarrow_UICamera_get_disableController(nullptr) && Scheme() == kSchemeController &&
            !ActiveInHierarchy(controller->current))
            controller->current = Skarrow_UICamera_get_controllerNavigationObject(nullptr);
        const auto navigate = [&](QorvString* axis, int32_t positiveKey, int32_t negativeKey) {
            if (Empty(axis))
                return;
            const int32_t direction = Skarrow_UICamera_GetDirection_String(axis, nullptr);
            if (direction == 0)
                return;
            Skarrow_UICamera_HideTooltip(nullptr);
            Skarrow_UICamera_set_currentScheme(kSchemeController, nullptr);
            controller->current = Skarrow_UICamera_get_controllerNavigationObject(nullptr);
            GO* target = controller->current;
            if (Alive(target))
            {
                lastKey = direction > 0 ? positiveKey : negativeKey;
                HookKey(S()->onNavigate, target, lastKey);
                Notify(target, "OnNavigate", BoxKey(lastKey));
            }
        };
        navigate(self->verticalAxisName, 273, 274);
        navigate(self->horizontalAxisName, 275, 276);
        const float x = Axis(self->horizontalPanAxisName);
        const float y = Axis(self->verticalPanAxisName);
        if (x != 0.0f || y != 0.0f)
        {
            Skarrow_UICamera_HideTooltip(nullptr);
            Skarrow_UICamera_set_currentScheme(kSchemeController, nullptr);
            controller->current = Skarrow_UICamera_get_controllerNavigationObject(nullptr);
            GO* target = controller->current;
            if (Alive(target))
            {
                const float dt = VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
                const Vector2f delta(x * dt, y * dt);
                HookVector(S()->onPan, target, delta);
                Notify(target, "OnPan", BoxVector(delta));
            }
        }
    }
    if (AnyKeyDown())
    {
        // The keys that have a caption: keyboard, keypad, mouse buttons and joystick buttons.
        for (int32_t key = 8; key <= 349; ++key)
        {
            if (key == lastKey || Skarrow_PLIXTools_KeyToCaption(key, nullptr) == nullptr || !KeyDown(key))
                continue;
            if ((key > 322 || self->useKeyboard) && (key < 330 || self->useController) && self->useMouse)
            {
                SetKey(key);
                GO* target = controller->current;
                HookKey(S()->onKey, target, key);
                Notify(target, "OnKey", BoxKey(key));
            }
        }
    }
    S()->currentTouch = nullptr;
}

// --- the frame -------------------------------------------------------------------------------------

extern "C" void Skarrow_UICamera_Awake(Cam* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Statics* s = S();
    s->mWidth = VexelEngine_Screen_get_width_Wrapper(nullptr);
    s->mHeight = VexelEngine_Screen_get_height_Wrapper(nullptr);
    const Vector3f mouse = VexelEngine_Input_get_mousePosition(nullptr);
    const Vector2f p(mouse.x, mouse.y);
    MouseRecord(0)->pos = p;
    for (int32_t b = 1; b < 3; ++b)
    {
        MouseRecord(b)->pos = p;
        MouseRecord(b)->lastPos = p;
    }
    s->mLastPos = p;
}

extern "C" void Skarrow_UICamera_OnEnable(Cam* self, const QorvMethod*)
{
    CamOps::Add(S()->list, qorv::codegen::NullCheck(self));
    SortList();
}

extern "C" void Skarrow_UICamera_OnDisable(Cam* self, const QorvMethod*)
{
    CamList* list = S()->list;
    for (int32_t i = 0; i < CamOps::Count(list); ++i)
        if (CamOps::Get(list, i) == self)
        {
            RemoveAt<CamOps>(list, i);
            return;
        }
}

extern "C" void Skarrow_UICamera_Start(Cam* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Camera_t* camera = CameraOf(self);
    if (camera != nullptr && self->eventType != 0 && VexelEngine_Camera_get_transparencySortMode_Wrapper(camera, nullptr) != 2)
        VexelEngine_Camera_set_transparencySortMode_Wrapper(camera, 2, nullptr);
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    if (!Alive(S()->fallThrough))
    {
        VexelEngine_Transform_t* t = SkarrowUI::TransformOf(self);
        auto* root = SkarrowUI::InParents<Skarrow_UIRoot_t>(t, Known().root);
        if (root != nullptr)
            S()->fallThrough = SkarrowUI::GameObjectOf(root);
        else if (VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr); Alive(parent))
            S()->fallThrough = SkarrowUI::GameObjectOf(parent);
        else
            S()->fallThrough = SkarrowUI::GameObjectOf(self);
    }
    if (camera != nullptr)
        VexelEngine_Camera_set_eventMask_Wrapper(camera, 0, nullptr);
}

extern "C" void Skarrow_UICamera_Update(Cam* self, const QorvMethod*)
{
    if (!Skarrow_UICamera_get_handlesEvents(qorv::codegen::NullCheck(self), nullptr))
        return;
    S()->current = self;
    if (self->useTouch)
        Skarrow_UICamera_ProcessTouches(self, nullptr);
    else if (self->useMouse)
        Skarrow_UICamera_ProcessMouse(self, nullptr);
    if (auto* hook = S()->onCustomInput)
        Skarrow_UICamera_OnCustomInput_Invoke(hook, nullptr);
    if ((self->useKeyboard || self->useController) && !Skarrow_UICamera_get_disableController(nullptr))
        Skarrow_UICamera_ProcessOthers(self, nullptr);
    if (self->useMouse && Alive(S()->mHover))
    {
        if (!Empty(self->scrollAxisName))
        {
            const float value = Axis(self->scrollAxisName);
            GO* hovered = S()->mHover;
            if (value != 0.0f && Alive(hovered))
            {
                if (auto* hook = S()->onScroll)
                    Skarrow_UICamera_FloatDelegate_Invoke(hook, hovered, value, nullptr);
                Notify(hovered, "OnScroll", BoxFloat(value));
            }
        }
        Statics* s = S();
        if (s->showTooltips && s->mTooltipTime != 0.0f && Alive(s->mHover) &&
            (s->mTooltipTime < Now() || KeyHeld(304) || KeyHeld(303)))
        {
            s->currentTouch = MouseRecord(0);
            s->currentTouchID = -1;
            Skarrow_UICamera_ShowTooltip(s->mHover, nullptr);
        }
    }
    if (S()->mTooltip != nullptr && !ActiveInHierarchy(S()->mTooltip))
        Skarrow_UICamera_ShowTooltip(nullptr, nullptr);
    S()->current = nullptr;
    S()->currentTouchID = kControllerId;
    S()->currentTouch = nullptr;
}

extern "C" void Skarrow_UICamera_LateUpdate(Cam* self, const QorvMethod*)
{
    if (!Skarrow_UICamera_get_handlesEvents(qorv::codegen::NullCheck(self), nullptr))
        return;
    const int32_t w = VexelEngine_Screen_get_width_Wrapper(nullptr);
    const int32_t h = VexelEngine_Screen_get_height_Wrapper(nullptr);
    Statics* s = S();
    if (w == s->mWidth && h == s->mHeight)
        return;
    s->mWidth = w;
    s->mHeight = h;
    Skarrow_UIRoot_Broadcast_String(Text("UpdateAnchors"), nullptr);
    if (auto* hook = S()->onScreenResize)
        Skarrow_UICamera_OnScreenResize_Invoke(hook, nullptr);
}
