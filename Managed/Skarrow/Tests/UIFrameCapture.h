#pragma once
// The game's picture tests render a camera's view into a render texture and read the frame back (the
// UI toolkit's through an orthographic camera of one unit per pixel looking at the origin); their
// golden images live in the tests' data folder. Main thread only, on the OpenGL ES device.
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/GoldenImage.h"

namespace SkarrowUIFrames
{
// The build index of the data builder's scene that draws nothing (level1): the UI picture tests
// load it so that the first scene's cube is not in their frames.
constexpr int32_t kSceneWithoutDrawings = 1;

// Renders what the camera sees into a width x height render texture and reads it back into the
// frame; the number of draw calls the camera's rendering made.
inline int32_t RenderCameraFrame(Camera& camera, Image& frame, int32_t width, int32_t height)
{
    auto* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(width);
    target->SetHeight(height);
    target->SetDepthFormat(1);
    EXPECT_TRUE(target->Create());
    camera.SetTargetTexture(target);
    GfxDevice* device = GetRealGfxDevice();
    device->BeginFrame();
    CullResults results;
    camera.Cull(results);
    const int32_t before = device->GetFrameStats().counters[GfxDeviceStats::kDrawCalls];
    camera.Render(results, RenderManager::kFrameRenderFlags);
    const int32_t drawCalls = device->GetFrameStats().counters[GfxDeviceStats::kDrawCalls] - before;
    RenderTexture::SetActive(target);
    EXPECT_TRUE(device->ReadbackImage(frame, 0, 0, width, height, 0, 0));
    RenderTexture::SetActive(nullptr);
    device->EndFrame();
    camera.SetTargetTexture(nullptr);
    return drawCalls;
}

// Draws what the scene's cameras see of the UI into a width x height frame on a dark background.
inline void CaptureUIFrame(Image& frame, int32_t width, int32_t height)
{
    GameObject* holder = CreateGameObject("UICamera", "Transform", "Camera", nullptr);
    Camera& camera = *holder->QueryComponent<Camera>();
    SetLocalPosition(*holder->GetTransform(), Vector3f(0, 0, -10));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(height * 0.5f);
    camera.SetNear(0.3f);
    camera.SetFar(100.0f);
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f));
    RenderCameraFrame(camera, frame, width, height);
}

// A material of the shader over a 2 x 2 texture of one colour (the picture tests' flat colours).
inline Material* ColouredMaterial(Shader* shader, const ColorRGBAf& colour)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->InitTexture(2, 2, kTexFormatRGBA32, 0);
    const ColorRGBAf pixels[4] = {colour, colour, colour, colour};
    texture->SetPixels(0, 0, 2, 2, 4, pixels);
    texture->Apply(false, false);
    auto* material = static_cast<Material*>(
        Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    material->SetShader(shader);
    material->SetTexture(FastPropertyName("_MainTex").index, texture);
    return material;
}

inline std::string GoldenFile(const char* name)
{
    return std::string(SKARROW_TESTS_DATA) + "/" + name;
}

// The object's renderer draws with the material alone.
inline void PaintRenderer(GameObject& object, Material* material)
{
    MeshRenderer* renderer = object.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
}

// Every renderer in the hierarchy below the transform takes the material of its object's name, or,
// with `orParentName`, of its parent's name when its own has none.
inline void PaintTreeByName(Transform& transform, const std::map<std::string, Material*>& materials,
                            bool orParentName)
{
    GameObject& object = transform.GetGameObject();
    if (object.QueryComponent<MeshRenderer>() != nullptr)
    {
        auto found = materials.find(object.GetName());
        if (found == materials.end() && orParentName && transform.GetParent() != nullptr)
            found = materials.find(transform.GetParent()->GetGameObject().GetName());
        if (found != materials.end())
            PaintRenderer(object, found->second);
    }
    for (int32_t i = 0; i < int32_t(transform.GetChildrenCount()); ++i)
        PaintTreeByName(transform.GetChild(i), materials, orParentName);
}

// The ground of the run pictures: the cube stretched into a strip 60 wide along the track, its top at
// height 0, drawn with the material.
inline GameObject* AddGroundStrip(Mesh* cube, Material* material)
{
    GameObject* ground = CreateGameObject("Ground Strip", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    ground->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
    SetLocalScale(*ground->GetTransform(), Vector3f(60, 1, 4000));
    SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 1900));
    PaintRenderer(*ground, material);
    return ground;
}

// Draws the scene through a perspective camera at `eye` looking at `at` (32 degrees over a sky-blue
// background) into a width x height frame and compares the frame with the golden file.
inline void ComparePictureWithGolden(const Vector3f& at, const Vector3f& eye, int32_t width, int32_t height,
                                     const char* golden)
{
    GameObject* holder = CreateGameObject("Picture Camera", "Transform", "Camera", nullptr);
    Quaternionf rotation;
    ASSERT_TRUE(LookRotation(at - eye, Vector3f(0, 1, 0), rotation));
    SetPosition(*holder->GetTransform(), eye);
    SetRotation(*holder->GetTransform(), rotation);
    Camera& camera = *holder->QueryComponent<Camera>();
    camera.SetFieldOfView(32.0f);
    camera.SetNear(0.5f);
    camera.SetFar(600.0f);
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.55f, 0.75f, 0.95f, 1.0f));
    Image frame(width, height, kTexFormatRGBA32);
    RenderCameraFrame(camera, frame, width, height);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile(golden)), 0) << golden;
    DestroyObjectImmediate(holder);
}
} // namespace SkarrowUIFrames
