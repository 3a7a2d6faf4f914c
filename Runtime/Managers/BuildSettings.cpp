/*
 * Reads, writes and answers lookups on the build settings: scenes by index or name, and hashes of
 * types and scripts by binary search. Transfer moves the fields in a fixed order, converts type
 * ids to type records on reading, sorts both hash tables and checks the version last.
 * AwakeFromLoad has to follow, since the level names are derived from the scene list. Lookups that
 * find nothing return an empty text, -1 or a default hash instead of failing.
 */
#include "Runtime/Managers/BuildSettings.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Version.h"

namespace
{
void ExitProcess(int exitCode)
{
    std::exit(exitCode);
}

// Never null: the setter below replaces null with the default, so the version check calls it
// without a test.
BuildSettingsExitFunction s_ExitFunction = &ExitProcess;

// A persistent type id as the hash table stores it: "Type*" in the type tree, 4 bytes, -1 for no
// type.
struct TypeIDField
{
    int32_t id = -1;

    static const char* GetTypeString() { return "Type*"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBasicData(id);
    }
};

const RTTI* TypeFromPersistentID(int32_t id)
{
    TypeManager* types = GetTypeManagerPtr();
    // Both cases give a null type, which is written back as -1. The type manager must therefore
    // exist before settings are read, or the stored ids are not kept.
    if (id == -1 || types == nullptr)
        return nullptr;
    if (const RTTI* type = types->FindTypeByPersistentID(id))
        return type;
    // A class this build lacks still gets a record of its own, so its hash is kept.
    return types->GetUnregisteredType(id);
}

void SortRuntimeClassHashes(dynamic_array<std::pair<const RTTI*, Hash128>>& hashes)
{
    // std::less gives a total order over pointers to unrelated objects, which a plain < does not
    // promise. Equal keys keep their given order, so a lookup returns the first of them.
    std::stable_sort(hashes.begin(), hashes.end(),
                     [](const auto& a, const auto& b) { return std::less<const RTTI*>()(a.first, b.first); });
}

void SortScriptHashes(dynamic_array<std::pair<Hash128, Hash128>>& hashes)
{
    std::stable_sort(hashes.begin(), hashes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Whether text starts with the folder prefix: the prefix's characters equal ignoring ASCII case,
// and the prefix is empty, the whole text, ends with '/', or is followed by '/' in the text.
bool BeginsWithFolderPrefix(const char* text, size_t textLength, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    if (prefixLength > textLength || StrNICmp(text, prefix, prefixLength) != 0)
        return false;
    // The empty prefix is tested first, which keeps the last index from going below zero. With the
    // prefix "Assets", the text "Assets/a" passes and "Assets2/a" fails, because a '2' follows the
    // prefix.
    return prefixLength == 0 || prefixLength == textLength || text[prefixLength] == '/' ||
           prefix[prefixLength - 1] == '/';
}

// The path without its extension and, for a path under "Assets/", without its first component.
EngineString ShortenedScenePath(const EngineString& path)
{
    // "Assets/Levels/Main.vexel" becomes "Assets/Levels/Main" and then "Levels/Main". A path
    // outside "Assets/" only loses its extension.
    EngineString shortened = DeletePathNameExtension(path);
    if (BeginsWithFolderPrefix(path.c_str(), path.size(), "Assets/"))
        shortened = GetPathAfterFirstSeparator(shortened);
    return shortened;
}

const EngineString& EmptyText()
{
    // The getters return references, so the empty result must be an object that outlives the call.
    static const EngineString s_Empty;
    return s_Empty;
}
} // namespace

BuildSettingsExitFunction SetBuildSettingsExitFunction(BuildSettingsExitFunction function)
{
    BuildSettingsExitFunction previous = s_ExitFunction;
    // Passing null puts the default back, so a caller can undo a replacement without having kept
    // the previous function.
    s_ExitFunction = function != nullptr ? function : &ExitProcess;
    return previous;
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Version.assign("1.6.0");
}

void BuildSettings::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // Cleared first, so that a second awake rebuilds the list instead of appending to it.
    levelNames.clear();
    levelNames.reserve(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        levelNames.push_back(Format("level%d", int(i)));
}

const EngineString& BuildSettings::GetScenePathAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= scenes.size())
        return EmptyText();
    // The reference points into the list and holds only until the list is changed.
    return scenes[size_t(index)];
}

const EngineString& BuildSettings::GetLevelName(int32_t index) const
{
    // Checked against levelNames and not scenes: until AwakeFromLoad has run the list is empty and
    // every index gives the empty text.
    if (index < 0 || size_t(index) >= levelNames.size())
        return EmptyText();
    return levelNames[size_t(index)];
}

int32_t BuildSettings::GetSceneIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    // Without a slash only file names without their extension are compared. "Main" finds
    // "Assets/Levels/Main.vexel" but "Main.vexel" does not, as the extension is removed from the
    // scene's side only. Of two scenes with the same name the lower index wins.
    if (std::strchr(name, '/') == nullptr)
    {
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            const EngineString sceneName = DeletePathNameExtension(GetLastPathNameComponent(scenes[i]));
            if (StrICmp(sceneName.c_str(), name) == 0)
                return int32_t(i);
        }
        return -1;
    }
    // Full paths are tried over the whole list before shortened ones, so a full match at a later
    // index beats a shortened match at an earlier one.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (StrICmp(scenes[i].c_str(), name) == 0)
            return int32_t(i);
    for (size_t i = 0; i < scenes.size(); ++i)
        if (StrICmp(ShortenedScenePath(scenes[i]).c_str(), name) == 0)
            return int32_t(i);
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(const RTTI* type) const
{
    // The comparison must be the one SortRuntimeClassHashes uses, or the search may miss entries
    // that are present.
    auto found = std::lower_bound(m_RuntimeClassHashes.begin(), m_RuntimeClassHashes.end(), type,
                                  [](const auto& entry, const RTTI* key)
                                  { return std::less<const RTTI*>()(entry.first, key); });
    // The search stops at the first entry not below the key, which may be the end or a different
    // type, so both are tested. A missing type and a stored hash of zeros look the same to the
    // caller.
    if (found != m_RuntimeClassHashes.end() && found->first == type)
        return found->second;
    return Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& scriptHash) const
{
    auto found = std::lower_bound(m_ScriptHashes.begin(), m_ScriptHashes.end(), scriptHash,
                                  [](const auto& entry, const Hash128& key) { return entry.first < key; });
    if (found != m_ScriptHashes.end() && found->first == scriptHash)
        return found->second;
    return Hash128();
}

void BuildSettings::SetRuntimeClassHashes(const dynamic_array<std::pair<const RTTI*, Hash128>>& hashes)
{
    m_RuntimeClassHashes.assign(hashes.begin(), hashes.end());
    // The input may come in any order; sorting the copy restores what GetRuntimeClassHash relies
    // on.
    SortRuntimeClassHashes(m_RuntimeClassHashes);
}

void BuildSettings::SetScriptHashes(const dynamic_array<std::pair<Hash128, Hash128>>& hashes)
{
    m_ScriptHashes.assign(hashes.begin(), hashes.end());
    SortScriptHashes(m_ScriptHashes);
}

void BuildSettings::CheckVersionAfterRead()
{
    Version stored;
    Version oldest;
    ParseVersion(oldest, kOldestSupportedVersion);
    // A text that does not parse keeps zeros in the fields it lacks, so it counts as older.
    ParseVersion(stored, m_Version.c_str());
    // Strictly older versions fail; data written by exactly "5.0.0a1" passes.
    if (!IsVersionLess(stored, oldest))
        return;
    // The message names no field values: the token and the version text stay out of the log.
    SK_LOG_ERROR("Incompatible build settings.");
    // Called after the error is logged, because the default function does not return.
    s_ExitFunction(1);
}

// One body serves both reading and writing, so the order of the calls is the order of the stored
// data. Moving, adding or removing a call changes the format for both.
template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializationVersion);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(enabledVRDevices, "enabledVRDevices");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    // Padding after the run of switches. Reading and writing both pass through here and so stay in
    // step for the fields that follow.
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");

    // The type table travels as persistent type ids; in memory it holds type records.
    dynamic_array<std::pair<TypeIDField, Hash128>> classHashes(kMemTempAlloc);
    // Filled only when writing. On reading the list starts empty and the transfer below fills it.
    if constexpr (TransferFunction::IsWriting())
    {
        classHashes.reserve(m_RuntimeClassHashes.size());
        for (const auto& entry : m_RuntimeClassHashes)
            classHashes.push_back(
                {TypeIDField{entry.first != nullptr ? entry.first->persistentTypeID : -1}, entry.second});
    }
    transfer.TransferWithTypeString(classHashes, "runtimeClassHashes", "map");
    if constexpr (TransferFunction::IsReading())
    {
        m_RuntimeClassHashes.clear();
        m_RuntimeClassHashes.reserve(classHashes.size());
        for (const auto& entry : classHashes)
            m_RuntimeClassHashes.push_back({TypeFromPersistentID(entry.first.id), entry.second});
        // Record addresses can differ from run to run, so the order in which the table was written
        // says nothing about the order needed now.
        SortRuntimeClassHashes(m_RuntimeClassHashes);
    }

    transfer.TransferWithTypeString(m_ScriptHashes, "scriptHashes", "map");
    if constexpr (TransferFunction::IsReading())
        SortScriptHashes(m_ScriptHashes); // lookups halve the table: never trust the stored order
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");

    if constexpr (TransferFunction::IsReading())
        CheckVersionAfterRead();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetManagerFromContext(ManagerContext::kBuildSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPtrFromContext(ManagerContext::kBuildSettings));
}

EngineString MakeScenePath(const char* name)
{
    EngineString path(name);
    // "Levels/Main" becomes "Assets/Levels/Main.vexel", while "assets/Main.VEXEL" comes back
    // unchanged with its own spelling.
    if (!BeginsWithCaseInsensitive(path.c_str(), "Assets/"))
    {
        EngineString prefixed("Assets/");
        prefixed += path;
        path = prefixed;
    }
    static const char kExtension[] = ".vexel";
    // sizeof counts the terminating zero, so one is taken off to get the 6 characters of ".vexel".
    if (!EndsWithCaseInsensitive(path.c_str(), path.size(), kExtension, sizeof(kExtension) - 1))
        path += kExtension;
    return path;
}

void RegisterClass_BuildSettings()
{
    RegisterObjectClass<BuildSettings>(BuildSettings::kPersistentTypeID);
}
