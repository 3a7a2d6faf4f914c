// The camera's velocity between renders, its view-projection in the device's clip space, and
// whether the motion-vector pass can run.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// The fake time in seconds that the clock function below returns. It is at file level because
// SetClock is given a plain function, which cannot reach a fixture member. It outlives a single
// test, so TimeWithFrame sets it back to zero before use.
double s_CameraVelocityClock = 0.0;
double CameraVelocityClock()
{
    return s_CameraVelocityClock;
}

class CameraVelocityTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The two managers are unhooked from the context before the loop destroys them, since both
        // are also held in m_Objects. The other order would leave the context pointing at
        // destroyed objects for a while.
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
        m_Objects.clear();
        // The clock setting is not tied to the fixture, so it is cleared here. Otherwise later
        // tests in the same process would go on reading the fake time.
        TimeManager::SetClock(nullptr);
        Shader::DestroyDefaultRuntimeShader();
        CameraTest::TearDown();
    }
    // A time manager whose last frame took `seconds`.
    TimeManager& TimeWithFrame(double seconds)
    {
        // The clock must read zero before ResetTime takes its starting point. The three updates
        // then advance it evenly: with 0.25 it reads 0.25, 0.5 and 0.75, so the last frame is 0.25
        // seconds long like the ones before it.
        s_CameraVelocityClock = 0.0;
        TimeManager::SetClock(&CameraVelocityClock);
        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(time);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        time->ResetTime(true);
        for (int i = 0; i < 3; ++i)
        {
            s_CameraVelocityClock += seconds;
            time->Update();
        }
        return *time;
    }
    // Fills the parsed form by hand with one subshader of `passCount` grab passes, so no shader
    // source or program is involved. The result is destroyed in TearDown.
    Shader& NewGrabShader(int32_t passCount)
    {
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName("Test/Motion");
        shader->GetParsedForm().m_Name = "Test/Motion";
        SerializedSubShader& subShader = shader->GetParsedForm().m_SubShaders.emplace_back();
        for (int32_t i = 0; i < passCount; ++i)
            subShader.m_Passes.emplace_back().m_Type = Shadrix::kPassGrab;
        // The rebuild mark comes after the passes are in place, so that the runtime shader made on
        // the next line is built from them.
        shader->MarkForRebuild();
        shader->EnsureRuntimeShader();
        m_Objects.push_back(shader);
        return *shader;
    }

    // Objects the tests made and the fixture must destroy. They are raw pointers, so a test must
    // not destroy one of them itself.
    std::vector<Object*> m_Objects;
};

TEST_F(CameraVelocityTest, VelocityIsTheMoveTimesTheInverseFrameTime)
{
    Camera* camera = AddedCamera();
    Transform& transform = *camera->GetGameObjectPtr()->GetTransform();
    SetPosition(transform, Vector3f(1, 2, 3));
    // Without a time manager the velocity is zero, yet the position is still remembered. The next
    // part of the test relies on that, as it measures its move from (1, 2, 3).
    camera->UpdateVelocity();
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0)) << "no time manager: no velocity";

    const TimeManager& time = TimeWithFrame(0.25);
    ASSERT_NEAR(time.GetInvDeltaTime(), 4.0f, 1e-4f);
    // The move from (1, 2, 3) is (1, 0, -2). Times the inverse frame time of 4 it gives the
    // expected (4, 0, -8).
    SetPosition(transform, Vector3f(2, 2, 1));
    camera->UpdateVelocity();
    EXPECT_NEAR(camera->GetVelocity().x, 4.0f, 1e-4f);
    EXPECT_NEAR(camera->GetVelocity().y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->GetVelocity().z, -8.0f, 1e-4f);
    camera->UpdateVelocity();
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0)) << "the last position moved along";

    // Re-entering the manager starts from the current position with no velocity.
    SetPosition(transform, Vector3f(10, 0, 0));
    // This update leaves a velocity that is not zero: the move from (2, 2, 1) is (8, -2, -1),
    // times 4. The zero seen after AddToManager therefore comes from re-entering, and the zero
    // after the next update shows that the last position was set to the current one.
    camera->UpdateVelocity();
    camera->RemoveFromManager();
    camera->AddToManager();
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0));
    camera->UpdateVelocity();
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0));
}

// Device clip space maps depth from [-1, 1] to [0, 1] (reversed with a reversed depth buffer):
// row 2 of the view-projection becomes k x row 2 + 0.5 x row 3. OpenGL clip space keeps it.
TEST_F(CameraVelocityTest, NonJitteredViewProjectionIsInTheDevicesClipSpace)
{
    Camera* camera = AddedCamera();
    SetPosition(*camera->GetGameObjectPtr()->GetTransform(), Vector3f(1, -2, 4));
    Matrix4x4f gl;
    MultiplyMatrices4x4(camera->GetProjectionMatrix(), camera->GetWorldToCameraMatrix(), gl);

    // No device is registered yet, so the result must equal the plain product of projection and
    // view.
    const Matrix4x4f withoutDevice = CalculateNonJitteredViewProjection(*camera);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(withoutDevice[i], gl[i]) << i;

    RecordingGfxDevice device;
    ScopedEngineService<GfxDevice*> service(&EngineServices::gfxDevice, &device);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the whole struct is copied here and written back at the end of the
    // test.
    const GraphicsCaps saved = caps;
    struct Case
    {
        bool openGL;
        bool reverseZ;
        // The factor on row 2. For w = 1, a k of 0.5 takes depth -1 to 0 and 1 to 1, while -0.5
        // takes -1 to 1 and 1 to 0.
        float k;
    };
    for (const Case c : {Case{true, false, 1.0f}, Case{false, false, 0.5f}, Case{false, true, -0.5f}})
    {
        caps.usesOpenGLClipSpace = c.openGL;
        caps.usesReverseZ = c.reverseZ;
        const Matrix4x4f m = CalculateNonJitteredViewProjection(*camera);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
            {
                // Matrices are stored by column, so row 2 sits at indices 2, 6, 10 and 14, and the
                // row 3 value mixed into it is one index further on.
                const int i = column * 4 + row;
                const float expected = row != 2 || c.openGL ? gl[i] : c.k * gl[i] + 0.5f * gl[column * 4 + 3];
                EXPECT_NEAR(m[i], expected, 1e-5f) << "row " << row << " column " << column;
            }
        camera->UpdatePreviousViewProjection();
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(camera->GetPreviousViewProjection()[i], m[i]) << "previous uses the same form";
    }
    caps = saved;
}

TEST_F(CameraVelocityTest, MotionVectorsNeedTheShaderAndTheHalfFloatFormat)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    caps.supportsRenderTextures = true;
    caps.supportsRenderTextureFormat[kRTFormatRGHalf] = true;
    EXPECT_FALSE(MotionVectorsSupported()) << "no graphics settings";

    auto* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    m_Objects.push_back(settings);
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    // A reference into the settings object, so the later writes to `motion` change what
    // MotionVectorsSupported reads without registering the settings again.
    BuiltinShaderSettings& motion = settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
    motion.m_Shader = PPtr<Shader>();
    EXPECT_FALSE(MotionVectorsSupported()) << "no shader";
    Shader& shader = NewGrabShader(3);
    ASSERT_TRUE(shader.IsSupported());
    motion.m_Shader = PPtr<Shader>(&shader);
    motion.m_Mode = 1;
    EXPECT_TRUE(MotionVectorsSupported());
    motion.m_Mode = 0;
    EXPECT_FALSE(MotionVectorsSupported()) << "the feature is off";
    // The mode goes back on first, so the missing format is the only thing left that can make the
    // last check fail.
    motion.m_Mode = 1;
    caps.supportsRenderTextureFormat[kRTFormatRGHalf] = false;
    EXPECT_FALSE(MotionVectorsSupported()) << "no format 13";
    caps = saved;
}
} // namespace
