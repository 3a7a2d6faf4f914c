/*
 * Fills an asset bundle from serialized data and answers lookups by path, short name and instance
 * id. Transfer reads or writes the stored fields and then calls RebuildIndexes, which derives both
 * indexes from m_Container and checks the preload slices. m_ShortNameIndex holds copies of the
 * entries, but m_AssetIndex points into m_Container, so a cleared or reloaded container needs a
 * rebuild before GetPreloadData is called. AddAsset and SetPreloadTable do not rebuild; their
 * caller has to.
 */
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/UnloadAssetBundle.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The short name of a container path: its last component without the extension, in the path's
// own case.
EngineString ShortNameOf(const EngineString& path)
{
    // The folders go first, so a dot in a folder name does no harm: "assets/ui.v2/Icon.png"
    // becomes "Icon.png" and then "Icon".
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}

EngineString LowerCased(const EngineString& text)
{
    EngineString lower(text, kMemTempAlloc);
    // An empty string has no first character to pass on. Letters outside ASCII keep their case.
    if (!lower.empty())
        ToLowerASCIIInPlace(&lower[0]);
    return lower;
}
} // namespace

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(kHideFlags);
}

AssetBundle::~AssetBundle()
{
    // Deleted without being unloaded: the object lock is held here (on the main thread or the
    // deletion thread), so the archive is released later, outside it.
    if (m_ArchiveStorage != nullptr)
        DeferAssetBundleArchiveRelease(this, m_ArchiveStorage, m_BackingFilePath, m_BackingFileIsCached);
}

template <class TransferFunction> void AssetBundle::TransferVersion1(TransferFunction& transfer)
{
    // Version 1 stored plain pointers: every asset becomes an entry with an empty preload slice.
    std::multimap<EngineString, PPtr<Object>, std::less<>,
                  StlAllocator<std::pair<const EngineString, PPtr<Object>>, kMemSTL>>
        stored;
    transfer.Transfer(stored, "m_Container");
    // From here until the rebuild in Transfer, the pointers in m_AssetIndex refer to entries that
    // are gone.
    m_Container.clear();
    // A slice of 0 and 0 lies inside any table, even an empty one, so these entries are not
    // reported as invalid.
    for (const auto& [path, asset] : stored)
        m_Container.emplace(path, AssetInfo{0, 0, asset});
    PPtr<Object> mainAsset;
    transfer.Transfer(mainAsset, "m_MainAsset");
    m_MainAsset = AssetInfo{0, 0, mainAsset};
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    // Data without a stored compatibility number is treated as built for an older runtime.
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;

    bool hasCompatibility = true;
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            TransferVersion1(transfer);
            RebuildIndexes();
            // Leaves before the other fields: the preload table, name and dependencies keep the
            // values they had.
            return;
        }
        // Version 2 has no such field, so the 0 set above stays.
        hasCompatibility = !transfer.IsStoredVersionAtMost(2);
    }
    // The order of these calls is the order in the stream; a swap would make binary data
    // unreadable.
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (hasCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
    RebuildIndexes();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

bool AssetBundle::IsSliceInsideTable(const AssetInfo& info) const
{
    // Added in 64 bits, since an index near the 32-bit maximum plus a size would overflow. In a
    // table of 10, index 8 with size 2 ends at 10 and fits; size 3 ends at 11 and does not.
    const int64_t end = int64_t(info.preloadIndex) + int64_t(info.preloadSize);
    return info.preloadIndex >= 0 && info.preloadSize >= 0 && end <= int64_t(m_PreloadTable.size());
}

void AssetBundle::RebuildIndexes()
{
    m_ShortNameIndex.clear();
    // The swap with an empty map also frees the buckets, which clear() may keep.
    AssetIndex().swap(m_AssetIndex);
    size_t invalidSlices = 0;
    const AssetInfo* firstInvalid = nullptr;
    const EngineString* firstInvalidPath = nullptr;
    for (const auto& entry : m_Container)
    {
        // Several paths can share a short name; all of them are kept.
        m_ShortNameIndex.emplace(ShortNameOf(entry.first), entry.second);
        const int32_t id = entry.second.asset.GetInstanceID();
        // An id of 0 is a null reference and cannot be looked up. For an asset under several paths
        // emplace keeps the first, so that entry's slice is the one GetPreloadData returns. The
        // address stays valid because multimap nodes do not move.
        if (id != 0)
            m_AssetIndex.emplace(id, &entry.second);
        if (!IsSliceInsideTable(entry.second))
        {
            if (invalidSlices++ == 0)
            {
                firstInvalid = &entry.second;
                firstInvalidPath = &entry.first;
            }
        }
    }
    // The counter goes up just when the main asset's slice is bad. If it is the first bad one,
    // firstInvalidPath stays null and the message says "main asset".
    if (!IsSliceInsideTable(m_MainAsset) && invalidSlices++ == 0)
        firstInvalid = &m_MainAsset;
    m_HasInvalidPreloadSlices = invalidSlices != 0;
    if (m_HasInvalidPreloadSlices)
    {
        SK_LOG_ERROR_OBJ(Format("AssetBundle '%s': %zu preload slices lie outside its preload table of %zu "
                                "entries (first: '%s', entries %d to %lld).",
                                GetName(), invalidSlices, m_PreloadTable.size(),
                                firstInvalidPath != nullptr ? firstInvalidPath->c_str() : "main asset",
                                firstInvalid->preloadIndex,
                                (long long)firstInvalid->preloadIndex + firstInvalid->preloadSize - 1)
                             .c_str(),
                         GetInstanceID());
    }
}

// Tries the full path, then the short name, then the file name with extension, and stops at the
// first hit. The iterators can belong to m_ShortNameIndex, so test for emptiness by comparing
// first with second, not with the container's end.
AssetBundle::Range AssetBundle::GetPathRange(const char* name) const
{
    EngineString plain(name != nullptr ? name : "", kMemTempAlloc);
    if (!plain.empty())
        ConvertSeparatorsToForward(&plain[0]);
    EngineString key = LowerCased(plain);

    Range found = m_Container.equal_range(key);
    // A key with a slash is a path and cannot match a short name, so the search ends here.
    if (found.first != found.second || key.find('/') != EngineString::npos)
        return found;
    found = m_ShortNameIndex.equal_range(key);
    // "Icon.PNG" becomes "icon.png", which is no short name but has an extension, so it goes on to
    // the loop; plain "icon" ends here.
    if (found.first != found.second || GetPathNameExtension(key).empty())
        return found;

    // A file name with its extension: the first container path whose last component matches it,
    // ignoring case, stands for all entries of that path.
    for (const auto& entry : m_Container)
    {
        const EngineString last = GetLastPathNameComponent(entry.first);
        // The range is looked up by the lower-cased path, so an entry stored with capitals matches
        // here and still gives an empty range.
        if (last.size() == plain.size() && StrICmp(last.c_str(), plain.c_str()) == 0)
            return m_Container.equal_range(LowerCased(entry.first));
    }
    return Range(m_Container.end(), m_Container.end());
}

void AssetBundle::AppendPreloadSlice(const AssetInfo& info, dynamic_array<int32_t>& out) const
{
    const int64_t tableSize = int64_t(m_PreloadTable.size());
    // Clips both ends. In a table of 10, index -2 with size 5 gives entries 0 to 2, and index 8
    // with size 5 gives 8 and 9. A negative size or an index past the table leaves the end at or
    // before the start, and nothing is appended.
    const int64_t begin = info.preloadIndex < 0 ? 0 : int64_t(info.preloadIndex);
    int64_t end = int64_t(info.preloadIndex) + int64_t(info.preloadSize);
    if (end > tableSize)
        end = tableSize;
    for (int64_t i = begin; i < end; ++i)
        out.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
}

bool AssetBundle::GetPreloadData(int32_t instanceID, dynamic_array<int32_t>& out) const
{
    const auto found = m_AssetIndex.find(instanceID);
    if (found == m_AssetIndex.end())
        return false;
    AppendPreloadSlice(*found->second, out);
    // True even when the slice is empty, so an asset without preloads differs from an unknown id.
    return true;
}

void AssetBundle::GetAllScenePaths(ScenePaths& out) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        out.push_back(entry.first);
}

void AssetBundle::AddAsset(const char* path, const AssetInfo& info)
{
    // The path is stored as given and a repeated path adds a second entry. Pass it in lower case,
    // or GetPathRange will not find it.
    m_Container.emplace(EngineString(path, kMemString), info);
}

void AssetBundle::SetPreloadTable(const dynamic_array<PPtr<Object>>& table)
{
    // Slices checked against the former table are not checked again until RebuildIndexes runs.
    m_PreloadTable = table;
}

void RegisterClass_AssetBundle()
{
    RegisterObjectClass<AssetBundle>(ClassID::AssetBundle);
}
