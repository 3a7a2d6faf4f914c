/*
 * Creates and destroys readers on kMemTempAlloc, turning a failed parse or a non-object root into
 * the caller's error text.
 */
#include "Runtime/Serialize/JSONSerialization.h"
#include <cstdio>
#include "Runtime/Memory/Memory.h"

void GetJSONReadError(const JSONRead& reader, EngineString& error)
{
    if (reader.HasParseError())
    {
        // A longer text is cut at 159 characters.
        char text[160];
        std::snprintf(text, sizeof(text), "JSON parse error: %s", reader.GetParseErrorMessage());
        error.assign(text);
    }
    else if (!reader.IsRootObject())
    {
        error.assign("JSON must represent an object type.");
    }
    else
    {
        error.clear();
    }
}

JSONRead* CreateJSONRead(char* text, EngineString& error, uint32_t flags)
{
    JSONRead* reader = SK_NEW(JSONRead, kMemTempAlloc)(text, flags | kCopySerializedState, kMemDefault, true);
    if (reader->HasParseError() || !reader->IsRootObject())
    {
        // Must come before the destruction, since the message is read from the reader.
        GetJSONReadError(*reader, error);
        DestroyJSONRead(reader);
        return nullptr;
    }
    // On success error keeps its earlier text.
    return reader;
}

void DestroyJSONRead(JSONRead* reader)
{
    SK_DELETE(reader, kMemTempAlloc);
}
