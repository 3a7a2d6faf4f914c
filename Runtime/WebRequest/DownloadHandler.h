#pragma once
// Download handlers receive the body of a web request (WebRequestHandler.h: reference counting
// and the script wrapper). The transport gives them the expected length and each block as it
// arrives; the request's job completes them, or tells them of a failure; scripts read the bytes.
//
// DownloadHandlerBuffer keeps the body in memory. Appending n bytes to s held in a capacity c grows
// the array to the larger of s + n and 2c when they do not fit; a known content length reserves
// its size (at most kMaxContentLengthReservation at once: the length is the server's word, and
// the array still grows to whatever really arrives). Progress is 1 once complete, else
// s / max(capacity, content length) (0 when both are 0), at most 1.
//
// Invariant: the byte array is changed (ReceiveData, OnContentLength) and read (ReadData) only
// under the handler's mutex, so a reader on the main thread never meets storage that a growing
// array has just freed; the counters that progress reads are atomics written under that mutex.
//
// Thread rules: ReceiveData, OnContentLength and OnComplete run on the transport's connection
// thread or the request's job; everything else on any thread.
#include <atomic>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/WebRequestHandler.h"

constexpr uint32_t kMaxContentLengthReservation = 16u * 1024u * 1024u;

class DownloadHandler : public WebRequestHandler
{
public:
    // Consumes a received block; answers the bytes taken.
    virtual uint32_t ReceiveData(const uint8_t* bytes, uint32_t length) = 0;
    virtual void OnContentLength(uint32_t length) = 0;
    virtual void OnComplete() { m_IsDone.store(true, std::memory_order_release); }
    virtual float GetProgress() const = 0;
    // Asked before a transfer starts; a non-zero code ends the transfer with it.
    virtual uint32_t Prepare() { return 0; }
    // A transfer that ended in failure.
    virtual void OnFailure() {}
    // The handler's own verdict after completion (0: none).
    virtual uint32_t GetFinalError() const { return 0; }
    // While true the request's end waits for the handler.
    virtual bool IsBusy() const { return false; }

    bool IsDone() const { return m_IsDone.load(std::memory_order_acquire); }
    uint32_t GetReceivedByteCount() const { return m_ReceivedBytes.load(std::memory_order_acquire); }

protected:
    std::atomic<bool> m_IsDone{false};
    std::atomic<uint32_t> m_ReceivedBytes{0};
};

class DownloadHandlerBuffer : public DownloadHandler
{
public:
    uint32_t ReceiveData(const uint8_t* bytes, uint32_t length) override;
    void OnContentLength(uint32_t length) override;
    float GetProgress() const override;

    uint32_t GetDataSize() const { return m_Size.load(std::memory_order_acquire); }
    uint32_t GetCapacity() const { return m_Capacity.load(std::memory_order_acquire); }
    // Calls read(bytes, count) with the bytes received so far, under the handler's mutex.
    template <class Read> void ReadData(Read&& read) const
    {
        Mutex::AutoLock lock(m_Mutex);
        read(m_Data.data(), uint32_t(m_Data.size()));
    }

private:
    mutable Mutex m_Mutex;
    dynamic_array<uint8_t> m_Data{kMemWebRequest};
    std::atomic<uint32_t> m_Size{0};
    std::atomic<uint32_t> m_Capacity{0};
    std::atomic<uint32_t> m_ContentLength{0};
};
