// The game's settings and character screens (GamePlayerScreens.h).
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Tools/DataBuilder/DebugScreenPrefabs.h"
#include "Tools/DataBuilder/GamePlayerScreens.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

namespace GamePlayerScreensData
{
using namespace ScreenPrefabs;

// UIPanel.Clipping SoftClip; the character cells' layer (CharacterScreen.CellLayer).
constexpr int32_t kSoftClip = 3;
constexpr int32_t kCellLayer = 26;
// UIButtonMessage.Trigger OnDoubleClick.
constexpr int32_t kSettingsDoubleClick = 5;

struct PlayerScreenMaker : ScreenPrefabMaker
{
    using ScreenPrefabMaker::ScreenPrefabMaker;

    BoxCollider* Box(GameObject* gameObject, float width, float height)
    {
        auto* box = gameObject != nullptr
                        ? static_cast<BoxCollider*>(AddComponentByName(*gameObject, "BoxCollider"))
                        : nullptr;
        if (box == nullptr)
        {
            Fail(name + ": its colliders cannot be made");
            ok = false;
            return nullptr;
        }
        objects[pathID++] = box;
        box->SetSize(Vector3f(width, height, 1.0f));
        return box;
    }
    void SetFloat(QorvObject* instance, const char* field, float value)
    {
        ok = ok && SetValueField(instance, field, &value);
    }
    // A button: its sliced sprite (returned) and a box collider of its size.
    QorvObject* Button(GameObject* host, int32_t width, int32_t height, const ColorRGBAf& colour)
    {
        QorvObject* sprite = Sprite(host, "Padded", width, height, 3, colour, true);
        Box(host, float(width), float(height));
        return sprite;
    }
};

bool Ready(const char* what)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail(std::string(what) + " needs the scripting manager and the physics classes");
        return false;
    }
    return true;
}

// The settings page: its backdrop, title and option label, the sound toggle and the version.
bool MakeSettings(FileObjects& objects)
{
    if (!Ready("the settings screen"))
        return false;
    PlayerScreenMaker make(objects, "Settings Screen", kGameSettingsPathID);
    if (!make.Assets())
        return false;
    GameObject* root = make.Node("SettingsScreen", nullptr);
    QorvObject* screen = make.Script(root, "SettingsScreen");
    make.Set(screen, "background",
             make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 360, 260, 0, ColorRGBAf(0.2f, 0.25f, 0.45f, 1), true));
    make.Label("Title", root, Vector3f(-160, 100, 0), 200, 2, "Settings");
    make.Label("Sound Label", root, Vector3f(-160, kSettingsSoundY, 0), 150, 2, "Sound");
    GameObject* toggle = make.Node("Sound Toggle", root, Vector3f(kSettingsSoundX, kSettingsSoundY, 0));
    make.Button(toggle, 120, 36, ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    QorvObject* sound = make.Script(toggle, "SoundToggleButton");
    make.Set(sound, "stateLabel", make.Label("State", toggle, Vector3f(-50, 0, -1), 100, 5));
    make.Set(sound, "offMarker",
             make.Sprite("Off Marker", toggle, Vector3f(75, 0, 0), "Disc", 18, 18, 4, ColorRGBAf(0.9f, 0.2f, 0.2f, 1)));
    // The reminder notifications' toggle (the game's texts name its state).
    make.Label("Reminders Label", root, Vector3f(-160, kSettingsRemindersY, 0), 150, 2, "Reminders");
    GameObject* reminders = make.Node("Reminders Toggle", root, Vector3f(kSettingsSoundX, kSettingsRemindersY, 0));
    make.Button(reminders, 120, 36, ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    QorvObject* reminder = make.Script(reminders, "NotificationToggleButton");
    make.Set(reminder, "stateLabel", make.Label("State", reminders, Vector3f(-50, 0, -1), 100, 5));
    make.Set(reminder, "offMarker",
             make.Sprite("Off Marker", reminders, Vector3f(75, 0, 0), "Disc", 18, 18, 4, ColorRGBAf(0.9f, 0.2f, 0.2f, 1)));
    make.Set(screen, "versionLabel", make.Label("Version", root, Vector3f(-160, kSettingsVersionY, 0), 200, 2));
    // A double tap on the version label opens the debug menu: the tap area's message button sends
    // its double click to the change-screen button of its child, which has no collider of its own.
    GameObject* gesture = make.Node("Debug Gesture", root, Vector3f(kSettingsVersionX, kSettingsVersionY, 0));
    make.Box(gesture, 200.0f, 30.0f);
    GameObject* opener = make.Node("Debug Opener", gesture);
    QorvObject* open = make.Script(opener, "ChangeScreenButton");
    make.SetInt(open, "Kind", 0);
    make.Set(open, "ScreenName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kDebugMenuName)));
    QorvObject* relay = make.Script(gesture, "UIButtonMessage");
    make.SetObject(relay, "target", opener);
    make.Set(relay, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("OnClick")));
    make.SetInt(relay, "trigger", kSettingsDoubleClick);
    // The settings' debug button, kept only while both debug switches are on (SettingsScreen.Setup).
    GameObject* debug = make.Node("Debug Button", root, Vector3f(100, -100, 0));
    make.Button(debug, 100, 30, ColorRGBAf(0.6f, 0.3f, 0.6f, 1));
    make.Label("Label", debug, Vector3f(-40, 0, -1), 80, 5, "Debug");
    QorvObject* button = make.Script(debug, "ChangeScreenButton");
    make.SetInt(button, "Kind", 0);
    make.Set(button, "ScreenName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kDebugMenuName)));
    make.SetObject(screen, "debugObject", debug);
    return make.ok && MenuScreenPrefabData::AddGameScreenCamera(objects, kGameSettingsPathID);
}

// The character screen: the labels, the carousel's scroll view with its grid and drag area, the cell
// and slot prefabs, and the buy button's place and prefab.
bool MakeCharacter(FileObjects& objects)
{
    if (!Ready("the character screen"))
        return false;
    PlayerScreenMaker make(objects, "Character Screen", kGameCharacterPathID);
    if (!make.Assets())
        return false;
    GameObject* root = make.Node("CharacterScreen", nullptr);
    QorvObject* screen = make.Script(root, "CharacterScreen");
    make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 560, 300, 0, ColorRGBAf(0.25f, 0.18f, 0.4f, 1), true);
    make.Label("Title", root, Vector3f(-260, 130, 0), 200, 2, "Characters");
    make.Set(screen, "characterNameLabel", make.Label("Name", root, Vector3f(-260, 100, 0), 250, 2));
    make.Set(screen, "descriptionLabel", make.Label("Description", root, Vector3f(-260, -60, 0), 520, 2));
    make.SetObject(screen, "modelStrip", make.Node("Model Strip", root));
    GameObject* scroll = make.Node("Scroll", root, Vector3f(0, kCharacterScrollY, 0));
    QorvObject* panel = make.Script(scroll, "UIPanel");
    make.SetInt(panel, "mClipping", kSoftClip);
    const Vector4f clip(0.0f, 0.0f, float(kCharacterScrollWidth), float(kCharacterScrollHeight));
    make.ok = make.ok && SetValueField(panel, "mClipRange", &clip);
    make.SetInt(panel, "mDepth", 1);
    make.Set(screen, "scrollPanel", panel);
    QorvObject* view = make.Script(scroll, "UIScrollView");
    make.SetInt(view, "scrollAxes", 0);
    GameObject* gridObject = make.Node("Grid", scroll);
    QorvObject* grid = make.Script(gridObject, "UIGrid");
    make.SetFloat(grid, "cellWidth", kCharacterCellSpacing);
    make.SetFloat(grid, "cellHeight", kCharacterCellSpacing);
    make.Script(gridObject, "ScrollCenterOnChild");
    make.Set(screen, "cellGrid", grid);
    make.SetObject(screen, "cellRow", make.Node("Cell Row", scroll));
    GameObject* drag = make.Node("Drag Area", root, Vector3f(0, kCharacterScrollY, 0));
    make.Box(drag, float(kCharacterScrollWidth), float(kCharacterScrollHeight));
    make.Set(make.Script(drag, "UIDragScrollView"), "scrollView", view);
    // The prefabs the screen copies, inactive under the root.
    GameObject* cell = make.Node("Cell", root);
    make.Script(cell, "CharacterCell");
    make.Sprite(cell, "Framed", 80, 80, 3, ColorRGBAf(0.9f, 0.75f, 0.3f, 1), true);
    make.SetObject(screen, "cellPrefab", cell);
    GameObject* slot = make.Node("Slot", root);
    make.SetObject(screen, "slotPrefab", slot);
    make.SetObject(screen, "buyPanelParent", make.Node("Buy Place", root, Vector3f(0, kCharacterBuyY, 0)));
    GameObject* buy = make.Node("Buy Button", root);
    QorvObject* face = make.Button(buy, 160, 40, ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    QorvObject* button = make.Script(buy, "GameButton");
    make.Set(button, "mainWidget", face);
    QorvObject* buyer = make.Script(buy, "CharacterBuyButton");
    make.Set(buyer, "button", button);
    make.Set(buyer, "actionLabel", make.Label("Action", buy, Vector3f(-70, 0, -1), 80, 5));
    make.Set(buyer, "priceLabel", make.Label("Price", buy, Vector3f(10, 0, -1), 70, 5));
    make.SetObject(screen, "buyPanelPrefab", buy);
    for (GameObject* prefab : {cell, slot, buy})
        if (prefab != nullptr)
            prefab->SetActive(false);
    if (!make.ok || !MenuScreenPrefabData::AddGameScreenCamera(objects, kGameCharacterPathID))
        return false;
    // The screen's camera also draws the cells, which the screen moves to their own layer.
    for (auto& entry : objects)
        if (auto* camera = dynamic_cast<Camera*>(entry.second); camera != nullptr)
            camera->SetCullingMask(camera->GetCullingMask() | (1u << kCellLayer));
    return true;
}

bool Write(const char* folder, const char* file, bool (*make)(FileObjects&))
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the game's menu screens need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, file, make);
}
} // namespace GamePlayerScreensData

bool WriteGameSettingsPrefab(const char* folder)
{
    return GamePlayerScreensData::Write(folder, kGameSettingsFile, &GamePlayerScreensData::MakeSettings);
}

bool WriteGameCharacterPrefab(const char* folder)
{
    return GamePlayerScreensData::Write(folder, kGameCharacterFile, &GamePlayerScreensData::MakeCharacter);
}
