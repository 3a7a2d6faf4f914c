// Transforms and transform hierarchies, game-object utilities. Its one class, Transform, connects
// game objects to their transforms when the class is initialised (EngineServices).
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Transform/TransformRegistration.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Serialize);

namespace
{
const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kMathModule, &kSerializeModule};
}

SK_DEFINE_MODULE(Transform, kNeeds, &RegisterTransformClasses, {});
