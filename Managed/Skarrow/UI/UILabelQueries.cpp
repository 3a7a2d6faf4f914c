// Skarrow.UILabel (UILabel.decl): the text queries (character, word and link under a point or at
// an index, caret movement by line and to the line ends, the fitting offset and wrapping a given
// text) and the caret and selection overlay an input field draws over the label.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/PLIXTextQueries.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UILabelQueries.usages.h"

namespace SkarrowLabelQueries
{
using Label = Skarrow_UILabel_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;

// MoveCharacterIndex tells these four keys apart. Any other key leaves its probe point where it
// was and has no fallback of its own.
constexpr int32_t kKeyUp = 273, kKeyDown = 274, kKeyHome = 278, kKeyEnd = 279;

// Null reads as empty text, so callers need only one test for both. The view owns nothing and
// holds good only as long as the string it looks into.
std::u16string_view View(QorvString* s)
{
    return s == nullptr ? std::u16string_view() : qorv::codegen::StringView(s);
}

// Pointer and length are passed together, so a slice from the middle of a larger text works
// without a terminator.
QorvString* Str(std::u16string_view s)
{
    return qorv::vm::String::NewUtf16(s.data(), int32_t(s.size()));
}

// t is held to 0..1, so the result doesn't run past either end: from 0 to -100, t = 1.5 gives
// -100, not -150.
float Lerp01(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}

// The shift ApplyPivotOffset gives label positions, applied to positions held natively.
void ShiftToPivot(Label* self, std::vector<Vector3f>& verts)
{
    const Vector2f po =
        Skarrow_UIWidget_get_pivotOffset(reinterpret_cast<Skarrow_UIWidget_t*>(self), nullptr);
    const float w = float(self->mWidth), h = float(self->mHeight);
    // Half to even, then back to float, so the text moves by a whole number. With a width of 100
    // and a pivot x of 0.5 the shift is -50.
    const float fx = float(SkarrowUIRound::HalfEven(Lerp01(0.0f, -w, po.x)));
    // The two parts are summed before the one rounding. With h = 40, a text height of 30 and a
    // pivot y of 0.5 this is 20 + (-5) = 15. At pivot y 1 both parts are 0, and at 0 they add up
    // to the text height.
    const float fy = float(
        SkarrowUIRound::HalfEven(Lerp01(h, 0.0f, po.y) + Lerp01(self->mCalculatedSize.y - h, 0.0f, po.y)));
    for (Vector3f& v : verts)
    {
        v.x += fx;
        v.y += fy;
    }
}

// The text settings are static and shared by all labels. Each query below that calls
// ApplyTextSettings ends with this call, so the statics don't go on holding the label's fonts. The
// other settings stay as they are until something sets them again.
void ClearFonts(Skarrow_PLIXText_StaticFields* statics)
{
    statics->bitmapFont = nullptr;
    statics->engineFont = nullptr;
}

// One uv at the texture's centre and one colour per position from start on.
void AppendUvsAndColours(Skarrow_UIGeometry_t* geometry, int32_t start, const ColorRGBAf& colour, float alpha)
{
    ColorRGBAf c = colour;
    // The label's alpha scales the colour's own while both are still floats; 0.5 over 0.5 gives
    // 0.25. Only then is the colour packed into bytes.
    c.a *= alpha;
    const ColorRGBA32 c32 = ToColorRGBA32(c);
    // The loop runs up to the current position count, so the positions must be appended first. uvs
    // and cols then match verts in length, provided they did so up to start.
    for (int32_t i = start; i < geometry->verts->count; ++i)
    {
        Skarrow_BufferList_1_Add_VexelEngine_Vector2(geometry->uvs, Vector2f(0.5f, 0.5f), nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Color32(geometry->cols, c32, nullptr);
    }
}

int32_t IndexOf(std::u16string_view text, std::u16string_view what, int32_t from)
{
    // The sign is tested before the cast, since a negative value would turn into a huge size_t. A
    // start equal to the length is allowed and simply finds nothing.
    if (from < 0 || size_t(from) > text.size())
        return -1;
    const size_t at = text.find(what, size_t(from));
    return at == std::u16string_view::npos ? -1 : int32_t(at);
}
} // namespace SkarrowLabelQueries

// Prints the positions of the processed text through the static settings, moves them into the
// label's space and picks an entry for the point. An invalid or empty label, or one that yields no
// positions, answers 0, which a caller can't tell from a hit on index 0.
extern "C" int32_t
Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(Skarrow_UILabel_t* self, Vector2f localPos,
                                                                   bool precise, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    if (!Skarrow_UILabel_get_isValid(qorv::codegen::NullCheck(self), nullptr))
        return 0;
    QorvString* t = Skarrow_UILabel_get_processedText(self, nullptr);
    // These early returns come before ApplyTextSettings, so there are no fonts to clear on the way
    // out.
    if (SkarrowLabelQueries::View(t).empty() || SkarrowLabelQueries::View(self->mText).empty())
        return 0;
    Skarrow_UILabel_ApplyTextSettings(self, nullptr);
    std::vector<Vector3f> verts;
    std::vector<int32_t> indices;
    SkarrowPLIXTextQueries::PrintCharacterPositions(statics, t, precise, verts, indices);
    int32_t answer = 0;
    if (!verts.empty())
    {
        // localPos is measured in the label's own space, so the printed positions need the pivot
        // shift before they are compared with it.
        SkarrowLabelQueries::ShiftToPivot(self, verts);
        answer = SkarrowPLIXTextQueries::CharacterIndex(verts, indices, localPos, precise);
    }
    SkarrowLabelQueries::ClearFonts(statics);
    return answer;
}

// The label's transform turns the world point into a local one. z is dropped, so the point's
// distance from the label's plane has no effect.
extern "C" int32_t Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector3_Boolean(Skarrow_UILabel_t* self,
                                                                                      Vector3f worldPos,
                                                                                      bool precise,
                                                                                      const QorvMethod*)
{
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(
        reinterpret_cast<Skarrow_UIRect_t*>(qorv::codegen::NullCheck(self)), nullptr);
    const Vector3f local =
        VexelEngine_Transform_InverseTransformPoint(qorv::codegen::NullCheck(t), worldPos, nullptr);
    return Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(
        self, Vector2f(local.x, local.y), precise, nullptr);
}

// Both GetCharacterIndex overloads ask for the imprecise match, whereas the word and link lookups
// ask for the precise one.
extern "C" int32_t Skarrow_UILabel_GetCharacterIndex_VexelEngine_Vector3(Skarrow_UILabel_t* self,
                                                                         Vector3f worldPos, const QorvMethod*)
{
    return Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector3_Boolean(self, worldPos, false, nullptr);
}

extern "C" int32_t Skarrow_UILabel_GetCharacterIndex_VexelEngine_Vector2(Skarrow_UILabel_t* self,
                                                                         Vector2f localPos, const QorvMethod*)
{
    return Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(self, localPos, false, nullptr);
}

// Scans outwards from index in the raw mText, with different stops on each side: space or newline
// to the left, and also comma or full stop to the right. In "one,two" index 1 gives "one", while
// index 5 meets no stop to its left and gives "one,two".
extern "C" QorvString* Skarrow_UILabel_GetWordAtCharacterIndex(Skarrow_UILabel_t* self, int32_t index,
                                                               const QorvMethod*)
{
    QorvString* raw = qorv::codegen::NullCheck(self)->mText;
    const std::u16string_view text = SkarrowLabelQueries::View(raw);
    const int32_t n = int32_t(text.size());
    // The length itself is refused too, so a caret standing after the last character has no word.
    if (index < 0 || index >= n)
        return nullptr;
    int32_t start = 0;
    for (int32_t k = index; k >= 0; --k)
        if (text[size_t(k)] == u' ' || text[size_t(k)] == u'\n')
        {
            start = k + 1;
            break;
        }
    int32_t end = n;
    for (int32_t k = index; k < n; ++k)
    {
        const char16_t c = text[size_t(k)];
        if (c == u' ' || c == u'\n' || c == u',' || c == u'.')
        {
            end = k;
            break;
        }
    }
    // On a blank, start becomes index + 1 and end becomes index, a length of -1. Without this test
    // the cast to size_t would ask substr for everything after the blank.
    if (end - start < 1)
        return nullptr;
    // Symbols are stripped only after the cut, because index counts characters of the raw text
    // with its markup.
    return Skarrow_PLIXText_StripSymbols(
        SkarrowLabelQueries::Str(text.substr(size_t(start), size_t(end - start))), nullptr);
}

// Finds the nearest "[url=" starting at or before index and returns what lies between it and the
// next "]". In "see [url=a]here[/url] now again" index 12 gives "a"; index 22 gives null, as the
// link closes at 15.
extern "C" QorvString* Skarrow_UILabel_GetUrlAtCharacterIndex(Skarrow_UILabel_t* self, int32_t index,
                                                              const QorvMethod*)
{
    const std::u16string_view text = SkarrowLabelQueries::View(qorv::codegen::NullCheck(self)->mText);
    const int32_t n = int32_t(text.size());
    // An index within the last six characters, the length of "[/url]", gives null, and so does any
    // text of six characters or fewer. It also keeps index inside the text for the substr below.
    if (index < 0 || index >= n - 6)
        return nullptr;
    constexpr std::u16string_view kOpen = u"[url=";
    int32_t s = -1;
    if (text.substr(size_t(index), kOpen.size()) == kOpen)
        s = index;
    else
    {
        // rfind takes the last opening tag that starts no later than index, so of several links
        // the closest one on the left is tested.
        const size_t at = text.rfind(kOpen, size_t(index));
        s = at == std::u16string_view::npos ? -1 : int32_t(at);
    }
    if (s < 0)
        return nullptr;
    s += int32_t(kOpen.size());
    const int32_t e = SkarrowLabelQueries::IndexOf(text, u"]", s);
    if (e < 0)
        return nullptr;
    // The closing tag is sought from the "]" onwards, so an earlier link's end isn't mistaken for
    // this one's. With no closing tag, the link counts as running to the end of the text.
    const int32_t c = SkarrowLabelQueries::IndexOf(text, u"[/url]", e);
    if (c >= 0 && c < index)
        return nullptr;
    // "[url=]" yields an empty string, not null, so callers can tell an empty link from no link.
    return SkarrowLabelQueries::Str(text.substr(size_t(s), size_t(e - s)));
}

// The index from the precise match goes straight on to the word lookup, which turns an
// out-of-range one into null.
extern "C" QorvString* Skarrow_UILabel_GetWordAtPosition_VexelEngine_Vector3(Skarrow_UILabel_t* self,
                                                                             Vector3f worldPos,
                                                                             const QorvMethod*)
{
    return Skarrow_UILabel_GetWordAtCharacterIndex(
        self,
        Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector3_Boolean(self, worldPos, true, nullptr),
        nullptr);
}

extern "C" QorvString* Skarrow_UILabel_GetWordAtPosition_VexelEngine_Vector2(Skarrow_UILabel_t* self,
                                                                             Vector2f localPos,
                                                                             const QorvMethod*)
{
    return Skarrow_UILabel_GetWordAtCharacterIndex(
        self,
        Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(self, localPos, true, nullptr),
        nullptr);
}

// Same path as the word lookups, but the index ends in the link search, so the point may lie
// anywhere between the tags.
extern "C" QorvString* Skarrow_UILabel_GetUrlAtPosition_VexelEngine_Vector3(Skarrow_UILabel_t* self,
                                                                            Vector3f worldPos,
                                                                            const QorvMethod*)
{
    return Skarrow_UILabel_GetUrlAtCharacterIndex(
        self,
        Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector3_Boolean(self, worldPos, true, nullptr),
        nullptr);
}

extern "C" QorvString* Skarrow_UILabel_GetUrlAtPosition_VexelEngine_Vector2(Skarrow_UILabel_t* self,
                                                                            Vector2f localPos,
                                                                            const QorvMethod*)
{
    return Skarrow_UILabel_GetUrlAtCharacterIndex(
        self,
        Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(self, localPos, true, nullptr),
        nullptr);
}

// Moves a probe point away from the caret's printed position and looks up which index lies there.
// If that gives no new index, Up and Home go to 0, Down and End to the text's length, and other
// keys leave index alone.
extern "C" int32_t Skarrow_UILabel_MoveCharacterIndex(Skarrow_UILabel_t* self, int32_t index, int32_t key,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_MoveCharacterIndex);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    if (!Skarrow_UILabel_get_isValid(qorv::codegen::NullCheck(self), nullptr))
        return index;
    QorvString* t = Skarrow_UILabel_get_processedText(self, nullptr);
    // Taken from the processed text, the same string whose positions are printed below, so Down
    // and End fall back to its end.
    const int32_t length = int32_t(SkarrowLabelQueries::View(t).size());
    if (length == 0 || SkarrowLabelQueries::View(self->mText).empty())
        return 0;
    const float d = float(Skarrow_UILabel_get_defaultFontSize(self, nullptr));
    Skarrow_UILabel_ApplyTextSettings(self, nullptr);
    std::vector<Vector3f> verts;
    std::vector<int32_t> indices;
    SkarrowPLIXTextQueries::PrintCharacterPositions(statics, t, false, verts, indices);
    if (!verts.empty())
    {
        SkarrowLabelQueries::ShiftToPivot(self, verts);
        // One line's height: font size plus line spacing, so 20 and 4 make 24.
        const float step = d + Skarrow_UILabel_get_effectiveSpacingY(self, nullptr);
        for (size_t k = 0; k < indices.size() && k < verts.size(); ++k)
        {
            // Only the first entry carrying this index is used; the loop ends after it either way.
            // If no entry carries it, the fallbacks at the end decide.
            if (indices[k] != index)
                continue;
            Vector2f p(verts[k].x, verts[k].y);
            // Up and Down keep x, so the caret stays in its column; Home and End keep y, so it
            // stays on its line. y grows upwards here, which is why Up adds the step.
            if (key == SkarrowLabelQueries::kKeyUp)
                p.y += step;
            else if (key == SkarrowLabelQueries::kKeyDown)
                p.y -= step;
            else if (key == SkarrowLabelQueries::kKeyHome)
                p.x -= 1000.0f;
            else if (key == SkarrowLabelQueries::kKeyEnd)
                p.x += 1000.0f;
            const int32_t next = SkarrowPLIXTextQueries::CharacterIndex(verts, indices, p, false);
            // Getting the same index back means the probe found nowhere new, as when Up is pressed
            // on the top line. The fallback then takes over.
            if (next != index)
            {
                // This return leaves from inside the loop, so it has to clear the fonts itself.
                SkarrowLabelQueries::ClearFonts(statics);
                return next;
            }
            break;
        }
    }
    SkarrowLabelQueries::ClearFonts(statics);
    if (key == SkarrowLabelQueries::kKeyUp || key == SkarrowLabelQueries::kKeyHome)
        return 0;
    if (key == SkarrowLabelQueries::kKeyDown || key == SkarrowLabelQueries::kKeyEnd)
        return length;
    return index;
}

// Rebuilds the caret and, when start and end differ, the highlight. caret must not be null, but
// highlight may be. Empty text isn't turned away as in the character lookup, so the fill call also
// runs for an empty label.
extern "C" void Skarrow_UILabel_PrintOverlay(Skarrow_UILabel_t* self, int32_t start, int32_t end,
                                             Skarrow_UIGeometry_t* caret, Skarrow_UIGeometry_t* highlight,
                                             ColorRGBAf caretColor, ColorRGBAf highlightColor,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_PrintOverlay);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    qorv::codegen::NullCheck(self);
    // Clearing comes before the validity test, so a label that has become invalid loses its old
    // caret and highlight instead of keeping them.
    Skarrow_UIGeometry_Clear(qorv::codegen::NullCheck(caret), nullptr);
    if (highlight != nullptr)
        Skarrow_UIGeometry_Clear(highlight, nullptr);
    if (!Skarrow_UILabel_get_isValid(self, nullptr))
        return;
    QorvString* t = Skarrow_UILabel_get_processedText(self, nullptr);
    Skarrow_UILabel_ApplyTextSettings(self, nullptr);
    // Marks where the new positions begin, so that the pivot shift and the uvs and colours apply
    // to those alone.
    const int32_t cs = caret->verts->count;
    const float alpha = self->finalAlpha;
    if (highlight != nullptr && start != end)
    {
        const int32_t hs = highlight->verts->count;
        Skarrow_PLIXText_FillCaretAndSelection(t, start, end, caret->verts, highlight->verts, nullptr);
        // The fill may add no highlight positions even for a real range; there is then nothing to
        // shift or colour.
        if (highlight->verts->count > hs)
        {
            Skarrow_UILabel_ApplyPivotOffset(self, highlight->verts, hs, nullptr);
            SkarrowLabelQueries::AppendUvsAndColours(highlight, hs, highlightColor, alpha);
        }
    }
    else
        Skarrow_PLIXText_FillCaretAndSelection(t, start, end, caret->verts, nullptr, nullptr);
    // Both branches above fill the caret, so its shift and colours are handled once here.
    Skarrow_UILabel_ApplyPivotOffset(self, caret->verts, cs, nullptr);
    SkarrowLabelQueries::AppendUvsAndColours(caret, cs, caretColor, alpha);
    SkarrowLabelQueries::ClearFonts(statics);
}

extern "C" int32_t Skarrow_UILabel_CalculateOffsetToFit(Skarrow_UILabel_t* self, QorvString* text,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_CalculateOffsetToFit);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    Skarrow_UILabel_ApplyTextSettings(qorv::codegen::NullCheck(self), nullptr);
    // These overrides must follow ApplyTextSettings, which loads the label's own settings into the
    // same statics, and must precede the refresh, so that it works with markup and symbol
    // colouring off.
    statics->parseMarkup = false;
    statics->symbolColouring = Skarrow_PLIXText_SymbolColouring_Off;
    Skarrow_PLIXText_Refresh_Boolean(false, nullptr);
    const int32_t offset = Skarrow_PLIXText_FittingTailStart(text, nullptr);
    SkarrowLabelQueries::ClearFonts(statics);
    return offset;
}

// Wraps the given text with this label's settings but the caller's height; the label's own text
// isn't touched. The result goes out through final, which is an ordinary name here, as C++
// reserves it only in certain places.
extern "C" bool Skarrow_UILabel_Wrap_String_StringRef_Int32(Skarrow_UILabel_t* self, QorvString* text,
                                                            QorvString** final, int32_t height,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_Wrap_String_StringRef_Int32);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    Skarrow_UILabel_ApplyTextSettings(qorv::codegen::NullCheck(self), nullptr);
    // Both heights are replaced after ApplyTextSettings, so the caller's limit is the one in force
    // during the wrap.
    statics->alignHeight = height;
    statics->wrapHeight = height;
    const bool fits =
        Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean(text, final, false, false, nullptr);
    SkarrowLabelQueries::ClearFonts(statics);
    return fits;
}

extern "C" bool Skarrow_UILabel_Wrap_String_StringRef(Skarrow_UILabel_t* self, QorvString* text,
                                                      QorvString** final, const QorvMethod*)
{
    // A height this large leaves the wrap with practically no vertical limit.
    return Skarrow_UILabel_Wrap_String_StringRef_Int32(self, text, final, 1000000, nullptr);
}

extern "C" void Skarrow_UILabel_SetCurrentSelection(Skarrow_UILabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_SetCurrentSelection);
    Skarrow_UIPopupList_t* popup = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"))->current;
    // With no current popup list the label keeps its text, and self isn't even checked for null.
    if (popup != nullptr)
        Skarrow_UILabel_set_text(qorv::codegen::NullCheck(self),
                                 Skarrow_UIPopupList_get_value(popup, nullptr), nullptr);
}

namespace SkarrowUILabelProgress
{
// Latin digits and a point whatever the process locale.
QorvString* Ascii(const char* text)
{
    std::u16string out;
    // snprintf follows the C locale, which may write "0,50"; the comma becomes a point, giving
    // "0.50". Each byte is widened on its own, so the input has to be plain ASCII.
    for (const char* c = text; *c != 0; ++c)
        out += *c == ',' ? u'.' : char16_t(*c);
    return qorv::vm::String::NewUtf16(out.data(), int32_t(out.size()));
}
} // namespace SkarrowUILabelProgress

extern "C" void Skarrow_UILabel_SetCurrentProgress(Skarrow_UILabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_SetCurrentProgress);
    Skarrow_UIProgressBar_t* bar = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"))->current;
    if (bar == nullptr)
        return;
    // Large enough for any float in this format: a sign, 39 digits, the point, two decimals and
    // the terminator make 44.
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f", double(Skarrow_UIProgressBar_get_value(bar, nullptr)));
    Skarrow_UILabel_set_text(qorv::codegen::NullCheck(self), SkarrowUILabelProgress::Ascii(text), nullptr);
}

extern "C" void Skarrow_UILabel_SetCurrentPercent(Skarrow_UILabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_SetCurrentPercent);
    Skarrow_UIProgressBar_t* bar = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"))->current;
    if (bar == nullptr)
        return;
    // In the default rounding mode halves go to the even neighbour: 0.125 gives 12.5 and so 12,
    // while 0.375 gives 37.5 and so 38.
    const double percent = std::nearbyint(double(Skarrow_UIProgressBar_get_value(bar, nullptr)) * 100.0);
    char text[48];
    // Converting NaN or infinity to int is undefined, so such a value is shown as "0%". The
    // doubled percent sign prints a single one.
    std::snprintf(text, sizeof(text), "%d%%", std::isfinite(percent) ? int(percent) : 0);
    Skarrow_UILabel_set_text(qorv::codegen::NullCheck(self), SkarrowUILabelProgress::Ascii(text), nullptr);
}
