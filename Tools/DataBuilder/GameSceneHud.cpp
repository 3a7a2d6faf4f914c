// The in-run HUD of the game scene (AddGameSceneHud, DataBuilderObjects.h): the game's RunHudScreen
// on a UI root with its panel, drawn on the UI layer by a camera of its own over the main camera's
// view, which leaves that layer out. Its labels print with a dynamic font over Liberation Sans
// stored in the level, with the toolkit's text shader; its boxes are a white 2 x 2 texture
// tinted by their widget colour, with the toolkit's default shader; the two in-run item buttons
// wait off screen at its left edge, and the power-up timer panel holds the rows of the active timed
// items at its bottom left; the boost panel's two gauges wait hidden at its right. The frame-rate
// sampler the run
// trace sets up lies beside it, and the game's services that start with the scene (its own
// analytics and the mediation network).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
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
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// A layer of the HUD's own, drawn only by the HUD's camera: the loading screen's camera draws the
// built-in "UI" layer over everything while the game scene loads below it, and must not draw the
// HUD there.
constexpr int32_t kHudLayer = 8;
constexpr const char* kHudFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int32_t kHudFontSize = 24;

struct HudMaker
{
    FileObjects& objects;
    int64_t& pathID;
    Material* textMaterial = nullptr;
    QorvObject* font = nullptr;
    QorvObject* boxMaterial = nullptr;
    QorvObject* white = nullptr;
    bool ok = true;

    QorvObject* Script(GameObject& gameObject, const char* className)
    {
        QorvClass* klass =
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        CilScript* script = klass != nullptr ? AddResolvedGameScript(klass, objects, pathID++) : nullptr;
        QorvObject* added =
            script != nullptr ? AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) : nullptr;
        if (added == nullptr)
        {
            Fail(std::string("the game scene's HUD cannot hold a ") + className);
            ok = false;
        }
        return added;
    }
    GameObject* Node(const char* name, GameObject* parent, const Vector3f& position)
    {
        GameObject* made = AddGameObject(name, parent, position, objects, pathID);
        if (made == nullptr)
            ok = false;
        else
            made->SetLayer(uint32_t(kHudLayer));
        return made;
    }
    void Widget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        ok = ok && SetIntField(widget, "mWidth", width) && SetIntField(widget, "mHeight", height) &&
             SetIntField(widget, "mDepth", depth) && SetValueField(widget, "mColor", &colour);
    }
    QorvObject* Label(const char* name, GameObject& parent, const Vector3f& position, int32_t width,
                      int32_t size, const char* text, const ColorRGBAf& colour)
    {
        GameObject* host = Node(name, &parent, position);
        QorvObject* label = host != nullptr ? Script(*host, "UILabel") : nullptr;
        if (label == nullptr)
            return nullptr;
        Widget(label, width, size + 4, 5, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial",
                            textMaterial != nullptr ? Scripting::GetOrCreateManagedObject(textMaterial)
                                                    : nullptr) &&
             SetIntField(label, "mFontSize", size) &&
             SetObjectField(label, "mText", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
        return label;
    }
    QorvObject* Box(const char* name, GameObject& parent, const Vector3f& position, int32_t width,
                    int32_t height, const ColorRGBAf& colour, GameObject** madeHost = nullptr)
    {
        GameObject* host = Node(name, &parent, position);
        if (madeHost != nullptr)
            *madeHost = host;
        QorvObject* box = host != nullptr ? Script(*host, "UITexture") : nullptr;
        if (box == nullptr)
            return nullptr;
        Widget(box, width, height, 1, colour);
        ok = ok && SetObjectField(box, "mTexture", white) && SetObjectField(box, "mMat", boxMaterial);
        return box;
    }
    template <class T> T* Asset()
    {
        T* made = Make<T>();
        if (made == nullptr)
            ok = false;
        else
            objects[pathID++] = made;
        return made;
    }
};

// The power-up timer panel at the bottom left: its rows grow upwards in two columns from there.
// The row prefab waits inactive under the root: a frame box at its left, the background and the
// icon (sprites of the game's atlas, which the game scene does not load, so they draw nothing
// here), the bar's box running down below them and the hoverboard count.
bool AddPowerupTimers(HudMaker& hud, GameObject& root)
{
    const ColorRGBAf frameColour(0.1f, 0.55f, 0.6f, 0.9f);
    const ColorRGBAf barColour(0.3f, 0.9f, 0.3f, 1.0f);
    const ColorRGBAf plain(1, 1, 1, 1);
    GameObject* prefab = hud.Node("Power-up Row", &root, Vector3f(0, -1000, 0));
    QorvObject* row = prefab != nullptr ? hud.Script(*prefab, "PowerupTimerRow") : nullptr;
    if (row == nullptr)
        return false;
    QorvObject* frame = hud.Box("Frame", *prefab, Vector3f(0, 0, 0), 8, 24, frameColour);
    GameObject* backHost = hud.Node("Background", prefab, Vector3f(32, 0, 0));
    GameObject* iconHost = hud.Node("Icon", prefab, Vector3f(18, 0, 0));
    QorvObject* background = backHost != nullptr ? hud.Script(*backHost, "UISprite") : nullptr;
    QorvObject* icon = iconHost != nullptr ? hud.Script(*iconHost, "UISprite") : nullptr;
    hud.Widget(background, 48, 24, 2, plain);
    hud.Widget(icon, 16, 16, 3, plain);
    GameObject* barHost = hud.Node("Bar", prefab, Vector3f(44, -8, 0));
    QorvObject* bar = barHost != nullptr ? hud.Script(*barHost, "UIProgressBar") : nullptr;
    QorvObject* fill = barHost != nullptr ? hud.Box("Fill", *barHost, Vector3f(0, 0, 0), 40, 5, barColour) : nullptr;
    QorvObject* count = hud.Label("Count", *prefab, Vector3f(44, 4, 0), 40, 14, "", plain);
    const float full = 1.0f;
    if (!hud.ok || frame == nullptr || fill == nullptr || count == nullptr || !SetObjectField(bar, "mFG", fill) ||
        !SetValueField(bar, "mValue", &full) || !SetObjectField(row, "progressBar", bar) ||
        !SetObjectField(row, "frameWidget", frame) || !SetObjectField(row, "icon", icon) ||
        !SetObjectField(row, "background", background) || !SetObjectField(row, "countLabel", count) ||
        !SetObjectField(row, "root", Scripting::GetOrCreateManagedObject(prefab)))
        return false;
    prefab->SetActive(false);
    GameObject* host = hud.Node("Power-up Timers", &root, Vector3f(-230, -150, 0));
    QorvObject* panel = host != nullptr ? hud.Script(*host, "PowerupTimerPanel") : nullptr;
    return hud.ok && panel != nullptr && SetObjectField(panel, "rowPrefab", Scripting::GetOrCreateManagedObject(prefab));
}
// Sets the array field `name` of `instance` to the parts, an array of the field's element class.
bool SetPartsField(QorvObject* instance, const char* name, const std::vector<QorvObject*>& parts)
{
    const QorvField* field =
        instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, name) : nullptr;
    if (field == nullptr)
    {
        Fail(std::string("the game scene's HUD has no field ") + name);
        return false;
    }
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(field));
    QorvArray* array =
        qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), int32_t(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        qorv::codegen::ArrayElement<QorvObject*>(array, int32_t(i)) = parts[i];
    return SetObjectField(instance, name, reinterpret_cast<QorvObject*>(array));
}

// The boost panel right of the track: gauge A (the head starts) over gauge B (the score boosters),
// each a frame with three numbered lamps (a fill box under a flash box) and a needle swinging from
// the frame's foot, under a panel of its own that fades the gauge; hidden until a boost is used.
bool AddBoostPanel(HudMaker& hud, GameObject& root, QorvObject* screen)
{
    GameObject* panel = hud.Node("Boost Panel", &root, Vector3f(236, 20, 0));
    if (panel == nullptr)
        return false;
    const char* gauges[2] = {"A", "B"};
    for (int32_t g = 0; g < 2; ++g)
    {
        const std::string prefix = std::string("gauge") + gauges[g];
        GameObject* gaugeRoot = hud.Node((std::string("Gauge ") + gauges[g]).c_str(), panel,
                                         Vector3f(0, g == 0 ? 36.0f : -36.0f, 0));
        if (gaugeRoot == nullptr)
            return false;
        QorvObject* frame =
            hud.Box("Frame", *gaugeRoot, Vector3f(0, 0, 0), 130, 60, ColorRGBAf(0, 0, 0, 0.4f));
        std::vector<QorvObject*> fills, flashes, labels;
        for (int32_t lamp = 0; lamp < 3; ++lamp)
        {
            const Vector3f place(-40.0f + 40.0f * float(lamp), 8, 0);
            fills.push_back(hud.Box("Fill Lamp", *gaugeRoot, place, 30, 22, ColorRGBAf(0, 0, 0, 0.4f)));
            flashes.push_back(hud.Box("Flash Lamp", *gaugeRoot, place, 40, 46, ColorRGBAf(1, 1, 1, 0)));
            labels.push_back(hud.Label("Number", *gaugeRoot, place, 30, 18, std::to_string(lamp + 1).c_str(),
                                       ColorRGBAf(1, 1, 1, 1)));
        }
        GameObject* needle = hud.Node("Needle", gaugeRoot, Vector3f(0, -24, 0));
        QorvObject* hand = needle != nullptr
                               ? hud.Box("Hand", *needle, Vector3f(0, 11, 0), 4, 22, ColorRGBAf(1, 1, 1, 1))
                               : nullptr;
        // The gauge's panel wakes before its widgets (a level's scripts wake in descending path id
        // order).
        QorvObject* fade = hud.Script(*gaugeRoot, "UIPanel");
        if (!hud.ok || frame == nullptr || hand == nullptr || fade == nullptr ||
            !SetObjectField(screen, (prefix + "Root").c_str(),
                            Scripting::GetOrCreateManagedObject(gaugeRoot)) ||
            !SetObjectField(screen, (prefix + "Needle").c_str(),
                            Scripting::GetOrCreateManagedObject(needle->GetTransform())) ||
            !SetObjectField(screen, (prefix + "Frame").c_str(), frame) ||
            !SetObjectField(screen, (prefix + "Panel").c_str(), fade) ||
            !SetPartsField(screen, (prefix + "FillLamps").c_str(), fills) ||
            !SetPartsField(screen, (prefix + "FlashLamps").c_str(), flashes) ||
            !SetPartsField(screen, (prefix + "NumberLabels").c_str(), labels))
            return false;
        gaugeRoot->SetActive(false);
    }
    return true;
}

} // namespace

bool DataBuilderObjects::AddGameSceneHud(GameObject& mainCamera, FileObjects& objects, int64_t& pathID)
{
    if (GetCilManagerPtr() == nullptr ||
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "RunHudScreen") ==
            nullptr)
        return true;
    HudMaker hud{objects, pathID};
    ScriptMapper* mapper = GetScriptMapper();
    Shader* textShader = mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kTextShaderName) : nullptr;
    Shader* boxShader =
        mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kDefaultShaderName) : nullptr;

    // The font, its glyph texture and the labels' material.
    auto* font = hud.Asset<TextRendering::Font>();
    auto* glyphs = hud.Asset<Texture2D>();
    auto* white = hud.Asset<Texture2D>();
    if (!hud.ok)
        return false;
    std::vector<char>& data = font->GetImpl().m_FontData;
    std::ifstream file(kHudFontFile, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (data.empty())
    {
        Fail(std::string("the HUD font's file cannot be read: ") + kHudFontFile);
        return false;
    }
    font->SetName("HUD Font");
    font->m_FontSize = kHudFontSize;
    font->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->GetImpl().m_FontNames = {"Liberation Sans"};
    glyphs->SetName("HUD Font");
    if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0))
        return false;
    font->m_Texture = PPtr<Texture>(glyphs);
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    white->SetName("HUD White");
    if (!white->InitTexture(2, 2, kTexFormatRGBA32, 0))
        return false;
    const ColorRGBAf pixels[4] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1),
                                  ColorRGBAf(1, 1, 1, 1)};
    white->SetPixels(0, 0, 2, 2, 4, pixels);
    white->Apply(false, false);
    if (textShader != nullptr)
    {
        hud.textMaterial = Material::CreateMaterial(textShader, 0);
        hud.textMaterial->SetName("HUD Text");
        hud.textMaterial->SetTexture(FastPropertyName("_MainTex").index, glyphs);
        objects[pathID++] = hud.textMaterial;
    }
    if (boxShader != nullptr)
    {
        Material* boxes = Material::CreateMaterial(boxShader, 0);
        boxes->SetName("HUD Boxes");
        boxes->SetTexture(FastPropertyName("_MainTex").index, white);
        objects[pathID++] = boxes;
        hud.boxMaterial = Scripting::GetOrCreateManagedObject(boxes);
    }
    hud.font = Scripting::GetOrCreateManagedObject(font);
    hud.white = Scripting::GetOrCreateManagedObject(white);

    // The HUD's camera: orthographic over two units of height, the root's scaled UI, drawn after the
    // main one.
    GameObject* cameraHost = hud.Node("HUD Camera", nullptr, Vector3f(0, 0, -1));
    auto* view =
        cameraHost != nullptr ? static_cast<Camera*>(AddComponentByName(*cameraHost, "Camera")) : nullptr;
    if (view == nullptr)
    {
        Fail("the game scene's HUD cannot have a camera");
        return false;
    }
    objects[pathID++] = view;
    view->SetOrthographic(true);
    view->SetOrthographicSize(1.0f);
    view->SetNear(-10.0f);
    view->SetFar(10.0f);
    view->SetClearFlags(Camera::kClearDepthOnly);
    view->SetDepth(10.0f);
    view->SetCullingMask(1u << kHudLayer);
    if (Camera* main = mainCamera.QueryComponent<Camera>())
        main->SetCullingMask(main->GetCullingMask() & ~(1u << kHudLayer));

    // The HUD: score (its icon, box and label) and the coins at the top right, the multiplier at
    // the top left, the countdown in the middle. Positions in the root's virtual pixels from the
    // centre, 320 of them to the screen's height.
    GameObject* root = hud.Node("Run HUD", nullptr, Vector3f(0, 0, 0));
    if (root == nullptr)
        return false;
    const ColorRGBAf box(0.05f, 0.1f, 0.2f, 0.6f);
    const ColorRGBAf plain(1, 1, 1, 1);
    const ColorRGBAf gold(1, 0.86f, 0, 1);
    GameObject* iconHost = nullptr;
    QorvObject* scoreBox = hud.Box("Score Box", *root, Vector3f(200, 136, 0), 150, 36, box);
    QorvObject* scoreIcon = hud.Box("Score Icon", *root, Vector3f(140, 136, 0), 20, 20, gold, &iconHost);
    QorvObject* scoreLabel = hud.Label("Score", *root, Vector3f(212, 136, 0), 124, kHudFontSize, "0", plain);
    QorvObject* coinsBox = hud.Box("Coins Box", *root, Vector3f(243, 96, 0), 64, 30, box);
    QorvObject* coinsLabel = hud.Label("Coins", *root, Vector3f(243, 96, 0), 100, kHudFontSize, "0", gold);
    QorvObject* multiplierBox = hud.Box("Multiplier Box", *root, Vector3f(-246, 136, 0), 34, 36, box);
    QorvObject* multiplierLabel =
        hud.Label("Multiplier", *root, Vector3f(-246, 136, 0), 60, kHudFontSize, "x1", gold);
    QorvObject* title = hud.Label("Countdown Title", *root, Vector3f(0, 50, 0), 300, kHudFontSize, "", plain);
    QorvObject* number = hud.Label("Countdown Number", *root, Vector3f(0, 0, 0), 100, 48, "", plain);
    // The item buttons at the left edge (568 virtual pixels wide): the score booster above the
    // headstart, each a box with a collider for the taps, hidden left of the screen until a run
    // with items to use starts. They carry no count labels: the font's glyph texture holds the
    // characters the HUD prints, and the buttons' texts would add to it.
    GameObject* itemAnchor = hud.Node("Item Buttons", root, Vector3f(-284, 0, 0));
    QorvObject* itemButtons = itemAnchor != nullptr ? hud.Script(*itemAnchor, "InRunItemButtons") : nullptr;
    QorvObject* itemButton[2] = {nullptr, nullptr};
    const char* itemNames[2][2] = {{"Booster Button", "Booster Box"}, {"Headstart Button", "Headstart Box"}};
    for (int32_t i = 0; i < 2 && itemAnchor != nullptr; ++i)
    {
        GameObject* button = hud.Node(itemNames[i][0], itemAnchor, Vector3f(-100, i == 0 ? 160.0f : 60.0f, 0));
        if (button == nullptr)
            return false;
        auto* collider = static_cast<BoxCollider*>(AddComponentByName(*button, "BoxCollider"));
        if (collider == nullptr)
            return false;
        objects[pathID++] = collider;
        collider->SetSize(Vector3f(80, 80, 1));
        QorvObject* background = hud.Box(itemNames[i][1], *button, Vector3f(0, 0, 0), 80, 80, box);
        itemButton[i] = hud.Script(*button, "ItemButton");
        if (!hud.ok || background == nullptr || !SetObjectField(itemButton[i], "background", background))
            return false;
    }
    const Vector3f itemPositions[4] = {Vector3f(-100, 160, 0), Vector3f(-100, 60, 0), Vector3f(50, 160, 0),
                                       Vector3f(50, 60, 0)};
    const char* itemPositionFields[4] = {"boosterHiddenPosition", "headstartHiddenPosition",
                                         "boosterShownPosition", "headstartShownPosition"};
    for (int32_t i = 0; i < 4 && itemButtons != nullptr; ++i)
        hud.ok = hud.ok && SetValueField(itemButtons, itemPositionFields[i], &itemPositions[i]);
    if (!hud.ok || !SetObjectField(itemButtons, "boosterButton", itemButton[0]) ||
        !SetObjectField(itemButtons, "headstartButton", itemButton[1]))
        return false;
    if (!AddPowerupTimers(hud, *root))
        return false;
    // The root's scripts come last: a level's scripts wake in descending path id order, and the
    // root and its panel are to be awake when the widgets under them wake and look for a panel.
    // Constrained to 320 virtual pixels of height on every screen, so the HUD keeps its place and
    // size at the corners of screens of the game's aspect.
    QorvObject* uiRoot = hud.Script(*root, "UIRoot");
    const bool fitWidth = false, fitHeight = true;
    hud.ok = hud.ok && SetIntField(uiRoot, "scalingStyle", 1) && SetIntField(uiRoot, "contentWidth", 568) &&
             SetIntField(uiRoot, "contentHeight", 320) && SetValueField(uiRoot, "fitWidth", &fitWidth) &&
             SetValueField(uiRoot, "fitHeight", &fitHeight);
    hud.Script(*root, "UIPanel");
    QorvObject* screen = hud.Script(*root, "RunHudScreen");
    if (!hud.ok || scoreIcon == nullptr || iconHost == nullptr)
        return false;
    const struct
    {
        const char* field;
        QorvObject* value;
    } fields[] = {{"scoreLabel", scoreLabel},
                  {"scoreBox", scoreBox},
                  {"scoreIcon", Scripting::GetOrCreateManagedObject(iconHost->GetTransform())},
                  {"coinsLabel", coinsLabel},
                  {"coinsBox", coinsBox},
                  {"multiplierLabel", multiplierLabel},
                  {"multiplierBox", multiplierBox},
                  {"countdownTitleLabel", title},
                  {"countdownNumberLabel", number},
                  {"itemButtons", itemButtons}};
    for (const auto& entry : fields)
        if (!SetObjectField(screen, entry.field, entry.value))
            return false;
    if (!AddBoostPanel(hud, *root, screen))
        return false;
    GameObject* reports = AddGameObject("Run Reports", nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (reports == nullptr || hud.Script(*reports, "FrameRateSampler") == nullptr)
        return false;
    // The game's services that start with the scene: its own analytics pipeline (which hooks the
    // run summary to the session), the mediation network, the interstitial networks' registration,
    // the rewarded videos' presenter, the local notifications (what is scheduled is cancelled at
    // the start and at each return from the background) and the offer wall.
    GameObject* services = AddGameObject("Game Services", nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (services == nullptr || hud.Script(*services, "AnalyticsIntegrationStartup") == nullptr ||
        hud.Script(*services, "SupersonicAdsAdapter") == nullptr ||
        hud.Script(*services, "AdNetworksStartup") == nullptr ||
        hud.Script(*services, "VideoAdsPresenter") == nullptr ||
        hud.Script(*services, "LocalNotificationsStartup") == nullptr ||
        hud.Script(*services, "OfferWallStartup") == nullptr)
        return false;
    // The social service on an object of its own, which it keeps across scene loads: the Game
    // Center sign-in, the push registration and the backend exchanges start with the scene.
    GameObject* social = AddGameObject("Social Manager", nullptr, Vector3f(0, 0, 0), objects, pathID);
    return social != nullptr && hud.Script(*social, "SocialManager") != nullptr;
}
