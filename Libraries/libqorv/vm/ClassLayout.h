#pragma once
// Field layout of managed classes: where each instance, static and thread-static field lies and
// how large instances and static blocks are. Pure functions over sizes, shared by the runtime's
// class set-up (inflated generic classes) and by the metadata builder (every other class), so
// that both place fields identically.
//
// Sizes are those of the 64-bit host: references and pointers take 8 bytes, 8-byte values align
// to 8, and an object starts with a 16-byte header (class pointer and monitor word). Field
// offsets of instance fields count from the start of the object, header included. These are
// also the offsets a C++ struct of the same fields would get, which the generated object-layout
// headers rely on.
#include <cstddef>
#include <cstdint>

namespace qorv::vm
{

constexpr uint32_t kPointerSize = sizeof(void*);
// Class pointer plus monitor word (8 bytes on a 32-bit target).
constexpr uint32_t kObjectHeaderSize = 2 * sizeof(void*);
static_assert(kObjectHeaderSize == 16);

struct FieldSizeAndAlignment
{
    uint32_t size;      // bytes
    uint32_t alignment; // bytes, a power of two; 0 only for types that cannot be stored
};

// Where one list of fields starts: the parent's sizes, or the object header for a root class.
struct FieldLayoutStart
{
    uint32_t total;     // first offset available to the new fields
    uint32_t end;       // end of the last inherited field (before rounding)
    uint32_t alignment; // alignment inherited so far
};

struct FieldLayoutResult
{
    uint32_t totalSize;  // end rounded up to the alignment
    uint32_t actualSize; // end of the last field
    uint32_t alignment;
};

enum class FieldStorage : uint8_t
{
    kInstance,
    kStatic,
    kThreadStatic,
    kNone, // literal (constant) fields take no storage
};

struct FieldLayoutInput
{
    FieldStorage storage;
    FieldSizeAndAlignment size;
    int32_t explicitOffset; // explicit-layout instance fields: bytes from the start of the class's fields;
                            // else -1
};

struct ClassLayoutInput
{
    bool hasParent;
    uint32_t parentInstanceSize;
    uint32_t parentActualSize;
    uint32_t parentAlignment;
    bool isValueType;
    bool explicitLayout;  // TypeAttributes 0x10
    uint32_t packingSize; // 0 = default, else caps each instance field's alignment
};

struct ClassLayoutResult
{
    uint32_t instanceSize; // object header included; boxed size for value types
    uint32_t actualSize;
    uint32_t minimumAlignment;
    uint32_t staticFieldsSize;
    uint32_t threadStaticFieldsSize;
};

class ClassLayout
{
public:
    // Size and alignment of a field of the given element type, after an enumeration has been
    // replaced by its underlying type. VALUETYPE fields and GENERICINST fields of value-type
    // definitions take GetValueTypeFieldSize of their class instead. Types that cannot be
    // stored in a field (BYREF, TYPEDBYREF, unknown codes) give {0, 0}.
    static FieldSizeAndAlignment GetFieldSize(uint8_t elementType, bool byref);
    // A field holding a struct: its value (the boxed size minus the header) and its alignment.
    static FieldSizeAndAlignment GetValueTypeFieldSize(uint32_t instanceSize, uint32_t minimumAlignment);

    static FieldLayoutStart GetInstanceStart(const ClassLayoutInput& input);

    // Places `count` fields in order after `start`; offsets[i] receives field i's offset. An
    // alignment of 0 is taken as 1 so that a field never lands on offset 0 by accident.
    static FieldLayoutResult LayoutFields(const FieldLayoutStart& start, const FieldSizeAndAlignment* fields,
                                          size_t count, int32_t* offsets);

    // The whole field step of a class: instance fields from the parent's sizes, static and
    // thread-static fields each from offset 0. offsets[i] receives field i's instance offset,
    // static offset, kThreadStaticFieldOffset (-1) or 0 for a literal. threadStaticOffsets, when
    // given, receives each thread-static field's offset inside the class's thread-static block
    // (-1 for the other fields).
    static ClassLayoutResult LayoutClass(const ClassLayoutInput& input, const FieldLayoutInput* fields,
                                         size_t count, int32_t* offsets,
                                         int32_t* threadStaticOffsets = nullptr);

    static uint32_t AlignUp(uint32_t value, uint32_t alignment);
};

} // namespace qorv::vm
