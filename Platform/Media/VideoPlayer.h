#pragma once
// The video player: plays one movie through the media layer's player (which drives time from the
// media clock) and hands its frames to the renderer as native textures. A reader decodes the
// video track into BGRA pixel buffers, which the video texture cache turns into layer textures.
// CMVideoSampling owns one cache and its current texture; camera capture uses it too.
//
// Readiness needs both the item's "status" (ready to play) and the player's "currentItem"; they
// may arrive in either order and the delegate hears onPlayerReady once both hold. Every failure
// reaches the delegate's onPlayerError with the category "prepareAsset" or "prepareReader" in the
// printed line; a reader that fails while frames are read is released at once, so no caller
// waits for a frame that never comes.
//
// A delegate's call may destroy the player: the player touches nothing of its own after a
// delegate call unless it is still alive.
//
// Thread rules: main thread (the clock's queue runs there).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Metal/TextureCacheMTL.h"

// A decoded sample: its presentation time and its image.
struct MediaSampleBuffer
{
    MediaTime presentationTime;
    PixelBufferRef imageBuffer;
};
using MediaSampleBufferPtr = std::shared_ptr<MediaSampleBuffer>;

struct CMVideoSampling
{
    TextureCacheRef cvTextureCache;
    CacheTextureRef cvTextureCacheTexture;
    PixelBufferRef cvImageBuffer;
};
void CMVideoSampling_Initialize(CMVideoSampling* sampling);
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
// The native texture of the sample's image (0 when none was made); the size goes to the outs.
uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const MediaSampleBuffer* buffer,
                                       uint32_t* width, uint32_t* height);
uintptr_t CMVideoSampling_LastSampledTexture(const CMVideoSampling* sampling);

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null for an error given only as a text.
    virtual void onPlayerError(const MediaError* error) = 0;
};

// A view that shows a player directly.
struct VideoPlayerView
{
    MediaPlayer* player = nullptr;
};

// Reader status values.
constexpr int kVideoReaderUnknown = 0;
constexpr int kVideoReaderReading = 1;
constexpr int kVideoReaderCompleted = 2;
constexpr int kVideoReaderFailed = 3;
constexpr int kVideoReaderCancelled = 4;

class VideoPlayer
{
public:
    explicit VideoPlayer(MediaClock& clock = DefaultMediaClock());
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    void loadVideo(const MediaURL& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    bool playWithPrepareBlock(const std::function<bool()>& prepare);
    uintptr_t curFrameTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(const MediaTime& time);
    void setAudioVolume(float volume);
    void unloadPlayer();
    bool prepareReader();

    bool readyToPlay() const { return m_PlayerReady; }
    void videoSize(float& width, float& height) const
    {
        width = m_VideoWidth;
        height = m_VideoHeight;
    }
    MediaTime duration() const { return m_Duration; }
    float durationSeconds() const;
    MediaPlayer* player() const { return m_Player.get(); }
    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    int readerStatus() const { return m_Reader != nullptr ? m_ReaderStatus : kVideoReaderUnknown; }
    bool hasReader() const { return m_Reader != nullptr; }
    // Samples taken from the reader (tests).
    uint32_t samplesRead() const { return m_SamplesRead; }

    static bool CanPlayToTexture(const MediaURL& url);
    static bool CheckScalingModeAspectFill(float videoWidth, float videoHeight, float screenWidth,
                                           float screenHeight);
    // The process-wide audio-route-changed flag (set by any player's audioRouteChanged).
    static bool AudioRouteChanged();
    void audioRouteChanged();
    // Resets the process-wide flag (tests).
    static void ResetAudioRouteChangedForTests();

private:
    void prepareAsset(const MediaAssetPtr& asset);
    void observeStatus(int status);
    void observeCurrentItem(const MediaPlayerItemPtr& item);
    void checkReady();
    void reportError(const MediaError& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    MediaClock& m_Clock;
    VideoPlayerDelegate* m_Delegate = nullptr;
    MediaAssetPtr m_Asset;
    MediaPlayerItemPtr m_PlayerItem;
    std::unique_ptr<MediaPlayer> m_Player;
    std::unique_ptr<MediaReader> m_Reader;
    int m_ReaderStatus = kVideoReaderUnknown;
    MediaTime m_ReaderEnd = MediaTime::Invalid();
    MediaSampleBufferPtr m_CMSampleBuffer;
    CMVideoSampling m_VideoSampling;
    MediaTime m_Duration, m_CurTime, m_CurFrameTimestamp, m_LastFrameTimestamp;
    float m_VideoWidth = 0.0f, m_VideoHeight = 0.0f;
    bool m_PlayerReady = false, m_AssetReady = false, m_ItemReady = false;
    uint32_t m_SamplesRead = 0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
