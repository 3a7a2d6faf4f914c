// Asynchronous delegate calls over the worker pools, and the socket polling thread (ThreadPool.h).
#include <alloca.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/AsyncResult.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/ThreadPool.h"
#include "Libraries/libqorv/vm/WaitHandle.h"

namespace qorv::vm
{

namespace
{

template <class T> using RuntimeVector = std::vector<T, utils::RuntimeAllocator<T>>;

constexpr const char* kEndInvokeTwiceMessage =
    "Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!";
constexpr const char* kProcessReadMessage =
    "libqorv/vm/ThreadPool(1035) : Unsupported internal call for QORV:AsyncReadHandler - "
    "\"Async Process operations are not supported by Qorv\"";
constexpr const char* kPollingStartMessage = "Initialization socket polling thread for thread pool failed!";

// Operation codes of a socket's asynchronous-result object.
constexpr int32_t kSocketReceive = 2;
constexpr int32_t kSocketSend = 4;
constexpr int32_t kSocketConnectOrAccept = 1; // polled only when the socket does not block
// Codes below this go through the polling thread, except a connect or accept on a blocking socket.
// Codes from here up go straight to the I/O pool.
constexpr int32_t kSocketFirstUnpolled = 10;

// A list node of pending results, in memory the collector scans without collecting it.
struct PendingNode
{
    PendingNode* previous;
    PendingNode* next;
    QorvAsyncResult* item;
};

} // namespace

struct QorvSocketPollState
{
    os::FastMutex lock;
    // Guarded by `lock`.
    PendingNode* head = nullptr;
    PendingNode* tail = nullptr;
    int32_t length = 0;
    std::atomic<os::Thread*> thread{nullptr}; // set under `lock`, once
    // Set once, when the polling thread has either made its pipe or given up. `failed`, `readEnd`
    // and `writeEnd` are written before that, so other threads wait here before they read them.
    os::Event ready{true, false};
    int32_t readEnd = -1;
    int32_t writeEnd = -1;
    bool failed = false; // the polling thread could not make its pipe (read after `ready`)
};

namespace
{

std::atomic<QorvThreadPool*> g_WorkerPool{nullptr};
std::atomic<QorvThreadPool*> g_IOPool{nullptr};
std::atomic<QorvSocketPollState*> g_PollState{nullptr};
std::atomic<void (*)()> g_PollingStartHook{nullptr};

// One cache slot per (class, declaring class) pair of the class test; cleared at each start,
// since class records go with the runtime.
std::atomic<QorvClass*> g_ProcessReadHandlerClass{nullptr};
std::atomic<QorvClass*> g_SocketAsyncCallClass{nullptr};
std::atomic<QorvClass*> g_FileStreamWriteClass{nullptr};
std::atomic<QorvClass*> g_FileStreamReadClass{nullptr};

// Matches by name until the first success, then by pointer. Each caller must pass the slot that
// belongs to its own pair of names, since a filled slot ignores the names given.
bool IsClass(QorvClass* klass, const char* name, const char* declaringName, std::atomic<QorvClass*>& slot)
{
    if (QorvClass* cached = slot.load(std::memory_order_acquire))
        return klass == cached;
    if (std::strcmp(klass->name, name) != 0 || klass->declaringClass == nullptr ||
        std::strcmp(klass->declaringClass->name, declaringName) != 0 || klass->image == nullptr)
        return false;
    const char* image = klass->image->name;
    if (std::strcmp(image, "System") != 0 && std::strcmp(image, "System.dll") != 0)
        return false;
    // Only a match is stored. A failed test leaves the slot empty, so the names are compared again
    // for the next class.
    slot.store(klass, std::memory_order_release);
    return true;
}

// Asked twice per call: BeginInvoke uses the answer to pick a route, and RunResult uses it to do
// the transfer before the delegate runs.
bool IsSocketCall(QorvClass* klass)
{
    return IsClass(klass, "SocketAsyncCall", "Socket", g_SocketAsyncCallClass);
}

// Fields of a socket's asynchronous-result object, found by name on its class.
struct SocketStateFields
{
    QorvClass* klass = nullptr;
    int32_t handle = -1;      // "handle": the socket's handle-table number (native int)
    int32_t buffer = -1;      // "buffer": byte[]
    int32_t offset = -1;      // "offset": int
    int32_t size = -1;        // "size": int
    int32_t socketFlags = -1; // "socketFlags": int
    int32_t blocking = -1;    // "blocking": bool
    int32_t operation = -1;   // "operation": int
    int32_t total = -1;       // "total": int, bytes moved
    int32_t error = -1;       // "error": int, a Windows-sockets error code
    int32_t asyncResult = -1; // "asyncResult": back reference to the AsyncResult
};

os::FastMutex g_SocketFieldsLock;
SocketStateFields g_SocketFields; // guarded by g_SocketFieldsLock

// The field offsets of the state object's class; false when it lacks one of them.
bool GetSocketStateFields(QorvObject* state, SocketStateFields* fields)
{
    if (state == nullptr)
        return false;
    // The cache holds the offsets of one class at a time; a state object of another class replaces
    // them. The caller gets a copy, so it needs no lock while it uses the offsets.
    os::FastMutex::AutoLock lock(g_SocketFieldsLock);
    if (g_SocketFields.klass != state->klass)
    {
        SocketStateFields found;
        found.klass = state->klass;
        const struct
        {
            const char* name;
            int32_t SocketStateFields::*offset;
        } names[] = {
            {"handle", &SocketStateFields::handle},
            {"buffer", &SocketStateFields::buffer},
            {"offset", &SocketStateFields::offset},
            {"size", &SocketStateFields::size},
            {"socketFlags", &SocketStateFields::socketFlags},
            {"blocking", &SocketStateFields::blocking},
            {"operation", &SocketStateFields::operation},
            {"total", &SocketStateFields::total},
            {"error", &SocketStateFields::error},
            {"asyncResult", &SocketStateFields::asyncResult},
        };
        for (const auto& entry : names)
        {
            QorvField* field = Class::GetFieldFromName(state->klass, entry.name);
            // A static field does not live inside the object, so its offset must not be added to
            // the object's address. Returning here leaves the cached entry as it was.
            if (field == nullptr || (field->type->attrs & kFieldAttributeStatic) != 0)
                return false;
            found.*entry.offset = field->offset;
        }
        // Stored only once all ten fields are found, so the cache never holds a class with some
        // offsets still at -1.
        g_SocketFields = found;
    }
    *fields = g_SocketFields;
    return true;
}

// The offset counts from the start of the object, header included. Nothing checks that T is the
// field's real type or that the object's class is the one the offsets were read from.
template <class T> T& FieldAt(QorvObject* object, int32_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + offset);
}

int32_t SocketHandleOf(QorvObject* state, const SocketStateFields& fields)
{
    const intptr_t handle = FieldAt<intptr_t>(state, fields.handle);
    // Values that do not fit a positive 32-bit number become 0 instead of being cut short. For
    // example 0x100000005 gives 0, not 5, which could be the number of some other socket.
    return handle > 0 && handle <= INT32_MAX ? static_cast<int32_t>(handle) : 0;
}

using SocketTransferCall = int32_t (*)(intptr_t handle, QorvArray* buffer, int32_t offset, int32_t count,
                                       int32_t flags, int32_t* error, const QorvMethod* method);

// The socket receive (or send) internal call of the state object's image ("System.dll"):
// System.Net.Sockets.Socket::Receive_internal or Send_internal with its six arguments; null when
// that image has none.
const QorvMethod* SocketTransferMethod(QorvObject* state, int32_t operation)
{
    QorvClass* socketClass = Image::ClassFromName(state->klass->image, "System.Net.Sockets", "Socket");
    if (socketClass == nullptr)
        return nullptr;
    Class::Init(socketClass);
    // RunSocketTransfer calls the method pointer directly with the SocketTransferCall signature,
    // so the method needs exactly six arguments and a non-null pointer. With a null result it uses
    // the os::Socket calls instead.
    const QorvMethod* method = Class::GetMethodFromName(
        socketClass, operation == kSocketReceive ? "Receive_internal" : "Send_internal", 6);
    return method != nullptr && method->methodPointer != nullptr ? method : nullptr;
}

std::atomic<void (*)(QorvObject*)> g_SocketTransferHook{nullptr};

// A receive or send on a blocking socket without a time-out first waits until its socket is ready,
// in slices of 10 ms, running the calls queued on its thread between them: runtime shutdown ends
// pool workers by such a call (the native abort), which a transfer blocked in the system would
// never see. The socket may have become not ready again after the polling thread saw it ready
// (another reader took the data). A transfer with a time-out ends by itself.
void WaitUntilTheSocketIsReady(int32_t handle, int32_t operation)
{
    os::Socket* socket = os::SocketHandleTable::Acquire(handle);
    if (socket == nullptr)
        return;
    // Gives the table reference back on each way out, including when a call run by RunQueuedCalls
    // throws out of the loop below.
    struct Reference
    {
        int32_t handle;
        ~Reference() { os::SocketHandleTable::Release(handle); }
    } reference{handle};
    const int descriptor = socket->GetDescriptor();
    const int modes = fcntl(descriptor, F_GETFL);
    timeval timeout{};
    socklen_t length = sizeof(timeout);
    // Returns at once, leaving the transfer itself to wait or fail, when the modes or the time-out
    // cannot be read, when the descriptor is non-blocking, or when a time-out is set. Only a
    // blocking socket with a zero time-out, which means no limit, enters the loop.
    if (modes < 0 || (modes & O_NONBLOCK) != 0 ||
        getsockopt(descriptor, SOL_SOCKET, operation == kSocketReceive ? SO_RCVTIMEO : SO_SNDTIMEO, &timeout,
                   &length) != 0 ||
        timeout.tv_sec != 0 || timeout.tv_usec != 0)
        return;
    pollfd entry{descriptor, static_cast<short>(operation == kSocketReceive ? POLLIN : POLLOUT), 0};
    for (;;)
    {
        // Runs before each poll, the first included, so a call queued before this function was
        // entered is not held up by a slice.
        os::Thread::RunQueuedCalls();
        entry.revents = 0;
        const int ready = poll(&entry, 1, 10);
        // A positive result also covers error and hang-up conditions, which the transfer then
        // meets itself. Zero means the 10 ms slice ran out, and EINTR an interrupted one; both go
        // round again.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return;
    }
}

// The receive or send of a socket operation, writing the byte count and the error code into the
// state object; the transfer itself is the socket receive or send internal call where the image
// has one. An operation that already carries an error (its socket was gone when it was polled)
// is not attempted, nor one whose range does not lie in its buffer.
void RunSocketTransfer(QorvObject* state)
{
    SocketStateFields fields;
    if (!GetSocketStateFields(state, &fields))
        return;
    const int32_t operation = FieldAt<int32_t>(state, fields.operation);
    if ((operation != kSocketReceive && operation != kSocketSend) ||
        FieldAt<int32_t>(state, fields.error) != 0)
        return;
    // These are references into the state object, so each assignment below is at once visible to
    // the delegate that RunResult invokes afterwards.
    int32_t& total = FieldAt<int32_t>(state, fields.total);
    int32_t& error = FieldAt<int32_t>(state, fields.error);
    total = 0;
    QorvArray* buffer = FieldAt<QorvArray*>(state, fields.buffer);
    const int32_t offset = FieldAt<int32_t>(state, fields.offset);
    const int32_t size = FieldAt<int32_t>(state, fields.size);
    // The offset is tested first, so the subtraction cannot go negative, and offset + size is
    // never formed, so it cannot overflow. With a length of 100, an offset of 90 and a size of 20,
    // the test is 20 > 10 and the operation ends with WSAEFAULT.
    if (buffer == nullptr || offset < 0 || size < 0 || offset > Array::GetLength(buffer) ||
        size > Array::GetLength(buffer) - offset)
    {
        error = os::WSAEFAULT;
        return;
    }
    const int32_t handle = SocketHandleOf(state, fields);
    if (void (*hook)(QorvObject*) = g_SocketTransferHook.load())
        hook(state);
    WaitUntilTheSocketIsReady(handle, operation);
    if (const QorvMethod* transfer = SocketTransferMethod(state, operation))
    {
        int32_t callError = 0;
        total = reinterpret_cast<SocketTransferCall>(transfer->methodPointer)(
            handle, buffer, offset, size, FieldAt<int32_t>(state, fields.socketFlags), &callError, transfer);
        error = callError;
        return;
    }
    os::Socket* socket = os::SocketHandleTable::Acquire(handle);
    if (socket == nullptr)
    {
        error = os::ERROR_INVALID_HANDLE;
        return;
    }
    uint8_t* bytes = static_cast<uint8_t*>(Array::GetFirstElementAddress(buffer)) + offset;
    const int32_t flags = FieldAt<int32_t>(state, fields.socketFlags);
    int32_t moved = 0;
    const int32_t failed = operation == kSocketReceive ? socket->Receive(bytes, size, flags, &moved)
                                                       : socket->Send(bytes, size, flags, &moved);
    // The socket's last error is read before Release, because the pointer is only held valid by
    // the reference taken above.
    error = failed != 0 ? socket->GetLastError() : 0;
    total = moved;
    os::SocketHandleTable::Release(handle);
}

// --- The polling thread -------------------------------------------------------------------------

void AppendPending(QorvSocketPollState* state, QorvAsyncResult* result)
{
    // The caller holds `state->lock`. The node must be fixed memory that the collector scans,
    // because between the hand-over and the polling thread's pop it is what refers to the result.
    auto* node = static_cast<PendingNode*>(gc::GarbageCollector::AllocateFixed(sizeof(PendingNode)));
    node->previous = state->tail;
    node->next = nullptr;
    node->item = result;
    if (state->tail != nullptr)
        state->tail->next = node;
    else
        state->head = node;
    state->tail = node;
    ++state->length;
}

// Takes the oldest result, or returns null when the list is empty. The polling thread calls it
// under `lock`; Shutdown calls it without, after joining that thread.
QorvAsyncResult* PopPending(QorvSocketPollState* state)
{
    PendingNode* node = state->head;
    if (node == nullptr)
        return nullptr;
    state->head = node->next;
    if (state->head != nullptr)
        state->head->previous = nullptr;
    else
        state->tail = nullptr;
    --state->length;
    QorvAsyncResult* item = node->item;
    // From here the list no longer keeps the result alive, so the caller has to hold the returned
    // pointer or store it in scanned memory.
    gc::GarbageCollector::FreeFixed(node);
    return item;
}

// The value tells the polling thread what to do: 1 means look at the pending list again, 0 means
// end. An interrupted write is repeated, as a lost byte would leave the thread asleep in poll.
void WriteWakeByte(int32_t descriptor, uint8_t value)
{
    ssize_t written;
    do
        written = write(descriptor, &value, 1);
    while (written < 0 && errno == EINTR);
}

// The results being polled, in scanned fixed memory: nothing else may keep a pending result
// alive (its socket state and it refer only to each other).
class PolledResults
{
public:
    ~PolledResults()
    {
        if (m_Items != nullptr)
            gc::GarbageCollector::FreeFixed(m_Items);
    }
    size_t Size() const { return m_Size; }
    QorvAsyncResult* operator[](size_t index) const { return m_Items[index]; }
    void PushBack(QorvAsyncResult* item)
    {
        if (m_Size == m_Capacity)
        {
            // Grows 16, 32, 64 and so on. The old block is freed only after its pointers are
            // copied, so each result is in scanned memory at every moment.
            const size_t capacity = m_Capacity == 0 ? 16 : m_Capacity * 2;
            auto* items = static_cast<QorvAsyncResult**>(
                gc::GarbageCollector::AllocateFixed(capacity * sizeof(QorvAsyncResult*)));
            if (m_Size > 0)
                std::memcpy(items, m_Items, m_Size * sizeof(QorvAsyncResult*));
            if (m_Items != nullptr)
                gc::GarbageCollector::FreeFixed(m_Items);
            m_Items = items;
            m_Capacity = capacity;
        }
        m_Items[m_Size++] = item;
    }
    // Keeps the order of the remaining items, since PollingMain relies on equal indexes across its
    // three arrays. The index must be below Size().
    void Erase(size_t index)
    {
        std::memmove(m_Items + index, m_Items + index + 1, (m_Size - index - 1) * sizeof(QorvAsyncResult*));
        // The vacated slot is cleared because the collector scans the whole block; a stale pointer
        // there would keep a finished result alive.
        m_Items[--m_Size] = nullptr;
    }

private:
    QorvAsyncResult** m_Items = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// Completes an operation whose socket is not in the handle table: error 6 (invalid handle), no
// bytes, and the call runs on the I/O pool at once instead of waiting on a descriptor that
// cannot become ready.
void CompleteWithInvalidHandle(QorvAsyncResult* result)
{
    SocketStateFields fields;
    if (GetSocketStateFields(result->asyncState, &fields))
    {
        FieldAt<int32_t>(result->asyncState, fields.total) = 0;
        FieldAt<int32_t>(result->asyncState, fields.error) = os::ERROR_INVALID_HANDLE;
    }
    // Queued even if the fields were not found, so that the call still completes, its callback
    // runs and a waiting EndInvoke wakes. The error set above makes RunSocketTransfer skip the
    // transfer.
    ThreadPool::QueueWorkItem(g_IOPool.load(), result);
}

// Body of the polling thread. Each pass moves pending results into the polled set, sleeps in poll,
// then queues the results whose sockets reported something on the I/O pool. It never transfers
// data itself. A 0 byte in the pipe or a native abort ends the loop, and both leave through the
// same clean-up.
void PollingMain(void* argument)
{
    auto* state = static_cast<QorvSocketPollState*>(argument);
    QorvThread* thread = nullptr;
    try
    {
        thread = Thread::Attach(Domain::GetRoot());
    }
    catch (const Thread::NativeThreadAbortException&)
    {
        // The runtime is shutting down and refuses new threads.
    }
    if (thread == nullptr)
    {
        // Set before `ready`, so a thread that wakes from the wait sees the failure and does not
        // go on to use a pipe that was never made.
        state->failed = true;
        state->ready.Set();
        return;
    }
    // Freed by the thread itself once detached, not by an exit callback: runtime shutdown joins
    // this thread and then releases the handle tables, which a callback running after the join
    // could still reach.
    const uint32_t handle = gc::GCHandle::New(&thread->object, false);
    Thread::SetState(thread, Thread::kStateBackground);
    thread->poolThread = 1;
    Thread::SetName(thread, String::New("Socket I/O Polling Thread"));

    int descriptors[2];
    if (pipe(descriptors) != 0)
    {
        // The thread that handed the first operation over raises the failure.
        state->failed = true;
        state->ready.Set();
        Thread::Detach(thread);
        gc::GCHandle::Free(handle);
        return;
    }
    state->readEnd = descriptors[0];
    state->writeEnd = descriptors[1];

    RuntimeVector<pollfd> entries;
    PolledResults results;
    RuntimeVector<int32_t> sockets;
    // Index 0 in all three arrays stands for the wake pipe, with a null result and socket 0 as
    // fillers. Index i therefore means the same operation in each array, and additions and
    // removals must be made to all three.
    entries.push_back({state->readEnd, POLLIN, 0});
    results.PushBack(nullptr);
    sockets.push_back(0);
    // Only now may others write to the pipe, as both ends are stored.
    state->ready.Set();
    try
    {
        for (;;)
        {
            // Empties the pending list before sleeping. A result appended after the last pop is
            // not missed, because its wake byte follows the append and makes the coming poll
            // return at once.
            for (;;)
            {
                QorvAsyncResult* result;
                {
                    // Held for the pop alone, so threads handing over results do not wait while
                    // the socket is looked up or the arrays grow.
                    os::FastMutex::AutoLock lock(state->lock);
                    result = PopPending(state);
                }
                if (result == nullptr)
                    break;
                SocketStateFields fields;
                const int32_t socketHandle = GetSocketStateFields(result->asyncState, &fields)
                                                 ? SocketHandleOf(result->asyncState, fields)
                                                 : 0;
                // This reference is kept while the descriptor is being polled. It is released when
                // the socket reports an event, or after the loop if it never does.
                os::Socket* socket = os::SocketHandleTable::Acquire(socketHandle);
                if (socket == nullptr)
                {
                    CompleteWithInvalidHandle(result);
                    continue;
                }
                // All event bits are requested, so the entry is reported on whichever condition
                // comes first, not only the one its operation needs. WaitUntilTheSocketIsReady
                // checks the right direction again for blocking sockets without a time-out.
                entries.push_back({socket->GetDescriptor(), static_cast<short>(0xffff), 0});
                results.PushBack(result);
                sockets.push_back(socketHandle);
            }
            int ready;
            do
                ready = poll(entries.data(), static_cast<nfds_t>(entries.size()), -1);
            while (ready < 0 && errno == EINTR);
            if (entries[0].revents != 0)
            {
                // Starts as 1 so that a read that delivers nothing is not taken for the 0 that
                // ends the thread. One byte is read per pass; bytes left over just cause further
                // passes that may find an empty list.
                uint8_t value = 1;
                ssize_t got;
                do
                    got = read(state->readEnd, &value, 1);
                while (got < 0 && errno == EINTR);
                if (got == 1 && value == 0)
                    throw Thread::NativeThreadAbortException();
            }
            // The index advances only past entries that stay. If entries 1 and 2 are both ready,
            // erasing 1 moves the old 2 into its place, and it is tested next with i still 1.
            for (size_t i = 1; i < entries.size();)
            {
                if (entries[i].revents == 0)
                {
                    ++i;
                    continue;
                }
                // Queued before it is erased, because until then `results` may be the only thing
                // keeping the result alive.
                ThreadPool::QueueWorkItem(g_IOPool.load(), results[i]);
                os::SocketHandleTable::Release(sockets[i]);
                entries.erase(entries.begin() + static_cast<ptrdiff_t>(i));
                results.Erase(i);
                sockets.erase(sockets.begin() + static_cast<ptrdiff_t>(i));
            }
        }
    }
    catch (const Thread::NativeThreadAbortException&)
    {
    }
    // Operations still being polled at this point are not queued, so their delegates do not run;
    // only their socket references are given back. Index 0 is the pipe and holds no reference.
    for (size_t i = 1; i < sockets.size(); ++i)
        os::SocketHandleTable::Release(sockets[i]);
    close(state->readEnd);
    close(state->writeEnd);
    Thread::Detach(thread);
    gc::GCHandle::Free(handle);
}

void HandToPollingThread(QorvAsyncResult* result)
{
    QorvSocketPollState* state = g_PollState.load();
    // The first socket operation starts the thread. This unlocked test spares later calls the
    // lock, and the acquire pairs with the release store below.
    if (state->thread.load(std::memory_order_acquire) == nullptr)
    {
        if (void (*hook)() = g_PollingStartHook.load())
            hook();
        os::FastMutex::AutoLock lock(state->lock);
        // Tested again under the lock, since several threads may have passed the first test
        // together and only one may start the thread.
        if (state->thread.load(std::memory_order_relaxed) == nullptr)
        {
            auto* thread = new os::Thread();
            // On failure `thread` stays null, so the next socket operation tries again. That
            // differs from a thread that started but failed to set itself up, which is not
            // replaced.
            if (thread->Run(&PollingMain, state) != 0)
            {
                delete thread;
                Exception::Raise(Exception::GetExecutionEngineException(kPollingStartMessage));
            }
            state->thread.store(thread, std::memory_order_release);
        }
    }
    state->ready.Wait(os::kInfinite, false);
    // `failed` is never reset within this state, so every later hand-over raises here too.
    if (state->failed)
        Exception::Raise(Exception::GetExecutionEngineException(kPollingStartMessage));
    {
        // The result goes into the list before the byte is written. The other way round, the
        // polling thread could wake, find nothing and sleep again with the result still pending.
        os::FastMutex::AutoLock lock(state->lock);
        AppendPending(state, result);
    }
    WriteWakeByte(state->writeEnd, 1);
}

// A value-type argument given as null becomes a new default value, so the callee always has
// contents to read (and, by reference, to write).
QorvObject* ValueOrDefault(QorvObject* argument, QorvClass* klass)
{
    return argument != nullptr ? argument : Object::New(klass);
}

} // namespace

void ThreadPool::Initialize()
{
    // The cached classes and field offsets must be dropped together with the old runtime's class
    // records. A new record could lie at an old address and would then match by mistake.
    g_ProcessReadHandlerClass = nullptr;
    g_SocketAsyncCallClass = nullptr;
    g_FileStreamWriteClass = nullptr;
    g_FileStreamReadClass = nullptr;
    {
        os::FastMutex::AutoLock lock(g_SocketFieldsLock);
        g_SocketFields = SocketStateFields();
    }
    // Only the state is made here; its thread and pipe come with the first polled operation. Both
    // pools below run the same RunResult and differ in which calls are sent to them.
    g_PollState.store(new QorvSocketPollState());
    const int32_t processors = os::Environment::GetProcessorCount();
    g_WorkerPool.store(CreatePool("Worker Pool", processors, &ThreadPool::RunResult));
    g_IOPool.store(CreatePool("Async I/O Pool", processors, &ThreadPool::RunResult));
}

void ThreadPool::Shutdown()
{
    StopStartingWorkers();
    // Taking the pointer out makes a second Shutdown return early and GetPollingThread answer
    // null.
    QorvSocketPollState* state = g_PollState.exchange(nullptr);
    if (state == nullptr)
        return;
    if (os::Thread* thread = state->thread.load())
    {
        // A thread that failed to set itself up has no pipe to write to and returns by itself, so
        // joining it is enough.
        if (!state->failed)
            WriteWakeByte(state->writeEnd, 0);
        // The thread uses `state` until it ends, so the join has to come before the list is
        // emptied and the state deleted.
        thread->Join();
        delete thread;
    }
    // Popped only to free the fixed nodes, which the destructor of the state would not do. These
    // results are not run.
    while (PopPending(state) != nullptr)
    {
    }
    delete state;
}

void ThreadPool::SetSocketTransferHookForTests(void (*hook)(QorvObject* state))
{
    g_SocketTransferHook.store(hook);
}

QorvThreadPool* ThreadPool::GetWorkerPool()
{
    return g_WorkerPool.load();
}

QorvThreadPool* ThreadPool::GetIOPool()
{
    return g_IOPool.load();
}

// The hook runs in each hand-over that finds no polling thread, before the lock is taken, so
// several threads can be in it at once. Null removes it.
void ThreadPool::SetPollingStartHookForTests(void (*hook)())
{
    g_PollingStartHook.store(hook);
}

// Null before the first polled operation as well as after Shutdown. The pointer still belongs to
// the poll state, and Shutdown deletes it.
os::Thread* ThreadPool::GetPollingThread()
{
    QorvSocketPollState* state = g_PollState.load();
    return state != nullptr ? state->thread.load() : nullptr;
}

// Packs the call into an AsyncResult and returns without running it. The arguments, callback and
// state are stored in managed objects, the result is queued on a pool or given to the polling
// thread, and RunResult later does the work. EndInvoke collects the outcome.
QorvAsyncResult* ThreadPool::BeginInvoke(QorvObject* delegateObject, QorvObject** arguments,
                                         QorvObject* callback, QorvObject* state)
{
    if (delegateObject == nullptr)
        Exception::RaiseNullReferenceException();
    if (qorv_defaults.asyncResultClass == nullptr || qorv_defaults.asyncCallClass == nullptr)
        Exception::Raise(Exception::GetNotSupportedException(
            "The core library declares no System.Runtime.Remoting.Messaging.AsyncResult or "
            "System.CilAsyncCall: asynchronous delegate calls are not available."));
    auto* delegate = reinterpret_cast<QorvDelegate*>(delegateObject);
    const QorvMethod* method = delegate->method;
    if (method == nullptr)
        Exception::RaiseNullReferenceException();

    auto* call = reinterpret_cast<QorvAsyncCall*>(Object::New(qorv_defaults.asyncCallClass));
    call->callback = callback;
    call->state = state;
    QorvArray* argumentArray = Array::NewFromElementClass(qorv_defaults.objectClass, method->parameterCount);
    // With a null `arguments` the array keeps its full length with null entries, which RunResult
    // turns into default values for value types.
    for (uint32_t i = 0; i < method->parameterCount && arguments != nullptr; ++i)
        Array::Element<QorvObject*>(argumentArray, i) = arguments[i];
    auto* result = reinterpret_cast<QorvAsyncResult*>(Object::New(qorv_defaults.asyncResultClass));
    result->asyncState = state;
    result->asyncDelegate = delegateObject;
    result->call = call;

    QorvClass* klass = delegateObject->klass;
    // This and the state check below raise before the argument handle is created, so a refused
    // call leaves no handle to free.
    if (IsClass(klass, "AsyncReadHandler", "Process", g_ProcessReadHandlerClass))
        Exception::Raise(Exception::GetNotSupportedException(kProcessReadMessage));
    if (IsSocketCall(klass))
    {
        SocketStateFields fields;
        if (!GetSocketStateFields(state, &fields))
            Exception::Raise(Exception::GetArgumentException(
                "state", "An asynchronous socket call needs the socket's asynchronous-result object."));
        // Keeps the argument array alive while the call is pending. RunResult frees it after the
        // invocation.
        result->argumentHandle = gc::GCHandle::New(&argumentArray->object, false);
        // Must be in place before the hand-over, since another thread may run the operation before
        // this one returns.
        FieldAt<QorvAsyncResult*>(state, fields.asyncResult) = result;
        const int32_t operation = FieldAt<int32_t>(state, fields.operation);
        const bool blocking = FieldAt<uint8_t>(state, fields.blocking) != 0;
        // Operation 1 is polled only if the socket does not block; 2 and 4 are polled either way;
        // 10 and up go directly to the I/O pool.
        if ((operation == kSocketConnectOrAccept && !blocking) ||
            (operation != kSocketConnectOrAccept && operation < kSocketFirstUnpolled))
            HandToPollingThread(result);
        else
            QueueWorkItem(g_IOPool.load(), result);
        return result;
    }
    result->argumentHandle = gc::GCHandle::New(&argumentArray->object, false);
    if (IsClass(klass, "WriteDelegate", "FileStream", g_FileStreamWriteClass) ||
        IsClass(klass, "ReadDelegate", "FileStream", g_FileStreamReadClass))
        QueueWorkItem(g_IOPool.load(), result);
    else
        QueueWorkItem(g_WorkerPool.load(), result);
    return result;
}

// Runs one queued call on a pool thread: socket transfer if needed, argument vector, delegate,
// outcome, callback, then the signal to a waiting EndInvoke. The order matters, because
// `completed` is set before the callback and the signal comes after it.
void ThreadPool::RunResult(QorvAsyncResult* result)
{
    auto* delegate = reinterpret_cast<QorvDelegate*>(result->asyncDelegate);
    QorvAsyncCall* call = result->call;
    if (IsSocketCall(delegate->object.klass))
        RunSocketTransfer(result->asyncState);

    const uint32_t argumentHandle = static_cast<uint32_t>(result->argumentHandle);
    auto* argumentArray = reinterpret_cast<QorvArray*>(gc::GCHandle::GetTarget(argumentHandle));
    const QorvMethod* method = delegate->method;
    const uint32_t count = method->parameterCount;
    const int32_t given = argumentArray != nullptr ? Array::GetLength(argumentArray) : 0;
    // Sizes the out-argument array, which has one slot per by-reference parameter, not per
    // parameter.
    int32_t byRefCount = 0;
    for (uint32_t i = 0; i < count; ++i)
        byRefCount += method->parameters[i].parameterType->byref;
    QorvArray* outArguments =
        byRefCount > 0 ? Array::NewFromElementClass(qorv_defaults.objectClass, byRefCount) : nullptr;
    call->outArguments = outArguments;

    // On this frame, which the collector scans; the objects it points into are held by the
    // argument and out-argument arrays.
    void** vector = count > 0 ? static_cast<void**>(alloca(sizeof(void*) * count)) : nullptr;
    // Counts by-reference parameters only. For (int, ref int, ref string) the second parameter
    // uses slot 0 and the third slot 1; EndInvoke counts the same way to find them.
    int32_t k = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const QorvType* type = method->parameters[i].parameterType;
        QorvClass* klass = Class::FromType(type);
        QorvObject* argument =
            static_cast<int32_t>(i) < given ? Array::Element<QorvObject*>(argumentArray, i) : nullptr;
        if (type->byref)
        {
            if (klass->valueType)
            {
                // The callee gets the address inside the box, and the same box sits in the
                // out-argument array, so what the callee writes is what EndInvoke copies out.
                argument = ValueOrDefault(argument, klass);
                vector[i] = Object::Unbox(argument);
                Array::Element<QorvObject*>(outArguments, k) = argument;
            }
            else
            {
                // The slot is filled first and its address passed, so the callee reads the initial
                // reference there and any new reference it assigns lands directly in the
                // out-argument array.
                Array::Element<QorvObject*>(outArguments, k) = argument;
                vector[i] = &Array::Element<QorvObject*>(outArguments, k);
            }
            ++k;
        }
        else if (klass->valueType)
        {
            argument = ValueOrDefault(argument, klass);
            // Kept by the argument array: the vector holds only an address inside the box.
            if (static_cast<int32_t>(i) < given)
                Array::Element<QorvObject*>(argumentArray, i) = argument;
            vector[i] = Object::Unbox(argument);
        }
        else
            vector[i] = argument;
    }

    // An instance method of a value type works on the contents, so it gets the address inside the
    // box in place of the box itself.
    void* target = delegate->target;
    if (target != nullptr && method->declaringClass->valueType)
        target = Object::Unbox(delegate->target);
    QorvException* exception = nullptr;
    // What the delegate throws comes back in `exception` instead of leaving this function, so the
    // result is still completed and EndInvoke can raise it on the caller's side.
    QorvObject* returned = Runtime::Invoke(method, target, vector, &exception);
    gc::GCHandle::Free(argumentHandle);
    result->argumentHandle = 0;

    call->returnValue = returned;
    call->exception = exception;
    // A full barrier; EndInvoke reads the flag with acquire, so what the call left is visible to
    // an EndInvoke that finds it set.
    __atomic_store_n(&result->completed, uint8_t(1), __ATOMIC_SEQ_CST);

    // The callback runs with `completed` already set, so it can call EndInvoke on this result
    // without waiting for the very thread it runs on.
    QorvException* callbackException = nullptr;
    if (auto* callback = reinterpret_cast<QorvDelegate*>(call->callback))
    {
        void* callbackArguments[] = {result};
        void* callbackTarget = callback->target;
        if (callbackTarget != nullptr && callback->method->declaringClass->valueType)
            callbackTarget = Object::Unbox(callback->target);
        Runtime::Invoke(callback->method, callbackTarget, callbackArguments, &callbackException);
    }

    // A callback's exception replaces the call's own. An EndInvoke that is waiting sees it, since
    // the signal comes later; one made inside the callback has already read the outcome without
    // it.
    Monitor::Enter(&result->object);
    // Under the monitor, where EndInvoke reads the call's outcome.
    if (callbackException != nullptr)
        call->exception = callbackException;
    // No wake-up is lost: EndInvoke tests `completed` and makes the event under this monitor, so
    // it either found the flag set or its event is visible here.
    if (result->waitHandle != nullptr)
        if (os::Handle* handle = WaitHandle::GetPlatformHandle(result->waitHandle))
            handle->Signal();
    Monitor::Exit(&result->object);
}

// Waits for the call if necessary, then raises its exception or returns its value.
// `byRefArguments` has one entry per by-reference parameter, in order; it or single entries may be
// null when the final values are not wanted.
QorvObject* ThreadPool::EndInvoke(QorvAsyncResult* result, void** byRefArguments)
{
    if (result == nullptr)
        Exception::RaiseNullReferenceException();
    Monitor::Enter(&result->object);
    if (result->endInvokeCalled)
    {
        Monitor::Exit(&result->object);
        Exception::Raise(Exception::GetInvalidOperationException(kEndInvokeTwiceMessage));
    }
    // Marked before any waiting, so a second caller gets the exception even while the first still
    // waits. The mark stays if this call then fails.
    result->endInvokeCalled = 1;
    if (__atomic_load_n(&result->completed, __ATOMIC_ACQUIRE) == 0)
    {
        os::Handle* handle = nullptr;
        try
        {
            if (result->waitHandle == nullptr)
                __atomic_store_n(&result->waitHandle, WaitHandle::NewManualResetEvent(false),
                                 __ATOMIC_RELEASE);
            handle = WaitHandle::GetPlatformHandle(result->waitHandle);
        }
        catch (...)
        {
            // Without this, an exception while making the event would leave the monitor held, and
            // RunResult could not enter it to finish.
            Monitor::Exit(&result->object);
            throw;
        }
        // The monitor has to be free during the wait, because RunResult enters it to signal the
        // event.
        Monitor::Exit(&result->object);
        if (handle == nullptr)
            Exception::Raise(Exception::GetNotSupportedException(
                "The core library's ManualResetEvent has no native handle to wait on."));
        // A wait that returns false is simply repeated, so execution goes on only after a
        // successful one.
        while (!handle->Wait())
        {
        }
        Monitor::Enter(&result->object);
    }
    // The outcome is copied under the monitor, where RunResult may still replace the exception,
    // and used after leaving it, so nothing is raised with the monitor held.
    QorvAsyncCall* call = result->call;
    QorvException* exception = call->exception;
    QorvArray* outArguments = call->outArguments;
    QorvObject* returned = call->returnValue;
    Monitor::Exit(&result->object);

    // When the call failed, the by-reference destinations are left untouched.
    if (exception != nullptr)
        Exception::Raise(exception);
    if (outArguments != nullptr)
    {
        const QorvMethod* method = reinterpret_cast<QorvDelegate*>(result->asyncDelegate)->method;
        int32_t k = 0;
        for (uint32_t i = 0; i < method->parameterCount && k < Array::GetLength(outArguments); ++i)
        {
            const QorvType* type = method->parameters[i].parameterType;
            if (!type->byref)
                continue;
            QorvObject* value = Array::Element<QorvObject*>(outArguments, k);
            void* destination = byRefArguments != nullptr ? byRefArguments[k] : nullptr;
            // Advanced before the null test, so skipping an unwanted value does not shift the
            // later ones.
            ++k;
            if (destination == nullptr)
                continue;
            QorvClass* klass = Class::FromType(type);
            // For a value type the contents are copied into the caller's storage, which must have
            // room for the class's value size; for a reference type just the reference is stored.
            if (klass->valueType)
            {
                if (value != nullptr)
                    std::memcpy(destination, Object::Unbox(value), Class::GetValueSize(klass));
            }
            else
                *static_cast<QorvObject**>(destination) = value;
        }
    }
    return returned;
}

} // namespace qorv::vm
