// Skarrow.LetterProgressNotice, SpelledTextNotice, WideLabelNotice, IconLabelNotice,
// CheckedLabelNotice, SpinnerNotice, UISpinner and ToggledBehaviourScreen (NoticeBanners.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CheckedLabelNotice.h"
#include "Skarrow/IconLabelNotice.h"
#include "Skarrow/LetterProgressNotice.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/SlidePanel.h"
#include "Skarrow/SpelledTextNotice.h"
#include "Skarrow/SpinnerNotice.h"
#include "Skarrow/ToggledBehaviourScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISpinner.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WideLabelNotice.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/NoticeBanners.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowNoticeBanners
{
// Goes after each character in both spelled texts; the builders then remove the one left at the
// end.
constexpr char16_t kSeparator = u' ';
// These characters get no colour code and do not use up a step of the letter count.
constexpr std::u16string_view kSkipped = u" -'";
constexpr char kSecondLine[] = "Collected!";
// WideLabelNotice uses this pair too, so a change here moves both kinds of notice.
constexpr int32_t kLetterPadding = 22;
constexpr int32_t kLetterMinimum = 155;
// With these two, a label up to 80 wide gives the minimum of 170; a label of 100 gives 190.
constexpr int32_t kSpelledPadding = 90;
constexpr int32_t kSpelledMinimum = 170;
// Only the starting value of the spacing field; the width sum reads the field, not this constant.
constexpr int32_t kIconSpacing = 35;
constexpr float kStepInterval = 0.1f;
constexpr int32_t kStepCount = 8;
// Eight steps of 45 degrees make one full turn, so this and kStepCount belong together.
constexpr float kStepAngle = -45.0f;
constexpr int32_t kSpaceWorld = 0;

// The length is passed along with the data, counted in UTF-16 units rather than visible
// characters.
QorvString* NewText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// A plain reinterpretation of the pointer with no type check: the caller must pass an object that
// really starts with the SlidePanel layout.
Skarrow_SlidePanel_t* Panel(void* self)
{
    return reinterpret_cast<Skarrow_SlidePanel_t*>(self);
}

// A label that is missing or destroyed is skipped quietly, so callers need no check of their own
// for it.
void SetBannerText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// A missing widget counts as 0 wide, which lets the fit methods fall back to their minimum or to
// the remaining parts.
int32_t WidthOf(void* widget)
{
    return Alive(widget) ? Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(widget), nullptr) : 0;
}

void SetWidth(Skarrow_UIWidget_t* widget, int32_t width)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_width(widget, width, nullptr);
}

// Activates the notice's object (a notice is filled while it may still be inactive).
void Activate(void* self)
{
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(self), true, nullptr);
}
} // namespace SkarrowNoticeBanners

using namespace SkarrowNoticeBanners;

// --- LetterProgressNotice ------------------------------------------------------------------------

extern "C" void Skarrow_LetterProgressNotice_ctor(Skarrow_LetterProgressNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_ctor(Panel(NullCheck(self)), nullptr);
}

extern "C" bool Skarrow_LetterProgressNotice_IsSkipped(char16_t c, const QorvMethod*)
{
    return kSkipped.find(c) != std::u16string_view::npos;
}

// Builds one string with a colour code before each letter. The count is the zero-based number of
// the last letter in the first colour, so 0 colours one letter and -1 none. With count 1 and the
// word "A-BC" the limit starts at 2; A (0 < 2) takes the first code, the hyphen raises the limit
// to 3, B (2 < 3) takes the first code and C (3 < 3 fails) the second. The result reads "[first]A
// - [first]B [second]C".
extern "C" QorvString* Skarrow_LetterProgressNotice_ColouredLetters(int32_t count, QorvString* word, QorvString* first,
                                                                    QorvString* second, const QorvMethod*)
{
    const std::u16string_view letters = qorv::codegen::StringView(word);
    const std::u16string_view firstCode = qorv::codegen::StringView(first);
    const std::u16string_view secondCode = qorv::codegen::StringView(second);
    std::u16string text;
    // Held in 64 bits so that adding 1 to the largest int32 count cannot overflow.
    int64_t limit = int64_t(count) + 1;
    for (size_t i = 0; i < letters.size(); ++i)
    {
        const char16_t c = letters[i];
        // The index runs over all characters while the count runs over letters; raising the limit
        // by one for each skipped character keeps the two in step.
        if (Skarrow_LetterProgressNotice_IsSkipped(c, nullptr))
            ++limit;
        else
        {
            text += u'[';
            text += int64_t(i) < limit ? firstCode : secondCode;
            text += u']';
        }
        text += c;
        text += kSeparator;
    }
    // An empty word leaves the text empty, and pop_back on an empty string is undefined behaviour.
    if (!text.empty())
        text.pop_back();
    return NewText(text);
}

// Turns the four colour fields into cached code strings. SetLetters calls this only while
// firstCode is null, so a colour changed later shows up only after this is called again.
extern "C" void Skarrow_LetterProgressNotice_EncodeColors(Skarrow_LetterProgressNotice_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->firstCode = Skarrow_PLIXText_EncodeColor_VexelEngine_Color(self->firstColor, nullptr);
    self->secondCode = Skarrow_PLIXText_EncodeColor_VexelEngine_Color(self->secondColor, nullptr);
    self->firstShadowCode = Skarrow_PLIXText_EncodeColor_VexelEngine_Color(self->firstShadowColor, nullptr);
    self->secondShadowCode = Skarrow_PLIXText_EncodeColor_VexelEngine_Color(self->secondShadowColor, nullptr);
}

// Fills the label and its shadow with the same letters in two sets of colours. A null or empty
// word returns early and leaves both labels with the text they had.
extern "C" void Skarrow_LetterProgressNotice_SetLetters(Skarrow_LetterProgressNotice_t* self, int32_t count,
                                                        QorvString* word, const QorvMethod*)
{
    NullCheck(self);
    if (word == nullptr || word->length == 0)
        return;
    // firstCode stands for all four codes, since EncodeColors sets them together.
    if (self->firstCode == nullptr)
        Skarrow_LetterProgressNotice_EncodeColors(self, nullptr);
    QorvString* main = Skarrow_LetterProgressNotice_ColouredLetters(count, word, self->firstCode, self->secondCode, nullptr);
    QorvString* shadow =
        Skarrow_LetterProgressNotice_ColouredLetters(count, word, self->firstShadowCode, self->secondShadowCode, nullptr);
    SetBannerText(self->label, main);
    // The notice is checked again because the call into the first label has run in between, and
    // shadowLabel is read from the notice.
    if (Alive(self))
        SetBannerText(self->shadowLabel, shadow);
}

// The shared width rule of the letter, spelled and wide notices. With padding 22 and minimum 155,
// a label of 100 gives max(122, 155) = 155 and one of 200 gives 222; the background starts to grow
// once the label passes 133.
extern "C" int32_t Skarrow_LetterProgressNotice_BackgroundWidth(int32_t labelWidth, int32_t padding, int32_t minimum,
                                                                const QorvMethod*)
{
    return std::max(labelWidth + padding, minimum);
}

// Uses the label's width at the moment of the call. SetLetters does not call it, so it has to be
// run after the text is set for the background to follow.
extern "C" void Skarrow_LetterProgressNotice_FitWidth(Skarrow_LetterProgressNotice_t* self, const QorvMethod*)
{
    SetWidth(NullCheck(self)->background,
             Skarrow_LetterProgressNotice_BackgroundWidth(WidthOf(self->label), kLetterPadding, kLetterMinimum, nullptr));
}

// --- SpelledTextNotice ---------------------------------------------------------------------------

extern "C" void Skarrow_SpelledTextNotice_ctor(Skarrow_SpelledTextNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_ctor(Panel(NullCheck(self)), nullptr);
}

// Puts a separator between the characters and adds a fixed second line, which is not spaced out:
// "AB" becomes "A B", a line break and "Collected!". An empty text still gives the line break and
// the second line.
extern "C" QorvString* Skarrow_SpelledTextNotice_Spelled(QorvString* text, const QorvMethod*)
{
    std::u16string spelled;
    for (char16_t c : qorv::codegen::StringView(text))
    {
        spelled += c;
        spelled += kSeparator;
    }
    // Done before the line break is added, so that the first line does not end in a separator.
    if (!spelled.empty())
        spelled.pop_back();
    spelled += u'\n';
    // Widening char by char is correct only while the second line is plain ASCII.
    for (const char* c = kSecondLine; *c != 0; ++c)
        spelled += char16_t(*c);
    return NewText(spelled);
}

// Sets the text alone; the background keeps its width until FitWidth is called.
extern "C" void Skarrow_SpelledTextNotice_SetText(Skarrow_SpelledTextNotice_t* self, QorvString* text, const QorvMethod*)
{
    SetBannerText(NullCheck(self)->label, Skarrow_SpelledTextNotice_Spelled(text, nullptr));
}

extern "C" void Skarrow_SpelledTextNotice_FitWidth(Skarrow_SpelledTextNotice_t* self, const QorvMethod*)
{
    SetWidth(NullCheck(self)->background,
             Skarrow_LetterProgressNotice_BackgroundWidth(WidthOf(self->label), kSpelledPadding, kSpelledMinimum, nullptr));
}

// --- WideLabelNotice, IconLabelNotice, CheckedLabelNotice ------------------------------------------

extern "C" void Skarrow_WideLabelNotice_ctor(Skarrow_WideLabelNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_ctor(Panel(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_WideLabelNotice_FitWidth(Skarrow_WideLabelNotice_t* self, const QorvMethod*)
{
    SetWidth(NullCheck(self)->background,
             Skarrow_LetterProgressNotice_BackgroundWidth(WidthOf(self->label), kLetterPadding, kLetterMinimum, nullptr));
}

extern "C" void Skarrow_IconLabelNotice_ctor(Skarrow_IconLabelNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_ctor(Panel(NullCheck(self)), nullptr);
    // Set after the base constructor has run, so the base cannot overwrite it.
    self->spacing = kIconSpacing;
}

// Sums the parts with no minimum: an icon of 40 and a label of 100 give 40 + 100 + 35 = 175 at the
// default spacing. With both parts missing only the spacing is left.
extern "C" void Skarrow_IconLabelNotice_FitWidth(Skarrow_IconLabelNotice_t* self, const QorvMethod*)
{
    SetWidth(NullCheck(self)->background, WidthOf(self->icon) + WidthOf(self->label) + self->spacing);
}

extern "C" void Skarrow_CheckedLabelNotice_ctor(Skarrow_CheckedLabelNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_ctor(Panel(NullCheck(self)), nullptr);
}

// Tells the caller whether there is a live label to fill. A missing one is logged on each call and
// reported as false, not raised as an error.
extern "C" bool Skarrow_CheckedLabelNotice_CheckLabel(Skarrow_CheckedLabelNotice_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CheckedLabelNotice_CheckLabel);
    if (Alive(NullCheck(self)->label))
        return true;
    GAME_LOG_ERROR(QORV_STRING("CheckedLabelNotice: the notice has no label"), self);
    return false;
}

// --- SpinnerNotice -------------------------------------------------------------------------------

extern "C" void Skarrow_SpinnerNotice_ctor(Skarrow_SpinnerNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_ctor(Panel(NullCheck(self)), nullptr);
    // The angles are a change per step, not a target: Advance adds them to the current rotation
    // around z.
    self->stepAngles = Vector3f(0.0f, 0.0f, kStepAngle);
    self->stepInterval = kStepInterval;
    self->stepCount = kStepCount;
}

// Switches the object on, fills the label and then opens the panel. Each of the first two steps
// calls out of this method, so the notice is checked again before its fields are used.
extern "C" void Skarrow_SpinnerNotice_SetText(Skarrow_SpinnerNotice_t* self, QorvString* text, const QorvMethod*)
{
    Activate(NullCheck(self));
    if (!Alive(self))
        return;
    SetBannerText(self->label, text);
    if (Alive(self))
        Skarrow_SlidePanel_Open(Panel(self), nullptr, nullptr);
}

// Collects time and turns the spinner in jumps, at most one per call. At an interval of 0.1, a
// call with 0.25 seconds makes one step and keeps 0.15, so the next call steps again; time left
// over is carried on, not lost.
extern "C" void Skarrow_SpinnerNotice_Advance(Skarrow_SpinnerNotice_t* self, float seconds, const QorvMethod*)
{
    NullCheck(self);
    // Looked up on first use and then kept, so later calls skip the search.
    if (self->spinnerTransform == nullptr && Alive(self->spinner))
        self->spinnerTransform = SkarrowUI::TransformOf(self->spinner);
    self->accumulated += seconds;
    // The time must pass the interval; being exactly equal to it does not step yet.
    if (!(self->accumulated > self->stepInterval))
        return;
    // Runs from 0 to stepCount - 1 and wraps round; the test on stepCount avoids a modulo by zero.
    self->stepIndex = self->stepCount > 0 ? (self->stepIndex + 1) % self->stepCount : 0;
    if (Alive(self->spinnerTransform))
        VexelEngine_Transform_Rotate_VexelEngine_Vector3(self->spinnerTransform, self->stepAngles, nullptr);
    self->accumulated -= self->stepInterval;
}

// The base panel is updated first and the notice checked after it, since Advance reads its fields.
// The time comes from the engine's frame delta, while UISpinner takes its own from RealTimeClock.
extern "C" void Skarrow_SpinnerNotice_Update(Skarrow_SpinnerNotice_t* self, const QorvMethod*)
{
    Skarrow_SlidePanel_Update(Panel(NullCheck(self)), nullptr);
    if (Alive(self))
        Skarrow_SpinnerNotice_Advance(self, VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}

// --- UISpinner -----------------------------------------------------------------------------------

extern "C" void Skarrow_UISpinner_ctor(Skarrow_UISpinner_t*, const QorvMethod*) {}

// The flag is set even without a sprite, so isSpinning tells what was asked for, not what can be
// seen.
extern "C" void Skarrow_UISpinner_Show(Skarrow_UISpinner_t* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->spinSprite))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->spinSprite), true,
                                                  nullptr);
    self->spinning = true;
}

// Disables only the sprite behaviour and leaves its object active. Clearing the flag is what makes
// Turn and Update do nothing.
extern "C" void Skarrow_UISpinner_Hide(Skarrow_UISpinner_t* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->spinSprite))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->spinSprite), false,
                                                  nullptr);
    self->spinning = false;
}

// Keeps a sprite that is already assigned and otherwise looks for one on its own object. If there
// is none it logs an error and still sets the starting state, as Show and Hide both cope with a
// missing sprite.
extern "C" void Skarrow_UISpinner_Awake(Skarrow_UISpinner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISpinner_Awake);
    if (!Alive(NullCheck(self)->spinSprite))
    {
        self->spinSprite = SkarrowUI::ComponentOf<Skarrow_UISprite_t>(self, QORV_CLASS("Skarrow.UISprite"));
        if (!Alive(self->spinSprite))
            GAME_LOG_ERROR(QORV_STRING("UISpinner: no sprite to spin"), self);
    }
    if (self->startHidden)
        Skarrow_UISpinner_Hide(self, nullptr);
    else
        Skarrow_UISpinner_Show(self, nullptr);
}

// Each time it is enabled, a spinner that does not start hidden is shown again, even if Hide was
// called before. One that starts hidden keeps its current state.
extern "C" void Skarrow_UISpinner_OnEnable(Skarrow_UISpinner_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->startHidden)
        Skarrow_UISpinner_Show(self, nullptr);
}

extern "C" bool Skarrow_UISpinner_get_isSpinning(Skarrow_UISpinner_t* self, const QorvMethod*)
{
    return NullCheck(self)->spinning;
}

// Turns the sprite smoothly by time and speed. At 180 degrees per second, 0.5 seconds give 90
// degrees; the sign is flipped unless clockwise is set. The axis points along negative z, so the
// sign here and the axis below must be changed together.
extern "C" void Skarrow_UISpinner_Turn(Skarrow_UISpinner_t* self, float seconds, const QorvMethod*)
{
    if (!NullCheck(self)->spinning)
        return;
    self->lastStep = seconds;
    float angle = seconds * self->degreesPerSecond;
    if (!self->clockwise)
        angle = -angle;
    if (Alive(self->spinSprite))
        VexelEngine_Transform_Rotate_VexelEngine_Vector3_Single_VexelEngine_Space(
            SkarrowUI::TransformOf(self->spinSprite), Vector3f(0.0f, 0.0f, -1.0f), angle, kSpaceWorld, nullptr);
}

// Tests the flag before asking for the time; Turn tests it again because it can also be called
// directly.
extern "C" void Skarrow_UISpinner_Update(Skarrow_UISpinner_t* self, const QorvMethod*)
{
    if (NullCheck(self)->spinning)
        Skarrow_UISpinner_Turn(self, Skarrow_RealTimeClock_get_DeltaTime(nullptr), nullptr);
}

// --- ToggledBehaviourScreen ----------------------------------------------------------------------

extern "C" void Skarrow_ToggledBehaviourScreen_ctor(Skarrow_ToggledBehaviourScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// The base screen is shown first, and only then is the attached behaviour enabled. The screen is
// checked again in between because the base call may have ended it; a screen with no behaviour
// works as a plain one.
extern "C" void Skarrow_ToggledBehaviourScreen_Show(Skarrow_ToggledBehaviourScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self) && Alive(self->behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->behaviour, true, nullptr);
}

// Same order as Show: the behaviour is still enabled while the base hides the screen.
extern "C" void Skarrow_ToggledBehaviourScreen_Hide(Skarrow_ToggledBehaviourScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self) && Alive(self->behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->behaviour, false, nullptr);
}
