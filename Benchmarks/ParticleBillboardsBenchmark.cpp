// Fifty particle systems of 2,000 billboards each on Mesa, in the same run: culled and rendered
// through the camera (Camera::Cull, Camera::Render: render preparation with its geometry jobs into
// the dynamic buffer, render nodes, the forward loop's transparent pass, where the fifty nodes of one
// material are handed to the particle run draw as one batch: one pass, one chunk draw)
// against the same vertex data uploaded and drawn with raw OpenGL ES calls (one buffer upload per
// frame, then per system its attribute pointers and one indexed draw of its quads, with the same
// program, texture, blending and matrix). Both draw into a 256 x 256 render texture and end with
// glFinish.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderPreparation.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace
{
// Times fifty particle systems drawn into one small render texture, by the engine's camera and by
// raw OpenGL ES calls. Both benchmarks build their own ParticleScene with OpenScene, loop over
// whole frames, check with ParticlesDrawn that the target shows something, and tear down with
// CloseScene. The raw benchmark first renders one camera frame, then borrows that frame's program,
// texture and projection, and takes its vertices from the geometry functions through
// SystemVertices. It makes those vertices before its loop, so it times uploading and drawing but
// not generating them, whereas the camera's frames include the generation.
constexpr int32_t kTargetSize = 256;
constexpr int kSystems = 50;
constexpr size_t kParticlesPerSystem = 2000;

struct ParticleScene
{
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> service;
    Shader* litShader = nullptr;
    Shader* particleShader = nullptr;
    LitCubeScene lit;
    Material* material = nullptr;
    Texture2D* sheet = nullptr;
    std::vector<GameObject*> systems;
    RenderTexture* target = nullptr;
};

// Releases users before what they use: the systems before their material, the material before its
// texture and shader, the camera's scene before the render texture it draws into. The device goes
// after all of these, and the graphics context last. Null members are passed over.
void CloseScene(ParticleScene& scene)
{
    for (GameObject* system : scene.systems)
        DestroyObjectImmediate(system, true);
    if (scene.material != nullptr)
        DestroyObjectImmediate(scene.material, true);
    if (scene.sheet != nullptr)
        DestroyObjectImmediate(scene.sheet, true);
    DestroyLitCubeScene(scene.lit);
    if (scene.target != nullptr)
        DestroyObjectImmediate(scene.target);
    for (Shader* shader : {scene.litShader, scene.particleShader})
        if (shader != nullptr)
            Object::DeleteObjectInternal(shader);
    Shader::DestroyDefaultRuntimeShader();
    RenderTexture::ReleaseAll();
    // Ends the service's scope before the device it was given is deleted, instead of leaving that
    // to the struct's destructor.
    scene.service.reset();
    if (scene.device != nullptr)
        SK_DELETE(scene.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

// Valid only once OpenScene has made the lit scene, since neither pointer is checked.
Camera& CameraOf(ParticleScene& scene)
{
    return *scene.lit.camera->QueryComponent<Camera>();
}

// Still, immortal particles on a grid of a system's own patch of the view.
void FillSystem(ParticleSystem& system, int index)
{
    ParticleArrays& particles = system.GetParticles();
    // Both variables are handed to AddParticles and read again afterwards, so the loop and the
    // compaction below use them as that call leaves them.
    size_t count = kParticlesPerSystem, oldCount = 0;
    const size_t start = particles.AddParticles(100000, count, oldCount);
    // Ten patches across and five up: system 0 starts at (-4.5, -2.2) and system 49, in column 9
    // and row 4, at (3.6, 1.4).
    const float baseX = float(index % 10) * 0.9f - 4.5f;
    const float baseY = float(index / 10) * 0.9f - 2.2f;
    for (size_t i = start; i < start + count; ++i)
    {
        // Counts from 0 wherever the new block starts, giving 50 columns and 40 rows. The last
        // particle, 1999, sits 0.784 right and 0.78 up; with a size of 0.05 a patch stays within
        // the 0.9 spacing, so neighbours do not overlap.
        const size_t k = i - start;
        particles.position[0][i] = baseX + float(k % 50) * 0.016f;
        particles.position[1][i] = baseY + float(k / 50) * 0.02f;
        particles.position[2][i] = 0.0f;
        for (int a = 0; a < 3; ++a)
            particles.velocity[a][i] = particles.animatedVelocity[a][i] = 0.0f;
        particles.size[0][i] = 0.05f;
        particles.rotation[2][i] = 0.0f;
        particles.agePercent[i] = 10.0f;
        // An inverse lifetime of zero means an endless life, which keeps the age at 10 percent
        // however many frames a run takes.
        particles.invStartLifetime[i] = 0.0f;
        particles.randomSeed[i] = uint32_t(i);
        particles.color[i] = 0xC0FFFFFFu;
    }
    // Comes after the loop because the loop addresses particles by the start index of the new
    // block.
    particles.CompactNewBlock(start, oldCount, count);
}

// Stops at the first step that fails and returns false, upon which the caller returns without
// timing anything. After the device step, the reason is put on the benchmark state.
bool OpenScene(ParticleScene& scene, benchmark::State& state)
{
    scene.device = StartBenchmarkDeviceGLES(state);
    if (scene.device == nullptr)
        return false;
    // Set before anything is built, so that engine code asking EngineServices for the device finds
    // this one.
    scene.service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, scene.device);
    const std::string folder = GetEngineShaderFolder();
    scene.litShader = BuildShader(folder + "/" + kLitCubeShaderFile, nullptr);
    scene.particleShader = BuildShader(folder + "/" + kParticleShaderFile, nullptr);
    // The order counts: the null tests guard the dereferences after them, and the lit scene is
    // made only when both shaders are prepared.
    if (scene.litShader == nullptr || scene.particleShader == nullptr ||
        !PrepareBuiltShaderForPlatform(*scene.litShader, 9) ||
        !PrepareBuiltShaderForPlatform(*scene.particleShader, 9) || !MakeLitCubeScene(scene.litShader, scene.lit))
    {
        state.SkipWithError("the particle scene cannot be made");
        return false;
    }
    // The cube stays out of the picture: only particles are drawn.
    scene.lit.cube->SetActive(false);
    scene.sheet = MakeParticleSheetTexture(1, 1, 16);
    // One material serves all fifty systems; with a material each, their nodes could not be drawn
    // as the single batch this benchmark is about.
    scene.material = Material::CreateMaterial(scene.particleShader, 0);
    scene.material->SetTexture(FastPropertyName("_MainTex").index, scene.sheet);
    for (int s = 0; s < kSystems; ++s)
    {
        GameObject* gameObject = CreateGameObject("Particles", "Transform", nullptr);
        auto* system =
            static_cast<ParticleSystem*>(AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
        // With no automatic start and no emission, the only particles are the 2,000 that
        // FillSystem adds, and their number stays fixed.
        system->GetSettings().playOnAwake = false;
        system->GetSettings().moveWithTransform = 1;
        system->GetEmissionModule().SetEnabled(false);
        // The renderer was not asked for by name: it comes with the particle system as a
        // dependency, and the unchecked dereference relies on that.
        ParticleSystemRenderer& renderer = *gameObject->QueryComponent<ParticleSystemRenderer>();
        renderer.SetMaterialCount(2);
        renderer.SetMaterial(PPtr<Material>(scene.material), 0);
        FillSystem(*system, s);
        // One still step: the bounds and the renderer's world bounds follow the particles.
        system->Play();
        // The velocities are zero, so this short step leaves the grid as FillSystem laid it out.
        system->Simulate(0.0001f, 0);
        scene.systems.push_back(gameObject);
    }
    Transform& eye = *scene.lit.camera->GetTransform();
    // Eight units in front of the plane z = 0 that holds the particles, looking along +z.
    SetLocalPosition(eye, Vector3f(0.0f, 0.0f, -8.0f));
    SetLocalRotation(eye, Quaternionf::identity);
    scene.target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Size and depth format have to be set before Create, which makes the surface from them.
    scene.target->SetWidth(kTargetSize);
    scene.target->SetHeight(kTargetSize);
    scene.target->SetDepthFormat(kDepthFormat24Stencil);
    if (!scene.target->Create())
    {
        state.SkipWithError("the render texture cannot be made");
        return false;
    }
    CameraOf(scene).SetTargetTexture(scene.target);
    return true;
}

// Whether the target shows particles: a tenth of its pixels differ from the background.
bool ParticlesDrawn(ParticleScene& scene)
{
    RenderTexture::SetActive(scene.target);
    Image frame(kTargetSize, kTargetSize, kTexFormatRGBA32);
    if (!scene.device->ReadbackImage(frame, 0, 0, kTargetSize, kTargetSize, 0, 0))
        return false;
    // The first pixel of row 0 serves as the background, so no particle may cover that corner.
    // Only the first byte of a pixel, its red, is compared.
    const uint8_t* background = frame.GetRowPtr(0);
    int32_t differing = 0;
    for (int32_t y = 0; y < kTargetSize; ++y)
        for (int32_t x = 0; x < kTargetSize; ++x)
            differing += frame.GetRowPtr(y)[x * 4] != background[0] ? 1 : 0;
    // Multiplying keeps the test in integers: of 65,536 pixels at least 6,554 must differ.
    return differing * 10 >= kTargetSize * kTargetSize;
}

// Runs one complete frame. The cull results are local but must outlive Render, which reads them.
void RenderThroughTheCamera(ParticleScene& scene)
{
    Camera& camera = CameraOf(scene);
    scene.device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, RenderManager::kFrameRenderFlags);
    // The dynamic vertex buffer moves to its next frame only when the device reports an advance,
    // and only after Render has put this frame's particles into it.
    if (scene.device->AdvanceFrameAfterRender())
        scene.device->NewDynamicVBOFrame(NextDynamicVBOFrame());
    scene.device->EndFrame();
}

void ParticlesThroughTheCamera(benchmark::State& state)
{
    ParticleScene scene;
    if (!OpenScene(scene, state))
        return;
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    for (auto _ : state)
    {
        RenderThroughTheCamera(scene);
        // GL calls merely queue work; waiting here makes an iteration include the drawing itself.
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * int64_t(kParticlesPerSystem));
    // The readback stays outside the timed loop. A run that drew nothing is reported as an error,
    // so an empty frame cannot pass for a fast one.
    if (!ParticlesDrawn(scene))
        state.SkipWithError("the camera drew no particles");
    CloseScene(scene);
}

// The vertices the geometry jobs write for one system under the camera.
std::vector<uint8_t> SystemVertices(ParticleSystemRenderer& renderer, ParticleSystem& system, Camera& camera)
{
    ParticlePreparationCamera view;
    view.camera = &camera;
    view.worldToClip = camera.GetWorldToClipMatrix();
    view.farPlane = camera.GetFar();
    view.farPlaneWorldWidth = camera.GetFarPlaneWorldWidth();
    // Done before the job copies the renderer's data below, so that the copy is taken with the
    // vertex format built.
    renderer.BuildParticleVertexFormat();
    ParticleGeometryJob job;
    FillGeometryJobFrameData(renderer, system, view, camera.GetWorldToCameraMatrix(), job);
    job.rendererData = renderer.GetData();
    // Acquired here and released below, once the geometry has been written from it.
    job.renderData = system.AcquireRenderData();
    PrepareParticleGeometryJob(job);
    // Room for whole groups of four particles, 16 vertices a group. 2,000 particles make 500
    // groups and 8,000 vertices, so the resize below cuts nothing; 2,001 would need 8,016, cut to
    // 8,004.
    std::vector<uint8_t> bytes(((kParticlesPerSystem + 3) / 4) * 16 * kParticleDefaultStride);
    GenerateQuadGeometry(bytes.data(), job);
    FreeParticleRenderAttributes(job.attributes);
    ReleaseParticleRenderData(job.renderData);
    bytes.resize(kParticlesPerSystem * 4 * kParticleDefaultStride);
    return bytes;
}

void ParticlesAsRawGLCalls(benchmark::State& state)
{
    ParticleScene scene;
    if (!OpenScene(scene, state))
        return;
    // One frame through the camera uploads the texture and links the program the raw calls use.
    RenderThroughTheCamera(scene);
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    // Finds the program that the camera's last draw left bound. This works because the cube is
    // inactive and the particles are what was drawn.
    GLint current = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const GLuint program = GLuint(current);
    const GLint mvpLocation = gl.glGetUniformLocation(program, "glstate_matrix_mvp");
    const GLint textureLocation = gl.glGetUniformLocation(program, "_MainTex");
    const GLint tintLocation = gl.glGetUniformLocation(program, "_TintColor");
    // The attribute names must exist in the program: a missing one gives -1, which the casts to
    // GLuint below turn into an invalid index. A missing uniform would merely be ignored.
    const GLint positionLocation = gl.glGetAttribLocation(program, "in_POSITION0");
    const GLint colorLocation = gl.glGetAttribLocation(program, "in_COLOR0");
    const GLint texCoordLocation = gl.glGetAttribLocation(program, "in_TEXCOORD0");
    const GLuint texture = GLuint(scene.device->GetNativeTexturePointer(scene.sheet->GetTextureID()));

    Camera& camera = CameraOf(scene);
    std::vector<uint8_t> vertices;
    for (GameObject* gameObject : scene.systems)
    {
        const std::vector<uint8_t> bytes = SystemVertices(*gameObject->QueryComponent<ParticleSystemRenderer>(),
                                                          *gameObject->QueryComponent<ParticleSystem>(), camera);
        // Systems lie one after another in the order of scene.systems, which the byte offsets in
        // the draw loop depend on.
        vertices.insert(vertices.end(), bytes.begin(), bytes.end());
    }
    // Indices for one system only, shared by all fifty draws. One system has 8,000 vertices, which
    // 16 bits can address; all of them together have 400,000, which they cannot. The draws
    // therefore move the attribute pointers instead.
    std::vector<uint16_t> indices(kParticlesPerSystem * 6);
    WriteParticleQuadIndices(indices.data(), uint32_t(indices.size()));
    GLuint buffers[2] = {0, 0};
    gl.glGenBuffers(2, buffers);
    GLuint vao = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    // The index buffer binding is part of the vertex array object, so it is made while vao is
    // bound and comes back with it in the loop.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    // There is no model matrix in the product: the vertex positions are taken as world positions.
    const Matrix4x4f mvp = scene.device->GetDeviceProjectionMatrix() * camera.GetWorldToCameraMatrix();
    const float tint[4] = {1, 1, 1, 1};
    const size_t systemBytes = kParticlesPerSystem * 4 * kParticleDefaultStride;

    // Bound once, since nothing in the loop changes the framebuffer.
    RenderTexture::SetActive(scene.target);
    const float background[4] = {0.1f, 0.1f, 0.15f, 1.0f};
    for (auto _ : state)
    {
        gl.glViewport(0, 0, kTargetSize, kTargetSize);
        gl.glClearColor(background[0], background[1], background[2], background[3]);
        gl.glClearDepthf(1.0f);
        // glClear obeys the depth mask, and the previous iteration left it off; without this line
        // the depth buffer would not be cleared from the second frame on.
        gl.glDepthMask(GL_TRUE);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl.glEnable(GL_BLEND);
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        // Particles are tested against depth but do not write it, so overlapping ones still blend.
        gl.glDepthMask(GL_FALSE);
        gl.glDisable(GL_CULL_FACE);
        gl.glUseProgram(program);
        gl.glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp.GetPtr());
        gl.glUniform4fv(tintLocation, 1, tint);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glUniform1i(textureLocation, 0);
        gl.glBindVertexArray(vao);
        // glVertexAttribPointer records the array buffer bound at the time of the call, so this
        // binding must precede the draw loop.
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.data(), GL_STREAM_DRAW);
        gl.glEnableVertexAttribArray(GLuint(positionLocation));
        gl.glEnableVertexAttribArray(GLuint(colorLocation));
        gl.glEnableVertexAttribArray(GLuint(texCoordLocation));
        for (int s = 0; s < kSystems; ++s)
        {
            // With a buffer bound, the pointer argument is a byte offset: system 0 starts at 0,
            // system 1 at systemBytes.
            const uintptr_t base = uintptr_t(s) * systemBytes;
            gl.glVertexAttribPointer(GLuint(positionLocation), 3, GL_FLOAT, GL_FALSE, kParticleDefaultStride,
                                     reinterpret_cast<const void*>(base));
            // Skips 12 bytes of position and 12 of normal, which these draws do not feed. The
            // colour bytes are normalised, so 255 reaches the shader as 1.0.
            gl.glVertexAttribPointer(GLuint(colorLocation), 4, GL_UNSIGNED_BYTE, GL_TRUE, kParticleDefaultStride,
                                     reinterpret_cast<const void*>(base + 24));
            gl.glVertexAttribPointer(GLuint(texCoordLocation), 2, GL_FLOAT, GL_FALSE, kParticleDefaultStride,
                                     reinterpret_cast<const void*>(base + 28));
            // 12,000 indices make two triangles for each of the 2,000 quads.
            gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        // Unbound so that later buffer bindings cannot alter the index buffer held by vao.
        gl.glBindVertexArray(0);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * int64_t(kParticlesPerSystem));
    gl.glDepthMask(GL_TRUE);
    gl.glDeleteVertexArrays(1, &vao);
    gl.glDeleteBuffers(2, buffers);
    // The raw calls changed GL state without the device's knowledge, so it has to drop what it
    // remembers before the readback and teardown use it again.
    scene.device->InvalidateState();
    if (!ParticlesDrawn(scene))
        state.SkipWithError("the raw calls drew no particles");
    CloseScene(scene);
}
} // namespace

// Neither benchmark depends on the other having run, so a filter may select just one.
BENCHMARK(ParticlesThroughTheCamera)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticlesAsRawGLCalls)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
