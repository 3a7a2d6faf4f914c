/*
 * Loads a movie, starts playback once it is ready, and turns decoded frames into native textures
 * on demand. loadVideo leads through prepareAsset to two observers, whose flags meet in
 * checkReady; until then the play calls return false. For texture output prepareReader opens a
 * reader beside the player, and curFrameTexture pulls samples from it until they pass the player's
 * time. A shared alive flag, copied before calls that may reach the delegate, tells code still on
 * the stack whether the object exists. unloadPlayer releases player, item, reader and textures and
 * clears the flags, so a later load can announce readiness again.
 */
#include "Platform/Media/VideoPlayer.h"
#include <atomic>
#include <cmath>
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// One flag for the whole process, not one per player; atomic so that setting and reading it from
// different threads is well defined.
std::atomic<bool> g_AudioRouteChanged{false};

// Seeks position at this timescale (a 600th of a second divides every common frame rate).
constexpr int32_t kSeekTimescale = 600;

void PrintLine(const std::string& text)
{
    SK_LOG(text.c_str());
}

std::string ErrorLine(const char* category, const std::string& text)
{
    return "[" + std::string(category) + "]Error: " + text + "\n";
}
} // namespace

// ---- CMVideoSampling

void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    sampling->cvTextureCache.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCache = CreateTextureCache();
}

void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    // The texture goes before the cache it was made from. Resetting empty references does nothing,
    // so a repeated call is harmless.
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
}

// The returned handle carries no ownership: the sampling record keeps the texture alive until the
// next sampled image or CMVideoSampling_Uninitialize replaces or drops it.
uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const MediaSampleBuffer* buffer,
                                       uint32_t* width, uint32_t* height)
{
    sampling->cvImageBuffer.reset();
    // This early exit leaves the outs unwritten and the previous texture in place, so
    // CMVideoSampling_LastSampledTexture still answers with the older frame.
    if (buffer == nullptr || buffer->imageBuffer == nullptr)
        return 0;
    // Holding the image here keeps its pixels alive while the texture is in use, even after the
    // caller drops the sample.
    sampling->cvImageBuffer = buffer->imageBuffer;
    const uint32_t w = sampling->cvImageBuffer->Width();
    const uint32_t h = sampling->cvImageBuffer->Height();
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        // Our reference must go before the flush, because a cache can recycle only textures that
        // nobody holds any more.
        sampling->cvTextureCacheTexture.reset();
        FlushTextureCache(sampling->cvTextureCache);
    }
    sampling->cvTextureCacheTexture =
        TextureFromCVImage(sampling->cvTextureCache, sampling->cvImageBuffer, w, h);
    return TextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}

uintptr_t CMVideoSampling_LastSampledTexture(const CMVideoSampling* sampling)
{
    return TextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}

// ---- VideoPlayer

VideoPlayer::VideoPlayer(MediaClock& clock) : m_Clock(clock) {}

// The flag falls before the teardown, so an observer or a caller further up the stack that holds a
// copy of it sees false and leaves the members alone.
VideoPlayer::~VideoPlayer()
{
    *m_Alive = false;
    unloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const MediaURL& url)
{
    return url.IsFileURL();
}

// True when the two aspect ratios agree, with ceil absorbing a ratio a hair below 1. A 1920x1080
// video on a 1280x720 screen gives r = 1 and passes; on 1024x768 r is about 1.33, 1920 becomes
// 2560 and the test fails. Writing the guards as !(x > 0) also turns away NaN.
bool VideoPlayer::CheckScalingModeAspectFill(float w, float h, float sw, float sh)
{
    if (!(h > 0.0f) || !(sh > 0.0f) || !(sw > 0.0f))
        return false;
    const float r = (w / h) / (sw / sh);
    return w == std::ceil(w * r) && h == std::ceil(h * r);
}

bool VideoPlayer::AudioRouteChanged()
{
    return g_AudioRouteChanged;
}

void VideoPlayer::audioRouteChanged()
{
    g_AudioRouteChanged = true;
}

void VideoPlayer::ResetAudioRouteChangedForTests()
{
    g_AudioRouteChanged = false;
}

float VideoPlayer::durationSeconds() const
{
    return m_Duration.IsValid() ? float(m_Duration.Seconds()) : 0.0f;
}

void VideoPlayer::loadVideo(const MediaURL& url)
{
    auto asset = std::make_shared<MediaAsset>(url);
    // The pending load holds the flag weakly. Expiry alone is not enough to test, since an
    // observer or a stack frame may still own the flag after the destructor has set it to false.
    std::weak_ptr<bool> alive = m_Alive;
    asset->LoadValuesAsynchronously(m_Clock,
                                    [this, alive, asset]
                                    {
                                        if (!alive.expired() && *alive.lock())
                                            prepareAsset(asset);
                                    });
}

void VideoPlayer::prepareAsset(const MediaAssetPtr& asset)
{
    for (const char* key : {"tracks", "playable"})
    {
        MediaError error;
        // Only a failed key stops the load here. The return follows the report directly because
        // the delegate may have destroyed this object.
        if (asset->StatusOfValueForKey(key, &error) == kMediaKeyStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    if (m_PlayerItem != nullptr)
    {
        // The old item may live on elsewhere, so it is silenced first; otherwise its late status
        // or end event would be taken for the new item's.
        m_PlayerItem->statusObserver = nullptr;
        m_PlayerItem->endObserver = nullptr;
    }
    // Set before the status is observed, because observeStatus reads the picture size from
    // m_Asset.
    m_Asset = asset;
    m_PlayerItem = std::make_shared<MediaPlayerItem>(asset, m_Clock);
    // A strong copy, captured by the observers and tested below, so the flag can be read even
    // after the player itself is gone.
    std::shared_ptr<bool> alive = m_Alive;
    m_PlayerItem->statusObserver = [this, alive](int status)
    {
        if (*alive)
            observeStatus(status);
    };
    m_PlayerItem->endObserver = [this, alive]
    {
        if (*alive && m_Delegate != nullptr)
            m_Delegate->onPlayerDidFinishPlayingVideo();
    };
    // The initial status (unknown) is heard at once.
    observeStatus(m_PlayerItem->Status());
    if (!*alive)
        return;
    if (m_Player == nullptr)
    {
        m_Player = std::make_unique<MediaPlayer>(nullptr, m_Clock);
        // Must be installed before the item is handed over: this observer is the one route by
        // which a non-null item reaches observeCurrentItem and sets m_ItemReady.
        m_Player->currentItemObserver = [this, alive](const MediaPlayerItemPtr& item)
        {
            if (*alive)
                observeCurrentItem(item);
        };
        m_Player->allowsExternalPlayback = false;
        // The initial current item (none) is heard at once.
        observeCurrentItem(nullptr);
        if (!*alive)
            return;
    }
    if (m_Player->CurrentItem() != m_PlayerItem)
        m_Player->ReplaceCurrentItem(m_PlayerItem);
    else
        m_Player->SeekToTime(MediaTime::Zero());
}

void VideoPlayer::observeStatus(int status)
{
    // Status 1 is ready to play and 2 is failed; other values change nothing. A movie without a
    // video track leaves the size as it was but still counts as ready.
    if (status == 1)
    {
        if (const MediaTrack* track = m_Asset != nullptr ? m_Asset->FirstVideoTrack() : nullptr)
        {
            m_VideoWidth = track->naturalWidth;
            m_VideoHeight = track->naturalHeight;
        }
        m_Duration = m_PlayerItem->Duration();
        m_AssetReady = true;
    }
    else if (status == 2)
    {
        std::shared_ptr<bool> alive = m_Alive;
        reportError(m_PlayerItem->Error(), "prepareAsset");
        if (!*alive)
            return;
    }
    checkReady();
}

void VideoPlayer::observeCurrentItem(const MediaPlayerItemPtr& item)
{
    if (item != nullptr)
        m_ItemReady = true;
    checkReady();
}

void VideoPlayer::checkReady()
{
    // m_PlayerReady doubles as a latch: onPlayerReady is sent once, and not again until
    // unloadPlayer clears the flags. It is set before the call so that the delegate can start
    // playback from inside it.
    if (!m_ItemReady || !m_AssetReady || m_PlayerReady)
        return;
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerReady();
}

// Common start of the three play calls. The prepare step runs first and may veto the start by
// returning false, in which case the timestamps and the player's rate stay untouched.
bool VideoPlayer::playWithPrepareBlock(const std::function<bool()>& prepare)
{
    if (!m_PlayerReady)
        return false;
    if (prepare)
    {
        // Preparing can report an error, and the delegate may then delete this object, so the flag
        // is tested before any member is used.
        std::shared_ptr<bool> alive = m_Alive;
        const bool prepared = prepare();
        if (!*alive || !prepared)
            return false;
    }
    m_CurFrameTimestamp = m_LastFrameTimestamp = MediaTime::Zero();
    m_Player->Play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return playWithPrepareBlock(
        [this, view]
        {
            // The view borrows the player: the pointer is good only until cleanupPlayer destroys
            // it. A null view is accepted and playback starts without one.
            if (view != nullptr)
                view->player = m_Player.get();
            return true;
        });
}

bool VideoPlayer::playToTexture()
{
    return playWithPrepareBlock([this] { return prepareReader(); });
}

bool VideoPlayer::playVideoPlayer()
{
    return playWithPrepareBlock(nullptr);
}

bool VideoPlayer::isPlaying() const
{
    return m_PlayerReady && m_Player != nullptr && m_Player->Rate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->Rate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0f)
        m_Player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(MediaTime::Zero());
}

void VideoPlayer::seekTo(float seconds)
{
    seekToTimestamp(MediaTime::FromSeconds(double(seconds), kSeekTimescale));
}

void VideoPlayer::seekToTimestamp(const MediaTime& time)
{
    if (!time.IsValid())
        return;
    if (m_Player != nullptr)
        m_Player->SeekToTime(time);
    // Both stamps move with the seek, backwards too. After a jump from 10 s to 2 s, a current
    // stamp left at 10 s would keep curFrameTexture from reading until the player passed 10 s
    // again.
    m_LastFrameTimestamp = m_CurFrameTimestamp = time;
    // The reader reads forward only: it is positioned at the time so that the next frames read
    // are those from there on.
    if (m_Reader != nullptr && m_ReaderStatus == kVideoReaderReading)
    {
        m_Reader->Seek(time);
        // Forgets the last polled time, so that the next poll is not skipped as a repeat when the
        // player's time equals it.
        m_CurTime = MediaTime::Invalid();
    }
}

void VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady || m_PlayerItem == nullptr)
        return;
    // The new mix replaces the old one as a whole, giving each audio track of the asset the same
    // volume.
    std::vector<std::pair<int32_t, float>> mix;
    for (int32_t id : m_Asset->AudioTrackIDs())
        mix.emplace_back(id, volume);
    m_PlayerItem->audioMix = std::move(mix);
}

bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    // Clearing first means that every failure exit below leaves the reader status at unknown, even
    // where a reader was opened but the movie has no video track.
    cleanupAssetReader();
    if (!m_Asset->URL().IsFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    m_Reader = m_Asset->MakeReader(&error);
    if (m_Reader == nullptr)
    {
        // If the object survives the delegate call, control falls through to the null check below,
        // which ends the preparation with false.
        std::shared_ptr<bool> alive = m_Alive;
        reportError(MediaError{"The operation could not be completed", error}, "prepareReader");
        if (!*alive)
            return false;
    }
    m_ReaderEnd = m_Duration;
    // The track output needs a reader and a video track to be added to.
    if (m_Reader == nullptr || m_Asset->FirstVideoTrack() == nullptr)
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    // Reading is entered only once reader and track are known to exist; it is the state in which
    // curFrameTexture pulls samples and a seek repositions the reader.
    m_ReaderStatus = kVideoReaderReading;
    cleanupCVTextureCache();
    CMVideoSampling_Initialize(&m_VideoSampling);
    return true;
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    // Taken before any sampling, so that a poll that brings no newer frame hands back the texture
    // already shown.
    const uintptr_t last = CMVideoSampling_LastSampledTexture(&m_VideoSampling);
    const MediaTime t = m_Player != nullptr ? m_Player->CurrentTime() : MediaTime::Zero();
    if (g_AudioRouteChanged && m_Player != nullptr && m_Player->Rate() == 0.0f)
        m_Player->SetRate(1.0f);
    if (!(t == m_CurTime) && m_ReaderStatus == kVideoReaderReading)
    {
        m_CurTime = t;
        // Reads until a frame lies beyond the player's time, keeping just the last one. With
        // frames at 0, 0.04 and 0.08 s and t = 0.05, all three are read and 0.08 is shown; a poll
        // at 0.06 reads nothing, and one at 0.08 reads on.
        while (m_CurFrameTimestamp <= t)
        {
            m_CMSampleBuffer.reset();
            MediaFrame frame;
            std::string error;
            const MediaReader::ReadResult result = m_Reader->ReadFrame(frame, &error);
            if (result != MediaReader::ReadResult::Frame)
            {
                const bool failed = result == MediaReader::ReadResult::Error;
                m_ReaderStatus = failed ? kVideoReaderFailed : kVideoReaderCompleted;
                cleanupCVTextureCache();
                if (failed)
                {
                    // A damaged movie gives no more frames: the reader goes and the delegate hears it.
                    cleanupAssetReader();
                    // The report comes last because the delegate may destroy the player; the error
                    // text is a local and the return touches no member.
                    reportError(MediaError{"The operation could not be completed", error}, "prepareReader");
                }
                return 0;
            }
            ++m_SamplesRead;
            PixelBufferRef image = CreateCVPixelBuffer(frame.width, frame.height);
            if (image != nullptr)
                std::memcpy(image->BaseAddress(), frame.bgra.data(), frame.bgra.size());
            // Made even when no pixel buffer could be created, so the timestamp still advances;
            // the sampler answers 0 for such a sample.
            m_CMSampleBuffer =
                std::make_shared<MediaSampleBuffer>(MediaSampleBuffer{frame.presentationTime, image});
            m_CurFrameTimestamp = frame.presentationTime;
            // An invalid time cannot be ordered against the player's time, so the loop stops here
            // instead of relying on the comparison.
            if (!frame.presentationTime.IsValid())
                break;
            if (m_ReaderStatus != kVideoReaderReading)
                break;
        }
        if (m_LastFrameTimestamp < m_CurFrameTimestamp && m_CMSampleBuffer != nullptr)
        {
            m_LastFrameTimestamp = m_CurFrameTimestamp;
            uint32_t width = 0, height = 0;
            const uintptr_t texture =
                CMVideoSampling_SampleBuffer(&m_VideoSampling, m_CMSampleBuffer.get(), &width, &height);
            m_VideoWidth = float(width);
            m_VideoHeight = float(height);
            return texture;
        }
    }
    return last;
}

// The delegate is called last. Callers that carry on afterwards must test a copy of m_Alive taken
// before the call.
void VideoPlayer::reportError(const MediaError& error, const char* category)
{
    PrintLine(ErrorLine(category, error.localizedDescription));
    PrintLine(error.localizedFailureReason);
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(&error);
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    PrintLine(ErrorLine(category, text));
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(nullptr);
}

void VideoPlayer::cleanupCVTextureCache()
{
    m_CMSampleBuffer.reset();
    CMVideoSampling_Uninitialize(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    m_Reader.reset();
    m_ReaderStatus = kVideoReaderUnknown;
}

void VideoPlayer::cleanupPlayer()
{
    if (m_Player != nullptr)
    {
        // Observers are detached before the pause and the release, so that stopping the player
        // does not call back into a half-dismantled object.
        m_Player->currentItemObserver = nullptr;
        m_Player->Pause();
        m_Player.reset();
    }
    if (m_PlayerItem != nullptr)
    {
        m_PlayerItem->statusObserver = nullptr;
        m_PlayerItem->endObserver = nullptr;
        m_PlayerItem.reset();
    }
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0.0f;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = MediaTime::Zero();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
