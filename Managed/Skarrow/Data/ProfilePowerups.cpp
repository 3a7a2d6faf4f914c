// The profile's power-up table (PlayerProfile.decl): the seconds of each power-up kind at the
// upgrade levels of that kind, the headstarts' speed and their share of the speed clock.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfilePowerups.usages.h"

namespace
{
// The upgrade levels a kind can reach: 0 (not upgraded) to 5.
constexpr int32_t kPowerupLevels = 6;

struct PowerupRow
{
    int32_t kind;
    float seconds[kPowerupLevels];
    float speed;
    float clockShare;
};

// The hoverboard (1), the score bonus items (4, 9), the jetpack pickup (6), the super sneakers (7),
// the coin magnet (8), the score doubler (10), the headstart and its two further charges (21 to 23,
// 300 units a second, a tenth of the speed curve each), the coin booster (26), the character boost
// (27) and the multiplier bonus (28). Upgrades add two and a half seconds a level; the headstarts
// have no upgrades (8 s and 2 s more per further charge).
constexpr float kUpgraded[kPowerupLevels] = {10.0f, 12.5f, 15.0f, 17.5f, 20.0f, 22.5f};
constexpr PowerupRow Upgraded(int32_t kind)
{
    return {kind, {kUpgraded[0], kUpgraded[1], kUpgraded[2], kUpgraded[3], kUpgraded[4], kUpgraded[5]}, 0.0f, 0.0f};
}
constexpr PowerupRow Headstart(int32_t kind, float seconds)
{
    return {kind, {seconds, seconds, seconds, seconds, seconds, seconds}, 300.0f, 0.1f};
}
constexpr PowerupRow kPowerupTable[] = {
    Upgraded(1),  Upgraded(4),  Upgraded(6),         Upgraded(7),          Upgraded(8),
    Upgraded(9),  Upgraded(10), Headstart(21, 8.0f), Headstart(22, 10.0f), Headstart(23, 12.0f),
    Upgraded(26), Upgraded(27), Upgraded(28),
};

const PowerupRow* FindPowerup(int32_t kind)
{
    for (const PowerupRow& row : kPowerupTable)
        if (row.kind == kind)
            return &row;
    return nullptr;
}
} // namespace

extern "C" float Skarrow_PlayerProfile_GetPowerupDuration(Skarrow_PlayerProfile_t* self, int32_t kind,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_GetPowerupDuration);
    qorv::codegen::NullCheck(self);
    const PowerupRow* row = FindPowerup(kind);
    if (row == nullptr)
        return 0.0f;
    int32_t level = Skarrow_PlayerProfile_GetUpgradeLevel(self, kind, nullptr);
    if (level < 0 || level >= kPowerupLevels)
    {
        SkarrowProfile::LogProfileError("refuses upgrade level " + std::to_string(level) + " of power-up kind " +
                                        std::to_string(kind) + ": the power-up table ends at level " +
                                        std::to_string(kPowerupLevels - 1) + ".");
        level = level < 0 ? 0 : kPowerupLevels - 1;
    }
    return row->seconds[level];
}

extern "C" float Skarrow_PlayerProfile_GetPowerupSpeed(int32_t kind, const QorvMethod*)
{
    const PowerupRow* row = FindPowerup(kind);
    return row != nullptr ? row->speed : 0.0f;
}

extern "C" float Skarrow_PlayerProfile_GetPowerupClockShare(int32_t kind, const QorvMethod*)
{
    const PowerupRow* row = FindPowerup(kind);
    return row != nullptr ? row->clockShare : 0.0f;
}
