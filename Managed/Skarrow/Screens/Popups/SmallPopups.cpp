// Skarrow.CaptionPopup, ReplaceablePopup, DeviceSizeAdjuster and DeviceScaleAdjuster (SmallPopups.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CaptionPopup.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/FriendsService.h"
#include "Skarrow/DeviceScaleAdjuster.h"
#include "Skarrow/DeviceSizeAdjuster.h"
#include "Skarrow/ReplaceablePopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/SmallPopups.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowSmallPopups
{
// Without a DeviceInfo instance this answers 0, a type neither adjuster acts on: the size adjuster
// wants exactly 1, and the scale adjuster's switch sends 0 to its default, which returns.
int32_t DeviceModel()
{
    Skarrow_DeviceInfo_t* info = Skarrow_DeviceInfo_get_Instance(nullptr);
    return info != nullptr ? Skarrow_DeviceInfo_get_DeviceType(info, nullptr) : 0;
}
} // namespace SkarrowSmallPopups

extern "C" void Skarrow_CaptionPopup_ctor(Skarrow_CaptionPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_CaptionPopup_Setup(Skarrow_CaptionPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The base call may leave the popup destroyed, and then no field of it may be written.
    if (!SkarrowUI::Alive(self))
        return;
    // Kept for Show, which asks this service for the caption each time the popup opens. It may be
    // null here; Show then leaves the label's text as it is.
    self->captionSource = Skarrow_FriendsService_get_Instance(nullptr);
}

extern "C" void Skarrow_CaptionPopup_Show(Skarrow_CaptionPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self) || self->captionSource == nullptr || !SkarrowUI::Alive(self->captionLabel))
        return;
    QorvString* caption = Skarrow_FriendsService_get_Caption(self->captionSource, nullptr);
    // Both are tested a second time because the caption getter is a call that may destroy the
    // popup or its label. The popup goes first, since the label is read from its field.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->captionLabel))
        Skarrow_UILabel_set_text(self->captionLabel, caption, nullptr);
}

extern "C" void Skarrow_ReplaceablePopup_ctor(Skarrow_ReplaceablePopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_ReplaceablePopup_OnReplace(Skarrow_ReplaceablePopup_t* self, const QorvMethod*)
{
    // The name is taken first: queueing runs script code that may destroy this popup.
    QorvString* name = NullCheck(self)->ScreenName;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (controller == nullptr)
        return;
    // Queued before the close, so the controller already holds the replacement when the popups are
    // closed.
    Skarrow_ScreenController_QueuePopup(controller, qorv::codegen::NewString("ReplacementPopup"), nullptr);
    // Only the controller and the name read at the top are used from here on, never the popup. A
    // null name closes nothing, while the replacement stays queued.
    if (SkarrowUI::Alive(controller) && name != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}

extern "C" void Skarrow_ReplaceablePopup_OnClose(Skarrow_ReplaceablePopup_t* self, const QorvMethod*)
{
    QorvString* name = NullCheck(self)->ScreenName;
    // The same close as in OnReplace with nothing queued before it. A popup without a name, or a
    // game without a controller, ignores the press.
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); name != nullptr && controller)
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}

extern "C" void Skarrow_DeviceSizeAdjuster_ctor(Skarrow_DeviceSizeAdjuster_t* self, const QorvMethod*)
{
    // Start writes these two numbers straight into the local scale, so they are scale factors of
    // the object and not a share of its present size.
    NullCheck(self)->tabletSize = Vector2f(390.0f, 520.0f);
}

extern "C" void Skarrow_DeviceSizeAdjuster_Start(Skarrow_DeviceSizeAdjuster_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceSizeAdjuster_Start);
    if (SkarrowSmallPopups::DeviceModel() != 1)
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(NullCheck(self));
    const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
    // x and y are replaced, not multiplied, and z is carried over: with the constructor's values a
    // local scale of (1, 1, 1) becomes (390, 520, 1). Running it again gives the same result.
    VexelEngine_Transform_set_localScale(transform, Vector3f(self->tabletSize.x, self->tabletSize.y, scale.z), nullptr);
}

extern "C" void Skarrow_DeviceScaleAdjuster_Start(Skarrow_DeviceScaleAdjuster_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceScaleAdjuster_Start);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(NullCheck(self));
    // The zero never reaches the transform, because each case either assigns a factor or returns.
    // A new case must do the same, or the object would shrink to nothing.
    float scale = 0.0f;
    // Type 5 gives a factor of 0.75 and moves nothing. Type 3 with side 1 first moves the object
    // to (-75, 10, 30) and then scales it by 0.85. Types such as 0 or 6 leave the transform
    // untouched.
    switch (SkarrowSmallPopups::DeviceModel())
    {
    case 1:
        scale = 0.9f;
        break;
    case 5:
        scale = 0.75f;
        break;
    case 2:
    case 3:
    case 4:
        // The object's place by the side of the screen it sits at; another side keeps the place.
        if (self->side == 0)
            VexelEngine_Transform_set_localPosition(transform, Vector3f(-80.0f, -39.0f, 20.0f), nullptr);
        else if (self->side == 1)
            VexelEngine_Transform_set_localPosition(transform, Vector3f(-75.0f, 10.0f, 30.0f), nullptr);
        else if (self->side == 2)
            VexelEngine_Transform_set_localPosition(transform, Vector3f(75.0f, 10.0f, 30.0f), nullptr);
        scale = 0.85f;
        break;
    default:
        return;
    }
    // Overwrites the old scale on all three axes, z included, unlike the size adjuster, which
    // keeps z.
    VexelEngine_Transform_set_localScale(transform, Vector3f(scale, scale, scale), nullptr);
}
