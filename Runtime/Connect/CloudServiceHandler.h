#pragma once
// The engine analytics service: a CloudServiceHandler per service type keeps the events of the
// engine and the game in sessions (DataProducer, four SessionRecord slots), stores every session in
// a folder of its own under "<data path>/Vexel/<project id>/<type name>/ArchivedEvents", and posts
// the archived sessions in blocks, one block at a time (DataDispatcher), through a WWWRestClient.
//
//   CloudServiceHandler handler(kCloudServiceAnalytics);
//   handler.Initialize("project-1", 0);
//   handler.StartEventHandler(headerJson, 1000, 0);
//   handler.StartDataDispatcher(config, headers);
//   handler.QueueEvent(new EventRecord(eventJson, 0, 0));      // the handler takes the reference
//   ... every frame on the main thread: handler.Update();
//
// Session folders are named "<session id>.<8 hex digits of the header's hash>" and hold "e" (one
// event a line, "(<flags>)<text>" when the flags are not 0), "s" (the header JSON), "g" (the
// dispatch text, when there is one) and, once sent but not deletable, the marker "d".
//
// Posts: with mode 1 (the default) a block is {"<headerKey>":<header>,"<eventsKey>":[<events>]} to
// the object URL; any other mode writes JSON lines to the lines URL, the first line
// {"<commonKey>":<header>}. Each post carries "event_count", "data_block_id", "expired_session_dropped",
// "data_retry_count" and "continuous_request". A 2xx answer or a 4xx refusal delivers the block; any
// other outcome keeps it and records the retry delay (the intervals of the configuration, 60 s
// without any; the last one repeats); a burst of postsPerBurst posts is followed by a pause of
// pauseSeconds. A held-back block is posted again once its delay has passed.
//
// Thread rules: the producer's and the dispatcher's work runs as jobs on the handler's own
// scheduler ("CloudJobScheduler", one "Worker Thread" below normal priority), one job at a time in
// submission order. The public operations and Update belong to the main thread: Update makes the
// requests the jobs asked for and polls them (the legacy download object is a main-thread object),
// and hands each outcome back to the worker as a job. The dispatcher's request hand-over is guarded
// by one mutex: a post asked for by a job is made by exactly one Update, with the body and headers
// of the block it was asked for (the worker builds no other block while that one is in flight).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Connect/WWWRestClient.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"

class BackgroundWorker;

enum CloudServiceType : int32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceTypeCount = 3,
};
// "UnknownType", "Analytics", "Editor"; "" outside the table.
const char* CloudServiceTypeName(int32_t type);

constexpr size_t kCloudReadBufferSize = 2048;
// A download of a service file that grows beyond this is cancelled and fails.
constexpr size_t kCloudMaxDownloadBytes = 1024 * 1024;
constexpr const char* kArchivedEventsFolder = "ArchivedEvents";

// One job at a time on its own worker thread, in submission order.
class CloudJobScheduler
{
public:
    CloudJobScheduler();
    ~CloudJobScheduler();
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;
    // 1, or 0 when already started.
    int Start();
    // Runs what is still queued, then stops the worker; 1 when it was started.
    int Stop();
    // 1 when queued; 0 (nothing runs) while stopped.
    int ScheduleJob(void (*function)(void*), void* userData);
    // Waits until every job scheduled before the call has run (not from the worker itself).
    void WaitForIdle();
    bool IsStarted() const { return m_Worker != nullptr; }

private:
    BackgroundWorker* m_Worker = nullptr;
};

class DataProducer;

// One event; reference counted (starts at 1).
struct EventRecord
{
    EventRecord(std::string text, uint32_t flags, uint32_t kind, std::string customText = std::string())
        : text(std::move(text)), customText(std::move(customText)), flags(flags), kind(kind)
    {
    }
    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    std::string text;
    std::string customText;
    // Bit 0: close the session after this event; bit 1: save the session at once.
    uint32_t flags;
    // 0 or 1: default; 2: lines mode; 3: alone to the custom URL.
    uint32_t kind;
    DataProducer* producer = nullptr;
    std::atomic<int32_t> refCount{1};
};

// One line of an events file: "(<flags>)<text>" gives the flags and the text after ")"; anything
// else is the text with flags 0.
void ParseEventLine(const char* line, size_t length, uint32_t& flags, std::string& text);

// Splits an events file read in pieces into event records: bytes up to each "\n" form a line,
// empty lines are skipped, a piece's unfinished line waits for the next piece, and a last line
// without "\n" is never used. The records belong to the caller.
struct EventLineReader
{
    void Feed(const char* bytes, size_t size);

    std::vector<EventRecord*> events;
    uint32_t flaggedCount = 0;
    std::string carry;
};

struct SessionRecord
{
    SessionRecord() = default;
    ~SessionRecord() { Clear(); }
    SessionRecord(const SessionRecord&) = delete;
    SessionRecord& operator=(const SessionRecord&) = delete;

    // Drops the events and every field but the archive folder, producer and slot.
    void Clear();
    // Appends a reference; gives the session its id on the first event.
    void AddEvent(EventRecord* event);
    void DropFirstEvents(size_t count);
    void EnsureId();
    // Writes "e", "s" and "g" into the session's folder; true when it cleared dirty.
    bool Save();
    bool Load(const std::string& folder, char* buffer, size_t size);
    // Deletes the folder (with the fallbacks for files that stay); true when it is gone.
    bool Delete();
    std::string FolderPath() const;

    std::string archiveFolder;
    std::string folderName;
    DataProducer* producer = nullptr;
    std::string dispatchText;
    std::string headerText;
    std::vector<EventRecord*> events;
    uint32_t flaggedCount = 0;
    bool inUse = false, dirty = false, held = false, openMarked = false;
    uint64_t sessionId = 0;
    uint16_t slotIndex = 0;
    uint32_t startTime = 0;
    uint32_t counter = 0;
    bool folderLocked = false;
    int32_t eResult = 0, eLocked = 0, sResult = 0, sLocked = 0;
};

// "%llu.%08x": the session id and the first 32 bits of the header's SpookyHash (seeds 0x12345678).
std::string SessionFolderName(uint64_t sessionId, const std::string& headerText);

struct DataDispatcherConfig
{
    uint32_t mode = 1;
    uint32_t eventsPerPost = 1;
    uint32_t expirySeconds = 0;
    uint32_t postsPerBurst = 20;
    uint32_t pauseSeconds = 60;
    std::string headerKey = "header";
    std::string commonKey = "common";
    std::string eventsKey = "events";
    std::string objectUrl;
    std::string linesUrl;
    std::vector<uint32_t> retryIntervals;
};

class IDataProducerListener
{
public:
    virtual void OnLiveSessionSaved(SessionRecord& session) = 0;
    virtual void OnSessionClosed(SessionRecord& session) = 0;
    virtual ~IDataProducerListener() = default;
};

class DataProducer
{
public:
    static constexpr int kSlotCount = 4;
    static constexpr int kNoSlot = 4;

    bool Initialize(const std::string& archiveFolder, CloudJobScheduler* scheduler);
    void Shutdown();
    bool Start(const std::string& headerText, uint32_t maxEventsPerSession, uint32_t secondLimit);
    bool Pause(bool closeNow);
    bool Stop();
    // Takes the caller's reference (released when refused).
    bool QueueEvent(EventRecord* event);
    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    int32_t GetState() const { return m_State.load(); }
    SessionRecord& GetSlot(int index) { return m_Slots[index]; }
    // Worker-side: closes the current session (the close job of Pause and Flush).
    void CloseCurrentSession();
    static void CloseCurrentJob(void* producer);

private:
    static void AddEventJob(void* event);
    void AddEvent(EventRecord* event);
    int AcquireSlot();
    void CloseSession(SessionRecord& session);

    std::atomic<int32_t> m_State{0};
    // Written by Start on the main thread, read by the add-event jobs.
    std::atomic<uint32_t> m_MaxEventsPerSession{0};
    std::atomic<uint32_t> m_SecondLimit{0};
    std::string m_HeaderText;
    Mutex m_Mutex;
    CloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    SessionRecord m_Slots[kSlotCount];
    std::atomic<int32_t> m_Current{kNoSlot};
    std::atomic<int32_t> m_PendingJobs{0};
    std::atomic<int32_t> m_OpenFlag{0};
    std::atomic<int32_t> m_OpenSlot{0};
    std::atomic<uint32_t> m_OpenStart{0};
};

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    DataDispatcher();
    ~DataDispatcher() override;

    bool Initialize(const std::string& archiveFolder, char* buffer, size_t size, CloudJobScheduler* scheduler,
                    WWWRestClient* client);
    bool Start(const DataDispatcherConfig* config);
    void Pause();
    void Stop();
    void ResetRetry();
    int32_t GetState() const { return m_State.load(); }

    // Main thread: makes an asked-for post (once its delay has passed) and polls the one running.
    void Update(uint32_t nowSeconds);

    void OnLiveSessionSaved(SessionRecord& session) override;
    void OnSessionClosed(SessionRecord& session) override;
    void OnDownloadComplete(RestDownloader& downloader) override;

    static void DispatchPendingJob(void* dispatcher);

    // Read by tests and the client (worker-side values; read them while the worker is idle).
    uint32_t GetDelaySeconds() const { return m_DelaySeconds; }
    uint32_t GetRetryIndex() const { return m_RetryIndex; }
    uint32_t GetContinuousPosts() const { return m_ContinuousPosts; }
    uint32_t GetExpiredDropped() const { return m_ExpiredDropped; }
    bool IsIdle() const { return m_Idle.load(); }
    bool HasSessionInFlight() const { return m_InFlight != nullptr; }
    const std::map<std::string, uint32_t>& GetDeleteFailures() const { return m_DeleteFailures; }

private:
    static void DownloadDoneJob(void* dispatcher);
    static void ResetRetryJob(void* dispatcher);
    void DispatchPending();
    SessionRecord* FindNextArchivedSession();
    void NoteDelete(const std::string& name, bool deleted);
    void BeginSession(SessionRecord& session);
    uint32_t SendNextBlock(SessionRecord& session);
    void SetBlockHeaders();
    void PostBlock();
    void OnTransferDone(bool failed, int32_t status);
    void OnBlockSent();
    bool FinishSession(SessionRecord& session, bool report);
    void ReleaseSession(SessionRecord& session);
    void ReportDeleteFailed(SessionRecord& session);
    void ClearInFlight(SessionRecord& session);

    std::atomic<int32_t> m_State{0};
    const DataDispatcherConfig* m_Config = nullptr;
    std::string m_ArchiveFolder;
    std::string m_LiveFolderName;
    std::atomic<bool> m_Idle{true};
    char* m_ReadBuffer = nullptr;
    size_t m_ReadBufferSize = 0;
    uint32_t m_EventsInBlock = 0;
    uint32_t m_FlaggedInBlock = 0;
    uint32_t m_RetryCount = 0;
    uint32_t m_RetryIndex = 0;
    uint32_t m_LastFailureTime = 0;
    uint32_t m_DelaySeconds = 0;
    uint32_t m_ContinuousPosts = 0;
    uint32_t m_ExpiredDropped = 0;
    CloudJobScheduler* m_Scheduler = nullptr;
    WWWRestClient* m_Client = nullptr;
    RestDownloader m_Downloader;
    std::string m_Body;
    std::string m_Url;
    // The body of the running request (main thread).
    std::string m_MainBody;
    SessionRecord* m_InFlight = nullptr;
    SessionRecord m_Archived;
    std::map<std::string, uint32_t> m_DeleteFailures;

    // The hand-over to the main thread (guarded by m_PostMutex): a post asked for, the time it
    // was held back to, the request headers and body; the transfer's outcome back to the worker.
    Mutex m_PostMutex;
    bool m_PostWanted = false;
    uint32_t m_PostNotBefore = 0;
    std::map<std::string, std::string> m_PostHeaders;
    bool m_OutcomeFailed = false;
    int32_t m_OutcomeStatus = 0;
};

class CloudServiceHandler;

// What the handler tells its owner: a finished file download (main thread, from Update; the
// response's status code and "ETag") and an asynchronous file read (on the handler's worker).
class ICloudServiceHandlerListener
{
public:
    virtual void OnFileDownloaded(CloudServiceHandler& handler, const std::string& fileName, bool ok,
                                  int32_t status, const std::string& entityTag) = 0;
    virtual void OnFileRead(const std::string& fileName, const std::string& bytes, bool ok) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

// A download of a URL into a file of the service folder.
struct WebFileDownloader
{
    RestFileDownloader file;
    WWWRestClient client;
    std::string fileName;
};

// Reference counted (starts at 1): the release that reaches 0 shuts the handler down, takes it out
// of the CloudWebServicesManager's table and deletes it. A handler made on the stack or as a member
// is never released. Initialize enters it in the manager's list of initialized handlers, Shutdown
// takes it out.
class CloudServiceHandler
{
public:
    explicit CloudServiceHandler(int32_t type);
    ~CloudServiceHandler();
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }
    int32_t GetType() const { return m_Type; }
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    // 0 when already initialized or when the project id or the folders are refused (logged).
    int Initialize(const std::string& projectId, uint32_t flags);
    // Builds the service and archive folder paths; flags bit 1 deletes the service folder, bit 0
    // the archive folder, first. A project id that is empty, holds "/" or "\", or is "." or "..",
    // is refused with an error and nothing is deleted.
    bool PrepareFolders(uint32_t flags);
    void Shutdown();

    bool StartEventHandler(const std::string& headerText, uint32_t maxEventsPerSession, uint32_t secondLimit);
    bool PauseEventHandler(bool closeNow) { return m_Producer.Pause(closeNow); }
    bool StopEventHandler() { return m_Producer.Stop(); }
    bool QueueEvent(EventRecord* event) { return m_Producer.QueueEvent(event); }
    bool StartDataDispatcher(const DataDispatcherConfig& config, const std::map<std::string, std::string>& headers);
    void StopDataDispatcher() { m_Dispatcher.Pause(); }
    void ResetDispatchRetry() { m_Dispatcher.ResetRetry(); }
    void Flush();
    // Main thread, each frame.
    void Update();

    // Files of the service folder; 0 when not initialized or the name leaves the folder.
    int SaveFile(const std::string& fileName, const std::string& bytes);
    int ReadFile(const std::string& fileName, std::string& bytes);
    // Queues a GET of url into the file; the first queued download runs, the next starts when it
    // ended (Update), and the listener hears each outcome with the response's "ETag". The answer
    // is received into "<file>.download", which replaces the file only when the transfer
    // succeeded: a refused or failed download (a 304 included) keeps the file that was there. 0
    // when the file cannot be prepared.
    int DownloadFile(const std::string& fileName, const std::string& url,
                     const std::map<std::string, std::string>& headers);
    // Reads the file on the worker and hands the bytes to the listener there; 0 when not queued.
    int ReadFileAsync(const std::string& fileName);
    // A new listener waits until no file-read job still talks to the one before (main thread).
    void SetListener(ICloudServiceHandlerListener* listener);
    size_t GetPendingDownloads() const { return m_Downloads.size(); }

    const std::string& GetServiceFolder() const { return m_ServiceFolder; }
    const std::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    DataDispatcherConfig& GetConfig() { return m_Config; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    DataProducer& GetProducer() { return m_Producer; }
    CloudJobScheduler& GetScheduler() { return m_Scheduler; }
    WWWRestClient& GetRestClient() { return m_RestClient; }
    bool IsInitialized() const { return m_Initialized; }

private:
    std::atomic<int32_t> m_RefCount{1};
    int32_t m_Type;
    std::string m_ProjectId;
    std::string m_TypeName;
    std::string m_ServiceFolder;
    std::string m_ArchiveFolder;
    DataDispatcherConfig m_Config;
    CloudJobScheduler m_Scheduler;
    DataProducer m_Producer;
    DataDispatcher m_Dispatcher;
    WWWRestClient m_RestClient;
    std::vector<char> m_ReadBuffer;
    bool m_Initialized = false;
    // Read by the file-read jobs when they finish.
    std::atomic<ICloudServiceHandlerListener*> m_Listener{nullptr};
    std::vector<WebFileDownloader*> m_Downloads;
};

// The clock the service reads (seconds since the epoch); tests may set it.
uint32_t CloudNowSeconds();
void SetCloudClockForTests(uint32_t (*clock)());
// Tests only: called on the main thread by DataDispatcher::Update after it has taken an asked-for
// post from the worker and before it makes the request (the window the hand-over's mutex guards);
// null removes it.
void SetDispatcherHandOverHookForTests(void (*hook)(DataDispatcher& dispatcher));
