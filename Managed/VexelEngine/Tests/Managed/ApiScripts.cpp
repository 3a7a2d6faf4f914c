// The bodies of ApiScripts.decl: the counting enumerator, the custom yield instruction, Saved's
// constructor and the closed JsonUtility.FromJson<Saved> (written the way every closed instance of
// it is).
#include "EngineTests/GenericInstances.h"
#include "EngineTests/ApiScripts.usages.h"
#include "EngineTests/Saved.h"
#include "EngineTests/WaitsWhile.h"
#include "EngineTests/YieldsOnce.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/GenericMembers.h"
#include "VexelEngine/JsonUtility.h"

// Gives tests small managed bodies whose effects can be read from fields: YieldsOnce counts its
// moves, WaitsWhile counts how often it is asked, and Saved starts with a recognisable speed. The
// closed FromJson ties Saved to the JSON code.
extern "C" QorvObject* EngineTests_YieldsOnce_get_Current(EngineTests_YieldsOnce_t* self, const QorvMethod*)
{
    return self->yielded;
}

// The increment comes before the comparison, so the first call gives true and later ones false,
// while moves still counts them: three calls leave it at 3.
extern "C" bool EngineTests_YieldsOnce_MoveNext(EngineTests_YieldsOnce_t* self, const QorvMethod*)
{
    return ++self->moves == 1;
}

// Leaves moves alone, so a reset enumerator does not yield again.
extern "C" void EngineTests_YieldsOnce_Reset(EngineTests_YieldsOnce_t*, const QorvMethod*) {}

// Counts the question before answering; waiting changes only from outside.
extern "C" bool EngineTests_WaitsWhile_get_keepWaiting(EngineTests_WaitsWhile_t* self, const QorvMethod*)
{
    ++self->asked;
    return self->waiting;
}

extern "C" void EngineTests_Saved_ctor(EngineTests_Saved_t* self, const QorvMethod*)
{
    self->speed = 1.5f;
}

extern "C" EngineTests_Saved_t*
VexelEngine_JsonUtility_FromJson_String__EngineTests_Saved(QorvString* json, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_JsonUtility_FromJson_String__EngineTests_Saved);
    QorvClass* t = QORV_CLASS("EngineTests.Saved");
    // Forwards to the non-generic overload with Saved's type, then casts the result to that class.
    return reinterpret_cast<EngineTests_Saved_t*>(VexelEngineGenerics::CastTo(
        VexelEngine_JsonUtility_FromJson_String_System_Type_Wrapper(
            json, reinterpret_cast<System_Type_t*>(VexelEngineGenerics::TypeOf(t)),
            QORV_METHOD("VexelEngine.JsonUtility::FromJson(System.String,System.Type)")),
        t));
}
