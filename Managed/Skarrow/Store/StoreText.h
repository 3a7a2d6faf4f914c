#pragma once
// The texts the store's bodies share: managed and UTF-8 strings, the store's error lines, and the
// localized texts by id.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/Strings.h"

namespace SkarrowStore
{
inline std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

inline std::u16string_view View(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(text->chars, size_t(text->length));
}

inline QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

inline QorvString* Text(std::u16string_view text)
{
    return Text(qorv::utils::StringUtils::Utf16ToUtf8(text));
}

inline bool IsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

inline bool Same(QorvString* a, QorvString* b)
{
    return View(a) == View(b) && (a == nullptr) == (b == nullptr);
}

inline void LogError(const std::string& message)
{
    GAME_LOG_ERROR(Text(message), nullptr);
}

inline QorvString* Localized(int32_t textId)
{
    return Skarrow_Strings_Get(textId, nullptr);
}

// ASCII letters lowered; product ids are ASCII.
inline std::u16string Lower(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}
} // namespace SkarrowStore
