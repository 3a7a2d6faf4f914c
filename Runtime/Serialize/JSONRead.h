#pragma once
// JSONRead: the transfer functor that fills values from a parsed JSON document (the shape JSONWrite
// writes). A transfer function run with it asks for its fields by name; each is answered from the
// member of that name in the current JSON object, converted to the field's type, and left exactly
// as it was when the member is missing (DidReadLastProperty() then answers false).
//
//   EngineString error;
//   JSONRead* reader = CreateJSONRead(text, error, flags);   // JSONSerialization.h
//   if (reader != nullptr)
//   {
//       record.Transfer(*reader);
//       DestroyJSONRead(reader);
//   }
//
// Lookup: the first member whose name equals the field's name byte for byte; when there is none,
// the former names registered for (enclosing type, field) (AllowedFieldRenames.h), in registration
// order. Conversions of a member to a field:
//   - signed 8/16/32-bit: an int32 number gives its value; other numbers are truncated to an
//     unsigned 32-bit value (negative and NaN give 0, 4294967296 and more give 4294967295); a
//     string gives its leading decimal integer (saturating at the 32-bit range); anything else
//     gives 0; the result is cut to the field's width (300 in a "UInt8" is 44);
//   - unsigned 8/16/32-bit: the same with uint32 numbers; true/false give 1/0 in a "UInt8" under
//     kMetaUInt8IsBool, otherwise 0;
//   - 64-bit: an integer number gives its 64 bits; under kMetaJsonHexInteger a string of exactly
//     16 hexadecimal digits gives the bytes in memory order; anything else gives 0;
//   - float/double: any number gives its value (rounded to float); a string gives its leading
//     plain decimal ("1.5e3" is 1.5) or, for exactly "NaN", "Infinity" or "-Infinity", that value;
//     anything else gives 0;
//   - bool: true/false; a number is true when not 0; a string is true when it is "true" in any
//     case; anything else is false;
//   - string: a string's text; true/false as "true"/"false"; numbers in decimal ("%f" for one with
//     a fraction or exponent); anything else the empty text.
// Arrays, vectors and maps read a JSON array (resized to its length, new elements zero or
// default); null empties them; anything else logs "Unexpected node type." and leaves them as they
// were. A compound field whose member is not an object keeps its values.
//
// The version of the data (GetDataVersion) is the "serializedVersion" member of the value being
// read (a number or decimal text), 1 without one. The reader never changes the document. One
// thread, no locks; all memory on the calling thread's temporary allocator (arrays it fills take
// the reader's memory label).
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/JSONTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class JSONRead : public TransferBase
{
public:
    // The parsers a reader runs over its text: a one-pass parser of the common text (no escapes) and
    // the general parser for every text that one gives up on, or the general parser alone. Both
    // give the same document, errors and changes to the text; tests compare them.
    enum class Parsers
    {
        kOnePassFirst,
        kGeneralOnly
    };

    // Parses the NUL-terminated text (null reads as empty). In place, the text is modified and the
    // document's strings point into it, so it must outlive the reader; otherwise the text is left
    // alone. `label` is given to arrays that have no storage yet when they are filled. Errors are
    // not reported here: callers that construct a reader themselves check HasParseError() and
    // IsRootObject() (CreateJSONRead does both).
    JSONRead(char* text, uint32_t flags, MemLabelId label, bool parseInPlace,
             Parsers parsers = Parsers::kOnePassFirst);
    ~JSONRead();
    JSONRead(const JSONRead&) = delete;
    JSONRead& operator=(const JSONRead&) = delete;

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsReadingJSON() { return true; }

    bool HasParseError() const;
    // The parser's message for the error ("The document is empty.", ...), "No error." without one.
    const char* GetParseErrorMessage() const;
    bool IsRootObject() const;
    // Whether the one-pass parser read the text (false when the general parser did).
    bool ParsedInOnePass() const;

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data), metaFlags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                TransferMetaFlags metaFlags = 0)
    {
        // A number, a bool or a text (a container of chars) reads its one node and looks nothing up
        // in it: it opens no frame.
        if constexpr (kIsLeafType<T>)
        {
            ReadLeafField(data, name, metaFlags);
        }
        else if constexpr (std::is_arithmetic_v<T> || kIsText<T>)
        {
            const JSONValue* const parent = m_Current;
            const TransferMetaFlags parentFlags = m_MetaFlags;
            if (!BeginLeafField(name, metaFlags))
                return;
            if constexpr (std::is_arithmetic_v<T>)
                TransferBasicData(data);
            else
                ReadValue(data);
            m_Current = parent;
            m_MetaFlags = parentFlags;
            m_DidRead = true;
        }
        else
        {
            if (!BeginField(name, typeName, metaFlags))
                return;
            ReadValue(data);
            EndField();
        }
    }
    template <class Container>
    void TransferArray(Container& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        Transfer(data, name, metaFlags);
    }

    template <class T> void TransferBasicData(T& data);
    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags = 0);
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags = 0);

    // Records the version the type being read declares.
    void SetVersion(int version) { m_DeclaredVersion = version; }
    int GetDeclaredVersion() const { return m_DeclaredVersion; }
    // The version of the data being read: "serializedVersion" of the current value, else 1.
    int32_t GetDataVersion();
    void Align() {}
    // True right after a named field whose member was found and read.
    bool DidReadLastProperty() const { return m_DidRead; }

    // A typeless block: the member's array length (unchanged when the member is missing or no
    // array), then the bytes.
    void TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    void TransferTypelessData(uint32_t byteSize, void* data, TransferMetaFlags = 0);

    // The member of a node that a named field reads (former names included); null when the node is
    // no object or has no such member.
    const JSONValue* LookupMember(const JSONValue& node, const char* name) const;
    // The current node's member of exactly that name, for callers that drive the reader
    // themselves; null when the current node is no object or has none.
    const JSONValue* GetCurrentMember(const char* name) const;
    const JSONValue* GetCurrentNode() const { return m_Current; }
    // The class key of the former-name lookups of the top-level fields (the root object's type).
    void SetRootTypeName(const char* typeName) { m_TypeName = typeName; }

private:
    struct Impl;
    struct Frame;
    // Containers of chars read as text, without a TransferJSON of their own.
    template <class T>
    static constexpr bool kIsText = [] {
        if constexpr (requires { typename SerializeTraits<T>::value_type; })
            return std::is_same_v<typename SerializeTraits<T>::value_type, char> &&
                   !requires(T& data, JSONRead& reader) { data.TransferJSON(reader); };
        else
            return false;
    }();
    // The arithmetic types whose named fields are read by ReadLeafField (defined for each of them
    // in JSONRead.cpp); any other one goes through BeginLeafField and TransferBasicData.
    template <class T>
    static constexpr bool kIsLeafType =
        std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
        std::is_same_v<T, unsigned char> || std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
        std::is_same_v<T, int> || std::is_same_v<T, unsigned> || std::is_same_v<T, long> ||
        std::is_same_v<T, unsigned long> || std::is_same_v<T, long long> ||
        std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> || std::is_same_v<T, double>;
    enum NodeKind
    {
        kNodeMissing,
        kNodeNull,
        kNodeArray,
        kNodeOther
    };

    // Opens the field's member (false: skipped or missing, nothing to do).
    bool BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags);
    void EndField();
    // Makes the field's member current with the field's meta flags, without a frame (false:
    // skipped or missing, nothing changed); the caller restores the node and the flags.
    bool BeginLeafField(const char* name, TransferMetaFlags metaFlags);
    const JSONValue* FindFieldMember(const char* name, TransferMetaFlags metaFlags);
    // Reads the named field's member into `data` in one call: the member's lookup, then the common
    // node kind of T (a double node for a floating-point field, an int node for a signed one, ...)
    // straight away, any other through TransferBasicData with the member current.
    template <class T> void ReadLeafField(T& data, const char* name, TransferMetaFlags metaFlags);
    // ReadLeafField's general case; `member` is the field's member when already found.
    template <class T>
    void ReadLeafMember(T& data, const char* name, TransferMetaFlags metaFlags, const JSONValue* member);
    // Opens a frame on `node`, which becomes current; PopFrame closes the innermost one.
    void PushFrame(const JSONValue* node);
    void PopFrame();
    TransferMetaFlags CurrentMetaFlags() const { return m_MetaFlags; }

    template <class T> void ReadValue(T& data)
    {
        if constexpr (requires { data.TransferJSON(*this); })
            data.TransferJSON(*this);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    // Reads element i of the current array node into `element`, as a value of its own.
    template <class T> void ReadElement(T& element, uint32_t index, const char* typeName)
    {
        const JSONValue* array = m_Current;
        const char* arrayType = m_TypeName;
        EnterElement(index);
        m_TypeName = typeName;
        ReadValue(element);
        LeaveElement(array);
        m_TypeName = arrayType;
    }
    void EnterElement(uint32_t index);
    void LeaveElement(const JSONValue* array);

    NodeKind CurrentArrayKind() const;
    uint32_t CurrentArraySize() const;

    int64_t ReadSigned32();
    uint32_t ReadUnsigned32(bool isByte);
    uint64_t ReadInteger64();
    // Text gives its leading plain decimal, which has float precision.
    double ReadDouble();
    bool ReadBool();
    // The current node as text (see the conversions above), into `text`.
    void ReadText(EngineString& text);
    // The characters of the current node when it is a string (false otherwise).
    bool CurrentString(const char*& chars, size_t& length) const;

    template <class Container> bool ResizeArray(Container& data, size_t count);

    Impl* m_Impl;
    // The innermost frame (the last one of m_Impl's stack), whose cursor the field lookups move.
    Frame* m_Frame = nullptr;
    const JSONValue* m_Current = nullptr;
    const char* m_TypeName = nullptr;
    // The accumulated meta flags of the current node (those of the innermost frame, or of the leaf
    // field being read).
    TransferMetaFlags m_MetaFlags = kNoTransferMetaFlags;
    bool m_DidRead = false;
    int m_DeclaredVersion = 1;
    const JSONValue* m_TypelessNode = nullptr;
};

template <class T> void JSONRead::TransferBasicData(T& data)
{
    if constexpr (std::is_same_v<T, bool>)
        data = ReadBool();
    else if constexpr (std::is_same_v<T, float>)
        data = float(ReadDouble());
    else if constexpr (std::is_floating_point_v<T>)
        data = T(ReadDouble());
    else if constexpr (sizeof(T) == 8)
        data = T(ReadInteger64());
    else if constexpr (std::is_signed_v<T>)
        data = T(std::make_unsigned_t<T>(uint64_t(ReadSigned32()))); // keeps the low bits
    else
        data = T(ReadUnsigned32(std::is_same_v<T, unsigned char>));
}

template <class Container> bool JSONRead::ResizeArray(Container& data, size_t count)
{
    using Traits = SerializeTraits<Container>;
    using Element = typename Traits::value_type;
    const size_t before = data.size();
    if (!Traits::Resize(data, count, m_MemLabel))
        return false;
    // Raw-readable elements may come back uninitialised: new ones start at zero.
    if constexpr (std::is_trivially_copyable_v<Element> && std::is_default_constructible_v<Element>)
    {
        Element* elements = Traits::ElementData(data);
        for (size_t i = before; i < count; ++i)
            elements[i] = Element{};
    }
    return true;
}

template <class Container> void JSONRead::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    using Traits = SerializeTraits<Container>;
    using Element = typename Traits::value_type;
    if constexpr (std::is_same_v<Element, char>)
    {
        // A string member is copied straight from the document; other members go through text.
        const char* chars = nullptr;
        size_t length = 0;
        EngineString text(kMemTempAlloc);
        if (!CurrentString(chars, length))
        {
            ReadText(text);
            chars = text.c_str();
            length = text.size();
        }
        if (!ResizeArray(data, length))
            return;
        if (length != 0)
            std::memcpy(Traits::ElementData(data), chars, length);
    }
    else
    {
        const NodeKind kind = CurrentArrayKind();
        if (kind == kNodeNull)
        {
            ResizeArray(data, 0);
            return;
        }
        if (kind == kNodeMissing)
            return;
        SK_REFUSE_IF_VOID(kind != kNodeArray, "Unexpected node type.");
        const uint32_t count = CurrentArraySize();
        if (!ResizeArray(data, count))
            return;
        if (count == 0)
            return;
        Element* elements = Traits::ElementData(data);
        const char* elementType = SerializeTraits<Element>::GetTypeString(elements);
        for (uint32_t i = 0; i < count; ++i)
            ReadElement(elements[i], i, elementType);
    }
}

template <class Map> void JSONRead::TransferSTLStyleMap(Map& data, TransferMetaFlags)
{
    using Key = typename SerializeTraits<Map>::key_type;
    using Value = typename SerializeTraits<Map>::mapped_type;
    const NodeKind kind = CurrentArrayKind();
    if (kind == kNodeNull)
    {
        data.clear();
        return;
    }
    if (kind == kNodeMissing)
        return;
    SK_REFUSE_IF_VOID(kind != kNodeArray, "Unexpected node type.");
    data.clear();
    const uint32_t count = CurrentArraySize();
    for (uint32_t i = 0; i < count; ++i)
    {
        std::pair<Key, Value> element{};
        ReadElement(element, i, "pair");
        data.insert(std::move(element));
    }
}
