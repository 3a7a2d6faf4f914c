/*
 * Turns field sizes and alignments into offsets and total sizes, using just its arguments and
 * keeping no state between calls. A caller first sizes its fields with GetFieldSize or
 * GetValueTypeFieldSize, then hands them to LayoutClass in declaration order. LayoutClass takes
 * its starting point from GetInstanceStart and walks the fields once, running instance, static and
 * thread-static fields as three separate lists. LayoutFields does the same arithmetic for one
 * plain list, so a change to the placing rule has to be made in both it and RunningLayout.
 */
#include "Libraries/libqorv/vm/ClassLayout.h"
#include <algorithm>
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"

namespace qorv::vm
{

uint32_t ClassLayout::AlignUp(uint32_t value, uint32_t alignment)
{
    // Alignment 0 must stop here: the mask below would become 0 and turn the result into 0.
    if (alignment <= 1)
        return value;
    // The mask works for powers of two: 17 aligned to 8 is 24, while 16 stays 16.
    return (value + alignment - 1) & ~(alignment - 1);
}

FieldSizeAndAlignment ClassLayout::GetFieldSize(uint8_t elementType, bool byref)
{
    if (byref)
        return {kPointerSize, alignof(void*)};
    switch (elementType)
    {
    case kQorvTypeBoolean:
    case kQorvTypeI1:
    case kQorvTypeU1:
        return {1, 1};
    case kQorvTypeChar:
    case kQorvTypeI2:
    case kQorvTypeU2:
        return {2, 2};
    case kQorvTypeI4:
    case kQorvTypeU4:
    case kQorvTypeR4:
        return {4, 4};
    case kQorvTypeI8:
    case kQorvTypeU8:
    case kQorvTypeR8:
        return {8, alignof(int64_t)};
    case kQorvTypeByRef:
    case kQorvTypeTypedByRef:
    case 0x17:
    case 0x1a:
        return {0, 0};
    default:
        if (elementType < kQorvTypeBoolean || elementType > kQorvTypeMVar)
            return {0, 0};
        // I, U, STRING, PTR, CLASS, OBJECT, ARRAY, SZARRAY, VAR, MVAR, FNPTR, GENERICINST of
        // a class: one pointer. VALUETYPE lands here only when the caller did not resolve it.
        return {kPointerSize, alignof(void*)};
    }
}

FieldSizeAndAlignment ClassLayout::GetValueTypeFieldSize(uint32_t instanceSize, uint32_t minimumAlignment)
{
    // The test keeps the unsigned subtraction from wrapping round. A struct without instance
    // fields has instanceSize 17 and so takes 1 byte.
    uint32_t size = instanceSize > kObjectHeaderSize ? instanceSize - kObjectHeaderSize : 0;
    return {size, minimumAlignment};
}

// New fields start at the parent's rounded size, not at the end of its last field: after a parent
// ending at 20 with size 24, a byte field goes to 24 and the padding stays unused.
FieldLayoutStart ClassLayout::GetInstanceStart(const ClassLayoutInput& input)
{
    if (!input.hasParent)
        return {kObjectHeaderSize, kObjectHeaderSize,
                input.isValueType ? 1u : static_cast<uint32_t>(alignof(void*))};
    // A struct's own fields align only to what they need: its parent (System.ValueType) has
    // no fields, and a struct value stored in a field or array carries no header.
    return {input.parentInstanceSize, input.parentActualSize, input.isValueType ? 1u : input.parentAlignment};
}

FieldLayoutResult ClassLayout::LayoutFields(const FieldLayoutStart& start,
                                            const FieldSizeAndAlignment* fields, size_t count,
                                            int32_t* offsets)
{
    uint32_t alignment = std::max(start.alignment, 1u);
    // Without new fields the inherited end is what gets rounded, and offsets is not touched.
    if (count == 0)
        return {AlignUp(start.end, alignment), start.end, alignment};
    uint32_t end = start.total;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t a = std::max(fields[i].alignment, 1u);
        // From 16, fields of 1, 4 and 2 bytes land on 16, 20 and 24. The end is 26, and alignment
        // 4 rounds the total to 28.
        uint32_t offset = AlignUp(end, a);
        offsets[i] = static_cast<int32_t>(offset);
        end = offset + fields[i].size;
        alignment = std::max(alignment, a);
    }
    return {AlignUp(end, alignment), end, alignment};
}

namespace
{

// One list being laid out field by field; the same arithmetic as ClassLayout::LayoutFields.
struct RunningLayout
{
    uint32_t end;
    uint32_t alignment;
    bool any = false;

    uint32_t Place(FieldSizeAndAlignment f)
    {
        uint32_t a = std::max(f.alignment, 1u);
        uint32_t offset = ClassLayout::AlignUp(end, a);
        end = offset + f.size;
        alignment = std::max(alignment, a);
        any = true;
        return offset;
    }
};

} // namespace

ClassLayoutResult ClassLayout::LayoutClass(const ClassLayoutInput& input, const FieldLayoutInput* fields,
                                           size_t count, int32_t* offsets, int32_t* threadStaticOffsets)
{
    const FieldLayoutStart start = GetInstanceStart(input);
    ClassLayoutResult result{};
    // This path leaves offsets alone, so a caller without fields may pass null.
    if (count == 0)
    {
        // Nothing of its own: the class is as large as its parent.
        result.instanceSize = input.hasParent ? input.parentInstanceSize : start.total;
        result.actualSize = start.end;
        result.minimumAlignment = std::max(start.alignment, 1u);
        return result;
    }

    RunningLayout instance{start.total, std::max(start.alignment, 1u)};
    RunningLayout statics{0, 1};
    RunningLayout threadStatics{0, 1};
    uint32_t explicitEnd = start.total;
    bool anyInstance = false;
    for (size_t i = 0; i < count; ++i)
    {
        const FieldLayoutInput& f = fields[i];
        if (threadStaticOffsets)
            threadStaticOffsets[i] = -1;
        switch (f.storage)
        {
        case FieldStorage::kInstance:
        {
            anyInstance = true;
            FieldSizeAndAlignment s = f.size;
            // Packing caps the field's alignment and so its share in the class's alignment: with
            // packing 1, an 8-byte value after a byte at 16 goes to 17, not 24. Static fields are
            // not capped.
            if (input.packingSize != 0 && s.alignment > input.packingSize)
                s.alignment = input.packingSize;
            if (input.explicitLayout && f.explicitOffset >= 0)
            {
                uint32_t offset = start.total + static_cast<uint32_t>(f.explicitOffset);
                offsets[i] = static_cast<int32_t>(offset);
                // Explicit fields may overlap or come in any order, so the largest end counts: 8
                // bytes at 0 and then one byte at 0 end at 24 and 17, and 24 is kept.
                explicitEnd = std::max(explicitEnd, offset + s.size);
                instance.alignment = std::max(instance.alignment, std::max(s.alignment, 1u));
            }
            else
            {
                offsets[i] = static_cast<int32_t>(instance.Place(s));
                explicitEnd = std::max(explicitEnd, instance.end);
            }
            break;
        }
        case FieldStorage::kStatic:
            offsets[i] = static_cast<int32_t>(statics.Place(f.size));
            break;
        case FieldStorage::kThreadStatic:
        {
            uint32_t offset = threadStatics.Place(f.size);
            // The -1 marks the field as thread-static for later readers of the offset; its real
            // place goes into the separate array.
            offsets[i] = -1;
            if (threadStaticOffsets)
                threadStaticOffsets[i] = static_cast<int32_t>(offset);
            break;
        }
        case FieldStorage::kNone:
            offsets[i] = 0;
            break;
        }
    }

    const uint32_t end = anyInstance ? (input.explicitLayout ? explicitEnd : instance.end) : start.end;
    result.actualSize = end;
    result.minimumAlignment = instance.alignment;
    if (anyInstance)
        result.instanceSize = AlignUp(end, instance.alignment);
    else if (input.isValueType)
        result.instanceSize = kObjectHeaderSize + 1; // a struct with only static fields still has one byte
    else
        result.instanceSize = AlignUp(start.end, instance.alignment);
    // An empty list gives 0, and SetupFieldsLocked then allocates no block. Otherwise an 8-byte
    // value and a byte end at 9 and take 16.
    result.staticFieldsSize = statics.any ? AlignUp(statics.end, statics.alignment) : 0;
    result.threadStaticFieldsSize =
        threadStatics.any ? AlignUp(threadStatics.end, threadStatics.alignment) : 0;
    return result;
}

} // namespace qorv::vm
