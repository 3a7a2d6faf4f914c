#pragma once
// The audio module's list of hooked objects and the five hooks that walk it. Each hook visits the
// entries from the first to the last, reading the list's end again after every entry, so an entry
// may add or remove entries while it is called (the walk then covers what the list holds by then).
//
// Nothing in the program adds entries: the list stays empty and every hook returns at once. The
// list's storage uses kMemTexture; the audio module frees it when it stops.
//
//   hook                       for each entry
//   RunAudioShutdownHook       ShutdownBegin, ShutdownStep(0), ShutdownFinish
//   RunAudioFrameHook          frameMark := false; FrameStep when runFrameStep is set
//   RunAudioLevelChangeHook    LevelChange
//   RunAudioSpareHook1/2       SpareStep1 / SpareStep2
//
// Thread rules: main thread; no lock.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

// An object the hooks call. The operations keep this slot order.
class AudioHookObject
{
public:
    virtual void ShutdownStep(int32_t value) = 0;
    virtual void ShutdownFinish() = 0;
    virtual void FrameStep() = 0;
    virtual void LevelChange() = 0;
    virtual void ShutdownBegin() = 0;
    virtual void SpareStep1() = 0;
    virtual void SpareStep2() = 0;

    bool runFrameStep = false; // the frame hook calls FrameStep while this is set
    bool frameMark = false;    // cleared by every frame hook

protected:
    ~AudioHookObject() = default;
};

// The list (entries are not owned).
dynamic_array<AudioHookObject*>& GetAudioHookObjects();
// Releases the list's storage; the list must be empty.
void FreeAudioHookObjects();

void RunAudioShutdownHook();
void RunAudioFrameHook();
void RunAudioLevelChangeHook();
void RunAudioSpareHook1();
void RunAudioSpareHook2();
