#pragma once
// Each player-loop test starts from an empty callback record, no services and the frame state at
// its initial values, and leaves it that way.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"

class PlayerLoopFixture : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        GetPlayerLoopCallbacks().Clear();
        GetEngineServices().playerLoopTime = nullptr;
        GetEngineServices().gfxDevice = nullptr;
        GetEngineServices().renderLoop = nullptr;
        GetEngineServices().shaders = nullptr;
        SetIsWorldPlaying(true);
        SetShouldRenderFrame(true);
        SetFramePresentPending(true);
        SetFramePresentForced(true);
        SetIsBatchmode(false);
    }
};
