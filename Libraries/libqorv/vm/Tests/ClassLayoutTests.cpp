// Field layout rules on the 64-bit host (16-byte header, 8-byte references, 8-byte values aligned
// to 8), including the cases the runtime computes itself for inflated generic classes.
#include <gtest/gtest.h>
#include <vector>
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"

namespace qorv::vm
{

namespace
{

TEST(ClassLayout, FieldSizeByElementType)
{
    struct Case
    {
        uint8_t element;
        bool byref;
        uint32_t size, alignment;
    };
    const Case cases[] = {
        {kQorvTypeBoolean, false, 1, 1},
        {kQorvTypeU1, false, 1, 1},
        {kQorvTypeChar, false, 2, 2},
        {kQorvTypeI2, false, 2, 2},
        {kQorvTypeI4, false, 4, 4},
        {kQorvTypeR4, false, 4, 4},
        {kQorvTypeI8, false, 8, 8},
        {kQorvTypeR8, false, 8, 8},
        {kQorvTypeU8, false, 8, 8},
        {kQorvTypeString, false, 8, 8},
        {kQorvTypeObject, false, 8, 8},
        {kQorvTypeClass, false, 8, 8},
        {kQorvTypeSzArray, false, 8, 8},
        {kQorvTypeI, false, 8, 8},
        {kQorvTypePtr, false, 8, 8},
        {kQorvTypeVar, false, 8, 8},
        {kQorvTypeMVar, false, 8, 8},
        {kQorvTypeFnPtr, false, 8, 8},
        {kQorvTypeI4, true, 8, 8},
        {kQorvTypeByRef, false, 0, 0},
        {kQorvTypeTypedByRef, false, 0, 0},
        {kQorvTypeVoid, false, 0, 0},
        {0x1f, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        const FieldSizeAndAlignment s = ClassLayout::GetFieldSize(c.element, c.byref);
        EXPECT_EQ(s.size, c.size) << int(c.element);
        EXPECT_EQ(s.alignment, c.alignment) << int(c.element);
    }
    // A struct field: its boxed size minus the header.
    const FieldSizeAndAlignment s = ClassLayout::GetValueTypeFieldSize(32, 8);
    EXPECT_EQ(s.size, 16u);
    EXPECT_EQ(s.alignment, 8u);
}

// System.ValueType as a parent: no fields, 16 bytes, alignment 8.
ClassLayoutInput StructInput()
{
    ClassLayoutInput in{};
    in.hasParent = true;
    in.parentInstanceSize = 16;
    in.parentActualSize = 16;
    in.parentAlignment = 8;
    in.isValueType = true;
    return in;
}

FieldLayoutInput Instance(uint8_t element)
{
    return {FieldStorage::kInstance, ClassLayout::GetFieldSize(element, false), -1};
}

TEST(ClassLayout, InflatedStructsAlignEachFieldToItsOwnSize)
{
    // struct S<T> { byte b; T t; } over long: the long moves to the next 8-byte boundary.
    {
        const FieldLayoutInput fields[] = {Instance(kQorvTypeU1), Instance(kQorvTypeI8)};
        int32_t offsets[2];
        const ClassLayoutResult r = ClassLayout::LayoutClass(StructInput(), fields, 2, offsets);
        EXPECT_EQ(offsets[0], 16);
        EXPECT_EQ(offsets[1], 24);
        EXPECT_EQ(r.actualSize, 32u);
        EXPECT_EQ(r.minimumAlignment, 8u);
        EXPECT_EQ(r.instanceSize, 32u);
    }
    // struct S<T> { T t; byte b; } over double: rounded up to the double's alignment.
    {
        const FieldLayoutInput fields[] = {Instance(kQorvTypeR8), Instance(kQorvTypeU1)};
        int32_t offsets[2];
        const ClassLayoutResult r = ClassLayout::LayoutClass(StructInput(), fields, 2, offsets);
        EXPECT_EQ(offsets[0], 16);
        EXPECT_EQ(offsets[1], 24);
        EXPECT_EQ(r.actualSize, 25u);
        EXPECT_EQ(r.instanceSize, 32u);
    }
    // A struct of one byte is one byte of value: header + 1.
    {
        const FieldLayoutInput fields[] = {Instance(kQorvTypeU1)};
        int32_t offsets[1];
        const ClassLayoutResult r = ClassLayout::LayoutClass(StructInput(), fields, 1, offsets);
        EXPECT_EQ(r.instanceSize, 17u);
        EXPECT_EQ(r.minimumAlignment, 1u);
    }
}

TEST(ClassLayout, StructsWithoutInstanceFields)
{
    // Only a static field: one byte of value after the header.
    const FieldLayoutInput onlyStatic[] = {
        {FieldStorage::kStatic, ClassLayout::GetFieldSize(kQorvTypeI4, false), -1}};
    int32_t offsets[1];
    ClassLayoutResult r = ClassLayout::LayoutClass(StructInput(), onlyStatic, 1, offsets);
    EXPECT_EQ(r.instanceSize, kObjectHeaderSize + 1);
    EXPECT_EQ(r.staticFieldsSize, 4u);
    EXPECT_EQ(offsets[0], 0);
    // No fields at all: the parent's size.
    r = ClassLayout::LayoutClass(StructInput(), nullptr, 0, nullptr);
    EXPECT_EQ(r.instanceSize, 16u);
    EXPECT_EQ(r.actualSize, 16u);
}

TEST(ClassLayout, StaticAndThreadStaticFieldsHaveTheirOwnBlocks)
{
    ClassLayoutInput in{};
    in.hasParent = true;
    in.parentInstanceSize = 16;
    in.parentActualSize = 16;
    in.parentAlignment = 8;
    const FieldSizeAndAlignment i4 = ClassLayout::GetFieldSize(kQorvTypeI4, false);
    const FieldSizeAndAlignment ref = ClassLayout::GetFieldSize(kQorvTypeString, false);
    const FieldLayoutInput fields[] = {
        {FieldStorage::kStatic, i4, -1},   {FieldStorage::kThreadStatic, i4, -1},
        {FieldStorage::kInstance, i4, -1}, {FieldStorage::kStatic, ref, -1},
        {FieldStorage::kNone, i4, -1},     {FieldStorage::kThreadStatic, ref, -1},
    };
    int32_t offsets[6];
    int32_t threadStatic[6];
    const ClassLayoutResult r = ClassLayout::LayoutClass(in, fields, 6, offsets, threadStatic);
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 6), (std::vector<int32_t>{0, -1, 16, 8, 0, -1}));
    EXPECT_EQ(std::vector<int32_t>(threadStatic, threadStatic + 6),
              (std::vector<int32_t>{-1, 0, -1, -1, -1, 8}));
    EXPECT_EQ(r.staticFieldsSize, 16u);
    EXPECT_EQ(r.threadStaticFieldsSize, 16u);
    EXPECT_EQ(r.instanceSize, 24u); // 20 rounded to the inherited 8
    EXPECT_EQ(r.actualSize, 20u);
}

TEST(ClassLayout, RootClassStartsAfterTheHeader)
{
    ClassLayoutInput root{};
    const FieldLayoutInput fields[] = {Instance(kQorvTypeU1)};
    int32_t offsets[1];
    const ClassLayoutResult r = ClassLayout::LayoutClass(root, fields, 1, offsets);
    EXPECT_EQ(offsets[0], 16);
    EXPECT_EQ(r.instanceSize, 24u);
    EXPECT_EQ(ClassLayout::LayoutClass(root, nullptr, 0, nullptr).instanceSize, kObjectHeaderSize);
}

TEST(ClassLayout, ZeroAlignmentNeverPlacesAFieldOverTheHeader)
{
    // A field whose type cannot be stored reports alignment 0; rounding with it must not
    // collapse the offset to 0.
    const FieldSizeAndAlignment fields[] = {{0, 0}, {4, 4}};
    int32_t offsets[2];
    const FieldLayoutResult r = ClassLayout::LayoutFields({16, 16, 8}, fields, 2, offsets);
    EXPECT_EQ(offsets[0], 16);
    EXPECT_EQ(offsets[1], 16);
    EXPECT_EQ(r.totalSize, 24u);
}

TEST(ClassLayout, PackingAndExplicitOffsets)
{
    ClassLayoutInput in = StructInput();
    in.packingSize = 2;
    const FieldLayoutInput fields[] = {Instance(kQorvTypeU1), Instance(kQorvTypeI8)};
    int32_t offsets[2];
    ClassLayoutResult r = ClassLayout::LayoutClass(in, fields, 2, offsets);
    EXPECT_EQ(offsets[1], 18);
    EXPECT_EQ(r.instanceSize, 26u);
    EXPECT_EQ(r.minimumAlignment, 2u);

    // Overlapping fields of an explicit layout: the size covers the furthest end.
    ClassLayoutInput ex = StructInput();
    ex.explicitLayout = true;
    const FieldLayoutInput overlap[] = {
        {FieldStorage::kInstance, ClassLayout::GetFieldSize(kQorvTypeI8, false), 0},
        {FieldStorage::kInstance, ClassLayout::GetFieldSize(kQorvTypeU1, false), 9},
        {FieldStorage::kInstance, ClassLayout::GetFieldSize(kQorvTypeI4, false), 0},
    };
    int32_t exOffsets[3];
    r = ClassLayout::LayoutClass(ex, overlap, 3, exOffsets);
    EXPECT_EQ(std::vector<int32_t>(exOffsets, exOffsets + 3), (std::vector<int32_t>{16, 25, 16}));
    EXPECT_EQ(r.actualSize, 26u);
    EXPECT_EQ(r.instanceSize, 32u);
}

} // namespace

} // namespace qorv::vm
