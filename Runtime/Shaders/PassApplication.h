#pragma once
// Pass application: what makes the render device ready to draw with a pass.
//
// ApplyPass: the device counts the pass; a grab pass copies the screen (GrabPassServices.h: the
// prepared grab when the render loop prepared one, else at once) and answers null; a normal pass
// selects its program variants for the context's keywords (ShaderState::SelectPrograms), hands
// them with their parameter values, gathered from the material's and the global sheet, to the
// device, then sets its blend, depth and raster state objects and the stencil state object with
// the reference (or only the reference when the context says not to use stencil states). It
// answers the vertex variant's channel mask, or null without one.
//
// State objects are made from the state's values: a value with a property name reads that float
// property (material sheet, then global sheet) when the objects are made, and is converted to an
// integer and clamped: blend factors 0..10, operations 0..35, write masks 0..15, comparisons 0..8,
// cull modes 0..2, stencil operations 0..7 and masks 0..255. A stencil operation set counts as set
// unless it compares 8 with all operations 0 and names no property; the general set fills the faces
// that are drawn (both with cull 0, the back with cull 1, the front with cull 2) and a front or
// back set fills its own face; either turns the stencil test on. State objects are cached per state
// key (ComputeStateKey: MurmurHash2A, seed 0x9747B28C, of the listed properties' floats); a state
// that reads properties its shader does not declare makes them at every application.
//
// GatherStateProperties: the plain property names a pass state's values read (the blend values of
// each target in use, alpha-to-mask, the depth, raster and stencil values), into the state's list
// and, when new, the shader's; a name the shader's default sheet has no float of marks the state as
// reading undeclared properties.
//
// SetShaderTimeValues: the device's built-in "_Time" (t/20, t, 2t, 3t), "_SinTime" and "_CosTime"
// (of t/8, t/4, t/2, t), "_PiTime" (t, 2t, 3t, 4t modulo pi) and "vexel_DeltaTime" (dt, 1/dt, sdt,
// 1/sdt) with the time manager's delta times clamped to 0.005..0.2 seconds.
//
// Thread rules: ApplyPass runs on the thread that records device commands (the main thread or a
// render-loop job with its own context copy); gathering and EnsureStateObjects on the main thread.
// With a threadable device the parameter values are captured when the pass is applied, so later
// changes of the sheets do not reach commands already recorded.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Shaders/SerializedShader.h"

class GfxDevice;
class GlobalShaderState;
class GrabRecordMap;
class ShaderKeywordSet;
class ShaderPropertySheet;

namespace Shadrix
{
class Pass;
class RuntimeShader;
class ShaderState;
class SubProgram;
struct StateObjects;

// programsOut (may be null) receives the chosen variant of each slot; shaderInstanceID names the
// shader asset for the fallback queues (0: none); preparedGrabs (may be null) holds the grabs the
// render loop prepared.
const uint32_t* ApplyPass(Pass& pass, uint32_t stateKey, const ShaderPropertySheet* material,
                          GlobalShaderState& context, int32_t shaderInstanceID, GrabRecordMap* preparedGrabs,
                          SubProgram** programsOut);

// The device state objects for the state's values (see the header).
StateObjects CreateStateObjects(const ShaderState& state, GfxDevice& device,
                                const ShaderPropertySheet* material, const ShaderPropertySheet* global);
// Every pass of every sub-shader gets state objects for the key unless it has them.
void EnsureStateObjects(RuntimeShader& shader, uint32_t stateKey, const ShaderPropertySheet* material,
                        const ShaderPropertySheet* global);
void GatherStateProperties(ShaderState& state, const ShaderPropertySheet* shaderDefaults,
                           dynamic_array<FastPropertyName>& shaderProperties);
// 0 for an empty list.
uint32_t ComputeStateKey(const dynamic_array<FastPropertyName>& properties,
                         const ShaderPropertySheet* material, const ShaderPropertySheet* global);
// A hash of the state's identity, the keywords and the parameter values of the variants the
// keywords select (built-in parameters read from the global device), for comparing passes.
uint32_t ComputePassHash(const ShaderState& state, const ShaderKeywordSet& keywords,
                         const ShaderPropertySheet* material, const GlobalShaderState& context);

// A negative time takes the time manager's current time.
void SetShaderTimeValues(double time);
// The same with the given delta times (seconds) on the given device.
void SetShaderTimeValues(GfxDevice& device, double time, float deltaTime, float smoothDeltaTime);
} // namespace Shadrix
