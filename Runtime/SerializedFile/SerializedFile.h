#pragma once
// SerializedFile: one serialized file (or a range of a larger file) opened for reading: a
// big-endian header, the metadata (engine version, target platform, the types with their stored
// type trees, the object table, script references, references to other files) and the objects'
// data. Format versions 2 to 17 in either byte order are read. Objects are read by path id into
// engine objects that the caller created; a type whose stored layout differs from the running
// program's is read through the converting reader.
//
// Everything read from the file is checked before it is used: counts against the bytes left,
// type, script and external indices against their tables, object ranges against the data, the
// object table's order. A file that fails a check does not open (InitializeRead answers -1).
//
// Used under the persistent manager's lock; Release is safe from any thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/MemoryLabels.h"

class CacheReaderBase;
class MappedFile;
class Object;
class SharedStringCache;
class StreamedReader;
class ResourceImage;
class TypeTree;
struct RTTI;

// A file that another file refers to: file id n of a persistent pointer names external n - 1.
struct FileIdentifier
{
    EngineString pathName{kMemSerialization};
    int32_t type = 0;
    uint32_t guid[4] = {};
};

// A script asset a type refers to; (-1, 0) is none.
struct ScriptReference
{
    int32_t fileID = -1;
    int64_t pathID = 0;
};

struct SerializedType
{
    int32_t classID = -1;
    const RTTI* type = nullptr;
    uint32_t scriptID[4] = {};
    uint32_t oldTypeHash[4] = {};
    uint8_t isStripped = 0;
    // 1 for types of version 16 and later; 0 for types that objects of older files define.
    uint8_t compareOnFirstRead = 1;
    int16_t scriptTypeIndex = -1;
    // Owned; null when the file has no type trees.
    TypeTree* tree = nullptr;
    // -1 not yet known, 0 the stored layout is the running one, 1 it differs.
    int32_t layoutState = -1;
};

struct ObjectInfo
{
    int64_t pathID;
    // Absolute inside the serialized file: the data offset plus the stored byte start.
    uint32_t byteStart;
    uint32_t byteSize;
    int32_t typeIndex;
};

class SerializedFile
{
public:
    enum InitResult : int32_t
    {
        kInitInvalid = -1,
        kInitReady = 0,
        kInitNewerFormat = 1,
    };
    static constexpr uint32_t kMaxFormatVersion = 17;
    static constexpr uint32_t kHeaderSize = 20;
    // The build target of this program, stored from version 8.
    static constexpr int32_t kTargetPlatform = 9;
    static constexpr const char* kEngineVersion = "5.5.1v1";
    static constexpr int kResourceImageCount = 3;
    static constexpr size_t kRunLength = 64;

    // Reference count 1.
    SerializedFile();

    // Opens the file at `path` (resource images: up to three, taken over; null entries allowed).
    // `limit` is the absolute position in the underlying file the serialized file must not pass
    // (-1: the file's length). Returns an InitResult. A file of the local disk is mapped and read
    // where it lies, like bytes in memory (MappedFile.h); any other file (in the player data
    // archive, a mounted name space) is read in blocks of `cacheSize` bytes (FileCacherRead.h).
    int32_t InitializeRead(const char* path, ResourceImage* const* resourceImages, size_t cacheSize,
                           uint32_t flags, uint64_t startOffset = 0, int64_t limit = -1);
    // The same over bytes in memory (copied).
    int32_t InitializeReadFromMemory(const void* data, size_t size, uint32_t flags,
                                     const char* name = "memory");

    // Reads the object's data into `object` (nothing for an unknown path id). `mode` 1 adds
    // kFindLoadedObjectsOnly; `outConverted` tells whether the converting reader was used.
    void ReadObject(int64_t pathID, int32_t mode, bool persistent, int32_t* outClassID, bool* outConverted,
                    Object& object);
    // Called for each object of ReadObjects once it is read, before the next one is.
    using AfterObjectRead = void (*)(Object& object, void* context);
    // Reads `count` objects, objects[i] from the entry of pathIDs[i], as ReadObject(pathIDs[i], mode,
    // persistent, nullptr, nullptr, *objects[i]) does one after another (a null object is skipped),
    // calling afterRead (when not null) for every object that is not null, also one of an unknown
    // path id, which reads nothing. Consecutive objects stored in the running layout and byte order
    // share one set-up of the file's reader; of those, consecutive entries of one type whose objects
    // are all exactly of the type's class, in a file that lies in memory, are read by the class's
    // run reader (StreamedRunReader.h), up to kRunLength with one call.
    void ReadObjects(const int64_t* pathIDs, Object* const* objects, size_t count, int32_t mode, bool persistent,
                     AfterObjectRead afterRead = nullptr, void* context = nullptr);

    // Brings the bytes of the whole file into memory at once when it is mapped (a hint for a load
    // that is about to read every object); nothing for a file read in blocks or from memory.
    void PrepareToReadAllObjects() const;

    bool IsAvailable(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    // The type record of the object's class (null when the class is not registered or the id is
    // unknown).
    const RTTI* GetTypeRecord(int64_t pathID) const;
    int64_t GetHighestPathID() const;
    // How many of the `count` path ids, from the first, name consecutive entries of the object
    // table stored under one type (1 at least, when count is not 0), and in `type` that type's class
    // record (null when the class is not registered or the first path id is unknown).
    size_t GetTypeRun(const int64_t* pathIDs, size_t count, const RTTI*& type) const;
    // False for an unknown path id; else the class id, the type's script reference and the label
    // objects of this file are made with.
    bool GetProduceData(int64_t pathID, int32_t& classID, ScriptReference& script, MemLabelId& label) const;
    // Path ids of every object whose class can be created.
    void ListProducibleObjects(dynamic_array<int64_t>& pathIDs) const;
    void AddExternalRef(const FileIdentifier& identifier);

    const dynamic_array<FileIdentifier>& GetExternals() const { return m_Externals; }
    const dynamic_array<ObjectInfo>& GetObjects() const { return m_Objects; }
    const dynamic_array<SerializedType>& GetTypes() const { return m_Types; }
    const dynamic_array<ScriptReference>& GetScriptReferences() const { return m_ScriptReferences; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    bool IsSwapped() const { return m_Endianness != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    const EngineString& GetEngineVersion() const { return m_EngineVersion; }
    const EngineString& GetPath() const { return m_Path; }
    MemLabelId GetObjectMemoryLabel() const { return m_ObjectLabel; }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the file.
    void Release();

private:
    template <class T> friend void DestroyWithLabel(T* ptr, MemLabelId label);
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    int32_t ReadHeader();
    bool ReadMetadata(const uint8_t* data, size_t size, uint64_t dataOffset, uint64_t dataEnd);
    // Remaps retired class ids after the metadata.
    void RemapClasses();
    struct TypeLookup;
    // The first type of the class, stripped flag and script index (only when `baseType` is of
    // that class), else a new one copying `baseType`'s stored tree.
    int32_t FindOrAddType(int32_t classID, uint8_t isStripped, int16_t scriptTypeIndex, int32_t baseType,
                          TypeLookup* lookup = nullptr);
    const ObjectInfo* FindObject(int64_t pathID) const;
    const ObjectInfo* FindNearObject(int64_t pathID) const;
    size_t FindNearLastFound(int64_t pathID) const;
    void ReportMismatch(const ObjectInfo& info, Object& object, size_t read) const;
    // Whether the type's stored layout is the running one (its layout state), from its tree.
    void FindLayoutState(SerializedType& type, Object& object);
    template <class Reader> void PrepareReader(Reader& reader);
    template <class Reader>
    void ReadWith(Reader& reader, const ObjectInfo& info, size_t position, Object& object, bool inBatch = false);
    // The read flags of ReadObject's `mode`.
    uint32_t ObjectReadFlags(int32_t mode) const;
    // Whether objects of the type are stored in the running layout (no tree, or a tree that
    // matches), learned from `object` on the type's first read.
    bool StoresRunningLayout(SerializedType& type, Object& object);
    // Reads the run that starts at objects[0] (of the entry `first`, its class `type`, stored in
    // the running layout) through the class's run reader: the objects, up to `count`, that are
    // consecutive entries of that type and exactly of the class, whose bytes lie within the file's
    // memory. Answers how many were read (0: the first object is not one of them).
    size_t ReadRun(const int64_t* pathIDs, Object* const* objects, size_t count, const ObjectInfo* first,
                   const RTTI& type, uint32_t flags, bool persistent, bool hideAll, AfterObjectRead afterRead,
                   void* context);
    static void ReportRunMismatch(void* context, size_t index, Object& object, size_t read);
    void ReadObjectOther(const ObjectInfo& info, SerializedType& type, uint32_t flags, bool* outConverted,
                         Object& object);

    std::atomic<int32_t> m_RefCount{1};
    CacheReaderBase* m_Reader = nullptr;
    dynamic_array<uint8_t> m_MemoryCopy{kMemSerialization};
    MappedFile* m_Mapping = nullptr;
    // The whole underlying file when it lies in memory (the copy or the mapping): metadata and
    // objects are read where they lie. Null when the file is read in blocks.
    const uint8_t* m_InPlaceBytes = nullptr;
    size_t m_InPlaceSize = 0;
    EngineString m_Path{kMemSerialization};
    uint64_t m_StartOffset = 0;
    uint64_t m_Limit = 0;
    uint32_t m_FormatVersion = 0;
    uint8_t m_Endianness = 0;
    uint32_t m_ReadFlags = 0;
    bool m_HasTypeTrees = true;
    int32_t m_TargetPlatform = -2;
    MemLabelId m_ObjectLabel = kMemBaseObject;
    EngineString m_EngineVersion{kMemSerialization};
    dynamic_array<SerializedType> m_Types{kMemDynamicArray};
    dynamic_array<ObjectInfo> m_Objects{kMemSerialization};
    dynamic_array<ScriptReference> m_ScriptReferences{kMemSerialization};
    dynamic_array<FileIdentifier> m_Externals{kMemSerialization};
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
    // The texts the objects of this file read last (made on the first read).
    SharedStringCache* m_StringCache = nullptr;
    // The reader of objects stored in the machine's byte order, made on the first such read and
    // kept for the next ones; a read that begins while it is busy (a transfer that reads another
    // object of this file) takes a reader of its own.
    StreamedReader* m_ObjectReader = nullptr;
    bool m_ObjectReaderBusy = false;
    // The table index of the last object found: objects are mostly looked up several times each,
    // in path id order, so that entries near it are looked at before bisecting.
    mutable std::atomic<uint32_t> m_LastObjectFound{UINT32_MAX};
};
