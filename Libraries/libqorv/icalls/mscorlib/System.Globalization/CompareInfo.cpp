// System.Globalization.CompareInfo: ordinal comparison and search; no culture-specific rules and
// no collator to make or release.
#include "Libraries/libqorv/icalls/CharTables.h"
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"

namespace qorv::icalls::mscorlib::System::Globalization::CompareInfo
{

namespace
{

constexpr int32_t kIgnoreCase = 0x1;
constexpr int32_t kOrdinal = 0x40000000;
constexpr int32_t kOrdinalIgnoreCase = 0x10000000;

int32_t Sign(int32_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

void construct_compareinfo(QorvObject*, QorvString*) {}

void free_internal_collator(QorvObject*) {}

// The first differing pair of units decides; otherwise the shorter range is the smaller. Ordinal
// answers the difference of the units, the other options -1, 0 or 1.
int32_t internal_compare(QorvObject*, QorvString* str1, int32_t offset1, int32_t length1, QorvString* str2,
                         int32_t offset2, int32_t length2, int32_t options)
{
    if (str1 == nullptr || str2 == nullptr)
        RaiseArgumentNull(str1 == nullptr ? "str1" : "str2");
    if (!RangeInside(offset1, length1, str1->length) || !RangeInside(offset2, length2, str2->length))
        RaiseArgumentOutOfRange("length", "The range lies outside the string.");
    const char16_t* a = str1->chars + offset1;
    const char16_t* b = str2->chars + offset2;
    const int32_t common = length1 < length2 ? length1 : length2;
    for (int32_t i = 0; i < common; ++i)
    {
        if (a[i] == b[i])
            continue;
        if (options & kOrdinal)
            return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
        if (options & kIgnoreCase)
        {
            // The runtime's own case table, which lowers every script the way String.ToLower does
            // (the C library's lowers only ASCII in the process's locale).
            const int32_t difference =
                static_cast<int32_t>(tables::ToLower(a[i])) - static_cast<int32_t>(tables::ToLower(b[i]));
            if (difference == 0)
                continue;
            return Sign(difference);
        }
        return Sign(static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]));
    }
    return length1 == length2 ? 0 : (length1 < length2 ? -1 : 1);
}

// The first (or, searching backwards from `start`, the last) position of the value's characters
// within `count` characters; -1 when there is none.
int32_t internal_index(QorvString* source, int32_t start, int32_t count, QorvString* value, int32_t,
                       bool first)
{
    if (source == nullptr || value == nullptr)
        RaiseArgumentNull(source == nullptr ? "source" : "value");
    const int32_t length = value->length;
    auto matches = [&](int32_t position)
    {
        if (position < 0 || position + length > source->length)
            return false;
        for (int32_t k = 0; k < length; ++k)
            if (source->chars[position + k] != value->chars[k])
                return false;
        return true;
    };
    if (first)
    {
        for (int64_t p = start; p <= static_cast<int64_t>(start) + count - length; ++p)
            if (matches(static_cast<int32_t>(p)))
                return static_cast<int32_t>(p);
    }
    else
    {
        for (int64_t p = static_cast<int64_t>(start) - length + 1;
             p >= static_cast<int64_t>(start) - count + 1; --p)
            if (matches(static_cast<int32_t>(p)))
                return static_cast<int32_t>(p);
    }
    return -1;
}

// The key's bytes are the source's UTF-16 units (lowered through the lower-case maps when case is
// ignored), two bytes each in memory order.
void assign_sortkey(QorvObject*, QorvObject* key, QorvString* source, int32_t options)
{
    if (key == nullptr || source == nullptr)
        RaiseArgumentNull(key == nullptr ? "key" : "source");
    QorvField* field = vm::Class::GetFieldFromName(key->klass, "key");
    if (field == nullptr)
        RaiseArgument("key", "The object is not a sort key.");
    const bool lower = (options & (kIgnoreCase | kOrdinalIgnoreCase)) != 0;
    QorvArray* bytes = vm::Array::NewFromElementClass(qorv_defaults.byteClass, source->length * 2);
    auto* units = static_cast<char16_t*>(vm::Array::GetFirstElementAddress(bytes));
    for (int32_t i = 0; i < source->length; ++i)
        units[i] = lower ? tables::ToLower(source->chars[i]) : source->chars[i];
    vm::Field::SetValue(key, field, bytes);
}

} // namespace qorv::icalls::mscorlib::System::Globalization::CompareInfo
