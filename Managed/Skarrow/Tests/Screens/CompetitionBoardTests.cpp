// The competition board's rows (Managed/Skarrow/Screens/Events/CompetitionBoardScreen.decl) in the running
// engine: a held tournament service over a fixture tournament of four participants, a row prefab
// with its labels, icon and marker, and a tap through the row's event listener.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CompetitionBoardRow.h"
#include "Skarrow/CompetitionBoardScreen.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"

namespace CompetitionBoardTesting
{
QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Each UTF-16 unit is narrowed to one char, so the result is right for ASCII text only, which is
// all these tests use. A null string gives "", so a comparison with "" can't tell null from empty.
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

// Rows are made and refilled straight through the screen's fill call, so no list layout or
// scrolling is involved. The tests change the selection through m_Service and read the outcome
// from the row's own widgets.
class CompetitionBoard : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // Drops whatever service an earlier test left in the holder before this fixture installs
        // its own.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        m_Service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        // "Me" is also the key of the second participant below, which makes row 1 the player's own
        // row.
        Skarrow_TournamentService_ctor(m_Service, Text("Me"), nullptr, nullptr);
        auto* tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(tournament, Text("cup"), 1, nullptr);
        const struct
        {
            const char* key;
            const char* name;
            // The scores are listed in descending order, so the position in this table is the row
            // index and the place is one more: index 2 is Bob with 400, shown as place 3.
            int32_t score;
        } people[] = {{"ann", "Ann", 900}, {"Me", "Myself", 700}, {"bob", "Bob", 400}, {"cy", "Cy", 100}};
        for (const auto& each : people)
        {
            auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
            Skarrow_TournamentUser_ctor(user, Text(each.key), Text(each.name), nullptr);
            Skarrow_Tournament_AddParticipant(tournament, user, each.score, nullptr);
        }
        Skarrow_TournamentService_set_CurrentTournament(m_Service, tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);

        GameObject* go = Make("CompetitionBoardScreen");
        m_Board = AddScript<Skarrow_CompetitionBoardScreen_t>(go, GameClass("CompetitionBoardScreen"));
        m_Board->headerLabel = AddScript<Skarrow_UILabel_t>(Make("Header", go), GameClass("UILabel"));
        GameObject* prefab = Make("Row");
        // The template is switched off before its scripts are added, so it is not itself a live
        // row in the scene.
        prefab->SetActive(false);
        auto* row = AddScript<Skarrow_CompetitionBoardRow_t>(prefab, GameClass("CompetitionBoardRow"));
        row->placeLabel = AddScript<Skarrow_UILabel_t>(Make("Place", prefab), GameClass("UILabel"));
        row->nameLabel = AddScript<Skarrow_UILabel_t>(Make("Name", prefab), GameClass("UILabel"));
        row->scoreLabel = AddScript<Skarrow_UILabel_t>(Make("Score", prefab), GameClass("UILabel"));
        row->iconSprite = AddScript<Skarrow_UISprite_t>(Make("Icon", prefab), GameClass("UISprite"));
        row->marker = AddScript<Skarrow_UISprite_t>(Make("Marker", prefab), GameClass("UISprite"));
        // The row's widget fields are wired by hand above, before the screen gets the prefab to
        // make rows from.
        m_Board->rowPrefab = Managed<VexelEngine_GameObject_t>(prefab);
    }
    void TearDown() override
    {
        // The holder lets go of the service before the base class tears down, so the next test
        // does not find this tournament in it.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // With no row given, the screen makes one from the prefab; a given row is refilled and
    // returned. Note that the screen's call takes the row before the index.
    Skarrow_CompetitionBoardRow_t* Fill(int32_t index, Skarrow_CompetitionBoardRow_t* row = nullptr)
    {
        return Skarrow_CompetitionBoardScreen_FillRow(m_Board, row, index, nullptr);
    }
    static std::string LabelText(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    // The palette holds bytes and the widget floats, so each byte is divided by 255 first. One
    // byte step is about 0.0039, far above the 1e-6 tolerance, so neighbouring shades still
    // differ. Alpha is not compared.
    static bool Coloured(Skarrow_UILabel_t* label, int32_t palette)
    {
        const ColorRGBAf c = Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr);
        const ColorRGBA32 p = Skarrow_ColorPalette_Get(palette, nullptr);
        return std::abs(c.r - p.r / 255.0f) < 1e-6f && std::abs(c.g - p.g / 255.0f) < 1e-6f &&
               std::abs(c.b - p.b / 255.0f) < 1e-6f;
    }
    // The marker's sprite when it is enabled, "-" when it is off.
    static std::string MarkerOf(Skarrow_CompetitionBoardRow_t* row)
    {
        // The enabled state is checked first, so a sprite name left on a disabled marker does not
        // count as shown.
        if (!VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(row->marker), nullptr))
            return "-";
        return Utf8(Skarrow_UISprite_get_spriteName(row->marker, nullptr));
    }

    Skarrow_TournamentService_t* m_Service = nullptr;
    Skarrow_CompetitionBoardScreen_t* m_Board = nullptr;
};

// A new row from the prefab shows the entry's place, name and score, its icon and id, under the
// screen; filling it again with another index shows that entry.
TEST_F(CompetitionBoard, ARowFilledFromAnEntryShowsItsPlaceNameAndScore)
{
    Skarrow_CompetitionBoardRow_t* row = Fill(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(LabelText(row->placeLabel), "3");
    EXPECT_EQ(LabelText(row->nameLabel), "Bob");
    EXPECT_EQ(LabelText(row->scoreLabel), "400");
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(row->iconSprite, nullptr)), "competition_icon_participant");
    EXPECT_EQ(Utf8(row->participantId), "bob");
    EXPECT_EQ(SkarrowUI::GameObjectOf(SkarrowUI::TransformOf(row)), SkarrowUI::GameObjectOf(row));
    // Refilling must return the very same row object, not a new one.
    EXPECT_EQ(Fill(0, row), row);
    EXPECT_EQ(LabelText(row->nameLabel), "Ann");
    EXPECT_EQ(LabelText(row->placeLabel), "1");
    // Outside the entries the row stays as it was.
    EXPECT_EQ(Fill(9, row), row);
    EXPECT_EQ(LabelText(row->nameLabel), "Ann");
}

// The player's row and the target's row are marked and coloured; ids compare without case.
TEST_F(CompetitionBoard, ThePlayersAndTheTargetsRowsCarryTheirMarkersAndColours)
{
    struct Case
    {
        // The id set as the target in the service; null means that no target is selected.
        const char* selected;
        const char* player; // the player's marker
        const char* bob;    // bob's marker
    };
    // With "BOB" selected, Bob's key "bob" matches despite its case, and the player's marker
    // changes to the chasing one. Selecting "ME" targets the player, which counts as having no
    // target: the plain player marker stays.
    const Case cases[] = {
        {nullptr, "competition_marker_player", "-"},
        {"BOB", "competition_marker_chasing", "competition_marker_target"},
        {"ME", "competition_marker_player", "-"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.selected != nullptr ? each.selected : "none");
        Skarrow_TournamentService_set_SelectedParticipantId(m_Service, each.selected ? Text(each.selected) : nullptr,
                                                           nullptr);
        // The rows are made after the selection is set, because the markers are chosen while a row
        // is filled.
        Skarrow_CompetitionBoardRow_t* me = Fill(1);
        Skarrow_CompetitionBoardRow_t* bob = Fill(2);
        Skarrow_CompetitionBoardRow_t* cy = Fill(3);
        EXPECT_EQ(MarkerOf(me), each.player);
        EXPECT_EQ(MarkerOf(bob), each.bob);
        EXPECT_EQ(MarkerOf(cy), "-");
        // The name's colour depends only on whether the row is the player's: Bob keeps 339 even as
        // the target, where just his marker changes.
        EXPECT_TRUE(Coloured(me->nameLabel, 340));
        EXPECT_TRUE(Coloured(bob->nameLabel, 339));
        EXPECT_TRUE(Coloured(cy->nameLabel, 339));
    }
}

// A tap on a made row goes through its listener to the screen: the row's participant becomes the
// selected one (upper-cased) and the header names it; a tap on another kind of object is refused.
TEST_F(CompetitionBoard, ATapReachesTheHandlerWithTheRowsEntry)
{
    Skarrow_CompetitionBoardRow_t* row = Fill(3);
    ASSERT_NE(row, nullptr);
    VexelEngine_GameObject_t* rowObject = SkarrowUI::GameObjectOf(row);
    Skarrow_UIEventListener_t* listener = Skarrow_UIEventListener_Get(rowObject, nullptr);
    ASSERT_NE(listener->onClick, nullptr);
    // Calling the delegate directly stands for the tap, with no input events needed. The argument
    // is the row's game object, from which the handler finds the entry.
    qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(listener->onClick), rowObject);
    // The service holds the key "cy" upper-cased, while the header shows the display name "Cy".
    EXPECT_EQ(Utf8(Skarrow_TournamentService_get_SelectedParticipantId(m_Service, nullptr)), "CY");
    EXPECT_EQ(LabelText(m_Board->headerLabel), "Cy");
    // The row is filled again to bring its marker up to date; its id "cy" matches the stored "CY"
    // because case is ignored.
    EXPECT_EQ(MarkerOf(Fill(3, row)), "competition_marker_target");

    VexelEngine_GameObject_t* other = Managed<VexelEngine_GameObject_t>(Make("NotARow"));
    // rfind with position 0 returns 0 only if the text starts with the exception's type name, so
    // whatever message follows is not compared.
    EXPECT_EQ(RaisedBy([&] { Skarrow_CompetitionBoardScreen_OnRowClicked(m_Board, other, nullptr); })
                  .rfind("System.InvalidCastException", 0),
              0u);
    // The refused tap leaves the earlier selection in place.
    EXPECT_EQ(Utf8(Skarrow_TournamentService_get_SelectedParticipantId(m_Service, nullptr)), "CY");
}
} // namespace CompetitionBoardTesting
