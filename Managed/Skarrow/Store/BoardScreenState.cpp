// Skarrow.BoardScreenState (BoardScreenState.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardScreenState.usages.h"

using State = Skarrow_BoardScreenState_t;

// Only checks the pointer and writes no field, so a new state starts with the values New left in
// the object.
extern "C" void Skarrow_BoardScreenState_ctor(State* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Builds the shared state on first use. The instance is stored only after its constructor returns,
// and the test and store are not synchronised, so callers belong on one thread.
extern "C" State* Skarrow_BoardScreenState_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenState_get_Instance);
    auto* statics = Skarrow_BoardScreenState_Statics(QORV_CLASS("Skarrow.BoardScreenState"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<State>(QORV_CLASS("Skarrow.BoardScreenState"));
        Skarrow_BoardScreenState_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// The getter and setter of one field.
#define SKARROW_BOARD_SCREEN_FIELD(type, name, field)                                                                  \
    extern "C" type Skarrow_BoardScreenState_get_##name(State* self, const QorvMethod*)                             \
    {                                                                                                                  \
        return qorv::codegen::NullCheck(self)->field;                                                                  \
    }                                                                                                                  \
    extern "C" void Skarrow_BoardScreenState_set_##name(State* self, type value, const QorvMethod*)                 \
    {                                                                                                                  \
        qorv::codegen::NullCheck(self)->field = value;                                                                 \
    }

// These accessors are plain loads and stores: a setter raises no event and triggers no work, so a
// request flag stays set until some caller clears it. In particular, set_currentBoard leaves the
// cached upgrade slots as they were; SetCurrentBoard is the way to change both together.
SKARROW_BOARD_SCREEN_FIELD(bool, rebuildRequested, mRebuildRequested)
SKARROW_BOARD_SCREEN_FIELD(bool, recenterRequested, mRecenterRequested)
SKARROW_BOARD_SCREEN_FIELD(bool, featuredBoardRequested, mFeaturedBoardRequested)
SKARROW_BOARD_SCREEN_FIELD(bool, keepUpgradeSelection, mKeepUpgradeSelection)
SKARROW_BOARD_SCREEN_FIELD(bool, resetUpgradeSelection, mResetUpgradeSelection)
SKARROW_BOARD_SCREEN_FIELD(bool, refreshPending, mRefreshPending)
SKARROW_BOARD_SCREEN_FIELD(bool, openUpgrades, mOpenUpgrades)
SKARROW_BOARD_SCREEN_FIELD(bool, showUpgradeHint, mShowUpgradeHint)
SKARROW_BOARD_SCREEN_FIELD(int32_t, currentBoard, mCurrentBoard)
SKARROW_BOARD_SCREEN_FIELD(int32_t, selectedUpgradeSlot, mSelectedUpgradeSlot)

#undef SKARROW_BOARD_SCREEN_FIELD

extern "C" void Skarrow_BoardScreenState_SetCurrentBoard(State* self, int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenState_SetCurrentBoard);
    qorv::codegen::NullCheck(self)->mCurrentBoard = board;
    // If the selection does not exist yet, get_Instance constructs it and fills its slots for the
    // profile's selected board. This Refresh then overwrites them with the slots of the board
    // passed in, so both cases end the same.
    Skarrow_BoardUpgradeSelection_Refresh(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), board, nullptr);
}
