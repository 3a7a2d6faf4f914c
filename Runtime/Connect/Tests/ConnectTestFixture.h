#pragma once
// The fixture of the services client's tests: the engine up to its services (so the Connect module
// runs), a device root in a temporary folder (the preferences and the persistent data path live
// there), a player settings object with a cloud project id, and a wall clock the test sets.
#include <gtest/gtest.h>
#include <cstdint>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Connect/ConnectTestHooks.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

class ConnectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDeviceRootFolder(m_Root.Path().c_str()));
        PlayerPrefs::Release();
        s_Now = 1000000000000;
        SetConnectClock([] { return s_Now; });
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->cloudProjectId.assign("project-1");
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        DestroyObjectImmediate(m_Settings);
        StopTestEngine();
        SetConnectClock(nullptr);
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
    }

    static inline int64_t s_Now = 0;
    TempFolder m_Root;
    PlayerSettings* m_Settings = nullptr;
};
