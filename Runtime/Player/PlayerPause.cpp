/*
 * Turns the platform's pause and focus changes into messages to the game objects and keeps the
 * resulting pause state beside the two quit flags. A platform pause first updates the screen
 * manager, then sends the message, then stores the state and raises the callback. The values are
 * plain statics without a lock.
 */
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
PlayerPauseState s_PauseState = kPlayerRunning;
bool s_QuitRequested = false;
bool s_QuitConfirmed = false;

void SendToEverything(MessageIdentifier& message, bool value)
{
    MessageData data(value, &TypeContainer<bool>::rtti);
    SendMessageToEverything(message, data);
}

// A paused or unfocused player has no pointer inside its screen and may not lock the cursor.
void LeaveScreen(bool pointerLeaves)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    if (pointerLeaves)
        screen->SetFocused(false);
    screen->SetCursorLockAllowed(false);
}
} // namespace

void SetPlayerPauseState(PlayerPauseState state, bool notify)
{
    // With state 2 stored, a request for 1 stops here while 0 passes; from 1, both 0 and 2 pass.
    if (state == s_PauseState || (state == kPlayerPausedSoftly && s_PauseState == kPlayerPaused))
        return;
    if (!ManagerContextHasManager(ManagerContext::kBuildSettings))
        return;
    // Stored before the callback runs, so a pauseChanged handler that asks for the state gets the
    // new one.
    s_PauseState = state;
    // Entering state 1 raises nothing, yet going from 1 to 0 with notify set still raises
    // pauseChanged with false.
    if (notify && state != kPlayerPausedSoftly)
        EngineCallbacks::Get().pauseChanged.Invoke(state == kPlayerPaused);
}

PlayerPauseState GetPlayerPauseState()
{
    return s_PauseState;
}

void PlayerPauseFromPlatform(bool paused)
{
    if (paused)
        LeaveScreen(true);
    // Handlers of this message still read the old pause state. A repeated pause sends the message
    // again, since only SetPlayerPauseState filters out an unchanged state.
    SendToEverything(kOnApplicationPause, paused);
    SetPlayerPauseState(paused ? kPlayerPaused : kPlayerRunning, true);
}

void NotifyApplicationFocus(bool focused)
{
    if (!focused)
        LeaveScreen(false);
    if (!ManagerContextHasManager(ManagerContext::kBuildSettings))
        return;
    SendToEverything(kOnApplicationFocus, focused);
}

void ResetPlayerPauseState()
{
    s_PauseState = kPlayerRunning;
    SetPlayerQuitFlags(false, false);
}

void SetPlayerQuitFlags(bool requested, bool confirmed)
{
    s_QuitRequested = requested;
    s_QuitConfirmed = confirmed;
}

void CancelPlayerQuit()
{
    SetPlayerQuitFlags(false, false);
}

bool IsPlayerQuitRequested()
{
    return s_QuitRequested;
}

bool IsPlayerQuitConfirmed()
{
    return s_QuitConfirmed;
}
