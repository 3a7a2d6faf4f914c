// System.String: length and characters, equality and ordering (ordinal, and the invariant
// culture's order: letters compare without case first, then lower case before upper case),
// concatenation, searching, case mapping, trimming, padding, splitting and composite formatting.
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Convert.h"
#include "mscorlib/String.h"

namespace
{

using qorv::corlib::NewString;
using qorv::corlib::View;
using Text = std::u16string;
using TextView = std::u16string_view;

// The values arrive from managed callers as plain int32_t arguments, so the numbers are part of
// the calling contract. CheckComparison treats the first and last entries as the ends of a range
// without gaps, so a new value has to extend that range and, if it ignores case, be added to
// IgnoresCase as well.
enum Comparison : int32_t
{
    kCurrentCulture = 0,
    kCurrentCultureIgnoreCase = 1,
    kInvariantCulture = 2,
    kInvariantCultureIgnoreCase = 3,
    kOrdinal = 4,
    kOrdinalIgnoreCase = 5,
};

// Marked noreturn because callers go on to dereference the pointer they have just tested, with no
// return or else after the call.
[[noreturn]] void RaiseNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

// Turns native text into a managed string. Empty text gives the runtime's shared empty string
// instead of a fresh object, the same one that the static constructor stores in the Empty field.
QorvString* Make(TextView text)
{
    return text.empty() ? qorv::vm::String::Empty() : NewString(text);
}

// Maps unit by unit in a copy, so the result has the same length as the input and an index into
// one is valid in the other. Find depends on this when it searches the mapped text and reports the
// position as one in the original.
Text Lower(TextView text)
{
    Text out(text);
    for (char16_t& c : out)
        c = qorv::corlib::ToLowerInvariant(c);
    return out;
}

Text Upper(TextView text)
{
    Text out(text);
    for (char16_t& c : out)
        c = qorv::corlib::ToUpperInvariant(c);
    return out;
}

// Just the three listed values ignore case; an undefined number would be taken as case-sensitive
// here. That is why the callers run CheckComparison first.
bool IgnoresCase(int32_t comparison)
{
    return comparison == kCurrentCultureIgnoreCase || comparison == kInvariantCultureIgnoreCase ||
           comparison == kOrdinalIgnoreCase;
}

// Accepts 0 to 5 and raises an argument exception for anything else, such as -1 or 6.
void CheckComparison(int32_t comparison)
{
    if (comparison < kCurrentCulture || comparison > kOrdinalIgnoreCase)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "comparisonType", "The string comparison type passed in is currently not supported."));
}

static_assert(std::endian::native == std::endian::little,
              "FirstDifference reads units little-endian from words");

// The first unit at which a and b differ, n when none: vector compares of sixteen units while they
// are equal, then of eight units, whose byte mask gives the lowest differing unit, then four units
// (one word) at a time, the lowest differing unit of a word being its lowest set bit's.
size_t FirstDifference(const char16_t* a, const char16_t* b, size_t n)
{
    // Index of the first unit not yet proven equal. It carries over from one loop to the next, so
    // each narrower loop resumes where the wider one stopped. Both pointers must have at least n
    // readable units; with n equal to 0 no loop reads anything.
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen units per step while they are equal.
    for (; i + 16 <= n; i += 16)
    {
        // The unaligned load is needed because a + i is aligned for char16_t only, and x + 1
        // covers units 8 to 15 of the block.
        const __m128i* x = reinterpret_cast<const __m128i*>(a + i);
        const __m128i* y = reinterpret_cast<const __m128i*>(b + i);
        const __m128i equal = _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(x), _mm_loadu_si128(y)),
                                            _mm_cmpeq_epi16(_mm_loadu_si128(x + 1), _mm_loadu_si128(y + 1)));
        // The AND of both halves keeps a byte set when it is equal in both, so a full mask means
        // sixteen equal units. On a mismatch i stays at the start of the block, and the eight-unit
        // loop below locates the exact unit within its next two steps.
        if (_mm_movemask_epi8(equal) != 0xFFFF)
            break;
    }
    for (; i + 8 <= n; i += 8)
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // The compare sets two mask bits for each equal unit; the XOR turns them into bits for
        // differing units. If unit 3 is the first to differ, bits 6 and 7 are the lowest set, the
        // trailing zero count is 6, and half of that is 3.
        const unsigned differing = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(x, y))) ^ 0xFFFFu;
        if (differing != 0)
            return i + static_cast<size_t>(std::countr_zero(differing)) / 2;
    }
#endif
    // With SSE2 at most seven units are left here, so this runs once at most; without it, this
    // loop does the bulk of the work.
    for (; i + 4 <= n; i += 4)
    {
        uint64_t x, y;
        // Copying through memcpy reads the four units without alignment or aliasing trouble.
        memcpy(&x, a + i, sizeof(x));
        memcpy(&y, b + i, sizeof(y));
        // Testing for inequality first also keeps the XOR nonzero, so the zero count stays below
        // 64. If unit 2 is the first to differ, the lowest set bit lies in bits 32 to 47, and
        // dividing its position by 16 gives 2.
        if (x != y)
            return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 16;
    }
    // At most three units remain. The bound is tested before the units are read, and running off
    // the end leaves i equal to n, the answer for no difference.
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

bool SameUnits(TextView a, TextView b)
{
    // The size test comes first so that memcmp never reads past the shorter text. Comparing bytes
    // is enough for equality, but it would not give the order of units on a little-endian machine,
    // so this must not be turned into an ordering.
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Ordinal order by code unit: the difference of the first units that differ, else of the lengths.
int32_t Ordinal(TextView a, TextView b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const size_t i = FirstDifference(a.data(), b.data(), n);
    // Both units are widened before the subtraction, so the result lies between -65535 and 65535
    // and keeps its sign. "a" against "c" gives 97 - 99 = -2, while "ab" against "abcd" runs out
    // of common units and gives 2 - 4 = -2 from the lengths.
    if (i < n)
        return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
    return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

// The ordinal order of the texts with every unit mapped (case folding), as -1, 0 or 1, without
// copying them. `firstUnmapped` receives the first index where the units differ only before
// mapping (npos when none) when the mapped texts are equal.
template <class Map> int32_t MappedOrdinal(TextView a, TextView b, Map map, size_t* firstUnmapped = nullptr)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t unmapped = TextView::npos;
    // The equal prefix can be skipped in one go because equal units stay equal after mapping.
    // After the first difference the scan goes unit by unit, as later units may differ just in
    // case.
    for (size_t i = FirstDifference(a.data(), b.data(), n); i < n; ++i)
    {
        if (a[i] == b[i])
            continue;
        const char16_t x = map(a[i]), y = map(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        // Remembers the first such position and keeps going, since a real difference further on
        // outranks it: with a lower-case map, "aB" against "Ac" notes index 0 but returns -1 from
        // b against c.
        if (unmapped == TextView::npos)
            unmapped = i;
    }
    // All common units map alike, so the shorter text sorts first, even if case differences were
    // seen. On this path, as on the early return above, firstUnmapped is left untouched, so the
    // caller must set it beforehand.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (firstUnmapped != nullptr)
        *firstUnmapped = unmapped;
    return 0;
}

// The invariant culture's case mappings with the ASCII range inline, where they map only A-Z and
// a-z (checked against the tables by the core library's tests).
struct LowerInvariant
{
    // Used as a template argument, so the ASCII path can be inlined into the MappedOrdinal loop
    // and the table function is called just for units from 0x80 up.
    char16_t operator()(char16_t c) const
    {
        // The subtraction is unsigned, so one comparison tests both ends of the range. '[' gives
        // 0x5B - 0x41 = 26 and is left alone, '@' wraps to a huge number and is left alone, and
        // 'Z' gives 25 and becomes 'z' by adding 32.
        if (c < 0x80)
            return uint32_t(c) - u'A' < 26u ? char16_t(c + 32) : c;
        return qorv::corlib::ToLowerInvariant(c);
    }
};
struct UpperInvariant
{
    char16_t operator()(char16_t c) const
    {
        // Same single range test as in LowerInvariant, from 'a' this time: 'z' gives 25 and loses
        // 32, while '{' gives 26 and stays.
        if (c < 0x80)
            return uint32_t(c) - u'a' < 26u ? char16_t(c - 32) : c;
        return qorv::corlib::ToUpperInvariant(c);
    }
};

int32_t Sign(int32_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The invariant culture's order, approximated: case-insensitive order first, then lower case
// sorts before upper case at the first difference.
int32_t Cultural(const QorvString* a, const QorvString* b, bool ignoreCase)
{
    // Identity covers two nulls as well as a string compared with itself. After it, a null on one
    // side sorts before any string, including an empty one.
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    const TextView x = View(a);
    // Starts as npos so that, with a folded result of 0, it tells identical texts apart from texts
    // that differ in case.
    size_t caseDifference = TextView::npos;
    const int32_t folded = MappedOrdinal(x, View(b), LowerInvariant(), &caseDifference);
    // The case tie-break applies just when the folded texts are equal, case matters and some unit
    // differed. In all other cases the folded order is already the answer.
    if (folded != 0 || ignoreCase || caseDifference == TextView::npos)
        return folded;
    // If a's unit at that position is its own lower-case form, a sorts first. "abc" against "aBc"
    // folds equal with caseDifference 1, and 'b' is already lower case, so the result is -1;
    // swapping the arguments gives 1. By plain code units the order would be the other way round.
    return LowerInvariant()(x[caseDifference]) == x[caseDifference] ? -1 : 1;
}

int32_t CompareWith(const QorvString* a, const QorvString* b, int32_t comparison)
{
    // Runs before the null handling, so an undefined comparison value raises even when both
    // strings are null.
    CheckComparison(comparison);
    if (comparison == kOrdinal)
    {
        if (a == nullptr || b == nullptr)
            return a == b ? 0 : a == nullptr ? -1 : 1;
        // Sign reduces the difference from Ordinal to -1, 0 or 1, the same range the other
        // branches return. CompareOrdinal hands out the raw difference instead.
        return Sign(Ordinal(View(a), View(b)));
    }
    if (comparison == kOrdinalIgnoreCase)
    {
        if (a == nullptr || b == nullptr)
            return a == b ? 0 : a == nullptr ? -1 : 1;
        return MappedOrdinal(View(a), View(b), UpperInvariant());
    }
    // What is left is the four culture values, 0 to 3. Current and invariant culture are treated
    // alike; just the ignore-case half of the value matters.
    return Cultural(a, b, IgnoresCase(comparison));
}

// Returns its argument so that the null check can sit inside an expression, as in
// Checked(self)->length. Once it has run, the calling method uses self directly.
QorvString* Checked(QorvString* self)
{
    return qorv::codegen::NullCheck(self);
}

// Callers validate start against the length first. An empty needle is found at start itself, and
// npos becomes -1.
int32_t Find(TextView haystack, TextView needle, size_t start, bool ignoreCase)
{
    if (ignoreCase)
    {
        // Both texts are lowered in full, which costs two copies per call. The mapping keeps
        // lengths, so the position found in h is also the position in haystack, and start needs no
        // adjusting.
        const Text h = Lower(haystack), n = Lower(needle);
        const size_t at = h.find(n, start);
        return at == Text::npos ? -1 : static_cast<int32_t>(at);
    }
    const size_t at = haystack.find(needle, start);
    return at == TextView::npos ? -1 : static_cast<int32_t>(at);
}

bool InSet(char16_t c, QorvArray* set)
{
    // A null or empty set means white space, which is what the trim methods want. A caller for
    // whom an empty set should match nothing has to handle that case itself, as IndexOfAny does.
    if (set == nullptr || set->maxLength == 0)
        return qorv::corlib::IsWhiteSpace(c);
    const auto* chars = static_cast<const char16_t*>(qorv::vm::Array::GetFirstElementAddress(set));
    for (int32_t i = 0; i < set->maxLength; ++i)
        if (chars[i] == c)
            return true;
    return false;
}

QorvString* TrimWith(QorvString* self, QorvArray* set, bool start, bool end)
{
    TextView text = View(Checked(self));
    // The view shrinks without copying. The empty test must come before front() and back(), which
    // are undefined on an empty view; a text made wholly of trimmed characters is used up here and
    // the second loop ends at once.
    if (start)
        while (!text.empty() && InSet(text.front(), set))
            text.remove_prefix(1);
    if (end)
        while (!text.empty() && InSet(text.back(), set))
            text.remove_suffix(1);
    // Nothing was removed if the length is unchanged, and the original object is returned without
    // an allocation. "  ab " shrinks from 5 to 2 and gets a new string; a text trimmed to nothing
    // becomes the shared empty string through Make.
    return text.size() == static_cast<size_t>(self->length) ? self : Make(text);
}

QorvString* Pad(QorvString* self, int32_t totalWidth, char16_t padding, bool left)
{
    Checked(self);
    if (totalWidth < 0)
        qorv::corlib::RaiseArgumentOutOfRange("totalWidth", "Non-negative number required.");
    // A width equal to or below the current length never truncates: the same object comes back.
    if (totalWidth <= self->length)
        return self;
    // Both numbers are non-negative and the width is the larger, so the difference is positive and
    // cannot overflow. The result is therefore never empty, and NewString can be used without
    // going through Make.
    const Text fill(static_cast<size_t>(totalWidth - self->length), padding);
    return NewString(left ? fill + Text(View(self)) : Text(View(self)) + fill);
}

// One string of the final length, filled part by part.
QorvString* ConcatViews(std::initializer_list<TextView> parts)
{
    // Summed in 64 bits so that several long parts cannot wrap before the limit check below; the
    // cast to int32_t is valid after that check. The views must stay valid across the allocation
    // of the new string.
    int64_t total = 0;
    for (TextView part : parts)
        total += static_cast<int64_t>(part.size());
    if (total == 0)
        return qorv::vm::String::Empty();
    if (total > INT32_MAX)
        qorv::vm::Exception::RaiseOutOfMemoryException();
    QorvString* joined = qorv::vm::String::NewSize(static_cast<int32_t>(total));
    char16_t* at = joined->chars;
    for (TextView part : parts)
    {
        // An empty view may carry a null data pointer, which memcpy must not receive even for zero
        // bytes.
        if (!part.empty())
            memcpy(at, part.data(), part.size() * sizeof(char16_t));
        at += part.size();
    }
    return joined;
}

// A copy: the text of a new string must outlive the allocations of the next argument's text.
Text ObjectText(QorvObject* object)
{
    return Text(View(qorv::corlib::ToString(object)));
}

} // namespace

// Publishes the runtime's own empty string as the static field, so managed code reading Empty gets
// the same object that native methods return for empty results.
extern "C" void System_String_cctor(const QorvMethod* method)
{
    qorv::corlib::SetStaticReference(method->declaringClass, "Empty", &qorv::vm::String::Empty()->object);
}

extern "C" int32_t System_String_get_Length(QorvString* self, const QorvMethod*)
{
    return Checked(self)->length;
}

extern "C" char16_t System_String_get_Item(QorvString* self, int32_t index, const QorvMethod*)
{
    // The casts fold two tests into one: a negative index becomes a number of at least 2^31, which
    // is above any length. On an empty string every index fails, 0 included.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Checked(self)->length))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    return self->chars[index];
}

// --- Equality and ordering ------------------------------------------------------------------------

extern "C" bool System_String_Equals_Object(QorvString* self, QorvObject* obj, const QorvMethod*)
{
    // Comparing the class pointer exactly is sufficient because System.String is sealed, so no
    // derived class can occur. It also makes the cast below valid.
    if (obj == nullptr || obj->klass != qorv_defaults.stringClass)
        return false;
    return SameUnits(View(Checked(self)), View(reinterpret_cast<QorvString*>(obj)));
}

extern "C" bool System_String_Equals_String(QorvString* self, QorvString* value, const QorvMethod*)
{
    return value != nullptr && SameUnits(View(Checked(self)), View(value));
}

extern "C" bool System_String_Equals_String_System_StringComparison(QorvString* self, QorvString* value,
                                                                    int32_t comparisonType, const QorvMethod*)
{
    Checked(self);
    // Checked before the null test on value, so a bad comparisonType raises even when the answer
    // would otherwise be false.
    CheckComparison(comparisonType);
    if (value == nullptr)
        return false;
    // For the case-sensitive values, culture ones included, equality is identity of units. This
    // agrees with Cultural, which returns 0 without ignoreCase just when no unit differs.
    if (!IgnoresCase(comparisonType))
        return SameUnits(View(self), View(value));
    // The mapping works unit for unit, so texts of different length cannot be equal and the cheap
    // length test avoids the scan.
    return self->length == value->length && MappedOrdinal(View(self), View(value), UpperInvariant()) == 0;
}

extern "C" bool System_String_Equals_String_String(QorvString* a, QorvString* b, const QorvMethod*)
{
    // The identity test answers both the shared-object case and two nulls; past it, a single null
    // means unequal.
    return a == b || (a != nullptr && b != nullptr && SameUnits(View(a), View(b)));
}

extern "C" bool System_String_op_Equality(QorvString* a, QorvString* b, const QorvMethod*)
{
    return System_String_Equals_String_String(a, b, nullptr);
}

extern "C" bool System_String_op_Inequality(QorvString* a, QorvString* b, const QorvMethod*)
{
    return !System_String_Equals_String_String(a, b, nullptr);
}

extern "C" int32_t System_String_GetHashCode(QorvString* self, const QorvMethod*)
{
    return qorv::vm::String::GetHash(Checked(self));
}

extern "C" QorvString* System_String_ToString(QorvString* self, const QorvMethod*)
{
    return self;
}

extern "C" QorvObject* System_String_Clone(QorvString* self, const QorvMethod*)
{
    // The object header sits at the start of the string, so its address is the same string seen as
    // an object. Nothing is copied.
    return &self->object;
}

extern "C" int32_t System_String_CompareTo_Object(QorvString* self, QorvObject* value, const QorvMethod*)
{
    // Any string sorts after null, so this is decided before the class is read from value.
    if (value == nullptr)
        return 1;
    if (value->klass != qorv_defaults.stringClass)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException(nullptr, "Object must be of type String."));
    return Cultural(Checked(self), reinterpret_cast<QorvString*>(value), false);
}

extern "C" int32_t System_String_CompareTo_String(QorvString* self, QorvString* strB, const QorvMethod*)
{
    return Cultural(Checked(self), strB, false);
}

extern "C" int32_t System_String_Compare_String_String(QorvString* strA, QorvString* strB, const QorvMethod*)
{
    return Cultural(strA, strB, false);
}

extern "C" int32_t System_String_Compare_String_String_Boolean(QorvString* strA, QorvString* strB,
                                                               bool ignoreCase, const QorvMethod*)
{
    return Cultural(strA, strB, ignoreCase);
}

extern "C" int32_t System_String_Compare_String_String_System_StringComparison(QorvString* strA,
                                                                               QorvString* strB,
                                                                               int32_t comparisonType,
                                                                               const QorvMethod*)
{
    return CompareWith(strA, strB, comparisonType);
}

extern "C" int32_t System_String_CompareOrdinal(QorvString* strA, QorvString* strB, const QorvMethod*)
{
    if (strA == nullptr || strB == nullptr)
        return strA == strB ? 0 : strA == nullptr ? -1 : 1;
    // The result is a difference and not limited to -1, 0 and 1: "a" against "c" gives -2. Callers
    // may rely on the sign alone.
    return Ordinal(View(strA), View(strB));
}

// --- Concatenation --------------------------------------------------------------------------------

extern "C" QorvString* System_String_Concat_Object(QorvObject* arg0, const QorvMethod*)
{
    return qorv::corlib::ToString(arg0);
}

extern "C" QorvString* System_String_Concat_Object_Object(QorvObject* arg0, QorvObject* arg1,
                                                          const QorvMethod*)
{
    // The temporary texts live until the end of the full expression, so the views in the list
    // remain valid while ConcatViews copies from them. Storing the views in a variable first would
    // leave them dangling.
    return ConcatViews({ObjectText(arg0), ObjectText(arg1)});
}

extern "C" QorvString* System_String_Concat_Object_Object_Object(QorvObject* arg0, QorvObject* arg1,
                                                                 QorvObject* arg2, const QorvMethod*)
{
    return ConcatViews({ObjectText(arg0), ObjectText(arg1), ObjectText(arg2)});
}

extern "C" QorvString* System_String_Concat_ObjectArray(QorvArray* args, const QorvMethod*)
{
    if (args == nullptr)
        RaiseNull("args");
    Text out;
    // Each element's text is appended to out before the next element is converted, so no view is
    // held across a later conversion.
    for (int32_t i = 0; i < args->maxLength; ++i)
        out += ObjectText(qorv::vm::Array::Element<QorvObject*>(args, static_cast<size_t>(i)));
    return Make(out);
}

extern "C" QorvString* System_String_Concat_String_String(QorvString* str0, QorvString* str1,
                                                          const QorvMethod*)
{
    // When one side is null or empty the other is returned as it is, without an allocation. Two
    // nulls give the shared empty string, so the result is never null.
    if (str0 == nullptr || str0->length == 0)
        return str1 != nullptr ? str1 : qorv::vm::String::Empty();
    if (str1 == nullptr || str1->length == 0)
        return str0;
    return ConcatViews({View(str0), View(str1)});
}

extern "C" QorvString* System_String_Concat_String_String_String(QorvString* str0, QorvString* str1,
                                                                 QorvString* str2, const QorvMethod*)
{
    return ConcatViews({View(str0), View(str1), View(str2)});
}

extern "C" QorvString* System_String_Concat_String_String_String_String(QorvString* str0, QorvString* str1,
                                                                        QorvString* str2, QorvString* str3,
                                                                        const QorvMethod*)
{
    return ConcatViews({View(str0), View(str1), View(str2), View(str3)});
}

extern "C" QorvString* System_String_Concat_StringArray(QorvArray* values, const QorvMethod*)
{
    if (values == nullptr)
        RaiseNull("values");
    // Another thread may store into the array meanwhile: a part that no longer fits, or room
    // left over, starts the join again.
    for (;;)
    {
        // First pass: measure. Nothing is locked, so this total is just a guess at what the second
        // pass will find, and all state is rebuilt on each turn of the outer loop.
        int64_t total = 0;
        for (int32_t i = 0; i < values->maxLength; ++i)
            total += View(qorv::vm::Array::Element<QorvString*>(values, static_cast<size_t>(i))).size();
        if (total == 0)
            return qorv::vm::String::Empty();
        if (total > INT32_MAX)
            qorv::vm::Exception::RaiseOutOfMemoryException();
        QorvString* joined = qorv::vm::String::NewSize(static_cast<int32_t>(total));
        char16_t* at = joined->chars;
        // Units still free in the new string. It is what keeps the second pass within the buffer
        // if an element was replaced by a longer one after measuring.
        size_t room = static_cast<size_t>(total);
        int32_t i = 0;
        for (; i < values->maxLength; ++i)
        {
            // The element is loaded once into a view, and that same view is used for the size test
            // and the copy. Loading it twice could let another string slip in between the two.
            const TextView part = View(qorv::vm::Array::Element<QorvString*>(values, static_cast<size_t>(i)));
            if (part.size() > room)
                break;
            if (!part.empty())
                memcpy(at, part.data(), part.size() * sizeof(char16_t));
            at += part.size();
            room -= part.size();
        }
        // Accepted when all elements were copied and the buffer is exactly full. If 5 units were
        // measured and an element then shrank by 2, room ends at 2 and the join restarts; if it
        // grew, the loop broke early and i is short of the end.
        if (i == values->maxLength && room == 0)
            return joined;
    }
}

// --- Parts and searching --------------------------------------------------------------------------

extern "C" QorvString* System_String_Substring_Int32(QorvString* self, int32_t startIndex, const QorvMethod*)
{
    Checked(self);
    if (startIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // An index equal to the length is allowed and yields the empty string; one beyond it raises.
    if (startIndex > self->length)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex",
                                              "startIndex cannot be larger than length of string.");
    if (startIndex == 0)
        return self;
    return Make(View(self).substr(static_cast<size_t>(startIndex)));
}

extern "C" QorvString* System_String_Substring_Int32_Int32(QorvString* self, int32_t startIndex,
                                                           int32_t length, const QorvMethod*)
{
    Checked(self);
    if (startIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (startIndex > self->length)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex",
                                              "startIndex cannot be larger than length of string.");
    if (length < 0)
        qorv::corlib::RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    // Written as a subtraction because startIndex + length could overflow, whereas both values on
    // the right are non-negative here. For a string of 5, start 3 and length 4 compare 3 > 1 and
    // raise; start 3 and length 2 compare 3 > 3 and pass.
    if (startIndex > self->length - length)
        qorv::corlib::RaiseArgumentOutOfRange("length",
                                              "Index and length must refer to a location within the string.");
    // Asking for the whole string returns the same object, which is fine since strings are
    // immutable.
    if (startIndex == 0 && length == self->length)
        return self;
    return Make(View(self).substr(static_cast<size_t>(startIndex), static_cast<size_t>(length)));
}

extern "C" int32_t System_String_IndexOf_Char_Int32_Int32(QorvString* self, char16_t value,
                                                          int32_t startIndex, int32_t count,
                                                          const QorvMethod*)
{
    Checked(self);
    if (startIndex < 0 || startIndex > self->length)
        qorv::corlib::RaiseArgumentOutOfRange(
            "startIndex",
            "Index was out of range. Must be non-negative and less than the size of the collection.");
    // The negative test comes first so that the subtraction works on a non-negative count. Passing
    // both checks means startIndex + count is at most the length, so the loop bound below can
    // neither overflow nor run past the characters.
    if (count < 0 || startIndex > self->length - count)
        qorv::corlib::RaiseArgumentOutOfRange(
            "count",
            "Count must be positive and count must refer to a location within the string/array/collection.");
    for (int32_t i = startIndex; i < startIndex + count; ++i)
        if (self->chars[i] == value)
            return i;
    return -1;
}

extern "C" int32_t System_String_IndexOf_Char(QorvString* self, char16_t value, const QorvMethod*)
{
    return System_String_IndexOf_Char_Int32_Int32(self, value, 0, Checked(self)->length, nullptr);
}

extern "C" int32_t System_String_IndexOf_Char_Int32(QorvString* self, char16_t value, int32_t startIndex,
                                                    const QorvMethod*)
{
    // Searches to the end of the string. A startIndex past the end makes the count negative, but
    // the callee tests startIndex first, so the exception names that parameter: for "abc" and 5
    // the count is -2 and startIndex is reported.
    return System_String_IndexOf_Char_Int32_Int32(self, value, startIndex, Checked(self)->length - startIndex,
                                                  nullptr);
}

extern "C" int32_t System_String_IndexOf_String_Int32(QorvString* self, QorvString* value, int32_t startIndex,
                                                      const QorvMethod*)
{
    Checked(self);
    if (value == nullptr)
        RaiseNull("value");
    // Starting exactly at the length is legal: an empty value is then found there, and a non-empty
    // one gives -1.
    if (startIndex < 0 || startIndex > self->length)
        qorv::corlib::RaiseArgumentOutOfRange(
            "startIndex",
            "Index was out of range. Must be non-negative and less than the size of the collection.");
    return Find(View(self), View(value), static_cast<size_t>(startIndex), false);
}

extern "C" int32_t System_String_IndexOf_String(QorvString* self, QorvString* value, const QorvMethod*)
{
    return System_String_IndexOf_String_Int32(self, value, 0, nullptr);
}

extern "C" int32_t System_String_IndexOf_String_System_StringComparison(QorvString* self, QorvString* value,
                                                                        int32_t comparisonType,
                                                                        const QorvMethod*)
{
    Checked(self);
    if (value == nullptr)
        RaiseNull("value");
    CheckComparison(comparisonType);
    return Find(View(self), View(value), 0, IgnoresCase(comparisonType));
}

extern "C" int32_t System_String_LastIndexOf_Char(QorvString* self, char16_t value, const QorvMethod*)
{
    const size_t at = View(Checked(self)).rfind(value);
    return at == TextView::npos ? -1 : static_cast<int32_t>(at);
}

extern "C" int32_t System_String_LastIndexOf_String(QorvString* self, QorvString* value, const QorvMethod*)
{
    Checked(self);
    if (value == nullptr)
        RaiseNull("value");
    // An empty value is reported at the last character, not at the length as rfind would do: "abc"
    // gives 2. The empty string gives 0 instead of -1.
    if (value->length == 0)
        return self->length == 0 ? 0 : self->length - 1;
    const size_t at = View(self).rfind(View(value));
    return at == TextView::npos ? -1 : static_cast<int32_t>(at);
}

extern "C" int32_t System_String_IndexOfAny(QorvString* self, QorvArray* anyOf, const QorvMethod*)
{
    Checked(self);
    if (anyOf == nullptr)
        RaiseNull("anyOf");
    // Needed because InSet takes an empty set to mean white space; without this return, an empty
    // array would find the first blank.
    if (anyOf->maxLength == 0)
        return -1;
    for (int32_t i = 0; i < self->length; ++i)
        if (InSet(self->chars[i], anyOf))
            return i;
    return -1;
}

extern "C" bool System_String_Contains(QorvString* self, QorvString* value, const QorvMethod*)
{
    // An empty value is found at 0, so the answer is true for any string. A null value raises
    // inside the search.
    return System_String_IndexOf_String_Int32(self, value, 0, nullptr) >= 0;
}

extern "C" bool System_String_StartsWith(QorvString* self, QorvString* value, const QorvMethod*)
{
    Checked(self);
    if (value == nullptr)
        RaiseNull("value");
    // substr clamps the count, so a value longer than the string yields a shorter view and the
    // comparison is false without a separate length test.
    return View(self).substr(0, static_cast<size_t>(value->length)) == View(value);
}

extern "C" bool System_String_EndsWith(QorvString* self, QorvString* value, const QorvMethod*)
{
    Checked(self);
    if (value == nullptr)
        RaiseNull("value");
    // The length test must come first: with a longer value the subtraction would be negative, turn
    // into a huge size_t and make substr throw.
    return value->length <= self->length &&
           View(self).substr(static_cast<size_t>(self->length - value->length)) == View(value);
}

extern "C" bool System_String_IsNullOrEmpty(QorvString* value, const QorvMethod*)
{
    return value == nullptr || value->length == 0;
}

// --- New strings from old -------------------------------------------------------------------------

extern "C" QorvString* System_String_ToUpper(QorvString* self, const QorvMethod*)
{
    // Uses the invariant mapping, the same as ToUpperInvariant; no culture is consulted. The text
    // is copied even if no unit changes.
    return Make(Upper(View(Checked(self))));
}

extern "C" QorvString* System_String_ToLower(QorvString* self, const QorvMethod*)
{
    return Make(Lower(View(Checked(self))));
}

extern "C" QorvString* System_String_ToUpperInvariant(QorvString* self, const QorvMethod*)
{
    return Make(Upper(View(Checked(self))));
}

extern "C" QorvString* System_String_ToLowerInvariant(QorvString* self, const QorvMethod*)
{
    return Make(Lower(View(Checked(self))));
}

extern "C" QorvString* System_String_Trim(QorvString* self, const QorvMethod*)
{
    return TrimWith(self, nullptr, true, true);
}

extern "C" QorvString* System_String_TrimStart(QorvString* self, QorvArray* trimChars, const QorvMethod*)
{
    return TrimWith(self, trimChars, true, false);
}

extern "C" QorvString* System_String_TrimEnd(QorvString* self, QorvArray* trimChars, const QorvMethod*)
{
    return TrimWith(self, trimChars, false, true);
}

extern "C" QorvString* System_String_Replace_Char_Char(QorvString* self, char16_t oldChar, char16_t newChar,
                                                       const QorvMethod*)
{
    // The replacement is done in a native copy because the managed string must stay unchanged;
    // other code may hold the same object.
    Text out(View(Checked(self)));
    for (char16_t& c : out)
        if (c == oldChar)
            c = newChar;
    return Make(out);
}

extern "C" QorvString* System_String_Replace_String_String(QorvString* self, QorvString* oldValue,
                                                           QorvString* newValue, const QorvMethod*)
{
    Checked(self);
    if (oldValue == nullptr)
        RaiseNull("oldValue");
    // An empty search text would match at every position without advancing, so the loop below
    // would never end. It has to be refused here.
    if (oldValue->length == 0)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("oldValue", "String cannot be of zero length."));
    const TextView text = View(self), from = View(oldValue), to = View(newValue);
    Text out;
    size_t at = 0;
    // Each turn appends the text before the match and then the replacement, and continues after
    // the match, so inserted text is not searched again. "aXbX" with X replaced by "XX" gives
    // "aXXbXX", with at going from 0 to 2 to 4.
    for (size_t next; (next = text.find(from, at)) != TextView::npos; at = next + from.size())
        out.append(text.substr(at, next - at)).append(to);
    // oldValue is not empty, so one match moves at to 1 or more. Zero therefore means no match,
    // even when the first match would be at index 0, and the original object is returned.
    if (at == 0)
        return self;
    // The rest after the last match. It may be empty, as at is then equal to the size, which
    // substr accepts.
    out.append(text.substr(at));
    return Make(out);
}

extern "C" QorvString* System_String_Insert(QorvString* self, int32_t startIndex, QorvString* value,
                                            const QorvMethod*)
{
    Checked(self);
    if (value == nullptr)
        RaiseNull("value");
    // Inserting at the length is allowed and appends.
    if (startIndex < 0 || startIndex > self->length)
        qorv::corlib::RaiseArgumentOutOfRange(
            "startIndex",
            "Index was out of range. Must be non-negative and less than the size of the collection.");
    Text out(View(self));
    out.insert(static_cast<size_t>(startIndex), View(value));
    return Make(out);
}

extern "C" QorvString* System_String_Remove_Int32_Int32(QorvString* self, int32_t startIndex, int32_t count,
                                                        const QorvMethod*)
{
    Checked(self);
    if (startIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (count < 0)
        qorv::corlib::RaiseArgumentOutOfRange("count", "Count cannot be less than zero.");
    // Both values are known to be non-negative, so the subtraction cannot overflow as startIndex +
    // count might. This one test also catches a startIndex beyond the end.
    if (startIndex > self->length - count)
        qorv::corlib::RaiseArgumentOutOfRange("count",
                                              "Index and count must refer to a location within the string.");
    Text out(View(self));
    out.erase(static_cast<size_t>(startIndex), static_cast<size_t>(count));
    return Make(out);
}

extern "C" QorvString* System_String_Remove_Int32(QorvString* self, int32_t startIndex, const QorvMethod*)
{
    Checked(self);
    if (startIndex < 0)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // Stricter than the two-argument form: an index equal to the length is refused here, while the
    // other form accepts it with a count of 0. On an empty string this overload therefore raises
    // for any index.
    if (startIndex >= self->length)
        qorv::corlib::RaiseArgumentOutOfRange("startIndex", "startIndex must be less than length of string.");
    return System_String_Remove_Int32_Int32(self, startIndex, self->length - startIndex, nullptr);
}

extern "C" QorvString* System_String_PadLeft_Int32(QorvString* self, int32_t totalWidth, const QorvMethod*)
{
    return Pad(self, totalWidth, u' ', true);
}

extern "C" QorvString* System_String_PadLeft_Int32_Char(QorvString* self, int32_t totalWidth,
                                                        char16_t paddingChar, const QorvMethod*)
{
    return Pad(self, totalWidth, paddingChar, true);
}

extern "C" QorvString* System_String_PadRight_Int32(QorvString* self, int32_t totalWidth, const QorvMethod*)
{
    return Pad(self, totalWidth, u' ', false);
}

extern "C" QorvString* System_String_PadRight_Int32_Char(QorvString* self, int32_t totalWidth,
                                                         char16_t paddingChar, const QorvMethod*)
{
    return Pad(self, totalWidth, paddingChar, false);
}

// Splits at every separator character (white space when none is given) into at most `count`
// parts, keeping or removing empty ones.
namespace
{

// Shared by the Split overloads, which fill in INT32_MAX for a missing count and 0 for missing
// options. It validates, settles the trivial cases and the white-space default, and leaves the
// splitting itself to System_String_InternalSplit.
QorvArray* SplitWith(QorvString* self, QorvArray* separator, int32_t count, int32_t options)
{
    Checked(self);
    if (count < 0)
        qorv::corlib::RaiseArgumentOutOfRange("count", "Count cannot be less than zero.");
    if (options != 0 && options != 1)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "options", ("Illegal enum value: " + std::to_string(options) + ".").c_str()));
    // These cases have no parts to return: nothing was asked for, or the single part would be
    // empty and empty parts are removed. An empty string with options 0 goes on to the split.
    if (count == 0 || (options == 1 && self->length == 0))
        return qorv::vm::Array::NewFromElementClass(qorv_defaults.stringClass, 0);
    if (separator == nullptr || separator->maxLength == 0)
    {
        // Writes the white-space default out as a real array, so the internal split is handed an
        // explicit separator list. The set is rebuilt by testing all 65536 units on each call that
        // names no separators.
        std::vector<char16_t> space;
        // The counter is wider than the characters it tests: a char16_t would wrap from 0xFFFF to
        // 0 and the loop would never end.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (qorv::corlib::IsWhiteSpace(static_cast<char16_t>(c)))
                space.push_back(static_cast<char16_t>(c));
        separator =
            qorv::vm::Array::NewFromElementClass(qorv_defaults.charClass, static_cast<int32_t>(space.size()));
        memcpy(qorv::vm::Array::GetFirstElementAddress(separator), space.data(),
               space.size() * sizeof(char16_t));
    }
    return System_String_InternalSplit(self, separator, count, options, nullptr);
}

} // namespace

extern "C" QorvArray* System_String_Split_CharArray(QorvString* self, QorvArray* separator, const QorvMethod*)
{
    return SplitWith(self, separator, INT32_MAX, 0);
}

extern "C" QorvArray* System_String_Split_CharArray_Int32(QorvString* self, QorvArray* separator,
                                                          int32_t count, const QorvMethod*)
{
    return SplitWith(self, separator, count, 0);
}

extern "C" QorvArray* System_String_Split_CharArray_System_StringSplitOptions(QorvString* self,
                                                                              QorvArray* separator,
                                                                              int32_t options,
                                                                              const QorvMethod*)
{
    return SplitWith(self, separator, INT32_MAX, options);
}

extern "C" QorvArray* System_String_Split_CharArray_Int32_System_StringSplitOptions(
    QorvString* self, QorvArray* separator, int32_t count, int32_t options, const QorvMethod*)
{
    return SplitWith(self, separator, count, options);
}

// --- System.Convert ------------------------------------------------------------------------------

extern "C" QorvArray* System_Convert_FromBase64String(QorvString* s, const QorvMethod*)
{
    // Checked here so that the exception names the parameter s before the internal conversion is
    // entered.
    if (s == nullptr)
        RaiseNull("s");
    return System_Convert_InternalFromBase64String(s, false, nullptr);
}

extern "C" QorvString* System_String_Join(QorvString* separator, QorvArray* value, const QorvMethod*)
{
    if (value == nullptr)
        RaiseNull("value");
    Text out;
    for (int32_t i = 0; i < value->maxLength; ++i)
    {
        // Placed before each element but the first, so n elements get n - 1 separators. Null
        // elements still count: they take part in the separator placement like the others.
        if (i != 0)
            out += View(separator);
        out += View(qorv::vm::Array::Element<QorvString*>(value, static_cast<size_t>(i)));
    }
    return Make(out);
}

extern "C" QorvArray* System_String_ToCharArray(QorvString* self, const QorvMethod*)
{
    Checked(self);
    // A new array on each call, so the caller may change it without touching the string. An empty
    // string gives an array of length 0.
    QorvArray* result = qorv::vm::Array::NewFromElementClass(qorv_defaults.charClass, self->length);
    for (int32_t i = 0; i < self->length; ++i)
        qorv::vm::Array::Element<char16_t>(result, static_cast<size_t>(i)) = self->chars[i];
    return result;
}

// --- Composite formatting in the invariant culture --------------------------------------------------

extern "C" QorvString* System_String_Format_String_Object(QorvString* format, QorvObject* arg0,
                                                          const QorvMethod*)
{
    // The arguments go into a local array so that the fixed-count overloads share one formatter.
    // The count passed below must match the array, as a bare pointer carries no length. Make then
    // maps an empty result to the shared empty string.
    QorvObject* arguments[] = {arg0};
    return Make(qorv::corlib::FormatComposite(format, arguments, 1));
}

extern "C" QorvString* System_String_Format_String_Object_Object(QorvString* format, QorvObject* arg0,
                                                                 QorvObject* arg1, const QorvMethod*)
{
    QorvObject* arguments[] = {arg0, arg1};
    return Make(qorv::corlib::FormatComposite(format, arguments, 2));
}

extern "C" QorvString* System_String_Format_String_Object_Object_Object(QorvString* format, QorvObject* arg0,
                                                                        QorvObject* arg1, QorvObject* arg2,
                                                                        const QorvMethod*)
{
    QorvObject* arguments[] = {arg0, arg1, arg2};
    return Make(qorv::corlib::FormatComposite(format, arguments, 3));
}

extern "C" QorvString* System_String_Format_String_ObjectArray(QorvString* format, QorvArray* args,
                                                               const QorvMethod*)
{
    return qorv::corlib::FormatCompositeArray(format, args);
}

extern "C" QorvString* System_String_Format_System_IFormatProvider_String_ObjectArray(QorvObject*,
                                                                                      QorvString* format,
                                                                                      QorvArray* args,
                                                                                      const QorvMethod*)
{
    // The format provider is an unnamed parameter and has no effect: the result is the same as
    // from the overload without it.
    return qorv::corlib::FormatCompositeArray(format, args);
}
