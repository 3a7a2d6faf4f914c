#pragma once
// What the start-up's three body files share: texts between UTF-8 and the runtime, the error log
// of the start-up, and dates between the runtime's DateTime and the rules' local clock seconds
// (a DateTime's ticks count from a midnight, so whole seconds of them are local clock seconds).
#include <cstdint>
#include <optional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/GameLog.h"
#include "mscorlib/DateTime.h"

namespace SkarrowBootstrap
{
inline constexpr int64_t kTicksPerSecond = 10000000;
inline constexpr int32_t kLocalKind = 2;

inline std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

inline QorvString* Text(const std::string& utf8)
{
    return qorv::codegen::NewString(utf8.c_str());
}

inline void Error(const std::string& message)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(message)), nullptr, nullptr);
}

inline int64_t SecondsOf(System_DateTime_t date)
{
    return date.ticks / kTicksPerSecond;
}

inline System_DateTime_t LocalDate(int64_t seconds)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int64_System_DateTimeKind(&date, seconds * kTicksPerSecond, kLocalKind, nullptr);
    return date;
}

// A saved date text: absent when missing or unreadable (the minimum date never counts as a day).
inline std::optional<int64_t> SavedSeconds(System_DateTime_t parsed)
{
    System_DateTime_t minimum = System_DateTime_get_MinValue(nullptr);
    if (parsed.ticks == minimum.ticks)
        return std::nullopt;
    return SecondsOf(parsed);
}

inline std::string BoolText(bool value)
{
    return value ? "True" : "False";
}
} // namespace SkarrowBootstrap
