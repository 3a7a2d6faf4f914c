#pragma once
// Entry points of JSON reading for callers that hold a text: parse it, check that its root is an
// object, and hand back a JSONRead positioned at the root.
//
//   EngineString error;
//   JSONRead* reader = CreateJSONRead(text, error, kNoTransferInstructionFlags);
//   if (reader == nullptr)
//       return error;                              // "JSON parse error: ..." or "JSON must ..."
//   settings.Transfer(*reader);
//   DestroyJSONRead(reader);
//
// Errors go to the caller's error string only; nothing is logged here.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/JSONRead.h"

// Parses the NUL-terminated text in place (the text is modified and must outlive the reader) with
// the caller's transfer flags plus kCopySerializedState; arrays the reader fills get kMemDefault.
// Null on failure, with the error string set to "JSON parse error: %s" (the parser's message) or
// "JSON must represent an object type." when the root is an array, a string, a number or a literal.
JSONRead* CreateJSONRead(char* text, EngineString& error, uint32_t flags);
// Destroys a reader made by CreateJSONRead (null is ignored).
void DestroyJSONRead(JSONRead* reader);

// The error text of a reader whose parse failed or whose root is not an object; empty otherwise.
void GetJSONReadError(const JSONRead& reader, EngineString& error);
