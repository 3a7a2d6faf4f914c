#pragma once
// The engine side of VexelEngine.Debug and VexelEngine.DebugLogHandler: script log entries and
// script exceptions written to the engine log, the debug-build flag, and the debug lines and
// Debug.Break (which do nothing here).
//
// A script log entry's mode is its log type's (0 error 256, 1 assert 0x200000, 2 warning 512,
// 3 log 1024, 4 exception 0x20000; any other type 0x200000) with 0x4000 added, so the managed
// stack trace gets no native file and line. Its context is the instance id of the context
// wrapper's engine object, and only on the main thread: another thread may not read engine objects.
//
// Thread rules: the log calls run on the thread of their managed caller, any thread.
#include <cstdint>

struct ColorRGBAf;
struct QorvException;
struct QorvObject;
struct QorvString;
struct Vector3f;

// The file and line every script log entry names.
constexpr const char* kScriptLogFile = "artifacts/generated/common/runtime/DebugBindings.gen";
constexpr int kScriptLogLine = 51;

// The log mode of a script log entry of that log type.
int ScriptLogMode(int32_t logType);

// The bodies of the internal calls, named after their calls.
extern "C"
{
    void VexelEngine_DebugLogHandler_Internal_Log(int32_t level, QorvString* msg, QorvObject* obj);
    void VexelEngine_DebugLogHandler_Internal_LogException(QorvException* exception, QorvObject* obj);
    void VexelEngine_Debug_Break();
    void VexelEngine_Debug_INTERNAL_CALL_DrawLine(const Vector3f* start, const Vector3f* end,
                                                  const ColorRGBAf* color, float duration, bool depthTest);
    // The build settings' flag; true without build settings.
    bool VexelEngine_Debug_get_isDebugBuild();
} // extern "C"
