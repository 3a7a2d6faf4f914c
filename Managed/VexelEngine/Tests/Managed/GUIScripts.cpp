// Bodies of the GUI tests' script classes (GUIScripts.decl): the GUI methods do nothing.
#include "EngineTests/GUIScripts.usages.h"
#include "EngineTests/NarrowTargetAttribute.h"
#include "EngineTests/TargetedGUI.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"

using qorv::codegen::CallMethod;

extern "C" void EngineTests_NarrowTargetAttribute_ctor(EngineTests_NarrowTargetAttribute_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_NarrowTargetAttribute_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.GUITargetAttribute::.ctor(System.Int32)"), self, 2);
}

extern "C" void EngineTests_TargetedGUI_OnGUI(EngineTests_TargetedGUI_t*, const QorvMethod*) {}
extern "C" void EngineTests_TargetedGUI_Untargeted(EngineTests_TargetedGUI_t*, const QorvMethod*) {}
extern "C" void EngineTests_TargetedGUI_Narrowed(EngineTests_TargetedGUI_t*, const QorvMethod*) {}
extern "C" void EngineTests_TargetedGUI_StaticGUI(const QorvMethod*) {}
