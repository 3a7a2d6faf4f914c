/*
 * Stores lists of shader variants and gets them prepared on the device by applying their passes
 * and drawing a triangle that covers no pixels. AddVariant or a load fills the list; WarmUp then
 * sets up one zero-filled chunk and one private copy of the global shader state and hands both to
 * WarmUpShader for each shader it can resolve. The static vertex format, registered by
 * InitializeClass, supplies the vertex declaration for those draws. Once marked, a collection is
 * skipped by WarmUp until ClearWarmedUp is called.
 */
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
StaticVertexFormat gWarmUpFormat(kWarmUpVertexChannels);

VertexFormat* GetWarmUpVertexFormat()
{
    // While the static format has no format pointer, the default one for the same channels stands
    // in.
    return gWarmUpFormat.format != nullptr ? gWarmUpFormat.format
                                           : GetDefaultChannelsVertexFormat(kWarmUpVertexChannels);
}

// The first pass of the light mode in the first sub-shader within the limit that has one.
Shadrix::Pass* FindWarmUpPass(const Shadrix::RuntimeShader& shader, int32_t lightMode)
{
    // -1 means that the shader sets no limit of its own. With a limit of 200, a sub-shader of lod
    // 300 is passed over and one of lod 200 is searched.
    const int32_t limit = shader.maximumLOD == -1 ? Shadrix::GetGlobalMaximumLOD() : shader.maximumLOD;
    for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
    {
        const Shadrix::SubShader& subShader = shader.GetSubShader(i);
        if (subShader.lod > limit)
            continue;
        for (Shadrix::Pass* pass : subShader.passes)
            if (pass != nullptr && pass->lightMode == lightMode)
                return pass;
    }
    return nullptr;
}

ShaderKeywordSet MakeKeywordSet(const dynamic_array<EngineString>& names)
{
    ShaderKeywordSet keywords;
    for (const EngineString& name : names)
        if (!name.empty())
            keywords.Enable(ShaderKeyword::Create(name.c_str()));
    return keywords;
}

void WarmUpShader(GfxDevice& device, Shader& shader, const dynamic_array<ShaderVariant>& variants,
                  GlobalShaderState& context, const DynamicVBOChunkHandle* chunk)
{
    Shadrix::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr)
        return;
    for (const ShaderVariant& variant : variants)
    {
        // Neither AddVariant nor the load checks the range, so a stored type such as 13 is dropped
        // here.
        if (variant.m_PassType < 0 || variant.m_PassType >= kLightModeCount)
            continue;
        Shadrix::Pass* pass = FindWarmUpPass(*runtime, variant.m_PassType);
        if (pass == nullptr || pass->type != Shadrix::kPassNormal)
            continue;
        // Set before ApplyPass, which is handed the context. The whole set is replaced, so
        // keywords of the preceding variant do not carry over.
        context.keywords = MakeKeywordSet(variant.m_Keywords);
        const uint32_t* channels = Shadrix::ApplyPass(*pass, 0, runtime->defaultProperties, context,
                                                      shader.GetInstanceID(), nullptr, nullptr);
        if (chunk == nullptr)
            continue;
        // A pass that reports no channel mask is drawn with an empty one.
        const uint32_t wanted = channels != nullptr ? *channels : 0u;
        device.GetDynamicVBO().DrawChunk(*chunk, wanted,
                                         GetWarmUpVertexFormat()->GetVertexDeclaration(device, wanted));
    }
}
} // namespace

template <class TransferFunction> void ShaderVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PassType, "m_PassType");
    transfer.Transfer(m_Keywords, "m_Keywords");
}

SK_INSTANTIATE_TRANSFER(ShaderVariant)

template <class TransferFunction> void ShaderVariantSet::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_Variants, "m_Variants");
}

SK_INSTANTIATE_TRANSFER(ShaderVariantSet)

ShaderVariantCollection::ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

template <class TransferFunction> void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)

void ShaderVariantCollection::AddVariant(Shader& shader, int32_t passType,
                                         const dynamic_array<EngineString>& keywords)
{
    const PPtr<Shader> reference(&shader);
    ShaderVariantSet* set = nullptr;
    // The scan runs to the end, so the last matching set is used if a loaded list names a shader
    // twice.
    for (ShaderVariantSet& existing : m_Shaders)
        if (existing.m_Shader == reference)
            set = &existing;
    if (set == nullptr)
    {
        set = &m_Shaders.emplace_back();
        set->m_Shader = reference;
    }
    // Added without a search for an equal variant, so a duplicate is applied and drawn again. The
    // warmed-up mark stays as it is: after a WarmUp, the addition waits for ClearWarmedUp.
    ShaderVariant& variant = set->m_Variants.emplace_back();
    variant.m_PassType = passType;
    variant.m_Keywords = keywords;
}

void ShaderVariantCollection::InitializeClass()
{
    RegisterStaticVertexFormat(gWarmUpFormat);
}

void ShaderVariantCollection::CleanupClass()
{
    UnregisterStaticVertexFormat(gWarmUpFormat);
}

void WarmUp(ShaderVariantCollection& collection)
{
    if (collection.m_WarmedUp)
        return;
    // Set before the checks below, so a call that finds no device or an invalid state also counts,
    // and the next call returns at once.
    collection.m_WarmedUp = true;
    GfxDevice* device = GetGfxDevice();
    if (collection.m_Shaders.empty() || device == nullptr)
        return;
    // Remembered so that a frame begun by the caller is left open on both ways out.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    if (!device->IsValidState())
    {
        if (beganFrame)
            device->EndFrame();
        return;
    }

    DynamicVBOChunkHandle chunk;
    bool haveChunk = false;
    if (device->GetRenderer() != kGfxRendererNone)
    {
        DynamicVBO& vbo = device->GetDynamicVBO();
        if (vbo.GetChunk(kWarmUpVertexStride, 3, 0, kPrimitiveTriangles, chunk))
        {
            // A chunk without memory is handed back empty (dropped).
            haveChunk = chunk.vertices != nullptr;
            // With 180 zero bytes the three vertices coincide, so the triangle has no area
            // whatever the matrices are.
            if (haveChunk)
                std::memset(chunk.vertices, 0, size_t(kWarmUpVertexStride) * 3);
            // The chunk is released before the draws, which use the handle afterwards.
            vbo.ReleaseChunk(chunk, haveChunk ? 3 : 0, 0);
        }
    }

    {
        // The inner scope ends the life of this guard, and so restores the matrices, before
        // EndFrame.
        DeviceMVPMatricesState matrices(*device);
        LoadFullScreenOrthoMatrix(*device, -1.0f, 100.0f);
        // One copy of the shared state for every variant: each variant only sets its keywords.
        GlobalShaderState* context = SK_NEW(GlobalShaderState, kMemShader)();
        GlobalShaderState::Copy(*context, GetGlobalShaderState());
        for (const ShaderVariantSet& set : collection.m_Shaders)
            if (Shader* shader = set.m_Shader.Dereference())
                WarmUpShader(*device, *shader, set.m_Variants, *context, haveChunk ? &chunk : nullptr);
        SK_DELETE(context, kMemShader);
    }
    if (beganFrame)
        device->EndFrame();
}

void RegisterClass_ShaderVariantCollection()
{
    RegisterObjectClass<ShaderVariantCollection>(
        ShaderVariantCollection::kPersistentTypeID,
        {&ShaderVariantCollection::InitializeClass, nullptr, &ShaderVariantCollection::CleanupClass});
}
