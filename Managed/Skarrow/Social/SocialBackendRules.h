#pragma once
// The rules of the game's social backend exchange and of the social service's decisions as plain
// functions, also linked without the script runtime:
// - a request is a form of the nonce, the signature and the caller's key and value pairs; the
//   signature is the lower-case hexadecimal SHA-1 of the UTF-8 of the nonce, the values joined
//   without separator, and the build's secret;
// - an answer's payload lies between the start marker "<social>" and the first end marker
//   "</social>" after it, both found without regard to letter case;
// - answer signatures are compared without regard to case, in time that depends only on the
//   lengths;
// - identifiers in diagnostic texts keep only their last four characters;
// - the staleness of the player information, the score batches and the achievement reports.
// Pure functions: safe from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace socialrules
{
constexpr std::u16string_view kStartMarker = u"<social>";
constexpr std::u16string_view kEndMarker = u"</social>";
// Characters an identifier keeps in a diagnostic text.
constexpr size_t kMaskKeep = 4;

// The lower-case hexadecimal SHA-1 of UTF-8(text) followed by the secret.
std::string Sign(std::u16string_view text, std::string_view secret);
// Equal lengths and the same characters without regard to ASCII letter case; the time taken
// depends only on the lengths.
bool SameSignature(std::u16string_view expected, std::u16string_view given);

// The text between the start marker and the first end marker after it; nullopt when either is
// missing. An end marker right after the start marker gives the empty text.
std::optional<std::u16string> ExtractPayload(std::u16string_view answer);

// The form of one request, built from the caller's parts (key, value, key, value, ...; a missing
// entry is null). A pair without key is left out with an error naming its index (pairs counted
// from 0); a pair without value sends the empty text with an error naming its key. A trailing
// key without value counts as a pair without value.
struct RequestForm
{
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    std::u16string joinedValues;
    std::vector<std::string> errors;
};
RequestForm BuildForm(const std::vector<std::optional<std::u16string>>& parts);

// "..." and the last four characters; texts of four characters or fewer are all masked ("****").
std::string Mask(std::u16string_view identifier);

// Hours in the general number format of the invariant culture: -4, 5.5, 5.75.
std::u16string HoursText(double hours);

// The inputs of the player-information staleness rule.
struct StaleInputs
{
    std::optional<std::u16string> storedTime; // ticks as decimal text, nullopt when never stored
    int64_t nowTicks = 0;
    double intervalSeconds = 3600;
    std::u16string facebookId;
    std::u16string gameCenterId;
    int32_t backendPlayerId = 0;
    std::u16string storedFingerprint;
    std::u16string fingerprint;
};
// Seconds as whole date-time ticks (100 ns), rounded to the nearest tick and held to the int64
// range; not a number gives 0.
int64_t IntervalTicks(double seconds);
// time + interval in ticks, held to the int64 range instead of wrapping.
int64_t AddTicks(int64_t time, int64_t interval);

// Whether the player information is to be uploaded again: the stored time plus the interval is
// reached (whole ticks compared as integers: date-time ticks are near 2^59, where a double tells
// apart only every 128th tick), or an identified player has no backend id, or the fingerprint
// changed. An unreadable stored time makes it stale and sets error.
bool IsPlayerInfoStale(const StaleInputs& in, std::string& error);

// Whether a counted score goes to the backend: forced sends always; a full batch always; otherwise
// at least two scores of which the first was counted more than the interval ago. A negative
// interval (or not a number) counts as 1200 seconds. The times are compared as whole ticks.
bool ShouldSubmitScores(int32_t count, int32_t batchSize, bool force, int64_t nowTicks, int64_t firstTicks,
                        double intervalSeconds);
constexpr double kDefaultSubmitInterval = 1200;

// Whether a report of percent goes out: only when no record is known or the known percent is below.
bool AchievementRises(bool known, float knownPercent, float percent);

// The row list of a friends answer: groups "(" fields ")" with the fields separated by ";" and the
// groups by ","; text outside the parentheses and empty groups are dropped.
std::vector<std::vector<std::u16string>> ReadRows(std::u16string_view text);

// The score post's message for the beaten friends' names (best first) and their number: none
// names the device only; one to three are named; more name two and count the rest.
std::u16string HighscoreMessage(int32_t highscore, std::u16string_view deviceWord,
                                const std::vector<std::u16string>& beatenNames);

// One step of a log-in wait: the step since the last check is taken from the remaining time only
// while the application has focus and the step is below the long-frame limit (a pause, a long
// frame or a loss of focus uses up nothing); the last check becomes now.
void TickWait(float& lastCheck, float& remaining, float now, bool hasFocus, float longFrame = 0.5f);
} // namespace socialrules
