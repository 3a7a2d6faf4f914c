#pragma once
// The engine side of VexelEngine.Debug: "VexelEngine.Debug::Log" writes the message's text to the
// log as a plain log entry: a string as it is, "Null" for null, any other object as its class's
// full name (namespace, ".", name). The body is named by the internal-call rule and registered by
// RegisterAllStrippedInternalCalls (Registration.h).
//
// Thread rules: a log call runs on the thread of its managed caller.
struct QorvObject;

extern "C" void VexelEngine_Debug_Log(QorvObject* message);
