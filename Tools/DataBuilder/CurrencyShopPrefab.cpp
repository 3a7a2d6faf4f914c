// The currency shop screen's prefab (CurrencyShopPrefab.h): the game's CurrencyShopScreen on its
// root with its list, and the row prefabs it builds the list from, each a root of its own, drawn
// with the file's own copy of the synthetic atlas and a dynamic font over Liberation Sans stored in
// the file.
#include <iterator>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataBuilder/CurrencyShopPrefab.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ScreenPrefabMaker.h"

using namespace DataBuilderObjects;
using namespace ScreenPrefabs;

namespace CurrencyShopPrefabData
{
// Builds the row prefabs with the helpers of ScreenPrefabMaker. The methods do not test each part
// they make; the outcome is gathered in `ok`, which MakeCurrencyShopPrefabs reads at the end.
struct CurrencyShopMaker : ScreenPrefabMaker
{
    explicit CurrencyShopMaker(FileObjects& made) : ScreenPrefabMaker(made, "the currency shop prefab", kCurrencyShopScreenPathID) {}
    // A row's root: its background sprite and drag part.
    GameObject* RowRoot(const char* name, int32_t height, const ColorRGBAf& colour)
    {
        // No parent is given, so the row becomes a root of its own that the screen can refer to as
        // a prefab, instead of a child of the screen.
        GameObject* root = Node(name, nullptr);
        // The background is 2 units shorter than the height asked for: 34 for a 36 unit row and 22
        // for the More Row. The header row does not come through here and uses its full 24.
        Sprite(root, "Framed", kCurrencyShopRowWidth, height - 2, 1, colour, true);
        Script(root, "UIDragScrollView");
        return root;
    }
    GameObject* HeaderRow()
    {
        GameObject* root = Node("Header Row", nullptr);
        Sprite(root, "Padded", kCurrencyShopRowWidth, 24, 1, ColorRGBAf(0.95f, 0.95f, 1.0f, 1), false);
        Script(root, "UIDragScrollView");
        QorvObject* header = Script(root, "SectionHeader");
        Set(header, "label", Label("Label", root, Vector3f(-110, 0, 0), 200, 4));
        GameObject* marker = Node("Marker", root, Vector3f(0, 0, 0));
        Sprite(marker, "LevelFill", 18, 9, 3);
        // This field takes the marker's transform, not the sprite on it. The node is tested first
        // because its transform is read here directly.
        Set(header, "marker", marker != nullptr ? Managed(marker->GetTransform()) : nullptr);
        return root;
    }
    GameObject* PackRow()
    {
        GameObject* root = RowRoot("Pack Row", kCurrencyShopRowHeight, ColorRGBAf(0.95f, 0.8f, 0.3f, 1));
        QorvObject* bubble = Script(root, "NoticeBubble");
        Set(bubble, "icon", Sprite("Icon", root, Vector3f(-130, 0, 0), "Disc", 24, 24, 3));
        Set(bubble, "headerLabel", Label("Header", root, Vector3f(60, 0, 0), 80, 4, nullptr, ColorRGBAf(0.2f, 0.2f, 0.3f, 1)));
        Set(bubble, "tagLabel", Label("Tag", root, Vector3f(-106, 8, 0), 150, 4, nullptr, ColorRGBAf(0.3f, 0.2f, 0.0f, 1)));
        Set(bubble, "titleLabel", Label("Title", root, Vector3f(-106, -8, 0), 150, 4));
        Set(bubble, "bodyLabel", Label("Body", root, Vector3f(-10, -8, 0), 60, 4));
        return root;
    }
    GameObject* MoreRow()
    {
        GameObject* root = RowRoot("More Row", 24, ColorRGBAf(0.6f, 0.65f, 0.75f, 1));
        Sprite("Arrow", root, Vector3f(130, 0, 0), "Odd", 12, 12, 3);
        return root;
    }
    // The video, social and entry rows share this layout and differ only in name and background
    // colour, so a change here reaches all three.
    GameObject* EarnRow(const char* name, const ColorRGBAf& colour)
    {
        GameObject* root = RowRoot(name, kCurrencyShopRowHeight, colour);
        QorvObject* row = Script(root, "EarnEntryRow");
        Set(row, "iconSprite", Sprite("Icon", root, Vector3f(-130, 0, 0), "Odd", 22, 22, 3));
        Set(row, "titleLabel", Label("Title", root, Vector3f(-106, 8, 0), 150, 4));
        Set(row, "descriptionLabel",
            Label("Description", root, Vector3f(-106, -8, 0), 150, 4, nullptr, ColorRGBAf(0.85f, 0.85f, 0.85f, 1)));
        Set(row, "amountLabel", Label("Amount", root, Vector3f(80, 0, 0), 50, 4, nullptr, ColorRGBAf(1, 0.9f, 0.5f, 1)));
        GameObject* extra = Node("Badge", root, Vector3f(130, 10, 0));
        // The field refers to the badge's sprite component, not to its game object.
        Set(row, "extraBehaviour", Sprite(extra, "Disc", 10, 10, 5));
        return root;
    }
};

bool MakeCurrencyShopPrefabs(FileObjects& objects)
{
    // Both needs are checked before anything is made. An undefined type index means that the
    // collider class is not registered in this program.
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the currency shop prefab needs the scripting manager and the physics classes");
        return false;
    }
    CurrencyShopMaker make(objects);
    // The atlas and font have to be there before the first sprite or label that draws with them.
    if (!make.Assets())
        return false;
    // The resource table lists the object at kCurrencyShopScreenPathID as the screen, and that is
    // the id handed to the maker's base. The screen's root is therefore the first node made, ahead
    // of the rows.
    GameObject* root = make.Node("CurrencyShopScreen", nullptr);
    QorvObject* screen = make.Script(root, "CurrencyShopScreen");
    GameObject* list = make.Node("List", root, Vector3f(0, kCurrencyShopListTop, 0));
    make.Script(list, "UIPanel");
    make.Script(list, "UIScrollView");
    GameObject* tableHost = make.Node("Table", list);
    QorvObject* table = make.Script(tableHost, "UITable");
    make.SetInt(table, "columns", 1);
    // Rows are ordered by the names of their game objects, so whoever fills the table controls the
    // order through the names.
    make.SetInt(table, "sorting", kPrefabSortByName);
    make.SetInt(table, "pivot", kPrefabPivotTop);
    make.SetInt(table, "cellAlignment", kPrefabPivotTop);
    // SetValueField copies from an address, so the value needs a variable of exactly the field's
    // type. Testing `ok` first skips the call once something has failed and keeps an earlier
    // failure from being overwritten.
    const bool hideInactive = true;
    make.ok = make.ok && SetValueField(table, "hideInactive", &hideInactive);
    const Vector2f padding(0.0f, 1.0f);
    make.ok = make.ok && SetValueField(table, "padding", &padding);
    GameObject* target = make.Node("Currency Target", root, Vector3f(100, 140, 0));
    QorvObject* targetWidget = make.Script(target, "UIWidget");
    make.Widget(targetWidget, 10, 10, 0, ColorRGBAf(1, 1, 1, 1));
    make.Set(screen, "rowTable", table);
    make.Set(screen, "currencyBarTarget", targetWidget);
    make.SetInt(screen, "rowDepth", kCurrencyShopRowDepth);
    const bool showEarnSection = true;
    make.ok = make.ok && SetValueField(screen, "showEarnSection", &showEarnSection);
    // The row is built while the argument is evaluated, then stored as a reference on the screen.
    // The order of these calls is thus the order in which the row prefabs are made.
    make.SetObject(screen, "headerPrefab", make.HeaderRow());
    make.SetObject(screen, "packRowPrefab", make.PackRow());
    make.SetObject(screen, "moreRowPrefab", make.MoreRow());
    make.SetObject(screen, "videoRowPrefab", make.EarnRow("Video Row", ColorRGBAf(0.35f, 0.5f, 0.75f, 1)));
    make.SetObject(screen, "socialRowPrefab", make.EarnRow("Social Row", ColorRGBAf(0.3f, 0.4f, 0.8f, 1)));
    make.SetObject(screen, "entryRowPrefab", make.EarnRow("Entry Row", ColorRGBAf(0.35f, 0.45f, 0.4f, 1)));
    // One message covers a failure in any of the parts above. The objects already made stay in
    // `objects` for the caller.
    if (!make.ok)
        Fail("the currency shop prefab's parts cannot be made");
    return make.ok;
}

// Ties the path id inside the file to the name the screen is loaded by. The entry is only right as
// long as the screen's root has that id.
const GameDataResource kCurrencyShopResources[] = {{kCurrencyShopScreenPathID, kCurrencyShopScreenResource}};
const GameDataFile kCurrencyShopFile = {kCurrencyShopPrefabsFile, &WriteCurrencyShopPrefabs, kCurrencyShopResources,
                                        std::size(kCurrencyShopResources)};
} // namespace CurrencyShopPrefabData

bool WriteCurrencyShopPrefabs(const char* folder)
{
    // Checked up front because writing includes loading the file back through this manager.
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the currency shop prefab needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kCurrencyShopPrefabsFile,
                                            &CurrencyShopPrefabData::MakeCurrencyShopPrefabs);
}

bool ListCurrencyShopPrefabs(const char* folder)
{
    // Uses the same file description that names the writer, so the file name and resource list are
    // kept in one place for writing and listing.
    return ListGameDataFile(folder, CurrencyShopPrefabData::kCurrencyShopFile);
}
