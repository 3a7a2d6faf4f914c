#pragma once
// SpriteRenderer: the renderer that draws a Sprite (class "SpriteRenderer", persistent id 212,
// renderer kind 3): the sprite's small mesh transformed by the renderer's transform, tinted by one
// colour and optionally mirrored on x and y. It feeds the sprite's texture into the materials
// through its per-renderer properties ("_MainTex", "_MainTex_TexelSize", "_AlphaTex") and the
// keyword "ETC1_EXTERNAL_ALPHA", and draws either one sprite at a time (DrawSpriteNode) or many in
// one draw call (DrawSpriteNodesBatched), whose vertices geometry jobs write into the device's
// dynamic vertex buffer.
//
// Vertex formats by (tangent ? 2 : 0) + (normal ? 1 : 0) of the channels a shader asks for:
//   0: mask 13, position, colour, texcoord0 (24 bytes)
//   1: mask 15, position, normal, colour, texcoord0 (36 bytes)
//   2: mask 141, position, colour, texcoord0, tangent (40 bytes)
//   3: mask 143, position, normal, colour, texcoord0, tangent (52 bytes)
// Normals are M x (0, 0, -1), tangents (M x (1, 0, 0), -1); the colour is m_Color made 32-bit (gamma
// to linear first in linear colour space).
//
// Batches: at most 64 sprites per chunk job and 128 chunks per draw call. A draw call ends before a
// sprite of an open chunk would bring its index total to 32,000 or more, and before any sprite
// would bring its vertex total above 65,536, so that index + first vertex never wraps the 16-bit
// indices.
//
// Texts: "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset
// the SpriteRenderer's material list." (a warning with the game object's name; nothing is drawn).
//
// Serialized (version 1) after the renderer's fields: "m_Sprite", "m_Color" (ColorRGBA), aligned,
// "m_FlipX", "m_FlipY", aligned.
//
// Thread rules: main thread for everything but PrepareRenderNodesThreaded (job threads, which
// hands back what needs main-thread work) and the batch jobs (disjoint parts of the mapped chunk).
#include <cstdint>
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/AnimationBinding.h"

class GfxDevice;
class Matrix4x4f;
struct RenderNodeJobContext;
struct RenderNodeRunEntry;
struct RenderNodeView;

extern const char* const kSpriteRendererMaterialsWarning;

// The four sprite vertex formats.
constexpr int kSpriteVertexFormatCount = 4;
constexpr uint32_t kSpriteVertexChannelMasks[kSpriteVertexFormatCount] = {13, 15, 141, 143};
constexpr uint32_t kSpriteVertexStrides[kSpriteVertexFormatCount] = {24, 36, 40, 52};
// The format index of the channels a shader asks for.
int GetSpriteVertexFormatIndex(uint32_t channels);

// Batch limits.
constexpr uint32_t kSpritesPerBatchChunk = 64;
constexpr uint32_t kSpriteBatchChunksPerDraw = 128;
constexpr uint32_t kSpriteBatchMaxIndices = 32000;
constexpr uint32_t kSpriteBatchMaxVertices = 65536;

// The vertex colour of a tint: gamma to linear first in linear colour space, then clamped to [0, 1]
// and packed (x 255 + 0.5, truncated).
ColorRGBA32 SpriteVertexColor(const ColorRGBAf& color, bool linearColorSpace);

// Writes a sprite's vertices in format k transformed by M (see the header) at vertices and its
// indices plus baseVertex at indices, and advances both pointers.
void WriteSpriteGeometry(uint8_t*& vertices, uint16_t*& indices, const SharedSpriteRenderData& data,
                         const Matrix4x4f& matrix, int formatIndex, ColorRGBA32 color, uint32_t baseVertex);

// The render node's draw data (from the queue's scratch pages): one reference to the sprite's
// shared geometry (released by SpriteRenderer::ReleaseNodeData).
struct SpriteNodeData
{
    SharedSpriteRenderData* renderData = nullptr;
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    ColorRGBAf color;
};

class SpriteRenderer : public Renderer, public ISpriteUser
{
    SK_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)
public:
    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    // Changes nothing: the material list stays as it is.
    void Reset() override {}
    // One material slot holding the given default sprite material.
    void SmartReset(PPtr<Material> spritesDefaultMaterial);
    // A renderer added by code: SmartReset with the graphics settings' default sprite material
    // (EngineServices::spritesDefaultMaterial; none without graphics settings).
    void ResetDefaults() override;

    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    // -1 with more than one material (the warning) or without a sprite.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info) override;

    // Stores a new sprite, refreshes the bounds, the material properties and the cached sprite.
    void SetSprite(int32_t spriteInstanceID);
    int32_t GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    void UpdateCachedSprite();
    void ClearCachedSprite() override { m_CachedSprite = nullptr; }
    // The sprite's texture into the per-renderer properties and the external-alpha keyword into the
    // materials; nothing without a sprite.
    void UpdateMaterialProperties();
    // The sprite's bounds with the flips; zero without a sprite.
    AABB GetSpriteBounds() const;
    // The cached sprite's shared geometry with one more reference; null without one or when it has
    // no vertices or no indices.
    SharedSpriteRenderData* AcquireSharedRenderData() const;

    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    // The node callbacks: one node, several nodes of one material and state, the release.
    static void DrawSpriteNode(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                               uint32_t channels);
    static void DrawSpriteNodesBatched(const RenderNodeView& queue, const RenderNodeRunEntry* entries,
                                       uint32_t count, uint32_t channels);
    static void ReleaseNodeData(GfxDevice* device, void* data);
    // The render node functions of kind 3.
    static void PrepareRenderNodes(RenderNodeJobContext& context);
    static void PrepareRenderNodesThreaded(RenderNodeJobContext& context);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~SpriteRenderer() override;

private:
    // Fills the sprite part of a node whose common part is written; false when no scratch memory.
    bool FillSpriteNode(RenderNode& node, PageCursor& scratch);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_FlipX = false;
    bool m_FlipY = false;
    Sprite* m_CachedSprite = nullptr;
    SpriteUserNode m_SpriteNode;
};

// The animation binding of "m_Sprite" (class 212, binding kind 23): the object-reference write sets
// the sprite, the read answers its instance id; floats read 0 and write nothing. Only "m_Sprite" on
// an object-reference curve binds (attribute 0); BindValue answers the referenced class, 213.
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& curve, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& curve) const override;
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo& out) const override { out = {}; }
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo& out) const override { out = {}; }
};
constexpr int32_t kSpriteRendererBindingKind = 23;

void RegisterClass_SpriteRenderer();
