// Skarrow.HierarchyOrganizer, Skarrow.ObjectUtility and Skarrow.ComponentExtensions (Hierarchy.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ComponentExtensions.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/ObjectUtility.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/Hierarchy.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// HierarchyOrganizer.MaxKind and HierarchyOrganizer.ContainerPrefix.
constexpr int32_t kMaxKind = 31;
constexpr const char* kContainerPrefix = "Container ";

// Takes void* so that transforms, components and game objects share one test. The pointer must be
// null or point to an engine object, because the cast checks nothing.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}
} // namespace

// Answers the cached container of the kind, making it on first use and again once the cached one
// is no longer alive. An out-of-range kind is logged and gives null, so callers must handle null.
extern "C" VexelEngine_Transform_t* Skarrow_HierarchyOrganizer_GetContainer(int32_t kind, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyOrganizer_GetContainer);
    // Both ends are valid, so there are 32 kinds, 0 to 31. This test also keeps the index inside
    // the array made below with kMaxKind + 1 slots.
    if (kind < 0 || kind > kMaxKind)
    {
        const std::string message = "HierarchyOrganizer: no container of kind " + std::to_string(kind) +
                                    " (kinds run from 0 to " + std::to_string(kMaxKind) + ")";
        CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"),
                         reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())),
                         static_cast<VexelEngine_Object_t*>(nullptr));
        return nullptr;
    }
    QorvClass* organizer = QORV_CLASS("Skarrow.HierarchyOrganizer");
    auto* statics = Skarrow_HierarchyOrganizer_Statics(organizer);
    if (statics->containers == nullptr)
        statics->containers = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Transform"), kMaxKind + 1);
    // A reference into the current array. It is used only before the new object is made; the later
    // store goes through the array as it stands then.
    auto& slot = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(statics->containers, kind);
    // An empty slot and a transform that is no longer alive both fail this test, and both lead to
    // a new container.
    if (Alive(slot))
        return slot;
    // Kind 3 gives the name "Container 3".
    const std::string name = std::string(kContainerPrefix) + std::to_string(kind);
    auto* made = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), made,
                     qorv::codegen::NewString(name.c_str()));
    // Outside play mode the object is made without this call. If it is destroyed later, the alive
    // test above has the next request build another.
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying")))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"),
                         reinterpret_cast<VexelEngine_Object_t*>(made));
    auto* transform =
        CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), made);
    // The array is read again: the statics may have been reset while the object was made.
    auto* containers = Skarrow_HierarchyOrganizer_Statics(organizer)->containers;
    // If the statics were reset to no array, the new container is still returned but not cached,
    // so the next request for this kind makes its own.
    if (containers != nullptr)
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(containers, kind) = transform;
    return transform;
}

// Does nothing for a transform that is not alive or a kind out of range. The transform is tested
// before GetContainer, so a dead one never causes a container to be made.
extern "C" void Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(
    VexelEngine_Transform_t* transform, int32_t kind, bool worldPositionStays, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean);
    if (!Alive(transform))
        return;
    VexelEngine_Transform_t* container = Skarrow_HierarchyOrganizer_GetContainer(kind, nullptr);
    // The transform is tested a second time because GetContainer may have created objects and run
    // engine code since the first test.
    if (container == nullptr || !Alive(transform))
        return;
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::SetParent(VexelEngine.Transform,System.Boolean)"),
                     transform, container, worldPositionStays);
}

// Shorthand that passes false for worldPositionStays.
extern "C" void
Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(VexelEngine_Transform_t* transform,
                                                                 int32_t kind, const QorvMethod*)
{
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(transform, kind, false, nullptr);
}

// The position is set after the parenting, so the transform ends at worldPosition whatever the
// container's own placement. Setting it first would let the change of parent move it. With an
// out-of-range kind the parent stays as it was, but the position is still applied.
extern "C" void Skarrow_HierarchyOrganizer_SetParentAt(VexelEngine_Transform_t* transform, int32_t kind,
                                                       Vector3f worldPosition, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyOrganizer_SetParentAt);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(transform, kind, false, nullptr);
    if (Alive(transform))
        CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_position"), transform, worldPosition);
}

extern "C" void Skarrow_HierarchyOrganizer_MoveToLastSibling(VexelEngine_Transform_t* transform,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyOrganizer_MoveToLastSibling);
    if (Alive(transform))
        CallMethod<void>(QORV_METHOD("VexelEngine.Transform::SetAsLastSibling"), transform);
}

// Clones the whole game object that the component sits on, not the component alone, and answers
// the transform of the copy. A component that is null or not alive gives null.
extern "C" VexelEngine_Transform_t* Skarrow_ObjectUtility_CloneTransform(VexelEngine_Component_t* component,
                                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectUtility_CloneTransform);
    if (!Alive(component))
        return nullptr;
    auto* original = CallMethod<VexelEngine_GameObject_t*>(
        QORV_METHOD("VexelEngine.Component::get_gameObject"), component);
    // IsInst gives null when the result is not a GameObject, so the alive test below covers a
    // wrong class as well as a failed clone.
    auto* copy = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object)"),
                                reinterpret_cast<VexelEngine_Object_t*>(original)),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!Alive(copy))
        return nullptr;
    return CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), copy);
}

// Unlike the organizer's methods, which quietly skip a missing transform, this raises the
// null-reference error for a null component. The search and the addition both go to the
// component's game object.
extern "C" VexelEngine_Component_t*
Skarrow_ComponentExtensions_GetOrAddComponent(VexelEngine_Component_t* component, System_Type_t* type,
                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentExtensions_GetOrAddComponent);
    auto* owner = CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                                        qorv::codegen::NullCheck(component));
    auto* found =
        CallMethod<VexelEngine_Component_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"),
                                             qorv::codegen::NullCheck(owner), type);
    // A result that is set but not alive is treated as not found, so a new component is added in
    // its place.
    if (Alive(found))
        return found;
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), owner, type);
}
