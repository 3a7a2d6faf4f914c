#pragma once
// AudioModule: the audio module's implementation of IAudio, published in the module slot while the
// module runs (GetIAudio). Its five hooks walk the hooked-object list (AudioHookList.h).
#include "Runtime/Player/AudioInterface.h"

class AudioModule : public IAudio
{
public:
    void ShutdownHook() override;
    void FrameHook() override;
    void LevelChangeHook() override;
    void SpareHook1() override;
    void SpareHook2() override;
};

// The module's late per-frame step (player-loop slot kPlayerLoopAudioLateUpdate): the frame hook,
// when this frame renders and the render device reports itself ready.
void AudioLateUpdate();
