/*
 * Registers Transform under its class id with two class callbacks, leaving the middle slot null.
 */
#include "Runtime/Transform/TransformRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Engine/ClassIDs.h"

void RegisterTransformClasses()
{
    RegisterObjectClass<Transform>(ClassID::Transform, {&Transform::InitializeClass, nullptr, &Transform::CleanupClass});
}
