/*
 * Connects render plug-ins to the shell's life-cycle notifications. MainDisplayInited goes through
 * a table and subscribes a delegate to the notifications whose hooks it answers; the tokens it
 * stores let the destructor unsubscribe. The array delegate hands the calls it gets on through
 * ForEach to the members that answer the hook in question, in their order in the array.
 */
#include "Platform/Shell/RenderPluginDelegate.h"

namespace
{
// Ties a hook to the notification that triggers it and to the method that then runs, so one loop
// can subscribe them all.
struct LifeCycleHook
{
    RenderPluginHook hook;
    const char* notification;
    void (RenderPluginDelegate::*method)(const ShellNotification&);
};
constexpr LifeCycleHook kLifeCycleHooks[] = {
    {kRenderHookDidFinishLaunching, kShellDidFinishLaunchingNotification,
     &RenderPluginDelegate::DidFinishLaunching},
    {kRenderHookDidBecomeActive, kShellDidBecomeActiveNotification, &RenderPluginDelegate::DidBecomeActive},
    {kRenderHookWillResignActive, kShellWillResignActiveNotification,
     &RenderPluginDelegate::WillResignActive},
    {kRenderHookDidEnterBackground, kShellDidEnterBackgroundNotification,
     &RenderPluginDelegate::DidEnterBackground},
    {kRenderHookWillEnterForeground, kShellWillEnterForegroundNotification,
     &RenderPluginDelegate::WillEnterForeground},
    {kRenderHookWillTerminate, kShellWillTerminateNotification, &RenderPluginDelegate::WillTerminate},
};
// Has to agree with the forwarding methods below, one bit for each. The two surface bits and the
// frame bit have no row in kLifeCycleHooks, so MainDisplayInited adds no observer for them.
constexpr uint32_t kArrayForwardedHooks = kRenderHookBeforeSurfaceRecreate | kRenderHookAfterSurfaceRecreate |
                                          kRenderHookFrameResolved | kRenderHookDidBecomeActive |
                                          kRenderHookWillResignActive | kRenderHookDidEnterBackground |
                                          kRenderHookWillEnterForeground | kRenderHookWillTerminate;
} // namespace

RenderPluginDelegate::~RenderPluginDelegate()
{
    // The observers hold a plain this, so a token left registered would let a notification call
    // into a destroyed object.
    if (m_Center != nullptr)
        for (int token : m_Tokens)
            m_Center->RemoveObserver(token);
}

void RenderPluginDelegate::MainDisplayInited(VexelDisplaySurfaceBase* surface)
{
    m_MainDisplaySurface = surface;
    if (m_Center == nullptr)
        return;
    for (const LifeCycleHook& entry : kLifeCycleHooks)
    {
        // Asked once, at this moment: a hook answered only later gets no observer. Each call of
        // this method adds a new set of observers, so it belongs once per object.
        if (!Answers(entry.hook))
            continue;
        const auto method = entry.method;
        m_Tokens.push_back(m_Center->AddObserver(
            entry.notification, [this, method](const ShellNotification& n) { (this->*method)(n); }));
    }
}

// The array answers what it forwards (everything but DidFinishLaunching).
uint32_t RenderPluginArrayDelegate::AnsweredHooks() const
{
    return kArrayForwardedHooks;
}

template <typename Call> void RenderPluginArrayDelegate::ForEach(RenderPluginHook hook, Call call)
{
    // Over a copy: a member may change the array.
    const std::vector<std::shared_ptr<RenderPluginDelegate>> members = m_Delegates;
    // The copied shared pointers also keep each member alive until the loop ends. A member added
    // meanwhile waits for the next call, and one removed still gets this one.
    for (const std::shared_ptr<RenderPluginDelegate>& member : members)
        if (member != nullptr && member->Answers(hook))
            call(*member);
}

void RenderPluginArrayDelegate::MainDisplayInited(VexelDisplaySurfaceBase* surface)
{
    // The array stores the surface, and subscribes itself if it has a center, before its members
    // are told. They get the surface whatever hooks they answer, as no hook stands for this call.
    RenderPluginDelegate::MainDisplayInited(surface);
    const std::vector<std::shared_ptr<RenderPluginDelegate>> members = m_Delegates;
    for (const std::shared_ptr<RenderPluginDelegate>& member : members)
        if (member != nullptr)
            member->MainDisplayInited(surface);
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // The members get the same pointer in turn, so what one changes in params the next one sees.
    ForEach(kRenderHookBeforeSurfaceRecreate,
            [params](RenderPluginDelegate& d) { d.OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    ForEach(kRenderHookAfterSurfaceRecreate,
            [](RenderPluginDelegate& d) { d.OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    ForEach(kRenderHookFrameResolved, [](RenderPluginDelegate& d) { d.OnFrameResolved(); });
}

void RenderPluginArrayDelegate::DidBecomeActive(const ShellNotification& n)
{
    // Capturing n by reference is enough here and in the methods below, because ForEach makes its
    // calls before it returns.
    ForEach(kRenderHookDidBecomeActive, [&n](RenderPluginDelegate& d) { d.DidBecomeActive(n); });
}

void RenderPluginArrayDelegate::WillResignActive(const ShellNotification& n)
{
    ForEach(kRenderHookWillResignActive, [&n](RenderPluginDelegate& d) { d.WillResignActive(n); });
}

void RenderPluginArrayDelegate::DidEnterBackground(const ShellNotification& n)
{
    ForEach(kRenderHookDidEnterBackground, [&n](RenderPluginDelegate& d) { d.DidEnterBackground(n); });
}

void RenderPluginArrayDelegate::WillEnterForeground(const ShellNotification& n)
{
    ForEach(kRenderHookWillEnterForeground, [&n](RenderPluginDelegate& d) { d.WillEnterForeground(n); });
}

void RenderPluginArrayDelegate::WillTerminate(const ShellNotification& n)
{
    ForEach(kRenderHookWillTerminate, [&n](RenderPluginDelegate& d) { d.WillTerminate(n); });
}
