// The lit scene of the data builder (PlayerDataBuilder.h): kept in its own file so that users of the
// builder that do not make it need not link the mesh module.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"


// A unit cube of 24 vertices (each face its own normal and texture square) and 12 triangles.
Mesh* MakeCubeMesh()
{
    // Made through the builder's own factory. A null return is not reported here: the two scene
    // makers test for it and log the failure.
    Mesh* mesh = DataBuilderObjects::Make<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName("Cube");
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f normal = Vector3f::zero;
            normal[axis] = side;
            // Taking the next two axes cyclically keeps u cross v pointing along +axis (axis 1
            // gives u = 2, v = 0), so one winding rule serves all three axes.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Vertices made before this face: 0, 4, up to 20. The face's corner numbers are
            // offsets from it, so it must be read before the corners are pushed.
            const uint16_t first = uint16_t(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                // Half the normal puts the corner on the face's plane; the two zero components are
                // then set from the corner's bits. On the +x face corner 1 is (0.5, 0.5, -0.5).
                Vector3f p = normal * 0.5f;
                p[u] = (corner & 1) != 0 ? 0.5f : -0.5f;
                p[v] = (corner & 2) != 0 ? 0.5f : -0.5f;
                positions.push_back(p);
                normals.push_back(normal);
                uvs.push_back((corner & 1) != 0 ? 1.0f : 0.0f);
                uvs.push_back((corner & 2) != 0 ? 1.0f : 0.0f);
            }
            // Outward-facing (counter-clockwise seen from outside) for either side.
            const bool flip = side < 0.0f;
            // Corners 0, 1, 3 turn about +axis, which is outward only for the positive side. The
            // second row swaps the last two corners of each triangle for the negative side.
            const uint16_t order[2][6] = {{0, 1, 3, 0, 3, 2}, {0, 3, 1, 0, 2, 3}};
            for (uint16_t index : order[flip ? 1 : 0])
                indices.push_back(uint16_t(first + index));
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    // The count is in vertices, not floats: 24 vertices with 2 components each read 48 floats.
    mesh->SetUv(0, uvs.data(), 2, int(positions.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

// An 8 x 8 checker of one-texel squares. The cube's texture coordinates run from 0 to 1 on each
// face, so each face shows the whole board.
Texture2D* MakeCheckerTexture()
{
    Texture2D* texture = DataBuilderObjects::Make<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(8, 8, kTexFormatRGBA32))
        return texture;
    texture->SetName("Checker");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool light = ((x + y) & 1) == 0;
            texture->SetPixel(0, x, y,
                              light ? ColorRGBAf(0.9f, 0.9f, 0.85f, 1) : ColorRGBAf(0.2f, 0.35f, 0.6f, 1));
        }
    texture->SetFilterMode(0);
    texture->Apply(true, false);
    return texture;
}

// On failure, whatever was already made stays in `out`, and DestroyLitCubeScene can release it
// because it skips null members.
bool MakeLitCubeScene(Shader* forwardLitShader, LitCubeScene& out)
{
    // Only the pointers are cleared, so a scene still held in `out` must be destroyed before the
    // call.
    out = LitCubeScene();
    out.mesh = MakeCubeMesh();
    out.checker = MakeCheckerTexture();
    if (out.mesh == nullptr || out.checker == nullptr || forwardLitShader == nullptr)
    {
        DataBuilderObjects::Fail("the lit cube scene needs a mesh, a texture and the forward-lit shader");
        return false;
    }
    out.material = Material::CreateMaterial(forwardLitShader, 0);
    out.material->SetName("Checker Diffuse");
    out.material->SetTexture(FastPropertyName("_MainTex").index, out.checker);

    // Each component type that QueryComponent asks for below has to be named in these lists, since
    // its result is used at once.
    out.cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    out.light = CreateGameObject("Sun", "Transform", "Light", nullptr);
    out.camera = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
    if (out.cube == nullptr || out.light == nullptr || out.camera == nullptr)
    {
        DataBuilderObjects::Fail("the lit cube scene's game objects cannot be made");
        return false;
    }
    SetLocalRotation(*out.cube->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 0.6f, 0.0f)));
    out.cube->QueryComponent<MeshFilter>()->SetSharedMesh(out.mesh);
    MeshRenderer* renderer = out.cube->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(out.material), 0);

    Light* light = out.light->QueryComponent<Light>();
    light->SetLightType(kLightDirectional);
    light->SetColor(ColorRGBAf(1.0f, 0.95f, 0.85f, 1.0f));
    light->SetIntensity(1.0f);
    // A directional light is defined by its direction, so only the rotation is set. The angles are
    // in radians: about 52 degrees of pitch and -29 of yaw.
    SetLocalRotation(*out.light->GetTransform(), EulerToQuaternion(Vector3f(0.9f, -0.5f, 0.0f)));

    Camera* camera = out.camera->QueryComponent<Camera>();
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f));
    camera->SetFieldOfView(50.0f);
    SetLocalPosition(*out.camera->GetTransform(), Vector3f(0.0f, 1.2f, -2.2f));
    // From 1.2 up and 2.2 back, the angle down to the origin is atan(1.2 / 2.2), about 0.5
    // radians, which centres the cube. Change position and pitch together.
    SetLocalRotation(*out.camera->GetTransform(), EulerToQuaternion(Vector3f(0.5f, 0.0f, 0.0f)));
    return true;
}

void DestroyLitCubeScene(LitCubeScene& scene)
{
    // The game objects go first because their components refer to the assets destroyed below; the
    // material likewise goes before its texture.
    for (GameObject* gameObject : {scene.cube, scene.light, scene.camera})
        if (gameObject != nullptr)
            DestroyObjectImmediate(gameObject, true);
    for (Object* object : {static_cast<Object*>(scene.material), static_cast<Object*>(scene.checker),
                           static_cast<Object*>(scene.mesh)})
        if (object != nullptr)
            DestroyObjectImmediate(object, true);
    // Leaves null members, so a second call does nothing.
    scene = LitCubeScene();
}

namespace
{
// CRC32 over the name's bytes without the terminator. Bones and the blend shape channel share it;
// `name` must not be null.
uint32_t BoneNameHash(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

// The cylinder mesh of MakeSkinnedCylinderScene: 9 rings of 16 segments (the seam doubled for its
// texture coordinates), side faces only.
Mesh* MakeSkinnedCylinderMesh()
{
    // 9 rings of 17 vertices make 153, well within 16-bit indices.
    constexpr int kRings = 9, kSegments = 16;
    constexpr float kRadius = 0.3f, kHeight = 2.0f, kWiden = 0.2f;
    Mesh* mesh = DataBuilderObjects::Make<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName("Skinned Cylinder");
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<BoneInfluence> influences;
    std::vector<uint16_t> indices;
    // The loop appends deltas straight into the mesh's data; the shape and channel describing them
    // follow at the end, once their count is known.
    BlendShapeData& shapes = mesh->GetWriteBlendShapeData();
    for (int ring = 0; ring < kRings; ++ring)
    {
        const float y = kHeight * float(ring) / float(kRings - 1);
        // The second bone's share rises from 0 at y = 0.75 to 1 at y = 1.25. Rings are 0.25 apart,
        // so only ring 4 (y = 1) is blended, half and half.
        const float second = std::clamp((y - 0.75f) / 0.5f, 0.0f, 1.0f);
        for (int segment = 0; segment <= kSegments; ++segment)
        {
            const float angle = 6.2831853f * float(segment) / float(kSegments);
            const Vector3f normal(std::cos(angle), 0.0f, std::sin(angle));
            // Rings 5 to 8 get deltas, 68 in all; ring 4 lies at exactly 1 and stays put.
            if (y > 1.0f)
            {
                BlendShapeVertex delta;
                // Read before the position is pushed, so it is the index of the vertex being made.
                delta.index = uint32_t(positions.size());
                // At full weight the radius grows from 0.3 to 0.5. Both seam vertices get a delta,
                // which keeps the seam closed.
                delta.vertex = normal * kWiden;
                shapes.vertices.push_back(delta);
            }
            positions.push_back(Vector3f(normal.x * kRadius, y, normal.z * kRadius));
            normals.push_back(normal);
            uvs.push_back(float(segment) / float(kSegments));
            uvs.push_back(y / kHeight);
            BoneInfluence influence = {};
            influence.weight[0] = 1.0f - second;
            influence.weight[1] = second;
            influence.boneIndex[0] = 0;
            influence.boneIndex[1] = 1;
            influences.push_back(influence);
        }
    }
    constexpr int kRow = kSegments + 1;
    for (int ring = 0; ring + 1 < kRings; ++ring)
        for (int segment = 0; segment < kSegments; ++segment)
        {
            // For ring 0, segment 0: a = 0, b = 1, c = 17, d = 18, giving triangles 0, 17, 1 and
            // 1, 17, 18.
            const uint16_t a = uint16_t(ring * kRow + segment), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + kRow), d = uint16_t(b + kRow);
            // Counter-clockwise seen from outside.
            for (uint16_t index : {a, c, b, b, c, d})
                indices.push_back(index);
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetUv(0, uvs.data(), 2, int(positions.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    Matrix4x4f bindPoses[2];
    bindPoses[0] = Matrix4x4f::identity;
    // The inverse of a bone resting at height 1, the middle of the cylinder: a vertex at y = 1.25
    // is at 0.25 in that bone's space.
    bindPoses[1].SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    mesh->SetBindPoses(bindPoses, 2);
    // Same order as the bind poses and the influences' bone indices; reorder all three together.
    const uint32_t hashes[2] = {BoneNameHash(kSkinnedCylinderBoneNames[0]),
                                BoneNameHash(kSkinnedCylinderBoneNames[1])};
    mesh->SetBoneNameHashes(hashes, 2);
    mesh->SetBoneWeights(influences.data(), uint32_t(influences.size()));
    // One shape covering all deltas from the first, which the channel below names as its single
    // frame.
    shapes.shapes.push_back({0, uint32_t(shapes.vertices.size()), false, false});
    shapes.fullWeights.push_back(100.0f);
    MeshBlendShapeChannel channel;
    channel.name.Assign(kSkinnedCylinderShapeName, kMemGeometry);
    channel.nameHash = BoneNameHash(kSkinnedCylinderShapeName);
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    return mesh;
}
} // namespace

bool MakeSkinnedCylinderScene(Shader* forwardLitShader, LitCubeScene& out)
{
    if (!MakeLitCubeScene(forwardLitShader, out))
        return false;
    // The light, camera, material and texture are kept. The cube goes before the mesh its filter
    // refers to.
    DestroyObjectImmediate(out.cube, true);
    DestroyObjectImmediate(out.mesh, true);
    // Both destroyed pointers are overwritten before the null test, so a failed return leaves no
    // stale pointer in `out`.
    out.mesh = MakeSkinnedCylinderMesh();
    out.cube = CreateGameObject("Skinned Cylinder", "Transform", "SkinnedMeshRenderer", nullptr);
    if (out.mesh == nullptr || out.cube == nullptr)
    {
        DataBuilderObjects::Fail("the skinned cylinder scene's mesh or game object cannot be made");
        return false;
    }
    SkinnedMeshRenderer* renderer = out.cube->QueryComponent<SkinnedMeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(out.material), 0);
    renderer->SetQuality(2);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetMesh(out.mesh);
    // Height 1 is the cylinder's middle. From 3.2 away a 50 degree view spans about 3 units (2 x
    // 3.2 x tan 25), enough for its height of 2.
    SetLocalPosition(*out.camera->GetTransform(), Vector3f(-0.4f, 1.0f, -3.2f));
    SetLocalRotation(*out.camera->GetTransform(), EulerToQuaternion(Vector3f(0.05f, 0.0f, 0.0f)));
    return true;
}
