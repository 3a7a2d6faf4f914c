// System.StringComparer and its ordinal forms (Collections.decl): comparison by UTF-16 units,
// with letter case ignored through the invariant upper-case mapping.
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/OrdinalComparer.h"
#include "mscorlib/StringComparer.h"

namespace
{
// Maps one unit to one unit, so folding never changes a string's length. Equals depends on this
// when it compares lengths first.
char16_t Fold(char16_t unit, bool ignoreCase)
{
    return ignoreCase ? qorv::corlib::ToUpperInvariant(unit) : unit;
}

// The core class, initialised (static fields allocated).
QorvClass* CoreClass(const char* name)
{
    QorvClass* klass = qorv::vm::Class::FromName(qorv_defaults.corlib, "System", name);
    qorv::vm::Class::Init(klass);
    return klass;
}

// Takes the static field by reference so that the first call can store the comparer there; later
// calls return that same object.
System_StringComparer_t* Shared(System_StringComparer_t*& field, bool ignoreCase)
{
    if (field == nullptr)
    {
        auto* comparer = qorv::codegen::New<System_OrdinalComparer_t>(CoreClass("OrdinalComparer"));
        // The constructor runs before the field is set, so the stored comparer already has its
        // case flag.
        System_OrdinalComparer_ctor(comparer, ignoreCase, nullptr);
        field = reinterpret_cast<System_StringComparer_t*>(comparer);
    }
    return field;
}

System_StringComparer_StaticFields* Statics()
{
    return System_StringComparer_Statics(CoreClass("StringComparer"));
}
} // namespace

extern "C" void System_StringComparer_ctor(System_StringComparer_t*, const QorvMethod*) {}

extern "C" System_StringComparer_t* System_StringComparer_get_Ordinal(const QorvMethod*)
{
    return Shared(Statics()->ordinal, false);
}

extern "C" System_StringComparer_t* System_StringComparer_get_OrdinalIgnoreCase(const QorvMethod*)
{
    return Shared(Statics()->ordinalIgnoreCase, true);
}

extern "C" void System_OrdinalComparer_ctor(System_OrdinalComparer_t* self, bool ignoreCase,
                                            const QorvMethod*)
{
    self->_ignoreCase = ignoreCase;
}

extern "C" int32_t System_OrdinalComparer_Compare(System_OrdinalComparer_t* self, QorvString* x,
                                                  QorvString* y, const QorvMethod*)
{
    // Covers the same object and two nulls, so the tests below deal with at most one null.
    if (x == y)
        return 0;
    // Null sorts before any string, even an empty one.
    if (x == nullptr)
        return -1;
    if (y == nullptr)
        return 1;
    const std::u16string_view a = qorv::codegen::StringView(x), b = qorv::codegen::StringView(y);
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        // Order is decided on folded units. '_' (95) comes before 'a' (97) ordinally, but after it
        // when case is ignored, because 'a' folds to 'A' (65).
        const char16_t p = Fold(a[i], self->_ignoreCase), q = Fold(b[i], self->_ignoreCase);
        if (p != q)
            return p < q ? -1 : 1;
    }
    // With the common part equal, the shorter string comes first: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

extern "C" bool System_OrdinalComparer_Equals(System_OrdinalComparer_t* self, QorvString* x, QorvString* y,
                                              const QorvMethod*)
{
    // Two nulls are equal; null and a string are not.
    if (x == nullptr || y == nullptr)
        return x == y;
    // Different lengths settle the answer without reading any characters.
    return x->length == y->length && System_OrdinalComparer_Compare(self, x, y, nullptr) == 0;
}

extern "C" int32_t System_OrdinalComparer_GetHashCode(System_OrdinalComparer_t* self, QorvString* obj,
                                                      const QorvMethod*)
{
    // Null has no hash here, although Compare and Equals accept it.
    if (obj == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("obj"));
    // FNV-1a over the folded units.
    uint32_t hash = 2166136261u;
    for (char16_t unit : qorv::codegen::StringView(obj))
    {
        // Hashing the folded units keeps the hash in step with Equals: when case is ignored, "Key"
        // and "KEY" are equal and must hash alike. The unsigned product wraps modulo 2^32.
        hash = (hash ^ Fold(unit, self->_ignoreCase)) * 16777619u;
    }
    // Keeps the 32 bits as they are, so the result may be negative.
    return int32_t(hash);
}
