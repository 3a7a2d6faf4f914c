#pragma once
// Shadrix::ShaderState: the runtime render state of a pass, made from its stored state
// (SerializedShaderState): every value is a pair {constant, property name}; a stored value without
// a property name keeps its constant, one with a name stores the constant 0 and the name, whose
// float property supplies the value when the pass is applied (PassApplication.h). Only render
// target 0's blend values are taken unless the state blends targets separately. The fog values and
// the lighting flag are not part of it.
//
// It also holds the pass's programs, one per program slot (ShaderProgramSlot; slot 1 vertex,
// slot 2 fragment), each with one reference, the keyword sets known not to run on any of them,
// an unsupported flag, the device state objects made for the values of its properties (one entry
// per state key), and the list of property names its values read.
//
// Program selection (SelectPrograms): each slot's variant for the context's keywords; a variant
// that turns out not to run marks the request and its own keywords unsupported in every program and
// selection starts again, at most 10 times; afterwards the unsupported variants are removed (unless
// rendering runs on jobs, which logs "ShaderProgram is unsupported, but because jobified rendering
// is enabled the ShaderProgram can not be removed." as a warning) and selection runs once more. A
// state left unsupported, a tenth retry, jobified rendering with unsupported variants, and a
// fragment variant of a vertex-and-fragment program without a vertex variant fall back to the
// first pass of the default runtime shader's active sub-shader (each slot's first variant); the
// shader is then queued for reset (retries, unsupported state) or revalidation (the others).
//
// Concurrency invariant: the unsupported keyword list is read under its lock's read side and
// changed under its write side; the state-object cache is appended under its lock's write side
// (main thread) and read under its read side (recording threads). Everything else is written while
// the shader is built (main thread) and only read afterwards.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Threads/ReadWriteLock.h"

class GlobalShaderState;

namespace Shadrix
{
class Program;
class SubProgram;

// A state value: the constant applies when the name is -1.
struct StateValue
{
    float value = 0.0f;
    FastPropertyName name;

    static StateValue FromSerialized(const SerializedShaderFloatValue& parsed);
};

struct BlendTargetValues
{
    StateValue srcBlend;
    StateValue destBlend;
    StateValue srcBlendAlpha;
    StateValue destBlendAlpha;
    StateValue blendOp;
    StateValue blendOpAlpha;
    StateValue colMask;
};

// A stencil operation set: compare function, then pass, fail and depth-fail operations.
struct StencilOpValues
{
    StateValue comp;
    StateValue pass;
    StateValue fail;
    StateValue zFail;
};

// The device state objects made for one state key.
struct StateObjects
{
    uint32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

class ShaderState
{
public:
    // Depth less-or-equal with writes, back faces culled, the stencil off (see the .cpp).
    ShaderState();
    // Releases the programs.
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // The values of the stored state (see the header).
    void SetValues(const SerializedShaderState& parsed);

    // ---- Values
    BlendTargetValues rtBlend[SerializedShaderState::kRenderTargetCount];
    bool rtSeparateBlend = false;
    StateValue zTest;
    StateValue zWrite;
    StateValue culling;
    StateValue offsetFactor;
    StateValue offsetUnits;
    StateValue alphaToMask;
    StencilOpValues stencilOp;
    StencilOpValues stencilOpFront;
    StencilOpValues stencilOpBack;
    StateValue stencilReadMask;
    StateValue stencilWriteMask;
    StateValue stencilRef;
    int32_t gpuProgramID = 0;
    // The render targets whose blend values count: 8 when blending separately, else 1.
    int GetBlendTargetCount() const
    {
        return rtSeparateBlend ? SerializedShaderState::kRenderTargetCount : 1;
    }

    // ---- Programs
    // Takes a reference to the program: a program that never had variants, or has none left,
    // marks the state unsupported instead (and stays out of the slot).
    void SetProgram(int32_t slot, Program* program);
    Program* GetProgram(int32_t slot) const;
    bool IsUnsupported() const { return m_Unsupported; }
    void MarkUnsupported() { m_Unsupported = true; }
    // Every program's unsupported sets become the state's too.
    void GatherUnsupported();
    // Whether a program still has a variant with one of the state's unsupported sets.
    bool HasUnsupportedVariants() const;
    // Removes those variants; a program left without variants marks the state unsupported.
    void RemoveUnsupportedVariants();
    size_t GetUnsupportedKeywordCount() const;
    // Whether a program of the state has a variant with a shadow keyword.
    bool HasShadowVariants() const;

    // The variant of each slot for the context's keywords (see the header); out[slot] is null for
    // a slot without program. True when the default shader's programs had to be used.
    // shaderInstanceID names the shader asset for the fallback queues (0: none).
    bool SelectPrograms(int32_t shaderInstanceID, SubProgram* out[kProgramSlotCount],
                        const GlobalShaderState& context);

    // ---- State properties and state objects (PassApplication.h)
    // The plain property names the values read, and whether one of them is not declared by the
    // shader (then state objects are made at every application).
    dynamic_array<FastPropertyName> properties{kMemShader};
    bool readsUndeclaredProperties = false;
    // The cache entry of the key, else the first entry; false (out untouched) when there is none.
    bool FindStateObjects(uint32_t key, StateObjects& out) const;
    bool HasStateObjects(uint32_t key) const;
    void AddStateObjects(const StateObjects& objects);
    size_t GetStateObjectsCount() const;

private:
    Program* m_Programs[kProgramSlotCount] = {};
    bool m_Unsupported = false;
    dynamic_array<ShaderKeywordSet> m_UnsupportedKeywords{kMemShader};
    mutable ReadWriteLock m_UnsupportedLock;
    dynamic_array<StateObjects> m_StateObjects{kMemShader};
    mutable ReadWriteLock m_StateObjectsLock;
};

// Retries of SelectPrograms before the default shader's programs are used.
constexpr int kMaxProgramSelectionRetries = 10;
extern const char* const kJobifiedUnsupportedProgramMessage;
} // namespace Shadrix
