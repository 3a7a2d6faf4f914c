// The engine view over the recording engine on Mesa: size reports, the rebuild mark, rebuilds at
// the tick when the engine's wishes change, rotations, touches; and the render plug-in delegates.
#include <string>
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/Tests/DisplayTestSupport.h"
#include "Platform/Shell/VexelView.h"

namespace
{
// The application side of the view, played by plain fields. A test sets a field and the next query
// answers with it, so graphics can be taken away or the engine marked as started at any point. The
// engine never counts as paused here.
class RecordingHost : public VexelViewHost
{
public:
    bool IsGraphicsReady() override { return graphicsReady; }
    bool IsEngineStarted() override { return engineStarted; }
    bool IsEnginePaused() override { return false; }
    // Stores the flag as it stands at the moment of the call, so a repaint wrapped in a raised and
    // then lowered flag leaves true in the list and false in the field.
    void RepaintFrame() override { repaints.push_back(skipPresent); }
    void SetSkipPresent(bool skip) override { skipPresent = skip; }
    RenderPluginDelegate* RenderDelegate() override { return renderDelegate; }

    bool graphicsReady = true;
    bool engineStarted = false;
    bool skipPresent = false;
    std::vector<bool> repaints; // the skip flag at each repaint
    // Borrowed, not owned. Null means no plug-in, which is why the frame hook in the fixture tests
    // it before use.
    RenderPluginDelegate* renderDelegate = nullptr;
};

// Answers the hooks it is made with and writes down, in one shared log, each hook it receives.
class LoggingDelegate : public RenderPluginDelegate
{
public:
    LoggingDelegate(std::string name, uint32_t hooks, std::vector<std::string>& log,
                    ShellNotificationCenter* center = nullptr)
        : RenderPluginDelegate(center), m_Name(std::move(name)), m_Hooks(hooks), m_Log(log)
    {
    }
    // The mask is fixed at construction, so a member cannot start or stop answering a hook halfway
    // through a test.
    uint32_t AnsweredHooks() const override { return m_Hooks; }
    void MainDisplayInited(VexelDisplaySurfaceBase* surface) override
    {
        m_Log.push_back(m_Name + " inited");
        // The override replaces the base method, so the base has to be called by hand. The array
        // test counts subscriptions after this hook has run.
        RenderPluginDelegate::MainDisplayInited(surface);
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        m_Log.push_back(m_Name + " before");
        // Zero means the delegate leaves the parameters as it got them. Only the width is tested;
        // the height goes along with it.
        if (targetWidth > 0)
        {
            params->targetWidth = targetWidth;
            params->targetHeight = targetHeight;
        }
    }
    void OnAfterMainDisplaySurfaceRecreate() override { m_Log.push_back(m_Name + " after"); }
    void OnFrameResolved() override { m_Log.push_back(m_Name + " resolved"); }
    void DidBecomeActive(const ShellNotification&) override { m_Log.push_back(m_Name + " active"); }
    void WillTerminate(const ShellNotification&) override { m_Log.push_back(m_Name + " terminate"); }

    int32_t targetWidth = 0;
    int32_t targetHeight = 0;

private:
    std::string m_Name;
    uint32_t m_Hooks;
    // A reference to the test's own vector, which must outlive the delegate. Sharing one log is
    // what makes the order between several delegates visible.
    std::vector<std::string>& m_Log;
};

class VexelViewTest : public DisplayTest
{
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip or a fatal failure returns only from the base SetUp, not from this one. Without
        // the check the lines below would use a display that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Creating the view already sends the engine its first size report, which the first test
        // counts.
        m_View = VexelView::FromMainScreen(*m_Screens->MainScreen(), m_Host, m_Engine);
        Main().CreateWithWindowAndView(&m_Window, m_View.get());
        // The rendering size equals the view's size in pixels, so a surface that no delegate
        // alters has a target of 128 by 64.
        m_Engine.renderingWidth = 128;
        m_Engine.renderingHeight = 64;
        // The delegate is looked up at each resolved frame, not captured here, so a test may set
        // it after SetUp. Answers is asked first because OnFrameResolved itself does not check the
        // mask.
        Main().SetFrameResolvedHook(
            [this]
            {
                if (m_Host.renderDelegate != nullptr &&
                    m_Host.renderDelegate->Answers(kRenderHookFrameResolved))
                    m_Host.renderDelegate->OnFrameResolved();
            });
    }
    void TearDown() override
    {
        // The display holds the raw pointer it got in SetUp, so it is shut down while the view
        // still exists. The touch table lives outside the fixture and is emptied so that the next
        // test does not see old touches.
        DisplayManager::Shutdown();
        m_View.reset();
        ResetTouchTable();
        DisplayTest::TearDown();
    }
    // Runs one tick and returns how many GL objects the surface made during it, as the difference
    // of the surface's running counter. With no surface before, the count starts at 0; with none
    // afterwards, the answer is 0.
    uint32_t ObjectsMadeByTick()
    {
        const uint32_t before = Main().SurfaceGLES() != nullptr ? MainSurface().glObjectsMade : 0;
        m_View->RecreateGLESSurfaceIfNeeded();
        return Main().SurfaceGLES() != nullptr ? MainSurface().glObjectsMade - before : 0;
    }

    RecordingHost m_Host;
    std::unique_ptr<VexelView> m_View;
};
} // namespace

TEST_F(VexelViewTest, AnUnchangedLayoutReportsNothingAndAChangedOneMarksTheRebuild)
{
    ASSERT_EQ(m_Engine.reports.size(), 1u); // the first size, at creation
    EXPECT_EQ(m_Engine.reports[0].width, 128);
    EXPECT_EQ(m_Engine.reports[0].height, 64);
    // At scale 2, 64 by 32 points are the 128 by 64 pixels already reported, so the engine hears
    // nothing new.
    m_View->SetBounds(64.0f, 32.0f);
    EXPECT_EQ(m_Engine.reports.size(), 1u);
    EXPECT_FALSE(m_View->NeedsRecreate());
    m_View->SetBounds(32.0f, 64.0f);
    ASSERT_EQ(m_Engine.reports.size(), 2u);
    EXPECT_EQ(m_Engine.reports[1].width, 64);
    EXPECT_EQ(m_Engine.reports[1].height, 128);
    EXPECT_TRUE(m_View->NeedsRecreate());
}

TEST_F(VexelViewTest, BeforeGraphicsTheRebuildOnlyClearsTheMark)
{
    m_Host.graphicsReady = false;
    m_View->SetBounds(32.0f, 64.0f);
    // The mark must be set first, otherwise finding it cleared below would prove nothing.
    ASSERT_TRUE(m_View->NeedsRecreate());
    m_View->RecreateGLESSurface();
    EXPECT_FALSE(m_View->NeedsRecreate());
    EXPECT_EQ(Main().Surface(), nullptr);
    EXPECT_TRUE(m_Engine.backBuffers.empty());
}

TEST_F(VexelViewTest, TheTickRebuildsWhenTheEnginesWishesChange)
{
    m_View->RecreateGLESSurface();
    ASSERT_NE(Main().Surface(), nullptr);
    ASSERT_EQ(m_Engine.backBuffers.size(), 1u);
    EXPECT_EQ(m_Engine.backBuffers[0].first, MainSurface().engineColorBuffer);
    // A tick with no changed wish makes no object and hands the engine no new back buffer.
    EXPECT_EQ(ObjectsMadeByTick(), 0u);
    EXPECT_EQ(m_Engine.backBuffers.size(), 1u);

    // Anti-aliasing: the next tick rebuilds with the samples, no size change needed.
    m_Engine.antiAliasing = 4;
    EXPECT_EQ(ObjectsMadeByTick(), 3u); // multisampled colour renderbuffer and framebuffer, depth
    EXPECT_EQ(MainSurface().msaaSamples, 4);
    EXPECT_EQ(m_Engine.backBuffers.size(), 2u);
    // The colour space: a rebuild (the record follows) that makes no buffer.
    m_Engine.linear = true;
    // No objects are made, so the growing list of back buffers is what shows that the rebuild ran.
    EXPECT_EQ(ObjectsMadeByTick(), 0u);
    EXPECT_EQ(MainSurface().srgb, 1);
    EXPECT_EQ(m_Engine.backBuffers.size(), 3u);
    // The wish is now met, so a further tick must not rebuild again.
    EXPECT_EQ(ObjectsMadeByTick(), 0u);
    EXPECT_EQ(m_Engine.backBuffers.size(), 3u);
}

TEST_F(VexelViewTest, AShownGameViewRepaintsAfterARebuildWithoutPresenting)
{
    m_Host.engineStarted = true;
    m_View->RecreateGLESSurface();
    ASSERT_EQ(m_Host.repaints.size(), 1u);
    // The flag was up during the repaint and is down again afterwards, so later frames are
    // presented.
    EXPECT_TRUE(m_Host.repaints[0]);
    EXPECT_FALSE(m_Host.skipPresent);
    // A rotation that changed the size rebuilds and repaints once more.
    m_View->SetBounds(32.0f, 64.0f);
    m_View->DidRotate();
    // One repaint from the first build, then two for the rotation: the rebuild's own and the one
    // that follows it.
    EXPECT_EQ(m_Host.repaints.size(), 3u);
    EXPECT_FALSE(m_View->NeedsRecreate());
}

TEST_F(VexelViewTest, RotationsTrackTheContentOrientation)
{
    struct Case
    {
        // The content is first put at start, then the interface turns from one orientation to
        // another; expected is where the content ends up.
        int32_t start, to, from, expected;
    };
    const Case kCases[] = {
        {3, 4, 0, 4}, // from an unknown orientation: straight to the target
        {3, 7, 0, 1}, // 5 and above count as portrait
        {1, 3, 1, 3}, // the content follows the interface
        {3, 2, 1, 4}, // half a turn from landscape right
        {1, 1, 6, 1}, // from "portrait" (6) to portrait: no turn
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.to * 10 + c.from);
        // From orientation 0 the content goes straight to the target, so this line sets the start
        // whatever the previous case left behind.
        m_View->WillRotateToOrientation(c.start, 0);
        ASSERT_EQ(m_View->ContentOrientation(), c.start);
        // For the fourth case the interface goes from 1 to 2, half a turn, so content at 3 ends at
        // 4.
        m_View->WillRotateToOrientation(c.to, c.from);
        EXPECT_EQ(m_View->ContentOrientation(), c.expected);
    }
}

TEST_F(VexelViewTest, TheFourTouchHandlersHandTheTouchesToTheTouchTable)
{
    TouchEvent touch;
    touch.touch = 11;
    touch.location[0] = 10.0f;
    touch.location[1] = 20.0f;
    // The identifiers of the touches on the screen at the time of the call; the list is empty once
    // the last finger has lifted.
    const std::vector<uint64_t> all = {11};
    m_View->TouchesBegan({touch}, all);
    // Every step commits before it reads, so each phase is seen in a frame of its own.
    CommitTouchesForFrame();
    ASSERT_EQ(TouchCount(), 1u);
    TouchRecord record;
    ASSERT_TRUE(GetTouchRecord(0, record));
    EXPECT_EQ(record.m_Phase, kTouchBegan);
    EXPECT_EQ(record.m_RawPosition[0], 10.0f);
    touch.phase = kTouchMoved;
    m_View->TouchesMoved({touch}, all);
    CommitTouchesForFrame();
    ASSERT_TRUE(GetTouchRecord(0, record));
    EXPECT_EQ(record.m_Phase, kTouchMoved);
    touch.phase = kTouchEnded;
    m_View->TouchesEnded({touch}, {});
    CommitTouchesForFrame();
    ASSERT_TRUE(GetTouchRecord(0, record));
    EXPECT_EQ(record.m_Phase, kTouchEnded);
    // A new identifier, because touch 11 has ended. Index 0 then has to show the cancelled phase
    // of touch 12, not the ended phase of touch 11.
    touch.touch = 12;
    touch.phase = kTouchBegan;
    m_View->TouchesBegan({touch}, {12});
    CommitTouchesForFrame();
    touch.phase = kTouchCanceled;
    m_View->TouchesCancelled({touch}, {});
    CommitTouchesForFrame();
    ASSERT_TRUE(GetTouchRecord(0, record));
    EXPECT_EQ(record.m_Phase, kTouchCanceled);
    EXPECT_TRUE(m_View->IsMultipleTouchEnabled());
}

TEST_F(VexelViewTest, ADelegateThatChangesTheTargetSizeGetsASurfaceOfThatSize)
{
    std::vector<std::string> log;
    LoggingDelegate plugin("plugin", kRenderHookBeforeSurfaceRecreate | kRenderHookAfterSurfaceRecreate, log);
    plugin.targetWidth = 40;
    plugin.targetHeight = 20;
    m_Host.renderDelegate = &plugin;
    m_View->RecreateGLESSurface();
    EXPECT_EQ(MainSurface().targetWidth, 40u);
    EXPECT_EQ(MainSurface().targetHeight, 20u);
    // A target of 40 by 20 differs from the 128 by 64 of the view, so drawing goes to a separate
    // framebuffer.
    EXPECT_NE(MainSurface().offscreenFramebuffer, 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"plugin before", "plugin after"}));
}

TEST_F(VexelViewTest, NoRenderDelegateRebuildsAndPresentsUnchanged)
{
    m_View->RecreateGLESSurface();
    Main().Present();
    EXPECT_EQ(MainSurface().presentCount, 1u);
    EXPECT_EQ(MainSurface().targetWidth, 128u);
}

TEST_F(VexelViewTest, ArrayMembersReceiveOnlyTheHooksTheyAnswerInArrayOrder)
{
    std::vector<std::string> log;
    // The center and the log are declared before the delegates that refer to them, so they are
    // destroyed after them.
    ShellNotificationCenter center;
    auto first = std::make_shared<LoggingDelegate>(
        "first", kRenderHookBeforeSurfaceRecreate | kRenderHookFrameResolved | kRenderHookDidBecomeActive,
        log, &center);
    auto second = std::make_shared<LoggingDelegate>(
        "second",
        kRenderHookBeforeSurfaceRecreate | kRenderHookAfterSurfaceRecreate | kRenderHookWillTerminate, log,
        &center);
    auto none = std::make_shared<LoggingDelegate>("none", 0, log, &center);
    first->targetWidth = 40;
    first->targetHeight = 20;
    second->targetWidth = 60; // sees, and changes again, what the first left
    second->targetHeight = 30;
    RenderPluginArrayDelegate array(&center);
    array.SetDelegateArray({first, second, none});
    array.MainDisplayInited(nullptr);
    // Even the member with an empty mask is told, so this call is not filtered by the hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"first inited", "second inited", "none inited"}));
    // The array subscribes to the five forwarded notifications, each member to what it answers.
    EXPECT_EQ(array.SubscriptionCount(), 5u);
    // Of the three hooks of this member only the one for becoming active is a notification, hence
    // one subscription.
    EXPECT_EQ(first->SubscriptionCount(), 1u);
    EXPECT_EQ(none->SubscriptionCount(), 0u);
    EXPECT_FALSE(array.Answers(kRenderHookDidFinishLaunching));
    log.clear();

    m_Host.renderDelegate = &array;
    m_View->RecreateGLESSurface();
    Main().Present();
    // The members run in array order on the same parameters: the first writes 40 by 20, the second
    // overwrites it with 60 by 30, and the last writer wins.
    EXPECT_EQ(MainSurface().targetWidth, 60u);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first before", "second before", "second after", "first resolved"}));
    log.clear();

    // A member subscribed for itself hears the notification once more through the array.
    ShellNotification active;
    active.name = kShellDidBecomeActiveNotification;
    center.Post(active);
    EXPECT_EQ(log, (std::vector<std::string>{"first active", "first active"}));
    log.clear();
    ShellNotification launched;
    launched.name = kShellDidFinishLaunchingNotification;
    center.Post(launched);
    // The array is subscribed to this name, but no member answers it, so nothing is passed on.
    EXPECT_TRUE(log.empty());
}
