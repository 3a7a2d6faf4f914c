/*
 * Builds a complete shop from code around a clean profile, so that tests can drive the real shop
 * scripts and read back what they made. SetUp must finish first: it puts the profile, missions,
 * texts and the inactive template holder in place, and BuildShop hangs its row prefabs under that
 * holder. Tests then read the result through Rows, RowOf, Label and Events. TearDown goes the
 * other way, destroying the shop before the texts, the profile instance and the files it depends
 * on.
 */
#pragma once
// The shop screen's test scene: a fresh profile (its saved copies restored by the scope), the mission
// manager on a starter set, the purchase handler over the profile, a text table of the shop's texts,
// the shared currency bar, and a shop built in code under the screen controller of the controller
// scene: a scroll view with its panel and table, and the row prefabs (top, promotion, social,
// section header, consumable and upgrade rows with their labels, icons, buy button, price badge and
// level indicator) waiting under an inactive object. Main thread only.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HeaderBar.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PriceBadge.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/ShopItemRow.h"
#include "Skarrow/ShopNeighbours.h"
#include "Skarrow/ShopPurchaseButton.h"
#include "Skarrow/ShopScreen.h"
#include "Skarrow/SocialRewardPanel.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SkarrowShopScene
{
// The starter set whose slot 0 counts to 1 and slots 1 and 2 to 20 and 6000.
constexpr int32_t kMissionSet = 3;

// The base of the shop tests. The fatal checks in SetUp skip the test body when they fail, but
// googletest still runs TearDown, which therefore copes with a shop that was never built.
class ShopScene : public SkarrowControllerScene::ControllerScene
{
protected:
    using Shop = Skarrow_ShopScreen_t;
    using Row = Skarrow_ShopItemRow_t;
    using RowOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ShopItemRow_t, Row*>;

    void SetUp() override
    {
        ControllerScene::SetUp();
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, SkarrowScreenTexts::kRewardPopupName);
        // The scope has to exist before anything below touches the save files, because the loop
        // that follows deletes copies that it must be able to restore.
        m_Files = std::make_unique<ProfileFilesScope>();
        // Set before the profile is first created, so that loading and saving in a test use the
        // same key.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the shop tests"), nullptr);
        ForgetProcessState();
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        // Deletes the numbered copies, the save path with ".0" to ".4" added. The result of remove
        // is ignored, since a copy that doesn't exist is just as good. This must come before
        // get_Instance, or the new profile could pick up old progress.
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((path + "." + std::to_string(slot)).c_str());
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // The flags found are kept for TearDown, then replaced by default ones, so earlier grants
        // don't change which rows the shop offers.
        m_Granted = SkarrowSignInGrants::Read();
        SkarrowSignInGrants::Restore({});
        Skarrow_ShopNeighbours_Reset(nullptr);
        // A static field outlives the shop object, so it is cleared here and in TearDown to keep
        // one test's scroll request from reaching the next.
        Skarrow_ShopScreen_Statics(GameClass("ShopScreen"))->scrollOnNextShow = false;
        SkarrowTestAgeGate::Lift();
        DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
        facts.languageCode = "en";
        facts.countryCode = "US";
        DeviceUtilityStandIn::SetFacts(facts);
        m_Missions = Skarrow_MissionManager_get_Instance(nullptr);
        ASSERT_NE(m_Missions, nullptr);
        Skarrow_MissionManager_SetCurrentSet(m_Missions, kMissionSet, nullptr);
        // Everything after this takes its texts and targets from the chosen set, so a set that
        // didn't take effect ends the test here and not in some later comparison.
        ASSERT_EQ(Skarrow_MissionManager_get_CurrentSetIndex(m_Missions, nullptr), kMissionSet);
        // The texts: the headers, the rows' fixed texts and the mission texts of every slot.
        std::string table = "The shop tests.\n[102] CONSUMABLES\n[281] UPGRADES\n[278] Opens at once\n"
                            "[279] Owned\n[280] MAX\n";
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            // The text ids come from the mission itself, which is why the set is chosen before the
            // table is written.
            const Skarrow_MissionStatus_t status = Status(slot);
            // An id of 0 stands for no text and gets no line. The wording tells a label's source:
            // for slot 1 the alternate text is "one {0} 1" and the description "many {0} 1", so a
            // label shows both the form chosen and the slot.
            if (status.Info.AlternateText != 0)
                table += "[" + std::to_string(status.Info.AlternateText) + "] one {0} " +
                         std::to_string(slot) + "\n";
            if (status.Info.DescriptionText != 0)
                table += "[" + std::to_string(status.Info.DescriptionText) + "] many {0} " +
                         std::to_string(slot) + "\n";
        }
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "ShopTests", table);
        // Recording is on before a shop exists, so events sent during BuildShop are part of the
        // first Events call; a test that wants only later ones calls Events once and drops the
        // result.
        SkarrowAnalyticsRecording::Start();
        GameObject* holder = Make("Templates");
        // Children of an inactive object are inactive in the hierarchy, so the templates made
        // under it neither run nor draw.
        holder->SetActive(false);
        m_Templates = holder;
        GameObject* bar = Make("CurrencyBar", holder);
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        std::string barPath = SkarrowScreenTexts::kCurrencyBarPath;
        // Lower-cases a copy of the path, as the resource is registered in lower case; the
        // unsigned char cast keeps tolower defined for every char value.
        for (char& c : barPath)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(barPath.c_str(), PPtr<Object>(bar));
    }
    void TearDown() override
    {
        // A test may have destroyed the shop itself, hence the Alive check beside the null check.
        // The immediate form ends the object in this call, while the texts and the profile are
        // still there for its scripts' shutdown.
        if (m_Shop != nullptr && SkarrowUI::Alive(m_Shop))
            Skarrow_PLIXTools_DestroyImmediate(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(m_Shop)), nullptr);
        m_Shop = nullptr;
        SkarrowSignInGrants::Restore(m_Granted);
        Skarrow_ShopNeighbours_Reset(nullptr);
        Skarrow_ShopScreen_Statics(GameClass("ShopScreen"))->scrollOnNextShow = false;
        SkarrowTestAgeGate::Lift();
        DeviceUtilityStandIn::Reset();
        m_Texts.reset();
        // The instances go before the file scope ends, so no profile of this test is left in
        // memory once the saved files are back.
        ForgetProcessState();
        m_Files.reset();
        ControllerScene::TearDown();
    }
    // Drops the in-memory purchase handler, mission manager and profile but leaves the files
    // alone. The next get_Instance thus starts as a new process would, and a test can call this
    // after a save to check what was kept. Pointers such as m_Profile and m_Missions must be
    // fetched again afterwards.
    static void ForgetProcessState()
    {
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }

    Skarrow_MissionStatus_t Status(int32_t slot) const
    {
        return Skarrow_MissionManager_GetMissionStatus(m_Missions, slot, nullptr);
    }
    // The slot's mission completed without a notification.
    void CompleteQuietly(int32_t slot)
    {
        // Writes the target straight into the profile, past the mission manager's own reporting.
        // For slot 1, whose target is 20, the progress becomes 20.
        Skarrow_PlayerProfile_SetMissionProgress(m_Profile, slot, Status(slot).Target, nullptr);
    }

    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // Makes a child with a widget script, placed relative to its parent and sized in w and h. T
    // and klass must name the same class, and it must be a kind of UIWidget: the cast below is
    // unchecked, so a mismatch would write the size into foreign fields.
    template <class T>
    static T* Widget(GameObject* parent, const char* name, const char* klass, float x, float y, int32_t w,
                     int32_t h)
    {
        GameObject* go = Make(name, parent);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0));
        auto* made = AddScript<T>(go, GameClass(klass));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(made), w, h, nullptr);
        return made;
    }
    // Returns the object it was given, so the call can wrap Make inside an expression. The
    // collider is handed out only if the caller passes a place for it.
    static GameObject* WithCollider(GameObject* go, VexelEngine_BoxCollider_t** collider = nullptr)
    {
        Vexel::Component* made = AddComponentByName(*go, "BoxCollider");
        if (collider != nullptr)
            *collider = Managed<VexelEngine_BoxCollider_t>(made);
        return go;
    }
    // An item row prefab: icon in its frame, four labels, the buy button with its collider, the
    // price icon and badge (with its extra object) and, for upgrades, the level indicator.
    GameObject* RowPrefab(const char* name, bool upgrade)
    {
        // Filled by WithCollider on the next line and stored in the row, so rowCollider refers to
        // the collider on the row's own object.
        VexelEngine_BoxCollider_t* collider = nullptr;
        GameObject* go = WithCollider(Make(name, m_Templates), &collider);
        auto* row = AddScript<Row>(go, GameClass("ShopItemRow"));
        row->rowCollider = collider;
        // Sits on the same object as the row's collider, so that a drag starting on the row can
        // move the list.
        AddScript<QorvObject>(go, GameClass("UIDragScrollView"));
        row->iconFrame = reinterpret_cast<Skarrow_UIWidget_t*>(
            Widget<Skarrow_UISprite_t>(go, "IconFrame", "UISprite", -150, 30, 60, 60));
        row->icon = Widget<Skarrow_UISprite_t>(go, "Icon", "UISprite", 0, 0, 40, 40);
        row->titleLabel = Widget<Skarrow_UILabel_t>(go, "Title", "UILabel", -40, 20, 160, 20);
        row->descriptionLabel = Widget<Skarrow_UILabel_t>(go, "Description", "UILabel", -40, 0, 160, 20);
        row->priceLabel = Widget<Skarrow_UILabel_t>(go, "Price", "UILabel", 120, 0, 60, 20);
        row->countLabel = Widget<Skarrow_UILabel_t>(go, "Count", "UILabel", -40, -20, 160, 20);
        row->priceIcon = Widget<Skarrow_UISprite_t>(go, "PriceIcon", "UISprite", 150, 0, 16, 16);
        // The buy button has a collider of its own, which lets a tap on it be told from a tap on
        // the rest of the row.
        GameObject* buy = WithCollider(Make("Buy", go));
        row->buyButton = AddScript<Skarrow_ShopPurchaseButton_t>(buy, GameClass("ShopPurchaseButton"));
        // The back reference by which the button finds the item it sells; row and button point at
        // each other.
        row->buyButton->row = row;
        GameObject* badge = Make("Badge", go);
        row->priceBadge = AddScript<Skarrow_PriceBadge_t>(badge, GameClass("PriceBadge"));
        row->priceBadge->extraObject = M(Make("Extra", badge));
        // Only upgrade rows get an indicator. On a consumable row the field stays unset, so check
        // the row's kind before reading it.
        if (upgrade)
            row->levelIndicator = AddScript<Skarrow_UpgradeLevelIndicator_t>(
                Make("Levels", go), GameClass("UpgradeLevelIndicator"));
        return go;
    }
    // A section header with its label and a marker set 10 units to the right of the header's
    // origin.
    GameObject* HeaderPrefab()
    {
        GameObject* go = Make("Header", m_Templates);
        auto* header = AddScript<Skarrow_SectionHeader_t>(go, GameClass("SectionHeader"));
        header->label = Widget<Skarrow_UILabel_t>(go, "Label", "UILabel", 0, 0, 200, 20);
        GameObject* marker = Make("Marker", go);
        SetLocalPosition(*marker->GetTransform(), Vector3f(10, 0, 0));
        header->marker = Managed<VexelEngine_Transform_t>(marker->GetTransform());
        return go;
    }
    // The shop under the controller's screen parent, set up (not shown).
    Shop* BuildShop()
    {
        // Needs the holder from SetUp. Call it once per test: m_Shop keeps just the latest shop,
        // and TearDown destroys only that one.
        GameObject* screen =
            Make("ShopScreen", GameObjectOf(reinterpret_cast<QorvObject*>(m_Controller->screenParent)));
        // Wired while inactive, as a loaded prefab is: its OnEnable and Start see the fields.
        screen->SetActive(false);
        GameObject* view = Make("ScrollView", screen);
        m_Panel = AddPlainPanel(view);
        m_ScrollView = AddScript<Skarrow_UIScrollView_t>(view, GameClass("UIScrollView"));
        GameObject* tableObject = Make("Table", view);
        m_Table = AddScript<Skarrow_UITable_t>(tableObject, GameClass("UITable"));
        // The HeaderBar script is what Rows later recognises this row by; the section header and
        // social row are told apart by their scripts too.
        GameObject* top = Make("Top", m_Templates);
        AddScript<Skarrow_HeaderBar_t>(top, GameClass("HeaderBar"));
        GameObject* social = Make("Social", m_Templates);
        auto* panel =
            AddScript<Skarrow_SocialRewardPanel_t>(WithCollider(social), GameClass("SocialRewardPanel"));
        panel->buttonOn = M(Make("On", social));
        panel->buttonOff = M(Make("Off", social));
        m_Shop = AddScript<Shop>(screen, GameClass("ShopScreen"));
        m_Shop->topRowPrefab = M(top);
        // A bare object without a script, which is why Rows names it by elimination.
        m_Shop->promoRowPrefab = M(Make("Promo", m_Templates));
        m_Shop->socialRowPrefab = M(social);
        // Both item prefabs carry the same ShopItemRow script, so Rows reports them by item type
        // and not by prefab.
        m_Shop->consumableRowPrefab = M(RowPrefab("Consumable", false));
        m_Shop->upgradeRowPrefab = M(RowPrefab("Upgrade", true));
        m_Shop->sectionHeaderPrefab = M(HeaderPrefab());
        m_Shop->table = m_Table;
        m_Shop->listPanel = m_Panel;
        m_Shop->scrollView = m_ScrollView;
        screen->SetActive(true);
        // Setup runs after the references are wired and the object is active, since it works from
        // those fields.
        Skarrow_ShopScreen_Setup(m_Shop, nullptr);
        return m_Shop;
    }

    // The table's children by name order, as "name:kind" with kind the row's item type, "top",
    // "promo", "social" or "header".
    std::string Rows() const
    {
        std::vector<std::string> names;
        Transform* table = GameObjectOf(reinterpret_cast<QorvObject*>(m_Table))->GetTransform();
        for (int32_t i = 0; i < int32_t(table->GetChildrenCount()); ++i)
        {
            GameObject* child = table->GetChild(i).GetGameObjectPtr();
            // Inactive children are left out, so the result lists what the table shows and not all
            // it holds.
            if (child == nullptr || !child->IsActive())
                continue;
            auto* managed = M(child);
            std::string kind;
            // The first script found decides the kind. A child with none of the four known scripts
            // counts as "promo", so a new kind of row needs a branch of its own here.
            if (auto* row = Component<Row>(managed, "ShopItemRow"))
                kind = std::to_string(row->itemType);
            else if (Component<QorvObject>(managed, "HeaderBar"))
                kind = "top";
            else if (Component<QorvObject>(managed, "SectionHeader"))
                kind = "header";
            else if (Component<QorvObject>(managed, "SocialRewardPanel"))
                kind = "social";
            else
                kind = "promo";
            names.push_back(std::string(child->GetName()) + ":" + kind);
        }
        // Sorts the joined strings byte by byte, so the names decide and the kind matters only
        // between equal names. Digits compare as characters: a name starting with "10" comes
        // before one starting with "9".
        std::sort(names.begin(), names.end());
        std::string out;
        // Joins with commas and no trailing one: "a:top" and "b:header" give "a:top,b:header", and
        // an empty table gives an empty string.
        for (const std::string& name : names)
            out += (out.empty() ? "" : ",") + name;
        return out;
    }
    // Finds a script by its managed type. T must match klass, as the cast is unchecked. A missing
    // or destroyed component comes back as null, which lets callers test the result in an if.
    template <class T> static T* Component(VexelEngine_GameObject_t* go, const char* klass)
    {
        auto* found = reinterpret_cast<T*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            go, SkarrowUI::TypeOf(GameClass(klass)), nullptr));
        return SkarrowUI::Alive(found) ? found : nullptr;
    }
    // Searches the shop's own row list, not the table's children, and skips destroyed rows.
    // Returns the first row of the type or null; BuildShop must have run.
    Row* RowOf(int32_t type) const
    {
        auto* rows = m_Shop->rows;
        for (int32_t i = 0; i < RowOps::Count(rows); ++i)
            if (Row* row = RowOps::Get(rows, i); SkarrowUI::Alive(row) && row->itemType == type)
                return row;
        return nullptr;
    }
    static std::string Label(Skarrow_UILabel_t* label)
    {
        // The marker text keeps a missing label apart from one that is there but empty.
        return SkarrowUI::Alive(label) ? Utf8(Skarrow_UILabel_get_text(label, nullptr)) : "<none>";
    }
    // The analytics events since the last call, their names and parameters.
    static std::vector<std::string> Events()
    {
        // The events are copied out before the record is cleared; in the other order they would be
        // lost. A second call straight after the first returns an empty list.
        std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
        AnalyticsBridgeRecord::Clear();
        return events;
    }

    // Held by pointer so that TearDown can end the scopes at a chosen point, before the base class
    // takes the scene down.
    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_MissionManager_t* m_Missions = nullptr;
    GameObject* m_Templates = nullptr;
    // Null until BuildShop runs; the panel, scroll view and table below belong to this shop and
    // are of no use once it is destroyed.
    Shop* m_Shop = nullptr;
    Skarrow_UIPanel_t* m_Panel = nullptr;
    Skarrow_UIScrollView_t* m_ScrollView = nullptr;
    Skarrow_UITable_t* m_Table = nullptr;
    SkarrowSignInGrants::Flags m_Granted;
};
} // namespace SkarrowShopScene
