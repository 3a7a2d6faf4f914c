/*
 * Stores UTF-16 units that are either allocated under the string's label or borrowed from
 * elsewhere. Constructors fill the empty fields through the two assign helpers, which allocate,
 * copy or convert, and only then set the fields. Assignment goes through the move operator, which
 * releases the old buffer before taking the new one. The ownership flag alone decides whether a
 * release frees memory, and a string without units has a null pointer and length 0.
 */
#include "Runtime/Utilities/UTF16String.h"
#include <cstring>
#include <limits>
#include <utility>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// The length is kept in an int32_t, so a larger unit count could not be stored.
constexpr size_t kMaxUnits = size_t(std::numeric_limits<int32_t>::max());
}

UTF16String::UTF16String(const char* utf8, MemLabelId label) : m_Label(label)
{
    AssignUTF8(utf8, utf8 ? std::strlen(utf8) : 0);
}

UTF16String::UTF16String(const char* utf8, size_t byteCount, MemLabelId label) : m_Label(label)
{
    AssignUTF8(utf8, utf8 ? byteCount : 0);
}

UTF16String::UTF16String(const UTF16Char* units, int32_t length, MemLabelId label) : m_Label(label)
{
    // A negative length is turned into 0 before the cast; -1 would otherwise become a huge size_t.
    AssignUnits(units, (units && length > 0) ? size_t(length) : 0);
}

UTF16String::UTF16String(const UTF16String& other) : m_Label(other.m_Label)
{
    AssignUnits(other.m_Units, size_t(other.m_Length));
}

// The source is left empty and not owning, so its destructor frees nothing; it keeps its label.
UTF16String::UTF16String(UTF16String&& other) noexcept
    : m_Units(std::exchange(other.m_Units, nullptr)), m_Length(std::exchange(other.m_Length, 0)),
      m_Owns(std::exchange(other.m_Owns, false)), m_Label(other.m_Label)
{
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this == &other)
        return *this;
    // Copy before releasing: other may borrow units from our own buffer.
    UTF16String copy(other.m_Units, other.m_Length, m_Label);
    // The copy was made under this string's label, so the move leaves m_Label as it was.
    return *this = std::move(copy);
}

UTF16String& UTF16String::operator=(UTF16String&& other) noexcept
{
    // Without this test, Release would free the units and the exchange would then take back a null
    // pointer.
    if (this == &other)
        return *this;
    Release();
    m_Units = std::exchange(other.m_Units, nullptr);
    m_Length = std::exchange(other.m_Length, 0);
    m_Owns = std::exchange(other.m_Owns, false);
    m_Label = other.m_Label; // the buffer is freed under the label it was allocated with
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

UTF16String UTF16String::Borrow(const UTF16Char* units, int32_t length)
{
    UTF16String result;
    if (units != nullptr && length > 0)
    {
        // The cast only lets both kinds of string share one field. m_Owns stays false, so Release
        // does not free these units.
        result.m_Units = const_cast<UTF16Char*>(units);
        result.m_Length = length;
    }
    return result;
}

void UTF16String::AssignUTF8(const char* utf8, size_t byteCount)
{
    if (byteCount == 0)
        return;
    // At most one unit per input byte.
    SK_REFUSE_IF_VOID(byteCount > kMaxUnits, "UTF16String: text too long to convert");
    UTF16Char* buffer = static_cast<UTF16Char*>(
        AllocateWithLabel(byteCount * sizeof(UTF16Char), alignof(UTF16Char), m_Label, 0, __FILE__, __LINE__));
    size_t units = 0;
    // Success with no units happens when the input is just an unfinished sequence, such as E2 82.
    // The buffer is freed then too, because an empty string has none.
    if (!ConvertUTF8ToUTF16(utf8, byteCount, buffer, units) || units == 0)
    {
        FreeWithLabel(buffer, m_Label);
        return;
    }
    m_Units = buffer;
    m_Length = int32_t(units);
    m_Owns = true;
}

// Overwrites the fields without releasing them, so, like AssignUTF8, it must be called on a string
// that owns nothing yet.
void UTF16String::AssignUnits(const UTF16Char* units, size_t length)
{
    if (units == nullptr || length == 0)
        return;
    UTF16Char* buffer = static_cast<UTF16Char*>(
        AllocateWithLabel(length * sizeof(UTF16Char), alignof(UTF16Char), m_Label, 0, __FILE__, __LINE__));
    std::memcpy(buffer, units, length * sizeof(UTF16Char));
    m_Units = buffer;
    m_Length = int32_t(length);
    m_Owns = true;
}

// Resets the fields after freeing, so a second call does nothing. The label is kept for later
// allocations.
void UTF16String::Release()
{
    if (m_Owns)
        FreeWithLabel(m_Units, m_Label);
    m_Units = nullptr;
    m_Length = 0;
    m_Owns = false;
}
