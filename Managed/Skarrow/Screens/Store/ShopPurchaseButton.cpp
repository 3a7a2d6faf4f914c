// Skarrow.ShopPurchaseButton (ShopPurchaseButton.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ShopItemRow.h"
#include "Skarrow/ShopPurchaseButton.h"
#include "Skarrow/ShopPurchaseButton.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using Button = Skarrow_ShopPurchaseButton_t;

// Nothing is set up here beyond the null check; purchaseType arrives later through its setter.
extern "C" void Skarrow_ShopPurchaseButton_ctor(Button* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" int32_t Skarrow_ShopPurchaseButton_get_PurchaseType(Button* self, const QorvMethod*)
{
    return NullCheck(self)->purchaseType;
}

extern "C" void Skarrow_ShopPurchaseButton_set_PurchaseType(Button* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->purchaseType = value;
}

// Allows one purchase at a time per button: busy goes up before the request and comes down in
// whichever of the two callbacks runs.
extern "C" void Skarrow_ShopPurchaseButton_OnClick(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopPurchaseButton_OnClick);
    if (NullCheck(self)->busy)
        return;
    // Without a handler the press is dropped before busy is set, so the button can still be
    // pressed later.
    Skarrow_PurchaseHandler_t* handler = Skarrow_PurchaseHandler_get_Instance(nullptr);
    if (handler == nullptr)
        return;
    // Busy from the request until the handler answers: the answer may come within the call.
    self->busy = true;
    System_Action_t* success = SkarrowScreenHandlers::NewAction(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.ShopPurchaseButton::OnPurchaseSucceeded"));
    System_Action_t* failure = SkarrowScreenHandlers::NewAction(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.ShopPurchaseButton::OnPurchaseFailed"));
    // Both delegates must exist before this call, because one of them may run before it returns.
    Skarrow_PurchaseHandler_BuyItem(handler, self->purchaseType, success, failure, nullptr);
}

// The answer may come long after the press, when the button or its row is already gone, so both
// are tested.
extern "C" void Skarrow_ShopPurchaseButton_OnPurchaseSucceeded(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopPurchaseButton_OnPurchaseSucceeded);
    if (!Alive(self))
        return;
    if (Alive(self->row))
        Skarrow_ShopItemRow_OnPurchased(self->row, self->purchaseType, nullptr);
    // Tested again because the row's OnPurchased can take the button down with it.
    if (Alive(self))
        self->busy = false;
}

// Failure leaves the row as it is and just makes the button pressable again.
extern "C" void Skarrow_ShopPurchaseButton_OnPurchaseFailed(Button* self, const QorvMethod*)
{
    if (Alive(self))
        self->busy = false;
}
