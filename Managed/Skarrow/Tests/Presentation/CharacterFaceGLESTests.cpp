// A presented character's face drawn through the real OpenGL ES device: the code-built head with
// its two blend shapes, the face animator holding the chin at weight 50 and the eyes following a
// target on the left through the eye material's texture offset, compared with its golden image
// within 1 per channel.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Presentation/FaceMeshes.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CharacterEyes.h"
#include "Skarrow/CharacterFace.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/GenericInstances.h"

namespace characterface_gles_tests
{
// The fixture swaps the engine's time source for a clock that moves only when the test moves it,
// so the animation and eye movement reach the same state on each run. The test puts the renderer,
// the legacy animation and the face and eye scripts on one head object, with two driver transforms
// as its children. It then steps 20 frames, checks the resulting weights and offset as numbers,
// and only then adds a camera and compares the rendered picture.
double g_PictureClock = 0.0;

double PictureClock()
{
    return g_PictureClock;
}

// Width and height of both the render and the image compared, so a change here also needs a golden
// image of the new size.
constexpr int32_t kFrameSize = 128;

using ClipListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_AnimationClip_t,
                                          VexelEngine_AnimationClip_t*>;

class CharacterFacePicture : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The clock is reset and installed before the base set-up, so the engine starts on the
        // test's time and not on the real clock.
        g_PictureClock = 1000.0;
        TimeManager::SetClock(&PictureClock);
        SkarrowEngineTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        // Skipping here leaves m_Shader null and keeps the test body from running; TearDown still
        // runs and puts the clock back.
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        m_Shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(m_Shader, nullptr) << "the player data has no unlit texture shader";
    }
    void TearDown() override
    {
        // The engine shuts down while the test clock is still installed; only afterwards is the
        // clock taken away.
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The clock moves before the frame runs, so each frame sees a step of 1/60 s;
            // Frames(20) covers about 0.33 s.
            g_PictureClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    template <class T> static T* ManagedOf(Object* native)
    {
        // The cast is unchecked: T has to be the managed type that belongs to the native object's
        // class.
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }
    template <class T> T* AddScript(GameObject& host, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(host, GameClass(className), &error);
        EXPECT_NE(added, nullptr) << error.c_str();
        return ManagedOf<T>(added);
    }
    // The eye texture: white with a round black pupil in the middle, repeating.
    Material* EyeMaterial()
    {
        constexpr int32_t kSize = 32;
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
            {
                // Distances are taken from texel centres, which makes the pupil symmetric around
                // 16. In row 16, x = 21 gives 5.5² + 0.5² = 30.5, below 36 and dark, while x = 22
                // gives 42.5 and stays white; the dark columns are 10 to 21.
                const float dx = float(x) + 0.5f - kSize * 0.5f, dy = float(y) + 0.5f - kSize * 0.5f;
                const bool pupil = dx * dx + dy * dy < 36.0f;
                pixels.push_back(pupil ? ColorRGBAf(0.05f, 0.05f, 0.1f, 1)
                                       : ColorRGBAf(0.97f, 0.97f, 0.97f, 1));
            }
        texture->SetPixels(0, 0, kSize, kSize, int32_t(pixels.size()), pixels.data());
        // Nearest filtering keeps the pupil's edge hard, with no blended texels between dark and
        // white.
        texture->SetFilterMode(kTexFilterNearest);
        texture->Apply(false, false);
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_Shader);
        material->SetTexture(FastPropertyName("_MainTex").index, texture);
        return material;
    }

    Shader* m_Shader = nullptr;
};

// The chin down at weight 50 and the pupils on the left: the face animator's clip holds the shape
// driver at 0.5, the eyes follow a target 0.4 rad to the left with a stronger offset scale.
TEST_F(CharacterFacePicture, TheFaceAtHalfWeightLooksLeft)
{
    GameObject* head = CreateGameObject("Head", "Transform", "SkinnedMeshRenderer", nullptr);
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*head, ClassID::Animation));
    // Nothing plays by itself, so playback is left to the face animator.
    animation->m_PlayAutomatically = false;
    auto* renderer = head->QueryComponent<SkinnedMeshRenderer>();
    renderer->SetMesh(FaceMeshes::MakeHead(2, 2));
    // The picture's camera does not exist yet while the frames run, so the renderer must keep
    // updating without being seen.
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(
        PPtr<Material>(SkarrowUIFrames::ColouredMaterial(m_Shader, ColorRGBAf(0.93f, 0.72f, 0.55f, 1))), 0);
    // Slot 1 takes the eyes and slot 0 the plain skin colour; the eye script's Setup below is
    // given the same number 1.
    renderer->SetMaterial(PPtr<Material>(EyeMaterial()), 1);
    GameObject* driver = CreateGameObject("Driver", "Transform", nullptr);
    // The clip's curve finds this transform by the path "Driver" relative to the head, so its name
    // and its place directly under the head both matter.
    SetParent(*driver->GetTransform(), head->GetTransform(), kSetParentKeepLocal);
    GameObject* eyeDriver = CreateGameObject("EyeDriver", "Transform", nullptr);
    SetParent(*eyeDriver->GetTransform(), head->GetTransform(), kSetParentKeepLocal);

    // The face: one local clip holding the driver at 0.5.
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Open");
    clip->m_Legacy = true;
    Vector3Curve curve;
    curve.path = "Driver";
    // Both keys hold the same value, so the driver stands at y = 0.5 at whatever time the clip is
    // sampled. The check below expects this as a blend shape weight of 50.
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.5f, 0.0f)));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 0.5f, 0.0f)));
    clip->m_PositionCurves.push_back(curve);
    // The curve was pushed straight into the clip's member, so the clip's users have to be told of
    // the change.
    clip->NotifyUsers();
    auto* idle = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // The idle clip has no curves and moves nothing, which leaves "Open" as the one clip that
    // poses the driver.
    idle->SetName("Idle");
    idle->m_Legacy = true;
    auto* face = AddScript<Skarrow_FaceAnimator_t>(*head, "FaceAnimator");
    Skarrow_FaceAnimator_set_FaceRenderer(face, ManagedOf<VexelEngine_SkinnedMeshRenderer_t>(renderer),
                                          nullptr);
    Skarrow_FaceAnimator_set_ShapeDriver(face, ManagedOf<VexelEngine_Transform_t>(driver->GetTransform()),
                                         nullptr);
    Skarrow_FaceAnimator_set_Animation(face, ManagedOf<VexelEngine_Animation_t>(animation), nullptr);
    ClipListOps::Add(face->localClips, ManagedOf<VexelEngine_AnimationClip_t>(clip));
    auto* character = AddScript<Skarrow_CharacterFace_t>(*head, "CharacterFace");
    character->idleClip = ManagedOf<VexelEngine_AnimationClip_t>(idle);
    Skarrow_FaceAnimator_SetCharacter(face, character, nullptr);
    // This comes after the renderer, driver, animation, clip list and character are set, so the
    // switch to local clips finds them all in place.
    Skarrow_FaceAnimator_UseLocalClips(face, nullptr);

    // The eyes: a target 0.4 rad off the head's axis, on the picture's left, no wander, no blink in view.
    GameObject* target = CreateGameObject("LookTarget", "Transform", nullptr);
    auto* eyes = AddScript<Skarrow_CharacterEyes_t>(*head, "CharacterEyes");
    eyes->offsetScaleX = 0.6f;
    // Equal limits leave no room for a random interval, and 100 s is far beyond the third of a
    // second the test runs.
    eyes->blinkIntervalMin = 100.0f;
    eyes->blinkIntervalMax = 100.0f;
    Skarrow_CharacterEyes_Setup(eyes, ManagedOf<VexelEngine_GameObject_t>(target),
                                ManagedOf<VexelEngine_Transform_t>(head->GetTransform()),
                                ManagedOf<VexelEngine_Transform_t>(eyeDriver->GetTransform()), nullptr,
                                nullptr, nullptr, ManagedOf<VexelEngine_SkinnedMeshRenderer_t>(renderer), 1,
                                nullptr);
    // Written after Setup so that Setup cannot replace it; the clock stays near 1000, so this time
    // is never reached.
    eyes->nextWanderTime = 1.0e9f;
    Skarrow_CharacterEyes_SetMode(eyes, 10, nullptr);
    // The target lies 10 units from the origin, at about (-3.89, 0, -9.21), on the same negative z
    // side as the camera.
    SetPosition(*target->GetTransform(), Vector3f(-10.0f * std::sin(0.4f), 0.0f, -10.0f * std::cos(0.4f)));
    // Past the blink that comes with taking the target up.
    Frames(20);
    // These checks stop the test before rendering, so a wrong pose is reported as a number and not
    // as a picture difference.
    ASSERT_FLOAT_EQ(renderer->GetBlendShapeWeight(1), 50.0f);
    ASSERT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 0.0f);
    ASSERT_TRUE(eyes->following);
    ASSERT_GT(eyes->eyeOffset.x, 0.2f) << "the pupils move to the left of the picture";

    GameObject* holder = CreateGameObject("Picture Camera", "Transform", "Camera", nullptr);
    // From 6 units away, a 32 degree view shows 6 · tan(16°) ≈ 1.72 units to each side, so at z =
    // 0 the picture spans y from about -1.92 to 1.52.
    SetPosition(*holder->GetTransform(), Vector3f(0.0f, -0.2f, -6.0f));
    Camera& camera = *holder->QueryComponent<Camera>();
    camera.SetFieldOfView(32.0f);
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.55f, 0.75f, 0.95f, 1.0f));
    Image frame(kFrameSize, kFrameSize, kTexFormatRGBA32);
    SkarrowUIFrames::RenderCameraFrame(camera, frame, kFrameSize, kFrameSize);
    // An EXPECT lets the test go on after a mismatch, so the camera object is still destroyed.
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("CharacterFaceGLES.png")), 0);
    DestroyObjectImmediate(holder);
}
} // namespace characterface_gles_tests
