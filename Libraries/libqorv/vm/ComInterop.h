#pragma once
// Managed objects that stand for native COM objects. Converted marshalling code hands a native
// interface pointer to GetOrCreateWrapper and gets one managed wrapper per native object (per
// identity pointer, its answer to QueryInterface for IUnknown) for as long as that wrapper lives,
// or the managed object itself when the pointer is one of the runtime's own wrappers of a managed
// object (ManagedObject.h).
//
// A wrapper is an object of the class the caller names; its first instance field holds the
// identity pointer and owns one reference to it. The cache maps identity pointers to weak
// collector handles of the wrappers, so it keeps no wrapper alive; the converted finaliser of a
// COM-imported wrapper class calls RemoveWrapper, then releases the identity pointer.
//
// Windows Runtime class names do not exist on this platform: a native object that reports one
// cannot be wrapped (System.PlatformNotSupportedException).
//
// Invariant: the cache is read and changed only under its own recursive mutex, held from the
// lookup to the insert, so two threads that wrap one native object get the same wrapper.
#include <cstddef>
#include "Libraries/libqorv/vm/ClassRecords.h"

struct QorvIUnknown;

namespace qorv::vm
{

class ComInterop
{
public:
    // Never null for a non-null pointer (null gives null); raises the exception of a failure.
    static QorvObject* GetOrCreateWrapper(QorvIUnknown* pointer, QorvClass* defaultClass);
    // Drops the wrapper's cache entry when the entry's handle no longer has a target (the
    // collector cleared it because the wrapper is being finalised); an entry that a newer
    // wrapper of the same native object took stays.
    static void RemoveWrapper(QorvObject* wrapper);

    // Entries in the cache, dead ones included (diagnostics and tests).
    static size_t GetWrapperCount();
    // Runtime shutdown: frees the weak handles and empties the cache.
    static void Cleanup();
};

} // namespace qorv::vm
