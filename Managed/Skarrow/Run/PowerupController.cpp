// Skarrow.PowerupController (PowerupController.decl) and the session's holder of it.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/ScoreBonusPowerup.h"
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

extern "C" Skarrow_PowerupController_t* Skarrow_GameSession_get_Powerups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_Powerups);
    auto* statics = Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"));
    if (statics->powerups == nullptr)
    {
        auto* holder = qorv::codegen::New<Skarrow_PowerupController_t>(QORV_CLASS("Skarrow.PowerupController"));
        Skarrow_PowerupController_ctor(holder, nullptr);
        statics->powerups = holder;
    }
    return statics->powerups;
}
