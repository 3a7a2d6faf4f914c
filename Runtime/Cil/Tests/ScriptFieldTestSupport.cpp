#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Cil/Serialization/ScriptEngineValueType.h"
#include "TestSupport/FakeGUIStyle.h"

const ScriptEngineValueType* FakeStyleGUI::GetGUIStyleValueType()
{
    static const ScriptEngineValueTypeOf<FakeGUIStyle> type;
    return &type;
}
