// Skarrow.ProfileNeighbours (ProfileNeighbours.decl): the unlocked items, the last video reward's
// date and the server time kept in memory.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/Clock.h"
#include "Skarrow/ProfileNeighbours.h"
#include "Skarrow/ProfileNeighbours.usages.h"

namespace
{
// The items one int holds, one bit each.
constexpr int32_t kUnlockableItems = 32;
} // namespace

// The set is one static int in which item n is bit n, so unlocking item 5 ORs in 32. Items outside
// 0 to 31 return false and change nothing, because shifting a 32-bit value by 32 or more is
// undefined. Unlocking an item twice returns true both times.
extern "C" bool Skarrow_ProfileNeighbours_UnlockItem(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_UnlockItem);
    if (item < 0 || item >= kUnlockableItems)
        return false;
    // The shift is unsigned because item 31 lands in the sign bit, which a shift of a signed 1
    // must not reach.
    Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"))->unlockedItems |=
        int32_t(uint32_t(1) << uint32_t(item));
    return true;
}

extern "C" bool Skarrow_ProfileNeighbours_IsItemUnlocked(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_IsItemUnlocked);
    if (item < 0 || item >= kUnlockableItems)
        return false;
    // The shift binds tighter than the mask: the item's bit moves down to bit 0 and is then
    // isolated. With items 0 and 5 unlocked the int is 33, and 33 >> 5 is 1.
    const uint32_t bits =
        uint32_t(Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"))->unlockedItems);
    return (bits >> uint32_t(item) & 1u) != 0;
}

extern "C" void Skarrow_ProfileNeighbours_ResetItems(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_ResetItems);
    Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"))->unlockedItems = 0;
}

extern "C" System_DateTime_t Skarrow_ProfileNeighbours_get_ServerTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_get_ServerTime);
    auto* statics = Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"));
    // A stored time is returned as it was set and does not advance; until one is set, callers get
    // the running UTC clock.
    if (statics->serverTimeSet)
        return statics->serverTime;
    return Skarrow_Clock_get_UtcNow(QORV_METHOD("Skarrow.Clock::get_UtcNow"));
}

extern "C" void Skarrow_ProfileNeighbours_set_ServerTime(System_DateTime_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_set_ServerTime);
    auto* statics = Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"));
    statics->serverTime = value;
    // The flag marks the time as set, not its value, so a zero date counts as well.
    statics->serverTimeSet = true;
}

extern "C" void Skarrow_ProfileNeighbours_ResetVideoReward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_ResetVideoReward);
    auto* statics = Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"));
    // With the flag cleared, get_ServerTime follows the clock again.
    statics->serverTimeSet = false;
    statics->serverTime = System_DateTime_t{};
    statics->LastVideoRewardDate = System_DateTime_t{};
}

// Clears the rating, event intro and period values only; the unlocked items and the video reward
// date have their own resets.
extern "C" void Skarrow_ProfileNeighbours_ResetAnswers(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_ResetAnswers);
    auto* statics = Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"));
    statics->RatingNeverAsk = false;
    statics->RatingAnswerVersion = nullptr;
    statics->RatePromptRuns = 0;
    statics->LastEventIntroId = 0;
    statics->ClaimedPeriodId = nullptr;
    statics->PeriodId = nullptr;
    statics->PeriodValue = 0;
    statics->PeriodTier = 0;
    statics->PeriodResult = 0;
    statics->PeriodBonusCount = 0;
    statics->PeriodPopupSeen = false;
}
