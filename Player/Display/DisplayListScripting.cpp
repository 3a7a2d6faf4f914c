#include "Player/Display/DisplayListScripting.h"
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingInvocation.h"

bool RecreateScriptDisplayList(const std::vector<const ShellScreen*>& available)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (core == nullptr || core->display == nullptr || core->displayRecreateDisplayList.method == nullptr ||
        available.empty() || qorv_defaults.intPtrClass == nullptr)
        return false;
    QorvArray* handles = qorv::codegen::NewArray(qorv_defaults.intPtrClass, int32_t(available.size()));
    for (size_t i = 0; i < available.size(); ++i)
        qorv::codegen::ArrayElement<intptr_t>(handles, int32_t(i)) = reinterpret_cast<intptr_t>(available[i]);
    ScriptingInvocation invocation(core->display, core->displayRecreateDisplayList);
    invocation.AddArray(handles);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

void FireScriptDisplaysUpdated()
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (core == nullptr || core->display == nullptr || core->displayFireDisplaysUpdated.method == nullptr)
        return;
    ScriptingInvocation invocation(core->display, core->displayFireDisplaysUpdated);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}
