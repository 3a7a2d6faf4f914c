// The social backend's exchange rules (SocialBackendRules.h).
#include "Managed/Skarrow/Social/SocialBackendRules.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Runtime/Utilities/Digest.h"

namespace socialrules
{
namespace
{
constexpr int64_t kTicksPerSecond = 10000000;

// Folds the letters A to Z alone; other characters, accented letters included, must match exactly.
char16_t FoldCase(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The first position at or after from where needle starts, letters compared without case.
size_t FindFolded(std::u16string_view text, std::u16string_view needle, size_t from)
{
    if (needle.size() > text.size())
        return std::u16string_view::npos;
    for (size_t at = from; at + needle.size() <= text.size(); ++at)
    {
        size_t i = 0;
        while (i < needle.size() && FoldCase(text[at + i]) == FoldCase(needle[i]))
            ++i;
        if (i == needle.size())
            return at;
    }
    return std::u16string_view::npos;
}

// Accepts spaces or tabs around the number and one optional sign, but nothing else. The output is
// written on success alone.
bool ParseInt64(std::u16string_view text, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const size_t digitsStart = i;
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
    {
        const uint64_t digit = uint64_t(text[i] - u'0');
        // Tests before multiplying, so the magnitude cannot pass the limit. With the positive
        // limit ending in 807, a magnitude of 922337203685477580 may take a last digit 7 but not
        // 8; the negative limit is one higher and allows 8.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
        ++i;
    }
    if (i == digitsStart)
        return false;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i != text.size())
        return false;
    // The negation is done unsigned because the magnitude of the lowest int64 does not fit the
    // signed type.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}
} // namespace

// Hashes the UTF-8 bytes of the text followed directly by the secret, in that order, and gives 40
// lower-case hex digits.
std::string Sign(std::u16string_view text, std::string_view secret)
{
    std::string bytes = enummaps::ToUtf8(text);
    bytes.append(secret);
    uint8_t digest[kSHA1DigestSize] = {};
    ComputeSHA1(bytes.data(), bytes.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : digest)
    {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool SameSignature(std::u16string_view expected, std::u16string_view given)
{
    if (expected.size() != given.size())
        return false;
    // Differences are gathered over the full length instead of stopping at the first one. Letter
    // case is ignored, so upper-case hex matches what Sign produces.
    unsigned difference = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        difference |= unsigned(FoldCase(expected[i]) ^ FoldCase(given[i]));
    return difference == 0;
}

std::optional<std::u16string> ExtractPayload(std::u16string_view answer)
{
    const size_t start = FindFolded(answer, kStartMarker, 0);
    if (start == std::u16string_view::npos)
        return std::nullopt;
    const size_t from = start + kStartMarker.size();
    // The end marker is searched for behind the start marker, so an earlier one does not count.
    // Adjacent markers give an empty payload, which differs from the null result for a missing
    // marker.
    const size_t end = FindFolded(answer, kEndMarker, from);
    if (end == std::u16string_view::npos)
        return std::nullopt;
    return std::u16string(answer.substr(from, end - from));
}

RequestForm BuildForm(const std::vector<std::optional<std::u16string>>& parts)
{
    RequestForm form;
    // Parts alternate between key and value. A null key drops its pair, value included; a null or
    // missing value is kept as empty text with an error. The parts "a", "1", null, "2", "b" give
    // the pairs a=1 and b= with joined values "1" and two errors.
    for (size_t at = 0, pair = 0; at < parts.size(); at += 2, ++pair)
    {
        const std::optional<std::u16string>& key = parts[at];
        if (!key)
        {
            form.errors.push_back("Social request: the key of pair " + std::to_string(pair) + " is null");
            continue;
        }
        std::u16string value;
        if (at + 1 < parts.size() && parts[at + 1])
            value = *parts[at + 1];
        else
            form.errors.push_back("Social request: the value of " + enummaps::ToUtf8(*key) + " is null");
        // Has to precede the next line, which moves the value away.
        form.joinedValues += value;
        form.pairs.emplace_back(*key, std::move(value));
    }
    return form;
}

std::string Mask(std::u16string_view identifier)
{
    // An identifier no longer than the kept tail would be shown whole, so it becomes stars of the
    // same length.
    if (identifier.size() <= kMaskKeep)
        return std::string(identifier.size(), '*');
    return "..." + enummaps::ToUtf8(identifier.substr(identifier.size() - kMaskKeep));
}

std::u16string HoursText(double hours)
{
    char buffer[40];
    // Fifteen significant digits hide binary rounding noise and trailing zeros: 24.0 gives "24"
    // and 0.1 + 0.2 gives "0.3".
    std::snprintf(buffer, sizeof buffer, "%.15g", hours);
    std::u16string text;
    for (const char* c = buffer; *c != 0; ++c)
        text += static_cast<char16_t>(*c);
    return text == u"-0" ? u"0" : text;
}

int64_t IntervalTicks(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    const double ticks = std::round(seconds * double(kTicksPerSecond));
    // 2^63 is the first double past the int64 range; -2^63 is its lowest value.
    constexpr double kLimit = 9223372036854775808.0;
    // Converting a double outside the int64 range is undefined, so such values, infinities
    // included, are clamped first. 1.5 seconds gives 15000000 ticks.
    if (ticks >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (ticks <= -kLimit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(ticks);
}

int64_t AddTicks(int64_t time, int64_t interval)
{
    int64_t sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of the interval
    // tells which end to clamp to.
    if (__builtin_add_overflow(time, interval, &sum))
        return interval > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

bool IsPlayerInfoStale(const StaleInputs& in, std::string& error)
{
    if (!in.storedTime)
        return true;
    int64_t stored = 0;
    if (!ParseInt64(*in.storedTime, stored))
    {
        error = "Social: the stored upload time is not a number: " + enummaps::ToUtf8(*in.storedTime);
        return true;
    }
    // Data is stale from the exact tick the interval ends. A huge interval clamps in AddTicks
    // instead of wrapping round to a past time.
    if (in.nowTicks >= AddTicks(stored, IntervalTicks(in.intervalSeconds)))
        return true;
    // A player with a Facebook or Game Center id but backend id 0 is uploaded again, even within
    // the interval and with an unchanged fingerprint.
    if ((!in.facebookId.empty() || !in.gameCenterId.empty()) && in.backendPlayerId == 0)
        return true;
    return in.storedFingerprint != in.fingerprint;
}

bool ShouldSubmitScores(int32_t count, int32_t batchSize, bool force, int64_t nowTicks, int64_t firstTicks,
                        double intervalSeconds)
{
    if (force || count >= batchSize)
        return true;
    // A single score below the batch size waits however long ago it came. From two on, the time
    // since the first one decides, and it must be strictly past the interval.
    if (count < 2)
        return false;
    const double interval =
        intervalSeconds < 0 || std::isnan(intervalSeconds) ? kDefaultSubmitInterval : intervalSeconds;
    return nowTicks > AddTicks(firstTicks, IntervalTicks(interval));
}

bool AchievementRises(bool known, float knownPercent, float percent)
{
    // An equal percentage does not count as a rise, so a repeated report gives false.
    return !known || knownPercent < percent;
}

std::vector<std::vector<std::u16string>> ReadRows(std::u16string_view text)
{
    std::vector<std::vector<std::u16string>> rows;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t open = text.find(u'(', at);
        if (open == std::u16string_view::npos)
            break;
        const size_t close = text.find(u')', open + 1);
        // An unclosed group ends the reading, and the rows found so far are kept. The text
        // "(a;b)()(c;)x(d" gives the rows a, b and c, empty: the empty group is skipped, but an
        // empty field after a semicolon is not.
        if (close == std::u16string_view::npos)
            break;
        const std::u16string_view group = text.substr(open + 1, close - open - 1);
        at = close + 1;
        if (group.empty())
            continue;
        std::vector<std::u16string> fields;
        size_t start = 0;
        while (true)
        {
            const size_t end = group.find(u';', start);
            fields.emplace_back(group.substr(start, end == std::u16string_view::npos ? group.npos : end - start));
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::u16string HighscoreMessage(int32_t highscore, std::u16string_view deviceWord,
                                const std::vector<std::u16string>& beatenNames)
{
    const std::string digits = std::to_string(highscore);
    const std::u16string score(digits.begin(), digits.end());
    std::u16string message = u"I just scored " + score;
    const size_t beaten = beatenNames.size();
    if (beaten == 0)
        return message + u" points in Skarrow on my " + std::u16string(deviceWord) + u"! Can you beat it?";
    message += u" points in Skarrow on my " + std::u16string(deviceWord) + u" and beat " + beatenNames[0];
    if (beaten == 2)
        return message + u" and " + beatenNames[1];
    if (beaten == 3)
        return message + u", " + beatenNames[1] + u" and " + beatenNames[2];
    if (beaten >= 4)
    {
        // Two names are spelled out and the others counted. With at least four beaten the count is
        // 2 or more, so the plural fits.
        const std::string rest = std::to_string(beaten - 2);
        return message + u", " + beatenNames[1] + u" and " + std::u16string(rest.begin(), rest.end()) +
               u" other friends";
    }
    return message;
}

void TickWait(float& lastCheck, float& remaining, float now, bool hasFocus, float longFrame)
{
    const float step = now - lastCheck;
    // Moves on even when the step is not counted, so time without focus or in a long frame is not
    // charged later. With 5 remaining and a long frame of 1, checks at 10, 10.5, 40 and 40.5 leave
    // 4.
    lastCheck = now;
    if (hasFocus && step < longFrame)
        remaining -= step;
}
} // namespace socialrules
