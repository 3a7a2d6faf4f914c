// The GI test scene of the data builder (PlayerDataBuilder.h): floor, back wall and an emissive
// cube in one system, precomputed by the illumination kit, with a sun, a probe group and the scene
// mapping.
#include <algorithm>
#include <cmath>
#include <vector>
#include "Platform/GIKit/ProbeSet.h"
#include "Platform/GIKit/ScenePrecompute.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GI/GIFixtureWriter.h"
#include "Runtime/GI/GISystemRegistration.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// Builds a small lit room in memory and hands its real-time lighting data to the runtime. One
// table of quads feeds both the render meshes and the precompute, so a quad's place in the table
// is also its tile in the lightmap row, and the two must stay in step. MakeGITestScene creates the
// objects, writes the precomputed system and probe set under fixed hashes, then fills the
// settings' mapping, which refers to that data by the same hashes. What is collected in
// GITestScene is freed by DestroyGITestScene, also after a failed build.
const ColorRGBAf kGITestCubeEmission(1.0f, 0.6f, 0.2f, 1.0f);
const ColorRGBAf kGITestSkyColour(0.35f, 0.4f, 0.5f, 1.0f);
const Vector3f kGITestProbeBoxCentre(0.0f, 0.5f, 0.25f);
const Vector3f kGITestProbeBoxHalfSize(0.75f, 0.35f, 0.5f);

namespace
{
// Floor, back wall, then the cube's top, +x, -x, +z and -z faces; normals U x V point out.
const gikit::SceneQuad kGIQuads[7] = {
    {{-1, 0, 1}, {2, 0, 0}, {0, 0, -2}},
    {{-1, 0, -1}, {2, 0, 0}, {0, 1, 0}},
    {{-0.25f, 0.5f, 0.25f}, {0.5f, 0, 0}, {0, 0, -0.5f}},
    {{0.25f, 0, 0.25f}, {0, 0, -0.5f}, {0, 0.5f, 0}},
    {{-0.25f, 0, -0.25f}, {0, 0, 0.5f}, {0, 0.5f, 0}},
    {{-0.25f, 0, 0.25f}, {0.5f, 0, 0}, {0, 0.5f, 0}},
    {{0.25f, 0, -0.25f}, {-0.5f, 0, 0}, {0, 0.5f, 0}},
};
// Must equal the length of kGIQuads: it is the divisor that turns a quad number into a place in
// the lightmap row, so a wrong count would shift the renderers' tiles.
constexpr int32_t kGIQuadCount = 7;

// The first byte alone keeps the hashes apart: the callers use 0x01 to 0x03 for system, atlas and
// probe set and 0x10 to 0x12 for the renderers.
Hash128 GITestHash(uint8_t first, uint8_t kind)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[1] = 0x61;
    hash.bytes[15] = kind;
    return hash;
}

// A mesh of quads [first, first + count) in world space, each quad's texture coordinates one tile
// of a row of `count`. The real-time lightmap coordinates (the third set) stay half an output texel
// inside their tile, so a filtered read never reaches a neighbouring tile or the atlas around it.

Mesh* MakeQuadsMesh(int32_t first, int32_t count, const char* name)
{
    Object* object = Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    Mesh* mesh = static_cast<Mesh*>(object);
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName(name);
    std::vector<Vector3f> positions, normals;
    std::vector<float> uv, lightmapUV;
    std::vector<uint16_t> indices;
    // Half a texel as a fraction of one tile: with 8 texels a side it would be 0.0625, leaving
    // 0.0625 to 0.9375 of the tile in use.
    const float inset = 0.5f / float(kGITestTexelsPerQuad);
    for (int32_t q = 0; q < count; ++q)
    {
        const gikit::SceneQuad& quad = kGIQuads[first + q];
        const Vector3f o(quad.origin[0], quad.origin[1], quad.origin[2]);
        const Vector3f u(quad.edgeU[0], quad.edgeU[1], quad.edgeU[2]);
        const Vector3f v(quad.edgeV[0], quad.edgeV[1], quad.edgeV[2]);
        // For the floor, (2, 0, 0) x (0, 0, -2) is (0, 4, 0), normalised to straight up. Swapping
        // a quad's edges in the table would turn both its normal and its triangles around.
        const Vector3f normal = Normalize(Cross(u, v));
        const uint16_t base = uint16_t(positions.size());
        const Vector3f corners[4] = {o, o + u, o + u + v, o + v};
        const float tileU[4] = {0, 1, 1, 0}, tileV[4] = {0, 0, 1, 1};
        for (int c = 0; c < 4; ++c)
        {
            positions.push_back(corners[c]);
            normals.push_back(normal);
            uv.push_back((float(q) + tileU[c]) / float(count));
            uv.push_back(tileV[c]);
            // With 8 texels a side, the third of the cube's five quads gets u from (2 + 0.0625) /
            // 5 = 0.4125 to (2 + 0.9375) / 5 = 0.5875, inside its tile of 0.4 to 0.6.
            lightmapUV.push_back((float(q) + inset + tileU[c] * (1.0f - 2.0f * inset)) / float(count));
            lightmapUV.push_back(inset + tileV[c] * (1.0f - 2.0f * inset));
        }
        // Both triangles share the diagonal from the origin corner to the opposite one and wind
        // the same way about the normal.
        const uint16_t triangles[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                       base, uint16_t(base + 2), uint16_t(base + 3)};
        indices.insert(indices.end(), triangles, triangles + 6);
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetUv(0, uv.data(), 2, int(positions.size()));
    mesh->SetUv(2, lightmapUV.data(), 2, int(positions.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

// Needs scene.white made beforehand, as the texture is bound only here. A null emission leaves
// _EmissionColor alone and takes the other lightmap flag. The material joins scene.materials,
// through which it is freed later.
Material* MakeGIMaterial(GITestScene& scene, Shader* shader, const ColorRGBAf& albedo, const ColorRGBAf* emission)
{
    Material* material = Material::CreateMaterial(shader, 0);
    const int32_t colour = FastPropertyName("_Color").index, emissive = FastPropertyName("_EmissionColor").index;
    // The saved colours stand for the material without a shader too; the sheet follows them.
    material->GetSavedProperties().colors[colour] = albedo;
    material->SetColor(colour, albedo);
    if (scene.white != nullptr)
        material->SetTexture(FastPropertyName("_MainTex").index, scene.white);
    if (emission != nullptr)
    {
        material->GetSavedProperties().colors[emissive] = *emission;
        material->SetColor(emissive, *emission);
        material->SetLightmapFlags(1);
    }
    else
        material->SetLightmapFlags(4);
    scene.materials.push_back(material);
    return material;
}

// The vertices are in world space already, so the transform stays as created. Mesh and object are
// recorded separately because DestroyGITestScene frees them in separate passes; null comes back
// when either could not be made.
GameObject* AddQuadsObject(GITestScene& scene, const char* name, int32_t first, int32_t count, Material* material)
{
    Mesh* mesh = MakeQuadsMesh(first, count, name);
    GameObject* object = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (mesh == nullptr || object == nullptr)
        return nullptr;
    scene.meshes.push_back(mesh);
    scene.objects.push_back(object);
    object->QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer* renderer = object->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    return object;
}
} // namespace

// Needs an empty `out`, since its old contents are overwritten and not destroyed. Each early
// return logs, destroys what `out` holds and gives false. `settings` is first changed after both
// data files are written, so a failed build leaves it as it was.
bool MakeGITestScene(Shader* shader, const EngineString& giFolder, LightmapSettings& settings, GITestScene& out)
{
    out = GITestScene();
    out.system = GITestHash(0x01, 3);
    out.atlas = GITestHash(0x02, 1);
    out.probeSet = GITestHash(0x03, 4);
    const ColorRGBAf white(0.9f, 0.9f, 0.9f, 1.0f);
    // The shader tints its main texture.
    out.white = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (out.white != nullptr)
    {
        out.white->Reset();
        if (out.white->InitTexture(2, 2, kTexFormatRGBA32))
        {
            out.white->SetName("GI White");
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 2; ++x)
                    out.white->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
            out.white->Apply(false, false);
        }
    }
    Material* surface = MakeGIMaterial(out, shader, white, nullptr);
    Material* emissive = MakeGIMaterial(out, shader, white, &kGITestCubeEmission);
    out.floor = AddQuadsObject(out, "GI Floor", 0, 1, surface);
    out.wall = AddQuadsObject(out, "GI Wall", 1, 1, surface);
    out.cube = AddQuadsObject(out, "GI Cube", 2, 5, emissive);
    GameObject* sunObject = CreateGameObject("GI Sun", "Transform", "Light", nullptr);
    out.camera = CreateGameObject(kGITestCameraName, "Transform", "Camera", nullptr);
    if (out.camera != nullptr)
        out.objects.push_back(out.camera);
    if (out.floor == nullptr || out.wall == nullptr || out.cube == nullptr || sunObject == nullptr ||
        out.camera == nullptr)
    {
        SK_LOG_ERROR("Player data: the GI test scene needs the mesh and light classes.");
        DestroyGITestScene(out);
        return false;
    }
    out.objects.push_back(sunObject);
    out.sun = sunObject->QueryComponent<Light>();
    out.sun->SetLightType(kLightDirectional);
    out.sun->SetColor(ColorRGBAf(1.0f, 0.95f, 0.85f, 1.0f));
    out.sun->SetIntensity(0.5f);
    // (0, 0, 1) turned a quarter about x travels straight down.
    SetLocalRotation(*sunObject->GetTransform(), AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.14159265f / 2.0f));
    Camera* camera = out.camera->QueryComponent<Camera>();
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.05f, 0.05f, 0.08f, 1.0f));
    camera->SetFieldOfView(60.0f);
    // Turned to look along -z at the wall, pitched down toward the cube.
    SetLocalPosition(*out.camera->GetTransform(), Vector3f(0.0f, 1.3f, 2.1f));
    // The right factor acts first: the pitch turns (0, 0, 1) to about (0, -0.43, 0.90), then the
    // half turn about y makes it (0, -0.43, -0.90). From height 1.3 at z 2.1 the view line meets z
    // 0 at a height of about 0.29, near the cube's middle.
    SetLocalRotation(*out.camera->GetTransform(), AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f) *
                                                      AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.45f));

    // The kit's precompute: one cluster per quad, kGITestTexelsPerQuad texels a side, in a row.
    std::vector<gikit::SceneQuad> quads(kGIQuads, kGIQuads + kGIQuadCount);
    gikit::PrecomputeSettings precompute;
    precompute.texelsPerQuad = kGITestTexelsPerQuad;
    // Cluster order follows kGIQuads, and the renderers' scales and offsets below count on quad i
    // lying in tile i of the output row.
    const gikit::SystemSolveData data = gikit::PrecomputeScene(quads, precompute);
    SphericalHarmonicsL2 unlit[kGITestProbeCount];
    for (SphericalHarmonicsL2& probe : unlit)
        probe.Clear();
    out.probes = MakeBoxLightProbes(kGITestProbeBoxCentre, kGITestProbeBoxHalfSize, unlit);
    if (out.probes == nullptr)
    {
        SK_LOG_ERROR("Player data: the GI test scene needs the light probe class.");
        DestroyGITestScene(out);
        return false;
    }
    out.probes->SetName("GI Light Probes");
    std::vector<float> probePositions;
    for (const Vector3f& position : out.probes->GetData().positions)
        probePositions.insert(probePositions.end(), {position.x, position.y, position.z});
    const gikit::ProbeSetSolveData probeData = gikit::PrecomputeProbes(quads, probePositions, ToGuid(out.system));
    if (!WriteGISystem(giFolder, out.system, data) || !WriteGIProbeSet(giFolder, out.probeSet, probeData, probePositions))
    {
        SK_LOG_ERROR("Player data: the GI test scene's data could not be written.");
        DestroyGITestScene(out);
        return false;
    }

    // Ties the probe group to the written set by its key; the lookup is rebuilt after the entry is
    // added so that it takes it in.
    LightProbeSetIndex probeSet;
    probeSet.key = out.probeSet;
    probeSet.index = 0;
    out.probes->GetData().probeSets.push_back(probeSet);
    out.probes->RebuildProbeSetLookup();
    settings.SetLightProbes(PPtr<Object>(out.probes));

    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    mapping.Clear();
    EnlightenSystemAtlasInformation atlas;
    // A square that holds the whole row: seven tiles of 8 texels, 56 by 8 without padding, would
    // need a side of 56.
    atlas.atlasSize = std::max(data.outputWidth, data.outputHeight);
    atlas.atlasHash = out.atlas;
    atlas.firstSystemId = 0;
    mapping.GetSystemAtlases().push_back(atlas);
    EnlightenSystemInformation system;
    // The system's renderers are entries 0 to 2 of the renderer list, which is why the mapping is
    // cleared first and the loop below pushes exactly three.
    system.rendererIndex = 0;
    system.rendererSize = 3;
    system.atlasIndex = 0;
    system.inputSystemHash = out.system;
    system.radiositySystemHash = out.system;
    mapping.GetSystems().push_back(system);
    // The ranges must repeat those given to AddQuadsObject, or a renderer would read another one's
    // light.
    const struct
    {
        GameObject* object;
        int32_t firstQuad;
        int32_t quadCount;
    } renderers[3] = {{out.floor, 0, 1}, {out.wall, 1, 1}, {out.cube, 2, 5}};
    for (int32_t r = 0; r < 3; ++r)
    {
        EnlightenRendererInformation record;
        record.renderer = PPtr<Object>(renderers[r].object->QueryComponent<MeshRenderer>());
        record.systemId = 0;
        record.instanceHash = GITestHash(uint8_t(0x10 + r), 5);
        // Scale in x and y, offset in z and w. The cube's mesh covers u 0 to 1 and gets 5/7 and
        // 2/7, so it lands on 2/7 to 1, the last five of the seven tiles.
        record.dynamicLightmapSTInSystem = Vector4f(float(renderers[r].quadCount) / float(kGIQuadCount), 1.0f,
                                                    float(renderers[r].firstQuad) / float(kGIQuadCount), 0.0f);
        mapping.GetRenderers().push_back(record);
        // In the atlas: the system's output rectangle at the atlas's top left, its rows from the
        // top (the first row of the atlas image), so v runs downward.
        const Vector4f& st = record.dynamicLightmapSTInSystem;
        const float sx = float(data.outputWidth) / float(atlas.atlasSize);
        const float sy = float(data.outputHeight) / float(atlas.atlasSize);
        MeshRenderer* renderer = renderers[r].object->QueryComponent<MeshRenderer>();
        renderer->SetLightmapIndexDynamic(0);
        // In the 56 by 8 example sx is 1 and sy is 1/7, so v 0 maps to 1/7 and v 1 to 0; the cube
        // gets about (0.714, -0.143, 0.286, 0.143).
        renderer->SetLightmapSTDynamic(Vector4f(st.x * sx, -st.y * sy, st.z * sx, sy * (1.0f - st.w)));
    }
    mapping.GetProbesets().push_back(out.probeSet);
    mapping.BuildRendererLookup();
    settings.GetGISettings().enableRealtimeLightmaps = true;
    return true;
}

// Users go before what they use: objects, then meshes and materials, and the white texture after
// the materials. Floor, wall, cube, camera and sun are not freed by name because they are reached
// through scene.objects. The final reset empties the lists and pointers, so a second call finds
// nothing to destroy. The settings filled by MakeGITestScene are not touched here.
void DestroyGITestScene(GITestScene& scene)
{
    for (GameObject* object : scene.objects)
        DestroyGameObjectHierarchy(*object);
    for (Mesh* mesh : scene.meshes)
        DestroyObjectImmediate(mesh);
    for (Material* material : scene.materials)
        DestroyObjectImmediate(material);
    if (scene.probes != nullptr)
        DestroyObjectImmediate(scene.probes);
    if (scene.white != nullptr)
        DestroyObjectImmediate(scene.white);
    scene = GITestScene();
}
