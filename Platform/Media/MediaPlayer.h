#pragma once
// The media layer's playback objects under the video player: URLs, assets (a movie opened through
// MediaReader, with its tracks and playability), player items and the player whose clock drives
// time. Time passes only when the media clock advances: the shell's display link advances it by
// each tick's span, tests advance it by hand. The clock is also the media layer's main queue:
// completions that the platform delivers "later on the main queue" are posted to it and run at
// its next RunPending or Advance, in posting order.
//
// Non-file URLs name byte streams registered with RegisterMediaStream (a stream source of ours):
// they play, but only file URLs can be read frame by frame.
//
// Thread rules: main thread. The stream registry is locked (streams may be registered from any
// thread); everything else is unlocked and used by the main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Platform/Media/MediaReader.h"

// A URL: "file://" followed by an absolute path, or any other scheme.
struct MediaURL
{
    std::string text;
    static MediaURL FileURL(const std::string& path) { return MediaURL{"file://" + path}; }
    bool IsFileURL() const { return text.rfind("file://", 0) == 0; }
    std::string Path() const { return IsFileURL() ? text.substr(7) : std::string(); }
};

// Bytes served for a non-file URL; false for a file URL or an empty text.
bool RegisterMediaStream(const std::string& url, std::vector<uint8_t> bytes);
void UnregisterMediaStream(const std::string& url);

// An error of the media layer.
struct MediaError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class MediaPlayer;
class MovieSound;

class MediaClock
{
public:
    MediaClock() = default;
    // Drops the posted tasks first (what they hold may still reach the clock).
    ~MediaClock();
    MediaClock(const MediaClock&) = delete;
    MediaClock& operator=(const MediaClock&) = delete;
    void Post(std::function<void()> task);
    // Runs the posted tasks, including those posted while running, in order.
    void RunPending();
    // RunPending, then every playing player advances by seconds x its rate (end-of-play
    // notifications go out) and every player's sound follows it (MovieSound.h), then RunPending
    // again.
    void Advance(double seconds);
    double ElapsedSeconds() const { return m_Elapsed; }
    size_t PendingCount() const { return m_Tasks.size(); }
    // Other time-driven sources (camera sessions): called with each advance after the players,
    // until removed by their owner.
    void AddTicker(const void* owner, std::function<void(double)> tick);
    void RemoveTicker(const void* owner);

private:
    friend class MediaPlayer;
    void Attach(MediaPlayer* player);
    void Detach(MediaPlayer* player);
    std::vector<std::function<void()>> m_Tasks;
    std::vector<MediaPlayer*> m_Players;
    std::vector<std::pair<const void*, std::function<void(double)>>> m_Tickers;
    double m_Elapsed = 0.0;
};
// The process's clock (the one the shell's display link advances).
MediaClock& DefaultMediaClock();

// Status values of asset keys (0 unknown, 2 loaded, 3 failed).
constexpr int kMediaKeyStatusUnknown = 0;
constexpr int kMediaKeyStatusLoaded = 2;
constexpr int kMediaKeyStatusFailed = 3;

struct MediaTrack
{
    int32_t trackID = 0;
    bool isVideo = false;
    float naturalWidth = 0.0f, naturalHeight = 0.0f;
};

class MediaAsset
{
public:
    explicit MediaAsset(MediaURL url) : m_URL(std::move(url)) {}
    const MediaURL& URL() const { return m_URL; }
    // Loads "tracks" and "playable" and posts the completion to the clock.
    void LoadValuesAsynchronously(MediaClock& clock, std::function<void()> completion);
    int StatusOfValueForKey(const std::string& key, MediaError* error) const;
    bool IsPlayable() const { return m_Playable; }
    const std::vector<MediaTrack>& Tracks() const { return m_Tracks; }
    const MediaTrack* FirstVideoTrack() const;
    std::vector<int32_t> AudioTrackIDs() const;
    MediaTime Duration() const { return m_Duration; }
    // A reader over the asset's bytes from the start (null with the reason when none can be made).
    std::unique_ptr<MediaReader> MakeReader(std::string* error) const;

private:
    MediaURL m_URL;
    bool m_Loaded = false;
    bool m_Playable = false;
    MediaError m_Error;
    std::vector<MediaTrack> m_Tracks;
    MediaTime m_Duration = MediaTime::Invalid();
};
using MediaAssetPtr = std::shared_ptr<MediaAsset>;

// A player item: status 0 unknown, 1 ready to play, 2 failed. The status turns ready on the
// clock's queue after the item is made (its observers hear it then).
class MediaPlayerItem
{
public:
    MediaPlayerItem(MediaAssetPtr asset, MediaClock& clock);
    ~MediaPlayerItem();
    const MediaAssetPtr& Asset() const { return m_Asset; }
    int Status() const { return m_Status; }
    const MediaError& Error() const { return m_Error; }
    MediaTime Duration() const { return m_Asset->Duration(); }
    // Observers of "status" (called with the new status) and of the end of play.
    std::function<void(int)> statusObserver;
    std::function<void()> endObserver;
    // The audio mix: per track id, the volume from time zero.
    std::vector<std::pair<int32_t, float>> audioMix;

private:
    MediaAssetPtr m_Asset;
    int m_Status = 0;
    MediaError m_Error;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
using MediaPlayerItemPtr = std::shared_ptr<MediaPlayerItem>;

class MediaPlayer
{
public:
    MediaPlayer(MediaPlayerItemPtr item, MediaClock& clock);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;
    const MediaPlayerItemPtr& CurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(MediaPlayerItemPtr item);
    void Play() { m_Rate = 1.0f; }
    void Pause() { m_Rate = 0.0f; }
    float Rate() const { return m_Rate; }
    void SetRate(float rate) { m_Rate = rate; }
    MediaTime CurrentTime() const { return m_Time; }
    void SeekToTime(const MediaTime& time);
    bool allowsExternalPlayback = true;
    // Observer of "currentItem" (called with the new item, null for none).
    std::function<void(const MediaPlayerItemPtr&)> currentItemObserver;
    // The current item's sound through the media audio system (null without one, before the item
    // is ready and for a movie without sound).
    const MovieSound* Sound() const { return m_Sound.get(); }
    // The sound follows the player's rate, time and the item's audio mix (each clock advance).
    void FollowSound();

private:
    friend class MediaClock;
    void Advance(double seconds);
    std::unique_ptr<MovieSound> m_Sound;
    // The item and the mixer the sound was made (or refused) for.
    std::weak_ptr<MediaPlayerItem> m_SoundItem;
    const void* m_SoundSystem = nullptr;
    MediaClock& m_Clock;
    MediaPlayerItemPtr m_Item;
    float m_Rate = 0.0f;
    MediaTime m_Time;
    bool m_EndSent = false;
};
