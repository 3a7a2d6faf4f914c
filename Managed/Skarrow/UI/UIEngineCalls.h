#pragma once
// The engine calls the UI toolkit's bodies share: live checks, lookups of components by class,
// the nearest component of a class on a transform or above it, and the camera that draws a layer.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Type.h"

namespace SkarrowUI
{
// A managed reference of an engine object that is neither null nor destroyed (inline: the panel
// pass asks it several times per widget).
using SkarrowTools::Alive;

inline System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

template <class C> VexelEngine_Transform_t* TransformOf(C* component)
{
    return VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(component)), nullptr);
}

template <class C> VexelEngine_GameObject_t* GameObjectOf(C* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(component)), nullptr);
}

// The component of that class on the object of the component or transform; null without one.
template <class R, class C> R* ComponentOf(C* component, QorvClass* klass)
{
    return reinterpret_cast<R*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(component)), TypeOf(klass), nullptr));
}

// The nearest component of that class on the transform or one of its ancestors; null for a missing
// transform or when there is none.
template <class R> R* InParents(VexelEngine_Transform_t* transform, QorvClass* klass)
{
    while (Alive(transform))
    {
        if (R* found = ComponentOf<R>(transform, klass); Alive(found))
            return found;
        transform = VexelEngine_Transform_get_parent(transform, nullptr);
    }
    return nullptr;
}
// The camera that draws the layer: the main camera when its culling mask holds the layer, else the
// first enabled camera whose mask does; null without one.
inline VexelEngine_Camera_t* CameraForLayer(int32_t layer)
{
    const int32_t mask = int32_t(1u << (uint32_t(layer) & 31u));
    VexelEngine_Camera_t* main = VexelEngine_Camera_get_main_Wrapper(nullptr);
    if (Alive(main) && (VexelEngine_Camera_get_cullingMask_Wrapper(main, nullptr) & mask) != 0)
        return main;
    QorvArray* cameras = VexelEngine_Camera_get_allCameras_Wrapper(nullptr);
    for (int32_t i = 0; cameras != nullptr && i < qorv::codegen::ArrayLength(cameras); ++i)
    {
        auto* camera = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, i);
        if (Alive(camera) &&
            VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(camera), nullptr) &&
            (VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr) & mask) != 0)
            return camera;
    }
    return nullptr;
}
} // namespace SkarrowUI
