/*
 * Stores frames in a vector addressed by three indices: m_Start for the oldest, m_Stop for the end
 * of the recorded range and m_Cursor for the frame last written or sought. Appending advances the
 * cursor and pulls the stop along, while seeking moves the cursor alone. All three are -1 until a
 * frame is recorded. Frames hold raw pointers to their blocks, so slots are emptied through
 * FreeFrame.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include <cstring>
#include <new>
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Logging/LogAssert.h"

AvatarPlayback::AvatarPlayback(MemLabelId label) : m_Allocator(label) {}

AvatarPlayback::~AvatarPlayback()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
}

void AvatarPlayback::SetFrameCapacity(int32_t capacity)
{
    // The capacity is stored first because ReleaseFrames sizes the new ring from it.
    m_Capacity = capacity < 0 ? -1 : capacity;
    ReleaseFrames();
}

int32_t AvatarPlayback::Next(int32_t index) const
{
    // From -1 the next index is 0 in both modes; a ring of 3 wraps from 2 to 0.
    return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1;
}

void AvatarPlayback::FreeFrame(Frame& frame)
{
    m_Allocator.Deallocate(frame.record);
    m_Allocator.Deallocate(frame.controllerMemory);
    // Clearing the pointers keeps a later FreeFrame of this slot from releasing the same blocks
    // twice.
    frame = Frame{};
}

void AvatarPlayback::AppendFrame(float deltaTime, const motrix::AvatarRuntimeRecord& record,
                                 const motrix::ControllerMemory* controllerMemory)
{
    if (m_Capacity == -1)
    {
        SK_LOG_WARNING("Could not record Animator. Frame allocation has failed.");
        return;
    }
    Frame frame;
    // Read before the slot is freed below: in a ring of 1 the cursor's frame is the one being
    // replaced.
    frame.time = m_Start == -1 ? 0.0f : m_Frames[size_t(m_Cursor)].time + deltaTime;
    void* block = m_Allocator.Allocate(sizeof(motrix::AvatarRuntimeRecord), 16);
    if (block == nullptr)
    {
        SK_LOG_WARNING("Could not record Animator. Frame allocation has failed.");
        return;
    }
    std::memcpy(block, &record, sizeof(motrix::AvatarRuntimeRecord));
    frame.record = static_cast<motrix::AvatarRuntimeRecord*>(block);
    if (controllerMemory != nullptr)
        frame.controllerMemory = motrix::PackControllerMemory(*controllerMemory, m_Allocator);

    m_Cursor = Next(m_Cursor);
    // In a full ring of 3 with start 0 and cursor 2, the cursor wraps to 0 and meets the start,
    // which moves on to 1.
    if (m_Start == m_Cursor || m_Start == -1)
        m_Start = Next(m_Start);
    m_Stop = m_Cursor;
    if (m_Capacity > 0)
    {
        FreeFrame(m_Frames[size_t(m_Cursor)]);
        m_Frames[size_t(m_Cursor)] = frame;
    }
    else
    {
        m_Frames.push_back(frame);
    }
}

float AvatarPlayback::SeekFrame(float time, motrix::AvatarRuntimeRecord*& outRecord,
                                motrix::ControllerMemory*& outControllerMemory)
{
    if (m_Start == -1)
        return 0.0f;
    int32_t chosen = m_Stop;
    int32_t previous = m_Start;
    for (int32_t index = m_Start;; index = Next(index))
    {
        // With frames at 0, 0.2, 0.4 and 0.6, a time of 0.45 stops at 0.6 and picks 0.4.
        if (m_Frames[size_t(index)].time > time)
        {
            chosen = previous;
            break;
        }
        previous = index;
        if (index == m_Stop)
            break;
    }
    m_Cursor = chosen;
    Frame& frame = m_Frames[size_t(chosen)];
    // The frame keeps ownership of both blocks, so the outputs dangle once its slot is overwritten
    // or released.
    outRecord = frame.record;
    outControllerMemory = frame.controllerMemory;
    if (motrix::ControllerMemory* memory = frame.controllerMemory)
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            if (!memory->m_StateMachineMemory[i].IsNull())
                memory->m_StateMachineMemory[i]->m_ResetPlayableGraph = true;
    return frame.time;
}

float AvatarPlayback::GetCursorTime() const
{
    return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_Cursor)].time;
}

float AvatarPlayback::GetLastFrameTime() const
{
    return m_Cursor == -1 ? -1.0f : m_Frames[size_t(m_Stop)].time;
}

void AvatarPlayback::ReleaseFrames()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
    // No index may name a frame that is gone; a ring keeps its empty slots.
    m_Start = m_Stop = m_Cursor = -1;
    if (m_Capacity > 0)
        m_Frames.resize(size_t(m_Capacity));
}
