/*
 * Tests how ScriptMapper finds shaders by name and how it is stored and read. The mapper keeps two
 * maps in step, shader to name and name to shader, and the second may hold several shaders under
 * one name. It does not own its shaders: the tests hold them in owning pointers and can destroy
 * one while the mapper still lists it. Stored data that a mapper would not write itself, such as a
 * repeated shader, is built with separate structs and then read into a real mapper.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Engine objects are destroyed through Object::DeleteObjectInternal, not with delete. Taking the
// base class lets one deleter serve shaders and mappers alike.
struct ObjectDeleter
{
    void operator()(Object* object) const { Object::DeleteObjectInternal(object); }
};
template <class T> using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

template <class T> ObjectPtr<T> Make()
{
    // The downcast is valid because Produce is asked for exactly the type of T.
    T* object = static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return ObjectPtr<T>(object);
}

ObjectPtr<Shader> MakeShader(const char* name, uint32_t hideFlags = 0)
{
    ObjectPtr<Shader> shader = Make<Shader>();
    shader->SetName(name);
    shader->SetHideFlags(hideFlags);
    return shader;
}

// The stored form of a ScriptMapper with its pairs as a list, so that a shader may repeat.
struct StoredNameToObjectMap
{
    // A list, unlike a map, can name the same shader twice and keeps the order in which the pairs
    // were added.
    std::vector<std::pair<PPtr<Shader>, EngineString>> pairs;
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The list is given the type string "map", so that it can be read as the mapper's map.
        transfer.TransferWithTypeString(pairs, "m_ObjectToName", "map");
    }
};
// Left at its defaults it describes a mapper with no shaders, which the reading test uses to check
// that old entries are cleared.
struct StoredScriptMapper
{
    StoredNameToObjectMap shaders;
    bool preload = false;
    static const char* GetTypeString() { return "ScriptMapper"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(shaders, "m_Shaders");
        transfer.Transfer(preload, "m_PreloadShaders");
    }
};

class ScriptMapperTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};
} // namespace

// The new name cannot be derived by a rule such as adding a prefix: " Glossy" becomes Specular and
// a lightmap first pass becomes Nature/Terrain/Diffuse. Names are matched whole, and null means
// that there is no new name.
TEST_F(ScriptMapperTest, OldNamesAreRenamed)
{
    struct Case
    {
        const char* old;
        const char* renamed;
    };
    const Case cases[] = {
        {"Diffuse", "Legacy Shaders/Diffuse"},
        {"Transparent/Cutout/Bumped Diffuse", "Legacy Shaders/Transparent/Cutout/Bumped Diffuse"},
        {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
        {"RenderFX/Skybox", "Skybox/6 Sided"},
        {" Glossy", "Legacy Shaders/Specular"},
        {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
        {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
        {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
    };
    for (const Case& c : cases)
    {
        const char* renamed = Shader::GetRenamedShaderName(c.old);
        ASSERT_NE(renamed, nullptr) << c.old;
        EXPECT_STREQ(renamed, c.renamed) << c.old;
    }
    EXPECT_EQ(Shader::GetRenamedShaderName("Glossy"), nullptr) << "the leading space belongs to the name";
    EXPECT_EQ(Shader::GetRenamedShaderName("diffuse"), nullptr) << "case matters";
    EXPECT_EQ(Shader::GetRenamedShaderName(nullptr), nullptr);
}

TEST_F(ScriptMapperTest, FindShaderTriesTheNewNameOfAnOldOne)
{
    ObjectPtr<ScriptMapper> mapper = Make<ScriptMapper>();
    ObjectPtr<Shader> diffuse = MakeShader("Legacy Shaders/Diffuse");
    ObjectPtr<Shader> unlit = MakeShader("Skarrow/Unlit");
    mapper->AddShader(*diffuse);
    mapper->AddShader(*unlit);
    // No shader is called "Diffuse"; it is found through its new name, "Legacy Shaders/Diffuse".
    EXPECT_EQ(mapper->FindShader("Diffuse"), diffuse.get());
    EXPECT_EQ(mapper->FindShader("Legacy Shaders/Diffuse"), diffuse.get());
    // The exact look-up does not try the new name.
    EXPECT_EQ(mapper->FindShaderByExactName("Diffuse"), nullptr);
    EXPECT_EQ(mapper->FindShader("Skarrow/Unlit"), unlit.get());
    // A name can still miss after renaming: the mapper holds no shader under this name or under a
    // new one for it.
    EXPECT_EQ(mapper->FindShader("Specular"), nullptr);
    EXPECT_EQ(mapper->FindShader(nullptr), nullptr);
}

// The first shader by instance id is the initial choice, and a later one replaces it only if it is
// not hidden. Hence two visible shaders give the second, two hidden ones the first, and a mixed
// pair the visible one.
TEST_F(ScriptMapperTest, OfShadersOfOneNameTheHiddenOneLoses)
{
    struct Case
    {
        uint32_t firstFlags;
        uint32_t secondFlags;
        int winner; // 0 first, 1 second
    };
    const Case cases[] = {
        {0, kHiddenShaderFlags, 0},
        {kHiddenShaderFlags, 0, 1},
        {0, 0, 1},
        {kHiddenShaderFlags, kHiddenShaderFlags, 0},
        {0, 1, 1}, // hide flags without all bits of 61 do not count
    };
    for (const Case& c : cases)
    {
        // Shaders of one name are met in instance-id order.
        ObjectPtr<ScriptMapper> mapper = Make<ScriptMapper>();
        ObjectPtr<Shader> first = MakeShader("Same");
        ObjectPtr<Shader> second = MakeShader("Same");
        // Creation order does not guarantee the order of ids, so the pair is swapped to make
        // "first" the smaller id. The flags are set afterwards, otherwise they would move with the
        // shaders.
        if (second->GetInstanceID() < first->GetInstanceID())
            std::swap(first, second);
        first->SetHideFlags(c.firstFlags);
        second->SetHideFlags(c.secondFlags);
        mapper->AddShader(*first);
        mapper->AddShader(*second);
        EXPECT_EQ(mapper->FindShader("Same"), c.winner == 0 ? first.get() : second.get())
            << c.firstFlags << " then " << c.secondFlags;
    }

    // A destroyed shader is passed over.
    ObjectPtr<ScriptMapper> mapper = Make<ScriptMapper>();
    ObjectPtr<Shader> kept = MakeShader("Gone");
    ObjectPtr<Shader> gone = MakeShader("Gone");
    mapper->AddShader(*kept);
    mapper->AddShader(*gone);
    // Destroyed with no call on the mapper, so the look-up itself has to notice that the entry no
    // longer leads to a shader.
    gone.reset();
    EXPECT_EQ(mapper->FindShader("Gone"), kept.get());
    kept.reset();
    EXPECT_EQ(mapper->FindShader("Gone"), nullptr);
}

// Shader a is stored twice, as "Shared" and then "Renamed". The second pair is dropped from both
// maps, so three stored pairs give two entries in each.
TEST_F(ScriptMapperTest, ReadingKeepsTheFirstNameOfAShaderAndOrdersEqualNamesById)
{
    ObjectPtr<Shader> a = MakeShader("A");
    ObjectPtr<Shader> b = MakeShader("B");
    StoredScriptMapper stored;
    // b is listed ahead of a, so the order in the file differs from the order of creation.
    stored.shaders.pairs.emplace_back(PPtr<Shader>(b.get()), EngineString("Shared"));
    stored.shaders.pairs.emplace_back(PPtr<Shader>(a.get()), EngineString("Shared"));
    stored.shaders.pairs.emplace_back(PPtr<Shader>(a.get()), EngineString("Renamed"));
    ObjectPtr<ScriptMapper> mapper = Make<ScriptMapper>();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *mapper));
    const NameToObjectMap& shaders = mapper->GetShaders();
    ASSERT_EQ(shaders.m_ObjectToName.size(), 2u);
    EXPECT_STREQ(shaders.m_ObjectToName.at(PPtr<Shader>(a.get())).c_str(), "Shared")
        << "the first pair stays";
    ASSERT_EQ(shaders.m_NameToObject.size(), 2u);
    // Computed from the actual ids, because either shader may have the smaller one.
    const int32_t smaller = std::min(a->GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(shaders.m_NameToObject.begin()->second.GetInstanceID(), smaller);
    EXPECT_EQ(shaders.m_NameToObject.count(EngineString("Shared")), 2u);

    ObjectPtr<ScriptMapper> copy = Make<ScriptMapper>();
    ObjectPtr<ScriptMapper> swapped = Make<ScriptMapper>();
    // The stored form had this as false, so a true value in the copy shows that the flag was
    // really transferred.
    mapper->SetPreloadShaders(true);
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*mapper, *copy, *swapped));
    EXPECT_EQ(copy->GetShaders().m_ObjectToName, mapper->GetShaders().m_ObjectToName);
    EXPECT_EQ(swapped->GetShaders().m_NameToObject.size(), 2u);
    EXPECT_TRUE(copy->GetPreloadShaders());

    StoredScriptMapper empty;
    ObjectPtr<ScriptMapper> emptied = Make<ScriptMapper>();
    // Gives the mapper an entry beforehand: reading replaces the contents and does not merge, so
    // both maps must end up empty.
    emptied->AddShader(*a);
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(empty, *emptied));
    EXPECT_TRUE(emptied->GetShaders().m_ObjectToName.empty());
    EXPECT_TRUE(emptied->GetShaders().m_NameToObject.empty());
}

// With the option set and preloading off, the maps are neither written nor read. Writer and reader
// have to use the same option, as the data then holds a single byte.
TEST_F(ScriptMapperTest, TheSkipOptionLeavesTheMapsOutUnlessShadersArePreloaded)
{
    ObjectPtr<Shader> shader = MakeShader("Skarrow/Unlit");
    ObjectPtr<ScriptMapper> mapper = Make<ScriptMapper>();
    mapper->AddShader(*shader);
    const dynamic_array<uint8_t> skipped = ObjectsTest::WriteObject(*mapper, kSkipShadersUnlessPreloaded);
    ASSERT_EQ(skipped.size(), 1u) << "only the preload byte";
    EXPECT_EQ(skipped[0], 0u);

    ObjectPtr<ScriptMapper> read = Make<ScriptMapper>();
    ObjectPtr<Shader> other = MakeShader("Other");
    // An entry made before reading shows that skipped maps are left alone, in contrast to reading
    // an empty stored map, which clears them.
    read->AddShader(*other);
    EXPECT_TRUE(ObjectsTest::ReadObject(*read, skipped, false, kSkipShadersUnlessPreloaded));
    EXPECT_EQ(read->FindShader("Other"), other.get()) << "the maps are left as they were";

    // Preloading overrides the option, so the output has the same size as one written without it.
    mapper->SetPreloadShaders(true);
    const dynamic_array<uint8_t> preloaded = ObjectsTest::WriteObject(*mapper, kSkipShadersUnlessPreloaded);
    EXPECT_GT(preloaded.size(), 1u);
    EXPECT_EQ(ObjectsTest::WriteObject(*mapper).size(), preloaded.size());
}
