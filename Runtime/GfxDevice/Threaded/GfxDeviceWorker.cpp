/*
 * Replays graphics commands, which a client has written to a command stream, on the real device.
 * Run takes one command after another: a short path handles the frequent state setters from peeked
 * bytes, and everything else goes through a full read and the large switch in ExecuteCommand.
 * Client records and wrappers travel as pointers; the replay fills in their real counterpart on
 * creation and looks it up on later use, so creation has to come earlier in the stream than use.
 * Display lists are played by pointing the same reader at the list's bytes and switching back at
 * its end command. Callers that need an answer block on a completion signal, a fence or a
 * request's own signal, while statistics and program requests are shared under their own mutexes.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/Internal/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AtomicTaggedCell.h"
#include "Runtime/Utilities/StringFormat.h"

// The arguments are the command in trouble first and the one before it second: command 512 met
// after command 7 prints "Gfx command not handled: 512 (Last command: 7)".
const char* const kGfxCommandNotHandledFormat = "Gfx command not handled: %d (Last command: %d)";
const char* const kIllegalBufferWriteMessage = "Illegal offset/size in BeginBufferWrite()";

namespace
{
// Size of the stack array a draw is assembled in. Streams past this count are still read from the
// command stream, but they are not passed to the device.
constexpr int kMaxDrawStreams = 8;
// Reads are given back to the writer at least this often on a ring.
constexpr int kCommandsPerRelease = 128;
// In bytes, 262144 in all; handed to the thread in StartThread before it runs.
constexpr uint32_t kWorkerTempStackSize = 256 * 1024;
// Checks for the completion signal before a waiting caller sleeps (as many as the ring's reader).
constexpr uint32_t kCompletionSpinCount = CommandRingBuffer::kDefaultSpinCount;

// Buffer pointers in the stream are client wrappers, so the static_cast holds only for a
// ThreadedBuffer; a buffer that came from the real device must not be passed here. A wrapper whose
// creation has not been replayed yet has no real buffer to give.
GfxBuffer* RealBuffer(GfxBuffer* wrapper)
{
    return wrapper != nullptr ? static_cast<ThreadedBuffer*>(wrapper)->real : nullptr;
}

// The real state behind a client state record; none for none.
template <class Record> auto RealState(const Record* record) -> decltype(record->real)
{
    // The declared type of the record's own field sets the return type, so one template serves the
    // blend, depth, stencil and raster records, and nullptr converts to each of their pointer
    // types.
    return record != nullptr ? record->real : nullptr;
}

// Surfaces in the stream are client records seen through their base type. The result can be null
// for a null record and also for a record without a real surface, which is why many callers test
// it before they touch the device.
RenderSurfaceBase* RealSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientRenderSurface*>(surface)->real : nullptr;
}

// Programs are handles and not pointers, so "no program" is 0 here, the value the destroy command
// also tests for.
ComputeProgramHandle RealProgram(const ClientComputeProgram* program)
{
    return program != nullptr ? program->real : 0;
}

// Commands after which the reads are released at once, so the writer gets their space back.
bool ReleasesAtOnce(int32_t command)
{
    // Asked by RunReadCommand after the command has run, so blocks that were used in place are no
    // longer needed when their space goes back. Commands not listed wait for the periodic release
    // in Run or for a later command that releases.
    switch (command)
    {
    case kGfxCmdClear:
    case kGfxCmdCreateBlendState:
    case kGfxCmdCreateDepthState:
    case kGfxCmdCreateStencilState:
    case kGfxCmdCreateRasterState:
    case kGfxCmdSetTextureParams:
    case kGfxCmdUpdateConstantBuffer:
    case kGfxCmdCreateColorRenderSurfacePlatform:
    case kGfxCmdCreateDepthRenderSurfacePlatform:
    case kGfxCmdAliasRenderSurfaceTexture:
    case kGfxCmdDestroyRenderSurfacePlatform:
    case kGfxCmdDiscardContents:
    case kGfxCmdSetRenderTargets:
    case kGfxCmdResolveColorSurface:
    case kGfxCmdResolveDepthIntoTexture:
    case kGfxCmdUpdateRenderSurfaceFlags:
    case kGfxCmdGrabIntoRenderTexture:
    case kGfxCmdAllocRenderSurface:
    case kGfxCmdCopyRenderSurfaceDesc:
    case kGfxCmdDeallocRenderSurface:
    case kGfxCmdUploadTexture2D:
    case kGfxCmdUploadTextureSubData2D:
    case kGfxCmdUploadTextureCube:
    case kGfxCmdUploadTexture3D:
    case kGfxCmdDeleteTexture:
    case kGfxCmdPresentFrame:
    case kGfxCmdFlush:
    case kGfxCmdInsertCPUFence:
    case kGfxCmdImmediateVertex:
    case kGfxCmdImmediateNormal:
    case kGfxCmdImmediateColor:
    case kGfxCmdImmediateTexCoordAll:
    case kGfxCmdImmediateTexCoord:
    case kGfxCmdImmediateFlush:
    case kGfxCmdCaptureScreenshot:
    case kGfxCmdSetGlobalDepthBias:
    case kGfxCmdDrawBuffers:
    case kGfxCmdReleaseDynamicVBOChunk:
    case kGfxCmdDrawDynamicVBOChunk:
    case kGfxCmdNewDynamicVBOFrame:
    case kGfxCmdGenerateMips:
    case kGfxCmdUploadTexture2DArray:
    case kGfxCmdUploadTextureCubeArray:
    case kGfxCmdCreateSparseTexture:
    case kGfxCmdUploadSparseTextureTile:
    case kGfxCmdCopyTexture:
    case kGfxCmdCopyTextureElement:
    case kGfxCmdCopyTextureRegion:
    case kGfxCmdGetComputeBufferData:
    case kGfxCmdCreateComputeConstantBuffers:
    case kGfxCmdDestroyComputeConstantBuffers:
    case kGfxCmdUpdateComputeConstantBuffers:
    case kGfxCmdUpdateComputeResources:
        return true;
    default:
        return false;
    }
}
// The payload of a state command read in place from bytes the reader has peeked (the pieces
// GfxCommandReader would take one by one, at the same positions).
struct PeekedPayload
{
    // Next unread payload byte. It is a private cursor: moving it leaves the reader's own position
    // alone until TakePeeked is called.
    const uint8_t* at;
    template <class T> T ReadValue()
    {
        // Copied byte by byte because the stream does not promise the alignment that T may need,
        // for example for an 8-byte pointer. The cursor then moves by the padded size, which has
        // to match the padding used when the value was written.
        T value;
        std::memcpy(&value, at, sizeof(T));
        at += AlignStreamSize(uint32_t(sizeof(T)));
        return value;
    }
    // A flag takes a whole 32-bit word but just its low byte counts: 0x00000001 reads as true and
    // 0x00000100 as false.
    bool ReadFlag() { return (ReadValue<uint32_t>() & 0xFFu) != 0; }
    template <class T> T* ReadPointer() { return reinterpret_cast<T*>(ReadValue<uintptr_t>()); }
};

// The largest payload of a state command (a matrix).
constexpr uint32_t kLargestStatePayload = uint32_t(sizeof(Matrix4x4f));

// The state setters a frame sends most, replayed without the full switch's frame; false for every
// other command. Source is the GfxCommandReader or a PeekedPayload.
template <class Source>
__attribute__((always_inline)) inline bool RunStateCommand(Source& reader, GfxDevice& device, int32_t command)
{
    // Every case takes exactly its own payload and the default takes nothing, so after false the
    // caller can still handle the same command from the same position. A new case must keep its
    // payload within kLargestStatePayload, since the peeked path has checked no more bytes than
    // that.
    switch (command)
    {
    case kGfxCmdSetBlendState:
        device.SetBlendState(RealState(reader.template ReadPointer<ClientBlendState>()));
        return true;
    case kGfxCmdSetDepthState:
        device.SetDepthState(RealState(reader.template ReadPointer<ClientDepthState>()));
        return true;
    case kGfxCmdSetStencilState:
    {
        // The reference value travels with the state in one payload, so both reach the device in
        // one call.
        const auto stencil = reader.template ReadValue<GfxCmdStencilPayload>();
        device.SetStencilState(RealState(stencil.state), stencil.stencilRef);
        return true;
    }
    case kGfxCmdSetRasterState:
        device.SetRasterState(RealState(reader.template ReadPointer<ClientRasterState>()));
        return true;
    case kGfxCmdSetSRGBWrite:
        device.SetSRGBWrite(reader.ReadFlag());
        return true;
    case kGfxCmdSetWorldMatrix:
        device.SetWorldMatrix(reader.template ReadValue<Matrix4x4f>());
        return true;
    case kGfxCmdSetViewMatrix:
        device.SetViewMatrix(reader.template ReadValue<Matrix4x4f>());
        return true;
    case kGfxCmdSetProjectionMatrix:
        device.SetProjectionMatrix(reader.template ReadValue<Matrix4x4f>());
        return true;
    case kGfxCmdUpdateViewProjectionMatrix:
        device.UpdateViewProjectionMatrix();
        return true;
    case kGfxCmdSetWindingInverted:
        device.SetWindingInverted(reader.ReadFlag());
        return true;
    case kGfxCmdSetViewport:
        device.SetViewport(reader.template ReadValue<RectInt>());
        return true;
    case kGfxCmdSetScissorRect:
        device.SetScissorRect(reader.template ReadValue<RectInt>());
        return true;
    case kGfxCmdDisableScissor:
        device.DisableScissor();
        return true;
    default:
        return false;
    }
}
// Guards the limit the peeked path relies on: a stencil or rectangle payload that outgrew a matrix
// would be read past the bytes known to be readable.
static_assert(sizeof(GfxCmdStencilPayload) <= kLargestStatePayload &&
              sizeof(RectInt) <= kLargestStatePayload);
} // namespace

namespace
{
// A buffer write the client staged, copied into the real buffer; refused when it does not fit.
void WriteRealBuffer(GfxDevice& device, GfxBuffer* real, uint32_t offset, uint32_t size, const void* data)
{
    // Without a real buffer the capacity is 0, so any nonzero offset or size is refused. Offset
    // and size are each compared alone before their sum, because the 32-bit sum can wrap: with a
    // capacity of 64, offset 0xFFFFFFF0 plus size 0x20 gives 0x10 and would pass the last test on
    // its own.
    const uint32_t capacity = real != nullptr ? real->GetSize() : 0;
    SK_REFUSE_IF_VOID(offset > capacity || size > capacity || offset + size > capacity, "%s",
                      kIllegalBufferWriteMessage);
    void* target = device.BeginBufferWrite(real, offset, size);
    if (target != nullptr && data != nullptr)
        std::memcpy(target, data, size);
    device.EndBufferWrite(real, size);
}
} // namespace

// The reader starts on the main stream, and m_MainStream keeps that stream so that PopDisplayList
// can return to it after the outermost list.
GfxDeviceWorker::GfxDeviceWorker(CommandRingBuffer& stream) : m_Reader(stream), m_MainStream(stream)
{
    m_Stats.ResetFrame();
}

bool GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    // Refused before any state changes, so on false the reader is still on its old stream and the
    // caller still holds the list reference it meant to hand over; both callers release it.
    SK_REFUSE_IF(m_PlaybackDepth >= kMaxPlaybackDepth, false,
                 "Display list not played: display lists nest at most %d deep", kMaxPlaybackDepth);
    // Everything read from the main stream up to here (the call and its values) is done with.
    if (m_PlaybackDepth == 0)
        m_Reader.ReleaseReads();
    // Each nesting level has its own view, because an outer list must keep its reading position
    // while an inner one plays. The view is made over the list's bytes, so the reference kept in
    // m_PlaybackLists has to last until the matching pop.
    CommandRingBuffer& view = m_PlaybackViews[m_PlaybackDepth];
    view.CreateReadOnly(list->GetBytes(), list->GetSize());
    m_PlaybackLists[m_PlaybackDepth] = list;
    ++m_PlaybackDepth;
    // From here on the next command comes from the list. Values that belong to the call itself
    // must therefore have been read before this method is entered.
    m_Reader.SetStream(view);
    return true;
}

void GfxDeviceWorker::PopDisplayList()
{
    // An end command outside any playback has no list to leave. It is reported and dropped, which
    // keeps the depth from going below zero.
    if (m_PlaybackDepth == 0)
    {
        ReportUnknownCommand(m_LastCommand, kGfxCmdEndOfDisplayList);
        return;
    }
    --m_PlaybackDepth;
    ThreadedDisplayList* list = m_PlaybackLists[m_PlaybackDepth];
    m_PlaybackLists[m_PlaybackDepth] = nullptr;
    m_PlaybackViews[m_PlaybackDepth].Destroy();
    // Returns to the enclosing level: going from depth 2 to 1 selects view 0, and going from 1 to
    // 0 selects the main stream.
    m_Reader.SetStream(m_PlaybackDepth > 0 ? m_PlaybackViews[m_PlaybackDepth - 1] : m_MainStream);
    // Drops the reference taken over by PushDisplayList. It comes last because it may be the final
    // one, and the list's bytes must outlive the view that reads them.
    GfxDisplayList::Release(list);
}

void GfxDeviceWorker::CallImmediate(ThreadedDisplayList& list)
{
    // PopDisplayList releases one reference per playback, so one is added here and the caller's
    // own stays untouched.
    list.AddRef();
    if (!PushDisplayList(&list))
    {
        GfxDisplayList::Release(&list);
        return;
    }
    // Runs on the calling thread until the list's end command brings the depth back to zero, and
    // lists called from inside this one are played on the way. It expects depth zero on entry:
    // with an outer playback open, the loop would go on and finish that one too.
    while (m_PlaybackDepth > 0)
        RunCommand();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    // Run leaves its loop when m_Quit is set, which the quit command does, so that command has to
    // reach the stream for this wait to end. The device may be destroyed below only after the
    // thread has stopped using it.
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit(true);
    if (m_Device != nullptr)
    {
        // The destroying thread registers itself as the device's thread first. A device that is
        // also the global real device goes through its own teardown, so that the global does not
        // keep pointing at freed memory; any other is deleted directly.
        SetRealGfxDeviceThread();
        if (GetRealGfxDevice() == m_Device)
            DestroyRealGfxDevice(0);
        else
            SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
    }
}

void GfxDeviceWorker::SetRealDevice(GfxDevice* device)
{
    m_Device = device;
    // Null when the device does not implement the threadable interface. Setting shaders checks
    // this pointer and then falls back to the ordinary device call, so both fields must be changed
    // together.
    m_ThreadableDevice = dynamic_cast<GfxThreadableDevice*>(device);
}

void GfxDeviceWorker::ReportUnknownCommand(int32_t lastCommand, int32_t command)
{
    SK_LOG_ERROR(Format(kGfxCommandNotHandledFormat, command, lastCommand).c_str());
}

bool GfxDeviceWorker::StartThread()
{
    m_Thread.SetName("VexelGfxDeviceWorker");
    m_Thread.SetTempStackSize(kWorkerTempStackSize);
    // Ownership is given up on the calling thread before the new thread exists, because
    // ThreadEntry acquires it as its first step. The device must therefore have been set with
    // SetRealDevice earlier.
    m_Device->ReleaseThreadOwnership();
    if (!m_Thread.Run(&ThreadEntry, this, 0, GetThreadProcessor()))
        return false;
    m_Thread.SetPriority(GetThreadPriority());
    return true;
}

void* GfxDeviceWorker::ThreadEntry(void* worker)
{
    GfxDeviceWorker* self = static_cast<GfxDeviceWorker*>(worker);
    // The device is acquired and this thread registered as the real device thread before the first
    // command runs, since replay calls straight into the device.
    self->m_Device->AcquireThreadOwnership();
    SetRealGfxDeviceThread();
    self->Run();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // Looked up once, before any display list can swap the reader to a read-only view, so the
    // answer describes the main stream.
    const bool ring = m_Reader.GetStream().GetMode() == CommandRingBuffer::kModeTwoThreads;
    int sinceRelease = 0;
    // The flag is tested between commands, so the quit command itself completes, its signal
    // included, and nothing after it is read.
    while (!m_Quit)
    {
        if (!RunPeekedStateCommand())
            RunReadCommand();
        // Bounds how long the writer waits for space when a run of commands holds none that
        // releases at once. With a limit of 128, the 128th command triggers the release and the
        // count starts again from 0; releases made by single commands do not reset it.
        if (ring && ++sinceRelease >= kCommandsPerRelease)
        {
            m_Reader.ReleaseReads();
            sinceRelease = 0;
        }
    }
    // Gives back what was read since the last release, including the quit command.
    m_Reader.ReleaseReads();
}

void GfxDeviceWorker::WaitForCompletion()
{
    // Short waits end in this loop without putting the thread to sleep. Either way one signal is
    // consumed, so each command that a client waits on has to signal exactly once; a surplus
    // signal would let a later wait return before its own command had run.
    for (uint32_t spin = 0; spin < kCompletionSpinCount; ++spin)
    {
        if (m_Completion.TryWait())
            return;
        AtomicSpinPause();
    }
    m_Completion.WaitForSignal();
}

void GfxDeviceWorker::WaitForFence(int32_t fence)
{
    // The difference is taken unsigned and then read as signed, so the order survives wraparound:
    // waiting for 1 while 0xFFFFFFFF has passed gives 2, which still waits, and waiting for 3
    // while 5 has passed gives -2, which returns. It is a loop because a signal may belong to an
    // earlier fence. The acquire load pairs with the release store made when the fence command is
    // replayed.
    while (int32_t(uint32_t(fence) - uint32_t(m_PassedFence.load(std::memory_order_acquire))) > 0)
        m_Fence.WaitForSignal();
}

void GfxDeviceWorker::CopyStats(GfxDeviceStats& destination)
{
    Mutex::AutoLock lock(m_StatsMutex);
    // Hands out the copy made by the last kGfxCmdSynchronizeStats, not the device's live counters,
    // so a caller on another thread does not touch the device.
    destination.CopyCountersFrom(m_Stats);
}

void GfxDeviceWorker::QueueProgramRequest(GpuProgramCreateRequest& request)
{
    Mutex::AutoLock lock(m_RequestMutex);
    // The list is linked through the records themselves, so nothing is allocated, but the caller
    // must keep the record alive until its done signal. The link is cleared here because a
    // leftover value would attach stale records behind this one.
    request.next = nullptr;
    if (m_LastRequest != nullptr)
        m_LastRequest->next = &request;
    else
        m_FirstRequest = &request;
    // First in, first out: the new record becomes the tail whether or not the list was empty.
    // Queuing alone does not start the work; the records are taken when
    // kGfxCmdProcessGpuProgramRequests is replayed.
    m_LastRequest = &request;
}

void GfxDeviceWorker::ProcessRequests()
{
    // Runs until the queue is empty, so one command can serve several requests, and a later
    // command may find nothing left to do.
    for (;;)
    {
        GpuProgramCreateRequest* request;
        {
            // The lock covers just the unlinking. Program creation happens outside it, so other
            // threads can queue more requests in the meantime.
            Mutex::AutoLock lock(m_RequestMutex);
            request = m_FirstRequest;
            if (request == nullptr)
                return;
            m_FirstRequest = request->next;
            // The tail must be cleared together with the head. Otherwise the next
            // QueueProgramRequest would write its link into a finished record that its requester
            // may already have freed.
            if (m_FirstRequest == nullptr)
                m_LastRequest = nullptr;
        }
        request->result = m_Device->CreateGpuProgram(request->programType, request->source, *request->output,
                                                     request->sourceSize);
        // The requester frees the record once signalled: nothing touches it after this.
        request->done.Signal();
    }
}

// A state command and its payload in one reservation when the largest payload's bytes are
// readable already; they are taken once the device has run the command.
__attribute__((always_inline)) inline bool GfxDeviceWorker::RunPeekedStateCommand()
{
    // Asks for room for the largest payload whatever the command turns out to be, since the id is
    // not known yet. Near the end of the readable bytes this can fail even for a small command,
    // which then simply goes through RunReadCommand.
    const uint8_t* peeked = m_Reader.PeekCommand(kLargestStatePayload);
    if (peeked == nullptr)
        return false;
    // Commands a little ahead were written on the calling thread's core: fetching them now hides
    // the wait for their transfer (a hint, never a fault). Only published ones, which the writer
    // no longer touches: a line it is still writing would be pulled away from it mid-write.
    if (m_Reader.GetStream().PeekReadData(1024 + 64, kStreamAlignment) != nullptr)
        __builtin_prefetch(peeked + 1024);
    int32_t command;
    std::memcpy(&command, peeked, sizeof(command));
    PeekedPayload payload{peeked + sizeof(command)};
    // Nothing has been taken from the reader at this point, so returning false lets RunReadCommand
    // read the same command again from its id.
    if (!RunStateCommand(payload, *m_Device, command))
        return false;
    // The amount covers the id and the padded payload, as the cursor stands that far past the
    // start: an id with a 4-byte flag takes 8 bytes. A command without payload takes just its id.
    m_Reader.TakePeeked(peeked, uint32_t(payload.at - peeked));
    m_LastCommand = command;
    return true;
}

void GfxDeviceWorker::RunCommand()
{
    // A true result means that a command has already been run and taken, so exactly one command is
    // handled per call, whichever path it goes through.
    if (!RunPeekedStateCommand())
        RunReadCommand();
}

void GfxDeviceWorker::RunReadCommand()
{
    const int32_t command = m_Reader.ReadCommand();
    // Ids no writer produces end in the full switch's report.
    if (!RunStateCommand(m_Reader, *m_Device, command))
    {
        // The release must follow the execution, because data blocks may be used where they lie in
        // the stream and the writer may overwrite that space once it is released.
        ExecuteCommand(command);
        if (ReleasesAtOnce(command))
            m_Reader.ReleaseReads();
    }
    // Set after the command has run, so an error reported during execution still names the command
    // before it.
    m_LastCommand = command;
}

void GfxDeviceWorker::ExecuteCommand(int32_t command)
{
    GfxDevice& device = *m_Device;
    // Each case has to read exactly the values the client wrote, in the same order, even when it
    // then skips the device call. One value too many or too few would make the reader take payload
    // bytes for the next command id.
    switch (command)
    {
    case kGfxCmdInvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmdSetMaxBufferedFrames:
        device.SetMaxBufferedFrames(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdClear:
    {
        const auto clear = m_Reader.ReadValue<GfxCmdClearPayload>();
        device.Clear(clear.clearFlags, clear.color, clear.depth, clear.stencil);
        break;
    }
    case kGfxCmdSetUserBackfaceMode:
        device.SetUserBackfaceMode(m_Reader.ReadFlag());
        break;
    case kGfxCmdSetForceCullMode:
        device.SetForceCullMode(GfxCullMode(m_Reader.ReadValue<int32_t>()));
        break;
    case kGfxCmdSetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(m_Reader.ReadFlag());
        break;
    case kGfxCmdBlendBarrier:
        device.BlendBarrier();
        break;
    case kGfxCmdCreateBlendState:
    {
        // The record belongs to the client, and this thread fills in its real state. Later set
        // commands look the state up on this same thread in stream order, so the client need not
        // wait for the creation.
        ClientBlendState* record = m_Reader.ReadPointer<ClientBlendState>();
        record->real = device.CreateBlendState(record->desc);
        break;
    }
    case kGfxCmdCreateDepthState:
    {
        ClientDepthState* record = m_Reader.ReadPointer<ClientDepthState>();
        record->real = device.CreateDepthState(record->desc);
        break;
    }
    case kGfxCmdCreateStencilState:
    {
        ClientStencilState* record = m_Reader.ReadPointer<ClientStencilState>();
        record->real = device.CreateStencilState(record->desc);
        break;
    }
    case kGfxCmdCreateRasterState:
    {
        ClientRasterState* record = m_Reader.ReadPointer<ClientRasterState>();
        record->real = device.CreateRasterState(record->desc);
        break;
    }
    case kGfxCmdSetTextures:
    {
        const auto header = m_Reader.ReadValue<GfxCmdSetTexturesHeader>();
        // A negative count is treated as 0. If the block could not be read, the count passed on is
        // 0 as well, so the device does not walk a null array.
        const int count = header.count > 0 ? header.count : 0;
        const void* bindings = ReadBufferData(uint32_t(count) * uint32_t(sizeof(GfxTextureBinding)));
        device.SetTextures(ShaderStage(header.stage), bindings != nullptr ? count : 0,
                           static_cast<const GfxTextureBinding*>(bindings));
        break;
    }
    case kGfxCmdSetTextureParams:
    {
        const auto p = m_Reader.ReadValue<GfxCmdTextureParamsPayload>();
        device.SetTextureParams(p.textureID, p.dimension, p.filter, p.wrap, p.anisotropy, p.mipBias,
                                (p.hasMips & 0xFFu) != 0, p.colorSpace, p.compareMode);
        break;
    }
    case kGfxCmdSetShaderPropertiesCopied:
    {
        const uint32_t size = m_Reader.ReadValue<uint32_t>();
        const auto* bytes = static_cast<const uint8_t*>(ReadBufferData(size));
        // The bytes are unpacked into a member that is reused from one command to the next. When
        // unpacking fails the device call is left out, but the block has been consumed and the
        // stream stays in step.
        if (bytes != nullptr && m_Properties.ReadFrom(bytes, size))
            device.SetShaderPropertiesCopied(m_Properties);
        break;
    }
    case kGfxCmdDestroySubProgram:
        device.DestroySubProgram(m_Reader.ReadPointer<ShaderSubProgram>());
        break;
    case kGfxCmdDestroyGpuProgram:
        device.DestroyGpuProgram(m_Reader.ReadPointer<GpuProgram>());
        break;
    case kGfxCmdUpdateConstantBuffer:
    {
        const auto header = m_Reader.ReadValue<GfxCmdConstantBufferHeader>();
        // The block is present just when hasData is set. Without it nothing more is read, and the
        // device receives null together with the size.
        const void* data = header.hasData != 0 ? ReadBufferData(header.size) : nullptr;
        device.UpdateConstantBuffer(header.nameID, header.size, data);
        break;
    }
    case kGfxCmdCreateIndexBuffer:
    case kGfxCmdCreateVertexBuffer:
    {
        // The wrapper was made by the client and is still empty; from this command on, RealBuffer
        // finds the device's buffer through it.
        ThreadedBuffer* wrapper = m_Reader.ReadPointer<ThreadedBuffer>();
        wrapper->real =
            command == kGfxCmdCreateIndexBuffer ? device.CreateIndexBuffer() : device.CreateVertexBuffer();
        break;
    }
    case kGfxCmdUpdateBuffer:
    {
        const auto header = m_Reader.ReadValue<GfxCmdUpdateBufferHeader>();
        const void* data = header.hasData != 0 ? ReadBufferData(header.size) : nullptr;
        device.UpdateBuffer(RealBuffer(header.buffer), header.usage, header.mode, header.size, data);
        break;
    }
    case kGfxCmdEndBufferWrite:
    {
        ThreadedBuffer* wrapper = m_Reader.ReadPointer<ThreadedBuffer>();
        const uint32_t offset = m_Reader.ReadValue<uint32_t>();
        const uint32_t size = m_Reader.ReadValue<uint32_t>();
        // The data is read as an argument, before WriteRealBuffer checks the range, so a refused
        // write has still consumed its bytes.
        WriteRealBuffer(device, wrapper->real, offset, size, ReadBufferData(size));
        break;
    }
    case kGfxCmdDeleteBuffer:
    {
        ThreadedBuffer* wrapper = m_Reader.ReadPointer<ThreadedBuffer>();
        if (wrapper->real != nullptr)
            device.DeleteBuffer(wrapper->real);
        // The wrapper is destroyed here and not on the client's side, because earlier commands in
        // the stream may still refer to it. Once the client has written this command it must not
        // use the pointer again.
        SK_DELETE(wrapper, kMemGfxThread);
        break;
    }
    case kGfxCmdDrawBuffers:
    {
        const auto header = m_Reader.ReadValue<GfxCmdDrawBuffersHeader>();
        GfxDevice::VertexStreamSource streams[kMaxDrawStreams];
        const int streamCount = header.streamCount < kMaxDrawStreams ? header.streamCount : kMaxDrawStreams;
        // Goes through the full written count, not the kept one: with 10 streams the first 8 are
        // translated and stored, and the last 2 are read and dropped so that the ranges behind
        // them are found at the right place.
        for (int i = 0; i < header.streamCount; ++i)
        {
            GfxDevice::VertexStreamSource source = m_Reader.ReadValue<GfxDevice::VertexStreamSource>();
            if (i < streamCount)
                streams[i] = {RealBuffer(source.buffer), source.stride};
        }
        const void* ranges = ReadBufferData(uint32_t(header.rangeCount) * uint32_t(sizeof(DrawBuffersRange)));
        // The index buffer, the streams and the declaration are all translated from client objects
        // to the device's own before the draw.
        device.DrawBuffers(
            RealBuffer(header.indexBuffer), streams, streamCount,
            static_cast<const DrawBuffersRange*>(ranges), header.rangeCount,
            ResolveThreadedDeclaration(device, static_cast<VertexDeclaration*>(header.declaration)),
            header.channelMask);
        break;
    }
    case kGfxCmdScheduleGeometryJobs:
    {
        // The function, the count and the job array are separate pieces read in this order. The
        // job records still name client fences and buffers, which Schedule replaces.
        const JobFunc function = m_Reader.ReadPointer<void(void*)>();
        const int32_t count = m_Reader.ReadValue<int32_t>();
        const void* jobs = ReadBufferData(uint32_t(count) * uint32_t(sizeof(GeometryBufferJob)));
        if (jobs != nullptr)
            m_GeometryJobs.Schedule(device, function, static_cast<const GeometryBufferJob*>(jobs), count);
        break;
    }
    case kGfxCmdScheduleDynamicGeometryJobs:
    {
        const auto p = m_Reader.ReadValue<GfxCmdScheduleDynamicGeometryJobsPayload>();
        DynamicVBOChunkHandle chunk;
        chunk.id = p.chunkID;
        chunk.frame = p.chunkFrame;
        // Remembers whether the device provided memory for this chunk. A following
        // kGfxCmdDrawDynamicVBOChunk tests it and draws nothing when it is false.
        m_DynamicChunkReady =
            m_GeometryJobs.ScheduleDynamic(device, p.jobFunction, p.cleanupFunction, p.jobData, p.jobs,
                                           p.jobCount, p.fence, p.topology, chunk);
        break;
    }
    case kGfxCmdEndGeometryJob:
        // This command carries the index of the fence, while scheduling carries the whole handle
        // and takes the index from it in Pair.
        m_GeometryJobs.End(device, uint32_t(m_Reader.ReadValue<int32_t>()));
        break;
    case kGfxCmdEndAllGeometryJobs:
        m_GeometryJobs.EndAll(device);
        break;
    case kGfxCmdReleaseSharedMeshData:
        device.ReleaseSharedMeshData(m_Reader.ReadPointer<ThreadSharedObject>());
        break;
    case kGfxCmdAddBatchingStats:
    {
        const auto counts = m_Reader.ReadValue<GfxCmdVector4Payload>();
        // The three counts travel in the general vector payload and are turned back into integers;
        // the fourth component is not used.
        device.AddBatchingStats(int(counts.x), int(counts.y), int(counts.z));
        break;
    }
    case kGfxCmdDiscardContents:
    {
        RenderSurfaceBase* surface = RealSurface(m_Reader.ReadPointer<RenderSurfaceBase>());
        if (surface != nullptr)
            device.DiscardContents(surface);
        break;
    }
    case kGfxCmdSetRenderTargets:
    {
        const auto setup = m_Reader.ReadValue<RenderTargetSetup>();
        // The setup names client surfaces, so it is translated to the device's surfaces here, when
        // the commands that create them have been replayed.
        device.SetRenderTargetsWithState(GfxDeviceClient::ToRealSetup(setup, device));
        break;
    }
    case kGfxCmdResolveColorSurface:
    {
        const auto pair = m_Reader.ReadValue<GfxCmdSurfacePairPayload>();
        device.ResolveColorSurface(RealSurface(pair.first), RealSurface(pair.second));
        break;
    }
    case kGfxCmdResolveDepthIntoTexture:
    {
        const auto pair = m_Reader.ReadValue<GfxCmdSurfacePairPayload>();
        device.ResolveDepthIntoTexture(RealSurface(pair.first), RealSurface(pair.second));
        break;
    }
    case kGfxCmdUpdateRenderSurfaceFlags:
    {
        const auto p = m_Reader.ReadValue<GfxCmdSurfaceFlagsPayload>();
        if (RenderSurfaceBase* surface = RealSurface(p.surface))
            device.UpdateRenderSurfaceFlags(surface, p.setBits, p.keepMask);
        break;
    }
    case kGfxCmdSetBackBufferColorDepthSurface:
    {
        const auto pair = m_Reader.ReadValue<GfxCmdSurfacePairPayload>();
        device.SetBackBufferColorDepthSurface(RealSurface(pair.first), RealSurface(pair.second));
        break;
    }
    case kGfxCmdAllocRenderSurface:
    {
        const auto p = m_Reader.ReadValue<GfxCmdAllocSurfacePayload>();
        // Writes the new surface into the client's record, where RealSurface finds it for the
        // commands that follow.
        p.surface->real = device.AllocRenderSurface(p.isColor != 0);
        break;
    }
    case kGfxCmdDeallocRenderSurface:
    {
        ClientRenderSurface* surface = m_Reader.ReadPointer<ClientRenderSurface>();
        if (surface->real != nullptr)
            device.DeallocRenderSurface(surface->real);
        // The record goes in stream order like the buffer wrappers, but it is freed as raw memory,
        // without a destructor call, even if it had no real surface.
        SK_FREE(kMemGfxThread, surface);
        break;
    }
    case kGfxCmdCreateColorRenderSurfacePlatform:
    case kGfxCmdCreateDepthRenderSurfacePlatform:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCreateSurfacePayload>();
        RenderSurfaceBase* real = p.surface->real;
        // The payload has been read in full, so leaving here does not disturb the stream.
        // Otherwise the description is copied first, because the platform call receives the real
        // surface and works from what it holds.
        if (real == nullptr)
            break;
        *real = p.desc;
        if (command == kGfxCmdCreateColorRenderSurfacePlatform)
            device.CreateColorRenderSurfacePlatform(real, p.format);
        else
            device.CreateDepthRenderSurfacePlatform(real, p.format);
        break;
    }
    case kGfxCmdDestroyRenderSurfacePlatform:
        if (RenderSurfaceBase* real = RealSurface(m_Reader.ReadPointer<RenderSurfaceBase>()))
            device.DestroyRenderSurfacePlatform(real);
        break;
    case kGfxCmdAliasRenderSurfaceTexture:
    {
        const auto p = m_Reader.ReadValue<GfxCmdAliasSurfacePayload>();
        if (RenderSurfaceBase* real = p.surface->real)
        {
            // The real surface gets its texture ID before the alias call, which receives the
            // surface and the source texture but not this ID as an argument.
            real->textureID = p.textureID;
            device.AliasRenderSurfaceTexture(real, p.sourceTextureID);
        }
        break;
    }
    case kGfxCmdCopyRenderSurfaceDesc:
    {
        const auto pair = m_Reader.ReadValue<GfxCmdSurfacePairPayload>();
        RenderSurfaceBase* destination = RealSurface(pair.first);
        RenderSurfaceBase* source = RealSurface(pair.second);
        if (destination != nullptr && source != nullptr)
            device.CopyRenderSurfaceDesc(destination, source);
        break;
    }
    case kGfxCmdSetRenderSurfaceName:
    {
        RenderSurfaceBase* surface = RealSurface(m_Reader.ReadPointer<RenderSurfaceBase>());
        // Read in a statement of its own after the surface. As arguments of one call, the two
        // reads could happen in either order, since C++ leaves that open.
        const char* name = m_Reader.ReadString();
        device.SetRenderSurfaceName(surface, name);
        break;
    }
    case kGfxCmdReadbackImage:
    {
        const auto p = m_Reader.ReadValue<GfxCmdReadbackPayload>();
        *p.result =
            device.ReadbackImage(*p.image, p.x, p.y, p.width, p.height, p.destinationX, p.destinationY);
        // The image and the result are written through pointers into the waiting caller's memory.
        // The signal has to come last: after it the caller may go on and that memory may be gone.
        m_Completion.Signal();
        break;
    }
    case kGfxCmdGrabIntoRenderTexture:
    {
        const auto p = m_Reader.ReadValue<GfxCmdGrabPayload>();
        device.GrabIntoRenderTexture(RealSurface(p.color), RealSurface(p.depth), p.x, p.y, p.width, p.height);
        break;
    }
    case kGfxCmdProcessGpuProgramRequests:
        ProcessRequests();
        break;
    case kGfxCmdSetShaders:
    {
        const auto header = m_Reader.ReadValue<GfxCmdSetShadersHeader>();
        const uint8_t* values[kShaderStageCount] = {};
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            if (header.valueSizes[stage] != 0)
                values[stage] = static_cast<const uint8_t*>(ReadBufferData(header.valueSizes[stage]));
        // Uses the interface found in SetRealDevice when the device has it; both calls receive the
        // same programs, parameters and per-stage values.
        if (m_ThreadableDevice != nullptr)
            m_ThreadableDevice->SetShadersThreadable(header.programs, header.parameters, values);
        else
            device.SetShadersMainThread(header.programs, header.parameters, values);
        break;
    }
    case kGfxCmdCallDisplayList:
    {
        ThreadedDisplayList* list = m_Reader.ReadPointer<ThreadedDisplayList>();
        // The values for this call follow the list pointer, one block per kind in ascending order,
        // and a kind without values has no block. They must be read before PushDisplayList,
        // because after it the reader delivers the list's own bytes.
        for (int kind = 0; kind < kShaderParamPatchKindCount; ++kind)
        {
            const uint32_t bytes = list->GetPatches().GetValueBytes(ShaderParamPatchKind(kind));
            if (bytes != 0)
                list->ApplyPatchValues(ShaderParamPatchKind(kind),
                                       static_cast<const uint8_t*>(ReadBufferData(bytes)));
        }
        // A call from the main stream brings its own reference; one recorded inside a list plays
        // each time that list plays and takes a reference for this playback.
        if (m_PlaybackDepth > 0)
            list->AddRef();
        // A successful push takes over the reference and the matching pop releases it. A refused
        // one leaves it here, so it has to be dropped at once.
        if (!PushDisplayList(list))
            GfxDisplayList::Release(list);
        break;
    }
    case kGfxCmdEndOfDisplayList:
        PopDisplayList();
        break;
    case kGfxCmdCreateGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* wrapper = m_Reader.ReadPointer<ThreadedGPUSkinPoseBuffer>();
        wrapper->real = device.CreateGPUSkinPoseBuffer();
        break;
    }
    case kGfxCmdDeleteGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* wrapper = m_Reader.ReadPointer<ThreadedGPUSkinPoseBuffer>();
        if (wrapper->real != nullptr)
            device.DeleteGPUSkinPoseBuffer(wrapper->real);
        // As with buffers, the wrapper's life ends in stream order, whether or not a real pose
        // buffer was ever made for it.
        SK_DELETE(wrapper, kMemGfxThread);
        break;
    }
    case kGfxCmdUpdateSkinPoseBuffer:
    {
        const auto header = m_Reader.ReadValue<GfxCmdUpdateSkinPoseHeader>();
        // The matrices are read before the buffer is tested, so a wrapper without a real buffer
        // skips the update but not the bytes.
        const void* matrices = ReadBufferData(uint32_t(header.boneCount) * uint32_t(sizeof(Matrix4x4f)));
        if (header.buffer->real != nullptr)
            device.UpdateSkinPoseBuffer(header.buffer->real, static_cast<const Matrix4x4f*>(matrices),
                                        header.boneCount);
        break;
    }
    case kGfxCmdSkinOnGPU:
    {
        const auto p = m_Reader.ReadValue<GfxCmdSkinOnGPUPayload>();
        GfxBuffer* pose =
            p.poseBuffer != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(p.poseBuffer)->real : nullptr;
        const GfxDevice::VertexStreamSource source = {RealBuffer(p.sourceBuffer), p.sourceStride};
        device.SkinOnGPU(source, RealBuffer(p.skinData), pose, RealBuffer(p.destination), p.vertexCount,
                         p.bonesPerVertex, p.channelFlags, p.flush != 0);
        break;
    }
    case kGfxCmdReleaseDynamicVBOChunk:
    {
        const auto h = m_Reader.ReadValue<GfxCmdDynamicChunkHeader>();
        DynamicVBOChunkHandle chunk;
        chunk.id = h.chunkID;
        chunk.frame = h.chunkFrame;
        // An invalid device skips the work but still consumes the data, so the stream stays in step.
        const bool valid =
            device.IsValidState() &&
            device.GetDynamicVBO().GetChunk(h.stride, h.vertexCount, h.indexCount, h.topology, chunk);
        // With a stride of 32 and 100 vertices, 3200 bytes are taken here. The index block comes
        // next and exists just for a nonzero count: 150 indices of 2 bytes make 300 bytes.
        const void* vertices = ReadBufferData(h.stride * h.vertexCount);
        if (valid && chunk.vertices != nullptr && vertices != nullptr)
            std::memcpy(chunk.vertices, vertices, size_t(h.stride) * h.vertexCount);
        if (h.indexCount != 0)
        {
            const void* indices = ReadBufferData(h.indexCount * uint32_t(sizeof(uint16_t)));
            if (valid && chunk.indices != nullptr && indices != nullptr)
                std::memcpy(chunk.indices, indices, size_t(h.indexCount) * sizeof(uint16_t));
        }
        if (valid)
            device.GetDynamicVBO().ReleaseChunk(chunk, h.vertexCount, h.indexCount);
        // Decides whether the draw commands that follow may use the chunk, until the next chunk is
        // released or scheduled.
        m_DynamicChunkReady = valid;
        break;
    }
    case kGfxCmdDrawDynamicVBOChunk:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDrawDynamicChunkPayload>();
        // The ranges are read whatever the device's state, so the stream stays in step.
        const void* ranges = p.rangeCount > 0
                                 ? ReadBufferData(uint32_t(p.rangeCount) * uint32_t(sizeof(DrawBuffersRange)))
                                 : nullptr;
        // Leaving is possible here because the ranges are already consumed. A chunk that the
        // device never received must not be drawn.
        if (!device.IsValidState() || !m_DynamicChunkReady)
            break;
        DynamicVBOChunkHandle chunk;
        chunk.id = p.chunkID;
        chunk.frame = p.chunkFrame;
        VertexDeclaration* declaration = ResolveThreadedDeclaration(device, p.declaration);
        // A positive range count draws just those ranges, and nothing if their block could not be
        // read. Without ranges the whole chunk is drawn.
        if (p.rangeCount > 0)
        {
            if (ranges != nullptr)
                device.GetDynamicVBO().DrawChunkRanges(chunk, p.channelMask, declaration,
                                                       static_cast<const DrawBuffersRange*>(ranges),
                                                       p.rangeCount);
        }
        else
            device.GetDynamicVBO().DrawChunk(chunk, p.channelMask, declaration);
        break;
    }
    case kGfxCmdUploadTexture2D:
    {
        const auto h = m_Reader.ReadValue<GfxCmdUploadTexture2DHeader>();
        const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
        device.UploadTexture2D(h.textureID, h.dimension, data, h.dataSize, h.width, h.height, h.format,
                               h.mipCount, h.uploadFlags, h.usageMode, h.colorSpace);
        break;
    }
    case kGfxCmdUploadTextureSubData2D:
    {
        const auto h = m_Reader.ReadValue<GfxCmdUploadSubData2DHeader>();
        const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
        device.UploadTextureSubData2D(h.textureID, data, h.dataSize, h.mipLevel, h.x, h.y, h.width, h.height,
                                      h.format, h.colorSpace);
        break;
    }
    case kGfxCmdUploadTextureCube:
    {
        const auto h = m_Reader.ReadValue<GfxCmdUploadTextureCubeHeader>();
        const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
        // The block is read with its total size, while the device is given the size of one face.
        device.UploadTextureCube(h.textureID, data, h.faceDataSize, h.size, h.format, h.mipCount,
                                 h.uploadFlags, h.colorSpace);
        break;
    }
    case kGfxCmdUploadTexture3D:
    {
        const auto h = m_Reader.ReadValue<GfxCmdUploadTexture3DHeader>();
        const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
        device.UploadTexture3D(h.textureID, data, h.dataSize, h.width, h.height, h.depth, h.format,
                               h.mipCount, h.uploadFlags);
        break;
    }
    case kGfxCmdDeleteTexture:
        device.DeleteTexture(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdBeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmdEndFrame:
        device.EndFrame();
        break;
    case kGfxCmdPresentFrame:
    {
        const auto present = m_Reader.ReadValue<GfxCmdPresentPayload>();
        // The hint is an extra value behind the payload. It has to be read exactly when the flag
        // announces it, or its bytes would be taken for a command.
        if ((present.flags & kPresentHasHint) != 0)
            device.PresentFrameWithHint(m_Reader.ReadValue<int32_t>());
        else
            device.PresentFrame();
        if ((present.flags & kPresentSignalsDone) != 0)
            m_PresentDone.Signal();
        // The release store makes this thread's earlier writes visible to a thread that reads the
        // frame number with acquire.
        m_PresentedFrame.store(present.frameNumber, std::memory_order_release);
        break;
    }
    case kGfxCmdFlush:
        device.Flush();
        break;
    case kGfxCmdFinish:
        device.Finish();
        // Wakes the client once the device's Finish has returned.
        m_Completion.Signal();
        break;
    case kGfxCmdInsertCPUFence:
        // The space is given back before the fence counts as passed, so a client woken by it finds
        // the space already released.
        m_Reader.ReleaseReads();
        m_PassedFence.store(NextFence(m_PassedFence.load(std::memory_order_relaxed)),
                            std::memory_order_release);
        // The new fence value must be stored before the signal. A waiter that woke first would
        // still see the old value in WaitForFence and go back to sleep with its signal used up.
        m_Fence.Signal();
        break;
    case kGfxCmdImmediateVertex:
    {
        const auto v = m_Reader.ReadValue<GfxCmdVector4Payload>();
        device.ImmediateVertex(v.x, v.y, v.z);
        break;
    }
    case kGfxCmdImmediateNormal:
    {
        const auto v = m_Reader.ReadValue<GfxCmdVector4Payload>();
        device.ImmediateNormal(v.x, v.y, v.z);
        break;
    }
    case kGfxCmdImmediateColor:
    {
        const auto v = m_Reader.ReadValue<GfxCmdVector4Payload>();
        device.ImmediateColor(v.x, v.y, v.z, v.w);
        break;
    }
    case kGfxCmdImmediateTexCoordAll:
    {
        const auto v = m_Reader.ReadValue<GfxCmdVector4Payload>();
        device.ImmediateTexCoordAll(v.x, v.y, v.z);
        break;
    }
    case kGfxCmdImmediateTexCoord:
    {
        const auto v = m_Reader.ReadValue<GfxCmdTexCoordPayload>();
        device.ImmediateTexCoord(v.unit, v.x, v.y, v.z);
        break;
    }
    case kGfxCmdImmediateBegin:
    {
        const auto begin = m_Reader.ReadValue<GfxCmdImmediateBeginPayload>();
        // The address points into a local copy of the payload, so it is valid just for the length
        // of this call. Null tells the device that no channels were given.
        device.ImmediateBegin(begin.shape, begin.hasChannels != 0 ? &begin.channels : nullptr);
        break;
    }
    case kGfxCmdImmediateFlush:
        device.ImmediateFlush();
        break;
    case kGfxCmdCaptureScreenshot:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCapturePayload>();
        *p.result = device.CaptureScreenshot(p.x, p.y, p.width, p.height, p.rgba);
        m_Completion.Signal();
        break;
    }
    case kGfxCmdResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmdBeginFrameStats:
        device.BeginFrameStats();
        break;
    case kGfxCmdEndFrameStats:
        device.EndFrameStats();
        break;
    case kGfxCmdSaveStats:
        device.SaveStats();
        break;
    case kGfxCmdRestoreStats:
        device.RestoreStats();
        break;
    case kGfxCmdSynchronizeStats:
    {
        // The device brings its counters up to date before the lock is taken, so CopyStats on
        // another thread is held up for no longer than the copy.
        device.SynchronizeStats();
        Mutex::AutoLock lock(m_StatsMutex);
        m_Stats.CopyCountersFrom(device.GetFrameStats());
        break;
    }
    case kGfxCmdSetGlobalDepthBias:
    {
        const auto bias = m_Reader.ReadValue<GfxCmdDepthBiasPayload>();
        device.SetGlobalDepthBias(bias.bias, bias.slopeBias);
        break;
    }
    case kGfxCmdSetWireframe:
        device.SetWireframe(m_Reader.ReadFlag());
        break;
    case kGfxCmdQuit:
        // Run sees the flag after this command has returned. The signal tells the waiting client
        // that the commands before this one have been replayed.
        m_Quit = true;
        m_Completion.Signal();
        break;
    case kGfxCmdNewDynamicVBOFrame:
        device.NewDynamicVBOFrame(m_Reader.ReadValue<int32_t>());
        break;
    // The id is named from the client's side: the client has let go of the device, so the worker
    // acquires it. The matching acquire command below works the other way round.
    case kGfxCmdReleaseThreadOwnership:
        // The client takes the device back: this thread owns it again.
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThread();
        m_HoldsDevice = true;
        m_Completion.Signal();
        break;
    case kGfxCmdAcquireThreadOwnership:
        // The client wants the device on its own thread.
        m_Reader.ReleaseReads();
        device.ReleaseThreadOwnership();
        m_HoldsDevice = false;
        // Signalled after the release, so the client cannot try to acquire the device while this
        // thread still owns it.
        m_Completion.Signal();
        break;
    case kGfxCmdSendPluginDeviceEvent:
        device.SendPluginDeviceEvent(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdIssuePluginEvent:
    {
        const auto callback = m_Reader.ReadPointer<void>();
        const int32_t eventID = m_Reader.ReadValue<int32_t>();
        // The callback travels as a plain pointer and is cast back to its function type here.
        // Pointer and event ID are read in separate statements to fix their order.
        device.IssuePluginEvent(reinterpret_cast<GfxDevice::PluginEventCallback>(callback), eventID);
        break;
    }
    case kGfxCmdSetStereoTarget:
        device.SetStereoTarget(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdSetStereoMode:
        device.SetStereoMode(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdSetTextureName:
    {
        // The ID gets its own statement so that it is read before the name, whatever order the
        // call's arguments are evaluated in.
        const int32_t textureID = m_Reader.ReadValue<int32_t>();
        device.SetTextureName(textureID, m_Reader.ReadString());
        break;
    }
    case kGfxCmdSetActiveDisplay:
        device.SetActiveDisplay(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdReleaseSharedTextureData:
        device.ReleaseSharedTextureData(m_Reader.ReadPointer<ThreadSharedObject>());
        break;
    case kGfxCmdReleaseAsyncCommandArg:
        device.ReleaseAsyncCommandArg(m_Reader.ReadPointer<GfxDeviceAsyncCommandArg>());
        break;
    case kGfxCmdRegisterNativeTexture:
    {
        const auto p = m_Reader.ReadValue<GfxCmdNativeTexturePayload>();
        device.RegisterNativeTexture(p.textureID, p.nativeTexture);
        break;
    }
    case kGfxCmdUnregisterNativeTexture:
        device.UnregisterNativeTexture(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdUploadTexture2DArray:
    {
        const auto h = m_Reader.ReadValue<GfxCmdUploadTexture2DArrayHeader>();
        const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
        // The block was read with its total size, but the device is given the size of one element
        // and the number of layers.
        device.UploadTexture2DArray(h.textureID, data, h.elementSize, h.width, h.height, h.depth, h.format,
                                    h.mipCount, h.uploadFlags, h.colorSpace);
        break;
    }
    case kGfxCmdUploadTextureCubeArray:
    {
        const auto h = m_Reader.ReadValue<GfxCmdUploadTextureCubeArrayHeader>();
        const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
        device.UploadTextureCubeArray(h.textureID, data, h.faceDataSize, h.cubeCount, h.size, h.format,
                                      h.mipCount, h.uploadFlags, h.colorSpace);
        break;
    }
    case kGfxCmdGenerateMips:
        if (RenderSurfaceBase* real = RealSurface(m_Reader.ReadPointer<RenderSurfaceBase>()))
            device.GenerateMips(real);
        break;
    case kGfxCmdCopyTexture:
    {
        const auto p = m_Reader.ReadValue<GfxCmdIntPairPayload>();
        device.CopyTexture(p.first, p.second);
        break;
    }
    case kGfxCmdCopyTextureElement:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCopyTextureElementPayload>();
        device.CopyTextureElement(p.source, p.sourceElement, p.sourceMip, p.destination, p.destinationElement,
                                  p.destinationMip);
        break;
    }
    case kGfxCmdCopyTextureRegion:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCopyTextureRegionPayload>();
        device.CopyTextureRegion(p.source, p.sourceElement, p.sourceMip, p.sourceX, p.sourceY, p.width,
                                 p.height, p.destination, p.destinationElement, p.destinationMip,
                                 p.destinationX, p.destinationY);
        break;
    }
    case kGfxCmdCreateSparseTexture:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCreateSparseTexturePayload>();
        *p.result = device.CreateSparseTexture(p.textureID, p.width, p.height, p.format, p.mipCount);
        // The result has been stored in the waiting client's memory before this wakes it.
        m_Completion.Signal();
        break;
    }
    case kGfxCmdUploadSparseTextureTile:
    {
        const auto h = m_Reader.ReadValue<GfxCmdSparseTileHeader>();
        const auto* data = h.hasData != 0 ? static_cast<const uint8_t*>(ReadBufferData(h.dataSize)) : nullptr;
        // A tile without data, or one whose block could not be read, is passed as null with size
        // 0, so pointer and size agree.
        device.UploadSparseTextureTile(h.textureID, h.tileX, h.tileY, h.mip, data,
                                       data != nullptr ? h.dataSize : 0, h.rowPitch);
        break;
    }
    case kGfxCmdOnBackBufferRecreated:
    {
        const auto p = m_Reader.ReadValue<GfxCmdBackBufferRecreatedPayload>();
        device.OnBackBufferRecreated(p.flags);
        // The client waits: its records are this thread's until the signal.
        for (ClientRenderSurface* record : {p.color, p.depth})
        {
            RenderSurfaceBase* real =
                record == p.color ? device.GetBackBufferColorSurface() : device.GetBackBufferDepthSurface();
            // The record may now point to a different real surface than before. The assignment
            // that follows copies the base part alone, which leaves the client's own fields, such
            // as real and backBuffer, as they are.
            record->real = real;
            if (real != nullptr)
                static_cast<RenderSurfaceBase&>(*record) = *real;
            record->backBuffer = 1;
        }
        m_Completion.Signal();
        break;
    }
    case kGfxCmdSetBufferName:
    {
        GfxBuffer* buffer = RealBuffer(m_Reader.ReadPointer<GfxBuffer>());
        const char* name = m_Reader.ReadString();
        device.SetBufferName(buffer, name);
        break;
    }
    case kGfxCmdSetGpuProgramName:
    {
        GpuProgram* program = m_Reader.ReadPointer<GpuProgram>();
        const char* name = m_Reader.ReadString();
        device.SetGpuProgramName(program, name);
        break;
    }
    case kGfxCmdSetComputeBufferData:
    {
        const auto p = m_Reader.ReadValue<GfxCmdComputeBufferValuePayload>();
        // In this command the payload's value is the number of data bytes that follow, while the
        // counter command further down uses the same payload for the counter itself.
        const void* data = ReadBufferData(p.value);
        device.SetComputeBufferData(p.id, data, data != nullptr ? p.value : 0);
        break;
    }
    case kGfxCmdGetComputeBufferData:
    {
        const auto p = m_Reader.ReadValue<GfxCmdGetComputeBufferDataPayload>();
        device.GetComputeBufferData(p.id, p.destination, p.size);
        // The device has been given the client's own memory as destination, so the client waits
        // for this before it reads there.
        m_Completion.Signal();
        break;
    }
    case kGfxCmdSetComputeBufferCounterValue:
    {
        const auto p = m_Reader.ReadValue<GfxCmdComputeBufferValuePayload>();
        device.SetComputeBufferCounterValue(p.id, p.value);
        break;
    }
    case kGfxCmdCopyComputeBufferCount:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCopyComputeBufferCountPayload>();
        device.CopyComputeBufferCount(p.source, p.destination, p.destinationOffset);
        break;
    }
    case kGfxCmdSetRandomWriteTargetTexture:
    {
        const auto p = m_Reader.ReadValue<GfxCmdIntPairPayload>();
        device.SetRandomWriteTargetTexture(p.first, p.second);
        break;
    }
    case kGfxCmdSetRandomWriteTargetBuffer:
    {
        const auto p = m_Reader.ReadValue<GfxCmdIntPairPayload>();
        device.SetRandomWriteTargetBuffer(p.first, p.second);
        break;
    }
    case kGfxCmdClearRandomWriteTargets:
        device.ClearRandomWriteTargets();
        break;
    case kGfxCmdCreateComputeProgram:
    {
        ClientComputeProgram* program = m_Reader.ReadPointer<ClientComputeProgram>();
        const uint32_t size = m_Reader.ReadValue<uint32_t>();
        const auto* code = static_cast<const uint8_t*>(ReadBufferData(size));
        // The handle is stored in the client's record for later dispatches. If the code block
        // could not be read, the size is passed as 0 so that it matches the null pointer.
        program->real = device.CreateComputeProgram(code, code != nullptr ? size : 0);
        break;
    }
    case kGfxCmdDestroyComputeProgram:
    {
        ClientComputeProgram* program = m_Reader.ReadPointer<ClientComputeProgram>();
        if (program->real != 0)
            device.DestroyComputeProgram(program->real);
        // The record is deleted here, after the commands before it in the stream that may name it.
        // A handle of 0 means there is nothing to destroy on the device.
        SK_DELETE(program, kMemGfxThread);
        break;
    }
    case kGfxCmdResolveComputeProgramResources:
    {
        const auto p = m_Reader.ReadValue<GfxCmdResolveComputeResourcesPayload>();
        device.ResolveComputeProgramResources(RealProgram(p.program), p.kernelDescription, p.refresh != 0);
        // The client waits for the resolve, as the kernel description it passed in is its own
        // memory and is in use until this point.
        m_Completion.Signal();
        break;
    }
    case kGfxCmdCreateComputeConstantBuffers:
    {
        ClientComputeConstantBuffer* records[GfxDeviceClient::kMaxComputeConstantBuffers];
        const int count = ReadConstantBufferRecords(records);
        uint32_t sizes[GfxDeviceClient::kMaxComputeConstantBuffers];
        ComputeBufferID real[GfxDeviceClient::kMaxComputeConstantBuffers] = {};
        // The sizes are gathered from the records into one array so that the device can create the
        // buffers in a single call. The new IDs start as 0 and are then written back to the
        // records by the same index.
        for (int i = 0; i < count; ++i)
            sizes[i] = records[i]->size;
        if (count > 0)
            device.CreateComputeConstantBuffers(count, sizes, real);
        for (int i = 0; i < count; ++i)
            records[i]->real = real[i];
        break;
    }
    case kGfxCmdDestroyComputeConstantBuffers:
    {
        ClientComputeConstantBuffer* records[GfxDeviceClient::kMaxComputeConstantBuffers];
        const int count = ReadConstantBufferRecords(records);
        DestroyComputeConstantBufferRecords(device, count, records);
        break;
    }
    case kGfxCmdCreateComputeBuffer:
    {
        const auto p = m_Reader.ReadValue<GfxCmdCreateComputeBufferPayload>();
        device.CreateComputeBuffer(p.id, p.count, p.stride, p.flags);
        break;
    }
    case kGfxCmdDestroyComputeBuffer:
        device.DestroyComputeBuffer(m_Reader.ReadValue<int32_t>());
        break;
    case kGfxCmdUpdateComputeConstantBuffers:
        UpdateComputeConstantBuffers();
        break;
    case kGfxCmdUpdateComputeResources:
        UpdateComputeResources();
        break;
    case kGfxCmdSetComputeProgram:
        device.SetComputeProgram(RealProgram(m_Reader.ReadPointer<ClientComputeProgram>()));
        break;
    case kGfxCmdDispatchComputeProgram:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDispatchPayload>();
        device.DispatchComputeProgram(RealProgram(p.program), p.groupsX, p.groupsY, p.groupsZ);
        break;
    }
    case kGfxCmdDispatchComputeProgramIndirect:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDispatchIndirectPayload>();
        device.DispatchComputeProgramIndirect(RealProgram(p.program), p.arguments, p.argumentOffset);
        break;
    }
    case kGfxCmdDrawNullGeometry:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDrawNullGeometryPayload>();
        device.DrawNullGeometry(p.topology, p.vertexCount, p.instanceCount);
        break;
    }
    case kGfxCmdDrawNullGeometryIndirect:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDrawNullGeometryIndirectPayload>();
        device.DrawNullGeometryIndirect(p.topology, p.arguments, p.argumentOffset);
        break;
    }
    case kGfxCmdDrawIndexedNullGeometry:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDrawIndexedNullGeometryPayload>();
        device.DrawIndexedNullGeometry(p.topology, RealBuffer(p.indexBuffer), p.indexCount, p.instanceCount,
                                       p.startIndex);
        break;
    }
    case kGfxCmdDrawIndexedNullGeometryIndirect:
    {
        const auto p = m_Reader.ReadValue<GfxCmdDrawIndexedNullGeometryIndirectPayload>();
        device.DrawIndexedNullGeometryIndirect(p.topology, RealBuffer(p.indexBuffer), p.arguments,
                                               p.argumentOffset);
        break;
    }
    case kGfxCmdForwardToOptionalModule:
    {
        const auto p = m_Reader.ReadValue<GfxCmdForwardToOptionalModulePayload>();
        device.ForwardToOptionalModule(p.value, p.argument);
        break;
    }
    case kGfxCmdAsyncResourceUpload:
    {
        const auto p = m_Reader.ReadValue<GfxCmdAsyncUploadPayload>();
        // The step may wait for file reads: the writer gets the space of what was read first.
        m_Reader.ReleaseReads();
        device.AsyncResourceUpload(p.timeSliceMs, p.bufferSizeMB);
        break;
    }
    case kGfxCmdSyncAsyncResourceUpload:
    {
        const auto p = m_Reader.ReadValue<GfxCmdSyncAsyncUploadPayload>();
        // Released before the call for the same reason as in the step above: the writer should not
        // be held up while the upload completes.
        m_Reader.ReleaseReads();
        device.SyncAsyncResourceUpload(p.textureID, p.request, p.version, p.bufferSizeMB);
        break;
    }
    default:
        // A known id this worker has no replay for: the client never writes it.
        ReportUnknownCommand(m_LastCommand, command);
        break;
    }
}

int GfxDeviceWorker::ReadConstantBufferRecords(ClientComputeConstantBuffer** records)
{
    // Fills the caller's array, which must have room for kMaxComputeConstantBuffers entries, and
    // returns how many are valid.
    const int32_t count = m_Reader.ReadValue<int32_t>();
    const int kept = count < 0 ? 0
                     : count > GfxDeviceClient::kMaxComputeConstantBuffers
                         ? GfxDeviceClient::kMaxComputeConstantBuffers
                         : count;
    // The block is read at its written length, while just the first entries up to the maximum are
    // kept: three records over the maximum are consumed and ignored. A negative count reads as an
    // empty block, and an unreadable block gives 0 records.
    const void* block = ReadBufferData(uint32_t(count > 0 ? count : 0) * uint32_t(sizeof(records[0])));
    if (block == nullptr)
        return 0;
    std::memcpy(records, block, size_t(kept) * sizeof(records[0]));
    return kept;
}

void GfxDeviceWorker::UpdateComputeConstantBuffers()
{
    const auto h = m_Reader.ReadValue<GfxCmdUpdateComputeConstantBuffersHeader>();
    const int count = h.count < 0 ? 0
                      : h.count > GfxDeviceClient::kMaxComputeConstantBuffers
                          ? GfxDeviceClient::kMaxComputeConstantBuffers
                          : h.count;
    const uint32_t arrayBytes = uint32_t(count) * uint32_t(sizeof(uint32_t));
    // Each block is copied out before the next is read: a chunked block lives in the reader's work
    // array only until the next one.
    ClientComputeConstantBuffer* records[GfxDeviceClient::kMaxComputeConstantBuffers] = {};
    if (const void* block = ReadBufferData(uint32_t(count) * uint32_t(sizeof(records[0]))))
        std::memcpy(records, block, size_t(count) * sizeof(records[0]));
    // Zeroed first, so an array whose block could not be read reaches the device as zeros and not
    // as leftover stack values. The three blocks exist only when hasArrays is set.
    uint32_t arrays[3][GfxDeviceClient::kMaxComputeConstantBuffers] = {};
    for (int a = 0; h.hasArrays != 0 && a < 3; ++a)
        if (const void* block = ReadBufferData(arrayBytes))
            std::memcpy(arrays[a], block, arrayBytes);
    // Read last of all the blocks, so it can be passed on without a copy: nothing is read after it
    // that could replace it.
    const auto* data = static_cast<const uint8_t*>(ReadBufferData(h.dataSize));
    ComputeBufferID real[GfxDeviceClient::kMaxComputeConstantBuffers];
    for (int i = 0; i < count; ++i)
        real[i] = records[i] != nullptr ? records[i]->real : 0;
    // Checked after the data block has been read, so a command without buffers still leaves the
    // stream at the next command.
    if (count == 0)
        return;
    m_Device->UpdateComputeConstantBuffers(
        count, real, h.dirtyMask, data, h.hasArrays != 0 ? arrays[0] : nullptr,
        h.hasArrays != 0 ? arrays[1] : nullptr,
        h.hasArrays != 0 ? reinterpret_cast<const int32_t*>(arrays[2]) : nullptr);
}

void GfxDeviceWorker::UpdateComputeResources()
{
    const auto h = m_Reader.ReadValue<GfxCmdUpdateComputeResourcesHeader>();
    const int textureCount = h.textureCount > 0 ? h.textureCount : 0;
    const int bufferCount = h.bufferCount > 0 ? h.bufferCount : 0;
    const int randomWriteCount = h.randomWriteCount > 0 ? h.randomWriteCount : 0;
    // Each array is copied out before the next block is read (a chunked block lives only until then).
    dynamic_array<int32_t> arrays(kMemTempAlloc);
    // The element counts in the order the arrays were written. The sixth is the optional one, and
    // the two arrays around it share its count.
    const int counts[7] = {textureCount,     textureCount,
                           bufferCount,      bufferCount,
                           randomWriteCount, h.hasRandomWriteTextureIDs != 0 ? randomWriteCount : 0,
                           randomWriteCount};
    size_t starts[7];
    for (int a = 0; a < 7; ++a)
    {
        // Positions are kept as offsets because the array may move when it grows. With 2 textures,
        // 1 buffer and 3 random-write entries the offsets are 0, 2, 4, 5, 6, 9 and 12, for 15
        // values in total; without the texture IDs the last offset is 9 and the total is 12.
        starts[a] = arrays.size();
        if (a == 5 && h.hasRandomWriteTextureIDs == 0)
            continue;
        const uint32_t bytes = uint32_t(counts[a]) * uint32_t(sizeof(int32_t));
        // New entries start as zero, so an unreadable block gives zeros of the expected length.
        arrays.resize_initialized(starts[a] + size_t(counts[a]), 0);
        if (const void* block = ReadBufferData(bytes))
            std::memcpy(arrays.data() + starts[a], block, bytes);
    }
    // Taken after the last growth, when the offsets can be turned into pointers that stay valid
    // for the call.
    const int32_t* base = arrays.data();
    m_Device->UpdateComputeResources(textureCount, base + starts[0], base + starts[1], bufferCount,
                                     base + starts[2], base + starts[3], randomWriteCount, base + starts[4],
                                     h.hasRandomWriteTextureIDs != 0 ? base + starts[5] : nullptr,
                                     base + starts[6]);
}

// ---- Geometry jobs of the client

ForwardedGeometryJobs::ForwardedGeometryJobs() : m_RealFences(kMemGfxThread), m_Jobs(kMemGfxThread) {}

uint32_t ForwardedGeometryJobs::Pair(GfxDevice& device, uint32_t clientFence)
{
    // Client handles carry an index, and the table of real fences is addressed by it. For index 4
    // and a table of 2 entries, the table grows to 5 and the new entries start as 0, which means
    // no real fence yet.
    const uint32_t index = HandlePool::GetIndex(clientFence);
    if (m_RealFences.size() <= index)
        m_RealFences.resize_initialized(size_t(index) + 1, 0u);
    uint32_t& real = m_RealFences[index];
    // Jobs of one client handle scheduled again before it ended share its entry.
    if (real == 0)
        real = device.AllocateGeometryJobFence();
    return real;
}

uint32_t ForwardedGeometryJobs::GetRealFence(uint32_t clientIndex) const
{
    // An index outside the table and an entry that has ended look the same to the caller: both
    // give 0.
    return clientIndex < m_RealFences.size() ? m_RealFences[clientIndex] : 0u;
}

void ForwardedGeometryJobs::Schedule(GfxDevice& device, JobFunc jobFunction, const GeometryBufferJob* jobs,
                                     int count)
{
    if (count <= 0)
        return;
    // Reused as working space from one call to the next. It may stay uninitialized because the
    // loop overwrites each entry in full.
    m_Jobs.resize_uninitialized(size_t(count));
    // The records come straight from the command stream, which aligns them to 4 bytes only: each
    // is copied out byte-wise before it is read.
    const auto* bytes = reinterpret_cast<const unsigned char*>(jobs);
    for (int i = 0; i < count; ++i)
    {
        GeometryBufferJob& job = m_Jobs[size_t(i)];
        std::memcpy(&job, bytes + size_t(i) * sizeof(GeometryBufferJob), sizeof(GeometryBufferJob));
        // The fence and both buffers are swapped for the device's own in the copy, so the stream's
        // bytes remain unchanged. Other job fields pass through as the client wrote them.
        job.fence = Pair(device, job.fence);
        job.vertexBuffer = RealBuffer(job.vertexBuffer);
        job.indexBuffer = RealBuffer(job.indexBuffer);
    }
    device.ScheduleGeometryJobs(jobFunction, m_Jobs.data(), count);
}

bool ForwardedGeometryJobs::ScheduleDynamic(GfxDevice& device, JobForEachFunc jobFunction,
                                            JobFunc cleanupFunction, void* jobData,
                                            DynamicGeometryJobHeader* jobs, int jobCount,
                                            uint32_t clientFence, uint32_t topology,
                                            DynamicVBOChunkHandle& chunk)
{
    device.ScheduleDynamicGeometryJobs(jobFunction, cleanupFunction, jobData, jobs, jobCount,
                                       Pair(device, clientFence), topology, chunk);
    // The chunk was handed to the device by reference, so either pointer being set means that the
    // device provided memory to fill.
    return chunk.vertices != nullptr || chunk.indices != nullptr;
}

void ForwardedGeometryJobs::End(GfxDevice& device, uint32_t clientIndex)
{
    // Ending an unknown index, or the same one twice, does nothing.
    if (clientIndex >= m_RealFences.size() || m_RealFences[clientIndex] == 0)
        return;
    const uint32_t real = m_RealFences[clientIndex];
    // The entry is cleared so that the next job scheduled under this index gets a new fence in
    // Pair and does not join the ended one.
    m_RealFences[clientIndex] = 0;
    device.EndGeometryJob(real);
}

void ForwardedGeometryJobs::EndAll(GfxDevice& device)
{
    // Forgets the pairs at once, so a later End for one of these jobs finds no entry and does not
    // reach the device with a fence that has already ended.
    m_RealFences.clear();
    device.EndAllGeometryJobs();
}
