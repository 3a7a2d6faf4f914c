#include "Player/Display/DisplayListScripting.h"
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"

namespace
{
// The handles of the last list the scripts could not take, and whether there is one.
std::vector<intptr_t> s_PendingHandles;
bool s_HasPending = false;

// The script classes exist once the scripting manager has opened the script assemblies; the core
// class table is not looked up before (a lookup then would find none of its classes).
const CoreScriptingClasses* DisplayScriptClasses()
{
    if (GetCilAssemblyImages().GetCount() == 0)
        return nullptr;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (core == nullptr || core->display == nullptr || qorv_defaults.intPtrClass == nullptr)
        return nullptr;
    return core;
}

bool HandToScripts(const CoreScriptingClasses& core, const std::vector<intptr_t>& handles)
{
    if (core.displayRecreateDisplayList.method == nullptr)
        return false;
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.intPtrClass, int32_t(handles.size()));
    for (size_t i = 0; i < handles.size(); ++i)
        qorv::codegen::ArrayElement<intptr_t>(array, int32_t(i)) = handles[i];
    ScriptingInvocation invocation(core.display, core.displayRecreateDisplayList);
    invocation.AddArray(array);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}
} // namespace

bool RecreateScriptDisplayList(const std::vector<const ShellScreen*>& available)
{
    if (available.empty())
        return false;
    std::vector<intptr_t> handles;
    handles.reserve(available.size());
    for (const ShellScreen* screen : available)
        handles.push_back(reinterpret_cast<intptr_t>(screen));
    const CoreScriptingClasses* core = DisplayScriptClasses();
    if (core == nullptr)
    {
        s_PendingHandles = std::move(handles);
        s_HasPending = true;
        return false;
    }
    s_HasPending = false;
    s_PendingHandles.clear();
    return HandToScripts(*core, handles);
}

bool HasPendingScriptDisplayList()
{
    return s_HasPending;
}

void FireScriptDisplaysUpdated()
{
    const CoreScriptingClasses* core = DisplayScriptClasses();
    if (core == nullptr)
        return;
    if (s_HasPending)
    {
        s_HasPending = false;
        const std::vector<intptr_t> handles = std::move(s_PendingHandles);
        s_PendingHandles.clear();
        HandToScripts(*core, handles);
    }
    if (core->displayFireDisplaysUpdated.method == nullptr)
        return;
    ScriptingInvocation invocation(core->display, core->displayFireDisplaysUpdated);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}
