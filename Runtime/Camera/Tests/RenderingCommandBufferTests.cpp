// Recorded command buffers on the recording device: the walk over the stream and its refusals,
// target resolution, draws per pass, globals, temporaries, and the per-event lists.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/ProgramDevice.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
using BufferPtr = std::unique_ptr<RenderingCommandBuffer, void (*)(RenderingCommandBuffer*)>;

// Buffers are reference counted, so the deleter gives up one reference instead of deleting. An
// event list that still holds the buffer keeps it alive, and the memory label must be the one used
// for the allocation.
BufferPtr NewBuffer(const char* name)
{
    return BufferPtr(SK_NEW(RenderingCommandBuffer, kMemRenderer)(name), [](RenderingCommandBuffer* buffer)
                     { ThreadSharedObject::Release(buffer, kMemRenderer); });
}

// The recording device with programs that build from any code.
class ProgramRecordingDevice : public RecordingGfxDevice
{
public:
    // Ignores the program's type and code and always hands back a fake one, so shaders built by
    // the tests get as far as drawing without a real compiler.
    GpuProgram* CreateGpuProgram(int32_t, const char*, GpuProgramCreateOutput&, uint32_t = 0) override
    {
        return SK_NEW(FakeGpuProgram, kMemShader)(true, 1);
    }
    // Left empty because the fake programs have nothing to bind.
    void SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*,
                              const uint8_t* const*) override
    {
    }
    // Plug-in events note the event and the pool's handed-out count at that moment.
    void SendPluginDeviceEvent(int32_t eventCode) override
    {
        // Both vectors grow by one entry per event, so the same index in each belongs to the same
        // event. The hook runs before the entries are added, and the count is 0 while no pool
        // exists.
        RecordingGfxDevice::SendPluginDeviceEvent(eventCode);
        if (onPluginEvent)
            onPluginEvent();
        pluginEvents.push_back(eventCode);
        inUseAtEvent.push_back(GetTempBufferManager() != nullptr ? GetTempBufferManager()->GetInUseCount()
                                                                 : 0);
    }
    std::vector<int32_t> pluginEvents;
    std::vector<size_t> inUseAtEvent;
    // Lets a test look at the device in the middle of Execute, at the place in the stream where it
    // recorded a plug-in event.
    std::function<void()> onPluginEvent;
    // The world matrix's x translation at each draw.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        // Element 12 of the column-major matrix is the x translation. It is kept apart from the
        // text record, so clearing m_Device.recorded does not empty this list.
        drawWorldX.push_back(GetWorldMatrix()[12]);
        RecordingGfxDevice::DrawBuffers(indexBuffer, vertexStreams, streamCount, ranges, rangeCount,
                                        declaration, channelMask);
    }
    std::vector<float> drawWorldX;
};

// Adds to the camera fixture a recording device in the service slot, the pool of temporary
// textures, and helpers that make shaders, meshes and targets. What the helpers make is remembered
// by id and destroyed in TearDown.
class CommandBufferTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Messages are logged once per distinct text, and that memory outlives a buffer. Without
        // this call a message already logged by an earlier test would be missing here.
        ClearCommandBufferMessages();
        // These limits are set by hand so that textures of the sizes and the format used below
        // count as supported.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
        caps.supportsRenderTextures = true;
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        // The device goes into the service slot before the pool is created, so that the pool's
        // textures belong to the recording device.
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        CreateTempBufferManager();
    }
    // Objects go first, then the pool's textures, the pool itself and the default shader, all
    // while the recording device is still the current one. Only after that is the service slot
    // given back and the base fixture taken down.
    void TearDown() override
    {
        for (int32_t id : m_Objects)
            if (Object* live = Object::IDToPointer(id))
                DestroyObjectImmediate(live);
        m_Objects.clear();
        GetTempBufferManager()->ReleaseAll();
        DestroyTempBufferManager();
        Shader::DestroyDefaultRuntimeShader();
        m_Service.reset();
        CameraTest::TearDown();
    }
    template <class T> T* Produce()
    {
        // Reset gives the new object its default fields, and the stored id lets TearDown destroy
        // it, so callers don't have to clean up themselves.
        auto* object =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    // A material whose shader has passCount plain passes (instanced ones with instances > 0).
    Material* NewMaterial(int passCount, int32_t instances = 0)
    {
        auto* shader = Produce<Shader>();
        EXPECT_NE(BuildProgramPassShader(*shader, "Test/Passes", passCount, instances), nullptr);
        Material* material = Material::CreateMaterial(shader, 0);
        // Added by hand, since the material comes from CreateMaterial and not from Produce.
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    // A mesh with two sub-meshes: one triangle, then two.
    Mesh* NewMesh()
    {
        auto* mesh = Produce<Mesh>();
        const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                      Vector3f(1, 1, 0)};
        mesh->SetVertices(vertices, 4);
        // The count has to be set before the indices, which are then stored per sub-mesh. Sub-mesh
        // 0 has three indices and sub-mesh 1 has six, so the recorded text of a draw tells which
        // of them was drawn.
        mesh->SetSubMeshCount(2, false);
        const uint16_t first[3] = {0, 1, 2};
        const uint16_t second[6] = {0, 1, 2, 1, 3, 2};
        mesh->SetIndices(first, 3, 0, 0, kMeshIndices16Bit);
        mesh->SetIndices(second, 6, 1, 0, kMeshIndices16Bit);
        return mesh;
    }
    RenderTexture* NewTarget(int32_t format = kRTFormatRGBA8)
    {
        auto* rt = Produce<RenderTexture>();
        rt->SetWidth(16);
        rt->SetHeight(16);
        rt->SetColorFormat(format);
        // Runs after the size and format are set, so the texture wakes up with its final settings.
        rt->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        return rt;
    }
    // Prepare has to come before Execute, because it takes the temporaries from the pool that the
    // commands then use. Cleanup is left to the caller, so a test can run a buffer twice or look
    // at it afterwards.
    void Run(RenderingCommandBuffer& buffer)
    {
        buffer.Prepare();
        buffer.Execute(GetGlobalShaderState());
    }
    // The index counts of the draws recorded since the last call.
    std::vector<std::string> TakeDraws()
    {
        // Returns the full recorded text of each draw and then empties the whole record, not just
        // the draws. Tests also call it and drop the result, to start from an empty record.
        std::vector<std::string> draws = m_Device.Find("DrawBuffers");
        m_Device.recorded.clear();
        return draws;
    }

    // Declared before m_Service, so the slot that points at it is destroyed first.
    ProgramRecordingDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    // Instance ids, so that objects a test destroyed itself are never touched again.
    std::vector<int32_t> m_Objects;
};

int32_t Name(const char* name)
{
    return FastPropertyName(name).index;
}

// Compares exactly, so callers use values such as 0.5, 1 and 2 that a float holds without
// rounding.
bool SheetHasFloat(const ShaderPropertySheet& sheet, const char* name, float value)
{
    const int32_t index = sheet.FindPropertyIndex(Name(name), kShaderPropFloat);
    return index >= 0 && sheet.GetFloat(index) == value;
}
bool Has(const ShaderPropertySheet& sheet, const char* name, ShaderPropertyKind kind)
{
    return sheet.FindPropertyIndex(Name(name), kind) >= 0;
}
} // namespace

// An unknown kind, or a record that would pass the end of the stream or whose count overflows, logs
// the unknown-command message once and stops the walk: nothing after it runs and nothing past the
// stream is read.
TEST_F(CommandBufferTest, UnknownOrOversizedRecordsStopTheWalk)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        // Four-byte words that follow the kind in the record.
        std::vector<int32_t> payload;
        bool afterGlobal; // the record comes after a global float
        const char* message;
    };
    // The float array claims 4 values but brings one, and the plain matrix brings 4 of its 64
    // bytes. 0x7fffffff matrices of 64 bytes each do not fit a 32-bit size, so a check made on the
    // wrapped product would let them through. With no earlier command the message names the kind
    // itself as the previous one; after the global float it names 11.
    const Case cases[] = {
        {"kind 21 first",
         21,
         {},
         false,
         "Unknown RenderingCommandBuffer command: 21 (previous command: 21) in Buf"},
        {"negative kind",
         -3,
         {},
         true,
         "Unknown RenderingCommandBuffer command: -3 (previous command: 11) in Buf"},
        {"float array past the end",
         kRenderCommandSetGlobalFloatArray,
         {Name("_A"), 4, 0},
         true,
         "Unknown RenderingCommandBuffer command: 16 (previous command: 11) in Buf"},
        {"matrix array count overflowing",
         kRenderCommandSetGlobalMatrixArray,
         {Name("_A"), 0x7fffffff},
         true,
         "Unknown RenderingCommandBuffer command: 18 (previous command: 11) in Buf"},
        {"negative count",
         kRenderCommandSetGlobalVectorArray,
         {Name("_A"), -1},
         true,
         "Unknown RenderingCommandBuffer command: 17 (previous command: 11) in Buf"},
        {"truncated matrix",
         kRenderCommandSetGlobalMatrix,
         {Name("_A"), 0},
         true,
         "Unknown RenderingCommandBuffer command: 13 (previous command: 11) in Buf"},
    };
    for (const Case& c : cases)
    {
        ClearCommandBufferMessages();
        BufferPtr buffer = NewBuffer("Buf");
        if (c.afterGlobal)
            buffer->SetGlobalFloat(Name("_Before"), 1.0f);
        // AppendRecord takes the payload's size in bytes and writes it as given, which is how a
        // malformed record gets into the stream.
        buffer->AppendRecord(c.kind, c.payload.data(), c.payload.size() * 4);
        // Only the last record may be short; a following one would give the walk bytes to misread.
        const bool last =
            c.kind == kRenderCommandSetGlobalMatrix || c.kind == kRenderCommandSetGlobalFloatArray;
        if (!last)
            buffer->SetGlobalFloat(Name("_After"), 2.0f);
        LogCapture log;
        ShaderPropertySheet sheet;
        // The stream is walked more than once here, by Execute and again by ApplyGlobals, yet the
        // message may appear only once.
        buffer->Prepare();
        buffer->Execute(GetGlobalShaderState());
        buffer->ApplyGlobals(GetGlobalShaderState(), sheet);
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        size_t unknown = 0;
        for (const CapturedLog& entry : log.Messages())
            unknown += entry.message.find("Unknown RenderingCommandBuffer") != std::string::npos;
        EXPECT_EQ(unknown, 1u) << c.name << ": once per distinct text";
        // The record ahead of the bad one must still have taken effect: the walk stops at the bad
        // record and undoes nothing.
        EXPECT_EQ(SheetHasFloat(sheet, "_Before", 1.0f), c.afterGlobal) << c.name;
        EXPECT_EQ(Has(sheet, "_After", kShaderPropFloat), false) << c.name;
    }
}

// Pass -1 draws every pass, a pass in range draws once, a pass past the count or below -1 logs the
// invalid-pass message once and draws nothing.
TEST_F(CommandBufferTest, PassesOfADrawMesh)
{
    // The material has two passes, 0 and 1, so -1 gives two draws, 1 gives one, and 3 and -2 give
    // none.
    struct Case
    {
        int32_t pass;
        size_t draws;
        const char* message;
    };
    const Case cases[] = {
        {-1, 2, nullptr},
        {1, 1, nullptr},
        {3, 0, "RenderingCommandBuffer: invalid pass index 3 in DrawMesh"},
        {-2, 0, "RenderingCommandBuffer: invalid pass index -2 in DrawMesh"},
    };
    Material* material = NewMaterial(2);
    Mesh* mesh = NewMesh();
    for (const Case& c : cases)
    {
        BufferPtr buffer = NewBuffer("Passes");
        buffer->DrawMesh(Matrix4x4f::identity, mesh->GetInstanceID(), material->GetInstanceID(), 0, c.pass,
                         nullptr);
        EXPECT_EQ(buffer->GetNodeCount(), 1);
        // Drops whatever making the mesh and material has recorded, so that only the two runs
        // below are counted.
        TakeDraws();
        LogCapture log;
        Run(*buffer);
        Run(*buffer);
        // Two runs double the draws, so pass -1 expects four. The invalid-pass message must not
        // double: the second run meets a text that was already logged.
        EXPECT_EQ(TakeDraws().size(), c.draws * 2) << "pass " << c.pass;
        size_t logged = 0;
        for (const CapturedLog& entry : log.Messages())
            logged += c.message != nullptr && entry.message == c.message;
        EXPECT_EQ(logged, c.message != nullptr ? 1u : 0u) << "pass " << c.pass;
        buffer->Cleanup();
    }
}

// Sub-meshes clamp to 0..last; a property block index past the block array draws without a block.
TEST_F(CommandBufferTest, SubMeshesClampAndMissingBlocksDrawWithout)
{
    Material* material = NewMaterial(1);
    Mesh* mesh = NewMesh();
    // Records a single draw and returns its text. Anything other than exactly one draw gives
    // "none", which matches no real draw.
    auto drawOf = [&](int32_t subMesh)
    {
        BufferPtr buffer = NewBuffer("Sub");
        buffer->DrawMesh(Matrix4x4f::identity, mesh->GetInstanceID(), material->GetInstanceID(), subMesh, 0,
                         nullptr);
        TakeDraws();
        Run(*buffer);
        std::vector<std::string> draws = TakeDraws();
        buffer->Cleanup();
        return draws.size() == 1 ? draws[0] : std::string("none");
    };
    const std::string first = drawOf(0), last = drawOf(1);
    // Guards the checks below: if both sub-meshes gave the same text, clamping to the wrong one
    // would go unnoticed.
    EXPECT_NE(first, last);
    EXPECT_EQ(drawOf(-5), first) << "below 0 clamps to 0";
    EXPECT_EQ(drawOf(9), last) << "past the end clamps to the last";

    // Block index 5 with no blocks: the same draw, no block handed to the device.
    BufferPtr buffer = NewBuffer("Blocks");
    // Lays out the draw-mesh record by hand, because DrawMesh itself would not produce a block
    // index without a block.
    struct
    {
        float matrix[16];
        int32_t meshID, materialID;
        int16_t subMesh, pass;
        int32_t blockIndex, shaderID, materialData, nodeIndex;
    } record{};
    std::memcpy(record.matrix, &Matrix4x4f::identity, sizeof(record.matrix));
    record.meshID = mesh->GetInstanceID();
    record.materialID = material->GetInstanceID();
    record.blockIndex = 5;
    buffer->AppendRecord(kRenderCommandDrawMesh, &record, sizeof(record));
    // 64 bytes of matrix, 8 of ids, 4 for sub-mesh and pass, 16 for the last four integers and 4
    // for the kind make 96. If a field is added to the real record, this struct has to change with
    // it.
    ASSERT_EQ(buffer->GetStreamSize(), 96u);
    TakeDraws();
    Run(*buffer);
    EXPECT_EQ(TakeDraws().size(), 1u);
    buffer->Cleanup();

    ShaderPropertySheet block;
    block.SetFloat(Name("_Block"), 3.0f);
    BufferPtr withBlock = NewBuffer("Block");
    withBlock->DrawMesh(Matrix4x4f::identity, mesh->GetInstanceID(), material->GetInstanceID(), 0, 0, &block);
    // Counted as a difference, since the runs above may have handed properties to the device
    // already.
    const size_t before = m_Device.CountOf("SetShaderPropertiesCopied");
    Run(*withBlock);
    EXPECT_EQ(m_Device.CountOf("SetShaderPropertiesCopied"), before + 1) << "the block goes to the device";
    withBlock->Cleanup();
}

// Built-in type 2 may be empty (the back buffer); another missing built-in and a temporary never
// created log their messages, and the command that needs them is skipped.
TEST_F(CommandBufferTest, TargetsResolveOrLogWithTheCommandName)
{
    // An identifier is an instance id, a type and a name index. The cases below fill in one way of
    // naming a target and leave the others at 0 or -1.
    RenderTexture* source = NewTarget();
    struct Case
    {
        const char* name;
        std::function<void(RenderingCommandBuffer&)> record;
        const char* message;
    };
    const Case cases[] = {
        {"empty camera target",
         [](RenderingCommandBuffer& b) {
             b.SetRenderTarget({0, kRenderTargetCameraTarget, -1});
         },
         nullptr},
        {"missing built-in 5",
         [](RenderingCommandBuffer& b) {
             b.SetRenderTarget({0, 5, -1});
         },
         "CommandBuffer: built-in render texture type 5 not found while executing Targets (SetRenderTarget)"},
        {"blit into a missing temporary",
         [&](RenderingCommandBuffer& b) {
             b.Blit(source->GetInstanceID(), {}, {0, kRenderTargetTexture, Name("_NeverMade")});
         },
         "CommandBuffer: temporary render texture _NeverMade not found while executing Targets (Blit "
         "destination)"},
    };
    for (const Case& c : cases)
    {
        ClearCommandBufferMessages();
        BufferPtr buffer = NewBuffer("Targets");
        c.record(*buffer);
        // Emptied after recording and just before the run, so the check for drawn geometry sees
        // this buffer's work alone.
        m_Device.recorded.clear();
        LogCapture log;
        Run(*buffer);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.name;
            // A blit draws in immediate mode, so no ImmediateBegin means that the command was
            // dropped as a whole and not just left without its target.
            EXPECT_EQ(m_Device.CountOf("ImmediateBegin"), 0u) << c.name << ": nothing drawn";
        }
        else
            EXPECT_EQ(log.Messages().size(), 0u) << c.name;
        buffer->Cleanup();
    }
}

// A texture named by instance id and destroyed between prepare and execute skips its command; it is
// not touched after it was freed.
TEST_F(CommandBufferTest, ATextureDestroyedAfterPrepareSkipsItsCommand)
{
    struct Case
    {
        const char* command;
        std::function<void(RenderingCommandBuffer&, int32_t)> record;
    };
    const Case cases[] = {
        {"SetRenderTarget",
         [](RenderingCommandBuffer& b, int32_t id) {
             b.SetRenderTarget({id, kRenderTargetTexture, -1});
         }},
        {"SetGlobalTexture",
         [](RenderingCommandBuffer& b, int32_t id) {
             b.SetGlobalTexture(Name("_Gone"), {id, -1, -1});
         }},
        {"Blit source",
         [](RenderingCommandBuffer& b, int32_t id) {
             b.Blit(id, {}, {0, kRenderTargetCameraTarget, -1});
         }},
        {"Shadowmap",
         [](RenderingCommandBuffer& b, int32_t id) {
             b.SetShadowSamplingMode({id, kRenderTargetTexture, -1}, 1);
         }},
    };
    for (const Case& c : cases)
    {
        ClearCommandBufferMessages();
        // Each case destroys its target, so each needs a new one. TearDown meets the stale id and
        // skips it.
        RenderTexture* target = NewTarget();
        BufferPtr buffer = NewBuffer("Gone");
        c.record(*buffer, target->GetInstanceID());
        buffer->Prepare();
        // The buffer is already prepared at this point, so a pointer kept from Prepare would now
        // be dangling. The command has to look the id up again while it executes.
        DestroyObjectImmediate(target);
        m_Device.recorded.clear();
        LogCapture log;
        // Called directly and not through Run, which would prepare again and so find the loss too
        // early.
        buffer->Execute(GetGlobalShaderState());
        EXPECT_TRUE(log.Contains(std::string("(destroyed texture) not found while executing Gone (") +
                                 c.command + ")"))
            << c.command;
        // A null active target is the back buffer: the failed command left the binding alone.
        EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << c.command;
        EXPECT_EQ(m_Device.CountOf("ImmediateBegin"), 0u) << c.command;
        EXPECT_FALSE(Has(GetGlobalShaderState().properties, "_Gone", kShaderPropTexture)) << c.command;
        buffer->Cleanup();
    }
}

// Apply-globals performs only kinds 9 and 11 to 18, into the given sheet: clears, draws and render
// targets are walked over, the global sheet stays as it was.
TEST_F(CommandBufferTest, GlobalsApplyOnlyTheGlobalKinds)
{
    Material* material = NewMaterial(1);
    Mesh* mesh = NewMesh();
    BufferPtr buffer = NewBuffer("Globals");
    const float color[4] = {1, 0, 0, 1};
    buffer->ClearRenderTarget(kGfxClearAll, color, 1.0f, 0);
    buffer->DrawMesh(Matrix4x4f::identity, mesh->GetInstanceID(), material->GetInstanceID(), 0, -1, nullptr);
    // Built-in type 5 does not exist here and would log a message if it were resolved, so the
    // empty log below shows that the command was stepped over.
    buffer->SetRenderTarget({0, 5, -1});
    buffer->GetTemporaryRT(Name("_Temp"), 8, 8);
    buffer->SetGlobalFloat(Name("_F"), 0.5f);
    buffer->SetGlobalVector(Name("_V"), Vector4f(1, 2, 3, 4));
    buffer->SetGlobalMatrix(Name("_M"), Matrix4x4f::identity);
    const float values[3] = {1, 2, 3};
    buffer->SetGlobalArray(kRenderCommandSetGlobalFloatArray, Name("_FA"), values, 3);
    EXPECT_TRUE(buffer->HasGlobalState());
    // Needed before ApplyGlobals, because _Temp can be set as a texture only once Prepare has
    // taken it from the pool.
    buffer->Prepare();
    m_Device.recorded.clear();
    LogCapture log;
    ShaderPropertySheet sheet;
    buffer->ApplyGlobals(GetGlobalShaderState(), sheet);
    EXPECT_TRUE(m_Device.recorded.empty()) << "no clear and no draw";
    EXPECT_EQ(log.Messages().size(), 0u) << "the render-target command is not resolved";
    EXPECT_TRUE(SheetHasFloat(sheet, "_F", 0.5f));
    EXPECT_NE(Has(sheet, "_V", kShaderPropVector), false);
    EXPECT_TRUE(Has(sheet, "_Temp", kShaderPropTexture)) << "kind 9 sets the temporary as a texture";
    // The values went to the sheet passed in; the global one must not have picked them up on the
    // way.
    EXPECT_FALSE(Has(GetGlobalShaderState().properties, "_F", kShaderPropFloat));
    buffer->Cleanup();
}

// Temporaries come from the pool (created on first bind with target mode 1) and clean-up returns all.
TEST_F(CommandBufferTest, TemporariesComeFromThePoolAndCleanupReturnsThem)
{
    TempBufferManager& pool = *GetTempBufferManager();
    for (int32_t mode : {0, 1})
    {
        // With mode 0 the pool's texture is created as soon as Prepare takes it, with mode 1 only
        // when it is first bound, so IsCreated is true at once in the first pass and still false
        // in the second.
        m_Device.SetRenderTargetMode(mode);
        BufferPtr buffer = NewBuffer("Temps");
        buffer->GetTemporaryRT(Name("_A"), 32, 16, 0, 0);
        buffer->GetTemporaryRT(Name("_B"), 8, 8);
        buffer->Prepare();
        ASSERT_EQ(buffer->GetTemporaryCount(), 2u);
        EXPECT_EQ(pool.GetInUseCount(), 2u);
        RenderTexture* first = nullptr;
        // Resolves the name as a command would: id 0, the texture type and the name's index lead
        // to the temporary that this buffer holds.
        ASSERT_TRUE(buffer->ResolveTarget(kRenderTargetTexture, {0, kRenderTargetTexture, Name("_A")}, "test",
                                          first));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetSettings().filterMode, 0) << "the command's filter mode";
        EXPECT_EQ(first->IsCreated(), mode == 0) << "target mode " << mode;
        buffer->Execute(GetGlobalShaderState());
        buffer->Cleanup();
        EXPECT_EQ(buffer->GetTemporaryCount(), 0u);
        EXPECT_EQ(pool.GetInUseCount(), 0u) << "every temporary returned";
        // A returned temporary stays in the pool for reuse. It is dropped here so that the second
        // pass gets a new texture and not one already created under mode 0.
        pool.ReleaseAll();
    }
    m_Device.SetRenderTargetMode(0);
}

// The temporaries belong to the buffer that took them: a copy made after Prepare returns none.
TEST_F(CommandBufferTest, ACopyLeavesTheTemporariesToTheOriginal)
{
    TempBufferManager& pool = *GetTempBufferManager();
    BufferPtr buffer = NewBuffer("Temps");
    buffer->GetTemporaryRT(Name("_A"), 32, 16, 0, 0);
    buffer->Prepare();
    ASSERT_EQ(buffer->GetTemporaryCount(), 1u);
    // The copy is made while the original holds a temporary, the one moment at which ownership
    // could be duplicated.
    BufferPtr copy(SK_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer), buffer.get_deleter());
    EXPECT_EQ(copy->GetTemporaryCount(), 0u);
    LogCapture log;
    // If the copy had taken over the temporary, this would return a texture that the original
    // still uses, and the original's own Cleanup would return it a second time.
    copy->Cleanup();
    EXPECT_EQ(pool.GetInUseCount(), 1u) << "the original's temporary stays in use";
    buffer->Cleanup();
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
    pool.ReleaseAll();
}

// Kind 19 on a shadow map sets the comparison mode and point filtering for the buffer's length.
TEST_F(CommandBufferTest, ShadowSamplingIsRestoredAtTheEnd)
{
    RenderTexture* shadow = NewTarget(kRTFormatShadowMap);
    // Remembered before the run, because the command changes the texture's own settings and not a
    // copy of them.
    const int32_t filter = shadow->GetSettings().filterMode;
    BufferPtr buffer = NewBuffer("Shadow");
    buffer->SetShadowSamplingMode({shadow->GetInstanceID(), kRenderTargetTexture, -1}, 1);
    Run(*buffer);
    EXPECT_EQ(shadow->GetSettings().filterMode, filter);
    buffer->Cleanup();
}

// After the copy, the live buffer changes; the old data's frozen copy still applies what it had.
TEST_F(CommandBufferTest, CopiedEventListsKeepFrozenCopies)
{
    CommandBufferEventLists* oldData = CreateCommandBufferEventLists(kLightEventCount);
    CommandBufferEventLists* newData = CreateCommandBufferEventLists(kLightEventCount);
    BufferPtr live = NewBuffer("Live");
    ShaderPropertySheet block;
    live->SetGlobalFloat(Name("_Value"), 1.0f);
    // Ids of 0 draw nothing; the command is there to carry a property block, whose copy is checked
    // below.
    live->DrawMesh(Matrix4x4f::identity, 0, 0, 0, 0, &block);
    ASSERT_TRUE(AddEventCommandBuffer(*oldData, kLightEventAfterShadowMap, live.get()));
    // The destination comes first. The live buffer moves on to the new lists, and the old ones get
    // a copy in its place, so a holder of the old data is not affected by later edits.
    CopyCommandBufferEventLists(*newData, *oldData);
    ASSERT_EQ(newData->lists[kLightEventAfterShadowMap][0], live.get())
        << "the new data keeps the live buffer";
    RenderingCommandBuffer* frozen = oldData->lists[kLightEventAfterShadowMap][0];
    ASSERT_NE(frozen, live.get());
    EXPECT_EQ(frozen->GetPropertyBlockCount(), 1u) << "blocks are deep-copied";

    // Rewrites the live buffer after the copy. Old lists that still pointed at it would now give 2
    // where 1 is expected.
    live->ClearCommands();
    live->SetGlobalFloat(Name("_Value"), 2.0f);
    ShaderPropertySheet oldSheet, newSheet;
    ExecuteEventCommandBuffers(*oldData, kLightEventAfterShadowMap, GetGlobalShaderState(), oldSheet);
    ExecuteEventCommandBuffers(*newData, kLightEventAfterShadowMap, GetGlobalShaderState(), newSheet);
    EXPECT_TRUE(SheetHasFloat(oldSheet, "_Value", 1.0f));
    EXPECT_TRUE(SheetHasFloat(newSheet, "_Value", 2.0f));
    DestroyCommandBufferEventLists(oldData);
    DestroyCommandBufferEventLists(newData);
    // The only reference left is the test's own, so destroying both sets of lists has released
    // what they held.
    EXPECT_EQ(live->GetRefCount(), 1);
}

// Each entry in a list counts as one reference, even when the same buffer is listed under several
// events. Within an event, buffers run in the order in which they were added.
TEST_F(CommandBufferTest, EventListsHoldReferencesAndKeepTheOrder)
{
    CommandBufferEventLists* lists = CreateCommandBufferEventLists(kCameraEventCount);
    ClearEventCommandBuffers(*lists, kCameraEventBeforeSkybox);
    EXPECT_EQ(lists->lists[kCameraEventBeforeSkybox].capacity(), 0u)
        << "clearing an empty event leaves no storage";

    BufferPtr shared = NewBuffer("Shared");
    AddEventCommandBuffer(*lists, kCameraEventBeforeSkybox, shared.get());
    AddEventCommandBuffer(*lists, kCameraEventAfterSkybox, shared.get());
    // One reference held by the test and one for each of the two events.
    EXPECT_EQ(shared->GetRefCount(), 3);
    ClearEventCommandBuffers(*lists, kCameraEventBeforeSkybox);
    EXPECT_EQ(shared->GetRefCount(), 2) << "alive in the other event";
    EXPECT_EQ(lists->lists[kCameraEventBeforeSkybox].capacity(), 0u);
    RemoveEventCommandBuffer(*lists, kCameraEventAfterSkybox, shared.get());
    EXPECT_EQ(shared->GetRefCount(), 1);

    std::vector<BufferPtr> buffers;
    for (float red : {0.25f, 0.5f, 0.75f})
    {
        // Each buffer clears with its own shade of red, so the order of the recorded clears gives
        // the order of the buffers.
        buffers.push_back(NewBuffer("Ordered"));
        const float color[4] = {red, 0, 0, 1};
        buffers.back()->ClearRenderTarget(kGfxClearColor, color, 1.0f, 0);
        AddEventCommandBuffer(*lists, kCameraEventAfterEverything, buffers.back().get());
    }
    m_Device.recorded.clear();
    // Both overloads run in turn and only three clears are expected in total, so just one of the
    // two calls may carry out the clears.
    ExecuteEventCommandBuffers(*lists, kCameraEventAfterEverything);
    ExecuteEventCommandBuffers(*lists, kCameraEventAfterEverything, GetGlobalShaderState());
    const std::vector<std::string> clears = m_Device.Find("Clear");
    ASSERT_EQ(clears.size(), 3u);
    EXPECT_NE(clears[0].find("0.25"), std::string::npos) << clears[0];
    EXPECT_NE(clears[1].find("0.5"), std::string::npos) << clears[1];
    EXPECT_NE(clears[2].find("0.75"), std::string::npos) << clears[2];
    // Temporaries go back while the lists still hold the buffers; after the destroy call the
    // buffers can no longer be reached through them.
    ReleaseCommandBufferTemporaries(*lists);
    DestroyCommandBufferEventLists(lists);
    for (const BufferPtr& buffer : buffers)
        EXPECT_EQ(buffer->GetRefCount(), 1);
}

// The forward camera runs its events 14 and 15 around the skybox and 20 at the end; at each event
// every buffer is prepared before any runs, and the temporaries go back after the camera's render.
TEST_F(CommandBufferTest, ACameraRunsItsEventsPreparingEveryBufferFirst)
{
    // The render loop's skybox step.
    GetRenderManager().SetRenderStep(
        [](Camera& camera, CullResults&, uint32_t)
        {
            // Takes the place of the render loop and calls the two skybox events itself. The
            // after-everything event is not called here, so its entry in the expected list has to
            // come from the camera's own render.
            camera.RunCommandBuffers(kCameraEventBeforeSkybox);
            camera.RenderSkybox();
            camera.RunCommandBuffers(kCameraEventAfterSkybox);
        });
    Camera* camera = AddedCamera();
    BufferPtr before = NewBuffer("BeforeSkybox"), after = NewBuffer("AfterSkybox");
    BufferPtr first = NewBuffer("First"), second = NewBuffer("Second");
    before->IssuePluginEvent(nullptr, kCameraEventBeforeSkybox);
    after->IssuePluginEvent(nullptr, kCameraEventAfterSkybox);
    // The first buffer only marks the moment, the second only takes a temporary. Since the device
    // notes the pool's count at each plug-in event, the first one's entry tells whether the second
    // was already prepared.
    first->IssuePluginEvent(nullptr, kCameraEventAfterEverything);
    second->GetTemporaryRT(Name("_Late"), 8, 8);
    // Added in the reverse of their running order, so the order seen below must come from the
    // events and not from the calls made here.
    camera->AddCommandBuffer(kCameraEventAfterEverything, first.get());
    camera->AddCommandBuffer(kCameraEventAfterEverything, second.get());
    camera->AddCommandBuffer(kCameraEventAfterSkybox, after.get());
    camera->AddCommandBuffer(kCameraEventBeforeSkybox, before.get());
    EXPECT_EQ(camera->GetCommandBufferCount(kCameraEventAfterEverything), 2u);

    CullResults results;
    camera->Cull(results);
    camera->Render(results, 0);
    EXPECT_EQ(m_Device.pluginEvents, (std::vector<int32_t>{kCameraEventBeforeSkybox, kCameraEventAfterSkybox,
                                                           kCameraEventAfterEverything}));
    // Asserted, as the next line indexes entry 2.
    ASSERT_EQ(m_Device.inUseAtEvent.size(), 3u);
    EXPECT_EQ(m_Device.inUseAtEvent[2], 1u) << "the second buffer was prepared before the first ran";
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << "temporaries returned after the render";
    EXPECT_EQ(second->GetTemporaryCount(), 0u);

    camera->RemoveCommandBuffer(kCameraEventAfterEverything, first.get());
    EXPECT_EQ(first->GetRefCount(), 1);
    // Removing the first buffer leaves the second in the same event: one reference is the test's,
    // the other the camera's.
    EXPECT_EQ(second->GetRefCount(), 2);
    DestroyObjectImmediate(camera->GetGameObjectPtr());
    EXPECT_EQ(second->GetRefCount(), 1) << "the camera's lists release their references";
    EXPECT_EQ(before->GetRefCount(), 1);
}

// A draw-renderer command draws the renderer's node with the command's material, per pass; a
// renderer destroyed before prepare is skipped.
TEST_F(CommandBufferTest, DrawRendererDrawsTheRenderersNode)
{
    Material* material = NewMaterial(2);
    Mesh* mesh = NewMesh();
    GameObject* object =
        CreateGameObjectWithHideFlags("Drawn", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ASSERT_NE(object, nullptr);
    object->QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer* renderer = object->QueryComponent<MeshRenderer>();
    // The count comes first, so that slot 0 exists when the material is set.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    for (int32_t pass : {-1, 0})
    {
        BufferPtr buffer = NewBuffer("Renderer");
        buffer->DrawRenderer(renderer->GetInstanceID(), material->GetInstanceID(), 0, pass);
        // Four bytes of kind and 24 of payload.
        EXPECT_EQ(buffer->GetStreamSize(), 28u);
        TakeDraws();
        Run(*buffer);
        EXPECT_EQ(TakeDraws().size(), pass < 0 ? 2u : 1u) << "pass " << pass;
        buffer->Cleanup();
    }
    BufferPtr buffer = NewBuffer("Gone");
    buffer->DrawRenderer(renderer->GetInstanceID(), material->GetInstanceID(), 0, -1);
    // The command holds ids and no pointers, so the renderer may go away before Prepare. Prepare
    // then finds nothing under the id, and the run has to end without a draw.
    DestroyObjectImmediate(object);
    TakeDraws();
    Run(*buffer);
    EXPECT_TRUE(TakeDraws().empty());
    buffer->Cleanup();
}

// A light's change after a frame took its record leaves that record with frozen copies.
TEST_F(CommandBufferTest, ALightsOldRecordKeepsFrozenCopies)
{
    GameObject* object = CreateGameObjectWithHideFlags("Lamp", true, 0, "Transform", "Light", nullptr);
    // Registered by hand, since the object does not come from Produce; TearDown destroys it and
    // the light with it.
    m_Objects.push_back(object->GetInstanceID());
    Light& light = *object->QueryComponent<Light>();
    BufferPtr live = NewBuffer("Shadows");
    live->SetGlobalFloat(Name("_Value"), 1.0f);
    light.AddCommandBuffer(kLightEventAfterShadowMap, live.get());
    SharedLightData* inFlight = light.GetSharedLightData();
    // The extra reference plays the part of a frame that still uses the record. It makes the
    // record shared, so the light's next change has to copy it and may not write to it in place.
    inFlight->AddRef();
    // This event has no buffers, but the call still counts as a change and triggers the copy.
    light.RemoveCommandBuffers(kLightEventBeforeShadowMap);
    ASSERT_NE(light.GetSharedLightData(), inFlight) << "the change copied the record";
    live->ClearCommands();
    live->SetGlobalFloat(Name("_Value"), 2.0f);
    ASSERT_NE(inFlight->commandBuffers.lists, nullptr);
    ShaderPropertySheet oldSheet, liveSheet;
    ExecuteEventCommandBuffers(*inFlight->commandBuffers.lists, kLightEventAfterShadowMap,
                               GetGlobalShaderState(), oldSheet);
    ExecuteEventCommandBuffers(*light.GetSharedLightData()->commandBuffers.lists, kLightEventAfterShadowMap,
                               GetGlobalShaderState(), liveSheet);
    EXPECT_TRUE(SheetHasFloat(oldSheet, "_Value", 1.0f));
    EXPECT_TRUE(SheetHasFloat(liveSheet, "_Value", 2.0f));
    // Gives back the reference taken above, with the label stored in the record itself.
    ThreadSharedObject::Release(inFlight, inFlight->memoryLabel);
    EXPECT_EQ(light.GetCommandBufferCount(kLightEventAfterShadowMap), 1u);
    light.RemoveAllCommandBuffers();
    EXPECT_EQ(live->GetRefCount(), 1);
}

// A draw-mesh-instanced command draws its block's instances: one instanced draw per pass when the
// device and the pass's programs draw instanced (cut at the programs' maximum), else one draw per
// instance; a block without instance matrices draws nothing.
TEST_F(CommandBufferTest, InstancedDrawsCarryTheirMatrices)
{
    struct Case
    {
        const char* name;
        bool deviceInstancing;
        int32_t programInstances;             // 0: the pass is not instanced
        int32_t instances;                    // 0: a block without matrices
        std::vector<uint32_t> instanceCounts; // 0: a plain draw
        std::vector<float> worldX;            // of the plain draws
    };
    // Each material has two passes, so every expected list repeats once. With a maximum of 2,
    // three instances are cut into 2 and 1, giving {2, 1, 2, 1}. Where either the device or the
    // pass lacks instancing, each instance is a plain draw with an instance count of 0, placed by
    // its own world matrix.
    const Case cases[] = {
        {"instanced", true, 4, 3, {3, 3}, {}},
        {"cut at the maximum", true, 2, 3, {2, 1, 2, 1}, {}},
        {"device without instancing", false, 4, 3, {0, 0, 0, 0, 0, 0}, {0, 1, 2, 0, 1, 2}},
        {"pass without instancing", true, 0, 2, {0, 0, 0, 0}, {0, 1, 0, 1}},
        {"no matrices", true, 4, 0, {}, {}},
    };
    // The capability is global and changes with each case, so it is saved here and put back at the
    // end for the tests that follow.
    const bool hadInstancing = GetGraphicsCaps().hasInstancing;
    Mesh* mesh = NewMesh();
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasInstancing = c.deviceInstancing;
        Material* material = NewMaterial(2, c.programInstances);
        BufferPtr buffer = NewBuffer("Instanced");
        std::vector<Matrix4x4f> matrices(size_t(std::max(c.instances, 1)), Matrix4x4f::identity);
        // Instance i is moved by i along x, so the world matrix noted at a plain draw tells which
        // instance it was.
        for (size_t i = 0; i < matrices.size(); ++i)
            matrices[i][12] = float(i);
        if (c.instances > 0)
            buffer->DrawMeshInstanced(mesh->GetInstanceID(), material->GetInstanceID(), 0, -1,
                                      matrices.data(), c.instances, nullptr);
        else
        {
            // This overload takes just a block. It holds one float and no instance matrices, so
            // there is no instance count to draw with.
            ShaderPropertySheet block;
            block.SetFloat(Name("_F"), 1.0f);
            buffer->DrawMeshInstanced(mesh->GetInstanceID(), material->GetInstanceID(), 0, -1, &block);
        }
        EXPECT_EQ(buffer->GetNodeCount(), 1) << c.name;
        TakeDraws();
        // Emptied separately, because TakeDraws clears only the text record.
        m_Device.drawWorldX.clear();
        Run(*buffer);
        // Compared only where plain draws are expected; instanced draws take their matrices from
        // the block, so the world matrix at that moment says nothing about them.
        if (!c.worldX.empty())
        {
            EXPECT_EQ(m_Device.drawWorldX, c.worldX) << c.name;
        }
        std::vector<uint32_t> counts;
        for (const std::string& draw : TakeDraws())
        {
            // After the last ';': topology, first index byte, index count, base vertex, first vertex,
            // vertex count, instance count, then the declaration and the channel mask.
            std::string range = draw.substr(draw.rfind(';') + 1);
            // Dropping six fields, each up to its comma, leaves the instance count at the front of
            // the text.
            for (int field = 0; field < 6; ++field)
                range = range.substr(range.find(',') + 1);
            counts.push_back(uint32_t(std::stoul(range.substr(0, range.find(',')))));
        }
        EXPECT_EQ(counts, c.instanceCounts) << c.name;
        buffer->Cleanup();
    }
    GetGraphicsCaps().hasInstancing = hadInstancing;
}

// Set-render-targets binds every colour target with the depth target, and the buffer's end brings
// the targets active before it back; a colour target that does not resolve binds nothing.
TEST_F(CommandBufferTest, SeveralColourTargetsBecomeActiveTogether)
{
    RenderTexture* first = NewTarget();
    RenderTexture* second = NewTarget();
    RenderTexture* depth = NewTarget();
    const RenderTargetIdentifier colors[2] = {{first->GetInstanceID(), kRenderTargetTexture, -1},
                                              {second->GetInstanceID(), kRenderTargetTexture, -1}};
    const RenderTargetIdentifier depthTarget{depth->GetInstanceID(), kRenderTargetTexture, -1};
    BufferPtr buffer = NewBuffer("MRT");
    buffer->SetRenderTargets(colors, 2, depthTarget);
    int activeInside = 0;
    RenderTexture* secondInside = nullptr;
    // Recorded after the targets are set, so the hook below runs while they are still bound; once
    // Run returns they have been replaced again.
    buffer->IssuePluginEvent(nullptr, 1);
    m_Device.onPluginEvent = [&]
    {
        activeInside = m_Device.GetActiveRenderTargetCount();
        // Surface 1 has to belong to the second texture, which shows that the colour targets keep
        // the order of the array.
        secondInside = RenderTexture::FindSurfaceOwner(m_Device.GetActiveRenderColorSurface(1));
    };
    Run(*buffer);
    EXPECT_EQ(activeInside, 2);
    EXPECT_EQ(secondInside, second);
    EXPECT_EQ(m_Device.GetActiveRenderTargetCount(), 1) << "the back buffer again at the end";
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    buffer->Cleanup();

    // The first colour target is good and only the second is missing, so this also shows that a
    // failure binds none of them, not just the ones before it.
    const RenderTargetIdentifier missing[2] = {colors[0], {0, kRenderTargetTexture, Name("_NoSuchTarget")}};
    BufferPtr refused = NewBuffer("MRT missing");
    refused->SetRenderTargets(missing, 2, depthTarget);
    m_Device.recorded.clear();
    LogCapture log;
    Run(*refused);
    EXPECT_TRUE(m_Device.Find("SetRenderTargets").empty());
    EXPECT_TRUE(
        log.Contains("CommandBuffer: temporary render texture _NoSuchTarget not found while executing "
                     "MRT missing (SetRenderTarget color buffer)"));
    refused->Cleanup();
    // The hook refers to this test's local variables, and the device outlives them, so it is
    // removed before they go out of scope.
    m_Device.onPluginEvent = nullptr;
}

// Built-in vector and matrix names go into the device's built-in tables, not the global sheet, both
// when the buffer runs and when its globals are applied.
TEST_F(CommandBufferTest, BuiltinNamesWriteTheDevicesTables)
{
    const FastPropertyName vector("vexel_LightColor0");
    // Not one of the matrices the device's own state restores at the buffer's end.
    const FastPropertyName matrix("vexel_WorldToLight");
    ASSERT_TRUE(vector.IsBuiltin());
    ASSERT_TRUE(matrix.IsBuiltin());
    int32_t vectorIndex = 0, matrixIndex = 0;
    // The built-in tables have index ranges of their own, separate from the property name index
    // that the commands carry.
    ASSERT_TRUE(FindBuiltinVectorParam("vexel_LightColor0", &vectorIndex));
    ASSERT_TRUE(FindBuiltinMatrixParam("vexel_WorldToLight", &matrixIndex));
    Matrix4x4f view = Matrix4x4f::identity;
    view[12] = 7.0f;
    BufferPtr buffer = NewBuffer("Builtins");
    buffer->SetGlobalVector(vector.index, Vector4f(1, 2, 3, 4));
    buffer->SetGlobalMatrix(matrix.index, view);
    // An ordinary name alongside the built-in ones, to show that the global sheet is still written
    // for names that are not built in.
    buffer->SetGlobalVector(Name("_Plain"), Vector4f(5, 6, 7, 8));
    Run(*buffer);
    BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    EXPECT_EQ(values.vectors[vectorIndex], Vector4f(1, 2, 3, 4));
    EXPECT_EQ(values.matrices[matrixIndex][12], 7.0f);
    const ShaderPropertySheet& global = GetGlobalShaderState().properties;
    // A negative index means that the sheet has no such property, so the built-in went to the
    // device's table alone.
    EXPECT_LT(global.FindPropertyIndex(vector.index, kShaderPropVector), 0);
    EXPECT_LT(global.FindPropertyIndex(matrix.index, kShaderPropMatrix), 0);
    EXPECT_TRUE(Has(global, "_Plain", kShaderPropVector));

    // Wiped through the reference to the device's live table. Without this the check after
    // ApplyGlobals would pass on the value left by the first run.
    values.vectors[vectorIndex] = Vector4f(0, 0, 0, 0);
    ShaderPropertySheet sheet;
    buffer->ApplyGlobals(GetGlobalShaderState(), sheet);
    EXPECT_EQ(values.vectors[vectorIndex], Vector4f(1, 2, 3, 4));
    EXPECT_LT(sheet.FindPropertyIndex(vector.index, kShaderPropVector), 0);
    EXPECT_TRUE(Has(sheet, "_Plain", kShaderPropVector));
    buffer->Cleanup();
}

namespace
{
// Kept outside the fixture because the callback is a plain function pointer with no argument for
// user data. It lasts between tests, so a test has to clear it before use.
std::vector<int32_t> s_CallbackEvents;
void RecordPluginCallback(int32_t eventID)
{
    s_CallbackEvents.push_back(eventID);
}
} // namespace

// A plug-in event carries its callback to the device's plug-in event operation, which calls it
// with the event id; one without a callback goes to the native plug-ins; a record appended from a
// stream never keeps a callback.
TEST_F(CommandBufferTest, PluginEventsCarryTheirCallbackToTheDevice)
{
    s_CallbackEvents.clear();
    BufferPtr buffer = NewBuffer("Plugin");
    buffer->IssuePluginEvent(&RecordPluginCallback, 7);
    buffer->IssuePluginEvent(nullptr, 8);
    // Cleared so that the exact comparisons below cover this run alone.
    m_Device.pluginEvents.clear();
    m_Device.recorded.clear();
    Run(*buffer);
    EXPECT_EQ(s_CallbackEvents, (std::vector<int32_t>{7}));
    EXPECT_EQ(m_Device.CountOf("IssuePluginEvent"), 1u);
    // Event 7 is absent here: an event with a callback does not also go to the native plug-ins.
    EXPECT_EQ(m_Device.pluginEvents, (std::vector<int32_t>{8})) << "without a callback: the native plug-ins";
    buffer->Cleanup();

    // Matches the plug-in event record field by field, so a real function address can be placed in
    // a raw stream.
    struct
    {
        RenderingCommandBuffer::PluginEventFunction callback;
        int32_t eventID, reserved;
    } streamed{&RecordPluginCallback, 9, 0};
    BufferPtr fromStream = NewBuffer("Streamed");
    fromStream->AppendRecord(kRenderCommandIssuePluginEvent, &streamed, sizeof(streamed));
    s_CallbackEvents.clear();
    m_Device.pluginEvents.clear();
    Run(*fromStream);
    EXPECT_TRUE(s_CallbackEvents.empty()) << "no code address from a stream";
    // The event itself still goes out, as one without a callback; only the address is dropped.
    EXPECT_EQ(m_Device.pluginEvents, (std::vector<int32_t>{9}));
    fromStream->Cleanup();
}
