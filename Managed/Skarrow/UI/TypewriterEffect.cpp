// Skarrow.TypewriterEffect (TypewriterEffect.decl): the reveal loop, the fades and the finish.
// onFinished runs game code that may destroy the effect, its label or its object, or restart the
// effect: typing is marked over before the callbacks run, so a restart from a callback stands, and
// nothing of the effect is touched after them but its managed fields.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/BufferListBodies.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/TypewriterEffect.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Time.h"
#include "Skarrow/TypewriterEffect.usages.h"

namespace
{
using Effect = Skarrow_TypewriterEffect_t;
using Entry = Skarrow_TypewriterEffect_FadeEntry_t;
using FadeList = Skarrow_BufferList_1_Skarrow_TypewriterEffect_FadeEntry_t;
using DelegateList = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;
using DelegateListOps = qorv::corlib::ListOps<DelegateList, Skarrow_EventDelegate_t*>;
} // namespace

// Fade entries are equal when they hold the same piece at the same place with the same alpha.
inline bool operator==(const Entry& a, const Entry& b)
{
    return a.index == b.index && a.alpha == b.alpha &&
           qorv::codegen::StringView(a.text) == qorv::codegen::StringView(b.text);
}

SKARROW_BUFFER_LIST_BODIES(Skarrow_TypewriterEffect_FadeEntry, Entry)

extern "C" BufferListEnumerator_Skarrow_TypewriterEffect_FadeEntry*
Skarrow_BufferList_1_GetEnumerator_Skarrow_TypewriterEffect_FadeEntry(BufferList_Skarrow_TypewriterEffect_FadeEntry* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Skarrow_TypewriterEffect_FadeEntry);
    auto* made = qorv::codegen::New<BufferListEnumerator_Skarrow_TypewriterEffect_FadeEntry>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<Skarrow.TypewriterEffect.FadeEntry>"));
    Skarrow_BufferList_1_Enumerator_ctor_Skarrow_TypewriterEffect_FadeEntry(made, qorv::codegen::NullCheck(self),
                                                                            nullptr);
    return made;
}

namespace
{
std::u16string_view View(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text);
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

int32_t Length(const Effect* self)
{
    return self->mFullText == nullptr ? 0 : self->mFullText->length;
}

// The markup tag after which the rest of the text takes its place in the layout unseen.
constexpr std::u16string_view kTransparentTag = u"[00]";

void SetLabelText(Effect* self, std::u16string_view text)
{
    if (SkarrowUI::Alive(self->mLabel))
        Skarrow_UILabel_set_text(self->mLabel, NewText(text), nullptr);
}

// The revealed part, then, under reserveFullSize, the hidden rest.
std::u16string Revealed(const Effect* self, std::u16string_view shown)
{
    std::u16string out(shown);
    if (self->reserveFullSize)
    {
        out += kTransparentTag;
        out += View(self->mFullText).substr(size_t(std::min(self->mCurrentOffset, Length(self))));
    }
    return out;
}

void ShowUpToOffset(Effect* self)
{
    const std::u16string_view full = View(self->mFullText);
    SetLabelText(self, Revealed(self, full.substr(0, size_t(std::clamp(self->mCurrentOffset, 0, Length(self))))));
}

bool EndsSentence(std::u16string_view text, int32_t at)
{
    const char16_t ch = text[size_t(at)];
    if (ch != u'.' && ch != u'!' && ch != u'?')
        return false;
    return at + 1 >= int32_t(text.size()) || text[size_t(at) + 1] <= 32;
}

// Runs onFinished with the effect as TypewriterEffect.current, restoring what current held before
// (another effect's callbacks may be running).
void RunFinished(Effect* self, QorvClass* effectClass)
{
    Skarrow_TypewriterEffect_StaticFields* statics = Skarrow_TypewriterEffect_Statics(effectClass);
    Effect* previous = statics->current;
    statics->current = self;
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onFinished, nullptr);
    Skarrow_TypewriterEffect_Statics(effectClass)->current = previous;
}
} // namespace

extern "C" void Skarrow_TypewriterEffect_ctor(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TypewriterEffect_ctor);
    qorv::codegen::NullCheck(self);
    self->charactersPerSecond = 20;
    self->onFinished =
        DelegateListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    self->mFullText = NewText(u"");
    self->mReset = true;
    self->mFade = qorv::codegen::New<FadeList>(QORV_CLASS("Skarrow.BufferList<Skarrow.TypewriterEffect.FadeEntry>"));
}

extern "C" bool Skarrow_TypewriterEffect_get_isActive(Effect* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mActive;
}

namespace
{
// Re-places the given scroll view's content for the label's new size. The scroll bars' callbacks
// run script code, which may destroy this effect: false when it is gone afterwards.
bool RefreshScrollView(Effect* self)
{
    if (SkarrowUI::Alive(self->scrollView))
        Skarrow_UIScrollView_ReapplyBarPositions(self->scrollView, nullptr);
    return SkarrowUI::Alive(self);
}
} // namespace

extern "C" void Skarrow_TypewriterEffect_Finish(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TypewriterEffect_Finish);
    qorv::codegen::NullCheck(self);
    if (!self->mActive)
        return;
    self->mActive = false;
    if (!self->mReset)
    {
        self->mCurrentOffset = Length(self);
        Skarrow_BufferList_1_Clear_Skarrow_TypewriterEffect_FadeEntry(self->mFade, nullptr);
        SetLabelText(self, View(self->mFullText));
    }
    if (self->reserveFullSize && !RefreshScrollView(self))
        return;
    RunFinished(self, QORV_CLASS("Skarrow.TypewriterEffect"));
}

extern "C" void Skarrow_TypewriterEffect_Update(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TypewriterEffect_Update);
    qorv::codegen::NullCheck(self);
    if (!self->mActive)
        return;
    if (self->mReset)
    {
        if (!SkarrowUI::Alive(self))
            return;
        // The schedule starts afresh too: an old due time would reveal the whole text at once.
        self->mCurrentOffset = 0;
        self->mNextChar = 0.0f;
        self->mReset = false;
        self->mLabel = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
        // An empty text is laid out as a filler space, which is nothing to type.
        QorvString* processed = nullptr;
        if (SkarrowUI::Alive(self->mLabel) && View(Skarrow_UILabel_get_text(self->mLabel, nullptr)).size() > 0)
            processed = Skarrow_UILabel_get_processedText(self->mLabel, nullptr);
        self->mFullText = processed != nullptr ? processed : NewText(u"");
        Skarrow_BufferList_1_Clear_Skarrow_TypewriterEffect_FadeEntry(self->mFade, nullptr);
        if (self->reserveFullSize && !RefreshScrollView(self))
            return;
    }
    const int32_t length = Length(self);
    if (length == 0)
        return;
    // The text is the effect's own copy: the label's later changes go unnoticed until a restart.
    const std::u16string_view full = View(self->mFullText);
    const float now = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    const bool markup = SkarrowUI::Alive(self->mLabel) && Skarrow_UILabel_get_supportEncoding(self->mLabel, nullptr);
    while (self->mCurrentOffset < length && self->mNextChar <= now)
    {
        const int32_t stepStart = self->mCurrentOffset;
        self->charactersPerSecond = std::max(self->charactersPerSecond, 1);
        // A tag at the offset takes effect together with the character after it.
        if (markup)
        {
            int32_t at = self->mCurrentOffset;
            while (Skarrow_PLIXText_ParseSymbol(self->mFullText, &at, nullptr))
            {
            }
            self->mCurrentOffset = at;
        }
        ++self->mCurrentOffset;
        if (self->mCurrentOffset > length)
            break;
        float delay = 1.0f / float(self->charactersPerSecond);
        if (stepStart >= length || full[size_t(stepStart)] == u'\n')
            delay += self->lineBreakDelay;
        else if (EndsSentence(full, stepStart))
            delay += self->sentenceEndDelay;
        // A late frame keeps the schedule, so several characters may appear at once to catch up.
        self->mNextChar = (self->mNextChar == 0.0f ? now : self->mNextChar) + delay;
        if (self->fadeInTime != 0.0f)
        {
            Entry entry{};
            entry.index = stepStart;
            entry.text = NewText(full.substr(size_t(stepStart), size_t(self->mCurrentOffset - stepStart)));
            entry.alpha = 0.0f;
            Skarrow_BufferList_1_Add_Skarrow_TypewriterEffect_FadeEntry(self->mFade, entry, nullptr);
        }
        else
        {
            ShowUpToOffset(self);
            // The label grows with the text: its scroll view follows.
            if (!self->reserveFullSize && !RefreshScrollView(self))
                return;
        }
    }
    const int32_t shownTo = std::min(self->mCurrentOffset, length);
    if (shownTo < length && self->mFade->count > 0)
    {
        const float step = VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr) / self->fadeInTime;
        for (int32_t i = 0; i < self->mFade->count;)
        {
            Entry entry = SkarrowBufferList::Get<FadeList, Entry>(self->mFade, i);
            entry.alpha += step;
            if (entry.alpha >= 1.0f)
                Skarrow_BufferList_1_RemoveAt_Skarrow_TypewriterEffect_FadeEntry(self->mFade, i, nullptr);
            else
            {
                SkarrowBufferList::Set<FadeList, Entry>(self->mFade, i, entry);
                ++i;
            }
        }
        if (self->mFade->count == 0)
            ShowUpToOffset(self);
        else
        {
            const Entry first = SkarrowBufferList::Get<FadeList, Entry>(self->mFade, 0);
            std::u16string text(full.substr(0, size_t(std::clamp(first.index, 0, length))));
            for (int32_t i = 0; i < self->mFade->count; ++i)
            {
                const Entry entry = SkarrowBufferList::Get<FadeList, Entry>(self->mFade, i);
                text += u'[';
                text += View(Skarrow_PLIXText_AlphaTag(entry.alpha, nullptr));
                text += u']';
                text += View(entry.text);
            }
            SetLabelText(self, self->reserveFullSize ? Revealed(self, text) : text);
        }
    }
    if (self->mCurrentOffset >= length)
    {
        SetLabelText(self, full);
        self->mActive = false;
        RunFinished(self, QORV_CLASS("Skarrow.TypewriterEffect"));
    }
}

extern "C" void Skarrow_TypewriterEffect_ResetToBeginning(Effect* self, const QorvMethod*)
{
    Skarrow_TypewriterEffect_Finish(qorv::codegen::NullCheck(self), nullptr);
    // The finish callbacks may have destroyed the effect.
    if (!SkarrowUI::Alive(self))
        return;
    self->mReset = true;
    self->mActive = true;
    self->mCurrentOffset = 0;
    self->mNextChar = 0.0f;
    Skarrow_TypewriterEffect_Update(self, nullptr);
}

extern "C" void Skarrow_TypewriterEffect_OnEnable(Effect* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mReset = true;
    self->mActive = true;
}

extern "C" void Skarrow_TypewriterEffect_OnDisable(Effect* self, const QorvMethod*)
{
    Skarrow_TypewriterEffect_Finish(qorv::codegen::NullCheck(self), nullptr);
}
