/*
 * Plays a movie over the paused engine through one of two playback classes and shows its frames on
 * a surface driven by the clock. In both, initAndPlay drops the current playback, pauses the
 * engine, stores the new object in a global owner and posts the real start to the clock's queue.
 * Loading then reports back through delegate calls or named notifications, which adjust scaling,
 * present the movie or end it. Errors, the end of the movie and a touch lead to finish, which
 * tears down the parts and hands them, and the playback itself, to the queue for deletion.
 */
#include "Platform/Media/FullScreenMovie.h"
#include <atomic>

namespace
{
std::atomic<bool> g_PlayerViewControllerAvailable{true};
// Owns the playback; initAndPlay and Current hand out raw pointers that die with it, at the latest
// one queue turn after finish.
std::unique_ptr<AVKitVideoPlayback> g_CurrentAVKitPlayback;
} // namespace

// ---- MovieSurface

MovieSurface::~MovieSurface()
{
    // The ticker's lambda holds this surface's address, so it must be gone before the surface is.
    m_Clock.RemoveTicker(this);
}

// Passing null, or a player without an item, detaches the surface: the ticker goes and the last
// picture stays in bgra, though shownTime becomes invalid.
void MovieSurface::SetPlayer(MediaPlayer* player)
{
    m_Player = player;
    m_Reader.reset();
    m_HasNext = false;
    shownTime = MediaTime::Invalid();
    if (m_Player == nullptr || m_Player->CurrentItem() == nullptr)
    {
        m_Clock.RemoveTicker(this);
        return;
    }
    m_Reader = m_Player->CurrentItem()->Asset()->MakeReader(nullptr);
    m_Clock.AddTicker(this, [this](double) { Update(); });
    // Shows a first picture now instead of at the next tick.
    Update();
}

// Reads forward until the frame in m_Next lies after the player's time, and keeps that frame for a
// later call. With frames at 0, 0.04 and 0.08 s and the player at 0.05 s, the first two become the
// picture in turn and 0.08 waits in m_Next.
void MovieSurface::Update()
{
    if (m_Player == nullptr || m_Reader == nullptr)
        return;
    const MediaTime now = m_Player->CurrentTime();
    if (shownTime.IsValid() && now < shownTime)
    {
        // The player went back: read again from there.
        m_Reader->Seek(now);
        // The frame read ahead belongs to the old position. With shownTime invalid too, the next
        // frame read is shown whatever its time.
        m_HasNext = false;
        shownTime = MediaTime::Invalid();
    }
    for (;;)
    {
        if (!m_HasNext)
        {
            // At the end of the movie or on a read failure the last picture stays up.
            if (m_Reader->ReadFrame(m_Next, nullptr) != MediaReader::ReadResult::Frame)
                return;
            m_HasNext = true;
        }
        if (!(m_Next.presentationTime <= now) && shownTime.IsValid())
            return;
        // The frame is due (or nothing is shown yet): it becomes the picture.
        width = m_Next.width;
        height = m_Next.height;
        // Swapping avoids copying the pixels; m_Next is left with the old picture's buffer, which
        // has no meaning until the next read.
        bgra.swap(m_Next.bgra);
        shownTime = m_Next.presentationTime;
        m_HasNext = false;
    }
}

// ---- CancelOnTouchView

void CancelOnTouchView::touchesEnded()
{
    // Runs a copy, because the block may destroy this view and m_OnTouch with it while it is still
    // executing.
    std::function<void()> block = m_OnTouch;
    if (block)
        block();
}

void CancelOnTouchView::onVexelUpdateViewLayout(float width, float height)
{
    frameWidth = width;
    frameHeight = height;
    // The subviews are raw pointers owned elsewhere, so they must outlive each layout call.
    for (MovieSurface* view : subviews)
    {
        view->frameWidth = width;
        view->frameHeight = height;
    }
}

// ---- AVKitVideoPlayback

void SetPlayerViewControllerAvailable(bool available)
{
    g_PlayerViewControllerAvailable = available;
}

bool AVKitVideoPlayback::IsSupported()
{
    return g_PlayerViewControllerAvailable;
}

AVKitVideoPlayback* AVKitVideoPlayback::Current()
{
    return g_CurrentAVKitPlayback.get();
}

void AVKitVideoPlayback::ReleaseCurrent()
{
    // Moving empties the global before the destructor runs. The finish inside the destructor then
    // no longer finds itself as current and does not release itself a second time.
    std::unique_ptr<AVKitVideoPlayback> current = std::move(g_CurrentAVKitPlayback);
}

AVKitVideoPlayback* AVKitVideoPlayback::initAndPlay(MoviePlaybackHost& host, MediaClock& clock,
                                                    const MediaURL& url, MovieColor bgColor,
                                                    bool showControls, const std::string& videoGravity,
                                                    bool cancelOnTouch)
{
    // Checked before anything changes: on null the current playback goes on and the engine's pause
    // state is untouched.
    if (!IsSupported())
        return nullptr;
    // A new playback replaces the current one (whose destruction finishes it).
    ReleaseCurrent();
    std::unique_ptr<AVKitVideoPlayback> playback(new AVKitVideoPlayback(host, clock));
    // Must come after ReleaseCurrent, since the old playback's finish resumes a paused engine and
    // would undo this pause.
    host.PausePlayer(true);
    playback->m_ShowControls = showControls;
    playback->m_VideoGravity = videoGravity;
    playback->m_BgColor = bgColor;
    playback->m_CancelOnTouch = cancelOnTouch;
    std::weak_ptr<bool> alive = playback->m_Alive;
    AVKitVideoPlayback* raw = playback.get();
    // If the playback is destroyed before the queue turns, the weak flag has expired and the start
    // is skipped, so raw is never used after deletion.
    clock.Post(
        [raw, alive, url]
        {
            if (!alive.expired())
                raw->actuallyStartTheMovie(url);
        });
    g_CurrentAVKitPlayback = std::move(playback);
    return raw;
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    finish();
    *m_Alive = false;
}

void AVKitVideoPlayback::actuallyStartTheMovie(const MediaURL& url)
{
    // The controller and the cancel view are built before the player loads, because onPlayerReady
    // needs the controller to show the movie.
    m_Controller = std::make_unique<MovieViewController>(m_Clock);
    m_Controller->showsPlaybackControls = m_ShowControls;
    m_Controller->view.backgroundColor = m_BgColor;
    m_Controller->videoGravity = m_VideoGravity;
    m_Controller->transitioningDelegate = this;
    if (m_CancelOnTouch)
    {
        float w = 0, h = 0;
        m_Host.RootViewBounds(w, h);
        m_CancelView = std::make_unique<CancelOnTouchView>(
            []
            {
                // Looks up the current playback at touch time instead of capturing this, so a
                // touch when none is current does nothing.
                if (AVKitVideoPlayback* current = AVKitVideoPlayback::Current())
                    current->finish();
            },
            w, h);
        m_CancelView->hasSuperview = true;
    }
    m_Player = std::make_unique<VideoPlayer>(m_Clock);
    // The delegate is set before loading so that no result of the load is missed.
    m_Player->setDelegate(this);
    m_Player->loadVideo(url);
}

void AVKitVideoPlayback::onPlayerReady()
{
    // finish empties both pointers, so a ready call that arrives after it is ignored.
    if (m_Controller == nullptr || m_Player == nullptr)
        return;
    m_Controller->view.SetPlayer(m_Player->player());
    float sw = 0, sh = 0, vw = 0, vh = 0;
    m_Host.RootViewBounds(sw, sh);
    m_Player->videoSize(vw, vh);
    // Only the plain aspect gravity is switched to aspect fill; any other gravity the caller asked
    // for is kept.
    if (VideoPlayer::CheckScalingModeAspectFill(vw, vh, sw, sh) &&
        m_Controller->videoGravity == "AVLayerVideoGravityResizeAspect")
        m_Controller->videoGravity = "AVLayerVideoGravityResizeAspectFill";
    m_Player->playVideoPlayer();
    // A repeated ready call must not present a controller that is already on top or on its way
    // there.
    if (m_Host.TopMostMovieController() != m_Controller.get() && !m_Controller->isBeingPresented)
    {
        m_Controller->view.hasSuperview = true;
        m_Host.PresentMovieController(m_Controller.get());
    }
}

void AVKitVideoPlayback::onPlayerDidFinishPlayingVideo()
{
    finish();
}

void AVKitVideoPlayback::onPlayerError(const MediaError*)
{
    finish();
}

// The question about a dismissal animation doubles as the notice that the movie is being closed.
// Null means no custom animation.
void* AVKitVideoPlayback::animationControllerForDismissedController(MovieViewController* controller)
{
    if (controller != nullptr && controller == m_Controller.get())
        finish();
    return nullptr;
}

// Can be entered again, from a nested call or from the destructor, so each step tests its pointer
// afresh. The lock is recursive because a nested call comes on the same thread.
void AVKitVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> guard(m_Monitor);
    if (m_Controller != nullptr && m_Host.TopMostMovieController() == m_Controller.get() &&
        !m_Controller->isBeingDismissed)
    {
        // Set before the host is called, so that a finish re-entered from the dismissal does not
        // dismiss again.
        m_Controller->isBeingDismissed = true;
        m_Host.DismissMovieController(m_Controller.get());
    }
    if (m_CancelView != nullptr)
        m_CancelView->hasSuperview = false;
    if (m_Player != nullptr)
        m_Player->unloadPlayer();
    // finish may run inside a call of the player, the controller or the cancel view: they are
    // released at the next turn of the clock's queue, not under the caller's feet.
    if (m_Controller != nullptr)
        m_Controller->view.SetPlayer(nullptr);
    std::shared_ptr<VideoPlayer> player(std::move(m_Player));
    std::shared_ptr<MovieViewController> controller(std::move(m_Controller));
    std::shared_ptr<CancelOnTouchView> cancel(std::move(m_CancelView));
    if (player != nullptr || controller != nullptr || cancel != nullptr)
        m_Clock.Post([player, controller, cancel] {});
    // Deleting the playback here would destroy this object and the mutex that guard still holds.
    // Ownership moves into a queued lambda instead; when that lambda is dropped, the destructor
    // runs finish once more with the parts already gone.
    if (g_CurrentAVKitPlayback.get() == this)
    {
        std::shared_ptr<AVKitVideoPlayback> self(g_CurrentAVKitPlayback.release());
        m_Clock.Post([self] {});
    }
    if (m_Host.IsPlayerPaused())
        m_Host.PausePlayer(false);
}

// ---- MoviePlayerController

namespace
{
std::unique_ptr<MPVideoPlayback> g_CurrentMPPlayback;
} // namespace

MoviePlayerController::MoviePlayerController(const MediaURL& url, MediaClock& clock)
    : view(clock), m_Clock(clock), m_Asset(std::make_shared<MediaAsset>(url))
{
}

MoviePlayerController::~MoviePlayerController()
{
    *m_Alive = false;
    // The view is declared before m_Player and so outlives it during member destruction; its raw
    // pointer and ticker are dropped first.
    view.SetPlayer(nullptr);
}

void MoviePlayerController::prepareToPlay()
{
    // The item is created once a playable movie has loaded, so a later call does not load again.
    if (m_Item != nullptr)
        return;
    std::weak_ptr<bool> alive = m_Alive;
    m_Asset->LoadValuesAsynchronously(m_Clock,
                                      [this, alive]
                                      {
                                          if (!alive.expired())
                                              Loaded();
                                      });
}

void MoviePlayerController::Loaded()
{
    // A strong copy, so the flag can still be read after a notification has destroyed this
    // controller.
    std::shared_ptr<bool> alive = m_Alive;
    // For an unplayable movie both types stay 0 and no player is made. The source type
    // notification then lets the playback see 0 and finish.
    if (m_Asset->IsPlayable())
    {
        m_SourceType = m_Asset->URL().IsFileURL() ? 1 : 2;
        // A movie with picture and sound gives 1 | 2 = 3, sound alone gives 2.
        m_MediaTypes =
            (m_Asset->FirstVideoTrack() != nullptr ? 1 : 0) | (m_Asset->AudioTrackIDs().empty() ? 0 : 2);
        m_Item = std::make_shared<MediaPlayerItem>(m_Asset, m_Clock);
        // The item may outlive the controller, so the observer tests the shared flag before it
        // touches this.
        m_Item->endObserver = [this, alive]
        {
            if (*alive)
                Notify("MPMoviePlayerPlaybackDidFinishNotification");
        };
        m_Player = std::make_unique<MediaPlayer>(m_Item, m_Clock);
        m_Player->Play();
        view.SetPlayer(m_Player.get());
    }
    Notify("MPMovieSourceTypeAvailableNotification");
    if (!*alive)
        return;
    Notify("MPMovieMediaTypesAvailableNotification");
    // Without a player there is no natural size to announce.
    if (!*alive || m_Player == nullptr)
        return;
    Notify("MPMovieNaturalSizeAvailableNotification");
}

void MoviePlayerController::Notify(const char* name)
{
    if (!observer)
        return;
    // MPVideoPlayback::finish clears observer while a notification is running; the copy keeps the
    // executing function alive.
    std::function<void(const std::string&)> call = observer;
    call(name);
}

void MoviePlayerController::play()
{
    if (m_Player != nullptr)
        m_Player->Play();
}

void MoviePlayerController::pause()
{
    if (m_Player != nullptr)
        m_Player->Pause();
}

void MoviePlayerController::stop()
{
    if (m_Player != nullptr)
    {
        // Pauses and rewinds but keeps the item, so play can start again from the beginning.
        m_Player->Pause();
        m_Player->SeekToTime(MediaTime::Zero());
    }
}

void MoviePlayerController::naturalSize(float& width, float& height) const
{
    // Without a video track the size is 0 by 0.
    const MediaTrack* track = m_Asset->FirstVideoTrack();
    width = track != nullptr ? track->naturalWidth : 0.0f;
    height = track != nullptr ? track->naturalHeight : 0.0f;
}

// ---- MPVideoPlayback

MPVideoPlayback* MPVideoPlayback::Current()
{
    return g_CurrentMPPlayback.get();
}

void MPVideoPlayback::ReleaseCurrent()
{
    std::unique_ptr<MPVideoPlayback> current = std::move(g_CurrentMPPlayback);
}

MPVideoPlayback* MPVideoPlayback::initAndPlay(MoviePlaybackHost& host, MediaClock& clock, const MediaURL& url,
                                              MovieColor bgColor, int controlMode, int scalingMode,
                                              bool cancelOnTouch)
{
    ReleaseCurrent();
    std::unique_ptr<MPVideoPlayback> playback(new MPVideoPlayback(host, clock));
    host.PausePlayer(true);
    playback->m_BgColor = bgColor;
    playback->m_ControlMode = controlMode;
    playback->m_ScalingMode = scalingMode;
    playback->m_CancelOnTouch = cancelOnTouch;
    MPVideoPlayback* raw = playback.get();
    std::weak_ptr<bool> alive = playback->m_Alive;
    // A layout that comes before the posted start finds no movie player and is ignored; the start
    // reads the bounds itself, so nothing is lost.
    host.AddViewLayoutObserver(raw,
                               [raw, alive]
                               {
                                   if (!alive.expired())
                                       raw->viewDidLayoutSubviews();
                               });
    clock.Post(
        [raw, alive, url]
        {
            if (!alive.expired())
                raw->actuallyStartTheMovie(url);
        });
    g_CurrentMPPlayback = std::move(playback);
    return raw;
}

MPVideoPlayback::~MPVideoPlayback()
{
    finish();
    m_Host.RemoveViewLayoutObserver(this);
    *m_Alive = false;
}

void MPVideoPlayback::actuallyStartTheMovie(const MediaURL& url)
{
    m_MoviePlayer = std::make_unique<MoviePlayerController>(url, m_Clock);
    m_MoviePlayer->backgroundColor = m_BgColor;
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;
    std::weak_ptr<bool> alive = m_Alive;
    // Installed before prepareToPlay so that the first notification already finds it.
    m_MoviePlayer->observer = [this, alive](const std::string& name)
    {
        if (alive.expired())
            return;
        if (name == "MPMoviePlayerPlaybackDidFinishNotification" ||
            name == "MPMoviePlayerDidExitFullscreenNotification")
            moviePlayBackDidFinish();
        else if (name == "MPMovieSourceTypeAvailableNotification")
            moviePlayBackSourceTypeAvailable();
        else if (name == "MPMovieMediaTypesAvailableNotification")
            moviePlayBackMediaTypesAvailable();
        else if (name == "MPMovieNaturalSizeAvailableNotification")
            moviePlayBackNaturalSizeAvailable();
    };
    // The lines below use m_MoviePlayer, so the load must complete on a later queue turn: a
    // notification sent within this call could finish the playback and empty the pointer.
    m_MoviePlayer->prepareToPlay();
    float w = 0, h = 0;
    m_Host.RootViewBounds(w, h);
    m_MoviePlayer->view.frameWidth = w;
    m_MoviePlayer->view.frameHeight = h;
    m_MoviePlayer->view.hasSuperview = true;
    if (m_CancelOnTouch)
    {
        m_CancelView = std::make_unique<CancelOnTouchView>(
            []
            {
                if (MPVideoPlayback* current = MPVideoPlayback::Current())
                    current->finish();
            },
            w, h);
        m_CancelView->subviews.push_back(&m_MoviePlayer->view);
        m_CancelView->hasSuperview = true;
    }
}

void MPVideoPlayback::moviePlayBackDidFinish()
{
    finish();
}

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    // Source type 0 after loading means the movie is not playable.
    if (m_MoviePlayer != nullptr && m_MoviePlayer->movieSourceType() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer != nullptr && m_MoviePlayer->movieMediaTypes() == 0)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    if (m_MoviePlayer == nullptr)
        return;
    float sw = 0, sh = 0, vw = 0, vh = 0;
    m_Host.RootViewBounds(sw, sh);
    m_MoviePlayer->naturalSize(vw, vh);
    // Turns aspect fit (1) into aspect fill (2); modes 0 and 3 stay as the caller set them.
    if (VideoPlayer::CheckScalingModeAspectFill(vw, vh, sw, sh) && m_MoviePlayer->scalingMode == 1)
        m_MoviePlayer->scalingMode = 2;
}

void MPVideoPlayback::audioRouteChanged()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->play();
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (m_MoviePlayer == nullptr)
        return;
    m_Host.RootViewBounds(m_MoviePlayer->view.frameWidth, m_MoviePlayer->view.frameHeight);
}

void MPVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> guard(m_Monitor);
    if (m_MoviePlayer != nullptr)
    {
        // Cleared before pause and stop, so that nothing they cause can call back into this
        // playback.
        m_MoviePlayer->observer = nullptr;
        m_MoviePlayer->view.hasSuperview = false;
        if (m_CancelView != nullptr)
            m_CancelView->hasSuperview = false;
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        // Released at the next turn of the clock's queue: finish may run inside their calls.
        std::shared_ptr<MoviePlayerController> player(std::move(m_MoviePlayer));
        std::shared_ptr<CancelOnTouchView> cancel(std::move(m_CancelView));
        m_Clock.Post([player, cancel] {});
    }
    // Outside the block above, because the observer is registered before a movie player exists and
    // must go even if the movie never started.
    m_Host.RemoveViewLayoutObserver(this);
    if (g_CurrentMPPlayback.get() == this)
    {
        // As in the other playback, the object must outlive this call and its lock, so the queue
        // deletes it.
        std::shared_ptr<MPVideoPlayback> self(g_CurrentMPPlayback.release());
        m_Clock.Post([self] {});
    }
    if (m_Host.IsPlayerPaused())
        m_Host.PausePlayer(false);
}
