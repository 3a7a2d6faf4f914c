#pragma once
// Events that the platform layer raises from its own threads and that the next frame turns into
// engine events (ProcessPlatformEvents, run by the player loop): displays changed, a platform
// refresh request, application paused and application resumed. A flag raised twice before the
// frame handles it is handled once. The keyboard flag is taken by the platform layer's own display
// tick instead.
//
// What handling a flag means lives in other systems (the script API, the platform layer, the
// player's broadcast of "OnApplicationPause"); they install their handlers at start-up
// (EngineServices::displaysUpdated, platformRefresh, applicationPause). A flag without a handler is
// consumed without effect.
//
// Thread rules: Raise* and TakeKeyboardShowPending from any thread; the rest on the main thread.

void RaiseDisplaysChanged();
void RaisePlatformRefresh();
void RaiseApplicationPaused();
void RaiseApplicationResumed();
void RaiseKeyboardShowPending();

// In this order, each flag taken before its action: displays changed, platform refresh,
// application paused ("OnApplicationPause" true), application resumed (false).
void ProcessPlatformEvents();
// Whether the keyboard should be shown; clears the flag.
bool TakeKeyboardShowPending();
