// Skarrow.UITextList and Skarrow.UISnapshotPoint (UITextList.decl): the shared paragraph history,
// wrapping, the visible window of lines and scrolling. Setting a label's text, pivot or overflow
// runs no game code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UISnapshotPoint.h"
#include "Skarrow/UITextList.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "Skarrow/UITextList.usages.h"

namespace UITextListBodies
{
using TextList = Skarrow_UITextList_t;
using Paragraph = Skarrow_UITextList_Paragraph_t;
using ParagraphList = System_Collections_Generic_List_1_Skarrow_UITextList_Paragraph_t;
using ParagraphListOps = qorv::corlib::ListOps<ParagraphList, Paragraph*>;
using History = System_Collections_Generic_Dictionary_2_String_System_Collections_Generic_List_1_Skarrow_UITextList_Paragraph_t;
using HistoryOps = qorv::corlib::DictionaryOps<History, QorvString*, ParagraphList*>;
using NameList = System_Collections_Generic_List_1_String_t;
using NameListOps = qorv::corlib::ListOps<NameList, QorvString*>;

// UITextList.MaxHistoryNames.
constexpr int32_t kMaxHistoryNames = 256;

// A null string reads as empty, so callers can compare, search and append without a test of their
// own. The view borrows the string's characters and must not outlive them.
std::u16string_view View(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text);
}

// The length is passed explicitly, so a slice from the middle of a larger text works without a
// terminator.
QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// Takes the element at the index out of the list, keeping the order of the rest.
template <class List, class E> E RemoveAt(List* list, int32_t index)
{
    // The index is not checked here, so the caller must make sure it is below _size. Removing
    // index 0 from a, b, c leaves b, c and a size of 2.
    E taken = qorv::codegen::ArrayElement<E>(list->_items, index);
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<E>(list->_items, i) = qorv::codegen::ArrayElement<E>(list->_items, i + 1);
    // The vacated last slot is cleared so that the list's array no longer keeps that element
    // alive.
    qorv::codegen::ArrayElement<E>(list->_items, list->_size - 1) = E{};
    --list->_size;
    // The version changes with the contents, which is how a running enumerator of the list notices
    // a modification.
    ++list->_version;
    return taken;
}

// Does not check the label; callers test Valid first.
Skarrow_UIWidget_t* LabelWidget(TextList* self)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(self->textLabel);
}

// The order matters: the label is asked for its own state only after it is known to be alive.
bool Valid(TextList* self)
{
    return SkarrowUI::Alive(self->textLabel) && Skarrow_UILabel_get_isValid(self->textLabel, nullptr);
}

float LineHeight(TextList* self)
{
    // Gives a usable height when there is no label.
    if (!SkarrowUI::Alive(self->textLabel))
        return 20.0f;
    // Spacing can be negative, so the sum may be zero or less; FittingLines guards against that.
    return float(Skarrow_UILabel_get_fontSize(self->textLabel, nullptr) +
                 Skarrow_UILabel_get_spacingY(self->textLabel, nullptr));
}

// The lines that fit the label's height.
int32_t FittingLines(TextList* self)
{
    const float lineHeight = LineHeight(self);
    // Without a positive line height nothing is said to fit, which also avoids the division.
    // UpdateVisibleText then shows an empty text.
    if (!(lineHeight > 0.0f))
        return 0;
    // Rounded down so that no line is cut in half: a height of 100 with lines of 24 gives 4.
    return int32_t(std::floor(float(Skarrow_UIWidget_get_height(LabelWidget(self), nullptr)) / lineHeight));
}

// The number of lines that do not fit, so 30 lines with room for 4 give 26. It is 0 for an
// unusable label or when everything fits, and callers that divide by it must test for that.
int32_t ScrollHeight(TextList* self)
{
    if (!Valid(self))
        return 0;
    return std::max(0, self->mTotalLines - FittingLines(self));
}

// A paragraph added while the label was not valid has no lines yet and counts as zero.
int32_t LineCount(const Paragraph* paragraph)
{
    return paragraph == nullptr || paragraph->lines == nullptr ? 0 : qorv::codegen::ArrayLength(paragraph->lines);
}

// Splits the wrapped text at the separator into the paragraph's lines.
void SetLines(Paragraph* paragraph, std::u16string_view wrapped, char16_t separator, QorvClass* stringClass)
{
    // There is one more line than there are separators, so an empty text still yields one empty
    // line.
    int32_t count = 1;
    for (char16_t c : wrapped)
        count += c == separator ? 1 : 0;
    QorvArray* lines = qorv::codegen::NewArray(stringClass, count);
    size_t start = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // When no further separator is found, the search result is capped to the text's length and
        // the last line takes the rest. For "a", separator, "b" the pieces are 0 to 1 and 2 to 3.
        const size_t end = std::min(wrapped.find(separator, start), wrapped.size());
        qorv::codegen::ArrayElement<QorvString*>(lines, i) = NewText(wrapped.substr(start, end - start));
        start = end + 1;
    }
    paragraph->lines = lines;
}
} // namespace UITextListBodies

extern "C" void Skarrow_UITextList_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_cctor);
    Skarrow_UITextList_StaticFields* statics = Skarrow_UITextList_Statics(QORV_CLASS("Skarrow.UITextList"));
    statics->mHistory = UITextListBodies::HistoryOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Collections.Generic.List<Skarrow.UITextList.Paragraph>>"),
        0, nullptr);
    // Keeps the names in the order they were added, which the dictionary does not promise;
    // get_paragraphs needs that order to drop the oldest. The two must be changed together.
    statics->mHistoryNames =
        UITextListBodies::NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

extern "C" void Skarrow_UITextList_Paragraph_ctor(UITextListBodies::Paragraph* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_UITextList_ctor(UITextListBodies::TextList* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_ctor);
    qorv::codegen::NullCheck(self);
    // The default limit on paragraphs, which Add enforces.
    self->paragraphHistory = 100;
    // Rebuild reads only the first element of this array.
    self->mSeparator = qorv::codegen::NewArray(QORV_CLASS("System.Char"), 1);
    qorv::codegen::ArrayElement<char16_t>(self->mSeparator, 0) = u'\n';
}

// Lists are shared by object name: two text lists of the same name get the same paragraphs, and a
// new one picks up what an earlier one left. The result is cached in the component, so a later
// rename has no effect on it.
extern "C" UITextListBodies::ParagraphList* Skarrow_UITextList_get_paragraphs(UITextListBodies::TextList* self,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_get_paragraphs);
    qorv::codegen::NullCheck(self);
    if (self->mParagraphs != nullptr)
        return self->mParagraphs;
    Skarrow_UITextList_StaticFields* statics = Skarrow_UITextList_Statics(QORV_CLASS("Skarrow.UITextList"));
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    // A null key is not allowed in a dictionary, so a null name is replaced before the lookup.
    if (name == nullptr)
        name = QORV_STRING("");
    UITextListBodies::ParagraphList* found = nullptr;
    if (!UITextListBodies::HistoryOps::TryGetValue(statics->mHistory, name, &found) || found == nullptr)
    {
        // A screen naming its lists by a counter must not grow the history without end.
        if (statics->mHistoryNames->_size >= UITextListBodies::kMaxHistoryNames)
        {
            // The name added first goes, however recently it was used. A component that already
            // cached that list keeps using it, while a new one of the same name starts with an
            // empty list.
            QorvString* oldest = UITextListBodies::RemoveAt<UITextListBodies::NameList, QorvString*>(
                statics->mHistoryNames, 0);
            UITextListBodies::HistoryOps::Remove(statics->mHistory, oldest);
            std::u16string message(u"UITextList: the history keeps at most 256 names; dropped the paragraphs of \"");
            message += UITextListBodies::View(oldest);
            message += u"\"";
            VexelEngine_Debug_LogWarning_Object(reinterpret_cast<QorvObject*>(UITextListBodies::NewText(message)),
                                                nullptr);
        }
        found = UITextListBodies::ParagraphListOps::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.UITextList.Paragraph>"));
        // The dictionary entry and the name are added as a pair, so that every stored list can
        // later be found and dropped by its age.
        UITextListBodies::HistoryOps::Set(statics->mHistory, name, found);
        UITextListBodies::NameListOps::Add(statics->mHistoryNames, name);
    }
    self->mParagraphs = found;
    return found;
}

extern "C" bool Skarrow_UITextList_get_isValid(UITextListBodies::TextList* self, const QorvMethod*)
{
    return UITextListBodies::Valid(qorv::codegen::NullCheck(self));
}

extern "C" float Skarrow_UITextList_get_scrollValue(UITextListBodies::TextList* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mScroll;
}

// With a live bar, mScroll is not written here; it follows when the bar reports back through
// OnScrollBar, which Start has hooked up. Without a bar the value is stored and the text is
// refreshed directly.
extern "C" void Skarrow_UITextList_set_scrollValue(UITextListBodies::TextList* self, float value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    value = std::clamp(value, 0.0f, 1.0f);
    // An unchanged value ends here, so setting the same position twice does not build the text
    // again.
    if (!UITextListBodies::Valid(self) || value == self->mScroll)
        return;
    // The bar's change callback moves the text (and may run other script code).
    if (SkarrowUI::Alive(self->scrollBar))
    {
        Skarrow_UIProgressBar_set_value(self->scrollBar, value, nullptr);
        return;
    }
    self->mScroll = value;
    Skarrow_UITextList_UpdateVisibleText(self, nullptr);
}

extern "C" void Skarrow_UITextList_OnScrollBar(UITextListBodies::TextList* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_OnScrollBar);
    qorv::codegen::NullCheck(self);
    // The reporting bar is taken from the shared current field, which has to be set while the
    // change callback runs; without it there is no value to read.
    Skarrow_UIProgressBar_t* current = Skarrow_UIProgressBar_Statics(QORV_CLASS("Skarrow.UIProgressBar"))->current;
    if (!SkarrowUI::Alive(current))
        return;
    // Written straight to the field, because the property setter would send the value back to the
    // bar.
    self->mScroll = Skarrow_UIProgressBar_get_value(current, nullptr);
    Skarrow_UITextList_UpdateVisibleText(self, nullptr);
}

extern "C" float Skarrow_UITextList_get_lineHeight(UITextListBodies::TextList* self, const QorvMethod*)
{
    return UITextListBodies::LineHeight(qorv::codegen::NullCheck(self));
}

extern "C" int32_t Skarrow_UITextList_get_scrollHeight(UITextListBodies::TextList* self, const QorvMethod*)
{
    return UITextListBodies::ScrollHeight(qorv::codegen::NullCheck(self));
}

// The list is shared by name, so other text lists that hold it lose their paragraphs too.
extern "C" void Skarrow_UITextList_Clear(UITextListBodies::TextList* self, const QorvMethod*)
{
    UITextListBodies::ParagraphList* list = Skarrow_UITextList_get_paragraphs(qorv::codegen::NullCheck(self), nullptr);
    // The slots are cleared one by one so that the array does not keep the removed paragraphs
    // alive.
    for (int32_t i = 0; i < list->_size; ++i)
        qorv::codegen::ArrayElement<UITextListBodies::Paragraph*>(list->_items, i) = nullptr;
    list->_size = 0;
    ++list->_version;
    // Must be zero before the refresh, since UpdateVisibleText empties the label on that value.
    self->mTotalLines = 0;
    Skarrow_UITextList_UpdateVisibleText(self, nullptr);
}

// The unnamed flag is ignored. A new paragraph is created while there is room; otherwise the last
// one removed is reused. Every call wraps the whole history again through Rebuild.
extern "C" void Skarrow_UITextList_Add_String_Boolean(UITextListBodies::TextList* self, QorvString* text, bool,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_Add_String_Boolean);
    UITextListBodies::ParagraphList* list = Skarrow_UITextList_get_paragraphs(qorv::codegen::NullCheck(self), nullptr);
    UITextListBodies::Paragraph* paragraph = nullptr;
    if (list->_size < self->paragraphHistory)
    {
        paragraph = qorv::codegen::New<UITextListBodies::Paragraph>(QORV_CLASS("Skarrow.UITextList/Paragraph"));
        Skarrow_UITextList_Paragraph_ctor(paragraph, nullptr);
    }
    else
    {
        // The oldest paragraphs go until one fits: a lowered history drops the surplus too.
        while (list->_size > 1 && list->_size >= self->paragraphHistory)
            paragraph = UITextListBodies::RemoveAt<UITextListBodies::ParagraphList, UITextListBodies::Paragraph*>(list, 0);
        // With a limit of zero or less, the remaining paragraph goes as well, so only the newest
        // text is kept.
        if (list->_size == 1 && self->paragraphHistory <= 0)
            paragraph = UITextListBodies::RemoveAt<UITextListBodies::ParagraphList, UITextListBodies::Paragraph*>(list, 0);
        // Nothing was removed to reuse, as with an empty list and a limit of 0.
        if (paragraph == nullptr)
        {
            paragraph = qorv::codegen::New<UITextListBodies::Paragraph>(QORV_CLASS("Skarrow.UITextList/Paragraph"));
            Skarrow_UITextList_Paragraph_ctor(paragraph, nullptr);
        }
    }
    paragraph->text = text != nullptr ? text : QORV_STRING("");
    // A reused paragraph still carries the lines of its old text. They are dropped here because
    // Rebuild returns early while the label is not valid.
    paragraph->lines = nullptr;
    UITextListBodies::ParagraphListOps::Add(list, paragraph);
    Skarrow_UITextList_Rebuild(self, nullptr);
}

extern "C" void Skarrow_UITextList_Add_String(UITextListBodies::TextList* self, QorvString* text, const QorvMethod*)
{
    Skarrow_UITextList_Add_String_Boolean(self, text, true, nullptr);
}

extern "C" void Skarrow_UITextList_Start(UITextListBodies::TextList* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_Start);
    qorv::codegen::NullCheck(self);
    // A label assigned beforehand is kept; the search among the children is only a fallback.
    if (!SkarrowUI::Alive(self->textLabel))
        self->textLabel = reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")), nullptr));
    // The callback must be attached before the scroll position is set below, because with a bar
    // that position reaches the text only through OnScrollBar.
    if (SkarrowUI::Alive(self->scrollBar))
    {
        auto* callback =
            qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
        Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UITextList::OnScrollBar")),
                                            nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            self->scrollBar->onChange, callback, nullptr);
    }
    if (!SkarrowUI::Alive(self->textLabel))
        return;
    Skarrow_UILabel_set_overflowMethod(self->textLabel, 1, nullptr);
    // Chat starts at scroll 1, which skips all lines that do not fit and shows the end of the
    // history. The other style starts at 0, the oldest lines.
    if (self->style == Skarrow_UITextList_Style_Chat)
    {
        Skarrow_UIWidget_set_pivot(UITextListBodies::LabelWidget(self), 6, nullptr);
        Skarrow_UITextList_set_scrollValue(self, 1.0f, nullptr);
    }
    else
    {
        Skarrow_UIWidget_set_pivot(UITextListBodies::LabelWidget(self), 0, nullptr);
        Skarrow_UITextList_set_scrollValue(self, 0.0f, nullptr);
    }
}

// Polls the label's size and wraps again when it differs from the one Rebuild last recorded: the
// width decides where lines break, the height how many are shown.
extern "C" void Skarrow_UITextList_Update(UITextListBodies::TextList* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!UITextListBodies::Valid(self))
        return;
    Skarrow_UIWidget_t* label = UITextListBodies::LabelWidget(self);
    if (Skarrow_UIWidget_get_width(label, nullptr) != self->mLastWidth ||
        Skarrow_UIWidget_get_height(label, nullptr) != self->mLastHeight)
        Skarrow_UITextList_Rebuild(self, nullptr);
}

extern "C" void Skarrow_UITextList_OnScroll(UITextListBodies::TextList* self, float val, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t height = UITextListBodies::ScrollHeight(self);
    // With nothing to scroll, the division below would be by zero.
    if (height != 0)
        Skarrow_UITextList_set_scrollValue(
            self, self->mScroll - val * UITextListBodies::LineHeight(self) / float(height), nullptr);
}

extern "C" void Skarrow_UITextList_OnDrag(UITextListBodies::TextList* self, Vector2f delta, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t height = UITextListBodies::ScrollHeight(self);
    // The drag distance is turned into lines and then into a share of the hidden ones: 48 units at
    // a line height of 24 are 2 lines, and 2 / 26 is about 0.08. A positive delta moves towards
    // the newer lines, the opposite of OnScroll.
    if (height != 0)
        Skarrow_UITextList_set_scrollValue(
            self, self->mScroll + (delta.y / UITextListBodies::LineHeight(self)) / float(height), nullptr);
}

// Wraps every paragraph for the label's present size, counts the lines, updates the bar's handle
// and then refreshes the shown text. With an unusable label it changes nothing.
extern "C" void Skarrow_UITextList_Rebuild(UITextListBodies::TextList* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_Rebuild);
    qorv::codegen::NullCheck(self);
    if (!UITextListBodies::Valid(self))
        return;
    Skarrow_UIWidget_t* label = UITextListBodies::LabelWidget(self);
    // Recorded at the start so that Update does not ask for another rebuild until the size changes
    // again.
    self->mLastWidth = Skarrow_UIWidget_get_width(label, nullptr);
    self->mLastHeight = Skarrow_UIWidget_get_height(label, nullptr);
    // Wrap is given no width or font, so it depends on the shared text settings. They are applied
    // from this label first, and the two heights are overwritten afterwards; the other way round,
    // the label's settings could replace them.
    Skarrow_UILabel_ApplyTextSettings(self->textLabel, nullptr);
    Skarrow_PLIXText_StaticFields* text = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    text->alignHeight = 1000000;
    text->wrapHeight = 1000000;
    // Only the first separator character counts, with a newline as the fallback for a null or
    // empty array.
    const char16_t separator = self->mSeparator != nullptr && qorv::codegen::ArrayLength(self->mSeparator) > 0
                                   ? qorv::codegen::ArrayElement<char16_t>(self->mSeparator, 0)
                                   : u'\n';
    QorvClass* stringClass = QORV_CLASS("System.String");
    UITextListBodies::ParagraphList* list = Skarrow_UITextList_get_paragraphs(self, nullptr);
    int32_t total = 0;
    for (int32_t i = 0; i < list->_size; ++i)
    {
        UITextListBodies::Paragraph* paragraph = UITextListBodies::ParagraphListOps::Get(list, i);
        QorvString* wrapped = nullptr;
        Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean(paragraph->text, &wrapped, false, true, nullptr);
        UITextListBodies::SetLines(paragraph, UITextListBodies::View(wrapped), separator, stringClass);
        // Each paragraph adds at least 1, since even an empty one is given a single empty line.
        total += UITextListBodies::LineCount(paragraph);
    }
    // Has to be stored before the handle size is worked out, because ScrollHeight reads it.
    self->mTotalLines = total;
    // The field is typed as a progress bar, so the actual class is tested before the cast; a plain
    // progress bar gets no handle size.
    if (SkarrowUI::Alive(self->scrollBar) &&
        qorv::vm::Object::IsInst(reinterpret_cast<QorvObject*>(self->scrollBar), QORV_CLASS("Skarrow.UIScrollBar")) !=
            nullptr)
    {
        // The handle shows the visible share: 30 lines with 26 hidden give 1 - 26 / 30, about
        // 0.13. With no lines it fills the bar, which also avoids dividing by zero.
        const float size =
            total == 0 ? 1.0f : 1.0f - float(UITextListBodies::ScrollHeight(self)) / float(total);
        Skarrow_UIScrollBar_set_handleSize(reinterpret_cast<Skarrow_UIScrollBar_t*>(self->scrollBar), size, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    Skarrow_UITextList_UpdateVisibleText(self, nullptr);
}

// Picks the window of lines that belongs to the scroll position and joins them for the label. It
// uses the lines as Rebuild left them and wraps nothing itself, so changed text or size needs
// Rebuild first.
extern "C" void Skarrow_UITextList_UpdateVisibleText(UITextListBodies::TextList* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITextList_UpdateVisibleText);
    qorv::codegen::NullCheck(self);
    if (!UITextListBodies::Valid(self))
        return;
    if (self->mTotalLines == 0)
    {
        Skarrow_UILabel_set_text(self->textLabel, QORV_STRING(""), nullptr);
        return;
    }
    int32_t maxLines = UITextListBodies::FittingLines(self);
    int32_t skip = std::max(0, SkarrowUIRound::HalfEven(self->mScroll * float(std::max(0, self->mTotalLines - maxLines))));
    std::u16string shown;
    UITextListBodies::ParagraphList* list = Skarrow_UITextList_get_paragraphs(self, nullptr);
    for (int32_t i = 0; i < list->_size && maxLines > 0; ++i)
    {
        UITextListBodies::Paragraph* paragraph = UITextListBodies::ParagraphListOps::Get(list, i);
        const int32_t lines = UITextListBodies::LineCount(paragraph);
        for (int32_t j = 0; j < lines && maxLines > 0; ++j)
        {
            // The skip count runs on across paragraphs, so the window can begin in the middle of
            // one.
            if (skip > 0)
            {
                --skip;
                continue;
            }
            // Lines are joined with a newline, whichever separator they were split at.
            if (!shown.empty())
                shown += u'\n';
            shown += UITextListBodies::View(qorv::codegen::ArrayElement<QorvString*>(paragraph->lines, j));
            --maxLines;
        }
    }
    Skarrow_UILabel_set_text(self->textLabel, UITextListBodies::NewText(shown), nullptr);
}

extern "C" void Skarrow_UISnapshotPoint_ctor(Skarrow_UISnapshotPoint_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->isOrthographic = true;
    // The default depth range reaches equally far on both sides of the point, from -100 to 100.
    self->nearClip = -100.0f;
    self->farClip = 100.0f;
    self->fieldOfView = 35;
    self->orthoSize = 30.0f;
}

extern "C" void Skarrow_UISnapshotPoint_Start(Skarrow_UISnapshotPoint_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISnapshotPoint_Start);
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(qorv::codegen::NullCheck(self));
    QorvString* tag = QORV_STRING("EditorOnly");
    // The tags are compared by their characters, not by reference, and a null tag reads as empty.
    // The tag is written only when it differs.
    if (UITextListBodies::View(VexelEngine_GameObject_get_tag_Wrapper(go, nullptr)) != UITextListBodies::View(tag))
        VexelEngine_GameObject_set_tag_Wrapper(go, tag, nullptr);
}
