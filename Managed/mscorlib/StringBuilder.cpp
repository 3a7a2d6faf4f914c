// System.Text.StringBuilder: a char[] buffer that doubles when full and the count of characters
// in use.
#include <cstring>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/StringBuilder.h"

namespace
{

using Builder = System_Text_StringBuilder_t;

// A builder without a buffer counts as capacity 0, so Reserve can treat the first allocation like
// later growth.
int32_t Capacity(const Builder* self)
{
    return self->buffer == nullptr ? 0 : self->buffer->maxLength;
}

// Fetch this address after Reserve, not before: growth replaces the array, and an earlier pointer
// would still lead into the old one.
char16_t* Chars(Builder* self)
{
    return static_cast<char16_t*>(qorv::vm::Array::GetFirstElementAddress(self->buffer));
}

// On return the buffer holds at least the needed number of characters; length is left alone. The
// request is 64-bit so that a sum beyond the int32 range arrives here intact and is refused
// instead of wrapping negative.
void Reserve(Builder* self, int64_t needed)
{
    if (needed > INT32_MAX)
        qorv::corlib::RaiseArgumentOutOfRange("capacity", "Capacity exceeds maximum capacity.");
    if (needed <= Capacity(self))
        return;
    // Starting from at least 16 keeps the doubling from sticking at 0. With capacity 16 and 50
    // needed, the loop goes 16, 32, 64.
    int64_t capacity = Capacity(self) < 16 ? 16 : Capacity(self);
    while (capacity < needed)
        capacity *= 2;
    // Doubling can overshoot the array limit: 1073741824 becomes 2147483648, one past INT32_MAX.
    // The clamped value still covers the request, which was checked against the same limit above.
    if (capacity > INT32_MAX)
        capacity = INT32_MAX;
    QorvArray* grown =
        qorv::vm::Array::NewFromElementClass(qorv_defaults.charClass, static_cast<int32_t>(capacity));
    // Copies just the characters in use. On the first allocation there is no old buffer to read,
    // and length 0 skips the copy.
    if (self->length > 0)
        memcpy(qorv::vm::Array::GetFirstElementAddress(grown), Chars(self),
               static_cast<size_t>(self->length) * sizeof(char16_t));
    // Stored last, because the copy above still reads the old array through Chars.
    self->buffer = grown;
}

Builder* Append(Builder* self, std::u16string_view text)
{
    qorv::codegen::NullCheck(self);
    if (text.empty())
        return self;
    // Both operands are widened before the addition, so the sum cannot overflow ahead of the limit
    // check.
    Reserve(self, static_cast<int64_t>(self->length) + static_cast<int64_t>(text.size()));
    memcpy(Chars(self) + self->length, text.data(), text.size() * sizeof(char16_t));
    self->length += static_cast<int32_t>(text.size());
    return self;
}

} // namespace

extern "C" void System_Text_StringBuilder_ctor(Builder* self, const QorvMethod*)
{
    Reserve(self, 16);
}

extern "C" void System_Text_StringBuilder_ctor_Int32(Builder* self, int32_t capacity, const QorvMethod*)
{
    if (capacity < 0)
        qorv::corlib::RaiseArgumentOutOfRange("capacity", "Capacity must be positive.");
    // A capacity of 0 is replaced by 16, since Reserve(0) would return without allocating a
    // buffer.
    Reserve(self, capacity > 0 ? capacity : 16);
}

extern "C" void System_Text_StringBuilder_ctor_String(Builder* self, QorvString* value, const QorvMethod*)
{
    Reserve(self, 16);
    Append(self, qorv::corlib::View(value));
}

extern "C" int32_t System_Text_StringBuilder_get_Length(Builder* self, const QorvMethod*)
{
    return self->length;
}

// Shortens, or pads with '\0' characters.
extern "C" void System_Text_StringBuilder_set_Length(Builder* self, int32_t value, const QorvMethod*)
{
    if (value < 0)
        qorv::corlib::RaiseArgumentOutOfRange("value", "Length cannot be less than zero.");
    Reserve(self, value);
    // The grown range may hold leftovers from before a shortening. Going from length 5 to 2 and
    // then to 4 must clear positions 2 and 3.
    if (value > self->length)
        memset(Chars(self) + self->length, 0, static_cast<size_t>(value - self->length) * sizeof(char16_t));
    self->length = value;
}

extern "C" Builder* System_Text_StringBuilder_Append_String(Builder* self, QorvString* value,
                                                            const QorvMethod*)
{
    return Append(self, qorv::corlib::View(value));
}

extern "C" Builder* System_Text_StringBuilder_Append_Char(Builder* self, char16_t value, const QorvMethod*)
{
    // The view points at the parameter itself, which lives until Append has copied it.
    return Append(self, std::u16string_view(&value, 1));
}

extern "C" Builder* System_Text_StringBuilder_Append_Int32(Builder* self, int32_t value, const QorvMethod*)
{
    return Append(self, qorv::corlib::FormatInteger(value, u"", 4));
}

extern "C" Builder* System_Text_StringBuilder_Append_Object(Builder* self, QorvObject* value,
                                                            const QorvMethod*)
{
    return Append(self, qorv::corlib::View(qorv::corlib::ToString(value)));
}

extern "C" Builder* System_Text_StringBuilder_AppendLine(Builder* self, QorvString* value, const QorvMethod*)
{
    Append(self, qorv::corlib::View(value));
    return Append(self, u"\n");
}

extern "C" Builder* System_Text_StringBuilder_AppendFormat(Builder* self, QorvString* format, QorvArray* args,
                                                           const QorvMethod*)
{
    // Formatting finishes before Append starts, so an error raised by it adds no characters.
    return Append(self, qorv::corlib::View(qorv::corlib::FormatCompositeArray(format, args)));
}

extern "C" Builder* System_Text_StringBuilder_Clear(Builder* self, const QorvMethod*)
{
    // The buffer is kept, so later appends reuse its capacity.
    self->length = 0;
    return self;
}

extern "C" QorvString* System_Text_StringBuilder_ToString(Builder* self, const QorvMethod*)
{
    if (self->length == 0)
        return qorv::vm::String::Empty();
    // The length is passed explicitly because characters past it may be stale.
    return qorv::vm::String::NewUtf16(Chars(self), self->length);
}
