// The stored form of script fields of style type: the native style's own transfer.
#include "Runtime/Cil/Serialization/ScriptEngineValueType.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Input/GUIStyle.h"

const ScriptEngineValueType* IMGUIModule::GetGUIStyleValueType()
{
    static const ScriptEngineValueTypeOf<GUIStyle> type;
    return &type;
}
