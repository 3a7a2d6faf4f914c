/*
 * Appends received blocks to one growing array and publishes its size and capacity as atomics, so
 * progress is computed without taking the mutex. An announced content length reserves storage
 * ahead and enlarges the total that progress is measured against.
 */
#include "Runtime/WebRequest/DownloadHandler.h"
#include <cstring>

uint32_t DownloadHandlerBuffer::ReceiveData(const uint8_t* bytes, uint32_t length)
{
    if (length == 0)
        return 0;
    Mutex::AutoLock lock(m_Mutex);
    const size_t size = m_Data.size();
    // Returning here leaves the counters unchanged, and 0 tells the caller nothing was taken.
    if (!m_Data.resize_uninitialized(size + length))
        return 0; // logged by the array
    std::memcpy(m_Data.data() + size, bytes, length);
    m_Size.store(uint32_t(m_Data.size()), std::memory_order_release);
    m_Capacity.store(uint32_t(m_Data.capacity()), std::memory_order_release);
    m_ReceivedBytes.fetch_add(length, std::memory_order_acq_rel);
    return length;
}

void DownloadHandlerBuffer::OnContentLength(uint32_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > m_ContentLength.load(std::memory_order_relaxed))
        m_ContentLength.store(length, std::memory_order_release);
    const uint32_t reserve = length < kMaxContentLengthReservation ? length : kMaxContentLengthReservation;
    if (reserve > m_Data.capacity())
        m_Data.reserve(reserve);
    m_Capacity.store(uint32_t(m_Data.capacity()), std::memory_order_release);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const uint32_t capacity = GetCapacity();
    const uint32_t length = m_ContentLength.load(std::memory_order_acquire);
    // With 300 bytes held, capacity 512 and length 1000, progress is 0.3. Without a known length,
    // capacity is the total, so progress can fall when the array grows.
    const uint32_t total = capacity > length ? capacity : length;
    if (total == 0)
        return 0.0f;
    const float progress = float(GetDataSize()) / float(total);
    return progress < 1.0f ? progress : 1.0f;
}
