#pragma once
// Test classes and the fixture of the asset-bundle tests: the engine up to the services (the
// persistent manager and the bundle manager running), a temporary folder, bundles made in code,
// and serialized files written with the writer so that ids are known to the persistent manager.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "TestSupport/TempFolder.h"

namespace AssetBundleTest
{
// A named asset with one value and one object it uses.
class TestAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(TestAsset, NamedObject)
public:
    TestAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int32_t m_Value = 0;
    PPtr<Object> m_Uses;
};

// A component that uses one object: a scene's reference to an asset.
class AssetUser : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(AssetUser, Vexel::Component)
public:
    AssetUser(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    PPtr<Object> m_Uses;
};

// Another asset class, for the class filter of the lookups.
class OtherAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(OtherAsset, NamedObject)
public:
    OtherAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// Stand-in of the script asset class (the scripting module is not linked here).
class CilScript : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(CilScript, NamedObject)
public:
    CilScript(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

constexpr int32_t kTestAssetClassID = ClassID::FirstTest + 40;
constexpr int32_t kOtherAssetClassID = ClassID::FirstTest + 41;
constexpr int32_t kAssetUserClassID = ClassID::FirstTest + 42;

void RegisterTestClasses();

// One asset of a bundle made in code: its path, the asset's id and its preload ids.
struct BundleAsset
{
    std::string path;
    int32_t asset;
    std::vector<int32_t> preload;
};

class AssetBundleFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AssetBundleManager& Manager() { return *GetAssetBundleManager(); }
    // A bundle made in code (the fixture destroys it); the preload table is the assets' preload
    // lists one after the other.
    AssetBundle* MakeBundle(const char* name, std::initializer_list<BundleAsset> assets,
                            std::initializer_list<const char*> dependencies = {});
    AssetBundle* MakeSceneBundle(const char* objectName, std::initializer_list<const char*> scenePaths);
    template <class T> T* NewObject()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Writes one serialized file holding an object of each given class at path ids 1, 2, ... and
    // returns the ids the persistent manager gives those objects (not loaded).
    std::vector<int32_t> WriteFileOfClasses(const std::string& name,
                                            std::initializer_list<const RTTI*> classes);
    // Writes the objects as one serialized file at path ids 1, 2, ... (references between them
    // and to objects of files already written are kept), then deletes them. The file's path.
    std::string WriteFileOfObjects(const std::string& name, const std::vector<Object*>& objects);

    TempFolder m_Temp;
    std::vector<AssetBundle*> m_Bundles;
};

std::vector<int32_t> ToVector(const dynamic_array<int32_t>& ids);
dynamic_array<int32_t> ToArray(std::initializer_list<int32_t> ids);
} // namespace AssetBundleTest
