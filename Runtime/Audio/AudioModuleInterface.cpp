#include "Runtime/Audio/AudioModuleInterface.h"
#include "Runtime/Audio/AudioHookList.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"

void AudioModule::ShutdownHook()
{
    RunAudioShutdownHook();
}

void AudioModule::FrameHook()
{
    RunAudioFrameHook();
}

void AudioModule::LevelChangeHook()
{
    RunAudioLevelChangeHook();
}

void AudioModule::SpareHook1()
{
    RunAudioSpareHook1();
}

void AudioModule::SpareHook2()
{
    RunAudioSpareHook2();
}

void AudioLateUpdate()
{
    const GfxDevice* device = GetEngineServices().gfxDevice;
    if (!ShouldRenderFrame() || device == nullptr || !device->IsValidState())
        return;
    if (IAudio* audio = GetIAudio())
        audio->FrameHook();
}
