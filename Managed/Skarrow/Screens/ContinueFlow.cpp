// Skarrow.ContinueFlow (ContinueFlow.decl).
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/ContinueFlow.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ContinueFlow.usages.h"

using qorv::codegen::NullCheck;

// Keeps one boolean in the static storage of its class and offers it through a getter and a
// setter, so every caller shares the same value.
extern "C" bool Skarrow_ContinueFlow_get_Hold(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueFlow_get_Hold);
    return Skarrow_ContinueFlow_Statics(QORV_CLASS("Skarrow.ContinueFlow"))->hold;
}

// Overwrites the flag outright: calls are not counted, so one false ends the hold however many
// times true was set before.
extern "C" void Skarrow_ContinueFlow_set_Hold(bool value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContinueFlow_set_Hold);
    Skarrow_ContinueFlow_Statics(QORV_CLASS("Skarrow.ContinueFlow"))->hold = value;
}
