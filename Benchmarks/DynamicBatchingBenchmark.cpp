// Dynamic batching on the OpenGL ES device against raw OpenGL ES draws, in the same run, on Mesa:
// 1,000 small meshes (24-vertex cubes with position and normal, 36 indices), each with its own
// world matrix, drawn once per frame. The engine side hands the run to DrawRenderNodeRun, which
// transforms the meshes on the job system's workers into dynamic chunks and draws each chunk once
// (the chunk is uploaded with one glBufferData per buffer, as a stream buffer does); the peer binds
// one static buffer with the cube and issues one glUniformMatrix4fv and one glDrawElements per mesh,
// as a renderer without batching does. Both flush once per frame and finish when the run ends.
#include <benchmark/benchmark.h>
#include "Benchmarks/GLESBenchmarkSupport.h"
#include <cstring>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
// Both benchmarks share one shape: Open fills a Scene with a device, a program, a cube and a grid
// of nodes, a frame lambda is run untimed and then timed, and Close tears everything down. On the
// engine side DrawRenderNodeRun gets its dynamic chunks from the StreamChunkVBO that
// BatchingDeviceGLES supplies, which stages, uploads and draws them. The raw side goes through the
// same device's dispatcher but uses its own static buffers and loops over the nodes. The job
// system exists only during the engine run.
constexpr uint32_t kMeshCount = 1000;
// Six faces with four corners each. Faces cannot share corners, because each face has its own
// normal.
constexpr uint32_t kCubeVertices = 24;
// Six faces of two triangles, three indices each.
constexpr uint32_t kCubeIndices = 36;
// Bytes per vertex: 12 for a float position and 12 for a float normal.
constexpr uint32_t kStride = 24;
constexpr int kWarmUpFrames = 8;

// Dynamic chunks staged in memory, uploaded to one GL vertex and one GL index buffer when released
// and drawn with the position channel.
class StreamChunkVBO : public DynamicVBO
{
public:
    explicit StreamChunkVBO(GLDispatchGLES& dispatch) : m_Dispatch(dispatch)
    {
        m_Dispatch.gl.glGenBuffers(1, &m_VertexBuffer);
        m_Dispatch.gl.glGenBuffers(1, &m_IndexBuffer);
    }
    // The dispatcher drops each name before GL frees it. GL may hand the same name out again, and
    // a remembered binding would then stand for a different buffer.
    ~StreamChunkVBO() override
    {
        m_Dispatch.ForgetBuffer(m_VertexBuffer);
        m_Dispatch.ForgetBuffer(m_IndexBuffer);
        m_Dispatch.gl.glDeleteBuffers(1, &m_VertexBuffer);
        m_Dispatch.gl.glDeleteBuffers(1, &m_IndexBuffer);
    }
    // Holds one chunk at a time. The staging vectors are reused and a resize may move them, so the
    // pointers in a chunk last only until the next GetChunk. The calls must come in the order
    // GetChunk, ReleaseChunk, DrawChunk.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t topology,
                  DynamicVBOChunkHandle& chunk) override
    {
        m_Stride = stride;
        // Widened before multiplying, so a large request cannot wrap in 32 bits.
        m_Vertices.resize(size_t(stride) * maxVertices);
        m_Indices.resize(maxIndices);
        chunk = DynamicVBOChunkHandle();
        chunk.vertices = m_Vertices.data();
        // A request without indices gets a null pointer, not the data pointer of an empty vector.
        chunk.indices = maxIndices != 0 ? m_Indices.data() : nullptr;
        return true;
    }
    // Uploads only the part that was filled, which may be less than the maximum asked for, and
    // keeps the index count for DrawChunk. The handle is not needed, since the data already sits
    // in the staging vectors.
    void ReleaseChunk(DynamicVBOChunkHandle&, uint32_t vertexCount, uint32_t indexCount) override
    {
        m_IndexCount = indexCount;
        m_Dispatch.BindBuffer(m_VertexBuffer, kGLBufferArray);
        m_Dispatch.gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * m_Stride, m_Vertices.data(),
                                   GL_STREAM_DRAW);
        m_Dispatch.BindElementArrayBuffer(m_IndexBuffer);
        // Indices are 16-bit, hence two bytes each.
        m_Dispatch.gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount) * 2, m_Indices.data(),
                                   GL_STREAM_DRAW);
    }
    // Draws what the last ReleaseChunk uploaded. The position is taken from offset 0 of each
    // vertex, and the stride steps over any other channel.
    void DrawChunk(const DynamicVBOChunkHandle&, uint32_t, VertexDeclaration*) override
    {
        m_Dispatch.VertexAttribPointer(0, m_VertexBuffer, 3, GL_FLOAT, false, false, GLsizei(m_Stride), 0);
        m_Dispatch.BindElementArrayBuffer(m_IndexBuffer);
        m_Dispatch.DrawElements(0, 0, GLsizei(m_IndexCount), 0, 1);
        ++draws;
    }
    // Counts from construction, warm-up frames included, so the per-frame figure must divide by
    // both kinds of frame. At 36 indices per mesh, 1,000 meshes make 36,000 indices, more than one
    // batch of 32,000 holds, so a frame adds two.
    int64_t draws = 0;

private:
    GLDispatchGLES& m_Dispatch;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    uint32_t m_Stride = 0;
    uint32_t m_IndexCount = 0;
};

class BatchingDeviceGLES : public GfxDeviceGLES
{
public:
    ~BatchingDeviceGLES() override
    {
        // The chunk buffer is GL's: gone before the context.
        SK_DELETE(m_DynamicVBO.load(), kMemGfxDevice);
        // The base destructor runs next and must not find a pointer to the deleted object.
        m_DynamicVBO.store(nullptr);
    }
    // EngineDynamicBatching casts the device's dynamic VBO to StreamChunkVBO to read its draw
    // count, so this must go on returning that type.
    DynamicVBO* CreateDynamicVBO() override { return SK_NEW(StreamChunkVBO, kMemGfxDevice)(Dispatch()); }
};

// The nodes point at mesh and rendering inside this same object, so a Scene must stay where it is
// once Open has filled it. It has no destructor of its own; Close does the release.
struct Scene
{
    BatchingDeviceGLES* device = nullptr;
    GLuint program = 0;
    GLint matrixLocation = -1;
    std::vector<uint8_t> cubeVertices;
    std::vector<uint16_t> cubeIndices;
    SharedMeshData mesh{kMemVertexData};
    SharedMeshRenderingData rendering;
    std::vector<RenderNode> nodes;
    std::vector<RenderNodeRunEntry> entries;
};

// Builds the cube twice over: as plain arrays for the raw GL buffers, and as mesh data whose CPU
// copy the batching reads.
void MakeCube(Scene& scene)
{
    scene.cubeVertices.resize(size_t(kCubeVertices) * kStride);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t corner = 0; corner < 4; ++corner)
        {
            const float axis = face % 2 == 0 ? 0.5f : -0.5f;
            float position[3] = {float(corner & 1) - 0.5f, float(corner >> 1) - 0.5f, axis};
            // Each corner is laid out with the face's fixed coordinate in z, which is then swapped
            // onto the face's axis. Face 1, corner 1 starts as (0.5, -0.5, -0.5) and becomes
            // (-0.5, -0.5, 0.5), with normal (-1, 0, 0).
            std::swap(position[2], position[face / 2]);
            float normal[3] = {0, 0, 0};
            normal[face / 2] = axis * 2.0f;
            uint8_t* vertex = scene.cubeVertices.data() + size_t(face * 4 + corner) * kStride;
            std::memcpy(vertex, position, 12);
            std::memcpy(vertex + 12, normal, 12);
        }
    // Two triangles per face share the edge between corners 1 and 2; face 1 yields 4, 5, 6, 6, 5,
    // 7.
    for (uint16_t face = 0; face < 6; ++face)
        for (uint16_t index : {0, 1, 2, 2, 1, 3})
            scene.cubeIndices.push_back(uint16_t(face * 4 + index));
    scene.mesh.vertexData.Resize(kCubeVertices, (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal),
                                 0, kDefaultStreamMasks, kDefaultChannelFormats);
    // A straight copy works only while Resize lays out position and normal interleaved at kStride
    // bytes, as the array above does.
    std::memcpy(scene.mesh.vertexData.GetDataPtr(), scene.cubeVertices.data(), scene.cubeVertices.size());
    // The mesh stores its indices as raw bytes, so the 36 indices become 72 bytes.
    scene.mesh.indexBuffer.assign(
        reinterpret_cast<const uint8_t*>(scene.cubeIndices.data()),
        reinterpret_cast<const uint8_t*>(scene.cubeIndices.data() + scene.cubeIndices.size()));
    scene.rendering.vertexFormat =
        GetVertexFormatCache().GetVertexFormat(scene.mesh.vertexData.GetChannels());
    SubMesh range;
    range.indexCount = kCubeIndices;
    range.vertexCount = kCubeVertices;
    scene.mesh.subMeshes.push_back(range);
}

// On false the run is already marked as skipped and the caller must return without Close, because
// the device was either never created or already deleted.
bool Open(Scene& scene, benchmark::State& state)
{
    if (!IsGLESDisplayAvailable())
    {
        state.SkipWithError("no EGL display");
        return false;
    }
    scene.device = SK_NEW(BatchingDeviceGLES, kMemGfxDevice)();
    if (!scene.device->Init(kGLLevelES30))
    {
        SK_DELETE(scene.device, kMemGfxDevice);
        state.SkipWithError("the OpenGL ES device did not start");
        return false;
    }
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    const char* vertex = "#version 300 es\nlayout(location = 0) in vec3 p;\nuniform mat4 m;\n"
                         "void main() { gl_Position = m * vec4(p, 1.0) * 0.01; }\n";
    const char* fragment =
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    scene.program = LinkBenchmarkProgramGLES(gl, vertex, fragment);
    // Linking went straight to the GL entry points, so the dispatcher's remembered state is
    // discarded before the program is bound through it.
    scene.device->InvalidateState();
    scene.device->Dispatch().UseProgram(scene.program, false);
    scene.matrixLocation = gl.glGetUniformLocation(scene.program, "m");
    MakeCube(scene);
    scene.nodes.resize(kMeshCount);
    for (uint32_t i = 0; i < kMeshCount; ++i)
    {
        RenderNode& node = scene.nodes[i];
        node.worldMatrix.SetIdentity();
        // Elements 12 and 13 are the x and y translation of a column-major matrix. The meshes form
        // 25 rows of 40: mesh 85 lands at x = 5 - 20 = -15 and y = 2 - 12 = -10.
        node.worldMatrix[12] = float(i % 40) - 20.0f;
        node.worldMatrix[13] = float(i / 40) - 12.0f;
        node.mesh = &scene.mesh;
        node.meshRendering = &scene.rendering;
        scene.entries.push_back({i, 0});
    }
    return true;
}

// Runs after the timed loop. The order matters: the program needs the device's dispatcher, so it
// goes before the device, and the master context goes last so that the next benchmark can open its
// own.
void Close(Scene& scene)
{
    scene.device->Dispatch().gl.glFinish();
    scene.device->Dispatch().UseProgram(0, false);
    scene.device->Dispatch().gl.glDeleteProgram(scene.program);
    SK_DELETE(scene.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

void EngineDynamicBatching(benchmark::State& state)
{
    Scene scene;
    if (!Open(scene, state))
        return;
    // Created after Open has succeeded, so the early return above has no job system to tear down.
    CreateJobSystem();
    GLDispatchGLES& dispatch = scene.device->Dispatch();
    // The batches are drawn in world space.
    Matrix4x4f identity;
    identity.SetIdentity();
    // Set once, since a uniform's value stays with its program and no other program is bound
    // during the frames.
    dispatch.gl.glUniformMatrix4fv(scene.matrixLocation, 1, GL_FALSE, identity.GetPtr());
    // The mesh's own device buffer (the batch reads its CPU copy).
    scene.rendering.streams[0] = {scene.device->CreateVertexBuffer(), kStride};
    scene.device->UpdateBuffer(scene.rendering.streams[0].buffer, 0, 0, uint32_t(scene.cubeVertices.size()),
                               scene.cubeVertices.data());
    // The view and the run hold plain pointers into the scene's vectors, which must not grow while
    // frames are drawn.
    RenderNodeView queue{scene.device, scene.nodes.data(), kMeshCount};
    RenderNodeRun run;
    run.entries = scene.entries.data();
    run.count = kMeshCount;
    auto frame = [&]()
    {
        DrawRenderNodeRun(queue, run, (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal));
        dispatch.Submit(0);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * kMeshCount);
    // Draw calls per frame (1,000 meshes: two batches, each within 32,000 indices).
    state.counters["draws"] = double(static_cast<StreamChunkVBO&>(scene.device->GetDynamicVBO()).draws) /
                              double(state.iterations() + kWarmUpFrames);
    DestroyJobQueue();
    // Has to come before Close, which deletes the device that owns this buffer.
    scene.device->DeleteBuffer(scene.rendering.streams[0].buffer);
    Close(scene);
}

void RawDrawsPerMesh(benchmark::State& state)
{
    Scene scene;
    if (!Open(scene, state))
        return;
    GLDispatchGLES& dispatch = scene.device->Dispatch();
    const GLEntryPointsGLES& gl = dispatch.gl;
    GLuint buffers[2] = {};
    gl.glGenBuffers(2, buffers);
    dispatch.BindBuffer(buffers[0], kGLBufferArray);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scene.cubeVertices.size()), scene.cubeVertices.data(),
                    GL_STATIC_DRAW);
    dispatch.BindElementArrayBuffer(buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(scene.cubeIndices.size() * 2),
                    scene.cubeIndices.data(), GL_STATIC_DRAW);
    auto frame = [&]()
    {
        // Vertex layout and index buffer are set once per frame, so the cost per mesh is just the
        // matrix upload and the draw call.
        dispatch.VertexAttribPointer(0, buffers[0], 3, GL_FLOAT, false, false, kStride, 0);
        dispatch.BindElementArrayBuffer(buffers[1]);
        for (const RenderNode& node : scene.nodes)
        {
            gl.glUniformMatrix4fv(scene.matrixLocation, 1, GL_FALSE, node.worldMatrix.GetPtr());
            dispatch.DrawElements(0, 0, kCubeIndices, 0, 1);
        }
        dispatch.Submit(0);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * kMeshCount);
    // Done before Close, while the dispatcher and the context still exist.
    dispatch.ForgetBuffer(buffers[0]);
    dispatch.ForgetBuffer(buffers[1]);
    gl.glDeleteBuffers(2, buffers);
    Close(scene);
}
} // namespace

BENCHMARK(EngineDynamicBatching)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawDrawsPerMesh)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
