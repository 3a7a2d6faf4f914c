/*
 * One keyboard record takes changes from three sides: the engine's configuration and show or hide
 * calls, the user's edits and key presses, and the system keyboard's frame. Instance creates the
 * record on first use, while functions that go through Existing do nothing or give an empty answer
 * until then. The usual order is KeyboardSetParams, KeyboardShow, then KeyboardSystemFrameChanged,
 * which places the editing view and reveals it unless the input is hidden. The engine polls the
 * active, done and canceled flags for the outcome, and DestroyOnScreenKeyboard returns everything
 * to the start.
 */
#include "Platform/Input/OnScreenKeyboard.h"
#include <algorithm>
#include <vector>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Logging/Check.h"

namespace
{
constexpr float kToolbarHeight = 40.0f;
// Room left in the toolbar for Done and Cancel.
constexpr float kToolbarButtonsWidth = 154.0f;
constexpr int32_t kReturnKeyDefault = 0;
constexpr int32_t kReturnKeyDone = 9;
constexpr int32_t kAutocapitalizationNone = 0;
constexpr int32_t kAutocapitalizationSentences = 2;

struct Keyboard
{
    KeyboardConfiguration configuration;
    // Kept beside the edited text so that a cancel destroys nothing: KeyboardGetText chooses
    // between the two when it is asked.
    EngineString initialText;
    EngineString text;
    bool active = false;
    bool done = false;
    bool canceled = false;
    // True between the two reorientation calls; while it is set, SystemHideKeyboard changes
    // nothing.
    bool rotating = false;
    KeyboardRect area;
};

struct KeyboardState
{
    // The record's storage is there from the start; this flag alone decides whether the keyboard
    // counts as made.
    bool exists = false;
    Keyboard keyboard;
    // The request outlives a single keyboard configuration; the pending flag marks that
    // UpdateInputHidden has not applied it yet.
    bool hideInputRequest = false;
    bool hideInputPending = false;
    // The accessory toolbars of the text field and the text view (their identities as views).
    char fieldToolbar = 0;
    // Only the addresses of these two members matter. They differ from each other and stay fixed
    // for the process, since the state is static.
    char viewToolbar = 0;
};

KeyboardState& State()
{
    static KeyboardState state;
    return state;
}

Keyboard& Instance()
{
    KeyboardState& state = State();
    // Routing is registered only on the step from not made to made, which happens again after
    // DestroyOnScreenKeyboard has forgotten both views.
    if (!state.exists)
    {
        // Touches on the toolbars never reach the engine.
        SetViewTouchRouting(&state.fieldToolbar, kTouchRoutingIgnored);
        SetViewTouchRouting(&state.viewToolbar, kTouchRoutingIgnored);
    }
    state.exists = true;
    return state.keyboard;
}

// Queries use this rather than Instance, so that asking about the keyboard does not create it.
Keyboard* Existing()
{
    KeyboardState& state = State();
    return state.exists ? &state.keyboard : nullptr;
}

// The number pad, phone pad and name phone pad have no return key: their field stays visible.
bool TypeHidesInput(int32_t keyboardType)
{
    return keyboardType != 4 && keyboardType != 5 && keyboardType != 6;
}

// The pending hide-input request, then the return key and the editing view's visibility.
void UpdateInputHidden(Keyboard& keyboard)
{
    KeyboardState& state = State();
    KeyboardConfiguration& configuration = keyboard.configuration;
    if (state.hideInputPending)
    {
        // For types 4, 5 and 6 a request to hide is used up here without hiding anything.
        configuration.inputHidden = state.hideInputRequest && TypeHidesInput(configuration.keyboardType);
        state.hideInputPending = false;
    }
    // Derived on each call, pending request or not. This is also what makes the editing view
    // visible again after KeyboardShow hid it, once the keyboard is placed.
    configuration.returnKeyType = configuration.inputHidden ? kReturnKeyDone : kReturnKeyDefault;
    configuration.editViewHidden = configuration.inputHidden;
}

// With a frame at y 500 and 320 wide, the single-line toolbar lands at y 460 with a field 166
// wide; the multi-line view lands at y 425 above 300 dots per inch, else at y 400. The field width
// keeps its earlier value for a multi-line keyboard.
void PositionInput(Keyboard& keyboard, const KeyboardRect& frame)
{
    KeyboardConfiguration& configuration = keyboard.configuration;
    if (configuration.multiline)
    {
        const float height = DeviceDPI() > 300.0f ? 75.0f : 100.0f;
        configuration.editFrame = {0.0f, frame.y - height, frame.width, height};
    }
    else
    {
        configuration.editFrame = {0.0f, frame.y - kToolbarHeight, frame.width, kToolbarHeight};
        configuration.fieldWidth = frame.width - kToolbarButtonsWidth;
    }
    keyboard.area = frame;
    UpdateInputHidden(keyboard);
}

// The system keyboard went away: the keyboard stays active only while its editing view is first
// responder (the multi-line text view is its own input control; the field's toolbar never is).
void SystemHideKeyboard(Keyboard& keyboard)
{
    if (keyboard.rotating)
        return;
    // Neither done nor shown changes here, so the user functions, which test shown, still act on
    // the keyboard afterwards.
    keyboard.active = keyboard.configuration.multiline && keyboard.configuration.shown;
    keyboard.configuration.editViewHidden = true;
    keyboard.area = KeyboardRect{};
}

// --- Emoji ---------------------------------------------------------------------------------------

struct CodePointRange
{
    char32_t first, last;
};

// The emoji of the Basic Multilingual Plane: 84 entries, 163 code points.
constexpr CodePointRange kBasicPlaneEmoji[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328},
    {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6},
    {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611},
    {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B},
    {0x267F, 0x267F}, {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C},
    {0x26A0, 0x26A1}, {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4}, {0x26E9, 0x26EA},
    {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702}, {0x2705, 0x2705},
    {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744},
    {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757},
    {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

bool IsBasicPlaneEmoji(char32_t c)
{
    // Both ends of a range are inclusive, so U+2194 and U+2199 both match the entry that spans
    // them.
    for (const CodePointRange& range : kBasicPlaneEmoji)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

// Marks that join the character before them into one composed sequence.
bool IsCombining(char32_t c)
{
    // The keycap U+20E3 and the variation selector U+FE0F fall in these ranges and stay with their
    // base character. The zero-width joiner U+200D does not, so the parts of a joined emoji are
    // judged one by one.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The code points of well-formed UTF-8; false for anything else (overlong forms, surrogates,
// values above U+10FFFF, cut sequences).
bool DecodeUTF8(const char* text, std::vector<char32_t>& out)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the
    // comparisons below.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        // Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 match no branch and are
        // refused. Starting at 0xC2 already rules out overlong two-byte forms, so the later check
        // covers only the longer ones.
        const unsigned char lead = *p;
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80)
            c = lead;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, c = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, c = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, c = lead & 0x07;
        else
            return false;
        ++p;
        for (int i = 0; i < extra; ++i, ++p)
        {
            // The terminating zero fails this test too, so a cut sequence ends here and nothing
            // past the end of the text is read.
            if ((*p & 0xC0) != 0x80)
                return false;
            // The bytes E2 98 80 build up as 0x2, 0x98 and then 0x2600.
            c = (c << 6) | (*p & 0x3F);
        }
        if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // Code points found before a bad byte stay in the vector, so a caller must ignore it when
        // the result is false.
        out.push_back(c);
    }
    return true;
}

// The rule on one composed sequence, by its first two UTF-16 units.
bool IsEmojiSequence(const char32_t* sequence, size_t length)
{
    const char32_t first = sequence[0];
    // Above the Basic Multilingual Plane the range alone decides, whatever marks follow: U+1F600
    // counts, the ideograph U+20000 does not.
    if (first >= 0x10000)
        return first >= 0x1D000 && first <= 0x1F9FF;
    // The second UTF-16 unit: the high surrogate of a supplementary second code point never is
    // the keycap.
    const char32_t second = length >= 2 ? sequence[1] : 0;
    // Tested before the table because the base is usually an ordinary character: the digit 1 is no
    // emoji, but 1 followed directly by U+20E3 is.
    if (second == 0x20E3)
        return true;
    return IsBasicPlaneEmoji(first);
}

bool ContainsEmoji(const std::vector<char32_t>& codePoints)
{
    for (size_t start = 0; start < codePoints.size();)
    {
        // The first character is taken without a test, so a combining mark at the start of the
        // text forms its own sequence, and each pass moves forward by at least one.
        size_t end = start + 1;
        while (end < codePoints.size() && IsCombining(codePoints[end]))
            ++end;
        if (IsEmojiSequence(&codePoints[start], end - start))
            return true;
        start = end;
    }
    return false;
}
} // namespace

void KeyboardInitialize()
{
    SK_REFUSE_IF_VOID(State().exists, "[KeyboardDelegate Initialize] called after creating keyboard");
    Instance();
}

void KeyboardSetParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder)
{
    Keyboard& keyboard = Instance();
    // Must come before the resets below: KeyboardHide sets done, and the newly configured keyboard
    // would otherwise begin as finished.
    if (keyboard.active)
        KeyboardHide();
    KeyboardConfiguration& configuration = keyboard.configuration;
    configuration.keyboardType = keyboardType;
    configuration.autocorrection = autocorrection;
    configuration.multiline = multiline;
    configuration.secure = secure;
    configuration.alert = alert;
    configuration.placeholder = EngineString(placeholder != nullptr ? placeholder : "");
    configuration.autocapitalization =
        keyboardType == 3 || keyboardType == 7 ? kAutocapitalizationNone : kAutocapitalizationSentences;
    // Reads the stored request directly and leaves the pending flag alone. The return key type
    // follows only when UpdateInputHidden next runs, at the latest when the keyboard is placed.
    configuration.inputHidden = State().hideInputRequest && TypeHidesInput(keyboardType);
    keyboard.initialText = EngineString(text != nullptr ? text : "");
    keyboard.text = keyboard.initialText;
    keyboard.done = false;
    keyboard.canceled = false;
    keyboard.active = true;
}

// The editing view goes into the engine view hidden: it shows once the keyboard is placed.
void KeyboardShow()
{
    if (Keyboard* keyboard = Existing())
    {
        keyboard->configuration.shown = true;
        keyboard->configuration.editViewHidden = true;
        keyboard->active = true;
    }
}

// Leaves the text, the canceled flag and the area alone, so the engine can still collect the
// result after the keyboard is gone.
void KeyboardHide()
{
    if (Keyboard* keyboard = Existing())
    {
        keyboard->configuration.shown = false;
        keyboard->configuration.editViewHidden = true;
        keyboard->active = false;
        keyboard->done = true;
    }
}

void KeyboardSetText(const char* text)
{
    // Replaces only the current text, without the UTF-8 and emoji checks of KeyboardUserEdits.
    // After a cancel, KeyboardGetText still answers with the initial text.
    Instance().text = EngineString(text != nullptr ? text : "");
}

EngineString KeyboardGetText()
{
    const Keyboard& keyboard = Instance();
    return keyboard.canceled ? keyboard.initialText : keyboard.text;
}

bool KeyboardIsActive()
{
    const Keyboard* keyboard = Existing();
    return keyboard != nullptr && keyboard->active;
}

bool KeyboardIsDone()
{
    const Keyboard* keyboard = Existing();
    return keyboard != nullptr && keyboard->done;
}

bool KeyboardWasCanceled()
{
    const Keyboard* keyboard = Existing();
    return keyboard != nullptr && keyboard->canceled;
}

void KeyboardSetInputHidden(bool hidden)
{
    // Stored outside the configuration, so the call works before a keyboard is made and does not
    // make one. An inactive keyboard picks the request up at its next placement.
    State().hideInputRequest = hidden;
    State().hideInputPending = true;
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->active)
        UpdateInputHidden(*keyboard);
}

bool KeyboardGetConfiguration(KeyboardConfiguration& out)
{
    const Keyboard* keyboard = Existing();
    if (keyboard == nullptr)
        return false;
    out = keyboard->configuration;
    return true;
}

bool KeyboardUserEdits(const char* text)
{
    Keyboard* keyboard = Existing();
    if (keyboard == nullptr || !keyboard->configuration.shown)
        return false;
    // The decoded form serves only to judge the edit; the original bytes are what gets stored.
    // Null or empty text decodes to nothing, passes, and clears the field.
    std::vector<char32_t> codePoints;
    SK_REFUSE_UNLESS(DecodeUTF8(text != nullptr ? text : "", codePoints), false,
                     "The on-screen keyboard refuses an edit that is not UTF-8 text");
    // Text with an emoji is refused silently, as the system's field does.
    if (ContainsEmoji(codePoints))
        return false;
    keyboard->text = EngineString(text != nullptr ? text : "");
    return true;
}

bool KeyboardTextContainsEmoji(const char* utf8)
{
    std::vector<char32_t> codePoints;
    // Null and malformed text answer false just like text without emoji, so false says nothing
    // about whether the text is valid UTF-8.
    return utf8 != nullptr && DecodeUTF8(utf8, codePoints) && ContainsEmoji(codePoints);
}

void KeyboardSystemFrameChanged(const KeyboardRect& frame, float viewHeight)
{
    Keyboard* keyboard = Existing();
    if (keyboard == nullptr)
        return;
    // Set before the branch because SystemHideKeyboard may take it back. During a rotation that
    // function returns early, and the keyboard stays active.
    keyboard->active = true;
    // In a view 800 high, a frame at y 800 counts as gone and one at y 500 as showing.
    if (viewHeight <= frame.y)
        SystemHideKeyboard(*keyboard);
    else
        PositionInput(*keyboard, frame);
}

void KeyboardSystemWillHide()
{
    if (Keyboard* keyboard = Existing())
        SystemHideKeyboard(*keyboard);
}

void KeyboardStartReorientation()
{
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->active)
        keyboard->rotating = true;
}

void KeyboardFinishReorientation()
{
    // Cleared without testing active, so the flag cannot stick when the keyboard was hidden in the
    // middle of a rotation.
    if (Keyboard* keyboard = Existing())
        keyboard->rotating = false;
}

KeyboardRect KeyboardQueryArea()
{
    const Keyboard* keyboard = Existing();
    if (keyboard == nullptr)
        return {};
    const KeyboardRect& area = keyboard->area;
    // SystemHideKeyboard clears the area and sets this flag together, so a keyboard that went away
    // answers zero and is not joined with the old editing frame.
    if (keyboard->configuration.editViewHidden)
        return area;
    const KeyboardRect& edit = keyboard->configuration.editFrame;
    const float left = std::min(area.x, edit.x);
    const float top = std::min(area.y, edit.y);
    const float right = std::max(area.x + area.width, edit.x + edit.width);
    const float bottom = std::max(area.y + area.height, edit.y + edit.height);
    // The smallest rectangle around both: a keyboard at y 500, 300 high, with its toolbar at y
    // 460, 40 high, gives y 460 and height 340.
    return {left, top, right - left, bottom - top};
}

void KeyboardUserPressesDone()
{
    // KeyboardHide clears shown, so a second press of Done, or a Cancel after it, has no effect.
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->configuration.shown)
        KeyboardHide();
}

void KeyboardUserCancels()
{
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->configuration.shown)
    {
        // A cancelled keyboard ends up done as well, so done alone does not tell the two endings
        // apart.
        keyboard->canceled = true;
        KeyboardHide();
    }
}

const void* KeyboardToolbarView()
{
    const Keyboard* keyboard = Existing();
    if (keyboard == nullptr)
        return nullptr;
    // The pointer is an identity to compare, not a view to read from. It changes when
    // KeyboardSetParams switches between single-line and multi-line.
    return keyboard->configuration.multiline ? &State().viewToolbar : &State().fieldToolbar;
}

void DestroyOnScreenKeyboard()
{
    KeyboardState& state = State();
    if (state.exists)
    {
        // Undoes the registration made in Instance, and therefore runs only if the keyboard was
        // made.
        ForgetTouchView(&state.fieldToolbar);
        ForgetTouchView(&state.viewToolbar);
    }
    state.exists = false;
    // Also drops a rotation in progress and both texts. The toolbars are not part of this record,
    // so a keyboard made later has the same toolbar addresses.
    state.keyboard = Keyboard{};
    state.hideInputRequest = false;
    state.hideInputPending = false;
}
