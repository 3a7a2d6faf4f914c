#pragma once
// PersistentManager: the one owner of every serialized file the program has open, and the
// authority on which object belongs to which file. Each path name gets a serialized file index
// (0, 1, 2, ... in order of first use, never reused); a file opens on first need, with its
// resource side files ("resG", "res"), and stays open until it is unloaded; the file ids a file
// uses for its references are translated into global file indices; and the Remapper pairs every
// (file index, path id) with a positive instance id.
//
// The engine has one instance, a PathNamePersistentManager, created when the services start and
// installed in EngineServices (InstallPersistentManager): the object model loads objects through
// it and the transfer functors resolve persistent pointers in file form through it.
//
// Thread rules: any thread. The main lock (recursive) guards the streams, the path table, the
// remaps, the name-space maps, the remapper and the active file indices; the operations marked
// "main lock" hold it for their whole run, the others expect the caller to hold it. The
// external-streams lock guards the set of external streams only. The main lock is taken before
// the object-creation lock (Object.h), never while it is held.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/OpenHashMap.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/PersistentManager/Remapper.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

struct RTTI;
class AwakeFromLoadQueue;

// What a threaded load reports while it reads: the share of the whole progress it covers, the
// number of objects to load and handled so far, and callbacks run for each object read.
struct LoadProgress
{
    using Callback = void (*)(Object& object, void* userData);

    // Receives done x share / total (1.0 when total is 0) after every object; may be null.
    std::atomic<float>* target = nullptr;
    float share = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    dynamic_array<std::pair<Callback, void*>> callbacks{kMemSerialization};

    void Step();
};

class PersistentManager : public IPersistentManager
{
public:
    // The block size serialized files are read with.
    static constexpr size_t kCacheSize = 7168;

    struct StreamEntry
    {
        SerializedFile* file = nullptr;
        // Path ids of destroyed objects that must not be loaded again (created on first use).
        dynamic_array<int64_t>* destroyedObjects = nullptr;
        // The last result of SerializedFile::InitializeRead.
        int32_t loadResult = SerializedFile::kInitReady;
        // Opened by LoadExternalStream: never unloaded as unused.
        bool external = false;
    };

    PersistentManager();
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // --- Path names (implemented by PathNamePersistentManager) ----------------------------------
    // The file index of a path; -1 when the path is new and create is false.
    virtual int32_t InsertPathName(const char* path, bool create) = 0;
    virtual int32_t InsertFileIdentifier(const FileIdentifier& identifier, bool create) = 0;
    virtual const EngineString& GetPathName(int32_t fileIndex) const = 0;
    virtual FileIdentifier GetFileIdentifier(int32_t fileIndex) const = 0;

    // --- Files ----------------------------------------------------------------------------------
    // Main lock. A non-empty absolute path sets the remap of the path (replacing an earlier one);
    // empty removes it. The path is compared without case.
    void SetPathRemap(const char* path, const char* absolutePath);
    EngineString RemapToAbsolutePath(const char* path);
    // The stream of the index, opening its file when needed; the caller holds the main lock.
    StreamEntry& LoadSerializedFile(int32_t fileIndex);
    // Main lock: the open file of the path (opening it), or null.
    SerializedFile* GetSerializedFile(const char* path);
    bool IsStreamLoaded(const char* path);
    // Main lock: opens a file under `pathName` from another location or range.
    bool LoadExternalStream(const char* pathName, const char* sourcePath, uint32_t flags,
                            uint64_t startOffset = 0, int64_t limit = -1);
    bool IsExternalStream(const char* pathName);
    void UnloadStream(const char* path, bool forgetDestroyedObjects);
    void UnloadUnusedStreams();
    // Main lock: the path names of the files open now.
    std::set<std::string> GetOpenStreamPaths();
    // Why the path's file fails to open, or the empty text.
    EngineString GetLoadErrorMessage(const char* path);

    // --- Instance ids ---------------------------------------------------------------------------
    int32_t GetInstanceIDFromPathAndFileID(const char* path, int64_t pathID);
    bool InstanceIDToFileObjectID(int32_t instanceID, FileObjectID& out);
    // The id a reference inside the file names (file index -1: the active read file).
    int32_t LocalFileObjectIDToInstanceID(const LocalFileObjectID& local, int32_t fileIndex = -2);
    // The reference that names the object inside the file being written; (0, 0) when none is.
    LocalFileObjectID InstanceIDToLocalFileObjectID(int32_t instanceID);
    SerializedFile* GetSerializedFileIfObjectAvailable(int32_t fileIndex, int64_t pathID);
    const RTTI* GetSerializedType(int32_t instanceID);
    const RTTI* GetSerializedType(const char* path, int64_t pathID);
    bool IsObjectAvailable(int32_t instanceID);
    void MakeObjectUnpersistent(int32_t instanceID, bool destroyOnDisk);
    bool ForgetInstanceIDsOfFile(const char* path);
    void GetLoadedInstanceIDsOfFile(const char* path, std::set<int32_t>& instanceIDs);

    // Writing: while set, objects listed in `objectsInFile` (instance id -> path id) are the file
    // `fileIndex` itself (file id 0), and references to objects of other files become externals
    // appended to `externals`. fileIndex -1 ends it.
    void SetActiveWriteFile(int32_t fileIndex, const std::map<int32_t, int64_t>* objectsInFile,
                            dynamic_array<FileIdentifier>* externals);

    // --- Loading -------------------------------------------------------------------------------
    // Reading creates an object (not yet reachable by id) and fills it from its file; the object
    // then waits in the activation table until it is integrated: entered into the map of live
    // objects and awakened with the other waiting objects in class order (AwakeFromLoadQueue).
    // Reading happens under the main lock, the table is touched under the integration lock; lock
    // order: main lock, integration lock, object-creation lock, everywhere (Object.h): nothing
    // that holds the object-creation lock calls into this manager. Awake calls run without either.

    // The object of the id, read and integrated on the calling thread with everything else waiting
    // in the table; null when no file holds it, and (logged) while this thread is reading an object.
    Object* LoadObject(int32_t instanceID);
    // The object of the id, alive, waiting, or made now without its data (read by the next
    // integration or threaded load); null when no file holds it.
    Object* PreallocateObject(int32_t instanceID);
    // Reads the objects into the table under one hold of the main lock; integration is left to
    // the caller (the main thread). Ids already alive or waiting are skipped.
    void LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress);
    // Reads objects of one file into the table: `count` path ids (-1: every producible object of
    // the file). As a scene, the objects get a reserved run of ids and are not persistent. The ids
    // are written to `instanceIDs` when it is given and count is not -1. 1 when the file does not
    // open, else 0.
    int32_t LoadFileCompletelyThreaded(const char* path, const int64_t* pathIDs, int32_t* instanceIDs,
                                       int32_t count, bool loadAsScene, LoadProgress& progress);
    // Every object of the file, read and integrated; the result of LoadFileCompletelyThreaded.
    int32_t LoadFileCompletely(const char* path);
    // Reads a live persistent object's data again and awakens it; false (logged) when its file or
    // its entry is gone.
    bool ReloadFromDisk(Object& object);
    // Reads what was only preallocated and integrates everything waiting, until the table is empty.
    void IntegrateAllLoadedObjects();
    // Moves the waiting objects of the ids into the caller's queue (not registered, not awakened).
    void ExtractObjectsFromActivationTable(const int32_t* instanceIDs, size_t count,
                                           AwakeFromLoadQueue& queue);
    // The ids of all waiting objects, bucket by bucket in awake order.
    void GetActivationTableInstanceIDs(dynamic_array<int32_t>& out);
    // The waiting object of the id in any state / once its read is complete; null otherwise.
    Object* FindObjectInActivationTable(int32_t instanceID);
    Object* FindLoadedObjectInActivationTable(int32_t instanceID);
    size_t GetActivationTableSize();
    // Integrates one waiting object whose read is complete: entered into the map of live objects
    // and awakened. False only when the integration lock is held elsewhere (nothing done; the
    // caller retries later); true when the object was integrated or nothing waits under the id.
    bool TryIntegrateLoadedObject(int32_t instanceID);
    // Main lock: the path ids of the file's producible objects without those recorded as destroyed
    // (and their type records).
    void GetAllFileIDs(const char* path, dynamic_array<int64_t>& pathIDs);
    void GetAllFileIDsAndTypes(const char* path, dynamic_array<int64_t>& pathIDs,
                               dynamic_array<const RTTI*>& types);

    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }
    Remapper& GetRemapper() { return m_Remapper; }

    // --- IPersistentPointerResolver / IPersistentManager ---------------------------------------
    void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID) override;
    int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID) override;
    int32_t GetInstanceIDFromPathAndLocalIdentifier(const char* path, int64_t localIdentifier) override;
    Object* ReadObject(int32_t instanceID) override { return LoadObject(instanceID); }
    Object* ReadObjectThreaded(int32_t instanceID) override;
    Object* FindObjectBeingLoaded(int32_t instanceID) override
    {
        return FindLoadedObjectInActivationTable(instanceID);
    }
    bool IsInstanceIDLoadable(int32_t instanceID) override { return IsObjectAvailable(instanceID); }
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override
    {
        MakeObjectUnpersistent(instanceID, mode == kUnpersistDestroyFromFile);
    }
    void LoadObjectsBatch(const int32_t* instanceIDs, size_t count) override;
    bool FinishLoadingFile(const char* path) override { return LoadFileCompletely(path) != 0; }

protected:
    // Adds the stream and name-space entries of a new file index.
    void AddFileIndex();

private:
    struct NameSpace
    {
        // Sorted (key, value) pairs, searched by bisection.
        dynamic_array<std::pair<int32_t, int32_t>> pairs{kMemSerialization};
        bool Find(int32_t key, int32_t& value) const;
        void Set(int32_t key, int32_t value);
    };

    struct ActivationEntry
    {
        Object* object = nullptr;
        // The data has been or is being read; false for an object that was only preallocated.
        bool readRequested = false;
        // The read and the object's AfterDataRead step are done.
        bool readComplete = false;
    };
    struct ActivationKeyTraits
    {
        static int32_t Empty() { return -1; }
        static int32_t Deleted() { return -2; }
        static bool IsEmpty(int32_t key) { return key == -1; }
        static bool IsDeleted(int32_t key) { return key == -2; }
        static bool Equal(int32_t a, int32_t b) { return a == b; }
        static uint32_t Hash(int32_t key);
    };
    using ActivationTable = OpenHashMap<int32_t, ActivationEntry, ActivationKeyTraits>;

    void RegisterExternals(int32_t fileIndex);
    void DestroyStream(StreamEntry& entry, bool forgetDestroyedObjects);
    // Main lock held by the caller for the following.
    Object* LoadObjectIntoActivationTable(int32_t instanceID);
    Object* GetOrProduceActivationEntry(SerializedFile& file, int32_t fileIndex, int64_t pathID,
                                        int32_t instanceID, bool readRequested);
    Object* ProduceObject(SerializedFile& file, int64_t pathID, int32_t instanceID);
    // objects[i] is the table's object of the entry (made now, consecutive entries of one class
    // in one run, and entered as read-requested, or the one already waiting); null for id 0, an
    // entry the file does not hold or one whose class can not be made (logged).
    void ProduceActivationEntries(SerializedFile& file, const int64_t* pathIDs, const int32_t* instanceIDs,
                                  size_t count, Object** objects);
    void ReadIntoActivationEntry(SerializedFile& file, int32_t fileIndex, int64_t pathID, Object& object,
                                 bool persistent);
    // The same for `count` entries (null objects skipped) in one read of the file: each is marked
    // loaded, steps the progress and is handed to its callbacks once it is read.
    void ReadIntoActivationEntries(SerializedFile& file, int32_t fileIndex, const int64_t* pathIDs,
                                   Object* const* objects, size_t count, bool persistent,
                                   LoadProgress& progress);
    void MarkObjectLoaded(int32_t instanceID);
    void LoadPreallocatedObjects();
    // Moves every waiting object into the queue and empties the table.
    void IntegrateActivationTable(AwakeFromLoadQueue& queue);
    // Zeroes the ids that are alive or waiting.
    void ClearLoadedAndWaiting(int32_t* instanceIDs, size_t count);

    dynamic_array<StreamEntry> m_Streams{kMemDynamicArray};
    dynamic_array<NameSpace> m_GlobalToLocal{kMemSerialization};
    dynamic_array<NameSpace> m_LocalToGlobal{kMemSerialization};
    Remapper m_Remapper;
    // Path name (lowered) -> absolute path.
    std::map<std::string, std::string> m_PathRemaps;
    std::set<std::string> m_ExternalStreams;
    int32_t m_ActiveReadFile = -1;
    int32_t m_ActiveWriteFile = -1;
    const std::map<int32_t, int64_t>* m_WriteObjects = nullptr;
    dynamic_array<FileIdentifier>* m_WriteExternals = nullptr;
    ActivationTable m_ActivationTable{kMemSerialization};
    Mutex m_MainLock;
    Mutex m_IntegrationLock;
    Mutex m_ExternalStreamsLock;
};

class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager() = default;
    ~PathNamePersistentManager() override;

    int32_t InsertPathName(const char* path, bool create) override;
    int32_t InsertFileIdentifier(const FileIdentifier& identifier, bool create) override;
    const EngineString& GetPathName(int32_t fileIndex) const override;
    FileIdentifier GetFileIdentifier(int32_t fileIndex) const override;

private:
    std::map<std::string, int32_t> m_IndexOfPath;
    dynamic_array<EngineString> m_PathNames{kMemSerialization};
};

// The engine's instance; null before the services start and after they stop.
PersistentManager* GetPersistentManagerInstance();
void InitPersistentManager();
void CleanupPersistentManager();
