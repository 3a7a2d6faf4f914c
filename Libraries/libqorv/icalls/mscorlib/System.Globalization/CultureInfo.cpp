// System.Globalization.CultureInfo: a culture object filled from the culture tables, by identifier,
// by name or from the process locale, with its date-time and number formats.
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System.Globalization/CultureData.h"
#include "Libraries/libqorv/os/Locale.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Globalization::CultureInfo
{

namespace
{

using tables::CultureEntry;

QorvField* FieldOf(QorvObject* object, const char* name)
{
    QorvField* field = vm::Class::GetFieldFromName(object->klass, name);
    if (field == nullptr)
        RaiseInvalidOperation(std::string("The class ") + object->klass->name + " has no field " + name +
                              ".");
    return field;
}

void SetObject(QorvObject* object, const char* name, void* value)
{
    vm::Field::SetValue(object, FieldOf(object, name), value);
}

void SetInt32(QorvObject* object, const char* name, int32_t value)
{
    vm::Field::SetValue(object, FieldOf(object, name), &value);
}

void SetBool(QorvObject* object, const char* name, bool value)
{
    vm::Field::SetValue(object, FieldOf(object, name), &value);
}

void SetPointer(QorvObject* object, const char* name, const void* value)
{
    vm::Field::SetValue(object, FieldOf(object, name), &value);
}

bool GetBool(QorvObject* object, const char* name)
{
    bool value = false;
    vm::Field::GetValue(object, FieldOf(object, name), &value);
    return value;
}

// The object a field of the culture refers to, made (without its constructor) when it is null.
QorvObject* FormatObject(QorvObject* culture, const char* name)
{
    QorvField* field = FieldOf(culture, name);
    QorvObject* format = nullptr;
    vm::Field::GetValue(culture, field, &format);
    if (format == nullptr)
    {
        format = vm::Object::New(vm::Class::FromType(vm::Field::GetType(field)));
        vm::Field::SetValue(culture, field, format);
    }
    return format;
}

// A string array of the list's entries up to its first null.
QorvArray* StringList(const char* const* list, int32_t capacity)
{
    int32_t count = 0;
    while (count < capacity && list[count] != nullptr)
        ++count;
    QorvArray* array = vm::Array::NewFromElementClass(qorv_defaults.stringClass, count);
    for (int32_t i = 0; i < count; ++i)
        vm::Array::Element<QorvString*>(array, static_cast<size_t>(i)) = vm::String::New(list[i]);
    return array;
}

// A 32-bit array of the group sizes before the first -1.
QorvArray* GroupSizes(const int32_t (&sizes)[5])
{
    int32_t count = 0;
    while (count < 5 && sizes[count] != -1)
        ++count;
    QorvArray* array = vm::Array::NewFromElementClass(qorv_defaults.int32Class, count);
    for (int32_t i = 0; i < count; ++i)
        vm::Array::Element<int32_t>(array, static_cast<size_t>(i)) = sizes[i];
    return array;
}

void CopyEntry(QorvObject* culture, const CultureEntry& entry)
{
    static const char* const kNameFields[tables::kCultureNameCount] = {
        "name",     "icu_name", "englishname", "displayname", "nativename",
        "win3lang", "iso3lang", "iso2lang",    "territory"};
    SetInt32(culture, "lcid", entry.culture);
    SetInt32(culture, "parent_lcid", entry.parent);
    SetInt32(culture, "specific_lcid", entry.specific);
    SetInt32(culture, "datetime_index", entry.dateTimeIndex);
    SetInt32(culture, "number_index", entry.numberIndex);
    for (int i = 0; i < tables::kCultureNameCount; ++i)
        SetObject(culture, kNameFields[i], vm::String::New(entry.names[i]));
    SetPointer(culture, "calendar_data", entry.calendarData);
    SetPointer(culture, "text_info_data", entry.textData);
}

bool CopyFound(QorvObject* culture, const CultureEntry* entry)
{
    if (entry == nullptr)
        return false;
    CopyEntry(culture, *entry);
    return true;
}

int32_t GetInt32(QorvObject* object, const char* name)
{
    int32_t value = 0;
    vm::Field::GetValue(object, FieldOf(object, name), &value);
    return value;
}

QorvObject* Receiver(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    return self;
}

} // namespace

bool construct_internal_locale_from_lcid(QorvObject* self, int32_t lcid)
{
    Receiver(self);
    if (lcid < 0 || lcid > 0xFFFF)
        return false;
    return CopyFound(self, tables::FindCulture(static_cast<uint16_t>(lcid)));
}

bool construct_internal_locale_from_name(QorvObject* self, QorvString* name)
{
    Receiver(self);
    if (name == nullptr)
        RaiseArgumentNull("name");
    const std::string utf8 = utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    return CopyFound(self, tables::FindCulture(utf8.c_str()));
}

// The process locale ("de_DE.UTF-8@euro") becomes a culture name ("de-de") looked up by name; a
// neutral culture found gives way to its specific culture. Both flags are set either way.
bool construct_internal_locale_from_current_locale(QorvObject* self)
{
    Receiver(self);
    std::string locale = os::Locale::GetLocale();
    if (locale.empty())
        return false;
    const size_t dot = locale.find('.');
    if (dot != std::string::npos)
    {
        locale.resize(dot);
        const size_t at = locale.find('@');
        if (at != std::string::npos)
            locale.resize(at);
    }
    else
    {
        const size_t at = locale.rfind('@');
        if (at != std::string::npos)
            locale.resize(at);
    }
    const size_t underscore = locale.find('_');
    if (underscore != std::string::npos)
        locale[underscore] = '-';
    for (char& c : locale)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const CultureEntry* entry = tables::FindCulture(locale.c_str());
    if (entry != nullptr && entry->specific != entry->culture)
    {
        if (const CultureEntry* specific = tables::FindCulture(entry->specific))
            entry = specific;
    }
    const bool copied = CopyFound(self, entry);
    SetBool(self, "m_isReadOnly", true);
    SetBool(self, "m_useUserOverride", true);
    return copied;
}

void construct_datetime_format(QorvObject* self)
{
    Receiver(self);
    const int32_t index = GetInt32(self, "datetime_index");
    if (index < 0 || index >= tables::kDateTimeFormatCount)
        return;
    const tables::DateTimeFormatEntry& entry = tables::kDateTimeFormats[index];
    QorvObject* format = FormatObject(self, "dateTimeInfo");
    static const char* const kPatternFields[11] = {
        "amDesignator",     "pmDesignator",     "dateSeparator",      "timeSeparator",
        "shortDatePattern", "longDatePattern",  "shortTimePattern",   "longTimePattern",
        "monthDayPattern",  "yearMonthPattern", "fullDateTimePattern"};
    for (int i = 0; i < 11; ++i)
        SetObject(format, kPatternFields[i], vm::String::New(entry.patterns[i]));
    SetObject(format, "abbreviatedDayNames", StringList(entry.abbreviatedDayNames, 7));
    SetObject(format, "abbreviatedMonthNames", StringList(entry.abbreviatedMonthNames, 13));
    SetObject(format, "dayNames", StringList(entry.dayNames, 7));
    SetObject(format, "monthNames", StringList(entry.monthNames, 13));
    SetObject(format, "allShortDatePatterns", StringList(entry.shortDatePatterns, 14));
    SetObject(format, "allLongDatePatterns", StringList(entry.longDatePatterns, 8));
    SetObject(format, "allShortTimePatterns", StringList(entry.shortTimePatterns, 11));
    SetObject(format, "allLongTimePatterns", StringList(entry.longTimePatterns, 10));
    SetInt32(format, "firstDayOfWeek", entry.firstDayOfWeek);
    SetInt32(format, "calendarWeekRule", entry.calendarWeekRule);
    SetBool(format, "m_isReadOnly", GetBool(self, "m_isReadOnly"));
}

void construct_number_format(QorvObject* self)
{
    Receiver(self);
    const int32_t index = GetInt32(self, "number_index");
    if (index < 0 || index >= tables::kNumberFormatCount)
        return;
    const tables::NumberFormatEntry& entry = tables::kNumberFormats[index];
    QorvObject* format = FormatObject(self, "numInfo");
    static const char* const kSymbolFields[14] = {"currencyDecimalSeparator",
                                                  "currencyGroupSeparator",
                                                  "currencySymbol",
                                                  "naNSymbol",
                                                  "negativeInfinitySymbol",
                                                  "negativeSign",
                                                  "numberDecimalSeparator",
                                                  "numberGroupSeparator",
                                                  "percentDecimalSeparator",
                                                  "percentGroupSeparator",
                                                  "percentSymbol",
                                                  "perMilleSymbol",
                                                  "positiveInfinitySymbol",
                                                  "positiveSign"};
    static const char* const kValueFields[8] = {"currencyDecimalDigits",   "currencyNegativePattern",
                                                "currencyPositivePattern", "numberDecimalDigits",
                                                "numberNegativePattern",   "percentDecimalDigits",
                                                "percentNegativePattern",  "percentPositivePattern"};
    for (int i = 0; i < 14; ++i)
        SetObject(format, kSymbolFields[i], vm::String::New(entry.symbols[i]));
    for (int i = 0; i < 8; ++i)
        SetInt32(format, kValueFields[i], entry.values[i]);
    SetObject(format, "currencyGroupSizes", GroupSizes(entry.groupSizes[0]));
    SetObject(format, "numberGroupSizes", GroupSizes(entry.groupSizes[1]));
    SetObject(format, "percentGroupSizes", GroupSizes(entry.groupSizes[2]));
    SetBool(format, "isReadOnly", GetBool(self, "m_isReadOnly"));
}

} // namespace qorv::icalls::mscorlib::System::Globalization::CultureInfo
