// The stand-in Skarrow.LetterEvent (LetterEvent.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/GoalCatalogue.h"
#include "Skarrow/LetterEvent.h"
#include "mscorlib/Action.h"
#include "Skarrow/LetterEvent.usages.h"

using qorv::codegen::NullCheck;

// Builds an event in two steps whose order matters: the constructor puts 8 in kind and Initialize
// then overwrites it. Create(3, 12) ends with kind 3 and id 12; in the reverse order kind would be
// 8 again.
extern "C" Skarrow_LetterEvent_t* Skarrow_LetterEvent_Create(int32_t kind, int64_t id,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_LetterEvent_t>(QORV_CLASS("Skarrow.LetterEvent"));
    Skarrow_LetterEvent_ctor(made, nullptr);
    Skarrow_LetterEvent_Initialize(made, kind, id, nullptr);
    return made;
}

extern "C" void Skarrow_LetterEvent_ctor(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = 8;
}

extern "C" int32_t Skarrow_LetterEvent_get_Kind(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_LetterEvent_get_Id(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

// The id doubles as the active mark: 0 and negative ids mean inactive, and 1 is the smallest
// active id.
extern "C" bool Skarrow_LetterEvent_IsActive(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id > 0;
}

// Besides setting the two fields, each call raises GoalCatalogue's reset count by one, even when
// kind and id are unchanged. Word and collected letters are left alone.
extern "C" void Skarrow_LetterEvent_Initialize(Skarrow_LetterEvent_t* self, int32_t kind, int64_t id,
                                               const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
    Skarrow_GoalCatalogue_ResetPartialProgress(nullptr);
}

// Both outputs must be valid pointers and receive new string objects, so callers never read an
// unset variable. The event itself isn't consulted.
extern "C" void Skarrow_LetterEvent_GetTitleTexts(Skarrow_LetterEvent_t*, QorvString** title,
                                                  QorvString** description, const QorvMethod*)
{
    *NullCheck(title) = qorv::codegen::NewString("");
    *NullCheck(description) = qorv::codegen::NewString("");
}

extern "C" void Skarrow_LetterEvent_GetExtraTexts(Skarrow_LetterEvent_t*, QorvString** first,
                                                  QorvString** second, const QorvMethod*)
{
    *NullCheck(first) = qorv::codegen::NewString("");
    *NullCheck(second) = qorv::codegen::NewString("");
}

extern "C" void Skarrow_LetterEvent_GetThreeTexts(Skarrow_LetterEvent_t*, QorvString** first,
                                                  QorvString** second, QorvString** third, const QorvMethod*)
{
    *NullCheck(first) = qorv::codegen::NewString("");
    *NullCheck(second) = qorv::codegen::NewString("");
    *NullCheck(third) = qorv::codegen::NewString("");
}

extern "C" void Skarrow_LetterEvent_OnRefresh(Skarrow_LetterEvent_t*, const QorvMethod*) {}

extern "C" QorvString* Skarrow_LetterEvent_get_Word(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->word;
}

// Starts the word over, even if the same word is set again. Count and collected text are cleared
// together because the text is the first collectedCount letters of the word. LettersChanged isn't
// raised.
extern "C" void Skarrow_LetterEvent_set_Word(Skarrow_LetterEvent_t* self, QorvString* value,
                                             const QorvMethod*)
{
    NullCheck(self)->word = value;
    self->collectedCount = 0;
    self->collected = nullptr;
}

// A stored permission, separate from progress: TryGetNextLetter and Collect work from the word and
// the count and don't read it.
extern "C" bool Skarrow_LetterEvent_get_CanCollectLetters(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->canCollect;
}

extern "C" void Skarrow_LetterEvent_set_CanCollectLetters(Skarrow_LetterEvent_t* self, bool value,
                                                          const QorvMethod*)
{
    NullCheck(self)->canCollect = value;
}

// Peeks at the next letter without advancing. With two letters of a five-letter word collected it
// yields chars[2]; with no word, or all letters taken, it returns false and leaves the output at
// 0.
extern "C" bool Skarrow_LetterEvent_TryGetNextLetter(Skarrow_LetterEvent_t* self, char16_t* letter,
                                                     const QorvMethod*)
{
    *NullCheck(letter) = 0;
    QorvString* word = NullCheck(self)->word;
    if (word == nullptr || self->collectedCount >= word->length)
        return false;
    *letter = word->chars[self->collectedCount];
    return true;
}

// Letters count only in word order and by exact code unit. For "STAR" with two collected, 'A' is
// accepted while 'R' is ignored without an event. The zero test rejects a zero letter even if the
// word held one.
extern "C" void Skarrow_LetterEvent_Collect(Skarrow_LetterEvent_t* self, char16_t letter,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterEvent_Collect);
    char16_t next = 0;
    if (!Skarrow_LetterEvent_TryGetNextLetter(self, &next, nullptr) || next != letter || letter == 0)
        return;
    ++self->collectedCount;
    // The count was raised first, so the prefix includes the new letter: count 3 of "STAR" gives
    // "STA".
    self->collected = SkarrowEnumMaps::NewText(
        qorv::codegen::StringView(self->word).substr(0, size_t(self->collectedCount)));
    // Raised after both fields are updated, so a handler that asks for the collected text or
    // IsComplete sees the new state.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_LetterEvent_Statics(QORV_CLASS("Skarrow.LetterEvent"))->lettersChanged));
}

extern "C" QorvString* Skarrow_LetterEvent_get_Collected(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    QorvString* collected = NullCheck(self)->collected;
    return collected != nullptr ? collected : qorv::codegen::NewString("");
}

// Without a word the event is never complete, whereas a word of length 0 is complete at once
// because 0 >= 0.
extern "C" bool Skarrow_LetterEvent_IsComplete(Skarrow_LetterEvent_t* self, const QorvMethod*)
{
    QorvString* word = NullCheck(self)->word;
    return word != nullptr && self->collectedCount >= word->length;
}

// Drops all LettersChanged subscribers at once. The event is static, so this affects listeners of
// every LetterEvent; words and progress stay.
extern "C" void Skarrow_LetterEvent_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterEvent_Discard);
    Skarrow_LetterEvent_Statics(QORV_CLASS("Skarrow.LetterEvent"))->lettersChanged = nullptr;
}

// One subscriber list serves all instances, and the handler isn't told which event changed.
extern "C" void Skarrow_LetterEvent_add_LettersChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterEvent_add_LettersChanged);
    SkarrowEvents::Add(Skarrow_LetterEvent_Statics(QORV_CLASS("Skarrow.LetterEvent"))->lettersChanged, value);
}

extern "C" void Skarrow_LetterEvent_remove_LettersChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterEvent_remove_LettersChanged);
    SkarrowEvents::Remove(Skarrow_LetterEvent_Statics(QORV_CLASS("Skarrow.LetterEvent"))->lettersChanged,
                          value);
}
