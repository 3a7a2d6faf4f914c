#pragma once
// The engine side of VexelEngine.Application's log forwarding (ApplicationBindings.cpp).

// Takes the managed log handlers off the log; the script runtime's shutdown calls it.
void StopScriptLogForwarding();

extern "C"
{
    // True: every later log entry is handed to VexelEngine.Application.CallLogCallback; false: no
    // longer.
    void VexelEngine_Application_SetLogCallbackDefined(bool defined);
} // extern "C"
