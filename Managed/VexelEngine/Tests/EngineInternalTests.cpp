// VexelEngineInternal: the GUI layout's stack starts with room for 16 elements and is a Stack;
// DelegateUtils: a delegate made from a method object calls that method, and its method object is
// found again; refused types and a null delegate. TypeRuleAttribute keeps its rule as text.
#include <gtest/gtest.h>
#include <string>
#include "EngineTests/ListenerLog.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/DelegateUtils.h"
#include "VexelEngine/EngineStack.h"
#include "VexelEngine/EventAction.h"
#include "VexelEngine/TypeRuleAttribute.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/Stack.h"

namespace
{
// Gives each test an empty call log. The listeners leave their marks in the static text
// ListenerLog.calls, so one string shows which of them ran and in what order.
class EngineInternal : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        // The base goes first: TestClass searches an assembly that is only available once the
        // runtime and the scripting manager are up.
        EngineScriptsTest::SetUp();
        QorvClass* log = TestClass("ListenerLog");
        qorv::vm::Class::Init(log);
        EngineTests_ListenerLog_Statics(log)->calls = nullptr;
    }
    static System_Reflection_MethodInfo_t* MethodInfoOf(const QorvMethod* method)
    {
        // The cast changes only the C++ view: the runtime's reflection record and the generated
        // struct describe the same managed object. TypeObject does the same for types.
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(
            qorv::vm::Reflection::GetMethodObject(method, nullptr));
    }
    static System_Type_t* TypeObject(QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(TypeOf(klass));
    }
    static QorvClass* ActionClass()
    {
        // EventAction lives in the namespace VexelEngine.Events, which EngineClass does not
        // search, hence the direct lookup.
        return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.Events", "EventAction");
    }
    static std::string Calls()
    {
        QorvClass* log = TestClass("ListenerLog");
        qorv::vm::Class::Init(log);
        QorvString* calls = EngineTests_ListenerLog_Statics(log)->calls;
        // A log that is still null reads as empty text, so tests can compare without a null check.
        return calls != nullptr ? qorv::test::Utf8(calls) : "";
    }
};

TEST_F(EngineInternal, TheEngineStackIsAStackWithRoomForSixteen)
{
    QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngineInternal", "EngineStack");
    ASSERT_NE(klass, nullptr);
    auto* stack = qorv::codegen::New<VexelEngineInternal_EngineStack_t>(klass);
    VexelEngineInternal_EngineStack_ctor(stack, nullptr);
    auto* base = reinterpret_cast<System_Collections_Stack_t*>(stack);
    // maxLength is the capacity of the backing array, not the number of elements; nothing has been
    // pushed yet.
    EXPECT_EQ(base->_array->maxLength, 16);
    // Any managed object would serve as the element; the type object is simply at hand. Popping
    // must give back the same reference.
    QorvObject* group = TypeOf(klass);
    System_Collections_Stack_Push(base, group, nullptr);
    EXPECT_EQ(System_Collections_Stack_Pop(base, nullptr), group);
}

TEST_F(EngineInternal, ADelegateMadeFromAMethodCallsItAndGivesItsMethodBack)
{
    const QorvMethod* second = Member("EngineTests.EventListeners", "Second", {});
    // The third argument, the target, is null, so the delegate is bound to the method alone; the
    // check of made->target below confirms it.
    System_Delegate_t* made = VexelEngineInternal_DelegateUtils_CreateDelegate(
        MethodInfoOf(second), TypeObject(ActionClass()), nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object.klass, ActionClass());
    EXPECT_EQ(made->target, nullptr);
    // Invoke is looked up on the delegate's class and gets the delegate as its instance. Running
    // it reaches Second, whose mark in the log is "2".
    Call<void>(MethodNamed(ActionClass(), "Invoke"), reinterpret_cast<QorvObject*>(made));
    EXPECT_EQ(Calls(), "2");

    auto* info = reinterpret_cast<QorvReflectionMethod*>(
        VexelEngineInternal_DelegateUtils_GetMethodInfo(made, nullptr));
    ASSERT_NE(info, nullptr);
    // The method record is compared, not the reflection object, so the check holds whether or not
    // the same reflection object is handed out again.
    EXPECT_EQ(info->method, second);
    EXPECT_EQ(VexelEngineInternal_DelegateUtils_GetMethodInfo(nullptr, nullptr), nullptr);
}

TEST_F(EngineInternal, ATypeThatIsNoDelegateAndAMissingMethodAreRefused)
{
    System_Reflection_MethodInfo_t* second = MethodInfoOf(Member("EngineTests.EventListeners", "Second", {}));
    // RaisedBy gives "Namespace.Class: message", and rfind with position 0 can only match at the
    // very start. The result is 0 when the text begins with that class name; with no exception the
    // text is empty, rfind gives npos and the check fails.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      // The method is a valid one, so the type, an ordinary class, is the only
                      // reason for the refusal.
                      VexelEngineInternal_DelegateUtils_CreateDelegate(
                          second, TypeObject(TestClass("ListenerLog")), nullptr, nullptr);
                  })
                  .rfind("System.ArgumentException", 0),
              0u);
    // Here the delegate type is good and the method is null, which raises the more specific
    // exception.
    EXPECT_EQ(RaisedBy(
                  [&] {
                      VexelEngineInternal_DelegateUtils_CreateDelegate(nullptr, TypeObject(ActionClass()),
                                                                       nullptr, nullptr);
                  })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}
TEST_F(EngineInternal, TheTypeRuleAttributeGivesItsRuleAsText)
{
    QorvClass* klass =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngineInternal", "TypeRuleAttribute");
    ASSERT_NE(klass, nullptr);
    // 0, 2 and 3 come out as names, while 9 has no name and comes out as its number.
    const struct
    {
        int32_t rule;
        const char* text;
    } cases[] = {{0, "ArgumentType"}, {2, "ArrayOfArgumentType"}, {3, "TypeNamedByArgument"}, {9, "9"}};
    for (const auto& c : cases)
    {
        auto* attribute = qorv::codegen::New<VexelEngineInternal_TypeRuleAttribute_t>(klass);
        VexelEngineInternal_TypeRuleAttribute_ctor_VexelEngineInternal_TypeRule(attribute, c.rule, nullptr);
        EXPECT_EQ(qorv::test::Utf8(VexelEngineInternal_TypeRuleAttribute_ToString(attribute, nullptr)),
                  c.text)
            << c.rule;
    }
    // The constructor that takes a string keeps the text as given, without going through the rule
    // names.
    auto* named = qorv::codegen::New<VexelEngineInternal_TypeRuleAttribute_t>(klass);
    VexelEngineInternal_TypeRuleAttribute_ctor_String(named, qorv::vm::String::New("own rule"), nullptr);
    EXPECT_EQ(qorv::test::Utf8(VexelEngineInternal_TypeRuleAttribute_ToString(named, nullptr)), "own rule");
}
} // namespace
