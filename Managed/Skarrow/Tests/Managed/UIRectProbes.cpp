// SkarrowTests.ProbeRect (UIRectProbes.decl): counts the hooks the rectangle base calls.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/UIRect.h"
#include "SkarrowTests/ProbeRect.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "SkarrowTests/UIRectProbes.usages.h"

using Probe = SkarrowTests_ProbeRect_t;

// Counts how often the rectangle base calls its hooks: init, anchor, start and update each raise a
// counter of their own on the object. Only the init hook goes on to the base implementation; the
// others do no base work. Alpha and final alpha are plain stored values, and both corner getters
// give null.
extern "C" float SkarrowTests_ProbeRect_get_alpha(Probe* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->probeAlpha;
}

extern "C" void SkarrowTests_ProbeRect_set_alpha(Probe* self, float value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->probeAlpha = value;
}

extern "C" float SkarrowTests_ProbeRect_CalculateFinalAlpha(Probe* self, int32_t, const QorvMethod*)
{
    // The stored value comes back whatever the integer argument is, and it is not worked out from
    // probeAlpha, so setting alpha leaves it unchanged.
    return qorv::codegen::NullCheck(self)->finalAlpha;
}

extern "C" QorvArray* SkarrowTests_ProbeRect_get_localCorners(Probe* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return nullptr;
}

extern "C" QorvArray* SkarrowTests_ProbeRect_get_worldCorners(Probe* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return nullptr;
}

extern "C" void SkarrowTests_ProbeRect_OnInit(Probe* self, const QorvMethod*)
{
    // Counted before the base runs, so the call shows even if the base raises.
    ++qorv::codegen::NullCheck(self)->initCalls;
    Skarrow_UIRect_OnInit(reinterpret_cast<Skarrow_UIRect_t*>(self), nullptr);
}

extern "C" void SkarrowTests_ProbeRect_OnAnchor(Probe* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->anchorCalls;
    // The count and the frame are stored before the object may be destroyed; destruction comes
    // last so that nothing touches self afterwards.
    self->anchorFrame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    if (self->destroyOnAnchor)
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(
                VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr)),
            nullptr);
}

extern "C" void SkarrowTests_ProbeRect_SetRect(Probe* self, float, float, float, float, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void SkarrowTests_ProbeRect_OnStart(Probe* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->startCalls;
}

extern "C" void SkarrowTests_ProbeRect_OnUpdate(Probe* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->updateCalls;
}
