#pragma once
// A code-built character head for the face and eye tests: a square face (sub-mesh 0) in the x-y
// plane facing -z with two square eyes in front of it (sub-mesh 1, texture coordinates 0 to 1
// each). Blend shape 0 closes the eyes (their upper edges come down to their lower ones), shape 1
// drops the chin by 0.6, further shapes move nothing. Main thread.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/CRC32.h"

namespace FaceMeshes
{
constexpr float kEyeSize = 0.5f;
constexpr float kEyeY = 0.25f;
constexpr float kEyeX = 0.45f;

// `blendShapes` channels and one sub-mesh (face and eyes together) or two.
inline Mesh* MakeHead(int32_t blendShapes, int32_t subMeshes)
{
    auto* mesh =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName("Head");
    std::vector<Vector3f> positions = {
        {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
    std::vector<float> uvs = {0, 0, 1, 0, 0, 1, 1, 1};
    for (float centre : {-kEyeX, kEyeX})
    {
        const float h = kEyeSize * 0.5f;
        for (const Vector3f& corner :
             {Vector3f(-h, -h, 0), Vector3f(h, -h, 0), Vector3f(-h, h, 0), Vector3f(h, h, 0)})
            positions.push_back(Vector3f(centre + corner.x, kEyeY + corner.y, -0.05f));
        for (float uv : {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
            uvs.push_back(uv);
    }
    std::vector<Vector3f> normals(positions.size(), Vector3f(0.0f, 0.0f, -1.0f));
    const uint16_t face[] = {0, 2, 1, 1, 2, 3};
    const uint16_t eyes[] = {4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11};
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetUv(0, uvs.data(), 2, int(positions.size()));
    if (subMeshes >= 2)
    {
        mesh->SetSubMeshCount(2, false);
        mesh->SetIndices(face, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        mesh->SetIndices(eyes, 12, 1, kMeshTopologyTriangles, kMeshIndices16Bit);
    }
    else
    {
        std::vector<uint16_t> all(face, face + 6);
        all.insert(all.end(), eyes, eyes + 12);
        mesh->SetIndices(all.data(), uint32_t(all.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    }
    BlendShapeData& shapes = mesh->GetWriteBlendShapeData();
    for (int32_t channel = 0; channel < blendShapes; ++channel)
    {
        const uint32_t first = uint32_t(shapes.vertices.size());
        if (channel == 0)
            for (uint32_t top : {6u, 7u, 10u, 11u})
            {
                BlendShapeVertex delta;
                delta.index = top;
                delta.vertex = Vector3f(0.0f, -kEyeSize, 0.0f);
                shapes.vertices.push_back(delta);
            }
        else if (channel == 1)
            for (uint32_t chin : {0u, 1u})
            {
                BlendShapeVertex delta;
                delta.index = chin;
                delta.vertex = Vector3f(0.0f, -0.6f, 0.0f);
                shapes.vertices.push_back(delta);
            }
        shapes.shapes.push_back({first, uint32_t(shapes.vertices.size()) - first, false, false});
        shapes.fullWeights.push_back(100.0f);
        const std::string name = "Shape" + std::to_string(channel);
        MeshBlendShapeChannel entry;
        entry.name.Assign(name.c_str(), kMemGeometry);
        entry.nameHash = CRC32End(CRC32Update(CRC32Begin(), name.c_str(), name.size()));
        entry.frameIndex = channel;
        entry.frameCount = 1;
        shapes.channels.push_back(entry);
    }
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace FaceMeshes
