/*
 * Turns a pass's stored render state into runtime values, owns references to its programs, and
 * picks the variant for each program slot. SetValues and SetProgram fill the object first;
 * SelectPrograms then asks each program for a variant and, when one cannot run, marks keywords in
 * the programs, gathers them into the state's own list, removes the affected variants and tries
 * again, or hands out the default shader's programs. The unsupported keyword list and the
 * state-object cache each have their own lock, and the cache plays no part in program selection.
 */
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace Shadrix
{
// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const without it would be local to this source file.
const char* const kJobifiedUnsupportedProgramMessage =
    "ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram can not "
    "be removed.";

StateValue StateValue::FromSerialized(const SerializedShaderFloatValue& parsed)
{
    // Only one half is filled, the other keeps its default. A stored 2 without a name gives {2, no
    // name}; a stored 2 with a valid name gives {0, name}, so the 2 is dropped.
    StateValue value;
    if (parsed.name.IsValid())
        value.name = parsed.name;
    else
        value.value = parsed.val;
    return value;
}

namespace
{
void CopyStencil(StencilOpValues& out, const SerializedStencilOp& parsed)
{
    out.comp = StateValue::FromSerialized(parsed.comp);
    out.pass = StateValue::FromSerialized(parsed.pass);
    out.fail = StateValue::FromSerialized(parsed.fail);
    out.zFail = StateValue::FromSerialized(parsed.zFail);
}

// Linear search before the append, so gathering the same sets repeatedly does not grow the list.
// The caller must hold the write side of the lock that guards the list.
void AddUnique(dynamic_array<ShaderKeywordSet>& list, const ShaderKeywordSet& keywords)
{
    for (const ShaderKeywordSet& present : list)
        if (present == keywords)
            return;
    list.push_back(keywords);
}
} // namespace

ShaderState::ShaderState()
{
    // A state made without stored values tests depth less-or-equal, writes depth, culls back faces
    // and leaves the stencil off, as a pass without state lines does.
    SetValues(SerializedShaderState());
    // These constants must follow SetValues, which assigns every one of these fields and would
    // overwrite them.
    zTest.value = 4.0f;
    zWrite.value = 1.0f;
    culling.value = 2.0f;
    for (StencilOpValues* set : {&stencilOp, &stencilOpFront, &stencilOpBack})
        set->comp.value = 8.0f;
    stencilReadMask.value = 255.0f;
    stencilWriteMask.value = 255.0f;
}

ShaderState::~ShaderState()
{
    for (Program*& program : m_Programs)
    {
        // Gives back the one reference that SetProgram took for this slot.
        ThreadSharedObject::Release(program, kMemShader);
        program = nullptr;
    }
}

// Overwrites every value field but leaves programs, the unsupported flag, the property list and
// the cached state objects alone.
void ShaderState::SetValues(const SerializedShaderState& parsed)
{
    rtSeparateBlend = parsed.rtSeparateBlend;
    for (int i = 0; i < SerializedShaderState::kRenderTargetCount; ++i)
    {
        // Without separate blending only target 0 counts; the others keep the stored defaults.
        const SerializedShaderRTBlendState& blend =
            rtSeparateBlend || i == 0 ? parsed.rtBlend[i] : SerializedShaderRTBlendState();
        // The conditional above yields a temporary copy in both cases, and binding it to a const
        // reference keeps it alive until the end of this iteration.
        BlendTargetValues& out = rtBlend[i];
        out.srcBlend = StateValue::FromSerialized(blend.srcBlend);
        out.destBlend = StateValue::FromSerialized(blend.destBlend);
        out.srcBlendAlpha = StateValue::FromSerialized(blend.srcBlendAlpha);
        out.destBlendAlpha = StateValue::FromSerialized(blend.destBlendAlpha);
        out.blendOp = StateValue::FromSerialized(blend.blendOp);
        out.blendOpAlpha = StateValue::FromSerialized(blend.blendOpAlpha);
        out.colMask = StateValue::FromSerialized(blend.colMask);
    }
    zTest = StateValue::FromSerialized(parsed.zTest);
    zWrite = StateValue::FromSerialized(parsed.zWrite);
    culling = StateValue::FromSerialized(parsed.culling);
    offsetFactor = StateValue::FromSerialized(parsed.offsetFactor);
    offsetUnits = StateValue::FromSerialized(parsed.offsetUnits);
    alphaToMask = StateValue::FromSerialized(parsed.alphaToMask);
    CopyStencil(stencilOp, parsed.stencilOp);
    CopyStencil(stencilOpFront, parsed.stencilOpFront);
    CopyStencil(stencilOpBack, parsed.stencilOpBack);
    stencilReadMask = StateValue::FromSerialized(parsed.stencilReadMask);
    stencilWriteMask = StateValue::FromSerialized(parsed.stencilWriteMask);
    stencilRef = StateValue::FromSerialized(parsed.stencilRef);
    gpuProgramID = parsed.gpuProgramID;
}

// ---- Programs

void ShaderState::SetProgram(int32_t slot, Program* program)
{
    // An invalid slot or a null program is ignored, so this method cannot be used to empty a slot.
    if (slot < 0 || slot >= kProgramSlotCount || program == nullptr)
        return;
    // The early return takes no reference and leaves the slot's previous program in place; only
    // the flag changes.
    if (!program->HasVariants() || program->GetVariantCount() == 0)
    {
        m_Unsupported = true;
        return;
    }
    {
        // The program's known unsupported sets are fetched before the lock is taken, so the write
        // side is held only for the merge.
        dynamic_array<ShaderKeywordSet> unsupported(kMemTempAlloc);
        program->GetUnsupportedKeywords(unsupported);
        ReadWriteLock::AutoWriteLock write(m_UnsupportedLock);
        for (const ShaderKeywordSet& keywords : unsupported)
            AddUnique(m_UnsupportedKeywords, keywords);
    }
    // The new reference comes before the release: if the same program is set again, releasing
    // first could drop its last reference and leave a dead pointer in the slot.
    program->AddRef();
    ThreadSharedObject::Release(m_Programs[slot], kMemShader);
    m_Programs[slot] = program;
}

Program* ShaderState::GetProgram(int32_t slot) const
{
    return slot >= 0 && slot < kProgramSlotCount ? m_Programs[slot] : nullptr;
}

void ShaderState::GatherUnsupported()
{
    // One scratch array serves all programs. Sets left over from an earlier program would do no
    // harm, because AddUnique skips those already listed.
    dynamic_array<ShaderKeywordSet> unsupported(kMemTempAlloc);
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->GetUnsupportedKeywords(unsupported);
        ReadWriteLock::AutoWriteLock write(m_UnsupportedLock);
        for (const ShaderKeywordSet& keywords : unsupported)
            AddUnique(m_UnsupportedKeywords, keywords);
    }
}

bool ShaderState::HasUnsupportedVariants() const
{
    // The read side stays held during the whole scan, since the programs are handed the shared
    // list itself and not a copy.
    ReadWriteLock::AutoReadLock read(m_UnsupportedLock);
    if (m_UnsupportedKeywords.empty())
        return false;
    for (const Program* program : m_Programs)
        if (program != nullptr && program->HasVariantWithKeywords(m_UnsupportedKeywords))
            return true;
    return false;
}

void ShaderState::RemoveUnsupportedVariants()
{
    // Works on a copy, so the lock is free again before the programs start removing variants.
    dynamic_array<ShaderKeywordSet> unsupported(kMemTempAlloc);
    {
        ReadWriteLock::AutoReadLock read(m_UnsupportedLock);
        unsupported = m_UnsupportedKeywords;
    }
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        // Every program gets the same list, which keeps the slots in step: a keyword set that
        // fails in one program also disappears from the others.
        program->RemoveVariantsWithKeywords(unsupported);
        if (program->GetVariantCount() == 0)
            m_Unsupported = true;
    }
}

size_t ShaderState::GetUnsupportedKeywordCount() const
{
    ReadWriteLock::AutoReadLock read(m_UnsupportedLock);
    return m_UnsupportedKeywords.size();
}

bool ShaderState::HasShadowVariants() const
{
    for (const Program* program : m_Programs)
        if (program != nullptr && program->HasShadowVariants())
            return true;
    return false;
}

bool ShaderState::SelectPrograms(int32_t shaderInstanceID, SubProgram* out[kProgramSlotCount],
                                 const GlobalShaderState& context)
{
    const ShaderKeywordSet& requested = context.keywords;
    // Passed to GetSubProgram along with the request; these keywords can differ from the requested
    // ones, which is why both sets are marked below.
    ShaderKeywordSet matched;
    // Counts over all rounds and is never reset, which bounds the outer loop: restarts within a
    // round and rounds after a removal share the same limit.
    int retries = 0;
    // Set when the retry limit is reached; it rules out another round and leads to the default
    // shader with a reset.
    bool forced = false;
    bool fallback = false;
    bool resetShader = false;
    for (;;)
    {
        bool retried = false;
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
            out[slot] = nullptr;
        // One pass over the slots. A failing variant sends the index back to the start, so the
        // loop ends with a set of picks made after the last marking, unless the limit was hit.
        for (int slot = 0; slot < kProgramSlotCount; ++slot)
        {
            Program* program = m_Programs[slot];
            if (program == nullptr)
                continue;
            SubProgramStatus status = kVariantOk;
            out[slot] = program->GetSubProgram(requested, matched, status);
            if (status != kVariantUnsupported)
                continue;
            // The marks go to every program, not just the failing one, so that the vertex and
            // fragment slots do not end up with variants for different keywords.
            for (Program* each : m_Programs)
            {
                if (each == nullptr)
                    continue;
                each->MarkKeywordsUnsupported(requested);
                each->MarkKeywordsUnsupported(matched);
            }
            // Earlier slots were picked before the marking and may now be invalid, so all picks
            // are discarded.
            for (int i = 0; i < kProgramSlotCount; ++i)
                out[i] = nullptr;
            ++retries;
            retried = true;
            // Failures 1 to 9 restart the scan. At the tenth, retries is 10, the test fails, and
            // the scan merely runs on through the remaining slots with forced set.
            if (retries < kMaxProgramSelectionRetries)
                slot = -1; // start again at slot 0
            else
                forced = true;
        }
        if (!retried)
            break;
        // The marks made above live in the programs; they must be merged into the state's list
        // before the next check, which reads only that list.
        GatherUnsupported();
        if (HasUnsupportedVariants())
        {
            // Variants are not removed while rendering runs on jobs. The default shader is used
            // instead, and unless the state is unsupported or the limit was reached, the shader is
            // queued for revalidation only.
            if (context.jobifiedRendering)
            {
                SK_LOG_WARNING(kJobifiedUnsupportedProgramMessage);
                fallback = true;
                break;
            }
            RemoveUnsupportedVariants();
            // Selects again only if retries remain and the removal left no program empty;
            // otherwise the loop ends and the flags decide.
            if (retries < kMaxProgramSelectionRetries && !forced && !m_Unsupported)
                continue;
        }
        break;
    }
    if (m_Unsupported || forced)
    {
        fallback = true;
        resetShader = true;
    }
    // A program of this kind covers both stages, so a fragment pick without its vertex partner is
    // incomplete and cannot be used alone.
    if (!fallback && out[kProgramSlotVertex] == nullptr && out[kProgramSlotFragment] != nullptr)
    {
        const GpuProgram* fragment = out[kProgramSlotFragment]->GetGpuProgram();
        if (fragment != nullptr && fragment->GetProgramKind() == kGpuProgramKindVertexFragment)
            fallback = true;
    }
    if (!fallback)
        return false;

    // The slots are cleared before the fallback fills them. If there is no default shader, active
    // sub-shader or pass, they all stay null and the method still returns true.
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        out[slot] = nullptr;
    if (const RuntimeShader* fallbackShader = GetDefaultRuntimeShader())
    {
        const SubShader* subShader = fallbackShader->GetActiveSubShader();
        const Pass* pass =
            subShader != nullptr && subShader->GetPassCount() > 0 ? subShader->GetPass(0) : nullptr;
        for (int slot = 0; pass != nullptr && slot < kProgramSlotCount; ++slot)
        {
            Program* program = pass->state.GetProgram(slot);
            if (program == nullptr || program->GetVariantCount() == 0)
                continue;
            out[slot] = program->GetVariant(0);
            // These variants bypass GetSubProgram, so their GPU program is requested explicitly
            // here.
            out[slot]->EnsureGpuProgram();
        }
    }
    if (resetShader)
        Shader::QueueForReset(shaderInstanceID);
    else
        Shader::QueueForRevalidation(shaderInstanceID);
    return true;
}

// ---- State objects

bool ShaderState::FindStateObjects(uint32_t key, StateObjects& out) const
{
    ReadWriteLock::AutoReadLock read(m_StateObjectsLock);
    if (m_StateObjects.empty())
        return false;
    // The first match wins. Without a match, entry 0 is returned under its own key, so out.key
    // tells the caller whether the objects really belong to the requested key.
    for (const StateObjects& entry : m_StateObjects)
    {
        if (entry.key == key)
        {
            out = entry;
            return true;
        }
    }
    out = m_StateObjects[0];
    return true;
}

// Unlike FindStateObjects, this accepts only an exact match, so it can tell whether an entry still
// has to be added.
bool ShaderState::HasStateObjects(uint32_t key) const
{
    ReadWriteLock::AutoReadLock read(m_StateObjectsLock);
    for (const StateObjects& entry : m_StateObjects)
        if (entry.key == key)
            return true;
    return false;
}

void ShaderState::AddStateObjects(const StateObjects& objects)
{
    ReadWriteLock::AutoWriteLock write(m_StateObjectsLock);
    // Appends without looking for the key. A second entry with the same key would never be
    // returned, because the search stops at the first.
    m_StateObjects.push_back(objects);
}

size_t ShaderState::GetStateObjectsCount() const
{
    ReadWriteLock::AutoReadLock read(m_StateObjectsLock);
    return m_StateObjects.size();
}
} // namespace Shadrix
