#pragma once
// AvatarPlayback: an animator's recorder of evaluated frames. While the animator records, each
// frame stores a time-stamped copy of the animator's avatar runtime record and (when it has one)
// of its controller memory; while it plays back, SeekFrame finds the stored frame for a playback
// time and hands both copies back.
//
//   AvatarPlayback playback(kMemAnimation);
//   playback.SetFrameCapacity(3);                    // a ring of 3 (0: unbounded, -1: no storage)
//   playback.AppendFrame(dt, record, memory);        // the first frame is at time 0
//   motrix::AvatarRuntimeRecord* record; motrix::ControllerMemory* memory;
//   float time = playback.SeekFrame(0.45f, record, memory);
//
// Frames live in a fixed ring (the oldest frame is overwritten once it is full) or in an unbounded
// list. Each copy is one block of the recorder's own allocator (the controller memory packed,
// PackControllerMemory). Without storage (capacity -1, the initial state) appending logs
// "Could not record Animator. Frame allocation has failed." and records nothing.
//
// Thread rules: main thread, owned by one animator.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Memory/MemoryLabels.h"

namespace motrix
{
struct AvatarRuntimeRecord;
struct ControllerMemory;
} // namespace motrix

class AvatarPlayback
{
public:
    struct Frame
    {
        motrix::AvatarRuntimeRecord* record = nullptr;
        motrix::ControllerMemory* controllerMemory = nullptr;
        float time = 0.0f;
    };

    explicit AvatarPlayback(MemLabelId label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Frees every frame and sets the storage: a ring of `capacity` empty slots (1 or more),
    // unbounded (0) or none (-1, or any other negative value); the indices start again at -1.
    void SetFrameCapacity(int32_t capacity);
    int32_t GetFrameCapacity() const { return m_Capacity; }

    // Records one frame at the cursor frame's time plus `deltaTime` (0 for the first frame).
    void AppendFrame(float deltaTime, const motrix::AvatarRuntimeRecord& record,
                     const motrix::ControllerMemory* controllerMemory);
    // Moves the cursor to the last frame not later than `time` (the oldest frame when every frame
    // is later, the newest when none is), outputs its copies and returns its time; the state
    // machines of its controller memory are marked to rebind their clips. Before anything was
    // recorded: 0 and the outputs unchanged.
    float SeekFrame(float time, motrix::AvatarRuntimeRecord*& outRecord,
                    motrix::ControllerMemory*& outControllerMemory);

    // The time of the frame at the cursor, or -1.0 when there is none.
    float GetCursorTime() const;
    // The time of the newest frame, or -1.0 when the cursor is -1.
    float GetLastFrameTime() const;
    // Frees both copies of every frame and empties the frame list; the indices go back to -1 and a
    // ring keeps its empty slots, so recording can start again.
    void ReleaseFrames();

    int32_t GetStart() const { return m_Start; }
    int32_t GetStop() const { return m_Stop; }
    int32_t GetCursor() const { return m_Cursor; }
    size_t GetFrameCount() const { return m_Frames.size(); }
    const Frame& GetFrame(size_t index) const { return m_Frames[index]; }

private:
    int32_t Next(int32_t index) const;
    void FreeFrame(Frame& frame);

    std::vector<Frame> m_Frames;
    int32_t m_Capacity = -1;
    int32_t m_Start = -1;
    int32_t m_Stop = -1;
    int32_t m_Cursor = -1;
    motrix::memory::MotrixAllocator m_Allocator;
};
