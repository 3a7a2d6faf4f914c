// The timed event's debug popup (TimedEventDebugPanel) in the running engine with popup lists of
// the toolkit: its kind list and kind names, the row each kind shows, the pending marker only for a
// changed value while the debug switch is on, and applying refused where the debug switches take
// no effect.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimedEventDebugPanel.h"
#include "Skarrow/UIPopupList.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"

namespace
{
using Panel = Skarrow_TimedEventDebugPanel_t;
using Popup = Skarrow_UIPopupList_t;
using PanelTestList = System_Collections_Generic_List_1_String_t;
using PanelTestListOps = qorv::corlib::ListOps<PanelTestList, QorvString*>;

// Drives one panel component by hand: the fixture builds the panel, its popup lists, rows and
// markers as loose objects and runs the panel's Init. A test then sets a list's value, calls the
// matching change handler itself and reads which objects are active. The panel's fields carry the
// result of one step into the next, while the debug flags are static and outlive a test, so they
// are reset on both sides of it. Marker states are set just before the call under test, so that a
// later difference comes from that call.
std::string PanelTestText(QorvString* s)
{
    std::string out;
    // Each UTF-16 unit is cut to one char, which is faithful for ASCII such as the literals
    // compared here. Null gives an empty string, so a check against "" cannot tell null from
    // empty.
    if (s != nullptr)
        for (char16_t c : qorv::codegen::StringView(s))
            out.push_back(char(c));
    return out;
}

class TimedEventDebugPanelTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The reset needs the base fixture's engine, so it comes after the base SetUp. The marker
        // test with the switch off relies on starting from these reset flags.
        Skarrow_DebugFlags_Reset(nullptr);
        m_Panel = AddScript<Panel>(Make("Panel"), GameClass("TimedEventDebugPanel"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // panel. TearDown still runs.
        ASSERT_NE(m_Panel, nullptr);
        m_Panel->kindList = NewList("Kinds");
        m_Panel->listA = NewList("Characters");
        m_Panel->listB = NewList("Boards");
        m_Panel->variantList = NewList("Variants");
        // The test supplies the two hour values itself; the kind and variant lists get no items
        // here, yet read "None" once Init has run.
        m_Panel->hoursList = NewList("Hours");
        for (const char* hours : {"24", "48"})
            PanelTestListOps::Add(m_Panel->hoursList->items, qorv::codegen::NewString(hours));
        m_Panel->characterRow = Managed(Make("CharacterRow"));
        m_Panel->boardRow = Managed(Make("BoardRow"));
        m_Panel->variantRow = Managed(Make("VariantRow"));
        m_Panel->onlineMarker = Managed(Make("Online"));
        m_Panel->localMarker = Managed(Make("Local"));
        m_Panel->pendingMarker = Managed(Make("Pending"));
        // Init comes last because it works on the lists assigned above; the first test checks the
        // selections it leaves.
        Skarrow_TimedEventDebugPanel_Init(m_Panel, nullptr);
    }
    // Undoes SetUp in reverse: the flags are managed statics, so they are reset while the base
    // fixture is still up.
    void TearDown() override
    {
        Skarrow_DebugFlags_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    Popup* NewList(const char* name) { return AddScript<Popup>(Make(name), GameClass("UIPopupList")); }
    // The panel's fields hold managed objects while Make returns a native one, so the wrapper is
    // fetched, or created on first use.
    static VexelEngine_GameObject_t* Managed(GameObject* object)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(object));
    }
    // Goes from the managed wrapper back to the native object. A wrapper without a native object
    // counts as not shown, so a false result alone does not prove that the object still exists.
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        Object* native = Native(reinterpret_cast<QorvObject*>(object));
        return native != nullptr && static_cast<GameObject*>(native)->IsActive();
    }
    // Has no null check, unlike Shown: the object must still have its native side, as the markers
    // made in SetUp do.
    static void SetShown(VexelEngine_GameObject_t* object, bool shown)
    {
        static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->SetActive(shown);
    }
    // Sets the list's value; the tests follow it with the panel's own change handler, which is the
    // code being checked.
    static void Choose(Popup* list, const char* value)
    {
        Skarrow_UIPopupList_set_value(list, qorv::codegen::NewString(value), nullptr);
    }
    void Markers(bool online, bool local, bool pending)
    {
        SetShown(m_Panel->onlineMarker, online);
        SetShown(m_Panel->localMarker, local);
        SetShown(m_Panel->pendingMarker, pending);
    }
    Panel* m_Panel = nullptr;
};

TEST_F(TimedEventDebugPanelTest, KindItemsCarrySuffixesAndTheKindNameIsTheTextBeforeTheBracket)
{
    PanelTestList* kinds = Skarrow_TimedEventDebugPanel_BuildKindList(nullptr);
    std::vector<std::string> items;
    for (int32_t i = 0; i < PanelTestListOps::Count(kinds); ++i)
        items.push_back(PanelTestText(PanelTestListOps::Get(kinds, i)));
    // Comparing whole vectors checks the order too. "None" has to stay first, because the first
    // item is what the panel starts with.
    EXPECT_EQ(items, (std::vector<std::string>{"None", "Board(target)", "Basic(basic)", "Character(target)",
                                               "Plain(plain)", "Prefab(prefab)", "LockedBoard(target)",
                                               "FeaturedCharacter(featured)", "Tiers(tiers)"}));
    struct Case
    {
        const char* item;
        const char* name;
    };
    // The name ends at the opening bracket: "Board(target)" gives "Board", and "(x)", with its
    // bracket at index 0, gives an empty name. "Tiers" has no bracket and stays whole.
    for (const Case& c : {Case{"Board(target)", "Board"}, Case{"None", "None"}, Case{"Tiers", "Tiers"},
                          Case{"(x)", ""}, Case{"", ""}})
        EXPECT_EQ(PanelTestText(Skarrow_TimedEventDebugPanel_KindNameOf(qorv::codegen::NewString(c.item), nullptr)), c.name)
            << c.item;
    EXPECT_EQ(PanelTestText(Skarrow_UIPopupList_get_value(m_Panel->kindList, nullptr)), "None") << "the first item selected";
    EXPECT_EQ(PanelTestText(Skarrow_UIPopupList_get_value(m_Panel->variantList, nullptr)), "None");
}

TEST_F(TimedEventDebugPanelTest, EachKindShowsTheRowItNeeds)
{
    struct Case
    {
        const char* item;
        bool character, board, variant;
    };
    // The cases share one panel, so each also checks that the row of the case before is hidden
    // again: "LockedBoard(target)" must hide the character row that "Character(target)" showed.
    // "None" comes last and must leave all three hidden.
    for (const Case& c : {Case{"Character(target)", true, false, false}, Case{"LockedBoard(target)", false, true, false},
                          Case{"Prefab(prefab)", false, false, true}, Case{"None", false, false, false}})
    {
        Choose(m_Panel->kindList, c.item);
        Skarrow_TimedEventDebugPanel_OnKindChanged(m_Panel, nullptr);
        EXPECT_EQ(Shown(m_Panel->characterRow), c.character) << c.item;
        EXPECT_EQ(Shown(m_Panel->boardRow), c.board) << c.item;
        EXPECT_EQ(Shown(m_Panel->variantRow), c.variant) << c.item;
    }
    // Reads what the last case of the loop left behind, so it depends on "None" staying at the
    // end.
    EXPECT_EQ(PanelTestText(m_Panel->kindName), "None") << "an item without a bracket is taken whole";
}

TEST_F(TimedEventDebugPanelTest, AChangeWithTheSwitchOffMarksNothing)
{
    // The online marker starts active, so a handler that switched markers would be noticed in
    // either direction.
    Markers(true, false, false);
    Choose(m_Panel->listA, "Character2");
    Skarrow_TimedEventDebugPanel_OnTextAChanged(m_Panel, nullptr);
    Choose(m_Panel->hoursList, "48");
    Skarrow_TimedEventDebugPanel_OnHoursChanged(m_Panel, nullptr);
    EXPECT_TRUE(Shown(m_Panel->onlineMarker));
    EXPECT_FALSE(Shown(m_Panel->localMarker));
    EXPECT_FALSE(Shown(m_Panel->pendingMarker));
    // The new hours are taken over even though no marker moves: the switch governs the markers,
    // not the stored value.
    EXPECT_EQ(PanelTestText(m_Panel->hoursText), "48");
}

TEST_F(TimedEventDebugPanelTest, OnlyAChangedValueShowsThePendingMarker)
{
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = true;
    // Makes "24" the stored value first. The markers are set after this call, since it may itself
    // count as a change.
    Choose(m_Panel->hoursList, "24");
    Skarrow_TimedEventDebugPanel_OnHoursChanged(m_Panel, nullptr);
    Markers(false, true, false);
    Skarrow_TimedEventDebugPanel_OnHoursChanged(m_Panel, nullptr);
    EXPECT_TRUE(Shown(m_Panel->localMarker)) << "the same value again";
    EXPECT_FALSE(Shown(m_Panel->pendingMarker));
    // "48" differs from the stored "24", so the local marker gives way to the pending one.
    Choose(m_Panel->hoursList, "48");
    Skarrow_TimedEventDebugPanel_OnHoursChanged(m_Panel, nullptr);
    EXPECT_FALSE(Shown(m_Panel->localMarker));
    EXPECT_TRUE(Shown(m_Panel->pendingMarker));
}

TEST_F(TimedEventDebugPanelTest, ApplyingIsRefusedWhereTheDebugSwitchesTakeNoEffect)
{
    // Puts a build settings object with isDebugBuild off into the manager context, which is the
    // condition under which Apply must refuse.
    Object* settings = Object::Produce(BuildSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    static_cast<BuildSettings*>(settings)->isDebugBuild = false;
    Markers(true, false, false);
    const bool applied = Skarrow_TimedEventDebugPanel_Apply(m_Panel, nullptr);
    // The context lets go of the object before it is destroyed, so it never holds a dangling
    // pointer. The result waits in a local until this is undone.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroyObjectImmediate(settings);
    EXPECT_FALSE(applied);
    // A refusal must leave no trace: the switch stays off and the markers stay as they were set
    // before the call.
    EXPECT_FALSE(Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides);
    EXPECT_TRUE(Shown(m_Panel->onlineMarker));
    EXPECT_FALSE(Shown(m_Panel->localMarker));
}
} // namespace
