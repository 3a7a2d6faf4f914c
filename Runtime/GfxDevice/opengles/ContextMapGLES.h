#pragma once
// ContextMapGLES: one ContextStateGLES per platform GL context the device has rendered with. The
// first entry ever made is the master (the platform's main context).
//
// Thread rules: the thread that owns the GL context.
#include <cstdint>
#include <map>
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

// The context value that means "the platform's current context".
constexpr uintptr_t kGLPlatformCurrentContext = 1;

class ContextMapGLES
{
public:
    ContextMapGLES() = default;
    ~ContextMapGLES();
    ContextMapGLES(const ContextMapGLES&) = delete;
    ContextMapGLES& operator=(const ContextMapGLES&) = delete;

    // Makes a context current for the dispatch and resets the GL state for it. Value 1 means the
    // platform's current context (the master once one exists); kGLInvalidContext is refused: nothing
    // changes and the current state (null when none) is returned. Returns the context's state.
    ContextStateGLES* MakeCurrent(GLDispatchGLES& dispatch, uintptr_t context);
    ContextStateGLES* Current() const { return m_Current; }
    ContextStateGLES* Master() const { return m_Master; }
    size_t Count() const { return m_States.size(); }
    // After the context was lost: drops every entry without deleting its GL objects (the master
    // included), so that the next MakeCurrent makes a fresh master state for the platform's new
    // context. The caller drops whatever it keyed by the old states first.
    void ReleaseContexts();

private:
    ContextStateGLES* FindOrCreate(GLDispatchGLES& dispatch, uintptr_t key);

    std::map<uintptr_t, ContextStateGLES*> m_States;
    uintptr_t m_CurrentKey = kGLInvalidContext;
    ContextStateGLES* m_Current = nullptr;
    uintptr_t m_MasterKey = kGLInvalidContext;
    ContextStateGLES* m_Master = nullptr;
};
