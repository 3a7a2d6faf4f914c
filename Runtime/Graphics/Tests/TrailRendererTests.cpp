// Trail renderers: points added by distance and expired by age, the ring in age order, nodes and
// strip vertex counts, the consistency clamps, geometry jobs that fill exactly their reservation and
// are reused for the same camera, auto-destruction and the stored forms (current and old).
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Graphics/LineStrip.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/ManualClocks.h"

namespace
{
// Null device that notes the job count of each scheduling call. A strip that is reused schedules
// nothing and so adds no entry, which is how a test tells a rebuild from a reuse.
class CountingDevice : public NullRenderDevice
{
public:
    void ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction, void* jobData,
                                     DynamicGeometryJobHeader* jobs, int jobCount, uint32_t fence,
                                     uint32_t topology, DynamicVBOChunkHandle& chunk) override
    {
        jobCounts.push_back(jobCount);
        NullRenderDevice::ScheduleDynamicGeometryJobs(jobFunction, cleanupFunction, jobData, jobs, jobCount,
                                                      fence, topology, chunk);
    }
    std::vector<int> jobCounts;
};

// The old stored layout of a trail (version 1): the current fields, then the two widths and the
// five colours.
struct OldColors
{
    // Each colour is stored under its own bracketed name, so the strings below are part of the
    // stored layout and can't be changed freely.
    ColorRGBA32 c[5];
    static const char* GetTypeString() { return "DeprecatedColors"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(c[0], "m_Color[0]");
        transfer.Transfer(c[1], "m_Color[1]");
        transfer.Transfer(c[2], "m_Color[2]");
        transfer.Transfer(c[3], "m_Color[3]");
        transfer.Transfer(c[4], "m_Color[4]");
    }
};

// The defaults are the input of the conversion test: widths 3 and 1 have to come back as a
// multiplier of 3 with curve keys at 1 and 1/3.
struct OldTrail
{
    float m_Time = 1.0f;
    float m_MinVertexDistance = 0.5f;
    bool m_Autodestruct = false;
    float m_StartWidth = 3.0f;
    float m_EndWidth = 1.0f;
    OldColors m_Colors;
    static const char* GetTypeString() { return "TrailRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Time, "m_Time");
        transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(m_Autodestruct, "m_Autodestruct");
        // The bool takes one byte, so padding follows it before the widths. A layout without this
        // call would put the later fields at other offsets.
        transfer.Align();
        transfer.Transfer(m_StartWidth, "m_StartWidth");
        transfer.Transfer(m_EndWidth, "m_EndWidth");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

// Runs one trail on the object "Comet" with a clock set by hand and a counting device, so ages,
// distances and rebuilds are exact. Step drives point updates, and Build drives geometry; neither
// does the other's work.
class TrailRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // The services hold plain pointers to members of this fixture. They are set before the
        // object is created, so the trail already has the manual clock and the device when it is
        // made.
        GetEngineServices().timeClocks = &m_Clocks;
        GetEngineServices().gfxDevice = &m_Device;
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Comet", true, 0, "Transform", "TrailRenderer", nullptr);
        m_Trail = gameObject->QueryComponent<TrailRenderer>();
        // Puts the trail at its default values; a test then sets just the values it is about.
        m_Trail->Reset();
        m_Trail->SetMaterialCount(0);
    }
    void TearDown() override
    {
        // Done while the device is still installed. The clocks and the device die with the
        // fixture, so the service pointers are cleared here, before the engine stops.
        ForgetVertexDeclarations(&m_Device);
        GetEngineServices().gfxDevice = nullptr;
        GetEngineServices().timeClocks = nullptr;
        Renderer::ProcessPendingRenderers(true);
        StopTestEngine();
    }
    // Moves the transform only. No point is stored until the next Step, so a test can have a
    // current position that isn't yet in the ring.
    void MoveTo(const Vector3f& position) { SetPosition(*m_Trail->GetGameObject().GetTransform(), position); }
    // Moves (when a position is given) and updates at the time.
    void Step(double now, const Vector3f* position = nullptr)
    {
        // The clock is set before the update, because the update takes both the time of a new
        // point and the age of the old ones from it.
        m_Clocks.now = now;
        if (position != nullptr)
            MoveTo(*position);
        TrailRenderer::ProcessTrailUpdates();
    }
    // Positions in index order, which is oldest first, wherever the points lie in the ring.
    std::vector<Vector3f> Points() const
    {
        std::vector<Vector3f> points;
        for (int32_t i = 0; i < m_Trail->GetPointCount(); ++i)
            points.push_back(m_Trail->GetPoint(i).position);
        return points;
    }
    // Builds for a list holding just this trail. The callback camera is a default one each time,
    // so the matrix is what makes two calls differ as cameras.
    void Build(const Matrix4x4f& worldToCamera = Matrix4x4f::identity)
    {
        BaseRenderer* list[1] = {m_Trail};
        TrailRenderer::BuildGeometryForCamera(list, 1, RendererCallbackCamera(), worldToCamera);
    }

    ManualClocks m_Clocks;
    CountingDevice m_Device;
    // Belongs to its GameObject, not to the fixture.
    TrailRenderer* m_Trail = nullptr;
};
} // namespace

TEST_F(TrailRendererTest, APointIsAddedOnlyBeyondTheMinimumDistance)
{
    // The limit is strict: a move of exactly 1.0 adds nothing. Distance is measured from the last
    // stored point, not from the last position: the step from x = 1 to 1.5 is only 0.5, yet it
    // adds a point because 1.5 lies more than 1.0 from the stored origin.
    m_Trail->SetMinVertexDistance(1.0f);
    const Vector3f exactly(1, 0, 0), farther(1.5f, 0, 0);
    Step(0.0);
    EXPECT_EQ(1, m_Trail->GetPointCount());
    Step(0.1, &exactly);
    EXPECT_EQ(1, m_Trail->GetPointCount());
    Step(0.2, &farther);
    EXPECT_EQ(std::vector<Vector3f>({Vector3f(0, 0, 0), farther}), Points());
}

TEST_F(TrailRendererTest, PointsExpireOnlyOnceOlderThanTheLifeTime)
{
    struct Case
    {
        float lifeTime;
        double later;
        int32_t expected;
    };
    // A point goes when its age is greater than the life time, not equal to it. With 5.0, age 5.0
    // stays and 5.5 goes; with 0.0, a point lives through the update that added it and is gone
    // 0.01 later.
    const Case cases[] = {{5.0f, 5.0, 1}, {5.0f, 5.5, 0}, {0.0f, 0.0, 1}, {0.0f, 0.01, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.lifeTime << " " << c.later);
        // One trail serves all the cases, and each case turns the clock back to 0. The life time
        // is set after Reset, which would otherwise put the default back.
        m_Trail->Reset();
        m_Trail->SetTime(c.lifeTime);
        Step(0.0);
        ASSERT_EQ(1, m_Trail->GetPointCount());
        // The object stands still: no new point, but its point ages.
        Step(c.later);
        // An expected 0 also shows that an expired point isn't replaced by a new one at the same
        // place in that update.
        EXPECT_EQ(c.expected, m_Trail->GetPointCount());
    }
}

TEST_F(TrailRendererTest, AStillObjectAddsOnePoint)
{
    // With a minimum distance of 0 a standing object still moves by 0, which isn't beyond the
    // limit, so the four later steps add nothing.
    m_Trail->SetMinVertexDistance(0.0f);
    for (int i = 0; i < 5; ++i)
        Step(0.1 * i);
    EXPECT_EQ(1, m_Trail->GetPointCount());
}

TEST_F(TrailRendererTest, TheRingKeepsAgeOrderAfterItWraps)
{
    m_Trail->SetTime(1.0f);
    m_Trail->SetMinVertexDistance(0.0f);
    // Points expire while new ones wrap around the ring of two (head above tail at time 3.5); the
    // full wrapped ring then grows twice.
    std::vector<Vector3f> expected;
    // With a life time of 1.0, the point of time 2.0 is 1.5 old at 3.5 and goes, while the one of
    // 2.9 is just 0.8 old at the end. The points of 2.9, 3.5, 3.6 and 3.7 therefore survive.
    const double times[] = {0.0, 1.0, 2.0, 2.9, 3.5, 3.6, 3.7};
    for (int i = 0; i < 7; ++i)
    {
        // Step i stands at x = i + 1, so a position tells which step stored it; the four survivors
        // have x = 4 to 7.
        const Vector3f p(float(i + 1), 0, 0);
        Step(times[i], &p);
    }
    for (int i = 4; i < 8; ++i)
        expected.push_back(Vector3f(float(i), 0, 0));
    EXPECT_EQ(expected, Points());
    // Strictly rising times show that index 0 is the oldest point and that growing the wrapped
    // ring did not mix up the order.
    for (int32_t i = 1; i < m_Trail->GetPointCount(); ++i)
        EXPECT_LT(m_Trail->GetPoint(i - 1).time, m_Trail->GetPoint(i).time);
}

TEST_F(TrailRendererTest, NodesNeedAPointAndCountTheirStripVertices)
{
    RenderNodeQueue queue(m_Device);
    queue.GetNodes().emplace_back();
    RenderNodeAddInfo info;
    info.renderer = m_Trail;
    // Without a point there is nothing to draw, and -1 stands for "no node added".
    EXPECT_EQ(-1, m_Trail->AddAsRenderNode(queue, info));
    Step(0.0);
    // One stored point and the object's current position make two positions with two vertices
    // each.
    EXPECT_EQ(4, m_Trail->GetStripVertexCount());
    m_Trail->GetWritableParameters().numCapVertices = 2;
    // The 16 belong to the caps. The same 16 appear again below with a longer strip, so they don't
    // depend on the number of points.
    EXPECT_EQ(4 + 16, m_Trail->GetStripVertexCount());
    // Corner vertices count for inner positions. Of the three positions below only the middle one
    // is inner, so 3 adds 2 x 3 vertices once.
    m_Trail->GetWritableParameters().numCornerVertices = 3;
    const Vector3f p(2, 0, 0);
    Step(0.1, &p); // three positions: 6 + 2 x 3 corner vertices + 16
    EXPECT_EQ(6 + 6 + 16, m_Trail->GetStripVertexCount());
    // The trail now has points, so the call returns the index of its node, and the flags and draw
    // data are checked at that index.
    EXPECT_EQ(0, m_Trail->AddAsRenderNode(queue, info));
    EXPECT_EQ(kTrailNodeFlags, queue.GetNode(0).flags);
    EXPECT_NE(nullptr, queue.GetNode(0).drawData);
    queue.Cleanup();
}

TEST_F(TrailRendererTest, ConsistencyClampsCornersCapsAndTheMultiplier)
{
    struct Case
    {
        int32_t stored;
        int32_t clamped;
        float multiplier;
        float clampedMultiplier;
    };
    // Corners and caps are held to 0 to 90: -5 becomes 0, 200 becomes 90 and 45 stays. The
    // multiplier is raised to 0 when negative, and 2.5 passes unchanged.
    const Case cases[] = {{-5, 0, -1.0f, 0.0f}, {200, 90, 2.5f, 2.5f}, {45, 45, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        LineParameters& parameters = m_Trail->GetWritableParameters();
        // These are plain field writes, so the out-of-range values stay as written until
        // CheckConsistency runs.
        parameters.numCornerVertices = c.stored;
        parameters.numCapVertices = c.stored;
        parameters.widthMultiplier = c.multiplier;
        m_Trail->CheckConsistency();
        EXPECT_EQ(c.clamped, m_Trail->GetParameters().numCornerVertices);
        EXPECT_EQ(c.clamped, m_Trail->GetParameters().numCapVertices);
        EXPECT_EQ(c.clampedMultiplier, m_Trail->GetParameters().widthMultiplier);
    }
}

TEST_F(TrailRendererTest, TheJobFillsItsReservationAndTheStripIsReusedForTheSameCamera)
{
    m_Trail->SetMinVertexDistance(0.0f);
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f p(float(i), 0, 5);
        Step(0.1 * i, &p);
    }
    // Moved without a Step: the ring still holds x = 0, 1 and 2, and x = 3 is known only from the
    // transform.
    const Vector3f now(3, 0, 5);
    MoveTo(now);
    Build();
    // One scheduling call with one job, for the one trail in the list.
    ASSERT_EQ(std::vector<int>({1}), m_Device.jobCounts);
    const int32_t vertices = m_Trail->GetStripVertexCount();
    // Three stored points plus the current position are four positions, two vertices each.
    ASSERT_EQ(8, vertices);
    // The chunk holds raw memory; the cast is right only while the strip is written in the
    // LineVertex layout.
    const LineVertex* strip = reinterpret_cast<const LineVertex*>(m_Trail->GetGeometryChunk().vertices);
    ASSERT_NE(nullptr, strip);
    // The strip starts at the object's current position and ends at the oldest point.
    EXPECT_NEAR(3.0f, (strip[0].x + strip[1].x) * 0.5f, 1e-4f);
    EXPECT_NEAR(0.0f, (strip[6].x + strip[7].x) * 0.5f, 1e-4f);
    // The same camera again in the frame: nothing rebuilt.
    Build();
    EXPECT_EQ(1u, m_Device.jobCounts.size());
    // Another camera builds again.
    Matrix4x4f other = Matrix4x4f::identity;
    // A different matrix is enough to count as another camera, though the clock and the points are
    // the same as before.
    other.SetPosition(Vector3f(0, 0, 1));
    Build(other);
    EXPECT_EQ(2u, m_Device.jobCounts.size());
}

TEST_F(TrailRendererTest, AutodestructRemovesTheObjectWhilePlaying)
{
    // The object goes through the delayed calls, so the test makes a manager of its own and puts
    // it in the context.
    DelayedCallManager* manager = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, manager);
    // The playing state is global and is put back at the end, so later tests see it as it was.
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    m_Trail->SetAutodestruct(true);
    m_Trail->SetTime(1.0f);
    m_Trail->SetMinVertexDistance(0.0f);
    const Vector3f a(1, 0, 0), b(2, 0, 0);
    Step(0.0, &a);
    Step(0.1, &b);
    // The id is kept because the object can't be asked for it afterwards. Nothing after the
    // manager's update uses m_Trail.
    const int32_t id = m_Trail->GetGameObject().GetInstanceID();
    // The points are now 5.0 and 4.9 old against a life time of 1.0, so the trail is empty.
    Step(5.0);
    manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    SetIsWorldPlaying(wasPlaying);
    // Taken out of the context before it is destroyed, so the context never points to a dead
    // manager.
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
    DestroyObjectImmediate(manager);
}

TEST_F(TrailRendererTest, StoredFormRoundTrips)
{
    // The values can all be held exactly in a float, so the comparisons below can ask for
    // equality.
    m_Trail->SetTime(2.5f);
    m_Trail->SetMinVertexDistance(0.25f);
    m_Trail->SetAutodestruct(true);
    m_Trail->GetWritableParameters().numCapVertices = 3;
    TrailRenderer* copy = static_cast<TrailRenderer*>(
        Object::Produce(TrailRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    TrailRenderer* swapped = static_cast<TrailRenderer*>(
        Object::Produce(TrailRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Trail, *copy, *swapped));
    // Checked on the last object of the chain, so a value lost in either transfer shows here.
    EXPECT_EQ(2.5f, swapped->GetTime());
    EXPECT_EQ(0.25f, swapped->GetMinVertexDistance());
    EXPECT_TRUE(swapped->GetAutodestruct());
    EXPECT_EQ(3, swapped->GetParameters().numCapVertices);
}

TEST_F(TrailRendererTest, TheOldLayoutConvertsWidthsAndFiveColours)
{
    OldTrail old;
    for (int i = 0; i < 5; ++i)
        old.m_Colors.c[i] = ColorRGBA32(uint8_t(i * 60), 0, 255, uint8_t(255 - i * 50));
    TrailRenderer* read = static_cast<TrailRenderer*>(
        Object::Produce(TrailRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *read));
    EXPECT_EQ(0.5f, read->GetMinVertexDistance());
    const LineParameters& parameters = read->GetParameters();
    // The start width becomes the multiplier and the curve holds widths relative to it: 3 / 3 = 1
    // at the start and 1 / 3 at the end.
    EXPECT_EQ(3.0f, parameters.widthMultiplier);
    ASSERT_EQ(2, parameters.widthCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, parameters.widthCurve.GetKey(0).value);
    EXPECT_NEAR(0.3333f, parameters.widthCurve.GetKey(1).value, 1e-4f);
    const Gradient& gradient = parameters.colorGradient;
    ASSERT_EQ(5, gradient.GetNumColorKeys());
    ASSERT_EQ(5, gradient.GetNumAlphaKeys());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(uint8_t(i * 60), gradient.GetKey(i).r);
        EXPECT_EQ(uint8_t(255 - i * 50), gradient.GetKey(i).a);
        // Key times run from 0 to 65535, so five even keys lie 16383.75 apart. The tolerance of 1
        // allows for rounding to a whole number.
        EXPECT_NEAR(i * 0.25 * 65535.0, gradient.GetColorTime(i), 1.0);
    }
}

TEST(TrailRendererBinding, TheWidthMultiplierIsAnimatedThroughKind30)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    ASSERT_NE(GetMotrixAnimation(), nullptr);
    IAnimationBinding* binding = GetMotrixAnimation()->FindBinding(96, kTrailRendererBindingKind);
    ASSERT_NE(nullptr, binding);
    TrailRenderer* trail = static_cast<TrailRenderer*>(
        Object::Produce(TrailRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    BoundCurve curve;
    // The curve names just the object; the binding reads and writes the value through it.
    curve.targetObject = trail;
    binding->SetFloatValue(curve, 4.0f);
    EXPECT_EQ(4.0f, binding->GetFloatValue(curve));
    // Read from the trail itself as well, which shows that the binding changed the object's own
    // parameter.
    EXPECT_EQ(4.0f, trail->GetParameters().widthMultiplier);
    StopTestEngine();
}

TEST(TrailRendererStoredFile, TrailsAndSpriteRenderersReadBackFromSerializedFilesInEitherByteOrder)
{
    // The writer needs the persistent manager of the services level.
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    TrailRenderer* source = static_cast<TrailRenderer*>(
        Object::Produce(TrailRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    source->SetTime(3.0f);
    source->GetWritableParameters().numCornerVertices = 4;
    SpriteRenderer* sprite = static_cast<SpriteRenderer*>(
        Object::Produce(SpriteRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    sprite->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    sprite->SetFlipY(true);
    // The same two source objects are written once in each byte order; the values read back have
    // to be equal in both.
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        // The ids 1 and 2 given here are the ones ReadObject asks for below.
        ASSERT_TRUE(writer.AddObject(*source, 1));
        ASSERT_TRUE(writer.AddObject(*sprite, 2));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("renderers.assets", bytes));
        // Also hands the bytes on as a fuzz seed, under a separate name for each byte order.
        WriteFuzzSeed(bigEndian ? "trail-sprite-renderer-big-endian.bin" : "trail-sprite-renderer.bin",
                      bytes);

        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        TrailRenderer* trail = static_cast<TrailRenderer*>(
            Object::Produce(TrailRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        SpriteRenderer* readSprite = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Starts before the two reads, so a message from either of them fails the test.
        LogCapture log;
        file->ReadObject(1, 0, false, nullptr, nullptr, *trail);
        file->ReadObject(2, 0, false, nullptr, nullptr, *readSprite);
        // Released before the values are checked, so the objects must hold their data by
        // themselves.
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(3.0f, trail->GetTime());
        EXPECT_EQ(4, trail->GetParameters().numCornerVertices);
        EXPECT_EQ(0.75f, readSprite->GetColor().b);
        EXPECT_TRUE(readSprite->GetFlipY());
    }
    StopTestEngine();
}
