// The reward reveal screen (RewardRevealScreen.decl) in the running engine on a clock the tests
// advance: a code-built popup (a box prefab, a card prefab with its sections and labels, icons and
// tap areas) over the profile's pending rewards, revealed by scripted taps; the grant and the
// profile on disk, the refill, the rewards without a model, the back key, the jackpot threshold,
// the effects, the double offer's handlers, the store popups, the card's texts and the reward
// debug screen's grant.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/SupersonicBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/DoubleRewardOffer.h"
#include "Skarrow/FadingParticleEffect.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UISprite.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Runtime/Audio/AudioClip.h"
#include "Skarrow/SupersonicAds.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OptionDropdown.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardCard.h"
#include "Skarrow/RewardDebugScreen.h"
#include "Skarrow/RewardEffectRoutine.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RewardRevealScreen.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"

namespace
{
using Screen = Skarrow_RewardRevealScreen_t;
using Card = Skarrow_RewardCard_t;
using Record = Skarrow_RewardRecord_t;

double g_RevealClock = 0.0;
double RevealClock()
{
    return g_RevealClock;
}

constexpr double kFrame = 0.05;

class RewardReveal : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_RevealClock = 500.0;
        TimeManager::SetClock(&RevealClock);
        SkarrowUIScreenTest::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the reward reveal tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        ClearPending();
        m_StartCoins = Coins();
        m_StartKeys = Keys();
        for (int32_t i = 0; i < 3; ++i)
            m_StartCounters[i] = Skarrow_CounterArray_get_Item(Counters(), kCounters[i], nullptr);
        Skarrow_PendingRewards_Statics(GameClass("PendingRewards"))->listAll = true;
        BuildScreen();
    }
    // The saved profile keeps none of the tests' rewards for the next test.
    void TearDown() override
    {
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_Coins(m_Profile, m_StartCoins, nullptr);
            Skarrow_PlayerProfile_set_Keys(m_Profile, m_StartKeys, nullptr);
            for (int32_t i = 0; i < 3; ++i)
                Skarrow_CounterArray_set_Item(Counters(), kCounters[i], m_StartCounters[i], nullptr);
            ClearPending();
        }
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    void ClearPending()
    {
        auto* list = Skarrow_PlayerProfile_get_PendingRewards(m_Profile, nullptr);
        ASSERT_NE(list, nullptr);
        list->_size = 0;
        Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    }
    Skarrow_CounterArray_t* Counters() const { return Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr); }
    // The box and jackpot counters the reveal adds to.
    static constexpr int32_t kCounters[3] = {29, 33, 35};
    int32_t m_StartCoins = 0;
    int32_t m_StartKeys = 0;
    int32_t m_StartCounters[3] = {};

    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string()
                               : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
    }
    static std::string Localized(int32_t id) { return Utf8(Skarrow_Strings_Get(id, nullptr)); }
    static std::string Replace(std::string text, const std::string& mark, const std::string& value)
    {
        const size_t at = text.find(mark);
        return at == std::string::npos ? text : text.replace(at, mark.size(), value);
    }
    static std::string LabelText(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }

    static VexelEngine_Collider_t* Tap(const char* name, GameObject* parent)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return Managed<VexelEngine_Collider_t>(go->QueryComponent<BoxCollider>());
    }
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    VexelEngine_GameObject_t* Section(const char* name, GameObject* parent)
    {
        return Managed<VexelEngine_GameObject_t>(Make(name, parent));
    }
    // The card prefab: the card with its six sections and the labels the tests read.
    GameObject* MakeCardPrefab(Card** made = nullptr)
    {
        GameObject* prefab = MakeWithPanel("CardPrefab");
        Card* card = AddScript<Card>(prefab, GameClass("RewardCard"));
        if (made != nullptr)
            *made = card;
        card->plainSection = Section("Plain", prefab);
        card->jackpotSection = Section("Jackpot", prefab);
        card->goalSection = Section("Goal", prefab);
        card->levelSection = Section("Level", prefab);
        card->codeSection = Section("Code", prefab);
        card->doubleSection = Section("Double", prefab);
        card->mainLabel = Label("Main", prefab);
        card->subLabel = Label("Sub", prefab);
        card->jackpotTitleLabel = Label("JackpotTitle", prefab);
        card->jackpotAmountLabel = Label("JackpotAmount", prefab);
        card->doubleAmountLabel = Label("DoubleAmount", prefab);
        card->doubleItemLabel = Label("DoubleItem", prefab);
        card->doubleTitleLabel = Label("DoubleTitle", prefab);
        card->doubleSubLabel = Label("DoubleSub", prefab);
        card->codeCharsLabel = Label("CodeChars", prefab);
        card->codeLabel = Label("CodeLine", prefab);
        return prefab;
    }
    VexelEngine_GameObject_t* ParticlesPrefab(const char* name)
    {
        GameObject* prefab = Make(name);
        AddScript<Skarrow_FadingParticleEffect_t>(prefab, GameClass("FadingParticleEffect"));
        return Managed<VexelEngine_GameObject_t>(prefab);
    }
    void BuildScreen()
    {
        m_Root = MakeWithPanel("RewardReveal");
        m_Screen = AddScript<Screen>(m_Root, GameClass("RewardRevealScreen"));
        m_Screen->modelRoot = Managed<VexelEngine_GameObject_t>(Make("Models", m_Root));
        GameObject* box = Make("BoxPrefab");
        m_Screen->boxPrefabSmall = Managed<VexelEngine_GameObject_t>(box);
        m_Screen->boxPrefabLarge = Managed<VexelEngine_GameObject_t>(box);
        m_Screen->iconDefault = Managed<VexelEngine_GameObject_t>(Make("IconPrefab"));
        m_Screen->iconKeys = m_Screen->iconDefault;
        m_Screen->iconCoinsJackpot = Managed<VexelEngine_GameObject_t>(Make("JackpotIconPrefab"));
        m_CardPrefab = MakeCardPrefab();
        m_Screen->cardPrefab = Managed<VexelEngine_GameObject_t>(m_CardPrefab);
        m_Screen->openCollider = Tap("OpenTap", m_Root);
        m_Screen->continueCollider = Tap("ContinueTap", m_Root);
        m_Screen->doubleCollider = Tap("DoubleTap", m_Root);
        m_Screen->statusLabel = Label("Status", m_Root);
        m_Screen->coinBarLabel = Label("CoinBar", m_Root);
        m_Screen->flashWidget = reinterpret_cast<Skarrow_UIWidget_t*>(Label("Flash", m_Root));
        m_Screen->particlesPrefab = ParticlesPrefab("BoxParticles");
        m_Screen->goalParticlesPrefab = ParticlesPrefab("GoalParticles");
        m_Screen->sparkleParent = Managed<VexelEngine_GameObject_t>(MakeWithPanel("Sparkles", m_Root));
        Skarrow_RewardRevealScreen_Setup(m_Screen, nullptr);
    }

    Record* NewRecord(int32_t kind, int32_t rewardType, int32_t amount)
    {
        auto* record = qorv::codegen::New<Record>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = kind;
        record->rewardType = rewardType;
        record->amount = amount;
        return record;
    }
    Record* AddPending(int32_t kind, int32_t rewardType, int32_t amount)
    {
        Record* record = NewRecord(kind, rewardType, amount);
        Skarrow_PendingRewards_Add(record, true, nullptr);
        return record;
    }
    static int32_t Pending() { return Skarrow_PendingRewards_get_Count(nullptr); }
    int32_t Coins() const { return Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr); }
    int32_t Keys() const { return Skarrow_PlayerProfile_get_Keys(m_Profile, nullptr); }
    bool Visible() const { return SkarrowUI::Alive(m_Screen) && m_Screen->isVisible; }
    void Show() { Skarrow_RewardRevealScreen_Show(m_Screen, nullptr); }

    static QorvClass* GameObjectClass()
    {
        return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject");
    }
    bool ColliderEnabled() const { return VexelEngine_Collider_get_enabled_Wrapper(m_Screen->openCollider, nullptr); }
    bool DoubleTapEnabled() const { return VexelEngine_Collider_get_enabled_Wrapper(m_Screen->doubleCollider, nullptr); }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Frame();
    }
    static void Frame()
    {
        g_RevealClock += kFrame;
        RunFrames(1);
    }
    // Frames until the condition holds; false after `seconds` without it.
    static bool RunUntil(const std::function<bool()>& done, double seconds = 20.0)
    {
        for (double waited = 0.0; waited < seconds; waited += kFrame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // The current reward from its box tap to the prompt that continues, then the continue tap.
    void RevealOne()
    {
        if (m_Screen->openCollider != nullptr && !m_Screen->opening)
            Skarrow_RewardRevealScreen_OnOpenTapped(m_Screen, nullptr);
        ASSERT_TRUE(RunUntil([&] { return m_Screen->waitingForTap; })) << "the reveal reaches its end";
        Skarrow_RewardRevealScreen_OnContinueTapped(m_Screen, nullptr);
        Frame();
    }
    void PressBack()
    {
        GetInputManager().SetKeyState(27, true);
        Skarrow_RewardRevealScreen_Update(m_Screen, nullptr);
        GetInputManager().SetKeyState(27, false);
    }
    static float TimeScale() { return VexelEngine_Time_get_timeScale_Wrapper(nullptr); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_CardPrefab = nullptr;
    Screen* m_Screen = nullptr;
};

// Five pending records, each revealed by a box tap and a continue tap: each is granted once and
// leaves the pending list, and the popup closes after the last.
TEST_F(RewardReveal, AScriptedRevealGrantsEachPendingRecordOnceAndCloses)
{
    AddPending(1, 1, 100);
    AddPending(2, 1, 250);
    AddPending(4, 6, 2);
    AddPending(5, 6, 1);
    AddPending(1, 1, 50);
    const int32_t coins = Coins();
    const int32_t keys = Keys();
    Show();
    ASSERT_TRUE(Visible());
    ASSERT_EQ(m_Screen->rewardCount, 5);
    const int32_t coinSteps[] = {100, 350, 350, 350, 400};
    const int32_t keySteps[] = {0, 0, 2, 3, 3};
    for (int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Screen->currentIndex, i);
        RevealOne();
        EXPECT_EQ(Pending(), 4 - i);
        EXPECT_EQ(Coins(), coins + coinSteps[i]);
        EXPECT_EQ(Keys(), keys + keySteps[i]);
        if (i < 4)
        {
            ASSERT_TRUE(RunUntil([&] { return ColliderEnabled(); })) << "the next box becomes tappable";
        }
    }
    EXPECT_FALSE(Visible()) << "the popup closes after the last reward";
    EXPECT_FALSE(Skarrow_PendingRewards_Statics(GameClass("PendingRewards"))->listAll);
}

// With listAll set, a record that became pending during the reveal is shown after the last one;
// then the popup closes.
TEST_F(RewardReveal, WithListAllAndMoreRecordsTheScreenRefills)
{
    AddPending(1, 1, 10);
    Show();
    ASSERT_FALSE(m_Screen->hasMore);
    Skarrow_RewardRevealScreen_OnOpenTapped(m_Screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return m_Screen->waitingForTap; }));
    AddPending(2, 6, 4);
    const int32_t keys = Keys();
    Skarrow_RewardRevealScreen_OnContinueTapped(m_Screen, nullptr);
    Frame();
    ASSERT_TRUE(Visible()) << "refilled";
    EXPECT_EQ(m_Screen->rewardCount, 1);
    RevealOne();
    EXPECT_EQ(Keys(), keys + 4);
    EXPECT_EQ(Pending(), 0);
    EXPECT_FALSE(Visible());
}

// Without listAll the first round shows only the most recently added record; a box's tokens and a
// mission set's coins pending together are still both revealed, each granted once, and the popup
// closes with nothing left pending.
TEST_F(RewardReveal, WithoutListAllEveryPendingRecordIsRevealedAndGrantedOnce)
{
    Skarrow_PendingRewards_Statics(GameClass("PendingRewards"))->listAll = false;
    QorvArray* tokens = Skarrow_PlayerProfile_get_CollectedTokens(m_Profile, nullptr);
    ASSERT_NE(tokens, nullptr);
    ASSERT_GT(qorv::codegen::ArrayLength(tokens), 1);
    const int32_t startTokens = qorv::codegen::ArrayElement<int32_t>(tokens, 1);
    Record* box = AddPending(1, 3, 2);
    box->character = 1;
    AddPending(2, 1, 1000);
    const int32_t coins = Coins();
    Show();
    ASSERT_TRUE(Visible());
    EXPECT_EQ(m_Screen->rewardCount, 1) << "the first round holds the most recently added record";
    int32_t rounds = 0;
    while (Visible() && rounds < 4)
    {
        ++rounds;
        RevealOne();
        RunUntil([&] { return !Visible() || ColliderEnabled(); });
    }
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Coins(), coins + 1000);
    tokens = Skarrow_PlayerProfile_get_CollectedTokens(m_Profile, nullptr);
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(tokens, 1), startTokens + 2);
    EXPECT_FALSE(Skarrow_PendingRewards_Statics(GameClass("PendingRewards"))->listAll);
    qorv::codegen::ArrayElement<int32_t>(tokens, 1) = startTokens;
    Skarrow_PlayerProfile_Save(m_Profile, nullptr);
}

// A record the grant refuses (a token reward of no character) stays pending, and the popup closes
// after it instead of showing it again and again.
TEST_F(RewardReveal, ARefusedRecordStaysPendingAndDoesNotBringThePopupBack)
{
    Record* refused = AddPending(1, 3, 5);
    refused->character = 999;
    LogCapture log;
    Show();
    RevealOne();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Pending(), 1);
    EXPECT_TRUE(log.Contains("names no character"));
    log.Clear();
}

// Kinds without a model (3, 7, 8, 9) open at once; a box waits for its tap.
TEST_F(RewardReveal, RewardsWithoutAModelOpenAtOnce)
{
    struct Case
    {
        int32_t kind;
        bool opensAtOnce;
    };
    for (const Case c : {Case{3, true}, Case{7, true}, Case{8, true}, Case{9, true}, Case{1, false}, Case{2, false}})
    {
        SCOPED_TRACE(c.kind);
        AddPending(c.kind, 6, 1);
        Show();
        EXPECT_EQ(m_Screen->opening, c.opensAtOnce);
        EXPECT_EQ(Skarrow_RewardRevealScreen_HasModel(m_Screen, 0, nullptr), !c.opensAtOnce);
        RevealOne();
        EXPECT_EQ(Pending(), 0);
        EXPECT_FALSE(Visible());
    }
}

// While the popup shows the game runs at the normal time scale; the scale from before comes back
// when it hides.
TEST_F(RewardReveal, TheTimeScaleIsNormalWhileShownAndComesBackOnHide)
{
    Skarrow_TimeScaleUtil_SetTimeScale(0.5f, nullptr);
    AddPending(3, 6, 1);
    Show();
    EXPECT_EQ(TimeScale(), 1.0f);
    RevealOne();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(TimeScale(), 0.5f);
    Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
}

// A stop of the player after the third grant: the profile read from disk holds the three rewards
// granted and the other two pending.
TEST_F(RewardReveal, AStopAfterTheThirdGrantLeavesTwoPendingAndThreeGranted)
{
    const int32_t coins = Coins();
    for (int32_t amount : {10, 20, 30, 40, 50})
        AddPending(1, 1, amount);
    Show();
    for (int32_t i = 0; i < 2; ++i)
    {
        RevealOne();
        ASSERT_TRUE(RunUntil([&] { return ColliderEnabled(); }));
    }
    Skarrow_RewardRevealScreen_OnOpenTapped(m_Screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Pending() == 2; }));
    DestroyObjectImmediate(m_Root);
    Skarrow_PlayerProfile_Load(m_Profile, nullptr);
    EXPECT_EQ(Pending(), 2);
    EXPECT_EQ(Coins(), coins + 60);
}

// No pending rewards: an error and the popup closes.
TEST_F(RewardReveal, NoPendingRewardsLogsAnErrorAndCloses)
{
    LogCapture log;
    Show();
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(m_Screen->hasMore);
    EXPECT_TRUE(log.Contains("no pending rewards"));
    log.Clear();
}

// The back key opens the box, speeds a coin count-up up four times (not a jackpot's) and, at the
// end, continues.
TEST_F(RewardReveal, TheBackKeyOpensSpeedsTheCountUpAndContinues)
{
    struct Case
    {
        int32_t kind;
        int32_t amount;
        float speed;
    };
    const int32_t largeJackpot = Skarrow_RewardGenerator_JackpotAmount(1, nullptr);
    for (const Case c : {Case{1, 1000, 4.0f}, Case{2, largeJackpot, 1.0f}})
    {
        SCOPED_TRACE(c.amount);
        AddPending(c.kind, 1, c.amount);
        const int32_t coins = Coins();
        Show();
        PressBack();
        EXPECT_TRUE(m_Screen->opening) << "the back key opened the box";
        ASSERT_TRUE(RunUntil([&] { return Coins() == coins + c.amount; })) << "granted";
        ASSERT_TRUE(m_Screen->countingUp);
        PressBack();
        EXPECT_EQ(TimeScale(), c.speed);
        ASSERT_TRUE(RunUntil([&] { return m_Screen->waitingForTap; }));
        EXPECT_EQ(TimeScale(), 1.0f) << "the normal scale once the count-up is over";
        PressBack();
        EXPECT_TRUE(m_Screen->tapReceived);
        Frame();
        EXPECT_FALSE(Visible()) << "the back key continued";
    }
}

// The large box's jackpot amount itself is a jackpot (>=) but no big win (>).
TEST_F(RewardReveal, TheThresholdAmountIsAJackpotButNoBigWin)
{
    const int32_t large = Skarrow_RewardGenerator_JackpotAmount(1, nullptr);
    const int32_t small = Skarrow_RewardGenerator_JackpotAmount(0, nullptr);
    struct Case
    {
        int32_t kind;
        int32_t rewardType;
        int32_t amount;
        bool jackpot;
    };
    const Case cases[] = {{2, 1, large, true},      {5, 1, large - 1, false}, {13, 1, large, true},
                          {1, 1, small, true},      {4, 1, small - 1, false}, {3, 1, large, false},
                          {2, 6, large, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        m_Screen->jackpot = false;
        EXPECT_EQ(Skarrow_RewardRevealScreen_IsJackpot(m_Screen, NewRecord(c.kind, c.rewardType, c.amount), nullptr),
                  c.jackpot);
        EXPECT_EQ(m_Screen->jackpot, c.jackpot);
    }
    EXPECT_FALSE(Skarrow_RewardRevealScreen_IsBigWin(large, nullptr));
    EXPECT_TRUE(Skarrow_RewardRevealScreen_IsBigWin(large + 1, nullptr));
}

// A tap the back key delivered is taken once: false, then the waiting state again.
TEST_F(RewardReveal, IsWaitingForTapAnswersFalseOnceAfterABackKeyTap)
{
    m_Screen->waitingForTap = true;
    EXPECT_TRUE(Skarrow_RewardRevealScreen_IsWaitingForTap(m_Screen, nullptr));
    PressBack();
    EXPECT_TRUE(m_Screen->tapReceived);
    EXPECT_FALSE(Skarrow_RewardRevealScreen_IsWaitingForTap(m_Screen, nullptr));
    EXPECT_FALSE(m_Screen->tapReceived);
    EXPECT_TRUE(Skarrow_RewardRevealScreen_IsWaitingForTap(m_Screen, nullptr));
}

TEST_F(RewardReveal, CountUpDurationGrowsWithTheAmountUpToFourSeconds)
{
    struct Case
    {
        int32_t to, from;
        float factor, seconds;
    };
    for (const Case c : {Case{1000, 0, 1.0f, 1.525f}, Case{200000, 0, 0.5f, 2.0f}, Case{0, 0, 1.0f, 1.5f},
                         Case{100000, 0, 1.0f, 4.0f}, Case{600, 300, 0.5f, 0.75375f}})
        EXPECT_NEAR(Skarrow_RewardRevealScreen_CountUpDuration(c.to, c.from, c.factor, nullptr), c.seconds, 1e-5f)
            << c.to << " " << c.from;
}

// FadeAlpha of no duration reaches its target on its first step and ends on the next; MoveTo on a
// destroyed transform ends at once, without a log.
TEST_F(RewardReveal, AFadeOfNoDurationAndAMoveOfAGoneObjectEndAtOnce)
{
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(Label("Faded", m_Root));
    Skarrow_UIWidget_set_alpha(widget, 0.0f, nullptr);
    auto* fade = reinterpret_cast<Skarrow_RewardEffectRoutine_t*>(
        Skarrow_RewardRevealScreen_FadeAlpha(m_Screen, widget, 0.0f, 1.0f, nullptr));
    EXPECT_TRUE(Skarrow_RewardEffectRoutine_MoveNext(fade, nullptr));
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(widget, nullptr), 1.0f);
    EXPECT_FALSE(Skarrow_RewardEffectRoutine_MoveNext(fade, nullptr));

    GameObject* gone = Make("Gone");
    auto* transform = Managed<VexelEngine_Transform_t>(gone->GetTransform());
    DestroyObjectImmediate(gone);
    LogCapture log;
    auto* move = reinterpret_cast<Skarrow_RewardEffectRoutine_t*>(
        Skarrow_RewardRevealScreen_MoveTo(m_Screen, transform, 1.0f, Vector3f(1.0f, 2.0f, 3.0f), nullptr));
    EXPECT_FALSE(Skarrow_RewardEffectRoutine_MoveNext(move, nullptr));
    EXPECT_EQ(log.Messages().size(), 0u);
}

// Two colour changes share the screen's pulse time: the second restarts it and both advance it,
// so both end together, early.
TEST_F(RewardReveal, TwoColourChangesShareThePulseTime)
{
    auto* a = reinterpret_cast<Skarrow_UIWidget_t*>(Label("A", m_Root));
    auto* b = reinterpret_cast<Skarrow_UIWidget_t*>(Label("B", m_Root));
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    auto* first = reinterpret_cast<Skarrow_RewardEffectRoutine_t*>(
        Skarrow_RewardRevealScreen_ChangeColour(m_Screen, a, black, white, 1.0f, false, nullptr));
    auto* second = reinterpret_cast<Skarrow_RewardEffectRoutine_t*>(
        Skarrow_RewardRevealScreen_ChangeColour(m_Screen, b, black, white, 1.0f, false, nullptr));
    auto* host = reinterpret_cast<VexelEngine_CilBehaviour_t*>(m_Screen);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(host, reinterpret_cast<QorvObject*>(first), nullptr);
    ASSERT_TRUE(RunUntil([&] { return m_Screen->pulseTime >= 0.5f; }));
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(host, reinterpret_cast<QorvObject*>(second), nullptr);
    EXPECT_LT(m_Screen->pulseTime, 0.1f) << "restarted";
    int32_t frames = 0;
    while ((first->state >= 0 || second->state >= 0) && frames < 100)
    {
        Frame();
        ++frames;
    }
    EXPECT_LE(frames * kFrame, 0.65) << "both advance the shared time: they end early, together";
    EXPECT_GE(frames * kFrame, 0.35);
}

// The double of coins counts the card from the amount to twice the amount and grants the amount a
// second time without touching the pending list; a handler after the close does nothing.
TEST_F(RewardReveal, DoublingCoinsCountsFromTheAmountToTwiceIt)
{
    Record* reward = AddPending(1, 1, 300);
    Card* card = nullptr;
    MakeCardPrefab(&card);
    m_Screen->pendingDouble = reward;
    m_Screen->pendingDoubleCard = card;
    const int32_t coins = Coins();
    Skarrow_RewardRevealScreen_DoubleCoins(m_Screen, reward, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !DoubleTapEnabled(); })) << "the double runs";
    std::vector<std::string> shown;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            const std::string now = LabelText(card->doubleAmountLabel);
            if (shown.empty() || shown.back() != now)
                shown.push_back(now);
            return DoubleTapEnabled();
        }));
    EXPECT_EQ(Coins(), coins + 300);
    EXPECT_EQ(Pending(), 1) << "the second grant leaves the pending list alone";
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), Utf8(Skarrow_RewardCard_CoinsText(300, nullptr))) << "shown by the doubled card first";
    EXPECT_EQ(shown.back(), Utf8(Skarrow_RewardCard_CoinsText(600, nullptr)));
    EXPECT_EQ(LabelText(m_Screen->coinBarLabel), std::to_string(coins + 300));

    // After the close no double is pending: a late handler does nothing.
    Skarrow_PendingRewards_Statics(GameClass("PendingRewards"))->listAll = false;
    m_Screen->hasMore = false;
    Skarrow_RewardRevealScreen_ShowNextOrClose(m_Screen, nullptr);
    EXPECT_EQ(m_Screen->pendingDouble, nullptr);
    const int32_t after = Coins();
    Skarrow_RewardRevealScreen_DoubleCoins(m_Screen, reward, nullptr);
    Frames(40);
    EXPECT_EQ(Coins(), after);
}

// The reveal over the mediation network's facade and the fake ad network: the offer shows after
// the coin grant, the accepted and finished video runs the coin handler, and the card counts from
// the amount to twice the amount.
class RewardRevealOffer : public RewardReveal
{
protected:
    void SetUp() override
    {
        RewardReveal::SetUp();
        SetRuntimePlatformForTests(8);
        SupersonicStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        SkarrowTestAgeGate::Lift();
        Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
        m_Offer = AddScript<Skarrow_DoubleRewardOffer_t>(Make("DoubleOffer", m_Root), GameClass("DoubleRewardOffer"));
        m_Offer->offerObject = Managed<VexelEngine_GameObject_t>(Make("DoubleButton", m_Root));
        m_Screen->doubleOffer = m_Offer;
    }
    void TearDown() override
    {
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        SkarrowTestAgeGate::Lift();
        SupersonicStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        RewardReveal::TearDown();
    }
    // One turn of the run loop and one frame: the fake network's due answer reaches the facade.
    static bool RunWithNetwork(const std::function<bool()>& done)
    {
        return RunUntil(
            [&]
            {
                bridge::EndRunLoopTurn();
                return done();
            });
    }
    Skarrow_DoubleRewardOffer_t* m_Offer = nullptr;
};

TEST_F(RewardRevealOffer, TheAcceptedVideoCountsTheCoinsToTwiceTheAmount)
{
    fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, true, 0);
    ASSERT_TRUE(RunWithNetwork([] { return Skarrow_DoubleRewardOffer_IsVideoReady(nullptr); }));
    AddPending(1, 1, 300);
    const int32_t coins = Coins();
    Show();
    Skarrow_RewardRevealScreen_OnOpenTapped(m_Screen, nullptr);
    ASSERT_TRUE(RunWithNetwork([&] { return m_Screen->waitingForTap; }));
    EXPECT_EQ(Coins(), coins + 300);
    ASSERT_NE(m_Screen->pendingDouble, nullptr) << "the offer was shown";
    Card* card = m_Screen->pendingDoubleCard;
    ASSERT_TRUE(SkarrowUI::Alive(card));
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, true, false, "double", 1});
    Skarrow_DoubleRewardOffer_OnAccept(m_Offer, nullptr);
    ASSERT_TRUE(RunWithNetwork([&] { return Coins() == coins + 600; })) << "the second grant";
    ASSERT_TRUE(RunWithNetwork([&] { return DoubleTapEnabled() && LabelText(card->doubleAmountLabel) ==
                                                                         Utf8(Skarrow_RewardCard_CoinsText(600, nullptr)); }));
    Skarrow_RewardRevealScreen_OnContinueTapped(m_Screen, nullptr);
    Frame();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(Coins(), coins + 600);
}

TEST_F(RewardReveal, AStorePopupOfAnUnknownButtonLogsAndChangesNothing)
{
    AddPending(1, 1, 10);
    Show();
    ASSERT_TRUE(ColliderEnabled());
    LogCapture log;
    Skarrow_RewardRevealScreen_OpenStorePopup(m_Screen, 3, nullptr);
    EXPECT_TRUE(log.Contains("no store popup 3"));
    log.Clear();
    EXPECT_TRUE(ColliderEnabled());
    EXPECT_TRUE(VexelEngine_Collider_get_enabled_Wrapper(m_Screen->continueCollider, nullptr));
    Skarrow_RewardRevealScreen_OpenStorePopup(m_Screen, 1, nullptr);
    EXPECT_FALSE(ColliderEnabled());
    Skarrow_RewardRevealScreen_OnPopupClosed(m_Screen, Text("OtherPopup"), nullptr);
    EXPECT_FALSE(ColliderEnabled()) << "another popup's close restores nothing";
    Skarrow_RewardRevealScreen_OnPopupClosed(m_Screen, Text("BoxStorePopup"), nullptr);
    EXPECT_TRUE(ColliderEnabled());
}

// The card's texts: one key and more, no tokens left and some, the code's separators.
TEST_F(RewardReveal, TheCardTextsOfKeysTokensAndCodes)
{
    EXPECT_EQ(Utf8(Skarrow_RewardCard_KeysText(1, nullptr)), Replace(Localized(876), "{0}", "1"));
    EXPECT_EQ(Utf8(Skarrow_RewardCard_KeysText(2, nullptr)), Replace(Localized(875), "{0}", "2"));
    EXPECT_NE(Localized(875), Localized(876));
    const std::string name = Localized(Skarrow_CharacterCatalog_Get(1, nullptr)->nameTextId);
    EXPECT_EQ(Utf8(Skarrow_RewardCard_TokensLeftText(1, 0, nullptr)), Replace(Localized(869), "{0}", name));
    EXPECT_EQ(Utf8(Skarrow_RewardCard_TokensLeftText(1, 3, nullptr)),
              Replace(Replace(Localized(868), "{0}", "3"), "{1}", name));
    struct Case
    {
        const char* code;
        const char* shown;
    };
    for (const Case c : {Case{"A", "A"}, Case{"", ""}, Case{"AB7", "A - B - 7"}})
        EXPECT_EQ(Utf8(Skarrow_RewardCard_SeparatedCode(Text(c.code), nullptr)), c.shown) << c.code;
    EXPECT_EQ(Utf8(Skarrow_RewardCard_CoinsText(1234567, nullptr)), Replace(Localized(874), "{0}", "1,234,567"));
}

// The code card's line and its shadow take their colours from the game's palette: the line's
// name and value in code colours 0 and 1, the shadow's in colours 3 and 2, each as six hexadecimal
// digits of the toolkit's colour markup; the code's characters stand apart.
TEST_F(RewardReveal, TheCodeCardColoursComeFromThePalette)
{
    Card* card = nullptr;
    GameObject* prefab = MakeCardPrefab(&card);
    card->codeShadowLabel = Label("CodeShadow", prefab);
    Skarrow_RewardCard_ShowCode(card, 42, Text("XY"), nullptr);
    auto hex = [](int32_t index)
    {
        const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
        char text[7];
        std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
        return std::string(text);
    };
    const std::string line = LabelText(card->codeLabel);
    const std::string shadow = LabelText(card->codeShadowLabel);
    const struct
    {
        const std::string& text;
        int32_t name;
        int32_t value;
    } cases[] = {{line, 262, 18}, {shadow, 119, 110}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text.rfind("[" + hex(c.name) + "]" + Localized(1259), 0), 0u);
        EXPECT_NE(c.text.find("[" + hex(c.value) + "]42[-]"), std::string::npos);
        EXPECT_NE(c.text.find("[" + hex(c.name) + "]" + Localized(1263)), std::string::npos);
    }
    EXPECT_NE(line, shadow);
    EXPECT_EQ(LabelText(card->codeCharsLabel), "X - Y");
    EXPECT_TRUE(SkarrowUI::Alive(card->codeSection));
}

// The icon of each reward: the level icons by value1 (the last one beyond the end), the goal icons
// by optionB, the jackpot coins, the items, the character tokens, the unlocks (an unknown one
// logged), keys and boards.
TEST_F(RewardReveal, EachRewardGetsItsIcon)
{
    auto icons = [&](const char* name, int32_t count)
    {
        QorvArray* array = qorv::codegen::NewArray(GameObjectClass(), count);
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(array, i) =
                Managed<VexelEngine_GameObject_t>(Make((std::string(name) + std::to_string(i)).c_str()));
        return array;
    };
    m_Screen->iconLevels = icons("Level", 3);
    m_Screen->iconGoal = icons("Goal", 3);
    m_Screen->iconCharacterTokens = icons("Tokens", 4);
    m_Screen->iconUnlocks = icons("Unlock", 8);
    m_Screen->iconItem3 = Managed<VexelEngine_GameObject_t>(Make("Item3"));
    m_Screen->iconType7 = Managed<VexelEngine_GameObject_t>(Make("Board"));
    m_Screen->iconKeys = Managed<VexelEngine_GameObject_t>(Make("Keys"));
    auto element = [](QorvArray* array, int32_t i) { return qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(array, i); };
    const int32_t large = Skarrow_RewardGenerator_JackpotAmount(1, nullptr);
    struct Case
    {
        int32_t kind, rewardType, amount, value1, optionB, itemType, character, optionA;
        VexelEngine_GameObject_t* icon;
    };
    const Case cases[] = {
        {11, 10, 0, 1, 0, 0, 0, 0, element(m_Screen->iconLevels, 0)},
        {11, 10, 0, 3, 0, 0, 0, 0, element(m_Screen->iconLevels, 2)},
        {11, 10, 0, 9, 0, 0, 0, 0, element(m_Screen->iconLevels, 2)},
        {10, 1, 0, 1, 2, 0, 0, 0, element(m_Screen->iconGoal, 1)},
        {10, 1, 0, 1, 4, 0, 0, 0, m_Screen->iconDefault},
        {2, 1, large, 1, 0, 0, 0, 0, m_Screen->iconCoinsJackpot},
        {2, 1, large - 1, 1, 0, 0, 0, 0, m_Screen->iconDefault},
        {1, 2, 1, 1, 0, 3, 0, 0, m_Screen->iconItem3},
        {1, 3, 1, 1, 0, 0, 2, 0, element(m_Screen->iconCharacterTokens, 1)},
        {1, 3, 1, 1, 0, 0, 9, 0, m_Screen->iconDefault},
        {1, 4, 1, 1, 0, 0, 0, 7, element(m_Screen->iconUnlocks, 7)},
        {1, 6, 1, 1, 0, 0, 0, 0, m_Screen->iconKeys},
        {7, 7, 1, 1, 0, 0, 0, 0, m_Screen->iconType7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.rewardType));
        Record* record = NewRecord(c.kind, c.rewardType, c.amount);
        record->value1 = c.value1;
        record->optionB = c.optionB;
        record->itemType = c.itemType;
        record->character = c.character;
        record->optionA = c.optionA;
        EXPECT_EQ(Skarrow_RewardRevealScreen_GetRewardIcon(m_Screen, record, nullptr), c.icon);
    }
    LogCapture log;
    Record* unknown = NewRecord(1, 4, 1);
    unknown->optionA = 8;
    EXPECT_EQ(Skarrow_RewardRevealScreen_GetRewardIcon(m_Screen, unknown, nullptr), m_Screen->iconDefault);
    EXPECT_TRUE(log.Contains("8 is no unlock with an icon"));
    log.Clear();
}

// A goal of option 4 has no kind line; a level of index 5 shows the note in place of the prize.
TEST_F(RewardReveal, TheGoalAndLevelSectionsOfTheCard)
{
    Card* card = nullptr;
    GameObject* cardObject = MakeCardPrefab(&card);
    card->goalTitleLabel = Label("GoalTitle", cardObject);
    card->goalKindLabel = Label("GoalKind", cardObject);
    card->goalAmountLabel = Label("GoalAmount", cardObject);
    card->levelTitleLabel = Label("LevelTitle", cardObject);
    card->levelTypeLabel = Label("LevelType", cardObject);
    card->levelNumberLabel = Label("LevelNumber", cardObject);
    card->levelTextLabel = Label("LevelText", cardObject);
    card->levelNameLabel = Label("LevelName", cardObject);
    card->levelNoteLabel = Label("LevelNote", cardObject);
    for (int32_t option : {1, 2, 3, 4, 0})
    {
        Skarrow_RewardCard_ShowGoal(card, Text("Goal"), 25, option, nullptr);
        EXPECT_EQ(LabelText(card->goalKindLabel), option >= 1 && option <= 3 ? Localized(1018 + option) : "") << option;
        EXPECT_EQ(LabelText(card->goalAmountLabel), "+25");
    }
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(card->goalSection, nullptr));
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(card->plainSection, nullptr));
    auto shown = [](Skarrow_UILabel_t* label)
    { return VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(label), nullptr); };
    Skarrow_RewardCard_ShowLevel(card, 7, 2, 12, nullptr);
    EXPECT_EQ(LabelText(card->levelTypeLabel), Localized(1049));
    EXPECT_EQ(LabelText(card->levelNumberLabel), "7");
    EXPECT_EQ(LabelText(card->levelTextLabel), Replace(Localized(1053), "{0}", "12"));
    EXPECT_TRUE(shown(card->levelNameLabel));
    EXPECT_FALSE(shown(card->levelNoteLabel));
    Skarrow_RewardCard_ShowLevel(card, 7, 5, 12, nullptr);
    EXPECT_EQ(LabelText(card->levelTypeLabel), Localized(1217));
    EXPECT_EQ(LabelText(card->levelNoteLabel), Localized(1218));
    EXPECT_FALSE(shown(card->levelNameLabel));
    EXPECT_TRUE(shown(card->levelNoteLabel));
    EXPECT_FLOAT_EQ(Skarrow_RewardCard_get_Alpha(card, nullptr), 0.0f) << "left for the screen to fade in";
}

// Item types and characters the catalogues do not know show the amount alone and log, instead of
// ending the reveal.
TEST_F(RewardReveal, UnknownItemsAndCharactersShowTheAmountAndLog)
{
    LogCapture log;
    EXPECT_EQ(Utf8(Skarrow_RewardCard_ConsumableText(999, 5, nullptr)), "5");
    EXPECT_EQ(Utf8(Skarrow_RewardCard_TokensText(999, 7, nullptr)), "7");
    EXPECT_TRUE(log.Contains("item type 999"));
    EXPECT_TRUE(log.Contains("character 999"));
    EXPECT_EQ(Utf8(Skarrow_RewardCard_UnlockText(12, nullptr)), "");
    EXPECT_TRUE(log.Contains("unlock type 12 is no unlock"));
    log.Clear();
}

// The debug screen's Grant of a record the pending list refuses (kind 0, a board) marks no board
// owned; kind 7 shows only group A.
TEST_F(RewardReveal, TheDebugGrantOfARefusedRecordGrantsNothing)
{
    using Boards = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Boolean_t, int32_t, bool>;
    Record* record = Skarrow_RewardDebugScreen_Statics(GameClass("RewardDebugScreen"))->currentRecord;
    ASSERT_NE(record, nullptr);
    record->kind = 0;
    record->rewardType = 7;
    record->board = 3;
    const int32_t owned = Boards::Count(Skarrow_PlayerProfile_get_OwnedBoards(m_Profile, nullptr));
    Skarrow_RewardDebugScreen_Grant(nullptr);
    EXPECT_EQ(Boards::Count(Skarrow_PlayerProfile_get_OwnedBoards(m_Profile, nullptr)), owned);
    EXPECT_EQ(Pending(), 0);
    record->kind = 7;
    record->rewardType = 6;
    Skarrow_RewardDebugScreen_Grant(nullptr);
    EXPECT_EQ(Pending(), 1) << "a record with a kind and a reward type is taken";

    GameObject* go = Make("RewardDebug");
    auto* screen = AddScript<Skarrow_RewardDebugScreen_t>(go, GameClass("RewardDebugScreen"));
    GameObject* groups[5];
    VexelEngine_GameObject_t** fields[] = {&screen->groupA, &screen->groupB, &screen->groupC, &screen->groupD,
                                           &screen->groupE};
    for (int32_t i = 0; i < 5; ++i)
    {
        groups[i] = Make(("Group" + std::to_string(i)).c_str(), go);
        *fields[i] = Managed<VexelEngine_GameObject_t>(groups[i]);
    }
    screen->kindList = AddScript<Skarrow_OptionDropdown_t>(Make("Kinds", go), GameClass("OptionDropdown"));
    Skarrow_OptionDropdown_set_Value(screen->kindList, Text("7"), nullptr);
    Skarrow_RewardDebugScreen_OnKindChanged(screen, nullptr);
    EXPECT_EQ(record->kind, 7);
    const bool shown[] = {true, false, false, false, false};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(groups[i]->IsActive(), shown[i]) << i;
}
} // namespace

namespace
{
// The particle group put into the first holder plays (after its warm-up) for the kinds that want it
// and stops for the others; without a particle prefab the reveal logs and goes on.
TEST_F(RewardReveal, TheBoxParticlesPlayForTheKindsThatWantThem)
{
    const struct
    {
        int32_t kind;
        bool playing;
    } cases[] = {{1, false}, {2, true}, {4, true}, {5, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ClearPending();
        AddPending(c.kind, 6, 1);
        Show();
        ASSERT_TRUE(SkarrowUI::Alive(m_Screen->particles));
        EXPECT_EQ(Skarrow_FadingParticleEffect_get_IsPlaying(m_Screen->particles, nullptr), c.playing);
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(m_Screen->particles);
        auto* holder = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(m_Screen->holders, 0);
        EXPECT_EQ(VexelEngine_Transform_get_parent(transform, nullptr),
                  VexelEngine_GameObject_get_transform_Wrapper(holder, nullptr));
        const Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
        EXPECT_FLOAT_EQ(at.z, 180.0f);
        Skarrow_RewardRevealScreen_Hide(m_Screen, nullptr);
    }
    ClearPending();
    AddPending(1, 6, 1);
    m_Screen->goalParticlesPrefab = nullptr;
    LogCapture log;
    Show();
    EXPECT_TRUE(log.Contains("a particle prefab is not set"));
    EXPECT_EQ(m_Screen->particles, nullptr);
    log.Clear();
    RevealOne();
    EXPECT_EQ(Pending(), 0) << "the reveal goes on without particles";
}

// Kinds 3 to 6 start the rising sparkles: twelve sprites in the area that rise by their speed and
// come back at the bottom above the top; stopping them ends the routine and removes the sprites.
TEST_F(RewardReveal, SparklesRiseForKindsThreeToSixAndStopWithTheirSprites)
{
    AddPending(4, 6, 1);
    // The routine's first step, run as it starts, makes the sprites in the area.
    Show();
    ASSERT_TRUE(m_Screen->sparklesRunning);
    ASSERT_NE(m_Screen->sparkles, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(m_Screen->sparkles), 12);
    auto sprite = [&](int32_t i) { return qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(m_Screen->sparkles, i); };
    auto position = [&](int32_t i) {
        return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(sprite(i)), nullptr);
    };
    std::vector<float> before;
    for (int32_t i = 0; i < 12; ++i)
    {
        ASSERT_TRUE(SkarrowUI::Alive(sprite(i)));
        EXPECT_EQ(VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(sprite(i)), nullptr),
                  VexelEngine_GameObject_get_transform_Wrapper(m_Screen->sparkleParent, nullptr));
        const float speed = qorv::codegen::ArrayElement<float>(m_Screen->sparkleSpeeds, i);
        EXPECT_GE(speed, 600.0f);
        EXPECT_LT(speed, 2000.0f);
        EXPECT_NEAR(Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(sprite(i)), nullptr),
                    0.3f + 0.6f * speed / 2000.0f, 1e-4f);
        const Vector3f at = position(i);
        EXPECT_GE(at.x, -150.0f);
        EXPECT_LE(at.x, 150.0f);
        EXPECT_GE(at.y, -225.0f);
        EXPECT_LE(at.y, 700.0f);
        before.push_back(at.y);
    }
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(sprite(0)), Vector3f(10.0f, 701.0f, 0.0f), nullptr);
    before[0] = 701.0f;
    Frame();
    EXPECT_FLOAT_EQ(position(0).y, -225.0f) << "a sparkle above the top comes back at the bottom";
    for (int32_t i = 1; i < 12; ++i)
    {
        if (before[i] <= 700.0f)
        {
            EXPECT_GT(position(i).y, before[i]) << i;
        }
    }
    QorvArray* sprites = m_Screen->sparkles;
    Skarrow_RewardRevealScreen_StopSparkles(m_Screen, nullptr);
    EXPECT_FALSE(m_Screen->sparklesRunning);
    EXPECT_EQ(m_Screen->sparkles, nullptr);
    Frames(3);
    EXPECT_EQ(m_Screen->sparkles, nullptr) << "the routine stopped by its name makes no new sprites";
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_FALSE(SkarrowUI::Alive(qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(sprites, i))) << i;
}

TEST_F(RewardReveal, ABoxOfKindOneStartsNoSparkles)
{
    AddPending(1, 6, 1);
    Show();
    Frames(2);
    EXPECT_FALSE(m_Screen->sparklesRunning);
    EXPECT_EQ(m_Screen->sparkles, nullptr);
}

// The delayed sound plays its clip through the toolkit's sound operation once its delay has passed
// in game time, not before.
TEST_F(RewardReveal, TheDelayedSoundPlaysAfterItsDelay)
{
    auto* clip = static_cast<AudioClip*>(
        Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->m_Length = 1.0f;
    clip->m_Frequency = 44100;
    auto* managedClip = reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    auto* tools = Skarrow_PLIXTools_Statics(GameClass("PLIXTools"));
    tools->mLastClip = nullptr;
    auto* routine = reinterpret_cast<Skarrow_RewardEffectRoutine_t*>(
        Skarrow_RewardRevealScreen_DelayedSound(m_Screen, 0.5f, managedClip, 0.7f, nullptr));
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(m_Screen), reinterpret_cast<QorvObject*>(routine), nullptr);
    Frames(5);
    EXPECT_EQ(tools->mLastClip, nullptr) << "not before the delay";
    Frames(8);
    EXPECT_EQ(tools->mLastClip, managedClip);
    EXPECT_LT(routine->state, 0) << "the routine ends after the sound";
    tools->mLastClip = nullptr;
    DestroyObjectImmediate(clip);
}

// The shown rewards of kinds 1, 2 and 12 and the store buttons report their analytics events.
TEST_F(RewardReveal, ShownBoxesAndStoreButtonsReportTheirEvents)
{
    SkarrowAnalyticsRecording::Start();
    AddPending(1, 6, 1);
    AddPending(2, 6, 1);
    AddPending(7, 6, 1);
    Show();
    Skarrow_RewardRevealScreen_OpenStorePopup(m_Screen, 1, nullptr);
    std::vector<std::string> events;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        if (event.find("Reward_") != std::string::npos)
            events.push_back(event);
    const std::vector<std::string> expected = {"LogEvent(Reward_SmallBox)", "LogEvent(Reward_LargeBox)",
                                               "LogEvent(Reward_StoreButton, {\"button\":\"boxes\"})",
                                               "LogEvent(Reward_BoxStoreOpened)"};
    EXPECT_EQ(events, expected);
    AnalyticsBridgeRecord::Clear();
}
} // namespace

namespace
{
// A board reward's card names the board: its name text, a space and text 1385 in text 872; a
// board the catalogue does not hold logs and shows text 1385 alone.
TEST_F(RewardReveal, ABoardCardNamesTheBoard)
{
    Card* card = nullptr;
    GameObject* made = MakeCardPrefab(&card);
    ASSERT_NE(card, nullptr);
    (void)made;
    Record* reward = NewRecord(1, 7, 1);
    reward->board = 20;
    Skarrow_RewardRevealScreen_ShowCard(m_Screen, reward, card, nullptr);
    using BoardMapOps =
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t, int32_t,
                                    Skarrow_BoardItem_t*>;
    Skarrow_BoardItem_t* item =
        BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, 20);
    ASSERT_NE(item, nullptr);
    const std::string name = Localized(item->nameTextId) + " " + Localized(1385);
    EXPECT_EQ(LabelText(card->mainLabel), Replace(Localized(872), "{0}", name));
    reward->board = 9999;
    LogCapture log;
    Skarrow_RewardRevealScreen_ShowCard(m_Screen, reward, card, nullptr);
    EXPECT_TRUE(log.Contains("board 9999 is not in the catalogue"));
    log.Clear();
    EXPECT_EQ(LabelText(card->mainLabel), Replace(Localized(872), "{0}", Localized(1385)));
}
} // namespace

namespace
{
// A kind-6 reward shows the box of the current variant; a variant outside 1 to 3 logs and shows
// the first.
TEST_F(RewardReveal, AKindSixRewardShowsTheBoxOfTheCurrentVariant)
{
    GameObject* boxes[3] = {Make("VariantBox1"), Make("VariantBox2"), Make("VariantBox3")};
    m_Screen->variantBoxPrefab1 = Managed<VexelEngine_GameObject_t>(boxes[0]);
    m_Screen->variantBoxPrefab2 = Managed<VexelEngine_GameObject_t>(boxes[1]);
    m_Screen->variantBoxPrefab3 = Managed<VexelEngine_GameObject_t>(boxes[2]);
    auto* manager = Skarrow_UIManager_Statics(GameClass("UIManager"));
    const struct
    {
        int32_t variant;
        const char* shown;
        bool logged;
    } cases[] = {{0, "VariantBox1", false}, {2, "VariantBox2", false}, {3, "VariantBox3", false}, {7, "VariantBox1", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variant);
        manager->boxVariant = c.variant;
        ClearPending();
        AddPending(6, 6, 1);
        LogCapture log;
        Show();
        EXPECT_EQ(log.Contains("box variant is none of 1, 2, 3"), c.logged);
        log.Clear();
        auto* model = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(m_Screen->models, 0);
        ASSERT_TRUE(SkarrowUI::Alive(model));
        EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(model), nullptr))
                      .rfind(c.shown, 0),
                  0u);
        Skarrow_RewardRevealScreen_Hide(m_Screen, nullptr);
    }
    manager->boxVariant = 0;
}
} // namespace

namespace
{
// A kind-9 reward shows its panel on the overlay layer while it is revealed; the continue tap
// removes the panel with the reward.
TEST_F(RewardReveal, AKindNineRewardShowsItsPanelUntilItIsDone)
{
    GameObject* prefab = Make("Kind9PanelPrefab");
    m_Screen->kind9PanelPrefab =
        reinterpret_cast<VexelEngine_Component_t*>(AddScript<Skarrow_UILabel_t>(prefab, GameClass("UILabel")));
    AddPending(9, 6, 1);
    Show();
    ASSERT_TRUE(SkarrowUI::Alive(m_Screen->kind9Panel));
    VexelEngine_GameObject_t* panel = SkarrowUI::GameObjectOf(m_Screen->kind9Panel);
    EXPECT_NE(panel, SkarrowUI::GameObjectOf(m_Screen->kind9PanelPrefab)) << "an instance, not the prefab";
    EXPECT_EQ(VexelEngine_Transform_get_parent(VexelEngine_GameObject_get_transform_Wrapper(panel, nullptr), nullptr),
              SkarrowUI::TransformOf(m_Screen));
    ASSERT_TRUE(RunUntil([&] { return m_Screen->waitingForTap; }));
    Skarrow_RewardRevealScreen_OnContinueTapped(m_Screen, nullptr);
    Frames(2);
    EXPECT_EQ(m_Screen->kind9Panel, nullptr);
    EXPECT_FALSE(SkarrowUI::Alive(panel));
    EXPECT_EQ(Pending(), 0);
}

// The highscore's outfit reward (kind 9, type 9) with a reward card as its panel: the reveal's own
// card stays hidden, the panel names the record's character over the line of the free outfit at
// full alpha, the reward waits for the continue tap and then closes the popup with its panel.
TEST_F(RewardReveal, AnOutfitRewardsPanelCardNamesTheCharacterUntilTheContinueTap)
{
    Card* panelCard = nullptr;
    MakeCardPrefab(&panelCard);
    m_Screen->kind9PanelPrefab = reinterpret_cast<VexelEngine_Component_t*>(panelCard);
    Record* record = AddPending(9, 9, 0);
    record->character = 1;
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(1, nullptr);
    ASSERT_NE(entry, nullptr);
    Show();
    auto* shown = qorv::codegen::IsInst<Card>(m_Screen->kind9Panel, GameClass("RewardCard"));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, panelCard) << "an instance, not the prefab";
    EXPECT_EQ(LabelText(shown->mainLabel), Replace(Localized(871), "{0}", Localized(entry->nameTextId)));
    EXPECT_EQ(LabelText(shown->subLabel), Localized(334));
    EXPECT_FLOAT_EQ(Skarrow_RewardCard_get_Alpha(shown, nullptr), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return m_Screen->waitingForTap; }));
    EXPECT_TRUE(VexelEngine_Collider_get_enabled_Wrapper(m_Screen->continueCollider, nullptr))
        << "the tap that continues reaches the screen";
    EXPECT_TRUE(Visible());
    Skarrow_RewardRevealScreen_OnContinueTapped(m_Screen, nullptr);
    Frames(2);
    EXPECT_FALSE(SkarrowUI::Alive(shown));
    EXPECT_EQ(Pending(), 0);
    EXPECT_FALSE(Visible()) << "the last reward's tap closes the popup";
}
} // namespace
