/*
 * Maps (file, local identifier) pairs to instance ids and produces objects on request, without
 * reading any file. IDFor is the one place where ids are made, and it fills m_IDs and m_Entries
 * together so that lookups work both ways. ReadObject creates the object from the class that
 * AddObject declared, and MakeObjectUnpersistent removes the mapping again. The private helpers
 * take no lock and expect their caller to hold m_Mutex.
 */
#include "TestSupport/FakePersistentManager.h"
#include "Runtime/Objects/Object.h"

// Installing returns the manager that was active, which the destructor puts back; nested fakes
// must therefore be destroyed in reverse order.
FakePersistentManager::FakePersistentManager() : m_Previous(InstallPersistentManager(this)) {}

FakePersistentManager::~FakePersistentManager()
{
    InstallPersistentManager(m_Previous);
}

// Adds an unknown path. Paths are only appended, so an index once given stays valid.
int32_t FakePersistentManager::FileIndex(const std::string& path)
{
    for (size_t i = 0; i < m_Files.size(); ++i)
        if (m_Files[i] == path)
            return int32_t(i);
    m_Files.push_back(path);
    return int32_t(m_Files.size() - 1);
}

int32_t FakePersistentManager::IDFor(int32_t file, int64_t localIdentifier)
{
    const auto key = std::make_pair(file, localIdentifier);
    if (auto found = m_IDs.find(key); found != m_IDs.end())
        return found->second;
    const int32_t id = m_NextID++;
    m_IDs[key] = id;
    // A fresh entry has no type: the id is known but can't be loaded until AddObject names a
    // class.
    m_Entries[id] = {file, localIdentifier, nullptr};
    return id;
}

// Declaring the same place again keeps its id and replaces the type.
int32_t FakePersistentManager::AddObject(const char* path, int64_t localIdentifier, const RTTI* type)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const int32_t id = IDFor(FileIndex(path), localIdentifier);
    m_Entries[id].type = type;
    return id;
}

// A pure lookup: unlike FileIndex and IDFor, it registers neither the path nor an id.
int32_t FakePersistentManager::FindInstanceID(const char* path, int64_t localIdentifier) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        if (m_Files[i] != path)
            continue;
        auto found = m_IDs.find(std::make_pair(int32_t(i), localIdentifier));
        return found != m_IDs.end() ? found->second : 0;
    }
    return 0;
}

void FakePersistentManager::SetCurrentFile(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_CurrentFile = FileIndex(path);
}

void FakePersistentManager::InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID,
                                                              int64_t& pathID)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    fileID = 0;
    pathID = 0;
    auto found = m_Entries.find(instanceID);
    if (instanceID == 0 || found == m_Entries.end())
        return;
    // File id 0 is kept for the current file, so others are shifted by one. With files a (index 0)
    // and b (index 1) and b current, an object in a gives 1 and one in b gives 0.
    fileID = found->second.file == m_CurrentFile ? 0 : found->second.file + 1;
    pathID = found->second.localIdentifier;
}

int32_t FakePersistentManager::LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Undoes that shift. File id 0 without a current file becomes -1, which the range check turns
    // into instance id 0.
    const int32_t file = fileID == 0 ? m_CurrentFile : fileID - 1;
    if (pathID == 0 || file < 0 || file >= int32_t(m_Files.size()))
        return 0;
    return IDFor(file, pathID);
}

int32_t FakePersistentManager::GetInstanceIDFromPathAndLocalIdentifier(const char* path,
                                                                       int64_t localIdentifier)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return IDFor(FileIndex(path), localIdentifier);
}

bool FakePersistentManager::IsLoadableLocked(int32_t instanceID) const
{
    auto found = m_Entries.find(instanceID);
    if (found == m_Entries.end() || found->second.type == nullptr || found->second.type->isAbstract)
        return false;
    // The destroyed mark belongs to the place, not the id, so a new id for the same place is not
    // loadable either.
    return m_Destroyed.count(std::make_pair(found->second.file, found->second.localIdentifier)) == 0;
}

Object* FakePersistentManager::ReadObject(int32_t instanceID)
{
    // The mutex is recursive because the after-read and awake steps below run under it and may
    // come back to this manager on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // An object already in memory is returned as is and does not raise the load count.
    if (Object* loaded = Object::IDToPointer(instanceID))
        return loaded;
    if (!IsLoadableLocked(instanceID))
        return nullptr;
    Object* object =
        Object::Produce(m_Entries[instanceID].type, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // The object is marked persistent first, so its after-read and awake steps already see it that
    // way.
    object->SetIsPersistent(true);
    object->AfterDataRead();
    object->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    ++m_ObjectsLoaded;
    return object;
}

Object* FakePersistentManager::ReadObjectThreaded(int32_t instanceID)
{
    if (Object* loaded = Object::InstanceIDToPointer(instanceID, true))
        return loaded;
    return ReadObject(instanceID);
}

bool FakePersistentManager::IsInstanceIDLoadable(int32_t instanceID)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return IsLoadableLocked(instanceID);
}

void FakePersistentManager::MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Noted even when the id is unknown, so tests see each request.
    m_Unpersisted.emplace_back(instanceID, mode);
    auto found = m_Entries.find(instanceID);
    if (found != m_Entries.end())
    {
        // The key is copied because erasing the entry invalidates `found`. With both maps cleared,
        // the next request for this place gets a new id.
        const auto key = std::make_pair(found->second.file, found->second.localIdentifier);
        if (mode == kUnpersistDestroyFromFile)
            m_Destroyed[key] = true;
        m_IDs.erase(key);
        m_Entries.erase(found);
    }
    // A loaded object stays alive and only loses its persistent mark.
    if (Object* object = Object::IDToPointer(instanceID))
        object->SetIsPersistent(false);
}

void FakePersistentManager::LoadObjectsBatch(const int32_t* instanceIDs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Each id is noted before the read, including those that turn out not to be loadable.
        m_BatchLoadedIDs.push_back(instanceIDs[i]);
        ReadObject(instanceIDs[i]);
    }
}

bool FakePersistentManager::FinishLoadingFile(const char* path)
{
    m_FinishedFiles.emplace_back(path);
    return m_FinishLoadingFails;
}
