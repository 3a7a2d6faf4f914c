/*
 * Holds the base behaviour of the screen manager and the process-wide pointer to it. A resolution
 * request waits in four fields until ApplyRequestedResolution fills the gaps from the virtual
 * getters, hands the result to SetResolutionImmediate and empties the fields; ReapplyResolution
 * fills the same gaps but queues the result again. Orientation switches collect in a bit mask.
 * GetScreenManager dereferences the pointer, so SetScreenManager must have installed an object
 * first.
 */
#include "Runtime/Player/ScreenManager.h"
#include "Platform/Device/DeviceRotation.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ScreenOrientation.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
} // namespace

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::HasRequestedResolution() const
{
    return m_RequestedWidth != kNotRequested || m_RequestedHeight != kNotRequested ||
           m_RequestedFullscreen != kNotRequested || m_RequestedRefreshRate != kNotRequested;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (!HasRequestedResolution())
        return false;
    const int32_t width = m_RequestedWidth != kNotRequested ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != kNotRequested ? m_RequestedHeight : GetHeight();
    // Only 1 means full screen: 0 or 2 gives 0, and -1 takes the current state. On a windowed 1136
    // x 640 screen a request of (-1, 720, -1, -1) becomes width 1136, height 720, fullscreen 0.
    const int32_t fullscreen = m_RequestedFullscreen == kNotRequested ? int32_t(GetFullscreen())
                                                                      : int32_t(m_RequestedFullscreen == 1);
    const int32_t refreshRate =
        m_RequestedRefreshRate != kNotRequested ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    // Cleared whatever SetResolutionImmediate answered, so a refused change is not tried again in
    // the next phase.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = kNotRequested;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen,
                                           int32_t refreshRate)
{
    return false;
}

dynamic_array<ScreenResolution> ScreenManager::GetResolutions() const
{
    return dynamic_array<ScreenResolution>(kMemDynamicArray);
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return ScreenResolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetFocused(bool focused)
{
    m_Focused = focused;
    // An override of SetCursorVisible may write m_CursorVisible, so the flag is saved here and put
    // back afterwards; otherwise hiding a locked cursor would overwrite the stored choice.
    const bool visible = m_CursorVisible;
    SetCursorVisible(GetCursorVisible() && GetCursorLockState() != 1);
    m_CursorVisible = visible;
}

void ScreenManager::ReapplyResolution()
{
    const int32_t width = m_RequestedWidth != kNotRequested ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != kNotRequested ? m_RequestedHeight : GetHeight();
    const int32_t fullscreen = m_RequestedFullscreen == kNotRequested ? int32_t(GetFullscreen())
                                                                      : int32_t(m_RequestedFullscreen == 1);
    const int32_t refreshRate =
        m_RequestedRefreshRate != kNotRequested ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    // With the gaps filled, a request is now pending even if none was before. The call is virtual,
    // so a derived class records it too.
    RequestResolution(width, height, fullscreen, refreshRate);
}

void ScreenManager::SetOrientationEnabled(int32_t orientationBit, bool enabled)
{
    if (enabled)
        m_OrientationMask |= orientationBit;
    else
        m_OrientationMask &= ~orientationBit;
    AttemptRotationToDeviceOrientation();
}

void ScreenManager::SetCursorLockAllowed(bool allowed)
{
    m_CursorLockAllowed = allowed;
    // Allowing the lock again later does not restore it; the cursor stays free until it is locked
    // anew.
    if (!allowed)
        SetCursorLockState(0);
}

void SetupScreenOrientation(ScreenManager& screen, const bool autoRotationAllowed[4],
                            int32_t defaultScreenOrientation)
{
    // The switches in the player settings' order: portrait, portrait upside down, landscape right,
    // landscape left.
    constexpr int32_t kSwitchBits[4] = {1, 2, 8, 4};
    // Index 2 maps to bit 8 and index 3 to bit 4: {true, false, true, true} gives 1 + 8 + 4 = 13.
    // A false switch removes its bit.
    for (int i = 0; i < 4; ++i)
        screen.SetOrientationEnabled(kSwitchBits[i], autoRotationAllowed[i]);
    constexpr int32_t kDefaultOrientationCodes[5] = {kPortrait, kPortraitUpsideDown, kLandscapeRight,
                                                     kLandscapeLeft, kAutoRotation};
    if (defaultScreenOrientation >= 0 && defaultScreenOrientation <= 4)
        screen.SetRequestedOrientation(kDefaultOrientationCodes[defaultScreenOrientation]);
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
    // Installing the present manager again must not destroy it, hence the second test.
    if (s_ScreenManager != nullptr && s_ScreenManager != manager)
        SK_DELETE(s_ScreenManager, kMemManager);
    s_ScreenManager = manager;
}

void ReleaseScreenManager()
{
    SetScreenManager(nullptr);
}
