#pragma once
// The C++ side of the game's time texts and data-relative paths (TextUtil.decl, Clocks.decl),
// over plain values so that they run without the script runtime.
//
// - Civil dates: ticks of 100 ns since 0001-01-01 00:00:00 (the base library's DateTime ticks).
// - File-time text "yyyyMMdd-HHmmss": fixed width, ordinal order is time order.
// - RFC 1123 text "ddd, dd MMM yyyy HH:mm:ss GMT" with the invariant English names; a parse
//   checks the day name against the date.
// - Paths: "//" and "\" read as "/"; ".." is the parent-folder component.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SkarrowTimeText
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
// Ticks of 1970-01-01 00:00:00.
constexpr int64_t kEpochTicks = 621355968000000000;
// Ticks of 9999-12-31 23:59:59.9999999.
constexpr int64_t kMaxTicks = 3155378975999999999;

std::u16string FormatFileTime(int64_t utcTicks);
std::optional<int64_t> ParseFileTime(std::u16string_view text);
std::u16string FormatRfc1123(int64_t utcTicks);
std::optional<int64_t> ParseRfc1123(std::u16string_view text);
} // namespace SkarrowTimeText

namespace SkarrowPaths
{
std::string Normalize(std::string_view path);
// The path made relative to the data folder: the path with the folder's text removed when it
// holds it (the result starts with "/"), else ".." components up to the first differing one
// and the path's components from there. An ancestor of the folder gives the ".." components
// alone.
std::string ToRelative(std::string_view path, std::string_view dataFolder);
// The inverse for results of ToRelative.
std::string FromRelative(std::string_view relative, std::string_view dataFolder);
} // namespace SkarrowPaths
