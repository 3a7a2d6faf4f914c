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
using Config = Skarrow_OfferWallConfig_t;
using Parameters = System_Collections_Generic_Dictionary_2_Int32_String_t;
using ParameterOps = qorv::corlib::DictionaryOps<Parameters, int32_t, QorvString*>;
using GoalRecords = System_Collections_Generic_List_1_Skarrow_GoalRecord_t;
using GoalRecordOps = qorv::corlib::ListOps<GoalRecords, Skarrow_GoalRecord_t*>;

QorvString* ConfigText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

Skarrow_OnlineSettings_t* ConfigSettings()
{
    return Skarrow_OnlineSettings_get_Instance(nullptr);
}

int32_t ConfigInt(const char* key, int32_t fallback)
{
    Skarrow_OnlineSettings_t* settings = ConfigSettings();
    return settings == nullptr ? fallback : Skarrow_OnlineSettings_GetInt(settings, ConfigText(key), fallback, nullptr);
}

bool ConfigBool(const char* key, bool fallback)
{
    Skarrow_OnlineSettings_t* settings = ConfigSettings();
    return settings == nullptr ? fallback : Skarrow_OnlineSettings_GetBool(settings, ConfigText(key), fallback, nullptr);
}

QorvString* ConfigString(const char* key)
{
    Skarrow_OnlineSettings_t* settings = ConfigSettings();
    QorvString* value = nullptr;
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, ConfigText(key), &value, nullptr) ||
        value == nullptr)
        return ConfigText("");
    return value;
}

// Plain integer parsing: optional sign and decimal digits, within the int range; anything else,
// a missing key included, gives the default without a log line.
int32_t ConfigPlainInt(const char* key, int32_t fallback)
{
    Skarrow_OnlineSettings_t* settings = ConfigSettings();
    QorvString* value = nullptr;
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, ConfigText(key), &value, nullptr) ||
        value == nullptr || value->length == 0)
        return fallback;
    const std::string text = qorv::utils::StringUtils::Utf16ToUtf8(value->chars, value->length);
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+')
    {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return fallback;
    int64_t number = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return fallback;
        number = number * 10 + (text[i] - '0');
        if (number > int64_t(INT32_MAX) + 1)
            return fallback;
    }
    number = negative ? -number : number;
    if (number < INT32_MIN || number > INT32_MAX)
        return fallback;
    return int32_t(number);
}

// The offer backend's platform code of the running platform: 1 on the iPhone, 3 on Android.
int32_t ConfigOfferPlatform()
{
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

extern "C" void Skarrow_OfferWallConfig_ctor(Config* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" bool Skarrow_OfferWallConfig_GetTunedSwitch(Config*, const QorvMethod*)
{
    return ConfigBool("offerwall_disabled", false);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt1(Config*, const QorvMethod*)
{
    return ConfigInt("offerwall_offers_interval", 3600);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt2(Config*, const QorvMethod*)
{
    return ConfigInt("offerwall_offers_retry_interval", 30);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt3(Config*, const QorvMethod*)
{
    return ConfigInt("offerwall_currency_interval", 120);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt4(Config*, const QorvMethod*)
{
    return ConfigInt("offerwall_currency_retry_interval", 30);
}

extern "C" int32_t Skarrow_OfferWallConfig_GetTunedInt5(Config*, const QorvMethod*)
{
    return ConfigInt("offerwall_request_timeout", 10);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetFixedText(Config*, const QorvMethod*)
{
    return ConfigText("https://offers.skarrow.invalid/token");
}

extern "C" int32_t Skarrow_OfferWallConfig_GetRemainingTasks(Config*, const QorvMethod*)
{
    int32_t tasks = ConfigPlainInt("offerwall_task_count", 14);
    if (tasks < 0)
        tasks = 0;
    int32_t done = 0;
    if (GoalRecords* records = Skarrow_GoalList_get_Records(nullptr))
        for (int32_t i = 0; i < GoalRecordOps::Count(records); ++i)
        {
            Skarrow_GoalRecord_t* record = GoalRecordOps::Get(records, i);
            if (record != nullptr && record->definition != nullptr && record->definition->done)
                ++done;
        }
    return done < tasks ? tasks - done : 1;
}

#define SK_OFFER_PLATFORM_VALUE(Number)                                                                        \
    extern "C" QorvString* Skarrow_OfferWallConfig_GetPlatformValue##Number(Config*, int32_t platform,         \
                                                                           const QorvMethod*)                  \
    {                                                                                                         \
        Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);                                  \
        QorvString* value = platform == 1 && config != nullptr                                               \
                                ? Skarrow_AdConfig_get_OfferWallValue##Number(config, nullptr)                \
                                : nullptr;                                                                    \
        return value != nullptr ? value : ConfigText("");                                                     \
    }

SK_OFFER_PLATFORM_VALUE(1)
SK_OFFER_PLATFORM_VALUE(2)
SK_OFFER_PLATFORM_VALUE(3)
#undef SK_OFFER_PLATFORM_VALUE

extern "C" Parameters* Skarrow_OfferWallConfig_GetParameters(Config*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferWallConfig_GetParameters);
    Parameters* parameters =
        ParameterOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.String>"), 10, nullptr);
    if (ConfigBool("offerwall_filter_amounts", true))
    {
        ParameterOps::Set(parameters, 1, ConfigText(std::to_string(ConfigPlainInt("offerwall_min_amount", 10))));
        ParameterOps::Set(parameters, 2, ConfigText(std::to_string(ConfigPlainInt("offerwall_max_amount", 10000))));
    }
    if (ConfigBool("offerwall_filter_kind", true))
        ParameterOps::Set(parameters, 3, ConfigText("coins"));
    if (ConfigBool("offerwall_filter_category", true))
        ParameterOps::Set(parameters, 4, ConfigText("game"));
    return parameters;
}

extern "C" int32_t Skarrow_OfferWallConfig_GetMaximumCredit(Config*, const QorvMethod*)
{
    const int32_t maximum = ConfigInt("offerwall_max_credit", 100000);
    return maximum < 1 ? 1 : maximum;
}

extern "C" void Skarrow_OfferWallConfig_LogError(Config*, QorvString* message, VexelEngine_Object_t* context,
                                                 const QorvMethod*)
{
    const std::string text =
        message == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(message->chars, message->length);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(ConfigText("OfferWall: " + text)), context, nullptr);
}

extern "C" void Skarrow_OfferWallConfig_OnNoticeA(Config*, int32_t, const QorvMethod*)
{
}

extern "C" void Skarrow_OfferWallConfig_OnNoticeB(Config*, int32_t, const QorvMethod*)
{
}

extern "C" bool Skarrow_OfferWallConfig_IsDisabled(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedSwitch(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_OffersIntervalAfterSuccess(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt1(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_OffersIntervalAfterFailure(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt2(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_CurrencyIntervalAfterSuccess(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt3(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_CurrencyIntervalAfterFailure(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt4(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_RequestTimeout(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetTunedInt5(self, nullptr);
}

extern "C" int32_t Skarrow_OfferWallConfig_RequestValue(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetRemainingTasks(self, nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetAppId(Config* self, bool, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetPlatformValue1(self, ConfigOfferPlatform(), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetSdkKey(Config* self, bool, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetPlatformValue2(self, ConfigOfferPlatform(), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetVideoPlacement(Config* self, bool, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetPlatformValue3(self, ConfigOfferPlatform(), nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_TokenUrl(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetFixedText(self, nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_OffersUrl(Config*, const QorvMethod*)
{
    return ConfigString("offerwall_offers_url");
}

extern "C" Parameters* Skarrow_OfferWallConfig_GetOfferFilter(Config* self, const QorvMethod*)
{
    return Skarrow_OfferWallConfig_GetParameters(self, nullptr);
}

extern "C" QorvString* Skarrow_OfferWallConfig_GetSigningSecret(Config*, const QorvMethod*)
{
    return ConfigString("offerwall_signing_secret");
}
