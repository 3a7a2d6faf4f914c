// The core library generated at build time from Managed/mscorlib: the runtime starts on its
// metadata and finds every core class, and its bodies run through the invokers and directly.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Libraries/libqorv/vm/WaitHandle.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/AppDomain.h"
#include "mscorlib/ArgumentOutOfRangeException.h"
#include "mscorlib/Array.h"
#include "mscorlib/Double.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Int32.h"
#include "mscorlib/Int64.h"
#include "mscorlib/Math.h"
#include "mscorlib/ObjectDisposedException.h"
#include "mscorlib/Object.h"
#include "mscorlib/Single.h"
#include "mscorlib/String.h"
#include "mscorlib/StringBuilder.h"
#include "mscorlib/Thread.h"
#include "mscorlib/Type.h"
#include "mscorlib/UInt32.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Drives the generated core library on a started script runtime and compares what it returns or
// raises with fixed managed results. The fixture hands its base class the metadata path and this
// registration function, and small helpers turn managed strings, exceptions and boxed values into
// things gtest can compare. Managed bodies are reached by three routes: Runtime::Invoke on a
// method looked up by name, a virtual call through a vtable slot, and a direct call of the
// generated function. A managed exception leaves a direct call as a C++ exception, which Raised
// turns into a pointer, while the Invoke route reports it through an out parameter.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using vm::Class;
using vm::Runtime;

// Copies length UTF-16 units rather than stopping at a zero unit, so the text compares exactly and
// outlives the managed string.
std::u16string Text(const QorvString* s)
{
    // A null string becomes visible text, so a comparison with an empty or expected string fails
    // with a readable value instead of crashing.
    return s == nullptr ? u"(null)" : std::u16string(s->chars, s->length);
}

// The cast is unchecked: the caller must know that the object is a string. Null passes through and
// reads as "(null)".
std::u16string Text(const QorvObject* s)
{
    return Text(reinterpret_cast<const QorvString*>(s));
}

// Needs the runtime to be started, so it is called from test bodies and not from static data. The
// text is UTF-8, which is why non-ASCII characters are written as byte escapes.
QorvString* Str(const char* utf8)
{
    return vm::String::New(utf8);
}

// Reads the class from the object's header, so it gives the run-time class and not the static one.
// The object must not be null; callers assert that first.
std::string ClassName(const QorvObject* object)
{
    return std::string(object->klass->namespaceName) + "." + object->klass->name;
}

// Goes through the vtable slot, so a derived class's override of Message runs. That override is
// what appends lines such as "Parameter name: count"; a direct call of the base getter would leave
// them out.
std::u16string Message(QorvException* exception)
{
    return Text(codegen::CallVirtual<QorvString*>(exception, System_Exception_get_Message_Slot));
}

// Runs `body`; the managed exception it raises, or null.
template <class Body> QorvException* Raised(Body&& body)
{
    // Only the wrapper that carries a managed exception is caught. Another C++ exception passes on
    // to gtest and fails the test, and a value returned by the body is dropped.
    try
    {
        body();
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        return wrapper.ex;
    }
    // Null means that the body ran to its end, so callers assert the result is not null before
    // they read its class or message.
    return nullptr;
}

// Starts the runtime through its base class for the tests below and adds the lookup, invoke and
// box helpers they share.
class MscorlibTest : public qorv::test::ScriptRuntimeTest
{
protected:
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    MscorlibTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // The method of `klass` with this name and these parameter types (given as type names).
    static const QorvMethod* MethodOf(QorvClass* klass, const char* name, std::vector<std::string> parameters)
    {
        // The class is initialised before its methods are listed, because the search reads the
        // method table and the parameter types.
        Class::Init(klass);
        // GetMethods keeps its position in this pointer. It must start as null, and a null method
        // ends the walk.
        void* iterator = nullptr;
        while (const QorvMethod* method = Class::GetMethods(klass, &iterator))
        {
            // The count is compared before the types, which also keeps the index into
            // method->parameters within bounds in the loop below.
            if (strcmp(method->name, name) != 0 || method->parameterCount != parameters.size())
                continue;
            // Overloads with the same name and count differ only in their types, so the full
            // reflection names are compared, and the first difference ends the loop. Concat with
            // two "System.String" parameters is told apart from an overload with two of another
            // type this way.
            bool same = true;
            for (size_t i = 0; i < parameters.size() && same; ++i)
                same = vm::Type::GetName(method->parameters[i].parameterType,
                                         QorvTypeNameFormat::Reflection) == parameters[i];
            if (same)
                return method;
        }
        // ADD_FAILURE is used because a fatal ASSERT cannot stand in a function that returns a
        // value. The null that follows is caught by the caller's ASSERT_NE.
        ADD_FAILURE() << "no method " << name << " with the given parameters";
        return nullptr;
    }

    // Pass null as object for a static method. The arguments array holds one pointer per parameter
    // and may be null when there are none.
    static QorvObject* Invoke(const QorvMethod* method, void* object, void** arguments)
    {
        // Starts as null so that a value found here after the call can only have come from the
        // invocation.
        QorvException* exception = nullptr;
        QorvObject* result = Runtime::Invoke(method, object, arguments, &exception);
        // Names the class of an unexpected exception in the failure text; the condition keeps
        // ClassName from reading a null exception.
        EXPECT_EQ(exception, nullptr) << (exception != nullptr ? ClassName(&exception->object) : "");
        return result;
    }

    // The runtime is given only an address, so T must have the size and layout of klass's value.
    // This is why callers spell out int32_t.
    template <class T> static QorvObject* Box(QorvClass* klass, T value)
    {
        // The address is that of the by-value parameter, which lives until this call returns.
        return vm::Object::Box(klass, &value);
    }
};

TEST_F(MscorlibTest, StartUpFindsEveryClassOfTheDefaultsTable)
{
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(qorv_defaults.corlib, nullptr);
    EXPECT_STREQ(qorv_defaults.corlib->name, "mscorlib.dll");
    // Views the defaults structure as a plain array of pointers, which lets one loop cover its
    // fields by position. This holds as long as the structure is made of pointer-sized fields.
    const auto* slots = reinterpret_cast<QorvClass* const*>(&qorv_defaults);
    // Starts at 1, so slot 0 is not checked as a class.
    for (size_t slot = 1; slot < kQorvDefaultsSlots; ++slot)
    {
        // These positions are expected to stay null, and a class that appears in one fails the
        // test just as a missing class does elsewhere. The numbers depend on the field order, so
        // they must move with it if the structure changes.
        const bool neverSet = slot == 24 || slot == 25 || slot == 26 || slot == 30 || slot == 66;
        if (neverSet)
            EXPECT_EQ(slots[slot], nullptr) << "slot " << slot;
        else
            EXPECT_NE(slots[slot], nullptr) << "slot " << slot;
    }
    // The suffix after the backtick is the metadata's count of generic parameters, here one; it is
    // part of the name.
    EXPECT_STREQ(qorv_defaults.genericIListClass->name, "IList`1");
    EXPECT_STREQ(qorv_defaults.cilTypeClass->name, "CilType");
    EXPECT_TRUE(qorv_defaults.int32Class->valueType);
    // The classes the runtime makes itself complete their set-up.
    for (QorvClass* klass :
         {qorv_defaults.exceptionClass, qorv_defaults.argumentExceptionClass, qorv_defaults.threadClass,
          qorv_defaults.delegateClass, qorv_defaults.appDomainClass})
        EXPECT_TRUE(Class::Init(klass)) << klass->name;
}

TEST_F(MscorlibTest, ObjectsTheRuntimeMakesFindTheirFields)
{
    // The classes the runtime creates by name.
    const struct
    {
        // Namespace and simple name are kept apart because Class::FromName takes them as two
        // arguments.
        const char* namespaceName;
        const char* name;
    } named[] = {
        {"System", "OutOfMemoryException"},
        {"System", "NullReferenceException"},
        {"System", "InvalidCastException"},
        {"System", "ArgumentNullException"},
        {"System", "IndexOutOfRangeException"},
        {"System", "TypeInitializationException"},
        {"System", "TypeLoadException"},
        {"System", "OverflowException"},
        {"System", "FormatException"},
        {"System", "NotSupportedException"},
        {"System", "ArrayTypeMismatchException"},
        {"System", "InvalidOperationException"},
        {"System", "MissingMethodException"},
        {"System", "ExecutionEngineException"},
        {"System", "ObjectDisposedException"},
        {"System", "NotImplementedException"},
        {"System", "OperationCanceledException"},
        {"System", "UnauthorizedAccessException"},
        {"System", "PlatformNotSupportedException"},
        {"System.Threading", "ThreadInterruptedException"},
        {"System.Threading", "ThreadAbortException"},
        {"System.Threading", "ThreadStateException"},
        {"System.Threading", "SynchronizationLockException"},
        {"System.Runtime.InteropServices", "COMException"},
        {"System.Runtime.InteropServices", "MarshalDirectiveException"},
        {"System.Reflection", "TargetException"},
        {"System.Reflection", "CilMethod"},
        {"System.Reflection", "CilCMethod"},
        {"System.Reflection", "CilGenericMethod"},
        {"System.Reflection", "CilGenericCMethod"},
        {"System.Reflection", "CilProperty"},
        {"System.Reflection", "CilEvent"},
        {"System.Runtime.Remoting.Contexts", "Context"},
    };
    // A missing class does not stop the loop, so one run lists every name that cannot be found.
    for (const auto& c : named)
        EXPECT_NE(Class::FromName(qorv_defaults.corlib, c.namespaceName, c.name), nullptr)
            << c.namespaceName << "." << c.name;

    // The type object of a class names it; the root domain object leads back to its record.
    System_Type_t* type = System_Object_GetType(&Str("x")->object, nullptr);
    ASSERT_NE(type, nullptr);
    // The type object is an instance of the concrete runtime class, not of System.Type itself, and
    // ToString is therefore called through its vtable slot.
    EXPECT_EQ(type->object.klass, qorv_defaults.cilTypeClass);
    EXPECT_EQ(Text(codegen::CallVirtual<QorvString*>(type, System_Object_ToString_Slot)), u"System.String");
    // Another string must give the very same type object. Managed code compares types by
    // reference, so a second object for one class would break such comparisons.
    EXPECT_EQ(System_Object_GetType(&Str("y")->object, nullptr), type);
    System_AppDomain_t* domain = System_AppDomain_get_CurrentDomain(nullptr);
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(Text(System_AppDomain_get_FriendlyName(domain, nullptr)), u"QORV Root Domain");
    System_Threading_Thread_t* thread = System_Threading_Thread_get_CurrentThread(nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread that runs the test must have been given a managed id, and ids are positive.
    EXPECT_GT(System_Threading_Thread_get_ManagedThreadId(thread, nullptr), 0);
}

TEST_F(MscorlibTest, PlayerDataFolderHoldsTheGeneratedMetadata)
{
    // Reads the file in binary mode so that no byte is translated. A file that cannot be opened
    // gives an empty string.
    auto read = [](const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The player runs the program of its last assembly (the game's), which holds the core library,
    // the engine's assembly and the game's.
    const std::string generated = read(PLAYER_PROGRAM_METADATA);
    // Without this check two missing files would both read as empty and compare equal on the next
    // line.
    ASSERT_FALSE(generated.empty());
    EXPECT_EQ(read(PLAYER_METADATA), generated);
    const std::string core = read(MSCORLIB_METADATA);
    ASSERT_FALSE(core.empty());
    // The program's metadata must differ from that of the core library alone; equal bytes would
    // mean that the wrong program was taken.
    EXPECT_NE(generated, core);
    // Searches the raw bytes. std::string::find is not stopped by the zero bytes of a binary file,
    // so a name is found wherever it lies.
    for (const char* assembly : {"mscorlib.dll", "VexelEngine.dll", "Skarrow.dll"})
        EXPECT_NE(generated.find(assembly), std::string::npos) << assembly;
}

TEST_F(MscorlibTest, BodiesRunThroughTheirInvokers)
{
    // static string Concat(string, string)
    const QorvMethod* concat =
        MethodOf(qorv_defaults.stringClass, "Concat", {"System.String", "System.String"});
    ASSERT_NE(concat, nullptr);
    // For reference parameters the array holds the object pointers themselves, not addresses of
    // variables that hold them.
    void* concatArguments[] = {Str("Skar"), Str("row")};
    EXPECT_EQ(Text(Invoke(concat, nullptr, concatArguments)), u"Skarrow");
    // A null string counts as empty in Concat, so the result is the other operand and no exception
    // is raised.
    void* nullArguments[] = {nullptr, Str("row")};
    EXPECT_EQ(Text(Invoke(concat, nullptr, nullArguments)), u"row");

    // int.ToString() on the value's address, and through the vtable of a boxed int.
    const QorvMethod* toString = MethodOf(qorv_defaults.int32Class, "ToString", {});
    ASSERT_NE(toString, nullptr);
    int32_t value = -42;
    // An instance method of a value type receives the address of the raw value, not a boxed
    // object.
    EXPECT_EQ(Text(Invoke(toString, &value, nullptr)), u"-42");
    QorvObject* boxed = Box(qorv_defaults.int32Class, int32_t{2147483647});
    // Here the receiver is a boxed object, so the call goes through a slot numbered for
    // System.Object and must still reach the int's own override with the right address.
    EXPECT_EQ(Text(codegen::CallVirtual<QorvString*>(boxed, System_Object_ToString_Slot)), u"2147483647");
    // The argument is a second box, so true can come only from comparing the values and not the
    // references.
    EXPECT_TRUE(codegen::CallVirtual<bool>(boxed, System_Object_Equals_Object_Slot,
                                           Box(qorv_defaults.int32Class, int32_t{2147483647})));

    // The message of an exception the runtime raises: its constructor ran, the Message property
    // (virtual) adds the parameter name.
    QorvException* exception = vm::Exception::GetArgumentNullException("name");
    // This looks up the getter declared on System.Exception. Invoking it as it is would skip
    // overrides, so GetVirtualMethod below picks the one that fits the exception's real class.
    const QorvMethod* message = MethodOf(qorv_defaults.exceptionClass, "get_Message", {});
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Text(Invoke(vm::Object::GetVirtualMethod(&exception->object, message), exception, nullptr)),
              u"Value cannot be null.\nParameter name: name");
    // The field is viewed as unsigned to match the usual hexadecimal form; 0x80004003 is the
    // standard E_POINTER result.
    EXPECT_EQ(static_cast<uint32_t>(exception->hresult), 0x80004003u);
}

// Passing null as the text asks for the class's default message, as in the invalid cast row, while
// a given text such as "too big" is kept as it stands. GetArgumentException takes the parameter
// name first and the message second.
TEST_F(MscorlibTest, RuntimeRaisedExceptionsCarryTheirClassMessages)
{
    const struct
    {
        QorvException* exception;
        const char* className;
        std::u16string message;
    } cases[] = {
        {vm::Exception::GetIndexOutOfRangeException(), "System.IndexOutOfRangeException",
         u"Index was outside the bounds of the array."},
        {vm::Exception::GetInvalidCastException(nullptr), "System.InvalidCastException",
         u"Specified cast is not valid."},
        {vm::Exception::GetOverflowException("too big"), "System.OverflowException", u"too big"},
        {vm::Exception::GetArgumentException("count", "bad count"), "System.ArgumentException",
         u"bad count\nParameter name: count"},
        {vm::Exception::GetThreadStateException(nullptr), "System.Threading.ThreadStateException",
         u"Thread was in an invalid state for the operation being executed."},
        {vm::Exception::GetNotSupportedException(nullptr), "System.NotSupportedException",
         u"Specified method is not supported."},
    };
    // The rows were already built when the table was initialised, so this loop only inspects
    // finished exceptions.
    for (const auto& c : cases)
    {
        ASSERT_NE(c.exception, nullptr);
        EXPECT_EQ(ClassName(&c.exception->object), c.className);
        EXPECT_EQ(Message(c.exception), c.message) << c.className;
    }
    // Messages that add what the exception knows.
    auto* range = codegen::New<System_ArgumentOutOfRangeException_t>(
        Class::FromName(qorv_defaults.corlib, "System", "ArgumentOutOfRangeException"));
    // codegen::New gives an object whose constructor has not run, so the constructor is called by
    // hand. The boxed -1 is the offending value and supplies the third line of the message.
    System_ArgumentOutOfRangeException_ctor_String_Object_String(
        range, Str("index"), Box(qorv_defaults.int32Class, int32_t{-1}), Str("Out of range."), nullptr);
    // The generated structure and the runtime's QorvException are two views of the same object, so
    // the cast changes only the static type.
    EXPECT_EQ(Message(reinterpret_cast<QorvException*>(range)),
              u"Out of range.\nParameter name: index\nActual value was -1.");
    auto* disposed = codegen::New<System_ObjectDisposedException_t>(
        Class::FromName(qorv_defaults.corlib, "System", "ObjectDisposedException"));
    System_ObjectDisposedException_ctor_String(disposed, Str("Stream"), nullptr);
    EXPECT_EQ(Message(reinterpret_cast<QorvException*>(disposed)),
              u"Cannot access a disposed object.\nObject name: 'Stream'.");

    // A message given as null falls back to the class's name; ToString joins the inner exception.
    auto* outer = codegen::New<System_Exception_t>(qorv_defaults.exceptionClass);
    // The message is null and the inner exception is the index error of the first row above, so
    // both the fallback text and the joining are exercised by one object.
    System_Exception_ctor_String_System_Exception(
        outer, nullptr, reinterpret_cast<System_Exception_t*>(cases[0].exception), nullptr);
    EXPECT_EQ(Message(reinterpret_cast<QorvException*>(outer)),
              u"Exception of type 'System.Exception' was thrown.");
    const std::u16string text = Text(System_Exception_ToString(outer, nullptr));
    // rfind with position 0 can match only at the start, so this is a prefix test. Whatever
    // ToString adds after the inner message is left open.
    EXPECT_EQ(text.rfind(u"System.Exception: Exception of type 'System.Exception' was thrown. ---> "
                         u"System.IndexOutOfRangeException: Index was outside the bounds of the array.",
                         0),
              0u)
        << std::string(text.begin(), text.end());
}

// Covers standard specifiers, where a number sets digits, and custom patterns made of 0, # and
// commas. D5 counts digits without the sign, so -42 becomes -00042. E2 writes 12345 as 1.23E+004
// with an exponent of three digits, and the lone # pattern writes nothing for zero.
TEST_F(MscorlibTest, NumbersFormatInTheInvariantCulture)
{
    const struct
    {
        int64_t value;
        const char* format;
        std::u16string text;
    } integers[] = {
        {0, "", u"0"},
        {-42, "", u"-42"},
        {42, "D5", u"00042"},
        {-42, "d5", u"-00042"},
        {255, "X", u"FF"},
        {255, "x4", u"00ff"},
        {-1, "X", u"FFFFFFFF"},
        {1234567, "N0", u"1,234,567"},
        {1234, "N", u"1,234.00"},
        {5, "F2", u"5.00"},
        {7, "0.00", u"7.00"},
        {1234567, "#,##0", u"1,234,567"},
        {7, "000", u"007"},
        {-7, "000", u"-007"},
        {0, "#", u""},
        {3, "P0", u"300 %"},
        {12345, "E2", u"1.23E+004"},
    };
    for (const auto& c : integers)
    {
        // The table's 64-bit values all fit into 32 bits. The narrowing matters for -1 with X,
        // which gives eight F digits and not sixteen.
        int32_t value = static_cast<int32_t>(c.value);
        EXPECT_EQ(Text(System_Int32_ToString_String(&value, Str(c.format), nullptr)), c.text)
            << c.value << " as " << c.format;
    }
    // The smallest 64-bit value has no positive counterpart in its own type, so a formatter that
    // just negates the number would go wrong here.
    int64_t big = INT64_MIN;
    EXPECT_EQ(Text(System_Int64_ToString(&big, nullptr)), u"-9223372036854775808");
    // Read as a signed number these bits would be -1, so the text shows that the unsigned path is
    // taken.
    uint32_t unsignedMax = UINT32_MAX;
    EXPECT_EQ(Text(System_UInt32_ToString(&unsignedMax, nullptr)), u"4294967295");

    // Default formatting keeps 15 significant digits, hence fifteen threes for one third, while R
    // gives the 17 digits needed to read 0.1 + 0.2 back. Fixed formats round halves away from
    // zero, so 2.5 with F0 gives 3. A negative value that rounds to zero loses its sign: -0.001
    // with F2 gives 0.00.
    const struct
    {
        double value;
        const char* format;
        std::u16string text;
    } reals[] = {
        {0.1, "", u"0.1"},
        {1.0 / 3.0, "", u"0.333333333333333"},
        {1e20, "", u"1E+20"},
        {1e-5, "", u"1E-05"},
        {123456789012345.0, "", u"123456789012345"},
        {-0.0, "", u"0"},
        {2.5, "F0", u"3"},
        {2.345, "F2", u"2.35"},
        {-0.001, "F2", u"0.00"},
        {1234.5678, "N2", u"1,234.57"},
        {1234.5678, "E", u"1.234568E+003"},
        {0.256, "P1", u"25.6 %"},
        {3.14159, "0.00", u"3.14"},
        {3.14159, "#.##", u"3.14"},
        {0.5, "#.##", u".5"},
        {1234.5, "#,##0.0", u"1,234.5"},
        {0.1 + 0.2, "R", u"0.30000000000000004"},
        {NAN, "", u"NaN"},
        {INFINITY, "F2", u"Infinity"},
        {-INFINITY, "", u"-Infinity"},
    };
    for (const auto& c : reals)
    {
        // The instance method takes the address of its value, so the value is copied out of the
        // const row first.
        double value = c.value;
        EXPECT_EQ(Text(System_Double_ToString_String(&value, Str(c.format), nullptr)), c.text)
            << c.value << " as " << c.format;
    }
    // Singles keep seven significant digits. 0.1f therefore prints as 0.1, not with the digits it
    // shows when widened to double.
    float single = 0.1f;
    EXPECT_EQ(Text(System_Single_ToString(&single, nullptr)), u"0.1");
    // 16777216 has eight digits, one more than a single prints, so the text turns to exponent form
    // and rounds to 1.677722.
    single = 16777216.0f;
    EXPECT_EQ(Text(System_Single_ToString(&single, nullptr)), u"1.677722E+07");

    // The largest precisions a format can ask for.
    double one = 1.0;
    // Each of these two results holds 99 decimals, which makes them much longer than ordinary
    // output and tests the room the formatter sets aside.
    EXPECT_EQ(Text(System_Double_ToString_String(&one, Str("F99"), nullptr)),
              u"1." + std::u16string(99, u'0'));
    EXPECT_EQ(Text(System_Double_ToString_String(&one, Str("E99"), nullptr)),
              u"1." + std::u16string(99, u'0') + u"E+000");
    // G treats its precision as an upper bound and drops trailing zeros, so nothing remains after
    // the 1.
    EXPECT_EQ(Text(System_Double_ToString_String(&one, Str("G99"), nullptr)), u"1");

    int32_t value = 5;
    // Q is not a known specifier, and a lone letter must be refused rather than copied out as a
    // custom pattern.
    QorvException* bad = Raised([&] { System_Int32_ToString_String(&value, Str("Q"), nullptr); });
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(ClassName(&bad->object), "System.FormatException");
}

TEST_F(MscorlibTest, ParseAcceptsTheInvariantFormAndRefusesTheRest)
{
    // Surrounding white space and one leading sign are accepted, and both ends of the 32-bit range
    // must still pass.
    const struct
    {
        const char* text;
        int32_t value;
    } good[] = {
        {"42", 42}, {"  -17 ", -17}, {"+8", 8}, {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}};
    for (const auto& c : good)
        EXPECT_EQ(System_Int32_Parse_String(Str(c.text), nullptr), c.value) << c.text;

    // Well-formed digits that do not fit raise OverflowException, while malformed text raises
    // FormatException. The two values next to the limits miss by one, and the long run of nines
    // does not fit into 64 bits either, so a wider accumulator alone could not judge it.
    const struct
    {
        const char* text;
        const char* className;
        std::u16string message;
    } bad[] = {
        {"2147483648", "System.OverflowException", u"Value was either too large or too small for an Int32."},
        {"-2147483649", "System.OverflowException", u"Value was either too large or too small for an Int32."},
        {"99999999999999999999999", "System.OverflowException",
         u"Value was either too large or too small for an Int32."},
        {"4x", "System.FormatException", u"Input string was not in a correct format."},
        {"", "System.FormatException", u"Input string was not in a correct format."},
        {"--1", "System.FormatException", u"Input string was not in a correct format."},
        {"1.5", "System.FormatException", u"Input string was not in a correct format."},
        {nullptr, "System.ArgumentNullException", u"Value cannot be null.\nParameter name: s"},
    };
    for (const auto& c : bad)
    {
        // A null row is passed on as a null managed string, because Str needs real text.
        QorvException* exception =
            Raised([&] { System_Int32_Parse_String(c.text != nullptr ? Str(c.text) : nullptr, nullptr); });
        ASSERT_NE(exception, nullptr) << (c.text != nullptr ? c.text : "null");
        EXPECT_EQ(ClassName(&exception->object), c.className);
        EXPECT_EQ(Message(exception), c.message);
        // Starts at 7 so that the zero checked below proves that TryParse writes its result even
        // when it fails. The same rows raise in Parse and return false here.
        int32_t result = 7;
        EXPECT_FALSE(System_Int32_TryParse(c.text != nullptr ? Str(c.text) : nullptr, &result, nullptr));
        EXPECT_EQ(result, 0);
    }

    // Parsing a double accepts group separators and surrounding spaces; 1234.5 is exact in binary,
    // so plain equality is right.
    EXPECT_EQ(System_Double_Parse_String(Str(" 1,234.5 "), nullptr), 1234.5);
    // Demands the same double that the C++ compiler makes of the literal, so a result off by the
    // last bit fails.
    EXPECT_EQ(System_Double_Parse_String(Str("-2.5e-3"), nullptr), -0.0025);
    EXPECT_TRUE(std::isinf(System_Double_Parse_String(Str("-Infinity"), nullptr)));
    // The largest double is about 1.8e308, so this well-formed text overflows instead of giving
    // infinity.
    QorvException* overflow = Raised([&] { System_Double_Parse_String(Str("1e400"), nullptr); });
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(ClassName(&overflow->object), "System.OverflowException");
    QorvException* format = Raised([&] { System_Double_Parse_String(Str("1.2.3"), nullptr); });
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(ClassName(&format->object), "System.FormatException");
    float single = 0;
    // 1e39 fits into a double but lies beyond the largest single, about 3.4e38, so the range must
    // be checked for the narrower type.
    EXPECT_FALSE(System_Single_TryParse(Str("1e39"), &single, nullptr));
    EXPECT_TRUE(System_Single_TryParse(Str("0.25"), &single, nullptr));
    EXPECT_EQ(single, 0.25f);
}

TEST_F(MscorlibTest, StringFormatAlignsAndFormatsItsArguments)
{
    QorvObject* number = Box(qorv_defaults.int32Class, int32_t{42});
    QorvObject* real = Box(qorv_defaults.doubleClass, 3.14159);
    // A positive width aligns right, so {0,5} turns 42 into three spaces and 42. A negative one
    // aligns left, so {1,-6:F2} gives 3.14 and two spaces. Doubled braces become single ones, and
    // 42 in hexadecimal is 2A. Argument 0 is used twice with different formats.
    EXPECT_EQ(Text(System_String_Format_String_Object_Object_Object(
                  Str("[{0,5}|{1,-6:F2}|{2}] {{x}} {0:X}"), number, real, &Str("s")->object, nullptr)),
              u"[   42|3.14  |s] {x} 2A");
    // The first null is the value to format and writes nothing, leaving just the text between the
    // two items.
    EXPECT_EQ(Text(System_String_Format_String_Object(Str("{0} and {0}"), nullptr, nullptr)), u" and ");

    // With one argument only index 0 exists, so {1} has its own message. The other rows are an
    // unclosed item, a stray closing brace, a name in place of an index and a comma without a
    // width.
    const struct
    {
        const char* format;
        std::u16string message;
    } bad[] = {
        {"{1}",
         u"Index (zero based) must be greater than or equal to zero and less than the size of the argument "
         u"list."},
        {"{0", u"Input string was not in a correct format."},
        {"}", u"Input string was not in a correct format."},
        {"{x}", u"Input string was not in a correct format."},
        {"{0,}", u"Input string was not in a correct format."},
    };
    for (const auto& c : bad)
    {
        QorvException* exception =
            Raised([&] { System_String_Format_String_Object(Str(c.format), number, nullptr); });
        ASSERT_NE(exception, nullptr) << c.format;
        EXPECT_EQ(ClassName(&exception->object), "System.FormatException") << c.format;
        EXPECT_EQ(Message(exception), c.message) << c.format;
    }
    // A missing format string is a null argument error, kept apart from the FormatException of a
    // malformed one.
    QorvException* noFormat = Raised([&] { System_String_Format_String_Object(nullptr, number, nullptr); });
    ASSERT_NE(noFormat, nullptr);
    EXPECT_EQ(ClassName(&noFormat->object), "System.ArgumentNullException");
}

TEST_F(MscorlibTest, StringMembersFollowManagedRules)
{
    // The positions below count from zero in this text: the letter o stands at 4 and 8, W at 7,
    // and the length is 12.
    QorvString* text = Str("Hello, World");
    EXPECT_EQ(System_String_get_Length(text, nullptr), 12);
    EXPECT_EQ(System_String_get_Item(text, 4, nullptr), u'o');
    EXPECT_EQ(Text(System_String_Substring_Int32_Int32(text, 7, 5, nullptr)), u"World");
    EXPECT_EQ(System_String_IndexOf_String(text, Str("World"), nullptr), 7);
    // The search starts at 5, past the first o, and the result still counts from the start of the
    // string.
    EXPECT_EQ(System_String_IndexOf_Char_Int32(text, u'o', 5, nullptr), 8);
    // The number 5 is StringComparison.OrdinalIgnoreCase.
    EXPECT_EQ(System_String_IndexOf_String_System_StringComparison(text, Str("WORLD"), 5, nullptr), 7);
    EXPECT_EQ(System_String_IndexOf_String(text, Str(""), nullptr), 0);
    // The literal is split after the byte 9F because the following e would otherwise be read as
    // another hexadecimal digit. The sharp s stays as it is: invariant mapping goes unit by unit
    // and does not expand it to SS.
    EXPECT_EQ(Text(System_String_ToUpperInvariant(Str("stra\xC3\x9F"
                                                      "e \xC3\xA9t\xC3\xA9"),
                                                  nullptr)),
              u"STRA\u00DFE \u00C9T\u00C9");
    EXPECT_EQ(Text(System_String_Replace_String_String(text, Str("o"), Str("0"), nullptr)), u"Hell0, W0rld");
    EXPECT_EQ(Text(System_String_Trim(Str(" \t x y \n"), nullptr)), u"x y");
    EXPECT_EQ(Text(System_String_PadLeft_Int32_Char(Str("7"), 3, u'0', nullptr)), u"007");

    QorvArray* parts = System_String_Split_CharArray(Str("a,,b"), nullptr, nullptr);
    EXPECT_EQ(parts->maxLength, 1); // no separators given: white space
    // Now the comma is given as a separator, so the same text splits into three parts and the
    // empty one between the commas is kept.
    QorvArray* separators = vm::Array::NewFromElementClass(qorv_defaults.charClass, 1);
    vm::Array::Element<char16_t>(separators, 0) = u',';
    parts = System_String_Split_CharArray(Str("a,,b"), separators, nullptr);
    ASSERT_EQ(parts->maxLength, 3);
    EXPECT_EQ(Text(vm::Array::Element<QorvString*>(parts, 1)), u"");
    // Joining puts the separator around the empty part too, which gives two plus signs in a row.
    EXPECT_EQ(Text(System_String_Join(Str("+"), parts, nullptr)), u"a++b");

    // Ordinal order by code unit; the culture's order puts "a" before "B" and lower case first.
    EXPECT_LT(System_String_CompareOrdinal(Str("B"), Str("a"), nullptr), 0);
    EXPECT_EQ(System_String_Compare_String_String(Str("a"), Str("B"), nullptr), -1);
    EXPECT_EQ(System_String_Compare_String_String(Str("a"), Str("A"), nullptr), -1);
    EXPECT_EQ(System_String_Compare_String_String_Boolean(Str("a"), Str("A"), true, nullptr), 0);
    // Null sorts before every string, even the empty one, and does not raise.
    EXPECT_EQ(System_String_Compare_String_String(nullptr, Str(""), nullptr), -1);
    EXPECT_TRUE(System_String_op_Equality(Str("same"), Str("same"), nullptr));
    // An object of another class is simply unequal; the cast inside must not raise.
    EXPECT_FALSE(System_String_Equals_Object(text, Box(qorv_defaults.int32Class, int32_t{1}), nullptr));
    // Equal texts must hash alike, or they would not be found again as dictionary keys.
    EXPECT_EQ(System_String_GetHashCode(Str("same"), nullptr),
              System_String_GetHashCode(Str("same"), nullptr));

    // Start 13 lies past the length of 12 and is blamed on startIndex although the length asked
    // for is zero. In the last row the start is valid, but 10 + 3 = 13 runs past the end, so
    // length is blamed.
    const struct
    {
        int32_t start, length;
        const char* parameter;
    } outOfRange[] = {{-1, 1, "startIndex"}, {13, 0, "startIndex"}, {0, -1, "length"}, {10, 3, "length"}};
    for (const auto& c : outOfRange)
    {
        QorvException* exception =
            Raised([&] { System_String_Substring_Int32_Int32(text, c.start, c.length, nullptr); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ClassName(&exception->object), "System.ArgumentOutOfRangeException");
        // Reads the paramName field directly instead of searching the message, so the test pins
        // the parameter and not the wording.
        EXPECT_EQ(Text(reinterpret_cast<QorvArgumentException*>(exception)->paramName),
                  std::u16string(c.parameter, c.parameter + strlen(c.parameter)));
    }
    // Index 12 equals the length and is the first one outside the string.
    QorvException* index = Raised([&] { System_String_get_Item(text, 12, nullptr); });
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(ClassName(&index->object), "System.IndexOutOfRangeException");
    // The generated function is called directly with a null receiver, so it must check the
    // receiver itself and raise a managed exception rather than fault.
    QorvException* null = Raised([&] { System_String_get_Length(nullptr, nullptr); });
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(ClassName(&null->object), "System.NullReferenceException");
}

// Order, equality and joining of long texts whose first difference lies before, at and after
// the edges of the blocks that comparison passes over at once, against a unit-by-unit reading
// of the same rules: ordinal order by code unit, the culture's order (case-insensitive first,
// then lower case first), and case-insensitive ordinal order over upper-cased units.
TEST_F(MscorlibTest, StringOrderEqualityAndJoiningAgreeWithAUnitByUnitReading)
{
    // The values match the managed StringComparison enumeration, whose members the generated
    // functions take as plain integers.
    enum : int32_t
    {
        kOrdinal = 4,
        kOrdinalIgnoreCase = 5,
    };
    auto sign = [](int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    // Returns the difference of the first unequal units, or of the lengths when one text is a
    // prefix of the other. CompareOrdinal is held to this exact number below, while the other
    // comparisons are held to its sign.
    auto ordinal = [](std::u16string_view a, std::u16string_view b)
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                return int32_t(a[i]) - int32_t(b[i]);
        return int32_t(a.size()) - int32_t(b.size());
    };
    // Uses the managed mapping itself, so this model checks the order and block handling of the
    // comparisons, not the contents of the case tables.
    auto lower = [](const std::u16string& text)
    {
        return Text(
            System_String_ToLowerInvariant(vm::String::NewUtf16(text.data(), int32_t(text.size())), nullptr));
    };
    auto upper = [](const std::u16string& text)
    {
        return Text(
            System_String_ToUpperInvariant(vm::String::NewUtf16(text.data(), int32_t(text.size())), nullptr));
    };
    auto culture = [&](const std::u16string& a, const std::u16string& b, bool ignoreCase)
    {
        // The whole texts are compared in lower case first, so a letter difference far into the
        // text outweighs a case difference at its start.
        const int32_t folded = sign(ordinal(lower(a), lower(b)));
        if (folded != 0 || ignoreCase)
            return folded;
        // Reached only when the lowered texts are equal. Mapping keeps the length, so b[i] exists
        // for each index of a.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return lower(std::u16string(1, a[i]))[0] == a[i] ? -1 : 1;
        return 0;
    };
    auto managed = [](const std::u16string& text)
    { return vm::String::NewUtf16(text.data(), int32_t(text.size())); };

    // Letters of both cases, Latin Extended-A pairs and a sharp s.
    std::u16string base;
    // Gives 70 units that start a, B, c. Index 3 holds 0x106, an upper-case letter outside ASCII,
    // index 5 a sharp s, and this repeats every seven units, so fast ASCII handling is broken off
    // again and again.
    for (int i = 0; i < 70; ++i)
        base += i % 7 == 3   ? char16_t(0x100 + 2 * (i % 20))
                : i % 7 == 5 ? u'\u00DF'
                             : char16_t((i % 2 ? u'A' : u'a') + i % 26);
    // The prefixes of 33 and 64 units test texts that end just after or exactly on a power-of-two
    // edge, with no differing unit before the end.
    std::vector<std::u16string> variants = {base, base.substr(0, 33), base.substr(0, 64), u""};
    // A unit without a partner comes back unchanged. This happens at index 33, a sharp s, so that
    // case variant equals the base and serves as an equal pair.
    auto otherCase = [&](char16_t c)
    {
        const char16_t up = upper(std::u16string(1, c))[0];
        return up != c ? up : lower(std::u16string(1, c))[0];
    };
    // The positions surround 16, 32 and 64 and include the first and last unit, so a difference
    // falls on both sides of each such edge.
    for (size_t at : {0, 15, 16, 17, 31, 32, 33, 63, 64, 69})
    {
        std::u16string caseOnly = base, other = base, lowerFirst = base;
        caseOnly[at] = otherCase(base[at]);
        // For most positions this makes another letter. At 17 the unit 0x122 becomes 0x123, its
        // own lower-case partner, so there the variant differs only in case.
        other[at] = char16_t(base[at] + 1);
        lowerFirst[at] = u'a';
        variants.push_back(caseOnly);
        variants.push_back(other);
        variants.push_back(lowerFirst);
        // A case difference before a letter difference.
        if (at > 0)
        {
            // The unit at 0 now differs only in case and the one at the tested position still
            // differs by one, so an ordinal and a culture comparison may decide at different
            // places. Position 0 is left out because the same unit would be overwritten.
            other[0] = otherCase(base[0]);
            variants.push_back(other);
        }
    }
    // Four starting texts, three variants for ten positions and nine mixed ones make 43, so 1849
    // ordered pairs are compared, with both directions and each text against itself.
    for (const std::u16string& a : variants)
        for (const std::u16string& b : variants)
        {
            // Two managed strings are made even when a and b are the same variant, so equality has
            // to come from the contents.
            QorvString* x = managed(a);
            QorvString* y = managed(b);
            // Attaches the lengths and the place of the first difference to every failure in this
            // pass; the texts themselves would be hard to tell apart.
            SCOPED_TRACE(testing::Message()
                         << "lengths " << a.size() << " and " << b.size() << ", first difference at "
                         << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
            EXPECT_EQ(System_String_CompareOrdinal(x, y, nullptr), ordinal(a, b));
            EXPECT_EQ(System_String_Compare_String_String_System_StringComparison(x, y, kOrdinal, nullptr),
                      sign(ordinal(a, b)));
            // Case-insensitive ordinal order folds to upper case, whereas the culture model above
            // folds to lower case.
            EXPECT_EQ(System_String_Compare_String_String_System_StringComparison(x, y, kOrdinalIgnoreCase,
                                                                                  nullptr),
                      sign(ordinal(upper(a), upper(b))));
            EXPECT_EQ(System_String_Compare_String_String(x, y, nullptr), culture(a, b, false));
            EXPECT_EQ(System_String_Compare_String_String_Boolean(x, y, true, nullptr), culture(a, b, true));
            EXPECT_EQ(System_String_op_Equality(x, y, nullptr), a == b);
            EXPECT_EQ(System_String_Equals_String_System_StringComparison(x, y, kOrdinalIgnoreCase, nullptr),
                      upper(a) == upper(b));
            EXPECT_EQ(Text(System_String_Concat_String_String(x, y, nullptr)), a + b);
        }

    // Joins pieces of 70 and 33 units with null or empty ones between them, so later pieces land
    // at uneven offsets and an absent piece must not shift them.
    QorvString* x = managed(base);
    QorvString* y = managed(variants[1]);
    EXPECT_EQ(Text(System_String_Concat_String_String_String(x, nullptr, y, nullptr)), base + variants[1]);
    EXPECT_EQ(Text(System_String_Concat_String_String_String_String(y, x, Str(""), y, nullptr)),
              variants[1] + base + variants[1]);
    // This compares pointers: with nothing to join the result must be the shared empty string, not
    // a new object of length zero.
    EXPECT_EQ(System_String_Concat_String_String_String(nullptr, Str(""), nullptr, nullptr),
              vm::String::Empty());
    // Element 1 is never assigned. New arrays start with null elements, and Concat must skip that
    // gap.
    QorvArray* parts = vm::Array::NewFromElementClass(qorv_defaults.stringClass, 4);
    vm::Array::Element<QorvString*>(parts, 0) = y;
    vm::Array::Element<QorvString*>(parts, 2) = x;
    vm::Array::Element<QorvString*>(parts, 3) = y;
    EXPECT_EQ(Text(System_String_Concat_StringArray(parts, nullptr)), variants[1] + base + variants[1]);
    // With these cleared every element is null, and the array overload must also return the shared
    // empty string.
    vm::Array::Element<QorvString*>(parts, 0) = nullptr;
    vm::Array::Element<QorvString*>(parts, 2) = nullptr;
    vm::Array::Element<QorvString*>(parts, 3) = nullptr;
    EXPECT_EQ(System_String_Concat_StringArray(parts, nullptr), vm::String::Empty());
}

// String comparisons map ASCII units inline, on the promise that the invariant culture's tables
// change only A-Z and a-z below 0x80.
TEST_F(MscorlibTest, InvariantCaseTablesChangeOnlyAsciiLettersBelow0x80)
{
    // Walks all 128 ASCII units, so the neighbours of the letter ranges, such as @ and [, are
    // proved unchanged too.
    for (char16_t c = 0; c < 0x80; ++c)
    {
        const bool upperLetter = c >= u'A' && c <= u'Z';
        const bool lowerLetter = c >= u'a' && c <= u'z';
        // The two cases lie 32 apart, as with A at 65 and a at 97. The sum is an int, so it is
        // cast back to one unit, and the index is printed as a number because many of these units
        // are not printable.
        EXPECT_EQ(corlib::ToLowerInvariant(c), upperLetter ? char16_t(c + 32) : c) << int(c);
        EXPECT_EQ(corlib::ToUpperInvariant(c), lowerLetter ? char16_t(c - 32) : c) << int(c);
    }
}

TEST_F(MscorlibTest, StringBuilderGrowsAndFormats)
{
    // Only allocates; the constructor call on the next line sets up the builder before anything is
    // appended.
    auto* builder = codegen::New<System_Text_StringBuilder_t>(qorv_defaults.stringBuilderClass);
    System_Text_StringBuilder_ctor(builder, nullptr);
    // Appends one digit a hundred times, so text already written must survive whenever the buffer
    // is replaced by a larger one.
    for (int32_t i = 0; i < 100; ++i)
        System_Text_StringBuilder_Append_Int32(builder, i % 10, nullptr);
    // AppendFormat takes its arguments as an object array, so the double has to be boxed to be
    // stored in it.
    QorvArray* arguments = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 1);
    vm::Array::Element<QorvObject*>(arguments, 0) = Box(qorv_defaults.doubleClass, 0.5);
    System_Text_StringBuilder_AppendFormat(builder, Str("<{0:P0}>"), arguments, nullptr);
    const std::u16string text = Text(System_Text_StringBuilder_ToString(builder, nullptr));
    // Fatal, because substr(100) below would throw on a shorter text. The 100 digits are followed
    // by the six units of <50 %>.
    ASSERT_EQ(text.size(), 100u + 6u);
    EXPECT_EQ(text.substr(0, 12), u"012345678901");
    EXPECT_EQ(text.substr(100), u"<50 %>");
    // Setting a smaller length cuts the text at the end and keeps its first three digits.
    System_Text_StringBuilder_set_Length(builder, 3, nullptr);
    EXPECT_EQ(Text(System_Text_StringBuilder_ToString(builder, nullptr)), u"012");
}

TEST_F(MscorlibTest, MathRoundsHalvesToEvenAndChecksOverflow)
{
    // Exact halves go to the even neighbour, so both 1.5 and 2.5 give 2, and -3.5 gives -4. Values
    // just beside a half go to the nearest integer. Number formatting differs on purpose of rule:
    // F0 writes 2.5 as 3.
    const struct
    {
        double value, rounded;
    } halves[] = {{0.5, 0.0},   {1.5, 2.0},    {2.5, 2.0},   {-2.5, -2.0},
                  {-3.5, -4.0}, {2.4999, 2.0}, {2.5001, 3.0}};
    for (const auto& c : halves)
        EXPECT_EQ(System_Math_Round_Double(c.value, nullptr), c.rounded) << c.value;
    // 1.005 has no exact binary form and is stored slightly below that value, so rounding to two
    // digits goes down to 1.00 and no tie arises.
    EXPECT_DOUBLE_EQ(System_Math_Round_Double_Int32(1.005, 2, nullptr), 1.0);
    EXPECT_DOUBLE_EQ(System_Math_Round_Double_Int32(2.675, 1, nullptr), 2.7);
    EXPECT_EQ(System_Math_Max_Int32_Int32(-3, 4, nullptr), 4);
    // NaN wins over an ordinary number. A plain less-than test would not ensure this, since every
    // ordered comparison with NaN is false.
    EXPECT_TRUE(std::isnan(System_Math_Min_Double_Double(1.0, NAN, nullptr)));
    EXPECT_EQ(System_Math_Sign_Double(-0.5, nullptr), -1);
    // The positive value would be 2147483648, one more than an int can hold, so Abs must raise
    // instead of returning the negative number.
    QorvException* overflow = Raised([] { System_Math_Abs_Int32(INT32_MIN, nullptr); });
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(ClassName(&overflow->object), "System.OverflowException");
    EXPECT_EQ(Message(overflow), u"Negation of the minimum value of a twos complement number is invalid.");
    // NaN is neither negative, zero nor positive, so no sign can be returned.
    QorvException* nan = Raised([] { System_Math_Sign_Double(NAN, nullptr); });
    ASSERT_NE(nan, nullptr);
    EXPECT_EQ(ClassName(&nan->object), "System.ArithmeticException");
}

TEST_F(MscorlibTest, ArraysBoxTheirElementsAndRefuseWrongTypes)
{
    QorvArray* numbers = vm::Array::NewFromElementClass(qorv_defaults.int32Class, 4);
    // The runtime's and the generated array structure describe the same object; no copy is made by
    // the cast.
    auto* array = reinterpret_cast<System_Array_t*>(numbers);
    // The value comes before the index in SetValue, and the boxed int is unpacked into the
    // element.
    System_Array_SetValue_Object_Int32(array, Box(qorv_defaults.int32Class, int32_t{9}), 2, nullptr);
    // Elements of this array are raw ints, so GetValue has to return a box whose class is the
    // element class.
    QorvObject* element = System_Array_GetValue_Int32(array, 2, nullptr);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(element)), 9);
    // A separate box is searched for, so the match has to be made by value. The elements before
    // index 2 are still zero.
    EXPECT_EQ(System_Array_IndexOf(array, Box(qorv_defaults.int32Class, int32_t{9}), nullptr), 2);
    // The upper bound is the last valid index, 3 for four elements; the 0 names the dimension.
    EXPECT_EQ(System_Array_GetUpperBound(array, 0, nullptr), 3);

    // A string cannot be unboxed to an int, so the element type must be checked before anything is
    // written.
    QorvException* wrongType =
        Raised([&] { System_Array_SetValue_Object_Int32(array, &Str("nine")->object, 0, nullptr); });
    ASSERT_NE(wrongType, nullptr);
    EXPECT_EQ(ClassName(&wrongType->object), "System.InvalidCastException");
    QorvException* outside = Raised([&] { System_Array_GetValue_Int32(array, 4, nullptr); });
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(ClassName(&outside->object), "System.IndexOutOfRangeException");

    // Copying between reference arrays checks each element against the destination's type.
    QorvArray* objects = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 2);
    vm::Array::Element<QorvObject*>(objects, 0) = &Str("text")->object;
    vm::Array::Element<QorvObject*>(objects, 1) = Box(qorv_defaults.int32Class, int32_t{1});
    QorvArray* strings = vm::Array::NewFromElementClass(qorv_defaults.stringClass, 2);
    QorvException* mismatch = Raised(
        [&]
        {
            System_Array_Copy_System_Array_System_Array_Int32(reinterpret_cast<System_Array_t*>(objects),
                                                              reinterpret_cast<System_Array_t*>(strings), 2,
                                                              nullptr);
        });
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(ClassName(&mismatch->object), "System.InvalidCastException");
    EXPECT_EQ(vm::Array::Element<QorvString*>(strings, 0), nullptr)
        << "nothing is copied when one element fails";
    // The same arrays with a length of 1 succeed, because only the string lies within the copied
    // range.
    System_Array_Copy_System_Array_System_Array_Int32(reinterpret_cast<System_Array_t*>(objects),
                                                      reinterpret_cast<System_Array_t*>(strings), 1, nullptr);
    EXPECT_EQ(Text(vm::Array::Element<QorvString*>(strings, 0)), u"text");
}

} // namespace

} // namespace qorv::corlib::test

namespace qorv::corlib::test
{

// Checks that a managed event made by the runtime carries a usable native handle, for both initial
// states.
TEST_F(MscorlibTest, ManualResetEventsGiveTheRuntimeTheirNativeHandle)
{
    // The runtime makes the wait handle of an asynchronous result with the one-argument
    // constructor and waits on the handle it finds in the event's fields.
    for (bool initialState : {false, true})
    {
        QorvObject* event = vm::WaitHandle::NewManualResetEvent(initialState);
        ASSERT_NE(event, nullptr);
        os::Handle* handle = vm::WaitHandle::GetPlatformHandle(event);
        ASSERT_NE(handle, nullptr) << "initial state " << initialState;
        // A wait of zero returns at once, so its result simply shows whether the event was made in
        // the signalled state.
        EXPECT_EQ(handle->Wait(0), initialState);
        EXPECT_TRUE(handle->Signal());
        // Manual reset: a set event stays set for every waiter.
        EXPECT_TRUE(handle->Wait(0));
        // The second wait proves that the first did not consume the signal, as it would with an
        // event that resets itself.
        EXPECT_TRUE(handle->Wait(0));
    }
}

} // namespace qorv::corlib::test
