#pragma once
// A download handler receives the bytes of a web request. It is shared by reference count: its
// creator (the script wrapper, or the legacy WWW object for its own buffer handler) holds the first
// reference, a web request retains the handler set on it and releases it when another is set or
// the request is destroyed. The release that drops the last reference destroys the handler and
// frees it under kMemWebRequest, where every handler is allocated:
//
//   DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();   // count 1
//   handler->Retain();       // a request holds it
//   handler->Release();      // the request lets go
//   handler->Release();      // the creator lets go: destroyed
//
// Thread rules: any thread holding a reference may retain or release (atomic, full barriers); the
// thread whose release reaches 0 destroys the handler. The other fields are not synchronised here.
#include <atomic>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class DownloadHandler
{
public:
    DownloadHandler() = default;
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // Drops one reference; the last one destroys the handler (kMemWebRequest).
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    // The managed wrapper's GC handle; 0 when none is bound.
    int32_t GetScriptObjectHandle() const { return m_ScriptObjectHandle; }
    void SetScriptObjectHandle(int32_t handle) { m_ScriptObjectHandle = handle; }
    bool IsDone() const { return m_IsDone; }
    uint32_t GetReceivedByteCount() const { return m_ReceivedBytes; }

protected:
    int32_t m_ScriptObjectHandle = 0;
    bool m_IsDone = false; // set when the download has completed
    std::atomic<int32_t> m_RefCount{1};
    uint32_t m_ReceivedBytes = 0; // bytes delivered to the handler so far
};

// The handler that keeps the received bytes in memory (kMemWebRequest).
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer() = default;

    const dynamic_array<uint8_t>& GetData() const { return m_Data; }

protected:
    dynamic_array<uint8_t> m_Data{kMemWebRequest};
};
