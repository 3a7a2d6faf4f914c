// Skarrow.RenderQueueFollower (RenderQueueFollower.decl).
#include <climits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/RenderQueueFollower.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Renderer.h"
#include "Skarrow/RenderQueueFollower.usages.h"

// Keeps the materials of an object's child renderers two places before or after a widget's draw
// call in the render queue. Awake collects the renderers, and Update works out the queue and
// writes it when it differs from the last one. That last value starts at INT32_MIN, so the first
// Update that finds a draw call writes to the materials.
extern "C" void Skarrow_RenderQueueFollower_ctor(Skarrow_RenderQueueFollower_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->currentQueue = INT32_MIN;
}

extern "C" void Skarrow_RenderQueueFollower_Awake(Skarrow_RenderQueueFollower_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RenderQueueFollower_Awake);
    qorv::codegen::NullCheck(self);
    // Collected once: a renderer added under the object later is not followed.
    self->renderers = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")),
        nullptr);
}

extern "C" void Skarrow_RenderQueueFollower_Update(Skarrow_RenderQueueFollower_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->widget) || !SkarrowUI::Alive(self->widget->drawCall))
        return;
    // A draw call at queue 3000 gives 2998 when behind is set and 3002 otherwise.
    const int32_t queue = Skarrow_UIDrawCall_get_renderQueue(self->widget->drawCall, nullptr) + (self->behind ? -2 : 2);
    // The draw call is asked on every update, but the materials are touched only after a change.
    if (queue == self->currentQueue)
        return;
    self->currentQueue = queue;
    QorvArray* renderers = self->renderers;
    for (int32_t i = 0; renderers != nullptr && i < qorv::codegen::ArrayLength(renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(renderers, i);
        // A renderer destroyed since Awake still has its place in the array, so it is skipped.
        if (!SkarrowUI::Alive(renderer))
            continue;
        VexelEngine_Material_t* material = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
        if (SkarrowUI::Alive(material))
            VexelEngine_Material_set_renderQueue_Wrapper(material, queue, nullptr);
    }
}

extern "C" int32_t Skarrow_RenderQueueFollower_get_CurrentQueue(Skarrow_RenderQueueFollower_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->currentQueue;
}
