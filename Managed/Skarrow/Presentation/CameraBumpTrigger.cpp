// The camera bump trigger and its run-reset registration (CameraBumpTrigger.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/CameraBumpTrigger.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "Skarrow/CameraBumpTrigger.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Turns a player's entry into a trigger volume into a timed camera bump, and clears that bump when
// a run is reset. Start puts one static delegate on the session's RunReset event; it calls the
// static ResetCamera, so it is tied to no single trigger. OnTriggerEnter and ResetCamera look the
// camera up at the moment of the call and do nothing while there is none.
constexpr float kDefaultBumpTime = 0.5f;

bool BumpTargetAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}
} // namespace

extern "C" void Skarrow_CameraBumpTrigger_ctor(Skarrow_CameraBumpTrigger_t* self, const QorvMethod*)
{
    NullCheck(self)->bumpTime = kDefaultBumpTime;
}

extern "C" void Skarrow_CameraBumpTrigger_Start(Skarrow_CameraBumpTrigger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CameraBumpTrigger_Start);
    NullCheck(self);
    Skarrow_CameraBumpTrigger_RegisterReset(nullptr);
}

extern "C" void Skarrow_CameraBumpTrigger_OnTriggerEnter(Skarrow_CameraBumpTrigger_t* self,
                                                         VexelEngine_Collider_t* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CameraBumpTrigger_OnTriggerEnter);
    NullCheck(self);
    // The collider is tested first because the tag comparison below is a call on it.
    if (!BumpTargetAlive(other))
        return;
    if (!VexelEngine_Component_CompareTag_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(other),
                                                  qorv::codegen::NewString("Player"), nullptr))
        return;
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    if (camera != nullptr)
        Skarrow_GameCamera_Bump(camera, self->bumpTime, nullptr);
}

extern "C" void Skarrow_CameraBumpTrigger_ResetCamera(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CameraBumpTrigger_ResetCamera);
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    if (camera != nullptr)
        Skarrow_GameCamera_ClearBump(camera, nullptr);
}

extern "C" void Skarrow_CameraBumpTrigger_RegisterReset(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CameraBumpTrigger_RegisterReset);
    auto* statics = Skarrow_CameraBumpTrigger_Statics(QORV_CLASS("Skarrow.CameraBumpTrigger"));
    // The delegate is made once and kept in the class statics, so the remove and the add below
    // work on the same object. With two triggers, the first creates and adds it; the second reuses
    // it, takes it off and adds it again, leaving one entry.
    if (statics->resetHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        // The target is null because ResetCamera is static and takes no instance.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr,
                                         QORV_METHOD("Skarrow.CameraBumpTrigger::ResetCamera"));
        statics->resetHandler = handler;
    }
    // Every trigger of every track piece registers when it starts: the handler is taken off first,
    // so the event holds it once and a reset clears the bump once.
    Skarrow_GameSession_remove_RunReset(statics->resetHandler, nullptr);
    Skarrow_GameSession_add_RunReset(statics->resetHandler, nullptr);
}
