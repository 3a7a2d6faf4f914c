/*
 * Turns a failed kit result into one error line in the engine log and hands the result back
 * unchanged, so a caller can report a call and still test it.
 */
#include "Runtime/Audio/AudioKitReport.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/StringFormat.h"

int32_t ReportAudioKitResult(const char* path, int32_t result, int line, const char* call, int32_t instanceID)
{
    if (result == audiokit::kOK)
        return result;
    const EngineString text =
        Format("%s(%d) : Error executing %s (%s)", path, line, call, audiokit::ErrorString(result));
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, instanceID);
    return result;
}
