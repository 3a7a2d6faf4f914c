#pragma once
// PlayerSettings: the project-wide settings of the player (global manager slot 0, persistent type
// id 129), read from "globalgamemanagers" at start-up and kept for the life of the process. It
// holds the product's identity, the screen defaults, rendering and iOS behaviour switches, the
// stack-trace setting of each log type, the default cursor, the splash-screen settings and a list
// of assets to keep loaded, plus settings of other platforms that are only stored so that the
// serialized layout is complete.
//
// Other systems read the public fields directly (through GetPlayerSettings) or through the
// accessors. Field names are the serialized names. Stored values are repaired, never refused:
// the colour space is kept within 0..1 and the stack-trace list at six entries by
// CheckConsistency, a "macFullscreenMode" of 0 becomes 1 and a negative splash aspect 0 in every
// transfer.
//
// Texture2D and Sprite references are held as PPtr<Object> and serialized under their stored
// type names ("PPtr<Texture2D>", "PPtr<Sprite>"); dereferencing checks the class.
//
// Thread rules: main thread (the loading thread reads it while the global managers load).
#include <cstdint>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/Guid.h"
#include "Runtime/Engine/ClassIDs.h"

// One logo of the splash screen: the sprite and the seconds it is shown.
struct SplashScreenLogo
{
    PPtr<Object> logo; // a Sprite
    float duration = 0.0f;

    static const char* GetTypeString() { return "SplashScreenLogo"; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(logo, "logo", "PPtr<Sprite>");
        transfer.Transfer(duration, "duration");
        transfer.Align();
    }

    friend bool operator==(const SplashScreenLogo& a, const SplashScreenLogo& b)
    {
        return a.logo == b.logo && a.duration == b.duration;
    }
};

// The aspect ratios the player supports. Memory order differs from the stream order ("4:3",
// "5:4", "16:10", "16:9", "Others").
struct AspectRatios
{
    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ratio4x3, "4:3");
        transfer.Transfer(ratio5x4, "5:4");
        transfer.Transfer(ratio16x10, "16:10");
        transfer.Transfer(ratio16x9, "16:9");
        transfer.Transfer(others, "Others");
        transfer.Align();
    }

    friend bool operator==(const AspectRatios& a, const AspectRatios& b)
    {
        return a.others == b.others && a.ratio4x3 == b.ratio4x3 && a.ratio5x4 == b.ratio5x4 &&
               a.ratio16x10 == b.ratio16x10 && a.ratio16x9 == b.ratio16x9;
    }
};

// The splash-screen settings: one block in memory, serialized directly among the player
// settings' fields (no node of its own). Enumerations are plain 32-bit integers; their meaning
// belongs to the splash screen.
struct PlayerSettingsSplashScreen
{
    ColorRGBAf m_SplashScreenBackgroundColor{34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f};
    bool m_ShowVexelSplashScreen = true;
    bool m_ShowVexelSplashLogo = true;
    float m_SplashScreenOverlayOpacity = 1.0f;
    int32_t m_SplashScreenAnimation = 1;
    int32_t m_SplashScreenLogoStyle = 1;
    int32_t m_SplashScreenDrawMode = 0;
    float m_SplashScreenBackgroundAnimationZoom = 1.0f;
    float m_SplashScreenLogoAnimationZoom = 1.0f;
    // Never negative after a transfer.
    float m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    float m_SplashScreenBackgroundPortraitAspect = 1.0f;
    Rectf m_SplashScreenBackgroundLandscapeUvs{0.0f, 0.0f, 1.0f, 1.0f};
    Rectf m_SplashScreenBackgroundPortraitUvs{0.0f, 0.0f, 1.0f, 1.0f};
    // Kept by Reset.
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos{kMemDynamicArray};
    PPtr<Object> m_SplashScreenBackgroundLandscape; // Texture2D
    PPtr<Object> m_SplashScreenBackgroundPortrait;  // Texture2D
    PPtr<Object> m_VirtualRealitySplashScreen;      // Texture2D
};

// What the player settings need of the cursor module to apply the default cursor; the cursor
// module installs it (EngineServices::defaultCursor). Without it the default cursor is not
// applied.
struct DefaultCursorBinding
{
    // Sets the default cursor (texture may be null: the cursor module keeps its state).
    void (*setDefaultCursor)(Object* texture, const Vector2f& hotspot) = nullptr;
    // Whether a render device exists (cursors are applied only then when the settings load).
    bool (*isRenderDevicePresent)() = nullptr;
};

class PlayerSettings : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::PlayerSettings;
    static constexpr int32_t kSerializationVersion = 10;
    // Entries of m_StackTraceTypes: one per log type 0 to 5.
    static constexpr size_t kStackTraceTypeCount = 6;

    // Texts, the GUID, references and lists empty, the aspect-ratio flags true, every other field
    // at its reset value.
    PlayerSettings(MemLabelId label, ObjectCreationMode mode);

    // Every field back to its reset value, except the identity (company and product names,
    // product GUID, cloud texts), the aspect-ratio flags, the logo list and the preloaded assets.
    // The stack-trace list gets six entries; entries present keep their values.
    void Reset() override;
    // m_ActiveColorSpace clamped to 0..1; the stack-trace list resized to six (new entries 1).
    void CheckConsistency() override;
    // Modes 1 and 2 with a render device: applies the default cursor. Then applies the stack-trace
    // setting of each log type the list has an entry for.
    void AwakeFromLoad(int32_t mode) override;

    int32_t GetActiveColorSpace() const { return m_ActiveColorSpace; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }
    bool GetShowSplashScreen() const { return m_SplashScreen.m_ShowVexelSplashScreen; }
    // Orientation 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; any
    // other index logs "orientation out of range" and answers false.
    bool GetAutoRotationAllowed(uint32_t orientation) const;

    // Hands the default cursor and its hotspot to the cursor module (when one is installed).
    void ApplyDefaultCursor() const;

    // --- Serialized fields, in transfer order ---------------------------------------------------
    GUID productGUID;
    bool AndroidProfiler;
    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left, 4 auto-rotation.
    int32_t defaultScreenOrientation;
    int32_t targetDevice;
    bool useOnDemandResources;
    int32_t accelerometerFrequency; // updates per second
    EngineString companyName{kMemString};
    EngineString productName{kMemString};
    PPtr<Object> defaultCursor; // Texture2D
    Vector2f cursorHotspot;
    PlayerSettingsSplashScreen m_SplashScreen;
    PPtr<Object> m_HolographicTrackingLossScreen; // Texture2D
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    int32_t m_StereoRenderingPath;
    int32_t m_ActiveColorSpace; // 0 gamma, 1 linear
    bool m_MTRendering;
    bool m_MobileMTRendering;
    // Stack-trace setting per log type (0 None, 1 ScriptOnly, 2 Full).
    dynamic_array<int32_t> m_StackTraceTypes{kMemDynamicArray};
    int32_t iosShowActivityIndicatorOnLoading;
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t tizenShowActivityIndicatorOnLoading;
    int32_t iosAppInBackgroundBehavior;
    int32_t displayResolutionDialog;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool muteOtherAudioSources;
    bool prepareIOSForRecording; // serialized as "Prepare IOS For Recording"
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    bool gpuSkinning;
    bool graphicsJobs;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    int32_t macFullscreenMode; // never 0 after a transfer
    int32_t d3d9FullscreenMode;
    int32_t d3d11FullscreenMode;
    uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    bool uiUse16BitDepthBuffer;
    bool ignoreAlphaClear;
    int32_t xboxOneResolution;
    int32_t xboxOneCilLoggingLevel;
    int32_t xboxOneLoggingLevel;
    int32_t videoMemoryForVertexBuffers;
    int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    int32_t wiiUTVResolution;
    int32_t wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int32_t wiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    EngineString bundleIdentifier{kMemString};
    EngineString bundleVersion{kMemString};
    dynamic_array<PPtr<Object>> preloadedAssets{kMemDynamicArray};
    int32_t metroInputSource;
    bool m_HolographicPauseOnTrackingLoss;
    bool xboxOneDisableKinectGpuReservation;
    bool protectGraphicsMemory;
    EngineString cloudProjectId{kMemString};
    EngineString projectName{kMemString};
    EngineString organizationId{kMemString};
    bool cloudEnabled;

protected:
    ~PlayerSettings() override = default;

private:
    // The reset value of every field that has one (Reset's steps without the list rules).
    void SetResetValues();
};

// Manager slot 0; only after the global managers are loaded.
PlayerSettings& GetPlayerSettings();
// The same, or null while no player settings exist.
PlayerSettings* GetPlayerSettingsPtr();

// Registers the class (persistent type id 129) with its class callbacks: initialise-class
// registers the field renames and installs the active-colour-space provider, post-initialise
// applies the default cursor, clean-up removes the provider.
void RegisterClass_PlayerSettings();
