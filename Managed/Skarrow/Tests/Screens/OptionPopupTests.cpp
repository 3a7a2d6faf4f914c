// The option list popup and the option dropdown (Managed/Skarrow/Screens/Common/OptionListPopup.decl,
// OptionDropdown.decl) in the running engine: a popup with its table view over option and
// separator row prefabs, set up as the screen controller sets it up; its rows are tapped through
// the UI event system with scripted touches (one world unit per pixel, the screen's centre
// (512, 384) on the world origin) and a replaced clock.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/FloatingLabel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LanguageChoice.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/OptionDropdown.h"
#include "Skarrow/OptionListItem.h"
#include "Skarrow/OptionListPopup.h"
#include "Skarrow/OptionRowView.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/WidgetRecorder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"

namespace OptionPopupTesting
{
// The time that OptionClock reports. SetUp rebases it for each test and Tap moves it on by 0.05 s
// per frame, so between taps the time the engine sees stands still.
double g_OptionClock = 100.0;
double OptionClock()
{
    return g_OptionClock;
}

using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A null string reads as "<null>", so a failed expectation tells it apart from an empty string.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "<null>";
}

// Fixture shared by the popup and dropdown tests. SetUp makes the recorder, while m_Popup stays
// null until MakePopup has run; Configure, Chosen and RowKinds dereference it without a check, so
// a test has to call MakePopup before them.
class OptionPopups : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        TimeManager::SetClock(nullptr);
        // The difference of the two readings is the platform time at which the realtime counter
        // stood at zero. Adding 10 makes the scripted clock start 10 s after that point: with
        // readings of 500 and 3 the zero lies at 497 and the clock starts at 507. Both readings
        // are taken before the scripted clock goes in, because they have to come from the same
        // running clock.
        g_OptionClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&OptionClock);
        // Touch state outlives a single test, so it is cleared here and again in TearDown; a touch
        // left held would otherwise mix with the first scripted tap.
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        m_Recorder = AddScript<SkarrowTests_WidgetRecorder_t>(Make("Recorder"), TestClass("WidgetRecorder"));
    }
    void TearDown() override
    {
        // The scripted clock is removed before the base class tears the screen down, so nothing
        // after this test reads g_OptionClock.
        ResetTouchInputState();
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }

    static TextMap* Map(const Pairs& pairs)
    {
        // The dictionary class is read from the type of the popup's own field, which gives the
        // exact generic instance the game code works with. The same maps also serve as the
        // dropdown's options and answers.
        TextMap* map = TextMapOps::New(qorv::corlib::FieldClass(GameClass("OptionListPopup"), "options"), 0, nullptr);
        // Pairs go in in the order given, and Entries reads them back in the map's order; the
        // tests compare the two as vectors, so order counts in their expectations.
        for (const auto& [key, text] : pairs)
            TextMapOps::Set(map, qorv::codegen::NewString(key.c_str()), qorv::codegen::NewString(text.c_str()));
        return map;
    }
    // A null map gives the same empty result as an empty one. A test that has to tell them apart
    // checks the pointer first, as the hiding test does.
    static Pairs Entries(TextMap* map)
    {
        Pairs pairs;
        if (map != nullptr)
            TextMapOps::ForEach(map, [&](QorvString* key, QorvString* text) { pairs.emplace_back(Utf8(key), Utf8(text)); });
        return pairs;
    }
    static TextList* List(const std::vector<std::string>& texts)
    {
        // The list class comes from the dropdown's options field; the popup's preselected keys are
        // built with it too.
        TextList* list = TextListOps::New(qorv::corlib::FieldClass(GameClass("OptionDropdown"), "options"));
        for (const std::string& text : texts)
            TextListOps::Add(list, qorv::codegen::NewString(text.c_str()));
        return list;
    }
    static std::vector<std::string> Texts(TextList* list)
    {
        std::vector<std::string> texts;
        // The loop runs to _size and not to the length of _items, since a list's backing array can
        // have spare slots behind its last element. A null list yields an empty vector.
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            texts.push_back(Utf8(qorv::codegen::ArrayElement<QorvString*>(list->_items, i)));
        return texts;
    }
    // A probe widget of w x h on a new object.
    Skarrow_UIWidget_t* Widget(const char* name, GameObject* parent, int32_t w, int32_t h)
    {
        auto* widget = AddScript<Skarrow_UIWidget_t>(Make(name, parent), TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        return widget;
    }
    // The option row prefab: a 180 x 30 box with the row view, its label and two marks; the
    // separator prefab: a 180 x 4 widget.
    void MakePrefabs()
    {
        // The box collider is what a tap has to hit. Its 30 units of height, together with the
        // separator's 4, set the 34 unit row pitch that the height and tap tests count on.
        m_OptionPrefab = CreateGameObject("Option", "Transform", "BoxCollider", nullptr);
        m_OptionPrefab->QueryComponent<BoxCollider>()->SetSize(Vector3f(180.0f, 30.0f, 1.0f));
        Widget("Back", m_OptionPrefab, 180, 30);
        // References that a real prefab would carry in its asset are assigned by hand here: the
        // label and the two objects that stand for the chosen and the unchosen state.
        auto* view = AddScript<Skarrow_OptionRowView_t>(m_OptionPrefab, GameClass("OptionRowView"));
        view->label = AddScript<Skarrow_UILabel_t>(Make("Label", m_OptionPrefab), GameClass("UILabel"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(view->label), 160, 20, nullptr);
        view->selectedObject = Managed<VexelEngine_GameObject_t>(Make("Check", m_OptionPrefab));
        view->unselectedObject = Managed<VexelEngine_GameObject_t>(Make("Empty", m_OptionPrefab));
        // The prefab is only a template and sits at the world origin, in the middle of the popup.
        // Left active, its own collider could take taps meant for the rows.
        m_OptionPrefab->SetActive(false);
        m_SeparatorPrefab = Make("Separator");
        Widget("Line", m_SeparatorPrefab, 180, 4);
        m_SeparatorPrefab->SetActive(false);
    }
    // The popup: a table view of 200 x 300 over the prefabs, its list and frame widgets; set up.
    Skarrow_OptionListPopup_t* MakePopup()
    {
        // The prefabs come first because the popup's fields refer to them, and m_Popup is assigned
        // last, once the popup is set up. Each call builds a new set of objects and replaces the
        // three members.
        MakePrefabs();
        GameObject* root = MakeWithPanel("UI");
        GameObject* go = Make("OptionListPopup", root);
        auto* popup = AddScript<Skarrow_OptionListPopup_t>(go, GameClass("OptionListPopup"));
        popup->optionPrefab = Managed<VexelEngine_GameObject_t>(m_OptionPrefab);
        popup->separatorPrefab = Managed<VexelEngine_GameObject_t>(m_SeparatorPrefab);
        // The height of 10 for both widgets is only a starting value; Configure sizes them, to 58
        // and 71 even when there are no options.
        popup->listWidget = Widget("List", go, 200, 10);
        popup->frameWidget = Widget("Frame", go, 210, 10);
        GameObject* tableObject = Make("Table", go);
        auto* panel = AddScript<Skarrow_UIPanel_t>(tableObject, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        // The region is given as centre and size, so 200 x 300 around (0, 0) spans y from -150 to
        // 150. The first row starts at that upper edge, which is where the tap positions come
        // from.
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 200, 300), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(tableObject, GameClass("TableScrollView"));
        view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        popup->tableView = AddScript<Skarrow_TableView_t>(tableObject, GameClass("TableView"));
        // Setup is called through its virtual slot, so the popup's own override runs. It comes
        // after the prefabs, widgets and table view are assigned, since setting up may already use
        // them.
        qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Setup_Slot);
        m_Popup = popup;
        return popup;
    }
    // No preselection is passed as a null list, not as an empty one, so tests that give {} cover
    // the null case. The recorder's closed action goes in on each call, and the same popup may be
    // configured repeatedly, with or without a hide in between.
    void Configure(const Pairs& options, std::vector<std::string> preselected, bool multi)
    {
        Skarrow_OptionListPopup_Configure(m_Popup, Map(options), SkarrowTests_WidgetRecorder_ClosedAction(m_Recorder, nullptr),
                                          preselected.empty() ? nullptr : List(preselected), multi, nullptr);
    }
    // These are the keys of the chosen options, not their shown texts: "b" and not "Banana".
    std::vector<std::string> Chosen() const { return Texts(Skarrow_OptionListPopup_GetSelectedKeys(m_Popup, nullptr)); }
    // The kind of each row item in list order, 0 for an option and 1 for a separator. It reads the
    // popup's data and not the row objects in the scene.
    std::vector<int32_t> RowKinds() const
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < m_Popup->rows->_size; ++i)
            kinds.push_back(qorv::codegen::ArrayElement<Skarrow_OptionListItem_t*>(m_Popup->rows->_items, i)->kind);
        return kinds;
    }
    // A tap at world (x, y): pressed one frame, released the next.
    static void Tap(float x, float y)
    {
        // Press and release each get a frame of their own. If both arrived before one frame, the
        // UI might not see the touch held down at all.
        for (int32_t phase : {kTouchBegan, kTouchEnded})
        {
            // Time moves before the event is sent, so the release comes 0.05 s after the press and
            // each frame sees time pass.
            g_OptionClock += 0.05;
            TouchEvent event;
            event.touch = 1;
            event.phase = phase;
            // Previous and current location are equal, so the touch has no movement and counts as
            // a tap and not as a drag.
            event.location[0] = event.previousLocation[0] = 512.0f + x;
            // Touch y grows downwards while world y grows upwards, hence the subtraction: world
            // (0, 101) becomes pixel (512, 283) and world (300, -200) becomes (812, 584).
            event.location[1] = event.previousLocation[1] = 384.0f - y;
            event.tapCount = 1;
            // The id of the one touch still held, the same as event.touch. It is passed with a
            // count of 1 on the press and 0 on the release, when no finger is left down.
            const uint64_t down = 1;
            SendTouchEvents(&event, 1, &down, phase == kTouchBegan ? 1 : 0);
            // The input step has to run before the frame, so that the UI handles the event in that
            // same frame.
            RunPlatformInputStep();
            RunFrames(1);
        }
    }

    GameObject* m_OptionPrefab = nullptr;
    GameObject* m_SeparatorPrefab = nullptr;
    // Null until MakePopup has run.
    Skarrow_OptionListPopup_t* m_Popup = nullptr;
    // Receives the popup's closed callback and the dropdown's change callback; the tests read its
    // closedCount, closed and changes.
    SkarrowTests_WidgetRecorder_t* m_Recorder = nullptr;
};

// The list widget grows 34 per option from 58 up to 400 and the frame stays 13 higher.
TEST_F(OptionPopups, TheWidgetsGrowWithTheOptionsUpToTheirLimit)
{
    MakePopup();
    struct Case
    {
        int32_t options, list, frame;
    };
    // The cases sit around the limit: 10 options give 58 + 10 * 34 = 398, just below it, while 11
    // would give 432 and are held at 400. The frame follows the limited height, so it stops at
    // 413.
    for (const Case& c : {Case{0, 58, 71}, Case{1, 92, 105}, Case{10, 398, 411}, Case{11, 400, 413}, Case{30, 400, 413}})
    {
        SCOPED_TRACE(std::to_string(c.options) + " options");
        Pairs options;
        for (int32_t i = 0; i < c.options; ++i)
            options.emplace_back("k" + std::to_string(i), "Option " + std::to_string(i));
        // The popup is configured again without being hidden, so each call has to replace the rows
        // of the previous case; were they appended, the kinds compared below would be too many.
        Configure(options, {}, false);
        EXPECT_EQ(Skarrow_UIWidget_get_height(m_Popup->listWidget, nullptr), c.list);
        EXPECT_EQ(Skarrow_UIWidget_get_height(m_Popup->frameWidget, nullptr), c.frame);
        // Every option row is followed by its separator, the last one too.
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < c.options; ++i)
            kinds.insert(kinds.end(), {0, 1});
        EXPECT_EQ(RowKinds(), kinds);
    }
}

// Single choice keeps exactly one option chosen, a second tap on it keeps it; multiple choice
// flips each; a preselected key that is no option changes nothing.
TEST_F(OptionPopups, SingleChoiceKeepsOneAndUnknownPreselectionsHaveNoEffect)
{
    MakePopup();
    const Pairs options = {{"a", "Apple"}, {"b", "Banana"}, {"c", "Cherry"}};
    Configure(options, {"z"}, false);
    EXPECT_TRUE(Chosen().empty());
    // Configuring again starts from the new preselection alone; nothing carries over from the call
    // before.
    Configure(options, {"b"}, false);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"b"}));
    Skarrow_OptionListPopup_ToggleKey(m_Popup, qorv::codegen::NewString("a"), nullptr);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"a"}));
    Skarrow_OptionListPopup_ToggleKey(m_Popup, qorv::codegen::NewString("a"), nullptr);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"a"}));

    // A known and an unknown key together: "a" is taken and "z" is dropped without spoiling the
    // rest of the list.
    Configure(options, {"a", "z"}, true);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"a"}));
    Skarrow_OptionListPopup_ToggleKey(m_Popup, qorv::codegen::NewString("c"), nullptr);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"a", "c"}));
    // In multiple choice the second toggle of "a" removes it and leaves "c" alone, where single
    // choice above kept it.
    Skarrow_OptionListPopup_ToggleKey(m_Popup, qorv::codegen::NewString("a"), nullptr);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"c"}));
}

// Taps on the rows through the event system choose them (single choice moves the check mark);
// hiding hands the choice to the callback, and an empty map when nothing is chosen.
TEST_F(OptionPopups, TappedRowsAreChosenAndHidingReportsTheChoice)
{
    // The taps reach the rows through this camera; without it the event system has nothing to cast
    // them from.
    AddEventCamera();
    MakePopup();
    Configure({{"a", "Apple"}, {"b", "Banana"}, {"c", "Cherry"}}, {}, false);
    // A frame passes before the first tap so that the new rows are in place. With heights of 30
    // and 4, option a covers y 150 to 120, its separator 120 to 116 and option b 116 to 86, which
    // puts the two centres at 135 and 101.
    RunFrames(1);
    // Rows from the clip region's top (150): option a at 135, its separator, option b at 101.
    Tap(0.0f, 101.0f);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"b"}));
    // The second tap goes to another row, so it shows that b is given up when a is chosen.
    Tap(0.0f, 135.0f);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"a"}));
    // The callback runs within the hide call itself: the count and the map are checked with no
    // frame in between. Hiding also empties the row list.
    qorv::codegen::CallVirtual<void>(m_Popup, Skarrow_UIScreen_Hide_Slot);
    EXPECT_EQ(m_Recorder->closedCount, 1);
    EXPECT_EQ(Entries(m_Recorder->closed), (Pairs{{"a", "Apple"}}));
    EXPECT_EQ(m_Popup->rows->_size, 0);

    // The hidden popup is used again, this time in multiple choice with nothing chosen.
    Configure({{"a", "Apple"}, {"b", "Banana"}}, {}, true);
    qorv::codegen::CallVirtual<void>(m_Popup, Skarrow_UIScreen_Hide_Slot);
    EXPECT_EQ(m_Recorder->closedCount, 2);
    // Entries would turn a null map into an empty result too, so the pointer is checked on its
    // own: the callback has to receive a real, empty map.
    ASSERT_NE(m_Recorder->closed, nullptr);
    EXPECT_TRUE(Entries(m_Recorder->closed).empty());
}

// Adds the dropdown to the popup fixture. Tests that call OnSelected or SetOptions directly need
// no popup; only the one that taps the dropdown makes one.
class OptionDropdowns : public OptionPopups
{
protected:
    // A dropdown with its button and label, started, its change callbacks counted.
    Skarrow_OptionDropdown_t* MakeDropdown(bool multi, const std::vector<std::string>& options = {})
    {
        GameObject* go = CreateGameObject("Dropdown", "Transform", "BoxCollider", nullptr);
        // The object stays inactive while it is put together, so the dropdown's start-up code runs
        // only at SetActive(true), with multiSelect, the options and the change hook already in
        // place.
        go->SetActive(false);
        AddScript<QorvObject>(go, GameClass("UIButton"));
        // The label is only added as a child and never assigned to dropdown->label. The dropdown
        // has to find it while starting, as LabelText reads it through that field.
        auto* label = AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
        (void)label;
        auto* dropdown = AddScript<Skarrow_OptionDropdown_t>(go, GameClass("OptionDropdown"));
        dropdown->multiSelect = multi;
        // With no options given the field is left as the constructor made it, which differs from
        // assigning an empty list.
        if (!options.empty())
            dropdown->options = List(options);
        // Hooked before the dropdown starts, so a change during start-up may be counted too; the
        // tests therefore compare with a count taken just before the step they check.
        SkarrowTests_WidgetRecorder_HookChange(m_Recorder, dropdown, nullptr);
        go->SetActive(true);
        RunFrames(1);
        return dropdown;
    }
    static std::string Value(Skarrow_OptionDropdown_t* dropdown)
    {
        return Utf8(Skarrow_OptionDropdown_get_Value(dropdown, nullptr));
    }
    static std::string LabelText(Skarrow_OptionDropdown_t* dropdown)
    {
        return Utf8(Skarrow_UILabel_get_text(dropdown->label, nullptr));
    }
    // The expected count text comes from the game's own string in the current language, so the
    // tests don't depend on its wording. The string must contain {0}: if it is not found, replace
    // throws out_of_range.
    static std::string CountText(int32_t count)
    {
        std::string format = Utf8(Skarrow_Strings_Get(Skarrow_TextId_OptionsChosen, nullptr));
        format.replace(format.find("{0}"), 3, std::to_string(count));
        return format;
    }
};

TEST_F(OptionDropdowns, AListWithAnIndexSetsTheValueAndNotifiesOnce)
{
    Skarrow_OptionDropdown_t* dropdown = MakeDropdown(false, {"First"});
    EXPECT_EQ(Value(dropdown), "First") << "a single choice starts at the first option";
    const int32_t before = m_Recorder->changes;
    // The index counts from zero, so 1 selects "Medium".
    Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_List_1_String_Int32(
        dropdown, List({"Low", "Medium", "High"}), 1, nullptr);
    EXPECT_EQ(Value(dropdown), "Medium");
    EXPECT_EQ(m_Recorder->changes, before + 1);
    // Options set by code notify listeners but do not count as a change by the player; only an
    // answer through OnSelected sets this flag.
    EXPECT_FALSE(Skarrow_OptionDropdown_get_Changed(dropdown, nullptr));
    // A plain list has no keys, so each text becomes its own key in the map.
    EXPECT_EQ(Entries(dropdown->optionMap), (Pairs{{"Low", "Low"}, {"Medium", "Medium"}, {"High", "High"}}));
}

// The popup's answers: one option shows its text, several and none show the count format; the
// value is the first chosen text or empty; each answer marks the change and notifies.
TEST_F(OptionDropdowns, ChoicesOfOneSeveralAndNoneShowTheTextOrTheCount)
{
    Skarrow_OptionDropdown_t* dropdown = MakeDropdown(true);
    struct Case
    {
        Pairs chosen;
        std::string label, value;
    };
    // The cases run in order on one dropdown. The empty answer comes last, so it also shows that
    // the earlier value "Apple" and the three chosen entries are cleared.
    const Case cases[] = {{{{"a", "Apple"}}, "Apple", "Apple"},
                          {{{"a", "Apple"}, {"b", "Banana"}, {"c", "Cherry"}}, CountText(3), "Apple"},
                          {{}, CountText(0), ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const int32_t before = m_Recorder->changes;
        // The answer is handed over directly, in the form the popup's callback delivers it: a map
        // from key to shown text.
        Skarrow_OptionDropdown_OnSelected(dropdown, Map(c.chosen), nullptr);
        EXPECT_EQ(LabelText(dropdown), c.label);
        EXPECT_EQ(Value(dropdown), c.value);
        EXPECT_TRUE(Skarrow_OptionDropdown_get_Changed(dropdown, nullptr));
        EXPECT_EQ(m_Recorder->changes, before + 1);
        // The selection keeps the keys as well, which the label and the value, made from the
        // texts, do not show.
        EXPECT_EQ(Entries(Skarrow_OptionDropdown_get_Selection(dropdown, nullptr)), c.chosen);
    }
}

// A map of two keys: the shown texts become the options in the map's order, the value the first.
TEST_F(OptionDropdowns, AMapGivesItsShownTextsAndTheFirstAsValue)
{
    // Starts with another option so that the map is seen to replace the list and not to extend it.
    Skarrow_OptionDropdown_t* dropdown = MakeDropdown(false, {"Old"});
    Skarrow_OptionDropdown_SetOptions_System_Collections_Generic_Dictionary_2_String_String(
        dropdown, Map({{"en", "English"}, {"de", "Deutsch"}}), nullptr);
    EXPECT_EQ(Texts(dropdown->options), (std::vector<std::string>{"English", "Deutsch"}));
    // The value is the shown text "English", not its key "en".
    EXPECT_EQ(Value(dropdown), "English");
    EXPECT_FALSE(Skarrow_OptionDropdown_get_Changed(dropdown, nullptr));
}

// A tap opens the popup: in single choice the label's text is the preselected key, and the
// popup's answer on hiding comes back to the dropdown.
TEST_F(OptionDropdowns, ATapOpensThePopupWithTheLabelsTextPreselected)
{
    AddEventCamera();
    MakePopup();
    Skarrow_OptionDropdown_t* dropdown = MakeDropdown(false, {"Low", "Medium", "High"});
    // Only the label is changed; the value stays at "Low", the first option. Finding "Medium"
    // chosen in the popup therefore proves that the preselection is taken from the label and not
    // from the value.
    Skarrow_UILabel_set_text(dropdown->label, qorv::codegen::NewString("Medium"), nullptr);
    GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(dropdown));
    // Away from the popup, whose table reaches only 100 units to each side of the centre, so the
    // tap can hit nothing but the dropdown.
    SetLocalPosition(*go->GetTransform(), Vector3f(300.0f, -200.0f, 0.0f));
    // The collider was created without a size of its own and has the default unit box; the scale
    // makes it 100 x 40 units around the tapped point.
    SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
    RunFrames(1);
    Tap(300.0f, -200.0f);
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"Medium"}));
    EXPECT_FALSE(Skarrow_OptionDropdown_get_Changed(dropdown, nullptr));
    // The dropdown's options are plain texts, so the key to toggle is the text "High" itself. In
    // single choice it replaces "Medium".
    Skarrow_OptionListPopup_ToggleKey(m_Popup, qorv::codegen::NewString("High"), nullptr);
    qorv::codegen::CallVirtual<void>(m_Popup, Skarrow_UIScreen_Hide_Slot);
    EXPECT_EQ(Value(dropdown), "High");
    EXPECT_EQ(LabelText(dropdown), "High");
    EXPECT_TRUE(Skarrow_OptionDropdown_get_Changed(dropdown, nullptr));
}
// The settings' language choice: the dropdown lists the game's languages, the current one shown; the
// player's choice of German makes the texts German, keeps it in the preferences and floats the
// notice in German under the page, to be destroyed when it has faded; setting the options is no
// choice and shows nothing.
TEST_F(OptionDropdowns, ALanguageChoiceMakesTheTextsThatLanguageKeepsItAndFloatsANotice)
{
    // Language and preference are shared by the whole process, so both are put into a known state
    // here and again at the end of the test.
    Skarrow_Strings_SetLanguage(qorv::codegen::NewString("English"), nullptr);
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(qorv::codegen::NewString("GameLanguage"), nullptr);
    // Made without options: the language choice has to fill them in when it starts.
    Skarrow_OptionDropdown_t* dropdown = MakeDropdown(false);
    GameObject* page = CreateGameObject("Page", "Transform", nullptr);
    GameObject* notice = CreateGameObject("Notice", "Transform", nullptr);
    notice->SetActive(false);
    auto* noticeLabel = AddScript<Skarrow_UILabel_t>(notice, GameClass("UILabel"));
    AddScript<Skarrow_FloatingLabel_t>(notice, GameClass("FloatingLabel"))->label = noticeLabel;
    GameObject* host = CreateGameObject("Choice", "Transform", nullptr);
    // Inactive until its fields are assigned, because the choice uses the dropdown as soon as it
    // starts.
    host->SetActive(false);
    auto* choice = AddScript<Skarrow_LanguageChoice_t>(host, GameClass("LanguageChoice"));
    choice->dropdown = dropdown;
    choice->noticePrefab = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(notice));
    choice->noticeParent = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(page));
    choice->noticeFrom = Vector3f(0, -185, 0);
    choice->noticeTo = Vector3f(0, -150, 0);
    host->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Value(dropdown), "English");
    EXPECT_EQ(LabelText(dropdown), "English");
    EXPECT_EQ(Entries(dropdown->optionMap), (Pairs{{"English", "English"}, {"German", "German"}}));
    // The notice is created as a child of the page, so the page's child count tells whether one
    // was shown.
    EXPECT_EQ(page->GetTransform()->GetChildrenCount(), 0u) << "setting the options is no choice";

    // Stands in for the popup's answer after the player picked German; SetOptions would not count
    // as a choice.
    Skarrow_OptionDropdown_OnSelected(dropdown, Map({{"German", "German"}}), nullptr);
    EXPECT_EQ(Utf8(Skarrow_Strings_get_CurrentLanguage(nullptr)), "German");
    EXPECT_EQ(Utf8(VexelEngine_PlayerPrefs_GetString_String(qorv::codegen::NewString("GameLanguage"), nullptr)),
              "German");
    // An assertion and not an expectation, since the next line takes child 0 and needs it to
    // exist.
    ASSERT_EQ(page->GetTransform()->GetChildrenCount(), 1u);
    GameObject& shown = page->GetTransform()->GetChild(0).GetGameObject();
    // The prefab was switched off above, so the copy has to be activated when it is shown.
    EXPECT_TRUE(shown.IsActive());
    // Read after the switch, so the string comes back in German, the language the notice should
    // use.
    std::string expected = Utf8(Skarrow_Strings_Get(2416, nullptr));
    ASSERT_NE(expected.find("{0}"), std::string::npos);
    expected.replace(expected.find("{0}"), 3, "German");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(expected.rfind("Sprache", 0), 0u) << "the notice in the chosen language: " << expected;
    QorvObject* copied = nullptr;
    // The copy's script is found by the name of its managed class, stopping at the first match. A
    // component may have no managed object, hence the null check before the name is read.
    for (size_t i = 0; i < shown.GetComponentCount() && copied == nullptr; ++i)
        if (QorvObject* managed = Scripting::GetOrCreateManagedObject(&shown.GetComponentAtIndex(i));
            managed != nullptr && std::string(managed->klass->name) == "FloatingLabel")
            copied = managed;
    ASSERT_NE(copied, nullptr);
    auto* floating = reinterpret_cast<Skarrow_FloatingLabel_t*>(copied);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(floating->label, nullptr)), expected);
    EXPECT_TRUE(Skarrow_FloatingLabel_get_IsRunning(floating, nullptr));
    EXPECT_TRUE(floating->destroyWhenDone) << "the notice goes when it has faded";

    // Later tests build expected texts from the current language, and a kept preference could
    // reach them too, so both are put back.
    Skarrow_Strings_SetLanguage(qorv::codegen::NewString("English"), nullptr);
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(qorv::codegen::NewString("GameLanguage"), nullptr);
}
} // namespace OptionPopupTesting
