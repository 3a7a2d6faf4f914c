#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "Runtime/Objects/TypeManager.h"
#include "TestSupport/LogCapture.h"

using namespace ObjectsTest;

namespace
{
std::vector<std::string> Names(const dynamic_array<const RTTI*>& types)
{
    std::vector<std::string> names;
    for (const RTTI* type : types)
        names.push_back(type->className);
    return names;
}

// Records registered only with the local registries of these tests.
struct LocalRoot;
struct LocalZebra;
struct LocalApple;
struct LocalMango;
struct LocalLate;

TypeRegistrationDesc Describe(RTTI* type, const char* name, int32_t id, const RTTI* base)
{
    TypeRegistrationDesc desc;
    desc.type = type;
    desc.init.className = name;
    desc.init.persistentTypeID = id;
    desc.init.base = base;
    return desc;
}
} // namespace

using TypeRegistry = ObjectModelTest;

TEST_F(TypeRegistry, ObjectIsIndexZeroAndEveryClassRangeLiesInItsBaseRange)
{
    const TypeManager& types = GetTypeManager();
    const RTTI& object = *Object::GetTypeStatic();
    EXPECT_EQ(object.typeIndex, 0u);
    // Everything but the 12 non-object types derives from Object.
    EXPECT_EQ(object.descendantCount, types.GetTypeCount() - 12);
    for (uint32_t i = 0; i < types.GetTypeCount(); ++i)
    {
        const RTTI* type = types.GetTypeByIndex(i);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->typeIndex, i);
        EXPECT_GE(type->descendantCount, 1u);
        if (type->base != nullptr)
        {
            SCOPED_TRACE(type->className);
            EXPECT_GT(type->typeIndex, type->base->typeIndex);
            EXPECT_LE(type->typeIndex + type->descendantCount,
                      type->base->typeIndex + type->base->descendantCount);
        }
    }
    // The non-object types come after the object hierarchy, one root each.
    const RTTI& integer = TypeContainer<int>::rtti;
    EXPECT_GE(integer.typeIndex, object.descendantCount);
    EXPECT_EQ(integer.descendantCount, 1u);
    EXPECT_EQ(types.FindTypeByPersistentID(100000), &integer);
    EXPECT_STREQ(types.FindTypeByPersistentID(100011)->className, "void");
}

TEST_F(TypeRegistry, SiblingsAreNumberedInNameOrderWhateverTheRegistrationOrder)
{
    // Registered as TestAsset, TestOtherAsset, PreloadData; numbered by name.
    EXPECT_LT(PreloadData::GetTypeStatic()->typeIndex, TestAsset::GetTypeStatic()->typeIndex);
    EXPECT_LT(TestSpecialAsset::GetTypeStatic()->typeIndex, TestOtherAsset::GetTypeStatic()->typeIndex);
    dynamic_array<const RTTI*> derived(kMemTest);
    GetTypeManager().FindAllDerivedClasses(*NamedObject::GetTypeStatic(), derived, false);
    EXPECT_EQ(Names(derived), (std::vector<std::string>{"NamedObject", "PreloadData", "TestAsset",
                                                        "TestSpecialAsset", "TestOtherAsset"}));
    derived.clear();
    GetTypeManager().FindAllDerivedClasses(*EditorExtension::GetTypeStatic(), derived, true);
    EXPECT_EQ(Names(derived), (std::vector<std::string>{"Component", "TestComponentA", "TestComponentB",
                                                        "TestMismatchComponent", "TestReferrer",
                                                        "TestScriptComponent", "GameObject", "PreloadData",
                                                        "TestAsset", "TestSpecialAsset", "TestOtherAsset"}));
    dynamic_array<int32_t> ids(kMemTest);
    Object::FindAllDerivedClasses(kTestAssetID, ids, true);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()),
              (std::vector<int32_t>{kTestAssetID, kTestSpecialAssetID}));
    ids.clear();
    Object::FindAllDerivedClasses(4711, ids, false);
    EXPECT_TRUE(ids.empty());
}

TEST_F(TypeRegistry, IsDerivedFromFollowsTheRegisteredHierarchy)
{
    struct Case
    {
        const RTTI* type;
        const RTTI* ancestor;
        bool derives;
    };
    const Case cases[] = {
        {TestSpecialAsset::GetTypeStatic(), TestAsset::GetTypeStatic(), true},
        {TestSpecialAsset::GetTypeStatic(), NamedObject::GetTypeStatic(), true},
        {TestSpecialAsset::GetTypeStatic(), EditorExtension::GetTypeStatic(), true},
        {TestSpecialAsset::GetTypeStatic(), Object::GetTypeStatic(), true},
        {TestSpecialAsset::GetTypeStatic(), TestSpecialAsset::GetTypeStatic(), true},
        {TestAsset::GetTypeStatic(), TestSpecialAsset::GetTypeStatic(), false},
        {TestOtherAsset::GetTypeStatic(), TestAsset::GetTypeStatic(), false},
        {TestComponentB::GetTypeStatic(), Vexel::Component::GetTypeStatic(), true},
        {TestComponentB::GetTypeStatic(), NamedObject::GetTypeStatic(), false},
        {TimeManager::GetTypeStatic(), GlobalGameManager::GetTypeStatic(), true},
        {TimeManager::GetTypeStatic(), LevelGameManager::GetTypeStatic(), false},
        {RenderSettings::GetTypeStatic(), GameManager::GetTypeStatic(), true},
        {GameManager::GetTypeStatic(), EditorExtension::GetTypeStatic(), false},
        {&TypeContainer<int>::rtti, Object::GetTypeStatic(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type->className) + " / " + c.ancestor->className);
        EXPECT_EQ(c.type->IsDerivedFrom(*c.ancestor), c.derives);
        EXPECT_EQ(IsDerivedFrom(c.type->typeIndex, *c.ancestor), c.derives);
    }
    // An unset index derives from nothing, whether the object's 11-bit one or the record's.
    const TypeManager& types = GetTypeManager();
    for (uint32_t i = 0; i < types.GetTypeCount(); ++i)
    {
        EXPECT_FALSE(IsDerivedFrom(Object::kUnsetTypeIndex, *types.GetTypeByIndex(i)));
        EXPECT_FALSE(IsDerivedFrom(kUndefinedTypeIndex, *types.GetTypeByIndex(i)));
    }
    // An unregistered record contains nothing.
    EXPECT_FALSE(IsDerivedFrom(0, TypeContainer<LocalLate>::rtti));
}

TEST_F(TypeRegistry, FindsTypesByIdAndName)
{
    const TypeManager& types = GetTypeManager();
    EXPECT_EQ(types.FindTypeByPersistentID(kTestAssetID), TestAsset::GetTypeStatic());
    EXPECT_EQ(types.FindTypeByPersistentID(4711), nullptr);
    EXPECT_EQ(types.FindTypeByName("GameObject"), GameObject::GetTypeStatic());
    EXPECT_EQ(types.FindTypeByName("gameobject"), nullptr);
    EXPECT_EQ(types.FindTypeByName("gameobject", true), GameObject::GetTypeStatic());
    EXPECT_EQ(types.FindTypeByName("Component"), Vexel::Component::GetTypeStatic());
    EXPECT_STREQ(Vexel::Component::GetTypeStatic()->classNamespace, "Vexel");
    EXPECT_STREQ(NamedObject::GetTypeStatic()->classNamespace, "");

    EXPECT_STREQ(Object::ClassIDToString(kTimeManagerID), "TimeManager");
    EXPECT_STREQ(Object::ClassIDToString(4711), "");
    EXPECT_EQ(Object::StringToClassID("TestOtherAsset"), kTestOtherAssetID);
    EXPECT_EQ(Object::StringToClassID("testotherasset"), -1);
    EXPECT_EQ(Object::StringToClassID("NoSuchClass"), -1);
    EXPECT_EQ(Object::ClassIDToRTTI(130), NamedObject::GetTypeStatic());

    const TypeIndexRange range = types.GetTypeIndexRange(kTestAssetID);
    EXPECT_EQ(range.typeIndex, TestAsset::GetTypeStatic()->typeIndex);
    EXPECT_EQ(range.descendantCount, 2u);
    EXPECT_EQ(types.GetTypeIndexRange(100002).typeIndex, TypeContainer<float>::rtti.typeIndex);
    EXPECT_EQ(types.GetTypeIndexRange(4711).typeIndex, kUndefinedTypeIndex);
    EXPECT_EQ(types.GetHighestPersistentTypeID(), 100011u);
}

TEST_F(TypeRegistry, UnknownClassIdsGetOnePlaceholderEach)
{
    TypeManager& types = GetTypeManager();
    const RTTI* first = types.GetUnregisteredType(4711);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(types.GetUnregisteredType(4711), first);
    EXPECT_NE(types.GetUnregisteredType(4712), first);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_EQ(first->persistentTypeID, 4711);
    EXPECT_EQ(first->typeIndex, kUndefinedTypeIndex);
    EXPECT_EQ(first->factory, nullptr);
    EXPECT_EQ(types.FindTypeByPersistentID(4711), nullptr);
}

TEST(TypeManager, AConflictingClassIdIsRefusedNamingBothClasses)
{
    TypeManager types;
    EXPECT_TRUE(types.RegisterType(Describe(&TypeContainer<LocalApple>::rtti, "Apple", 40, nullptr)));
    LogCapture log;
    EXPECT_FALSE(types.RegisterType(Describe(&TypeContainer<LocalMango>::rtti, "Mango", 40, nullptr)));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(
        log.Messages()[0].message,
        "ClassID 40 (Mango) conflicts with that of another class (Apple). Please resolve the conflict.");
    EXPECT_EQ(log.Messages()[0].mode, 0x8011);
    EXPECT_EQ(types.FindTypeByPersistentID(40), &TypeContainer<LocalApple>::rtti)
        << "the first class keeps the id";
    EXPECT_EQ(types.GetRegistrationConflictCount(), 1);
    // Registering the same class again is no conflict.
    EXPECT_TRUE(types.RegisterType(Describe(&TypeContainer<LocalApple>::rtti, "Apple", 40, nullptr)));
    EXPECT_EQ(types.GetRegistrationConflictCount(), 1);
}

TEST(TypeManager, RecordsReturnToTheUnregisteredStateWithTheirRegistry)
{
    {
        TypeManager types;
        types.RegisterType(Describe(&TypeContainer<LocalApple>::rtti, "Apple", 41, nullptr));
        EXPECT_STREQ(TypeContainer<LocalApple>::rtti.className, "Apple");
    }
    EXPECT_STREQ(TypeContainer<LocalApple>::rtti.className, "[UNREGISTERED]");
    EXPECT_EQ(TypeContainer<LocalApple>::rtti.persistentTypeID, -1);
}

namespace
{
std::vector<int> s_Calls;
void CallbackOf2()
{
    s_Calls.push_back(2);
}
void CallbackOf5()
{
    s_Calls.push_back(5);
}
void CleanupOf5()
{
    s_Calls.push_back(-5);
}
} // namespace

TEST(TypeManager, ClassCallbacksRunInPersistentIdOrder)
{
    TypeManager types;
    TypeRegistrationDesc five = Describe(&TypeContainer<LocalZebra>::rtti, "Zebra", 5, nullptr);
    five.initializeClass = &CallbackOf5;
    five.cleanupClass = &CleanupOf5;
    TypeRegistrationDesc two = Describe(&TypeContainer<LocalApple>::rtti, "Apple", 2, nullptr);
    two.initializeClass = &CallbackOf2;
    two.postInitializeClass = &CallbackOf2;
    s_Calls.clear();
    types.RegisterType(five);
    types.RegisterType(two);
    types.CallInitializeClass();
    types.CallPostInitializeClass();
    types.CallCleanupClass();
    EXPECT_EQ(s_Calls, (std::vector<int>{2, 5, 2, -5}));
}

TEST(TypeManager, RenumberingAfterALateRegistrationIncludesIt)
{
    TypeManager types;
    RTTI& root = TypeContainer<LocalRoot>::rtti;
    types.RegisterType(Describe(&root, "Root", 60, nullptr));
    types.RegisterType(Describe(&TypeContainer<LocalZebra>::rtti, "Zebra", 61, &root));
    types.InitializeAllTypes();
    EXPECT_EQ(TypeContainer<LocalZebra>::rtti.typeIndex, root.typeIndex + 1);

    types.RegisterType(Describe(&TypeContainer<LocalMango>::rtti, "Mango", 62, &root));
    EXPECT_EQ(TypeContainer<LocalMango>::rtti.typeIndex, kUndefinedTypeIndex);
    types.InitializeAllTypes();
    EXPECT_EQ(root.descendantCount, 3u);
    EXPECT_EQ(TypeContainer<LocalMango>::rtti.typeIndex, root.typeIndex + 1);
    EXPECT_EQ(TypeContainer<LocalZebra>::rtti.typeIndex, root.typeIndex + 2);
    EXPECT_TRUE(TypeContainer<LocalMango>::rtti.IsDerivedFrom(root));
}
