// Skarrow.TierEvent, the stand-in of the tiered event (TierEvent.decl).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Clock.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/TierEventReward.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventSample.h"
#include "Skarrow/TierEventTier.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/TierEvent.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::NullCheck;

// The neutral placement: no shift, no turn and full size. The scale has to be set to one
// explicitly, because zeroed memory would shrink the placed object to nothing.
extern "C" void Skarrow_TierEventPlacement_ctor(Skarrow_TierEventPlacement_t* self, const QorvMethod*)
{
    NullCheck(self)->offset = Vector3f(0.0f, 0.0f, 0.0f);
    self->eulerAngles = Vector3f(0.0f, 0.0f, 0.0f);
    self->scale = Vector3f(1.0f, 1.0f, 1.0f);
}

// Each reward gets a placement of its own, so moving one tier's reward leaves the others where
// they are.
extern "C" void Skarrow_TierEventReward_ctor(Skarrow_TierEventReward_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventReward_ctor);
    NullCheck(self)->kind = 0;
    auto* placement =
        qorv::codegen::New<Skarrow_TierEventPlacement_t>(QORV_CLASS("Skarrow.TierEventPlacement"));
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    self->placement = placement;
}

namespace
{
Skarrow_TierEventPlacement_t* NewTierPlacement(QorvClass* placementClass)
{
    auto* placement = qorv::codegen::New<Skarrow_TierEventPlacement_t>(placementClass);
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    return placement;
}
} // namespace

extern "C" void Skarrow_TierEvent_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_cctor);
    Skarrow_TierEvent_Reset(nullptr);
}

// Puts new objects in place of the old tiers and placements instead of clearing them. A caller
// that kept a tier from before holds an object the event no longer uses and has to fetch it again.
// Fill relies on this to start from blank tiers.
extern "C" void Skarrow_TierEvent_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_Reset);
    auto* statics = Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"));
    QorvClass* tierClass = QORV_CLASS("Skarrow.TierEventTier");
    // There are always four slots, even for an event of three tiers; the fourTiers flag tells the
    // two apart. GetTier's upper bound has to match this length.
    statics->tiers = qorv::codegen::NewArray(tierClass, 4);
    QorvClass* rewardClass = QORV_CLASS("Skarrow.TierEventReward");
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* tier = qorv::codegen::New<Skarrow_TierEventTier_t>(tierClass);
        tier->reward = qorv::codegen::New<Skarrow_TierEventReward_t>(rewardClass);
        Skarrow_TierEventReward_ctor(tier->reward, nullptr);
        ArrayElement<Skarrow_TierEventTier_t*>(statics->tiers, i) = tier;
    }
    statics->currentTier = 0;
    statics->fourTiers = false;
    QorvClass* placementClass = QORV_CLASS("Skarrow.TierEventPlacement");
    // Two separate objects, so a change to the badge's placement does not move the backdrop.
    statics->badgePlacement = NewTierPlacement(placementClass);
    statics->backdropPlacement = NewTierPlacement(placementClass);
}

// Does nothing: a call leaves the tiers and flags as they are.
extern "C" void Skarrow_TierEvent_Refresh(const QorvMethod*)
{
}

extern "C" Skarrow_TierEventTier_t* Skarrow_TierEvent_GetTier(int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_GetTier);
    auto* statics = Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"));
    // Tiers are numbered from 1, so number 1 reads slot 0 and number 4 reads slot 3. Numbers
    // outside that range, 0 for no current tier among them, give null instead of an array error.
    if (number < 1 || number > 4 || statics->tiers == nullptr)
        return nullptr;
    return ArrayElement<Skarrow_TierEventTier_t*>(statics->tiers, number - 1);
}

extern "C" int32_t Skarrow_TierEvent_get_CurrentTier(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_CurrentTier);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->currentTier;
}

// Stores the value without a range check. Fill checks the number before it calls this; other
// callers have to keep to 0 for none or a tier's number.
extern "C" void Skarrow_TierEvent_set_CurrentTier(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_set_CurrentTier);
    Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->currentTier = value;
}

extern "C" bool Skarrow_TierEvent_get_FourTiers(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_FourTiers);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->fourTiers;
}

extern "C" void Skarrow_TierEvent_set_FourTiers(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_set_FourTiers);
    Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->fourTiers = value;
}

// Looks at all four slots whatever the fourTiers flag says. An unused fourth tier does not count,
// as Reset leaves it without progress. One running tier is enough, even at progress 0.
extern "C" bool Skarrow_TierEvent_get_HasProgressToShow(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_HasProgressToShow);
    for (int32_t number = 1; number <= 4; ++number)
        if (Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr))
            if (tier->state == Skarrow_TierEventState_Running || tier->progress > 0)
                return true;
    return false;
}

extern "C" Skarrow_TierEventPlacement_t* Skarrow_TierEvent_get_BadgePlacement(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_BadgePlacement);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->badgePlacement;
}

extern "C" Skarrow_TierEventPlacement_t* Skarrow_TierEvent_get_BackdropPlacement(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_BackdropPlacement);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->backdropPlacement;
}

namespace
{
// The cast makes the product 64-bit: an hour is 36,000,000,000 ticks, which does not fit in 32
// bits.
constexpr int64_t kSampleTicksPerHour = int64_t(10000000) * 3600;

// Holds one parsed line until the whole text has been accepted; only then does Fill copy it into
// the real tiers.
struct SampleTier
{
    int32_t goal = 0;
    int32_t progress = 0;
    int32_t title = 0;
    int32_t state = 0;
    int32_t flag = 0;
    int32_t hours = 0;
    int32_t amount = 0;
    int32_t kind = 0;
    std::string reward;
    std::string ended;
};

// Also strips the carriage return, so text with Windows line ends reads the same. A text of
// nothing but blanks comes back empty, which lets Fill skip blank lines.
std::string SampleTrimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One line: eight whole numbers, then the two reward texts after a bar each.
bool ReadSampleTier(const std::string& line, SampleTier& tier)
{
    // Both bars must be present. The second search starts behind the first bar, and any third bar
    // simply stays part of the ended text.
    const size_t bar = line.find('|');
    const size_t second = bar == std::string::npos ? std::string::npos : line.find('|', bar + 1);
    if (second == std::string::npos)
        return false;
    int used = 0;
    const std::string numbers = line.substr(0, bar);
    // The closing %n stores how many characters were read and is not counted in the result, so 8
    // means all numbers were found. Comparing it with the length rejects leftovers: "100 5 7 1 0
    // 48 3 2 x" yields eight numbers but stops before the x. The blank before %n lets spaces ahead
    // of the bar pass.
    if (std::sscanf(numbers.c_str(), "%d %d %d %d %d %d %d %d %n", &tier.goal, &tier.progress, &tier.title, &tier.state,
                    &tier.flag, &tier.hours, &tier.amount, &tier.kind, &used) != 8 ||
        size_t(used) != numbers.size())
        return false;
    tier.reward = SampleTrimmed(line.substr(bar + 1, second - bar - 1));
    tier.ended = SampleTrimmed(line.substr(second + 1));
    // The reward text is required while the ended text may be empty. Title, hours and amount are
    // not limited, so negative hours pass and give an end before now.
    return tier.goal >= 0 && tier.progress >= 0 && tier.state >= 0 && tier.state <= 2 && (tier.flag == 0 || tier.flag == 1) &&
           tier.kind >= 0 && !tier.reward.empty();
}

void SampleError(const std::string& text)
{
    GAME_LOG_ERROR(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(("TierEvent.Fill: " + text).c_str())), nullptr);
}
} // namespace

// Works in two stages, first reading and checking every line and only then resetting and writing.
// A text that is refused leaves the present tiers untouched, logs the reason and returns false.
extern "C" bool Skarrow_TierEvent_Fill(QorvString* lines, int32_t current, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_Fill);
    std::string all;
    // A null text is treated like an empty one: no tiers are read, and the count check below
    // refuses it.
    if (lines != nullptr)
    {
        const std::u16string_view view = qorv::codegen::StringView(lines);
        all = qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
    }
    std::vector<SampleTier> read;
    size_t start = 0;
    while (start < all.size())
    {
        const size_t end = all.find('\n', start);
        const std::string line = SampleTrimmed(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!line.empty())
        {
            SampleTier tier;
            if (!ReadSampleTier(line, tier))
            {
                SampleError("a tier's line does not read: " + line);
                return false;
            }
            read.push_back(tier);
        }
        // The last line may come without a line break; this ends the loop before start is set past
        // the missing one.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The current tier may be 0 for none or one of the lines read: with three lines, 3 is accepted
    // and 4 is refused.
    if (read.size() < 3 || read.size() > 4 || current < 0 || current > int32_t(read.size()))
    {
        SampleError("three or four tiers and a running tier among them or none are wanted");
        return false;
    }
    // Must come before the tiers are fetched, as it replaces their objects. With three lines it
    // also guarantees that the fourth tier holds nothing from an earlier fill.
    Skarrow_TierEvent_Reset(nullptr);
    const System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    for (size_t i = 0; i < read.size(); ++i)
    {
        Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(int32_t(i) + 1, nullptr);
        tier->goal = read[i].goal;
        tier->progress = read[i].progress;
        tier->titleTextId = read[i].title;
        tier->state = decltype(tier->state)(read[i].state);
        tier->flagged = read[i].flag == 1;
        tier->end = now;
        // The clock was read once before the loop, so all ends are measured from the same moment.
        // The hours are widened before the multiplication: 48 hours add 1,728,000,000,000 ticks.
        tier->end.ticks += int64_t(read[i].hours) * kSampleTicksPerHour;
        tier->rewardText = qorv::codegen::NewString(read[i].reward.c_str());
        tier->rewardEndedText = qorv::codegen::NewString(read[i].ended.c_str());
        tier->rewardAmount = read[i].amount;
        tier->reward->kind = read[i].kind;
    }
    Skarrow_TierEvent_set_FourTiers(read.size() == 4, nullptr);
    // Reset has put the current tier back to 0, so it can be set only now.
    Skarrow_TierEvent_set_CurrentTier(current, nullptr);
    return true;
}

extern "C" void Skarrow_TierEventSample_ctor(Skarrow_TierEventSample_t*, const QorvMethod*) {}

extern "C" void Skarrow_TierEventSample_Awake(Skarrow_TierEventSample_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventSample_Awake);
    NullCheck(self);
    // The sample fills the event only if it has a text and the event is still blank, so it does
    // not overwrite tiers that are already running or have progress. A second sample waking later
    // finds the first one's tiers under the same condition.
    if (self->tiers == nullptr || Skarrow_TierEvent_get_CurrentTier(nullptr) != 0 ||
        Skarrow_TierEvent_get_HasProgressToShow(nullptr))
        return;
    // The result is not needed here: Fill logs its own errors, and after a refusal the event
    // simply stays blank.
    Skarrow_TierEvent_Fill(self->tiers, self->currentTier, nullptr);
}
