#pragma once
// The steps of the enumeration-keyed maps and enumeration helpers (EnumMaps.decl) that every closed
// instance's body takes, as templates over the key enumeration's integer type E (the generated
// type of TEnum) and the closed Dictionary<TEnum, V> struct. A body names its enumeration's class
// and its dictionary's class with QORV_CLASS and hands them on:
//
//   extern "C" Dict* Skarrow_EnumMapReader_ReadIntMap__Game_ItemKind(Skarrow_ProfileBinaryReader_t* r,
//                                                                    const QorvMethod* method)
//   {
//       QORV_METHOD_PROLOGUE(Skarrow_EnumMapReader_ReadIntMap__Game_ItemKind);
//       return SkarrowEnumMaps::ReadIntMap<Dict, int32_t>(r, QORV_CLASS("Game.ItemKind"),
//           QORV_CLASS("System.Collections.Generic.Dictionary<Game.ItemKind,System.Int32>"));
//   }
//
// Member names come from EnumNameTable (one table per enumeration, built from the metadata on
// first use). Failures raise what EnumMaps.decl states; corrupt streams and bad texts are logged
// through GameLog.Error. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ProfileBinaryReader.h"
#include "Skarrow/ProfileBinaryWriter.h"

namespace SkarrowEnumMaps
{
// --- Helpers of EnumMaps.cpp ------------------------------------------------------------------------

// The members of the enumeration class in the platform's order; the names are views of the
// strings of its EnumNameTable entry, which lives as long as the runtime.
enummaps::MemberTable MembersOf(QorvClass* enumClass);
QorvString* NewText(std::u16string_view text);
[[noreturn]] void RaiseArgument(const std::string& message);
[[noreturn]] void RaiseArgumentNull(const char* parameter);
[[noreturn]] void RaiseIndexOutOfRange();
// Raises System.InvalidCastException unless the enumeration's underlying type is Int32.
void RequireInt32(QorvClass* enumClass);
// The reader's bytes from its position, and the moves after a read.
enummaps::ByteReader BytesOf(Skarrow_ProfileBinaryReader_t* reader);
void Advance(Skarrow_ProfileBinaryReader_t* reader, const enummaps::ByteReader& bytes);
void MarkCorrupt(Skarrow_ProfileBinaryReader_t* reader);
void LogCorrupt(const char* mapKind, const std::string& reason);
void Append(Skarrow_ProfileBinaryWriter_t* writer, const std::vector<uint8_t>& bytes);
// The "not a member" error of a name, as the platform's enumeration parse words it.
[[noreturn]] void RaiseNotMember(QorvClass* enumClass, std::u16string_view name);
[[noreturn]] void RaiseUnnamedKey(QorvClass* enumClass, int64_t value);
// EnumMapParser.LogError with the fixed message, `count` times.
void LogBadValues(bool booleans, int32_t count);
void LogNotMember(QorvClass* enumClass, QorvObject* value);
// The log line of a stored name that is no member, skipped.
void LogSkippedName(QorvClass* enumClass, std::u16string_view name);
// The exact-case enumeration parse of TryParseExact.
bool ParseEnumText(std::u16string_view text, const enummaps::MemberTable& members, int64_t& value);

template <class E> int64_t ValueOf(E key)
{
    static_assert(std::is_integral_v<E>, "an enumeration's generated type is its integer type");
    return int64_t(key);
}

template <class Dict, class E, class V> using MapOps = qorv::corlib::DictionaryOps<Dict, E, V>;

// --- EnumMapReader ------------------------------------------------------------------------------------

template <class Dict, class E>
Dict* ReadIntMap(Skarrow_ProfileBinaryReader_t* reader, QorvClass* enumClass, QorvClass* dictClass)
{
    using Ops = MapOps<Dict, E, int32_t>;
    enummaps::ByteReader bytes = BytesOf(reader);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<enummaps::IntEntry> entries;
    std::u16string unknown;
    std::string error;
    const enummaps::MapRead result = enummaps::ReadIntEntries(bytes, members, entries, unknown, error);
    Advance(reader, bytes);
    if (result == enummaps::MapRead::kCorrupt)
    {
        MarkCorrupt(reader);
        LogCorrupt("integer", error);
        return Ops::New(dictClass, 0, nullptr);
    }
    if (result == enummaps::MapRead::kUnknownName)
        RaiseNotMember(enumClass, unknown);
    Dict* map = Ops::New(dictClass, int32_t(entries.size()), nullptr);
    for (const enummaps::IntEntry& entry : entries)
        Ops::Set(map, E(members.values[size_t(entry.member)]), entry.value);
    return map;
}

// ReadIntMap for a map whose stored names may have left the enumeration: an entry whose name is
// no member is skipped and logged (one GameLog error each) instead of ending the read.
template <class Dict, class E>
Dict* ReadIntMapSkippingUnknown(Skarrow_ProfileBinaryReader_t* reader, QorvClass* enumClass,
                                QorvClass* dictClass)
{
    using Ops = MapOps<Dict, E, int32_t>;
    enummaps::ByteReader bytes = BytesOf(reader);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<enummaps::IntEntry> entries;
    std::vector<std::u16string> skipped;
    std::u16string unknown;
    std::string error;
    const enummaps::MapRead result =
        enummaps::ReadIntEntries(bytes, members, entries, unknown, error, &skipped);
    Advance(reader, bytes);
    if (result != enummaps::MapRead::kOk)
    {
        MarkCorrupt(reader);
        LogCorrupt("integer", error);
        return Ops::New(dictClass, 0, nullptr);
    }
    for (const std::u16string& name : skipped)
        LogSkippedName(enumClass, name);
    Dict* map = Ops::New(dictClass, int32_t(entries.size()), nullptr);
    for (const enummaps::IntEntry& entry : entries)
        Ops::Set(map, E(members.values[size_t(entry.member)]), entry.value);
    return map;
}

template <class Dict, class E>
Dict* ReadStringMap(Skarrow_ProfileBinaryReader_t* reader, QorvClass* enumClass, QorvClass* dictClass)
{
    using Ops = MapOps<Dict, E, QorvString*>;
    enummaps::ByteReader bytes = BytesOf(reader);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<enummaps::TextEntry> entries;
    std::string error;
    const enummaps::MapRead result = enummaps::ReadTextEntries(bytes, members, entries, error);
    Advance(reader, bytes);
    if (result != enummaps::MapRead::kOk)
    {
        MarkCorrupt(reader);
        LogCorrupt("text", error);
        return Ops::New(dictClass, 0, nullptr);
    }
    Dict* map = Ops::New(dictClass, int32_t(entries.size()), nullptr);
    for (const enummaps::TextEntry& entry : entries)
        Ops::Set(map, E(members.values[size_t(entry.member)]), NewText(entry.value));
    return map;
}

// --- EnumMapWriter ------------------------------------------------------------------------------------

// Every key's member name (and, for texts, every value) is checked before the first byte is
// written, so a refused map leaves the writer as it was.
template <class Dict, class E, class V, class WriteValue>
void WriteMap(Skarrow_ProfileBinaryWriter_t* writer, Dict* map, QorvClass* enumClass, WriteValue&& writeValue)
{
    qorv::codegen::NullCheck(writer);
    qorv::codegen::NullCheck(map);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<int32_t> names;
    std::vector<V> values;
    bool unnamed = false, nullValue = false;
    int64_t unnamedValue = 0;
    MapOps<Dict, E, V>::ForEach(map,
                                [&](E key, V value)
                                {
                                    const int32_t member = members.IndexOfValue(ValueOf(key));
                                    if (member < 0 && !unnamed)
                                        unnamed = true, unnamedValue = ValueOf(key);
                                    if constexpr (std::is_pointer_v<V>)
                                        nullValue = nullValue || value == nullptr;
                                    names.push_back(member);
                                    values.push_back(value);
                                });
    if (unnamed)
        RaiseUnnamedKey(enumClass, unnamedValue);
    if (nullValue)
        RaiseArgumentNull("value");
    std::vector<uint8_t> bytes;
    enummaps::AppendInt32(bytes, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
    {
        enummaps::AppendString(bytes, members.names[size_t(names[i])]);
        writeValue(bytes, values[i]);
    }
    Append(writer, bytes);
}

template <class Dict, class E>
void WriteIntMap(Skarrow_ProfileBinaryWriter_t* writer, Dict* map, QorvClass* enumClass)
{
    WriteMap<Dict, E, int32_t>(writer, map, enumClass,
                               [](std::vector<uint8_t>& bytes, int32_t value)
                               { enummaps::AppendInt32(bytes, value); });
}

template <class Dict, class E>
void WriteStringMap(Skarrow_ProfileBinaryWriter_t* writer, Dict* map, QorvClass* enumClass)
{
    WriteMap<Dict, E, QorvString*>(writer, map, enumClass,
                                   [](std::vector<uint8_t>& bytes, QorvString* value)
                                   { enummaps::AppendString(bytes, qorv::codegen::StringView(value)); });
}

// --- EnumMapParser ------------------------------------------------------------------------------------

template <class Dict, class E>
Dict* ParseBoolMap(QorvString* text, QorvClass* enumClass, QorvClass* dictClass)
{
    using Ops = MapOps<Dict, E, bool>;
    qorv::codegen::NullCheck(text);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<enummaps::BoolEntry> entries;
    int32_t bad = 0;
    enummaps::ParseBoolEntries(qorv::codegen::StringView(text), members, entries, bad);
    LogBadValues(true, bad);
    Dict* map = Ops::New(dictClass, int32_t(entries.size()), nullptr);
    for (const enummaps::BoolEntry& entry : entries)
        Ops::Set(map, E(members.values[size_t(entry.member)]), entry.value);
    return map;
}

template <class Dict, class E> Dict* ParseIntMap(QorvString* text, QorvClass* enumClass, QorvClass* dictClass)
{
    using Ops = MapOps<Dict, E, int32_t>;
    qorv::codegen::NullCheck(text);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<enummaps::IntEntry> entries;
    int32_t bad = 0;
    enummaps::ParseIntEntries(qorv::codegen::StringView(text), members, entries, bad);
    LogBadValues(false, bad);
    Dict* map = Ops::New(dictClass, int32_t(entries.size()), nullptr);
    for (const enummaps::IntEntry& entry : entries)
        Ops::Set(map, E(members.values[size_t(entry.member)]), entry.value);
    return map;
}

template <class Dict, class E>
Dict* ParseIntArrayMap(QorvString* text, QorvClass* enumClass, QorvClass* dictClass)
{
    using Ops = MapOps<Dict, E, QorvArray*>;
    qorv::codegen::NullCheck(text);
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::vector<enummaps::ArrayEntry> entries;
    int32_t bad = 0;
    enummaps::ParseIntArrayEntries(qorv::codegen::StringView(text), members, entries, bad);
    LogBadValues(false, bad);
    Dict* map = Ops::New(dictClass, int32_t(entries.size()), nullptr);
    for (const enummaps::ArrayEntry& entry : entries)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(entry.values.size()));
        for (size_t i = 0; i < entry.values.size(); ++i)
            qorv::codegen::ArrayElement<int32_t>(array, int32_t(i)) = entry.values[i];
        Ops::Set(map, E(members.values[size_t(entry.member)]), array);
    }
    return map;
}

// --- EnumMapFormatter ---------------------------------------------------------------------------------

template <class Dict, class E, class V, class AppendValue>
QorvString* FormatPairs(Dict* map, QorvClass* enumClass, AppendValue&& appendValue)
{
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::u16string out;
    MapOps<Dict, E, V>::ForEach(map,
                                [&](E key, V value)
                                {
                                    const int32_t member = members.IndexOfValue(ValueOf(key));
                                    if (member >= 0)
                                        out.append(members.names[size_t(member)]);
                                    out.push_back(u',');
                                    appendValue(out, value);
                                    out.push_back(u',');
                                });
    if (!out.empty())
        out.pop_back();
    return NewText(out);
}

template <class Dict, class E> QorvString* FormatBoolMap(Dict* map, QorvClass* enumClass)
{
    return FormatPairs<Dict, E, bool>(
        map, enumClass, [](std::u16string& out, bool value) { out.append(value ? u"True" : u"False"); });
}

template <class Dict, class E> QorvString* FormatIntMap(Dict* map, QorvClass* enumClass)
{
    return FormatPairs<Dict, E, int32_t>(
        map, enumClass, [](std::u16string& out, int32_t value) { enummaps::AppendDecimal(out, value); });
}

template <class Dict, class E> QorvString* FormatIntArrayMap(Dict* map, QorvClass* enumClass)
{
    const enummaps::MemberTable members = MembersOf(enumClass);
    std::u16string out;
    bool nullArray = false;
    MapOps<Dict, E, QorvArray*>::ForEach(map,
                                         [&](E key, QorvArray* values)
                                         {
                                             if (values == nullptr)
                                             {
                                                 nullArray = true;
                                                 return;
                                             }
                                             const int32_t member = members.IndexOfValue(ValueOf(key));
                                             if (member >= 0)
                                                 out.append(members.names[size_t(member)]);
                                             out.push_back(u'-');
                                             const int32_t count = values->maxLength;
                                             for (int32_t i = 0; i < count; ++i)
                                             {
                                                 enummaps::AppendDecimal(
                                                     out, qorv::codegen::ArrayElement<int32_t>(values, i));
                                                 if (i + 1 < count)
                                                     out.push_back(u',');
                                             }
                                             out.push_back(u';');
                                         });
    if (nullArray)
        qorv::vm::Exception::RaiseNullReferenceException();
    if (!out.empty())
        out.pop_back();
    return NewText(out);
}

// --- EnumUtil and FlagsUtil ---------------------------------------------------------------------------

template <class E> QorvArray* GetIntValues(QorvClass* enumClass)
{
    RequireInt32(enumClass);
    const enummaps::MemberTable members = MembersOf(enumClass);
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, members.Count());
    for (int32_t i = 0; i < members.Count(); ++i)
        qorv::codegen::ArrayElement<int32_t>(array, i) = int32_t(members.values[size_t(i)]);
    return array;
}

// Member equality against the object: only a boxed value of the enumeration itself can be equal.
template <class E> int32_t IndexOfValue(QorvObject* value, QorvClass* enumClass)
{
    const enummaps::MemberTable members = MembersOf(enumClass);
    if (value != nullptr && value->klass == enumClass)
    {
        const int64_t boxed = ValueOf(*static_cast<E*>(qorv::vm::Object::Unbox(value)));
        const int32_t index = members.IndexOfValue(boxed);
        if (index >= 0)
            return index;
    }
    LogNotMember(enumClass, value);
    return -1;
}

template <class E> E GetValueAt(int32_t index, QorvClass* enumClass)
{
    const enummaps::MemberTable members = MembersOf(enumClass);
    if (index < 0 || index >= members.Count())
        RaiseIndexOutOfRange();
    return E(members.values[size_t(index)]);
}

// EnumUtil.ParseEnum<TEnum>: the member named exactly so, else the default.
template <class E> E ParseEnum(QorvString* text, E defaultValue, QorvClass* enumClass)
{
    if (text == nullptr)
        return defaultValue;
    const enummaps::MemberTable members = MembersOf(enumClass);
    const int32_t index = members.ExactIndex(std::u16string_view(text->chars, size_t(text->length)));
    return index < 0 ? defaultValue : E(members.values[size_t(index)]);
}

template <class E> E FromInt(int32_t value)
{
    return E(value);
}

template <class E> bool HasAny(E value, E flags, QorvClass* enumClass)
{
    RequireInt32(enumClass);
    return (int32_t(value) & int32_t(flags)) != 0;
}

template <class E> void Set(E* value, E flags, QorvClass* enumClass)
{
    RequireInt32(enumClass);
    *qorv::codegen::NullCheck(value) = E(int32_t(*value) | int32_t(flags));
}

template <class E> void SetAll(E* value, QorvClass* enumClass)
{
    RequireInt32(enumClass);
    const enummaps::MemberTable members = MembersOf(enumClass);
    for (int64_t member : members.values)
        Set<E>(value, E(member), enumClass);
}

// --- One enumeration value stored as text (the profile's SetEnumValue and GetEnumValue) -------------

// The platform's text of the value: its member name, or its decimal number when no member has it.
template <class E> QorvString* EnumText(E value, QorvClass* enumClass)
{
    const enummaps::MemberTable members = MembersOf(enumClass);
    const int32_t member = members.IndexOfValue(ValueOf(value));
    if (member >= 0)
        return NewText(members.names[size_t(member)]);
    std::u16string digits;
    enummaps::AppendDecimal(digits, ValueOf(value));
    return NewText(digits);
}

// The platform's enumeration parse with exact letter case: a member name, several names joined by
// "," (their values or-ed), or a decimal number; white space around each part. False for anything
// else (a null text included), `value` then untouched.
template <class E> bool TryParseExact(QorvString* text, QorvClass* enumClass, E& value)
{
    if (text == nullptr)
        return false;
    int64_t parsed = 0;
    if (!ParseEnumText(qorv::codegen::StringView(text), MembersOf(enumClass), parsed))
        return false;
    value = E(parsed);
    return true;
}
} // namespace SkarrowEnumMaps
