// The currency shop screen's prefab (CurrencyShopPrefab.h): the game's CurrencyShopScreen on its
// root with its list, and the row prefabs it builds the list from, each a root of its own, drawn
// with the file's own copy of the synthetic atlas and a dynamic font over Liberation Sans stored in
// the file.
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
#include "Tools/DataBuilder/CurrencyShopPrefab.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The synthetic atlas's objects at their path ids of a file (SyntheticAtlas.cpp).
namespace SyntheticAtlasWriter
{
bool MakeSyntheticAtlas(DataBuilderObjects::FileObjects& objects);
}

using namespace DataBuilderObjects;

namespace CurrencyShopPrefabData
{
// The font, its glyph texture and the text material, then the script assets of the screen's
// classes: after the atlas's objects and before the screen's.
constexpr int64_t kCurrencyShopFontPathID = 40;
constexpr int64_t kCurrencyShopScriptsPathID = 50;
constexpr int32_t kCurrencyShopLabelFontSize = 14;
constexpr const char* kCurrencyShopFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// UIWidget.Pivot Top and Left, UIBasicSprite.Type Sliced, UITable.Sorting Alphabetic.
constexpr int32_t kCurrencyShopPivotTop = 1;
constexpr int32_t kCurrencyShopPivotLeft = 3;
constexpr int32_t kCurrencyShopSliced = 1;
constexpr int32_t kCurrencyShopSortByName = 1;

struct CurrencyShopMaker
{
    FileObjects& objects;
    int64_t pathID = kCurrencyShopScreenPathID;
    int64_t scriptPathID = kCurrencyShopScriptsPathID;
    std::map<std::string, CilScript*> scripts;
    QorvObject* atlas = nullptr;
    QorvObject* font = nullptr;
    QorvObject* textMaterial = nullptr;
    bool ok = true;

    explicit CurrencyShopMaker(FileObjects& made) : objects(made) {}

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
            Fail(std::string("the currency shop prefab needs the game's class ") + className);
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
            Fail("the currency shop prefab's atlas has no root");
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
            Fail("the currency shop prefab needs its atlas and the toolkit's text shader");
            return false;
        }
        auto* madeFont = Make<TextRendering::Font>();
        auto* glyphs = Make<Texture2D>();
        if (madeFont == nullptr || glyphs == nullptr)
            return false;
        objects[kCurrencyShopFontPathID] = madeFont;
        objects[kCurrencyShopFontPathID + 1] = glyphs;
        std::vector<char>& data = madeFont->GetImpl().m_FontData;
        std::ifstream file(kCurrencyShopFontFile, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty())
        {
            Fail(std::string("the currency shop prefab's font file cannot be read: ") + kCurrencyShopFontFile);
            return false;
        }
        madeFont->SetName("Currency Shop Font");
        madeFont->m_FontSize = kCurrencyShopLabelFontSize;
        madeFont->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        madeFont->GetImpl().m_FontNames = {"Liberation Sans"};
        glyphs->SetName("Currency Shop Font");
        if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0))
            return false;
        madeFont->m_Texture = PPtr<Texture>(glyphs);
        madeFont->AwakeFromLoad(kAwakeFromLoadDefault);
        Material* text = Material::CreateMaterial(textShader, 0);
        if (text == nullptr)
            return false;
        text->SetName("Currency Shop Text");
        text->SetTexture(FastPropertyName("_MainTex").index, glyphs);
        objects[kCurrencyShopFontPathID + 2] = text;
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
        Widget(label, width, kCurrencyShopLabelFontSize + 4, depth, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kCurrencyShopLabelFontSize) &&
             SetIntField(label, "mPivot", kCurrencyShopPivotLeft);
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
            SetInt(made, "mType", kCurrencyShopSliced);
        return made;
    }
    QorvObject* Sprite(const char* name, GameObject* parent, const Vector3f& position, const char* sprite,
                       int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        return Sprite(Node(name, parent, position), sprite, width, height, depth, colour, sliced);
    }
    // A row's root: its background sprite and drag part.
    GameObject* RowRoot(const char* name, int32_t height, const ColorRGBAf& colour)
    {
        GameObject* root = Node(name, nullptr);
        Sprite(root, "Framed", kCurrencyShopRowWidth, height - 2, 1, colour, true);
        Script(root, "UIDragScrollView");
        return root;
    }
    GameObject* HeaderRow()
    {
        GameObject* root = Node("Header Row", nullptr);
        Sprite(root, "Padded", kCurrencyShopRowWidth, 24, 1, ColorRGBAf(0.95f, 0.95f, 1.0f, 1), false);
        Script(root, "UIDragScrollView");
        QorvObject* header = Script(root, "SectionHeader");
        Set(header, "label", Label("Label", root, Vector3f(-110, 0, 0), 200, 4));
        GameObject* marker = Node("Marker", root, Vector3f(0, 0, 0));
        Sprite(marker, "LevelFill", 18, 9, 3);
        Set(header, "marker", marker != nullptr ? Managed(marker->GetTransform()) : nullptr);
        return root;
    }
    GameObject* PackRow()
    {
        GameObject* root = RowRoot("Pack Row", kCurrencyShopRowHeight, ColorRGBAf(0.95f, 0.8f, 0.3f, 1));
        QorvObject* bubble = Script(root, "NoticeBubble");
        Set(bubble, "icon", Sprite("Icon", root, Vector3f(-130, 0, 0), "Disc", 24, 24, 3));
        Set(bubble, "headerLabel", Label("Header", root, Vector3f(60, 0, 0), 80, 4, nullptr, ColorRGBAf(0.2f, 0.2f, 0.3f, 1)));
        Set(bubble, "tagLabel", Label("Tag", root, Vector3f(-106, 8, 0), 150, 4, nullptr, ColorRGBAf(0.3f, 0.2f, 0.0f, 1)));
        Set(bubble, "titleLabel", Label("Title", root, Vector3f(-106, -8, 0), 150, 4));
        Set(bubble, "bodyLabel", Label("Body", root, Vector3f(-10, -8, 0), 60, 4));
        return root;
    }
    GameObject* MoreRow()
    {
        GameObject* root = RowRoot("More Row", 24, ColorRGBAf(0.6f, 0.65f, 0.75f, 1));
        Sprite("Arrow", root, Vector3f(130, 0, 0), "Odd", 12, 12, 3);
        return root;
    }
    GameObject* EarnRow(const char* name, const ColorRGBAf& colour)
    {
        GameObject* root = RowRoot(name, kCurrencyShopRowHeight, colour);
        QorvObject* row = Script(root, "EarnEntryRow");
        Set(row, "iconSprite", Sprite("Icon", root, Vector3f(-130, 0, 0), "Odd", 22, 22, 3));
        Set(row, "titleLabel", Label("Title", root, Vector3f(-106, 8, 0), 150, 4));
        Set(row, "descriptionLabel",
            Label("Description", root, Vector3f(-106, -8, 0), 150, 4, nullptr, ColorRGBAf(0.85f, 0.85f, 0.85f, 1)));
        Set(row, "amountLabel", Label("Amount", root, Vector3f(80, 0, 0), 50, 4, nullptr, ColorRGBAf(1, 0.9f, 0.5f, 1)));
        GameObject* extra = Node("Badge", root, Vector3f(130, 10, 0));
        Set(row, "extraBehaviour", Sprite(extra, "Disc", 10, 10, 5));
        return root;
    }
};

bool MakeCurrencyShopPrefabs(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the currency shop prefab needs the scripting manager and the physics classes");
        return false;
    }
    CurrencyShopMaker make(objects);
    if (!make.Assets())
        return false;
    GameObject* root = make.Node("CurrencyShopScreen", nullptr);
    QorvObject* screen = make.Script(root, "CurrencyShopScreen");
    GameObject* list = make.Node("List", root, Vector3f(0, kCurrencyShopListTop, 0));
    make.Script(list, "UIPanel");
    make.Script(list, "UIScrollView");
    GameObject* tableHost = make.Node("Table", list);
    QorvObject* table = make.Script(tableHost, "UITable");
    make.SetInt(table, "columns", 1);
    make.SetInt(table, "sorting", kCurrencyShopSortByName);
    make.SetInt(table, "pivot", kCurrencyShopPivotTop);
    make.SetInt(table, "cellAlignment", kCurrencyShopPivotTop);
    const bool hideInactive = true;
    make.ok = make.ok && SetValueField(table, "hideInactive", &hideInactive);
    const Vector2f padding(0.0f, 1.0f);
    make.ok = make.ok && SetValueField(table, "padding", &padding);
    GameObject* target = make.Node("Currency Target", root, Vector3f(100, 140, 0));
    QorvObject* targetWidget = make.Script(target, "UIWidget");
    make.Widget(targetWidget, 10, 10, 0, ColorRGBAf(1, 1, 1, 1));
    make.Set(screen, "rowTable", table);
    make.Set(screen, "currencyBarTarget", targetWidget);
    make.SetInt(screen, "rowDepth", kCurrencyShopRowDepth);
    const bool showEarnSection = true;
    make.ok = make.ok && SetValueField(screen, "showEarnSection", &showEarnSection);
    make.SetObject(screen, "headerPrefab", make.HeaderRow());
    make.SetObject(screen, "packRowPrefab", make.PackRow());
    make.SetObject(screen, "moreRowPrefab", make.MoreRow());
    make.SetObject(screen, "videoRowPrefab", make.EarnRow("Video Row", ColorRGBAf(0.35f, 0.5f, 0.75f, 1)));
    make.SetObject(screen, "socialRowPrefab", make.EarnRow("Social Row", ColorRGBAf(0.3f, 0.4f, 0.8f, 1)));
    make.SetObject(screen, "entryRowPrefab", make.EarnRow("Entry Row", ColorRGBAf(0.35f, 0.45f, 0.4f, 1)));
    if (!make.ok)
        Fail("the currency shop prefab's parts cannot be made");
    return make.ok;
}

const GameDataResource kCurrencyShopResources[] = {{kCurrencyShopScreenPathID, kCurrencyShopScreenResource}};
const GameDataFile kCurrencyShopFile = {kCurrencyShopPrefabsFile, &WriteCurrencyShopPrefabs, kCurrencyShopResources,
                                        std::size(kCurrencyShopResources)};
} // namespace CurrencyShopPrefabData

bool WriteCurrencyShopPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the currency shop prefab needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kCurrencyShopPrefabsFile,
                                            &CurrencyShopPrefabData::MakeCurrencyShopPrefabs);
}

bool ListCurrencyShopPrefabs(const char* folder)
{
    return ListGameDataFile(folder, CurrencyShopPrefabData::kCurrencyShopFile);
}
