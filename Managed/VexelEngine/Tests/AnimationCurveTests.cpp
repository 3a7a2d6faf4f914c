// VexelEngine.AnimationCurve over the engine's native curve: keys filtered and sorted, copies out,
// the index checks and their messages, the wrap-mode codes, and the handle's life.
#include <gtest/gtest.h>
#include <limits>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Math/AnimationCurve.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Keyframe.h"

namespace
{
// A key holding this as its time has no place in any sort order, since NaN compares false with
// every number.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Managed curves are made by Curve and read from two sides: through the script API, as Times and
// Length do, and through Native, which looks at the engine object behind m_Ptr. A test that
// allocates a curve itself has to add it to m_Curves, or TearDown will not finalize it.
class AnimationCurveApi : public EngineScriptsTest
{
protected:
    // Each curve's finalizer runs here and is taken off the collector's list: the runtime stops
    // after each test, and a finalizer left registered would run in the next one's runtime.
    void TearDown() override
    {
        // The list can hold curves a test has already finalized or never constructed, so this loop
        // relies on the finalizer accepting an m_Ptr of 0.
        for (VexelEngine_AnimationCurve_t* curve : m_Curves)
        {
            VexelEngine_AnimationCurve_Finalize(curve, nullptr);
            qorv::gc::GarbageCollector::SuppressFinalize(&curve->object);
        }
        // The base teardown comes last because the calls above still need the runtime.
        EngineScriptsTest::TearDown();
    }

    // The elements go in as given, unsorted and unfiltered, so whatever order and dropping a test
    // sees afterwards is the curve's own work.
    QorvArray* Keys(const std::vector<Keyframe>& keys)
    {
        QorvArray* array = qorv::codegen::NewArray(EngineClass("Keyframe"), int32_t(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            qorv::codegen::ArrayElement<Keyframe>(array, int32_t(i)) = keys[i];
        return array;
    }
    // new AnimationCurve(keys...), or new AnimationCurve() without keys.
    VexelEngine_AnimationCurve_t* Curve(const std::vector<Keyframe>* keys = nullptr, bool nullArray = false)
    {
        // This only allocates the managed object. The native curve appears when one of the
        // constructors below runs.
        auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(EngineClass("AnimationCurve"));
        // With nullArray the array constructor runs with a null argument and keys is ignored.
        // Without either argument the parameterless constructor runs.
        if (keys != nullptr || nullArray)
            VexelEngine_AnimationCurve_ctor_VexelEngine_KeyframeArray(
                curve, nullArray ? nullptr : Keys(*keys), nullptr);
        else
            VexelEngine_AnimationCurve_ctor(curve, nullptr);
        m_Curves.push_back(curve);
        return curve;
    }
    static std::vector<float> Times(VexelEngine_AnimationCurve_t* curve)
    {
        QorvArray* keys = VexelEngine_AnimationCurve_get_keys(curve, nullptr);
        std::vector<float> times;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(keys); ++i)
            times.push_back(qorv::codegen::ArrayElement<Keyframe>(keys, i).time);
        return times;
    }
    static int32_t Length(VexelEngine_AnimationCurve_t* curve)
    {
        return VexelEngine_AnimationCurve_get_length_Wrapper(curve, nullptr);
    }
    // The cast checks nothing, so m_Ptr must be non-zero here, and the reference is dead once the
    // curve is finalized.
    static AnimationCurve& Native(VexelEngine_AnimationCurve_t* curve)
    {
        return *reinterpret_cast<AnimationCurve*>(curve->m_Ptr);
    }

    std::vector<VexelEngine_AnimationCurve_t*> m_Curves;
};

TEST_F(AnimationCurveApi, ANewCurveHasNoKeys)
{
    // A null key array has to give the same empty curve as the parameterless constructor, not an
    // exception.
    for (VexelEngine_AnimationCurve_t* curve : {Curve(), Curve(nullptr, true)})
    {
        // This is fatal on failure because Native dereferences the pointer below.
        ASSERT_NE(curve->m_Ptr, 0);
        EXPECT_EQ(Length(curve), 0);
        EXPECT_EQ(qorv::codegen::ArrayLength(VexelEngine_AnimationCurve_get_keys(curve, nullptr)), 0);
        EXPECT_EQ(Native(curve).GetPreInfinity(), kCurveClamp);
        EXPECT_EQ(Native(curve).GetPostInfinity(), kCurveClamp);
        EXPECT_EQ(Native(curve).GetRotationOrder(), 4);
    }
}

// Keys whose time or value is NaN or infinite are dropped; the rest come back sorted by time.
TEST_F(AnimationCurveApi, SetKeysDropsNonFiniteKeysAndSorts)
{
    // Four of the seven keys go, leaving times 2, 0 and 1, which sort to 0, 1, 2. The key at time
    // 1 with an infinite value comes before the good one: if it claimed that time before being
    // dropped, 1 would be missing from the result.
    const std::vector<Keyframe> keys = {Keyframe(2, 1),         Keyframe(0.5f, kNaN),    Keyframe(0, 3),
                                        Keyframe(kInfinity, 1), Keyframe(1, -kInfinity), Keyframe(1, 2),
                                        Keyframe(kNaN, 0)};
    VexelEngine_AnimationCurve_t* curve = Curve(&keys);
    EXPECT_EQ(Times(curve), (std::vector<float>{0, 1, 2}));
    // Setting keys replaces the old ones instead of merging: 0, 1 and 2 are gone, 4 is dropped for
    // its value, and 5, 3 become 3, 5.
    VexelEngine_AnimationCurve_set_keys(curve, Keys({Keyframe(5, 0), Keyframe(4, kNaN), Keyframe(3, 0)}),
                                        nullptr);
    EXPECT_EQ(Times(curve), (std::vector<float>{3, 5}));
    // A null array empties the curve and raises nothing.
    VexelEngine_AnimationCurve_set_keys(curve, nullptr, nullptr);
    EXPECT_EQ(Length(curve), 0);
}

TEST_F(AnimationCurveApi, KeysAreAddedOncePerTimeAndReadAsCopies)
{
    VexelEngine_AnimationCurve_t* curve = Curve();
    // The result is the new key's index, or -1 when its time is already taken. The refused key
    // changes neither the count nor the existing key.
    EXPECT_EQ(VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(curve, 1, 5, nullptr), 0);
    EXPECT_EQ(VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(curve, 1, 6, nullptr), -1);
    EXPECT_EQ(Length(curve), 1);
    // Time 0 sorts before the key at time 1, so the new key gets index 0 and the older one moves
    // up to index 1.
    EXPECT_EQ(VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(curve, Keyframe(0, 0, 10, 10), nullptr),
              0);
    EXPECT_EQ(VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(curve, Keyframe(0, 9), nullptr), -1);
    EXPECT_EQ(Length(curve), 2);

    QorvArray* keys = VexelEngine_AnimationCurve_get_keys(curve, nullptr);
    qorv::codegen::ArrayElement<Keyframe>(keys, 0).value = 42;
    EXPECT_EQ(VexelEngine_AnimationCurve_get_Item(curve, 0, nullptr).value, 0.0f) << "the array is a copy";
    VexelEngine_AnimationCurve_set_keys(curve, keys, nullptr);
    EXPECT_EQ(VexelEngine_AnimationCurve_get_Item(curve, 0, nullptr).value, 42.0f);

    // Moving the key from time 0 to 3 carries it past the key at time 1, so it ends at index 1.
    // The return value is that new index, and the old one now names another key.
    EXPECT_EQ(VexelEngine_AnimationCurve_MoveKey(curve, 0, Keyframe(3, 1), nullptr), 1);
    EXPECT_EQ(Times(curve), (std::vector<float>{1, 3}));
}

TEST_F(AnimationCurveApi, EvaluatesAndSmoothsThroughTheEngine)
{
    // Both tangents equal the slope from (0, 0) to (1, 10), so the segment is a straight line and
    // the value at time t is 10 * t.
    const std::vector<Keyframe> keys = {Keyframe(0, 0, 10, 10), Keyframe(1, 10, 10, 10)};
    VexelEngine_AnimationCurve_t* curve = Curve(&keys);
    EXPECT_FLOAT_EQ(VexelEngine_AnimationCurve_Evaluate_Wrapper(curve, 0.5f, nullptr), 5.0f);
    EXPECT_FLOAT_EQ(VexelEngine_AnimationCurve_Evaluate_Wrapper(curve, 3.0f, nullptr), 10.0f) << "clamped";
    // Script mode 2 makes the time wrap over the one-second range: 1.25 becomes 0.25, and 10 *
    // 0.25 is 2.5.
    VexelEngine_AnimationCurve_set_postWrapMode_Wrapper(curve, 2, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_AnimationCurve_Evaluate_Wrapper(curve, 1.25f, nullptr), 2.5f) << "repeated";
    VexelEngine_AnimationCurve_SmoothTangents_Wrapper(curve, 0, 0, nullptr);
    EXPECT_EQ(Length(curve), 2);
}

// Indices outside the keys raise IndexOutOfRangeException named after the call.
TEST_F(AnimationCurveApi, KeyIndicesAreChecked)
{
    // With one key, 0 is the only valid index. The calls below try the first one past the end, a
    // negative one and one well beyond.
    const std::vector<Keyframe> keys = {Keyframe(0, 0)};
    VexelEngine_AnimationCurve_t* curve = Curve(&keys);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationCurve_get_Item(curve, 1, nullptr); }),
              "System.IndexOutOfRangeException: GetKey");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationCurve_MoveKey(curve, -1, Keyframe(1, 1), nullptr); }),
              "System.IndexOutOfRangeException: MoveKey");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationCurve_SmoothTangents_Wrapper(curve, 3, 0, nullptr); }),
              "System.IndexOutOfRangeException: SmoothTangents");
    // A refused call must leave the keys as they were.
    EXPECT_EQ(Length(curve), 1);
}

// Script wrap modes 0 to 4 store the codes 3, 2, 1, 2, 0; larger modes clamp (2).
TEST_F(AnimationCurveApi, WrapModesMapToTheStoredCodes)
{
    VexelEngine_AnimationCurve_t* curve = Curve();
    const int expected[] = {3, 2, 1, 2, 0, 2, 2, 2, 2};
    // The two setters run through the modes in opposite directions, so a setter that wrote the
    // other side's field would be caught. At mode 0, for example, the pre side must hold 3 while
    // the post side, given mode 8, holds 2.
    for (int mode = 0; mode <= 8; ++mode)
    {
        VexelEngine_AnimationCurve_set_preWrapMode_Wrapper(curve, mode, nullptr);
        VexelEngine_AnimationCurve_set_postWrapMode_Wrapper(curve, 8 - mode, nullptr);
        EXPECT_EQ(Native(curve).GetPreInfinity(), expected[mode]) << mode;
        EXPECT_EQ(Native(curve).GetPostInfinity(), expected[8 - mode]) << 8 - mode;
    }
}

// A curve without a native one (never constructed, or finalized) raises "GetRef"; the finalizer
// frees the native curve once.
TEST_F(AnimationCurveApi, ACurveWithoutItsNativeCurveRaises)
{
    auto* bare = qorv::codegen::New<VexelEngine_AnimationCurve_t>(EngineClass("AnimationCurve"));
    m_Curves.push_back(bare);
    EXPECT_EQ(RaisedBy([&] { Length(bare); }), "System.NullReferenceException: GetRef");
    VexelEngine_AnimationCurve_t* curve = Curve();
    // The finalizer clears m_Ptr, which is what makes its second run on this curve in TearDown
    // harmless to the freed memory.
    VexelEngine_AnimationCurve_Finalize(curve, nullptr);
    EXPECT_EQ(curve->m_Ptr, 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationCurve_Evaluate_Wrapper(curve, 0, nullptr); }),
              "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_AnimationCurve_Finalize(bare, nullptr); }), "");
}

TEST_F(AnimationCurveApi, KeyframeTangentModeReadsZero)
{
    Keyframe key(0, 0);
    VexelEngine_Keyframe_ctor_Single_Single_Single_Single(&key, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(VexelEngine_Keyframe_get_inTangent(&key, nullptr), 3.0f);
    EXPECT_EQ(VexelEngine_Keyframe_get_outTangent(&key, nullptr), 4.0f);
    // The value set is discarded: 3 goes in and 0 comes out.
    VexelEngine_Keyframe_set_tangentMode(&key, 3, nullptr);
    EXPECT_EQ(VexelEngine_Keyframe_get_tangentMode(&key, nullptr), 0);
    // The key still holds the tangents 3 and 4 from the first constructor, so a zero inSlope shows
    // that this one resets it.
    VexelEngine_Keyframe_ctor_Single_Single(&key, 5, 6, nullptr);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.time, 5.0f);
}
} // namespace
