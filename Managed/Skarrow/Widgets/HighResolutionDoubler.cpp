// Skarrow.HighResolutionDoubler (HighResolutionDoubler.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/HighResolutionDoubler.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/HighResolutionDoubler.usages.h"

namespace
{
// On a high-resolution device, switches a sprite to its high-resolution name and doubles its size,
// local position and box collider in x and y, while the parent's scale is set to half to balance
// this. Start calls Apply unless the applied flag is set. Apply does not test the flag itself, so
// each direct call doubles the values again.
Vector3f DoubledPlanar(const Vector3f& v)
{
    return Vector3f(2.0f * v.x, 2.0f * v.y, v.z);
}
} // namespace

extern "C" void Skarrow_HighResolutionDoubler_ctor(Skarrow_HighResolutionDoubler_t*, const QorvMethod*) {}

extern "C" void Skarrow_HighResolutionDoubler_Start(Skarrow_HighResolutionDoubler_t* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->applied)
        Skarrow_HighResolutionDoubler_Apply(self, nullptr);
}

extern "C" void Skarrow_HighResolutionDoubler_Apply(Skarrow_HighResolutionDoubler_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HighResolutionDoubler_Apply);
    // Set before the device test, so on an ordinary device the work also counts as done and Start
    // will not call again.
    qorv::codegen::NullCheck(self)->applied = true;
    if (!Skarrow_DeviceInfo_get_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), nullptr))
        return;
    auto* sprite = SkarrowUI::ComponentOf<Skarrow_UISprite_t>(self, QORV_CLASS("Skarrow.UISprite"));
    if (SkarrowUI::Alive(sprite))
        Skarrow_UISprite_set_spriteName(sprite, self->highResolutionSpriteName, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(transform, nullptr);
    // The scale is replaced, not multiplied, so the sizes balance out for a parent whose scale was
    // 1.
    if (SkarrowUI::Alive(parent))
        VexelEngine_Transform_set_localScale(parent, Vector3f(0.5f, 0.5f, 1.0f), nullptr);
    if (SkarrowUI::Alive(sprite))
    {
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(sprite);
        // Both sizes are read before either is written, so the new height does not depend on what
        // setting the width does. A sprite of 100 by 40 becomes 200 by 80, which covers 100 by 40
        // at half scale.
        const int32_t width = Skarrow_UIWidget_get_width(widget, nullptr);
        const int32_t height = Skarrow_UIWidget_get_height(widget, nullptr);
        Skarrow_UIWidget_set_width(widget, width * 2, nullptr);
        if (SkarrowUI::Alive(widget))
            Skarrow_UIWidget_set_height(widget, height * 2, nullptr);
    }
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(transform))
        return;
    // Local positions shrink with the parent's scale too: (30, -20, 5) becomes (60, -40, 5) and
    // lands where it was. This happens even without a sprite.
    VexelEngine_Transform_set_localPosition(
        transform, DoubledPlanar(VexelEngine_Transform_get_localPosition(transform, nullptr)), nullptr);
    auto* box = SkarrowUI::ComponentOf<VexelEngine_BoxCollider_t>(self, QORV_CLASS("VexelEngine.BoxCollider"));
    if (SkarrowUI::Alive(box))
    {
        VexelEngine_BoxCollider_set_center(box, DoubledPlanar(VexelEngine_BoxCollider_get_center(box, nullptr)), nullptr);
        VexelEngine_BoxCollider_set_size(box, DoubledPlanar(VexelEngine_BoxCollider_get_size(box, nullptr)), nullptr);
    }
    auto* box2D = SkarrowUI::ComponentOf<VexelEngine_Component_t>(self, QORV_CLASS("VexelEngine.BoxCollider2D"));
    // A 2D collider is only reported; its values stay unchanged.
    if (SkarrowUI::Alive(box2D))
        GAME_LOG_ERROR(QORV_STRING("HighResolutionDoubler: a 2D box collider is not adjusted"), self);
}
