#pragma once
// The capabilities of the Metal device: InitializeMetalCaps fills the process-wide GraphicsCaps
// record before the device object is built. Most values are fixed; the renderer name, the ASTC
// formats (feature set 1), depth resolves by store action (feature set 4) and the sample-count
// masks come from the GPU device. Logs "Initializing Metal device caps: %s\n" with its name.
#include "Platform/Metal/MetalLayer.h"

struct GraphicsCaps;

void InitializeMetalCaps(GraphicsCaps& caps, const mtl::Device& device);

// Bit n set when n samples work, for n in 2, 4 and 8; a device that cannot be asked supports all
// three. A single sample (bit 1) is never set.
uint32_t MetalSampleCountMask(const mtl::Device& device);
