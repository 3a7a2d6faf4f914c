#pragma once
// The stored render state of a pass (SerializedShaderState, version 2): blending per render target
// (eight targets; without rtSeparateBlend only target 0 counts), depth test and write, culling,
// depth offset, alpha-to-mask, stencil, fog, the state's name, tags, level of detail and lighting
// flag. Almost every value is a SerializedShaderFloatValue: a constant and a property name; a name
// other than -1 ("<noninit>" in the stream) means the material property of that name supplies the
// value when the pass is drawn. These records only carry the codes (blend factors, comparison
// functions, cull modes, ...); the pass state built from them interprets them.
//
// A state stored with version 1 (read by the converting reader only) has no rtBlend0 ... rtBlend7:
// its blend values srcBlend ... colMask lie directly under the state and go to target 0, and
// rtSeparateBlend becomes false.
//
// SerializedTagMap: tag names in the stream, tag ids (ShaderTags.h) in memory. A read registers,
// per entry in byte order of the key names, first the value name and then the key name; a write
// stores the pairs in byte order of the key names ("<unknown tag>" for an id the registry lacks).
// None of these records holds a pointer.
//
// Thread rules: none; the registries the transfers call take their own locks.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/ShaderTags.h"

struct SerializedShaderFloatValue
{
    SerializedShaderFloatValue() = default;
    explicit SerializedShaderFloatValue(float value) : val(value) {}

    float val = 0.0f;
    FastPropertyName name; // -1: the constant applies

    SK_DECLARE_SERIALIZE(SerializedShaderFloatValue)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    friend bool operator==(const SerializedShaderFloatValue& a, const SerializedShaderFloatValue& b)
    {
        return a.val == b.val && a.name == b.name;
    }
};

struct SerializedShaderRTBlendState
{
    SerializedShaderFloatValue srcBlend{1.0f};
    SerializedShaderFloatValue destBlend{0.0f};
    SerializedShaderFloatValue srcBlendAlpha{1.0f};
    SerializedShaderFloatValue destBlendAlpha{0.0f};
    SerializedShaderFloatValue blendOp{0.0f};
    SerializedShaderFloatValue blendOpAlpha{0.0f};
    SerializedShaderFloatValue colMask{15.0f}; // all four channels

    SK_DECLARE_SERIALIZE(SerializedShaderRTBlendState)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 7 * 8; }
    friend bool operator==(const SerializedShaderRTBlendState& a, const SerializedShaderRTBlendState& b);
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass;
    SerializedShaderFloatValue fail;
    SerializedShaderFloatValue zFail;
    SerializedShaderFloatValue comp;

    SK_DECLARE_SERIALIZE(SerializedStencilOp)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4 * 8; }
    friend bool operator==(const SerializedStencilOp& a, const SerializedStencilOp& b)
    {
        return a.pass == b.pass && a.fail == b.fail && a.zFail == b.zFail && a.comp == b.comp;
    }
};

struct SerializedShaderVectorValue
{
    SerializedShaderFloatValue x;
    SerializedShaderFloatValue y;
    SerializedShaderFloatValue z;
    SerializedShaderFloatValue w;
    FastPropertyName name; // a property for the vector as a whole

    SK_DECLARE_SERIALIZE(SerializedShaderVectorValue)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 5 * 4 + 4 * 8; }
    friend bool operator==(const SerializedShaderVectorValue& a, const SerializedShaderVectorValue& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w && a.name == b.name;
    }
};

struct SerializedTagMap
{
    ShaderTagMap tags; // tag name id -> tag value id

    SK_DECLARE_SERIALIZE(SerializedTagMap)
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    friend bool operator==(const SerializedTagMap& a, const SerializedTagMap& b) { return a.tags == b.tags; }
};

struct SerializedShaderState
{
    static constexpr int kRenderTargetCount = 8;

    EngineString m_Name{kMemShader};
    SerializedShaderRTBlendState rtBlend[kRenderTargetCount];
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zTest;
    SerializedShaderFloatValue zWrite;
    SerializedShaderFloatValue culling;
    SerializedShaderFloatValue offsetFactor;
    SerializedShaderFloatValue offsetUnits;
    SerializedShaderFloatValue alphaToMask;
    SerializedStencilOp stencilOp;
    SerializedStencilOp stencilOpFront;
    SerializedStencilOp stencilOpBack;
    SerializedShaderFloatValue stencilReadMask;
    SerializedShaderFloatValue stencilWriteMask;
    SerializedShaderFloatValue stencilRef;
    SerializedShaderFloatValue fogStart;
    SerializedShaderFloatValue fogEnd;
    SerializedShaderFloatValue fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = 0;
    int32_t gpuProgramID = 0;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;

    SK_DECLARE_SERIALIZE(SerializedShaderState)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedShaderState& a, const SerializedShaderState& b);
};
