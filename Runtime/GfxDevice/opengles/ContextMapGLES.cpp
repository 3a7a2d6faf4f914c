/*
 * Looks up or builds the state record for a context key, points the dispatch at that context and
 * has the GL state reset for it. MakeCurrent does the switching and calls FindOrCreate when the
 * key changes. The map owns the records; the current and master pointers only refer to entries in
 * it, so ReleaseContexts clears them together with the map.
 */
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/Memory.h"

ContextMapGLES::~ContextMapGLES()
{
    for (auto& entry : m_States)
        SK_DELETE(entry.second, kMemGfxDevice);
}

ContextStateGLES* ContextMapGLES::FindOrCreate(GLDispatchGLES& dispatch, uintptr_t key)
{
    auto found = m_States.find(key);
    if (found != m_States.end())
        return found->second;
    ContextStateGLES* state = SK_NEW(ContextStateGLES, kMemGfxDevice)();
    state->context = dispatch.CurrentContext();
    state->dispatch = &dispatch;
    // The context is read from the dispatch, so MakeCurrent has to set it there before calling
    // this.
    state->defaultFramebuffer = FramebufferHandleGLES{GetDefaultFramebufferGLES(), dispatch.CurrentContext()};
    if (dispatch.Caps().gles.hasVertexArrayObjects)
        state->defaultVertexArray = dispatch.GenVertexArray();
    m_States.emplace(key, state);
    if (m_Master == nullptr)
    {
        m_Master = state;
        m_MasterKey = key;
    }
    return state;
}

ContextStateGLES* ContextMapGLES::MakeCurrent(GLDispatchGLES& dispatch, uintptr_t context)
{
    if (context == kGLPlatformCurrentContext)
    {
        const uintptr_t platform = GetCurrentGLESContext();
        dispatch.SetCurrentContext(platform != 0 ? platform : kGLInvalidContext);
        if (m_Master != nullptr)
        {
            m_Current = m_Master;
            m_CurrentKey = m_MasterKey;
            dispatch.ResetState(*m_Master);
            return m_Master;
        }
    }
    else if (context == kGLInvalidContext)
    {
        // No context: nothing changes, and no state is made for it.
        return m_Current;
    }
    else
    {
        dispatch.SetCurrentContext(context);
    }
    // With no master yet, value 1 falls through to here and itself becomes the map key of the new
    // master.
    if (context != m_CurrentKey || m_Current == nullptr)
    {
        m_Current = FindOrCreate(dispatch, context);
        m_CurrentKey = context;
    }
    dispatch.ResetState(*m_Current);
    return m_Current;
}

void ContextMapGLES::ReleaseContexts()
{
    for (auto& entry : m_States)
        SK_DELETE(entry.second, kMemGfxDevice);
    m_States.clear();
    m_Current = nullptr;
    m_CurrentKey = kGLInvalidContext;
    m_Master = nullptr;
    m_MasterKey = kGLInvalidContext;
}
