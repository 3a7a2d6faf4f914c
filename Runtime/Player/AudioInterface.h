#pragma once
// What the core asks of the audio module through its module slot (GetIAudio, ModuleInterfaces.h).
// The module extends it with its own operations.
class IAudio
{
public:
    virtual ~IAudio() = default;
    // The engine's shut-down goes ahead (PlayerShutdown, once the quit was prepared).
    virtual void ShutdownHook() = 0;
    // The audio module's late per-frame step, in a frame that renders on a ready device.
    virtual void FrameHook() = 0;
    // A single-mode scene load is about to destroy the world (CompleteSingleSceneLoad).
    virtual void LevelChangeHook() = 0;
    // Nothing calls these two.
    virtual void SpareHook1() = 0;
    virtual void SpareHook2() = 0;
};
