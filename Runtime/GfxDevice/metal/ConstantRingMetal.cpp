/*
 * Places shader constants in blocks inside the buffer of the entry at m_Current. m_WriteOffset is
 * where the current block starts and m_BlockSize how far its layout has grown. BeginBlock, then
 * Reserve per constant buffer, then EndLayout must run in that order before GetOffset and
 * GetWritePointer are asked for places, because EndLayout may change the buffer. StartFrame,
 * EndLayout and CopyForward switch entries through Advance; EndFrame counts free entries and
 * trims.
 */
#include "Runtime/GfxDevice/metal/ConstantRingMetal.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
uint32_t RoundUp64(uint32_t value)
{
    // Adds 63 and clears the low six bits: 1 gives 64, 64 stays 64, 65 gives 128.
    return (value + 63u) & ~63u;
}
} // namespace

ConstantRingMetal::ConstantRingMetal()
{
    Reset();
}

void ConstantRingMetal::Reset()
{
    m_Entries.assign(kInitialEntries, Entry());
    m_Current = -1;
    m_WriteOffset = 0;
    m_BlockSize = 0;
    std::memset(m_SlotOffsets, 0, sizeof(m_SlotOffsets));
    m_WindowFrames = 0;
    m_MinimumFree = kMaxEntries;
}

mtl::BufferPtr ConstantRingMetal::NewBuffer(int32_t frame)
{
    if (m_Device == nullptr)
        return nullptr;
    mtl::BufferPtr buffer = m_Device->newBufferWithLength(kBufferSize);
    char label[32];
    std::snprintf(label, sizeof(label), "ConstBuffer_%i", frame);
    buffer->label = label;
    ++m_BuffersCreated;
    return buffer;
}

void ConstantRingMetal::Advance(int32_t frame, int32_t completedFrame)
{
    // From the -1 that Reset leaves, this gives entry 0; from the last index it wraps to 0.
    m_Current = (m_Current + 1) % int(m_Entries.size());
    Entry* entry = &m_Entries[size_t(m_Current)];
    if (!entry->buffer)
    {
        // An entry that never had a buffer is filled where it stands.
        entry->buffer = NewBuffer(frame);
    }
    else if (entry->frame > completedFrame)
    {
        // The GPU may still read this entry: a fresh one goes in front of it.
        if (int(m_Entries.size()) < kMaxEntries)
        {
            // The busy entry shifts one place on and m_Current now names the empty one. The insert
            // can move the vector's storage, so entry is fetched again.
            m_Entries.insert(m_Entries.begin() + m_Current, Entry());
            entry = &m_Entries[size_t(m_Current)];
        }
        entry->buffer = NewBuffer(frame);
    }
    entry->frame = frame;
    m_WriteOffset = 0;
}

void ConstantRingMetal::StartFrame(int32_t frame, int32_t completedFrame)
{
    Advance(frame, completedFrame);
    std::memset(m_SlotOffsets, 0, sizeof(m_SlotOffsets));
    m_BlockSize = 0;
}

void ConstantRingMetal::EndFrame(int32_t completedFrame)
{
    int free = 0;
    for (const Entry& entry : m_Entries)
        if (entry.buffer && entry.frame <= completedFrame)
            ++free;
    m_MinimumFree = std::min(m_MinimumFree, free);
    if (++m_WindowFrames < kTrimWindow)
        return;
    if (m_MinimumFree > 1)
    {
        // A minimum of 10 free entries removes (10 - 1) / 3 = 3; a minimum of 2 still removes 1.
        int remove = std::max(1, (m_MinimumFree - 1) / 3);
        for (int i = 0; i < remove && m_Entries.size() > 1; ++i)
        {
            // The entry behind the current one goes, never the current one itself. When next wraps
            // to 0, the erase shifts m_Current down by one.
            size_t next = size_t(m_Current + 1) % m_Entries.size();
            m_Entries.erase(m_Entries.begin() + long(next));
            if (int(next) < m_Current)
                --m_Current;
        }
    }
    m_WindowFrames = 0;
    m_MinimumFree = kMaxEntries;
}

void ConstantRingMetal::BeginBlock()
{
    m_WriteOffset += m_BlockSize;
    std::memset(m_SlotOffsets, 0, sizeof(m_SlotOffsets));
    m_BlockSize = 0;
}

void ConstantRingMetal::Reserve(int stage, uint32_t size, int bindIndex)
{
    if (stage < 0 || stage >= kStageRows || bindIndex < 0 || bindIndex >= kBindIndices)
        return;
    // Offsets count from the block's start: sizes 80 and 16 land at 0 and 128, and the block grows
    // to 192.
    m_SlotOffsets[stage][bindIndex] = m_BlockSize;
    m_BlockSize = RoundUp64(m_BlockSize + size);
}

void ConstantRingMetal::EndLayout(int32_t frame, int32_t completedFrame)
{
    m_BlockSize = RoundUp64(m_BlockSize);
    if (uint64_t(m_WriteOffset) + m_BlockSize > kBufferSize || m_Current < 0)
        Advance(frame, completedFrame);
}

void ConstantRingMetal::CopyForward(int32_t frame, int32_t completedFrame)
{
    if (m_BlockSize == 0 || m_Current < 0)
        return;
    // Advance may replace or move the entry, so this reference keeps the source buffer for the
    // copy below.
    mtl::BufferPtr old = m_Entries[size_t(m_Current)].buffer; // alive until the copy is done
    uint32_t oldOffset = m_WriteOffset;
    uint32_t next = m_WriteOffset + m_BlockSize;
    if (uint64_t(next) + m_BlockSize > kBufferSize)
    {
        Advance(frame, completedFrame);
        next = 0;
    }
    const mtl::BufferPtr& current = m_Entries[size_t(m_Current)].buffer;
    if (old && current && m_BlockSize <= kBufferSize)
        std::memmove(static_cast<uint8_t*>(current->contents()) + next,
                     static_cast<const uint8_t*>(old->contents()) + oldOffset, m_BlockSize);
    m_WriteOffset = next;
}

const mtl::BufferPtr& ConstantRingMetal::GetCurrentBuffer() const
{
    static const mtl::BufferPtr kNone;
    return m_Current >= 0 ? m_Entries[size_t(m_Current)].buffer : kNone;
}

uint32_t ConstantRingMetal::GetOffset(int stage, int bindIndex) const
{
    if (stage < 0 || stage >= kStageRows || bindIndex < 0 || bindIndex >= kBindIndices)
        return m_WriteOffset;
    return m_WriteOffset + m_SlotOffsets[stage][bindIndex];
}

uint8_t* ConstantRingMetal::GetWritePointer(int stage, int bindIndex)
{
    const mtl::BufferPtr& buffer = GetCurrentBuffer();
    if (!buffer)
        return nullptr;
    return static_cast<uint8_t*>(buffer->contents()) + GetOffset(stage, bindIndex);
}
