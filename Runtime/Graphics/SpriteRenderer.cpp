/*
 * Keeps a sprite's geometry, tint and flips ready on the main thread, copies them into render
 * nodes, and later turns those nodes into vertices and draw calls. Setting or loading a sprite
 * refreshes the bounds, the material properties and the cached sprite pointer that node
 * preparation relies on. Preparation runs on job threads where it can and hands the remaining
 * nodes back. Each filled node carries its own reference to the shared geometry, which the release
 * callback gives up. Single draws and batches share one vertex writer. Class initialisation
 * registers the vertex formats, node callbacks and animation binding, and class cleanup takes them
 * away again.
 */
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Engine/EngineServices.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StringFormat.h"

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope would otherwise lack. The %s takes the game object's name.
const char* const kSpriteRendererMaterialsWarning =
    "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
    "SpriteRenderer's material list.";

namespace
{
// Both preparation functions compare a node's renderer type with this value before they cast, so
// it must match the kind given to the base constructor and to the callback registration.
constexpr uint32_t kSpriteRendererKind = 3;
// These two bits tell the four masks apart: 13 has neither, 15 has the normal bit (2), 141 has the
// tangent bit (128) and 143 has both.
constexpr uint32_t kChannelNormalBit = 1u << 1;
constexpr uint32_t kChannelTangentBit = 1u << 7;
constexpr const char* kExternalAlphaKeyword = "ETC1_EXTERNAL_ALPHA";
// The node-data buffer of a preparation grows in steps of this size.
constexpr size_t kNodeDataStep = 32 * 1024;

// The entries stand in the order of the format index, so entry i, mask i and stride i describe the
// same layout. Their format pointers may be null, which GetSpriteVertexFormat handles.
StaticVertexFormat gSpriteFormats[kSpriteVertexFormatCount] = {
    StaticVertexFormat(kSpriteVertexChannelMasks[0]), StaticVertexFormat(kSpriteVertexChannelMasks[1]),
    StaticVertexFormat(kSpriteVertexChannelMasks[2]), StaticVertexFormat(kSpriteVertexChannelMasks[3])};
// Owned here from InitializeClass to CleanupClass; the animation module is only given the pointer.
SpriteRendererAnimationBinding* gAnimationBinding = nullptr;

// Looked up again for each life of the name table (an engine restart numbers names anew).
struct SpritePropertyNames
{
    CachedPropertyName mainTex{"_MainTex"};
    CachedPropertyName mainTexTexelSize{"_MainTex_TexelSize"};
    CachedPropertyName alphaTex{"_AlphaTex"};
};
// constinit demands compile-time initialisation, so the names can be used whatever the order of
// static constructors. The lookup itself waits for Get().
constinit const SpritePropertyNames gSpritePropertyNames;
const SpritePropertyNames& GetPropertyNames()
{
    return gSpritePropertyNames;
}

// Falls back to the default format of the same channel mask while the static entry has no format,
// so the layout still agrees with the stride of that index.
VertexFormat* GetSpriteVertexFormat(int index)
{
    VertexFormat* format = gSpriteFormats[index].format;
    return format != nullptr ? format : GetDefaultChannelsVertexFormat(kSpriteVertexChannelMasks[index]);
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 gives 128.0 and so 128,
// 1.0 gives 255.5 and so 255. The clamp comes first because converting an out-of-range float to
// uint8_t is undefined.
uint8_t PackChannel(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Position', colour, uv, tangent (40 bytes): the format with tangents and without normals.
void ExpandSpriteVerticesWithTangent(const SpriteVertex* source, size_t count, const Matrix4x4f& matrix,
                                     uint8_t* destination, uint32_t color)
{
    const float* m = matrix.m_Data;
    // The tangent is the matrix applied to the x axis, that is its first column. It is not
    // normalised, so a scaled matrix gives a scaled tangent, and it is the same for all vertices
    // of the sprite.
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    for (size_t i = 0; i < count; ++i, destination += 40)
    {
        const SpriteVertex& v = source[i];
        // The matrix is stored by columns: elements 12 to 14 are the translation.
        const float position[3] = {m[0] * v.pos.x + m[4] * v.pos.y + m[8] * v.pos.z + m[12],
                                   m[1] * v.pos.x + m[5] * v.pos.y + m[9] * v.pos.z + m[13],
                                   m[2] * v.pos.x + m[6] * v.pos.y + m[10] * v.pos.z + m[14]};
        // The offsets follow the stride of format 2: 12 bytes of position, 4 of colour, 8 of uv
        // and 16 of tangent make 40. memcpy avoids any demand on the alignment of the destination.
        std::memcpy(destination, position, 12);
        std::memcpy(destination + 12, &color, 4);
        std::memcpy(destination + 16, &v.uv, 8);
        std::memcpy(destination + 24, tangent, 16);
    }
}

// Elements 0 and 5 are the x and y places on the diagonal, so a flip mirrors the mesh about its
// own origin, not about the centre of its bounds.
Matrix4x4f FlipMatrix(bool flipX, bool flipY)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m[0] = flipX ? -1.0f : 1.0f;
    m[5] = flipY ? -1.0f : 1.0f;
    return m;
}

// The batch of one draw call: a header, the sub-job records and the chunks, one allocation.
struct SpriteBatchChunk
{
    // Borrowed pointers: the batch adds no reference, so the render nodes must keep theirs until
    // the jobs have run.
    const SharedSpriteRenderData* renderData[kSpritesPerBatchChunk];
    ColorRGBAf colors[kSpritesPerBatchChunk];
    uint32_t channelMasks[kSpritesPerBatchChunk];
    Matrix4x4f matrices[kSpritesPerBatchChunk];
    // Counted from the start of the draw call, not of the chunk, since all chunks of a draw share
    // one index range.
    uint32_t firstVertex;
    uint32_t spriteCount;
};

// jobs[i] describes the output of chunks[i], and a job finds both through its index. The matrices
// alone take 128 x 64 x 64 = 524,288 bytes, so the block belongs on the heap and not on the stack.
struct SpriteBatchBlock
{
    uint32_t fence = 0;
    bool linear = false;
    DynamicGeometryJobHeader jobs[kSpriteBatchChunksPerDraw];
    SpriteBatchChunk chunks[kSpriteBatchChunksPerDraw];
};

// Only the normal and tangent bits matter; other channels in the mask are ignored. Mask 141 gives
// 2 + 0 = 2, mask 15 gives 0 + 1 = 1.
int FormatIndexOfMask(uint32_t mask)
{
    return ((mask & kChannelTangentBit) != 0 ? 2 : 0) + ((mask & kChannelNormalBit) != 0 ? 1 : 0);
}

// Runs once per chunk, possibly beside the jobs of other chunks, so it only reads the block and
// writes only through its own job's vertex and index pointers.
void SpriteBatchChunkJob(void* userData, uint32_t index)
{
    SpriteBatchBlock& block = *static_cast<SpriteBatchBlock*>(userData);
    const DynamicGeometryJobHeader& job = block.jobs[index];
    const SpriteBatchChunk& chunk = block.chunks[index];
    // Without mapped memory there is nowhere to write, so the chunk is skipped.
    if (job.vertices == nullptr || job.indices == nullptr || chunk.spriteCount == 0)
        return;
    uint8_t* vertices = job.vertices;
    uint16_t* indices = job.indices;
    // The base grows by each sprite's vertex count. If a chunk starts at vertex 256 and holds
    // quads of 4 vertices, its second sprite has base 260 and that sprite's index 3 becomes 263.
    uint32_t base = chunk.firstVertex;
    for (uint32_t i = 0; i < chunk.spriteCount; ++i)
    {
        const SharedSpriteRenderData& data = *chunk.renderData[i];
        WriteSpriteGeometry(vertices, indices, data, chunk.matrices[i],
                            FormatIndexOfMask(chunk.channelMasks[i]),
                            SpriteVertexColor(chunk.colors[i], block.linear), base);
        base += uint32_t(data.vertices.size());
    }
}

// Clean-up callback of the scheduled jobs. It frees the block alone; the geometry references stay
// with the nodes.
void FreeSpriteBatchBlock(void* userData)
{
    SK_DELETE(static_cast<SpriteBatchBlock*>(userData), kMemTempJobAlloc);
}

void ApplyNodeProperties(GfxDevice& device, const RenderNode& node)
{
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
}
} // namespace

// ---- Geometry

int GetSpriteVertexFormatIndex(uint32_t channels)
{
    return FormatIndexOfMask(channels);
}

// Only red, green and blue go through the gamma conversion; alpha is packed as it is. The
// conversion works on the floats, before they are cut to 8 bits.
ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linearColorSpace)
{
    ColorRGBAf c = color;
    if (linearColorSpace)
    {
        c.r = GammaToLinear(c.r);
        c.g = GammaToLinear(c.g);
        c.b = GammaToLinear(c.b);
    }
    return ColorRGBA32(PackChannel(c.r), PackChannel(c.g), PackChannel(c.b), PackChannel(c.a));
}

// Both pointers are references and end up just past the written data, so a caller can write sprite
// after sprite. formatIndex must be 0 to 3 because it also indexes the stride table; the default
// case is format 3.
void WriteSpriteGeometry(uint8_t*& vertices, uint16_t*& indices, const SharedSpriteRenderData& data,
                         const Matrix4x4f& matrix, int formatIndex, ColorRGBA32 color, uint32_t baseVertex)
{
    const size_t vertexCount = data.vertices.size();
    const SpriteVertex* source = data.vertices.data();
    const uint32_t packed = color.GetUInt32();
    switch (formatIndex)
    {
    case 0:
        ExpandSpriteVertices(source, source + vertexCount, matrix, vertices, packed);
        break;
    case 1:
        ExpandSpriteVerticesWithNormal(source, source + vertexCount, matrix, vertices, packed);
        break;
    case 2:
        ExpandSpriteVerticesWithTangent(source, vertexCount, matrix, vertices, packed);
        break;
    default:
        ExpandSpriteVerticesWithNormalTangent(source, source + vertexCount, matrix, vertices, packed);
        break;
    }
    vertices += vertexCount * kSpriteVertexStrides[formatIndex];
    const size_t indexCount = data.indices.size();
    // With a base of 0 the indices can be copied unchanged. Otherwise the sum is cut to 16 bits,
    // so the caller has to keep base plus index at 65,535 or below.
    if (baseVertex == 0)
        std::memcpy(indices, data.indices.data(), indexCount * sizeof(uint16_t));
    else
        for (size_t i = 0; i < indexCount; ++i)
            indices[i] = uint16_t(data.indices[i] + baseVertex);
    indices += indexCount;
}

// ---- SpriteRenderer

SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kSpriteRendererKind), m_SpriteNode(this)
{
    SetCastShadows(0);
    SetReceiveShadows(false);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
}

SpriteRenderer::~SpriteRenderer() = default;

// The node leaves the sprite's user list before the base class cleans up, so the sprite no longer
// refers to a renderer that is going away.
void SpriteRenderer::CleanupBeforeDestroy()
{
    m_SpriteNode.Unlink();
    m_CachedSprite = nullptr;
    Super::CleanupBeforeDestroy();
}

// The base class goes first. UpdateMaterialProperties reads m_Sprite and not the cached pointer,
// so it may run before UpdateCachedSprite.
void SpriteRenderer::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    SetBoundsDirty();
    UpdateMaterialProperties();
    UpdateCachedSprite();
}

void SpriteRenderer::SmartReset(PPtr<Material> spritesDefaultMaterial)
{
    SetMaterialCount(1);
    SetMaterial(spritesDefaultMaterial, 0);
}

void SpriteRenderer::ResetDefaults()
{
    Super::ResetDefaults();
    auto material = GetEngineServices().spritesDefaultMaterial;
    SmartReset(PPtr<Material>(material != nullptr ? material() : 0));
}

void SpriteRenderer::SetSprite(int32_t spriteInstanceID)
{
    // Setting the same id again does nothing, which keeps an animation curve that writes the same
    // sprite repeatedly cheap.
    if (m_Sprite.GetInstanceID() == spriteInstanceID)
        return;
    m_Sprite = PPtr<Sprite>(spriteInstanceID);
    SetBoundsDirty();
    UpdateMaterialProperties();
    UpdateCachedSprite();
}

// Compares resolved objects, not ids, and returns when nothing changed. A null sprite is valid:
// the renderer then belongs to no user list and yields no render nodes.
void SpriteRenderer::UpdateCachedSprite()
{
    Sprite* sprite = m_Sprite;
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    SetTransformDirty();
    // The single node must leave the old sprite's list before it can join the new one.
    m_SpriteNode.Unlink();
    if (sprite != nullptr)
        sprite->AddUser(m_SpriteNode);
}

// With no sprite this returns early, so the property sheet and the keywords keep their former
// content.
void SpriteRenderer::UpdateMaterialProperties()
{
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetRenderData();
    const SpritePropertyNames& names = GetPropertyNames();
    Texture2D* texture = data.texture;
    int32_t textureID = 0;
    // A sprite without a texture still writes both main texture properties, with id 0 and a zero
    // vector, so the values of the previous sprite do not linger.
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture != nullptr)
    {
        textureID = texture->GetTextureID();
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                             float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    }
    Texture2D* alphaTexture = data.alphaTexture;
    ShaderPropertySheet& sheet = GetCustomProperties();
    sheet.ReserveProperties(4);
    sheet.SetTexture(names.mainTex.Get(), textureID, kTexDim2D);
    sheet.SetVector(names.mainTexTexelSize.Get(), texelSize);
    if (alphaTexture != nullptr)
        sheet.SetTexture(names.alphaTex.Get(), alphaTexture->GetTextureID(), kTexDim2D);
    // Hashes are computed after the last property is set, so that they cover the final content.
    sheet.ComputeHashes();
    for (const PPtr<Material>& slot : GetMaterials())
    {
        Material* material = slot;
        if (material == nullptr)
            continue;
        // The keyword has to be switched off as well as on, because the material may still have it
        // from a sprite that used an alpha texture.
        if (alphaTexture != nullptr)
            material->EnableKeyword(kExternalAlphaKeyword);
        else
            material->DisableKeyword(kExternalAlphaKeyword);
    }
}

AABB SpriteRenderer::GetSpriteBounds() const
{
    Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return AABB(Vector3f::zero, Vector3f::zero);
    // The leading :: is needed because the member of the same name hides the free function.
    return ::GetSpriteBounds(*sprite, Vector2f(0.0f, 0.0f), m_FlipX, m_FlipY);
}

// The caller owns the added reference; for render nodes ReleaseNodeData gives it back.
SharedSpriteRenderData* SpriteRenderer::AcquireSharedRenderData() const
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    const SharedSpriteRenderData* data = m_CachedSprite->GetRenderData().GetSharedDataIfAny();
    if (data == nullptr || data->vertices.empty() || data->indices.empty())
        return nullptr;
    data->AddRef();
    // The cast drops const only because node data keeps a non-const pointer for the later release.
    return const_cast<SharedSpriteRenderData*>(data);
}

// The world matrix and the local box are refreshed only when dirty, but the world box is computed
// on each call. It comes last because it depends on both.
void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        if (Transform* root = GetRootTransform())
        {
            m_WorldMatrix = root->GetLocalToWorldMatrix();
            // Sprites count as non-uniformly scaled; the odd-negative-scale bit is never set.
            m_TransformType = int32_t((root->GetTransformType() & ~7u) | 2u);
        }
        else
        {
            m_WorldMatrix = Matrix4x4f::identity;
            m_TransformType = 2;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
}

void SpriteRenderer::UpdateLocalAABB()
{
    m_LocalAABB = GetSpriteBounds();
}

bool SpriteRenderer::FillSpriteNode(RenderNode& node, PageCursor& scratch)
{
    // The size is rounded up to a multiple of 8, so 25 bytes would become 32. Allocation comes
    // before the geometry reference is taken, so a failure here leaves nothing to release.
    void* memory = PageCursorAllocate(scratch, (sizeof(SpriteNodeData) + 7) & ~size_t(7));
    if (memory == nullptr)
        return false;
    SpriteNodeData* data = new (memory) SpriteNodeData();
    // This may be null for a sprite without usable geometry. The node still counts as filled, and
    // both draw functions skip it.
    data->renderData = AcquireSharedRenderData();
    data->flipX = m_FlipX ? 1 : 0;
    data->flipY = m_FlipY ? 1 : 0;
    data->color = m_Color;
    node.drawData = data;
    node.drawCallback = &SpriteRenderer::DrawSpriteNode;
    node.releaseCallback = &SpriteRenderer::ReleaseNodeData;
    node.flags = 1;
    return true;
}

int32_t SpriteRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    // Checked before anything is added to the queue, so a refused renderer leaves no half-filled
    // node behind.
    if (GetMaterialCount() > 1)
    {
        const GameObject* gameObject = GetGameObjectPtr();
        const EngineString message =
            Format(kSpriteRendererMaterialsWarning, gameObject != nullptr ? gameObject->GetName() : "");
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return -1;
    }
    if (m_CachedSprite == nullptr)
        return -1;
    const int32_t index = AddRendererToNodeQueue(queue, info);
    // Uses the caller's scratch pages when given, otherwise those of the queue.
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    FillSpriteNode(queue.GetNode(index), scratch);
    return index;
}

// ---- Node preparation

void SpriteRenderer::PrepareRenderNodes(RenderNodeJobContext& context)
{
    RenderNodePrepareData& prepare = *context.prepare;
    // Handles a run of sprite nodes and stops at the first node of another kind, leaving the
    // cursor on it.
    while (context.cursor < context.end)
    {
        BaseRenderer* base = context.GetSceneNode().renderer;
        if (base == nullptr || base->GetRendererType() != kSpriteRendererKind)
            break;
        SpriteRenderer& renderer = static_cast<SpriteRenderer&>(static_cast<Renderer&>(*base));
        if (renderer.m_CachedSprite != nullptr)
        {
            RenderNodeAddInfo info;
            info.renderer = base;
            info.lodFade = context.GetLODFade();
            info.outputIndex = context.outputIndex;
            info.scratch = &context.scratch;
            info.lighting = &prepare.lighting;
            info.prepareFlags = prepare.flags;
            // A result of -1 leaves outputIndex alone, so a skipped renderer takes up no place in
            // the output.
            const int32_t written = renderer.AddAsRenderNode(*prepare.queue, info);
            if (written >= 0)
                context.outputIndex = written + 1;
        }
        ++context.cursor;
    }
}

// Takes the same run of nodes as PrepareRenderNodes, but writes straight into the output array and
// defers a renderer instead of updating it.
void SpriteRenderer::PrepareRenderNodesThreaded(RenderNodeJobContext& context)
{
    while (context.cursor < context.end)
    {
        BaseRenderer* base = context.GetSceneNode().renderer;
        if (base == nullptr || base->GetRendererType() != kSpriteRendererKind)
            break;
        SpriteRenderer& renderer = static_cast<SpriteRenderer&>(static_cast<Renderer&>(*base));
        if (renderer.m_CachedSprite == nullptr)
        {
            ++context.cursor;
            continue;
        }
        // UV regeneration, pending transform changes and the material warning are main-thread work.
        if (renderer.m_CachedSprite->GetRenderData().IsUVDirty() || renderer.IsTransformDirty() ||
            renderer.IsBoundsDirty() || renderer.GetMaterialCount() > 1)
        {
            // DeferNode is given only the context, so it is called before the cursor moves on.
            RenderNodeQueue::DeferNode(context);
            ++context.cursor;
            continue;
        }
        RenderNode& node = context.outputNodes[context.outputIndex];
        node = RenderNode();
        renderer.FillRenderNode(node, context.GetLODFade());
        // The order matters for the undo below: FillSpriteNode fails only before it takes its
        // geometry reference, so just the materials and the shared renderer data need releasing.
        if (!renderer.TryGatherMaterials(node, context.scratch) ||
            !renderer.FillSpriteNode(node, context.scratch))
        {
            // The null test covers a failure that left a material count without an array.
            for (int32_t i = 0; i < node.materialCount && node.materials != nullptr; ++i)
                ThreadSharedObject::Release(node.materials[i].sharedMaterial, kMemMaterial);
            ThreadSharedObject::Release(node.sharedData, kMemRenderer);
            // The slot is cleared and outputIndex stays put, so the next sprite reuses the slot
            // and no released pointer remains in it.
            node = RenderNode();
            RenderNodeQueue::DeferNode(context);
            ++context.cursor;
            continue;
        }
        if ((context.prepare->flags & kPrepareFillLighting) != 0)
            renderer.SetupProbes(node, context.prepare->lighting, &context.scratch);
        ++context.outputIndex;
        ++context.cursor;
    }
}

// ---- Drawing

void SpriteRenderer::ReleaseNodeData(GfxDevice*, void* data)
{
    SpriteNodeData* node = static_cast<SpriteNodeData*>(data);
    if (node == nullptr)
        return;
    ThreadSharedObject::Release(node->renderData, kMemSprites);
    node->renderData = nullptr;
}

// The vertices carry only the flips here, not the node's world matrix; in this the function
// differs from the batched path.
void SpriteRenderer::DrawSpriteNode(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t,
                                    uint32_t channels)
{
    if (queue.device == nullptr || nodeIndex >= queue.count)
        return;
    const RenderNode& node = queue.nodes[nodeIndex];
    const SpriteNodeData* data = static_cast<const SpriteNodeData*>(node.drawData);
    if (data == nullptr || data->renderData == nullptr)
        return;
    GfxDevice& device = *queue.device;
    const SharedSpriteRenderData& geometry = *data->renderData;
    const int format = GetSpriteVertexFormatIndex(channels);
    const uint32_t vertexCount = uint32_t(geometry.vertices.size());
    const uint32_t indexCount = uint32_t(geometry.indices.size());
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(kSpriteVertexStrides[format], vertexCount, indexCount, kPrimitiveTriangles, chunk) ||
        chunk.vertices == nullptr || chunk.indices == nullptr)
        return;
    // WriteSpriteGeometry advances the pointers it is given, so it gets copies and the chunk
    // handle keeps its start addresses.
    uint8_t* vertices = chunk.vertices;
    uint16_t* indices = chunk.indices;
    WriteSpriteGeometry(vertices, indices, geometry, FlipMatrix(data->flipX != 0, data->flipY != 0), format,
                        SpriteVertexColor(data->color, IsLinearColorSpace()), 0);
    // The chunk is released with its written counts before it is drawn.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    ApplyNodeProperties(device, node);
    vbo.DrawChunk(chunk, channels, GetSpriteVertexFormat(format)->GetVertexDeclaration(device, channels));
}

// Packs the entries into as few draws as the limits allow, each with its own block of jobs. The
// entries must agree in material and properties, because only the first entry's properties are
// applied.
void SpriteRenderer::DrawSpriteNodesBatched(const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                                            uint32_t count, uint32_t channels)
{
    if (queue.device == nullptr || entries == nullptr || count == 0)
        return;
    GfxDevice& device = *queue.device;
    // The jobs write vertices already in world space, so the device must not transform them again.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const int format = GetSpriteVertexFormatIndex(channels);
    const uint32_t stride = kSpriteVertexStrides[format];
    VertexDeclaration* declaration = GetSpriteVertexFormat(format)->GetVertexDeclaration(device, channels);
    const bool linear = IsLinearColorSpace();
    const RenderNode* firstNode = entries[0].node < queue.count ? &queue.nodes[entries[0].node] : nullptr;

    uint32_t next = 0;
    // Each round takes at least one drawable sprite or reaches the end: neither limit can stop a
    // draw that is still empty, so the loop always ends.
    while (next < count)
    {
        SpriteBatchBlock* block = SK_NEW(SpriteBatchBlock, kMemTempJobAlloc)();
        block->linear = linear;
        uint32_t chunkCount = 0;
        bool chunkOpen = false;
        uint32_t drawVertices = 0, drawIndices = 0;
        for (; next < count; ++next)
        {
            if (entries[next].node >= queue.count)
                continue;
            const RenderNode& node = queue.nodes[entries[next].node];
            const SpriteNodeData* data = static_cast<const SpriteNodeData*>(node.drawData);
            if (data == nullptr || data->renderData == nullptr)
                continue;
            const uint32_t vertexCount = uint32_t(data->renderData->vertices.size());
            const uint32_t indexCount = uint32_t(data->renderData->indices.size());
            // For quads of 6 indices the draw stops at 5,333 sprites: one more would raise 31,998
            // to 32,004. The test needs an open chunk, so a sprite that opens a chunk is not held
            // back by it.
            if (chunkOpen && drawIndices + indexCount >= kSpriteBatchMaxIndices)
                break;
            // Past 65,536 vertices in one draw call, index + first vertex would wrap the 16 bits.
            if (drawVertices != 0 && drawVertices + vertexCount > kSpriteBatchMaxVertices)
                break;
            if (!chunkOpen)
            {
                SpriteBatchChunk& opened = block->chunks[chunkCount++];
                // A chunk's start is the total of vertices placed so far, which keeps the chunks
                // consecutive in the draw's vertex range.
                opened.firstVertex = drawVertices;
                opened.spriteCount = 0;
                block->jobs[chunkCount - 1] = DynamicGeometryJobHeader();
                block->jobs[chunkCount - 1].stride = stride;
                chunkOpen = true;
            }
            SpriteBatchChunk& chunk = block->chunks[chunkCount - 1];
            DynamicGeometryJobHeader& job = block->jobs[chunkCount - 1];
            const uint32_t slot = chunk.spriteCount++;
            chunk.renderData[slot] = data->renderData;
            chunk.colors[slot] = data->color;
            chunk.channelMasks[slot] = kSpriteVertexChannelMasks[format];
            Matrix4x4f world = node.worldMatrix;
            // Negating a column equals multiplying by FlipMatrix on the right: the mesh is
            // mirrored in its own space first and then placed in the world.
            if (data->flipX != 0)
                for (int row = 0; row < 4; ++row)
                    world.Get(row, 0) = -world.Get(row, 0);
            if (data->flipY != 0)
                for (int row = 0; row < 4; ++row)
                    world.Get(row, 1) = -world.Get(row, 1);
            chunk.matrices[slot] = world;
            job.vertexCount += vertexCount;
            job.indexCount += indexCount;
            drawVertices += vertexCount;
            drawIndices += indexCount;
            // A full chunk is only closed here; the next sprite opens a new one. Sprite 65 of a
            // draw therefore lands in slot 0 of the second chunk.
            if (chunk.spriteCount == kSpritesPerBatchChunk)
                chunkOpen = false;
            if (chunkCount == kSpriteBatchChunksPerDraw)
            {
                // The draw call ends right after the sprite that opened its last chunk.
                ++next;
                break;
            }
        }
        // Reached only when the remaining entries had nothing to draw, so next equals count and
        // the loop ends. No job has taken the block over, so it is deleted here.
        if (chunkCount == 0)
        {
            SK_DELETE(block, kMemTempJobAlloc);
            continue;
        }
        // The block belongs to the jobs once scheduled (their clean-up frees it).
        const uint32_t fence = device.AllocateGeometryJobFence();
        block->fence = fence;
        DynamicVBOChunkHandle chunk;
        // The call receives the block with its clean-up function and fills in the chunk handle
        // that the draw below needs.
        device.ScheduleDynamicGeometryJobs(&SpriteBatchChunkJob, &FreeSpriteBatchBlock, block, block->jobs,
                                           int(chunkCount), fence, kPrimitiveTriangles, chunk);
        device.EndGeometryJob(fence);
        if (firstNode != nullptr)
            ApplyNodeProperties(device, *firstNode);
        // One range covers all chunks, since their indices already include the first vertex of
        // each sprite.
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.firstVertex = 0;
        range.vertexCount = drawVertices;
        range.firstIndexByte = 0;
        range.indexCount = drawIndices;
        device.GetDynamicVBO().DrawChunkRanges(chunk, channels, declaration, &range, 1);
    }
}

// ---- Stored form and class

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    // The order and names of these calls define the stored form, so a change here affects existing
    // data. The Align after the two flips pads their bytes before whatever follows.
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
    transfer.Transfer(m_FlipX, "m_FlipX");
    transfer.Transfer(m_FlipY, "m_FlipY");
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const
{
    // Goes through SetSprite, so an animated change also refreshes the bounds, properties and user
    // list. Targets of another class are ignored.
    if (curve.targetObject != nullptr && curve.targetObject->Is<SpriteRenderer>())
        static_cast<SpriteRenderer*>(curve.targetObject)->SetSprite(instanceID);
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& curve) const
{
    return curve.targetObject != nullptr && curve.targetObject->Is<SpriteRenderer>()
               ? static_cast<SpriteRenderer*>(curve.targetObject)->GetSpriteID()
               : 0;
}

int32_t SpriteRendererAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                        GenericBinding& outBinding) const
{
    // Returns 1 when the attribute is taken and 0 when it is not; the tests run in this order so
    // that strcmp never sees null.
    if (!isPPtrCurve || attribute == nullptr || std::strcmp(attribute, "m_Sprite") != 0)
        return 0;
    outBinding.attribute = 0;
    outBinding.isPPtrCurve = true;
    return 1;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding& binding,
                                                  int32_t& outIndex) const
{
    // Accepts exactly what GenerateBinding produces: an object-reference curve with attribute 0.
    // Anything else answers -1.
    if (!binding.isPPtrCurve || binding.attribute != 0)
        return -1;
    outIndex = 0;
    return ClassID::Sprite;
}

// The binding object is created even without an animation module, in which case it is simply not
// registered.
void SpriteRenderer::InitializeClass()
{
    for (StaticVertexFormat& format : gSpriteFormats)
        RegisterStaticVertexFormat(format);
    RegisterRenderNodeCallbacks(kSpriteRendererKind, &SpriteRenderer::PrepareRenderNodes,
                                &SpriteRenderer::PrepareRenderNodesThreaded);
    gAnimationBinding = SK_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(ClassID::SpriteRenderer, kSpriteRendererBindingKind, gAnimationBinding);
}

void SpriteRenderer::CleanupClass()
{
    if (gAnimationBinding != nullptr)
    {
        // The binding is unregistered before it is deleted, so the animation module does not keep
        // a pointer to freed memory.
        if (IAnimation* animation = GetIAnimation())
            animation->UnregisterBinding(ClassID::SpriteRenderer, kSpriteRendererBindingKind);
        SK_DELETE(gAnimationBinding, kMemAnimation);
    }
    // Cleared so that a later cleanup without a new initialisation does not delete the binding
    // twice.
    gAnimationBinding = nullptr;
    UnregisterRenderNodeCallbacks(kSpriteRendererKind);
    for (StaticVertexFormat& format : gSpriteFormats)
        UnregisterStaticVertexFormat(format);
}

void RegisterClass_SpriteRenderer()
{
    RegisterObjectClass<SpriteRenderer>(
        ClassID::SpriteRenderer, {&SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass});
}
