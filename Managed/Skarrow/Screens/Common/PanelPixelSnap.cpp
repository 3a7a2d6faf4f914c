// Skarrow.PanelPixelSnap (PanelPixelSnap.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/PanelPixelSnap.h"
#include "Skarrow/UIPanel.h"
#include "VexelEngine/Transform.h"

extern "C" void Skarrow_PanelPixelSnap_ctor(Skarrow_PanelPixelSnap_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Snapping happens once, here. If the panel is moved or its clip region changes later, Snap has to
// be called again.
extern "C" void Skarrow_PanelPixelSnap_Start(Skarrow_PanelPixelSnap_t* self, const QorvMethod*)
{
    Skarrow_PanelPixelSnap_Snap(self, nullptr);
}

// std::nearbyint rounds halves to the even neighbour in the default rounding mode.
extern "C" void Skarrow_PanelPixelSnap_Snap(Skarrow_PanelPixelSnap_t* self, const QorvMethod*)
{
    Skarrow_UIPanel_t* panel = qorv::codegen::NullCheck(self)->panel;
    if (!SkarrowUI::Alive(panel))
        return;
    // A missing transform skips only the position; the clip region below is still rounded.
    if (VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(panel); SkarrowUI::Alive(transform))
    {
        // Rounds the position relative to the parent and leaves z alone: (10.5, -3.5, 0.2) becomes
        // (10, -4, 0.2).
        Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
        position.x = std::nearbyint(position.x);
        position.y = std::nearbyint(position.y);
        VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    }
    // Setting the position may run script code (the panel's change handlers): look the panel up again.
    panel = self->panel;
    if (!SkarrowUI::Alive(panel))
        return;
    // The four components are rounded independently of each other, so (0.4, 1.5, 99.6, 50.5)
    // becomes (0, 2, 100, 50).
    Vector4f clip = Skarrow_UIPanel_get_baseClipRegion(panel, nullptr);
    clip.x = std::nearbyint(clip.x);
    clip.y = std::nearbyint(clip.y);
    clip.z = std::nearbyint(clip.z);
    clip.w = std::nearbyint(clip.w);
    Skarrow_UIPanel_set_baseClipRegion(panel, clip, nullptr);
}
