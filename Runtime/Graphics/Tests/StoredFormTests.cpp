/*
 * Pins the stored layout of render textures, renderers and rect transforms, so that a field moved,
 * resized or renamed by accident fails here. A test sets recognisable values, writes the object
 * with WriteObject, checks the total size and then reads values at fixed offsets through ReadAt.
 * For two of the classes the generated type tree is also compared with a table by ExpectFields.
 * Other checks read the bytes back, in both byte orders or from an older layout, and look at the
 * object that results.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Copies the bytes out instead of casting the pointer, so any offset works whatever the alignment
// of T. There is no bounds check: callers assert the size of the whole buffer first, so that a
// short one stops the test before any read.
template <class T> T ReadAt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// One expected row for a direct field of a type tree. A size of -1 is what the tree reports for a
// string, whose length varies.
struct Field
{
    const char* name;
    const char* type;
    int32_t size;
    uint32_t flags;
};

// The direct fields of the tree after `skip` of them, against the table.
void ExpectFields(const TypeTree& tree, const Field* fields, size_t count, size_t skip)
{
    size_t seen = 0, next = 0;
    // Node 0 is the root itself, so the walk starts at 1. Nodes at depth 1 are its direct fields;
    // anything deeper, such as the x of a vector, is passed over.
    for (size_t i = 1; i < tree.GetNodeCount(); ++i)
    {
        // The order of the two conditions matters: seen advances only for depth 1 nodes, so skip
        // counts fields and not nodes. With a skip of 6, the seventh direct field is compared with
        // the first row.
        if (tree.GetNode(i).m_Depth != 1 || seen++ < skip)
            continue;
        // A tree with more fields than the table stops here, before the table is read past its
        // end. The count check after the loop catches the opposite case, a tree with too few.
        ASSERT_LT(next, count) << tree.GetName(i);
        const Field& field = fields[next++];
        EXPECT_STREQ(tree.GetName(i), field.name);
        EXPECT_STREQ(tree.GetTypeName(i), field.type) << field.name;
        EXPECT_EQ(tree.GetNode(i).m_ByteSize, field.size) << field.name;
        EXPECT_EQ(tree.GetNode(i).m_MetaFlags, field.flags) << field.name;
    }
    EXPECT_EQ(next, count);
}

template <class T> T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

class StoredFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer test makes a TestRenderer, whose class has to be registered with the engine
        // before Produce can create it.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RendererTest::RegisterRendererTestClasses));
        ResetGraphicsCaps();
    }
    void TearDown() override
    {
        // Pending renderers are processed while the engine still runs, before StopTestEngine.
        RendererTest::TestRenderer::ProcessPendingRenderers(true);
        StopTestEngine();
        ResetGraphicsCaps();
    }
};

// The rect transform's own fields stored under an older name of the anchored position.
struct OldRectTransformFields
{
    Vector2f m_AnchorMin{0.0f, 0.0f};
    Vector2f m_Position{0.0f, 0.0f};
    // Carries the name of the current class, so the stored data passes for a RectTransform and
    // only the field names and the missing fields differ.
    static const char* GetTypeString() { return "RectTransform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AnchorMin, "m_AnchorMin", 0x200000);
        transfer.Transfer(m_Position, "m_Position", 0x200000);
    }
};
} // namespace

TEST_F(StoredFormTest, ARenderTextureWithAThreeCharacterNameTakes48Bytes)
{
    RenderTexture* source = Make<RenderTexture>();
    source->SetName("abc");
    source->SetWidth(320);
    source->SetHeight(200);
    source->SetAntiAliasing(4);
    source->SetDepthFormat(1);
    source->SetColorFormat(kRTFormatRGBAHalf);
    source->SetMipMap(true);
    source->SetGenerateMips(false);
    source->GetSettings().wrapMode = kTexWrapClamp;
    source->GetSettings().mipBias = 0.5f;

    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    // The name takes 4 bytes of length, 3 characters and 1 of padding; five ints fill 8 to 27;
    // three flags and one padding byte end at 32; the 16 bytes of texture settings bring the total
    // to 48.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 0), 3);
    EXPECT_EQ(std::memcmp(bytes.data() + 4, "abc", 3), 0);
    EXPECT_EQ(bytes[7], 0);
    const int32_t ints[] = {320, 200, 4, 1, kRTFormatRGBAHalf};
    // The last of the five, the colour format, is at 8 + 4 * 4 = 24 and ends where the flags
    // begin.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadAt<int32_t>(bytes, 8 + 4 * i), ints[i]) << i;
    // No padding between the colour format and the flags, one byte after the last flag.
    EXPECT_EQ(bytes[28], 1);
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes[30], 0);
    EXPECT_EQ(bytes[31], 0);
    // The settings are four values of 4 bytes from 32 on. The one at 36 is not compared here.
    EXPECT_EQ(ReadAt<int32_t>(bytes, 32), kTexFilterBilinear);
    EXPECT_EQ(ReadAt<float>(bytes, 40), 0.5f);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 44), kTexWrapClamp);

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*source, tree);
    EXPECT_STREQ(tree.GetTypeName(0), "RenderTexture");
    const Field fields[] = {
        {"m_Name", "string", -1, 0x8001}, {"m_Width", "int", 4, 0},
        {"m_Height", "int", 4, 0},        {"m_AntiAliasing", "int", 4, 0},
        {"m_DepthFormat", "int", 4, 0},   {"m_ColorFormat", "int", 4, 0},
        {"m_MipMap", "bool", 1, 0},       {"m_GenerateMips", "bool", 1, 0},
        {"m_SRGB", "bool", 1, 0x4000},    {"m_TextureSettings", "GLTextureSettings", 16, 0},
    };
    // Nothing is skipped: the tree of a render texture starts with m_Name, the first row.
    ExpectFields(tree, fields, std::size(fields), 0);

    RenderTexture* copy = Make<RenderTexture>();
    RenderTexture* swapped = Make<RenderTexture>();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    // The same checks run for both results, so a field that is stored correctly but read wrongly
    // in one byte order still fails.
    for (RenderTexture* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetWidth(), 320);
        EXPECT_EQ(read->GetAntiAliasing(), 4);
        EXPECT_EQ(read->GetColorFormat(), kRTFormatRGBAHalf);
        EXPECT_TRUE(read->GetMipMap());
        EXPECT_FALSE(read->GetGenerateMips());
        EXPECT_EQ(read->GetSettings().wrapMode, kTexWrapClamp);
    }
    for (Object* object :
         {static_cast<Object*>(source), static_cast<Object*>(copy), static_cast<Object*>(swapped)})
        Object::DeleteObjectInternal(object);
}

TEST_F(StoredFormTest, RendererFieldsSitAtTheirOffsets)
{
    RendererTest::TestRenderer* renderer = Make<RendererTest::TestRenderer>();
    Material* a = NamedMaterial("A");
    GameObject* anchor = CreateGameObject("Anchor", "Transform", nullptr);
    renderer->SetMaterialCount(2);
    // Only the second slot is filled, so the check at 60 + 12 also proves that each material
    // reference takes 12 bytes.
    renderer->SetMaterial(PPtr<Material>(a), 1);
    renderer->SetLightmapST(Vector4f(1, 2, 3, 4));
    renderer->SetLightmapSTDynamic(Vector4f(5, 6, 7, 8));
    renderer->SetStaticBatchInfo(3, 1);
    renderer->SetStaticBatchRoot(PPtr<Transform>(anchor->GetTransform()));
    renderer->SetLightProbeVolumeOverride(PPtr<GameObject>(anchor));
    renderer->SetSortingLayerID(77);
    renderer->SetSortingOrder(-5);

    const size_t n = 2;
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*renderer);
    // Everything after the material list moves by 12 bytes per material. With two materials the
    // total is 132, the batch info starts at 84 and the sorting layer is at 124, which is why the
    // later offsets are written in terms of n.
    ASSERT_EQ(bytes.size(), 108 + 12 * n);
    EXPECT_EQ(ReadAt<float>(bytes, 24), 1.0f);
    EXPECT_EQ(ReadAt<float>(bytes, 40), 5.0f);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 56), int32_t(n));
    EXPECT_EQ(ReadAt<int32_t>(bytes, 60 + 12), a->GetInstanceID()); // the second material's file id
    EXPECT_EQ(ReadAt<uint16_t>(bytes, 60 + 12 * n), 3);
    EXPECT_EQ(ReadAt<uint16_t>(bytes, 62 + 12 * n), 1);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 64 + 12 * n), anchor->GetTransform()->GetInstanceID());
    EXPECT_EQ(ReadAt<int32_t>(bytes, 88 + 12 * n), anchor->GetInstanceID());
    EXPECT_EQ(ReadAt<int32_t>(bytes, 100 + 12 * n), 77);
    EXPECT_EQ(ReadAt<int16_t>(bytes, 104 + 12 * n), -5);
    // The 16-bit sorting order ends at 106 + 12 * n; these two zero bytes bring the size to a
    // multiple of four.
    EXPECT_EQ(ReadAt<uint16_t>(bytes, 106 + 12 * n), 0);
    Object::DeleteObjectInternal(renderer);
}

TEST_F(StoredFormTest, ARectTransformStoresItsFiveRecordsAfterTheTransform)
{
    GameObject* parent = CreateGameObject("Element", "RectTransform", nullptr);
    UI::RectTransform& rect = *parent->QueryComponent<UI::RectTransform>();
    // Two children make the stored child list non-empty, so the offsets below have to account for
    // its 12 bytes per child.
    for (const char* name : {"A", "B"})
        SetParent(*CreateGameObject(name, "Transform", nullptr)->GetTransform(), &rect, kSetParentKeepLocal);
    rect.SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect.SetAnchorMax(Vector2f(0.9f, 0.8f));
    rect.SetAnchoredPosition(Vector2f(3, 4));
    rect.SetSizeDelta(Vector2f(-20, -30));
    rect.SetPivot(Vector2f(0, 1));

    const size_t c = 2;
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(rect);
    // With two children the Transform part ends at 68 + 24 = 92; five vectors of 8 bytes follow,
    // up to 132.
    ASSERT_EQ(bytes.size(), 108 + 12 * c);
    const float expected[10] = {0.1f, 0.2f, 0.9f, 0.8f, 3, 4, -20, -30, 0, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ReadAt<float>(bytes, 68 + 12 * c + 4 * i), expected[i]) << i;

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(rect, tree);
    EXPECT_STREQ(tree.GetTypeName(0), "RectTransform");
    const Field fields[] = {
        {"m_AnchorMin", "Vector2f", 8, 0x200000},
        {"m_AnchorMax", "Vector2f", 8, 0x200000},
        {"m_AnchoredPosition", "Vector2f", 8, 0x200000},
        {"m_SizeDelta", "Vector2f", 8, 0x200000},
        {"m_Pivot", "Vector2f", 8, 0x200000},
    };
    ExpectFields(tree, fields, std::size(fields), 6); // after the six Transform fields
    // The flag value of the vector is found on its components too, which ExpectFields does not see
    // because it stops at depth 1.
    const TypeTreeIterator x = tree.Root().FindChild("m_Pivot.x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x.GetNode().m_MetaFlags, 0x200000u);

    // Every read leaves the rectangle to be recomputed on the next query.
    rect.GetRect();
    ASSERT_FALSE(rect.IsRectDirty());
    ASSERT_TRUE(ObjectsTest::ReadObject(rect, bytes, false));
    EXPECT_TRUE(rect.IsRectDirty());
}

TEST_F(StoredFormTest, TheOldPositionNameReadsAsTheAnchoredPosition)
{
    GameObject* element = CreateGameObject("Element", "RectTransform", nullptr);
    UI::RectTransform& rect = *element->QueryComponent<UI::RectTransform>();
    // Clears the dirty mark before the first read.
    rect.GetRect();
    OldRectTransformFields old;
    old.m_AnchorMin = Vector2f(0.25f, 0.75f);
    old.m_Position = Vector2f(12, -7);
    // The old layout is read in both byte orders. Its m_Position has to arrive as the anchored
    // position, while m_AnchorMin matches by its current name.
    for (bool swap : {false, true})
    {
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, rect, swap));
        EXPECT_EQ(rect.GetAnchoredPosition().x, 12.0f);
        EXPECT_EQ(rect.GetAnchoredPosition().y, -7.0f);
        EXPECT_EQ(rect.GetAnchorMin().y, 0.75f);
        EXPECT_EQ(rect.GetSizeDelta().x, 100.0f); // missing fields keep their values
        EXPECT_TRUE(rect.IsRectDirty());
    }
}
