// The internal-call conventions: registration by name and the managed look-up with a parameter
// list, wrappers of engine objects, strings across the boundary, the raise functions and the
// serializer helpers, with the runtime started on the tests' engine assembly.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;
using qorv::vm::Runtime;

std::string Utf8(const QorvString* string)
{
    // Null reads as "<null>", so a comparison tells a missing string from an empty one.
    return string == nullptr ? std::string("<null>")
                             : qorv::utils::StringUtils::Utf16ToUtf8(string->chars, string->length);
}

std::string FullName(const QorvObject* object)
{
    return std::string(object->klass->namespaceName) + "." + object->klass->name;
}

// A surrogate without its partner becomes U+FFFD (EF BF BD) and conversion goes on with the next
// unit. In D83D D83D DE00 the first unit is followed by another high surrogate, so it is replaced,
// and the second then pairs with DE00 into the four bytes F0 9F 98 80.
TEST(ManagedTextToUTF8, ASurrogateWithoutItsPartnerBecomesTheReplacementCharacter)
{
    struct Case
    {
        std::u16string units;
        std::string utf8;
    };
    // The literals are split before "b" because b is a hex digit: unsplit, it would be read as
    // part of the \x escape in front of it.
    const Case cases[] = {
        {u"plain", "plain"},
        {u"a\xD800"
         u"b",
         "a\xEF\xBF\xBD"
         "b"},
        {u"a\xDC00", "a\xEF\xBF\xBD"},
        {u"\xD83D", "\xEF\xBF\xBD"},
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"x\xD83D\xDE00y", "x\xF0\x9F\x98\x80y"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {u"\x00E9\x6F22", "\xC3\xA9\xE6\xBC\xA2"},
    };
    for (const Case& c : cases)
    {
        // Four bytes per unit are enough room: a single unit takes at most three, and a pair takes
        // four for two units. The returned count then trims the buffer to the text.
        std::string out(c.units.size() * 4, '\0');
        out.resize(Scripting::ConvertManagedTextToUTF8(c.units.data(), c.units.size(), out.data()));
        EXPECT_EQ(out, c.utf8);
    }
}

// The limit is strict: 499 units need 1996 bytes and stay on the stack, while 500 need exactly
// 2000 and do not.
TEST(StringScratch, FourBytesPerUnitOnTheStackBelow2000Bytes)
{
    EXPECT_EQ(Scripting::StringScratchBytes(400), 1600u);
    EXPECT_TRUE(Scripting::StringScratchOnStack(400));
    EXPECT_TRUE(Scripting::StringScratchOnStack(499));
    EXPECT_FALSE(Scripting::StringScratchOnStack(500));
    EXPECT_EQ(Scripting::StringScratchBytes(600), 2400u);
    EXPECT_FALSE(Scripting::StringScratchOnStack(600));
}

TEST(WrapperLayout, TheNativePointerFollowsTheObjectHeader)
{
    EXPECT_EQ(kNativePointerOffset, sizeof(QorvObject));
    // With a null array the result is the bare offset, header plus three elements, so the helper
    // has to compute the address without reading the array.
    EXPECT_EQ(Scripting::GetArrayElementAddress(nullptr, 3, sizeof(QorvObject*)),
              reinterpret_cast<void*>(kArrayDataOffset + 3 * sizeof(QorvObject*)));
}

void Fail(int32_t length)
{
    // The text goes in as an argument of "%s", so its length alone decides how long the formatted
    // message gets. The length must not be negative, since the cast to size_t would make it huge.
    const std::string text(size_t(length), 'v');
    Scripting::RaiseVexelException("%s", text.c_str());
}
// Registered under the same bare name before Echo, which replaces it.
QorvString* FirstEcho(QorvString*)
{
    return Scripting::NewStringFromUTF8Length("first", 5);
}
QorvString* Echo(QorvString* text)
{
    // The text crosses the boundary in both directions here, so one call of Echo checks
    // StringToNative and NewStringFromUTF8Length together. The size is passed along and no
    // terminator is searched for.
    const EngineString native = Scripting::StringToNative(text);
    return Scripting::NewStringFromUTF8Length(native.c_str(), uint32_t(native.size()));
}

class ScriptingBindings : public testing::Test
{
protected:
    // Runs before each test, so the bodies are registered again each time, with Echo after
    // FirstEcho. That order matters: the look-up test expects the later body. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        Scripting::RegisterInternalCall("VexelEngine.Debug::Fail", reinterpret_cast<const void*>(&Fail));
        Scripting::RegisterInternalCall("VexelEngine.Debug::Echo", reinterpret_cast<const void*>(&FirstEcho));
        Scripting::RegisterInternalCall("VexelEngine.Debug::Echo", reinterpret_cast<const void*>(&Echo));
        ASSERT_TRUE(StartCilTestRuntime()) << "the runtime did not start on the test assembly";
    }

    static QorvClass* EngineClass(const char* name)
    {
        const QorvAssembly* assembly = qorv::vm::Assembly::Load("VexelEngine");
        return assembly == nullptr
                   ? nullptr
                   : Class::FromName(qorv::vm::Assembly::GetImage(assembly), "VexelEngine", name);
    }

    // Runs a static method of VexelEngine.Debug; answers the exception it raised, or null.
    static QorvException* InvokeDebug(const char* name, int32_t parameterCount, void** arguments,
                                      QorvObject** result = nullptr)
    {
        // The parameter count takes part in the look-up, so it must match the managed declaration.
        // In the argument array a value type is passed by its address and a string as the object
        // pointer itself.
        const QorvMethod* method = Class::GetMethodFromName(EngineClass("Debug"), name, parameterCount);
        EXPECT_NE(method, nullptr) << name;
        QorvException* exception = nullptr;
        // The exception slot receives what the managed call raised, so the caller gets it as a
        // value and no C++ exception has to be caught here.
        QorvObject* returned = Runtime::Invoke(method, nullptr, arguments, &exception);
        if (result != nullptr)
            *result = returned;
        return exception;
    }

    // Calls a raise function from native code and answers the exception it threw.
    template <class F> static QorvException* Raised(F raise)
    {
        // Raise functions leave by throwing a QorvExceptionWrapper around the managed exception.
        // Other C++ exceptions are not caught and fail the test; null means that the function
        // returned normally.
        try
        {
            raise();
        }
        catch (const QorvExceptionWrapper& wrapper)
        {
            return wrapper.ex;
        }
        return nullptr;
    }
};

TEST_F(ScriptingBindings, AManagedLookUpWithAParameterListFindsTheLastBodyRegisteredUnderTheBareName)
{
    // No library registers "VexelEngine.Debug::Echo", so only the bare-name bodies can answer the
    // look-up "VexelEngine.Debug::Echo(System.String)", whatever the test executable links.
    void* arguments[] = {Scripting::NewStringFromUTF8Length("echo", 4)};
    QorvObject* echoed = nullptr;
    EXPECT_EQ(InvokeDebug("Echo", 1, arguments, &echoed), nullptr);
    // FirstEcho would have answered "first", so "echo" shows that the second registration is the
    // one in force.
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(echoed)), "echo");
}

TEST_F(ScriptingBindings, AFormattedMessageIsCutTo5119CharactersWhenItReachesTheManagedCaller)
{
    // The lengths lie on both sides of the limit: 0 and 5119 arrive whole, 5120 loses one
    // character and 6000 loses 881. Length 0 still has to give a message object, only an empty
    // one.
    for (int32_t length : {0, 5119, 5120, 6000})
    {
        void* arguments[] = {&length};
        QorvException* exception = InvokeDebug("Fail", 1, arguments);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(FullName(&exception->object), "VexelEngine.VexelException");
        ASSERT_NE(exception->message, nullptr);
        EXPECT_EQ(exception->message->length, std::min(length, 5119)) << length;
    }
}

TEST_F(ScriptingBindings, StringsOnBothScratchPathsConvertAlike)
{
    // Multi-byte text: 4 units that take 1, 2, 3 and 4 (a pair) bytes, repeated.
    const std::u16string piece = u"a\x00E9\x6F22\xD83D\xDE00";
    // 400 units need 1600 bytes and use the stack; 600 need 2400 and do not.
    for (int32_t length : {400, 600})
    {
        std::u16string text;
        while (text.size() < size_t(length))
            text += piece;
        // A piece is five UTF-16 units, so 80 or 120 copies meet the lengths exactly and nothing
        // is cut off. A length that is no multiple of five could end inside the surrogate pair and
        // change the expected text.
        text.resize(size_t(length));
        QorvString* managed = qorv::vm::String::NewUtf16(text.data(), length);
        const std::string expected = qorv::utils::StringUtils::Utf16ToUtf8(text);
        // Ties each length to its path: if the limit moved, both could take the same one and the
        // comparison below would no longer cover the other.
        EXPECT_EQ(Scripting::StringScratchOnStack(length), length == 400);
        const EngineString native = Scripting::StringToNative(managed);
        EXPECT_EQ(std::string(native.c_str(), native.size()), expected) << length;

        void* arguments[] = {managed};
        QorvObject* echoed = nullptr;
        EXPECT_EQ(InvokeDebug("Echo", 1, arguments, &echoed), nullptr);
        EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(echoed)), expected) << length;
    }
}

TEST_F(ScriptingBindings, ANullStringConvertsToTheEmptyStringAndALoneSurrogateToTheReplacementCharacter)
{
    EXPECT_TRUE(Scripting::StringToNative(nullptr).empty());
    // The array has no terminator, so the length 3 is passed explicitly. D800 is followed by "k",
    // which is no low surrogate, and "k" itself must survive the replacement.
    const char16_t units[] = {u'o', 0xD800, u'k'};
    QorvString* managed = qorv::vm::String::NewUtf16(units, 3);
    const EngineString native = Scripting::StringToNative(managed);
    EXPECT_EQ(std::string(native.c_str(), native.size()), "o\xEF\xBF\xBDk");
}

TEST_F(ScriptingBindings, ADestroyedWrapperBehavesLikeANullWrapper)
{
    QorvClass* wrapperClass = EngineClass("Object");
    ASSERT_NE(wrapperClass, nullptr);
    // Native code finds the pointer by a constant offset, so the managed class must keep
    // m_NativePtr as its first field, directly behind the object header.
    EXPECT_EQ(Class::GetFieldFromName(wrapperClass, "m_NativePtr")->offset, int32_t(kNativePointerOffset));
    QorvObject* wrapper = qorv::vm::Object::New(wrapperClass);
    // Only the address of this integer is used. No engine object lives there, so the calls below
    // may hand the pointer through but not dereference it.
    int engineObject = 0;
    ScriptingWrapper::SetCachedPointer(wrapper, reinterpret_cast<Object*>(&engineObject));
    EXPECT_EQ(ScriptingWrapperToNativeObject(wrapper), reinterpret_cast<Object*>(&engineObject));
    EXPECT_EQ(ScriptingWrapper::GetCachedPointer(wrapper), reinterpret_cast<Object*>(&engineObject));

    // Clearing the pointer leaves the managed object alive, which is the state of a wrapper whose
    // engine object is gone.
    ScriptingWrapper::SetCachedPointer(wrapper, nullptr);
    // The cast gives both list elements the same type; a plain nullptr would keep the list's type
    // from being deduced.
    for (QorvObject* dead : {static_cast<QorvObject*>(nullptr), wrapper})
    {
        EXPECT_EQ(ScriptingWrapper::GetCachedPointer(dead), nullptr);
        // The two accessors differ on a dead wrapper: GetCachedPointer answers null quietly, while
        // ScriptingWrapperToNativeObject raises.
        QorvException* exception = Raised([&] { ScriptingWrapperToNativeObject(dead); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(FullName(&exception->object), "System.NullReferenceException");
        // The message is an empty string and not null, for which Utf8 would answer "<null>".
        EXPECT_EQ(Utf8(exception->message), "");
    }
}

TEST_F(ScriptingBindings, EachRaiseFunctionRaisesItsClassWithItsMessage)
{
    struct Case
    {
        const char* className;
        const char* message;
        QorvException* exception;
    };
    // The raise functions run while this array is being initialized, so the loop below only
    // inspects exceptions already caught. RaiseIfNull needs its type spelled out because it cannot
    // be deduced from nullptr.
    const Case cases[] = {
        {"System.NullReferenceException", "n 1",
         Raised([] { Scripting::RaiseNullReferenceException("n %d", 1); })},
        {"System.ArgumentException", "a b", Raised([] { Scripting::RaiseArgumentException("a %s", "b"); })},
        {"System.InvalidOperationException", "i",
         Raised([] { Scripting::RaiseInvalidOperationException("i"); })},
        {"System.IndexOutOfRangeException", "7",
         Raised([] { Scripting::RaiseIndexOutOfRangeException("%d", 7); })},
        {"System.InvalidCastException", "c", Raised([] { Scripting::RaiseInvalidCastException("c"); })},
        {"VexelEngine.VexelException", "v", Raised([] { Scripting::RaiseVexelException("v"); })},
        {"System.FormatException", "f",
         Raised([] { Scripting::RaiseManagedException("System", "FormatException", "f"); })},
        {"System.NullReferenceException", "(null)", Raised([] { Scripting::RaiseIfNull<int>(nullptr); })},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.exception, nullptr) << c.className;
        EXPECT_EQ(FullName(&c.exception->object), c.className);
        EXPECT_EQ(Utf8(c.exception->message), c.message);
    }
    int value = 0;
    // A pointer that is not null comes back unchanged, so the check can be used inside an
    // expression.
    EXPECT_EQ(Scripting::RaiseIfNull(&value), &value);
}

TEST_F(ScriptingBindings, AnArgumentNullExceptionCarriesTheParameterNameAndItsDefaultMessage)
{
    QorvException* exception = Raised([] { Scripting::RaiseArgumentNullException("target"); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(FullName(&exception->object), "System.ArgumentNullException");
    // The single string given is the parameter name, not the message, so it is read from the
    // larger QorvArgumentException layout. The message has to be something else.
    EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(exception)->paramName), "target");
    EXPECT_NE(Utf8(exception->message), "target");
}

TEST_F(ScriptingBindings, AGameAssemblysListIsNoGenericList)
{
    // This class shares the name List`1 with the core library's list but lives in the engine
    // assembly, so a match on the name alone would wrongly accept it.
    QorvClass* list = EngineClass("List`1");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(Class::GetName(list), "List`1");
    EXPECT_FALSE(Scripting::IsGenericList(list));
    EXPECT_EQ(Scripting::GetGenericListItemsField(list), nullptr);
    EXPECT_FALSE(Scripting::IsGenericList(nullptr));
}

// The core library's List<T>, as defined and as a closed instance, is the generic list: its
// element array is its first array field.
TEST_F(ScriptingBindings, TheCoreLibrarysListIsTheGenericList)
{
    QorvClass* definition = Class::FromName(qorv_defaults.corlib, "System.Collections.Generic", "List`1");
    ASSERT_NE(definition, nullptr);
    const QorvType* argument = Class::GetType(qorv_defaults.int32Class);
    // Closes the definition over one argument, giving List<int>. The helpers must recognize this
    // instance as well as the open definition, though they are different class objects.
    QorvClass* instance = Class::GetInflatedGenericInstanceClass(definition, &argument, 1);
    ASSERT_NE(instance, nullptr);
    for (QorvClass* list : {definition, instance})
    {
        EXPECT_TRUE(Scripting::IsGenericList(list)) << Class::GetName(list);
        const QorvField* items = Scripting::GetGenericListItemsField(list);
        ASSERT_NE(items, nullptr) << Class::GetName(list);
        EXPECT_STREQ(items->name, "_items");
    }
    // Another generic class of the core library is none.
    QorvClass* dictionary =
        Class::FromName(qorv_defaults.corlib, "System.Collections.Generic", "Dictionary`2");
    ASSERT_NE(dictionary, nullptr);
    // Being generic and in the same namespace of the core library is not enough to count as the
    // list.
    EXPECT_FALSE(Scripting::IsGenericList(dictionary));
    EXPECT_EQ(Scripting::GetGenericListItemsField(dictionary), nullptr);
}

TEST_F(ScriptingBindings, FieldHelpers)
{
    // The low three bits count as one number: 0x16 holds 6 there, and the extra bit 0x10 does not
    // matter. The value 7 must be refused although it contains both bits of 6, so a plain bit test
    // would not do.
    EXPECT_TRUE(Scripting::IsPublicField(0x16));
    EXPECT_FALSE(Scripting::IsPublicField(0x1));
    EXPECT_FALSE(Scripting::IsPublicField(0x7));

    QorvField* items = Class::GetFieldFromName(EngineClass("List`1"), "size");
    ASSERT_NE(items, nullptr);
    EngineString message;
    // The helper only formats and does not check that the field is an enum: this one is a
    // System.Int32 and still gets the text, built from the field's type, its name and its class.
    Scripting::FormatUnsupportedEnumMessage(message, items);
    EXPECT_STREQ(message.c_str(),
                 "Unsupported enum type 'System.Int32' used for field 'size' in class 'List`1'");
}
} // namespace
