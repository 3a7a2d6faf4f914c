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
// external-streams lock guards the set of external streams only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/PersistentManager/Remapper.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"

struct RTTI;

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
    // Main lock. A non-empty absolute path adds a remap unless the path has one; empty removes it.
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

    // Main lock: the object of the id, loaded from its file when it is not alive; null when no
    // file holds it.
    Object* LoadObject(int32_t instanceID);

    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }
    Remapper& GetRemapper() { return m_Remapper; }

    // --- IPersistentPointerResolver / IPersistentManager ---------------------------------------
    void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID) override;
    int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID) override;
    int32_t GetInstanceIDFromPathAndLocalIdentifier(const char* path, int64_t localIdentifier) override;
    Object* ReadObject(int32_t instanceID) override { return LoadObject(instanceID); }
    Object* ReadObjectThreaded(int32_t instanceID) override;
    Object* FindObjectBeingLoaded(int32_t) override { return nullptr; }
    bool IsInstanceIDLoadable(int32_t instanceID) override { return IsObjectAvailable(instanceID); }
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override
    {
        MakeObjectUnpersistent(instanceID, mode == kUnpersistDestroyFromFile);
    }
    void LoadObjectsBatch(const int32_t* instanceIDs, size_t count) override;
    bool FinishLoadingFile(const char*) override { return false; }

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

    void RegisterExternals(int32_t fileIndex);
    void DestroyStream(StreamEntry& entry, bool forgetDestroyedObjects);
    Object* LoadObjectLocked(int32_t instanceID, int32_t mode);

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
    int32_t m_LoadDepth = 0;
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
