#pragma once
// The JSON document types of the JSON transfer functors (JSONWrite, JSONRead). Documents are
// RapidJSON value trees whose values, member tables, copied strings and parser and writer stacks
// all come from the calling thread's temporary allocator (kMemTempAlloc): a document lives within
// one call on one thread and is never stored. Only the forward declarations are here; the RapidJSON
// headers themselves are included by the functors' .cpp files.
#include <cstddef>
#include <rapidjson/fwd.h>

// RapidJSON's allocator concept over kMemTempAlloc. Stateless: every instance allocates from the
// calling thread's temporary allocator.
class JSONTempAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* pointer);
};

// Values are carved from pool chunks (on JSONTempAllocator) and released all at once with the
// document, so destroying a document never walks its tree.
using JSONPoolAllocator = rapidjson::MemoryPoolAllocator<JSONTempAllocator>;
using JSONValue = rapidjson::GenericValue<rapidjson::UTF8<char>, JSONPoolAllocator>;
using JSONDocument = rapidjson::GenericDocument<rapidjson::UTF8<char>, JSONPoolAllocator, JSONTempAllocator>;

// Nesting deeper than this many arrays and objects is refused by the parser, so that no walk over a
// document that text from outside produced can exhaust the stack.
constexpr int kJSONMaxNestingDepth = 512;
