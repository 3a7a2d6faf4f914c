/*
 * Links the graphs of a set of materials, opens the result as an engine handle, and computes a
 * material's images from it. PackSubstances pushes assemblies to the linker, has ShuffleOutputs
 * create channel-arranged outputs, gets the binary from ObtainLinkedData and gives the surviving
 * states one counted LinkedSubstanceData. ComputeMaterial tries the cache, makes that data
 * current, pushes values and then hints, computes, and writes the cache. Packing has to come
 * first, as without a handle the cache is the sole source of images. Link failures stay with a
 * state as kProceduralBroken, which both functions test.
 */
#include "Runtime/Procedural/SubstanceLinker.h"
#include <algorithm>
#include <cstring>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Procedural/ProceduralCache.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The state being pushed, read by the collision callback (one pass at a time, on the worker).
ProceduralMaterialState* g_PushedState = nullptr;

void LogLinkError(const char* text, int32_t materialID)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeErrorAndScript, materialID);
}

void LogLinkWarning(const char* text, int32_t materialID)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeWarning, materialID);
}

// With kProceduralFixedSizeAndSeed these two inputs become constants at link time. PackSubstances
// therefore accepts their absence from the linked graph, and PushInputs never sends their values.
bool IsFixedInput(const ProceduralMaterialState& state, const SubstanceInput& input)
{
    return (state.flags & kProceduralFixedSizeAndSeed) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

// The linker calls this when an identifier being pushed is already taken and gets a new one.
// Matching uses the package identifiers, which stay unchanged, and the new number goes into the
// linked half: package output 5 renumbered to 12 keeps 5 in the high 32 bits and gets 12 in the
// low ones.
void OnCollision(SubstanceLinkerContext*, uint32_t kind, uint32_t previousID, uint32_t nextID)
{
    ProceduralMaterialState* state = g_PushedState;
    if (state == nullptr)
        return;
    if (kind == 0)
    {
        // There is no early exit here, because several records may take their alpha from the same
        // output.
        for (ProceduralOutputRecord& record : state->outputs)
        {
            if (record.PackageOutputID() == previousID)
                record.SetLinkedOutputID(nextID);
            if (record.PackageAlphaSourceID() == previousID)
                record.SetLinkedAlphaSourceID(nextID);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : state->inputs)
            if (input.internalIdentifier == previousID)
            {
                input.runtimeIdentifier = nextID;
                break;
            }
    }
}

// Owns one linker context and its handle for the length of a pass. It must not be copied, since
// both copies would release the same pointers.
struct LinkerPass
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    ~LinkerPass() { Release(); }
    void Release()
    {
        // The handle was created from the context, so it goes first. Nulling both pointers lets
        // PackSubstances release early and the destructor run again without a second release.
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        handle = nullptr;
        context = nullptr;
    }
    bool Init(bool withCallback)
    {
        // The chain stops at the first failure. Whatever was created by then is still in the
        // members, and the destructor releases it.
        return substanceLinkerContextInit(&context, kSubstanceLinkerAPIVersion, kSubstanceLinkerEngineID) ==
                   0 &&
               (!withCallback || substanceLinkerContextSetCallback(
                                     context, kSubstanceLinkerCallbackUIDCollision, &OnCollision) == 0) &&
               substanceLinkerHandleInit(&handle, context) == 0;
    }
};

void MarkBroken(std::vector<ProceduralMaterialState*>& states)
{
    for (ProceduralMaterialState* state : states)
        state->flags |= kProceduralBroken;
}

// Gives the inputs their package identifiers from a separate link of the assembly alone.
bool ResolveInputIdentifiers(ProceduralMaterialState& state)
{
    SubstanceSystem* system = GetSubstanceSystem();
    LinkerPass pass;
    const void* data = nullptr;
    size_t size = 0;
    const std::string& assembly = state.packageData->assembly;
    // This pass has no collision callback, so linking the assembly alone cannot renumber the
    // identifiers of the state in g_PushedState.
    if (!pass.Init(false) ||
        substanceLinkerHandlePushAssemblyMemory(pass.handle, assembly.data(), assembly.size()) != 0 ||
        substanceLinkerHandleLink(pass.handle, &data, &size) != 0)
    {
        LogLinkError("Failed to initialize substance linker", state.ownerID);
        return false;
    }
    SubstanceHandle* engine = nullptr;
    if (system != nullptr &&
        substanceHandleInit(&engine, system->GetEngineContext(), data, size, nullptr) == 0)
    {
        // internalIndex still counts inputs in the package's own graph here. PackSubstances later
        // overwrites it with the index in the combined graph, so this lookup has to run before
        // that.
        for (SubstanceInput& input : state.inputs)
        {
            SubstanceInputDescription description{};
            if (substanceHandleGetInputDesc(engine, input.internalIndex, &description) == 0)
                input.internalIdentifier = description.identifier;
        }
        // The engine handle goes before the pass leaves scope, because the linked bytes it was
        // opened on come from the linker handle.
        substanceHandleRelease(engine);
    }
    return true;
}

// The linked graph for the packed states, or null (states marked broken by the caller).
bool ObtainLinkedData(LinkerPass& pass, std::vector<ProceduralMaterialState*>& packed,
                      LinkedSubstanceData& record)
{
    ProceduralMaterialState& first = *packed.front();
    SubstancePackageData* package = first.packageData;
    // A linked binary can be kept under a prototype name only if it holds that one graph, so
    // sharing needs exactly one packed state as well as the flag.
    const bool sharedOne =
        packed.size() == 1 && (first.flags & kProceduralSharedLinkedData) != 0 && package != nullptr;
    if (sharedOne)
    {
        auto kept = package->linkedByPrototype.find(first.prototypeName);
        if (kept != package->linkedByPrototype.end())
        {
            // The record points into the package's map and owns no bytes, so the map entry has to
            // outlive the record's use of it.
            record.data = &kept->second;
            record.dataNotOwned = true;
            return true;
        }
    }
    const void* data = nullptr;
    size_t size = 0;
    if (substanceLinkerHandleLink(pass.handle, &data, &size) != 0)
    {
        LogLinkError("Failed to pack substances (substanceLinkerHandleLink)", first.ownerID);
        return false;
    }
    // The bytes are copied because PackSubstances releases the linker before it opens the engine
    // handle on them.
    const std::string binary(static_cast<const char*>(data), size);
    if (sharedOne)
    {
        auto [it, inserted] = package->linkedByPrototype.emplace(first.prototypeName, binary);
        if (inserted)
        {
            record.data = &it->second;
            record.dataNotOwned = true;
            return true;
        }
        // If the name already has an entry, that entry stays as it is and the record falls through
        // to its own copy of the new binary.
        LogLinkWarning("Trying to save linked substance data to a package that already has it",
                       first.ownerID);
        LogLinkWarning(
            Format("Failed to save SBSBIN data for material %s", first.prototypeName.c_str()).c_str(),
            first.ownerID);
    }
    record.ownedData = binary;
    record.data = &record.ownedData;
    return true;
}
} // namespace

// Levels 0 to 2 give 64, 128 and 256 MiB in bytes, level 3 gives 0, and any other level gives 1.
// SetMemoryBudget tests for that 1 and replaces it while the data is active.
uint32_t SubstanceMemoryBudget(int32_t level)
{
    switch (level)
    {
    case 0:
        return 64u << 20;
    case 1:
        return 128u << 20;
    case 2:
        return 256u << 20;
    case 3:
        return 0;
    default:
        return 1;
    }
}

// Drops one user and destroys the record with the last one. fetch_sub returns the count from
// before the call, so a result of 2 leaves one user and 1 means this caller has to clean up.
void ReleaseLinkedDataUser(LinkedSubstanceData* data)
{
    if (data == nullptr || data->users.fetch_sub(1) != 1)
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
    {
        if (data->handle != nullptr)
            system->ForgetHandle(data->handle);
        // The exchange clears the current pointer only if it still names this record; a different
        // record made current in the meantime is left alone.
        LinkedSubstanceData* expected = data;
        system->CurrentLinkedData().compare_exchange_strong(expected, nullptr);
    }
    if (data->handle != nullptr)
    {
        // While the worker is busy the main thread does not release the handle itself but queues
        // the release as a command. In the other cases the handle is released on the spot. The
        // record is deleted either way, so the command carries the handle and not the record.
        if (system != nullptr && CurrentThread::IsMainThread() && system->IsWorkerBusy())
        {
            SubstanceMessage command;
            command.type = kSubstanceCommandReleaseHandle;
            command.handle = data->handle;
            system->Queue(std::move(command));
        }
        else
            substanceHandleRelease(data->handle);
    }
    SK_DELETE(data, kMemSubstance);
}

// Describes where the four channels of an output come from. A level pair of 0 to 1 passes a
// channel through and 1 to 0 reverses it; levelsUsed is set when at least one channel is reversed.
void BuildShuffleDescription(const ProceduralOutputRecord& record, SubstanceShuffleDescription& out)
{
    SubstanceChannelSource channels[4];
    const uint32_t self = record.LinkedOutputID();
    uint32_t levelsUsed = 0;
    auto set = [&](int index, uint32_t id, uint32_t channel, float low, float high) {
        channels[index] = {id, channel, low, high};
    };
    // Mode 3 puts the reversed channel 1 into the first three channels and channel 0 into the
    // fourth, so an input of (0.2, 0.7, x, x) gives (0.3, 0.3, 0.3, 0.2).
    if (record.normalMapMode == 3)
    {
        for (int c = 0; c < 3; ++c)
            set(c, self, 1, 1.0f, 0.0f);
        set(3, self, 0, 0.0f, 1.0f);
        levelsUsed = 1;
    }
    else if (record.normalMapMode == 4)
    {
        set(0, self, 0, 0.0f, 1.0f);
        set(1, self, 1, 1.0f, 0.0f);
        set(2, self, 2, 0.0f, 1.0f);
        set(3, self, 3, 0.0f, 1.0f);
        levelsUsed = 1;
    }
    else
    {
        for (int c = 0; c < 3; ++c)
            set(c, self, uint32_t(c), 0.0f, 1.0f);
        // Both the setting and a linked identifier are needed to read alpha from another output;
        // otherwise the output serves as its own source. A grayscale source is read from channel
        // 0, any other from channel 3.
        const bool fromSource = record.alphaSource != 0 && record.LinkedAlphaSourceID() != 0;
        set(3, fromSource ? record.LinkedAlphaSourceID() : self, record.alphaSourceIsGrayscale ? 0u : 3u,
            0.0f, 1.0f);
        if (record.alphaSourceIsInverted)
        {
            channels[3].levelLow = 1.0f;
            channels[3].levelHigh = 0.0f;
            levelsUsed = 1;
        }
    }
    // ARGB32 keeps alpha first.
    static const int kOrder[4] = {0, 1, 2, 3};
    static const int kAlphaFirst[4] = {1, 2, 3, 0};
    // The tables give the target slot of each channel. For format 5, channel 0 goes to slot 1 and
    // channel 3, the alpha, goes to slot 0.
    const int* order = record.generationFormat == 5 ? kAlphaFirst : kOrder;
    for (int c = 0; c < 4; ++c)
        out.channels[order[c]] = channels[c];
    out.levelsUsed = levelsUsed;
}

// Replaces each output with a newly created one that has the wanted format, mip levels and channel
// order. It must follow the assembly push, because the descriptions use linked identifiers that a
// collision may have changed. The first linker error is returned at once, which leaves the later
// records without a new output.
int ShuffleOutputs(SubstanceLinkerHandle* handle, std::vector<ProceduralOutputRecord>& outputs,
                   std::vector<SubstanceInput>& inputs)
{
    for (ProceduralOutputRecord& record : outputs)
    {
        // The identifier from before the replacement is kept for the selection loop in
        // PackSubstances, since SetLinkedOutputID below overwrites it.
        record.selectedOutputID = record.LinkedOutputID();
        SubstanceShuffleDescription description{};
        BuildShuffleDescription(record, description);
        uint32_t created = 0;
        if (const int code = substanceLinkerHandleCreateOutputEx(
                handle, &created, KitFormatFromGenerationFormat(record.generationFormat),
                uint32_t(record.mipmaps), 2, &description))
            return code;
        record.SetLinkedOutputID(created);
        // An output that borrows its alpha also changes when the source does. If an input alters
        // output 7 and output 3 takes its alpha from 7, the input's list grows from {7} to {3, 7},
        // and PushOutputs then requests both.
        if (record.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.AltersTexture(record.PackageAlphaSourceID()))
                    input.AddAlteredTexture(record.PackageOutputID());
    }
    return 0;
}

// Packs all usable states into one linked graph. A state that fails on its own is marked broken
// and left out while the rest go on; a failure of the shared link or handle breaks all states
// still packed.
void PackSubstances(std::vector<ProceduralMaterialState*>& states)
{
    SubstanceSystem* system = GetSubstanceSystem();
    LinkerPass pass;
    if (!pass.Init(true))
    {
        LogLinkError("Failed to initialize substance linker", 0);
        MarkBroken(states);
        return;
    }
    std::vector<ProceduralMaterialState*> packed;
    for (ProceduralMaterialState* state : states)
    {
        if (state->IsBroken() || state->loadingBehavior == kProceduralLoadingBakeAndDiscard)
            continue;
        if (state->packageData == nullptr)
        {
            state->flags |= kProceduralBroken;
            continue;
        }
        // The callback needs the target state before the push below, and the linked identifiers
        // must already hold their package values, because a collision overwrites just the ones it
        // renumbers. Setting them after the push would undo the renumbering.
        g_PushedState = state;
        for (ProceduralOutputRecord& record : state->outputs)
            record.SetLinkedOutputID(record.PackageOutputID());
        // The first input stands for the whole list: a zero identifier there means that the
        // identifiers still have to be read from the package's graph.
        if (!state->inputs.empty() && state->inputs.front().internalIdentifier == 0 &&
            !ResolveInputIdentifiers(*state))
        {
            state->flags |= kProceduralBroken;
            continue;
        }
        for (SubstanceInput& input : state->inputs)
            input.runtimeIdentifier = input.internalIdentifier;
        for (ProceduralOutputRecord& record : state->outputs)
            record.SetLinkedAlphaSourceID(record.PackageAlphaSourceID());
        SubstancePackageData& package = *state->packageData;
        // One push brings in all graphs of a package, so another copy is needed only when the same
        // graph is used again. For materials with prototypes A, B and A, the assembly is pushed
        // for the first A, skipped for B and pushed again for the second A, whose identifiers then
        // collide and are renumbered.
        if (!package.pushedInPass || package.pushedNames.count(state->prototypeName) != 0)
        {
            if (substanceLinkerHandlePushAssemblyMemory(pass.handle, package.assembly.data(),
                                                        package.assembly.size()) != 0)
            {
                LogLinkError("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)",
                             state->ownerID);
                state->flags |= kProceduralBroken;
                continue;
            }
        }
        package.pushedInPass = true;
        package.pushedNames.insert(state->prototypeName);
        if (const int code = ShuffleOutputs(pass.handle, state->outputs, state->inputs))
        {
            LogLinkError(Format("Failed to pack substance (ShuffleOutputs, %d)", code).c_str(),
                         state->ownerID);
            state->flags |= kProceduralBroken;
            continue;
        }
        if ((state->flags & kProceduralFixedSizeAndSeed) != 0)
            for (SubstanceInput& input : state->inputs)
            {
                if (!IsFixedInput(*state, input))
                    continue;
                // The stored floats are cut to integers, so 9.0 becomes 9. The runtime identifier
                // is used because a collision may have renamed the input during the push.
                const int32_t values[4] = {int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                                           int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                if (substanceLinkerHandleSetInputConstant(pass.handle, input.runtimeIdentifier, values) != 0)
                    break;
            }
        packed.push_back(state);
    }
    g_PushedState = nullptr;
    // The marks live in the package and would outlast this pass. If they stayed, the next pass
    // would take the assembly as already pushed to its new linker handle. All states are visited,
    // not just the packed ones, because a state may be dropped after its package was marked.
    auto clearPushed = [&]
    {
        for (ProceduralMaterialState* state : states)
            if (state->packageData != nullptr)
            {
                state->packageData->pushedInPass = false;
                state->packageData->pushedNames.clear();
            }
    };
    if (packed.empty())
        return clearPushed();
    if (substanceLinkerHandleSelectOutputs(pass.handle, 2, 0) != 0)
    {
        LogLinkError("Failed to pack substances (substanceLinkerHandleSelectOutputs)",
                     packed.front()->ownerID);
        MarkBroken(packed);
        return clearPushed();
    }
    // Going backwards lets a failed state be erased without moving those not yet visited: removing
    // index 2 of 4 shifts only index 3, which is already done. The break is needed because the
    // erase ends the validity of the list being walked for this index.
    for (size_t i = packed.size(); i-- > 0;)
        for (const ProceduralOutputRecord& record : packed[i]->outputs)
            if (const int code = substanceLinkerHandleSelectOutputs(pass.handle, 1, record.selectedOutputID))
            {
                LogLinkError(
                    Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", code).c_str(),
                    packed[i]->ownerID);
                packed[i]->flags |= kProceduralBroken;
                packed.erase(packed.begin() + ptrdiff_t(i));
                break;
            }
    if (packed.empty())
        return clearPushed();
    LinkedSubstanceData* record = SK_NEW_MAYFAIL(LinkedSubstanceData, kMemSubstance)();
    if (record == nullptr)
    {
        LogLinkError("Could not allocate memory for Substance data (PackSubstances)",
                     packed.front()->ownerID);
        MarkBroken(packed);
        return clearPushed();
    }
    if (!ObtainLinkedData(pass, packed, *record))
    {
        MarkBroken(packed);
        SK_DELETE(record, kMemSubstance);
        return clearPushed();
    }
    clearPushed();
    // The record has its own bytes or points into the package, so the linker can go before the
    // engine handle is opened.
    pass.Release();
    if (system == nullptr || substanceHandleInit(&record->handle, system->GetEngineContext(),
                                                 record->data->data(), record->data->size(), nullptr) != 0)
    {
        LogLinkError("Failed to pack substances (substanceHandleInit)", packed.front()->ownerID);
        MarkBroken(packed);
        record->handle = nullptr;
        SK_DELETE(record, kMemSubstance);
        return;
    }
    // The linked graph has its own input order, so each input is looked up again by its runtime
    // identifier. The inner loop ends when the engine has no description for the next index.
    for (ProceduralMaterialState* state : packed)
    {
        bool missing = false;
        for (SubstanceInput& input : state->inputs)
        {
            // This value stands for not found, and it remains on a fixed input that the linked
            // graph no longer lists.
            input.internalIndex = 0xFFFFFFFFu;
            for (uint32_t index = 0;; ++index)
            {
                SubstanceInputDescription description{};
                if (substanceHandleGetInputDesc(record->handle, index, &description) != 0)
                    break;
                if (description.identifier == input.runtimeIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            }
            if (input.internalIndex == 0xFFFFFFFFu && !IsFixedInput(*state, input))
                missing = true;
        }
        if (missing)
        {
            LogLinkError("Failed to pack substances (SubstanceInputDesc)", state->ownerID);
            state->flags |= kProceduralBroken;
            continue;
        }
        // The state takes its own count on the record. The integration count, the flag and the
        // message then go together, one of each for every accepted state.
        state->SetLinkedData(record);
        record->integrations.fetch_add(1);
        state->flags |= kProceduralAwaitingIntegration;
        SubstanceMessage message;
        message.type = kSubstanceMessageHandleUser;
        message.handle = record->handle;
        message.materialID = state->ownerID;
        system->PostMessage(std::move(message));
    }
    // The accepted states hold their own counts by now, so this function gives up the one it held
    // while handing the record out.
    ReleaseLinkedDataUser(record);
}

// Sets the processor use and memory limit of one handle, from the current level when active and
// the base level when not. Data without a handle is skipped.
void SetMemoryBudget(LinkedSubstanceData* data, bool active)
{
    if (data == nullptr || data->handle == nullptr)
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    const int32_t mode = system != nullptr ? system->GetProcessorUsage() : 0;
    const int32_t processors = std::max(DeviceProcessorCount(), 1);
    // Both maxima keep core 0 in use: with one processor, 1 / 2 would give 0 and mode 2 would turn
    // off every core.
    const int32_t half = std::max(1, processors / 2);
    SubstanceHardResources resources{};
    // Mode 1 leaves core 0 at 9 and gives the others 1. Mode 2 on 8 processors keeps cores 0-3 at
    // 9 and gives 1 to cores 4-31. Any other mode gives all 32 entries 9.
    for (int32_t core = 0; core < 32; ++core)
        resources.bytes[4 + core] = ((mode == 1 && core > 0) || (mode == 2 && core >= half)) ? 1 : 9;
    uint32_t budget = SubstanceMemoryBudget(active ? data->currentBudgetLevel : data->baseBudgetLevel);
    // A level outside 0-3 yields 1, which is kept for idle data; active data gets the 64 MiB of
    // level 0 instead.
    if (active && budget == 1)
        budget = SubstanceMemoryBudget(0);
    std::memcpy(resources.bytes + 68, &budget, sizeof(budget));
    if (substanceHandleSwitchHard(data->handle, 0, &resources, nullptr, 0) != 0)
        LogLinkError("Failed to set substance memory budget", 0);
    if (substanceHandleCompute(data->handle, 0) != 0)
        LogLinkError("Failed to update substance memory budget", 0);
}

// Moves the active budget from the previous linked data to this one. data must not be null, as its
// handle is compared with the previous one.
void SetCurrentLinkedData(LinkedSubstanceData* data)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // The pointer is taken out first and the new one stored last, so no record is current while
    // the budgets change. If the handle is the same, lowering is skipped, but the active budget is
    // still applied again and picks up a changed level.
    LinkedSubstanceData* previous = system->CurrentLinkedData().exchange(nullptr);
    if (previous != nullptr && previous->handle != data->handle)
        SetMemoryBudget(previous, false);
    SetMemoryBudget(data, true);
    system->CurrentLinkedData().store(data);
}

namespace
{
// What the push passes of one computation share. hits and altered both hold package output
// identifiers, while the engine is addressed with linked ones. changed tells ComputeMaterial
// whether there is anything to compute.
struct PushContext
{
    ProceduralMaterialState& state;
    SubstanceHandle* handle;
    const std::set<uint32_t>& hits;
    std::set<uint32_t> altered;
    bool changed = false;
};

// Runs twice per computation. The value pass sends the values and collects the altered outputs but
// leaves the input flags alone, because the hint pass reads the same flags to choose its inputs
// and then clears them.
void PushInputs(PushContext& push, bool hintPass)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterialState& state = push.state;
    size_t imageIndex = 0;
    for (SubstanceInput& input : state.inputs)
    {
        ProceduralImageInput* image = nullptr;
        if (input.internalType == kSubstanceInternalImage)
        {
            // The slot is counted before any skip below, so that the inputs image, float, image
            // pair with slots 0 and 1 whatever their flags are.
            if (imageIndex < state.imageInputs.size())
                image = &state.imageInputs[imageIndex];
            ++imageIndex;
        }
        const bool fixed = IsFixedInput(state, input);
        if ((input.flags & kSubstanceInputPushValue) != 0)
            push.changed = true;
        else if (fixed)
            continue;
        if (hintPass)
        {
            if ((input.flags & (kSubstanceInputChanged | kSubstanceInputAlwaysHint)) != 0)
            {
                // A hint carries no value, just the input's index and type. An input marked as
                // never a hint is not sent, but its changed flag is still cleared.
                if ((input.flags & kSubstanceInputNeverHint) == 0 &&
                    substanceHandlePushSetInput(push.handle, 0x800, input.internalIndex,
                                                uint32_t(input.internalType), nullptr, nullptr) != 0)
                    system->PostError(state.ownerID, 0, "Failed to apply substance input as hint");
                push.changed = true;
                input.flags &= ~kSubstanceInputChanged;
            }
            if ((input.flags & kSubstanceInputPushValue) != 0)
            {
                push.changed = true;
                input.flags &= ~kSubstanceInputPushValue;
            }
            continue;
        }
        // Image inputs pass without a flag, so their descriptors are sent again and their outputs
        // count as altered on each value pass.
        if ((input.flags & (kSubstanceInputPushValue | kSubstanceInputChanged)) == 0 &&
            input.internalType != kSubstanceInternalImage)
            continue;
        // A fixed input gets here only with the push flag set. Its value is already a constant of
        // the graph, so it just adds its altered outputs below.
        if (!fixed)
        {
            int code = 0;
            const int32_t count = SubstanceComponentCount(input.internalType);
            if (count > 0 && !IsSubstanceIntegerType(input.internalType))
                code = substanceHandlePushSetInput(push.handle, 0, input.internalIndex,
                                                   uint32_t(input.internalType), input.value.scalar, nullptr);
            else if (count > 0)
            {
                // Integer inputs are stored as floats and cut toward zero, so 2.9 is sent as 2.
                // Components beyond the count stay 0.
                int32_t values[4] = {};
                for (int32_t c = 0; c < count; ++c)
                    values[c] = int32_t(input.value.scalar[c]);
                code = substanceHandlePushSetInput(push.handle, 0, input.internalIndex,
                                                   uint32_t(input.internalType), values, nullptr);
            }
            else if (input.internalType == kSubstanceInternalImage)
            {
                if (image == nullptr)
                    system->PostError(state.ownerID, 0, "Failed to apply substance input image");
                else
                    code = substanceHandlePushSetInput(push.handle, 0, input.internalIndex, 5,
                                                       image->descriptor, nullptr);
            }
            else
                // Types 6, 7 and any value outside the kit's types have no numeric value.
                system->PostError(state.ownerID, 0, "Unsupported substance input type");
            if (code != 0)
                system->PostError(state.ownerID, uint32_t(code), "Failed to apply substance input");
        }
        push.altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

// Requests the outputs that have a texture, are altered and did not come from the cache. With
// altered {3, 7, 9}, a hit on 7 and no texture for 9, only the linked identifier of 3 is
// requested. The hint pass arrives at the same list, because altered and hits do not change in
// between.
void PushOutputs(PushContext& push, bool hintPass)
{
    SubstanceSystem* system = GetSubstanceSystem();
    ProceduralMaterialState& state = push.state;
    // A texture that is not ready yet is requested even if no input changed.
    if (!hintPass)
        for (const ProceduralOutputRecord& record : state.outputs)
            if (record.textureID != 0 && !record.ready)
            {
                push.altered.insert(record.PackageOutputID());
                push.changed = true;
            }
    std::map<uint32_t, ProceduralOutputRecord>& inFlight = system->GetInFlightOutputs();
    inFlight.clear();
    std::vector<uint32_t> list;
    for (const ProceduralOutputRecord& record : state.outputs)
        if (record.textureID != 0 && push.altered.count(record.PackageOutputID()) != 0 &&
            push.hits.count(record.PackageOutputID()) == 0)
        {
            // The map is rebuilt in each pass and keyed by the linked identifier, the one the
            // engine is given in the list.
            inFlight[record.LinkedOutputID()] = record;
            list.push_back(record.LinkedOutputID());
        }
    if (list.empty())
    {
        // With nothing to request, changed inputs alone are no reason to compute. The second call
        // matters here too, since the hint pass may have set changed again.
        push.altered.clear();
        push.changed = false;
        return;
    }
    if (const int code = substanceHandlePushOutputs(push.handle, hintPass ? 0x802 : 2, list.data(),
                                                    uint32_t(list.size()), nullptr))
        system->PostError(state.ownerID, uint32_t(code), "Failed to apply substance texture outputs");
}
} // namespace

bool ComputeMaterial(ProceduralMaterialState& state, SubstanceResults& results)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (state.IsBroken() || system == nullptr)
        return false;
    std::set<uint32_t> hits;
    // A full hit needs no engine work, so the push requests are dropped. On a partial hit, hits
    // names the outputs that PushOutputs must leave out.
    if (ReadCache(state, results, hits))
    {
        for (SubstanceInput& input : state.inputs)
            input.flags &= ~kSubstanceInputPushValue;
        state.flags &= ~kProceduralPushAllInputs;
        return true;
    }
    // Without a handle, whatever the cache delivered is the whole result.
    if (state.linkedData == nullptr || state.linkedData->handle == nullptr)
        return !results.empty();
    SetCurrentLinkedData(state.linkedData);
    PushContext push{state, state.linkedData->handle, hits, {}, false};
    // The request is read before it is cleared, so it holds for this computation and not for the
    // next.
    const bool all = (state.flags & kProceduralPushAllInputs) != 0;
    state.flags &= ~kProceduralPushAllInputs;
    // "Every input pushed again" holds for the inputs too, so that the first computation after
    // loading or linking sees the stored values rather than the graph's defaults.
    if (all)
        for (SubstanceInput& input : state.inputs)
            input.flags |= kSubstanceInputPushValue;
    const bool readable = (state.flags & kProceduralReadable) != 0;
    PushInputs(push, false);
    // This comes after the value pass and before the outputs are chosen, so that outputs no input
    // lists as altered are requested as well.
    if (all || readable)
        for (const ProceduralOutputRecord& record : state.outputs)
            push.altered.insert(record.PackageOutputID());
    PushOutputs(push, false);
    PushInputs(push, true);
    PushOutputs(push, true);
    // PushOutputs may have reset changed on an empty list; a full or readable request is computed
    // regardless.
    if (all || readable)
        push.changed = true;
    if (!push.changed && !readable)
    {
        // Inputs may already be queued on the handle, and without the flush they would carry over
        // into the next computation.
        substanceHandleFlush(push.handle);
        return !results.empty();
    }
    // The system points at the caller's list just for the length of the compute call, since the
    // list belongs to the caller and may be gone afterwards.
    system->CurrentResults() = &results;
    if (const int code = substanceHandleCompute(push.handle, 0))
        system->PostError(state.ownerID, uint32_t(code), "Failed to start substance computation");
    system->CurrentResults() = nullptr;
    substanceHandleFlush(push.handle);
    WriteCache(state, results, hits);
    return true;
}
