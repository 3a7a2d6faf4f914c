// System.String: allocation and splitting; constructors are all redirected to managed code.
#include <vector>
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

QorvArray* Strings(const std::vector<QorvString*>& parts)
{
    QorvArray* array =
        vm::Array::NewFromElementClass(qorv_defaults.stringClass, static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        vm::Array::Element<QorvString*>(array, i) = parts[i];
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
        return Strings({self});
    if (remove && count >= 2 && length == 0)
        return Strings({});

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
            return Strings({});
    }

    if (parts == 1)
    {
        if (!remove || count == 1)
            return Strings({self});
        int32_t start = 0, end = length;
        while (start < end && separators.Contains(text[start]))
            ++start;
        while (end > start && separators.Contains(text[end - 1]))
            --end;
        return Strings({Part(self, start, end)});
    }

    std::vector<QorvString*> result;
    result.reserve(static_cast<size_t>(parts));
    int32_t cut = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (!separators.Contains(text[i]))
            continue;
        if (!remove || i > cut)
            result.push_back(Part(self, cut, i));
        cut = i + 1;
        if (static_cast<int32_t>(result.size()) == parts - 1)
            break;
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
    result.push_back(Part(self, start, end));
    return Strings(result);
}

} // namespace qorv::icalls::mscorlib::System::String
