// The reflection room of the data builder (PlayerDataBuilder.h): six coloured walls, a marker box
// and a mirror sphere, for the cubemap and reflection-probe renders.
#include <cmath>
#include <vector>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// One wall: its centre, its size (thin along its axis) and its colour.
struct RoomWall
{
    Vector3f centre;
    // Used as the box's local scale, so it is the real size only with a cube mesh whose edges are
    // 1 long.
    Vector3f size;
    ColorRGBAf color;
};
constexpr float kRoomHalf = kReflectionRoomHalfSize;
// The order must match kWallNames in MakeReflectionRoom, which pairs the two by index. A wall is
// centred on its plane, so half its 0.2 thickness reaches into the room: the +X wall's inner side
// lies at kRoomHalf - 0.1, and the marker box, which ends at kRoomHalf - 0.2, stays 0.1 clear of
// it.
const RoomWall kWalls[6] = {
    {{kRoomHalf, 0, 0}, {0.2f, 2 * kRoomHalf, 2 * kRoomHalf}, {0.9f, 0.15f, 0.1f, 1}},  // +X red
    {{-kRoomHalf, 0, 0}, {0.2f, 2 * kRoomHalf, 2 * kRoomHalf}, {0.1f, 0.75f, 0.2f, 1}}, // -X green
    {{0, kRoomHalf, 0}, {2 * kRoomHalf, 0.2f, 2 * kRoomHalf}, {0.15f, 0.25f, 0.9f, 1}}, // +Y blue
    {{0, -kRoomHalf, 0}, {2 * kRoomHalf, 0.2f, 2 * kRoomHalf}, {0.9f, 0.85f, 0.1f, 1}}, // -Y yellow
    {{0, 0, kRoomHalf}, {2 * kRoomHalf, 2 * kRoomHalf, 0.2f}, {0.85f, 0.1f, 0.8f, 1}},  // +Z magenta
    {{0, 0, -kRoomHalf}, {2 * kRoomHalf, 2 * kRoomHalf, 0.2f}, {0.1f, 0.8f, 0.85f, 1}}, // -Z cyan
};

void FailRoom(const char* text)
{
    SK_LOG_ERROR((std::string("Player data: ") + text).c_str());
}

// Needs scene.cube to be set already. On a null return nothing is added to scene.objects, but the
// material passed in is already listed in scene.materials.
GameObject* AddBox(ReflectionRoomScene& scene, const char* name, Material* material, const Vector3f& centre,
                   const Vector3f& size)
{
    // The null pointer ends the list of component names. The queries below use their results
    // unchecked, so the MeshFilter and MeshRenderer names have to stay in it.
    GameObject* gameObject = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(scene.cube);
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    SetLocalPosition(*gameObject->GetTransform(), centre);
    SetLocalScale(*gameObject->GetTransform(), size);
    scene.objects.push_back(gameObject);
    return gameObject;
}

// Makes a new material on each call and lists it in the scene, which is how DestroyReflectionRoom
// finds it.
Material* AddColorMaterial(ReflectionRoomScene& scene, Shader* shader, const ColorRGBAf& color)
{
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color").index, color);
    scene.materials.push_back(material);
    return material;
}
} // namespace

// Builds a sphere of diameter 1 around the origin from a grid of (rings + 1) x (segments + 1)
// vertices: 16 and 24 give 17 x 25 = 425. Both counts must be above zero, as the angles divide by
// them, and the vertices must number at most 65536 to fit the 16-bit indices.
Mesh* MakeSphereMesh(int32_t rings, int32_t segments)
{
    Object* object = Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    Mesh* mesh = static_cast<Mesh*>(object);
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    mesh->SetName("Sphere");
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    const float pi = 3.14159265358979f;
    for (int32_t ring = 0; ring <= rings; ++ring)
    {
        const float theta = pi * float(ring) / float(rings);
        // The last column repeats the first one's place at a full turn, so the quads at the seam
        // can take a + 1 like the others, with no wrap to column 0.
        for (int32_t segment = 0; segment <= segments; ++segment)
        {
            const float phi = 2.0f * pi * float(segment) / float(segments);
            const Vector3f normal(std::sin(theta) * std::cos(phi), std::cos(theta),
                                  std::sin(theta) * std::sin(phi));
            normals.push_back(normal);
            positions.push_back(normal * 0.5f);
        }
    }
    // Each triangle winds as the builder's cube does: (b - a) x (c - a) points out of the surface.
    auto addTriangle = [&](uint16_t a, uint16_t b, uint16_t c)
    {
        const Vector3f normal = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        const Vector3f centre = (positions[a] + positions[b] + positions[c]) / 3.0f;
        // The sphere surrounds the origin, so a triangle's centre also gives its outward
        // direction; a negative product means the winding faces inward, and swapping two corners
        // turns it round. With a on +X, b a step towards +Z and d below b, the product points to
        // +X and the order stands.
        if (Dot(normal, centre) < 0.0f)
            std::swap(b, c);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    };
    const int32_t row = segments + 1;
    for (int32_t ring = 0; ring < rings; ++ring)
        for (int32_t segment = 0; segment < segments; ++segment)
        {
            // The quad's corners: a and b on this ring, c and d below them on the next. With 24
            // segments a row is 25, so ring 2, segment 3 gives a = 53, b = 54, c = 78 and d = 79.
            const uint16_t a = uint16_t(ring * row + segment), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + row), d = uint16_t(c + 1);
            // On the first ring a and b meet at the pole, and on the last c and d do, so one
            // triangle of the quad would have no area and is left out.
            if (ring != 0)
                addTriangle(a, b, d);
            if (ring != rings - 1)
                addTriangle(a, d, c);
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

bool MakeReflectionRoom(Shader* solidColorShader, Mesh* cube, ReflectionRoomScene& out)
{
    // Overwrites the scene without destroying what it held, so a filled one must go through
    // DestroyReflectionRoom first. After a failure below, it still lists the boxes and materials
    // made so far.
    out = ReflectionRoomScene();
    out.cube = cube;
    if (solidColorShader == nullptr || cube == nullptr)
    {
        FailRoom("the reflection room needs a solid colour shader and a cube mesh");
        return false;
    }
    static const char* const kWallNames[6] = {"Wall +X", "Wall -X", "Wall +Y",
                                              "Wall -Y", "Wall +Z", "Wall -Z"};
    for (int i = 0; i < 6; ++i)
        if (AddBox(out, kWallNames[i], AddColorMaterial(out, solidColorShader, kWalls[i].color),
                   kWalls[i].centre, kWalls[i].size) == nullptr)
            return false;
    // A white box high up in the +X wall's upper +Z corner: it shows which way each face is turned.
    if (AddBox(out, "Marker", AddColorMaterial(out, solidColorShader, ColorRGBAf(1, 1, 1, 1)),
               Vector3f(kRoomHalf - 0.4f, 1.0f, 1.0f), Vector3f(0.4f, 0.6f, 0.6f)) == nullptr)
        return false;
    return true;
}

// May be called again for more spheres in the same scene: each gets its own material, while the
// mesh is made once and shared.
GameObject* AddMirrorSphere(Shader* reflectiveShader, ReflectionRoomScene& scene, const Vector3f& centre,
                            float diameter)
{
    if (reflectiveShader == nullptr)
        return nullptr;
    if (scene.sphere == nullptr)
        scene.sphere = MakeSphereMesh(16, 24);
    Material* material = Material::CreateMaterial(reflectiveShader, 0);
    material->SetName("Mirror");
    scene.materials.push_back(material);
    GameObject* gameObject =
        CreateGameObject("Mirror Sphere", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (gameObject == nullptr || scene.sphere == nullptr)
        return nullptr;
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(scene.sphere);
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    renderer->SetReflectionProbeUsage(1);
    SetLocalPosition(*gameObject->GetTransform(), centre);
    // The mesh has diameter 1, so the scale is the diameter itself: 3 gives a radius of 1.5.
    SetLocalScale(*gameObject->GetTransform(), Vector3f(diameter, diameter, diameter));
    scene.objects.push_back(gameObject);
    return gameObject;
}

// The objects go first, as their filters and renderers refer to the materials and the mesh. The
// cube is left alone, since MakeReflectionRoom was only lent it by its caller.
void DestroyReflectionRoom(ReflectionRoomScene& scene)
{
    for (GameObject* gameObject : scene.objects)
        DestroyObjectImmediate(gameObject, true);
    for (Material* material : scene.materials)
        DestroyObjectImmediate(material, true);
    if (scene.sphere != nullptr)
        DestroyObjectImmediate(scene.sphere, true);
    // Drops the pointers to the destroyed objects, so that a second call does not destroy them
    // again.
    scene = ReflectionRoomScene();
}
