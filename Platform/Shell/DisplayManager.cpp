/*
 * Gives each registered screen one connection that ties a window, a view and a rendering surface
 * record together, and runs the frame steps over the connections that have a record. Two
 * process-wide choices steer it: the layer API decides which layer a rendering view gets when it
 * is constructed, and the selected API decides which record InitRendering allocates, so both have
 * to be set before those steps. A display becomes ready in the order view, record, buffers;
 * RecreateSurface compares the wanted sizes and settings with the record and calls the OpenGL ES
 * or Metal builders for what differs. The manager owns the connections, while screens and engine
 * are borrowed and must outlive it. The plain functions reach everything through the single
 * manager pointer and answer zero, false or null, or do nothing, while it is null.
 */
#include "Platform/Shell/DisplayManager.h"
#include <algorithm>
#include <cmath>
#include "Platform/GLES/PlatformGLES.h"
#include "Platform/Metal/DisplaySurfaceMTL.h"
#include "Platform/Metal/PlatformMetal.h"
#include "Platform/Shell/ShellApplication.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Read when a surface record is allocated. The layer API below is a separate value, read when a
// view is constructed; neither setter updates the other.
int32_t s_SelectedAPI = 0;
int32_t s_LayerAPI = 0;
bool s_LayerClassChosen = false;
DisplayManager* s_Manager = nullptr;

constexpr const char* kDisplayFile = "Classes/Vexel/DisplayManager";

bool IsGLES(int32_t api)
{
    return api == kDisplayAPIOpenGLES2 || api == kDisplayAPIOpenGLES3;
}
} // namespace

// ---- Screens

ShellScreen MakeShellScreen(int32_t id, int32_t pixelWidth, int32_t pixelHeight, float scale)
{
    // The scale divides, so it must be above zero. 1136 x 640 pixels at scale 2 give bounds of 568
    // x 320 points, while the mode keeps the pixel size.
    ShellScreen screen;
    screen.id = id;
    screen.scale = scale;
    screen.nativeScale = scale;
    screen.boundsWidth = float(pixelWidth) / scale;
    screen.boundsHeight = float(pixelHeight) / scale;
    screen.modeWidth = pixelWidth;
    screen.modeHeight = pixelHeight;
    return screen;
}

float ScreenScaleFactor(const ShellScreen* screen)
{
    if (screen == nullptr)
        return 1.0f;
    // A NaN must not get through: it would spread into every pixel size computed from the factor,
    // and as NaN compares unequal to everything, PlanRebuild would see a changed size on each
    // call.
    if (screen->answersNativeScale)
        return std::isnan(screen->nativeScale) ? 1.0f : screen->nativeScale;
    return screen->scale;
}

ShellScreenList::ShellScreenList(ShellScreen mainScreen)
{
    // The main screen takes index 0 and keeps it: Connect appends and Disconnect starts at index
    // 1, so the list never becomes empty and MainScreen can use the front element unchecked.
    m_Screens.push_back(std::make_unique<ShellScreen>(mainScreen));
}

std::vector<ShellScreen*> ShellScreenList::Screens() const
{
    // The result is a snapshot of borrowed pointers. It does not follow later connects or
    // disconnects, and an entry is valid only while its screen is alive.
    std::vector<ShellScreen*> screens;
    for (const auto& screen : m_Screens)
        screens.push_back(screen.get());
    return screens;
}

ShellScreen* ShellScreenList::Find(int32_t id) const
{
    for (const auto& screen : m_Screens)
        if (screen->id == id)
            return screen.get();
    return nullptr;
}

ShellScreen* ShellScreenList::Connect(const ShellScreen& screen)
{
    SK_REFUSE_IF(Find(screen.id) != nullptr, nullptr, "Screen %d is already connected", int(screen.id));
    // Each screen has its own heap allocation, so pointers given out earlier, which the
    // connections use as keys, stay valid when the vector grows.
    m_Screens.push_back(std::make_unique<ShellScreen>(screen));
    return m_Screens.back().get();
}

std::unique_ptr<ShellScreen> ShellScreenList::Disconnect(int32_t id)
{
    for (size_t i = 1; i < m_Screens.size(); ++i)
    {
        if (m_Screens[i]->id != id)
            continue;
        // Ownership is moved out before the erase, which would otherwise destroy the screen while
        // its connection still holds the raw pointer.
        std::unique_ptr<ShellScreen> screen = std::move(m_Screens[i]);
        m_Screens.erase(m_Screens.begin() + ptrdiff_t(i));
        return screen;
    }
    SK_REFUSE(nullptr, "Screen %d is not an external screen that is connected", int(id));
}

// ---- Views

ShellView::ShellView(float width, float height, bool rendering) : m_BoundsWidth(width), m_BoundsHeight(height)
{
    // The layer is decided here and not revisited: a rendering view constructed before
    // InitializeForAPI has named a supported API stays without a layer for its whole life.
    if (rendering && VexelRenderingView::HasLayerClass())
        m_Layer = std::make_unique<DisplayLayer>();
    if (m_Layer != nullptr)
    {
        m_Layer->boundsWidth = width;
        m_Layer->boundsHeight = height;
    }
    if (m_Layer != nullptr && s_LayerAPI == kDisplayAPIMetal)
    {
        // The content scale is still 1 at this point, so the first drawable size equals the bounds
        // in points. For 568 x 320 points that is 568 x 320 pixels, and SetContentScaleFactor(2)
        // later makes it 1136 x 640.
        m_MetalLayer = std::make_unique<MetalDisplayLayer>(0, 0);
        SizeMetalLayer();
    }
}

// Defined here because the header only forward-declares MetalDisplayLayer, and the unique_ptr
// needs the complete type to delete it.
ShellView::~ShellView() = default;

// The drawable size follows the bounds in pixels, as a Metal layer's does for its view.
void ShellView::SizeMetalLayer()
{
    if (m_MetalLayer == nullptr)
        return;
    // Converting a negative float to unsigned is undefined, hence the clamp to zero; with 0.0f as
    // the first argument std::max also turns a NaN into zero. Fractions are cut off: 100.5 points
    // at scale 1.5 are 150.75, which gives 150.
    m_MetalLayer->drawableWidth = uint32_t(std::max(0.0f, m_BoundsWidth * m_Scale));
    m_MetalLayer->drawableHeight = uint32_t(std::max(0.0f, m_BoundsHeight * m_Scale));
}

void ShellView::SetBounds(float width, float height)
{
    m_BoundsWidth = width;
    m_BoundsHeight = height;
    if (m_Layer != nullptr)
    {
        m_Layer->boundsWidth = width;
        m_Layer->boundsHeight = height;
    }
    SizeMetalLayer();
    // Runs last so that an overriding layout hook already sees the new bounds, layer size and
    // drawable size.
    LayoutSubviews();
}

void ShellView::SetContentScaleFactor(float scale)
{
    m_Scale = scale;
    if (m_Layer != nullptr)
        m_Layer->contentsScale = scale;
    SizeMetalLayer();
}

VexelRenderingView::VexelRenderingView(float width, float height) : ShellView(width, height, true) {}

void VexelRenderingView::InitializeForAPI(int32_t api)
{
    // An API that is neither OpenGL ES nor Metal is stored too, but leaves the flag false, so
    // views constructed afterwards get no layer. Views that exist already are not touched.
    s_LayerAPI = api;
    s_LayerClassChosen = IsGLES(api) || api == kDisplayAPIMetal;
}

bool VexelRenderingView::HasLayerClass()
{
    return s_LayerClassChosen;
}

int32_t VexelSelectedRenderingAPI()
{
    return s_SelectedAPI;
}

void SetVexelSelectedRenderingAPI(int32_t api)
{
    s_SelectedAPI = api;
}

// ---- DisplayConnection

DisplayConnection::DisplayConnection(ShellScreen* screen, DisplayEngine& engine)
    : m_Screen(screen), m_Engine(engine)
{
    // The preferred mode is the current one here; no overscan compensation.
    screen->overscanCompensation = 2;
    // A first value from the screen's mode, 0 x 0 without one. CreateWithWindowAndView and
    // RecreateSurface replace it with the size of the view's layer.
    if (screen->hasMode)
    {
        m_ScreenWidth = float(screen->modeWidth);
        m_ScreenHeight = float(screen->modeHeight);
    }
}

// Order matters: the surface's resources are torn down through the engine first, then the record
// is freed, and the view whose layer the record was set up with goes after it. The engine must
// therefore still exist. A window and view adopted from outside are left alone, as only the own
// pair is reset.
DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr && m_Surface->api != kDisplayAPIMetal)
        TeardownDisplaySurfaceGLES(*static_cast<VexelDisplaySurfaceGLES*>(m_Surface.get()), m_Engine);
    else if (m_Surface != nullptr)
    {
        auto& metal = *static_cast<VexelDisplaySurfaceMTL*>(m_Surface.get());
        if (DisplayEngineMTL* engine = m_Engine.MetalEngine())
            TeardownDisplaySurfaceMTL(metal, *engine);
        // The layer and device references are dropped even when the engine has no Metal side and
        // the teardown above was skipped.
        metal.layer = nullptr;
        metal.device.reset();
    }
    m_Surface.reset();
    m_OwnView.reset();
    m_OwnWindow.reset();
}

// Both pointers are borrowed. They belong either to the caller or, when CreateView made them, to
// m_OwnWindow and m_OwnView.
void DisplayConnection::CreateWithWindowAndView(ShellWindow* window, ShellView* view)
{
    m_Window = window;
    m_View = view;
    const DisplayLayer* layer = view != nullptr ? view->Layer() : nullptr;
    const float scale = view != nullptr ? view->ContentScaleFactor() : 1.0f;
    // Rounding happens in points, before scaling: 100.4 points at scale 2 give 200 pixels, not
    // 201. A view without a layer gives 0 x 0.
    m_ScreenWidth = layer != nullptr ? std::round(layer->boundsWidth) * scale : 0.0f;
    m_ScreenHeight = layer != nullptr ? std::round(layer->boundsHeight) * scale : 0.0f;
}

void DisplayConnection::CreateView(bool useForRendering, bool showRightAway)
{
    if (s_Manager != nullptr && s_Manager->Screens().MainScreen() == m_Screen)
        ReportShellAssertion(
            kDisplayFile, 106,
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    // A view that was adopted or made earlier wins, so a repeated call changes neither window nor
    // view.
    if (m_View != nullptr)
        return;
    m_OwnWindow = std::make_unique<ShellWindow>();
    m_OwnWindow->screen = m_Screen;
    m_OwnWindow->width = m_Screen->boundsWidth;
    m_OwnWindow->height = m_Screen->boundsHeight;
    if (useForRendering)
        m_OwnView = std::make_unique<VexelRenderingView>(m_Screen->boundsWidth, m_Screen->boundsHeight);
    else
        m_OwnView = std::make_unique<ShellView>(m_Screen->boundsWidth, m_Screen->boundsHeight, false);
    // The scale has to be set before the adoption on the next line, which multiplies by it. A view
    // 960 points wide at scale 2 would otherwise be recorded as 960 pixels instead of 1920.
    m_OwnView->SetContentScaleFactor(ScreenScaleFactor(m_Screen));
    CreateWithWindowAndView(m_OwnWindow.get(), m_OwnView.get());
    // Without this the window keeps its defaults: hidden, no content view and not key.
    if (showRightAway)
    {
        m_OwnWindow->contentView = m_OwnView.get();
        m_OwnWindow->hidden = false;
        m_OwnWindow->keyAndVisible = true;
    }
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    if (m_Window == nullptr)
        return;
    // Hiding also takes the window off its screen; showing puts it back on the connection's own
    // screen.
    m_Window->hidden = !show;
    m_Window->screen = show ? m_Screen : nullptr;
}

void DisplayConnection::InitRendering()
{
    // The record is made once. Its API and the layer passed in are those of the first call, so the
    // view should be in place before, and a later change of the selected API does not convert an
    // existing record.
    if (m_Surface != nullptr)
        return;
    const int32_t api = VexelSelectedRenderingAPI();
    // Metal is the one value that selects the Metal record; every other value takes the OpenGL ES
    // path below and is handed on to its setup.
    if (api == kDisplayAPIMetal)
    {
        auto* surface = new VexelDisplaySurfaceMTL();
        InitDisplaySurfaceMTL(*surface, m_View != nullptr ? m_View->MetalLayer() : nullptr, GetMetalDevice());
        m_Surface.reset(surface);
        return;
    }
    auto* surface = new VexelDisplaySurfaceGLES();
    InitDisplaySurfaceGLES(*surface, m_View != nullptr ? m_View->Layer() : nullptr, GetMainGLESContext(),
                           api);
    m_Surface.reset(surface);
}

void DisplayConnection::SurfaceDeleter::operator()(VexelDisplaySurfaceBase* surface) const
{
    // The api field is the type tag for this cast and for the others in the connection, so it must
    // keep matching the type the record was allocated as. A null pointer would reach the second
    // branch, where delete does nothing.
    if (surface != nullptr && surface->api != kDisplayAPIMetal)
        delete static_cast<VexelDisplaySurfaceGLES*>(surface);
    else
        delete static_cast<VexelDisplaySurfaceMTL*>(surface);
}

VexelDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    // A connection without a record is a normal state and answers null quietly; only a record of
    // the other API asserts.
    if (m_Surface == nullptr)
        return nullptr;
    if (m_Surface->api == kDisplayAPIMetal)
    {
        SK_ASSERT_MSG(false, "_surface->api != apiMetal");
        return nullptr;
    }
    return static_cast<VexelDisplaySurfaceGLES*>(m_Surface.get());
}

VexelDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    if (m_Surface == nullptr)
        return nullptr;
    if (m_Surface->api != kDisplayAPIMetal)
    {
        SK_ASSERT_MSG(false, "_surface->api == apiMetal");
        return nullptr;
    }
    return static_cast<VexelDisplaySurfaceMTL*>(m_Surface.get());
}

bool DisplayConnection::IsSurfaceUsable() const
{
    // EnsureDisplayReady uses this answer to decide whether a rebuild is needed. A record alone is
    // not enough on OpenGL ES, where framebuffer name 0 means that none has been created.
    if (m_Surface == nullptr)
        return false;
    if (m_Surface->api == kDisplayAPIMetal)
        return static_cast<const VexelDisplaySurfaceMTL*>(m_Surface.get())->layer != nullptr;
    return static_cast<const VexelDisplaySurfaceGLES*>(m_Surface.get())->layerFramebuffer != 0;
}

namespace
{
// What a rebuild must remake, by the display's rules; the surface's head then holds the new values.
struct RebuildPlan
{
    bool systemChanged = false;
    bool rebuildTarget = false;
    bool rebuildDepth = false;
};

// Compares the wanted state with the record, then overwrites the record with it. The call is thus
// not repeatable: a second call with the same whole-pixel sizes and parameters finds nothing to
// rebuild, so the caller must act on the first plan.
RebuildPlan PlanRebuild(VexelDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                        float newWidth, float newHeight, bool multisample)
{
    RebuildPlan plan;
    plan.systemChanged = newWidth != float(surface.systemWidth) || newHeight != float(surface.systemHeight);
    // Where multisampling is unsupported the record stores 0 samples. Comparing that 0 with a
    // request for 4 would ask for a rebuild on every call, so the sample count is ignored there.
    const bool samplesChanged = multisample && surface.msaaSamples != params.msaaSamples;
    // A request of zero or less means "follow the system size", so the current target is compared
    // with the old system size. With a system width of 1136 and a request of -1, a target of 1136
    // is unchanged, while a target of 568 left by an earlier request counts as changed and returns
    // to 1136.
    auto dimensionChanged = [](int32_t requested, uint32_t current, uint32_t oldSystem)
    { return requested > 0 ? current != uint32_t(requested) : current != oldSystem; };
    // A new system size forces new target and depth buffers even when an explicitly requested
    // target size stays the same.
    const bool targetChanged =
        plan.systemChanged ||
        dimensionChanged(params.targetWidth, surface.targetWidth, surface.systemWidth) ||
        dimensionChanged(params.targetHeight, surface.targetHeight, surface.systemHeight);
    plan.rebuildTarget =
        targetChanged || samplesChanged || surface.useCVTextureCache != params.useCVTextureCache;
    plan.rebuildDepth =
        targetChanged || samplesChanged || surface.disableDepthAndStencil != params.disableDepthAndStencil;

    // The old values are lost from here on, so all comparisons must stand above. The system size
    // is written first because a target that follows it reads the new value in the next lines.
    surface.systemWidth = uint32_t(newWidth);
    surface.systemHeight = uint32_t(newHeight);
    surface.targetWidth = params.targetWidth > 0 ? uint32_t(params.targetWidth) : surface.systemWidth;
    surface.targetHeight = params.targetHeight > 0 ? uint32_t(params.targetHeight) : surface.systemHeight;
    surface.msaaSamples = multisample ? params.msaaSamples : 0;
    surface.useCVTextureCache = params.useCVTextureCache;
    surface.srgb = params.srgb;
    surface.disableDepthAndStencil = params.disableDepthAndStencil;
    return plan;
}
} // namespace

void DisplayConnection::RecreateSurface(RenderingSurfaceParams params)
{
    // Guarantees that m_Surface is set, which the code below relies on without checking.
    InitRendering();
    const DisplayLayer* layer = m_View != nullptr ? m_View->Layer() : nullptr;
    const float scale = ScreenScaleFactor(m_Screen);
    // The layer bounds are in points and are multiplied by the screen's scale factor to get
    // pixels. Without a view or layer the size is 0 x 0.
    const float newWidth = layer != nullptr ? layer->boundsWidth * scale : 0.0f;
    const float newHeight = layer != nullptr ? layer->boundsHeight * scale : 0.0f;
    m_ScreenWidth = newWidth;
    m_ScreenHeight = newHeight;
    if (m_Surface->api == kDisplayAPIMetal)
    {
        RecreateSurfaceMTL(params, newWidth, newHeight);
        return;
    }
    VexelDisplaySurfaceGLES& surface = *static_cast<VexelDisplaySurfaceGLES*>(m_Surface.get());
    const RebuildPlan plan =
        PlanRebuild(surface, params, newWidth, newHeight, IsMultisamplingSupportedGLES(surface));
    // A missing layer framebuffer has to be built even if the size in the record already matches.
    const bool rebuildSystem = plan.systemChanged || surface.layerFramebuffer == 0;
    // The builders receive no sizes or sample counts as arguments; they depend on PlanRebuild
    // having written the new values into the record.
    if (rebuildSystem)
        BuildSystemBuffersGLES(surface, m_Engine);
    if (plan.rebuildTarget)
        BuildTargetBuffersGLES(surface, m_Engine);
    if (plan.rebuildDepth)
        BuildDepthBufferGLES(surface, m_Engine);
    // A new depth buffer re-binds the wrappers too: the engine's depth wrapper would otherwise
    // keep the name of the deleted renderbuffer (or storage that is disabled).
    if (rebuildSystem || plan.rebuildTarget || plan.rebuildDepth)
    {
        ContextScope scope(&surface);
        BindEngineSurfacesGLES(surface, m_Engine);
    }
}

// The Metal side of the rebuild: multisampling always counts, and the drawable buffers are due
// when the drawable size changed or no drawable texture is held.
void DisplayConnection::RecreateSurfaceMTL(const RenderingSurfaceParams& params, float newWidth,
                                           float newHeight)
{
    // RecreateSurface is the caller and has made the record and checked its API, so the cast needs
    // no test here.
    VexelDisplaySurfaceMTL& surface = *static_cast<VexelDisplaySurfaceMTL*>(m_Surface.get());
    const RebuildPlan plan = PlanRebuild(surface, params, newWidth, newHeight, true);
    const bool rebuildSystem = plan.systemChanged || surface.drawableTexture == nullptr;
    if (rebuildSystem)
        BuildSystemBuffersMTL(surface);
    if (plan.rebuildTarget)
        BuildTargetBuffersMTL(surface);
    if (plan.rebuildDepth)
        BuildDepthBufferMTL(surface);
    if (rebuildSystem || plan.rebuildTarget)
        if (DisplayEngineMTL* engine = m_Engine.MetalEngine())
            BindEngineSurfacesMTL(surface, *engine);
}

// The current frame is shown from the existing buffers first, and only then is a requested
// resolution applied; rebuilding earlier would replace the buffers that hold the frame. On Metal
// without an engine side nothing is presented, but the request is still carried out.
void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    if (m_Surface->api != kDisplayAPIMetal)
    {
        VexelDisplaySurfaceGLES& surface = *static_cast<VexelDisplaySurfaceGLES*>(m_Surface.get());
        PreparePresentGLES(surface, m_Engine, m_FrameResolved);
        PresentFrameGLES(surface);
    }
    else if (DisplayEngineMTL* engine = m_Engine.MetalEngine())
    {
        VexelDisplaySurfaceMTL& surface = *static_cast<VexelDisplaySurfaceMTL*>(m_Surface.get());
        PrepareFrameMTL(surface, *engine, m_FrameResolved);
        PresentFrameMTL(surface, *engine);
    }
    if (!m_NeedRecreateSurface)
        return;
    // The other settings are carried over from the record so that the target size is what changes.
    // Leaving one out would reset it to its default and could trigger rebuilds of its own.
    RenderingSurfaceParams params;
    params.msaaSamples = m_Surface->msaaSamples;
    params.srgb = m_Surface->srgb;
    params.disableDepthAndStencil = m_Surface->disableDepthAndStencil;
    params.targetWidth = int32_t(m_RequestedWidth);
    params.targetHeight = int32_t(m_RequestedHeight);
    // Taken from whether a cache is actually held, not from the flag stored at the last rebuild.
    params.useCVTextureCache = m_Surface->cvTextureCache != nullptr ? 1 : 0;
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // Replaces the request with the size now in force. A request of -1 x -1 on a system size of
    // 1136 x 640 ends up as 1136 x 640.
    m_RequestedWidth = float(m_Surface->targetWidth);
    m_RequestedHeight = float(m_Surface->targetHeight);
}

// Just stores the wish; when several arrive before a present, the last one wins. Zero or a
// negative value selects the system size. Asking for 568 x 320 on a 1136 x 640 display halves the
// target while the system size stays.
void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

// ---- DisplayManager

DisplayManager::DisplayManager(ShellScreenList& screens, DisplayEngine& engine)
    : m_Screens(screens), m_Engine(engine)
{
    for (ShellScreen* screen : screens.Screens())
        RegisterScreen(screen);
    // Borrowed from m_Connections, so it is valid only as long as the main screen's entry is
    // neither replaced nor erased. Growth of the vector does no harm, since the connections are
    // allocated separately.
    m_MainDisplay = Display(screens.MainScreen());
}

DisplayManager::~DisplayManager()
{
    // The destructor body runs before the members are destroyed, so the connections of the
    // process-wide manager are torn down with s_Manager already null; their teardown uses their
    // own engine reference. A manager constructed directly leaves the process-wide pointer alone.
    if (s_Manager == this)
        s_Manager = nullptr;
}

DisplayManager* DisplayManager::Initialize(ShellScreenList& screens, DisplayEngine& engine)
{
    if (s_Manager != nullptr)
    {
        // The existing manager is answered and the new arguments are ignored.
        ReportShellAssertion(kDisplayFile, 281, "[DisplayManager Initialize] called after creating handler");
        return s_Manager;
    }
    s_Manager = new DisplayManager(screens, engine);
    return s_Manager;
}

DisplayManager* DisplayManager::Instance()
{
    return s_Manager;
}

void DisplayManager::Shutdown()
{
    // Deleting null does nothing, so a call without a manager, or a second one, has no effect.
    delete s_Manager;
    s_Manager = nullptr;
}

void DisplayManager::RegisterScreen(ShellScreen* screen)
{
    auto connection = std::make_unique<DisplayConnection>(screen, m_Engine);
    for (auto& entry : m_Connections)
    {
        if (entry.first == screen)
        {
            // Replacing in place keeps the position in the order and at most one entry per screen.
            // The assignment destroys the old connection together with its surface, so pointers to
            // it are invalid afterwards.
            entry.second = std::move(connection);
            return;
        }
    }
    m_Connections.emplace_back(screen, std::move(connection));
}

bool DisplayManager::DisplayAvailable(const ShellScreen* screen) const
{
    return Display(screen) != nullptr;
}

DisplayConnection* DisplayManager::Display(const ShellScreen* screen) const
{
    // Screens are matched by address, not by id, and the pointer is not dereferenced.
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& visit)
{
    // Over a copy: a visit may connect or drop screens.
    std::vector<const ShellScreen*> screens;
    for (const auto& entry : m_Connections)
        screens.push_back(entry.first);
    for (const ShellScreen* screen : screens)
    {
        // Looked up again for each screen because an earlier visit may have removed its
        // connection; such a screen is skipped. Screens added during the pass wait for the next
        // one.
        DisplayConnection* connection = Display(screen);
        if (connection != nullptr && connection->Surface() != nullptr)
            visit(*connection);
    }
}

// The start- and end-of-frame steps acquire and release a drawable on Metal; OpenGL ES has none.
void DisplayManager::StartFrameRendering()
{
    DisplayEngineMTL* engine = m_Engine.MetalEngine();
    EnumerateDisplays(
        [engine](DisplayConnection& connection)
        {
            // The API test comes before SurfaceMTL, which asserts on an OpenGL ES record.
            if (engine != nullptr && connection.Surface()->api == kDisplayAPIMetal)
                BeginDisplayFrameMTL(*connection.SurfaceMTL(), *engine);
        });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (connection.Surface()->api == kDisplayAPIMetal)
                EndDisplayFrameMTL(*connection.SurfaceMTL());
        });
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& connection) { connection.Present(); });
}

void DisplayManager::ScreenDidConnect(ShellScreen* screen)
{
    // Registration comes first because the display list contains only screens with a connection.
    // The screen must also be in the screen list already, as the update walks that list.
    RegisterScreen(screen);
    UpdateDisplayListInVexel();
}

void DisplayManager::ScreenDidDisconnect(ShellScreen* screen)
{
    // The engine must let go of the colour and depth surfaces while they still exist; erasing the
    // connection below tears them down.
    DisplayConnection* connection = Display(screen);
    if (connection != nullptr && connection->Surface() != nullptr)
        m_Engine.ForgetDisplaySurfaces(connection->Surface()->engineColorBuffer,
                                       connection->Surface()->engineDepthBuffer);
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
    {
        if (it->first == screen)
        {
            // The erase invalidates the iterator, so the loop has to stop here. One match is
            // enough, since RegisterScreen keeps one entry per screen.
            m_Connections.erase(it);
            break;
        }
    }
    // Clears the pointer to the departing screen. Records live in a fixed array, so a pointer
    // handed out by GetDisplayRecord stays valid and now shows no screen and 0 x 0.
    for (DisplayRecord& record : m_Records)
        if (record.screen == screen)
            record = DisplayRecord();
    UpdateDisplayListInVexel();
}

void DisplayManager::UpdateDisplayListInVexel()
{
    // The order comes from the screen list, not from the registrations. A screen just disconnected
    // is filtered out by its missing connection even if the list still holds it.
    std::vector<const ShellScreen*> available;
    for (ShellScreen* screen : m_Screens.Screens())
        if (DisplayAvailable(screen))
            available.push_back(screen);
    m_Engine.UpdateDisplayList(available);
}

DisplayRecord* DisplayManager::GetDisplayRecord(int32_t index)
{
    const std::vector<ShellScreen*> screens = m_Screens.Screens();
    if (index < 0 || index >= kMaxDisplayRecords || size_t(index) >= screens.size())
        return nullptr;
    DisplayRecord& record = m_Records[index];
    // The index means the current position in the screen list, so the record is bound afresh on
    // each call. With three screens, once the one at index 1 leaves, the former index 2 is
    // answered for index 1.
    record.screen = screens[size_t(index)];
    PrepareDisplayForRendering(record.screen, record.width, record.height);
    return &record;
}

// ---- Plain functions

unsigned DisplayManagerDisplayCount()
{
    return s_Manager != nullptr ? s_Manager->DisplayCount() : 0;
}

bool DisplayManagerIsDisplayAvailable(const ShellScreen* screen)
{
    return s_Manager != nullptr && s_Manager->DisplayAvailable(screen);
}

void PrepareDisplayForRendering(const ShellScreen* screen, int32_t& width, int32_t& height)
{
    // Set first so that each early exit, and a display without a surface, answers 0 x 0 instead of
    // old values.
    width = height = 0;
    DisplayConnection* connection = s_Manager != nullptr ? s_Manager->Display(screen) : nullptr;
    if (connection == nullptr)
        return;
    EnsureDisplayReady(*connection);
    if (const VexelDisplaySurfaceBase* surface = connection->Surface())
    {
        width = int32_t(surface->targetWidth);
        height = int32_t(surface->targetHeight);
    }
}

void EnsureDisplayReady(DisplayConnection& connection)
{
    if (connection.View() == nullptr)
        connection.CreateView(true);
    // A display that can already render is left as it is: no rebuild, and no change of context or
    // drawable.
    if (connection.IsSurfaceUsable())
        return;
    RenderingSurfaceParams params;
    // Negative sizes make the target follow the view's pixel size, as in PlanRebuild.
    params.targetWidth = -1;
    params.targetHeight = -1;
    params.disableDepthAndStencil =
        s_Manager != nullptr ? s_Manager->Engine().GetDisableDepthAndStencilSetting() : 0;
    connection.RecreateSurface(params);
    // The main display renders again: its context is current (Metal: its next drawable).
    if (const uintptr_t main = MainDisplayContextGLES(); main != 0 && IsGLES(VexelSelectedRenderingAPI()))
        MakeContextCurrentGLES(main);
    if (s_Manager == nullptr || s_Manager->MainDisplay() == nullptr)
        return;
    // If the connection being prepared is the main display itself, this is the record just
    // rebuilt. On OpenGL ES the condition below fails and nothing more happens.
    VexelDisplaySurfaceBase* main = s_Manager->MainDisplay()->Surface();
    DisplayEngineMTL* engine = s_Manager->Engine().MetalEngine();
    if (main != nullptr && main->api == kDisplayAPIMetal && engine != nullptr)
        BeginDisplayFrameMTL(*s_Manager->MainDisplay()->SurfaceMTL(), *engine);
}

uintptr_t MainDisplayContextGLES()
{
    // Zero stands for "no context to return to": no manager, no main display, no surface yet, or a
    // Metal surface.
    if (s_Manager == nullptr || s_Manager->MainDisplay() == nullptr)
        return 0;
    const VexelDisplaySurfaceBase* surface = s_Manager->MainDisplay()->Surface();
    if (surface == nullptr || surface->api == kDisplayAPIMetal)
        return 0;
    return static_cast<const VexelDisplaySurfaceGLES*>(surface)->context;
}

void StartFrameRenderingAllDisplays()
{
    if (s_Manager != nullptr)
        s_Manager->StartFrameRendering();
}

void ReleaseAllEngineSurfaces()
{
    if (s_Manager == nullptr)
        return;
    // Releases the engine's surfaces while the connections and their records stay, so the displays
    // remain registered.
    s_Manager->EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            VexelDisplaySurfaceBase* surface = connection.Surface();
            if (surface != nullptr && surface->api != kDisplayAPIMetal)
            {
                auto& gles = *static_cast<VexelDisplaySurfaceGLES*>(surface);
                // Opened per connection because each OpenGL ES record has a context of its own.
                ContextScope scope(&gles);
                ReleaseEngineSurfacesGLES(gles, s_Manager->Engine());
            }
            else if (DisplayEngineMTL* engine = s_Manager->Engine().MetalEngine();
                     surface != nullptr && engine)
                ReleaseEngineSurfacesMTL(*static_cast<VexelDisplaySurfaceMTL*>(surface), *engine);
        });
}

namespace
{
const VexelDisplaySurfaceBase* MainSurface()
{
    // Before the record exists this answers null, and so do the two buffer getters that build on
    // it.
    if (s_Manager == nullptr || s_Manager->MainDisplay() == nullptr)
        return nullptr;
    return s_Manager->MainDisplay()->Surface();
}
} // namespace

void InitMainDisplayRendering()
{
    // Allocates the record only; the buffers come with RecreateSurface. The main view should have
    // been adopted by then, because InitRendering reads the view's layer just at the first call.
    if (s_Manager != nullptr && s_Manager->MainDisplay() != nullptr)
        s_Manager->MainDisplay()->InitRendering();
}

RenderSurfaceBase* GetMainDisplayEngineColorBuffer()
{
    const VexelDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr ? surface->engineColorBuffer : nullptr;
}

RenderSurfaceBase* GetMainDisplayEngineDepthBuffer()
{
    const VexelDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr ? surface->engineDepthBuffer : nullptr;
}

void EndMainDisplayFrameRendering()
{
    if (s_Manager != nullptr)
        s_Manager->EndFrameRendering();
}

void ShellWindow::AddSubview(ShellView* view)
{
    // Removing first keeps the list free of duplicates and makes the view the last, frontmost
    // entry: adding a to [a, b, c] gives [b, c, a].
    RemoveSubview(view);
    subviews.push_back(view);
}

void ShellWindow::RemoveSubview(ShellView* view)
{
    // A view that is not in the list leaves it unchanged. The view itself is not destroyed, as the
    // window does not own it.
    subviews.erase(std::remove(subviews.begin(), subviews.end(), view), subviews.end());
}

void ShellWindow::BringSubviewToFront(ShellView* view)
{
    // The test is needed because AddSubview would insert a view that does not belong to this
    // window.
    if (HasSubview(view))
        AddSubview(view);
}

bool ShellWindow::HasSubview(const ShellView* view) const
{
    return std::find(subviews.begin(), subviews.end(), view) != subviews.end();
}
