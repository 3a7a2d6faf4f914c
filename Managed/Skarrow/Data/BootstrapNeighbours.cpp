// Skarrow.BootstrapNeighbours (BootstrapNeighbours.decl): the competition entry's date in the player
// preferences, stored as its tick count with the kind of the stored date.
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
// Keeps a date in the player preferences as text of the form "ticks:kind". The generated getter
// and setter pass their own name through Key, so reading, writing and Reset meet on the same
// entry. Nothing is cached here: a get reads and parses the stored text again. A date that is
// missing or cannot be parsed reads as the minimum DateTime.
constexpr const char* kNames[] = {"CompetitionEntryTime"};

QorvString* Key(const char* name)
{
    return qorv::codegen::NewString((std::string("bootstrap_profile_") + name).c_str());
}

// Null stands for a key that is not stored; HasKey is asked first because GetString alone would
// answer with the default text.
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

System_DateTime_t GetDate(const char* name)
{
    System_DateTime_t date = System_DateTime_get_MinValue(nullptr);
    QorvString* text = GetText(name);
    if (text == nullptr)
        return date;
    const std::string utf8 = qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    long long ticks = 0;
    int kind = 0;
    // Both numbers must parse and the kind must lie in 0 to 2, or the minimum date from above
    // stays: "500:1" gives 500 ticks of kind 1, while "500" and "500:3" give the minimum.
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

// Name is the suffix of both the accessors and the key. A name added with this macro must also go
// into kNames, or Reset leaves its entry behind.
#define SKARROW_BOOTSTRAP_DATE(Name)                                                                        \
    extern "C" System_DateTime_t Skarrow_BootstrapNeighbours_get_##Name(const QorvMethod*)                  \
    {                                                                                                       \
        return GameBootstrapPrefs::GetDate(#Name);                                                                              \
    }                                                                                                       \
    extern "C" void Skarrow_BootstrapNeighbours_set_##Name(System_DateTime_t value, const QorvMethod*)      \
    {                                                                                                       \
        GameBootstrapPrefs::SetDate(#Name, value);                                                                              \
    }

SKARROW_BOOTSTRAP_DATE(CompetitionEntryTime)

extern "C" void Skarrow_BootstrapNeighbours_Reset(const QorvMethod*)
{
    for (const char* name : GameBootstrapPrefs::kNames)
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(GameBootstrapPrefs::Key(name), nullptr);
}
