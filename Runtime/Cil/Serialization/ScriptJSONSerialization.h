#pragma once
// The JSON text of script objects: a managed object's serialized fields written as one JSON object,
// and JSON text read into a new or an existing managed object, through the JSON functors' command
// lists of the object's class (ScriptSerialization.h; the lists are built for each call).
//
//   EngineString text;
//   JSONSerializeScriptObject(object, text, false, 0);        // {"coins":3,"name":"Ann"}
//   EngineString error;
//   QorvObject* copy = JSONDeserializeNewScriptObject(buffer, klass, error, 0);
//   if (copy == nullptr && !error.empty())
//       ...                                                   // "JSON parse error: ..."
//
// The text is parsed in place: the buffer is modified and must stay alive and unchanged until the
// call returns. Fields whose members the text lacks keep their values (the constructor's for a new
// object). Every entry point adds kCopySerializedState to the caller's transfer flags. Errors go to
// the caller's error string only, "JSON parse error: %s" with the parser's message or "JSON must
// represent an object type."; nothing is logged here (a failing constructor or serialization
// callback is logged by its invocation, and the conversion goes on).
//
// Thread rules: the calling thread is attached to the script runtime and has its temporary
// allocator; the documents live within the call on that thread and take no locks.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

struct QorvClass;
struct QorvObject;

// Replaces the output's contents with the object's fields as JSON text, compact (no white space)
// or pretty (four spaces of indentation per level). Leaves the output as it was for null.
void JSONSerializeScriptObject(QorvObject* object, EngineString& output, bool prettyPrint, uint32_t flags);

// A new object of the class (its parameterless constructor run) filled from the NUL-terminated
// text; null with the error set when the text is no JSON object, null with an empty error when no
// object of the class could be made.
QorvObject* JSONDeserializeNewScriptObject(char* text, QorvClass* klass, EngineString& error, uint32_t flags);

// Reads the NUL-terminated text into the existing object, overwriting only the fields the text has
// members for; false with the error set when the text is no JSON object, false with an empty error
// for a null object.
bool JSONDeserializeIntoScriptObject(char* text, QorvObject* object, EngineString& error, uint32_t flags);
