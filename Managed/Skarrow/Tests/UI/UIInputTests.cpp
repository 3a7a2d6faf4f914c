// The toolkit's label text queries and overlay (UILabel.decl) and input fields (UIInput.decl) in the
// running engine over a bitmap font of fixed glyphs: character, word and link queries, caret
// movement, the overlay quads; validation kinds, the character limit and deletion on whole
// characters, selection a frame after focus, password masking, saving to the player preferences
// and the touch-screen keyboard stand-in.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UIInput.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowUIInputTests
{
using Label = Skarrow_UILabel_t;
using Input = Skarrow_UIInput_t;

// Runs labels and input fields inside the engine's UI test screen and compares the text, indices
// and geometry they produce. The fixture builds a font with fixed metrics, so expected positions
// follow from simple sums: glyphs are 8 apart and 6 wide. Fields share static state for the
// selection, the scroll start and the keyboard, which is why it is reset around each test. Focus
// takes effect in a later frame, so tests that select a field run frames before they read its
// caret or label.
class UIToolkitTextFields : public SkarrowUIScreenTest
{
protected:
    // The base class sets up first here and tears down last below, so the resets in between run
    // while its environment is up.
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(-1);
        // The call record is shared between tests, and the keyboard test compares the whole of it,
        // so leftovers from an earlier test would make it fail.
        SkarrowTestRecord::Calls().clear();
        Reset();
    }
    void TearDown() override
    {
        // Takes the focus away while the statics still name the selected field, and clears those
        // statics afterwards.
        Skarrow_UICamera_set_selectedObject(nullptr, nullptr);
        Reset();
        // Several tests switch the platform to 13. Putting -1 back keeps that choice from reaching
        // the next test.
        SetRuntimePlatformForTests(-1);
        SkarrowUIScreenTest::TearDown();
    }
    static void Reset()
    {
        // These are class statics and outlive any one field. A draw start left over from a
        // scrolled field, for example, would carry over to the next one.
        Skarrow_UIInput_StaticFields* s = Skarrow_UIInput_Statics(GameClass("UIInput"));
        s->selection = nullptr;
        s->current = nullptr;
        s->mDrawStart = 0;
        s->mKeyboard = nullptr;
        s->mWaitForKeyboard = false;
        s->mIgnoreKey = -1;
    }
    static QorvString* S(const char16_t* text)
    {
        // The length is counted in UTF-16 units up to the terminating zero, so a character outside
        // the basic plane counts as two.
        return qorv::vm::String::NewUtf16(text, int32_t(std::char_traits<char16_t>::length(text)));
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    static std::u16string U(QorvString* s)
    {
        // A null string becomes the text <null>, so the tables below can list null as an ordinary
        // expected value and a failure prints readably.
        return s == nullptr ? u"<null>" : std::u16string(qorv::codegen::StringView(s));
    }
    static std::string A(QorvString* s)
    {
        std::string out;
        // Each UTF-16 unit is cut down to one char, so this suits ASCII results. Tests with other
        // characters compare through U.
        for (char16_t c : U(s))
            out += char(c);
        return out;
    }
    // Every printable ASCII character a glyph 6 x size pixels with an advance of 8.
    static Skarrow_UIFont_t* NewFont(int32_t size)
    {
        auto* font = AddScript<Skarrow_UIFont_t>(Make("Font"), GameClass("UIFont"));
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, size, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, size, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, 256, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, 256, nullptr);
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            // The glyphs form a grid of sixteen to a row. With size 16, 'A' (65) sits in column 1
            // of row 4, at x 8 and y 64, and the last row ends at y 128, inside the 256 pixel
            // texture.
            g->x = (ch % 16) * 8;
            g->y = (ch / 16) * size;
            // The space has no area of its own but still advances by 8, so it takes up room in a
            // line without any visible glyph.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : size;
            g->advance = 8;
        }
        return font;
    }
    static Label* NewLabel(const char* text, int32_t w = 200, int32_t h = 40, GameObject* go = nullptr)
    {
        auto* label = AddScript<Label>(go != nullptr ? go : Make("Label"), GameClass("UILabel"));
        // The font and the size are in place before the text is set, and each label gets a font of
        // its own.
        Skarrow_UILabel_set_bitmapFont(label, NewFont(16), nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), w, h, nullptr);
        Skarrow_UILabel_set_text(label, S(text), nullptr);
        return label;
    }
    // A field on an object with a label showing the default text.
    static Input* NewField(const char* defaultText = "Name")
    {
        // The null ends the list of component names. The label and the field then go onto this
        // same object.
        GameObject* go = CreateGameObject("Field", "Transform", "BoxCollider", nullptr);
        Label* label = NewLabel(defaultText, 200, 40, go);
        auto* input = AddScript<Input>(go, GameClass("UIInput"));
        input->label = label;
        return input;
    }
    // Each UTF-16 unit goes in through its own Insert call, as a key press would, so validation
    // sees the text typed so far. A surrogate pair would arrive as two halves, so the tests with
    // one call Insert directly.
    static void Type(Input* input, const std::u16string& text)
    {
        for (char16_t c : text)
            Skarrow_UIInput_Insert(input, qorv::vm::String::NewUtf16(&c, 1), nullptr);
    }
    static bool HasKey(const char* key) { return VexelEngine_PlayerPrefs_HasKey_Wrapper(S(key), nullptr); }
    SkarrowTests_DelegateTarget_t* Target()
    {
        // Created on first use and kept for the rest of the test. GoogleTest builds a new fixture
        // object for each test, so the pointer starts out null every time.
        if (m_Target == nullptr)
            m_Target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(
                NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

// ---- Label queries

TEST_F(UIToolkitTextFields, AnEmptyLabelAnswersZeroAndNull)
{
    Label* label = NewLabel("");
    EXPECT_EQ(Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(label, Vector2f(5, -5), true,
                                                                                 nullptr),
              0);
    EXPECT_EQ(Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(label, Vector2f(5, -5),
                                                                                 false, nullptr),
              0);
    // 274 is the down key, as in the caret test further on. Start and end are both 0 in an empty
    // text, so there is nowhere to move.
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 0, 274, nullptr), 0);
    EXPECT_EQ(Skarrow_UILabel_GetWordAtCharacterIndex(label, 0, nullptr), nullptr);
    EXPECT_EQ(Skarrow_UILabel_GetUrlAtCharacterIndex(label, 0, nullptr), nullptr);
}

TEST_F(UIToolkitTextFields, WordsRunFromTheLastSpaceToTheNextSeparator)
{
    Label* label = NewLabel("ab cd");
    const struct
    {
        int32_t index;
        const char* word;
    } cases[] = {{0, "ab"}, {1, "ab"}, {3, "cd"}, {4, "cd"}, {-1, "<null>"}, {5, "<null>"}};
    // "ab cd" has five characters, so -1 and 5 are the first indices outside it on either side.
    // Both give null and not an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(A(Skarrow_UILabel_GetWordAtCharacterIndex(label, c.index, nullptr)), c.word) << c.index;
    Skarrow_UILabel_set_text(label, S("one, two."), nullptr);
    // In "one, two." the comma is index 3, the space 4 and the t 5. The comma still answers "one",
    // without itself in the result, while the space belongs to no word.
    EXPECT_EQ(A(Skarrow_UILabel_GetWordAtCharacterIndex(label, 5, nullptr)), "two");
    EXPECT_EQ(A(Skarrow_UILabel_GetWordAtCharacterIndex(label, 3, nullptr)), "one");
    EXPECT_EQ(A(Skarrow_UILabel_GetWordAtCharacterIndex(label, 4, nullptr)), "<null>");
}

TEST_F(UIToolkitTextFields, LinksAnswerTheirTargetInsideTheTagsOnly)
{
    //                      0         1         2         3
    //                      0123456789012345678901234567890123456
    Label* label = NewLabel("go [url=home]here[/url] or there now");
    // The opening tag covers indices 3 to 12, the link text 13 to 16 and the closing tag 17 to 22.
    // The text is 36 characters long, so the last six begin at 30.
    const struct
    {
        int32_t index;
        const char* url;
    } cases[] = {
        {3, "home"},    // the opening bracket itself
        {5, "home"},    // inside the opening tag
        {14, "home"},   // the link text
        {1, "<null>"},  // before any link
        {27, "<null>"}, // after the closing tag
        {31, "<null>"}, // in the last six characters
        {-1, "<null>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(A(Skarrow_UILabel_GetUrlAtCharacterIndex(label, c.index, nullptr)), c.url) << c.index;
    Skarrow_UILabel_set_text(label, S("see [url=x]tail"), nullptr);
    // Index 11 is the t of "tail". It follows an opening tag that is never closed, and it also
    // falls in the last six of the fifteen characters.
    EXPECT_EQ(A(Skarrow_UILabel_GetUrlAtCharacterIndex(label, 11, nullptr)), "<null>");
}

TEST_F(UIToolkitTextFields, CaretMovesByLineAndToTheEnds)
{
    Label* label = NewLabel("abc\ndef", 200, 60);
    // The line break counts as a character: "abc" takes 0 to 2, the break 3, and "def" 4 to 6. The
    // length, 7, is the caret position behind the f.
    const int32_t length = 7;
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 1, 273, nullptr), 0);      // up on line 1
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 5, 274, nullptr), length); // down on the last
    // Index 1 is column 1 of the first line, and column 1 of the second line is 4 + 1 = 5. The
    // next check takes the same way back.
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 1, 274, nullptr), 5);      // down keeps the column
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 5, 273, nullptr), 1);
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 5, 278, nullptr), 4); // home of line 2
    EXPECT_EQ(Skarrow_UILabel_MoveCharacterIndex(label, 2, 13, nullptr), 2);  // other keys stay
}

TEST_F(UIToolkitTextFields, CharacterUnderAPointFollowsThePivot)
{
    Label* label = NewLabel("abcd", 200, 40);
    // With this pivot the text starts at the origin and runs right and down, so points inside it
    // have a positive x and a negative y. A y of -8 is halfway down a 16 pixel line.
    Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(label), Skarrow_UIWidget_Pivot_TopLeft,
                               nullptr);
    // Glyphs are 8 apart from x 0 of a top-left pivot; the third lies at 16..22.
    EXPECT_EQ(Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(label, Vector2f(18, -8),
                                                                                 true, nullptr),
              2);
    EXPECT_EQ(Skarrow_UILabel_GetCharacterAtPosition_VexelEngine_Vector2_Boolean(label, Vector2f(17, -8),
                                                                                 false, nullptr),
              2);
    EXPECT_EQ(A(Skarrow_UILabel_GetWordAtPosition_VexelEngine_Vector2(label, Vector2f(18, -8), nullptr)),
              "abcd");
}

TEST_F(UIToolkitTextFields, AnOverlayWithoutSelectionDrawsOnlyTheCaret)
{
    Label* label = NewLabel("abcd");
    // Allocates and then constructs, as for any managed object. PrintOverlay fills the lists that
    // the constructor made.
    auto* caret = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(caret, nullptr);
    auto* highlight = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(highlight, nullptr);
    const ColorRGBAf white(1, 1, 1, 1);
    Skarrow_UILabel_PrintOverlay(label, 1, 3, caret, highlight, white, white, nullptr);
    // The caret is a single quad, hence four vertices, also while a range is selected.
    EXPECT_EQ(caret->verts->count, 4);
    EXPECT_EQ(caret->uvs->count, 4);
    EXPECT_GT(highlight->verts->count, 0);
    // A colour is needed for each vertex, because UIGeometry.WriteToBuffers refuses a geometry
    // that has fewer colours than vertices.
    EXPECT_EQ(highlight->cols->count, highlight->verts->count);
    Skarrow_UILabel_PrintOverlay(label, 2, 2, caret, highlight, white, white, nullptr);
    // The same two geometries are passed again. The caret still has four vertices and not eight,
    // and the highlight is empty, so each call replaces what the last one drew.
    EXPECT_EQ(caret->verts->count, 4);
    EXPECT_EQ(highlight->verts->count, 0);
    EXPECT_FALSE(Skarrow_UIGeometry_get_hasVertices(highlight, nullptr));
}

TEST_F(UIToolkitTextFields, WrappingAndFittingLeaveTheLabelAlone)
{
    Label* label = NewLabel("x", 40, 20);
    QorvString* wrapped = nullptr;
    // One word is about 32 pixels wide and two with their space about 70, so a 40 pixel label
    // breaks at each space, and the break takes the space's place. The label's height of 20 does
    // not cut off the second and third lines.
    EXPECT_TRUE(Skarrow_UILabel_Wrap_String_StringRef(label, S("aaaa bbbb cccc"), &wrapped, nullptr));
    EXPECT_EQ(A(wrapped), "aaaa\nbbbb\ncccc");
    // Wrap works on the string it is given and returns its result through the reference, so the
    // label's own text must not change.
    EXPECT_EQ(A(Skarrow_UILabel_get_text(label, nullptr)), "x");
    // 40 pixels hold the last five glyphs of "abcdefgh" (advance 8, the last one 6 wide).
    EXPECT_EQ(Skarrow_UILabel_CalculateOffsetToFit(label, S("abcdefgh"), nullptr), 3);
    EXPECT_EQ(Skarrow_UILabel_CalculateOffsetToFit(label, S("abc"), nullptr), 0);
}

// ---- Input fields

TEST_F(UIToolkitTextFields, ValidationKindsKeepOnlyWhatTheyAccept)
{
    // The kinds look at what is already there. Integer takes a minus only at the front, so "1-2-"
    // becomes "12", and Float drops the second point of "-1.5.2". Name capitalises after a space
    // but not after an apostrophe, folds double spaces into one, and drops the second apostrophe
    // even when it is not next to the first, as in "x'y z'".
    const struct
    {
        int32_t kind;
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {
        {Skarrow_UIInput_Validation_Integer, u"-12", u"-12"},
        {Skarrow_UIInput_Validation_Integer, u"1-2-", u"12"},
        {Skarrow_UIInput_Validation_Integer, u"--3a", u"-3"},
        {Skarrow_UIInput_Validation_Float, u"-1.5.2", u"-1.52"},
        {Skarrow_UIInput_Validation_Float, u"3-.", u"3."},
        {Skarrow_UIInput_Validation_Alphanumeric, u"a_B 9!", u"aB9"},
        {Skarrow_UIInput_Validation_Username, u"AbC1_", u"abc1"},
        {Skarrow_UIInput_Validation_Name, u"jOHN o'neil", u"John O'neil"},
        {Skarrow_UIInput_Validation_Name, u"a  b''c", u"A B'c"},
        {Skarrow_UIInput_Validation_Name, u"x'y z'", u"X'y Z"},
        {Skarrow_UIInput_Validation_Filename, u"a/b:c?d=e", u"abc?d=e"},
        {Skarrow_UIInput_Validation_Filename, u"x\"*;<>\\^`|\ty", u"xy"},
        {Skarrow_UIInput_Validation_None, u"/-'", u"/-'"},
    };
    for (const auto& c : cases)
    {
        // Each case gets a new field, because text left from the case before would change what the
        // rules accept.
        Input* input = NewField();
        input->validation = c.kind;
        Type(input, c.typed);
        EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), c.kept) << c.kind;
        // The whole-text rule agrees with typing one by one.
        EXPECT_EQ(U(Skarrow_UIInput_Validate_String(input, S(c.typed), nullptr)), c.kept) << c.kind;
    }
}

TEST_F(UIToolkitTextFields, ADisabledFieldAcceptsEveryCharacterInPerCharacterValidation)
{
    Input* input = NewField();
    input->validation = Skarrow_UIInput_Validation_Integer;
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(input), false,
                                              nullptr);
    // Integer validation would drop an x, so getting it back unchanged shows that the rule is not
    // applied while the component is disabled.
    EXPECT_EQ(Skarrow_UIInput_Validate_String_Int32_Char(input, S(""), 0, u'x', nullptr), u'x');
}

TEST_F(UIToolkitTextFields, TheLimitAndBackspaceNeverSplitASurrogatePair)
{
    // This character takes two UTF-16 units, and the limit counts units, so with a limit of 3 it
    // fits after one letter but not after two.
    const std::u16string face = u"\U0001F600";
    Input* input = NewField();
    input->characterLimit = 3;
    Skarrow_UIInput_set_value(input, S(u"abcde"), nullptr);
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"abc");
    // Puts the caret at the end with nothing selected. A selection would be replaced by the typed
    // letter, and the full field could then accept it.
    input->mSelectionStart = input->mSelectionEnd = 3;
    Type(input, u"x");
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"abc");

    // A cut that would keep only the high half drops the pair.
    Skarrow_UIInput_set_value(input, S((u"ab" + face).c_str()), nullptr);
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"ab");
    // A pair that does not fit whole is not inserted.
    input->mSelectionStart = input->mSelectionEnd = 2;
    // Two units are taken and one is free, while the pair needs two.
    Skarrow_UIInput_Insert(input, S(face.c_str()), nullptr);
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"ab");
    // One that fits is, and backspace takes it out whole.
    Skarrow_UIInput_set_value(input, S(u"a"), nullptr);
    input->mSelectionStart = input->mSelectionEnd = 1;
    Skarrow_UIInput_Insert(input, S(face.c_str()), nullptr);
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"a" + face);
    // The caret moves by units as well: from 1 it passes both halves of the pair and lands on 3.
    EXPECT_EQ(input->mSelectionEnd, 3);
    // One backspace removes two units here, so no lone half stays in the text.
    Skarrow_UIInput_Backspace(input, nullptr);
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"a");
    Skarrow_UIInput_Backspace(input, nullptr);
    // The backspace before this one removed the "a". This one meets an empty field and must leave
    // it empty.
    Skarrow_UIInput_Backspace(input, nullptr);
    EXPECT_EQ(U(Skarrow_UIInput_get_value(input, nullptr)), u"");
}

TEST_F(UIToolkitTextFields, SelectingSelectsAllTextInTheFrameAfterTheSelection)
{
    // Tests that read the caret and selection run with platform 13, while the touch keyboard test
    // stays on the -1 from SetUp.
    SetRuntimePlatformForTests(13);
    for (bool selectAll : {true, false})
    {
        Input* input = NewField();
        input->selectAllOnFocus = selectAll;
        Skarrow_UIInput_set_value(input, S("hello"), nullptr);
        Skarrow_UIInput_set_isSelected(input, true, nullptr);
        ASSERT_TRUE(Skarrow_UIInput_get_isSelected(input, nullptr));
        // The field already counts as selected, but its selection is not worked out before the
        // next frame, so the end still reads 0.
        EXPECT_EQ(Skarrow_UIInput_get_selectionEnd(input, nullptr), 0) << selectAll;
        RunFrames(1);
        // "hello" has five characters. Selecting all gives the range 0 to 5, and otherwise both
        // ends sit at 5, which is an empty selection with the caret behind the text.
        EXPECT_EQ(Skarrow_UIInput_get_selectionStart(input, nullptr), selectAll ? 0 : 5) << selectAll;
        EXPECT_EQ(Skarrow_UIInput_get_selectionEnd(input, nullptr), 5) << selectAll;
        EXPECT_EQ(A(Skarrow_UIInput_GetSelection(input, nullptr)), selectAll ? "hello" : "") << selectAll;
        // Lets go of the focus before the next round, because the selected field is held in a
        // static shared by all fields.
        Skarrow_UIInput_set_isSelected(input, false, nullptr);
        EXPECT_FALSE(Skarrow_UIInput_get_isSelected(input, nullptr));
    }
}

TEST_F(UIToolkitTextFields, APasswordShowsAsterisksWhileTheCaretCountsTheValue)
{
    SetRuntimePlatformForTests(13);
    Input* input = NewField();
    input->inputType = Skarrow_UIInput_InputType_Password;
    Skarrow_UIInput_set_value(input, S("abcd"), nullptr);
    EXPECT_EQ(A(Skarrow_UILabel_get_text(input->label, nullptr)), "****");
    Skarrow_UIInput_set_isSelected(input, true, nullptr);
    RunFrames(1);
    EXPECT_EQ(A(Skarrow_UILabel_get_text(input->label, nullptr)), "****");
    EXPECT_EQ(Skarrow_UIInput_get_cursorPosition(input, nullptr), 4);
    ASSERT_NE(Skarrow_UIInput_get_caret(input, nullptr), nullptr);
    // Both ends move to 2, which leaves no selection. The text left of the caret is then the first
    // two characters of the real value, although the label shows asterisks.
    Skarrow_UIInput_set_selectionStart(input, 2, nullptr);
    Skarrow_UIInput_set_cursorPosition(input, 2, nullptr);
    EXPECT_EQ(A(Skarrow_UILabel_get_text(input->label, nullptr)), "****");
    EXPECT_EQ(A(Skarrow_UIInput_GetLeftText(input, nullptr)), "ab");
}

TEST_F(UIToolkitTextFields, TheSavedValueFollowsTheFieldAndAnEmptyTextDeletesIt)
{
    Input* input = NewField();
    input->savedKey = S("ui201.name");
    // The key is set before the value, and setting the value stores it at once, without a Submit.
    Skarrow_UIInput_set_value(input, S("Bob"), nullptr);
    ASSERT_TRUE(HasKey("ui201.name"));
    EXPECT_EQ(A(VexelEngine_PlayerPrefs_GetString_String(S("ui201.name"), nullptr)), "Bob");
    Skarrow_UIInput_set_value(input, S(""), nullptr);
    EXPECT_FALSE(HasKey("ui201.name"));

    // A new field loads the stored value in Start; the initial value stays when nothing is stored.
    VexelEngine_PlayerPrefs_SetString(S("ui201.name"), S("Ann"), nullptr);
    Input* loaded = NewField();
    loaded->savedKey = S("ui201.name");
    // Start is called directly, so the stored value is read here without running a frame.
    Skarrow_UIInput_Start(loaded, nullptr);
    EXPECT_EQ(A(Skarrow_UIInput_get_value(loaded, nullptr)), "Ann");
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("ui201.name"), nullptr);
    Input* fresh = NewField();
    fresh->savedKey = S("ui201.name");
    // The doubled backslash puts a backslash and an n into the string, two characters, and Start
    // turns them into a real line break. The value is written to the member directly, so the
    // setter does not touch it first.
    fresh->mValue = S("line\\nbreak");
    Skarrow_UIInput_Start(fresh, nullptr);
    EXPECT_EQ(A(Skarrow_UIInput_get_value(fresh, nullptr)), "line\nbreak");
}

TEST_F(UIToolkitTextFields, APasswordIsNeverWrittenToThePreferencesAndTheRefusalIsLoggedOnce)
{
    Input* input = NewField();
    input->inputType = Skarrow_UIInput_InputType_Password;
    input->savedKey = S("ui201.secret");
    Skarrow_UIInput_set_value(input, S("hunter2"), nullptr);
    // Setting the value, submitting and setting it again are three occasions to save. None may
    // write the key, and together they may log one refusal.
    Skarrow_UIInput_Submit(input, nullptr);
    Skarrow_UIInput_set_value(input, S("other"), nullptr);
    EXPECT_FALSE(HasKey("ui201.secret"));
    size_t refusals = 0;
    for (const CapturedLog& entry : m_Log.Messages())
        if (entry.message.find("password") != std::string::npos)
            ++refusals;
    EXPECT_EQ(refusals, 1u);
    // The refusal may say that a password was not stored, but it must not quote the text.
    EXPECT_FALSE(m_Log.Contains("hunter2"));
}

TEST_F(UIToolkitTextFields, CancellingTheTouchKeyboardSkipsSubmitButRemovesTheFocus)
{
    for (bool cancel : {true, false})
    {
        // Both rounds write to the same record, so it is emptied for each one.
        SkarrowTestRecord::Calls().clear();
        Input* input = NewField();
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            input->onSubmit, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr), false, nullptr);
        Skarrow_UIInput_set_isSelected(input, true, nullptr);
        // The keyboard does not open within the call that selects the field, so frames have to
        // pass before it is active.
        RunFrames(2);
        ASSERT_TRUE(KeyboardIsActive()) << cancel;
        ASSERT_TRUE(KeyboardUserEdits("typed"));
        // The edit is made on the keyboard, and the field takes it over when the next frame runs.
        RunFrames(1);
        EXPECT_EQ(A(Skarrow_UIInput_get_value(input, nullptr)), "typed") << cancel;
        if (cancel)
            KeyboardUserCancels();
        else
            KeyboardUserPressesDone();
        RunFrames(1);
        // CallbackA records "A;". Done must submit exactly once, and cancelling must leave the
        // record empty, while both end with the field deselected.
        EXPECT_EQ(SkarrowTestRecord::Calls(), cancel ? "" : "A;") << cancel;
        EXPECT_FALSE(Skarrow_UIInput_get_isSelected(input, nullptr)) << cancel;
    }
}
TEST_F(UIToolkitTextFields, AClippedOneLineFieldScrollsWithTheCaretAndSwitchesThePivotSide)
{
    SetRuntimePlatformForTests(13);
    Input* input = NewField("");
    Label* label = input->label;
    auto* lw = reinterpret_cast<Skarrow_UIWidget_t*>(label);
    // 40 pixels show five glyphs.
    Skarrow_UIWidget_SetDimensions(lw, 40, 20, nullptr);
    // Left is the pivot the field has to put back later. It is set before the field is selected,
    // so that is the value remembered.
    Skarrow_UIWidget_set_pivot(lw, Skarrow_UIWidget_Pivot_Left, nullptr);
    // A fixed size and a single line are what make the field scroll its text, because the label
    // can then neither grow nor wrap.
    Skarrow_UILabel_set_overflowMethod(label, Skarrow_UILabel_Overflow_ClampContent, nullptr);
    Skarrow_UILabel_set_maxLineCount(label, 1, nullptr);
    Skarrow_UIInput_set_value(input, S("abcdefgh"), nullptr);
    Skarrow_UIInput_set_isSelected(input, true, nullptr);
    RunFrames(1);
    // The caret at the end: the start scrolls out and the text hangs on the right.
    EXPECT_EQ(Skarrow_UIInput_get_cursorPosition(input, nullptr), 8);
    // The same sum as in the fitting test: five of the eight glyphs fit in 40 pixels, so drawing
    // starts at index 3.
    EXPECT_EQ(A(Skarrow_UILabel_get_text(label, nullptr)), "defgh");
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(lw, nullptr), Skarrow_UIWidget_Pivot_Right);
    // Moving the caret before the draw start scrolls back and hangs the text on the left.
    Skarrow_UIInput_set_selectionStart(input, 1, nullptr);
    Skarrow_UIInput_set_cursorPosition(input, 1, nullptr);
    EXPECT_EQ(A(Skarrow_UILabel_get_text(label, nullptr)), "bcdefgh");
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(lw, nullptr), Skarrow_UIWidget_Pivot_Left);
    // A text that fits needs no scrolling and gets the stored pivot back.
    Skarrow_UIInput_set_value(input, S("abc"), nullptr);
    EXPECT_EQ(A(Skarrow_UILabel_get_text(label, nullptr)), "abc");
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(lw, nullptr), Skarrow_UIWidget_Pivot_Left);
    // Deselected, the label shows the whole value.
    Skarrow_UIInput_set_value(input, S("abcdefgh"), nullptr);
    Skarrow_UIInput_set_isSelected(input, false, nullptr);
    EXPECT_EQ(A(Skarrow_UILabel_get_text(label, nullptr)), "abcdefgh");
}
} // namespace SkarrowUIInputTests
