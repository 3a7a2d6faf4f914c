#pragma once
// Full-screen movie playback over the game view with the engine paused for the duration. Two
// back-ends: MPVideoPlayback over the media layer's movie player controller, and
// AVKitVideoPlayback over a player view controller fed by a VideoPlayer. Both can cover the screen
// with a CancelOnTouchView that ends playback when a finger lifts. The "views" are off-screen
// surfaces: a MovieSurface shows the frame of its player's current time as BGRA rows that tests
// read. One playback of each kind is current at a time; its finish clears it, resumes the engine
// when it is paused, and may run more than once (a notification, a touch, destruction).
//
// The engine side (pausing, the root view's bounds, the top-most controller that presents the
// movie controller) is the MoviePlaybackHost the shell fills in.
//
// Thread rules: main thread; starts are posted to the media clock's queue; finish holds the
// playback's own recursive lock so overlapping finishes run one after the other.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/VideoPlayer.h"

struct MovieColor
{
    float r = 0, g = 0, b = 0, a = 1;
};

// An off-screen view showing a player's frames: the frame at or before the player's time, read by
// its own reader over the item's movie as the media clock advances.
class MovieSurface
{
public:
    explicit MovieSurface(MediaClock& clock) : m_Clock(clock) {}
    ~MovieSurface();
    MovieSurface(const MovieSurface&) = delete;
    MovieSurface& operator=(const MovieSurface&) = delete;
    void SetPlayer(MediaPlayer* player);
    MediaPlayer* Player() const { return m_Player; }
    // Brings the shown frame up to the player's time.
    void Update();
    float frameWidth = 0, frameHeight = 0;
    MovieColor backgroundColor;
    bool hasSuperview = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;
    MediaTime shownTime = MediaTime::Invalid();

private:
    MediaClock& m_Clock;
    MediaPlayer* m_Player = nullptr;
    std::unique_ptr<MediaReader> m_Reader;
    MediaFrame m_Next;
    bool m_HasNext = false;
};

// Covers the screen; lifting a finger runs the block, other touches do nothing.
class CancelOnTouchView
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch, float width, float height)
        : frameWidth(width), frameHeight(height), m_OnTouch(std::move(onTouch))
    {
    }
    void touchesBegan() {}
    void touchesMoved() {}
    void touchesCancelled() {}
    // The block may destroy this view: nothing of the view is touched after it runs.
    void touchesEnded();
    void onVexelUpdateViewLayout(float width, float height);
    float frameWidth, frameHeight;
    MovieColor backgroundColor{0, 0, 0, 0};
    bool hasSuperview = false;
    std::vector<MovieSurface*> subviews;

private:
    std::function<void()> m_OnTouch;
};

class MovieViewController
{
public:
    explicit MovieViewController(MediaClock& clock) : view(clock) {}
    MovieSurface view;
    bool showsPlaybackControls = true;
    std::string videoGravity = "AVLayerVideoGravityResizeAspect";
    bool isBeingPresented = false;
    bool isBeingDismissed = false;
    void* transitioningDelegate = nullptr;
};

class MoviePlaybackHost
{
public:
    virtual ~MoviePlaybackHost() = default;
    virtual void PausePlayer(bool pause) = 0;
    virtual bool IsPlayerPaused() = 0;
    // False without a root view (the bounds are then zero).
    virtual bool RootViewBounds(float& width, float& height) = 0;
    virtual MovieViewController* TopMostMovieController() = 0;
    virtual void PresentMovieController(MovieViewController* controller) = 0;
    virtual void DismissMovieController(MovieViewController* controller) = 0;
    // The view notifications ("kVexelViewDidLayoutSubviews" reaches the observer); none by default.
    virtual void AddViewLayoutObserver(const void* /*owner*/, std::function<void()> /*onLayout*/) {}
    virtual void RemoveViewLayoutObserver(const void* /*owner*/) {}
};

// The media layer's movie player controller: plays a URL into its view and announces what it
// learns by notification names ("MPMovieSourceTypeAvailableNotification",
// "MPMovieMediaTypesAvailableNotification", "MPMovieNaturalSizeAvailableNotification",
// "MPMoviePlayerPlaybackDidFinishNotification").
class MoviePlayerController
{
public:
    MoviePlayerController(const MediaURL& url, MediaClock& clock);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;
    // Loads the movie; when loaded the notifications go out and playback starts.
    void prepareToPlay();
    void play();
    void pause();
    void stop();
    // 0 unknown, 1 file, 2 streaming.
    int movieSourceType() const { return m_SourceType; }
    // Bit 0 video, bit 1 audio; 0 none.
    int movieMediaTypes() const { return m_MediaTypes; }
    void naturalSize(float& width, float& height) const;
    int controlStyle = 0;
    // 0 none, 1 aspect fit, 2 aspect fill, 3 fill.
    int scalingMode = 1;
    MovieColor backgroundColor;
    MovieSurface view;
    // The notification observer (one: the playback that made the controller).
    std::function<void(const std::string& name)> observer;

private:
    void Loaded();
    void Notify(const char* name);
    MediaClock& m_Clock;
    MediaAssetPtr m_Asset;
    MediaPlayerItemPtr m_Item;
    std::unique_ptr<MediaPlayer> m_Player;
    int m_SourceType = 0;
    int m_MediaTypes = 0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class MPVideoPlayback
{
public:
    static MPVideoPlayback* initAndPlay(MoviePlaybackHost& host, MediaClock& clock, const MediaURL& url,
                                        MovieColor bgColor, int controlMode, int scalingMode,
                                        bool cancelOnTouch);
    static MPVideoPlayback* Current();
    static void ReleaseCurrent();
    ~MPVideoPlayback();
    void finish();
    void moviePlayBackDidFinish();
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();
    void audioRouteChanged();
    void viewDidLayoutSubviews();
    MoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelView.get(); }

private:
    MPVideoPlayback(MoviePlaybackHost& host, MediaClock& clock) : m_Host(host), m_Clock(clock) {}
    void actuallyStartTheMovie(const MediaURL& url);

    MoviePlaybackHost& m_Host;
    MediaClock& m_Clock;
    std::unique_ptr<MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelView;
    MovieColor m_BgColor;
    int m_ControlMode = 0;
    int m_ScalingMode = 1;
    bool m_CancelOnTouch = false;
    std::recursive_mutex m_Monitor;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// Whether the player view controller exists (AVKit loaded); settable for tests.
void SetPlayerViewControllerAvailable(bool available);

class AVKitVideoPlayback : public VideoPlayerDelegate
{
public:
    // Null when the player view controller is missing. The engine pauses at once and the movie
    // starts at the next turn of the clock's queue.
    static AVKitVideoPlayback* initAndPlay(MoviePlaybackHost& host, MediaClock& clock, const MediaURL& url,
                                           MovieColor bgColor, bool showControls,
                                           const std::string& videoGravity, bool cancelOnTouch);
    static bool IsSupported();
    // The current playback (null when none).
    static AVKitVideoPlayback* Current();
    // Destroys the current playback (its destruction runs finish).
    static void ReleaseCurrent();
    ~AVKitVideoPlayback() override;

    void finish();
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerError(const MediaError* error) override;
    void* animationControllerForDismissedController(MovieViewController* controller);

    MovieViewController* videoViewController() const { return m_Controller.get(); }
    VideoPlayer* videoPlayer() const { return m_Player.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelView.get(); }

private:
    AVKitVideoPlayback(MoviePlaybackHost& host, MediaClock& clock) : m_Host(host), m_Clock(clock) {}
    void actuallyStartTheMovie(const MediaURL& url);

    MoviePlaybackHost& m_Host;
    MediaClock& m_Clock;
    std::unique_ptr<MovieViewController> m_Controller;
    std::unique_ptr<VideoPlayer> m_Player;
    std::unique_ptr<CancelOnTouchView> m_CancelView;
    MovieColor m_BgColor;
    std::string m_VideoGravity;
    bool m_ShowControls = false;
    bool m_CancelOnTouch = false;
    std::recursive_mutex m_Monitor;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
