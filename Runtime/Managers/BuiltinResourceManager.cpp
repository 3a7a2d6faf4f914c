/*
 * Finds built-in engine resources by type and name. InitializeResources resolves each row of a
 * fixed table to an instance id and sorts the rows; Find searches them by halving, and GetResource
 * turns the id into an object and checks its class. A single global manager is created,
 * initialized and destroyed through the free functions at the end, in that order. Until it is
 * initialized its table is empty and id lookups give 0.
 */
#include "Runtime/Managers/BuiltinResourceManager.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"

// The classes of the built-in resources; their modules register them. Until then their records
// stay unregistered and lookups of their resources find nothing loadable.
class Shader;
class Texture2D;
class Material;
namespace TextRendering
{
class Font;
}
class Mesh;
class Sprite;
class CilBehaviour;
class CilScript;

namespace
{
// Null before CreateBuiltinResourceManager and again after DestroyBuiltinResourceManager.
BuiltinResourceManager* s_Manager = nullptr;

// The only name looked up before the table is filled: that lookup reports the missing table.
constexpr const char* kNameReportedBeforeReady = "Soft.psd";

// One row of the fixed table. A name alone is not a key: "Arial.ttf" appears as a material, a font
// and a texture, so lookups need the type as well.
struct BuiltinResourceDescription
{
    // Identifies the object inside the resource file. It is not an instance id;
    // InitializeResources asks the persistent manager for that.
    int64_t localIdentifier;
    const char* name;
    // The address of the type's record, which can be taken here although the classes are only
    // declared.
    const RTTI* type;
};

// Registration order of the engine's resource file.
const BuiltinResourceDescription kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", &TypeContainer<Shader>::rtti},
    {68, "Internal-Clear.shader", &TypeContainer<Shader>::rtti},
    {69, "Internal-Colored.shader", &TypeContainer<Shader>::rtti},
    {10001, "Soft.psd", &TypeContainer<Texture2D>::rtti},
    {10100, "Arial.ttf", &TypeContainer<Material>::rtti},
    {10101, "Font.shader", &TypeContainer<Shader>::rtti},
    {10102, "Arial.ttf", &TypeContainer<TextRendering::Font>::rtti},
    {10103, "Arial.ttf", &TypeContainer<Texture2D>::rtti},
    {10202, "Cube.fbx", &TypeContainer<Mesh>::rtti},
    {10206, "New-Cylinder.fbx", &TypeContainer<Mesh>::rtti},
    {10207, "New-Sphere.fbx", &TypeContainer<Mesh>::rtti},
    {10208, "New-Capsule.fbx", &TypeContainer<Mesh>::rtti},
    {10209, "New-Plane.fbx", &TypeContainer<Mesh>::rtti},
    {10210, "Quad.fbx", &TypeContainer<Mesh>::rtti},
    {10211, "icosphere.fbx", &TypeContainer<Mesh>::rtti},
    {10212, "icosahedron.fbx", &TypeContainer<Mesh>::rtti},
    {10213, "pyramid.fbx", &TypeContainer<Mesh>::rtti},
    {10200, "Sphere.fbx", &TypeContainer<Mesh>::rtti},
    {10203, "Cylinder.fbx", &TypeContainer<Mesh>::rtti},
    {10204, "Plane.fbx", &TypeContainer<Mesh>::rtti},
    {10205, "Capsule.fbx", &TypeContainer<Mesh>::rtti},
    {10401, "EscToExit_back.png", &TypeContainer<Texture2D>::rtti},
    {10402, "EscToExit_text.png", &TypeContainer<Texture2D>::rtti},
    {10411, "WarningSign.psd", &TypeContainer<Texture2D>::rtti},
    {10403, "VexelSplash-cube.png", &TypeContainer<Texture2D>::rtti},
    {10404, "VexelSplash-cube.png", &TypeContainer<Sprite>::rtti},
    {11000, "GameSkin/GameSkin.guiskin", &TypeContainer<CilBehaviour>::rtti},
    {11001, "GameSkin/box.png", &TypeContainer<Texture2D>::rtti},
    {11002, "GameSkin/button active.png", &TypeContainer<Texture2D>::rtti},
    {11003, "GameSkin/button hover.png", &TypeContainer<Texture2D>::rtti},
    {11004, "GameSkin/button on hover.png", &TypeContainer<Texture2D>::rtti},
    {11005, "GameSkin/button on.png", &TypeContainer<Texture2D>::rtti},
    {11006, "GameSkin/button.png", &TypeContainer<Texture2D>::rtti},
    {11007, "GameSkin/horizontal scrollbar thumb.png", &TypeContainer<Texture2D>::rtti},
    {11008, "GameSkin/horizontal scrollbar.png", &TypeContainer<Texture2D>::rtti},
    {11009, "GameSkin/horizontalslider.png", &TypeContainer<Texture2D>::rtti},
    {11010, "GameSkin/slider thumb active.png", &TypeContainer<Texture2D>::rtti},
    {11011, "GameSkin/slider thumb.png", &TypeContainer<Texture2D>::rtti},
    {11012, "GameSkin/slidert humb hover.png", &TypeContainer<Texture2D>::rtti},
    {11013, "GameSkin/toggle active.png", &TypeContainer<Texture2D>::rtti},
    {11014, "GameSkin/toggle hover.png", &TypeContainer<Texture2D>::rtti},
    {11015, "GameSkin/toggle on hover.png", &TypeContainer<Texture2D>::rtti},
    {11016, "GameSkin/toggle on.png", &TypeContainer<Texture2D>::rtti},
    {11017, "GameSkin/toggle on active.png", &TypeContainer<Texture2D>::rtti},
    {11018, "GameSkin/toggle.png", &TypeContainer<Texture2D>::rtti},
    {11019, "GameSkin/vertical scrollbar thumb.png", &TypeContainer<Texture2D>::rtti},
    {11020, "GameSkin/vertical scrollbar.png", &TypeContainer<Texture2D>::rtti},
    {11021, "GameSkin/verticalslider.png", &TypeContainer<Texture2D>::rtti},
    {11022, "GameSkin/window on.png", &TypeContainer<Texture2D>::rtti},
    {11023, "GameSkin/window.png", &TypeContainer<Texture2D>::rtti},
    {11024, "GameSkin/textfield.png", &TypeContainer<Texture2D>::rtti},
    {11025, "GameSkin/textfield on.png", &TypeContainer<Texture2D>::rtti},
    {11026, "GameSkin/textfield hover.png", &TypeContainer<Texture2D>::rtti},
    {11998, "DeveloperConsole", &TypeContainer<CilScript>::rtti},
    {11999, "UserAuthorizationDialog", &TypeContainer<CilScript>::rtti},
    {12001, "GUISkin", &TypeContainer<CilScript>::rtti},
};

// Names byte-wise (case sensitive); for equal names the lower persistent type id first, an entry
// without a type before all others.
int CompareKeys(const char* aName, const RTTI* aType, const char* bName, const RTTI* bType)
{
    // The name decides first, so all rows sharing a name end up side by side, ordered by type.
    const int byName = std::strcmp(aName, bName);
    if (byName != 0)
        return byName;
    // With only the first type null this gives 0 - 1 = -1, placing that row first; with both null
    // it gives 0, so the rows count as equal.
    if (aType == nullptr || bType == nullptr)
        return (aType != nullptr) - (bType != nullptr);
    // Yields -1, 0 or 1 from two comparisons, which cannot overflow as a subtraction could. The
    // ids are read at each call, so they must not change between the sort and the lookups.
    return (aType->persistentTypeID > bType->persistentTypeID) -
           (aType->persistentTypeID < bType->persistentTypeID);
}

} // namespace

BuiltinResourceManager::BuiltinResourceManager() : m_Resources(kMemResource), m_ResourcePath(kMemResource) {}

const BuiltinResourceManager::Resource* BuiltinResourceManager::Find(const RTTI& type, const char* name) const
{
    // The 0 is a placeholder for the value the algorithm requires; the real key is the name and
    // type captured by the lambda.
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), 0,
                                  [&](const Resource& entry, int)
                                  { return CompareKeys(entry.name, entry.type, name, &type) < 0; });
    // The type must match exactly: asking for a base class does not find a row of a derived one.
    if (found == m_Resources.end() || CompareKeys(found->name, found->type, name, &type) != 0)
        return nullptr;
    // Points into the table, so it is valid only until the table is rebuilt or cleared.
    return found;
}

int32_t BuiltinResourceManager::GetResourceInstanceID(const RTTI& type, const char* name) const
{
    if (name == nullptr)
        return 0;
    const Resource* resource = Find(type, name);
    // 0 stands for a null name, for an unknown resource and for a row whose id could not be
    // resolved.
    return resource != nullptr ? resource->instanceID : 0;
}

Object* BuiltinResourceManager::GetResource(const RTTI& type, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Before initialization other names return null quietly. The one exception goes on, finds no
    // row in the empty table and so reaches the error message below.
    if (!m_Ready && std::strcmp(name, kNameReportedBeforeReady) != 0)
        return nullptr;
    const int32_t instanceID = GetResourceInstanceID(type, name);
    Object* object = DereferencePPtr(instanceID);
    // Callers can cast the result to the type they asked for, because an object of another class
    // is treated like a missing one.
    if (object != nullptr && object->IsDerivedFrom(type))
        return object;
    const EngineString message = Format("The resource %s could not be loaded from the resource file!", name);
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    return nullptr;
}

void BuiltinResourceManager::InitializeResources()
{
    // Set before the loop, which passes this path to the persistent manager for every row.
    m_ResourcePath.assign(kResourceFilePath);
    m_Ready = true;
    IPersistentManager* persistent = GetPersistentManager();
    // Makes a repeated call rebuild the table instead of doubling it.
    m_Resources.clear();
    m_Resources.reserve(sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]));
    // Without a persistent manager the rows are still added, with id 0, so Find succeeds but there
    // is no object behind them.
    for (const BuiltinResourceDescription& description : kBuiltinResources)
    {
        // Maps (file, local identifier) to an id without loading the object.
        const int32_t instanceID = persistent != nullptr
                                       ? persistent->GetInstanceIDFromPathAndLocalIdentifier(
                                             m_ResourcePath.c_str(), description.localIdentifier)
                                       : 0;
        m_Resources.push_back(
            Resource{description.name, description.type, description.localIdentifier, instanceID});
    }
    // The fixed table is not in key order, and Find works only on sorted rows. Sorting must
    // therefore come after the last row is added.
    std::stable_sort(m_Resources.begin(), m_Resources.end(),
                     [](const Resource& a, const Resource& b)
                     { return CompareKeys(a.name, a.type, b.name, b.type) < 0; });
}

void BuiltinResourceManager::DestroyAllResources()
{
    // Rows whose id has no object are skipped, so resources that were never brought into memory
    // cost nothing here.
    for (const Resource& resource : m_Resources)
        if (Object* object = Object::IDToPointer(resource.instanceID))
            Object::DeleteObjectInternal(object);
    // Drops the ids of the deleted objects. m_Ready stays set, so a later GetResource logs an
    // error instead of returning null quietly.
    m_Resources.clear();
}

BuiltinResourceManager* GetBuiltinResourceManager()
{
    return s_Manager;
}

void InitializeBuiltinResources()
{
    // Does nothing without a manager, so it has an effect only after CreateBuiltinResourceManager.
    if (s_Manager != nullptr)
        s_Manager->InitializeResources();
}

void CreateBuiltinResourceManager()
{
    // A second call keeps the existing manager and its table.
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(BuiltinResourceManager, kMemResource)();
}

void DestroyBuiltinResourceManager()
{
    if (s_Manager == nullptr)
        return;
    // Uses the memory label given at creation; the two must stay the same. This function does not
    // call DestroyAllResources itself, and that method needs the manager's table, so it can only
    // be called earlier.
    SK_DELETE(s_Manager, kMemResource);
    // Lets GetBuiltinResourceManager report that there is no manager and allows a new one to be
    // created.
    s_Manager = nullptr;
}
