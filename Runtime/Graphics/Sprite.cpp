/*
 * Loads sprites, derives their texture coordinates from the vertex positions and answers their
 * bounds. Transfer reads the geometry, empties it if an index is out of range and leaves the
 * coordinates dirty; AwakeFromLoad then has GenerateUVs compute them. Both write the arrays
 * through GetWritableSharedData, so another holder keeps the arrays it already has. On destruction
 * the sprite tells its registered users to drop it.
 */
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Meta flag of the vector fields of the stored form.
constexpr TransferMetaFlags kVectorFlags = 0x200000;
} // namespace

template <class TransferFunction> void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos", kVectorFlags);
    // Version 1 stored uv after pos, so it is read here; the render data is marked dirty after
    // reading all the same.
    if constexpr (TransferFunction::IsConvertingReader())
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(uv, "uv", kVectorFlags);
}

// ---- Render data

SpriteRenderData::~SpriteRenderData()
{
    ThreadSharedObject::Release(m_SharedData, kMemSprites);
}

SharedSpriteRenderData& SpriteRenderData::GetSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = SK_NEW(SharedSpriteRenderData, kMemSprites)();
    return *m_SharedData;
}

// A count of 1 means that this sprite is the sole holder and may write in place. Otherwise the
// copy takes the place of the shared object, so a reference obtained earlier from GetSharedData no
// longer names the sprite's data.
SharedSpriteRenderData& SpriteRenderData::GetWritableSharedData()
{
    SharedSpriteRenderData& shared = GetSharedData();
    if (shared.GetRefCount() == 1)
        return shared;
    SharedSpriteRenderData* copy = SK_NEW(SharedSpriteRenderData, kMemSprites)(shared);
    ThreadSharedObject::Release(m_SharedData, kMemSprites);
    m_SharedData = copy;
    return *copy;
}

bool SpriteRenderData::GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!m_UVDirty && !force)
        return true;
    Texture2D* source = texture;
    if (source == nullptr)
        return false;
    SharedSpriteRenderData& shared = GetWritableSharedData();
    const float width = float(source->GetDataWidth());
    const float height = float(source->GetDataHeight());
    const float sx = uvTransform.x, ox = uvTransform.y, sy = uvTransform.z, oy = uvTransform.w;
    const Rectf& r = textureRect;
    // Far edges of the packed rectangle in texture pixels, needed by the mirrored cases. A
    // textureRectOffset.x of 0, both widths 20, ox 30 and pivot.x 0.5 give tu = 0 + 20 + 30 - 10 =
    // 40.
    const float tu = textureRectOffset.x + r.width + ox - rect.width * pivot.x;
    const float tv = textureRectOffset.y + r.height + oy - rect.height * pivot.y;
    const uint32_t rotation = (settingsRaw >> 2) & 0xFu;
    for (SpriteVertex& vertex : shared.vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        const float ub = (sx * x + ox) / width, vb = (sy * y + oy) / height;
        switch (rotation)
        {
        case 0:
            vertex.uv = Vector2f(ub, vb);
            break;
        case 1:
            // Mirrors u about the middle of the rectangle: with tu 40, r.width 20 and a texture
            // 100 wide, u becomes 0.6 - ub, so 0.2 turns into 0.4.
            vertex.uv = Vector2f((2.0f * tu - r.width) / width - ub, vb);
            break;
        case 2:
            vertex.uv = Vector2f(ub, (2.0f * tv - r.height) / height - vb);
            break;
        case 3:
            vertex.uv = Vector2f((2.0f * tu - r.width) / width - ub, (2.0f * tv - r.height) / height - vb);
            break;
        case 4:
            // The position's axes are swapped, while scale and offset stay with their texture
            // axis.
            vertex.uv = Vector2f((sx * y + ox) / width, (sy * x + oy) / height);
            break;
        default:
            break;
        }
    }
    m_UVDirty = false;
    return true;
}

template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    // A remap pass deals with object references, and the geometry holds none; skipping it also
    // avoids a needless copy of shared arrays.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        SharedSpriteRenderData& shared = GetWritableSharedData();
        transfer.Transfer(shared.vertices, "vertices");
        transfer.Transfer(shared.indices, "indices");
    }
    // An odd number of 16-bit indices ends off a four-byte boundary.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset", kVectorFlags);
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform", kVectorFlags);
    if constexpr (TransferFunction::IsReading())
        m_UVDirty = true;
}

// ---- Sprite

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Sprite::~Sprite() = default;

void Sprite::AddUser(SpriteUserNode& node)
{
    m_Users.PushFront(node);
}

void Sprite::CleanupBeforeDestroy()
{
    // Users are told before the base clean-up and before the list is emptied; one that kept its
    // cached sprite would be left with a destroyed object.
    m_Users.ForEach(
        [](SpriteUserNode& node)
        {
            if (node.owner != nullptr)
                node.owner->ClearCachedSprite();
        });
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

void Sprite::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // Reading left the coordinates dirty, so no force is needed. Without a texture they stay
    // dirty, and a later call can try again.
    m_RD.GenerateUVs(false, m_Pivot, m_Rect);
}

// Sets flags only; the coordinates are recomputed at each sprite's next GenerateUVs.
void Sprite::MarkAllUVsDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(*Sprite::GetTypeStatic(), sprites);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.SetUVDirty();
}

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset", kVectorFlags);
    transfer.Transfer(m_Border, "m_Border", kVectorFlags);
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Pivot, "m_Pivot", kVectorFlags);
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Outside data: every index must name a vertex before a renderer reads the geometry.
        SharedSpriteRenderData& shared = m_RD.GetWritableSharedData();
        // With 4 vertices the highest valid index is 3. The first bad one is logged and empties
        // both arrays, so no index is left without its vertex.
        const size_t vertices = shared.vertices.size();
        for (size_t i = 0; i < shared.indices.size(); ++i)
            if (shared.indices[i] >= vertices)
            {
                SK_LOG_ERROR_OBJ(Format("Sprite '%s' refused: index %zu names vertex %u of %zu", GetName(), i,
                                        unsigned(shared.indices[i]), vertices)
                                     .c_str(),
                                 GetInstanceID());
                shared.vertices.clear();
                shared.indices.clear();
                break;
            }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Sprite)

AABB GetSpriteBounds(const Sprite& sprite, const Vector2f& extraOffset, bool flipX, bool flipY)
{
    const float scale = sprite.m_PixelsToUnits;
    const float w = sprite.m_Rect.width / scale, h = sprite.m_Rect.height / scale;
    const float ox = sprite.m_Offset.x / scale, oy = sprite.m_Offset.y / scale;
    float x0 = -w / 2.0f - ox + extraOffset.x, x1 = w / 2.0f - ox + extraOffset.x;
    float y0 = -h / 2.0f - oy + extraOffset.y, y1 = h / 2.0f - oy + extraOffset.y;
    // Flipping negates and swaps the ends, which keeps their order. It comes after extraOffset, so
    // that is mirrored too. A rectangle 200 wide at scale 100 with m_Offset.x 50 spans -1.5 to
    // 0.5, and -0.5 to 1.5 when flipped.
    if (flipX)
    {
        const float a = x0;
        x0 = -x1;
        x1 = -a;
    }
    if (flipY)
    {
        const float a = y0;
        y0 = -y1;
        y1 = -a;
    }
    return AABB(Vector3f((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f),
                Vector3f((x1 - x0) * 0.5f, (y1 - y0) * 0.5f, 0.1f));
}

void RegisterClass_Sprite()
{
    RegisterObjectClass<Sprite>(ClassID::Sprite);
}
