// ParticleSystem: the particle curves and the size-by-speed module. Nothing to start: the module
// is code.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Player);
namespace
{
const ModuleDescriptor* const kNeeds[] = {&kMathModule, &kSerializeModule, &kPlayerModule};
}
SK_DEFINE_MODULE(Particles, kNeeds, nullptr, {});
