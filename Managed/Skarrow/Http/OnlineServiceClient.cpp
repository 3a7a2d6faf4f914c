// Skarrow.OnlineServiceClient (OnlineServiceClient.decl): the client object, its stores and
// secrets, the request options and the answer checks; the map helpers of OnlineClientMaps.h.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <openssl/sha.h>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Managed/Skarrow/Http/OnlineClientMaps.h"
#include "Platform/Device/SecretStore.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/Clock.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/FriendRecord.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/Json.h"
#include "Skarrow/OfferEntry.h"
#include "Skarrow/OnlineClientFlow.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlinePictureChanged.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/OnlineSyncFinished.h"
#include "Skarrow/PreviousEventResult.h"
#include "Skarrow/SafeFile.h"
#include "VexelEngine/Application.h"
#include "mscorlib/Action.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Exception.h"
#include "Skarrow/OnlineServiceClient.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace SkarrowOnline
{
// .NET ticks count 100 ns steps from the start of year 1, so this is the tick count of 1970-01-01
// UTC and ten million ticks make one second. NowSeconds uses both constants to turn a DateTime
// into Unix seconds.
constexpr int64_t kTicksAtEpoch = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

// One shared set of class handles for the whole program. The client's constructor fills it, so
// NewMap, NewList, AsMap and AsList depend on a client having been constructed first.
Classes& Kinds()
{
    static Classes classes;
    return classes;
}

QorvString* Text(std::string_view utf8)
{
    return SkarrowHttpBodies::NewText(std::string(utf8));
}

// Null and empty text both come out as "", so a caller that must tell them apart has to test the
// pointer first.
std::string Utf8Of(QorvString* text)
{
    return text == nullptr ? std::string() : SkarrowHttpBodies::Utf8(text);
}

// Compares the characters exactly, with no case or culture rules. Null equals only null: a null
// and an empty string count as different here, although IsEmpty treats them alike.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

bool IsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

Map* NewMap()
{
    return MapOps::New(Kinds().map, 0, nullptr);
}

List* NewList()
{
    return ListOps::New(Kinds().list, 0);
}

// Returns nullptr for a null map, for a missing key and for a key stored with a null value. Has is
// the helper that tells the last two apart.
QorvObject* Get(Map* map, const char* key)
{
    QorvObject* value = nullptr;
    if (map != nullptr && MapOps::TryGetValue(map, Text(key), &value))
        return value;
    return nullptr;
}

// The class must match exactly, so any other kind of dictionary gives nullptr instead of being
// read through the wrong layout. This is what makes the unchecked cast valid, and it lets callers
// treat a value of the wrong type as absent.
Map* AsMap(QorvObject* value)
{
    return value != nullptr && value->klass == Kinds().map ? reinterpret_cast<Map*>(value) : nullptr;
}

List* AsList(QorvObject* value)
{
    return value != nullptr && value->klass == Kinds().list ? reinterpret_cast<List*>(value) : nullptr;
}

// Checks the class before the cast, so a number or a map stored under a key where text is expected
// reads as nullptr.
QorvString* AsText(QorvObject* value)
{
    return value != nullptr && value->klass == qorv_defaults.stringClass ? reinterpret_cast<QorvString*>(value)
                                                                          : nullptr;
}

// Accepts a boxed int64, int32 or whole-number double, so a stored number reads the same whichever
// of the three it was boxed as. On a false return `out` keeps its old value.
bool AsLong(QorvObject* value, int64_t& out)
{
    if (value == nullptr)
        return false;
    if (value->klass == qorv_defaults.int64Class)
        out = qorv::codegen::Unbox<int64_t>(value, qorv_defaults.int64Class);
    else if (value->klass == qorv_defaults.int32Class)
        out = qorv::codegen::Unbox<int32_t>(value, qorv_defaults.int32Class);
    else if (value->klass == qorv_defaults.doubleClass)
    {
        const double number = qorv::codegen::Unbox<double>(value, qorv_defaults.doubleClass);
        // The range test comes first because converting a double outside the int64 range is
        // undefined in C++; 9.2e18 lies just under 2^63. It is written as a negation so that NaN,
        // which fails both comparisons, is refused too. The round trip then refuses fractions: 3.0
        // becomes 3 and passes, while 2.5 becomes 2 and fails.
        if (!(number >= -9.2e18 && number <= 9.2e18) || double(int64_t(number)) != number)
            return false;
        out = int64_t(number);
    }
    else
        return false;
    return true;
}

// Chains Get and AsMap, both of which accept null, so nested reads can be written without a check
// at each level.
Map* GetMap(Map* map, const char* key)
{
    return AsMap(Get(map, key));
}

List* GetList(Map* map, const char* key)
{
    return AsList(Get(map, key));
}

QorvString* GetText(Map* map, const char* key)
{
    return AsText(Get(map, key));
}

// The fallback covers a null map, a missing key, a value that is no number and a double with a
// fraction.
int64_t GetLong(Map* map, const char* key, int64_t fallback)
{
    int64_t value = 0;
    return AsLong(Get(map, key), value) ? value : fallback;
}

// Reads at 64 bits and then checks the range, so a value too large for int32 gives the fallback
// and not a truncated number: 3000000000 is above 2147483647 and returns `fallback`.
int32_t GetInt(Map* map, const char* key, int32_t fallback)
{
    const int64_t value = GetLong(map, key, fallback);
    return value < INT32_MIN || value > INT32_MAX ? fallback : int32_t(value);
}

// Only a boxed boolean true counts. A missing key, the number 1 or the text "true" all give false.
bool GetBool(Map* map, const char* key)
{
    QorvObject* value = Get(map, key);
    return value != nullptr && value->klass == qorv_defaults.booleanClass &&
           qorv::codegen::Unbox<bool>(value, qorv_defaults.booleanClass);
}

// True also for a key whose stored value is null, which Get reports in the same way as a missing
// key.
bool Has(Map* map, const char* key)
{
    return map != nullptr && MapOps::ContainsKey(map, Text(key));
}

// Adds the key or replaces its value. Unlike the reading helpers it raises on a null map, since a
// write that went nowhere would be lost without notice. It doesn't mark a store as changed; that
// is left to the caller.
void Set(Map* map, const char* key, QorvObject* value)
{
    MapOps::Set(NullCheck(map), Text(key), value);
}

void SetText(Map* map, const char* key, QorvString* value)
{
    Set(map, key, reinterpret_cast<QorvObject*>(value));
}

// Boxes as int64, one of the types AsLong accepts, so GetLong and GetInt can read the value back.
void SetLong(Map* map, const char* key, int64_t value)
{
    Set(map, key, qorv::codegen::Box(qorv_defaults.int64Class, value));
}

void SetBool(Map* map, const char* key, bool value)
{
    Set(map, key, qorv::codegen::Box(qorv_defaults.booleanClass, value));
}

// Returns whether the key was there; a null map counts as not holding it.
bool Remove(Map* map, const char* key)
{
    return map != nullptr && MapOps::Remove(map, Text(key));
}

void RemoveAt(List* list, int32_t index)
{
    if (list == nullptr || index < 0 || index >= list->_size)
        return;
    // Moves the later items down by one and keeps their order. With [A, B, C] and index 1, C moves
    // to slot 1, the size drops to 2 and slot 2 is cleared. For the last item the loop doesn't run
    // at all.
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(list->_items, i) = qorv::codegen::ArrayElement<QorvObject*>(list->_items, i + 1);
    --list->_size;
    // _size is already lowered here, so this is the slot just past the end. Without the clearing,
    // the array would go on referring to an object that is no longer in the list and keep it
    // alive.
    qorv::codegen::ArrayElement<QorvObject*>(list->_items, list->_size) = nullptr;
    // List enumerators compare this number to notice a change, so an enumeration that is under way
    // can tell that the list was altered.
    ++list->_version;
}

// Whole seconds since 1970 in UTC, read through the game's Clock and not straight from the system.
int64_t NowSeconds()
{
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    const int64_t ticks = now.ticks - kTicksAtEpoch;
    // Rounds down on both sides of 1970, whereas C++ division rounds toward zero. One tick before
    // 1970 gives -((1 + 9999999) / 10000000) = -1, where a plain division would give 0.
    return ticks >= 0 ? ticks / kTicksPerSecond : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}

// The result of Load isn't looked at. The string starts empty, and SessionToken and LinkToken take
// an empty one to mean that there is no secret.
std::string LoadSecret(const char* name)
{
    std::string value;
    GetPlatformSecretStore().Load(name, value);
    return value;
}

void SaveSecret(const char* name, const std::string& value)
{
    GetPlatformSecretStore().Save(name, value);
}

void EraseSecret(const char* name)
{
    GetPlatformSecretStore().Erase(name);
}

// SHA-1 of the string's bytes as 40 lower-case hex digits. Equal input gives equal output, so the
// result can stand for a longer text in comparisons.
std::string Fingerprint(const std::string& text)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest)
    {
        // High half of the byte first, then the low half: 0xa7 becomes "a7". Both digits are
        // written even for small bytes, which keeps the length fixed.
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}
} // namespace SkarrowOnline

namespace
{
using namespace SkarrowOnline;

Skarrow_OnlineServiceClient_StaticFields* ClientStatics(QorvClass* klass)
{
    return Skarrow_OnlineServiceClient_Statics(klass);
}

// Places the file in the app's persistent data folder. The slash is added only if the folder
// doesn't already end in one; with an empty folder the bare name is returned.
std::string StorePath(QorvString* name)
{
    std::string folder = Utf8Of(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr));
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + Utf8Of(name);
}

// Whether the URL is one the client sends to: https with a host, or plain http to the loopback
// host (the tests' server).
bool AcceptableBaseUrl(const std::string& url)
{
    // Cuts the host out of what follows the scheme. For "example.com:8443/v1?x=1" the authority
    // ends at the first "/", giving "example.com:8443", and the part after the last colon is
    // dropped, leaving "example.com".
    auto hostOf = [](const std::string& rest) {
        const size_t end = rest.find_first_of("/?#");
        std::string authority = rest.substr(0, end);
        // User info before an "@" can make an address look as if it led to another host, so such
        // an authority yields no host and both schemes then refuse the URL.
        if (authority.find('@') != std::string::npos)
            return std::string();
        const size_t colon = authority.rfind(':');
        return colon == std::string::npos ? authority : authority.substr(0, colon);
    };
    if (url.rfind("https://", 0) == 0)
        return !hostOf(url.substr(8)).empty();
    if (url.rfind("http://", 0) == 0)
    {
        // The whole host is compared, not its beginning, so "localhost.example.com" isn't taken
        // for the loopback host.
        const std::string host = hostOf(url.substr(7));
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    }
    return false;
}

// Reads the setting at each call, so a changed setting takes effect at the next use. The value is
// narrowed to float, the type of the request fields it ends up in.
float SettingDouble(const char* key, double fallback)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    return float(Skarrow_OnlineSettings_GetDouble(settings, Text(key), fallback, nullptr));
}
} // namespace

// --- Creation ---------------------------------------------------------------------------------------

extern "C" void Skarrow_OnlineServiceClient_cctor(const QorvMethod* method)
{
    // Runs as the class's static constructor and fills `listKeys`, which belongs to the class and
    // is shared by all clients.
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_cctor);
    QorvArray* keys = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(keys, 0) = QORV_STRING("list1");
    qorv::codegen::ArrayElement<QorvString*>(keys, 1) = QORV_STRING("list2");
    ClientStatics(QORV_CLASS("Skarrow.OnlineServiceClient"))->listKeys = keys;
}

// Builds a client from the stored files. The order matters: the class handles come first because
// loading needs them, then the stores and empty containers, then the rebuild calls, and the
// lifecycle handlers last, when there is a complete object to save.
extern "C" void Skarrow_OnlineServiceClient_ctor(Skarrow_OnlineServiceClient_t* self, QorvString* serviceKey,
                                                 int32_t level, int32_t bestScore, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_ctor);
    NullCheck(self);
    // Checked before any state is touched, so a bad key raises without a store being read or a
    // handler being registered.
    if (IsEmpty(serviceKey))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("serviceKey", "The service key must not be empty."));
    Classes& k = Kinds();
    k.map = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>");
    k.list = QORV_CLASS("System.Collections.Generic.List<System.Object>");
    k.friendRecord = QORV_CLASS("Skarrow.FriendRecord");
    k.friendMap = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.FriendRecord>");
    k.offerEntry = QORV_CLASS("Skarrow.OfferEntry");
    k.person = QORV_CLASS("Skarrow.OnlinePerson");
    k.flow = QORV_CLASS("Skarrow.OnlineClientFlow");
    k.action = QORV_CLASS("System.Action");
    (void)ClientStatics(QORV_CLASS("Skarrow.OnlineServiceClient"));

    // LoadStore gives nullptr for a file that is missing or can't be read, and AsMap gives nullptr
    // for JSON whose top level is no object. Each case becomes an empty map, so the three stores
    // are non-null from here on. It needs Kinds() to be filled, or AsMap would have no class to
    // compare with.
    auto loaded = [](const char* name) {
        Map* map = AsMap(Skarrow_OnlineServiceClient_LoadStore(Text(name), nullptr));
        return map != nullptr ? map : NewMap();
    };
    self->primary = loaded("online.json");
    self->friendsStore = loaded("online-friends.json");
    self->content = loaded("online-content.json");
    self->tierRecords = reinterpret_cast<QorvArray*>(qorv::codegen::NewArray(k.offerEntry, 0));
    self->friendRecords = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t,
                                                      QorvString*, Skarrow_FriendRecord_t*>::New(k.friendMap, 0, nullptr);
    // Both rebuild calls come after the stores are loaded and after `tierRecords` and
    // `friendRecords` exist, so they find every container in place.
    Skarrow_OnlineServiceClient_RebuildContentIndex(self, nullptr);
    Skarrow_OnlineServiceClient_RebuildFriendRecords(self, nullptr);
    // A key already in the store wins over the argument, which is used only when there is none, as
    // on a first start. A caller that wants to change the key calls SetServiceKey itself.
    if (GetText(self->primary, "serviceKey") == nullptr)
        Skarrow_OnlineServiceClient_SetServiceKey(self, serviceKey, nullptr);
    self->level = level;
    self->bestScore = bestScore;
    // One delegate bound to this client serves both events, so stores with changes are written
    // when the app is paused as well as when it quits. Mobile systems may end a paused app without
    // a quit event. It is kept in `saveHandler`, since removing the handler later needs a matching
    // delegate.
    auto* save = qorv::codegen::New<System_Action_t>(k.action);
    System_Action_ctor(save, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.OnlineServiceClient::OnLifecycleSave")),
                       nullptr);
    self->saveHandler = save;
    Skarrow_AppLifecycle_add_Paused(save, nullptr);
    Skarrow_AppLifecycle_add_Quitting(save, nullptr);
}

extern "C" void Skarrow_OnlineServiceClient_OnLifecycleSave(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    Skarrow_OnlineServiceClient_SaveDirtyStores(self, nullptr);
}

// The view is held by the class and not by a client, so it can be read without a client and is
// null until somebody sets it.
extern "C" Skarrow_OnlineSocialView_t* Skarrow_OnlineServiceClient_get_Social(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_get_Social);
    return ClientStatics(QORV_CLASS("Skarrow.OnlineServiceClient"))->social;
}

extern "C" void Skarrow_OnlineServiceClient_set_Social(Skarrow_OnlineSocialView_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_set_Social);
    ClientStatics(QORV_CLASS("Skarrow.OnlineServiceClient"))->social = value;
}

// --- Stores -------------------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_OnlineServiceClient_LoadStore(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_LoadStore);
    QorvString* text = nullptr;
    // Reading and parsing are caught separately. Each failure is logged with the store's name and
    // ends in a nullptr result, so a damaged file can't stop the client from being created.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] {
            // The second string is the same one that SaveStore passes when it writes. Change the
            // two together, or files already stored may no longer match.
            QorvArray* bytes = Skarrow_SafeFile_Read_String_String(Text(StorePath(name)), QORV_STRING("skarrow-online-store"),
                                                                   nullptr);
            System_Text_Encoding_t* utf8 = CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
            text = qorv::codegen::CallVirtual<QorvString*>(utf8, System_Text_Encoding_GetString_ByteArray_Slot, bytes);
        },
        [&](QorvException* raised) {
            // A missing file is the normal state before the first save, so it returns nullptr
            // without a log line. Other exceptions are logged below.
            if (qorv::vm::Object::IsInst(&raised->object, QORV_CLASS("System.IO.FileNotFoundException")) != nullptr)
                return;
            Skarrow_OnlineServiceClient_LogError(
                SkarrowHttpBodies::NewText(u"cannot load " + std::u16string(qorv::codegen::StringView(name)) + u": " +
                                           SkarrowHttpBodies::ExceptionText(reinterpret_cast<System_Exception_t*>(raised))),
                nullptr);
        });
    if (text == nullptr)
        return nullptr;
    QorvObject* parsed = nullptr;
    // Returns whatever the JSON holds at its top level, which may be a list or a plain value. The
    // caller checks the type.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { parsed = Skarrow_Json_Deserialize(text, nullptr); },
        [&](QorvException* raised) {
            Skarrow_OnlineServiceClient_LogError(
                SkarrowHttpBodies::NewText(u"cannot load " + std::u16string(qorv::codegen::StringView(name)) + u": " +
                                           SkarrowHttpBodies::ExceptionText(reinterpret_cast<System_Exception_t*>(raised))),
                nullptr);
        });
    return parsed;
}

// Writes `value` as JSON in UTF-8, or deletes the store when `value` is null. Exceptions are
// logged and not passed on, so callers such as the pause and quit handlers run to their end, but
// they get no sign of a failed save.
extern "C" void Skarrow_OnlineServiceClient_SaveStore(QorvString* name, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_SaveStore);
    const std::string path = StorePath(name);
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] {
            if (value == nullptr)
            {
                // The file and its numbered copies.
                QorvArray* candidates = CallMethod<QorvArray*>(
                    QORV_METHOD("Skarrow.SafeFile::GetCandidates"), Text(path), false);
                for (int32_t i = 0; i < qorv::codegen::ArrayLength(candidates); ++i)
                    std::remove(Utf8Of(qorv::codegen::ArrayElement<QorvString*>(candidates, i)).c_str());
                // The result of remove is ignored here and in the loop, so deleting a store that
                // doesn't exist does no harm.
                std::remove(path.c_str());
                return;
            }
            // The text and its bytes are complete before the file is touched. A value that can't
            // be serialized raises here and leaves the stored file as it was.
            QorvString* json = Skarrow_Json_Serialize(value, nullptr);
            System_Text_Encoding_t* utf8 = CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
            QorvArray* bytes = qorv::codegen::CallVirtual<QorvArray*>(utf8, System_Text_Encoding_GetBytes_Slot, json);
            Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
                Text(path), bytes, QORV_STRING("skarrow-online-store"), 0, -1, 0, 3, nullptr);
        },
        [&](QorvException* raised) {
            Skarrow_OnlineServiceClient_LogError(
                SkarrowHttpBodies::NewText(u"cannot save " + std::u16string(qorv::codegen::StringView(name)) + u": " +
                                           SkarrowHttpBodies::ExceptionText(reinterpret_cast<System_Exception_t*>(raised))),
                nullptr);
        });
}

// Removes the three store files and both secrets. It is static and works on storage only: maps
// held by a living client keep their contents.
extern "C" void Skarrow_OnlineServiceClient_DeleteStores(const QorvMethod*)
{
    for (const char* name : {"online.json", "online-friends.json", "online-content.json"})
        Skarrow_OnlineServiceClient_SaveStore(Text(name), nullptr, nullptr);
    EraseSecret("online.session");
    EraseSecret("online.link");
}

extern "C" void Skarrow_OnlineServiceClient_Forget(const QorvMethod*)
{
    Skarrow_OnlineServiceClient_DeleteStores(nullptr);
}

// Writes only the stores whose flag is set, so a pause without changes costs no file access. Code
// that alters `primary` or `friendsStore` has to set the matching flag, or the change stays in
// memory. The content store isn't written here.
extern "C" void Skarrow_OnlineServiceClient_SaveDirtyStores(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->primaryDirty)
    {
        self->primaryDirty = false;
        Skarrow_OnlineServiceClient_SaveStore(Text("online.json"), reinterpret_cast<QorvObject*>(self->primary), nullptr);
    }
    if (self->friendsDirty)
    {
        self->friendsDirty = false;
        Skarrow_OnlineServiceClient_SaveStore(Text("online-friends.json"),
                                              reinterpret_cast<QorvObject*>(self->friendsStore), nullptr);
    }
}

// Stores the key the service is addressed with. An empty key raises, and otherwise the result is
// true whether or not anything changed.
extern "C" bool Skarrow_OnlineServiceClient_SetServiceKey(Skarrow_OnlineServiceClient_t* self, QorvString* key,
                                                          const QorvMethod*)
{
    NullCheck(self);
    if (IsEmpty(key))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("key", "The service key must not be empty."));
    // Returning early for an equal key keeps "resultStamp" and leaves the store unmarked, so
    // setting the same key again at each start has no effect.
    if (SameText(GetText(self->primary, "serviceKey"), key))
        return true;
    SetText(self->primary, "serviceKey", key);
    // The stamp was stored while the old key was in use, so it goes together with that key. The
    // file itself is written at the next SaveDirtyStores.
    Remove(self->primary, "resultStamp");
    self->primaryDirty = true;
    return true;
}

extern "C" QorvString* Skarrow_OnlineServiceClient_get_StoredServiceKey(Skarrow_OnlineServiceClient_t* self,
                                                                        const QorvMethod*)
{
    return GetText(NullCheck(self)->primary, "serviceKey");
}

// Reads map[key1][key2]. Returns nullptr if the map is null, if either key is missing or if the
// value at either level is no map, so callers need a single check.
extern "C" Map* Skarrow_OnlineServiceClient_GetNested(Map* map, QorvString* key1, QorvString* key2, const QorvMethod*)
{
    QorvObject* inner = nullptr;
    if (map == nullptr || !MapOps::TryGetValue(map, key1, &inner) || AsMap(inner) == nullptr)
        return nullptr;
    QorvObject* value = nullptr;
    return MapOps::TryGetValue(AsMap(inner), key2, &value) ? AsMap(value) : nullptr;
}

// Writes map[key1][key2] and creates the inner map if needed. A value at key1 that is no map is
// replaced by a new one and lost. Unlike GetNested it raises on a null map.
extern "C" void Skarrow_OnlineServiceClient_SetNested(Map* map, QorvString* key1, QorvString* key2, QorvObject* value,
                                                      const QorvMethod*)
{
    QorvObject* inner = nullptr;
    if (!MapOps::TryGetValue(NullCheck(map), key1, &inner) || AsMap(inner) == nullptr)
    {
        inner = reinterpret_cast<QorvObject*>(NewMap());
        MapOps::Set(map, key1, inner);
    }
    MapOps::Set(AsMap(inner), key2, value);
}

// --- Requests -----------------------------------------------------------------------------------------

namespace
{
#if !defined(SKARROW_ONLINE_SERVER)
// The guard lets a build supply its own server address as a compiler definition.
#define SKARROW_ONLINE_SERVER ""
#endif

std::string BuiltInBaseUrl()
{
    const std::string configured = SKARROW_ONLINE_SERVER;
    return configured.rfind("https://", 0) == 0 && AcceptableBaseUrl(configured) ? configured : std::string();
}

// The base URL without a trailing "/"; "" when none is known. A configured value that is no
// acceptable URL is logged once (when `log`) and the built-in one stays.
std::string BaseUrl(Skarrow_OnlineServiceClient_StaticFields* statics, QorvString* key, bool log)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    std::string base = BuiltInBaseUrl();
    // A setting that is absent or isn't text skips this block, so the built-in address stays and
    // nothing is logged.
    if (QorvString* text = AsText(Skarrow_OnlineSettings_GetValue(settings, key, nullptr, nullptr)))
    {
        const std::string candidate = Utf8Of(text);
        if (AcceptableBaseUrl(candidate))
            base = candidate;
        else if (log && !statics->badBaseUrlLogged)
        {
            // The flag lives in the class's static fields, so the message appears once per run
            // however many requests are made. Calls with `log` false leave the flag alone and
            // don't use up that one message.
            statics->badBaseUrlLogged = true;
            Skarrow_OnlineServiceClient_LogError(
                Text("the online settings name a base URL that is not https; the default stays"), nullptr);
        }
    }
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}
} // namespace

// Appends the path as it stands, so it should begin with "/". Without a known base URL the result
// is the path alone, which is no usable address; get_HasBackend tells beforehand whether there is
// one.
extern "C" QorvString* Skarrow_OnlineServiceClient_ServiceUrl(QorvString* path, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_ServiceUrl);
    return Text(BaseUrl(ClientStatics(QORV_CLASS("Skarrow.OnlineServiceClient")), QORV_STRING("onlineBaseUrl"), true) +
                Utf8Of(path));
}

extern "C" QorvString* Skarrow_OnlineServiceClient_get_DefaultBaseUrl(const QorvMethod*)
{
    return Text(BuiltInBaseUrl());
}

extern "C" bool Skarrow_OnlineServiceClient_get_HasBackend(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_get_HasBackend);
    // Passes false for `log`, so asking whether a server is known writes no error, however often
    // it is asked.
    return !BaseUrl(ClientStatics(QORV_CLASS("Skarrow.OnlineServiceClient")), QORV_STRING("onlineBaseUrl"), false).empty();
}

extern "C" float Skarrow_OnlineServiceClient_GetTimeout(const QorvMethod*)
{
    return SettingDouble("onlineTimeout", 10.0);
}

extern "C" float Skarrow_OnlineServiceClient_GetBackoffMin(const QorvMethod*)
{
    return SettingDouble("onlineBackoffMin", 1.0);
}

extern "C" float Skarrow_OnlineServiceClient_GetBackoffMax(const QorvMethod*)
{
    return SettingDouble("onlineBackoffMax", 120.0);
}

// Sets the timeout and the two backoff limits from the current settings and returns the same
// request, so the call can be used inside an expression. A request already prepared keeps its
// values when the settings change.
extern "C" Skarrow_HttpRequest_t* Skarrow_OnlineServiceClient_ApplyOptions(Skarrow_HttpRequest_t* request,
                                                                           const QorvMethod*)
{
    NullCheck(request)->timeout = Skarrow_OnlineServiceClient_GetTimeout(nullptr);
    request->backoffMinimum = Skarrow_OnlineServiceClient_GetBackoffMin(nullptr);
    request->backoffMaximum = Skarrow_OnlineServiceClient_GetBackoffMax(nullptr);
    return request;
}

// Puts the class name in front so the lines can be found in the log. A null text is accepted and
// logs just the prefix.
extern "C" void Skarrow_OnlineServiceClient_LogError(QorvString* text, const QorvMethod*)
{
    QorvString* line = SkarrowHttpBodies::NewText(u"OnlineServiceClient: " +
                                                  std::u16string(text == nullptr ? u"" : qorv::codegen::StringView(text)));
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(line), nullptr, nullptr);
}

// Device clock minus the server's "Date" header, so a positive result means the device is ahead.
// Device time 12:00:05 with a header of 12:00:00 gives 5 seconds, or 50000000 ticks. Subtracting
// the result from device time gives server time.
extern "C" System_TimeSpan_t Skarrow_OnlineServiceClient_ServerClockSkew(Skarrow_HttpRequest_t* request,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_ServerClockSkew);
    System_TimeSpan_t skew{};
    // Without a response there is nothing to compare, and the skew is zero. Callers can't tell
    // this from clocks that agree.
    if (request == nullptr || request->response == nullptr)
        return skew;
    System_DateTime_t none{};
    const System_DateTime_t date =
        Skarrow_HttpHeaders_GetDate(request->response->headers, QORV_STRING("Date"), none, false, nullptr);
    // The zero DateTime passed as the default comes back when there is no date to use. Without
    // this check the skew would be the whole time since year 1.
    if (date.ticks == 0)
        return skew;
    skew._ticks = Skarrow_Clock_get_UtcNow(nullptr).ticks - date.ticks;
    return skew;
}

// Gives an id only while the social session is open and the id isn't empty, so callers need to
// check for nullptr alone.
extern "C" QorvString* Skarrow_OnlineServiceClient_SocialUserId(const QorvMethod*)
{
    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    if (view == nullptr || !view->sessionOpen || IsEmpty(view->userId))
        return nullptr;
    return view->userId;
}

extern "C" QorvString* Skarrow_OnlineServiceClient_SocialUserName(const QorvMethod*)
{
    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    // Tests the id and not the name, so a name comes back under the same conditions as
    // SocialUserId. The name itself may still be null or empty.
    if (view == nullptr || !view->sessionOpen || IsEmpty(view->userId))
        return nullptr;
    return view->userName;
}

// --- Flags, records and events ------------------------------------------------------------------------

extern "C" bool Skarrow_OnlineServiceClient_get_IsBusy(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->syncing || self->syncQueued;
}

extern "C" bool Skarrow_OnlineServiceClient_get_IsSyncing(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->syncing;
}

extern "C" bool Skarrow_OnlineServiceClient_get_Paused(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->paused;
}

extern "C" void Skarrow_OnlineServiceClient_set_Paused(Skarrow_OnlineServiceClient_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->paused = value;
}

// Gives the token only while the primary store holds a "user" map, so a secret left over without a
// user isn't used as a session. It is read from the secret store at each call and not kept in the
// object.
extern "C" QorvString* Skarrow_OnlineServiceClient_SessionToken(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    if (GetMap(NullCheck(self)->primary, "user") == nullptr)
        return nullptr;
    const std::string token = LoadSecret("online.session");
    return token.empty() ? nullptr : Text(token);
}

// Unlike SessionToken this doesn't ask for a stored user, so a link token can be read with nobody
// signed in.
extern "C" QorvString* Skarrow_OnlineServiceClient_LinkToken(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    NullCheck(self);
    const std::string token = LoadSecret("online.link");
    return token.empty() ? nullptr : Text(token);
}

// Goes through SessionToken, so it needs both the stored user and the secret, and each call reads
// the secret store. Keep the result when it is needed several times in a row.
extern "C" bool Skarrow_OnlineServiceClient_get_HasSession(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return !IsEmpty(Skarrow_OnlineServiceClient_SessionToken(self, nullptr));
}

extern "C" int32_t Skarrow_OnlineServiceClient_get_Level(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->level;
}

extern "C" void Skarrow_OnlineServiceClient_set_Level(Skarrow_OnlineServiceClient_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->level = value;
}

extern "C" int32_t Skarrow_OnlineServiceClient_get_BestScore(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->bestScore;
}

extern "C" void Skarrow_OnlineServiceClient_set_BestScore(Skarrow_OnlineServiceClient_t* self, int32_t value,
                                                          const QorvMethod*)
{
    NullCheck(self)->bestScore = value;
}

extern "C" Skarrow_PreviousEventResult_t* Skarrow_OnlineServiceClient_get_PreviousResult(Skarrow_OnlineServiceClient_t* self,
                                                                                        const QorvMethod*)
{
    return NullCheck(self)->previousResult;
}

extern "C" void Skarrow_OnlineServiceClient_set_PreviousResult(Skarrow_OnlineServiceClient_t* self,
                                                               Skarrow_PreviousEventResult_t* value, const QorvMethod*)
{
    NullCheck(self)->previousResult = value;
}

extern "C" Skarrow_EventRecord_t* Skarrow_OnlineServiceClient_get_CurrentEvent(Skarrow_OnlineServiceClient_t* self,
                                                                              const QorvMethod*)
{
    return NullCheck(self)->currentEvent;
}

extern "C" void Skarrow_OnlineServiceClient_set_CurrentEvent(Skarrow_OnlineServiceClient_t* self, Skarrow_EventRecord_t* value,
                                                             const QorvMethod*)
{
    NullCheck(self)->currentEvent = value;
}

// Returns the client's own dictionary and not a copy, so a change made through it is seen by
// GetFriendRecord.
extern "C" System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t*
Skarrow_OnlineServiceClient_get_FriendRecords(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->friendRecords;
}

extern "C" Skarrow_FriendRecord_t* Skarrow_OnlineServiceClient_GetFriendRecord(Skarrow_OnlineServiceClient_t* self,
                                                                             QorvString* playerId, const QorvMethod*)
{
    Skarrow_FriendRecord_t* record = nullptr;
    // Null is tested first because a .NET dictionary throws on a null key. A null id and an
    // unknown id both give nullptr.
    if (playerId != nullptr &&
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t, QorvString*,
                                    Skarrow_FriendRecord_t*>::TryGetValue(NullCheck(self)->friendRecords, playerId,
                                                                          &record))
        return record;
    return nullptr;
}

// Hands out the live map. Code that changes it must also set `primaryDirty`, or SaveDirtyStores
// skips the store.
extern "C" Map* Skarrow_OnlineServiceClient_get_PrimaryStore(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->primary;
}

extern "C" Map* Skarrow_OnlineServiceClient_get_FriendsStore(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->friendsStore;
}

extern "C" Map* Skarrow_OnlineServiceClient_get_ContentStore(Skarrow_OnlineServiceClient_t* self, const QorvMethod*)
{
    return NullCheck(self)->content;
}

// Handlers stay subscribed, and are kept alive by the client, until they are removed with an equal
// delegate.
extern "C" void Skarrow_OnlineServiceClient_add_SyncFinished(Skarrow_OnlineServiceClient_t* self,
                                                             Skarrow_OnlineSyncFinished_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->syncFinished, handler);
}

extern "C" void Skarrow_OnlineServiceClient_remove_SyncFinished(Skarrow_OnlineServiceClient_t* self,
                                                                Skarrow_OnlineSyncFinished_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->syncFinished, handler);
}

extern "C" void Skarrow_OnlineServiceClient_add_PictureChanged(Skarrow_OnlineServiceClient_t* self,
                                                               Skarrow_OnlinePictureChanged_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->pictureChanged, handler);
}

extern "C" void Skarrow_OnlineServiceClient_remove_PictureChanged(Skarrow_OnlineServiceClient_t* self,
                                                                  Skarrow_OnlinePictureChanged_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->pictureChanged, handler);
}

// Tells the subscribers that a sync has ended, handing on `fresh` as given. With no subscribers it
// does nothing.
extern "C" void Skarrow_OnlineServiceClient_RaiseSyncFinished(Skarrow_OnlineServiceClient_t* self, bool fresh,
                                                              const QorvMethod*)
{
    // The field is read once into a local, so the delegate that was tested is also the one
    // invoked, even if a handler is removed in between.
    if (Skarrow_OnlineSyncFinished_t* handlers = SkarrowEvents::Read(NullCheck(self)->syncFinished))
        Skarrow_OnlineSyncFinished_Invoke(handlers, fresh, true, nullptr);
}

// Closes a sync. The flag and the counter are reset before the event is raised, so a handler sees
// get_IsSyncing as false and a sync it starts isn't reset afterwards. `syncQueued` is left alone,
// so get_IsBusy can still be true here.
extern "C" void Skarrow_OnlineServiceClient_EndSync(Skarrow_OnlineServiceClient_t* self, bool fresh, const QorvMethod*)
{
    NullCheck(self)->syncing = false;
    self->resessions = 0;
    Skarrow_OnlineServiceClient_RaiseSyncFinished(self, fresh, nullptr);
}
