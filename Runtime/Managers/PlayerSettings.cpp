#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Engine/EngineServices.h"

class Texture2D;

namespace
{

// The awake modes under which loading the settings applies the default cursor: woken after
// loading and after creation.
constexpr int32_t kCursorAwakeModeA = 1;
constexpr int32_t kCursorAwakeModeB = 2;

// The product GUID as its serialized node "GUID": four "unsigned int" words "data[0]" to
// "data[3]". The Utilities GUID carries no transfer of its own.
struct GUIDField
{
    GUID* guid;

    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(guid->data[0], "data[0]");
        transfer.Transfer(guid->data[1], "data[1]");
        transfer.Transfer(guid->data[2], "data[2]");
        transfer.Transfer(guid->data[3], "data[3]");
    }
};

int ProvideActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetActiveColorSpace() : kUninitializedColorSpace;
}

void InitializePlayerSettingsClass()
{
    static const char* const kRenames[][2] = {
        {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
        {"iPhoneBundleIdentifier", "bundleIdentifier"},
        {"iPhoneBundleVersion", "bundleVersion"},
        {"enableHWStatistics", "submitAnalytics"},
        {"singlePassStereoRendering", "m_StereoRenderingPath"},
        {"Override IPod Music", "muteOtherAudioSources"},
    };
    for (const auto& rename : kRenames)
        RegisterAllowedFieldRename(PlayerSettings::GetTypeString(), rename[0], rename[1]);
    GetEngineServices().activeColorSpace = &ProvideActiveColorSpace;
}

void PostInitializePlayerSettingsClass()
{
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursor();
}

void CleanupPlayerSettingsClass()
{
    GetEngineServices().activeColorSpace = nullptr;
}

// A list resized to six entries; entries added get 1 (ScriptOnly), entries present keep theirs.
void ResizeStackTraceTypes(dynamic_array<int32_t>& types)
{
    types.resize_initialized(PlayerSettings::kStackTraceTypeCount, int32_t(kStackTraceLogScriptOnly));
}
} // namespace

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    SetResetValues();
    // A fresh object has empty texts and lists; only Reset fills them.
    bundleIdentifier.clear();
    bundleVersion.clear();
    m_StackTraceTypes.clear();
}

void PlayerSettings::SetResetValues()
{
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = PPtr<Object>();
    cursorHotspot = Vector2f(0.0f, 0.0f);

    PlayerSettingsSplashScreen& splash = m_SplashScreen;
    splash.m_SplashScreenBackgroundColor = ColorRGBAf(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
    splash.m_ShowVexelSplashScreen = true;
    splash.m_ShowVexelSplashLogo = true;
    splash.m_SplashScreenOverlayOpacity = 1.0f;
    splash.m_SplashScreenAnimation = 1;
    splash.m_SplashScreenLogoStyle = 1;
    splash.m_SplashScreenDrawMode = 0;
    splash.m_SplashScreenBackgroundAnimationZoom = 1.0f;
    splash.m_SplashScreenLogoAnimationZoom = 1.0f;
    splash.m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    splash.m_SplashScreenBackgroundPortraitAspect = 1.0f;
    splash.m_SplashScreenBackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    splash.m_SplashScreenBackgroundPortraitUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    splash.m_SplashScreenBackgroundLandscape = PPtr<Object>();
    splash.m_SplashScreenBackgroundPortrait = PPtr<Object>();
    splash.m_VirtualRealitySplashScreen = PPtr<Object>();
    m_HolographicTrackingLossScreen = PPtr<Object>();

    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    ResizeStackTraceTypes(m_StackTraceTypes);
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    uiUse16BitDepthBuffer = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    xboxOneCilLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    bundleIdentifier.assign("com.Company.ProductName");
    bundleVersion.assign("1.0");
    metroInputSource = 0;
    m_HolographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    protectGraphicsMemory = false;
    cloudEnabled = false;
}

void PlayerSettings::Reset()
{
    Super::Reset();
    SetResetValues();
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_ActiveColorSpace < kGammaColorSpace)
        m_ActiveColorSpace = kGammaColorSpace;
    else if (m_ActiveColorSpace > kLinearColorSpace)
        m_ActiveColorSpace = kLinearColorSpace;
    if (m_StackTraceTypes.size() != kStackTraceTypeCount)
        ResizeStackTraceTypes(m_StackTraceTypes);
}

void PlayerSettings::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    const DefaultCursorBinding* cursor = GetEngineServices().defaultCursor;
    if ((mode == kCursorAwakeModeA || mode == kCursorAwakeModeB) && cursor != nullptr &&
        cursor->isRenderDevicePresent != nullptr && cursor->isRenderDevicePresent())
        ApplyDefaultCursor();
    // Settings outside None..Full are ignored by the log.
    const size_t count =
        m_StackTraceTypes.size() < kStackTraceTypeCount ? m_StackTraceTypes.size() : kStackTraceTypeCount;
    for (size_t type = 0; type < count; ++type)
        SetStackTraceLogType(int(type), StackTraceLogType(m_StackTraceTypes[type]));
}

void PlayerSettings::ApplyDefaultCursor() const
{
    const DefaultCursorBinding* cursor = GetEngineServices().defaultCursor;
    if (cursor == nullptr || cursor->setDefaultCursor == nullptr)
        return;
    // Null for a null or broken reference, and for an object that is not a texture.
    Object* texture = DereferencePPtrOfType(defaultCursor.GetInstanceID(), TypeContainer<Texture2D>::rtti);
    cursor->setDefaultCursor(texture, cursorHotspot);
}

bool PlayerSettings::GetAutoRotationAllowed(uint32_t orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        LogMessage("orientation out of range", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
}

template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializationVersion);

    GUIDField guid{&productGUID};
    transfer.Transfer(guid, "productGUID");
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.TransferWithTypeString(defaultCursor, "defaultCursor", "PPtr<Texture2D>");
    transfer.Transfer(cursorHotspot, "cursorHotspot");

    PlayerSettingsSplashScreen& splash = m_SplashScreen;
    transfer.Transfer(splash.m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
    transfer.Transfer(splash.m_ShowVexelSplashScreen, "m_ShowVexelSplashScreen");
    transfer.Transfer(splash.m_ShowVexelSplashLogo, "m_ShowVexelSplashLogo");
    transfer.Align();
    transfer.Transfer(splash.m_SplashScreenOverlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(splash.m_SplashScreenAnimation, "m_SplashScreenAnimation");
    transfer.Transfer(splash.m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(splash.m_SplashScreenDrawMode, "m_SplashScreenDrawMode");
    transfer.Align();
    transfer.Transfer(splash.m_SplashScreenBackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(splash.m_SplashScreenLogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(splash.m_SplashScreenBackgroundLandscapeAspect,
                      "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(splash.m_SplashScreenBackgroundPortraitAspect,
                      "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(splash.m_SplashScreenBackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(splash.m_SplashScreenBackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    transfer.Transfer(splash.m_SplashScreenLogos, "m_SplashScreenLogos");
    // Negative aspects become 0 in every direction (NaN is left alone).
    if (splash.m_SplashScreenBackgroundLandscapeAspect < 0.0f)
        splash.m_SplashScreenBackgroundLandscapeAspect = 0.0f;
    if (splash.m_SplashScreenBackgroundPortraitAspect < 0.0f)
        splash.m_SplashScreenBackgroundPortraitAspect = 0.0f;
    transfer.TransferWithTypeString(splash.m_SplashScreenBackgroundLandscape,
                                    "m_SplashScreenBackgroundLandscape", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(splash.m_SplashScreenBackgroundPortrait,
                                    "m_SplashScreenBackgroundPortrait", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(splash.m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen",
                                    "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen",
                                    "PPtr<Texture2D>");

    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_StereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Align();
    transfer.Transfer(m_StackTraceTypes, "m_StackTraceTypes");
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    // 0 is not a mode: a stored 0 reads as 1, and writing a 0 leaves 1 behind.
    if (macFullscreenMode == 0)
        macFullscreenMode = 1;
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Align();
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    transfer.Align();
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(uiUse16BitDepthBuffer, "uiUse16BitDepthBuffer");
    transfer.Transfer(ignoreAlphaClear, "ignoreAlphaClear");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneCilLoggingLevel, "xboxOneCilLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroInputSource, "metroInputSource");
    transfer.Transfer(m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetManagerFromContext(ManagerContext::kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The manager table accepts only an object of the slot's class in this slot.
    return static_cast<PlayerSettings*>(GetManagerPtrFromContext(ManagerContext::kPlayerSettings));
}

void RegisterClass_PlayerSettings()
{
    RegisterObjectClass<PlayerSettings>(
        PlayerSettings::kPersistentTypeID,
        {&InitializePlayerSettingsClass, &PostInitializePlayerSettingsClass, &CleanupPlayerSettingsClass});
}
