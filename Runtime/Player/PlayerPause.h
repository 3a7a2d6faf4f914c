#pragma once
// The player's pause state: 0 running, 1 paused softly (a dialog or a system overlay), 2 fully
// paused (the application is in the background). A full pause is not weakened to a soft one;
// pausing fully and resuming raise EngineCallbacks::pauseChanged (true, false) when asked to
// notify. Nothing changes before the build settings exist.
//
// Thread rules: main thread.
#include <cstdint>

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausedSoftly = 1,
    kPlayerPaused = 2,
};

void SetPlayerPauseState(PlayerPauseState state, bool notify);
PlayerPauseState GetPlayerPauseState();
// The platform's pause entry: "OnApplicationPause" (true or false) to every active game object
// first, then the state 2 or 0 with notification. Pausing also takes the pointer out of the
// screen and forbids locking the cursor.
void PlayerPauseFromPlatform(bool paused);
// "OnApplicationFocus" with the flag to every active game object (when the build settings exist);
// losing the focus also forbids locking the cursor.
void NotifyApplicationFocus(bool focused);
// The state goes back to running and the quit flags are cleared (engine stop; tests).
void ResetPlayerPauseState();

// The quit request's two flags, quit requested and quit confirmed. The player's quit
// (PlayerPrepareQuit) sets both before it sends "OnApplicationQuit"; a handler that cancels the quit
// clears both with CancelPlayerQuit, and a quit that is not forced then stops there.
void SetPlayerQuitFlags(bool requested, bool confirmed);
void CancelPlayerQuit();
bool IsPlayerQuitRequested();
bool IsPlayerQuitConfirmed();
