// The main menu's and the run results screen's prefabs (MenuScreenPrefabs.h): the game's
// FrontendScreen and RunResultsScreen on their roots with their parts, drawn with the file's own
// copy of the synthetic atlas and a dynamic font over Liberation Sans stored in the file.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/CurrencyShopPrefab.h"
#include "Tools/DataBuilder/GameMenusFriendsTier.h"
#include "Tools/DataBuilder/GameMenusOffers.h"
#include "Tools/DataBuilder/GameMenusSocial.h"
#include "Tools/DataBuilder/GoalsScreenPrefab.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/ShopPrefab.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The synthetic atlas's objects at their path ids of a file (SyntheticAtlas.cpp).
namespace SyntheticAtlasWriter
{
bool MakeSyntheticAtlas(DataBuilderObjects::FileObjects& objects);
}

// The menu screens' prefabs of their own files (ShopPrefab.cpp, CurrencyShopPrefab.cpp,
// GoalsScreenPrefab.cpp), which the game's copies below take with a camera of their own.
namespace ShopPrefabData
{
bool MakeShopPrefabs(DataBuilderObjects::FileObjects& objects);
}
namespace CurrencyShopPrefabData
{
bool MakeCurrencyShopPrefabs(DataBuilderObjects::FileObjects& objects);
}
namespace GoalsScreenPrefabData
{
bool MakeGoalsScreenPrefabs(DataBuilderObjects::FileObjects& objects);
}

using namespace DataBuilderObjects;

namespace MenuScreenPrefabData
{
// The screens the game's menu buttons open: groups 1, 4, 5 and 6 (their labels' texts 31, 33, 36
// and 37: "Characters" and the others), and the button above the play button (text 32, "Boards").
constexpr const char* kGameMenuTargets[] = {"CharacterScreen", "ShopScreen", "MissionsScreen", "SettingsScreen"};
// The game menu's buttons of the screens no group opens, left of the menu, with their labels.
struct MenuScreenButton
{
    const char* name;
    Vector3f place;
    const char* label;
    const char* target;
};
const MenuScreenButton kGameMenuScreenButtons[] = {
    {"Goals Button", Vector3f(kMenuGoalsX, kMenuGoalsY, 0), "Goals", "GoalsScreen"},
    {"Coins Button", Vector3f(kMenuGoalsX, kMenuCoinsY, 0), "Coins", "CurrencyShopScreen"}};
constexpr const char* kGameMenuSiblingTarget = "BoardSelectScreen";
// The font, its glyph texture and the text material, then the script assets of the screens'
// classes: after the atlas's objects and before the screens'.
constexpr int64_t kMenuFontPathID = 40;
constexpr int64_t kMenuScriptsPathID = 50;
constexpr int32_t kMenuLabelFontSize = 14;
constexpr const char* kMenuFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// UIWidget.Pivot Left, UIBasicSprite.Type Sliced and Filled, UIBasicSprite.FillDirection Horizontal.
constexpr int32_t kMenuPivotLeft = 3;
constexpr int32_t kMenuSliced = 1;
constexpr int32_t kMenuFilled = 3;
constexpr int32_t kMenuFillHorizontal = 0;

struct MenuPrefabMaker
{
    FileObjects& objects;
    int64_t pathID = kMainMenuPathID;
    int64_t scriptPathID = kMenuScriptsPathID;
    std::map<std::string, CilScript*> scripts;
    QorvObject* atlas = nullptr;
    QorvObject* font = nullptr;
    QorvObject* textMaterial = nullptr;
    bool ok = true;

    explicit MenuPrefabMaker(FileObjects& made) : objects(made) {}

    CilScript* ScriptOf(const char* className)
    {
        auto found = scripts.find(className);
        if (found != scripts.end())
            return found->second;
        QorvClass* klass =
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        CilScript* script =
            klass != nullptr ? AddResolvedGameScript(klass, objects, scriptPathID++) : nullptr;
        if (script == nullptr)
        {
            Fail(std::string("the menu prefabs needs the game's class ") + className);
            ok = false;
        }
        scripts[className] = script;
        return script;
    }
    QorvObject* Script(GameObject* gameObject, const char* className)
    {
        CilScript* script = gameObject != nullptr ? ScriptOf(className) : nullptr;
        QorvObject* added =
            script != nullptr ? AddUnwokenScriptComponent(*gameObject, *script, objects, pathID++) : nullptr;
        if (added == nullptr)
            ok = false;
        return added;
    }
    GameObject* Node(const char* name, GameObject* parent, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* made = AddGameObject(name, parent, position, objects, pathID);
        if (made == nullptr)
            ok = false;
        return made;
    }
    static QorvObject* Managed(Object* object)
    {
        return object != nullptr ? Scripting::GetOrCreateManagedObject(object) : nullptr;
    }
    void Set(QorvObject* instance, const char* field, QorvObject* value)
    {
        ok = ok && SetObjectField(instance, field, value);
    }
    void SetObject(QorvObject* instance, const char* field, GameObject* value)
    {
        Set(instance, field, Managed(value));
    }
    void SetInt(QorvObject* instance, const char* field, int32_t value)
    {
        ok = ok && SetIntField(instance, field, value);
    }
    BoxCollider* Box(GameObject* gameObject, float width, float height)
    {
        auto* box = gameObject != nullptr
                        ? static_cast<BoxCollider*>(AddComponentByName(*gameObject, "BoxCollider"))
                        : nullptr;
        if (box == nullptr)
        {
            Fail("the menu prefabs's colliders cannot be made");
            ok = false;
            return nullptr;
        }
        objects[pathID++] = box;
        box->SetSize(Vector3f(width, height, 1.0f));
        return box;
    }
    // The atlas (the file's copy of the synthetic one), the labels' font, its glyph texture and
    // material.
    bool Assets()
    {
        if (!SyntheticAtlasWriter::MakeSyntheticAtlas(objects))
            return false;
        GameObject* atlasObject = objects.count(kSyntheticAtlasPathID) != 0
                                      ? dynamic_cast<GameObject*>(objects[kSyntheticAtlasPathID])
                                      : nullptr;
        if (atlasObject == nullptr)
        {
            Fail("the menu prefabs's atlas has no root");
            return false;
        }
        for (size_t i = 0; i < atlasObject->GetComponentCount() && atlas == nullptr; ++i)
            if (QorvObject* managed =
                    Scripting::GetOrCreateManagedObject(&atlasObject->GetComponentAtIndex(i));
                managed != nullptr && std::string(managed->klass->name) == "UIAtlas")
                atlas = managed;
        ScriptMapper* mapper = GetScriptMapper();
        Shader* textShader =
            mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kTextShaderName) : nullptr;
        if (atlas == nullptr || textShader == nullptr)
        {
            Fail("the menu prefabs needs its atlas and the toolkit's text shader");
            return false;
        }
        auto* madeFont = Make<TextRendering::Font>();
        auto* glyphs = Make<Texture2D>();
        if (madeFont == nullptr || glyphs == nullptr)
            return false;
        objects[kMenuFontPathID] = madeFont;
        objects[kMenuFontPathID + 1] = glyphs;
        std::vector<char>& data = madeFont->GetImpl().m_FontData;
        std::ifstream file(kMenuFontFile, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty())
        {
            Fail(std::string("the menu prefabs's font file cannot be read: ") + kMenuFontFile);
            return false;
        }
        madeFont->SetName("Menu Font");
        madeFont->m_FontSize = kMenuLabelFontSize;
        madeFont->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        madeFont->GetImpl().m_FontNames = {"Liberation Sans"};
        glyphs->SetName("Menu Font");
        if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0))
            return false;
        madeFont->m_Texture = PPtr<Texture>(glyphs);
        madeFont->AwakeFromLoad(kAwakeFromLoadDefault);
        Material* text = Material::CreateMaterial(textShader, 0);
        if (text == nullptr)
            return false;
        text->SetName("Menu Text");
        text->SetTexture(FastPropertyName("_MainTex").index, glyphs);
        objects[kMenuFontPathID + 2] = text;
        font = Managed(madeFont);
        textMaterial = Managed(text);
        return true;
    }
    void Widget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        ok = ok && widget != nullptr && SetIntField(widget, "mWidth", width) &&
             SetIntField(widget, "mHeight", height) && SetIntField(widget, "mDepth", depth) &&
             SetValueField(widget, "mColor", &colour);
    }
    QorvObject* Label(const char* name, GameObject* parent, const Vector3f& position, int32_t width,
                      int32_t depth, const char* text = nullptr,
                      const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1))
    {
        QorvObject* label = Script(Node(name, parent, position), "UILabel");
        Widget(label, width, kMenuLabelFontSize + 4, depth, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kMenuLabelFontSize) &&
             SetIntField(label, "mPivot", kMenuPivotLeft);
        if (text != nullptr)
            Set(label, "mText", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
        return label;
    }
    QorvObject* Sprite(GameObject* host, const char* sprite, int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        QorvObject* made = Script(host, "UISprite");
        Widget(made, width, height, depth, colour);
        Set(made, "mAtlas", atlas);
        Set(made, "mSpriteName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(sprite)));
        if (sliced)
            SetInt(made, "mType", kMenuSliced);
        return made;
    }
    QorvObject* Sprite(const char* name, GameObject* parent, const Vector3f& position, const char* sprite,
                       int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        return Sprite(Node(name, parent, position), sprite, width, height, depth, colour, sliced);
    }
    void SetValue(QorvObject* instance, const char* field, float value)
    {
        ok = ok && SetValueField(instance, field, &value);
    }
    void SetFlag(QorvObject* instance, const char* field, bool value)
    {
        ok = ok && SetValueField(instance, field, &value);
    }
    void SetText(QorvObject* instance, const char* field, const char* text)
    {
        Set(instance, field, reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
    }
    // The game's change-screen button (kind 0, or `kind`) to `screen` on `button`.
    void ChangeScreen(GameObject* button, const char* screen, int32_t kind = 0)
    {
        QorvObject* change = Script(button, "ChangeScreenButton");
        SetInt(change, "Kind", kind);
        SetText(change, "ScreenName", screen);
    }
    // A button: its sprite, an optional label and a box collider.
    GameObject* Button(const char* name, GameObject* parent, const Vector3f& position, const char* sprite,
                       int32_t width, int32_t height, const ColorRGBAf& colour)
    {
        GameObject* made = Node(name, parent, position);
        Sprite(made, sprite, width, height, 3, colour, true);
        Box(made, float(width), float(height));
        return made;
    }
    // A label under `parent` showing the game's text `textId` (the game's LocalizedLabel).
    QorvObject* LocalizedLabel(GameObject* parent, const Vector3f& position, int32_t width, int32_t textId)
    {
        GameObject* host = Node("Label", parent, position);
        QorvObject* label = Script(host, "UILabel");
        Widget(label, width, kMenuLabelFontSize + 4, 5, ColorRGBAf(1, 1, 1, 1));
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kMenuLabelFontSize) &&
             SetIntField(label, "mPivot", kMenuPivotLeft);
        QorvObject* localized = Script(host, "LocalizedLabel");
        Set(localized, "label", label);
        SetInt(localized, "textId", textId);
        return label;
    }
};

// The menu: a backdrop, the groups with their buttons and labels, the feature buttons hidden. The
// game's menu (`game`) starts a run from its play button (the game's PlayScreen on the button, whose
// OnPlay a UIButtonMessage calls); the test prefab's play button only changes the screen.
bool MakeMainMenu(MenuPrefabMaker& make, bool game = false)
{
    GameObject* root = make.Node("MainScreen", nullptr);
    QorvObject* menu = make.Script(root, game ? "FrontendScreenTrace" : "FrontendScreen");
    make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 300, 220, 0, ColorRGBAf(0.16f, 0.22f, 0.42f, 1), true);
    QorvObject* best = make.Script(make.Node("Highscore", root, Vector3f(-60, 92, 0)), "HighscoreLabel");
    make.Set(best, "label", make.Label("Best", make.Node("Best Label", root, Vector3f(-60, 92, 0)), Vector3f(0, 0, 0),
                                       140, 4));
    struct Group
    {
        const char* name;
        const char* labelField;
        Vector3f place;
        ColorRGBAf colour;
    };
    const Group outer[] = {{"Group1", "label31", Vector3f(-105, 55, 0), ColorRGBAf(0.85f, 0.45f, 0.2f, 1)},
                           {"Group4", "label33", Vector3f(105, 55, 0), ColorRGBAf(0.3f, 0.7f, 0.35f, 1)},
                           {"Group5", "label36", Vector3f(-105, -75, 0), ColorRGBAf(0.6f, 0.35f, 0.75f, 1)},
                           {"Group6", "label37", Vector3f(105, -75, 0), ColorRGBAf(0.8f, 0.75f, 0.25f, 1)}};
    const char* groupFields[] = {"group1", "group4", "group5", "group6"};
    for (size_t i = 0; i < std::size(outer); ++i)
    {
        GameObject* group = make.Node(outer[i].name, root, outer[i].place);
        GameObject* button = make.Button("Button", group, Vector3f(0, 0, 0), "Padded", 70, 34, outer[i].colour);
        make.Set(menu, outer[i].labelField, make.Label("Label", button, Vector3f(-28, 0, -1), 60, 5));
        make.SetObject(menu, groupFields[i], group);
        if (game && kGameMenuTargets[i] != nullptr)
            make.ChangeScreen(button, kGameMenuTargets[i]);
    }
    for (const MenuScreenButton& entry : kGameMenuScreenButtons)
        if (game)
        {
            GameObject* button = make.Button(entry.name, root, entry.place, "Padded", 90, 34,
                                             ColorRGBAf(0.35f, 0.55f, 0.85f, 1));
            make.Label("Label", button, Vector3f(-38, 0, -1), 80, 5, entry.label);
            make.ChangeScreen(button, entry.target);
        }
    GameObject* two = make.Node("Group2", root, Vector3f(0, 0, 0));
    GameObject* three = make.Node("Group3", two, Vector3f(kMenuPlayX, kMenuPlayY, 0));
    GameObject* play = make.Button("Play", three, Vector3f(0, 0, 0), "Padded", 110, 50, ColorRGBAf(0.95f, 0.55f, 0.1f, 1));
    make.Set(menu, "label30", make.Label("Label", play, Vector3f(-24, 0, -1), 80, 5));
    if (game)
    {
        make.Script(play, "PlayScreen");
        QorvObject* message = make.Script(play, "UIButtonMessage");
        make.SetObject(message, "target", play);
        make.SetText(message, "functionName", "OnPlay");
    }
    else
    {
        QorvObject* change = make.Script(play, "ChangeScreenButton");
        make.SetInt(change, "Kind", 0);
        make.SetText(change, "ScreenName", kMenuPlayTarget);
    }
    GameObject* sibling = make.Node("Profile", two, Vector3f(0, 52, 0));
    GameObject* profile = make.Button("Button", sibling, Vector3f(0, 0, 0), "Padded", 80, 28, ColorRGBAf(0.2f, 0.6f, 0.8f, 1));
    make.Set(menu, "label32", make.Label("Label", profile, Vector3f(-30, 0, -1), 70, 5));
    if (game)
        make.ChangeScreen(profile, kGameMenuSiblingTarget);
    make.SetObject(menu, "group2", two);
    make.SetObject(menu, "group3", three);
    // The feature buttons, hidden until their features have something to offer.
    struct Feature
    {
        const char* name;
        const char* field;
        Vector3f place;
    };
    const Feature features[] = {{"Event Button", "eventButton", Vector3f(105, 10, 0)},
                                {"Offers Button", "offersButton", Vector3f(-105, 10, 0)},
                                {"Second Offer Button", "secondOfferButton", Vector3f(60, -35, 0)},
                                {"Featured Board Button", "featuredBoardButton", Vector3f(-60, -35, 0)},
                                {"Store Badge", "storeBadge", Vector3f(130, 70, 0)}};
    for (const Feature& feature : features)
    {
        GameObject* button = make.Button(feature.name, root, feature.place, "Disc", 24, 24, ColorRGBAf(1, 1, 1, 1));
        make.SetObject(menu, feature.field, button);
        if (const char* popup = game ? OfferFeaturePopup(feature.field) : nullptr)
            make.ChangeScreen(button, popup, kOffersQueuePopupKind);
        if (button != nullptr)
            button->SetActive(false);
    }
    GameObject* video = make.Node("Video Button", root, Vector3f(-28, -74, 0));
    GameObject* available = make.Node("Available", video);
    make.Sprite(available, "Odd", 40, 24, 3, ColorRGBAf(0.3f, 0.9f, 0.4f, 1));
    GameObject* unavailable = make.Node("Unavailable", video);
    make.Sprite(unavailable, "Odd", 40, 24, 3, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    make.SetObject(menu, "videoButton", video);
    make.SetObject(menu, "videoAvailableLook", available);
    make.SetObject(menu, "videoUnavailableLook", unavailable);
    if (video != nullptr)
        video->SetActive(false);
    // The friends, tournament and events buttons (GameMenusSocial.h).
    for (size_t i = 0; game && i < std::size(kSocialMenuButtons); ++i)
    {
        GameObject* button = make.Button(kSocialMenuButtons[i].name, root, Vector3f(kSocialButtonsX, kSocialButtonsY[i], 0),
                                         "Padded", kSocialButtonWidth, kSocialButtonHeight, ColorRGBAf(0.25f, 0.5f, 0.8f, 1));
        make.Label("Label", button, Vector3f(8.0f - float(kSocialButtonWidth) / 2.0f, 0, -1), kSocialButtonWidth - 16, 5,
                   kSocialMenuButtons[i].label);
        make.ChangeScreen(button, kSocialMenuButtons[i].screen);
    }
    // The tier event screen's button (GameMenusFriendsTier.h), below the column of the three.
    if (game)
    {
        GameObject* button = make.Button("Tier Event Button", root, Vector3f(kTierEventButtonX, kTierEventButtonY, 0),
                                         "Padded", kSocialButtonWidth, kSocialButtonHeight, ColorRGBAf(0.45f, 0.3f, 0.75f, 1));
        make.LocalizedLabel(button, Vector3f(8.0f - float(kSocialButtonWidth) / 2.0f, 0, -1), kSocialButtonWidth - 16,
                            kTierEventButtonText);
        make.ChangeScreen(button, kTierEventScreenName);
    }
    if (game)
    {
        // The event banner: its board, character and prefab entries show by the running event's
        // kind (none without an event) and lead to that kind's screen.
        GameObject* banner = make.Node("Event Banner", root, Vector3f(70, 92, 0));
        QorvObject* bannerScript = make.Script(banner, "EventMenuBanner");
        const char* entryFields[] = {"boardEntry", "characterEntry", "prefabEntry"};
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* entry = make.Button(entryFields[i], banner, Vector3f(-30.0f + 30.0f * float(i), 0, 0), "Disc", 24,
                                            24, ColorRGBAf(1.0f, 0.8f, 0.3f, 1));
            QorvObject* message = make.Script(entry, "UIButtonMessage");
            make.SetObject(message, "target", banner);
            make.SetText(message, "functionName", "OnPressed");
            make.SetObject(bannerScript, entryFields[i], entry);
            if (entry != nullptr)
                entry->SetActive(false);
        }
    }
    // The offers' buttons and the tips' row (GameMenusOffers.h), each caption one of the game's texts.
    for (size_t i = 0; game && i < std::size(kOfferMenuButtons); ++i)
    {
        const OfferMenuButton& entry = kOfferMenuButtons[i];
        GameObject* button =
            make.Button(entry.name, root, Vector3f(entry.x, entry.y, 0), "Padded", kOfferButtonWidth,
                        kOfferButtonHeight, ColorRGBAf(0.75f, 0.4f, 0.55f, 1));
        make.LocalizedLabel(button, Vector3f(8.0f - float(kOfferButtonWidth) / 2.0f, 0, -1),
                            kOfferButtonWidth - 16, entry.textId);
        make.ChangeScreen(button, entry.target, entry.kind);
    }
    if (game)
        make.LocalizedLabel(root, Vector3f(kTipsCaptionX, kTipsCaptionY, 0), 120, kTipsText);
    for (size_t i = 0; game && i < std::size(kTipPopupNames); ++i)
    {
        GameObject* button = make.Button(
            kTipPopupNames[i], root, Vector3f(kTipButtonsX + kTipButtonsStep * float(i), kTipButtonsY, 0),
            "Padded", kTipButtonSize, kTipButtonSize, ColorRGBAf(0.3f, 0.55f, 0.6f, 1));
        make.Label("Label", button, Vector3f(-4, 0, -1), 16, 5, std::to_string(i + 1).c_str());
        make.ChangeScreen(button, kTipPopupNames[i], kOffersQueuePopupKind);
    }
    make.Set(menu, "introAnimation", make.Script(make.Node("Intro", root), "MenuIntroAnimation"));
    return make.ok;
}

// The results: titles and values, the coin icon, the callout, the replay area, the panels, and the
// tap area that ends the count; the root's screen of the game's class `screenClass`.
bool MakeResultsScreen(MenuPrefabMaker& make, const char* screenClass = "RunResultsScreen")
{
    make.pathID = kResultsScreenPathID;
    GameObject* root = make.Node("RunEnd", nullptr);
    QorvObject* screen = make.Script(root, screenClass);
    make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 300, 220, 0, ColorRGBAf(0.12f, 0.3f, 0.3f, 1), true);
    const char* titleFields[] = {"label76", "label77", "label79"};
    const char* valueFields[] = {"scoreLabel", "coinsLabel", "totalLabel"};
    for (int32_t i = 0; i < 3; ++i)
    {
        const float y = 70.0f - 32.0f * float(i);
        make.Set(screen, titleFields[i], make.Label("Title", root, Vector3f(-130, y, 0), 110, 3));
        make.Set(screen, valueFields[i], make.Label("Value", root, Vector3f(10, y, 0), 110, 3));
    }
    make.Set(screen, "label81", make.Label("Best", root, Vector3f(-130, -30, 0), 110, 3));
    make.Set(screen, "coinIcon", make.Sprite("Coin Icon", root, Vector3f(-10, 38, 0), "Disc", 14, 14, 3));
    GameObject* callout = make.Node("Callout", root, Vector3f(110, 38, 0));
    make.Sprite(callout, "Disc", 22, 22, 4, ColorRGBAf(1.0f, 0.85f, 0.2f, 1));
    make.SetObject(screen, "callout", callout);
    GameObject* replay = make.Node("Replay Area", root, Vector3f(0, -75, 0));
    make.Sprite(replay, "Padded", 120, 30, 3, ColorRGBAf(0.9f, 0.5f, 0.15f, 1), true);
    QorvObject* replayLabel = make.Label("Label", replay, Vector3f(-50, 0, -1), 100, 5);
    make.Set(screen, "label80", replayLabel);
    make.Set(screen, "replayLabel", replayLabel);
    make.SetObject(screen, "replayArea", replay);
    GameObject* banner = make.Node("Event Banner", root, Vector3f(0, 95, 0));
    make.Set(screen, "bannerWidgetA", make.Sprite(banner, "Padded", 200, 18, 2));
    GameObject* bannerEdge = make.Node("Edge", banner);
    make.Set(screen, "bannerWidgetB", make.Sprite(bannerEdge, "Odd", 190, 4, 3));
    make.SetObject(screen, "eventBanner", banner);
    GameObject* eventPanel = make.Node("Event Panel", root, Vector3f(100, -30, 0));
    GameObject* reward = make.Node("Reward", eventPanel);
    make.Sprite(reward, "Disc", 20, 20, 3);
    make.Set(screen, "eventRewardLabelA", make.Label("Reward A", eventPanel, Vector3f(-40, 10, 0), 80, 4));
    make.Set(screen, "eventRewardLabelB", make.Label("Reward B", eventPanel, Vector3f(-40, -10, 0), 80, 4));
    make.Set(screen, "eventRewardLabelC", make.Label("Reward C", eventPanel, Vector3f(0, -30, 0), 136, 4));
    make.SetObject(screen, "rewardObject", reward);
    make.SetObject(screen, "eventPanelObject", eventPanel);
    GameObject* friends = make.Node("Friends Panel", root, Vector3f(100, -5, 0));
    GameObject* second = make.Node("Second Panel", root, Vector3f(100, -5, 0));
    make.SetObject(screen, "friendsPanelObject", friends);
    make.SetObject(screen, "secondPanelObject", second);
    for (GameObject* hidden : {banner, eventPanel, second})
        if (hidden != nullptr)
            hidden->SetActive(false);
    // The continue button below the results: back to the main menu, which ends the results first
    // (ScreenController.ShowScreenFrom).
    GameObject* next = make.Button("Continue Button", root, Vector3f(kResultsContinueX, kResultsContinueY, 0),
                                   "Padded", 120, 30, ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    make.Label("Label", next, Vector3f(-40, 0, -1), 90, 5, "Continue");
    QorvObject* change = make.Script(next, "ChangeScreenButton");
    make.SetInt(change, "Kind", 0);
    make.SetText(change, "ScreenName", kMenuScreenName);
    GameObject* tap = make.Node("Tap Area", root, Vector3f(0, 0, 1));
    make.Box(tap, float(kResultsTapWidth), float(kResultsTapHeight));
    QorvObject* message = make.Script(tap, "UIButtonMessage");
    make.SetObject(message, "target", root);
    make.SetText(message, "functionName", "SkipCount");
    return make.ok;
}

// The game scene's results screen, a screen of the screen controller there, draws itself: its own
// panel draws its widgets on the default layer (a widget without a panel would make a UI root and a
// camera of its own that take that layer from every other camera), and its camera "Results Camera"
// under its root, on while the screen is, draws that layer. The camera is orthographic over the
// screens' 640 virtual pixels of height, in front of the screen, as the reward popup's; drawn after
// the HUD's camera (10) and under the reward popup's (20), clearing to a dark blue: the screen
// controller turns the world camera off under the results, so nothing else clears what the frames
// before drew.
constexpr float kResultsCameraHeight = 320.0f;
constexpr float kResultsCameraDistance = 500.0f;
constexpr float kResultsCameraFar = 1000.0f;
constexpr float kResultsCameraDepth = 15.0f;
constexpr int32_t kResultsLayer = 0;
// UIPanel.RenderQueue StartAt, and the background queue.
constexpr int32_t kResultsRenderQueueStartAt = 1;
constexpr int32_t kResultsRenderQueue = 1000;

// A screen's own panel on its root and its camera below it (see above): `clear` the camera's clear
// flags, `depth` its order among the cameras.
struct ScreenCamera
{
    const char* name;
    Camera::ClearFlags clear;
    float depth;
    // The one layer the camera draws.
    int32_t layer = kResultsLayer;
    // The depth of the prefab's own panel (MenuScreenPrefabData::kPopupPanelDepth for a popup).
    int32_t panelDepth = 0;
};
constexpr ScreenCamera kResultsCamera = {"Results Camera", Camera::kClearSolidColor, kResultsCameraDepth};
// The menu draws over the world's view of the track's start (where the menus' character stands), the
// continue popup over the stopped run and its HUD.
constexpr ScreenCamera kMenuCamera = {"Menu Camera", Camera::kClearDepthOnly, kResultsCameraDepth};
constexpr ScreenCamera kContinueCamera = {"Continue Camera", Camera::kClearDepthOnly, 18.0f};
constexpr ScreenCamera kStoreCamera = {"Store Camera", Camera::kClearDepthOnly, 19.0f, kResultsLayer,
                                       MenuScreenPrefabData::kStorePopupPanelDepth};
// The menu screens under the top bar clear to the backdrop (the screen controller turns the world
// camera off under them); the top bar draws over them.
constexpr ScreenCamera kMenuScreenCamera = {"Screen Camera", Camera::kClearSolidColor, kResultsCameraDepth};
// The top bar and its camera have a layer of their own (kGameSceneTopBarLayer): drawn after the
// screen under it, a camera of the default layer would draw that screen's backdrop once more, over
// the widgets the screen draws on layers of their own (the board carousel's models and labels, the
// character screen's cells).
constexpr ScreenCamera kTopBarCamera = {"Top Bar Camera", Camera::kClearDepthOnly, 16.0f, kGameSceneTopBarLayer};
// The menu's offer and tip popups draw over the menu and its top bar: every camera of the screens
// draws the default layer, so the popups' widgets also come in a later queue than the menu's.
constexpr ScreenCamera kPopupCamera = {"Popup Camera", Camera::kClearDepthOnly, 17.0f, kResultsLayer,
                                       MenuScreenPrefabData::kPopupPanelDepth};
constexpr int32_t kPopupRenderQueue = 1500;

bool AddScreenPanelAndCamera(MenuPrefabMaker& make, GameObject* root, const ScreenCamera& camera,
                             int32_t renderQueue = kResultsRenderQueue)
{
    QorvObject* panel = root != nullptr ? make.Script(root, "UIPanel") : nullptr;
    if (panel == nullptr)
        return false;
    // The panel draws in the background queue, before the scene's models: the reward popup's camera
    // also draws the default layer, and the popup's box model stays over the results under it.
    make.SetInt(panel, "renderQueue", kResultsRenderQueueStartAt);
    make.SetInt(panel, "startingRenderQueue", renderQueue);
    if (camera.panelDepth != 0)
        make.SetInt(panel, "mDepth", camera.panelDepth);
    GameObject* host = make.Node(camera.name, root, Vector3f(0, 0, -kResultsCameraDistance));
    auto* view = host != nullptr ? static_cast<Camera*>(AddComponentByName(*host, "Camera")) : nullptr;
    if (view == nullptr)
    {
        Fail(std::string("the screen's camera \"") + camera.name + "\" cannot be made");
        return false;
    }
    make.objects[make.pathID++] = view;
    view->SetOrthographic(true);
    view->SetOrthographicSize(kResultsCameraHeight);
    view->SetNear(0.0f);
    view->SetFar(kResultsCameraFar);
    view->SetClearFlags(camera.clear);
    view->SetBackgroundColor(ColorRGBAf(0.08f, 0.1f, 0.2f, 1.0f));
    view->SetDepth(camera.depth);
    view->SetCullingMask(1u << camera.layer);
    return make.Script(host, "UICamera") != nullptr && make.ok;
}

// The continue popup: its title, the price in keys beside a key icon, the countdown bar (a filled
// sprite over its frame), the pay button (UIButtonMessage to the popup's OnPayPressed) and the
// decline button (the game's ContinueDeclineButton).
bool MakeContinuePopup(MenuPrefabMaker& make)
{
    make.pathID = kGameContinuePopupPathID;
    GameObject* root = make.Node("ContinuePopup", nullptr);
    QorvObject* popup = make.Script(root, "ContinuePopup");
    make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 240, 150, 0, ColorRGBAf(0.1f, 0.15f, 0.35f, 1), true);
    make.Set(popup, "titleLabel", make.Label("Title", root, Vector3f(-100, 55, 0), 200, 3));
    GameObject* price = make.Node("Price", root, Vector3f(0, 22, 0));
    QorvObject* priceLabel = make.Script(price, "ContinuePriceLabel");
    GameObject* group = make.Node("Price Group", price);
    make.Set(priceLabel, "priceLabel", make.Label("Keys", group, Vector3f(0, 0, 0), 40, 4, "1"));
    make.Sprite("Key Icon", group, Vector3f(-10, 0, 0), "Disc", 14, 14, 4, ColorRGBAf(0.4f, 0.8f, 1.0f, 1));
    make.Set(priceLabel, "priceGroup", make.Managed(group != nullptr ? group->GetTransform() : nullptr));
    make.Set(popup, "priceLabel", priceLabel);
    make.Sprite("Bar Frame", root, Vector3f(0, -8, 0), "Framed", 184, 16, 2, ColorRGBAf(0.05f, 0.05f, 0.1f, 1), true);
    GameObject* bar = make.Node("Bar", root, Vector3f(0, -8, 0));
    QorvObject* countdown = make.Script(bar, "ContinueCountdownBar");
    QorvObject* fill = make.Sprite(bar, "Padded", 180, 12, 3, ColorRGBAf(0.95f, 0.75f, 0.15f, 1));
    make.SetInt(fill, "mType", kMenuFilled);
    make.SetInt(fill, "mFillDirection", kMenuFillHorizontal);
    make.SetValue(fill, "mFillAmount", 1.0f);
    make.Set(countdown, "fillSprite", fill);
    make.Set(popup, "countdownBar", countdown);
    GameObject* pay = make.Button("Pay Button", root, Vector3f(kContinuePayX, kContinueButtonsY, 0), "Padded", 90, 30,
                                  ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    make.Label("Label", pay, Vector3f(-36, 0, -1), 80, 5, "Continue");
    QorvObject* message = make.Script(pay, "UIButtonMessage");
    make.SetObject(message, "target", root);
    make.SetText(message, "functionName", "OnPayPressed");
    GameObject* decline = make.Button("Decline Button", root, Vector3f(kContinueDeclineX, kContinueButtonsY, 0),
                                      "Padded", 90, 30, ColorRGBAf(0.7f, 0.3f, 0.3f, 1));
    make.Label("Label", decline, Vector3f(-36, 0, -1), 80, 5, "No thanks");
    make.Set(make.Script(decline, "ContinueDeclineButton"), "popup", popup);
    make.SetObject(popup, "calloutTarget", pay);
    return make.ok && AddScreenPanelAndCamera(make, root, kContinueCamera);
}

bool MakeMenuScreenPrefabs(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the menu prefabs need the scripting manager and the physics classes");
        return false;
    }
    MenuPrefabMaker make(objects);
    if (!make.Assets())
        return false;
    const bool menu = MakeMainMenu(make);
    // The results screen's objects start at their own path ids.
    if (make.pathID > kResultsScreenPathID)
    {
        Fail("the menu prefab's objects reach the results screen's path ids");
        return false;
    }
    if (!menu || !MakeResultsScreen(make))
    {
        Fail("the menu prefabs' parts cannot be made");
        return false;
    }
    return true;
}

bool MakeResultsScreenPrefab(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the results screen's prefab needs the scripting manager and the physics classes");
        return false;
    }
    MenuPrefabMaker make(objects);
    if (!make.Assets() || !MakeResultsScreen(make, kResultsScreenTraceClass) ||
        !AddScreenPanelAndCamera(make, dynamic_cast<GameObject*>(objects[kResultsScreenPathID]), kResultsCamera))
    {
        Fail("the results screen's prefab cannot be made");
        return false;
    }
    return true;
}

// The store's popup: its title and text, and its buy, cancel and OK buttons, each a
// Skarrow.StoreOfferButton named as the store knows it.
bool MakeStorePopup(MenuPrefabMaker& make)
{
    make.pathID = kGameStorePopupPathID;
    GameObject* root = make.Node("StorePopup", nullptr);
    QorvObject* popup = make.Script(root, "StoreOfferPopup");
    // The backdrop's collider stops a tap on an empty spot of the popup before the screen under it.
    GameObject* back = make.Node("Back", root, Vector3f(0, 0, 0));
    make.Sprite(back, "Framed", 280, 130, 0, ColorRGBAf(0.2f, 0.12f, 0.35f, 1), true);
    make.Box(back, 280.0f, 130.0f);
    make.Set(popup, "titleLabel", make.Label("Title", root, Vector3f(-125, 45, 0), 250, 3));
    make.Set(popup, "textLabel", make.Label("Text", root, Vector3f(-125, 12, 0), 250, 3));
    struct Choice
    {
        const char* name;
        const char* field;
        const char* text;
        float x;
        ColorRGBAf colour;
    };
    const Choice choices[] = {{"BuyButton", "buyButton", "Buy", kStoreBuyX, ColorRGBAf(0.3f, 0.7f, 0.35f, 1)},
                              {"CancelButton", "cancelButton", "No thanks", kStoreCancelX, ColorRGBAf(0.7f, 0.3f, 0.3f, 1)},
                              {"OkButton", "okButton", "OK", kStoreOkX, ColorRGBAf(0.3f, 0.5f, 0.8f, 1)}};
    for (const Choice& choice : choices)
    {
        GameObject* button = make.Button(choice.name, root, Vector3f(choice.x, kStoreButtonsY, 0), "Padded", 90, 30,
                                         choice.colour);
        make.Label("Label", button, Vector3f(-36, 0, -1), 80, 5, choice.text);
        make.Set(make.Script(button, "StoreOfferButton"), "popup", popup);
        make.SetObject(popup, choice.field, button);
    }
    return make.ok && AddScreenPanelAndCamera(make, root, kStoreCamera);
}

// A screen prefab's own panel and camera on its root at `rootPathID`, their objects and scripts
// after every object the file holds.
bool AddOwnPanelAndCamera(FileObjects& objects, int64_t rootPathID, const ScreenCamera& camera,
                          int32_t renderQueue = kResultsRenderQueue)
{
    GameObject* root = objects.count(rootPathID) != 0 ? dynamic_cast<GameObject*>(objects[rootPathID]) : nullptr;
    if (root == nullptr || objects.empty())
    {
        Fail("the screen prefab has no root for its camera");
        return false;
    }
    MenuPrefabMaker make(objects);
    make.scriptPathID = objects.rbegin()->first + 1;
    make.pathID = make.scriptPathID + 10;
    return AddScreenPanelAndCamera(make, root, camera, renderQueue);
}

// The object and everything under it on the layer.
void SetLayerOfSubtree(GameObject& object, int32_t layer)
{
    object.SetLayer(uint32_t(layer));
    Transform& transform = *object.GetTransform();
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        SetLayerOfSubtree(transform.GetChild(i).GetGameObject(), layer);
}

// The top bar over every menu screen but the main menu: its backdrop and the back button, a
// change-screen button to the main menu, with the screen trace's log on its root.
bool MakeTopBar(MenuPrefabMaker& make)
{
    make.pathID = kGameTopBarPathID;
    GameObject* root = make.Node("TopBar", nullptr);
    make.Script(root, "ScreenTrace");
    make.Sprite("Back", root, Vector3f(0, kTopBarY, 0), "Framed", 1136, 40, 0, ColorRGBAf(0.1f, 0.1f, 0.2f, 1), true);
    GameObject* back = make.Button("Back Button", root, Vector3f(kTopBarBackX, kTopBarY, 0), "Padded", 90, 30,
                                   ColorRGBAf(0.8f, 0.5f, 0.2f, 1));
    make.Label("Label", back, Vector3f(-36, 0, -1), 80, 5, "Back");
    make.ChangeScreen(back, kMenuScreenName);
    if (!make.ok || !AddScreenPanelAndCamera(make, root, kTopBarCamera))
        return false;
    SetLayerOfSubtree(*root, kTopBarCamera.layer);
    return true;
}

bool MakeGameMenus(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the game's menus need the scripting manager and the physics classes");
        return false;
    }
    MenuPrefabMaker make(objects);
    if (!make.Assets() || !MakeMainMenu(make, true) ||
        !AddScreenPanelAndCamera(make, dynamic_cast<GameObject*>(objects[kMainMenuPathID]), kMenuCamera))
    {
        Fail("the game's main menu cannot be made");
        return false;
    }
    if (make.pathID > kGameContinuePopupPathID)
    {
        Fail("the game's main menu reaches the continue popup's path ids");
        return false;
    }
    if (!MakeContinuePopup(make) || make.pathID > kGameStorePopupPathID || !MakeStorePopup(make) ||
        make.pathID > kGameTopBarPathID || !MakeTopBar(make))
    {
        Fail("the game's continue and store popups and its top bar cannot be made");
        return false;
    }
    return true;
}

const GameDataResource kMenuResources[] = {{kMainMenuPathID, kMainMenuResource},
                                           {kResultsScreenPathID, kResultsScreenResource}};
const GameDataFile kMenuFile = {kMenuScreenPrefabsFile, &WriteMenuScreenPrefabs, kMenuResources,
                                std::size(kMenuResources)};
} // namespace MenuScreenPrefabData

bool WriteMenuScreenPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the menu prefabs need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kMenuScreenPrefabsFile, &MenuScreenPrefabData::MakeMenuScreenPrefabs);
}

bool ListMenuScreenPrefabs(const char* folder)
{
    return ListGameDataFile(folder, MenuScreenPrefabData::kMenuFile);
}

bool WriteGameMenuPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the game's menus need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kGameMenusFile, &MenuScreenPrefabData::MakeGameMenus);
}

namespace MenuScreenPrefabData
{
// The menu screens' own panel and camera on the root at `rootPathID` (GamePlayerScreens.cpp).
bool AddGameScreenCamera(FileObjects& objects, int64_t rootPathID)
{
    return AddOwnPanelAndCamera(objects, rootPathID, kMenuScreenCamera);
}

bool AddGameOverlayCamera(FileObjects& objects, int64_t rootPathID)
{
    constexpr ScreenCamera overlay = {"Overlay Camera", Camera::kClearDepthOnly, kOverlayCameraDepth};
    return AddOwnPanelAndCamera(objects, rootPathID, overlay);
}

// The menu's popups' own panel and camera on the root at `rootPathID` (GameMenusOffers.cpp).
// Their cameras also draw the menu character's layer: the offer popups show the featured character
// on that layer (the menu's own anchors are inactive while a popup shows).
bool AddGamePopupCamera(FileObjects& objects, int64_t rootPathID)
{
    if (!AddOwnPanelAndCamera(objects, rootPathID, kPopupCamera, kPopupRenderQueue))
        return false;
    Camera* camera = dynamic_cast<Camera*>(objects.rbegin()->second);
    for (auto entry = objects.rbegin(); camera == nullptr && entry != objects.rend(); ++entry)
        camera = dynamic_cast<Camera*>(entry->second);
    if (camera == nullptr)
        return false;
    camera->SetCullingMask(camera->GetCullingMask() | (1u << kGameSceneMenuCharacterLayer));
    return true;
}

// Writes `file` in `folder`: the prefab `make` makes with its own panel and camera on the root at
// `rootPathID`.
bool WriteWithOwnCamera(const char* folder, const char* file, bool (*make)(FileObjects&), int64_t rootPathID)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the game's menu screens need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, file,
                                            [make, rootPathID](FileObjects& objects)
                                            {
                                                return make(objects) &&
                                                       AddOwnPanelAndCamera(objects, rootPathID, kMenuScreenCamera);
                                            });
}
} // namespace MenuScreenPrefabData

bool WriteGameShopPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameShopFile, &ShopPrefabData::MakeShopPrefabs,
                                                    kShopScreenPathID);
}

bool WriteGameCurrencyShopPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameCurrencyShopFile,
                                                    &CurrencyShopPrefabData::MakeCurrencyShopPrefabs,
                                                    kCurrencyShopScreenPathID);
}

bool WriteGameGoalsPrefab(const char* folder)
{
    return MenuScreenPrefabData::WriteWithOwnCamera(folder, kGameGoalsFile, &GoalsScreenPrefabData::MakeGoalsScreenPrefabs,
                                                    kGoalsScreenPathID);
}

bool WriteResultsScreenPrefab(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the results screen's prefab needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kResultsScreenPrefabFile,
                                            &MenuScreenPrefabData::MakeResultsScreenPrefab);
}
