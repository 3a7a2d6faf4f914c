// The game scene's request popups (GameSceneRequestPopups.h): their panel and camera, their
// backdrops, pictures and labels, drawn with a dynamic font over Liberation Sans stored in the level
// and the toolkit's shaders; the pictures are generated textures (a white square and a disc) tinted
// by their widgets' colours.
#include <cmath>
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
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/GameSceneRequestPopups.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace GameSceneRequestPopupsData
{
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int32_t kFontSize = 15;
constexpr int32_t kDiscSize = 32;
// UIWidget.Pivot Left.
constexpr int32_t kPivotLeft = 3;
// The screens' cameras: 320 units from the middle to the top, 500 in front of their root.
constexpr float kCameraHeight = 320.0f;
constexpr float kCameraDistance = 500.0f;
// The backdrop: its width and height, centred this far below the popup's origin.
constexpr int32_t kBackWidth = 330;
constexpr int32_t kBackHeight = 56;
constexpr float kMiddleY = -30.0f;
const ColorRGBAf kBackColour(0.07f, 0.1f, 0.26f, 0.93f);
const ColorRGBAf kCaptionColour(1.0f, 0.85f, 0.3f, 1.0f);
const ColorRGBAf kTextColour(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kGold(1.0f, 0.8f, 0.2f, 1.0f);
const ColorRGBAf kGreen(0.35f, 0.85f, 0.4f, 1.0f);
const ColorRGBAf kRed(0.9f, 0.3f, 0.3f, 1.0f);
const ColorRGBAf kBlue(0.4f, 0.65f, 1.0f, 1.0f);
const ColorRGBAf kCyan(0.4f, 0.9f, 1.0f, 1.0f);
const ColorRGBAf kPurple(0.75f, 0.45f, 0.95f, 1.0f);
const ColorRGBAf kBronze(0.8f, 0.5f, 0.25f, 1.0f);

struct RequestPopupMaker
{
    FileObjects& objects;
    int64_t& pathID;
    std::map<std::string, CilScript*> scripts;
    QorvObject* font = nullptr;
    QorvObject* textMaterial = nullptr;
    QorvObject* white = nullptr;
    QorvObject* whiteMaterial = nullptr;
    QorvObject* disc = nullptr;
    QorvObject* discMaterial = nullptr;
    bool ok = true;

    QorvObject* Script(GameObject* gameObject, const char* className)
    {
        CilScript*& script = scripts[className];
        if (script == nullptr)
        {
            QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
            script = klass != nullptr ? AddResolvedGameScript(klass, objects, pathID++) : nullptr;
        }
        QorvObject* added = script != nullptr && gameObject != nullptr
                                ? AddUnwokenScriptComponent(*gameObject, *script, objects, pathID++)
                                : nullptr;
        if (added == nullptr)
        {
            Fail(std::string("the request popups cannot hold a ") + className);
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
            made->SetLayer(uint32_t(kRequestPopupLayer));
        return made;
    }
    void Set(QorvObject* instance, const char* field, QorvObject* value)
    {
        ok = ok && instance != nullptr && SetObjectField(instance, field, value);
    }
    void SetObject(QorvObject* instance, const char* field, GameObject* value)
    {
        Set(instance, field, value != nullptr ? Scripting::GetOrCreateManagedObject(value) : nullptr);
    }
    void Widget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        ok = ok && widget != nullptr && SetIntField(widget, "mWidth", width) && SetIntField(widget, "mHeight", height) &&
             SetIntField(widget, "mDepth", depth) && SetValueField(widget, "mColor", &colour);
    }
    // A label centred at `position` (its pivot left with `left`), showing `text` until a show
    // step sets its own.
    QorvObject* Label(const char* name, GameObject* parent, const Vector3f& position, int32_t width,
                      const ColorRGBAf& colour, const char* text = "", bool left = false)
    {
        QorvObject* label = Script(Node(name, parent, position), "UILabel");
        Widget(label, width, kFontSize + 4, 5, colour);
        Set(label, "mTrueTypeFont", font);
        Set(label, "mMaterial", textMaterial);
        ok = ok && SetIntField(label, "mFontSize", kFontSize) && (!left || SetIntField(label, "mPivot", kPivotLeft));
        Set(label, "mText", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
        return label;
    }
    // A caption showing the game's text `textId` (`english` its English text, which the label
    // holds until the text of the current language replaces it at its start).
    void Caption(GameObject* parent, int32_t textId, const char* english, float y)
    {
        GameObject* host = Node("Caption", parent, Vector3f(0, y, 0));
        QorvObject* label = Script(host, "UILabel");
        Widget(label, 280, kFontSize + 4, 5, kCaptionColour);
        Set(label, "mTrueTypeFont", font);
        Set(label, "mMaterial", textMaterial);
        ok = ok && SetIntField(label, "mFontSize", kFontSize);
        Set(label, "mText", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(english)));
        QorvObject* localized = Script(host, "LocalizedLabel");
        Set(localized, "label", label);
        ok = ok && localized != nullptr && SetIntField(localized, "textId", textId);
    }
    // A picture: the white square (`round` false) or the disc, tinted.
    QorvObject* Picture(const char* name, GameObject* parent, const Vector3f& position, int32_t size,
                        const ColorRGBAf& colour, bool round = true, int32_t depth = 3, GameObject** host = nullptr)
    {
        GameObject* made = Node(name, parent, position);
        if (host != nullptr)
            *host = made;
        QorvObject* picture = Script(made, "UITexture");
        Widget(picture, size, size, depth, colour);
        Set(picture, "mTexture", round ? disc : white);
        Set(picture, "mMat", round ? discMaterial : whiteMaterial);
        return picture;
    }
    QorvObject* Box(const char* name, GameObject* parent, const Vector3f& position, int32_t width, int32_t height,
                    const ColorRGBAf& colour, int32_t depth, bool left = false)
    {
        QorvObject* box = Script(Node(name, parent, position), "UITexture");
        Widget(box, width, height, depth, colour);
        Set(box, "mTexture", white);
        Set(box, "mMat", whiteMaterial);
        ok = ok && (!left || SetIntField(box, "mPivot", kPivotLeft));
        return box;
    }
    template <class T> T* Asset(const char* name)
    {
        T* made = Make<T>();
        if (made == nullptr)
        {
            ok = false;
            return nullptr;
        }
        made->SetName(name);
        objects[pathID++] = made;
        return made;
    }
    QorvObject* MaterialOver(Shader* shader, Texture2D* texture, const char* name)
    {
        Material* material = shader != nullptr ? Material::CreateMaterial(shader, 0) : nullptr;
        if (material == nullptr)
        {
            ok = false;
            return nullptr;
        }
        material->SetName(name);
        material->SetTexture(FastPropertyName("_MainTex").index, texture);
        objects[pathID++] = material;
        return Scripting::GetOrCreateManagedObject(material);
    }
    // The font, its glyph texture and material, the white square and the disc with theirs.
    bool Assets()
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* textShader = mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kTextShaderName) : nullptr;
        Shader* boxShader = mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kDefaultShaderName) : nullptr;
        auto* madeFont = Asset<TextRendering::Font>("Request Popup Font");
        auto* glyphs = Asset<Texture2D>("Request Popup Font");
        auto* square = Asset<Texture2D>("Request Popup White");
        auto* round = Asset<Texture2D>("Request Popup Disc");
        if (!ok || textShader == nullptr || boxShader == nullptr)
        {
            Fail("the request popups need their textures and the toolkit's shaders");
            return false;
        }
        std::vector<char>& data = madeFont->GetImpl().m_FontData;
        std::ifstream file(kFontFile, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty())
        {
            Fail(std::string("the request popups' font file cannot be read: ") + kFontFile);
            return false;
        }
        madeFont->m_FontSize = kFontSize;
        madeFont->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        madeFont->GetImpl().m_FontNames = {"Liberation Sans"};
        if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0) || !square->InitTexture(2, 2, kTexFormatRGBA32, 0) ||
            !round->InitTexture(kDiscSize, kDiscSize, kTexFormatRGBA32, 0))
            return false;
        madeFont->m_Texture = PPtr<Texture>(glyphs);
        madeFont->AwakeFromLoad(kAwakeFromLoadDefault);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                square->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        square->Apply(false, false);
        // The disc: white inside, its edge one pixel wide, clear outside.
        const float middle = float(kDiscSize - 1) / 2.0f;
        const float radius = float(kDiscSize) / 2.0f - 1.0f;
        for (int32_t y = 0; y < kDiscSize; ++y)
            for (int32_t x = 0; x < kDiscSize; ++x)
            {
                const float distance = std::sqrt((float(x) - middle) * (float(x) - middle) +
                                                 (float(y) - middle) * (float(y) - middle));
                const float alpha = std::fmin(1.0f, std::fmax(0.0f, radius - distance + 0.5f));
                round->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, alpha));
            }
        round->Apply(false, false);
        textMaterial = MaterialOver(textShader, glyphs, "Request Popup Text");
        whiteMaterial = MaterialOver(boxShader, square, "Request Popup Boxes");
        discMaterial = MaterialOver(boxShader, round, "Request Popup Discs");
        font = Scripting::GetOrCreateManagedObject(madeFont);
        white = Scripting::GetOrCreateManagedObject(square);
        disc = Scripting::GetOrCreateManagedObject(round);
        return ok;
    }
};

// What a popup shows besides its backdrop: its picture's colour and shape, its caption (0 for none)
// and whether it has a second label.
struct PopupLook
{
    ColorRGBAf colour;
    bool round;
    int32_t caption;
    const char* captionText;
    bool second;
};
// By popup field 0 to 14; the level (1) and variant (11) popups are made by their own steps.
const PopupLook kPopupLooks[kRequestPopupCount] = {
    {kGreen, true, kRequestMissionCaption, "Mission completed", false},
    {kGold, true, 0, nullptr, false},
    {kGold, true, kRequestMissionSetCaption, "Mission set completed", false},
    {kPurple, false, kRequestUnlockedCaption, "Unlocked", false},
    {kBlue, true, 0, nullptr, false},
    {kGold, true, kRequestFreeCoinsCaption, "Free coins", false},
    {kGold, false, 0, nullptr, false},
    {kGold, true, 0, nullptr, true},
    {kCyan, true, kRequestVideoCaption, "Video reward", false},
    {kGold, true, 0, nullptr, false},
    {kBronze, true, 0, nullptr, true},
    {kGreen, true, 0, nullptr, true},
    {kGreen, true, 0, nullptr, false},
    {kPurple, false, kRequestWordCaption, "Daily word", false},
    {kBlue, true, 0, nullptr, false}};

// The level popup: the container holding the backdrop, the title and its star, the level label in
// its frame and the two reward icons.
void MakeLevelPopup(RequestPopupMaker& make, GameObject* root, QorvObject* popup)
{
    GameObject* container = make.Node("Container", root, Vector3f(-100, 0, 0));
    make.Set(popup, "background",
             make.Box("Backdrop", container, Vector3f(0, kMiddleY, 0), 200, kBackHeight, kBackColour, 1, true));
    make.SetObject(popup, "container", container);
    make.Set(popup, "titleLabel", make.Label("Title", root, Vector3f(-16, kMiddleY, -1), 110, kCaptionColour, "", true));
    GameObject* star = nullptr;
    make.Picture("Title Star", root, Vector3f(-64, kMiddleY, 0), 26, kGold, true, 3, &star);
    make.SetObject(popup, "titleIcon", star);
    GameObject* frame = nullptr;
    make.Picture("Level Frame", root, Vector3f(62, kMiddleY, 0), 64, ColorRGBAf(0.2f, 0.3f, 0.6f, 1), false, 2, &frame);
    make.SetObject(popup, "levelFrame", frame);
    make.Set(popup, "levelLabel", make.Label("Level", root, Vector3f(62, kMiddleY, -1), 64, kTextColour));
    GameObject* coin = nullptr;
    GameObject* key = nullptr;
    make.Picture("Reward Coin", root, Vector3f(-61, -31, 0), 20, kGold, true, 4, &coin);
    make.Picture("Reward Key", root, Vector3f(-71, -31, 0), 20, kCyan, false, 4, &key);
    make.SetObject(popup, "rewardIconA", coin);
    make.SetObject(popup, "rewardIconB", key);
    if (key != nullptr)
        key->SetActive(false);
}

// The variant popup: part A (its main label and the green disc) and part B (its second label and
// the red disc) over one backdrop.
void MakeVariantPopup(RequestPopupMaker& make, GameObject* root, QorvObject* popup)
{
    make.Set(popup, "background",
             make.Box("Backdrop", root, Vector3f(0, kMiddleY, 0), kBackWidth, kBackHeight, kBackColour, 1));
    GameObject* parts[2] = {make.Node("Part A", root, Vector3f(0, 0, 0)), make.Node("Part B", root, Vector3f(0, 0, 0))};
    make.Picture("Picture", parts[0], Vector3f(-140, kMiddleY, 0), 28, kGreen);
    make.Picture("Picture", parts[1], Vector3f(-140, kMiddleY, 0), 28, kRed);
    make.Set(popup, "mainLabel", make.Label("Main", parts[0], Vector3f(10, kMiddleY, -1), 260, kTextColour));
    make.Set(popup, "secondLabel", make.Label("Second", parts[1], Vector3f(10, kMiddleY, -1), 260, kTextColour));
    make.SetObject(popup, "partA", parts[0]);
    make.SetObject(popup, "partB", parts[1]);
    if (parts[1] != nullptr)
        parts[1]->SetActive(false);
}

// Any other popup: the backdrop, the picture at the left (under an icon sprite for the coded and
// badge popups), the caption over the main label or the main label over the second, or the main
// label alone.
void MakePlainPopup(RequestPopupMaker& make, int32_t index, GameObject* root, QorvObject* popup)
{
    const PopupLook& look = kPopupLooks[index];
    make.Set(popup, "background",
             make.Box("Backdrop", root, Vector3f(0, kMiddleY, 0), kBackWidth, kBackHeight, kBackColour, 1));
    const Vector3f iconAt(-140, kMiddleY, 0);
    if (index == 9 || index == 10)
    {
        GameObject* icon = make.Node("Icon", root, iconAt);
        QorvObject* sprite = make.Script(icon, "UISprite");
        make.Widget(sprite, 28, 28, 2, ColorRGBAf(1, 1, 1, 1));
        make.Set(popup, "iconSprite", sprite);
        make.Picture("Picture", icon, Vector3f(0, 0, 0), 28, look.colour, look.round);
    }
    else
        make.Picture("Picture", root, iconAt, 28, look.colour, look.round);
    const bool twoLines = look.caption != 0 || look.second;
    if (look.caption != 0)
        make.Caption(root, look.caption, look.captionText, -21);
    make.Set(popup, "mainLabel",
             make.Label("Main", root, Vector3f(10, twoLines ? (look.second ? -21.0f : -41.0f) : kMiddleY, -1), 270,
                        kTextColour));
    if (look.second)
        make.Set(popup, "secondLabel", make.Label("Second", root, Vector3f(10, -41, -1), 270, kTextColour));
    if (index == 10)
    {
        // The badge popup widens its backdrop by the padding over its wider label and puts the
        // icon left of the labels.
        const float inset = 0.0f, padding = 70.0f, height = float(kBackHeight);
        const Vector3f iconBase(-22.0f, kMiddleY, 0.0f);
        make.ok = make.ok && SetValueField(popup, "badgeInset", &inset) && SetValueField(popup, "badgePadding", &padding) &&
                  SetValueField(popup, "badgeHeight", &height) && SetValueField(popup, "iconBasePosition", &iconBase);
    }
}
} // namespace GameSceneRequestPopupsData

bool DataBuilderObjects::AddGameSceneRequestPopups(QorvObject* controller, GameObject& holder, FileObjects& objects,
                                                   int64_t& pathID)
{
    using namespace GameSceneRequestPopupsData;
    RequestPopupMaker make{objects, pathID};
    if (!make.Assets())
        return false;
    GameObject* root = make.Node("Request Popups", &holder, Vector3f(0, 0, 0));
    GameObject* top = make.Node("Top", root, Vector3f(0, kCameraHeight, 0));
    if (top == nullptr)
        return false;
    for (int32_t index = 0; index < kRequestPopupCount; ++index)
    {
        const std::string name = "RequestPopup" + std::to_string(index);
        // The slide panel's hidden place (SlidePanel: 65 up, shown 5 down).
        GameObject* popupObject = make.Node(name.c_str(), top, Vector3f(0, 65, 0));
        QorvObject* popup = make.Script(popupObject, "RequestPopupTrace");
        if (!make.ok)
            return false;
        if (index == 1)
            MakeLevelPopup(make, popupObject, popup);
        else if (index == 11)
            MakeVariantPopup(make, popupObject, popup);
        else
            MakePlainPopup(make, index, popupObject, popup);
        if (!make.ok || !SetObjectField(controller, ("requestPopup" + std::to_string(index)).c_str(), popup))
            return false;
        popupObject->SetActive(false);
    }
    // The camera, then the panel last: a level's scripts wake in descending path id order, and the
    // panel is awake before any of its widgets.
    GameObject* cameraHost = make.Node("Request Popup Camera", root, Vector3f(0, 0, -kCameraDistance));
    auto* view = cameraHost != nullptr ? static_cast<Camera*>(AddComponentByName(*cameraHost, "Camera")) : nullptr;
    if (view == nullptr)
    {
        Fail("the request popups' camera cannot be made");
        return false;
    }
    objects[pathID++] = view;
    view->SetOrthographic(true);
    view->SetOrthographicSize(kCameraHeight);
    view->SetNear(0.0f);
    view->SetFar(2.0f * kCameraDistance);
    view->SetClearFlags(Camera::kClearDepthOnly);
    view->SetDepth(kRequestPopupCameraDepth);
    view->SetCullingMask(1u << kRequestPopupLayer);
    make.Script(root, "UIPanel");
    return make.ok;
}
