// Class queries (declared in Class.h): member lookups by name and the relations between classes.
// The relation tests read the published, immutable tables of set-up classes and take no lock.
#include <cstring>
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"

namespace qorv::vm
{

namespace
{

bool DeclaresInterface(QorvClass* klass, const QorvClass* interfaceClass)
{
    Class::SetupInterfaces(klass);
    for (uint16_t i = 0; i < klass->interfaceCount; ++i)
        if (klass->implementedInterfaces[i] == interfaceClass)
            return true;
    for (uint16_t i = 0; i < klass->interfaceOffsetCount; ++i)
        if (klass->interfaceOffsets[i].interfaceType == interfaceClass)
            return true;
    return false;
}

// The first class of a group of same-sized integers that arrays may exchange.
const QorvClass* IntegerGroupOf(const QorvClass* klass)
{
    const QorvDefaults& d = qorv_defaults;
    if (klass == d.sbyteClass || klass == d.byteClass)
        return d.sbyteClass;
    if (klass == d.int16Class || klass == d.uint16Class)
        return d.int16Class;
    if (klass == d.int32Class || klass == d.uint32Class)
        return d.int32Class;
    if (klass == d.int64Class || klass == d.uint64Class)
        return d.int64Class;
    if (klass == d.intPtrClass || klass == d.uintPtrClass)
        return d.intPtrClass;
    return nullptr;
}

} // namespace

QorvField* Class::GetFieldFromName(QorvClass* klass, const char* name)
{
    for (QorvClass* c = klass; c != nullptr; c = c->parent)
    {
        SetupFields(c);
        for (uint16_t i = 0; i < c->fieldCount; ++i)
            if (strcmp(c->fields[i].name, name) == 0)
                return &c->fields[i];
    }
    return nullptr;
}

const QorvMethod* Class::GetMethodFromName(QorvClass* klass, const char* name, int32_t parameterCount)
{
    return GetMethodFromNameFlags(klass, name, parameterCount, 0);
}

const QorvMethod* Class::GetMethodFromNameFlags(QorvClass* klass, const char* name, int32_t parameterCount,
                                                uint32_t flags)
{
    Init(klass);
    for (QorvClass* c = klass; c != nullptr; c = c->parent)
    {
        SetupMethods(c);
        for (uint16_t i = 0; i < c->methodCount; ++i)
        {
            const QorvMethod* method = c->methods[i];
            if (strcmp(method->name, name) == 0 &&
                (parameterCount == -1 || method->parameterCount == parameterCount) &&
                (method->flags & flags) == flags)
                return method;
        }
    }
    return nullptr;
}

const QorvMethod* Class::GetCCtor(QorvClass* klass)
{
    if (!klass->hasClassConstructor)
        return nullptr;
    SetupMethods(klass);
    for (uint16_t i = 0; i < klass->methodCount; ++i)
    {
        const QorvMethod* method = klass->methods[i];
        if ((method->flags & kMethodAttributeSpecialName) && strcmp(method->name, ".cctor") == 0)
            return method;
    }
    return nullptr;
}

bool Class::HasParent(QorvClass* klass, QorvClass* ancestor)
{
    SetupTypeHierarchy(klass);
    SetupTypeHierarchy(ancestor);
    return klass->hierarchyDepth >= ancestor->hierarchyDepth &&
           klass->typeHierarchy[ancestor->hierarchyDepth - 1] == ancestor;
}

bool Class::IsAssignableFrom(QorvClass* target, QorvClass* source)
{
    for (;;)
    {
        if (source == target)
            return true;
        Init(target);
        Init(source);
        if (IsInterface(target))
        {
            for (QorvClass* c = source; c != nullptr; c = c->parent)
                if (DeclaresInterface(c, target))
                    return true;
            return false;
        }
        if (target->rank == 0)
        {
            if (target == qorv_defaults.objectClass)
                return true;
            if (IsNullable(target))
            {
                target = target->elementClass;
                continue;
            }
            return HasParent(source, target);
        }
        if (source->rank != target->rank)
            return false;
        target = target->castClass;
        source = source->castClass;
        if (!source->valueType)
            continue; // covariance of reference elements
        const QorvClass* targetGroup = IntegerGroupOf(target);
        const QorvClass* reduced = targetGroup != nullptr ? targetGroup : target;
        if (const QorvClass* sourceGroup = IntegerGroupOf(source))
            return reduced == sourceGroup;
        return reduced == source;
    }
}

std::string Class::GetInvalidCastMessage(const QorvClass* from, const QorvClass* to)
{
    if (from == nullptr || to == nullptr)
        return std::string();
    return std::string("Unable to cast object of type '") + from->name + "' to type '" + to->name + "'.";
}

QorvClass* Class::GetArrayClass(QorvClass* elementClass, uint32_t rank)
{
    return ArrayClasses::GetArrayClass(elementClass, rank, false);
}

} // namespace qorv::vm
