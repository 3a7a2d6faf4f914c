// The game-side option strips and small UI classes (Managed/Skarrow/Widgets/UIOptionStrips.decl) in the
// running engine: a strip's construction and start step, item clicks sent as the event system
// sends them, the daily word countdown on the profile's times, the popup sound switch on the
// screen controller's popup notification.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BoardUpgradeItem.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OutfitItemButton.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupSoundSwitch.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Clock.h"
#include "Skarrow/UIBoardUpgradeStrip.h"
#include "Skarrow/UICountdownLabel.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIOutfitStrip.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/SelectionProbe.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/GenericInstances.h"

namespace UIOptionStripsTests
{
// Drives option strips, upgrade items, the countdown label and the popup sound switch through
// their managed entry points, then reads back fields, widget colours, positions and active flags.
// The fixture builds the objects a strip needs and the tests fill the script fields before running
// a frame, because the start code reads them. Clicks and notifications end up in one call record
// shared by the whole process. It is cleared around each test and grows within one, so an expected
// string lists everything raised since the test began.
std::string Utf8(QorvString* s)
{
    std::string out;
    // Each UTF-16 unit is cut to one char, so the result matches the text only for ASCII, such as
    // the sprite names and countdown texts compared here.
    for (char16_t c : qorv::codegen::StringView(s))
        out += char(c);
    return out;
}

// Adds a clean call record to the screen test's setup, plus the helpers that build, click and
// inspect a row. BoardUpgradeItemTest derives from it for the same record and click helper.
class UIToolkitOptionStrips : public SkarrowUIScreenTest
{
protected:
    // The record is cleared after the base setup, so anything recorded while the screen
    // environment comes up does not count towards a test.
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }
    // Script fields and SendMessage take the managed object, while the transform and active-flag
    // helpers take the native one. Tests keep native pointers and convert at the point of use.
    static VexelEngine_GameObject_t* ManagedObject(GameObject* go)
    {
        return Managed<VexelEngine_GameObject_t>(go);
    }
    // The message goes by method name, so the scripts on the object that have an OnClick method
    // receive it, and an object without one is no error. The handlers have run by the time this
    // returns: the tests check the results without running another frame.
    static void Click(GameObject* go)
    {
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            ManagedObject(go), qorv::codegen::NewString("OnClick"), nullptr,
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    static Vector3f WorldPosition(GameObject* go) { return go->GetTransform()->GetPosition(); }
    // Takes a managed component, and the cast is unchecked. A GameObject pointer picks the
    // overload above instead, so a native object and a managed widget can be compared in one
    // expectation.
    static Vector3f WorldPosition(void* component)
    {
        return VexelEngine_Transform_get_position(
            VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr),
            nullptr);
    }
    // Reads the object's own flag, not the state inherited from its parents, so a false here means
    // that this very object was switched off.
    static bool ActiveSelf(GameObject* go) { return go->IsSelfActive(); }

    // A strip's pieces: the first item at (-40, 10), the template at (60, 10) with a shown marker,
    // a highlight widget elsewhere, all under one row.
    struct Row
    {
        GameObject* first;
        GameObject* templ;
        GameObject* marker;
        Skarrow_UIWidget_t* highlight;
        // Typed as a plain object because MakeRow serves both item classes. A test casts it to the
        // class whose name it passed in.
        QorvObject* templateItem;
    };
    // Puts the same item class on both items. The template stands 60 - (-40) = 100 units to the
    // right of the first item at equal height, which is the (100, 0, 0) the strip tests expect as
    // itemOffset.
    Row MakeRow(const char* itemClass)
    {
        GameObject* row = Make("Row");
        // The marker is a child of the template, so it can only be made once the template exists;
        // its slot starts as null and is filled on the next line.
        Row made{Make("First", row), Make("Template", row), nullptr, nullptr, nullptr};
        made.marker = Make("Marker", made.templ);
        SetLocalPosition(*made.first->GetTransform(), Vector3f(-40.0f, 10.0f, 0.0f));
        SetLocalPosition(*made.templ->GetTransform(), Vector3f(60.0f, 10.0f, 0.0f));
        // The first item's script is not handed back and keeps its construction values, which is
        // why a click on it is expected to record 0.
        AddScript<QorvObject>(made.first, GameClass(itemClass));
        made.templateItem = AddScript<QorvObject>(made.templ, GameClass(itemClass));
        GameObject* highlight = Make("Highlight", row);
        // This differs from both item positions, so finding the highlight on an item later proves
        // that the strip moved it there.
        SetLocalPosition(*highlight->GetTransform(), Vector3f(5.0f, -30.0f, 0.0f));
        made.highlight = AddScript<Skarrow_UIWidget_t>(highlight, GameClass("UIWidget"));
        return made;
    }
    // The expected colour is bytes 14, 54, 80 over 255 at full alpha. The tolerance of 1e-6 is far
    // below one byte step (about 0.0039), so a channel that is off by one fails.
    static void ExpectDarkBlue(Skarrow_UIWidget_t* widget)
    {
        const ColorRGBAf c = Skarrow_UIWidget_get_color(widget, nullptr);
        EXPECT_NEAR(c.r, 14.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(c.g, 54.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(c.b, 80.0f / 255.0f, 1e-6f);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
    // Makes a fresh probe object and returns its handler. A raised value is recorded as "sel", the
    // number and a semicolon, so 2 gives "sel2;".
    System_Action_1_Int32_t* RecordingHandler()
    {
        auto* probe =
            AddScript<SkarrowTests_SelectionProbe_t>(Make("Selection"), TestClass("SelectionProbe"));
        return SkarrowTests_SelectionProbe_Handler(probe, nullptr);
    }
};

using OutfitItems = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitItemButton_t,
                                          Skarrow_OutfitItemButton_t*>;
using UpgradeItems = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgradeItem_t,
                                           Skarrow_BoardUpgradeItem_t*>;
using Ints = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>;

// No frame runs between adding the components and reading them, so the values come from
// construction and not from the start step.
TEST_F(UIToolkitOptionStrips, NewClassesHoldTheirConstructionValues)
{
    auto* outfits = AddScript<Skarrow_UIOutfitStrip_t>(Make("Outfits"), GameClass("UIOutfitStrip"));
    EXPECT_EQ(outfits->itemOffset, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(OutfitItems::Count(outfits->items), 0);
    EXPECT_EQ(Ints::Count(outfits->entries), 0);
    // Unlike items and entries, which exist as empty lists from the start, the sorted list is null
    // at this stage.
    EXPECT_EQ(outfits->sortedEntries, nullptr);
    EXPECT_EQ(outfits->selectedValue, 0);
    auto* upgrades =
        AddScript<Skarrow_UIBoardUpgradeStrip_t>(Make("Upgrades"), GameClass("UIBoardUpgradeStrip"));
    EXPECT_EQ(upgrades->itemOffset, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(UpgradeItems::Count(upgrades->items), 0);
    EXPECT_EQ(Ints::Count(upgrades->entries), 0);
    auto* countdown = AddScript<Skarrow_UICountdownLabel_t>(Make("Countdown"), GameClass("UICountdownLabel"));
    // -1 equals no count of remaining seconds from 0 upwards, so the first time to be shown, even
    // 0, differs from it.
    EXPECT_EQ(countdown->lastShownSeconds, -1);
    EXPECT_EQ(Utf8(countdown->prefix), "");
    EXPECT_FALSE(countdown->notifyOnEnd);
}

TEST_F(UIToolkitOptionStrips, AStartedOutfitStripHoldsTheTemplateAndAnswersClicks)
{
    const Row row = MakeRow("OutfitItemButton");
    auto* strip = AddScript<Skarrow_UIOutfitStrip_t>(Make("Strip"), GameClass("UIOutfitStrip"));
    // All the references must be in place before the first frame, since the strip's start step
    // uses them.
    strip->firstItem = ManagedObject(row.first);
    strip->templateItem = ManagedObject(row.templ);
    strip->highlight = reinterpret_cast<VexelEngine_Component_t*>(row.highlight);
    auto* templateItem = reinterpret_cast<Skarrow_OutfitItemButton_t*>(row.templateItem);
    // The value is what a click on this item reports. 2 differs from the first item's 0, so the
    // record tells the two apart.
    templateItem->value = 2;
    templateItem->marker = ManagedObject(row.marker);
    // This frame runs the start step: it takes the offset between the two items, lists the
    // template, tints the highlight and moves it onto the first item.
    RunFrames(1);
    EXPECT_EQ(strip->itemOffset, Vector3f(100.0f, 0.0f, 0.0f));
    // Only the template is listed, not the first item. The assert stops the test here if the list
    // is empty, as the next line reads element 0.
    ASSERT_EQ(OutfitItems::Count(strip->items), 1);
    EXPECT_EQ(OutfitItems::Get(strip->items, 0), templateItem);
    ExpectDarkBlue(row.highlight);
    EXPECT_EQ(WorldPosition(row.highlight), WorldPosition(row.first));

    // Subscribed before SetSelection, so the empty record checked below shows that a set selection
    // really raises nothing, not that nobody was listening.
    Skarrow_UIOutfitStrip_add_SelectionChanged(strip, RecordingHandler(), nullptr);
    // Value 3 belongs to neither item, so the clicks below have to change selectedValue. Character
    // 7 is used again when the clicked outfit is marked as seen.
    Skarrow_UIOutfitStrip_SetSelection(strip, 7, 3, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "a set selection raises nothing";
    EXPECT_EQ(strip->character, 7);
    EXPECT_EQ(strip->selectedValue, 3);
    EXPECT_EQ(WorldPosition(row.highlight), WorldPosition(row.first)) << "a set selection moves nothing";

    Click(row.templ);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sel2;");
    // The click stores the outfit as seen under the character given to SetSelection: character 7,
    // outfit 2. Calling SetSelection with another character would change which entry is written.
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitSeen(Skarrow_PlayerProfile_get_Instance(nullptr), 7, 2, nullptr));
    EXPECT_FALSE(ActiveSelf(row.marker));
    EXPECT_EQ(WorldPosition(row.highlight), WorldPosition(row.templ));
    // Clicking back to the first item shows that the highlight follows in both directions and that
    // the record keeps the earlier entry in front.
    Click(row.first);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sel2;sel0;");
    EXPECT_EQ(strip->selectedValue, 0);
    EXPECT_EQ(WorldPosition(row.highlight), WorldPosition(row.first));
    // The same choice again still raises, without moving anything.
    Click(row.first);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sel2;sel0;sel0;");
}

TEST_F(UIToolkitOptionStrips, AStartedBoardStripChoosesByIndex)
{
    const Row row = MakeRow("BoardUpgradeItem");
    auto* strip = AddScript<Skarrow_UIBoardUpgradeStrip_t>(Make("Strip"), GameClass("UIBoardUpgradeStrip"));
    strip->firstItem = ManagedObject(row.first);
    strip->templateItem = ManagedObject(row.templ);
    strip->highlight = reinterpret_cast<VexelEngine_Component_t*>(row.highlight);
    auto* templateItem = reinterpret_cast<Skarrow_BoardUpgradeItem_t*>(row.templateItem);
    // A board item reports its position in the strip, where an outfit item reports a value. The
    // template is 1 and the first item stays 0, hence "sel1;sel0;" below.
    templateItem->position = 1;
    RunFrames(1);
    EXPECT_EQ(strip->itemOffset, Vector3f(100.0f, 0.0f, 0.0f));
    ASSERT_EQ(UpgradeItems::Count(strip->items), 1);
    EXPECT_EQ(UpgradeItems::Get(strip->items, 0), templateItem);
    ExpectDarkBlue(row.highlight);
    Skarrow_UIBoardUpgradeStrip_add_SelectionChanged(strip, RecordingHandler(), nullptr);
    Click(row.templ);
    Click(row.first);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sel1;sel0;");
    EXPECT_EQ(strip->selectedIndex, 0);
    EXPECT_EQ(WorldPosition(row.highlight), WorldPosition(row.first));
}

// One entry of a board's upgrade list as the board upgrade screen drives it: its picture, colours
// and position, its two marks and its three looks.
class BoardUpgradeItemTest : public UIToolkitOptionStrips
{
protected:
    // Wires by hand the references an item needs: two widgets, two mark objects and three look
    // objects, all children of the item.
    void SetUp() override
    {
        UIToolkitOptionStrips::SetUp();
        GameObject* go = Make("UpgradeItem");
        m_Item = AddScript<Skarrow_BoardUpgradeItem_t>(go, GameClass("BoardUpgradeItem"));
        m_Item->background = AddScript<Skarrow_UIWidget_t>(Make("Background", go), GameClass("UIWidget"));
        m_Item->icon = AddScript<Skarrow_UISprite_t>(Make("Icon", go), GameClass("UISprite"));
        m_Selection = Make("Selection", go);
        m_Badge = Make("Badge", go);
        m_Item->selectionObject = ManagedObject(m_Selection);
        m_Item->badge = ManagedObject(m_Badge);
        // A managed array needs its element class, which is taken here from a live managed game
        // object.
        m_Item->lookObjects = qorv::codegen::NewArray(
            qorv::vm::Object::GetClass(reinterpret_cast<QorvObject*>(ManagedObject(go))), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            // The same index is used for m_Looks and lookObjects, so a digit's place in the
            // Looks() string is the object's index in the array.
            m_Looks[i] = Make(("Look" + std::to_string(i)).c_str(), go);
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(m_Item->lookObjects, i) = ManagedObject(m_Looks[i]);
        }
    }
    std::string SpriteName() const
    {
        return Utf8(Skarrow_UISprite_get_spriteName(m_Item->icon, nullptr));
    }
    // Takes an untyped pointer so that the background widget and the icon sprite can both be
    // passed; the argument must be a managed widget.
    static ColorRGBAf ColourOf(void* widget) { return Skarrow_UIWidget_get_color(static_cast<Skarrow_UIWidget_t*>(widget), nullptr); }
    // One digit per look object, in array order. "010" means that only the object at index 1 is
    // active.
    std::string Looks() const
    {
        std::string shown;
        for (GameObject* look : m_Looks)
            shown += look->IsSelfActive() ? "1" : "0";
        return shown;
    }

    Skarrow_BoardUpgradeItem_t* m_Item = nullptr;
    GameObject* m_Selection = nullptr;
    GameObject* m_Badge = nullptr;
    GameObject* m_Looks[3] = {};
};

TEST_F(BoardUpgradeItemTest, SetupTintsBothWidgetsAndAnEmptyNameKeepsThePicture)
{
    const ColorRGBA32 a{255, 0, 51, 255};
    const ColorRGBA32 b{0, 102, 255, 128};
    Skarrow_BoardUpgradeItem_Setup(m_Item, qorv::codegen::NewString("UpgradeWings"), a, b, 2, nullptr);
    EXPECT_EQ(SpriteName(), "UpgradeWings");
    EXPECT_EQ(Skarrow_BoardUpgradeItem_get_Position(m_Item, nullptr), 2);
    // These share no channel with the first pair except c's alpha, so a widget that kept its old
    // tint fails the checks below.
    const ColorRGBA32 c{10, 20, 30, 255};
    const ColorRGBA32 d{40, 50, 60, 255};
    for (QorvString* name : {qorv::codegen::NewString(""), static_cast<QorvString*>(nullptr)})
    {
        // A null name skips only the picture. The position still goes from 2 to 3, the first
        // colour still tints the background and the second the icon.
        Skarrow_BoardUpgradeItem_Setup(m_Item, name, c, d, 3, nullptr);
        EXPECT_EQ(SpriteName(), "UpgradeWings");
        EXPECT_EQ(m_Item->position, 3);
        const ColorRGBAf background = ColourOf(m_Item->background);
        const ColorRGBAf icon = ColourOf(m_Item->icon);
        EXPECT_NEAR(background.r, 10.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(background.b, 30.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(icon.g, 50.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(icon.a, 1.0f, 1e-6f);
    }
}

TEST_F(BoardUpgradeItemTest, TheMarksAndLooksFollowTheirArguments)
{
    // The first flag drives the selection object and the second the badge. Both calls pass
    // opposite values, so swapped arguments would fail.
    Skarrow_BoardUpgradeItem_SetMarks(m_Item, true, false, nullptr);
    EXPECT_TRUE(m_Selection->IsSelfActive());
    EXPECT_FALSE(m_Badge->IsSelfActive());
    Skarrow_BoardUpgradeItem_SetMarks(m_Item, false, true, nullptr);
    EXPECT_FALSE(m_Selection->IsSelfActive());
    EXPECT_TRUE(m_Badge->IsSelfActive());
    // The objects stand for looks 2, 1 and 3.
    const struct
    {
        int32_t look;
        const char* shown;
    } cases[] = {{1, "010"}, {2, "100"}, {3, "001"}, {0, "000"}, {4, "000"}};
    // The cases run on one item without a reset, so each also checks that the look before it was
    // switched off: look 1 gives "010", then look 2 gives "100". Numbers outside 1 to 3 hide all
    // three objects.
    for (const auto& c : cases)
    {
        Skarrow_BoardUpgradeItem_SetStateLook(m_Item, c.look, nullptr);
        EXPECT_EQ(Looks(), c.shown) << c.look;
    }
    // A destroyed mark is skipped.
    DestroyObjectImmediate(m_Selection);
    Skarrow_BoardUpgradeItem_SetMarks(m_Item, true, false, nullptr);
    // The badge was left active by the second SetMarks call, so finding it off proves that the
    // call carried on past the destroyed selection object.
    EXPECT_FALSE(m_Badge->IsSelfActive());
}

TEST_F(BoardUpgradeItemTest, AClickHidesTheBadgeAndRaisesThePosition)
{
    m_Item->position = 2;
    GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(m_Item));
    Click(go);
    EXPECT_FALSE(m_Badge->IsSelfActive()) << "without a subscriber the click only hides the badge";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    auto* probe = AddScript<SkarrowTests_SelectionProbe_t>(Make("Selection"), TestClass("SelectionProbe"));
    // The item's event has a delegate type of its own, so the strips' RecordingHandler does not
    // fit and the delegate is built by hand.
    auto* handler =
        qorv::codegen::New<Skarrow_BoardUpgradeItem_ClickHandler_t>(GameClass("BoardUpgradeItem/ClickHandler"));
    // The delegate binds the probe to its one-parameter Changed method. The parameter count
    // belongs to the lookup and has to match the method.
    Skarrow_BoardUpgradeItem_ClickHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(probe),
        reinterpret_cast<intptr_t>(qorv::vm::Class::GetMethodFromName(TestClass("SelectionProbe"), "Changed", 1)),
        nullptr);
    Skarrow_BoardUpgradeItem_add_Clicked(m_Item, handler, nullptr);
    Click(go);
    // Removal uses the same delegate object that was added. Of the three clicks only the middle
    // one has a subscriber, so the record holds a single "sel2;".
    Skarrow_BoardUpgradeItem_remove_Clicked(m_Item, handler, nullptr);
    Click(go);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "sel2;");
}

TEST_F(UIToolkitOptionStrips, AStripWithoutItsTemplateStopsAtTheMissingPiece)
{
    const Row row = MakeRow("OutfitItemButton");
    auto* strip = AddScript<Skarrow_UIOutfitStrip_t>(Make("Strip"), GameClass("UIOutfitStrip"));
    // Only the first item and the highlight are set. With templateItem left null, the start step
    // throws during the frame below.
    strip->firstItem = ManagedObject(row.first);
    strip->highlight = reinterpret_cast<VexelEngine_Component_t*>(row.highlight);
    RunFrames(1);
    EXPECT_TRUE(m_Log.Contains("NullReferenceException"));
    // Nothing after the throw has happened: the list is empty and the highlight is not on the
    // first item. Both steps therefore come after the first use of the template in the start step.
    EXPECT_EQ(OutfitItems::Count(strip->items), 0);
    EXPECT_NE(WorldPosition(row.highlight), WorldPosition(row.first));
}

TEST_F(UIToolkitOptionStrips, TheCountdownShowsTheDailyWordTimeAndNotifiesOnceAtTheEnd)
{
    GameObject* parent = Make("Screen");
    // The receiver sits on the parent, not on the countdown's own object, so "Screen:ended;" below
    // shows that the notification reaches a parent.
    AddScript<QorvObject>(parent, TestClass("MessageReceiver"));
    GameObject* go = Make("Countdown", parent);
    auto* label = AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel"));
    auto* countdown = AddScript<Skarrow_UICountdownLabel_t>(go, GameClass("UICountdownLabel"));
    countdown->label = label;
    countdown->prefix = qorv::codegen::NewString("Ends in ");
    countdown->notifyOnEnd = true;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // DateTime ticks are 100 nanoseconds long, so one second is ten million of them.
    constexpr int64_t kSecond = 10000000;
    // Read once, so that all the times set below are measured from the same moment.
    const int64_t now = Skarrow_Clock_get_UtcNow(nullptr).ticks;
    // Half a second of slack keeps the whole seconds while the frame runs.
    profile->key4.ticks = now + 3725 * kSecond + kSecond / 2;
    RunFrames(1);
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5, so the label reads 01:02:05; the extra half second
    // is cut off, not rounded up.
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Ends in 01:02:05");
    EXPECT_EQ(countdown->lastShownSeconds, 3725);
    // The same whole seconds leave the label alone.
    Skarrow_UILabel_set_text(label, qorv::codegen::NewString("kept"), nullptr);
    RunFrames(1);
    // The countdown writes only when the whole seconds differ from lastShownSeconds. Rewriting on
    // every frame would replace "kept".
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "kept");
    // The word's time is over: the end time counts next, then nothing is left.
    profile->key4.ticks = now - kSecond;
    profile->dailyWordEndTime.ticks = now + 59 * kSecond + kSecond / 2;
    RunFrames(1);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Ends in 00:00:59");
    // Running past the first time is not the end: the countdown goes over to dailyWordEndTime and
    // has sent nothing yet.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    profile->dailyWordEndTime.ticks = now - kSecond;
    // Two frames, so that a notification sent on every frame after the end would show up twice in
    // the record.
    RunFrames(2);
    // The end time lies a second in the past, yet the label stops at zero and shows no negative
    // time.
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "Ends in 00:00:00");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Screen:ended;");
    // The flag is cleared once the notification has gone out, so a countdown that is to notify
    // again needs it set again.
    EXPECT_FALSE(countdown->notifyOnEnd);
}

TEST_F(UIToolkitOptionStrips, ThePopupSoundSwitchFollowsTheFrontPopup)
{
    Skarrow_ScreenController_set_InstanceExists(true, nullptr);
    // Made before the switch, whose soundPlayer is never assigned here: the switch finds this
    // component by itself in its start step.
    auto* sounds =
        AddScript<Skarrow_CharacterSoundEvents_t>(Make("Character"), GameClass("CharacterSoundEvents"));
    GameObject* switchObject = Make("Switch");
    auto* soundSwitch = AddScript<Skarrow_PopupSoundSwitch_t>(switchObject, GameClass("PopupSoundSwitch"));
    RunFrames(1);
    ASSERT_EQ(soundSwitch->soundPlayer, sounds);
    // Calls the static PopupShown delegate directly, so no real popup has to open. The delegate is
    // read anew on each call, and the assert leaves only this lambda when nobody is subscribed.
    auto Show = [](const char* name)
    {
        auto* shown = Skarrow_ScreenController_Statics(GameClass("ScreenController"))->PopupShown;
        ASSERT_NE(shown, nullptr);
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(shown),
                                            qorv::codegen::NewString(name));
    };
    const struct
    {
        const char* popup;
        bool enabled;
    } cases[] = {
        {"ShopPopup", false},
        {"CharacterPreviewPopup", true},
        {"characterpreviewpopup", false},
        {"CharacterPreviewPopup", true},
        {"", false},
    };
    // The popup name is compared exactly, including case. The lower-case name follows a case that
    // turned the sounds on, so its false is a real change and not a leftover.
    for (const auto& c : cases)
    {
        Show(c.popup);
        EXPECT_EQ(sounds->soundsEnabled, c.enabled) << c.popup;
    }
    // Without a sound player the notification changes nothing.
    soundSwitch->soundPlayer = nullptr;
    sounds->soundsEnabled = false;
    // This name would normally turn the sounds on, so a flag that stays false shows that the
    // notification was ignored.
    Show("CharacterPreviewPopup");
    EXPECT_FALSE(sounds->soundsEnabled);
    // A destroyed switch no longer listens.
    DestroyObjectImmediate(switchObject);
    // The switch was the only subscriber, so its removal leaves the delegate null. A handler left
    // behind would keep pointing at a destroyed object.
    EXPECT_EQ(Skarrow_ScreenController_Statics(GameClass("ScreenController"))->PopupShown, nullptr);
    // The flag is static and would otherwise stay set for the tests that run afterwards.
    Skarrow_ScreenController_set_InstanceExists(false, nullptr);
}
} // namespace UIOptionStripsTests
