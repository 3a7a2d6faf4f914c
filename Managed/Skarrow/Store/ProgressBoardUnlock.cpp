// Skarrow.ProgressBoardUnlock (ProgressBoardUnlock.decl).
#include <cstdint>
#include <cwctype>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProgressBoardUnlock.h"
#include "Skarrow/Strings.h"
#include "mscorlib/Action.h"
#include "Skarrow/ProgressBoardUnlock.usages.h"

namespace
{
using ProgressBoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using ProgressBoardMapOps = qorv::corlib::DictionaryOps<ProgressBoardMap, int32_t, Skarrow_BoardItem_t*>;

// Callers ask for the profile when they need it, so a step that follows a call into other code
// works on the instance that is current then.
Skarrow_PlayerProfile_t* ProgressProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The entry goes through NullCheck, so callers read its fields without a test of their own. The
// board must therefore have an entry in the catalogue's Boards map.
Skarrow_BoardItem_t* ProgressBoardItem(QorvClass* catalogue, int32_t board)
{
    return qorv::codegen::NullCheck(ProgressBoardMapOps::Get(Skarrow_ItemCatalogue_Statics(catalogue)->Boards, board));
}
} // namespace

extern "C" void Skarrow_ProgressBoardUnlock_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_cctor);
    // The methods below read the board id from this static field, so the price, the ownership test
    // and the unlock all concern the same board, 14.
    Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->boardId = 14;
}

extern "C" int32_t Skarrow_ProgressBoardUnlock_get_Progress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_get_Progress);
    return Skarrow_PlayerProfile_get_BoardProgress(ProgressProfile(), nullptr);
}

// The threshold is the board's catalogue price, used here as an amount of progress. With a price
// of 30 the board needs a progress of 30, and nothing in this class deducts it from a balance.
extern "C" int32_t Skarrow_ProgressBoardUnlock_get_Required(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_get_Required);
    const int32_t board = Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->boardId;
    return ProgressBoardItem(QORV_CLASS("Skarrow.ItemCatalogue"), board)->price;
}

extern "C" bool Skarrow_ProgressBoardUnlock_CanUnlock(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_CanUnlock);
    const int32_t board = Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->boardId;
    // Reaching the price exactly is enough: progress 30 against price 30 passes, 29 does not. Once
    // the profile reports the board as unlocked the answer is false, so progress added later does
    // not unlock or log it again.
    return Skarrow_ProgressBoardUnlock_get_Progress(nullptr) >= Skarrow_ProgressBoardUnlock_get_Required(nullptr) &&
           !Skarrow_PlayerProfile_IsBoardUnlocked(ProgressProfile(), board, nullptr);
}

// Ownership is the one thing changed here: the progress counter keeps its value, and this path
// itself neither logs the unlock nor raises the event, unlike AddProgress.
extern "C" bool Skarrow_ProgressBoardUnlock_TryUnlock(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_TryUnlock);
    if (!Skarrow_ProgressBoardUnlock_CanUnlock(nullptr))
        return false;
    const int32_t board = Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->boardId;
    Skarrow_PlayerProfile_UnlockBoard(ProgressProfile(), board, nullptr);
    return true;
}

extern "C" bool Skarrow_ProgressBoardUnlock_IsUnavailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_IsUnavailable);
    const int32_t board = Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->boardId;
    return !Skarrow_PlayerProfile_IsBoardOffered(ProgressProfile(), board, nullptr);
}

extern "C" bool Skarrow_ProgressBoardUnlock_IsEarnedByProgress(const QorvMethod*)
{
    return true;
}

// The unlock's analytics and the listeners are outside code: the board id is read before them and
// nothing of this class is touched after the raise.
extern "C" void Skarrow_ProgressBoardUnlock_AddProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_AddProgress);
    QorvClass* klass = QORV_CLASS("Skarrow.ProgressBoardUnlock");
    Skarrow_PlayerProfile_t* profile = ProgressProfile();
    // The new count is stored before CanUnlock is asked, because CanUnlock reads the counter back
    // from the profile. With a price of 30 and a counter of 29, this stores 30 and the same call
    // unlocks the board.
    Skarrow_PlayerProfile_set_BoardProgress(profile, Skarrow_PlayerProfile_get_BoardProgress(profile, nullptr) + 1,
                                            nullptr);
    if (Skarrow_ProgressBoardUnlock_CanUnlock(nullptr))
    {
        const int32_t board = Skarrow_ProgressBoardUnlock_Statics(klass)->boardId;
        Skarrow_BoardItem_t* item = ProgressBoardItem(QORV_CLASS("Skarrow.ItemCatalogue"), board);
        Skarrow_PlayerProfile_UnlockBoard(ProgressProfile(), board, nullptr);
        // The text is copied into a string of its own, so changing its first letter leaves the
        // managed string alone.
        std::u16string name(qorv::codegen::StringView(Skarrow_Strings_Get(item->nameTextId, nullptr)));
        // Writing to the first unit needs a non-empty name; an empty one is logged as it is. The
        // rest keeps its case: "gold board" becomes "Gold board".
        if (!name.empty())
            name[0] = char16_t(std::towupper(wint_t(name[0])));
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("ProgressBoardUnlocked"), QORV_STRING("board"),
                                          qorv::corlib::NewString(name), nullptr);
    }
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(Skarrow_ProgressBoardUnlock_Statics(klass)->unlocked));
}

extern "C" void Skarrow_ProgressBoardUnlock_add_Unlocked(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_add_Unlocked);
    SkarrowEvents::Add(Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->unlocked, value);
}

extern "C" void Skarrow_ProgressBoardUnlock_remove_Unlocked(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressBoardUnlock_remove_Unlocked);
    SkarrowEvents::Remove(Skarrow_ProgressBoardUnlock_Statics(QORV_CLASS("Skarrow.ProgressBoardUnlock"))->unlocked,
                          value);
}
