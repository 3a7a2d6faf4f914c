// Skarrow.ScoreBonusPowerup (ScoreBonusPowerup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScoreBonusPowerup.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// Holds a single on/off state and a cached instance, both in class statics, so the state can be
// read and changed without an object. Activate and Deactivate change the flag and then raise the
// profile's change event, while OnDestroy clears it without raising anything.
Skarrow_ScoreBonusPowerup_StaticFields* Statics(QorvClass* klass)
{
    return static_cast<Skarrow_ScoreBonusPowerup_StaticFields*>(qorv::codegen::StaticFields(klass));
}
} // namespace

extern "C" Skarrow_ScoreBonusPowerup_t* Skarrow_ScoreBonusPowerup_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ScoreBonusPowerup");
    auto* statics = Statics(klass);
    // The scene is searched only while the cache is empty; otherwise the stored pointer is
    // returned as it is.
    if (statics->instance == nullptr)
    {
        QorvObject* type = reinterpret_cast<QorvObject*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
        QorvObject* found =
            CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::FindObjectOfType(System.Type)"), type);
        statics->instance = qorv::codegen::CastClass<Skarrow_ScoreBonusPowerup_t>(found, klass);
    }
    return statics->instance;
}

// Replaces the cached instance without any check. Setting null makes the next get_Instance search
// the scene again.
extern "C" void Skarrow_ScoreBonusPowerup_set_Instance(Skarrow_ScoreBonusPowerup_t* value,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_set_Instance);
    Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->instance = value;
}

extern "C" bool Skarrow_ScoreBonusPowerup_get_IsActive(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_get_IsActive);
    return Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive;
}

extern "C" void Skarrow_ScoreBonusPowerup_Activate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_Activate);
    // The flag is written before the event, so a listener that reads IsActive during the event
    // gets the new value. Calling Activate while already active raises the event again.
    Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive = true;
    Skarrow_PlayerProfile_RaiseProfileChanged(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

extern "C" void Skarrow_ScoreBonusPowerup_Deactivate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_Deactivate);
    Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive = false;
    Skarrow_PlayerProfile_RaiseProfileChanged(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

extern "C" void Skarrow_ScoreBonusPowerup_OnDestroy(Skarrow_ScoreBonusPowerup_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_OnDestroy);
    qorv::codegen::NullCheck(self);
    // The flag belongs to the class, so destroying any instance switches the bonus off, whichever
    // one the cache holds.
    Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive = false;
}
