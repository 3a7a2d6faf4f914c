/*
 * Holds each uniform block as an entry in m_Entries whose key sits at the same index in m_Keys.
 * Register adds entries, Find turns a name and size into an index, and Write takes that index to
 * change the CPU copy. Nothing reaches GL until Apply, which can swap an entry's buffer; Stamp has
 * to follow it, so that the mark lands on the buffer the draw really uses.
 */
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include <cstring>
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Logging/Check.h"

ConstantBufferSetGLES::ConstantBufferSetGLES(DataBufferPoolGLES* pool) : m_Pool(pool) {}

ConstantBufferSetGLES::~ConstantBufferSetGLES()
{
    Destroy();
}

void ConstantBufferSetGLES::Register(uint32_t nameID, int32_t size, const void* data)
{
    SK_ASSERT_MSG(size > 0, "constant buffer of %d bytes", int(size));
    if (size <= 0)
        return;
    // Size is part of the identity: nameID 3 with 64 bytes gives key 0x00400003, with 128 bytes
    // 0x00800003, so one name can own two blocks.
    const uint32_t key = Key(nameID, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] != key)
            continue;
        if (data != nullptr)
            std::memcpy(m_Entries[i].data.data(), data, size_t(size));
        // Set without comparing bytes, even when data is null, so registering again forces an
        // upload at the next Apply.
        m_Entries[i].dirty = true;
        return;
    }
    DataBufferPoolGLES& pool = m_Pool != nullptr ? *m_Pool : GetDataBufferPoolGLES();
    Entry entry;
    entry.data.assign(size_t(size), 0);
    if (data != nullptr)
        std::memcpy(entry.data.data(), data, size_t(size));
    entry.buffer = pool.Acquire(size, kGLBufferUsageUniform, false);
    m_Keys.push_back(key);
    m_Entries.push_back(std::move(entry));
}

void ConstantBufferSetGLES::ReplaceLostBuffers()
{
    DataBufferPoolGLES& pool = m_Pool != nullptr ? *m_Pool : GetDataBufferPoolGLES();
    for (Entry& entry : m_Entries)
    {
        if (entry.buffer != nullptr)
            entry.buffer->Forget();
        // The size comes from the CPU copy. Index and bind point stay as they were, so indices
        // callers hold remain valid.
        entry.buffer = pool.Acquire(int32_t(entry.data.size()), kGLBufferUsageUniform, false);
        entry.dirty = true;
    }
}

int ConstantBufferSetGLES::Find(uint32_t nameID, int32_t size, int bindPoint)
{
    const uint32_t key = Key(nameID, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] != key)
            continue;
        // A negative bindPoint makes this a pure lookup that keeps the earlier binding.
        if (bindPoint >= 0)
            m_Entries[i].bindPoint = int16_t(bindPoint);
        return int(i);
    }
    return -1;
}

void ConstantBufferSetGLES::ResetBindPoints()
{
    for (Entry& entry : m_Entries)
        entry.bindPoint = -1;
}

void ConstantBufferSetGLES::Write(int index, int32_t offset, const void* data, int32_t length)
{
    SK_ASSERT_MSG(index >= 0 && size_t(index) < m_Entries.size(), "constant buffer index %d", index);
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    Entry& entry = m_Entries[size_t(index)];
    // The sum is taken in 64 bits so a large offset can't wrap. In a 64-byte block, offset 60 with
    // length 8 ends at 68 and the whole write is dropped.
    const bool inside = offset >= 0 && length >= 0 && int64_t(offset) + length <= int64_t(entry.data.size());
    SK_ASSERT_MSG(inside, "constant buffer write of %d bytes at %d outside %d bytes", int(length),
                  int(offset), int(entry.data.size()));
    if (!inside)
        return;
    uint8_t* target = entry.data.data() + offset;
    bool same;
    if (length == 4)
    {
        uint32_t current, incoming;
        std::memcpy(&current, target, 4);
        std::memcpy(&incoming, data, 4);
        same = current == incoming;
    }
    else
    {
        same = std::memcmp(target, data, size_t(length)) == 0;
    }
    if (same)
        return;
    std::memcpy(target, data, size_t(length));
    entry.dirty = true;
}

void ConstantBufferSetGLES::Apply(GLDispatchGLES& dispatch)
{
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            DataBufferPoolGLES& pool = entry.buffer->Pool();
            if (pool.IsInFlight(*entry.buffer))
            {
                const int32_t size = entry.buffer->Size();
                entry.buffer->Release();
                entry.buffer = pool.Acquire(size, kGLBufferUsageUniform, false);
            }
            // Uploads the full copy, not just the changed range, because a newly acquired buffer
            // has none of the block's earlier contents.
            entry.buffer->Upload(0, int32_t(entry.data.size()), entry.data.data());
        }
        // Clean blocks are bound too, and only after the possible swap above, which changes the
        // buffer name.
        if (entry.bindPoint >= 0)
            dispatch.BindUniformBuffer(entry.bindPoint, entry.buffer->Name());
        entry.dirty = false;
    }
}

void ConstantBufferSetGLES::Stamp()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.bindPoint >= 0)
            entry.buffer->StampUse();
    }
}

void ConstantBufferSetGLES::Destroy()
{
    for (Entry& entry : m_Entries)
    {
        if (entry.buffer != nullptr)
            entry.buffer->Release();
    }
    // Clearing both vectors together keeps indices matched and lets the destructor run harmlessly
    // after an explicit Destroy.
    m_Entries.clear();
    m_Keys.clear();
}
