// Skarrow.PickupVisual (PickupVisual.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/PickupVisual.h"
#include "Skarrow/PlaceholderContainer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/PickupVisual.usages.h"

namespace
{
// Finds a pickup's renderer and lets callers show or hide the pickup, either by switching that
// renderer or by scaling its transforms. Start runs Initialize, which caches the renderer in
// visualRenderer; SetVisible relies on that field and, while it is null, switches only the
// behaviour itself. At performance level 0, a pickup inside a placeholder container instead loses
// its children and its renderer, and the field ends up null. The scale route is separate: it
// touches neither the cached renderer nor the enabled flags and records its state in
// isShownByScale.
VexelEngine_Renderer_t* PickupVisualFirstRenderer(Skarrow_PickupVisual_t* self, System_Type_t* rendererType)
{
    auto* found = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), rendererType, nullptr));
    // A destroyed engine object can still have a non-null pointer. Turning it into a real null
    // here lets Initialize test the result with a plain comparison.
    return SkarrowUI::Alive(found) ? found : nullptr;
}
} // namespace

extern "C" void Skarrow_PickupVisual_ctor(Skarrow_PickupVisual_t*, const QorvMethod*) {}

extern "C" void Skarrow_PickupVisual_Start(Skarrow_PickupVisual_t* self, const QorvMethod*)
{
    Skarrow_PickupVisual_Initialize(self, nullptr);
}

extern "C" void Skarrow_PickupVisual_Initialize(Skarrow_PickupVisual_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupVisual_Initialize);
    qorv::codegen::NullCheck(self);
    System_Type_t* rendererType = SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer"));
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    const bool lowEnd = Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel == 0;
    // The stripping below needs both conditions. At level 1, or at level 0 without a container
    // above, the renderer is only cached and the children stay.
    if (!lowEnd || SkarrowUI::InParents<Skarrow_PlaceholderContainer_t>(
                       own, QORV_CLASS("Skarrow.PlaceholderContainer")) == nullptr)
    {
        self->visualRenderer = PickupVisualFirstRenderer(self, rendererType);
        return;
    }
    // The children go at the end of the frame; walked by index from the end with a live check.
    for (int32_t i = VexelEngine_Transform_get_childCount_Wrapper(own, nullptr) - 1; i >= 0 && SkarrowUI::Alive(own); --i)
    {
        // With three children i runs 2, 1, 0. If the count has dropped to 1 meanwhile, 2 and 1 are
        // skipped rather than passed to GetChild as indices out of range.
        if (i >= VexelEngine_Transform_get_childCount_Wrapper(own, nullptr))
            continue;
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(own, i, nullptr);
        if (SkarrowUI::Alive(child))
            VexelEngine_Object_Destroy_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(child)), nullptr);
    }
    if (!SkarrowUI::Alive(self))
        return;
    VexelEngine_Renderer_t* renderer = PickupVisualFirstRenderer(self, rendererType);
    self->visualRenderer = renderer;
    if (renderer == nullptr)
        return;
    // Destruction waits for the end of the frame, so the renderer is switched off first and is not
    // drawn in the meantime.
    VexelEngine_Renderer_set_enabled_Wrapper(renderer, false, nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
    if (SkarrowUI::Alive(renderer))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(renderer), nullptr);
    // The renderer is on its way out; with the field cleared, a later SetVisible leaves it alone
    // and switches only the behaviour.
    self->visualRenderer = nullptr;
}

extern "C" void Skarrow_PickupVisual_SetVisible(Skarrow_PickupVisual_t* self, bool visible, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUI::Alive(self->visualRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(self->visualRenderer, visible, nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), visible, nullptr);
}

extern "C" void Skarrow_PickupVisual_SetShownByScale(Skarrow_PickupVisual_t* self, bool shown, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupVisual_SetShownByScale);
    qorv::codegen::NullCheck(self)->isShownByScale = shown;
    QorvArray* transforms = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Transform")),
        nullptr);
    const Vector3f scale = shown ? Vector3f(1.0f, 1.0f, 1.0f) : Vector3f(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; transforms != nullptr && i < qorv::codegen::ArrayLength(transforms); ++i)
    {
        auto* transform = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(transforms, i);
        if (SkarrowUI::Alive(transform))
            VexelEngine_Transform_set_localScale(transform, scale, nullptr);
    }
}

extern "C" bool Skarrow_PickupVisual_get_IsShownByScale(Skarrow_PickupVisual_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isShownByScale;
}
