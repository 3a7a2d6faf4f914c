// The loading scene (WriteLoadingSceneLevel, PlayerDataBuilder.h): the start-up loading screen that
// the player starts in and that loads the game scene.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// A script of the game's class on the object, stored bound with its fields and not woken in the
// builder; its managed instance, null (logged) when the class is missing or it cannot be added.
QorvObject* AddLoadingScript(GameObject& gameObject, const char* className, FileObjects& objects,
                             int64_t& pathID)
{
    QorvClass* klass =
        GetCilManagerPtr() != nullptr
            ? Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className)
            : nullptr;
    CilScript* script = klass != nullptr ? AddResolvedGameScript(klass, objects, pathID++) : nullptr;
    QorvObject* added =
        script != nullptr ? AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) : nullptr;
    if (added == nullptr)
        Fail(std::string("the loading scene cannot hold a ") + className);
    return added;
}

// A widget's size in screen pixels, its depth and its colour.
bool SetWidget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
{
    const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    return widget != nullptr && SetIntField(widget, "mWidth", width) &&
           SetIntField(widget, "mHeight", height) && SetIntField(widget, "mDepth", depth) &&
           SetValueField(widget, "mColor", rgba);
}

// The label draws with the dynamic font at the size in pixels, through the text material.
bool SetLabelFont(QorvObject* label, Object* font, Material* material, int32_t size)
{
    return SetObjectField(label, "mTrueTypeFont", Scripting::GetOrCreateManagedObject(font)) &&
           (material == nullptr ||
            SetObjectField(label, "mMaterial", Scripting::GetOrCreateManagedObject(material))) &&
           SetIntField(label, "mFontSize", size);
}

// The labels' material: the player's UI text shader over the font's glyph texture; null without
// the shader (the labels then take the font's own material).
Material* MakeTextMaterial(Object* font, FileObjects& objects, int64_t& pathID)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kLoadingSceneTextShader) : nullptr;
    Texture* glyphs = static_cast<TextRendering::Font*>(font)->GetTexture();
    if (shader == nullptr || glyphs == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, 0);
    if (material == nullptr)
        return nullptr;
    material->SetName("Loading Text");
    material->SetTexture(FastPropertyName("_MainTex").index, glyphs);
    objects[pathID++] = material;
    return material;
}

// A white 2 x 2 texture that the UI's textured widgets tint with their colour, recorded.
Texture2D* MakeWhiteTexture(const char* name, FileObjects& objects, int64_t pathID)
{
    if (Texture2D::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
        return nullptr;
    auto* white = Make<Texture2D>();
    if (white == nullptr || !white->InitTexture(2, 2, kTexFormatRGBA32))
    {
        if (white != nullptr)
            Object::DeleteObjectInternal(white);
        return nullptr;
    }
    white->SetName(name);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            white->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
    white->Apply(false, false);
    objects[pathID] = white;
    return white;
}

bool MakeLoadingScreenAssets(FileObjects& objects)
{
    return MakeWhiteTexture(kLoadingScreenTextureName, objects, kLoadingScreenTexturePathID) != nullptr;
}

// The loading screen's assets file open under its name while the loading scene is written, so
// that the scene's references to its texture are written as references into that file; closed
// again at the end, with what was read from it.
class OpenLoadingScreenAssets
{
public:
    explicit OpenLoadingScreenAssets(const std::string& folder)
    {
        OpenFont(folder);
        PersistentManager& manager = *GetPersistentManagerInstance();
        manager.UnloadStream(kLoadingScreenAssetsFile, true);
        const std::string path = folder + "/" + kLoadingScreenAssetsFile;
        m_Open = manager.LoadExternalStream(kLoadingScreenAssetsFile, path.c_str(), 0);
        if (!m_Open)
        {
            Fail(path + ": cannot be opened");
            return;
        }
        const int32_t id = manager.GetInstanceIDFromPathAndLocalIdentifier(kLoadingScreenAssetsFile,
                                                                           kLoadingScreenTexturePathID);
        m_Read = Object::IDToPointer(id) == nullptr;
        m_Texture = PPtr<Texture2D>(id).Dereference();
        m_ReadID = id;
        if (m_Texture == nullptr)
            Fail(path + ": has no texture at path id " + std::to_string(kLoadingScreenTexturePathID));
    }
    ~OpenLoadingScreenAssets()
    {
        if (m_FontRead)
            if (Object* object = Object::IDToPointer(m_FontID))
                Object::DeleteObjectInternal(object);
        if (m_FontOpen)
            GetPersistentManagerInstance()->UnloadStream(kBuiltinResourcesFile, true);
        if (m_Read)
            if (Object* object = Object::IDToPointer(m_ReadID))
                Object::DeleteObjectInternal(object);
        if (m_Open)
            GetPersistentManagerInstance()->UnloadStream(kLoadingScreenAssetsFile, true);
    }
    OpenLoadingScreenAssets(const OpenLoadingScreenAssets&) = delete;
    OpenLoadingScreenAssets& operator=(const OpenLoadingScreenAssets&) = delete;
    Texture2D* Texture() const { return m_Texture; }
    // The built-in font; null (logged) when the folder's built-in resources have none.
    Object* Font() const { return m_Font; }

private:
    // The folder's built-in resources, open under the name the player knows them by.
    void OpenFont(const std::string& folder)
    {
        PersistentManager& manager = *GetPersistentManagerInstance();
        manager.UnloadStream(kBuiltinResourcesFile, true);
        const std::string path = folder + "/vexel default resources";
        m_FontOpen = manager.LoadExternalStream(kBuiltinResourcesFile, path.c_str(), 0);
        if (!m_FontOpen)
        {
            Fail(path + ": cannot be opened");
            return;
        }
        m_FontID = manager.GetInstanceIDFromPathAndLocalIdentifier(kBuiltinResourcesFile, kBuiltinFontPathID);
        m_FontRead = Object::IDToPointer(m_FontID) == nullptr;
        m_Font = PPtr<Object>(m_FontID).Dereference();
        if (m_Font == nullptr)
            Fail(path + ": has no font at path id " + std::to_string(kBuiltinFontPathID));
    }
    bool m_FontOpen = false;
    bool m_FontRead = false;
    int32_t m_FontID = 0;
    Object* m_Font = nullptr;
    bool m_Open = false;
    bool m_Read = false;
    int32_t m_ReadID = 0;
    Texture2D* m_Texture = nullptr;
};

bool MakeLoadingScene(Texture2D* white, Object* font, FileObjects& objects)
{
    if (CilScript::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        Camera::GetTypeStatic()->typeIndex == kUndefinedTypeIndex || GetCilManagerPtr() == nullptr)
    {
        Fail("the loading scene needs the scripting bridge with the game's scripts and the camera class");
        return false;
    }
    int64_t pathID = 1;
    GameObject* screen = AddGameObject(kLoadingSceneRoot, nullptr, Vector3f(0, 0, 0), objects, pathID);
    // The camera is not under the scaled UI root: a camera's view follows its transform's scale.
    GameObject* camera =
        screen != nullptr ? AddGameObject("Camera", screen, Vector3f(0, 0, -1), objects, pathID) : nullptr;
    GameObject* root =
        screen != nullptr ? AddGameObject("UI Root", screen, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* panel =
        root != nullptr ? AddGameObject("Panel", root, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    if (white == nullptr || camera == nullptr || panel == nullptr)
        return false;
    Vexel::Component* view = AddComponentByName(*camera, "Camera");
    if (view == nullptr)
    {
        Fail("the loading scene's camera cannot be made");
        return false;
    }
    objects[pathID++] = view;
    // Drawn after the game's camera, clearing what it drew: the loading screen covers the game
    // scene while it loads below.
    Camera& lens = static_cast<Camera&>(*view);
    lens.SetOrthographic(true);
    lens.SetOrthographicSize(1.0f);
    lens.SetNear(-10.0f);
    lens.SetFar(10.0f);
    lens.SetDepth(kLoadingSceneCameraDepth);
    lens.SetClearFlags(Camera::kClearSolidColor);
    lens.SetBackgroundColor(ColorRGBAf(0.05f, 0.07f, 0.12f, 1.0f));

    // The first scene stays the active one: its lighting environment is the game's.
    if (RenderSettings* settings = MakeGameRenderSettings())
        objects[pathID++] = settings;

    GameObject* background = AddGameObject("Background", panel, Vector3f(0, 0, 0), objects, pathID);
    GameObject* title = AddGameObject("Title", panel, Vector3f(0, 133, 0), objects, pathID);
    GameObject* heading = AddGameObject("Heading", panel, Vector3f(0, 100, 0), objects, pathID);
    GameObject* body = AddGameObject("Body", panel, Vector3f(0, 40, 0), objects, pathID);
    GameObject* bar = AddGameObject("Progress Bar", panel, Vector3f(0, -200, 0), objects, pathID);
    GameObject* track =
        bar != nullptr ? AddGameObject("Track", bar, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* fill =
        bar != nullptr ? AddGameObject("Fill", bar, Vector3f(-300, 0, 0), objects, pathID) : nullptr;
    if (background == nullptr || title == nullptr || heading == nullptr || body == nullptr ||
        track == nullptr || fill == nullptr)
        return false;

    // Scripts wake in descending path id order: the toolkit's root, camera and panel last-made
    // wake first, the widgets after them and the loader, which finds them set up, at the end.
    QorvObject* loader = AddLoadingScript(*screen, "LevelLoader", objects, pathID);
    QorvObject* backgroundWidget = AddLoadingScript(*background, "UITexture", objects, pathID);
    QorvObject* trackWidget = AddLoadingScript(*track, "UITexture", objects, pathID);
    QorvObject* fillWidget = AddLoadingScript(*fill, "UITexture", objects, pathID);
    QorvObject* titleLabel = AddLoadingScript(*title, "UILabel", objects, pathID);
    QorvObject* headingLabel = AddLoadingScript(*heading, "UILabel", objects, pathID);
    QorvObject* bodyLabel = AddLoadingScript(*body, "UILabel", objects, pathID);
    QorvObject* progress = AddLoadingScript(*bar, "UIProgressBar", objects, pathID);
    QorvObject* uiPanel = AddLoadingScript(*panel, "UIPanel", objects, pathID);
    QorvObject* uiCamera = AddLoadingScript(*camera, "UICamera", objects, pathID);
    QorvObject* uiRoot = AddLoadingScript(*root, "UIRoot", objects, pathID);
    if (loader == nullptr || backgroundWidget == nullptr || trackWidget == nullptr || fillWidget == nullptr ||
        titleLabel == nullptr || headingLabel == nullptr || bodyLabel == nullptr || progress == nullptr ||
        uiPanel == nullptr || uiCamera == nullptr || uiRoot == nullptr)
        return false;
    // The screen lies on the UI layer, the only one its camera draws: the game scene loading
    // beside it stays out of its view.
    for (const auto& [id, object] : objects)
        if (object->Is<GameObject>())
            static_cast<GameObject*>(object)->SetLayer(uint32_t(kLoadingSceneLayer));
    lens.SetCullingMask(1u << kLoadingSceneLayer);
    QorvObject* texture = Scripting::GetOrCreateManagedObject(white);
    Material* text = MakeTextMaterial(font, objects, pathID);
    // The fill grows from the bar's left end (its pivot on the left) as the bar's value rises.
    constexpr int32_t kPivotLeft = 3;
    const bool set =
        SetWidget(backgroundWidget, 1136, 640, 0, ColorRGBAf(0.12f, 0.2f, 0.32f, 1.0f)) &&
        SetObjectField(backgroundWidget, "mTexture", texture) &&
        SetWidget(trackWidget, 604, 28, 1, ColorRGBAf(0.02f, 0.03f, 0.05f, 1.0f)) &&
        SetObjectField(trackWidget, "mTexture", texture) &&
        SetWidget(fillWidget, 600, 24, 2, ColorRGBAf(1.0f, 0.82f, 0.0f, 1.0f)) &&
        SetIntField(fillWidget, "mPivot", kPivotLeft) && SetObjectField(fillWidget, "mTexture", texture) &&
        SetWidget(titleLabel, 800, 40, 3, ColorRGBAf(1.0f, 0.82f, 0.0f, 1.0f)) &&
        SetWidget(headingLabel, 800, 40, 3, ColorRGBAf(1, 1, 1, 1)) &&
        SetWidget(bodyLabel, 900, 120, 3, ColorRGBAf(1, 1, 1, 1)) &&
        SetLabelFont(titleLabel, font, text, 36) && SetLabelFont(headingLabel, font, text, 28) &&
        SetLabelFont(bodyLabel, font, text, 28) && SetObjectField(progress, "mFG", fillWidget) &&
        SetObjectField(progress, "mBG", trackWidget) && SetObjectField(loader, "TitleLabel", titleLabel) &&
        SetObjectField(loader, "HeadingLabel", headingLabel) &&
        SetObjectField(loader, "BodyLabel", bodyLabel) && SetObjectField(loader, "ProgressBar", progress) &&
        SetObjectField(loader, "Background", backgroundWidget);
    if (!set)
        Fail("the loading screen's widgets cannot be set up");
    return set;
}
} // namespace

bool WriteLoadingScreenAssets(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the loading screen's assets need the persistent manager");
    return WriteObjects(folder, kLoadingScreenAssetsFile, &MakeLoadingScreenAssets);
}

bool WriteLoadingSceneLevel(const char* folder, const char* name)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the loading scene needs the persistent manager");
    const GameScriptsScope scripts;
    const OpenLoadingScreenAssets assets(folder);
    // The level's texture lies in the loading screen's assets file: the level's preloaded assets
    // list it, so it is loaded before the level's scripts read their fields.
    // So is the text material's shader: a shader first read while the game scene loads on the
    // loading thread would wait for that load, and the game scene would wake in the middle of the
    // loading screen's frame.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* textShader = mapper != nullptr ? mapper->FindShader(kLoadingSceneTextShader) : nullptr;
    std::vector<Object*> preloaded = {assets.Texture(), assets.Font()};
    if (textShader != nullptr)
        preloaded.push_back(textShader);
    if (assets.Font() != nullptr)
        if (Texture* glyphs = static_cast<TextRendering::Font*>(assets.Font())->GetTexture())
            preloaded.push_back(glyphs);
    if (assets.Texture() == nullptr || assets.Font() == nullptr || !WriteFirstSharedAssets(folder, preloaded))
        return false;
    return WriteObjects(folder, name,
                        [&assets](FileObjects& objects)
                        { return MakeLoadingScene(assets.Texture(), assets.Font(), objects); });
}
