#pragma once
// Layout of the script metadata file "global-metadata.dat", shared by the runtime (which maps the
// file and reads these records in place) and by the tools that write it. One copy only.
//
// The file is byte-exact little-endian and independent of the host's pointer size: every record
// below is made of 32-bit and 16-bit integers only. A 256-byte header of (offset, size) pairs
// locates each table; a record lies at table offset + index * record size.
//
// Index conventions: index fields are 0-based record indices into the named table, -1 means
// none. A string index is a byte offset into the string area (0-terminated UTF-8). A "type
// index" selects an entry of the types array of QorvMetadataRegistration, not a record of this
// file. A custom-attribute index of 0 or -1 means "no attributes".
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "metadata records are read in place as little-endian");

// Bytes 0-7 of the file: a signature and the format version. The loader refuses a file whose
// signature or version differs, so a foreign or older file never has its tables read.
constexpr int32_t kQorvMetadataSanity = 0x56524F51; // "QORV"
constexpr int32_t kQorvMetadataVersion = 1;

// Tables in header order; table i's (offset, size) pair is at byte 8 + 8 * i.
enum QorvMetadataTable : int32_t
{
    kMetadataStringLiterals = 0,       // QorvStringLiteral
    kMetadataStringLiteralData,        // bytes: UTF-8 of the literals, not 0-terminated
    kMetadataStrings,                  // bytes: 0-terminated UTF-8 names
    kMetadataEvents,                   // QorvEventDefinition
    kMetadataProperties,               // QorvPropertyDefinition
    kMetadataMethods,                  // QorvMethodDefinition
    kMetadataParameterDefaultValues,   // QorvParameterDefaultValue
    kMetadataFieldDefaultValues,       // QorvFieldDefaultValue
    kMetadataDefaultValueData,         // bytes: encoded constants
    kMetadataUnused80,                 // not read by the runtime
    kMetadataParameters,               // QorvParameterDefinition
    kMetadataFields,                   // QorvFieldDefinition
    kMetadataGenericParameters,        // QorvGenericParameter
    kMetadataUnused112,                // not read by the runtime
    kMetadataGenericContainers,        // QorvGenericContainer
    kMetadataNestedTypes,              // int32 type-definition index
    kMetadataInterfaces,               // int32 type index
    kMetadataVTableMethods,            // int32 encoded method index
    kMetadataInterfaceOffsets,         // QorvInterfaceOffsetPair
    kMetadataTypeDefinitions,          // QorvTypeDefinition
    kMetadataGenericContextEntries,    // QorvGenericContextEntry
    kMetadataImages,                   // QorvImageDefinition
    kMetadataAssemblies,               // QorvAssemblyDefinition
    kMetadataUsageLists,               // QorvMetadataUsageList
    kMetadataUsagePairs,               // QorvMetadataUsagePair
    kMetadataFieldRefs,                // QorvFieldRef
    kMetadataUnused216,                // not read by the runtime
    kMetadataCustomAttributeRanges,    // QorvCustomAttributeTypeRange
    kMetadataCustomAttributeTypes,     // int32 type index
    kMetadataUnresolvedCallTypes,      // int32 type index
    kMetadataUnresolvedCallSignatures, // QorvUnresolvedCallSignature
    kMetadataTableCount
};

struct QorvMetadataTableRange
{
    int32_t offset; // bytes from the start of the file
    int32_t size;   // bytes
};

struct QorvGlobalMetadataHeader
{
    int32_t sanity;  // kQorvMetadataSanity
    int32_t version; // kQorvMetadataVersion
    QorvMetadataTableRange tables[kMetadataTableCount];
};
static_assert(sizeof(QorvGlobalMetadataHeader) == 256);
static_assert(offsetof(QorvGlobalMetadataHeader, tables) == 8);

// Element types of a type record (ECMA-335 II.23.1.16). Also the codes of default-value data.
enum QorvTypeEnum : uint8_t
{
    kQorvTypeEnd = 0x00,
    kQorvTypeVoid = 0x01,
    kQorvTypeBoolean = 0x02,
    kQorvTypeChar = 0x03,
    kQorvTypeI1 = 0x04,
    kQorvTypeU1 = 0x05,
    kQorvTypeI2 = 0x06,
    kQorvTypeU2 = 0x07,
    kQorvTypeI4 = 0x08,
    kQorvTypeU4 = 0x09,
    kQorvTypeI8 = 0x0a,
    kQorvTypeU8 = 0x0b,
    kQorvTypeR4 = 0x0c,
    kQorvTypeR8 = 0x0d,
    kQorvTypeString = 0x0e,
    kQorvTypePtr = 0x0f,
    kQorvTypeByRef = 0x10,
    kQorvTypeValueType = 0x11,
    kQorvTypeClass = 0x12,
    kQorvTypeVar = 0x13,
    kQorvTypeArray = 0x14,
    kQorvTypeGenericInst = 0x15,
    kQorvTypeTypedByRef = 0x16,
    kQorvTypeI = 0x18,
    kQorvTypeU = 0x19,
    kQorvTypeFnPtr = 0x1b,
    kQorvTypeObject = 0x1c,
    kQorvTypeSzArray = 0x1d,
    kQorvTypeMVar = 0x1e,
};

struct QorvStringLiteral
{
    static constexpr QorvMetadataTable kTable = kMetadataStringLiterals;
    int32_t length;    // bytes of UTF-8
    int32_t dataIndex; // byte offset inside the string literal data
};
static_assert(sizeof(QorvStringLiteral) == 8);

struct QorvEventDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataEvents;
    int32_t nameIndex;
    int32_t typeIndex;
    int32_t add; // index into the declaring type's own methods, -1 none
    int32_t remove;
    int32_t raise;
    int32_t customAttributeIndex;
    uint32_t token;
};
static_assert(sizeof(QorvEventDefinition) == 28);

struct QorvPropertyDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataProperties;
    int32_t nameIndex;
    int32_t get; // index into the declaring type's own methods, -1 none
    int32_t set;
    uint32_t attrs; // ECMA-335 PropertyAttributes
    int32_t customAttributeIndex;
    uint32_t token;
};
static_assert(sizeof(QorvPropertyDefinition) == 24);

struct QorvMethodDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataMethods;
    int32_t nameIndex;
    int32_t declaringType; // type-definition index
    int32_t returnType;    // type index
    int32_t parameterStart;
    int32_t customAttributeIndex;
    int32_t genericContainerIndex;   // -1 for a non-generic method
    int32_t methodIndex;             // code index into QorvCodeRegistration::methodPointers, -1 none
    int32_t invokerIndex;            // -1 none
    int32_t reverseCallWrapperIndex; // -1 none
    int32_t genericContextStart;     // -1 none
    int32_t genericContextCount;     // the runtime reads the low 16 bits, signed
    uint32_t token;
    uint16_t flags;  // ECMA-335 MethodAttributes
    uint16_t iflags; // ECMA-335 MethodImplAttributes
    uint16_t slot;   // vtable slot; kQorvInvalidSlot for non-virtual methods
    uint16_t parameterCount;
};
static_assert(sizeof(QorvMethodDefinition) == 56);

constexpr uint16_t kQorvInvalidSlot = 0xFFFF;

struct QorvParameterDefaultValue
{
    static constexpr QorvMetadataTable kTable = kMetadataParameterDefaultValues;
    int32_t parameterIndex; // absolute index into the parameters table
    int32_t typeIndex;      // type of the constant
    int32_t dataIndex;      // byte offset into the default value data, -1 none
};
static_assert(sizeof(QorvParameterDefaultValue) == 12);

struct QorvFieldDefaultValue
{
    static constexpr QorvMetadataTable kTable = kMetadataFieldDefaultValues;
    int32_t fieldIndex; // absolute index into the fields table
    int32_t typeIndex;
    int32_t dataIndex;
};
static_assert(sizeof(QorvFieldDefaultValue) == 12);

struct QorvParameterDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataParameters;
    int32_t nameIndex;
    uint32_t token;
    int32_t customAttributeIndex;
    int32_t typeIndex;
};
static_assert(sizeof(QorvParameterDefinition) == 16);

struct QorvFieldDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataFields;
    int32_t nameIndex;
    int32_t typeIndex;
    int32_t customAttributeIndex;
    uint32_t token;
};
static_assert(sizeof(QorvFieldDefinition) == 16);

struct QorvGenericParameter
{
    static constexpr QorvMetadataTable kTable = kMetadataGenericParameters;
    int32_t ownerIndex; // generic-container index
    int32_t nameIndex;
    // Not read by the runtime; our writer keeps the position inside the container and the
    // ECMA-335 GenericParamAttributes here for reflection and tools.
    int16_t constraintsStart;
    int16_t constraintsCount;
    uint16_t num;
    uint16_t flags;
};
static_assert(sizeof(QorvGenericParameter) == 16);

struct QorvGenericContainer
{
    static constexpr QorvMetadataTable kTable = kMetadataGenericContainers;
    int32_t ownerIndex; // type-definition index, or method-definition index when isMethod
    int32_t typeArgumentCount;
    int32_t isMethod;
    int32_t genericParameterStart;
};
static_assert(sizeof(QorvGenericContainer) == 16);

struct QorvInterfaceOffsetPair
{
    static constexpr QorvMetadataTable kTable = kMetadataInterfaceOffsets;
    int32_t interfaceTypeIndex;
    int32_t offset; // first vtable slot of the interface in the implementing class
};
static_assert(sizeof(QorvInterfaceOffsetPair) == 8);

enum QorvGenericContextEntryKind : int32_t
{
    kGenericContextType = 1,   // index: type index
    kGenericContextClass = 2,  // index: type index
    kGenericContextMethod = 3, // index: method-instance index of QorvMetadataRegistration
};

struct QorvGenericContextEntry
{
    static constexpr QorvMetadataTable kTable = kMetadataGenericContextEntries;
    int32_t kind;
    int32_t index;
};
static_assert(sizeof(QorvGenericContextEntry) == 8);

// Bits of QorvTypeDefinition::bitfield.
enum QorvTypeDefinitionBits : uint32_t
{
    kTypeDefinitionValueType = 1u << 0,
    kTypeDefinitionEnum = 1u << 1,
    kTypeDefinitionHasFinalizer = 1u << 2,
    kTypeDefinitionHasClassConstructor = 1u << 3,
    kTypeDefinitionBlittable = 1u << 4,
    kTypeDefinitionComImport = 1u << 5,
    kTypeDefinitionPackingShift = 6, // bits 6-9: packing code
    kTypeDefinitionPackingMask = 0xFu << 6,
};

// Packing code of the type-definition bit field to packing size: 1->1 ... 8->128, else 0.
constexpr uint8_t PackingSizeFromCode(uint32_t code)
{
    return code >= 1 && code <= 8 ? static_cast<uint8_t>(1u << (code - 1)) : 0;
}

struct QorvTypeDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataTypeDefinitions;
    int32_t nameIndex;
    int32_t namespaceIndex;
    int32_t customAttributeIndex;
    int32_t byvalTypeIndex;
    int32_t byrefTypeIndex;     // the `this` type
    int32_t declaringTypeIndex; // -1 none
    int32_t parentIndex;        // -1 none
    int32_t elementTypeIndex;   // enumerations: the underlying type; -1 for other types
    int32_t genericContextStart;
    int32_t genericContextCount;   // low 16 bits read, signed
    int32_t genericContainerIndex; // -1 none
    int32_t delegateWrapperIndex;  // -1 none
    int32_t unused48;
    int32_t wrapperFactoryIndex;      // -1 none
    int32_t interfaceIdentifierIndex; // -1 none
    uint32_t flags;                   // ECMA-335 TypeAttributes
    int32_t fieldStart;
    int32_t methodStart;
    int32_t eventStart;
    int32_t propertyStart;
    int32_t nestedTypesStart;
    int32_t interfacesStart;
    int32_t vtableStart;
    int32_t interfaceOffsetsStart;
    uint16_t methodCount;
    uint16_t propertyCount;
    uint16_t fieldCount;
    uint16_t eventCount;
    uint16_t nestedTypeCount;
    uint16_t vtableCount;
    uint16_t interfacesCount;
    uint16_t interfaceOffsetsCount;
    uint32_t bitfield; // QorvTypeDefinitionBits
    uint32_t token;
};
static_assert(sizeof(QorvTypeDefinition) == 120);
static_assert(offsetof(QorvTypeDefinition, methodCount) == 96);
static_assert(offsetof(QorvTypeDefinition, bitfield) == 112);

struct QorvImageDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataImages;
    int32_t nameIndex;
    int32_t assemblyIndex;
    int32_t typeStart;
    uint32_t typeCount;
    int32_t unused16; // copied by the runtime, never read
    uint32_t token;
};
static_assert(sizeof(QorvImageDefinition) == 24);

struct QorvAssemblyName
{
    int32_t nameIndex;
    int32_t cultureIndex; // -1 for the neutral culture
    int32_t unused8;
    int32_t unused12;
    uint32_t hashAlgorithm;
    int32_t unused20;
    uint32_t flags; // bit 8: retargetable
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t revision;
    uint8_t publicKeyToken[8]; // zero bytes when the assembly has none
};
static_assert(sizeof(QorvAssemblyName) == 52);

struct QorvAssemblyDefinition
{
    static constexpr QorvMetadataTable kTable = kMetadataAssemblies;
    int32_t imageIndex;
    int32_t customAttributeIndex;
    int32_t unused8;
    int32_t unused12;
    QorvAssemblyName aname;
};
static_assert(sizeof(QorvAssemblyDefinition) == 68);
static_assert(offsetof(QorvAssemblyDefinition, aname) == 16);

struct QorvMetadataUsageList
{
    static constexpr QorvMetadataTable kTable = kMetadataUsageLists;
    int32_t start; // first pair
    int32_t count;
};
static_assert(sizeof(QorvMetadataUsageList) == 8);

struct QorvMetadataUsagePair
{
    static constexpr QorvMetadataTable kTable = kMetadataUsagePairs;
    int32_t destinationIndex;    // index into QorvMetadataRegistration::metadataUsages
    uint32_t encodedSourceIndex; // EncodeMetadataUsage
};
static_assert(sizeof(QorvMetadataUsagePair) == 8);

struct QorvFieldRef
{
    static constexpr QorvMetadataTable kTable = kMetadataFieldRefs;
    int32_t typeIndex;
    int32_t fieldIndex; // field number within the type, 0-based, declaration order
};
static_assert(sizeof(QorvFieldRef) == 8);

struct QorvCustomAttributeTypeRange
{
    static constexpr QorvMetadataTable kTable = kMetadataCustomAttributeRanges;
    int32_t start; // first entry of the custom attribute types table
    int32_t count;
};
static_assert(sizeof(QorvCustomAttributeTypeRange) == 8);

// Signature i belongs to the code registration's unresolved virtual-call stub i: the return type
// followed by the parameter types, entries of the unresolved-call parameter types table.
struct QorvUnresolvedCallSignature
{
    static constexpr QorvMetadataTable kTable = kMetadataUnresolvedCallSignatures;
    int32_t start;
    int32_t count;
};
static_assert(sizeof(QorvUnresolvedCallSignature) == 8);

// Encoded metadata usages: bits 29-31 kind, bits 0-28 index. Kinds 3 and 6 also encode method
// references of the vtable methods table; an index part of 0 there means "no method".
enum QorvMetadataUsageKind : uint32_t
{
    kUsageInvalid = 0,
    kUsageClass = 1,         // type index; the slot receives the class
    kUsageType = 2,          // type index; the slot receives the QorvType
    kUsageMethodDef = 3,     // method-definition index
    kUsageFieldInfo = 4,     // field-reference index
    kUsageStringLiteral = 5, // string-literal index
    kUsageMethodRef = 6,     // method-instance index of QorvMetadataRegistration
    kUsageUnused7 = 7,
};

constexpr uint32_t kUsageIndexMask = 0x1FFFFFFFu;
constexpr uint32_t kUsageKindShift = 29;

constexpr uint32_t EncodeMetadataUsage(QorvMetadataUsageKind kind, uint32_t index)
{
    return (static_cast<uint32_t>(kind) << kUsageKindShift) | (index & kUsageIndexMask);
}
constexpr QorvMetadataUsageKind GetMetadataUsageKind(uint32_t encoded)
{
    return static_cast<QorvMetadataUsageKind>(encoded >> kUsageKindShift);
}
constexpr uint32_t GetMetadataUsageIndex(uint32_t encoded)
{
    return encoded & kUsageIndexMask;
}

// Record size of each table; 1 for the byte areas, 4 for the int32 tables, 0 for the tables the
// runtime does not read.
constexpr int32_t kQorvMetadataRecordSizes[kMetadataTableCount] = {
    sizeof(QorvStringLiteral),
    1,
    1,
    sizeof(QorvEventDefinition),
    sizeof(QorvPropertyDefinition),
    sizeof(QorvMethodDefinition),
    sizeof(QorvParameterDefaultValue),
    sizeof(QorvFieldDefaultValue),
    1,
    0,
    sizeof(QorvParameterDefinition),
    sizeof(QorvFieldDefinition),
    sizeof(QorvGenericParameter),
    0,
    sizeof(QorvGenericContainer),
    4,
    4,
    4,
    sizeof(QorvInterfaceOffsetPair),
    sizeof(QorvTypeDefinition),
    sizeof(QorvGenericContextEntry),
    sizeof(QorvImageDefinition),
    sizeof(QorvAssemblyDefinition),
    sizeof(QorvMetadataUsageList),
    sizeof(QorvMetadataUsagePair),
    sizeof(QorvFieldRef),
    0,
    sizeof(QorvCustomAttributeTypeRange),
    4,
    4,
    sizeof(QorvUnresolvedCallSignature),
};

// Human-readable table names for error messages.
const char* GetMetadataTableName(QorvMetadataTable table);
