#pragma once
// The shell's engine stepping over a test's running engine: the starts are done already, a frame is
// one player frame of the test's clock, pause and focus reach the scene as the player's engine sends
// them. Suites override what their script needs beyond that (touches, the quit message).
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Transform/GameObjectUtility.h"

class RunningShellEngine : public ShellEngine
{
public:
    explicit RunningShellEngine(void (*runFrame)()) : m_RunFrame(runFrame) {}
    const char* StartWithoutGraphics(const std::string&) override { return nullptr; }
    std::vector<int32_t> GetGraphicsAPIs() override { return {}; }
    bool TryRenderingAPI(int32_t) override { return true; }
    const char* StartGraphics(int32_t) override { return nullptr; }
    const char* StartFirstScene() override { return nullptr; }
    int32_t GetTargetFrameRate() override { return 60; }
    int32_t GetProcessorCount() override { return 2; }
    int32_t GetBackgroundBehavior() override { return 0; }
    void ResetInputState() override {}
    void ReadSensorInput() override {}
    void RunPlayerFrame() override { m_RunFrame(); }
    bool IsQuitRequested() override { return false; }
    bool IsUnloadRequested() override { return false; }
    bool IsPlayerPaused() override { return m_Paused; }
    void SetPlayerPauseState(bool paused) override { m_Paused = paused; }
    void SendPauseMessage(bool paused) override
    {
        MessageData data(paused, &TypeContainer<bool>::rtti);
        SendMessageToEverything(kOnApplicationPause, data);
    }
    void SendFocusMessage(bool focused) override { NotifyApplicationFocus(focused); }
    void MarkResignForPlatformEvents() override { RaiseApplicationPaused(); }
    void MarkBecomeActiveForPlatformEvents() override { RaiseApplicationResumed(); }
    void SyncPlayerPrefs() override {}
    void ShutdownEngine() override {}
    void OpenURL(const std::string&) override {}

private:
    void (*m_RunFrame)();
    bool m_Paused = false;
};
