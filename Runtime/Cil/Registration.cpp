#include "Runtime/Cil/Registration.h"
#include "Libraries/libqorv/codegen/InternalCallTable.h"
#include "Runtime/Cil/ScriptingBindings.h"

size_t RegisterAllStrippedInternalCalls()
{
    size_t count = 0;
    const QorvInternalCallEntry* entries = qorv::codegen::GetInternalCallTable(&count);
    size_t registered = 0;
    for (size_t i = 0; i < count; ++i)
        if (entries[i].body != nullptr)
        {
            Scripting::RegisterInternalCall(entries[i].name, entries[i].body);
            ++registered;
        }
    return registered;
}
