/*
 * Checks how built-in resources are found by name and type, loaded on demand and released again.
 * The fixture puts six objects into a fake persistent manager under the resource file's path and
 * gives each test a newly created, empty manager. InitializeBuiltinResources then fills the table
 * without loading anything, and GetResource loads an object when it is first asked for. Failed
 * requests are checked through the log, so a LogCapture has to exist before the request whose
 * message is expected.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Managers/Tests/SettingsTestFixture.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/LogCapture.h"

class Mesh; // no mesh class in this build: its resources stay unloadable

using namespace SettingsTest;
using TextRendering::Font;

namespace
{
const char* const kPath = BuiltinResourceManager::kResourceFilePath;

class BuiltinResourcesTest : public SettingsTest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A fresh manager, as the start-up registry leaves it: empty and not ready.
        DestroyBuiltinResourceManager();
        CreateBuiltinResourceManager();
        // Only these six local identifiers get an object. The class given here decides which
        // requests succeed, because a table row and the object behind it have to agree.
        m_Files.AddObject(kPath, 17, Shader::GetTypeStatic());
        m_Files.AddObject(kPath, 10001, Texture2D::GetTypeStatic());
        m_Files.AddObject(kPath, 10100, Material::GetTypeStatic());
        m_Files.AddObject(kPath, 10101, Texture2D::GetTypeStatic()); // "Font.shader" of the wrong class
        m_Files.AddObject(kPath, 10102, Font::GetTypeStatic());
        m_Files.AddObject(kPath, 10103, Texture2D::GetTypeStatic());
    }
    void TearDown() override
    {
        // Replaces the manager that the test filled with an empty one, so neither its table nor
        // its ready state reaches the next test.
        DestroyBuiltinResourceManager();
        CreateBuiltinResourceManager();
        SettingsTest::TearDown();
    }

    BuiltinResourceManager& Manager() { return *GetBuiltinResourceManager(); }
    std::string NotLoadedText(const char* name)
    {
        return std::string("The resource ") + name + " could not be loaded from the resource file!";
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // outlives the manager that the test used.
    FakePersistentManager m_Files;
};
} // namespace

// InitializeBuiltinResources is left out on purpose: the table is empty, every request gives null,
// and only the name "Soft.psd" also writes an error.
TEST_F(BuiltinResourcesTest, BeforeTheTableIsFilledOnlySoftPsdIsReported)
{
    LogCapture log;
    EXPECT_EQ(Manager().GetResource<Texture2D>("Soft.psd"), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, NotLoadedText("Soft.psd"));
    EXPECT_EQ(log.Messages()[0].mode, kLogModeError);

    // Without the Clear, the message for "Soft.psd" would still be in the list and the check for
    // silence would fail.
    log.Clear();
    EXPECT_EQ(Manager().GetResource<Font>("Arial.ttf"), nullptr);
    EXPECT_EQ(Manager().GetResource(TypeContainer<Mesh>::rtti, "Cube.fbx"), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 0);
}

// The requested type is part of the key: one name leads to 10102 as a Font and to 10103 as a
// Texture2D. A type without a row under that name gives null and an error.
TEST_F(BuiltinResourcesTest, ArialAsFontAndAsTextureAreTwoObjectsAndAsShaderAnError)
{
    InitializeBuiltinResources();
    ASSERT_TRUE(Manager().IsReady());
    Font* font = Manager().GetResource<Font>("Arial.ttf");
    Texture2D* texture = Manager().GetResource<Texture2D>("Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    // The casts to the common base make the two pointer types comparable.
    EXPECT_NE(static_cast<Object*>(font), static_cast<Object*>(texture));
    EXPECT_EQ(font->GetInstanceID(), m_Files.FindInstanceID(kPath, 10102));
    EXPECT_EQ(texture->GetInstanceID(), m_Files.FindInstanceID(kPath, 10103));
    EXPECT_EQ(Manager().GetResource<Font>("Arial.ttf"), font) << "loaded once";

    LogCapture log;
    EXPECT_EQ(Manager().GetResource<Shader>("Arial.ttf"), nullptr);
    EXPECT_EQ(Manager().GetResource<Font>("arial.ttf"), nullptr) << "names are case sensitive";
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, NotLoadedText("Arial.ttf"));
    EXPECT_EQ(log.Messages()[1].message, NotLoadedText("arial.ttf"));
}

// The row for "Font.shader" promises a Shader, but the fixture stored a Texture2D under 10101. The
// request has to give null and the usual error, not a pointer of the wrong class.
TEST_F(BuiltinResourcesTest, AnObjectOfAnUnrelatedClassIsRefused)
{
    InitializeBuiltinResources();
    LogCapture log;
    EXPECT_EQ(Manager().GetResource<Shader>("Font.shader"), nullptr);
    EXPECT_TRUE(log.Contains(NotLoadedText("Font.shader")));
    EXPECT_NE(Manager().GetResource<Shader>("Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(Manager().GetResource<Texture2D>("Soft.psd")->GetInstanceID(),
              m_Files.FindInstanceID(kPath, 10001));
}

// Neighbouring rows are compared: names may repeat, but under one name the type IDs must rise
// strictly, so no pair of name and type occurs twice.
TEST_F(BuiltinResourcesTest, TheTableHoldsEveryRowSortedByNameThenTypeId)
{
    InitializeBuiltinResources();
    const auto& resources = Manager().GetResources();
    EXPECT_EQ(resources.size(), 56u);
    for (size_t i = 0; i < resources.size(); ++i)
    {
        EXPECT_NE(resources[i].instanceID, 0) << resources[i].name;
        EXPECT_EQ(resources[i].instanceID, m_Files.FindInstanceID(kPath, resources[i].localIdentifier));
        if (i == 0)
            continue;
        const int byName = std::strcmp(resources[i - 1].name, resources[i].name);
        EXPECT_LE(byName, 0) << resources[i].name;
        if (byName == 0)
        {
            EXPECT_LT(resources[i - 1].type->persistentTypeID, resources[i].type->persistentTypeID)
                << resources[i].name;
        }
    }
    // "Arial.ttf": Material (21), Texture2D (28), Font (128).
    size_t first = 0;
    while (std::strcmp(resources[first].name, "Arial.ttf") != 0)
        ++first;
    // The type ID decides the order, not the local identifier: 28 comes before 128, so 10103
    // stands ahead of 10102.
    EXPECT_EQ(resources[first].localIdentifier, 10100);
    EXPECT_EQ(resources[first + 1].localIdentifier, 10103);
    EXPECT_EQ(resources[first + 2].localIdentifier, 10102);
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 0) << "registration loads nothing";
}

TEST_F(BuiltinResourcesTest, InstanceIdLookupNeedsTheExactTypeAndLoadsNothing)
{
    InitializeBuiltinResources();
    EXPECT_EQ(Manager().GetResourceInstanceID(*Texture2D::GetTypeStatic(), "Soft.psd"),
              m_Files.FindInstanceID(kPath, 10001));
    // A more general type does not match here, although the same name is found as Texture2D. An ID
    // of 0 means that there is no such row.
    EXPECT_EQ(Manager().GetResourceInstanceID(*NamedObject::GetTypeStatic(), "Soft.psd"), 0);
    EXPECT_EQ(Manager().GetResourceInstanceID(*Texture2D::GetTypeStatic(), "Missing.png"), 0);
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 0);
}

TEST_F(BuiltinResourcesTest, DestroyingDeletesTheLoadedObjectsAndEmptiesTheTable)
{
    InitializeBuiltinResources();
    // The ID is copied out before the manager deletes the font, since the pointer may not be used
    // afterwards. The texture is never requested, so its ID has no object either way.
    const int32_t fontID = Manager().GetResource<Font>("Arial.ttf")->GetInstanceID();
    const int32_t textureID = m_Files.FindInstanceID(kPath, 10103);
    Manager().DestroyAllResources();
    EXPECT_EQ(Object::IDToPointer(fontID), nullptr);
    EXPECT_EQ(Object::IDToPointer(textureID), nullptr);
    EXPECT_TRUE(Manager().GetResources().empty());
}

TEST_F(BuiltinResourcesTest, TheManagerExistsBetweenCreationAndDestruction)
{
    BuiltinResourceManager* manager = GetBuiltinResourceManager();
    ASSERT_NE(manager, nullptr);
    CreateBuiltinResourceManager();
    EXPECT_EQ(GetBuiltinResourceManager(), manager) << "creating twice keeps the first";
    DestroyBuiltinResourceManager();
    EXPECT_EQ(GetBuiltinResourceManager(), nullptr);
    InitializeBuiltinResources(); // nothing to fill: no crash
    CreateBuiltinResourceManager();
    // The earlier InitializeBuiltinResources call had no manager to work on and is not remembered:
    // a manager created later still starts out not ready.
    EXPECT_FALSE(GetBuiltinResourceManager()->IsReady());
}
