// Skarrow.OfferWallConfig (OfferWallConfig.decl): the offer wall's settings over the online
// settings, the ad configuration and the goal list.
#include <cstdint>
#include <optional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GoalDefinition.h"
#include "Skarrow/GoalList.h"
#include "Skarrow/GoalRecord.h"
#include "Skarrow/OfferWallConfig.h"
#include "Skarrow/OnlineSettings.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Object.h"
#include "Skarrow/OfferWallConfig.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using OwConfig = Skarrow_OfferWallConfig_t;
using OwParameters = System_Collections_Generic_Dictionary_2_Int32_String_t;
using OwParameterOps = qorv::corlib::DictionaryOps<OwParameters, int32_t, QorvString*>;
using OwGoalRecords = System_Collections_Generic_List_1_Skarrow_GoalRecord_t;
using OwGoalRecordOps = qorv::corlib::ListOps<OwGoalRecords, Skarrow_GoalRecord_t*>;

// Builds a new managed string on each call. The text goes over as a C string, so it would end at
// an embedded NUL character.
QorvString* OwConfigText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The instance may be null; the helpers below test for that and answer with their default.
Skarrow_OnlineSettings_t* OwConfigSettings()
{
    return Skarrow_OnlineSettings_get_Instance(nullptr);
}

// The fallback serves two cases: it is returned directly when there is no settings instance, and
// otherwise handed to GetInt as its default. The range isn't checked here, so a caller that needs
// limits applies them itself, as GetMaximumCredit does.
int32_t OwConfigInt(const char* key, int32_t fallback)
{
    Skarrow_OnlineSettings_t* settings = OwConfigSettings();
    return settings == nullptr ? fallback : Skarrow_OnlineSettings_GetInt(settings, OwConfigText(key), fallback, nullptr);
}

bool OwConfigBool(const char* key, bool fallback)
{
    Skarrow_OnlineSettings_t* settings = OwConfigSettings();
    return settings == nullptr ? fallback : Skarrow_OnlineSettings_GetBool(settings, OwConfigText(key), fallback, nullptr);
}

// Never returns null: a missing settings object, a missing key and a null value all become an
// empty string, so callers can use the result without a null test.
QorvString* OwConfigString(const char* key)
{
    Skarrow_OnlineSettings_t* settings = OwConfigSettings();
    QorvString* value = nullptr;
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, OwConfigText(key), &value, nullptr) ||
        value == nullptr)
        return OwConfigText("");
    return value;
}

// Plain integer parsing: optional sign and decimal digits, within the int range; anything else,
// a missing key included, gives the default without a log line.
int32_t OwConfigPlainInt(const char* key, int32_t fallback)
{
    Skarrow_OnlineSettings_t* settings = OwConfigSettings();
    QorvString* value = nullptr;
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, OwConfigText(key), &value, nullptr) ||
        value == nullptr || value->length == 0)
        return fallback;
    // After the conversion a non-ASCII digit is a run of bytes outside '0' to '9', so it ends in
    // the fallback like a space or a letter does.
    const std::string text = qorv::utils::StringUtils::Utf16ToUtf8(value->chars, value->length);
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+')
    {
        negative = text[0] == '-';
        i = 1;
    }
    // A sign with no digits after it, such as "-", is not a number.
    if (i == text.size())
        return fallback;
    int64_t number = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return fallback;
        number = number * 10 + (text[i] - '0');
        // The bound is one above INT32_MAX so that the digits of -2147483648 get through. Leaving
        // at once beyond it also keeps the 64-bit accumulator from overflowing, however long the
        // text is.
        if (number > int64_t(INT32_MAX) + 1)
            return fallback;
    }
    number = negative ? -number : number;
    // Needed for the one value the loop lets through too generously: "2147483648" reaches this
    // point and gives the fallback, while "-2147483648" is in range and is returned.
    if (number < INT32_MIN || number > INT32_MAX)
        return fallback;
    return int32_t(number);
}

// The offer backend's platform code of the running platform: 1 on the iPhone, 3 on Android.
int32_t OwConfigOfferPlatform()
{
    // GetAppId, GetSdkKey and GetVideoPlacement pass this code to the GetPlatformValue methods. A
    // platform that is neither of the two gets 0, for which those methods return empty text.
    switch (VexelEngine_Application_get_platform_Wrapper(nullptr))
    {
    case 8:
        return 1;
    case 11:
        return 3;
    default:
        return 0;
    }
}
} // namespace

// The object gets no state here. The settings are looked up again on each call of the methods
// below, so nothing needs refreshing when they change.
extern "C" void Skarrow_OfferWallConfig_ctor(OwConfig* self, const QorvMethod*)
{
    NullCheck(self);
}

// The setting is worded negatively: true turns the offer wall off. Without the setting the answer
// is false, which leaves the wall on.
extern "C" bool Skarrow_OfferWallConfig_GetTunedSwitch(OwConfig*, const QorvMethod*)
{
    return OwConfigBool("offerwall_disabled", false);
}

// The interval after a successful offers request, reached through OffersIntervalAfterSuccess. A
// zero or negative setting is passed on unchanged.
extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt1(OwConfig*, const QorvMethod*)
{
    return OwConfigInt("offerwall_offers_interval", 3600);
}

// The counterpart of GetTunedInt1 for a failed request; by default it is much shorter, 30 against
// 3600.
extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt2(OwConfig*, const QorvMethod*)
{
    return OwConfigInt("offerwall_offers_retry_interval", 30);
}

// The interval after a successful currency request; GetTunedInt4 holds the one after a failure.
extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt3(OwConfig*, const QorvMethod*)
{
    return OwConfigInt("offerwall_currency_interval", 120);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt4(OwConfig*, const QorvMethod*)
{
    return OwConfigInt("offerwall_currency_retry_interval", 30);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt5(OwConfig*, const QorvMethod*)
{
    return OwConfigInt("offerwall_request_timeout", 10);
}

// A constant with no online setting behind it, unlike the address that OffersUrl returns.
extern "C" QorvString* Skarrow_OfferWallConfig_GetFixedText(OwConfig*, const QorvMethod*)
{
    return OwConfigText("https://offers.skarrow.invalid/token");
}

// Subtracts the finished goals from the configured task count and never returns less than 1. With
// 14 tasks and 5 finished goals the result is 9; with 14 or more finished it is 1. A task count of
// 0 also gives 1.
extern "C" int32_t Skarrow_OfferWallConfig_GetRemainingTasks(OwConfig*, const QorvMethod*)
{
    int32_t tasks = OwConfigPlainInt("offerwall_task_count", 14);
    if (tasks < 0)
        tasks = 0;
    int32_t done = 0;
    // A missing goal list counts as nothing finished, so the full task count is returned, or 1 if
    // that count is 0.
    if (OwGoalRecords* records = Skarrow_GoalList_get_Records(nullptr))
        for (int32_t i = 0; i < OwGoalRecordOps::Count(records); ++i)
        {
            Skarrow_GoalRecord_t* record = OwGoalRecordOps::Get(records, i);
            // A record without a definition can't tell whether it is done and is left out of the
            // count.
            if (record != nullptr && record->definition != nullptr && record->definition->done)
                ++done;
        }
    return done < tasks ? tasks - done : 1;
}

// Number is pasted into both names, so GetPlatformValue2 reads OfferWallValue2. The ad
// configuration is consulted for platform code 1; another code, a missing configuration or a null
// value gives an empty string, so the result is never null.
#define SK_OFFER_PLATFORM_VALUE(Number)                                                                        \
    extern "C" QorvString* Skarrow_OfferWallConfig_GetPlatformValue##Number(OwConfig*, int32_t platform,         \
                                                                           const QorvMethod*)                  \
    {                                                                                                         \
        Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);                                  \
        QorvString* value = platform == 1 && config != nullptr                                               \
                                ? Skarrow_AdConfig_get_OfferWallValue##Number(config, nullptr)                \
                                : nullptr;                                                                    \
        return value != nullptr ? value : OwConfigText("");                                                     \
    }

// These three are read by GetAppId, GetSdkKey and GetVideoPlacement, in that order. Renumbering
// one here would change which value those methods return.
SK_OFFER_PLATFORM_VALUE(1)
SK_OFFER_PLATFORM_VALUE(2)
SK_OFFER_PLATFORM_VALUE(3)
#undef SK_OFFER_PLATFORM_VALUE

extern "C" OwParameters* Skarrow_OfferWallConfig_GetParameters(OwConfig*, const QorvMethod* method)
{
    // Methods in these files that use QORV_CLASS, QORV_METHOD or QORV_STRING open with this
    // prologue; keep the two together when adding such a lookup.
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallConfig_GetParameters);
    // A new dictionary is made on each call. Its keys are fixed numbers: 1 and 2 for the amount
    // limits, 3 for the kind and 4 for the category. A filter that is switched off leaves its key
    // out instead of storing an empty value.
    OwParameters* parameters =
        OwParameterOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.String>"), 10, nullptr);
    if (OwConfigBool("offerwall_filter_amounts", true))
    {
        // The setting is parsed and printed again, so the filter holds a normalised number: "+007"
        // becomes "7", and text such as "12 coins" becomes the default "10". The two limits are
        // not compared with each other.
        OwParameterOps::Set(parameters, 1, OwConfigText(std::to_string(OwConfigPlainInt("offerwall_min_amount", 10))));
        OwParameterOps::Set(parameters, 2, OwConfigText(std::to_string(OwConfigPlainInt("offerwall_max_amount", 10000))));
    }
    if (OwConfigBool("offerwall_filter_kind", true))
        OwParameterOps::Set(parameters, 3, OwConfigText("coins"));
    if (OwConfigBool("offerwall_filter_category", true))
        OwParameterOps::Set(parameters, 4, OwConfigText("game"));
    return parameters;
}

// The result is at least 1: a setting of 0 or -5 gives 1, while 250 is returned as it is.
extern "C" int32_t Skarrow_OfferWallConfig_GetMaximumCredit(OwConfig*, const QorvMethod*)
{
    const int32_t maximum = OwConfigInt("offerwall_max_credit", 100000);
    return maximum < 1 ? 1 : maximum;
}

// A null message is treated as empty, which still logs the prefix and the context object.
extern "C" void Skarrow_OfferWallConfig_LogError(OwConfig*, QorvString* message, VexelEngine_Object_t* context,
                                                 const QorvMethod*)
{
    const std::string text =
        message == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(OwConfigText("OfferWall: " + text)), context, nullptr);
}

// The notice has no effect here, and neither has the one below.
extern "C" void Skarrow_OfferWallConfig_OnNoticeA(OwConfig*, int32_t, const QorvMethod*)
{
}

extern "C" void Skarrow_OfferWallConfig_OnNoticeB(OwConfig*, int32_t, const QorvMethod*)
{
}

extern "C" bool Skarrow_OfferWallConfig_IsDisabled(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedSwitch(self, nullptr);
}

// This and the following methods give the tuned values their meaning; the numbered getters hold
// the setting keys and defaults. Change a default there, not here.
extern "C" int32_t Skarrow_OfferWallConfig_OffersIntervalAfterSuccess(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt1(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_OffersIntervalAfterFailure(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt2(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_CurrencyIntervalAfterSuccess(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt3(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_CurrencyIntervalAfterFailure(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt4(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_RequestTimeout(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt5(self, nullptr);
}

// The value sent is the number of remaining tasks, counted again on each call and therefore at
// least 1.
extern "C" int32_t Skarrow_OfferWallConfig_RequestValue(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetRemainingTasks(self, nullptr);
}

// The bool argument has no influence on the result; the choice depends on the running platform
// alone. The same holds for the two methods below.
extern "C" QorvString* Skarrow_OfferWallConfig_GetAppId(OwConfig* self, bool, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetPlatformValue1(self, OwConfigOfferPlatform(), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetSdkKey(OwConfig* self, bool, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetPlatformValue2(self, OwConfigOfferPlatform(), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetVideoPlacement(OwConfig* self, bool, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetPlatformValue3(self, OwConfigOfferPlatform(), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_TokenUrl(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetFixedText(self, nullptr);
}

// There is no built-in address to fall back on: without the setting the result is an empty string,
// not null.
extern "C" QorvString* Skarrow_OfferWallConfig_OffersUrl(OwConfig*, const QorvMethod*)
{
    return OwConfigString("offerwall_offers_url");
}

// The caller gets a dictionary of its own, so changing it doesn't affect a later call.
extern "C" OwParameters* Skarrow_OfferWallConfig_GetOfferFilter(OwConfig* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetParameters(self, nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetSigningSecret(OwConfig*, const QorvMethod*)
{
    return OwConfigString("offerwall_signing_secret");
}
