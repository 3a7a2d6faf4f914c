// The keyed asset lists in the running engine (Managed/Skarrow/Presentation/KeyedAssetLists.decl):
// the manager on a scene object whose serialized entries are set before it wakes, its lookup by
// key and the error of a missing key, and the five registries it makes when it wakes.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/AssetRegistry.h"
#include "Skarrow/AssetRegistrySettings.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedAssetList.h"
#include "Skarrow/KeyedAssetLists.h"
#include "VexelEngine/GameObject.h"

namespace KeyedAssetListsTesting
{
class KeyedAssetLists : public SkarrowUIScreenTest
{
protected:
    void TearDown() override
    {
        Skarrow_Singleton_1_DestroyInstance_Skarrow_KeyedAssetLists(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    Skarrow_KeyedAssetList_t* Entry(uint8_t key, int32_t count)
    {
        auto* entry = qorv::codegen::New<Skarrow_KeyedAssetList_t>(GameClass("KeyedAssetList"));
        Skarrow_KeyedAssetList_ctor(entry, nullptr);
        entry->key = key;
        QorvObject* some = reinterpret_cast<QorvObject*>(Managed<VexelEngine_GameObject_t>(Make("Asset")));
        entry->items = qorv::codegen::NewArray(some->klass, count);
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(entry->items, i) =
                Managed<VexelEngine_GameObject_t>(Make(("Asset" + std::to_string(key) + "_" + std::to_string(i)).c_str()));
        return entry;
    }
    // The manager on an inactive object, given the entries, then woken by activating the object.
    Skarrow_KeyedAssetLists_t* Wake(std::initializer_list<Skarrow_KeyedAssetList_t*> entries)
    {
        GameObject* go = Make("KeyedAssetLists");
        go->SetActive(false);
        auto* lists = AddScript<Skarrow_KeyedAssetLists_t>(go, GameClass("KeyedAssetLists"));
        lists->lists = qorv::codegen::NewArray(GameClass("KeyedAssetList"), int32_t(entries.size()));
        int32_t i = 0;
        for (Skarrow_KeyedAssetList_t* each : entries)
            qorv::codegen::ArrayElement<Skarrow_KeyedAssetList_t*>(lists->lists, i++) = each;
        go->SetActive(true);
        return lists;
    }
    static QorvArray* Get(Skarrow_KeyedAssetLists_t* lists, uint8_t key)
    {
        return Skarrow_KeyedAssetLists_Get(lists, key, nullptr);
    }
};

// Each key answers its own entry's items; the arrays filed at wake-up are answered before the
// serialized list is read again.
TEST_F(KeyedAssetLists, EachKeyAnswersTheItemsFiledForItAtWakeUp)
{
    Skarrow_KeyedAssetList_t* three = Entry(3, 2);
    Skarrow_KeyedAssetList_t* zero = Entry(0, 1);
    Skarrow_KeyedAssetList_t* top = Entry(255, 3);
    Skarrow_KeyedAssetLists_t* lists = Wake({three, zero, top});
    ASSERT_EQ(Skarrow_Singleton_1_get_Instance_Skarrow_KeyedAssetLists(nullptr), lists);
    EXPECT_EQ(Get(lists, 3), three->items);
    EXPECT_EQ(Get(lists, 0), zero->items);
    EXPECT_EQ(Get(lists, 255), top->items);
    QorvArray* filed = three->items;
    three->items = qorv::codegen::NewArray(GameClass("KeyedAssetList"), 0);
    EXPECT_EQ(Get(lists, 3), filed) << "the filed array";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A missing key answers a new empty array (never null) and logs one error per call.
TEST_F(KeyedAssetLists, AMissingKeyAnswersAnEmptyArrayAndLogsOncePerCall)
{
    Skarrow_KeyedAssetLists_t* lists = Wake({Entry(1, 1)});
    for (uint32_t call = 1; call <= 3; ++call)
    {
        QorvArray* none = Get(lists, 2);
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(qorv::codegen::ArrayLength(none), 0);
        EXPECT_EQ(m_Log.Count(kLogTypeError), call);
    }
    EXPECT_NE(Get(lists, 9), Get(lists, 9)) << "a new array each time";
}

// An entry added to the serialized list after wake-up is found through the scan of the list; of
// two entries of one key added so, the first counts.
TEST_F(KeyedAssetLists, AnEntryAddedAfterWakeUpIsFoundInTheList)
{
    Skarrow_KeyedAssetLists_t* lists = Wake({Entry(1, 1)});
    Skarrow_KeyedAssetList_t* later = Entry(7, 2);
    Skarrow_KeyedAssetList_t* second = Entry(7, 1);
    QorvArray* grown = qorv::codegen::NewArray(GameClass("KeyedAssetList"), 3);
    qorv::codegen::ArrayElement<Skarrow_KeyedAssetList_t*>(grown, 0) =
        qorv::codegen::ArrayElement<Skarrow_KeyedAssetList_t*>(lists->lists, 0);
    qorv::codegen::ArrayElement<Skarrow_KeyedAssetList_t*>(grown, 1) = later;
    qorv::codegen::ArrayElement<Skarrow_KeyedAssetList_t*>(grown, 2) = second;
    lists->lists = grown;
    EXPECT_EQ(Get(lists, 7), later->items);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Waking makes five registries, each of its own closed type and with settings of its own (name and
// starting room); no two share a settings object.
TEST_F(KeyedAssetLists, WakingMakesFiveRegistriesEachWithItsOwnSettings)
{
    Skarrow_KeyedAssetLists_t* lists = Wake({});
    struct Case
    {
        void* registry;
        const char* name;
    } cases[] = {
        {Skarrow_KeyedAssetLists_get_Prefabs(lists, nullptr), "Prefabs"},
        {Skarrow_KeyedAssetLists_get_Materials(lists, nullptr), "Materials"},
        {Skarrow_KeyedAssetLists_get_Textures(lists, nullptr), "Textures"},
        {Skarrow_KeyedAssetLists_get_Meshes(lists, nullptr), "Meshes"},
        {Skarrow_KeyedAssetLists_get_Sounds(lists, nullptr), "Sounds"},
    };
    std::vector<Skarrow_AssetRegistrySettings_t*> seen;
    std::vector<QorvClass*> classes;
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        auto* registry = static_cast<Skarrow_AssetRegistry_t*>(each.registry);
        ASSERT_NE(registry, nullptr);
        QorvClass* closed = reinterpret_cast<QorvObject*>(registry)->klass;
        EXPECT_NE(closed, GameClass("AssetRegistry"));
        for (QorvClass* other : classes)
            EXPECT_NE(other, closed) << "a closed type of its own";
        classes.push_back(closed);
        Skarrow_AssetRegistrySettings_t* settings = Skarrow_AssetRegistry_get_Settings(registry, nullptr);
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->name, nullptr);
        EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(settings->name->chars, settings->name->length), each.name);
        EXPECT_EQ(settings->capacity, 16);
        EXPECT_EQ(Skarrow_AssetRegistry_get_Count(registry, nullptr), 0);
        for (Skarrow_AssetRegistrySettings_t* other : seen)
            EXPECT_NE(other, settings);
        seen.push_back(settings);
    }
}

// A registry keeps its items in order and finds the first live one of a name: null items are not
// added, a destroyed item is passed over, a name without items finds null; the property set
// replaces the registry.
TEST_F(KeyedAssetLists, ARegistryFindsTheFirstLiveItemOfAName)
{
    Skarrow_KeyedAssetLists_t* lists = Wake({});
    Skarrow_AssetRegistry_1_VexelEngine_GameObject_t* prefabs = Skarrow_KeyedAssetLists_get_Prefabs(lists, nullptr);
    auto* base = reinterpret_cast<Skarrow_AssetRegistry_t*>(prefabs);
    GameObject* first = Make("Coin");
    GameObject* second = Make("Coin");
    Skarrow_AssetRegistry_Add(base, reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(first)), nullptr);
    Skarrow_AssetRegistry_Add(base, nullptr, nullptr);
    Skarrow_AssetRegistry_Add(base, reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(second)), nullptr);
    EXPECT_EQ(Skarrow_AssetRegistry_get_Count(base, nullptr), 2);
    QorvString* coin = qorv::codegen::NewString("Coin");
    EXPECT_EQ(Skarrow_AssetRegistry_1_Find_VexelEngine_GameObject(prefabs, coin, nullptr),
              Managed<VexelEngine_GameObject_t>(first));
    EXPECT_EQ(Skarrow_AssetRegistry_1_Find_VexelEngine_GameObject(prefabs, qorv::codegen::NewString("Gem"), nullptr),
              nullptr);
    VexelEngine_GameObject_t* secondManaged = Managed<VexelEngine_GameObject_t>(second);
    DestroyObjectImmediate(first);
    EXPECT_EQ(Skarrow_AssetRegistry_1_Find_VexelEngine_GameObject(prefabs, coin, nullptr), secondManaged);

    auto* settings = qorv::codegen::New<Skarrow_AssetRegistrySettings_t>(GameClass("AssetRegistrySettings"));
    Skarrow_AssetRegistrySettings_ctor(settings, qorv::codegen::NewString("Other"), -3, nullptr);
    auto* other = qorv::codegen::New<Skarrow_AssetRegistry_1_VexelEngine_GameObject_t>(
        reinterpret_cast<QorvObject*>(prefabs)->klass);
    Skarrow_AssetRegistry_1_ctor_VexelEngine_GameObject(other, settings, nullptr);
    EXPECT_EQ(Skarrow_AssetRegistry_get_Count(reinterpret_cast<Skarrow_AssetRegistry_t*>(other), nullptr), 0)
        << "a negative room is none";
    Skarrow_KeyedAssetLists_set_Prefabs(lists, other, nullptr);
    EXPECT_EQ(Skarrow_KeyedAssetLists_get_Prefabs(lists, nullptr), other);
}

// A new entry starts with an empty items array.
TEST_F(KeyedAssetLists, ANewEntryHasAnEmptyItemsArray)
{
    auto* entry = qorv::codegen::New<Skarrow_KeyedAssetList_t>(GameClass("KeyedAssetList"));
    Skarrow_KeyedAssetList_ctor(entry, nullptr);
    ASSERT_NE(entry->items, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(entry->items), 0);
}
} // namespace KeyedAssetListsTesting
