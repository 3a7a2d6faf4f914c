/*
 * Walks a metadata file, and then the converted code's registration, so that later lookups can
 * index both without bounds checks. The work is split in two passes: FileChecker looks at the raw
 * bytes alone, and RegistrationChecker takes a file that passed it and compares its indices with
 * the registration's tables. Both share CheckerBase, whose tests write one message into the
 * caller's string and return false; chains of && carry that false up to Run, so the first fault
 * ends the pass. Inside a pass the order matters where a later step dereferences what an earlier
 * one has tested.
 */
#include "Libraries/libqorv/vm/MetadataValidator.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/MetadataFile.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"

namespace qorv::vm
{

namespace
{

// Shared by both checks: error formatting and range tests in 64-bit arithmetic.
class CheckerBase
{
public:
    // Keeps a reference to the caller's string, which has to outlive the checker. The string is
    // written by Fail alone, so after a passing run it holds whatever it held before.
    explicit CheckerBase(std::string& error) : m_Error(error) {}

protected:
    // Returns false so that a check can report and stop in one return statement. The format
    // attribute counts the hidden this pointer as argument 1, hence 2 for the format and 3 for its
    // first value. A message longer than 511 characters is cut by vsnprintf, which still ends it
    // with a 0 byte.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[512];
        va_list ap;
        va_start(ap, format);
        vsnprintf(buffer, sizeof(buffer), format, ap);
        va_end(ap);
        m_Error = buffer;
        return false;
    }

    // index must select one of `count` entries; -1 passes when allowNone.
    bool CheckIndex(const char* record, int64_t recordIndex, const char* field, int64_t index, int64_t count,
                    const char* target, bool allowNone)
    {
        // The -1 test comes first, since -1 would fail the range test below. Indices arrive
        // widened to 64 bits, so an unsigned 32-bit count or index keeps its value instead of
        // turning negative. With 10 entries, 0 to 9 pass, 10 fails, and -1 passes just where the
        // caller allows it.
        if (allowNone && index == -1)
            return true;
        if (index < 0 || index >= count)
            return Fail("%s %lld: %s %lld is outside the %s (%lld entries)", record, (long long)recordIndex,
                        field, (long long)index, target, (long long)count);
        return true;
    }

    // [start, start + count) must lie within `total` entries. An empty range is not read.
    bool CheckRange(const char* record, int64_t recordIndex, const char* field, int64_t start, int64_t count,
                    int64_t total, const char* target)
    {
        // A negative count is refused even if start looks valid: start 10 with count -3 gives an
        // end of 7, which could pass the test against total.
        if (count < 0)
            return Fail("%s %lld: %s count %lld is negative", record, (long long)recordIndex, field,
                        (long long)count);
        // With no entries the start is left untested, so an empty range may carry any start, -1
        // included. Code that uses start must therefore look at the count first.
        if (count == 0)
            return true;
        // The sum is made in 64 bits, where two 32-bit values cannot overflow. For start 10 and
        // count 5, a table of 15 entries passes (15 > 15 is false) and one of 14 fails, reported
        // as 10..14.
        if (start < 0 || start + count > total)
            return Fail("%s %lld: %s %lld..%lld lie outside the %s (%lld entries)", record,
                        (long long)recordIndex, field, (long long)start, (long long)(start + count - 1),
                        target, (long long)total);
        return true;
    }

    std::string& m_Error;
};

// Reads a generic-context count the way the runtime does: the low 16 bits, signed.
int32_t GenericContextCount(int32_t word)
{
    // The upper 16 bits are dropped and the rest is read as signed: 0x00010003 gives 3, 0x0000FFFF
    // gives -1. CheckGenericContext refuses the negative results.
    return static_cast<int16_t>(static_cast<uint16_t>(word & 0xFFFF));
}

// Checks the bytes of a file on their own, before a MetadataFile view of them exists; it therefore
// has accessors of its own. Where an index points into the registration, which this class does not
// know, it tests the sign at most and leaves the upper bound to RegistrationChecker.
class FileChecker : public CheckerBase
{
public:
    FileChecker(const uint8_t* data, size_t size, std::string& error)
        : CheckerBase(error), m_Data(data), m_Size(size)
    {
    }

    bool Run()
    {
        // CheckHeader has to be first: Count, Table and Ints rely on the table ranges it has
        // tested. The steps after it test an index before following it to another record, so they
        // do not need each other's results, and && stops at the first one that fails.
        return CheckHeader() && CheckStringLiterals() && CheckTypeDefinitions() &&
               CheckEventsAndProperties() && CheckMethods() && CheckParametersAndFields() &&
               CheckDefaultValues() && CheckGenerics() && CheckVTableMethods() &&
               CheckImagesAndAssemblies() && CheckUsages() && CheckAttributesAndSignatures();
    }

private:
    const QorvGlobalMetadataHeader& Header() const
    {
        return *reinterpret_cast<const QorvGlobalMetadataHeader*>(m_Data);
    }
    // Divides without a test for 0, unlike MetadataFile::Count, so it must be asked just about
    // tables that have a record size. The header check has made sure that the size is a whole
    // number of records.
    int32_t Count(QorvMetadataTable t) const { return Header().tables[t].size / kQorvMetadataRecordSizes[t]; }
    template <class T> const T* Table() const
    {
        return reinterpret_cast<const T*>(m_Data + Header().tables[T::kTable].offset);
    }
    const int32_t* Ints(QorvMetadataTable t) const
    {
        return reinterpret_cast<const int32_t*>(m_Data + Header().tables[t].offset);
    }

    bool CheckHeader()
    {
        // These tests go from what needs no read to what does: null, alignment and size come
        // before the first look at a header field. Alignment matters because the header and the
        // records are read in place through typed pointers.
        if (m_Data == nullptr)
            return Fail("there is no data");
        if (reinterpret_cast<uintptr_t>(m_Data) % 4 != 0)
            return Fail("the data does not start at a 4-byte aligned address");
        if (m_Size < sizeof(QorvGlobalMetadataHeader))
            return Fail("the file is %zu bytes, shorter than its %zu-byte header", m_Size,
                        sizeof(QorvGlobalMetadataHeader));
        if (Header().sanity != kQorvMetadataSanity)
            return Fail("the file does not start with the metadata signature (found 0x%08x)",
                        static_cast<uint32_t>(Header().sanity));
        if (Header().version != kQorvMetadataVersion)
            return Fail("the file has format version %d, this runtime reads version %d", Header().version,
                        kQorvMetadataVersion);
        for (int t = 0; t < kMetadataTableCount; ++t)
        {
            const int32_t recordSize = kQorvMetadataRecordSizes[t];
            if (recordSize == 0)
                continue; // not read by the runtime
            const QorvMetadataTableRange& range = Header().tables[t];
            const char* name = GetMetadataTableName(static_cast<QorvMetadataTable>(t));
            // Negative values have to go first: the casts below would turn an offset of -1 into a
            // huge unsigned number, and adding a size of 1 would wrap it to 0, which passes the
            // test against the file size.
            if (range.offset < 0 || range.size < 0)
                return Fail("table '%s' has a negative offset or size (offset %d, size %d)", name,
                            range.offset, range.size);
            // Summed in 64 bits, because offset and size can each be near 2^31 and their sum would
            // overflow an int32. A table may end exactly at the end of the file: offset 900 and
            // size 100 fit a file of 1000 bytes.
            if (static_cast<uint64_t>(range.offset) + static_cast<uint64_t>(range.size) > m_Size)
                return Fail("table '%s' (offset %d, size %d) lies outside the file (%zu bytes)", name,
                            range.offset, range.size, m_Size);
            // Byte areas, with a record size of 1, may start anywhere. The others need an offset
            // that is a multiple of 4, which together with the aligned start of the data makes
            // their records aligned too.
            if (recordSize > 1 && range.offset % 4 != 0)
                return Fail("table '%s' starts at offset %d, which is not a multiple of 4", name,
                            range.offset);
            // Without this, a partial record at the end would be dropped by the division in Count
            // without a word. With 8-byte records, 24 bytes hold 3 of them and 20 bytes are
            // refused.
            if (range.size % recordSize != 0)
                return Fail("table '%s' is %d bytes, not a multiple of its %d-byte records", name, range.size,
                            recordSize);
        }
        const QorvMetadataTableRange& strings = Header().tables[kMetadataStrings];
        // Names are read up to their 0 byte, so a 0 as the last byte stops each read inside the
        // area, whichever valid index it starts from. CheckString can then test the index alone
        // and need not look for the end of the string. An empty area passes here, but then no
        // string index is valid.
        if (strings.size > 0 && m_Data[static_cast<int64_t>(strings.offset) + strings.size - 1] != 0)
            return Fail("the string area does not end with a 0 byte");
        return true;
    }

    bool CheckString(const char* record, int64_t recordIndex, const char* field, int32_t index,
                     bool allowNone = false)
    {
        return CheckIndex(record, recordIndex, field, index, Count(kMetadataStrings), "string area",
                          allowNone);
    }

    bool CheckCustomAttribute(const char* record, int64_t recordIndex, int32_t index)
    {
        // 0 means "no attributes" even when the ranges table is empty.
        if (index == 0 || index == -1)
            return true;
        return CheckIndex(record, recordIndex, "custom-attribute index", index,
                          Count(kMetadataCustomAttributeRanges), "custom attribute ranges", false);
    }

    // Type indices select registration entries; only their form is checked here.
    bool CheckTypeIndexForm(const char* record, int64_t recordIndex, const char* field, int32_t index,
                            bool allowNone)
    {
        // The number of registration types is unknown at this point, so 5000 passes even if there
        // are 4000 types; RegistrationChecker::Type finds that later.
        if (index >= 0 || (allowNone && index == -1))
            return true;
        return Fail("%s %lld: %s %d is not a type index", record, (long long)recordIndex, field, index);
    }

    bool CheckGenericContext(const char* record, int64_t recordIndex, int32_t start, int32_t countWord)
    {
        // The count is decoded the way the runtime does it before the range is tested; testing the
        // whole word would refuse a file whose upper 16 bits are in use.
        const int32_t count = GenericContextCount(countWord);
        if (count < 0)
            return Fail("%s %lld: generic context entry count %d is negative", record, (long long)recordIndex,
                        count);
        return CheckRange(record, recordIndex, "generic context entries", start, count,
                          Count(kMetadataGenericContextEntries), "generic context entries");
    }

    bool CheckStringLiterals()
    {
        const QorvStringLiteral* literals = Table<QorvStringLiteral>();
        const int64_t dataSize = Count(kMetadataStringLiteralData);
        for (int32_t i = 0; i < Count(kMetadataStringLiterals); ++i)
        {
            const QorvStringLiteral& l = literals[i];
            // The sum is widened because dataIndex and length are both 32-bit values. A literal of
            // length 0 may sit right at the end of the data: with 100 data bytes, index 100 and
            // length 0 pass, while index 98 and length 3 make 101 and fail. Literals carry their
            // length, so no 0 byte is needed after them.
            if (l.length < 0 || l.dataIndex < 0 || static_cast<int64_t>(l.dataIndex) + l.length > dataSize)
                return Fail(
                    "string literal %d: bytes %d..%lld lie outside the string literal data (%lld bytes)", i,
                    l.dataIndex, static_cast<long long>(l.dataIndex) + l.length - 1, (long long)dataSize);
        }
        return true;
    }

    // Tests a type definition from the inside out: its own indices, then its ranges in the member
    // tables, then the contents of those ranges that depend on the type, such as accessors and
    // interface slots. The loops at the end index the tables directly and rely on the range tests
    // before them.
    bool CheckTypeDefinitions()
    {
        const QorvTypeDefinition* types = Table<QorvTypeDefinition>();
        const char* kRecord = "type definition";
        for (int32_t i = 0; i < Count(kMetadataTypeDefinitions); ++i)
        {
            const QorvTypeDefinition& t = types[i];
            if (!CheckString(kRecord, i, "name", t.nameIndex) ||
                !CheckString(kRecord, i, "namespace", t.namespaceIndex) ||
                !CheckCustomAttribute(kRecord, i, t.customAttributeIndex) ||
                !CheckTypeIndexForm(kRecord, i, "by-value type", t.byvalTypeIndex, false) ||
                !CheckTypeIndexForm(kRecord, i, "this type", t.byrefTypeIndex, false) ||
                !CheckTypeIndexForm(kRecord, i, "declaring type", t.declaringTypeIndex, true) ||
                !CheckTypeIndexForm(kRecord, i, "parent", t.parentIndex, true) ||
                !CheckTypeIndexForm(kRecord, i, "element type", t.elementTypeIndex, true) ||
                !CheckGenericContext(kRecord, i, t.genericContextStart, t.genericContextCount))
                return false;
            // An element type of -1 passed the test above, since other types may lack one. For an
            // enumeration it is the underlying type, so it is required.
            if ((t.bitfield & kTypeDefinitionEnum) && t.elementTypeIndex < 0)
                return Fail("type definition %d: an enumeration without an underlying type", i);
            if (t.genericContainerIndex != -1)
            {
                if (!CheckIndex(kRecord, i, "generic container", t.genericContainerIndex,
                                Count(kMetadataGenericContainers), "generic containers", false))
                    return false;
                const QorvGenericContainer& c = Table<QorvGenericContainer>()[t.genericContainerIndex];
                // The link must hold in both directions: container 7 named by type definition 3
                // has to carry isMethod 0 and owner 3. Two types therefore cannot share a
                // container, and a type cannot pick up a method's generic parameters.
                if (c.isMethod != 0 || c.ownerIndex != i)
                    return Fail("type definition %d: generic container %d belongs to another owner", i,
                                t.genericContainerIndex);
            }
            // All eight ranges are tested before an entry is read through them. A negative count
            // fails here, and an empty range runs none of the loops below, so its untested start
            // does no harm.
            if (!CheckRange(kRecord, i, "fields", t.fieldStart, t.fieldCount, Count(kMetadataFields),
                            "fields") ||
                !CheckRange(kRecord, i, "methods", t.methodStart, t.methodCount, Count(kMetadataMethods),
                            "methods") ||
                !CheckRange(kRecord, i, "events", t.eventStart, t.eventCount, Count(kMetadataEvents),
                            "events") ||
                !CheckRange(kRecord, i, "properties", t.propertyStart, t.propertyCount,
                            Count(kMetadataProperties), "properties") ||
                !CheckRange(kRecord, i, "nested types", t.nestedTypesStart, t.nestedTypeCount,
                            Count(kMetadataNestedTypes), "nested types") ||
                !CheckRange(kRecord, i, "interfaces", t.interfacesStart, t.interfacesCount,
                            Count(kMetadataInterfaces), "interfaces") ||
                !CheckRange(kRecord, i, "vtable methods", t.vtableStart, t.vtableCount,
                            Count(kMetadataVTableMethods), "vtable methods") ||
                !CheckRange(kRecord, i, "interface offsets", t.interfaceOffsetsStart, t.interfaceOffsetsCount,
                            Count(kMetadataInterfaceOffsets), "interface offsets"))
                return false;

            // Accessors are indices into the declaring type's own methods.
            for (int64_t e = 0; e < t.eventCount; ++e)
            {
                // An accessor that does not exist is -1. The others are relative to the type:
                // where its methods start at 100 and number 5, add = 2 means method 102, and 5 is
                // refused.
                const QorvEventDefinition& ev = Table<QorvEventDefinition>()[t.eventStart + e];
                const int64_t index = static_cast<int64_t>(t.eventStart) + e;
                if (!CheckIndex("event", index, "add method", ev.add, t.methodCount,
                                "declaring type's methods", true) ||
                    !CheckIndex("event", index, "remove method", ev.remove, t.methodCount,
                                "declaring type's methods", true) ||
                    !CheckIndex("event", index, "raise method", ev.raise, t.methodCount,
                                "declaring type's methods", true))
                    return false;
            }
            for (int64_t p = 0; p < t.propertyCount; ++p)
            {
                const QorvPropertyDefinition& prop = Table<QorvPropertyDefinition>()[t.propertyStart + p];
                const int64_t index = static_cast<int64_t>(t.propertyStart) + p;
                if (!CheckIndex("property", index, "getter", prop.get, t.methodCount,
                                "declaring type's methods", true) ||
                    !CheckIndex("property", index, "setter", prop.set, t.methodCount,
                                "declaring type's methods", true))
                    return false;
            }
            for (int64_t n = 0; n < t.nestedTypeCount; ++n)
            {
                // Nested types are plain type definition indices, so unlike the interfaces below,
                // which are type indices into the registration, they can be tested in full here.
                const int32_t nested = Ints(kMetadataNestedTypes)[t.nestedTypesStart + n];
                if (!CheckIndex("nested type entry", t.nestedTypesStart + n, "type definition", nested,
                                Count(kMetadataTypeDefinitions), "type definitions", false))
                    return false;
            }
            for (int64_t k = 0; k < t.interfacesCount; ++k)
                if (!CheckTypeIndexForm("interface entry", t.interfacesStart + k, "type",
                                        Ints(kMetadataInterfaces)[t.interfacesStart + k], false))
                    return false;
            for (int64_t k = 0; k < t.interfaceOffsetsCount; ++k)
            {
                const QorvInterfaceOffsetPair& pair =
                    Table<QorvInterfaceOffsetPair>()[t.interfaceOffsetsStart + k];
                const int64_t index = static_cast<int64_t>(t.interfaceOffsetsStart) + k;
                if (!CheckTypeIndexForm("interface offset", index, "interface", pair.interfaceTypeIndex,
                                        false))
                    return false;
                // The offset may equal vtableCount, which fits an interface without slots at the
                // very end. Whether all the interface's slots fit cannot be told yet, because the
                // way from its type index to its definition goes through the registration.
                if (pair.offset < 0 || pair.offset > t.vtableCount)
                    return Fail(
                        "interface offset %lld: slot %d is outside the vtable of type definition %d (%d "
                        "slots)",
                        (long long)index, pair.offset, i, t.vtableCount);
            }
        }
        return true;
    }

    bool CheckEventsAndProperties()
    {
        const QorvEventDefinition* events = Table<QorvEventDefinition>();
        for (int32_t i = 0; i < Count(kMetadataEvents); ++i)
        {
            if (!CheckString("event", i, "name", events[i].nameIndex) ||
                !CheckTypeIndexForm("event", i, "type", events[i].typeIndex, false) ||
                !CheckCustomAttribute("event", i, events[i].customAttributeIndex))
                return false;
        }
        const QorvPropertyDefinition* properties = Table<QorvPropertyDefinition>();
        for (int32_t i = 0; i < Count(kMetadataProperties); ++i)
        {
            if (!CheckString("property", i, "name", properties[i].nameIndex) ||
                !CheckCustomAttribute("property", i, properties[i].customAttributeIndex))
                return false;
        }
        return true;
    }

    // Code, invoker and wrapper indices are tested for their sign alone, as their tables belong to
    // the code registration. The declaring type and the generic container are optional; when
    // present they are followed and compared with this method.
    bool CheckMethods()
    {
        const QorvMethodDefinition* methods = Table<QorvMethodDefinition>();
        const QorvTypeDefinition* types = Table<QorvTypeDefinition>();
        const char* kRecord = "method";
        for (int32_t i = 0; i < Count(kMetadataMethods); ++i)
        {
            const QorvMethodDefinition& m = methods[i];
            if (!CheckString(kRecord, i, "name", m.nameIndex) ||
                !CheckTypeIndexForm(kRecord, i, "return type", m.returnType, false) ||
                !CheckCustomAttribute(kRecord, i, m.customAttributeIndex) ||
                !CheckRange(kRecord, i, "parameters", m.parameterStart, m.parameterCount,
                            Count(kMetadataParameters), "parameters") ||
                !CheckGenericContext(kRecord, i, m.genericContextStart, m.genericContextCount))
                return false;
            if (m.declaringType != -1)
            {
                if (!CheckIndex(kRecord, i, "declaring type", m.declaringType,
                                Count(kMetadataTypeDefinitions), "type definitions", false))
                    return false;
                // The runtime finds a method's record as its declaring class's method at
                // (index - first method), so the declaring type's range must contain it.
                const QorvTypeDefinition& t = types[m.declaringType];
                // For a type with first method 100 and 5 methods, methods 100 to 104 pass; method
                // 105 would give position 5 in a class with positions 0 to 4. The sum is widened
                // so that a start near 2^31 cannot overflow it.
                if (i < t.methodStart || i >= static_cast<int64_t>(t.methodStart) + t.methodCount)
                    return Fail("method %d: not among the methods of its declaring type definition %d", i,
                                m.declaringType);
            }
            if (m.genericContainerIndex != -1)
            {
                if (!CheckIndex(kRecord, i, "generic container", m.genericContainerIndex,
                                Count(kMetadataGenericContainers), "generic containers", false))
                    return false;
                const QorvGenericContainer& c = Table<QorvGenericContainer>()[m.genericContainerIndex];
                // The mirror of the test for types: the container must be marked as a method's and
                // name this method as its owner.
                if (c.isMethod == 0 || c.ownerIndex != i)
                    return Fail("method %d: generic container %d belongs to another owner", i,
                                m.genericContainerIndex);
            }
            if (m.methodIndex < -1 || m.invokerIndex < -1 || m.reverseCallWrapperIndex < -1)
                return Fail("method %d: a code, invoker or wrapper index is negative", i);
        }
        return true;
    }

    bool CheckParametersAndFields()
    {
        const QorvParameterDefinition* parameters = Table<QorvParameterDefinition>();
        for (int32_t i = 0; i < Count(kMetadataParameters); ++i)
        {
            const QorvParameterDefinition& p = parameters[i];
            if (!CheckString("parameter", i, "name", p.nameIndex) ||
                !CheckCustomAttribute("parameter", i, p.customAttributeIndex) ||
                !CheckTypeIndexForm("parameter", i, "type", p.typeIndex, false))
                return false;
        }
        const QorvFieldDefinition* fields = Table<QorvFieldDefinition>();
        for (int32_t i = 0; i < Count(kMetadataFields); ++i)
        {
            const QorvFieldDefinition& f = fields[i];
            if (!CheckString("field", i, "name", f.nameIndex) ||
                !CheckCustomAttribute("field", i, f.customAttributeIndex) ||
                !CheckTypeIndexForm("field", i, "type", f.typeIndex, false))
                return false;
        }
        return true;
    }

    bool CheckDefaultValueData(const char* record, int32_t i, int32_t dataIndex)
    {
        if (dataIndex == -1)
            return true;
        // An offset equal to the size passes, since a constant without bytes may stand at the end.
        // How many bytes a constant takes depends on its type, which is known only with the
        // registration, so RegistrationChecker::CheckConstant tests the end.
        if (dataIndex < 0 || static_cast<int64_t>(dataIndex) > Count(kMetadataDefaultValueData))
            return Fail("%s %d: data offset %d is outside the default value data (%d bytes)", record, i,
                        dataIndex, Count(kMetadataDefaultValueData));
        return true;
    }

    bool CheckDefaultValues()
    {
        const QorvFieldDefaultValue* fieldValues = Table<QorvFieldDefaultValue>();
        for (int32_t i = 0; i < Count(kMetadataFieldDefaultValues); ++i)
        {
            const QorvFieldDefaultValue& v = fieldValues[i];
            // Both kinds of default value name their owner by its position in the whole field or
            // parameter table, not relative to a type or method.
            if (!CheckIndex("field default value", i, "field", v.fieldIndex, Count(kMetadataFields), "fields",
                            false) ||
                !CheckTypeIndexForm("field default value", i, "type", v.typeIndex, false) ||
                !CheckDefaultValueData("field default value", i, v.dataIndex))
                return false;
        }
        const QorvParameterDefaultValue* parameterValues = Table<QorvParameterDefaultValue>();
        for (int32_t i = 0; i < Count(kMetadataParameterDefaultValues); ++i)
        {
            const QorvParameterDefaultValue& v = parameterValues[i];
            if (!CheckIndex("parameter default value", i, "parameter", v.parameterIndex,
                            Count(kMetadataParameters), "parameters", false) ||
                !CheckTypeIndexForm("parameter default value", i, "type", v.typeIndex, false) ||
                !CheckDefaultValueData("parameter default value", i, v.dataIndex))
                return false;
        }
        return true;
    }

    bool CheckGenerics()
    {
        const QorvGenericContainer* containers = Table<QorvGenericContainer>();
        for (int32_t i = 0; i < Count(kMetadataGenericContainers); ++i)
        {
            const QorvGenericContainer& c = containers[i];
            // isMethod decides which table ownerIndex selects from, so the same number can be
            // valid for one kind and not for the other: with 50 types and 400 methods, owner 120
            // passes for a method's container alone.
            const bool ok = c.isMethod
                                ? CheckIndex("generic container", i, "owner method", c.ownerIndex,
                                             Count(kMetadataMethods), "methods", false)
                                : CheckIndex("generic container", i, "owner type", c.ownerIndex,
                                             Count(kMetadataTypeDefinitions), "type definitions", false);
            if (!ok ||
                !CheckRange("generic container", i, "generic parameters", c.genericParameterStart,
                            c.typeArgumentCount, Count(kMetadataGenericParameters), "generic parameters"))
                return false;
        }
        const QorvGenericParameter* parameters = Table<QorvGenericParameter>();
        for (int32_t i = 0; i < Count(kMetadataGenericParameters); ++i)
        {
            const QorvGenericParameter& p = parameters[i];
            if (!CheckIndex("generic parameter", i, "owner", p.ownerIndex, Count(kMetadataGenericContainers),
                            "generic containers", false) ||
                !CheckString("generic parameter", i, "name", p.nameIndex))
                return false;
        }
        const QorvGenericContextEntry* entries = Table<QorvGenericContextEntry>();
        for (int32_t i = 0; i < Count(kMetadataGenericContextEntries); ++i)
        {
            const QorvGenericContextEntry& e = entries[i];
            // Kinds are tested here because RegistrationChecker treats whatever is not a method
            // entry as a type. The index selects a registration entry, so its upper bound is left
            // to that pass.
            if (e.kind != kGenericContextType && e.kind != kGenericContextClass &&
                e.kind != kGenericContextMethod)
                return Fail("generic context entry %d: unknown kind %d", i, e.kind);
            if (e.index < 0)
                return Fail("generic context entry %d: negative index %d", i, e.index);
        }
        return true;
    }

    bool CheckEncodedMethod(const char* record, int32_t i, uint32_t encoded)
    {
        // An encoded value packs the kind above a 29-bit index, so the index is never negative
        // once widened. Index 0 stands for no method and passes before the kind is looked at,
        // which lets a vtable entry of 0 through.
        const uint32_t index = GetMetadataUsageIndex(encoded);
        if (index == 0)
            return true; // no method
        switch (GetMetadataUsageKind(encoded))
        {
        case kUsageMethodDef:
            return CheckIndex(record, i, "method definition", index, Count(kMetadataMethods), "methods",
                              false);
        case kUsageMethodRef:
            return true; // a method instance of the registration
        default:
            // A class, type, field or string usage in a place that calls for a method ends here,
            // as does an unknown kind.
            return Fail("%s %d: 0x%08x is not a method reference", record, i, encoded);
        }
    }

    bool CheckVTableMethods()
    {
        for (int32_t i = 0; i < Count(kMetadataVTableMethods); ++i)
            if (!CheckEncodedMethod("vtable entry", i,
                                    static_cast<uint32_t>(Ints(kMetadataVTableMethods)[i])))
                return false;
        return true;
    }

    bool CheckImagesAndAssemblies()
    {
        const QorvImageDefinition* images = Table<QorvImageDefinition>();
        for (int32_t i = 0; i < Count(kMetadataImages); ++i)
        {
            const QorvImageDefinition& image = images[i];
            if (!CheckString("image", i, "name", image.nameIndex) ||
                !CheckIndex("image", i, "assembly", image.assemblyIndex, Count(kMetadataAssemblies),
                            "assemblies", false) ||
                !CheckRange("image", i, "type definitions", image.typeStart, image.typeCount,
                            Count(kMetadataTypeDefinitions), "type definitions"))
                return false;
        }
        const QorvAssemblyDefinition* assemblies = Table<QorvAssemblyDefinition>();
        for (int32_t i = 0; i < Count(kMetadataAssemblies); ++i)
        {
            const QorvAssemblyDefinition& a = assemblies[i];
            if (!CheckIndex("assembly", i, "image", a.imageIndex, Count(kMetadataImages), "images", false) ||
                !CheckCustomAttribute("assembly", i, a.customAttributeIndex) ||
                !CheckString("assembly", i, "name", a.aname.nameIndex) ||
                !CheckString("assembly", i, "culture", a.aname.cultureIndex, true))
                return false;
        }
        return true;
    }

    bool CheckUsages()
    {
        const QorvMetadataUsageList* lists = Table<QorvMetadataUsageList>();
        for (int32_t i = 0; i < Count(kMetadataUsageLists); ++i)
            if (!CheckRange("metadata usage list", i, "pairs", lists[i].start, lists[i].count,
                            Count(kMetadataUsagePairs), "metadata usage pairs"))
                return false;
        const QorvMetadataUsagePair* pairs = Table<QorvMetadataUsagePair>();
        const char* kRecord = "metadata usage pair";
        for (int32_t i = 0; i < Count(kMetadataUsagePairs); ++i)
        {
            const QorvMetadataUsagePair& p = pairs[i];
            // The slot's upper bound is the registration's number of usage slots, so just the sign
            // can be tested now.
            if (p.destinationIndex < 0)
                return Fail("%s %d: negative usage slot %d", kRecord, i, p.destinationIndex);
            const uint32_t index = GetMetadataUsageIndex(p.encodedSourceIndex);
            switch (GetMetadataUsageKind(p.encodedSourceIndex))
            {
            // For both method kinds index 0 is allowed and means no method; for fields and string
            // literals index 0 is the first record, so those need a table that is not empty.
            case kUsageMethodDef:
            case kUsageMethodRef:
                if (!CheckEncodedMethod(kRecord, i, p.encodedSourceIndex))
                    return false;
                break;
            case kUsageFieldInfo:
                if (!CheckIndex(kRecord, i, "field reference", index, Count(kMetadataFieldRefs),
                                "field references", false))
                    return false;
                break;
            case kUsageStringLiteral:
                if (!CheckIndex(kRecord, i, "string literal", index, Count(kMetadataStringLiterals),
                                "string literals", false))
                    return false;
                break;
            default:
                break; // classes and types select registration entries; kinds 0 and 7 are skipped
            }
        }
        const QorvFieldRef* refs = Table<QorvFieldRef>();
        for (int32_t i = 0; i < Count(kMetadataFieldRefs); ++i)
        {
            if (!CheckTypeIndexForm("field reference", i, "type", refs[i].typeIndex, false))
                return false;
            // The field number counts within the referenced type, whose definition is found
            // through the registration. Its upper bound is therefore tested in
            // RegistrationChecker::CheckGenericsAndUsages.
            if (refs[i].fieldIndex < 0)
                return Fail("field reference %d: negative field number %d", i, refs[i].fieldIndex);
        }
        return true;
    }

    bool CheckAttributesAndSignatures()
    {
        // Ranges are tested against the attribute type table, and the entries of that table just
        // for their form. -1 passes as an entry here, and again in the registration's check.
        const QorvCustomAttributeTypeRange* ranges = Table<QorvCustomAttributeTypeRange>();
        for (int32_t i = 0; i < Count(kMetadataCustomAttributeRanges); ++i)
            if (!CheckRange("custom attribute range", i, "attribute types", ranges[i].start, ranges[i].count,
                            Count(kMetadataCustomAttributeTypes), "custom attribute types"))
                return false;
        for (int32_t i = 0; i < Count(kMetadataCustomAttributeTypes); ++i)
            if (!CheckTypeIndexForm("custom attribute type", i, "type",
                                    Ints(kMetadataCustomAttributeTypes)[i], true))
                return false;
        const QorvUnresolvedCallSignature* signatures = Table<QorvUnresolvedCallSignature>();
        for (int32_t i = 0; i < Count(kMetadataUnresolvedCallSignatures); ++i)
            if (!CheckRange("unresolved-call signature", i, "types", signatures[i].start, signatures[i].count,
                            Count(kMetadataUnresolvedCallTypes), "unresolved-call parameter types"))
                return false;
        for (int32_t i = 0; i < Count(kMetadataUnresolvedCallTypes); ++i)
            if (!CheckTypeIndexForm("unresolved-call parameter type", i, "type",
                                    Ints(kMetadataUnresolvedCallTypes)[i], true))
                return false;
        return true;
    }

    // Borrowed for the length of the run; the caller owns the bytes.
    const uint8_t* m_Data;
    size_t m_Size;
};

// Tests the indices that FileChecker could not settle, now that the tables they select from are at
// hand, and the registration's own records. It reads the file through MetadataFile, whose
// accessors test bounds by assert at most, so the file must have passed ValidateFile before.
class RegistrationChecker : public CheckerBase
{
public:
    RegistrationChecker(const MetadataFile& file, const QorvCodeRegistration& code,
                        const QorvMetadataRegistration& metadata, std::string& error)
        : CheckerBase(error), m_File(file), m_Code(code), m_Meta(metadata)
    {
    }

    bool Run()
    {
        // CheckRegistrationRecords has to run first. It makes sure that no entry of the types
        // table is null and that the generic classes behind it exist, and the later steps
        // dereference them in DefinitionOf and CheckConstant.
        return CheckRegistrationRecords() && CheckTypeDefinitions() && CheckMembers() &&
               CheckDefaultValues() && CheckGenericsAndUsages() && CheckAttributesAndSignatures();
    }

private:
    bool Type(const char* record, int64_t i, const char* field, int32_t index, bool allowNone = false)
    {
        return CheckIndex(record, i, field, index, m_Meta.typesCount, "registration's types", allowNone);
    }
    bool CustomAttribute(const char* record, int64_t i, int32_t index)
    {
        if (index == 0 || index == -1)
            return true;
        return CheckIndex(record, i, "custom-attribute index", index, m_Code.customAttributeCount,
                          "registration's custom attribute generators", false);
    }
    bool MethodInstance(const char* record, int64_t i, int64_t index)
    {
        return CheckIndex(record, i, "method instance", index, m_Meta.methodInstancesCount,
                          "registration's method instances", false);
    }
    bool EncodedMethod(const char* record, int64_t i, uint32_t encoded)
    {
        // Method definitions need nothing more, as their index selects from the file's own table
        // and was tested there. Other kinds pass too, so the caller can hand over a usage pair of
        // whatever kind.
        if (GetMetadataUsageKind(encoded) == kUsageMethodRef && GetMetadataUsageIndex(encoded) != 0)
            return MethodInstance(record, i, GetMetadataUsageIndex(encoded));
        return true;
    }

    // Type-definition index of a CLASS, VALUETYPE or GENERICINST type, else -1.
    int32_t DefinitionOf(int32_t typeIndex) const
    {
        // The index must have passed Type before. A generic instance leads to the definition it
        // was made from; its generic class may have -1 there, and that comes back as -1 like a
        // type with no definition, for example an array or a pointer.
        const QorvType* type = m_Meta.types[typeIndex];
        if (type->type == kQorvTypeClass || type->type == kQorvTypeValueType)
            return type->data.typeDefinitionIndex;
        if (type->type == kQorvTypeGenericInst)
            return type->data.genericClass->typeDefinitionIndex;
        return -1;
    }

    bool CheckGenericInst(const char* record, int64_t i, const QorvGenericInst* inst)
    {
        if (inst == nullptr)
            return Fail("%s %lld: missing generic instance", record, (long long)i);
        // A count of 0 with a null argument array passes. Otherwise the array is tested before its
        // entries, since the loop reads through it.
        if (inst->typeArgumentCount > 0 && inst->typeArguments == nullptr)
            return Fail("%s %lld: generic instance without type arguments", record, (long long)i);
        for (uint32_t k = 0; k < inst->typeArgumentCount; ++k)
            if (inst->typeArguments[k] == nullptr)
                return Fail("%s %lld: type argument %u is null", record, (long long)i, k);
        return true;
    }

    // The registration is compiled into the executable, but it must still agree with the file.
    bool CheckRegistrationRecords()
    {
        const int32_t typeDefinitions = m_File.Count(kMetadataTypeDefinitions);
        // A negative count is refused, and so is a null table that claims entries; an empty table
        // may be null. This stands ahead of the loops below, which read the tables without asking
        // again.
        const struct
        {
            const char* name;
            int32_t count;
            const void* table;
        } tables[] = {
            {"types", m_Meta.typesCount, m_Meta.types},
            {"generic classes", m_Meta.genericClassesCount, m_Meta.genericClasses},
            {"generic instances", m_Meta.genericInstsCount, m_Meta.genericInsts},
            {"generic method table", m_Meta.genericMethodTableCount, m_Meta.genericMethodTable},
            {"method instances", m_Meta.methodInstancesCount, m_Meta.methodInstances},
            {"field offsets", m_Meta.fieldOffsetsCount, m_Meta.fieldOffsets},
            {"type sizes", m_Meta.typeSizesCount, m_Meta.typeSizes},
            {"usage slots", m_Meta.metadataUsagesCount, m_Meta.metadataUsages},
        };
        for (const auto& table : tables)
            if (table.count < 0 || (table.count > 0 && table.table == nullptr))
                return Fail("the registration's %s table is missing (%d entries)", table.name, table.count);
        for (int32_t i = 0; i < m_Meta.typesCount; ++i)
        {
            const QorvType* type = m_Meta.types[i];
            if (type == nullptr)
                return Fail("registration type %d is null", i);
            // What data holds depends on the type's kind, so the kind picks the member to test.
            // Kinds in the default branch, such as the primitive ones, have no index or pointer
            // that this pass follows.
            switch (type->type)
            {
            case kQorvTypeClass:
            case kQorvTypeValueType:
                if (!CheckIndex("registration type", i, "type definition", type->data.typeDefinitionIndex,
                                typeDefinitions, "type definitions", false))
                    return false;
                break;
            case kQorvTypeVar:
            case kQorvTypeMVar:
                if (!CheckIndex("registration type", i, "generic parameter", type->data.genericParameterIndex,
                                m_File.Count(kMetadataGenericParameters), "generic parameters", false))
                    return false;
                break;
            case kQorvTypePtr:
            case kQorvTypeSzArray:
                // Arrays and pointers refer to their element by address, not by index, so a null
                // test takes the place of the range test.
                if (type->data.elementType == nullptr)
                    return Fail("registration type %d: missing element type", i);
                break;
            case kQorvTypeArray:
                if (type->data.arrayType == nullptr || type->data.arrayType->elementType == nullptr)
                    return Fail("registration type %d: missing array type", i);
                break;
            case kQorvTypeGenericInst:
            {
                const QorvGenericClass* g = type->data.genericClass;
                if (g == nullptr)
                    return Fail("registration type %d: missing generic class", i);
                // A definition index of -1 is accepted, and DefinitionOf hands it on; a caller
                // that needs a definition refuses it there. The class instance is required all the
                // same.
                if (!CheckIndex("registration type", i, "generic definition", g->typeDefinitionIndex,
                                typeDefinitions, "type definitions", true) ||
                    !CheckGenericInst("registration type", i, g->context.classInstance))
                    return false;
                break;
            }
            default:
                break;
            }
        }
        for (int32_t i = 0; i < m_Meta.genericInstsCount; ++i)
            if (!CheckGenericInst("registration generic instance", i, m_Meta.genericInsts[i]))
                return false;
        // The generic classes are tested again by way of their own table, because a class listed
        // here need not be used by an entry of the types table.
        for (int32_t i = 0; i < m_Meta.genericClassesCount; ++i)
        {
            const QorvGenericClass* g = m_Meta.genericClasses[i];
            if (g == nullptr)
                return Fail("registration generic class %d is null", i);
            if (!CheckIndex("registration generic class", i, "generic definition", g->typeDefinitionIndex,
                            typeDefinitions, "type definitions", true) ||
                !CheckGenericInst("registration generic class", i, g->context.classInstance))
                return false;
        }
        for (int32_t i = 0; i < m_Meta.methodInstancesCount; ++i)
        {
            const QorvMethodInstance& mi = m_Meta.methodInstances[i];
            // The exception holds for entry 0 with method definition -1 and for nothing else:
            // entry 0 with another value is tested in full, and -1 in entry 1 is an error.
            if (i == 0 && mi.methodDefinitionIndex == -1)
                continue; // entry 0 is never referenced: an index part of 0 means "no method"
            // Either instance may be -1: a generic method in a plain class has no class instance,
            // and a plain method of a generic class has no method instance.
            if (!CheckIndex("registration method instance", i, "method definition", mi.methodDefinitionIndex,
                            m_File.Count(kMetadataMethods), "methods", false) ||
                !CheckIndex("registration method instance", i, "class instance", mi.classInstanceIndex,
                            m_Meta.genericInstsCount, "registration's generic instances", true) ||
                !CheckIndex("registration method instance", i, "method instance", mi.methodInstanceIndex,
                            m_Meta.genericInstsCount, "registration's generic instances", true))
                return false;
        }
        for (int32_t i = 0; i < m_Meta.genericMethodTableCount; ++i)
            if (!MethodInstance("registration generic method entry", i,
                                m_Meta.genericMethodTable[i].methodInstanceIndex))
                return false;
        // These two tables are indexed by type definition, so they need at least as many entries
        // as the file has definitions. More entries are accepted; with 300 definitions, 299
        // offsets fail.
        if (m_Meta.fieldOffsetsCount < typeDefinitions || m_Meta.typeSizesCount < typeDefinitions)
            return Fail("the registration has field offsets for %d and sizes for %d type definitions, the "
                        "file has %d",
                        m_Meta.fieldOffsetsCount, m_Meta.typeSizesCount, typeDefinitions);
        for (int32_t i = 0; i < typeDefinitions; ++i)
        {
            // Sizes are needed for all definitions, field offsets just for those with fields, so a
            // null offsets entry passes for a type without fields.
            if (m_Meta.typeSizes[i] == nullptr)
                return Fail("registration: type definition %d has no sizes", i);
            if (m_File.Get<QorvTypeDefinition>(i).fieldCount > 0 && m_Meta.fieldOffsets[i] == nullptr)
                return Fail("registration: type definition %d has fields but no field offsets", i);
        }
        return true;
    }

    bool CheckTypeDefinitions()
    {
        const char* kRecord = "type definition";
        for (int32_t i = 0; i < m_File.Count(kMetadataTypeDefinitions); ++i)
        {
            const QorvTypeDefinition& t = m_File.Get<QorvTypeDefinition>(i);
            // The type and attribute indices were tested by the file's check too, with the same
            // ones allowed to be -1; here they get the registration's upper bound. Wrapper and
            // identifier indices are tested here for the first time.
            if (!Type(kRecord, i, "by-value type", t.byvalTypeIndex) ||
                !Type(kRecord, i, "this type", t.byrefTypeIndex) ||
                !Type(kRecord, i, "declaring type", t.declaringTypeIndex, true) ||
                !Type(kRecord, i, "parent", t.parentIndex, true) ||
                !Type(kRecord, i, "element type", t.elementTypeIndex, true) ||
                !CustomAttribute(kRecord, i, t.customAttributeIndex) ||
                !CheckIndex(kRecord, i, "delegate wrapper", t.delegateWrapperIndex,
                            m_Code.delegateWrappersCount, "registration's delegate wrappers", true) ||
                !CheckIndex(kRecord, i, "wrapper factory", t.wrapperFactoryIndex, m_Code.wrapperFactoryCount,
                            "registration's wrapper factories", true) ||
                !CheckIndex(kRecord, i, "interface identifier", t.interfaceIdentifierIndex,
                            m_Code.interfaceIdentifierCount, "registration's interface identifiers", true))
                return false;
            // The ranges were tested in the file's check, so the entries can be read by start + k
            // without another test. k is 64 bits wide, and so is the sum.
            for (int64_t k = 0; k < t.interfacesCount; ++k)
                if (!Type("interface entry", t.interfacesStart + k, "type",
                          m_File.Int32At(kMetadataInterfaces, t.interfacesStart + k)))
                    return false;
            for (int64_t k = 0; k < t.vtableCount; ++k)
                if (!EncodedMethod(
                        "vtable entry", t.vtableStart + k,
                        static_cast<uint32_t>(m_File.Int32At(kMetadataVTableMethods, t.vtableStart + k))))
                    return false;
            for (int64_t k = 0; k < t.interfaceOffsetsCount; ++k)
            {
                const int64_t index = t.interfaceOffsetsStart + k;
                const QorvInterfaceOffsetPair& pair = m_File.Get<QorvInterfaceOffsetPair>(index);
                // Type must pass before DefinitionOf, which reads the types table with this index.
                if (!Type("interface offset", index, "interface", pair.interfaceTypeIndex))
                    return false;
                // A call through the interface uses pair slot + the interface method's slot.
                const int32_t definition = DefinitionOf(pair.interfaceTypeIndex);
                if (definition < 0)
                    return Fail("interface offset %lld: type %d is not an interface", (long long)index,
                                pair.interfaceTypeIndex);
                const QorvTypeDefinition& iface = m_File.Get<QorvTypeDefinition>(definition);
                // With 8 slots in the class, an interface of 3 slots fits at slot 5 (5 + 3 = 8)
                // and overruns at slot 6 (9). The file's check let slot 6 pass, since it is below
                // 8.
                if (static_cast<int64_t>(pair.offset) + iface.vtableCount > t.vtableCount)
                    return Fail("interface offset %lld: the %d slots of the interface from slot %d overrun "
                                "the vtable "
                                "of type definition %d (%d slots)",
                                (long long)index, iface.vtableCount, pair.offset, i, t.vtableCount);
            }
            for (int64_t k = 0; k < t.eventCount; ++k)
                if (!Type("event", t.eventStart + k, "type",
                          m_File.Get<QorvEventDefinition>(t.eventStart + k).typeIndex))
                    return false;
        }
        return true;
    }

    // Finishes the members: their indices into the code registration, and the type and attribute
    // indices whose upper bound in the registration was still open. Event types are not among
    // them, as CheckTypeDefinitions reaches those through the owning type.
    bool CheckMembers()
    {
        for (int32_t i = 0; i < m_File.Count(kMetadataMethods); ++i)
        {
            const QorvMethodDefinition& m = m_File.Get<QorvMethodDefinition>(i);
            if (!Type("method", i, "return type", m.returnType) ||
                !CustomAttribute("method", i, m.customAttributeIndex) ||
                !CheckIndex("method", i, "code index", m.methodIndex, m_Code.methodPointersCount,
                            "registration's method pointers", true) ||
                !CheckIndex("method", i, "invoker index", m.invokerIndex, m_Code.invokerPointersCount,
                            "registration's invokers", true) ||
                !CheckIndex("method", i, "reverse-call wrapper index", m.reverseCallWrapperIndex,
                            m_Code.reverseCallWrapperCount, "registration's reverse-call wrappers", true))
                return false;
        }
        for (int32_t i = 0; i < m_File.Count(kMetadataParameters); ++i)
        {
            const QorvParameterDefinition& p = m_File.Get<QorvParameterDefinition>(i);
            if (!Type("parameter", i, "type", p.typeIndex) ||
                !CustomAttribute("parameter", i, p.customAttributeIndex))
                return false;
        }
        for (int32_t i = 0; i < m_File.Count(kMetadataFields); ++i)
        {
            const QorvFieldDefinition& f = m_File.Get<QorvFieldDefinition>(i);
            if (!Type("field", i, "type", f.typeIndex) ||
                !CustomAttribute("field", i, f.customAttributeIndex))
                return false;
        }
        for (int32_t i = 0; i < m_File.Count(kMetadataProperties); ++i)
            if (!CustomAttribute("property", i, m_File.Get<QorvPropertyDefinition>(i).customAttributeIndex))
                return false;
        for (int32_t i = 0; i < m_File.Count(kMetadataEvents); ++i)
            if (!CustomAttribute("event", i, m_File.Get<QorvEventDefinition>(i).customAttributeIndex))
                return false;
        for (int32_t i = 0; i < m_File.Count(kMetadataAssemblies); ++i)
            if (!CustomAttribute("assembly", i, m_File.Get<QorvAssemblyDefinition>(i).customAttributeIndex))
                return false;
        return true;
    }

    // The constant's bytes, read in the form of its type's element type, must lie in the data.
    bool CheckConstant(const char* record, int32_t i, int32_t typeIndex, int32_t dataIndex)
    {
        if (!Type(record, i, "type", typeIndex))
            return false;
        // -1 has no bytes to test. A value from here on lies between 0 and the data size, as the
        // file's check has let nothing else through.
        if (dataIndex == -1)
            return true;
        const int64_t dataSize = m_File.Count(kMetadataDefaultValueData);
        int64_t bytes = 0;
        // The size follows from the kind of the constant's type: a 4-byte integer at offset 16
        // ends at 20 and fits 20 bytes of data, one at offset 17 ends at 21 and is refused.
        switch (m_Meta.types[typeIndex]->type)
        {
        case kQorvTypeBoolean:
        case kQorvTypeI1:
        case kQorvTypeU1:
            bytes = 1;
            break;
        case kQorvTypeChar:
        case kQorvTypeI2:
        case kQorvTypeU2:
            bytes = 2;
            break;
        case kQorvTypeI4:
        case kQorvTypeU4:
        case kQorvTypeR4:
            bytes = 4;
            break;
        case kQorvTypeI8:
        case kQorvTypeU8:
        case kQorvTypeR8:
            bytes = 8;
            break;
        case kQorvTypeString:
        {
            // The 4 length bytes have to lie inside the data before they can be read; the test
            // after the switch comes too late for that.
            if (static_cast<int64_t>(dataIndex) + 4 > dataSize)
                return Fail("%s %d: the string length at %d lies outside the default value data (%lld bytes)",
                            record, i, dataIndex, (long long)dataSize);
            int32_t length;
            // The offset need not be a multiple of 4, so the length is copied out rather than read
            // through an int32 pointer.
            memcpy(&length, m_File.GetDefaultValueData(dataIndex), sizeof(length));
            if (length < 0)
                return Fail("%s %d: negative string length %d", record, i, length);
            // The length counts bytes, to which the 4 bytes of the length itself are added, in 64
            // bits so that a length near 2^31 does not overflow. At offset 10, a length of 6 needs
            // 10 bytes and ends at 20.
            bytes = 4 + static_cast<int64_t>(length);
            break;
        }
        default:
            break; // no bytes (null), or a type the runtime reports as unsupported
        }
        // With 0 bytes this still passes for an offset at the very end of the data.
        if (static_cast<int64_t>(dataIndex) + bytes > dataSize)
            return Fail(
                "%s %d: the constant's %lld bytes at %d lie outside the default value data (%lld bytes)",
                record, i, (long long)bytes, dataIndex, (long long)dataSize);
        return true;
    }

    bool CheckDefaultValues()
    {
        for (int32_t i = 0; i < m_File.Count(kMetadataFieldDefaultValues); ++i)
        {
            const QorvFieldDefaultValue& v = m_File.Get<QorvFieldDefaultValue>(i);
            if (!CheckConstant("field default value", i, v.typeIndex, v.dataIndex))
                return false;
        }
        for (int32_t i = 0; i < m_File.Count(kMetadataParameterDefaultValues); ++i)
        {
            const QorvParameterDefaultValue& v = m_File.Get<QorvParameterDefaultValue>(i);
            if (!CheckConstant("parameter default value", i, v.typeIndex, v.dataIndex))
                return false;
        }
        return true;
    }

    bool CheckGenericsAndUsages()
    {
        for (int32_t i = 0; i < m_File.Count(kMetadataGenericContextEntries); ++i)
        {
            const QorvGenericContextEntry& e = m_File.Get<QorvGenericContextEntry>(i);
            // The file's check has let just three kinds through, so whatever is not a method is a
            // type or a class, and both select from the types table.
            const bool ok = e.kind == kGenericContextMethod
                                ? MethodInstance("generic context entry", i, e.index)
                                : Type("generic context entry", i, "type", e.index);
            if (!ok)
                return false;
        }
        for (int32_t i = 0; i < m_File.Count(kMetadataUsagePairs); ++i)
        {
            const QorvMetadataUsagePair& p = m_File.Get<QorvMetadataUsagePair>(i);
            // The method initialiser writes to this slot, so an index past the table would be a
            // write outside it; -1 is not accepted.
            if (!CheckIndex("metadata usage pair", i, "usage slot", p.destinationIndex,
                            m_Meta.metadataUsagesCount, "registration's usage slots", false))
                return false;
            const uint32_t kind = GetMetadataUsageKind(p.encodedSourceIndex);
            const int32_t index = static_cast<int32_t>(GetMetadataUsageIndex(p.encodedSourceIndex));
            // Field and string usages select from the file and were tested there, and method
            // instances follow in EncodedMethod; that leaves the two kinds that select from the
            // types table.
            if ((kind == kUsageClass || kind == kUsageType) && !Type("metadata usage pair", i, "type", index))
                return false;
            if (!EncodedMethod("metadata usage pair", i, p.encodedSourceIndex))
                return false;
        }
        for (int32_t i = 0; i < m_File.Count(kMetadataFieldRefs); ++i)
        {
            const QorvFieldRef& ref = m_File.Get<QorvFieldRef>(i);
            if (!Type("field reference", i, "type", ref.typeIndex))
                return false;
            // The way goes from the type index to its definition and then to the field number
            // within it: for a type with 4 fields, 0 to 3 pass. Generic instances are resolved to
            // their definition, which carries the field count; an array or pointer type has none
            // and is refused.
            const int32_t definition = DefinitionOf(ref.typeIndex);
            if (definition < 0)
                return Fail("field reference %d: type %d has no fields", i, ref.typeIndex);
            const QorvTypeDefinition& t = m_File.Get<QorvTypeDefinition>(definition);
            if (!CheckIndex("field reference", i, "field number", ref.fieldIndex, t.fieldCount,
                            "type's fields", false))
                return false;
        }
        return true;
    }

    bool CheckAttributesAndSignatures()
    {
        for (int32_t i = 0; i < m_File.Count(kMetadataCustomAttributeTypes); ++i)
            if (!Type("custom attribute type", i, "type", m_File.Int32At(kMetadataCustomAttributeTypes, i),
                      true))
                return false;
        for (int32_t i = 0; i < m_File.Count(kMetadataUnresolvedCallTypes); ++i)
            if (!Type("unresolved-call parameter type", i, "type",
                      m_File.Int32At(kMetadataUnresolvedCallTypes, i), true))
                return false;
        // The runtime pairs stub i with signature i.
        if (static_cast<int64_t>(m_Code.unresolvedVirtualCallCount) >
            m_File.Count(kMetadataUnresolvedCallSignatures))
            return Fail("the registration has %u unresolved-call stubs but the file only %d signatures",
                        m_Code.unresolvedVirtualCallCount, m_File.Count(kMetadataUnresolvedCallSignatures));
        // The index of a custom attribute range is also the index of its generator, so no range
        // may be left without one; more generators than ranges are accepted. The unsigned count is
        // widened before the comparison, here and for the stubs above, so that the signed file
        // count is not converted to unsigned.
        if (static_cast<int64_t>(m_Code.customAttributeCount) < m_File.Count(kMetadataCustomAttributeRanges))
            return Fail(
                "the registration has %u custom attribute generators but the file %d attribute ranges",
                m_Code.customAttributeCount, m_File.Count(kMetadataCustomAttributeRanges));
        return true;
    }

    const MetadataFile& m_File;
    const QorvCodeRegistration& m_Code;
    const QorvMetadataRegistration& m_Meta;
};

} // namespace

// The checker lives for one call, and error is written just on failure. Null data is reported by
// CheckHeader, so callers need not test for it.
bool MetadataValidator::ValidateFile(const uint8_t* data, size_t size, std::string& error)
{
    return FileChecker(data, size, error).Run();
}

// Needs a file that has passed ValidateFile; MetadataFile's private constructor leaves making
// valid views to MetadataLoader, which validates first.
bool MetadataValidator::ValidateRegistration(const MetadataFile& file, const QorvCodeRegistration& code,
                                             const QorvMetadataRegistration& metadata, std::string& error)
{
    return RegistrationChecker(file, code, metadata, error).Run();
}

} // namespace qorv::vm
