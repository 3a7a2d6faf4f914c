// The game's settings, character and board selection screens (GamePlayerScreens.h).
#include <cmath>
#include <string>
#include <vector>
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/FloatUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DebugScreenPrefabs.h"
#include "Tools/DataBuilder/GameMenusFriendsTier.h"
#include "Tools/DataBuilder/GamePlayerScreens.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

namespace GamePlayerScreensData
{
using namespace ScreenPrefabs;

// UIPanel.Clipping SoftClip and ConstrainOnly; the character cells' layer (CharacterScreen.CellLayer).
constexpr int32_t kSoftClip = 3;
constexpr int32_t kConstrainOnly = 4;
constexpr int32_t kCellLayer = 26;
// The layers the board selection screen moves its models and labels to, and the models' resting
// angles (BoardSelectScreen.cpp), which each model's face turns back so that it faces the camera.
constexpr int32_t kBoardModelLayer = 29;
constexpr int32_t kBoardLabelLayer = 26;
const Vector3f kBoardRestingEuler(53.0f, 183.0f, 360.0f);
static_assert(kBoardCatalogueSize == boards::kBoardCount);
// UIButtonMessage.Trigger OnDoubleClick.
constexpr int32_t kSettingsDoubleClick = 5;

// A board's model: the deck's sprite, size and colour and the stripe's colour. The hue walks the
// colour wheel by the golden angle so that neighbouring boards differ; the shapes take turns.
struct BoardModelLook
{
    const char* sprite;
    int32_t width;
    int32_t height;
    ColorRGBAf deck;
    ColorRGBAf stripe;
};

ColorRGBAf HueColour(float hue, float saturation, float value)
{
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    const float m = value - c;
    const int32_t sector = int32_t(h) % 6;
    const float r[6] = {c, x, 0, 0, x, c};
    const float g[6] = {x, c, c, x, 0, 0};
    const float b[6] = {0, 0, x, c, c, x};
    return ColorRGBAf(r[sector] + m, g[sector] + m, b[sector] + m, 1.0f);
}

BoardModelLook LookOfBoard(int32_t board)
{
    // The classic board keeps the orange deck it always had.
    if (board == 0)
        return {"Padded", 80, 50, ColorRGBAf(0.95f, 0.6f, 0.2f, 1), ColorRGBAf(1, 1, 1, 1)};
    static const char* const kShapes[3] = {"Padded", "Framed", "Padded"};
    static const int32_t kWidths[3] = {84, 90, 70};
    static const int32_t kHeights[3] = {44, 36, 56};
    const int32_t shape = board % 3;
    const float hue = float(board) * 0.618034f;
    return {kShapes[shape], kWidths[shape], kHeights[shape], HueColour(hue, 0.7f, 0.95f),
            HueColour(hue + 0.5f, 0.5f, 1.0f)};
}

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

// The settings' language row: its label and the dropdown (a button with the game's UIButton,
// OptionDropdown and LanguageChoice) showing the language, and the notice's prefab, an inactive
// label with its FloatingLabel (and the label trace) that the choice copies under the page.
void MakeLanguageChoice(PlayerScreenMaker& make, GameObject* root)
{
    make.Label("Language Label", root, Vector3f(-160, kSettingsLanguageY, 0), 150, 2, "Language");
    GameObject* host = make.Node("Language Dropdown", root, Vector3f(kSettingsSoundX, kSettingsLanguageY, 0));
    make.Button(host, 120, 26, ColorRGBAf(0.35f, 0.55f, 0.85f, 1));
    make.Script(host, "UIButton");
    QorvObject* dropdown = make.Script(host, "OptionDropdown");
    make.Set(dropdown, "label", make.Label("Choice", host, Vector3f(-50, 0, -1), 100, 5, "English"));
    QorvObject* choice = make.Script(host, "LanguageChoice");
    make.Set(choice, "dropdown", dropdown);
    GameObject* notice = make.Node("Language Notice", root, Vector3f(0, 0, 0));
    QorvObject* label = make.Script(notice, "UILabel");
    make.Widget(label, 320, kPrefabLabelFontSize + 4, 8, ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    make.Set(label, "mTrueTypeFont", make.font);
    make.Set(label, "mMaterial", make.textMaterial);
    make.SetInt(label, "mFontSize", kPrefabLabelFontSize);
    make.Set(make.Script(notice, "FloatingLabel"), "label", label);
    make.Script(notice, "LabelTrace");
    if (notice != nullptr)
        notice->SetActive(false);
    make.SetObject(choice, "noticePrefab", notice);
    make.SetObject(choice, "noticeParent", root);
    const Vector3f from(0, kSettingsNoticeFromY, 0), to(0, kSettingsNoticeToY, 0);
    make.ok = make.ok && SetValueField(choice, "noticeFrom", &from) && SetValueField(choice, "noticeTo", &to);
}

// The option list popup: its frame (the frame widget), title (the game's text), the list's backdrop
// (the list widget) under the table (a clipping panel, Skarrow.TableScrollView and Skarrow.TableView)
// and the OK button that closes it (a change-screen button of kind 4); the option row prefab (a
// row widget, its stripe, label, unchosen box and chosen check, a box collider and
// Skarrow.OptionRowView) and the separator row prefab, inactive under the root.
bool MakeOptionListPopup(PlayerScreenMaker& make)
{
    make.pathID = kOptionListPopupPathID;
    GameObject* root = make.Node(kOptionListPopupName, nullptr);
    QorvObject* popup = make.Script(root, "OptionListPopup");
    make.Script(root, "LabelTrace");
    // The table places its rows below the clip region's top edge; the frame hangs from its top
    // above them, the title at its top, and grows down with the options.
    GameObject* frameHost = make.Node("Frame", root, Vector3f(0, kOptionListFrameTop, 0));
    QorvObject* frame = make.Sprite(frameHost, "Framed", kOptionListWidth + 30, 139, 0, ColorRGBAf(0.16f, 0.2f, 0.38f, 1),
                                    true);
    make.SetInt(frame, "mPivot", kPrefabPivotTop);
    // The frame's collider follows the frame as it grows with the options and stops a tap on an
    // empty spot of the popup before the settings under it.
    make.Box(frameHost, float(kOptionListWidth + 30), 139.0f);
    const bool resizeCollider = true;
    make.ok = make.ok && SetValueField(frame, "autoResizeBoxCollider", &resizeCollider);
    make.Set(popup, "frameWidget", frame);
    GameObject* title = make.Node("Title", root, Vector3f(-float(kOptionListWidth) / 2.0f, kOptionListTitleY, 0));
    QorvObject* titleLabel = make.Script(title, "UILabel");
    make.Widget(titleLabel, kOptionListWidth, kPrefabLabelFontSize + 4, 2, ColorRGBAf(1.0f, 0.85f, 0.3f, 1));
    make.Set(titleLabel, "mTrueTypeFont", make.font);
    make.Set(titleLabel, "mMaterial", make.textMaterial);
    make.SetInt(titleLabel, "mFontSize", kPrefabLabelFontSize);
    make.SetInt(titleLabel, "mPivot", kPrefabPivotLeft);
    QorvObject* localized = make.Script(title, "LocalizedLabel");
    make.Set(localized, "label", titleLabel);
    make.SetInt(localized, "textId", kOptionListTitleText);
    // The list's widget: the rows' area, drawn by the rows themselves.
    QorvObject* list = make.Script(make.Node("List", root, Vector3f(0, kOptionListFrameTop - 30.0f, 0)), "UIWidget");
    make.Widget(list, kOptionListWidth, 126, 1, ColorRGBAf(1, 1, 1, 1));
    make.SetInt(list, "mPivot", kPrefabPivotTop);
    make.Set(popup, "listWidget", list);
    GameObject* table = make.Node("Table", root, Vector3f(0, kOptionListTableY, 0));
    QorvObject* panel = make.Script(table, "UIPanel");
    const Vector4f range(0.0f, kOptionListRowsTop - float(kOptionListClipHeight) / 2.0f, float(kOptionListWidth),
                         float(kOptionListClipHeight));
    make.SetInt(panel, "mClipping", kSoftClip);
    make.SetInt(panel, "mDepth", MenuScreenPrefabData::kPopupPanelDepth + 2);
    make.ok = make.ok && panel != nullptr && SetValueField(panel, "mClipRange", &range);
    QorvObject* scroll = make.Script(table, "TableScrollView");
    make.SetInt(scroll, "scrollAxes", 1);
    make.SetInt(scroll, "releaseMotion", 0);
    make.Set(popup, "tableView", make.Script(table, "TableView"));
    GameObject* ok = make.Node("OK Button", root, Vector3f(0, kOptionListOkY, 0));
    make.Button(ok, 80, 24, ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    make.Label("Label", ok, Vector3f(-12, 0, -1), 60, 5, "OK");
    QorvObject* close = make.Script(ok, "ChangeScreenButton");
    make.SetInt(close, "Kind", 4);
    // The rows: an option (30 high) and the separator after it (4 high), 34 for each option.
    GameObject* option = make.Node("Option Row", root);
    make.Widget(make.Script(option, "UIWidget"), kOptionListWidth, 30, 0, ColorRGBAf(1, 1, 1, 1));
    make.Sprite("Stripe", option, Vector3f(0, 0, 0), "Padded", kOptionListWidth, 28, 1, ColorRGBAf(0.3f, 0.4f, 0.7f, 1),
                true);
    make.Box(option, float(kOptionListWidth), 30.0f);
    QorvObject* view = make.Script(option, "OptionRowView");
    make.Set(view, "label", make.Label("Label", option, Vector3f(-float(kOptionListWidth) / 2.0f + 10.0f, 0, -1), 160, 4));
    GameObject* unchosen = make.Node("Unchosen", option, Vector3f(float(kOptionListWidth) / 2.0f - 20.0f, 0, -1));
    make.Sprite(unchosen, "Framed", 16, 16, 3, ColorRGBAf(0.8f, 0.85f, 0.95f, 1), true);
    GameObject* chosen = make.Node("Chosen", option, Vector3f(float(kOptionListWidth) / 2.0f - 20.0f, 0, -1));
    make.Sprite(chosen, "Disc", 16, 16, 3, ColorRGBAf(0.35f, 0.85f, 0.4f, 1));
    make.SetObject(view, "unselectedObject", unchosen);
    make.SetObject(view, "selectedObject", chosen);
    make.SetObject(popup, "optionPrefab", option);
    GameObject* separator = make.Node("Separator Row", root);
    make.Widget(make.Script(separator, "UIWidget"), kOptionListWidth, 4, 0, ColorRGBAf(1, 1, 1, 1));
    make.Sprite("Line", separator, Vector3f(0, 0, 0), "Padded", kOptionListWidth - 20, 2, 1,
                ColorRGBAf(0.5f, 0.55f, 0.7f, 1));
    make.SetObject(popup, "separatorPrefab", separator);
    for (GameObject* prefab : {option, separator})
        if (prefab != nullptr)
            prefab->SetActive(false);
    // The popup's back key closes it (the controller's action for an ordinary popup).
    QorvObject* back = make.Script(root, "BackKeyHandler");
    make.SetInt(back, "Action", 4);
    return make.ok;
}

// The settings' info area beside the page: its backdrop, the six fixed labels (Skarrow.FixedTextLabels
// fills them with the game's texts at start), the two separator lines among them and the local
// player's name (Skarrow.LocalPlayerNameLabel).
void MakeInfoArea(PlayerScreenMaker& make, GameObject* root)
{
    GameObject* info = make.Node("Info", root, Vector3f(kSettingsInfoX, 0, 0));
    make.Sprite("Back", info, Vector3f(0, 0, 0), "Framed", kSettingsInfoWidth, 260, 0,
                ColorRGBAf(0.18f, 0.22f, 0.4f, 1), true);
    QorvObject* labels = make.Script(info, "FixedTextLabels");
    const float left = 10.0f - float(kSettingsInfoWidth) / 2.0f;
    const int32_t width = kSettingsInfoWidth - 20;
    const auto line = [&](const char* name, float y) {
        GameObject* node = make.Node(name, info, Vector3f(0, y, 0));
        make.Sprite(node, "Padded", width, 2, 1, ColorRGBAf(0.5f, 0.55f, 0.7f, 1));
        return node;
    };
    make.Set(labels, "firstLabel", make.Label("About", info, Vector3f(left, 100, 0), width, 2));
    make.Set(labels, "secondLabel", make.Label("Version Caption", info, Vector3f(left, 70, 0), width, 2));
    make.SetObject(labels, "firstDecoration", line("First Line", 52));
    make.Set(labels, "thirdLabel", make.Label("Support", info, Vector3f(left, 34, 0), width, 2));
    make.Set(labels, "fourthLabel", make.Label("Credits", info, Vector3f(left, 4, 0), width, 2));
    make.Set(labels, "fifthLabel", make.Label("Thanks", info, Vector3f(left, -26, 0), width, 2));
    make.SetObject(labels, "secondDecoration", line("Second Line", -44));
    make.Set(labels, "sixthLabel", make.Label("Help", info, Vector3f(left, -62, 0), width, 2));
    QorvObject* name = make.Script(info, "LocalPlayerNameLabel");
    make.Set(name, "label", make.Label("Player Name", info, Vector3f(left, -100, 0), width, 2));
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
    MakeInfoArea(make, root);
    MakeLanguageChoice(make, root);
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
    // The friends leaderboard's button (GameMenusFriendsTier.h), its caption one of the game's texts.
    GameObject* friends =
        make.Node("Friends Button", root, Vector3f(kSettingsFriendsButtonX, kSettingsFriendsButtonY, 0));
    make.Button(friends, 110, 28, ColorRGBAf(0.25f, 0.5f, 0.8f, 1));
    GameObject* caption = make.Node("Label", friends, Vector3f(-47, 0, -1));
    QorvObject* friendsLabel = make.Script(caption, "UILabel");
    make.Widget(friendsLabel, 94, kPrefabLabelFontSize + 4, 5, ColorRGBAf(1, 1, 1, 1));
    make.Set(friendsLabel, "mTrueTypeFont", make.font);
    make.Set(friendsLabel, "mMaterial", make.textMaterial);
    make.SetInt(friendsLabel, "mFontSize", kPrefabLabelFontSize);
    make.SetInt(friendsLabel, "mPivot", kPrefabPivotLeft);
    QorvObject* localized = make.Script(caption, "LocalizedLabel");
    make.Set(localized, "label", friendsLabel);
    make.SetInt(localized, "textId", kSettingsFriendsButtonText);
    QorvObject* openFriends = make.Script(friends, "ChangeScreenButton");
    make.SetInt(openFriends, "Kind", 0);
    make.Set(openFriends, "ScreenName",
             reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kSettingsFriendsScreenName)));
    // The settings' debug button, kept only while both debug switches are on (SettingsScreen.Setup).
    GameObject* debug = make.Node("Debug Button", root, Vector3f(100, -100, 0));
    make.Button(debug, 100, 30, ColorRGBAf(0.6f, 0.3f, 0.6f, 1));
    make.Label("Label", debug, Vector3f(-40, 0, -1), 80, 5, "Debug");
    QorvObject* button = make.Script(debug, "ChangeScreenButton");
    make.SetInt(button, "Kind", 0);
    make.Set(button, "ScreenName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(kDebugMenuName)));
    make.SetObject(screen, "debugObject", debug);
    // One log line of the page's texts each time it opens.
    make.Script(root, "LabelTrace");
    if (!make.ok || make.pathID > kOptionListPopupPathID || !MakeOptionListPopup(make))
    {
        Fail("the settings screen and the option list popup cannot be made");
        return false;
    }
    return MenuScreenPrefabData::AddGameScreenCamera(objects, kGameSettingsPathID) &&
           MenuScreenPrefabData::AddGamePopupCamera(objects, kOptionListPopupPathID);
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
    GameObject* strip = make.Node("Model Strip", root);
    make.SetObject(screen, "modelStrip", strip);
    GameObject* scroll = make.Node("Scroll", root, Vector3f(0, kCharacterScrollY, 0));
    QorvObject* panel = make.Script(scroll, "UIPanel");
    // The model strip goes along with the scroll panel: the screen shows the models and cells near
    // the strip's place.
    QorvObject* follower = make.Script(scroll, "XPositionFollower");
    make.Set(follower, "source", panel);
    make.Set(follower, "follower", strip != nullptr ? make.Managed(strip->GetTransform()) : nullptr);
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
    // The screen's camera also draws the cells, which the screen moves to their own layer, and the
    // menu character, which no other screen's camera draws.
    for (auto& entry : objects)
        if (auto* camera = dynamic_cast<Camera*>(entry.second); camera != nullptr)
            camera->SetCullingMask(camera->GetCullingMask() | (1u << kCellLayer) |
                                   (1u << kGameSceneMenuCharacterLayer));
    return true;
}

// The board selection screen: the labels, the carousel's scroll view with its button grid, model and
// label roots, the upgrade panel, the new badge, the upgrade's name, the board presenter over one
// model for every board of the catalogue, and the inactive holder of the prefabs the screen copies.
bool MakeBoards(FileObjects& objects)
{
    if (!Ready("the board selection screen"))
        return false;
    PlayerScreenMaker make(objects, "Board Screen", kGameBoardsPathID);
    if (!make.Assets())
        return false;
    GameObject* root = make.Node("BoardSelectScreen", nullptr);
    QorvObject* screen = make.Script(root, "BoardSelectScreen");
    // The backdrop under the labels, the carousel's band and the details; the panels of the models
    // and labels draw over it.
    const ColorRGBAf back(0.16f, 0.3f, 0.42f, 1);
    make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 600, 320, 0, back, true);
    make.Label("Title", root, Vector3f(-280, 140, 0), 200, 2, "Boards");
    make.Set(screen, "nameLabel", make.Label("Name", root, Vector3f(-280, 112, 0), 260, 2));
    make.Set(screen, "captionLabel", make.Label("Caption", root, Vector3f(-280, -92, 0), 110, 2));
    QorvObject* description = make.Label("Description", root, Vector3f(-160, -92, 0), 440, 2);
    make.Set(screen, "descriptionLabel", description);
    make.Set(screen, "descriptionWidget", description);
    make.Set(screen, "secondDescriptionLabel", make.Label("Second Description", root, Vector3f(-280, -116, 0), 560, 2));
    // The carousel: the scroll panel, its grid of buttons, and the roots of the models and labels.
    GameObject* view = make.Node("View", root, Vector3f(0, kBoardViewY, 0));
    QorvObject* panel = make.Script(view, "UIPanel");
    make.SetInt(panel, "mClipping", kConstrainOnly);
    const Vector4f clip(0.0f, 0.0f, float(kBoardViewWidth), float(kBoardViewHeight));
    make.ok = make.ok && SetValueField(panel, "mClipRange", &clip);
    make.SetInt(panel, "mDepth", 1);
    make.Set(screen, "scrollPanel", panel);
    QorvObject* scroll = make.Script(view, "UIScrollView");
    make.SetInt(scroll, "scrollAxes", 0);
    const bool keepInside = false;
    make.ok = make.ok && SetValueField(scroll, "keepInsidePanel", &keepInside);
    GameObject* gridObject = make.Node("Grid", view);
    QorvObject* grid = make.Script(gridObject, "UIGrid");
    make.SetFloat(grid, "cellWidth", kBoardSpacing);
    make.SetFloat(grid, "cellHeight", kBoardSpacing);
    make.Script(gridObject, "ScrollCenterOnChild");
    make.Set(screen, "buttonGrid", grid);
    // The models sit 50 before the carousel root (BoardSelectScreen.cpp).
    make.SetObject(screen, "carouselRoot", make.Node("Carousel", view, Vector3f(0, 0, -50)));
    make.SetObject(screen, "labelRoot", make.Node("Labels", view));
    // The screen puts the details panel at (62, 14) of its place: right of the board's name.
    make.SetObject(screen, "detailsPanelParent",
                   make.Node("Details Place", root, Vector3f(kBoardDetailsX - 62, kBoardDetailsY - 14, 0)));
    // The two upgrade-slot toggles: each a button with the upgrade's name and price, which tells
    // the panel its slot.
    GameObject* upgrades = make.Node("Upgrades", root, Vector3f(0, kBoardUpgradesY, 0));
    QorvObject* upgradePanel = make.Script(upgrades, "BoardUpgradePanel");
    const char* slotNames[2] = {"First", "Second"};
    const char* slotFields[2][3] = {{"firstLabel", "firstPriceLabel", "firstToggle"},
                                    {"secondLabel", "secondPriceLabel", "secondToggle"}};
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        GameObject* toggle = make.Node(slotNames[slot], upgrades, Vector3f(kBoardToggleX[slot], 0, 0));
        make.Set(upgradePanel, slotFields[slot][2],
                 make.Button(toggle, kBoardToggleWidth, kBoardToggleHeight, ColorRGBAf(0.3f, 0.35f, 0.45f, 1)));
        make.Set(upgradePanel, slotFields[slot][0], make.Label("Name", toggle, Vector3f(-80, 0, -1), 100, 4));
        make.Set(upgradePanel, slotFields[slot][1], make.Label("Price", toggle, Vector3f(22, 0, -1), 62, 4));
        QorvObject* tap = make.Script(toggle, "BoardUpgradeToggle");
        make.Set(tap, "panel", upgradePanel);
        make.SetInt(tap, "slot", slot + 1);
    }
    make.Set(screen, "upgradePanel", upgradePanel);
    GameObject* badge = make.Node("New Badge", root, Vector3f(kBoardBadgeX, kBoardBadgeY, 0));
    QorvObject* newBadge = make.Script(badge, "BoardBadge");
    make.Set(newBadge, "face", make.Sprite(badge, "Padded", 70, 22, 3, ColorRGBAf(0.9f, 0.3f, 0.5f, 1), true));
    make.Set(newBadge, "label", make.Label("Text", badge, Vector3f(-30, 0, -1), 60, 4));
    make.Set(screen, "newBadge", newBadge);
    GameObject* upgradeName = make.Node("Upgrade Name", root, Vector3f(-280, 112, 0));
    make.Set(screen, "upgradeNameLabel", make.Label("Text", upgradeName, Vector3f(0, 0, 0), 260, 2));
    make.SetObject(screen, "upgradeNameRoot", upgradeName);
    // The prefabs, active under an inactive holder: each copy is active. The model's face and each
    // label carry a panel of their own.
    GameObject* prefabs = make.Node("Board Prefabs", root);
    // One small model per board (BoardModelLook): a deck in the board's colour and shape with a
    // stripe across it, on a face that turns back the resting angles.
    std::vector<GameObject*> models;
    for (int32_t board = 0; board < kBoardCatalogueSize; ++board)
    {
        const BoardModelLook look = LookOfBoard(board);
        const std::string name = "Board Model " + std::to_string(board);
        GameObject* model = make.Node(name.c_str(), prefabs);
        GameObject* face = make.Node("Face", make.Node("Pivot", model));
        if (face != nullptr)
            SetLocalRotation(*face->GetTransform(), Inverse(EulerToQuaternion(kBoardRestingEuler * kDeg2Rad, kOrderZXY)));
        make.SetInt(make.Script(face, "UIPanel"), "mDepth", 2);
        make.Sprite(face, look.sprite, look.width, look.height, 3, look.deck, true);
        make.Sprite("Stripe", face, Vector3f(0, 0, -1), "Padded", look.width - 16, look.height / 4, 4, look.stripe, true);
        if (face != nullptr)
            SetLocalScale(*face->GetTransform(), Vector3f(0.1f, 0.1f, 0.1f));
        models.push_back(model);
    }
    GameObject* label = make.Node("Board Label", prefabs);
    make.SetInt(make.Script(label, "UIPanel"), "mDepth", 3);
    QorvObject* boardLabel = make.Script(label, "BoardLabel");
    make.Set(boardLabel, "label", make.Label("Text", label, Vector3f(-50, 0, 0), 100, 4));
    make.SetFloat(boardLabel, "offsetY", kBoardLabelOffsetY);
    GameObject* button = make.Node("Board Button", prefabs);
    make.Script(button, "BoardButton");
    make.Box(button, kBoardSpacing, float(kBoardViewHeight));
    make.Set(make.Script(button, "UIDragScrollView"), "scrollView", scroll);
    // The details panel: the state line and the board shop's purchase panel on its buy button.
    GameObject* details = make.Node("Board Details", prefabs);
    QorvObject* detailsPanel = make.Script(details, "BoardDetailsPanel");
    make.Set(detailsPanel, "stateLabel", make.Label("State", details, Vector3f(-110, 18, 0), 220, 2));
    GameObject* buy = make.Node("Buy Button", details, Vector3f(kBoardBuyX, kBoardBuyY, 0));
    QorvObject* buyFace = make.Button(buy, kBoardBuyWidth, kBoardBuyHeight, ColorRGBAf(0.3f, 0.7f, 0.35f, 1));
    QorvObject* buyButton = make.Script(buy, "GameButton");
    make.Set(buyButton, "mainWidget", buyFace);
    QorvObject* purchase = make.Script(buy, "BoardPurchasePanel");
    make.Set(purchase, "button", buyButton);
    make.Set(purchase, "actionLabel", make.Label("Action", buy, Vector3f(-66, 0, -1), 64, 5));
    make.Set(purchase, "priceLabel", make.Label("Price", buy, Vector3f(10, 0, -1), 64, 5));
    GameObject* coin = make.Node("Coin", buy, Vector3f(0, 0, -1));
    make.Sprite(coin, "Disc", 14, 14, 5, ColorRGBAf(1.0f, 0.85f, 0.2f, 1));
    make.SetObject(purchase, "coinIcon", coin);
    GameObject* key = make.Node("Key", buy, Vector3f(0, 0, -1));
    make.Sprite(key, "Disc", 14, 14, 5, ColorRGBAf(0.35f, 0.75f, 1.0f, 1));
    make.SetObject(purchase, "keyIcon", key);
    make.Set(detailsPanel, "purchase", purchase);
    make.SetObject(screen, "labelPrefab", label);
    make.SetObject(screen, "buttonPrefab", button);
    make.SetObject(screen, "detailsPanelPrefab", details);
    if (prefabs != nullptr)
        prefabs->SetActive(false);
    // The presenter: each board of the catalogue with its own model.
    QorvObject* presenter = make.Script(make.Node("Board Presenter", root), "BoardPresenter");
    QorvClass* boardId = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "BoardId");
    QorvObject* managedModel = make.Managed(models.empty() ? nullptr : models.front());
    if (!make.ok || presenter == nullptr || boardId == nullptr || managedModel == nullptr)
    {
        Fail("the board selection screen: its presenter cannot be made");
        return false;
    }
    QorvArray* boards = qorv::codegen::NewArray(boardId, kBoardCatalogueSize);
    QorvArray* modelArray = qorv::codegen::NewArray(managedModel->klass, kBoardCatalogueSize);
    for (int32_t i = 0; i < kBoardCatalogueSize; ++i)
    {
        qorv::codegen::ArrayElement<int32_t>(boards, i) = i;
        qorv::codegen::ArrayElement<QorvObject*>(modelArray, i) = make.Managed(models[size_t(i)]);
    }
    make.Set(presenter, "boards", reinterpret_cast<QorvObject*>(boards));
    make.Set(presenter, "models", reinterpret_cast<QorvObject*>(modelArray));
    if (!make.ok || !MenuScreenPrefabData::AddGameScreenCamera(objects, kGameBoardsPathID))
        return false;
    // The screen's camera also draws the models' and the labels' layers.
    for (auto& entry : objects)
        if (auto* camera = dynamic_cast<Camera*>(entry.second); camera != nullptr)
            camera->SetCullingMask(camera->GetCullingMask() | (1u << kBoardModelLayer) | (1u << kBoardLabelLayer));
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

bool WriteGameBoardsPrefab(const char* folder)
{
    return GamePlayerScreensData::Write(folder, kGameBoardsFile, &GamePlayerScreensData::MakeBoards);
}
