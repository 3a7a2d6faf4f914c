// The run statistics' neighbours (StatsNeighbours.decl): the profile's run inputs, the HUD
// message, the debug keys' duration and the pickup manager's event.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DebugKeys.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HudMessage.h"
#include "Skarrow/PickupDefinition.h"
#include "Skarrow/PickupPlacedEventArgs.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunProfile.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/StatsNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using DurationMap = System_Collections_Generic_Dictionary_2_Int32_Single_t;
using DurationMapOps = qorv::corlib::DictionaryOps<DurationMap, int32_t, float>;
} // namespace

// --- RunProfile -------------------------------------------------------------------------------------

namespace
{
// Treats 0 as "not set yet" and writes 1 back, so multiplier and level read as 1 before anything
// has assigned them. Other values, negative ones included, pass unchanged. Accessors of these two
// fields must come through here; reading the raw statics could yield 0.
Skarrow_RunProfile_StaticFields* ProfileStatics(QorvClass* klass)
{
    auto* statics = Skarrow_RunProfile_Statics(klass);
    if (statics->scoreMultiplier == 0)
        statics->scoreMultiplier = 1;
    if (statics->playerLevel == 0)
        statics->playerLevel = 1;
    return statics;
}
} // namespace

extern "C" int32_t Skarrow_RunProfile_get_ScoreMultiplier(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_get_ScoreMultiplier);
    return ProfileStatics(QORV_CLASS("Skarrow.RunProfile"))->scoreMultiplier;
}

// Storing 0 does not stick: the next access through ProfileStatics, even one for the player level,
// turns it into 1. The change counter is not touched; RaiseMultiplierChanged has to be called
// separately.
extern "C" void Skarrow_RunProfile_set_ScoreMultiplier(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_set_ScoreMultiplier);
    ProfileStatics(QORV_CLASS("Skarrow.RunProfile"))->scoreMultiplier = value;
}

// Answered by the player profile and not by this class's statics, so Reset has no effect on it.
extern "C" bool Skarrow_RunProfile_get_DoubleCoins(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_get_DoubleCoins);
    return Skarrow_PlayerProfile_get_HasDoubler(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
        QORV_METHOD("Skarrow.PlayerProfile::get_HasDoubler"));
}

extern "C" void Skarrow_RunProfile_set_DoubleCoins(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_set_DoubleCoins);
    Skarrow_PlayerProfile_set_Key23(Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
                                    value, QORV_METHOD("Skarrow.PlayerProfile::set_Key23"));
}

extern "C" bool Skarrow_RunProfile_get_ScoreDoubled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_get_ScoreDoubled);
    // Read without ProfileStatics, since false is a valid starting value and needs no replacement.
    return Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"))->scoreDoubled;
}

extern "C" void Skarrow_RunProfile_set_ScoreDoubled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_set_ScoreDoubled);
    Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"))->scoreDoubled = value;
}

extern "C" int32_t Skarrow_RunProfile_get_PlayerLevel(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_get_PlayerLevel);
    return ProfileStatics(QORV_CLASS("Skarrow.RunProfile"))->playerLevel;
}

// As with the multiplier, a stored 0 reads back as 1.
extern "C" void Skarrow_RunProfile_set_PlayerLevel(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_set_PlayerLevel);
    ProfileStatics(QORV_CLASS("Skarrow.RunProfile"))->playerLevel = value;
}

extern "C" int32_t Skarrow_RunProfile_get_MultiplierChanges(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_get_MultiplierChanges);
    return Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"))->multiplierChanges;
}

// Invokes no handler; it adds one to a counter that get_MultiplierChanges reports and Reset
// clears.
extern "C" void Skarrow_RunProfile_RaiseMultiplierChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_RaiseMultiplierChanged);
    ++Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"))->multiplierChanges;
}

// Falls back to 10 when no map exists or the kind has no entry. An entry that holds 0 is returned
// as 0, not replaced by the fallback.
extern "C" float Skarrow_RunProfile_GetPowerupDuration(int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_GetPowerupDuration);
    auto* statics = Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"));
    float seconds = 0.0f;
    if (statics->durations != nullptr && DurationMapOps::TryGetValue(statics->durations, kind, &seconds))
        return seconds;
    return 10.0f;
}

extern "C" void Skarrow_RunProfile_SetPowerupDuration(int32_t kind, float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_SetPowerupDuration);
    auto* statics = Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"));
    // No map is the normal state at first and again after Reset, so the first duration stored
    // creates it.
    if (statics->durations == nullptr)
        statics->durations = DurationMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Single>"), 0, nullptr);
    DurationMapOps::Set(statics->durations, kind, seconds);
}

extern "C" int32_t Skarrow_RunProfile_GetPowerupNameTextId(int32_t kind, const QorvMethod*)
{
    // Ids follow the kind directly, so kind 3 gives 1003. The kind is not range-checked.
    return 1000 + kind;
}

// Puts the statics back to what a first read would give: multiplier and level at 1, the flag and
// the counter cleared. The coin doubling lives in the player profile and is left as it is.
extern "C" void Skarrow_RunProfile_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_Reset);
    auto* statics = Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"));
    statics->scoreMultiplier = 1;
    statics->playerLevel = 1;
    statics->scoreDoubled = false;
    statics->multiplierChanges = 0;
    // Dropping the whole map makes each kind report the fallback of 10 again.
    statics->durations = nullptr;
}

// --- HudMessage, DebugKeys --------------------------------------------------------------------------

extern "C" TextList* Skarrow_HudMessage_get_Shown(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HudMessage_get_Shown);
    auto* statics = Skarrow_HudMessage_Statics(QORV_CLASS("Skarrow.HudMessage"));
    // Created on first use and then kept, so callers receive the one shared list, and lines added
    // by Show appear in a list fetched earlier.
    if (statics->shown == nullptr)
        statics->shown = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    return statics->shown;
}

// Records the message as one line, text and both numbers joined by bars: "Hi", 3 and 5 become
// "Hi|3|5". A null text counts as empty and gives "|3|5".
extern "C" void Skarrow_HudMessage_Show(QorvString* text, int32_t a, int32_t b, const QorvMethod*)
{
    std::u16string line(text != nullptr ? qorv::codegen::StringView(text) : std::u16string_view());
    // Widening char by char is enough here, since the suffix holds nothing but bars, digits and
    // minus signs, all ASCII.
    for (char c : "|" + std::to_string(a) + "|" + std::to_string(b))
        line += char16_t(c);
    TextListOps::Add(Skarrow_HudMessage_get_Shown(nullptr),
                     qorv::vm::String::NewUtf16(line.data(), int32_t(line.size())));
}

// Anything not above zero reads as 1, so an unset 0 or a stored -2 gives 1 while 0.5 stays 0.5.
// The stored value itself is not corrected.
extern "C" float Skarrow_DebugKeys_get_PowerupDuration(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugKeys_get_PowerupDuration);
    auto* statics = Skarrow_DebugKeys_Statics(QORV_CLASS("Skarrow.DebugKeys"));
    return statics->powerupDuration > 0.0f ? statics->powerupDuration : 1.0f;
}

extern "C" void Skarrow_DebugKeys_set_PowerupDuration(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugKeys_set_PowerupDuration);
    // Stored as given; the check for non-positive values is made on reading.
    Skarrow_DebugKeys_Statics(QORV_CLASS("Skarrow.DebugKeys"))->powerupDuration = value;
}

// --- Pickups ----------------------------------------------------------------------------------------

extern "C" void Skarrow_PickupDefinition_ctor(Skarrow_PickupDefinition_t* self, int32_t kind,
                                              const QorvMethod*)
{
    // The kind is taken as it comes, with no range check.
    NullCheck(self)->kind = kind;
}

extern "C" void Skarrow_PickupPlacedEventArgs_ctor(Skarrow_PickupPlacedEventArgs_t* self,
                                                   Skarrow_PickupDefinition_t* definition, const QorvMethod*)
{
    // Only self is checked; a null definition is stored as null, so readers of the event must
    // allow for it.
    NullCheck(self)->definition = definition;
}

