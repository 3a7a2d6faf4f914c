#pragma once
// Pass application: what makes the render device ready to draw with a pass.
//
// GatherStateProperties: the plain property names a pass state's values read (the blend values of
// each target in use, alpha-to-mask, the depth, raster and stencil values), into the state's list
// and, when new, the shader's; a name the shader's default sheet has no float of marks the state as
// reading undeclared properties.
//
// Thread rules: gathering runs on the main thread while the shader is built.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/DynamicArray.h"

class ShaderPropertySheet;

namespace Shadrix
{
class ShaderState;

void GatherStateProperties(ShaderState& state, const ShaderPropertySheet* shaderDefaults,
                           dynamic_array<FastPropertyName>& shaderProperties);
} // namespace Shadrix
