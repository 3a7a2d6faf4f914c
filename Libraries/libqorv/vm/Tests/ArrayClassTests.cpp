// Array classes over a started runtime: one record per (element, rank, kind), names and type
// records, cast classes, the generic interfaces of vectors with their covariant instantiations,
// and the methods bound to System.Array's "InternalArray__" methods.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

// Helpers that let a test obtain an initialized class, a generic instance or a list of method
// names in one expression.
class ArrayClassTest : public StartedRuntimeTest
{
protected:
    // Initializes the class and hands it back, so the call can wrap a lookup. The check is
    // non-fatal: after a failed Init the test goes on with the same pointer.
    QorvClass* Ready(QorvClass* klass)
    {
        EXPECT_TRUE(Class::Init(klass));
        return klass;
    }
    // Instantiates a generic definition over one argument, for example IList`1 over String. The
    // argument is passed as its by-value type, in an array of length 1.
    QorvClass* Over(QorvClass* definition, QorvClass* argument)
    {
        const QorvType* type = argument->byValueType;
        return MetadataCache::GetGenericInstanceClass(definition, &type, 1);
    }
    // Keeps the order of the method table, so an index into the result is also an index into
    // klass->methods.
    static std::vector<std::string> MethodNames(const QorvClass* klass)
    {
        std::vector<std::string> names;
        for (uint16_t i = 0; i < klass->methodCount; ++i)
            names.push_back(klass->methods[i]->name);
        return names;
    }
};

// Runs the same checks over vectors, multi-dimensional arrays and the bounded one-dimensional
// array, which has rank 1 like a vector but is a class of its own.
TEST_F(ArrayClassTest, OneRecordPerElementRankAndKind)
{
    QorvClass* intClass = qorv_defaults.int32Class;
    // Both rank-1 rows expect four own methods because they have one constructor; ranks 2 and 3
    // have two constructors and so five. The vector is the one row with interfaces.
    const struct
    {
        uint32_t rank;
        bool bounded;
        const char* name;
        QorvTypeEnum element;
        uint16_t interfaces;
        uint16_t ownMethods; // constructors, Set, Address, Get
    } cases[] = {
        {1, false, "Int32[]", kQorvTypeSzArray, 3, 4},
        {2, false, "Int32[,]", kQorvTypeArray, 0, 5},
        {3, false, "Int32[,,]", kQorvTypeArray, 0, 5},
        {1, true, "Int32[*]", kQorvTypeArray, 0, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QorvClass* klass = Ready(ArrayClasses::GetArrayClass(intClass, c.rank, c.bounded));
        // A second request with the same key has to return the same pointer, since classes are
        // compared by address.
        EXPECT_EQ(ArrayClasses::GetArrayClass(intClass, c.rank, c.bounded), klass);
        EXPECT_STREQ(klass->name, c.name);
        EXPECT_STREQ(klass->namespaceName, "System");
        EXPECT_EQ(klass->image, qorv_defaults.corlib);
        EXPECT_EQ(klass->parent, qorv_defaults.arrayClass);
        EXPECT_EQ(klass->typeAttributes, 0x2101u);
        EXPECT_EQ(klass->rank, c.rank);
        EXPECT_EQ(klass->elementSize, 4u);
        EXPECT_EQ(klass->elementClass, intClass);
        EXPECT_EQ(klass->byValueType->type, c.element);
        // thisType describes the same array as byValueType, but by reference.
        EXPECT_TRUE(klass->thisType->byref);
        EXPECT_EQ(klass->thisType->type, c.element);
        // The type's data depends on its kind: a kQorvTypeArray points to a record with rank and
        // element type, while a vector points directly to the element type.
        if (c.element == kQorvTypeArray)
        {
            EXPECT_EQ(klass->byValueType->data.arrayType->rank, c.rank);
            EXPECT_EQ(klass->byValueType->data.arrayType->elementType, intClass->byValueType);
        }
        else
        {
            EXPECT_EQ(klass->byValueType->data.elementType, intClass->byValueType);
        }
        EXPECT_EQ(klass->interfaceCount, c.interfaces);
        std::vector<std::string> names = MethodNames(klass);
        // Checked before the resize below, which would otherwise pad a short list with empty
        // names. For the vector, the resize cuts off the interface methods that follow its own
        // four.
        ASSERT_GE(names.size(), c.ownMethods);
        names.resize(c.ownMethods);
        std::vector<std::string> expected = {".ctor", "Set", "Address", "Get"};
        // The second constructor goes in front, so Int32[,] expects .ctor, .ctor, Set, Address,
        // Get.
        if (c.rank > 1)
            expected.insert(expected.begin(), ".ctor");
        EXPECT_EQ(names, expected);
        EXPECT_EQ(klass->nativeSize, -1);
        EXPECT_EQ(klass->threadStaticFieldsOffset, -1);
        EXPECT_EQ(klass->instanceSize, qorv_defaults.arrayClass->instanceSize);
    }
    // The bounded flag is part of the key: Int32[*] and Int32[] agree in element and rank and
    // still have separate records.
    EXPECT_NE(ArrayClasses::GetArrayClass(intClass, 1, true),
              ArrayClasses::GetArrayClass(intClass, 1, false));
    // The classes of array types are the same records.
    QorvClass* vector = ArrayClasses::GetArrayClass(intClass, 1, false);
    // Both the by-value and the by-reference type lead back to the one record.
    EXPECT_EQ(Class::FromType(vector->byValueType), vector);
    EXPECT_EQ(Class::FromType(vector->thisType), vector);
    QorvClass* bounded = ArrayClasses::GetArrayClass(intClass, 1, true);
    EXPECT_EQ(Class::FromType(bounded->byValueType), bounded);
}

// Uses rank 2, where the method table reads: 0 and 1 constructors, 2 Set, 3 Address, 4 Get. The
// fixed indices below depend on that order.
TEST_F(ArrayClassTest, MethodsOfTheArrayItself)
{
    QorvClass* matrix = Ready(ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 2, false));
    ASSERT_GE(matrix->methodCount, 5);
    // The first constructor takes one length per dimension, so 2 here; the second takes a length
    // and a lower bound per dimension, 2 * 2 = 4.
    EXPECT_EQ(matrix->methods[0]->parameterCount, 2);
    EXPECT_EQ(matrix->methods[1]->parameterCount, 4)
        << "the second constructor takes lengths and lower bounds";
    const QorvMethod* set = matrix->methods[2];
    // Set takes one index per dimension and then the value: 2 + 1 = 3, with the value's element
    // type at parameter 2.
    EXPECT_EQ(set->parameterCount, 3);
    EXPECT_EQ(set->parameters[2].parameterType, qorv_defaults.int32Class->byValueType);
    EXPECT_EQ(set->parameters[1].position, 1);
    EXPECT_EQ(set->parameters[1].name, nullptr);
    EXPECT_EQ(set->flags, kMethodAttributePublic);
    EXPECT_EQ(set->implFlags, 0x1003);
    EXPECT_EQ(set->slot, kQorvInvalidSlot);
    const QorvMethod* address = matrix->methods[3];
    // Address returns a reference to the element: the type is still I4, with byref set. Get, at
    // index 4, returns the element's plain by-value type.
    EXPECT_TRUE(address->returnType->byref);
    EXPECT_EQ(address->returnType->type, kQorvTypeI4);
    EXPECT_EQ(matrix->methods[4]->returnType, qorv_defaults.int32Class->byValueType);
    EXPECT_EQ(matrix->methods[0]->flags, 0x1806);
    EXPECT_EQ(matrix->methods[0]->implFlags, 0x1000);
    EXPECT_EQ(matrix->methods[0]->returnType, qorv_defaults.voidClass->byValueType);
}

// The cast class is what array classes with interchangeable elements have in common: UInt32[] and
// Int32[] both carry Int32.
TEST_F(ArrayClassTest, CastClasses)
{
    const QorvDefaults& d = qorv_defaults;
    // The shared class is the signed one for 16, 32 and 64 bits, but Byte for 8 bits. Char keeps
    // its own class instead of joining Int16. An enum goes through its underlying type first, so
    // one over SByte ends at Byte.
    const struct
    {
        const char* name;
        QorvClass* element;
        QorvClass* cast;
    } cases[] = {
        {"UInt32", d.uint32Class, d.int32Class},
        {"Int32", d.int32Class, d.int32Class},
        {"SByte", d.sbyteClass, d.byteClass},
        {"UInt16", d.uint16Class, d.int16Class},
        {"UInt64", d.uint64Class, d.int64Class},
        {"Char", d.charClass, d.charClass},
        {"enum over SByte", ClassOf(m_Program->negative), d.byteClass},
        {"enum over Byte", ClassOf(m_Program->lane), d.byteClass},
        // Pointer-sized integers share the integer class of their size on this host.
        {"IntPtr", d.intPtrClass, sizeof(void*) == 8 ? d.int64Class : d.int32Class},
        {"UIntPtr", d.uintPtrClass, sizeof(void*) == 8 ? d.int64Class : d.int32Class},
        {"String", d.stringClass, d.stringClass},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ready(ArrayClasses::GetArrayClass(c.element, 1, false))->castClass, c.cast);
    }
}

// hasReferences on an array class concerns what its elements store, which can differ from the flag
// on the element class itself.
TEST_F(ArrayClassTest, ElementsThatHoldReferences)
{
    // Config has no instance fields, but its array holds references to its objects.
    QorvClass* config = ClassOf(m_Program->config);
    // Config is initialized first, so the flag read next is the computed one.
    Class::Init(config);
    EXPECT_FALSE(config->hasReferences);
    EXPECT_TRUE(ArrayClasses::GetArrayClass(config, 1, false)->hasReferences);
    EXPECT_FALSE(ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 1, false)->hasReferences);
    // A struct holding a string is copied by value, references included.
    EXPECT_TRUE(ArrayClasses::GetArrayClass(ClassOf(m_Program->named), 1, false)->hasReferences);
}

// Follows a String vector from its declared interfaces to its interface offsets and vtable slots,
// then contrasts it with a matrix and with other element classes.
TEST_F(ArrayClassTest, VectorsImplementTheGenericInterfacesOfTheirCovariantClasses)
{
    QorvClass* iList = ClassOf(m_Program->iList);
    QorvClass* iCollection = ClassOf(m_Program->iCollection);
    QorvClass* iEnumerable = ClassOf(m_Program->iEnumerable);
    QorvClass* strings = Ready(ArrayClasses::GetArrayClass(qorv_defaults.stringClass, 1, false));
    // The declared list holds just the three interfaces over the element class itself; the
    // instances over Object appear in the interface offsets alone.
    ASSERT_EQ(strings->interfaceCount, 3);
    EXPECT_EQ(strings->implementedInterfaces[0], Over(iList, qorv_defaults.stringClass));
    EXPECT_EQ(strings->implementedInterfaces[1], Over(iCollection, qorv_defaults.stringClass));
    EXPECT_EQ(strings->implementedInterfaces[2], Over(iEnumerable, qorv_defaults.stringClass));

    // System.Array's pairs first, then three per covariant class: String, then Object.
    const QorvClass* systemArray = qorv_defaults.arrayClass;
    const uint16_t inherited = systemArray->interfaceOffsetCount;
    ASSERT_EQ(inherited, 1) << "ICloneable";
    // One pair inherited from System.Array plus three interfaces for each of two covariant
    // classes: 1 + 2 * 3 = 7.
    ASSERT_EQ(strings->interfaceOffsetCount, inherited + 6);
    EXPECT_EQ(strings->interfaceOffsets[0].interfaceType, systemArray->interfaceOffsets[0].interfaceType);
    // Grouped by covariant class, and within each group in the order IList, ICollection,
    // IEnumerable.
    QorvClass* expected[] = {
        Over(iList, qorv_defaults.stringClass),       Over(iCollection, qorv_defaults.stringClass),
        Over(iEnumerable, qorv_defaults.stringClass), Over(iList, qorv_defaults.objectClass),
        Over(iCollection, qorv_defaults.objectClass), Over(iEnumerable, qorv_defaults.objectClass)};
    // The interface slots start right after System.Array's vtable, and each interface takes as
    // many as it has methods. If System.Array had 10 slots and IList`1 three methods,
    // IList<String> would start at 10 and ICollection<String> at 13.
    int32_t slot = systemArray->vtableCount;
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(strings->interfaceOffsets[inherited + i].interfaceType, expected[i]);
        EXPECT_EQ(strings->interfaceOffsets[inherited + i].offset, slot);
        slot += expected[i]->methodCount;
    }
    // The running slot ends at the vtable's size, so no slots follow the last interface.
    EXPECT_EQ(strings->vtableCount, slot);
    // Inherited slots keep their index and method, so a call through a System.Array slot works the
    // same on the vector.
    for (uint16_t i = 0; i < systemArray->vtableCount; ++i)
        EXPECT_EQ(strings->VTable()[i].method, systemArray->VTable()[i].method) << "slot " << i;

    // Multi-dimensional arrays take System.Array's pairs only.
    QorvClass* matrix = Ready(ArrayClasses::GetArrayClass(qorv_defaults.stringClass, 2, false));
    // With no pairs of its own, a matrix also adds no vtable slots.
    EXPECT_EQ(matrix->interfaceOffsetCount, inherited);
    EXPECT_EQ(matrix->vtableCount, systemArray->vtableCount);

    // A value-type element covers itself alone.
    ArrayClasses::ClassList covariant;
    ArrayClasses::CollectCovariantClasses(qorv_defaults.int32Class, covariant);
    EXPECT_EQ(covariant, ArrayClasses::ClassList{qorv_defaults.int32Class});
    covariant.clear();
    ArrayClasses::CollectCovariantClasses(ClassOf(m_Program->dog), covariant);
    // The element class comes first, followed by its base classes up to Object.
    EXPECT_EQ(covariant, (ArrayClasses::ClassList{ClassOf(m_Program->dog), ClassOf(m_Program->animal),
                                                  qorv_defaults.objectClass}));
}

// Checks the binding from the name table, through the array's method table, to the vtable slot
// that an interface call would use.
TEST_F(ArrayClassTest, InterfaceMethodsAreBoundToTheInternalArrayMethods)
{
    size_t count = 0;
    Ready(ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 1, false));
    const QorvArrayInterfaceMethod* table = ArrayClasses::GetInterfaceMethods(&count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(table[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"System.Collections.Generic.IList`1.get_Item",
                                               "System.Collections.Generic.IList`1.set_Item",
                                               "System.Collections.Generic.IList`1.IndexOf",
                                               "System.Collections.Generic.ICollection`1.get_Count",
                                               "System.Collections.Generic.ICollection`1.Add",
                                               "System.Collections.Generic.IEnumerable`1.GetEnumerator"}))
        << "InternalArray__ICollection_Unmatched has no interface method";

    QorvClass* ints = ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 1, false);
    std::vector<std::string> methods = MethodNames(ints);
    // A vector's methods are its own four followed by one per table entry, in table order, so
    // entry i is method 4 + i.
    ASSERT_EQ(methods.size(), 4 + count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(methods[4 + i], names[i]);

    // get_Item through IList<int>: the slot holds the inflated InternalArray__get_Item<int>.
    QorvClass* listOfInt = Over(ClassOf(m_Program->iList), qorv_defaults.int32Class);
    // Stays -1 if no pair is IList<int>, which the assertion after the loop turns into a failure
    // before the vtable is indexed.
    int32_t offset = -1;
    for (uint16_t i = 0; i < ints->interfaceOffsetCount; ++i)
        if (ints->interfaceOffsets[i].interfaceType == listOfInt)
            offset = ints->interfaceOffsets[i].offset;
    ASSERT_GE(offset, 0);
    // An interface method's slot is the interface's offset plus the method's position in the
    // interface; get_Item is at position 0.
    const QorvMethod* getItem = ints->VTable()[offset + 0].method;
    ASSERT_NE(getItem, nullptr);
    EXPECT_STREQ(getItem->name, "System.Collections.Generic.IList`1.get_Item");
    // The bound method belongs to the array class, although its implementation comes from
    // System.Array.
    EXPECT_EQ(getItem->declaringClass, ints);
    EXPECT_TRUE(getItem->isInflated);
    EXPECT_EQ(getItem->returnType->type, kQorvTypeI4);
    EXPECT_EQ(getItem->methodPointer, nullptr) << "no code was converted for get_Item<int>";
    // The element type is an argument of the generic method rather than of a generic class, so it
    // is found in methodInstance.
    const auto* generic = static_cast<const QorvGenericMethod*>(getItem->genericData);
    EXPECT_EQ(generic->context.methodInstance->typeArguments[0]->type, kQorvTypeI4);
    // ICollection<int>.get_Count is not generic: bound to the method itself.
    const QorvMethod* countMethod = ints->methods[4 + 3];
    EXPECT_FALSE(countMethod->isInflated);

    // A reference element shares the code made for System.Object.
    QorvClass* strings = Ready(ArrayClasses::GetArrayClass(qorv_defaults.stringClass, 1, false));
    QorvClass* listOfString = Over(ClassOf(m_Program->iList), qorv_defaults.stringClass);
    for (uint16_t i = 0; i < strings->interfaceOffsetCount; ++i)
        if (strings->interfaceOffsets[i].interfaceType == listOfString)
        {
            // The interface's offset is itself the slot of get_Item. The code pointer is held both
            // in the vtable entry and in the method, and the two have to agree.
            const QorvVTableEntry& entry = strings->VTable()[strings->interfaceOffsets[i].offset];
            EXPECT_EQ(entry.methodPointer, &RuntimeProgram_Array_GetItem);
            EXPECT_EQ(entry.method->methodPointer, &RuntimeProgram_Array_GetItem);
        }
}

} // namespace

} // namespace qorv::vm::test
