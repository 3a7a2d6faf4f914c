/*
 * Keeps a private copy of a request body and hands it out piece by piece. Read advances an atomic
 * position, from which the remaining size and the progress are worked out.
 */
#include "Runtime/WebRequest/UploadHandler.h"
#include <cstring>
#include "Runtime/Memory/Memory.h"

UploadHandlerRaw::UploadHandlerRaw(const uint8_t* bytes, uint32_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    m_Data = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemWebRequest, length, 16));
    if (m_Data == nullptr)
        return; // the allocator logged it; the handler has no payload
    std::memcpy(m_Data, bytes, length);
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    SK_FREE(kMemWebRequest, m_Data);
}

int32_t UploadHandlerRaw::Read(uint8_t* destination, uint32_t elementSize, uint32_t count)
{
    if (m_Data == nullptr || m_Length == 0)
        return -1;
    const uint32_t position = GetPosition();
    if (position >= m_Length)
        return 0;
    // Multiplied in 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32 bits. With length
    // 10 and position 8, a wish for 4 bytes copies 2.
    const uint64_t wanted = uint64_t(elementSize) * count;
    const uint32_t left = m_Length - position;
    const uint32_t n = wanted < left ? uint32_t(wanted) : left;
    std::memcpy(destination, m_Data + position, n);
    // Stored after the copy, so progress never counts bytes not yet handed over.
    m_Position.store(position + n, std::memory_order_release);
    return int32_t(n);
}

uint32_t UploadHandlerRaw::GetRemaining() const
{
    const uint32_t position = GetPosition();
    return position < m_Length ? m_Length - position : 0;
}

float UploadHandlerRaw::GetProgress() const
{
    return m_Length == 0 ? 1.0f : float(GetPosition()) / float(m_Length);
}
