/*
 * Wraps each mesh test in a running engine with a recording device as the global one, and builds
 * the small meshes the tests edit. The meshes are the test's own to pass to Destroy, before
 * TearDown stops the engine.
 */
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"

void MeshTest::SetUp()
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, m_ExtraClasses));
    ResetGraphicsCaps();
    m_Device = SK_NEW(RecordingGfxDevice, kMemGfxDevice)();
    m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
}

void MeshTest::TearDown()
{
    StopTestEngine();
    // The scope was built on m_Device, so it ends before the device is deleted.
    delete m_Global;
    SK_DELETE(m_Device, kMemGfxDevice);
    ResetGraphicsCaps();
}

Mesh* MeshTest::NewMesh(const char* name)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName(name);
    return mesh;
}

void MeshTest::Destroy(Object* object)
{
    DestroyObjectImmediate(object);
}

Mesh* MeshTest::NewTriangleMesh(uint32_t count, const std::vector<uint16_t>& indices)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i), 0.0f, 0.0f));
    // Vertices go in first, because SetIndices refuses indices at or past the vertex count.
    mesh->SetVertices(positions.data(), count);
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}
