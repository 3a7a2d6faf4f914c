#include "Platform/Analytics/AnalyticsBridge.h"

#include <mutex>

namespace
{
struct Record
{
    std::mutex lock;
    std::vector<std::string> calls;
    std::string key;
};

Record& Shared()
{
    static Record record;
    return record;
}

std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string("(null)");
}

void Add(std::string call)
{
    Record& record = Shared();
    std::lock_guard<std::mutex> hold(record.lock);
    record.calls.push_back(std::move(call));
}
} // namespace

extern "C"
{
void _flurry_startSession(const char* key, int crashReporting)
{
    {
        Record& record = Shared();
        std::lock_guard<std::mutex> hold(record.lock);
        record.key = Text(key);
    }
    Add("InstallCrashHandler(Uncaught, Crash!)");
    Add("StartSession");
    Add("SetSessionReportsOnPause(1)");
    Add("SetCrashReporting(" + std::to_string(crashReporting != 0 ? 1 : 0) + ")");
}

void _flurry_setUserId(const char* userId) { Add("SetUserId(" + Text(userId) + ")"); }
void _flurry_setAge(int age) { Add("SetAge(" + std::to_string(age) + ")"); }
void _flurry_setGender(int gender) { Add(std::string("SetGender(") + (gender < 1 ? "f" : "m") + ")"); }
void _flurry_logEvent(const char* name) { Add("LogEvent(" + Text(name) + ")"); }
void _flurry_logTimedEvent(const char* name) { Add("LogTimedEvent(" + Text(name) + ")"); }

void _flurry_logEventWithParameters(const char* name, const char* json)
{
    Add("LogEvent(" + Text(name) + ", " + Text(json) + ")");
}

void _flurry_logTimedEventWithParameters(const char* name, const char* json)
{
    Add("LogTimedEvent(" + Text(name) + ", " + Text(json) + ")");
}

void _flurry_endTimedEvent(const char* name) { Add("EndTimedEvent(" + Text(name) + ")"); }
void _flurry_logPageView() { Add("LogPageView"); }

void _flurry_setSessionContinueMilliseconds(int milliseconds)
{
    Add("SetSessionContinueSeconds(" + std::to_string(milliseconds / 1000) + ")");
}

void _flurry_logError(const char* errorId, const char* message)
{
    Add("LogError(" + Text(errorId) + ", " + Text(message) + ")");
}

void _flurry_setDebugLogEnabled(int enabled)
{
    Add("SetDebugLogEnabled(" + std::to_string(enabled != 0 ? 1 : 0) + ")");
}
}

namespace AnalyticsBridgeRecord
{
std::vector<std::string> Calls()
{
    Record& record = Shared();
    std::lock_guard<std::mutex> hold(record.lock);
    return record.calls;
}

std::string SessionKey()
{
    Record& record = Shared();
    std::lock_guard<std::mutex> hold(record.lock);
    return record.key;
}

void Clear()
{
    Record& record = Shared();
    std::lock_guard<std::mutex> hold(record.lock);
    record.calls.clear();
    record.key.clear();
}
} // namespace AnalyticsBridgeRecord
