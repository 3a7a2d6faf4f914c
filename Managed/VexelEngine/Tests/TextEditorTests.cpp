// The text editor's state: indices kept within the text, focus and selection, deleting and replacing
// the selection, and copying and pasting through the copy buffer (line breaks of a single-line
// field become blanks; a password field copies nothing).
#include <gtest/gtest.h>
#include <string>
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/TextEditor.h"

namespace
{
using qorv::test::Utf8;

// Drives the script-side text editor through its generated functions and checks text, indices and
// copy buffer after each operation. The fixture builds an editor by constructor, text, cursor and
// select in that order, since the index setters clamp against the text already stored.
// Table-driven tests make a new editor for each row, so rows share nothing but the copy buffer,
// which lives outside the editor and is set again before each use.
class TextEditorState : public GUITest
{
protected:
    VexelEngine_TextEditor_t* NewEditor(const char* text, int32_t cursor = 0, int32_t select = 0)
    {
        auto* editor = qorv::codegen::New<VexelEngine_TextEditor_t>(EngineClass("TextEditor"));
        VexelEngine_TextEditor_ctor(editor, nullptr);
        // The text must come before the indices: the constructor leaves it empty, and a cursor of
        // 2 set at that point would be stored as 0.
        VexelEngine_TextEditor_set_text(editor, qorv::codegen::NewString(text), nullptr);
        VexelEngine_TextEditor_set_cursorIndex(editor, cursor, nullptr);
        VexelEngine_TextEditor_set_selectIndex(editor, select, nullptr);
        return editor;
    }
    static std::string Text(VexelEngine_TextEditor_t* editor)
    {
        return Utf8(VexelEngine_TextEditor_get_text(editor, nullptr));
    }
    static void SetBuffer(const char* text)
    {
        VexelEngine_GUIUtility_set_systemCopyBuffer_Wrapper(qorv::codegen::NewString(text), nullptr);
    }
    static std::string Buffer() { return Utf8(VexelEngine_GUIUtility_get_systemCopyBuffer_Wrapper(nullptr)); }
};

TEST_F(TextEditorState, AFreshEditorIsEmptyWithTheAlternativeCursorUnset)
{
    // NewEditor is avoided here because its set_text call would hide the text the constructor
    // leaves.
    auto* editor = qorv::codegen::New<VexelEngine_TextEditor_t>(EngineClass("TextEditor"));
    VexelEngine_TextEditor_ctor(editor, nullptr);
    EXPECT_EQ(Text(editor), "");
    EXPECT_EQ(editor->m_iAltCursorPos, -1);
    // This compares references, so get_none has to hand out the same style object on each call.
    EXPECT_EQ(editor->style, VexelEngine_GUIStyle_get_none(nullptr));
}

TEST_F(TextEditorState, IndicesStayWithinTheText)
{
    struct Case
    {
        const char* name;
        int32_t cursor, select;
        int32_t storedCursor, storedSelect;
    };
    // In "abc" the valid indices are 0 to 3: an index equal to the length is the place after the
    // last character, so 1000 becomes 3 and not 2.
    const Case cases[] = {
        {"-5 stores 0", -5, 1, 0, 1}, {"1000 stores the length", 2, 1000, 2, 3}, {"inside", 1, 2, 1, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VexelEngine_TextEditor_t* editor = NewEditor("abc", c.cursor, c.select);
        EXPECT_EQ(VexelEngine_TextEditor_get_cursorIndex(editor, nullptr), c.storedCursor);
        EXPECT_EQ(VexelEngine_TextEditor_get_selectIndex(editor, nullptr), c.storedSelect);
    }
    VexelEngine_TextEditor_t* editor = NewEditor("abcdef", 6, 5);
    VexelEngine_TextEditor_set_text(editor, qorv::codegen::NewString("ab"), nullptr);
    // The fields are read instead of the getters, which proves that set_text itself stored the
    // clamped values 6 to 2 and 5 to 2.
    EXPECT_EQ(editor->m_CursorIndex, 2) << "a shorter text pulls both indices back";
    EXPECT_EQ(editor->m_SelectIndex, 2);
}

TEST_F(TextEditorState, MovingTheCursorRevealsItAndFocusSelectsBySingleOrMultiline)
{
    VexelEngine_TextEditor_t* editor = NewEditor("abc");
    // NewEditor did call set_cursorIndex, but with the value already stored; only a real change of
    // the cursor raises the reveal flag.
    EXPECT_FALSE(editor->m_RevealCursor) << "the cursor stayed at 0";
    VexelEngine_TextEditor_set_cursorIndex(editor, 2, nullptr);
    EXPECT_TRUE(editor->m_RevealCursor);

    VexelEngine_TextEditor_OnFocus(editor, nullptr);
    EXPECT_EQ(editor->m_CursorIndex, 0);
    EXPECT_EQ(editor->m_SelectIndex, 3) << "a single-line field selects everything";
    EXPECT_TRUE(editor->m_HasFocus);
    // The indices start at 2 and 1 so that the collapse to 0 and 0 on focus is visible; a
    // multiline field gets no selection.
    VexelEngine_TextEditor_t* area = NewEditor("abc", 2, 1);
    area->multiline = true;
    // Raised by hand so that the check after SelectAll cannot pass merely because the flag was
    // never set.
    area->hasHorizontalCursorPos = true;
    VexelEngine_TextEditor_OnFocus(area, nullptr);
    EXPECT_EQ(area->m_CursorIndex, 0);
    EXPECT_EQ(area->m_SelectIndex, 0);
    VexelEngine_TextEditor_SelectAll(area, nullptr);
    EXPECT_FALSE(area->hasHorizontalCursorPos);
    EXPECT_EQ(area->m_iAltCursorPos, -1);
}

TEST_F(TextEditorState, DeletingAndReplacingTheSelection)
{
    struct Case
    {
        const char* name;
        int32_t cursor, select;
        const char* replacement; // null: delete only
        bool deleted;
        const char* text;
        int32_t index;
    };
    // The selection covers the characters from the lower index up to, not including, the higher
    // one, whichever of them is the cursor: 3 and 1 remove "bc" and leave both indices at 1. A
    // replacement ends with the indices after the inserted text, so "XYZ" put in at 1 gives 1 + 3
    // = 4.
    const Case cases[] = {
        {"cursor after select", 3, 1, nullptr, true, "adef", 1},
        {"cursor before select", 1, 3, nullptr, true, "adef", 1},
        {"nothing selected", 2, 2, nullptr, false, "abcdef", 2},
        {"replace", 1, 3, "XYZ", true, "aXYZdef", 4},
        {"insert at the cursor", 6, 6, "!", false, "abcdef!", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VexelEngine_TextEditor_t* editor = NewEditor("abcdef", c.cursor, c.select);
        if (c.replacement == nullptr)
            EXPECT_EQ(VexelEngine_TextEditor_DeleteSelection(editor, nullptr), c.deleted);
        else
            VexelEngine_TextEditor_ReplaceSelection(editor, qorv::codegen::NewString(c.replacement), nullptr);
        EXPECT_EQ(Text(editor), c.text);
        EXPECT_EQ(editor->m_CursorIndex, c.index);
        EXPECT_EQ(editor->m_SelectIndex, c.index);
    }
}

// The selection goes before the null is noticed, so the exception does not roll the deletion back:
// "bc" is already gone and "adef" stays.
TEST_F(TextEditorState, ReplacingWithNullRaisesAfterTheSelectionIsDeleted)
{
    VexelEngine_TextEditor_t* editor = NewEditor("abcdef", 3, 1);
    const std::string raised =
        RaisedBy([&] { VexelEngine_TextEditor_ReplaceSelection(editor, nullptr, nullptr); });
    EXPECT_NE(raised.find("System.ArgumentNullException"), std::string::npos) << raised;
    EXPECT_EQ(Text(editor), "adef");
}

TEST_F(TextEditorState, PastingReplacesLineBreaksOfASingleLineField)
{
    struct Case
    {
        const char* name;
        const char* buffer;
        bool multiline;
        const char* text;
        bool pasted;
    };
    // A CR LF pair has to be treated before lone CR or LF characters; replacing each character by
    // itself would turn the third row into "a", two blanks, "b c". Paste reports false when there
    // is nothing to insert.
    const Case cases[] = {
        {"single line", "a\nb", false, "[a b]", true},
        {"multiline keeps it", "a\nb", true, "[a\nb]", true},
        {"CR LF is one blank", "a\r\nb\rc", false, "[a b c]", true},
        {"an empty buffer pastes nothing", "", false, "[]", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetBuffer(c.buffer);
        // The cursor stands between the brackets, so the result also shows that the text goes in
        // at the cursor and not at either end.
        VexelEngine_TextEditor_t* editor = NewEditor("[]", 1, 1);
        editor->multiline = c.multiline;
        EXPECT_EQ(VexelEngine_TextEditor_Paste(editor, nullptr), c.pasted);
        EXPECT_EQ(Text(editor), c.text);
    }
}

TEST_F(TextEditorState, CopyTakesTheSelectionExceptInAPasswordField)
{
    struct Case
    {
        const char* name;
        int32_t cursor, select;
        bool password;
        const char* buffer;
    };
    // Cursor 4 and select 1 cover the characters 1 to 3, "bcd". The other two rows expect the
    // seeded text, meaning that Copy leaves the buffer alone instead of emptying it.
    const Case cases[] = {{"selection", 4, 1, false, "bcd"},
                          {"password field", 4, 1, true, "kept"},
                          {"empty selection", 2, 2, false, "kept"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Seeded again for each row, otherwise the second row would find "bcd" left by the first.
        SetBuffer("kept");
        VexelEngine_TextEditor_t* editor = NewEditor("abcdef", c.cursor, c.select);
        editor->isPasswordField = c.password;
        VexelEngine_TextEditor_Copy(editor, nullptr);
        EXPECT_EQ(Buffer(), c.buffer);
    }
}
} // namespace
