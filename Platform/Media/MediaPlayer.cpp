/*
 * Playback here runs on pushed time: a clock runs posted tasks and hands elapsed seconds to the
 * attached players, which turn them into ticks of movie time. An asset opens a reader to learn
 * tracks, size and duration; an item posts a task that turns the asset's playability into its
 * status; a player moves only while its item has status 1 and its rate is not zero. The asset must
 * therefore be loaded before the item's task runs, or the item settles as failed. Sound is brought
 * in line in a second pass, after the players have moved.
 */
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/MovieSound.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace
{
// Ticks per second of the player's own times; half a second at rate 1 adds 45000.
constexpr int32_t kPlayerTimescale = 90000;

struct StreamRegistry
{
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> streams;
};
StreamRegistry& Streams()
{
    static StreamRegistry registry;
    return registry;
}

// The returned pointer shares ownership, so the bytes outlive the lock even if the stream is
// unregistered or replaced meanwhile.
std::shared_ptr<const std::vector<uint8_t>> FindStream(const std::string& url)
{
    StreamRegistry& registry = Streams();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.streams.find(url);
    return it != registry.streams.end() ? it->second : nullptr;
}
} // namespace

bool RegisterMediaStream(const std::string& url, std::vector<uint8_t> bytes)
{
    // A file URL is refused because MakeReader opens those by path and would not look here.
    if (url.empty() || MediaURL{url}.IsFileURL())
        return false;
    StreamRegistry& registry = Streams();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.streams[url] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return true;
}

void UnregisterMediaStream(const std::string& url)
{
    StreamRegistry& registry = Streams();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.streams.erase(url);
}

// ---- Clock

MediaClock::~MediaClock()
{
    // An object captured by a task may call Detach or RemoveTicker from its destructor, so the
    // tasks go while the other lists are still alive.
    std::vector<std::function<void()>> tasks = std::move(m_Tasks);
    tasks.clear();
    m_Tickers.clear();
}

void MediaClock::Post(std::function<void()> task)
{
    m_Tasks.push_back(std::move(task));
}

void MediaClock::RunPending()
{
    // A task may post more tasks; they run in this call, after the ones before them.
    while (!m_Tasks.empty())
    {
        // Moved out and erased before the call, because the task may post and so reallocate
        // m_Tasks while it runs.
        std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.erase(m_Tasks.begin());
        task();
    }
}

void MediaClock::Advance(double seconds)
{
    RunPending();
    // A zero, negative or non-finite span moves nothing; the posted tasks still run.
    if (seconds > 0.0 && std::isfinite(seconds))
    {
        m_Elapsed += seconds;
        // A notification may end any player: walk a copy and re-check membership.
        const std::vector<MediaPlayer*> players = m_Players;
        for (MediaPlayer* player : players)
            if (std::find(m_Players.begin(), m_Players.end(), player) != m_Players.end())
                player->Advance(seconds);
        // A separate pass, so that sound follows the times and rates left once the players have
        // moved, including a stop or a new item set by an end observer.
        for (MediaPlayer* player : players)
            if (std::find(m_Players.begin(), m_Players.end(), player) != m_Players.end())
                player->FollowSound();
        // Only the owners are copied. Each is looked up again before its call, so a ticker removed
        // by an earlier one is skipped and a newly added owner waits for the next advance.
        const std::vector<const void*> owners = [this]
        {
            std::vector<const void*> list;
            for (const auto& ticker : m_Tickers)
                list.push_back(ticker.first);
            return list;
        }();
        for (const void* owner : owners)
            for (auto& ticker : m_Tickers)
                if (ticker.first == owner)
                {
                    // A copy, since the tick may remove its own ticker; the break then leaves the
                    // loop before its iterators, possibly invalid by now, are used again.
                    std::function<void(double)> tick = ticker.second;
                    tick(seconds);
                    break;
                }
    }
    RunPending();
}

void MediaClock::AddTicker(const void* owner, std::function<void(double)> tick)
{
    // One ticker per owner: adding again replaces the former one and moves it to the end.
    RemoveTicker(owner);
    m_Tickers.emplace_back(owner, std::move(tick));
}

void MediaClock::RemoveTicker(const void* owner)
{
    m_Tickers.erase(std::remove_if(m_Tickers.begin(), m_Tickers.end(),
                                   [owner](const auto& ticker) { return ticker.first == owner; }),
                    m_Tickers.end());
}

void MediaClock::Attach(MediaPlayer* player)
{
    m_Players.push_back(player);
}

void MediaClock::Detach(MediaPlayer* player)
{
    m_Players.erase(std::remove(m_Players.begin(), m_Players.end(), player), m_Players.end());
}

MediaClock& DefaultMediaClock()
{
    static MediaClock clock;
    return clock;
}

// ---- Asset

void MediaAsset::LoadValuesAsynchronously(MediaClock& clock, std::function<void()> completion)
{
    // Set even when opening fails, so the keys stop reporting unknown. The opening is done within
    // this call; only the completion waits for the clock.
    m_Loaded = true;
    m_Playable = false;
    m_Tracks.clear();
    std::string error;
    std::unique_ptr<MediaReader> reader = MakeReader(&error);
    if (reader == nullptr)
    {
        m_Error = MediaError{"The operation could not be completed", error};
    }
    else
    {
        m_Playable = true;
        m_Duration = reader->Duration();
        MediaTrack video;
        // Sound ids are stream indexes plus one, so zero cannot collide with them.
        video.trackID = 0;
        video.isVideo = true;
        video.naturalWidth = float(reader->Width());
        video.naturalHeight = float(reader->Height());
        m_Tracks.push_back(video);
        for (int32_t id : reader->AudioTrackIDs())
            m_Tracks.push_back(MediaTrack{id, false, 0.0f, 0.0f});
    }
    clock.Post(std::move(completion));
}

int MediaAsset::StatusOfValueForKey(const std::string& key, MediaError* error) const
{
    if (!m_Loaded || (key != "tracks" && key != "playable"))
        return kMediaKeyStatusUnknown;
    // A failed load fails only "tracks"; "playable" still counts as loaded, with the value false.
    if (!m_Playable && key == "tracks")
    {
        if (error != nullptr)
            *error = m_Error;
        return kMediaKeyStatusFailed;
    }
    return kMediaKeyStatusLoaded;
}

const MediaTrack* MediaAsset::FirstVideoTrack() const
{
    for (const MediaTrack& track : m_Tracks)
        if (track.isVideo)
            return &track;
    return nullptr;
}

std::vector<int32_t> MediaAsset::AudioTrackIDs() const
{
    std::vector<int32_t> ids;
    for (const MediaTrack& track : m_Tracks)
        if (!track.isVideo)
            ids.push_back(track.trackID);
    return ids;
}

std::unique_ptr<MediaReader> MediaAsset::MakeReader(std::string* error) const
{
    if (m_URL.IsFileURL())
        return MediaReader::OpenFile(m_URL.Path(), error);
    std::shared_ptr<const std::vector<uint8_t>> bytes = FindStream(m_URL.text);
    if (bytes == nullptr)
    {
        if (error != nullptr)
            *error = "no stream is served for " + m_URL.text;
        return nullptr;
    }
    // OpenMemory copies the bytes, so they need to live only through this call.
    return MediaReader::OpenMemory(bytes->data(), bytes->size(), error);
}

// ---- Item and player

MediaPlayerItem::MediaPlayerItem(MediaAssetPtr asset, MediaClock& clock) : m_Asset(std::move(asset))
{
    // The item alone owns m_Alive, so the weak pointer expires with it and the task leaves the
    // dead item untouched.
    std::weak_ptr<bool> alive = m_Alive;
    clock.Post(
        [this, alive]
        {
            if (alive.expired())
                return;
            m_Status = m_Asset->IsPlayable() ? 1 : 2;
            if (m_Status == 2)
                m_Asset->StatusOfValueForKey("tracks", &m_Error);
            if (statusObserver)
            {
                // The observer may drop the item: call a copy.
                std::function<void(int)> observer = statusObserver;
                observer(m_Status);
            }
        });
}

MediaPlayerItem::~MediaPlayerItem() = default;

MediaPlayer::MediaPlayer(MediaPlayerItemPtr item, MediaClock& clock) : m_Clock(clock), m_Item(std::move(item))
{
    m_Time = MediaTime{0, kPlayerTimescale, 1, 0};
    // The clock keeps a raw pointer, so it must outlive the player, whose destructor takes the
    // pointer out again.
    m_Clock.Attach(this);
}

MediaPlayer::~MediaPlayer()
{
    m_Clock.Detach(this);
    if (m_Sound != nullptr && m_Sound->System() != GetMediaAudioSystem())
        m_Sound->Abandon();
}

void MediaPlayer::FollowSound()
{
    audiokit::System* system = GetMediaAudioSystem();
    if (m_Sound != nullptr && m_Sound->System() != system)
    {
        m_Sound->Abandon();
        m_Sound.reset();
    }
    const bool ready = m_Item != nullptr && m_Item->Status() == 1;
    if (m_Item == nullptr)
    {
        m_Sound.reset();
        m_SoundItem.reset();
        m_SoundSystem = nullptr;
    }
    else if (ready && (m_SoundItem.lock() != m_Item || m_SoundSystem != system))
    {
        // Made once per item and mixer (a movie whose sound is refused is not asked again).
        m_Sound.reset();
        m_SoundItem = m_Item;
        m_SoundSystem = system;
        if (system != nullptr && !m_Item->Asset()->AudioTrackIDs().empty())
            m_Sound = MovieSound::Make(*system, *m_Item->Asset());
    }
    if (m_Sound == nullptr)
        return;
    float volume = 1.0f;
    const std::vector<int32_t> tracks = m_Item->Asset()->AudioTrackIDs();
    // Only the first sound track's entry counts, and a later entry for it wins. With tracks 2 and
    // 3, an entry for 3 leaves the volume at 1.
    for (const auto& [track, level] : m_Item->audioMix)
        if (!tracks.empty() && track == tracks.front())
            volume = level;
    m_Sound->Follow(ready && m_Rate != 0.0f, m_Time, volume);
}

void MediaPlayer::ReplaceCurrentItem(MediaPlayerItemPtr item)
{
    // The rate is kept, so a playing player goes on from zero with the new item once that is
    // ready.
    m_Item = std::move(item);
    m_Time = MediaTime{0, kPlayerTimescale, 1, 0};
    m_EndSent = false;
    if (currentItemObserver)
    {
        std::function<void(const MediaPlayerItemPtr&)> observer = currentItemObserver;
        observer(m_Item);
    }
}

void MediaPlayer::SeekToTime(const MediaTime& time)
{
    if (!time.IsValid())
        return;
    // Rescaled to the player's ticks: 1001/30000 s becomes 3003. Seeking also re-arms the end
    // announcement.
    MediaTime target = MediaTime::FromSeconds(time.Seconds(), kPlayerTimescale);
    if (target.value < 0)
        target.value = 0;
    m_Time = target;
    m_EndSent = false;
}

void MediaPlayer::Advance(double seconds)
{
    if (m_Rate == 0.0f || m_Item == nullptr || m_Item->Status() != 1)
        return;
    // At rate 0.5, 0.1 s gives 4500 ticks; a negative rate steps back and stops at zero.
    const MediaTime step = MediaTime::FromSeconds(seconds * double(m_Rate), kPlayerTimescale);
    m_Time.value += step.value;
    if (m_Time.value < 0)
        m_Time.value = 0;
    const MediaTime duration = m_Item->Duration();
    if (!duration.IsValid() || m_Time < duration || m_EndSent)
        return;
    // At the end the player stops on the last instant and the item announces the end once.
    m_Time = MediaTime::FromSeconds(duration.Seconds(), kPlayerTimescale);
    m_Rate = 0.0f;
    m_EndSent = true;
    if (m_Item->endObserver)
    {
        // A copy on the stack, as the observer may drop the item or this player; no member is
        // touched after the call.
        std::function<void()> observer = m_Item->endObserver;
        observer();
    }
}
