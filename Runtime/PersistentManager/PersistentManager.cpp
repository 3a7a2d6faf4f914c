/*
 * Connects instance ids to objects stored in serialized files, and opens files, reads objects and
 * hands them to the engine. A path name becomes a file index, the remapper pairs index and path id
 * with an instance id, and loading puts a new object into the activation table, reads it and marks
 * it complete. Integration then moves the table's objects into the live map and awakens them
 * outside the manager's locks. The main lock covers files, name maps and the read in progress, the
 * integration lock covers the table; code that needs both takes the main lock first.
 */
#include "Runtime/PersistentManager/PersistentManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/PersistentManager/FileObjectRuns.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/SerializedFile/ResourceImage.h"

namespace
{
// Owned here: InitPersistentManager makes it and CleanupPersistentManager destroys it. The
// installed manager is held separately and may be another one.
PathNamePersistentManager* s_Instance = nullptr;

// Lowers ASCII letters only and leaves other bytes as they are; null gives an empty string. The
// result is the key for paths and remaps, so two spellings that differ only in ASCII case share
// one file index.
std::string Lowered(const char* text)
{
    std::string lowered(text != nullptr ? text : "");
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

bool IsBuiltinResourceFile(const char* path)
{
    const std::string lowered = Lowered(path);
    return lowered == "library/vexel default resources" || lowered == "library/vexel editor resources";
}

// A file read from an asset bundle is named "archive:/...". Its externals may only name other
// files of mounted archives and the built-in resource files: a bundle from outside must not make
// the engine open files elsewhere on the device.
bool IsArchivePath(const char* path)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan the rest of the path.
    return Lowered(path).rfind("archive:/", 0) == 0;
}

// Takes a built-in resource file, or an archive path without a ".." component. "archive:/a/../b"
// is refused, while "archive:/a..b/c" passes because the dots are only part of a name.
bool IsAllowedBundleExternal(const char* path)
{
    if (IsBuiltinResourceFile(path))
        return true;
    if (!IsArchivePath(path))
        return false;
    const std::string text(path);
    size_t start = 0;
    // The bound includes text.size(), so that an empty last component after a trailing separator
    // is still looked at. Comparing at that position is allowed; one step further the loop ends.
    while (start <= text.size())
    {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Holds the manager's main lock for a scope. Public methods that take it call each other, as
// GetAllFileIDsAndTypes calls GetAllFileIDs, so the lock has to be one that its owner can take
// again.
class MainLock
{
public:
    explicit MainLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~MainLock() { m_Manager.Unlock(); }

private:
    PersistentManager& m_Manager;
};
} // namespace

// --- Name spaces ---------------------------------------------------------------------------------

bool PersistentManager::NameSpace::Find(int32_t key, int32_t& value) const
{
    // A binary search that relies on the pairs being sorted by key. On a miss the value is left
    // untouched, which lets callers preset it.
    auto found =
        std::lower_bound(pairs.begin(), pairs.end(), key,
                         [](const std::pair<int32_t, int32_t>& p, int32_t k) { return p.first < k; });
    if (found == pairs.end() || found->first != key)
        return false;
    value = found->second;
    return true;
}

void PersistentManager::NameSpace::Set(int32_t key, int32_t value)
{
    // The position found is where the key is or belongs, so inserting there keeps the pairs sorted
    // and each key unique. An existing key has its value replaced.
    auto found =
        std::lower_bound(pairs.begin(), pairs.end(), key,
                         [](const std::pair<int32_t, int32_t>& p, int32_t k) { return p.first < k; });
    if (found != pairs.end() && found->first == key)
        found->second = value;
    else
        pairs.insert(found, std::make_pair(key, value));
}

// --- Life ----------------------------------------------------------------------------------------

PersistentManager::PersistentManager() = default;

PersistentManager::~PersistentManager()
{
    MainLock lock(*this);
    for (StreamEntry& entry : m_Streams)
        DestroyStream(entry, true);
}

void PersistentManager::AddFileIndex()
{
    // The three arrays are indexed by the same file index and have to grow together. Growing
    // m_Streams can move its entries, so a StreamEntry reference must not be used after a new path
    // has been inserted.
    m_Streams.push_back(StreamEntry());
    m_GlobalToLocal.push_back(NameSpace());
    m_LocalToGlobal.push_back(NameSpace());
}

// Closes the file but leaves the two name maps to the caller. With forgetDestroyedObjects false
// the list of destroyed path ids outlives the file, so those objects stay hidden when it is opened
// again.
void PersistentManager::DestroyStream(StreamEntry& entry, bool forgetDestroyedObjects)
{
    if (forgetDestroyedObjects && entry.destroyedObjects != nullptr)
    {
        DestroyWithLabel(entry.destroyedObjects, kMemSerialization);
        entry.destroyedObjects = nullptr;
    }
    if (entry.file != nullptr)
    {
        entry.file->Release();
        entry.file = nullptr;
    }
    entry.external = false;
}

// --- Files ---------------------------------------------------------------------------------------

void PersistentManager::SetPathRemap(const char* path, const char* absolutePath)
{
    MainLock lock(*this);
    const std::string key = Lowered(path);
    // A null or empty target removes the remap; any other replaces the one set before.
    if (absolutePath == nullptr || absolutePath[0] == 0)
        m_PathRemaps.erase(key);
    else
        m_PathRemaps.insert_or_assign(key, absolutePath);
}

// A remap wins over the file system. Without either, the path is used as it is.
EngineString PersistentManager::RemapToAbsolutePath(const char* path)
{
    auto found = m_PathRemaps.find(Lowered(path));
    if (found != m_PathRemaps.end())
        return EngineString(found->second.c_str(), kMemSerialization);
    FileSystem* files = GetFileSystem();
    return files != nullptr ? files->ToAbsolutePath(path) : EngineString(path, kMemSerialization);
}

// Opens the file of an index on first use; the caller holds the main lock and passes a valid
// index. Failure is told by a null file in the entry, not by the return value. The reference holds
// only until another file index is added.
PersistentManager::StreamEntry& PersistentManager::LoadSerializedFile(int32_t fileIndex)
{
    // Only an open file ends the work here. A load that failed is tried again on the next call, so
    // a file that appears later is found.
    if (m_Streams[size_t(fileIndex)].file != nullptr)
        return m_Streams[size_t(fileIndex)];
    // A copy of the name, because registering the externals further down can add to the list of
    // names.
    const EngineString path = GetPathName(fileIndex);
    if (path.empty())
        return m_Streams[size_t(fileIndex)];
    const EngineString absolute = RemapToAbsolutePath(path.c_str());
    if (!FileExists(absolute))
        return m_Streams[size_t(fileIndex)];
    const uint32_t flags = IsBuiltinResourceFile(path.c_str()) ? uint32_t(kBuiltinResourceFile) : 0u;

    // Side files: "resG" and "res" are loaded as resource images; "resS" is streamed by its users.
    ResourceImage* images[SerializedFile::kResourceImageCount] = {};
    const char* const kExtensions[] = {"resG", "res"};
    for (int i = 0; i < 2; ++i)
    {
        // The extension is added to the whole name: "level0" looks for "level0.resG" and
        // "level0.res". A side file that does not exist leaves its slot null.
        EngineString side(absolute, kMemTempAlloc);
        side += ".";
        side += kExtensions[i];
        if (FileExists(side))
            images[i] = SK_NEW(ResourceImage, kMemResource)(side.c_str());
    }
    SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
    const int32_t result = file->InitializeRead(absolute.c_str(), images, kCacheSize, flags);
    StreamEntry& entry = m_Streams[size_t(fileIndex)];
    // Kept for failures as well, since GetLoadErrorMessage words its answer from it.
    entry.loadResult = result;
    if (result != SerializedFile::kInitReady)
    {
        file->Release();
        return entry;
    }
    // Set before RegisterExternals, which reads the externals from the entry's file.
    entry.file = file;
    RegisterExternals(fileIndex);
    // Registering the externals may add file indices: look the entry up again.
    return m_Streams[size_t(fileIndex)];
}

// Fills both maps between the file ids used inside this file and the global file indices. File id
// 0 is the file itself, so external n gets n + 1: if the second external has the global index 7,
// local 2 and global 7 are paired. The externals are not opened here, only given an index.
void PersistentManager::RegisterExternals(int32_t fileIndex)
{
    SerializedFile* file = m_Streams[size_t(fileIndex)].file;
    const bool fromBundle = IsArchivePath(GetPathName(fileIndex).c_str());
    const size_t count = file->GetExternals().size();
    for (size_t n = 0; n < count; ++n)
    {
        // The externals array may not be touched by insertion, but copy the identifier anyway:
        // inserting path names grows other arrays.
        const FileIdentifier external = file->GetExternals()[n];
        if (fromBundle && !IsAllowedBundleExternal(external.pathName.c_str()))
        {
            // Left unmapped: references through this file id resolve to no object.
            FormatBuffer text(
                "The asset bundle file '%s' refers to '%s', which is not a file of an asset bundle "
                "or a built-in resource file; its references are ignored.",
                GetPathName(fileIndex).c_str(), external.pathName.c_str());
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
            // The count goes on, so the externals after a skipped one keep the file ids that the
            // file's references use.
            continue;
        }
        const int32_t global = InsertFileIdentifier(external, true);
        m_GlobalToLocal[size_t(fileIndex)].Set(global, int32_t(n + 1));
        m_LocalToGlobal[size_t(fileIndex)].Set(int32_t(n + 1), global);
    }
    // Set after the externals, so that a file which lists itself still maps its own index to 0.
    m_GlobalToLocal[size_t(fileIndex)].Set(fileIndex, 0);
    m_LocalToGlobal[size_t(fileIndex)].Set(0, fileIndex);
}

// Gives an unknown path an index, tries to open it and answers null if that fails.
SerializedFile* PersistentManager::GetSerializedFile(const char* path)
{
    MainLock lock(*this);
    return LoadSerializedFile(InsertPathName(path, true)).file;
}

bool PersistentManager::IsStreamLoaded(const char* path)
{
    MainLock lock(*this);
    // Asks without creating, so a query about an unknown path adds no index.
    const int32_t index = InsertPathName(path, false);
    return index != -1 && m_Streams[size_t(index)].file != nullptr;
}

// Opens sourcePath under the name pathName, starting at startOffset. References and later calls
// use pathName; the source is opened as given, without the remaps. A name whose stream is already
// open is refused.
bool PersistentManager::LoadExternalStream(const char* pathName, const char* sourcePath, uint32_t flags,
                                           uint64_t startOffset, int64_t limit)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(pathName, true);
    if (m_Streams[size_t(index)].file != nullptr)
    {
        LogMessage("Tryng to load a stream which is already loaded.", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (!FileExists(EngineString(sourcePath, kMemTempAlloc)))
        return false;
    SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
    const int32_t result = file->InitializeRead(sourcePath, nullptr, kCacheSize, flags, startOffset, limit);
    // The entry is looked up by index each time and not held by reference, as RegisterExternals
    // below may grow the array.
    m_Streams[size_t(index)].loadResult = result;
    if (result != SerializedFile::kInitReady)
    {
        file->Release();
        return false;
    }
    m_Streams[size_t(index)].file = file;
    // Keeps UnloadUnusedStreams from closing a stream that it could not open again by its name.
    m_Streams[size_t(index)].external = true;
    RegisterExternals(index);
    // Taken inside the main lock. The set has its own lock so that IsExternalStream can answer
    // without waiting for a load that holds the main one.
    Mutex::AutoLock external(m_ExternalStreamsLock);
    m_ExternalStreams.insert(pathName);
    return true;
}

bool PersistentManager::IsExternalStream(const char* pathName)
{
    Mutex::AutoLock external(m_ExternalStreamsLock);
    return m_ExternalStreams.count(pathName) != 0;
}

// Closes the file and empties its name maps but keeps its index, so indices and instance ids given
// out earlier still mean the same file. The next use opens it again and registers its externals
// anew. Unknown or closed paths do nothing.
void PersistentManager::UnloadStream(const char* path, bool forgetDestroyedObjects)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(path, false);
    if (index == -1 || m_Streams[size_t(index)].file == nullptr)
        return;
    DestroyStream(m_Streams[size_t(index)], forgetDestroyedObjects);
    m_GlobalToLocal[size_t(index)].pairs.clear();
    m_LocalToGlobal[size_t(index)].pairs.clear();
    Mutex::AutoLock external(m_ExternalStreamsLock);
    m_ExternalStreams.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    MainLock lock(*this);
    int unloaded = 0, loaded = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamEntry& entry = m_Streams[i];
        if (entry.file == nullptr)
            continue;
        // A file with destroyed path ids stays open: DestroyStream below forgets that list, and
        // the destroyed objects would be offered again by the next load.
        if (entry.external || (entry.destroyedObjects != nullptr && !entry.destroyedObjects->empty()))
        {
            ++loaded;
            continue;
        }
        DestroyStream(entry, true);
        m_GlobalToLocal[i].pairs.clear();
        m_LocalToGlobal[i].pairs.clear();
        ++unloaded;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded,
                  loaded);
}

std::set<std::string> PersistentManager::GetOpenStreamPaths()
{
    MainLock lock(*this);
    std::set<std::string> paths;
    for (size_t i = 0; i < m_Streams.size(); ++i)
        if (m_Streams[i].file != nullptr)
            paths.insert(GetPathName(int32_t(i)).c_str());
    return paths;
}

// Tries to open the file, then words the result. The answer is empty if the file is open or if the
// stored result is neither of the two failures handled here.
EngineString PersistentManager::GetLoadErrorMessage(const char* path)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(path, true);
    const StreamEntry& entry = LoadSerializedFile(index);
    if (entry.file == nullptr && entry.loadResult == SerializedFile::kInitNewerFormat)
    {
        FormatBuffer text("Failed to load '%s' because its serialized file version is higher than what this "
                          "version of Vexel supports.",
                          path);
        return EngineString(text.Text(), kMemSerialization);
    }
    if (entry.file == nullptr && entry.loadResult == SerializedFile::kInitInvalid)
    {
        FormatBuffer text("Unknown error occurred while loading '%s'.", path);
        return EngineString(text.Text(), kMemSerialization);
    }
    return EngineString(kMemSerialization);
}

// --- Instance ids --------------------------------------------------------------------------------

int32_t PersistentManager::GetInstanceIDFromPathAndFileID(const char* path, int64_t pathID)
{
    MainLock lock(*this);
    // Opens no file: the path only gets an index, so an id can be asked for before the file is
    // there.
    return m_Remapper.FileObjectIDToInstanceID(FileObjectID{InsertPathName(path, true), pathID});
}

int32_t PersistentManager::GetInstanceIDFromPathAndLocalIdentifier(const char* path, int64_t localIdentifier)
{
    return GetInstanceIDFromPathAndFileID(path, localIdentifier);
}

bool PersistentManager::InstanceIDToFileObjectID(int32_t instanceID, FileObjectID& out)
{
    MainLock lock(*this);
    return m_Remapper.InstanceIDToFileObjectID(instanceID, out);
}

// Turns a reference as stored in a file into an instance id, 0 if it can not be resolved. With
// fileIndex 3, a reference {2, 40} and local file 2 mapped to global 7, the id is that of object
// 40 in file 7.
int32_t PersistentManager::LocalFileObjectIDToInstanceID(const LocalFileObjectID& local, int32_t fileIndex)
{
    // -2 stands for the file being read. Outside a read m_ActiveReadFile is -1, which the next
    // test turns into 0.
    if (fileIndex == -2)
        fileIndex = m_ActiveReadFile;
    if (local.pathID == 0 || fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return 0;
    int32_t global = fileIndex;
    // File id 0 needs no lookup, since global already holds the file itself. An unmapped id, such
    // as an external refused by RegisterExternals, ends as 0.
    if (local.fileID != 0 && !m_LocalToGlobal[size_t(fileIndex)].Find(local.fileID, global))
        return 0;
    return m_Remapper.FileObjectIDToInstanceID(FileObjectID{global, local.pathID});
}

// The way back, for writing: the reference to store in the file being written. Objects of that
// file come first, then those the remapper knows. Without an active write file the reference is
// empty.
LocalFileObjectID PersistentManager::InstanceIDToLocalFileObjectID(int32_t instanceID)
{
    const int32_t w = m_ActiveWriteFile;
    if (instanceID == 0 || w < 0)
        return LocalFileObjectID();
    if (m_WriteObjects != nullptr)
    {
        // Looked up before the remapper, because an object may be known there at another place
        // than the one it is being written to. File id 0 marks the same file.
        auto inFile = m_WriteObjects->find(instanceID);
        if (inFile != m_WriteObjects->end())
            return LocalFileObjectID{0, inFile->second};
    }
    FileObjectID object;
    if (!m_Remapper.InstanceIDToFileObjectID(instanceID, object))
        return LocalFileObjectID();
    int32_t fileID = 0;
    if (!m_GlobalToLocal[size_t(w)].Find(object.serializedFileIndex, fileID))
    {
        // Without a list to add to, an object in a file not yet among the externals can not be
        // named, and the reference is empty.
        if (m_WriteExternals == nullptr)
            return LocalFileObjectID();
        m_WriteExternals->push_back(GetFileIdentifier(object.serializedFileIndex));
        // The size after adding is the one-based id of the new external: with two there already,
        // it becomes file id 3. Storing it in both maps makes later references to that file reuse
        // it.
        fileID = int32_t(m_WriteExternals->size());
        m_GlobalToLocal[size_t(w)].Set(object.serializedFileIndex, fileID);
        m_LocalToGlobal[size_t(w)].Set(fileID, object.serializedFileIndex);
    }
    return LocalFileObjectID{fileID, object.pathID};
}

// Starts writing for an index of 0 or more and ends it for a negative one. The map and the list
// are borrowed, not copied, so they have to live until the call that ends the write.
void PersistentManager::SetActiveWriteFile(int32_t fileIndex, const std::map<int32_t, int64_t>* objectsInFile,
                                           dynamic_array<FileIdentifier>* externals)
{
    MainLock lock(*this);
    m_ActiveWriteFile = fileIndex;
    m_WriteObjects = fileIndex >= 0 ? objectsInFile : nullptr;
    m_WriteExternals = fileIndex >= 0 ? externals : nullptr;
    if (fileIndex >= 0)
    {
        // The written file starts with no externals of its own.
        m_GlobalToLocal[size_t(fileIndex)].pairs.clear();
        m_LocalToGlobal[size_t(fileIndex)].pairs.clear();
        m_GlobalToLocal[size_t(fileIndex)].Set(fileIndex, 0);
        m_LocalToGlobal[size_t(fileIndex)].Set(0, fileIndex);
    }
}

void PersistentManager::InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID,
                                                          int64_t& pathID)
{
    MainLock lock(*this);
    const LocalFileObjectID local = InstanceIDToLocalFileObjectID(instanceID);
    fileID = local.fileID;
    pathID = local.pathID;
}

int32_t PersistentManager::LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID)
{
    MainLock lock(*this);
    return LocalFileObjectIDToInstanceID(LocalFileObjectID{fileID, pathID});
}

// The file if it can be opened, holds the path id and the object was not destroyed on disk; null
// otherwise. Takes no lock itself: the caller holds the main lock.
SerializedFile* PersistentManager::GetSerializedFileIfObjectAvailable(int32_t fileIndex, int64_t pathID)
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    StreamEntry& entry = LoadSerializedFile(fileIndex);
    if (entry.file == nullptr || !entry.file->IsAvailable(pathID))
        return nullptr;
    if (entry.destroyedObjects != nullptr &&
        std::find(entry.destroyedObjects->begin(), entry.destroyedObjects->end(), pathID) !=
            entry.destroyedObjects->end())
        return nullptr;
    return entry.file;
}

// Answers from the file's record without making the object, though it may have to open the file.
const RTTI* PersistentManager::GetSerializedType(int32_t instanceID)
{
    MainLock lock(*this);
    FileObjectID object;
    if (!m_Remapper.InstanceIDToFileObjectID(instanceID, object))
        return nullptr;
    SerializedFile* file = GetSerializedFileIfObjectAvailable(object.serializedFileIndex, object.pathID);
    return file != nullptr ? file->GetTypeRecord(object.pathID) : nullptr;
}

const RTTI* PersistentManager::GetSerializedType(const char* path, int64_t pathID)
{
    MainLock lock(*this);
    SerializedFile* file = GetSerializedFileIfObjectAvailable(InsertPathName(path, true), pathID);
    return file != nullptr ? file->GetTypeRecord(pathID) : nullptr;
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    const RTTI* type = GetSerializedType(instanceID);
    // Abstract types do not count, since ProduceFileObjects makes no object of them.
    return type != nullptr && !type->isAbstract;
}

// Cuts the tie between an object and its file. It also works for an object that is not loaded; a
// loaded one that is not persistent is left alone.
void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, bool destroyOnDisk)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        MainLock lock(*this);
        FileObjectID location;
        // The location has to be read before RemoveInstanceID below, which drops the pairing it
        // comes from.
        if (destroyOnDisk && m_Remapper.InstanceIDToFileObjectID(instanceID, location) &&
            location.serializedFileIndex >= 0)
        {
            StreamEntry& entry = LoadSerializedFile(location.serializedFileIndex);
            if (entry.file != nullptr)
            {
                if (entry.destroyedObjects == nullptr)
                    entry.destroyedObjects =
                        SK_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemDynamicArray);
                // The file is not changed. The path id goes into a list that
                // GetSerializedFileIfObjectAvailable and GetAllFileIDs consult.
                entry.destroyedObjects->push_back(location.pathID);
            }
        }
        m_Remapper.RemoveInstanceID(instanceID);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

bool PersistentManager::ForgetInstanceIDsOfFile(const char* path)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(path, false);
    // False means only that the path was never seen. A known file with no ids left still answers
    // true.
    if (index == -1)
        return false;
    dynamic_array<int32_t> removed(kMemTempAlloc);
    m_Remapper.RemoveFile(index, removed);
    return true;
}

// Adds to the set without clearing it. Objects waiting in the activation table are not in the live
// map yet and are not listed.
void PersistentManager::GetLoadedInstanceIDsOfFile(const char* path, std::set<int32_t>& instanceIDs)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(path, false);
    if (index == -1)
        return;
    m_Remapper.ForEachOfFile(index,
                             [&](int64_t, int32_t id)
                             {
                                 if (Object::IDToPointer(id) != nullptr)
                                     instanceIDs.insert(id);
                             });
}

// --- Loading -------------------------------------------------------------------------------------

void LoadProgress::Step()
{
    // Held at total, so extra steps do not push the progress past its share. With total 4 and
    // share 0.5 the second step stores 2 * 0.5 / 4 = 0.25; a total of 0 stores 1.
    done = std::min(done + 1.0f, total);
    if (target != nullptr)
        target->store(total == 0.0f ? 1.0f : done * share / total, std::memory_order_release);
}

// Shifts with xor and odd multipliers can each be undone, so different ids keep different hashes.
uint32_t PersistentManager::ActivationKeyTraits::Hash(int32_t key)
{
    // A 32-bit integer mix: instance ids are even and often consecutive.
    uint32_t h = uint32_t(key);
    // Brings the high bits down before multiplying, which carries changes only upwards. Unmixed,
    // even ids would all have bit 0 clear.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A run of one entry. Null if the object can not be made; the new object is neither registered nor
// read.
Object* PersistentManager::ProduceObject(SerializedFile& file, int64_t pathID, int32_t instanceID)
{
    Object* object = nullptr;
    ProduceFileObjects(file, &pathID, &instanceID, 1, &object);
    return object;
}

// Finds or makes the table's object for each entry, in batches. A slot is null if its id is 0, the
// file does not hold the entry or the class can not be made. The caller then reads the objects.
void PersistentManager::ProduceActivationEntries(SerializedFile& file, const int64_t* pathIDs,
                                                 const int32_t* instanceIDs, size_t count, Object** objects)
{
    // The entries that need an object, gathered in file order so that runs of one class form.
    int64_t newPathIDs[kFileObjectRunLength];
    int32_t newIDs[kFileObjectRunLength];
    size_t slots[kFileObjectRunLength];
    Object* made[kFileObjectRunLength];
    // Held over the whole call, so no other thread can add an id between the lookup and the
    // insert.
    Mutex::AutoLock integration(m_IntegrationLock);
    for (size_t start = 0; start < count; start += kFileObjectRunLength)
    {
        const size_t end = std::min(count, start + kFileObjectRunLength);
        size_t wanted = 0;
        for (size_t i = start; i < end; ++i)
        {
            objects[i] = nullptr;
            if (instanceIDs[i] == 0 || !file.IsAvailable(pathIDs[i]))
                continue;
            ActivationEntry entry = m_ActivationTable.Find(instanceIDs[i]);
            if (entry.object != nullptr)
            {
                if (!entry.readRequested)
                {
                    // An object preallocated for a reference is taken over by this load. Unmarked,
                    // LoadPreallocatedObjects would pick it up and read it a second time.
                    entry.readRequested = true;
                    m_ActivationTable.Set(instanceIDs[i], entry);
                }
                objects[i] = entry.object;
                continue;
            }
            newPathIDs[wanted] = pathIDs[i];
            newIDs[wanted] = instanceIDs[i];
            // Remembers where the compacted entry came from. If entries 1 and 3 of five are
            // skipped, slots holds 0, 2, 4 and made[1] goes to objects[2].
            slots[wanted++] = i;
        }
        ProduceFileObjects(file, newPathIDs, newIDs, wanted, made);
        for (size_t k = 0; k < wanted; ++k)
        {
            if (made[k] == nullptr)
                continue;
            if (!m_ActivationTable.Insert(newIDs[k], ActivationEntry{made[k], true, false}))
            {
                // The id was asked for twice in the batch: its first object is the one.
                Object::DestroyAndFree(made[k]);
                made[k] = m_ActivationTable.Find(newIDs[k]).object;
            }
            objects[slots[k]] = made[k];
        }
    }
}

// Answers the object waiting under the id or makes one. With readRequested false it is a
// placeholder that LoadPreallocatedObjects reads later; a request already noted is not taken back.
Object* PersistentManager::GetOrProduceActivationEntry(SerializedFile& file, int32_t fileIndex,
                                                       int64_t pathID, int32_t instanceID, bool readRequested)
{
    (void)fileIndex;
    Mutex::AutoLock integration(m_IntegrationLock);
    ActivationEntry entry = m_ActivationTable.Find(instanceID);
    if (entry.object != nullptr)
    {
        if (readRequested && !entry.readRequested)
        {
            entry.readRequested = true;
            m_ActivationTable.Set(instanceID, entry);
        }
        return entry.object;
    }
    Object* object = ProduceObject(file, pathID, instanceID);
    if (object == nullptr)
        return nullptr;
    m_ActivationTable.Insert(instanceID, ActivationEntry{object, readRequested, false});
    return object;
}

// Reads one object's data and marks it complete; the caller holds the main lock. While
// m_ActiveReadFile is set, references resolve relative to this file and LoadObject refuses to
// start a nested read.
void PersistentManager::ReadIntoActivationEntry(SerializedFile& file, int32_t fileIndex, int64_t pathID,
                                                Object& object, bool persistent)
{
    // The extra reference keeps the file alive until the read has returned.
    file.Retain();
    m_ActiveReadFile = fileIndex;
    file.ReadObject(pathID, 1, persistent, nullptr, nullptr, object);
    m_ActiveReadFile = -1;
    file.Release();
    // After m_ActiveReadFile has been reset, so AfterDataRead runs here with no read in progress.
    MarkObjectLoaded(object.GetInstanceID());
}

void PersistentManager::ReadIntoActivationEntries(SerializedFile& file, int32_t fileIndex, const int64_t* pathIDs,
                                                  Object* const* objects, size_t count, bool persistent,
                                                  LoadProgress& progress)
{
    // The callback captures nothing, so what it needs travels through the context pointer.
    struct Reading
    {
        PersistentManager& manager;
        LoadProgress& progress;
    } reading{*this, progress};
    file.Retain();
    m_ActiveReadFile = fileIndex;
    // Each object is marked loaded before the next one is read: a later object's read may look at
    // an earlier one (a behaviour at its script).
    file.ReadObjects(pathIDs, objects, count, 1, persistent,
                     [](Object& object, void* context)
                     {
                         Reading& reading = *static_cast<Reading*>(context);
                         reading.manager.MarkObjectLoaded(object.GetInstanceID());
                         // One step per object read. Entries without an object never get here, and
                         // LoadFileCompletelyThreaded steps for those.
                         reading.progress.Step();
                         for (const auto& callback : reading.progress.callbacks)
                             callback.first(object, callback.second);
                     },
                     &reading);
    m_ActiveReadFile = -1;
    file.Release();
}

void PersistentManager::MarkObjectLoaded(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    ActivationEntry entry = m_ActivationTable.Find(instanceID);
    if (entry.object == nullptr)
        return;
    // Runs before readComplete is set and under the lock: other threads may take an entry once it
    // is complete, so its data has to be finished by then.
    entry.object->AfterDataRead();
    entry.readComplete = true;
    m_ActivationTable.Set(instanceID, entry);
}

// Makes and reads the object unless it is already in the table with its read requested. The caller
// holds the main lock. Null if the id has no location, the file does not offer the object or the
// class can not be made.
Object* PersistentManager::LoadObjectIntoActivationTable(int32_t instanceID)
{
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        const ActivationEntry entry = m_ActivationTable.Find(instanceID);
        if (entry.object != nullptr && entry.readRequested)
            return entry.object;
    }
    FileObjectID location;
    if (!m_Remapper.InstanceIDToFileObjectID(instanceID, location))
        return nullptr;
    SerializedFile* file = GetSerializedFileIfObjectAvailable(location.serializedFileIndex, location.pathID);
    if (file == nullptr)
        return nullptr;
    Object* object =
        GetOrProduceActivationEntry(*file, location.serializedFileIndex, location.pathID, instanceID, true);
    if (object == nullptr)
        return nullptr;
    ReadIntoActivationEntry(*file, location.serializedFileIndex, location.pathID, *object, true);
    return object;
}

// Tries the cheap ways first: a live object, then one fully read and waiting in the table, and
// only then a read from the file. The first two do not take the main lock, so they need not wait
// for a loading thread.
Object* PersistentManager::LoadObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* alive = Object::IDToPointer(instanceID))
        return alive;
    {
        m_IntegrationLock.Lock();
        const ActivationEntry entry = m_ActivationTable.Find(instanceID);
        if (entry.object != nullptr && entry.readComplete)
        {
            m_ActivationTable.Erase(instanceID);
            // Registered before the lock is let go, so no thread finds the id in neither the table
            // nor the live map. The awake call follows without the lock, as it may load other
            // objects.
            Object::RegisterInstanceID(entry.object);
            m_IntegrationLock.Unlock();
            entry.object->AwakeFromLoad(kAwakeFromLoadAfterLoading);
            return entry.object;
        }
        m_IntegrationLock.Unlock();
    }
    Object* object;
    {
        MainLock lock(*this);
        // The main lock is held here, so a read still in progress belongs to this very thread: the
        // call came from inside a read.
        if (m_ActiveReadFile != -1)
        {
            LogMessage(
                "Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                "(Constructors of C# classes may not load objects either. See stacktrace.)",
                0, __FILE__, __LINE__, kLogModeError);
            return nullptr;
        }
        // Another thread may have integrated the object while this one waited for the main lock.
        if (Object* alive = Object::IDToPointer(instanceID))
            return alive;
        object = LoadObjectIntoActivationTable(instanceID);
        if (object == nullptr)
            return nullptr;
    }
    // Outside the main lock. It registers and awakens the object together with the ones that were
    // made for its references.
    IntegrateAllLoadedObjects();
    return object;
}

// Gives a reference something to point at without reading it: the live object, the one waiting in
// the table, or a new unread one. LoadPreallocatedObjects fills the unread ones later in the load.
Object* PersistentManager::PreallocateObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    {
        ObjectCreationLock creation;
        if (Object* alive = Object::IDToPointer(instanceID))
            return alive;
    }
    if (Object* waiting = FindObjectInActivationTable(instanceID))
        return waiting;
    MainLock lock(*this);
    FileObjectID location;
    if (!m_Remapper.InstanceIDToFileObjectID(instanceID, location))
        return nullptr;
    SerializedFile* file = GetSerializedFileIfObjectAvailable(location.serializedFileIndex, location.pathID);
    if (file == nullptr)
        return nullptr;
    return GetOrProduceActivationEntry(*file, location.serializedFileIndex, location.pathID, instanceID,
                                       false);
}

// Reads the placeholders in rounds until none is left, because reading one may add others. If A
// names B, the first round reads A, which adds B, the second reads B and the third finds nothing
// and returns. The caller holds the main lock.
void PersistentManager::LoadPreallocatedObjects()
{
    dynamic_array<int32_t> pending(kMemTempAlloc);
    pending.reserve(100);
    for (;;)
    {
        pending.clear();
        {
            Mutex::AutoLock integration(m_IntegrationLock);
            // The ids are collected first and read afterwards, since reading adds entries to the
            // table being walked.
            m_ActivationTable.ForEach(
                [&](int32_t id, const ActivationEntry& entry)
                {
                    if (!entry.readRequested)
                        pending.push_back(id);
                });
        }
        if (pending.empty())
            return;
        for (int32_t id : pending)
            if (LoadObjectIntoActivationTable(id) == nullptr)
            {
                // The object cannot be read (its file or entry is gone): it leaves the table
                // unread rather than being retried for ever.
                Mutex::AutoLock integration(m_IntegrationLock);
                const ActivationEntry entry = m_ActivationTable.Find(id);
                // Only an entry still unread is destroyed. Without this removal it would be
                // pending in every round and the loop would not end.
                if (entry.object != nullptr && !entry.readRequested)
                {
                    m_ActivationTable.Erase(id);
                    Object::DestroyAndFree(entry.object);
                }
            }
    }
}

// Hands everything in the table to the queue and empties it. Entries are not tested for being
// read, so LoadPreallocatedObjects has to run first under the same lock.
void PersistentManager::IntegrateActivationTable(AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    queue.Reserve(m_ActivationTable.size());
    m_ActivationTable.ForEach(
        [&](int32_t, const ActivationEntry& entry)
        {
            if (entry.object != nullptr)
                queue.Add(*entry.object);
        });
    m_ActivationTable.Clear();
}

void PersistentManager::IntegrateAllLoadedObjects()
{
    // Repeats with a new queue until the table is empty, since the awake calls of one round may
    // have loaded more.
    for (;;)
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        {
            // Preallocated objects are read here, which needs the main lock; it is taken first to
            // keep the lock order of the readers.
            MainLock lock(*this);
            Mutex::AutoLock integration(m_IntegrationLock);
            if (m_ActivationTable.size() == 0)
                return;
            // Takes the integration lock again while it is held here, so that mutex too has to
            // allow its owner to lock it twice.
            LoadPreallocatedObjects();
            IntegrateActivationTable(queue);
            // Registered before the locks are let go: an object that has left the table and is not
            // yet registered would look unloaded to a loading thread, which would make it again.
            queue.RegisterObjectInstanceIDs();
        }
        // Awakened without the persistent manager's locks: an awake call may load further
        // objects, and a loading thread that waits for the main lock must not wait for it.
        queue.PersistentAwakeFromLoad();
    }
}

// Sets to 0 each id whose object needs no load. With 12 waiting in the table and 14 alive, {10,
// 12, 14} becomes {10, 0, 0}. The table is checked before the live map: an object integrated
// between the two steps has left the table but is already registered.
void PersistentManager::ClearLoadedAndWaiting(int32_t* instanceIDs, size_t count)
{
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        for (size_t i = 0; i < count; ++i)
            if (instanceIDs[i] != 0 && m_ActivationTable.Contains(instanceIDs[i]))
                instanceIDs[i] = 0;
    }
    ObjectCreationLock creation;
    Object::ClearLoadedInstanceIDs(instanceIDs, count);
}

// Reads the listed objects into the table without awakening them; IntegrateAllLoadedObjects does
// that later. Ids that can not be loaded are skipped without an error result.
void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress)
{
    if (count == 0)
        return;
    MainLock lock(*this);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // Worked on as a copy, because loaded ids are set to 0 and the caller's array is const.
    ids.insert(ids.end(), instanceIDs, instanceIDs + count);
    ClearLoadedAndWaiting(ids.data(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Stepped before the tests, so skipped ids count as well and the progress reaches its
        // total.
        progress.Step();
        const int32_t id = ids[i];
        if (id == 0)
            continue;
        FileObjectID location;
        if (!m_Remapper.InstanceIDToFileObjectID(id, location))
            continue;
        SerializedFile* file =
            GetSerializedFileIfObjectAvailable(location.serializedFileIndex, location.pathID);
        if (file == nullptr)
            continue;
        Object* object =
            GetOrProduceActivationEntry(*file, location.serializedFileIndex, location.pathID, id, true);
        if (object == nullptr)
            continue;
        ReadIntoActivationEntry(*file, location.serializedFileIndex, location.pathID, *object, true);
        for (const auto& callback : progress.callbacks)
            callback.first(*object, callback.second);
    }
    // Run before the main lock is let go, so that objects met only through references are read in
    // the same load.
    LoadPreallocatedObjects();
}

// Loads the given entries of a file, or all of them for a count of -1, into the activation table.
// Answers 1 if the file can not be opened and 0 otherwise, even if single entries could not be
// made.
int32_t PersistentManager::LoadFileCompletelyThreaded(const char* path, const int64_t* pathIDs,
                                                      int32_t* instanceIDs, int32_t count, bool loadAsScene,
                                                      LoadProgress& progress)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(path, true);
    SerializedFile* file = LoadSerializedFile(index).file;
    if (file == nullptr)
        return 1;
    dynamic_array<int64_t> allPathIDs(kMemTempAlloc);
    if (count == -1)
    {
        GetAllFileIDs(path, allPathIDs);
        pathIDs = allPathIDs.data();
        count = int32_t(allPathIDs.size());
        // Added to the total, not assigned, so one progress can cover several files.
        progress.total += float(count);
        instanceIDs = nullptr;
    }
    if (count <= 0)
        return 0;
    // Only a load of the whole file prepares for reading everything; a list from the caller does
    // not.
    if (allPathIDs.size() != 0)
        file->PrepareToReadAllObjects();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.resize_initialized(size_t(count), 0);
    if (loadAsScene)
    {
        int64_t largest = 0;
        for (int32_t i = 0; i < count; ++i)
            largest = std::max(largest, pathIDs[i]);
        // A scene gets one run of ids reserved, so an id follows from its path id by arithmetic:
        // with base 1000, path id 3 becomes 1006. A base of 0 means that no run was reserved.
        const int32_t base = m_Remapper.SetPreallocatedRange(index, largest);
        for (int32_t i = 0; i < count; ++i)
        {
            // Computed in 64 bits: a path id outside the reserved run (or no run at all) is paired
            // through the remapper's maps instead of wrapping into ids in use.
            const int64_t id = int64_t(base) + 2 * pathIDs[i];
            if (base != 0 && pathIDs[i] >= 0 && pathIDs[i] <= largest && id <= Remapper::kHighestInstanceID)
                ids[size_t(i)] = int32_t(id);
            else
                ids[size_t(i)] = m_Remapper.FileObjectIDToInstanceID(FileObjectID{index, pathIDs[i]});
        }
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            ids[size_t(i)] = m_Remapper.FileObjectIDToInstanceID(FileObjectID{index, pathIDs[i]});
        // Entries alive or waiting become 0, so the batches below make no second object for them.
        // The scene branch does not filter.
        ClearLoadedAndWaiting(ids.data(), ids.size());
    }
    // Copied after the filtering, so outside a scene load the caller sees 0 for each object that
    // was there already.
    if (instanceIDs != nullptr)
        std::copy(ids.begin(), ids.end(), instanceIDs);

    // The objects are made a batch at a time, consecutive entries of one class from one run of
    // memory, and each batch is read, in one read of the file, before the next is made.
    Object* produced[kFileObjectRunLength];
    for (int32_t start = 0; start < count; start += int32_t(kFileObjectRunLength))
    {
        // The last batch may be short: with runs of 64, 150 entries are made as 64, 64 and 22.
        const size_t batch = std::min(kFileObjectRunLength, size_t(count - start));
        // The table's objects of the batch's entries, each read once made: the main lock keeps
        // other loaders out until then, and the main thread takes only entries already read.
        ProduceActivationEntries(*file, pathIDs + start, ids.data() + start, batch, produced);
        // The read callback does not run for an entry without an object, so its step is taken
        // here.
        for (size_t k = 0; k < batch; ++k)
            if (produced[k] == nullptr)
                progress.Step();
        // Objects of a scene are read as not persistent, all others as persistent.
        ReadIntoActivationEntries(*file, index, pathIDs + start, produced, batch, !loadAsScene, progress);
    }
    LoadPreallocatedObjects();
    // Dropped only after the placeholders have been read too, the last reads of this load.
    if (loadAsScene)
        m_Remapper.ClearPreallocatedRange();
    return 0;
}

// Loads and integrates in one call. The threaded load leaves its objects in the table, and here
// they are awakened before returning.
int32_t PersistentManager::LoadFileCompletely(const char* path)
{
    LoadProgress progress;
    const int32_t result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    IntegrateAllLoadedObjects();
    return result;
}

// Reads the stored data again into an object that already exists, so its address and instance id
// stay. False, with a logged error, if it has no location or the file does not offer it.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    {
        MainLock lock(*this);
        FileObjectID location;
        if (!m_Remapper.InstanceIDToFileObjectID(object.GetInstanceID(), location))
        {
            LogMessage("Trying to reload asset from disk that is not stored on disk", 0, __FILE__, __LINE__,
                       kLogModeError, object.GetInstanceID());
            return false;
        }
        SerializedFile* file =
            GetSerializedFileIfObjectAvailable(location.serializedFileIndex, location.pathID);
        if (file == nullptr)
        {
            LogMessage("Trying to reload asset but can't find object on disk", 0, __FILE__, __LINE__,
                       kLogModeError, object.GetInstanceID());
            return false;
        }
        file->Retain();
        m_ActiveReadFile = location.serializedFileIndex;
        file->ReadObject(location.pathID, 1, true, nullptr, nullptr, object);
        // Called directly, because the object is not in the activation table that MarkObjectLoaded
        // works on.
        object.AfterDataRead();
        m_ActiveReadFile = -1;
        file->Release();
    }
    object.AwakeFromLoad(kAwakeFromLoadAfterLoading);
    // The read may have made placeholders for references; they are read, registered and awakened
    // here.
    IntegrateAllLoadedObjects();
    return true;
}

// Moves the named objects from the table to the caller's queue, whether read or not, and skips
// unknown ids. They are not registered here, so the caller has to do that before awakening them.
void PersistentManager::ExtractObjectsFromActivationTable(const int32_t* instanceIDs, size_t count,
                                                          AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    for (size_t i = 0; i < count; ++i)
    {
        const ActivationEntry entry = m_ActivationTable.Find(instanceIDs[i]);
        if (entry.object == nullptr)
            continue;
        queue.Add(*entry.object);
        m_ActivationTable.Erase(instanceIDs[i]);
    }
}

void PersistentManager::GetActivationTableInstanceIDs(dynamic_array<int32_t>& out)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    const AwakeFromLoadQueue order(kMemTempAlloc);
    dynamic_array<int32_t> buckets[AwakeFromLoadQueue::kBucketCount];
    m_ActivationTable.ForEach(
        [&](int32_t id, const ActivationEntry& entry)
        {
            if (entry.object != nullptr)
                buckets[order.GetBucket(*entry.object->GetType())].push_back(id);
        });
    for (const dynamic_array<int32_t>& bucket : buckets)
        out.insert(out.end(), bucket.begin(), bucket.end());
}

Object* PersistentManager::FindObjectInActivationTable(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    return m_ActivationTable.Find(instanceID).object;
}

// Unlike FindObjectInActivationTable, this hides an object whose data has not been read
// completely.
Object* PersistentManager::FindLoadedObjectInActivationTable(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    const ActivationEntry entry = m_ActivationTable.Find(instanceID);
    return entry.readComplete ? entry.object : nullptr;
}

size_t PersistentManager::GetActivationTableSize()
{
    Mutex::AutoLock integration(m_IntegrationLock);
    return m_ActivationTable.size();
}

// False means only that the lock was busy and the caller may try again. True is also the answer if
// nothing was ready, so it does not say that an object was awakened.
bool PersistentManager::TryIntegrateLoadedObject(int32_t instanceID)
{
    if (!m_IntegrationLock.TryLock())
        return false;
    const ActivationEntry entry = m_ActivationTable.Find(instanceID);
    if (entry.object == nullptr || !entry.readComplete)
    {
        m_IntegrationLock.Unlock();
        return true;
    }
    m_ActivationTable.Erase(instanceID);
    // In the table or in the live map at every moment: registered before the lock is let go, and
    // awakened after it.
    Object::RegisterInstanceID(entry.object);
    m_IntegrationLock.Unlock();
    entry.object->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    return true;
}

void PersistentManager::GetAllFileIDs(const char* path, dynamic_array<int64_t>& pathIDs)
{
    MainLock lock(*this);
    const int32_t index = InsertPathName(path, true);
    StreamEntry& entry = LoadSerializedFile(index);
    if (entry.file == nullptr)
        return;
    // The list is added to, and the filter starts here, so path ids the caller already had are
    // neither tested nor removed.
    const size_t first = pathIDs.size();
    entry.file->ListProducibleObjects(pathIDs);
    if (entry.destroyedObjects == nullptr || entry.destroyedObjects->empty())
        return;
    const dynamic_array<int64_t>& destroyed = *entry.destroyedObjects;
    auto kept = std::remove_if(
        pathIDs.begin() + first, pathIDs.end(),
        [&](int64_t id) { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); });
    pathIDs.resize_uninitialized(size_t(kept - pathIDs.begin()));
}

void PersistentManager::GetAllFileIDsAndTypes(const char* path, dynamic_array<int64_t>& pathIDs,
                                              dynamic_array<const RTTI*>& types)
{
    MainLock lock(*this);
    // Types are added only for the path ids appended by this call, in the same order. The two
    // lists stay parallel if they had equal lengths before.
    const size_t first = pathIDs.size();
    GetAllFileIDs(path, pathIDs);
    SerializedFile* file = LoadSerializedFile(InsertPathName(path, true)).file;
    for (size_t i = first; i < pathIDs.size(); ++i)
        types.push_back(file != nullptr ? file->GetTypeRecord(pathIDs[i]) : nullptr);
}

Object* PersistentManager::ReadObjectThreaded(int32_t instanceID)
{
    if (Object* loaded = Object::InstanceIDToPointer(instanceID, true))
        return loaded;
    {
        // A reference met while this thread reads an object (a game object naming a component
        // stored after it) is made now and read later in the same load: a nested load would be
        // refused as recursive.
        MainLock lock(*this);
        // The scope ends the main lock before LoadObject below, which would otherwise awaken
        // objects with it still held by this thread.
        if (m_ActiveReadFile != -1)
            return PreallocateObject(instanceID);
    }
    return LoadObject(instanceID);
}

void PersistentManager::LoadObjectsBatch(const int32_t* instanceIDs, size_t count)
{
    LoadProgress progress;
    // LoadObjectsThreaded steps once per id but does not set the total, so it is set here.
    progress.total = float(count);
    LoadObjectsThreaded(instanceIDs, count, progress);
    IntegrateAllLoadedObjects();
}

// --- Path names ----------------------------------------------------------------------------------

PathNamePersistentManager::~PathNamePersistentManager() = default;

// The index is the position in the list of names. Names are never removed, so an index stays valid
// for the life of the manager. The first spelling is kept for display and opening, and later
// spellings in another case find the same index.
int32_t PathNamePersistentManager::InsertPathName(const char* path, bool create)
{
    const std::string key = Lowered(path);
    auto found = m_IndexOfPath.find(key);
    if (found != m_IndexOfPath.end())
        return found->second;
    if (!create)
        return -1;
    const int32_t index = int32_t(m_PathNames.size());
    m_IndexOfPath.emplace(key, index);
    m_PathNames.push_back(EngineString(path, kMemSerialization));
    // Keeps the streams and name maps as long as the list of names, so an index into one is valid
    // in all.
    AddFileIndex();
    return index;
}

int32_t PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    // Files are told apart by path name only; other fields of the identifier play no part.
    return InsertPathName(identifier.pathName.c_str(), create);
}

// The reference belongs to the list of names, so a caller that goes on to insert names takes a
// copy, as LoadSerializedFile does. The index is not checked.
const EngineString& PathNamePersistentManager::GetPathName(int32_t fileIndex) const
{
    return m_PathNames[size_t(fileIndex)];
}

FileIdentifier PathNamePersistentManager::GetFileIdentifier(int32_t fileIndex) const
{
    FileIdentifier identifier;
    identifier.pathName = m_PathNames[size_t(fileIndex)];
    return identifier;
}

// --- The engine's instance -----------------------------------------------------------------------

PersistentManager* GetPersistentManagerInstance()
{
    return s_Instance;
}

void InitPersistentManager()
{
    // A second call keeps the existing manager and its open files.
    if (s_Instance != nullptr)
        return;
    s_Instance = SK_NEW(PathNamePersistentManager, kMemManager)();
    InstallPersistentManager(s_Instance);
}

void CleanupPersistentManager()
{
    if (s_Instance == nullptr)
        return;
    // Uninstalled before it is destroyed, so nobody can fetch a dead manager. Another manager
    // installed in the meantime is left in place.
    if (GetPersistentManager() == s_Instance)
        InstallPersistentManager(nullptr);
    DestroyWithLabel(s_Instance, kMemManager);
    // Cleared so that InitPersistentManager can make a new one.
    s_Instance = nullptr;
}
