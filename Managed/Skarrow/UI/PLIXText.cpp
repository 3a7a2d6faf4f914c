// Skarrow.PLIXText (PLIXText.decl): the markup's colour texts and tag removal over the text
// engine (PLIXTextEngine.h). The engine's state record is plain data (no script references), kept
// here for the calls of game code.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/PLIXTextEngine.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/PLIXText.usages.h"

namespace
{
namespace pt = SkarrowPLIXText;

pt::TextState& SharedTextState()
{
    static pt::TextState state;
    return state;
}

std::u16string_view View(QorvString* text)
{
    return qorv::codegen::StringView(qorv::codegen::NullCheck(text));
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}
} // namespace

extern "C" bool Skarrow_PLIXText_IsBlank(int32_t ch, const QorvMethod*)
{
    return pt::IsBlank(ch);
}

extern "C" bool Skarrow_PLIXText_IsHexDigit(int32_t ch, const QorvMethod*)
{
    return pt::IsHexDigit(ch);
}

extern "C" QorvString* Skarrow_PLIXText_StripSymbols(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXText_StripSymbols);
    if (text == nullptr)
        return nullptr;
    pt::TextState& state = SharedTextState();
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    state.markupAlpha = statics->markupAlpha;
    const std::u16string stripped = pt::StripSymbols(state, View(text));
    statics->markupAlpha = state.markupAlpha;
    return stripped.size() == size_t(qorv::codegen::StringView(text).size()) ? text : NewText(stripped);
}

extern "C" ColorRGBAf Skarrow_PLIXText_ParseColor(QorvString* text, int32_t offset, const QorvMethod*)
{
    return pt::ParseColor(View(text), offset);
}

extern "C" ColorRGBAf Skarrow_PLIXText_ReadColor6(QorvString* text, int32_t offset, const QorvMethod*)
{
    return pt::ReadColor6(View(text), offset);
}

extern "C" ColorRGBAf Skarrow_PLIXText_ReadColor8(QorvString* text, int32_t offset, const QorvMethod*)
{
    return pt::ReadColor8(View(text), offset);
}

extern "C" float Skarrow_PLIXText_ReadAlphaTag(QorvString* text, int32_t index, const QorvMethod*)
{
    return pt::ReadAlphaTag(View(text), index);
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor_VexelEngine_Color(ColorRGBAf c, const QorvMethod*)
{
    return NewText(pt::EncodeColor(c));
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor6(ColorRGBAf c, const QorvMethod*)
{
    return NewText(pt::EncodeColor6(c));
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor8(ColorRGBAf c, const QorvMethod*)
{
    return NewText(pt::EncodeColor8(c));
}

extern "C" QorvString* Skarrow_PLIXText_AlphaTag(float alpha, const QorvMethod*)
{
    return NewText(pt::AlphaTag(alpha));
}

extern "C" QorvString* Skarrow_PLIXText_EncodeColor_String_VexelEngine_Color(QorvString* text, ColorRGBAf c,
                                                                             const QorvMethod*)
{
    return NewText(pt::EncodeColor(text == nullptr ? std::u16string_view() : View(text), c));
}
