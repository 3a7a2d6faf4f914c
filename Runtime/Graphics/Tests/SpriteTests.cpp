// Sprites: texture coordinates from the packing and the texture's device size, bounds, the shared
// geometry and the stored form.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Each test runs on a freshly started engine with reset graphics caps. The caps and the master
// texture limit outlive a single test, so TearDown puts both back; a limit left at 1 would carry
// into the next test. Objects made by a test are destroyed by that test.
class SpriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
    }
    void TearDown() override
    {
        Texture::SetMasterTextureLimit(0, false);
        StopTestEngine();
        ResetGraphicsCaps();
    }
    template <class T> static T* New()
    {
        // The downcast holds because Produce is asked for exactly T's type.
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A sprite over a texture of the size with one vertex at (x, y).
    Sprite* NewSprite(int32_t width, int32_t height, float x, float y)
    {
        m_Texture = New<Texture2D>();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_Texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        Sprite* sprite = New<Sprite>();
        // The sprite only refers to the texture, so destroying the sprite leaves the texture
        // alive. m_Texture keeps the pointer for the test to destroy it separately.
        sprite->GetRenderData().texture = PPtr<Texture2D>(m_Texture);
        SpriteVertex vertex;
        vertex.pos = Vector3f(x, y, 0.0f);
        sprite->GetRenderData().GetSharedData().vertices.push_back(vertex);
        return sprite;
    }
    static Vector2f UV(Sprite& sprite) { return sprite.GetRenderData().GetSharedData().vertices[0].uv; }

    Texture2D* m_Texture = nullptr;
};
} // namespace

TEST_F(SpriteTest, TextureCoordinatesDivideByTheTexturesDeviceSize)
{
    Sprite* sprite = NewSprite(256, 128, 64.0f, 32.0f);
    EXPECT_TRUE(sprite->GetRenderData().GenerateUVs(false, sprite->m_Pivot, sprite->m_Rect));
    // 64 / 256 and 32 / 128 both give 0.25.
    EXPECT_EQ(UV(*sprite), Vector2f(0.25f, 0.25f));
    EXPECT_FALSE(sprite->GetRenderData().IsUVDirty());

    // The packing rotations, with the rectangle 64 x 32 at offset 0 and the pivot at its corner.
    struct Case
    {
        uint32_t rotation;
        Vector2f uv;
    };
    SpriteRenderData& data = sprite->GetRenderData();
    data.textureRect = Rectf(0.0f, 0.0f, 64.0f, 32.0f);
    // The vertex is at the far corner (64, 32). Rotation 1 mirrors x to 64 - 64 = 0 and keeps y at
    // 32 / 128; rotation 2 mirrors y instead, and 3 mirrors both. Rotation 4 exchanges the axes,
    // so 32 is divided by the width and 64 by the height, giving (0.125, 0.5).
    const Case cases[] = {{1, Vector2f(0.0f, 0.25f)},
                          {2, Vector2f(0.25f, 0.0f)},
                          {3, Vector2f(0.0f, 0.0f)},
                          {4, Vector2f(32.0f / 256.0f, 64.0f / 128.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        // The rotation sits above the two lowest bits: rotation 4 is stored as 16.
        data.settingsRaw = c.rotation << 2;
        data.GenerateUVs(true, Vector2f(0.0f, 0.0f), Rectf(0.0f, 0.0f, 64.0f, 32.0f));
        EXPECT_EQ(UV(*sprite), c.uv);
    }
    DestroyObjectImmediate(sprite);
    DestroyObjectImmediate(m_Texture);
}

TEST_F(SpriteTest, WithoutATextureTheCoordinatesStayDirtyAndUnchanged)
{
    Sprite* sprite = NewSprite(256, 128, 64.0f, 32.0f);
    // A marker that this vertex and texture cannot produce, so finding it afterwards proves that
    // nothing was written.
    sprite->GetRenderData().GetSharedData().vertices[0].uv = Vector2f(9.0f, 9.0f);
    DestroyObjectImmediate(m_Texture);
    // With the texture gone there is no size to divide by. The call returns false and keeps the
    // dirty mark, so a later call can still fill the coordinates in.
    EXPECT_FALSE(sprite->GetRenderData().GenerateUVs(true, sprite->m_Pivot, sprite->m_Rect));
    EXPECT_TRUE(sprite->GetRenderData().IsUVDirty());
    EXPECT_EQ(UV(*sprite), Vector2f(9.0f, 9.0f));
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteTest, ANewMasterTextureLimitMarksEverySpriteDirty)
{
    Sprite* sprite = NewSprite(256, 128, 64.0f, 32.0f);
    // Waking generates the coordinates and clears the dirty mark; only then does the check after
    // the limit change show that the limit set it.
    sprite->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_FALSE(sprite->GetRenderData().IsUVDirty());
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_TRUE(sprite->GetRenderData().IsUVDirty());
    // The next generation divides by the texture's size as it is now.
    ASSERT_TRUE(m_Texture->InitTexture(128, 64, kTexFormatRGBA32, 0));
    sprite->GetRenderData().GenerateUVs(false, sprite->m_Pivot, sprite->m_Rect);
    // The same vertex now gives 64 / 128 and 32 / 64, twice the value it had with the 256x128
    // texture.
    EXPECT_EQ(UV(*sprite), Vector2f(0.5f, 0.5f));
    DestroyObjectImmediate(sprite);
    DestroyObjectImmediate(m_Texture);
}

TEST_F(SpriteTest, BoundsOfTheRectangleInWorldUnits)
{
    Sprite* sprite = New<Sprite>();
    sprite->m_Rect = Rectf(0.0f, 0.0f, 200.0f, 100.0f);
    // 200 x 100 pixels become 2 x 1 units, which is 100 pixels to a unit for a new sprite. Pivot
    // (0, 0) centres the box, so it reaches 1 and 0.5 to each side; the depth is a fixed 0.1
    // either way.
    AABB bounds = GetSpriteBounds(*sprite, Vector2f(0.0f, 0.0f), false, false);
    EXPECT_EQ(bounds.GetMin(), Vector3f(-1.0f, -0.5f, -0.1f));
    EXPECT_EQ(bounds.GetMax(), Vector3f(1.0f, 0.5f, 0.1f));
    sprite->m_Offset = Vector2f(20.0f, 0.0f);
    // With the third argument true, the 20 pixel offset moves the x range of -1 to 1 by 0.2 units.
    bounds = GetSpriteBounds(*sprite, Vector2f(0.0f, 0.0f), true, false);
    EXPECT_NEAR(bounds.GetMin().x, -0.8f, 1e-6f);
    EXPECT_NEAR(bounds.GetMax().x, 1.2f, 1e-6f);
    // A pivot y of 1 moves the y range of -0.5 to 0.5 down by one unit, the full height of this
    // sprite.
    bounds = GetSpriteBounds(*sprite, Vector2f(0.0f, 1.0f), false, true);
    EXPECT_NEAR(bounds.GetMin().y, -1.5f, 1e-6f);
    EXPECT_NEAR(bounds.GetMax().y, -0.5f, 1e-6f);
    DestroyObjectImmediate(sprite);
}

TEST_F(SpriteTest, TheGeometryIsCopiedOnlyWhileAnotherHolderSharesIt)
{
    Sprite* sprite = New<Sprite>();
    SpriteRenderData& data = sprite->GetRenderData();
    SharedSpriteRenderData* own = &data.GetSharedData();
    // The sprite is the only holder so far, so no copy is made.
    EXPECT_EQ(&data.GetWritableSharedData(), own) << "edited in place";
    own->indices.push_back(7);
    // Stands in for a second holder. The next request for writable data must leave this block
    // alone and hand the sprite a copy with a count of its own.
    own->AddRef();
    SharedSpriteRenderData& copy = data.GetWritableSharedData();
    EXPECT_NE(&copy, own);
    EXPECT_EQ(copy.indices.size(), 1u);
    EXPECT_EQ(copy.GetRefCount(), 1);
    // Gives back the reference taken above by AddRef; the sprite already uses the copy.
    ThreadSharedObject::Release(own, kMemSprites);
    DestroyObjectImmediate(sprite);
}

namespace
{
struct User : ISpriteUser
{
    void ClearCachedSprite() override { ++cleared; }
    int cleared = 0;
};
} // namespace

TEST_F(SpriteTest, UsersForgetTheSpriteWhenItGoes)
{
    Sprite* sprite = New<Sprite>();
    User first, second;
    SpriteUserNode a(&first), b(&second);
    sprite->AddUser(a);
    sprite->AddUser(b);
    // Destruction calls ClearCachedSprite once for each user and unlinks its node. The nodes are
    // locals of this test, so the sprite's list must not hold on to them.
    DestroyObjectImmediate(sprite);
    EXPECT_EQ(first.cleared, 1);
    EXPECT_EQ(second.cleared, 1);
    EXPECT_FALSE(a.IsInList());
    EXPECT_FALSE(b.IsInList());
}

TEST_F(SpriteTest, TheStoredFormRoundTripsAndRefusesIndicesPastTheVertices)
{
    Sprite* source = NewSprite(64, 64, 1.0f, 2.0f);
    source->m_Rect = Rectf(1.0f, 2.0f, 3.0f, 4.0f);
    source->m_Pivot = Vector2f(0.5f, 0.25f);
    source->m_PixelsToUnits = 32.0f;
    source->m_IsPolygon = true;
    SharedSpriteRenderData& shared = source->GetRenderData().GetSharedData();
    // A second vertex makes index 1 valid; the indices below are checked against this count when
    // read.
    shared.vertices.push_back(shared.vertices[0]);
    shared.indices.push_back(0);
    shared.indices.push_back(1);
    source->GetRenderData().settingsRaw = 12;
    Sprite* copy = New<Sprite>();
    Sprite* swapped = New<Sprite>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    EXPECT_EQ(copy->m_Rect.height, 4.0f);
    EXPECT_EQ(copy->m_Pivot.y, 0.25f);
    EXPECT_EQ(copy->m_PixelsToUnits, 32.0f);
    EXPECT_TRUE(copy->m_IsPolygon);
    EXPECT_EQ(copy->GetRenderData().settingsRaw, 12u);
    EXPECT_EQ(copy->GetRenderData().texture.GetInstanceID(), m_Texture->GetInstanceID());
    ASSERT_EQ(copy->GetRenderData().GetSharedData().vertices.size(), 2u);
    EXPECT_EQ(copy->GetRenderData().GetSharedData().vertices[1].pos, Vector3f(1.0f, 2.0f, 0.0f));
    // A sprite that has just been read still has to generate its coordinates.
    EXPECT_TRUE(copy->GetRenderData().IsUVDirty());

    // With two vertices the highest valid index is 1, so this one makes the stored data invalid.
    // Writing does not check it; reading does.
    shared.indices.push_back(2);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    Sprite* refused = New<Sprite>();
    LogCapture log;
    // The read as a whole still succeeds. The bad geometry shows only in the single logged message
    // and in the index list, which ends up empty.
    ASSERT_TRUE(ObjectsTest::ReadObject(*refused, bytes, false));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].message.find("refused: index 2 names vertex 2 of 2"), std::string::npos)
        << log.Messages()[0].message;
    EXPECT_TRUE(refused->GetRenderData().GetSharedData().indices.empty());
    for (Object* o : std::initializer_list<Object*>{source, copy, swapped, refused, m_Texture})
        DestroyObjectImmediate(o);
}
