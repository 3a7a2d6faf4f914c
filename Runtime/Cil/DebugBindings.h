#pragma once
// The engine side of VexelEngine.Debug: "VexelEngine.Debug::Log" writes the message's text to the
// log as a plain log entry: a string as it is, "Null" for null, any other object as its class's
// full name (namespace, ".", name).
//
// Thread rules: registered on the main thread while the engine starts; a log call runs on the
// thread of its managed caller.
struct QorvObject;

void RegisterDebugBindings();
// The text Log writes for the message.
void DebugLog(QorvObject* message);
