// Objects, boxing, strings and arrays over a started runtime: the memory kind per class, static
// constructors at allocation, nullable boxing, string hashes and sizes, array bounds and the
// exceptions that bad lengths raise, instance tests and virtual-method lookup.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvIUnknown.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/utils/StringUtils.h"

namespace qorv::vm::test
{

namespace
{

using gc::GarbageCollector;

// Drives the object model through its runtime entry points and checks the raw results: header
// fields, block kinds, byte offsets and the identity of returned objects. Classes come from the
// test program through ClassOf or from qorv_defaults, and array and nullable classes are built
// from those. Calls that must fail are wrapped in Raised, which hands back the managed exception
// so that its class and message can be compared. Several tests compare pointers, because sharing
// one object is the behaviour under test.
class ObjectTest : public StartedRuntimeTest
{
protected:
    // Builds the generic instance from the argument's by-value type, passed as a list of one. The
    // helper does not set the class up; the test calls Class::Init before it relies on the layout.
    QorvClass* NullableOf(QorvClass* argument)
    {
        const QorvType* type = argument->byValueType;
        return MetadataCache::GetGenericInstanceClass(qorv_defaults.genericNullableClass, &type, 1);
    }
};

TEST_F(ObjectTest, EachClassAllocatesFromTheMemoryKindItNeeds)
{
    // Each row gives the kind chosen for the class and the kind of the block that the collector
    // really handed out. Both are checked, so a right choice that allocates from the wrong place
    // still fails.
    const struct
    {
        const char* name;
        QorvClass* klass;
        AllocationKind kind;
        GarbageCollector::BlockKind block;
    } cases[] = {
        {"struct of a double: no references", ClassOf(m_Program->vec), AllocationKind::kPointerFree,
         GarbageCollector::BlockKind::kPointerFree},
        {"class with a string field", ClassOf(m_Program->holder), AllocationKind::kTyped,
         GarbageCollector::BlockKind::kTyped},
        {"last reference at word 60: a descriptor", ClassOf(m_Program->wide), AllocationKind::kTyped,
         GarbageCollector::BlockKind::kTyped},
        {"last reference at word 61: no descriptor", ClassOf(m_Program->wider), AllocationKind::kScanned,
         GarbageCollector::BlockKind::kScanned},
        {"System.Object", qorv_defaults.objectClass, AllocationKind::kPointerFree,
         GarbageCollector::BlockKind::kPointerFree},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QorvObject* object = Object::New(c.klass);
        EXPECT_EQ(Object::GetAllocationKind(c.klass), c.kind);
        EXPECT_EQ(GarbageCollector::GetBlockKind(object), c.block);
        EXPECT_EQ(object->klass, c.klass);
        EXPECT_EQ(object->monitor, nullptr);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(object);
        // instanceSize counts the header, so the loop starts behind it and covers just the fields.
        // The header's two words are checked above. ASSERT ends the test at the first byte that is
        // not zero instead of reporting each one.
        for (uint32_t i = kObjectHeaderSize; i < c.klass->instanceSize; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    // Strings are pointer-free; arrays of references are scanned, of values pointer-free.
    EXPECT_EQ(GarbageCollector::GetBlockKind(String::New("abc")), GarbageCollector::BlockKind::kPointerFree);
    EXPECT_EQ(GarbageCollector::GetBlockKind(Array::NewFromElementClass(qorv_defaults.stringClass, 4)),
              GarbageCollector::BlockKind::kScanned);
    EXPECT_EQ(GarbageCollector::GetBlockKind(Array::NewFromElementClass(qorv_defaults.int32Class, 4)),
              GarbageCollector::BlockKind::kPointerFree);
    // The shared empty string lives in a fixed block, unlike "abc" above, which gets an ordinary
    // pointer-free one.
    EXPECT_EQ(GarbageCollector::GetBlockKind(String::Empty()), GarbageCollector::BlockKind::kFixed);
}

TEST_F(ObjectTest, AllocationRunsTheStaticConstructorOnce)
{
    QorvClass* config = ClassOf(m_Program->config);
    // Counting from here makes earlier totals irrelevant, but the class must not have been
    // allocated before in this runtime: its constructor would then be done and the count would not
    // rise.
    const int before = RuntimeProgramConfigCctorCount();
    Object::New(config);
    EXPECT_EQ(RuntimeProgramConfigCctorCount(), before + 1);
    // Reads the first four bytes of the static storage, so the checked field has to stay the first
    // static of the class.
    EXPECT_EQ(*static_cast<int32_t*>(config->staticFields), 42);
    Object::New(config);
    EXPECT_EQ(RuntimeProgramConfigCctorCount(), before + 1);
    EXPECT_EQ(config->cctorFinished, 1u);
    // Zero means that no thread is running the constructor any more.
    EXPECT_EQ(config->cctorThread, 0u);

    // A failing constructor raises System.TypeInitializationException naming the type, on the
    // first and on every later allocation, without running again.
    QorvClass* broken = ClassOf(m_Program->broken);
    const int brokenRuns = RuntimeProgramBrokenCctorCount();
    QorvException* first = Raised([&] { Object::New(broken); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ClassName(first), "TypeInitializationException");
    EXPECT_EQ(Utf8(first->message), "The type initializer for 'Game.Broken' threw an exception.");
    ASSERT_NE(first->innerException, nullptr);
    EXPECT_EQ(ClassName(first->innerException), "InvalidOperationException");
    // The very same exception object is raised again. Two failed allocations therefore add one run
    // to the count, not two.
    EXPECT_EQ(Raised([&] { Object::New(broken); }), first);
    EXPECT_EQ(RuntimeProgramBrokenCctorCount(), brokenRuns + 1);
}

TEST_F(ObjectTest, NullableValuesBoxToNullOrToTheirArgument)
{
    QorvClass* nullableOfInt = NullableOf(qorv_defaults.int32Class);
    ASSERT_TRUE(Class::Init(nullableOfInt));
    // Asking for a new nullable of int gives an object of the int class, as a boxed object never
    // has the nullable class itself.
    EXPECT_EQ(Object::New(nullableOfInt)->klass, qorv_defaults.int32Class);

    // Mirrors the layout of a nullable int by hand: the value at offset 0 and the flag at offset
    // 4. The assertion below stops the build if the local struct ever differs from that.
    struct
    {
        int32_t value;
        uint8_t hasValue;
    } nullable = {7, 0};
    static_assert(offsetof(decltype(nullable), hasValue) == 4);
    EXPECT_EQ(Object::Box(nullableOfInt, &nullable), nullptr);
    // The value is 7 both times, so the flag alone decides between null and a boxed int.
    nullable.hasValue = 1;
    QorvObject* boxed = Object::Box(nullableOfInt, &nullable);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(boxed)), 7);

    // Both members start with values that the call could not leave by chance: the flag has to
    // change from 1 to 0, while 99 has to survive.
    decltype(nullable) out = {99, 1};
    Object::UnboxNullable(nullptr, nullableOfInt, &out);
    EXPECT_EQ(out.hasValue, 0);
    EXPECT_EQ(out.value, 99) << "a null object leaves the value bytes alone";
    Object::UnboxNullable(boxed, nullableOfInt, &out);
    EXPECT_EQ(out.hasValue, 1);
    EXPECT_EQ(out.value, 7);

    // A reference type boxes to the reference itself.
    QorvObject* string = &String::New("x")->object;
    // Box takes the address of the data. For a reference type the data is the reference, hence the
    // address of the variable and not the object pointer.
    EXPECT_EQ(Object::Box(qorv_defaults.stringClass, &string), string);
}

TEST_F(ObjectTest, CloneCopiesTheFieldsButNotTheMonitor)
{
    QorvClass* vec = ClassOf(m_Program->vec);
    const double x = 2.5;
    QorvObject* original = Object::Box(vec, const_cast<double*>(&x));
    // A made-up value that is not null, so that a clone copying the whole header would show it. It
    // points to no record, so nothing may lock the object until it is cleared below.
    original->monitor = reinterpret_cast<void*>(0x10);
    QorvObject* copy = Object::Clone(original);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->klass, vec);
    EXPECT_EQ(copy->monitor, nullptr);
    EXPECT_EQ(*static_cast<double*>(Object::Unbox(copy)), 2.5);
    original->monitor = nullptr;
}

TEST_F(ObjectTest, StringsShareTheEmptyStringAndEndInAZeroUnit)
{
    // The length decides, not the text: with length 0 the characters are not used and the shared
    // empty string comes back.
    QorvString* empty = String::NewLen("ignored", 0);
    EXPECT_EQ(empty, String::NewLen("", 0));
    EXPECT_EQ(empty, String::NewUtf16(u"", 0));
    EXPECT_EQ(empty, String::New(""));
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->object.klass, qorv_defaults.stringClass);

    QorvString* abc = String::New("abc");
    EXPECT_EQ(abc->length, 3);
    // Index 3 is one past the length, where the closing zero unit sits. The length does not count
    // it.
    EXPECT_EQ(abc->chars[3], 0);
    EXPECT_EQ(Utf8(abc), "abc");
    // The hash starts at 0 and takes hash * 31 + unit for each unit: 'a' gives 97, then 'b' gives
    // 3007 + 98 = 3105. With no units it stays 0.
    EXPECT_EQ(String::GetHash(String::New("ab")), 97 * 31 + 98);
    EXPECT_EQ(String::GetHash(empty), 0);
    QorvString* runner = String::New("L\xC3\xA4ufer");
    // Seven UTF-8 bytes become six UTF-16 units, because the two bytes C3 A4 form one character.
    // The length counts units, not bytes.
    EXPECT_EQ(runner->length, 6);
    EXPECT_EQ(runner->chars[1], u'\u00E4');
    QorvString* sized = String::NewSize(5);
    EXPECT_EQ(sized->length, 5);
    EXPECT_EQ(sized->chars[5], 0);
}

TEST_F(ObjectTest, StringLiteralsAreMadeOnce)
{
    QorvString* runner = MetadataCache::GetStringLiteralFromIndex(m_Program->literalRunner);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(Utf8(runner), "L\xC3\xA4ufer");
    EXPECT_EQ(MetadataCache::GetStringLiteralFromIndex(m_Program->literalRunner), runner);
    EXPECT_EQ(GarbageCollector::GetBlockKind(runner), GarbageCollector::BlockKind::kPointerFree);
    // An index outside the table, below or above, gives null and raises nothing.
    EXPECT_EQ(MetadataCache::GetStringLiteralFromIndex(-1), nullptr);
    EXPECT_EQ(MetadataCache::GetStringLiteralFromIndex(1 << 20), nullptr);
}

TEST_F(ObjectTest, StringSizesThatDoNotFitRaiseOutOfMemory)
{
    // Two bytes per unit on top of the fixed overhead. A result of 0 means that no valid size
    // exists, so it can never be taken for a real allocation.
    EXPECT_EQ(String::GetAllocationSize(3), kStringOverheadBytes + 6);
    EXPECT_EQ(String::GetAllocationSize(-1), 0u);
    EXPECT_EQ(String::GetAllocationSize(INT32_MAX), 0u) << "2n + 22 passes 2^31";
    // Half of INT32_MAX is just too long: 2 * 1073741823 + 22 = 2147483668, which passes 2^31 =
    // 2147483648. A negative count raises the same exception here, whereas a negative array length
    // raises OverflowException.
    for (int32_t count : {INT32_MAX, INT32_MAX / 2, -5})
    {
        SCOPED_TRACE(count);
        EXPECT_EQ(ClassName(Raised([&] { String::NewSize(count); })), "OutOfMemoryException");
    }
}

TEST_F(ObjectTest, ArrayLengthsAndBounds)
{
    // The last argument tells a plain vector (false) from a rank-1 array that can carry a lower
    // bound (true), as used further down.
    QorvClass* intArray = ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 1, false);
    QorvException* negative = Raised([&] { Array::New(intArray, -1); });
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(ClassName(negative), "OverflowException");
    EXPECT_EQ(Utf8(negative->message), "Arithmetic operation resulted in an overflow.");

    QorvArray* none = Array::New(intArray, 0);
    // Length 0 yields a real array, not null. A vector has no bounds record at any length, so
    // readers must take its length from maxLength.
    EXPECT_EQ(none->maxLength, 0);
    EXPECT_EQ(none->bounds, nullptr);
    QorvArray* four = Array::New(intArray, 4);
    EXPECT_EQ(Array::GetLength(four), 4);
    EXPECT_EQ(Array::GetByteLength(four), 16u);
    EXPECT_EQ(Array::GetFirstElementAddress(four), reinterpret_cast<uint8_t*>(four) + kArrayDataOffset);
    // Element 3 of 4-byte elements starts 3 * 4 = 12 bytes into the data.
    EXPECT_EQ(Array::GetElementAddress(four, 4, 3), reinterpret_cast<uint8_t*>(four) + kArrayDataOffset + 12);

    QorvClass* matrix = ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 2, false);
    const int32_t lengths[] = {2, 3};
    QorvArray* grid = Array::NewFull(matrix, lengths, nullptr);
    // maxLength is the product over all dimensions, 2 * 3 = 6. The bounds follow the elements in
    // the same block, at 6 * 4 = 24 bytes into the data. Lower bounds passed as null count as 0.
    EXPECT_EQ(grid->maxLength, 6);
    ASSERT_NE(grid->bounds, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(grid->bounds),
              static_cast<uint8_t*>(Array::GetFirstElementAddress(grid)) + 24);
    EXPECT_EQ(grid->bounds[0].length, 2);
    EXPECT_EQ(grid->bounds[1].length, 3);
    EXPECT_EQ(grid->bounds[1].lowerBound, 0);
    EXPECT_EQ(Array::GetByteLength(grid), 24u);

    // A bounded rank-1 array keeps its lower bound; with lower bound 0 it is a plain vector.
    QorvClass* bounded = ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 1, true);
    const int32_t five[] = {5}, fromTen[] = {10}, fromZero[] = {0};
    // Five elements from lower bound 10, so the managed indices run from 10 to 14.
    QorvArray* shifted = Array::NewFull(bounded, five, fromTen);
    ASSERT_NE(shifted->bounds, nullptr);
    EXPECT_EQ(shifted->bounds[0].lowerBound, 10);
    EXPECT_EQ(Array::NewFull(bounded, five, fromZero)->bounds, nullptr);

    // The second row has two dimensions that are fine alone, but 100000 * 100000 = 10^10 elements
    // do not fit in 32 bits. The product has to be checked, not just each length.
    const struct
    {
        const char* name;
        int32_t lengths[2];
    } overflows[] = {
        {"a negative dimension", {3, -2}},
        {"an element count past 2^31", {100000, 100000}},
    };
    for (const auto& c : overflows)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassName(Raised([&] { Array::NewFull(matrix, c.lengths, nullptr); })),
                  "OverflowException");
    }
}

TEST_F(ObjectTest, ArraysOfStructsAndReferences)
{
    // A struct array's stride is the struct's value size; references are one pointer.
    QorvClass* vecArray = ArrayClasses::GetArrayClass(ClassOf(m_Program->vec), 1, false);
    // The struct holds one double, so the stride is 8 bytes: array elements carry no object
    // header.
    EXPECT_EQ(Array::GetElementSize(vecArray), 8u);
    QorvClass* pairOfLong = Class::FromType(TypeOf(m_Program->pairOfLong));
    QorvClass* pairArray = ArrayClasses::GetArrayClass(pairOfLong, 1, false);
    EXPECT_EQ(Array::GetElementSize(pairArray), 16u) << "the instance's own layout, not its definition's";
    QorvArray* strings = Array::NewFromElementClass(qorv_defaults.stringClass, 3);
    EXPECT_EQ(strings->object.klass->elementSize, sizeof(void*));
    Array::Element<QorvString*>(strings, 2) = String::New("kept");
    EXPECT_EQ(Utf8(Array::Element<QorvString*>(strings, 2)), "kept");
}

// A COM identity that answers one interface identifier.
struct FakeIdentity : QorvIUnknown
{
    int releases = 0;
    // Success returns 0 and hands out this same object; any other identifier clears the output and
    // returns E_NOINTERFACE. That code is above INT32_MAX, hence the cast from unsigned.
    int32_t QueryInterface(const QorvGuid& iid, void** object) override
    {
        if (memcmp(&iid, &kRuntimeProgramRemoteGuid, sizeof(QorvGuid)) != 0)
        {
            *object = nullptr;
            return static_cast<int32_t>(0x80004002u);
        }
        *object = this;
        return 0;
    }
    uint32_t AddRef() override { return 1; }
    // Counts calls instead of references and never deletes, so the identity can live on the test's
    // stack.
    uint32_t Release() override { return static_cast<uint32_t>(++releases); }
};

TEST_F(ObjectTest, InstanceTests)
{
    QorvClass* animal = ClassOf(m_Program->animal);
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvObject* rex = Object::New(dog);
    EXPECT_EQ(Object::IsInst(rex, animal), rex);
    EXPECT_EQ(Object::IsInst(rex, qorv_defaults.objectClass), rex);
    EXPECT_EQ(Object::IsInst(rex, qorv_defaults.stringClass), nullptr);
    EXPECT_EQ(Object::IsInst(nullptr, animal), nullptr);
    // An int array must pass as ICloneable and as System.Array, neither of which is its own class.
    QorvObject* numbers = &Array::NewFromElementClass(qorv_defaults.int32Class, 1)->object;
    EXPECT_EQ(Object::IsInst(numbers, ClassOf(m_Program->cloneable)), numbers);
    EXPECT_EQ(Object::IsInst(numbers, qorv_defaults.arrayClass), numbers);

    // A COM wrapper is an instance of a COM interface its identity answers.
    QorvClass* remote = ClassOf(m_Program->remote);
    QorvObject* wrapper = Object::New(ClassOf(m_Program->comlike));
    EXPECT_EQ(Object::IsInst(wrapper, remote), nullptr) << "no identity yet";
    FakeIdentity identity;
    QorvIUnknown* pointer = &identity;
    // Puts the identity into the first field behind the header, where the instance test looks for
    // it. New objects are zeroed, so that field was null for the check before.
    memcpy(reinterpret_cast<uint8_t*>(wrapper) + kObjectHeaderSize, &pointer, sizeof(pointer));
    EXPECT_EQ(Object::IsInst(wrapper, remote), wrapper);
    // The answered query is matched by one Release. Without it, every instance test on a real COM
    // object would leak a reference.
    EXPECT_EQ(identity.releases, 1) << "the answered interface is released again";
    EXPECT_EQ(Object::IsInst(rex, remote), nullptr) << "a plain object never answers a COM interface";
}

// The generated code's inline instance test answers as the runtime's, on set-up classes (its
// hierarchy path) and on the rest (interfaces, arrays, System.Object, a class not set up).
TEST_F(ObjectTest, GeneratedInstanceTestsAnswerAsTheRuntime)
{
    QorvClass* animal = ClassOf(m_Program->animal);
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvObject* beast = Object::New(animal);
    QorvObject* rex = Object::New(dog);
    QorvObject* numbers = &Array::NewFromElementClass(qorv_defaults.int32Class, 1)->object;
    QorvObject* failure = Object::New(ClassOf(m_Program->argumentException));
    QorvClass* classes[] = {animal,
                            dog,
                            qorv_defaults.objectClass,
                            qorv_defaults.stringClass,
                            qorv_defaults.arrayClass,
                            ClassOf(m_Program->cloneable),
                            ClassOf(m_Program->remote),
                            ClassOf(m_Program->exception),
                            ClassOf(m_Program->argumentException)};
    // Four objects against nine classes give 36 pairs. The runtime's answer serves as the expected
    // value, so this loop shows only that both agree; the fixed answers below pin down some
    // results on their own.
    for (QorvObject* object : {beast, rex, numbers, failure})
        for (QorvClass* klass : classes)
            EXPECT_EQ(codegen::IsInst<QorvObject>(object, klass), Object::IsInst(object, klass))
                << object->klass->name << " as " << klass->name;
    EXPECT_EQ(codegen::IsInst<QorvObject>(nullptr, animal), nullptr);
    EXPECT_EQ(codegen::IsInst<QorvObject>(rex, animal), rex) << "a parent class";
    EXPECT_EQ(codegen::IsInst<QorvObject>(beast, dog), nullptr) << "a derived class";
}

TEST_F(ObjectTest, VirtualMethodLookup)
{
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvObject* rex = Object::New(dog);
    // The lookup starts from the base declaration and must end at the override in the object's own
    // class.
    const QorvMethod* speak =
        MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->animalSpeak));
    const QorvMethod* dogSpeak =
        MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->dogSpeak));
    EXPECT_EQ(Object::GetVirtualMethod(rex, speak), dogSpeak);

    // Array.Clone is final: it is its own implementation. Through ICloneable it is found by the
    // interface's offset.
    QorvObject* numbers = &Array::NewFromElementClass(qorv_defaults.int32Class, 1)->object;
    const QorvMethod* arrayClone = Class::GetMethodFromName(qorv_defaults.arrayClass, "Clone", 0);
    ASSERT_NE(arrayClone, nullptr);
    EXPECT_EQ(Object::GetVirtualMethod(numbers, arrayClone), arrayClone);
    const QorvMethod* interfaceClone = Class::GetMethodFromName(ClassOf(m_Program->cloneable), "Clone", 0);
    EXPECT_EQ(Object::GetVirtualMethod(numbers, interfaceClone), arrayClone);

    // Dog does not implement ICloneable. The lookup raises instead of returning null, so a caller
    // does not have to test the result.
    QorvException* missing = Raised([&] { Object::GetVirtualMethod(rex, interfaceClone); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(ClassName(missing), "ExecutionEngineException");
    EXPECT_EQ(Utf8(missing->message),
              "Attempting to use interface 'ICloneable' on type 'Dog' for which no ahead-of-time code was "
              "generated. This requires just-in-time execution, which is not supported by QORV.");
}

TEST_F(ObjectTest, HashesFollowTheAddress)
{
    QorvObject* object = Object::New(qorv_defaults.objectClass);
    // The address loses its two low bits, is cut to 32 bits and multiplied modulo 2^32. For
    // example, address 0x1000 gives 0x400 * 0x9E3779B1 = 0xDDE6C400. Unsigned arithmetic is needed
    // because signed overflow is undefined in C++.
    const uint32_t expected = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object) >> 2) * 0x9E3779B1u;
    EXPECT_EQ(Object::GetHash(object), static_cast<int32_t>(expected));
    const uint64_t before = Object::GetAllocatedObjectCount();
    Object::New(qorv_defaults.objectClass);
    // At least one more, not exactly one: other allocations may be counted in between.
    EXPECT_GE(Object::GetAllocatedObjectCount(), before + 1);
}

TEST_F(ObjectTest, ExceptionFactories)
{
    // The constructor's default message stays when none is given; a given one replaces it.
    QorvException* argument = Exception::GetArgumentException("count", nullptr);
    EXPECT_EQ(ClassName(argument), "ArgumentException");
    EXPECT_EQ(Utf8(argument->message), "Exception default message");
    // The cast is valid only because the factory made an ArgumentException, whose layout adds
    // paramName. The same holds for the null-argument variant below.
    EXPECT_EQ(Utf8(reinterpret_cast<QorvArgumentException*>(argument)->paramName), "count");
    EXPECT_EQ(Utf8(Exception::GetFormatException("bad digits")->message), "bad digits");
    EXPECT_EQ(
        Utf8(reinterpret_cast<QorvArgumentException*>(Exception::GetArgumentNullException("obj"))->paramName),
        "obj");
    QorvException* nesting = Exception::GetNestingTooDeepException();
    EXPECT_EQ(ClassName(nesting), "NotSupportedException");
    EXPECT_EQ(Utf8(nesting->message), Exception::kNestingTooDeepMessage);
    // An unknown class name gives null, so a caller that passes a free name has to test the result
    // before use.
    EXPECT_EQ(Exception::FromNameAndMessage(qorv_defaults.corlib, "System", "NoSuchException", "x"), nullptr);
    // Factories return the exception without raising it, which is why no call in this test goes
    // through Raised.
    QorvException* byName = Exception::FromNameAndMessage(qorv_defaults.corlib, "System.Threading",
                                                          "ThreadStateException", "late");
    EXPECT_EQ(ClassName(byName), "ThreadStateException");
    EXPECT_EQ(Utf8(byName->message), "late");
}

} // namespace

} // namespace qorv::vm::test
