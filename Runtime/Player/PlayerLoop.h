#pragma once
// The player loop: one frame of the engine. The platform layer's frame entry calls RunPlayerFrame
// once per display refresh on the main thread; PlayerLoop runs the set slots of the
// PlayerLoopCallbacks record in their fixed order, repeating the fixed-step block while the time
// manager says a fixed step is due.
//
// The player runtime module also offers:
//   PlayerLoopCallbacks.h      the record of phase slots and the calling order
//   PlayerLoopServices.h       the time manager, render loop and shader services the frame calls
//   Runtime/GfxDevice/GfxDevice.h  the render device the frame calls
//   RenderFrame.h              rendering one frame of every display
//   ModuleInterfaces.h         the optional modules' interface slots
//   PlatformEvents.h           events the platform layer raises for the next frame
//   ScreenManager.h            the screen manager; ScreenManagerIPhone.h its device version
//   ScreenOrientation.h        orientation and resolution rules
//   SystemInfo.h               operating system, processor and memory figures
//
// Thread rules: main thread only. The frame-state values below are shared by the phases and the
// frame entry without locks.
#include <cstdint>

// One frame. A call made while a frame runs (a phase calling it, directly or not) logs an error and
// returns at once; the outer frame carries on. An exception leaving a phase ends the frame there
// and continues to the caller.
void PlayerLoop();

// The frame entry: the batch-mode flag of this frame becomes the process's (SetIsBatchmode), the
// frame renders unless in batch mode, then PlayerLoop runs.
void RunPlayerFrame(bool batchmode);

// Fills the engine's own slots. Called once at the end of the engine start-up without graphics.
void RegisterPlayerLoopCallbacks();

// Frame state.
bool IsWorldPlayingThisFrame();
bool ShouldRenderFrame();
void SetShouldRenderFrame(bool render);
bool IsFramePresentPending();
void SetFramePresentPending(bool pending);
bool IsFramePresentForced();
void SetFramePresentForced(bool forced);
// Frames per second; -1 (the initial value) lets the platform choose.
int32_t GetTargetFrameRate();
// Stores the rate, then tells the platform layer (EngineServices::targetFrameRateChanged, when
// installed).
void SetTargetFrameRate(int32_t framesPerSecond);
// Whether the world plays (IsWorldPlaying of the object model) is asked once at the start of every
// frame.

// Presenting.
// Turns the projection flip off, presents through the device, clears present pending.
void PresentOnDevice();
void PresentFrame();
// Presents when the device can present at once, or else when present is forced; then clears
// present forced.
void PresentFrameIfNeeded(bool canPresentNow);

// Hook invokers: each calls its slots only when they are set.
void InvokeDisplayRenderedHook(int32_t displayIndex);
void InvokeGUIHook(int32_t displayIndex);
// The GUI hook with sRGB writes off, restored afterwards.
void DrawGUIForDisplay(int32_t displayIndex);
void RunEndOfFrameCalls(bool invokeHook);
void InvokeRenderHooksA();
void InvokeRenderHooksB();
void ReleaseUnusedFrameResources();

// Counters since program start: frames run and slots called by PlayerLoop (hooks not counted).
uint64_t GetPlayerLoopFrameCount();
uint64_t GetPlayerLoopSlotCallCount();

// The text logged when PlayerLoop is called while a frame runs.
extern const char* const kPlayerLoopRecursionMessage;
