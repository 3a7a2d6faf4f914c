// The script side of the plug-in bridges' texts: arguments go as UTF-8 copies made for the call (a
// null text as a null pointer); results come back owned (converted, then released with free) or
// borrowed (converted at once, never released), as each entry function's contract says.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"

namespace SkarrowBridgeText
{
// A text argument for one call.
class Argument
{
public:
    explicit Argument(QorvString* text)
    {
        if (text != nullptr)
            m_Text = qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    const char* Get() const { return m_Text ? m_Text->c_str() : nullptr; }

private:
    std::optional<std::string> m_Text;
};

// A borrowed result: copied into a new string (null stays null); the bridge keeps its buffer.
inline QorvString* FromBorrowed(const char* text)
{
    return text != nullptr ? qorv::codegen::NewString(text) : nullptr;
}

// An owned result: copied into a new string (null stays null), then the bridge's copy is freed.
inline QorvString* FromOwned(char* text)
{
    if (text == nullptr)
        return nullptr;
    QorvString* copy = qorv::codegen::NewString(text);
    std::free(text);
    return copy;
}

inline bool FromBool(int32_t value)
{
    return value != 0;
}
} // namespace SkarrowBridgeText
