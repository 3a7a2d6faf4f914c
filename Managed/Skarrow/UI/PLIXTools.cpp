// Skarrow.PLIXTools (ComponentQueries.decl): the UI toolkit's object, layer, activation and
// destruction tools.
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ComponentQueries.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIRect.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "Skarrow/PLIXTools.usages.h"

namespace
{
using GameObject = VexelEngine_GameObject_t;
using TransformRef = VexelEngine_Transform_t;

TransformRef* TransformOfObject(GameObject* go)
{
    return VexelEngine_GameObject_get_transform_Wrapper(go, nullptr);
}

GameObject* ObjectOfTransform(TransformRef* t)
{
    return SkarrowUI::GameObjectOf(t);
}

// Under the parent at local origin, unrotated, scale 1, on the parent's layer.
void PlaceUnder(GameObject* child, GameObject* parent)
{
    TransformRef* t = TransformOfObject(child);
    VexelEngine_Transform_set_parent(t, TransformOfObject(parent), nullptr);
    VexelEngine_Transform_set_localPosition(t, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(t, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_Transform_set_localScale(t, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
    VexelEngine_GameObject_set_layer_Wrapper(child, VexelEngine_GameObject_get_layer_Wrapper(parent, nullptr), nullptr);
}

int32_t ChildCount(TransformRef* t)
{
    return VexelEngine_Transform_get_childCount_Wrapper(t, nullptr);
}

TransformRef* Child(TransformRef* t, int32_t index)
{
    return VexelEngine_Transform_GetChild_Wrapper(t, index, nullptr);
}

void LayerOfChildren(TransformRef* t, int32_t layer)
{
    for (int32_t i = 0; i < ChildCount(t); ++i)
    {
        TransformRef* child = Child(t, i);
        VexelEngine_GameObject_set_layer_Wrapper(ObjectOfTransform(child), layer, nullptr);
        LayerOfChildren(child, layer);
    }
}

void BroadcastToAll(QorvClass* gameObjectClass, QorvString* funcName, QorvObject* param)
{
    if (funcName == nullptr || qorv::codegen::StringView(funcName).empty())
        return;
    QorvArray* all = VexelEngine_Object_FindObjectsOfType_System_Type_Wrapper(SkarrowUI::TypeOf(gameObjectClass),
                                                                             nullptr);
    // The receivers are script code that may destroy any object: each is checked before its turn.
    for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
    {
        auto* go = qorv::codegen::ArrayElement<GameObject*>(all, i);
        if (SkarrowUI::Alive(go))
            VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
                go, funcName, param, VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
}

bool Playing()
{
    return VexelEngine_Application_get_isPlaying_Wrapper(nullptr);
}

// While playing the object leaves its parent at once and goes at the end of the frame.
void DestroyObjectOf(TransformRef* t, bool playing)
{
    GameObject* go = ObjectOfTransform(t);
    if (playing)
    {
        VexelEngine_Transform_set_parent(t, nullptr, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
    }
    else
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
}
} // namespace

extern "C" GameObject* Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(GameObject* parent, GameObject* prefab, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject);
    VexelEngine_Object_t* instance =
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr);
    auto* go = qorv::codegen::IsInst<GameObject>(instance, QORV_CLASS("VexelEngine.GameObject"));
    if (go != nullptr && parent != nullptr)
        PlaceUnder(go, parent);
    return go;
}

extern "C" GameObject* Skarrow_PLIXTools_GetRoot(GameObject* go, const QorvMethod*)
{
    TransformRef* t = TransformOfObject(qorv::codegen::NullCheck(go));
    for (TransformRef* up = VexelEngine_Transform_get_parent(t, nullptr); up != nullptr;
         up = VexelEngine_Transform_get_parent(t, nullptr))
        t = up;
    return ObjectOfTransform(t);
}

extern "C" QorvString* Skarrow_PLIXTools_GetHierarchyPath(GameObject* obj, const QorvMethod*)
{
    if (!SkarrowUI::Alive(obj))
        return qorv::codegen::NewString("");
    std::u16string path(qorv::codegen::StringView(
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(obj), nullptr)));
    for (TransformRef* up = VexelEngine_Transform_get_parent(TransformOfObject(obj), nullptr); up != nullptr;
         up = VexelEngine_Transform_get_parent(up, nullptr))
    {
        const std::u16string_view name = qorv::codegen::StringView(VexelEngine_Object_get_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(ObjectOfTransform(up)), nullptr));
        path = std::u16string(name) + u"\\" + path;
    }
    return qorv::vm::String::NewUtf16(path.data(), int32_t(path.size()));
}

extern "C" bool Skarrow_PLIXTools_IsChild(TransformRef* parent, TransformRef* child, const QorvMethod*)
{
    if (!SkarrowUI::Alive(parent) || !SkarrowUI::Alive(child))
        return false;
    for (TransformRef* t = child; t != nullptr; t = VexelEngine_Transform_get_parent(t, nullptr))
        if (t == parent)
            return true;
    return false;
}

extern "C" void Skarrow_PLIXTools_SetLayer(GameObject* go, int32_t layer, const QorvMethod*)
{
    VexelEngine_GameObject_set_layer_Wrapper(qorv::codegen::NullCheck(go), layer, nullptr);
    LayerOfChildren(TransformOfObject(go), layer);
}

extern "C" void Skarrow_PLIXTools_SetChildLayer(TransformRef* t, int32_t layer, const QorvMethod*)
{
    LayerOfChildren(qorv::codegen::NullCheck(t), layer);
}

extern "C" VexelEngine_Camera_t* Skarrow_PLIXTools_CameraForLayer(int32_t layer, const QorvMethod*)
{
    return SkarrowUI::CameraForLayer(layer);
}

extern "C" void Skarrow_PLIXTools_Broadcast_String(QorvString* funcName, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_Broadcast_String);
    BroadcastToAll(QORV_CLASS("VexelEngine.GameObject"), funcName, nullptr);
}

extern "C" void Skarrow_PLIXTools_Broadcast_String_Object(QorvString* funcName, QorvObject* param, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_Broadcast_String_Object);
    BroadcastToAll(QORV_CLASS("VexelEngine.GameObject"), funcName, param);
}

extern "C" void Skarrow_PLIXTools_NotifyParentChanged(GameObject* go, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_NotifyParentChanged);
    if (!SkarrowUI::Alive(go))
        return;
    QorvArray* rects =
        VexelEngine_GameObject_GetComponentsInChildren_System_Type(go, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIRect")), nullptr);
    for (int32_t i = 0; rects != nullptr && i < qorv::codegen::ArrayLength(rects); ++i)
    {
        auto* rect = qorv::codegen::ArrayElement<Skarrow_UIRect_t*>(rects, i);
        if (SkarrowUI::Alive(rect))
            Skarrow_UIRect_ParentHasChanged(rect, nullptr);
    }
}

extern "C" Vector3f Skarrow_PLIXTools_Round(Vector3f v, const QorvMethod*)
{
    return Vector3f(float(SkarrowUIRound::HalfEven(v.x)), float(SkarrowUIRound::HalfEven(v.y)),
                    float(SkarrowUIRound::HalfEven(v.z)));
}

extern "C" bool Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(GameObject* go, const QorvMethod*)
{
    return SkarrowUI::Alive(go) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr);
}

extern "C" bool Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(VexelEngine_Behaviour_t* mb, const QorvMethod*)
{
    return SkarrowUI::Alive(mb) && VexelEngine_Behaviour_get_enabled_Wrapper(mb, nullptr) &&
           VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(mb), nullptr);
}

extern "C" bool Skarrow_PLIXTools_IsBehaviourActive(VexelEngine_Behaviour_t* mb, const QorvMethod*)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(mb, nullptr);
}

extern "C" void Skarrow_PLIXTools_SetActiveSelf(GameObject* go, bool state, const QorvMethod*)
{
    VexelEngine_GameObject_SetActive_Wrapper(qorv::codegen::NullCheck(go), state, nullptr);
}

extern "C" void Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(TransformRef* t, bool compatibilityMode,
                                                                        const QorvMethod*)
{
    Skarrow_PLIXTools_SetActiveSelf(ObjectOfTransform(qorv::codegen::NullCheck(t)), true, nullptr);
    // Activation runs the children's scripts, which may destroy this object.
    if (!compatibilityMode || !SkarrowUI::Alive(t))
        return;
    for (int32_t i = 0; i < ChildCount(t); ++i)
        if (VexelEngine_GameObject_get_activeSelf_Wrapper(ObjectOfTransform(Child(t, i)), nullptr))
            return;
    for (int32_t i = 0; SkarrowUI::Alive(t) && i < ChildCount(t); ++i)
        Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(Child(t, i), true, nullptr);
}

extern "C" void Skarrow_PLIXTools_Activate_VexelEngine_Transform(TransformRef* t, const QorvMethod*)
{
    Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(t, false, nullptr);
}

extern "C" void Skarrow_PLIXTools_Deactivate(TransformRef* t, const QorvMethod*)
{
    Skarrow_PLIXTools_SetActiveSelf(ObjectOfTransform(qorv::codegen::NullCheck(t)), false, nullptr);
}

extern "C" void Skarrow_PLIXTools_SetActiveChildren(GameObject* go, bool state, const QorvMethod*)
{
    TransformRef* t = TransformOfObject(qorv::codegen::NullCheck(go));
    for (int32_t i = 0; SkarrowUI::Alive(t) && i < ChildCount(t); ++i)
    {
        if (state)
            Skarrow_PLIXTools_Activate_VexelEngine_Transform_Boolean(Child(t, i), false, nullptr);
        else
            Skarrow_PLIXTools_Deactivate(Child(t, i), nullptr);
    }
}

extern "C" void Skarrow_PLIXTools_Destroy(VexelEngine_Object_t* obj, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_Destroy);
    if (!SkarrowUI::Alive(obj))
        return;
    const bool playing = Playing();
    if (auto* t = qorv::codegen::IsInst<TransformRef>(obj, QORV_CLASS("VexelEngine.Transform")))
        DestroyObjectOf(t, playing);
    else if (auto* go = qorv::codegen::IsInst<GameObject>(obj, QORV_CLASS("VexelEngine.GameObject")))
        DestroyObjectOf(TransformOfObject(go), playing);
    else if (playing)
        VexelEngine_Object_Destroy_VexelEngine_Object(obj, nullptr);
    else
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(obj, nullptr);
}

extern "C" void Skarrow_PLIXTools_DestroyImmediate(VexelEngine_Object_t* obj, const QorvMethod*)
{
    if (obj == nullptr)
        return;
    if (VexelEngine_Application_get_isEditor_Wrapper(nullptr))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(obj, nullptr);
    else
        VexelEngine_Object_Destroy_VexelEngine_Object(obj, nullptr);
}

extern "C" void Skarrow_PLIXTools_DestroyChildren(TransformRef* t, const QorvMethod*)
{
    qorv::codegen::NullCheck(t);
    const bool playing = Playing();
    // Each pass takes the first child away from t; a child that cannot leave ends the loop.
    while (SkarrowUI::Alive(t) && ChildCount(t) > 0)
    {
        TransformRef* first = Child(t, 0);
        const int32_t before = ChildCount(t);
        DestroyObjectOf(first, playing);
        if (SkarrowUI::Alive(t) && ChildCount(t) >= before)
            break;
    }
}

extern "C" void Skarrow_PLIXTools_SetDirty(VexelEngine_Object_t*, const QorvMethod*)
{
}

// A new empty game object under parent, at its origin with its layer (none: at the scene root).
extern "C" VexelEngine_GameObject_t* Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject(
    VexelEngine_GameObject_t* parent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject);
    return Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject_Boolean(
        parent, false, QORV_METHOD("Skarrow.PLIXTools::AddEmptyChild(VexelEngine.GameObject,System.Boolean)"));
}

extern "C" VexelEngine_GameObject_t* Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject_Boolean(
    VexelEngine_GameObject_t* parent, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject_Boolean);
    auto* child = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor()"), child);
    if (!SkarrowUI::Alive(parent))
        return child;
    QorvObject* transform = qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), child);
    QorvObject* parentTransform =
        qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), parent);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_parent"), transform, parentTransform);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localPosition"), transform, Vector3f::zero);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localRotation"), transform,
                     Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localScale"), transform, Vector3f::one);
    const int32_t layer = qorv::codegen::CallMethod<int32_t>(QORV_METHOD("VexelEngine.GameObject::get_layer"), parent);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::set_layer"), child, layer);
    return child;
}

extern "C" void Skarrow_PLIXTools_RunComponentSteps(GameObject* root, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_RunComponentSteps);
    // Panels first, so that the widgets' steps find them ready; each step covers the whole
    // subtree before the next starts.
    System_Type_t* panels = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPanel"));
    System_Type_t* widgets = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget"));
    struct Step
    {
        System_Type_t* type;
        const char* name;
    };
    const Step steps[] = {{panels, "Awake"},
                          {widgets, "Awake"},
                          {panels, "OnEnable"},
                          {widgets, "OnEnable"},
                          {widgets, "Start"}};
    for (const Step& step : steps)
    {
        if (!SkarrowUI::Alive(root))
            return;
        Skarrow_ComponentQueries_InvokeOnHierarchy(root, step.type, qorv::vm::String::New(step.name),
                                                   nullptr);
    }
}
