#include "Runtime/Cil/DebugBindings.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"

extern "C" void VexelEngine_Debug_Log(QorvObject* message)
{
    EngineString text(kMemTempAlloc);
    if (message == nullptr)
        text = "Null";
    else if (message->klass == qorv_defaults.stringClass)
        text = Scripting::StringToNative(reinterpret_cast<QorvString*>(message));
    else
    {
        const char* space = qorv::vm::Class::GetNamespace(message->klass);
        if (space != nullptr && space[0] != '\0')
        {
            text = space;
            text += ".";
        }
        text += qorv::vm::Class::GetName(message->klass);
    }
    LogMessage(text.c_str(), 0, "", 0, kLogModeLog);
}
