#pragma once
// Type records of the script runtime that the converted code's registration tables hand over:
// QorvType and the generic records it points at. Class, method and field records build on these.
// Records are made once (by the registration tables or by the runtime), never freed or moved,
// so they compare by address.
#include <cstdint>
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"

struct QorvType;
struct QorvClass;

// Bounds of a multi-dimensional or bounded array type (element type ARRAY).
struct QorvArrayType
{
    const QorvType* elementType;
    uint8_t rank;
    uint8_t sizeCount;
    uint8_t lowerBoundCount;
    const int32_t* sizes;       // sizeCount entries, or null
    const int32_t* lowerBounds; // lowerBoundCount entries, or null
};

// A list of type arguments, unique per list once registered with the runtime.
struct QorvGenericInst
{
    uint32_t typeArgumentCount;
    const QorvType* const* typeArguments;
};

struct QorvGenericContext
{
    const QorvGenericInst* classInstance;  // null when none
    const QorvGenericInst* methodInstance; // null when none
};

// A generic class instance: its definition and type arguments. cachedClass is filled by the
// runtime the first time the instance's class is needed, which is why the converted code's
// records of this kind are writable.
struct QorvGenericClass
{
    int32_t typeDefinitionIndex; // the generic definition; -1 for an instance the converter did not make
    QorvGenericContext context;  // classInstance holds the type arguments
    QorvClass* cachedClass;
};

// A type: two words on a 32-bit target (`data` and an attribute word); here `data` is
// pointer-sized. The attribute word: bits 0-15 `attrs` (a field's FieldAttributes or a
// parameter's ParamAttributes), bits 16-23 `type` (QorvTypeEnum), bit 30 `byref`.
struct QorvType
{
    union
    {
        int32_t typeDefinitionIndex;    // VALUETYPE, CLASS
        int32_t genericParameterIndex;  // VAR, MVAR
        const QorvType* elementType;    // PTR, SZARRAY
        const QorvArrayType* arrayType; // ARRAY
        QorvGenericClass* genericClass; // GENERICINST
    } data;
    uint32_t attrs : 16;
    uint32_t type : 8;
    uint32_t unused24 : 6;
    uint32_t byref : 1;
    uint32_t unused31 : 1;
};
static_assert(sizeof(QorvType) == 2 * sizeof(void*), "data word plus the attribute word, padded");

// ECMA-335 attribute bits the runtime and tools test.
enum QorvFieldAttributes : uint16_t
{
    kFieldAttributeStatic = 0x0010,
    kFieldAttributeInitOnly = 0x0020,
    kFieldAttributeLiteral = 0x0040,
    kFieldAttributeSpecialName = 0x0200,
    kFieldAttributeHasFieldRVA = 0x0100,
    kFieldAttributeRTSpecialName = 0x0400,
    kFieldAttributeHasDefault = 0x8000,
    kFieldAttributePublic = 0x0006,
    kFieldAttributePrivate = 0x0001,
};

enum QorvMethodAttributes : uint16_t
{
    kMethodAttributePrivate = 0x0001,
    kMethodAttributePublic = 0x0006,
    kMethodAttributeVisibilityMask = 0x0007,
    kMethodAttributeStatic = 0x0010,
    kMethodAttributeFinal = 0x0020,
    kMethodAttributeVirtual = 0x0040,
    kMethodAttributeHideBySig = 0x0080,
    kMethodAttributeNewSlot = 0x0100,
    kMethodAttributeAbstract = 0x0400,
    kMethodAttributeSpecialName = 0x0800,
    kMethodAttributeRTSpecialName = 0x1000,
};

enum QorvTypeAttributes : uint32_t
{
    kTypeAttributePublic = 0x00000001,
    kTypeAttributeNestedPublic = 0x00000002,
    kTypeAttributeVisibilityMask = 0x00000007,
    kTypeAttributeSequentialLayout = 0x00000008,
    kTypeAttributeExplicitLayout = 0x00000010,
    kTypeAttributeLayoutMask = 0x00000018,
    kTypeAttributeInterface = 0x00000020,
    kTypeAttributeAbstract = 0x00000080,
    kTypeAttributeSealed = 0x00000100,
    kTypeAttributeSpecialName = 0x00000400,
    kTypeAttributeImport = 0x00001000,
    kTypeAttributeSerializable = 0x00002000,
    kTypeAttributeBeforeFieldInit = 0x00100000,
};

enum QorvParamAttributes : uint16_t
{
    kParamAttributeIn = 0x0001,
    kParamAttributeOut = 0x0002,
    kParamAttributeOptional = 0x0010,
    kParamAttributeHasDefault = 0x1000,
};
