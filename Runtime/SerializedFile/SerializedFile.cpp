/*
 * Opens a serialized file from a path or from memory, turns its metadata into tables of types,
 * objects, script references and externals, and then reads objects singly or in batches into
 * existing engine objects. Opening runs the header check, the metadata parse and the class
 * remapping in that order; lookups and reads rely on the sorted, checked tables this leaves. A
 * read finds the table entry, settles whether the stored layout is the running one, and picks the
 * file's shared reader, a private one or the converting one. A busy flag guards the shared reader,
 * because reading one object can start another read.
 */
#include "Runtime/SerializedFile/SerializedFile.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Files/MappedFile.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StreamedRunReader.h"
#include "Runtime/Serialize/SharedStringCache.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/FileCacherRead.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/SerializedFile/ResourceImage.h"

namespace
{
constexpr int32_t kCilBehaviourClassID = 114;

// Bounded reads of the metadata in the file's byte order; the first read past the end makes every
// later read fail.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* data, size_t size, bool swap)
        : m_Begin(data), m_At(data), m_End(data + size), m_Swap(swap)
    {
    }

    // A failed read returns zero and leaves the position alone, so callers can read several fields
    // in a row and test Ok once. They must test it before using a value as an index or a size.
    template <class T> T Read()
    {
        T value{};
        if (!m_Ok || size_t(m_End - m_At) < sizeof(T))
        {
            m_Ok = false;
            return value;
        }
        // Copied rather than dereferenced, because fields in the metadata need not be aligned for
        // their type.
        std::memcpy(&value, m_At, sizeof(T));
        m_At += sizeof(T);
        if (m_Swap)
            SwapEndianBytes(value);
        return value;
    }
    void ReadBytes(void* out, size_t size)
    {
        if (!m_Ok || size_t(m_End - m_At) < size)
        {
            m_Ok = false;
            std::memset(out, 0, size);
            return;
        }
        std::memcpy(out, m_At, size);
        m_At += size;
    }
    void ReadWords(uint32_t (&words)[4])
    {
        // Swapped word by word, so a guid or hash compares equal whatever byte order the file was
        // written in.
        for (uint32_t& word : words)
            word = Read<uint32_t>();
    }
    // A string ends at its 0 byte or at the end of the metadata.
    void ReadString(EngineString* out)
    {
        if (!m_Ok)
            return;
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(m_At, 0, size_t(m_End - m_At)));
        const uint8_t* stop = zero != nullptr ? zero : m_End;
        // With a null output the string is skipped, but the position still moves past it and its 0
        // byte.
        if (out != nullptr)
            out->assign(reinterpret_cast<const char*>(m_At), size_t(stop - m_At));
        m_At = zero != nullptr ? zero + 1 : m_End;
    }
    void Align()
    {
        // Alignment counts from the start of the metadata, not of the file. Offset 10 gives a
        // padding of 2, and offset 8 gives 0. When the padding does not fit, the position stops at
        // the end and the reader is not marked failed by this call.
        const size_t offset = size_t(m_At - m_Begin);
        const size_t padding = (4 - offset % 4) % 4;
        if (size_t(m_End - m_At) < padding)
        {
            m_At = m_End;
            return;
        }
        m_At += padding;
    }
    // Checks that `count` entries of at least `minimumSize` bytes can follow.
    bool CountFits(int32_t count, size_t minimumSize)
    {
        // Dividing avoids the overflow that multiplying count by size could cause. With 100 bytes
        // left and entries of at least 16 bytes, 6 entries pass and 7 fail. Callers check this
        // before they size an array, so a damaged count cannot ask for a huge allocation.
        if (count < 0 || (minimumSize != 0 && size_t(count) > size_t(m_End - m_At) / minimumSize))
            m_Ok = false;
        return m_Ok;
    }
    // Gives the type tree parser direct access to the position, so it consumes its part of the
    // metadata and this reader carries on behind it.
    const uint8_t** Cursor() { return &m_At; }
    const uint8_t* End() const { return m_End; }
    bool Ok() const { return m_Ok; }
    void Fail() { m_Ok = false; }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_At;
    const uint8_t* m_End;
    bool m_Swap;
    bool m_Ok = true;
};

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    // The header numbers are big-endian whatever the byte order of the rest of the file: bytes 0,
    // 0, 0, 17 give 17 on any machine.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

const RTTI* TypeRecordOfClass(int32_t classID)
{
    TypeManager* types = GetTypeManagerPtr();
    // Negative ids, such as the -1 of a type whose class is not known yet, give null without
    // asking the type manager.
    return types != nullptr && classID >= 0 ? types->FindTypeByPersistentID(classID) : nullptr;
}

bool EngineVersionAccepted(const EngineString& version)
{
    if (version == SerializedFile::kEngineVersion)
        return true;
    const char* feed = std::strchr(version.c_str(), '\n');
    // Besides the exact version, a version string whose text after its first line feed is exactly
    // "2" is accepted; "21" after the line feed is not.
    return feed != nullptr && std::strcmp(feed + 1, "2") == 0;
}

bool IsDefaultResourceReference(const FileIdentifier& external)
{
    static const uint32_t kGuid[4] = {0, 0, 14, 0};
    if (std::memcmp(external.guid, kGuid, sizeof(kGuid)) == 0)
        return true;
    const char* name = "library/vexel default resources";
    const char* path = external.pathName.c_str();
    for (; *name != 0 && *path != 0; ++name, ++path)
        if ((*path >= 'A' && *path <= 'Z' ? *path - 'A' + 'a' : *path) != *name)
            return false;
    // The loop stops at the end of the shorter string, so both must have ended here; otherwise a
    // mere prefix of the name would match.
    return *name == 0 && *path == 0;
}
} // namespace

// The types by class id, stripped flag and script index while the object table is read, so that
// finding a type scans nothing. An index is filed under every key its type had; a lookup drops
// the indices whose type no longer has the key they are filed under.
struct SerializedFile::TypeLookup
{
    using Indices = std::set<int32_t, std::less<int32_t>, StlAllocator<int32_t, kMemSerialization>>;
    std::map<uint64_t, Indices, std::less<uint64_t>,
             StlAllocator<std::pair<const uint64_t, Indices>, kMemSerialization>>
        byKey;

    static uint64_t Key(int32_t classID, uint8_t isStripped, int16_t scriptTypeIndex)
    {
        // The class id fills the upper 32 bits, the stripped flag starts at bit 16 and the script
        // index takes the low 16. Class 114, stripped 1, script 2 gives 0x0000007200010002. The
        // cast to uint16_t keeps a script index of -1 from spreading ones over the other parts.
        return (uint64_t(uint32_t(classID)) << 32) | (uint64_t(isStripped) << 16) | uint16_t(scriptTypeIndex);
    }
    static uint64_t KeyOf(const SerializedType& type)
    {
        return Key(type.classID, type.isStripped, type.scriptTypeIndex);
    }
    void File(const dynamic_array<SerializedType>& types, int32_t index)
    {
        // Must be called again after a type's class id, stripped flag or script index changes, or
        // Find will miss the type under its new key. Filing the same index twice under one key
        // changes nothing.
        byKey[KeyOf(types[size_t(index)])].insert(index);
    }
    int32_t Find(const dynamic_array<SerializedType>& types, uint64_t key)
    {
        auto found = byKey.find(key);
        if (found == byKey.end())
            return -1;
        Indices& indices = found->second;
        while (!indices.empty())
        {
            // Lowest index first, which is the type a front-to-back scan of the array would
            // return. If type 3 was filed with script -1 and later got script 5, a lookup for -1
            // meets it here, sees the other key and drops it from this set.
            const int32_t index = *indices.begin();
            if (KeyOf(types[size_t(index)]) == key)
                return index;
            indices.erase(indices.begin());
        }
        return -1;
    }
};

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile()
{
    // The kept reader first: it may still hold a block of the source.
    if (m_ObjectReader != nullptr)
        DestroyWithLabel(m_ObjectReader, kMemSerialization);
    // The reader goes before the mapping, because in the mapped case it reads straight from the
    // mapping's bytes.
    if (m_Reader != nullptr)
        DestroyWithLabel(m_Reader, kMemFile);
    if (m_Mapping != nullptr)
        DestroyWithLabel(m_Mapping, kMemFile);
    if (m_StringCache != nullptr)
        DestroyWithLabel(m_StringCache, kMemSerialization);
    for (ResourceImage*& image : m_ResourceImages)
        if (image != nullptr)
            DestroyWithLabel(image, kMemResource);
    // Each type frees its own tree, so two types must not share one; FindOrAddType copies the tree
    // for this reason.
    for (SerializedType& type : m_Types)
        if (type.tree != nullptr)
            DestroyWithLabel(type.tree, kMemTypeTree);
}

void SerializedFile::Release()
{
    // The thread that drops the last reference destroys the file. The acquire-release order makes
    // everything other threads wrote before their own release visible to the destructor.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyWithLabel(this, kMemSerialization);
}

int32_t SerializedFile::InitializeRead(const char* path, ResourceImage* const* resourceImages,
                                       size_t cacheSize, uint32_t flags, uint64_t startOffset, int64_t limit)
{
    // Prefers a mapping, which lets objects be read where they lie in memory; the cache size
    // matters only when mapping fails and the file is read in blocks. The resource images belong
    // to this object from here on, even when the header is then refused.
    m_Path.assign(path);
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = resourceImages != nullptr ? resourceImages[i] : nullptr;
    m_Mapping = SK_NEW(MappedFile, kMemFile)();
    if (m_Mapping->Map(path))
    {
        m_InPlaceBytes = m_Mapping->GetData();
        m_InPlaceSize = m_Mapping->GetSize();
        m_Reader =
            SK_NEW(MemoryCacheReader, kMemFile)(m_InPlaceBytes, m_InPlaceSize, m_Mapping->GetPath().c_str());
    }
    else
    {
        DestroyWithLabel(m_Mapping, kMemFile);
        m_Mapping = nullptr;
        m_Reader = SK_NEW(FileCacherRead, kMemFile)(path, cacheSize);
    }
    // Provisional: ReadHeader replaces it with the byte order stored in the file.
    m_Endianness = (flags & kSwapEndianess) != 0 ? 1 : 0;
    m_ReadFlags = flags | kSerializedFileRead;
    m_StartOffset = startOffset;
    const uint64_t length = m_Reader->GetFileSize();
    // A negative limit means the whole file, and a limit beyond the end is cut to the file's
    // length.
    m_Limit = limit < 0 ? length : std::min<uint64_t>(uint64_t(limit), length);
    return ReadHeader();
}

void SerializedFile::PrepareToReadAllObjects() const
{
    // Only a mapped file has pages to bring in ahead of time. The range runs from the serialized
    // data's start to its limit, and an empty range is skipped because the subtraction would wrap.
    if (m_Mapping != nullptr && m_Limit > m_StartOffset)
        m_Mapping->Populate(size_t(m_StartOffset), size_t(m_Limit - m_StartOffset));
}

int32_t SerializedFile::InitializeReadFromMemory(const void* data, size_t size, uint32_t flags,
                                                 const char* name)
{
    m_Path.assign(name);
    // The file keeps its own copy, so the caller may release its buffer as soon as this returns.
    m_MemoryCopy.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(m_MemoryCopy.data(), data, size);
    m_Reader = SK_NEW(MemoryCacheReader, kMemFile)(m_MemoryCopy.data(), size);
    m_InPlaceBytes = m_MemoryCopy.data();
    m_InPlaceSize = size;
    m_Endianness = (flags & kSwapEndianess) != 0 ? 1 : 0;
    m_ReadFlags = flags | kSerializedFileRead;
    m_StartOffset = 0;
    m_Limit = size;
    return ReadHeader();
}

int32_t SerializedFile::ReadHeader()
{
    // The first test guards the subtraction in the second, which would wrap for a limit smaller
    // than a header.
    if (m_Limit < kHeaderSize || m_StartOffset > m_Limit - kHeaderSize)
        return kInitInvalid;
    uint8_t header[kHeaderSize];
    ReadFileCache(*m_Reader, header, size_t(m_StartOffset), kHeaderSize);
    const uint32_t metadataSize = ReadBigEndian32(header);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    m_FormatVersion = ReadBigEndian32(header + 8);
    const uint32_t dataOffset = ReadBigEndian32(header + 12);
    // Refused before the offsets below are used, since they depend on which of the two header
    // forms the version selects.
    if (metadataSize == 0xFFFFFFFFu || m_FormatVersion == 1 || m_FormatVersion == 0)
        return kInitInvalid;
    if (m_FormatVersion > kMaxFormatVersion)
        return kInitNewerFormat;

    uint64_t metadataStart, metadataLength, dataStart, dataEnd;
    if (m_FormatVersion < 9)
    {
        // Files before version 9 keep the metadata at the end of the file, led by one byte for the
        // byte order, with the objects' data in front of it.
        if (metadataSize == 0 || metadataSize > fileSize || m_StartOffset + fileSize > m_Limit)
            return kInitInvalid;
        // With a file size of 1000 and a metadata size of 200, the byte order is at 800, the
        // metadata fills the 199 bytes from 801 on, and objects may lie anywhere in 0 to 800. A
        // metadata size of 1 leaves length 0, which is refused below.
        const uint64_t start = uint64_t(fileSize) - metadataSize;
        ReadFileCache(*m_Reader, &m_Endianness, size_t(m_StartOffset + start), 1);
        metadataStart = start + 1;
        metadataLength = metadataSize - 1;
        dataStart = 0;
        dataEnd = start;
    }
    else
    {
        if (dataOffset > fileSize || m_StartOffset + fileSize > m_Limit || fileSize == 0 ||
            fileSize == 0xFFFFFFFFu)
            return kInitInvalid;
        // The metadata must lie inside the file, before the objects' data.
        if (uint64_t(kHeaderSize) + metadataSize > fileSize ||
            uint64_t(kHeaderSize) + metadataSize > dataOffset)
            return kInitInvalid;
        // From version 9 on, the byte order is part of the header and the metadata follows the
        // header directly.
        m_Endianness = header[16];
        metadataStart = kHeaderSize;
        metadataLength = metadataSize;
        dataStart = dataOffset;
        dataEnd = fileSize;
    }
    // The byte order is used as a flag from here on, so values other than 0 and 1 are refused.
    if (m_Endianness > 1 || metadataLength == 0)
        return kInitInvalid;

    // Bytes in memory are read where they lie; a file's metadata is read into a buffer first.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    const uint8_t* metadataBytes;
    if (m_InPlaceBytes != nullptr)
    {
        // The checks above keep this range inside the limit, which is at most the size of the
        // bytes in memory.
        metadataBytes = m_InPlaceBytes + m_StartOffset + metadataStart;
    }
    else
    {
        if (!metadata.resize_uninitialized(size_t(metadataLength)))
            return kInitInvalid;
        ReadFileCache(*m_Reader, metadata.data(), size_t(m_StartOffset + metadataStart),
                      size_t(metadataLength));
        metadataBytes = metadata.data();
    }
    if (!ReadMetadata(metadataBytes, size_t(metadataLength), dataStart, dataEnd))
        return kInitInvalid;
    // Has to wait until the metadata is complete: it needs the script references and externals,
    // which are stored after the objects.
    RemapClasses();
    return kInitReady;
}

bool SerializedFile::ReadMetadata(const uint8_t* data, size_t size, uint64_t dataOffset, uint64_t dataEnd)
{
    // The sections follow each other without offsets: types, objects, script references,
    // externals. A field read at the wrong version therefore shifts everything behind it, which is
    // why each version test here must match the stored form exactly. A false return can leave the
    // tables partly filled; ReadHeader then reports the file as invalid.
    const uint32_t version = m_FormatVersion;
    const bool swap = m_Endianness != 0;
    MetadataReader in(data, size, swap);

    if (version >= 7)
        in.ReadString(&m_EngineVersion);
    if (version >= 8)
    {
        m_TargetPlatform = in.Read<int32_t>();
        // Tested on Ok first, so that truncated metadata is not reported as a file for another
        // platform.
        SK_REFUSE_IF(in.Ok() && m_TargetPlatform != kTargetPlatform, false,
                     "The file can not be loaded because it was created for another build target that "
                     "is not compatible with this platform.\nPlease make sure to build AssetBundles "
                     "using the build target platform that it is used by.\nFile's Build target is: %d\n",
                     m_TargetPlatform);
    }
    if (version >= 13)
        m_HasTypeTrees = in.Read<uint8_t>() != 0;

    // Types.
    const int32_t typeCount = in.Read<int32_t>();
    if (!in.CountFits(typeCount, 4))
        return false;
    m_Types.resize_initialized(size_t(typeCount), SerializedType());
    dynamic_array<int32_t> typeKeys(kMemTempAlloc);
    for (int32_t i = 0; i < typeCount && in.Ok(); ++i)
    {
        SerializedType& type = m_Types[size_t(i)];
        if (version >= 16)
        {
            type.classID = in.Read<int32_t>();
            type.isStripped = in.Read<uint8_t>();
        }
        else
        {
            const int32_t key = in.Read<int32_t>();
            // Pushed once per type, so a position in this list is also an index into m_Types. A
            // negative key says only that the class is unknown; the type keeps class -1 until an
            // object that uses it supplies the id.
            typeKeys.push_back(key);
            type.classID = key < 0 ? -1 : key;
        }
        if (version >= 17)
            type.scriptTypeIndex = in.Read<int16_t>();
        if (version >= 13)
        {
            // The script id is stored only for script types, in front of the hash. A type of class
            // -1 counts as one here, so its 16 bytes must be consumed too.
            if (type.classID == -1 || type.classID == kCilBehaviourClassID)
                in.ReadWords(type.scriptID);
            in.ReadWords(type.oldTypeHash);
        }
        type.type = TypeRecordOfClass(type.classID);
        if (m_HasTypeTrees && in.Ok())
        {
            // The tree is attached to the type before it is parsed, so the destructor frees it
            // even when parsing fails.
            type.tree = SK_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            if (!type.tree->ReadFromFile(in.Cursor(), in.End(), int(version), swap))
                return false;
        }
    }
    // The value is not used, but it must be consumed to reach the object count.
    if (version >= 7 && version < 14)
        in.Read<int32_t>();
    if (!in.Ok())
        return false;

    // Type keys sorted with their indices: the first type of a key is found by bisection.
    struct KeyedType
    {
        int32_t key, index;
        bool operator<(const KeyedType& other) const
        {
            // Equal keys are ordered by index, so the search with INT32_MIN further down lands on
            // the lowest index of its key.
            return key != other.key ? key < other.key : index < other.index;
        }
    };
    dynamic_array<KeyedType> keyedTypes(kMemTempAlloc);
    keyedTypes.reserve(typeKeys.size());
    for (size_t k = 0; k < typeKeys.size(); ++k)
        keyedTypes.push_back(KeyedType{typeKeys[k], int32_t(k)});
    std::sort(keyedTypes.begin(), keyedTypes.end());
    // Types are looked up by key while the table is read only in files of version 16 and earlier.
    TypeLookup lookup;
    if (version <= 16)
        for (size_t t = 0; t < m_Types.size(); ++t)
            lookup.File(m_Types, int32_t(t));
    // Whether an object of the type is in the table already.
    dynamic_array<uint8_t> typeUsed(kMemTempAlloc);
    // The first object of a type settles the type's stripped flag and script index; this array
    // tells that first object from later ones.
    typeUsed.resize_initialized(m_Types.size(), 0);
    // Script references taken from objects' data (files before version 11), by file and path id.
    std::map<std::pair<int32_t, int64_t>, int16_t, std::less<std::pair<int32_t, int64_t>>,
             StlAllocator<std::pair<const std::pair<int32_t, int64_t>, int16_t>, kMemSerialization>>
        extractedScripts;

    // Objects.
    const int32_t objectCount = in.Read<int32_t>();
    // The smallest entry is 8 + 4 + 4 + 4 = 20 bytes with 64-bit path ids and 4 + 4 + 4 + 4 = 16
    // with 32-bit ones.
    if (!in.CountFits(objectCount, version >= 14 ? 20 : 16))
        return false;
    m_Objects.reserve(size_t(objectCount));
    if (version >= 17 && objectCount > 0)
    {
        // Entries of 20 bytes from a multiple of 4 on (so each stays aligned), whose type is an
        // index: read in one pass over the bytes.
        constexpr size_t kEntrySize = 20;
        in.Align();
        const uint8_t* at = *in.Cursor();
        // Checked again because aligning may have used up to 3 bytes. This one test covers the
        // whole table, so the loop below needs no bounds check per entry.
        if (!in.Ok() || size_t(in.End() - at) / kEntrySize < size_t(objectCount))
            return false;
        m_Objects.resize_uninitialized(size_t(objectCount));
        ObjectInfo* objects = m_Objects.data();
        const uint32_t typeCount = uint32_t(m_Types.size());
        // One pass per byte order; the checks of an entry are combined into one branch.
        auto readEntries = [&](auto swapped) -> bool
        {
            int64_t previousPathID = 0;
            for (int32_t i = 0; i < objectCount; ++i, at += kEntrySize)
            {
                ObjectInfo& info = objects[i];
                int64_t pathID;
                uint32_t byteStart, byteSize;
                int32_t typeIndex;
                std::memcpy(&pathID, at, 8);
                std::memcpy(&byteStart, at + 8, 4);
                std::memcpy(&byteSize, at + 12, 4);
                std::memcpy(&typeIndex, at + 16, 4);
                // The argument's type carries the byte order, so the choice is made at compile
                // time and the native pass contains no swaps.
                if constexpr (decltype(swapped)::value)
                {
                    SwapEndianBytes(pathID);
                    SwapEndianBytes(byteStart);
                    SwapEndianBytes(byteSize);
                    SwapEndianBytes(typeIndex);
                }
                // Sums of 32-bit values in 64 bits: none wraps.
                const uint64_t start = dataOffset + byteStart;
                // Objects are found by bisection: the table must be in ascending path id order.
                const bool outOfOrder = i > 0 && previousPathID >= pathID;
                // A negative type index becomes a huge unsigned value and fails the first test.
                // With data from 4096, an object at 16 of 100 bytes starts at 4112 and needs a
                // data end of at least 4212. The start must also fit 32 bits, because that is how
                // the table keeps it.
                if ((uint32_t(typeIndex) >= typeCount) | (start + byteSize > dataEnd) | (start > 0xFFFFFFFFu) |
                    outOfOrder)
                    return false;
                info.pathID = pathID;
                info.byteStart = uint32_t(start);
                info.byteSize = byteSize;
                info.typeIndex = typeIndex;
                previousPathID = pathID;
            }
            return true;
        };
        // On success the cursor moves behind the table; a refused entry ends the whole parse.
        if (!(swap ? readEntries(std::true_type()) : readEntries(std::false_type())))
            return false;
        *in.Cursor() = at;
    }
    // The older forms, read entry by entry; files from version 17 on were handled above and skip
    // this loop.
    for (int32_t i = 0; version < 17 && i < objectCount && in.Ok(); ++i)
    {
        ObjectInfo info;
        if (version >= 14)
        {
            in.Align();
            info.pathID = in.Read<int64_t>();
        }
        else
        {
            info.pathID = in.Read<int32_t>();
        }
        // Up to version 15 the type value below is a key to be searched for, and from version 16
        // on it is an index. The fields after it vary by version: a class id before 16, two
        // ignored bytes before 11, a script index from 11 on and a stripped flag from 15 on.
        uint32_t byteStart = in.Read<uint32_t>();
        info.byteSize = in.Read<uint32_t>();
        int32_t typeValue = in.Read<int32_t>();
        int32_t classID = -1;
        int16_t scriptTypeIndex = -1;
        uint8_t isStripped = 0;
        if (version < 16)
            classID = in.Read<uint16_t>();
        if (version < 11)
            in.Read<uint16_t>();
        if (version >= 11 && version <= 16)
            scriptTypeIndex = in.Read<int16_t>();
        if (version == 15 || version == 16)
            isStripped = in.Read<uint8_t>();
        if (!in.Ok())
            return false;

        if (version >= 16)
        {
            if (typeValue < 0 || size_t(typeValue) >= m_Types.size())
                return false;
            info.typeIndex = typeValue;
        }
        else
        {
            // The type key selects the type; a key no type has selects type 0, which must exist.
            int32_t index = 0;
            const KeyedType* keyed =
                std::lower_bound(keyedTypes.begin(), keyedTypes.end(), KeyedType{typeValue, INT32_MIN});
            if (keyed != keyedTypes.end() && keyed->key == typeValue)
                index = keyed->index;
            if (m_Types.empty())
                return false;
            SerializedType& type = m_Types[size_t(index)];
            // The first object of a type with an unknown class supplies the class. The type's key
            // has changed with it, so it is filed again.
            if (type.classID == -1)
            {
                type.classID = classID;
                type.type = TypeRecordOfClass(classID);
                // With this at 0, StoresRunningLayout does not compare the trees. A type that has
                // a tree and whose layout state is still -1 then goes through the converting
                // reader.
                type.compareOnFirstRead = 0;
                lookup.File(m_Types, index);
            }
            else if (type.classID != classID)
            {
                index = FindOrAddType(classID, isStripped, scriptTypeIndex, index, &lookup);
                // Indexed afresh, because adding a type can move the array and leave the reference
                // taken above dangling.
                m_Types[size_t(index)].compareOnFirstRead = 0;
            }
            info.typeIndex = index;
        }

        if (version <= 16)
        {
            SerializedType& type = m_Types[size_t(info.typeIndex)];
            if (version < 11 && type.classID == kCilBehaviourClassID)
            {
                // The script reference is taken from the object's own data: "m_Script" is found
                // by summing the fixed sizes of the children before it.
                bool found = false;
                uint64_t offset = 0;
                if (type.tree != nullptr)
                {
                    for (TypeTreeIterator child = type.tree->Root().Children(); child; child = child.Next())
                    {
                        const TypeTreeNode& node = child.GetNode();
                        if (std::strcmp(child.Name(), "m_Script") == 0)
                        {
                            // The reference is two 32-bit values, a file id and a path id, so a
                            // smaller node cannot hold it.
                            found = node.m_ByteSize >= 8;
                            break;
                        }
                        // A negative size marks a child of variable length; the offsets behind it
                        // cannot be known from the tree alone.
                        if (node.m_ByteSize < 0)
                            break;
                        offset += uint32_t(node.m_ByteSize);
                        // A child that asks for alignment rounds the running offset up to a
                        // multiple of 4: 13 becomes 16, and 16 stays 16.
                        if (node.m_MetaFlags & kMetaAlignAfter)
                            offset = (offset + 3) & ~uint64_t(3);
                    }
                }
                // The 8 bytes must lie inside the object as well as inside the file's data before
                // they are fetched.
                SK_REFUSE_IF(!found || offset + 8 > info.byteSize ||
                                 dataOffset + byteStart + offset + 8 > dataEnd,
                             false, "Script extraction failure");
                int32_t pair[2];
                ReadFileCache(*m_Reader, pair, size_t(m_StartOffset + dataOffset + byteStart + offset), 8);
                if (swap)
                {
                    SwapEndianBytes(pair[0]);
                    SwapEndianBytes(pair[1]);
                }
                int16_t reference = -1;
                // Objects with the same script share one reference, so the list grows with the
                // number of scripts and not of objects.
                const auto known = extractedScripts.find({pair[0], int64_t(pair[1])});
                if (known != extractedScripts.end())
                    reference = known->second;
                else if (m_ScriptReferences.size() < 0x7FFF)
                {
                    // Indices are 16 bits wide, so the list stops growing at 0x7FFF entries; an
                    // object with a further new script gets -1, meaning no script. The stored
                    // script table is read only from version 11 on, so in these files the list
                    // comes from here alone.
                    m_ScriptReferences.push_back(ScriptReference{pair[0], pair[1]});
                    reference = int16_t(m_ScriptReferences.size() - 1);
                    extractedScripts.emplace(std::make_pair(pair[0], int64_t(pair[1])), reference);
                }
                scriptTypeIndex = reference;
            }
            // Keeps one mark per type, since FindOrAddType may have appended a type for this
            // object.
            while (typeUsed.size() < m_Types.size())
                typeUsed.push_back(0);
            SerializedType& owner = m_Types[size_t(info.typeIndex)];
            // Later objects have to agree with what the first one set. A different stripped flag
            // refuses the file, while a different script index moves the object to another type:
            // if type 3 was settled with script 0, an object with script 1 gets the type of the
            // same class with script 1, found or newly added.
            if (typeUsed[size_t(info.typeIndex)] == 0)
            {
                owner.isStripped = isStripped;
                owner.scriptTypeIndex = scriptTypeIndex;
                // The flag and script index are part of the key, so the type is filed again under
                // its new one.
                lookup.File(m_Types, info.typeIndex);
            }
            else if (owner.isStripped != isStripped)
            {
                SK_REFUSE(false, "Invalid serialized file. File: \"%s\"", m_Path.c_str());
            }
            else if (owner.scriptTypeIndex != scriptTypeIndex)
            {
                info.typeIndex =
                    FindOrAddType(owner.classID, owner.isStripped, scriptTypeIndex, info.typeIndex, &lookup);
            }
        }

        const uint64_t start = dataOffset + byteStart;
        // The size is compared with the room left, after the start is known to be within the data,
        // so neither side can wrap.
        if (start > dataEnd || info.byteSize > dataEnd - start || start > 0xFFFFFFFFu)
            return false;
        // The stored start already includes the data offset; readers add only m_StartOffset.
        info.byteStart = uint32_t(start);
        // Objects are found by bisection: the table must be in ascending path id order.
        if (!m_Objects.empty() && m_Objects.back().pathID >= info.pathID)
            return false;
        m_Objects.push_back(info);
        while (typeUsed.size() < m_Types.size())
            typeUsed.push_back(0);
        // Marked after the type is final, because the branches above may have moved the object to
        // another type.
        typeUsed[size_t(info.typeIndex)] = 1;
    }
    if (!in.Ok())
        return false;

    // Without type trees the objects can be read only in the layout of the running engine, so the
    // file's version has to match. Files with trees, files without objects and builtin resource
    // files are let through.
    SK_REFUSE_IF(
        !m_Objects.empty() && !m_HasTypeTrees && (m_ReadFlags & kBuiltinResourceFile) == 0 &&
            !EngineVersionAccepted(m_EngineVersion),
        false,
        "Invalid serialized file version. File: \"%s\". Expected version: 5.5.1v1. Actual version: %s.",
        m_Path.c_str(), m_EngineVersion.c_str());

    if (version >= 11)
    {
        const int32_t count = in.Read<int32_t>();
        // An entry takes at least 4 + 8 = 12 bytes with 64-bit path ids and 4 + 4 = 8 before.
        if (!in.CountFits(count, version >= 14 ? 12 : 8))
            return false;
        for (int32_t i = 0; i < count && in.Ok(); ++i)
        {
            ScriptReference reference;
            reference.fileID = in.Read<int32_t>();
            if (version >= 14)
            {
                // Aligned between the two fields, so the padding falls in front of the path id and
                // not behind the entry.
                in.Align();
                reference.pathID = in.Read<int64_t>();
            }
            else
            {
                reference.pathID = in.Read<int32_t>();
            }
            m_ScriptReferences.push_back(reference);
        }
    }

    const int32_t externalCount = in.Read<int32_t>();
    if (!in.CountFits(externalCount, 1))
        return false;
    for (int32_t i = 0; i < externalCount && in.Ok(); ++i)
    {
        FileIdentifier external;
        // This string and the one after the table are not kept, but skipping them keeps the
        // position right.
        if (version >= 6)
            in.ReadString(nullptr);
        if (version >= 5)
        {
            in.ReadWords(external.guid);
            external.type = in.Read<int32_t>();
        }
        in.ReadString(&external.pathName);
        // The order matters: a script reference with file id n means entry n - 1 of this list.
        m_Externals.push_back(external);
    }
    if (version >= 5)
        in.ReadString(nullptr);
    if (!in.Ok())
        return false;

    // Every script index must name a script reference.
    for (const SerializedType& type : m_Types)
        if (type.scriptTypeIndex < -1 ||
            (type.scriptTypeIndex >= 0 && size_t(type.scriptTypeIndex) >= m_ScriptReferences.size()))
            return false;
    // From here on, script indices can be used without a range check wherever they are not
    // negative, and RemapClasses relies on this at once.
    return true;
}

void SerializedFile::RemapClasses()
{
    struct Remap
    {
        int32_t from, to;
    };
    // No target is also a source, so a class is replaced at most once whatever the order of the
    // pairs.
    static const Remap kRemaps[] = {{241, 240}, {243, 273}, {245, 272}, {1012, 1011}};
    // The class each type's objects are read as depends on the type alone: worked out once per type.
    const size_t typeCount = m_Types.size();
    dynamic_array<int32_t> remapped(kMemTempAlloc);
    remapped.resize_uninitialized(typeCount);
    bool anyRemapped = false;
    for (size_t t = 0; t < typeCount; ++t)
    {
        const SerializedType& type = m_Types[t];
        int32_t classID = type.classID;
        for (const Remap& remap : kRemaps)
            if (classID == remap.from)
                classID = remap.to;
        if (classID == kCilBehaviourClassID && type.scriptTypeIndex >= 0)
        {
            const ScriptReference& script = m_ScriptReferences[size_t(type.scriptTypeIndex)];
            // File id 1 is the first external, and 0 is excluded since it names no external. The
            // class changes only when both the path id and the external match.
            if (script.fileID >= 1 && size_t(script.fileID) <= m_Externals.size() && script.pathID == 12000 &&
                IsDefaultResourceReference(m_Externals[size_t(script.fileID) - 1]))
                classID = 218;
        }
        remapped[t] = classID;
        anyRemapped |= classID != type.classID;
    }
    // Nothing changed, so the object table need not be walked.
    if (!anyRemapped)
        return;
    for (ObjectInfo& info : m_Objects)
    {
        // FindOrAddType appends to m_Types during this loop, but each object is visited once and
        // still has its old index here, so the index stays below typeCount and within `remapped`.
        const size_t t = size_t(info.typeIndex);
        // The script index becomes -1, as the new class is not a script type. The old type is
        // passed as the base, so its tree can be carried over and the stored layout stays known.
        if (remapped[t] != m_Types[t].classID)
            info.typeIndex = FindOrAddType(remapped[t], m_Types[t].isStripped, -1, info.typeIndex);
    }
}

int32_t SerializedFile::FindOrAddType(int32_t classID, uint8_t isStripped, int16_t scriptTypeIndex,
                                      int32_t baseType, TypeLookup* lookup)
{
    // An existing type is looked for only when there is no base or the base already has the wanted
    // class. With a base of another class, a new type is added without a search, so that the tree
    // copied into it is the one the object was stored with.
    const bool baseMatches = baseType < 0 || m_Types[size_t(baseType)].classID == classID;
    if (baseMatches && lookup != nullptr)
    {
        // Gives the same answer as the scan below, without walking all types for each object.
        const int32_t found = lookup->Find(m_Types, TypeLookup::Key(classID, isStripped, scriptTypeIndex));
        if (found >= 0)
            return found;
    }
    else if (baseMatches)
        for (size_t i = 0; i < m_Types.size(); ++i)
        {
            const SerializedType& type = m_Types[i];
            if (type.classID == classID && type.isStripped == isStripped &&
                type.scriptTypeIndex == scriptTypeIndex)
                return int32_t(i);
        }
    SerializedType added;
    added.classID = classID;
    added.type = TypeRecordOfClass(classID);
    added.isStripped = isStripped;
    added.scriptTypeIndex = scriptTypeIndex;
    if (baseType >= 0)
    {
        const SerializedType& base = m_Types[size_t(baseType)];
        static const uint32_t kZero[4] = {};
        // The tree is taken over only together with a stored hash; four zero words count as no
        // hash, and the new type then has neither.
        if (std::memcmp(base.oldTypeHash, kZero, sizeof(kZero)) != 0 && base.tree != nullptr)
        {
            // A deep copy, because the destructor frees the tree of every type.
            added.tree = SK_NEW(TypeTree, kMemTypeTree)(*base.tree);
            std::memcpy(added.oldTypeHash, base.oldTypeHash, sizeof(added.oldTypeHash));
        }
    }
    // May move the array, so callers must not keep references into m_Types across this call.
    m_Types.push_back(added);
    const int32_t index = int32_t(m_Types.size() - 1);
    if (lookup != nullptr)
        lookup->File(m_Types, index);
    return index;
}

const ObjectInfo* SerializedFile::FindObject(int64_t pathID) const
{
    const ObjectInfo* begin = m_Objects.begin();
    const ObjectInfo* end = m_Objects.end();
    // Tries the cheap guess first and bisects only when it misses. The result is null for an
    // unknown path id, and the pointer is into m_Objects, so it holds only while the table is not
    // changed.
    size_t index = FindNearLastFound(pathID);
    if (index == SIZE_MAX)
    {
        const ObjectInfo* found = std::lower_bound(
            begin, end, pathID, [](const ObjectInfo& info, int64_t id) { return info.pathID < id; });
        if (found == end || found->pathID != pathID)
            return nullptr;
        index = size_t(found - begin);
    }
    // The remembered index is just a hint that is checked against the table on each use. Threads
    // that overwrite each other's value cost a bisection at worst, so relaxed order is enough.
    m_LastObjectFound.store(uint32_t(index), std::memory_order_relaxed);
    return begin + index;
}

// The object found last is asked about again (a loader asks for an object's type, then reads it),
// or one near it: the table is in path id order and path ids are mostly consecutive, so the entry
// as many places away as the path ids differ is looked at (the next object of the file, or the
// first of a batch whose types were asked for before its objects are read). Its index, or
// SIZE_MAX.
[[gnu::always_inline]] inline size_t SerializedFile::FindNearLastFound(int64_t pathID) const
{
    const uint32_t last = m_LastObjectFound.load(std::memory_order_relaxed);
    const size_t count = m_Objects.size();
    // Covers the empty table, where no index is valid.
    if (last >= count)
        return SIZE_MAX;
    const ObjectInfo* begin = m_Objects.begin();
    const int64_t lastPathID = begin[last].pathID;
    if (lastPathID == pathID)
        return last;
    // Unsigned: a guess before the first entry wraps beyond the last.
    const uint64_t guess = uint64_t(last) + uint64_t(pathID) - uint64_t(lastPathID);
    // If entry 10 has path id 50, a request for 53 looks at entry 13. A request for 30 gives 10 -
    // 20, which wraps to a huge number and fails the bound. Gaps in the ids make the guess miss,
    // so the entry's id must be compared before it is trusted.
    if (guess < count && begin[guess].pathID == pathID)
    {
        m_LastObjectFound.store(uint32_t(guess), std::memory_order_relaxed);
        return size_t(guess);
    }
    return SIZE_MAX;
}

[[gnu::always_inline]] inline const ObjectInfo* SerializedFile::FindNearObject(int64_t pathID) const
{
    // Keeps the hit free of a call at its inlined uses; a miss goes to FindObject for the
    // bisection.
    const size_t index = FindNearLastFound(pathID);
    return index != SIZE_MAX ? m_Objects.begin() + index : FindObject(pathID);
}

const RTTI* SerializedFile::GetTypeRecord(int64_t pathID) const
{
    const ObjectInfo* info = FindNearObject(pathID);
    // Null means either that the path id is not in the file or that its class has no type record.
    return info != nullptr ? m_Types[size_t(info->typeIndex)].type : nullptr;
}

size_t SerializedFile::GetTypeRun(const int64_t* pathIDs, size_t count, const RTTI*& type) const
{
    type = nullptr;
    if (count == 0)
        return 0;
    // Counts how many of the leading path ids are neighbouring table entries of one type. For ids
    // 5, 6, 7, 9 and a table holding 5, 6, 7, 8 of one type, the run is 3. An unknown first id
    // gives a null type and length 1, so a caller stepping by the result always advances.
    const ObjectInfo* first = FindNearObject(pathIDs[0]);
    if (first == nullptr)
        return 1;
    const int32_t typeIndex = first->typeIndex;
    type = m_Types[size_t(typeIndex)].type;
    const ObjectInfo* end = m_Objects.end();
    const ObjectInfo* at = first + 1;
    size_t length = 1;
    // The same type index is required, not merely the same class, since two types of one class can
    // differ in script or layout.
    while (length < count && at != end && at->pathID == pathIDs[length] && at->typeIndex == typeIndex)
    {
        ++length;
        ++at;
    }
    // Remembers the end of the run, so that the id following it is found by the guess.
    m_LastObjectFound.store(uint32_t(at - 1 - m_Objects.begin()), std::memory_order_relaxed);
    return length;
}

int64_t SerializedFile::GetHighestPathID() const
{
    // The table is in ascending order, so the last entry has the highest id. An empty file gives
    // 0.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

bool SerializedFile::GetProduceData(int64_t pathID, int32_t& classID, ScriptReference& script,
                                    MemLabelId& label) const
{
    const ObjectInfo* info = FindObject(pathID);
    // The outputs are written only for a known object; on false they keep the caller's values.
    if (info == nullptr)
        return false;
    const SerializedType& type = m_Types[size_t(info->typeIndex)];
    classID = type.classID;
    script = type.scriptTypeIndex >= 0 ? m_ScriptReferences[size_t(type.scriptTypeIndex)] : ScriptReference();
    label = m_ObjectLabel;
    return true;
}

void SerializedFile::ListProducibleObjects(dynamic_array<int64_t>& pathIDs) const
{
    for (const ObjectInfo& info : m_Objects)
    {
        const RTTI* type = m_Types[size_t(info.typeIndex)].type;
        // An object can be produced only when its class is registered, has a factory and is not
        // abstract. Matching ids are appended in table order behind whatever the array already
        // holds.
        if (type != nullptr && type->factory != nullptr && !type->isAbstract)
            pathIDs.push_back(info.pathID);
    }
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
}

void SerializedFile::ReportMismatch(const ObjectInfo& info, Object& object, size_t read) const
{
    // Only reports: the object keeps whatever was read. Script objects get a message of their own,
    // because their layout comes from the script.
    const SerializedType& type = m_Types[size_t(info.typeIndex)];
    if (type.classID == kCilBehaviourClassID)
    {
        FormatBuffer message(
            "A script behaviour (%s) has a different serialization layout when loading. (Read %d "
            "bytes but expected %d bytes)\nDid you #ifdef VEXEL_EDITOR a section of your serialized "
            "properties in any of your scripts?",
            "script unknown or not yet loaded", int(read), int(info.byteSize));
        LogMessage(message.Text(), 0, __FILE__, __LINE__, kLogModeError, object.GetInstanceID());
        return;
    }
    FormatBuffer message(
        "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
        object.GetClassName(), int(read), int(info.byteSize));
    LogMessage(message.Text(), 0, __FILE__, __LINE__, kLogModeError, object.GetInstanceID());
}

void SerializedFile::FindLayoutState(SerializedType& type, Object& object)
{
    if (type.tree == nullptr)
    {
        // State 1 stands for a layout not known to match. StoresRunningLayout still accepts a type
        // without a tree, since there is nothing to convert from.
        type.layoutState = 1;
        return;
    }
    TypeTree running(kMemTypeTree);
    // The running layout is taken from the object at hand and the verdict is kept for the type.
    // The read flags go in as well, so the generated tree describes the same kind of transfer as
    // the stored one.
    GenerateTypeTree(object, running, m_ReadFlags | kTypeTreeForComparison);
    type.layoutState = running.Equals(*type.tree) ? 0 : 1;
}

// Gives a reader the file's resource images and string cache.
template <class Reader> void SerializedFile::PrepareReader(Reader& reader)
{
    CachedReader& cache = reader.GetCachedReader();
    for (int i = 0; i < kResourceImageCount; ++i)
        cache.SetResourceImage(i, m_ResourceImages[i]);
    // Made by the first reader that needs it and then shared by the file's readers, so it has to
    // outlive them.
    if (m_StringCache == nullptr)
        m_StringCache = SK_NEW(SharedStringCache, kMemSerialization)(kMemString);
    reader.SetStringCache(m_StringCache);
}

// Reads into `object` through the reader, within the object's byte range; inlined at each use.
// Within a batch (`inBatch`) a reader in place moves on to the next range of the same memory and
// keeps it afterwards: the batch ends it.
template <class Reader>
[[gnu::always_inline]] inline void SerializedFile::ReadWith(Reader& reader, const ObjectInfo& info,
                                                            size_t position, Object& object, bool inBatch)
{
    CachedReader& cache = reader.GetCachedReader();
    // A reader not yet in place, or one that cannot move on to this range, is set up from scratch.
    // This is how the first object of a batch starts it.
    if (!inBatch || !cache.NextRangeInPlace(position, info.byteSize))
    {
        if (m_InPlaceBytes != nullptr)
            cache.InitReadInPlace(*m_Reader, m_InPlaceBytes, m_InPlaceSize, position, info.byteSize);
        else
            cache.InitRead(*m_Reader, position, info.byteSize);
    }
    object.VirtualRedirectTransfer(reader);
    const bool outOfBounds = cache.IsOutOfBounds();
    const size_t end = inBatch ? cache.EndRange() : cache.End();
    // Reading too little counts as a mismatch just as reading too much does, because here the
    // stored and running layouts are taken to be the same.
    if (outOfBounds || end != position + info.byteSize)
        ReportMismatch(info, object, end - position);
}

// The reads other than the common one: through the converting reader, in the other byte order, or
// with a reader of its own while the file's reader is busy.
void SerializedFile::ReadObjectOther(const ObjectInfo& info, SerializedType& type, uint32_t flags,
                                     bool* outConverted, Object& object)
{
    const size_t position = size_t(m_StartOffset + info.byteStart);
    if (type.tree != nullptr && type.layoutState != 0)
    {
        // The stored layout can lack fields that the object has, so the object is reset before the
        // fields that do exist are read into it.
        object.Reset();
        TypeTreeConvertingReader reader(*type.tree, flags, object.GetMemoryLabel());
        reader.InitRead(*m_Reader, position, info.byteSize);
        object.VirtualRedirectTransfer(reader);
        const bool outOfBounds = reader.GetCachedReader().IsOutOfBounds();
        const size_t end = reader.End();
        // Unlike ReadWith, stopping early is fine here: a converted read need not end at the
        // object's last byte.
        if (outOfBounds || end > position + info.byteSize)
            ReportMismatch(info, object, end - position);
        if (outConverted != nullptr)
            *outConverted = true;
    }
    else if (m_Endianness != 0)
    {
        SwappedStreamedReader reader(flags, object.GetMemoryLabel());
        PrepareReader(reader);
        ReadWith(reader, info, position, object);
    }
    else
    {
        // Reached when the shared reader is in use further up the call stack. A reader on the
        // stack leaves that outer read's position untouched.
        StreamedReader reader(flags, object.GetMemoryLabel());
        PrepareReader(reader);
        ReadWith(reader, info, position, object);
    }
}

uint32_t SerializedFile::ObjectReadFlags(int32_t mode) const
{
    // Starts from the flags the file was opened with and adds what depends on the byte order and
    // the mode. Mode 1 limits the read to objects that are already loaded.
    uint32_t flags = m_ReadFlags | kPersistentPointersInFileForm;
    if (m_Endianness != 0)
        flags |= kSwapEndianess;
    if (mode == 1)
        flags |= kFindLoadedObjectsOnly;
    return flags;
}

[[gnu::always_inline]] inline bool SerializedFile::StoresRunningLayout(SerializedType& type, Object& object)
{
    // The comparison runs at most once per type, on the first object read, because it replaces the
    // -1. Types that opted out keep -1 and, if they have a tree, fail the test below.
    if (m_HasTypeTrees && type.compareOnFirstRead == 1 && type.layoutState == -1)
        FindLayoutState(type, object);
    return type.tree == nullptr || type.layoutState == 0;
}

namespace
{
// Marks the file's own reader busy while a read uses it.
struct ReaderBusy
{
    bool& busy;
    explicit ReaderBusy(bool& flag) : busy(flag) { busy = true; }
    // Clears the flag on every way out of the scope. The constructor does not look at the old
    // value, so a guard may be created only while the flag is clear; a nested one would release
    // the reader too early.
    ~ReaderBusy() { busy = false; }
};
} // namespace

void SerializedFile::ReadObject(int64_t pathID, int32_t mode, bool persistent, int32_t* outClassID,
                                bool* outConverted, Object& object)
{
    const ObjectInfo* info = FindNearObject(pathID);
    // An unknown path id leaves the object and both outputs untouched.
    if (info == nullptr)
        return;
    if (outConverted != nullptr)
        *outConverted = false;
    SerializedType& type = m_Types[size_t(info->typeIndex)];
    const bool runningLayout = StoresRunningLayout(type, object);
    object.SetIsPersistent(persistent);
    const uint32_t flags = ObjectReadFlags(mode);
    // The common read: the stored layout is the running one, in the machine's byte order, through
    // the file's own reader (made by the file's first such read). The images and the string cache
    // stay the file's for as long as the reader lives.
    if (__builtin_expect(runningLayout && m_Endianness == 0 && !m_ObjectReaderBusy, 1))
    {
        if (__builtin_expect(m_ObjectReader != nullptr, 1))
        {
            // Reuses the reader for this object's flags and label; the images and string cache set
            // at its creation stay in place.
            m_ObjectReader->Restart(flags, object.GetMemoryLabel());
        }
        else
        {
            m_ObjectReader = SK_NEW(StreamedReader, kMemSerialization)(flags, object.GetMemoryLabel());
            PrepareReader(*m_ObjectReader);
        }
        // While the transfer below runs, a nested ReadObject on this file sees the flag and takes
        // the other path with its own reader.
        ReaderBusy busy(m_ObjectReaderBusy);
        ReadWith(*m_ObjectReader, *info, size_t(m_StartOffset + info->byteStart), object);
    }
    else
    {
        ReadObjectOther(*info, type, flags, outConverted, object);
    }
    if (outClassID != nullptr)
        *outClassID = type.classID;
    if (m_ReadFlags & kBuiltinResourceFile)
        object.SetHideFlags(0x3F);
}

namespace
{
struct RunMismatch
{
    const SerializedFile* file;
    const ObjectInfo* first;
};
} // namespace

void SerializedFile::ReportRunMismatch(void* context, size_t index, Object& object, size_t read)
{
    const RunMismatch& run = *static_cast<const RunMismatch*>(context);
    // The index counts from the start of the run, and a run covers neighbouring table entries, so
    // it can be added to the first entry directly.
    run.file->ReportMismatch(run.first[index], object, read);
}

size_t SerializedFile::ReadRun(const int64_t* pathIDs, Object* const* objects, size_t count, const ObjectInfo* first,
                               const RTTI& type, uint32_t flags, bool persistent, bool hideAll,
                               AfterObjectRead afterRead, void* context)
{
    // Room for kRunLength entries, and nothing below limits the run to that, so callers must pass
    // a count no larger.
    StreamedRunRange ranges[kRunLength];
    const size_t available = std::min(count, size_t(m_Objects.end() - first));
    const int32_t typeIndex = first->typeIndex;
    const uint32_t classIndex = type.typeIndex;
    // A local: the stores into `ranges` could otherwise change it for all the compiler knows.
    const size_t startOffset = size_t(m_StartOffset);
    const size_t memorySize = m_InPlaceSize;
    size_t length = 0;
    for (const ObjectInfo* at = first; length < available; ++at, ++length)
    {
        const Object* object = objects[length];
        const size_t position = startOffset + at->byteStart;
        // The run ends at the first object that is missing, out of table order, of another type or
        // class, or not wholly inside the memory. Objects from there on are left to the caller.
        if (object == nullptr || at->pathID != pathIDs[length] || at->typeIndex != typeIndex ||
            object->GetRuntimeTypeIndex() != classIndex || position + at->byteSize > memorySize)
            break;
        ranges[length] = StreamedRunRange{position, at->byteSize};
    }
    // Tells the caller to read the first object on its own; nothing has been touched yet.
    if (length == 0)
        return 0;
    // This record and the ranges live on this stack frame, so the run reader must be finished with
    // them when it returns.
    RunMismatch mismatch{this, first};
    StreamedRun run;
    // The caller has to hold the busy flag, because the run works directly on the file's shared
    // reader.
    run.reader = m_ObjectReader;
    run.source = m_Reader;
    run.memory = m_InPlaceBytes;
    run.memorySize = m_InPlaceSize;
    run.objects = objects;
    run.ranges = ranges;
    run.count = length;
    run.flags = flags;
    run.persistent = persistent;
    run.hideAll = hideAll;
    run.mismatch = &ReportRunMismatch;
    run.mismatchContext = &mismatch;
    run.afterRead = afterRead;
    run.afterReadContext = context;
    type.readStreamedRun(run);
    return length;
}

void SerializedFile::ReadObjects(const int64_t* pathIDs, Object* const* objects, size_t count, int32_t mode,
                                 bool persistent, AfterObjectRead afterRead, void* context)
{
    // Worked out once, as the flags depend on the file and the mode and not on the object.
    const uint32_t flags = ObjectReadFlags(mode);
    const bool hideAll = (m_ReadFlags & kBuiltinResourceFile) != 0;
    const ObjectInfo* const tableEnd = m_Objects.end();
    size_t i = 0;
    // Each turn reads as many objects as possible through the shared reader and then at most one
    // on its own. That single step always moves the index on, so the loop ends even when no object
    // suits the shared reader.
    while (i < count)
    {
        // The objects the common read takes, through the file's reader set up once for them.
        if (m_ObjectReader != nullptr && !m_ObjectReaderBusy && m_Endianness == 0)
        {
            // Scoped to this block, so the flag is clear again when the single read at the bottom
            // wants the same reader.
            ReaderBusy busy(m_ObjectReaderBusy);
            StreamedReader& reader = *m_ObjectReader;
            const ObjectInfo* last = nullptr;
            // The type whose running layout the last object confirmed.
            int32_t confirmedType = -1;
            for (; i < count; ++i)
            {
                Object* object = objects[i];
                // A null entry is skipped without a callback.
                if (object == nullptr)
                    continue;
                // Objects are mostly asked for in table order: the entry after the last one read
                // is looked at first.
                const ObjectInfo* info = last != nullptr && last + 1 != tableEnd && last[1].pathID == pathIDs[i]
                                             ? last + 1
                                             : FindNearObject(pathIDs[i]);
                if (info == nullptr)
                {
                    // The callback runs even though nothing was read, so a caller counting
                    // callbacks sees one for every object it passed.
                    if (afterRead != nullptr)
                        afterRead(*object, context);
                    continue;
                }
                if (info->typeIndex != confirmedType)
                {
                    // Leaves the index at this object, which the single read below then takes
                    // through the converting reader.
                    if (!StoresRunningLayout(m_Types[size_t(info->typeIndex)], *object))
                        break;
                    // Neighbours of the same type skip the layout test until the type changes.
                    confirmedType = info->typeIndex;
                }
                const RTTI* record = m_Types[size_t(info->typeIndex)].type;
                // The run reader works on bytes in memory and on objects exactly of the record's
                // class, so other cases fall through to the read below.
                if (m_InPlaceBytes != nullptr && record != nullptr && record->readStreamedRun != nullptr &&
                    object->GetRuntimeTypeIndex() == record->typeIndex)
                {
                    // The objects from here that are consecutive entries of this type, each exactly
                    // of its class: read by the class's run reader with one call.
                    const size_t length = ReadRun(pathIDs + i, objects + i, std::min(count - i, kRunLength), info,
                                                  *record, flags, persistent, hideAll, afterRead, context);
                    if (length != 0)
                    {
                        last = info + (length - 1);
                        // The loop's own step adds the last one: a run of 4 that starts at 10 sets
                        // the index to 13, and the next turn begins at 14.
                        i += length - 1;
                        continue;
                    }
                }
                last = info;
                object->SetIsPersistent(persistent);
                reader.Restart(flags, object->GetMemoryLabel());
                // In batch mode the reader keeps its hold on the memory after the object, so the
                // next one needs only a new range.
                ReadWith(reader, *info, size_t(m_StartOffset + info->byteStart), *object, true);
                if (hideAll)
                    object->SetHideFlags(0x3F);
                // The busy flag is still set during this call, so a read of this file made from
                // the callback uses a reader of its own.
                if (afterRead != nullptr)
                    afterRead(*object, context);
            }
            // The batch's reader lets go of the memory it read in place.
            if (reader.GetCachedReader().HoldsMemoryInPlace())
                reader.GetCachedReader().End();
            // Lets a lookup after the batch start its guess from the last object read here.
            if (last != nullptr)
                m_LastObjectFound.store(uint32_t(last - m_Objects.begin()), std::memory_order_relaxed);
        }
        // Without this test the single read below would index past the arrays once the batch has
        // taken everything.
        if (i == count)
            break;
        // The object the loop above stopped at (or the file's first common read, which makes the
        // reader): one read on its own.
        if (objects[i] != nullptr)
        {
            // If this was the file's first common read, the shared reader exists afterwards and
            // the next turn can use the batch loop.
            ReadObject(pathIDs[i], mode, persistent, nullptr, nullptr, *objects[i]);
            if (afterRead != nullptr)
                afterRead(*objects[i], context);
        }
        ++i;
    }
}
