#pragma once
// The process's command line. SetupArgv keeps the argument vector (not copied: the strings must
// outlive every lookup) and applies the start-up options. Every subsystem may then ask whether an
// option is present and which values follow it.
//
// An option is written as "-" and its name and matches a whole argument without regard to ASCII
// case: HasARGV("batchmode") is true for "-BatchMode", false for "-batchmodeX" and "--batchmode".
// There is no name=value form. Index 0 (the program path) is searched like every other entry.
//
// Thread rules: SetupArgv runs once on the main thread before other threads exist; the lookups
// only read afterwards and may be called from any thread.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

// Options read at start-up or by the render device and physics start-up.
namespace CommandLineOption
{
constexpr const char* kBatchmode = "batchmode";
constexpr const char* kAutomated = "automated";
constexpr const char* kStackTraceLogType = "stackTraceLogType";
constexpr const char* kForceGfxDirect = "force-gfx-direct";
constexpr const char* kForceGfxSingleThreaded = "force-gfx-st";
constexpr const char* kForceGfxMultiThreaded = "force-gfx-mt";
constexpr const char* kForceGfxJobs = "force-gfx-jobs";
constexpr const char* kNoExtensions = "no-extensions";
constexpr const char* kForceClamped = "force-clamped";
// Looked up at start-up; they change nothing in the player.
constexpr const char* kRunTests = "runTests";
constexpr const char* kRunEditorTests = "runEditorTests";
// An exception escaping a script method ends the process instead of being logged.
constexpr const char* kAbortOnScriptException = "abort-on-script-exception";
} // namespace CommandLineOption

// Stores the count and the vector, then ApplyCommandLineOptions. A negative count or a null vector
// is taken as an empty command line.
void SetupArgv(int32_t argc, const char* const* argv);

// Reads the start-up options of the stored command line: the batch-mode and automated flags, and
// "-stackTraceLogType" None | ScriptOnly | Full (case-sensitive; any other value changes nothing and
// is reported as a warning), which sets the stack-trace kind of every log type. Options it does not
// know are left to the program (the player warns about the ones it does not know either).
void ApplyCommandLineOptions();

int32_t GetArgc();
const char* const* GetArgv();

bool HasARGV(const char* name);
// The arguments after the first match of the option, up to the next argument beginning with "-".
// A later repetition of the option is not looked at. The pointers are the stored argv strings.
dynamic_array<const char*> GetValuesForARGV(const char* name);
// The first of those values, or "" when there is none. Never null.
const char* GetValueForARGV(const char* name);

bool IsBatchmode();
// The frame entry overwrites the flag at the start of every frame.
void SetIsBatchmode(bool batchmode);
bool IsAutomated();
// True when neither "-batchmode" nor "-automated" was given.
bool IsInteractiveRun();
