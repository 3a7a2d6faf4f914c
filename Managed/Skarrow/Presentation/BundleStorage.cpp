// Skarrow.BundleStorage, BundleDownloadRun and BundleInstallRun (BundleStorage.decl): the bundle
// source of BundleCache, the shipped copies and the downloads of newer versions.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Presentation/BundleDownloadFormat.h"
#include "Managed/Skarrow/Presentation/BundleStorageShipped.h"
#include "Managed/Skarrow/Presentation/ContentFiles.h"
#include "Managed/Skarrow/Presentation/ContentIndex.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BundleCache.h"
#include "Skarrow/BundleDownloadRun.h"
#include "Skarrow/BundleFileCache.h"
#include "Skarrow/BundleInstallRun.h"
#include "Skarrow/BundleStorage.h"
#include "Skarrow/ContentVersions.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/SendOptions.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/TextAsset.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "Skarrow/BundleStorage.usages.h"

using qorv::codegen::NullCheck;

namespace
{
namespace index = SkarrowContentIndex;
using Storage = Skarrow_BundleStorage_t;
using EntryMap = System_Collections_Generic_Dictionary_2_String_Int32_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, QorvString*, int32_t>;
using NameList = System_Collections_Generic_List_1_String_t;
using NameListOps = qorv::corlib::ListOps<NameList, QorvString*>;

// The download list (name and wanted version, in the order the names were queued) and the
// shipped copies a test gives; plain data of the one instance, made fresh by its constructor.
struct StorageState
{
    // The front entry is the next one downloaded. A name stands here at most once, because entries
    // are added only by AddToDownloadList, which raises the version of an entry it finds. The
    // index from index::Find is therefore the only one for that name.
    index::Table list;
    // While this is empty, InstallShippedBundle reads the shipped copies from the engine's
    // resources instead.
    SkarrowBundleStorage::ShippedProvider shipped;
};

// The state is built at the first call, so it does not depend on the order in which static objects
// of other units are initialised.
StorageState& State()
{
    static StorageState state;
    return state;
}

QorvString* StorageText(const std::string& utf8)
{
    return qorv::vm::String::NewLen(utf8.data(), uint32_t(utf8.size()));
}

// Null and an empty string both come out empty, so a caller that must tell them apart tests the
// pointer first, as OnlinePart does.
std::string StorageUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

std::string ExceptionUtf8(System_Exception_t* exception)
{
    const std::u16string text = SkarrowHttpBodies::ExceptionText(exception);
    return qorv::utils::StringUtils::Utf16ToUtf8(text.data(), uint32_t(text.size()));
}

// Goes through the managed LogError, which puts the "BundleStorage: " prefix in front; messages
// given here leave it out.
void StorageError(const std::string& message)
{
    Skarrow_BundleStorage_LogError(StorageText(message), nullptr);
}

// The name is checked before it becomes a file name or a part of a URL.
bool StorageCheckedName(const std::string& name)
{
    std::string reason;
    if (index::IsSafeName(name, reason))
        return true;
    StorageError("refused the bundle name \"" + name + "\": " + reason);
    return false;
}

// A text of the online settings that becomes one part of a URL: no separators, no ".." and no
// control or query characters; anything else is logged and the default taken.
std::string OnlinePart(const char* key, const char* fallback)
{
    QorvString* value = nullptr;
    if (!Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr), StorageText(key),
                                            &value, nullptr) ||
        value == nullptr)
        return fallback;
    const std::string text = StorageUtf8(value);
    // A single dot is allowed, so ".pack" passes, while "a..b" and "a/b" fall back to the default.
    // The loop reads unsigned bytes; with a signed char, the bytes of non-ASCII UTF-8 text would
    // be negative and fail the 0x20 test. An empty setting passes too, so an online value can
    // switch the suffix or a folder to nothing.
    bool safe = text.find("..") == std::string::npos;
    for (unsigned char c : text)
        safe = safe && c >= 0x20 && c != 0x7f && c != '/' && c != '\\' && c != '?' && c != '#' && c != '%';
    if (safe)
        return text;
    StorageError(std::string("the online setting ") + key + " \"" + text + "\" is no URL part; \"" +
                 fallback + "\" is used");
    return fallback;
}

std::string OnlineBaseUrl()
{
    QorvString* value = nullptr;
    if (!Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                            StorageText("bundle_base_url"), &value, nullptr) ||
        value == nullptr)
        return "https://content.skarrow.invalid/bundles";
    const std::string text = StorageUtf8(value);
    // rfind with position 0 is a plain prefix test. Unlike in OnlinePart, slashes and percent
    // signs are allowed, because this setting is a whole address with a path. A '?' or '#' is
    // refused because the folder and file name are appended, and they would land in the query or
    // fragment.
    bool safe = text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
    for (unsigned char c : text)
        safe = safe && c > 0x20 && c != 0x7f && c != '\\' && c != '?' && c != '#';
    if (safe)
        return text;
    StorageError("the online setting bundle_base_url \"" + text + "\" is no address; the default is used");
    return "https://content.skarrow.invalid/bundles";
}

float OnlineFloat(const char* key, float fallback)
{
    return Skarrow_OnlineSettings_GetFloat(Skarrow_OnlineSettings_get_Instance(nullptr), StorageText(key),
                                           fallback, nullptr);
}

// Only the end of the left part is looked at: "a" with "b" and "a/" with "b" both give "a/b",
// while "a" with "/b" would give "a//b". An empty left part gives the right one with no slash in
// front. ResolveDataRelativePath uses it for file paths as well.
std::string JoinUrl(const std::string& left, const std::string& right)
{
    if (left.empty())
        return right;
    return left.back() == '/' ? left + right : left + "/" + right;
}

QorvArray* ByteArray(QorvClass* byteClass, const std::vector<uint8_t>& bytes)
{
    QorvArray* array = qorv::codegen::NewArray(byteClass, int32_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = bytes[i];
    return array;
}

void CopyBytes(QorvArray* array, std::string& out)
{
    out.clear();
    // Null counts as an empty array. The size test below also keeps element 0 from being addressed
    // when there is none.
    const int32_t size = array == nullptr ? 0 : qorv::codegen::ArrayLength(array);
    if (size > 0)
        out.assign(reinterpret_cast<const char*>(&qorv::codegen::ArrayElement<uint8_t>(array, 0)),
                   size_t(size));
}

// The active names with their shipped versions, copied out of the versions' dictionary.
std::vector<std::pair<std::string, int32_t>> ActiveEntries(Storage* self)
{
    // Callers install bundles and log while they walk the result, so they get a copy and no
    // dictionary iteration is open during that work. A missing dictionary gives an empty list.
    std::vector<std::pair<std::string, int32_t>> entries;
    EntryMap* map = Skarrow_ContentVersions_get_ActiveEntries(NullCheck(self)->versions, nullptr);
    if (map != nullptr)
        EntryMapOps::ForEach(map, [&](QorvString* name, int32_t version)
                             { entries.emplace_back(StorageUtf8(name), version); });
    return entries;
}

// Binds an instance method without arguments to self. RunFinished carries an int, so its handler
// is built separately in the constructor.
System_Action_t* NewHandler(QorvClass* actionClass, Storage* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target),
                       nullptr);
    return handler;
}

Skarrow_BundleCache_t* Cache()
{
    return Skarrow_BundleCache_get_Instance(nullptr);
}

int32_t CachedVersion(const std::string& name)
{
    return Skarrow_BundleFileCache_GetCachedVersion(StorageText(name), nullptr);
}

bool IsCached(const std::string& name, int32_t version)
{
    return Skarrow_BundleFileCache_IsCached(StorageText(name), version, nullptr);
}
} // namespace

namespace SkarrowBundleStorage
{
// Takes effect at the next InstallShippedBundle call that brings no packed bytes; bundles already
// stored stay as they are.
void SetShippedBundles(ShippedProvider provider)
{
    State().shipped = std::move(provider);
}

void ClearShippedBundles()
{
    State().shipped = nullptr;
}
} // namespace SkarrowBundleStorage

// --- BundleStorage ----------------------------------------------------------------------------------

extern "C" void Skarrow_BundleStorage_ctor(Storage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_ctor);
    NullCheck(self);
    State().list.clear();
    self->lastRebuildTime = -10.0f;
    // The file cache has to be ready before the rebuild at the end of the constructor, which asks
    // it for the cached versions.
    Skarrow_BundleFileCache_Initialize(nullptr);
    self->versions = Skarrow_ContentVersions_get_Instance(nullptr);
    // The delegates are kept in fields because ResetInstance must hand the same ones back to
    // unsubscribe.
    self->changedHandler =
        NewHandler(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BundleStorage::OnContentChanged"));
    Skarrow_ContentVersions_add_Changed(self->versions, self->changedHandler, nullptr);
    self->runStartedHandler =
        NewHandler(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BundleStorage::OnRunStarted"));
    Skarrow_GameSession_add_RunStarted(self->runStartedHandler, nullptr);
    self->runResetHandler =
        NewHandler(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BundleStorage::OnRunReset"));
    Skarrow_GameSession_add_RunReset(self->runResetHandler, nullptr);
    auto* finished = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(finished),
                                     reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.BundleStorage::OnRunFinished"));
    self->runFinishedHandler = finished;
    Skarrow_GameSession_add_RunFinished(finished, nullptr);
    // Makes this object the source of BundleCache. ResetInstance withdraws it again.
    Cache()->source = reinterpret_cast<QorvObject*>(self);
    // Runs last, as it needs the versions and the file cache. It gives the first download list,
    // but no download starts before Update.
    Skarrow_BundleStorage_RebuildDownloadList(self, nullptr);
}

extern "C" Storage* Skarrow_BundleStorage_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_get_Instance);
    auto* statics = Skarrow_BundleStorage_Statics(QORV_CLASS("Skarrow.BundleStorage"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Storage>(QORV_CLASS("Skarrow.BundleStorage"));
        // Stored before the constructor runs, so that a get_Instance call made during construction
        // returns this object instead of building a second one.
        statics->instance = made;
        Skarrow_BundleStorage_ctor(made, nullptr);
    }
    return statics->instance;
}

extern "C" void Skarrow_BundleStorage_ResetInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_ResetInstance);
    auto* statics = Skarrow_BundleStorage_Statics(QORV_CLASS("Skarrow.BundleStorage"));
    Storage* old = statics->instance;
    // The static is cleared before the old object is taken apart. The list is cleared even when
    // there was no instance, since it lives outside the object and would otherwise carry over.
    statics->instance = nullptr;
    State().list.clear();
    if (old == nullptr)
        return;
    // Clears the old object's downloadRoutine, so a run that is stepped once more finds it is no
    // longer current and ends.
    Skarrow_BundleStorage_StopDownloads(old, nullptr);
    if (old->versions != nullptr)
        Skarrow_ContentVersions_remove_Changed(old->versions, old->changedHandler, nullptr);
    Skarrow_GameSession_remove_RunStarted(old->runStartedHandler, nullptr);
    Skarrow_GameSession_remove_RunReset(old->runResetHandler, nullptr);
    Skarrow_GameSession_remove_RunFinished(old->runFinishedHandler, nullptr);
    Skarrow_BundleCache_t* cache = Cache();
    // Only the object's own registration is withdrawn; a source that has been set since stays.
    if (cache->source == reinterpret_cast<QorvObject*>(old))
        cache->source = nullptr;
}

// Asks BundleCache, while LoadBundle goes to the file cache directly and may install or queue the
// bundle.
extern "C" VexelEngine_AssetBundle_t* Skarrow_BundleStorage_GetBundle(Storage* self, QorvString* name,
                                                                      const QorvMethod*)
{
    NullCheck(self);
    return Skarrow_BundleCache_Get(Cache(), NullCheck(name), false, nullptr);
}

extern "C" VexelEngine_AssetBundle_t* Skarrow_BundleStorage_LoadBundle(Storage* self, QorvString* name,
                                                                       const QorvMethod*)
{
    NullCheck(self);
    const std::string text = StorageUtf8(NullCheck(name));
    if (!StorageCheckedName(text))
        return nullptr;
    Skarrow_ContentVersions_t* versions = self->versions;
    // The saved version is the wanted one, the cached version is what the file cache holds now,
    // and a negative number means there is none. Example: with 7 wanted and 5 cached, 7 is queued
    // unless it is the shipped version, and 5 is loaded at once.
    const int32_t wanted = Skarrow_ContentVersions_GetSavedVersion(versions, name, nullptr);
    const int32_t cached = CachedVersion(text);
    // An unknown wanted version is only logged. Loading goes on, since a cached or shipped copy
    // may still serve.
    if (wanted < 0)
        StorageError("no content version is known for \"" + text + "\"");
    else if (cached < wanted && !Skarrow_ContentVersions_IsDefaultVersion(versions, name, wanted, nullptr))
        Skarrow_BundleStorage_AddToDownloadList(self, name, wanted, nullptr);
    VexelEngine_AssetBundle_t* bundle = nullptr;
    if (cached < 0)
    {
        // With nothing cached, the shipped copy is installed on demand. A negative default version
        // means the bundle is not shipped; then there is nothing to load until its download has
        // been stored.
        const int32_t shipped = Skarrow_ContentVersions_GetDefaultVersion(versions, name, nullptr);
        if (shipped >= 0)
        {
            Skarrow_BundleStorage_InstallShippedBundle(name, shipped, nullptr, nullptr);
            // The cache is asked again instead of trusting the version just passed in, so the load
            // uses the version it really holds. After a failed install this is still negative and
            // the bundle stays null.
            const int32_t installed = CachedVersion(text);
            if (installed >= 0)
                bundle = Skarrow_BundleFileCache_LoadBundle(name, installed, nullptr);
        }
    }
    else
    {
        // The cached version serves now, also while a newer one waits for its download.
        bundle = Skarrow_BundleFileCache_LoadBundle(name, cached, nullptr);
    }
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(bundle)))
    {
        StorageError("the bundle \"" + text + "\" is not available");
        return nullptr;
    }
    return bundle;
}

extern "C" void Skarrow_BundleStorage_RequestUnload(Storage* self, QorvString* name,
                                                    bool unloadAllLoadedObjects, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_BundleCache_ScheduleUnload(Cache(), NullCheck(name), unloadAllLoadedObjects, nullptr);
}

extern "C" bool Skarrow_BundleStorage_get_RunInProgress(Storage* self, const QorvMethod*)
{
    // Two sources count as a running game: the flag kept by the RunStarted, RunReset and
    // RunFinished handlers, and the session's own isRunning value. Either one holds downloads
    // back. The session is asked for only if it exists.
    if (NullCheck(self)->runInProgress)
        return true;
    if (!Skarrow_GameSession_get_Exists(nullptr))
        return false;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return session != nullptr && Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr);
}

extern "C" bool Skarrow_BundleStorage_get_IsDownloading(Storage* self, const QorvMethod*)
{
    return NullCheck(self)->downloading;
}

extern "C" bool Skarrow_BundleStorage_IsRefreshDue(Storage* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->refreshRequested)
    {
        // Asking uses up the request: a second call right after this one decides by time alone.
        // Callers must therefore act on a true result, as Update does by rebuilding.
        self->refreshRequested = false;
        return true;
    }
    const float interval = OnlineFloat("bundle_refresh_interval", 10.0f);
    // The comparison is strict. With the default of 10 seconds and a rebuild at 20, a refresh is
    // due once the level time is above 30, not at 30 itself.
    return self->lastRebuildTime + interval < VexelEngine_Time_get_timeSinceLevelLoad_Wrapper(nullptr);
}

extern "C" void Skarrow_BundleStorage_Update(Storage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_Update);
    NullCheck(self);
    // At most one rebuild per tick: after it the list is either empty or started.
    for (int pass = 0; pass < 2; ++pass)
    {
        // A pending refresh goes before the waiting names, so the list is rebuilt before anything
        // is started from it. That also holds while a download is running. The timed refresh, in
        // contrast, is reached only when the list is empty.
        if (!State().list.empty() && !self->refreshRequested)
        {
            // The list is kept, so a later tick starts the names once the current download run or
            // the game run is over.
            if (self->downloading || Skarrow_BundleStorage_get_RunInProgress(self, nullptr))
                return;
            auto* routine =
                qorv::codegen::New<Skarrow_BundleDownloadRun_t>(QORV_CLASS("Skarrow.BundleDownloadRun"));
            Skarrow_BundleDownloadRun_ctor(routine, self, nullptr);
            // Set before the coroutine is started: MoveNext ends a run that is not its owner's
            // downloadRoutine, so a first step taken inside Start would otherwise finish it at
            // once.
            self->downloadRoutine = routine;
            self->downloading = true;
            bool started = true;
            // An exception from the host is logged and does not leave Update. The names stay
            // queued, so the next tick tries again.
            qorv::codegen::TryCatch(
                qorv_defaults.exceptionClass,
                [&] { Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr); },
                [&](QorvException* raised)
                {
                    started = false;
                    StorageError("the downloads cannot start: " +
                                 ExceptionUtf8(reinterpret_cast<System_Exception_t*>(raised)));
                });
            // The fields are put back only if they still belong to this routine. StopDownloads may
            // have cleared them, or another run may have taken its place, while Start was running.
            if (!started && self->downloadRoutine == routine)
            {
                self->downloading = false;
                self->downloadRoutine = nullptr;
            }
            return;
        }
        // In the second pass the rebuild of this tick is already done. A refresh requested during
        // that rebuild leads here and waits for the next tick.
        if (pass == 1 || !Skarrow_BundleStorage_IsRefreshDue(self, nullptr))
            return;
        Skarrow_BundleStorage_RebuildDownloadList(self, nullptr);
        if (State().list.empty())
            return;
    }
}

// Only sets a flag that Update consumes, so any number of requests between two ticks costs one
// rebuild, and it can be called from an event handler without doing the work there.
extern "C" void Skarrow_BundleStorage_RequestRefresh(Storage* self, const QorvMethod*)
{
    NullCheck(self)->refreshRequested = true;
}

extern "C" void Skarrow_BundleStorage_StopDownloads(Storage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_StopDownloads);
    NullCheck(self);
    if (!self->downloading)
        return;
    Skarrow_BundleDownloadRun_t* routine = self->downloadRoutine;
    // Both fields are cleared before the host is told to stop, so a further step of the routine
    // finds itself out of date. The list is left alone: the bundle in progress leaves it only in
    // the finish handlers, so a later run requests it again from the start.
    self->downloading = false;
    self->downloadRoutine = nullptr;
    if (routine != nullptr)
        Skarrow_CoroutineHost_Stop(reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Called by the run itself when the list is used up. It does not stop the coroutine, because the
// run's MoveNext ends it by returning false.
extern "C" void Skarrow_BundleStorage_EndDownloads(Storage* self, const QorvMethod*)
{
    NullCheck(self)->downloading = false;
    self->downloadRoutine = nullptr;
}

// The routine is returned without being started and is not remembered here, so StopDownloads has
// no effect on it. The caller steps it and must dispose of it if it is dropped before its end.
extern "C" QorvObject* Skarrow_BundleStorage_CreateInstallRoutine(Storage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_CreateInstallRoutine);
    auto* routine = qorv::codegen::New<Skarrow_BundleInstallRun_t>(QORV_CLASS("Skarrow.BundleInstallRun"));
    Skarrow_BundleInstallRun_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Installs everything in one call and gives up at the first failure. BundleInstallRun does similar
// work one name per step and carries on after a failure.
extern "C" void Skarrow_BundleStorage_InstallShippedBundles(Storage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_InstallShippedBundles);
    NullCheck(self);
    const auto entries = ActiveEntries(self);
    Skarrow_BundleFileCache_BeginBatch(nullptr);
    bool failed = false;
    for (const auto& [name, version] : entries)
    {
        // Any cached version is enough to skip the name, also one other than the shipped version.
        if (CachedVersion(name) >= 0)
            continue;
        if (!Skarrow_BundleStorage_InstallShippedBundle(StorageText(name), version, nullptr, nullptr))
        {
            failed = true;
            // Leaves the loop, not the method, so that EndBatch below still closes the batch.
            break;
        }
    }
    Skarrow_BundleFileCache_EndBatch(nullptr);
    if (!failed)
        return;
    StorageError("installing the shipped bundles stopped at the first one that failed");
    Skarrow_AnalyticsTracker_LogEventName(StorageText("BundleInstallFailed"), nullptr);
}

// Unpacks one bundle and stores it under the given version. FinishDownload passes the downloaded
// bytes as packed; with null, the shipped copy is read from the provider or, without one, from the
// resources. The version is not compared with the contents here, so the caller must pass the one
// that belongs to the bytes. False means the bundle was not stored.
extern "C" bool Skarrow_BundleStorage_InstallShippedBundle(QorvString* name, int32_t version,
                                                           QorvArray* packed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_InstallShippedBundle);
    const std::string text = StorageUtf8(NullCheck(name));
    if (!StorageCheckedName(text))
        return false;
    std::string bytes;
    // The bundle "hats" is looked up as "Bundles/hats". The provider gets the bare name, and the
    // path then serves only for the log.
    const std::string path = std::string("Bundles/") + text;
    if (packed != nullptr)
        CopyBytes(packed, bytes);
    else if (State().shipped)
    {
        // A copy of the provider: it may call back into the storage and replace itself.
        const SkarrowBundleStorage::ShippedProvider provider = State().shipped;
        if (!provider(text, bytes))
        {
            StorageError("there is no shipped copy at " + path);
            return false;
        }
    }
    else
    {
        // The packed bundles are loaded as text assets because these hand out their raw bytes.
        QorvClass* textAssetClass = QORV_CLASS("VexelEngine.TextAsset");
        auto* asset =
            reinterpret_cast<VexelEngine_TextAsset_t*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
                StorageText(path),
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(textAssetClass))),
                nullptr));
        if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(asset)))
        {
            StorageError("there is no shipped copy at " + path);
            return false;
        }
        CopyBytes(VexelEngine_TextAsset_get_bytes_Wrapper(asset, nullptr), bytes);
    }
    std::vector<uint8_t> bundle;
    std::string reason;
    // Unpacking comes before Store, so refused data leaves the cache as it was and the version
    // cached so far remains usable.
    if (!SkarrowBundleDownloads::UnpackBundle(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                              bundle, reason))
    {
        StorageError("the packed bundle \"" + text + "\" version " + std::to_string(version) +
                     " is refused: " + reason);
        return false;
    }
    return Skarrow_BundleFileCache_Store(name, version, ByteArray(QORV_CLASS("System.Byte"), bundle),
                                         nullptr);
}

// With "hats" queued as version 4, adding 6 raises the entry to 6 and keeps its place in the
// order, while adding 3 changes nothing. A raised version does not change a request already under
// way; OnDownloadSucceeded deals with that case.
extern "C" void Skarrow_BundleStorage_AddToDownloadList(Storage*, QorvString* name, int32_t version,
                                                        const QorvMethod*)
{
    const std::string text = StorageUtf8(NullCheck(name));
    if (!StorageCheckedName(text))
        return;
    index::Table& list = State().list;
    const int32_t found = index::Find(list, text);
    if (found < 0)
        list.emplace_back(text, version);
    else if (version > list[size_t(found)].second)
        list[size_t(found)].second = version;
}

// Builds the list from the active names alone. Names queued by LoadBundle or the install run drop
// out if they are not active, and a bundle whose download failed comes back here if it is still
// wanted.
extern "C" void Skarrow_BundleStorage_RebuildDownloadList(Storage* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_RebuildDownloadList);
    NullCheck(self);
    self->lastRebuildTime = VexelEngine_Time_get_timeSinceLevelLoad_Wrapper(nullptr);
    State().list.clear();
    // The names are copied first: the cache's checks log, and logging may reach script code.
    std::vector<std::string> names;
    // A missing array gives no names, and null elements are passed over.
    if (QorvArray* active =
            Skarrow_ContentVersions_Statics(QORV_CLASS("Skarrow.ContentVersions"))->ActiveNames)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(active); ++i)
            if (QorvString* name = qorv::codegen::ArrayElement<QorvString*>(active, i))
                names.push_back(StorageUtf8(name));
    for (const std::string& name : names)
    {
        if (!StorageCheckedName(name))
            continue;
        QorvString* managed = StorageText(name);
        const int32_t wanted = Skarrow_ContentVersions_GetSavedVersion(self->versions, managed, nullptr);
        // A name without a version has nothing to download.
        if (wanted < 0)
            continue;
        // A name is queued only if its wanted version is neither in the file cache nor the shipped
        // one.
        if (!IsCached(name, wanted) &&
            !Skarrow_ContentVersions_IsDefaultVersion(self->versions, managed, wanted, nullptr))
            Skarrow_BundleStorage_AddToDownloadList(self, managed, wanted, nullptr);
    }
    // The profile learns whether anything is left to download at the moment of the rebuild.
    Skarrow_PlayerProfile_set_ContentComplete(Skarrow_PlayerProfile_get_Instance(nullptr),
                                              State().list.empty(), nullptr);
    // Progress starts again with each rebuild: if 2 of 5 bundles are done and a rebuild finds 3
    // missing, the text goes from "2/5" to "0/3".
    self->downloadTotal = int32_t(State().list.size());
    self->downloadDone = 0;
}

// Gives -1 for a name that is not queued. A null name is looked up as an empty string.
extern "C" int32_t Skarrow_BundleStorage_GetQueuedVersion(Storage*, QorvString* name, const QorvMethod*)
{
    const int32_t found = index::Find(State().list, StorageUtf8(name));
    return found < 0 ? -1 : State().list[size_t(found)].second;
}

extern "C" int32_t Skarrow_BundleStorage_get_QueuedCount(Storage*, const QorvMethod*)
{
    return int32_t(State().list.size());
}

// If version 4 arrives while the entry has been raised to 6, the entry stays and the run requests
// the bundle again, now as 6. A name that is no longer in the list is no error here, since a
// rebuild during the download may have removed it.
extern "C" void Skarrow_BundleStorage_OnDownloadSucceeded(Storage*, QorvString* name, int32_t version,
                                                          const QorvMethod*)
{
    index::Table& list = State().list;
    const int32_t found = index::Find(list, StorageUtf8(name));
    // A higher version queued meanwhile stays for its own download.
    if (found >= 0 && list[size_t(found)].second <= version)
        list.erase(list.begin() + found);
}

// Removes the name whatever version is queued. This removal is what lets the download run move on:
// it takes the front of the list each time, and its loop would try a name that cannot be started
// over and over in one step.
extern "C" void Skarrow_BundleStorage_OnDownloadFailed(Storage*, QorvString* name, int32_t version,
                                                       const QorvMethod*)
{
    const std::string text = StorageUtf8(name);
    index::Table& list = State().list;
    const int32_t found = index::Find(list, text);
    if (found >= 0)
        list.erase(list.begin() + found);
    else
        StorageError("the failed download of \"" + text + "\" version " + std::to_string(version) +
                     " was not queued");
}

// For application version 1.2.0, profile version 7, the android folder and the bundle "Hats", the
// default settings give "1.2.0_7/android/hats.pack" below the base address. A refused name gives
// an empty string, not null.
extern "C" QorvString* Skarrow_BundleStorage_GetBundleUrl(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleStorage_GetBundleUrl);
    if (!StorageCheckedName(StorageUtf8(NullCheck(name))))
        return StorageText(std::string());
    const std::string version = StorageUtf8(VexelEngine_Application_get_version_Wrapper(nullptr));
    std::string path =
        version + "_" + std::to_string(Skarrow_ContentVersions_get_ProfileVersion(nullptr)) + "/";
    // The first three cases let an online setting rename the folder, and the next pair uses a
    // fixed one. Any other value adds no folder; the path then ends in the slash after the profile
    // version, and JoinUrl adds no second one.
    switch (SkarrowContentFiles::PlatformForFiles())
    {
    case 8:
        path += OnlinePart("bundle_folder_ios", "ios");
        break;
    case 11:
        path += OnlinePart("bundle_folder_android", "android");
        break;
    case 20:
        path += OnlinePart("bundle_folder_other", "windows");
        break;
    case 0:
    case 7:
        path += "ios";
        break;
    default:
        break;
    }
    const std::string dir = JoinUrl(OnlineBaseUrl(), path);
    const bool suffixed = Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                         StorageText("bundle_suffix_enabled"), true, nullptr);
    const std::string suffix = suffixed ? OnlinePart("bundle_suffix", ".pack") : std::string();
    // Only the address uses the lower-case name. The list and the file cache keep the spelling
    // they were given.
    QorvString* lower =
        qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("System.String::ToLower()"), NullCheck(name));
    return StorageText(JoinUrl(dir, StorageUtf8(lower) + suffix));
}

namespace
{
// 3 of 5 gives "3/5" and 5 of 5 gives "5 up to date". With nothing to do, 0 of 0 counts as
// complete and gives "0 up to date".
std::string ProgressText(int32_t done, int32_t total)
{
    if (done == total)
        return std::to_string(total) + " up to date";
    return std::to_string(done) + "/" + std::to_string(total);
}
} // namespace

extern "C" QorvString* Skarrow_BundleStorage_GetDownloadProgressText(Storage* self, const QorvMethod*)
{
    NullCheck(self);
    return StorageText(ProgressText(self->downloadDone, self->downloadTotal));
}

// The total is the number of installs tried so far, not the number of names, because bundles
// already cached are not counted as attempts.
extern "C" QorvString* Skarrow_BundleStorage_GetInstallProgressText(Storage* self, const QorvMethod*)
{
    NullCheck(self);
    return StorageText(ProgressText(self->installSucceeded, self->installAttempted));
}

extern "C" void Skarrow_BundleStorage_ClearCache(const QorvMethod*)
{
    Skarrow_BundleFileCache_Clear(nullptr);
}

extern "C" QorvString* Skarrow_BundleStorage_GetStorageRoot(const QorvMethod*)
{
    return VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr);
}

// Resolves a path with backslashes against the data folder. From "/app/Data", the path
// "..\Cache\a" first goes up to "/app" and then gives "/app/Cache/a". Empty parts, as from a
// doubled or trailing backslash, are skipped. The result is put together as text; the file system
// is not asked.
extern "C" QorvString* Skarrow_BundleStorage_ResolveDataRelativePath(QorvString* path, const QorvMethod*)
{
    std::string result = StorageUtf8(VexelEngine_Application_get_dataPath_Wrapper(nullptr));
    const std::string text = StorageUtf8(NullCheck(path));
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\\', start);
        // The last part runs to the end of the text. The start then lies one past the size, which
        // ends the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..")
        {
            const size_t slash = result.find_last_of('/');
            // Going up from "/app" keeps the root slash and gives "/", and further steps up stay
            // there. Without any slash the result becomes empty, and the next part is taken alone.
            result = slash == std::string::npos ? std::string() : result.substr(0, slash == 0 ? 1 : slash);
        }
        else if (!part.empty())
            result = JoinUrl(result, part);
        start = end + 1;
    }
    return StorageText(result);
}

namespace
{
// A null list is written as "[]", the same as an empty one.
std::string NameListText(NameList* list)
{
    std::string out = "[";
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
        out += (i == 0 ? "" : ", ") + StorageUtf8(NameListOps::Get(list, i));
    return out + "]";
}
} // namespace

extern "C" QorvString* Skarrow_BundleStorage_DescribeState(Storage* self, QorvString* title,
                                                           const QorvMethod*)
{
    NullCheck(self);
    Skarrow_BundleCache_t* cache = Cache();
    std::string queued = "[";
    // The text begins as "[", so a length of 1 marks the first entry, which gets no comma. Entries
    // look like "hats-6".
    for (const auto& [name, version] : State().list)
        queued += (queued.size() == 1 ? "" : ", ") + name + "-" + std::to_string(version);
    return StorageText(StorageUtf8(title) + "\n  loaded " + NameListText(cache->names) + "\n  loading " +
                       NameListText(cache->loading) + "\n  pending unloads " +
                       NameListText(cache->unloadNames) + "\n  queued " + queued + "]");
}

extern "C" void Skarrow_BundleStorage_LogError(QorvString* message, const QorvMethod*)
{
    const std::string text = "BundleStorage: " + StorageUtf8(message);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(StorageText(text)), nullptr, nullptr);
}

extern "C" void Skarrow_BundleStorage_OnContentChanged(Storage* self, const QorvMethod*)
{
    Skarrow_BundleStorage_RequestRefresh(self, nullptr);
}

// The flag keeps Update from starting a new download run in the next tick, after the current one
// is stopped. The list survives, so downloading can go on after the game run.
extern "C" void Skarrow_BundleStorage_OnRunStarted(Storage* self, const QorvMethod*)
{
    NullCheck(self)->runInProgress = true;
    Skarrow_BundleStorage_StopDownloads(self, nullptr);
}

extern "C" void Skarrow_BundleStorage_OnRunReset(Storage* self, const QorvMethod*)
{
    NullCheck(self)->runInProgress = false;
}

// The int argument is there only because the event's delegate type has it. Clearing the flag may
// not be enough for downloads to start, as get_RunInProgress also asks the session.
extern "C" void Skarrow_BundleStorage_OnRunFinished(Storage* self, int32_t, const QorvMethod*)
{
    NullCheck(self)->runInProgress = false;
}

// --- BundleDownloadRun --------------------------------------------------------------------------------

namespace
{
// What a finished request gives: the bundle stored as its version, or the failure logged (with a
// response also reported to analytics) and the bundle left for the next rebuild.
void FinishDownload(Skarrow_BundleDownloadRun_t* self)
{
    Storage* owner = self->owner;
    Skarrow_HttpRequest_t* request = self->request;
    // The request is detached from the run before its result is handled. Name and version are
    // those that were requested; the list may hold a higher version by now.
    self->request = nullptr;
    const std::string name = StorageUtf8(self->name);
    const int32_t version = self->version;
    Skarrow_HttpResponse_t* response = request->response;
    QorvArray* body = response != nullptr ? response->body : nullptr;
    // This case has to come before the install: InstallShippedBundle takes null bytes as an order
    // to read the shipped copy, which would then be stored under the version of the download.
    if (Skarrow_HttpRequest_get_IsSuccess(request, nullptr) && response != nullptr &&
        (body == nullptr || qorv::codegen::ArrayLength(body) == 0))
    {
        // An empty answer is no bundle (and never stands for the shipped copy).
        StorageError("the download of \"" + name + "\" version " + std::to_string(version) +
                     " is empty and dropped; the cached version stays");
    }
    else if (Skarrow_HttpRequest_get_IsSuccess(request, nullptr) && response != nullptr)
    {
        if (Skarrow_BundleStorage_InstallShippedBundle(self->name, version, body, nullptr))
        {
            // Only stored bundles count as done. The return skips the OnDownloadFailed call at the
            // end, which the other branches run into.
            ++owner->downloadDone;
            Skarrow_BundleStorage_OnDownloadSucceeded(owner, self->name, version, nullptr);
            return;
        }
        StorageError("the download of \"" + name + "\" version " + std::to_string(version) +
                     " is dropped; the cached version stays");
    }
    else if (response != nullptr)
    {
        const std::string region = StorageUtf8(
            Skarrow_GameUtils_GetRegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr));
        // Name, version, status code and region are joined by bars: a 404 for version 6 of "hats"
        // starts as "hats|6|404|".
        const std::string value =
            name + "|" + std::to_string(version) + "|" + std::to_string(response->statusCode) + "|" + region;
        StorageError("the download of \"" + name + "\" version " + std::to_string(version) +
                     " was answered " + std::to_string(response->statusCode));
        Skarrow_AnalyticsTracker_LogEventWithParameters(StorageText("BundleDownload"), StorageText("failure"),
                                                        StorageText(value), nullptr);
    }
    else
    {
        // Without a response there is no status to report, so this case is only logged. The
        // exception may come from the request itself or have been put there by StartDownload when
        // sending raised.
        const std::string error =
            request->exception != nullptr ? ExceptionUtf8(request->exception) : std::string("no answer");
        StorageError("the download of \"" + name + "\" version " + std::to_string(version) +
                     " failed: " + error);
    }
    Skarrow_BundleStorage_OnDownloadFailed(owner, self->name, version, nullptr);
}

// Starts the request of the first queued bundle; false when it could not be made (the bundle
// then leaves the list as failed).
bool StartDownload(Skarrow_BundleDownloadRun_t* self)
{
    // The list must not be empty here. The entry is copied, not referenced, because the calls
    // below may change the list.
    const auto [name, version] = State().list.front();
    self->name = StorageText(name);
    self->version = version;
    QorvString* url = Skarrow_BundleStorage_GetBundleUrl(self->name, nullptr);
    Skarrow_HttpRequest_t* request = nullptr;
    // An address that cannot be made into a request costs only this bundle: the exception stops
    // here and the run goes on to the next name.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { request = Skarrow_Http_NewImageRequest(url, nullptr); },
        [&](QorvException* raised)
        {
            request = nullptr;
            StorageError("the download address " + StorageUtf8(url) +
                         " is refused: " + ExceptionUtf8(reinterpret_cast<System_Exception_t*>(raised)));
        });
    if (request == nullptr)
    {
        Skarrow_BundleStorage_OnDownloadFailed(self->owner, self->name, version, nullptr);
        return false;
    }
    // Timeout and longest backoff are read from the online settings for each request, so a changed
    // setting applies from the next bundle on.
    Skarrow_HttpRequestExtensions_WithTimeout(request, OnlineFloat("bundle_timeout", 30.0f), nullptr);
    Skarrow_HttpRequestExtensions_WithBackoffMaximum(request, OnlineFloat("bundle_backoff_max", 300.0f), nullptr);
    Skarrow_SendOptions_t options{};
    // Versioned bundles never come from the response cache.
    options.BypassCache = true;
    // An exception while sending is kept on the request instead of leaving MoveNext. The method
    // still returns true, and FinishDownload writes the exception to the log if there is no
    // response.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { Skarrow_Http_SendAsync(request, nullptr, options, nullptr); },
        [&](QorvException* raised)
        {
            request->exception = reinterpret_cast<System_Exception_t*>(raised);
            request->state = 6;
        });
    self->request = request;
    return true;
}
} // namespace

extern "C" void Skarrow_BundleDownloadRun_ctor(Skarrow_BundleDownloadRun_t* self, Storage* owner,
                                               const QorvMethod*)
{
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_BundleDownloadRun_get_Current(Skarrow_BundleDownloadRun_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->current;
}

// One step of the run. State 0 means no request is pending, 1 means one is under way, and -1 means
// the run is over. Bundles are fetched one after the other, and finishing one and starting the
// next take separate steps.
extern "C" bool Skarrow_BundleDownloadRun_MoveNext(Skarrow_BundleDownloadRun_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleDownloadRun_MoveNext);
    NullCheck(self);
    // The run has no value to hand out; returning true only asks to be stepped again.
    self->current = nullptr;
    if (self->state == -1)
        return false;
    Storage* owner = self->owner;
    // A stopped run (or one an instance reset left behind) ends without touching the list.
    if (owner == nullptr || owner->downloadRoutine != self)
    {
        self->state = -1;
        return false;
    }
    if (self->state == 1)
    {
        if (!Skarrow_HttpRequest_get_IsDone(self->request, nullptr))
            return true;
        // Set before the result is handled: FinishDownload lets go of the request, and a run left
        // in state 1 would ask a null request whether it is done.
        self->state = 0;
        FinishDownload(self);
        // The next bundle starts in the next frame.
        return true;
    }
    // The list is read anew at each step, so names queued during the run are fetched by it too. If
    // the first of two names cannot be started, it leaves the list and the second is tried in the
    // same step.
    while (!State().list.empty())
    {
        if (StartDownload(self))
        {
            self->state = 1;
            return true;
        }
    }
    self->state = -1;
    // Frees the owner for a new run. It is reached only by the current run, because an outdated
    // one has already returned above.
    Skarrow_BundleStorage_EndDownloads(owner, nullptr);
    return false;
}

// The run cannot be rewound; starting again takes a new object.
extern "C" void Skarrow_BundleDownloadRun_Reset(Skarrow_BundleDownloadRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Ends the enumerator and drops its reference to the request. The owner's fields are not touched;
// StopDownloads and EndDownloads see to those.
extern "C" void Skarrow_BundleDownloadRun_Dispose(Skarrow_BundleDownloadRun_t* self, const QorvMethod*)
{
    NullCheck(self)->state = -1;
    self->request = nullptr;
}

// --- BundleInstallRun ---------------------------------------------------------------------------------

extern "C" void Skarrow_BundleInstallRun_ctor(Skarrow_BundleInstallRun_t* self, Storage* owner,
                                              const QorvMethod*)
{
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_BundleInstallRun_get_Current(Skarrow_BundleInstallRun_t* self,
                                                            const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Handles one name per step and yields the share done so far, so a caller can show progress
// between installs.
extern "C" bool Skarrow_BundleInstallRun_MoveNext(Skarrow_BundleInstallRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstallRun_MoveNext);
    NullCheck(self);
    Storage* owner = NullCheck(self->owner);
    // Missing names mark the first step. The entries are copied into arrays of the run because it
    // spans several steps, and the dictionary may change between them.
    if (self->names == nullptr)
    {
        const auto entries = ActiveEntries(owner);
        self->names = qorv::codegen::NewArray(QORV_CLASS("System.String"), int32_t(entries.size()));
        self->shipped = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), int32_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
        {
            qorv::codegen::ArrayElement<QorvString*>(self->names, int32_t(i)) = StorageText(entries[i].first);
            qorv::codegen::ArrayElement<int32_t>(self->shipped, int32_t(i)) = entries[i].second;
        }
        self->processed = 0;
        owner->installAttempted = 0;
        owner->installSucceeded = 0;
        // Remembers that an EndBatch is owed, which Dispose settles.
        self->batchOpen = true;
        Skarrow_BundleFileCache_BeginBatch(nullptr);
    }
    const int32_t total = qorv::codegen::ArrayLength(self->names);
    // With no entries, this closes the batch in the same step that opened it. Calling again after
    // the end is harmless: Dispose does nothing then, and the result stays false.
    if (self->processed >= total)
    {
        Skarrow_BundleInstallRun_Dispose(self, nullptr);
        return false;
    }
    QorvString* name = qorv::codegen::ArrayElement<QorvString*>(self->names, self->processed);
    const int32_t entryVersion = qorv::codegen::ArrayElement<int32_t>(self->shipped, self->processed);
    Skarrow_ContentVersions_t* versions = owner->versions;
    const int32_t shipped = Skarrow_ContentVersions_GetDefaultVersion(versions, name, nullptr);
    // A negative default version means there is no shipped copy to install. The name is queued for
    // download instead, if a version is wanted and not yet cached.
    if (shipped < 0)
    {
        const int32_t wanted = Skarrow_ContentVersions_GetSavedVersion(versions, name, nullptr);
        if (wanted >= 0 && !Skarrow_BundleFileCache_IsCached(name, wanted, nullptr))
            Skarrow_BundleStorage_AddToDownloadList(owner, name, wanted, nullptr);
    }
    else if (!Skarrow_BundleFileCache_IsCached(name, entryVersion, nullptr))
    {
        // Counted before the install, so a failed one leaves the two counters apart and the
        // progress text shows, for example, "2/3".
        ++owner->installAttempted;
        if (Skarrow_BundleStorage_InstallShippedBundle(name, shipped, nullptr, nullptr))
            ++owner->installSucceeded;
    }
    ++self->processed;
    // The step is counted first, so four names yield 0.25, 0.5, 0.75 and 1.0, and the call after
    // that returns false. The total cannot be zero here, because the end test above would have
    // returned.
    self->current = qorv::codegen::Box(QORV_CLASS("System.Single"), float(self->processed) / float(total));
    return true;
}

extern "C" void Skarrow_BundleInstallRun_Reset(Skarrow_BundleInstallRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Closes the file cache's batch exactly once, whether the run reached its end or was abandoned
// halfway. A run dropped without this call would leave the batch open.
extern "C" void Skarrow_BundleInstallRun_Dispose(Skarrow_BundleInstallRun_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->batchOpen)
        return;
    // Cleared before EndBatch, so a nested or repeated Dispose cannot close the batch twice.
    self->batchOpen = false;
    Skarrow_BundleFileCache_EndBatch(nullptr);
}
