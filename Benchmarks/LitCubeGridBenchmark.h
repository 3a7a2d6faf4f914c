#pragma once
// What the lit-cube benchmarks share: the data builder's lit cube scene grown to a grid of cubes,
// drawn into a 256 x 256 render texture, once through the camera (Camera::Cull, Camera::Render with
// the render loops) and once as the same draws in raw OpenGL ES calls with the same program,
// buffers, texture and uniforms (per cube: its model-view-projection and object-to-world matrices,
// the texture tiling, its colour, the main light and the ambient), issued in scene order by a
// renderer that computes each matrix itself and keeps no state cache. Each side clears, draws and
// ends with glFinish.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace lit_cube_grid
{
constexpr int32_t kSize = 256;

// The grid: columns x rows cubes 1.2 apart, the camera `eyeDistance` in front of them; with
// `materials` of 0 every cube takes the scene's white material, else cube i the (i % materials)th
// of that many materials of one colour each.
struct Grid
{
    int columns = 0;
    int rows = 0;
    float eyeDistance = 0.0f;
    int materials = 0;

    int Cubes() const { return columns * rows; }
};

inline ColorRGBAf MaterialColor(int m)
{
    return ColorRGBAf(0.3f + 0.07f * float(m), 1.0f - 0.06f * float(m), 0.5f + 0.05f * float(m % 3), 1.0f);
}

struct Scene
{
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> service;
    Shader* shader = nullptr;
    LitCubeScene lit;
    std::vector<Material*> materials;
    std::vector<GameObject*> extraCubes;
    RenderTexture* target = nullptr;
};

inline void CloseScene(Scene& scene)
{
    for (GameObject* cube : scene.extraCubes)
        DestroyObjectImmediate(cube, true);
    for (Material* material : scene.materials)
        DestroyObjectImmediate(material, true);
    DestroyLitCubeScene(scene.lit);
    if (scene.target != nullptr)
        DestroyObjectImmediate(scene.target);
    if (scene.shader != nullptr)
        Object::DeleteObjectInternal(scene.shader);
    Shader::DestroyDefaultRuntimeShader();
    RenderTexture::ReleaseAll();
    scene.service.reset();
    if (scene.device != nullptr)
        SK_DELETE(scene.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

inline Camera& CameraOf(Scene& scene)
{
    return *scene.lit.camera->QueryComponent<Camera>();
}

inline Vector3f CubePosition(const Grid& grid, int i)
{
    return Vector3f((float(i % grid.columns) - grid.columns * 0.5f) * 1.2f,
                    (float(i / grid.columns) - grid.rows * 0.5f) * 1.2f, 0.0f);
}

inline bool OpenScene(Scene& scene, const Grid& grid, benchmark::State& state)
{
    scene.device = StartBenchmarkDeviceGLES(state);
    if (scene.device == nullptr)
        return false;
    scene.service =
        std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, scene.device);
    scene.shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + kLitCubeShaderFile, nullptr);
    if (scene.shader == nullptr || !PrepareBuiltShaderForPlatform(*scene.shader, 9) ||
        !MakeLitCubeScene(scene.shader, scene.lit))
    {
        state.SkipWithError("the lit cube scene cannot be made");
        return false;
    }
    for (int m = 0; m < grid.materials; ++m)
    {
        Material* material = Material::CreateMaterial(scene.shader, 0);
        material->SetTexture(FastPropertyName("_MainTex").index, scene.lit.checker);
        material->SetColor(FastPropertyName("_Color").index, MaterialColor(m));
        scene.materials.push_back(material);
    }
    auto materialOf = [&scene, &grid](int i)
    { return grid.materials > 0 ? scene.materials[size_t(i % grid.materials)] : scene.lit.material; };
    SetLocalPosition(*scene.lit.cube->GetTransform(), CubePosition(grid, 0));
    scene.lit.cube->QueryComponent<MeshRenderer>()->SetMaterial(PPtr<Material>(materialOf(0)), 0);
    for (int i = 1; i < grid.Cubes(); ++i)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        cube->QueryComponent<MeshFilter>()->SetSharedMesh(scene.lit.mesh);
        MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(materialOf(i)), 0);
        SetLocalPosition(*cube->GetTransform(), CubePosition(grid, i));
        scene.extraCubes.push_back(cube);
    }
    Transform& eye = *scene.lit.camera->GetTransform();
    SetLocalPosition(eye, Vector3f(0.0f, 0.0f, -grid.eyeDistance));
    SetLocalRotation(eye, Quaternionf::identity);
    scene.target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    scene.target->SetWidth(kSize);
    scene.target->SetHeight(kSize);
    scene.target->SetDepthFormat(kDepthFormat24Stencil);
    if (!scene.target->Create())
    {
        state.SkipWithError("the render texture cannot be made");
        return false;
    }
    CameraOf(scene).SetTargetTexture(scene.target);
    return true;
}

// Whether the target shows cubes: at least a quarter of its pixels differ from the background.
inline bool CubesDrawn(Scene& scene)
{
    RenderTexture::SetActive(scene.target);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    if (!scene.device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0))
        return false;
    const uint8_t* background = frame.GetRowPtr(0);
    int32_t differing = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            differing += frame.GetRowPtr(y)[x * 4 + 2] != background[2] ? 1 : 0;
    return differing * 4 >= kSize * kSize;
}

inline void RenderThroughTheCamera(Scene& scene)
{
    Camera& camera = CameraOf(scene);
    scene.device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, RenderManager::kFrameRenderFlags);
    // As the player's frame render ends its buffer work: the dynamic buffer's frame moves on, so
    // its buffers are reused from the start.
    if (scene.device->AdvanceFrameAfterRender())
        scene.device->NewDynamicVBOFrame(NextDynamicVBOFrame());
    scene.device->EndFrame();
}

// The camera's side; the counters say how many passes were applied and batches drawn.
inline void CubesThroughTheCamera(benchmark::State& state, const Grid& grid)
{
    Scene scene;
    if (!OpenScene(scene, grid, state))
        return;
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    for (auto _ : state)
    {
        RenderThroughTheCamera(scene);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * grid.Cubes());
    const ForwardRenderLoop::Stats stats = ForwardRenderLoop::GetLastStats();
    state.counters["passes"] = double(stats.passesApplied);
    state.counters["batches"] = double(stats.spriteBatches);
    if (stats.objectsDrawn != grid.Cubes() || !CubesDrawn(scene))
        state.SkipWithError("the camera did not draw every cube");
    CloseScene(scene);
}

// Uniform locations of the forward-lit program.
struct Uniforms
{
    GLint mvp, objectToWorld, mainTexST, mainTex, color, lightPosition, lightColor, ambient;
};

// The raw side.
inline void CubesAsRawGLCalls(benchmark::State& state, const Grid& grid)
{
    Scene scene;
    if (!OpenScene(scene, grid, state))
        return;
    // One frame through the camera uploads the mesh and texture and links the program the raw
    // calls then use, and leaves the light and camera values on the device.
    RenderThroughTheCamera(scene);
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    GLint current = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const GLuint program = GLuint(current);
    const Uniforms u{gl.glGetUniformLocation(program, "glstate_matrix_mvp"),
                     gl.glGetUniformLocation(program, "vexel_ObjectToWorld"),
                     gl.glGetUniformLocation(program, "_MainTex_ST"),
                     gl.glGetUniformLocation(program, "_MainTex"),
                     gl.glGetUniformLocation(program, "_Color"),
                     gl.glGetUniformLocation(program, "_WorldSpaceLightPos0"),
                     gl.glGetUniformLocation(program, "_LightColor0"),
                     gl.glGetUniformLocation(program, "glstate_lightmodel_ambient")};
    const Vector4f lightPosition = GetBuiltinVectorByName(*scene.device, "_WorldSpaceLightPos0");
    const Vector4f lightColor = GetBuiltinVectorByName(*scene.device, "_LightColor0");
    const Vector4f ambient = GetBuiltinVectorByName(*scene.device, "glstate_lightmodel_ambient");
    const float tiling[4] = {1, 1, 0, 0};
    std::vector<ColorRGBAf> colors;
    for (int m = 0; m < grid.materials; ++m)
        colors.push_back(MaterialColor(m));
    if (colors.empty())
        colors.push_back(ColorRGBAf(1, 1, 1, 1));
    const GLuint texture = GLuint(scene.device->GetNativeTexturePointer(scene.lit.checker->GetTextureID()));

    // The mesh's buffers and layout.
    const Mesh& mesh = *scene.lit.mesh;
    const GLuint vao = MakeBenchmarkMeshLayoutGLES(gl, mesh, program);
    const GLsizei indexCount = GLsizei(mesh.GetSubMesh(0).indexCount);

    // The camera's matrices, and the cubes' world matrices as their transforms give them.
    Camera& camera = CameraOf(scene);
    const Matrix4x4f viewProjection =
        scene.device->GetDeviceProjectionMatrix() * camera.GetWorldToCameraMatrix();
    std::vector<Transform*> transforms{scene.lit.cube->GetTransform()};
    for (GameObject* cube : scene.extraCubes)
        transforms.push_back(cube->GetTransform());

    RenderTexture::SetActive(scene.target);
    const float background[4] = {0.1f, 0.1f, 0.15f, 1.0f};
    for (auto _ : state)
    {
        gl.glViewport(0, 0, kSize, kSize);
        gl.glClearColor(background[0], background[1], background[2], background[3]);
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (size_t i = 0; i < transforms.size(); ++i)
        {
            const Matrix4x4f world = transforms[i]->GetLocalToWorldMatrix();
            const Matrix4x4f mvp = viewProjection * world;
            gl.glDisable(GL_BLEND);
            gl.glEnable(GL_DEPTH_TEST);
            gl.glDepthFunc(GL_LEQUAL);
            gl.glDepthMask(GL_TRUE);
            gl.glEnable(GL_CULL_FACE);
            gl.glCullFace(GL_BACK);
            gl.glUseProgram(program);
            gl.glUniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.GetPtr());
            gl.glUniformMatrix4fv(u.objectToWorld, 1, GL_FALSE, world.GetPtr());
            gl.glUniform4fv(u.mainTexST, 1, tiling);
            gl.glUniform4fv(u.color, 1, &colors[i % colors.size()].r);
            gl.glUniform4fv(u.lightPosition, 1, &lightPosition.x);
            gl.glUniform4fv(u.lightColor, 1, &lightColor.x);
            gl.glUniform4fv(u.ambient, 1, &ambient.x);
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glUniform1i(u.mainTex, 0);
            gl.glBindVertexArray(vao);
            gl.glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glBindVertexArray(0);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * grid.Cubes());
    gl.glDeleteVertexArrays(1, &vao);
    // The device's cache no longer knows what is bound.
    scene.device->InvalidateState();
    if (!CubesDrawn(scene))
        state.SkipWithError("the raw calls drew no cubes");
    CloseScene(scene);
}
} // namespace lit_cube_grid
