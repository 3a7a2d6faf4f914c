#pragma once
// The screens' label texts: a text from UTF-8 and back (every character kept), a text on a live
// label (an absent text shows as empty) and the text of an id on a live label (a label left unset
// asks for no text). Main thread only.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"

namespace SkarrowScreenText
{
inline QorvString* Text(const std::string& utf8)
{
    return qorv::codegen::NewString(utf8.c_str());
}

inline std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length) : std::string();
}

inline void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : Text(""), nullptr);
}

inline void SetTextOf(Skarrow_UILabel_t* label, int32_t textId)
{
    if (SkarrowUI::Alive(label))
        SetText(label, Skarrow_Strings_Get(textId, nullptr));
}
} // namespace SkarrowScreenText
