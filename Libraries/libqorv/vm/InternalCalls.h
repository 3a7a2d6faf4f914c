#pragma once
// The internal-call registry: the name table between the engine's native functions and the
// managed methods that are implemented by them.
//
// The engine registers each function under the managed method's full name, "Namespace.Class::Method",
// usually without a parameter list; converted code looks a method up the first time its wrapper
// runs, under the full name with the parameter list, "Namespace.Class::Method(Namespace.Type&)".
// Resolve tries the whole name, then the part before the first "(", so a registration without a
// parameter list answers every parameter list, while one with a list answers only that list.
// Names compare byte-wise and case-sensitively.
//
// Thread rules: Add runs on the main thread before the runtime starts; afterwards the table is
// only read, from any thread.
#include <cstddef>

namespace qorv::vm
{

class InternalCalls
{
public:
    // Registers (or replaces) the function of a name.
    static void Add(const char* name, const void* function);
    // The function of the name, or null when none is registered.
    static const void* Resolve(const char* name);
    static size_t GetCount();
};

} // namespace qorv::vm
