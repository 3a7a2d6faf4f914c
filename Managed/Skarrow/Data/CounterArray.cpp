// Skarrow.CounterArray (CounterArray.decl): one value and one listener list per CounterId member.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/CounterArray.usages.h"
#include "Skarrow/CounterChangedHandler.h"

namespace
{
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::StringView;

// The member names of CounterId in ascending value order (the values are 0 to N - 1).
QorvArray* MemberNames(QorvClass* counterId)
{
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    qorv::vm::Enum::GetEnumValuesAndNames(counterId, &values, &names);
    // The result is indexed by value, not by the order the lookup returned, so a counter's index
    // can be used directly as an index into the names.
    QorvArray* ordered = qorv::codegen::NewArray(qorv_defaults.stringClass, ArrayLength(names));
    for (int32_t i = 0; i < ArrayLength(names); ++i)
    {
        const int32_t value = ArrayElement<int32_t>(values, i);
        // A value outside 0 to N - 1 has no slot and is left out. The slot that then stays
        // unfilled is why IndexOfName tests each name for null.
        if (value >= 0 && value < ArrayLength(ordered))
            ArrayElement<QorvString*>(ordered, value) = ArrayElement<QorvString*>(names, i);
    }
    return ordered;
}

// Compares one UTF-16 unit at a time after lowering both sides, so texts of different length never
// match.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (qorv::utils::StringUtils::ToLower(a[i]) != qorv::utils::StringUtils::ToLower(b[i]))
            return false;
    return true;
}

// The exception factories used here take narrow text, so names and entries quoted in messages pass
// through this first.
std::string Narrow(std::u16string_view text)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(text);
}

// The index of the member of that name (any letter case); raises ArgumentException for no member.
int32_t IndexOfName(QorvArray* names, std::u16string_view name)
{
    // Linear search from index 0, so the first match wins should two names differ only in letter
    // case. The name is compared as given: surrounding white space is not trimmed, and an empty
    // name ends in the exception.
    for (int32_t i = 0; i < ArrayLength(names); ++i)
        if (QorvString* member = ArrayElement<QorvString*>(names, i);
            member != nullptr && SameIgnoringCase(StringView(member), name))
            return i;
    const std::string message = "Requested value '" + Narrow(name) + "' was not found.";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
}

// A 32-bit decimal with optional white space around it and an optional sign.
int32_t ParseDecimal(std::u16string_view text)
{
    size_t i = 0, end = text.size();
    // Space and the control characters U+0009 to U+000D count as white space; a no-break space
    // does not, and raises FormatException at the digit test.
    auto space = [](char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); };
    while (i < end && space(text[i]))
        ++i;
    while (end > i && space(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Reached for an empty text, for white space alone and for a sign without digits.
    if (i == end)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
    int64_t value = 0;
    for (; i < end; ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
        value = value * 10 + (text[i] - u'0');
        // Checked after every digit, so the 64-bit sum cannot overflow however long the text is.
        // The limit is 2147483648, one above INT32_MAX, because that magnitude is valid after a
        // minus sign. Overflow is raised at the digit that crosses it, before any later character
        // is looked at.
        if (value > int64_t(INT32_MAX) + 1)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
                "Value was either too large or too small for an Int32."));
    }
    value = negative ? -value : value;
    // Only an unsigned or plus-signed 2147483648 gets this far and is refused; "-2147483648" has
    // become INT32_MIN and passes.
    if (value > INT32_MAX)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
            "Value was either too large or too small for an Int32."));
    return int32_t(value);
}

// Also does the null check of self, so the accessors that call it first can read self->values and
// self->listeners directly afterwards.
void CheckIndex(Skarrow_CounterArray_t* self, int32_t index)
{
    // The unsigned comparison covers both ends: -1 becomes 4294967295, which is above any array
    // length.
    if (uint32_t(index) >= uint32_t(ArrayLength(qorv::codegen::NullCheck(self)->values)))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}
} // namespace

// Sizes the values by the number of CounterId members. The listener array is left null until
// AddListener first needs it, so the other methods have to test for that.
extern "C" void Skarrow_CounterArray_ctor(Skarrow_CounterArray_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterArray_ctor);
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    qorv::vm::Enum::GetEnumValuesAndNames(QORV_CLASS("Skarrow.CounterId"), &values, &names);
    qorv::codegen::NullCheck(self)->values =
        qorv::codegen::NewArray(QORV_CLASS("System.Int32"), ArrayLength(names));
    self->changed = false;
    self->listeners = nullptr;
}

extern "C" int32_t Skarrow_CounterArray_get_Item(Skarrow_CounterArray_t* self, int32_t index,
                                                 const QorvMethod*)
{
    CheckIndex(self, index);
    return ArrayElement<int32_t>(self->values, index);
}

// The listeners run last: one may change or drop anything, this array included.
extern "C" void Skarrow_CounterArray_set_Item(Skarrow_CounterArray_t* self, int32_t index, int32_t value,
                                              const QorvMethod*)
{
    CheckIndex(self, index);
    // Storing the value already held is no change: it neither sets the changed flag nor calls a
    // listener. CopyFrom and Reset rely on this to notify only for counters that really differ.
    if (ArrayElement<int32_t>(self->values, index) == value)
        return;
    // Stored before the listeners run, so a listener that reads the counter gets the new value,
    // and one that sets the same value again returns early instead of recursing.
    ArrayElement<int32_t>(self->values, index) = value;
    self->changed = true;
    if (self->listeners != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(
            ArrayElement<Skarrow_CounterChangedHandler_t*>(self->listeners, index), index, value);
}

extern "C" int32_t Skarrow_CounterArray_GetByName(Skarrow_CounterArray_t* self, QorvString* name,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterArray_GetByName);
    // The name table is built anew on each call and then searched, so access by index is much
    // cheaper for repeated use.
    const int32_t index =
        IndexOfName(MemberNames(QORV_CLASS("Skarrow.CounterId")), StringView(qorv::codegen::NullCheck(name)));
    return Skarrow_CounterArray_get_Item(self, index, nullptr);
}

extern "C" void Skarrow_CounterArray_SetByName(Skarrow_CounterArray_t* self, QorvString* name, int32_t value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterArray_SetByName);
    const int32_t index =
        IndexOfName(MemberNames(QORV_CLASS("Skarrow.CounterId")), StringView(qorv::codegen::NullCheck(name)));
    // Goes through the indexed setter, so a change made by name sets the flag and calls listeners
    // in the same way.
    Skarrow_CounterArray_set_Item(self, index, value, nullptr);
}

extern "C" void Skarrow_CounterArray_AddListener(Skarrow_CounterArray_t* self, int32_t index,
                                                 Skarrow_CounterChangedHandler_t* callback,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterArray_AddListener);
    // Checked before the allocation below, so a bad index raises without creating the listener
    // array.
    CheckIndex(self, index);
    if (self->listeners == nullptr)
        self->listeners =
            qorv::codegen::NewArray(QORV_CLASS("Skarrow.CounterChangedHandler"), ArrayLength(self->values));
    // A reference to the array's slot, so that assigning the combined delegate stores it.
    // Delegates are immutable; without the assignment the new listener would be lost.
    auto& list = ArrayElement<Skarrow_CounterChangedHandler_t*>(self->listeners, index);
    list = reinterpret_cast<Skarrow_CounterChangedHandler_t*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(list), reinterpret_cast<QorvDelegate*>(callback)));
}

extern "C" void Skarrow_CounterArray_RemoveListener(Skarrow_CounterArray_t* self, int32_t index,
                                                    Skarrow_CounterChangedHandler_t* callback,
                                                    const QorvMethod*)
{
    CheckIndex(self, index);
    if (self->listeners == nullptr)
        return;
    auto& list = ArrayElement<Skarrow_CounterChangedHandler_t*>(self->listeners, index);
    // Removing the last listener leaves a null slot while the array itself stays, hence the two
    // tests in HasListener.
    list = reinterpret_cast<Skarrow_CounterChangedHandler_t*>(qorv::codegen::RemoveDelegate(
        reinterpret_cast<QorvDelegate*>(list), reinterpret_cast<QorvDelegate*>(callback)));
}

extern "C" bool Skarrow_CounterArray_HasListener(Skarrow_CounterArray_t* self, int32_t index,
                                                 const QorvMethod*)
{
    CheckIndex(self, index);
    return self->listeners != nullptr &&
           ArrayElement<Skarrow_CounterChangedHandler_t*>(self->listeners, index) != nullptr;
}

// By index over both arrays, whose listeners may change either.
extern "C" void Skarrow_CounterArray_CopyFrom(Skarrow_CounterArray_t* self, Skarrow_CounterArray_t* other,
                                              const QorvMethod*)
{
    // Checked up front so that a null source raises even if self has no counters to copy.
    qorv::codegen::NullCheck(other);
    // Each value is read just before it is stored. If the listener of counter 0 changes counter 3
    // of the source, the copy takes the changed value.
    for (int32_t id = 0; id < ArrayLength(qorv::codegen::NullCheck(self)->values); ++id)
        Skarrow_CounterArray_set_Item(self, id, Skarrow_CounterArray_get_Item(other, id, nullptr), nullptr);
}

extern "C" void Skarrow_CounterArray_Reset(Skarrow_CounterArray_t* self, const QorvMethod*)
{
    // Counters already at 0 stay silent. A listener that sets an earlier counter during the loop
    // leaves it nonzero, as no second pass is made.
    for (int32_t id = 0; id < ArrayLength(qorv::codegen::NullCheck(self)->values); ++id)
        Skarrow_CounterArray_set_Item(self, id, 0, nullptr);
}

// Writes the nonzero counters in index order: values 3, 0, -2 for members A, B, C give "A=3;C=-2".
// With all counters at zero the text is empty, which Parse accepts.
extern "C" QorvString* Skarrow_CounterArray_ToString(Skarrow_CounterArray_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterArray_ToString);
    QorvArray* names = MemberNames(QORV_CLASS("Skarrow.CounterId"));
    std::u16string text;
    for (int32_t id = 0; id < ArrayLength(qorv::codegen::NullCheck(self)->values); ++id)
    {
        const int32_t value = ArrayElement<int32_t>(self->values, id);
        if (value == 0)
            continue;
        // The separator goes before each entry but the first. A trailing one would make Parse see
        // an empty last entry and raise.
        if (!text.empty())
            text.push_back(u';');
        text += StringView(ArrayElement<QorvString*>(names, id));
        text.push_back(u'=');
        for (char c : std::to_string(value))
            text.push_back(char16_t(c));
    }
    return NewText(text);
}

// Reads the form ToString writes. Values go straight into the array, not through the setter, so
// the result has its changed flag still false.
extern "C" Skarrow_CounterArray_t* Skarrow_CounterArray_Parse(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterArray_Parse);
    auto* made = qorv::codegen::New<Skarrow_CounterArray_t>(QORV_CLASS("Skarrow.CounterArray"));
    Skarrow_CounterArray_ctor(made, QORV_METHOD("Skarrow.CounterArray::.ctor"));
    const std::u16string_view whole = StringView(qorv::codegen::NullCheck(text));
    if (whole.empty())
        return made;
    QorvArray* names = MemberNames(QORV_CLASS("Skarrow.CounterId"));
    size_t start = 0;
    for (;;)
    {
        // For the last entry find gives npos, which min turns into the text's length; that is also
        // the test for the end below.
        const size_t end = std::min(whole.find(u';', start), whole.size());
        const std::u16string_view part = whole.substr(start, end - start);
        const size_t equals = part.find(u'=');
        if (equals == std::u16string_view::npos)
        {
            const std::string message = "CounterArray: the entry \"" + Narrow(part) + "\" has no \"=\"";
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException(message.c_str()));
        }
        // The name is everything before the first "=", untrimmed, while white space around the
        // number is accepted. A second "=" falls into the number and raises there.
        const int32_t index = IndexOfName(names, part.substr(0, equals));
        // If a name occurs twice, the later entry overwrites the earlier one.
        ArrayElement<int32_t>(made->values, index) = ParseDecimal(part.substr(equals + 1));
        if (end == whole.size())
            return made;
        start = end + 1;
    }
}
