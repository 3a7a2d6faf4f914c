// Skarrow.UITooltip (UITooltip.decl): showing a text beside the pointer, keeping it on screen, and
// the fade. SetAlpha and SetText are virtual and are called through their slots, so a derived
// tooltip's replacements run. Setting a label's text or a widget's colour runs no game code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITooltip.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UITooltip.usages.h"

namespace UITooltipBodies
{
using Tooltip = Skarrow_UITooltip_t;

// Treats a destroyed tooltip that the static field still refers to as no tooltip, so the static
// entry points need only a null check on the result.
Tooltip* Instance(QorvClass* tooltipClass)
{
    Tooltip* found = Skarrow_UITooltip_Statics(tooltipClass)->instance;
    return SkarrowUI::Alive(found) ? found : nullptr;
}

// The clamp on t keeps a long frame from overshooting. A frame of 0.2 s at fadeSpeed 10 gives t =
// 2, which counts as 1 and lands on the target.
float Lerp(float from, float to, float t)
{
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t)
{
    return Vector3f(Lerp(from.x, to.x, t), Lerp(from.y, to.y, t), Lerp(from.z, to.z, t));
}

void CallSetText(Tooltip* self, QorvString* text)
{
    qorv::codegen::CallVirtual<void>(reinterpret_cast<QorvObject*>(self), Skarrow_UITooltip_SetText_Slot, text);
}

void CallSetAlpha(Tooltip* self, float alpha)
{
    qorv::codegen::CallVirtual<void>(reinterpret_cast<QorvObject*>(self), Skarrow_UITooltip_SetAlpha_Slot, alpha);
}

// Only sets the goal; Update carries out the fade over the next frames. Clearing hoverTarget makes
// Update call this again while anything is hovered, which changes nothing because the target is
// already 0.
void FadeOut(Tooltip* self)
{
    self->hoverTarget = nullptr;
    self->targetAlpha = 0.0f;
}
} // namespace UITooltipBodies

extern "C" void Skarrow_UITooltip_ctor(UITooltipBodies::Tooltip* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // At 10, a frame of 0.02 s closes a fifth of the remaining gap between currentAlpha and
    // targetAlpha.
    self->fadeSpeed = 10.0f;
    self->scaleWhileFading = true;
}

// Reports the goal of the fade, not what is on screen: true as soon as SetText accepts a text,
// false as soon as a fade-out begins. The exact comparison works because targetAlpha is assigned
// only the literals 0 and 1 here.
extern "C" bool Skarrow_UITooltip_get_isVisible(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITooltip_get_isVisible);
    UITooltipBodies::Tooltip* tooltip = UITooltipBodies::Instance(QORV_CLASS("Skarrow.UITooltip"));
    return tooltip != nullptr && tooltip->targetAlpha == 1.0f;
}

// Null or empty text takes the same path and makes SetText fade the tooltip out. Without a live
// instance the call does nothing.
extern "C" void Skarrow_UITooltip_Show(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITooltip_Show);
    if (UITooltipBodies::Tooltip* tooltip = UITooltipBodies::Instance(QORV_CLASS("Skarrow.UITooltip")))
        UITooltipBodies::CallSetText(tooltip, text);
}

extern "C" void Skarrow_UITooltip_ShowText(QorvString* text, const QorvMethod*)
{
    Skarrow_UITooltip_Show(text, nullptr);
}

extern "C" void Skarrow_UITooltip_Hide(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITooltip_Hide);
    if (UITooltipBodies::Tooltip* tooltip = UITooltipBodies::Instance(QORV_CLASS("Skarrow.UITooltip")))
        UITooltipBodies::FadeOut(tooltip);
}

// The tooltip that wakes last becomes the one the static methods act on.
extern "C" void Skarrow_UITooltip_Awake(UITooltipBodies::Tooltip* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITooltip_Awake);
    Skarrow_UITooltip_Statics(QORV_CLASS("Skarrow.UITooltip"))->instance = qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_UITooltip_OnDestroy(UITooltipBodies::Tooltip* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITooltip_OnDestroy);
    Skarrow_UITooltip_StaticFields* statics = Skarrow_UITooltip_Statics(QORV_CLASS("Skarrow.UITooltip"));
    // A second tooltip's destruction leaves the live one in place.
    if (statics->instance == self)
        statics->instance = nullptr;
}

// The widgets must be collected before the SetAlpha call at the end, since SetAlpha walks that
// array and does nothing while it is null. They are gathered only here, so a widget added under
// the tooltip later does not take part in the fade.
extern "C" void Skarrow_UITooltip_Start(UITooltipBodies::Tooltip* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITooltip_Start);
    qorv::codegen::NullCheck(self);
    self->cachedTransform = SkarrowUI::TransformOf(self);
    self->widgets = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), nullptr);
    self->anchorPosition = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr);
    // A camera assigned beforehand is kept; otherwise one is looked up by the layer of the
    // tooltip's object.
    if (!SkarrowUI::Alive(self->screenCamera))
        self->screenCamera = Skarrow_PLIXTools_CameraForLayer(
            VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self), nullptr), nullptr);
    UITooltipBodies::CallSetAlpha(self, 0.0f);
}

extern "C" void Skarrow_UITooltip_SetAlpha(UITooltipBodies::Tooltip* self, float val, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    QorvArray* widgets = self->widgets;
    for (int32_t i = 0; widgets != nullptr && i < qorv::codegen::ArrayLength(widgets); ++i)
    {
        auto* widget = qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(widgets, i);
        // A widget may have been destroyed since Start stored the array, so each one is checked
        // before it is touched.
        if (!SkarrowUI::Alive(widget))
            continue;
        ColorRGBAf colour = Skarrow_UIWidget_get_color(widget, nullptr);
        // Only alpha is replaced, so each widget keeps its own red, green and blue.
        colour.a = val;
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
    }
}

extern "C" void Skarrow_UITooltip_SetText(UITooltipBodies::Tooltip* self, QorvString* tooltipText, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The label keeps its old text on this path, so the last message stays readable while it
    // fades.
    if (!SkarrowUI::Alive(self->textLabel) || tooltipText == nullptr || tooltipText->length == 0)
    {
        UITooltipBodies::FadeOut(self);
        return;
    }
    self->targetAlpha = 1.0f;
    // Remembers what was under the pointer when the text was set; Update fades the tooltip out
    // once the hovered object differs from it.
    self->hoverTarget = Skarrow_UICamera_get_hoveredObject(nullptr);
    Skarrow_UILabel_set_text(self->textLabel, tooltipText, nullptr);
    const Vector2f pointer = Skarrow_UICamera_get_lastEventPosition(nullptr);
    Vector3f p(pointer.x, pointer.y, 0.0f);
    self->anchorPosition = p;

    VexelEngine_Transform_t* labelTransform = SkarrowUI::TransformOf(self->textLabel);
    // Must follow set_text, so that the size measured belongs to the new text.
    const Vector2f printed = Skarrow_UILabel_get_printedSize(self->textLabel, nullptr);
    const Vector3f labelScale = VexelEngine_Transform_get_localScale(labelTransform, nullptr);
    // The printed size is scaled into the tooltip's units: 200 by 40 printed at a label scale of
    // 0.5 gives 100 by 20.
    self->tooltipSize = Vector3f(printed.x * labelScale.x, printed.y * labelScale.y, 0.0f);
    const Vector3f o = VexelEngine_Transform_get_localPosition(labelTransform, nullptr);
    if (SkarrowUI::Alive(self->backgroundSprite))
    {
        // The border as left, bottom, right, top.
        const Vector4f b = Skarrow_UISprite_get_border(self->backgroundSprite, nullptr);
        // Adds the border plus the label's inset beyond it, counted on both sides. With borders of
        // 10, the label at (14, -12) and a text of 100 by 20, the width is 100 + 20 + 8 = 128 and
        // the height 20 + 20 + 4 = 44. The label's y is negated because it lies below the top
        // edge.
        self->tooltipSize.x += b.x + b.z + (o.x - b.x) * 2.0f;
        self->tooltipSize.y += b.y + b.w + (-o.y - b.y) * 2.0f;
        auto* background = reinterpret_cast<Skarrow_UIWidget_t*>(self->backgroundSprite);
        Skarrow_UIWidget_set_width(background, SkarrowUIRound::HalfEven(self->tooltipSize.x), nullptr);
        Skarrow_UIWidget_set_height(background, SkarrowUIRound::HalfEven(self->tooltipSize.y), nullptr);
    }
    const float screenWidth = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float screenHeight = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    if (SkarrowUI::Alive(self->screenCamera) && screenWidth > 0.0f && screenHeight > 0.0f)
    {
        // From here p is a viewport position, 0 to 1 on each axis, as ViewportToWorldPoint
        // expects.
        p.x = std::clamp(p.x / screenWidth, 0.0f, 1.0f);
        p.y = std::clamp(p.y / screenHeight, 0.0f, 1.0f);
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->cachedTransform, nullptr);
        const float parentScale = SkarrowUI::Alive(parent) ? VexelEngine_Transform_get_lossyScale(parent, nullptr).y : 1.0f;
        const float activeSize = VexelEngine_Camera_get_orthographicSize_Wrapper(self->screenCamera, nullptr) / parentScale;
        // Screen pixels per unit of the parent's space. With a screen height of 1080, an
        // orthographic size of 1 and a parent scale of 1/540, activeSize is 540 and the ratio is
        // 1.
        const float ratio = screenHeight * 0.5f / activeSize;
        // The tooltip's size as a fraction of the screen. At ratio 1 on a 1920 by 1080 screen, 128
        // by 44 becomes about 0.067 by 0.041, so a pointer at x 0.99 is pulled back to about
        // 0.933.
        const float maxX = ratio * self->tooltipSize.x / screenWidth;
        const float maxY = ratio * self->tooltipSize.y / screenHeight;
        // Hanging right and down from its anchor, the whole tooltip stays on screen.
        p.x = std::min(p.x, 1.0f - maxX);
        p.y = std::max(p.y, maxY);
        VexelEngine_Transform_set_position(self->cachedTransform,
                                           VexelEngine_Camera_ViewportToWorldPoint(self->screenCamera, p, nullptr),
                                           nullptr);
        // Read back after the world position is set, so the rounding happens in local units. The
        // rounded value also becomes the anchor, because Update places the tooltip from it while
        // fading.
        Vector3f local = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr);
        local.x = float(SkarrowUIRound::HalfEven(local.x));
        local.y = float(SkarrowUIRound::HalfEven(local.y));
        self->anchorPosition = local;
        VexelEngine_Transform_set_localPosition(self->cachedTransform, local, nullptr);
    }
    else
    {
        // Without a usable camera the same limits are applied in pixels, and the anchor is then
        // measured from the screen centre. On a 1920 wide screen, x 1900 with a width of 128
        // becomes 1792, then 832.
        if (p.x + self->tooltipSize.x > screenWidth)
            p.x = screenWidth - self->tooltipSize.x;
        if (p.y - self->tooltipSize.y < 0.0f)
            p.y = self->tooltipSize.y;
        p.x -= screenWidth * 0.5f;
        p.y -= screenHeight * 0.5f;
        self->anchorPosition = p;
    }
}

extern "C" void Skarrow_UITooltip_Update(UITooltipBodies::Tooltip* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_GameObject_t* hovered = Skarrow_UICamera_get_hoveredObject(nullptr);
    // A hover target that is null or destroyed counts as none, and then matches only when nothing
    // live is hovered now.
    const bool sameTarget = SkarrowUI::Alive(self->hoverTarget) ? self->hoverTarget == hovered
                                                                : !SkarrowUI::Alive(hovered);
    if (!sameTarget)
        UITooltipBodies::FadeOut(self);
    if (self->currentAlpha == self->targetAlpha)
        return;
    self->currentAlpha = UITooltipBodies::Lerp(self->currentAlpha, self->targetAlpha,
                                               Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr) * self->fadeSpeed);
    // The interpolation covers a share of the gap each frame and would creep towards the target;
    // snapping makes the equality test above stop the work once the fade is done.
    if (std::fabs(self->currentAlpha - self->targetAlpha) < 0.001f)
        self->currentAlpha = self->targetAlpha;
    // Squaring makes the widgets lag behind the fade: a currentAlpha of 0.5 is shown as 0.25.
    // Position and scale below use the unsquared value.
    UITooltipBodies::CallSetAlpha(self, self->currentAlpha * self->currentAlpha);
    // A derived SetAlpha may have destroyed the tooltip.
    if (!SkarrowUI::Alive(self) || !self->scaleWhileFading || !SkarrowUI::Alive(self->cachedTransform))
        return;
    // Offset and scale work together so that a tooltip hanging right and down from its anchor
    // stays centred on its final rectangle. At 128 by 44 and currentAlpha 0.5, it sits 16 left and
    // 5.5 up at scale 1.25; at 1 it rests on the anchor at scale 1.
    const Vector3f offset(self->tooltipSize.x * 0.25f, -self->tooltipSize.y * 0.25f, self->tooltipSize.z * 0.25f);
    const float scale = 1.5f - self->currentAlpha * 0.5f;
    VexelEngine_Transform_set_localPosition(
        self->cachedTransform, UITooltipBodies::Lerp(self->anchorPosition - offset, self->anchorPosition, self->currentAlpha),
        nullptr);
    VexelEngine_Transform_set_localScale(self->cachedTransform, Vector3f(scale, scale, scale), nullptr);
}
