// Skarrow.OnlineSettings, OnlineSettingsFetch and OnlineSettingsHost (OnlineSettings.decl).
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Http/OnlineSettingsFormat.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedTextComparer.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OnlineSettingsFetch.h"
#include "Skarrow/OnlineSettingsHost.h"
#include "Skarrow/SafeFile.h"
#include "Skarrow/StringUtil.h"
#include "Skarrow/TimeUtil.h"
#include "VexelEngine/Coroutine.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/WWW.h"
#include "mscorlib/Action.h"
#include "Skarrow/OnlineSettings.usages.h"

// The settings of the build (CMake SKARROW_SETTINGS_SERVER, SKARROW_SETTINGS_SIGNATURE_SUFFIX,
// SKARROW_SETTINGS_CACHE_KEY).
#ifndef SKARROW_SETTINGS_SERVER
#define SKARROW_SETTINGS_SERVER ""
#endif
#ifndef SKARROW_SETTINGS_SIGNATURE_SUFFIX
#define SKARROW_SETTINGS_SIGNATURE_SUFFIX ""
#endif
#ifndef SKARROW_SETTINGS_CACHE_KEY
#define SKARROW_SETTINGS_CACHE_KEY ""
#endif

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using Settings = Skarrow_OnlineSettings_t;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;

// Borrows the string's characters, so a view must not outlive its string. A null string has to
// read as empty here: Save, LogConversion and GetBool pass stored values in without a null test of
// their own.
std::u16string_view View(QorvString* text)
{
    return qorv::codegen::StringView(text);
}

// Used for the signature suffix, which BodyDigest appends to UTF-8 bytes rather than to UTF-16
// text.
std::string Utf8(QorvString* text)
{
    return enummaps::ToUtf8(View(text));
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::corlib::NewString(text);
}

void LogError(std::u16string_view text)
{
    GAME_LOG_ERROR(NewText(text), nullptr);
}

using SkarrowTools::Alive;

// The local time zone's offset from UTC at the current local time, in hours.
double LocalOffsetHours()
{
    // A tick is 100 nanoseconds, so an hour is 3600 * 10,000,000 ticks. An offset of 5 hours 30
    // minutes is 198,000,000,000 ticks and gives 5.5.
    constexpr double kTicksPerHour = 36000000000.0;
    return double(Skarrow_TimeUtil_GetUtcOffset(Skarrow_Clock_get_Now(nullptr), nullptr)._ticks) /
           kTicksPerHour;
}

// The download address with the routine's time zone and version texts (an empty version adds no
// parameter); every query value is percent-encoded.
std::u16string AddressText(QorvString* timeZone, QorvString* version)
{
    // The server text is joined as it stands, and the path brings its own leading slash.
    std::u16string address(View(Skarrow_OnlineSettings_get_ServerAddress(nullptr)));
    const auto append = [&address](std::string_view ascii) { address += qorv::corlib::Utf16(ascii); };
    append("/settings/");
    append("v1/");
    append("skarrow");
    append("?locale=");
    // A value holding "&" or "#" would cut its parameter short if it were appended unencoded.
    append(settingsformat::PercentEncode(View(Skarrow_DeviceUtility_GetLocaleIdentifier(nullptr))));
    append("&tz=");
    append(settingsformat::PercentEncode(View(timeZone)));
    // A null version reads as empty, so it leaves the parameter out as well.
    if (!View(version).empty())
    {
        append("&version=");
        append(settingsformat::PercentEncode(View(version)));
    }
    return address;
}

// Writes the hours with at most two decimals and no trailing zeros: 5.75 gives "5.75", 2.0 gives
// "2" and -3.5 gives "-3.5". Quarter-hour offsets therefore lose nothing.
QorvString* TimeZoneText()
{
    return NewText(qorv::corlib::FormatReal(LocalOffsetHours(), u"0.##", false));
}

// The stored text of a present key; false for a missing (or null) key.
bool Lookup(Settings* self, QorvString* key, QorvString** value)
{
    *value = nullptr;
    // A null key stops here before the dictionary is touched, so the typed getters return their
    // default for it without a log. True with a null *value means that the key is stored without a
    // value, which callers must tell apart from a missing key.
    return key != nullptr && TextMapOps::TryGetValue(NullCheck(self)->settings, key, value);
}

// Called only after Lookup found the key, so the key is not null here; the value may be, and the
// line then ends after "of value ".
void LogConversion(QorvString* key, QorvString* value)
{
    std::u16string text = qorv::corlib::Utf16("OnlineSettings: cannot convert the setting ");
    text += View(key);
    text += qorv::corlib::Utf16(" of value ");
    text += View(value);
    LogError(text);
}

// One body serves GetInt and GetLong. A missing key is an ordinary case and returns the default
// silently; a present key whose value is null or does not parse returns it too, but leaves an
// error in the log.
template <class T> T IntegerSetting(Settings* self, QorvString* key, T defaultValue)
{
    QorvString* value = nullptr;
    if (!Lookup(self, key, &value))
        return defaultValue;
    int64_t parsed = 0;
    bool overflow = false;
    // The cast to T relies on the parser keeping to the limits it is given, for GetInt -2147483648
    // to 2147483647. The overflow flag is not read: only the returned success decides.
    if (value != nullptr &&
        qorv::corlib::ParseInteger(View(value), std::numeric_limits<T>::min(),
                                   uint64_t(std::numeric_limits<T>::max()), parsed, overflow))
        return T(parsed);
    LogConversion(key, value);
    return defaultValue;
}

// A real of the type's range; a text beyond it (or one that overflows to infinity) is an error.
template <class T> T RealSetting(Settings* self, QorvString* key, T defaultValue)
{
    QorvString* value = nullptr;
    if (!Lookup(self, key, &value))
        return defaultValue;
    double parsed = 0.0;
    // Both types are parsed as double and tested before the cast. For GetFloat "1e39" is a finite
    // double but above the float limit of about 3.4e38, so the default is returned. NaN needs its
    // own test because an ordered comparison with it is false.
    if (value != nullptr && qorv::corlib::ParseReal(View(value), parsed) &&
        (std::isnan(parsed) || std::fabs(parsed) <= double(std::numeric_limits<T>::max())))
        return T(parsed);
    LogConversion(key, value);
    return defaultValue;
}

// Compares single UTF-16 units, which is enough for the ASCII words that GetBool passes. The
// length test comes first so that the loop can index both texts.
bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (qorv::corlib::ToLowerInvariant(text[i]) != qorv::corlib::ToLowerInvariant(word[i]))
            return false;
    return true;
}

// AddComponent takes a System.Type object and not the runtime's class pointer, so Fetch converts
// the class here.
QorvObject* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The text of a build setting, made once from the build's value.
QorvString* BuildSetting(QorvString*& field, const char* value)
{
    // Null marks a field that is not made yet. Storing null through a setter therefore brings the
    // build's value back at the next read, while an empty string stays as it was set.
    if (field == nullptr)
        field = qorv::codegen::NewString(value);
    return field;
}
} // namespace

// --- Object and settings -------------------------------------------------------------------------

extern "C" Settings* Skarrow_OnlineSettings_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_Instance);
    auto* statics = Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Settings>(QORV_CLASS("Skarrow.OnlineSettings"));
        // Stored before the load, so that anything the load reaches finds the one object.
        statics->instance = made;
        // The constructor also reads the cache file, so the first access does file work and later
        // ones only return the stored pointer.
        Skarrow_OnlineSettings_ctor(made, nullptr);
    }
    return statics->instance;
}

// Answers without creating the object, and so without the cache load that get_Instance would
// start.
extern "C" bool Skarrow_OnlineSettings_get_Exists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_Exists);
    return Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->instance != nullptr;
}

extern "C" QorvString* Skarrow_OnlineSettings_get_ServerAddress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_ServerAddress);
    return BuildSetting(Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->serverAddress,
                        SKARROW_SETTINGS_SERVER);
}

// Applies to addresses built afterwards; a running fetch keeps the address it made in its first
// step.
extern "C" void Skarrow_OnlineSettings_set_ServerAddress(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_set_ServerAddress);
    Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->serverAddress = value;
}

// The text that the signature check appends to the body before hashing. While it is empty, Accept
// takes over no download.
extern "C" QorvString* Skarrow_OnlineSettings_get_SignatureSuffix(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_SignatureSuffix);
    return BuildSetting(Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->signatureSuffix,
                        SKARROW_SETTINGS_SIGNATURE_SUFFIX);
}

// Counts from the next check on; settings already in use are not checked again.
extern "C" void Skarrow_OnlineSettings_set_SignatureSuffix(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_set_SignatureSuffix);
    Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->signatureSuffix = value;
}

// Load and Save both pass this key to SafeFile, so a file has to be read under the key it was
// written with.
extern "C" QorvString* Skarrow_OnlineSettings_get_CacheKey(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_CacheKey);
    return BuildSetting(Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->cacheKey,
                        SKARROW_SETTINGS_CACHE_KEY);
}

// The file on disk is not rewritten until the next Save. Because the constructor loads the cache,
// a key meant for that load has to be set before the first get_Instance.
extern "C" void Skarrow_OnlineSettings_set_CacheKey(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_set_CacheKey);
    Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"))->cacheKey = value;
}

extern "C" QorvString* Skarrow_OnlineSettings_get_CachePath(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_CachePath);
    // The file name is joined with no separator, so the result relies on the user data path ending
    // in one. Load and Save both come here for the path.
    std::u16string path(View(Skarrow_DeviceUtility_GetUserDataPath(nullptr)));
    path += u"onlinesettings.dat";
    return NewText(std::u16string_view(path));
}

extern "C" void Skarrow_OnlineSettings_ctor(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_ctor);
    // The empty dictionary must exist before Load, which leaves the field alone on failure;
    // without it, a first run with no cache file would give the lookups a null dictionary. The
    // shared comparer decides which keys count as equal, so Load and Clear pass the same one.
    NullCheck(self)->settings = TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0,
        &Skarrow_KeyedTextComparer_get_Shared(nullptr)->object);
    Skarrow_OnlineSettings_Load(self, nullptr);
}

// Set by Fetch and cleared by FinishFetch after the Updated handlers. It stays true when the host
// is destroyed from outside, which is why Fetch tests the host as well.
extern "C" bool Skarrow_OnlineSettings_get_IsFetching(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->isFetching;
}

// AddressText writes the same name into the download path as a separate literal, so the two have
// to change together.
extern "C" QorvString* Skarrow_OnlineSettings_get_SettingsName(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_get_SettingsName);
    NullCheck(self);
    return QORV_STRING("skarrow");
}

// The signature line of the last text that passed Accept's failure test, or null when that text
// had none. It is stored before verification, so a value here does not mean that the settings were
// taken over.
extern "C" QorvString* Skarrow_OnlineSettings_get_LastSignature(Settings* self, const QorvMethod*)
{
    return NullCheck(self)->lastSignature;
}

// FinishFetch calls the handlers at the end of a fetch, also when the download failed or its text
// was turned down, so a call is no proof of new settings.
extern "C" void Skarrow_OnlineSettings_add_Updated(Settings* self, System_Action_t* handler,
                                                   const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->updated, handler);
}

extern "C" void Skarrow_OnlineSettings_remove_Updated(Settings* self, System_Action_t* handler,
                                                      const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->updated, handler);
}

// --- Lookups -------------------------------------------------------------------------------------

extern "C" bool Skarrow_OnlineSettings_HasKey(Settings* self, QorvString* key, const QorvMethod*)
{
    // A null key is answered with false without asking the dictionary. A key stored with a null
    // value counts as present.
    return key != nullptr && TextMapOps::ContainsKey(NullCheck(self)->settings, key);
}

extern "C" bool Skarrow_OnlineSettings_TryGetValue(Settings* self, QorvString* key, QorvString** value,
                                                   const QorvMethod*)
{
    // The out pointer must not be null. Lookup clears it first, so after false the caller reads
    // null and no stale value.
    return Lookup(self, key, NullCheck(value));
}

// The default is returned only for a missing or null key: a key stored with a null value returns
// null. The result is the stored string itself, without conversion.
extern "C" QorvObject* Skarrow_OnlineSettings_GetValue(Settings* self, QorvString* key,
                                                       QorvObject* defaultValue, const QorvMethod*)
{
    QorvString* value = nullptr;
    return Lookup(self, key, &value) ? reinterpret_cast<QorvObject*>(value) : defaultValue;
}

// With "30" stored the result is 30; with "abc" it is the default, and an error is logged.
extern "C" int32_t Skarrow_OnlineSettings_GetInt(Settings* self, QorvString* key, int32_t defaultValue,
                                                 const QorvMethod*)
{
    return IntegerSetting<int32_t>(self, key, defaultValue);
}

extern "C" int64_t Skarrow_OnlineSettings_GetLong(Settings* self, QorvString* key, int64_t defaultValue,
                                                  const QorvMethod*)
{
    return IntegerSetting<int64_t>(self, key, defaultValue);
}

// The value is narrowed from double, so digits beyond a float's precision are rounded away.
extern "C" float Skarrow_OnlineSettings_GetFloat(Settings* self, QorvString* key, float defaultValue,
                                                 const QorvMethod*)
{
    return RealSetting<float>(self, key, defaultValue);
}

extern "C" double Skarrow_OnlineSettings_GetDouble(Settings* self, QorvString* key, double defaultValue,
                                                   const QorvMethod*)
{
    return RealSetting<double>(self, key, defaultValue);
}

// Surrounding white space and letter case do not matter, so " TRUE " gives true. "1" and "yes"
// match neither word, so they log an error and give the default.
extern "C" bool Skarrow_OnlineSettings_GetBool(Settings* self, QorvString* key, bool defaultValue,
                                               const QorvMethod*)
{
    QorvString* value = nullptr;
    if (!Lookup(self, key, &value))
        return defaultValue;
    const std::u16string_view text = settingsformat::Trim(View(value));
    if (value != nullptr && EqualsIgnoringCase(text, u"True"))
        return true;
    if (value != nullptr && EqualsIgnoringCase(text, u"False"))
        return false;
    LogConversion(key, value);
    return defaultValue;
}

// Changes only the dictionary in memory; Save has to be called to keep it. The next accepted
// download or successful Load replaces the whole dictionary, and the value goes with it.
extern "C" void Skarrow_OnlineSettings_SetValue(Settings* self, QorvString* key, QorvString* value,
                                                const QorvMethod*)
{
    TextMapOps::Set(NullCheck(self)->settings, key, value);
}

// Puts a new dictionary in place instead of emptying the old one, so code still holding the old
// one sees no change. The cache file stays, and a later Load can bring its entries back.
extern "C" void Skarrow_OnlineSettings_Clear(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_Clear);
    NullCheck(self)->settings = TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0,
        &Skarrow_KeyedTextComparer_get_Shared(nullptr)->object);
}

// --- Cache file ----------------------------------------------------------------------------------

// Every failure (no file, no copy that verifies, a damaged block) keeps the set as it is.
extern "C" void Skarrow_OnlineSettings_Load(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_Load);
    NullCheck(self);
    QorvArray* block = nullptr;
    // The read can fail by raising or by returning null; both end the load without a log.
    try
    {
        block = Skarrow_SafeFile_Read_String_String(Skarrow_OnlineSettings_get_CachePath(nullptr),
                                                    Skarrow_OnlineSettings_get_CacheKey(nullptr), nullptr);
    }
    catch (const QorvExceptionWrapper&)
    {
        return;
    }
    if (block == nullptr)
        return;
    std::vector<settingsformat::Entry> entries;
    const auto* bytes = static_cast<const uint8_t*>(qorv::vm::Array::GetFirstElementAddress(block));
    // DecodeCache may have filled part of the list when it returns false, so the result decides
    // and not the list.
    if (!settingsformat::DecodeCache(bytes, size_t(qorv::codegen::ArrayLength(block)), entries))
        return;
    // Built apart and assigned last, so a failure on the way cannot leave a half-filled set. The
    // entry count serves as the starting capacity.
    TextMap* loaded =
        TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                        int32_t(entries.size()),
                        &Skarrow_KeyedTextComparer_get_Shared(nullptr)->object);
    // Set overwrites, so a key repeated in the block ends with its last value.
    for (const settingsformat::Entry& entry : entries)
        TextMapOps::Set(loaded, NewText(std::u16string_view(entry.first)),
                        NewText(std::u16string_view(entry.second)));
    self->settings = loaded;
}

// A stored absent value is written as an empty text.
extern "C" void Skarrow_OnlineSettings_Save(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_Save);
    std::vector<settingsformat::Entry> entries;
    TextMapOps::ForEach(NullCheck(self)->settings, [&entries](QorvString* key, QorvString* value)
                        { entries.emplace_back(std::u16string(View(key)), std::u16string(View(value))); });
    const std::vector<uint8_t> bytes = settingsformat::EncodeCache(entries);
    // SafeFile takes a managed array, so the encoded bytes are copied into one. Even an empty set
    // encodes to the 8 header bytes, so the first element exists.
    QorvArray* block = qorv::codegen::NewArray(QORV_CLASS("System.Byte"), int32_t(bytes.size()));
    std::memcpy(qorv::vm::Array::GetFirstElementAddress(block), bytes.data(), bytes.size());
    // A failed write costs only the cache: the error is logged, not passed on, and the settings in
    // memory stay in use.
    try
    {
        Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
            Skarrow_OnlineSettings_get_CachePath(nullptr), block,
            Skarrow_OnlineSettings_get_CacheKey(nullptr), 0, int32_t(bytes.size()), 0, 0, nullptr);
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        // The wrapper is allowed to carry no exception object, hence the null test before its
        // message is read.
        std::u16string text = qorv::corlib::Utf16("OnlineSettings: cannot write the settings cache: ");
        text += View(wrapper.ex != nullptr ? wrapper.ex->message : nullptr);
        LogError(text);
    }
}

// --- Download ------------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_OnlineSettings_BuildAddress(Settings* self, const QorvMethod*)
{
    NullCheck(self);
    // Uses the same AddressText as the routine's first step, with zone and version read afresh, so
    // it shows the address that a fetch started now would use.
    return NewText(
        std::u16string_view(AddressText(TimeZoneText(), Skarrow_DeviceUtility_GetBundleVersion(nullptr))));
}

// Without a signing key anyone could produce the digest, so nothing verifies.
extern "C" bool Skarrow_OnlineSettings_VerifySignature(Settings* self, QorvString* text, const QorvMethod*)
{
    NullCheck(self);
    const std::string suffix = Utf8(Skarrow_OnlineSettings_get_SignatureSuffix(nullptr));
    // The empty test comes first, so no digest is computed without a suffix.
    return !suffix.empty() && settingsformat::VerifySignedText(View(text), suffix);
}

// The failure check and the signature log fixed texts: neither the downloaded body nor the
// expected digest reaches the log.
extern "C" void Skarrow_OnlineSettings_Accept(Settings* self, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_Accept);
    NullCheck(self);
    // The failure marker may stand anywhere in the text. Such a text returns before lastSignature
    // is written, so the previous signature and settings both stay.
    const std::u16string_view view = View(text);
    if (view.find(u"#SETTINGS-FAILURE#") != std::u16string_view::npos)
    {
        std::u16string line = qorv::corlib::Utf16("OnlineSettings: the settings server reports a failure: ");
        line += view;
        LogError(line);
        return;
    }
    std::u16string signature;
    // A text with no line break, or one that starts with a break, has no signature line and sets
    // lastSignature to null.
    self->lastSignature =
        settingsformat::SignatureLine(view, signature) ? NewText(std::u16string_view(signature)) : nullptr;
    // VerifySignature would refuse an empty suffix as well; the separate test lets the log tell a
    // missing key from a failed check.
    QorvString* suffix = Skarrow_OnlineSettings_get_SignatureSuffix(nullptr);
    if (suffix == nullptr || suffix->length == 0)
    {
        auto* statics = Skarrow_OnlineSettings_Statics(QORV_CLASS("Skarrow.OnlineSettings"));
        if (!statics->noSigningKeyLogged)
        {
            // The flag is static, so the message is logged once however many fetches follow; later
            // ones return silently.
            statics->noSigningKeyLogged = true;
            LogError(qorv::corlib::Utf16(
                "OnlineSettings: no settings signing key is configured, so downloaded settings are not used; "
                "the cached and bundled ones stay."));
        }
        return;
    }
    // Parsing and caching both come after this test, so a text that fails it changes nothing but
    // lastSignature.
    if (!Skarrow_OnlineSettings_VerifySignature(self, text, nullptr))
    {
        LogError(qorv::corlib::Utf16(
            "OnlineSettings: the downloaded settings failed the signature check and were not used."));
        return;
    }
    // The parser gets the whole text, signature line included. Its result replaces the set and is
    // not merged into it, so keys absent from the download are gone, as are values stored through
    // SetValue.
    self->settings = Skarrow_StringUtil_ParseEntries(text, nullptr);
    // Has to follow the assignment, because Save encodes self->settings.
    Skarrow_OnlineSettings_Save(self, nullptr);
}

// Updated runs script code, which may destroy the host itself: it is checked again after. A
// handler that raises still ends the fetch, so that the next one can start.
extern "C" void Skarrow_OnlineSettings_FinishFetch(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_FinishFetch);
    NullCheck(self);
    const QorvMethod* destroy = QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)");
    // One ending for the normal and the raising path. Alive keeps Destroy from being called on a
    // host that a handler has already destroyed; clearing the field and the flag lets the next
    // Fetch start.
    const auto end = [self, destroy]
    {
        if (Alive(self->fetchHost))
            CallMethod<void>(destroy, self->fetchHost);
        self->fetchHost = nullptr;
        self->isFetching = false;
    };
    try
    {
        // isFetching is still set while the handlers run, so a handler that calls Fetch with the
        // host alive gets an immediate return and no second download.
        if (System_Action_t* handlers = SkarrowEvents::Read(self->updated))
            SkarrowCallbacks::SafeInvoke<void>(handlers);
    }
    catch (const QorvExceptionWrapper&)
    {
        // Without this, isFetching would stay set beside a living host, and later calls of Fetch
        // would return at their first test.
        end();
        throw;
    }
    end();
}

// A fetch whose host was destroyed from outside never ends by itself; it no longer counts as
// running.
extern "C" void Skarrow_OnlineSettings_Fetch(Settings* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_Fetch);
    NullCheck(self);
    if (self->isFetching && Alive(self->fetchHost))
        return;
    self->isFetching = true;
    // A living host at this point belongs to no running fetch, or the test above would have
    // returned. It is destroyed now because its pointer is about to be overwritten.
    if (Alive(self->fetchHost))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), self->fetchHost);
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), host,
                     QORV_STRING("OnlineSettingsFetch"));
    // The coroutine runs on the host's component, so a scene change that took the host away would
    // stop the download midway.
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
    QorvObject* behaviour =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host,
                                TypeObjectOf(QORV_CLASS("Skarrow.OnlineSettingsHost")));
    // Stored before the coroutine starts, so that FinishFetch finds the host to destroy however
    // soon the routine ends.
    self->fetchHost = host;
    auto* routine =
        qorv::codegen::New<Skarrow_OnlineSettingsFetch_t>(QORV_CLASS("Skarrow.OnlineSettingsFetch"));
    Skarrow_OnlineSettingsFetch_ctor(routine, self, nullptr);
    // From here the engine drives the routine: it calls MoveNext, waits on what get_Current
    // returns and calls MoveNext again.
    CallMethod<VexelEngine_Coroutine_t*>(
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"), behaviour,
        routine);
}

// --- Fetch routine -------------------------------------------------------------------------------

extern "C" void Skarrow_OnlineSettingsFetch_ctor(Skarrow_OnlineSettingsFetch_t* self, Settings* owner,
                                                 const QorvMethod*)
{
    // The step is not set: a new object's zero is the case that MoveNext starts with.
    NullCheck(self)->owner = owner;
}

// After the first step this is the WWW object, which the engine waits on before it calls MoveNext
// again; the second step clears it.
extern "C" QorvObject* Skarrow_OnlineSettingsFetch_get_Current(Skarrow_OnlineSettingsFetch_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->current;
}

// The step is marked finished before anything runs, and set back only when the step yields; the
// completion handlers are script code, so nothing of the routine is touched after them but the
// owner, which the routine holds.
extern "C" bool Skarrow_OnlineSettingsFetch_MoveNext(Skarrow_OnlineSettingsFetch_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettingsFetch_MoveNext);
    NullCheck(self);
    if (self->disposed)
        return false;
    const int32_t step = self->step;
    // An exception in a step leaves -1 behind, so a further call returns false and does not run
    // the step twice.
    self->step = -1;
    self->current = nullptr;
    Settings* owner = NullCheck(self->owner);
    switch (step)
    {
    case 0:
    {
        self->result = false;
        self->timeZone = TimeZoneText();
        self->version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
        self->address = NewText(std::u16string_view(AddressText(self->timeZone, self->version)));
        auto* download = qorv::codegen::New<VexelEngine_WWW_t>(QORV_CLASS("VexelEngine.WWW"));
        CallMethod<void>(QORV_METHOD("VexelEngine.WWW::.ctor(System.String)"), download, self->address);
        // Kept in the routine because step 1 reads the error and the text from it after the wait.
        self->download = download;
        self->current = reinterpret_cast<QorvObject*>(download);
        self->step = 1;
        return true;
    }
    case 1:
    {
        // A null error marks a successful download. Otherwise the text is not read, settings and
        // lastSignature stay, and the completion below still runs, with result false.
        if (CallMethod<QorvString*>(QORV_METHOD("VexelEngine.WWW::get_error"), self->download) == nullptr)
        {
            // Reports the transfer only: it is true even when Accept turns the text down, for
            // instance over its signature.
            self->result = true;
            Skarrow_OnlineSettings_Accept(
                owner, CallMethod<QorvString*>(QORV_METHOD("VexelEngine.WWW::get_text"), self->download),
                nullptr);
        }
        // Read only now, so a handler set while the download ran is still called. It runs after
        // Accept and before Updated, so it already sees settings that were taken over.
        self->completed = owner->FetchCompleted;
        try
        {
            if (self->completed != nullptr)
                SkarrowCallbacks::SafeInvoke<void>(self->completed, self->result);
        }
        catch (const QorvExceptionWrapper&)
        {
            // Without this call a raising FetchCompleted handler would skip Updated and leave the
            // fetch marked as running.
            Skarrow_OnlineSettings_FinishFetch(owner, nullptr);
            throw;
        }
        Skarrow_OnlineSettings_FinishFetch(owner, nullptr);
        return false;
    }
    // Reached with step -1: once the routine has ended, or when it is entered again while a step
    // runs.
    default:
        return false;
    }
}

// The routine cannot be rewound; Fetch makes a new one each time.
extern "C" void Skarrow_OnlineSettingsFetch_Reset(Skarrow_OnlineSettingsFetch_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_OnlineSettingsFetch_Dispose(Skarrow_OnlineSettingsFetch_t* self, const QorvMethod*)
{
    // MoveNext tests this flag before it writes the step, so a later call leaves the routine
    // untouched. The owner's isFetching and host are not changed here; FinishFetch does that.
    NullCheck(self)->disposed = true;
    self->step = -1;
}
