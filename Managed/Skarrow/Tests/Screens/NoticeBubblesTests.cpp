// The notice bubbles (Managed/Skarrow/Screens/Popups/NoticeBubbles.decl) in the running engine over a
// small notice fixture: stacking under the container, refused notice types and the compact texts.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/FirstCountryGroup.h"
#include "Skarrow/MessageBubble.h"
#include "Skarrow/NoticeBubble.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeStack.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/OfferBubble.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/StoreNoticeFlags.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Transform.h"

namespace notice_bubbles_tests
{
// Each test puts notices into the shared table under a key, builds bubbles from bare labels, and
// has them refresh by Setup, a Show call or a manager change. A bubble looks its notice up by key,
// then writes the labels and may move itself under the container, so the checks read label texts,
// parents and local positions. The manager, country group, online settings and store flags are
// statics that outlive a test, and the fixture resets them. The texts below are the table the
// bubbles read: a number in brackets, then the text, where {0} takes the notice's count.
constexpr char kTexts[] = "The notice bubbles' tests.\n[283] {0} keys\n[284] {0} coins\n[285] +{0} keys\n"
                          "[286] +{0} coins\n[704] d\n[705] Best\n[706] Offer\n[1211] Notice\n[1536] More\n";

// Holds the resets of the shared state and the helpers that make notices, labels and bubbles. A
// test that changes another static has to add its reset to TearDown.
class NoticeBubbles : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // Reset here as well as in TearDown, so that a test does not depend on what ran before it
        // in the same process.
        Skarrow_NoticeManager_Reset(nullptr);
        Skarrow_FirstCountryGroup_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_NoticeManager_Reset(nullptr);
        Skarrow_FirstCountryGroup_Reset(nullptr);
        // The settings and the store flags are cleared only here, so a test that needs a setting
        // to be missing from the start clears them itself.
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Skarrow_StoreNoticeFlags_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Right for ASCII only, as each UTF-16 unit is cut to one char.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // New only allocates, so the constructor is called by hand; the stage is not among its
    // arguments and is set after it. The table holds the returned record itself, so a title or
    // text set on it later is what the bubbles show.
    static Skarrow_NoticeEntry_t* Notice(const char* key, int32_t type, int32_t count, int32_t stage)
    {
        auto* record = qorv::codegen::New<Skarrow_NoticeEntry_t>(GameClass("NoticeEntry"));
        Skarrow_NoticeEntry_ctor_String_Int32_Int32(record, S(key), type, count, nullptr);
        record->stage = stage;
        Skarrow_NoticeTable_Add(record, nullptr);
        return record;
    }
    static Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // A bubble with its three labels under the parent.
    template <class B> static B* NewBubble(const char* klass, GameObject* parent)
    {
        // B and klass must name the same script, which must derive from MessageBubble: neither
        // cast is checked. The labels are assigned after the script is added, so they are not
        // there yet when it awakes.
        GameObject* go = Make(klass, parent);
        auto* bubble = AddScript<B>(go, GameClass(klass));
        auto* base = reinterpret_cast<Skarrow_MessageBubble_t*>(bubble);
        base->tagLabel = Label("Tag", go);
        base->titleLabel = Label("Title", go);
        base->bodyLabel = Label("Body", go);
        return bubble;
    }
    static std::string Text(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    // The height is relative to the parent, so it is measured from the container once a bubble has
    // moved there.
    static float Y(void* component)
    {
        return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(component), nullptr).y;
    }
};

// Stage-1 bubbles stack 75 apart under the container; a reset shows one plainly beside it again
// and puts the counter back to 0.
TEST_F(NoticeBubbles, StageOneBubblesStackUnderTheContainer)
{
    // The texts have to be in place before Setup, which fills the labels from them.
    TextTableScope texts(GameClass("Strings"), "NoticeBubbles", kTexts);
    GameObject* root = MakeWithPanel("Bubbles");
    auto* stack = AddScript<Skarrow_NoticeStack_t>(root, GameClass("NoticeStack"));
    GameObject* row = Make("Row", root);
    // No field of a bubble is given the container; the bubble finds it by itself, so its name and
    // its place beside the bubbles matter.
    GameObject* container = Make("BubbleContainer", row);
    Skarrow_NoticeBubble_t* bubbles[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        bubbles[i] = NewBubble<Skarrow_NoticeBubble_t>("NoticeBubble", row);
        // Setup moves the bubble at once, from the row to the container, without waiting for a
        // frame. The three land at -75, -150 and -225.
        Skarrow_NoticeBubble_Setup(bubbles[i], Notice(("pack" + std::to_string(i)).c_str(), 5, 100 * (i + 1), 1),
                                   nullptr);
        EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(bubbles[i]))->GetTransform()->GetParent(),
                  container->GetTransform());
        EXPECT_FLOAT_EQ(Y(bubbles[i]), -75.0f * float(i + 1));
    }
    EXPECT_EQ(stack->count, 3);
    // Type 5 uses text 284, "{0} coins", with the notice's count: 100 * (1 + 1) = 200.
    EXPECT_EQ(Text(reinterpret_cast<Skarrow_MessageBubble_t*>(bubbles[1])->bodyLabel), "200 coins");
    // Frames run so that a refresh left over from Setup takes place; stacking again would raise
    // the count above 3.
    RunFrames(2);
    EXPECT_EQ(stack->count, 3) << "a pending refresh of a stacked bubble stacks nothing again";

    // The counter belongs to the stack, so a reset through one bubble takes it from 3 to 0 for all
    // three.
    Skarrow_NoticeBubble_ResetStack(bubbles[2], nullptr);
    EXPECT_EQ(stack->count, 0);
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(bubbles[2]))->GetTransform()->GetParent(), row->GetTransform());
}

// A notice of a type without texts logs once per refresh and leaves the labels as they are.
TEST_F(NoticeBubbles, TypeSevenLogsOnceAndShowsNoTexts)
{
    TextTableScope texts(GameClass("Strings"), "NoticeBubbles", kTexts);
    GameObject* root = MakeWithPanel("Bubbles");
    auto* bubble = NewBubble<Skarrow_NoticeBubble_t>("NoticeBubble", root);
    auto* base = reinterpret_cast<Skarrow_MessageBubble_t*>(bubble);
    LogCapture log;
    // No frame runs between Setup and the counting, so only the refresh made by Setup itself is
    // counted.
    Skarrow_NoticeBubble_Setup(bubble, Notice("event", 7, 3, 1), nullptr);
    size_t logged = 0;
    for (const CapturedLog& entry : log.Messages())
        logged += entry.message.find("NoticeBubble: a notice of this type has no texts, type 7") != std::string::npos;
    EXPECT_EQ(logged, 1u);
    // The labels are new and have no text, so an empty text means that nothing was written.
    EXPECT_EQ(Text(base->titleLabel), "");
    EXPECT_EQ(Text(base->bodyLabel), "");
    EXPECT_EQ(Text(base->tagLabel), "");
}

// Compact (a notice bubble in the first country group): plain shows text 1536 in the body; one and
// two texts move the body text to the tag and show 1536 in the body. Not compact, plain leaves the
// body empty.
TEST_F(NoticeBubbles, CompactBubblesMoveTheBodyToTheTag)
{
    TextTableScope texts(GameClass("Strings"), "NoticeBubbles", kTexts);
    Skarrow_NoticeEntry_t* record = Notice("coins", 5, 10, 1);
    record->title = S("Coin pack");
    record->text = S("Second line");
    GameObject* root = MakeWithPanel("Bubbles");
    // Used as its base type because the Show calls below go through the base's virtual slots,
    // which still reach the notice bubble's own overrides.
    auto* bubble = reinterpret_cast<Skarrow_MessageBubble_t*>(NewBubble<Skarrow_NoticeBubble_t>("NoticeBubble", root));
    auto* plain = NewBubble<Skarrow_MessageBubble_t>("MessageBubble", root);
    EXPECT_FALSE(Skarrow_MessageBubble_IsCompact(bubble, nullptr)) << "outside the first group";
    // Set straight in the statics in place of a country lookup; TearDown puts it back.
    Skarrow_FirstCountryGroup_Statics(GameClass("FirstCountryGroup"))->inFirstGroup = true;
    EXPECT_TRUE(Skarrow_MessageBubble_IsCompact(bubble, nullptr));
    // The group flag is still on, so it is the kind of bubble that refuses here, not the country.
    EXPECT_FALSE(Skarrow_MessageBubble_IsCompact(plain, nullptr)) << "the base bubble never wants compact";

    struct Case
    {
        int32_t variant;
        const char* tag;
        const char* title;
        const char* body;
    };
    // "T" is passed in every row but appears only with two texts; the other two variants show the
    // notice's own title and text. With one text, "Second line" would be the body and goes to the
    // tag, and with two texts "B" does the same, which frees the body for text 1536.
    const Case cases[] = {{0, "Coin pack", "Second line", "More"},
                          {1, "Second line", "Coin pack", "More"},
                          {2, "B", "T", "More"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        if (c.variant == 0)
            qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowPlain_Slot, S("coins"), S("T"));
        else if (c.variant == 1)
            qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowOneText_Slot, S("coins"), S("T"));
        else
            qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowTwoTexts_Slot, S("coins"), S("T"), S("B"));
        EXPECT_EQ(Text(bubble->tagLabel), c.tag);
        EXPECT_EQ(Text(bubble->titleLabel), c.title);
        EXPECT_EQ(Text(bubble->bodyLabel), c.body);
    }
    // The same call as variant 0 with the flag still on: the title is the same, but a bubble that
    // is not compact gets no text 1536 in its body.
    qorv::codegen::CallVirtual<void>(plain, Skarrow_MessageBubble_ShowPlain_Slot, S("coins"), S("T"));
    EXPECT_EQ(Text(plain->bodyLabel), "");
    EXPECT_EQ(Text(plain->titleLabel), "Second line");
}
// The tag of the one- and two-text variants is the online setting's text, text 706 while the
// setting is missing or empty; the plain variant's tag is the notice's title whatever the setting.
TEST_F(NoticeBubbles, TheTagTextComesFromTheOnlineSetting)
{
    TextTableScope texts(GameClass("Strings"), "NoticeBubbles", kTexts);
    Skarrow_NoticeEntry_t* record = Notice("coins", 5, 10, 1);
    record->title = S("Coin pack");
    GameObject* root = MakeWithPanel("Bubbles");
    // SetUp has reset the country group, so this bubble is not compact. A compact one would show
    // the body text in its tag and hide the setting.
    auto* bubble = reinterpret_cast<Skarrow_MessageBubble_t*>(NewBubble<Skarrow_NoticeBubble_t>("NoticeBubble", root));
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    Skarrow_OnlineSettings_Clear(settings, nullptr);
    struct Case
    {
        const char* setting;
        const char* tag;
    };
    // The row without a setting has to come first: the loop never removes a value, it only
    // overwrites the one before.
    const Case cases[] = {{nullptr, "Offer"}, {"", "Offer"}, {"Hot deal", "Hot deal"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting == nullptr ? "no setting" : c.setting);
        if (c.setting != nullptr)
            Skarrow_OnlineSettings_SetValue(settings, S("noticeTag"), S(c.setting), nullptr);
        qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowOneText_Slot, S("coins"), S("T"));
        EXPECT_EQ(Text(bubble->tagLabel), c.tag);
        qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowTwoTexts_Slot, S("coins"), S("T"), S("B"));
        EXPECT_EQ(Text(bubble->tagLabel), c.tag);
        // This also leaves "Coin pack" in the tag, so the next row cannot pass on a text left from
        // the row before.
        qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowPlain_Slot, S("coins"), S("T"));
        EXPECT_EQ(Text(bubble->tagLabel), "Coin pack");
    }
}

// The offer bubble: a new offer shows one text and moves under its parent's container 75 down;
// forced, or without a new offer, the default notice shows plainly beside the container; the
// notice manager's change refreshes an enabled bubble; taps open the shown notice, unless the
// notices are off, when the default notice shows with the header sprite and no collider.
TEST_F(NoticeBubbles, TheOfferBubbleFollowsTheNewOfferAndTheNoticesSwitch)
{
    TextTableScope texts(GameClass("Strings"), "NoticeBubbles", kTexts);
    // Created by hand because SetUp has reset it; its offers are off until the test turns them on.
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_Create(nullptr);
    Skarrow_NoticeEntry_t* offer = Notice("offerNew", 5, 10, 1);
    offer->title = S("New offer");
    // With ticks at 0 the offer still counts as new once the offers are on, as HasNewOffer shows
    // below.
    offer->offerDate.ticks = 0;
    Notice("offerDefault", 8, 0, 0)->title = S("Offers");
    GameObject* root = MakeWithPanel("Bubbles");
    GameObject* row = Make("Row", root);
    GameObject* container = Make("BubbleContainer", row);
    auto* bubble = NewBubble<Skarrow_OfferBubble_t>("OfferBubble", row);
    auto* base = reinterpret_cast<Skarrow_MessageBubble_t*>(bubble);
    GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(bubble));
    base->anchorA = Label("AnchorA", go);
    bubble->headerSprite = AddScript<Skarrow_UISprite_t>(Make("Header", go), GameClass("UISprite"));
    // Reads the parent anew at each call, since the bubble moves between the row and the container
    // during the test.
    auto parentOf = [&] { return go->GetTransform()->GetParent(); };

    Skarrow_OfferBubble_RefreshNow(bubble, nullptr);
    EXPECT_EQ(Utf8(bubble->entryKey), "offerDefault") << "offers off in the manager";
    EXPECT_EQ(parentOf(), row->GetTransform());
    // Both notices were in the table before, so this switch alone turns the default into the new
    // offer.
    manager->offersEnabled = true;
    EXPECT_TRUE(Skarrow_OfferBubble_HasNewOffer(nullptr));
    Skarrow_OfferBubble_RefreshNow(bubble, nullptr);
    EXPECT_EQ(Utf8(bubble->entryKey), "offerNew");
    EXPECT_EQ(parentOf(), container->GetTransform());
    // There is no notice stack in this tree; the offer bubble goes one step of 75 down by itself.
    EXPECT_FLOAT_EQ(Y(bubble), -75.0f);
    // Nothing in the test places the anchor, so the 126 comes from showing the new offer.
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(base->anchorA), nullptr).x, 126.0f);
    EXPECT_EQ(Text(base->titleLabel), "New offer");
    Skarrow_OfferBubble_OnClick(bubble, nullptr);
    EXPECT_EQ(Utf8(manager->openedKey), "offerNew");
    // The new offer is still there, so this shows that forcing goes past it and also takes the
    // bubble back to the row.
    Skarrow_OfferBubble_RefreshForced(bubble, nullptr);
    EXPECT_EQ(Utf8(bubble->entryKey), "offerDefault");
    EXPECT_EQ(parentOf(), row->GetTransform());

    // Enabled, the bubble hears the manager's changes; disabled, it does not.
    Skarrow_OfferBubble_OnEnable(bubble, nullptr);
    // The bubble shows the default after the forced refresh, so a change to "offerNew" can only
    // come from hearing the manager.
    Skarrow_NoticeManager_RaiseChanged(manager, nullptr);
    EXPECT_EQ(Utf8(bubble->entryKey), "offerNew");
    Skarrow_OfferBubble_OnDisable(bubble, nullptr);
    // Puts the default back first: if the disabled bubble still heard the change, the key would
    // turn to "offerNew" again.
    Skarrow_OfferBubble_RefreshForced(bubble, nullptr);
    Skarrow_NoticeManager_RaiseChanged(manager, nullptr);
    EXPECT_EQ(Utf8(bubble->entryKey), "offerDefault");

    // Notices off: the default notice with the header sprite, and taps open nothing.
    Skarrow_StoreNoticeFlags_Statics(GameClass("StoreNoticeFlags"))->NoticesOff = true;
    // The offers are still on and the new offer is still in the table, so the default shown now is
    // due to the notices being off.
    Skarrow_OfferBubble_RefreshNow(bubble, nullptr);
    EXPECT_EQ(Utf8(bubble->entryKey), "offerDefault");
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(bubble->headerSprite, nullptr)), "NoticeOfferHeader");
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(bubble->headerSprite), nullptr).x, 97.0f);
    // The count is compared and not the opened key, since the key still holds "offerNew" from the
    // earlier tap.
    const int32_t opened = manager->openedCount;
    Skarrow_OfferBubble_OnClick(bubble, nullptr);
    EXPECT_EQ(manager->openedCount, opened);
}
} // namespace notice_bubbles_tests
