#pragma once
// Puts the age gate of the game's tests into a state: the online minimum age and the profile's
// birth month and year, then the gate decided again as at a start.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Features/AgeGateTexts.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/Clock.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "mscorlib/DateTime.h"

namespace SkarrowTestAgeGate
{
inline void Configure(int minimumAge, int birthMonth, int birthYear)
{
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                    qorv::codegen::NewString(SkarrowAgeGate::kMinimumAgeKey),
                                    qorv::codegen::NewString(std::to_string(minimumAge).c_str()), nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_AgeGateVersion(profile, 0, nullptr);
    Skarrow_PlayerProfile_set_BirthMonth(profile, birthMonth, nullptr);
    Skarrow_PlayerProfile_set_BirthYear(profile, birthYear, nullptr);
    Skarrow_AgeRestriction_Reset(nullptr);
}

// A player of five (restricted under the minimum age 13) or of thirty.
inline void SetRestricted(bool restricted)
{
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    Configure(13, 1, System_DateTime_get_Year(&now, nullptr) - (restricted ? 5 : 30));
}

// No minimum age online, no birth date, the gate decided again (off unless the device's country is
// in the table).
inline void Lift()
{
    Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_BirthMonth(profile, 0, nullptr);
    Skarrow_PlayerProfile_set_BirthYear(profile, 0, nullptr);
    Skarrow_AgeRestriction_Reset(nullptr);
}

// The gate asks for the birth date: on, and no birth date known.
inline void AskForBirthDate()
{
    Configure(13, 0, 0);
}
} // namespace SkarrowTestAgeGate
