/*
 * Shows a launch view under a temporary root controller and keeps its content and size in step
 * with rotation until it is taken down. ShellSplash owns the view and the controller, which point
 * at each other, while the view also points at ShellSplash's copy of the environment; the three
 * have to live together. Create turns the settings into flags that later decide image names,
 * supported orientations and whether the view rotates. UpdateOrientation picks the content, and
 * OrientView turns the view. The environment needs a host and a main screen before showing, since
 * both are dereferenced directly.
 */
#include "Platform/Shell/SplashScreen.h"
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include "Platform/Shell/OrientationSupport.h"
#include "Platform/Shell/ShellAppSettings.h"

namespace
{
bool FileExists(const std::string& path)
{
    // Only a regular file counts: a folder of that name, or any failure of stat, reads as missing.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

bool FolderBundleResources::HasImageAsset(const std::string& name)
{
    return FileExists(m_Folder + "/Assets/" + name + ".png");
}

// The type becomes the extension: "LaunchScreen-iPhone" with "nib" looks for
// LaunchScreen-iPhone.nib directly in the folder, whereas image assets are looked up under Assets.
bool FolderBundleResources::HasResource(const std::string& name, const char* type)
{
    return FileExists(m_Folder + "/" + name + "." + type);
}

std::string ShellSplashScreen::OrientationSuffix(int32_t orientation) const
{
    const ShellSplashScreenController& c = *m_Controller;
    if (!c.m_Rotating)
        return "";
    const bool portraitSide = c.m_Portrait || c.m_UpsideDown;
    const bool landscapeSide = c.m_LandscapeRight || c.m_LandscapeLeft;
    // The orientation decides only when both sides are supported: 3 then gives "-Landscape". With
    // portrait alone, 3 still gives "-Portrait"; with landscape alone, 1 gives "-Landscape".
    if (portraitSide && ((orientation != 3 && orientation != 4) || !landscapeSide))
        return "-Portrait";
    return "-Landscape";
}

std::string ShellSplashScreen::LaunchImageFileName(int32_t orientation) const
{
    const ShellSplashEnvironment& env = *m_Environment;
    const float w = env.mainScreen->boundsWidth;
    const float h = env.mainScreen->boundsHeight;
    const float scale = env.mainScreen->scale;
    const bool ios7 = env.version.IsAtLeast("7.0");
    char name[256];
    if (env.idiom == kShellIdiomPad)
    {
        // Pad names stop at "@2x", even for scale 3. On version 7.0 or later, a portrait pad at
        // scale 2 gives "LaunchImage-700-Portrait@2x~ipad".
        std::snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", ios7 ? "-700" : "",
                      OrientationSuffix(orientation).c_str(), std::min(scale, 2.0f) > 1.0f ? "@2x" : "");
        return name;
    }
    const char* prefix = ios7 ? "-700" : "";
    const char* scaleSuffix = scale <= 1.0f ? "" : (scale <= 2.0f ? "@2x" : "@3x");
    const char* heightSuffix = "";
    // Either side may match, so the result is the same whichever way round the bounds are. A 320
    // by 568 phone at scale 2 on version 7.0 gives "LaunchImage-700-568h@2x".
    if (w == 568.0f || h == 568.0f)
        heightSuffix = "-568h";
    else if (w == 667.0f || h == 667.0f)
    {
        heightSuffix = "-667h";
        prefix = "-800";
        // Holds this size to "@2x" where scale 3 would have chosen "@3x"; scale 1 keeps its empty
        // suffix.
        if (scale > 1.0f)
            scaleSuffix = "@2x";
    }
    else if (w == 736.0f || h == 736.0f)
    {
        heightSuffix = "-736h";
        prefix = "-800";
    }
    std::snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", prefix, OrientationSuffix(orientation).c_str(),
                  heightSuffix, scaleSuffix);
    return name;
}

void ShellSplashScreen::UpdateOrientation(int32_t orientation)
{
    const ShellSplashEnvironment& env = *m_Environment;
    // The size is reported in pixels and before any content is looked up, so the report goes out
    // even if no image is found. Bounds of 320 by 568 with a factor of 2 report 640 by 1136.
    const float screenScale = ScreenScaleFactor(env.mainScreen);
    if (env.reportScreenSizeAndOrientation)
        env.reportScreenSizeAndOrientation(uint32_t(BoundsWidth() * screenScale),
                                           uint32_t(BoundsHeight() * screenScale), orientation);

    const char* storyboard = env.idiom == kShellIdiomPad
                                 ? "LaunchScreen-iPad"
                                 : (env.idiom == kShellIdiomPhone ? "LaunchScreen-iPhone" : nullptr);
    // The flag from Create is not enough: the nib must also exist, otherwise the images below are
    // tried.
    if (storyboard != nullptr && m_Controller->m_UseStoryboard && env.resources != nullptr &&
        env.resources->HasResource(storyboard, "nib"))
    {
        // The storyboard view is taken up once; later orientations only lay it out again.
        if (!m_HasXibView)
        {
            m_HasXibView = true;
            m_XibName = storyboard;
        }
        LayoutSubviews();
        return;
    }

    std::string image;
    if (env.version.IsAtLeast("7.0"))
    {
        const float w = env.mainScreen->boundsWidth;
        const float h = env.mainScreen->boundsHeight;
        std::string asset = "LaunchImage";
        // The asset name ends in "~iPad" but the file name from LaunchImageFileName in "~ipad";
        // the difference matters on a case-sensitive file system.
        if (env.idiom == kShellIdiomPad)
            asset = "LaunchImage~iPad";
        else if (env.idiom == kShellIdiomPhone)
        {
            if (w == 568.0f || h == 568.0f)
                asset = "LaunchImage~568h";
            else if (w == 667.0f || h == 667.0f)
                asset = "LaunchImage~667h";
            else if (w == 736.0f || h == 736.0f)
                asset = "LaunchImage~736h";
        }
        if (env.resources != nullptr && env.resources->HasImageAsset(asset))
            image = asset;
    }
    // Reached when the version is below 7.0 or the asset is missing. Each name tried is recorded,
    // found or not.
    if (image.empty())
    {
        const std::string file = LaunchImageFileName(orientation);
        m_LookedUpFiles.push_back(file);
        if (env.resources != nullptr && env.resources->HasResource(file, "png"))
            image = file;
    }
    // The name stays empty when neither lookup succeeds, yet the image view still counts as
    // present and is laid out.
    m_ImageName = image;
    m_HasImageView = true;
    LayoutSubviews();
}

void ShellSplashScreen::LayoutSubviews()
{
    // Without content there is nothing to size, so the last subview size stays as it was.
    if (m_HasXibView || m_HasImageView)
    {
        m_SubviewWidth = BoundsWidth();
        m_SubviewHeight = BoundsHeight();
    }
}

void ShellSplashScreen::FreeSubviews()
{
    m_HasImageView = false;
    m_HasXibView = false;
    m_ImageName.clear();
    m_XibName.clear();
}

std::unique_ptr<ShellSplashScreen> ShellSplashScreenController::Create(ShellWindow& window,
                                                                       const ShellSplashEnvironment& env)
{
    ShellAppSettings& settings = m_Host.Settings();
    const char* key = "UISupportedInterfaceOrientations";
    m_Portrait = settings.Contains(key, "UIInterfaceOrientationPortrait");
    m_UpsideDown = settings.Contains(key, "UIInterfaceOrientationPortraitUpsideDown");
    m_LandscapeRight = settings.Contains(key, "UIInterfaceOrientationLandscapeRight");
    m_LandscapeLeft = settings.Contains(key, "UIInterfaceOrientationLandscapeLeft");

    const ShellScreen& screen = *env.mainScreen;
    // Everything but a phone rotates; a phone does so only if one side of its screen is 736.
    m_Rotating =
        env.idiom != kShellIdiomPhone || screen.boundsWidth == 736.0f || screen.boundsHeight == 736.0f;
    const std::optional<std::string> storyboard = settings.GetString("UILaunchStoryboardName");
    // The name in the settings must be the one for this idiom: a phone whose settings name
    // "LaunchScreen-iPad" falls back to images.
    m_UseStoryboard =
        env.version.IsAtLeast("8.0") && storyboard &&
        *storyboard == (env.idiom == kShellIdiomPhone ? "LaunchScreen-iPhone" : "LaunchScreen-iPad");
    m_LandscapeOnlyStoryboard = m_UseStoryboard && !m_Portrait && !m_UpsideDown;

    auto splash = std::make_unique<ShellSplashScreen>(screen.boundsWidth, screen.boundsHeight);
    splash->SetContentScaleFactor(screen.scale);
    // Both pointers must be set before UpdateOrientation, which reads through them. The
    // environment is not copied, so the caller's object must outlive the view.
    splash->m_Controller = this;
    splash->m_Environment = &env;
    m_Splash = splash.get();
    if (m_Rotating)
        splash->SetAutoresizingMask(18);
    else
    {
        // A fixed splash settles on one side, and portrait wins: Portrait with LandscapeLeft
        // leaves a mask of 2. With both landscapes and a storyboard only LandscapeRight stays, a
        // mask of 8. This has to precede the calls below that depend on the flags.
        if (m_Portrait || m_UpsideDown)
            m_LandscapeRight = m_LandscapeLeft = false;
        if (m_LandscapeRight && m_UseStoryboard)
            m_LandscapeLeft = false;
    }

    // The window and controller get plain pointers while the caller receives ownership, so the
    // caller must unhook the view from the window before freeing it.
    SetView(splash.get());
    SetWantsFullScreenLayout(true);
    window.AddSubview(splash.get());
    window.rootViewController = this;
    window.BringSubviewToFront(splash.get());

    splash->UpdateOrientation(ViewControllerOrientation(this));
    OrientView(this, *splash, m_Rotating ? ViewControllerOrientation(this) : FixedOrientation(),
               m_Host.SystemVersion8OrLater());
    return splash;
}

int32_t ShellSplashScreenController::SupportedInterfaceOrientations()
{
    // Each mask bit is 1 shifted by its orientation, so Portrait and LandscapeRight give 2 + 8 =
    // 10. With no flag set the mask is 0 and no orientation counts as supported.
    int32_t mask = 0;
    if (m_Portrait)
        mask |= kOrientationMaskPortrait;
    if (m_UpsideDown)
        mask |= kOrientationMaskPortraitUpsideDown;
    if (m_LandscapeRight)
        mask |= kOrientationMaskLandscapeRight;
    if (m_LandscapeLeft)
        mask |= kOrientationMaskLandscapeLeft;
    return mask;
}

void ShellSplashScreenController::WillRotateToInterfaceOrientation(int32_t to)
{
    SetInterfaceOrientation(to);
    // A fixed splash keeps its picture and only records the orientation;
    // DidRotateFromInterfaceOrientation then applies its fixed orientation again.
    if (m_Rotating && m_Splash != nullptr)
        m_Splash->UpdateOrientation(ConvertToScreenOrientation(to));
}

void ShellSplashScreenController::DidRotateFromInterfaceOrientation(int32_t /*from*/)
{
    if (!m_Rotating && m_Splash != nullptr)
        OrientView(this, *m_Splash, FixedOrientation(), m_Host.SystemVersion8OrLater());
}

void ShellSplashScreenController::ViewWillTransitionToSize(const ShellAffineTransform* targetTransform)
{
    const ShellAffineTransform transform =
        targetTransform != nullptr ? *targetTransform : ShellAffineTransform{0, 0, 0, 0, 0, 0};
    const int32_t orientation = OrientationAfterTransform(ViewControllerOrientation(this), transform);
    // Orientation 3 tests bit 1 << 3 = 8, the LandscapeRight mask. An unsupported orientation is
    // not recorded, though a rotating splash still updates its content for it.
    if ((SupportedInterfaceOrientations() & (1 << ConvertToScreenOrientation(orientation))) != 0)
        SetInterfaceOrientation(orientation);
    if (m_Rotating && m_Splash != nullptr)
        m_Splash->UpdateOrientation(orientation);
    // The completion, at once: there is no animation.
    if (!m_Rotating && m_Splash != nullptr)
        OrientView(this, *m_Splash, FixedOrientation(), m_Host.SystemVersion8OrLater());
}

void ShellSplash::ShowSplashScreen(ShellWindow& window, const ShellSplashEnvironment& environment)
{
    // An earlier splash goes first, because its view still points into m_Environment, which the
    // next line overwrites.
    HideSplashScreen();
    m_Environment = environment;
    m_Window = &window;
    m_Controller = std::make_unique<ShellSplashScreenController>(*m_Environment.host);
    m_View = m_Controller->Create(window, m_Environment);
}

void ShellSplash::HideSplashScreen()
{
    // With nothing shown this block is skipped and the resets do nothing, so repeated calls are
    // harmless; ShowSplashScreen, ShowGameUI and the handler's destructor all rely on that.
    if (m_View != nullptr)
    {
        if (m_Window != nullptr)
        {
            m_Window->RemoveSubview(m_View.get());
            // Another controller may have become root since, and it must stay; only the splash's
            // own pointer is cleared, before the controller is freed below.
            if (m_Window->rootViewController == m_Controller.get())
                m_Window->rootViewController = nullptr;
        }
        m_View->FreeSubviews();
    }
    m_View.reset();
    m_Controller.reset();
    m_Window = nullptr;
}
