/*
 * Transfers and compares the render state stored with a pass. Small records, each pairing a
 * constant with a property name, are built up into blend, stencil and vector records, and
 * SerializedShaderState writes these in a fixed field order. Two places do more than list fields:
 * the tag map turns ids into names and back, and the state accepts the older layout with a single
 * blend state. Reading tags registers names with the tag registry, so a read has effects beyond
 * the record itself.
 */
#include "Runtime/Shaders/SerializedShaderState.h"
#include <map>
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/PropertyNameTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
using TagNameMap = std::map<EngineString, EngineString, std::less<EngineString>,
                            StlAllocator<std::pair<const EngineString, EngineString>, kMemShader>>;
} // namespace

// The constant and the property name are both stored, even when the name means that the constant
// is not used.
template <class TransferFunction> void SerializedShaderFloatValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(val, "val");
    transfer.Transfer(name, "name");
}

template <class TransferFunction> void SerializedShaderRTBlendState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(srcBlend, "srcBlend");
    transfer.Transfer(destBlend, "destBlend");
    transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
    transfer.Transfer(destBlendAlpha, "destBlendAlpha");
    transfer.Transfer(blendOp, "blendOp");
    transfer.Transfer(blendOpAlpha, "blendOpAlpha");
    transfer.Transfer(colMask, "colMask");
}

template <class TransferFunction> void SerializedStencilOp::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(pass, "pass");
    transfer.Transfer(fail, "fail");
    transfer.Transfer(zFail, "zFail");
    transfer.Transfer(comp, "comp");
}

template <class TransferFunction> void SerializedShaderVectorValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
    transfer.Transfer(name, "name");
}

template <class TransferFunction> void SerializedTagMap::Transfer(TransferFunction& transfer)
{
    // Tags pass through a map sorted by name because ids depend on the order of registration. The
    // stream order therefore follows the names and not the ids.
    TagNameMap names;
    if constexpr (!TransferFunction::IsReading())
    {
        // Ids that yield the same name fall together into one entry, and the value visited last
        // stays.
        for (const auto& [key, value] : tags)
            names[EngineString(ShaderTagID::GetName(key), kMemTempAlloc)] =
                EngineString(ShaderTagID::GetName(value), kMemTempAlloc);
    }
    transfer.Transfer(names, "tags");
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
        {
            // These readers can meet data without the field. Returning here leaves the tags as
            // they were; going on would replace them with an empty map.
            if (!transfer.DidReadLastProperty())
                return;
        }
        // Cleared only once the field is known to have been read, so that old tags do not mix with
        // the new ones.
        tags.clear();
        // Walking in name order makes the registration order repeatable. With LightMode=Always and
        // Queue=Geometry, the names are registered as Always, LightMode, Geometry, Queue.
        for (const auto& [key, value] : names)
        {
            // The value first: a new value name gets the lower id.
            const int32_t valueID = ShaderTagID::Create(value.c_str()).id;
            const int32_t keyID = ShaderTagID::Create(key.c_str()).id;
            tags[keyID] = valueID;
        }
    }
}

template <class TransferFunction> void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    // The version recorded with the data; the branch at the end tests it to recognise the layout
    // with a single blend state.
    transfer.SetVersion(2);
    transfer.Transfer(m_Name, "m_Name");
    for (int i = 0; i < kRenderTargetCount; ++i)
    {
        // The longest name, rtBlend7, needs nine bytes with its terminator, so 16 are enough. The
        // buffer is reused on the next pass of the loop, so the name is valid only during this
        // transfer call.
        char name[16];
        FormatIntoBuffer(name, sizeof(name), "rtBlend%d", i);
        transfer.Transfer(rtBlend[i], name);
    }
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
    // A single-byte bool comes before four-byte values, so the stream is padded here. Writer and
    // reader have to align at the same points or later fields shift.
    transfer.Align();
    transfer.Transfer(zTest, "zTest");
    transfer.Transfer(zWrite, "zWrite");
    transfer.Transfer(culling, "culling");
    transfer.Transfer(offsetFactor, "offsetFactor");
    transfer.Transfer(offsetUnits, "offsetUnits");
    transfer.Transfer(alphaToMask, "alphaToMask");
    transfer.Transfer(stencilOp, "stencilOp");
    transfer.Transfer(stencilOpFront, "stencilOpFront");
    transfer.Transfer(stencilOpBack, "stencilOpBack");
    transfer.Transfer(stencilReadMask, "stencilReadMask");
    transfer.Transfer(stencilWriteMask, "stencilWriteMask");
    transfer.Transfer(stencilRef, "stencilRef");
    transfer.Transfer(fogStart, "fogStart");
    transfer.Transfer(fogEnd, "fogEnd");
    transfer.Transfer(fogDensity, "fogDensity");
    transfer.Transfer(fogColor, "fogColor");
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting");
    transfer.Align();

    // Runs after the regular fields, so the old values overwrite whatever target 0 held by then.
    // The branch is compiled only for the converting reader.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 kept one blend state directly under the state.
        if (transfer.IsStoredVersion(1))
        {
            // Only target 0 is filled; targets 1 to 7 keep their present values.
            SerializedShaderRTBlendState& target = rtBlend[0];
            transfer.Transfer(target.srcBlend, "srcBlend");
            transfer.Transfer(target.destBlend, "destBlend");
            transfer.Transfer(target.srcBlendAlpha, "srcBlendAlpha");
            transfer.Transfer(target.destBlendAlpha, "destBlendAlpha");
            transfer.Transfer(target.blendOp, "blendOp");
            transfer.Transfer(target.blendOpAlpha, "blendOpAlpha");
            transfer.Transfer(target.colMask, "colMask");
            // With separate blending off only target 0 counts, which matches data that had one
            // blend state for the whole pass.
            rtSeparateBlend = false;
        }
    }
}

SK_INSTANTIATE_TRANSFER(SerializedShaderFloatValue)
SK_INSTANTIATE_TRANSFER(SerializedShaderRTBlendState)
SK_INSTANTIATE_TRANSFER(SerializedStencilOp)
SK_INSTANTIATE_TRANSFER(SerializedShaderVectorValue)
SK_INSTANTIATE_TRANSFER(SerializedTagMap)
SK_INSTANTIATE_TRANSFER(SerializedShaderState)

bool operator==(const SerializedShaderRTBlendState& a, const SerializedShaderRTBlendState& b)
{
    // Each value compares its constant and its property name, so two states driven by the same
    // property still differ if their unused constants differ.
    return a.srcBlend == b.srcBlend && a.destBlend == b.destBlend && a.srcBlendAlpha == b.srcBlendAlpha &&
           a.destBlendAlpha == b.destBlendAlpha && a.blendOp == b.blendOp &&
           a.blendOpAlpha == b.blendOpAlpha && a.colMask == b.colMask;
}

bool operator==(const SerializedShaderState& a, const SerializedShaderState& b)
{
    // All eight targets are compared even when rtSeparateBlend is false, so states that differ
    // only in a target that does not count are unequal.
    for (int i = 0; i < SerializedShaderState::kRenderTargetCount; ++i)
        if (!(a.rtBlend[i] == b.rtBlend[i]))
            return false;
    return a.m_Name == b.m_Name && a.rtSeparateBlend == b.rtSeparateBlend && a.zTest == b.zTest &&
           a.zWrite == b.zWrite && a.culling == b.culling && a.offsetFactor == b.offsetFactor &&
           a.offsetUnits == b.offsetUnits && a.alphaToMask == b.alphaToMask && a.stencilOp == b.stencilOp &&
           a.stencilOpFront == b.stencilOpFront && a.stencilOpBack == b.stencilOpBack &&
           a.stencilReadMask == b.stencilReadMask && a.stencilWriteMask == b.stencilWriteMask &&
           a.stencilRef == b.stencilRef && a.fogStart == b.fogStart && a.fogEnd == b.fogEnd &&
           a.fogDensity == b.fogDensity && a.fogColor == b.fogColor && a.fogMode == b.fogMode &&
           a.gpuProgramID == b.gpuProgramID && a.m_Tags == b.m_Tags && a.m_LOD == b.m_LOD &&
           a.lighting == b.lighting;
}
