// The test program generated at build time from Tests/Managed (the Shapes assembly over a small
// core library): its hand-written bodies run through the registration's method pointers and
// through the invokers, with the runtime started on the generated metadata.
#include <gtest/gtest.h>
#include <barrier>
#include <cmath>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Shapes/GenericInstances.h"
#include "Shapes/Point.h"
#include "Shapes/Registry.h"
#include "Shapes/Shape.h"
#include "Shapes/Square.h"
#include "Shapes/Circle.h"
#include "Shapes/Counter.h"
#include "Shapes/Measure.h"
#include "Shapes/Probe.h"
#include "Shapes/BadgeAttribute.h"
#include "Shapes/Decorated.h"
#include "Shapes/Extent.h"
#include "Shapes/Span.h"
#include "Shapes/Ticker.h"
#include "Shapes/Tint.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "mscorlib/Exception.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

void QorvRegisterProgram();
extern const QorvCodeRegistration g_QorvCodeRegistration;
extern const QorvMetadataRegistration g_QorvMetadataRegistration;

namespace qorv::gen::test
{

namespace
{

using vm::Class;
using vm::Runtime;

std::u16string Text(QorvString* s)
{
    return s == nullptr ? u"(null)" : std::u16string(s->chars, s->length);
}

class GeneratedProgramTest : public qorv::test::ScriptRuntimeTest
{
protected:
    // The metadata lives at "<generated folder>/Metadata/global-metadata.dat".
    GeneratedProgramTest() : ScriptRuntimeTest(QORVGEN_TEST_METADATA, &QorvRegisterProgram) {}

    static QorvClass* ClassOf(const char* assembly, const char* ns, const char* name)
    {
        const QorvAssembly* a = vm::Assembly::Load(assembly);
        if (a == nullptr)
            return nullptr;
        QorvClass* klass = Class::FromName(vm::Assembly::GetImage(a), ns, name);
        if (klass != nullptr)
            Class::Init(klass);
        return klass;
    }
    static QorvClass* Shapes(const char* name) { return ClassOf("Shapes.dll", "Shapes", name); }

    static const QorvMethod* MethodOf(QorvClass* klass, const char* name, int32_t parameters)
    {
        return klass == nullptr ? nullptr : Class::GetMethodFromName(klass, name, parameters);
    }

    static QorvObject* Invoke(const QorvMethod* method, void* object, void** arguments,
                              QorvException** exception)
    {
        *exception = nullptr;
        return Runtime::Invoke(method, object, arguments, exception);
    }

    // A new Square or Circle, its constructor run through its invoker.
    static QorvObject* NewShape(const char* name, double size)
    {
        QorvClass* klass = Shapes(name);
        QorvObject* object = vm::Object::New(klass);
        void* arguments[] = {&size};
        QorvException* exception = nullptr;
        Invoke(MethodOf(klass, ".ctor", 1), object, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        return object;
    }
};

TEST_F(GeneratedProgramTest, MethodPointersAreTheHandWrittenBodiesInCodeIndexOrder)
{
    QorvClass* registry = Shapes("Registry");
    ASSERT_NE(registry, nullptr);
    const QorvMethod* sum = MethodOf(registry, "Sum", 1);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->methodPointer, reinterpret_cast<QorvMethodPointer>(&Shapes_Registry_Sum));
    const QorvMethod* makePoint = MethodOf(registry, "MakePoint", 2);
    ASSERT_NE(makePoint, nullptr);
    EXPECT_EQ(makePoint->methodPointer, reinterpret_cast<QorvMethodPointer>(&Shapes_Registry_MakePoint));
    // Every method pointer of the registration is a body (none is left null).
    for (uint32_t i = 0; i < g_QorvCodeRegistration.methodPointersCount; ++i)
        EXPECT_NE(g_QorvCodeRegistration.methodPointers[i], nullptr) << "code index " << i;

    // Called through the pointer with its real signature.
    const Shapes_Point_t point = {3, 4};
    using SumFunction = int32_t (*)(Shapes_Point_t, const QorvMethod*);
    EXPECT_EQ(reinterpret_cast<SumFunction>(sum->methodPointer)(point, sum), 7);
}

TEST_F(GeneratedProgramTest, InvokersBoxValueResultsAndPassReferencesThrough)
{
    QorvClass* registry = Shapes("Registry");
    QorvException* exception = nullptr;

    // int Sum(Point): a struct argument by address, the int result boxed as System.Int32.
    Shapes_Point_t point = {20, 22};
    void* sumArguments[] = {&point};
    QorvObject* boxedSum = Invoke(MethodOf(registry, "Sum", 1), nullptr, sumArguments, &exception);
    ASSERT_NE(boxedSum, nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_STREQ(boxedSum->klass->name, "Int32");
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(boxedSum)), 42);

    // Point MakePoint(int, int): a struct result boxed in Shapes.Point.
    int32_t x = -5, y = 9;
    void* makeArguments[] = {&x, &y};
    QorvObject* boxedPoint = Invoke(MethodOf(registry, "MakePoint", 2), nullptr, makeArguments, &exception);
    ASSERT_NE(boxedPoint, nullptr);
    EXPECT_EQ(boxedPoint->klass, Shapes("Point"));
    const Shapes_Point_t made = *static_cast<Shapes_Point_t*>(vm::Object::Unbox(boxedPoint));
    EXPECT_EQ(made.x, -5);
    EXPECT_EQ(made.y, 9);

    // An instance method of a struct: `object` is the address of the value.
    QorvObject* lengthSquared =
        Invoke(MethodOf(Shapes("Point"), "LengthSquared", 0), &point, nullptr, &exception);
    ASSERT_NE(lengthSquared, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(lengthSquared)), 20 * 20 + 22 * 22);

    // void gives null; a reference result comes back as the object itself.
    QorvObject* square = NewShape("Square", 2.0);
    QorvObject* described = Invoke(MethodOf(Shapes("Square"), "Describe", 0), square, nullptr, &exception);
    EXPECT_EQ(Text(reinterpret_cast<QorvString*>(described)), u"a square \u25A1");
}

TEST_F(GeneratedProgramTest, StringLiteralsResolveOnceThroughTheUsageLists)
{
    const QorvMethod* greeting = MethodOf(Shapes("Registry"), "Greeting", 0);
    QorvException* exception = nullptr;
    QorvObject* first = Invoke(greeting, nullptr, nullptr, &exception);
    QorvObject* second = Invoke(greeting, nullptr, nullptr, &exception);
    EXPECT_EQ(Text(reinterpret_cast<QorvString*>(first)), u"hello from \"Shapes\"");
    EXPECT_EQ(first, second) << "a literal is one string object";
    // The static counter of Registry counts both calls.
    QorvClass* registry = Shapes("Registry");
    EXPECT_EQ(static_cast<Shapes_Registry_StaticFields*>(registry->staticFields)->calls, 2);
}

TEST_F(GeneratedProgramTest, VirtualAndInterfaceCallsReachTheOverrides)
{
    QorvObject* square = NewShape("Square", 3.0);
    QorvObject* circle = NewShape("Circle", 1.0);
    Shapes_Circle_t* c = reinterpret_cast<Shapes_Circle_t*>(circle);
    EXPECT_EQ(c->radius, 1.0);
    EXPECT_EQ(c->quality, 7);
    EXPECT_EQ(Text(c->name), u"circle");

    QorvException* exception = nullptr;
    void* both[] = {square, circle};
    QorvObject* total = Invoke(MethodOf(Shapes("Registry"), "TotalArea", 2), nullptr, both, &exception);
    ASSERT_NE(total, nullptr);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(vm::Object::Unbox(total)), 9.0 + 3.0);

    void* one[] = {circle};
    QorvObject* area =
        Invoke(MethodOf(Shapes("Registry"), "AreaThroughInterface", 1), nullptr, one, &exception);
    ASSERT_NE(area, nullptr);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(vm::Object::Unbox(area)), 3.0);

    // Circle keeps Shape's Describe, which returns the name.
    EXPECT_EQ(Text(qorv::codegen::CallVirtual<QorvString*>(circle, Shapes_Shape_Describe_Slot)), u"circle");
    EXPECT_EQ(Text(qorv::codegen::CallVirtual<QorvString*>(square, Shapes_Shape_Describe_Slot)),
              u"a square \u25A1");
}

TEST_F(GeneratedProgramTest, TheClassConstructorRunsBeforeTheFirstStaticAccess)
{
    // The constructor of Shape counts through Shape's statics, which runs the class
    // constructor (setting 100) first.
    NewShape("Square", 1.0);
    const int32_t before = Shapes_Shape_Statics(Shapes("Shape"))->created;
    EXPECT_GE(before, 101);
    NewShape("Circle", 1.0);
    EXPECT_EQ(Shapes_Shape_Statics(Shapes("Shape"))->created, before + 1);
}

TEST_F(GeneratedProgramTest, GenericInstanceCodeRunsWithItsOwnLayout)
{
    QorvClass* registry = Shapes("Registry");
    QorvField* field = Class::GetFieldFromName(registry, "last");
    ASSERT_NE(field, nullptr);
    QorvClass* holderClass = Class::FromType(field->type);
    ASSERT_NE(holderClass, nullptr);
    Class::Init(holderClass);
    EXPECT_EQ(holderClass->instanceSize, sizeof(Shapes_Holder_1_Shapes_Square_t));

    QorvObject* holder = vm::Object::New(holderClass);
    QorvObject* square = NewShape("Square", 5.0);
    const QorvMethod* put = MethodOf(holderClass, "Put", 1);
    const QorvMethod* get = MethodOf(holderClass, "Get", 0);
    ASSERT_NE(put, nullptr);
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(put->methodPointer, reinterpret_cast<QorvMethodPointer>(&Shapes_Holder_1_Put_Shapes_Square));
    QorvException* exception = nullptr;
    void* arguments[] = {square};
    Invoke(put, holder, arguments, &exception);
    EXPECT_EQ(Invoke(get, holder, nullptr, &exception), square);
    EXPECT_EQ(reinterpret_cast<Shapes_Holder_1_Shapes_Square_t*>(holder)->puts, 1);
}

TEST_F(GeneratedProgramTest, ARestartKeepsNoGenericInstanceClassOfTheFirstRun)
{
    // Registry.last is a Holder<Square>, whose generic instance record belongs to the
    // registration tables and so outlives the runtime.
    QorvField* field = Class::GetFieldFromName(Shapes("Registry"), "last");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(Class::FromType(field->type), nullptr);

    qorv::test::StopScriptRuntime();
    for (int32_t i = 0; i < g_QorvMetadataRegistration.genericClassesCount; ++i)
        if (const QorvGenericClass* record = g_QorvMetadataRegistration.genericClasses[i])
        {
            EXPECT_EQ(record->cachedClass, nullptr)
                << "generic instance record " << i << " keeps a freed class";
        }

    ASSERT_TRUE(qorv::test::StartScriptRuntime(QORVGEN_TEST_METADATA, &QorvRegisterProgram));
    field = Class::GetFieldFromName(Shapes("Registry"), "last");
    ASSERT_NE(field, nullptr);
    QorvClass* holderClass = Class::FromType(field->type);
    ASSERT_NE(holderClass, nullptr);
    EXPECT_EQ(holderClass->image, Shapes("Registry")->image);
    const QorvMethod* put = MethodOf(holderClass, "Put", 1);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->declaringClass, holderClass);
    EXPECT_EQ(put->methodPointer, reinterpret_cast<QorvMethodPointer>(&Shapes_Holder_1_Put_Shapes_Square));
}

// System.TypedReference is declared as a struct of two pointers, but the runtime knows it by its
// own element type, which has no value size.
TEST_F(GeneratedProgramTest, TypedReferenceStandsForItsOwnElementType)
{
    QorvClass* typedReference = qorv_defaults.typedReferenceClass;
    ASSERT_NE(typedReference, nullptr);
    EXPECT_EQ(int(typedReference->byValueType->type), int(kQorvTypeTypedByRef));
    EXPECT_EQ(Class::FromType(typedReference->byValueType), typedReference);
    EXPECT_EQ(Class::GetValueSize(typedReference), 0xFFFFFFFFu);
}

TEST_F(GeneratedProgramTest, AnExceptionThrownInABodyComesBackThroughTheInvoke)
{
    QorvString* message = vm::String::New("out of shapes");
    void* arguments[] = {message};
    QorvException* exception = nullptr;
    QorvObject* result = Invoke(MethodOf(Shapes("Registry"), "Fail", 1), nullptr, arguments, &exception);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "Exception");
    EXPECT_EQ(exception->message, message);
}

TEST_F(GeneratedProgramTest, ARestartedRuntimeResolvesTheUsagesAgain)
{
    const QorvMethod* greeting = MethodOf(Shapes("Registry"), "Greeting", 0);
    QorvException* exception = nullptr;
    Invoke(greeting, nullptr, nullptr, &exception);

    // The class records of the first run are gone; the slots must not point at them.
    qorv::test::StopScriptRuntime();
    ASSERT_TRUE(qorv::test::StartScriptRuntime(QORVGEN_TEST_METADATA, &QorvRegisterProgram));
    QorvClass* registry = Shapes("Registry");
    greeting = MethodOf(registry, "Greeting", 0);
    QorvObject* text = Invoke(greeting, nullptr, nullptr, &exception);
    EXPECT_EQ(Text(reinterpret_cast<QorvString*>(text)), u"hello from \"Shapes\"");
    EXPECT_EQ(static_cast<Shapes_Registry_StaticFields*>(registry->staticFields)->calls, 1)
        << "the call counted in the new run's static fields";
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// Delegates: the generated constructor, Invoke and System.Delegate's Combine and Remove.
class GeneratedDelegateTest : public GeneratedProgramTest
{
protected:
    void SetUp() override
    {
        GeneratedProgramTest::SetUp();
        counter = Shapes("Counter");
        measure = Shapes("Measure");
        ASSERT_NE(counter, nullptr);
        ASSERT_NE(measure, nullptr);
        plain = NewCounter("Counter", 5);
        loud = NewCounter("LoudCounter", 7);
    }

    int32_t& Trace() { return static_cast<Shapes_Counter_StaticFields*>(counter->staticFields)->trace; }

    static Shapes_Counter_t* NewCounter(const char* name, int32_t scale)
    {
        QorvClass* klass = Shapes(name);
        QorvObject* object = vm::Object::New(klass);
        void* arguments[] = {&scale};
        QorvException* exception = nullptr;
        Invoke(MethodOf(klass, ".ctor", 1), object, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        return reinterpret_cast<Shapes_Counter_t*>(object);
    }

    // `new <klass>(target, method)` as converted code makes it.
    static QorvObject* NewDelegate(QorvClass* klass, void* target, const QorvMethod* targetMethod)
    {
        QorvObject* d = vm::Object::New(klass);
        QorvObject* targetObject = static_cast<QorvObject*>(target);
        intptr_t record = reinterpret_cast<intptr_t>(targetMethod);
        void* arguments[] = {targetObject, &record};
        QorvException* exception = nullptr;
        Invoke(MethodOf(klass, ".ctor", 2), d, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        return d;
    }

    // The integer a boxed result holds, or -1 for null.
    static int32_t Int(QorvObject* boxed)
    {
        return boxed == nullptr ? -1 : *static_cast<int32_t*>(vm::Object::Unbox(boxed));
    }

    QorvClass* counter = nullptr;
    QorvClass* measure = nullptr;
    Shapes_Counter_t* plain = nullptr;
    Shapes_Counter_t* loud = nullptr;
};

TEST_F(GeneratedDelegateTest, AnEventCallsItsStaticInstanceAndVirtualTargetsInOrderUntilOneIsRemoved)
{
    QorvException* exception = nullptr;
    void* subscribe[] = {plain, loud};
    Invoke(MethodOf(counter, "Subscribe", 2), nullptr, subscribe, &exception);
    ASSERT_EQ(exception, nullptr);
    QorvObject* event = reinterpret_cast<QorvObject*>(plain->measured);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->klass, measure);

    // Through the runtime's invoke entry: Twice, plain's Apply, then LoudCounter's override (the
    // delegate named Counter.Apply on a LoudCounter); the result is the last target's.
    const QorvMethod* invoke = Runtime::GetDelegateInvoke(measure);
    ASSERT_NE(invoke, nullptr);
    int32_t amount = 3;
    void* arguments[] = {&amount};
    Trace() = 0;
    EXPECT_EQ(Int(qorv_runtime_invoke(invoke, event, arguments, &exception)), 7 * 3 + 1000);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Trace(), 123);

    // With boxed arguments.
    int32_t four = 4;
    QorvArray* boxed = vm::Array::NewFromElementClass(qorv_defaults.objectClass, 1);
    vm::Array::Element<QorvObject*>(boxed, 0) = vm::Object::Box(qorv_defaults.int32Class, &four);
    Trace() = 0;
    EXPECT_EQ(Int(Runtime::InvokeArray(invoke, event, boxed, &exception)), 7 * 4 + 1000);
    EXPECT_EQ(Trace(), 123);
    Trace() = 0;
    EXPECT_EQ(Int(Runtime::DelegateInvoke(event, arguments, &exception)), 7 * 3 + 1000);
    EXPECT_EQ(Trace(), 123);

    // An equal delegate (same target and method) removes plain's Apply; an absent one changes
    // nothing.
    const QorvMethod* apply = MethodOf(counter, "Apply", 1);
    void* removePlain[] = {NewDelegate(measure, plain, apply)};
    void* removeAbsent[] = {NewDelegate(measure, loud, MethodOf(counter, "Offset", 2))};
    Invoke(MethodOf(counter, "remove_Measured", 1), plain, removeAbsent, &exception);
    Invoke(MethodOf(counter, "remove_Measured", 1), plain, removePlain, &exception);
    ASSERT_EQ(exception, nullptr);
    Trace() = 0;
    int32_t two = 2;
    void* fire[] = {&two};
    EXPECT_EQ(Int(Invoke(MethodOf(counter, "Fire", 1), plain, fire, &exception)), 7 * 2 + 1000);
    EXPECT_EQ(Trace(), 13);

    // Removing the other two leaves no delegate: Invoke on null raises NullReferenceException.
    void* removeTwice[] = {NewDelegate(measure, nullptr, MethodOf(counter, "Twice", 1))};
    void* removeLoud[] = {NewDelegate(measure, loud, apply)};
    Invoke(MethodOf(counter, "remove_Measured", 1), plain, removeLoud, &exception);
    EXPECT_NE(plain->measured, nullptr) << "one target left";
    EXPECT_EQ(reinterpret_cast<QorvMulticastDelegate*>(plain->measured)->delegates, nullptr)
        << "a single target is a plain delegate";
    Invoke(MethodOf(counter, "remove_Measured", 1), plain, removeTwice, &exception);
    EXPECT_EQ(plain->measured, nullptr);
    EXPECT_EQ(Invoke(MethodOf(counter, "Fire", 1), plain, fire, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "NullReferenceException");
}

TEST_F(GeneratedDelegateTest, OpenAndClosedTargetsTakeTheirArgumentsInTheRightPlaces)
{
    const QorvMethod* apply = MethodOf(counter, "Apply", 1);
    const QorvMethod* offset = MethodOf(counter, "Offset", 2);

    // Closed over a static method: the target is its first argument.
    auto* bound = reinterpret_cast<Shapes_Measure_t*>(NewDelegate(measure, plain, offset));
    Trace() = 0;
    EXPECT_EQ(Shapes_Measure_Invoke(bound, 3, nullptr), 5 + 3);
    EXPECT_EQ(Trace(), 4);

    // Open over an instance method: the first Invoke argument is the receiver, and a virtual
    // method runs that receiver's override.
    QorvClass* probe = Shapes("Probe");
    auto* open = reinterpret_cast<Shapes_Probe_t*>(NewDelegate(probe, nullptr, apply));
    Trace() = 0;
    EXPECT_EQ(Shapes_Probe_Invoke(open, plain, 2, nullptr), 10);
    EXPECT_EQ(Shapes_Probe_Invoke(open, loud, 2, nullptr), 1014);
    EXPECT_EQ(Trace(), 23);

    // Open over a static method with the same parameters.
    auto* openStatic = reinterpret_cast<Shapes_Probe_t*>(NewDelegate(probe, nullptr, offset));
    EXPECT_EQ(Shapes_Probe_Invoke(openStatic, loud, 1, nullptr), 8);

    // Delegates of different types do not combine.
    QorvException* exception = nullptr;
    void* mixed[] = {bound, open};
    EXPECT_EQ(Invoke(MethodOf(Class::FromName(vm::Class::GetImage(qorv_defaults.delegateClass), "System",
                                              "Delegate"),
                              "Combine", 2),
                     nullptr, mixed, &exception),
              nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "ArgumentException");
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// A value-type instance that embeds another (Band<int> holds a Tuning<int>) compiles whatever the
// order of their names: the embedded one is defined first, and the layouts agree with the runtime's.
TEST_F(GeneratedProgramTest, ValueTypeInstancesFollowTheInstancesTheyEmbed)
{
    static_assert(offsetof(Shapes_Band_1_Int32_t, tuning) == 0);
    static_assert(offsetof(Shapes_Band_1_Int32_t, width) == sizeof(Shapes_Tuning_1_Int32_t));
    Shapes_Registry_StaticFields* statics = Shapes_Registry_Statics(Shapes("Registry"));
    statics->band.tuning.pitch = 7;
    EXPECT_EQ(statics->band.tuning.pitch, 7);
}

// Usage tokens that name members of a closed generic instance (List<int>'s constructor, Add,
// get_Count and field "_size") and a generic method instance (Pick<string>) resolve to the
// instances' own records, whose code is the instances' bodies.
TEST_F(GeneratedProgramTest, UsageTokensReachMembersOfGenericInstancesAndGenericMethods)
{
    QorvClass* registry = Shapes("Registry");
    QorvException* exception = nullptr;
    int32_t count = 5;
    void* collect[] = {&count};
    QorvObject* sum = Invoke(MethodOf(registry, "CollectThrough", 1), nullptr, collect, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(vm::Object::Unbox(sum)), 0 + 1 + 4 + 9 + 16);

    for (bool first : {true, false})
    {
        void* pick[] = {&first};
        QorvObject* picked = Invoke(MethodOf(registry, "PickThrough", 1), nullptr, pick, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(Text(reinterpret_cast<QorvString*>(picked)), first ? u"left" : u"right");
    }
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// Attributes with arguments are constructed when reflection asks for them: the constructor runs
// with a nested type's Type object and an enumeration array, named fields are stored and named
// properties set.
TEST_F(GeneratedProgramTest, AttributesAreConstructedWithTheirArgumentsWhenReflectionAsks)
{
    QorvClass* decorated = Shapes("Decorated");
    QorvClass* badge = Shapes("BadgeAttribute");
    ASSERT_NE(decorated, nullptr);
    ASSERT_NE(badge, nullptr);
    QorvClass* part = nullptr;
    void* cursor = nullptr;
    while (QorvClass* nested = Class::GetNestedTypes(decorated, &cursor))
        if (std::string(nested->name) == "Part")
            part = nested;
    ASSERT_NE(part, nullptr);

    const QorvCustomAttributesCache* onClass =
        vm::Reflection::GetCustomAttributes(&vm::Reflection::GetTypeObject(decorated->byValueType)->object);
    ASSERT_NE(onClass, nullptr);
    ASSERT_EQ(onClass->count, 1);
    ASSERT_EQ(onClass->attributes[0]->klass, badge);
    const auto* attribute = reinterpret_cast<const Shapes_BadgeAttribute_t*>(onClass->attributes[0]);
    EXPECT_EQ(reinterpret_cast<const void*>(attribute->kind),
              vm::Reflection::GetTypeObject(part->byValueType));
    ASSERT_NE(attribute->tints, nullptr);
    EXPECT_EQ(attribute->tints->object.klass->elementClass, Shapes("Tint"));
    ASSERT_EQ(attribute->tints->maxLength, 3);
    const uint8_t tints[] = {Shapes_Tint_Blue, Shapes_Tint_Red, Shapes_Tint_Green};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(vm::Array::Element<uint8_t>(attribute->tints, static_cast<size_t>(i)), tints[i]) << i;
    EXPECT_EQ(attribute->rank, -3);
    QorvException* exception = nullptr;
    QorvObject* label = Invoke(MethodOf(badge, "get_Label", 0), onClass->attributes[0], nullptr, &exception);
    EXPECT_EQ(Text(reinterpret_cast<QorvString*>(label)), u"gold");
    auto* extra = reinterpret_cast<QorvArray*>(attribute->extra);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->object.klass->elementClass, qorv_defaults.doubleClass);
    ASSERT_EQ(extra->maxLength, 2);
    EXPECT_EQ(vm::Array::Element<double>(extra, 0), 1.5);
    EXPECT_EQ(vm::Array::Element<double>(extra, 1), -2.0);
    EXPECT_EQ(
        vm::Reflection::GetCustomAttributes(&vm::Reflection::GetTypeObject(decorated->byValueType)->object),
        onClass)
        << "constructed once";

    // On a method: a generic instance's Type object, an empty array and a boxed char.
    const QorvMethod* marked = MethodOf(decorated, "Marked", 0);
    // (The test core library has no reflection member classes; the method's attribute index is
    // what its reflection object would be asked with.)
    const QorvCustomAttributesCache* onMethod =
        vm::MetadataCache::GetCustomAttributes(marked->customAttributeIndex);
    ASSERT_NE(onMethod, nullptr);
    ASSERT_EQ(onMethod->count, 1);
    const auto* second = reinterpret_cast<const Shapes_BadgeAttribute_t*>(onMethod->attributes[0]);
    const QorvType* holderType = reinterpret_cast<const QorvReflectionType*>(second->kind)->type;
    QorvClass* holder = Class::FromType(holderType);
    ASSERT_NE(holder, nullptr);
    EXPECT_STREQ(holder->name, "Holder`1");
    EXPECT_EQ(second->tints->maxLength, 0);
    ASSERT_NE(second->extra, nullptr);
    EXPECT_EQ(second->extra->klass, qorv_defaults.charClass);
    EXPECT_EQ(*static_cast<char16_t*>(vm::Object::Unbox(second->extra)), u'x');
    EXPECT_EQ(second->label, nullptr);

    // Null arguments, and an enumeration value given for an object boxed in its own class.
    const QorvCustomAttributesCache* onPart =
        vm::Reflection::GetCustomAttributes(&vm::Reflection::GetTypeObject(part->byValueType)->object);
    ASSERT_NE(onPart, nullptr);
    ASSERT_EQ(onPart->count, 1);
    const auto* third = reinterpret_cast<const Shapes_BadgeAttribute_t*>(onPart->attributes[0]);
    EXPECT_EQ(third->kind, nullptr);
    EXPECT_EQ(third->tints, nullptr);
    ASSERT_NE(third->extra, nullptr);
    EXPECT_EQ(third->extra->klass, Shapes("Tint"));
    EXPECT_EQ(*static_cast<uint8_t*>(vm::Object::Unbox(third->extra)), Shapes_Tint_Blue);
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// Four managed threads each add to the thread-static counter, all wait until every one has
// written, then each reads its own count back: one shared block would give every thread the sum
// or the last writer's value. The ordinary static counter sees every addition.
TEST_F(GeneratedProgramTest, AThreadStaticFieldHoldsADifferentValueOnEachManagedThread)
{
    QorvClass* ticker = Shapes("Ticker");
    ASSERT_NE(ticker, nullptr);
    const QorvMethod* tick = MethodOf(ticker, "Tick", 1);
    ASSERT_NE(tick, nullptr);
    using TickFunction = int32_t (*)(int32_t, const QorvMethod*);
    const auto code = reinterpret_cast<TickFunction>(tick->methodPointer);

    constexpr int kThreads = 4;
    std::barrier allWritten(kThreads);
    int32_t first[kThreads] = {}, afterOthers[kThreads] = {};
    QorvString* last[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                QorvThread* thread = vm::Thread::Attach(vm::Domain::GetRoot());
                first[i] = code((i + 1) * 10, tick);
                allWritten.arrive_and_wait();
                afterOthers[i] = code(1, tick);
                last[i] = Shapes_Ticker_ThreadStatics(ticker)->last;
                vm::Thread::Detach(thread);
            });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
    {
        EXPECT_EQ(first[i], (i + 1) * 10) << "thread " << i;
        EXPECT_EQ(afterOthers[i], (i + 1) * 10 + 1) << "thread " << i;
        EXPECT_EQ(Text(last[i]), u"ticked");
    }
    EXPECT_EQ(Shapes_Ticker_ThreadStatics(ticker)->ticks, 0) << "the main thread's block is untouched";
    EXPECT_EQ(Shapes_Ticker_Statics(ticker)->shared, 10 + 20 + 30 + 40 + kThreads);
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// An engine value type crosses the invoker as the engine's own struct.
TEST_F(GeneratedProgramTest, AnEngineValueTypeIsPassedAsTheEnginesStruct)
{
    ShapesExtent extent = {2.5f, 4.0f};
    void* arguments[] = {&extent};
    QorvException* exception = nullptr;
    QorvObject* area = Invoke(MethodOf(Shapes("Registry"), "ExtentArea", 1), nullptr, arguments, &exception);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(*static_cast<float*>(vm::Object::Unbox(area)), 10.0f);
    EXPECT_EQ(Shapes("Extent")->instanceSize - vm::kObjectHeaderSize, sizeof(ShapesExtent));
}

// Fields named after the elements of an engine struct's array reach those elements.
TEST_F(GeneratedProgramTest, AnEngineValueTypeFieldMayStandForAnArrayElement)
{
    ShapesSpan span = {{1.0f, 4.5f}};
    void* arguments[] = {&span};
    QorvException* exception = nullptr;
    QorvObject* length =
        Invoke(MethodOf(Shapes("Registry"), "SpanLength", 1), nullptr, arguments, &exception);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(*static_cast<float*>(vm::Object::Unbox(length)), 3.5f);
    EXPECT_EQ(Shapes("Span")->instanceSize - vm::kObjectHeaderSize, sizeof(ShapesSpan));
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// BeginInvoke takes Invoke's parameters, a callback and a state; EndInvoke the ref and out
// parameters and the result. Both refuse the call: there is no asynchronous delegate call.
TEST_F(GeneratedDelegateTest, BeginInvokeAndEndInvokeAreDeclaredAndRefuseTheCall)
{
    QorvClass* bump = Shapes("Bump");
    ASSERT_NE(bump, nullptr);
    const QorvMethod* begin = MethodOf(bump, "BeginInvoke", -1);
    const QorvMethod* end = MethodOf(bump, "EndInvoke", -1);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(begin->parameterCount, 3 + 2);
    EXPECT_EQ(end->parameterCount, 2 + 1);

    QorvObject* probe = NewDelegate(Shapes("Probe"), nullptr, MethodOf(counter, "Apply", 1));
    int32_t amount = 1;
    void* beginArguments[] = {plain, &amount, nullptr, nullptr};
    QorvException* exception = nullptr;
    EXPECT_EQ(Invoke(MethodOf(Shapes("Probe"), "BeginInvoke", 4), probe, beginArguments, &exception),
              nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "NotSupportedException");
    void* endArguments[] = {nullptr};
    exception = nullptr;
    Invoke(MethodOf(Shapes("Probe"), "EndInvoke", 1), probe, endArguments, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->object.klass->name, "NotSupportedException");
}

} // namespace

} // namespace qorv::gen::test

namespace qorv::gen::test
{

namespace
{

// A closed instance of a generic delegate type gets its own constructor and Invoke.
TEST_F(GeneratedDelegateTest, AGenericDelegateInstanceIsConstructedAndInvoked)
{
    QorvField* doubler = Class::GetFieldFromName(Shapes("Registry"), "doubler");
    ASSERT_NE(doubler, nullptr);
    QorvClass* transform = Class::FromType(doubler->type);
    ASSERT_NE(transform, nullptr);
    Class::Init(transform);
    QorvObject* d = NewDelegate(transform, nullptr, MethodOf(counter, "Twice", 1));
    int32_t value = 21;
    void* arguments[] = {&value};
    QorvException* exception = nullptr;
    Trace() = 0;
    QorvObject* result = Runtime::DelegateInvoke(d, arguments, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(Int(result), 42);
    EXPECT_EQ(Trace(), 1);
}

} // namespace

} // namespace qorv::gen::test
