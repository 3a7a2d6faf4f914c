// The goals screen's prefab (GoalsScreenPrefab.h): the game's GoalsScreen on its root with its
// recycling list, and the three row prefabs it builds the list from, each a root of its own.
#include <iterator>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/GoalsScreenPrefab.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

using namespace DataBuilderObjects;
using namespace ScreenPrefabs;

namespace GoalsScreenPrefabData
{
// UIScrollView.ScrollAxes Vertical and ReleaseMotion None.
constexpr int32_t kGoalsVertical = 1;
constexpr int32_t kGoalsNoRelease = 0;

// Builds the screen's parts out of the base maker's helpers. Each method makes its nodes, wires
// them into the script that sits on the same part, and returns the root or the script for the
// caller to store. No method reports failure itself: MakeGoalsScreenPrefabs reads the base's ok
// once at the end. Set takes a managed object (a script, label, sprite or array), while SetObject
// takes a GameObject.
struct GoalsScreenMaker : ScreenPrefabMaker
{
    explicit GoalsScreenMaker(FileObjects& made) : ScreenPrefabMaker(made, "the goals screen prefab", kGoalsScreenPathID)
    {
    }
    // A text array of the names.
    QorvObject* Names(std::initializer_list<const char*> names)
    {
        // The array is created at its full length, so the index below must advance once per name:
        // Names({"Odd", "Tile"}) gives length 2 with "Odd" at 0 and "Tile" at 1.
        QorvArray* array =
            qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.String, mscorlib"), int32_t(names.size()));
        int32_t i = 0;
        for (const char* text : names)
            qorv::codegen::ArrayElement<QorvString*>(array, i++) = qorv::codegen::NewString(text);
        return reinterpret_cast<QorvObject*>(array);
    }
    // A row's root: a widget of the row's size.
    GameObject* RowRoot(const char* name, int32_t height)
    {
        // The null parent makes the row a root of its own and not a child of the screen.
        GameObject* root = Node(name, nullptr);
        Widget(Script(root, "UIWidget"), kGoalsListWidth, height, 0, ColorRGBAf(1, 1, 1, 1));
        return root;
    }
    // The position goes to the host and the sprite sits at the host's origin, so moving the host
    // carries the picture along. The goal card uses this both for its large medal (size 30) and
    // for its small stage cells (size 10).
    QorvObject* Medal(const char* name, GameObject* parent, const Vector3f& position, int32_t size)
    {
        GameObject* host = Node(name, parent, position);
        QorvObject* view = Script(host, "MedalView");
        Set(view, "sprite", Sprite("Sprite", host, Vector3f(0, 0, 0), "Disc", size, size, 6));
        return view;
    }
    // Reached and Open lie on the same spot with the same 8 x 4 size and differ only in their
    // sprite. The script is given the two GameObjects, not their sprites, so either state can be
    // switched as a whole object.
    QorvObject* Marker(const char* name, GameObject* parent, const Vector3f& position)
    {
        GameObject* host = Node(name, parent, position);
        QorvObject* marker = Script(host, "GoalStageMarker");
        GameObject* reached = Node("Reached", host);
        Sprite(reached, "LevelFill", 8, 4, 6);
        GameObject* open = Node("Open", host);
        Sprite(open, "LevelBack", 8, 4, 6);
        SetObject(marker, "reachedObject", reached);
        SetObject(marker, "openObject", open);
        return marker;
    }
    // Apart from the root's widget and the GoalCard script, every part hangs below Content, so
    // positions here are relative to that node and the script can handle the whole visible card
    // through one reference.
    GameObject* GoalCard()
    {
        GameObject* root = RowRoot("Goal Card", kGoalCardHeight);
        QorvObject* card = Script(root, "GoalCard");
        GameObject* content = Node("Content", root);
        SetObject(card, "content", content);
        // Four units smaller than the row both ways: 220 x 64 becomes 216 x 60.
        Set(card, "background",
            Sprite("Background", content, Vector3f(0, 0, 0), "Framed", kGoalsListWidth - 4, kGoalCardHeight - 4, 2,
                   ColorRGBAf(1, 1, 1, 1), true));
        Set(card, "titleLabel", Label("Title", content, Vector3f(-70, 16, 0), 120, 5));
        Set(card, "descriptionLabel", Label("Description", content, Vector3f(-70, -2, 0), 120, 5));
        Set(card, "medalView", Medal("Medal", content, Vector3f(-86, 4, 0), 30));
        // The element class is looked up by name at run time, so that the arrays are typed by the
        // game's own script classes and not as plain object arrays.
        QorvArray* cells = qorv::codegen::NewArray(
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "MedalView"), 3);
        QorvArray* markers = qorv::codegen::NewArray(
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "GoalStageMarker"), 3);
        // Cell i and marker i share one x, -40, -24 and -8 for i = 0 to 2, with the marker 8 units
        // below its cell. The nodes of a kind all carry the same name, so the array index is what
        // tells the stages apart.
        for (int32_t i = 0; i < 3; ++i)
        {
            // The guard also covers the call to Medal: without an array no cell objects are made,
            // and none are left in the prefab without a reference. The markers below follow the
            // same rule.
            if (cells != nullptr)
                qorv::codegen::ArrayElement<QorvObject*>(cells, i) =
                    Medal("Stage Cell", content, Vector3f(-40.0f + 16.0f * float(i), -20, 0), 10);
            if (markers != nullptr)
                qorv::codegen::ArrayElement<QorvObject*>(markers, i) =
                    Marker("Stage Marker", content, Vector3f(-40.0f + 16.0f * float(i), -28, 0));
        }
        Set(card, "stageCells", reinterpret_cast<QorvObject*>(cells));
        Set(card, "stageMarkers", reinterpret_cast<QorvObject*>(markers));
        // Sprite names, not sprites. All three entries are the same here, so the medals of this
        // card cannot be told apart by their sprite name.
        Set(card, "medalSprites", Names({"Disc", "Disc", "Disc"}));
        Set(card, "kindSprites", Names({"Odd", "Tile"}));
        // Progress and Claim are separate nodes, each holding its own label and picture, so that
        // the script can switch either group without touching the other.
        GameObject* progress = Node("Progress", content, Vector3f(40, -20, 0));
        SetObject(card, "progressGroup", progress);
        Set(card, "percentLabel", Label("Percent", progress, Vector3f(0, 0, 0), 40, 5));
        // Relative to Progress: 40 - 24 puts the fill at x = 16 in Content. Its sprite is placed
        // on the node itself, so the object stored as progressFill is the one that carries the
        // picture.
        GameObject* fill = Node("Fill", progress, Vector3f(-24, 0, 0));
        Sprite(fill, "LevelFill", 20, 6, 4);
        SetObject(card, "progressFill", fill);
        GameObject* claim = Node("Claim", content, Vector3f(74, -12, 0));
        SetObject(card, "claimGroup", claim);
        Sprite(claim, "Tile", 56, 24, 4);
        Set(card, "claimLabel", Label("Claim Label", claim, Vector3f(-24, 0, 0), 56, 7));
        // Hangs from Content and not from Claim, so hiding the claim group leaves the reward text
        // in place.
        Set(card, "rewardLabel", Label("Reward", content, Vector3f(60, 16, 0), 40, 5, nullptr, ColorRGBAf(1, 0.9f, 0.5f, 1)));
        return root;
    }
    // Unlike the goal card it has no Content node: its parts hang straight from the row's root.
    GameObject* CompletedGoal()
    {
        GameObject* root = RowRoot("Completed Goal", kCompletedGoalHeight);
        QorvObject* cell = Script(root, "CompletedGoalCell");
        Sprite("Background", root, Vector3f(0, 0, 0), "LevelBack", kGoalsListWidth - 4, kCompletedGoalHeight - 4, 2);
        Set(cell, "titleLabel", Label("Title", root, Vector3f(-60, 0, 0), 140, 5));
        // This field takes the sprite itself, with no MedalView between. It starts as "Odd", the
        // first entry of the names set below.
        Set(cell, "medalSprite", Sprite("Medal", root, Vector3f(-86, 0, 0), "Odd", 20, 20, 6));
        Set(cell, "medalSprites", Names({"Odd", "Odd", "Disc"}));
        return root;
    }
    GameObject* Header()
    {
        GameObject* root = RowRoot("Header", kGoalsHeaderHeight);
        QorvObject* header = Script(root, "SectionHeader");
        Set(header, "label", Label("Label", root, Vector3f(-60, 0, 0), 200, 5));
        GameObject* marker = Node("Marker", root, Vector3f(90, 0, 0));
        Sprite(marker, "LevelFill", 18, 9, 3);
        // The field takes the marker's Transform, not its GameObject, so the node is dereferenced
        // here and has to be tested for null first.
        Set(header, "marker", marker != nullptr ? Managed(marker->GetTransform()) : nullptr);
        return root;
    }
};

// The callback WriteObjects runs to fill the file: checks what the scripts and colliders need,
// makes the shared assets, then the screen, then the three rows it refers to.
bool MakeGoalsScreenPrefabs(FileObjects& objects)
{
    // An undefined type index means that the physics classes were never registered. Testing both
    // conditions before the maker exists ends the build with a message that names the cause.
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the goals screen prefab needs the scripting manager and the physics classes");
        return false;
    }
    GoalsScreenMaker make(objects);
    if (!make.Assets())
        return false;
    // Made before any other node: the resource table below lists the screen by kGoalsScreenPathID,
    // the id this maker was given to start from. A node made earlier could take that id, and the
    // resource would then lead to the wrong object.
    GameObject* root = make.Node("GoalsScreen", nullptr);
    QorvObject* screen = make.Script(root, "GoalsScreen");
    GameObject* list = make.Node("List", root, Vector3f(0, kGoalsListY, 0));
    // The panel, the scroll view and the table view all share the List object. The screen itself
    // is given only the table view.
    make.Script(list, "UIPanel");
    QorvObject* scroll = make.Script(list, "TableScrollView");
    make.SetInt(scroll, "scrollAxes", kGoalsVertical);
    make.SetInt(scroll, "releaseMotion", kGoalsNoRelease);
    make.Set(screen, "listView", make.Script(list, "TableView"));
    make.SetObject(screen, "goalCardPrefab", make.GoalCard());
    make.SetObject(screen, "completedGoalPrefab", make.CompletedGoal());
    make.SetObject(screen, "headerPrefab", make.Header());
    // A part that failed earlier does not stop the steps after it, so the result is known only
    // here, once everything has been attempted.
    if (!make.ok)
        Fail("the goals screen prefab's parts cannot be made");
    return make.ok;
}

const GameDataResource kGoalsScreenResources[] = {{kGoalsScreenPathID, kGoalsScreenResource}};
// Ties the file's name, its writer and its resource table together. std::size keeps the count
// right when entries are added.
const GameDataFile kGoalsScreenFile = {kGoalsScreenPrefabsFile, &WriteGoalsScreenPrefabs, kGoalsScreenResources,
                                       std::size(kGoalsScreenResources)};
} // namespace GoalsScreenPrefabData

bool WriteGoalsScreenPrefabs(const char* folder)
{
    // Tested before WriteObjects is entered, so nothing is written when the manager is absent.
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the goals screen prefab needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kGoalsScreenPrefabsFile,
                                            &GoalsScreenPrefabData::MakeGoalsScreenPrefabs);
}

bool ListGoalsScreenPrefabs(const char* folder)
{
    // Uses the same record and file name constant as the writer, so both functions mean the same
    // file.
    return ListGameDataFile(folder, GoalsScreenPrefabData::kGoalsScreenFile);
}
