// Skarrow.UIViewport (UIViewport.decl). A missing marker leaves the camera as it is; a marker
// whose object is inactive switches the camera off until it is active again.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/UIViewport.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIViewport.usages.h"

// Fits a camera's viewport to the screen area between two marker transforms. Start finds the
// camera on the same object and falls back to the main camera as the source when none is set. Each
// LateUpdate then projects both markers through the source camera and derives the rectangle and
// orthographic size from them.
extern "C" void Skarrow_UIViewport_ctor(Skarrow_UIViewport_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->fullSize = 1.0f;
}

extern "C" void Skarrow_UIViewport_Start(Skarrow_UIViewport_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIViewport_Start);
    qorv::codegen::NullCheck(self)->mCam =
        SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
    if (!SkarrowUI::Alive(self->sourceCamera))
        self->sourceCamera = VexelEngine_Camera_get_main_Wrapper(nullptr);
}

extern "C" void Skarrow_UIViewport_LateUpdate(Skarrow_UIViewport_t* self, const QorvMethod*)
{
    using SkarrowUI::Alive;
    qorv::codegen::NullCheck(self);
    if (!Alive(self->topLeft) || !Alive(self->bottomRight) || !Alive(self->mCam) || !Alive(self->sourceCamera))
        return;
    auto* camera = reinterpret_cast<VexelEngine_Behaviour_t*>(self->mCam);
    if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self->topLeft), nullptr))
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(camera, false, nullptr);
        return;
    }
    const Vector3f tl = VexelEngine_Camera_WorldToScreenPoint(
        self->sourceCamera, VexelEngine_Transform_get_position(self->topLeft, nullptr), nullptr);
    const Vector3f br = VexelEngine_Camera_WorldToScreenPoint(
        self->sourceCamera, VexelEngine_Transform_get_position(self->bottomRight, nullptr), nullptr);
    const float w = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float h = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    // Screen pixels become fractions of the screen, with the origin at the bottom left. On an
    // 800x600 screen, corners (200, 450) and (600, 150) give x 0.25, y 0.25, width 0.5, height
    // 0.5.
    const Rectf rect(tl.x / w, br.y / h, (br.x - tl.x) / w, (tl.y - br.y) / h);
    // The orthographic size shrinks with the viewport height, so the content keeps its scale on
    // screen: fullSize 1 and height 0.5 give 0.5.
    const float size = self->fullSize * rect.height;
    // Rectangle and size are written only when they differ from what the camera already holds.
    if (!(VexelEngine_Camera_get_rect(self->mCam, nullptr) == rect))
        VexelEngine_Camera_set_rect(self->mCam, rect, nullptr);
    if (VexelEngine_Camera_get_orthographicSize_Wrapper(self->mCam, nullptr) != size)
        VexelEngine_Camera_set_orthographicSize_Wrapper(self->mCam, size, nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(camera, true, nullptr);
}
