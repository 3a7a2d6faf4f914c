/*
 * Keeps a sorted array of bundle names and two hash maps of scenes, all pointing at bundles it
 * does not own, and answers searches from them. Registration fills these tables under the write
 * lock, and the scene and preload searches read them under the read lock. A preload request runs
 * in two stages: a walk over the bundles' preload tables gathers ids while the lock is held, then
 * a sort that asks the persistent manager runs after it is released. Loading an asset by name sits
 * on top and uses both stages twice, once for scripts and once for everything.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include <algorithm>
#include <iterator>
#include <cstring>
#include <set>
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/AssetBundles/AssetBundleAssetRequest.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Null until CreateAssetBundleManager runs and again after DestroyAssetBundleManager, so users
// have to test it, as LoadAssetFromBundle does.
AssetBundleManager* s_Manager = nullptr;

// "Assets/Scenes/Level1.vexel" gives "Level1". Registering, unregistering and searching all derive
// the short name here, so the keys of m_SceneNames agree.
EngineString ShortSceneName(const EngineString& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}

// Looked up without loading, under the object-creation lock.
bool IsObjectAlive(int32_t instanceID)
{
    // Callers may already hold the manager's lock, so code running under the object-creation lock
    // must not go on to request the manager's lock.
    ObjectCreationLock lock;
    return Object::IDToPointer(instanceID) != nullptr;
}

// Byte-wise strcmp order. Insertion and each binary search over m_BundlesByName must use this same
// order, or entries that exist would not be found.
bool NameLess(const std::pair<SharedString, AssetBundle*>& entry, const char* name)
{
    return std::strcmp(entry.first.c_str(), name) < 0;
}

// One id waiting to be expanded by its provider's preload slice.
struct ClosureFrame
{
    // The bundle asked first for each id of this frame; it may be null in the bottom frame.
    const AssetBundle* bundle;
    // A view on names owned elsewhere, which must stay in place while the frame is on the stack.
    BundleNameList dependencies;
    dynamic_array<int32_t> ids;
    // Index of the next id to handle; the frame is finished once it equals ids.size().
    size_t next;
};

// What ordering needs of one candidate.
struct PreloadRecord
{
    int32_t instanceID;
    int32_t fileIndex;
    int64_t localIdentifier;
    int32_t sortKey;
};
} // namespace

AssetBundleManager::AssetBundleManager() = default;

// Gives back the one reference that AddAssetRequest took for each request still in the table.
AssetBundleManager::~AssetBundleManager()
{
    for (AssetBundleAssetRequest* request : m_Requests)
        request->Release();
}

// Binary search for an exact match. The returned pointer refers into the array, so any later
// insertion or erasure there invalidates it.
AssetBundleManager::BundleByName* AssetBundleManager::FindNameEntry(const char* name)
{
    auto found = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, &NameLess);
    if (found == m_BundlesByName.end() || std::strcmp(found->first.c_str(), name) != 0)
        return nullptr;
    return &*found;
}

const AssetBundleManager::BundleByName* AssetBundleManager::FindNameEntry(const char* name) const
{
    // Casting const away is harmless here because the other overload only searches.
    return const_cast<AssetBundleManager*>(this)->FindNameEntry(name);
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    const BundleByName* entry = FindNameEntry(name != nullptr ? name : "");
    return entry != nullptr ? entry->second : nullptr;
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle& bundle)
{
    // The paths are gathered before the write lock is taken, which keeps that work out of the time
    // readers are blocked.
    AssetBundle::ScenePaths scenePaths;
    bundle.GetAllScenePaths(scenePaths);

    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!bundle.IsStreamedSceneAssetBundle())
    {
        const char* name = bundle.GetAssetBundleName().c_str();
        if (BundleByName* entry = FindNameEntry(name))
        {
            entry->second = &bundle;
        }
        else
        {
            // Inserting at the lower bound keeps the array sorted, which FindNameEntry relies on.
            auto position = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, &NameLess);
            m_BundlesByName.insert(position, 1, BundleByName(bundle.GetAssetBundleName(), &bundle));
        }
    }
    for (const EngineString& path : scenePaths)
    {
        auto [entry, inserted] = m_ScenePaths.emplace(EngineString(path, kMemFile), &bundle);
        if (!inserted)
        {
            SK_LOG_WARNING(Format("Scene '%s' from AssetBundle '%s' is already registered with another "
                                  "AssetBundle '%s'.",
                                  path.c_str(), bundle.GetName(), entry->second->GetName())
                               .c_str());
            // Skips the short name as well, so a refused path adds nothing to either map.
            continue;
        }
        // emplace keeps an existing entry. With "Assets/A/Main.vexel" registered before
        // "Assets/B/Main.vexel", "Main" leads to the first bundle and the second scene is found by
        // its path.
        m_SceneNames.emplace(EngineString(ShortSceneName(path), kMemFile), &bundle);
    }
}

// Reads the name and scene paths from the bundle, so it must still be alive; for an address whose
// object is gone, use ForgetAssetBundle.
void AssetBundleManager::UnregisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    AssetBundle::ScenePaths scenePaths;
    bundle->GetAllScenePaths(scenePaths);

    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!bundle->IsStreamedSceneAssetBundle())
    {
        auto position = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(),
                                         bundle->GetAssetBundleName().c_str(), &NameLess);
        if (position != m_BundlesByName.end() &&
            std::strcmp(position->first.c_str(), bundle->GetAssetBundleName().c_str()) == 0)
            m_BundlesByName.erase(position);
    }
    for (const EngineString& path : scenePaths)
    {
        auto byPath = m_ScenePaths.find(path);
        // The map may hold another bundle for this path, because registration leaves the first one
        // in place. Comparing the pointer keeps that bundle's entry when the refused one is
        // unregistered.
        if (byPath != m_ScenePaths.end() && byPath->second == bundle)
            m_ScenePaths.erase(byPath);
        auto byName = m_SceneNames.find(ShortSceneName(path));
        if (byName != m_SceneNames.end() && byName->second == bundle)
            m_SceneNames.erase(byName);
    }
}

void AssetBundleManager::ForgetAssetBundle(const AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // Walks backwards so that an erasure moves only entries already checked. The decrement happens
    // after the comparison, so the unsigned index ends correctly at 0 and an empty array is
    // skipped.
    for (size_t i = m_BundlesByName.size(); i-- > 0;)
        if (m_BundlesByName[i].second == bundle)
            m_BundlesByName.erase(m_BundlesByName.begin() + i);
    for (SceneMap* map : {&m_ScenePaths, &m_SceneNames})
        for (auto entry = map->begin(); entry != map->end();)
            entry = entry->second == bundle ? map->erase(entry) : std::next(entry);
}

const AssetBundle* AssetBundleManager::FindProvidingBundleLocked(int32_t id, const AssetBundle* bundle,
                                                                 const BundleNameList& dependencies,
                                                                 dynamic_array<int32_t>& slice) const
{
    // The bundle itself is asked before the named ones, and those in list order, so the first that
    // knows the id wins when several do.
    if (bundle != nullptr && bundle->GetPreloadData(id, slice))
        return bundle;
    for (size_t i = 0; i < dependencies.size(); ++i)
    {
        const AssetBundle* named = FindBundleByName(dependencies[i]);
        // A dependency that is not registered at the moment is passed over without a warning.
        if (named != nullptr && named->GetPreloadData(id, slice))
            return named;
    }
    return nullptr;
}

// Example: for ids {10, 20}, where 10 has the slice {10, 30} and the others have none, 10 is
// visited, its slice is pushed, the repeated 10 is skipped, 30 follows, and 20 comes last. The
// result is 10, 30, 20.
void AssetBundleManager::CollectDependencyClosureLocked(const AssetBundle* bundle,
                                                        const BundleNameList& dependencies,
                                                        const dynamic_array<int32_t>& ids,
                                                        dynamic_array<int32_t>& visited) const
{
    // Depth first with an explicit stack: a chain of preload slices in the data costs heap, not
    // stack, however long it is.
    std::unordered_set<int32_t, std::hash<int32_t>, std::equal_to<int32_t>, StlAllocator<int32_t, kMemSTL>>
        seen;
    dynamic_array<ClosureFrame> stack(kMemSTL);
    stack.push_back(ClosureFrame{bundle, dependencies, dynamic_array<int32_t>(ids, kMemSTL), 0});
    while (!stack.empty())
    {
        // This reference is valid only until the push at the end of the loop body, which may move
        // the frames; each round fetches it again.
        ClosureFrame& frame = stack.back();
        if (frame.next == frame.ids.size())
        {
            stack.pop_back();
            continue;
        }
        // The index advances before any push, so the frame resumes at the following id once the
        // nested slice is done.
        const int32_t id = frame.ids[frame.next++];
        // Besides dropping duplicates, this ends the walk when preload slices refer to each other
        // in a circle.
        if (!seen.insert(id).second)
            continue;
        // Recorded before a provider is looked for, so an id that no bundle provides still reaches
        // the result.
        visited.push_back(id);
        if (IsObjectAlive(id))
            continue;
        dynamic_array<int32_t> slice(kMemSTL);
        const AssetBundle* provider = FindProvidingBundleLocked(id, frame.bundle, frame.dependencies, slice);
        // The new frame searches the provider and the provider's own dependencies, not those of
        // the bundle that led here.
        if (provider != nullptr && !slice.empty())
            stack.push_back(
                ClosureFrame{provider, BundleNameList(provider->GetDependencies()), std::move(slice), 0});
    }
}

void AssetBundleManager::OrderForLoading(const dynamic_array<int32_t>& candidates, bool scriptsOnly,
                                         dynamic_array<int32_t>& ids)
{
    PersistentManager* files = GetPersistentManagerInstance();
    dynamic_array<PreloadRecord> records(kMemTempAlloc);
    records.reserve(candidates.size());
    for (int32_t id : candidates)
    {
        // An id the persistent manager cannot place keeps file index -1 and so sorts ahead of
        // objects in files 0 and up with the same sort key.
        PreloadRecord record{id, -1, 0, 0};
        bool isScript = false;
        if (files != nullptr)
        {
            const RTTI* type = files->GetSerializedType(id);
            isScript = type != nullptr && type->persistentTypeID == ClassID::CilScript;
            FileObjectID object;
            if (files->InstanceIDToFileObjectID(id, object))
            {
                record.fileIndex = object.serializedFileIndex;
                record.localIdentifier = object.pathID;
            }
        }
        // Without a persistent manager nothing counts as a script, so a scripts-only request then
        // yields an empty list.
        if (scriptsOnly && !isScript)
            continue;
        record.sortKey = isScript ? -1 : 0;
        records.push_back(record);
    }
    // As (sortKey, fileIndex, localIdentifier), the records (0, 2, 5), (-1, 3, 9), (0, 2, 1) come
    // out as (-1, 3, 9), (0, 2, 1), (0, 2, 5). Stability keeps the incoming order for full ties,
    // such as ids without a file.
    std::stable_sort(records.begin(), records.end(),
                     [](const PreloadRecord& a, const PreloadRecord& b)
                     {
                         if (a.sortKey != b.sortKey)
                             return a.sortKey < b.sortKey;
                         if (a.fileIndex != b.fileIndex)
                             return a.fileIndex < b.fileIndex;
                         return a.localIdentifier < b.localIdentifier;
                     });
    ids.clear();
    for (const PreloadRecord& record : records)
        ids.push_back(record.instanceID);
}

void AssetBundleManager::CollectPreloadObjects(const AssetBundle* bundle, const BundleNameList& dependencies,
                                               bool scriptsOnly, dynamic_array<int32_t>& ids)
{
    if (ids.empty())
        return;
    dynamic_array<int32_t> candidates(kMemTempAlloc);
    if (dependencies.empty())
    {
        // With no dependency names the walk is skipped entirely, so not even the preload table of
        // `bundle` is consulted.
        candidates = ids;
    }
    else
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        CollectDependencyClosureLocked(bundle, dependencies, ids, candidates);
    }
    OrderForLoading(candidates, scriptsOnly, ids);
}

void AssetBundleManager::CollectPreloadObjectsForBundle(PPtr<AssetBundle> bundlePointer, bool scriptsOnly,
                                                        dynamic_array<int32_t>& ids)
{
    dynamic_array<int32_t> candidates(kMemTempAlloc);
    {
        // Held from the pointer lookup to the end of the walk, and released by this block before
        // OrderForLoading asks the persistent manager.
        ReadWriteLock::AutoReadLock lock(m_Lock);
        Object* object = nullptr;
        if (bundlePointer.GetInstanceID() != 0)
        {
            ObjectCreationLock creation;
            object = Object::IDToPointer(bundlePointer.GetInstanceID());
        }
        if (object == nullptr || !object->Is<AssetBundle>())
        {
            SK_LOG_WARNING("Asset bundle was already unloaded.");
            return;
        }
        // Tested after the liveness check, so a dead bundle is warned about even when the list is
        // empty.
        if (ids.empty())
            return;
        const AssetBundle& bundle = static_cast<const AssetBundle&>(*object);
        if (bundle.GetDependencies().empty())
            candidates = ids;
        else
            CollectDependencyClosureLocked(&bundle, BundleNameList(bundle.GetDependencies()), ids,
                                           candidates);
    }
    OrderForLoading(candidates, scriptsOnly, ids);
}

AssetBundle* AssetBundleManager::FindSceneBundle(const char* name, EngineString& scenePath) const
{
    const EngineString text(name != nullptr ? name : "", kMemTempAlloc);
    // Text without a slash is taken as a short scene name, anything else as a path.
    if (text.find('/') == EngineString::npos)
    {
        auto entry = m_SceneNames.find(text);
        if (entry == m_SceneNames.end())
            return nullptr;
        AssetBundle* bundle = entry->second;
        // The short-name map stores only the bundle, so the full path is recovered from its
        // container. If no entry matches, scenePath keeps its former value while the bundle is
        // still returned.
        for (const auto& content : bundle->GetContainer())
        {
            if (StrICmp(ShortSceneName(content.first).c_str(), text.c_str()) == 0)
            {
                scenePath = content.first;
                break;
            }
        }
        return bundle;
    }
    static const char kExtension[] = ".vexel";
    // sizeof counts the terminating zero, hence the minus 1. Text lacking either the "Assets/"
    // start or the extension goes through MakeScenePath before the lookup.
    const bool complete =
        BeginsWithCaseInsensitive(text.c_str(), "Assets/") &&
        EndsWithCaseInsensitive(text.c_str(), text.size(), kExtension, sizeof(kExtension) - 1);
    const EngineString path = complete ? text : MakeScenePath(text.c_str());
    auto entry = m_ScenePaths.find(path);
    if (entry == m_ScenePaths.end())
        return nullptr;
    scenePath = entry->first;
    return entry->second;
}

// On a false return scenePath may already be set, because the scene is found before its archive is
// examined; filePath is written only on success.
bool AssetBundleManager::GetSceneFilePath(const char* name, EngineString& scenePath, EngineString& filePath)
{
    EngineString firstNode(kMemTempAlloc);
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        AssetBundle* bundle = FindSceneBundle(name, scenePath);
        if (bundle == nullptr)
            return false;
        const ArchiveStorageReader* archive = bundle->GetArchiveStorage();
        if (archive == nullptr || !archive->AreNodesKnown() || archive->GetNodes().empty())
            return false;
        // Taken into a local string so that the paths can be built after the lock is released.
        firstNode = archive->GetNodes()[0].path;
    }
    // With the first node "CAB-12" and the scene "Assets/Level1.vexel", the directory is
    // "archive:/CAB-12/" and the file name "BuildPlayer-Level1".
    EngineString directory("archive:/", kMemTempAlloc);
    directory += GetArchiveMountDirectory(firstNode.c_str());
    EngineString fileName("BuildPlayer-", kMemTempAlloc);
    fileName += ShortSceneName(EngineString(name != nullptr ? name : "", kMemTempAlloc));
    filePath = AppendPathName(directory, fileName);
    return true;
}

void AssetBundleManager::AddAssetRequest(AssetBundleAssetRequest& request)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // The reference is taken only on a real insertion, so adding a request twice still leaves one
    // reference to give back.
    if (m_Requests.insert(&request).second)
        request.AddRef();
}

void AssetBundleManager::RemoveAssetRequest(AssetBundleAssetRequest& request)
{
    bool removed = false;
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        removed = m_Requests.erase(&request) != 0;
    }
    // Released after the lock is gone: this may drop the last reference, and a destructor that
    // came back to this manager would block on the non-recursive lock.
    if (removed)
        request.Release();
}

void AssetBundleManager::CollectRequestReferences(dynamic_array<int32_t>& out)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    if (m_Requests.empty())
        return;
    // The set provides both the order and the uniqueness: requests holding {7, 3} and {3, 9}
    // append 3, 7, 9.
    std::set<int32_t, std::less<int32_t>, StlAllocator<int32_t, kMemSTL>> held;
    for (const AssetBundleAssetRequest* request : m_Requests)
    {
        // Requests still running are left out, so their id lists are not read here.
        if (!request->IsDone())
            continue;
        held.insert(request->GetObjectsToLoad().begin(), request->GetObjectsToLoad().end());
        held.insert(request->GetHeldObjects().begin(), request->GetHeldObjects().end());
    }
    for (int32_t id : held)
        out.push_back(id);
}

AssetBundleManager* GetAssetBundleManager()
{
    return s_Manager;
}

// A repeated call keeps the existing instance.
void CreateAssetBundleManager()
{
    if (s_Manager == nullptr)
        s_Manager = new (LabelNewTag{kMemManager, 16, __FILE__, __LINE__}) AssetBundleManager();
}

void DestroyAssetBundleManager()
{
    // The memory label has to match the one used in CreateAssetBundleManager.
    DestroyWithLabel(s_Manager, kMemManager);
    s_Manager = nullptr;
}

// Tries each entry stored under the name in turn. Scripts are loaded before the asset itself, and
// the full preload list only once the type fits, so a candidate of the wrong type does not pull in
// its whole closure.
Object* LoadAssetFromBundle(AssetBundle& bundle, const char* name, const RTTI& type)
{
    AssetBundleManager* manager = GetAssetBundleManager();
    const AssetBundle::Range range = bundle.GetPathRange(name);
    const BundleNameList dependencies(bundle.GetDependencies());
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        dynamic_array<int32_t> ids(kMemTempAlloc);
        bundle.AppendPreloadSlice(entry->second, ids);
        if (manager != nullptr)
            manager->CollectPreloadObjects(&bundle, dependencies, true, ids);
        // The results are ignored; dereferencing serves to bring the objects in, in list order.
        for (int32_t id : ids)
            DereferencePPtr(id);

        Object* asset = entry->second.asset.Dereference();
        if (asset == nullptr || !asset->IsDerivedFrom(type))
            continue;
        // The first pass left only script ids in the list, so it is rebuilt from the preload
        // slice.
        ids.clear();
        bundle.AppendPreloadSlice(entry->second, ids);
        if (manager != nullptr)
            manager->CollectPreloadObjects(&bundle, dependencies, false, ids);
        for (int32_t id : ids)
            DereferencePPtr(id);
        return asset;
    }
    return nullptr;
}

EngineString GetArchiveMountDirectory(const char* firstNodePath)
{
    const char* path = firstNodePath != nullptr ? firstNodePath : "";
    if (BeginsWith(path, "CustomAssetBundle") || BeginsWith(path, "CAB"))
        return EngineString(path) + "/";
    // "BuildPlayer-Level1.sharedAssets" gives "BuildPlayer-Level1/": the extension goes, so files
    // differing only in it share one folder.
    if (BeginsWith(path, "BuildPlayer"))
        return DeletePathNameExtension(GetLastPathNameComponent(EngineString(path))) + "/";
    return EngineString();
}
