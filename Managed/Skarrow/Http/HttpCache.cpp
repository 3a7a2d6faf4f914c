// Skarrow.HttpResponseCache, HttpCacheEntry and HttpCacheRecord (Http.decl) over the cache's
// files (HttpCacheFiles.h).
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpCacheFiles.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/EngineHttpRequest.h"
#include "Skarrow/HttpCacheEntry.h"
#include "Skarrow/HttpCacheRecord.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseCache.h"
#include "Skarrow/HttpStatusText.h"
#include "mscorlib/Exception.h"
#include "Skarrow/HttpCache.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;
using namespace SkarrowHttpBodies;

namespace SkarrowHttpCache
{
// The names a 304 answer refreshes in the stored response headers.
constexpr const char16_t* kMergedNames[] = {u"ETag", u"Expires", u"Vary", u"Last-Modified", u"Cache-Control", u"Date"};

// Nanoseconds divided by 100 are date ticks, so the result compares directly with a parsed Expires
// date.
int64_t NowTicks()
{
    return SkarrowTimeText::kEpochTicks + UtcNowNanoseconds() / 100;
}

// Whole seconds since 1970, the unit of a record's stored time; the fraction is dropped.
int64_t NowSeconds()
{
    return UtcNowNanoseconds() / kNanosecondsPerSecond;
}

// Copies the managed collection into C++ strings, so a record built from it shares nothing with
// headers that change later. A name with two values becomes one entry with a list of two.
SkarrowHttp::HeaderEntries EntriesOf(Skarrow_HttpHeaders_t* headers)
{
    SkarrowHttp::HeaderEntries entries;
    HeaderMapOps::ForEach(NullCheck(headers)->entries,
                          [&](QorvString* name, HeaderValues* values)
                          {
                              std::vector<std::u16string> list;
                              for (int32_t i = 0; i < ValueListOps::Count(values); ++i)
                                  list.emplace_back(View(ValueListOps::Get(values, i)));
                              entries.emplace_back(std::u16string(View(name)), std::move(list));
                          });
    return entries;
}

// The reverse of EntriesOf: each value is added by its own call, so several values of one name are
// handed over one by one and never joined into one text here. An entry with an empty value list
// adds nothing.
Skarrow_HttpHeaders_t* HeadersOf(QorvClass* headersClass, const SkarrowHttp::HeaderEntries& entries)
{
    auto* headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(headersClass);
    Skarrow_HttpHeaders_ctor(headers, nullptr);
    for (const auto& [name, values] : entries)
        for (const std::u16string& value : values)
            Skarrow_HttpHeaders_Add_String_Object(headers, NewText(name), &NewText(value)->object, nullptr);
    return headers;
}

// Callers take an empty result to mean that the header is absent.
std::u16string Header(Skarrow_HttpHeaders_t* headers, const char16_t* name)
{
    return std::u16string(View(Skarrow_HttpHeaders_Get_String(headers, NewText(std::u16string_view(name)), nullptr)));
}

// The fallback is passed as a UTC date (kind 1). With fallback 0, the callers' comparisons with
// the current time treat a header without a usable date as long expired.
int64_t DateTicks(Skarrow_HttpHeaders_t* headers, const char16_t* name, int64_t fallback)
{
    System_DateTime_t fallbackDate{};
    fallbackDate.ticks = fallback;
    fallbackDate.kind = 1;
    return Skarrow_HttpHeaders_GetDate(headers, NewText(std::u16string_view(name)), fallbackDate, false, nullptr).ticks;
}

void Log(bool warning, const std::string& text, const QorvMethod* logWarning)
{
    if (warning)
        CallMethod<void>(logWarning, &NewText("[Http] " + text)->object);
    else
        Skarrow_EngineHttpRequest_LogError(NewText(text), nullptr);
}

// Rewrites only the record after a 304 answer, with a new stored time. The body file is read to
// compute its digest and is not written. If it has vanished, the record gets the digest of an
// empty text; BodyMatches then refuses the missing body, and the next Lookup deletes the entry. A
// failed write is only logged, so the answer in progress can still be served.
void WriteRecord(Skarrow_HttpCacheEntry_t* entry, Skarrow_HttpHeaders_t* response, Skarrow_HttpHeaders_t* request)
{
    SkarrowHttp::CacheRecord record;
    record.storedSeconds = NowSeconds();
    record.response = EntriesOf(response);
    record.request = EntriesOf(request);
    // The body stays as it is; the record names it by its digest again.
    const std::optional<std::string> body = SkarrowHttp::CacheFiles::Read(Utf8(entry->BodyPath));
    record.bodyDigest = SkarrowHttp::BodyDigest(body.value_or(std::string()));
    if (!SkarrowHttp::CacheFiles::Write(Utf8(entry->RecordPath), SkarrowHttp::WriteCacheRecord(record)))
        Skarrow_EngineHttpRequest_LogError(
            NewText("The cache record " + Utf8(entry->RecordPath) + " cannot be written."), nullptr);
}

// The record goes first: if the work stops between the two removals, a body without a record is
// left, which Lookup treats as a miss.
void DeleteEntry(const std::string& recordPath)
{
    SkarrowHttp::CacheFiles::Remove(recordPath);
    const size_t suffix = std::char_traits<char>::length(SkarrowHttp::kCacheRecordSuffix);
    // The body's path is the record's without its suffix, so "folder/AB.meta" leads to
    // "folder/AB". The length check keeps the subtraction from wrapping below zero.
    if (recordPath.size() > suffix)
        SkarrowHttp::CacheFiles::Remove(recordPath.substr(0, recordPath.size() - suffix));
}

// The pointer refers into the given entries and is valid only while they live unchanged; null
// means that no name matches. The first match wins.
const SkarrowHttp::HeaderEntries::value_type* FindEntry(const SkarrowHttp::HeaderEntries& entries,
                                                        std::u16string_view name)
{
    for (const auto& entry : entries)
        if (SkarrowHttp::EqualsIgnoreCase(entry.first, name))
            return &entry;
    return nullptr;
}
} // namespace SkarrowHttpCache

using namespace SkarrowHttpCache;

extern "C" void Skarrow_HttpCacheRecord_ctor(Skarrow_HttpCacheRecord_t*, const QorvMethod*) {}

extern "C" void Skarrow_HttpCacheEntry_ctor(Skarrow_HttpCacheEntry_t* self, const QorvMethod*)
{
    // Lookup's early returns rely on this default: only a fresh stored record sets it to false.
    NullCheck(self)->MustRequest = true;
}

// Works out the default folder on first use and keeps it in a static field, so the folder is
// created once and not on every call. Raises an invalid-operation exception when the platform
// gives no cache path.
extern "C" QorvString* Skarrow_HttpResponseCache_get_Folder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseCache_get_Folder);
    auto* statics = static_cast<Skarrow_HttpResponseCache_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.HttpResponseCache")));
    if (statics->folder == nullptr)
    {
        QorvString* caches = CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_temporaryCachePath"));
        if (caches == nullptr || caches->length == 0)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
                "The application's cache folder is not known: the HTTP cache has no place."));
        statics->folder = NewText(Utf8(caches) + "/HttpCache");
        SkarrowHttp::CacheFiles::MakeFolder(Utf8(statics->folder));
    }
    return statics->folder;
}

// Setting null clears the stored folder, so the next get_Folder works out the default again. Files
// in the previous folder are neither moved nor deleted.
extern "C" void Skarrow_HttpResponseCache_set_Folder(QorvString* folder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseCache_set_Folder);
    static_cast<Skarrow_HttpResponseCache_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.HttpResponseCache")))
        ->folder = folder;
    if (folder != nullptr)
        SkarrowHttp::CacheFiles::MakeFolder(Utf8(folder));
}

// Finds the stored answer for a request before it is sent. Null means the request is not a GET and
// has no cache entry. An entry without a Record is a miss that Update may fill. A Record with
// MustRequest false can be served at once, and one with MustRequest true has to be confirmed by
// the server first.
extern "C" Skarrow_HttpCacheEntry_t* Skarrow_HttpResponseCache_Lookup(Skarrow_HttpRequest_t* request,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseCache_Lookup);
    NullCheck(request);
    if (!SkarrowHttp::EqualsIgnoreCase(View(request->method_), u"GET"))
        return nullptr;
    auto* entry = qorv::codegen::New<Skarrow_HttpCacheEntry_t>(QORV_CLASS("Skarrow.HttpCacheEntry"));
    Skarrow_HttpCacheEntry_ctor(entry, nullptr);
    const std::string folder = Utf8(Skarrow_HttpResponseCache_get_Folder(nullptr));
    const std::string bodyPath = folder + "/" + SkarrowHttp::CacheFileName(Utf8(request->uri));
    const std::string recordPath = bodyPath + SkarrowHttp::kCacheRecordSuffix;
    // The paths are set before anything is read, so that even a miss tells Update where to store
    // the answer.
    entry->BodyPath = NewText(bodyPath);
    entry->RecordPath = NewText(recordPath);
    const std::optional<std::string> bytes = SkarrowHttp::CacheFiles::Read(recordPath);
    if (!bytes)
        return entry;
    SkarrowHttp::CacheRecord stored;
    std::string error;
    if (!SkarrowHttp::ReadCacheRecord(*bytes, stored, error))
    {
        // A damaged record is a miss for this sender and every later one.
        Skarrow_EngineHttpRequest_LogError(
            NewText("The cache record " + recordPath + " cannot be read (" + error + "); it is deleted."), nullptr);
        DeleteEntry(recordPath);
        return entry;
    }
    // The body is read here only to compare it with the digest; Serve reads it again when the
    // entry is used.
    if (!SkarrowHttp::CacheFiles::BodyMatches(stored, SkarrowHttp::CacheFiles::Read(bodyPath)))
    {
        // A replacement cut off between its two renames: the body is not the one the record
        // describes, so neither is used.
        Skarrow_EngineHttpRequest_LogError(
            NewText("The cache body of " + recordPath + " does not match its record; the entry is deleted."), nullptr);
        DeleteEntry(recordPath);
        return entry;
    }
    QorvClass* headersClass = QORV_CLASS("Skarrow.HttpHeaders");
    auto* record = qorv::codegen::New<Skarrow_HttpCacheRecord_t>(QORV_CLASS("Skarrow.HttpCacheRecord"));
    record->StoredTime.ticks = SkarrowTimeText::kEpochTicks + stored.storedSeconds * SkarrowTimeText::kTicksPerSecond;
    record->StoredTime.kind = 1;
    record->ResponseHeaders = HeadersOf(headersClass, stored.response);
    record->RequestHeaders = HeadersOf(headersClass, stored.request);

    // Vary names the request headers the stored answer depends on. If it says Accept-Language and
    // the stored request had "en" while this one has "de", the entry is returned without a Record
    // and the request goes out unconditionally. A header missing from both requests counts as
    // equal.
    const std::u16string vary = Header(record->ResponseHeaders, u"Vary");
    if (!vary.empty())
    {
        // A lone "*" means that no later request can be matched to the stored one.
        if (SkarrowHttp::Trim(vary) == u"*")
            return entry;
        for (const std::u16string& name : SkarrowHttp::SplitHeaderValues(vary))
            if (Header(request->headers, name.c_str()) != Header(record->RequestHeaders, name.c_str()))
                return entry;
    }
    // Attached only after the Vary check, because Update and Serve take a non-null Record as an
    // answer that fits this request.
    entry->Record = record;
    // Strictly before: a record whose Expires equals the current tick already needs a request. A
    // record without Expires gets tick 0 and is never fresh.
    if (NowTicks() < DateTicks(record->ResponseHeaders, u"Expires", 0))
    {
        entry->MustRequest = false;
        return entry;
    }
    // These calls change the caller's request, so Lookup has to run before it is sent. The
    // validators let the server answer 304 without a body; a record that has neither leads to a
    // plain request.
    const std::u16string etag = Header(record->ResponseHeaders, u"ETag");
    if (!etag.empty())
        Skarrow_HttpHeaders_Set_String_String(request->headers, QORV_STRING("If-None-Match"), NewText(etag), nullptr);
    const std::u16string modified = Header(record->ResponseHeaders, u"Last-Modified");
    if (!modified.empty())
        Skarrow_HttpHeaders_Set_String_String(request->headers, QORV_STRING("If-Modified-Since"), NewText(modified),
                                              nullptr);
    return entry;
}

// Settles what the entry holds once the request has finished. A Record left in it means that Serve
// can answer from the store; a null Record means that the request's own outcome stands. Uses the
// paths and the Record that Lookup put there, so the entry must come from Lookup for the same
// request.
extern "C" void Skarrow_HttpResponseCache_Update(Skarrow_HttpRequest_t* request, Skarrow_HttpCacheEntry_t* entry,
                                                 bool useCacheOnError, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseCache_Update);
    NullCheck(request);
    NullCheck(entry);
    Skarrow_HttpResponse_t* response = request->response;
    if (response == nullptr)
    {
        // No response at all, as opposed to an error status: the stored record survives only if
        // the caller accepts it on errors. The URL is logged without its credentials.
        if (useCacheOnError && entry->Record != nullptr)
            Log(true, "The request " + SkarrowHttp::WithoutCredentials(Utf8(request->uri)) +
                          " got no answer; the stored response is used.",
                QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"));
        else
            entry->Record = nullptr;
        return;
    }
    Skarrow_HttpHeaders_t* headers = response->headers;
    // An ETag or Last-Modified is enough even when Expires has passed, since the next Lookup can
    // then ask the server to confirm the stored body. Without either, only an Expires in the
    // future makes storing worthwhile.
    const bool cacheable = !Header(headers, u"ETag").empty() || !Header(headers, u"Last-Modified").empty() ||
                           DateTicks(headers, u"Expires", 0) > NowTicks();
    if (response->statusCode == 304)
    {
        Skarrow_HttpCacheRecord_t* record = entry->Record;
        // Without a stored record there is nothing that the 304 could confirm, so the response
        // stays as it came.
        if (record == nullptr)
            return;
        // The confirming request replaces the stored one, so later Vary checks compare with the
        // headers that were sent last.
        record->RequestHeaders = HeadersOf(QORV_CLASS("Skarrow.HttpHeaders"), EntriesOf(request->headers));
        for (const char16_t* name : kMergedNames)
        {
            QorvString* key = NewText(std::u16string_view(name));
            // Only names present in the 304 answer are replaced. If it carries just Date, the
            // stored ETag and Expires stay as they were.
            if (!Skarrow_HttpHeaders_Contains(headers, key, nullptr))
                continue;
            Skarrow_HttpHeaders_Remove(record->ResponseHeaders, key, nullptr);
            Skarrow_HttpHeaders_Set_String_StringArray(record->ResponseHeaders, key,
                                                       Skarrow_HttpHeaders_GetValues(headers, key, nullptr), nullptr);
        }
        WriteRecord(entry, record->ResponseHeaders, record->RequestHeaders);
        return;
    }
    // Covers each status other than 200 and 304, so a 404 is treated like a 503: with
    // useCacheOnError the Record stays for Serve, otherwise it is dropped. The files on disk are
    // not touched.
    if (response->statusCode != 200)
    {
        if (!useCacheOnError)
            entry->Record = nullptr;
        return;
    }
    // A 200 brings its own body, so the old record must not be served in its place; Serve then
    // returns false and the live response is kept.
    entry->Record = nullptr;
    if (!cacheable)
        return;
    std::string body;
    // The length is checked first because an empty array has no element 0 whose address could be
    // taken. A null or empty body is stored as an empty file.
    if (response->body != nullptr && qorv::codegen::ArrayLength(response->body) > 0)
        body.assign(reinterpret_cast<const char*>(&qorv::codegen::ArrayElement<uint8_t>(response->body, 0)),
                    size_t(qorv::codegen::ArrayLength(response->body)));
    SkarrowHttp::CacheRecord record;
    record.storedSeconds = NowSeconds();
    record.response = EntriesOf(headers);
    record.request = EntriesOf(request->headers);
    // StoreEntry fills in the body digest, which is why it is not set above. A failure is logged
    // and the live response remains usable.
    if (!SkarrowHttp::CacheFiles::StoreEntry(Utf8(entry->BodyPath), Utf8(entry->RecordPath), body, std::move(record)))
        Skarrow_EngineHttpRequest_LogError(
            NewText("The cache entry " + Utf8(entry->BodyPath) + " cannot be written."), nullptr);
}

// Turns the entry's stored answer into the request's response. False leaves the request unchanged.
// On success the caller sees a complete 200 answer, even if the server sent 304, an error or
// nothing. Call it after Update, or directly after a Lookup that left MustRequest false.
extern "C" bool Skarrow_HttpResponseCache_Serve(Skarrow_HttpRequest_t* request, Skarrow_HttpCacheEntry_t* entry,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseCache_Serve);
    NullCheck(request);
    if (entry == nullptr || entry->Record == nullptr)
        return false;
    const std::optional<std::string> body = SkarrowHttp::CacheFiles::Read(Utf8(entry->BodyPath));
    // Stays null when the body file is empty or cannot be read, so the response is then built
    // without a byte array.
    QorvArray* bytes = nullptr;
    if (body && !body->empty())
    {
        bytes = qorv::codegen::NewArray(QORV_CLASS("System.Byte"), int32_t(body->size()));
        std::memcpy(&qorv::codegen::ArrayElement<uint8_t>(bytes, 0), body->data(), body->size());
    }
    auto* response = qorv::codegen::New<Skarrow_HttpResponse_t>(QORV_CLASS("Skarrow.HttpResponse"));
    Skarrow_HttpResponse_ctor_Int32_String_Skarrow_HttpHeaders_ByteArray(
        response, 200, Skarrow_HttpStatusText_ReasonPhrase(200, nullptr), entry->Record->ResponseHeaders, bytes,
        nullptr);
    request->response = response;
    // The stored answer replaces a failed attempt, so an exception kept on the request is cleared
    // with it.
    request->exception = nullptr;
    request->state = 3;
    return true;
}

// Deletes cached files by the bits of flags, which can be combined: 1 empties the folder, 2
// removes entries whose Expires has passed, and 4 removes entries older than maxAge seconds. With
// flags 6 and maxAge 3600, an entry stored 4000 seconds ago goes whatever its Expires says.
extern "C" void Skarrow_HttpResponseCache_Clean(int32_t flags, float maxAge, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseCache_Clean);
    const std::string folder = Utf8(Skarrow_HttpResponseCache_get_Folder(nullptr));
    if (!SkarrowHttp::CacheFiles::Exists(folder))
        return;
    // List returns a finished copy of the names, so removing files inside the loop does not
    // disturb the listing.
    if (flags & 1)
        for (const std::string& name : SkarrowHttp::CacheFiles::List(folder))
            SkarrowHttp::CacheFiles::Remove(folder + "/" + name);
    if ((flags & (2 | 4)) == 0)
        return;
    const std::string suffix = SkarrowHttp::kCacheRecordSuffix;
    for (const std::string& name : SkarrowHttp::CacheFiles::List(folder))
    {
        // Only records are examined; each body goes together with its record in DeleteEntry.
        // Temporary names such as "AB.meta.tmp-x1y2z3" do not end in the suffix and are passed
        // over, as is a file named just ".meta".
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        const std::optional<std::string> bytes = SkarrowHttp::CacheFiles::Read(path);
        SkarrowHttp::CacheRecord record;
        std::string error;
        // A record that cannot be read or parsed says nothing about its age, so it is deleted with
        // its body.
        if (!bytes || !SkarrowHttp::ReadCacheRecord(*bytes, record, error))
        {
            DeleteEntry(path);
            continue;
        }
        // Strictly greater: with maxAge 60, an entry of 60 seconds stays and one of 61 goes.
        bool expired = (flags & 4) && double(NowSeconds() - record.storedSeconds) > double(maxAge);
        if (!expired && (flags & 2))
        {
            // An entry without a readable Expires does not expire under flag 2. Lookup may still
            // confirm it through its validators, so it remains useful; only flag 4 removes it by
            // age.
            int64_t expires = SkarrowTimeText::kMaxTicks;
            if (const auto* entry = FindEntry(record.response, u"Expires"))
                if (const auto parsed = SkarrowTimeText::ParseRfc1123(SkarrowHttp::JoinHeaderValues(entry->second)))
                    expires = *parsed;
            expired = expires <= NowTicks();
        }
        if (expired)
            DeleteEntry(path);
    }
}

extern "C" void Skarrow_Http_CleanCache(int32_t flags, float maxAge, const QorvMethod*)
{
    Skarrow_HttpResponseCache_Clean(flags, maxAge, nullptr);
}
