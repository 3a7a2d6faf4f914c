/*
 * Turns a script's handle into its playable or raises a managed exception, testing in a fixed
 * order: version 0, then no slot, then a version differing from the slot's.
 */
#include "Runtime/Cil/Bindings/PlayableHandleChecks.h"
#include "Runtime/Cil/ScriptingBindings.h"

Playable& CheckPlayableHandle(const PlayableHandle& handle)
{
    // Comes first because a default value (null, 0) has no slot either and would otherwise get the
    // null text.
    if (handle.m_Version == 0)
        Scripting::RaiseInvalidOperationException("%s", kPlayableDefaultHandleText);
    if (handle.m_Handle == nullptr)
        Scripting::RaiseNullReferenceException("%s", kPlayableNullHandleText);
    if (handle.m_Version != handle.m_Handle->version)
        Scripting::RaiseInvalidOperationException("%s", kPlayableDeletedHandleText);
    return *Scripting::RaiseIfNull(handle.m_Handle->playable);
}

void CheckPlayableArgument(const PlayableHandle& handle, bool allowNull)
{
    if (handle.m_Version == 0)
        Scripting::RaiseArgumentException("%s", kPlayableDefaultArgumentText);
    if (handle.m_Handle == nullptr)
    {
        if (!allowNull)
            Scripting::RaiseArgumentNullException(kPlayableNullArgumentText);
        // Leaves before the version test, which would read through the null slot.
        return;
    }
    if (handle.m_Version != handle.m_Handle->version)
        Scripting::RaiseInvalidOperationException("%s", kPlayableDeletedArgumentText);
}
