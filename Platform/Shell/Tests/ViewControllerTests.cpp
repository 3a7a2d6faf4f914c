/*
 * Runs the application settings, the root view controllers and the view observers against a
 * recording application held in memory. A controller gets a RecordingControllerHost, whose fields
 * decide what it may do and whose call list shows what it asked for and in which order.
 * Notifications pass through a ShellNotificationCenter, and PostsOf listens to it for the length
 * of one action. The settings are tested by themselves, from entries set in code or read from a
 * temporary file. Each test builds its own objects, so no state passes from one to the next.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Shell/ShellAppSettings.h"
#include "Platform/Shell/ShellNotifications.h"
#include "Platform/Shell/ShellViewControllers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Records every call the controllers make on the application.
class RecordingControllerHost : public ShellControllerHost
{
public:
    void InterfaceWillChangeOrientationTo(int32_t o) override
    {
        calls.push_back("will " + std::to_string(o));
    }
    void InterfaceDidChangeOrientationFrom(int32_t o) override
    {
        calls.push_back("did " + std::to_string(o));
    }
    void UpdateAppOrientation(int32_t o) override { calls.push_back("update " + std::to_string(o)); }
    void StartKeyboardReorientation() override { calls.push_back("keyboard start"); }
    void FinishKeyboardReorientation() override { calls.push_back("keyboard finish"); }
    int32_t RequestedOrientation() override { return requested; }
    // One bit for each orientation, at the position of its number. With the default mask of 26,
    // orientation 3 tests bit 8 and is allowed, while orientation 2 tests bit 4 and is not.
    bool IsOrientationAllowedForAutorotation(int32_t o) override { return (allowed & (1 << o)) != 0; }
    bool SystemVersion8OrLater() override { return version8; }
    ShellNotificationCenter* NotificationCenter() override { return &center; }
    const void* RootViewControllerObject() override { return &root; }
    ShellAppSettings& Settings() override { return settings; }

    std::vector<std::string> calls;
    // The request that fits the autorotating controller; the misuse test sets another value to get
    // the complaint.
    int32_t requested = 5;
    int32_t allowed = 2 | 8 | 16;
    bool version8 = true;
    ShellNotificationCenter center;
    ShellAppSettings settings;
    // Only its address matters: it is the object that posted notifications must carry.
    int root = 0;
};

// The names PostsOf listens for. A notification under another name would not show up in its
// result, so a new view notification has to be added here to be seen.
const char* const kAllNames[] = {
    kVexelViewWillAppear,
    kVexelViewDidAppear,
    kVexelViewWillDisappear,
    kVexelViewDidDisappear,
    kVexelViewDidLayoutSubviews,
    kVexelInterfaceWillChangeOrientation,
    kVexelInterfaceDidChangeOrientation,
};

// Returns the names posted while the action runs, in the order they were posted. The observers
// write into a local vector by reference, so they have to be removed before the function returns.
std::vector<std::string> PostsOf(ShellNotificationCenter& center, const std::function<void()>& action)
{
    std::vector<std::string> posts;
    std::vector<int> tokens;
    for (const char* name : kAllNames)
        tokens.push_back(
            center.AddObserver(name, [&posts](const ShellNotification& n) { posts.push_back(n.name); }));
    action();
    for (int token : tokens)
        center.RemoveObserver(token);
    return posts;
}
} // namespace

TEST(ShellAppSettings, StatusBarAnswersComeFromTheSettingsAndAreKept)
{
    struct Case
    {
        // The text as it would stand in the settings. The rows cover both spellings of yes and no,
        // and show that an absent entry means hidden.
        const char* hidden; // null: absent
        const char* style;  // null: absent
        bool expectedHidden;
        int32_t expectedStyle;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, 0},
        {"NO", "UIStatusBarStyleDefault", false, 0},
        {"YES", "UIStatusBarStyleLightContent", true, 0},
        {"false", "UIStatusBarStyleBlackOpaque", false, 1},
        {"1", "UIStatusBarStyleBlackTranslucent", true, 1},
    };
    for (const Case& c : cases)
    {
        // Fresh settings for each row, because the first answer is kept and would decide the later
        // rows too.
        ShellAppSettings settings;
        if (c.hidden != nullptr)
            settings.Set("UIStatusBarHidden", c.hidden);
        if (c.style != nullptr)
            settings.Set("UIStatusBarStyle", c.style);
        EXPECT_EQ(settings.PrefersStatusBarHidden(), c.expectedHidden) << (c.hidden ? c.hidden : "absent");
        EXPECT_EQ(settings.PreferredStatusBarStyle(), c.expectedStyle) << (c.style ? c.style : "absent");
        // The first answers stay.
        settings.Set("UIStatusBarHidden", c.expectedHidden ? "NO" : "YES");
        // Both entries now say the opposite of the first answers, so code that read them again
        // would fail the two checks below.
        settings.Set("UIStatusBarStyle",
                     c.expectedStyle == 1 ? "UIStatusBarStyleDefault" : "UIStatusBarStyleBlackOpaque");
        EXPECT_EQ(settings.PrefersStatusBarHidden(), c.expectedHidden);
        EXPECT_EQ(settings.PreferredStatusBarStyle(), c.expectedStyle);
    }
}

TEST(ShellAppSettings, TheFileGivesEntriesAndListsAndSkipsBadLines)
{
    TempFolder temp;
    const std::string path = temp.WriteFile(kShellAppSettingsFileName,
                                            "# the application\n"
                                            "\n"
                                            "UIStatusBarHidden NO\n"
                                            "UISupportedInterfaceOrientations UIInterfaceOrientationPortrait "
                                            "UIInterfaceOrientationLandscapeLeft\n"
                                            "Vexel_LoadingActivityIndicatorStyle 2\n"
                                            "Lonely\n");
    ShellAppSettings settings;
    {
        LogCapture log;
        // A bad line is logged and skipped, and loading still succeeds. Its number is 6 because
        // the comment and the blank line are counted too.
        EXPECT_TRUE(settings.Load(path));
        EXPECT_TRUE(
            log.Contains("Application settings line 6: the entry 'Lonely' has no value and is skipped"));
    }
    EXPECT_FALSE(settings.PrefersStatusBarHidden());
    // The values after the name form a list, and each is found by itself: landscape left is there,
    // landscape right is not.
    EXPECT_TRUE(settings.Contains("UISupportedInterfaceOrientations", "UIInterfaceOrientationLandscapeLeft"));
    EXPECT_FALSE(
        settings.Contains("UISupportedInterfaceOrientations", "UIInterfaceOrientationLandscapeRight"));
    EXPECT_EQ(settings.GetInt("Vexel_LoadingActivityIndicatorStyle", -1), 2);
    // A missing entry gives the caller's default back.
    EXPECT_EQ(settings.GetInt("Missing", -1), -1);
    // The skipped entry is not stored at all, not even with an empty value.
    EXPECT_EQ(settings.Find("Lonely"), nullptr);
    // An absent file is no entries.
    ShellAppSettings none;
    EXPECT_TRUE(none.Load(temp / "absent.txt"));
    EXPECT_EQ(none.Find("UIStatusBarHidden"), nullptr);
}

TEST(ShellViewControllers, FixedControllersAnswerTheirMaskAndTellTheirOrientationOnAppearing)
{
    struct Case
    {
        ShellControllerKind kind;
        // The bit of the single orientation, 1 shifted by its number: landscape right is 3 and
        // gives 8, landscape left is 4 and gives 16.
        int32_t mask;
        const char* update;
    };
    const Case cases[] = {
        {ShellControllerKind::PortraitOnly, 2, "update 1"},
        {ShellControllerKind::PortraitUpsideDownOnly, 4, "update 2"},
        {ShellControllerKind::LandscapeLeftOnly, 16, "update 4"},
        {ShellControllerKind::LandscapeRightOnly, 8, "update 3"},
    };
    for (const Case& c : cases)
    {
        RecordingControllerHost host;
        auto controller = MakeRootViewController(c.kind, host);
        EXPECT_EQ(controller->SupportedInterfaceOrientations(), c.mask);
        EXPECT_TRUE(controller->ShouldAutorotate());
        // One appearance must do two things, tell the application the fixed orientation and post
        // the notification, so the calls and the posts are checked separately.
        const auto posts = PostsOf(host.center, [&] { controller->ViewWillAppear(); });
        EXPECT_EQ(host.calls, std::vector<std::string>{c.update});
        EXPECT_EQ(posts, std::vector<std::string>{kVexelViewWillAppear});
    }
}

TEST(ShellViewControllers, TheAutorotatingMaskIsTheAllowedSetAndMisuseStillAnswersIt)
{
    RecordingControllerHost host;
    auto controller = MakeRootViewController(ShellControllerKind::Autorotating, host);
    // Orientations 1 and 3 give bits 2 and 8. The mask is changed after the controller was made,
    // so the answer has to come from the host at the time of the question.
    host.allowed = (1 << 1) | (1 << 3);
    EXPECT_EQ(controller->SupportedInterfaceOrientations(), 2 | 8);
    // A fixed orientation is requested while the autorotating controller is in use. This is
    // reported on the error stream, but the mask must stay the same.
    host.requested = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(controller->SupportedInterfaceOrientations(), 2 | 8);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "VexelDefaultViewController should be used only if vexel is set to autorotate"),
              std::string::npos);
}

TEST(ShellViewControllers, AppearanceAndLayoutPostTheirNamesWithTheRootAsObject)
{
    RecordingControllerHost host;
    auto controller = MakeRootViewController(ShellControllerKind::Autorotating, host);
    const void* object = nullptr;
    // PostsOf keeps only the names, so a second observer is needed to catch the object.
    const int token = host.center.AddObserver(kVexelViewDidLayoutSubviews,
                                              [&](const ShellNotification& n) { object = n.object; });
    const auto posts = PostsOf(host.center,
                               [&]
                               {
                                   controller->ViewWillAppear();
                                   controller->ViewDidAppear();
                                   controller->ViewWillDisappear();
                                   controller->ViewDidDisappear();
                                   controller->ViewDidLayoutSubviews();
                               });
    host.center.RemoveObserver(token);
    EXPECT_EQ(posts,
              (std::vector<std::string>{kVexelViewWillAppear, kVexelViewDidAppear, kVexelViewWillDisappear,
                                        kVexelViewDidDisappear, kVexelViewDidLayoutSubviews}));
    // The object is what the host names as its root, not the controller that posted.
    EXPECT_EQ(object, &host.root);
    // Unlike the fixed controllers, the autorotating one does not tell the application an
    // orientation when it appears.
    EXPECT_TRUE(host.calls.empty());
}

TEST(ShellViewControllers, RotationsBeforeSystem8PostAndTransitionsOnlyCallTheApplication)
{
    RecordingControllerHost host;
    auto controller = MakeRootViewController(ShellControllerKind::Autorotating, host);
    // The host is asked for the system version, so one controller can take both paths in this
    // test.
    host.version8 = false;
    auto posts = PostsOf(host.center, [&] { controller->RotateTo(3); });
    EXPECT_EQ(posts, (std::vector<std::string>{kVexelInterfaceWillChangeOrientation,
                                               kVexelInterfaceDidChangeOrientation}));
    // The old path calls the application before the keyboard starts to turn. The number after
    // "did" is the orientation just left, here the initial portrait, 1.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"will 3", "keyboard start", "did 1", "keyboard finish"}));
    EXPECT_EQ(controller->InterfaceOrientation(), 3);

    host.calls.clear();
    host.version8 = true;
    posts = PostsOf(host.center, [&] { controller->RotateTo(4); });
    EXPECT_TRUE(posts.empty());
    // The new path starts the keyboard first and posts nothing. It leaves 3, the result of the
    // first rotation, so "did 3" follows "will 4".
    EXPECT_EQ(host.calls, (std::vector<std::string>{"keyboard start", "will 4", "did 3", "keyboard finish"}));
    EXPECT_EQ(controller->InterfaceOrientation(), 4);
}

TEST(ShellViewControllers, ATransitionToAnUnsupportedOrientationCallsNothingAndNoCoordinatorIsNoTurn)
{
    RecordingControllerHost host;
    auto controller = MakeRootViewController(ShellControllerKind::PortraitOnly, host);
    // A quarter turn from portrait ends in landscape, which a portrait-only controller does not
    // support.
    const ShellAffineTransform quarter = ShellAffineTransform::Rotation(3.14159265358979323846 / 2.0);
    controller->ViewWillTransitionToSize(&quarter);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(controller->InterfaceOrientation(), 1);
    // Without a coordinator the transform is zero: the orientation stays portrait, which the
    // controller supports.
    controller->ViewWillTransitionToSize(nullptr);
    // The target equals the current orientation, yet the whole sequence runs: only an unsupported
    // target stops it, not an unchanged one.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"keyboard start", "will 1", "did 1", "keyboard finish"}));
}

TEST(ShellViewControllers, AnObserverIsRegisteredForTheSelectorsItAnswersOnly)
{
    ShellNotificationCenter center;
    ShellViewObserver observer;
    std::vector<std::string> heard;
    // Only these two callbacks are set; the empty ones must not lead to a registration.
    observer.viewDidAppear = [&] { heard.push_back("appear"); };
    observer.interfaceDidChangeOrientation = [&] { heard.push_back("orientation"); };
    AddViewNotificationObserver(center, observer);
    EXPECT_EQ(center.GetObserverCount(), 2u);
    // Every view notification is posted once, so a registration too many would show as a further
    // entry or as a call to an empty callback.
    for (const char* name : kAllNames)
        center.Post(ShellNotification{name, nullptr, {}});
    EXPECT_EQ(heard, (std::vector<std::string>{"appear", "orientation"}));
    RemoveViewNotificationObserver(center, observer);
    EXPECT_EQ(center.GetObserverCount(), 0u);
    // An observer answering nothing is registered for nothing, and removing it works.
    ShellViewObserver silent;
    AddViewNotificationObserver(center, silent);
    EXPECT_EQ(center.GetObserverCount(), 0u);
    RemoveViewNotificationObserver(center, silent);
}

TEST(ShellViewControllers, AnObserverMayRemoveItselfWhileItHears)
{
    ShellNotificationCenter center;
    ShellViewObserver observer;
    int heard = 0;
    observer.viewWillAppear = [&]
    {
        ++heard;
        // The registration is taken away while the center is still delivering to it, so delivery
        // has to cope with a list of observers that changes under it.
        RemoveViewNotificationObserver(center, observer);
    };
    AddViewNotificationObserver(center, observer);
    center.Post(ShellNotification{kVexelViewWillAppear, nullptr, {}});
    // Nobody is registered any more, so the count stays at 1.
    center.Post(ShellNotification{kVexelViewWillAppear, nullptr, {}});
    EXPECT_EQ(heard, 1);
}
