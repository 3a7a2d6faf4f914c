#pragma once
// The immediate-mode GUI module's table of the script methods and classes it calls by name: the
// master event, the window delegate, the display mask of a GUI method, the GUI pass around a
// behaviour's GUI callback, and the skin, style, offset and slider-state classes. Built on first
// use against the engine assembly and registered with the scripting class tables, so the
// scripting manager rebuilds it when it wakes (CoreScriptingClasses.h); a missing required entry
// is logged and stays null. RectOffset is optional.
//
// Thread rules: main thread.
#include "Runtime/Cil/ScriptingClassLookup.h"

struct QorvClass;

struct IMGUIScriptingClasses
{
    ScriptingMethodHandle
        eventInternalMakeMasterEventCurrent;     // VexelEngine.Event::Internal_MakeMasterEventCurrent
    ScriptingMethodHandle guiCallWindowDelegate; // VexelEngine.GUI::CallWindowDelegate
    ScriptingMethodHandle
        guiTargetAttributeGetGUITargetAttrValue; // VexelEngine.GUITargetAttribute::GetGUITargetAttrValue
    ScriptingMethodHandle guiUtilityEndGUIFromException; // VexelEngine.GUIUtility::EndGUIFromException
    ScriptingMethodHandle guiUtilityBeginGUI;            // VexelEngine.GUIUtility::BeginGUI
    ScriptingMethodHandle guiUtilityEndGUI;              // VexelEngine.GUIUtility::EndGUI
    QorvClass* guiSkin;                                  // VexelEngine.GUISkin
    QorvClass* guiStyle;                                 // VexelEngine.GUIStyle
    QorvClass* rectOffset;                               // VexelEngine.RectOffset (optional)
    QorvClass* sliderState;                              // VexelEngine.SliderState
};

// The current table; builds and registers it on the first call.
IMGUIScriptingClasses* GetIMGUIScriptingClasses();
