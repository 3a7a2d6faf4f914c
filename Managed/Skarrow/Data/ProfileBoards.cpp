// The player profile's board and checklist queries (PlayerProfile.decl): whether a board is
// unlocked, whether it may be offered at all, and whether a badge still counts a checklist item.
// Main thread only.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/BoardTimedEvent.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "VexelEngine/Application.h"
#include "Skarrow/ProfileBoards.usages.h"

namespace ProfileBoardSteps
{
namespace
{
using OwnedBoards = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Boolean_t;
using OwnedBoardOps = qorv::corlib::DictionaryOps<OwnedBoards, int32_t, bool>;

// The value Application.platform reports on Android; IsBoardOffered compares with it to skip the
// exclusion list there.
constexpr int32_t kPlatformAndroid = 11;
// The event kind asked of the timed event manager when looking for a featured board.
constexpr int32_t kFeaturedBoardEvent = 6;
constexpr int32_t kNeedsNoUnlock = 0;
// Refused together with kind 4 once the debug flags and the featured event have been tried, so
// only those two can offer a board of this kind.
constexpr int32_t kNeedsOffer = 3;
constexpr int32_t kNeverOffered = 4;
constexpr int32_t kChecklistItems = 8;

// True for ids from 0 up to one below the catalogue's size. ItemCatalogue::Get is called in this
// file only after this test has passed.
bool InCatalogue(int32_t board)
{
    return board >= 0 && size_t(board) < boards::ItemCatalogue::Boards().size();
}

// Makes a new managed string on each call. The text goes over as a bare C string, without its
// length, so it must hold no embedded NUL.
QorvString* NewText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}
} // namespace
} // namespace ProfileBoardSteps

// Tries the debug flags, then the catalogue, then the owned map. An id outside the catalogue skips
// the price test but can still be unlocked through the map.
extern "C" bool Skarrow_PlayerProfile_IsBoardUnlocked(Skarrow_PlayerProfile_t* self, int32_t board,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_IsBoardUnlocked);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // These flags answer before self is looked at, so the profile's map plays no part while one of
    // them is set.
    if (flags->unlockAllBoards || flags->unlockAll)
        return true;
    if (ProfileBoardSteps::InCatalogue(board) &&
        boards::ItemCatalogue::Get(board).priceKind == ProfileBoardSteps::kNeedsNoUnlock)
        return true;
    bool owned = false;
    // Both halves are needed: RevokeBoard keeps the key and stores false, so finding an entry does
    // not yet mean the board is owned.
    return ProfileBoardSteps::OwnedBoardOps::TryGetValue(qorv::codegen::NullCheck(self)->key50, board, &owned) &&
           owned;
}

// Works through the tests in a fixed order, and the first that decides wins. Ownership is not
// considered, so a board the player already has can still be offered.
extern "C" bool Skarrow_PlayerProfile_IsBoardOffered(Skarrow_PlayerProfile_t* self, int32_t board,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_IsBoardOffered);
    // The profile's fields are not read here; the check comes first so that a null profile is
    // caught even when a debug flag would answer.
    qorv::codegen::NullCheck(self);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    if (flags->unlockAllBoards || flags->offerAllBoards)
        return true;
    // Has to come before the catalogue entry is fetched below, and it also turns away unknown ids
    // that a featured event might name.
    if (!ProfileBoardSteps::InCatalogue(board))
        return false;
    const boards::BoardItem& item = boards::ItemCatalogue::Get(board);
    // On Android the exclusions apply only when one of the device utility's two store queries
    // holds; here both answer false.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != ProfileBoardSteps::kPlatformAndroid &&
        boards::ItemCatalogue::IsExcluded(board))
        return false;
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    if (events != nullptr)
    {
        QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(
            events, ProfileBoardSteps::kFeaturedBoardEvent, nullptr);
        // The manager hands back a plain object, so the cast picks out board events; anything else
        // gives null and the featured rule is skipped.
        auto* featured =
            qorv::codegen::IsInst<Skarrow_BoardTimedEvent_t>(active, QORV_CLASS("Skarrow.BoardTimedEvent"));
        int32_t target = -1;
        // A featured board is offered at once, whatever its price kind, online switch or date
        // window. The catalogue and exclusion tests above have already been applied to it.
        if (featured != nullptr &&
            qorv::codegen::CallVirtual<bool>(featured, Skarrow_TimedEvent_TryGetTarget_Slot, &target) &&
            target == board)
            return true;
    }
    // Unlock kind 3 needs a special offer of the board; no special offer is made here.
    if (item.priceKind == ProfileBoardSteps::kNeverOffered || item.priceKind == ProfileBoardSteps::kNeedsOffer)
        return false;
    // Boards that are not limited need no further test; the online switch and the dates below
    // concern limited boards alone.
    if (!item.isLimited)
        return true;
    if (Skarrow_OnlineSettings_get_Exists(nullptr))
    {
        QorvString* value = nullptr;
        const std::string key = std::string("board_switch_") + std::string(boards::BoardName(board));
        // Only the exact text "off" withdraws the board. A missing key, a null value or another
        // text such as "Off" leaves the decision to the dates.
        if (Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                               ProfileBoardSteps::NewText(key), &value, nullptr) &&
            value != nullptr && qorv::codegen::StringView(value) == u"off")
            return false;
    }
    const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
    // Both ends are exclusive. With a start of 1000 and an end of 2000 ticks, 1001 and 1999 pass
    // while 1000 and 2000 do not.
    return Skarrow_PlayerProfile_GetBoardStartDate(board, nullptr).ticks < now &&
           Skarrow_PlayerProfile_GetBoardEndDate(board, nullptr).ticks > now;
}

extern "C" bool Skarrow_PlayerProfile_IsChecklistItemOpen(int32_t item, const QorvMethod*)
{
    // Items 0 to 7 map to counters 1 to 8, so item 0 asks for counter 1 and item 7 for counter 8.
    // An item outside that range, such as -1 or 8, asks for counter 0.
    const int32_t counter = item >= 0 && item < ProfileBoardSteps::kChecklistItems ? item + 1 : 0;
    return Skarrow_BadgeManager_IsCounterRequirementOpen(Skarrow_BadgeManager_get_Instance(nullptr), counter,
                                                         nullptr);
}
