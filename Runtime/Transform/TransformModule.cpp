// Transforms and transform hierarchies, game-object utilities, path lookup and object cloning. Its one class,
// Transform, connects game objects to their transforms when the class is initialised (EngineServices).
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Transform/TransformRegistration.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(SerializedFile);

namespace
{
const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kMathModule, &kSerializeModule,
                                          &kSerializedFileModule};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(transformLink, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(detachTransform, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Transform, kNeeds, &RegisterTransformClasses, {}, kProvides);
