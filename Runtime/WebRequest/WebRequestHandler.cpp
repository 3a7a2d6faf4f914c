/*
 * Ties a handler's life to its reference count and its wrapper to one GC handle, which is freed
 * through the same helper whether the wrapper is disposed, replaced or still bound when the
 * handler dies.
 */
#include "Runtime/WebRequest/WebRequestHandler.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"

namespace
{
void FreeScriptHandle(int32_t handle)
{
    const ScriptingObjectBinding* binding = GetScriptingObjectBinding();
    if (handle != 0 && binding != nullptr && binding->freeGCHandle != nullptr)
        binding->freeGCHandle(handle);
}
} // namespace

WebRequestHandler::~WebRequestHandler()
{
    // Frees the handle directly: a virtual call from this destructor would no longer reach a
    // derived class's OnScriptObjectReleased.
    FreeScriptHandle(m_ScriptObjectHandle);
}

void WebRequestHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        SK_DELETE(this, kMemWebRequest);
}

void WebRequestHandler::SetScriptObjectHandle(int32_t handle)
{
    ReleaseScriptObject();
    m_ScriptObjectHandle = handle;
}

void WebRequestHandler::ReleaseScriptObject()
{
    if (m_ScriptObjectHandle == 0)
        return;
    OnScriptObjectReleased();
    FreeScriptHandle(m_ScriptObjectHandle);
    m_ScriptObjectHandle = 0;
}
