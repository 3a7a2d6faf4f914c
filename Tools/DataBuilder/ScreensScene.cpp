// The screens test scene (WriteScreensSceneLevel, PlayerDataBuilder.h), its prefabs
// (WriteScreenPrefabs) and the game scene's screen controller (AddGameSceneScreens): the game's
// screen controller over small screens that log every call it makes on them, so that a scripted run
// of the player shows the screen stack at work.
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace ScreensSceneData
{
using namespace DataBuilderObjects;

// The script assets of the classes the prefabs use, at their path ids in the prefab file.
struct PrefabScripts
{
    CilScript* trace = nullptr;
    CilScript* button = nullptr;
    CilScript* backKey = nullptr;
    CilScript* navBar = nullptr;
    CilScript* currencyBar = nullptr;
    CilScript* gameButton = nullptr;
    CilScript* videoButton = nullptr;
};

CilScript* ResolvedScript(const char* className, FileObjects& objects, int64_t pathID)
{
    QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
    if (klass == nullptr)
    {
        Fail(std::string("the screens scene and its prefabs need the game's class ") + className);
        return nullptr;
    }
    return AddResolvedGameScript(klass, objects, pathID);
}

QorvObject* NewText(const char* text)
{
    return reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text));
}

// A box of kUIEventSceneButtonWidth x kUIEventSceneButtonHeight screen pixels at x on the screen's
// middle row with a change-screen button of that kind naming the target.
bool AddScreenButton(GameObject& screen, const ScreensSceneButton& entry, CilScript& buttonScript,
                     FileObjects& objects, int64_t& pathID)
{
    GameObject* button = AddGameObject(entry.name, &screen, Vector3f(entry.x, 0, 0), objects, pathID);
    auto* box =
        button != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*button, "BoxCollider")) : nullptr;
    if (box == nullptr)
    {
        Fail("the screen prefabs' buttons cannot be made");
        return false;
    }
    objects[pathID++] = box;
    box->SetSize(Vector3f(kUIEventSceneButtonWidth, kUIEventSceneButtonHeight, 1));
    QorvObject* script = AddUnwokenScriptComponent(*button, buttonScript, objects, pathID++);
    return script != nullptr && SetIntField(script, "Kind", entry.kind) &&
           SetObjectField(script, "ScreenName", NewText(entry.target));
}

// The box of a screen button at kScreensSceneVideoButtonX on the screen's middle row with the video
// button's script.
bool AddVideoButton(GameObject& screen, CilScript& videoScript, FileObjects& objects, int64_t& pathID)
{
    GameObject* button =
        AddGameObject("Video Button", &screen, Vector3f(kScreensSceneVideoButtonX, 0, 0), objects, pathID);
    auto* box =
        button != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*button, "BoxCollider")) : nullptr;
    if (box == nullptr)
    {
        Fail("the main screen's video button cannot be made");
        return false;
    }
    objects[pathID++] = box;
    box->SetSize(Vector3f(kUIEventSceneButtonWidth, kUIEventSceneButtonHeight, 1));
    return AddUnwokenScriptComponent(*button, videoScript, objects, pathID++) != nullptr;
}

// A root "<name>" with the screen trace; its managed instance.
QorvObject* AddScreenPrefab(const char* name, CilScript& trace, FileObjects& objects, int64_t pathID)
{
    GameObject* root = AddGameObject(name, nullptr, Vector3f(0, 0, 0), objects, pathID);
    return root != nullptr ? AddUnwokenScriptComponent(*root, trace, objects, pathID + 2) : nullptr;
}

// The continue popup: the game's popup on its root with its countdown bar and price parts, its
// script assets at the end of the popup's path ids (the other prefabs' scripts take the first ones).
bool AddContinuePopup(FileObjects& objects)
{
    CilScript* popupScript = ResolvedScript("ContinuePopup", objects, kContinuePopupPrefab.pathID + 90);
    CilScript* barScript = ResolvedScript("ContinueCountdownBar", objects, kContinuePopupPrefab.pathID + 91);
    CilScript* priceScript = ResolvedScript("ContinuePriceLabel", objects, kContinuePopupPrefab.pathID + 92);
    if (popupScript == nullptr || barScript == nullptr || priceScript == nullptr)
        return false;
    int64_t pathID = kContinuePopupPrefab.pathID;
    GameObject* root = AddGameObject(kContinuePopupPrefab.name, nullptr, Vector3f(0, 0, 0), objects, pathID);
    QorvObject* popup = root != nullptr ? AddUnwokenScriptComponent(*root, *popupScript, objects, pathID++) : nullptr;
    GameObject* bar = popup != nullptr ? AddGameObject("Bar", root, Vector3f(0, -60, 0), objects, pathID) : nullptr;
    QorvObject* barPart = bar != nullptr ? AddUnwokenScriptComponent(*bar, *barScript, objects, pathID++) : nullptr;
    GameObject* price = barPart != nullptr ? AddGameObject("Price", root, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    QorvObject* pricePart = price != nullptr ? AddUnwokenScriptComponent(*price, *priceScript, objects, pathID++) : nullptr;
    return pricePart != nullptr && SetObjectField(popup, "countdownBar", barPart) &&
           SetObjectField(popup, "priceLabel", pricePart);
}

// The reward popup is the game's reward reveal screen over its parts (RewardRevealPrefab.cpp), not
// a trace.
bool IsRewardPopup(const ScreensScenePrefab& prefab)
{
    return std::string(prefab.name) == SkarrowScreenTexts::kRewardPopupName;
}

bool AddRewardPopup(FileObjects& objects)
{
    for (const ScreensScenePrefab& prefab : kScreensScenePrefabs)
        if (IsRewardPopup(prefab))
            return AddRewardRevealPopup(objects, prefab.name, prefab.pathID);
    Fail("the screen prefabs list no reward popup");
    return false;
}

// The game's own screens among the prefabs: the game and pause screens of kScreensScenePrefabs and
// the missions screen, each the game's screen with the screen trace's log on its root.
bool IsGameScreenPrefab(const ScreensScenePrefab& prefab)
{
    return std::string(prefab.name) == SkarrowScreenTexts::kPauseScreenName ||
           std::string(prefab.name) == SkarrowScreenTexts::kGameScreenName;
}

// The ids from `first` to `first + count - 1` are free in the file.
bool PathIDsFree(const FileObjects& objects, int64_t first, int64_t count, const char* what)
{
    for (int64_t id = first; id < first + count; ++id)
        if (objects.count(id) != 0)
        {
            Fail(std::string("the path ids of ") + what + " are taken");
            return false;
        }
    return true;
}

// The pause screen's resume button and the camera whose event camera finds it: the button a box of
// kPauseScreenButtonWidth x kUIEventSceneButtonHeight units at the screen's middle on the layer
// kPauseScreenLayer, with the game's change-screen button (kind 0) to the game screen; the camera
// under the screen's root, so that it is on while the screen is, looks at that layer only (where
// nothing is drawn) and clears nothing. The quit button, a box of the same size kPauseQuitButtonY
// units below the middle with the game's Skarrow.PauseQuitButton, ends the run.
bool AddPauseScreenParts(GameObject& root, CilScript& buttonScript, CilScript& cameraScript, CilScript& quitScript,
                         FileObjects& objects, int64_t pathID)
{
    if (!PathIDsFree(objects, pathID, kPauseScreenPartsCount, "the pause screen's parts"))
        return false;
    GameObject* button = AddGameObject("Resume Button", &root, Vector3f(0, 0, 0), objects, pathID);
    auto* box = button != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*button, "BoxCollider")) : nullptr;
    GameObject* host = button != nullptr ? AddGameObject("Pause Camera", &root, Vector3f(0, 0, -10), objects, pathID)
                                         : nullptr;
    auto* view = host != nullptr ? static_cast<Camera*>(AddComponentByName(*host, "Camera")) : nullptr;
    if (box == nullptr || view == nullptr)
    {
        Fail("the pause screen's resume button cannot be made");
        return false;
    }
    button->SetLayer(uint32_t(kPauseScreenLayer));
    objects[pathID++] = box;
    box->SetSize(Vector3f(kPauseScreenButtonWidth, kUIEventSceneButtonHeight, 1));
    QorvObject* change = AddUnwokenScriptComponent(*button, buttonScript, objects, pathID++);
    objects[pathID++] = view;
    view->SetOrthographic(true);
    view->SetOrthographicSize(kPauseScreenCameraHeight);
    view->SetNear(0.0f);
    view->SetFar(20.0f);
    view->SetClearFlags(Camera::kClearNothing);
    view->SetDepth(20.0f);
    view->SetCullingMask(1u << kPauseScreenLayer);
    GameObject* quit = AddGameObject("Quit Button", &root, Vector3f(0, kPauseQuitButtonY, 0), objects, pathID);
    auto* quitBox = quit != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*quit, "BoxCollider")) : nullptr;
    if (quitBox == nullptr)
    {
        Fail("the pause screen's quit button cannot be made");
        return false;
    }
    quit->SetLayer(uint32_t(kPauseScreenLayer));
    objects[pathID++] = quitBox;
    quitBox->SetSize(Vector3f(kPauseScreenButtonWidth, kUIEventSceneButtonHeight, 1));
    return AddUnwokenScriptComponent(*quit, quitScript, objects, pathID++) != nullptr && change != nullptr &&
           SetIntField(change, "Kind", 0) &&
           SetObjectField(change, "ScreenName", NewText(SkarrowScreenTexts::kGameScreenName)) &&
           AddUnwokenScriptComponent(*host, cameraScript, objects, pathID++) != nullptr;
}

bool AddGameScreenPrefabs(FileObjects& objects, CilScript& buttonScript)
{
    CilScript* pauseScript = ResolvedScript("PauseScreenTrace", objects, kGameScreenScriptsPathID);
    CilScript* missionsScript = ResolvedScript("MissionsScreenTrace", objects, kGameScreenScriptsPathID + 1);
    CilScript* gameScript = ResolvedScript("GameScreenTrace", objects, kGameScreenScriptsPathID + 2);
    CilScript* cameraScript = ResolvedScript("UICamera", objects, kGameScreenScriptsPathID + 3);
    CilScript* quitScript = ResolvedScript("PauseQuitButton", objects, kGameScreenScriptsPathID + 4);
    if (pauseScript == nullptr || missionsScript == nullptr || gameScript == nullptr || cameraScript == nullptr ||
        quitScript == nullptr)
        return false;
    for (const ScreensScenePrefab& prefab : kScreensScenePrefabs)
    {
        if (!IsGameScreenPrefab(prefab))
            continue;
        const bool pause = std::string(prefab.name) == SkarrowScreenTexts::kPauseScreenName;
        if (AddScreenPrefab(prefab.name, pause ? *pauseScript : *gameScript, objects, prefab.pathID) == nullptr)
            return false;
        if (pause && !AddPauseScreenParts(*static_cast<GameObject*>(objects[prefab.pathID]), buttonScript,
                                          *cameraScript, *quitScript, objects, prefab.pathID + 10))
            return false;
    }
    return AddScreenPrefab(kMissionsScreenPrefab.name, *missionsScript, objects, kMissionsScreenPrefab.pathID) != nullptr;
}

bool MakeScreenPrefabs(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the screen prefabs need the scripting manager and the physics classes");
        return false;
    }
    PrefabScripts scripts;
    scripts.trace = ResolvedScript("ScreenTrace", objects, 1);
    scripts.button = ResolvedScript("ChangeScreenButton", objects, 2);
    scripts.backKey = ResolvedScript("BackKeyHandler", objects, 3);
    scripts.navBar = ResolvedScript("NavigationBar", objects, 4);
    scripts.currencyBar = ResolvedScript("CurrencyBar", objects, 5);
    scripts.gameButton = ResolvedScript("GameButton", objects, 6);
    scripts.videoButton = ResolvedScript("VideoAdButton", objects, 7);
    if (scripts.gameButton == nullptr || scripts.videoButton == nullptr || scripts.trace == nullptr || scripts.button == nullptr ||
        scripts.backKey == nullptr || scripts.navBar == nullptr || scripts.currencyBar == nullptr)
        return false;
    // The bars first: the main screen refers to the navigation bar.
    int64_t pathID = kScreenPrefabNavBarPathID;
    GameObject* navBar = AddGameObject("NavigationBar", nullptr, Vector3f(0, -280, 0), objects, pathID);
    QorvObject* bar =
        navBar != nullptr ? AddUnwokenScriptComponent(*navBar, *scripts.navBar, objects, pathID++) : nullptr;
    if (bar == nullptr)
        return false;
    // One button per tab, 200 pixels apart.
    for (int32_t tab = 1; tab <= 3; ++tab)
    {
        const std::string name = "Tab" + std::to_string(tab);
        GameObject* tabObject =
            AddGameObject(name.c_str(), navBar, Vector3f(float(tab - 2) * 200.0f, 0, 0), objects, pathID);
        QorvObject* button = tabObject != nullptr ? AddUnwokenScriptComponent(*tabObject, *scripts.gameButton,
                                                                              objects, pathID++)
                                                  : nullptr;
        if (button == nullptr || !SetObjectField(bar, ("button" + std::to_string(tab)).c_str(), button))
            return false;
    }
    pathID = kScreenPrefabCurrencyBarPathID;
    GameObject* currencyBar = AddGameObject("CurrencyBar", nullptr, Vector3f(0, 280, 0), objects, pathID);
    if (currencyBar == nullptr ||
        AddUnwokenScriptComponent(*currencyBar, *scripts.currencyBar, objects, pathID) == nullptr)
        return false;
    for (const ScreensScenePrefab& prefab : kScreensScenePrefabs)
    {
        if (IsRewardPopup(prefab) || IsGameScreenPrefab(prefab))
            continue;
        QorvObject* screen = AddScreenPrefab(prefab.name, *scripts.trace, objects, prefab.pathID);
        if (screen == nullptr)
            return false;
        GameObject& root = *static_cast<GameObject*>(objects[prefab.pathID]);
        int64_t childPathID = prefab.pathID + 10;
        if (std::string(prefab.name) == SkarrowScreenTexts::kMainScreenName)
        {
            if (!SetObjectField(screen, "navBarPrefab", Scripting::GetOrCreateManagedObject(navBar)) ||
                !SetIntField(screen, "navBarTab", 1))
                return false;
            for (const ScreensSceneButton& button : kScreensSceneButtons)
                if (!AddScreenButton(root, button, *scripts.button, objects, childPathID))
                    return false;
            if (!AddVideoButton(root, *scripts.videoButton, objects, childPathID))
                return false;
        }
        if (prefab.isPopup)
        {
            // The popup's back key closes it (the controller's action for an ordinary popup).
            QorvObject* back = AddUnwokenScriptComponent(root, *scripts.backKey, objects, childPathID++);
            if (back == nullptr || !SetIntField(back, "Action", 4))
                return false;
        }
    }
    return AddContinuePopup(objects) && AddRewardPopup(objects) && AddGameScreenPrefabs(objects, *scripts.button);
}

// The controller's screen, popup and top bar parents under its holder, set on the controller; the
// popup parent in `popups`.
bool AddScreenParents(QorvObject* controller, GameObject& holder, FileObjects& objects, int64_t& pathID,
                      GameObject*& popups)
{
    const char* parents[][2] = {
        {"screenParent", "Screens"}, {"popupParent", "Popups"}, {"topBarParent", "Top"}};
    for (const auto& parent : parents)
    {
        GameObject* made = AddGameObject(parent[1], &holder, Vector3f(0, 0, 0), objects, pathID);
        if (made == nullptr ||
            !SetObjectField(controller, parent[0], Scripting::GetOrCreateManagedObject(made)))
            return false;
        if (std::string(parent[0]) == "popupParent")
            popups = made;
        // The top bar made under it takes its layer.
        if (std::string(parent[0]) == "topBarParent")
            made->SetLayer(uint32_t(kGameSceneTopBarLayer));
    }
    const bool start = true;
    return SetValueField(controller, "startWithFirstScreenRoutine", &start);
}

// The controller's fifteen request popups requestPopup0 .. requestPopup14, each an inactive
// "RequestPopup<n>" with the logging request popup under the popup parent, at the slide panel's
// hidden place; the script asset at its own path id.
bool AddRequestPopups(QorvObject* controller, GameObject& popupParent, FileObjects& objects, int64_t& pathID)
{
    CilScript* popupScript = ResolvedScript("RequestPopupTrace", objects, pathID++);
    if (popupScript == nullptr)
        return false;
    for (int32_t index = 0; index < kRequestPopupCount; ++index)
    {
        const std::string name = "RequestPopup" + std::to_string(index);
        GameObject* popup = AddGameObject(name.c_str(), &popupParent, Vector3f(0, 65, 0), objects, pathID);
        QorvObject* panel =
            popup != nullptr ? AddUnwokenScriptComponent(*popup, *popupScript, objects, pathID++) : nullptr;
        if (panel == nullptr || !SetObjectField(controller, ("requestPopup" + std::to_string(index)).c_str(), panel))
            return false;
        popup->SetActive(false);
    }
    return true;
}

// The controller's screen, popup and top bar parents and its request popups under its holder.
bool AddControllerParts(QorvObject* controller, GameObject& holder, FileObjects& objects, int64_t& pathID)
{
    GameObject* popups = nullptr;
    return AddScreenParents(controller, holder, objects, pathID, popups) && popups != nullptr &&
           AddRequestPopups(controller, *popups, objects, pathID);
}

// The game scene's controller parts: the parents, and the request popups with their labels and
// pictures.
bool AddGameSceneControllerParts(QorvObject* controller, GameObject& holder, FileObjects& objects, int64_t& pathID)
{
    GameObject* popups = nullptr;
    return AddScreenParents(controller, holder, objects, pathID, popups) &&
           AddGameSceneRequestPopups(controller, holder, objects, pathID);
}

// The menus' character presenter and the screens' character-model loader on "UIManager" under the
// holder: the presenter's anchors are its children, each a game object the presenter names, and its
// model prefab the inactive child kGameSceneMenuModelPrefab over the player's body template.
bool AddCharacterPresenter(GameObject& holder, FileObjects& objects, int64_t& pathID)
{
    CilScript* managerScript = ResolvedScript("UIManager", objects, pathID++);
    CilScript* loaderScript = ResolvedScript("CharacterModelLoader", objects, pathID++);
    GameObject* host =
        managerScript != nullptr && loaderScript != nullptr
            ? AddGameObject(kGameSceneCharacterPresenter, &holder, Vector3f(0, 0, 0), objects, pathID)
            : nullptr;
    QorvObject* manager =
        host != nullptr ? AddUnwokenScriptComponent(*host, *managerScript, objects, pathID++) : nullptr;
    if (manager == nullptr || AddUnwokenScriptComponent(*host, *loaderScript, objects, pathID++) == nullptr)
        return false;
    for (const char* const* anchor : kGameSceneCharacterAnchors)
    {
        GameObject* made = AddGameObject(anchor[1], host, Vector3f(0, 0, 0), objects, pathID);
        if (made == nullptr || !SetObjectField(manager, anchor[0], Scripting::GetOrCreateManagedObject(made)))
            return false;
        if (std::strcmp(anchor[0], "mainAnchor") == 0 || std::strcmp(anchor[0], "detailAnchor") == 0)
            made->SetLayer(uint32_t(kGameSceneMenuCharacterLayer));
    }
    // The generic model prefab dresses the player's body template; a scene without one (not drawn)
    // leaves the presenter without a prefab.
    GameObject* body = nullptr;
    for (const auto& entry : objects)
        if (entry.second != nullptr && entry.second->Is<GameObject>() &&
            std::strcmp(static_cast<GameObject*>(entry.second)->GetName(), kGameSceneCharacterBody) == 0)
            body = static_cast<GameObject*>(entry.second);
    if (body == nullptr)
        return true;
    CilScript* modelScript = ResolvedScript("CharacterModel", objects, pathID++);
    CilScript* rigScript = ResolvedScript("CharacterRig", objects, pathID++);
    GameObject* prefab = modelScript != nullptr && rigScript != nullptr
                             ? AddGameObject(kGameSceneMenuModelPrefab, host, Vector3f(0, 0, 0), objects, pathID)
                             : nullptr;
    GameObject* rigObject = prefab != nullptr && AddUnwokenScriptComponent(*prefab, *modelScript, objects, pathID++)
                                ? AddGameObject("Rig", prefab, Vector3f(0, 0, 0), objects, pathID)
                                : nullptr;
    QorvObject* rig = rigObject != nullptr ? AddUnwokenScriptComponent(*rigObject, *rigScript, objects, pathID++) : nullptr;
    if (rig == nullptr)
        return false;
    prefab->SetActive(false);
    return SetObjectField(rig, "bodyPrefab", Scripting::GetOrCreateManagedObject(body)) &&
           SetObjectField(manager, "modelPrefab", Scripting::GetOrCreateManagedObject(prefab));
}

// The 3D previews of the menus (the tier event screen's reward, badge and backdrop models): the
// presenter's containers "Model Container" and "Badge Container", each on a layer of its own, and
// the controller's cameras at their places of ScreenController.cameras: 5 "Model Camera", a
// perspective camera drawing the models' layer, 9 "UI Camera", which sees the screens as their own
// cameras do (an anchor's place on the screen is found through it) and draws nothing, and 11
// "Badge Camera" over the badges' layer. The two model cameras draw after the menu screens and
// under the popups, clearing only the depth: with nothing on their layers they leave the frame as
// it is.
bool AddPreviewCameras(QorvObject* controller, GameObject& holder, FileObjects& objects, int64_t& pathID)
{
    GameObject* presenter = nullptr;
    for (const auto& entry : objects)
        if (auto* made = dynamic_cast<GameObject*>(entry.second);
            made != nullptr && std::strcmp(made->GetName(), kGameSceneCharacterPresenter) == 0)
            presenter = made;
    QorvObject* manager = nullptr;
    for (size_t i = 0; presenter != nullptr && i < presenter->GetComponentCount() && manager == nullptr; ++i)
        if (QorvObject* managed = Scripting::GetOrCreateManagedObject(&presenter->GetComponentAtIndex(i));
            managed != nullptr && std::strcmp(managed->klass->name, "UIManager") == 0)
            manager = managed;
    const QorvField* field = qorv::vm::Class::GetFieldFromName(controller->klass, "cameras");
    if (manager == nullptr || field == nullptr)
    {
        Fail("the game scene's previews need the menus' presenter and the controller's camera list");
        return false;
    }
    const struct
    {
        const char* container;
        const char* field;
        int32_t layer;
    } containers[] = {{"Model Container", "modelContainer", kGameScenePreviewModelLayer},
                      {"Badge Container", "badgeContainer", kGameScenePreviewBadgeLayer}};
    for (const auto& container : containers)
    {
        GameObject* made = AddGameObject(container.container, presenter, Vector3f(0, 0, 0), objects, pathID);
        if (made == nullptr || !SetObjectField(manager, container.field, Scripting::GetOrCreateManagedObject(made)))
            return false;
        made->SetLayer(uint32_t(container.layer));
    }
    const struct
    {
        const char* name;
        int32_t place;
        bool orthographic;
        uint32_t mask;
        float depth;
    } cameras[] = {{"Model Camera", kGameSceneModelCameraPlace, false, 1u << kGameScenePreviewModelLayer, 17.0f},
                   {"UI Camera", kGameSceneUICameraPlace, true, 0u, 14.0f},
                   {"Badge Camera", kGameSceneBadgeCameraPlace, false, 1u << kGameScenePreviewBadgeLayer, 17.5f}};
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(field));
    QorvArray* list = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), kGameSceneCameraPlaces);
    for (const auto& camera : cameras)
    {
        // As the screens' own cameras: 500 units in front of the screens, 640 units high.
        GameObject* host = AddGameObject(camera.name, &holder, Vector3f(0, 0, -500), objects, pathID);
        auto* view = host != nullptr ? static_cast<Camera*>(AddComponentByName(*host, "Camera")) : nullptr;
        if (view == nullptr)
        {
            Fail(std::string("the game scene's ") + camera.name + " cannot be made");
            return false;
        }
        objects[pathID++] = view;
        view->SetOrthographic(camera.orthographic);
        view->SetOrthographicSize(320.0f);
        view->SetFieldOfView(30.0f);
        view->SetNear(camera.orthographic ? 0.0f : 0.3f);
        view->SetFar(1000.0f);
        view->SetClearFlags(camera.mask == 0 ? Camera::kClearNothing : Camera::kClearDepthOnly);
        view->SetCullingMask(camera.mask);
        view->SetDepth(camera.depth);
        qorv::codegen::ArrayElement<QorvObject*>(list, camera.place) = Scripting::GetOrCreateManagedObject(view);
    }
    return SetObjectField(controller, "cameras", reinterpret_cast<QorvObject*>(list));
}

bool MakeScreensScene(FileObjects& objects)
{
    QorvClass* controllerClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "ScreenController");
    QorvClass* centreClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "MessageCenter");
    if (controllerClass == nullptr || centreClass == nullptr || GetCilManagerPtr() == nullptr ||
        CilBehaviour::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the screens scene needs the scripting manager and the game's screen classes");
        return false;
    }
    CilScript* controllerScript = AddResolvedGameScript(controllerClass, objects, 1);
    CilScript* centreScript = AddResolvedGameScript(centreClass, objects, 2);
    CilScript* rootScript = ResolvedScript("UIRoot", objects, 3);
    CilScript* cameraScript = ResolvedScript("UICamera", objects, 4);
    CilScript* releaseScript = ResolvedScript("ScreenHoldRelease", objects, 5);
    CilScript* analyticsScript = ResolvedScript("AnalyticsTrace", objects, 6);
    CilScript* presenterScript = ResolvedScript("VideoAdsPresenter", objects, 7);
    CilScript* videoTraceScript = ResolvedScript("VideoAdsTrace", objects, 8);
    if (controllerScript == nullptr || centreScript == nullptr || rootScript == nullptr ||
        cameraScript == nullptr || releaseScript == nullptr || analyticsScript == nullptr ||
        presenterScript == nullptr || videoTraceScript == nullptr)
        return false;
    int64_t pathID = 10;
    GameObject* root = AddGameObject(kUIEventSceneRoot, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr || AddUnwokenScriptComponent(*root, *rootScript, objects, pathID++) == nullptr)
        return false;
    GameObject* camera = AddGameObject("Camera", nullptr, Vector3f(0, 0, -1), objects, pathID);
    Camera* view = camera != nullptr ? static_cast<Camera*>(AddComponentByName(*camera, "Camera")) : nullptr;
    if (view == nullptr)
    {
        Fail("the screens scene's camera cannot be made");
        return false;
    }
    objects[pathID++] = view;
    if (AddUnwokenScriptComponent(*camera, *cameraScript, objects, pathID++) == nullptr)
        return false;
    // As in the UI event scene: the root scales its children to one unit per screen pixel, two
    // world units the screen's height, which the camera sees.
    view->SetOrthographic(true);
    view->SetOrthographicSize(1.0f);
    view->SetNear(-10.0f);
    view->SetFar(10.0f);
    view->SetClearFlags(Camera::kClearSolidColor);
    view->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f));
    GameObject* holder = AddGameObject("ScreenController", root, Vector3f(0, 0, 0), objects, pathID);
    if (holder == nullptr)
        return false;
    QorvObject* controller = AddUnwokenScriptComponent(*holder, *controllerScript, objects, pathID++);
    if (controller == nullptr ||
        AddUnwokenScriptComponent(*holder, *centreScript, objects, pathID++) == nullptr ||
        AddUnwokenScriptComponent(*holder, *releaseScript, objects, pathID++) == nullptr ||
        AddUnwokenScriptComponent(*holder, *analyticsScript, objects, pathID++) == nullptr ||
        AddUnwokenScriptComponent(*holder, *presenterScript, objects, pathID++) == nullptr ||
        AddUnwokenScriptComponent(*holder, *videoTraceScript, objects, pathID++) == nullptr)
        return false;
    return AddControllerParts(controller, *holder, objects, pathID);
}
} // namespace ScreensSceneData

bool DataBuilderObjects::AddGameSceneScreens(GameObject& mainCamera, FileObjects& objects, int64_t& pathID)
{
    using namespace ScreensSceneData;
    // As the HUD: without the game's classes at hand the scene has no screens.
    if (GetCilManagerPtr() == nullptr)
        return true;
    QorvClass* controllerClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "ScreenController");
    QorvClass* centreClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "MessageCenter");
    if (controllerClass == nullptr || centreClass == nullptr)
    {
        Fail("the game scene's screens need the game's screen controller and message centre");
        return false;
    }
    CilScript* controllerScript = AddResolvedGameScript(controllerClass, objects, pathID++);
    CilScript* centreScript = AddResolvedGameScript(centreClass, objects, pathID++);
    const Vector3f far(kGameSceneScreensPosition[0], kGameSceneScreensPosition[1], kGameSceneScreensPosition[2]);
    GameObject* holder = AddGameObject(kGameSceneScreenController, nullptr, far, objects, pathID);
    if (controllerScript == nullptr || centreScript == nullptr || holder == nullptr)
        return false;
    QorvObject* controller = AddUnwokenScriptComponent(*holder, *controllerScript, objects, pathID++);
    if (controller == nullptr || AddUnwokenScriptComponent(*holder, *centreScript, objects, pathID++) == nullptr)
        return false;
    // The trace of what a trip to the background saved and resumed.
    CilScript* pauseScript = ResolvedScript("PauseTrace", objects, pathID++);
    if (pauseScript == nullptr || AddUnwokenScriptComponent(*holder, *pauseScript, objects, pathID++) == nullptr)
        return false;
    Camera* world = mainCamera.QueryComponent<Camera>();
    return world != nullptr &&
           SetObjectField(controller, "mainCamera", Scripting::GetOrCreateManagedObject(world)) &&
           AddGameSceneControllerParts(controller, *holder, objects, pathID) &&
           AddCharacterPresenter(*holder, objects, pathID) && AddPreviewCameras(controller, *holder, objects, pathID);
}

bool WriteScreenPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the screen prefabs need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kScreenPrefabsFile, &ScreensSceneData::MakeScreenPrefabs);
}

bool WriteScreensSceneLevel(const char* folder, const char* name)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the screens scene needs the persistent manager");
    const GameScriptsScope scripts;
    return DataBuilderObjects::WriteObjects(folder, name, &ScreensSceneData::MakeScreensScene);
}
