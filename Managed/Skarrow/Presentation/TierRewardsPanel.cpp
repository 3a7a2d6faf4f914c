// Skarrow.TierRewardsPanel (TierRewardsPanel.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierRecord.h"
#include "Skarrow/TierRewardsNeighbours.h"
#include "Skarrow/TierRewardsPanel.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "Skarrow/TierRewardsPanel.usages.h"

using qorv::codegen::NullCheck;
using Panel = Skarrow_TierRewardsPanel_t;

namespace SkarrowTierPanel
{
// The reward categories of the five count badges, in the badges' order.
constexpr int32_t kBadgeCategories[5] = {5, 9, 6, 10, 11};
// Tier types run from 0 to 4; this value, one past the last, marks that there is no tier.
constexpr int32_t kNoTier = 5;
// The text shown if the tier has no record or its record has no description of its own.
constexpr int32_t kDefaultDescription = 1211;

// Ignores objects that are unset or destroyed, so parts of the panel may be left out.
void Show(VexelEngine_GameObject_t* object, bool shown)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

// Turns null into an empty text, so that a label is cleared instead of being handed null.
QorvString* OrEmpty(QorvString* text)
{
    return text != nullptr ? text : qorv::codegen::NewString("");
}

// A System.Action over a method of the panel.
System_Action_t* NewAction(QorvClass* actionClass, void* target, const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(made, reinterpret_cast<QorvObject*>(target), reinterpret_cast<intptr_t>(handler), nullptr);
    return made;
}

// A null text clears the label, which keeps an earlier tier's text from staying on screen.
void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, OrEmpty(text), nullptr);
}
} // namespace SkarrowTierPanel

using namespace SkarrowTierPanel;

extern "C" void Skarrow_TierRewardsPanel_ctor(Panel* self, const QorvMethod*)
{
    // The zero a new object would otherwise hold is a real tier type, so the empty state has to be
    // set explicitly.
    NullCheck(self)->tierType = kNoTier;
}

// Subscribes the panel to the tier events and draws it for the first time. The delegates are kept
// in fields because OnDestroy has to remove the very ones added here.
extern "C" void Skarrow_TierRewardsPanel_Start(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsPanel_Start);
    QorvClass* action = QORV_CLASS("System.Action");
    NullCheck(self);
    // refreshHandler doubles as the mark that the panel is subscribed; without this test a second
    // Start would add everything again and each event would refresh the panel twice.
    if (self->refreshHandler == nullptr)
    {
        self->refreshHandler = NewAction(action, self, QORV_METHOD("Skarrow.TierRewardsPanel::Refresh"));
        self->reloadHandler = NewAction(action, self, QORV_METHOD("Skarrow.TierRewardsPanel::Refresh"));
        self->descriptionHandler =
            NewAction(action, self, QORV_METHOD("Skarrow.TierRewardsPanel::RefreshDescription"));
        Skarrow_TierRewardsNeighbours_add_TierChanged(self->refreshHandler, nullptr);
        Skarrow_TierRewardsNeighbours_add_TiersReloaded(self->reloadHandler, nullptr);
        Skarrow_TierRewardsNeighbours_add_DescriptionChanged(self->descriptionHandler, nullptr);
    }
    Skarrow_TierRewardsPanel_Refresh(self, nullptr);
}

// Undoes the subscriptions made in Start, so that the events no longer hold on to a destroyed
// panel. Clearing the fields resets the mark that Start tests.
extern "C" void Skarrow_TierRewardsPanel_OnDestroy(Panel* self, const QorvMethod*)
{
    Skarrow_TierRewardsNeighbours_remove_TierChanged(NullCheck(self)->refreshHandler, nullptr);
    Skarrow_TierRewardsNeighbours_remove_TiersReloaded(self->reloadHandler, nullptr);
    Skarrow_TierRewardsNeighbours_remove_DescriptionChanged(self->descriptionHandler, nullptr);
    self->refreshHandler = nullptr;
    self->reloadHandler = nullptr;
    self->descriptionHandler = nullptr;
}

// Turns the zero-based type into a number counted from 1: type 0 gives 1 and type 4 gives 5. Any
// other type logs an error and gives 0, with kNoTier worded separately from a value out of range.
extern "C" int32_t Skarrow_TierRewardsPanel_GetTierNumber(Panel* self, const QorvMethod*)
{
    const int32_t type = NullCheck(self)->tierType;
    if (type >= 0 && type < kNoTier)
        return type + 1;
    const std::string message = type == kNoTier
                                    ? std::string("TierRewardsPanel.GetTierNumber: there is no tier")
                                    : "TierRewardsPanel.GetTierNumber: no tier of type " + std::to_string(type);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                          nullptr);
    return 0;
}

// Amounts below 10000 are written in full, larger ones in whole thousands, cut off and not
// rounded: 9999 stays "9999", 10000 becomes "10K" and 12999 becomes "12K".
extern "C" QorvString* Skarrow_TierRewardsPanel_FormatAmount(int32_t amount, const QorvMethod*)
{
    if (amount < 10000)
        return qorv::codegen::NewString(std::to_string(amount).c_str());
    return qorv::codegen::NewString((std::to_string(amount / 1000) + "K").c_str());
}

// Redraws just the description, so the description event need not rebuild the panel. It works from
// the tierType that the last Refresh stored and does not read the current type itself.
extern "C" void Skarrow_TierRewardsPanel_RefreshDescription(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_TierRecord_t* record = Skarrow_TierRewardsNeighbours_GetTier(
        Skarrow_TierRewardsNeighbours_KeyOf(Skarrow_TierRewardsPanel_GetTierNumber(self, nullptr), nullptr),
        nullptr);
    // A record's description counts only if hasDescription is set; otherwise the default text is
    // used. If the flag is set but the text is null, SetLabel shows an empty label.
    QorvString* text = record != nullptr && record->hasDescription ? record->description
                                                                   : Skarrow_Strings_Get(kDefaultDescription, nullptr);
    SetLabel(self->descriptionLabel, text);
}

// Redraws the whole panel from the current tier type. It serves the first draw in Start, two of
// the events and OnOpenTier, and can be repeated freely because it sets each part anew.
extern "C" void Skarrow_TierRewardsPanel_Refresh(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsPanel_Refresh);
    NullCheck(self)->tierType = Skarrow_TierRewardsNeighbours_get_TierType(nullptr);
    const bool hasTier = self->tierType != kNoTier;
    Show(self->contentRoot, hasTier);
    Show(self->emptyRoot, !hasTier);
    // The panel's collider follows the same state, so the panel takes no touches while it has no
    // tier.
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    if (SkarrowUI::Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, hasTier, nullptr);
    // Has to come before the tier number is asked for, which would log an error without a tier.
    if (!hasTier)
        return;
    Skarrow_TierRecord_t* record = Skarrow_TierRewardsNeighbours_GetTier(
        Skarrow_TierRewardsNeighbours_KeyOf(Skarrow_TierRewardsPanel_GetTierNumber(self, nullptr), nullptr),
        nullptr);
    SetLabel(self->nameLabel, record != nullptr ? record->displayName : nullptr);
    // Decorations are indexed by the zero-based type, not the tier number: type 2 shows the third
    // and hides the others.
    if (QorvArray* decorations = self->tierDecorations)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(decorations); ++i)
            Show(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(decorations, i), i == self->tierType);
    Skarrow_TierRewardsPanel_RefreshDescription(self, nullptr);
    QorvArray* badges = self->countBadges;
    // Bounded by the five categories as well as by the array, so a panel may have fewer badges,
    // and surplus ones are left untouched.
    for (int32_t i = 0; badges != nullptr && i < 5 && i < qorv::codegen::ArrayLength(badges); ++i)
    {
        auto* badge = qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(badges, i);
        if (!SkarrowUI::Alive(badge))
            continue;
        // Without a record the amount is 0, which hides the badge below instead of leaving an old
        // count visible.
        const int32_t amount =
            record != nullptr ? Skarrow_TierRecord_AmountOf(record, kBadgeCategories[i], nullptr) : 0;
        Show(SkarrowUI::GameObjectOf(badge), amount >= 1);
        if (amount >= 1)
            Skarrow_UILabel_set_text(badge, Skarrow_TierRewardsPanel_FormatAmount(amount, nullptr), nullptr);
    }
}

// Opens the tier that the panel shows now. The Refresh afterwards reads the tier type again, so
// the panel matches whatever is current once OpenTier returns.
extern "C" void Skarrow_TierRewardsPanel_OnOpenTier(Panel* self, const QorvMethod*)
{
    Skarrow_TierRewardsNeighbours_OpenTier(
        Skarrow_TierRewardsNeighbours_KeyOf(Skarrow_TierRewardsPanel_GetTierNumber(NullCheck(self), nullptr),
                                            nullptr),
        nullptr);
    Skarrow_TierRewardsPanel_Refresh(self, nullptr);
}
