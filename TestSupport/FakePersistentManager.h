#pragma once
// FakePersistentManager: the persistent manager as the object model sees it, for tests, until the
// serialized-file module provides the real one. A test declares which class sits at which
// (path, local identifier); the fake assigns ids (1, 2, 3, ...) and "loads" an object by creating
// it through its class's factory with that id, marking it persistent and running its after-read
// and awake steps (mode 3). No file is touched. Creating it installs it (and makes it the
// persistent-pointer resolver); destroying it restores the manager installed before.
//
// Persistent pointers in file form: file id 0 names the current file (SetCurrentFile), file id
// k >= 1 names the k-th path in the order the fake first saw it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Objects/PersistentManagerInterface.h"

struct RTTI;

class FakePersistentManager : public IPersistentManager
{
public:
    FakePersistentManager();
    ~FakePersistentManager() override;
    FakePersistentManager(const FakePersistentManager&) = delete;
    FakePersistentManager& operator=(const FakePersistentManager&) = delete;

    // The file at `path` holds an object of class `type` under the local identifier; a null type
    // lists an object that cannot be loaded. Returns the object's instance id.
    int32_t AddObject(const char* path, int64_t localIdentifier, const RTTI* type);
    // The id of (path, local identifier), 0 when the fake has none.
    int32_t FindInstanceID(const char* path, int64_t localIdentifier) const;
    void SetCurrentFile(const char* path);
    void SetFinishLoadingFails(bool fails) { m_FinishLoadingFails = fails; }

    // What the object model asked for.
    int GetObjectsLoaded() const { return m_ObjectsLoaded; }
    const std::vector<int32_t>& GetBatchLoadedIDs() const { return m_BatchLoadedIDs; }
    const std::vector<std::string>& GetFinishedFiles() const { return m_FinishedFiles; }
    const std::vector<std::pair<int32_t, UnpersistMode>>& GetUnpersisted() const { return m_Unpersisted; }

    // IPersistentPointerResolver
    void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID) override;
    int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID) override;

    // IPersistentManager
    int32_t GetInstanceIDFromPathAndLocalIdentifier(const char* path, int64_t localIdentifier) override;
    Object* ReadObject(int32_t instanceID) override;
    Object* ReadObjectThreaded(int32_t instanceID) override;
    Object* FindObjectBeingLoaded(int32_t instanceID) override { return nullptr; }
    bool IsInstanceIDLoadable(int32_t instanceID) override;
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override;
    void LoadObjectsBatch(const int32_t* instanceIDs, size_t count) override;
    bool FinishLoadingFile(const char* path) override;

private:
    struct Entry
    {
        int32_t file;
        int64_t localIdentifier;
        const RTTI* type;
    };

    int32_t FileIndex(const std::string& path);
    int32_t IDFor(int32_t file, int64_t localIdentifier);
    bool IsLoadableLocked(int32_t instanceID) const;

    mutable std::recursive_mutex m_Mutex;
    std::vector<std::string> m_Files;
    int32_t m_CurrentFile = -1;
    std::map<int32_t, Entry> m_Entries;
    std::map<std::pair<int32_t, int64_t>, int32_t> m_IDs;
    std::map<std::pair<int32_t, int64_t>, bool> m_Destroyed;
    int32_t m_NextID = 1;
    bool m_FinishLoadingFails = false;
    int m_ObjectsLoaded = 0;
    std::vector<int32_t> m_BatchLoadedIDs;
    std::vector<std::string> m_FinishedFiles;
    std::vector<std::pair<int32_t, UnpersistMode>> m_Unpersisted;
    IPersistentManager* m_Previous;
};
