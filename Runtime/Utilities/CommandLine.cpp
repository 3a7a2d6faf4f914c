/*
 * Answers option lookups by scanning the stored argument vector afresh each time; only the
 * batch-mode and automated flags are cached. SetupArgv stores the vector and then applies the
 * start-up options, which go through the same lookups as other callers. FindOption does the
 * matching, and IsValue decides where an option's values end.
 */
#include "Runtime/Utilities/CommandLine.h"
#include <atomic>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Logging/FormatBuffer.h"

namespace
{
int32_t gArgc = 0;
const char* const* gArgv = nullptr;
// Atomic because SetIsBatchmode may rewrite it while other threads read it; the automated flag is
// written only when the options are applied.
std::atomic<bool> gIsBatchmode{false};
bool gIsAutomated = false;

// The longest option name we compare against; longer names cannot match anything sensible
// and are refused rather than truncated.
constexpr size_t kMaxOptionLength = 255;

// Builds "-" + name into buffer; false when the name is null or too long.
bool MakeOption(const char* name, char (&buffer)[kMaxOptionLength + 2])
{
    if (name == nullptr)
        return false;
    const size_t length = std::strlen(name);
    if (length > kMaxOptionLength)
        return false;
    buffer[0] = '-';
    // Copies the terminator too: dash, 255 characters and terminator fill the 257-byte buffer
    // exactly.
    std::memcpy(buffer + 1, name, length + 1);
    return true;
}

// Index of the first argument equal to the option, or -1.
int32_t FindOption(const char* name)
{
    char option[kMaxOptionLength + 2];
    if (!MakeOption(name, option))
        return -1;
    for (int32_t i = 0; i < gArgc; ++i)
        if (gArgv[i] != nullptr && StrICmp(gArgv[i], option) == 0)
            return i;
    return -1;
}

bool IsValue(const char* argument)
{
    // A negative number such as "-5" therefore ends the values, while an empty argument counts as
    // one.
    return argument != nullptr && argument[0] != '-';
}
} // namespace

void SetupArgv(int32_t argc, const char* const* argv)
{
    if (argc < 0 || argv == nullptr)
    {
        argc = 0;
        argv = nullptr;
    }
    // Must be stored before the options are applied, since the lookups read these globals.
    gArgc = argc;
    gArgv = argv;
    ApplyCommandLineOptions();
}

void ApplyCommandLineOptions()
{
    gIsBatchmode = HasARGV(CommandLineOption::kBatchmode);
    gIsAutomated = HasARGV(CommandLineOption::kAutomated);

    // The presence test is needed because GetValueForARGV gives "" both for an absent option and
    // for one without a value. Without it, every run lacking the option would log the warning
    // below; with it, only a bare "-stackTraceLogType" or an unknown value does.
    if (HasARGV(CommandLineOption::kStackTraceLogType))
    {
        const char* value = GetValueForARGV(CommandLineOption::kStackTraceLogType);
        if (std::strcmp(value, "None") == 0)
            SetAllStackTraceLogTypes(kStackTraceLogNone);
        else if (std::strcmp(value, "ScriptOnly") == 0)
            SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
        else if (std::strcmp(value, "Full") == 0)
            SetAllStackTraceLogTypes(kStackTraceLogFull);
        else
        {
            FormatBuffer text("Unknown -stackTraceLogType value '%s' (expected None, ScriptOnly or Full); the "
                              "stack trace settings are unchanged.",
                              value);
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
        }
    }
}

int32_t GetArgc()
{
    return gArgc;
}

const char* const* GetArgv()
{
    return gArgv;
}

bool HasARGV(const char* name)
{
    return FindOption(name) >= 0;
}

dynamic_array<const char*> GetValuesForARGV(const char* name)
{
    dynamic_array<const char*> values(kMemUtility);
    const int32_t match = FindOption(name);
    if (match < 0)
        return values;
    // For "-a x y -b z", asking for "a" gives x and y; the scan stops at "-b".
    for (int32_t i = match + 1; i < gArgc && IsValue(gArgv[i]); ++i)
        values.push_back(gArgv[i]);
    return values;
}

const char* GetValueForARGV(const char* name)
{
    const int32_t match = FindOption(name);
    if (match >= 0 && match + 1 < gArgc && IsValue(gArgv[match + 1]))
        return gArgv[match + 1];
    return "";
}

bool IsBatchmode()
{
    return gIsBatchmode;
}

void SetIsBatchmode(bool batchmode)
{
    gIsBatchmode = batchmode;
}

bool IsAutomated()
{
    return gIsAutomated;
}

bool IsInteractiveRun()
{
    // Reads the current batch-mode flag, so a later SetIsBatchmode changes the answer.
    return !gIsBatchmode && !gIsAutomated;
}
