// VexelEngine.Font over the text rendering module, the font module's class table and its
// texture-rebuilt notification, CharacterInfo's derived metrics, RectOffset's records and the
// gizmo calls.
#include <gtest/gtest.h>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>
#include <string>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Managed/VexelEngine/ParticleAndGlyphNativeForms.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/FontBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/TextRendering/Font.h"
#include "TestSupport/DynamicFonts.h"
#include "TestSupport/LogCapture.h"
#include "EngineTests/FontListeners.h"
#include "VexelEngine/CharacterInfo.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Gizmos.h"
#include "VexelEngine/RectOffset.h"

using Info = VexelEngine_CharacterInfo_t;
// The tests hand an Info to VexelEngine_Font_GetCharacterInfo through a reinterpret_cast to
// ScriptingCharacterInfo, so size and field offsets have to agree. A field moved in one of the two
// stops the build here, where otherwise the native side would write into the wrong members.
static_assert(sizeof(Info) == sizeof(ScriptingCharacterInfo));
static_assert(offsetof(Info, uv) == offsetof(ScriptingCharacterInfo, uv));
static_assert(offsetof(Info, vert) == offsetof(ScriptingCharacterInfo, vert));
static_assert(offsetof(Info, width) == offsetof(ScriptingCharacterInfo, width));
static_assert(offsetof(Info, flipped) == offsetof(ScriptingCharacterInfo, flipped));

namespace
{
// Fixture for the font tests. Its helpers move between the native font, its managed wrapper and
// the static fields in which the FontListeners script class records its calls.
class FontApi : public EngineScriptsTest
{
protected:
    // A dynamic font over DejaVu Sans of size 16, with its texture, awake.
    TextRendering::Font* MakeFont(const char* name)
    {
        return TestFonts::MakeDynamicFont(TestFonts::kDejaVuSansFile, "DejaVu Sans", 16, name);
    }
    // Wraps the native font and views the wrapper as its generated type, so that a test can set or
    // compare managed fields such as m_TextureRebuildCallback directly.
    static VexelEngine_Font_t* Script(Object* font)
    {
        return reinterpret_cast<VexelEngine_Font_t*>(Wrap(font));
    }
    // Static fields of the listener script. The class is initialised before they are reached, as
    // Handlers() does for Font.
    static EngineTests_FontListeners_StaticFields* Listeners()
    {
        QorvClass* klass = TestClass("FontListeners");
        qorv::vm::Class::Init(klass);
        return EngineTests_FontListeners_Statics(klass);
    }
    // Builds a delegate over a static method of FontListeners. The closed generic delegate class
    // is taken from the parameter of add_textureRebuilt, so the object has exactly the type the
    // event accepts. The target passed to the constructor is null because the listener method is
    // static. Each call makes a new delegate, so a test that wants to remove its handler by the
    // same object must keep the pointer.
    static VexelEngine_Events_EventAction_1_VexelEngine_Font_t*
    StaticHandler(const char* name = "OnTextureRebuilt")
    {
        const QorvMethod* add = MethodNamed(EngineClass("Font"), "add_textureRebuilt");
        QorvClass* actionClass = qorv::vm::Class::FromType(add->parameters[0].parameterType);
        auto* action = qorv::codegen::New<VexelEngine_Events_EventAction_1_VexelEngine_Font_t>(actionClass);
        VexelEngine_Events_EventAction_1_ctor_VexelEngine_Font(
            action, nullptr, reinterpret_cast<intptr_t>(MethodNamed(TestClass("FontListeners"), name)),
            nullptr);
        return action;
    }
    // The event's current delegate, read from Font's static field. It is null once the last
    // handler has been removed.
    static VexelEngine_Events_EventAction_1_VexelEngine_Font_t* Handlers()
    {
        QorvClass* font = EngineClass("Font");
        qorv::vm::Class::Init(font);
        return VexelEngine_Font_Statics(font)->s_TextureRebuilt;
    }
};

// The names and the default material are set on the native font directly, and the managed getters
// must show the present value at each call.
TEST_F(FontApi, FamilyNamesAndMaterialComeFromTheFont)
{
    TextRendering::Font* font = MakeFont("Body");
    // MakeFont gives the font a family name, so the list is emptied first. The getter then has to
    // return an array of length 0 and not null.
    font->GetImpl().m_FontNames.clear();
    QorvArray* none = VexelEngine_Font_get_fontNames(Wrap(font));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(none), 0);

    font->GetImpl().m_FontNames = {"Sans", "Sans Bold"};
    QorvArray* names = VexelEngine_Font_get_fontNames(Wrap(font));
    ASSERT_EQ(qorv::codegen::ArrayLength(names), 2);
    EXPECT_EQ(Scripting::StringToNative(qorv::codegen::ArrayElement<QorvString*>(names, 1)), "Sans Bold");

    // A font without a default material gives a null reference. Once one is set, the getter
    // returns the same wrapper that Wrap gives for that material.
    EXPECT_EQ(VexelEngine_Font_get_material(Wrap(font)), nullptr);
    auto* material = static_cast<Material*>(
        Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    font->m_DefaultMaterial = PPtr<Material>(material);
    EXPECT_EQ(VexelEngine_Font_get_material(Wrap(font)), Wrap(material));

    EXPECT_EQ(RaisedBy([&] { VexelEngine_Font_get_fontNames(nullptr); }), "System.NullReferenceException: ");
    // An engine object that is not a font is refused the same way.
    GameObject* stand = CreateGameObject("Not a font", nullptr);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Font_get_fontNames(Wrap(stand)); }),
              "System.NullReferenceException: ");
}

// Each glyph is looked up by character, size, style and scale together, so the checks vary one
// part of that key at a time.
TEST_F(FontApi, RequestedCharactersReachTheTextureAsUTF16AtScaleOne)
{
    TextRendering::Font* font = MakeFont("Body");
    TextRendering::FontImpl& impl = font->GetImpl();
    // The bytes C3 A9 are the UTF-8 form of U+00E9. The managed string holds it as one unit, so
    // three characters are requested from four bytes.
    VexelEngine_Font_RequestCharactersInTexture(Wrap(font), qorv::codegen::NewString("Ab\xC3\xA9"), 24, 1);
    EXPECT_TRUE(impl.HasCharacter(u'A', 24, 1, 1.0f));
    EXPECT_TRUE(impl.HasCharacter(u'b', 24, 1, 1.0f));
    EXPECT_TRUE(impl.HasCharacter(u'\u00e9', 24, 1, 1.0f)) << "one UTF-16 unit";
    // The same letter at the same size is absent under style 0 and under scale 2, since the
    // request was for style 1 and goes in at scale 1.
    EXPECT_FALSE(impl.HasCharacter(u'A', 24, 0, 1.0f));
    EXPECT_FALSE(impl.HasCharacter(u'A', 24, 1, 2.0f));
    const size_t glyphs = impl.m_CharacterRects.size();
    VexelEngine_Font_RequestCharactersInTexture(Wrap(font), nullptr, 0, 0);
    EXPECT_EQ(impl.m_CharacterRects.size(), glyphs) << "a null text requests nothing";
}

TEST_F(FontApi, CharacterInfoIsWrittenOnlyForGlyphsInTheTexture)
{
    TextRendering::Font* font = MakeFont("Body");
    Info info{};
    // A marker value: if the failed lookup below wrote to the record, 77 would be gone.
    info.index = 77;
    EXPECT_FALSE(VexelEngine_Font_GetCharacterInfo(Wrap(font), u'A',
                                                   reinterpret_cast<ScriptingCharacterInfo*>(&info), 16, 0));
    EXPECT_EQ(info.index, 77) << "an unrequested glyph leaves the record";

    // Requested with size 0 and later read from the native font with size 16; both must lead to
    // the same glyph.
    VexelEngine_Font_RequestCharactersInTexture(Wrap(font), qorv::codegen::NewString("A"), 0, 2);
    // Size 0 is the font's own size (16).
    ASSERT_TRUE(VexelEngine_Font_GetCharacterInfo(Wrap(font), u'A',
                                                  reinterpret_cast<ScriptingCharacterInfo*>(&info), 0, 2));
    Rectf vert, uv;
    bool flipped = true;
    font->GetImpl().GetCharacterInfo(u'A', 16, 2, 1.0f, vert, uv, flipped);
    EXPECT_EQ(info.index, int32_t(u'A'));
    // The record keeps the size that was asked for, 0, and not the 16 it resolves to.
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.style, 2);
    EXPECT_EQ(info.vert, vert);
    EXPECT_EQ(info.uv, uv);
    EXPECT_EQ(info.flipped, flipped);
    EXPECT_GT(vert.width, 0.0f);
    // The record's width is the distance to advance the pen, which is separate from vert.width,
    // the width of the glyph's rectangle.
    EXPECT_FLOAT_EQ(info.width, font->GetImpl().GetCharacterAdvance(u'A', 16, 2, 1.0f));
    EXPECT_EQ(VexelEngine_CharacterInfo_get_advance(&info, nullptr), int32_t(info.width));
}

TEST_F(FontApi, CharacterInfoDerivesExtentsAdvanceAndCorners)
{
    Info info{};
    // The rectangle is x 2, y -10, width 8, height 12. So minX is 2 and maxX is 2 + 8 = 10.
    // Vertically the rectangle's own y is the maximum, -10, and y plus height is the minimum, -10
    // + 12 = 2.
    info.vert = Rectf(2.0f, -10.0f, 8.0f, 12.0f);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_minX(&info, nullptr), 2);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_maxX(&info, nullptr), 10);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_maxY(&info, nullptr), -10);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_minY(&info, nullptr), 2);
    // The advance is cut towards zero, neither rounded nor floored: 7.9 gives 7 where rounding
    // would give 8, and -0.5 gives 0 where a floor would give -1.
    for (auto [width, advance] : {std::pair{7.9f, 7}, std::pair{-0.5f, 0}, std::pair{-1.5f, -1}})
    {
        info.width = width;
        EXPECT_EQ(VexelEngine_CharacterInfo_get_advance(&info, nullptr), advance) << width;
    }

    // The far corner is 0.5 + 0.125 = 0.625 across and 0.25 + 0.0625 = 0.3125 up. These are sums
    // of powers of two, exact in a float, so the corners can be compared for equality.
    info.uv = Rectf(0.5f, 0.25f, 0.125f, 0.0625f);
    const Vector2f bottomLeft(0.5f, 0.25f), bottomRight(0.625f, 0.25f), topRight(0.625f, 0.3125f),
        topLeft(0.5f, 0.3125f);
    info.flipped = false;
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvBottomLeft(&info, nullptr), bottomLeft);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvBottomRight(&info, nullptr), bottomRight);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvTopRight(&info, nullptr), topRight);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvTopLeft(&info, nullptr), topLeft);
    // A flipped glyph lies transposed in the texture: bottom right and top left change places
    // while the other two corners stay. The UnFlipped getters ignore the flag and return the
    // corners of the plain rectangle.
    info.flipped = true;
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvBottomLeft(&info, nullptr), bottomLeft);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvBottomRight(&info, nullptr), topLeft);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvTopRight(&info, nullptr), topRight);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvTopLeft(&info, nullptr), bottomRight);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvBottomRightUnFlipped(&info, nullptr), bottomRight);
    EXPECT_EQ(VexelEngine_CharacterInfo_get_uvTopLeftUnFlipped(&info, nullptr), topLeft);
}

TEST_F(FontApi, CharacterInfoCrossesWithItsFlagAsAWholeNumber)
{
    Info info{};
    info.index = 65;
    info.uv = Rectf(0.5f, 0.25f, 0.125f, 0.0625f);
    info.vert = Rectf(1, 2, 3, 4);
    info.width = 6.5f;
    info.size = 12;
    info.style = 3;
    info.flipped = true;
    CharacterInfoNativeForm native{};
    CharacterInfoToNative(info, native);
    EXPECT_EQ(native.flipped, 1);
    EXPECT_EQ(native.vert, Rectf(1, 2, 3, 4));
    EXPECT_EQ(native.style, 3);
    // Any non-zero number has to read back as true, not just the 1 that the conversion to native
    // writes.
    native.flipped = 7;
    Info back{};
    CharacterInfoFromNative(native, back);
    EXPECT_TRUE(back.flipped);
    EXPECT_EQ(back.index, 65);
    EXPECT_EQ(back.uv, info.uv);
    EXPECT_FLOAT_EQ(back.width, 6.5f);
    // The same record is reused while its flag is still true, so the conversion must write false
    // and not merely leave the field alone.
    native.flipped = 0;
    CharacterInfoFromNative(native, back);
    EXPECT_FALSE(back.flipped);
}

TEST_F(FontApi, ARebuiltTextureCallsTheStaticHandlersBeforeTheFontsCallback)
{
    FontScriptingClasses* classes = GetFontScriptingClasses();
    ASSERT_NE(classes->characterInfo, nullptr);
    ASSERT_NE(classes->fontInvokeTextureRebuilt.method, nullptr);

    TextRendering::Font* font = MakeFont("Body");
    // Without a managed object there is nobody to tell.
    InvokeFontTextureRebuilt(*font);
    EXPECT_EQ(Listeners()->calls, 0);

    VexelEngine_Font_t* script = Script(font);
    auto* callback = qorv::codegen::New<VexelEngine_Font_TextureRebuiltCallback_t>(
        EngineClass("Font/TextureRebuiltCallback"));
    VexelEngine_Font_TextureRebuiltCallback_ctor(
        callback, nullptr,
        reinterpret_cast<intptr_t>(MethodNamed(TestClass("FontListeners"), "OnFontCallback")), nullptr);
    // The font's own callback is an instance field and is set directly, while the handler below
    // joins the static event shared by all fonts.
    script->m_TextureRebuildCallback = callback;
    VexelEngine_Events_EventAction_1_VexelEngine_Font_t* handler = StaticHandler();
    VexelEngine_Font_add_textureRebuilt(handler, nullptr);

    // The listeners number their calls from one shared count, so 1 for the static handler and 2
    // for the font's callback prove the order as well as the calls.
    InvokeFontTextureRebuilt(*font);
    EXPECT_EQ(Listeners()->staticHandlerCall, 1);
    EXPECT_EQ(Listeners()->fontCallbackCall, 2);
    EXPECT_EQ(Listeners()->lastFont, script);

    // Removing a handler that was never added leaves the event as it was.
    VexelEngine_Font_remove_textureRebuilt(StaticHandler("NeverAdded"), nullptr);
    // With one handler added, the event holds that very delegate, so comparing pointers is enough.
    EXPECT_EQ(Handlers(), handler);
    VexelEngine_Font_remove_textureRebuilt(handler, nullptr);
    EXPECT_EQ(Handlers(), nullptr);

    // A null font: the static handlers run, then the null reference is raised.
    VexelEngine_Font_add_textureRebuilt(handler, nullptr);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the exception's name, whatever message follows.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Font_InvokeTextureRebuilt_Internal(nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    // The count goes on from the two earlier calls. Reaching 3 although an exception was raised
    // shows that the static handler ran first, and it received the null font.
    EXPECT_EQ(Listeners()->staticHandlerCall, 3);
    EXPECT_EQ(Listeners()->lastFont, nullptr);
    VexelEngine_Font_remove_textureRebuilt(handler, nullptr);
}

// Each test finalizes its offsets itself and takes them off the collector's list, so that no
// finalizer runs in a later test's runtime.
class RectOffsetApi : public EngineScriptsTest
{
protected:
    // Allocates the object without running a constructor, so m_Ptr is still zero. The zero-pointer
    // test uses it in this state; the others call a constructor on it next.
    static VexelEngine_RectOffset_t* NewOffset()
    {
        auto* offset = qorv::codegen::New<VexelEngine_RectOffset_t>(EngineClass("RectOffset"));
        qorv::gc::GarbageCollector::SuppressFinalize(&offset->object);
        return offset;
    }
    // The constructor without parameters makes a native record that belongs to the object. With
    // the collector's finalizer suppressed, the test must call Finalize itself to release it.
    static VexelEngine_RectOffset_t* NewOwned()
    {
        VexelEngine_RectOffset_t* offset = NewOffset();
        Call<void>(Member("VexelEngine.RectOffset", ".ctor", {}), offset);
        return offset;
    }
    static QorvObject* Object(VexelEngine_RectOffset_t* offset) { return &offset->object; }
};

TEST_F(RectOffsetApi, AnOwnedRecordStartsAtZeroAndSumsItsSides)
{
    VexelEngine_RectOffset_t* offset = NewOwned();
    ASSERT_NE(offset->m_Ptr, 0);
    EXPECT_EQ(offset->m_SourceStyle, nullptr);
    EXPECT_EQ(VexelEngine_RectOffset_get_horizontal(Object(offset)), 0);
    // Sides may be negative and are summed as they are: -3 + 5 = 2.
    VexelEngine_RectOffset_set_left(Object(offset), -3);
    VexelEngine_RectOffset_set_right(Object(offset), 5);
    EXPECT_EQ(VexelEngine_RectOffset_get_horizontal(Object(offset)), 2);

    VexelEngine_RectOffset_set_left(Object(offset), 3);
    VexelEngine_RectOffset_set_right(Object(offset), 4);
    VexelEngine_RectOffset_set_top(Object(offset), 1);
    VexelEngine_RectOffset_set_bottom(Object(offset), 2);
    EXPECT_EQ(VexelEngine_RectOffset_get_horizontal(Object(offset)), 7);
    EXPECT_EQ(VexelEngine_RectOffset_get_vertical(Object(offset)), 3);
    // The native record lists its sides as left, right, top, bottom, so the values set above read
    // 3, 4, 1, 2.
    EXPECT_EQ(*reinterpret_cast<RectOffset*>(offset->m_Ptr), (RectOffset{3, 4, 1, 2}));
    EXPECT_EQ(Scripting::StringToNative(VexelEngine_RectOffset_ToString(offset, nullptr)),
              "RectOffset (l:3 r:4 t:1 b:2)");

    Call<void>(MethodNamed(EngineClass("RectOffset"), "Finalize"), offset);
}

TEST_F(RectOffsetApi, ARecordOfAStyleIsReadThroughAndNeverFreed)
{
    // The test owns this record. The plain managed object made next takes the place of the style
    // that the offset would belong to.
    RectOffset* record = SK_NEW(RectOffset, kMemNewDelete)(RectOffset{1, 2, 3, 4});
    QorvObject* style = qorv::codegen::New(qorv_defaults.objectClass);
    VexelEngine_RectOffset_t* offset = NewOffset();
    Call<void>(Member("VexelEngine.RectOffset", ".ctor", {"System.Object", "System.IntPtr"}), offset, style,
               reinterpret_cast<intptr_t>(record));
    // Bottom is the fourth side of the record. The write to top that follows must show up in the
    // native record itself, which proves the offset keeps no copy.
    EXPECT_EQ(VexelEngine_RectOffset_get_bottom(Object(offset)), 4);
    VexelEngine_RectOffset_set_top(Object(offset), 9);
    EXPECT_EQ(record->m_Top, 9);
    // An offset constructed with a source object must leave the record alone when finalized,
    // because the test still reads it and then deletes it itself.
    Call<void>(MethodNamed(EngineClass("RectOffset"), "Finalize"), offset);
    EXPECT_EQ(record->m_Top, 9) << "the owner's record is still there";
    SK_DELETE(record, kMemNewDelete);
}

TEST_F(RectOffsetApi, AZeroPointerRaisesExceptInCleanup)
{
    VexelEngine_RectOffset_t* empty = NewOffset();
    EXPECT_EQ(RaisedBy([&] { VexelEngine_RectOffset_get_left(Object(empty)); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_RectOffset_set_bottom(Object(empty), 1); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_RectOffset_get_vertical(nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    // RaisedBy returns an empty string when nothing was raised. Cleanup accepts both a zero
    // pointer and a null object, unlike the accessors above, so an offset that never got its
    // record can still be cleaned up.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_RectOffset_Cleanup(Object(empty)); }), "");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_RectOffset_Cleanup(nullptr); }), "");
}

TEST_F(EngineScriptsTest, GizmoCallsHaveNoEffect)
{
    // Capture starts before the calls so that any message they log is seen.
    LogCapture log;
    const Vector3f a(1, 2, 3), b(-4, 5, 0.5f);
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      VexelEngine_Gizmos_DrawLine(a, b, nullptr);
                      VexelEngine_Gizmos_DrawRay(a, b, nullptr);
                      // A negative radius here and a huge one below: even unusual arguments must
                      // neither raise an exception nor log a message.
                      VexelEngine_Gizmos_DrawWireSphere(a, -1.0f, nullptr);
                      VexelEngine_Gizmos_DrawSphere(b, 1e30f, nullptr);
                      VexelEngine_Gizmos_DrawWireCube(a, b, nullptr);
                      VexelEngine_Gizmos_set_color(ColorRGBAf(1, 0, 0, 1), nullptr);
                  }),
              "");
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
