// Skarrow.RewardRecord (RewardRecord.decl): the defaults and the one-line text form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/RewardRecord.usages.h"
#include "Skarrow/RewardRecord.h"

namespace
{
// Turns a reward record into one line of 17 comma-separated parts and reads such a line back.
// ToString writes the parts in the order Fill reads them, so a field's place must change in both
// together. Escaping keeps commas out of the two texts, which lets the line be cut before any text
// is unescaped. Parse resets the record before filling it and again after a refusal, because Fill
// writes straight into the record as it goes.
constexpr char16_t kEscape = u'\\';

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

std::u16string Decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The escapes the player profile writes too: a backslash before a backslash, c (a comma) or s (a
// semicolon); a null text is a backslash and 0.
void AppendEscaped(std::u16string& out, QorvString* text)
{
    if (text == nullptr)
    {
        out += u"\\0";
        return;
    }
    // The text a,b;c becomes a\cb\sc, so no raw comma or semicolon is left in the output.
    for (char16_t c : qorv::codegen::StringView(text))
    {
        if (c == kEscape)
            out += u"\\\\";
        else if (c == u',')
            out += u"\\c";
        else if (c == u';')
            out += u"\\s";
        else
            out.push_back(c);
    }
}

// The escapes of ToString restored; a backslash before anything else is kept as it stands, so
// that texts written before the escapes existed read unchanged.
QorvString* Unescaped(std::u16string_view text)
{
    // Only the whole part \0 means null. A real text of those two characters is written with its
    // backslash doubled, so the two cannot be confused.
    if (text == u"\\0")
        return nullptr;
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        if (text[i] == kEscape && (next == kEscape || next == u'c' || next == u's'))
        {
            // Both characters of the pair are consumed at once. Otherwise the second backslash of
            // \\c would pair with the c and yield a comma instead of a backslash and a c.
            out.push_back(next == u'c' ? u',' : next == u's' ? u';' : kEscape);
            ++i;
        }
        else
            out.push_back(text[i]);
    }
    return NewText(out);
}

// An optional sign and decimal digits, nothing else, within [min, max].
bool ParseDecimal(std::u16string_view text, int64_t min, int64_t max, int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Refuses an empty part and a lone sign.
    if (i == text.size())
        return false;
    // The largest magnitude allowed for this sign. Adding 1 before negating avoids overflow when
    // min is INT64_MIN; for INT32_MIN it gives 2147483647 + 1 = 2147483648.
    const uint64_t limit = negative ? uint64_t(-(min + 1)) + 1 : uint64_t(max);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        const uint64_t digit = uint64_t(text[i] - u'0');
        // Checks before multiplying, so magnitude cannot pass limit. With limit 2147483647 and
        // magnitude 214748364, a digit 7 gives (limit - 7) / 10 = 214748364 and passes, while 8
        // gives 214748363 and is refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // A magnitude of 2^63 does not fit int64_t, so INT64_MIN is returned directly rather than by
    // negation.
    value = negative ? (magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude)) : int64_t(magnitude);
    return true;
}

// On failure value keeps what it held before.
bool ParseInt32(std::u16string_view text, int32_t& value)
{
    int64_t wide = 0;
    if (!ParseDecimal(text, INT32_MIN, INT32_MAX, wide))
        return false;
    value = int32_t(wide);
    return true;
}

// Empty parts are kept, so "1,,2" gives three parts and positions stay fixed. The parts are views
// into text, which must outlive them.
std::vector<std::u16string_view> SplitAtCommas(std::u16string_view text)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(u','); at != std::u16string_view::npos; at = text.find(u',', start))
    {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Fills the fields the parts give; false at the first part that is not a number.
bool Fill(Skarrow_RewardRecord_t* self, const std::vector<std::u16string_view>& parts)
{
    // Fields are read in stages that end at 9, 11, 14, 15 and 17 parts. A count between two stages
    // reads only the lower one: 13 parts stop after textA, the eleventh. Parts beyond the
    // seventeenth are ignored.
    const size_t n = parts.size();
    if (n < 9)
        return true;
    // The order of this table is the order of the first eight parts in ToString.
    int32_t* const leading[] = {&self->kind,  &self->rewardType, &self->amount,  &self->character,
                                &self->outfit, &self->board,     &self->optionA, &self->itemType};
    for (size_t i = 0; i < 8; ++i)
        if (!ParseInt32(parts[i], *leading[i]))
            return false;
    // The id is 64 bits wide, so it is parsed over the full int64_t range instead of through
    // ParseInt32.
    if (!ParseDecimal(parts[8], INT64_MIN, INT64_MAX, self->id))
        return false;
    if (n < 11)
        return true;
    if (!ParseInt32(parts[9], self->optionB))
        return false;
    self->textA = Unescaped(parts[10]);
    if (n < 14)
        return true;
    if (!ParseInt32(parts[11], self->value1) || !ParseInt32(parts[12], self->value2) ||
        !ParseInt32(parts[13], self->value3))
        return false;
    if (n < 15)
        return true;
    if (!ParseInt32(parts[14], self->optionC))
        return false;
    if (n < 17)
        return true;
    if (!ParseInt32(parts[15], self->value4))
        return false;
    self->textB = Unescaped(parts[16]);
    return true;
}
} // namespace

extern "C" void Skarrow_RewardRecord_ctor(Skarrow_RewardRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRecord_ctor);
    qorv::codegen::NullCheck(self)->value1 = 1;
    self->textB = QORV_STRING("");
}

// Parse relies on these values for fields a short line does not reach: after a line of nine parts
// value1 and value3 are 1 and value2 is 0.
extern "C" void Skarrow_RewardRecord_Reset(Skarrow_RewardRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRecord_Reset);
    qorv::codegen::NullCheck(self);
    self->kind = self->rewardType = self->amount = self->character = self->outfit = 0;
    self->board = self->optionA = self->itemType = self->optionB = 0;
    self->id = 0;
    self->textA = QORV_STRING("");
    self->value1 = 1;
    self->value2 = 0;
    self->value3 = 1;
    self->optionC = 0;
}

extern "C" QorvString* Skarrow_RewardRecord_ToString(Skarrow_RewardRecord_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    std::u16string out;
    for (int64_t n : {int64_t(self->kind), int64_t(self->rewardType), int64_t(self->amount),
                      int64_t(self->character), int64_t(self->outfit), int64_t(self->board),
                      int64_t(self->optionA), int64_t(self->itemType), self->id, int64_t(self->optionB)})
    {
        // Each of these ten numbers is followed by its comma, so textA can be appended directly;
        // the later parts put the comma in front.
        out += Decimal(n);
        out += u',';
    }
    AppendEscaped(out, self->textA);
    for (int64_t n : {int64_t(self->value1), int64_t(self->value2), int64_t(self->value3),
                      int64_t(self->optionC), int64_t(self->value4)})
    {
        out += u',';
        out += Decimal(n);
    }
    out += u',';
    AppendEscaped(out, self->textB);
    return NewText(out);
}

extern "C" bool Skarrow_RewardRecord_Parse(Skarrow_RewardRecord_t* self, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRecord_Parse);
    Skarrow_RewardRecord_Reset(qorv::codegen::NullCheck(self), nullptr);
    const std::u16string_view view = qorv::codegen::StringView(text);
    // An empty text counts as success and leaves the record as Reset set it.
    if (view.empty())
        return true;
    if (Fill(self, SplitAtCommas(view)))
        return true;
    // A half-filled record would grant something nobody earned: back to the defaults.
    Skarrow_RewardRecord_Reset(self, nullptr);
    std::string message = "RewardRecord: refused the text \"";
    // Only the first 200 characters are logged, with control and non-ASCII characters shown as
    // question marks, so the message stays one short line.
    for (char16_t c : view.substr(0, 200))
        message.push_back(c < 0x80 && c >= 0x20 ? char(c) : '?');
    message += "\"";
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr, nullptr);
    return false;
}
