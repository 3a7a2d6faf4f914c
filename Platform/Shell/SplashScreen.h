#pragma once
// The splash screen: it covers the window from launch until the game view is shown, with the
// launch storyboard's view or the launch image that matches the device's idiom, its screen size
// and orientation. It turns with the device only where launch images exist per orientation (any
// idiom but the phone, or a 736-point screen). Headless, the views are records: the storyboard
// or image chosen, the names looked for, bounds and transform.
//
//   storyboard  "LaunchScreen-iPhone" (phone) / "LaunchScreen-iPad" (pad) from system 8 on, when
//               it is the application's launch storyboard ("UILaunchStoryboardName") and the
//               bundle holds it as a "nib" resource.
//   asset       from system 7 on: "LaunchImage~iPad"; on the phone "LaunchImage~568h",
//               "LaunchImage~667h", "LaunchImage~736h" by the screen's width or height in points,
//               else "LaunchImage".
//   file        else a "png" resource: "LaunchImage%s%s%s~ipad" (prefix "-700" from system 7 on,
//               orientation suffix, "@2x" above scale 1) or "LaunchImage%s%s%s%s" (prefix,
//               orientation suffix, height suffix, scale suffix; the 667 and 736 screens take the
//               prefix "-800", the 667 screen the scale suffix "@2x" at any scale above 1).
//
// Thread rules: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/ShellStartup.h"
#include "Platform/Shell/ShellViewControllers.h"

// The device idioms.
constexpr int32_t kShellIdiomPhone = 0;
constexpr int32_t kShellIdiomPad = 1;

// What the bundle holds: image assets by name and resources by name and type.
class ShellBundleResources
{
public:
    virtual ~ShellBundleResources() = default;
    virtual bool HasImageAsset(const std::string& name) = 0;
    virtual bool HasResource(const std::string& name, const char* type) = 0;
};

// A bundle folder: the asset "N" is the file "<folder>/Assets/N.png", the resource "N" of type
// "T" the file "<folder>/N.T".
class FolderBundleResources : public ShellBundleResources
{
public:
    explicit FolderBundleResources(std::string folder) : m_Folder(std::move(folder)) {}
    bool HasImageAsset(const std::string& name) override;
    bool HasResource(const std::string& name, const char* type) override;

private:
    std::string m_Folder;
};

// What the splash screen is made from.
struct ShellSplashEnvironment
{
    ShellControllerHost* host = nullptr;
    const ShellScreen* mainScreen = nullptr;
    int32_t idiom = kShellIdiomPhone;
    SystemVersionFlags version;
    ShellBundleResources* resources = nullptr;
    // The engine's screen state hears the splash's pixel size and orientation.
    std::function<void(uint32_t width, uint32_t height, int32_t orientation)> reportScreenSizeAndOrientation;
};

class ShellSplashScreen : public ShellView
{
public:
    ShellSplashScreen(float width, float height) : ShellView(width, height, false) {}
    // Chooses the storyboard or the image for the orientation and reports the size.
    void UpdateOrientation(int32_t orientation);
    void LayoutSubviews() override;
    void FreeSubviews();

    bool HasXibView() const { return m_HasXibView; }
    const std::string& XibName() const { return m_XibName; }
    bool HasImageView() const { return m_HasImageView; }
    // The image shown: the asset or file name; empty when none was found.
    const std::string& ImageName() const { return m_ImageName; }
    // The file names looked for, in order.
    const std::vector<std::string>& LookedUpFiles() const { return m_LookedUpFiles; }
    float SubviewWidth() const { return m_SubviewWidth; }
    float SubviewHeight() const { return m_SubviewHeight; }

private:
    friend class ShellSplashScreenController;
    std::string LaunchImageFileName(int32_t orientation) const;
    std::string OrientationSuffix(int32_t orientation) const;

    class ShellSplashScreenController* m_Controller = nullptr;
    const ShellSplashEnvironment* m_Environment = nullptr;
    bool m_HasXibView = false;
    bool m_HasImageView = false;
    std::string m_XibName;
    std::string m_ImageName;
    std::vector<std::string> m_LookedUpFiles;
    float m_SubviewWidth = 0.0f;
    float m_SubviewHeight = 0.0f;
};

class ShellSplashScreenController : public ShellViewController
{
public:
    explicit ShellSplashScreenController(ShellControllerHost& host)
        : ShellViewController(ShellControllerKind::Splash, host)
    {
    }
    // Builds the splash view and places it in the window as the root.
    std::unique_ptr<ShellSplashScreen> Create(ShellWindow& window, const ShellSplashEnvironment& environment);
    int32_t SupportedInterfaceOrientations() override;
    void WillRotateToInterfaceOrientation(int32_t to) override;
    void DidRotateFromInterfaceOrientation(int32_t from) override;
    void ViewWillTransitionToSize(const ShellAffineTransform* targetTransform) override;

    bool IsRotating() const { return m_Rotating; }
    bool UsesStoryboard() const { return m_UseStoryboard; }
    bool IsLandscapeOnlyStoryboard() const { return m_LandscapeOnlyStoryboard; }

private:
    friend class ShellSplashScreen;
    // The orientation a splash that does not turn is shown in.
    int32_t FixedOrientation() const { return m_LandscapeOnlyStoryboard ? 3 : 1; }

    ShellSplashScreen* m_Splash = nullptr;
    bool m_Portrait = false;
    bool m_UpsideDown = false;
    bool m_LandscapeRight = false;
    bool m_LandscapeLeft = false;
    bool m_Rotating = false;
    bool m_UseStoryboard = false;
    bool m_LandscapeOnlyStoryboard = false;
};

// The splash of the application: ShowSplashScreen makes a controller and its view in the window;
// HideSplashScreen removes the view, frees its subviews and drops both.
class ShellSplash
{
public:
    void ShowSplashScreen(ShellWindow& window, const ShellSplashEnvironment& environment);
    void HideSplashScreen();
    ShellSplashScreen* Instance() const { return m_View.get(); }
    ShellSplashScreenController* Controller() const { return m_Controller.get(); }

private:
    ShellSplashEnvironment m_Environment;
    ShellWindow* m_Window = nullptr;
    std::unique_ptr<ShellSplashScreenController> m_Controller;
    std::unique_ptr<ShellSplashScreen> m_View;
};
