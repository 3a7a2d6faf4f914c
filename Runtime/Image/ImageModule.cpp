// Image: texture formats, image views and images, the blitter and mip-map generation. Nothing to
// start: the module is code.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Math);
namespace
{
const ModuleDescriptor* const kNeeds[] = {&kMathModule};
}
SK_DEFINE_MODULE(Image, kNeeds, nullptr, {});
