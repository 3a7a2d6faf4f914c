// Skarrow.Strings (Strings.decl): the table of the current language. Keys are hashed into two
// managed arrays (keys and texts, a power-of-two size at least twice the TextId member count, so
// filling it with the game's keys does not grow it); each TextId value's slot is found once per
// load, so Get is an array read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Services/LanguageText.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Strings.usages.h"
#include "Skarrow/TextId.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/TextAsset.h"
#include "mscorlib/KeyNotFoundException.h"

namespace
{
using qorv::codegen::ArrayElement;
using qorv::codegen::StringView;

constexpr char16_t kMiddle[] = u"Strings_";

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

uint32_t HashOf(std::u16string_view key)
{
    uint32_t hash = 2166136261u;
    for (char16_t unit : key)
    {
        hash ^= uint32_t(unit);
        hash *= 16777619u;
    }
    return hash;
}

// The slot holding the key, or the free slot where it goes; the table always has a free slot.
int32_t Probe(QorvArray* keys, std::u16string_view key)
{
    const uint32_t mask = uint32_t(qorv::codegen::ArrayLength(keys)) - 1;
    for (uint32_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask)
    {
        QorvString* held = ArrayElement<QorvString*>(keys, int32_t(slot));
        if (held == nullptr || StringView(held) == key)
            return int32_t(slot);
    }
}

// The slot of the key in the current table; -1 when it is missing or there is no table.
int32_t Find(Skarrow_Strings_StaticFields* statics, std::u16string_view key)
{
    if (statics->keys == nullptr)
        return -1;
    const int32_t slot = Probe(statics->keys, key);
    return ArrayElement<QorvString*>(statics->keys, slot) != nullptr ? slot : -1;
}

int32_t CapacityFor(int32_t entries)
{
    int32_t capacity = 16;
    while (capacity < entries * 2)
        capacity *= 2;
    return capacity;
}

void MakeTable(Skarrow_Strings_StaticFields* statics, QorvClass* stringClass, int32_t capacity)
{
    statics->keys = qorv::codegen::NewArray(stringClass, capacity);
    statics->values = qorv::codegen::NewArray(stringClass, capacity);
    statics->tableCount = 0;
}

// Stores the value under the key; a later value replaces an earlier one. The table doubles when it
// would be more than half full.
void Store(Skarrow_Strings_StaticFields* statics, QorvClass* stringClass, std::u16string_view key,
           std::u16string_view value)
{
    int32_t slot = Probe(statics->keys, key);
    if (ArrayElement<QorvString*>(statics->keys, slot) == nullptr &&
        (statics->tableCount + 1) * 2 > qorv::codegen::ArrayLength(statics->keys))
    {
        QorvArray* oldKeys = statics->keys;
        QorvArray* oldValues = statics->values;
        const int32_t count = statics->tableCount;
        MakeTable(statics, stringClass, qorv::codegen::ArrayLength(oldKeys) * 2);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(oldKeys); ++i)
            if (QorvString* held = ArrayElement<QorvString*>(oldKeys, i))
            {
                const int32_t to = Probe(statics->keys, StringView(held));
                ArrayElement<QorvString*>(statics->keys, to) = held;
                ArrayElement<QorvString*>(statics->values, to) = ArrayElement<QorvString*>(oldValues, i);
            }
        statics->tableCount = count;
        slot = Probe(statics->keys, key);
    }
    if (ArrayElement<QorvString*>(statics->keys, slot) == nullptr)
    {
        ArrayElement<QorvString*>(statics->keys, slot) = NewText(key);
        ++statics->tableCount;
    }
    ArrayElement<QorvString*>(statics->values, slot) = NewText(value);
}

// What a language name may not hold: it becomes part of a resource path.
bool IsPlainName(std::u16string_view name)
{
    return name.find(u'/') == std::u16string_view::npos && name.find(u'\\') == std::u16string_view::npos &&
           name != u"..";
}

// The key of an id: its member's name, or its decimal digits when no member has it.
std::u16string KeyOf(Skarrow_Strings_StaticFields* statics, int32_t id)
{
    if (id >= 0 && id < qorv::codegen::ArrayLength(statics->memberNames))
        if (QorvString* name = ArrayElement<QorvString*>(statics->memberNames, id))
            return std::u16string(StringView(name));
    std::u16string digits;
    for (char c : std::to_string(id))
        digits.push_back(char16_t(c));
    return digits;
}
} // namespace

extern "C" void Skarrow_Strings_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_cctor);
    auto* statics = static_cast<Skarrow_Strings_StaticFields*>(QORV_CLASS("Skarrow.Strings")->staticFields);
    statics->pathPrefix = QORV_STRING("Localization/");
    statics->pathSuffix = QORV_STRING("");
    // Member names by value; the ids of the game are small and dense enough for a plain array.
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    qorv::vm::Enum::GetEnumValuesAndNames(QORV_CLASS("Skarrow.TextId"), &values, &names);
    int32_t largest = -1;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(values); ++i)
        largest = std::max(largest, ArrayElement<int32_t>(values, i));
    statics->memberNames = qorv::codegen::NewArray(QORV_CLASS("System.String"), largest + 1);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(values); ++i)
        if (ArrayElement<int32_t>(values, i) >= 0)
            ArrayElement<QorvString*>(statics->memberNames, ArrayElement<int32_t>(values, i)) =
                ArrayElement<QorvString*>(names, i);
}

extern "C" QorvString* Skarrow_Strings_Get(int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_Get);
    auto* statics = Skarrow_Strings_Statics(QORV_CLASS("Skarrow.Strings"));
    if (statics->currentLanguage == nullptr)
    {
        // The language the player chose (kept in the preferences), else the default one; a saved
        // name that cannot be loaded falls back to the default. A default language that cannot be
        // loaded leaves the game without texts, not stopped.
        QorvString* key = QORV_STRING("GameLanguage");
        QorvString* saved = VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr)
                                ? VexelEngine_PlayerPrefs_GetString_String(key, nullptr)
                                : nullptr;
        QorvString* fallback = QORV_STRING("English");
        for (QorvString* name : {saved, fallback})
        {
            if (name == nullptr || StringView(name).empty())
                continue;
            bool loaded = false;
            qorv::codegen::TryCatch(
                QORV_CLASS("System.Exception"),
                [&] {
                    Skarrow_Strings_SetLanguage(name, QORV_METHOD("Skarrow.Strings::SetLanguage"));
                    loaded = statics->currentLanguage != nullptr;
                },
                [&](QorvException* raised)
                {
                    Skarrow_GameLog_Exception_System_Exception(
                        reinterpret_cast<System_Exception_t*>(raised),
                        QORV_METHOD("Skarrow.GameLog::Exception(System.Exception)"));
                });
            if (loaded || name == fallback)
                break;
        }
    }
    if (id == Skarrow_TextId_None)
        return nullptr;
    int32_t slot = -1;
    if (statics->slotOfId != nullptr && id > 0 && id < qorv::codegen::ArrayLength(statics->slotOfId) &&
        ArrayElement<QorvString*>(statics->memberNames, id) != nullptr)
        slot = ArrayElement<int32_t>(statics->slotOfId, id);
    else
        slot = Find(statics, KeyOf(statics, id));
    if (slot >= 0)
        return ArrayElement<QorvString*>(statics->values, slot);
    const std::u16string message = u"Strings: no text for " + KeyOf(statics, id);
    Skarrow_Strings_LogError(reinterpret_cast<QorvObject*>(NewText(message)), nullptr,
                             QORV_METHOD("Skarrow.Strings::LogError"));
    return nullptr;
}

extern "C" void Skarrow_Strings_SetLanguage(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_SetLanguage);
    Skarrow_Strings_LoadLanguage(name, QORV_METHOD("Skarrow.Strings::LoadLanguage"));
}

extern "C" void Skarrow_Strings_LoadLanguage(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_LoadLanguage);
    auto* statics = Skarrow_Strings_Statics(QORV_CLASS("Skarrow.Strings"));
    if (name != nullptr && !IsPlainName(StringView(name)))
    {
        const std::u16string message = u"Strings: refused the language name \"" +
                                       std::u16string(StringView(name)) +
                                       u"\": it may not hold \"/\", \"\\\" or be \"..\"";
        Skarrow_Strings_LogError(reinterpret_cast<QorvObject*>(NewText(message)), nullptr,
                                 QORV_METHOD("Skarrow.Strings::LogError"));
        return;
    }
    const bool same = name == nullptr || statics->currentLanguage == nullptr
                          ? name == statics->currentLanguage
                          : StringView(name) == StringView(statics->currentLanguage);
    if (same)
        return;
    statics->currentLanguage = name;
    const std::u16string path = std::u16string(StringView(statics->pathPrefix)) + kMiddle +
                                std::u16string(StringView(name)) +
                                std::u16string(StringView(statics->pathSuffix));
    QorvClass* textAssetClass = QORV_CLASS("VexelEngine.TextAsset");
    auto* asset =
        reinterpret_cast<VexelEngine_TextAsset_t*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
            NewText(path),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(textAssetClass))),
            nullptr));
    if (asset == nullptr)
    {
        auto* missing = qorv::codegen::New<System_Collections_Generic_KeyNotFoundException_t>(
            QORV_CLASS("System.Collections.Generic.KeyNotFoundException"));
        const std::u16string message = u"Strings: no language resource at " + path;
        System_Collections_Generic_KeyNotFoundException_ctor_String(
            missing, NewText(message),
            QORV_METHOD("System.Collections.Generic.KeyNotFoundException::.ctor(System.String)"));
        qorv::codegen::Throw(missing);
    }
    QorvArray* bytes = VexelEngine_TextAsset_get_bytes_Wrapper(asset, nullptr);
    const std::u16string text = SkarrowText::DecodeLanguageText(
        reinterpret_cast<const char*>(qorv::vm::Array::GetFirstElementAddress(bytes)),
        size_t(qorv::codegen::ArrayLength(bytes)));

    QorvClass* stringClass = QORV_CLASS("System.String");
    const int32_t members = qorv::codegen::ArrayLength(statics->memberNames);
    MakeTable(statics, stringClass, CapacityFor(members));
    statics->slotOfId = nullptr;
    SkarrowText::ReadEntries(text, [&](std::u16string_view key, std::u16string_view value)
                             { Store(statics, stringClass, key, value); });
    QorvArray* slots = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), members);
    for (int32_t id = 0; id < members; ++id)
    {
        QorvString* member = ArrayElement<QorvString*>(statics->memberNames, id);
        ArrayElement<int32_t>(slots, id) = member != nullptr ? Find(statics, StringView(member)) : -1;
    }
    statics->slotOfId = slots;
}

extern "C" QorvString* Skarrow_Strings_get_CurrentLanguage(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_get_CurrentLanguage);
    return Skarrow_Strings_Statics(QORV_CLASS("Skarrow.Strings"))->currentLanguage;
}

extern "C" QorvString* Skarrow_Strings_GetByKey(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_GetByKey);
    if (key == nullptr || key->length == 0)
        return nullptr;
    auto* statics = Skarrow_Strings_Statics(QORV_CLASS("Skarrow.Strings"));
    const int32_t slot = Find(statics, StringView(key));
    if (slot < 0)
    {
        auto* missing = qorv::codegen::New<System_Collections_Generic_KeyNotFoundException_t>(
            QORV_CLASS("System.Collections.Generic.KeyNotFoundException"));
        System_Collections_Generic_KeyNotFoundException_ctor_String(
            missing, NewText(u"Strings: no text under the key " + std::u16string(StringView(key))),
            QORV_METHOD("System.Collections.Generic.KeyNotFoundException::.ctor(System.String)"));
        qorv::codegen::Throw(missing);
    }
    return ArrayElement<QorvString*>(statics->values, slot);
}

extern "C" bool Skarrow_Strings_HasKey(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_HasKey);
    return key != nullptr && key->length != 0 &&
           Find(Skarrow_Strings_Statics(QORV_CLASS("Skarrow.Strings")), StringView(key)) >= 0;
}

extern "C" void Skarrow_Strings_LogError(QorvObject* message, VexelEngine_Object_t* context,
                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Strings_LogError);
    Skarrow_GameLog_Error(message, context, QORV_METHOD("Skarrow.GameLog::Error"));
}
