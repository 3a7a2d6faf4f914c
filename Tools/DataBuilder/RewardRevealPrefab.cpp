// The reward popup of the screen prefabs (AddRewardRevealPopup, DataBuilderObjects.h): the game's
// RewardRevealScreen on the popup's root over its parts, and the prefabs it builds its models,
// icons, cards and particle effects from, each a root of its own in the prefab file. The popup
// brings the camera that draws it: the screen controller's popup parent lies far from every other
// camera's view. Its labels print with a dynamic font over Liberation Sans stored in the file, with
// the toolkit's text shader, as the HUD's; its boxes, icons and card backs are a white 2 x 2 texture
// tinted by their widget colour; each box lifts its lid with a legacy "Open" clip.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// Where the popup's prefabs and their script assets lie in the prefab file: far above the other
// prefabs' path ids (the popup's root and its parts lie at the popup's own path id and after it).
constexpr int64_t kRewardScriptPathID = 5000;
constexpr int64_t kRewardPartsPathID = 5100;

// The tap areas of the popup in its panel's pixels: the box and the continue tap cover the middle,
// the store buttons the strip below the box.
constexpr float kTapAreaSize[3] = {400.0f, 300.0f, 1.0f};
constexpr float kButtonSize[3] = {180.0f, 60.0f, 1.0f};
// The widget depths of the tap areas in the popup's panel: of the enabled ones over the middle a
// tap goes to the box's while it can be opened, else to the continue tap.
constexpr int32_t kOpenTapDepth = 3;
constexpr int32_t kContinueTapDepth = 2;
constexpr int32_t kDoubleTapDepth = 1;
constexpr int32_t kLabelFontSize = 24;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The popup's camera: orthographic over the popup's 640 virtual pixels of height (its layout runs
// from -320 to 320), in front of the popup's plane; its clip planes take in the first holder's
// model (180 pixels behind the plane) and leave out the holders parked 9,370 pixels along Z.
// Drawn after the run's cameras (the HUD's at 10) and under the loading screen's, clearing to a
// dark blue: the popup fills the screen, and the run's camera, which the screen controller turns
// off under a full screen such as the results, no longer clears what the frames before drew.
constexpr float kCameraHeight = 320.0f;
constexpr float kCameraDistance = 500.0f;
constexpr float kCameraFar = 1000.0f;
constexpr float kCameraDepth = 20.0f;
const ColorRGBAf kCameraBackground(0.08f, 0.1f, 0.2f, 1.0f);
// The layer the screen controller's popup parent gives the popup (the default one), the only one
// the popup's camera draws.
constexpr int32_t kPopupLayer = 0;

// The "Open" clip: the lid rises and tips back over its length, then stays open.
constexpr float kOpenClipLength = 0.4f;
constexpr int32_t kClampForever = 8;

// A box prefab: its body and lid sizes in pixels and colours.
struct BoxLook
{
    const char* name;
    float bodyWidth;
    float bodyHeight;
    ColorRGBAf body;
    ColorRGBAf lid;
};
const BoxLook kSmallBox = {"Small Box", 120, 90, ColorRGBAf(0.75f, 0.45f, 0.15f, 1), ColorRGBAf(0.95f, 0.7f, 0.2f, 1)};
const BoxLook kLargeBox = {"Large Box", 170, 120, ColorRGBAf(0.55f, 0.2f, 0.65f, 1), ColorRGBAf(0.85f, 0.5f, 0.95f, 1)};
constexpr float kLidHeight = 30.0f;
constexpr float kLidOverhang = 16.0f;
constexpr float kLidRise = 90.0f;
constexpr float kLidTilt = 25.0f;
// The icons: a square of this size, coloured by kind.
constexpr int32_t kIconSize = 70;
// The card's back behind its labels.
constexpr int32_t kCardWidth = 440;
constexpr int32_t kCardHeight = 200;

struct RewardPopupMaker
{
    FileObjects& objects;
    int64_t pathID = kRewardPartsPathID;
    int64_t scriptPathID = kRewardScriptPathID;
    std::map<std::string, CilScript*> scripts;
    QorvObject* font = nullptr;
    QorvObject* textMaterial = nullptr;
    QorvObject* white = nullptr;
    QorvObject* boxMaterial = nullptr;
    bool ok = true;

    explicit RewardPopupMaker(FileObjects& made) : objects(made) {}

    CilScript* ScriptOf(const char* className)
    {
        auto found = scripts.find(className);
        if (found != scripts.end())
            return found->second;
        QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        CilScript* script = klass != nullptr ? AddResolvedGameScript(klass, objects, scriptPathID++) : nullptr;
        if (script == nullptr)
        {
            Fail(std::string("the reward popup needs the game's class ") + className);
            ok = false;
        }
        scripts[className] = script;
        return script;
    }
    QorvObject* Script(GameObject* gameObject, const char* className)
    {
        CilScript* script = gameObject != nullptr ? ScriptOf(className) : nullptr;
        QorvObject* added = script != nullptr ? AddUnwokenScriptComponent(*gameObject, *script, objects, pathID++) : nullptr;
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
    static QorvObject* Managed(Object* object) { return object != nullptr ? Scripting::GetOrCreateManagedObject(object) : nullptr; }
    void Set(QorvObject* instance, const char* field, QorvObject* value)
    {
        ok = ok && SetObjectField(instance, field, value);
    }
    void SetObject(QorvObject* instance, const char* field, GameObject* value) { Set(instance, field, Managed(value)); }
    BoxCollider* Box(GameObject* gameObject, const float (&size)[3])
    {
        auto* box = gameObject != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*gameObject, "BoxCollider"))
                                          : nullptr;
        if (box == nullptr)
        {
            Fail("the reward popup's tap areas cannot be made");
            ok = false;
            return nullptr;
        }
        objects[pathID++] = box;
        box->SetSize(Vector3f(size[0], size[1], size[2]));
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
    // The labels' font, its glyph texture and material, the boxes' white texture and material.
    bool Assets()
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* textShader = mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kTextShaderName) : nullptr;
        Shader* boxShader = mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kDefaultShaderName) : nullptr;
        if (textShader == nullptr || boxShader == nullptr)
        {
            Fail("the reward popup needs the toolkit's text and default shaders");
            return false;
        }
        auto* madeFont = Asset<TextRendering::Font>();
        auto* glyphs = Asset<Texture2D>();
        auto* madeWhite = Asset<Texture2D>();
        if (!ok)
            return false;
        std::vector<char>& data = madeFont->GetImpl().m_FontData;
        std::ifstream file(kFontFile, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty())
        {
            Fail(std::string("the reward popup's font file cannot be read: ") + kFontFile);
            return false;
        }
        madeFont->SetName("Reward Font");
        madeFont->m_FontSize = kLabelFontSize;
        madeFont->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        madeFont->GetImpl().m_FontNames = {"Liberation Sans"};
        glyphs->SetName("Reward Font");
        if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0))
            return false;
        madeFont->m_Texture = PPtr<Texture>(glyphs);
        madeFont->AwakeFromLoad(kAwakeFromLoadDefault);
        madeWhite->SetName("Reward White");
        if (!madeWhite->InitTexture(2, 2, kTexFormatRGBA32, 0))
            return false;
        const ColorRGBAf pixels[4] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1),
                                      ColorRGBAf(1, 1, 1, 1)};
        madeWhite->SetPixels(0, 0, 2, 2, 4, pixels);
        madeWhite->Apply(false, false);
        Material* text = Material::CreateMaterial(textShader, 0);
        Material* boxes = Material::CreateMaterial(boxShader, 0);
        if (text == nullptr || boxes == nullptr)
            return false;
        text->SetName("Reward Text");
        text->SetTexture(FastPropertyName("_MainTex").index, glyphs);
        objects[pathID++] = text;
        boxes->SetName("Reward Boxes");
        boxes->SetTexture(FastPropertyName("_MainTex").index, madeWhite);
        objects[pathID++] = boxes;
        font = Managed(madeFont);
        textMaterial = Managed(text);
        white = Managed(madeWhite);
        boxMaterial = Managed(boxes);
        return true;
    }
    void Widget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        ok = ok && widget != nullptr && SetIntField(widget, "mWidth", width) && SetIntField(widget, "mHeight", height) &&
             SetIntField(widget, "mDepth", depth) && SetValueField(widget, "mColor", &colour);
    }
    QorvObject* Label(const char* name, GameObject* parent, const Vector3f& position, int32_t width,
                      int32_t size = kLabelFontSize)
    {
        QorvObject* label = Script(Node(name, parent, position), "UILabel");
        Widget(label, width, size + 4, 5, ColorRGBAf(1, 1, 1, 1));
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) && SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", size);
        return label;
    }
    // A box of the white texture in the colour on `host`.
    QorvObject* Tint(GameObject* host, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        QorvObject* box = Script(host, "UITexture");
        Widget(box, width, height, depth, colour);
        ok = ok && SetObjectField(box, "mTexture", white) && SetObjectField(box, "mMat", boxMaterial);
        return box;
    }
    QorvObject* Tint(const char* name, GameObject* parent, const Vector3f& position, int32_t width, int32_t height,
                     int32_t depth, const ColorRGBAf& colour)
    {
        return Tint(Node(name, parent, position), width, height, depth, colour);
    }
    // A tap area whose click sends `function` to the receiver. Its widget draws nothing and gives
    // the area its raycast depth in the popup's panel: the popup's camera also reaches the colliders
    // of the screen under the popup (the results screen's tap area), and a tap goes to the deepest
    // of the colliders it hits.
    BoxCollider* Tap(const char* name, GameObject* parent, const Vector3f& position, const float (&size)[3],
                     GameObject* receiver, const char* function, int32_t depth)
    {
        GameObject* area = Node(name, parent, position);
        BoxCollider* box = Box(area, size);
        Widget(Script(area, "UIWidget"), int32_t(size[0]), int32_t(size[1]), depth, ColorRGBAf(1, 1, 1, 1));
        if (function != nullptr)
        {
            QorvObject* message = Script(area, "UIButtonMessage");
            SetObject(message, "target", receiver);
            Set(message, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(function)));
        }
        return box;
    }
    // A managed array of the field's element type holding the objects.
    void SetArray(QorvObject* instance, const char* field, const std::vector<QorvObject*>& elements)
    {
        const QorvField* record = instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, field) : nullptr;
        if (record == nullptr)
        {
            Fail(std::string("the reward popup's class has no array ") + field);
            ok = false;
            return;
        }
        QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(record));
        QorvArray* array =
            qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), int32_t(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
            qorv::codegen::ArrayElement<QorvObject*>(array, int32_t(i)) = elements[i];
        Set(instance, field, reinterpret_cast<QorvObject*>(array));
    }

    // The prefabs the screen instantiates: plain roots of the file.
    // A box: its body and lid, and the legacy animation of its "Open" clip, which lifts the lid
    // and tips it back.
    GameObject* BoxPrefab(const BoxLook& look)
    {
        GameObject* box = Node(look.name, nullptr);
        const Vector3f closed(0, (look.bodyHeight + kLidHeight) * 0.5f, 0);
        Tint("Body", box, Vector3f(0, 0, 0), int32_t(look.bodyWidth), int32_t(look.bodyHeight), 2, look.body);
        Tint("Lid", box, closed, int32_t(look.bodyWidth + kLidOverhang), int32_t(kLidHeight), 3, look.lid);
        auto* animation = box != nullptr ? static_cast<Animation*>(AddComponentUnchecked(*box, ClassID::Animation)) : nullptr;
        auto* clip = animation != nullptr ? static_cast<AnimationClip*>(Object::Produce(
                                                AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault))
                                          : nullptr;
        if (clip == nullptr)
        {
            Fail("the reward popup's boxes cannot have their animation and clip");
            ok = false;
            return box;
        }
        objects[pathID++] = animation;
        objects[pathID++] = clip;
        clip->SetName("Open");
        clip->m_Legacy = true;
        clip->m_WrapMode = kClampForever;
        clip->SetSampleRate(30.0f);
        Vector3Curve rise;
        rise.path = "Lid";
        rise.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, closed));
        rise.curve.AddKey(KeyframeTpl<Vector3f>(kOpenClipLength, closed + Vector3f(-look.bodyWidth * 0.2f, kLidRise, 0)));
        clip->m_PositionCurves.push_back(rise);
        Vector3Curve tilt;
        tilt.path = "Lid";
        tilt.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
        tilt.curve.AddKey(KeyframeTpl<Vector3f>(kOpenClipLength, Vector3f(0, 0, kLidTilt)));
        clip->m_EulerCurves.push_back(tilt);
        clip->NotifyUsers();
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
        animation->m_PlayAutomatically = false;
        return box;
    }
    // An icon or model: a square of the colour.
    GameObject* Icon(const char* name, const ColorRGBAf& colour, int32_t size = kIconSize)
    {
        GameObject* icon = Node(name, nullptr);
        Tint(icon, size, size, 4, colour);
        return icon;
    }
    GameObject* Particles(const char* name)
    {
        GameObject* root = Node(name, nullptr);
        GameObject* sparks = Node("Sparks", root);
        ParticleSystem* system = sparks != nullptr ? AddParticleSystem(*sparks, objects, pathID) : nullptr;
        if (system == nullptr)
        {
            Fail("the reward popup's particle effects cannot be made");
            ok = false;
            return nullptr;
        }
        SetArray(Script(root, "FadingParticleEffect"), "particleSystems", {Managed(system)});
        return root;
    }
    // The card: its panel, its six sections and their labels; `component` is its RewardCard.
    GameObject* Card(const char* name = "RewardCard", QorvObject** component = nullptr)
    {
        GameObject* root = Node(name, nullptr);
        Script(root, "UIPanel");
        QorvObject* card = Script(root, "RewardCard");
        if (component != nullptr)
            *component = card;
        Tint("Back", root, Vector3f(0, 0, 0), kCardWidth, kCardHeight, 1, ColorRGBAf(0.1f, 0.2f, 0.45f, 1));
        const char* sectionFields[] = {"plainSection", "jackpotSection", "goalSection",
                                       "levelSection", "codeSection",    "doubleSection"};
        const char* sectionNames[] = {"Plain", "Jackpot", "Goal", "Level", "Code", "Double"};
        GameObject* sections[6] = {};
        for (int32_t i = 0; i < 6; ++i)
        {
            sections[i] = Node(sectionNames[i], root);
            SetObject(card, sectionFields[i], sections[i]);
        }
        const struct
        {
            int32_t section;
            const char* field;
            const char* name;
            float y;
        } labels[] = {{0, "mainLabel", "Main", 10},
                      {0, "subLabel", "Sub", -20},
                      {1, "jackpotTitleLabel", "Jackpot Title", 20},
                      {1, "jackpotAmountLabel", "Jackpot Amount", -10},
                      {2, "goalTitleLabel", "Goal Title", 30},
                      {2, "goalKindLabel", "Goal Kind", 0},
                      {2, "goalAmountLabel", "Goal Amount", -30},
                      {3, "levelTitleLabel", "Level Title", 60},
                      {3, "levelTypeLabel", "Level Type", 30},
                      {3, "levelNumberLabel", "Level Number", 0},
                      {3, "levelTextLabel", "Level Text", -30},
                      {3, "levelNameLabel", "Level Name", -60},
                      {3, "levelNoteLabel", "Level Note", -90},
                      {4, "codeLabel", "Code Line", 20},
                      {4, "codeShadowLabel", "Code Shadow", 18},
                      {4, "codeCharsLabel", "Code Characters", -20},
                      {5, "doubleTitleLabel", "Double Title", 45},
                      {5, "doubleSubLabel", "Double Sub", 15},
                      {5, "doubleAmountLabel", "Double Amount", -15},
                      {5, "doubleItemLabel", "Double Item", -45}};
        for (const auto& label : labels)
            Set(card, label.field, Label(label.name, sections[label.section], Vector3f(0, label.y, 0), 400));
        return root;
    }
};

// The popup's camera under its root, with the toolkit's event camera so that taps reach the
// popup's tap areas.
void AddCamera(RewardPopupMaker& make, GameObject& root)
{
    GameObject* host = make.Node("Reward Camera", &root, Vector3f(0, 0, -kCameraDistance));
    auto* view = host != nullptr ? static_cast<Camera*>(AddComponentByName(*host, "Camera")) : nullptr;
    if (view == nullptr)
    {
        Fail("the reward popup cannot have a camera");
        make.ok = false;
        return;
    }
    make.objects[make.pathID++] = view;
    view->SetOrthographic(true);
    view->SetOrthographicSize(kCameraHeight);
    view->SetNear(0.0f);
    view->SetFar(kCameraFar);
    view->SetClearFlags(Camera::kClearSolidColor);
    view->SetBackgroundColor(kCameraBackground);
    view->SetDepth(kCameraDepth);
    view->SetCullingMask(1u << kPopupLayer);
    make.Script(host, "UICamera");
}

// The screen's sizes and turns of its models, icons and card for the popup's flat parts: drawn
// as they are made, facing the camera; the icons grow by half as they rise, a jackpot's by three
// quarters, and the spin of an icon ends facing the camera.
void SetScreenLooks(RewardPopupMaker& make, QorvObject* screen)
{
    const Vector3f one(1, 1, 1);
    const Vector3f none(0, 0, 0);
    const Vector3f grow(1.5f, 1.5f, 1);
    const struct
    {
        const char* field;
        Vector3f value;
    } values[] = {{"modelScale", one},
                  {"modelRotation", none},
                  {"iconScale", one},
                  {"iconRotation", Vector3f(0, -60, 0)},
                  {"jackpotIconScale", one},
                  {"jackpotIconRotation", none},
                  {"coinGrowScale", grow},
                  {"iconGrowScale", grow},
                  {"jackpotGrowScale", Vector3f(1.75f, 1.75f, 1)},
                  {"jackpotDropOffset", Vector3f(0, 40, 0)},
                  {"modelExitOffset", Vector3f(0, -800, 0)}};
    for (const auto& entry : values)
        make.ok = make.ok && SetValueField(screen, entry.field, &entry.value);
}
} // namespace

bool DataBuilderObjects::AddRewardRevealPopup(FileObjects& objects, const char* name, int64_t rootPathID)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        ParticleSystem::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        Camera::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the reward popup needs the scripting manager, the physics, particle, camera and animation classes");
        return false;
    }
    RewardPopupMaker make(objects);
    // The prefabs the screen instantiates, roots of their own, and their assets: the popup's fields
    // refer to them wherever they lie in the file (a reference to an object its load has not read is
    // loaded when the popup's screen wakes).
    if (!make.Assets())
        return false;
    GameObject* smallBox = make.BoxPrefab(kSmallBox);
    GameObject* largeBox = make.BoxPrefab(kLargeBox);
    GameObject* goalModel = make.Icon("Goal Model", ColorRGBAf(0.2f, 0.75f, 0.3f, 1), 120);
    GameObject* specialModel = make.Icon("Special Model", ColorRGBAf(0.9f, 0.3f, 0.3f, 1), 120);
    const ColorRGBAf gold(1, 0.84f, 0.1f, 1);
    const ColorRGBAf silver(0.8f, 0.85f, 0.9f, 1);
    const struct
    {
        const char* field;
        const char* name;
        ColorRGBAf colour;
    } icons[] = {{"iconDefault", "Reward Icon", gold},
                 {"iconCoinsJackpot", "Jackpot Icon", gold},
                 {"iconItem1", "Item Icon 1", ColorRGBAf(0.3f, 0.8f, 1, 1)},
                 {"iconItem3", "Item Icon 3", ColorRGBAf(0.3f, 1, 0.5f, 1)},
                 {"iconItem15", "Item Icon 15", ColorRGBAf(1, 0.5f, 0.2f, 1)},
                 {"iconType7", "Board Icon", ColorRGBAf(0.9f, 0.3f, 0.6f, 1)},
                 {"iconKeys", "Keys Icon", ColorRGBAf(0.2f, 0.5f, 1, 1)}};
    std::vector<GameObject*> iconObjects;
    for (const auto& icon : icons)
        iconObjects.push_back(make.Icon(icon.name, icon.colour));
    const struct
    {
        const char* field;
        const char* name;
        int32_t count;
    } iconLists[] = {{"iconCharacterTokens", "Token Icon ", 4},
                     {"iconUnlocks", "Unlock Icon ", 8},
                     {"iconGoal", "Goal Icon ", 3},
                     {"iconLevels", "Level Icon ", 5}};
    std::vector<std::vector<QorvObject*>> iconListObjects;
    for (const auto& list : iconLists)
    {
        iconListObjects.emplace_back();
        for (int32_t i = 1; i <= list.count; ++i)
            iconListObjects.back().push_back(
                make.Managed(make.Icon((list.name + std::to_string(i)).c_str(), silver)));
    }
    GameObject* card = make.Card();
    // The panel of an outfit reward (kind 9), whose own card stays hidden: a card of its own that
    // names the outfit's character.
    QorvObject* outfitPanel = nullptr;
    make.Card("Outfit Reward Panel", &outfitPanel);
    GameObject* boxParticles = make.Particles("Box Particles");
    GameObject* goalParticles = make.Particles("Goal Particles");
    if (!make.ok)
        return false;

    // The popup's root with its screen and parts, at the popup's own path id (the resource names
    // it) and after it.
    make.pathID = rootPathID;
    const size_t objectsBefore = objects.size();
    const size_t scriptsBefore = make.scripts.size();
    GameObject* root = make.Node(name, nullptr);
    QorvObject* screen = make.Script(root, "RewardRevealScreen");
    if (screen == nullptr)
        return false;
    QorvObject* panel = make.Script(root, "UIPanel");
    make.Set(screen, "screenPanel", panel);
    AddCamera(make, *root);
    SetScreenLooks(make, screen);

    // The holders' root: the first holder's depth of -50 lands on the panel's plane.
    make.SetObject(screen, "modelRoot", make.Node("Models", root, Vector3f(0, 0, 50)));
    make.Set(screen, "titleLabel", make.Label("Title", root, Vector3f(0, 250, 0), 600));
    GameObject* topBar = make.Node("Top Bar", root, Vector3f(0, 290, 0));
    make.SetObject(screen, "topBar", topBar);
    make.Set(screen, "coinBarLabel", make.Label("Coins", topBar, Vector3f(200, 0, 0), 200));
    GameObject* status = make.Node("Status Panel", root);
    make.SetObject(screen, "statusPanel", status);
    make.Set(screen, "statusLabel", make.Label("Status", status, Vector3f(0, -220, -5), 600));
    make.Set(screen, "flashWidget", make.Script(make.Node("Flash", root, Vector3f(0, 0, -6)), "UITexture"));
    make.SetObject(screen, "hint", make.Node("Hint", root, Vector3f(0, -260, 0)));
    make.SetObject(screen, "extraObject", make.Node("Extra", root));
    GameObject* sparkles = make.Node("Sparkles", root);
    make.Script(sparkles, "UIPanel");
    make.SetObject(screen, "sparkleParent", sparkles);

    // The tap areas: the box's, the continue tap over it and the double tap; the three store
    // buttons below the box.
    const Vector3f middle(0, 0, -1);
    make.Set(screen, "openCollider",
             make.Managed(make.Tap("Open Tap", root, middle, kTapAreaSize, root, "OnOpenTapped", kOpenTapDepth)));
    make.Set(screen, "continueCollider",
             make.Managed(make.Tap("Continue Tap", root, middle, kTapAreaSize, root, "OnContinueTapped", kContinueTapDepth)));
    make.Set(screen, "doubleCollider",
             make.Managed(make.Tap("Double Tap", root, middle, kTapAreaSize, root, nullptr, kDoubleTapDepth)));
    const char* buttons[3][3] = {{"Button A", "buttonA", "OnButtonA"},
                                 {"Button B", "buttonB", "OnButtonB"},
                                 {"Button C", "buttonC", "OnButtonC"}};
    for (const auto& button : buttons)
    {
        GameObject* made = make.Node(button[0], root, Vector3f(-90, 46, -1));
        make.Box(made, kButtonSize);
        QorvObject* message = make.Script(made, "UIButtonMessage");
        make.SetObject(message, "target", root);
        make.Set(message, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(button[2])));
        make.SetObject(screen, button[1], made);
    }

    // The double-reward offer with its offer, whose tap accepts it.
    GameObject* offerHost = make.Node("Double Offer", root);
    QorvObject* offer = make.Script(offerHost, "DoubleRewardOffer");
    GameObject* offerObject = make.Node("Offer", offerHost, Vector3f(0, -160, -2));
    make.Box(offerObject, kButtonSize);
    QorvObject* accept = make.Script(offerObject, "UIButtonMessage");
    make.SetObject(accept, "target", offerHost);
    make.Set(accept, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("OnAccept")));
    make.SetObject(offer, "offerObject", offerObject);
    make.Set(screen, "doubleOffer", offer);

    // The prefabs (the variant boxes are the large one).
    make.SetObject(screen, "boxPrefabSmall", smallBox);
    make.SetObject(screen, "boxPrefabLarge", largeBox);
    for (const char* variant : {"variantBoxPrefab1", "variantBoxPrefab2", "variantBoxPrefab3"})
        make.SetObject(screen, variant, largeBox);
    make.SetObject(screen, "goalModelPrefab", goalModel);
    make.SetObject(screen, "specialModelPrefab", specialModel);
    for (size_t i = 0; i < std::size(icons); ++i)
        make.SetObject(screen, icons[i].field, iconObjects[i]);
    for (size_t i = 0; i < std::size(iconLists); ++i)
        make.SetArray(screen, iconLists[i].field, iconListObjects[i]);
    make.SetObject(screen, "cardPrefab", card);
    make.Set(screen, "kind9PanelPrefab", outfitPanel);
    make.SetObject(screen, "particlesPrefab", boxParticles);
    make.SetObject(screen, "goalParticlesPrefab", goalParticles);
    // Every id of the root's run was free: a run that reached the next screen or the prefabs
    // would have replaced their objects.
    const size_t added = objects.size() - objectsBefore;
    if (make.ok && added != size_t(make.pathID - rootPathID) + (make.scripts.size() - scriptsBefore))
    {
        Fail("the reward popup's parts reach the path ids of other objects of the file");
        return false;
    }
    if (!make.ok)
        Fail("the reward popup's parts cannot be made");
    return make.ok;
}
