// The timed power-ups' effects on the run (GameSession.decl, ApplyPowerupEffects): the coin magnet
// switches the scene's MagnetCollector, the super sneakers the character's high jump, each while its
// active record of the run statistics lasts.
//
// The collector's switch and the character's jump are script state that script code may destroy:
// every object is compared with the engine's null before it is used.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/MagnetCollector.h"
#include "VexelEngine/Object.h"
#include "Skarrow/PowerupEffects.usages.h"

using qorv::codegen::NullCheck;

namespace
{
constexpr int32_t kMagnetEffectKind = 8;
constexpr int32_t kSneakersEffectKind = 7;

bool EffectAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The scene's magnet: the session's kept one, else the first loaded one of `klass` (kept).
Skarrow_MagnetCollector_t* SceneMagnet(Skarrow_GameSession_t* self, QorvClass* klass)
{
    if (!EffectAlive(self->magnet))
    {
        QorvObject* found = reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
            nullptr));
        self->magnet =
            EffectAlive(found) ? qorv::codegen::IsInst<Skarrow_MagnetCollector_t>(found, klass) : nullptr;
    }
    return self->magnet;
}
} // namespace

extern "C" void Skarrow_GameSession_ApplyPowerupEffects(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_ApplyPowerupEffects);
    NullCheck(self);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const bool magnet = stats != nullptr && Skarrow_GameStats_IsPowerupActive(stats, kMagnetEffectKind, nullptr);
    const bool sneakers = stats != nullptr && Skarrow_GameStats_IsPowerupActive(stats, kSneakersEffectKind, nullptr);
    if (magnet != self->magnetApplied)
    {
        self->magnetApplied = magnet;
        // The session asks for the magnet as a requester of its own: a board's magnet, which asks
        // with the collector's id, stays on when the power-up's ends.
        const int32_t requester =
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        if (Skarrow_MagnetCollector_t* collector = SceneMagnet(self, QORV_CLASS("Skarrow.MagnetCollector")))
        {
            if (magnet)
                Skarrow_MagnetCollector_AddRequester(collector, requester, nullptr);
            else
                Skarrow_MagnetCollector_RemoveRequester(collector, requester, nullptr);
        }
    }
    if (!EffectAlive(self))
        return;
    if (sneakers != self->sneakersApplied)
    {
        self->sneakersApplied = sneakers;
        Skarrow_Character_t* character = self->character;
        if (EffectAlive(character))
            character->forceHighJump = sneakers;
    }
}
