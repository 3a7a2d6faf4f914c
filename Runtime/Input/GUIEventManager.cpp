/*
 * Holds the single GUI event queue behind a file-level pointer and implements its indexed access,
 * where a bad index is answered quietly instead of being an error.
 */
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Memory/Memory.h"

namespace
{
GUIEventManager* s_GUIEventManager = nullptr;
}

const InputEvent* GUIEventManager::GetEvent(size_t index) const
{
    // The pointer refers into the deque; erasing or clearing events can invalidate it, which
    // CopyEvent avoids.
    return index < m_Events.size() ? &m_Events[index] : nullptr;
}

bool GUIEventManager::CopyEvent(size_t index, InputEvent& out) const
{
    if (index >= m_Events.size())
        return false;
    out = m_Events[index];
    return true;
}

void GUIEventManager::EraseEvent(size_t index)
{
    // Later events move down one index, so a forward loop must not advance after erasing.
    if (index < m_Events.size())
        m_Events.erase(m_Events.begin() + std::ptrdiff_t(index));
}

const InputEvent* GUIEventManager::FindLastEventOfDisplay(int32_t display) const
{
    // Counting from size to 1 keeps the unsigned index from wrapping below zero.
    for (size_t i = m_Events.size(); i > 0; --i)
    {
        if (m_Events[i - 1].displayIndex == display)
            return &m_Events[i - 1];
    }
    return nullptr;
}

GUIEventManager* GetGUIEventManagerPtr()
{
    return s_GUIEventManager;
}

void CreateGUIEventManager()
{
    if (s_GUIEventManager == nullptr)
        s_GUIEventManager = new (LabelNewTag{kMemInput, 16, __FILE__, __LINE__}) GUIEventManager();
}

void DestroyGUIEventManager()
{
    if (s_GUIEventManager == nullptr)
        return;
    SK_DELETE(s_GUIEventManager, kMemInput);
    s_GUIEventManager = nullptr;
}
