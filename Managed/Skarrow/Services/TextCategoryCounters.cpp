// Skarrow.TextCategoryCounters (TextCategoryCounters.decl).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/TextCategoryCounters.h"
#include "mscorlib/Object.h"
#include "mscorlib/String.h"
#include "Skarrow/TextCategoryCounters.usages.h"

namespace
{
// Pairs a text with its way of comparing: byContainment true accepts it anywhere in the input,
// false needs the whole input to equal it. The texts must stay in lower case, because Count lowers
// its input before comparing.
struct TextCategory
{
    const char* text;
    bool byContainment;
};

// The categories in the order they are tried.
constexpr TextCategory kTextCategories[] = {
    {"none", false},      {"ok", false},       {"error", true},    {"timeout", false},
    {"cancelled", false}, {"declined", false}, {"offline", false}, {"not available", true},
    {"skipped", false},   {"closed", false},   {"failed", false},  {"limit", true},
};

// TextCategoryCounters.CategoryCount, OtherCounter, AttemptCounter, CounterCount.
constexpr int32_t kCategoryCount = 12;
// Counters 0 to 11 are the table indices of the categories, so this first index after them takes
// the texts that match no category.
constexpr int32_t kOtherCounter = 12;
// Raised in addition to a category counter or the one above, so the sum of the whole array is not
// the number of calls.
constexpr int32_t kAttemptCounter = 13;
constexpr int32_t kCounterCount = 14;

// 1 January 1970 08:00 UTC in seconds of the Unix epoch.
constexpr double kCountersEpochOffset = 8.0 * 3600.0;

bool CategoryMatches(const TextCategory& category, std::string_view text)
{
    return category.byContainment ? text.find(category.text) != std::string_view::npos
                                  : text == category.text;
}

// Wall-clock seconds with a fraction. The offset cancels out when one reading is subtracted from
// another.
double CountersNow()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - kCountersEpochOffset;
}
// Stops the build when a category is added without raising kCategoryCount. The counter indices
// above and the fixed table indices in Count are not covered and must be moved by hand.
static_assert(sizeof(kTextCategories) / sizeof(kTextCategories[0]) == kCategoryCount);
} // namespace

extern "C" void Skarrow_TextCategoryCounters_Count(QorvObject* value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_Count);
    // Stays empty for a null value or a null ToString result. Empty text matches no category, so
    // such a call raises counters 12 and 13.
    std::string text;
    if (value != nullptr)
    {
        QorvString* raw = qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot);
        if (raw != nullptr)
            text = qorv::utils::StringUtils::Utf16ToUtf8(
                qorv::codegen::StringView(System_String_Trim(System_String_ToLower(raw, nullptr), nullptr)));
    }
    auto* statics = Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"));
    // The array is made on the first count, and again on the first one after Reset has dropped it.
    if (statics->counters == nullptr)
        statics->counters = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), kCounterCount);
    int32_t counter = kOtherCounter;
    // The first match wins, so table order matters: "error: limit reached" holds both "error" and
    // "limit" and raises counter 2, not 11.
    for (int32_t i = 0; i < kCategoryCount; ++i)
        if (CategoryMatches(kTextCategories[i], text))
        {
            counter = i;
            break;
        }
    qorv::codegen::ArrayElement<int32_t>(statics->counters, counter) += 1;
    // Tested on the text, not on the chosen counter: "error: not available" raises counter 2, yet
    // is no attempt because it contains the text of entry 7. The indices 0, 7, 8 and 9 depend on
    // the table order.
    const bool notAnAttempt = text == kTextCategories[0].text || text == kTextCategories[8].text ||
                              CategoryMatches(kTextCategories[7], text) || text == kTextCategories[9].text;
    if (!notAnAttempt)
        qorv::codegen::ArrayElement<int32_t>(statics->counters, kAttemptCounter) += 1;
}

extern "C" int32_t Skarrow_TextCategoryCounters_GetCount(int32_t counter, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_GetCount);
    QorvArray* counters =
        Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"))->counters;
    // Before the first count and after Reset there is no array, so every counter reads as 0, as
    // does an index outside 0 to 13.
    if (counters == nullptr || counter < 0 || counter >= kCounterCount)
        return 0;
    return qorv::codegen::ArrayElement<int32_t>(counters, counter);
}

extern "C" double Skarrow_TextCategoryCounters_get_StartTime(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_get_StartTime);
    return Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"))->startTime;
}

extern "C" double Skarrow_TextCategoryCounters_get_StopTime(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_get_StopTime);
    return Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"))->stopTime;
}

extern "C" void Skarrow_TextCategoryCounters_Start(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_Start);
    Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"))->startTime =
        CountersNow();
}

extern "C" void Skarrow_TextCategoryCounters_Stop(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_Stop);
    Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"))->stopTime =
        CountersNow();
}

// Clears the counts and both times, so read them before calling this.
extern "C" void Skarrow_TextCategoryCounters_Finish(const QorvMethod*)
{
    Skarrow_TextCategoryCounters_Reset(nullptr);
}

extern "C" void Skarrow_TextCategoryCounters_Reset(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextCategoryCounters_Reset);
    auto* statics = Skarrow_TextCategoryCounters_Statics(QORV_CLASS("Skarrow.TextCategoryCounters"));
    statics->counters = nullptr;
    statics->startTime = 0.0;
    statics->stopTime = 0.0;
}
