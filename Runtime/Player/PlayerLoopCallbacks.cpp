#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// Zero-initialised static storage: every slot is null at program load.
PlayerLoopCallbacks s_PlayerLoopCallbacks;
} // namespace

void PlayerLoopCallbacks::Clear()
{
    for (PlayerLoopFunction& slot : slots)
        slot = nullptr;
    displayRenderedHook = nullptr;
    guiHook = nullptr;
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_PlayerLoopCallbacks;
}

// Slot 3 runs before slot 2.
const uint8_t kPlayerLoopOrderBeforeFixed[kPlayerLoopOrderBeforeFixedCount] = {
    0,  1,  3,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
};

const uint8_t kPlayerLoopOrderFixed[kPlayerLoopOrderFixedCount] = {32, 33, 34, 35, 36, 37,
                                                                   38, 39, 40, 41, 42};

// The director's and the late delayed calls' slots 67 and 68 run before 64-66; slot 98 (which
// calls hook 87) runs between the renderer scene's end of frame (86) and the resolution step (88).
const uint8_t kPlayerLoopOrderAfterFixed[kPlayerLoopOrderAfterFixedCount] = {
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
    62, 63, 67, 68, 64, 65, 66, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80,
    81, 82, 83, 84, 85, 86, 98, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97,
};
