// The in-run HUD's pause button (AddGameSceneHudPauseButton, DataBuilderObjects.h): a dark box with
// the two bars of a pause sign at the HUD's bottom left, on the HUD's layer, with a collider for the
// taps and the game's change-screen button to the pause screen; it is the HUD's extra button, which
// the HUD's show makes active. The HUD's camera gets the toolkit's event camera, so that its taps
// reach the button.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// The HUD's objects by the names the HUD's builder gives them.
constexpr const char* kHudRootName = "Run HUD";
constexpr const char* kHudCameraName = "HUD Camera";
constexpr const char* kHudBoxMaterialName = "HUD Boxes";
constexpr const char* kHudWhiteName = "HUD White";

template <class T> T* HudObjectNamed(const FileObjects& objects, const char* name)
{
    for (const auto& entry : objects)
        if (entry.second != nullptr && entry.second->Is<T>() && std::string(entry.second->GetName()) == name)
            return static_cast<T*>(entry.second);
    return nullptr;
}

// The managed instance of the object's component of the game's class; null when it has none.
QorvObject* HudScriptOn(GameObject& gameObject, const char* className)
{
    QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
    for (size_t i = 0; klass != nullptr && i < gameObject.GetComponentCount(); ++i)
    {
        Vexel::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->Is<CilBehaviour>())
            continue;
        QorvObject* instance = static_cast<CilBehaviour*>(component)->GetCachedScriptingObject();
        if (instance != nullptr && instance->klass == klass)
            return instance;
    }
    return nullptr;
}

struct PauseButtonMaker
{
    FileObjects& objects;
    int64_t& pathID;
    uint32_t layer;
    bool ok = true;

    QorvObject* Script(GameObject& gameObject, const char* className)
    {
        QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        CilScript* script = klass != nullptr ? AddResolvedGameScript(klass, objects, pathID++) : nullptr;
        QorvObject* added =
            script != nullptr ? AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) : nullptr;
        if (added == nullptr)
        {
            Fail(std::string("the HUD's pause button cannot hold a ") + className);
            ok = false;
        }
        return added;
    }
    GameObject* Node(const char* name, GameObject& parent, const Vector3f& position)
    {
        GameObject* made = AddGameObject(name, &parent, position, objects, pathID);
        if (made == nullptr)
            ok = false;
        else
            made->SetLayer(layer);
        return made;
    }
    // A box widget of the HUD's boxes: the white texture tinted `colour`.
    void Box(const char* name, GameObject& parent, const Vector3f& position, int32_t width, int32_t height,
             int32_t depth, const ColorRGBAf& colour, QorvObject* white, QorvObject* material)
    {
        GameObject* host = Node(name, parent, position);
        QorvObject* box = host != nullptr ? Script(*host, "UITexture") : nullptr;
        ok = ok && box != nullptr && SetIntField(box, "mWidth", width) && SetIntField(box, "mHeight", height) &&
             SetIntField(box, "mDepth", depth) && SetValueField(box, "mColor", &colour) &&
             SetObjectField(box, "mTexture", white) && SetObjectField(box, "mMat", material);
    }
};
} // namespace

bool DataBuilderObjects::AddGameSceneHudPauseButton(FileObjects& objects, int64_t& pathID)
{
    // As the HUD: nothing without the game's classes.
    if (GetCilManagerPtr() == nullptr ||
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "RunHudScreen") == nullptr)
        return true;
    auto* root = HudObjectNamed<GameObject>(objects, kHudRootName);
    auto* camera = HudObjectNamed<GameObject>(objects, kHudCameraName);
    Material* boxes = HudObjectNamed<Material>(objects, kHudBoxMaterialName);
    Texture2D* white = HudObjectNamed<Texture2D>(objects, kHudWhiteName);
    QorvObject* hud = root != nullptr ? HudScriptOn(*root, "RunHudScreen") : nullptr;
    if (hud == nullptr || camera == nullptr || white == nullptr)
    {
        Fail("the HUD's pause button needs the HUD's root, screen, camera and box texture");
        return false;
    }
    PauseButtonMaker make{objects, pathID, root->GetLayer()};
    make.Script(*camera, "UICamera");
    GameObject* button = make.Node("Pause Button", *root, Vector3f(kHudPauseButtonX, kHudPauseButtonY, 0));
    auto* collider =
        button != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*button, "BoxCollider")) : nullptr;
    if (!make.ok || collider == nullptr)
    {
        Fail("the HUD's pause button cannot be made");
        return false;
    }
    objects[pathID++] = collider;
    collider->SetSize(Vector3f(kHudPauseButtonSize, kHudPauseButtonSize, 1));
    QorvObject* whiteObject = Scripting::GetOrCreateManagedObject(white);
    QorvObject* material = boxes != nullptr ? Scripting::GetOrCreateManagedObject(boxes) : nullptr;
    const int32_t size = int32_t(kHudPauseButtonSize);
    make.Box("Pause Box", *button, Vector3f(0, 0, 0), size, size, 1, ColorRGBAf(0.05f, 0.1f, 0.2f, 0.6f), whiteObject,
             material);
    for (int32_t bar = 0; bar < 2; ++bar)
        make.Box(bar == 0 ? "Pause Bar Left" : "Pause Bar Right", *button, Vector3f(bar == 0 ? -7.0f : 7.0f, 0, 0), 6,
                 size / 2, 2, ColorRGBAf(1, 1, 1, 1), whiteObject, material);
    QorvObject* change = make.Script(*button, "ChangeScreenButton");
    return make.ok && SetIntField(change, "Kind", 0) &&
           SetObjectField(change, "ScreenName",
                          reinterpret_cast<QorvObject*>(qorv::codegen::NewString(SkarrowScreenTexts::kPauseScreenName))) &&
           SetObjectField(hud, "extraButton", Scripting::GetOrCreateManagedObject(button));
}
