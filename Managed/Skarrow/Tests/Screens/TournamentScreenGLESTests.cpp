// The tournament screen (Managed/Skarrow/Screens/Events/TournamentViews.decl) in a run over the loopback
// server, drawn through the OpenGL ES device: after the start-up's first fetch the player taps the
// main screen's button (a touch script of the shell's event source), the screen controller shows
// the tournament screen, which asks the online client for fresh standings, the server answers, the list (a clipping panel of 220 x 150 over rows of the data
// builder's synthetic atlas and a dynamic font) scrolls to the player's row, and the delayed step
// plays the player's reward effect once; a second update plays nothing. The first screenful is
// compared with a golden image within 1 per channel (SKARROW_WRITE_GOLDEN_IMAGES=1 writes it).
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/SecretStore.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/ChangeScreenButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SizedWidgetHolder.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TableView.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEntryBuilder.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentScreen.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentTierFiller.h"
#include "Skarrow/TournamentTierHeader.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UISprite.h"
#include "SkarrowTests/TournamentProbe.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"

namespace SkarrowTournamentScreenGLESTests
{
// Runs one scenario end to end: a tap on the main screen opens the tournament screen, which
// fetches standings from a local server, scrolls to the player and plays a reward effect that must
// not repeat. The fixture swaps in a temporary device folder, a fixed UTC clock and a loopback
// server, and puts the process-wide profile, relay and service state back afterwards. Frames are
// stepped by hand in two ways: timed steps move the game's delays forward, while waits for the
// network run frames with the clock held. The order matters, because the service has to be fetched
// and held before the screen opens, and the delayed effect is judged by how much stepped time has
// passed.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;
constexpr int64_t kNow = 1'800'000'000LL;
// Gives the fixed time in nanoseconds, while kNow is in seconds. The product, 1.8e18, still fits
// in an int64_t, whose limit is about 9.22e18. The value never advances, so stepping frames does
// not bring the tournament's end any closer.
int64_t ScreenNow()
{
    return kNow * 1'000'000'000LL;
}

QorvString* TsText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

class TournamentScreenGLES : public SkarrowScreenGLESTest
{
protected:
    TournamentScreenGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // When the base set-up has stopped, nothing below is created. TearDown still runs in that
        // case, which is why it tests m_Settings and m_Profile for null.
        if (SetUpStopped())
            return;
        // The temporary root is set before the profile and the online stores are used, so that
        // their device files belong to this test's folder.
        SetDeviceRootFolder(m_Device.Path().c_str());
        HostBackoffTable::Shared().Clear();
        SetUtcClockOverride(&ScreenNow);
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // The profile is a shared instance, so both values are kept here and written back in
        // TearDown.
        m_StoredNumber = Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr);
        m_StoredEntered = Skarrow_PlayerProfile_get_Key133(m_Profile, nullptr);
        // Zero differs from tournament number 12, so the later check for 12 proves that this run
        // wrote it.
        Skarrow_PlayerProfile_set_Key12(m_Profile, 0, nullptr);
        Skarrow_PlayerProfile_set_Key133(m_Profile, nullptr, nullptr);
        // This flag is a class static that outlives a single test, so it is reset both here and in
        // TearDown.
        Skarrow_TournamentScreen_Statics(GameClass("TournamentScreen"))->SkipTournamentRefresh = false;
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        // The handler reads m_Event at the time of each request, so a test may change the answer
        // after the server has started. m_Lock guards the string between the handler and the test
        // body.
        m_Server.Route("/event", [this](const LoopbackRequest&, LoopbackResponse& response) {
            std::lock_guard<std::mutex> lock(m_Lock);
            response.status = 200;
            response.body = m_Event;
            response.contentType = "application/json";
        });
        m_Server.Start();
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // The client's base address comes from the running server, so every request built on it
        // stays on the loopback.
        Skarrow_OnlineSettings_SetValue(m_Settings, TsText("onlineBaseUrl"), TsText(m_Server.Url("")), nullptr);
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
        m_Font = MakeDynamicFont();
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        Skarrow_TournamentScreen_Statics(GameClass("TournamentScreen"))->SkipTournamentRefresh = false;
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
        if (m_Settings != nullptr)
            Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        if (m_Profile != nullptr)
        {
            // The stored values go back while the test's profile files are still in place; m_Files
            // is released further down.
            Skarrow_PlayerProfile_set_Key12(m_Profile, m_StoredNumber, nullptr);
            Skarrow_PlayerProfile_set_Key133(m_Profile, m_StoredEntered, nullptr);
        }
        SetUtcClockOverride(nullptr);
        HostBackoffTable::Shared().Clear();
        SkarrowScreenGLESTest::TearDown();
        m_Files.reset();
        SkarrowTestRecord::Calls().clear();
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
    }
    // The client of the player "me" over a stored session, its service held.
    Skarrow_TournamentService_t* MakeService()
    {
        // The stores and the session entry are written before the client is constructed, so it
        // starts as one with a saved session. The service key in the store is the same string that
        // the constructor receives.
        Skarrow_OnlineServiceClient_SaveStore(
            TsText("online.json"), Skarrow_Json_Deserialize(TsText("{\"serviceKey\":\"key-1\",\"user\":{}}"), nullptr),
            nullptr);
        Skarrow_OnlineServiceClient_SaveStore(TsText("online-friends.json"), Skarrow_Json_Deserialize(TsText("{}"), nullptr),
                                              nullptr);
        GetPlatformSecretStore().Save("online.session", "tok-1");
        auto* client = qorv::codegen::New<Skarrow_OnlineServiceClient_t>(GameClass("OnlineServiceClient"));
        Skarrow_OnlineServiceClient_ctor(client, TsText("key-1"), 3, 100, nullptr);
        auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(service, TsText("me"), client, nullptr);
        // The holder is the shared place through which the screen reaches this service. SetUp and
        // TearDown discard it so that no service carries over between tests.
        Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
        return service;
    }
    static void Register(const std::string& path, GameObject* go)
    {
        std::string lower = path;
        // The path is filed in lower case, so a name ending in "TournamentScreen" is stored ending
        // in "tournamentscreen". The cast to unsigned char is needed because tolower is undefined
        // for negative char values.
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(lower.c_str(), PPtr<Object>(go));
    }
    // Plays the touch script: each tick delivers its touches (screen pixels), then runs one frame
    // 0.05 seconds later.
    static void Play(const std::vector<ShellEvent>& events, uint64_t ticks)
    {
        TouchScriptFeed feed(events);
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            feed.Feed(tick);
            Step(0.05);
        }
    }
    // Runs frames (the clock held) until the service's request ended.
    static void WaitForAnswer(Skarrow_TournamentService_t* service)
    {
        // The limit is ten seconds of real time, since the game clock stands still here. On a
        // timeout the loop simply ends without failing, so the caller has to check the result
        // itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Skarrow_TournamentService_get_IsBusy(service, nullptr) && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            // The short sleep gives the server time to answer instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A prefab (inactive) with a tile of the atlas as its background.
    GameObject* Prefab(const char* name, int32_t height)
    {
        GameObject* go = Make(name);
        // m_Back is overwritten by every call, so a caller that needs this background must take it
        // before making the next prefab. Callers also switch the object off themselves, once their
        // own parts are attached.
        m_Back = AddSprite(go, "Back", "Tile", 0, 0, 216, height, 1);
        return go;
    }

    TempFolder m_Device;
    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    std::string m_Event = "{}";
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
    std::unique_ptr<ProfileFilesScope> m_Files;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_StoredNumber = 0;
    QorvString* m_StoredEntered = nullptr;
    TextRendering::Font* m_Font = nullptr;
    // The background of the last prefab made.
    Skarrow_UISprite_t* m_Back = nullptr;
};

TEST_F(TournamentScreenGLES, TheScreenOpensOnThePlayersRowAndPlaysTheEffectOnce)
{
    {
        // Tournament 12: ten participants above 1,000, the player among three in the second tier,
        // one in the third.
        std::string ranking = "[";
        // The scores run from 4900 for p0 down to 4000 for p9. Each entry ends with a comma
        // because q0 always follows.
        for (int32_t i = 0; i < 10; ++i)
            ranking += "{\"id\":\"p" + std::to_string(i) + "\",\"score\":" + std::to_string(4900 - 100 * i) + "},";
        ranking += "{\"id\":\"q0\",\"score\":900},{\"id\":\"me\",\"score\":800},{\"id\":\"q1\",\"score\":700},"
                   "{\"id\":\"r0\",\"score\":50}]";
        // The enclosing block releases the lock before the first fetch. If it were still held
        // during the wait, the handler could not answer and the wait would run to its deadline.
        std::lock_guard<std::mutex> lock(m_Lock);
        // The fixed clock lies between the start, 100 seconds earlier, and the end, an hour later,
        // so the tournament is running. The value 12 is the number later expected in the profile.
        m_Event = "{\"token\":\"tok-1\",\"value\":12,\"start\":" + std::to_string(kNow - 100) +
                  ",\"end\":" + std::to_string(kNow + 3600) +
                  ",\"tiers\":[{\"count\":1,\"score\":5000},{\"count\":1,\"score\":1000},{\"count\":1,\"score\":100}]"
                  ",\"ranking\":" + ranking + "}";
    }
    // The start-up's first fetch: the screen opens on a known tournament.
    Skarrow_TournamentService_t* service = MakeService();
    Skarrow_TournamentService_RequestRefresh(service, nullptr);
    WaitForAnswer(service);
    ASSERT_NE(Skarrow_TournamentService_get_CurrentTournament(service, nullptr), nullptr) << "the server answered";
    // The probe is attached only after the first fetch and the record is then cleared, so a
    // "views" entry found later must come from the screen's own request.
    Skarrow_TournamentService_add_RequestCompleted(service, SkarrowTests_TournamentProbe_ViewsHandler(nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();
    auto* reward = qorv::codegen::New<Skarrow_TournamentReward_t>(GameClass("TournamentReward"));
    Skarrow_TournamentReward_ctor(reward, 1, TsText("hat"), nullptr);
    Skarrow_TournamentService_SetUserReward(service, TsText("me"), reward, nullptr);

    GameObject* root = MakeWithPanel("UI Root");
    GameObject* rowPrefab = Prefab("RowPrefab", 30);
    auto* row = AddScript<Skarrow_TournamentParticipantRow_t>(rowPrefab, GameClass("TournamentParticipantRow"));
    // Taken now, because the header's Prefab call replaces m_Back.
    row->background = reinterpret_cast<Skarrow_UIWidget_t*>(m_Back);
    row->nameLabel = AddLabel(rowPrefab, "Name", m_Font, -30, 0, 120, 3);
    row->scoreLabel = AddLabel(rowPrefab, "Score", m_Font, 80, 0, 50, 3);
    row->badgeSprite = AddSprite(rowPrefab, "Badge", "Disc", -95, 0, 20, 20, 4);
    row->badgeGlowSprite = AddSprite(rowPrefab, "Glow", "Disc", -95, 0, 24, 24, 5);
    rowPrefab->SetActive(false);
    GameObject* headerPrefab = Prefab("HeaderPrefab", 24);
    auto* header = AddScript<Skarrow_TournamentTierHeader_t>(headerPrefab, GameClass("TournamentTierHeader"));
    header->thresholdLabel = AddLabel(headerPrefab, "Threshold", m_Font, 0, 0, 120, 3);
    headerPrefab->SetActive(false);
    GameObject* separatorPrefab = Prefab("SeparatorPrefab", 4);
    separatorPrefab->SetActive(false);
    GameObject* fillerPrefab = Prefab("FillerPrefab", 30);
    AddScript<Skarrow_TournamentTierFiller_t>(fillerPrefab, GameClass("TournamentTierFiller"))->background =
        reinterpret_cast<Skarrow_UIWidget_t*>(m_Back);
    fillerPrefab->SetActive(false);
    GameObject* socialPrefab = Prefab("SocialPrefab", 30);
    AddScript<Skarrow_SizedWidgetHolder_t>(socialPrefab, GameClass("SizedWidgetHolder"));
    socialPrefab->SetActive(false);

    // The screen's prefab, inactive under the screens' resource path.
    GameObject* go = Make("TournamentScreen");
    go->SetActive(false);
    auto* prefab = AddScript<Skarrow_TournamentScreen_t>(go, GameClass("TournamentScreen"));
    // For now this points at the prefab, whose references are filled in below. After the tap the
    // same variable is set to the shown screen.
    Skarrow_TournamentScreen_t* screen = prefab;
    GameObject* list = Make("List", go);
    auto* panel = AddScript<Skarrow_UIPanel_t>(list, GameClass("UIPanel"));
    Skarrow_UIPanel_set_depth(panel, 2, nullptr);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The region is 150 high and a row is 30, so about five rows fit. The player is twelfth in the
    // ranking, so the list has to scroll to show that row.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 220, 150), nullptr);
    Skarrow_UIPanel_set_clipSoftness(panel, Vector2f(2, 2), nullptr);
    auto* scroll = AddScript<Skarrow_UIScrollView_t>(list, GameClass("TableScrollView"));
    scroll->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
    scroll->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
    screen->listView = AddScript<Skarrow_TableView_t>(list, GameClass("TableView"));
    screen->rowPrefab = M(rowPrefab);
    screen->headerPrefab = M(headerPrefab);
    screen->separatorPrefab = M(separatorPrefab);
    screen->fillerPrefab = M(fillerPrefab);
    screen->socialPrefab = M(socialPrefab);
    screen->loadingIndicator = M(Make("Loading", go));

    Register(std::string(SkarrowScreenTexts::kScreenPrefix) + "TournamentScreen", go);
    // The main screen with its button to the tournament screen (a 100 x 40 box at (-300, 300), the
    // screen pixel (212, 84) from the top), the top bar, the controller under the UI root.
    for (const char* name : {SkarrowScreenTexts::kMainScreenName, SkarrowScreenTexts::kTopBarScreenName})
    {
        GameObject* other = Make(name);
        AddScript<Skarrow_UIScreen_t>(other, TestClass("ProbeScreen"));
        other->SetActive(false);
        Register(std::string(SkarrowScreenTexts::kScreenPrefix) + name, other);
        // The top bar needs no button, so only the main screen goes on to the code below.
        if (std::string(name) != SkarrowScreenTexts::kMainScreenName)
            continue;
        GameObject* box = CreateGameObject("Tournament Button", "Transform", "BoxCollider", nullptr);
        SetParent(*box->GetTransform(), other->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*box->GetTransform(), Vector3f(-300.0f, 300.0f, 0.0f));
        // The box spans 100 by 40 around its centre. With the screen's centre at pixel (512, 384),
        // it covers x from 162 to 262 and y from 64 to 104, and the tap at (212, 84) hits the
        // middle.
        SetLocalScale(*box->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        auto* button = AddScript<Skarrow_ChangeScreenButton_t>(box, GameClass("ChangeScreenButton"));
        button->Kind = 0;
        // This must match the name registered after the screen prefix above; it is also the name
        // expected as the top screen after the tap.
        button->ScreenName = TsText("TournamentScreen");
    }
    GameObject* controllerRoot = Make("ScreenController", root);
    auto* controller = AddScript<Skarrow_ScreenController_t>(controllerRoot, GameClass("ScreenController"));
    AddScript<QorvObject>(controllerRoot, GameClass("MessageCenter"));
    controller->screenParent = M(Make("Screens", controllerRoot));
    controller->popupParent = M(Make("Popups", controllerRoot));
    controller->topBarParent = M(Make("Top", controllerRoot));
    AddEventCamera();
    Skarrow_ScreenController_SwitchTo(controller, TsText(SkarrowScreenTexts::kMainScreenName), nullptr);
    // One frame with the main screen shown, before the touch script starts.
    RunFrames(1);

    // The player taps the button: the controller shows the tournament screen, whose request goes
    // to the server, which answers while the frames run.
    std::vector<ShellEvent> events;
    // The first number on each line is the tick. The touch begins and ends at the same point,
    // which makes it a tap and not a drag.
    ASSERT_TRUE(ParseShellEvents("# opening the tournament screen\n"
                                 "1 touch began 1 212 84\n"
                                 "2 touch ended 1 212 84\n",
                                 events));
    // Tick 0 delivers nothing, ticks 1 and 2 deliver the tap, and tick 3 leaves one more frame for
    // the screen change.
    Play(events, 4);
    EXPECT_EQ(qorv::codegen::StringView(Skarrow_ScreenController_get_TopScreen(controller, nullptr)), u"TournamentScreen");
    screen = reinterpret_cast<Skarrow_TournamentScreen_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        SkarrowUI::TypeOf(GameClass("TournamentScreen")), nullptr));
    ASSERT_NE(screen, nullptr) << "the shown screen";
    // The controller shows a copy, so finding the prefab itself would mean the checks below look
    // at the wrong object.
    ASSERT_NE(screen, prefab);
    // The request may still be open after the four ticks. Waiting with the clock held keeps the
    // delayed effect from coming closer meanwhile.
    WaitForAnswer(service);
    EXPECT_NE(SkarrowTestRecord::Calls().find("views(completed=true"), std::string::npos)
        << "the screen's request ended";
    EXPECT_EQ(screen->Mode, 0);
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(screen->loadingIndicator, nullptr));
    const int32_t player = Skarrow_TournamentScreen_FindPlayerIndex(screen, nullptr);
    ASSERT_GE(player, 2);
    // Only 0.04 seconds pass, far less than the half-second delay, so the scroll position is
    // checked before the effect starts.
    Step(0.02, 2);
    Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(screen->listView, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->index, 0) << "scrolled to the player's row";

    // The delayed step (half a second) starts the effect; it ends within 2.2 seconds.
    Step(0.1, 6);
    // Six steps of 0.1 add 0.6 seconds, which passes the half-second delay. The number is already
    // stored at this point, while the effect is still running.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr), 12) << "played for tournament 12";
    // Another 2.5 seconds outlast the effect's 2.2, so the glow seen later cannot be left over
    // from the first run.
    Step(0.1, 25);
    // A second update plays nothing.
    Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted(Skarrow_TournamentUpdateRelay_get_Instance(nullptr), nullptr,
                                                            nullptr, nullptr);
    // These 0.7 seconds are chosen to fall inside a possible second effect: past its half-second
    // start but well before its end. A repeat would therefore still have the glow switched on when
    // it is checked.
    Step(0.1, 7);
    // The row is looked up again among the visible ones, and null would mean that the player's row
    // has left the view.
    Skarrow_TournamentParticipantRow_t* shown = Skarrow_TournamentScreen_FindVisiblePlayerRow(screen, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(
        reinterpret_cast<VexelEngine_Behaviour_t*>(shown->badgeGlowSprite), nullptr))
        << "no second effect";
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key12(m_Profile, nullptr), 12);
    // These frames run with the clock held, so the picture is taken from the same state that was
    // just checked.
    RunFrames(2);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("TournamentScreenGLES.png")), 0);
}
} // namespace SkarrowTournamentScreenGLESTests
