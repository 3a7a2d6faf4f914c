// The services the module gives Graphics: texture-wide reloads and a new master texture limit
// regenerate the procedural materials, and a renderer's own copy of a procedural material is a
// procedural clone. The slots hold what the module's start fills in.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Procedural/Tests/ProceduralTestSupport.h"

using namespace ProceduralTest;

namespace
{
class ProceduralGraphicsHookTest : public ProceduralFixture
{
protected:
    void SetUp() override
    {
        ProceduralFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Regeneration waits for the system, so it runs with its worker.
        Run();
        // The base fixture's m_System points to the system destroyed here, so it is fetched again
        // after Create. From then on the tests use WaitForCompletion in place of Run.
        SubstanceSystem::Destroy();
        ASSERT_TRUE(SubstanceSystem::Create());
        m_System = GetSubstanceSystem();
    }
    void TearDown() override
    {
        // The limit is static and would carry over into later tests. Passing false restores it
        // without starting another regeneration during teardown.
        Texture::SetMasterTextureLimit(0, false);
        ProceduralFixture::TearDown();
    }

    // As members, these three slots are filled before SetUp runs and restored after TearDown, so
    // the hooks are in place for the fixture's whole life.
    ScopedEngineService<void (*)(bool, bool)> m_Regenerate{
        &EngineServices::regenerateProceduralMaterials,
        &ProceduralMaterial::RegenerateAllProceduralMaterials};
    ScopedEngineService<const RTTI*> m_TextureType{&EngineServices::proceduralTextureType,
                                                   ProceduralTexture::GetTypeStatic()};
    ScopedEngineService<Material* (*)(Material&)> m_Clone{&EngineServices::cloneProceduralMaterial,
                                                          &ProceduralMaterial::CloneIfProcedural};
};
} // namespace

TEST_F(ProceduralGraphicsHookTest, TextureWideReloadsRegenerateProceduralMaterials)
{
    // One way to reload, with the number of computations it must cause. The reload is a plain
    // function pointer, so its lambda cannot capture anything.
    struct Case
    {
        const char* name;
        void (*reload)();
        size_t computations;
    };
    // The limit is 0 at the start of each case, so setting 1 is a change and computes once, while
    // setting 0 again computes nothing.
    const Case cases[] = {
        {"ReloadAll(unload, reload)", [] { Texture::ReloadAll(true, true, false); }, 1},
        {"ReloadAll without unload or reload", [] { Texture::ReloadAll(false, false, false); }, 0},
        {"a new master texture limit with reload", [] { Texture::SetMasterTextureLimit(1, true); }, 1},
        {"the same master texture limit", [] { Texture::SetMasterTextureLimit(0, true); }, 0},
    };
    ProceduralTexture* texture = MakeTexture(100);
    MakeMaterial(MakePackage(), {texture});
    for (const Case& c : cases)
    {
        // Undoes the limit of 1 left by an earlier case. The wait that follows keeps work still in
        // flight from being counted after the log is cleared.
        Texture::SetMasterTextureLimit(0, false);
        m_System->WaitForCompletion();
        ASSERT_EQ(texture->GetRecord().uploadState, kProceduralUploadGenerated) << c.name;
        SubstanceKitReset();
        m_Device->uploads.clear();
        c.reload();
        m_System->WaitForCompletion();
        EXPECT_EQ(ComputationsWithOutputs(), c.computations) << c.name;
        EXPECT_EQ(texture->GetRecord().uploadState, kProceduralUploadGenerated) << c.name;
        if (c.computations != 0)
        {
            const UploadDevice::Upload* upload = m_Device->Last(texture->GetTextureID());
            ASSERT_NE(upload, nullptr) << c.name;
            // The count is 4 x 4 pixels of 4 bytes, and it holds for the case with a master
            // texture limit of 1 too.
            EXPECT_EQ(upload->bytes.size(), 64u) << c.name << ": the regenerated 4 x 4 output";
        }
    }
}

TEST_F(ProceduralGraphicsHookTest, ARenderersCopyOfAProceduralMaterialIsAProceduralClone)
{
    ProceduralTexture* texture = MakeTexture(100, 1, "bricks_diffuse");
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {texture});
    m_System->WaitForCompletion();
    // A plain material serves as the owner here, and again as the source of the last copy.
    Material* owner = New<Material>();

    Material* copy = Material::InstantiateForRenderer(material, *owner, true);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, material);
    ASSERT_TRUE(copy->Is<ProceduralMaterial>());
    ProceduralMaterial& clone = *static_cast<ProceduralMaterial*>(copy);
    EXPECT_STREQ(clone.GetName(), "bricks (Instance)");
    EXPECT_EQ(clone.GetOwnerInstanceID(), owner->GetInstanceID());
    EXPECT_EQ(clone.GetSharedData()->ownerMaterial, clone.GetInstanceID());
    ASSERT_EQ(clone.GetTextures().size(), 1u);
    // Cloning copies the reference and not the texture; the pending flag checked next records that
    // the textures are still to be cloned.
    EXPECT_EQ(clone.GetTextures()[0].GetInstanceID(), texture->GetInstanceID()) << "shared until regenerated";
    EXPECT_NE(clone.GetFlags() & kProceduralClonedTexturesPending, 0u);
    // The copy already carries this owner's instance ID, so asking again makes no second copy.
    EXPECT_EQ(Material::InstantiateForRenderer(copy, *owner, true), copy) << "the owner gets its copy back";

    // Any other material is copied as a plain material.
    Material* plain = Material::InstantiateForRenderer(owner, *material, true);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->Is<ProceduralMaterial>());
}
