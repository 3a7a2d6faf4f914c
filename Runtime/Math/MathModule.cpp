// Math: vectors, matrices, quaternions, curves, gradients, bounds and frustum geometry. Nothing to
// start: the module is code and constant tables.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DEFINE_MODULE(Math, {}, nullptr, {});
