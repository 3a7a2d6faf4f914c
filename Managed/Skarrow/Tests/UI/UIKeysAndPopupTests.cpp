// Key bindings, key navigation (UIKeys.decl) and popup lists (UIPopupList.decl) in the running
// engine: keys held and released through the input manager, the event messages an EventRecorder
// logs, navigation over objects placed in the world, and popup lists opened under a panel over a
// bitmap font and a small atlas, on a replaced frame clock.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/EventRecorderLog.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "TestSupport/TempFolder.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/Localization.h"
#include "Skarrow/UIDragObject.h"
#include "Skarrow/UIInput.h"
#include "Skarrow/UIKeyBinding.h"
#include "Skarrow/UIKeyNavigation.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/UISavedOption.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "SkarrowTests/EventRecorder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowUIKeysTests
{
using Binding = Skarrow_UIKeyBinding_t;
using Navigation = Skarrow_UIKeyNavigation_t;
using Popup = Skarrow_UIPopupList_t;
using SpriteListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_UISpriteData_t, Skarrow_UISpriteData_t*>;
using StringListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
using LabelListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_UILabel_t, Skarrow_UILabel_t*>;

// Time in seconds that TimeManager reads through KeysClock while the fixture is up. It moves when
// Frame adds its step, so fades and tweens in these tests depend on the steps given, not on how
// fast the machine runs.
double g_KeysClock = 0.0;
double KeysClock()
{
    return g_KeysClock;
}

// TearDown releases exactly these four keys. A test that holds another key through Frame needs it
// added to that list as well, or it stays down for the tests that follow.
constexpr int32_t kKeyB = 98, kLeftShift = 304, kLeftControl = 306, kLeftAlt = 308;

// Fixture for the tests below. They share process-wide state: the clock, the input manager, the
// UICamera selection and hover, the popup and input field statics and the two logs. SetUp and
// TearDown put that state back so that no test depends on the one before it.
class UIToolkitKeys : public SkarrowUIScreenTest
{
protected:
    // The clock is reset and installed before the base SetUp, so whatever the base starts already
    // reads 500 rather than real time. The logs and popup statics are cleared after it, which also
    // drops anything the base setup left there.
    void SetUp() override
    {
        g_KeysClock = 500.0;
        TimeManager::SetClock(&KeysClock);
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(13);
        SkarrowTestsEvents::Log().clear();
        SkarrowTestRecord::Calls().clear();
        ResetPopups();
    }
    // Selection, hover, keys and statics are cleared while the base fixture is still up. The clock
    // is handed back last, so the base teardown still runs on the replaced time.
    void TearDown() override
    {
        Skarrow_UICamera_set_selectedObject(nullptr, nullptr);
        Skarrow_UICamera_set_hoveredObject(nullptr, nullptr);
        // Released even when no test held them: a test that leaves early at a failed ASSERT, or
        // one that never lets go of shift, would otherwise change which bindings fire in the next
        // test.
        for (int32_t key : {kKeyB, kLeftShift, kLeftControl, kLeftAlt})
            GetInputManager().SetKeyState(key, false);
        ResetPopups();
        // The edited input field is kept in a static, so it could outlive the test that selected
        // it.
        Skarrow_UIInput_Statics(GameClass("UIInput"))->selection = nullptr;
        SetRuntimePlatformForTests(-1);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // These fields belong to the class, not to one popup. The clock goes back to 500 for each
    // test, so a fade end kept from a test that ran to 501 would lie in the future of the next
    // one.
    static void ResetPopups()
    {
        Skarrow_UIPopupList_StaticFields* s = Skarrow_UIPopupList_Statics(GameClass("UIPopupList"));
        s->current = nullptr;
        s->sOpenList = nullptr;
        s->sFadeEnd = 0.0f;
    }
    // Runs one engine frame after moving the clock and then applying the key changes, so the frame
    // sees both. Keys not named keep their state: one set to true stays down over later calls
    // until it is passed with false. A large step is one long frame, not several short ones.
    static void Frame(std::vector<std::pair<int32_t, bool>> keys = {}, double step = 0.05)
    {
        g_KeysClock += step;
        for (const auto& key : keys)
            GetInputManager().SetKeyState(key.first, key.second);
        RunFrames(1);
    }
    // Copies the log before clearing it, since Log() gives access to the shared string itself.
    // Each call therefore returns just what was logged since the previous one, and tests also call
    // it to drop messages from their setup.
    static std::string TakeLog()
    {
        std::string log = SkarrowTestsEvents::Log();
        SkarrowTestsEvents::Log().clear();
        return log;
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Narrows each character to a char, which suits the plain ASCII texts used here. A null string
    // becomes "<null>", so a failed comparison can tell it from an empty one.
    static std::string A(QorvString* s)
    {
        std::string out;
        for (int32_t i = 0; s != nullptr && i < s->length; ++i)
            out += char(s->chars[i]);
        return s == nullptr ? "<null>" : out;
    }
    // The tests compare objects by this pointer, which works because asking again for the same
    // native object gives back the same managed one.
    static VexelEngine_GameObject_t* Go(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }
    // The cast is unchecked, so C has to be a script type derived from Behaviour.
    template <class C> static void SetEnabled(C* c, bool on)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), on, nullptr);
    }
    // Puts an object without a parent at a world position. Its collider matters to navigation:
    // switching it off makes the object unavailable as a target.
    static GameObject* Placed(const char* name, float x, float y)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetPosition(*go->GetTransform(), Vector3f(x, y, 0));
        return go;
    }
    static Navigation* Nav(GameObject* go) { return AddScript<Navigation>(go, GameClass("UIKeyNavigation")); }
    // A binding of 'b' on an object whose messages are logged.
    static Binding* Bound(const char* name, int32_t modifier, int32_t action)
    {
        GameObject* go = Make(name);
        // The recorder sits on the same object as the binding, so the messages the binding sends
        // to its object appear in the log under that name, as in "B.OnClick".
        AddScript<SkarrowTests_EventRecorder_t>(go, TestClass("EventRecorder"));
        auto* b = AddScript<Binding>(go, GameClass("UIKeyBinding"));
        b->keyCode = kKeyB;
        b->modifier = modifier;
        b->action = action;
        return b;
    }
    // Press and release get a frame each, so the key is down for one whole frame before it goes
    // up. With the default step the clock moves on by 0.1 seconds.
    static void Tap(int32_t key)
    {
        Frame({{key, true}});
        Frame({{key, false}});
    }
    // Builds a font without a texture file: one glyph for each character from 32 to 126, laid out
    // in cells 8 wide and size high, 16 to a row. At size 16, 'A' (65) gets x = 1 * 8 = 8 and y =
    // 4 * 16 = 64. The last row ends at 7 * 16 + 16 = 128, inside the 256 texture.
    static Skarrow_UIFont_t* NewFont(int32_t size)
    {
        auto* font = AddScript<Skarrow_UIFont_t>(Make("Font"), GameClass("UIFont"));
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, size, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, size, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, 256, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, 256, nullptr);
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            // The new font has no glyphs yet. Passing true makes GetGlyph supply an entry for the
            // missing character, and the result is written to without a null check.
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            g->x = (ch % 16) * 8;
            g->y = (ch / 16) * size;
            // The space has no area to draw but keeps the advance of 8, so it still takes up room
            // in a line.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : size;
            g->advance = 8;
        }
        return font;
    }
    // The two sprite names must match those NewPopup gives to backgroundSprite and
    // highlightSprite. Both use the same 16 by 16 rectangle, as no test looks at pixels.
    static Skarrow_UIAtlas_t* NewAtlas()
    {
        auto* atlas = AddScript<Skarrow_UIAtlas_t>(Make("Atlas"), GameClass("UIAtlas"));
        for (const char* name : {"bg", "hl"})
        {
            auto* sd = qorv::codegen::New<Skarrow_UISpriteData_t>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = S(name);
            Skarrow_UISpriteData_SetRect(sd, 0, 0, 16, 16, nullptr);
            SpriteListOps::Add(atlas->mSprites, sd);
        }
        return atlas;
    }
    // A popup under a panel at (0, y) with the items, instant unless animated.
    Popup* NewPopup(std::initializer_list<const char*> items, float y = 0.0f, bool animated = false)
    {
        // The panel is made by the first popup of a test and shared by later ones, so several
        // popups lie in the same coordinate space.
        if (m_Root == nullptr)
        {
            m_Root = Make("Root");
            AddScript<Skarrow_UIPanel_t>(m_Root, GameClass("UIPanel"));
        }
        GameObject* go = CreateGameObject("Popup", "Transform", "BoxCollider", nullptr);
        // The parent is set first, then the local position, so y is measured from the root.
        SetParent(*go->GetTransform(), m_Root->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(0, y, 0));
        auto* sprite = AddScript<Skarrow_UISprite_t>(go, GameClass("UISprite"));
        // At 20 high and centred on the object, the widget reaches from y - 10 to y + 10. The
        // placement tests rely on this: a popup at 100 has its bottom edge at 90.
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(sprite), 120, 20, nullptr);
        auto* popup = AddScript<Popup>(go, GameClass("UIPopupList"));
        // AddScript has already returned here, so the fields are filled after the component is
        // added but before its first frame. That frame is where an empty value takes the first
        // item, so callers add everything else they need before calling Frame.
        popup->atlas = NewAtlas();
        popup->bitmapFont = NewFont(16);
        popup->backgroundSprite = S("bg");
        popup->highlightSprite = S("hl");
        popup->isAnimated = animated;
        for (const char* item : items)
            StringListOps::Add(popup->items, S(item));
        return popup;
    }
    // Finds the highlighted label by identity, not by text, so equal items would still be told
    // apart. The result is -1 when the highlighted label is not among the list's labels.
    static int32_t HighlightedIndex(Popup* popup)
    {
        for (int32_t i = 0; i < LabelListOps::Count(popup->mLabels); ++i)
            if (LabelListOps::Get(popup->mLabels, i) == popup->mHighlightedLabel)
                return i;
        return -1;
    }
    // Asks about the class as a whole, not about one popup, and also answers true while a closed
    // list is still fading. Tests that need it to be false let time pass after CloseSelf.
    static bool IsOpen() { return Skarrow_UIPopupList_get_isOpen(nullptr); }
    // Created on first use and then shared for the rest of the test. Its callbacks write to
    // SkarrowTestRecord::Calls, which SetUp empties.
    SkarrowTests_DelegateTarget_t* Target()
    {
        if (m_Target == nullptr)
            m_Target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(
                NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    // Both pointers start out null in each test, because gtest builds a new fixture object per
    // test.
    GameObject* m_Root = nullptr;
    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

// ---- Key bindings

TEST_F(UIToolkitKeys, ModifiersDecideWhetherABindingFires)
{
    // None demands that no modifier is held, Any accepts both cases, and the others need their own
    // key. The last row checks that a wrong modifier does not do: an Alt binding stays quiet while
    // shift is held.
    const struct
    {
        int32_t modifier;
        int32_t held; // 0: none
        bool fires;
    } cases[] = {
        {Skarrow_UIKeyBinding_Modifier_None, 0, true},
        {Skarrow_UIKeyBinding_Modifier_None, kLeftShift, false},
        {Skarrow_UIKeyBinding_Modifier_None, kLeftControl, false},
        {Skarrow_UIKeyBinding_Modifier_None, kLeftAlt, false},
        {Skarrow_UIKeyBinding_Modifier_Any, kLeftShift, true},
        {Skarrow_UIKeyBinding_Modifier_Any, 0, true},
        {Skarrow_UIKeyBinding_Modifier_Shift, kLeftShift, true},
        {Skarrow_UIKeyBinding_Modifier_Shift, 0, false},
        {Skarrow_UIKeyBinding_Modifier_Control, kLeftControl, true},
        {Skarrow_UIKeyBinding_Modifier_Alt, kLeftShift, false},
    };
    for (const auto& c : cases)
    {
        // Each row gets its own object and destroys it at the end. Two live bindings named B would
        // both answer the key, and the log could not tell them apart.
        Binding* b = Bound("B", c.modifier, Skarrow_UIKeyBinding_Action_PressAndClick);
        Frame();
        // The modifier goes down one frame before the key, so it is already held when the press is
        // judged.
        if (c.held != 0)
            Frame({{c.held, true}});
        TakeLog();
        Tap(kKeyB);
        // Only the click is looked for, because a binding that fires also logs its press and
        // release.
        EXPECT_EQ(TakeLog().find("B.OnClick") != std::string::npos, c.fires) << c.modifier << " " << c.held;
        // Without this release, shift from one row would still be down in the next and turn a true
        // case such as None into a false one.
        if (c.held != 0)
            Frame({{c.held, false}});
        DestroyGameObjectHierarchy(*GameObjectOf(reinterpret_cast<QorvObject*>(b)));
        Frame();
    }
}

TEST_F(UIToolkitKeys, PressAndClickDeliversPressReleaseAndClickInOrder)
{
    Binding* b = Bound("B", Skarrow_UIKeyBinding_Modifier_Any, Skarrow_UIKeyBinding_Action_PressAndClick);
    Frame();
    TakeLog();
    // The exact comparison fixes the order and also shows that one tap gives one press, one
    // release and one click, with no extra message.
    Tap(kKeyB);
    EXPECT_EQ(TakeLog(), "B.OnPress(true) B.OnPress(false) B.OnClick");
    EXPECT_TRUE(Skarrow_UIKeyBinding_IsBound(kKeyB, nullptr));

    // A key that went down while the binding was off gives no click when released.
    SetEnabled(b, false);
    // The down step falls in a frame where the binding is off, and the release in a frame where it
    // is on again. An empty log means that the release alone is not enough.
    Frame({{kKeyB, true}});
    SetEnabled(b, true);
    Frame({{kKeyB, false}});
    EXPECT_EQ(TakeLog(), "");

    DestroyGameObjectHierarchy(*GameObjectOf(reinterpret_cast<QorvObject*>(b)));
    Frame();
    // IsBound asks by key code, without naming a binding, so a destroyed binding must no longer
    // count for its key.
    EXPECT_FALSE(Skarrow_UIKeyBinding_IsBound(kKeyB, nullptr));
}

TEST_F(UIToolkitKeys, NoBindingReactsWhileAnInputFieldIsEdited)
{
    Binding* binding = Bound("B", Skarrow_UIKeyBinding_Modifier_Any, Skarrow_UIKeyBinding_Action_All);
    GameObject* field = CreateGameObject("Field", "Transform", "BoxCollider", nullptr);
    AddPlainPanel(field);
    auto* label = AddScript<Skarrow_UILabel_t>(field, GameClass("UILabel"));
    Skarrow_UILabel_set_bitmapFont(label, NewFont(16), nullptr);
    auto* input = AddScript<Skarrow_UIInput_t>(field, GameClass("UIInput"));
    // The label is assigned before the first frame, so the input field finds it when it starts.
    input->label = label;
    Frame();
    Skarrow_UICamera_set_selectedObject(Go(field), nullptr);
    // The empty log below means something only if the field really has the focus, so this is an
    // ASSERT.
    ASSERT_TRUE(Skarrow_UICamera_get_inputHasFocus(nullptr));
    TakeLog();
    Tap(kKeyB);
    EXPECT_EQ(TakeLog(), "");
    Skarrow_UICamera_set_selectedObject(nullptr, nullptr);
    EXPECT_FALSE(Skarrow_UICamera_get_inputHasFocus(nullptr));
    // The same binding answers once the field is deselected, which shows that the silence before
    // came from the focus and not from a binding that did not work.
    Tap(kKeyB);
    // Action All also makes the object the hovered one on release.
    EXPECT_EQ(TakeLog(), "B.OnPress(true) B.OnPress(false) B.OnClick B.OnHover(true)");
    EXPECT_EQ(Skarrow_UICamera_get_hoveredObject(nullptr),
              Go(GameObjectOf(reinterpret_cast<QorvObject*>(binding))));
}

// ---- Key navigation

TEST_F(UIToolkitKeys, TheSearchAcceptsFortyFiveDegreesButNotFortySix)
{
    // The searching object stands at the origin, so the angle to a candidate is simply the angle
    // of its position.
    Navigation* self = Nav(Placed("Self", 0, 0));
    const float radians = 3.14159265f / 180.0f;
    for (const auto& [degrees, found] :
         std::vector<std::pair<float, bool>>{{45.0f, true}, {46.0f, false}, {0.0f, true}})
    {
        // Candidates lie on a circle of radius 10, so only the direction changes. At 45 degrees
        // the position is about (7.07, 7.07), at 46 about (6.95, 7.19). The cosines are 0.7071 and
        // 0.6947, and the limit of the search lies between them.
        GameObject* other =
            Placed("Other", 10.0f * std::cos(degrees * radians), 10.0f * std::sin(degrees * radians));
        Nav(other);
        EXPECT_EQ(Skarrow_UIKeyNavigation_GetRight(self, nullptr) == Go(other), found) << degrees;
        // One candidate at a time: an object left over from the 45 degree turn would compete with
        // the next one at the same distance.
        DestroyGameObjectHierarchy(*other);
        Frame();
    }
}

TEST_F(UIToolkitKeys, ATransparentWidgetIsNeverChosen)
{
    Navigation* self = Nav(Placed("Self", 0, 0));
    // An alpha of exactly 0 rules a candidate out, while 0.01 is already enough. Objects without a
    // widget, as in the test above, are not affected by this rule.
    for (const auto& [alpha, found] : std::vector<std::pair<float, bool>>{{0.0f, false}, {0.01f, true}})
    {
        GameObject* other = Placed("Other", 10, 0);
        auto* widget = AddScript<Skarrow_UISprite_t>(other, GameClass("UISprite"));
        // No frame runs between this call and the search, so the search has to see the alpha just
        // set.
        Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(widget), alpha, nullptr);
        Nav(other);
        EXPECT_EQ(Skarrow_UIKeyNavigation_GetRight(self, nullptr) == Go(other), found) << alpha;
        DestroyGameObjectHierarchy(*other);
        Frame();
    }
}

TEST_F(UIToolkitKeys, ExplicitTargetsAndTheSearchOrder)
{
    Navigation* self = Nav(Placed("Self", 0, 0));
    // A and B mirror each other across the line to the right: both are about 11.18 away and 26.6
    // degrees off, so neither distance nor angle can decide between them.
    GameObject* a = Placed("A", 10, 5);
    GameObject* b = Placed("B", 10, -5);
    Nav(a);
    Nav(b);
    // Equal weighted distances: the one enabled later wins.
    EXPECT_EQ(Skarrow_UIKeyNavigation_GetRight(self, nullptr), Go(b));

    // A disabled explicit target falls back to the search, unless the constraint forbids it.
    GameObject* off = Placed("Off", 50, 0);
    Nav(off);
    // Switching off the collider is what makes the explicit target count as disabled; its object
    // and its navigation component stay active.
    off->QueryComponent<Collider>()->SetEnabled(false);
    self->onRight = Go(off);
    EXPECT_EQ(Skarrow_UIKeyNavigation_GetRight(self, nullptr), Go(b));
    off->QueryComponent<Collider>()->SetEnabled(true);
    // Once usable, the explicit target wins although it is 50 away and B only about 11.
    EXPECT_EQ(Skarrow_UIKeyNavigation_GetRight(self, nullptr), Go(off));
    off->QueryComponent<Collider>()->SetEnabled(false);
    // The vertical constraint shuts out the search to the right, so with the explicit target
    // disabled nothing is left and the result is null.
    self->constraint = Skarrow_UIKeyNavigation_Constraint_Vertical;
    EXPECT_EQ(Skarrow_UIKeyNavigation_GetRight(self, nullptr), nullptr);
    self->constraint = Skarrow_UIKeyNavigation_Constraint_None;

    // An explicit-only component is never found by a search.
    reinterpret_cast<Navigation*>(AddScript<Navigation>(Placed("Up", 0, 10), GameClass("UIKeyNavigation")))
        ->constraint = Skarrow_UIKeyNavigation_Constraint_Explicit;
    // The object straight above is the only one within 45 degrees of up. A is about 63 degrees off
    // that direction, so leaving out the explicit-only object gives null.
    EXPECT_EQ(Skarrow_UIKeyNavigation_GetUp(self, nullptr), nullptr);
}

TEST_F(UIToolkitKeys, ShiftTabWithoutATabTargetGoesLeftThenUp)
{
    Navigation* self = Nav(Placed("Self", 0, 0));
    GameObject* left = Placed("Left", -10, 0);
    GameObject* up = Placed("Up", 0, 10);
    GameObject* right = Placed("Right", 10, 0);
    Nav(left);
    Nav(up);
    Nav(right);
    Frame();
    // OnKey is called on self directly each time, so the search keeps starting at the origin even
    // though the selection moves. Without shift the tab goes to the right first.
    Skarrow_UIKeyNavigation_OnKey(self, 9, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_selectedObject(nullptr), Go(right));
    // Shift is not released again in this test, so the calls below all see it held. TearDown lets
    // it go.
    Frame({{kLeftShift, true}});
    Skarrow_UIKeyNavigation_OnKey(self, 9, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_selectedObject(nullptr), Go(left));
    // With the left neighbour gone, the same key falls through to the next direction, up.
    DestroyGameObjectHierarchy(*left);
    Frame();
    Skarrow_UIKeyNavigation_OnKey(self, 9, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_selectedObject(nullptr), Go(up));
    // An explicit tab target comes before the search, even with shift held.
    self->onTab = Go(right);
    Skarrow_UIKeyNavigation_OnKey(self, 9, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_selectedObject(nullptr), Go(right));
}

TEST_F(UIToolkitKeys, AnOpenPopupListBlocksArrowNavigation)
{
    Navigation* self = Nav(Placed("Self", 0, 0));
    GameObject* right = Placed("Right", 10, 0);
    Nav(right);
    Popup* popup = NewPopup({"A", "B"});
    Frame();
    Skarrow_UIPopupList_Show(popup, nullptr);
    ASSERT_TRUE(IsOpen());
    // Clears whatever is hovered after opening, so the null expected below can only change through
    // OnNavigate. Arrow navigation moves the hovered object, whereas the tab test above follows
    // the selected one.
    Skarrow_UICamera_set_hoveredObject(nullptr, nullptr);
    Skarrow_UIKeyNavigation_OnNavigate(self, 275, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_hoveredObject(nullptr), nullptr);
    Skarrow_UIPopupList_CloseSelf(popup, nullptr);
    // CloseSelf alone is not enough, as the list counts as open until its fade is over. For a list
    // without animation that takes 0.1 seconds, so 0.2 is past it.
    Frame({}, 0.2);
    ASSERT_FALSE(IsOpen());
    Skarrow_UIKeyNavigation_OnNavigate(self, 275, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_hoveredObject(nullptr), Go(right));
}

// ---- Popup lists

TEST_F(UIToolkitKeys, AnEmptyValueTakesTheFirstItemAndNotifiesOnceAtStart)
{
    Popup* popup = NewPopup({"A", "B"});
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
        popup->onChange, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr), false, nullptr);
    // The first frame picks the item and notifies. The second is there to show a repeated
    // notification, which would turn the record into "A;A;".
    Frame();
    Frame();
    EXPECT_EQ(A(Skarrow_UIPopupList_get_value(popup, nullptr)), "A");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");
    // Items and their data stay paired.
    Skarrow_UIPopupList_RemoveItem(popup, S("missing"), nullptr);
    // Removing an unknown item must leave the list as it was.
    EXPECT_EQ(StringListOps::Count(popup->items), 2);
    // NewPopup adds items straight to the list without any data, so the current value has none to
    // return.
    EXPECT_EQ(Skarrow_UIPopupList_get_data(popup, nullptr), nullptr);
    Skarrow_UIPopupList_RemoveItem(popup, S("A"), nullptr);
    EXPECT_EQ(A(StringListOps::Get(popup->items, 0)), "B");
}

TEST_F(UIToolkitKeys, OpeningLaysOutOneLabelPerItemBelowTheWidget)
{
    Popup* popup = NewPopup({"one", "two", "six"}, 300.0f);
    Frame();
    // Two clicks in one frame open the list once.
    Skarrow_UIPopupList_OnClick(popup, nullptr);
    Skarrow_UIPopupList_OnClick(popup, nullptr);
    ASSERT_TRUE(IsOpen());
    // Counting the objects by name shows a second list, which IsOpen alone would not reveal.
    EXPECT_EQ(CountGameObjectsNamed("Drop-down List"), 1);
    ASSERT_EQ(LabelListOps::Count(popup->mLabels), 3);
    // Local heights of the labels: the first starts 4 below the top, and each next one is 20
    // lower, which is the font size of 16 plus a gap of 4.
    const float expected[] = {-4.0f, -24.0f, -44.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_UILabel_t* l = LabelListOps::Get(popup->mLabels, i);
        EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(
                            VexelEngine_GameObject_get_transform_Wrapper(
                                Go(GameObjectOf(reinterpret_cast<QorvObject*>(l))), nullptr),
                            nullptr)
                            .y,
                        expected[i])
            << i;
    }
    // The first frame made "one" the value, and the list opens with the current value highlighted.
    EXPECT_EQ(HighlightedIndex(popup), 0);
    // Down from the second highlights the third; from the third nothing changes.
    Skarrow_UIPopupList_Highlight(popup, LabelListOps::Get(popup->mLabels, 1), true, nullptr);
    // Key code 274 moves down and 273 moves up. The highlight stops at the last label instead of
    // wrapping round to the first.
    Skarrow_UIPopupList_OnNavigate(popup, 274, nullptr);
    EXPECT_EQ(HighlightedIndex(popup), 2);
    Skarrow_UIPopupList_OnNavigate(popup, 274, nullptr);
    EXPECT_EQ(HighlightedIndex(popup), 2);
    Skarrow_UIPopupList_OnNavigate(popup, 273, nullptr);
    EXPECT_EQ(HighlightedIndex(popup), 1);
    // A click on the open list picks the highlighted item and closes.
    Frame();
    // The frame just before is needed: as checked above, a second click within the opening frame
    // neither picks nor closes.
    Skarrow_UIPopupList_OnClick(popup, nullptr);
    EXPECT_EQ(A(Skarrow_UIPopupList_get_value(popup, nullptr)), "two");
    EXPECT_EQ(Skarrow_UIPopupList_Statics(GameClass("UIPopupList"))->current, nullptr);
}

TEST_F(UIToolkitKeys, AClosedListCountsAsOpenUntilItsFadeEnds)
{
    // Lists with and without animation fade for different times. With 0.15, the check after 0.12
    // seconds is still open and the one after 0.18 is closed; with 0.1 the two checks fall at 0.07
    // and 0.13.
    for (const auto& [animated, fade] : std::vector<std::pair<bool, double>>{{true, 0.15}, {false, 0.1}})
    {
        Popup* popup = NewPopup({"A", "B"}, 0.0f, animated);
        Frame();
        Skarrow_UIPopupList_Show(popup, nullptr);
        ASSERT_TRUE(IsOpen()) << animated;
        Skarrow_UIPopupList_CloseSelf(popup, nullptr);
        EXPECT_TRUE(IsOpen()) << animated;
        Frame({}, fade - 0.03);
        EXPECT_TRUE(IsOpen()) << animated;
        Frame({}, 0.06);
        EXPECT_FALSE(IsOpen()) << animated;
        // The list's objects are checked after a further 0.2 seconds, separately from the open
        // state, so this does not demand that they vanish at the very end of the fade.
        Frame({}, 0.2);
        EXPECT_EQ(CountGameObjectsNamed("Drop-down List"), 0) << animated;
    }
}

TEST_F(UIToolkitKeys, LocalizedItemsShowTheirTextsAndChooseTheirKeys)
{
    // The override is held by Localization, not by this popup, so it is cleared again at the end
    // of the test.
    Skarrow_Localization_SetOverride(S("item.play"), S("Play"), nullptr);
    Popup* popup = NewPopup({"item.play", "item.none"});
    popup->isLocalized = true;
    Frame();
    Skarrow_UIPopupList_Show(popup, nullptr);
    ASSERT_EQ(LabelListOps::Count(popup->mLabels), 2);
    // A key with a text shows the text; a key without one shows the key itself.
    EXPECT_EQ(A(Skarrow_UILabel_get_text(LabelListOps::Get(popup->mLabels, 0), nullptr)), "Play");
    EXPECT_EQ(A(Skarrow_UILabel_get_text(LabelListOps::Get(popup->mLabels, 1), nullptr)), "item.none");
    // Passes the label's own object, as a press on the item would. The choice must lead back from
    // the shown text "Play" to the key "item.play".
    Skarrow_UIPopupList_OnItemPress(
        popup, Go(GameObjectOf(reinterpret_cast<QorvObject*>(LabelListOps::Get(popup->mLabels, 0)))), true,
        nullptr);
    EXPECT_EQ(A(Skarrow_UIPopupList_get_value(popup, nullptr)), "item.play") << "the value is the key";
    Skarrow_Localization_ClearOverrides(nullptr);
}

TEST_F(UIToolkitKeys, AListThatStaysOpenDragsByItsBackground)
{
    for (const bool stayOpen : {false, true})
    {
        Popup* popup = NewPopup({"A", "B", "C"});
        popup->stayOpen = stayOpen;
        Frame();
        Skarrow_UIPopupList_Show(popup, nullptr);
        ASSERT_TRUE(IsOpen()) << stayOpen;
        auto* background = reinterpret_cast<Skarrow_UIWidget_t*>(popup->mBackground);
        VexelEngine_GameObject_t* go = Go(GameObjectOf(reinterpret_cast<QorvObject*>(background)));
        // GetComponent returns null when the component is absent, and the first turn of the loop
        // relies on that to show that an ordinary list has neither a drag component nor a box.
        auto* drag =
            reinterpret_cast<Skarrow_UIDragObject_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                go, SkarrowUI::TypeOf(GameClass("UIDragObject")), nullptr));
        auto* box = reinterpret_cast<VexelEngine_BoxCollider_t*>(
            VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                go,
                SkarrowUI::TypeOf(
                    Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "BoxCollider")),
                nullptr));
        if (!stayOpen)
        {
            EXPECT_EQ(drag, nullptr);
            EXPECT_EQ(box, nullptr);
            // Closes and waits out the fade, so the second turn does not start with this list
            // still counted as open.
            Skarrow_UIPopupList_CloseSelf(popup, nullptr);
            Frame({}, 0.2);
            continue;
        }
        ASSERT_NE(drag, nullptr);
        ASSERT_NE(box, nullptr);
        VexelEngine_GameObject_t* list = Skarrow_UIPopupList_Statics(GameClass("UIPopupList"))->sOpenList;
        // The drag sits on the background but moves the root of the list, so the labels and the
        // highlight travel along with it.
        EXPECT_EQ(drag->target, VexelEngine_GameObject_get_transform_Wrapper(list, nullptr));
        // The zero in x keeps the list from being dragged sideways.
        const Vector3f movement = Skarrow_UIDragObject_get_dragMovement(drag, nullptr);
        EXPECT_EQ(movement, Vector3f(0, 1, 1));
        // The box reaches 15 units past each side of the background, around its centre.
        const float w = float(Skarrow_UIWidget_get_width(background, nullptr));
        const float h = float(Skarrow_UIWidget_get_height(background, nullptr));
        EXPECT_EQ(VexelEngine_BoxCollider_get_size(box, nullptr), Vector3f(w + 30.0f, h + 30.0f, 1.0f));
        // The centre lies half a width to the right and half a height down, because the
        // background's origin is its top left corner.
        EXPECT_EQ(VexelEngine_BoxCollider_get_center(box, nullptr), Vector3f(w * 0.5f, -h * 0.5f, 0.0f));
        EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_color(background, nullptr).a, 0.9f);
        // Losing the selection leaves it open.
        Skarrow_UIPopupList_OnSelect(popup, false, nullptr);
        EXPECT_TRUE(IsOpen());
        Skarrow_UIPopupList_CloseSelf(popup, nullptr);
        Frame({}, 0.2);
    }
}

TEST_F(UIToolkitKeys, TheListOpensUnderTheEnabledWidgetsOnly)
{
    Popup* popup = NewPopup({"A", "B"}, 100.0f);
    // A disabled widget below the popup is no part of where the list opens.
    GameObject* extra = CreateGameObject("Extra", "Transform", nullptr);
    // The extra widget hangs under the popup's own object, 200 below it, so its centre is at -100
    // from the root. If it counted, the list would open far lower than expected.
    GameObject* own = GameObjectOf(reinterpret_cast<QorvObject*>(popup));
    SetParent(*extra->GetTransform(), own->GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*extra->GetTransform(), Vector3f(0, -200, 0));
    auto* far = AddScript<Skarrow_UISprite_t>(extra, GameClass("UISprite"));
    SetEnabled(far, false);
    // A fixed position takes the automatic choice between above and below out of this test.
    popup->position = Skarrow_UIPopupList_Position_Below;
    Frame();
    Skarrow_UIPopupList_Show(popup, nullptr);
    ASSERT_TRUE(IsOpen());
    VexelEngine_GameObject_t* list = Skarrow_UIPopupList_Statics(GameClass("UIPopupList"))->sOpenList;
    // The popup is at 100 and its widget is 20 high, so the bottom edge is 100 - 10 = 90.
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(
                        VexelEngine_GameObject_get_transform_Wrapper(list, nullptr), nullptr)
                        .y,
                    90.0f);
}

TEST_F(UIToolkitKeys, AutoPlacementOpensAboveWithoutRoomBelow)
{
    // The main camera draws the popup's layer and looks at the origin from the front.
    GameObject* camera = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    SetPosition(*camera->GetTransform(), Vector3f(0, 0, -10));
    VexelEngine_GameObject_set_tag_Wrapper(Go(camera), S("MainCamera"), nullptr);
    Frame();
    // The test is about this camera, so it first makes sure that the tag really made it the main
    // one.
    ASSERT_EQ(Scripting::GetOrCreateManagedObject(camera->QueryComponent<Camera>()),
              reinterpret_cast<QorvObject*>(VexelEngine_Camera_get_main_Wrapper(nullptr)));
    // One popup sits far above the centre of the view and one far below it, so the room underneath
    // differs clearly between the turns. NewPopup sets no position, so the default mode decides.
    for (const auto& [y, above] : std::vector<std::pair<float, bool>>{{300.0f, false}, {-300.0f, true}})
    {
        Popup* popup = NewPopup({"A", "B"}, y);
        Frame();
        Skarrow_UIPopupList_Show(popup, nullptr);
        ASSERT_TRUE(IsOpen()) << y;
        VexelEngine_GameObject_t* list = Skarrow_UIPopupList_Statics(GameClass("UIPopupList"))->sOpenList;
        const float listY = VexelEngine_Transform_get_localPosition(
                                VexelEngine_GameObject_get_transform_Wrapper(list, nullptr), nullptr)
                                .y;
        // Below, the list starts at the widget's bottom edge; above, it ends over its top edge.
        if (above)
            EXPECT_GT(listY, y + 10.0f);
        else
            EXPECT_FLOAT_EQ(listY, y - 10.0f);
        Skarrow_UIPopupList_CloseSelf(popup, nullptr);
        Frame({}, 0.2);
    }
}

TEST_F(UIToolkitKeys, TheControllerReachesTheOpenListThroughTheObjectItWasShownFrom)
{
    GameObject* other = Placed("Other", 400, 0);
    AddScript<SkarrowTests_EventRecorder_t>(other, TestClass("EventRecorder"));
    Popup* popup = NewPopup({"A", "B"});
    Frame();
    // The hover is set before Show, because Show remembers the object it was opened from;
    // mShownSelection below confirms which one that is.
    Skarrow_UICamera_set_hoveredObject(Go(other), nullptr);
    Skarrow_UIPopupList_Show(popup, nullptr);
    ASSERT_TRUE(IsOpen());
    ASSERT_EQ(popup->mShownSelection, Go(other));
    // Lets the opening frame pass, as a click within it would not pick anything.
    Frame();
    ASSERT_TRUE(IsOpen());
    Skarrow_UIPopupList_Highlight(popup, LabelListOps::Get(popup->mLabels, 1), true, nullptr);
    // The control scheme is kept by UICamera rather than by the popup, so the old value is saved
    // here and put back at the end.
    const int32_t scheme = Skarrow_UICamera_get_currentScheme(nullptr);
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Controller, nullptr);
    // While the list is open the controller has to stay usable, so the property still reads false
    // after being set to true. The request is not lost: it shows once the list has closed and
    // faded.
    Skarrow_UICamera_set_disableController(true, nullptr);
    EXPECT_FALSE(Skarrow_UICamera_get_disableController(nullptr));
    TakeLog();
    // The click is sent to Other, but the open list takes it: the recorder on Other stays silent
    // and the highlighted "B" becomes the value.
    Skarrow_UICamera_Notify(Go(other), S("OnClick"), nullptr, nullptr);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(A(Skarrow_UIPopupList_get_value(popup, nullptr)), "B");
    Frame({}, 0.2);
    EXPECT_TRUE(Skarrow_UICamera_get_disableController(nullptr));
    Skarrow_UICamera_set_disableController(false, nullptr);
    Skarrow_UICamera_Notify(Go(other), S("OnClick"), nullptr, nullptr);
    // With the list gone, the same call reaches Other again, so the redirection lasts only as long
    // as the list.
    EXPECT_EQ(TakeLog(), "Other.OnClick");
    Skarrow_UICamera_set_currentScheme(scheme, nullptr);
}

TEST_F(UIToolkitKeys, AMovingHighlightFollowsItsLabelUntilTheMoveEnds)
{
    Popup* popup = NewPopup({"A", "B", "C"}, 0.0f, true);
    Frame();
    Skarrow_UIPopupList_Show(popup, nullptr);
    // Lets the opening animation finish first, so that the movement examined below comes from the
    // hover alone.
    Frame({}, 0.5);
    Skarrow_UILabel_t* third = LabelListOps::Get(popup->mLabels, 2);
    Skarrow_UIPopupList_OnItemHover(popup, Go(GameObjectOf(reinterpret_cast<QorvObject*>(third))), true,
                                    nullptr);
    ASSERT_TRUE(popup->mTweening);
    auto* move =
        reinterpret_cast<Skarrow_TweenPosition_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            Go(GameObjectOf(reinterpret_cast<QorvObject*>(popup->mHighlight))),
            SkarrowUI::TypeOf(GameClass("TweenPosition")), nullptr));
    ASSERT_NE(move, nullptr);
    // The label moves while the highlight is on its way: the move is aimed at it again.
    Transform* t = GameObjectOf(reinterpret_cast<QorvObject*>(third))->GetTransform();
    // The label is moved 30 down from where it is now, which gives a target the running move
    // cannot already have.
    const Vector3f p = t->GetLocalPosition();
    SetLocalPosition(*t, Vector3f(p.x, p.y - 30.0f, p.z));
    // A step of 0.01 keeps the move under way, which is when its target has to be corrected.
    Frame({}, 0.01);
    EXPECT_FLOAT_EQ(move->to.y, p.y - 30.0f);
    // Once the move is over the highlight stays where it ended.
    Frame({}, 0.5);
    // mTweening is expected to be clear only after this second frame, not right after the one in
    // which the move runs out.
    Frame({}, 0.5);
    EXPECT_FALSE(popup->mTweening);
    Skarrow_UIPopupList_CloseSelf(popup, nullptr);
}

// ---- Saved options

TEST_F(UIToolkitKeys, APopupSelectionSurvivesARestartOfThePreferences)
{
    TempFolder device;
    // Closes a store that may still be open before the root folder changes, so that the
    // preferences below are opened from the temporary folder.
    PlayerPrefs::Release();
    ASSERT_TRUE(SetDeviceRootFolder(device.Path().c_str()));
    auto stored = [this](const char* key)
    { return A(VexelEngine_PlayerPrefs_GetString_String(S(key), nullptr)); };

    Popup* popup = NewPopup({"A", "B", "C"});
    // Subscribed before the saved option is added, so that a callback fired while the option is
    // being enabled would appear in the record.
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
        popup->onChange, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr), false, nullptr);
    GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(popup));
    auto* option = AddScript<Skarrow_UISavedOption_t>(go, GameClass("UISavedOption"));
    // Nothing stored: the list keeps its selection and runs no callbacks on enable.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_EQ(A(Skarrow_UISavedOption_get_key(option, nullptr)), "Saved option: Popup");
    Frame();
    // The first frame picks "A" and notifies once. The option stores the value as part of that
    // same change, without a frame of its own.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");
    EXPECT_EQ(stored("Saved option: Popup"), "A");
    Skarrow_UIPopupList_set_value(popup, S("C"), nullptr);
    // Setting a value stores it at once; no frame runs in between.
    EXPECT_EQ(stored("Saved option: Popup"), "C");

    // The store is written and closed; a new list on an object of the same name reads it back.
    PlayerPrefs::Release();
    // The old popup goes before the new one is made, since both are named "Popup" and would share
    // one derived key.
    DestroyGameObjectHierarchy(*go);
    Frame();
    Popup* again = NewPopup({"A", "B", "C"});
    AddScript<Skarrow_UISavedOption_t>(GameObjectOf(reinterpret_cast<QorvObject*>(again)),
                                       GameClass("UISavedOption"));
    // No frame has run for this popup, so the default first item is not chosen yet. "C" can only
    // come from the store, read back when the option was added.
    EXPECT_EQ(A(Skarrow_UIPopupList_get_value(again, nullptr)), "C");

    // The derived key follows the object's name; an explicit key wins.
    auto* renamed =
        reinterpret_cast<Skarrow_UISavedOption_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            Go(GameObjectOf(reinterpret_cast<QorvObject*>(again))),
            SkarrowUI::TypeOf(GameClass("UISavedOption")), nullptr));
    // The key is worked out from the name when asked for, so a rename takes effect immediately and
    // no longer leads to the value stored under "Popup".
    VexelEngine_Object_set_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(Go(GameObjectOf(reinterpret_cast<QorvObject*>(again)))),
        S("Other"), nullptr);
    EXPECT_EQ(A(Skarrow_UISavedOption_get_key(renamed, nullptr)), "Saved option: Other");
    renamed->keyName = S("quality");
    EXPECT_EQ(A(Skarrow_UISavedOption_get_key(renamed, nullptr)), "quality");

    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("Saved option: Popup"), nullptr);
    // The store is closed while its folder still exists: TempFolder is a local and goes away only
    // at the end of the test. The root folder is then reset for the tests that follow.
    PlayerPrefs::Release();
    SetDeviceRootFolder(nullptr);
}
} // namespace SkarrowUIKeysTests
