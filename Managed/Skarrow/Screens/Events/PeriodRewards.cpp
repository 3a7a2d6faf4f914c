// Skarrow.PeriodRewards, PeriodRewardPopup, PeriodResultLabel and PeriodPanelSwitcher
// (PeriodRewards.decl). The period values are the player profile's saved keys.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CompetitionPeriod.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PeriodEntry.h"
#include "Skarrow/PeriodListener.h"
#include "Skarrow/PeriodPanelSwitcher.h"
#include "Skarrow/PeriodResultLabel.h"
#include "Skarrow/PeriodRewardPopup.h"
#include "Skarrow/PeriodRewards.h"
#include "Skarrow/PeriodService.h"
#include "Skarrow/PeriodView.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/EventArgs.h"
#include "mscorlib/String.h"
#include "Skarrow/PeriodRewards.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowPeriodRewards
{
using EntryList = System_Collections_Generic_List_1_Skarrow_PeriodEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_PeriodEntry_t*>;

// Stores the current competition period in the player profile, pays out its reward, and drives the
// popup, label and panels that present it. StorePeriod copies the id, result, value and tier from
// the registered service's period; the claim and the result label later read them from the
// profile, while the popup takes name and icon from the service. Claim adds the bonus units, then
// grants the reward, marks the id as claimed, saves and queues the popup. A stored id that is
// non-empty and differs from the claimed id is what makes a period claimable.
constexpr char kPopupName[] = "PeriodRewardPopup";
constexpr char kContinueScreen[] = "MainScreen";
constexpr char kResultPrefix[] = "Result: ";
constexpr int32_t kRewardKind = 11;
constexpr int32_t kRewardType = 10;
constexpr int32_t kBonusCounter = 30;
constexpr int32_t kTierCounter = 24;
// Text ids for titleLabel1 to titleLabel4, in that order. The popup's Show walks both arrays with
// one index up to 4, so a new title needs an entry in each and a new loop bound.
constexpr int32_t kTitleTexts[] = {1038, 1045, 1046, 11};
// The palette colours of the popup's seven widgets, in field order.
constexpr int32_t kWidgetColours[] = {0, 1, 2, 3, 4, 5, 6};

bool Empty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// Compares the characters, not the object references, so two separate strings with equal text
// match. A null matches only another null: null and an empty string count as different here,
// although Empty treats them alike.
bool Same(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

Skarrow_CounterArray_t* Counters()
{
    return Skarrow_PlayerProfile_get_Counters(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

// Adds one by reading the item and writing it back through the setter, so each call is one
// separate change of the counter.
void AddToCounter(int32_t index)
{
    Skarrow_CounterArray_t* counters = Counters();
    Skarrow_CounterArray_set_Item(counters, index, Skarrow_CounterArray_get_Item(counters, index, nullptr) + 1, nullptr);
}

void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}
} // namespace SkarrowPeriodRewards

namespace PR = SkarrowPeriodRewards;

// A missing or empty stored id means there is nothing to claim. Otherwise the id has to differ
// from the claimed one; a profile that has claimed nothing yet has a null or different id there
// and passes.
extern "C" bool Skarrow_PeriodRewards_CanClaim(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_CanClaim);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    QorvString* period = Skarrow_PlayerProfile_get_PeriodId(profile, nullptr);
    return !PR::Empty(period) &&
           !PR::Same(period, Skarrow_PlayerProfile_get_ClaimedPeriodId(profile, nullptr));
}

// Both checks come before any change, so a refused claim leaves the counters, the rewards and the
// profile as they were and only logs an error.
extern "C" void Skarrow_PeriodRewards_Claim(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_Claim);
    if (Skarrow_PeriodService_Statics(QORV_CLASS("Skarrow.PeriodService"))->Registered == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("PeriodRewards.Claim: no period service is registered"), nullptr);
        return;
    }
    if (!Skarrow_PeriodRewards_CanClaim(nullptr))
    {
        GAME_LOG_ERROR(QORV_STRING("PeriodRewards.Claim: there is no unclaimed period"), nullptr);
        return;
    }
    // The bonus goes first because GrantReward saves the profile: the raised counter is then
    // already in place when the save runs. GrantReward also marks the period claimed, after which
    // CanClaim returns false.
    Skarrow_PeriodRewards_AddBonusUnits(nullptr);
    Skarrow_PeriodRewards_GrantReward(nullptr);
}

// The unit count comes from the profile. Zero or a negative count adds nothing, as the loop body
// does not run.
extern "C" void Skarrow_PeriodRewards_AddBonusUnits(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_AddBonusUnits);
    const int32_t units =
        Skarrow_PlayerProfile_get_PeriodBonusCount(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // One unit at a time: the counter's listeners hear every step.
    for (int32_t i = 0; i < units; ++i)
        PR::AddToCounter(PR::kBonusCounter);
}

// Builds the record from the profile's stored period and changes nothing in the profile, so it can
// be called just to read the values, as GrantAndNotify does.
extern "C" Skarrow_RewardRecord_t* Skarrow_PeriodRewards_CreateReward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_CreateReward);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    record->kind = PR::kRewardKind;
    record->rewardType = PR::kRewardType;
    // The stored tier counts from 0 and the record's from 1, so a player who passed no threshold
    // gets 1 and one who passed three gets 4. CountTier relies on this shift.
    record->value2 = Skarrow_PlayerProfile_get_PeriodTier(profile, nullptr) + 1;
    record->value3 = int32_t(Skarrow_PlayerProfile_get_PeriodValue(profile, nullptr));
    record->value4 = int32_t(Skarrow_PlayerProfile_get_PeriodResult(profile, nullptr));
    return record;
}

extern "C" void Skarrow_PeriodRewards_GrantReward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_GrantReward);
    // The reward is built and queued before the id is marked as claimed, so the claim mark is not
    // set ahead of the reward.
    Skarrow_PendingRewards_TryAdd(Skarrow_PeriodRewards_CreateReward(nullptr), true, nullptr);
    // The claim is saved at once with the reward: a restart finds the period claimed.
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_ClaimedPeriodId(profile, Skarrow_PlayerProfile_get_PeriodId(profile, nullptr),
                                              nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    // The popup is optional: without a live screen controller the method ends here, with the
    // reward, the claim mark and the save already done.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_QueuePopup(controller, qorv::codegen::NewString(PR::kPopupName), nullptr);
}

// Maps the record's one-based tier to a profile counter: 1 goes to counter 28, and 2 to 11 go to
// 12 plus the tier, so 2 gives 14, 4 gives 16 and 11 gives 23. Tiers 1 to 4 also raise the shared
// kTierCounter, so tier 3 raises counters 15 and 24.
extern "C" void Skarrow_PeriodRewards_CountTier(Skarrow_RewardRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_CountTier);
    const int32_t tier = NullCheck(record)->value2;
    int32_t counter = 0;
    if (tier == 1)
        counter = 28;
    else if (tier >= 2 && tier <= 4)
        counter = 12 + tier;
    else if (tier >= 5 && tier <= 11)
        counter = 12 + tier;
    PR::AddToCounter(counter);
    if (tier >= 1 && tier <= 4)
        PR::AddToCounter(PR::kTierCounter);
}

// A second way to close a period: the record is used only to pick the tier counters and is not put
// among the pending rewards. The period is then marked as claimed, so a later Claim is refused,
// and the shared listener is notified.
extern "C" void Skarrow_PeriodRewards_GrantAndNotify(Skarrow_PlayerProfile_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_GrantAndNotify);
    Skarrow_PeriodRewards_CountTier(Skarrow_PeriodRewards_CreateReward(nullptr), nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_ClaimedPeriodId(profile, Skarrow_PlayerProfile_get_PeriodId(profile, nullptr),
                                              nullptr);
    Skarrow_PeriodListener_t* listener = Skarrow_PeriodListener_get_Instance(nullptr);
    auto* arguments = qorv::codegen::New<System_EventArgs_t>(QORV_CLASS("System.EventArgs"));
    // Comes after the claim mark is set, so code that reacts to the notification finds the period
    // already claimed. The listener itself is passed as the sender.
    Skarrow_PeriodListener_OnPeriodChanged(listener, reinterpret_cast<QorvObject*>(listener), arguments, nullptr);
}

// Counts the flagged entries whose value is strictly below the player's, so an equal value is left
// out. With a player value of 50, flagged entries of 30, 50 and 70 add 1. Without a service, a
// period or a list the total stays unchanged.
extern "C" void Skarrow_PeriodRewards_CountEntriesBelow(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_CountEntriesBelow);
    Skarrow_PeriodService_t* service = Skarrow_PeriodService_Statics(QORV_CLASS("Skarrow.PeriodService"))->Registered;
    if (service == nullptr || service->Current == nullptr || service->Current->Entries == nullptr)
        return;
    PR::EntryList* entries = service->Current->Entries;
    int32_t below = 0;
    for (int32_t i = 0; i < entries->_size; ++i)
    {
        Skarrow_PeriodEntry_t* entry = PR::EntryListOps::Get(entries, i);
        if (entry != nullptr && entry->Flag && entry->Value < service->PlayerValue)
            ++below;
    }
    // Added to the static total rather than assigned, so calling the method twice for one period
    // counts its entries twice.
    Skarrow_PeriodRewards_Statics(QORV_CLASS("Skarrow.PeriodRewards"))->EntriesBelowCount += below;
}

// Copies the service's current period into the profile, or leaves the profile untouched when there
// is none. The claimed id is not changed, so storing a new id is what makes CanClaim return true
// again. Nothing is saved here.
extern "C" void Skarrow_PeriodRewards_StorePeriod(Skarrow_PeriodService_t* service, Skarrow_PlayerProfile_t*,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewards_StorePeriod);
    Skarrow_CompetitionPeriod_t* period = NullCheck(service)->Current;
    if (period == nullptr)
        return;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_PeriodId(profile, period->Id, nullptr);
    Skarrow_PlayerProfile_set_PeriodResult(profile, period->Result, nullptr);
    Skarrow_PlayerProfile_set_PeriodValue(profile, service->PlayerValue, nullptr);
    // The tier is worked out now from the same player value that was just stored, so the two agree
    // later even if the service moves on to another period.
    Skarrow_PlayerProfile_set_PeriodTier(
        profile, Skarrow_CompetitionPeriod_GetTier(period, service->PlayerValue, nullptr), nullptr);
}

// --- PeriodRewardPopup -----------------------------------------------------------------------------

extern "C" void Skarrow_PeriodRewardPopup_ctor(Skarrow_PeriodRewardPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_PeriodRewardPopup_Show(Skarrow_PeriodRewardPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodRewardPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The base Show has run by this point; the popup's own widgets are touched only if the object
    // is still alive after it.
    if (!Alive(self))
        return;
    Skarrow_UILabel_t* titles[] = {self->titleLabel1, self->titleLabel2, self->titleLabel3, self->titleLabel4};
    for (int32_t i = 0; i < 4; ++i)
        PR::SetText(titles[i], Skarrow_Strings_Get(PR::kTitleTexts[i], nullptr));
    QorvArray* widgets = self->colouredWidgets;
    // The bound of 7 is the length of kWidgetColours: widgets past it keep their colours, and a
    // shorter or absent array simply ends the loop sooner.
    for (int32_t i = 0; widgets != nullptr && i < qorv::codegen::ArrayLength(widgets) && i < 7; ++i)
    {
        Skarrow_UIWidget_t* widget = qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(widgets, i);
        if (!Alive(widget))
            continue;
        const ColorRGBA32 c = Skarrow_ColorPalette_Get(PR::kWidgetColours[i], nullptr);
        // The palette gives channels from 0 to 255 while the widget takes 0 to 1, so 51 becomes
        // 0.2 and 255 becomes 1.
        Skarrow_UIWidget_set_color(widget, ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), nullptr);
    }
    Skarrow_PeriodService_t* service = Skarrow_PeriodService_Statics(QORV_CLASS("Skarrow.PeriodService"))->Registered;
    // Without a registered service or a current period, the icon and the name keep whatever they
    // showed before; the titles and colours above do not depend on it.
    if (Skarrow_CompetitionPeriod_t* period = service != nullptr ? service->Current : nullptr)
    {
        if (Alive(self->iconSprite) && period->SpriteName != nullptr)
            Skarrow_UISprite_set_spriteName(self->iconSprite, period->SpriteName, nullptr);
        if (period->DisplayName != nullptr)
            PR::SetText(self->nameLabel, System_String_ToUpper(period->DisplayName, nullptr));
    }
    // Set at the end and outside the period check, so the popup counts as seen even when there was
    // no period to show.
    Skarrow_PlayerProfile_set_PeriodPopupSeen(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
}

// The order matters: the flag must be set before anything can close the popups, then the target
// screen is shown, and the popups are closed last.
extern "C" void Skarrow_PeriodRewardPopup_OnContinue(Skarrow_PeriodRewardPopup_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The popups close on the way to a screen: the controller's all-closed event, which hands the
    // menu back to whatever waited for the popups, is passed over once.
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
            controller->suppressAllPopupsClosedOnce = true;
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString(PR::kContinueScreen), nullptr);
    // The controller is looked up again instead of being kept from above, since ShowScreen ran in
    // between; if none is left, no popups are closed.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_ClosePopupsUntil(controller, qorv::codegen::NewString(PR::kPopupName), nullptr);
}

// --- PeriodResultLabel -----------------------------------------------------------------------------

extern "C" void Skarrow_PeriodResultLabel_Start(Skarrow_PeriodResultLabel_t* self, const QorvMethod*)
{
    Skarrow_PeriodResultLabel_Refresh(self, nullptr);
}

// Reads the result from the profile, not from the service, so the label works without a registered
// service. A stored result of 250 shows as "Result: 250".
extern "C" void Skarrow_PeriodResultLabel_Refresh(Skarrow_PeriodResultLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodResultLabel_Refresh);
    const uint32_t result =
        Skarrow_PlayerProfile_get_PeriodResult(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    PR::SetText(NullCheck(self)->label, qorv::codegen::NewString((PR::kResultPrefix + std::to_string(result)).c_str()));
}

// --- PeriodPanelSwitcher ---------------------------------------------------------------------------

extern "C" void Skarrow_PeriodPanelSwitcher_Awake(Skarrow_PeriodPanelSwitcher_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodPanelSwitcher_Awake);
    // The view is looked up once and kept for Show. It is null when the first panel is missing,
    // and Show then skips the refresh.
    NullCheck(self)->FirstPanelView =
        Alive(self->FirstPanel)
            ? reinterpret_cast<Skarrow_PeriodView_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                  self->FirstPanel, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.PeriodView")), nullptr))
            : nullptr;
}

// Hides all three panels before showing one, so at most one is visible whatever was shown before.
// State 0 picks the first panel, 1 the second, and every other value, negatives included, the
// third.
extern "C" void Skarrow_PeriodPanelSwitcher_Show(Skarrow_PeriodPanelSwitcher_t* self, int32_t state, const QorvMethod*)
{
    NullCheck(self);
    PR::SetActive(self->FirstPanel, false);
    PR::SetActive(self->SecondPanel, false);
    PR::SetActive(self->ThirdPanel, false);
    if (state == 0)
    {
        PR::SetActive(self->FirstPanel, true);
        // Refreshed after the panel is activated, and only for state 0, because the cached view
        // belongs to the first panel.
        if (Alive(self->FirstPanelView))
            Skarrow_PeriodView_Refresh(self->FirstPanelView, nullptr);
    }
    else if (state == 1)
        PR::SetActive(self->SecondPanel, true);
    else
        PR::SetActive(self->ThirdPanel, true);
}
