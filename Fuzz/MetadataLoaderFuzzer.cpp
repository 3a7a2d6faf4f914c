// Feeds arbitrary bytes to the script metadata loader. Input whose first byte is even is loaded
// as it is; otherwise the rest of the input is a list of (offset, byte) patches applied to a
// small well-formed file, so that damage reaches the record checks behind the header. Whatever
// the loader accepts is then read the way the runtime reads it, following every index, and
// checked against a matching registration; the sanitizers catch any read the checks let through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Libraries/libqorv/vm/MetadataValidator.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"

namespace
{

using namespace qorv::vm;

// Both walks store their sums here. The variable is volatile, so the store must happen and the
// reads that feed the sum cannot be dropped as unused work.
volatile uint32_t g_Sink;

// Appends one table to the file image and records in range where it landed. The offset is taken
// after the padding and the size counts bytes, not records, without the padding. The two-byte
// literal data, for example, gets size 2, and the next call adds two zero bytes before the string
// table.
template <class T>
void Add(std::vector<uint8_t>& out, const std::vector<T>& records, QorvMetadataTableRange& range)
{
    // Each table starts on a four-byte boundary from the start of the file, even after byte tables
    // of odd length.
    while (out.size() % 4)
        out.push_back(0);
    range.offset = static_cast<int32_t>(out.size());
    range.size = static_cast<int32_t>(records.size() * sizeof(T));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(records.data());
    out.insert(out.end(), p, p + range.size);
}

// Type records of the matching registration: 0 void, 1 int, 2 string, 3 object, 4-6 the three
// classes by value, 7 the generic parameter T, 8-10 the classes by reference.
QorvType g_Types[11];
// MakeTemplate fills these pointers. They and the records they point to have static storage, so
// the registration stays valid for the whole run.
const QorvType* g_TypePointers[11];
// The third type's single field lies at offset 16. The list of offset lists below is indexed by
// type definition, and the two types without fields have a null entry.
const int32_t g_ThingOffsets[] = {16};
const int32_t* g_FieldOffsets[3] = {nullptr, nullptr, g_ThingOffsets};
const QorvTypeSizes g_Sizes[3] = {{16, -1, 0, 0}, {16, -1, 0, 0}, {24, -1, 0, 0}};
const QorvTypeSizes* g_SizePointers[3] = {&g_Sizes[0], &g_Sizes[1], &g_Sizes[2]};
const QorvMethodInstance g_MethodInstances[1] = {{-1, -1, -1}};
// One slot for each destination 0 to 2 that the template's usage pairs name. The first and the
// last pair share slot 0, so four pairs need only three slots.
void* g_Slots[3];
void** g_SlotPointers[3] = {&g_Slots[0], &g_Slots[1], &g_Slots[2]};
// Both registrations start zeroed and MakeTemplate sets only the counts and pointers listed there.
// The counts have to agree with the tables of the template, for example two attribute ranges and
// one unresolved-call signature.
QorvCodeRegistration g_Code;
QorvMetadataRegistration g_Metadata;

// Object, the interface IRun { void Run(); } and Thing`1<T> : Object, IRun { T value = "hi";
// void Run(int x = 7); property and event over Run }, in two assemblies, with a literal, a
// usage list, a field reference, an attribute list and an unresolved-call signature.
std::vector<uint8_t> MakeTemplate()
{
    // The order here fixes the type record numbers that all tables below use as plain integers.
    // Inserting a kind shifts them, so every such number would have to change with it.
    const uint8_t kinds[11] = {kQorvTypeVoid,  kQorvTypeI4,    kQorvTypeString, kQorvTypeObject,
                               kQorvTypeClass, kQorvTypeClass, kQorvTypeClass,  kQorvTypeVar,
                               kQorvTypeClass, kQorvTypeClass, kQorvTypeClass};
    for (int i = 0; i < 11; ++i)
    {
        g_Types[i].type = kinds[i];
        // Records 4 to 6 and 8 to 10 both map to definitions 0 to 2: record 5 gives 5 - 4 = 1 and
        // record 9 gives 9 - 8 = 1, both IRun. The remaining records get 0.
        g_Types[i].data.typeDefinitionIndex = i >= 8 ? i - 8 : (i >= 4 && i <= 6 ? i - 4 : 0);
        g_Types[i].byref = i >= 8;
        g_TypePointers[i] = &g_Types[i];
    }
    // These two counts match the two entries of attributeRanges and the one entry of signatures
    // below.
    g_Code.customAttributeCount = 2;
    g_Code.unresolvedVirtualCallCount = 1;
    g_Metadata.typesCount = 11;
    g_Metadata.types = g_TypePointers;
    g_Metadata.methodInstancesCount = 1;
    g_Metadata.methodInstances = g_MethodInstances;
    g_Metadata.fieldOffsetsCount = 3;
    g_Metadata.fieldOffsets = g_FieldOffsets;
    g_Metadata.typeSizesCount = 3;
    g_Metadata.typeSizes = g_SizePointers;
    g_Metadata.metadataUsagesCount = 3;
    g_Metadata.metadataUsages = g_SlotPointers;

    // The leading NUL makes offset 0 the empty string and gives every name a NUL in front, which
    // the lookup below relies on. A name starting with an octal digit would be swallowed by the \0
    // escape before it.
    const char stringArea[] =
        "\0System\0Object\0IRun\0Thing`1\0T\0Run\0x\0value\0mscorlib.dll\0Game.dll\0Game";
    // Finds the offset of a whole name. A match must follow a NUL and end at one, so "Run" gives
    // 30, its own entry, and not 16, the tail of "IRun"; "Game" likewise skips "Game.dll".
    auto at = [&](const char* s)
    {
        for (size_t i = 1; i < sizeof(stringArea); ++i)
            if (stringArea[i - 1] == 0 && strcmp(stringArea + i, s) == 0)
                return static_cast<int32_t>(i);
        // A name that is not in the area yields offset 0, the empty string, so a misspelt name
        // here goes unnoticed by the lookup.
        return 0;
    };
    // sizeof counts the closing NUL, so the last name is terminated inside the table too.
    std::vector<uint8_t> strings(stringArea, stringArea + sizeof(stringArea));
    std::vector<uint8_t> literalData = {'h', 'i'};
    // Literals are counted, not terminated: two bytes from offset 0 of literalData.
    std::vector<QorvStringLiteral> literals = {{2, 0}};
    // Two constants back to back: at offset 0 a string as a four-byte length 2 and its bytes, at
    // offset 6 the integer 7. The default-value records below refer to them by these offsets, and
    // the second one is not aligned.
    std::vector<uint8_t> defaultData = {2, 0, 0, 0, 'h', 'i', 7, 0, 0, 0};

    // Definition 0 is Object, 1 is IRun and 2 is Thing`1. In the index fields -1 means none, as 0
    // is a valid record.
    std::vector<QorvTypeDefinition> types(3);
    for (int i = 0; i < 3; ++i)
    {
        QorvTypeDefinition& t = types[i];
        t.namespaceIndex = at("System");
        t.byvalTypeIndex = 4 + i;
        t.byrefTypeIndex = 8 + i;
        t.declaringTypeIndex = -1;
        // A parent is given as a type record, not as a definition: 4 is Object by value.
        t.parentIndex = i == 2 ? 4 : -1;
        t.elementTypeIndex = -1;
        t.genericContextStart = -1;
        t.genericContainerIndex = -1;
        t.delegateWrapperIndex = t.wrapperFactoryIndex = t.interfaceIdentifierIndex = -1;
        // Method 0 belongs to no type, so that index 0 can mean "no method" in encoded references.
        // The types' own methods therefore start at 1.
        t.methodStart = 1;
    }
    types[0].nameIndex = at("Object");
    types[1].nameIndex = at("IRun");
    types[1].flags = 0xA0;
    types[1].methodCount = 1;
    types[1].vtableStart = 0;
    types[1].vtableCount = 1;
    // The nested table's one entry is definition 2, so IRun lists Thing`1 as nested and the
    // nested-type loop of Walk has an index to follow.
    types[1].nestedTypesStart = 0;
    types[1].nestedTypeCount = 1;
    QorvTypeDefinition& thing = types[2];
    thing.nameIndex = at("Thing`1");
    // Selects the second attribute range, which holds one attribute. The other types keep index 0,
    // the empty range.
    thing.customAttributeIndex = 1;
    thing.genericContainerIndex = 0;
    thing.genericContextStart = 0;
    thing.genericContextCount = 1;
    thing.fieldCount = 1;
    thing.methodStart = 2;
    thing.methodCount = 1;
    thing.propertyCount = 1;
    thing.eventCount = 1;
    thing.interfacesCount = 1;
    // The vtable table is shared: IRun owns entry 0 and this type entry 1, which refer to methods
    // 1 and 2.
    thing.vtableStart = 1;
    thing.vtableCount = 1;
    thing.interfaceOffsetsCount = 1;

    // Method 0 is the unused record with every reference at -1; the two real methods start as
    // copies of it and then set only what differs.
    std::vector<QorvMethodDefinition> methods(3);
    for (QorvMethodDefinition& m : methods)
    {
        m.declaringType = -1;
        m.genericContainerIndex = m.methodIndex = m.invokerIndex = m.reverseCallWrapperIndex = -1;
        m.genericContextStart = -1;
        m.slot = kQorvInvalidSlot;
    }
    methods[1] = methods[2] = methods[0];
    methods[1].nameIndex = methods[2].nameIndex = at("Run");
    methods[1].declaringType = 1;
    methods[1].slot = 0;
    methods[2].declaringType = 2;
    methods[2].parameterCount = 1;
    methods[2].slot = 0;

    std::vector<QorvParameterDefinition> parameters = {{at("x"), 0x08000001, 0, 1}};
    // Type record 7 makes the field's type the generic parameter T, while its default value below
    // is stored as a string, type record 2.
    std::vector<QorvFieldDefinition> fields = {{at("value"), 7, 0, 0x04000001}};
    std::vector<QorvFieldDefaultValue> fieldDefaults = {{0, 2, 0}};
    // Parameter 0 has type record 1, int, and its constant at offset 6 of defaultData, which is
    // the 7.
    std::vector<QorvParameterDefaultValue> parameterDefaults = {{0, 1, 6}};
    // Accessors count from the declaring type's first method: 0 here means method 2 + 0 = 2, and
    // -1 means there is no such accessor. The event below follows the same rule.
    std::vector<QorvPropertyDefinition> properties = {{at("Run"), 0, -1, 0, 0, 0}};
    std::vector<QorvEventDefinition> events = {{at("Run"), 3, 0, -1, -1, 0, 0}};
    std::vector<QorvGenericParameter> genericParameters = {{0, at("T"), 0, 0, 0, 0}};
    // Owner is definition 2, with one type argument starting at generic parameter 0. That
    // parameter names container 0 as its owner, so the two records point at each other.
    std::vector<QorvGenericContainer> containers = {{2, 1, 0, 0}};
    std::vector<int32_t> nested = {2};
    std::vector<int32_t> interfaces = {5};
    std::vector<int32_t> vtable = {static_cast<int32_t>(EncodeMetadataUsage(kUsageMethodDef, 1)),
                                   static_cast<int32_t>(EncodeMetadataUsage(kUsageMethodDef, 2))};
    std::vector<QorvInterfaceOffsetPair> interfaceOffsets = {{5, 0}};
    std::vector<QorvGenericContextEntry> context = {{kGenericContextType, 7}};
    // The images split the definitions without a gap: types 0 and 1 belong to the first, type 2 to
    // the second. Each image names its assembly, and the assembly names the image back.
    std::vector<QorvImageDefinition> images = {{at("mscorlib.dll"), 0, 0, 2, -1, 1},
                                               {at("Game.dll"), 1, 2, 1, -1, 1}};
    std::vector<QorvAssemblyDefinition> assemblies(2);
    assemblies[0].aname.nameIndex = at("System");
    assemblies[0].aname.cultureIndex = -1;
    assemblies[1].imageIndex = 1;
    assemblies[1].aname.nameIndex = at("Game");
    assemblies[1].aname.cultureIndex = -1;
    std::vector<QorvMetadataUsageList> usageLists = {{0, 4}};
    // Each pair gives a destination slot and an encoded source: type record 6, literal 0, method 2
    // and field reference 0. That puts four kinds of source in the one usage list.
    std::vector<QorvMetadataUsagePair> usagePairs = {{0, EncodeMetadataUsage(kUsageClass, 6)},
                                                     {1, EncodeMetadataUsage(kUsageStringLiteral, 0)},
                                                     {2, EncodeMetadataUsage(kUsageMethodDef, 2)},
                                                     {0, EncodeMetadataUsage(kUsageFieldInfo, 0)}};
    std::vector<QorvFieldRef> fieldRefs = {{6, 0}};
    std::vector<QorvCustomAttributeTypeRange> attributeRanges = {{0, 0}, {0, 1}};
    std::vector<int32_t> attributeTypes = {4};
    std::vector<int32_t> unresolvedTypes = {0, 3};
    std::vector<QorvUnresolvedCallSignature> signatures = {{0, 2}};

    // Space for the header comes first, so the offsets that Add records already count from the
    // start of the file.
    std::vector<uint8_t> out(sizeof(QorvGlobalMetadataHeader));
    QorvGlobalMetadataHeader header{};
    header.sanity = kQorvMetadataSanity;
    header.version = kQorvMetadataVersion;
    // The ranges are collected in the local header. Pointing into out instead would leave t
    // dangling as soon as an insert reallocates the vector.
    QorvMetadataTableRange* t = header.tables;
    Add(out, literals, t[kMetadataStringLiterals]);
    Add(out, literalData, t[kMetadataStringLiteralData]);
    Add(out, strings, t[kMetadataStrings]);
    Add(out, events, t[kMetadataEvents]);
    Add(out, properties, t[kMetadataProperties]);
    Add(out, methods, t[kMetadataMethods]);
    Add(out, parameterDefaults, t[kMetadataParameterDefaultValues]);
    Add(out, fieldDefaults, t[kMetadataFieldDefaultValues]);
    Add(out, defaultData, t[kMetadataDefaultValueData]);
    Add(out, parameters, t[kMetadataParameters]);
    Add(out, fields, t[kMetadataFields]);
    Add(out, genericParameters, t[kMetadataGenericParameters]);
    Add(out, containers, t[kMetadataGenericContainers]);
    Add(out, nested, t[kMetadataNestedTypes]);
    Add(out, interfaces, t[kMetadataInterfaces]);
    Add(out, vtable, t[kMetadataVTableMethods]);
    Add(out, interfaceOffsets, t[kMetadataInterfaceOffsets]);
    Add(out, types, t[kMetadataTypeDefinitions]);
    Add(out, context, t[kMetadataGenericContextEntries]);
    Add(out, images, t[kMetadataImages]);
    Add(out, assemblies, t[kMetadataAssemblies]);
    Add(out, usageLists, t[kMetadataUsageLists]);
    Add(out, usagePairs, t[kMetadataUsagePairs]);
    Add(out, fieldRefs, t[kMetadataFieldRefs]);
    Add(out, attributeRanges, t[kMetadataCustomAttributeRanges]);
    Add(out, attributeTypes, t[kMetadataCustomAttributeTypes]);
    Add(out, unresolvedTypes, t[kMetadataUnresolvedCallTypes]);
    Add(out, signatures, t[kMetadataUnresolvedCallSignatures]);
    // The header can be copied only now, when every range is known.
    memcpy(out.data(), &header, sizeof(header));
    return out;
}

// strlen reads up to the terminator, so a name that runs off the end of the file makes a read the
// address sanitizer can see.
uint32_t Touch(const char* s)
{
    return static_cast<uint32_t>(strlen(s));
}

// Follows every index the runtime follows when it reads a loaded file.
void Walk(const MetadataFile& f)
{
    // The sum has no meaning of its own and may wrap, which is defined for unsigned values. It
    // only ties every read to a result.
    uint32_t sum = 0;
    for (int32_t i = 0; i < f.Count<QorvTypeDefinition>(); ++i)
    {
        const QorvTypeDefinition& t = f.Get<QorvTypeDefinition>(i);
        sum += Touch(f.GetString(t.nameIndex)) + Touch(f.GetString(t.namespaceIndex));
        for (int32_t k = 0; k < t.fieldCount; ++k)
            sum += Touch(f.GetString(f.Get<QorvFieldDefinition>(t.fieldStart + k).nameIndex));
        for (int32_t k = 0; k < t.methodCount; ++k)
        {
            const QorvMethodDefinition& m = f.Get<QorvMethodDefinition>(t.methodStart + k);
            sum += Touch(f.GetString(m.nameIndex));
            for (int32_t p = 0; p < m.parameterCount; ++p)
                sum += Touch(f.GetString(f.Get<QorvParameterDefinition>(m.parameterStart + p).nameIndex));
        }
        for (int32_t k = 0; k < t.propertyCount; ++k)
        {
            const QorvPropertyDefinition& p = f.Get<QorvPropertyDefinition>(t.propertyStart + k);
            // The accessor is relative to the type's first method, so the bound that matters is
            // that of the type's own methods. Negative means absent.
            if (p.get >= 0)
                sum += f.Get<QorvMethodDefinition>(t.methodStart + p.get).slot;
            if (p.set >= 0)
                sum += f.Get<QorvMethodDefinition>(t.methodStart + p.set).slot;
        }
        for (int32_t k = 0; k < t.eventCount; ++k)
        {
            const QorvEventDefinition& e = f.Get<QorvEventDefinition>(t.eventStart + k);
            for (int32_t accessor : {e.add, e.remove, e.raise})
                if (accessor >= 0)
                    sum += f.Get<QorvMethodDefinition>(t.methodStart + accessor).slot;
        }
        // Nested entries are definition indices and are followed within the file. Interface
        // entries below are type records of the registration, so here only the stored number is
        // read.
        for (int32_t k = 0; k < t.nestedTypeCount; ++k)
            sum += f.Get<QorvTypeDefinition>(f.Int32At(kMetadataNestedTypes, t.nestedTypesStart + k)).token;
        for (int32_t k = 0; k < t.interfacesCount; ++k)
            sum += f.Int32At(kMetadataInterfaces, t.interfacesStart + k);
        for (int32_t k = 0; k < t.vtableCount; ++k)
        {
            const uint32_t encoded =
                static_cast<uint32_t>(f.Int32At(kMetadataVTableMethods, t.vtableStart + k));
            // Only direct method references lead into a table of this file; index 0 stands for an
            // empty slot and is skipped.
            if (GetMetadataUsageKind(encoded) == kUsageMethodDef && GetMetadataUsageIndex(encoded) != 0)
                sum += f.Get<QorvMethodDefinition>(GetMetadataUsageIndex(encoded)).flags;
        }
        for (int32_t k = 0; k < t.interfaceOffsetsCount; ++k)
            sum += f.Get<QorvInterfaceOffsetPair>(t.interfaceOffsetsStart + k).offset;
        if (t.genericContainerIndex >= 0)
        {
            const QorvGenericContainer& c = f.Get<QorvGenericContainer>(t.genericContainerIndex);
            for (int32_t k = 0; k < c.typeArgumentCount; ++k)
                sum += Touch(f.GetString(f.Get<QorvGenericParameter>(c.genericParameterStart + k).nameIndex));
        }
        // Only the low 16 bits are the count, read as a signed number: 0x00020001 gives 1, while
        // 0xFFFF gives -1 and the loop does not run.
        const int16_t contextCount = static_cast<int16_t>(t.genericContextCount & 0xFFFF);
        for (int32_t k = 0; k < contextCount; ++k)
            sum += f.Get<QorvGenericContextEntry>(t.genericContextStart + k).index;
    }
    for (int32_t i = 0; i < f.Count<QorvMethodDefinition>(); ++i)
    {
        // A method's record through its declaring class: class methods at (index - first method).
        const QorvMethodDefinition& m = f.Get<QorvMethodDefinition>(i);
        if (m.declaringType >= 0)
        {
            const QorvTypeDefinition& t = f.Get<QorvTypeDefinition>(m.declaringType);
            sum += f.Get<QorvMethodDefinition>(t.methodStart + (i - t.methodStart)).token;
        }
        if (m.genericContainerIndex >= 0)
            sum += f.Get<QorvGenericContainer>(m.genericContainerIndex).typeArgumentCount;
    }
    for (int32_t i = 0; i < f.Count<QorvGenericParameter>(); ++i)
    {
        // The owner index is read against two tables: the container's flag decides whether it is a
        // method or a type definition. In the template it is type 2.
        const QorvGenericContainer& c =
            f.Get<QorvGenericContainer>(f.Get<QorvGenericParameter>(i).ownerIndex);
        sum += c.isMethod ? f.Get<QorvMethodDefinition>(c.ownerIndex).token
                          : f.Get<QorvTypeDefinition>(c.ownerIndex).token;
    }
    for (int32_t i = 0; i < f.Count<QorvImageDefinition>(); ++i)
    {
        const QorvImageDefinition& image = f.Get<QorvImageDefinition>(i);
        sum += Touch(f.GetString(image.nameIndex)) +
               f.Get<QorvAssemblyDefinition>(image.assemblyIndex).imageIndex;
        for (uint32_t k = 0; k < image.typeCount; ++k)
            sum += f.Get<QorvTypeDefinition>(image.typeStart + static_cast<int32_t>(k)).token;
    }
    for (int32_t i = 0; i < f.Count<QorvAssemblyDefinition>(); ++i)
    {
        const QorvAssemblyDefinition& a = f.Get<QorvAssemblyDefinition>(i);
        sum += Touch(f.GetString(a.aname.nameIndex)) + f.Get<QorvImageDefinition>(a.imageIndex).token;
        if (a.aname.cultureIndex >= 0)
            sum += Touch(f.GetString(a.aname.cultureIndex));
    }
    for (int32_t i = 0; i < f.Count<QorvStringLiteral>(); ++i)
    {
        const QorvStringLiteral& l = f.Get<QorvStringLiteral>(i);
        // Literal data has no terminator, so the length alone bounds the read.
        for (int32_t k = 0; k < l.length; ++k)
            sum += static_cast<uint8_t>(f.GetStringLiteralData(l)[k]);
    }
    for (int32_t i = 0; i < f.Count<QorvMetadataUsageList>(); ++i)
    {
        const QorvMetadataUsageList& list = f.Get<QorvMetadataUsageList>(i);
        for (int32_t k = 0; k < list.count; ++k)
        {
            const uint32_t encoded = f.Get<QorvMetadataUsagePair>(list.start + k).encodedSourceIndex;
            const uint32_t index = GetMetadataUsageIndex(encoded);
            // Kinds whose index leads into a table of this file are followed. The template's class
            // reference goes to the default branch, since its index 6 is a type record of the
            // registration.
            switch (GetMetadataUsageKind(encoded))
            {
            case kUsageMethodDef:
                if (index != 0)
                    sum += f.Get<QorvMethodDefinition>(index).token;
                break;
            case kUsageFieldInfo:
                sum += f.Get<QorvFieldRef>(index).fieldIndex;
                break;
            case kUsageStringLiteral:
                sum += f.Get<QorvStringLiteral>(index).length;
                break;
            default:
                break;
            }
        }
    }
    for (int32_t i = 0; i < f.Count<QorvCustomAttributeTypeRange>(); ++i)
    {
        const QorvCustomAttributeTypeRange& r = f.Get<QorvCustomAttributeTypeRange>(i);
        for (int32_t k = 0; k < r.count; ++k)
            sum += f.Int32At(kMetadataCustomAttributeTypes, r.start + k);
    }
    for (int32_t i = 0; i < f.Count<QorvUnresolvedCallSignature>(); ++i)
    {
        const QorvUnresolvedCallSignature& s = f.Get<QorvUnresolvedCallSignature>(i);
        for (int32_t k = 0; k < s.count; ++k)
            sum += f.Int32At(kMetadataUnresolvedCallTypes, s.start + k);
    }
    for (int32_t i = 0; i < f.Count<QorvFieldDefaultValue>(); ++i)
        sum += f.Get<QorvFieldDefinition>(f.Get<QorvFieldDefaultValue>(i).fieldIndex).token;
    for (int32_t i = 0; i < f.Count<QorvParameterDefaultValue>(); ++i)
        sum += f.Get<QorvParameterDefinition>(f.Get<QorvParameterDefaultValue>(i).parameterIndex).token;
    // One store at the end is enough, because the sum depends on every value read above.
    g_Sink = sum;
}

// With the registration checked too: the constants' bytes by their types, and the field
// offsets of each field reference.
void WalkWithRegistration(const MetadataFile& f)
{
    uint32_t sum = 0;
    // Reads one constant the way its type demands. The type index goes into the registration's
    // array without a bounds check here, so this walk may run only after CheckRegistration has
    // accepted the file.
    auto constant = [&](int32_t typeIndex, int32_t dataIndex)
    {
        if (dataIndex < 0)
            return;
        const uint8_t* data = f.GetDefaultValueData(dataIndex);
        switch (g_Metadata.types[typeIndex]->type)
        {
        case kQorvTypeI4:
            // The first and the last byte prove that all four are readable, without an aligned
            // load. For the template's parameter default this adds 7 + 0.
            sum += data[0] + data[3];
            break;
        case kQorvTypeString:
        {
            int32_t length;
            // The length is copied out because a constant can start at any byte offset. In the
            // template it is 2, and the loop then reads 'h' and 'i' at data[4] and data[5].
            memcpy(&length, data, 4);
            for (int32_t k = 0; k < length; ++k)
                sum += data[4 + k];
            break;
        }
        default:
            break;
        }
    };
    for (int32_t i = 0; i < f.Count<QorvFieldDefaultValue>(); ++i)
        constant(f.Get<QorvFieldDefaultValue>(i).typeIndex, f.Get<QorvFieldDefaultValue>(i).dataIndex);
    for (int32_t i = 0; i < f.Count<QorvParameterDefaultValue>(); ++i)
        constant(f.Get<QorvParameterDefaultValue>(i).typeIndex,
                 f.Get<QorvParameterDefaultValue>(i).dataIndex);
    for (int32_t i = 0; i < f.Count<QorvFieldRef>(); ++i)
    {
        // Goes from type record to definition to field offset: the template's reference {6, 0}
        // leads to definition 2, field 0 and offset 16.
        const QorvFieldRef& ref = f.Get<QorvFieldRef>(i);
        const int32_t def = g_Metadata.types[ref.typeIndex]->data.typeDefinitionIndex;
        sum += g_Metadata.fieldOffsets[def][ref.fieldIndex];
    }
    for (int32_t i = 0; i < f.Count<QorvTypeDefinition>(); ++i)
        sum += g_Metadata.typeSizes[i]->instanceSize;
    g_Sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The template must be a file the loader accepts, or the patch mode tests nothing.
    const std::vector<uint8_t> file = MakeTemplate();
    // A vector of 32-bit words gives the bytes four-byte alignment. The word count rounds up, so
    // 10 bytes take 3 words, but the true byte size is what gets passed on.
    std::vector<uint32_t> aligned((file.size() + 3) / 4);
    memcpy(aligned.data(), file.data(), file.size());
    std::string error;
    // The order matters: the file is loaded and compared with the registration only if its own
    // check passed. MakeTemplate has to run before this, as it also fills g_Code and g_Metadata.
    if (!MetadataValidator::ValidateFile(reinterpret_cast<const uint8_t*>(aligned.data()), file.size(),
                                         error) ||
        !MetadataValidator::ValidateRegistration(
            MetadataLoader::LoadMetadataFromMemory(aligned.data(), file.size()), g_Code, g_Metadata, error))
    {
        fprintf(stderr, "MetadataLoaderFuzzer: the template file is refused: %s\n", error.c_str());
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first call and never changed, so each input patches a fresh copy and results do
    // not depend on earlier inputs. The call fills the registration again with the same values.
    static const std::vector<uint8_t> kTemplate = MakeTemplate();
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes;
    // Only the lowest bit of the first byte picks the mode, and that byte is not part of the file
    // or of the patches.
    if ((data[0] & 1) == 0)
    {
        bytes.assign(data + 1, data + size);
    }
    else
    {
        bytes = kTemplate;
        // Each patch takes three bytes, a little-endian offset and a value: after the mode byte,
        // 05 00 2A sets byte 5 to 0x2A. The modulo folds larger offsets back into the file, later
        // patches win at the same offset, and one or two leftover bytes are ignored.
        for (size_t i = 1; i + 2 < size; i += 3)
            bytes[(data[i] | (data[i + 1] << 8)) % bytes.size()] = data[i + 2];
    }
    // A mapping is page-aligned; give the loader the same.
    std::vector<uint32_t> aligned((bytes.size() + 3) / 4);
    // An input of just an even first byte leaves bytes empty. Its data pointer may then be null,
    // which memcpy does not accept even for size 0.
    if (!bytes.empty())
        memcpy(aligned.data(), bytes.data(), bytes.size());
    MetadataFile file = MetadataLoader::LoadMetadataFromMemory(aligned.data(), bytes.size());
    // A refused file is an expected result, not a failure; only accepted files are walked.
    if (!file.IsValid())
        return 0;
    Walk(file);
    // An accepted file may still disagree with the fixed registration, for example after a patch
    // to a type index. Such a file gets only the first walk, which does not touch the
    // registration.
    if (MetadataLoader::CheckRegistration(file, g_Code, g_Metadata))
        WalkWithRegistration(file);
    return 0;
}
