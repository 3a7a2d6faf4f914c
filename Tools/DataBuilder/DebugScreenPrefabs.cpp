// The game's debug menu, debug information screen and debug overlays (DebugScreenPrefabs.h).
#include <string>
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Tools/DataBuilder/DebugScreenPrefabs.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

namespace DebugScreenPrefabsData
{
using namespace ScreenPrefabs;

// UIPanel.Clipping SoftClip; UIScrollView.ScrollAxes Vertical and ReleaseMotion None;
// UIButtonMessage.Trigger OnClick.
constexpr int32_t kDebugSoftClip = 3;
constexpr int32_t kDebugScrollVertical = 1;
constexpr int32_t kDebugNoRelease = 0;
constexpr int32_t kDebugOnClick = 0;
// The information screen's table and rows.
constexpr int32_t kDebugTableWidth = 500;
constexpr int32_t kDebugTableHeight = 300;
constexpr int32_t kDebugRowHeight = 24;
// The tab buttons' row above the table: the first button's middle and the step between them.
constexpr int32_t kDebugTabButtonX = -180;
// The middles run -180, -60, 60 and 180 for tabs 0 to 3. MakeDebugInfoScreen makes the buttons 110
// wide, so this step leaves a gap of 10 between neighbours.
constexpr int32_t kDebugTabButtonStep = 120;
constexpr float kDebugTabButtonY = 140.0f;
const ColorRGBAf kDebugTitleColour(1.0f, 0.85f, 0.3f, 1.0f);
const ColorRGBAf kDebugButtonColour(0.35f, 0.45f, 0.75f, 1.0f);
const ColorRGBAf kDebugValueColour(0.75f, 0.95f, 0.8f, 1.0f);

// Adds colliders, buttons, text fields and table rows to the shared maker. Its methods work on the
// same three members: `objects` receives what is made, `pathID` is the next free id, and `ok` goes
// false on a failure and is tested before a prefab counts as made.
struct DebugPrefabMaker : ScreenPrefabMaker
{
    using ScreenPrefabMaker::ScreenPrefabMaker;

    // Gives the object a box collider one unit deep. A null object takes the same path as a
    // component that cannot be made: it is logged and clears `ok`, so a caller need not test the
    // result of Node first.
    void Box(GameObject* gameObject, float width, float height)
    {
        auto* box = gameObject != nullptr
                        ? static_cast<BoxCollider*>(AddComponentByName(*gameObject, "BoxCollider"))
                        : nullptr;
        if (box == nullptr)
        {
            Fail(name + ": its colliders cannot be made");
            ok = false;
            return;
        }
        // Recorded at once, because the file's writing and the later destruction both go by this
        // map. Each object takes the next id, so a change in the order of making changes the ids
        // stored in the file.
        objects[pathID++] = box;
        box->SetSize(Vector3f(width, height, 1.0f));
    }
    // A button: its sliced sprite and a box collider of its size.
    GameObject* Button(const char* name, GameObject* parent, float x, float y, int32_t width, int32_t height)
    {
        GameObject* button = Node(name, parent, Vector3f(x, y, 0));
        Sprite(button, "Padded", width, height, 3, kDebugButtonColour, true);
        Box(button, float(width), float(height));
        return button;
    }
    // A label on an object made for it (as Label makes its own).
    QorvObject* LabelOn(GameObject* host, int32_t width, int32_t depth, const char* text, const ColorRGBAf& colour)
    {
        QorvObject* label = Script(host, "UILabel");
        Widget(label, width, kPrefabLabelFontSize + 4, depth, colour);
        // Once `ok` is false the chain stops at its first term and sets none of these fields. The
        // left pivot makes the label's x its left edge, which the column positions of the rows
        // rely on.
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) && SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kPrefabLabelFontSize) && SetIntField(label, "mPivot", kPrefabPivotLeft);
        // With null text the field keeps the value it got from its constructor.
        if (text != nullptr)
            SetText(label, "mText", text);
        return label;
    }
    void SetText(QorvObject* instance, const char* field, const char* text)
    {
        // A managed string is itself an object reference, so after the cast it is set like any
        // other reference field.
        Set(instance, field, reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
    }
    // A row prefab: a root of the file, a widget of the row's size and the row view.
    QorvObject* Row(const char* name, int32_t height, GameObject*& root)
    {
        // The null parent makes the row a root of its own, outside the screen that uses it. The
        // screen reaches it only through the prefab field that the caller sets from `root`.
        root = Node(name, nullptr);
        Widget(Script(root, "UIWidget"), kDebugTableWidth, height, 0, ColorRGBAf(1, 1, 1, 1));
        // The stripe is two units lower than the row, so that stacked rows stay visibly apart: 22
        // of 24 for a normal row, 6 of 8 for the end row.
        Sprite("Stripe", root, Vector3f(0, 0, 0), "Tile", kDebugTableWidth, height - 2, 1,
               ColorRGBAf(0.25f, 0.3f, 0.45f, 1));
        return Script(root, "DebugRowView");
    }
};

// The debug menu: the overlays' buttons and the button to the information screen.
bool MakeDebugMenu(DebugPrefabMaker& make)
{
    // One maker serves all the prefabs, so each sets its own first id here instead of going on
    // from the last one. The ids used by one prefab must stay below the next one's start, since a
    // second object stored at an id replaces the first in the map.
    make.pathID = kDebugMenuPathID;
    GameObject* root = make.Node(kDebugMenuName, nullptr);
    make.Script(root, "UIScreen");
    make.Script(root, "LabelTrace");
    make.Sprite("Back", root, Vector3f(0, 0, 0), "Framed", 440, 260, 0, ColorRGBAf(0.22f, 0.2f, 0.3f, 1), true);
    make.Label("Title", root, Vector3f(-200, 100, 0), 200, 2, "Debug", kDebugTitleColour);
    GameObject* fps = make.Button("Fps Button", root, kDebugFpsButton[0], kDebugFpsButton[1], 170, 36);
    make.Set(make.Script(fps, "FpsOverlayToggle"), "label", make.Label("State", fps, Vector3f(-75, 0, -1), 150, 5));
    GameObject* memory = make.Button("Memory Button", root, kDebugMemoryButton[0], kDebugMemoryButton[1], 170, 36);
    make.Set(make.Script(memory, "MemoryOverlayToggle"), "label",
             make.Label("State", memory, Vector3f(-75, 0, -1), 150, 5));
    GameObject* info = make.Button("Info Button", root, kDebugInfoButton[0], kDebugInfoButton[1], 170, 36);
    make.Label("Label", info, Vector3f(-75, 0, -1), 150, 5, "Device information");
    QorvObject* change = make.Script(info, "ChangeScreenButton");
    make.SetInt(change, "Kind", 0);
    // The button finds its screen by name. MakeDebugInfoScreen names its root with the same
    // constant, so the two stay in step.
    make.SetText(change, "ScreenName", kDebugInfoScreenName);
    GameObject* test = make.Button("Frame Rate Test Button", root, kDebugTestButton[0], kDebugTestButton[1], 170, 36);
    make.Label("Label", test, Vector3f(-75, 0, -1), 150, 5, "Frame-rate test");
    make.Script(test, "PerformanceTestButton");
    // The collisions between the character's and the obstacles' layers, and the plain flag.
    const struct
    {
        const char* name;
        // Points at an x and a y, read as place[0] and place[1] below.
        const float* place;
        const char* toggle;
    } switches[] = {{"Collision Button", kDebugCollisionButton, "LayerCollisionToggle"},
                    {"Flag Button", kDebugFlagButton, "DebugFlagToggle"}};
    for (const auto& item : switches)
    {
        GameObject* button = make.Button(item.name, root, item.place[0], item.place[1], 170, 36);
        make.Set(make.Script(button, item.toggle), "label", make.Label("State", button, Vector3f(-75, 0, -1), 150, 5));
    }
    // The camera is added last, and only if everything before it succeeded. It is given the map
    // and this prefab's first path id, not the root object.
    return make.ok && MenuScreenPrefabData::AddGameScreenCamera(make.objects, kDebugMenuPathID);
}

// The debug information screen: its table, copy button and notice, and its row prefabs.
bool MakeDebugInfoScreen(DebugPrefabMaker& make)
{
    make.pathID = kDebugInfoScreenPathID;
    GameObject* root = make.Node(kDebugInfoScreenName, nullptr);
    // Kept for the rest of the function: the buttons refer back to this instance, and it is given
    // the table, the notice and the row prefabs as they are made.
    QorvObject* screen = make.Script(root, "DebugInfoScreen");
    make.Sprite("Back", root, Vector3f(0, -20, 0), "Framed", 540, 420, 0, ColorRGBAf(0.2f, 0.22f, 0.32f, 1), true);
    make.Label("Title", root, Vector3f(-250, 170, 0), 240, 2, "Device information", kDebugTitleColour);
    GameObject* copy = make.Button("Copy Button", root, 180.0f, 170.0f, 100, 30);
    make.Label("Label", copy, Vector3f(-40, 0, -1), 80, 5, "Copy");
    make.Set(make.Script(copy, "DebugReportTrigger"), "screen", screen);
    QorvObject* press = make.Script(copy, "UIButtonMessage");
    // The target is the button itself, because the DebugReportTrigger that is to receive "Trigger"
    // sits on the same object.
    make.SetObject(press, "target", copy);
    make.SetText(press, "functionName", "Trigger");
    make.SetInt(press, "trigger", kDebugOnClick);
    make.SetObject(screen, "copyButton", copy);
    // The tab buttons, left to right: the device, the player, the memory and storage, the services.
    const char* const tabs[] = {"Device", "Player", "Memory", "Services"};
    for (int32_t tab = 0; tab < 4; ++tab)
    {
        GameObject* button =
            make.Button(tabs[tab], root, float(kDebugTabButtonX + tab * kDebugTabButtonStep), kDebugTabButtonY, 110, 28);
        make.Label("Label", button, Vector3f(-48, 0, -1), 96, 5, tabs[tab]);
        QorvObject* selects = make.Script(button, "DebugInfoTabButton");
        make.Set(selects, "screen", screen);
        // The stored number is the position in `tabs`, so reordering the names also changes which
        // number each button carries.
        make.SetInt(selects, "tab", tab);
    }
    GameObject* notice = make.Node("Copied", root, Vector3f(40, 170, 0));
    // The screen needs both the label and the object it sits on, so the object is made first and
    // LabelOn puts the label on it.
    make.Set(screen, "copiedNoticeWidget", make.LabelOn(notice, 80, 4, "Copied", kDebugValueColour));
    make.SetObject(screen, "copiedNotice", notice);
    GameObject* table = make.Node("Table", root, Vector3f(0, -10, 0));
    QorvObject* panel = make.Script(table, "UIPanel");
    // Centre x and y, then width and height: the visible part runs from -250 to 250 across and
    // from -150 to 150 up and down, around the table's own position.
    const Vector4f range(0.0f, 0.0f, float(kDebugTableWidth), float(kDebugTableHeight));
    const Vector2f softness(2.0f, 2.0f);
    make.SetInt(panel, "mClipping", kDebugSoftClip);
    make.SetInt(panel, "mDepth", 2);
    // The fields are filled from raw bytes, so the types of these two locals must match the
    // managed fields' types exactly.
    make.ok = make.ok && panel != nullptr && SetValueField(panel, "mClipRange", &range) &&
              SetValueField(panel, "mClipSoftness", &softness);
    QorvObject* scroll = make.Script(table, "TableScrollView");
    make.SetInt(scroll, "scrollAxes", kDebugScrollVertical);
    make.SetInt(scroll, "releaseMotion", kDebugNoRelease);
    make.Set(screen, "tableView", make.Script(table, "TableView"));
    // A drag over the table scrolls its rows.
    GameObject* drag = make.Node("Drag Area", root, Vector3f(0, -10, 1));
    // Same place and size as the clipped table, but at z 1. Its top edge, -10 + 150 = 140, reaches
    // into the tab buttons' row. With boxes one unit deep it spans z 0.5 to 1.5 and theirs -0.5 to
    // 0.5, so they do not share the same space.
    make.Box(drag, float(kDebugTableWidth), float(kDebugTableHeight));
    make.Set(make.Script(drag, "UIDragScrollView"), "scrollView", scroll);
    // The row prefabs: a label and its value; a header; the end; two labels and their values.
    GameObject* pair = nullptr;
    // Row hands back the view and, through its last argument, the row's root. The columns fit the
    // width of 500: the label covers -240 to -20 and the value -10 to 240.
    QorvObject* view = make.Row("Pair Row", kDebugRowHeight, pair);
    make.Set(view, "labelLabel", make.Label("Label", pair, Vector3f(-240, 0, -1), 220, 3));
    // The null text is there only to reach the colour argument after it.
    make.Set(view, "valueLabel", make.Label("Value", pair, Vector3f(-10, 0, -1), 250, 3, nullptr, kDebugValueColour));
    make.SetObject(screen, "pairRowPrefab", pair);
    GameObject* header = nullptr;
    view = make.Row("Header Row", kDebugRowHeight, header);
    make.Set(view, "headerLabel", make.Label("Header", header, Vector3f(-240, 0, -1), 480, 3, nullptr, kDebugTitleColour));
    make.SetObject(screen, "headerRowPrefab", header);
    GameObject* end = nullptr;
    // The returned view is dropped, since this row has no labels to connect.
    make.Row("End Row", 8, end);
    make.SetObject(screen, "endRowPrefab", end);
    GameObject* both = nullptr;
    // Four columns share the same width: -240 to -130, -125 to -5, 5 to 115 and 120 to 240.
    // Widening one means moving those to its right.
    view = make.Row("Double Pair Row", kDebugRowHeight, both);
    make.Set(view, "labelLabel", make.Label("Label", both, Vector3f(-240, 0, -1), 110, 3));
    make.Set(view, "valueLabel", make.Label("Value", both, Vector3f(-125, 0, -1), 120, 3, nullptr, kDebugValueColour));
    make.Set(view, "secondLabelLabel", make.Label("Label 2", both, Vector3f(5, 0, -1), 110, 3));
    make.Set(view, "secondValueLabel",
             make.Label("Value 2", both, Vector3f(120, 0, -1), 120, 3, nullptr, kDebugValueColour));
    make.SetObject(screen, "doublePairRowPrefab", both);
    return make.ok && MenuScreenPrefabData::AddGameScreenCamera(make.objects, kDebugInfoScreenPathID);
}

// An overlay: its root over the overlay's label (and the frame-rate overlay's worst frame label) at
// the screen's top right, with its own panel and camera.
bool MakeOverlay(DebugPrefabMaker& make, int64_t rootPathID, const char* name, const char* overlayClass,
                 const char* labelName)
{
    make.pathID = rootPathID;
    GameObject* root = make.Node(name, nullptr);
    make.Script(root, "LabelTrace");
    // The label and the overlay's script share this object, which is why it is made here and
    // passed to LabelOn.
    GameObject* host = make.Node(labelName, root, Vector3f(420, 295, 0));
    make.LabelOn(host, 130, 10, "-", ColorRGBAf(1, 1, 1, 1));
    QorvObject* overlay = make.Script(host, overlayClass);
    if (overlay == nullptr)
    {
        Fail(make.name + ": the overlay " + name + " cannot be made");
        return false;
    }
    // Compared as a string, because == on the two char pointers would compare addresses. The extra
    // label hangs under the root, 20 units below the rate.
    if (std::string(overlayClass) == "FpsOverlay")
        make.Set(overlay, "worstFrameLabel", make.Label("Worst", root, Vector3f(420, 275, 0), 130, 10, "-"));
    return make.ok && MenuScreenPrefabData::AddGameOverlayCamera(make.objects, rootPathID);
}

// Makes all four prefabs into one map. Stopping halfway is allowed: WriteObjects destroys whatever
// was recorded by then and writes nothing.
bool MakeDebugPrefabs(FileObjects& objects)
{
    // A class the build does not register keeps the undefined type index. Testing it here gives
    // one clear message before anything is made, instead of a failure at the first button's
    // collider.
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the debug screens need the scripting manager and the physics classes");
        return false;
    }
    DebugPrefabMaker make(objects, "Debug Screens", kDebugMenuPathID);
    // The order matters: Assets runs before any prefab is made, and each step runs only if the one
    // before it returned true.
    return make.Assets() && MakeDebugMenu(make) && MakeDebugInfoScreen(make) &&
           MakeOverlay(make, kFpsOverlayPathID, "FpsOverlay", "FpsOverlay", "Rate") &&
           MakeOverlay(make, kMemoryOverlayPathID, "MemoryOverlay", "MemoryOverlay", "Memory");
}
} // namespace DebugScreenPrefabsData

// True only when the prefabs were made, written, read back and found to give the same bytes again.
// Without a persistent manager it returns false before making anything.
bool WriteGameDebugPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the game's debug screens need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kGameDebugFile, &DebugScreenPrefabsData::MakeDebugPrefabs);
}
