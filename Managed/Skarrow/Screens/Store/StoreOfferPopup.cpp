// Skarrow.StoreOfferPopup and StoreOfferButton (StoreOfferPopup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreOfferButton.h"
#include "Skarrow/StoreOfferPopup.h"
#include "Skarrow/StorePopupData.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "Skarrow/StoreOfferPopup.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowStoreOfferPopup
{
// Fills a store popup with the data waiting in the store manager and reports the pressed button
// back to the store. Show takes the pending data, clears it there, writes the two labels and picks
// which buttons are visible. A click enters through the button's OnClick, which hands its own game
// object to OnButton; the name of that object is what the store receives, once before the popup
// closes and once after. Calls out of this code may destroy the popup, so liveness is tested again
// between steps.
void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

// Objects that are missing or already destroyed are skipped, so a popup lacking one of the buttons
// still shows the others.
void SetShown(VexelEngine_GameObject_t* object, bool shown)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}
} // namespace SkarrowStoreOfferPopup

namespace SP = SkarrowStoreOfferPopup;

extern "C" void Skarrow_StoreOfferPopup_ctor(Skarrow_StoreOfferPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_StoreOfferPopup_Show(Skarrow_StoreOfferPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreOfferPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_StoreManager_t* store =
        Skarrow_StoreManager_get_HasInstance(nullptr) ? Skarrow_StoreManager_get_Instance(nullptr) : nullptr;
    Skarrow_StorePopupData_t* data = SkarrowUI::Alive(store) ? Skarrow_StoreManager_get_PendingPopup(store, nullptr) : nullptr;
    // Cleared before the label setters run; the local pointer still supplies the texts and flags
    // below.
    if (data != nullptr)
        Skarrow_StoreManager_ClearPendingPopup(store, nullptr);
    // The labels' text setters are script code: the popup is checked after each.
    SP::SetText(self->titleLabel, data != nullptr ? data->title : nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    SP::SetText(self->textLabel, data != nullptr ? data->text : nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    const bool buy = data != nullptr && data->showBuyButton;
    // Without data the popup falls back to a plain notice: empty labels and OK alone. With
    // showBuyButton set and showOkButton unset, buy and cancel appear. Cancel is the opposite of
    // OK, so one of the two is meant to be visible in each case.
    const bool notice = data == nullptr || data->showOkButton;
    SP::SetShown(self->buyButton, buy);
    SP::SetShown(self->cancelButton, !notice);
    SP::SetShown(self->okButton, notice);
}

extern "C" void Skarrow_StoreOfferPopup_OnButton(Skarrow_StoreOfferPopup_t* self, VexelEngine_GameObject_t* button,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreOfferPopup_OnButton);
    NullCheck(self);
    if (!SkarrowUI::Alive(button))
        return;
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(button), nullptr);
    // Both names are read before the first call to the store, because the button and the popup may
    // be gone when it returns.
    QorvString* popupName = self->ScreenName;
    // The store's answer and the closing are script code: the store and the controller are looked up
    // again after each.
    if (Skarrow_StoreManager_get_HasInstance(nullptr))
        Skarrow_StoreManager_OnOfferButton(Skarrow_StoreManager_get_Instance(nullptr), name, nullptr);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    // A popup without a screen name skips the closing, but the store is still told below.
    if (SkarrowUI::Alive(controller) && popupName != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, popupName, nullptr);
    if (Skarrow_StoreManager_get_HasInstance(nullptr))
        Skarrow_StoreManager_OnOfferClosed(Skarrow_StoreManager_get_Instance(nullptr), name, nullptr);
}

extern "C" void Skarrow_StoreOfferButton_OnClick(Skarrow_StoreOfferButton_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowUI::Alive(self->popup))
        return;
    Skarrow_StoreOfferPopup_OnButton(self->popup,
                                     VexelEngine_Component_get_gameObject_Wrapper(
                                         reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
                                     nullptr);
}
