// Physics: the 3D physics module over the physics kit. Its classes are the physics manager, the
// colliders (box, sphere, capsule) and the rigid body; the physics manager's class start-up brings
// the kit up (foundation, physics object, one scene) and fills the player-loop phases of the fixed
// step (before the fixed steps, the step itself, the interpolation after them); its class clean-up
// takes them down again.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Input);
SK_DECLARE_MODULE(Jobs);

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
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kTransformModule, &kInputModule, &kJobsModule};
} // namespace

SK_DEFINE_MODULE(Physics, kNeeds, &RegisterPhysicsClasses, {});
