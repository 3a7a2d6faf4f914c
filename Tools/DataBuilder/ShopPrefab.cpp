// The shop screen's prefab (ShopPrefab.h): the game's ShopScreen on its root with its list, and the
// row prefabs it builds the list from, each a root of its own, drawn with the file's own copy of the
// synthetic atlas and a dynamic font over Liberation Sans stored in the file.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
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
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShopPrefab.h"

// The synthetic atlas's objects at their path ids of a file (SyntheticAtlas.cpp).
namespace SyntheticAtlasWriter
{
// SyntheticAtlas.cpp defines this function, so the signature here must stay the same as there or
// the builder no longer links.
bool MakeSyntheticAtlas(DataBuilderObjects::FileObjects& objects);
}

using namespace DataBuilderObjects;

namespace ShopPrefabData
{
// The font, its glyph texture and the text material, then the script assets of the shop's
// classes: after the atlas's objects and before the screen's.
constexpr int64_t kShopFontPathID = 40;
// Scripts take ids upward from here and must stay below kShopScreenPathID (100). The fifteen
// classes used now take 50 to 64, one id per class however many components use it.
constexpr int64_t kShopScriptsPathID = 50;
constexpr int32_t kShopLabelFontSize = 14;
// Read only while the prefab is built: Assets copies the bytes into the font object.
constexpr const char* kShopFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// UIWidget.Pivot Top and Left, UIBasicSprite.Type Sliced, UITable.Sorting Alphabetic.
constexpr int32_t kShopPivotTopLeft = 0;
constexpr int32_t kShopPivotTop = 1;
constexpr int32_t kShopPivotLeft = 3;
constexpr int32_t kShopSliced = 1;
constexpr int32_t kShopSortByName = 1;

// Builds the file's objects one after another and enters each under its path id. A failure clears
// ok, which nothing sets again, so the making functions need no checks between calls and the
// caller tests ok once at the end. Assets has to succeed first, because labels and sprites refer
// to the atlas, font and material it finds.
struct ShopPrefabMaker
{
    FileObjects& objects;
    // The next free id for game objects and components. Ids follow the order of the calls, so
    // reordering the build renumbers the objects in the file.
    int64_t pathID = kShopScreenPathID;
    int64_t scriptPathID = kShopScriptsPathID;
    std::map<std::string, CilScript*> scripts;
    QorvObject* atlas = nullptr;
    QorvObject* font = nullptr;
    QorvObject* textMaterial = nullptr;
    bool ok = true;

    explicit ShopPrefabMaker(FileObjects& made) : objects(made) {}

    // Gives the script asset of a game class, making it on first use. A failed class is remembered
    // as null too, so its message is logged once although later components ask for it again.
    CilScript* ScriptOf(const char* className)
    {
        auto found = scripts.find(className);
        if (found != scripts.end())
            return found->second;
        QorvClass* klass =
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        // The id is used up only when the class exists, so a missing class leaves no gap in the
        // script ids.
        CilScript* script =
            klass != nullptr ? AddResolvedGameScript(klass, objects, scriptPathID++) : nullptr;
        if (script == nullptr)
        {
            Fail(std::string("the shop prefab needs the game's class ") + className);
            ok = false;
        }
        scripts[className] = script;
        return script;
    }
    // Adds a component of the class to the game object and returns its managed instance. A null
    // game object or a class that cannot be found gives null and clears ok.
    QorvObject* Script(GameObject* gameObject, const char* className)
    {
        CilScript* script = gameObject != nullptr ? ScriptOf(className) : nullptr;
        QorvObject* added =
            script != nullptr ? AddUnwokenScriptComponent(*gameObject, *script, objects, pathID++) : nullptr;
        if (added == nullptr)
            ok = false;
        return added;
    }
    // A null parent makes a root of its own, which is how the screen and each row prefab start.
    // The position is relative to the parent.
    GameObject* Node(const char* name, GameObject* parent, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* made = AddGameObject(name, parent, position, objects, pathID);
        if (made == nullptr)
            ok = false;
        return made;
    }
    // The managed counterpart of an engine object, as the script fields need it; null stays null.
    static QorvObject* Managed(Object* object)
    {
        return object != nullptr ? Scripting::GetOrCreateManagedObject(object) : nullptr;
    }
    void Set(QorvObject* instance, const char* field, QorvObject* value)
    {
        // ok is tested first: an instance that could not be made has already cleared it, so the
        // field is never set on a null instance.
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
            Fail("the shop prefab's colliders cannot be made");
            ok = false;
            return nullptr;
        }
        // The collider is a component of its own in the file, so it takes the next path id just as
        // a script component does.
        objects[pathID++] = box;
        box->SetSize(Vector3f(width, height, 1.0f));
        return box;
    }
    // The atlas (the file's copy of the synthetic one), the labels' font, its glyph texture and
    // material.
    bool Assets()
    {
        // The atlas comes first: it fills its own low path ids, and the search below reads its
        // root back from the same objects.
        if (!SyntheticAtlasWriter::MakeSyntheticAtlas(objects))
            return false;
        // The count is asked before indexing, so that a missing id is not looked up as if it were
        // there.
        GameObject* atlasObject = objects.count(kSyntheticAtlasPathID) != 0
                                      ? dynamic_cast<GameObject*>(objects[kSyntheticAtlasPathID])
                                      : nullptr;
        if (atlasObject == nullptr)
        {
            Fail("the shop prefab's atlas has no root");
            return false;
        }
        // The atlas's root carries other components as well, so the managed class name picks out
        // the UIAtlas; the loop ends at the first one found.
        for (size_t i = 0; i < atlasObject->GetComponentCount() && atlas == nullptr; ++i)
            if (QorvObject* managed =
                    Scripting::GetOrCreateManagedObject(&atlasObject->GetComponentAtIndex(i));
                managed != nullptr && std::string(managed->klass->name) == "UIAtlas")
                atlas = managed;
        ScriptMapper* mapper = GetScriptMapper();
        // The text shader has to be known to the script mapper. Unlike the atlas, which builds its
        // own copy of the sprite shader when the mapper has none, there is no fallback here.
        Shader* textShader =
            mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kTextShaderName) : nullptr;
        if (atlas == nullptr || textShader == nullptr)
        {
            Fail("the shop prefab needs its atlas and the toolkit's text shader");
            return false;
        }
        auto* madeFont = Make<TextRendering::Font>();
        auto* glyphs = Make<Texture2D>();
        if (madeFont == nullptr || glyphs == nullptr)
            return false;
        objects[kShopFontPathID] = madeFont;
        objects[kShopFontPathID + 1] = glyphs;
        // A reference into the font itself, so the assignment below fills the font's own data.
        std::vector<char>& data = madeFont->GetImpl().m_FontData;
        std::ifstream file(kShopFontFile, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A file that cannot be opened yields no characters, so this one test covers both a
        // missing and an empty font file.
        if (data.empty())
        {
            Fail(std::string("the shop prefab's font file cannot be read: ") + kShopFontFile);
            return false;
        }
        madeFont->SetName("Shop Font");
        madeFont->m_FontSize = kShopLabelFontSize;
        madeFont->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        madeFont->GetImpl().m_FontNames = {"Liberation Sans"};
        glyphs->SetName("Shop Font");
        if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0))
            return false;
        madeFont->m_Texture = PPtr<Texture>(glyphs);
        // Called only after the data, size, convert case, names and texture are set, so the font
        // wakes with all of them in place.
        madeFont->AwakeFromLoad(kAwakeFromLoadDefault);
        Material* text = Material::CreateMaterial(textShader, 0);
        if (text == nullptr)
            return false;
        text->SetName("Shop Text");
        // The same texture the font holds, so that text drawn with this material samples the
        // font's glyphs.
        text->SetTexture(FastPropertyName("_MainTex").index, glyphs);
        objects[kShopFontPathID + 2] = text;
        font = Managed(madeFont);
        textMaterial = Managed(text);
        return true;
    }
    // Sets the size, depth and colour fields that UIWidget, UISprite and UILabel share. The colour
    // goes by address because SetValueField copies a value type's bytes.
    void Widget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        ok = ok && widget != nullptr && SetIntField(widget, "mWidth", width) &&
             SetIntField(widget, "mHeight", height) && SetIntField(widget, "mDepth", depth) &&
             SetValueField(widget, "mColor", &colour);
    }
    // Makes a one-line label 18 units high (font size 14 plus 4). Its pivot is the left edge, so
    // the position gives where the text starts: at x -140 with width 200 it reaches to x 60.
    // Without a text, mText keeps the value the class gives it.
    QorvObject* Label(const char* name, GameObject* parent, const Vector3f& position, int32_t width,
                      int32_t depth, const char* text = nullptr,
                      const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1))
    {
        QorvObject* label = Script(Node(name, parent, position), "UILabel");
        Widget(label, width, kShopLabelFontSize + 4, depth, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kShopLabelFontSize) &&
             SetIntField(label, "mPivot", kShopPivotLeft);
        if (text != nullptr)
            Set(label, "mText", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
        return label;
    }
    // Puts a sprite on an existing game object; the overload below makes the object first. mType
    // is written only for sliced sprites, the others keep the class's own value.
    QorvObject* Sprite(GameObject* host, const char* sprite, int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        QorvObject* made = Script(host, "UISprite");
        Widget(made, width, height, depth, colour);
        Set(made, "mAtlas", atlas);
        Set(made, "mSpriteName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(sprite)));
        if (sliced)
            SetInt(made, "mType", kShopSliced);
        return made;
    }
    QorvObject* Sprite(const char* name, GameObject* parent, const Vector3f& position, const char* sprite,
                       int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        return Sprite(Node(name, parent, position), sprite, width, height, depth, colour, sliced);
    }
    // A row's root: its background, drag part and collider.
    GameObject* RowRoot(const char* name, const ColorRGBAf& colour)
    {
        GameObject* root = Node(name, nullptr);
        // The background is 38 units high in a row of 40, which leaves a strip of 1 unit above and
        // below it, while the collider covers the full 40. Depth 1 keeps it under the row's other
        // parts, which use 2 to 6.
        Sprite(root, "Framed", kShopRowWidth, kShopRowHeight - 2, 1, colour, true);
        Script(root, "UIDragScrollView");
        Box(root, float(kShopRowWidth), float(kShopRowHeight));
        return root;
    }
    GameObject* TopRow()
    {
        GameObject* root = RowRoot("Top Row", ColorRGBAf(0.2f, 0.3f, 0.6f, 1));
        Script(root, "HeaderBar");
        Label("Title", root, Vector3f(-140, 0, 0), 200, 4, "SHOP");
        return root;
    }
    GameObject* PromoRow()
    {
        GameObject* root = RowRoot("Promo Row", ColorRGBAf(0.6f, 0.3f, 0.6f, 1));
        Sprite("Art", root, Vector3f(-120, 0, 0), "Disc", 30, 30, 3);
        return root;
    }
    // Both button looks stand at the same place and the panel refers to both. The off look is
    // stored inactive, so only the on look shows at first.
    GameObject* SocialRow()
    {
        GameObject* root = RowRoot("Social Row", ColorRGBAf(0.25f, 0.35f, 0.7f, 1));
        QorvObject* panel = Script(root, "SocialRewardPanel");
        GameObject* on = Node("Button On", root, Vector3f(kShopBuyButtonX, 0, 0));
        Sprite(on, "Padded", 56, 24, 5);
        GameObject* off = Node("Button Off", root, Vector3f(kShopBuyButtonX, 0, 0));
        Sprite(off, "Odd", 56, 24, 5, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        SetObject(panel, "buttonOn", on);
        SetObject(panel, "buttonOff", off);
        if (off != nullptr)
            off->SetActive(false);
        return root;
    }
    GameObject* SectionHeaderRow()
    {
        // Does not go through RowRoot: this row is 24 units high instead of 40 and its background
        // is not sliced, but it needs the same drag part and collider.
        GameObject* root = Node("Section Header", nullptr);
        Sprite(root, "Padded", kShopRowWidth, 24, 1, ColorRGBAf(0.95f, 0.95f, 1.0f, 1), false);
        Script(root, "UIDragScrollView");
        Box(root, float(kShopRowWidth), 24.0f);
        QorvObject* header = Script(root, "SectionHeader");
        Set(header, "label", Label("Label", root, Vector3f(-110, 0, 0), 200, 4));
        GameObject* marker = Node("Marker", root, Vector3f(0, 0, 0));
        Sprite(marker, "LevelFill", 18, 9, 3);
        // This field takes the marker's Transform, not its GameObject, so SetObject does not fit
        // here.
        Set(header, "marker", Managed(marker->GetTransform()));
        return root;
    }
    // Makes both kinds of item row. An upgrade row differs in its colour and in the level
    // indicator; a consumable row leaves levelIndicator unset.
    GameObject* ItemRow(const char* name, bool upgrade)
    {
        GameObject* root =
            RowRoot(name, upgrade ? ColorRGBAf(0.3f, 0.45f, 0.35f, 1) : ColorRGBAf(0.35f, 0.35f, 0.45f, 1));
        QorvObject* row = Script(root, "ShopItemRow");
        // The frame's top-left corner and size place the icon: a faint square behind it.
        QorvObject* frame = Sprite("Icon Frame", root, Vector3f(-146, 18, 0), "Padded", 36, 36, 2,
                                   ColorRGBAf(1, 1, 1, 0.25f));
        // With this pivot the 36 unit frame spans x -146 to -110 and y 18 to -18, and the icon,
        // centred at x -130, lies inside it.
        SetInt(frame, "mPivot", kShopPivotTopLeft);
        QorvObject* icon = Sprite("Icon", root, Vector3f(-130, 0, 0), "Odd", 24, 24, 3);
        Set(row, "iconFrame", frame);
        Set(row, "icon", icon);
        // Title and description start 4 units right of the frame. Each is 18 high, centred at y 9
        // and -9, so they fill the halves above and below the middle without overlapping.
        Set(row, "titleLabel", Label("Title", root, Vector3f(-106, 9, 0), 150, 4));
        Set(row, "descriptionLabel",
            Label("Description", root, Vector3f(-106, -9, 0), 150, 4, nullptr,
                  ColorRGBAf(0.8f, 0.8f, 0.8f, 1)));
        Set(row, "countLabel",
            Label("Count", root, Vector3f(10, 9, 0), 70, 4, nullptr, ColorRGBAf(1, 0.9f, 0.5f, 1)));
        // The price's label and icon are placed relative to this node: the icon's centre is at x
        // 10 - 8 = 2 of the row, so it spans -4 to 8 and ends 2 units before the label.
        GameObject* priceHost = Node("Price", root, Vector3f(10, -9, 0));
        Set(row, "priceLabel", Label("Price Label", priceHost, Vector3f(0, 0, 0), 60, 4));
        Set(row, "priceIcon", Sprite("Price Icon", priceHost, Vector3f(-8, 0, 0), "LevelSlot", 12, 10, 4));
        GameObject* badgeHost = Node("Price Badge", root, Vector3f(60, 12, 0));
        QorvObject* badge = Script(badgeHost, "PriceBadge");
        GameObject* extra = Node("Extra", badgeHost);
        Sprite(extra, "Disc", 10, 10, 5);
        SetObject(badge, "extraObject", extra);
        Set(row, "priceBadge", badge);
        // Both colliders are 1 unit deep. At z -1 the button's box spans -1.5 to -0.5 and the
        // row's -0.5 to 0.5, so they touch but do not overlap.
        GameObject* buy = Node("Buy", root, Vector3f(kShopBuyButtonX, 0, -1));
        Sprite(buy, "Padded", 56, 28, 6);
        Box(buy, 56.0f, 28.0f);
        QorvObject* button = Script(buy, "ShopPurchaseButton");
        // Button and row refer to each other, so both have to exist before either field is set.
        Set(button, "row", row);
        Set(row, "buyButton", button);
        // The query looks at the root itself, so it finds the row's 300 by 40 box and not the one
        // on the buy button's child object.
        Set(row, "rowCollider", Managed(root->QueryComponent<BoxCollider>()));
        if (upgrade)
        {
            GameObject* levels = Node("Levels", root, Vector3f(-106, -18, 0));
            QorvObject* indicator = Script(levels, "UpgradeLevelIndicator");
            Set(indicator, "atlas", atlas);
            Set(row, "levelIndicator", indicator);
        }
        return root;
    }
};

// Fills the file's objects for WriteObjects: first the assets, then the screen with its list, then
// the row prefabs, each linked into the screen's fields.
bool MakeShopPrefabs(FileObjects& objects)
{
    // Checked before anything is made: an undefined type index means that the collider class is
    // not registered, and no row could get its box.
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the shop prefab needs the scripting manager and the physics classes");
        return false;
    }
    ShopPrefabMaker make(objects);
    if (!make.Assets())
        return false;
    // Has to be the first node made, since it takes the maker's starting id, kShopScreenPathID,
    // and kShopResources lists that id as the screen.
    GameObject* root = make.Node("ShopScreen", nullptr);
    QorvObject* screen = make.Script(root, "ShopScreen");
    GameObject* list = make.Node("List", root, Vector3f(0, kShopListTop, 0));
    QorvObject* panel = make.Script(list, "UIPanel");
    QorvObject* view = make.Script(list, "UIScrollView");
    GameObject* tableHost = make.Node("Table", list);
    QorvObject* table = make.Script(tableHost, "UITable");
    make.SetInt(table, "columns", 1);
    make.SetInt(table, "sorting", kShopSortByName);
    make.SetInt(table, "pivot", kShopPivotTop);
    make.SetInt(table, "cellAlignment", kShopPivotTop);
    const Vector2f padding(0.0f, 1.0f);
    make.ok = make.ok && SetValueField(table, "padding", &padding);
    // A 10 by 10 plain widget above the list, which starts at y 110; it has a place and a size but
    // no sprite.
    GameObject* target = make.Node("Currency Target", root, Vector3f(100, 140, 0));
    QorvObject* targetWidget = make.Script(target, "UIWidget");
    make.Widget(targetWidget, 10, 10, 0, ColorRGBAf(1, 1, 1, 1));
    make.Set(screen, "table", table);
    make.Set(screen, "listPanel", panel);
    make.Set(screen, "scrollView", view);
    make.Set(screen, "currencyBarTarget", targetWidget);
    // The rows are roots without a parent, so these fields are what ties them to the screen. Each
    // row is made as its line runs, so the order of the lines sets their path ids.
    make.SetObject(screen, "topRowPrefab", make.TopRow());
    make.SetObject(screen, "promoRowPrefab", make.PromoRow());
    make.SetObject(screen, "socialRowPrefab", make.SocialRow());
    make.SetObject(screen, "sectionHeaderPrefab", make.SectionHeaderRow());
    make.SetObject(screen, "consumableRowPrefab", make.ItemRow("Consumable Row", false));
    make.SetObject(screen, "upgradeRowPrefab", make.ItemRow("Upgrade Row", true));
    if (!make.ok)
        Fail("the shop prefab's parts cannot be made");
    return make.ok;
}

// The path id and the resource name belong together: loading by the name gives the object stored
// at that id.
const GameDataResource kShopResources[] = {{kShopScreenPathID, kShopScreenResource}};
const GameDataFile kShopFile = {kShopPrefabsFile, &WriteShopPrefabs, kShopResources,
                                std::size(kShopResources)};
} // namespace ShopPrefabData

// WriteObjects gets MakeShopPrefabs as the function that fills the objects, so a false from any
// part of the build reaches the caller.
bool WriteShopPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the shop prefab needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kShopPrefabsFile, &ShopPrefabData::MakeShopPrefabs);
}

bool ListShopPrefabs(const char* folder)
{
    return ListGameDataFile(folder, ShopPrefabData::kShopFile);
}
