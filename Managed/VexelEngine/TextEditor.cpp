// VexelEngine.TextEditor (TextEditor.decl): the text of a GUI text field with its cursor and
// selection indices, kept within the text by every setter, and the copy buffer operations.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/TextEditor.h"
#include "VexelEngine/TextEditor.usages.h"

using qorv::codegen::CallMethod;

namespace
{
using Editor = VexelEngine_TextEditor_t;

// Borrows the characters of the current string without owning them, so the view has to be taken
// again once m_Text is replaced.
std::u16string_view TextOf(Editor* self)
{
    return qorv::codegen::StringView(qorv::codegen::NullCheck(self->m_Content)->m_Text);
}

// Counts UTF-16 code units, not visible characters: a symbol stored as a surrogate pair adds 2.
// The cursor and selection indices use the same unit.
int32_t Length(Editor* self)
{
    return int32_t(TextOf(self).size());
}

// The upper bound is the length itself, since an index may stand behind the last character. With a
// text of 5 units, -3 becomes 0, 9 becomes 5 and 5 stays.
int32_t ClampIndex(Editor* self, int32_t value)
{
    return std::clamp(value, 0, Length(self));
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// Both setters in one place so that every path that moves the cursor reveals it.
void SetCursor(Editor* self, int32_t value)
{
    const int32_t old = self->m_CursorIndex;
    self->m_CursorIndex = ClampIndex(self, value);
    // The comparison uses the clamped value: with the cursor at 5 in a text of 5, a request for 9
    // changes nothing and requests no reveal.
    if (self->m_CursorIndex != old)
        self->m_RevealCursor = true;
}

void SetSelect(Editor* self, int32_t value)
{
    self->m_SelectIndex = ClampIndex(self, value);
}

void ClearCursorPos(Editor* self)
{
    self->hasHorizontalCursorPos = false;
    self->m_iAltCursorPos = -1;
}

// The new text goes in first because the clamps measure the current content. Setting both indices
// to their own values then pulls them back into range: cursor 8 becomes 5 when the new text has 5
// units, while an index that still fits is kept.
void SetText(Editor* self, QorvString* value)
{
    qorv::codegen::NullCheck(self->m_Content)->m_Text = value;
    SetCursor(self, self->m_CursorIndex);
    SetSelect(self, self->m_SelectIndex);
}
} // namespace

extern "C" void VexelEngine_TextEditor_ctor(Editor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextEditor_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    self->keyboardOnScreen = nullptr;
    self->controlID = 0;
    self->style = VexelEngine_GUIStyle_get_none(QORV_METHOD("VexelEngine.GUIStyle::get_none"));
    self->multiline = false;
    self->hasHorizontalCursorPos = false;
    self->isPasswordField = false;
    self->m_HasFocus = false;
    self->scrollOffset = Vector2f(0.0f, 0.0f);
    auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(QORV_CLASS("VexelEngine.GUIContent"));
    VexelEngine_GUIContent_ctor(content, QORV_METHOD("VexelEngine.GUIContent::.ctor()"));
    // The setters reach the text through m_Content and null-check it, so it must be assigned
    // before any of them runs on this object.
    self->m_Content = content;
    // Written directly, not through the setters, as zero is valid for any text and needs no clamp.
    self->m_CursorIndex = 0;
    self->m_SelectIndex = 0;
    self->m_RevealCursor = false;
    self->m_MouseDragSelectsWholeWords = false;
    self->m_DblClickInitPos = 0;
    self->m_DblClickSnap = 0;
    self->m_iAltCursorPos = -1;
}

extern "C" QorvString* VexelEngine_TextEditor_get_text(Editor* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->m_Content)->m_Text;
}

extern "C" void VexelEngine_TextEditor_set_text(Editor* self, QorvString* value, const QorvMethod*)
{
    SetText(qorv::codegen::NullCheck(self), value);
}

extern "C" int32_t VexelEngine_TextEditor_get_cursorIndex(Editor* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_CursorIndex;
}

extern "C" void VexelEngine_TextEditor_set_cursorIndex(Editor* self, int32_t value, const QorvMethod*)
{
    SetCursor(qorv::codegen::NullCheck(self), value);
}

extern "C" int32_t VexelEngine_TextEditor_get_selectIndex(Editor* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_SelectIndex;
}

extern "C" void VexelEngine_TextEditor_set_selectIndex(Editor* self, int32_t value, const QorvMethod*)
{
    SetSelect(qorv::codegen::NullCheck(self), value);
}

extern "C" void VexelEngine_TextEditor_ClearCursorPos(Editor* self, const QorvMethod*)
{
    ClearCursorPos(qorv::codegen::NullCheck(self));
}

extern "C" void VexelEngine_TextEditor_SelectAll(Editor* self, const QorvMethod*)
{
    // The file-local helpers dereference self unchecked, so the entry points check it before
    // calling them.
    qorv::codegen::NullCheck(self);
    // The cursor goes to the start and the selection index to the end, so here the cursor is the
    // lower of the two.
    SetCursor(self, 0);
    SetSelect(self, Length(self));
    ClearCursorPos(self);
}

// A multiline field gets both indices at 0, which is an empty selection; a single-line field gets
// its whole text selected.
extern "C" void VexelEngine_TextEditor_OnFocus(Editor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextEditor_OnFocus);
    qorv::codegen::NullCheck(self);
    if (self->multiline)
    {
        SetCursor(self, 0);
        SetSelect(self, 0);
    }
    else
        VexelEngine_TextEditor_SelectAll(self, QORV_METHOD("VexelEngine.TextEditor::SelectAll"));
    self->m_HasFocus = true;
}

// Returns false and changes nothing when the selection is empty. Otherwise both indices end at the
// start of the removed range.
extern "C" bool VexelEngine_TextEditor_DeleteSelection(Editor* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The cursor may lie on either side of the selection index, so the range is ordered first. For
    // "hello world" with cursor 8 and selection index 2, units 2 to 7 go and "herld" remains, with
    // both indices at 2.
    const int32_t from = std::min(self->m_CursorIndex, self->m_SelectIndex);
    const int32_t to = std::max(self->m_CursorIndex, self->m_SelectIndex);
    if (from == to)
        return false;
    const std::u16string_view text = TextOf(self);
    std::u16string kept(text.substr(0, size_t(from)));
    kept.append(text.substr(size_t(to)));
    qorv::codegen::NullCheck(self->m_Content)->m_Text = NewText(kept);
    SetCursor(self, from);
    SetSelect(self, from);
    ClearCursorPos(self);
    return true;
}

extern "C" void VexelEngine_TextEditor_ReplaceSelection(Editor* self, QorvString* replace,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextEditor_ReplaceSelection);
    // Afterwards both indices are equal, whether or not something was selected, so the cursor
    // alone marks the insertion point.
    VexelEngine_TextEditor_DeleteSelection(self, QORV_METHOD("VexelEngine.TextEditor::DeleteSelection"));
    if (replace == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentNullException("value"));
    // Read only after the deletion, which may have put a new string in m_Content.
    const std::u16string_view text = TextOf(self);
    const size_t at = size_t(self->m_CursorIndex);
    std::u16string joined(text.substr(0, at));
    joined.append(qorv::codegen::StringView(replace));
    joined.append(text.substr(at));
    self->m_Content->m_Text = NewText(joined);
    // Computed from the old cursor but applied after the joined text is stored. Appending "cd" to
    // "ab" at 2 gives 4, which a clamp against the old text would cut to 2.
    const int32_t end = self->m_CursorIndex + replace->length;
    SetCursor(self, end);
    SetSelect(self, end);
    ClearCursorPos(self);
}

extern "C" void VexelEngine_TextEditor_Copy(Editor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextEditor_Copy);
    qorv::codegen::NullCheck(self);
    // In both cases the system copy buffer keeps its previous content.
    if (self->m_CursorIndex == self->m_SelectIndex || self->isPasswordField)
        return;
    const int32_t from = std::min(self->m_CursorIndex, self->m_SelectIndex);
    const int32_t to = std::max(self->m_CursorIndex, self->m_SelectIndex);
    VexelEngine_GUIUtility_set_systemCopyBuffer_Wrapper(
        NewText(TextOf(self).substr(size_t(from), size_t(to - from))),
        QORV_METHOD("VexelEngine.GUIUtility::set_systemCopyBuffer"));
}

extern "C" QorvString* VexelEngine_TextEditor_ReplaceNewlines(QorvString* text, const QorvMethod*)
{
    std::u16string out;
    const std::u16string_view in = qorv::codegen::StringView(qorv::codegen::NullCheck(text));
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Skips the first half of a CR LF pair so that the pair yields one space: "a\r\nb" becomes
        // "a b". A lone CR or LF also becomes one space, while LF followed by CR gives two.
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n')
            ++i;
        out.push_back(in[i] == u'\n' || in[i] == u'\r' ? u' ' : in[i]);
    }
    return NewText(out);
}

extern "C" bool VexelEngine_TextEditor_Paste(Editor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextEditor_Paste);
    qorv::codegen::NullCheck(self);
    QorvString* pasted = VexelEngine_GUIUtility_get_systemCopyBuffer_Wrapper(
        QORV_METHOD("VexelEngine.GUIUtility::get_systemCopyBuffer"));
    // Leaving here keeps the current selection, which ReplaceSelection would delete even for an
    // empty string.
    if (pasted == nullptr || pasted->length == 0)
        return false;
    // Line breaks survive only in a multiline field; otherwise they are turned into spaces before
    // insertion.
    if (!self->multiline)
        pasted = VexelEngine_TextEditor_ReplaceNewlines(
            pasted, QORV_METHOD("VexelEngine.TextEditor::ReplaceNewlines"));
    VexelEngine_TextEditor_ReplaceSelection(self, pasted,
                                            QORV_METHOD("VexelEngine.TextEditor::ReplaceSelection"));
    return true;
}
