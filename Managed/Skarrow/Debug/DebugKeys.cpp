// Skarrow.DebugKeys (DebugKeys.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DebugKeys.h"
#include "Skarrow/DebugKeys.usages.h"

// Stores one static float. The setter keeps whatever it is given and the getter replaces a value
// that is not above zero with 1, so storing -2 reads back as 1.
extern "C" float Skarrow_DebugKeys_get_PowerupDuration(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugKeys_get_PowerupDuration);
    auto* statics = Skarrow_DebugKeys_Statics(QORV_CLASS("Skarrow.DebugKeys"));
    return statics->powerupDuration > 0.0f ? statics->powerupDuration : 1.0f;
}

extern "C" void Skarrow_DebugKeys_set_PowerupDuration(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugKeys_set_PowerupDuration);
    Skarrow_DebugKeys_Statics(QORV_CLASS("Skarrow.DebugKeys"))->powerupDuration = value;
}
