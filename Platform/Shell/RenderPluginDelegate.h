#pragma once
// Render plug-in delegates: native rendering plug-ins follow the main display through the one
// render delegate the application holds. It learns the main display's surface record once graphics
// are up (MainDisplayInited, always sent), is told before and after every rebuild of that surface
// (and may change the rebuild's parameters), once per frame when the frame is resolved, and can
// follow the application's life-cycle notifications. Every hook but MainDisplayInited is optional:
// a delegate declares the hooks it answers (AnsweredHooks), and callers ask before sending.
//
// RenderPluginArrayDelegate fans every hook out to its members, in array order, each member
// receiving only the hooks it answers; it does not answer DidFinishLaunching.
//
// Thread rules: main thread.
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/GLES/DisplaySurfaceGLES.h"
#include "Platform/Shell/ShellNotifications.h"

enum RenderPluginHook : uint32_t
{
    kRenderHookBeforeSurfaceRecreate = 1u << 0,
    kRenderHookAfterSurfaceRecreate = 1u << 1,
    kRenderHookFrameResolved = 1u << 2,
    kRenderHookDidFinishLaunching = 1u << 3,
    kRenderHookDidBecomeActive = 1u << 4,
    kRenderHookWillResignActive = 1u << 5,
    kRenderHookDidEnterBackground = 1u << 6,
    kRenderHookWillEnterForeground = 1u << 7,
    kRenderHookWillTerminate = 1u << 8,
};

// The life-cycle notifications, in the order a delegate subscribes to them.
constexpr const char* kShellDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
constexpr const char* kShellDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
constexpr const char* kShellWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
constexpr const char* kShellDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
constexpr const char* kShellWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
constexpr const char* kShellWillTerminateNotification = "UIApplicationWillTerminateNotification";

class RenderPluginDelegate
{
public:
    // The centre the life-cycle subscriptions go to (none: no subscriptions).
    explicit RenderPluginDelegate(ShellNotificationCenter* center = nullptr) : m_Center(center) {}
    virtual ~RenderPluginDelegate();
    RenderPluginDelegate(const RenderPluginDelegate&) = delete;
    RenderPluginDelegate& operator=(const RenderPluginDelegate&) = delete;

    // The optional hooks this delegate answers (RenderPluginHook bits).
    virtual uint32_t AnsweredHooks() const { return 0; }
    bool Answers(RenderPluginHook hook) const { return (AnsweredHooks() & hook) != 0; }

    // Keeps the surface and subscribes to each life-cycle notification whose hook it answers.
    virtual void MainDisplayInited(VexelDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}
    virtual void DidFinishLaunching(const ShellNotification&) {}
    virtual void DidBecomeActive(const ShellNotification&) {}
    virtual void WillResignActive(const ShellNotification&) {}
    virtual void DidEnterBackground(const ShellNotification&) {}
    virtual void WillEnterForeground(const ShellNotification&) {}
    virtual void WillTerminate(const ShellNotification&) {}

    VexelDisplaySurfaceBase* MainDisplaySurface() const { return m_MainDisplaySurface; }
    size_t SubscriptionCount() const { return m_Tokens.size(); }

private:
    ShellNotificationCenter* m_Center;
    VexelDisplaySurfaceBase* m_MainDisplaySurface = nullptr;
    std::vector<int> m_Tokens;
};

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    using RenderPluginDelegate::RenderPluginDelegate;
    void SetDelegateArray(std::vector<std::shared_ptr<RenderPluginDelegate>> delegates)
    {
        m_Delegates = std::move(delegates);
    }
    const std::vector<std::shared_ptr<RenderPluginDelegate>>& DelegateArray() const { return m_Delegates; }

    uint32_t AnsweredHooks() const override;
    void MainDisplayInited(VexelDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnFrameResolved() override;
    void DidBecomeActive(const ShellNotification& n) override;
    void WillResignActive(const ShellNotification& n) override;
    void DidEnterBackground(const ShellNotification& n) override;
    void WillEnterForeground(const ShellNotification& n) override;
    void WillTerminate(const ShellNotification& n) override;

private:
    template <typename Call> void ForEach(RenderPluginHook hook, Call call);

    std::vector<std::shared_ptr<RenderPluginDelegate>> m_Delegates;
};
