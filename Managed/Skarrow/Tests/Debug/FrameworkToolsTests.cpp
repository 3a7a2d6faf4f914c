// The framework's hierarchy helpers (TransformUtil), gizmo drawings (GizmoUtil), the GUI scale
// (GuiScale), the scrambled store (ScrambledStore) and the assertions (GameAssert) in the running
// engine. This file builds the assertion macros with ASSERTS_ENABLED; FrameworkAssertsOffTests.cpp
// builds them without.
#define ASSERTS_ENABLED 1
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/Debug/GameAssertCalls.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/Bindings/GizmoBindingsTesting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GameAssert.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GizmoUtil.h"
#include "Skarrow/GuiScale.h"
#include "Skarrow/ScrambledStore.h"
#include "Skarrow/TransformUtil.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"

namespace
{
// Native game objects are built as small hierarchies, and their managed counterparts are handed to
// the generated framework methods, whose results are compared as pointers, vectors or bytes. The
// fixture's helpers convert between the native and managed sides and can read the scrambled
// store's dictionary behind its accessors. Gizmo lines are caught by an observer that lives as
// long as one test's guard object. Where a call must fail, the test compares the start of the
// raised exception's text.
class FrameworkTools : public SkarrowUIScreenTest
{
protected:
    // Asking again for the same transform gives the same managed object, which is why the tests
    // can compare results with T(...) by pointer.
    static VexelEngine_Transform_t* T(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(go->GetTransform()));
    }
    static VexelEngine_GameObject_t* Go(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }

    // Allocation and construction are separate steps here: the constructor is called explicitly,
    // before any method uses the store.
    static Skarrow_ScrambledStore_t* NewStore()
    {
        auto* store = qorv::codegen::New<Skarrow_ScrambledStore_t>(GameClass("ScrambledStore"));
        Skarrow_ScrambledStore_ctor(store, nullptr);
        return store;
    }
    // A null array gives an empty vector, so a missing entry compares as unequal to any expected
    // bytes instead of crashing.
    static std::vector<uint8_t> Bytes(QorvArray* array)
    {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; array != nullptr && i < qorv::codegen::ArrayLength(array); ++i)
            bytes.push_back(qorv::codegen::ArrayElement<uint8_t>(array, i));
        return bytes;
    }
    static QorvArray* Array(const std::vector<uint8_t>& bytes)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = bytes[i];
        return array;
    }
    // The stored (scrambled) array of a key, read past the store's copying.
    static std::vector<uint8_t> Stored(Skarrow_ScrambledStore_t* store, const char* key)
    {
        using Map = System_Collections_Generic_Dictionary_2_String_ByteArray_t;
        QorvArray* stored = nullptr;
        // Looks into the dictionary itself, because GetBytes would return an unscrambled copy. For
        // a missing key the array stays null and the result is empty.
        qorv::corlib::DictionaryOps<Map, QorvString*, QorvArray*>::TryGetValue(store->values, Text(key), &stored);
        return Bytes(stored);
    }
};

// Scope guard for recording gizmo lines: creating it empties the list and installs the observer,
// destroying it removes the observer. Only one should exist at a time, since the observer and the
// list are shared.
struct GizmoLines
{
    // The list is static because the observer captures nothing and so has no object through which
    // to reach it.
    static std::vector<std::pair<Vector3f, Vector3f>>& Lines()
    {
        static std::vector<std::pair<Vector3f, Vector3f>> lines;
        return lines;
    }
    GizmoLines()
    {
        Lines().clear();
        SetGizmoLineObserverForTests([](const Vector3f& from, const Vector3f& to) { Lines().emplace_back(from, to); });
    }
    // Runs also when an ASSERT leaves the test early, so later tests do not go on filling the
    // list.
    ~GizmoLines() { SetGizmoLineObserverForTests(nullptr); }
};

void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
} // namespace

TEST_F(FrameworkTools, FindDescendantTakesTheRootFirstThenTheEarlierBranch)
{
    GameObject* root = Make("Hand");
    GameObject* first = Make("Arm", root);
    GameObject* second = Make("Leg", root);
    Make("Hand_L", first);
    GameObject* deep = Make("Finger", first);
    GameObject* handRight = Make("Hand_R", second);
    GameObject* lowerFinger = Make("finger", second);

    // The tree is Hand with the children Arm and Leg; Arm holds Hand_L and Finger, Leg holds
    // Hand_R and finger. Creation order is sibling order, which decides between equal matches.
    EXPECT_EQ(Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String(T(root), Text("HAND"), nullptr),
              T(root))
        << "the root itself matches before any child (equal, ignoring case)";
    EXPECT_EQ(Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String(T(root), Text("FINGER"), nullptr),
              T(deep))
        << "two matching grandchildren: the earlier child's";
    // Finger under Arm is met first but differs in case, so the search has to leave that branch
    // and go on into Leg.
    EXPECT_EQ(Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode_Boolean(
                  T(root), Text("finger"), 0, false, nullptr),
              T(lowerFinger))
        << "case-sensitive: only the second branch's matches";
    // Hand_L does not end in _r, so the match is Hand_R in the later branch. This overload takes a
    // match mode but no case argument, and still ignores case.
    VexelEngine_Transform_t* right =
        Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode(
            T(root), Text("_r"), 1, nullptr);
    EXPECT_EQ(right, T(handRight)) << "ends with, ignoring case";
    EXPECT_EQ(Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String(T(root), Text("Toe"), nullptr),
              nullptr);
}

TEST_F(FrameworkTools, CountSetLayerAndAttachWalkTheWholeHierarchy)
{
    GameObject* root = Make("Root");
    GameObject* a = Make("A", root);
    Make("B", root);
    GameObject* a1 = Make("A1", a);
    Make("A2", a);
    GameObject* a3 = Make("A3", a);
    // The start object is not counted: Root has A, B, A1, A2 and A3 below it, A has three, and the
    // leaf A1 has none.
    EXPECT_EQ(Skarrow_TransformUtil_CountDescendants(T(root), nullptr), 5);
    EXPECT_EQ(Skarrow_TransformUtil_CountDescendants(T(a), nullptr), 3);
    EXPECT_EQ(Skarrow_TransformUtil_CountDescendants(T(a1), nullptr),
              0);

    Skarrow_TransformUtil_SetLayerRecursively(T(root), 6, nullptr);
    // One object from each level is checked, the start object included.
    for (GameObject* go : {root, a, a3})
        EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(Go(go), nullptr), 6);

    GameObject* parent = Make("Parent");
    VexelEngine_Transform_set_position(T(parent), Vector3f(3, 4, 5), nullptr);
    VexelEngine_Transform_set_localScale(T(parent), Vector3f(2, 2, 2), nullptr);
    GameObject* child = Make("Child");
    // Position, scale and rotation all begin away from their neutral values, so each one shows
    // whether the attach reset it.
    VexelEngine_Transform_set_position(T(child), Vector3f(-7, 1, 0), nullptr);
    VexelEngine_Transform_set_localScale(T(child), Vector3f(5, 6, 7), nullptr);
    VexelEngine_Transform_set_rotation(T(child), Quaternionf(0, 0.7071068f, 0, 0.7071068f), nullptr);
    Skarrow_TransformUtil_AttachAndReset(T(parent), T(child), nullptr);
    EXPECT_EQ(VexelEngine_Transform_get_parent(T(child), nullptr), T(parent));
    ExpectNear(VexelEngine_Transform_get_localPosition(T(child), nullptr), Vector3f(0, 0, 0), "local position");
    ExpectNear(VexelEngine_Transform_get_localScale(T(child), nullptr), Vector3f(1, 1, 1), "local scale");
    ExpectNear(VexelEngine_Transform_get_position(T(child), nullptr), Vector3f(3, 4, 5), "at the parent");
    // A quaternion and its negative describe the same rotation, so only the size of w is compared.
    // In a unit quaternion, a w of 1 or -1 leaves x, y and z at zero, which means no rotation.
    const Quaternionf q = VexelEngine_Transform_get_localRotation(T(child), nullptr);
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);

    // rfind with position 0 can only match at the start, so a result of 0 means that the text
    // begins with this exception's name. RaisedBy gives an empty text when nothing was raised.
    EXPECT_EQ(RaisedBy([] { Skarrow_TransformUtil_CountDescendants(nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

TEST_F(FrameworkTools, GizmoArrowsAndCirclesDrawTheirLines)
{
    // Has to stay in scope for the whole test, though it is not used by name: its destructor ends
    // the recording.
    GizmoLines gizmos;
    // A tip along +x from the tail: the head rays lean back towards the tail at +-25 degrees.
    Skarrow_GizmoUtil_DrawArrow_VexelEngine_Vector3_VexelEngine_Vector3(Vector3f(0, 0, 0), Vector3f(10, 0, 0), nullptr);
    auto& lines = GizmoLines::Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0].first, Vector3f(0, 0, 0), "shaft from");
    ExpectNear(lines[0].second, Vector3f(10, 0, 0), "shaft to");
    for (size_t i = 1; i < 3; ++i)
    {
        const Vector3f head = lines[i].second - lines[i].first;
        ExpectNear(lines[i].first, Vector3f(10, 0, 0), "head rays start at the tip");
        EXPECT_NEAR(Magnitude(head), 1.0f, 1e-4f) << "0.1 of the arrow's length";
        // The head ray has length 1 and leans back by 25 degrees, so its x is -cos 25 = -0.906.
        EXPECT_NEAR(head.x, -std::cos(25.0f * float(M_PI) / 180.0f), 1e-4f);
    }
    EXPECT_NEAR(lines[1].second.z + lines[2].second.z, 0.0f, 1e-4f) << "one ray each side";
    // Each ray ends at z = +0.423 or -0.423 (sin 25). The limit of 0.3 rules out two rays lying on
    // the shaft, whose z values would also add up to zero.
    EXPECT_GT(std::fabs(lines[1].second.z), 0.3f);

    lines.clear();
    // A vertical arrow has no horizontal direction: the head rays have no length, and nothing is NaN.
    Skarrow_GizmoUtil_DrawArrow_VexelEngine_Vector3_VexelEngine_Vector3_Single(Vector3f(0, 0, 0), Vector3f(0, 5, 0),
                                                                             2.0f, nullptr);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_FALSE(std::isnan(line.second.x) || std::isnan(line.second.y) || std::isnan(line.second.z));

    lines.clear();
    Skarrow_GizmoUtil_DrawCircle(Vector3f(1, 2, 3), 2.0f, nullptr);
    // Sixteen segments of 22.5 degrees each, in the plane y = 2. The fourth segment, index 3, ends
    // at 4 * 22.5 = 90 degrees, hence (1, 2, 3 + 2).
    ASSERT_EQ(lines.size(), 16u);
    ExpectNear(lines[0].first, Vector3f(3, 2, 3), "starts at centre + (radius, 0, 0)");
    ExpectNear(lines[3].second, Vector3f(1, 2, 5), "a quarter round at (0, 0, radius)");
    ExpectNear(lines[15].second, Vector3f(3, 2, 3), "closes where it began");
    for (size_t i = 1; i < lines.size(); ++i)
        ExpectNear(lines[i].first, lines[i - 1].second, "segments join");
}

TEST_F(FrameworkTools, GuiScaleIsTheScreenWidthOver320)
{
    SetScreenSize(640, 480);
    EXPECT_FLOAT_EQ(Skarrow_GuiScale_Apply(nullptr), 2.0f);
    // 640 / 320 is 2 and 1024 / 320 is 3.2. The second call follows a change of size, so the scale
    // must not be kept from the first.
    SetScreenSize(1024, 768);
    EXPECT_FLOAT_EQ(Skarrow_GuiScale_Apply(nullptr), 3.2f);
}

TEST_F(FrameworkTools, ScrambledStoreKeepsScrambledCopies)
{
    Skarrow_ScrambledStore_t* store = NewStore();
    Skarrow_ScrambledStore_SetInt32(store, Text("one"), 1, nullptr);
    EXPECT_EQ(Skarrow_ScrambledStore_GetInt32(store, Text("one"), nullptr), 1);
    // An integer is stored as its four bytes with the lowest first, so 1 reads back as 1, 0, 0, 0.
    EXPECT_EQ(Bytes(Skarrow_ScrambledStore_GetBytes(store, Text("one"), nullptr)), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_NE(Stored(store, "one"), (std::vector<uint8_t>{1, 0, 0, 0})) << "the stored bytes do not show the value";

    // Longer than any key: the key repeats from its start, so equal bytes scramble alike at a
    // distance of the key's length, and a second store reads the same bytes back.
    const std::vector<uint8_t> zeros(300, 0);
    QorvArray* mine = Array(zeros);
    // The scrambling must work on a copy, or the caller would find its own array scrambled after
    // the call.
    Skarrow_ScrambledStore_SetBytes(store, Text("zeros"), mine, nullptr);
    EXPECT_EQ(Bytes(mine), zeros) << "the caller's array is not changed";
    const std::vector<uint8_t> scrambled = Stored(store, "zeros");
    size_t period = 1;
    // Finds the smallest shift at which the bytes repeat, by comparing the tail from that shift
    // with the beginning. For 5 8 5 8 5, shift 1 fails and shift 2 matches, so the period is 2.
    // Without a match the loop stops at the array's size, 300, and the check below fails.
    while (period < scrambled.size() &&
           !std::equal(scrambled.begin() + long(period), scrambled.end(), scrambled.begin()))
        ++period;
    EXPECT_LT(period, 300u) << "a repeating key";
    QorvArray* copy = Skarrow_ScrambledStore_GetBytes(store, Text("zeros"), nullptr);
    EXPECT_EQ(Bytes(copy), zeros);
    // Writes into the returned array, then reads the key again: the change must not have reached
    // the store.
    qorv::codegen::ArrayElement<uint8_t>(copy, 0) = 9;
    EXPECT_EQ(Bytes(Skarrow_ScrambledStore_GetBytes(store, Text("zeros"), nullptr)), zeros)
        << "the stored array is never handed out";

    // Reading a missing key as bytes gives null, whereas storing null is refused with an
    // exception, so a null result always means absent.
    EXPECT_EQ(Skarrow_ScrambledStore_GetBytes(store, Text("absent"), nullptr), nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_ScrambledStore_SetBytes(store, Text("x"), nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}

TEST_F(FrameworkTools, ScrambledStoreTypedFormsRoundTripAndRefuseWhatTheyCannotRead)
{
    Skarrow_ScrambledStore_t* store = NewStore();
    Skarrow_ScrambledStore_SetBool(store, Text("b"), true, nullptr);
    // The unsigned values lie above the range of the signed type of the same size, as 200 is above
    // 127 and 4000000000 above 2147483647. A getter that went through the signed type would return
    // a negative number.
    Skarrow_ScrambledStore_SetByte(store, Text("u8"), 200, nullptr);
    Skarrow_ScrambledStore_SetChar(store, Text("c"), u'\u00e9', nullptr);
    Skarrow_ScrambledStore_SetInt16(store, Text("i16"), -2, nullptr);
    Skarrow_ScrambledStore_SetInt64(store, Text("i64"), -1234567890123LL, nullptr);
    Skarrow_ScrambledStore_SetUInt16(store, Text("u16"), 65535, nullptr);
    Skarrow_ScrambledStore_SetUInt32(store, Text("u32"), 4000000000u, nullptr);
    Skarrow_ScrambledStore_SetUInt64(store, Text("u64"), 18000000000000000000ull, nullptr);
    Skarrow_ScrambledStore_SetSingle(store, Text("f"), 1.5f, nullptr);
    Skarrow_ScrambledStore_SetDouble(store, Text("d"), -0.125, nullptr);
    Skarrow_ScrambledStore_SetString(store, Text("s"), Text("caf\xc3\xa9"), nullptr);
    System_DateTime_t date{};
    // The ticks stay below 2^62, about 4.6e18, so they leave the top two bits of the 64-bit value
    // free for the kind.
    date.ticks = 638000000000000000;
    date.kind = 1;
    Skarrow_ScrambledStore_SetDateTime(store, Text("t"), date, nullptr);

    EXPECT_TRUE(Skarrow_ScrambledStore_GetBool(store, Text("b"), nullptr));
    EXPECT_EQ(Skarrow_ScrambledStore_GetByte(store, Text("u8"), nullptr), 200);
    EXPECT_EQ(Skarrow_ScrambledStore_GetChar(store, Text("c"), nullptr), u'\u00e9');
    EXPECT_EQ(Skarrow_ScrambledStore_GetInt16(store, Text("i16"), nullptr), -2);
    EXPECT_EQ(Skarrow_ScrambledStore_GetInt64(store, Text("i64"), nullptr), -1234567890123LL);
    EXPECT_EQ(Skarrow_ScrambledStore_GetUInt16(store, Text("u16"), nullptr), 65535);
    EXPECT_EQ(Skarrow_ScrambledStore_GetUInt32(store, Text("u32"), nullptr), 4000000000u);
    EXPECT_EQ(Skarrow_ScrambledStore_GetUInt64(store, Text("u64"), nullptr), 18000000000000000000ull);
    // 1.5 and -0.125 have exact binary forms, and the store only moves their bytes, so plain
    // equality is right here.
    EXPECT_EQ(Skarrow_ScrambledStore_GetSingle(store, Text("f"), nullptr), 1.5f);
    EXPECT_EQ(Skarrow_ScrambledStore_GetDouble(store, Text("d"), nullptr), -0.125);
    // Four characters become five bytes, because the accented letter takes two bytes in UTF-8.
    EXPECT_EQ(Bytes(Skarrow_ScrambledStore_GetBytes(store, Text("s"), nullptr)),
              (std::vector<uint8_t>{'c', 'a', 'f', 0xc3, 0xa9}))
        << "texts as UTF-8";
    QorvString* text = Skarrow_ScrambledStore_GetString(store, Text("s"), nullptr);
    EXPECT_EQ(std::u16string(text->chars, text->chars + text->length), u"caf\u00e9");
    const System_DateTime_t back = Skarrow_ScrambledStore_GetDateTime(store, Text("t"), nullptr);
    EXPECT_EQ(back.ticks, date.ticks);
    EXPECT_EQ(back.kind, 1);
    // With the lowest byte first, byte 7 is the highest; shifting it right by 6 leaves its top two
    // bits, which hold the kind, 1.
    EXPECT_EQ(Bytes(Skarrow_ScrambledStore_GetBytes(store, Text("t"), nullptr))[7] >> 6, 1) << "kind in the top bits";

    // Starts at 77 so that the 0 found afterwards proves that the failed read wrote to it. The
    // string below starts as non-null for the same reason.
    int32_t number = 77;
    EXPECT_FALSE(Skarrow_ScrambledStore_TryGetInt32(store, Text("absent"), &number, nullptr));
    EXPECT_EQ(number, 0) << "the type's default";
    QorvString* none = Text("x");
    EXPECT_FALSE(Skarrow_ScrambledStore_TryGetString(store, Text("absent"), &none, nullptr));
    EXPECT_EQ(none, nullptr);
    bool flag = false;
    EXPECT_TRUE(Skarrow_ScrambledStore_TryGetBool(store, Text("b"), &flag, nullptr));
    EXPECT_TRUE(flag);

    // The Get forms of the value types have no result that could stand for absent, so they throw
    // where the Try forms return false.
    EXPECT_EQ(RaisedBy([&] { Skarrow_ScrambledStore_GetInt32(store, Text("absent"), nullptr); })
                  .rfind("System.Collections.Generic.KeyNotFoundException", 0),
              0u);
    // The key holds the two bytes of a UInt16, and an Int64 needs eight. The length is checked,
    // not padded.
    EXPECT_EQ(RaisedBy([&] { Skarrow_ScrambledStore_GetInt64(store, Text("u16"), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u)
        << "a stored value shorter than the type";
}

TEST_F(FrameworkTools, FailedAssertionsLogBreakAndThrow)
{
    int evaluated = 0;
    // The increment inside the condition counts evaluations: the check passes on the first, and a
    // macro that evaluated its argument twice would leave 2.
    EXPECT_EQ(RaisedBy([&] { GAME_ASSERT_IS_TRUE(++evaluated == 1, Text("first")); }), "");
    EXPECT_EQ(evaluated, 1) << "with ASSERTS_ENABLED the argument is evaluated";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u) << "a passing check logs nothing";

    VexelEngine_Object_t* context = reinterpret_cast<VexelEngine_Object_t*>(Go(Make("Context")));
    const std::string raised = RaisedBy([&] { GAME_ASSERT_IS_FALSE(true, Text("the lane is free"), context); });
    EXPECT_EQ(raised.rfind("Skarrow.AssertionFailedException", 0), 0u) << raised;
    EXPECT_TRUE(m_Log.Contains("Assertion failed: the lane is free"));

    // Empties the log of the failure above, so that the error count below speaks only for the
    // passing null check.
    m_Log.Clear();
    EXPECT_EQ(RaisedBy([&] { GAME_ASSERT_IS_NOT_NULL(reinterpret_cast<QorvObject*>(context), Text("target")); }),
              "");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(RaisedBy([&] { GAME_ASSERT_IS_NOT_NULL(nullptr, Text("target")); }).rfind(
                  "Skarrow.AssertionFailedException", 0),
              0u);
    // For the null check the text is the name of the thing tested, and the message is built from
    // it: target becomes "target is null". The true and false checks use their text as the whole
    // message.
    EXPECT_TRUE(m_Log.Contains("Assertion failed: target is null"));
    // The short form without a text must still log and throw.
    EXPECT_EQ(RaisedBy([&] { GAME_ASSERT_IS_TRUE(false); }).rfind("Skarrow.AssertionFailedException", 0), 0u);
    EXPECT_TRUE(m_Log.Contains("Assertion failed"));
}
