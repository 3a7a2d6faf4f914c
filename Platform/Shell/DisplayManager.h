#pragma once
// The shell's screens and the displays the engine renders into. Every screen the device reports
// (the main screen of the device profile, 1136 x 640 pixels landscape at scale 2 by default, and
// any external screen that "screen connect" plugs in) has one DisplayConnection: its window, the
// view the engine draws into and the rendering surface record that ties the view's drawable to the
// engine's render surfaces (Platform/GLES/DisplaySurfaceGLES.h). The DisplayManager keeps the
// connections by screen, follows screens as they come and go, and runs the per-frame steps (start
// of frame, end of frame, present) over every display that has a surface.
//
// External screens take part in frames only once the engine activates them (GetDisplayRecord /
// PrepareDisplayForRendering make their window, view and surface); a disconnected screen's
// engine surfaces are taken from the cameras (ForgetDisplaySurfaces) before its connection goes.
//
// Misuse ("DisplayConnection for mainScreen should be created with createWithWindow:andView:",
// "[DisplayManager Initialize] called after creating handler", "DisplayManager allows only UIScreen
// as subscript") is reported as a shell assertion and the call goes on; the typed surface accessors
// on the other API ("_surface->api != apiMetal", "_surface->api == apiMetal") are programming
// errors: they assert and answer null.
//
// Thread rules: main thread (the display-link tick, the events, the engine's calls).
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>
#include "Platform/GLES/DisplaySurfaceGLES.h"
#include "Platform/Shell/ShellTransform.h"

class DisplayEngineMTL;
class MetalDisplayLayer;
struct VexelDisplaySurfaceMTL;

// A screen of the device: its bounds in points, its scale and (when it answers it) its native
// scale, and the pixel size of its current mode (none: 0 x 0).
struct ShellScreen
{
    int32_t id = 0;
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float scale = 1.0f;
    bool answersNativeScale = true;
    float nativeScale = 1.0f;
    bool hasMode = true;
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    int32_t overscanCompensation = 0;
};

// A screen of W x H pixels at the scale (bounds W / scale x H / scale points).
ShellScreen MakeShellScreen(int32_t id, int32_t pixelWidth, int32_t pixelHeight, float scale);
// `nativeScale` when the screen answers it and it is a number (NaN gives 1.0), else `scale`.
float ScreenScaleFactor(const ShellScreen* screen);

// The screens in the order the device lists them; the first is the main screen.
class ShellScreenList
{
public:
    explicit ShellScreenList(ShellScreen mainScreen = MakeShellScreen(0, 1136, 640, 2.0f));
    ShellScreen* MainScreen() { return m_Screens.front().get(); }
    std::vector<ShellScreen*> Screens() const;
    ShellScreen* Find(int32_t id) const;
    // Adds a screen (refused, logged and null, for an id that is already connected).
    ShellScreen* Connect(const ShellScreen& screen);
    // Takes the screen out of the list; the caller keeps it alive until its connection is gone.
    std::unique_ptr<ShellScreen> Disconnect(int32_t id);

private:
    std::vector<std::unique_ptr<ShellScreen>> m_Screens;
};

// A view: bounds in points, its content scale, its drawable layer (null before the rendering API
// is chosen: VexelRenderingView::InitializeForAPI) and its subviews' layout hooks. On Metal the
// view also has the Metal layer that vends its drawables, sized bounds x content scale.
class ShellView
{
public:
    ShellView(float width, float height, bool rendering);
    virtual ~ShellView();
    float BoundsWidth() const { return m_BoundsWidth; }
    float BoundsHeight() const { return m_BoundsHeight; }
    // A new bounds size (the window's layout); runs LayoutSubviews.
    void SetBounds(float width, float height);
    float ContentScaleFactor() const { return m_Scale; }
    void SetContentScaleFactor(float scale);
    DisplayLayer* Layer() { return m_Layer.get(); }
    // The Metal layer (null unless the view is an engine view on Metal).
    MetalDisplayLayer* MetalLayer() { return m_MetalLayer.get(); }
    virtual void LayoutSubviews() {}
    // The view's affine transform (identity at first): rotations set it (OrientView).
    const ShellAffineTransform& Transform() const { return m_Transform; }
    void SetTransform(const ShellAffineTransform& transform) { m_Transform = transform; }
    // Flexible width and height (18) make the view follow its window's size.
    int32_t AutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(int32_t mask) { m_AutoresizingMask = mask; }

protected:
    float m_BoundsWidth;
    float m_BoundsHeight;
    float m_Scale = 1.0f;
    ShellAffineTransform m_Transform;
    int32_t m_AutoresizingMask = 0;
    std::unique_ptr<DisplayLayer> m_Layer;
    std::unique_ptr<MetalDisplayLayer> m_MetalLayer;

private:
    void SizeMetalLayer();
};

// The view class every engine view is: its layer is the API's drawable layer once the API is
// known (2, 3: OpenGL ES; 4: Metal; others: none, a plain view).
class VexelRenderingView : public ShellView
{
public:
    VexelRenderingView(float width, float height);
    static void InitializeForAPI(int32_t api);
    // Whether views get a drawable layer (an API was given).
    static bool HasLayerClass();
};

class ShellViewController;

struct ShellWindow
{
    const ShellScreen* screen = nullptr;
    bool hidden = true;
    float width = 0.0f;
    float height = 0.0f;
    ShellView* contentView = nullptr;
    bool keyAndVisible = false;
    // The views placed in the window, back to front, and the root view controller (not owned).
    std::vector<ShellView*> subviews;
    ShellViewController* rootViewController = nullptr;

    // Adding a view already there moves it to the front.
    void AddSubview(ShellView* view);
    void RemoveSubview(ShellView* view);
    void BringSubviewToFront(ShellView* view);
    bool HasSubview(const ShellView* view) const;
};

// What the displays need from the engine besides the surface operations.
class DisplayEngine : public DisplayEngineGLES
{
public:
    // Moves every camera off the two surfaces (OpenGL ES: the GL work is finished first).
    virtual void ForgetDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // The engine rebuilds its display list from the available screens, in screen order.
    virtual void UpdateDisplayList(const std::vector<const ShellScreen*>& available) = 0;
    // The player setting "disableDepthAndStencilBuffers".
    virtual int32_t GetDisableDepthAndStencilSetting() = 0;
    // The requested rendering size where the engine has one (above 0), else the screen size.
    virtual void GetRenderingSize(int32_t& width, int32_t& height) = 0;
    // Tells the engine the view's pixel size and content orientation; answers the orientation it
    // keeps (a portrait value on a wider-than-high size becomes landscape, and the reverse).
    virtual int32_t ReportViewSizeAndOrientation(int32_t width, int32_t height, int32_t orientation) = 0;
    // The current quality level's anti-aliasing limited to 0..4 (fallback without quality settings).
    virtual int32_t GetQualityAntiAliasing(int32_t fallback) = 0;
    // The active colour space is linear.
    virtual bool IsLinearColorSpace() = 0;
    // Makes the pair the render device's back buffer and the current screen size its size.
    virtual void SetMainDisplayBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // The engine's Metal device side for the Metal surface steps; null where the engine has no
    // Metal device (a Metal display then builds its record but makes no engine wrappers).
    virtual DisplayEngineMTL* MetalEngine() { return nullptr; }
};

// The selected rendering API (0 before the selection, else 2, 3 or 4).
int32_t VexelSelectedRenderingAPI();
void SetVexelSelectedRenderingAPI(int32_t api);

class DisplayConnection
{
public:
    explicit DisplayConnection(ShellScreen* screen, DisplayEngine& engine);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // Adopts the window and view (the main screen's, made by the application).
    void CreateWithWindowAndView(ShellWindow* window, ShellView* view);
    // Makes window and view for an external screen.
    void CreateView(bool useForRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    // Allocates the surface record once, by the selected API.
    void InitRendering();
    // Brings the surface up to date with the parameters (the rebuild rules of the display).
    void RecreateSurface(RenderingSurfaceParams params);
    // Prepares (resolve, copy, discards, onFrameResolved), presents, then carries out a requested
    // rendering resolution.
    void Present();
    // A new target size, taken at the next present.
    void RequestRenderingResolution(float width, float height);

    ShellScreen* Screen() const { return m_Screen; }
    ShellWindow* Window() const { return m_Window; }
    ShellView* View() const { return m_View; }
    float ScreenWidth() const { return m_ScreenWidth; }
    float ScreenHeight() const { return m_ScreenHeight; }
    VexelDisplaySurfaceBase* Surface() const { return m_Surface.get(); }
    VexelDisplaySurfaceGLES* SurfaceGLES() const;
    VexelDisplaySurfaceMTL* SurfaceMTL() const;
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    // Whether the surface can render (OpenGL ES: the layer framebuffer exists; Metal: a layer).
    bool IsSurfaceUsable() const;
    // Called with each present's onFrameResolved (the render delegate's hook).
    void SetFrameResolvedHook(std::function<void()> hook) { m_FrameResolved = std::move(hook); }

private:
    ShellScreen* m_Screen;
    DisplayEngine& m_Engine;
    ShellWindow* m_Window = nullptr;
    ShellView* m_View = nullptr;
    std::unique_ptr<ShellWindow> m_OwnWindow;
    std::unique_ptr<ShellView> m_OwnView;
    float m_ScreenWidth = 0.0f;
    float m_ScreenHeight = 0.0f;
    // Frees the record as the type it was made as (the head has no virtual destructor).
    struct SurfaceDeleter
    {
        void operator()(VexelDisplaySurfaceBase* surface) const;
    };
    std::unique_ptr<VexelDisplaySurfaceBase, SurfaceDeleter> m_Surface;
    bool m_NeedRecreateSurface = false;
    void RecreateSurfaceMTL(const RenderingSurfaceParams& params, float newWidth, float newHeight);
    float m_RequestedWidth = -1.0f;
    float m_RequestedHeight = -1.0f;
    std::function<void()> m_FrameResolved;
};

// The engine's record of one display: its target size (camera pixel rectangles).
struct DisplayRecord
{
    const ShellScreen* screen = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
constexpr int kMaxDisplayRecords = 8;

class DisplayManager
{
public:
    DisplayManager(ShellScreenList& screens, DisplayEngine& engine);
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    // The process-wide manager: Initialize creates it (reports the misuse when it exists),
    // Instance answers it (null before Initialize); Shutdown destroys it.
    static DisplayManager* Initialize(ShellScreenList& screens, DisplayEngine& engine);
    static DisplayManager* Instance();
    static void Shutdown();

    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    unsigned DisplayCount() const { return unsigned(m_Connections.size()); }
    void RegisterScreen(ShellScreen* screen);
    bool DisplayAvailable(const ShellScreen* screen) const;
    DisplayConnection* Display(const ShellScreen* screen) const;
    // Visits, in screen order, the connections that have a surface.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& visit);
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    // A screen plugged in ("screen connect"): registered, then the engine's display list.
    void ScreenDidConnect(ShellScreen* screen);
    // A screen going away: the cameras leave its surfaces, its connection goes, the display list.
    void ScreenDidDisconnect(ShellScreen* screen);
    void UpdateDisplayListInVexel();
    // The engine's per-display record 0..7 (null when index > 7 or not below the screen count),
    // after making the display ready.
    DisplayRecord* GetDisplayRecord(int32_t index);
    ShellScreenList& Screens() { return m_Screens; }
    DisplayEngine& Engine() { return m_Engine; }

private:
    ShellScreenList& m_Screens;
    DisplayEngine& m_Engine;
    // In the order the screens were registered.
    std::vector<std::pair<const ShellScreen*, std::unique_ptr<DisplayConnection>>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    DisplayRecord m_Records[kMaxDisplayRecords];
};

// The plain functions the engine calls (over the process-wide manager).
unsigned DisplayManagerDisplayCount();
bool DisplayManagerIsDisplayAvailable(const ShellScreen* screen);
// Makes the display ready, then answers its target size.
void PrepareDisplayForRendering(const ShellScreen* screen, int32_t& width, int32_t& height);
void EnsureDisplayReady(DisplayConnection& connection);
uintptr_t MainDisplayContextGLES();
void StartFrameRenderingAllDisplays();
void ReleaseAllEngineSurfaces();
// The main display for the engine's render device: its surface record made (the engine calls this
// while it creates the device), its engine colour and depth surfaces (null without a surface), the
// end of the frame on every display.
void InitMainDisplayRendering();
RenderSurfaceBase* GetMainDisplayEngineColorBuffer();
RenderSurfaceBase* GetMainDisplayEngineDepthBuffer();
void EndMainDisplayFrameRendering();
inline bool IsMainDisplayIndex(int32_t index)
{
    return index == 0;
}
