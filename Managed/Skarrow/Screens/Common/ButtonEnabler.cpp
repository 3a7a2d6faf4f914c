// Skarrow.ButtonEnabler (ButtonEnabler.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ButtonEnabler.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/PLIXTools.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Object.h"
#include "Skarrow/ButtonEnabler.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Returns the cached button, looking it up on the enabler's own object when the cache is empty or
// its button has been destroyed. A failed lookup is tried again on the next call.
Skarrow_GameButton_t* EnablerButton(Skarrow_ButtonEnabler_t* self, QorvClass* buttonClass)
{
    if (!SkarrowUI::Alive(self->button))
        self->button = SkarrowUI::ComponentOf<Skarrow_GameButton_t>(self, buttonClass);
    // A destroyed button is turned into nullptr, so both callers can test with a plain comparison.
    return SkarrowUI::Alive(self->button) ? self->button : nullptr;
}
} // namespace

extern "C" void Skarrow_ButtonEnabler_ctor(Skarrow_ButtonEnabler_t*, const QorvMethod*) {}

extern "C" void Skarrow_ButtonEnabler_EnableButton(Skarrow_ButtonEnabler_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ButtonEnabler_EnableButton);
    Skarrow_GameButton_t* button = EnablerButton(NullCheck(self), QORV_CLASS("Skarrow.GameButton"));
    if (button == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("ButtonEnabler: no game button on the object"), self);
        return;
    }
    // The collider goes on the enabler's own object before the button is switched on. The button
    // is checked again after this call, because it was resolved before it.
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(SkarrowUI::GameObjectOf(self), nullptr);
    if (SkarrowUI::Alive(button))
        Skarrow_GameButton_EnableButton(button, nullptr);
    // The early return above skips this line, so a missing button leaves the flag at its previous
    // value.
    self->isEnabled = true;
}

extern "C" void Skarrow_ButtonEnabler_DisableButton(Skarrow_ButtonEnabler_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ButtonEnabler_DisableButton);
    Skarrow_GameButton_t* button = EnablerButton(NullCheck(self), QORV_CLASS("Skarrow.GameButton"));
    if (button == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("ButtonEnabler: no game button on the object"), self);
        return;
    }
    // Destroys just the collider component; the object and its button stay.
    auto* box = SkarrowUI::ComponentOf<VexelEngine_Object_t>(self, QORV_CLASS("VexelEngine.BoxCollider"));
    if (SkarrowUI::Alive(box))
        VexelEngine_Object_Destroy_VexelEngine_Object(box, nullptr);
    Skarrow_GameButton_DisableButton(button, nullptr);
    self->isEnabled = false;
}
