// The UI toolkit's sprite atlases and the widgets that draw a rectangle of a texture, in the running
// engine: the atlas's lookups, searches, replacement chain and older layout; the atlas sprite's
// drawn rectangle, minimum size and pixel-perfect size; the texture widget's odd sizes, fixed
// aspect and texture rectangle; the engine-sprite widget's trimmed layout and its flip-book; the data
// builder's synthetic atlas loaded through the resources.
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/CloneObject.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UI2DSprite.h"
#include "Skarrow/UI2DSpriteAnimation.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

namespace UISpriteWidgetTests
{
using Atlas = Skarrow_UIAtlas_t;
using SpriteData = Skarrow_UISpriteData_t;
using AtlasSprite = Skarrow_UISprite_t;
using TextureWidget = Skarrow_UITexture_t;
using Sprite2D = Skarrow_UI2DSprite_t;
using Widget = Skarrow_UIWidget_t;
using Basic = Skarrow_UIBasicSprite_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, SpriteData*>;
using LegacyList = System_Collections_Generic_List_1_Skarrow_UIAtlas_Sprite_t;
using LegacyListOps = qorv::corlib::ListOps<LegacyList, Skarrow_UIAtlas_Sprite_t*>;
using NameList = Skarrow_BufferList_1_String_t;

// Tests the UI toolkit by calling its functions directly on objects built for each case. Helpers
// create native engine objects and hand out their managed counterparts, attach scripts to game
// objects, and turn managed strings and lists into standard C++ values that can be compared.
// Atlases come from two places: records added in memory, where a test picks awkward names or
// sizes, and the synthetic atlas read from a file, where real pixels and borders matter. A test
// sets up a widget, then calls its fill or update function itself instead of waiting for a frame,
// and reads back the vertices, texture coordinates or draw region. Setters come before those calls
// because the results are worked out from the widget's current size, type and texture.
class UIToolkitSprites : public SkarrowUIScreenTest
{
protected:
    // Each call makes its own game object, so scripts added this way do not share one. A failure
    // to add the component shows up as a non-fatal expectation carrying the engine's error text,
    // and the caller still gets whatever pointer came back.
    template <class T> static T* AddScript(const char* objectName, QorvClass* klass)
    {
        GameObject* go = CreateGameObject(objectName, "Transform", nullptr);
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    // Puts the script on the game object that already carries the given component, for scripts
    // that work together with a neighbour, such as the flip-book and the widget it drives.
    template <class T> static T* AddScriptTo(void* component, QorvClass* klass)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*GameObjectOf(static_cast<QorvObject*>(component)), klass, &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    static Texture2D* NativeTexture(int32_t w, int32_t h)
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The object is produced bare, so it is reset to its defaults before the pixel storage is
        // set up with the size and format.
        texture->Reset();
        texture->InitTexture(w, h, kTexFormatRGBA32, 0);
        return texture;
    }
    static VexelEngine_Texture_t* NewTexture(int32_t w, int32_t h)
    {
        return Managed<VexelEngine_Texture_t>(NativeTexture(w, h));
    }
    static Shader* UIShader()
    {
        // Looks the shader up by name first, so a shader that is already registered is reused and
        // a second one of the same name is not added beside it.
        if (Shader* found = GetScriptMapper()->FindShader(SkarrowUIShaders::kDefaultShaderName))
            return found;
        auto* made = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        made->SetName(SkarrowUIShaders::kDefaultShaderName);
        // Registered under the default name so that later lookups by that name, here or in the
        // toolkit, have something to find. The shader has a name but no program, which is enough
        // for tests that never draw.
        GetScriptMapper()->AddShader(*made);
        return made;
    }
    // A material of the UI shader without a texture.
    static VexelEngine_Material_t* NewMaterial()
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(UIShader());
        return Managed<VexelEngine_Material_t>(material);
    }
    static Atlas* NewAtlas() { return AddScript<Atlas>("Atlas", GameClass("UIAtlas")); }
    // Appends straight to the atlas's list and does not look for an existing record of that name,
    // which lets a test create duplicates. The record is returned so that lookups can be compared
    // by pointer and not just by name.
    static SpriteData* AddSprite(Atlas* atlas, const char* name, int32_t x = 0, int32_t y = 0, int32_t w = 16,
                                 int32_t h = 16)
    {
        auto* sd = qorv::codegen::New<SpriteData>(GameClass("UISpriteData"));
        // The constructor runs before the fields are set, so it cannot overwrite the name or the
        // rectangle.
        Skarrow_UISpriteData_ctor(sd, nullptr);
        sd->name = qorv::codegen::NewString(name);
        Skarrow_UISpriteData_SetRect(sd, x, y, w, h, nullptr);
        SpriteListOps::Add(atlas->mSprites, sd);
        return sd;
    }
    // The atlas goes in before the name. A null name skips the name setter altogether, which
    // leaves the sprite with whatever name the atlas assignment gave it. The size is set last, so
    // it is the one the test asked for.
    static AtlasSprite* NewSprite(Atlas* atlas, const char* name, int32_t w, int32_t h)
    {
        AtlasSprite* sprite = AddScript<AtlasSprite>("Sprite", GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
        if (name != nullptr)
            Skarrow_UISprite_set_spriteName(sprite, qorv::codegen::NewString(name), nullptr);
        Skarrow_UIWidget_SetDimensions(AsWidget(sprite), w, h, nullptr);
        return sprite;
    }
    // A sprite record of the older layout.
    static Skarrow_UIAtlas_Sprite_t* NewLegacySprite(const char* name)
    {
        // A nested class can be listed with a slash or with a dot between the outer and inner
        // names, so both spellings are tried.
        QorvClass* legacyClass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "UIAtlas/Sprite");
        if (legacyClass == nullptr)
            legacyClass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "UIAtlas.Sprite");
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // pointer. The helper therefore records the failure and returns null, and callers assert
        // on the result before touching it.
        EXPECT_NE(legacyClass, nullptr);
        if (legacyClass == nullptr)
            return nullptr;
        auto* legacy = qorv::codegen::New<Skarrow_UIAtlas_Sprite_t>(legacyClass);
        Skarrow_UIAtlas_Sprite_ctor(legacy, nullptr);
        legacy->name = qorv::codegen::NewString(name);
        return legacy;
    }
    // The data builder's atlas, loaded through the resources.
    Atlas* SyntheticAtlas() { return SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str()); }
    // The cast is unchecked: any pointer type compiles here, so the caller must pass something
    // that really is a widget. The same holds for the next helper and basic sprites.
    template <class T> static Widget* AsWidget(T* w) { return reinterpret_cast<Widget*>(w); }
    template <class T> static Basic* AsBasic(T* w) { return reinterpret_cast<Basic*>(w); }
    // Cuts each character down to one char, so it is meant for plain ASCII names. A null string
    // gives the same empty result as an empty one; a test that must tell them apart has to check
    // the pointer.
    static std::string Text(QorvString* s)
    {
        std::string out;
        for (int32_t i = 0; s != nullptr && i < s->length; ++i)
            out += char(s->chars[i]);
        return out;
    }
    static std::vector<std::string> Names(NameList* list)
    {
        std::vector<std::string> out;
        // The loop is bounded by the list's own count. A null list yields an empty vector, so "no
        // list" and "no matches" compare as equal.
        for (int32_t i = 0; list != nullptr && i < list->count; ++i)
            out.push_back(Text(SkarrowBufferList::Get<NameList, QorvString*>(list, i)));
        return out;
    }
    // The four values are edges, not a position and a size: x left, y bottom, z right, w top. A
    // widget 100 wide and 60 high around its centre would be (-50, -30, 50, 30). The small
    // tolerance absorbs float rounding, and the label tells apart several checks in one test.
    static void ExpectRect(Vector4f got, Vector4f want, const char* what)
    {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
        EXPECT_NEAR(got.w, want.w, 1e-4f) << what;
    }
    // Fresh vertex, texture-coordinate and colour lists.
    static Skarrow_UIGeometry_t* NewLists()
    {
        // The fill functions append to the lists they are given, so a test that fills twice takes
        // a new set each time to count only the second fill's vertices.
        auto* geometry = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
        Skarrow_UIGeometry_ctor(geometry, nullptr);
        return geometry;
    }
    // Callers assert the vertex count before they read by index, so a fill that produced too
    // little fails there and not on a bad read.
    static Vector3f VertexAt(Skarrow_UIGeometry_t* g, int32_t i)
    {
        return SkarrowBufferList::Get<Skarrow_BufferList_1_VexelEngine_Vector3_t, Vector3f>(g->verts, i);
    }
    static Vector2f UVAt(Skarrow_UIGeometry_t* g, int32_t i)
    {
        return SkarrowBufferList::Get<Skarrow_BufferList_1_VexelEngine_Vector2_t, Vector2f>(g->uvs, i);
    }
    // An engine sprite of that full rectangle, trimmed to the texture rectangle at the offset.
    static VexelEngine_Sprite_t* NewEngineSprite(Texture2D* texture, Rectf full, Rectf trimmed,
                                                 Vector2f offset)
    {
        auto* sprite = static_cast<Sprite*>(
            Object::Produce(Sprite::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The full rectangle is the size before trimming, and the offset says where the trimmed
        // part starts inside it. Full 64 x 64 with 60 x 60 kept at offset (2, 2) leaves 2 pixels
        // of padding on each side, since 64 - 2 - 60 = 2.
        sprite->m_Rect = full;
        sprite->GetRenderData().texture = texture;
        sprite->GetRenderData().textureRect = trimmed;
        sprite->GetRenderData().textureRectOffset = offset;
        sprite->GetRenderData().settingsRaw = 3; // packed, rectangle mode
        return Managed<VexelEngine_Sprite_t>(sprite);
    }
};

TEST_F(UIToolkitSprites, AtlasLookupsGoThroughTheReplacementAndTheLaterDuplicateWins)
{
    Atlas* a = NewAtlas();
    Atlas* b = NewAtlas();
    AddSprite(b, "Coin", 1);
    SpriteData* later = AddSprite(b, "Coin", 2);
    // A has no records of its own, so whatever a lookup on A finds must have come from B.
    Skarrow_UIAtlas_set_replacement(a, b, nullptr);
    // Both records are named "Coin"; comparing with the pointer of the second one shows which of
    // them the index kept.
    EXPECT_EQ(Skarrow_UIAtlas_GetSprite(a, qorv::codegen::NewString("Coin"), nullptr), later);
    // Names are matched with their case, unlike the atlas search, which ignores it. A null name
    // gives null and does not fail.
    EXPECT_EQ(Skarrow_UIAtlas_GetSprite(a, qorv::codegen::NewString("coin"), nullptr), nullptr);
    EXPECT_EQ(Skarrow_UIAtlas_GetSprite(a, nullptr, nullptr), nullptr);
    // Only A holds a link, yet the relation has to hold in both directions. A null atlas is
    // related to nothing.
    EXPECT_TRUE(Skarrow_UIAtlas_CheckIfRelated(a, b, nullptr));
    EXPECT_TRUE(Skarrow_UIAtlas_CheckIfRelated(b, a, nullptr));
    EXPECT_FALSE(Skarrow_UIAtlas_CheckIfRelated(a, nullptr, nullptr));

    // B pointing back at A clears A's link, so the two never loop; an atlas as its own
    // replacement clears the link.
    Skarrow_UIAtlas_set_replacement(b, a, nullptr);
    EXPECT_EQ(Skarrow_UIAtlas_get_replacement(a, nullptr), nullptr);
    EXPECT_EQ(Skarrow_UIAtlas_get_replacement(b, nullptr), a);
    Skarrow_UIAtlas_set_replacement(b, b, nullptr);
    EXPECT_EQ(Skarrow_UIAtlas_get_replacement(b, nullptr), nullptr);

    // A sprite list of another length is indexed again before the next lookup.
    SpriteList* other = SpriteListOps::New(reinterpret_cast<QorvObject*>(b->mSprites)->klass);
    // B's link was cleared just above, so the next lookups read B's own records. The old list had
    // two records and this one has one by the time of the lookup, and that difference in length is
    // what makes the stale "Coin" entries go away.
    Skarrow_UIAtlas_set_spriteList(b, other, nullptr);
    AddSprite(b, "Star");
    EXPECT_EQ(Skarrow_UIAtlas_GetSprite(b, qorv::codegen::NewString("Coin"), nullptr), nullptr);
    EXPECT_NE(Skarrow_UIAtlas_GetSprite(b, qorv::codegen::NewString("Star"), nullptr), nullptr);

    // An atlas read from a file answers through a replacement link like one made in memory.
    Atlas* loaded = SyntheticAtlas();
    ASSERT_NE(loaded, nullptr);
    Atlas* front = NewAtlas();
    Skarrow_UIAtlas_set_replacement(front, loaded, nullptr);
    // The front atlas holds no records, so finding the disc at x 136 shows that the lookup reached
    // the loaded atlas.
    SpriteData* disc = Skarrow_UIAtlas_GetSprite(front, qorv::codegen::NewString("Disc"), nullptr);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->x, 136);
    // The material follows the link as well: asking the front atlas must give the very same object
    // as asking the loaded one.
    EXPECT_EQ(Skarrow_UIAtlas_get_spriteMaterial(front, nullptr), Skarrow_UIAtlas_get_spriteMaterial(loaded, nullptr));
    EXPECT_TRUE(Skarrow_UIAtlas_CheckIfRelated(loaded, front, nullptr));
}

TEST_F(UIToolkitSprites, TheDataBuildersAtlasLoadsWithItsRecordsMaterialAndPixels)
{
    Atlas* atlas = SyntheticAtlas();
    ASSERT_NE(atlas, nullptr);
    SpriteList* list = Skarrow_UIAtlas_get_spriteList(atlas, nullptr);
    // The loop below indexes the expected table with the list's count, so a differing count has to
    // end the test here before it reads past the table.
    ASSERT_EQ(SpriteListOps::Count(list), int32_t(std::size(kSyntheticAtlasSprites)));
    for (int32_t i = 0; i < SpriteListOps::Count(list); ++i)
    {
        const SyntheticAtlasSprite& want = kSyntheticAtlasSprites[i];
        SpriteData* got = SpriteListOps::Get(list, i);
        ASSERT_NE(got, nullptr) << want.name;
        EXPECT_EQ(Text(got->name), want.name);
        // Both arrays must name the fields in the same order, with borders and padding as left,
        // bottom, right, top, because they are compared by position. The number printed on a
        // failure is the index into this order: 4 is the left border, 11 the top padding.
        const int32_t gotValues[] = {got->x,           got->y,          got->width,         got->height,
                                     got->borderLeft,  got->borderBottom, got->borderRight, got->borderTop,
                                     got->paddingLeft, got->paddingBottom, got->paddingRight, got->paddingTop};
        const int32_t wantValues[] = {want.x,           want.y,            want.width,        want.height,
                                      want.borderLeft,  want.borderBottom, want.borderRight,  want.borderTop,
                                      want.paddingLeft, want.paddingBottom, want.paddingRight, want.paddingTop};
        for (size_t v = 0; v < std::size(wantValues); ++v)
            EXPECT_EQ(gotValues[v], wantValues[v]) << want.name << " value " << v;
        // Every record is found by its name.
        EXPECT_EQ(Skarrow_UIAtlas_GetSprite(atlas, qorv::codegen::NewString(want.name), nullptr), got);
    }
    EXPECT_EQ(Skarrow_UIAtlas_get_pixelSize(atlas, nullptr), 1.0f);
    EXPECT_FALSE(Skarrow_UIAtlas_get_premultipliedAlpha(atlas, nullptr));

    // The managed material only stands for a native one. The cast checks the type of the object
    // behind it and gives null when there is none or it is something else.
    auto* material = dynamic_cast<Material*>(ScriptingWrapper::GetCachedPointer(
        reinterpret_cast<QorvObject*>(Skarrow_UIAtlas_get_spriteMaterial(atlas, nullptr))));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_STREQ(material->GetShader()->GetName(), SkarrowUIShaders::kDefaultShaderName);
    // The file's own copy of the shader, stored with it and ready to draw.
    EXPECT_TRUE(material->GetShader()->IsPersistent());
    EXPECT_TRUE(material->GetShader()->IsSupported());
    auto* texture = dynamic_cast<Texture2D*>(ScriptingWrapper::GetCachedPointer(
        reinterpret_cast<QorvObject*>(Skarrow_UIAtlas_get_texture(atlas, nullptr))));
    ASSERT_NE(texture, nullptr);
    // The sample positions below are counted against this size, so a texture of another size ends
    // the test before pixels are read.
    ASSERT_EQ(texture->GetDataWidth(), kSyntheticAtlasSize);
    ASSERT_EQ(texture->GetDataHeight(), kSyntheticAtlasSize);

    // Pixels by column and row from the top, as the records count them.
    struct Sample
    {
        int32_t x, row;
        ColorRGBAf colour;
        const char* what;
    };
    // Picks points on both sides of the transitions that matter: corner against edge, edge against
    // centre, gap against sprite, outline against fill. A rectangle that is shifted or turned
    // upside down would change the colour at several of them.
    const Sample samples[] = {
        {3, 3, ColorRGBAf(0.9f, 0.2f, 0.2f, 1), "frame corner"},
        {60, 60, ColorRGBAf(0.9f, 0.2f, 0.2f, 1), "frame far corner"},
        {30, 2, ColorRGBAf(1, 0.85f, 0.2f, 1), "frame top edge"},
        {2, 30, ColorRGBAf(1, 0.85f, 0.2f, 1), "frame left edge"},
        {30, 32, ColorRGBAf(0.2f, 0.55f, 0.9f, 1), "frame centre"},
        {68, 10, ColorRGBAf(0, 0, 0, 0), "gap between frame and tile"},
        {72, 20, ColorRGBAf(0.1f, 0.3f, 0.1f, 1), "tile outline"},
        {75, 3, ColorRGBAf(0.9f, 0.9f, 0.9f, 1), "tile light square"},
        {85, 3, ColorRGBAf(0.3f, 0.6f, 0.3f, 1), "tile dark square"},
        {138, 2, ColorRGBAf(1, 0.2f, 0.2f, 1), "disc top left"},
        {198, 62, ColorRGBAf(1, 1, 0.2f, 1), "disc bottom right"},
        {2, 88, ColorRGBAf(0.8f, 0.2f, 0.8f, 1), "framed left band"},
        {20, 88, ColorRGBAf(0.7f, 0.6f, 0.95f, 1), "framed centre"},
        {54, 78, ColorRGBAf(0.2f, 0.85f, 0.85f, 1), "padded"},
        {146, 78, ColorRGBAf(1, 0.55f, 0.1f, 1), "odd"},
        {250, 250, ColorRGBAf(0, 0, 0, 0), "outside every sprite"},
    };
    for (const Sample& sample : samples)
    {
        ColorRGBAf got;
        // Pixel reads count rows from the bottom, the samples from the top, so the row is turned
        // round: with a height of 256, row 3 from the top is read at 256 - 1 - 3 = 252. The read
        // has to succeed, or the colour would mean nothing.
        ASSERT_TRUE(texture->GetPixels(sample.x, kSyntheticAtlasSize - 1 - sample.row, 1, 1, 0, 0, &got));
        // One step of an 8-bit channel is allowed, because the colours are stored rounded: 0.85 x
        // 255 = 216.75 is kept as 217 and read back as about 0.851.
        EXPECT_NEAR(got.r, sample.colour.r, 1.0f / 255) << sample.what;
        EXPECT_NEAR(got.g, sample.colour.g, 1.0f / 255) << sample.what;
        EXPECT_NEAR(got.b, sample.colour.b, 1.0f / 255) << sample.what;
        EXPECT_NEAR(got.a, sample.colour.a, 1.0f / 255) << sample.what;
    }
    // The load has to be quiet too: an atlas that arrives intact but logs an error on the way
    // still fails.
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(UIToolkitSprites, AtlasSearchesTakeAnExactNameAloneElseEveryWord)
{
    Atlas* atlas = NewAtlas();
    // The last record has an empty name. No case below expects it back, not even the one with an
    // empty search text, which returns the named sprites.
    for (const char* name : {"red button", "Button big", "blue button", "button red round", ""})
        AddSprite(atlas, name);
    struct Case
    {
        const char* match;
        std::vector<std::string> names;
    };
    // A full name, ignoring case, is returned alone: "Red Button" gives one sprite although
    // "button red round" holds both words. Otherwise each word must occur somewhere in the name,
    // in any order, so "button red" finds two. The doubled space in "red  button" stops it from
    // being an exact name, and the empty word between the spaces is ignored. Results keep the
    // order of the atlas's list, which the vector comparison checks as well.
    const Case cases[] = {
        {"BUTTON BIG", {"Button big"}},
        {"button", {"red button", "Button big", "blue button", "button red round"}},
        {"red  button", {"red button", "button red round"}},
        {"Red Button", {"red button"}},
        {"button red", {"red button", "button red round"}},
        {"green", {}},
        {"", {"red button", "Button big", "blue button", "button red round"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Names(Skarrow_UIAtlas_GetListOfSprites_String(atlas, qorv::codegen::NewString(c.match), nullptr)),
            c.names)
            << c.match;
}

TEST_F(UIToolkitSprites, AtlasPixelSizeIsClampedAndTheOlderLayoutConverts)
{
    Atlas* atlas = NewAtlas();
    struct Case
    {
        float set, stored;
    };
    // Covers a value above the range, one below it and one inside. The limits 0.25 and 4 have
    // exact float values, so plain equality works.
    for (const Case c : {Case{10.0f, 4.0f}, Case{0.1f, 0.25f}, Case{2.0f, 2.0f}})
    {
        Skarrow_UIAtlas_set_pixelSize(atlas, c.set, nullptr);
        EXPECT_EQ(Skarrow_UIAtlas_get_pixelSize(atlas, nullptr), c.stored) << c.set;
    }

    // A material without a texture: texture-coordinate rectangles are read against 512 x 512.
    Atlas* old = NewAtlas();
    Skarrow_UIAtlas_set_spriteMaterial(old, NewMaterial(), nullptr);
    old->mCoordinates = Skarrow_UIAtlas_Coordinates_TexCoords;
    Skarrow_UIAtlas_Sprite_t* legacy = NewLegacySprite("Old");
    ASSERT_NE(legacy, nullptr);
    // Against 512 texels the outer rectangle starts at 0.25 x 512 = 128 and measures 0.125 x 512 =
    // 64 by 0.0625 x 512 = 32.
    legacy->outer = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
    // The inner rectangle starts 4 texels further right and is 8 narrower, that is 56 wide, which
    // leaves 64 - 4 - 56 = 4 texels for the right border.
    legacy->inner = Rectf(0.25f + 4.0f / 512, 0.5f + 2.0f / 512, 0.125f - 8.0f / 512, 0.0625f - 4.0f / 512);
    // Padding in the older layout is a fraction of the sprite's own size and not a texel count:
    // half of the width of 64 becomes 32.
    legacy->paddingLeft = 0.5f;
    LegacyListOps::Add(old->sprites, legacy);
    // Nothing has asked for a conversion since the older record was added; the lookup itself has
    // to do it before it can find the name.
    SpriteData* sd = Skarrow_UIAtlas_GetSprite(old, qorv::codegen::NewString("Old"), nullptr);
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->x, 128);
    EXPECT_EQ(sd->width, 64);
    EXPECT_EQ(sd->height, 32);
    EXPECT_EQ(sd->borderLeft, 4);
    EXPECT_EQ(sd->borderRight, 4);
    EXPECT_EQ(sd->paddingLeft, 32);
    // The converted record leaves the older list, so a further upgrade finds no work and reports
    // false. Were it kept, the same sprite could be converted again.
    EXPECT_EQ(LegacyListOps::Count(old->sprites), 0);
    EXPECT_FALSE(Skarrow_UIAtlas_Upgrade(old, nullptr));
}

// The sprite records are stored with their atlas: a clone has copies of both layouts' records.
TEST_F(UIToolkitSprites, AnAtlasCloneCopiesItsSpriteRecordsOfBothLayouts)
{
    Atlas* atlas = NewAtlas();
    // Apart from the clone's new identity, the check is on values, so the rectangle, border and
    // padding get runs of differing numbers in which two swapped neighbours would show.
    SpriteData* coin = AddSprite(atlas, "Coin", 3, 4, 5, 6);
    Skarrow_UISpriteData_SetBorder(coin, 1, 2, 3, 4, nullptr);
    Skarrow_UISpriteData_SetPadding(coin, 5, 6, 7, 8, nullptr);
    Skarrow_UIAtlas_Sprite_t* legacy = NewLegacySprite("Old");
    ASSERT_NE(legacy, nullptr);
    legacy->outer = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
    LegacyListOps::Add(atlas->sprites, legacy);

    // Cloning works on the native object behind the script. The managed clone is then fetched from
    // the native copy.
    Object* copied = CloneObject(*Native(reinterpret_cast<QorvObject*>(atlas)));
    ASSERT_NE(copied, nullptr);
    auto* clone = reinterpret_cast<Atlas*>(Scripting::GetOrCreateManagedObject(copied));
    ASSERT_NE(clone, atlas);
    ASSERT_EQ(SpriteListOps::Count(clone->mSprites), 1);
    SpriteData* copy = SpriteListOps::Get(clone->mSprites, 0);
    ASSERT_NE(copy, nullptr);
    // A different pointer with equal contents: sharing the record would let an edit to the clone's
    // sprite change the original atlas.
    EXPECT_NE(copy, coin);
    EXPECT_EQ(Text(copy->name), "Coin");
    const int32_t got[] = {copy->x,          copy->y,           copy->width,        copy->height,
                           copy->borderLeft, copy->borderBottom, copy->borderRight, copy->borderTop,
                           copy->paddingLeft, copy->paddingBottom, copy->paddingRight, copy->paddingTop};
    const int32_t want[] = {3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(got[i], want[i]) << "value " << i;
    // The clone must index its own records and return its copy, not the original's. This lookup
    // runs with a record already in the newer list, and the older record still has to be there
    // afterwards.
    EXPECT_EQ(Skarrow_UIAtlas_GetSprite(clone, qorv::codegen::NewString("Coin"), nullptr), copy);
    ASSERT_EQ(LegacyListOps::Count(clone->sprites), 1);
    Skarrow_UIAtlas_Sprite_t* oldCopy = LegacyListOps::Get(clone->sprites, 0);
    ASSERT_NE(oldCopy, nullptr);
    EXPECT_EQ(Text(oldCopy->name), "Old");
    EXPECT_EQ(oldCopy->outer.width, 0.125f);
}

TEST_F(UIToolkitSprites, SpriteDataPaddingTakesLeftBottomRightTop)
{
    auto* sd = qorv::codegen::New<SpriteData>(GameClass("UISpriteData"));
    Skarrow_UISpriteData_ctor(sd, nullptr);
    // A new record has no padding, which makes the later true the result of the setter.
    EXPECT_FALSE(Skarrow_UISpriteData_get_hasPadding(sd, nullptr));
    // Four different numbers, so any two sides stored the wrong way round would fail.
    Skarrow_UISpriteData_SetPadding(sd, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(sd->paddingLeft, 1);
    EXPECT_EQ(sd->paddingBottom, 2);
    EXPECT_EQ(sd->paddingRight, 3);
    EXPECT_EQ(sd->paddingTop, 4);
    EXPECT_TRUE(Skarrow_UISpriteData_get_hasPadding(sd, nullptr));
}

TEST_F(UIToolkitSprites, AtlasSpriteLeavesThePaddingOutAndKeepsBordersVisible)
{
    // The synthetic atlas's "Padded" is 30 x 20 with padding 1 on the left and 2 on the right,
    // "Framed" has borders 5 left and 6 right, "Odd" is 31 x 16.
    Atlas* atlas = SyntheticAtlas();
    ASSERT_NE(atlas, nullptr);
    // Around its centre the widget spans -16.5 to 16.5. One unit of left padding gives -15.5; on
    // the right 2 + 1 = 3 units give 13.5. The height has no padding and stays -10 to 10.
    AtlasSprite* sprite = NewSprite(atlas, "Padded", 33, 20);
    // 33 wide with padding: the odd width adds one to the right padding.
    ExpectRect(Skarrow_UISprite_get_drawingDimensions(sprite, nullptr), Vector4f(-15.5f, -10, 13.5f, 10),
               "padded");

    AtlasSprite* sliced = NewSprite(atlas, "Framed", 100, 100);
    Skarrow_UIBasicSprite_set_type(AsBasic(sliced), Skarrow_UIBasicSprite_Type_Sliced, nullptr);
    // The borders need 5 + 6 = 11, and the minimum has to reach at least the next even number, 12.
    // Only the sliced type counts them here: once the same sprite is drawn simple, its minimum
    // falls below 12 again.
    EXPECT_GE(Skarrow_UISprite_get_minWidth(sliced, nullptr), 12);
    Skarrow_UIBasicSprite_set_type(AsBasic(sliced), Skarrow_UIBasicSprite_Type_Simple, nullptr);
    EXPECT_LT(Skarrow_UISprite_get_minWidth(sliced, nullptr), 12);

    AtlasSprite* odd = NewSprite(atlas, "Odd", 10, 10);
    Skarrow_UISprite_MakePixelPerfect(odd, nullptr);
    // The odd width of 31 is rounded up to 32, while 16 is already even and stays.
    EXPECT_EQ(Skarrow_UIWidget_get_width(AsWidget(odd), nullptr), 32);
    EXPECT_EQ(Skarrow_UIWidget_get_height(AsWidget(odd), nullptr), 16);
}

TEST_F(UIToolkitSprites, AtlasSpritePicksTheFirstSpriteAndCountsTiledCentresAsFilled)
{
    Atlas* atlas = SyntheticAtlas();
    ASSERT_NE(atlas, nullptr);
    // Starts with neither atlas nor name, so the name read after the atlas is assigned can only
    // have been chosen from the atlas.
    AtlasSprite* sprite = NewSprite(nullptr, nullptr, 20, 20);
    Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
    EXPECT_EQ(Text(Skarrow_UISprite_get_spriteName(sprite, nullptr)), kSyntheticAtlasSprites[0].name);
    EXPECT_TRUE(Skarrow_UISprite_get_isValid(sprite, nullptr));
    // A name the atlas does not have is kept as given; the sprite turns invalid and does not fall
    // back to the first record.
    Skarrow_UISprite_set_spriteName(sprite, qorv::codegen::NewString("Missing"), nullptr);
    EXPECT_FALSE(Skarrow_UISprite_get_isValid(sprite, nullptr));
    EXPECT_EQ(Text(Skarrow_UISprite_get_spriteName(sprite, nullptr)), "Missing");

    // Any visible centre counts as filled, so asking for a filled centre must leave the tiled type
    // alone and not replace it with the sliced one. Turning the fill off does overwrite it.
    sprite->centerType = Skarrow_UIBasicSprite_AdvancedType_Tiled;
    Skarrow_UISprite_set_fillCenter(sprite, true, nullptr);
    EXPECT_EQ(sprite->centerType, Skarrow_UIBasicSprite_AdvancedType_Tiled);
    Skarrow_UISprite_set_fillCenter(sprite, false, nullptr);
    EXPECT_EQ(sprite->centerType, Skarrow_UIBasicSprite_AdvancedType_Invisible);
}

TEST_F(UIToolkitSprites, AtlasSpriteFillsNineSlicesFromItsTextureRectangle)
{
    // The synthetic atlas's "Frame": 64 x 64 at the top left of the 256 x 256 texture, borders 8.
    Atlas* atlas = SyntheticAtlas();
    ASSERT_NE(atlas, nullptr);
    AtlasSprite* sprite = NewSprite(atlas, "Frame", 100, 60);
    Skarrow_UIBasicSprite_set_type(AsBasic(sprite), Skarrow_UIBasicSprite_Type_Sliced, nullptr);
    Skarrow_UIGeometry_t* lists = NewLists();
    Skarrow_UISprite_OnFill(sprite, lists->verts, lists->uvs, lists->cols, nullptr);
    // Nine slices of four corners each make 36 vertices.
    ASSERT_EQ(lists->verts->count, 36);
    // The first vertex is the lower left corner of the widget, half of 100 x 60 away from the
    // centre.
    const Vector3f first = VertexAt(lists, 0);
    EXPECT_EQ(first.x, -50.0f);
    EXPECT_EQ(first.y, -30.0f);
    // The outer rectangle: the sprite's pixels over the texture size, rows turned to count from the
    // bottom, so the top 64 rows are v 0.75 to 1.
    EXPECT_FLOAT_EQ(UVAt(lists, 0).x, 0.0f);
    EXPECT_FLOAT_EQ(UVAt(lists, 0).y, 0.75f);
    // Vertex 2 is the corner opposite vertex 0 in the first slice, one border further in on both
    // axes: 8 / 256 = 0.03125, so u is 0.03125 and v is 0.78125.
    EXPECT_FLOAT_EQ(UVAt(lists, 2).x, 8.0f / 256);
    EXPECT_FLOAT_EQ(UVAt(lists, 2).y, 0.75f + 8.0f / 256);
    // Read after the fill, which works out the rectangle: 64 / 256 = 0.25 on each side.
    const Rectf outer = Skarrow_UIBasicSprite_get_outerUV(AsBasic(sprite), nullptr);
    EXPECT_FLOAT_EQ(outer.width, 0.25f);
    EXPECT_FLOAT_EQ(outer.height, 0.25f);
    EXPECT_FLOAT_EQ(outer.y, 0.75f);
}

TEST_F(UIToolkitSprites, FillAmountIsClampedAndAnEqualValueChangesNothing)
{
    AtlasSprite* sprite = NewSprite(nullptr, nullptr, 10, 10);
    struct Case
    {
        float set, stored;
    };
    // The order matters: the last case leaves 0.25 stored, and the equal-value check below depends
    // on it.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}})
    {
        Skarrow_UIBasicSprite_set_fillAmount(AsBasic(sprite), c.set, nullptr);
        EXPECT_EQ(Skarrow_UIBasicSprite_get_fillAmount(AsBasic(sprite), nullptr), c.stored) << c.set;
    }
    // Creating and sizing the sprite may have marked it changed already, so the flag is cleared to
    // see only what the next setter does. Setting the stored 0.25 again must leave it down, and
    // 0.5 must raise it.
    sprite->mChanged = false;
    Skarrow_UIBasicSprite_set_fillAmount(AsBasic(sprite), 0.25f, nullptr);
    EXPECT_FALSE(sprite->mChanged);
    Skarrow_UIBasicSprite_set_fillAmount(AsBasic(sprite), 0.5f, nullptr);
    EXPECT_TRUE(sprite->mChanged);
}

TEST_F(UIToolkitSprites, TextureWidgetKeepsOddTexelsWholeAndEvensItsSize)
{
    TextureWidget* widget = AddScript<TextureWidget>("Picture", GameClass("UITexture"));
    Skarrow_UITexture_set_mainTexture(widget, NewTexture(255, 128), nullptr);
    Skarrow_UIWidget_SetDimensions(AsWidget(widget), 255, 128, nullptr);
    // 254 pixels drawn: the odd texel column goes on the right, or on the left when flipped.
    ExpectRect(Skarrow_UITexture_get_drawingDimensions(widget, nullptr), Vector4f(-127.5f, -64, 126.5f, 64),
               "plain");
    Skarrow_UIBasicSprite_set_flip(AsBasic(widget), Skarrow_UIBasicSprite_Flip_Horizontally, nullptr);
    ExpectRect(Skarrow_UITexture_get_drawingDimensions(widget, nullptr), Vector4f(-126.5f, -64, 127.5f, 64),
               "flipped");

    Skarrow_UITexture_set_mainTexture(widget, NewTexture(255, 127), nullptr);
    Skarrow_UITexture_MakePixelPerfect(widget, nullptr);
    // Both odd sides of the 255 x 127 texture are rounded up to the next even number.
    EXPECT_EQ(Skarrow_UIWidget_get_width(AsWidget(widget), nullptr), 256);
    EXPECT_EQ(Skarrow_UIWidget_get_height(AsWidget(widget), nullptr), 128);
}

TEST_F(UIToolkitSprites, TextureWidgetFixedAspectAndTextureRectangle)
{
    TextureWidget* widget = AddScript<TextureWidget>("Picture", GameClass("UITexture"));
    Skarrow_UITexture_set_mainTexture(widget, NewTexture(256, 128), nullptr);
    Skarrow_UIWidget_SetDimensions(AsWidget(widget), 200, 200, nullptr);
    Skarrow_UITexture_set_fixedAspect(widget, true, nullptr);
    // The region is worked out during the update, not in the setter. A 2:1 texture across a width
    // of 200 needs a height of 100, so 50 of the 200 units stay free above and below: 50 / 200 =
    // 0.25, which gives 0.25 to 0.75.
    Skarrow_UITexture_OnUpdate(widget, nullptr);
    ExpectRect(Skarrow_UIWidget_get_drawRegion(AsWidget(widget), nullptr), Vector4f(0, 0.25f, 1, 0.75f),
               "region");

    // Switching it off restores the full region in the setter itself; no update runs before the
    // check.
    Skarrow_UITexture_set_fixedAspect(widget, false, nullptr);
    ExpectRect(Skarrow_UIWidget_get_drawRegion(AsWidget(widget), nullptr), Vector4f(0, 0, 1, 1), "reset");
    // The right half of the texture.
    Skarrow_UITexture_set_uvRect(widget, Rectf(0.5f, 0, 0.5f, 1), nullptr);
    Skarrow_UIGeometry_t* lists = NewLists();
    Skarrow_UITexture_OnFill(widget, lists->verts, lists->uvs, lists->cols, nullptr);
    ASSERT_EQ(lists->verts->count, 4);
    // The rectangle starts at u 0.5 and is 0.5 wide, so the quad runs from 0.5 at vertex 0 to 1.0
    // at the opposite corner, vertex 2.
    EXPECT_FLOAT_EQ(UVAt(lists, 0).x, 0.5f);
    EXPECT_FLOAT_EQ(UVAt(lists, 2).x, 1.0f);
    EXPECT_FLOAT_EQ(UVAt(lists, 2).y, 1.0f);

    // Without a texture nothing is drawn.
    Skarrow_UITexture_set_mainTexture(widget, nullptr, nullptr);
    Skarrow_UIGeometry_t* none = NewLists();
    Skarrow_UITexture_OnFill(widget, none->verts, none->uvs, none->cols, nullptr);
    EXPECT_EQ(none->verts->count, 0);
}

TEST_F(UIToolkitSprites, EngineSpriteKeepsItsUntrimmedLayout)
{
    Texture2D* texture = NativeTexture(128, 128);
    Sprite2D* widget = AddScript<Sprite2D>("Sprite2D", GameClass("UI2DSprite"));
    Skarrow_UI2DSprite_set_sprite2D(
        widget, NewEngineSprite(texture, Rectf(0, 0, 64, 64), Rectf(2, 2, 60, 60), Vector2f(2, 2)), nullptr);
    Skarrow_UIWidget_SetDimensions(AsWidget(widget), 128, 128, nullptr);
    // Twice the sprite's size: 2 pixels of padding per side become 4.
    ExpectRect(Skarrow_UI2DSprite_get_drawingDimensions(widget, nullptr), Vector4f(-60, -60, 60, 60),
               "trimmed");
    Skarrow_UIGeometry_t* lists = NewLists();
    Skarrow_UI2DSprite_OnFill(widget, lists->verts, lists->uvs, lists->cols, nullptr);
    ASSERT_EQ(lists->verts->count, 4);
    // Texture coordinates cover the trimmed part only: it starts at texel 2 and ends at 2 + 60 =
    // 62 of 128, whatever the size of the widget.
    EXPECT_FLOAT_EQ(UVAt(lists, 0).x, 2.0f / 128);
    EXPECT_FLOAT_EQ(UVAt(lists, 2).y, 62.0f / 128);

    // Fixed aspect of a square sprite in a 100 x 50 widget: bars left and right.
    Skarrow_UI2DSprite_set_sprite2D(
        widget, NewEngineSprite(texture, Rectf(0, 0, 50, 50), Rectf(0, 0, 50, 50), Vector2f(0, 0)), nullptr);
    Skarrow_UIWidget_SetDimensions(AsWidget(widget), 100, 50, nullptr);
    Skarrow_UI2DSprite_set_fixedAspect(widget, true, nullptr);
    // As with the texture widget, the update computes the region. At a height of 50 the square is
    // 50 wide, which leaves 25 on each side of 100, so the region runs from 0.25 to 0.75.
    Skarrow_UI2DSprite_OnUpdate(widget, nullptr);
    ExpectRect(Skarrow_UIWidget_get_drawRegion(AsWidget(widget), nullptr), Vector4f(0.25f, 0, 0.75f, 1),
               "aspect");

    Skarrow_UI2DSprite_set_sprite2D(
        widget, NewEngineSprite(texture, Rectf(0, 0, 33, 17), Rectf(0, 0, 33, 17), Vector2f(0, 0)), nullptr);
    Skarrow_UI2DSprite_MakePixelPerfect(widget, nullptr);
    // Both sides are odd and go up by one, 33 to 34 and 17 to 18.
    EXPECT_EQ(Skarrow_UIWidget_get_width(AsWidget(widget), nullptr), 34);
    EXPECT_EQ(Skarrow_UIWidget_get_height(AsWidget(widget), nullptr), 18);
}

TEST_F(UIToolkitSprites, FlipBookRestartsAtTheEndsAndStopsWithoutLoop)
{
    Texture2D* texture = NativeTexture(64, 64);
    Sprite2D* widget = AddScript<Sprite2D>("Book", GameClass("UI2DSprite"));
    QorvClass* spriteClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Sprite");
    ASSERT_NE(spriteClass, nullptr);
    QorvArray* frames = qorv::codegen::NewArray(spriteClass, 3);
    // Three frames of 16 x 16 side by side in one texture, at x 0, 16 and 32. Each is a separate
    // sprite object, so frames can be told apart by pointer.
    for (int32_t i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Sprite_t*>(frames, i) = NewEngineSprite(
            texture, Rectf(float(i) * 16, 0, 16, 16), Rectf(float(i) * 16, 0, 16, 16), Vector2f(0, 0));
    // Added to the widget's own game object, because the flip-book passes its frames to the widget
    // it finds there.
    auto* book = AddScriptTo<Skarrow_UI2DSpriteAnimation_t>(widget, GameClass("UI2DSpriteAnimation"));
    auto* behaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(book);
    book->frames = frames;
    book->loop = false;
    // A negative rate plays the frames backwards.
    Skarrow_UI2DSpriteAnimation_set_framesPerSecond(book, -10, nullptr);
    // Disabled first, so that the playing state seen after Play must come from Play enabling it.
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, false, nullptr);

    // Backwards from frame 0 without loop: the run restarts at the last frame.
    Skarrow_UI2DSpriteAnimation_Play(book, nullptr);
    EXPECT_TRUE(Skarrow_UI2DSpriteAnimation_get_isPlaying(book, nullptr));
    // One step back from 0 is -1, which is outside the three frames, so a run that does not loop
    // begins again at index 2.
    EXPECT_EQ(book->mIndex, 2);
    EXPECT_EQ(widget->nextSprite, qorv::codegen::ArrayElement<VexelEngine_Sprite_t*>(frames, 2));
    // The widget takes the frame on its own update.
    Skarrow_UI2DSprite_OnUpdate(widget, nullptr);
    EXPECT_EQ(Skarrow_UI2DSprite_get_sprite2D(widget, nullptr),
              qorv::codegen::ArrayElement<VexelEngine_Sprite_t*>(frames, 2));
    // The pending frame is cleared once it has been taken, so later updates do not apply it a
    // second time.
    EXPECT_EQ(widget->nextSprite, nullptr);

    // Forwards at the last frame: the next due update disables it on that frame.
    Skarrow_UI2DSpriteAnimation_set_framesPerSecond(book, 10, nullptr);
    // Puts the due time before any time the clock can show, so the update steps at once and the
    // test need not wait for real time to pass.
    book->mUpdate = -1.0f;
    Skarrow_UI2DSpriteAnimation_Update(book, nullptr);
    EXPECT_FALSE(Skarrow_UI2DSpriteAnimation_get_isPlaying(book, nullptr));
    // 2 + 1 = 3 is past the end; without loop the book stops and the index stays on the last
    // frame.
    EXPECT_EQ(book->mIndex, 2);

    // With loop, it wraps to the first frame.
    book->loop = true;
    book->mUpdate = -1.0f;
    // The book is still disabled from the stop above, but calling the update directly runs the
    // step all the same. Index 3 now wraps to 0, and that frame is handed to the widget.
    Skarrow_UI2DSpriteAnimation_Update(book, nullptr);
    EXPECT_EQ(book->mIndex, 0);
    EXPECT_EQ(widget->nextSprite, qorv::codegen::ArrayElement<VexelEngine_Sprite_t*>(frames, 0));

    // No frames: it disables itself.
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, true, nullptr);
    book->frames = nullptr;
    Skarrow_UI2DSpriteAnimation_Update(book, nullptr);
    EXPECT_FALSE(Skarrow_UI2DSpriteAnimation_get_isPlaying(book, nullptr));
}
} // namespace UISpriteWidgetTests
