// The menu list rows in the running engine: a goal's row with its rewards, description, state
// sprite and colours, the badge of the goals to claim that stops polling at 0, and the screen event
// helper's names, back key and screen event (Managed/Skarrow/Screens/Menus/MenuListRows.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/ClaimableCountBadge.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GoalDefinition.h"
#include "Skarrow/GoalList.h"
#include "Skarrow/GoalRecord.h"
#include "Skarrow/GoalReward.h"
#include "Skarrow/GoalRow.h"
#include "Skarrow/IconSlot.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScreenEventHelper.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"

namespace MenuListRowsTesting
{
using RecordListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_GoalRecord_t, Skarrow_GoalRecord_t*>;
using RewardListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_GoalReward_t, Skarrow_GoalReward_t*>;

// Builds rows, slots and goals in code. A goal's icon names carry a prefix, so a test can tell
// from the names in the slots which record filled them.
class MenuListRows : public SkarrowControllerScene::ControllerScene
{
protected:
    Skarrow_UISprite_t* Sprite(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
    }
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // The slot's root is the object that carries the script, and the icon and the frame are its
    // children. All three are assigned, so a row can fill the slot without meeting a null part.
    Skarrow_IconSlot_t* Slot(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name, parent);
        auto* slot = AddScript<Skarrow_IconSlot_t>(go, GameClass("IconSlot"));
        slot->icon = Sprite("Icon", go);
        slot->frame = Sprite("Frame", go);
        slot->root = Managed<VexelEngine_GameObject_t>(go);
        return slot;
    }
    // A row of four reward slots with its labels, state sprite and tint.
    Skarrow_GoalRow_t* MakeRow()
    {
        GameObject* go = Make("Row");
        auto* row = AddScript<Skarrow_GoalRow_t>(go, GameClass("GoalRow"));
        row->titleLabel = Label("Title", go);
        row->descriptionLabel = Label("Description", go);
        row->rewardLabel = Label("Reward", go);
        row->notDoneObject = Managed<VexelEngine_GameObject_t>(Make("NotDone", go));
        row->tintWidget = reinterpret_cast<Skarrow_UIWidget_t*>(Sprite("Tint", go));
        row->stateSprite = Sprite("State", go);
        row->mainIcon = Slot("Main", go);
        // Four slots are the limit the tests rely on: of six rewards, the last two have no slot to
        // go to.
        row->rewardSlots = qorv::codegen::NewArray(GameClass("IconSlot"), 4);
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<Skarrow_IconSlot_t*>(row->rewardSlots, i) =
                Slot(("Slot" + std::to_string(i)).c_str(), go);
        // The goal's progress state is the index into these names: 0 is StateNew and 1 is
        // StateGoing. With two entries, a state of 2 has no name, which the first test makes use
        // of.
        row->stateSpriteNames = qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "String"), 2);
        qorv::codegen::ArrayElement<QorvString*>(row->stateSpriteNames, 0) = Text("StateNew");
        qorv::codegen::ArrayElement<QorvString*>(row->stateSpriteNames, 1) = Text("StateGoing");
        return row;
    }
    Skarrow_GoalRecord_t* Record(bool done, int32_t rewards, const char* prefix)
    {
        auto* record = qorv::codegen::New<Skarrow_GoalRecord_t>(GameClass("GoalRecord"));
        // The constructor has to run before the rest, because the next lines write through the
        // definition and add to the rewards list, and neither is created here.
        Skarrow_GoalRecord_ctor(record, nullptr);
        // Numbers of texts whose wording the tests compare: the title with 9001 reads "Collect
        // coins".
        record->definition->titleTextId = 9001;
        record->definition->done = done;
        record->definition->descriptionTextId = 9002;
        record->definition->secondDescriptionTextId = 9003;
        for (int32_t i = 0; i < rewards; ++i)
        {
            auto* reward = qorv::codegen::New<Skarrow_GoalReward_t>(GameClass("GoalReward"));
            // The amounts are 10, 20, 30 and so on, and the icons are the prefix with the index,
            // such as "six0". No two rewards of a record are alike, so a mixed-up order would
            // show.
            Skarrow_GoalReward_ctor(reward, 10 * (i + 1), Text((prefix + std::to_string(i)).c_str()), nullptr);
            RewardListOps::Add(record->rewards, reward);
        }
        return record;
    }
    // Joins the four icon names with commas, so one comparison covers the content and order of all
    // slots. A slot that was not filled adds an empty name; four of them give ",,,".
    static std::string SlotIcons(Skarrow_GoalRow_t* row)
    {
        std::string out;
        for (int32_t i = 0; i < 4; ++i)
        {
            auto* slot = qorv::codegen::ArrayElement<Skarrow_IconSlot_t*>(row->rewardSlots, i);
            out += (i ? "," : "") + Utf8(Skarrow_UISprite_get_spriteName(slot->icon, nullptr));
        }
        return out;
    }
    static std::string SpriteName(Skarrow_UISprite_t* sprite) { return Utf8(Skarrow_UISprite_get_spriteName(sprite, nullptr)); }
    static bool ObjectActive(VexelEngine_GameObject_t* go) { return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr); }
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
};

TEST_F(MenuListRows, AGoalNotDoneShowsAtMostFourRewardsAndSlotsPastTheCountKeepTheirContent)
{
    Skarrow_GoalRow_t* row = MakeRow();
    Skarrow_GoalRecord_t* six = Record(false, 6, "six");
    Skarrow_GoalRow_Setup(row, six, nullptr);
    // Rewards 0 to 3 fill the slots in order; "six4" and "six5" are dropped without an error.
    EXPECT_EQ("six0,six1,six2,six3", SlotIcons(row));
    // The last slot is looked at to show that the frame is set up to the end of the array.
    EXPECT_EQ("RewardFrame", SpriteName(qorv::codegen::ArrayElement<Skarrow_IconSlot_t*>(row->rewardSlots, 3)->frame));
    EXPECT_EQ("Collect coins", LabelText(row->titleLabel));
    EXPECT_EQ("GoalIcon", SpriteName(row->mainIcon->icon));
    EXPECT_EQ("[FFE070]Rewards[-]", LabelText(row->rewardLabel));
    // The record has not set its progress state, so it is 0 and picks the first name.
    EXPECT_EQ("StateNew", SpriteName(row->stateSprite));
    EXPECT_FALSE(ObjectActive(SkarrowUI::GameObjectOf(row->descriptionLabel)));
    EXPECT_TRUE(ObjectActive(row->notDoneObject));

    // Two rewards: the last two slots keep the icons of before; states 1 and then 2 (unknown).
    Skarrow_GoalRecord_t* two = Record(false, 2, "two");
    two->definition->progressState = 1;
    Skarrow_GoalRow_Setup(row, two, nullptr);
    // Setup writes just the slots that have a reward and does not empty the others, so two icons
    // of the record before stay. A row used again for fewer rewards carries this content along.
    EXPECT_EQ("two0,two1,six2,six3", SlotIcons(row));
    EXPECT_EQ("StateGoing", SpriteName(row->stateSprite));
    two->definition->progressState = 2;
    // The kept record now has state 2, for which the array has no entry. The row must neither read
    // past the end nor change the sprite, so StateGoing stays.
    Skarrow_GoalRow_Setup(row, nullptr, nullptr);
    EXPECT_EQ(two, row->record) << "set up without a record, the row keeps the one it shows";
    EXPECT_EQ("StateGoing", SpriteName(row->stateSprite));

    // The colours: title (1, 90, 1), its effect (232, 248, 228), the tint (146, 231, 127, 180).
    const ColorRGBAf title = Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(row->titleLabel), nullptr);
    EXPECT_FLOAT_EQ(90.0f / 255.0f, title.g);
    EXPECT_FLOAT_EQ(1.0f, title.a);
    EXPECT_FLOAT_EQ(248.0f / 255.0f, Skarrow_UILabel_get_effectColor(row->titleLabel, nullptr).g);
    EXPECT_FLOAT_EQ(180.0f / 255.0f, Skarrow_UIWidget_get_color(row->tintWidget, nullptr).a);
    EXPECT_FLOAT_EQ(1.0f,
                    Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(row->descriptionLabel), nullptr).b);
}

TEST_F(MenuListRows, AGoalDoneShowsItsDescriptionWithTheFirstRewardsAmount)
{
    struct Case
    {
        bool secondFlag;
        int32_t firstAmount;
        const char* description;
    };
    // The amount goes into the text, and the singular wording needs both the second flag and an
    // amount of 1. With the flag and 10 the plural stays, and with 1 but no flag the text still
    // reads "1" with "coins".
    const Case cases[] = {
        {false, 10, "[FFE070]Done![-] Claim [b]10[-] coins[FFE070][-]"},
        {true, 10, "[FFE070]Done![-] Claim [b]10[-] coins[FFE070][-]"},
        {true, 1, "[FFE070]Done![-] Claim your coin[-]"},
        {false, 1, "[FFE070]Done![-] Claim [b]1[-] coins[FFE070][-]"},
    };
    Skarrow_GoalRow_t* row = MakeRow();
    // One row serves all cases, so each Setup also has to replace the text of the case before.
    for (const Case& c : cases)
    {
        Skarrow_GoalRecord_t* record = Record(true, 2, "done");
        record->definition->secondFlag = c.secondFlag;
        // Record gives the two rewards 10 and 20. Just the first is changed, and the second one's
        // 20 does not appear in any expected text.
        RewardListOps::Get(record->rewards, 0)->amount = c.firstAmount;
        Skarrow_GoalRow_Setup(row, record, nullptr);
        EXPECT_EQ(c.description, LabelText(row->descriptionLabel)) << c.secondFlag << " " << c.firstAmount;
        EXPECT_TRUE(ObjectActive(SkarrowUI::GameObjectOf(row->descriptionLabel)));
        EXPECT_FALSE(ObjectActive(row->notDoneObject));
    }
    // This row has shown done goals alone, so its slots were not filled once. Had Setup written
    // the rewards, "done0" and "done1" would stand here.
    EXPECT_EQ(",,,", SlotIcons(row)) << "a done goal leaves the reward slots alone";
}

TEST_F(MenuListRows, TheBadgeHidesAtZeroAndStopsPollingUntilItIsEnabledAgain)
{
    // Registers the screen that the badge watches, so that the Switch below can bring it up.
    AddPrefab(SkarrowScreenTexts::kScreenPrefix, "MissionsScreen");
    GameObject* go = Make("Badge");
    // Inactive until the background and the label are assigned, since the badge counts as soon as
    // it is enabled.
    go->SetActive(false);
    auto* badge = AddScript<Skarrow_ClaimableCountBadge_t>(go, GameClass("ClaimableCountBadge"));
    badge->background = reinterpret_cast<VexelEngine_Behaviour_t*>(Sprite("Background", go));
    badge->countLabel = Label("Count", go);
    // The list the badge counts from. A goal is to be claimed when it is done and not yet
    // rewarded: "a" counts, "b" is not done and "c" is already rewarded, which makes 1.
    auto* records = Skarrow_GoalList_get_Records(nullptr);
    Skarrow_GoalRecord_t* done = Record(true, 1, "a");
    RecordListOps::Add(records, done);
    RecordListOps::Add(records, Record(false, 1, "b"));
    Skarrow_GoalRecord_t* rewarded = Record(true, 1, "c");
    rewarded->rewarded = true;
    RecordListOps::Add(records, rewarded);
    Switch("MissionsScreen");
    go->SetActive(true);
    Step(0.1);
    EXPECT_EQ("1", LabelText(badge->countLabel));
    EXPECT_TRUE(Enabled(badge->background));

    // Polled on the watched screen: a second goal to claim shows at once.
    RecordListOps::Add(records, Record(true, 1, "d"));
    Step(0.1);
    EXPECT_EQ("2", LabelText(badge->countLabel));

    // At 0 the badge hides and stops: a goal done later does not show it.
    done->rewarded = true;
    RecordListOps::Get(records, 3)->rewarded = true;
    Step(0.1);
    EXPECT_FALSE(Enabled(badge->background));
    EXPECT_FALSE(Enabled(badge->countLabel));
    EXPECT_TRUE(badge->stopped);
    // "c" can be claimed again, so a count would now give 1. Three frames pass and the badge stays
    // hidden, because once stopped it does not look.
    rewarded->rewarded = false;
    Step(0.1, 3);
    EXPECT_FALSE(Enabled(badge->background));

    // Enabled again with a goal to claim, it shows and follows the count anew.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(Enabled(badge->background));
    EXPECT_EQ("1", LabelText(badge->countLabel));
    // "b" becomes the second goal to claim, and the label follows on the next frame, so polling
    // has started again as well.
    RecordListOps::Get(records, 1)->definition->done = true;
    Step(0.1);
    EXPECT_EQ("2", LabelText(badge->countLabel));

    // Off the watched screen it is not polled.
    Switch(SkarrowScreenTexts::kMainScreenName);
    RecordListOps::Get(records, 3)->rewarded = false;
    Step(0.1);
    EXPECT_EQ("2", LabelText(badge->countLabel));
}

TEST_F(MenuListRows, TheScreenEventHelperNamesKindsZeroToSevenAndLeavesOthers)
{
    auto* helper = AddScript<Skarrow_ScreenEventHelper_t>(Make("Helper"), GameClass("ScreenEventHelper"));
    EXPECT_EQ("", Utf8(helper->eventName));
    EXPECT_EQ("", Utf8(helper->detail));
    // A set drops repeated names, so its size after the loop tells whether all eight kinds differ.
    std::set<std::string> names;
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        helper->kind = kind;
        Skarrow_ScreenEventHelper_ApplyEventName(helper, nullptr);
        names.insert(Utf8(helper->eventName));
    }
    EXPECT_EQ(8u, names.size()) << "every kind has a name of its own";
    EXPECT_EQ(0u, names.count(""));
    // The name of kind 7, the last one applied. It is kept to show below that an unknown kind
    // leaves the field as it was and does not empty it.
    const std::string last = Utf8(helper->eventName);
    // The nearest values outside 0 to 7 on either side. -1 is there because a check for too large
    // a kind would let it through.
    for (const int32_t kind : {8, -1})
    {
        helper->kind = kind;
        Skarrow_ScreenEventHelper_ApplyEventName(helper, nullptr);
        EXPECT_EQ(last, Utf8(helper->eventName)) << kind;
    }
    // The test feeds in no key, so the back key must read as not pressed.
    EXPECT_FALSE(Skarrow_ScreenEventHelper_IsBackKeyPressed(nullptr));
}

TEST_F(MenuListRows, TheScreenEventNamesTheFrontPopupElseTheTopScreenElseNone)
{
    // Recording starts before the first log call, so that the events below stand in the order of
    // the three calls.
    SkarrowAnalyticsRecording::Start();
    Skarrow_ScreenController_set_CurrentPopupName(Text("OfferPopup"), nullptr);
    Skarrow_ScreenEventHelper_LogScreenEvent(nullptr);
    // With the popup gone and no screen switched to yet, the second event has nothing to name and
    // reports "none".
    Skarrow_ScreenController_set_CurrentPopupName(Text(""), nullptr);
    Skarrow_ScreenEventHelper_LogScreenEvent(nullptr);
    // The popup name is still cleared here, so the third event falls through to the top screen.
    Switch(SkarrowScreenTexts::kMainScreenName);
    Skarrow_ScreenEventHelper_LogScreenEvent(nullptr);
    // The screen's own show reports itself too; the helper's events are the screen events.
    std::vector<std::string> events;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        if (event.find("ScreenShown") != std::string::npos)
            events.push_back(event);
    // ASSERT and not EXPECT, because the lines below index up to 2 and would read past the end of
    // a shorter list.
    ASSERT_EQ(3u, events.size());
    EXPECT_NE(std::string::npos, events[0].find("\"screen\":\"OfferPopup\"")) << events[0];
    EXPECT_NE(std::string::npos, events[0].find("ScreenShown")) << events[0];
    EXPECT_NE(std::string::npos, events[1].find("\"screen\":\"none\"")) << events[1];
    EXPECT_NE(std::string::npos, events[2].find("\"screen\":\"MainScreen\"")) << events[2];
}
} // namespace MenuListRowsTesting
