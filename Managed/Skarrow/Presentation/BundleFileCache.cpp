// Skarrow.BundleFileCache (BundleFileCache.decl): the bundle files and their version index.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Presentation/ContentFiles.h"
#include "Managed/Skarrow/Presentation/ContentIndex.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BundleFileCache.h"
#include "Skarrow/GameLog.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/AssetBundle.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Device.h"
#include "Skarrow/BundleFileCache.usages.h"

// --- The shared file steps of the downloadable content (ContentFiles.h) ----------------------------

namespace
{
// Version tables hold a few hundred names at most.
constexpr uintmax_t kMaxTableFileBytes = 1u << 20;
// A negative value means no override, so PlatformForFiles asks the application.
int32_t g_PlatformOverride = -1;
} // namespace

namespace SkarrowContentFiles
{
// Reads a whole file into text. A missing file gives false without a log entry, which lets a first
// start without an index pass quietly; false leaves text as it was.
bool ReadSmallFile(const std::string& path, std::string& text)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // The limit is inclusive: 1048576 bytes are read, 1048577 are refused before the file is
    // opened.
    if (error || size > kMaxTableFileBytes)
    {
        const std::string message =
            "content files: " + path + " is refused: it is larger than a version table";
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::vm::String::NewLen(message.data(), uint32_t(message.size()))),
            nullptr, nullptr);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Has an effect only where PlatformForFiles gives 8. The cache calls it after each successful
// ReplaceFile, because the replacement is a new file and needs the mark again.
void MarkWrittenFile(const std::string& path)
{
    if (PlatformForFiles() != 8)
        return;
    VexelEngine_iOS_Device_SetNoBackupFlag_Wrapper(
        qorv::vm::String::NewLen(path.data(), uint32_t(path.size())), nullptr);
}

// Returns the earlier override so that a caller can put it back; passing -1 returns to the real
// platform. 0 counts as an override.
int32_t SetPlatformForFiles(int32_t platform)
{
    const int32_t previous = g_PlatformOverride;
    g_PlatformOverride = platform;
    return previous;
}

int32_t PlatformForFiles()
{
    return g_PlatformOverride >= 0 ? g_PlatformOverride
                                   : VexelEngine_Application_get_platform_Wrapper(nullptr);
}
} // namespace SkarrowContentFiles

// --- The cache ------------------------------------------------------------------------------------

namespace
{
namespace index = SkarrowContentIndex;

// The cache's state: the index (null before the first LoadIndex) and the batching switch.
struct CacheState
{
    bool loaded = false;
    index::Table table;
    bool batching = false;
};

// The one state that all cache functions share, created on first use. Code that needs the entries
// should go through Table(), which loads the index first.
CacheState& State()
{
    static CacheState state;
    return state;
}

QorvString* CacheText(const std::string& utf8)
{
    return qorv::vm::String::NewLen(utf8.data(), uint32_t(utf8.size()));
}

// A null string becomes an empty one, so callers need no null test of their own.
std::string CacheUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void CacheError(const std::string& message)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(CacheText("BundleFileCache: " + message)), nullptr,
                          nullptr);
}

std::string FolderPath()
{
    return CacheUtf8(Skarrow_BundleFileCache_get_Folder(nullptr));
}

std::string FilePath(const std::string& name)
{
    return FolderPath() + "/" + name;
}

// The index lies in the same folder as the bundle files, which is why Clear deletes it along with
// them.
std::string IndexPath()
{
    return FilePath("bundle-index");
}

// Name and version travel as one value: "forest" at version 3 is sent as "forest v3".
void ReportFailure(const char* key, const std::string& name, int32_t version)
{
    Skarrow_AnalyticsTracker_LogEventWithParameters(CacheText("BundleCacheFailure"), CacheText(key),
                                                    CacheText(name + " v" + std::to_string(version)),
                                                    nullptr);
}

// The name is checked before it becomes a file name of the folder.
bool CheckedName(const std::string& name)
{
    std::string reason;
    if (index::IsSafeName(name, reason))
        return true;
    CacheError("refused the bundle name \"" + name + "\": " + reason);
    return false;
}

// Loads the index on first access, so the cache works even if Initialize was not called. The
// reference is to the live table, and changes made through it reach the disk only with SaveIndex.
index::Table& Table()
{
    if (!State().loaded)
        Skarrow_BundleFileCache_LoadIndex(nullptr);
    return State().table;
}

enum class IndexOperation
{
    Add,
    Remove,
    Empty
};

// Changes one entry or empties the table, then saves unless a batch is open. Remove ignores the
// version, and Empty ignores both name and version.
void UpdateIndex(const std::string& name, int32_t version, IndexOperation operation)
{
    index::Table& table = Table();
    const int32_t found = index::Find(table, name);
    switch (operation)
    {
    case IndexOperation::Add:
        if (found >= 0)
        {
            // Logged because Store updates a known entry by itself and uses Add only for names
            // that are not in the table.
            CacheError("the index entry of \"" + name + "\" is replaced");
            table[size_t(found)].second = version;
        }
        else
            table.emplace_back(name, version);
        break;
    case IndexOperation::Remove:
        if (found >= 0)
            table.erase(table.begin() + found);
        else
            CacheError("the index has no entry \"" + name + "\" to remove");
        break;
    case IndexOperation::Empty:
        table.clear();
        break;
    }
    if (!State().batching)
        Skarrow_BundleFileCache_SaveIndex(nullptr);
}
} // namespace

extern "C" QorvString* Skarrow_BundleFileCache_get_Folder(const QorvMethod*)
{
    QorvString* data = VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr);
    return CacheText(CacheUtf8(data) + "/Bundles");
}

// Creates the folder that the index and bundle files are written to, then reads the index. A
// folder that already exists is no error.
extern "C" void Skarrow_BundleFileCache_Initialize(const QorvMethod*)
{
    std::error_code error;
    std::filesystem::create_directories(FolderPath(), error);
    if (error)
        CacheError("the folder " + FolderPath() + " cannot be created: " + error.message());
    Skarrow_BundleFileCache_LoadIndex(nullptr);
}

extern "C" void Skarrow_BundleFileCache_LoadIndex(const QorvMethod*)
{
    CacheState& state = State();
    // Set before reading, so a missing or refused index counts as a loaded empty table and is not
    // read again on each access.
    state.loaded = true;
    // Loading again replaces the table, so changes not yet saved, such as those of an open batch,
    // are lost.
    state.table.clear();
    std::string text;
    if (!SkarrowContentFiles::ReadSmallFile(IndexPath(), text))
        return;
    std::vector<std::string> problems;
    // Problems are logged one by one, while the table that the parser returns is still used.
    state.table = index::ParseIndex(text, problems);
    for (const std::string& problem : problems)
        CacheError("index " + IndexPath() + ": " + problem);
}

extern "C" void Skarrow_BundleFileCache_SaveIndex(const QorvMethod*)
{
    const std::string text = index::FormatIndex(Table());
    std::string error;
    if (!index::ReplaceFile(IndexPath(), text.data(), text.size(), error))
    {
        // The table in memory keeps its changes, so a later save can still write them.
        CacheError("the index cannot be saved: " + error);
        return;
    }
    SkarrowContentFiles::MarkWrittenFile(IndexPath());
}

// True only for an indexed name whose file exists and whose version is equal. With version 5
// stored, asking for 4 or 6 gives false and keeps the entry.
extern "C" bool Skarrow_BundleFileCache_IsCached(QorvString* name, int32_t version, const QorvMethod*)
{
    const std::string text = CacheUtf8(name);
    const int32_t found = index::Find(Table(), text);
    if (found < 0)
        return false;
    std::error_code error;
    // The file is tested before the version, so a query for any version drops an entry whose file
    // is gone. This query can therefore change and save the index.
    if (!std::filesystem::is_regular_file(FilePath(text), error))
    {
        CacheError("the file of \"" + text + "\" is gone; its entry is dropped");
        UpdateIndex(text, Table()[size_t(found)].second, IndexOperation::Remove);
        return false;
    }
    return Table()[size_t(found)].second == version;
}

// Answers from the index alone without looking at the file; -1 means there is no entry.
extern "C" int32_t Skarrow_BundleFileCache_GetCachedVersion(QorvString* name, const QorvMethod*)
{
    const int32_t found = index::Find(Table(), CacheUtf8(name));
    return found < 0 ? -1 : Table()[size_t(found)].second;
}

extern "C" bool Skarrow_BundleFileCache_Remove(QorvString* name, int32_t version, const QorvMethod*)
{
    const std::string text = CacheUtf8(name);
    // Needs the exact version: asking to remove version 4 while 5 is stored logs an error and
    // leaves both file and entry.
    if (!Skarrow_BundleFileCache_IsCached(name, version, nullptr))
    {
        CacheError("\"" + text + "\" version " + std::to_string(version) + " is not cached");
        return false;
    }
    std::error_code error;
    std::filesystem::remove(FilePath(text), error);
    UpdateIndex(text, version, IndexOperation::Remove);
    return true;
}

extern "C" bool Skarrow_BundleFileCache_Store(QorvString* name, int32_t version, QorvArray* bytes,
                                              const QorvMethod*)
{
    const std::string text = CacheUtf8(name);
    if (!CheckedName(text))
        return false;
    const int32_t found = index::Find(Table(), text);
    // An older version is refused without a log entry. With 5 stored, 4 returns false, while 5
    // again rewrites the file.
    if (found >= 0 && version < Table()[size_t(found)].second)
        return false;
    const std::string path = FilePath(text);
    const int32_t size = bytes == nullptr ? 0 : qorv::codegen::ArrayLength(bytes);
    // An empty array has no element 0 to take the address of, so null goes with size 0.
    const void* data = size == 0 ? nullptr : &qorv::codegen::ArrayElement<uint8_t>(bytes, 0);
    // The new file replaces the old one in one step: a failed write leaves the cached version whole.
    std::string error;
    // The file is written before the index is touched, so a failed write leaves the old entry
    // matching the old file.
    if (!index::ReplaceFile(path, data, size_t(size), error))
    {
        CacheError("storing " + path + " failed: " + error);
        ReportFailure("store", text, version);
        return false;
    }
    SkarrowContentFiles::MarkWrittenFile(path);
    // The file of the older version is gone with the rename: its entry takes the new version.
    if (found >= 0)
    {
        // Written directly, since UpdateIndex with Add would log the replacement as an error.
        Table()[size_t(found)].second = version;
        if (!State().batching)
            Skarrow_BundleFileCache_SaveIndex(nullptr);
    }
    else
        UpdateIndex(text, version, IndexOperation::Add);
    return true;
}

// Loads the bundle from its cached file, and only when IsCached confirms that exact version. A
// failed load is reported and returns null, while file and entry stay in the cache.
extern "C" VexelEngine_AssetBundle_t* Skarrow_BundleFileCache_LoadBundle(QorvString* name, int32_t version,
                                                                         const QorvMethod*)
{
    const std::string text = CacheUtf8(name);
    if (!Skarrow_BundleFileCache_IsCached(name, version, nullptr))
    {
        CacheError("\"" + text + "\" version " + std::to_string(version) +
                   " is not cached and cannot be loaded");
        return nullptr;
    }
    VexelEngine_AssetBundle_t* bundle = VexelEngine_AssetBundle_LoadFromFile_String_UInt32_UInt64_Wrapper(
        CacheText(FilePath(text)), 0, 0, nullptr);
    if (bundle == nullptr)
        ReportFailure("load", text, version);
    return bundle;
}

// Holds back the save after each change until EndBatch, so many stores write the index once. This
// is a switch, not a counter: one EndBatch ends the batch however often it was begun.
extern "C" void Skarrow_BundleFileCache_BeginBatch(const QorvMethod*)
{
    State().batching = true;
}

extern "C" void Skarrow_BundleFileCache_EndBatch(const QorvMethod*)
{
    State().batching = false;
    // Saves even when nothing changed during the batch.
    Skarrow_BundleFileCache_SaveIndex(nullptr);
}

extern "C" void Skarrow_BundleFileCache_Clear(const QorvMethod*)
{
    const std::string folder = FolderPath();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
    {
        const std::string message = "BundleFileCache: there is no folder " + folder + " to clear";
        VexelEngine_Debug_LogWarning_Object(reinterpret_cast<QorvObject*>(CacheText(message)), nullptr);
        return;
    }
    // Removes the regular files directly in the folder, the index among them; subfolders stay.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
    // Empties the table and, outside a batch, writes a new empty index in place of the deleted
    // one.
    UpdateIndex(std::string(), 0, IndexOperation::Empty);
}

extern "C" QorvString* Skarrow_BundleFileCache_get_IndexText(const QorvMethod*)
{
    // The same text that SaveIndex writes, taken from the table in memory, so it also shows
    // changes that a batch has not saved yet.
    return CacheText(index::FormatIndex(Table()));
}
