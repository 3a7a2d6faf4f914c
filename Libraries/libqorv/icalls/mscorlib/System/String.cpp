// System.String: allocation and splitting; constructors are all redirected to managed code.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::String
{

namespace
{

constexpr int32_t kRemoveEmptyEntries = 1;

struct Separators
{
    const char16_t* characters;
    int32_t count;

    bool Contains(char16_t c) const
    {
        for (int32_t i = 0; i < count; ++i)
            if (characters[i] == c)
                return true;
        return false;
    }
};

QorvString* Part(const QorvString* text, int32_t start, int32_t end)
{
    return vm::String::NewUtf16(text->chars + start, end - start);
}

// An array of `count` strings, filled by the caller. Each part goes into it as soon as it is
// made: a new part is referred to only from native locals until then, and the next allocation may
// collect it.
QorvArray* Strings(int32_t count)
{
    return vm::Array::NewFromElementClass(qorv_defaults.stringClass, count);
}

// The one part stays in a live parameter while the array is allocated.
QorvArray* OneString(QorvString* part)
{
    QorvArray* array = Strings(1);
    vm::Array::Element<QorvString*>(array, 0) = part;
    return array;
}

} // namespace

void RedirectToCreateString(QorvString*)
{
    QORV_UNSUPPORTED_ICALL(23, "String::RedirectToCreateString - \"All String constructors should be "
                               "redirected to String.CreateString.\"");
}

QorvString* InternalAllocateStr(int32_t length)
{
    return vm::String::NewSize(length);
}

// Splits at every character of the separator array into at most `count` parts; the last part
// holds the rest of the text. With empty entries removed, runs of separators cut once and the
// text's leading separators (and, below the count, trailing ones) go.
QorvArray* InternalSplit(QorvString* self, QorvArray* separator, int32_t count, int32_t options)
{
    const Separators separators{
        separator == nullptr ? nullptr
                             : static_cast<const char16_t*>(vm::Array::GetFirstElementAddress(separator)),
        separator == nullptr ? 0 : separator->maxLength};
    const bool remove = (options & kRemoveEmptyEntries) != 0;
    const int32_t length = self->length;
    const char16_t* text = self->chars;
    if (!remove && (length == 0 || count < 2))
        return OneString(self);
    if (remove && count >= 2 && length == 0)
        return Strings(0);

    int32_t parts = 1;
    if (!remove)
    {
        for (int32_t i = 0; i < length && parts < count; ++i)
            if (separators.Contains(text[i]))
                ++parts;
    }
    else if (count >= 2)
    {
        bool seenText = false, inSeparators = false;
        for (int32_t i = 0; i < length && parts < count; ++i)
        {
            if (separators.Contains(text[i]))
                inSeparators = true;
            else
            {
                if (seenText && inSeparators)
                    ++parts;
                seenText = true;
                inSeparators = false;
            }
        }
        if (!seenText)
            return Strings(0);
    }

    if (parts == 1)
    {
        if (!remove || count == 1)
            return OneString(self);
        int32_t start = 0, end = length;
        while (start < end && separators.Contains(text[start]))
            ++start;
        while (end > start && separators.Contains(text[end - 1]))
            --end;
        return OneString(Part(self, start, end));
    }

    // Exactly `parts` parts follow: the last one holds the rest of the text.
    QorvArray* result = Strings(parts);
    int32_t made = 0, cut = 0;
    for (int32_t i = 0; i < length && made < parts - 1; ++i)
    {
        if (!separators.Contains(text[i]))
            continue;
        if (!remove || i > cut)
            vm::Array::Element<QorvString*>(result, static_cast<size_t>(made++)) = Part(self, cut, i);
        cut = i + 1;
    }
    int32_t start = cut, end = length;
    if (remove)
    {
        while (start < end && separators.Contains(text[start]))
            ++start;
        if (parts < count)
            while (end > start && separators.Contains(text[end - 1]))
                --end;
    }
    vm::Array::Element<QorvString*>(result, static_cast<size_t>(made)) = Part(self, start, end);
    return result;
}

} // namespace qorv::icalls::mscorlib::System::String
