#include "Runtime/Utilities/LogMessageOnce.h"
#include <algorithm>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
struct LoggedMessage
{
    int32_t instanceID;
    int32_t mode;
    EngineString text;
};

// Ordered by context object, then mode flags, then text.
bool LessThan(const LoggedMessage& entry, int32_t instanceID, int32_t mode, const char* text)
{
    if (entry.instanceID != instanceID)
        return entry.instanceID < instanceID;
    if (entry.mode != mode)
        return entry.mode < mode;
    return entry.text.compare(text) < 0;
}

struct LoggedMessageSet
{
    dynamic_array<LoggedMessage> entries{kMemUtility};

    // Adds the entry; false when it was there already.
    bool Insert(const char* text, int32_t mode, int32_t instanceID)
    {
        LoggedMessage* position = std::lower_bound(entries.begin(), entries.end(), 0,
                                                   [&](const LoggedMessage& entry, int)
                                                   { return LessThan(entry, instanceID, mode, text); });
        if (position != entries.end() && position->instanceID == instanceID && position->mode == mode &&
            position->text == text)
            return false;
        entries.insert(position, LoggedMessage{instanceID, mode, EngineString(text, kMemUtility)});
        return true;
    }
};

constinit RuntimeStatic<LoggedMessageSet> gLogMessages("Utilities", "LogMessages", kMemUtility,
                                                       kRuntimeStaticCreateOnInitialize, 0);
// Guards the set's contents; the set is created by the foundation's start and destroyed in the
// registry's clean-up pass, on the main thread before and after other threads log.
Mutex& LogMessagesMutex()
{
    static Mutex mutex;
    return mutex;
}
} // namespace

void LogMessageOnce(const char* message, int32_t mode, int32_t instanceID, const char* file, int line)
{
    if (message == nullptr)
        message = "";
    {
        Mutex::AutoLock lock(LogMessagesMutex());
        LoggedMessageSet* set = gLogMessages.Get();
        if (set != nullptr && !set->Insert(message, mode, instanceID))
            return;
    }
    LogMessage(message, 0, file, line, mode, instanceID);
}

void InitializeLogMessageOnce()
{
    gLogMessages.Create();
}

void ClearLogMessageOnce()
{
    Mutex::AutoLock lock(LogMessagesMutex());
    if (LoggedMessageSet* set = gLogMessages.Get())
        set->entries.clear_dealloc();
}
