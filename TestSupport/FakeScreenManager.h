#pragma once
// A screen manager for tests: a stored size that SetResolutionImmediate changes at once, and a
// record of the calls that reach the platform side.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/ScreenManager.h"

class FakeScreenManager : public ScreenManager
{
public:
    struct ResolutionCall
    {
        int32_t width, height, fullscreen, refreshRate;
    };

    FakeScreenManager(int32_t width = 1136, int32_t height = 640) : m_Width(width), m_Height(height) {}

    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen,
                                int32_t refreshRate) override
    {
        immediateCalls.push_back(ResolutionCall{width, height, fullscreen, refreshRate});
        m_Width = width;
        m_Height = height;
        m_Fullscreen = fullscreen == 1;
        m_RefreshRate = refreshRate;
        return true;
    }
    ScreenResolution GetCurrentResolution() const override { return {m_Width, m_Height, m_RefreshRate}; }
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    void ReapplyResolution() override
    {
        ++reapplyCount;
        ScreenManager::ReapplyResolution();
    }
    void SetCursorVisible(bool visible) override { cursorVisibleCalls.push_back(visible); }
    int32_t GetCursorLockState() const override { return cursorLockState; }
    void SetCursorLockState(int32_t mode) override { cursorLockState = mode; }

    dynamic_array<ResolutionCall> immediateCalls{kMemDynamicArray};
    dynamic_array<bool> cursorVisibleCalls{kMemDynamicArray};
    int32_t reapplyCount = 0;
    int32_t cursorLockState = 0;

private:
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate = 60;
};
