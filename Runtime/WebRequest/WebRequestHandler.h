#pragma once
// The shared part of download and upload handlers: a reference count, and the GC handle on the
// handler's managed wrapper.
//
// Handlers are shared by reference count: their creator (the script wrapper, or the legacy
// download for its own handlers) holds the first reference, and a web request retains the handler
// set on it and releases it when another is set or the request is destroyed. The release that
// drops the last reference destroys the handler and frees it under kMemWebRequest, where every
// handler is allocated:
//
//   DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();   // count 1
//   handler->Retain();       // a request holds it
//   handler->Release();      // the request lets go
//   handler->Release();      // the creator lets go: destroyed
//
// A handler made for a script holds a strong GC handle on its wrapper until the wrapper is
// disposed (ReleaseScriptObject) or the handler is destroyed; the handle is freed through the
// scripting bridge's binding (EngineServices::scriptingObjectBinding).
//
// Thread rules: any thread holding a reference may retain or release (atomic, full barriers); the
// thread whose release reaches 0 destroys the handler. The script handle is set and released on
// the main thread.
#include <atomic>
#include <cstdint>

class WebRequestHandler
{
public:
    WebRequestHandler() = default;
    // Frees a GC handle still held. Handlers are destroyed by their last Release.
    virtual ~WebRequestHandler();
    WebRequestHandler(const WebRequestHandler&) = delete;
    WebRequestHandler& operator=(const WebRequestHandler&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // Drops one reference; the last one destroys the handler (kMemWebRequest).
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    // The managed wrapper's GC handle; 0 when none is bound.
    int32_t GetScriptObjectHandle() const { return m_ScriptObjectHandle; }
    // Binds a new handle, releasing one held before (OnScriptObjectReleased, then the handle).
    void SetScriptObjectHandle(int32_t handle);
    // When a handle is held: OnScriptObjectReleased, then the handle is freed and forgotten.
    void ReleaseScriptObject();

protected:
    // Called before the wrapper's handle goes.
    virtual void OnScriptObjectReleased() {}

private:
    std::atomic<int32_t> m_RefCount{1};
    int32_t m_ScriptObjectHandle = 0;
};
