#pragma once
// Forward light shader values: an object's chosen lights (ForwardObjectLights) become the render
// device's built-in light values, the light-type keywords of the pass and the "_LightTexture0"
// cookie of the pass's sheet. The base pass takes the main directional light and up to four
// vertex lights, an additional pass one per-pixel light, a vertex-lit pass up to eight lights.
//
// Keywords (built-in keyword indices): 0 "SPOT", 1 "DIRECTIONAL", 2 "DIRECTIONAL_COOKIE",
// 3 "POINT", 4 "POINT_COOKIE", 19 "VERTEXLIGHT_ON".
//
// Thread rules: the thread that records the device's commands.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class GfxDevice;
class GlobalShaderState;
class SharedLightData;
struct ActiveLight;
struct ForwardObjectLights;
struct LightShaderData;
struct RectInt;

// Built-in values by name (nothing for a name that is no built-in).
void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value);
void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value);
Vector4f GetBuiltinVectorByName(const GfxDevice& device, const char* name);
Matrix4x4f GetBuiltinMatrixByName(const GfxDevice& device, const char* name);

void SetLightTypeKeywords(const ActiveLight& light, GlobalShaderState& state);
// Leaves out unchanged for directional lights without a cookie and other types.
void ComputeWorldToLightMatrix(const ActiveLight& light, Matrix4x4f& out);
void SetLightColorAndCookie(const ActiveLight& light, float fade, GfxDevice& device, GlobalShaderState& state,
                            const ShaderTextureAssignment& cookie, const ShaderTextureAssignment& spotDefault,
                            const ShaderTextureAssignment& pointDefault);
void SetupForwardAddLight(const ActiveLight& light, float fade, GfxDevice& device, GlobalShaderState& state,
                          const ShaderTextureAssignment& cookie, const ShaderTextureAssignment& spotDefault,
                          const ShaderTextureAssignment& pointDefault);
void SetupForwardBaseLights(const ForwardObjectLights& record, GfxDevice& device, GlobalShaderState& state,
                            const ShaderTextureAssignment& spotDefault,
                            const ShaderTextureAssignment& pointDefault);
void SetupVertexLitLights(int count, const ActiveLight* const* lights, GfxDevice& device,
                          GlobalShaderState& state);
void SetVertexLightArrays(int count, const LightShaderData* records, GfxDevice& device,
                          GlobalShaderState& state);
// The light's screen rectangle (normalized) scaled into the viewport (pixels) as the scissor.
void SetLightScissorRect(const Vector4f& rect, const RectInt& viewport, bool viewportRelative,
                         GfxDevice& device);
void SetScissor(bool on, const RectInt& rect, GfxDevice& device);
