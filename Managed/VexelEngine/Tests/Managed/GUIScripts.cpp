// Bodies of the GUI tests' script classes (GUIScripts.decl): the GUI methods do nothing; the layout
// window runs what the test set.
#include "EngineTests/GUIScripts.usages.h"
#include "EngineTests/LayoutWindow.h"
#include "EngineTests/NarrowTargetAttribute.h"
#include "EngineTests/TargetedGUI.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"

using qorv::codegen::CallMethod;

// The attribute constructor passes the fixed value 2 to its base constructor, and the window body
// forwards its id to a function object that is kept for the whole process.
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

// Returns a reference, so a test installs its contents by assignment. They stay until replaced, so
// anything the function captures by reference must outlive its last use.
std::function<void(int32_t)>& LayoutWindowContents()
{
    static std::function<void(int32_t)> contents;
    return contents;
}

extern "C" void EngineTests_LayoutWindow_Contents(int32_t windowID, const QorvMethod*)
{
    // Calling an empty std::function throws std::bad_function_call, so a window without contents
    // has to be skipped here.
    if (LayoutWindowContents())
        LayoutWindowContents()(windowID);
}
