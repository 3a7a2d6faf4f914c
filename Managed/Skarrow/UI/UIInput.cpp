// Skarrow.UIInput (UIInput.decl): the value and its validation, limit and saving; insertion and
// deletion at the selection; what the label shows (default text, value or asterisks, the caret
// and selection overlay, sideways scrolling of a clipped one-line label); selection through the
// event system; text from the touch-screen keyboard, the input string and the input method.
//
// Texts are UTF-16: validation, the character limit and deletion treat a surrogate pair as one
// character, so no operation leaves half of a pair behind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetSteps.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UIInput.h"
#include "Skarrow/UIKeyNavigation.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/TouchScreenKeyboard.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIInput.usages.h"

namespace SkarrowUIInput
{
using Input = Skarrow_UIInput_t;
using Statics = Skarrow_UIInput_StaticFields;
using SkarrowUI::Alive;

// Password text is shown as one of these per UTF-16 unit of the value, so an index into the masked
// text is also an index into the value and the caret needs no conversion.
constexpr char16_t kPasswordChar = u'*';
// Drawn for password characters when the bitmap font has no asterisk.
constexpr char16_t kPasswordSubstitute = u'\u2022';
// The text of a hidden-input keyboard: any typed text follows it, a deletion removes it.
constexpr char16_t kKeyboardMarker[] = u"|";
// The escaped line break of saved and initial values.
constexpr std::u16string_view kEscapedBreak = u"\\n";
constexpr int32_t kTab = 9, kRightShift = 303, kLeftShift = 304, kRightControl = 305, kLeftControl = 306;

// First half of a surrogate pair. U+1F600, for example, is stored as D83D DE00: IsHigh accepts the
// first unit and IsLow the second. The two ranges do not overlap, so a unit can be classed without
// looking at its neighbours.
bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Reads null as empty text, which lets the callers skip null checks, mValue included. The view
// does not own its characters. Strings are compared through it because two managed strings with
// equal text can be different objects, so comparing pointers would report changes that did not
// happen.
std::u16string_view View(QorvString* s)
{
    return s == nullptr ? std::u16string_view() : qorv::codegen::StringView(s);
}
bool Empty(QorvString* s)
{
    return View(s).empty();
}
QorvString* Str(std::u16string_view s)
{
    return qorv::vm::String::NewUtf16(s.data(), int32_t(s.size()));
}

// This test and the two below cover ASCII only. The kinds built on them therefore refuse accented
// letters, other scripts and both halves of a surrogate pair.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool IsLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

// Turns each backslash followed by n into one line feed: the four units a, backslash, n, b become
// three. The search goes on one unit after the replacement, because the two units have shrunk to
// one at that place.
std::u16string Unescape(QorvString* s)
{
    std::u16string out(View(s));
    for (size_t at = out.find(kEscapedBreak); at != std::u16string::npos;
         at = out.find(kEscapedBreak, at + 1))
        out.replace(at, kEscapedBreak.size(), u"\n");
    return out;
}

// Takes an untyped pointer and casts it, so the compiler does not check the argument: the caller
// must pass an object that really is a behaviour.
bool Enabled(void* behaviour)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour),
                                                     nullptr);
}

// The built-in rule for one character appended at pos of text.
char16_t ValidateBuiltIn(int32_t kind, std::u16string_view text, int32_t pos, char16_t ch)
{
    // Text holds the characters accepted so far and is not changed here. The result may differ
    // from ch, since some kinds convert case instead of rejecting, so callers must store the
    // returned character and not the one they passed in.
    switch (kind)
    {
    case Skarrow_UIInput_Validation_Integer:
        if (IsDigit(ch))
            return ch;
        // A minus is taken only as the first character. AppendValidated works at the end of the
        // text, where pos is the text length, so there pos 0 means that nothing has been accepted
        // yet.
        if (ch == u'-' && pos == 0 && text.find(u'-') == std::u16string_view::npos)
            return ch;
        return 0;
    case Skarrow_UIInput_Validation_Float:
        if (IsDigit(ch))
            return ch;
        if (ch == u'-' && pos == 0 && text.find(u'-') == std::u16string_view::npos)
            return ch;
        // One point is allowed, at whatever position. The input -1.5.2 comes out as -1.52: the
        // second point is dropped and the digits after it are kept.
        if (ch == u'.' && text.find(u'.') == std::u16string_view::npos)
            return ch;
        return 0;
    case Skarrow_UIInput_Validation_Alphanumeric:
        return IsDigit(ch) || IsLower(ch) || IsUpper(ch) ? ch : 0;
    case Skarrow_UIInput_Validation_Username:
        // Capitals are lowered and other characters outside a-z and 0-9 are dropped, so Bob_7
        // becomes bob7.
        if (IsUpper(ch))
            return char16_t(ch - u'A' + u'a');
        return IsLower(ch) || IsDigit(ch) ? ch : 0;
    case Skarrow_UIInput_Validation_Name:
    {
        // Capitalises words as they are typed. Both indexes are clamped, so when a character is
        // appended, p and next are the same last character; empty text counts as following a
        // space. With john smith, j becomes J at the start, the space after n passes, and s
        // becomes S because p is the space.
        const int32_t n = int32_t(text.size());
        const char16_t p = n == 0 ? u' ' : text[size_t(std::clamp(pos, 0, n - 1))];
        const char16_t next = n == 0 ? u'\n' : text[size_t(std::clamp(pos + 1, 0, n - 1))];
        if (IsLower(ch))
            return p == u' ' ? char16_t(ch - u'a' + u'A') : ch;
        // A capital survives only at the start of a word or after an apostrophe. O'Brien stays as
        // typed, while McDonald becomes Mcdonald.
        if (IsUpper(ch))
            return p == u' ' || p == u'\'' ? ch : char16_t(ch - u'A' + u'a');
        // Refusing a space next to another space or an apostrophe, and at the very start where p
        // stands for a space, keeps words apart by single spaces with no leading one.
        if (ch == u' ')
            return p == u' ' || p == u'\'' || next == u' ' || next == u'\'' ? 0 : ch;
        // The name may hold one apostrophe in total, and it must follow something other than a
        // space.
        if (ch == u'\'')
            return p == u' ' || p == u'\'' || next == u'\'' || text.find(u'\'') != std::u16string_view::npos
                       ? 0
                       : ch;
        return 0;
    }
    case Skarrow_UIInput_Validation_Filename:
        switch (ch)
        {
        case u'\t':
        case u'\n':
        case u'"':
        case u'*':
        case u'/':
        case u':':
        case u';':
        case u'<':
        case u'>':
        case u'\\':
        case u'^':
        case u'`':
        case u'|':
            return 0;
        default:
            return ch;
        }
    // An unknown kind rejects everything. The None kind would land here too, but both ValidateOne
    // and the per-character method return before asking this function about it.
    default:
        return 0;
    }
}

// One character through onValidate, else the (overridable) per-character rule when a kind is
// set; 0 rejects it. The callback is script code: alive turns false when it destroyed the field.
char16_t ValidateOne(Input* self, const std::u16string& text, char16_t ch, bool& alive)
{
    // A callback replaces the built-in rule altogether; validation is not consulted afterwards. It
    // receives the text accepted so far with its length as the position, so the character is
    // judged as an append even when the user typed in the middle.
    if (self->onValidate != nullptr)
    {
        const char16_t r =
            Skarrow_UIInput_OnValidate_Invoke(self->onValidate, Str(text), int32_t(text.size()), ch, nullptr);
        alive = Alive(self);
        return r;
    }
    // The call goes through the virtual slot, so a subclass can supply its own rule for single
    // characters.
    if (self->validation != Skarrow_UIInput_Validation_None)
        return qorv::codegen::CallVirtual<char16_t>(self, Skarrow_UIInput_Validate_String_Int32_Char_Slot,
                                                    Str(text), int32_t(text.size()), ch);
    return ch;
}

// Appends text[i] (and its low surrogate when it starts a pair) to out after validation; a pair
// goes in whole or not at all. Returns the number of units read.
int32_t AppendValidated(Input* self, std::u16string& out, std::u16string_view text, size_t i, bool& alive)
{
    // The return value counts units read, not units stored. Callers advance by it, so a rejected
    // character still moves them on and the loop ends.
    const char16_t c = text[i];
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
    {
        const char16_t a = ValidateOne(self, out, c, alive);
        if (!alive || a == 0)
            return 2;
        // The second half is validated against a copy that already holds the first, so the rule
        // sees the text and position it would have had. Out is touched once both halves have
        // passed, which keeps a lone half from getting in when the second one is refused.
        std::u16string with = out;
        with.push_back(a);
        const char16_t b = ValidateOne(self, with, text[i + 1], alive);
        if (alive && b != 0)
        {
            out.push_back(a);
            out.push_back(b);
        }
        return 2;
    }
    const char16_t r = ValidateOne(self, out, c, alive);
    if (alive && r != 0)
        out.push_back(r);
    return 1;
}

// Cuts to limit units, dropping a high surrogate the cut would separate from its pair.
void CutToLimit(std::u16string& s, int32_t limit)
{
    // A limit of zero or less means no limit. With limit 3 and the units a, b, D83D, DE00, the cut
    // would fall inside the pair, so it moves back one and leaves ab. The early return also
    // guarantees that both indexes read below exist.
    if (limit <= 0 || int32_t(s.size()) <= limit)
        return;
    size_t cut = size_t(limit);
    if (IsHigh(s[cut - 1]) && IsLow(s[cut]))
        --cut;
    s.resize(cut);
}

// Decides what focusing a field does in Update: on these platforms a touch-screen keyboard is
// opened, on the others the input method is switched on.
bool KeyboardPlatform(int32_t platform)
{
    return platform == 8 || platform == 11 || platform == 18 || platform == 19 || platform == 20;
}

// A delegate set on the camera class takes the place of the engine's input, here and in the two
// functions below. It runs outside this code, so Update checks that the field still exists after a
// key query succeeds.
bool KeyHeld(Skarrow_UICamera_StaticFields* cam, int32_t key)
{
    if (cam->GetKey != nullptr)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(cam->GetKey, key, nullptr);
    return VexelEngine_Input_GetKey(key, nullptr);
}
bool KeyDown(Skarrow_UICamera_StaticFields* cam, int32_t key)
{
    if (cam->GetKeyDown != nullptr)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(cam->GetKeyDown, key, nullptr);
    return VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(key, nullptr);
}
bool KeyUp(Skarrow_UICamera_StaticFields* cam, int32_t key)
{
    if (cam->GetKeyUp != nullptr)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(cam->GetKeyUp, key, nullptr);
    return VexelEngine_Input_GetKeyUp(key, nullptr);
}

bool KeyboardOpen(Statics* s)
{
    return s->mKeyboard != nullptr;
}
} // namespace SkarrowUIInput

// These statics are shared by every field: one selection, one keyboard, one scroll offset and one
// last composition. The ignored frame starts at -1, which no real frame number equals, so the
// first key is not swallowed.
extern "C" void Skarrow_UIInput_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_cctor);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    s->mLastIME = SkarrowUIInput::Str(u"");
    s->mIgnoreKey = -1;
}

extern "C" void Skarrow_UIInput_ctor(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_ctor);
    qorv::codegen::NullCheck(self);
    self->selectAllOnFocus = true;
    self->activeColor = ColorRGBAf(1, 1, 1, 1);
    self->caretColor = ColorRGBAf(1, 1, 1, 0.8f);
    self->selectionColor = ColorRGBAf(1, 0.8745098f, 0.5529412f, 0.5f);
    self->onSubmit = qorv::corlib::
        ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t, Skarrow_EventDelegate_t*>::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    self->onChange = qorv::corlib::
        ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t, Skarrow_EventDelegate_t*>::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    // The strings start out empty instead of null. The two -1 values further down mean that no
    // selection is pending and that no selection frame has been recorded.
    self->mDefaultText = SkarrowUIInput::Str(u"");
    self->mDefaultColor = ColorRGBAf(1, 1, 1, 1);
    self->mDoInit = true;
    // Makes Start read the saved value. An accepted change in set_value clears it, so a value
    // assigned by script before Start is not replaced by the stored one.
    self->mLoadSavedValue = true;
    self->mCached = SkarrowUIInput::Str(u"");
    self->mSelectMe = -1;
    self->mSelectTime = -1;
}

// Takes over what the label was set up with, once. The label's text becomes the default text, so
// this has to happen before the value is first written to the label; that is why the public
// accessors call InitIfNeeded first. Without a live label the flag stays set and a later call
// tries again.
extern "C" void Skarrow_UIInput_Init(Skarrow_UIInput_t* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mDoInit || !SkarrowUIInput::Alive(self->label))
        return;
    // Cleared before the work starts: UpdateLabel at the end and get_value inside it both call
    // InitIfNeeded, and with the flag still set they would come back here without end.
    self->mDoInit = false;
    Skarrow_UILabel_t* label = self->label;
    self->mDefaultText = Skarrow_UILabel_get_text(label, nullptr);
    self->mDefaultColor = label->mColor;
    Skarrow_UILabel_set_supportEncoding(label, false, nullptr);
    if (Skarrow_UILabel_get_alignment(label, nullptr) == Skarrow_PLIXText_TextAlign_Justified)
    {
        Skarrow_UILabel_set_alignment(label, Skarrow_PLIXText_TextAlign_Left, nullptr);
        Skarrow_UILabel_MarkAsChanged(label, nullptr);
    }
    // The pivot is remembered before scrolling can change it. SetPivotToLeft and SetPivotToRight
    // derive theirs from this one, and RestoreLabelPivot returns to it.
    self->mPivot = Skarrow_UIWidget_get_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr);
    self->mPosition = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(label), nullptr).x;
    Skarrow_UIInput_UpdateLabel(self, nullptr);
}

namespace SkarrowUIInput
{
void InitIfNeeded(Input* self)
{
    if (qorv::codegen::NullCheck(self)->mDoInit)
        Skarrow_UIInput_Init(self, nullptr);
}
} // namespace SkarrowUIInput

extern "C" QorvString* Skarrow_UIInput_get_value(Skarrow_UIInput_t* self, const QorvMethod*)
{
    SkarrowUIInput::InitIfNeeded(self);
    return self->mValue;
}

// Compares with the static selection, so at most one field is selected at a time and a new
// selection replaces the old one without touching the old field.
extern "C" bool Skarrow_UIInput_get_isSelected(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_get_isSelected);
    return Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"))->selection == self;
}

// Assigns the text from script or from the visible keyboard. The order is validate, bring the
// keyboard in line, store, save or move the caret, redraw, notify. A null value is treated as
// empty, because validation returns an empty string for it.
extern "C" void Skarrow_UIInput_set_value(Skarrow_UIInput_t* self, QorvString* value,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_set_value);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    SkarrowUIInput::InitIfNeeded(self);
    s->mDrawStart = 0;
    QorvString* v = Skarrow_UIInput_Validate_String(self, value, nullptr);
    // Validation can run the script's onValidate callback, which may destroy the field.
    if (!SkarrowUIInput::Alive(self))
        return;
    const bool selected = s->selection == self;
    // Validation may have changed what was typed. With an Integer field and a visible keyboard
    // showing 12a, Update has stored 12a in mCached and v is 12, so the keyboard is rewritten to
    // 12. Remembering v keeps the next Update from taking that rewrite for new typing.
    if (selected && SkarrowUIInput::KeyboardOpen(s) &&
        SkarrowUIInput::View(self->mCached) != SkarrowUIInput::View(v))
    {
        VexelEngine_TouchScreenKeyboard_set_text_Wrapper(s->mKeyboard, v, nullptr);
        self->mCached = v;
    }
    // Equal text ends here without a save, a redraw or a change event. A null mValue counts as
    // different even from empty text, so the first assignment stores a real string.
    if (SkarrowUIInput::View(self->mValue) == SkarrowUIInput::View(v) && self->mValue != nullptr)
        return;
    self->mValue = v;
    self->mLoadSavedValue = false;
    // While the field is being edited the caret goes to the end and nothing is saved yet; Submit
    // or SaveValue does that. A field that is not selected has no submit coming, so it is saved at
    // once.
    if (selected)
    {
        self->mSelectionStart = self->mSelectionEnd = int32_t(SkarrowUIInput::View(v).size());
    }
    else
        Skarrow_UIInput_SaveToPlayerPrefs(self, v, nullptr);
    Skarrow_UIInput_UpdateLabel(self, nullptr);
    // Comes last because handlers are script code and may destroy the field; nothing here touches
    // it afterwards.
    Skarrow_UIInput_ExecuteOnChange(self, nullptr);
}

extern "C" QorvString* Skarrow_UIInput_get_text(Skarrow_UIInput_t* self, const QorvMethod*)
{
    return Skarrow_UIInput_get_value(self, nullptr);
}

extern "C" void Skarrow_UIInput_set_text(Skarrow_UIInput_t* self, QorvString* value, const QorvMethod*)
{
    Skarrow_UIInput_set_value(self, value, nullptr);
}

// Asks the event system to move the selection and does not write the static itself; OnSelectEvent
// and OnDeselectEvent do. Deselecting a field that is not selected does nothing, as it would
// otherwise take the focus from some other object.
extern "C" void Skarrow_UIInput_set_isSelected(Skarrow_UIInput_t* self, bool value, const QorvMethod*)
{
    if (value)
        Skarrow_UICamera_set_selectedObject(SkarrowUI::GameObjectOf(self), nullptr);
    else if (Skarrow_UIInput_get_isSelected(self, nullptr))
        Skarrow_UICamera_set_selectedObject(nullptr, nullptr);
}

extern "C" bool Skarrow_UIInput_get_selected(Skarrow_UIInput_t* self, const QorvMethod*)
{
    return Skarrow_UIInput_get_isSelected(self, nullptr);
}

extern "C" void Skarrow_UIInput_set_selected(Skarrow_UIInput_t* self, bool value, const QorvMethod*)
{
    Skarrow_UIInput_set_isSelected(self, value, nullptr);
}

extern "C" QorvString* Skarrow_UIInput_get_defaultText(Skarrow_UIInput_t* self, const QorvMethod*)
{
    SkarrowUIInput::InitIfNeeded(self);
    return self->mDefaultText;
}

extern "C" void Skarrow_UIInput_set_defaultText(Skarrow_UIInput_t* self, QorvString* value, const QorvMethod*)
{
    SkarrowUIInput::InitIfNeeded(self);
    self->mDefaultText = value;
    Skarrow_UIInput_UpdateLabel(self, nullptr);
}

// Tells whether the keyboard's own input box is to be hidden and typing shown in the label
// instead. It needs a live one-line label and is refused for passwords, which therefore go through
// the keyboard's own box.
extern "C" bool Skarrow_UIInput_get_inputShouldBeHidden(Skarrow_UIInput_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->hideKeyboardInput && SkarrowUIInput::Alive(self->label) &&
           Skarrow_UILabel_get_maxLineCount(self->label, nullptr) == 1 &&
           self->inputType != Skarrow_UIInput_InputType_Password;
}

namespace SkarrowUIInput
{
// A keyboard is open that shows its own input box.
bool VisibleKeyboard(Input* self, Statics* s)
{
    return KeyboardOpen(s) && !Skarrow_UIInput_get_inputShouldBeHidden(self, nullptr);
}
} // namespace SkarrowUIInput

// The caret is the moving end of the selection. When the field is not selected, or the keyboard
// shows its own box and owns the caret, the end of the text is reported instead.
extern "C" int32_t Skarrow_UIInput_get_cursorPosition(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_get_cursorPosition);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (s->selection == self && !SkarrowUIInput::VisibleKeyboard(self, s))
        return self->mSelectionEnd;
    return int32_t(SkarrowUIInput::View(Skarrow_UIInput_get_value(self, nullptr)).size());
}

// Moves the caret and leaves the selection start where it is, so this can extend a selection. The
// value is stored unclamped; GetLeftText, GetRightText, GetSelection and UpdateLabel clamp it when
// they cut the text.
extern "C" void Skarrow_UIInput_set_cursorPosition(Skarrow_UIInput_t* self, int32_t value,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_set_cursorPosition);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (s->selection != self || SkarrowUIInput::VisibleKeyboard(self, s))
        return;
    self->mSelectionEnd = value;
    Skarrow_UIInput_UpdateLabel(self, nullptr);
}

extern "C" int32_t Skarrow_UIInput_get_selectionEnd(Skarrow_UIInput_t* self, const QorvMethod*)
{
    return Skarrow_UIInput_get_cursorPosition(self, nullptr);
}

extern "C" void Skarrow_UIInput_set_selectionEnd(Skarrow_UIInput_t* self, int32_t value, const QorvMethod*)
{
    Skarrow_UIInput_set_cursorPosition(self, value, nullptr);
}

extern "C" int32_t Skarrow_UIInput_get_selectionStart(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_get_selectionStart);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    // With a visible keyboard the start is reported as 0 and the cursor as the text length,
    // whether or not this field is the selected one.
    if (SkarrowUIInput::VisibleKeyboard(self, s))
        return 0;
    if (s->selection == self)
        return self->mSelectionStart;
    return int32_t(SkarrowUIInput::View(Skarrow_UIInput_get_value(self, nullptr)).size());
}

extern "C" void Skarrow_UIInput_set_selectionStart(Skarrow_UIInput_t* self, int32_t value,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_set_selectionStart);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (s->selection != self || SkarrowUIInput::VisibleKeyboard(self, s))
        return;
    self->mSelectionStart = value;
    Skarrow_UIInput_UpdateLabel(self, nullptr);
}

extern "C" Skarrow_UITexture_t* Skarrow_UIInput_get_caret(Skarrow_UIInput_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mCaret;
}

// Rebuilds the text character by character, so each one is judged against what was accepted before
// it, and applies the character limit last. Rejected characters therefore do not use up the limit:
// in an Integer field with limit 3, a1b2c3 gives 123.
extern "C" QorvString* Skarrow_UIInput_Validate_String(Skarrow_UIInput_t* self, QorvString* val,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const std::u16string_view text = SkarrowUIInput::View(val);
    if (text.empty())
        return SkarrowUIInput::Str(u"");
    std::u16string out;
    out.reserve(text.size());
    bool alive = true;
    for (size_t i = 0; i < text.size() && alive;)
        i += size_t(SkarrowUIInput::AppendValidated(self, out, text, i, alive));
    // The field was destroyed by its callback, so its limit must not be read. The partial text is
    // returned, and set_value discards it after its own check.
    if (!alive)
        return SkarrowUIInput::Str(out);
    SkarrowUIInput::CutToLimit(out, self->characterLimit);
    return SkarrowUIInput::Str(out);
}

// The overridable rule that ValidateOne reaches through the virtual slot. A disabled field lets
// every character through unchanged.
extern "C" char16_t Skarrow_UIInput_Validate_String_Int32_Char(Skarrow_UIInput_t* self, QorvString* text,
                                                               int32_t pos, char16_t ch, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->validation == Skarrow_UIInput_Validation_None || !SkarrowUIInput::Enabled(self))
        return ch;
    return SkarrowUIInput::ValidateBuiltIn(self->validation, SkarrowUIInput::View(text), pos, ch);
}

extern "C" void Skarrow_UIInput_Start(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_Start);
    qorv::codegen::NullCheck(self);
    // Moves the nextOnTab target into a navigation component. A component already on the object
    // wins and the target is then dropped. The field is cleared either way, so this is not done
    // twice.
    if (self->nextOnTab != nullptr)
    {
        auto* nav =
            SkarrowUI::ComponentOf<Skarrow_UIKeyNavigation_t>(self, QORV_CLASS("Skarrow.UIKeyNavigation"));
        if (!SkarrowUIInput::Alive(nav))
        {
            nav =
                reinterpret_cast<Skarrow_UIKeyNavigation_t*>(VexelEngine_GameObject_AddComponent_System_Type(
                    SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIKeyNavigation")),
                    nullptr));
            // Adding a component runs its start-up code, so the field is checked again before it
            // is used.
            if (!SkarrowUIInput::Alive(self))
                return;
            if (SkarrowUIInput::Alive(nav))
                nav->onDown = self->nextOnTab;
        }
        self->nextOnTab = nullptr;
    }
    // Without a saved value to read, the initial text is passed through set_value. That turns its
    // escaped line breaks into real ones and validates it like any other assignment.
    if (self->mLoadSavedValue && !SkarrowUIInput::Empty(self->savedKey))
        Skarrow_UIInput_LoadValue(self, nullptr);
    else
        Skarrow_UIInput_set_value(self, SkarrowUIInput::Str(SkarrowUIInput::Unescape(self->mValue)), nullptr);
}

extern "C" void Skarrow_UIInput_SaveToPlayerPrefs(Skarrow_UIInput_t* self, QorvString* val,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_SaveToPlayerPrefs);
    if (SkarrowUIInput::Empty(qorv::codegen::NullCheck(self)->savedKey))
        return;
    // Empty text removes the key instead of storing an empty string, so the next LoadValue finds
    // no key and falls back to the initial value. The check stands before the password one, so
    // clearing a password field also deletes its key.
    if (SkarrowUIInput::Empty(val))
    {
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(self->savedKey, nullptr);
        return;
    }
    // The preferences file is plain text: a password is never written to it.
    if (self->inputType == Skarrow_UIInput_InputType_Password)
    {
        // The refusal is logged once per field; the flag keeps later saves from repeating the
        // message.
        if (!self->mPasswordSaveRefused)
        {
            self->mPasswordSaveRefused = true;
            Skarrow_GameLog_Error(
                reinterpret_cast<QorvObject*>(
                    QORV_STRING("UIInput: a password field's value is not saved in the player preferences")),
                reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        }
        return;
    }
    VexelEngine_PlayerPrefs_SetString(self->savedKey, val, nullptr);
}

extern "C" void Skarrow_UIInput_OnSelect(Skarrow_UIInput_t* self, bool isSelected, const QorvMethod*)
{
    if (isSelected)
        Skarrow_UIInput_OnSelectEvent(self, nullptr);
    else
        Skarrow_UIInput_OnDeselectEvent(self, nullptr);
}

// Records the selection but leaves the visible part to Update in a later frame: mSelectTime makes
// Update skip this frame, and mSelectMe marks the set-up as pending. The static is set before
// InitIfNeeded, so a first UpdateLabel from there already draws the selected state.
extern "C" void Skarrow_UIInput_OnSelectEvent(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_OnSelectEvent);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    qorv::codegen::NullCheck(self)->mSelectTime = frame;
    s->selection = self;
    SkarrowUIInput::InitIfNeeded(self);
    if (SkarrowUIInput::Alive(self->label) && Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(
                                                  reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
        self->mSelectMe = frame;
}

extern "C" void Skarrow_UIInput_OnDeselectEvent(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_OnDeselectEvent);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    SkarrowUIInput::InitIfNeeded(self);
    if (SkarrowUIInput::Alive(self->label) && Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(
                                                  reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
    {
        // Closes the shared keyboard and cancels the wait for it, so the next field to be selected
        // starts without either.
        if (s->mKeyboard != nullptr)
        {
            s->mWaitForKeyboard = false;
            VexelEngine_TouchScreenKeyboard_set_active_Wrapper(s->mKeyboard, false, nullptr);
            s->mKeyboard = nullptr;
        }
        Skarrow_UILabel_t* label = self->label;
        if (SkarrowUIInput::Empty(self->mValue))
        {
            Skarrow_UILabel_set_text(label, self->mDefaultText, nullptr);
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), self->mDefaultColor,
                                       nullptr);
        }
        else
            Skarrow_UILabel_set_text(label, self->mValue, nullptr);
        VexelEngine_Input_set_imeCompositionMode_Wrapper(0, nullptr);
        Skarrow_UIInput_RestoreLabelPivot(self, nullptr);
    }
    // Clears the static only if it still names this field, as another may have become selected
    // already. It must happen before UpdateLabel, which reads it to choose the unselected look and
    // to switch the caret and highlight off.
    if (s->selection == self)
        s->selection = nullptr;
    Skarrow_UIInput_UpdateLabel(self, nullptr);
}

namespace SkarrowUIInput
{
// Opens the shared keyboard in one of two modes. With hidden input it holds just the marker:
// Update reads |ab as typed ab, reads an emptied box as a deletion, and writes the marker back.
// Otherwise the keyboard holds the real value and Update copies its text into the field.
void OpenKeyboard(Input* self, Statics* s)
{
    if (Skarrow_UIInput_get_inputShouldBeHidden(self, nullptr))
    {
        VexelEngine_TouchScreenKeyboard_set_hideInput_Wrapper(true, nullptr);
        s->mKeyboard =
            VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean_Boolean_String(
                Str(kKeyboardMarker), self->keyboardType, false, false, false, false, self->mDefaultText,
                nullptr);
    }
    else
    {
        VexelEngine_TouchScreenKeyboard_set_hideInput_Wrapper(false, nullptr);
        // Editing now happens in the keyboard's box, so a selection in the label is collapsed to
        // the caret.
        self->mSelectionStart = self->mSelectionEnd;
        if (self->inputType == Skarrow_UIInput_InputType_Password)
            s->mKeyboard =
                VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean(
                    self->mValue, 0, false, false, true, nullptr);
        else
            s->mKeyboard =
                VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean_Boolean_String(
                    self->mValue, self->keyboardType,
                    self->inputType == Skarrow_UIInput_InputType_AutoCorrect,
                    Alive(self->label) && Skarrow_UILabel_get_multiLine(self->label, nullptr) &&
                        !self->hideKeyboardInput,
                    false, false, self->mDefaultText, nullptr);
    }
    // A newly opened keyboard may not be active yet, and Update takes an inactive keyboard for a
    // finished one. This flag makes Update wait until it has become active.
    s->mWaitForKeyboard = true;
}
} // namespace SkarrowUIInput

// Runs for the selected field only. In order: wait for the keyboard, finish a pending focus, take
// text from the keyboard or from typed input and the input method, blink the caret, redraw on an
// alpha change, then handle the submit keys and Tab. Script callbacks run at many points, so the
// field is checked again after them.
extern "C" void Skarrow_UIInput_Update(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_Update);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    Skarrow_UICamera_StaticFields* cams = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    if (s->selection != qorv::codegen::NullCheck(self) || self->mSelectTime == frame)
        return;
    SkarrowUIInput::InitIfNeeded(self);
    if (s->mWaitForKeyboard)
    {
        if (s->mKeyboard != nullptr &&
            !VexelEngine_TouchScreenKeyboard_get_active_Wrapper(s->mKeyboard, nullptr))
            return;
        s->mWaitForKeyboard = false;
    }
    // The focus set-up postponed by OnSelectEvent. It runs once, in a later frame than the
    // selection, because mSelectMe goes back to -1 here.
    if (self->mSelectMe != -1 && self->mSelectMe != frame)
    {
        self->mSelectMe = -1;
        self->mSelectionEnd = int32_t(SkarrowUIInput::View(self->mValue).size());
        s->mDrawStart = 0;
        // The caret is at the end of the text in both cases; with selectAllOnFocus the start stays
        // at 0 and the whole text is selected, so the next typed character replaces it.
        self->mSelectionStart = self->selectAllOnFocus ? 0 : self->mSelectionEnd;
        if (SkarrowUIInput::Alive(self->label))
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), self->activeColor,
                                       nullptr);
        if (SkarrowUIInput::KeyboardPlatform(VexelEngine_Application_get_platform_Wrapper(nullptr)))
            SkarrowUIInput::OpenKeyboard(self, s);
        else if (SkarrowUIInput::Alive(self->label))
        {
            VexelEngine_Input_set_imeCompositionMode_Wrapper(1, nullptr);
            QorvArray* corners =
                qorv::codegen::CallVirtual<QorvArray*>(self->label, Skarrow_UIRect_get_worldCorners_Slot);
            // Tells the input method where to place its window: the label's first world corner,
            // projected to the screen. Vertical positions are flipped, as the two systems count
            // from opposite edges: with a height of 1080 and a projected y of 200 the result is
            // 880.
            Vector3f p = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
            if (Skarrow_UICamera_t* cam = cams->current; SkarrowUIInput::Alive(cam))
                p = VexelEngine_Camera_WorldToScreenPoint(Skarrow_UICamera_get_cachedCamera(cam, nullptr), p,
                                                          nullptr);
            const float h = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
            VexelEngine_Input_set_compositionCursorPos(Vector2f(p.x, h - p.y), nullptr);
        }
        Skarrow_UIInput_UpdateLabel(self, nullptr);
        // Focusing normally ends the frame. If characters have arrived in this same frame, the
        // method goes on so that they are not lost.
        if (SkarrowUIInput::Empty(VexelEngine_Input_get_inputString_Wrapper(nullptr)))
            return;
    }
    if (s->mKeyboard != nullptr)
    {
        VexelEngine_TouchScreenKeyboard_t* kb = s->mKeyboard;
        const bool finished = VexelEngine_TouchScreenKeyboard_get_done_Wrapper(kb, nullptr) ||
                              !VexelEngine_TouchScreenKeyboard_get_active_Wrapper(kb, nullptr);
        QorvString* t =
            finished ? self->mCached : VexelEngine_TouchScreenKeyboard_get_text_Wrapper(kb, nullptr);
        if (Skarrow_UIInput_get_inputShouldBeHidden(self, nullptr))
        {
            if (SkarrowUIInput::View(t) != std::u16string_view(SkarrowUIInput::kKeyboardMarker))
            {
                if (!SkarrowUIInput::Empty(t))
                    qorv::codegen::CallVirtual<void>(self, Skarrow_UIInput_Insert_Slot,
                                                     SkarrowUIInput::Str(SkarrowUIInput::View(t).substr(1)));
                else
                    Skarrow_UIInput_Backspace(self, nullptr);
                if (!SkarrowUIInput::Alive(self) || s->mKeyboard != kb)
                    return;
                // Puts the marker back so that the next frame sees just what was typed since. The
                // check above guards against a callback that has closed or replaced the keyboard.
                VexelEngine_TouchScreenKeyboard_set_text_Wrapper(
                    kb, SkarrowUIInput::Str(SkarrowUIInput::kKeyboardMarker), nullptr);
            }
        }
        else if (SkarrowUIInput::View(self->mCached) != SkarrowUIInput::View(t))
        {
            // Stored before set_value is called, because set_value compares its validated text
            // with mCached to decide whether the keyboard's box has to be corrected.
            self->mCached = t;
            if (!finished)
                Skarrow_UIInput_set_value(self, t, nullptr);
            if (!SkarrowUIInput::Alive(self) || s->mKeyboard != kb)
                return;
        }
        if (finished)
        {
            // Read while the keyboard is still held, and before Submit runs script code. A
            // cancelled keyboard closes the field without submitting.
            const bool cancelled = VexelEngine_TouchScreenKeyboard_get_wasCanceled_Wrapper(kb, nullptr);
            if (!cancelled)
                Skarrow_UIInput_Submit(self, nullptr);
            if (!SkarrowUIInput::Alive(self))
                return;
            // Cleared before the field is deselected, so OnDeselectEvent finds no keyboard to
            // close.
            s->mKeyboard = nullptr;
            Skarrow_UIInput_set_isSelected(self, false, nullptr);
            if (!SkarrowUIInput::Alive(self))
                return;
            self->mCached = SkarrowUIInput::Str(u"");
        }
    }
    else
    {
        QorvString* ime = VexelEngine_Input_get_compositionString_Wrapper(nullptr);
        QorvString* typed = VexelEngine_Input_get_inputString_Wrapper(nullptr);
        if (SkarrowUIInput::Empty(ime) && !SkarrowUIInput::Empty(typed))
        {
            const std::u16string chars(SkarrowUIInput::View(typed));
            for (char16_t c : chars)
            {
                // Control characters are skipped, line breaks and tabs among them; Return and Tab
                // are dealt with further down by key code. Each remaining character is inserted
                // separately, and its callbacks may deselect or destroy the field, hence the check
                // after every one.
                if (c < 32 || (c >= 0xF700 && c <= 0xF703))
                    continue;
                qorv::codegen::CallVirtual<void>(self, Skarrow_UIInput_Insert_Slot,
                                                 SkarrowUIInput::Str(std::u16string_view(&c, 1)));
                if (!SkarrowUIInput::Alive(self) || s->selection != self)
                    return;
            }
        }
        // Acts on a change of the composition only, so the label is not rebuilt and onChange not
        // raised in every frame. With the value abc, the caret at 3 and a composition of two
        // units, the selection end becomes 5; when the composition ends it returns to the start,
        // 3.
        if (SkarrowUIInput::View(s->mLastIME) != SkarrowUIInput::View(ime))
        {
            self->mSelectionEnd =
                SkarrowUIInput::Empty(ime)
                    ? self->mSelectionStart
                    : int32_t(SkarrowUIInput::View(self->mValue).size() + SkarrowUIInput::View(ime).size());
            s->mLastIME = ime != nullptr ? ime : SkarrowUIInput::Str(u"");
            Skarrow_UIInput_UpdateLabel(self, nullptr);
            Skarrow_UIInput_ExecuteOnChange(self, nullptr);
            if (!SkarrowUIInput::Alive(self))
                return;
        }
    }
    const float now = Skarrow_TimeUtil_get_UnscaledTime(nullptr);
    // Toggles the caret every half second of unscaled time. UpdateLabel moves mNextBlink forward
    // and the caret is enabled there, so it stays visible for half a second after each edit.
    if (SkarrowUIInput::Alive(self->mCaret) && self->mNextBlink < now)
    {
        self->mNextBlink = now + 0.5f;
        auto* caret = reinterpret_cast<VexelEngine_Behaviour_t*>(self->mCaret);
        VexelEngine_Behaviour_set_enabled_Wrapper(
            caret, !VexelEngine_Behaviour_get_enabled_Wrapper(caret, nullptr), nullptr);
    }
    // The caret and highlight are drawn by UpdateLabel, which records the label's alpha. A fade
    // therefore needs a redraw even though the text is unchanged.
    if (s->selection == self && SkarrowUIInput::Alive(self->label) &&
        reinterpret_cast<Skarrow_UIRect_t*>(self->label)->finalAlpha != self->mLastAlpha)
        Skarrow_UIInput_UpdateLabel(self, nullptr);
    if (!SkarrowUIInput::Alive(self->mCam))
        self->mCam = Skarrow_UICamera_FindCameraForLayer(
            VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self), nullptr), nullptr);
    Skarrow_UICamera_t* cam = self->mCam;
    if (!SkarrowUIInput::Alive(cam))
        return;
    const int32_t submitKeys[2] = {cam->submitKey0, cam->submitKey1};
    for (int32_t key : submitKeys)
    {
        if (!SkarrowUIInput::KeyDown(cams, key))
            continue;
        if (!SkarrowUIInput::Alive(self))
            return;
        Skarrow_UILabel_t* label = self->label;
        // The Default action makes a line break only in a multi-line label that does not clamp its
        // content, with no validation kind set and no Control key held; otherwise Return submits.
        // Control with Return is thus the way to submit such a field. The NewLine action inserts a
        // break without these conditions.
        bool newLine = self->returnKeyAction == Skarrow_UIInput_OnReturnKey_NewLine;
        if (self->returnKeyAction == Skarrow_UIInput_OnReturnKey_Default && SkarrowUIInput::Alive(label) &&
            Skarrow_UILabel_get_multiLine(label, nullptr) &&
            !SkarrowUIInput::KeyHeld(cams, SkarrowUIInput::kLeftControl) &&
            !SkarrowUIInput::KeyHeld(cams, SkarrowUIInput::kRightControl) &&
            Skarrow_UILabel_get_overflowMethod(label, nullptr) != Skarrow_UILabel_Overflow_ClampContent &&
            self->validation == Skarrow_UIInput_Validation_None)
            newLine = true;
        if (newLine)
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIInput_Insert_Slot, SkarrowUIInput::Str(u"\n"));
        else
        {
            if (cams->controller != nullptr && cams->controller->current != nullptr)
                cams->controller->clickNotification = Skarrow_UICamera_ClickNotification_None;
            Skarrow_UICamera_set_currentKey(key, nullptr);
            Skarrow_UIInput_Submit(self, nullptr);
        }
        if (!SkarrowUIInput::Alive(self))
            return;
    }
    // Polls Tab here when the camera's useKeyboard is off. OnKey ignores a second handled key in
    // one frame, so Tab cannot move the focus twice.
    if (SkarrowUIInput::Alive(self->mCam) && !self->mCam->useKeyboard &&
        SkarrowUIInput::KeyUp(cams, SkarrowUIInput::kTab))
        Skarrow_UIInput_OnKey(self, SkarrowUIInput::kTab, nullptr);
}

// Places the caret under a mouse or touch press in a field that is already selected. With Shift
// held the old start stays as the anchor: start 2 and a press at 7 selects from 2 to 7. Without
// Shift both ends meet at 7.
extern "C" void Skarrow_UIInput_OnPress(Skarrow_UIInput_t* self, bool isPressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_OnPress);
    Skarrow_UICamera_StaticFields* cams = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    const int32_t scheme = Skarrow_UICamera_get_currentScheme(nullptr);
    if (!isPressed || !Skarrow_UIInput_get_isSelected(self, nullptr) || !SkarrowUIInput::Alive(self->label) ||
        (scheme != Skarrow_UICamera_ControlScheme_Mouse && scheme != Skarrow_UICamera_ControlScheme_Touch))
        return;
    self->mSelectionEnd = Skarrow_UIInput_GetCharUnderMouse(self, nullptr);
    if (!SkarrowUIInput::KeyHeld(cams, SkarrowUIInput::kLeftShift) &&
        !SkarrowUIInput::KeyHeld(cams, SkarrowUIInput::kRightShift))
        self->mSelectionStart = self->mSelectionEnd;
}

// Moves just the end of the selection, so the start set by OnPress stays as the anchor. Dragging
// to the left puts the end before the start, which the text functions accept.
extern "C" void Skarrow_UIInput_OnDrag(Skarrow_UIInput_t* self, Vector2f, const QorvMethod*)
{
    const int32_t scheme = Skarrow_UICamera_get_currentScheme(nullptr);
    if (SkarrowUIInput::Alive(qorv::codegen::NullCheck(self)->label) &&
        (scheme == Skarrow_UICamera_ControlScheme_Mouse || scheme == Skarrow_UICamera_ControlScheme_Touch))
        Skarrow_UIInput_set_selectionEnd(self, Skarrow_UIInput_GetCharUnderMouse(self, nullptr), nullptr);
}

extern "C" void Skarrow_UIInput_OnDisable(Skarrow_UIInput_t* self, const QorvMethod*)
{
    Skarrow_UIInput_Cleanup(self, nullptr);
}

// Hides the caret and highlight but keeps the widgets for reuse. The blank texture is destroyed
// and its field cleared, and UpdateLabel makes another when it next draws them. Repeated calls are
// harmless, since each step tests its object first.
extern "C" void Skarrow_UIInput_Cleanup(Skarrow_UIInput_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUIInput::Alive(self->mHighlight))
        VexelEngine_Behaviour_set_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Behaviour_t*>(self->mHighlight), false, nullptr);
    if (SkarrowUIInput::Alive(self->mCaret))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mCaret),
                                                  false, nullptr);
    if (self->mBlankTex != nullptr)
    {
        Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(self->mBlankTex), nullptr);
        self->mBlankTex = nullptr;
    }
}

extern "C" void Skarrow_UIInput_Submit(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_Submit);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(self),
                                                           nullptr))
        return;
    // Read before the callbacks run: the text saved below is the one that was submitted, even if a
    // handler assigns another value.
    QorvString* value = Skarrow_UIInput_get_value(self, nullptr);
    // Current is set while handlers run, so they can find the field that raised the event. It also
    // blocks nesting: a Submit from within a handler does not run onSubmit again, and a value
    // assigned there raises no onChange.
    if (s->current == nullptr)
    {
        s->current = self;
        Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onSubmit,
                                                                                              nullptr);
        s->current = nullptr;
    }
    if (SkarrowUIInput::Alive(self))
        Skarrow_UIInput_SaveToPlayerPrefs(self, value, nullptr);
}

namespace SkarrowUIInput
{
// Needs a live label; the callers check it. The pivot is written only when it differs, which
// spares the label a needless change on every redraw.
void SetLabelPivot(Input* self, int32_t pivot)
{
    auto* w = reinterpret_cast<Skarrow_UIWidget_t*>(self->label);
    if (Skarrow_UIWidget_get_pivot(w, nullptr) != pivot)
        Skarrow_UIWidget_set_pivot(w, pivot, nullptr);
}
// The pivot of the same row as the stored one in the column x (0 left, 1 centre, 2 right).
int32_t PivotInColumn(int32_t stored, int32_t column)
{
    // Pivots run TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight.
    return (stored / 3) * 3 + column;
}

// The caret or highlight widget under the label, made when missing.
Skarrow_UITexture_t* OverlayWidget(Input* self, Skarrow_UITexture_t* existing, const char16_t* name,
                                   QorvClass* textureClass)
{
    Skarrow_UILabel_t* label = self->label;
    auto* lw = reinterpret_cast<Skarrow_UIWidget_t*>(label);
    Skarrow_UITexture_t* tex = existing;
    // First use: the widget is added under the label and anchored to it. Null comes back if it
    // could not be made or if the field died meanwhile, so the caller has to check both.
    if (!Alive(tex))
    {
        tex =
            SkarrowWidgetSteps::AddWidget<Skarrow_UITexture_t>(SkarrowUI::GameObjectOf(label), textureClass);
        if (!Alive(tex) || !Alive(self))
            return nullptr;
        VexelEngine_Object_set_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(tex)), Str(name), nullptr);
        // The widget does not fill its own geometry, because UpdateLabel has PrintOverlay write
        // the caret or highlight shape into it.
        reinterpret_cast<Skarrow_UIWidget_t*>(tex)->fillGeometry = false;
        Skarrow_UITexture_set_mainTexture(tex, reinterpret_cast<VexelEngine_Texture_t*>(self->mBlankTex),
                                          nullptr);
        Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(tex),
                                   Skarrow_UIWidget_get_pivot(lw, nullptr), nullptr);
        Skarrow_UIRect_SetAnchor_VexelEngine_Transform(reinterpret_cast<Skarrow_UIRect_t*>(tex),
                                                       SkarrowUI::TransformOf(label), nullptr);
        return tex;
    }
    Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(tex),
                               Skarrow_UIWidget_get_pivot(lw, nullptr), nullptr);
    // Cleanup may have destroyed the texture this widget was using, so the current one is assigned
    // on each reuse. The pivot is copied again too, as scrolling changes the label's.
    Skarrow_UITexture_set_mainTexture(tex, reinterpret_cast<VexelEngine_Texture_t*>(self->mBlankTex),
                                      nullptr);
    qorv::codegen::CallVirtual<void>(tex, Skarrow_UIWidget_MarkAsChanged_Slot);
    // The widget may have been switched off by Cleanup or by the blinking in Update.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(tex), true, nullptr);
    return tex;
}
} // namespace SkarrowUIInput

extern "C" void Skarrow_UIInput_RestoreLabelPivot(Skarrow_UIInput_t* self, const QorvMethod*)
{
    if (SkarrowUIInput::Alive(qorv::codegen::NullCheck(self)->label))
        SkarrowUIInput::SetLabelPivot(self, self->mPivot);
}

extern "C" void Skarrow_UIInput_SetPivotToLeft(Skarrow_UIInput_t* self, const QorvMethod*)
{
    if (SkarrowUIInput::Alive(qorv::codegen::NullCheck(self)->label))
        SkarrowUIInput::SetLabelPivot(self, SkarrowUIInput::PivotInColumn(self->mPivot, 0));
}

extern "C" void Skarrow_UIInput_SetPivotToRight(Skarrow_UIInput_t* self, const QorvMethod*)
{
    if (SkarrowUIInput::Alive(qorv::codegen::NullCheck(self)->label))
        SkarrowUIInput::SetLabelPivot(self, SkarrowUIInput::PivotInColumn(self->mPivot, 2));
}

extern "C" void Skarrow_UIInput_SetSelectionOnFocus(Skarrow_UIInput_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mSelectionEnd = int32_t(SkarrowUIInput::View(self->mValue).size());
    self->mSelectionStart = self->selectAllOnFocus ? 0 : self->mSelectionEnd;
}

// Rebuilds what the label shows from the value, the composition and the selection, then the caret
// and highlight over it. Other methods change the state first and call this afterwards. It needs a
// live label and may add widgets, so callers that go on should check the field again.
extern "C" void Skarrow_UIInput_UpdateLabel(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_UpdateLabel);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (!SkarrowUIInput::Alive(qorv::codegen::NullCheck(self)->label))
        return;
    SkarrowUIInput::InitIfNeeded(self);
    Skarrow_UILabel_t* label = self->label;
    auto* lw = reinterpret_cast<Skarrow_UIWidget_t*>(label);
    const bool selected = s->selection == self;
    const std::u16string full(SkarrowUIInput::View(Skarrow_UIInput_get_value(self, nullptr)));
    const std::u16string ime(SkarrowUIInput::View(VexelEngine_Input_get_compositionString_Wrapper(nullptr)));
    const bool empty = full.empty() && ime.empty();
    // The default colour goes with the default text, which appears only in an empty field that is
    // not selected.
    Skarrow_UIWidget_set_color(lw, empty && !selected ? self->mDefaultColor : self->activeColor, nullptr);
    std::u16string shown;
    if (empty)
    {
        if (!selected)
            shown = SkarrowUIInput::View(self->mDefaultText);
        Skarrow_UIInput_RestoreLabelPivot(self, nullptr);
    }
    else
    {
        if (self->inputType == Skarrow_UIInput_InputType_Password)
        {
            char16_t mask = SkarrowUIInput::kPasswordChar;
            Skarrow_UIFont_t* font = Skarrow_UILabel_get_bitmapFont(label, nullptr);
            // A bitmap font may lack the asterisk, so its glyph is looked up first. Without a
            // bitmap font or its data, the asterisk is kept.
            Skarrow_BitmapFontData_t* data =
                SkarrowUIInput::Alive(font) ? Skarrow_UIFont_get_fontData(font, nullptr) : nullptr;
            if (data != nullptr && Skarrow_BitmapFontData_GetGlyph_Int32(
                                       data, int32_t(SkarrowUIInput::kPasswordChar), nullptr) == nullptr)
                mask = SkarrowUIInput::kPasswordSubstitute;
            shown.assign(full.size(), mask);
        }
        else
            shown = full;
        // The caret can lie past the end of the text, for instance while a composition is counted
        // into it, or below zero if a script set it so. It is bounded on both sides before it is
        // used to split the text.
        const int32_t k =
            selected ? std::min(int32_t(shown.size()), Skarrow_UIInput_get_cursorPosition(self, nullptr)) : 0;
        const size_t kk = size_t(std::max(k, 0));
        std::u16string withIme = shown.substr(0, kk);
        if (selected)
            withIme += ime;
        withIme += shown.substr(kk);
        shown = withIme;
        // Only a selected one-line label with clamped content scrolls sideways. mDrawStart is the
        // number of leading units left out of the label.
        if (selected &&
            Skarrow_UILabel_get_overflowMethod(label, nullptr) == Skarrow_UILabel_Overflow_ClampContent &&
            Skarrow_UILabel_get_maxLineCount(label, nullptr) == 1)
        {
            const int32_t o =
                Skarrow_UILabel_CalculateOffsetToFit(label, SkarrowUIInput::Str(shown), nullptr);
            if (o == 0)
            {
                s->mDrawStart = 0;
                Skarrow_UIInput_RestoreLabelPivot(self, nullptr);
            }
            else if (int32_t(kk) < s->mDrawStart)
            {
                s->mDrawStart = int32_t(kk);
                Skarrow_UIInput_SetPivotToLeft(self, nullptr);
            }
            else if (o < s->mDrawStart)
            {
                s->mDrawStart = o;
                Skarrow_UIInput_SetPivotToLeft(self, nullptr);
            }
            else
            {
                // Measures the text only as far as the caret. With mDrawStart 0, the caret at 15
                // and an offset of 7 for those 15 units, the start moves to 7 and the right pivot
                // keeps the caret side visible. An offset not beyond the current start means the
                // caret is in view, and nothing moves.
                const int32_t o2 = Skarrow_UILabel_CalculateOffsetToFit(
                    label, SkarrowUIInput::Str(shown.substr(0, kk)), nullptr);
                if (o2 > s->mDrawStart)
                {
                    s->mDrawStart = o2;
                    Skarrow_UIInput_SetPivotToRight(self, nullptr);
                }
            }
            if (s->mDrawStart != 0)
                shown = shown.substr(std::min(size_t(s->mDrawStart), shown.size()));
        }
        else
        {
            s->mDrawStart = 0;
            Skarrow_UIInput_RestoreLabelPivot(self, nullptr);
        }
    }
    Skarrow_UILabel_set_text(label, SkarrowUIInput::Str(shown), nullptr);
    // An unselected field needs no caret, and a keyboard with its own box shows one there, so the
    // overlays are hidden and the method ends.
    if (!selected ||
        (SkarrowUIInput::KeyboardOpen(s) && !Skarrow_UIInput_get_inputShouldBeHidden(self, nullptr)))
    {
        Skarrow_UIInput_Cleanup(self, nullptr);
        return;
    }
    // From here on positions count from the first unit drawn, not from the start of the value. A
    // selection starting at 2 with mDrawStart 7 gives -5, which means it begins in the part
    // scrolled out of view.
    const int32_t start = self->mSelectionStart - s->mDrawStart;
    const int32_t end = self->mSelectionEnd - s->mDrawStart;
    // One small white texture serves both the caret and the highlight, with their colours passed
    // separately to PrintOverlay. It must exist before OverlayWidget is called, which assigns it.
    if (self->mBlankTex == nullptr)
    {
        auto* tex = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
        VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(tex, 2, 2, 5, false,
                                                                                 nullptr);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                VexelEngine_Texture2D_SetPixel(tex, x, y, ColorRGBAf(1, 1, 1, 1), nullptr);
        VexelEngine_Texture2D_Apply_Managed(tex, nullptr);
        self->mBlankTex = tex;
    }
    // A highlight is needed only for a real range; the caret below is made in either case.
    if (start != end)
    {
        self->mHighlight = SkarrowUIInput::OverlayWidget(self, self->mHighlight, u"Input Highlight",
                                                         QORV_CLASS("Skarrow.UITexture"));
        if (!SkarrowUIInput::Alive(self))
            return;
    }
    self->mCaret =
        SkarrowUIInput::OverlayWidget(self, self->mCaret, u"Input Caret", QORV_CLASS("Skarrow.UITexture"));
    // Making the widgets can run other code, so the field, the caret and the label are tested
    // again before their members are read.
    if (!SkarrowUIInput::Alive(self) || !SkarrowUIInput::Alive(self->mCaret) ||
        !SkarrowUIInput::Alive(self->label))
        return;
    Skarrow_UIGeometry_t* highlightGeometry =
        start != end && SkarrowUIInput::Alive(self->mHighlight)
            ? reinterpret_cast<Skarrow_UIWidget_t*>(self->mHighlight)->geometry
            : nullptr;
    Skarrow_UILabel_PrintOverlay(self->label, start, end,
                                 reinterpret_cast<Skarrow_UIWidget_t*>(self->mCaret)->geometry,
                                 highlightGeometry, self->caretColor, self->selectionColor, nullptr);
    // An existing highlight is switched off when there is no range, and also when the range
    // produced nothing to draw.
    if (SkarrowUIInput::Alive(self->mHighlight))
        VexelEngine_Behaviour_set_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Behaviour_t*>(self->mHighlight),
            highlightGeometry != nullptr && Skarrow_UIGeometry_get_hasVertices(highlightGeometry, nullptr),
            nullptr);
    self->mNextBlink = Skarrow_TimeUtil_get_UnscaledTime(nullptr) + 0.5f;
    self->mLastAlpha = reinterpret_cast<Skarrow_UIRect_t*>(self->label)->finalAlpha;
}

// Replaces the selected range with text; with no range it inserts at the caret, and with empty
// text it just deletes. In hello with the selection 1 to 4, inserting nothing leaves ho and the
// caret at 1. The value is written directly and not saved here.
extern "C" void Skarrow_UIInput_Insert(Skarrow_UIInput_t* self, QorvString* text, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const std::u16string left(SkarrowUIInput::View(Skarrow_UIInput_GetLeftText(self, nullptr)));
    const std::u16string right(SkarrowUIInput::View(Skarrow_UIInput_GetRightText(self, nullptr)));
    const std::u16string typed(SkarrowUIInput::View(text));
    const int32_t limit = self->characterLimit;
    std::u16string builder = left;
    bool alive = true;
    for (size_t i = 0; i < typed.size() && alive;)
    {
        const char16_t c = typed[i];
        if (c == 8)
        {
            Skarrow_UIInput_Backspace(self, nullptr);
            if (!SkarrowUIInput::Alive(self))
                return;
            ++i;
            continue;
        }
        const size_t units =
            SkarrowUIInput::IsHigh(c) && i + 1 < typed.size() && SkarrowUIInput::IsLow(typed[i + 1]) ? 2 : 1;
        // The text right of the caret counts against the limit too. With limit 5, left abc, right
        // d and typed xy, x fits (3 + 1 + 1) and y does not (4 + 1 + 1), giving abcxd. A surrogate
        // pair needs room for both units, so it is never cut in half.
        if (limit > 0 && int32_t(builder.size() + right.size() + units) > limit)
            break;
        i += size_t(SkarrowUIInput::AppendValidated(self, builder, typed, i, alive));
    }
    if (!alive)
        return;
    // Set before the right part is appended, because the builder's length is then exactly the
    // caret position after the new text.
    self->mSelectionStart = self->mSelectionEnd = int32_t(builder.size());
    // The right part is validated again, since new text before it can make it invalid. In a Float
    // field holding 1.5, typing a point at the start gives .15, because the second point is now
    // refused.
    for (size_t i = 0; i < right.size() && alive;)
        i += size_t(SkarrowUIInput::AppendValidated(self, builder, right, i, alive));
    if (!alive)
        return;
    self->mValue = SkarrowUIInput::Str(builder);
    Skarrow_UIInput_UpdateLabel(self, nullptr);
    if (SkarrowUIInput::Alive(self))
        Skarrow_UIInput_ExecuteOnChange(self, nullptr);
}

// Deletes the selection, or the character before a collapsed caret. For the latter it stretches
// the selection backwards and lets Insert remove it: abc with the caret at 3 gets the end 2, so
// Insert keeps ab. An empty value or a caret at 0 changes nothing.
extern "C" void Skarrow_UIInput_Backspace(Skarrow_UIInput_t* self, const QorvMethod*)
{
    const std::u16string_view value = SkarrowUIInput::View(qorv::codegen::NullCheck(self)->mValue);
    if (value.empty())
        return;
    if (self->mSelectionStart == self->mSelectionEnd)
    {
        if (self->mSelectionStart < 1)
            return;
        // A caret beyond the text is first brought back to its end, so the last character is the
        // one deleted.
        int32_t end = std::min(self->mSelectionEnd, int32_t(value.size())) - 1;
        // Deleting the low half of a pair deletes the whole pair.
        if (end > 0 && SkarrowUIInput::IsLow(value[size_t(end)]) &&
            SkarrowUIInput::IsHigh(value[size_t(end - 1)]))
            --end;
        self->mSelectionEnd = end;
    }
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIInput_Insert_Slot, SkarrowUIInput::Str(u""));
}

extern "C" void Skarrow_UIInput_RemoveFocus(Skarrow_UIInput_t* self, const QorvMethod*)
{
    Skarrow_UIInput_set_isSelected(self, false, nullptr);
}

extern "C" void Skarrow_UIInput_SaveValue(Skarrow_UIInput_t* self, const QorvMethod*)
{
    Skarrow_UIInput_SaveToPlayerPrefs(self, qorv::codegen::NullCheck(self)->mValue, nullptr);
}

extern "C" void Skarrow_UIInput_LoadValue(Skarrow_UIInput_t* self, const QorvMethod*)
{
    if (SkarrowUIInput::Empty(qorv::codegen::NullCheck(self)->savedKey))
        return;
    // The initial text is kept before mValue is emptied. Emptying matters because set_value
    // returns early on equal text, and the loaded text would then be neither shown nor announced
    // if it matched the initial one.
    QorvString* d = SkarrowUIInput::Str(SkarrowUIInput::Unescape(self->mValue));
    self->mValue = SkarrowUIInput::Str(u"");
    QorvString* key = self->savedKey;
    // The stored text passes through validation and the character limit like any other assignment.
    // If the key is missing, the initial text is used, and set_value saves it under the key when
    // the field is not selected.
    Skarrow_UIInput_set_value(self,
                              VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr)
                                  ? VexelEngine_PlayerPrefs_GetString_String(key, nullptr)
                                  : d,
                              nullptr);
}

extern "C" void Skarrow_UIInput_OnKey(Skarrow_UIInput_t* self, int32_t key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_OnKey);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    // The guard is shared by all fields. Tab can move the focus to another field within the same
    // frame, and that field must not act on the same key press again.
    if (s->mIgnoreKey == frame)
        return;
    Skarrow_UICamera_t* cam = qorv::codegen::NullCheck(self)->mCam;
    // The camera is found by Update, so cancel keys are recognised only after it has run for this
    // selected field. Cancelling drops the focus and leaves the text as it is.
    if (SkarrowUIInput::Alive(cam) && (key == cam->cancelKey0 || key == cam->cancelKey1))
    {
        s->mIgnoreKey = frame;
        Skarrow_UIInput_set_isSelected(self, false, nullptr);
    }
    else if (key == SkarrowUIInput::kTab)
    {
        s->mIgnoreKey = frame;
        Skarrow_UIInput_set_isSelected(self, false, nullptr);
        if (!SkarrowUIInput::Alive(self))
            return;
        // Looked up after the field has given up the focus, so the navigation component chooses
        // the next object with this one already released.
        auto* nav =
            SkarrowUI::ComponentOf<Skarrow_UIKeyNavigation_t>(self, QORV_CLASS("Skarrow.UIKeyNavigation"));
        if (SkarrowUIInput::Alive(nav))
            qorv::codegen::CallVirtual<void>(nav, Skarrow_UIKeyNavigation_OnKey_Slot,
                                             int32_t(SkarrowUIInput::kTab));
    }
}

// Text before the selection. The lower of the two ends is used because a selection made backwards
// has its end before its start; a position past the text yields the whole text.
extern "C" QorvString* Skarrow_UIInput_GetLeftText(Skarrow_UIInput_t* self, const QorvMethod*)
{
    const std::u16string_view v = SkarrowUIInput::View(qorv::codegen::NullCheck(self)->mValue);
    const int32_t at = std::min(self->mSelectionStart, self->mSelectionEnd);
    if (v.empty() || at < 0)
        return SkarrowUIInput::Str(u"");
    return SkarrowUIInput::Str(v.substr(0, std::min(size_t(at), v.size())));
}

// Text after the selection, from the higher of its two ends. Together with GetLeftText it gives
// Insert the parts that remain; the two join up without a gap when the selection is collapsed.
extern "C" QorvString* Skarrow_UIInput_GetRightText(Skarrow_UIInput_t* self, const QorvMethod*)
{
    const std::u16string_view v = SkarrowUIInput::View(qorv::codegen::NullCheck(self)->mValue);
    const int32_t at = std::max(self->mSelectionStart, self->mSelectionEnd);
    if (v.empty() || at >= int32_t(v.size()))
        return SkarrowUIInput::Str(u"");
    return SkarrowUIInput::Str(v.substr(size_t(std::max(at, 0))));
}

// Both ends are ordered and clamped before the cut. In hello, start 9 and end 2 become 2 and 5,
// which gives llo.
extern "C" QorvString* Skarrow_UIInput_GetSelection(Skarrow_UIInput_t* self, const QorvMethod*)
{
    const std::u16string_view v = SkarrowUIInput::View(qorv::codegen::NullCheck(self)->mValue);
    if (v.empty() || self->mSelectionStart == self->mSelectionEnd)
        return SkarrowUIInput::Str(u"");
    const size_t lo =
        size_t(std::clamp(std::min(self->mSelectionStart, self->mSelectionEnd), 0, int32_t(v.size())));
    const size_t hi =
        size_t(std::clamp(std::max(self->mSelectionStart, self->mSelectionEnd), 0, int32_t(v.size())));
    return SkarrowUIInput::Str(v.substr(lo, hi - lo));
}

// Finds the text position under the pointer by intersecting the pointer's ray with the label's
// plane. This works for a label turned in space. When there is no usable hit, the result is 0, the
// start of the text.
extern "C" int32_t Skarrow_UIInput_GetCharUnderMouse(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_GetCharUnderMouse);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (!SkarrowUIInput::Alive(qorv::codegen::NullCheck(self)->label))
        return 0;
    QorvArray* corners =
        qorv::codegen::CallVirtual<QorvArray*>(self->label, Skarrow_UIRect_get_worldCorners_Slot);
    const Vector3f a = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f b = qorv::codegen::ArrayElement<Vector3f>(corners, 1);
    const Vector3f c = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    const VexelEngine_Ray_t ray = Skarrow_UICamera_get_currentRay(nullptr);
    // The plane through the three corners.
    const Vector3f u(b.x - a.x, b.y - a.y, b.z - a.z), v(c.x - a.x, c.y - a.y, c.z - a.z);
    // The cross product of two edges is perpendicular to the label. A label with no area gives
    // length zero, which must be caught before the division.
    Vector3f n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len <= 0.0f)
        return 0;
    n = Vector3f(n.x / len, n.y / len, n.z / len);
    const Vector3f o = ray.m_Origin, d = ray.m_Direction;
    const float denom = n.x * d.x + n.y * d.y + n.z * d.z;
    // A ray parallel to the label never meets it, and dividing by a value this small would throw
    // the hit point far away.
    if (std::fabs(denom) < 1e-6f)
        return 0;
    // Distance along the ray to the plane. From z = -10 looking along +z at a label at z = 0 it is
    // 10, whichever way the normal points, because its sign cancels. Zero or less means the label
    // is not in front of the origin.
    const float dist = (n.x * (a.x - o.x) + n.y * (a.y - o.y) + n.z * (a.z - o.z)) / denom;
    if (dist <= 0.0f)
        return 0;
    const Vector3f hit(o.x + d.x * dist, o.y + d.y * dist, o.z + d.z * dist);
    // The label knows only the text it draws, so the part scrolled away is added back: label index
    // 3 with mDrawStart 7 is position 10 in the value.
    return s->mDrawStart + Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector3_Boolean(
                               self->label, hit, false, nullptr);
}

// Raises onChange unless a field's event is already running. Since current is shared, a handler
// that assigns a value, to this field or to another, does not start a second round of events,
// which stops two fields that update each other from looping.
extern "C" void Skarrow_UIInput_ExecuteOnChange(Skarrow_UIInput_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIInput_ExecuteOnChange);
    SkarrowUIInput::Statics* s = Skarrow_UIInput_Statics(QORV_CLASS("Skarrow.UIInput"));
    if (s->current != nullptr ||
        !Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(
            qorv::codegen::NullCheck(self)->onChange, nullptr))
        return;
    s->current = self;
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange,
                                                                                          nullptr);
    s->current = nullptr;
}
