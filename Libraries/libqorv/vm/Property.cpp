/*
 * Reduces each property to an array of index parameters and a count, then compares the two arrays
 * pair by pair.
 */
#include "Libraries/libqorv/vm/Property.h"
#include "Libraries/libqorv/vm/Class.h"

namespace qorv::vm
{

namespace
{

struct IndexParameters
{
    const QorvParameter* parameters = nullptr;
    uint32_t count = 0;
};

IndexParameters IndexParametersOf(const QorvProperty* property)
{
    if (const QorvMethod* getter = property->getMethod)
        return {getter->parameters, getter->parameterCount};
    // The last setter parameter is the assigned value, so a setter with two parameters yields a
    // count of 1. The test for a positive count keeps the subtraction from wrapping to a huge
    // unsigned number.
    if (const QorvMethod* setter = property->setMethod; setter != nullptr && setter->parameterCount > 0)
        return {setter->parameters, uint32_t(setter->parameterCount - 1)};
    return {};
}

} // namespace

bool Property::HasSameIndexSignature(const QorvProperty* first, const QorvProperty* second)
{
    const IndexParameters a = IndexParametersOf(first);
    const IndexParameters b = IndexParametersOf(second);
    if (a.count != b.count)
        return false;
    // The counts are equal here, so one index is in range for both arrays.
    for (uint32_t i = 0; i < a.count; ++i)
    {
        const QorvType* left = a.parameters[i].parameterType;
        const QorvType* right = b.parameters[i].parameterType;
        if (left->byref != right->byref || Class::FromType(left) != Class::FromType(right))
            return false;
    }
    return true;
}

} // namespace qorv::vm
