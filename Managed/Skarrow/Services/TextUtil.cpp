// Skarrow.StringUtil, Skarrow.SharedRandom, Skarrow.RandomUtil and Skarrow.PathUtil
// (TextUtil.decl). The bracketed entries are those of the language texts (LanguageText.h).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Random.h"
#include "Libraries/libqorv/os/Time.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Services/LanguageText.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/KeyedTextComparer.h"
#include "Skarrow/PathUtil.h"
#include "Skarrow/RandomUtil.h"
#include "Skarrow/SharedRandom.h"
#include "Skarrow/StringUtil.h"
#include "Skarrow/TextUtil.usages.h"
#include "VexelEngine/Application.h"

namespace
{
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::StringView;
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;
using StringMapOps = qorv::corlib::DictionaryOps<StringMap, QorvString*, QorvString*>;

// Put in front of the offending key, which ends the message.
const char kBracketInKeyText[] = "StringUtil.FormatEntries: a key holds a bracket and will not read back: ";
const char kEmptyEnumNameText[] = " has no value; expected one of: ";

// Passes the length along with the pointer, so the view may be a slice of a larger text without a
// terminator.
QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

[[noreturn]] void RaiseOutOfRange(const char* parameter, const char* message)
{
    QorvException* exception = qorv::vm::Exception::FromNameAndMessage(
        qorv_defaults.corlib, "System", "ArgumentOutOfRangeException", message);
    static_cast<void>(parameter);
    qorv::vm::Exception::Raise(exception);
}

// Does not return, so callers can go on as if the condition they tested were settled.
[[noreturn]] void RaiseArgument(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, message));
}

// Maps one UTF-16 unit at a time, so the result has the same length as the input and no language
// rules apply. Matches and ValidateEnumName lower both sides with it before they compare.
std::u16string Lower(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower)
        c = qorv::utils::StringUtils::ToLower(c);
    return lower;
}

// The bracketed entry at or after start: the next position, or -1 with both texts null.
int32_t ReadEntryAt(QorvString* text, int32_t start, QorvString** key, QorvString** value)
{
    const std::u16string_view view = StringView(qorv::codegen::NullCheck(text));
    // A start equal to the length is accepted, so a caller may begin at the end of a text, or at 0
    // in an empty one.
    if (start < 0 || size_t(start) > view.size())
        RaiseOutOfRange("startIndex", "startIndex must lie within the text.");
    std::u16string_view k, v;
    size_t next = 0;
    if (!SkarrowText::ReadEntry(view, size_t(start), k, v, next))
    {
        *key = nullptr;
        *value = nullptr;
        // Positions in the text are zero or more, so -1 cannot be mistaken for one.
        return -1;
    }
    *key = NewText(k);
    *value = NewText(v);
    return int32_t(next);
}

// The parts are views into text, which must outlive them. "a;;b" split at ";" gives "a", "" and
// "b", or just "a" and "b" with dropEmpty. Empty text gives one empty part, or none with
// dropEmpty. The separator must not be empty, or start would not advance and the loop would not
// end.
std::vector<std::u16string_view> SplitAt(std::u16string_view text, std::u16string_view separator,
                                         bool dropEmpty)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    while (true)
    {
        const size_t at = text.find(separator, start);
        // After the last separator the count is npos, which makes substr take the rest of the
        // text.
        const std::u16string_view part =
            text.substr(start, at == std::u16string_view::npos ? at : at - start);
        if (!dropEmpty || !part.empty())
            parts.push_back(part);
        if (at == std::u16string_view::npos)
            return parts;
        start = at + separator.size();
    }
}

QorvString* PathText(const std::string& utf8)
{
    // Handed over as a C string, so a zero character inside the path would end it there.
    return qorv::vm::String::New(utf8.c_str());
}

std::string Utf8(QorvString* text)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(StringView(qorv::codegen::NullCheck(text)));
}

// Gives an empty folder when the engine returns no path; the test comes first because Utf8 needs a
// text.
std::string DataFolder()
{
    QorvString* folder = VexelEngine_Application_get_dataPath_Wrapper(nullptr);
    return folder == nullptr ? std::string() : Utf8(folder);
}

// splitmix64: the generator's step.
uint64_t NextBits(Skarrow_SharedRandom_t* self)
{
    // The state moves on by a fixed odd step, wrapping modulo 2^64, and is stored before the
    // mixing below. The mixing therefore shapes just the returned bits, and the state passes
    // through all 2^64 values before it repeats, whatever the seed.
    uint64_t z = (qorv::codegen::NullCheck(self)->state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

// --- StringUtil ----------------------------------------------------------------------------------

extern "C" int32_t Skarrow_StringUtil_IndexOfUnescaped(QorvString* text, int32_t start, char16_t c,
                                                       const QorvMethod*)
{
    const std::u16string_view view = StringView(qorv::codegen::NullCheck(text));
    if (start < 0 || size_t(start) > view.size())
        RaiseOutOfRange("startIndex", "startIndex must lie within the text.");
    // Turns the library's npos into the -1 that script callers expect; npos cast straight to a
    // signed index would hide that intent.
    const size_t at = SkarrowText::IndexOfUnescaped(view, size_t(start), c);
    return at == std::u16string_view::npos ? -1 : int32_t(at);
}

extern "C" int32_t Skarrow_StringUtil_ReadBracketedEntry(QorvString* text, int32_t position, QorvString** key,
                                                         QorvString** value, const QorvMethod*)
{
    return ReadEntryAt(text, position, key, value);
}

// Walks the text entry by entry, feeding each returned position back in as the next start. The map
// uses the shared keyed comparer, which decides which keys count as equal.
extern "C" StringMap* Skarrow_StringUtil_ParseEntries(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StringUtil_ParseEntries);
    const int32_t length = int32_t(StringView(qorv::codegen::NullCheck(text)).size());
    StringMap* entries = StringMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0,
        &Skarrow_KeyedTextComparer_get_Shared(nullptr)->object);
    int32_t position = 0;
    while (true)
    {
        QorvString* key = nullptr;
        QorvString* value = nullptr;
        position = ReadEntryAt(text, position, &key, &value);
        // No further entry could be read. What was collected so far is kept, and text with no
        // entry at all gives an empty map.
        if (position < 0)
            break;
        StringMapOps::Set(entries, key, value);
        // The last entry reached the end of the text, so there is nothing left to read.
        if (position == length)
            break;
    }
    return entries;
}

// Writes each entry as the key in brackets, a line break, the value and a blank line: key "a" with
// value "b" becomes "[a]", "b" and an empty line. Entries follow the map's enumeration order.
extern "C" QorvString* Skarrow_StringUtil_FormatEntries(StringMap* entries, const QorvMethod*)
{
    std::u16string text;
    StringMapOps::ForEach(
        qorv::codegen::NullCheck(entries),
        [&](QorvString* key, QorvString* value)
        {
            const std::u16string_view k = StringView(key), v = StringView(value);
            // An entry with an empty key or an empty value leaves no trace in the text, so a map
            // that holds one comes back smaller.
            if (k.empty() || v.empty())
                return;
            // Such a key is reported but still written, so one bad key does not cost the other
            // entries their place in the output.
            if (k.find(u'[') != std::u16string_view::npos || k.find(u']') != std::u16string_view::npos)
            {
                const std::string message = kBracketInKeyText + qorv::utils::StringUtils::Utf16ToUtf8(k);
                GAME_LOG_ERROR(qorv::vm::String::New(message.c_str()), nullptr);
            }
            text += u'[';
            text += k;
            text += u"]\n";
            text += v;
            text += u"\n\n";
        });
    return NewText(text);
}

// Turns "(a;b),(c)" into two rows, {"a", "b"} and {"c"}. Splitting at "),(" leaves "(a;b" and
// "c)", so just the first and last group still carry an outer bracket to strip. Groups left empty
// by the split are dropped: "(a),(),(b)" gives two rows.
extern "C" QorvArray* Skarrow_StringUtil_ParseGroups(QorvString* text, const QorvMethod*)
{
    const std::u16string_view view = StringView(qorv::codegen::NullCheck(text));
    std::vector<std::u16string_view> groups = SplitAt(view, u"),(", true);
    QorvClass* rowClass = qorv::vm::Class::GetArrayClass(qorv_defaults.stringClass, 1);
    QorvArray* rows = qorv::codegen::NewArray(rowClass, int32_t(groups.size()));
    if (groups.empty())
        return rows;
    // front() on the group itself is valid because the split dropped empty parts.
    if (groups.front().front() == u'(')
        groups.front().remove_prefix(1);
    // With a single group, front and back are the same view, and the step above may have emptied
    // it, as it does for the text "(". Hence the new emptiness test.
    if (!groups.back().empty() && groups.back().back() == u')')
        groups.back().remove_suffix(1);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        // Empty items are kept so that the columns hold their positions: "a;;b" gives three items.
        // A group stripped to nothing gives a row with one empty text.
        const std::vector<std::u16string_view> items = SplitAt(groups[i], u";", false);
        QorvArray* row = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(items.size()));
        for (size_t j = 0; j < items.size(); ++j)
            ArrayElement<QorvString*>(row, int32_t(j)) = NewText(items[j]);
        ArrayElement<QorvArray*>(rows, int32_t(i)) = row;
    }
    return rows;
}

// Compares unit by unit, by mode: 0 equal, 1 a ends with b, 2 a starts with b, 3 a contains b. Any
// other mode gives false. An empty b matches every a in modes 1 to 3.
extern "C" bool Skarrow_StringUtil_Matches(QorvString* a, QorvString* b, int32_t mode, bool ignoreCase,
                                           const QorvMethod*)
{
    const std::u16string_view x = StringView(qorv::codegen::NullCheck(a));
    if (b == nullptr)
    {
        // Equality with null is simply false. The other modes raise, and since this comes before
        // the switch, so does an unknown mode.
        if (mode == 0)
            return false;
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("value"));
    }
    std::u16string left(x), right(StringView(b));
    if (ignoreCase)
    {
        left = Lower(left);
        right = Lower(right);
    }
    switch (mode)
    {
    case 0:
        return left == right;
    case 1:
        // The size test must come first: with a shorter left the subtraction would wrap around and
        // compare would throw for a position past the end.
        return left.size() >= right.size() &&
               left.compare(left.size() - right.size(), right.size(), right) == 0;
    case 2:
        return left.compare(0, right.size(), right) == 0 && left.size() >= right.size();
    case 3:
        return left.find(right) != std::u16string::npos;
    default:
        return false;
    }
}

// A non-empty name must equal one of the enum's names, ignoring case, or an argument exception is
// raised. An empty name raises nothing: it is accepted with allowEmpty, and otherwise logged as an
// error that lists the names.
extern "C" void Skarrow_StringUtil_ValidateEnumName(System_Type_t* type, QorvString* name, bool allowEmpty,
                                                    QorvString* context, const QorvMethod*)
{
    if (type == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("enumType"));
    QorvClass* enumClass = qorv::vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(type)->type);
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    // The order matters: the names are requested just for a class already known to be an enum.
    if (enumClass == nullptr || !enumClass->enumType ||
        !qorv::vm::Enum::GetEnumValuesAndNames(enumClass, &values, &names))
        RaiseArgument("Type provided must be an Enum.");
    const std::u16string_view wanted = StringView(name);
    if (!wanted.empty())
    {
        const std::u16string lowered = Lower(wanted);
        for (int32_t i = 0; i < ArrayLength(names); ++i)
            if (Lower(StringView(ArrayElement<QorvString*>(names, i))) == lowered)
                return;
        const std::string message =
            "Requested value '" + qorv::utils::StringUtils::Utf16ToUtf8(wanted) + "' was not found.";
        RaiseArgument(message.c_str());
    }
    if (allowEmpty)
        return;
    std::u16string message(StringView(context));
    const std::string fixed = kEmptyEnumNameText;
    // Widening char by char is correct because the fixed text is plain ASCII.
    message += std::u16string(fixed.begin(), fixed.end());
    for (int32_t i = 0; i < ArrayLength(names); ++i)
    {
        if (i > 0)
            message += u", ";
        message += StringView(ArrayElement<QorvString*>(names, i));
    }
    GAME_LOG_ERROR(NewText(message), nullptr);
}

extern "C" int32_t Skarrow_StringUtil_HexDigitValue(char16_t c, const QorvMethod*)
{
    const int digit = SkarrowTools::HexDigit(c);
    if (digit < 0)
        RaiseArgument("The character is not a hexadecimal digit.");
    return digit;
}

// Each pair of digits makes one byte, high digit first: "1F" gives 16 * 1 + 15 = 31. Empty text
// gives an empty array. A character that is no digit raises from HexDigitValue, so no partly
// filled array is returned.
extern "C" QorvArray* Skarrow_StringUtil_HexToBytes(QorvString* text, const QorvMethod* method)
{
    if (text == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("text"));
    const std::u16string_view view = StringView(text);
    // Tested before the array is made; an odd length would otherwise lose its last digit in the
    // division by 2.
    if (view.size() % 2 != 0)
        RaiseArgument("A hexadecimal text has an even number of digits.");
    QorvArray* bytes = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(view.size() / 2));
    for (size_t i = 0; i < view.size() / 2; ++i)
        ArrayElement<uint8_t>(bytes, int32_t(i)) =
            uint8_t(16 * Skarrow_StringUtil_HexDigitValue(view[2 * i], method) +
                    Skarrow_StringUtil_HexDigitValue(view[2 * i + 1], method));
    return bytes;
}

// --- SharedRandom and RandomUtil -----------------------------------------------------------------

extern "C" void Skarrow_SharedRandom_ctor(Skarrow_SharedRandom_t* self, uint64_t seed, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = seed;
}

// Creates the one shared generator on first use, seeded from the tick count, so its sequence
// differs with the time of that first call. The instance is stored after its constructor has run.
extern "C" Skarrow_SharedRandom_t* Skarrow_SharedRandom_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SharedRandom_get_Instance);
    QorvClass* randomClass = QORV_CLASS("Skarrow.SharedRandom");
    auto* statics = Skarrow_SharedRandom_Statics(randomClass);
    if (statics->instance == nullptr)
    {
        auto* created = qorv::codegen::New<Skarrow_SharedRandom_t>(randomClass);
        Skarrow_SharedRandom_ctor(created, uint64_t(qorv::os::Time::GetTickCount()), nullptr);
        statics->instance = created;
    }
    return statics->instance;
}

extern "C" double Skarrow_SharedRandom_NextDouble(Skarrow_SharedRandom_t* self, const QorvMethod*)
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and below 1: bits of 2^63 shift down to 2^52 and give 0.5.
    return double(NextBits(self) >> 11) * (1.0 / 9007199254740992.0);
}

// Draws from min up to but not including max. With min 5 and max 8 the range is 3, and raw bits of
// 7 give 5 + 7 % 3 = 6.
extern "C" int32_t Skarrow_SharedRandom_Next(Skarrow_SharedRandom_t* self, int32_t min, int32_t max,
                                             const QorvMethod*)
{
    if (max < min)
        RaiseOutOfRange("minValue", "minValue must not be greater than maxValue.");
    // Widened first because the span may not fit 32 bits: from the lowest to the highest int32_t
    // it is 4294967295.
    const uint64_t range = uint64_t(int64_t(max) - int64_t(min));
    // Avoids a remainder by zero. The generator is not advanced in this case.
    if (range == 0)
        return min;
    return int32_t(int64_t(min) + int64_t(NextBits(self) % range));
}

extern "C" Skarrow_SharedRandom_t* Skarrow_RandomUtil_get_Generator(const QorvMethod* method)
{
    return Skarrow_SharedRandom_get_Instance(method);
}

// Maps one uniform draw through the inverse of the triangular distribution, where f is the share
// of the area below mode. For 0, 10 and mode 5, f is 0.5: a draw of 0.125 gives sqrt(6.25) = 2.5,
// and 0.875 gives 10 - 2.5 = 7.5. Expects mode to lie between min and max.
extern "C" double Skarrow_RandomUtil_Triangular_Double_Double_Double(double min, double max, double mode,
                                                                     const QorvMethod* method)
{
    const double u = Skarrow_SharedRandom_NextDouble(Skarrow_SharedRandom_get_Instance(method), method);
    const double f = (mode - min) / (max - min);
    // If all three arguments are equal, f is NaN and this test is false; the line below then
    // returns max.
    if (u < f)
        return min + std::sqrt(u * (max - min) * (mode - min));
    return max - std::sqrt((1.0 - u) * (max - min) * (max - mode));
}

extern "C" int32_t Skarrow_RandomUtil_Triangular_Int32_Int32_Int32(int32_t min, int32_t max, int32_t mode,
                                                                   const QorvMethod* method)
{
    // Rounds down, also below zero: 9.7 becomes 9 and -2.5 becomes -3. So max comes out just when
    // the draw lands exactly on it.
    return int32_t(std::floor(Skarrow_RandomUtil_Triangular_Double_Double_Double(min, max, mode, method)));
}

extern "C" float Skarrow_RandomUtil_Triangular_Single_Single_Single(float min, float max, float mode,
                                                                    const QorvMethod* method)
{
    // Calculated in double and narrowed at the end, so rounding can lift a draw close to max onto
    // max itself.
    return float(Skarrow_RandomUtil_Triangular_Double_Double_Double(min, max, mode, method));
}

// --- PathUtil ------------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_PathUtil_ToDataRelative(QorvString* path, const QorvMethod*)
{
    // Uses the engine's data folder, asked for on each call; the ToRelative variant below takes
    // the folder from its caller.
    return PathText(SkarrowPaths::ToRelative(Utf8(path), DataFolder()));
}

extern "C" QorvString* Skarrow_PathUtil_FromDataRelative(QorvString* relativePath, const QorvMethod*)
{
    return PathText(SkarrowPaths::FromRelative(Utf8(relativePath), DataFolder()));
}

extern "C" QorvString* Skarrow_PathUtil_ToRelative(QorvString* path, QorvString* dataFolder,
                                                   const QorvMethod*)
{
    return PathText(SkarrowPaths::ToRelative(Utf8(path), Utf8(dataFolder)));
}

extern "C" QorvString* Skarrow_PathUtil_FromRelative(QorvString* relativePath, QorvString* dataFolder,
                                                     const QorvMethod*)
{
    return PathText(SkarrowPaths::FromRelative(Utf8(relativePath), Utf8(dataFolder)));
}

// Draws from the engine's generator, not from SharedRandom, so neither sequence disturbs the
// other. Reversed bounds are swapped, so (5, 2) acts as (2, 5), whereas SharedRandom's Next raises
// for them.
extern "C" int32_t Skarrow_RandomUtil_Range_Int32_Int32(int32_t min, int32_t max, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomUtil_Range_Int32_Int32);
    if (max < min)
        std::swap(min, max);
    return VexelEngine_Random_Range_Int32_Int32(min, max, nullptr);
}
