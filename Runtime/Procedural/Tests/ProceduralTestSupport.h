#pragma once
// The fixture of the procedural tests: the object model with a device that keeps every 2D upload,
// the procedural system without its worker (the test drains the worker queue, so schedules are
// deterministic) or with it, a builder of packages over the kit's assembly format, and helpers that
// make textures and materials the way loading does.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/Substance/SubstanceAssembly.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "TestSupport/UploadRecordingDevice.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace ProceduralTest
{
using UploadDevice = UploadRecordingDevice;

// Graph "bricks": "$outputsize" (id 1, 2 x 2 integers: 4 x 4 pixels), "tint" (id 2, four floats),
// "$time" (id 3, one float), outputs 100 (flat red) and 101 (the tint). Graph "tiles": input 11,
// output 200 (checker).
inline std::string MakeAssembly(bool withTiles = false)
{
    std::vector<SubstanceGraphData> graphs(1);
    graphs[0].graphName = "bricks";
    SubstanceGraphInput size;
    size.identifier = 1;
    size.type = 8;
    size.name = "$outputsize";
    size.values[0] = size.values[1] = 2;
    SubstanceGraphInput tint;
    tint.identifier = 2;
    tint.type = 3;
    tint.name = "tint";
    tint.values[3] = 1;
    SubstanceGraphInput time;
    time.identifier = 3;
    time.name = "$time";
    graphs[0].inputs = {size, tint, time};
    SubstanceGraphSource red;
    red.identifier = 100;
    red.first[0] = red.first[3] = 1.0f;
    SubstanceGraphSource tinted;
    tinted.identifier = 101;
    tinted.kind = SubstanceGraphSource::kInput;
    tinted.inputName = "tint";
    graphs[0].sources = {red, tinted};
    if (withTiles)
    {
        graphs.emplace_back();
        graphs[1].graphName = "tiles";
        SubstanceGraphInput tileSize = size;
        tileSize.identifier = 11;
        graphs[1].inputs = {tileSize};
        SubstanceGraphSource checker;
        checker.identifier = 200;
        checker.kind = SubstanceGraphSource::kChecker;
        checker.cells = 2;
        checker.first[3] = 1.0f;
        checker.second[0] = checker.second[1] = checker.second[2] = checker.second[3] = 1.0f;
        graphs[1].sources = {checker};
    }
    return WriteSubstanceAssembly(graphs);
}

inline SubstanceInput MakeInput(const char* name, uint32_t identifier, int32_t internalType,
                                std::vector<uint32_t> altered = {})
{
    SubstanceInput input;
    input.name = name;
    input.label = std::string("Label ") + name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.runtimeIdentifier = identifier;
    input.alteredTexturesUID = altered;
    // The graph's own size: 4 x 4 pixels.
    if (input.name == "$outputsize")
        input.value.scalar[0] = input.value.scalar[1] = 2;
    return input;
}

// Kit computations that produced outputs (memory-budget updates compute nothing).
inline size_t ComputationsWithOutputs()
{
    size_t count = 0;
    for (const std::string& call : SubstanceKitCallLog())
        if (call.rfind("substanceHandleCompute(", 0) == 0 && call != "substanceHandleCompute(0 outputs)")
            ++count;
    return count;
}

template <class T> T* NewObject()
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

class ProceduralFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDeviceRootFolder(m_Temp.Path().c_str());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        m_Device = SK_NEW(UploadDevice, kMemGfxDevice)();
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        SubstanceKitReset();
        ASSERT_TRUE(SubstanceSystem::CreateWithoutWorker());
        m_System = GetSubstanceSystem();
    }
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        Run();
        SubstanceSystem::Destroy();
        StopTestEngine();
        DestroyCachingManager();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
        SetDeviceRootFolder(nullptr);
    }
    // Frames until the system is idle, draining the worker queue after each frame.
    void Run(int maxFrames = 50)
    {
        for (int frame = 0; frame < maxFrames && m_System != nullptr && m_System->IsBusy(); ++frame)
            Frame();
    }
    void Frame()
    {
        m_System->Update(true);
        if (m_System->IsWorkerBusy())
            m_System->DrainWorkerQueueForTesting();
    }

    SubstanceArchive* MakePackage(bool withTiles = false)
    {
        SubstanceArchive* package = New<SubstanceArchive>();
        package->SetName("package");
        package->SetAssembly(MakeAssembly(withTiles));
        return package;
    }
    // A texture for the package output, Format 1 (RAW, generated as RGBA32) unless given.
    ProceduralTexture* MakeTexture(uint32_t packageOutputID, int32_t format = 1, const char* name = "output")
    {
        ProceduralTexture* texture = New<ProceduralTexture>();
        texture->SetName(name);
        ProceduralOutputRecord& record = texture->GetRecord();
        record.textureUID = (uint64_t(packageOutputID) << 32) | packageOutputID;
        record.format = format;
        record.mipmaps = 1;
        texture->AwakeFromLoad(kAwakeFromLoadAfterLoading);
        return texture;
    }
    // A material of the prototype over the textures, woken as loaded.
    ProceduralMaterial* MakeMaterial(SubstanceArchive* package, std::vector<ProceduralTexture*> textures,
                                     int32_t behavior = kProceduralLoadingGenerate,
                                     const char* prototype = "bricks",
                                     std::vector<SubstanceInput> inputs = {}, uint32_t flags = 0)
    {
        ProceduralMaterial* material = New<ProceduralMaterial>();
        material->SetName(prototype);
        material->SetPackage(package);
        for (ProceduralTexture* texture : textures)
        {
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
            texture->SetOwnerID(material->GetInstanceID());
        }
        if (inputs.empty() && std::string(prototype) == "bricks")
            inputs = {MakeInput("$outputsize", 1, 8, {100, 101}), MakeInput("tint", 2, 3, {101})};
        material->GetState().inputs = inputs;
        material->GetState().prototypeName = prototype;
        material->GetState().flags = flags;
        material->SetLoadingBehavior(behavior);
        material->GetState().hash = m_NextHash;
        material->AwakeFromLoad(kAwakeFromLoadAfterLoading);
        return material;
    }
    template <class T> static T* New() { return NewObject<T>(); }

    // The hash the next materials get.
    Hash128 m_NextHash;
    TempFolder m_Temp;
    UploadDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
    SubstanceSystem* m_System = nullptr;
};
} // namespace ProceduralTest
