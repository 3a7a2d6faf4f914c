#include "Platform/Analytics/AnalyticsBridge.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <rapidjson/document.h>
#include "Runtime/Logging/Check.h"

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

// The terminate handler that was installed before the analytics one (the shell's hook in the
// player); null when there was none. Written by the session start on the main thread, read by the
// handler on whichever thread terminates.
std::atomic<std::terminate_handler> gPreviousTerminate{nullptr};

// What the exception in flight says, for the SDK's error report.
std::string ExceptionText()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "no exception in flight";
    try
    {
        std::rethrow_exception(current);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}

// The SDK's uncaught-exception handler: reports the crash as the error "Uncaught" / "Crash!" with
// the exception, then hands over to the handler installed before it, so the shell still logs the
// exception and its call stack; without one the process aborts.
[[noreturn]] void AnalyticsUncaughtExceptionHandler()
{
    const std::string call = "LogError(Uncaught, Crash!, " + ExceptionText() + ")";
    {
        // A crash while the record is held (the thread that crashed owns it) skips the record
        // rather than waiting forever; the line below still reports it.
        Record& record = Shared();
        std::unique_lock<std::mutex> hold(record.lock, std::try_to_lock);
        if (hold.owns_lock())
            record.calls.push_back(call);
    }
    std::fprintf(stderr, "Analytics: %s\n", call.c_str());
    std::fflush(stderr);
    const std::terminate_handler previous = gPreviousTerminate.load(std::memory_order_acquire);
    if (previous != nullptr)
        previous();
    std::abort();
}

void InstallCrashHandler()
{
    const std::terminate_handler current = std::get_terminate();
    // A second session start installs the handler again without chaining it to itself.
    if (current == &AnalyticsUncaughtExceptionHandler)
        return;
    gPreviousTerminate.store(current, std::memory_order_release);
    std::set_terminate(&AnalyticsUncaughtExceptionHandler);
}

// The parameters the SDK gets from a JSON text: the text when it reads as a JSON object, none
// (with a logged error) when it is malformed or another JSON value.
bool ReadParameters(const char* name, const char* json)
{
    rapidjson::Document parameters;
    if (json != nullptr)
        parameters.Parse(json);
    SK_REFUSE_IF(json == nullptr || parameters.HasParseError() || !parameters.IsObject(), false,
                 "Analytics event '%s': the parameters are not a JSON object; the event is logged "
                 "without parameters",
                 Text(name).c_str());
    return true;
}

std::string EventCall(const char* kind, const char* name, const char* json)
{
    if (!ReadParameters(name, json))
        return std::string(kind) + "(" + Text(name) + ")";
    return std::string(kind) + "(" + Text(name) + ", " + json + ")";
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
        InstallCrashHandler();
        Add("InstallCrashHandler(Uncaught, Crash!)");
        Add("StartSession");
        Add("SetSessionReportsOnPause(1)");
        Add("SetCrashReporting(" + std::to_string(crashReporting != 0 ? 1 : 0) + ")");
    }

    void _flurry_setUserId(const char* userId)
    {
        Add("SetUserId(" + Text(userId) + ")");
    }
    void _flurry_setAge(int age)
    {
        Add("SetAge(" + std::to_string(age) + ")");
    }
    void _flurry_setGender(int gender)
    {
        Add(std::string("SetGender(") + (gender < 1 ? "f" : "m") + ")");
    }
    void _flurry_logEvent(const char* name)
    {
        Add("LogEvent(" + Text(name) + ")");
    }
    void _flurry_logTimedEvent(const char* name)
    {
        Add("LogTimedEvent(" + Text(name) + ")");
    }

    void _flurry_logEventWithParameters(const char* name, const char* json)
    {
        Add(EventCall("LogEvent", name, json));
    }

    void _flurry_logTimedEventWithParameters(const char* name, const char* json)
    {
        Add(EventCall("LogTimedEvent", name, json));
    }

    void _flurry_endTimedEvent(const char* name)
    {
        Add("EndTimedEvent(" + Text(name) + ")");
    }
    void _flurry_logPageView()
    {
        Add("LogPageView");
    }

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
