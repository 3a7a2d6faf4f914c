/*
 * Turns a layer's skeleton mask into one byte per animated value, in a single walk over the value
 * layout. MaskByte maps each value's type and index to its byte, and MaskSeesPath is asked only
 * about non-float values under a non-empty skeleton mask. Nothing is kept between calls.
 */
#include "Runtime/Animation/AnimatorLayerMask.h"

#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"

namespace
{
constexpr uint32_t kFloatValue = 1;
constexpr uint32_t kIntValue = 3;
constexpr uint32_t kPositionValue = 6;
constexpr uint32_t kRotationValue = 7;
constexpr uint32_t kScaleValue = 8;

bool MaskSeesPath(const motrix::SkeletonMask& mask, uint32_t id)
{
    for (uint32_t i = 0; i < mask.m_Count; ++i)
    {
        const motrix::SkeletonMaskElement& element = mask.m_Data[i];
        // A zero-weight element excludes nothing: with elements (hash 5, weight 0) and (hash 0,
        // weight 1), id 5 is still seen through the second.
        if (element.m_Weight > 0.0f && (element.m_PathHash == 0 || element.m_PathHash == id))
            return true;
    }
    return false;
}

// The mask byte of a value, null for a type without one or an index outside its group.
uint8_t* MaskByte(motrix::ValuePresenceMask& mask, const motrix::ValueConstant& value)
{
    struct Group
    {
        uint32_t type;
        uint32_t count;
        uint8_t* bytes;
    } groups[] = {
        {kPositionValue, mask.m_PositionCount, mask.m_PositionValues.Get()},
        {kRotationValue, mask.m_QuaternionCount, mask.m_QuaternionValues.Get()},
        {kScaleValue, mask.m_ScaleCount, mask.m_ScaleValues.Get()},
        {kFloatValue, mask.m_FloatCount, mask.m_FloatValues.Get()},
        {kIntValue, mask.m_IntCount, mask.m_IntValues.Get()},
    };
    // The index counts within the value's own type: with two positions, a position of index 1 gets
    // bytes + 1 and one of index 2 gets null.
    for (const Group& group : groups)
        if (group.type == value.m_Type)
            return value.m_Index < group.count && group.bytes != nullptr ? group.bytes + value.m_Index : nullptr;
    return nullptr;
}
} // namespace

motrix::ValuePresenceMask* CreateLayerValueMask(const motrix::LayerConstant& layer,
                                                const motrix::ValueArrayConstant& values,
                                                motrix::memory::Allocator& allocator)
{
    motrix::ValuePresenceMask* mask = motrix::CreatePresenceMask(values, allocator);
    if (mask == nullptr)
        return nullptr;
    const motrix::SkeletonMask* skeletonMask = layer.m_SkeletonMask.IsNull() ? nullptr : layer.m_SkeletonMask.Get();
    // Also guards the dereference below, since MaskSeesPath is reached only with a non-null
    // skeleton mask.
    const bool everything = skeletonMask == nullptr || skeletonMask->m_Count == 0;
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const motrix::ValueConstant& value = values.m_ValueArray[i];
        uint8_t* byte = MaskByte(*mask, value);
        if (byte == nullptr)
            continue;
        // Only ones are written, so an unseen value's byte stays as CreatePresenceMask left it.
        if (everything || value.m_Type == kFloatValue || MaskSeesPath(*skeletonMask, value.m_ID))
            *byte = 1;
    }
    return mask;
}
