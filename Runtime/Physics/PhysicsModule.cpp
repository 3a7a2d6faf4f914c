// Physics: the 3D physics module over the physics kit. Its classes are the physics manager, the
// colliders (box, sphere, capsule), the character controller and the rigid body; the physics manager's class
// start-up brings the kit up (foundation, physics object, one scene) and fills the player-loop phases of the
// fixed step (before the fixed steps, the step itself, the interpolation after them); its class clean-up
// takes them down again.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/ModuleInterfaces.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Input);
SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(Meshes);

namespace
{
void RegisterPhysicsClasses()
{
    RegisterClass_PhysicsManager();
    RegisterClass_Rigidbody();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_CharacterController();
    RegisterClass_MeshCollider();
}

bool StartPhysicsModule()
{
    SetIPhysics(SK_NEW(PhysicsModule, kMemPhysics)());
    SetIRaycast(SK_NEW(PhysicsRaycast, kMemPhysics)());
    return true;
}

void StopPhysicsModule()
{
    PhysicsRaycast* raycast = static_cast<PhysicsRaycast*>(GetIRaycast());
    SetIRaycast(nullptr);
    SK_DELETE(raycast, kMemPhysics);
    PhysicsModule* module = static_cast<PhysicsModule*>(GetIPhysics());
    SetIPhysics(nullptr);
    SK_DELETE(module, kMemPhysics);
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kTransformModule, &kInputModule, &kJobsModule,
                                          &kMeshesModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartPhysicsModule, &StopPhysicsModule}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(physics, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(raycast, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Physics, kNeeds, &RegisterPhysicsClasses, kStages, kProvides);
