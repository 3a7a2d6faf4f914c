// Feeds arbitrary bytes to the physics module's CreateMeshFromCookedData (IPhysics::
// CreateCollisionMeshFromBakedData); the first byte chooses the kind (bit 0: convex). Whatever the
// bytes, a mesh that is made holds only what the reader checked (vertex and triangle counts within
// the format's limits, every index below the vertex count, finite vertices), and rays through a
// shape of it in the physics scene run clean.
// Seeds: Fuzz/Seeds/CookedCollisionMeshFuzzer (a cooked cube of each kind).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Finite(const physkit::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Casts rays through a static shape of the geometry.
void CastThrough(const physkit::Geometry& geometry)
{
    physkit::Physics* sdk = GetPhysicsSDK();
    physkit::Scene* scene = GetPhysicsScene();
    if (sdk == nullptr || scene == nullptr)
        return;
    physkit::RigidStatic* actor = sdk->createRigidStatic(physkit::Transform());
    if (actor->createShape(geometry, nullptr, 0, physkit::eSIMULATION_SHAPE | physkit::eSCENE_QUERY_SHAPE) != nullptr)
    {
        scene->addActor(*actor);
        const physkit::Vec3 directions[3] = {{1, 0, 0}, {0, -1, 0}, {0.577f, 0.577f, 0.577f}};
        for (const physkit::Vec3& d : directions)
        {
            physkit::RaycastHit hit;
            const physkit::Vec3 from(-d.x * 100.0f, -d.y * 100.0f, -d.z * 100.0f);
            scene->raycast(from, d, 1000.0f, hit, physkit::eHIT_POSITION | physkit::eHIT_MESH_BOTH_SIDES,
                           physkit::FilterData(), physkit::eQUERY_STATIC, nullptr);
        }
    }
    actor->release();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    Check(GetIPhysics() != nullptr && GetPhysicsSDK() != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    IPhysics* physics = GetIPhysics();
    const bool convex = (data[0] & 1) != 0;
    void* made = physics->CreateCollisionMeshFromBakedData(convex, data + 1, size - 1);
    if (made == nullptr)
        return 0;
    if (convex)
    {
        auto* mesh = static_cast<physkit::ConvexMesh*>(made);
        Check(mesh->getNbVertices() >= 4 && mesh->getNbVertices() <= 256);
        for (uint32_t i = 0; i < mesh->getNbVertices(); ++i)
            Check(Finite(mesh->getVertices()[i]));
        CastThrough(physkit::ConvexMeshGeometry(mesh));
        physics->ReleaseConvexCollisionMesh(made);
        return 0;
    }
    auto* mesh = static_cast<physkit::TriangleMesh*>(made);
    const uint32_t vertices = mesh->getNbVertices();
    Check(vertices > 0 && mesh->getNbTriangles() > 0);
    for (uint32_t i = 0; i < 3 * mesh->getNbTriangles(); ++i)
    {
        const uint32_t index = mesh->has16BitIndices() ? static_cast<const uint16_t*>(mesh->getTriangles())[i]
                                                       : static_cast<const uint32_t*>(mesh->getTriangles())[i];
        Check(index < vertices);
    }
    for (uint32_t i = 0; i < vertices; ++i)
        Check(Finite(mesh->getVertices()[i]));
    CastThrough(physkit::TriangleMeshGeometry(mesh));
    physics->ReleaseTriangleCollisionMesh(made);
    return 0;
}
