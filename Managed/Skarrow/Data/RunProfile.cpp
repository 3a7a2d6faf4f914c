// Skarrow.RunProfile (RunProfile.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunProfile.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/RunProfile.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using DurationMap = System_Collections_Generic_Dictionary_2_Int32_Single_t;
using DurationMapOps = qorv::corlib::DictionaryOps<DurationMap, int32_t, float>;
} // namespace

namespace
{
// The power-up names' text ids: this plus the power-up kind.
constexpr int32_t kPowerupNameTexts = 1600;
} // namespace

// Answers questions about a run from two sources: power-up durations set for the run, held in a
// static map, and the player profile for everything else. SetPowerupDuration fills the map,
// GetPowerupDuration prefers it over the profile, and Reset drops it. The double-coins accessors
// keep no state here and go straight to the profile.
extern "C" bool Skarrow_RunProfile_get_DoubleCoins(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_get_DoubleCoins);
    return Skarrow_PlayerProfile_get_HasDoubler(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
        QORV_METHOD("Skarrow.PlayerProfile::get_HasDoubler"));
}

// The value is written to the profile, so Reset does not undo it.
extern "C" void Skarrow_RunProfile_set_DoubleCoins(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_set_DoubleCoins);
    Skarrow_PlayerProfile_set_Key23(Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
                                    value, QORV_METHOD("Skarrow.PlayerProfile::set_Key23"));
}

extern "C" float Skarrow_RunProfile_GetPowerupDuration(int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_GetPowerupDuration);
    auto* statics = Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"));
    float seconds = 0.0f;
    // The map is null until the first set and again after Reset, so that is tested first. Presence
    // decides, not the number: after a set of kind 3 to 0 seconds, kind 3 gives 0 while kind 4
    // still asks the profile.
    if (statics->durations != nullptr && DurationMapOps::TryGetValue(statics->durations, kind, &seconds))
        return seconds;
    return Skarrow_PlayerProfile_GetPowerupDuration(
        qorv::codegen::NullCheck(Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"))),
        kind, QORV_METHOD("Skarrow.PlayerProfile::GetPowerupDuration"));
}

extern "C" void Skarrow_RunProfile_SetPowerupDuration(int32_t kind, float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_SetPowerupDuration);
    auto* statics = Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"));
    // The map is created on first use, so runs that change no duration need none.
    if (statics->durations == nullptr)
        statics->durations = DurationMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Single>"), 0, nullptr);
    DurationMapOps::Set(statics->durations, kind, seconds);
}

extern "C" int32_t Skarrow_RunProfile_GetPowerupNameTextId(int32_t kind, const QorvMethod*)
{
    // Returns an id, not the text itself: kind 4 gives 1604.
    return kPowerupNameTexts + kind;
}

extern "C" void Skarrow_RunProfile_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunProfile_Reset);
    auto* statics = Skarrow_RunProfile_Statics(QORV_CLASS("Skarrow.RunProfile"));
    // Dropping the map removes every override at once. Both duration methods accept null here, and
    // the next set creates a new map.
    statics->durations = nullptr;
}
