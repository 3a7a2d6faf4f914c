/*
 * Renders built metadata as lines of text that can be compared between two builds. It loads the
 * file bytes back and reads them together with the registration tables, since rows in the file
 * refer to types, invokers and method instances by their position in those tables or lists. Such
 * positions are replaced by a description of what they refer to, so a different numbering of them
 * gives the same text. Rows of the file's own tables keep their order and their raw indices, so a
 * change there does show.
 */
#include "Tools/qorvgen/Tests/CanonicalMetadata.h"
#include <algorithm>
#include <cstring>
#include "Libraries/libqorv/vm/MetadataLoader.h"

namespace qorv::gen::test
{

namespace
{

// Does the work for one call. Run walks the tables, and the private helpers turn an index or a
// pointer into text, calling each other where one item refers to another.
class Canonicalizer
{
public:
    // Keeps references to the registration and to the invoker names, so both must outlive the
    // object. The file is loaded from the bytes in memory; whether that worked is tested in Run,
    // before any table is read.
    Canonicalizer(const meta::BuiltMetadata& built, const std::vector<std::string>& invokers)
        : m_Registration(built.MetadataRegistration()), m_Invokers(invokers),
          m_File(
              vm::MetadataLoader::LoadMetadataFromMemory(built.FileBytes().data(), built.FileBytes().size()))
    {
    }

    CanonicalMetadata Run()
    {
        CanonicalMetadata out;
        // A file that does not load yields this single record and empty type and method lists, so
        // the result differs from that of a valid file instead of being empty.
        if (!m_File.IsValid())
        {
            out.records.push_back("invalid file");
            return out;
        }
        // These lines carry no index and are sorted, so the order in which a builder registered
        // its types has no effect. Duplicates are kept: a type registered twice gives two equal
        // lines.
        for (int32_t i = 0; i < m_Registration.typesCount; ++i)
            out.types.push_back(Type(m_Registration.types[i]));
        std::sort(out.types.begin(), out.types.end());
        // Treated like the types: each entry is described by its method instance and the name of
        // its invoker, then sorted, so neither table order nor instance and invoker numbers
        // matter.
        for (int32_t i = 0; i < m_Registration.genericMethodTableCount; ++i)
        {
            const QorvGenericMethodTableEntry& e = m_Registration.genericMethodTable[i];
            out.genericMethods.push_back(MethodInstance(e.methodInstanceIndex) + " invoker " +
                                         Invoker(e.invokerIndex));
        }
        std::sort(out.genericMethods.begin(), out.genericMethods.end());

        std::vector<std::string>& r = out.records;
        // Prefixes a row with its table and position, so the third field starts with "field[2] ".
        // Records are not sorted, which makes the position of each row part of the comparison.
        auto add = [&](const char* table, int32_t i, const std::string& text)
        { r.push_back(std::string(table) + "[" + std::to_string(i) + "] " + text); };

        for (int32_t i = 0; i < m_File.Count<QorvAssemblyDefinition>(); ++i)
        {
            const QorvAssemblyDefinition& a = m_File.Get<QorvAssemblyDefinition>(i);
            // The length is given explicitly because the eight bytes may contain zeros, which
            // would end a C string early. Only the number of zero bytes goes into the text: a
            // token with two of them prints "token 2".
            std::string token(reinterpret_cast<const char*>(a.aname.publicKeyToken), 8);
            add("assembly", i,
                S(a.aname.nameIndex) + " image " + N(a.imageIndex) + " attributes " +
                    N(a.customAttributeIndex) + " culture " +
                    (a.aname.cultureIndex < 0 ? "-" : S(a.aname.cultureIndex)) + " version " +
                    N(a.aname.major) + "." + N(a.aname.minor) + "." + N(a.aname.build) + "." +
                    N(a.aname.revision) + " flags " + N(a.aname.flags) + " hash " + N(a.aname.hashAlgorithm) +
                    " token " + N(static_cast<int32_t>(std::count(token.begin(), token.end(), '\0'))));
        }
        for (int32_t i = 0; i < m_File.Count<QorvImageDefinition>(); ++i)
        {
            const QorvImageDefinition& m = m_File.Get<QorvImageDefinition>(i);
            add("image", i,
                S(m.nameIndex) + " " + N(m.assemblyIndex) + " " + N(m.typeStart) + " " +
                    N(static_cast<int32_t>(m.typeCount)) + " token " + N(static_cast<int32_t>(m.token)));
        }
        for (int32_t i = 0; i < m_File.Count<QorvTypeDefinition>(); ++i)
        {
            const QorvTypeDefinition& t = m_File.Get<QorvTypeDefinition>(i);
            // Type references go through T and become descriptions, while positions in the file's
            // tables stay numbers. Ranges print as start+count, so "fields 12+3" covers field rows
            // 12 to 14. Sizes takes the same index i, which requires the registration's size and
            // offset tables to run parallel to the type definitions.
            add("type", i,
                S(t.namespaceIndex) + "." + S(t.nameIndex) + " attributes " + N(t.customAttributeIndex) +
                    " byval " + T(t.byvalTypeIndex) + " byref " + T(t.byrefTypeIndex) + " declaring " +
                    T(t.declaringTypeIndex) + " parent " + T(t.parentIndex) + " element " +
                    T(t.elementTypeIndex) + " context " + N(t.genericContextStart) + "+" +
                    N(t.genericContextCount) + " container " + N(t.genericContainerIndex) + " wrappers " +
                    N(t.delegateWrapperIndex) + " " + N(t.wrapperFactoryIndex) + " " +
                    N(t.interfaceIdentifierIndex) + " flags " + N(static_cast<int32_t>(t.flags)) +
                    " fields " + N(t.fieldStart) + "+" + N(t.fieldCount) + " methods " + N(t.methodStart) +
                    "+" + N(t.methodCount) + " events " + N(t.eventStart) + "+" + N(t.eventCount) +
                    " properties " + N(t.propertyStart) + "+" + N(t.propertyCount) + " nested " +
                    N(t.nestedTypesStart) + "+" + N(t.nestedTypeCount) + " interfaces " +
                    N(t.interfacesStart) + "+" + N(t.interfacesCount) + " vtable " + N(t.vtableStart) + "+" +
                    N(t.vtableCount) + " offsets " + N(t.interfaceOffsetsStart) + "+" +
                    N(t.interfaceOffsetsCount) + " bits " + N(static_cast<int32_t>(t.bitfield)) + " token " +
                    N(static_cast<int32_t>(t.token)) + " sizes " + Sizes(i));
        }
        for (int32_t i = 0; i < m_File.Count<QorvFieldDefinition>(); ++i)
        {
            const QorvFieldDefinition& f = m_File.Get<QorvFieldDefinition>(i);
            add("field", i,
                S(f.nameIndex) + " " + T(f.typeIndex) + " attributes " + N(f.customAttributeIndex) +
                    " token " + N(static_cast<int32_t>(f.token)));
        }
        for (int32_t i = 0; i < m_File.Count<QorvMethodDefinition>(); ++i)
        {
            const QorvMethodDefinition& m = m_File.Get<QorvMethodDefinition>(i);
            // The declaring type is a type definition index and stays a number, whereas the return
            // type is an index into the registered types and is described. The invoker appears by
            // name, so two builds may number their invokers differently, but the code index is
            // compared as it is.
            add("method", i,
                S(m.nameIndex) + " of " + N(m.declaringType) + " returns " + T(m.returnType) +
                    " parameters " + N(m.parameterStart) + "+" + N(m.parameterCount) + " attributes " +
                    N(m.customAttributeIndex) + " container " + N(m.genericContainerIndex) + " code " +
                    N(m.methodIndex) + " invoker " + Invoker(m.invokerIndex) + " reverse " +
                    N(m.reverseCallWrapperIndex) + " context " + N(m.genericContextStart) + "+" +
                    N(m.genericContextCount) + " token " + N(static_cast<int32_t>(m.token)) + " flags " +
                    N(m.flags) + " iflags " + N(m.iflags) + " slot " + N(m.slot));
        }
        for (int32_t i = 0; i < m_File.Count<QorvParameterDefinition>(); ++i)
        {
            const QorvParameterDefinition& p = m_File.Get<QorvParameterDefinition>(i);
            add("parameter", i,
                S(p.nameIndex) + " " + T(p.typeIndex) + " attributes " + N(p.customAttributeIndex) +
                    " token " + N(static_cast<int32_t>(p.token)));
        }
        for (int32_t i = 0; i < m_File.Count<QorvPropertyDefinition>(); ++i)
        {
            const QorvPropertyDefinition& p = m_File.Get<QorvPropertyDefinition>(i);
            add("property", i,
                S(p.nameIndex) + " get " + N(p.get) + " set " + N(p.set) + " attrs " +
                    N(static_cast<int32_t>(p.attrs)) + " attributes " + N(p.customAttributeIndex) +
                    " token " + N(static_cast<int32_t>(p.token)));
        }
        for (int32_t i = 0; i < m_File.Count<QorvEventDefinition>(); ++i)
        {
            const QorvEventDefinition& e = m_File.Get<QorvEventDefinition>(i);
            add("event", i,
                S(e.nameIndex) + " " + T(e.typeIndex) + " add " + N(e.add) + " remove " + N(e.remove) +
                    " raise " + N(e.raise) + " attributes " + N(e.customAttributeIndex) + " token " +
                    N(static_cast<int32_t>(e.token)));
        }
        // The type index is needed twice: to name the type, and to tell Data how many bytes of the
        // value to read.
        for (int32_t i = 0; i < m_File.Count<QorvFieldDefaultValue>(); ++i)
        {
            const QorvFieldDefaultValue& d = m_File.Get<QorvFieldDefaultValue>(i);
            add("field default", i,
                N(d.fieldIndex) + " " + T(d.typeIndex) + " = " + Data(d.typeIndex, d.dataIndex));
        }
        for (int32_t i = 0; i < m_File.Count<QorvParameterDefaultValue>(); ++i)
        {
            const QorvParameterDefaultValue& d = m_File.Get<QorvParameterDefaultValue>(i);
            add("parameter default", i,
                N(d.parameterIndex) + " " + T(d.typeIndex) + " = " + Data(d.typeIndex, d.dataIndex));
        }
        for (int32_t i = 0; i < m_File.Count<QorvGenericContainer>(); ++i)
        {
            const QorvGenericContainer& c = m_File.Get<QorvGenericContainer>(i);
            add("container", i,
                N(c.ownerIndex) + " " + N(c.typeArgumentCount) + " " + N(c.isMethod) + " " +
                    N(c.genericParameterStart));
        }
        for (int32_t i = 0; i < m_File.Count<QorvGenericParameter>(); ++i)
        {
            const QorvGenericParameter& p = m_File.Get<QorvGenericParameter>(i);
            add("generic parameter", i,
                N(p.ownerIndex) + " " + S(p.nameIndex) + " " + N(p.num) + " " + N(p.flags));
        }
        // The tables from here to the vtable hold bare 32-bit integers, so they are read with
        // Int32At under a table id and not as a row struct. Nested entries stay numbers, while
        // interface entries are type indices and are described.
        for (int32_t i = 0; i < m_File.Count(kMetadataNestedTypes); ++i)
            add("nested", i, N(m_File.Int32At(kMetadataNestedTypes, i)));
        for (int32_t i = 0; i < m_File.Count(kMetadataInterfaces); ++i)
            add("interface", i, T(m_File.Int32At(kMetadataInterfaces, i)));
        // The entry is made unsigned before it is decoded, because the kind sits in the top bits
        // and a right shift of a negative value would drag the sign along.
        for (int32_t i = 0; i < m_File.Count(kMetadataVTableMethods); ++i)
            add("vtable", i, Encoded(static_cast<uint32_t>(m_File.Int32At(kMetadataVTableMethods, i))));
        for (int32_t i = 0; i < m_File.Count<QorvInterfaceOffsetPair>(); ++i)
        {
            const QorvInterfaceOffsetPair& p = m_File.Get<QorvInterfaceOffsetPair>(i);
            add("interface offset", i, T(p.interfaceTypeIndex) + " at " + N(p.offset));
        }
        // Prints the count and the attribute types but not the start of the range, so the shared
        // type list may be laid out differently as long as each range resolves to the same types
        // in the same order.
        for (int32_t i = 0; i < m_File.Count<QorvCustomAttributeTypeRange>(); ++i)
        {
            const QorvCustomAttributeTypeRange& a = m_File.Get<QorvCustomAttributeTypeRange>(i);
            std::string types;
            for (int32_t k = 0; k < a.count; ++k)
                types += " " + T(m_File.Int32At(kMetadataCustomAttributeTypes, a.start + k));
            add("attributes", i, N(a.count) + types);
        }
        // Of these tables only the row counts are compared, with no detail of their rows. The last
        // count comes from the registration and the others from the file.
        add("counts", 0,
            "literals " + N(m_File.Count<QorvStringLiteral>()) + " usage lists " +
                N(m_File.Count<QorvMetadataUsageList>()) + " context entries " +
                N(m_File.Count<QorvGenericContextEntry>()) + " unresolved " +
                N(m_File.Count<QorvUnresolvedCallSignature>()) + " method instances " +
                N(m_Registration.methodInstancesCount));
        return out;
    }

private:
    // The 64-bit parameter holds any signed or unsigned 32-bit value unchanged. Callers that first
    // cast to int32_t print values from 0x80000000 up as negative numbers.
    static std::string N(int64_t v) { return std::to_string(v); }
    std::string S(int32_t index) const { return index >= 0 ? m_File.GetString(index) : "-"; }
    // A negative index means no type and gives "-". An index past the table gives "bad" and the
    // number, so a broken reference shows up in the text instead of reading beyond the table.
    std::string T(int32_t index) const
    {
        if (index < 0)
            return "-";
        if (index >= m_Registration.typesCount)
            return "bad" + N(index);
        return Type(m_Registration.types[index]);
    }
    // Looks the index up in the caller's list, whose order must therefore match the invoker
    // indices of this build. With two names, index 1 gives the second name and index 2 gives
    // "bad2".
    std::string Invoker(int32_t index) const
    {
        if (index < 0)
            return "-";
        return index < static_cast<int32_t>(m_Invokers.size()) ? m_Invokers[index] : "bad" + N(index);
    }
    // The index stays in the text, so two definitions with the same namespace and name remain
    // distinct, and a change in definition order shows in every type that refers to them.
    std::string Definition(int32_t index) const
    {
        if (index < 0 || index >= m_File.Count<QorvTypeDefinition>())
            return "def?" + N(index);
        const QorvTypeDefinition& t = m_File.Get<QorvTypeDefinition>(index);
        return S(t.namespaceIndex) + "." + S(t.nameIndex) + "#" + N(index);
    }
    // A null list gives an empty string, so a type without arguments has no brackets. Arguments
    // are separated by commas and described by Type, which may come back here for nested generic
    // types.
    std::string Instance(const QorvGenericInst* inst) const
    {
        if (!inst)
            return "";
        std::string s = "<";
        for (uint32_t i = 0; i < inst->typeArgumentCount; ++i)
            s += (i ? "," : "") + Type(inst->typeArguments[i]);
        return s + ">";
    }
    // Builds the text from the kind number, then "&" for a by-reference type, then "@" and the
    // attributes if they are not zero, then the payload in parentheses. Element types and generic
    // arguments are described recursively, so the result contains no index into the registered
    // types. Definitions and generic parameters do keep their index: attributes 6 on parameter 4
    // end in "@6(gp4)".
    std::string Type(const QorvType* t) const
    {
        std::string s = "e" + N(t->type);
        if (t->byref)
            s += "&";
        if (t->attrs)
            s += "@" + N(t->attrs);
        switch (t->type)
        {
        case kQorvTypeClass:
        case kQorvTypeValueType:
            return s + "(" + Definition(t->data.typeDefinitionIndex) + ")";
        case kQorvTypeVar:
        case kQorvTypeMVar:
            return s + "(gp" + N(t->data.genericParameterIndex) + ")";
        case kQorvTypePtr:
        case kQorvTypeSzArray:
            return s + "(" + Type(t->data.elementType) + ")";
        case kQorvTypeArray:
            return s + "(" + Type(t->data.arrayType->elementType) + "," + N(t->data.arrayType->rank) + ")";
        case kQorvTypeGenericInst:
            return s + "(" + Definition(t->data.genericClass->typeDefinitionIndex) +
                   Instance(t->data.genericClass->context.classInstance) + ")";
        // For the other kinds the number alone is the description, and the data union is not read.
        default:
            return s;
        }
    }
    // Index 0 is refused along with negative and too large ones and gives "mi?0", so row 0 never
    // counts as an instance.
    std::string MethodInstance(int32_t index) const
    {
        if (index <= 0 || index >= m_Registration.methodInstancesCount)
            return "mi?" + N(index);
        const QorvMethodInstance& mi = m_Registration.methodInstances[index];
        // An argument list index outside the table gives "-". Method definition 40 with class
        // index -1 and a valid method list reads "method 40 class - method <...>".
        auto inst = [&](int32_t i) -> std::string {
            return i >= 0 && i < m_Registration.genericInstsCount ? Instance(m_Registration.genericInsts[i])
                                                                  : "-";
        };
        return "method " + N(mi.methodDefinitionIndex) + " class " + inst(mi.classInstanceIndex) +
               " method " + inst(mi.methodInstanceIndex);
    }
    // The top three bits hold the kind and the low 29 the index: 0x40000005 splits into kind 2 and
    // index 5. An entry of kind kUsageMethodRef refers to the registration's method instances, so
    // it is described in full; for the other kinds the index itself is printed.
    std::string Encoded(uint32_t encoded) const
    {
        const uint32_t kind = encoded >> 29;
        const uint32_t index = encoded & 0x1FFFFFFFu;
        if (kind == kUsageMethodRef)
            return "instance " + MethodInstance(static_cast<int32_t>(index));
        return "kind " + N(kind) + " " + N(index);
    }
    // Each definition needs an entry in typeSizes, which is dereferenced directly. Its offset list
    // may be null, and then no numbers follow "offsets". Otherwise the list is read for fieldCount
    // entries, in the order of the type's fields.
    std::string Sizes(int32_t definition) const
    {
        const QorvTypeSizes& s = *m_Registration.typeSizes[definition];
        std::string text = N(s.instanceSize) + "/" + N(s.nativeSize) + "/" + N(s.staticFieldsSize) + "/" +
                           N(s.threadStaticFieldsSize) + " offsets";
        const QorvTypeDefinition& t = m_File.Get<QorvTypeDefinition>(definition);
        const int32_t* offsets = m_Registration.fieldOffsets[definition];
        for (int32_t f = 0; f < t.fieldCount && offsets; ++f)
            text += " " + N(offsets[f]);
        return text;
    }
    // A negative data index means a null default. Otherwise the type index must be valid, since
    // the data carries no width of its own and the type alone tells how many bytes belong to the
    // value.
    std::string Data(int32_t typeIndex, int32_t dataIndex) const
    {
        if (dataIndex < 0)
            return "null";
        const uint8_t* data = m_File.GetDefaultValueData(dataIndex);
        size_t size = 0;
        switch (m_Registration.types[typeIndex]->type)
        {
        case kQorvTypeBoolean:
        case kQorvTypeI1:
        case kQorvTypeU1:
            size = 1;
            break;
        case kQorvTypeChar:
        case kQorvTypeI2:
        case kQorvTypeU2:
            size = 2;
            break;
        case kQorvTypeI4:
        case kQorvTypeU4:
        case kQorvTypeR4:
            size = 4;
            break;
        case kQorvTypeI8:
        case kQorvTypeU8:
        case kQorvTypeR8:
            size = 8;
            break;
        case kQorvTypeString:
        {
            // A string is stored as a 4-byte length followed by that many bytes, so it may contain
            // zeros and needs no terminator. The length is copied out with memcpy because the data
            // need not be aligned for an int32_t.
            int32_t length = 0;
            memcpy(&length, data, 4);
            return "\"" + std::string(reinterpret_cast<const char*>(data) + 4, static_cast<size_t>(length)) +
                   "\"";
        }
        // No size is known for other kinds, so their bytes are left unread.
        default:
            return "?";
        }
        std::string hex;
        static const char* const kDigits = "0123456789abcdef";
        // Bytes are written in stored order, high digit first: the bytes 02 01 00 00 become
        // "02010000". Comparing raw bytes also keeps floating-point values exact, with no rounding
        // to decimal text.
        for (size_t i = 0; i < size; ++i)
        {
            hex += kDigits[data[i] >> 4];
            hex += kDigits[data[i] & 15];
        }
        return hex;
    }

    // The constructor fills these in the order of declaration. The registration and the names are
    // borrowed, while the loaded file is a member of this object.
    const QorvMetadataRegistration& m_Registration;
    const std::vector<std::string>& m_Invokers;
    vm::MetadataFile m_File;
};

} // namespace

// The temporary lives until the end of the return statement, which covers the whole run. The lines
// are built as strings of their own, so they stay valid after the built metadata is gone.
CanonicalMetadata Canonicalize(const meta::BuiltMetadata& built, const std::vector<std::string>& invokers)
{
    return Canonicalizer(built, invokers).Run();
}

} // namespace qorv::gen::test
