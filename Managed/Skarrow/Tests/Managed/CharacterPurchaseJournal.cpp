// SkarrowTests.CharacterPurchaseJournal (CharacterPurchaseJournal.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/ProbeCalls.h"
#include "Skarrow/CharacterPurchaseListener.h"
#include "SkarrowTests/CharacterPurchaseJournal.h"
#include "SkarrowTests/CharacterPurchaseJournal.usages.h"

namespace
{
// Keeps a per-object text of purchase outcomes, built by joining each new entry to the old text
// and storing the result as a new managed string. Install creates a journal and makes it the
// current listener, after which purchase callbacks add their entries. The waiting flag decides
// whether a success counts, and the methods here only ever clear it. Append reads self directly,
// so its callers check it for null beforehand.
void Append(SkarrowTests_CharacterPurchaseJournal_t* self, const std::string& entry)
{
    self->journal = qorv::codegen::NewString((SkarrowProbeCalls::Text(self->journal) + entry).c_str());
}
} // namespace

extern "C" void SkarrowTests_CharacterPurchaseJournal_ctor(SkarrowTests_CharacterPurchaseJournal_t* self,
                                                           const QorvMethod*)
{
    // The base part is constructed before the journal field is set, and self is checked here once
    // for both steps.
    Skarrow_CharacterPurchaseListener_ctor(
        reinterpret_cast<Skarrow_CharacterPurchaseListener_t*>(qorv::codegen::NullCheck(self)), nullptr);
    self->journal = qorv::codegen::NewString("");
}

extern "C" void SkarrowTests_CharacterPurchaseJournal_OnPurchaseSucceeded(SkarrowTests_CharacterPurchaseJournal_t* self,
                                                                          int32_t character, int32_t outfit,
                                                                          const QorvMethod*)
{
    // A success that nobody is waiting for leaves no trace. Since the flag is then cleared, two
    // successes in a row for character 3 and outfit 1 give a single "handle 3 1;" unless waiting
    // is set again in between.
    if (!qorv::codegen::NullCheck(self)->waiting)
        return;
    self->waiting = false;
    Append(self, "handle " + std::to_string(character) + " " + std::to_string(outfit) + ";");
}

extern "C" void SkarrowTests_CharacterPurchaseJournal_OnPurchaseCancelled(SkarrowTests_CharacterPurchaseJournal_t* self,
                                                                          const QorvMethod*)
{
    // Unlike a success, a cancellation is written whether or not waiting was set. Clearing the
    // flag also means that a success arriving afterwards is ignored.
    qorv::codegen::NullCheck(self)->waiting = false;
    Append(self, "end;");
}

extern "C" SkarrowTests_CharacterPurchaseJournal_t* SkarrowTests_CharacterPurchaseJournal_Install(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterPurchaseJournal_Install);
    auto* made = qorv::codegen::New<SkarrowTests_CharacterPurchaseJournal_t>(
        QORV_CLASS("SkarrowTests.CharacterPurchaseJournal"));
    SkarrowTests_CharacterPurchaseJournal_ctor(made, nullptr);
    // Made current only after construction, so no callback can reach a journal whose text is not
    // set up yet.
    Skarrow_CharacterPurchaseListener_set_Current(reinterpret_cast<Skarrow_CharacterPurchaseListener_t*>(made), nullptr);
    return made;
}
