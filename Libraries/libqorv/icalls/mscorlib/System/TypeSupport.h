#pragma once
// What the type and enumeration calls share: the runtime records behind type objects and the
// type objects of classes.
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls
{

// Binding flags as the base class library passes them.
enum BindingFlags : int32_t
{
    kBindingIgnoreCase = 0x01,
    kBindingDeclaredOnly = 0x02,
    kBindingInstance = 0x04,
    kBindingStatic = 0x08,
    kBindingPublic = 0x10,
    kBindingNonPublic = 0x20,
    kBindingFlattenHierarchy = 0x40,
};

// Whether a field or method with these attribute bits, declared by an ancestor of the queried
// class (`inherited`) or by the class itself, passes the flags: public members need Public and
// the others NonPublic; private members of ancestors never pass; statics need Static, and
// FlattenHierarchy too when inherited; instance members need Instance.
inline bool PassesBindingFlags(uint32_t attributes, bool inherited, int32_t flags)
{
    constexpr uint32_t kAccessMask = 0x7, kPrivate = 1, kPublic = 6, kStatic = 0x10;
    const uint32_t access = attributes & kAccessMask;
    if (!(flags & (access == kPublic ? kBindingPublic : kBindingNonPublic)))
        return false;
    if (inherited && access == kPrivate)
        return false;
    if (attributes & kStatic)
        return (flags & kBindingStatic) && (!inherited || (flags & kBindingFlattenHierarchy));
    return (flags & kBindingInstance) != 0;
}

inline const QorvType* TypeOf(QorvObject* typeObject)
{
    return reinterpret_cast<QorvReflectionType*>(typeObject)->type;
}

inline QorvClass* ClassOf(QorvObject* typeObject)
{
    return vm::Class::FromType(TypeOf(typeObject));
}

inline QorvObject* TypeObject(const QorvType* type)
{
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(type));
}

inline QorvObject* TypeObject(const QorvClass* klass)
{
    return klass == nullptr ? nullptr : TypeObject(klass->byValueType);
}

} // namespace qorv::icalls
