// Skarrow.TournamentParticipantRow (Managed/Skarrow/Screens/Events/TournamentParticipantRow.decl) over a
// held service's tournament: the reward badge and item (the featured prize hides the item, kind 4
// hides all), the name of a participant without a user, the colours by tier, the name's fit
// against the score, and the player's reward effect once per tournament number and once more at
// number + 1 when the results are final.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentPlayerInfo.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

namespace TournamentParticipantRowTests
{
using Row = Skarrow_TournamentParticipantRow_t;

// The text passes through c_str(), so it ends at the first NUL character.
QorvString* TprText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Turns a managed string into a std::string that EXPECT_EQ can compare and print. Each UTF-16 unit
// is cut to one char, which is exact for ASCII only. A null string answers "null", so a failure
// message tells it apart from an empty one.
std::string TprUtf8(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return "null";
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

// Each test gets a service for player "me" whose current tournament has number 7, and a row wired
// by hand to plain widgets. The tests change the tournament, the rewards or the widgets, call the
// row's methods and read the widgets back. The row is never handed the service, which is published
// through the static holder instead.
class TournamentParticipantRowTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // Made before the profile is first fetched and released in TearDown after the last profile
        // write, so that every profile access of the test falls inside its lifetime.
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Both values are kept for TearDown, because the tests below change what the profile
        // holds.
        m_StoredNumber = Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr);
        m_StoredEntered = Skarrow_PlayerProfile_get_Key133(m_Profile, nullptr);
        // Key12 is the number the reward effect last played for. Starting at 0 makes tournament 7
        // count as not yet shown; a leftover 7 or 8 would suppress the effect the tests wait for.
        Skarrow_PlayerProfile_set_Key12(m_Profile, 0, nullptr);
        Skarrow_PlayerProfile_set_Key133(m_Profile, nullptr, nullptr);
        // A fixed rate of 10 frames per second makes the effect's length a matter of frames and
        // not of the machine's speed: the 100 frames allowed in EffectEnds stand for about 10
        // seconds of game time.
        VexelEngine_Time_set_captureFramerate_Wrapper(10, nullptr);

        // The holder and the item table are static, so an instance left from earlier must go
        // before this test's own is set up.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_ItemDisplayTable_Discard(nullptr);
        m_Service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        // "me" is the key that ties the player to the data: Add("me", ...) and Reward("me", ...)
        // must use the same text to reach the player's row.
        Skarrow_TournamentService_ctor(m_Service, TprText("me"), nullptr, nullptr);
        m_Tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(m_Tournament, TprText("T-7"), 7, nullptr);
        // One element per tier, so two tiers. The first array keeps the zeros of a new array, the
        // second gets the descending bounds 1000 and 500.
        QorvArray* first = qorv::codegen::NewArray(qorv_defaults.int32Class, 2);
        QorvArray* second = qorv::codegen::NewArray(qorv_defaults.int32Class, 2);
        qorv::codegen::ArrayElement<int32_t>(second, 0) = 1000;
        qorv::codegen::ArrayElement<int32_t>(second, 1) = 500;
        Skarrow_Tournament_SetTierBounds(m_Tournament, first, second, nullptr);
        // Spelled "Crown" here, "crown" in the item table and "CROWN" in the reward test, so only
        // a comparison that ignores case recognises the prize.
        Skarrow_Tournament_set_PrizeItemId(m_Tournament, TprText("Crown"), nullptr);
        Skarrow_TournamentService_set_CurrentTournament(m_Service, m_Tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);
        Skarrow_ItemDisplayTable_t* items = Skarrow_ItemDisplayTable_get_Instance(nullptr);
        Skarrow_ItemDisplayTable_Add(items, TprText("hat"), TprText("Hat"), TprText("item_hat"), nullptr);
        Skarrow_ItemDisplayTable_Add(items, TprText("crown"), TprText("Crown"), TprText("item_crown"), nullptr);

        // All widgets become children of this root, so the local x positions given by Place can be
        // compared with each other.
        GameObject* root = MakeWithPanel("Row");
        m_Row = AddScript<Row>(root, GameClass("TournamentParticipantRow"));
        m_Row->nameLabel = AddScript<Skarrow_UILabel_t>(Make("Name", root), GameClass("UILabel"));
        m_Row->scoreLabel = AddScript<Skarrow_UILabel_t>(Make("Score", root), GameClass("UILabel"));
        m_Row->badgeSprite = Sprite("Badge", root);
        m_Row->badgeGlowSprite = Sprite("Glow", root);
        m_Row->itemSprite = Sprite("Item", root);
        // The field has a more general behaviour type than a sprite, hence the cast. The tests
        // only read its enabled flag, and the same goes for the marker.
        m_Row->itemHighlight = reinterpret_cast<VexelEngine_CilBehaviour_t*>(Sprite("Highlight", root));
        m_Row->marker = reinterpret_cast<VexelEngine_CilBehaviour_t*>(Sprite("Marker", root));
        m_Row->background = reinterpret_cast<Skarrow_UIWidget_t*>(Sprite("Background", root));
        m_Row->avatar = AddScript<Skarrow_UITexture_t>(Make("Avatar", root), GameClass("UITexture"));
        // These positions and widths are the inputs of the name-fit test: score at 400 with width
        // 80, badge and item 40 wide each. Changing one of them moves the limit of 310 or the used
        // width calculated there.
        Place(m_Row->nameLabel, 0.0f, 100);
        Place(m_Row->scoreLabel, 400.0f, 80);
        Place(m_Row->badgeSprite, 150.0f, 40);
        Place(m_Row->itemSprite, 200.0f, 40);
    }
    void TearDown() override
    {
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_ItemDisplayTable_Discard(nullptr);
        // 0 switches the fixed frame rate off again, since the setting is global and would outlive
        // the test.
        VexelEngine_Time_set_captureFramerate_Wrapper(0, nullptr);
        // The profile is null when the assertion in SetUp failed; TearDown still runs then, with
        // nothing to put back.
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_Key12(m_Profile, m_StoredNumber, nullptr);
            Skarrow_PlayerProfile_set_Key133(m_Profile, m_StoredEntered, nullptr);
        }
        m_Files.reset();
        SkarrowUIScreenTest::TearDown();
    }
    static Skarrow_UISprite_t* Sprite(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
    }
    // Sets only x, with y and z at 0. The cast lets it take labels as well as sprites, so W has to
    // be a widget type.
    template <class W> static void Place(W* widget, float x, int32_t width)
    {
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(widget), Vector3f(x, 0.0f, 0.0f), nullptr);
        Skarrow_UIWidget_set_width(reinterpret_cast<Skarrow_UIWidget_t*>(widget), width, nullptr);
    }
    // Reads the component's own enabled flag only. A glow faded to alpha 0 but still enabled
    // counts as shown.
    template <class W> static bool Enabled(W* widget)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), nullptr);
    }
    template <class W> static ColorRGBAf ColourOf(W* widget)
    {
        return Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), nullptr);
    }
    // Adds to the current tournament a user whose display name is derived from the key: "other"
    // becomes "Name of other". The returned participant can be passed to SetData as it is.
    Skarrow_TournamentParticipant_t* Add(const char* key, int32_t score)
    {
        auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
        Skarrow_TournamentUser_ctor(user, TprText(key), TprText(std::string("Name of ") + key), nullptr);
        return Skarrow_Tournament_AddParticipant(m_Tournament, user, score, nullptr);
    }
    // Stores the reward in the service under the user's key, not in the participant. The row has
    // to be given its data afterwards to show it; calling this again for the same key sets the
    // reward anew, which the case loop relies on.
    void Reward(const char* key, int32_t kind, const char* item)
    {
        auto* reward = qorv::codegen::New<Skarrow_TournamentReward_t>(GameClass("TournamentReward"));
        Skarrow_TournamentReward_ctor(reward, kind, TprText(item), nullptr);
        Skarrow_TournamentService_SetUserReward(m_Service, TprText(key), reward, nullptr);
    }
    // Fills the row the way the player's entry does: a TournamentPlayerInfo takes the
    // participant's place and the last argument marks the row as the player's. The score comes
    // from the service, so Add("me", ...) has to run first.
    void ShowPlayer()
    {
        Skarrow_TournamentPlayerInfo_t* me = qorv::codegen::New<Skarrow_TournamentPlayerInfo_t>(GameClass("TournamentPlayerInfo"));
        Skarrow_TournamentPlayerInfo_ctor(me, nullptr);
        me->Score = Skarrow_TournamentService_get_PlayerScore(m_Service, nullptr);
        Skarrow_TournamentParticipantRow_SetData(m_Row, &me->object, true, 1, true, nullptr);
    }
    int32_t LastEffect() const { return Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr); }
    // Runs frames until the effect hid the glow again; false when it is still shown after 100.
    bool EffectEnds()
    {
        // The glow is tested before each frame, so a glow that never appeared returns true at
        // once. Callers therefore check that it is shown before they wait. The bound of 100 turns
        // an endless effect into a failure instead of a hang.
        for (int32_t i = 0; i < 100 && Enabled(m_Row->badgeGlowSprite); ++i)
            RunFrames(1);
        return !Enabled(m_Row->badgeGlowSprite);
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_StoredNumber = 0;
    QorvString* m_StoredEntered = nullptr;
    Skarrow_TournamentService_t* m_Service = nullptr;
    Skarrow_Tournament_t* m_Tournament = nullptr;
    Row* m_Row = nullptr;
};

// A participant's reward: kinds 0 to 3 show the badge with the kind's sprite and the item with its
// highlight, except the tournament's featured prize (compared ignoring case), whose item is
// hidden; kind 4 hides badge, item and highlight.
TEST_F(TournamentParticipantRowTest, TheRewardShowsBadgeAndItemButNotTheFeaturedPrize)
{
    struct Case
    {
        int32_t kind;
        const char* item;
        bool badge;
        bool itemShown;
        const char* badgeSprite;
    };
    // The first and last case use the same item, so only kind 4 can account for the hidden
    // widgets. In the middle one "CROWN" matches the prize "Crown": the badge stays, item and
    // highlight go.
    const Case cases[] = {
        {0, "hat", true, true, "tournament_badge_gold"},
        {2, "CROWN", true, false, "tournament_badge_bronze"},
        {4, "hat", false, false, nullptr},
    };
    Skarrow_TournamentParticipant_t* other = Add("other", 700);
    for (const Case& c : cases)
    {
        // The reward comes before SetData, and the same row is reused, so each case also has to
        // undo what the previous one left enabled.
        Reward("other", c.kind, c.item);
        Skarrow_TournamentParticipantRow_SetData(m_Row, &other->object, false, 2, false, nullptr);
        EXPECT_EQ(Enabled(m_Row->badgeSprite), c.badge) << c.kind;
        EXPECT_EQ(Enabled(m_Row->itemSprite), c.itemShown) << c.kind;
        EXPECT_EQ(Enabled(m_Row->itemHighlight), c.itemShown) << c.kind;
        // Filling the row does not start the effect; that takes PlayRewardEffect.
        EXPECT_FALSE(Enabled(m_Row->badgeGlowSprite));
        if (c.badgeSprite != nullptr)
        {
            EXPECT_EQ(TprUtf8(Skarrow_UISprite_get_spriteName(m_Row->badgeSprite, nullptr)), c.badgeSprite);
        }
        EXPECT_EQ(TprUtf8(Skarrow_UILabel_get_text(m_Row->nameLabel, nullptr)), "Name of other");
        EXPECT_EQ(TprUtf8(Skarrow_UILabel_get_text(m_Row->scoreLabel, nullptr)), "700");
    }
}

// A participant without a user gets text 1244 and no reward; the marker follows HideMarker.
TEST_F(TournamentParticipantRowTest, AParticipantWithoutAUserIsUnnamed)
{
    auto* nobody = qorv::codegen::New<Skarrow_TournamentParticipant_t>(GameClass("TournamentParticipant"));
    // The null user leaves no key to look a reward up by, while the score of 12 belongs to the
    // participant and is still shown.
    Skarrow_TournamentParticipant_ctor(nobody, nullptr, 12, nullptr);
    Skarrow_TournamentParticipant_set_HideMarker(nobody, true, nullptr);
    Skarrow_TournamentParticipantRow_SetData(m_Row, &nobody->object, true, 3, false, nullptr);
    // Compared with the string table by id, so the check does not depend on the wording.
    EXPECT_EQ(TprUtf8(Skarrow_UILabel_get_text(m_Row->nameLabel, nullptr)),
              TprUtf8(Skarrow_Strings_Get(1244, nullptr)));
    EXPECT_FALSE(Enabled(m_Row->badgeSprite));
    EXPECT_FALSE(Enabled(m_Row->marker));
    EXPECT_EQ(TprUtf8(Skarrow_UILabel_get_text(m_Row->scoreLabel, nullptr)), "12");
}

// The background by tier, shaded or not; the player's row its own colour; tier 11 the fifth one.
TEST_F(TournamentParticipantRowTest, TheBackgroundFollowsTheTier)
{
    struct Case
    {
        bool player;
        bool shaded;
        int32_t tier;
        int r, g, b, a;
    };
    // Tier 1 appears shaded and unshaded to show two different colours. Tier 11 is passed unshaded
    // and still gets 109, 153, 184, the colour the filler uses for tier 5. The player's case
    // differs in alpha too: 204 against 127.
    const Case cases[] = {
        {false, true, 1, 130, 83, 168, 127},  {false, false, 1, 203, 159, 221, 127},
        {false, true, 4, 252, 163, 117, 127}, {false, false, 7, 170, 201, 223, 127},
        {false, false, 11, 109, 153, 184, 127}, {true, false, 2, 11, 43, 83, 204},
    };
    for (const Case& c : cases)
    {
        // ApplyColours takes no player argument and reads this field, so it is written for every
        // case, including back to false.
        m_Row->IsPlayer = c.player;
        Skarrow_TournamentParticipantRow_ApplyColours(m_Row, c.shaded, c.tier, nullptr);
        const ColorRGBAf colour = ColourOf(m_Row->background);
        // The tolerance is far below one colour step (1/255, about 0.0039), so a channel that is
        // off by one fails.
        EXPECT_NEAR(colour.r, c.r / 255.0f, 1e-4f) << c.tier;
        EXPECT_NEAR(colour.g, c.g / 255.0f, 1e-4f) << c.tier;
        EXPECT_NEAR(colour.b, c.b / 255.0f, 1e-4f) << c.tier;
        EXPECT_NEAR(colour.a, c.a / 255.0f, 1e-4f) << c.tier;
    }
}

// A name that ends before the score (with the badge's and item's widths) keeps its width, text and
// overflow mode 2; one that reaches it is narrowed by the overlap and set back to mode 2.
TEST_F(TournamentParticipantRowTest, TheNameIsClippedOnlyWhenItReachesTheScore)
{
    Skarrow_TournamentParticipant_t* other = Add("other", 700);
    Skarrow_TournamentParticipantRow_SetData(m_Row, &other->object, false, 2, false, nullptr);
    auto* name = reinterpret_cast<Skarrow_UIWidget_t*>(m_Row->nameLabel);
    // Read back instead of assuming the 100 set by Place, because filling the label may have
    // resized it.
    const int32_t width = Skarrow_UIWidget_get_width(name, nullptr);
    // limit = 400 - 80 - 10 = 310; used = 0 + width + 40 + 40.
    ASSERT_LT(width + 80, 310);
    Skarrow_TournamentParticipantRow_FitName(m_Row, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(name, nullptr), width);
    EXPECT_EQ(Skarrow_UILabel_get_overflowMethod(m_Row->nameLabel, nullptr), 2);
    EXPECT_EQ(TprUtf8(Skarrow_UILabel_get_text(m_Row->nameLabel, nullptr)), "Name of other");

    // The width is written under mode 1 and mode 2 is then restored, so FitName starts from the
    // mode it is expected to leave behind. At 300 the used width is 300 + 80 = 380, which is 70
    // over the limit of 310.
    Skarrow_UILabel_set_overflowMethod(m_Row->nameLabel, 1, nullptr);
    Skarrow_UIWidget_set_width(name, 300, nullptr);
    Skarrow_UILabel_set_overflowMethod(m_Row->nameLabel, 2, nullptr);
    // Read again after the switch to mode 2, which may change the width. The narrowing is checked
    // only if the name still reaches the limit, that is from a width of 230 up (230 + 80 = 310).
    const int32_t wide = Skarrow_UIWidget_get_width(name, nullptr);
    Skarrow_TournamentParticipantRow_FitName(m_Row, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_overflowMethod(m_Row->nameLabel, nullptr), 2);
    if (wide + 80 >= 310)
    {
        EXPECT_LT(Skarrow_UIWidget_get_width(name, nullptr), wide);
    }
}

// The player's effect: once for the tournament's number while the results are open, not again for
// that number; once more (number + 1) when the results are final, then never; the profile keeps
// the last number. A tournament the server ended without final results plays nothing.
TEST_F(TournamentParticipantRowTest, TheRewardEffectPlaysOncePerNumber)
{
    // Score and reward have to exist before ShowPlayer, which copies the score and lets the row
    // look up the reward.
    Add("me", 800);
    Reward("me", 1, "hat");
    ShowPlayer();
    ASSERT_TRUE(Enabled(m_Row->badgeSprite));

    // Ended with ResultsReady still false: no effect plays and the stored number stays 0, so
    // number 7 is still unused when the flag is cleared below.
    Skarrow_Tournament_set_HasEnded(m_Tournament, true, nullptr);
    Skarrow_TournamentParticipantRow_PlayRewardEffect(m_Row, nullptr);
    EXPECT_FALSE(Enabled(m_Row->badgeGlowSprite)) << "ended without results";
    EXPECT_EQ(LastEffect(), 0);
    Skarrow_Tournament_set_HasEnded(m_Tournament, false, nullptr);

    Skarrow_TournamentParticipantRow_PlayRewardEffect(m_Row, nullptr);
    EXPECT_TRUE(Enabled(m_Row->badgeGlowSprite));
    // The number is already stored while the glow is still showing, so an effect that is cut short
    // does not play again.
    EXPECT_EQ(LastEffect(), 7);
    ASSERT_TRUE(EffectEnds());
    const ColorRGBAf faded = ColourOf(m_Row->badgeGlowSprite);
    EXPECT_NEAR(faded.a, 0.0f, 1e-4f);

    Skarrow_TournamentParticipantRow_PlayRewardEffect(m_Row, nullptr);
    EXPECT_FALSE(Enabled(m_Row->badgeGlowSprite)) << "the number was shown";
    EXPECT_EQ(LastEffect(), 7);

    // Final results raise the number to compare from 7 to 7 + 1 = 8, which differs from the stored
    // 7 and allows one more effect. The row is filled again first so that it shows the final
    // state.
    Skarrow_Tournament_set_ResultsReady(m_Tournament, true, nullptr);
    ShowPlayer();
    Skarrow_TournamentParticipantRow_PlayRewardEffect(m_Row, nullptr);
    EXPECT_TRUE(Enabled(m_Row->badgeGlowSprite)) << "the final results";
    EXPECT_EQ(LastEffect(), 8);
    ASSERT_TRUE(EffectEnds());

    Skarrow_TournamentParticipantRow_PlayRewardEffect(m_Row, nullptr);
    EXPECT_FALSE(Enabled(m_Row->badgeGlowSprite));
    EXPECT_EQ(LastEffect(), 8);
}

// Rows of others never play the effect.
TEST_F(TournamentParticipantRowTest, OnlyThePlayersRowPlaysTheEffect)
{
    Skarrow_TournamentParticipant_t* other = Add("other", 700);
    // Both users have a reward, so a missing reward cannot be the reason that nothing plays.
    Reward("other", 0, "hat");
    Reward("me", 0, "hat");
    Skarrow_TournamentParticipantRow_SetData(m_Row, &other->object, false, 2, false, nullptr);
    Skarrow_TournamentParticipantRow_PlayRewardEffect(m_Row, nullptr);
    EXPECT_FALSE(Enabled(m_Row->badgeGlowSprite));
    // The stored number is untouched too, so a call on another participant's row does not use up
    // the player's own effect.
    EXPECT_EQ(LastEffect(), 0);
}
} // namespace TournamentParticipantRowTests
