// Serialization: transfer functions and their functors, memory streams, type trees. Nothing to
// start: the module is code and constant tables.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DEFINE_MODULE(Serialize, {}, nullptr, {});
