#pragma once
// The logged error of a failed audio kit call: "<path>(<line>) : Error executing <call> (<kit's
// text>)", an error about the object of the instance id (0: none). The audio classes report
// their kit calls through it with their own path text.
//
//   ReportAudioKitResult(kReportPath, channel->setPaused(true), __LINE__, "setPaused", GetInstanceID());
//
// Any thread (the log is).
#include <cstdint>

// Logs nothing for a successful result; answers the result.
int32_t ReportAudioKitResult(const char* path, int32_t result, int line, const char* call,
                             int32_t instanceID = 0);
