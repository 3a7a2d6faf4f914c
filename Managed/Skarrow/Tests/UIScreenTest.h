#pragma once
// The UI toolkit's engine fixture: the engine test with a 1024 x 768 screen, so that cameras have a
// view (the device screen state set to it, or a fake screen manager when the player has none).
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "TestSupport/FakeScreenManager.h"

class SkarrowUIScreenTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        if (GetScreenManagerPtr() == nullptr)
        {
            SetScreenManager(new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
                                 FakeScreenManager(1024, 768));
            m_OwnScreen = true;
        }
        else
            SetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        if (m_OwnScreen)
            SetScreenManager(nullptr);
        else
            ResetScreenState();
        SkarrowEngineTest::TearDown();
    }

private:
    bool m_OwnScreen = false;
};
