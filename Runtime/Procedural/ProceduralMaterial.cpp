/*
 * Keeps a material's state, inputs, output records and generated textures in step with a substance
 * worker that receives copies of that state. Loading or changing a material fills m_State from the
 * package and the textures; QueueSubstance then sends a link command if there is no linked data
 * yet, or a compute or release command once a handle exists. TakeStateBack merges a returned state
 * into the live one without losing inputs set in the meantime. m_PendingGenerations counts
 * requested generations, so callers raise it before queueing and it is lowered again when a
 * request folds into one already waiting. Clones share the source's textures until their first
 * regeneration.
 */
#include "Runtime/Procedural/ProceduralMaterial.h"
#include <cmath>
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kBakeAndDiscardInputsMessage =
    "ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.";
// The second %s receives the operation name passed to CheckNotFrozen.
const char* const kFrozenMaterialMessage = "ProceduralMaterial %s has been frozen with "
                                           "FreezeAndReleaseSourceData() and %s() cannot be used anymore.";

namespace
{
// Setting either of these inputs ends the fixed size and seed state in ApplyInputValue, which then
// unlinks the material.
bool IsFixedInputName(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// Outside a playing world this is false even for BakeAndDiscard, so inputs stay settable and
// generation stays possible there.
bool PlayingBakeAndDiscard(int32_t behavior)
{
    return IsWorldPlaying() && behavior == kProceduralLoadingBakeAndDiscard;
}
} // namespace

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial() = default;

void ProceduralMaterial::SetPackage(SubstanceArchive* package)
{
    m_SubstancePackage = PPtr<SubstanceArchive>(package);
}

void ProceduralMaterial::SetReadable(bool readable)
{
    m_State.flags = readable ? (m_State.flags | kProceduralReadable) : (m_State.flags & ~kProceduralReadable);
}

// Marks both the individual inputs and the state as a whole, so the next state copy asks for the
// complete set of values and not just those that changed.
void ProceduralMaterial::MarkAllInputsForPush()
{
    for (SubstanceInput& input : m_State.inputs)
        input.flags |= kSubstanceInputPushValue;
    m_State.flags |= kProceduralPushAllInputs;
}

// The order matters: SetupTextures builds the output records that ResolveAlphaSources searches,
// and both must be done before QueueSubstance copies the state for the worker.
void ProceduralMaterial::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    m_State.ownerID = GetInstanceID();
    if (m_State.prototypeName.empty())
        m_State.prototypeName = GetName();
    SetupTextures();
    m_State.flags |= kProceduralPushAllInputs;
    ResolveAlphaSources();
    const int32_t behavior = m_State.loadingBehavior;
    // The four excluded behaviours do not start a generation on load; any other value does,
    // provided SetupTextures did not mark the material broken.
    const bool generates =
        behavior != kProceduralLoadingDoNothing && behavior != kProceduralLoadingBakeAndKeep &&
        behavior != kProceduralLoadingBakeAndDiscard && behavior != kProceduralLoadingDoNothingAndCache;
    if (generates && !IsBroken())
    {
        // Set before queueing because QueueSubstance may lower the count when it finds a command
        // already waiting.
        m_PendingGenerations = 1;
        QueueSubstance(false);
    }
    if ((m_State.flags & kProceduralAnimated) != 0)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->AddAnimated(GetInstanceID());
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    Unlink();
    if ((m_State.flags & kProceduralAnimated) != 0)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->RemoveAnimated(GetInstanceID());
}

// Rebuilds package data, image input slots and output records from the referenced objects. An
// empty texture list, a missing texture, or a missing package outside BakeAndDiscard marks the
// material broken and ends the setup early, so later records may be left unfilled. CloneTextures
// runs it again after replacing the textures.
void ProceduralMaterial::SetupTextures()
{
    if (m_Textures.empty())
    {
        m_State.flags |= kProceduralBroken;
        return;
    }
    if (SubstanceArchive* package = m_SubstancePackage)
    {
        SubstancePackageData* data = package->AcquirePackageData();
        m_State.SetPackageData(data);
        // Gives back the reference held by this function once the state has been handed the data.
        ThreadSharedObject::Release(data, kMemSubstance);
    }
    else
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // BakeAndDiscard can go on without its package, so here a missing one is not an error.
        if (m_State.loadingBehavior != kProceduralLoadingBakeAndDiscard)
        {
            m_State.flags |= kProceduralBroken;
            return;
        }
    }
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_State.inputs)
    {
        if (input.internalType != kSubstanceInternalImage)
            continue;
        Texture2D* texture = input.value.texture;
        // Replaces a reference that no longer resolves with an empty one, so the ID stored below
        // is not that of a missing texture.
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        // Slots are numbered by image input, not by input. With inputs float, image, float, image,
        // the images at positions 1 and 3 use slots 0 and 1. Existing slots are reused when setup
        // runs again.
        if (m_State.imageInputs.size() < imageIndex + 1)
            m_State.imageInputs.emplace_back();
        m_State.imageInputs[imageIndex++].textureID = input.value.texture.GetInstanceID();
    }
    m_State.outputs.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_State.outputs[i] = ProceduralOutputRecord();
            m_State.flags |= kProceduralBroken;
            return;
        }
        ProceduralOutputRecord& record = m_State.outputs[i];
        record = texture->GetRecord();
        record.normalMapMode = texture->GetLightmapFormat();
        // Ready here means that the texture already has a generated size with a non-zero width;
        // MakeStateCopy gives the flag another meaning in the worker's copy.
        record.ready = texture->HasGeneratedSize() && texture->GetTextureParameters().width != 0;
        // A texture that already has an owner keeps it, so a clone still sharing textures does not
        // take them from its source.
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

// Turns an alpha source given as an output type into the package output ID of the first output of
// that type. If a record asks for type 3 and the outputs are type 1 with ID 100 and type 3 with ID
// 205, it gets 205. Records without an alpha source or with an ID already set are skipped, and
// without a match the ID stays 0.
void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralOutputRecord& record : m_State.outputs)
    {
        if (record.alphaSource == 0 || record.PackageAlphaSourceID() != 0)
            continue;
        for (const ProceduralOutputRecord& other : m_State.outputs)
            if (other.type == record.alphaSource)
            {
                record.SetPackageAlphaSourceID(other.PackageOutputID());
                break;
            }
    }
}

// Returns true when the operation may go on. The raise hook is optional and may return, so callers
// must still test the result and stop on false.
bool ProceduralMaterial::CheckNotFrozen(const char* operation) const
{
    if ((m_State.flags & kProceduralFrozen) == 0)
        return true;
    const EngineString message = Format(kFrozenMaterialMessage, GetName(), operation);
    if (void (*raise)(const char*) = GetEngineServices().raiseInvalidOperation)
        raise(message.c_str());
    return false;
}

// Allocates a snapshot under kMemSubstance for a command to carry, so the worker need not read the
// live state. The caller must put it in a message or delete it with the same label. In the copy,
// ready says whether the texture object currently exists, not whether it has been generated.
ProceduralMaterialState* ProceduralMaterial::MakeStateCopy() const
{
    ProceduralMaterialState* copy = SK_NEW(ProceduralMaterialState, kMemSubstance)(m_State);
    for (size_t i = 0; i < copy->outputs.size() && i < m_Textures.size(); ++i)
        copy->outputs[i].ready = Object::IDToPointer(m_Textures[i].GetInstanceID()) != nullptr;
    return copy;
}

// Expects m_PendingGenerations to be raised already when a generation is wanted. Broken or frozen
// materials and a missing system end the call with nothing queued.
void ProceduralMaterial::QueueSubstance(bool release)
{
    if (IsBroken() || !CheckNotFrozen("QueueSubstance"))
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // The caching manager is made on the main thread; the worker only uses it.
    if (IsCacheLoadingBehavior(m_State.loadingBehavior))
        GetCachingManager();
    if (m_State.linkedData != nullptr && m_State.linkedData->handle != nullptr)
    {
        if (release)
        {
            // The handle may be shared by several materials, so the image descriptors of every
            // user still alive are zeroed, not just this material's.
            for (int32_t user : system->GetHandleUsers(m_State.linkedData->handle))
                if (auto* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(user)))
                    for (ProceduralImageInput& image : material->m_State.imageInputs)
                        std::fill(std::begin(image.descriptor), std::end(image.descriptor), 0);
            // Looked up by linked data and not by material, so materials sharing it do not queue a
            // second release.
            if (system->FindQueuedRelease(m_State.linkedData) != nullptr)
                return;
            SubstanceMessage command;
            command.type = kSubstanceCommandReleaseMemory;
            command.materialID = GetInstanceID();
            command.state = MakeStateCopy();
            system->Queue(std::move(command));
            return;
        }
        // A waiting compute is refreshed in place rather than queued twice. If one is waiting with
        // a count of 1, RequestRegeneration raises it to 2 and this path returns it to 1, as both
        // requests end in one generation. The contents are assigned, so the message keeps its own
        // state pointer and the temporary copy is deleted.
        if (SubstanceMessage* queued = system->FindQueuedCommand(kSubstanceCommandCompute, GetInstanceID()))
        {
            ProceduralMaterialState* fresh = MakeStateCopy();
            *queued->state = *fresh;
            SK_DELETE(fresh, kMemSubstance);
            --m_PendingGenerations;
            return;
        }
        SubstanceMessage command;
        command.type = kSubstanceCommandCompute;
        command.materialID = GetInstanceID();
        command.state = MakeStateCopy();
        system->Queue(std::move(command));
        return;
    }
    // Must be set before RequestLink, which copies the flags into the command.
    if (IsWorldPlaying() && IsLazyLoadingBehavior(m_State.loadingBehavior))
        m_State.flags |= kProceduralGenerationRequested;
    if (RequestLink() && !PlayingBakeAndDiscard(m_State.loadingBehavior))
        --m_PendingGenerations;
}

// True means a link command for this material was already waiting. False covers both a newly
// queued link and the cases where none can be made: no system, a broken material, or existing
// linked data. QueueSubstance and CloneTextures adjust the generation count by this result.
bool ProceduralMaterial::RequestLink()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr || IsBroken() || m_State.linkedData != nullptr)
        return false;
    if (system->FindQueuedCommand(kSubstanceCommandLink, GetInstanceID()) != nullptr)
        return true;
    SubstanceMessage command;
    command.type = kSubstanceCommandLink;
    command.materialID = GetInstanceID();
    command.state = MakeStateCopy();
    system->Queue(std::move(command));
    system->RaisePendingLinks();
    return false;
}

// For a clone still sharing its source's textures, the first request goes to CloneTextures, which
// makes the textures and asks for the link itself. Playing BakeAndDiscard materials do nothing
// here.
void ProceduralMaterial::RequestRegeneration()
{
    if ((m_State.flags & kProceduralClonedTexturesPending) != 0)
    {
        CloneTextures(true);
        return;
    }
    if (PlayingBakeAndDiscard(m_State.loadingBehavior))
        return;
    ++m_PendingGenerations;
    QueueSubstance(false);
}

void ProceduralMaterial::RegenerateAllProceduralMaterials(bool unloadUploaded, bool regenerate)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(*GetTypeStatic(), materials);
    if (materials.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    // Lets queued work finish before textures are unloaded and states changed below; the wait at
    // the end does the same for the work queued here.
    if (system != nullptr)
        system->WaitForCompletion();
    for (Object* object : materials)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        bool keep = regenerate;
        // Unloads textures whose upload state is baked or generated. One texture in any other
        // state clears keep, so its material is flagged but not regenerated in this pass.
        if (unloadUploaded)
            for (PPtr<ProceduralTexture>& reference : material.m_Textures)
            {
                ProceduralTexture* texture = reference;
                if (texture == nullptr)
                    continue;
                const int32_t state = texture->GetRecord().uploadState;
                if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
                {
                    texture->ClearGeneratedSize();
                    texture->UnloadDeviceTexture();
                }
                else
                    keep = false;
            }
        material.m_State.flags |= kProceduralRegenerateAll;
        if (!(keep && regenerate))
            continue;
        // These materials upload their existing textures again instead of generating new ones.
        if (material.m_State.loadingBehavior == kProceduralLoadingBakeAndDiscard)
        {
            for (PPtr<ProceduralTexture>& reference : material.m_Textures)
                if (ProceduralTexture* texture = reference)
                    texture->UploadToDevice();
            continue;
        }
        material.MarkAllInputsForPush();
        material.m_State.flags |= kProceduralRegenerateAll;
        material.RequestRegeneration();
    }
    if (system != nullptr)
        system->WaitForCompletion();
}

// Names are searched through the whole list before labels, so a later input's name wins over an
// earlier input's label. The pointer refers into m_State.inputs and must not be kept across a
// change to that vector.
SubstanceInput* ProceduralMaterial::FindInput(const char* text)
{
    for (SubstanceInput& input : m_State.inputs)
        if (input.name == text)
            return &input;
    for (SubstanceInput& input : m_State.inputs)
        if (input.label == text)
            return &input;
    return nullptr;
}

bool ProceduralMaterial::InputsSettable() const
{
    if (!PlayingBakeAndDiscard(m_State.loadingBehavior))
        return true;
    LogMessage(Format(kBakeAndDiscardInputsMessage, GetName()).c_str(), 0, __FILE__, __LINE__,
               kLogModeWarning, GetInstanceID());
    return false;
}

void ProceduralMaterial::SetInputVector(const char* name, float x, float y, float z, float w)
{
    if (!InputsSettable())
        return;
    SubstanceInput* input = FindInput(name);
    if (input == nullptr || IsBroken())
        return;
    SubstanceValue value;
    value.scalar[0] = x;
    value.scalar[1] = y;
    value.scalar[2] = z;
    value.scalar[3] = w;
    ApplyInputValue(*input, value);
}

// Brings the value into the input's range, stores it if it differs, and marks the input changed.
// It does not queue a generation; that takes a separate RequestRegeneration.
void ProceduralMaterial::ApplyInputValue(SubstanceInput& input, const SubstanceValue& original)
{
    SubstanceValue value = original;
    const int32_t count = SubstanceComponentCount(input.internalType);
    // A value that is not listed falls back to the first item: with items 1, 2 and 4, setting 3
    // stores 1.
    if (input.type == kSubstanceInputTypeEnum && !input.enumValues.empty())
    {
        const int32_t chosen = int32_t(value.scalar[0]);
        bool listed = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            listed = listed || item.value == chosen;
        value.scalar[0] = float(listed ? chosen : input.enumValues.front().value);
    }
    else
    {
        const bool integer = IsSubstanceIntegerType(input.internalType);
        const bool clamp = (input.flags & kSubstanceInputClamp) != 0;
        for (int32_t c = 0; c < count; ++c)
        {
            float& component = value.scalar[c];
            if (integer)
            {
                // Rounds by adding a half and truncating, so 2.4 becomes 2 and 2.6 becomes 3. The
                // limits are truncated too, so a maximum of 7.9 clamps to 7 and the result stays
                // whole.
                component = std::trunc(component + 0.5f);
                if (clamp)
                    component =
                        std::min(std::max(component, std::trunc(input.minimum)), std::trunc(input.maximum));
            }
            else if (clamp)
            {
                if (component < input.minimum)
                    component = input.minimum;
                else if (component > input.maximum)
                    component = input.maximum;
            }
        }
    }
    bool changed = false;
    if (input.type == kSubstanceInputTypeImage)
    {
        // Images are not compared, so setting the same texture again still counts as a change.
        input.value.texture = value.texture;
        changed = true;
    }
    else
        for (int32_t c = 0; c < count; ++c)
            if (input.value.scalar[c] != value.scalar[c])
            {
                // The first differing component copies all used components, so the loop can stop
                // there. Components beyond the type's count are neither compared nor stored.
                for (int32_t k = 0; k < count; ++k)
                    input.value.scalar[k] = value.scalar[k];
                changed = true;
                break;
            }
    if (changed)
    {
        input.flags |= kSubstanceInputChanged;
        if (IsCacheLoadingBehavior(m_State.loadingBehavior))
        {
            // In the cache behaviours one changed input marks the complete set for pushing, not
            // just itself.
            m_State.flags |= kProceduralInputChangedInCacheMode;
            MarkAllInputsForPush();
        }
    }
    // Runs even if the value did not change. Unlink drops the package data of a linked material,
    // so the data is acquired again for the next link.
    if ((m_State.flags & kProceduralFixedSizeAndSeed) != 0 && IsFixedInputName(input.name))
    {
        m_State.flags &= ~kProceduralFixedSizeAndSeed;
        Unlink();
        SubstancePackageData* data = nullptr;
        if (SubstanceArchive* package = m_SubstancePackage)
            data = package->AcquirePackageData();
        m_State.SetPackageData(data);
        ThreadSharedObject::Release(data, kMemSubstance);
    }
}

// The rate is in milliseconds. With a rate of 40 and a last time of 2.0, nothing happens until
// time passes 2.04. A time below the last one updates at once, so a clock that restarts does not
// stall the animation. A rate below 1 turns updates off.
void ProceduralMaterial::UpdateAnimatedTime(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    if (!(time < m_LastTime || time > m_LastTime + float(m_AnimationUpdateRate) / 1000.0f))
        return;
    m_LastTime = time;
    SetInputVector("$time", time, 0.0f, 0.0f, 0.0f);
    RequestRegeneration();
}

// Copies the settings and inputs but not the linked data, so the clone needs a link of its own.
// Its texture references still point at the source's textures until CloneTextures replaces them.
ProceduralMaterial* ProceduralMaterial::CloneProceduralMaterial()
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(
        Object::Produce(GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clone->Reset();
    clone->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_State.prototypeName = m_State.prototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_State.inputs = m_State.inputs;
    clone->m_State.SetPackageData(m_State.packageData);
    clone->m_State.loadingBehavior = m_State.loadingBehavior;
    clone->m_State.hash = m_State.hash;
    // Replaces the flags left by AwakeFromLoad, including a broken mark set because the clone had
    // no textures yet. The fixed size and seed flag is not inherited.
    clone->m_State.flags = (m_State.flags & ~(kProceduralClonedTexturesPending | kProceduralFixedSizeAndSeed |
                                              kProceduralSharedLinkedData)) |
                           kProceduralClonedTexturesPending | kProceduralSharedLinkedData;
    clone->m_State.ownerID = clone->GetInstanceID();
    clone->SetName(GetName());
    clone->CopyPropertiesFromMaterial(*this);
    // For a frozen source, SetupTextures could mark the clone broken because the package is gone.
    if ((m_State.flags & kProceduralFrozen) == 0)
        clone->SetupTextures();
    return clone;
}

// Null tells the caller that the source is not procedural and nothing was cloned.
Material* ProceduralMaterial::CloneIfProcedural(Material& source)
{
    if (!source.Is<ProceduralMaterial>())
        return nullptr;
    return static_cast<ProceduralMaterial&>(source).CloneProceduralMaterial();
}

// Gives a clone its own textures, then rebuilds the records from them and requests a link. The
// pending flag is cleared first, so later regeneration requests take the normal path.
void ProceduralMaterial::CloneTextures(bool rename)
{
    m_State.flags &= ~kProceduralClonedTexturesPending;
    if (PlayingBakeAndDiscard(m_State.loadingBehavior))
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* source = reference;
        if (source == nullptr)
            continue;
        ProceduralTexture* texture = ProceduralTexture::CreateFromSource(*source, *this);
        if (rename)
            texture->SetName((std::string(source->GetName()) + " (Clone)").c_str());
        reference = PPtr<ProceduralTexture>(texture);
    }
    MarkAllInputsForPush();
    SetupTextures();
    if (IsLazyLoadingBehavior(m_State.loadingBehavior))
        m_State.flags |= kProceduralGenerationRequested;
    // Unlike the path through RequestRegeneration, nothing has been counted yet, so the count
    // rises here unless a link was already waiting.
    if (!RequestLink())
        ++m_PendingGenerations;
}

// Removes this material from the handle's users before letting go of the linked data, since the
// handle is reached through it. Inputs are marked even if nothing was linked, so the next link
// receives all values.
void ProceduralMaterial::Unlink()
{
    if (m_State.linkedData != nullptr)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            if (m_State.linkedData->handle != nullptr)
                system->RemoveHandleUser(m_State.linkedData->handle, GetInstanceID());
        m_State.SetLinkedData(nullptr);
        m_State.SetPackageData(nullptr);
    }
    MarkAllInputsForPush();
}

// Replaces the live state with the one the worker held, then restores what the main side owns:
// input values with their pending marks, and each texture record's flags and upload state.
void ProceduralMaterial::TakeStateBack(ProceduralMaterialState& state)
{
    // Must be copied before the assignment below overwrites the live inputs.
    const std::vector<SubstanceInput> kept = m_State.inputs;
    m_State = state;
    // Values set while the worker held the copy are kept, and so is their mark to be pushed.
    for (size_t i = 0; i < kept.size() && i < m_State.inputs.size(); ++i)
    {
        m_State.inputs[i].value = kept[i].value;
        m_State.inputs[i].flags |= kept[i].flags & (kSubstanceInputChanged | kSubstanceInputPushValue);
    }
    for (size_t i = 0; i < m_State.outputs.size(); ++i)
    {
        ProceduralOutputRecord& record = m_State.outputs[i];
        auto* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(record.textureID));
        if (texture == nullptr)
            continue;
        // The texture keeps a record of its own, which takes the returned data except for the two
        // fields saved here; they describe the texture's present state, not that of the copy.
        ProceduralOutputRecord& target = texture->GetRecord();
        const uint32_t flags = target.flags;
        const int32_t uploadState = target.uploadState;
        target = record;
        target.flags = flags;
        target.uploadState = uploadState;
        // Replaces the existence test made by MakeStateCopy with the generated-size test used in
        // SetupTextures.
        record.ready = texture->HasGeneratedSize() && texture->GetTextureParameters().width != 0;
    }
}

void RegisterClass_ProceduralMaterial()
{
    RegisterObjectClass<ProceduralMaterial>(ClassID::ProceduralMaterial);
}
