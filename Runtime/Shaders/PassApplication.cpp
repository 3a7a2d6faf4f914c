/*
 * Makes the render device ready to draw with one shader pass. ApplyPass picks the program
 * variants, BindPrograms gathers their parameter values and hands both to the device, then the
 * blend, depth, raster and stencil states follow. State objects are cached in the pass's
 * ShaderState under a key hashed from the floats its values read, so GatherStateProperties has to
 * fill the property lists before ComputeStateKey uses them, and key and objects have to come from
 * the same sheets. Separately, SetShaderTimeValues writes the time vectors into the device's
 * built-in values, which parameter gathering reads later.
 */
#include "Runtime/Shaders/PassApplication.h"
#include <algorithm>
#include <cmath>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPassServices.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Utilities/MurmurHash.h"

namespace Shadrix
{
namespace
{
// Shared by the state key and the pass hash. A key made with another seed would miss the objects
// cached before.
constexpr uint32_t kStateHashSeed = 0x9747B28Cu;
// Keys of up to this many bytes are hashed from the stack.
constexpr size_t kStackKeyBytes = 1999;

// Decides which values can take part in a state key. A value that CreateStateObjects reads has to
// be visited here too, or a property behind it could change without changing the key and the old
// objects would be reused. The stencil reference is not visited, because ApplyPass reads it afresh
// and passes it beside the stencil object.
template <class Visitor> void VisitStateValues(const ShaderState& state, Visitor&& visit)
{
    for (int target = 0; target < state.GetBlendTargetCount(); ++target)
    {
        const BlendTargetValues& blend = state.rtBlend[target];
        visit(blend.srcBlend);
        visit(blend.destBlend);
        visit(blend.srcBlendAlpha);
        visit(blend.destBlendAlpha);
        visit(blend.blendOp);
        visit(blend.blendOpAlpha);
        visit(blend.colMask);
    }
    visit(state.alphaToMask);
    visit(state.zTest);
    visit(state.zWrite);
    visit(state.culling);
    visit(state.offsetFactor);
    visit(state.offsetUnits);
    visit(state.stencilReadMask);
    visit(state.stencilWriteMask);
    for (const StencilOpValues* set : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
    {
        visit(set->comp);
        visit(set->pass);
        visit(set->fail);
        visit(set->zFail);
    }
}

bool Contains(const dynamic_array<FastPropertyName>& list, FastPropertyName name)
{
    for (const FastPropertyName& present : list)
        if (present == name)
            return true;
    return false;
}

// Reads state values for one application.
struct ValueReader
{
    // Borrowed pointers: the sheets and the built-in values have to outlive the reader, which is
    // built per call and not kept.
    const ShaderPropertySheet* material;
    const ShaderPropertySheet* global;
    const BuiltinShaderParamValues* builtins;

    float Float(const StateValue& value) const
    {
        // A valid name wins outright. The literal stored beside it is then not consulted, not even
        // as a fallback.
        if (!value.name.IsValid())
            return value.value;
        const ShaderValueLookup found = LookupFloat(material, global, builtins, value.name.index);
        return *static_cast<const float*>(found.value);
    }
    // Converted from float to integer (NaN reads as the lowest), then clamped.
    int32_t Int(const StateValue& value, int32_t low, int32_t high) const
    {
        const float number = Float(value);
        // Written as a negated comparison so that NaN, which fails every comparison, lands on the
        // low end. Testing both ends before the cast also keeps out-of-range floats away from the
        // integer conversion, which is undefined for them. With the range 0 to 10, 12.7 gives 10,
        // 3.9 gives 3 and -1 gives 0.
        if (!(number >= float(low)))
            return low;
        if (number >= float(high))
            return high;
        return int32_t(number);
    }
};

bool IsStencilSetSet(const StencilOpValues& set)
{
    // A property name counts as set whatever the property holds now, since the literal says
    // nothing about what a sheet will supply.
    for (const StateValue* value : {&set.comp, &set.pass, &set.fail, &set.zFail})
        if (value->name.IsValid())
            return true;
    // With literals alone, comparison 8 and three zero operations leave the test off, while
    // comparison 8 with pass operation 2 turns it on.
    return set.comp.value != 8.0f || set.pass.value != 0.0f || set.fail.value != 0.0f ||
           set.zFail.value != 0.0f;
}

struct StencilFace
{
    uint8_t compare, pass, fail, zFail;
};

// Clamping comes before the narrowing to a byte, so a property holding 300 becomes 8 or 7 instead
// of wrapping round to 44.
StencilFace ReadStencilFace(const ValueReader& reader, const StencilOpValues& set)
{
    return StencilFace{uint8_t(reader.Int(set.comp, 0, 8)), uint8_t(reader.Int(set.pass, 0, 7)),
                       uint8_t(reader.Int(set.fail, 0, 7)), uint8_t(reader.Int(set.zFail, 0, 7))};
}

// Touches the front fields alone, so a later call can replace this face without disturbing the
// back.
void FillFront(GfxStencilStateDesc& desc, const StencilFace& face)
{
    desc.frontFunc = face.compare;
    desc.frontPass = face.pass;
    desc.frontFail = face.fail;
    desc.frontZFail = face.zFail;
}

void FillBack(GfxStencilStateDesc& desc, const StencilFace& face)
{
    desc.backFunc = face.compare;
    desc.backPass = face.pass;
    desc.backFail = face.fail;
    desc.backZFail = face.zFail;
}

// Gives the address of the device's live values, not of a copy, so a built-in set later shows
// through the same pointer. Without a device the lookups get null.
const BuiltinShaderParamValues* DeviceBuiltins(GfxDevice* device)
{
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// The variants' parameter values, one after another in one stream, each from a 16-byte boundary.
// The stream starts in room on the stack, which holds a usual pass's values, and moves to a
// temporary allocation only when it outgrows it.
struct PreparedValues
{
    // Room for 128 vectors of four floats, alignment gaps included.
    static constexpr size_t kInlineBytes = 2048;
    alignas(16) uint8_t inlineBytes[kInlineBytes];
    dynamic_array<uint8_t> stream{kMemTempAlloc};

    // Starts the stream at size 0 with the inline bytes as its capacity. The stream then points
    // into this same object, so a PreparedValues has to stay where it was built: a copy or move
    // would leave the pointer on the old bytes.
    PreparedValues() { stream.assign_external(inlineBytes, 0, kInlineBytes); }
};

void BindPrograms(GfxDevice& device, SubProgram* const variants[kProgramSlotCount],
                  const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    // Two loops over the slots are needed because the stream may move to another buffer while it
    // grows. The first loop therefore records offsets, and the second turns them into pointers.
    // The slot number doubles as the stage index in the arrays handed to the device, and a slot
    // without a variant leaves its program, parameters and values null.
    PreparedValues prepared;
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    size_t offsets[kShaderStageCount] = {};
    // The built-in values the device holds (lights, camera, ambient, fog, ...) come first: a
    // tagged name reads the device's value, never a sheet's.
    const BuiltinShaderParamValues& deviceValues = device.GetBuiltinParamValues();
    const ShaderPropertySheet* sources[2] = {material, global};
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        SubProgram* variant = variants[slot];
        if (variant == nullptr)
            continue;
        programs[slot] = variant->GetGpuProgram();
        parameters[slot] = &variant->GetParameters();
        // Rounds the current size up to a multiple of 16: after 40 bytes, (40 + 15) & ~15 gives
        // 48, while 48 stays 48. The bytes of the gap stay uninitialised, and no slot's offset
        // points at them.
        const size_t offset = (prepared.stream.size() + 15u) & ~size_t(15u);
        prepared.stream.resize_uninitialized(offset);
        offsets[slot] = offset;
        variant->GetParameters().PrepareValues(sources, 2, prepared.stream, &deviceValues);
    }
    // The stream no longer grows: its slots' values stay where they are.
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        if (parameters[slot] != nullptr)
            values[slot] = prepared.stream.data() + offsets[slot];
    if (device.IsThreadable())
    {
        // If the cast fails although the device calls itself threadable, control falls through to
        // the main-thread call below.
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        {
            // The value pointers lead into the local stream, which dies with this function, so the
            // device has to use or copy the bytes before the call returns. The same holds for the
            // main-thread call.
            threadable->SetShadersThreadable(programs, parameters, values);
            return;
        }
    }
    device.SetShadersMainThread(programs, parameters, values);
}
} // namespace

// ---- State properties and keys

void GatherStateProperties(ShaderState& state, const ShaderPropertySheet* shaderDefaults,
                           dynamic_array<FastPropertyName>& shaderProperties)
{
    // The state's own list and flag are rebuilt from scratch, so gathering can be repeated. The
    // shader's list is only added to, because other passes contribute to it as well.
    state.properties.clear();
    state.readsUndeclaredProperties = false;
    VisitStateValues(state,
                     [&](const StateValue& value)
                     {
                         // A literal cannot differ between materials, and a built-in name is not a
                         // sheet property, so neither is listed or counted as undeclared.
                         if (!value.name.IsValid() || value.name.IsBuiltin())
                             return;
                         if (!Contains(state.properties, value.name))
                             state.properties.push_back(value.name);
                         // Without a default sheet, every plain name counts as undeclared. The
                         // test also runs for names already listed, which merely sets the flag
                         // again.
                         if (shaderDefaults == nullptr ||
                             shaderDefaults->FindProperty(value.name.index, kShaderPropFloat) < 0)
                             state.readsUndeclaredProperties = true;
                     });
    // The shader's list becomes the union over its passes, in first-seen order, so that one key
    // can cover them all, as EnsureStateObjects expects.
    for (const FastPropertyName& name : state.properties)
        if (!Contains(shaderProperties, name))
            shaderProperties.push_back(name);
}

// Hashes the values in list order, not the names, so keys can be compared only when they come from
// the same list in the same order. Two materials that supply equal floats get the same key and
// share state objects.
uint32_t ComputeStateKey(const dynamic_array<FastPropertyName>& properties,
                         const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (properties.empty())
        return 0;
    const size_t bytes = properties.size() * sizeof(float);
    // 1999 / 4 gives 499 floats, or 1996 bytes. A list of 499 still fits here; 500 floats make
    // 2000 bytes, which exceeds the limit and takes the heap path, so the array is not overrun.
    float onStack[kStackKeyBytes / sizeof(float)];
    dynamic_array<float> onHeap(kMemTempAlloc);
    float* values = onStack;
    if (bytes > kStackKeyBytes)
    {
        onHeap.resize_uninitialized(properties.size());
        values = onHeap.data();
    }
    const BuiltinShaderParamValues* builtins = DeviceBuiltins(GetGfxDevice());
    for (size_t i = 0; i < properties.size(); ++i)
        values[i] =
            *static_cast<const float*>(LookupFloat(material, global, builtins, properties[i].index).value);
    return MurmurHash2A(values, bytes, kStateHashSeed);
}

uint32_t ComputePassHash(const ShaderState& state, const ShaderKeywordSet& keywords,
                         const ShaderPropertySheet* material, const GlobalShaderState& context)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // The state's address serves as its identity, so the hash has a meaning only within the
    // running process and while the state lives.
    const ShaderState* identity = &state;
    buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(&identity),
                  reinterpret_cast<const uint8_t*>(&identity) + sizeof(identity));
    for (int word = 0; word < ShaderKeywordSet::kWordCount; ++word)
    {
        const uint32_t value = keywords.GetWord(word);
        buffer.insert(buffer.end(), reinterpret_cast<const uint8_t*>(&value),
                      reinterpret_cast<const uint8_t*>(&value) + sizeof(value));
    }
    const ShaderPropertySheet* sources[2] = {material, &context.properties};
    // Built-in parameters read the device's values, as they do when the pass is applied.
    const BuiltinShaderParamValues* builtins = DeviceBuiltins(GetGfxDevice());
    // Each variant's values are gathered in a buffer of their own and then appended, so their
    // layout starts at offset 0 whatever the main buffer already holds.
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* program = state.GetProgram(slot);
        if (program == nullptr)
            continue;
        ShaderKeywordSet matched;
        SubProgramStatus status;
        const SubProgram* variant = program->GetSubProgram(keywords, matched, status);
        if (variant == nullptr)
            continue;
        values.clear();
        variant->GetParameters().PrepareValues(sources, 2, values, builtins);
        buffer.insert(buffer.end(), values.begin(), values.end());
    }
    return MurmurHash2A(buffer.data(), buffer.size(), kStateHashSeed);
}

// ---- State objects

StateObjects CreateStateObjects(const ShaderState& state, GfxDevice& device,
                                const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    const ValueReader reader{material, global, &device.GetBuiltinParamValues()};
    // Targets past GetBlendTargetCount keep the descriptor's defaults.
    GfxBlendStateDesc blend;
    for (int target = 0; target < state.GetBlendTargetCount(); ++target)
    {
        const BlendTargetValues& values = state.rtBlend[target];
        GfxBlendTarget& out = blend.targets[target];
        out.writeMask = uint8_t(reader.Int(values.colMask, 0, 15));
        out.srcBlend = uint8_t(reader.Int(values.srcBlend, 0, 10));
        out.dstBlend = uint8_t(reader.Int(values.destBlend, 0, 10));
        out.srcBlendAlpha = uint8_t(reader.Int(values.srcBlendAlpha, 0, 10));
        out.dstBlendAlpha = uint8_t(reader.Int(values.destBlendAlpha, 0, 10));
        out.blendOp = uint8_t(reader.Int(values.blendOp, 0, 35));
        out.blendOpAlpha = uint8_t(reader.Int(values.blendOpAlpha, 0, 35));
    }
    // The value 1 marks separate blending per target and 2 marks alpha-to-mask, so both together
    // give 3. For alpha-to-mask and depth write, any number other than 0 means on, 0.5 included.
    blend.flags = (state.rtSeparateBlend ? 1u : 0u) | (reader.Float(state.alphaToMask) != 0.0f ? 2u : 0u);

    GfxDepthStateDesc depth;
    depth.depthWrite = reader.Float(state.zWrite) != 0.0f ? 1 : 0;
    depth.depthFunc = uint8_t(reader.Int(state.zTest, 0, 8));

    GfxRasterStateDesc raster;
    raster.cullMode = reader.Int(state.culling, 0, 2);
    // The bias loses its fraction, so 1.9 becomes 1, while the slope factor below stays a float.
    raster.depthBias = int32_t(reader.Float(state.offsetUnits));
    raster.slopeScaledDepthBias = reader.Float(state.offsetFactor);

    // The cull mode decides which faces the general stencil set fills.
    GfxStencilStateDesc stencil;
    stencil.readMask = uint8_t(reader.Int(state.stencilReadMask, 0, 255));
    stencil.writeMask = uint8_t(reader.Int(state.stencilWriteMask, 0, 255));
    // The general set goes first so that a front or back set filled in after it wins for its face.
    // With cull mode 0, a general set and a back set, the front face keeps the general values and
    // the back face takes its own.
    if (IsStencilSetSet(state.stencilOp))
    {
        const StencilFace face = ReadStencilFace(reader, state.stencilOp);
        stencil.enabled = 1;
        if (raster.cullMode != kCullFront)
            FillFront(stencil, face);
        if (raster.cullMode != kCullBack)
            FillBack(stencil, face);
    }
    // Unlike the general set, the face sets are not tested against the cull mode.
    if (IsStencilSetSet(state.stencilOpFront))
    {
        stencil.enabled = 1;
        FillFront(stencil, ReadStencilFace(reader, state.stencilOpFront));
    }
    if (IsStencilSetSet(state.stencilOpBack))
    {
        stencil.enabled = 1;
        FillBack(stencil, ReadStencilFace(reader, state.stencilOpBack));
    }

    // The key is not filled in here. A caller that caches the result has to set it before
    // AddStateObjects.
    StateObjects objects;
    objects.blend = device.CreateBlendState(blend);
    objects.depth = device.CreateDepthState(depth);
    objects.raster = device.CreateRasterState(raster);
    objects.stencil = device.CreateStencilState(stencil);
    return objects;
}

void EnsureStateObjects(RuntimeShader& shader, uint32_t stateKey, const ShaderPropertySheet* material,
                        const ShaderPropertySheet* global)
{
    // Building objects ahead of drawing spares ApplyPass the creation at the first use of a key.
    // The key has to be that of the sheets passed in; otherwise ApplyPass would later find objects
    // under a key that does not describe them.
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    for (SubShader* subShader : shader.subShaders)
    {
        for (Pass* pass : subShader->passes)
        {
            // Skipping a key the state already has avoids a second set of objects for it.
            if (pass->type != kPassNormal || pass->state.HasStateObjects(stateKey))
                continue;
            StateObjects objects = CreateStateObjects(pass->state, *device, material, global);
            objects.key = stateKey;
            pass->state.AddStateObjects(objects);
        }
    }
}

// ---- Applying

const uint32_t* ApplyPass(Pass& pass, uint32_t stateKey, const ShaderPropertySheet* material,
                          GlobalShaderState& context, int32_t shaderInstanceID, GrabRecordMap* preparedGrabs,
                          SubProgram** programsOut)
{
    // The count comes before the type checks, so grab passes are counted as well.
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        device->NotePassSet();
    // Cleared ahead of the early returns, so that a grab pass or a missing device leaves the
    // caller null variants and not those of an earlier call.
    if (programsOut != nullptr)
        std::fill(programsOut, programsOut + kProgramSlotCount, nullptr);
    if (pass.type == kPassGrab)
    {
        if (IGrabPasses* grabs = GetIGrabPasses())
        {
            if (preparedGrabs != nullptr)
                grabs->ApplyPreparedGrab(pass.grabTextureName, context, *preparedGrabs);
            else
                grabs->GrabNow(pass.grabTextureName, context);
        }
        return nullptr;
    }
    if (pass.type != kPassNormal || device == nullptr)
        return nullptr;

    ShaderState& state = pass.state;
    // Starts uninitialised, so SelectPrograms has to write every slot, with null where there is no
    // variant, before the array is copied and bound.
    SubProgram* variants[kProgramSlotCount];
    state.SelectPrograms(shaderInstanceID, variants, context);
    if (programsOut != nullptr)
        std::copy(variants, variants + kProgramSlotCount, programsOut);
    BindPrograms(*device, variants, material, &context.properties);

    StateObjects objects;
    // Objects made on this branch get no key and are not added to the cache, since the key cannot
    // be relied on to follow such properties.
    if (state.readsUndeclaredProperties)
    {
        // Properties the shader does not declare may change from draw to draw.
        objects = CreateStateObjects(state, *device, material, &context.properties);
    }
    else if (!state.FindStateObjects(stateKey, objects))
    {
        // First use of this key by the state: the objects are stored so that the next application
        // finds them.
        objects = CreateStateObjects(state, *device, material, &context.properties);
        objects.key = stateKey;
        state.AddStateObjects(objects);
    }
    device->SetBlendState(objects.blend);
    device->SetDepthState(objects.depth);
    device->SetRasterState(objects.raster);
    // The reference is resolved at each application, outside the cached objects, so a material can
    // change it without needing a new state key.
    const ValueReader reader{material, &context.properties, &device->GetBuiltinParamValues()};
    const int32_t stencilRef = int32_t(reader.Float(state.stencilRef));
    if (context.useStencilState)
        device->SetStencilState(objects.stencil, stencilRef);
    else
        device->SetStencilReference(stencilRef);
    // The mask belongs to the vertex variant; the other slots have no part in the result.
    const SubProgram* vertex = variants[kProgramSlotVertex];
    return vertex != nullptr ? vertex->GetChannelMaskPointer() : nullptr;
}

// ---- Time values

namespace
{
struct TimeParams
{
    // An index still at -1 counts as unresolved, and SetBuiltinVector skips it.
    int32_t time = -1, sinTime = -1, cosTime = -1, piTime = -1, deltaTime = -1;
};

// The static keeps the first lookup for the life of the process, so a call made too early would
// fix its results for good.
const TimeParams& GetTimeParams()
{
    // Resolved on first use: the built-in tables exist once the render device module started.
    static const TimeParams params = []
    {
        TimeParams found;
        FindBuiltinVectorParam("_Time", &found.time);
        FindBuiltinVectorParam("_SinTime", &found.sinTime);
        FindBuiltinVectorParam("_CosTime", &found.cosTime);
        FindBuiltinVectorParam("_PiTime", &found.piTime);
        FindBuiltinVectorParam("vexel_DeltaTime", &found.deltaTime);
        return found;
    }();
    return params;
}

// The range test covers an unresolved index as well as one past the array; either way the other
// vectors are still written.
void SetBuiltinVector(BuiltinShaderParamValues& values, int32_t index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorCount)
        values.vectors[index] = value;
}
} // namespace

void SetShaderTimeValues(GfxDevice& device, double time, float deltaTime, float smoothDeltaTime)
{
    const float t = float(time);
    // The lower limit also keeps the reciprocals finite: a delta of 0 gives 0.005 and 200, and a
    // delta of 0.5 gives 0.2 and 5.
    const float dt = std::clamp(deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(smoothDeltaTime, 0.005f, 0.2f);
    const float pi = float(M_PI);
    const TimeParams& params = GetTimeParams();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // At t = 10 this is 0.5, 10, 20, 30.
    SetBuiltinVector(values, params.time, Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t));
    SetBuiltinVector(values, params.sinTime,
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(values, params.cosTime,
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    // Each multiple is wrapped on its own: t = 2 gives about 2, 0.858, 2.858 and 1.717.
    SetBuiltinVector(values, params.piTime,
                     Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi),
                              std::fmod(4.0f * t, pi)));
    SetBuiltinVector(values, params.deltaTime, Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));
}

void SetShaderTimeValues(double time)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const TimeManager* timeManager = GetTimeManagerPtr();
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    if (timeManager != nullptr)
    {
        // A time of 0 or more from the caller is kept, while the delta times come from the manager
        // in both cases.
        if (time < 0.0)
            time = timeManager->GetCurrentTime();
        deltaTime = timeManager->GetDeltaTime();
        smoothDeltaTime = timeManager->GetSmoothDeltaTime();
    }
    else if (time < 0.0)
    {
        // Without a time manager the deltas stay 0, which the clamp in the other overload raises
        // to 0.005.
        time = 0.0;
    }
    SetShaderTimeValues(*device, time, deltaTime, smoothDeltaTime);
}
} // namespace Shadrix
