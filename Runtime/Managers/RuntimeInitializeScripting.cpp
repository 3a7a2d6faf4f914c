/*
 * Keeps one static pointer to the scripting implementation; the setter returns the pointer it
 * replaces, so a caller can reinstall it.
 */
#include "Runtime/Managers/RuntimeInitializeScripting.h"

namespace
{
IRuntimeInitializeScripting* s_Scripting = nullptr;
}

IRuntimeInitializeScripting* SetRuntimeInitializeScripting(IRuntimeInitializeScripting* scripting)
{
    IRuntimeInitializeScripting* previous = s_Scripting;
    s_Scripting = scripting;
    return previous;
}

IRuntimeInitializeScripting* GetRuntimeInitializeScripting()
{
    return s_Scripting;
}
