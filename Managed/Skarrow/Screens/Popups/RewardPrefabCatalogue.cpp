// Skarrow.RewardPrefabCatalogue (RewardPrefabCatalogue.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/RewardPrefabCatalogue.h"
#include "Skarrow/TierEventReward.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/RewardPrefabCatalogue.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

extern "C" void Skarrow_RewardPrefabCatalogue_ctor(Skarrow_RewardPrefabCatalogue_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// The reward's kind is used directly as the index into prefabs, so the order of that array must
// match the kind numbers. A null reward gives null without a log entry.
extern "C" VexelEngine_GameObject_t* Skarrow_RewardPrefabCatalogue_GetPrefab(Skarrow_RewardPrefabCatalogue_t* self,
                                                                            Skarrow_TierEventReward_t* reward,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardPrefabCatalogue_GetPrefab);
    NullCheck(self);
    if (reward == nullptr)
        return nullptr;
    const int32_t kind = reward->kind;
    VexelEngine_GameObject_t* prefab = nullptr;
    // Kinds outside the array leave prefab null and end in the same logged error as an empty or
    // destroyed slot, so the caller gets either a live prefab or null.
    if (self->prefabs != nullptr && kind >= 0 && kind < ArrayLength(self->prefabs))
        prefab = ArrayElement<VexelEngine_GameObject_t*>(self->prefabs, kind);
    if (!SkarrowUI::Alive(prefab))
    {
        // The kind is part of the message because it tells which slot of the array has to be
        // filled.
        const std::string text = "RewardPrefabCatalogue: no preview prefab for reward kind " + std::to_string(kind);
        GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), self);
        return nullptr;
    }
    return prefab;
}
