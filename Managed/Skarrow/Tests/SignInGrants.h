#pragma once
// The player profile's three flags of the granted social sign-in rewards (the coins; the keys and
// consumables; the item) as the tests set, read and put back: set through the profile's setters,
// put back by their fields, so that a test leaves the profile's changed mark as it found it.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PlayerProfile.h"

namespace SkarrowSignInGrants
{
struct Flags
{
    bool coins = false;
    bool bundle = false;
    bool item = false;
};

inline Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

inline Flags Read()
{
    Skarrow_PlayerProfile_t* profile = Profile();
    return {Skarrow_PlayerProfile_get_SignInCoinsGranted(profile, nullptr),
            Skarrow_PlayerProfile_get_SignInBundleGranted(profile, nullptr),
            Skarrow_PlayerProfile_get_SignInItemGranted(profile, nullptr)};
}

inline void Set(bool coins, bool bundle, bool item)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    Skarrow_PlayerProfile_set_SignInCoinsGranted(profile, coins, nullptr);
    Skarrow_PlayerProfile_set_SignInBundleGranted(profile, bundle, nullptr);
    Skarrow_PlayerProfile_set_SignInItemGranted(profile, item, nullptr);
}

inline void Restore(const Flags& flags)
{
    Skarrow_PlayerProfile_t* profile = qorv::codegen::NullCheck(Profile());
    profile->key147 = flags.coins;
    profile->key148 = flags.bundle;
    profile->key149 = flags.item;
}

// The flags of a profile as "1" and "0" in the order coins, bundle, item.
inline std::string Text(Skarrow_PlayerProfile_t* profile)
{
    return std::string(Skarrow_PlayerProfile_get_SignInCoinsGranted(profile, nullptr) ? "1" : "0") +
           (Skarrow_PlayerProfile_get_SignInBundleGranted(profile, nullptr) ? "1" : "0") +
           (Skarrow_PlayerProfile_get_SignInItemGranted(profile, nullptr) ? "1" : "0");
}
} // namespace SkarrowSignInGrants
