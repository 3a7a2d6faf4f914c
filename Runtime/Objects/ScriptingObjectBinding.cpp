/*
 * Holds the installed binding table as a plain unowned pointer, null until one is set.
 */
#include "Runtime/Objects/ScriptingObjectBinding.h"

namespace
{
const ScriptingObjectBinding* s_Binding = nullptr;
} // namespace

void SetScriptingObjectBinding(const ScriptingObjectBinding* binding)
{
    s_Binding = binding;
}

const ScriptingObjectBinding* GetScriptingObjectBinding()
{
    return s_Binding;
}
