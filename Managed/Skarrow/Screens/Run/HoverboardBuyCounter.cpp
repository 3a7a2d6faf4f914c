// Skarrow.HoverboardBuyCounter (HoverboardBuyCounter.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/HoverboardBuyCounter.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_2.h"
#include "Skarrow/HoverboardBuyCounter.usages.h"

using qorv::codegen::NullCheck;
using BuyCounter = Skarrow_HoverboardBuyCounter_t;

namespace SkarrowHoverboardBuy
{
using SkarrowUI::Alive;

// Shows the count and price of item 1 on two labels and starts its purchase. OnEnable hooks the
// profile's ItemCountChanged delegate and draws both labels at once; OnDisable unhooks it. Later
// changes arrive through OnConsumableChanged, which redraws the count. OnBuy hands the purchase to
// the purchase handler with two callbacks, and the buying flag blocks further presses until one of
// them runs.
void WriteNumber(Skarrow_UILabel_t* label, int32_t value)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(std::to_string(value).c_str()), nullptr);
}

// Binds the handler to this counter, so the callback arrives with self as its target.
System_Action_t* CounterAction(QorvClass* actionClass, BuyCounter* self, const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), reinterpret_cast<QorvObject*>(self),
                                     handler);
    return made;
}
} // namespace SkarrowHoverboardBuy

using namespace SkarrowHoverboardBuy;

extern "C" void Skarrow_HoverboardBuyCounter_ShowPrice(BuyCounter* self, const QorvMethod*)
{
    NullCheck(self);
    // An item absent from the catalogue leaves the price label with the text it had.
    if (!Skarrow_ItemCatalog_Has(1, nullptr))
        return;
    Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(1, nullptr);
    if (entry != nullptr)
        WriteNumber(self->priceLabel, Skarrow_ItemCatalogEntry_GetPrice(entry, 0, nullptr));
}

extern "C" void Skarrow_HoverboardBuyCounter_OnEnable(BuyCounter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBuyCounter_OnEnable);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    // Built once and kept, so OnDisable can remove the very delegate that was added here.
    if (NullCheck(self)->countChangedHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_2_Skarrow_ItemKind_Int32_t>(
            QORV_CLASS("System.Action<Skarrow.ItemKind,System.Int32>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.HoverboardBuyCounter::OnConsumableChanged"));
        self->countChangedHandler = handler;
    }
    // Combining yields a new delegate and does not alter the old one, so the result has to be
    // stored back in the profile's field. Other listeners stay in the chain.
    profile->ItemCountChanged = reinterpret_cast<System_Action_2_Skarrow_ItemKind_Int32_t*>(
        qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(profile->ItemCountChanged),
                                        reinterpret_cast<QorvDelegate*>(self->countChangedHandler)));
    // The delegate reports changes only, so the current count is drawn by calling the handler
    // directly.
    Skarrow_HoverboardBuyCounter_OnConsumableChanged(self, 1, Skarrow_PlayerProfile_GetConsumableCount(profile, 1, nullptr),
                                                     nullptr);
    if (Alive(self))
        Skarrow_HoverboardBuyCounter_ShowPrice(self, nullptr);
}

extern "C" void Skarrow_HoverboardBuyCounter_OnDisable(BuyCounter* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile or a handler there is no subscription to undo.
    if (profile != nullptr && NullCheck(self)->countChangedHandler != nullptr)
        profile->ItemCountChanged = reinterpret_cast<System_Action_2_Skarrow_ItemKind_Int32_t*>(
            qorv::codegen::RemoveDelegate(reinterpret_cast<QorvDelegate*>(profile->ItemCountChanged),
                                          reinterpret_cast<QorvDelegate*>(self->countChangedHandler)));
}

extern "C" void Skarrow_HoverboardBuyCounter_OnConsumableChanged(BuyCounter* self, int32_t type, int32_t count,
                                                                 const QorvMethod*)
{
    // The profile reports other item kinds through the same delegate, and their counts must not
    // reach this label.
    if (type != 1)
        return;
    WriteNumber(NullCheck(self)->countLabel, count);
    // The number is already written by now; what follows is a one-time nudge of the label. Without
    // the shifted flag three count changes would move it by 3 units instead of 1.
    if (!Alive(self) || self->shifted || !Alive(self->countLabel))
        return;
    Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
    // Returning here leaves shifted false, so the next count change checks the device again.
    if (device == nullptr || !Skarrow_DeviceInfo_get_IsHighResolution(device, nullptr))
        return;
    VexelEngine_Transform_t* moved = SkarrowUI::TransformOf(self->countLabel);
    // This is a copy of the position, so the change takes effect only once it is set back.
    Vector3f at = VexelEngine_Transform_get_localPosition(moved, nullptr);
    at.x += 1.0f;
    VexelEngine_Transform_set_localPosition(moved, at, nullptr);
    self->shifted = true;
}

extern "C" void Skarrow_HoverboardBuyCounter_OnBuy(BuyCounter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBuyCounter_OnBuy);
    if (NullCheck(self)->buying)
        return;
    // Looked up before buying is set, so a missing handler does not leave the button blocked.
    Skarrow_PurchaseHandler_t* purchases = Skarrow_PurchaseHandler_get_Instance(nullptr);
    if (purchases == nullptr)
        return;
    // Set before BuyItem: if a callback ran inside that call, setting the flag afterwards would
    // leave it true and block later presses.
    self->buying = true;
    QorvClass* actionClass = QORV_CLASS("System.Action");
    // Both callbacks are created together, so testing one covers the pair.
    if (self->successHandler == nullptr)
    {
        self->successHandler =
            CounterAction(actionClass, self, QORV_METHOD("Skarrow.HoverboardBuyCounter::OnPurchaseSucceeded"));
        self->failureHandler =
            CounterAction(actionClass, self, QORV_METHOD("Skarrow.HoverboardBuyCounter::OnPurchaseFailed"));
    }
    Skarrow_PurchaseHandler_BuyItem(purchases, 1, self->successHandler, self->failureHandler, nullptr);
    Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("HoverboardBuyPressed"), nullptr);
}

// Only lifts the block on OnBuy; the count label is redrawn through ItemCountChanged instead.
extern "C" void Skarrow_HoverboardBuyCounter_OnPurchaseSucceeded(BuyCounter* self, const QorvMethod*)
{
    NullCheck(self)->buying = false;
}

// A failed purchase must lift the block as well, or the player could not try again.
extern "C" void Skarrow_HoverboardBuyCounter_OnPurchaseFailed(BuyCounter* self, const QorvMethod*)
{
    NullCheck(self)->buying = false;
}
