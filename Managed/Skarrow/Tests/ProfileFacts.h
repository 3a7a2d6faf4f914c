#pragma once
// The player profile's facts of keys 161 to 178 and its unsaved server time and content flag as a
// new profile has them, for the suites that start each case from them on the profile in memory.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PlayerProfile.h"

namespace SkarrowProfileFacts
{
inline Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

inline void Reset()
{
    Skarrow_PlayerProfile_t* profile = Profile();
    QorvString* empty = qorv::codegen::NewString("");
    profile->key161 = System_DateTime_t{};
    profile->key162 = 0;
    profile->key163 = empty;
    profile->key164 = empty;
    profile->key165 = 0;
    profile->key166 = 0;
    profile->key167 = 0;
    profile->key168 = 0;
    profile->key169 = false;
    profile->key170 = false;
    profile->key171 = false;
    profile->key172 = false;
    profile->key173 = 0;
    profile->key174 = false;
    profile->key175 = empty;
    profile->key176 = 0;
    profile->key177 = false;
    profile->key178 = 0;
    profile->serverTime = System_DateTime_t{};
    profile->serverTimeSet = false;
    profile->contentComplete = false;
}
} // namespace SkarrowProfileFacts
