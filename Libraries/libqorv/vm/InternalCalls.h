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
// Wrappers keep the function they resolved in a slot of their own and remember the slot here
// (RememberResolved); every Add empties the remembered slots, so a name registered again (a test
// standing in for an engine body, then giving it back) takes effect at the wrappers' next call.
//
// Thread rules: Add runs on the main thread, before the runtime starts or while no other thread
// calls into it; lookups and RememberResolved may run on any thread.
// Concurrency invariant: the remembered slots and the generation change only under the registry's
// slot lock, and a slot filled from a lookup that began before the latest Add is emptied, either by
// that Add or at once by RememberResolved.
#include <cstddef>
#include <cstdint>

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

    // Empties one remembered slot.
    using SlotClear = void (*)(void* slot);
    // How many registrations have been made; read before a lookup whose answer fills a slot.
    static uint64_t GetGeneration();
    // Remembers a slot filled from a lookup begun at `generation`; when a registration came after
    // that, the slot is emptied at once instead.
    static void RememberResolved(void* slot, SlotClear clear, uint64_t generation);
};

} // namespace qorv::vm
