#pragma once
// A test fixture with the engine started up to the services level (the GI module's stage
// included) and an upload-recording device as the render device, for tests that create GI
// textures; a scene mapping of systems in atlases.
#include <gtest/gtest.h>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/UploadRecordingDevice.h"

class GITestEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        ResetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Device = SK_NEW(UploadRecordingDevice, kMemGfxDevice)(kGfxRendererOpenGLES3x);
        m_Slot = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
    }
    void TearDown() override
    {
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Slot;
        SK_DELETE(m_Device, kMemGfxDevice);
    }

    static Hash128 TestHash(uint8_t first, uint8_t kind)
    {
        Hash128 hash;
        hash.bytes[0] = first;
        hash.bytes[15] = kind;
        return hash;
    }
    // Adds an atlas of the given size and hash to the mapping; its index.
    int32_t AddAtlas(int32_t size, const Hash128& hash)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = size;
        atlas.atlasHash = hash;
        atlas.firstSystemId = int32_t(m_Mapping.GetSystems().size());
        m_Mapping.GetSystemAtlases().push_back(atlas);
        return int32_t(m_Mapping.GetSystemAtlases().size()) - 1;
    }
    void AddSystem(const Hash128& inputHash, int32_t atlasIndex, int32_t offsetX, int32_t offsetY)
    {
        EnlightenSystemInformation system;
        system.atlasIndex = atlasIndex;
        system.atlasOffsetX = offsetX;
        system.atlasOffsetY = offsetY;
        system.inputSystemHash = inputHash;
        system.radiositySystemHash = inputHash;
        m_Mapping.GetSystems().push_back(system);
    }

    UploadRecordingDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Slot = nullptr;
    EnlightenSceneMapping m_Mapping;
};
