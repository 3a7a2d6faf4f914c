// Skarrow.ContentVersions (ContentVersions.decl): the shipped, working and active version tables.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Presentation/ContentFiles.h"
#include "Managed/Skarrow/Presentation/ContentIndex.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ContentVersions.h"
#include "Skarrow/DebugSettings.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/TextAsset.h"
#include "mscorlib/Action.h"
#include "Skarrow/ContentVersions.usages.h"

using qorv::codegen::NullCheck;

namespace
{
namespace index = SkarrowContentIndex;
using Versions = Skarrow_ContentVersions_t;
using EntryMap = System_Collections_Generic_Dictionary_2_String_Int32_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, QorvString*, int32_t>;

// The tables of the one instance; a shipped table is absent when its resource is missing.
struct VersionTables
{
    // The versions in force: built from the shipped tables or read from the saved file, raised by
    // online lists and written back by Save.
    index::Table working;
    // No value means that the resource is missing, which can stop the rebuild in Init; an empty
    // table is a valid result and does not.
    std::optional<index::Table> defaults;
    std::optional<index::Table> extras;
    // The shipped versions of the names in ActiveNames, rebuilt as a whole by
    // RefreshActiveEntries.
    index::Table active;
    // While this is set, LoadTable takes the given texts and leaves the resources alone, so a
    // given text without a value stands for a missing table.
    bool tablesGiven = false;
    std::optional<std::string> givenDefaults;
    std::optional<std::string> givenExtras;
};

// The tables live outside the managed object and outlast it, so ResetInstance has to empty them
// itself.
VersionTables& Tables()
{
    static VersionTables tables;
    return tables;
}

QorvString* VersionsText(const std::string& utf8)
{
    return qorv::vm::String::NewLen(utf8.data(), uint32_t(utf8.size()));
}

// A null string becomes an empty text. IsSafeName keeps the empty name out of the parsed tables,
// so a lookup with a null name gives -1.
std::string VersionsUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void VersionsError(const std::string& message)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(VersionsText("ContentVersions: " + message)), nullptr,
                          nullptr);
}

// The result is -1 for a missing table as well as for a missing name, so callers that need a
// shipped version test for 0 or more.
int32_t Lookup(const std::optional<index::Table>& table, const std::string& name)
{
    if (!table)
        return -1;
    const int32_t found = index::Find(*table, name);
    return found < 0 ? -1 : (*table)[size_t(found)].second;
}

int32_t Lookup(const index::Table& table, const std::string& name)
{
    const int32_t found = index::Find(table, name);
    return found < 0 ? -1 : table[size_t(found)].second;
}

// A shipped table: the text given by a test or the text asset at its resource path. None when
// the resource is missing; an empty table without a path or for a text that is no JSON object.
std::optional<index::Table> LoadTable(const char* name, const std::optional<std::string>& given,
                                      QorvClass* textAssetClass)
{
    std::string text;
    if (Tables().tablesGiven)
    {
        if (!given)
        {
            VersionsError(std::string("the shipped table ") + name + " is missing");
            return std::nullopt;
        }
        text = *given;
    }
    else
    {
        const std::string path =
            VersionsUtf8(Skarrow_ContentVersions_GetResourcePath(VersionsText(name), nullptr));
        // GetResourcePath gives an empty path when the editor switch turns the folder off or the
        // platform has no folder. The result is then an empty table and not a missing one, so Init
        // still goes on.
        if (path.empty())
            return index::Table();
        auto* asset =
            reinterpret_cast<VexelEngine_TextAsset_t*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
                VersionsText(path),
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(textAssetClass))),
                nullptr));
        if (asset == nullptr)
        {
            VersionsError("there is no shipped table at " + path);
            VersionsError("the shipped versions of " + path + " are unknown");
            return std::nullopt;
        }
        text = VersionsUtf8(VexelEngine_TextAsset_get_text_Wrapper(asset, nullptr));
    }
    index::Table table;
    std::vector<std::string> problems;
    const bool parsed = index::ParseTableJson(text, table, problems);
    // The problems are logged even when parsing succeeds, because single members may have been
    // skipped.
    for (const std::string& problem : problems)
        VersionsError(std::string("shipped table ") + name + ": " + problem);
    return parsed ? table : index::Table();
}

// The delegate is read once into a local, so the null test and the call see the same handlers;
// without a subscriber nothing happens.
void RaiseChanged(Versions* self)
{
    if (System_Action_t* handlers = SkarrowEvents::Read(self->changed))
        SkarrowCallbacks::SafeInvoke<void>(handlers);
}
} // namespace

namespace SkarrowContentVersions
{
// The texts are copied, so the caller's strings need not outlive the call. Init is what reads
// them, so they have to be set before the instance is first made or be followed by ResetInstance.
void SetShippedTables(const std::string* defaults, const std::string* extras)
{
    VersionTables& tables = Tables();
    tables.tablesGiven = true;
    tables.givenDefaults = defaults != nullptr ? std::optional<std::string>(*defaults) : std::nullopt;
    tables.givenExtras = extras != nullptr ? std::optional<std::string>(*extras) : std::nullopt;
}

// Tables that are already loaded stay as they are; the resources are read again by the Init of the
// next instance.
void ClearShippedTables()
{
    VersionTables& tables = Tables();
    tables.tablesGiven = false;
    tables.givenDefaults.reset();
    tables.givenExtras.reset();
}
} // namespace SkarrowContentVersions

// Construction runs Init at once, so merely making the object loads the tables, may write the
// version file and normally subscribes to the online settings.
extern "C" void Skarrow_ContentVersions_ctor(Versions* self, const QorvMethod*)
{
    NullCheck(self)->filePath = VersionsText("");
    Skarrow_ContentVersions_Init(self, nullptr);
}

extern "C" Versions* Skarrow_ContentVersions_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_get_Instance);
    auto* statics = Skarrow_ContentVersions_Statics(QORV_CLASS("Skarrow.ContentVersions"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Versions>(QORV_CLASS("Skarrow.ContentVersions"));
        // The object is stored before its constructor runs, so a get_Instance call reached from
        // within Init returns this object instead of making a second one.
        statics->instance = made;
        Skarrow_ContentVersions_ctor(made, nullptr);
    }
    return statics->instance;
}

extern "C" void Skarrow_ContentVersions_ResetInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_ResetInstance);
    auto* statics = Skarrow_ContentVersions_Statics(QORV_CLASS("Skarrow.ContentVersions"));
    Versions* old = statics->instance;
    // Without the removal the old object would still react to settings updates and change the
    // tables it shares with the next instance. Its handler is null when Init returned before
    // subscribing.
    if (old != nullptr && old->onlineHandler != nullptr && Skarrow_OnlineSettings_get_Exists(nullptr))
        Skarrow_OnlineSettings_remove_Updated(Skarrow_OnlineSettings_get_Instance(nullptr),
                                              old->onlineHandler, nullptr);
    statics->instance = nullptr;
    // The saved file and the given test texts are left in place, so both still count for the next
    // instance.
    VersionTables& tables = Tables();
    tables.working.clear();
    tables.defaults.reset();
    tables.extras.reset();
    tables.active.clear();
}

extern "C" bool Skarrow_ContentVersions_get_IsInitialized(Versions* self, const QorvMethod*)
{
    return NullCheck(self)->initialized;
}

extern "C" QorvString* Skarrow_ContentVersions_get_FilePath(Versions* self, const QorvMethod*)
{
    return NullCheck(self)->filePath;
}

extern "C" void Skarrow_ContentVersions_add_Changed(Versions* self, System_Action_t* handler,
                                                    const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->changed, handler);
}

extern "C" void Skarrow_ContentVersions_remove_Changed(Versions* self, System_Action_t* handler,
                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->changed, handler);
}

// On platform 11 the table "shipped" gives "ContentVersions/Android/shipped". The editor platforms
// 0 and 7 read the iOS tables.
extern "C" QorvString* Skarrow_ContentVersions_GetResourcePath(QorvString* table, const QorvMethod*)
{
    const int32_t platform = SkarrowContentFiles::PlatformForFiles();
    const char* folder = nullptr;
    if (platform == 0 || platform == 7)
    {
        // In the editor the developer switch may turn the platform folder off.
        if (Skarrow_DebugSettings_get_IsAvailable(nullptr) &&
            !Skarrow_DebugSettings_get_UsePlatformPathInEditor(nullptr))
            return VersionsText("");
        folder = "iOS";
    }
    else if (platform == 8)
        folder = "iOS";
    else if (platform == 11)
        folder = "Android";
    else if (platform == 20)
        folder = "WindowsStore";
    if (folder == nullptr)
    {
        VersionsError("no shipped tables for the platform " + std::to_string(platform));
        return VersionsText("");
    }
    return VersionsText(std::string("ContentVersions/") + folder + "/" + VersionsUtf8(table));
}

// The order matters: the shipped tables are loaded first because ResetFromDefaults copies them and
// RefreshActiveEntries looks versions up in them, and the subscription comes last so that updates
// meet complete tables.
extern "C" void Skarrow_ContentVersions_Init(Versions* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_Init);
    NullCheck(self);
    if (self->initialized)
        return;
    const std::string folder =
        VersionsUtf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr)) + "/Content";
    self->filePath = VersionsText(folder + "/contentversions");
    std::error_code error;
    // ReplaceFile creates no folder, so this one must exist before the first Save. A failure is
    // not reported here; it shows up as the logged error of Save.
    std::filesystem::create_directories(folder, error);
    VersionTables& tables = Tables();
    QorvClass* textAssetClass = QORV_CLASS("VexelEngine.TextAsset");
    tables.defaults = LoadTable("shipped", tables.givenDefaults, textAssetClass);
    tables.extras = LoadTable("shipped_extra", tables.givenExtras, textAssetClass);

    QorvString* key = VersionsText("ContentVersionsAppVersion");
    const std::string stored = VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr)
                                   ? VersionsUtf8(VexelEngine_PlayerPrefs_GetString_String(key, nullptr))
                                   : std::string();
    const std::string bundleVersion = VersionsUtf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr));
    // A missing or different stored version selects the rebuild, which discards the saved table
    // and the online raises in it; an equal one keeps them. With "1.4" stored and a bundle version
    // of "1.5" the table is rebuilt.
    if (stored.empty() || stored != bundleVersion)
    {
        // The profile takes the online value, with 1 as the fallback, even when that is lower than
        // its present one; OnOnlineSettingsUpdated only ever raises it.
        Skarrow_PlayerProfile_set_ContentVersion(
            Skarrow_PlayerProfile_get_Instance(nullptr),
            Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr),
                                          VersionsText("content_version"), 1, nullptr),
            nullptr);
        if (!tables.defaults || !tables.extras)
        {
            VersionsError("the shipped tables are missing; the working table is not rebuilt");
            // The saved file is still untouched here. As initialized stays false and no handler is
            // registered, a later Init call starts over from the top.
            return;
        }
        Skarrow_ContentVersions_ResetFromDefaults(self, nullptr);
    }
    else
        Skarrow_ContentVersions_LoadSaved(self, nullptr);
    Skarrow_ContentVersions_RefreshActiveEntries(self, nullptr);
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ContentVersions::OnOnlineSettingsUpdated")), nullptr);
    // The same delegate is kept so that ResetInstance can take it off the event again.
    self->onlineHandler = handler;
    Skarrow_OnlineSettings_add_Updated(Skarrow_OnlineSettings_get_Instance(nullptr), handler, nullptr);
    // This is set last, so only a complete run blocks later Init calls. Without it a second run
    // would subscribe a second handler.
    self->initialized = true;
}

// The answer comes from the working table and so includes online raises; it is -1 for an unknown
// name.
extern "C" int32_t Skarrow_ContentVersions_GetSavedVersion(Versions*, QorvString* name, const QorvMethod*)
{
    return Lookup(Tables().working, VersionsUtf8(name));
}

extern "C" int32_t Skarrow_ContentVersions_GetDefaultVersion(Versions*, QorvString* name, const QorvMethod*)
{
    return Lookup(Tables().defaults, VersionsUtf8(name));
}

extern "C" bool Skarrow_ContentVersions_IsDefaultVersion(Versions*, QorvString* name, int32_t version,
                                                         const QorvMethod*)
{
    const int32_t shipped = Lookup(Tables().defaults, VersionsUtf8(name));
    // The test for 0 or more keeps a passed version of -1 from matching the -1 that Lookup returns
    // for an unknown name.
    return shipped >= 0 && shipped == version;
}

extern "C" void Skarrow_ContentVersions_RequestActiveRefresh(Versions* self, const QorvMethod*)
{
    NullCheck(self)->refreshRequested = true;
}

// Only the defaults are consulted. A name shipped solely in the extras does not become active, and
// online raises do not show: with a shipped at 3 and raised to 5, the active entry stays 3.
extern "C" void Skarrow_ContentVersions_RefreshActiveEntries(Versions*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_RefreshActiveEntries);
    VersionTables& tables = Tables();
    tables.active.clear();
    QorvArray* names = Skarrow_ContentVersions_Statics(QORV_CLASS("Skarrow.ContentVersions"))->ActiveNames;
    if (names == nullptr)
        return;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(names); ++i)
    {
        const std::string name = VersionsUtf8(qorv::codegen::ArrayElement<QorvString*>(names, i));
        const int32_t shipped = Lookup(tables.defaults, name);
        // A name listed twice is entered once and a name without a shipped version is left out;
        // the order is that of ActiveNames.
        if (shipped >= 0 && index::Find(tables.active, name) < 0)
            tables.active.emplace_back(name, shipped);
    }
}

// Each call builds a new dictionary, so a caller that changes it leaves the active table alone.
// That table holds a name once, so Add meets no duplicate key.
extern "C" EntryMap* Skarrow_ContentVersions_get_ActiveEntries(Versions* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_get_ActiveEntries);
    if (NullCheck(self)->refreshRequested)
        Skarrow_ContentVersions_RefreshActiveEntries(self, nullptr);
    EntryMap* entries = EntryMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), 0, nullptr);
    for (const auto& [name, version] : Tables().active)
        EntryMapOps::Add(entries, VersionsText(name), version);
    return entries;
}

extern "C" QorvString* Skarrow_ContentVersions_get_WorkingText(Versions*, const QorvMethod*)
{
    return VersionsText(index::FormatIndex(Tables().working));
}

extern "C" int32_t Skarrow_ContentVersions_get_ProfileVersion(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_get_ProfileVersion);
    return Skarrow_PlayerProfile_get_ContentVersion(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

// The extras are merged into a copy of the defaults: with defaults a 3, b 2 and extras b 5, c 1
// the saved text is "a-3,b-5,c-1,". A missing table adds nothing, which can happen when LoadSaved
// calls this.
extern "C" void Skarrow_ContentVersions_ResetFromDefaults(Versions* self, const QorvMethod*)
{
    // The old file goes first, so that if the Save below fails, a later LoadSaved finds no
    // outdated table and rebuilds again.
    Skarrow_ContentVersions_DeleteFile(self, nullptr);
    VersionTables& tables = Tables();
    tables.working = tables.defaults ? *tables.defaults : index::Table();
    if (tables.extras)
        for (const auto& [name, version] : *tables.extras)
        {
            const int32_t found = index::Find(tables.working, name);
            if (found < 0)
            {
                tables.working.emplace_back(name, version);
                continue;
            }
            VersionsError("\"" + name + "\" is in both shipped tables; the larger version counts");
            if (tables.working[size_t(found)].second < version)
                tables.working[size_t(found)].second = version;
        }
    Skarrow_ContentVersions_Save(self, nullptr);
}

// A file that cannot be read leads to a rebuild from the shipped tables. One that can be read
// replaces the working table even when entries in it are skipped, and each of the reported skips
// is logged.
extern "C" void Skarrow_ContentVersions_LoadSaved(Versions* self, const QorvMethod*)
{
    const std::string path = VersionsUtf8(NullCheck(self)->filePath);
    std::string text;
    if (!SkarrowContentFiles::ReadSmallFile(path, text))
    {
        Skarrow_ContentVersions_ResetFromDefaults(self, nullptr);
        return;
    }
    std::vector<std::string> problems;
    Tables().working = index::ParseIndex(text, problems);
    for (const std::string& problem : problems)
        VersionsError(path + ": " + problem);
}

extern "C" void Skarrow_ContentVersions_Save(Versions* self, const QorvMethod*)
{
    const std::string path = VersionsUtf8(NullCheck(self)->filePath);
    const std::string text = index::FormatIndex(Tables().working);
    std::string error;
    // On failure the table in memory stays in use and the former file remains, since ReplaceFile
    // swaps in only a completely written one. The next Save writes the whole table again.
    if (!index::ReplaceFile(path, text.data(), text.size(), error))
    {
        VersionsError("the working table cannot be saved: " + error);
        return;
    }
    // The rename puts a new file at the path, so the mark is set after every save and not just
    // once.
    SkarrowContentFiles::MarkWrittenFile(path);
}

extern "C" void Skarrow_ContentVersions_DeleteFile(Versions* self, const QorvMethod*)
{
    std::error_code error;
    // The overload with an error code throws no exception for a failed removal, and a file that
    // does not exist is no error.
    std::filesystem::remove(VersionsUtf8(NullCheck(self)->filePath), error);
}

// An online list can raise versions but neither lower them nor add names: with a 3, b 7 in the
// working table, the list "a:5;b:6;c:1" leaves a 5, b 7.
extern "C" void Skarrow_ContentVersions_OnOnlineSettingsUpdated(Versions* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContentVersions_OnOnlineSettingsUpdated);
    NullCheck(self);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* versionKey = VersionsText("content_version");
    // Without this key the version list is not looked at either.
    if (!Skarrow_OnlineSettings_HasKey(settings, versionKey, nullptr))
        return;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t wanted = Skarrow_PlayerProfile_get_ContentVersion(profile, nullptr);
    const int32_t online = Skarrow_OnlineSettings_GetInt(settings, versionKey, wanted, nullptr);
    // The profile version is raised before the list is read, so it keeps the new value even when
    // the list is missing or empty.
    if (online > wanted)
        Skarrow_PlayerProfile_set_ContentVersion(profile, online, nullptr);
    QorvString* listKey = VersionsText("content_versions");
    QorvString* listText = nullptr;
    if (!Skarrow_OnlineSettings_TryGetValue(settings, listKey, &listText, nullptr))
        return;
    std::vector<std::string> problems;
    const index::Table list = index::ParseVersionList(VersionsUtf8(listText), problems);
    for (const std::string& problem : problems)
        VersionsError("online versions: " + problem);
    if (list.empty())
        return;
    VersionTables& tables = Tables();
    for (const auto& [name, version] : list)
    {
        const int32_t found = index::Find(tables.working, name);
        // Names unknown to the working table are passed over without a log line.
        if (found >= 0 && tables.working[size_t(found)].second < version)
            tables.working[size_t(found)].second = version;
    }
    // Any list with a usable entry leads to a save and to Changed, even if no version rose, so
    // handlers cannot take the event as proof of a difference. Saving comes first so that a
    // handler reading the file finds the new versions, unless the save failed.
    Skarrow_ContentVersions_Save(self, nullptr);
    RaiseChanged(self);
}
