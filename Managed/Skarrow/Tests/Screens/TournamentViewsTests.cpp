// The tournament standings on screen (Managed/Skarrow/Screens/Events/TournamentViews.decl) in the running
// engine: the two adapters over row prefabs of probe widgets in a clipping table view of 300 x 200
// (rows of 40), the tournament screen and the tournament panel over a held service's tournament
// (no online client: a request ends at once with the data held, and the service's completion is
// recorded), and the information block.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentCellViews.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentInfoToggle.h"
#include "Skarrow/TournamentListAdapter.h"
#include "Skarrow/TournamentPanel.h"
#include "Skarrow/TournamentPanelAdapter.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentPlayerInfo.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentScreen.h"
#include "Skarrow/TournamentScrollDelay.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentTierFiller.h"
#include "Skarrow/TournamentTierHeader.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/TournamentProbe.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"

namespace TournamentViewsTests
{
using Entry = Skarrow_TournamentEntry_t;
using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Entry*>;
using Cell = Skarrow_ListCell_t;
using Views = Skarrow_TournamentCellViews_t;

// Hands on only c_str(), so text after an embedded zero character would be lost.
QorvString* TvText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// A null string comes back as the word "null", which keeps it apart from an empty one in a
// comparison; a real text "null" could not be told from it.
std::string TvUtf8(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return "null";
    // Each UTF-16 unit is narrowed to one char, so only ASCII survives unchanged. Comparisons of
    // two texts that both pass through here still hold for equal texts.
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

// The fixture gives each test a held service whose player key is "me" and whose tournament 5 has
// thirty participants, p0 to p29. The player is not among them; a test that needs the player in
// the standings adds "me" itself.
class TournamentViewsTest : public SkarrowUIScreenTest
{
protected:
    // The order matters: the profile values are read before they are overwritten, the singletons
    // are dropped before the new service is handed to the holder, and the record is cleared before
    // the probe handler is attached.
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Kept so that TearDown can put them back: index 0 is Key133, index 1 is Key134.
        m_Stored = {Skarrow_PlayerProfile_get_Key133(m_Profile, nullptr), Skarrow_PlayerProfile_get_Key134(m_Profile, nullptr)};
        m_StoredNumber = Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr);
        // Key12 takes the number of the tournament whose effect was played. Starting from 0 lets
        // the effect test tell "not played" (0) from "played for tournament 5" (5).
        Skarrow_PlayerProfile_set_Key12(m_Profile, 0, nullptr);
        Skarrow_PlayerProfile_set_Key133(m_Profile, nullptr, nullptr);
        Skarrow_PlayerProfile_set_Key134(m_Profile, nullptr, nullptr);
        // At a capture frame rate of 10 each frame counts as 0.1 s of game time whatever the real
        // time, so a test that runs 8 frames passes 0.8 s.
        VexelEngine_Time_set_captureFramerate_Wrapper(10, nullptr);
        // The flag is a static of the class and outlives a screen, so a test that ended early
        // could leave it set for the next one.
        Skarrow_TournamentScreen_Statics(GameClass("TournamentScreen"))->SkipTournamentRefresh = false;
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        // The holder keeps the first service it is given. If one were left over, Initialize below
        // would change nothing and the screens would read another test's tournament.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_ItemDisplayTable_Discard(nullptr);
        SkarrowTestRecord::Calls().clear();

        m_Service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        // The key must not be empty, since a service without a player key answers no tournament.
        // "me" is also the key the effect test uses for the player's score and reward.
        Skarrow_TournamentService_ctor(m_Service, TvText("me"), nullptr, nullptr);
        m_Tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(m_Tournament, TvText("T-5"), 5, nullptr);
        // This array stays at zero; the tiers used here rest on the upper bounds in the second
        // one. With 1000, 500 and 100, tier 0 starts at 501, tier 1 at 101, and tier 2 takes the
        // scores up to 100.
        QorvArray* first = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
        QorvArray* second = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
        const int32_t bounds[3] = {1000, 500, 100};
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<int32_t>(second, i) = bounds[i];
        Skarrow_Tournament_SetTierBounds(m_Tournament, first, second, nullptr);
        Skarrow_Tournament_set_EndTime(m_Tournament, System_DateTime_t{kFarEnd, 1, {}}, nullptr);
        // Scores run 990, 980 and so on down to 700. All lie above 500, so the thirty participants
        // fill tier 0 alone, and a player added with 450 falls into tier 1, behind all of them.
        for (int32_t i = 0; i < 30; ++i)
            Add(("p" + std::to_string(i)).c_str(), 990 - 10 * i);
        Skarrow_TournamentService_set_CurrentTournament(m_Service, m_Tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);
        // The probe writes a "views(...)" entry into the record for each completed request, which
        // is what Requested() searches for. It listens to the service itself, so it needs no
        // relay.
        Skarrow_TournamentService_add_RequestCompleted(m_Service, SkarrowTests_TournamentProbe_ViewsHandler(nullptr),
                                                       nullptr);

        m_Root = MakeWithPanel("UI");
        // The row's sprites and labels are wired on the template, so that a clone has its own
        // copies to fill when a cell is bound.
        m_RowPrefab = Prefab("RowPrefab", [](GameObject* go) {
            auto* row = AddScript<Skarrow_TournamentParticipantRow_t>(go, GameClass("TournamentParticipantRow"));
            row->badgeSprite = Small(go, "Badge");
            row->badgeGlowSprite = Small(go, "Glow");
            row->nameLabel = AddScript<Skarrow_UILabel_t>(Make("Name", go), GameClass("UILabel"));
            row->scoreLabel = AddScript<Skarrow_UILabel_t>(Make("Score", go), GameClass("UILabel"));
        });
        // The script is attached through the plain behaviour type because no field of it is set
        // here; the header test builds its own header with a label.
        m_HeaderPrefab = Prefab("HeaderPrefab", [](GameObject* go) {
            AddScript<VexelEngine_Behaviour_t>(go, GameClass("TournamentTierHeader"));
        });
        m_SeparatorPrefab = Prefab("SeparatorPrefab", [](GameObject*) {});
        m_FillerPrefab = Prefab("FillerPrefab", [](GameObject* go) {
            auto* filler = AddScript<Skarrow_TournamentTierFiller_t>(go, GameClass("TournamentTierFiller"));
            // The filler test reads this widget's colour to see whether a cell was bound.
            filler->background = reinterpret_cast<Skarrow_UIWidget_t*>(Small(go, "Background"));
        });
        m_SocialPrefab = Prefab("SocialPrefab", [](GameObject* go) {
            AddScript<VexelEngine_Behaviour_t>(go, GameClass("SocialButtonView"));
            AddScript<VexelEngine_Behaviour_t>(go, GameClass("SizedWidgetHolder"));
        });
        m_BannerPrefab = Prefab("BannerPrefab", [](GameObject*) {});
        m_PendingPrefab = Prefab("PendingPrefab", [](GameObject*) {});
        m_InfoPrefab = Prefab("InfoPrefab", [](GameObject*) {});
    }
    // Runs even when the assertion in SetUp stopped it half way, so each step here must cope with
    // members that were never set.
    void TearDown() override
    {
        Skarrow_TournamentScreen_Statics(GameClass("TournamentScreen"))->SkipTournamentRefresh = false;
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_ItemDisplayTable_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        // Back to 0, the normal clock; otherwise later tests in the same process would go on with
        // fixed steps of 0.1 s.
        VexelEngine_Time_set_captureFramerate_Wrapper(0, nullptr);
        // Without a profile nothing was stored and nothing was changed, so there is nothing to put
        // back.
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_Key12(m_Profile, m_StoredNumber, nullptr);
            Skarrow_PlayerProfile_set_Key133(m_Profile, m_Stored[0], nullptr);
            Skarrow_PlayerProfile_set_Key134(m_Profile, m_Stored[1], nullptr);
        }
        // Released only after the values are restored, so that the setters above still run inside
        // the profile scope.
        m_Files.reset();
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }

    // Far ahead of any clock: the tournament runs.
    static constexpr int64_t kFarEnd = 650000000000000000LL;

    // The key is given to the user twice, for both of its texts. The participant joins the
    // tournament at once, so a screen has to be shown after this call to list it.
    Skarrow_TournamentParticipant_t* Add(const char* key, int32_t score)
    {
        auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
        Skarrow_TournamentUser_ctor(user, TvText(key), TvText(key), nullptr);
        return Skarrow_Tournament_AddParticipant(m_Tournament, user, score, nullptr);
    }
    // The reward is filed with the service under the user's key, not with a participant, so it can
    // be set before the user has joined the tournament, as the effect test does.
    void Reward(const char* key, int32_t kind)
    {
        auto* reward = qorv::codegen::New<Skarrow_TournamentReward_t>(GameClass("TournamentReward"));
        Skarrow_TournamentReward_ctor(reward, kind, TvText("hat"), nullptr);
        Skarrow_TournamentService_SetUserReward(m_Service, TvText(key), reward, nullptr);
    }
    static Skarrow_UISprite_t* Small(GameObject* parent, const char* name)
    {
        auto* sprite = AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
        // A fixed size of 10 x 10 keeps these sprites well inside the row of 300 x 40 that holds
        // them.
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(sprite), 10, 10, nullptr);
        return sprite;
    }
    // An inactive prefab: a probe widget of 300 x 40 and what the setter adds.
    template <class F> VexelEngine_GameObject_t* Prefab(const char* name, F&& add)
    {
        GameObject* go = Make(name);
        // The widget gives the clone its measured height. Rows of 40 are what the index arithmetic
        // of the scroll tests rests on.
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(widget, 300, 40, nullptr);
        add(go);
        // Switched off only after the setter has added its children, so the template itself is not
        // drawn next to its clones.
        go->SetActive(false);
        return Managed<VexelEngine_GameObject_t>(go);
    }
    // A clipping panel of 300 x 200 with its scroll view and table view.
    Skarrow_TableView_t* MakeTable(GameObject* parent)
    {
        GameObject* go = Make("Table", parent);
        auto* panel = AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        Skarrow_UIPanel_set_depth(panel, 1, nullptr);
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
        // The region is 200 high and a row is 40, so five whole rows fit. Rows 0 and 20 can
        // therefore not be visible together, which lets the tests tell "scrolled" from "not
        // scrolled" by row index.
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 300, 200), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(go, GameClass("TableScrollView"));
        view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        return AddScript<Skarrow_TableView_t>(go, GameClass("TableView"));
    }
    // Gives the list index of each cell the table holds as visible, in the table's own order. A
    // table that answers no list counts as showing nothing.
    static std::vector<int32_t> VisibleRows(Skarrow_TableView_t* table)
    {
        std::vector<int32_t> rows;
        auto* list = Skarrow_TableView_GetVisibleCells(table, nullptr);
        // Bounded by _size, not by the length of _items: the array behind a managed list may have
        // spare slots at its end that hold no cell.
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            rows.push_back(qorv::codegen::ArrayElement<Cell*>(list->_items, i)->index);
        return rows;
    }
    // Answers -1 when nothing is visible, which no real row index can equal. Otherwise it is the
    // first cell the table lists, not a computed minimum.
    static int32_t FirstVisible(Skarrow_TableView_t* table)
    {
        std::vector<int32_t> rows = VisibleRows(table);
        return rows.empty() ? -1 : rows.front();
    }
    Entries* NewEntries() const
    {
        // The element type has to be named with its assembly inside the double brackets, as
        // managed generic type names require; otherwise the lookup has no way to find the closed
        // list type.
        return EntryOps::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[Skarrow.TournamentEntry, Skarrow]], mscorlib"));
    }
    // Only the kind is set; tier, participant and player mark stay as the constructor leaves them,
    // so callers fill in what their case reads.
    Entry* NewEntry(int32_t kind) const
    {
        auto* entry = qorv::codegen::New<Entry>(GameClass("TournamentEntry"));
        Skarrow_TournamentEntry_ctor(entry, nullptr);
        entry->Kind = kind;
        return entry;
    }
    // `count` participant rows of the tournament's participants, the player's row at `player`.
    void FillRows(Entries* list, int32_t count, int32_t player)
    {
        // The list is refilled in place, which lets a test reuse the screen's or panel's own
        // entries. The caller must then pass it to the adapter's SetEntries, or the table would go
        // on with what it had read before.
        EntryOps::Clear(list);
        auto* me = qorv::codegen::New<Skarrow_TournamentPlayerInfo_t>(GameClass("TournamentPlayerInfo"));
        Skarrow_TournamentPlayerInfo_ctor(me, nullptr);
        me->Score = 450;
        for (int32_t i = 0; i < count; ++i)
        {
            // Kind 2 is the one both adapters draw with the row prefab.
            Entry* entry = NewEntry(2);
            entry->Tier = 2;
            // A player index outside 0 to count - 1 marks no row; the rebinding test passes -1 for
            // a list without the player.
            entry->IsPlayer = i == player;
            // The player's entry holds a player info object with score 450, the others a
            // participant. Only p0 to p29 exist, so the index wraps: in a list of 40, row 35 shows
            // p5 again. Without the wrap FindParticipant would be asked for an unknown key, and
            // its result is used unchecked.
            entry->Participant =
                i == player ? &me->object
                            : &Skarrow_Tournament_FindParticipant(m_Tournament, TvText("p" + std::to_string(i % 30)), nullptr)->object;
            EntryOps::Add(list, entry);
        }
    }
    // Sees completed requests, not started ones. That is enough here because a request without an
    // online client ends at once. The answer covers everything since the record was last cleared,
    // so a test that asks twice must clear it in between.
    static bool Requested()
    {
        return SkarrowTestRecord::Calls().find("views(") != std::string::npos;
    }
    // Reads the object's own flag, not its parents'. A loading indicator can thus be checked while
    // the screen above it is inactive.
    static bool Active(VexelEngine_GameObject_t* go) { return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr); }

    // An inactive screen with its list, prefabs and objects; Setup done.
    Skarrow_TournamentScreen_t* MakeScreen()
    {
        GameObject* go = Make("TournamentScreen", m_Root);
        // Switched off before the script is added: on an active object the enabling code would run
        // at once, before the list and the prefabs below are assigned.
        go->SetActive(false);
        auto* screen = AddScript<Skarrow_TournamentScreen_t>(go, GameClass("TournamentScreen"));
        screen->listView = MakeTable(go);
        screen->rowPrefab = m_RowPrefab;
        screen->headerPrefab = m_HeaderPrefab;
        screen->separatorPrefab = m_SeparatorPrefab;
        screen->fillerPrefab = m_FillerPrefab;
        screen->socialPrefab = m_SocialPrefab;
        screen->loadingIndicator = Managed<VexelEngine_GameObject_t>(Make("Loading", go));
        // Hidden from the start, so that an active indicator later means that some code under test
        // showed it.
        VexelEngine_GameObject_SetActive_Wrapper(screen->loadingIndicator, false, nullptr);
        // Called by hand because the screen is still inactive. Tests can then use its adapter
        // without enabling it, which would also start requests.
        Skarrow_TournamentScreen_Setup(screen, nullptr);
        return screen;
    }
    // Unlike the screen, the panel gets no setup call here: it sets itself up when it is first
    // enabled, so its adapter may be used only after that.
    Skarrow_TournamentPanel_t* MakePanel()
    {
        GameObject* go = Make("TournamentPanel", m_Root);
        go->SetActive(false);
        auto* panel = AddScript<Skarrow_TournamentPanel_t>(go, GameClass("TournamentPanel"));
        panel->listView = MakeTable(go);
        panel->rowPrefab = m_RowPrefab;
        panel->headerPrefab = m_HeaderPrefab;
        panel->separatorPrefab = m_SeparatorPrefab;
        panel->fillerPrefab = m_FillerPrefab;
        panel->socialPrefab = m_SocialPrefab;
        panel->bannerPrefab = m_BannerPrefab;
        panel->pendingPrefab = m_PendingPrefab;
        panel->infoPrefab = m_InfoPrefab;
        return panel;
    }
    // The owner may be null in tests that only ask for cell kinds or filler cells.
    Skarrow_TournamentPanelAdapter_t* NewPanelAdapter(Entries* list, Skarrow_TournamentPanel_t* owner)
    {
        auto* adapter = qorv::codegen::New<Skarrow_TournamentPanelAdapter_t>(GameClass("TournamentPanelAdapter"));
        // The eight prefabs share one type, so a swapped pair would compile and show only as a
        // clone of the wrong prefab.
        Skarrow_TournamentPanelAdapter_ctor(adapter, list, owner, m_RowPrefab, m_HeaderPrefab, m_SeparatorPrefab,
                                            m_FillerPrefab, m_SocialPrefab, m_BannerPrefab, m_PendingPrefab,
                                            m_InfoPrefab, nullptr);
        return adapter;
    }
    // This adapter takes no banner, pending or info prefab; entries of kinds 4, 5 and 6 come out
    // as plain rows on the screen.
    Skarrow_TournamentListAdapter_t* NewListAdapter(Entries* list)
    {
        auto* adapter = qorv::codegen::New<Skarrow_TournamentListAdapter_t>(GameClass("TournamentListAdapter"));
        Skarrow_TournamentListAdapter_ctor(adapter, list, m_RowPrefab, m_HeaderPrefab, m_SeparatorPrefab,
                                           m_FillerPrefab, m_SocialPrefab, nullptr);
        return adapter;
    }
    // Takes an untyped pointer so that each generated script type can be passed without a cast at
    // the call. Nothing checks it: the argument must be a component.
    static VexelEngine_GameObject_t* ObjectOf(void* component)
    {
        return SkarrowUI::GameObjectOf(reinterpret_cast<VexelEngine_Component_t*>(component));
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    std::array<QorvString*, 2> m_Stored{};
    int32_t m_StoredNumber = 0;
    Skarrow_TournamentService_t* m_Service = nullptr;
    Skarrow_Tournament_t* m_Tournament = nullptr;
    GameObject* m_Root = nullptr;
    VexelEngine_GameObject_t* m_RowPrefab = nullptr;
    VexelEngine_GameObject_t* m_HeaderPrefab = nullptr;
    VexelEngine_GameObject_t* m_SeparatorPrefab = nullptr;
    VexelEngine_GameObject_t* m_FillerPrefab = nullptr;
    VexelEngine_GameObject_t* m_SocialPrefab = nullptr;
    VexelEngine_GameObject_t* m_BannerPrefab = nullptr;
    VexelEngine_GameObject_t* m_PendingPrefab = nullptr;
    VexelEngine_GameObject_t* m_InfoPrefab = nullptr;
};

// The cell kind of each entry kind on both adapters: the screen draws unknown kinds as rows (0),
// the panel as fillers (3).
TEST_F(TournamentViewsTest, TheAdaptersGiveEachKindItsCellType)
{
    Entries* list = NewEntries();
    // Entry i has kind i, so the loop variable below serves as list position and as kind at once.
    for (int32_t kind = 0; kind <= 9; ++kind)
        EntryOps::Add(list, NewEntry(kind));
    Skarrow_TournamentListAdapter_t* screen = NewListAdapter(list);
    Skarrow_TournamentPanelAdapter_t* panel = NewPanelAdapter(list, nullptr);
    // Indexed by entry kind. The screen knows kinds 0, 1, 2, 3 and 7; the others fall back to 0.
    // Kind 7 becomes cell kind 4 here but 7 on the panel, so the two numberings must not be mixed.
    const int32_t screenKinds[10] = {1, 2, 0, 3, 0, 0, 0, 4, 0, 0};
    const int32_t panelKinds[10] = {1, 2, 0, 3, 4, 5, 6, 7, 3, 3};
    for (int32_t kind = 0; kind <= 9; ++kind)
    {
        EXPECT_EQ(Skarrow_TournamentListAdapter_GetCellKind(screen, kind, nullptr), screenKinds[kind]) << kind;
        EXPECT_EQ(Skarrow_TournamentPanelAdapter_GetCellKind(panel, kind, nullptr), panelKinds[kind]) << kind;
    }
    EXPECT_EQ(Skarrow_TournamentListAdapter_GetCount(screen, nullptr), 10);
}

// A panel entry of kind 9 is drawn with the filler prefab and left unbound (the filler keeps its
// colour); a kind-3 entry's filler takes its tier's colour.
TEST_F(TournamentViewsTest, AnUnknownPanelKindIsAnUnboundFiller)
{
    Entries* list = NewEntries();
    Entry* odd = NewEntry(9);
    // Both entries get tier 2, so a difference in colour can come only from one being bound and
    // the other not.
    odd->Tier = 2;
    EntryOps::Add(list, odd);
    Entry* filler = NewEntry(3);
    filler->Tier = 2;
    EntryOps::Add(list, filler);
    Skarrow_TournamentPanelAdapter_t* adapter = NewPanelAdapter(list, nullptr);
    for (int32_t i = 0; i < 2; ++i)
    {
        // The null is the cell to reuse, so a new cell is made; false means that the list is not
        // just measuring.
        Cell* cell = Skarrow_TournamentPanelAdapter_GetCell(adapter, nullptr, i, false, nullptr);
        ASSERT_NE(cell, nullptr);
        // A clone carries its prefab's name with "(Clone)" added, which shows which prefab the
        // adapter picked.
        EXPECT_EQ(TvUtf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(cell->instance), nullptr)),
                  "FillerPrefab(Clone)");
        auto* views = reinterpret_cast<Views*>(cell->content);
        ASSERT_NE(views, nullptr);
        ASSERT_TRUE(SkarrowUI::Alive(views->filler));
        // The green channel is enough to tell the two apart: 1.0 for the untouched widget, 190 /
        // 255, about 0.745, for tier 2.
        const ColorRGBAf colour = Skarrow_UIWidget_get_color(views->filler->background, nullptr);
        if (i == 0)
            EXPECT_FLOAT_EQ(colour.g, 1.0f) << "unbound";
        else
            EXPECT_FLOAT_EQ(colour.g, 190 / 255.0f) << "tier 2";
    }
}

// A participant-row cell re-bound to another entry keeps its views and row; the row shows the new
// participant and becomes the entry's row view with its refresh action, except when the list only
// measures.
TEST_F(TournamentViewsTest, AReboundRowCellKeepsItsViews)
{
    Entries* list = NewEntries();
    // No player row is wanted, so the three entries show p0, p1 and p2, each a different
    // participant.
    FillRows(list, 3, -1);
    Skarrow_TournamentListAdapter_t* adapter = NewListAdapter(list);
    Cell* cell = Skarrow_TournamentListAdapter_GetCell(adapter, nullptr, 0, false, nullptr);
    ASSERT_NE(cell, nullptr);
    auto* views = reinterpret_cast<Views*>(cell->content);
    Skarrow_TournamentParticipantRow_t* row = views->row;
    ASSERT_TRUE(SkarrowUI::Alive(row));
    EXPECT_EQ(EntryOps::Get(list, 0)->RowView, row);
    EXPECT_NE(EntryOps::Get(list, 0)->RefreshAction, nullptr);

    // The flag true marks a measuring pass. The row must still show the participant, since its
    // size may be asked for, but entry 1 must not come to own a row that is not displayed for it.
    EXPECT_EQ(Skarrow_TournamentListAdapter_GetCell(adapter, cell, 1, true, nullptr), cell);
    EXPECT_EQ(reinterpret_cast<Views*>(cell->content), views);
    EXPECT_EQ(views->row, row);
    EXPECT_EQ(row->Participant, EntryOps::Get(list, 1)->Participant);
    EXPECT_EQ(EntryOps::Get(list, 1)->RowView, nullptr) << "measuring";
    EXPECT_EQ(EntryOps::Get(list, 1)->RefreshAction, nullptr) << "measuring";
    // The same cell goes on to entry 2, this time for display, so the entry now gets the row and a
    // refresh action.
    EXPECT_EQ(Skarrow_TournamentListAdapter_GetCell(adapter, cell, 2, false, nullptr), cell);
    EXPECT_EQ(views->row, row);
    EXPECT_EQ(row->Participant, EntryOps::Get(list, 2)->Participant);
    EXPECT_EQ(EntryOps::Get(list, 2)->RowView, row);
    EXPECT_NE(EntryOps::Get(list, 2)->RefreshAction, nullptr);

    // The cell's recycled callback clears the refresh action of the entry it was made for.
    ASSERT_NE(cell->recycled, nullptr);
    // The cell shows entry 2 by now, yet the callback works on entry 0, the one bound when the
    // cell was made.
    SkarrowCallbacks::SafeInvoke<void>(cell->recycled);
    EXPECT_EQ(EntryOps::Get(list, 0)->RefreshAction, nullptr);
}

// The screen scrolls to its player's row only from index 2 on, placing entry i - 2.
TEST_F(TournamentViewsTest, TheScreenScrollsOnlyToARowBelowTheFirstTwo)
{
    Skarrow_TournamentScreen_t* screen = MakeScreen();
    ASSERT_NE(screen->adapter, nullptr);
    // The screen is never enabled in this test, so the adapter has to be attached to the table by
    // hand.
    Skarrow_TableView_SetDataSource(screen->listView, reinterpret_cast<Skarrow_TableViewDataSource_t*>(screen->adapter),
                                    nullptr);
    // 0 and 1 are the last cases without a scroll; 20 lies far enough down that row 0 leaves the
    // view.
    for (int32_t player : {0, 1, 20})
    {
        FillRows(screen->entries, 40, player);
        Skarrow_TournamentListAdapter_SetEntries(screen->adapter, screen->entries, nullptr);
        // Each round starts at the top, otherwise the place reached in the round before could pass
        // for a result of this one.
        Skarrow_TableView_ScrollToIndex(screen->listView, 0, 0, 0.0f, nullptr);
        Skarrow_TournamentScreen_ScrollToPlayer(screen, nullptr);
        const std::vector<int32_t> shown = VisibleRows(screen->listView);
        const bool top = std::find(shown.begin(), shown.end(), 0) != shown.end();
        // For player 0 or 1 nothing moves and row 0 stays visible. For player 20 the target is
        // entry 18, so row 0 is gone and 18 must be among the visible rows.
        EXPECT_EQ(top, player < 2) << player;
        if (player >= 2)
        {
            EXPECT_NE(std::find(shown.begin(), shown.end(), player - 2), shown.end()) << "entry i - 2 placed";
        }
    }
}

// The delayed step plays the player's effect only while the player's row is on a visible cell:
// the shown screen built its list (the player's row after the 30 rows of the first tier) and
// scrolled to it; scrolled back to the top, the delayed step plays nothing.
TEST_F(TournamentViewsTest, TheEffectPlaysOnlyOnAVisiblePlayerRow)
{
    // Reward and score are set before Show, because the screen builds its list from what the
    // service holds at that moment.
    Reward("me", 0);
    Add("me", 450);
    Skarrow_TournamentScreen_t* screen = MakeScreen();
    Skarrow_TournamentScreen_Show(screen, nullptr);
    RunFrames(2);
    // The screen's own delayed step is stopped; the test runs its own.
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(screen), nullptr);
    const int32_t player = Skarrow_TournamentScreen_FindPlayerIndex(screen, nullptr);
    // With five rows to a view, a player's row beyond index 10 cannot be visible from the top,
    // which the scrolled-away case below depends on.
    ASSERT_GT(player, 10);
    const std::vector<int32_t> shown = VisibleRows(screen->listView);
    EXPECT_NE(std::find(shown.begin(), shown.end(), player), shown.end()) << "scrolled to the player";
    auto runDelay = [&] {
        // Steps the coroutine to its end by hand. No frame passes between the steps and the
        // yielded waits are not acted on, so the 0.5 s are not really waited for and the table
        // cannot move meanwhile.
        auto* delay = reinterpret_cast<Skarrow_TournamentScrollDelay_t*>(
            Skarrow_TournamentScreen_ScrollDelay(screen, 0.5f, nullptr));
        while (Skarrow_TournamentScrollDelay_MoveNext(delay, nullptr))
        {
        }
    };
    ASSERT_NE(Skarrow_TournamentScreen_FindVisiblePlayerRow(screen, nullptr), nullptr);

    // The hidden case has to come first: once the effect has played, Key12 holds 5 and could no
    // longer show that nothing was played.
    Skarrow_TableView_ScrollToIndex(screen->listView, 0, 0, 0.0f, nullptr);
    RunFrames(2);
    EXPECT_EQ(Skarrow_TournamentScreen_FindVisiblePlayerRow(screen, nullptr), nullptr) << "scrolled out of view";
    runDelay();
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr), 0);

    Skarrow_TournamentScreen_ScrollToPlayer(screen, nullptr);
    RunFrames(2);
    runDelay();
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr), 5) << "played for tournament 5";
}

// Enabling with SkipTournamentRefresh set shows no loading indicator and requests nothing; the
// delayed step still runs and clears the flag. Without it the screen requests fresh data, and so
// does a resume.
TEST_F(TournamentViewsTest, SkippingTheRefreshRequestsNothingButTheDelayClearsIt)
{
    Skarrow_TournamentScreen_t* screen = MakeScreen();
    // Set before the activation, because the enabling code is what reads it.
    Skarrow_TournamentScreen_Statics(GameClass("TournamentScreen"))->SkipTournamentRefresh = true;
    VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(screen), true, nullptr);
    EXPECT_FALSE(Active(screen->loadingIndicator));
    EXPECT_FALSE(Requested());
    EXPECT_EQ(screen->Mode, 0);
    // Eight frames are 0.8 s of game time, enough for the delayed step to run and clear the flag.
    RunFrames(8);
    EXPECT_FALSE(Skarrow_TournamentScreen_Statics(GameClass("TournamentScreen"))->SkipTournamentRefresh);
    EXPECT_FALSE(Requested()) << "nothing requested on its own";

    Skarrow_TournamentScreen_OnApplicationResumed(screen, nullptr);
    EXPECT_TRUE(Requested()) << "a resume asks for fresh data";
    EXPECT_TRUE(screen->Collapsed);
    // The resume has left its entry in the record; without clearing it, the check after the next
    // activation would pass on its own.
    SkarrowTestRecord::Calls().clear();
    // Switched off first, since activating an object that is already active does not run the
    // enabling code again.
    VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(screen), false, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(screen), true, nullptr);
    EXPECT_TRUE(Requested());
    EXPECT_FALSE(Active(screen->loadingIndicator)) << "the request ended at once and hid it";
}

// Start does nothing without a service, while the service is busy or when the screen is
// inactive; otherwise it opens the information block (Collapsed false) and rebuilds.
TEST_F(TournamentViewsTest, StartNeedsAnIdleServiceAndAnActiveScreen)
{
    Skarrow_TournamentScreen_t* screen = MakeScreen();
    struct Case
    {
        bool service;
        bool busy;
        bool active;
        bool starts;
    };
    // Each of the first three cases breaks one condition and leaves the other two met, so a
    // missing check shows up in its own case.
    const Case cases[] = {{false, false, true, false}, {true, true, true, false}, {true, false, false, false},
                          {true, false, true, true}};
    for (const Case& c : cases)
    {
        // Emptied in each round: the first case needs no service at all, and the holder would not
        // accept another while it keeps one.
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        if (c.service)
            Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);
        m_Service->isBusy = c.busy;
        VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(screen), c.active, nullptr);
        // Set after the activation and right before Start, so that whatever enabling does to the
        // field cannot be taken for Start's work.
        screen->Collapsed = true;
        Skarrow_TournamentScreen_Start(screen, nullptr);
        EXPECT_EQ(screen->Collapsed, !c.starts) << c.service << c.busy << c.active;
    }
    // The busy mark sits on the service shared by the whole test, so it is taken off again at the
    // end.
    m_Service->isBusy = false;
}

// The panel: mode 1 always scrolls to the top; the player's row at 0 without a social log-in
// gives target -1 and no scroll; re-enabling re-attaches the adapter it made first.
TEST_F(TournamentViewsTest, ThePanelScrollsToTheTopInModeOneAndKeepsItsAdapter)
{
    Skarrow_TournamentPanel_t* panel = MakePanel();
    // The first enabling is what makes the adapter and attaches it to the list view; the checks
    // below depend on it.
    VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(panel), true, nullptr);
    ASSERT_TRUE(panel->initialized);
    Skarrow_TournamentPanelAdapter_t* adapter = panel->adapter;
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(Skarrow_TableView_GetDataSource(panel->listView, nullptr),
              reinterpret_cast<Skarrow_TableViewDataSource_t*>(adapter));

    FillRows(panel->entries, 40, 0);
    Skarrow_TournamentPanelAdapter_SetEntries(adapter, panel->entries, nullptr);
    panel->Mode = 0;
    // Moved away from the top beforehand: from row 0 a missing scroll and a scroll to the top
    // would look the same.
    Skarrow_TableView_ScrollToIndex(panel->listView, 20, 0, 0.0f, nullptr);
    Skarrow_TournamentPanel_ScrollToPlayer(panel, nullptr);
    EXPECT_EQ(FirstVisible(panel->listView), 20) << "target -1: no scroll";

    // The same list and player position as before, so the changed result comes from the mode
    // alone.
    panel->Mode = 1;
    Skarrow_TournamentPanel_ScrollToPlayer(panel, nullptr);
    EXPECT_EQ(FirstVisible(panel->listView), 0) << "mode 1: the top";

    // Goes through the enabling code a second time. A new adapter here would lose the entries
    // given to the first one.
    VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(panel), false, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(ObjectOf(panel), true, nullptr);
    EXPECT_EQ(panel->adapter, adapter);
    EXPECT_EQ(Skarrow_TableView_GetDataSource(panel->listView, nullptr),
              reinterpret_cast<Skarrow_TableViewDataSource_t*>(adapter));
}

// The information block's two looks and its click: the full look shows its objects and text 1083
// on the left, the compact one hides them with text 1084 centred; a click shows the owner's
// loading indicator, turns compact and asks the service for data.
TEST_F(TournamentViewsTest, TheInformationBlockSwitchesLooksAndRequestsOnClick)
{
    GameObject* go = Make("Info", m_Root);
    auto* toggle = AddScript<Skarrow_TournamentInfoToggle_t>(go, GameClass("TournamentInfoToggle"));
    auto* button = AddScript<VexelEngine_Behaviour_t>(go, GameClass("UIButton"));
    GameObject* labelObject = Make("Label", go);
    toggle->label = AddScript<Skarrow_UILabel_t>(labelObject, GameClass("UILabel"));
    // The toggle is not given the two anchors; it has to find them from the label and the anchored
    // widget, so each must sit on the same object as its widget.
    auto* labelAnchor = AddScript<Skarrow_UIAnchor_t>(labelObject, GameClass("UIAnchor"));
    GameObject* anchored = Make("Anchored", go);
    toggle->anchoredWidget = AddScript<Skarrow_UIWidget_t>(anchored, TestClass("ProbeWidget"));
    auto* widgetAnchor = AddScript<Skarrow_UIAnchor_t>(anchored, GameClass("UIAnchor"));
    toggle->content = Managed<VexelEngine_GameObject_t>(Make("Content", go));
    toggle->extraA = Managed<VexelEngine_GameObject_t>(Make("ExtraA", go));
    toggle->extraB = Managed<VexelEngine_GameObject_t>(Make("ExtraB", go));
    Skarrow_TournamentScreen_t* screen = MakeScreen();

    // The same toggle goes through both looks in turn, so the compact pass also shows that
    // everything set by the full look is undone.
    for (bool compact : {false, true})
    {
        Skarrow_TournamentInfoToggle_Setup(toggle, compact, screen, nullptr, nullptr);
        EXPECT_EQ(TvUtf8(Skarrow_UILabel_get_text(toggle->label, nullptr)),
                  TvUtf8(Skarrow_Strings_Get(compact ? 1084 : 1083, nullptr)));
        // Pivot 3 and side 1 belong to the text on the left, pivot 4 and side 8 to the centred
        // one; the offset of 20 or -12 is applied from that side.
        EXPECT_EQ(Skarrow_UIWidget_get_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(toggle->label), nullptr), compact ? 4 : 3);
        EXPECT_EQ(labelAnchor->side, compact ? 8 : 1);
        EXPECT_FLOAT_EQ(labelAnchor->pixelOffset.x, compact ? -12.0f : 20.0f);
        EXPECT_FLOAT_EQ(widgetAnchor->pixelOffset.x, compact ? 70.0f : 20.0f);
        for (VexelEngine_GameObject_t* part : {toggle->content, toggle->extraA, toggle->extraB})
            EXPECT_EQ(Active(part), !compact);
        // The button works only in the full look, so a compact block does not take a further
        // click.
        EXPECT_EQ(VexelEngine_Behaviour_get_enabled_Wrapper(button, nullptr), !compact);
        EXPECT_EQ(toggle->screen, screen);
    }
    // The loop ended in the compact look, so the full one is set up again before the click.
    Skarrow_TournamentInfoToggle_Setup(toggle, false, screen, nullptr, nullptr);
    Skarrow_TournamentInfoToggle_OnClick(toggle, nullptr);
    // The screen was never enabled here, and its indicator stays on although the request has
    // already ended; the enabled screen in the refresh test hides it at that point.
    EXPECT_TRUE(Active(screen->loadingIndicator));
    EXPECT_FALSE(Active(toggle->content));
    // The click lets go of the owner, so another Setup is needed to link the block to a screen
    // again.
    EXPECT_EQ(toggle->screen, nullptr);
    EXPECT_TRUE(Requested());
}
// A tier header bound with a threshold shows it; one bound with -1, as the standings bind their
// headers while no tournament runs, shows no text instead of "-1".
TEST_F(TournamentViewsTest, ATierHeaderWithoutATournamentShowsNoThreshold)
{
    GameObject* go = Make("Header", m_Root);
    auto* header = AddScript<Skarrow_TournamentTierHeader_t>(go, GameClass("TournamentTierHeader"));
    header->thresholdLabel = AddScript<Skarrow_UILabel_t>(Make("Threshold", go), GameClass("UILabel"));
    struct Case
    {
        int32_t threshold;
        const char* shown;
    };
    // One header is bound three times in this order, so the -1 case must also remove the "300"
    // left from before. 0 is a real threshold and has to stay visible as "0".
    for (const Case& c : {Case{300, "300"}, Case{-1, ""}, Case{0, "0"}})
    {
        Skarrow_TournamentTierHeader_Bind(header, 2, c.threshold, nullptr);
        EXPECT_EQ(TvUtf8(Skarrow_UILabel_get_text(header->thresholdLabel, nullptr)), c.shown) << c.threshold;
        // Only the text is suppressed: the field keeps the bound value, -1 included.
        EXPECT_EQ(header->threshold, c.threshold);
    }
}

// The screen's title is the tournament's own text (1077), not the pause screen's "word complete".
TEST_F(TournamentViewsTest, TheScreenTitleIsTheTournamentText)
{
    Skarrow_TournamentScreen_t* screen = MakeScreen();
    // The label is attached after Setup has run, so the header step is called by hand to fill it.
    screen->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", m_Root), GameClass("UILabel"));
    Skarrow_TournamentScreen_SetupHeader(screen, nullptr);
    const std::string title = TvUtf8(Skarrow_UILabel_get_text(screen->titleLabel, nullptr));
    // Compared with the text table rather than a fixed wording, so the check holds in whatever
    // language is loaded.
    EXPECT_EQ(title, TvUtf8(Skarrow_Strings_Get(1077, nullptr)));
    // Also fails when both numbers give the same text, such as an empty one, in which case the
    // check above would prove nothing.
    EXPECT_NE(title, TvUtf8(Skarrow_Strings_Get(1037, nullptr)));
}
} // namespace TournamentViewsTests
