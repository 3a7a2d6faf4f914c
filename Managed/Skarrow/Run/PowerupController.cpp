// Skarrow.PowerupController (PowerupController.decl) and the session's holder of it.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "Skarrow/PowerupController.usages.h"

using qorv::codegen::NullCheck;

namespace
{
Skarrow_Powerup_t* LivePowerup(void* powerup)
{
    auto* found = static_cast<Skarrow_Powerup_t*>(powerup);
    return IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(found)) ? nullptr : found;
}
} // namespace

extern "C" void Skarrow_PowerupController_ctor(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_Board(Skarrow_PowerupController_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_Board);
    NullCheck(self);
    return LivePowerup(Skarrow_Hoverboard_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_DoubleCoins(Skarrow_PowerupController_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_DoubleCoins);
    NullCheck(self);
    return LivePowerup(Skarrow_CoinBooster_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_DoubleJumps(Skarrow_PowerupController_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_DoubleJumps);
    NullCheck(self);
    return LivePowerup(Skarrow_CharacterBoostPowerup_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_MultiplierBonus(Skarrow_PowerupController_t* self,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_MultiplierBonus);
    NullCheck(self);
    return LivePowerup(Skarrow_ScoreBonusPowerup_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_PickByWeight(Skarrow_PowerupController_t* self,
                                                                     Skarrow_RandomGenerator_t* random,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_PickByWeight);
    NullCheck(self);
    if (random == nullptr)
        return nullptr;
    Skarrow_Powerup_t* held[] = {Skarrow_PowerupController_get_Board(self, nullptr),
                                 Skarrow_PowerupController_get_DoubleCoins(self, nullptr),
                                 Skarrow_PowerupController_get_DoubleJumps(self, nullptr),
                                 Skarrow_PowerupController_get_MultiplierBonus(self, nullptr)};
    int64_t total = 0;
    for (Skarrow_Powerup_t* powerup : held)
        if (powerup != nullptr && powerup->weight > 0)
            total += powerup->weight;
    if (total <= 0)
        return nullptr;
    const float roll = Skarrow_RandomGenerator_NextFloat(random, nullptr) * float(total);
    int64_t running = 0;
    Skarrow_Powerup_t* last = nullptr;
    for (Skarrow_Powerup_t* powerup : held)
    {
        if (powerup == nullptr || powerup->weight <= 0)
            continue;
        running += powerup->weight;
        last = powerup;
        if (roll < float(running))
            return powerup;
    }
    return last;
}

extern "C" bool Skarrow_PowerupController_IsActive(Skarrow_PowerupController_t* self,
                                                   Skarrow_Powerup_t* powerup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_IsActive);
    NullCheck(self);
    if (LivePowerup(powerup) == nullptr)
        return false;
    if (auto* board = qorv::codegen::IsInst<Skarrow_Hoverboard_t>(powerup, QORV_CLASS("Skarrow.Hoverboard")))
        return Skarrow_Hoverboard_get_InUse(board, nullptr);
    return powerup->record != nullptr && powerup->record->remaining > 0.0f;
}

extern "C" void Skarrow_PowerupController_Activate(Skarrow_PowerupController_t* self,
                                                   Skarrow_Powerup_t* powerup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_Activate);
    NullCheck(self);
    auto* board = LivePowerup(powerup) != nullptr
                      ? qorv::codegen::IsInst<Skarrow_Hoverboard_t>(powerup, QORV_CLASS("Skarrow.Hoverboard"))
                      : nullptr;
    if (board != nullptr && Skarrow_Hoverboard_get_InUse(board, nullptr))
        return;
    QorvObject* routine = nullptr;
    if (board != nullptr)
        routine = Skarrow_Hoverboard_CreateRideRoutine(board, nullptr);
    else if (LivePowerup(powerup) == nullptr)
        routine = nullptr;
    else if (auto* coins =
                 qorv::codegen::IsInst<Skarrow_CoinBooster_t>(powerup, QORV_CLASS("Skarrow.CoinBooster")))
        routine = Skarrow_CoinBooster_CreateRoutine(coins, nullptr);
    else if (auto* boost = qorv::codegen::IsInst<Skarrow_CharacterBoostPowerup_t>(
                 powerup, QORV_CLASS("Skarrow.CharacterBoostPowerup")))
        routine = Skarrow_CharacterBoostPowerup_CreateRoutine(boost, nullptr);
    else if (auto* bonus = qorv::codegen::IsInst<Skarrow_ScoreBonusPowerup_t>(
                 powerup, QORV_CLASS("Skarrow.ScoreBonusPowerup")))
        routine = Skarrow_ScoreBonusPowerup_CreateRoutine(bonus, nullptr);
    if (routine == nullptr)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING(
                                  "PowerupController: Activate needs a live hoverboard or timed power-up")),
                              nullptr, nullptr);
        return;
    }
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(powerup), routine, nullptr);
}

extern "C" Skarrow_PowerupController_t* Skarrow_GameSession_get_Powerups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_Powerups);
    auto* statics = Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"));
    if (statics->powerups == nullptr)
    {
        auto* holder =
            qorv::codegen::New<Skarrow_PowerupController_t>(QORV_CLASS("Skarrow.PowerupController"));
        Skarrow_PowerupController_ctor(holder, nullptr);
        statics->powerups = holder;
    }
    return statics->powerups;
}
