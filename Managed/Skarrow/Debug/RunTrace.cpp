// Skarrow.RunTrace (RunTrace.decl).
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RunTrace.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RunTrace.usages.h"

using qorv::codegen::NullCheck;

namespace
{
bool NeighbourAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}
} // namespace

extern "C" void Skarrow_RunTrace_ctor(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    NullCheck(self)->seed = 1;
}

extern "C" void Skarrow_RunTrace_Start(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunTrace_Start);
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!NeighbourAlive(session))
        return;
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(QORV_CLASS("Skarrow.RandomGenerator"));
    Skarrow_RandomGenerator_ctor(random, uint32_t(self->seed), nullptr);
    session->random = random;
}

extern "C" void Skarrow_RunTrace_Update(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->started)
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The run starts once the session has reset for it (its track laid from the start), as the
    // menu starts one.
    if (!NeighbourAlive(session) || !session->isIdle)
        return;
    self->started = true;
    Skarrow_GameSession_StartRun(session, nullptr);
}

extern "C" void Skarrow_RunTrace_LateUpdate(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunTrace_LateUpdate);
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!NeighbourAlive(session) || !NeighbourAlive(character) || !session->isRunning)
        return;
    const Vector3f position = Skarrow_Character_get_Position(character, nullptr);
    char line[160];
    std::snprintf(line, sizeof(line), "RunTrace: frame %d lane %d distance %.2f height %.2f speed %.2f",
                  VexelEngine_Time_get_frameCount_Wrapper(nullptr), character->lane,
                  double(character->distance), double(position.y), double(session->speed));
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr);
}
