/*
 * Hands out the address of one function-local GUIStyle descriptor, constructed on the first call.
 */
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Cil/Serialization/ScriptEngineValueType.h"
#include "Runtime/Input/GUIStyle.h"

const ScriptEngineValueType* FakeStyleGUI::GetGUIStyleValueType()
{
    static const ScriptEngineValueTypeOf<GUIStyle> type;
    return &type;
}
