/*
 * Starts the engine with four small object classes registered and builds the bundles and
 * serialized files that the asset-bundle tests use. Both bundle makers put their result in the
 * fixture's list, which TearDown unregisters and deletes before it stops the engine.
 * WriteFileOfClasses creates objects and passes them to WriteFileOfObjects, which writes and then
 * deletes them; the ids are asked for afterwards from the persistent manager, so a test begins
 * with known ids and nothing loaded.
 */
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/TestRuntime.h"

namespace AssetBundleTest
{
// One template serves each kind of transfer, and the order of its calls is the order of the stored
// fields. The base class goes first, so its fields precede these.
template <class TransferFunction> void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Uses, "m_Uses");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(TestAsset)

template <class TransferFunction> void AssetUser::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Uses, "m_Uses");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(AssetUser)

template <class TransferFunction> void OtherAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(OtherAsset)

template <class TransferFunction> void CilScript::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(CilScript)

void RegisterTestClasses()
{
    RegisterObjectClass<TestAsset>(kTestAssetClassID);
    RegisterObjectClass<OtherAsset>(kOtherAssetClassID);
    RegisterObjectClass<AssetUser>(kAssetUserClassID);
    // Registered under the engine's own script class id rather than a test id, unlike the other
    // three.
    RegisterObjectClass<CilScript>(ClassID::CilScript);
}

void AssetBundleFixture::SetUp()
{
    // A fatal failure here makes the test framework skip the test body but still call TearDown,
    // which is why TearDown checks the manager for null.
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterTestClasses));
    ASSERT_NE(GetAssetBundleManager(), nullptr);
}

void AssetBundleFixture::TearDown()
{
    for (AssetBundle* bundle : m_Bundles)
    {
        // Unregistered before it is deleted, so the manager keeps no pointer to a dead bundle.
        // Bundles that a test did not register, or has removed already, pass through here as well.
        if (GetAssetBundleManager() != nullptr)
            GetAssetBundleManager()->UnregisterAssetBundle(bundle);
        Object::DeleteObjectInternal(bundle);
    }
    m_Bundles.clear();
    StopTestEngine();
}

AssetBundle* AssetBundleFixture::MakeBundle(const char* name, std::initializer_list<BundleAsset> assets,
                                            std::initializer_list<const char*> dependencies)
{
    AssetBundle* bundle = NewObject<AssetBundle>();
    bundle->SetName(name);
    bundle->SetAssetBundleName(name);
    dynamic_array<PPtr<Object>> table(kMemTest);
    for (const BundleAsset& asset : assets)
    {
        // The table's size before the ids are appended is the start of this asset's slice. Preload
        // lists {20, 21}, {} and {22, 20, 23} give index and size 0 and 2, 2 and 0, 2 and 3.
        AssetInfo info{int32_t(table.size()), int32_t(asset.preload.size()), PPtr<Object>(asset.asset)};
        for (int32_t id : asset.preload)
            table.push_back(PPtr<Object>(id));
        bundle->AddAsset(asset.path.c_str(), info);
    }
    bundle->SetPreloadTable(table);
    for (const char* dependency : dependencies)
        bundle->AddDependency(dependency);
    // Comes after the table and the entries are in place, because the lookups are built from them
    // and the slices are checked against the table.
    bundle->RebuildIndexes();
    m_Bundles.push_back(bundle);
    return bundle;
}

AssetBundle* AssetBundleFixture::MakeSceneBundle(const char* objectName,
                                                 std::initializer_list<const char*> scenePaths)
{
    AssetBundle* bundle = NewObject<AssetBundle>();
    // The bundle name stays empty; a test that needs one sets it. The entries carry default infos,
    // as a scene is found by its path alone.
    bundle->SetName(objectName);
    bundle->SetIsStreamedSceneAssetBundle(true);
    for (const char* path : scenePaths)
        bundle->AddAsset(path, AssetInfo{});
    bundle->RebuildIndexes();
    m_Bundles.push_back(bundle);
    return bundle;
}

std::vector<int32_t> AssetBundleFixture::WriteFileOfClasses(const std::string& name,
                                                            std::initializer_list<const RTTI*> classes)
{
    std::vector<Object*> objects;
    for (const RTTI* type : classes)
        objects.push_back(Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault));
    const std::string path = WriteFileOfObjects(name, objects);
    // The objects are deleted by now, so their pointers must not be followed; just their count is
    // still used. Path ids start at 1 in both functions, so ids[0] belongs to the first class.
    std::vector<int32_t> ids;
    for (int64_t id = 1; id <= int64_t(objects.size()); ++id)
        ids.push_back(GetPersistentManagerInstance()->GetInstanceIDFromPathAndFileID(path.c_str(), id));
    return ids;
}

std::string AssetBundleFixture::WriteFileOfObjects(const std::string& name,
                                                   const std::vector<Object*>& objects)
{
    SerializedFileWriter writer;
    int64_t pathID = 1;
    for (Object* object : objects)
        writer.AddObject(*object, pathID++);
    const std::string path = m_Temp / name;
    // A fatal assertion needs a function that returns void, so a failed write is reported here and
    // the function goes on.
    EXPECT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));
    // Game objects go with their components; the rest one by one.
    std::vector<int32_t> ids;
    // Ids are gathered before anything is deleted: destroying a game object takes its components
    // along, and pointers to those in the list would dangle, while their ids then resolve to null.
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id); object != nullptr && object->Is<GameObject>())
            DestroyObjectImmediate(object);
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            Object::DeleteObjectInternal(object);
    return path;
}

std::vector<int32_t> ToVector(const dynamic_array<int32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

dynamic_array<int32_t> ToArray(std::initializer_list<int32_t> ids)
{
    dynamic_array<int32_t> out(kMemTest);
    for (int32_t id : ids)
        out.push_back(id);
    return out;
}
} // namespace AssetBundleTest
