// VexelEngine.GUISkin, GUISettings and the style conversion by name: lookups that ignore ASCII
// case, custom styles hiding built-in ones in lookups only, the error style for unknown names and
// missing skins, the current skin, and the settings' defaults.
#include <gtest/gtest.h>
#include <string>
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/GUISettings.h"
#include "VexelEngine/GUISkin.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "mscorlib/IEnumerator.h"

namespace
{
// Checks how a skin finds its styles by name and what a caller gets when it cannot. Tests take a
// skin, put styles in through its setters, then compare the pointers that lookups return with
// those from the property getters. The fixture's m_Styles list frees its entries at the end, so a
// style about to lose its owner has to be added there first.
class GUISkinApi : public GUITest
{
protected:
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    VexelEngine_GUIStyle_t* GetStyle(VexelEngine_GUISkin_t* skin, const char* name)
    {
        // GetStyle answers a name it cannot find with the error style, while FindStyle answers
        // null, so a test for a missing style has to expect the right one of the two.
        return VexelEngine_GUISkin_GetStyle(skin, Text(name), nullptr);
    }
    VexelEngine_GUIStyle_t* Named(const char* name)
    {
        VexelEngine_GUIStyle_t* style = NewStyle();
        // The name belongs to the native style and is set before the style goes into a skin, so
        // lookups can find it.
        Native(style).name = name;
        return style;
    }
};

TEST_F(GUISkinApi, LookupsIgnoreASCIICase)
{
    VexelEngine_GUISkin_t* skin = NewSkin();
    // Enabling the skin built its cache, filling the empty slots.
    VexelEngine_GUIStyle_t* button = VexelEngine_GUISkin_get_button(skin, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetStyle(skin, "BUTTON"), button);
    EXPECT_EQ(GetStyle(skin, "button"), button);
    EXPECT_EQ(GetStyle(skin, "Button"), button);
    // Filling the empty slot gave the style its slot's name, and looking it up as "BUTTON" did not
    // change that.
    EXPECT_EQ(std::string(Native(button).name.c_str()), "button");
    EXPECT_EQ(GetStyle(skin, "HorizontalScrollbarThumb"),
              VexelEngine_GUISkin_get_horizontalScrollbarThumb(skin, nullptr));
}

TEST_F(GUISkinApi, ACustomStyleHidesABuiltInOneInLookupsOnly)
{
    VexelEngine_GUISkin_t* skin = NewSkin();
    VexelEngine_GUIStyle_t* builtin = NewStyle();
    m_Styles.push_back(VexelEngine_GUISkin_get_button(skin, nullptr)); // replaced below, freed at the end
    // This style is given no name, yet the getter below still returns it, because a property reads
    // its slot and does not search by name.
    VexelEngine_GUISkin_set_button(skin, builtin, nullptr);
    QorvArray* custom = qorv::codegen::NewArray(EngineClass("GUIStyle"), 2);
    // The name differs from the built-in "button" only in case, so the two clash in a lookup that
    // ignores case.
    VexelEngine_GUIStyle_t* mine = Named("Button");
    VexelEngine_GUIStyle_t* extra = Named("Fancy");
    qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(custom, 0) = mine;
    qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(custom, 1) = extra;
    // The array is filled before it is handed over, because nothing later tells the skin that an
    // element changed.
    VexelEngine_GUISkin_set_customStyles(skin, custom, nullptr);
    EXPECT_EQ(GetStyle(skin, "button"), mine);
    EXPECT_EQ(GetStyle(skin, "FANCY"), extra);
    EXPECT_EQ(VexelEngine_GUISkin_get_button(skin, nullptr), builtin);
}

TEST_F(GUISkinApi, AnUnknownNameWarnsAndGivesTheRedErrorStyle)
{
    VexelEngine_GUISkin_t* skin = NewSkin();
    LogCapture log;
    VexelEngine_GUIStyle_t* found = GetStyle(skin, "nothing here");
    // The error style is static: get_error takes no skin, so its pointer can be compared whichever
    // skin was searched.
    EXPECT_EQ(found, VexelEngine_GUISkin_get_error(nullptr));
    EXPECT_EQ(log.Count(kLogTypeWarning), 1u);
    EXPECT_NE(log.Messages().back().message.find("nothing here"), std::string::npos);
    EXPECT_EQ(Native(found).stretchHeight, 1);
    EXPECT_EQ(Native(found).states[0].textColor.r, 1.0f);
    EXPECT_EQ(Native(found).states[0].textColor.g, 0.0f);
    EXPECT_EQ(VexelEngine_GUISkin_FindStyle(skin, Text("nothing here"), nullptr), nullptr);
}

TEST_F(GUISkinApi, ASkinWithoutItsObjectFindsNothingAfterAnError)
{
    // This creates just the managed object with no native one behind it, which is the state the
    // lookups have to detect.
    auto* dead = qorv::codegen::New<VexelEngine_GUISkin_t>(EngineClass("GUISkin"));
    LogCapture log;
    EXPECT_EQ(VexelEngine_GUISkin_FindStyle(dead, Text("button"), nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    // GetStyle logs the missing object as well, then falls back to the error style. The counts add
    // up over the test: 1 after FindStyle, 2 after this call.
    EXPECT_EQ(GetStyle(dead, "button"), VexelEngine_GUISkin_get_error(nullptr));
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
}

TEST_F(GUISkinApi, AStyleNameConvertsThroughTheCurrentSkin)
{
    LogCapture log;
    // This has to run before MakeCurrent: with no current skin the conversion logs an error and
    // gives the error style instead of null.
    EXPECT_EQ(VexelEngine_GUIStyle_op_Implicit(Text("label"), nullptr),
              VexelEngine_GUISkin_get_error(nullptr));
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    VexelEngine_GUISkin_t* skin = NewSkin();
    VexelEngine_GUISkin_MakeCurrent(skin, nullptr);
    EXPECT_EQ(VexelEngine_GUISkin_Statics(EngineClass("GUISkin"))->current, skin);
    EXPECT_EQ(VexelEngine_GUIStyle_op_Implicit(Text("LABEL"), nullptr),
              VexelEngine_GUISkin_get_label(skin, nullptr));
    // CleanupRoots drops the static reference to the error style, so the pointer has to be saved
    // before that call.
    m_Styles.push_back(VexelEngine_GUISkin_get_error(nullptr)); // forgotten below, freed at the end
    VexelEngine_GUISkin_CleanupRoots(nullptr);
    EXPECT_EQ(VexelEngine_GUISkin_Statics(EngineClass("GUISkin"))->current, nullptr);
}

TEST_F(GUISkinApi, SettingsStartWithTheirDefaultsAndAskThePlatformForANegativeFlashSpeed)
{
    VexelEngine_GUISkin_t* skin = NewSkin();
    VexelEngine_GUISettings_t* settings = VexelEngine_GUISkin_get_settings(skin, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(VexelEngine_GUISettings_get_doubleClickSelectsWord(settings, nullptr));
    EXPECT_TRUE(VexelEngine_GUISettings_get_tripleClickSelectsLine(settings, nullptr));
    EXPECT_EQ(VexelEngine_GUISettings_get_cursorColor(settings, nullptr).a, 1.0f);
    EXPECT_EQ(VexelEngine_GUISettings_get_selectionColor(settings, nullptr).r, 0.5f);
    // The test writes no negative speed, because the field already starts with one. The getter
    // then asks the platform, which answers 2 here, while a positive value such as 0.75 comes back
    // unchanged.
    EXPECT_EQ(VexelEngine_GUISettings_get_cursorFlashSpeed(settings, nullptr), 2.0f);
    settings->m_CursorFlashSpeed = 0.75f;
    EXPECT_EQ(VexelEngine_GUISettings_get_cursorFlashSpeed(settings, nullptr), 0.75f);
    // A new skin starts with a custom style array of length 1, not with an empty or null one.
    EXPECT_EQ(qorv::codegen::ArrayLength(VexelEngine_GUISkin_get_customStyles(skin, nullptr)), 1);
}
TEST_F(GUISkinApi, TheEnumeratorWalksEveryCachedStyleOnce)
{
    VexelEngine_GUISkin_t* skin = NewSkin();
    QorvArray* custom = qorv::codegen::NewArray(EngineClass("GUIStyle"), 1);
    VexelEngine_GUIStyle_t* fancy = Named("Fancy");
    qorv::codegen::ArrayElement<VexelEngine_GUIStyle_t*>(custom, 0) = fancy;
    VexelEngine_GUISkin_set_customStyles(skin, custom, nullptr);
    QorvObject* enumerator = VexelEngine_GUISkin_GetEnumerator(skin, nullptr);
    ASSERT_NE(enumerator, nullptr);
    // An interface call needs the interface's class as well as the slot, so IEnumerator is looked
    // up once before the loop.
    QorvClass* iterator = Scripting::FindClassOptional("mscorlib.dll", "System.Collections", "IEnumerator");
    int32_t count = 0;
    bool sawButton = false, sawFancy = false;
    // MoveNext comes before each read of Current, including the first, since an enumerator starts
    // in front of its first element.
    while (qorv::codegen::CallInterface<bool>(enumerator, iterator, System_Collections_IEnumerator_MoveNext_Slot))
    {
        QorvObject* style =
            qorv::codegen::CallInterface<QorvObject*>(enumerator, iterator, System_Collections_IEnumerator_get_Current_Slot);
        // Current gives a plain object pointer, so it is compared with the object header inside
        // each style.
        sawButton = sawButton || style == &VexelEngine_GUISkin_get_button(skin, nullptr)->object;
        sawFancy = sawFancy || style == &fancy->object;
        ++count;
    }
    // "Fancy" matches no built-in name, so it adds an entry and hides none: 20 + 1 = 21.
    EXPECT_EQ(count, 21) << "twenty built-in styles and the custom one";
    EXPECT_TRUE(sawButton);
    EXPECT_TRUE(sawFancy);
}

TEST_F(GUISkinApi, ASkinAssetNamingTheGUISkinScriptWakesAsAUsableSkin)
{
    // As the data builder writes the built-in "GameSkin/GameSkin.guiskin": the script by name, no
    // field data.
    auto* script = static_cast<CilScript*>(
        Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    script->Reset();
    // The script carries only the names of the class, namespace and assembly, and the managed
    // class is found from these.
    script->Init("GUISkin", "VexelEngine", "VexelEngine.dll", false);
    auto* asset = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    {
        // Takes in whatever is logged while the asset wakes. None of it is checked, and the
        // capture ends with this block.
        LogCapture quiet;
        // The script says which class the asset has, so it is set before the asset wakes.
        asset->SetScript(script);
        asset->AwakeFromLoad(0);
    }
    auto* skin = reinterpret_cast<VexelEngine_GUISkin_t*>(asset->GetCachedScriptingObject());
    ASSERT_NE(skin, nullptr);
    // The cast above checks nothing at run time, so the class is compared before the object is
    // used as a skin.
    EXPECT_EQ(skin->object.klass, EngineClass("GUISkin"));
    // This skin did not come from NewSkin, so it is put on the fixture's list by hand.
    m_Skins.push_back(skin);
    ASSERT_NE(GetStyle(skin, "button"), nullptr) << "enabling built the styles";
    EXPECT_EQ(GetStyle(skin, "window"), VexelEngine_GUISkin_get_window(skin, nullptr));
    // The asset refers to the script, so it is deleted first, and only after the last lookup in
    // its skin.
    Object::DeleteObjectInternal(asset);
    Object::DeleteObjectInternal(script);
}

} // namespace
