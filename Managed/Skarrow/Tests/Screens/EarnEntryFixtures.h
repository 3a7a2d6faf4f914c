// Earn-entry fixtures shared by the screens that list the free earn entries (the earn screen and
// the currency shop): the age gate and a table of entries by kind.
#pragma once
#include <cstdint>
#include <initializer_list>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "mscorlib/DateTime.h"

namespace SkarrowEarnFixtures
{
// The fixture's lookup of the game's classes by name.
using GameClassLookup = QorvClass* (*)(const char* name);

// The age gate off, or on for a player born in 2016.
inline void SetAgeGate(GameClassLookup gameClass, bool restricted)
{
    Skarrow_AgeRestriction_Reset(nullptr);
    auto* gate = Skarrow_AgeRestriction_Statics(gameClass("AgeRestriction"));
    gate->enabled = restricted;
    if (!restricted)
        return;
    gate->region = qorv::codegen::NewString("us");
    System_DateTime_t birth{};
    System_DateTime_ctor_Int32_Int32_Int32(&birth, 2016, 5, 1, nullptr);
    Skarrow_AgeRestriction_SetBirthDate(birth, nullptr);
}

// The entries of those kinds, texts 501 to 509 by kind, amounts 10 x kind.
inline void SetEntries(GameClassLookup gameClass, std::initializer_list<int32_t> kinds)
{
    QorvClass* entryClass = gameClass("EarnEntry");
    QorvArray* entries = qorv::codegen::NewArray(entryClass, int32_t(kinds.size()));
    int32_t i = 0;
    for (int32_t kind : kinds)
    {
        auto* entry = qorv::codegen::New<Skarrow_EarnEntry_t>(entryClass);
        const int32_t title = kind == 8 ? 501 : kind == 10 ? 503 : kind == 9 ? 505 : 507;
        Skarrow_EarnEntry_ctor(entry, kind, title, title + 1, kind == 8 || kind == 10 || kind == 9 ? title + 1 : 509,
                               qorv::codegen::NewString("Coin"), 10 * kind, nullptr);
        qorv::codegen::ArrayElement<Skarrow_EarnEntry_t*>(entries, i++) = entry;
    }
    auto* statics = Skarrow_EarnEntries_Statics(gameClass("EarnEntries"));
    statics->Entries = entries;
    statics->SecondSocialAvailable = true;
}
} // namespace SkarrowEarnFixtures
