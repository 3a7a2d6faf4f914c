// Assemblies, images and the domain over a started runtime: loading by assembly or image name,
// display names, class lookups and listings, the root domain with its objects, and the resource
// caches.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

// Adds a helper that returns an assembly's display name as a string, so tests can compare it
// directly.
class AssemblyTest : public StartedRuntimeTest
{
protected:
    static std::string FullName(const QorvAssembly* assembly)
    {
        std::string out;
        AssemblyName::FormatFullName(out, assembly->aname);
        return out;
    }
};

// Load accepts an assembly name or an image name, while GetLoadedAssembly matches assembly names;
// ExtrasAssembly, whose image is Extras.dll, tells the two apart.
TEST_F(AssemblyTest, LoadByAssemblyOrImageName)
{
    const QorvAssembly* extras = Assembly::GetLoadedAssembly("ExtrasAssembly");
    ASSERT_NE(extras, nullptr);
    // A name without an extension can match after ".dll" is appended, so "Extras" finds
    // Extras.dll. "ExtrasAssembly" needs no appending, as it is the assembly's own name.
    const struct
    {
        const char* text;
        const char* assembly; // null: no match
    } cases[] = {
        {"Game", "Game"},
        {"mscorlib", "mscorlib"},
        {"mscorlib.dll", "mscorlib"},
        {"ExtrasAssembly", "ExtrasAssembly"},
        {"Extras", "ExtrasAssembly"},        // only "Extras.dll", an image name, matches
        {"Extras.dll", "ExtrasAssembly"},    // an image name as given
        {"Extras.exe", nullptr},             // ends in ".exe" and names no image: nothing appended
        {"ExtrasAssembly.dll.dll", nullptr}, //
        {"Nope", nullptr},
        {".dll", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const QorvAssembly* assembly = Assembly::Load(c.text);
        if (c.assembly == nullptr)
            EXPECT_EQ(assembly, nullptr);
        else
        {
            // Fatal, because GetName is called with this pointer on the next line.
            ASSERT_NE(assembly, nullptr);
            EXPECT_STREQ(Assembly::GetName(assembly), c.assembly);
        }
    }
    EXPECT_STREQ(Assembly::GetImage(extras)->name, "Extras.dll");
    // The same text that Load resolves through the image name finds nothing here.
    EXPECT_EQ(Assembly::GetLoadedAssembly("Extras"), nullptr);
}

// Covers a name with default parts, one with a culture and key token, and one edited by hand to
// isolate the retargetable flag.
TEST_F(AssemblyTest, DisplayNames)
{
    EXPECT_EQ(FullName(Assembly::Load("Game")),
              "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(FullName(Assembly::Load("Extras")), "ExtrasAssembly, Version=1.2.3.4, Culture=en-US, "
                                                  "PublicKeyToken=b77a5c561934e089, Retargetable=Yes");
    // A copy of the record, so the assignments below leave the loaded assembly's version and flags
    // as they are.
    QorvAssemblyName name = Assembly::Load("Game")->aname;
    name.flags = AssemblyName::kRetargetableFlag;
    name.major = 1;
    name.minor = 2;
    name.build = 3;
    name.revision = 4;
    std::string out;
    AssemblyName::FormatFullName(out, name);
    EXPECT_EQ(out, "Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null, Retargetable=Yes");
    // Starts from a class instead of an assembly, and gives the display name of the assembly that
    // holds it.
    EXPECT_EQ(AssemblyName::GetClassAssemblyName(qorv_defaults.int32Class),
              "mscorlib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

// Lookups take the exact namespace and name, and both Image::ClassFromName and Class::FromName
// reach the same class records as the metadata.
TEST_F(AssemblyTest, ClassesByNameAndListings)
{
    const QorvImage* game = Assembly::GetImage(Assembly::Load("Game"));
    EXPECT_EQ(Image::ClassFromName(game, "Game", "Dog"), ClassOf(m_Program->dog));
    EXPECT_EQ(Class::FromName(game, "Game", "Box`1"), ClassOf(m_Program->box));
    EXPECT_EQ(Image::ClassFromName(game, "Game", "Box"), nullptr) << "generic definitions keep their arity";
    EXPECT_EQ(Image::ClassFromName(game, "game", "Dog"), nullptr) << "case-sensitive";
    EXPECT_EQ(Image::ClassFromName(game, "", "Inner"), nullptr) << "nested classes are not top-level";
    EXPECT_EQ(Image::ClassFromName(game, "Game", "Inner"), nullptr);
    const QorvImage* extras = Assembly::GetImage(Assembly::Load("Extras"));
    ASSERT_NE(Image::ClassFromName(extras, "", "Extra"), nullptr) << "a top-level class without a namespace";

    Image::ClassList classes;
    Image::GetTypes(game, classes);
    // The listing has one class per type definition of the image, beginning with the one at
    // typeStart.
    EXPECT_EQ(classes.size(), game->typeCount);
    EXPECT_EQ(classes.front(), MetadataCache::GetClassFromTypeDefinition(game->typeStart));
    for (QorvClass* klass : classes)
    {
        EXPECT_STRNE(klass->name, "<Module>");
        EXPECT_EQ(klass->image, game);
    }
}

// Checks that the native domain and its managed objects refer to each other, then creates the
// default context.
TEST_F(AssemblyTest, RootDomain)
{
    QorvDomain* domain = Domain::GetRoot();
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(Domain::GetCurrent(), domain);
    EXPECT_EQ(domain->domainId, 1);
    EXPECT_STREQ(domain->friendlyName, "QORV Root Domain");
    ASSERT_NE(domain->domainObject, nullptr);
    ASSERT_NE(domain->setupObject, nullptr);
    EXPECT_EQ(domain->domainObject->klass, qorv_defaults.appDomainClass);
    EXPECT_EQ(domain->setupObject->klass, qorv_defaults.appDomainSetupClass);
    const QorvField* data = Class::GetFieldFromName(qorv_defaults.appDomainClass, "_data");
    ASSERT_NE(data, nullptr);
    // The managed AppDomain keeps the native domain's address in its _data field. Field offsets
    // count from the start of the object, so the pointer is read at object + offset.
    QorvDomain* linked;
    memcpy(&linked, reinterpret_cast<uint8_t*>(domain->domainObject) + data->offset, sizeof(linked));
    EXPECT_EQ(linked, domain);

    QorvObject* context = Domain::ContextInit(domain);
    ASSERT_NE(context, nullptr);
    // ContextInit both returns the context and stores it in the domain.
    EXPECT_EQ(domain->defaultContext, context);
    QorvClass* contextClass = context->klass;
    EXPECT_STREQ(contextClass->name, "Context");
    // Read through the field offsets, since the context is a managed object. Its domainId has to
    // repeat the domain's own id, 1, while the default context is number 0.
    int32_t domainId, contextId;
    memcpy(&domainId,
           reinterpret_cast<uint8_t*>(context) + Class::GetFieldFromName(contextClass, "domainId")->offset,
           sizeof(domainId));
    memcpy(&contextId,
           reinterpret_cast<uint8_t*>(context) + Class::GetFieldFromName(contextClass, "contextId")->offset,
           sizeof(contextId));
    EXPECT_EQ(domainId, 1);
    EXPECT_EQ(contextId, 0);
}

// Cached resources are found by image and name together: the same name under corlib gives null,
// and so does a shortened name.
TEST_F(AssemblyTest, ResourceCaches)
{
    const QorvImage* game = Assembly::GetImage(Assembly::Load("Game"));
    const QorvImage* corlib = Image::GetCorlib();
    EXPECT_EQ(Image::GetResourceMapping(game), nullptr);
    // Static storage keeps the bytes alive for as long as the cache refers to them. The size
    // passed is 15: 14 characters and the terminator.
    static const char kData[] = "resource bytes";
    Image::CacheResourceData(game, "Strings", 0, sizeof(kData), kData);
    // Compares addresses, so the cache has to return the pointer it was given rather than a copy
    // of the bytes.
    EXPECT_EQ(Image::FindCachedResourceData(game, "Strings"), kData);
    EXPECT_EQ(Image::FindCachedResourceData(game, "String"), nullptr) << "the whole name must match";
    EXPECT_EQ(Image::FindCachedResourceData(corlib, "Strings"), nullptr);
    // Releasing empties the cache, so the lookup that succeeded above now gives null.
    Image::ReleaseResources();
    EXPECT_EQ(Image::FindCachedResourceData(game, "Strings"), nullptr);
}

} // namespace

} // namespace qorv::vm::test
