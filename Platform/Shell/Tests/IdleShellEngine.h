#pragma once
// A shell engine for the shell's tests: it starts at once without graphics, runs empty frames,
// never pauses or quits and ignores every notice. Tests derive from it and override what they
// record.
#include <string>
#include <vector>
#include "Platform/Shell/ShellApplication.h"

class IdleShellEngine : public ShellEngine
{
public:
    const char* StartWithoutGraphics(const std::string&) override { return nullptr; }
    std::vector<int32_t> GetGraphicsAPIs() override { return {}; }
    bool TryRenderingAPI(int32_t) override { return true; }
    const char* StartGraphics(int32_t) override { return nullptr; }
    const char* StartFirstScene() override { return nullptr; }
    int32_t GetTargetFrameRate() override { return 60; }
    int32_t GetProcessorCount() override { return 1; }
    int32_t GetBackgroundBehavior() override { return 0; }
    void ResetInputState() override {}
    void ReadSensorInput() override {}
    void RunPlayerFrame() override {}
    bool IsQuitRequested() override { return false; }
    bool IsUnloadRequested() override { return false; }
    bool IsPlayerPaused() override { return false; }
    void SetPlayerPauseState(bool) override {}
    void SendPauseMessage(bool) override {}
    void SendFocusMessage(bool) override {}
    void MarkResignForPlatformEvents() override {}
    void MarkBecomeActiveForPlatformEvents() override {}
    void SyncPlayerPrefs() override {}
    void ShutdownEngine() override {}
    void OpenURL(const std::string&) override {}
};
