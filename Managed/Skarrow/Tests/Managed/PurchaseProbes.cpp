// SkarrowTests.PurchaseProbe, OfferProbe and DoubleProbe (PurchaseProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/ProbeCalls.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PurchaseCompletedHandler.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/PurchaseRecord.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/RewardRecord.h"
#include "SkarrowTests/DoubleProbe.h"
#include "SkarrowTests/OfferProbe.h"
#include "SkarrowTests/PurchaseProbe.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/PurchaseProbes.usages.h"

namespace
{
using SkarrowProbeCalls::Over;
using SkarrowProbeCalls::Record;
using SkarrowProbeCalls::Text;
} // namespace

// Static handlers append one text entry per call to the shared test record, and factory functions
// wrap those handlers in managed delegates. Code that holds such a delegate and invokes it reaches
// the handler, which turns its arguments into text and passes it to Record, where the closing
// semicolon is added. Because the handlers all write to one string, the record also shows the
// order in which success, failure, purchase and offer calls came. The delegates carry a null
// target since the handlers are static, so there is no probe object to create or keep alive.
extern "C" void SkarrowTests_PurchaseProbe_Success(const QorvMethod*)
{
    Record("success");
}

extern "C" void SkarrowTests_PurchaseProbe_Failure(const QorvMethod*)
{
    Record("failure");
}

extern "C" void SkarrowTests_PurchaseProbe_Bought(int32_t character, int32_t outfit, const QorvMethod*)
{
    // No separator stands between the word and the first number: character 3 with outfit 12 is
    // recorded as "bought3|12;".
    Record("bought" + std::to_string(character) + "|" + std::to_string(outfit));
}

extern "C" void SkarrowTests_PurchaseProbe_Item(int32_t itemType, int32_t count, const QorvMethod*)
{
    // Same layout as Bought, so the leading word alone tells the two events apart: type 3 with
    // count 12 gives "item3|12;".
    Record("item" + std::to_string(itemType) + "|" + std::to_string(count));
}

// The first argument, the object passed along with the report, is left out of the record. The
// purchase record must not be null, since its fields are read directly.
extern "C" void SkarrowTests_PurchaseProbe_Completed(QorvObject*, Skarrow_PurchaseRecord_t* record, const QorvMethod*)
{
    // The order of the fields is part of the expected text. Category 2, quantity 1, source 0,
    // currency 1, balance 90, price 10 and no item name give "record2|1|0|1|90|10|null;".
    Record("record" + std::to_string(record->category) + "|" + std::to_string(record->quantity) + "|" +
           std::to_string(record->source) + "|" + std::to_string(record->currency) + "|" +
           std::to_string(record->balanceAfter) + "|" + std::to_string(record->price) + "|" + Text(record->itemName));
}

// Each call allocates a new delegate, so two calls return different objects that lead to the same
// Success handler.
extern "C" System_Action_t* SkarrowTests_PurchaseProbe_SuccessHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PurchaseProbe_SuccessHandler);
    return Over<System_Action_t>(QORV_CLASS("System.Action"), QORV_METHOD("SkarrowTests.PurchaseProbe::Success"));
}

extern "C" System_Action_t* SkarrowTests_PurchaseProbe_FailureHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PurchaseProbe_FailureHandler);
    return Over<System_Action_t>(QORV_CLASS("System.Action"), QORV_METHOD("SkarrowTests.PurchaseProbe::Failure"));
}

// Adds three new delegates to the handler's events. They are not returned, so a caller gets no
// reference from here with which to remove them later. A second call adds three more.
extern "C" void SkarrowTests_PurchaseProbe_Listen(Skarrow_PurchaseHandler_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PurchaseProbe_Listen);
    // The delegate type names Skarrow.CharacterId as its first argument while Bought takes an
    // int32_t, so the record shows the id as a number, not as a name.
    Skarrow_PurchaseHandler_add_CharacterPurchased(
        handler,
        Over<System_Action_2_Skarrow_CharacterId_Int32_t>(QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"),
                                                          QORV_METHOD("SkarrowTests.PurchaseProbe::Bought")),
        nullptr);
    Skarrow_PurchaseHandler_add_ItemPurchased(
        handler,
        Over<System_Action_2_Int32_Int32_t>(QORV_CLASS("System.Action<System.Int32,System.Int32>"),
                                            QORV_METHOD("SkarrowTests.PurchaseProbe::Item")),
        nullptr);
    Skarrow_PurchaseHandler_add_PurchaseCompleted(
        handler,
        Over<Skarrow_PurchaseCompletedHandler_t>(QORV_CLASS("Skarrow.PurchaseCompletedHandler"),
                                                 QORV_METHOD("SkarrowTests.PurchaseProbe::Completed")),
        nullptr);
}

extern "C" void SkarrowTests_OfferProbe_Started(const QorvMethod*)
{
    Record("started");
}

extern "C" void SkarrowTests_OfferProbe_Ended(const QorvMethod*)
{
    Record("ended");
}

extern "C" System_Action_t* SkarrowTests_OfferProbe_StartedHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferProbe_StartedHandler);
    return Over<System_Action_t>(QORV_CLASS("System.Action"), QORV_METHOD("SkarrowTests.OfferProbe::Started"));
}

extern "C" System_Action_t* SkarrowTests_OfferProbe_EndedHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_OfferProbe_EndedHandler);
    return Over<System_Action_t>(QORV_CLASS("System.Action"), QORV_METHOD("SkarrowTests.OfferProbe::Ended"));
}

// Writes the type and amount found in the reward record itself: type 2 with amount 50 gives
// "double2|50;".
extern "C" void SkarrowTests_DoubleProbe_Doubled(Skarrow_RewardRecord_t* record, const QorvMethod*)
{
    Record("double" + std::to_string(record->rewardType) + "|" + std::to_string(record->amount));
}

// Maps four reward kinds to four separate delegates over the same Doubled handler. The key through
// which a delegate was found is not recorded; an entry shows the rewardType of the record passed
// in.
extern "C" System_Collections_Generic_Dictionary_2_Int32_System_Action_1_Skarrow_RewardRecord_t*
SkarrowTests_DoubleProbe_Handlers(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DoubleProbe_Handlers);
    using Map = System_Collections_Generic_Dictionary_2_Int32_System_Action_1_Skarrow_RewardRecord_t;
    using MapOps = qorv::corlib::DictionaryOps<Map, int32_t, System_Action_1_Skarrow_RewardRecord_t*>;
    Map* map = MapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Action<Skarrow.RewardRecord>>"), 0,
        nullptr);
    // Kinds 4 and 5 get no entry, so a lookup for them finds nothing. The kinds must stay
    // distinct, as Add is called once for each.
    for (const int32_t kind : {1, 2, 3, 6})
        MapOps::Add(map, kind,
                    Over<System_Action_1_Skarrow_RewardRecord_t>(QORV_CLASS("System.Action<Skarrow.RewardRecord>"),
                                                                 QORV_METHOD("SkarrowTests.DoubleProbe::Doubled")));
    return map;
}
