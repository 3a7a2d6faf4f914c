#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Memory/Memory.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
} // namespace

void ScreenManager::SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    m_Width = width;
    m_Height = height;
    m_FullScreen = fullScreen;
    m_RefreshRate = refreshRate;
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return ScreenResolution{GetWidth(), GetHeight(), m_RefreshRate};
}

void ScreenManager::RequestSetResolution(int32_t width, int32_t height, int32_t fullScreen,
                                         int32_t refreshRate)
{
    m_Request = Request{width, height, fullScreen, refreshRate};
    m_ResolutionPending = true;
}

void ScreenManager::RequestResolution()
{
    const ScreenResolution current = GetCurrentResolution();
    const int32_t width = m_Request.width != -1 ? m_Request.width : current.width;
    const int32_t height = m_Request.height != -1 ? m_Request.height : current.height;
    const bool fullScreen = m_Request.fullScreen != -1 ? m_Request.fullScreen == 1 : m_FullScreen;
    const int32_t refreshRate = m_Request.refreshRate != -1 ? m_Request.refreshRate : current.refreshRate;
    SetResolution(width, height, fullScreen, refreshRate);
}

bool ScreenManager::ApplyPendingResolution()
{
    if (!m_ResolutionPending)
        return false;
    m_ResolutionPending = false;
    RequestResolution();
    return true;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

ScreenManager& GetScreenManager()
{
    return *s_ScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    if (s_ScreenManager != nullptr && s_ScreenManager != manager)
        SK_DELETE(s_ScreenManager, kMemManager);
    s_ScreenManager = manager;
}

void ReleaseScreenManager()
{
    SetScreenManager(nullptr);
}
