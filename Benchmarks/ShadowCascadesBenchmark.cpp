// Four shadow cascades of a directional light over 2,000 casters on Mesa, in the same run: the
// frame culled and rendered through the camera (caster culling, the cascade fitting job, the
// camera's depth texture, the shadow map in chunks, the screen-space collection, the forward loop
// with its batcher) against the same frame drawn with raw OpenGL ES calls. The camera's side runs
// with the engine's dynamic batching (argument 1) and with batching turned off in the build
// settings (argument 0).
//
// The scene: the data builder's lit scene and lit shader ("Legacy Shaders/Diffuse" with its
// shadow-caster pass), 2,000 cubes of its material in a 50 x 40 grid on a ground box of the same
// material, the sun casting hard shadows into four cascades over 60 units, the camera looking
// across the grid into a 256 x 256 render texture.
//
// The raw side: one frame through the camera is watched at the GL entry points of the device
// (glClear and the draw calls), which gives the frame's clears and its passes (target, viewport,
// program, render state, textures and uniform values, the view-projection of the device at the
// pass's first draw). The raw renderer then replays that frame on its own: per clear the target,
// viewport and clear values; per pass the target, viewport, state, program, textures, the pass's
// uniform values and its vertex layout of the cube mesh's buffers, then one draw per object whose
// box is not wholly outside the pass's view (left, right, bottom, top, far: casters in front of a
// cascade still cast) with its model-view-projection and object-to-world matrices computed from
// its transform. The collection pass draws its full-screen quad of far-plane rays from a buffer of
// its own. Each side ends with glFinish.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace
{
// Side of the square render target in pixels. The pass limits of both benchmarks scale with it:
// 256 * 256 / 50 gives 1310 shadowed pixels, 256 * 256 / 100 gives 655 differing channels.
constexpr int32_t kSize = 256;
constexpr int kColumns = 50;
constexpr int kRows = 40;
constexpr float kSpacing = 1.5f;

// Everything one benchmark run sets up. OpenScene fills the members in order, and CloseScene reads
// a null pointer or a false flag as "not made here" and leaves that part alone.
struct Scene
{
    GfxDeviceGLES* device = nullptr;
    // Registers the device as the engine's gfxDevice for as long as this object lives. CloseScene
    // resets it before deleting the device, so the registration never outlives what it points to.
    std::unique_ptr<ScopedEngineService<GfxDevice*>> service;
    Shader* lit = nullptr;
    Shader* collector = nullptr;
    LitCubeScene scene;
    // Filled by AddCube and emptied of its objects in CloseScene. The box that serves as ground is
    // scene.cube, which goes away with the LitCubeScene instead.
    std::vector<GameObject*> objects; // the ground, then the cubes
    RenderTexture* target = nullptr;
    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;
    BuildSettings* build = nullptr;
    // True only when no temp buffer manager existed and OpenScene created one. A manager that was
    // already there is released of its buffers but not destroyed.
    bool ownPool = false;
};

// Takes the scene down in reverse dependency order: managers, pooled buffers, objects, material
// and mesh, target, shaders, and the device last, since the earlier steps may still free GL
// resources through it.
void CloseScene(Scene& s)
{
    // Testing quality alone covers graphics too, because OpenScene creates both with no early
    // return between them. The context entries are cleared first so that nothing can look up a
    // manager that is being destroyed.
    if (s.quality != nullptr)
    {
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroyObjectImmediate(s.graphics);
        DestroyObjectImmediate(s.quality);
    }
    if (s.build != nullptr)
    {
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        DestroyObjectImmediate(s.build);
    }
    if (GetTempBufferManager() != nullptr)
        GetTempBufferManager()->ReleaseAll();
    if (s.ownPool)
        DestroyTempBufferManager();
    for (GameObject* object : s.objects)
        DestroyObjectImmediate(object, true);
    DestroyLitCubeScene(s.scene);
    if (s.target != nullptr)
        DestroyObjectImmediate(s.target);
    // The shaders go after DestroyLitCubeScene, because the scene's material was made from the lit
    // one. The null test covers a shader that failed to build.
    for (Shader* shader : {s.lit, s.collector})
        if (shader != nullptr)
            Object::DeleteObjectInternal(shader);
    Shader::DestroyDefaultRuntimeShader();
    RenderTexture::ReleaseAll();
    s.service.reset();
    if (s.device != nullptr)
        SK_DELETE(s.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

// Dereferences without a check, so it may be called only once MakeLitCubeScene has succeeded.
Camera& CameraOf(Scene& s)
{
    return *s.scene.camera->QueryComponent<Camera>();
}

// Builds a shader from the engine's shader folder and prepares it for the platform. Both kinds of
// failure come back as null; a shader that was built but could not be prepared is deleted here, so
// the caller owns only what is returned.
Shader* BuildEngineShader(const char* file)
{
    Shader* shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + file, nullptr);
    if (shader != nullptr && !PrepareBuiltShaderForPlatform(*shader, 9))
    {
        Object::DeleteObjectInternal(shader);
        return nullptr;
    }
    return shader;
}

// Adds one grid cube. All cubes share the scene's mesh and material and differ only in position
// and scale, which leaves them open to batching and lets the raw renderer draw them from a single
// vertex layout.
GameObject* AddCube(Scene& s, const Vector3f& position, const Vector3f& scale)
{
    GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    cube->QueryComponent<MeshFilter>()->SetSharedMesh(s.scene.mesh);
    MeshRenderer* renderer = cube->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(s.scene.material), 0);
    SetLocalPosition(*cube->GetTransform(), position);
    SetLocalScale(*cube->GetTransform(), scale);
    s.objects.push_back(cube);
    return cube;
}

// With dynamicBatching false the scene's build settings turn dynamic batching off (the engine
// batches without build settings).
bool OpenScene(Scene& s, benchmark::State& state, bool dynamicBatching = true)
{
    s.device = StartBenchmarkDeviceGLES(state);
    if (s.device == nullptr)
        return false;
    s.service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, s.device);
    s.lit = BuildEngineShader(kLitCubeShaderFile);
    s.collector = BuildEngineShader("Internal-ScreenSpaceShadows.json");
    if (s.lit == nullptr || s.collector == nullptr || !MakeLitCubeScene(s.lit, s.scene))
    {
        state.SkipWithError("the shadowed scene cannot be made");
        return false;
    }
    // Remembered before the manager is created, since afterwards the test could no longer tell
    // whose it is.
    s.ownPool = GetTempBufferManager() == nullptr;
    if (s.ownPool)
        CreateTempBufferManager();
    FinishGraphicsCaps(GetGraphicsCaps());

    s.quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    s.quality->Reset();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, s.quality);
    s.graphics = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    s.graphics->Reset();
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, s.graphics);
    // One quality level carries the shadow setup: four cascades over 60 units. SetLevels replaces
    // whatever levels Reset left behind.
    dynamic_array<QualitySetting> levels(kMemTempAlloc);
    levels.resize_initialized(1, QualitySetting());
    levels[0].shadows = 1;
    levels[0].shadowDistance = 60.0f;
    levels[0].shadowCascades = 4;
    levels[0].shadowResolution = 1;
    levels[0].pixelLightCount = 4;
    s.quality->SetLevels(levels);
    // Each tier gets the same rendering path and cascade switch, so the result does not depend on
    // which tier the device is assigned to.
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
    {
        s.graphics->GetTierSettings(tier).renderingPath = 1;
        s.graphics->GetTierSettings(tier).useCascadedShadowMaps = true;
    }
    // Points the built-in screen-space shadow slot at the collector shader built above, which the
    // camera uses for the pass that gathers the cascades into a screen-sized texture.
    BuiltinShaderSettings& builtin = s.graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    builtin.m_Mode = 1;
    builtin.m_Shader = PPtr<Shader>(s.collector);

    // Build settings that are already registered are left untouched and s.build stays null, so
    // CloseScene then has nothing of its own to remove.
    if (!dynamicBatching && GetBuildSettingsPtr() == nullptr)
    {
        s.build = static_cast<BuildSettings*>(
            Object::Produce(BuildSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        s.build->enableDynamicBatching = false;
        SetManagerPtrInContext(ManagerContext::kBuildSettings, s.build);
    }
    // The scene's cube becomes the ground box; the grid stands on it.
    Transform& ground = *s.scene.cube->GetTransform();
    SetLocalPosition(ground, Vector3f(0.0f, -0.1f, 30.0f));
    SetLocalRotation(ground, Quaternionf::identity);
    SetLocalScale(ground, Vector3f(90.0f, 0.2f, 80.0f));
    // Columns run along x, centred on zero, and rows along z. For i = 51 the column is 1 and the
    // row is 1, so x = (1 - 25) * 1.5 = -36 and z = 1 + 1.5 = 2.5; the height is 0.6 + 0.1 * (51 %
    // 7) = 0.8. The varying heights keep the scales, and so the matrices, from being all alike.
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        const float x = (float(i % kColumns) - kColumns * 0.5f) * kSpacing;
        const float z = 1.0f + float(i / kColumns) * kSpacing;
        AddCube(s, Vector3f(x, 0.5f, z), Vector3f(0.8f, 0.6f + 0.1f * float(i % 7), 0.8f));
    }
    Light& sun = *s.scene.light->QueryComponent<Light>();
    SetLocalRotation(*s.scene.light->GetTransform(), EulerToQuaternion(Vector3f(0.8f, -0.6f, 0.0f)));
    sun.GetSharedLightData()->m_Shadows.m_Type = 1;
    sun.GetSharedLightData()->m_Shadows.m_Strength = 0.8f;
    Transform& eye = *s.scene.camera->GetTransform();
    SetLocalPosition(eye, Vector3f(0.0f, 9.0f, -8.0f));
    SetLocalRotation(eye, EulerToQuaternion(Vector3f(0.45f, 0.0f, 0.0f)));
    // The far distance reaches past the last cube row at z = 59.5 from the eye at z = -8.
    // MakeQuadLayout reads it back to place its far-plane rays.
    CameraOf(s).SetFar(120.0f);

    s.target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    s.target->SetWidth(kSize);
    s.target->SetHeight(kSize);
    s.target->SetDepthFormat(kDepthFormat24Stencil);
    if (!s.target->Create())
    {
        state.SkipWithError("the render texture cannot be made");
        return false;
    }
    CameraOf(s).SetTargetTexture(s.target);
    return true;
}

// Runs one complete engine frame. Culling is repeated on each call with fresh results, so its cost
// is part of the measured time, and Render must get the results of the Cull just before it.
void RenderThroughTheCamera(Scene& s)
{
    s.device->BeginFrame();
    CullResults results;
    CameraOf(s).Cull(results);
    CameraOf(s).Render(results, RenderManager::kFrameRenderFlags);
    // As the player's frame render ends its buffer work: the dynamic buffer's frame moves on, so
    // its buffers are reused from the start.
    if (s.device->AdvanceFrameAfterRender())
        s.device->NewDynamicVBOFrame(NextDynamicVBOFrame());
    s.device->EndFrame();
}

// The frame's picture: the number of ground pixels whose green is well below the lit ground's
// (the shadows), against a frame without them.
int32_t CountShadowedPixels(Scene& s, const Image& unshadowed)
{
    // The readback takes its pixels from the active target, so the scene's texture is made active
    // first.
    RenderTexture::SetActive(s.target);
    Image frame(kSize, kSize, kTexFormatRGBA32);
    // A failed readback gives -1, which is below the caller's minimum and therefore ends the
    // benchmark with an error as well.
    if (!s.device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0))
        return -1;
    int32_t darker = 0;
    // Compares the green byte of each RGBA pixel with a margin of 12 levels to ignore rounding
    // noise. Where the unshadowed pixel is 100, a value of 87 counts as shadowed (99 < 100) and 88
    // does not.
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            darker += frame.GetRowPtr(y)[x * 4 + 1] + 12 < unshadowed.GetRowPtr(y)[x * 4 + 1] ? 1 : 0;
    return darker;
}

bool ReadFrame(Scene& s, Image& frame)
{
    RenderTexture::SetActive(s.target);
    return s.device->ReadbackImage(frame, 0, 0, kSize, kSize, 0, 0);
}

// ---- The watched frame

using GetUniformfvProc = void(GL_APIENTRYP)(GLuint, GLint, GLfloat*);
using GetFloatvProc = void(GL_APIENTRYP)(GLenum, GLfloat*);

// One uniform, or one element of a uniform array, with the value it had at the pass's first draw.
// Float types fill floats and leave ints empty; the other types do the reverse, so a reader has to
// pick the vector by type.
struct CapturedUniform
{
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    std::vector<GLfloat> floats;
    std::vector<GLint> ints;
};

// The texture and sampler bound to a unit that some sampler uniform reads. These are GL names
// owned by the engine, so a replay works only while the engine keeps those objects alive.
struct CapturedUnit
{
    GLint unit = 0;
    GLenum target = GL_TEXTURE_2D;
    GLuint texture = 0;
    GLuint sampler = 0;
};

// Render state as GL reports it. The fields are GLint because glGetIntegerv writes that type;
// ApplyState casts them back to the enum and boolean types on replay.
struct CapturedState
{
    GLint blend = 0, blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint blendEquationRGB = 0, blendEquationAlpha = 0;
    GLint depthTest = 0, depthFunc = 0, depthMask = 0;
    GLint cull = 0, cullFace = 0, frontFace = 0;
    GLint colorMask[4] = {};
    GLint polygonOffset = 0;
    GLfloat offsetFactor = 0, offsetUnits = 0;
    GLint stencil = 0, scissor = 0;
    GLint scissorBox[4] = {};
};

// A clear, or a pass: consecutive draws into one target and viewport with one program.
struct CapturedEvent
{
    // Selects which half of the struct has meaning: the mask and clear fields up to
    // clearScissorBox for a clear, the fields from program on for a pass. Framebuffer and viewport
    // count for both.
    bool clear = false;
    GLuint framebuffer = 0;
    GLint viewport[4] = {};
    GLbitfield mask = 0;
    GLfloat color[4] = {};
    GLfloat depth = 1.0f;
    GLint stencilValue = 0;
    GLint clearColorMask[4] = {};
    GLint clearDepthMask = 0;
    GLint clearScissor = 0;
    GLint clearScissorBox[4] = {};

    GLuint program = 0;
    bool indexed = false;
    GLenum mode = GL_TRIANGLES;
    // Index or vertex count of the pass's first draw only. Later draws merged into the pass may
    // differ, for example when they are batches of several cubes.
    GLsizei count = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    // Number of engine draws merged into this pass. It stays 0 for a clear, so summing over all
    // events gives the frame's draw count.
    int draws = 0;
    std::vector<CapturedUniform> uniforms;
    std::vector<CapturedUnit> units;
    CapturedState state;
    // World to clip space at the first draw. The raw side uses it both to cull boxes and to
    // compute each object's model-view-projection.
    Matrix4x4f viewProjection;
};

// The recorded frame together with what the hooks need while recording. RawPass keeps pointers
// into events, so the capture has to outlive the RawFrame made from it, and events must not grow
// after that.
struct FrameCapture
{
    std::vector<CapturedEvent> events;
    GLDispatchGLES* dispatch = nullptr;
    GfxDevice* device = nullptr;
    // A copy of the entry points taken before the hooks go in. The hooks call through it; calling
    // through the device's own table would lead straight back into them.
    GLEntryPointsGLES real;
    GetUniformfvProc getUniformfv = nullptr;
    GetFloatvProc getFloatv = nullptr;
    // Set when the frame uses something the raw side cannot replay, such as uniform blocks or
    // instanced draws. CaptureFrame then returns false.
    bool unsupported = false;
};

// GL entry points are plain function pointers without a user argument, so the hooks find their
// capture through this global. It is non-null only while CaptureFrame renders, and the capture
// helpers below dereference it unchecked.
FrameCapture* g_Capture = nullptr;

GLint GetInt(GLenum name)
{
    GLint value = 0;
    g_Capture->real.glGetIntegerv(name, &value);
    return value;
}

// Reads the draw framebuffer binding rather than the read binding, since the two can differ and
// only the former receives clears and draws.
void CaptureTarget(CapturedEvent& e)
{
    e.framebuffer = GLuint(GetInt(GL_DRAW_FRAMEBUFFER_BINDING));
    g_Capture->real.glGetIntegerv(GL_VIEWPORT, e.viewport);
}

// Asks GL itself rather than the device's cached state, so the record holds what the coming draw
// will really run with.
void CaptureState(CapturedState& st)
{
    const GLEntryPointsGLES& gl = g_Capture->real;
    st.blend = gl.glIsEnabled(GL_BLEND);
    st.blendSrcRGB = GetInt(GL_BLEND_SRC_RGB);
    st.blendDstRGB = GetInt(GL_BLEND_DST_RGB);
    st.blendSrcAlpha = GetInt(GL_BLEND_SRC_ALPHA);
    st.blendDstAlpha = GetInt(GL_BLEND_DST_ALPHA);
    st.blendEquationRGB = GetInt(GL_BLEND_EQUATION_RGB);
    st.blendEquationAlpha = GetInt(GL_BLEND_EQUATION_ALPHA);
    st.depthTest = gl.glIsEnabled(GL_DEPTH_TEST);
    st.depthFunc = GetInt(GL_DEPTH_FUNC);
    st.depthMask = GetInt(GL_DEPTH_WRITEMASK);
    st.cull = gl.glIsEnabled(GL_CULL_FACE);
    st.cullFace = GetInt(GL_CULL_FACE_MODE);
    st.frontFace = GetInt(GL_FRONT_FACE);
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, st.colorMask);
    st.polygonOffset = gl.glIsEnabled(GL_POLYGON_OFFSET_FILL);
    g_Capture->getFloatv(GL_POLYGON_OFFSET_FACTOR, &st.offsetFactor);
    g_Capture->getFloatv(GL_POLYGON_OFFSET_UNITS, &st.offsetUnits);
    st.stencil = gl.glIsEnabled(GL_STENCIL_TEST);
    st.scissor = gl.glIsEnabled(GL_SCISSOR_TEST);
    gl.glGetIntegerv(GL_SCISSOR_BOX, st.scissorBox);
}

// Number of floats glGetUniformfv writes for a type. Zero means the type is not one of these float
// types, and CaptureProgram then reads it as integers.
int FloatsOf(GLenum type)
{
    switch (type)
    {
    case GL_FLOAT:
        return 1;
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
        return 4;
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        return 0;
    }
}

bool IsSampler(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE ||
           type == GL_SAMPLER_CUBE_SHADOW || type == GL_SAMPLER_3D || type == GL_SAMPLER_2D_ARRAY;
}

// The glGetIntegerv name for the texture a sampler type reads. It must stay in step with TargetOf,
// which names the bind target for the same type: the texture found with one is bound again with
// the other. The default case stands for both 2D samplers, as callers test IsSampler first.
GLenum BindingOf(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_SAMPLER_3D:
        return GL_TEXTURE_BINDING_3D;
    case GL_SAMPLER_2D_ARRAY:
        return GL_TEXTURE_BINDING_2D_ARRAY;
    default:
        return GL_TEXTURE_BINDING_2D;
    }
}

GLenum TargetOf(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        return GL_TEXTURE_CUBE_MAP;
    case GL_SAMPLER_3D:
        return GL_TEXTURE_3D;
    case GL_SAMPLER_2D_ARRAY:
        return GL_TEXTURE_2D_ARRAY;
    default:
        return GL_TEXTURE_2D;
    }
}

// Every default-block uniform of the program with its value, and the textures its samplers read.
void CaptureProgram(CapturedEvent& e)
{
    const GLEntryPointsGLES& gl = g_Capture->real;
    // Only uniforms of the default block are copied by value. A program with uniform blocks would
    // replay with whatever the buffers hold, so the capture is marked unsupported.
    GLint blocks = 0;
    gl.glGetProgramiv(e.program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    if (blocks > 0)
        g_Capture->unsupported = true;
    GLint count = 0;
    gl.glGetProgramiv(e.program, GL_ACTIVE_UNIFORMS, &count);
    // The loop below switches texture units to query their bindings. The engine expects its own
    // unit to remain active for the draw that follows, hence the save here and the restore at the
    // end.
    const GLint activeTexture = GetInt(GL_ACTIVE_TEXTURE);
    for (GLint u = 0; u < count; ++u)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(e.program, GLuint(u), sizeof(name), &length, &size, &type, name);
        std::string base(name, size_t(length));
        // GL reports an array as its first element plus a size. For "foo[0]" with size 4 the
        // bracket is cut off and the loop asks for "foo[0]" to "foo[3]" one by one; a size of 1
        // uses the bare name.
        if (const size_t bracket = base.find('['); bracket != std::string::npos)
            base.resize(bracket);
        for (GLint element = 0; element < size; ++element)
        {
            CapturedUniform uniform;
            uniform.name = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
            uniform.location = gl.glGetUniformLocation(e.program, uniform.name.c_str());
            uniform.type = type;
            // Location -1 means GL has no place in the default block to read or set the value, so
            // there is nothing to replay.
            if (uniform.location < 0)
                continue;
            if (const int floats = FloatsOf(type); floats > 0)
            {
                uniform.floats.resize(size_t(floats));
                g_Capture->getUniformfv(e.program, uniform.location, uniform.floats.data());
            }
            else
            {
                // Room for four values, because an ivec4 writes four even though a sampler, int or
                // bool needs just the first.
                uniform.ints.resize(4);
                gl.glGetUniformiv(e.program, uniform.location, uniform.ints.data());
                if (IsSampler(type))
                {
                    CapturedUnit unit;
                    // The value of a sampler uniform is the number of the texture unit it reads.
                    // That unit has to be active before the two queries below, since texture and
                    // sampler bindings are reported for the active unit.
                    unit.unit = uniform.ints[0];
                    unit.target = TargetOf(type);
                    gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit.unit));
                    unit.texture = GLuint(GetInt(BindingOf(type)));
                    unit.sampler = GLuint(GetInt(GL_SAMPLER_BINDING));
                    e.units.push_back(unit);
                }
                else if (type != GL_INT && type != GL_BOOL)
                    g_Capture->unsupported = true;
            }
            e.uniforms.push_back(std::move(uniform));
        }
    }
    gl.glActiveTexture(GLenum(activeTexture));
}

// Called by the hooks before the real draw, while GL still holds the state the draw will use. A
// draw either joins the last pass or opens a new one with a full snapshot.
void OnDraw(GLenum mode, GLsizei count, bool indexed, GLenum indexType)
{
    CapturedEvent e;
    CaptureTarget(e);
    e.program = GLuint(GetInt(GL_CURRENT_PROGRAM));
    std::vector<CapturedEvent>& events = g_Capture->events;
    if (!events.empty())
    {
        // A draw joins when target, program and viewport match the last event and that event is
        // not a clear. Three such draws in a row leave one event with draws = 3. A cascade with
        // its own viewport therefore gets its own pass and its own view-projection. Other state
        // changes do not split a pass; the first draw's snapshot stands for all.
        CapturedEvent& last = events.back();
        if (!last.clear && last.framebuffer == e.framebuffer && last.program == e.program &&
            std::memcmp(last.viewport, e.viewport, sizeof(e.viewport)) == 0)
        {
            ++last.draws;
            return;
        }
    }
    e.indexed = indexed;
    e.mode = mode;
    e.count = count;
    e.indexType = indexType;
    e.draws = 1;
    CaptureState(e.state);
    CaptureProgram(e);
    e.viewProjection = g_Capture->device->GetDeviceProjectionMatrix() * g_Capture->device->GetViewMatrix();
    events.push_back(std::move(e));
}

// Records the clear values along with the write masks and the scissor box, because glClear obeys
// them: the same mask of buffers with a different scissor would clear another area. The real clear
// follows the record.
void GL_APIENTRY WatchClear(GLbitfield mask)
{
    CapturedEvent e;
    e.clear = true;
    CaptureTarget(e);
    e.mask = mask;
    g_Capture->getFloatv(GL_COLOR_CLEAR_VALUE, e.color);
    g_Capture->getFloatv(GL_DEPTH_CLEAR_VALUE, &e.depth);
    e.stencilValue = GetInt(GL_STENCIL_CLEAR_VALUE);
    g_Capture->real.glGetIntegerv(GL_COLOR_WRITEMASK, e.clearColorMask);
    e.clearDepthMask = GetInt(GL_DEPTH_WRITEMASK);
    e.clearScissor = g_Capture->real.glIsEnabled(GL_SCISSOR_TEST);
    g_Capture->real.glGetIntegerv(GL_SCISSOR_BOX, e.clearScissorBox);
    g_Capture->events.push_back(e);
    g_Capture->real.glClear(mask);
}

// The index offset is not recorded, as the raw side draws from buffers of the cube mesh that start
// at offset 0.
void GL_APIENTRY WatchDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    OnDraw(mode, count, true, type);
    g_Capture->real.glDrawElements(mode, count, type, indices);
}

void GL_APIENTRY WatchDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    OnDraw(mode, count, false, 0);
    g_Capture->real.glDrawArrays(mode, first, count);
}

// Instanced draws are passed on so the engine's frame still completes, but no event is recorded
// and the capture counts as unusable.
void GL_APIENTRY WatchDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                            GLsizei instances)
{
    g_Capture->unsupported = true;
    g_Capture->real.glDrawElementsInstanced(mode, count, type, indices, instances);
}

void GL_APIENTRY WatchDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    g_Capture->unsupported = true;
    g_Capture->real.glDrawArraysInstanced(mode, first, count, instances);
}

// One frame through the camera with the device's clears and draws watched.
bool CaptureFrame(Scene& s, FrameCapture& capture)
{
    capture.dispatch = &s.device->Dispatch();
    capture.device = s.device;
    capture.real = capture.dispatch->gl;
    capture.getUniformfv = reinterpret_cast<GetUniformfvProc>(GetGLESProcAddress("glGetUniformfv"));
    capture.getFloatv = reinterpret_cast<GetFloatvProc>(GetGLESProcAddress("glGetFloatv"));
    // Checked before a hook is installed, so this early return leaves the device's table as it
    // was. Without these two functions neither float uniforms nor clear colours could be read.
    if (capture.getUniformfv == nullptr || capture.getFloatv == nullptr)
        return false;
    // Has to be set before the hooks can be reached, because they dereference it at once.
    g_Capture = &capture;
    GLEntryPointsGLES& gl = capture.dispatch->gl;
    gl.glClear = WatchClear;
    gl.glDrawElements = WatchDrawElements;
    gl.glDrawArrays = WatchDrawArrays;
    // An entry point the device lacks stays null, so code that tests the pointer for support still
    // gets the same answer.
    if (gl.glDrawElementsInstanced != nullptr)
        gl.glDrawElementsInstanced = WatchDrawElementsInstanced;
    if (gl.glDrawArraysInstanced != nullptr)
        gl.glDrawArraysInstanced = WatchDrawArraysInstanced;
    RenderThroughTheCamera(s);
    // Puts the whole table back before the global is cleared; in the other order a GL call in
    // between would reach a hook with no capture.
    gl = capture.real;
    g_Capture = nullptr;
    return !capture.unsupported;
}

// ---- The raw renderer

struct RawObject
{
    // The live transform rather than a stored matrix. DrawRawFrame fetches the matrix anew for
    // each object and pass, so that work is part of the raw side's time too.
    Transform* transform = nullptr;
    AABB localBounds;
};

struct RawPass
{
    const CapturedEvent* event = nullptr;
    GLuint vao = 0;
    bool quad = false;
    // Locations of the matrices that change per object; -1 means the program has no such uniform
    // and the upload is skipped.
    GLint mvp = -1;
    GLint objectToWorld = -1;
    GLint worldToObject = -1;
    // Uniforms that hold for the whole pass, set once before its draws. The pointers lead into the
    // capture's events.
    std::vector<const CapturedUniform*> constants;
    std::vector<int32_t> objects; // this frame's drawn objects
};

// Needs the owning program to be in use. The count is 1 throughout because CaptureProgram split
// arrays into elements with a location each. Integers, bools and samplers all go through
// glUniform1i.
void SetUniform(const GLEntryPointsGLES& gl, const CapturedUniform& u)
{
    switch (u.type)
    {
    case GL_FLOAT:
        gl.glUniform1fv(u.location, 1, u.floats.data());
        break;
    case GL_FLOAT_VEC2:
        gl.glUniform2fv(u.location, 1, u.floats.data());
        break;
    case GL_FLOAT_VEC3:
        gl.glUniform3fv(u.location, 1, u.floats.data());
        break;
    case GL_FLOAT_VEC4:
        gl.glUniform4fv(u.location, 1, u.floats.data());
        break;
    case GL_FLOAT_MAT3:
        gl.glUniformMatrix3fv(u.location, 1, GL_FALSE, u.floats.data());
        break;
    case GL_FLOAT_MAT4:
        gl.glUniformMatrix4fv(u.location, 1, GL_FALSE, u.floats.data());
        break;
    default:
        gl.glUniform1i(u.location, u.ints[0]);
        break;
    }
}

void SetEnabled(const GLEntryPointsGLES& gl, GLenum cap, GLint on)
{
    if (on != 0)
        gl.glEnable(cap);
    else
        gl.glDisable(cap);
}

// Sets values even for features that are off, so nothing carries over from the pass before. The
// masks and scissor set here also replace those a preceding clear left behind.
void ApplyState(const GLEntryPointsGLES& gl, const CapturedState& st)
{
    SetEnabled(gl, GL_BLEND, st.blend);
    gl.glBlendFuncSeparate(GLenum(st.blendSrcRGB), GLenum(st.blendDstRGB), GLenum(st.blendSrcAlpha),
                           GLenum(st.blendDstAlpha));
    gl.glBlendEquationSeparate(GLenum(st.blendEquationRGB), GLenum(st.blendEquationAlpha));
    SetEnabled(gl, GL_DEPTH_TEST, st.depthTest);
    gl.glDepthFunc(GLenum(st.depthFunc));
    gl.glDepthMask(GLboolean(st.depthMask));
    SetEnabled(gl, GL_CULL_FACE, st.cull);
    gl.glCullFace(GLenum(st.cullFace));
    gl.glFrontFace(GLenum(st.frontFace));
    gl.glColorMask(GLboolean(st.colorMask[0]), GLboolean(st.colorMask[1]), GLboolean(st.colorMask[2]),
                   GLboolean(st.colorMask[3]));
    SetEnabled(gl, GL_POLYGON_OFFSET_FILL, st.polygonOffset);
    gl.glPolygonOffset(st.offsetFactor, st.offsetUnits);
    SetEnabled(gl, GL_STENCIL_TEST, st.stencil);
    SetEnabled(gl, GL_SCISSOR_TEST, st.scissor);
    gl.glScissor(st.scissorBox[0], st.scissorBox[1], st.scissorBox[2], st.scissorBox[3]);
}

// Not wholly outside the left, right, bottom, top or far plane of worldToClip.
bool BoxInView(const Matrix4x4f& worldToClip, const AABB& local, const Matrix4x4f& world)
{
    // One flag per plane, which stays true as long as all corners so far lie beyond that plane.
    bool outside[5] = {true, true, true, true, true};
    const Vector3f c = local.GetCenter();
    const Vector3f e = local.GetExtent();
    // The three bits of corner choose the sign on each axis: corner 5 is binary 101 and gives +x,
    // -y, +z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p(c.x + ((corner & 1) ? e.x : -e.x), c.y + ((corner & 2) ? e.y : -e.y),
                         c.z + ((corner & 4) ? e.z : -e.z));
        const Vector3f w = world.MultiplyPoint3(p);
        const float x = worldToClip.Get(0, 0) * w.x + worldToClip.Get(0, 1) * w.y +
                        worldToClip.Get(0, 2) * w.z + worldToClip.Get(0, 3);
        const float y = worldToClip.Get(1, 0) * w.x + worldToClip.Get(1, 1) * w.y +
                        worldToClip.Get(1, 2) * w.z + worldToClip.Get(1, 3);
        const float z = worldToClip.Get(2, 0) * w.x + worldToClip.Get(2, 1) * w.y +
                        worldToClip.Get(2, 2) * w.z + worldToClip.Get(2, 3);
        const float cw = worldToClip.Get(3, 0) * w.x + worldToClip.Get(3, 1) * w.y +
                         worldToClip.Get(3, 2) * w.z + worldToClip.Get(3, 3);
        // Compares in clip space without dividing by w, so orthographic and perspective views work
        // alike. With cw = 10 a corner at x = -12 is beyond the left plane and one at x = -8
        // clears the flag for good.
        outside[0] = outside[0] && x < -cw;
        outside[1] = outside[1] && x > cw;
        outside[2] = outside[2] && y < -cw;
        outside[3] = outside[3] && y > cw;
        // There is no matching test against -cw, so a box in front of the near plane is kept.
        outside[4] = outside[4] && z > cw;
    }
    // One plane must have all eight corners outside to reject the box. A box near a corner of the
    // view can be kept although it is not visible, which costs a draw but never loses an object.
    return !(outside[0] || outside[1] || outside[2] || outside[3] || outside[4]);
}

// What the replay needs beyond the capture. Passes stand in the order of the non-clear events;
// quadBuffer is 0 as long as no quad pass was met.
struct RawFrame
{
    std::vector<RawPass> passes;
    std::vector<RawObject> objects;
    GLuint quadBuffer = 0;
    GLsizei indexCount = 0;
    // Draws issued in the latest frame. DrawRawFrame resets it each time, so the counter reported
    // at the end is per frame, not a sum.
    int64_t draws = 0;
};

// The collection quad as the engine draws it: texture coordinates, far-plane rays in camera space
// (z forward) and positions in the unit square.
GLuint MakeQuadLayout(const GLEntryPointsGLES& gl, Camera& camera, GLuint program, GLuint& buffer)
{
    const float f = camera.GetProjectionFar();
    // Camera space here looks along negative z. Mirroring z makes the rays point forward, so each
    // one ends with z equal to the far distance, 120 in this scene.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f toCamera = flip * camera.GetWorldToCameraMatrix();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<float> data;
    // Two triangles that share the diagonal between corners 0 and 2.
    for (int i : {0, 1, 2, 0, 2, 3})
    {
        const Vector3f ray =
            toCamera.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], f)));
        // Nine floats per vertex: position, ray, texture coordinate, three each. The order must
        // match the attribute names below, where attribute a starts at byte a * 12 within a stride
        // of 36.
        data.insert(data.end(), {corners[i][0], corners[i][1], 0.1f, ray.x, ray.y, ray.z, corners[i][0],
                                 corners[i][1], 0.0f});
    }
    gl.glGenBuffers(1, &buffer);
    GLuint vao = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const char* names[3] = {"in_POSITION0", "in_NORMAL0", "in_TEXCOORD0"};
    for (int a = 0; a < 3; ++a)
    {
        const GLint location = gl.glGetAttribLocation(program, names[a]);
        // An attribute the program does not use has no location and is left out of the layout.
        if (location < 0)
            continue;
        gl.glEnableVertexAttribArray(GLuint(location));
        gl.glVertexAttribPointer(GLuint(location), 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                                 reinterpret_cast<const void*>(uintptr_t(a * 3 * sizeof(float))));
    }
    gl.glBindVertexArray(0);
    return vao;
}

bool MakeRawFrame(Scene& s, const FrameCapture& capture, RawFrame& raw, std::string& error)
{
    const GLEntryPointsGLES& gl = s.device->Dispatch().gl;
    const Mesh& mesh = *s.scene.mesh;
    raw.indexCount = GLsizei(mesh.GetSubMesh(0).indexCount);
    // The ground is scene.cube and not part of s.objects, so it is added by hand, which makes
    // 2,001 raw objects. All use the same mesh and therefore the same local box.
    raw.objects.push_back({s.scene.cube->GetTransform(), mesh.GetLocalAABB()});
    for (GameObject* object : s.objects)
        raw.objects.push_back({object->GetTransform(), mesh.GetLocalAABB()});
    for (const CapturedEvent& e : capture.events)
    {
        if (e.clear)
            continue;
        RawPass pass;
        // Points into the capture's vector, which no longer grows once the capture is finished.
        pass.event = &e;
        for (const CapturedUniform& u : e.uniforms)
        {
            // These three matrices depend on the object and are computed per draw. Everything
            // else, such as light and shadow matrices, keeps its captured value through the pass.
            if (u.name == "glstate_matrix_mvp")
                pass.mvp = u.location;
            else if (u.name == "vexel_ObjectToWorld")
                pass.objectToWorld = u.location;
            else if (u.name == "vexel_WorldToObject")
                pass.worldToObject = u.location;
            else
                pass.constants.push_back(&u);
        }
        // A lone draw of six vertices without indices is taken for the full-screen collection
        // quad.
        if (!e.indexed && e.draws == 1 && e.count == 6)
        {
            pass.quad = true;
            pass.vao = MakeQuadLayout(gl, CameraOf(s), e.program, raw.quadBuffer);
            // The quad has no transform to compute from, so its captured matrix is replayed as a
            // constant and the per-object location is switched off.
            if (pass.mvp >= 0)
                for (const CapturedUniform& u : e.uniforms)
                    if (u.location == pass.mvp)
                        pass.constants.push_back(&u);
            pass.mvp = -1;
        }
        else if (e.indexed && e.indexType == GL_UNSIGNED_SHORT && pass.mvp >= 0)
            pass.vao = MakeBenchmarkMeshLayoutGLES(gl, mesh, e.program);
        else
        {
            // Reached for draws that are neither that quad nor 16-bit indexed meshes with a
            // model-view-projection uniform. Failing here is better than timing a frame that lacks
            // a pass.
            error = "a pass the raw renderer does not know (" + std::to_string(e.draws) + " draws of " +
                    std::to_string(e.count) + (e.indexed ? " indices)" : " vertices)");
            return false;
        }
        raw.passes.push_back(std::move(pass));
    }
    return true;
}

void DrawRawFrame(const GLEntryPointsGLES& gl, RawFrame& raw, const FrameCapture& capture)
{
    // Advances only on passes, not on clears, so it stays aligned with raw.passes, which
    // MakeRawFrame filled by skipping clears in the same order.
    size_t next = 0;
    raw.draws = 0;
    for (const CapturedEvent& e : capture.events)
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
        gl.glViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
        if (e.clear)
        {
            // Masks and scissor go first because they limit what glClear writes; the pass drawn
            // before may have left depth writes off.
            gl.glColorMask(GLboolean(e.clearColorMask[0]), GLboolean(e.clearColorMask[1]),
                           GLboolean(e.clearColorMask[2]), GLboolean(e.clearColorMask[3]));
            gl.glDepthMask(GLboolean(e.clearDepthMask));
            SetEnabled(gl, GL_SCISSOR_TEST, e.clearScissor);
            gl.glScissor(e.clearScissorBox[0], e.clearScissorBox[1], e.clearScissorBox[2],
                         e.clearScissorBox[3]);
            gl.glClearColor(e.color[0], e.color[1], e.color[2], e.color[3]);
            gl.glClearDepthf(e.depth);
            gl.glClearStencil(e.stencilValue);
            gl.glClear(e.mask);
            continue;
        }
        RawPass& pass = raw.passes[next++];
        ApplyState(gl, e.state);
        gl.glUseProgram(e.program);
        // Textures include results of earlier passes, such as the shadow map, which this replay
        // has just drawn again into the same GL textures.
        for (const CapturedUnit& unit : e.units)
        {
            gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit.unit));
            gl.glBindTexture(unit.target, unit.texture);
            gl.glBindSampler(GLuint(unit.unit), unit.sampler);
        }
        for (const CapturedUniform* u : pass.constants)
            SetUniform(gl, *u);
        gl.glBindVertexArray(pass.vao);
        if (pass.quad)
        {
            gl.glDrawArrays(GL_TRIANGLES, 0, 6);
            ++raw.draws;
            continue;
        }
        // Each visible object costs one draw here, whereas the engine may merge several into a
        // batch. Culling runs per pass, so a cube can be drawn in several cascades and again for
        // the camera.
        for (const RawObject& object : raw.objects)
        {
            const Matrix4x4f world = object.transform->GetLocalToWorldMatrix();
            if (!BoxInView(e.viewProjection, object.localBounds, world))
                continue;
            const Matrix4x4f mvp = e.viewProjection * world;
            gl.glUniformMatrix4fv(pass.mvp, 1, GL_FALSE, mvp.GetPtr());
            if (pass.objectToWorld >= 0)
                gl.glUniformMatrix4fv(pass.objectToWorld, 1, GL_FALSE, world.GetPtr());
            // The inverse is computed only for programs that read it, which spares that work in
            // the other passes.
            if (pass.worldToObject >= 0)
            {
                Matrix4x4f inverse;
                InvertMatrix4x4Full(world, inverse);
                gl.glUniformMatrix4fv(pass.worldToObject, 1, GL_FALSE, inverse.GetPtr());
            }
            // The null pointer is an offset of 0 into the index buffer that belongs to the bound
            // vertex array.
            gl.glDrawElements(GL_TRIANGLES, raw.indexCount, GL_UNSIGNED_SHORT, nullptr);
            ++raw.draws;
        }
    }
    gl.glBindVertexArray(0);
    // Waits until the GPU work is complete, so an iteration times the rendering and not just the
    // queueing of calls. The camera's side does the same after its frame.
    gl.glFinish();
}

// The frame without shadows, to tell the shadows of both sides apart from the lit ground.
bool RenderUnshadowed(Scene& s, Image& frame)
{
    Light& sun = *s.scene.light->QueryComponent<Light>();
    // Turns the sun's shadows off for this one frame. They are switched on again below whether or
    // not the readback worked, since later frames depend on them.
    sun.GetSharedLightData()->m_Shadows.m_Type = 0;
    RenderThroughTheCamera(s);
    const bool read = ReadFrame(s, frame);
    sun.GetSharedLightData()->m_Shadows.m_Type = 1;
    return read;
}

// Argument 1: the engine's default dynamic batching; 0: batching off in the build settings.
void ShadowCascadesThroughTheCamera(benchmark::State& state)
{
    Scene s;
    if (!OpenScene(s, state, state.range(0) != 0))
        return;
    Image unshadowed(kSize, kSize, kTexFormatRGBA32);
    if (!RenderUnshadowed(s, unshadowed))
        state.SkipWithError("the frame cannot be read");
    const GLEntryPointsGLES& gl = s.device->Dispatch().gl;
    for (auto _ : state)
    {
        RenderThroughTheCamera(s);
        gl.glFinish();
    }
    // Counts the 2,000 grid cubes per iteration; the ground is left out on both sides, so their
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    const ForwardRenderLoop::Stats stats = ForwardRenderLoop::GetLastStats();
    state.counters["objects"] = double(stats.objectsDrawn);
    const int32_t shadowed = CountShadowedPixels(s, unshadowed);
    state.counters["shadowed_px"] = double(shadowed);
    // Guards against timing an empty or unshadowed frame: at least 500 objects must have been
    // drawn and 1310 pixels darkened.
    if (stats.objectsDrawn < kColumns * kRows / 4 || shadowed < kSize * kSize / 50)
        state.SkipWithError("the camera drew no shadowed scene");
    CloseScene(s);
}

void ShadowCascadesAsRawGLCalls(benchmark::State& state)
{
    Scene s;
    // Opened with dynamic batching left on, so engine_draws counts the batched draws of the
    // camera's frame.
    if (!OpenScene(s, state))
        return;
    Image unshadowed(kSize, kSize, kTexFormatRGBA32);
    Image engine(kSize, kSize, kTexFormatRGBA32);
    RenderThroughTheCamera(s);
    FrameCapture capture;
    std::string error;
    RawFrame raw;
    // The order matters. The unshadowed frame is drawn first, then the watched one, and ReadFrame
    // must come right after it, while the target still holds the picture the raw frame is compared
    // with.
    if (!RenderUnshadowed(s, unshadowed) || !CaptureFrame(s, capture) || !ReadFrame(s, engine))
    {
        state.SkipWithError("the camera's frame cannot be watched");
        CloseScene(s);
        return;
    }
    if (!MakeRawFrame(s, capture, raw, error))
    {
        state.SkipWithError(error.c_str());
        CloseScene(s);
        return;
    }
    const GLEntryPointsGLES& gl = s.device->Dispatch().gl;
    for (auto _ : state)
        DrawRawFrame(gl, raw, capture);
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    int passes = 0;
    int engineDraws = 0;
    for (const CapturedEvent& e : capture.events)
    {
        // A clear adds nothing to passes, and its draws field is 0, so it can be summed without a
        // test.
        passes += e.clear ? 0 : 1;
        engineDraws += e.draws;
    }
    state.counters["passes"] = double(passes);
    state.counters["draws"] = double(raw.draws);
    state.counters["engine_draws"] = double(engineDraws);
    // The vertex arrays and the quad buffer were made with direct GL calls, so the device knows
    // nothing of them and they are deleted here by hand.
    for (const RawPass& pass : raw.passes)
        gl.glDeleteVertexArrays(1, &pass.vao);
    if (raw.quadBuffer != 0)
        gl.glDeleteBuffers(1, &raw.quadBuffer);
    // The device's cache no longer knows what is bound.
    s.device->InvalidateState();
    // Both sides' pictures agree nearly everywhere.
    Image frame(kSize, kSize, kTexFormatRGBA32);
    // The target still holds the last raw frame, as the replay draws into the framebuffer the
    // engine used.
    if (!ReadFrame(s, frame))
        state.SkipWithError("the raw frame cannot be read");
    // Counts colour channels, not pixels, that differ by more than 2 levels; alpha is ignored. The
    // limit of 655 out of 196,608 channels is about a third of a percent, which leaves room for
    // rounding along edges.
    int32_t differing = 0;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            for (int c = 0; c < 3; ++c)
                differing +=
                    std::abs(int(frame.GetRowPtr(y)[x * 4 + c]) - int(engine.GetRowPtr(y)[x * 4 + c])) > 2
                        ? 1
                        : 0;
    state.counters["differing_channels"] = double(differing);
    if (differing > kSize * kSize / 100)
        state.SkipWithError("the raw frame differs from the camera's");
    CloseScene(s);
}
} // namespace

// Wall time is reported because a GL driver may do its work on other threads, which the CPU time
// of this thread would not show.
BENCHMARK(ShadowCascadesThroughTheCamera)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShadowCascadesAsRawGLCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
