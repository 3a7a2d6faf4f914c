/*
 * Resolves script methods and classes by name once and keeps the handles in a single heap record
 * held by a file-level pointer. The getter builds that record when none exists, then registers the
 * build and clear functions so the record can later be replaced or dropped. Either step frees the
 * old record, so a pointer from the getter must not be kept across them.
 */
#include "Runtime/Cil/Bindings/IMGUIScriptingClasses.h"

#include <new>
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
constexpr const char* kNamespace = "VexelEngine";

IMGUIScriptingClasses* s_Current = nullptr;

ScriptingMethodHandle Method(const char* className, const char* methodName)
{
    return Scripting::FindMethodRequired(kEngineAssembly, kNamespace, className, methodName);
}

void BuildIMGUIScriptingClasses()
{
    // A new record replaces the one before, which is released once the new one is current.
    IMGUIScriptingClasses* previous = s_Current;
    // The empty parentheses zero the record, so each entry is null until its lookup below.
    // Placement new on SK_MALLOC memory is why release takes an explicit destructor call and then
    // SK_FREE.
    s_Current = new (SK_MALLOC(kMemScriptManager, sizeof(IMGUIScriptingClasses))) IMGUIScriptingClasses();
    if (previous != nullptr)
    {
        previous->~IMGUIScriptingClasses();
        SK_FREE(kMemScriptManager, previous);
    }
    IMGUIScriptingClasses& table = *s_Current;
    table.eventInternalMakeMasterEventCurrent = Method("Event", "Internal_MakeMasterEventCurrent");
    table.guiCallWindowDelegate = Method("GUI", "CallWindowDelegate");
    table.guiTargetAttributeGetGUITargetAttrValue = Method("GUITargetAttribute", "GetGUITargetAttrValue");
    table.guiUtilityEndGUIFromException = Method("GUIUtility", "EndGUIFromException");
    table.guiUtilityBeginGUI = Method("GUIUtility", "BeginGUI");
    table.guiUtilityEndGUI = Method("GUIUtility", "EndGUI");
    table.guiSkin = Scripting::FindClassRequired(kEngineAssembly, kNamespace, "GUISkin");
    table.guiStyle = Scripting::FindClassRequired(kEngineAssembly, kNamespace, "GUIStyle");
    table.rectOffset = Scripting::FindClassOptional(kEngineAssembly, kNamespace, "RectOffset");
    table.sliderState = Scripting::FindClassRequired(kEngineAssembly, kNamespace, "SliderState");
}

void ClearIMGUIScriptingClasses()
{
    if (s_Current == nullptr)
        return;
    s_Current->~IMGUIScriptingClasses();
    SK_FREE(kMemScriptManager, s_Current);
    // Without this reset the getter would hand out the freed record instead of building again.
    s_Current = nullptr;
}
} // namespace

IMGUIScriptingClasses* GetIMGUIScriptingClasses()
{
    if (s_Current != nullptr)
        return s_Current;
    BuildIMGUIScriptingClasses();
    Scripting::RegisterScriptingClassTable(&BuildIMGUIScriptingClasses, &ClearIMGUIScriptingClasses);
    return s_Current;
}
