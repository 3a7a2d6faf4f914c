#pragma once
// What the mesh tests share: the engine at the object-model level with a recording device as the
// global device, and small meshes.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Meshes/Mesh.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

class MeshTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new mesh (an object with an instance id).
    static Mesh* NewMesh(const char* name = "M");
    static void Destroy(Object* object);
    // A mesh of `count` positions (i, 0, 0) with one triangle sub-mesh over the given indices.
    static Mesh* NewTriangleMesh(uint32_t count, const std::vector<uint16_t>& indices);

    RecordingGfxDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
    // Registers a suite's extra classes when SetUp starts the engine; set it in the constructor.
    void (*m_ExtraClasses)() = nullptr;
};
