// The tier rules of a badge (Badge in Badges.decl): the goal tier advances by itself when its
// requirements are met, the current tier when the player claims; a reached goal queues the
// tier popup and sends the analytics events; every goal status change and every advance of the
// current tier raises Changed, on which the manager saves. Also the shared steps of BadgeSteps.h.
// Main thread only.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Features/BadgeSteps.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Badge.h"
#include "Skarrow/BadgeChangedHandler.h"
#include "Skarrow/BadgeDefinition.h"
#include "Skarrow/BadgeRequirement.h"
#include "Skarrow/BadgeTier.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/Badge.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace SkarrowBadges
{
namespace
{
using TierMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_BadgeTier_t;
using TierMapOps = qorv::corlib::DictionaryOps<TierMap, int32_t, Skarrow_BadgeTier_t*>;

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}
} // namespace

std::u16string BadgeName(int32_t id)
{
    if (id < 0 || id >= kBadgeCount)
        return {};
    const std::string_view name = kBadgeNames[id];
    return std::u16string(name.begin(), name.end());
}

int32_t BadgeIdOf(std::u16string_view name)
{
    for (int32_t id = 0; id < kBadgeCount; ++id)
    {
        const std::string_view candidate = kBadgeNames[id];
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = Lower(char16_t(candidate[i])) == Lower(name[i]);
        if (same)
            return id;
    }
    return -1;
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

std::u16string_view View(QorvString* text)
{
    return qorv::codegen::StringView(text);
}

std::u16string Decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

bool ReadInt(std::u16string_view text, int32_t& value)
{
    int64_t read = 0;
    bool overflow = false;
    if (!qorv::corlib::ParseInteger(text, INT32_MIN, uint64_t(INT32_MAX), read, overflow) || overflow)
        return false;
    value = int32_t(read);
    return true;
}

std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

Skarrow_BadgeTier_t* FindTier(Skarrow_BadgeDefinition_t* definition, int32_t key)
{
    Skarrow_BadgeTier_t* tier = nullptr;
    if (definition == nullptr || definition->Tiers == nullptr || !TierMapOps::TryGetValue(definition->Tiers, key, &tier))
        return nullptr;
    return tier;
}

int32_t BadgeIdOf(Skarrow_Badge_t* badge)
{
    return NullCheck(NullCheck(badge)->definition)->Id;
}

std::u16string CommonStateText(Skarrow_Badge_t* badge)
{
    std::u16string text = Decimal(NullCheck(badge->CurrentTier)->Key);
    text += u',';
    text += Decimal(badge->status);
    text += u',';
    text += Decimal(NullCheck(badge->GoalTier)->Key);
    text += u',';
    text += Decimal(badge->GoalStatus);
    text += u',';
    text += View(System_DateTime_ToString(&badge->StatusDate, nullptr));
    return text;
}

bool ReadCommonParts(Skarrow_Badge_t* badge, const std::vector<std::u16string_view>& parts)
{
    int32_t values[4] = {};
    for (int32_t i = 0; i < 4; ++i)
        if (!ReadInt(parts[size_t(i)], values[i]))
            return false;
    badge->CurrentTierKey = values[0];
    badge->status = values[1];
    badge->GoalTierKey = values[2];
    badge->GoalStatus = values[3];
    System_DateTime_t minimum{};
    badge->StatusDate = Skarrow_GameUtils_ParseDateTime(NewText(parts[4]), minimum, nullptr);
    return true;
}

void LogBadgeError(std::u16string_view message, std::u16string_view detail)
{
    std::u16string text(message);
    text += detail;
    GAME_LOG_ERROR(NewText(text), nullptr);
}

bool IsRequirementMet(Skarrow_Badge_t* badge, Skarrow_BadgeRequirement_t* requirement)
{
    return qorv::codegen::CallVirtual<bool>(badge, Skarrow_Badge_IsRequirementMet_Slot, requirement);
}
int32_t RequirementProgress(Skarrow_Badge_t* badge, Skarrow_BadgeRequirement_t* requirement)
{
    return qorv::codegen::CallVirtual<int32_t>(badge, Skarrow_Badge_GetRequirementProgress_Slot, requirement);
}
void OnGoalStarted(Skarrow_Badge_t* badge)
{
    qorv::codegen::CallVirtual<void>(badge, Skarrow_Badge_OnGoalStarted_Slot);
}
void OnGoalReached(Skarrow_Badge_t* badge)
{
    qorv::codegen::CallVirtual<void>(badge, Skarrow_Badge_OnGoalReached_Slot);
}
void OnGoalTierChanged(Skarrow_Badge_t* badge)
{
    qorv::codegen::CallVirtual<void>(badge, Skarrow_Badge_OnGoalTierChanged_Slot);
}
QorvString* StateText(Skarrow_Badge_t* badge)
{
    return qorv::codegen::CallVirtual<QorvString*>(badge, Skarrow_Badge_GetStateText_Slot);
}
void ParseStateText(Skarrow_Badge_t* badge, QorvString* text)
{
    qorv::codegen::CallVirtual<void>(badge, Skarrow_Badge_ParseStateText_Slot, text);
}
// The tier fields and their keys move together, so that the keys always name the tiers the
// badge holds, not only the ones a saved state restored.
void SetGoalTier(Skarrow_Badge_t* badge, Skarrow_BadgeTier_t* tier)
{
    badge->GoalTier = tier;
    badge->GoalTierKey = tier != nullptr ? tier->Key : 0;
}

void SetCurrentTier(Skarrow_Badge_t* badge, Skarrow_BadgeTier_t* tier)
{
    badge->CurrentTier = tier;
    badge->CurrentTierKey = tier != nullptr ? tier->Key : 0;
}
} // namespace SkarrowBadges

namespace BadgeRules
{
namespace
{
System_DateTime_t UtcNow()
{
    return Skarrow_Clock_get_UtcNow(nullptr);
}

QorvString* FlagKey(std::u16string_view prefix, Skarrow_Badge_t* badge)
{
    std::u16string key(prefix);
    key += SkarrowBadges::BadgeName(SkarrowBadges::BadgeIdOf(badge));
    return SkarrowBadges::NewText(key);
}

void RaiseChanged(Skarrow_Badge_t* badge)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(badge->changed), badge);
}

// "name|tier": the reached-tier analytics value.
std::u16string TierText(Skarrow_Badge_t* badge)
{
    std::u16string text = SkarrowBadges::BadgeName(SkarrowBadges::BadgeIdOf(badge));
    text += u'|';
    text += SkarrowBadges::Decimal(badge->CurrentTier != nullptr ? badge->CurrentTier->Key : 0);
    return text;
}
} // namespace
} // namespace BadgeRules

extern "C" void Skarrow_Badge_ctor(Skarrow_Badge_t* self, Skarrow_BadgeDefinition_t* definition, QorvString* stateText,
                                   Skarrow_BadgeChangedHandler_t* changeHandler, const QorvMethod*)
{
    NullCheck(self);
    self->StatusDate = System_DateTime_t{};
    self->ReachedDate = System_DateTime_t{};
    SkarrowEvents::Add(self->changed, changeHandler);
    self->showAsCompleted = false;
    self->definition = definition;
    SkarrowBadges::ParseStateText(self, stateText);
}

extern "C" void Skarrow_Badge_OnGoalStarted(Skarrow_Badge_t*, const QorvMethod*) {}
extern "C" void Skarrow_Badge_OnGoalReached(Skarrow_Badge_t*, const QorvMethod*) {}
extern "C" void Skarrow_Badge_OnGoalTierChanged(Skarrow_Badge_t*, const QorvMethod*) {}

extern "C" void Skarrow_Badge_add_Changed(Skarrow_Badge_t* self, Skarrow_BadgeChangedHandler_t* value,
                                          const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->changed, value);
}

extern "C" void Skarrow_Badge_remove_Changed(Skarrow_Badge_t* self, Skarrow_BadgeChangedHandler_t* value,
                                             const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->changed, value);
}

extern "C" void Skarrow_Badge_Initialize(Skarrow_Badge_t* self, const QorvMethod*)
{
    Skarrow_BadgeDefinition_t* definition = NullCheck(self)->definition;
    if (self->status == 3)
    {
        for (int32_t key = 3; key >= 1; --key)
            if (Skarrow_BadgeTier_t* tier = SkarrowBadges::FindTier(definition, key))
            {
                SkarrowBadges::SetCurrentTier(self, tier);
                SkarrowBadges::SetGoalTier(self, tier);
                return;
            }
        return;
    }
    if (self->GoalTierKey != 0 && SkarrowBadges::FindTier(definition, self->GoalTierKey) != nullptr)
    {
        SkarrowBadges::SetGoalTier(self, SkarrowBadges::FindTier(definition, self->GoalTierKey));
        if (self->CurrentTierKey != 0 && SkarrowBadges::FindTier(definition, self->CurrentTierKey) != nullptr)
            SkarrowBadges::SetCurrentTier(self, SkarrowBadges::FindTier(definition, self->CurrentTierKey));
        if (self->CurrentTier != nullptr && self->CurrentTier->Key > self->GoalTier->Key)
        {
            SkarrowBadges::SetCurrentTier(self, SkarrowBadges::FindTier(definition, self->GoalTier->Key));
            self->status = self->GoalStatus;
        }
    }
    else
    {
        for (int32_t key = 0; key < SkarrowBadges::kTierKeyCount; ++key)
            if (Skarrow_BadgeTier_t* tier = SkarrowBadges::FindTier(definition, key))
            {
                SkarrowBadges::SetGoalTier(self, tier);
                SkarrowBadges::SetCurrentTier(self, tier);
                self->status = 1;
                self->GoalStatus = 1;
                SkarrowBadges::OnGoalTierChanged(self);
                break;
            }
    }
    if (self->GoalTier != nullptr && self->GoalStatus == 1)
        SkarrowBadges::OnGoalStarted(self);
}

extern "C" void Skarrow_Badge_Evaluate(Skarrow_Badge_t* self, const QorvMethod*)
{
    Skarrow_BadgeDefinition_t* definition = NullCheck(NullCheck(self)->definition);
    if (definition->HiddenUnderAgeRestriction && Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        return;
    if (self->GoalStatus == 3 || self->GoalTier == nullptr)
        return;
    QorvArray* requirements = self->GoalTier->Requirements;
    for (int32_t i = 0; i < ArrayLength(requirements); ++i)
        if (!SkarrowBadges::IsRequirementMet(self, ArrayElement<Skarrow_BadgeRequirement_t*>(requirements, i)))
            return;
    Skarrow_Badge_SetGoalStatus(self, 2, nullptr);
}

extern "C" void Skarrow_Badge_SetGoalStatus(Skarrow_Badge_t* self, int32_t goalStatus, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Badge_SetGoalStatus);
    NullCheck(self)->GoalStatus = goalStatus;
    BadgeRules::RaiseChanged(self);
    const std::u16string name = SkarrowBadges::BadgeName(SkarrowBadges::BadgeIdOf(self));
    switch (goalStatus)
    {
    case 3:
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("BadgeCompleted"), QORV_STRING("badge"), SkarrowBadges::NewText(name),
                                          nullptr);
        if (self->status == 1)
        {
            self->status = 2;
            self->StatusDate = BadgeRules::UtcNow();
        }
        break;
    case 1:
        SkarrowBadges::OnGoalStarted(self);
        break;
    case 2:
    {
        Skarrow_BadgeTier_t* goal = NullCheck(self->GoalTier);
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
        {
            auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
            Skarrow_PopupRequest_ctor_Int32_Object_Int32(
                request, 13,
                reinterpret_cast<QorvObject*>(Skarrow_Strings_Get(self->definition->TitleTextId, nullptr)),
                goal->Key, nullptr);
            Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
        }
        // The handlers above are script code: the tiers are read again after them.
        std::u16string details = BadgeRules::TierText(self);
        details += u'|';
        System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
        details += SkarrowBadges::View(System_DateTime_ToString(&now, nullptr));
        details += u'|';
        details += SkarrowBadges::View(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr));
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("BadgeTierReached"), QORV_STRING("badge"), SkarrowBadges::NewText(details),
                                          nullptr);
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("BadgeTier"), QORV_STRING("badge"),
                                          SkarrowBadges::NewText(BadgeRules::TierText(self)), nullptr);
        if (self->CurrentTier != nullptr && self->GoalTier != nullptr &&
            self->CurrentTier->Key == self->GoalTier->Key && self->status == 1)
        {
            self->status = 2;
            self->ReachedDate = BadgeRules::UtcNow();
            self->StatusDate = BadgeRules::UtcNow();
        }
        SkarrowBadges::OnGoalReached(self);
        Skarrow_Badge_StartNextGoal(self, nullptr);
        break;
    }
    default:
        break;
    }
}

extern "C" void Skarrow_Badge_StartNextGoal(Skarrow_Badge_t* self, const QorvMethod*)
{
    for (int32_t key = NullCheck(NullCheck(self)->GoalTier)->Key + 1;; ++key)
    {
        if (key >= SkarrowBadges::kTierKeyCount)
        {
            Skarrow_Badge_SetGoalStatus(self, 3, nullptr);
            return;
        }
        if (Skarrow_BadgeTier_t* tier = SkarrowBadges::FindTier(self->definition, key))
        {
            SkarrowBadges::SetGoalTier(self, tier);
            SkarrowBadges::OnGoalTierChanged(self);
            Skarrow_Badge_SetGoalStatus(self, 1, nullptr);
            return;
        }
    }
}

extern "C" void Skarrow_Badge_Claim(Skarrow_Badge_t* self, const QorvMethod*)
{
    if (NullCheck(self)->status != 2)
        return;
    QorvString* key = BadgeRules::FlagKey(u"BadgeAchieved_", self);
    if (!VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr))
        VexelEngine_PlayerPrefs_SetInt(key, 1, nullptr);
    Skarrow_Badge_AdvanceCurrentTier(self, nullptr);
}

extern "C" void Skarrow_Badge_AdvanceCurrentTier(Skarrow_Badge_t* self, const QorvMethod*)
{
    Skarrow_BadgeTier_t* goal = NullCheck(NullCheck(self)->GoalTier);
    if (NullCheck(self->CurrentTier)->Key < goal->Key)
    {
        if (Skarrow_BadgeTier_t* next = SkarrowBadges::FindTier(self->definition, self->CurrentTier->Key + 1))
            SkarrowBadges::SetCurrentTier(self, next);
        if (self->CurrentTier->Key == goal->Key)
        {
            if (self->GoalStatus == 2 || self->GoalStatus == 3)
            {
                if (self->status != 2)
                    self->ReachedDate = BadgeRules::UtcNow();
                self->status = 2;
            }
            else
                self->status = 1;
        }
    }
    else if (self->GoalStatus == 3)
    {
        self->StatusDate = BadgeRules::UtcNow();
        self->status = 3;
    }
    BadgeRules::RaiseChanged(self);
}

extern "C" void Skarrow_Badge_ResetProgress(Skarrow_Badge_t* self, const QorvMethod*)
{
    NullCheck(self)->GoalTierKey = 0;
    self->status = 0;
    self->GoalStatus = 0;
    self->StatusDate = System_DateTime_t{};
}

extern "C" int32_t Skarrow_Badge_GetProgressPercent(Skarrow_Badge_t* self, const QorvMethod*)
{
    if (NullCheck(self)->status == 2 || self->status == 3)
        return 100;
    if (self->CurrentTier == nullptr)
        return 0;
    QorvArray* requirements = self->CurrentTier->Requirements;
    const int32_t count = ArrayLength(requirements);
    if (count == 0)
        return 0;
    int64_t total = 0, done = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* requirement = ArrayElement<Skarrow_BadgeRequirement_t*>(requirements, i);
        total += NullCheck(requirement)->Amount;
        done += SkarrowBadges::RequirementProgress(self, requirement);
    }
    if (total == 0)
        return done > 0 ? 100 : 0;
    const float percent = float(done) * 100.0f / float(total);
    if (percent < 0.0f)
        return 0;
    if (percent > 100.0f)
        return 100;
    return int32_t(percent);
}

extern "C" bool Skarrow_Badge_HasReachedTier(Skarrow_Badge_t* self, int32_t key, const QorvMethod*)
{
    if (NullCheck(self)->GoalTier == nullptr)
        return false;
    if (self->GoalTier->Key == key)
        return self->GoalStatus == 2 || self->GoalStatus == 3;
    if (self->GoalTier->Key == key + 1)
        return self->GoalStatus == 1;
    return false;
}

extern "C" bool Skarrow_Badge_IsAchieved(Skarrow_Badge_t* self, const QorvMethod*)
{
    if (NullCheck(self)->status == 2 || self->status == 3)
        return true;
    if (self->status == 1)
        return VexelEngine_PlayerPrefs_HasKey_Wrapper(BadgeRules::FlagKey(u"BadgeAchieved_", self), nullptr);
    return false;
}

extern "C" bool Skarrow_Badge_IsCompleted(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->status == 3;
}

extern "C" bool Skarrow_Badge_HasStatus(Skarrow_Badge_t* self, int32_t status, const QorvMethod*)
{
    if (NullCheck(self)->showAsCompleted)
        return status == 2;
    return self->status == status;
}

extern "C" System_DateTime_t Skarrow_Badge_get_SortDate(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->showAsCompleted ? self->ReachedDate : self->StatusDate;
}

extern "C" QorvArray* Skarrow_Badge_get_CurrentRequirements(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->CurrentTier != nullptr ? self->CurrentTier->Requirements : nullptr;
}

extern "C" int32_t Skarrow_Badge_GetCurrentTierKey(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(NullCheck(self)->CurrentTier)->Key;
}

extern "C" int32_t Skarrow_Badge_get_CurrentTierReward(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->CurrentTier != nullptr ? self->CurrentTier->Reward : 0;
}

extern "C" Skarrow_BadgeDefinition_t* Skarrow_Badge_get_Definition(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->definition;
}

extern "C" int32_t Skarrow_Badge_get_Status(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->status;
}

extern "C" void Skarrow_Badge_set_Status(Skarrow_Badge_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->status = value;
}

extern "C" bool Skarrow_Badge_get_ShowAsCompleted(Skarrow_Badge_t* self, const QorvMethod*)
{
    return NullCheck(self)->showAsCompleted;
}

extern "C" void Skarrow_Badge_set_ShowAsCompleted(Skarrow_Badge_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->showAsCompleted = value;
}

extern "C" bool Skarrow_Badge_get_IsNew(Skarrow_Badge_t* self, const QorvMethod*)
{
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(BadgeRules::FlagKey(u"BadgeNew_", NullCheck(self)), 1,
                                                               nullptr) != 0;
}

extern "C" void Skarrow_Badge_set_IsNew(Skarrow_Badge_t* self, bool value, const QorvMethod*)
{
    VexelEngine_PlayerPrefs_SetInt(BadgeRules::FlagKey(u"BadgeNew_", NullCheck(self)), value ? 1 : 0, nullptr);
}

extern "C" void Skarrow_Badge_NotifyGoalReached(Skarrow_Badge_t* self, const QorvMethod*)
{
    SkarrowBadges::OnGoalReached(NullCheck(self));
}

extern "C" void Skarrow_Badge_StartNextGoalIfForced(Skarrow_Badge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Badge_StartNextGoalIfForced);
    if (Skarrow_Badge_Statics(QORV_CLASS("Skarrow.Badge"))->forceNextGoal)
        Skarrow_Badge_StartNextGoal(self, nullptr);
}
