#include "Runtime/Connect/CloudServiceHandler.h"
#include <sys/time.h>
#include <cinttypes>
#include <utility>
#include <cstdio>
#include <cstring>
#include <set>
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/SpookyHash.h"
#include "Runtime/Threads/Semaphore.h"

namespace
{
// The file a download is received into before it replaces its target.
constexpr const char* kDownloadSuffix = ".download";

uint32_t (*s_CloudClock)() = nullptr;
void (*s_HandOverHook)(DataDispatcher&) = nullptr;
std::atomic<uint32_t> s_SessionCounter{0};

EngineString CloudES(const std::string& text)
{
    return EngineString(text.c_str(), text.size());
}

std::string CloudJoin(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

bool WriteCloudFile(const std::string& path, const std::string& bytes)
{
    if (!WriteBytesToFile(bytes.data(), bytes.size(), CloudES(path)))
        return false;
    SetFileFlags(CloudES(path), 10, 10);
    return true;
}

bool ReadCloudFile(const std::string& path, std::string& bytes)
{
    EngineString text;
    if (!FileExists(CloudES(path)) || !ReadTextFile(CloudES(path), text))
        return false;
    bytes.assign(text.c_str(), text.size());
    return !bytes.empty();
}

std::string FormatCloudUnsigned(uint64_t value)
{
    return std::to_string(value);
}

void LogCloudError(const char* text)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
}
} // namespace

uint32_t CloudNowSeconds()
{
    if (s_CloudClock != nullptr)
        return s_CloudClock();
    struct timeval now;
    gettimeofday(&now, nullptr);
    return uint32_t(now.tv_sec);
}

void SetDispatcherHandOverHookForTests(void (*hook)(DataDispatcher& dispatcher))
{
    s_HandOverHook = hook;
}

void SetCloudClockForTests(uint32_t (*clock)())
{
    s_CloudClock = clock;
}

const char* CloudServiceTypeName(int32_t type)
{
    static const char* const kNames[] = {"UnknownType", "Analytics", "Editor"};
    return type >= 0 && type < kCloudServiceTypeCount ? kNames[type] : "";
}

// --- Scheduler ---

CloudJobScheduler::CloudJobScheduler() = default;

CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

int CloudJobScheduler::Start()
{
    if (m_Worker != nullptr)
        return 0;
    BackgroundWorkerSettings settings;
    settings.threadName = "Worker Thread";
    settings.workerCount = 1;
    settings.priority = kBelowNormalPriority;
    settings.tempStackSize = 0x8000;
    m_Worker = new BackgroundWorker(settings);
    m_Worker->CreateJobQueue();
    return 1;
}

int CloudJobScheduler::Stop()
{
    if (m_Worker == nullptr)
        return 0;
    m_Worker->DestroyJobQueue();
    delete m_Worker;
    m_Worker = nullptr;
    return 1;
}

int CloudJobScheduler::ScheduleJob(void (*function)(void*), void* userData)
{
    return m_Worker != nullptr && m_Worker->ScheduleJob(function, userData) ? 1 : 0;
}

void CloudJobScheduler::WaitForIdle()
{
    Semaphore done;
    if (ScheduleJob([](void* semaphore) { static_cast<Semaphore*>(semaphore)->Signal(); }, &done))
        done.WaitForSignal();
}

// --- Event lines and sessions ---

void ParseEventLine(const char* line, size_t length, uint32_t& flags, std::string& text)
{
    flags = 0;
    if (length >= 3 && line[0] == '(')
    {
        const void* close = std::memchr(line + 1, ')', length - 1);
        if (close != nullptr)
        {
            const size_t end = size_t(static_cast<const char*>(close) - line);
            uint64_t value = 0;
            bool digits = end > 1;
            for (size_t i = 1; i < end && digits; ++i)
            {
                if (line[i] < '0' || line[i] > '9')
                    digits = false;
                else
                    value = value * 10 + uint64_t(line[i] - '0');
                if (value > 0xFFFFFFFFu)
                    digits = false;
            }
            if (digits)
            {
                flags = uint32_t(value);
                text.assign(line + end + 1, length - end - 1);
                return;
            }
        }
    }
    text.assign(line, length);
}

std::string SessionFolderName(uint64_t sessionId, const std::string& headerText)
{
    uint64_t first = 0x12345678, second = 0x12345678;
    SpookyHash::Hash128(headerText.data(), headerText.size(), &first, &second);
    char name[48];
    std::snprintf(name, sizeof(name), "%" PRIu64 ".%08x", sessionId, unsigned(uint32_t(first)));
    return name;
}

void SessionRecord::Clear()
{
    for (EventRecord* event : events)
        event->Release();
    events.clear();
    folderName.clear();
    dispatchText.clear();
    headerText.clear();
    flaggedCount = 0;
    inUse = dirty = held = openMarked = false;
    sessionId = 0;
    startTime = 0;
    counter = 0;
    folderLocked = false;
    eResult = eLocked = sResult = sLocked = 0;
}

void SessionRecord::EnsureId()
{
    if (sessionId != 0)
        return;
    startTime = CloudNowSeconds();
    counter = uint16_t(s_SessionCounter.fetch_add(1));
    sessionId = uint64_t(startTime) * 100000 + counter;
}

void SessionRecord::AddEvent(EventRecord* event)
{
    event->Retain();
    events.push_back(event);
    if (event->flags & 1)
        ++flaggedCount;
    EnsureId();
    dirty = true;
}

void SessionRecord::DropFirstEvents(size_t count)
{
    count = count < events.size() ? count : events.size();
    for (size_t i = 0; i < count; ++i)
    {
        if ((events[i]->flags & 1) && flaggedCount > 0)
            --flaggedCount;
        events[i]->Release();
    }
    events.erase(events.begin(), events.begin() + ptrdiff_t(count));
    dirty = true;
}

std::string SessionRecord::FolderPath() const
{
    return CloudJoin(archiveFolder, folderName);
}

bool SessionRecord::Save()
{
    if (folderName.empty())
    {
        EnsureId();
        folderName = SessionFolderName(sessionId, headerText);
    }
    const std::string folder = FolderPath();
    if (!IsDirectoryCreated(CloudES(folder)) && !CreateDirectoryRecursive(CloudES(folder)))
        return false;
    std::string lines;
    for (const EventRecord* event : events)
    {
        if (event->flags != 0)
            lines += "(" + std::to_string(event->flags) + ")";
        lines += event->text;
        lines += "\n";
    }
    const int eWritten = !events.empty() && WriteCloudFile(CloudJoin(folder, "e"), lines) ? 1 : 0;
    if (events.empty())
        WriteCloudFile(CloudJoin(folder, "e"), std::string());
    const int sWritten = WriteCloudFile(CloudJoin(folder, "s"), headerText) && !headerText.empty() ? 1 : 0;
    if (!dispatchText.empty())
        WriteCloudFile(CloudJoin(folder, "g"), dispatchText);
    if ((eWritten | sWritten) != 1)
        return false;
    dirty = false;
    return true;
}

void EventLineReader::Feed(const char* bytes, size_t size)
{
    carry.append(bytes, size);
    size_t start = 0;
    for (size_t feed; (feed = carry.find('\n', start)) != std::string::npos; start = feed + 1)
    {
        if (feed == start)
            continue;
        uint32_t flags = 0;
        std::string text;
        ParseEventLine(carry.data() + start, feed - start, flags, text);
        events.push_back(new EventRecord(std::move(text), flags, 0));
        if (flags & 1)
            ++flaggedCount;
    }
    carry.erase(0, start);
}

bool SessionRecord::Load(const std::string& folder, char* buffer, size_t size)
{
    for (EventRecord* event : events)
        event->Release();
    events.clear();
    flaggedCount = 0;
    folderName = folder;
    sessionId = std::strtoull(folder.c_str(), nullptr, 10);
    startTime = uint32_t(sessionId / 100000);
    counter = uint32_t(sessionId % 100000);
    const std::string path = FolderPath();
    int eRead = 0;
    if (buffer != nullptr && size > 0)
    {
        File file;
        if (FileExists(CloudES(CloudJoin(path, "e"))) && file.Open(CloudJoin(path, "e").c_str(), kReadMode))
        {
            EventLineReader reader;
            for (;;)
            {
                const size_t got = file.Read(buffer, size);
                if (got == 0)
                    break;
                eRead = 1;
                reader.Feed(buffer, got);
            }
            file.Close();
            events.swap(reader.events);
            flaggedCount = reader.flaggedCount;
        }
    }
    const int sRead = ReadCloudFile(CloudJoin(path, "s"), headerText) ? 1 : 0;
    if (!sRead)
        headerText.clear();
    if (!ReadCloudFile(CloudJoin(path, "g"), dispatchText))
        dispatchText.clear();
    if ((eRead | sRead) != 1)
        return false;
    dirty = false;
    return true;
}

bool SessionRecord::Delete()
{
    folderLocked = false;
    eResult = eLocked = sResult = sLocked = 0;
    const EngineString folder = CloudES(FolderPath());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        DeleteFileOrDirectory(folder);
        if (!IsDirectoryCreated(folder) && !FileExists(folder))
            return true;
    }
    folderLocked = IsPathLocked(folder);
    const std::pair<const char*, std::pair<int32_t*, int32_t*>> files[] = {{"e", {&eResult, &eLocked}},
                                                                           {"s", {&sResult, &sLocked}}};
    for (const auto& [name, result] : files)
    {
        const EngineString path = CloudES(CloudJoin(FolderPath(), name));
        if (!FileExists(path) || DeleteFileOrDirectory(path))
            continue;
        *result.second = IsPathLocked(path) ? 1 : 0;
        WriteBytesToFile("\n", 1, path);
        *result.first = DeleteFileOrDirectory(path) ? 1 : 0;
    }
    DeleteFileOrDirectory(folder);
    return !IsDirectoryCreated(folder) && !FileExists(folder);
}

// --- Producer ---

bool DataProducer::Initialize(const std::string& archiveFolder, CloudJobScheduler* scheduler)
{
    if (m_State.load() != 0)
        return false;
    for (int i = 0; i < kSlotCount; ++i)
    {
        m_Slots[i].Clear();
        m_Slots[i].archiveFolder = archiveFolder;
        m_Slots[i].slotIndex = uint16_t(i);
        m_Slots[i].producer = this;
    }
    m_Scheduler = scheduler;
    m_Current.store(kNoSlot);
    m_State.store(3);
    return true;
}

void DataProducer::Shutdown()
{
    m_State.store(0);
}

bool DataProducer::Start(const std::string& headerText, uint32_t maxEventsPerSession, uint32_t secondLimit)
{
    const int32_t state = m_State.load();
    if (state == 0)
        return false;
    if (state == 1)
        return true;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_HeaderText = headerText;
    }
    m_MaxEventsPerSession = maxEventsPerSession;
    m_SecondLimit = secondLimit;
    m_OpenFlag.store(0);
    m_OpenSlot = 0;
    m_OpenStart = 0;
    // The count of queued add-event jobs stays: jobs queued before a pause still run and count
    // themselves off.
    m_State.store(1);
    return true;
}

bool DataProducer::Pause(bool closeNow)
{
    if (m_State.load() != 1)
        return false;
    m_State.store(2);
    if (closeNow)
        m_Scheduler->ScheduleJob(&CloseCurrentJob, this);
    return true;
}

bool DataProducer::Stop()
{
    const int32_t state = m_State.load();
    if (state != 1 && state != 2)
        return false;
    m_State.store(3);
    m_OpenFlag.store(0);
    if (m_PendingJobs.load() == 0)
        m_Scheduler->ScheduleJob(&CloseCurrentJob, this);
    return true;
}

bool DataProducer::QueueEvent(EventRecord* event)
{
    const int32_t state = m_State.load();
    if (event == nullptr)
        return false;
    if ((state != 1 && state != 2) || m_Scheduler == nullptr)
    {
        event->Release();
        return false;
    }
    m_PendingJobs.fetch_add(1);
    event->producer = this;
    if (!m_Scheduler->ScheduleJob(&AddEventJob, event))
    {
        m_PendingJobs.fetch_sub(1);
        event->Release();
        return false;
    }
    return true;
}

void DataProducer::AddEventJob(void* data)
{
    EventRecord* event = static_cast<EventRecord*>(data);
    DataProducer* producer = event->producer;
    producer->AddEvent(event);
    producer->m_PendingJobs.fetch_sub(1);
    event->Release();
}

int DataProducer::AcquireSlot()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (m_Slots[i].inUse)
            continue;
        m_Slots[i].inUse = true;
        m_Slots[i].headerText = m_HeaderText;
        m_Current.store(i);
        return i;
    }
    m_Current.store(kNoSlot);
    return kNoSlot;
}

void DataProducer::AddEvent(EventRecord* event)
{
    int current = m_Current.load();
    if (current == kNoSlot && (current = AcquireSlot()) == kNoSlot)
        return;
    std::string dispatch;
    if (event->kind == 2)
        dispatch = "2";
    else if (event->kind == 3)
        dispatch = "3|" + event->customText;
    SessionRecord* session = &m_Slots[current];
    if (!dispatch.empty() || !session->dispatchText.empty())
    {
        if (session->events.empty())
            session->dispatchText = dispatch;
        else if (session->dispatchText != dispatch || event->kind == 3)
        {
            CloseSession(*session);
            if ((current = AcquireSlot()) == kNoSlot)
                return;
            session = &m_Slots[current];
            session->dispatchText = dispatch;
        }
    }
    session->AddEvent(event);
    bool full = session->events.size() >= m_MaxEventsPerSession;
    const int32_t state = m_State.load();
    if (state == 1 || state == 2)
    {
        if (event->flags & 1)
            full = true;
        else if (event->flags & 2)
        {
            if (session->Save() && session->events.size() == 1 && m_Listener != nullptr)
                m_Listener->OnLiveSessionSaved(*session);
        }
        if (!session->openMarked && !full)
        {
            m_OpenSlot = session->slotIndex;
            m_OpenStart = session->startTime;
            session->openMarked = true;
            int32_t expected = m_OpenFlag.load();
            while (!m_OpenFlag.compare_exchange_weak(expected, 1))
            {
            }
        }
        if (full)
            CloseSession(*session);
    }
    else if (full || m_PendingJobs.load() == 1)
        CloseSession(*session);
}

void DataProducer::CloseSession(SessionRecord& session)
{
    int32_t expected = session.slotIndex;
    m_Current.compare_exchange_strong(expected, kNoSlot);
    session.openMarked = false;
    if (session.dirty)
        session.Save();
    const int32_t state = m_State.load();
    if ((state == 1 || state == 2) && m_Listener != nullptr)
        m_Listener->OnSessionClosed(session);
    if (!session.held)
    {
        Mutex::AutoLock lock(m_Mutex);
        session.Clear();
    }
}

void DataProducer::CloseCurrentSession()
{
    int32_t expected = m_OpenFlag.load();
    while (!m_OpenFlag.compare_exchange_weak(expected, 0))
    {
    }
    const int current = m_Current.load();
    if (current != kNoSlot && m_Slots[current].inUse)
        CloseSession(m_Slots[current]);
}

void DataProducer::CloseCurrentJob(void* producer)
{
    static_cast<DataProducer*>(producer)->CloseCurrentSession();
}

// --- Dispatcher ---

DataDispatcher::DataDispatcher()
{
    m_Downloader.SetListener(this);
}

DataDispatcher::~DataDispatcher() = default;

bool DataDispatcher::Initialize(const std::string& archiveFolder, char* buffer, size_t size,
                                CloudJobScheduler* scheduler, WWWRestClient* client)
{
    if (m_State.load() != 0)
        return false;
    m_InFlight = nullptr;
    m_Archived.Clear();
    m_Archived.archiveFolder = archiveFolder;
    m_LiveFolderName.clear();
    m_ArchiveFolder = archiveFolder;
    m_ReadBuffer = buffer;
    m_ReadBufferSize = size;
    m_Scheduler = scheduler;
    m_Client = client;
    m_Client->SetDownloader(&m_Downloader);
    m_State.store(3);
    return true;
}

bool DataDispatcher::Start(const DataDispatcherConfig* config)
{
    const int32_t state = m_State.load();
    if (state == 0)
        return false;
    // The owner may have replaced the client's headers: these two go with every post.
    m_Client->SetRequestHeader(EngineString("Accept"), EngineString("*/*"));
    m_Client->SetRequestHeader(EngineString("Content-Type"), EngineString("application/json"));
    if (state == 1)
        return true;
    m_Config = config;
    m_State.store(1);
    m_Scheduler->ScheduleJob(&DispatchPendingJob, this);
    return true;
}

void DataDispatcher::Pause()
{
    int32_t expected = 1;
    m_State.compare_exchange_strong(expected, 3);
}

void DataDispatcher::Stop()
{
    m_State.store(0);
}

void DataDispatcher::ResetRetry()
{
    // The retry state is the worker's: the reset runs there, after the jobs already queued.
    if (m_Scheduler != nullptr && m_Scheduler->ScheduleJob(&ResetRetryJob, this))
        return;
    ResetRetryJob(this);
}

void DataDispatcher::ResetRetryJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    self.m_RetryIndex = 0;
    if (self.m_DelaySeconds != 0 && self.m_Config != nullptr && !self.m_Config->retryIntervals.empty())
    {
        self.m_DelaySeconds = self.m_Config->retryIntervals[0];
        Mutex::AutoLock lock(self.m_PostMutex);
        if (self.m_PostNotBefore != 0)
            self.m_PostNotBefore = self.m_LastFailureTime + self.m_DelaySeconds;
    }
}

void DataDispatcher::DispatchPendingJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->DispatchPending();
}

void DataDispatcher::DispatchPending()
{
    while (m_InFlight == nullptr && m_State.load() == 1)
    {
        SessionRecord* session = FindNextArchivedSession();
        if (session == nullptr)
        {
            m_Idle.store(true);
            m_ContinuousPosts = 0;
            return;
        }
        BeginSession(*session);
    }
}

void DataDispatcher::NoteDelete(const std::string& name, bool deleted)
{
    if (deleted)
        m_DeleteFailures.erase(name);
    else
        ++m_DeleteFailures[name];
}

SessionRecord* DataDispatcher::FindNextArchivedSession()
{
    const uint32_t now = CloudNowSeconds();
    for (int listing = 0; listing < 2; ++listing)
    {
        std::set<EngineString> entries;
        GetDirectoryEntries(CloudES(m_ArchiveFolder), entries, kEntriesFullPaths);
        if (entries.empty())
            return nullptr;
        for (const EngineString& entry : entries)
        {
            std::string name(entry.c_str(), entry.size());
            const size_t slash = name.find_last_of('/');
            if (slash != std::string::npos)
                name.erase(0, slash + 1);
            if (name.empty())
                continue;
            if (name == m_LiveFolderName)
                return nullptr;
            m_Archived.Clear();
            m_Archived.folderName = name;
            if (m_DeleteFailures.count(name) != 0)
            {
                NoteDelete(name, m_Archived.Delete());
                continue;
            }
            const uint32_t time = uint32_t(std::strtoull(name.c_str(), nullptr, 10) / 100000);
            if (time > 0 && time <= now && m_Config->expirySeconds - 1u < now - time)
            {
                ++m_ExpiredDropped;
                NoteDelete(name, m_Archived.Delete());
                continue;
            }
            if (FileExists(CloudES(CloudJoin(m_Archived.FolderPath(), "d"))) ||
                !m_Archived.Load(name, m_ReadBuffer, m_ReadBufferSize))
            {
                NoteDelete(name, m_Archived.Delete());
                continue;
            }
            return &m_Archived;
        }
    }
    return nullptr;
}

void DataDispatcher::ClearInFlight(SessionRecord& session)
{
    session.Clear();
    m_InFlight = nullptr;
    m_Idle.store(true);
}

void DataDispatcher::BeginSession(SessionRecord& session)
{
    if (m_State.load() != 1)
        return;
    m_Idle.store(false);
    session.inUse = true;
    session.held = true;
    m_InFlight = &session;
    if (SendNextBlock(session) == 0)
    {
        session.Delete();
        ClearInFlight(session);
    }
}

uint32_t DataDispatcher::SendNextBlock(SessionRecord& session)
{
    const DataDispatcherConfig& config = *m_Config;
    uint32_t count = uint32_t(session.events.size());
    if (config.eventsPerPost != 0 && count > config.eventsPerPost)
        count = config.eventsPerPost;
    m_EventsInBlock = count;
    if (count == 0)
        return 0;
    uint32_t mode = config.mode;
    if (!session.dispatchText.empty())
        mode = uint32_t(std::strtoul(session.dispatchText.c_str(), nullptr, 10));
    m_FlaggedInBlock = 0;
    m_Body.clear();
    if (mode == 3)
    {
        const size_t bar = session.dispatchText.find('|');
        m_Url = bar != std::string::npos && bar + 1 < session.dispatchText.size()
                    ? session.dispatchText.substr(bar + 1)
                    : session.dispatchText;
        m_Body = session.events[0]->text;
        m_EventsInBlock = 1;
        m_FlaggedInBlock = session.events[0]->flags & 1;
    }
    else if (mode == 1)
    {
        m_Url = config.objectUrl;
        m_Body = "{";
        if (!session.headerText.empty())
            m_Body += "\"" + config.headerKey + "\":" + session.headerText + ",";
        m_Body += "\"" + config.eventsKey + "\":[";
        bool first = true;
        for (uint32_t i = 0; i < count; ++i)
        {
            const EventRecord* event = session.events[i];
            if (event->text.empty())
                continue;
            if (!first)
                m_Body += ",";
            m_Body += event->text;
            first = false;
            m_FlaggedInBlock += event->flags & 1;
        }
        m_Body += "]}";
    }
    else
    {
        m_Url = config.linesUrl;
        if (!session.headerText.empty())
            m_Body += "{\"" + config.commonKey + "\":" + session.headerText + "}\n";
        for (uint32_t i = 0; i < count; ++i)
        {
            const EventRecord* event = session.events[i];
            if (event->text.empty())
                continue;
            m_Body += event->text + "\n";
            m_FlaggedInBlock += event->flags & 1;
        }
    }
    SetBlockHeaders();
    ++m_ContinuousPosts;
    if (config.postsPerBurst != 0 && m_ContinuousPosts > config.postsPerBurst && config.pauseSeconds != 0)
    {
        m_ContinuousPosts = 1;
        m_DelaySeconds = config.pauseSeconds;
        Mutex::AutoLock lock(m_PostMutex);
        m_PostNotBefore = CloudNowSeconds() + m_DelaySeconds;
        return m_EventsInBlock;
    }
    PostBlock();
    return m_EventsInBlock;
}

void DataDispatcher::SetBlockHeaders()
{
    m_RetryCount = 0;
    uint64_t first = 0, second = 0;
    SpookyHash::Hash128(m_Body.data(), m_Body.size(), &first, &second);
    char id[40];
    std::snprintf(id, sizeof(id), "%016" PRIx64 "%016" PRIx64, first, second);
    Mutex::AutoLock lock(m_PostMutex);
    m_PostHeaders.clear();
    m_PostHeaders["event_count"] = FormatCloudUnsigned(m_EventsInBlock);
    m_PostHeaders["data_block_id"] = id;
    m_PostHeaders["expired_session_dropped"] = FormatCloudUnsigned(m_ExpiredDropped);
    m_ExpiredDropped = 0;
}

void DataDispatcher::PostBlock()
{
    ++m_RetryCount;
    Mutex::AutoLock lock(m_PostMutex);
    m_PostHeaders["data_retry_count"] = FormatCloudUnsigned(m_RetryCount);
    m_PostHeaders["continuous_request"] = FormatCloudUnsigned(m_ContinuousPosts);
    m_PostWanted = true;
    m_PostNotBefore = 0;
}

void DataDispatcher::Update(uint32_t nowSeconds)
{
    bool post = false;
    bool repost = false;
    std::string url, body;
    std::map<std::string, std::string> headers;
    {
        Mutex::AutoLock lock(m_PostMutex);
        if (m_PostWanted)
        {
            post = true;
            m_PostWanted = false;
            url = m_Url;
            body = m_Body;
            headers = m_PostHeaders;
        }
        else if (m_PostNotBefore != 0 && nowSeconds >= m_PostNotBefore)
        {
            m_PostNotBefore = 0;
            repost = true;
        }
    }
    if (repost)
        m_Scheduler->ScheduleJob(
            [](void* data) {
                DataDispatcher* self = static_cast<DataDispatcher*>(data);
                if (self->m_State.load() == 1 && self->m_InFlight != nullptr)
                    self->PostBlock();
            },
            this);
    if (post && s_HandOverHook != nullptr)
        s_HandOverHook(*this);
    if (post)
    {
        // The body lives in the dispatcher's main-thread copy until the transfer ends.
        m_MainBody.swap(body);
        for (const auto& [name, value] : headers)
            m_Client->SetRequestHeader(CloudES(name), CloudES(value));
        m_Client->SetUrl(CloudES(url));
        m_Client->SetBody(m_MainBody.data(), m_MainBody.size());
        if (!m_Client->Post())
        {
            Mutex::AutoLock lock(m_PostMutex);
            m_OutcomeFailed = true;
            m_OutcomeStatus = 0;
            m_Scheduler->ScheduleJob(&DownloadDoneJob, this);
            return;
        }
    }
    m_Client->Poll();
}

void DataDispatcher::OnDownloadComplete(RestDownloader& downloader)
{
    Mutex::AutoLock lock(m_PostMutex);
    m_OutcomeFailed = downloader.IsFailed();
    m_OutcomeStatus = m_Client->GetStatusCode();
    m_Scheduler->ScheduleJob(&DownloadDoneJob, this);
}

void DataDispatcher::DownloadDoneJob(void* dispatcher)
{
    DataDispatcher* self = static_cast<DataDispatcher*>(dispatcher);
    bool failed;
    int32_t status;
    {
        Mutex::AutoLock lock(self->m_PostMutex);
        failed = self->m_OutcomeFailed;
        status = self->m_OutcomeStatus;
    }
    self->OnTransferDone(failed, status);
}

void DataDispatcher::OnTransferDone(bool failed, int32_t status)
{
    if (m_State.load() != 1)
        return;
    if (!failed || (status >= 400 && status <= 499))
    {
        m_DelaySeconds = 0;
        m_RetryIndex = 0;
        OnBlockSent();
        return;
    }
    const std::vector<uint32_t>& intervals = m_Config->retryIntervals;
    if (m_RetryIndex + 1 < intervals.size())
        ++m_RetryIndex;
    m_LastFailureTime = CloudNowSeconds();
    m_DelaySeconds = intervals.empty() ? 60 : intervals[m_RetryIndex < intervals.size() ? m_RetryIndex : 0];
    Mutex::AutoLock lock(m_PostMutex);
    m_PostNotBefore = m_LastFailureTime + m_DelaySeconds;
}

void DataDispatcher::OnBlockSent()
{
    SessionRecord* session = m_InFlight;
    if (session == nullptr)
    {
        // A delete-failed report was delivered: nothing is in flight.
        DispatchPending();
        return;
    }
    session->DropFirstEvents(m_EventsInBlock);
    if (m_State.load() != 1)
    {
        ReleaseSession(*session);
        return;
    }
    if (SendNextBlock(*session) == 0 && FinishSession(*session, true))
        DispatchPending();
}

bool DataDispatcher::FinishSession(SessionRecord& session, bool report)
{
    if (session.Delete())
    {
        NoteDelete(session.folderName, true);
        ClearInFlight(session);
        return true;
    }
    if (report)
    {
        WriteCloudFile(CloudJoin(session.FolderPath(), "d"), std::string());
        ReportDeleteFailed(session);
    }
    return false;
}

void DataDispatcher::ReleaseSession(SessionRecord& session)
{
    if (session.dirty)
    {
        if (session.events.empty())
            session.Delete();
        else
            session.Save();
    }
    ClearInFlight(session);
}

void DataDispatcher::ReportDeleteFailed(SessionRecord& session)
{
    m_DeleteFailures[session.folderName] = 1;
    const DataDispatcherConfig& config = *m_Config;
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    m_Body = "{";
    if (!session.headerText.empty())
        m_Body += quoted(config.headerKey) + ":" + session.headerText + ",";
    m_Body += quoted(config.eventsKey) + ":[{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{";
    m_Body += "\"path\":" + quoted(session.archiveFolder) + ",\"folder\":" + quoted(session.folderName);
    m_Body += ",\"files\":[{\"name\":\"e\",\"result\":" + std::to_string(session.eResult) +
              ",\"locked\":" + std::to_string(session.eLocked) + "},{\"name\":\"s\",\"result\":" +
              std::to_string(session.sResult) + ",\"locked\":" + std::to_string(session.sLocked) + "}]}}]}";
    m_EventsInBlock = 1;
    ClearInFlight(session);
    SetBlockHeaders();
    PostBlock();
}

void DataDispatcher::OnLiveSessionSaved(SessionRecord& session)
{
    m_LiveFolderName = session.folderName;
}

void DataDispatcher::OnSessionClosed(SessionRecord& session)
{
    m_LiveFolderName.clear();
    if (m_Idle.load())
        BeginSession(session);
}

// --- Handler ---

CloudServiceHandler::CloudServiceHandler(int32_t type) : m_Type(type), m_TypeName(CloudServiceTypeName(type)) {}

CloudServiceHandler::~CloudServiceHandler()
{
    Shutdown();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->Forget(this);
}

void CloudServiceHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool CloudServiceHandler::PrepareFolders(uint32_t flags)
{
    // The id names one folder below "Vexel": anything that could name another folder, the parent
    // included, is refused before any delete.
    if (m_ProjectId.empty() || m_ProjectId == "." || m_ProjectId == ".." ||
        m_ProjectId.find_first_of("/\\") != std::string::npos || m_ProjectId.find('\0') != std::string::npos ||
        m_TypeName.empty())
    {
        FormatBuffer text("Cloud service: the project id \"%s\" is refused: it must name one folder",
                          m_ProjectId.c_str());
        LogCloudError(text.Text());
        return false;
    }
    std::string dataPath = GetPersistentDataPath().c_str();
    if (dataPath.empty())
        dataPath = GetTemporaryCachePath().c_str();
    if (dataPath.empty())
    {
        LogCloudError("Cloud service: no data folder to keep the service's files in");
        return false;
    }
    m_ServiceFolder = dataPath + "/Vexel/" + m_ProjectId + "/" + m_TypeName;
    if (flags & 2)
        DeleteFileOrDirectory(CloudES(m_ServiceFolder));
    m_ArchiveFolder = CloudJoin(m_ServiceFolder, kArchivedEventsFolder);
    if (flags & 1)
        DeleteFileOrDirectory(CloudES(m_ArchiveFolder));
    if (!IsDirectoryCreated(CloudES(m_ArchiveFolder)) && !CreateDirectoryRecursive(CloudES(m_ArchiveFolder)))
        return false;
    return true;
}

int CloudServiceHandler::Initialize(const std::string& projectId, uint32_t flags)
{
    if (m_Initialized)
        return 0;
    m_ProjectId = projectId;
    if (!PrepareFolders(flags))
        return 0;
    m_Scheduler.Start();
    m_ReadBuffer.assign(kCloudReadBufferSize, 0);
    m_Producer.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer.data(), m_ReadBuffer.size(), &m_Scheduler, &m_RestClient);
    m_Producer.SetListener(&m_Dispatcher);
    m_Initialized = true;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->AddInitialized(this);
    return 1;
}

void CloudServiceHandler::Shutdown()
{
    if (!m_Initialized)
        return;
    m_Initialized = false;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->RemoveInitialized(this);
    m_Producer.Shutdown();
    m_Dispatcher.Stop();
    m_Scheduler.Stop();
    m_RestClient.Reset();
    m_ReadBuffer.clear();
    for (WebFileDownloader* download : m_Downloads)
    {
        const std::string received = CloudJoin(m_ServiceFolder, download->fileName) + kDownloadSuffix;
        delete download;
        std::remove(received.c_str());
    }
    m_Downloads.clear();
}

bool CloudServiceHandler::StartEventHandler(const std::string& headerText, uint32_t maxEventsPerSession,
                                            uint32_t secondLimit)
{
    return m_Producer.Start(headerText, maxEventsPerSession, secondLimit);
}

bool CloudServiceHandler::StartDataDispatcher(const DataDispatcherConfig& config,
                                              const std::map<std::string, std::string>& headers)
{
    if (&config != &m_Config)
    {
        // The block is the worker's while the dispatcher runs: the copy is made there, before the
        // jobs the start schedules.
        using ConfigJob = std::pair<CloudServiceHandler*, DataDispatcherConfig>;
        ConfigJob* job = new ConfigJob(this, config);
        const bool queued = m_Scheduler.ScheduleJob(
            [](void* data) {
                ConfigJob* job = static_cast<ConfigJob*>(data);
                job->first->m_Config = job->second;
                delete job;
            },
            job);
        if (!queued)
        {
            m_Config = job->second;
            delete job;
        }
    }
    m_RestClient.GetRequestHeaders().clear();
    for (const auto& [name, value] : headers)
        m_RestClient.SetRequestHeader(CloudES(name), CloudES(value));
    return m_Dispatcher.Start(&m_Config);
}

void CloudServiceHandler::Flush()
{
    m_Scheduler.ScheduleJob(&DataDispatcher::DispatchPendingJob, &m_Dispatcher);
    m_Scheduler.ScheduleJob(&DataProducer::CloseCurrentJob, &m_Producer);
}

void CloudServiceHandler::Update()
{
    if (!m_Initialized)
        return;
    m_Dispatcher.Update(CloudNowSeconds());
    if (m_Downloads.empty())
        return;
    WebFileDownloader* download = m_Downloads.front();
    download->client.Poll();
    if (!download->file.IsDone())
        return;
    m_Downloads.erase(m_Downloads.begin());
    EngineString tag;
    download->client.GetResponseHeader(EngineString("ETag"), tag);
    bool ok = !download->file.IsFailed() && !download->file.HasWriteError();
    const int32_t status = download->client.GetStatusCode();
    if (download->client.WasCutOff())
    {
        FormatBuffer text("Cloud service: the download of \"%s\" is cancelled: it holds more than %zu bytes",
                          download->fileName.c_str(), kCloudMaxDownloadBytes);
        LogCloudError(text.Text());
    }
    const std::string fileName = download->fileName;
    const std::string entityTag(tag.c_str(), tag.size());
    delete download;
    // The answer replaces the file only when it arrived whole.
    const std::string target = CloudJoin(m_ServiceFolder, fileName);
    const std::string received = target + kDownloadSuffix;
    if (ok && std::rename(received.c_str(), target.c_str()) != 0)
    {
        FormatBuffer text("Cloud service: the download of \"%s\" could not replace its file", fileName.c_str());
        LogCloudError(text.Text());
        ok = false;
    }
    std::remove(received.c_str());
    if (!m_Downloads.empty() && !m_Downloads.front()->client.Get())
        m_Downloads.front()->file.OnFailure();
    if (ICloudServiceHandlerListener* listener = m_Listener.load())
        listener->OnFileDownloaded(*this, fileName, ok, status, entityTag);
}

int CloudServiceHandler::DownloadFile(const std::string& fileName, const std::string& url,
                                      const std::map<std::string, std::string>& headers)
{
    if (!m_Initialized || fileName.empty() || fileName.find('/') != std::string::npos || fileName == "..")
        return 0;
    WebFileDownloader* download = new WebFileDownloader;
    download->fileName = fileName;
    download->client.SetDownloader(&download->file);
    download->client.SetUrl(CloudES(url));
    download->client.SetMaxResponseBytes(kCloudMaxDownloadBytes);
    if (!download->file.Prepare(CloudES(CloudJoin(m_ServiceFolder, fileName) + kDownloadSuffix)))
    {
        delete download;
        return 0;
    }
    for (const auto& [name, value] : headers)
        download->client.SetRequestHeader(CloudES(name), CloudES(value));
    m_Downloads.push_back(download);
    if (m_Downloads.size() == 1 && !download->client.Get())
        download->file.OnFailure();
    return 1;
}

namespace
{
struct CloudFileReadJob
{
    CloudServiceHandler* handler;
    std::atomic<ICloudServiceHandlerListener*>* listener;
    std::string fileName;
};
} // namespace

void CloudServiceHandler::SetListener(ICloudServiceHandlerListener* listener)
{
    if (m_Listener.exchange(listener) != listener && m_Scheduler.IsStarted())
        m_Scheduler.WaitForIdle();
}

int CloudServiceHandler::ReadFileAsync(const std::string& fileName)
{
    if (!m_Initialized || m_Listener.load() == nullptr)
        return 0;
    CloudFileReadJob* job = new CloudFileReadJob{this, &m_Listener, fileName};
    const int queued = m_Scheduler.ScheduleJob(
        [](void* data) {
            CloudFileReadJob* job = static_cast<CloudFileReadJob*>(data);
            std::string bytes;
            const bool ok = job->handler->ReadFile(job->fileName, bytes) == 1;
            if (ICloudServiceHandlerListener* listener = job->listener->load())
                listener->OnFileRead(job->fileName, bytes, ok);
            delete job;
        },
        job);
    if (!queued)
        delete job;
    return queued;
}

int CloudServiceHandler::SaveFile(const std::string& fileName, const std::string& bytes)
{
    if (!m_Initialized || fileName.empty() || fileName.find('/') != std::string::npos || fileName == "..")
        return 0;
    return WriteCloudFile(CloudJoin(m_ServiceFolder, fileName), bytes) ? 1 : 0;
}

int CloudServiceHandler::ReadFile(const std::string& fileName, std::string& bytes)
{
    if (!m_Initialized || fileName.empty() || fileName.find('/') != std::string::npos || fileName == "..")
        return 0;
    return ReadCloudFile(CloudJoin(m_ServiceFolder, fileName), bytes) ? 1 : 0;
}
