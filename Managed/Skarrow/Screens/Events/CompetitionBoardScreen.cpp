// Skarrow.CompetitionBoardEntry, Skarrow.CompetitionBoardRow and Skarrow.CompetitionBoardScreen
// (CompetitionBoardScreen.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CompetitionBoardEntry.h"
#include "Skarrow/CompetitionBoardRow.h"
#include "Skarrow/CompetitionBoardScreen.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TableView.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentPosition.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/String.h"
#include "Skarrow/CompetitionBoardScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowCompetitionBoard
{
using Board = Skarrow_CompetitionBoardScreen_t;
using Row = Skarrow_CompetitionBoardRow_t;
using Entry = Skarrow_CompetitionBoardEntry_t;
using PositionOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_TournamentPosition_t,
                                          Skarrow_TournamentPosition_t>;

// The id lower-cased for the comparisons; "" for none.
std::u16string Lowered(QorvString* id)
{
    // Callers test for the empty result, so that two missing ids do not count as a match.
    if (id == nullptr)
        return std::u16string();
    QorvString* lower = System_String_ToLower(id, nullptr);
    // The characters are copied into a string of its own, so the result does not depend on the
    // managed string afterwards.
    return std::u16string(qorv::codegen::StringView(lower));
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    // A null text is written as an empty one, which clears what a reused row or the header showed
    // before.
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

void SetNumber(Skarrow_UILabel_t* label, int32_t value)
{
    SetText(label, qorv::codegen::NewString(std::to_string(value).c_str()));
}

void Paint(Skarrow_UILabel_t* label, int32_t colour)
{
    if (!Alive(label))
        return;
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(colour, nullptr);
    // The palette's byte channels are scaled to the 0 to 1 range of the widget colour: 255 becomes
    // 1.0 and 51 becomes 0.2.
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label),
                               ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), nullptr);
}

// A null sprite name hides the marker; any other name is set first and the marker then enabled.
void Mark(Skarrow_UISprite_t* marker, const char* sprite)
{
    if (!Alive(marker))
        return;
    if (sprite != nullptr)
        Skarrow_UISprite_set_spriteName(marker, qorv::codegen::NewString(sprite), nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(marker), sprite != nullptr,
                                              nullptr);
}
} // namespace SkarrowCompetitionBoard

using namespace SkarrowCompetitionBoard;

extern "C" void Skarrow_CompetitionBoardEntry_ctor(Entry*, const QorvMethod*) {}

extern "C" void Skarrow_CompetitionBoardRow_ctor(Row*, const QorvMethod*) {}

extern "C" void Skarrow_CompetitionBoardScreen_ctor(Board* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// Builds a new entry for one place of the current tournament, joining the position with the
// participant's user. Returns null without a service, tournament or position list, or when the
// index is outside the list; FillRow then leaves the row's contents as they are.
extern "C" Entry* Skarrow_CompetitionBoardScreen_GetEntry(Board* self, int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompetitionBoardScreen_GetEntry);
    NullCheck(self);
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    Skarrow_Tournament_t* tournament =
        service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
    if (tournament == nullptr || tournament->positions == nullptr || index < 0 ||
        index >= PositionOps::Count(tournament->positions))
        return nullptr;
    const Skarrow_TournamentPosition_t position = PositionOps::Get(tournament->positions, index);
    Skarrow_TournamentParticipant_t* participant =
        Skarrow_Tournament_FindParticipant(tournament, position.UserKey, nullptr);
    Skarrow_TournamentUser_t* user =
        participant != nullptr ? Skarrow_TournamentParticipant_get_User(participant, nullptr) : nullptr;
    auto* entry = qorv::codegen::New<Entry>(QORV_CLASS("Skarrow.CompetitionBoardEntry"));
    Skarrow_CompetitionBoardEntry_ctor(entry, nullptr);
    entry->participantId = position.UserKey;
    // A participant who cannot be found, or a user without a name, is shown by the key instead.
    entry->name = user != nullptr && user->Name != nullptr ? user->Name : position.UserKey;
    entry->iconSpriteName = QORV_STRING("competition_icon_participant");
    // The place comes from the list order, not from the score: index 0 is place 1.
    entry->place = index + 1;
    entry->score = position.Score;
    return entry;
}

// Shows the name of the selected participant, found by walking the positions. The header is
// cleared when nothing is selected or the selection is not among them.
extern "C" void Skarrow_CompetitionBoardScreen_RefreshHeader(Board* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    QorvString* selected =
        service != nullptr ? Skarrow_TournamentService_get_SelectedParticipantId(service, nullptr) : nullptr;
    Skarrow_Tournament_t* tournament =
        service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
    QorvString* name = nullptr;
    if (selected != nullptr && tournament != nullptr && tournament->positions != nullptr)
    {
        const std::u16string wanted = Lowered(selected);
        // The name doubles as the stop flag: the walk ends at the first match that yields one.
        for (int32_t i = 0; i < PositionOps::Count(tournament->positions) && name == nullptr; ++i)
        {
            QorvString* key = PositionOps::Get(tournament->positions, i).UserKey;
            // Both sides are lower-cased because OnRowClicked stores the selection in upper case,
            // while the list keeps its own spelling.
            if (Lowered(key) != wanted)
                continue;
            // The lookup takes the key as the list spells it, not the upper-cased selection.
            Skarrow_TournamentParticipant_t* participant = Skarrow_Tournament_FindParticipant(tournament, key, nullptr);
            Skarrow_TournamentUser_t* user =
                participant != nullptr ? Skarrow_TournamentParticipant_get_User(participant, nullptr) : nullptr;
            name = user != nullptr && user->Name != nullptr ? user->Name : key;
        }
    }
    SetText(self->headerLabel, name);
}

// Supplies the list with a filled row. A null row means a new one has to be made from the prefab;
// a row passed in is reused, so everything that depends on the entry is written again, including
// the marker and the name's colour.
extern "C" Row* Skarrow_CompetitionBoardScreen_FillRow(Board* self, Row* row, int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompetitionBoardScreen_FillRow);
    NullCheck(self);
    if (row == nullptr)
    {
        // Without a live row parent the new row goes under the screen's own object.
        VexelEngine_GameObject_t* parent = Alive(self->rowParent) ? self->rowParent : SkarrowUI::GameObjectOf(self);
        if (!Alive(self->rowPrefab))
            return nullptr;
        VexelEngine_GameObject_t* made =
            Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, self->rowPrefab, nullptr);
        // Checked again after the prefab is instantiated, since the screen becomes the target of
        // the click delegate below.
        if (!Alive(self) || !Alive(made))
            return nullptr;
        row = SkarrowUI::ComponentOf<Row>(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr),
                                          QORV_CLASS("Skarrow.CompetitionBoardRow"));
        // The click handler is attached when the row is made, so a reused row keeps the one it
        // has. It carries no index; OnRowClicked reads that from the row.
        Skarrow_UIEventListener_t* listener = Skarrow_UIEventListener_Get(made, nullptr);
        if (Alive(listener))
        {
            auto* click = qorv::codegen::New<Skarrow_UIEventListener_VoidDelegate_t>(
                QORV_CLASS("Skarrow.UIEventListener/VoidDelegate"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(click), reinterpret_cast<QorvObject*>(self),
                                             QORV_METHOD("Skarrow.CompetitionBoardScreen::OnRowClicked"));
            listener->onClick = click;
        }
        if (!Alive(row))
            return nullptr;
    }
    // Goes through the virtual slot, so a derived screen can supply its own entries.
    Entry* entry = qorv::codegen::CallVirtual<Entry*>(self, Skarrow_CompetitionBoardScreen_GetEntry_Slot, index);
    if (entry == nullptr || !Alive(row))
        return row;
    SetNumber(row->placeLabel, entry->place);
    SetText(row->nameLabel, entry->name);
    SetNumber(row->scoreLabel, entry->score);
    if (Alive(row->iconSprite))
        Skarrow_UISprite_set_spriteName(row->iconSprite, entry->iconSpriteName, nullptr);
    // OnRowClicked reads these two fields, so they must change with the entry whenever a row is
    // reused; otherwise a tap would select the participant shown there before.
    row->participantId = entry->participantId;
    row->listIndex = index;

    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    const std::u16string player =
        Lowered(service != nullptr ? Skarrow_TournamentService_get_PlayerKey(service, nullptr) : nullptr);
    const std::u16string target =
        Lowered(service != nullptr ? Skarrow_TournamentService_get_SelectedParticipantId(service, nullptr) : nullptr);
    const std::u16string id = Lowered(entry->participantId);
    // The player's own row is decided first, so it takes the player branch even when the player is
    // also the selected target.
    if (!id.empty() && id == player)
    {
        // With no target, or with the player as target, the row has the plain player marker; once
        // somebody else is selected it has the chasing one.
        Mark(row->marker, target.empty() || target == player ? "competition_marker_player"
                                                               : "competition_marker_chasing");
        Paint(row->nameLabel, 340);
    }
    else
    {
        // Passing null hides the marker, which a reused row may still show from its earlier entry.
        // The name's colour is set in both branches for the same reason.
        Mark(row->marker, !id.empty() && id == target ? "competition_marker_target" : nullptr);
        Paint(row->nameLabel, 339);
    }
    return row;
}

// Makes the tapped row's participant the selection, refreshes the header and scrolls the list to
// that row. The service must be updated first, because RefreshHeader reads the selection back from
// it.
extern "C" void Skarrow_CompetitionBoardScreen_OnRowClicked(Board* self, VexelEngine_GameObject_t* rowObject,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompetitionBoardScreen_OnRowClicked);
    NullCheck(self);
    Row* row = Alive(rowObject) ? SkarrowUI::ComponentOf<Row>(VexelEngine_GameObject_get_transform_Wrapper(rowObject, nullptr),
                                                              QORV_CLASS("Skarrow.CompetitionBoardRow"))
                                : nullptr;
    // A tapped object without a live row component ends the call with a cast exception, before the
    // selection is touched.
    if (!Alive(row))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidCastException(
            "CompetitionBoardScreen.OnRowClicked: the tapped object is not a competition board row"));
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    if (service != nullptr)
        Skarrow_TournamentService_set_SelectedParticipantId(
            service, row->participantId != nullptr ? System_String_ToUpper(row->participantId, nullptr) : nullptr,
            nullptr);
    // Both values are copied before the virtual header refresh, so the row is not read after it;
    // the screen and its list are tested again before the scroll.
    const int32_t listIndex = row->listIndex;
    const float offset = row->scrollOffset;
    qorv::codegen::CallVirtual<void>(self, Skarrow_CompetitionBoardScreen_RefreshHeader_Slot);
    if (Alive(self) && Alive(self->list))
        Skarrow_TableView_ScrollToIndex(self->list, listIndex, 3, offset, nullptr);
}
