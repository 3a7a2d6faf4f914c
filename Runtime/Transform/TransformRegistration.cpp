#include "Runtime/Transform/TransformRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"

void RegisterTransformClasses()
{
    RegisterObjectClass<Transform>(4, {&Transform::InitializeClass, nullptr, &Transform::CleanupClass});
}
