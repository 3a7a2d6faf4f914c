#pragma once
// The entry functions of every native plug-in bridge: the one list of their names and signatures,
// bridge by bridge (BridgeProtocol.h gives the conventions). "bool" is the 32-bit boolean; owned
// text results are freed by the caller with free, borrowed ones never. A result written into a
// caller's buffer takes the buffer's size in bytes and is refused when the buffer is too short.
//
// Each bridge's header names the functions this machine defines; the others are declared for the
// wrappers that call them and are defined with their bridges.
#include <cstdint>

// A Game Center local player record, filled by _gamecenter_getLocalPlayer: three owned texts (null
// when not authenticated) and two booleans.
struct GameCenterLocalPlayer
{
    char* playerID;
    char* alias;
    char* displayName;
    int32_t isUnderage;
    int32_t isAuthenticated;
};

extern "C"
{
// --- social network plug-in (owned text results) -----------------------------------------------
int32_t FacebookVexelPluginIsSupported();
void FacebookVexelPluginSetLogLevel(int32_t level);
int32_t FacebookVexelPluginInit(const char* permissions, const char* defaultAudience, const char* receiverName,
                                int32_t cookie);
int32_t FacebookVexelPluginOpenForRead();
void FacebookVexelPluginClose(int32_t clearToken);
char* FacebookVexelPluginGetSessionState();
char* FacebookVexelPluginGetAccessToken();
int64_t FacebookVexelPluginGetExpirationDate();
char* FacebookVexelPluginGetLoginType();
char* FacebookVexelPluginGetPermissions();
int32_t FacebookVexelPluginRequestReadPermissions(const char* permissions);
int32_t FacebookVexelPluginRequestPublishPermissions(const char* permissions, const char* audience);
int32_t FacebookVexelPluginCanShowNativeShareDialog();
int32_t FacebookVexelPluginShowNativeShareDialog(const char* parametersJson, int32_t cookie);
int32_t FacebookVexelPluginShowNativeDialog(const char* text, int32_t cookie);
void FacebookVexelPluginLogShareUnsupported();
int32_t FacebookVexelPluginShowDialog(const char* dialogName, const char* parametersJson, int32_t cookie);
int32_t FacebookVexelPluginGraphRequest(const char* graphPath, const char* parametersJson, const char* httpMethod,
                                        int32_t cookie);
int32_t FacebookVexelPluginUploadPhotoRequestWithData(const void* imageBytes, int32_t byteCount,
                                                      const char* graphPath, const char* caption, int32_t cookie);
int32_t FacebookVexelPluginUploadPhotoRequestWithFile(const char* imagePath, const char* graphPath,
                                                      const char* caption, int32_t cookie);

// --- rewarded-video mediation bridge --------------------------------------------------------------
void _supersonicbridge_init(const char* appKey, const char* userId);
void _supersonicbridge_validateIntegration();
int32_t _supersonicbridge_isRewardedVideoAvailable();
void _supersonicbridge_loadInterstitial();
int32_t _supersonicbridge_isInterstitialReady();
int32_t _supersonicbridge_isInterstitialPlacementCapped(const char* placementName);
void _supersonicbridge_showInterstitial();
void _supersonicbridge_showInterstitialWithPlacement(const char* placementName);
void _supersonicbridge_showRewardedVideo();
void _supersonicbridge_showRewardedVideoWithPlacement(const char* placementName);
void _supersonicbridge_shouldTrackNetworkState(int32_t track);
void _supersonicbridge_setDebugLogEnabled(int32_t enabled);
void _supersonicbridge_setMediationSegment(const char* segmentName);

// --- offer-wall video bridge ----------------------------------------------------------------------
void _tapjoybridge_init(const char* ignored, const char* sdkKey, const char* videoPlacementName);
void _tapjoybridge_getVideoAd();
void _tapjoybridge_showVideoAd();
void _tapjoybridge_setDebugEnabled(int32_t enabled);

// --- Game Center plug-in --------------------------------------------------------------------------
void _gamecenter_authenticate(const char* receiverName);
void _gamecenter_showSignInView();
// Fills the record when recordSize holds it; refused (logged, nothing written) otherwise.
void _gamecenter_getLocalPlayer(GameCenterLocalPlayer* record, int32_t recordSize);
void _gamecenter_loadFriends(int32_t cookie);
void _gamecenter_loadPlayers(const char* playerIDs, int32_t cookie);
int32_t _gamecenter_isPhotoSupported();
void _gamecenter_loadPhoto(const char* playerID, int32_t photoSize, int32_t cookie);
// Draws the loaded photo as width x height RGBA pixels into the buffer of bufferSize bytes; 0 when
// there is no photo or the buffer is shorter than width * height * 4.
int32_t _gamecenter_copyPhoto(int32_t cookie, int32_t width, int32_t height, void* pixels, int32_t bufferSize);
void _gamecenter_showView(int32_t viewState, const char* leaderboardCategory, int32_t leaderboardTimeScope);
void _gamecenter_reportScore(const char* leaderboardCategory, int64_t value, uint64_t context, int32_t cookie);
void _gamecenter_loadScores(const char* leaderboardCategory, int32_t playerScope, int32_t timeScope,
                            int32_t rangeStart, int32_t rangeLength, int32_t cookie);
void _gamecenter_loadScoresForPlayers(const char* leaderboardCategory, const char* playerIDs, int32_t timeScope,
                                      int32_t cookie);
void _gamecenter_reportAchievement(const char* identifier, float percentComplete, int32_t showCompletionBanner,
                                   int32_t cookie);
void _gamecenter_reportAchievements(const char* identifiersAndPercents, int32_t showCompletionBanner,
                                    int32_t cookie);
void _gamecenter_loadAchievements(int32_t cookie);
void _gamecenter_loadAchievementDescriptions(int32_t cookie);
void _gamecenter_resetAchievements(int32_t cookie);

// --- device utility bridge (borrowed text results; DeviceUtilityBridge.h) --------------------------
void _deviceutility_setDebugEnabled(int32_t enabled);
const char* _deviceutility_getUserDataPath();
const char* _deviceutility_getDeviceIdentifier();
const char* _deviceutility_getBundleVersion();
const char* _deviceutility_getBundleIdentifier();
const char* _deviceutility_getLocale();
const char* _deviceutility_getOSVersion();
// MiB, truncated.
int32_t _deviceutility_getDeviceFreeMemory();
int32_t _deviceutility_getDeviceMemoryUsage();
// Percent from 0 to 100; -100 when the level is unknown.
int32_t _deviceutility_getBatteryLevel();
int32_t _deviceutility_getDiskSpaceFree();
int32_t _deviceutility_getDiskSpaceTotal();
void _deviceutility_setKeyboardReturnKeyType(int32_t type);
// Any text may be null; the other buttons end at the first missing title.
void _deviceutility_showNativePopup(int32_t tag, const char* title, const char* message, const char* cancelTitle,
                                    const char* firstOtherTitle, const char* secondOtherTitle);
void _deviceutility_copyToClipboard(const char* text);
int32_t _deviceutility_getIOSOtherAudioPlaying();

// --- analytics bridge -----------------------------------------------------------------------------
void _flurry_startSession(const char* apiKey, int32_t crashReporting);
void _flurry_setUserId(const char* userId);
void _flurry_setAge(int32_t age);
void _flurry_setGender(int32_t gender);
void _flurry_logEvent(const char* eventName);
void _flurry_logEventWithParameters(const char* eventName, const char* parametersJson);
void _flurry_logTimedEvent(const char* eventName);
void _flurry_logTimedEventWithParameters(const char* eventName, const char* parametersJson);
void _flurry_endTimedEvent(const char* eventName);
void _flurry_logPageView();
void _flurry_setSessionContinueMilliseconds(int32_t milliseconds);
void _flurry_logError(const char* errorId, const char* message);
void _flurry_setDebugLogEnabled(int32_t enabled);

// --- interstitial ad bridges ----------------------------------------------------------------------
void fcbridge_init(const char* adSpaceName);
void fcbridge_fetchVideo();
int32_t fcbridge_ready();
void fcbridge_presentWithViewController();
void fcbridge_enableTestAds(int32_t enabled);
void fcbridge_setVerbose(int32_t verbose);
// The wrapper's name for the verbose switch.
void fcbridge_enableLogging(int32_t enabled);
// zoneIDs holds zoneCount texts followed by a null entry.
void _adcolonyplugin_configure(const char* appID, int32_t zoneCount, const char* const* zoneIDs, int32_t logging);
void adcolonyplugin_loadVideoAd(const char* zoneID);
void _adcolonyplugin_playVideoAd();
int32_t _adcolonyplugin_isVideoAvailable();
void _chartboostbridge_startSession(const char* appID, const char* appSignature, const char* frameworkVersion);
void _chartboostbridge_cacheInterstitial(const char* location);
void _chartboostbridge_showInterstitial(const char* location);
int32_t _chartboostbridge_hasCachedInterstitial(const char* location);
void _chartboostbridge_cacheRewardedVideo(const char* location);
void _chartboostbridge_showRewardedVideo(const char* location);
int32_t _chartboostbridge_hasCachedRewardedVideo(const char* location);
void _chartboostbridge_setShouldRequestInterstitial(int32_t value);
void _chartboostbridge_setShouldDisplayInterstitial(int32_t value);
void _chartboostbridge_setShouldRequestInterstitialsInFirstSession(int32_t value);
void _chartboostbridge_setDebugLogEnabled(int32_t enabled);

// --- keyed interstitial bridge --------------------------------------------------------------------
void _inmobibridge_init(const char* accountID);
// The placement id as decimal 64-bit text.
void _inmobibridge_cacheAd(const char* adKey, const char* placementID);
void _inmobibridge_showAd(const char* adKey, const char* placementID);
int32_t _inmobibridge_hasCachedAd(const char* adKey, const char* placementID);
void _inmobibridge_setDebugLogsEnabled(int32_t enabled);

// --- video ad bridge ------------------------------------------------------------------------------
void _vunglebridge_init(const char* appID);
void _vunglebridge_playAd();
void _vunglebridge_playAdWithOptions(const char* optionsJson);
int32_t _vunglebridge_isCachedAdAvailable();
void _vunglebridge_setDebugLogEnabled(int32_t enabled);

// --- store purchase bridge (StorePurchaseBridge.h) -------------------------------------------------
void IOSPurchaseBridge_Init();
int32_t IOSPurchaseBridge_CanMakePayments();
// Product ids joined with ";".
void IOSPurchaseBridge_RunProductsRequest(const char* productIds);
int32_t IOSPurchaseBridge_StartPurchase(const char* productId);
void IOSPurchaseBridge_FinishTransaction(const char* productId, const char* transactionId);
int32_t IOSPurchaseBridge_RestoreNonConsumablePurchases();
int32_t IOSPurchaseBridge_SetLoggingEnabled(const char* enabled);
// The current locale's language code as an owned text; null when the locale names no language.
char* IOSLocale_GetLanguageCode();

// --- native ad network SDK (NativeAdNetwork.h): its C interface, called by the wrapper directly;
// answers come as calls of the registered function pointers on the SDK's worker threads --------
typedef void (*NativeAdCallback)(int32_t uniqueId);
typedef void (*NativeAdErrorCallback)(int32_t uniqueId, const char* error);
int32_t _fbnativead_create(const char* placementId);
void _fbnativead_load(int32_t uniqueId);
int32_t _fbnativead_isValid(int32_t uniqueId);
// Owned texts; null for an unknown object.
char* _fbnativead_title(int32_t uniqueId);
char* _fbnativead_subtitle(int32_t uniqueId);
char* _fbnativead_body(int32_t uniqueId);
char* _fbnativead_callToAction(int32_t uniqueId);
char* _fbnativead_socialContext(int32_t uniqueId);
char* _fbnativead_iconUrl(int32_t uniqueId);
char* _fbnativead_coverUrl(int32_t uniqueId);
void _fbnativead_logImpression(int32_t uniqueId, const char* source);
void _fbnativead_handleClick(int32_t uniqueId, const char* source);
void _fbnativead_setDidLoadCallback(int32_t uniqueId, NativeAdCallback callback);
void _fbnativead_setWillLogImpressionCallback(int32_t uniqueId, NativeAdCallback callback);
void _fbnativead_setDidClickCallback(int32_t uniqueId, NativeAdCallback callback);
void _fbnativead_setDidFailCallback(int32_t uniqueId, NativeAdErrorCallback callback);
void _fbnativead_setDidFinishHandlingClickCallback(int32_t uniqueId, NativeAdCallback callback);
void _fbnativead_dispose(int32_t uniqueId);
void _fbnativead_addTestDevice(const char* deviceId);
}
