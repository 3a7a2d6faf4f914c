// Linked into every fuzz target. Fuzz input is mostly bad, and the engine refuses bad input with a
// logged error: one console line per input fills gigabytes in minutes and hides libFuzzer's own
// report. At the target's start (before libFuzzer runs a single input) the console hook is set to
// drop every line. Crashes are still reported: the sanitizers and libFuzzer write to standard
// error themselves. A target that wants to see the engine's lines while debugging one input sets
// SetConsoleHook(nullptr) in its LLVMFuzzerInitialize.
#include <cstdarg>
#include "Runtime/Logging/Console.h"

namespace
{
bool DropConsoleText(int, const char*, va_list)
{
    return false;
}

// The console hook is a constant-initialised atomic, so this runs safely among static initialisers.
const bool kConsoleSilenced = (SetConsoleHook(&DropConsoleText), true);
} // namespace
