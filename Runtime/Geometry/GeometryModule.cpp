// Geometry: vertex kernels, welding, strips, vertex layouts and the particle collision cache.
// Nothing to start: the module is code.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Math);
namespace
{
const ModuleDescriptor* const kNeeds[] = {&kMathModule};
}
SK_DEFINE_MODULE(Geometry, kNeeds, nullptr, {});
