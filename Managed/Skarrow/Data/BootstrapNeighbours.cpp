// Skarrow.BootstrapNeighbours (BootstrapNeighbours.decl): the start-up values in the player
// preferences. Texts are stored as they are (null deletes the key), flags as 0 or 1, dates as
// their tick count with the kind of the stored date.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/BootstrapNeighbours.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/BootstrapNeighbours.usages.h"

namespace GameBootstrapPrefs
{
constexpr const char* kNames[] = {"LastReportDate", "LastLoggerReportDate", "LastFlagReportDate",
                                  "LastRegionReportDate", "SecondStartupTime", "FirstVersion",
                                  "ProfileRestored", "LaunchFlag", "LegacyRecordText",
                                  "GameCenterConnectFlag", "ReportFlag", "CompetitionEntryTime"};

QorvString* Key(const char* name)
{
    return qorv::codegen::NewString((std::string("bootstrap_profile_") + name).c_str());
}

QorvString* GetText(const char* name)
{
    QorvString* key = Key(name);
    if (!VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr))
        return nullptr;
    return VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(key, qorv::codegen::NewString(""), nullptr);
}

void SetText(const char* name, QorvString* value)
{
    if (value == nullptr)
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Key(name), nullptr);
    else
        VexelEngine_PlayerPrefs_SetString(Key(name), value, nullptr);
}

bool GetFlag(const char* name)
{
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(Key(name), 0, nullptr) != 0;
}

void SetFlag(const char* name, bool value)
{
    VexelEngine_PlayerPrefs_SetInt(Key(name), value ? 1 : 0, nullptr);
}

System_DateTime_t GetDate(const char* name)
{
    System_DateTime_t date = System_DateTime_get_MinValue(nullptr);
    QorvString* text = GetText(name);
    if (text == nullptr)
        return date;
    const std::string utf8 = qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    long long ticks = 0;
    int kind = 0;
    if (std::sscanf(utf8.c_str(), "%lld:%d", &ticks, &kind) == 2 && ticks >= 0 && kind >= 0 && kind <= 2)
    {
        date.ticks = ticks;
        date.kind = kind;
    }
    return date;
}

void SetDate(const char* name, System_DateTime_t date)
{
    const std::string text = std::to_string(date.ticks) + ":" + std::to_string(int(date.kind));
    SetText(name, qorv::codegen::NewString(text.c_str()));
}
} // namespace GameBootstrapPrefs

#define SKARROW_BOOTSTRAP_TEXT(Name)                                                                        \
    extern "C" QorvString* Skarrow_BootstrapNeighbours_get_##Name(const QorvMethod*)                        \
    {                                                                                                       \
        return GameBootstrapPrefs::GetText(#Name);                                                                              \
    }                                                                                                       \
    extern "C" void Skarrow_BootstrapNeighbours_set_##Name(QorvString* value, const QorvMethod*)            \
    {                                                                                                       \
        GameBootstrapPrefs::SetText(#Name, value);                                                                              \
    }
#define SKARROW_BOOTSTRAP_FLAG(Name)                                                                        \
    extern "C" bool Skarrow_BootstrapNeighbours_get_##Name(const QorvMethod*)                               \
    {                                                                                                       \
        return GameBootstrapPrefs::GetFlag(#Name);                                                                              \
    }                                                                                                       \
    extern "C" void Skarrow_BootstrapNeighbours_set_##Name(bool value, const QorvMethod*)                   \
    {                                                                                                       \
        GameBootstrapPrefs::SetFlag(#Name, value);                                                                              \
    }
#define SKARROW_BOOTSTRAP_DATE(Name)                                                                        \
    extern "C" System_DateTime_t Skarrow_BootstrapNeighbours_get_##Name(const QorvMethod*)                  \
    {                                                                                                       \
        return GameBootstrapPrefs::GetDate(#Name);                                                                              \
    }                                                                                                       \
    extern "C" void Skarrow_BootstrapNeighbours_set_##Name(System_DateTime_t value, const QorvMethod*)      \
    {                                                                                                       \
        GameBootstrapPrefs::SetDate(#Name, value);                                                                              \
    }

SKARROW_BOOTSTRAP_TEXT(LastReportDate)
SKARROW_BOOTSTRAP_TEXT(LastLoggerReportDate)
SKARROW_BOOTSTRAP_TEXT(LastFlagReportDate)
SKARROW_BOOTSTRAP_TEXT(LastRegionReportDate)
SKARROW_BOOTSTRAP_DATE(SecondStartupTime)
SKARROW_BOOTSTRAP_TEXT(FirstVersion)
SKARROW_BOOTSTRAP_FLAG(ProfileRestored)
SKARROW_BOOTSTRAP_FLAG(LaunchFlag)
SKARROW_BOOTSTRAP_TEXT(LegacyRecordText)
SKARROW_BOOTSTRAP_FLAG(GameCenterConnectFlag)
SKARROW_BOOTSTRAP_FLAG(ReportFlag)
SKARROW_BOOTSTRAP_DATE(CompetitionEntryTime)

extern "C" void Skarrow_BootstrapNeighbours_Reset(const QorvMethod*)
{
    for (const char* name : GameBootstrapPrefs::kNames)
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(GameBootstrapPrefs::Key(name), nullptr);
}
