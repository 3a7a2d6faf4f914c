// Skarrow.UIImageButton (UIButtons.decl): four sprite names over an atlas sprite widget, enabled
// through the object's collider.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIImageButton.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Collider.h"
#include "Skarrow/UIImageButton.usages.h"

namespace
{
using Self = Skarrow_UIImageButton_t;
using SkarrowUI::Alive;

// Null and zero-length names both count as not set.
bool Empty(QorvString* s)
{
    return s == nullptr || qorv::codegen::StringView(s).empty();
}
} // namespace

extern "C" void Skarrow_UIImageButton_ctor(Self* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pixelSnap = true;
}

// The collider's flag is the button's whole enabled state, with no copy kept. An object without a
// collider therefore counts as disabled, and UpdateImage picks the disabled sprite for it.
extern "C" bool Skarrow_UIImageButton_get_isEnabled(Self* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIImageButton_get_isEnabled);
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(qorv::codegen::NullCheck(self),
                                                                    QORV_CLASS("VexelEngine.Collider"));
    return Alive(collider) && VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr);
}

// Without a collider the value has nowhere to go and is dropped. Setting the current value again
// returns early and does not refresh the image.
extern "C" void Skarrow_UIImageButton_set_isEnabled(Self* self, bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIImageButton_set_isEnabled);
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(qorv::codegen::NullCheck(self),
                                                                    QORV_CLASS("VexelEngine.Collider"));
    if (!Alive(collider) || VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr) == value)
        return;
    // Must come before UpdateImage, which reads the state back from the collider.
    VexelEngine_Collider_set_enabled_Wrapper(collider, value, nullptr);
    Skarrow_UIImageButton_UpdateImage(self, nullptr);
}

// Changes the sprite when the target's atlas has one by that name. An empty or unknown name leaves
// the present sprite showing, so a state without a sprite of its own keeps the look of the one
// before. The target must not be null.
extern "C" void Skarrow_UIImageButton_SetSprite(Self* self, QorvString* sprite, const QorvMethod*)
{
    Skarrow_UISprite_t* target = qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->target);
    Skarrow_UIAtlas_t* atlas = Skarrow_UISprite_get_atlas(target, nullptr);
    if (!Alive(atlas) || Empty(sprite) || Skarrow_UIAtlas_GetSprite(atlas, sprite, nullptr) == nullptr)
        return;
    Skarrow_UISprite_set_spriteName(target, sprite, nullptr);
    // Runs after the name is set, so that the widget is fitted to the new sprite and not the old.
    if (self->pixelSnap)
        qorv::codegen::CallVirtual<void>(target, Skarrow_UIWidget_MakePixelPerfect_Slot);
}

// Chooses the sprite from the present state: disabled, highlighted or normal. The pressed sprite
// is shown from OnPress alone, so a refresh during a press replaces it.
extern "C" void Skarrow_UIImageButton_UpdateImage(Self* self, const QorvMethod*)
{
    if (!Alive(qorv::codegen::NullCheck(self)->target))
        return;
    if (Skarrow_UIImageButton_get_isEnabled(self, nullptr))
        Skarrow_UIImageButton_SetSprite(
            self, Skarrow_UICamera_IsHighlighted(SkarrowUI::GameObjectOf(self), nullptr) ? self->hoverSprite
                                                                                        : self->normalSprite,
            nullptr);
    else
        Skarrow_UIImageButton_SetSprite(self, self->disabledSprite, nullptr);
}

extern "C" void Skarrow_UIImageButton_OnEnable(Self* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIImageButton_OnEnable);
    qorv::codegen::NullCheck(self);
    // Fills in a target left unset with a sprite found on the object or its children; an assigned
    // one is kept.
    if (self->target == nullptr)
        self->target = reinterpret_cast<Skarrow_UISprite_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UISprite")),
            nullptr));
    Skarrow_UIImageButton_UpdateImage(self, nullptr);
}

// Gives blank names the sprite the target shows now, so a button with one sprite looks the same in
// all states. Names already filled are not touched, even when the target's sprite changes later.
extern "C" void Skarrow_UIImageButton_OnValidate(Self* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->target))
        return;
    QorvString* shown = Skarrow_UISprite_get_spriteName(self->target, nullptr);
    if (Empty(self->normalSprite))
        self->normalSprite = shown;
    if (Empty(self->hoverSprite))
        self->hoverSprite = shown;
    if (Empty(self->pressedSprite))
        self->pressedSprite = shown;
    if (Empty(self->disabledSprite))
        self->disabledSprite = shown;
}

// A disabled button ignores the pointer and keeps its disabled sprite.
extern "C" void Skarrow_UIImageButton_OnHover(Self* self, bool isOver, const QorvMethod*)
{
    if (Skarrow_UIImageButton_get_isEnabled(qorv::codegen::NullCheck(self), nullptr) && Alive(self->target))
        Skarrow_UIImageButton_SetSprite(self, isOver ? self->hoverSprite : self->normalSprite, nullptr);
}

// Release goes through UpdateImage and not straight to the normal sprite: the button may still be
// highlighted, or may have been disabled during the press.
extern "C" void Skarrow_UIImageButton_OnPress(Self* self, bool pressed, const QorvMethod*)
{
    if (pressed)
        Skarrow_UIImageButton_SetSprite(qorv::codegen::NullCheck(self), self->pressedSprite, nullptr);
    else
        Skarrow_UIImageButton_UpdateImage(self, nullptr);
}
