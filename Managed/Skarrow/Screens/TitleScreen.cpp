// Skarrow.TitleScreen (TitleScreen.decl).
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TitleScreen.usages.h"
#include "Skarrow/TitleScreen.h"
#include "VexelEngine/PlayerPrefs.h"

// Reads and writes one flag in the class's static fields, so callers share a single value without
// needing a screen object.
extern "C" bool Skarrow_TitleScreen_get_SettingsReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TitleScreen_get_SettingsReady);
    return Skarrow_TitleScreen_Statics(QORV_CLASS("Skarrow.TitleScreen"))->settingsReady;
}

// Stores the value and nothing more; nobody is told of the change, so interested code has to ask
// get_SettingsReady again.
extern "C" void Skarrow_TitleScreen_set_SettingsReady(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TitleScreen_set_SettingsReady);
    Skarrow_TitleScreen_Statics(QORV_CLASS("Skarrow.TitleScreen"))->settingsReady = value;
}
