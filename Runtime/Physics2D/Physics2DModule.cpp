// Physics2D: the 2D physics module over Box2D. Its classes are the 2D settings, the box collider
// (with its abstract base) and the rigid body; the settings' class start-up creates the world and
// fills the player-loop phases of the 2D fixed step and interpolation. The module's stage fills
// the physics2D slot with the manager.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/ModuleInterfaces.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Input);

void SetPhysics2DManager(Physics2DManager* manager);

namespace
{
void RegisterPhysics2DClasses()
{
    RegisterClass_Physics2DSettings();
    RegisterClass_Rigidbody2D();
    RegisterClass_Collider2D();
    RegisterClass_BoxCollider2D();
}

bool StartPhysics2DModule()
{
    Physics2DManager* manager = SK_NEW(Physics2DManager, kMemPhysics2D)();
    SetPhysics2DManager(manager);
    SetIPhysics2D(manager);
    return true;
}

void StopPhysics2DModule()
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (GetIPhysics2D() == manager)
        SetIPhysics2D(nullptr);
    SetPhysics2DManager(nullptr);
    SK_DELETE(manager, kMemPhysics2D);
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kTransformModule, &kInputModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartPhysics2DModule, &StopPhysics2DModule}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(physics2D, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Physics2D, kNeeds, &RegisterPhysics2DClasses, kStages, kProvides);
