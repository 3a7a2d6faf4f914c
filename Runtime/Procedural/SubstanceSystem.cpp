/*
 * Carries procedural jobs to the worker and brings their results back as texture data. A link
 * command parks its state in the pack list, a pack command links all parked states in one pass,
 * and a compute command turns one state into outputs; the answers come back as messages. Update
 * dispatches them, then Integrate applies the outputs to live textures and sends a fence through
 * the worker. State copies and pixels have one owner at a time: DiscardMessage frees what a
 * message still holds, so a handler that passes something on nulls the pointer first. Three
 * pending counters follow a job from queue to fence, and IsBusy reads them together.
 */
#include "Runtime/Procedural/SubstanceSystem.h"
#include <algorithm>
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kSubstanceErrorFormat = "%s Material(%s) Error Code (%u)";

namespace
{
SubstanceSystem* g_System = nullptr;

// Returns null on failure after logging it, so the caller sees the failed allocation too.
void* OnMalloc(size_t bytes, size_t, void*)
{
    void* pixels = AllocateSubstancePixels(bytes);
    if (pixels == nullptr)
        LogMessage(Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(bytes)).c_str(), 0,
                   __FILE__, __LINE__, kLogModeErrorAndScript);
    return pixels;
}

void OnRelease(void* pixels, void*)
{
    FreeWithLabel(pixels, kMemSubstance);
}

// Stores a computed output in the results under the texture of its in-flight record.
void OnOutputCompleted(SubstanceHandle*, uint32_t outputID, const SubstanceTexture& texture, void*)
{
    SubstanceSystem* system = GetSubstanceSystem();
    SubstanceResults* results = system != nullptr ? system->CurrentResults() : nullptr;
    auto& inFlight = system->GetInFlightOutputs();
    auto it = inFlight.find(outputID);
    if (results == nullptr || it == inFlight.end())
    {
        // With no result map, or an output that is not in flight, nobody will take the pixels, so
        // they are freed here.
        FreeWithLabel(texture.pixels, kMemSubstance);
        return;
    }
    SubstanceOutput& slot = (*results)[it->second.textureID];
    // The slot may already hold an output for this texture; its pixels are freed before the
    // assignment overwrites the pointer.
    FreeSubstanceOutput(slot);
    slot = {static_cast<uint8_t*>(texture.pixels),
            texture.width,
            texture.height,
            texture.pixelFormat,
            texture.channelOrder,
            texture.mipCount};
}

ProceduralMaterial* FindMaterial(int32_t id)
{
    return dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(id));
}
} // namespace

SubstanceSystem* GetSubstanceSystem()
{
    return g_System;
}

// An existing system counts as success, and the new processorUsage is then ignored. The global is
// set before Start so that Destroy can clean up after a failed start.
bool SubstanceSystem::Create(int32_t processorUsage)
{
    if (g_System != nullptr)
        return true;
    g_System = SK_NEW(SubstanceSystem, kMemSubstance)();
    if (!g_System->Start(true, processorUsage))
    {
        Destroy();
        return false;
    }
    return true;
}

bool SubstanceSystem::CreateWithoutWorker(int32_t processorUsage)
{
    if (g_System != nullptr)
        return true;
    g_System = SK_NEW(SubstanceSystem, kMemSubstance)();
    if (!g_System->Start(false, processorUsage))
    {
        Destroy();
        return false;
    }
    g_System->SetComputingEnabled(true);
    return true;
}

bool SubstanceSystem::Start(bool withWorker, int32_t processorUsage)
{
    m_ProcessorUsage = processorUsage;
    // The kit context is made before the thread runs, so the worker never sees a system without
    // one.
    const SubstanceContextCallbacks callbacks{&OnMalloc, &OnRelease, &OnOutputCompleted, this};
    if (substanceContextInit(&m_EngineContext, callbacks) != 0)
    {
        LogMessage("Failed to initialize the substance engine context", 0, __FILE__, __LINE__,
                   kLogModeErrorAndScript);
        return false;
    }
    if (!withWorker)
        return true;
    m_Worker.SetName("SubstanceWorker");
    return m_Worker.Run(&WorkerEntry, this);
}

void SubstanceSystem::Destroy()
{
    if (g_System == nullptr)
        return;
    SubstanceSystem* system = g_System;
    // The wait is skipped without a running worker, since nobody would drain the commands; the
    // destructor frees whatever is still queued.
    if (system->m_Worker.IsRunning())
    {
        system->WaitForCompletion();
        // The flag is set before the signal, so the worker that wakes from it sees the flag and
        // leaves its loop instead of draining.
        system->m_Quit.store(true);
        system->m_WorkerSemaphore.Signal();
        system->m_Worker.WaitForExit(false);
    }
    SK_DELETE(system, kMemSubstance);
    // Cleared only after the delete, so GetSubstanceSystem still answers while the destructor
    // runs.
    g_System = nullptr;
}

SubstanceSystem::~SubstanceSystem()
{
    ClearQueue(m_Commands);
    ClearQueue(m_WorkerQueue);
    ClearQueue(m_Messages);
    // States parked by link commands that no pack command has collected yet; the list owns them.
    for (ProceduralMaterialState* state : m_PackList)
        SK_DELETE(state, kMemSubstance);
    for (auto& [material, set] : m_Finished)
        for (auto& [texture, output] : set)
            FreeSubstanceOutput(output);
    for (auto& [texture, output] : m_Results)
        FreeSubstanceOutput(output);
    // Handles that materials still hold are released with them; the context goes last.
    if (m_EngineContext != nullptr)
        substanceContextRelease(m_EngineContext);
}

void* SubstanceSystem::WorkerEntry(void* self)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(self);
    SubstanceMessage enable;
    enable.type = kSubstanceMessageEnableComputing;
    system.PostMessage(std::move(enable));
    for (;;)
    {
        system.m_WorkerSemaphore.WaitForSignal();
        if (system.m_Quit.load())
            break;
        system.DispatchWorkerQueue(system.m_WorkerQueue);
        // Gives the worker queue back to the main thread, so it has to come after the drain: from
        // here on Update may swap the queue.
        system.m_WorkerBusy.store(0);
    }
    return nullptr;
}

void SubstanceSystem::DrainWorkerQueueForTesting()
{
    DispatchWorkerQueue(m_WorkerQueue);
    m_WorkerBusy.store(0);
}

// Frees what the message still owns. The state pointer is nulled, so a second call on the same
// message does not delete it twice.
void SubstanceSystem::DiscardMessage(SubstanceMessage& message)
{
    if (message.state != nullptr)
        SK_DELETE(message.state, kMemSubstance);
    message.state = nullptr;
    FreeSubstanceOutput(message.output);
}

void SubstanceSystem::ClearQueue(std::vector<SubstanceMessage>& queue)
{
    for (SubstanceMessage& message : queue)
        DiscardMessage(message);
    // The size is read before clear. A queue of 42 keeps its buffer for reuse, one of 43 or more
    // asks to give the memory back.
    const bool shrink = queue.size() >= kQueueShrinkSize;
    queue.clear();
    if (shrink)
        queue.shrink_to_fit();
}

void SubstanceSystem::Queue(SubstanceMessage&& command)
{
    if (m_Commands.capacity() == 0)
        m_Commands.reserve(1);
    m_Commands.push_back(std::move(command));
    // Commands and messages share this counter; it falls again only after the entry has been
    // handled.
    m_PendingCount.fetch_add(1);
}

// Sees only commands not yet handed to the worker. The pointer leads into the vector, so use it
// before the next Queue or Update, either of which can move the elements.
SubstanceMessage* SubstanceSystem::FindQueuedCommand(int32_t type, int32_t materialID) const
{
    for (const SubstanceMessage& command : m_Commands)
        if (command.type == type && command.materialID == materialID)
            return const_cast<SubstanceMessage*>(&command);
    return nullptr;
}

// Release commands are matched by the linked data inside their state copy, not by material, so
// materials sharing a graph find the same command.
SubstanceMessage* SubstanceSystem::FindQueuedRelease(const LinkedSubstanceData* data) const
{
    for (const SubstanceMessage& command : m_Commands)
        if (command.type == kSubstanceCommandReleaseMemory && command.state != nullptr &&
            command.state->linkedData == data)
            return const_cast<SubstanceMessage*>(&command);
    return nullptr;
}

void SubstanceSystem::LockMessagesOnWorker()
{
    for (;;)
    {
        int32_t expected = 0;
        if (m_MessageLock.compare_exchange_strong(expected, 1))
            return;
        // Announces the waiter before the second try. If that try succeeds the flag stays 1, and
        // the main thread's next release signals with nobody waiting; a later wait then returns
        // early, which the loop absorbs by trying the lock again.
        m_LockWaiter.store(1);
        // The main thread may have released between the try and the flag: try once more first.
        expected = 0;
        if (m_MessageLock.compare_exchange_strong(expected, 1))
            return;
        m_LockWaitSemaphore.WaitForSignal(1000000);
    }
}

// No signal is needed, because the main thread never blocks on this lock; it tries again in its
// next Update.
void SubstanceSystem::UnlockMessagesOnWorker()
{
    m_MessageLock.store(0);
}

// The lock is not recursive: calling this while the calling thread already holds it would wait for
// ever.
void SubstanceSystem::PostMessage(SubstanceMessage&& message)
{
    LockMessagesOnWorker();
    m_Messages.push_back(std::move(message));
    // Raised under the lock, so the dispatcher cannot lower the count for this message before it
    // was raised.
    m_PendingCount.fetch_add(1);
    UnlockMessagesOnWorker();
}

void SubstanceSystem::PostError(int32_t materialID, uint32_t code, const char* text)
{
    SubstanceMessage message;
    message.type = kSubstanceMessageError;
    message.materialID = materialID;
    message.code = code;
    message.text = text;
    PostMessage(std::move(message));
}

void SubstanceSystem::AddAnimated(int32_t materialID)
{
    if (std::find(m_Animated.begin(), m_Animated.end(), materialID) == m_Animated.end())
        m_Animated.push_back(materialID);
}

void SubstanceSystem::RemoveAnimated(int32_t materialID)
{
    m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), materialID), m_Animated.end());
}

// Returns a copy, so the caller can walk the set without holding the mutex. An unknown handle
// gives an empty set.
std::set<int32_t> SubstanceSystem::GetHandleUsers(SubstanceHandle* handle) const
{
    Mutex::AutoLock lock(m_UsersMutex);
    auto it = m_HandleUsers.find(handle);
    return it != m_HandleUsers.end() ? it->second : std::set<int32_t>();
}

void SubstanceSystem::AddHandleUser(SubstanceHandle* handle, int32_t materialID)
{
    Mutex::AutoLock lock(m_UsersMutex);
    m_HandleUsers[handle].insert(materialID);
}

// The handle's entry stays even when its set becomes empty; ForgetHandle removes it.
void SubstanceSystem::RemoveHandleUser(SubstanceHandle* handle, int32_t materialID)
{
    Mutex::AutoLock lock(m_UsersMutex);
    auto it = m_HandleUsers.find(handle);
    if (it != m_HandleUsers.end())
        it->second.erase(materialID);
}

void SubstanceSystem::ForgetHandle(SubstanceHandle* handle)
{
    Mutex::AutoLock lock(m_UsersMutex);
    m_HandleUsers.erase(handle);
}

// The reads follow the path of a result: queued entry, finished output, then fence.
bool SubstanceSystem::IsBusy() const
{
    return m_PendingCount.load() > 0 || m_PendingOutputs.load() > 0 || m_PendingFences.load() > 0;
}

void SubstanceSystem::WaitForCompletion()
{
    m_Waiting.store(true);
    while (IsBusy())
    {
        // On the main thread the wait has to pump Update itself, since only Update hands over
        // commands and dispatches messages. Any other thread just sleeps and relies on the main
        // thread to keep updating. The waiting flag holds back animation so that it adds no work
        // meanwhile.
        if (CurrentThread::IsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false);
}

void SubstanceSystem::AddFinishedOutput(int32_t materialID, int32_t textureID, const SubstanceOutput& output)
{
    m_Finished[materialID].emplace_back(textureID, output);
    m_PendingOutputs.fetch_add(1);
}

// Runs with the message lock held by Update. Nothing called from the loop may post a message, as
// that would wait for the lock this thread holds.
void SubstanceSystem::DispatchMessages()
{
    std::vector<SubstanceMessage> messages;
    messages.swap(m_Messages);
    for (SubstanceMessage& message : messages)
    {
        // These two types need no live material: the handle user is recorded by id alone.
        ProceduralMaterial* material =
            message.type == kSubstanceMessageEnableComputing || message.type == kSubstanceMessageHandleUser
                ? nullptr
                : FindMaterial(message.materialID);
        switch (message.type)
        {
        case kSubstanceMessageHandleUser:
            AddHandleUser(message.handle, message.materialID);
            break;
        case kSubstanceMessageError:
            LogMessage(Format(kSubstanceErrorFormat, message.text.c_str(),
                              material != nullptr ? material->GetName() : "INVALID", message.code)
                           .c_str(),
                       0, __FILE__, __LINE__, kLogModeErrorAndScript, message.materialID);
            break;
        case kSubstanceMessageEnableComputing:
            SetComputingEnabled(true);
            break;
        case kSubstanceMessageGenerateAfterLink:
            if (material != nullptr)
                material->QueueSubstance(true);
            break;
        case kSubstanceMessageLinked:
            if (material != nullptr && message.state != nullptr)
            {
                material->TakeStateBack(*message.state);
                // The state has been taken back, so the copy is freed before more work is queued;
                // the discard at the end of the loop then finds a null state.
                DiscardMessage(message);
                material->QueueSubstance(false);
            }
            break;
        case kSubstanceMessageStateBack:
            if (material != nullptr && message.state != nullptr)
                material->TakeStateBack(*message.state);
            break;
        case kSubstanceMessageOutput:
            m_Finished[message.materialID].emplace_back(message.textureID, message.output);
            // The finished set owns the pixels now; without this the discard below would free them
            // before Integrate uses them.
            message.output.pixels = nullptr;
            // Raised before the message count falls below, so IsBusy has no gap between message
            // and finished output.
            m_PendingOutputs.fetch_add(1);
            break;
        case kSubstanceMessageNoResult:
            if (material != nullptr)
                material->LowerPendingGenerations();
            break;
        default:
            break;
        }
        DiscardMessage(message);
        m_PendingCount.fetch_sub(1);
    }
    const bool shrink = messages.size() >= kQueueShrinkSize;
    messages.clear();
    // Hands the emptied buffer back to keep its capacity; after a large batch it is left to die
    // with the local vector.
    if (!shrink && m_Messages.empty())
        m_Messages.swap(messages);
}

void SubstanceSystem::DispatchWorkerQueue(std::vector<SubstanceMessage>& queue)
{
    for (SubstanceMessage& command : queue)
    {
        switch (command.type)
        {
        case kSubstanceCommandReleaseMemory:
            if (command.state != nullptr)
                SetMemoryBudget(command.state->linkedData, false);
            break;
        case kSubstanceCommandPack:
            // Links what the link commands before it have parked; a link command that comes later
            // waits for the next pack.
            Pack();
            break;
        case kSubstanceCommandCompute:
            Compute(command.state);
            // Compute has taken the state and may already have posted it back, so the discard
            // below must not delete it.
            command.state = nullptr;
            break;
        case kSubstanceCommandLink:
            m_PackList.push_back(command.state);
            command.state = nullptr;
            break;
        case kSubstanceCommandReleaseHandle:
            substanceHandleRelease(command.handle);
            break;
        case kSubstanceCommandFence:
            // Waiting here holds back the commands behind the fence, not the main thread. Without
            // a device the counter still falls, or IsBusy would stay true.
            if (GfxDevice* device = GetGfxDevice())
                device->WaitOnCPUFence(command.fence);
            m_PendingFences.fetch_sub(1);
            break;
        default:
            break;
        }
        DiscardMessage(command);
        // Lowered after the command has run and posted its answers, so the count cannot touch zero
        // between a command and its messages.
        m_PendingCount.fetch_sub(1);
    }
    ClearQueue(queue);
}

// Sorts the linked states into two answers. Broken ones, and lazy ones that nobody requested while
// the world plays, only go back; the others are reported as linked, which also queues their
// generation. A lazy material outside play mode therefore takes the linked path.
void SubstanceSystem::Pack()
{
    if (m_PackList.empty())
        return;
    PackSubstances(m_PackList);
    bool generate = false;
    const bool playing = IsWorldPlaying();
    int32_t lastID = 0;
    for (ProceduralMaterialState* state : m_PackList)
    {
        lastID = state->ownerID;
        SubstanceMessage message;
        message.materialID = state->ownerID;
        message.state = state;
        const bool lazy = IsLazyLoadingBehavior(state->loadingBehavior);
        if (state->IsBroken() || (playing && lazy && (state->flags & kProceduralGenerationRequested) == 0))
            message.type = kSubstanceMessageStateBack;
        else
        {
            message.type = kSubstanceMessageLinked;
            if (!lazy)
                generate = true;
        }
        // The message owns the state from here and the main thread may free it at once, so the
        // state is not touched afterwards.
        PostMessage(std::move(message));
    }
    // Posted after all the states, so they are back with their materials when it is dispatched.
    if (generate)
    {
        SubstanceMessage message;
        message.type = kSubstanceMessageGenerateAfterLink;
        message.materialID = lastID;
        PostMessage(std::move(message));
    }
    // Drops only the pointers; the states left with their messages.
    m_PackList.clear();
}

void SubstanceSystem::Compute(ProceduralMaterialState* state)
{
    if (state == nullptr)
        return;
    // Copied first because the state is deleted or handed over before the id is last used.
    const int32_t materialID = state->ownerID;
    if (!IsComputingEnabled())
    {
        SubstanceMessage message;
        message.type = kSubstanceMessageNoResult;
        message.materialID = materialID;
        PostMessage(std::move(message));
        SK_DELETE(state, kMemSubstance);
        return;
    }
    m_Results.clear();
    const bool done = ComputeMaterial(*state, m_Results);
    // One lock covers the whole answer, so the main thread gets the state and all outputs in one
    // dispatch and never integrates half a set. The state goes first because Integrate reads the
    // material's flags. PostMessage cannot be used here, as it takes the same lock.
    LockMessagesOnWorker();
    SubstanceMessage back;
    back.type = kSubstanceMessageStateBack;
    back.materialID = materialID;
    back.state = state;
    m_Messages.push_back(std::move(back));
    m_PendingCount.fetch_add(1);
    if (done && !m_Results.empty())
        for (auto& [textureID, output] : m_Results)
        {
            SubstanceMessage message;
            message.type = kSubstanceMessageOutput;
            message.materialID = materialID;
            message.textureID = textureID;
            message.output = output;
            // The message owns the pixels now; the results map must not keep a second pointer to
            // them.
            output.pixels = nullptr;
            m_Messages.push_back(std::move(message));
            m_PendingCount.fetch_add(1);
        }
    else
    {
        SubstanceMessage message;
        message.type = kSubstanceMessageNoResult;
        message.materialID = materialID;
        m_Messages.push_back(std::move(message));
        m_PendingCount.fetch_add(1);
    }
    UnlockMessagesOnWorker();
    m_Results.clear();
}

// Sets beyond the frame limit stay for later calls: 100 waiting materials take three, with 40, 40
// and 20 sets. A set whose material is gone is freed but still counts towards the limit.
void SubstanceSystem::Integrate()
{
    int32_t integrated = 0;
    while (integrated < kMaxResultSetsPerFrame && !m_Finished.empty())
    {
        auto set = m_Finished.begin();
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(set->first));
        if (material == nullptr)
        {
            m_PendingOutputs.fetch_sub(int32_t(set->second.size()));
            for (auto& [textureID, output] : set->second)
                FreeSubstanceOutput(output);
        }
        else
        {
            for (auto& [textureID, output] : set->second)
            {
                if (auto* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(textureID)))
                    texture->ApplyGeneratedOutput(output);
                // Freed whether or not the texture still exists, so applying an output must not
                // keep the pointer.
                FreeSubstanceOutput(output);
                m_PendingOutputs.fetch_sub(1);
            }
            ProceduralMaterialState& state = material->GetState();
            if ((state.flags & kProceduralAwaitingIntegration) != 0)
            {
                // Clearing the flag with the count makes sure that one raised integration is
                // lowered once, even if further sets arrive.
                state.flags &= ~kProceduralAwaitingIntegration;
                if (state.linkedData != nullptr)
                    state.linkedData->integrations.fetch_sub(1);
            }
            material->LowerPendingGenerations();
        }
        m_Finished.erase(set);
        ++integrated;
    }
    // The fence waits until no output is left. With 45 sets, the first call applies 40 and sends
    // none; the second applies 5 and queues it. IsBusy then stays true until the worker has passed
    // the fence.
    if (integrated > 0 && m_PendingOutputs.load() == 0)
    {
        SubstanceMessage command;
        command.type = kSubstanceCommandFence;
        GfxDevice* device = GetGfxDevice();
        command.fence = device != nullptr ? device->InsertCPUFence() : 0;
        m_PendingFences.fetch_add(1);
        Queue(std::move(command));
    }
}

bool SubstanceSystem::TryTakeMessageLock()
{
    int32_t unlocked = 0;
    return m_MessageLock.compare_exchange_strong(unlocked, 1);
}

void SubstanceSystem::ReleaseMessageLock()
{
    // The lock is opened before the waiter flag is read. Either this thread sees the flag and
    // signals, or the worker's second try finds the lock free; the other order could leave the
    // worker asleep until its timeout.
    m_MessageLock.store(0);
    int32_t waiter = 1;
    if (m_LockWaiter.compare_exchange_strong(waiter, 0))
        m_LockWaitSemaphore.Signal();
}

// The order matters: messages are dispatched before the queue swap, so commands queued by their
// handlers can leave in the same frame, while those from animation and Integrate wait for the next
// one.
void SubstanceSystem::Update(bool noAnimation)
{
    // Taking the counter down to 0 folds several requests into one: three raised links give a
    // single pack command, queued behind the link commands already waiting.
    if (m_PendingLinks.exchange(0) > 0)
    {
        SubstanceMessage pack;
        pack.type = kSubstanceCommandPack;
        Queue(std::move(pack));
    }
    // If the worker holds the lock, the messages simply stay until the next Update.
    if (TryTakeMessageLock())
    {
        DispatchMessages();
        ReleaseMessageLock();
    }
    int32_t idle = 0;
    // The flag is taken only when there is something to send. While the worker is still draining,
    // new commands keep collecting here.
    if (!m_Commands.empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        // The worker left its queue empty, so the swap also gives the main thread an empty buffer
        // to refill.
        m_Commands.swap(m_WorkerQueue);
        if (m_Worker.IsRunning())
            m_WorkerSemaphore.Signal();
    }
    if (!m_Waiting.load() && !noAnimation && IsWorldPlaying())
    {
        ITimeClocks* clocks = GetITimeClocks();
        const float time = clocks != nullptr ? float(clocks->GetFrameTime()) : 0.0f;
        for (size_t i = 0; i < m_Animated.size();)
        {
            if (ProceduralMaterial* material = FindMaterial(m_Animated[i]))
            {
                material->UpdateAnimatedTime(time);
                ++i;
            }
            else
                m_Animated.erase(m_Animated.begin() + ptrdiff_t(i));
        }
    }
    Integrate();
}
