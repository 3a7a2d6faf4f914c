// Skarrow.NumberUtil and Skarrow.MiscUtil (ServicesUtil.decl), the float and integer random ranges
// of Skarrow.RandomUtil and StringUtil.CollapseSpaces (TextUtil.decl).
#include "mscorlib/TimeSpan.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/MiscUtil.h"
#include "Skarrow/NumberUtil.h"
#include "Skarrow/RandomUtil.h"
#include "Skarrow/SharedRandom.h"
#include "Skarrow/StringUtil.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Color32.h"
#include "Skarrow/ServicesUtil.usages.h"

namespace SkarrowServicesUtil
{
// NewString takes UTF-8, so the UTF-16 text is converted on the way.
QorvString* NewText(const std::u16string& text)
{
    return qorv::codegen::NewString(qorv::utils::StringUtils::Utf16ToUtf8(text).c_str());
}

// The format with "{0}" and "{1}" replaced by the numbers.
std::u16string Fill(std::u16string format, int64_t first, int64_t second = 0)
{
    // A slot the format lacks is skipped, so one-number formats can leave second at its default.
    // Just the first occurrence of a slot is replaced. Fill(u"{0}d {1}h", 2, 5) gives "2d 5h".
    const std::pair<const char16_t*, int64_t> slots[] = {{u"{0}", first}, {u"{1}", second}};
    for (const auto& [slot, value] : slots)
    {
        const size_t at = format.find(slot);
        // The 3 is the length of a slot such as "{0}". The inserted digits hold no braces, so
        // filling the first slot cannot create a second one.
        if (at != std::u16string::npos)
            format.replace(at, 3, qorv::utils::StringUtils::Utf8ToUtf16(std::to_string(value)));
    }
    return format;
}

// Takes in the Unicode spaces as well as the ASCII ones; the range from tab to carriage return
// also covers line feed, vertical tab and form feed.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x1680 || c == 0x202F || c == 0x205F;
}

// One byte of two hexadecimal digits with white space allowed around them, as the base library's
// hexadecimal parse with leading and trailing white space reads it.
uint8_t ParseHexByte(std::u16string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    // Text that is empty or all white space has no digit to read, so it raises instead of giving
    // 0.
    if (begin == end)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
    int value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        // White space was removed at the ends only, so a space between digits is not a hexadecimal
        // digit and raises here.
        const int digit = SkarrowTools::HexDigit(text[i]);
        if (digit < 0)
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
        // Each digit shifts the earlier ones up by one place: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    // Callers pass two characters, so the value is at most 255 and the cast drops nothing.
    return uint8_t(value);
}
} // namespace SkarrowServicesUtil

// --- NumberUtil ----------------------------------------------------------------------------------

extern "C" float Skarrow_NumberUtil_Ceil(float x, const QorvMethod*) { return std::ceil(x); }
extern "C" float Skarrow_NumberUtil_Floor(float x, const QorvMethod*) { return std::floor(x); }
// Rounds up towards positive infinity, so -1.5 gives -1. The result must fit in an int32_t, as C++
// does not define the cast otherwise.
extern "C" int32_t Skarrow_NumberUtil_CeilToInt(float x, const QorvMethod*) { return int32_t(std::ceil(x)); }
// Rounds down towards negative infinity, so -1.5 gives -2, where a plain cast would give -1. The
// same range limit holds as for CeilToInt.
extern "C" int32_t Skarrow_NumberUtil_FloorToInt(float x, const QorvMethod*) { return int32_t(std::floor(x)); }

// A NaN x fails both comparisons and is returned unchanged. min is tested first, so it wins for an
// x below both bounds when they are reversed.
extern "C" float Skarrow_NumberUtil_Clamp_Single_Single_Single(float x, float min, float max, const QorvMethod*)
{
    return x < min ? min : (x > max ? max : x);
}

extern "C" int32_t Skarrow_NumberUtil_Clamp_Int32_Int32_Int32(int32_t x, int32_t min, int32_t max, const QorvMethod*)
{
    return x < min ? min : (x > max ? max : x);
}

extern "C" float Skarrow_NumberUtil_Pow_Single_Single(float x, float y, const QorvMethod*) { return std::pow(x, y); }
extern "C" float Skarrow_NumberUtil_Pow_Int32_Single(int32_t x, float y, const QorvMethod*)
{
    return std::pow(float(x), y);
}

extern "C" float Skarrow_NumberUtil_RoundHalfToEven(float x, const QorvMethod*)
{
    const float whole = std::floor(x);
    if (x - whole == 0.5f)
        return std::fmod(whole, 2.0f) == 0.0f ? whole : whole + 1.0f;
    // Halves have already returned, so adding or subtracting 0.5 here does not have to settle a
    // tie.
    return x >= 0.0f ? std::floor(x + 0.5f) : std::ceil(x - 0.5f);
}

// Mathf.RoundToInt: to the nearest integer, halves to the even neighbour.
extern "C" int32_t Skarrow_NumberUtil_RoundToInt(float x, const QorvMethod*)
{
    // nearbyint follows the current floating-point rounding mode; halves go to even only while
    // that is the default, round to nearest.
    return int32_t(std::nearbyint(x));
}

extern "C" float Skarrow_NumberUtil_RoundToMultiple(float x, float step, const QorvMethod*)
{
    // Counts the steps in x, rounds the count and scales back. With step 5, 7.5 is 1.5 steps and
    // 12.5 is 2.5 steps; both round to 2 and give 10. step must not be 0, as the result would be
    // NaN.
    return step * Skarrow_NumberUtil_RoundHalfToEven(x / step, nullptr);
}

extern "C" int32_t Skarrow_NumberUtil_RoundToMultipleInt(float x, float step, const QorvMethod*)
{
    // Rounds twice, so with a fractional step the result need not be a multiple of it: 3 with step
    // 2.5 becomes 2.5 and then 2.
    return Skarrow_NumberUtil_RoundToInt(Skarrow_NumberUtil_RoundToMultiple(x, step, nullptr), nullptr);
}

extern "C" bool Skarrow_NumberUtil_IsBetween(int32_t x, int32_t min, int32_t max, const QorvMethod*)
{
    // Both bounds are excluded: 5 is not between 5 and 10, and equal or reversed bounds give false
    // for every x.
    return min < x && x < max;
}

extern "C" QorvString* Skarrow_NumberUtil_ToOrdinal(int32_t n, const QorvMethod*)
{
    using SkarrowServicesUtil::Fill;
    // Zero and negative numbers get no suffix, so 0 gives "0"; the remainders below then work on
    // positive numbers.
    if (n < 1)
        return SkarrowServicesUtil::NewText(Fill(u"{0}", n));
    const int32_t lastTwo = n % 100;
    const char16_t* format = u"{0}th";
    // Numbers ending in 11, 12 or 13 keep "th" despite their last digit: 111 gives "111th", while
    // 21 gives "21st".
    if (lastTwo < 11 || lastTwo > 13)
    {
        switch (n % 10)
        {
        case 1: format = u"{0}st"; break;
        case 2: format = u"{0}nd"; break;
        case 3: format = u"{0}rd"; break;
        default: break;
        }
    }
    return SkarrowServicesUtil::NewText(Fill(format, n));
}

// --- MiscUtil ------------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_MiscUtil_FormatDuration(System_TimeSpan_t span, const QorvMethod*)
{
    using SkarrowServicesUtil::Fill;
    // A TimeSpan tick is 100 nanoseconds, so a second has 10,000,000 of them.
    constexpr int64_t kSecond = 10000000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
    const int64_t ticks = span._ticks;
    // Days are not wrapped, while each smaller unit is what is left after the next larger one. A
    // span of 93,784 seconds is 1 day, 2 hours, 3 minutes and 4 seconds.
    const int64_t days = ticks / kDay, hours = (ticks / kHour) % 24, minutes = (ticks / kMinute) % 60,
                  seconds = (ticks / kSecond) % 60;
    std::u16string text;
    // The largest unit present is shown with the one below it and the rest is cut off, not
    // rounded: the span above gives "1d 2h". Under a minute the seconds stand alone, and a
    // negative span falls through to "0s".
    if (days >= 1)
        text = Fill(u"{0}d {1}h", days, hours);
    else if (hours >= 1)
        text = Fill(u"{0}h {1}m", hours, minutes);
    else if (minutes >= 1)
        text = Fill(u"{0}m {1}s", minutes, seconds);
    else if (ticks > 0)
        text = Fill(u"{0}s", seconds);
    else
        text = u"0s";
    return SkarrowServicesUtil::NewText(text);
}

extern "C" QorvString* Skarrow_MiscUtil_ColorToHex_VexelEngine_Color32(ColorRGBA32 color, const QorvMethod*)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    // Alpha is left out. Each channel gives its high four bits and then its low four: 255, 128, 0
    // gives "#FF8000".
    for (const uint8_t channel : {color.r, color.g, color.b})
    {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 15];
    }
    return qorv::codegen::NewString(text.c_str());
}

extern "C" QorvString* Skarrow_MiscUtil_ColorToHex_VexelEngine_Color(ColorRGBAf color, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MiscUtil_ColorToHex_VexelEngine_Color);
    const ColorRGBA32 bytes = qorv::codegen::CallMethod<ColorRGBA32>(
        QORV_METHOD("VexelEngine.Color32::op_Implicit(VexelEngine.Color)"), color);
    return Skarrow_MiscUtil_ColorToHex_VexelEngine_Color32(bytes, nullptr);
}

// Bad digits or too few characters end in an exception, not in false; the one return value is
// true. color is written last, after all three channels have parsed, so a failed parse leaves it
// as it was.
extern "C" bool Skarrow_MiscUtil_TryParseHexColor(QorvString* text, ColorRGBAf* color, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MiscUtil_TryParseHexColor);
    // Any number of # signs is dropped from both ends, so "FF8000", "#FF8000" and "##FF8000#" read
    // the same.
    std::u16string_view view = qorv::codegen::StringView(qorv::codegen::NullCheck(text));
    while (!view.empty() && view.front() == u'#')
        view.remove_prefix(1);
    while (!view.empty() && view.back() == u'#')
        view.remove_suffix(1);
    // Tested before the cuts below because a substr near the end just returns fewer characters:
    // five characters would leave blue with a single digit. Characters after the sixth are
    // ignored.
    if (view.size() < 6)
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "ArgumentOutOfRangeException",
            "Index and length must refer to a location within the string."));
    ColorRGBA32 bytes;
    bytes.r = SkarrowServicesUtil::ParseHexByte(view.substr(0, 2));
    bytes.g = SkarrowServicesUtil::ParseHexByte(view.substr(2, 2));
    bytes.b = SkarrowServicesUtil::ParseHexByte(view.substr(4, 2));
    // The text supplies no alpha, so the colour is fully opaque.
    bytes.a = 255;
    *color = qorv::codegen::CallMethod<ColorRGBAf>(QORV_METHOD("VexelEngine.Color32::op_Implicit(VexelEngine.Color32)"),
                                                   bytes);
    return true;
}

// --- RandomUtil ranges ---------------------------------------------------------------------------

extern "C" float Skarrow_RandomUtil_Range_Single_Single(float min, float max, const QorvMethod* method)
{
    // The sum is done in double, so the distance between two far-apart floats does not overflow. A
    // next of 0.25 between 2 and 6 gives 2 + 0.25 * 4 = 3. Reversed bounds work too, counting down
    // from min.
    const double next = Skarrow_SharedRandom_NextDouble(Skarrow_SharedRandom_get_Instance(method), nullptr);
    return float(double(min) + next * (double(max) - double(min)));
}

extern "C" float Skarrow_RandomUtil_Range_Single(float max, const QorvMethod* method)
{
    return Skarrow_RandomUtil_Range_Single_Single(0.0f, max, method);
}

extern "C" bool Skarrow_RandomUtil_Chance(float p, const QorvMethod* method)
{
    // p is a probability from 0 to 1: with p at 0.25, a draw of 0.2 gives true and one of 0.3
    // gives false.
    return p >= Skarrow_RandomUtil_Range_Single_Single(0.0f, 1.0f, method);
}

extern "C" int32_t Skarrow_RandomUtil_RangeInt_Int32_Int32(int32_t min, int32_t max, const QorvMethod* method)
{
    // Reversed bounds are put in order before the draw, which also lets the one-argument form take
    // a negative max: RangeInt(-4) draws with -4 and 0.
    if (max < min)
        std::swap(min, max);
    return Skarrow_SharedRandom_Next(Skarrow_SharedRandom_get_Instance(method), min, max, nullptr);
}

extern "C" int32_t Skarrow_RandomUtil_RangeInt_Int32(int32_t max, const QorvMethod* method)
{
    return Skarrow_RandomUtil_RangeInt_Int32_Int32(0, max, method);
}

extern "C" float Skarrow_RandomUtil_Vary(float value, float fraction, const QorvMethod* method)
{
    // fraction is relative to value: 10 with 0.2 adds between -2 and 2 and lands around 8 to 12. A
    // negative value reverses the two bounds, which the float range accepts.
    return value + Skarrow_RandomUtil_Range_Single_Single(-value * fraction, value * fraction, method);
}

// --- StringUtil.CollapseSpaces -------------------------------------------------------------------

extern "C" QorvString* Skarrow_StringUtil_CollapseSpaces(QorvString* text, const QorvMethod*)
{
    // Null gives an empty string, so the caller gets a string object either way.
    if (text == nullptr)
        return qorv::codegen::NewString("");
    std::u16string collapsed;
    // A space is dropped when the last kept character is also a space. Other white space is copied
    // and breaks a run, so a tab between two spaces keeps both.
    for (const char16_t c : qorv::codegen::StringView(text))
        if (c != u' ' || collapsed.empty() || collapsed.back() != u' ')
            collapsed += c;
    // The ends are trimmed of all white space, not just spaces, which also removes the single
    // space that a leading or trailing run leaves. Text of white space alone ends with begin equal
    // to end and gives an empty string.
    size_t begin = 0, end = collapsed.size();
    while (begin < end && SkarrowServicesUtil::IsWhiteSpace(collapsed[begin]))
        ++begin;
    while (end > begin && SkarrowServicesUtil::IsWhiteSpace(collapsed[end - 1]))
        --end;
    return SkarrowServicesUtil::NewText(collapsed.substr(begin, end - begin));
}
