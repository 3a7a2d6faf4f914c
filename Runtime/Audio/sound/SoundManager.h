#pragma once
// The sound manager: made by the audio manager when its kit starts and destroyed before the kit
// stops, so it exists exactly while the kit runs. Its per-frame step follows the audio manager's
// (IAudio::Update). Main thread.
class SoundManager
{
public:
    void Update();
};
