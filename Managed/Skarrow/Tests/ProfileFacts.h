#pragma once
// The player profile's facts and marks of keys 161 to 196 and its unsaved server time and content
// flag as a new profile has them, for the suites that start each case from them on the profile in memory.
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
    for (bool* flag : {&profile->key179, &profile->key180, &profile->key181, &profile->key182,
                       &profile->key183, &profile->key184, &profile->key185, &profile->key186,
                       &profile->key188, &profile->key190, &profile->key191, &profile->key192})
        *flag = false;
    profile->key187 = 0;
    profile->key189 = 0;
    profile->key193 = 0;
    profile->key194 = true;
    profile->key195 = false;
    profile->key196 = -1;
    profile->serverTime = System_DateTime_t{};
    profile->serverTimeSet = false;
    profile->contentComplete = false;
}
} // namespace SkarrowProfileFacts
