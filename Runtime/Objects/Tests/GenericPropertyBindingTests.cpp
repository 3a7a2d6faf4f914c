#include <gtest/gtest.h>
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"

namespace
{
// The properties live outside the target: the binding only hands the target to its functions.
float g_ReceiveShadows = 0.0f;
float g_Other = 0.0f;
Object* g_SeenTarget = nullptr;

float GetReceiveShadows(Object& target)
{
    g_SeenTarget = &target;
    return g_ReceiveShadows;
}
void SetReceiveShadows(Object& target, float value)
{
    g_SeenTarget = &target;
    g_ReceiveShadows = value;
}
float GetOther(Object&)
{
    return g_Other;
}
void SetOther(Object&, float value)
{
    g_Other = value;
}

Object& FakeTarget()
{
    // Never dereferenced by the binding: it only passes the reference on.
    alignas(Object) static unsigned char storage[sizeof(Object)];
    return *reinterpret_cast<Object*>(storage);
}

class GenericPropertyBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EXPECT_EQ(1, m_Binding.Register("m_ReceiveShadows", 100001, &GetReceiveShadows, &SetReceiveShadows));
        EXPECT_EQ(2, m_Binding.Register("m_Other", 7, &GetOther, &SetOther));
    }
    GenericPropertyBinding m_Binding;
};

TEST_F(GenericPropertyBindingTest, BindsRegisteredNamesToTheirIndexAndTypeCode)
{
    struct Case
    {
        const char* name;
        bool pptr;
        int32_t generated;
        int32_t typeCode;
        int32_t index;
    };
    const Case cases[] = {
        {"m_ReceiveShadows", false, 1, 100001, 0}, {"m_Other", false, 1, 7, 1},
        {"m_CastShadows", false, 0, -1, -1},       {"m_receiveShadows", false, 0, -1, -1},
        {"m_ReceiveShadows", true, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.name << (c.pptr ? " (PPtr)" : ""));
        GenericBinding binding;
        binding.isPPtrCurve = c.pptr;
        EXPECT_EQ(c.generated, m_Binding.GenerateBinding(c.name, c.pptr, binding));
        if (c.generated == 0)
            binding.attribute = 12345;
        int32_t index = -1;
        EXPECT_EQ(c.typeCode, m_Binding.BindValue(FakeTarget(), binding, index));
        EXPECT_EQ(c.index, index);
    }
}

TEST_F(GenericPropertyBindingTest, ReadsAndWritesThroughTheRegisteredFunctions)
{
    GenericBinding binding;
    ASSERT_EQ(1, m_Binding.GenerateBinding("m_ReceiveShadows", false, binding));
    BoundCurve curve;
    curve.attribute = binding.attribute;
    curve.targetObject = &FakeTarget();
    ASSERT_EQ(100001, m_Binding.BindValue(FakeTarget(), binding, curve.customIndex));

    m_Binding.SetFloatValue(curve, 1.0f);
    EXPECT_EQ(1.0f, g_ReceiveShadows);
    EXPECT_EQ(&FakeTarget(), g_SeenTarget);
    g_ReceiveShadows = 0.5f;
    EXPECT_EQ(0.5f, m_Binding.GetFloatValue(curve));
    EXPECT_EQ(0, m_Binding.GetPPtrValue(curve));

    AnimationBindingInfo info{&curve, &curve, &curve};
    m_Binding.GetAnimatableProperties(FakeTarget(), info);
    EXPECT_EQ(nullptr, info.first);
    EXPECT_EQ(nullptr, info.third);
}

TEST(GenericPropertyBinding, EmptyBindingBindsNothingAndAFullOneRefuses)
{
    GenericPropertyBinding binding;
    GenericBinding generic;
    int32_t index = -1;
    EXPECT_EQ(-1, binding.BindValue(FakeTarget(), generic, index));
    for (int i = 0; i < GenericPropertyBinding::kMaxProperties; ++i)
        binding.Register(("p" + std::to_string(i)).c_str(), i, &GetOther, &SetOther);
    LogCapture log;
    EXPECT_EQ(16, binding.Register("one too many", 99, &GetOther, &SetOther));
    EXPECT_TRUE(log.Contains("at most 16 properties"));
    EXPECT_EQ(0, binding.GenerateBinding("one too many", false, generic));
}
} // namespace
