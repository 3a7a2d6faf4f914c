#pragma once
// Sprite: the asset that cuts a rectangle out of a Texture2D and carries the small mesh sprite
// renderers draw it with (class "Sprite", persistent id 213, a named object): the rectangle in
// texture pixels, pivot, offset and border, the pixels-per-unit scale, and the render data
// (SpriteRenderData) with the texture references, where packing placed the sprite in the texture
// and the vertices and 16-bit indices. Vertex positions are stored; their texture coordinates are
// generated on load and whenever the texture's device size may have changed (UV dirty).
//
// The vertices and indices live in a SharedSpriteRenderData shared by reference count with draw
// code; the sprite copies it before it changes the arrays while another holder shares it. A loaded
// sprite whose indices name vertices it does not have is refused ("Sprite '%s' refused: ...") and
// keeps no geometry.
//
// Thread rules: main thread; the shared data is read by any holder of a reference.
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Texture2D;

// One sprite vertex: position and texture coordinate (20 bytes). Stored as "SpriteVertex" version
// 2 with "pos" alone; version 1 also stored "uv".
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20, "a sprite vertex is five floats");

class SharedSpriteRenderData : public ThreadSharedObject
{
public:
    SharedSpriteRenderData() : vertices(kMemDynamicArray), indices(kMemDynamicArray) {}
    SharedSpriteRenderData(const SharedSpriteRenderData& other) = default;

    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
};

class SpriteRenderData
{
public:
    SpriteRenderData() = default;
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // The shared vertices and indices, created empty on first use.
    SharedSpriteRenderData& GetSharedData();
    const SharedSpriteRenderData* GetSharedDataIfAny() const { return m_SharedData; }
    // The shared data, copied first when another holder shares it.
    SharedSpriteRenderData& GetWritableSharedData();
    bool IsUVDirty() const { return m_UVDirty; }
    void SetUVDirty() { m_UVDirty = true; }
    // Regenerates the texture coordinates from the packing and the texture's device size when they
    // are dirty or force is set; false (still dirty) when the texture is missing.
    bool GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    // Bits 2-5: the packing rotation (0-4).
    uint32_t settingsRaw = 0;
    // x scale, x offset, y scale, y offset from vertex positions to texture pixels.
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    bool m_UVDirty = true;
    SharedSpriteRenderData* m_SharedData = nullptr;
};

// What a sprite tells the renderers that cache it when it goes away.
class ISpriteUser
{
public:
    virtual void ClearCachedSprite() = 0;

protected:
    ~ISpriteUser() = default;
};

using SpriteUserNode = OwnerListNode<ISpriteUser>;

class Sprite : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Sprite, NamedObject)
public:
    Sprite(MemLabelId label, ObjectCreationMode mode);

    // Tells every user to forget the sprite, then empties the list.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    void AddUser(SpriteUserNode& node);

    Rectf m_Rect;
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector4f m_Border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f m_Pivot = Vector2f(0.0f, 0.0f);
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;

    // Marks the texture coordinates of every live sprite dirty (the texture sizes may have changed).
    static void MarkAllUVsDirty();

protected:
    ~Sprite() override;

private:
    SpriteRenderData m_RD;
    OwnerList<ISpriteUser> m_Users;
};

// The local bounds of a sprite: its rectangle in world units around the pivot, moved by extraOffset,
// mirrored by the flips, 0.2 deep.
AABB GetSpriteBounds(const Sprite& sprite, const Vector2f& extraOffset, bool flipX, bool flipY);

void RegisterClass_Sprite();
