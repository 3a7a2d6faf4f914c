/*
 * Builds a serialized file in memory from the added objects and can then put it on disk.
 * WriteToMemory first serializes the objects under the persistent manager's lock, collecting their
 * types, their positions and the external files they refer to. Only then can it write the
 * metadata, which lists all three, and last the header, which needs the final sizes. Object data
 * is produced in machine order and, for the other byte order, reversed in place by walking the
 * type tree that describes it.
 */
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"

namespace
{
constexpr uint32_t kFormatVersion = 17;
constexpr size_t kObjectAlignment = 8;
constexpr size_t kDataAlignment = 16;

// Appends values in the file's byte order.
class MetadataWriter
{
public:
    MetadataWriter(dynamic_array<uint8_t>& out, bool swap) : m_Out(out), m_Swap(swap) {}
    template <class T> void Write(T value)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        Bytes(&value, sizeof(T));
    }
    void Bytes(const void* data, size_t size)
    {
        // The old size is kept as an offset, not a pointer, because growing the array may move its
        // storage.
        const size_t at = m_Out.size();
        m_Out.resize_uninitialized(at + size);
        if (size != 0)
            std::memcpy(m_Out.data() + at, data, size);
    }
    void String(const char* text) { Bytes(text, std::strlen(text) + 1); }
    void Align()
    {
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }

private:
    dynamic_array<uint8_t>& m_Out;
    bool m_Swap;
};

void PutBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// Reverses the values under one node, depth first, and moves position past them. All nodes share
// position, so each must consume exactly the bytes its data takes. On false the bytes may be left
// partly reversed.
bool SwapNode(TypeTreeIterator node, dynamic_array<uint8_t>& bytes, size_t& position,
              bool countsInMachineOrder, int depth)
{
    if (depth > 512)
        return false;
    const TypeTreeNode& record = node.GetNode();
    if (record.m_IsArray)
    {
        TypeTreeIterator size = node.Children();
        TypeTreeIterator element = size ? size.Next() : TypeTreeIterator();
        if (!element || position + 4 > bytes.size())
            return false;
        // The count is needed as a number in machine order whichever way the bytes are being
        // converted, so it is copied out before its own bytes are reversed. On a little-endian
        // machine, 03 00 00 00 is read as 3 and then stored as 00 00 00 03.
        int32_t count;
        std::memcpy(&count, bytes.data() + position, 4);
        if (!countsInMachineOrder)
            SwapEndianBytes(count);
        std::reverse(bytes.data() + position, bytes.data() + position + 4);
        position += 4;
        if (count < 0)
            return false;
        const TypeTreeNode& elementNode = element.GetNode();
        if (elementNode.m_ByteSize == 1 && !element.Children())
            position += size_t(count); // bytes: nothing to reverse
        else
            for (int32_t i = 0; i < count; ++i)
                if (!SwapNode(element, bytes, position, countsInMachineOrder, depth + 1))
                    return false;
        // The byte-array shortcut above adds the count without looking at the data, so a count
        // that runs past the end is caught here.
        if (position > bytes.size())
            return false;
    }
    else if (record.m_Version == 2 && record.m_ByteSize == 4 && std::strcmp(node.Type(), "ColorRGBA") == 0)
    {
        // A colour of four bytes keeps them in the order r, g, b, a in either byte order.
        if (position + 4 > bytes.size())
            return false;
        position += 4;
    }
    else if (TypeTreeIterator child = node.Children())
    {
        for (; child; child = child.Next())
            if (!SwapNode(child, bytes, position, countsInMachineOrder, depth + 1))
                return false;
    }
    else
    {
        const int32_t size = record.m_ByteSize;
        if ((size != 1 && size != 2 && size != 4 && size != 8) || position + size_t(size) > bytes.size())
            return false;
        std::reverse(bytes.data() + position, bytes.data() + position + size);
        position += size_t(size);
    }
    // Alignment counts from the start of the object's bytes: position 5 moves to 8, and 8 stays.
    // The padding is skipped, not reversed.
    if (record.m_MetaFlags & kMetaAlignAfter)
        position = (position + 3) & ~size_t(3);
    return true;
}

// Holds the tree until the metadata loop has written the type and destroys it.
struct WrittenType
{
    int32_t classID;
    TypeTree* tree;
};
} // namespace

bool SwapBytesAlongTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& bytes, bool countsInMachineOrder)
{
    size_t position = 0;
    // Bytes left over mean the tree does not match the data, just as running out of bytes does.
    return SwapNode(tree.Root(), bytes, position, countsInMachineOrder, 0) && position == bytes.size();
}

SerializedFileWriter::SerializedFileWriter(bool bigEndian) : m_BigEndian(bigEndian) {}

// Only the pointer is kept, so the object must stay alive until the file has been written.
bool SerializedFileWriter::AddObject(Object& object, int64_t pathID)
{
    SK_REFUSE_IF(pathID < 1 || pathID > 0x7FFFFFFF, false,
                 "Cannot write the object with path id %lld: path ids of written files are 1 to 2147483647.",
                 (long long)pathID);
    SK_REFUSE_IF(m_Objects.count(pathID) != 0, false, "Path id %lld is written twice.", (long long)pathID);
    m_Objects[pathID] = &object;
    return true;
}

bool SerializedFileWriter::WriteToMemory(const char* pathName, dynamic_array<uint8_t>& out)
{
    PersistentManager* manager = GetPersistentManagerInstance();
    SK_REFUSE_IF(manager == nullptr, false, "Cannot write the serialized file '%s': no persistent manager.",
                 pathName);
    const bool swap = m_BigEndian;

    // Maps instance id to path id, so that references between objects of this file are written
    // with file id 0.
    std::map<int32_t, int64_t> idsInFile;
    for (const auto& [pathID, object] : m_Objects)
        idsInFile[object->GetInstanceID()] = pathID;
    dynamic_array<FileIdentifier> externals(kMemSerialization);

    // The objects' data and their types, with the file as the active write file.
    dynamic_array<WrittenType> types(kMemTempAlloc);
    struct Written
    {
        // The start counts from the beginning of the data section, not of the file.
        int64_t pathID;
        int32_t typeIndex;
        size_t start;
        size_t size;
    };
    dynamic_array<Written> written(kMemTempAlloc);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    bool ok = true;
    // The active write file is state of the manager, so the lock is held from setting it until it
    // is cleared. Clearing also drops the manager's pointers to the local idsInFile and externals.
    manager->Lock();
    const int32_t fileIndex = manager->InsertPathName(pathName, true);
    manager->SetActiveWriteFile(fileIndex, &idsInFile, &externals);
    for (const auto& [pathID, object] : m_Objects)
    {
        TypeTree* tree = SK_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
        // The tree and the data below are made with the same flag, so that persistent pointers
        // have the same layout in both.
        GenerateTypeTree(*object, *tree, kPersistentPointersInFileForm);
        const int32_t classID = object->GetType() != nullptr ? object->GetType()->persistentTypeID : -1;
        int32_t typeIndex = -1;
        // Objects share a type record only when both class id and tree match; objects of one class
        // with different trees get separate records.
        for (size_t t = 0; t < types.size(); ++t)
            if (types[t].classID == classID && types[t].tree->Equals(*tree))
                typeIndex = int32_t(t);
        if (typeIndex < 0)
        {
            types.push_back(WrittenType{classID, tree});
            typeIndex = int32_t(types.size() - 1);
        }
        else
        {
            DestroyWithLabel(tree, kMemTypeTree);
        }
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToMemory(*object, bytes, kPersistentPointersInFileForm);
        // A duplicate tree is already destroyed here, so the one kept in types is used. After a
        // failure the loop goes on, and the output is still built, but the result is false.
        if (swap && !SwapBytesAlongTypeTree(*types[size_t(typeIndex)].tree, bytes, true))
        {
            LogMessage(
                "The type tree of an object does not describe its data: it cannot be written in the other "
                "byte order.",
                0, __FILE__, __LINE__, kLogModeError, object->GetInstanceID());
            ok = false;
        }
        // An object that would start at 13 starts at 16. The padding comes before its start is
        // recorded and is not part of any object's size.
        while (data.size() % kObjectAlignment != 0)
            data.push_back(0);
        written.push_back(Written{pathID, typeIndex, data.size(), bytes.size()});
        const size_t at = data.size();
        data.resize_uninitialized(at + bytes.size());
        if (!bytes.empty())
            std::memcpy(data.data() + at, bytes.data(), bytes.size());
    }
    manager->SetActiveWriteFile(-1, nullptr, nullptr);
    manager->Unlock();

    // The metadata.
    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    MetadataWriter meta(metadata, swap);
    meta.String(SerializedFile::kEngineVersion);
    meta.Write<int32_t>(SerializedFile::kTargetPlatform);
    meta.Write<uint8_t>(m_WritesTypeTrees ? 1 : 0); // type trees
    meta.Write<int32_t>(int32_t(types.size()));
    for (const WrittenType& type : types)
    {
        meta.Write<int32_t>(type.classID);
        meta.Write<uint8_t>(0);  // not stripped
        meta.Write<int16_t>(-1); // no script
        const uint32_t zero[4] = {};
        // These two class ids take one more block of 16 zero bytes, ahead of the block that every
        // type has.
        if (type.classID == -1 || type.classID == 114)
            meta.Bytes(zero, sizeof(zero));
        meta.Bytes(zero, sizeof(zero)); // old type hash
        if (m_WritesTypeTrees)
        {
            dynamic_array<uint8_t> blob(kMemTempAlloc);
            type.tree->WriteBlob(blob, swap);
            meta.Bytes(blob.data(), blob.size());
        }
        DestroyWithLabel(type.tree, kMemTypeTree);
    }
    meta.Write<int32_t>(int32_t(written.size()));
    for (const Written& object : written)
    {
        // Pads to a multiple of 4 counted from the start of the metadata, before each entry.
        meta.Align();
        meta.Write<int64_t>(object.pathID);
        meta.Write<uint32_t>(uint32_t(object.start));
        meta.Write<uint32_t>(uint32_t(object.size));
        meta.Write<int32_t>(object.typeIndex);
    }
    meta.Write<int32_t>(0); // script references
    // The list is complete only because every object has been serialized by now; references add to
    // it as they are written.
    meta.Write<int32_t>(int32_t(externals.size()));
    for (const FileIdentifier& external : externals)
    {
        meta.String("");
        for (uint32_t word : external.guid)
            meta.Write<uint32_t>(word);
        meta.Write<int32_t>(external.type);
        meta.String(external.pathName.c_str());
    }
    meta.String(""); // user information

    const size_t metadataEnd = SerializedFile::kHeaderSize + metadata.size();
    // Rounds up to a multiple of 16: a metadata end of 100 puts the data at 112. The gap keeps the
    // zeros that out is filled with.
    const size_t dataOffset = (metadataEnd + kDataAlignment - 1) & ~(kDataAlignment - 1);
    const size_t fileSize = dataOffset + data.size();
    // Starts and sizes were cast to 32 bits above; refusing larger files keeps a cut-off value
    // from reaching the output.
    SK_REFUSE_IF(fileSize > 0xFFFFFFF0u, false, "The serialized file '%s' would be larger than 4 GiB.",
                 pathName);
    out.clear();
    out.resize_initialized(fileSize, 0);
    // The header numbers are big-endian in both kinds of file; the byte at 16 tells the order of
    // the rest.
    PutBigEndian32(out.data(), uint32_t(metadata.size()));
    PutBigEndian32(out.data() + 4, uint32_t(fileSize));
    PutBigEndian32(out.data() + 8, kFormatVersion);
    PutBigEndian32(out.data() + 12, uint32_t(dataOffset));
    out[16] = swap ? 1 : 0;
    std::memcpy(out.data() + SerializedFile::kHeaderSize, metadata.data(), metadata.size());
    if (!data.empty())
        std::memcpy(out.data() + dataOffset, data.data(), data.size());
    return ok;
}

bool SerializedFileWriter::WriteToFile(const char* pathName, const char* path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteToMemory(pathName, bytes))
        return false;
    FileSystem* files = GetFileSystem();
    const EngineString absolute =
        files != nullptr ? files->ToAbsolutePath(path) : EngineString(path, kMemTempAlloc);
    // The bytes go to a neighbouring file first, so a failed write leaves whatever is at the final
    // path untouched.
    EngineString temporary(absolute, kMemTempAlloc);
    temporary += ".tmp";
    if (!WriteBytesToFile(bytes.data(), bytes.size(), temporary))
        return false;
    SK_REFUSE_IF(std::rename(temporary.c_str(), absolute.c_str()) != 0, false,
                 "Could not move '%s' into place.", absolute.c_str());
    return true;
}
