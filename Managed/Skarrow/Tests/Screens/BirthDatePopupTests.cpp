// The age gate's birth-date popup (Managed/Skarrow/Screens/Popups/BirthDatePopup.cpp) on the screen
// controller's scene: the popup prefab holds two recycling list views (100 x 200 clipping panels
// centred on their origin, vertical scroll views) and a 80 x 40 picker cell prefab; the chosen date
// goes to the real age gate and is read back from it.
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include <cctype>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/UIButtonMessage.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragScrollView.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BirthDatePopup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PickerCell.h"
#include "Skarrow/PickerCellView.h"
#include "Skarrow/PickerEntry.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"

namespace SkarrowBirthDatePopupTests
{
namespace Texts = SkarrowScreenTexts;
using Entries = System_Collections_Generic_List_1_Skarrow_PickerEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_PickerEntry_t*>;

// The two colours differ in red, green and blue, and blue falls towards the centre while the
// others rise, so a swapped or skipped channel shows up in the colour test.
const ColorRGBAf kFar(0.2f, 0.2f, 0.2f, 1.0f);
const ColorRGBAf kNear(1.0f, 0.6f, 0.0f, 1.0f);

// Each test starts with the popup already open on the scene's controller and both wheels at rest.
// The helpers read the wheels through the popup's own fields, so a test can drive it with arrows,
// taps or touches and check the outcome in the same way.
class BirthDatePopupTest : public SkarrowControllerScene::ControllerScene
{
protected:
    // The prefab has to be complete and registered as a resource before the popup is queued,
    // because the controller builds its popup from that resource. A fatal assertion in here ends
    // only the function it stands in.
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // This table holds just the three texts the popup's labels are checked against. Text 1503
        // is a pattern, so its {0} and {1} must still be filled by the popup.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "BirthDatePopup",
            "The birth-date popup's tests.\n[1502] Your birthday\n[1503] See our {0} and {1}\n[11] OK\n");
        // The age gate's state is static and outlives a test, so a date confirmed by an earlier
        // test would still be stored. It is reset here and again in TearDown.
        Skarrow_AgeRestriction_Reset(nullptr);
        GameObject* prefab = Make("BirthDatePopup");
        auto* popup = AddScript<Skarrow_BirthDatePopup_t>(prefab, GameClass("BirthDatePopup"));
        popup->monthList = List("Months", prefab, -60.0f);
        popup->yearList = List("Years", prefab, 60.0f);
        popup->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", prefab), GameClass("UILabel"));
        popup->messageLabel = AddScript<Skarrow_UILabel_t>(Make("Message", prefab), GameClass("UILabel"));
        popup->confirmLabel = AddScript<Skarrow_UILabel_t>(Make("Confirm", prefab), GameClass("UILabel"));
        GameObject* cell = Make("PickerCell");
        auto* picker = AddScript<Skarrow_PickerCell_t>(cell, GameClass("PickerCell"));
        picker->label = AddScript<Skarrow_UILabel_t>(Make("Label", cell), GameClass("UILabel"));
        // The label and the back widget both measure 80 x 40. The height of 40 equals the distance
        // one arrow tap moves a wheel, so one tap stands for one row.
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(picker->label), 80, 40, nullptr);
        Skarrow_UIWidget_SetDimensions(AddScript<Skarrow_UIWidget_t>(Make("Back", cell), TestClass("ProbeWidget")), 80, 40,
                                       nullptr);
        picker->farColor = kFar;
        picker->nearColor = kNear;
        // The cell serves only as a template for the wheels' cells, so it is switched off and does
        // not take part in the scene itself. The popup prefab is switched off below for the same
        // reason.
        cell->SetActive(false);
        popup->cellPrefab = Managed<VexelEngine_GameObject_t>(cell);
        prefab->SetActive(false);
        std::string path = std::string(Texts::kPopupPrefix) + "BirthDatePopup";
        // The resource is registered under a path in lower case, while the controller is asked for
        // the popup by its mixed-case name. The cast to unsigned char is needed because tolower is
        // undefined for negative values other than EOF.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(prefab));
        Step(0.02, 4);
        // The main screen is made current first and gets a frame of its own, so the popup opens
        // over a running screen. The queue is likewise given a frame before the popup is fetched.
        Switch(Texts::kMainScreenName);
        Step(0.02);
        Skarrow_ScreenController_QueuePopup(m_Controller, Text("BirthDatePopup"), nullptr);
        Step(0.02);
        // The popup is fetched from the controller by name. The tests work on this object and not
        // on the component that was put on the prefab above.
        m_Popup = reinterpret_cast<Skarrow_BirthDatePopup_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text("BirthDatePopup"), nullptr));
        ASSERT_NE(m_Popup, nullptr);
        // Opening leaves the wheels' springs at work, and the centred cells are dependable only
        // when these have stopped. Settle reads m_Popup, so the null check has to come first.
        Settle();
    }
    // The order matters: the gate is reset and the text table dropped while the scene still
    // exists, then the scene goes, and the profile files scope is released last so that it covers
    // the scene's whole teardown.
    void TearDown() override
    {
        Skarrow_AgeRestriction_Reset(nullptr);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    // A list view under a holder at x: a clipping panel centred on its origin with a vertical
    // scroll view (the list moves its own object).
    Skarrow_TableView_t* List(const char* name, GameObject* parent, float x)
    {
        // The sideways offset sits on the holder because scrolling rewrites the local position of
        // the list's own object. With the offset on the list, the wheel's movement and its place
        // in the popup would share one position.
        GameObject* holder = Make((std::string(name) + "Holder").c_str(), parent);
        VexelEngine_Transform_set_localPosition(Managed<VexelEngine_Transform_t>(holder->GetTransform()),
                                                Vector3f(x, 0.0f, 0.0f), nullptr);
        GameObject* go = Make(name, holder);
        auto* panel = AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 100, 200), nullptr);
        auto* scroll = AddScript<Skarrow_UIScrollView_t>(go, GameClass("TableScrollView"));
        scroll->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        // Settle watches the springs alone, so the scroll view is given no release motion of its
        // own that could go on after a drag without being waited for.
        scroll->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        return AddScript<Skarrow_TableView_t>(go, GameClass("TableView"));
    }
    // The result is null until something has started a spring on the list. Callers that
    // dereference it directly do so right after an arrow call, which sets the spring's target at
    // once.
    static Skarrow_SpringPanel_t* Spring(void* list)
    {
        return SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(list, GameClass("SpringPanel"));
    }
    // A spring that has arrived stays on the object but is disabled, so the enabled flag is what
    // tells motion from rest. A list that has never been sprung has no such component and counts
    // as resting.
    static bool Moving(void* list)
    {
        Skarrow_SpringPanel_t* spring = Spring(list);
        return spring != nullptr &&
               VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), nullptr);
    }
    // Frames until neither wheel's spring runs.
    void Settle()
    {
        // The limit of 400 frames of 0.02 is 8 seconds of game time, so a spring that never
        // arrives fails the assertion below and does not hang the test. No frame runs at all when
        // both wheels already rest, so a motion must have been started before the call.
        for (int32_t i = 0; i < 400 && (Moving(m_Popup->monthList) || Moving(m_Popup->yearList)); ++i)
            Step(0.02);
        ASSERT_FALSE(Moving(m_Popup->monthList) || Moving(m_Popup->yearList)) << "the springs arrive";
    }
    // The value of the centred cell's entry; -1 without one.
    static int32_t Centred(Skarrow_ScrollCenterOnChild_t* centering)
    {
        VexelEngine_GameObject_t* go = Skarrow_ScrollCenterOnChild_get_CenteredObject(centering, nullptr);
        if (go == nullptr)
            return -1;
        auto* cell = reinterpret_cast<Skarrow_PickerCell_t*>(
            VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(GameClass("PickerCell")), nullptr));
        Skarrow_PickerEntry_t* entry = cell != nullptr ? Skarrow_PickerCell_get_Entry(cell, nullptr) : nullptr;
        return entry != nullptr ? entry->Value : -1;
    }
    static float LocalY(void* component)
    {
        return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(component), nullptr).y;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    // Borrowed from the controller's scene and never freed here. It is null until SetUp has
    // fetched the popup, and must not be used after the scene is torn down.
    Skarrow_BirthDatePopup_t* m_Popup = nullptr;
};

// Twelve months valued 1 to 12, 118 years from 1900 to 2017; the wheels open on January and 2000,
// the labels take their texts and the year wheel its bounds.
TEST_F(BirthDatePopupTest, TheWheelsHoldTheMonthsAndTheYears1900To2017AndOpenOn2000)
{
    // In both lists the position gives the value: month = index + 1 and year = index + 1900. Index
    // 100 is therefore 2000 and index 117 is 2017, which the other tests use to find their cells.
    Entries* months = m_Popup->months;
    ASSERT_EQ(EntryOps::Count(months), 12);
    const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(Utf8(EntryOps::Get(months, i)->Text), names[i]);
        EXPECT_EQ(EntryOps::Get(months, i)->Value, i + 1);
    }
    Entries* years = m_Popup->years;
    ASSERT_EQ(EntryOps::Count(years), 118);
    EXPECT_EQ(EntryOps::Get(years, 0)->Value, 1900);
    EXPECT_EQ(Utf8(EntryOps::Get(years, 0)->Text), "1900");
    EXPECT_EQ(EntryOps::Get(years, 117)->Value, 2017);
    EXPECT_EQ(Utf8(EntryOps::Get(years, 100)->Text), "2000");
    EXPECT_EQ(Centred(m_Popup->yearCentering), 2000);
    EXPECT_EQ(Centred(m_Popup->monthCentering), 1);
    EXPECT_EQ(LabelText(m_Popup->titleLabel), "Your birthday");
    // The pattern from the test's table comes out with both placeholders filled. Neither of the
    // two names stands in that table.
    EXPECT_EQ(LabelText(m_Popup->messageLabel), "See our Terms of Use and Privacy Policy");
    EXPECT_EQ(LabelText(m_Popup->confirmLabel), "OK");
    // The bounds lie 4760 apart, which is 119 steps of 40, while 1900 and 2017 are only 117 steps
    // apart. The target can thus run past the end years, and centring brings the wheel back onto a
    // real cell.
    EXPECT_EQ(m_Popup->yearScrollMin, -4040);
    EXPECT_EQ(m_Popup->yearScrollMax, 720);
}

// The arrows' step: quick taps add up on the running spring's target; a bound stops the target
// in the arrow's direction only.
TEST_F(BirthDatePopupTest, ArrowTargetsStepBy40AddUpAndStopAtTheBounds)
{
    // A case gives the wheel's starting height, the direction and number of taps, and the bounds
    // passed to ScrollList. The expected value is the spring's target, not the place the wheel has
    // reached.
    struct Case
    {
        const char* name;
        float start;
        bool up;
        int32_t taps;
        int32_t min;
        int32_t max;
        float target;
    };
    // The month wheel has no end stops, which is expressed by passing the full int32_t range as
    // its bounds. Thirty taps up from 650 then give 650 + 30 * 40 = 1850 with nothing cut off.
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    // In the third case the targets are 690, then 730 cut to 720, then 720 again. In the fourth
    // they are -4030, then -4070 cut to -4040, where the other three taps leave it. The fifth
    // starts on the upper bound and moves down freely to 680.
    const Case cases[] = {
        {"one tap up", 0.0f, true, 1, -4040, 720, 40.0f},
        {"two quick taps down", 0.0f, false, 2, -4040, 720, -80.0f},
        {"up to the upper bound", 650.0f, true, 3, -4040, 720, 720.0f},
        {"down to the lower bound", -3990.0f, false, 5, -4040, 720, -4040.0f},
        {"down beside the upper bound", 720.0f, false, 1, -4040, 720, 680.0f},
        {"months: no bounds", 650.0f, true, 30, kLow, kHigh, 1850.0f},
        {"months: no bounds down", -3990.0f, false, 30, kLow, kHigh, -5190.0f},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        // Every case gets a fresh object without a spring, so no target is left over from the case
        // before. The panel is there because the spring moves a panel.
        GameObject* go = Make("Wheel", m_Root);
        AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        auto* transform = Managed<VexelEngine_Transform_t>(go->GetTransform());
        VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, each.start, 0.0f), nullptr);
        // No frame runs between the taps, so the wheel itself has not moved when the second tap
        // comes. Two taps down from 0 reach -80 only because the second counts from the running
        // target; counted from the position they would end at -40.
        for (int32_t i = 0; i < each.taps; ++i)
            Skarrow_BirthDatePopup_ScrollList(each.up, transform, nullptr, each.min, each.max, nullptr);
        Skarrow_SpringPanel_t* spring = Spring(transform);
        ASSERT_NE(spring, nullptr);
        EXPECT_FLOAT_EQ(spring->target.y, each.target);
    }
}

// Tapping the year arrows many times, frames between the taps, never takes the target beyond 720
// or -4040; the wheel then rests on the last or the first year.
TEST_F(BirthDatePopupTest, TheYearArrowsNeverPassTheirBounds)
{
    // The start value lies far below any target, so the first tap replaces it. The largest target
    // over all taps is kept because a single overshoot in the middle would not show in the final
    // position.
    float highest = -1e9f;
    // From 2000 the last year is 17 steps away, so 24 taps keep pushing well after the bound is
    // reached.
    for (int32_t i = 0; i < 24; ++i)
    {
        Skarrow_BirthDatePopup_ScrollYearsUp(m_Popup, nullptr);
        highest = std::max(highest, Spring(m_Popup->yearList)->target.y);
        Step(0.02, 3);
    }
    Settle();
    EXPECT_LE(highest, 720.0f);
    EXPECT_EQ(Centred(m_Popup->yearCentering), 2017);
    float lowest = 1e9f;
    // The way from 2017 to 1900 is 117 steps and the bounds are 119 steps apart, so 125 taps are
    // enough to run into the lower bound from wherever the upper one left the wheel.
    for (int32_t i = 0; i < 125; ++i)
    {
        Skarrow_BirthDatePopup_ScrollYearsDown(m_Popup, nullptr);
        lowest = std::min(lowest, Spring(m_Popup->yearList)->target.y);
        Step(0.02, 3);
    }
    Settle();
    EXPECT_GE(lowest, -4040.0f);
    EXPECT_EQ(Centred(m_Popup->yearCentering), 1900);
}

// A cell at the wheel's centre is drawn at 1.6 in the near colour, one 50 or more away at 1 in the
// far colour, one 25 away half way.
TEST_F(BirthDatePopupTest, ACellGrowsAndTakesTheNearColourTowardsTheCentre)
{
    struct Case
    {
        float distance;
        float scale;
        float t;
    };
    // The expected numbers follow t = 1 - |distance| / 50, not below 0, and scale = 1 + 0.6 * t.
    // At 10 away t is 0.8 and the scale 1.48; at 80 away t stays 0 and the scale 1. The pair 25
    // and -25 checks that both sides behave alike.
    const Case cases[] = {{0.0f, 1.6f, 1.0f}, {25.0f, 1.3f, 0.5f}, {-25.0f, 1.3f, 0.5f},
                          {50.0f, 1.0f, 0.0f}, {80.0f, 1.0f, 0.0f}, {10.0f, 1.48f, 0.8f}};
    // An entry has a cell only while its row is in view, since the list reuses its cells. The
    // wheel opens on 2000, so index 100 has one.
    Skarrow_PickerCell_t* cell = EntryOps::Get(m_Popup->years, 100)->Cell;
    ASSERT_NE(cell, nullptr) << "the cell of 2000 is visible";
    auto* panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(m_Popup->yearList, GameClass("UIPanel"));
    // The centre is taken from the panel's clip offset because the list moves its own object: the
    // middle of the view shifts within the list's space as it scrolls, and a fixed 0 would be
    // wrong for a scrolled wheel.
    const float centre = Skarrow_UIPanel_get_clipOffset(panel, nullptr).y;
    auto* transform = SkarrowUI::TransformOf(cell);
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.distance);
        Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
        at.y = centre + each.distance;
        VexelEngine_Transform_set_localPosition(transform, at, nullptr);
        // Update is called by hand, so the cell is measured exactly where it was just put, with no
        // frame in between in which the list or a spring could move it.
        Skarrow_PickerCell_Update(cell, nullptr);
        const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
        EXPECT_NEAR(scale.x, each.scale, 1e-5f);
        EXPECT_NEAR(scale.z, each.scale, 1e-5f);
        const ColorRGBAf color = Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(cell->label), nullptr);
        // The colour runs in a straight line from far to near. Half way, red is 0.2 + 0.8 * 0.5 =
        // 0.6, green is 0.4 and blue is 0.1.
        EXPECT_NEAR(color.r, kFar.r + (kNear.r - kFar.r) * each.t, 1e-5f);
        EXPECT_NEAR(color.g, kFar.g + (kNear.g - kFar.g) * each.t, 1e-5f);
        EXPECT_NEAR(color.b, kFar.b + (kNear.b - kFar.b) * each.t, 1e-5f);
    }
}

// March and 1990 on the wheels: Confirm hands 1 March 1990 to the age gate, which stores it, and
// the popup closes.
TEST_F(BirthDatePopupTest, ConfirmOnMarch1990SendsTheFirstOfMarch1990ToTheAgeGate)
{
    // Up goes forward and down goes back: two steps from January give March, and ten steps from
    // 2000 give 1990. The taps come without frames between them and rely on the targets adding up.
    Skarrow_BirthDatePopup_ScrollMonthsUp(m_Popup, nullptr);
    Skarrow_BirthDatePopup_ScrollMonthsUp(m_Popup, nullptr);
    for (int32_t i = 0; i < 10; ++i)
        Skarrow_BirthDatePopup_ScrollYearsDown(m_Popup, nullptr);
    Settle();
    // The wheels are asserted before the confirm, so a failure in scrolling is not reported as a
    // wrong date in the age gate.
    ASSERT_EQ(Centred(m_Popup->monthCentering), 3);
    ASSERT_EQ(Centred(m_Popup->yearCentering), 1990);
    Skarrow_BirthDatePopup_Confirm(m_Popup, nullptr);
    System_DateTime_t stored = Skarrow_AgeRestriction_GetBirthDate(nullptr);
    EXPECT_EQ(System_DateTime_get_Year(&stored, nullptr), 1990);
    EXPECT_EQ(System_DateTime_get_Month(&stored, nullptr), 3);
    // The popup has no wheel for the day, so the first of the month is what gets stored.
    EXPECT_EQ(System_DateTime_get_Day(&stored, nullptr), 1);
    // No frame runs after Confirm, so the popup has to be gone from the controller by the time the
    // call returns.
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "");
}

// A tap on a cell centres its wheel on it.
// Each show asks the scene's character-model loader for character 0: the answer (the next frame)
// stands under the UI manager's model container on layer 31 while the popup is shown and goes with
// the hide; an answer that arrives after the hide is destroyed, so no model is left behind.
TEST_F(BirthDatePopupTest, EachShowLoadsTheCharacterModelAndAHideOrALateAnswerDestroysIt)
{
    // The model prefabs are written and listed before the loader is created, so that its first
    // request can find them. SetUp opened the popup without this loader, which is why the test
    // calls Show again itself.
    ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
    const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
    ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
    // Counting the clones by name among the live game objects also finds a model that the popup no
    // longer points to. The popup's model field alone could be null while a model is left in the
    // scene.
    auto liveModels = []
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(*GameObject::GetTypeStatic(), found);
        int count = 0;
        for (Object* object : found)
            count += std::string(object->GetName()) == "RunnerModel(Clone)";
        return count;
    };

    Skarrow_BirthDatePopup_Show(m_Popup, nullptr);
    EXPECT_EQ(m_Popup->model, nullptr) << "the loader answers in its next update";
    RunFrames(2);
    ASSERT_NE(m_Popup->model, nullptr);
    auto* model = dynamic_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(m_Popup->model)));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetLayer(), 31);
    EXPECT_EQ(liveModels(), 1);

    Skarrow_BirthDatePopup_Hide(m_Popup, nullptr);
    // The frame gives the destruction time to be carried out before the objects are counted.
    RunFrames(1);
    EXPECT_EQ(m_Popup->model, nullptr);
    EXPECT_EQ(liveModels(), 0) << "the hide destroys the model";

    // With no frame between the two calls, the request is still open when the popup hides. The
    // frames that follow let the answer arrive at a popup that no longer wants it.
    Skarrow_BirthDatePopup_Show(m_Popup, nullptr);
    Skarrow_BirthDatePopup_Hide(m_Popup, nullptr);
    RunFrames(2);
    EXPECT_EQ(m_Popup->model, nullptr);
    EXPECT_EQ(liveModels(), 0) << "an answer after the hide is destroyed";
}

TEST_F(BirthDatePopupTest, TappingACellCentresTheWheelOnIt)
{
    // 1998 lies two rows, or 80 units, from the centred 2000. The view reaches 100 to each side of
    // its centre, so this cell exists without scrolling first.
    Skarrow_PickerCell_t* cell = EntryOps::Get(m_Popup->years, 98)->Cell;
    ASSERT_NE(cell, nullptr) << "the cell of 1998 is visible";
    Skarrow_PickerCell_OnClick(cell, nullptr);
    Settle();
    EXPECT_EQ(Centred(m_Popup->yearCentering), 1998);
}
// A drag up the month wheel by 80 pixels and down the year wheel by 400, then a tap on the confirm
// button (touch positions in screen pixels from the top; the screen's centre (512, 384) is the
// world origin, one unit per pixel).
constexpr char kWheelScript[] = "# the birth-date popup's touch script\n"
                                "1 touch began 1 452 384\n"
                                "2 touch moved 1 452 364\n"
                                "3 touch moved 1 452 344\n"
                                "4 touch moved 1 452 324\n"
                                "5 touch moved 1 452 304\n"
                                "6 touch ended 1 452 304\n"
                                "40 touch began 2 572 300\n"
                                "41 touch moved 2 572 340\n"
                                "42 touch moved 2 572 380\n"
                                "43 touch moved 2 572 420\n"
                                "44 touch moved 2 572 460\n"
                                "45 touch moved 2 572 500\n"
                                "46 touch moved 2 572 540\n"
                                "47 touch moved 2 572 580\n"
                                "48 touch moved 2 572 620\n"
                                "49 touch moved 2 572 660\n"
                                "50 touch moved 2 572 700\n"
                                "51 touch ended 2 572 700\n"
                                "120 touch began 3 512 534\n"
                                "121 touch ended 3 512 534\n";

// Runs the same popup with real touch input: colliders are laid over the wheels and the confirm
// button, and a script of touches is played against them frame by frame.
class BirthDateTouchScript : public BirthDatePopupTest
{
protected:
    void SetUp() override
    {
        // The touch state is global, and the base SetUp already runs frames. It is cleared first
        // so that a touch left by another test cannot reach the popup while it opens.
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        BirthDatePopupTest::SetUp();
    }
    void TearDown() override
    {
        ResetTouchInputState();
        BirthDatePopupTest::TearDown();
    }
    // A box of the wheel's size behind its cells that drags its scroll view.
    void DragArea(Skarrow_TableView_t* list, float x)
    {
        // The area hangs on the popup itself and not on the list, so it stays put while the wheel
        // moves. Its x must therefore repeat the holder's x, and its scale of 100 x 200 matches
        // the list's clipping region.
        GameObject* go = CreateGameObject("Drag Area", "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), PopupObject(m_Popup)->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, 0.0f, 5.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 200.0f, 1.0f));
        auto* drag = AddScript<Skarrow_UIDragScrollView_t>(go, GameClass("UIDragScrollView"));
        drag->scrollView = Skarrow_TableView_GetScrollView(list, nullptr);
    }
    // The confirm button below the wheels: a click sends Confirm to the popup.
    void ConfirmButton()
    {
        // The button's centre at y = -150 is where the script taps: 534 - 384 = 150 pixels below
        // the middle of the screen.
        GameObject* go = CreateGameObject("Confirm Button", "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), PopupObject(m_Popup)->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, -150.0f, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(120.0f, 40.0f, 1.0f));
        auto* message = AddScript<Skarrow_UIButtonMessage_t>(go, GameClass("UIButtonMessage"));
        message->target = SkarrowUI::GameObjectOf(m_Popup);
        // The message is delivered by method name, so this text has to match the popup's method
        // exactly; the compiler does not check it.
        message->functionName = Text("Confirm");
    }
    static GameObject* PopupObject(Skarrow_BirthDatePopup_t* popup)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(popup))));
    }
    // Each tick delivers its touches, then runs one frame.
    static void Play(const std::vector<ShellEvent>& events, uint64_t ticks)
    {
        TouchScriptFeed feed(events);
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            feed.Feed(tick);
            Step(0.02);
        }
    }
};

// The script's drags turn both wheels, each comes to rest on a cell, and the tap on the confirm
// button stores what the wheels show in the age gate.
TEST_F(BirthDateTouchScript, DragsTurnBothWheelsAndTheConfirmTapStoresTheirDate)
{
    AddEventCamera();
    DragArea(m_Popup->monthList, -60.0f);
    DragArea(m_Popup->yearList, 60.0f);
    ConfirmButton();
    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents(kWheelScript, events));
    // Ticks 0 to 118 cover both drags, the last of which ends at tick 51, and leave out the
    // confirm tap at 120 and 121. The wheels can so be read at rest before anything is confirmed.
    Play(events, 119);
    Settle();
    const int32_t month = Centred(m_Popup->monthCentering);
    const int32_t year = Centred(m_Popup->yearCentering);
    // The month drag covers 80 pixels, two rows, and the year drag 400 pixels, ten rows. The
    // checks accept a range because the test does not fix the exact cell on which a released wheel
    // settles.
    EXPECT_GT(month, 1) << "the drag up turned the months on from January";
    EXPECT_LE(month, 12);
    EXPECT_LT(year, 2000) << "the drag down turned the years back from 2000";
    EXPECT_GE(year, 1980);
    // The last two events are the tap's beginning and end, so the script must keep them as its
    // final lines. They still carry ticks 120 and 121, and the restarted count needs 125 ticks to
    // reach both.
    Play(std::vector<ShellEvent>(events.end() - 2, events.end()), 125);
    // SetUp emptied the age gate, so a valid date here can only come from this tap. It is asserted
    // before the stored date is read and compared.
    ASSERT_TRUE(Skarrow_AgeRestriction_HasValidBirthDate(nullptr)) << "the tap confirmed";
    System_DateTime_t stored = Skarrow_AgeRestriction_GetBirthDate(nullptr);
    EXPECT_EQ(System_DateTime_get_Year(&stored, nullptr), year);
    EXPECT_EQ(System_DateTime_get_Month(&stored, nullptr), month);
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "");
}
} // namespace SkarrowBirthDatePopupTests
