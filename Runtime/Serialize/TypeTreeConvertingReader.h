#pragma once
// TypeTreeConvertingReader: reads data whose stored layout differs from the class's current one
// (a field added, removed, renamed, moved, resized or retyped since the data was written). It runs
// the class's own transfer function like any reader, but looks each requested field up by name in
// the stored type tree, computes where the field's bytes are from the stored sizes, and then
//   - reads them directly when the stored type is the requested one,
//   - converts them through the registered conversion (TypeTreeConversions.h) when it differs,
//   - leaves the field as it is when the stored data does not have it.
// Callers reset the object to its defaults first, so missing fields keep their defaults. Former
// field names come from the reader's own rename table and the global registry
// (AllowedFieldRenames.h).
//
//   TypeTreeConvertingReader reader(storedTree, flags, object.GetMemoryLabel());
//   reader.InitRead(source, dataStart, dataSize);
//   object.VirtualRedirectTransfer(reader);        // or value: reader.Transfer(value, "Base")
//   size_t end = reader.End();
//
// Under kSwapEndianess every multi-byte value is byte-reversed. Counts read from the data are
// clamped to what the remaining bytes can hold before anything is sized, and walks over stored
// fields stop at the end of the data, so corrupt data costs at most a pass over its bytes. A
// reader is used by one thread for one object.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConversions.h"

class CacheReaderBase;

// What BeginTransfer found for a requested field.
enum TypeTreeFieldResult : int
{
    // The stored type differs; the converter out-parameter holds the registered conversion or null.
    kStoredFieldNeedsConversion = -1,
    // The stored data has no such field: it keeps its value.
    kStoredFieldAbsent = 0,
    // Same type: read it through its children.
    kStoredFieldSameType = 1,
    // Same type, fixed size, no alignment inside: its bytes may be read as they are.
    kStoredFieldRaw = 2,
};

// A former field name known to one reader only (consulted before the global registry).
struct ConvertingReaderRename
{
    const char* className;
    const char* oldName;
    const char* newName;
};

class TypeTreeConvertingReader : public TransferBase
{
public:
    // `storedTree` is the layout the data was written with; it must outlive the reader.
    TypeTreeConvertingReader(const TypeTree& storedTree, uint32_t flags = kNoTransferInstructionFlags,
                             MemLabelId label = kMemDefault);
    ~TypeTreeConvertingReader();
    TypeTreeConvertingReader(const TypeTreeConvertingReader&) = delete;
    TypeTreeConvertingReader& operator=(const TypeTreeConvertingReader&) = delete;

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsConvertingReader() { return true; }

    // The object's stored data: [position, position + size) of the source.
    void InitRead(CacheReaderBase& source, size_t position, size_t size);
    // The furthest position the read reached (checked against the range), and the source released.
    size_t End();
    CachedReader& GetCachedReader() { return m_Cache; }

    // The reader's own former names; the array must outlive the reader.
    void SetOwnRenames(const ConvertingReaderRename* renames, size_t count)
    {
        m_OwnRenames = renames;
        m_OwnRenameCount = count;
    }

    // --- The field protocol ----------------------------------------------------------------------
    // Opens a field (TypeTreeFieldResult). With no open field this is the root, which is always
    // found. `ignoreTypeName` reads the field as if its stored type were the requested one.
    int BeginTransfer(const char* name, const char* typeName, TypeTreeConversionFunction* converter,
                      bool ignoreTypeName = false);
    void EndTransfer();
    // Opens an array and reads its "size" into `count` (left as given when the stored array has
    // no "size"); false when the array is absent.
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count);
    void EndArrayTransfer();
    // The current field's declared version (1 until set).
    void SetVersion(int16_t version);
    bool IsCurrentVersion() const;
    bool IsStoredVersion(int16_t version) const;
    bool IsStoredVersionAtMost(int16_t version) const;
    // Replaces the current field's requested type name (former-name lookups of its children use
    // it).
    void SetCurrentTypeName(const char* typeName);
    // True right after a field was read (EndTransfer), false after every BeginTransfer.
    bool DidReadLastProperty() const { return m_DidRead; }

    // --- What converters read --------------------------------------------------------------------
    const TypeTree& GetStoredTree() const { return m_StoredTree; }
    // The stored node of the current field and the absolute position of its data.
    const TypeTreeNode& GetCurrentStoredNode() const;
    const char* GetCurrentStoredTypeName() const;
    size_t GetCurrentPosition() const;
    // Reads `size` bytes at the current field's position, byte-reversed under kSwapEndianess when
    // `reverse` (values of 2, 4 or 8 bytes).
    void ReadCurrentValue(void* destination, size_t size, bool reverse = true);
    template <class T> T ReadCurrentValue()
    {
        T value;
        ReadCurrentValue(&value, sizeof(T));
        return value;
    }

    // --- The transfer-function interface ---------------------------------------------------------
    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags = kNoTransferMetaFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(&data));
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags = 0)
    {
        TypeTreeConversionFunction converter = nullptr;
        const int result = BeginTransfer(name, typeName, &converter);
        if (result == kStoredFieldAbsent)
            return;
        ReadBegunField(data, result, converter, typeName);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            ReadCurrentValue(&byte, 1);
            data = byte != 0;
        }
        else
        {
            ReadCurrentValue(&data, sizeof(T));
        }
    }

    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags = 0);
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags = 0);

    // Positions come from the stored sizes: nothing to do.
    void Align() {}

    // The count of a typeless block (0 when absent); the reader then stands at its first byte.
    void TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags = 0);
    void TransferTypelessData(uint32_t byteSize, void* data, TransferMetaFlags = 0);

private:
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;

    struct FieldEntry
    {
        uint32_t node;
        const char* requestedType;
        size_t position;
        int16_t declaredVersion;
        // The child to try first for the next lookup, and where its data begins.
        uint32_t cursorNode;
        size_t cursorPosition;
    };
    struct ArrayEntry
    {
        // Fields open when the array was begun: the array's own entry is the last of them.
        size_t fieldDepth;
        int32_t elementCounter;
        // The last element located by walking.
        size_t cachedPosition;
        int32_t cachedIndex;
    };

    template <class T>
    void ReadBegunField(T& data, int result, TypeTreeConversionFunction converter, const char* typeName)
    {
        using Traits = SerializeTraits<T>;
        if (result == kStoredFieldNeedsConversion)
        {
            if (converter != nullptr && ConversionFits(Traits::IsBasicType(), sizeof(T), typeName))
                converter(&data, *this);
            return;
        }
        if constexpr (!Traits::IsBasicType() && Traits::AllowTransferOptimization() &&
                      std::is_trivially_copyable_v<T>)
        {
            if (result == kStoredFieldRaw && !ConvertEndianess() &&
                GetCurrentStoredNode().m_ByteSize == int32_t(sizeof(T)))
            {
                ReadCurrentValue(&data, sizeof(T), false);
                return;
            }
        }
        Traits::Transfer(data, *this);
    }

    // A conversion writes a value of the requested type: for a basic C++ value it must have that
    // type's width.
    static bool ConversionFits(bool basic, size_t size, const char* requestedType);

    uint32_t FirstChild(uint32_t node) const;
    uint32_t NextSibling(uint32_t node) const;
    // The position after the stored field at `position` (algorithm of the stored sizes); a
    // position past the data stays past it.
    size_t SkipStoredField(size_t position, uint32_t node);
    // Fewest stored bytes one value of the node takes (at least 1).
    size_t MinimumStoredSize(uint32_t node, int depth = 0) const;
    size_t Advance(size_t position, uint64_t bytes) const;
    bool IsFormerName(const char* className, const char* name, const char* storedName) const;
    // For a fixed-size array of trivially readable elements: the elements' bytes in one read.
    void ReadElementBlock(void* destination, size_t count, size_t elementSize, bool reverseEach);
    size_t PositionAfterData() const { return m_DataEnd + 1; }

    const TypeTree& m_StoredTree;
    CachedReader m_Cache;
    size_t m_DataStart = 0;
    size_t m_DataEnd = 0;
    dynamic_array<FieldEntry> m_Fields;
    dynamic_array<ArrayEntry> m_Arrays;
    bool m_DidRead = false;
    size_t m_TypelessPosition = 0;
    const ConvertingReaderRename* m_OwnRenames = nullptr;
    size_t m_OwnRenameCount = 0;
};

template <class Container>
void TypeTreeConvertingReader::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    using Traits = SerializeTraits<Container>;
    using Element = typename Traits::value_type;
    using ElementTraits = SerializeTraits<Element>;
    static_assert(Traits::kContiguous, "arrays are read into contiguous storage");
    int32_t count = int32_t(data.size());
    if (!BeginArrayTransfer("Array", "Array", count))
        return;
    if (!Traits::Resize(data, size_t(count), m_MemLabel))
    {
        Traits::Resize(data, 0, m_MemLabel);
        EndArrayTransfer();
        return;
    }
    if (count != 0)
    {
        Element* elements = Traits::ElementData(data);
        const char* elementType = ElementTraits::GetTypeString(elements);
        TypeTreeConversionFunction converter = nullptr;
        const int result = BeginTransfer("data", elementType, &converter);
        if (result != kStoredFieldAbsent)
        {
            bool done = false;
            if constexpr (ElementTraits::AllowTransferOptimization() && std::is_trivially_copyable_v<Element>)
            {
                // Raw elements of the stored width: one read, each element byte-reversed when the
                // data is in the other byte order and the element is a basic value.
                constexpr bool kReversible = ElementTraits::IsBasicType();
                if (result == kStoredFieldRaw &&
                    GetCurrentStoredNode().m_ByteSize == int32_t(sizeof(Element)) &&
                    (kReversible || !ConvertEndianess()))
                {
                    ReadElementBlock(elements, size_t(count), sizeof(Element),
                                     kReversible && sizeof(Element) > 1 && ConvertEndianess());
                    done = true;
                }
            }
            if (!done)
                ReadBegunField(elements[0], result, converter, elementType);
            EndTransfer();
            for (int32_t i = 1; !done && i < count && !m_Cache.IsOutOfBounds(); ++i)
                Transfer(elements[i], "data");
        }
    }
    EndArrayTransfer();
}

template <class Map> void TypeTreeConvertingReader::TransferSTLStyleMap(Map& data, TransferMetaFlags)
{
    using Key = typename SerializeTraits<Map>::key_type;
    using Value = typename SerializeTraits<Map>::mapped_type;
    int32_t count = 0;
    if (!BeginArrayTransfer("Array", "Array", count))
        return;
    data.clear();
    for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
    {
        std::pair<Key, Value> element{};
        Transfer(element, "data");
        data.insert(std::move(element));
    }
    EndArrayTransfer();
}
