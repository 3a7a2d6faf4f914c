// The pickup manager's prefab (PlayerDataBuilder.h: WritePickupManagerPrefab) with its twelve
// pickup records and their generated visuals, the picker settings and the stand-alone spawn point.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PickupManagerData.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace PickupManagerData
{
using namespace DataBuilderObjects;

// Builds the file of the pickup manager's prefab: WritePickupManagerPrefab gives
// MakePickupManagerPrefab to WriteObjects, which has it fill one object map. The scripts are
// recorded first, because every component added later needs its script, then the spawn point, then
// one visual per pickup kind, and the manager last, whose fields refer to the rest. The pickup and
// picker records are managed objects without path ids of their own; they reach the file through
// the manager's two arrays. The blocks of path ids start at fixed numbers, so a block that grows
// must not run into the next one.
constexpr float kPickupVisualScale = 3.0f;
// The one pickup type whose visual gets the letter mesh swapper; it has to equal the type of the
// daily letter's entry in kPickupKinds.
constexpr int32_t kDailyLetterPickupType = 1024;

// The scripts of the file, at path ids 1 to 5.
struct Scripts
{
    // All five stay null until MakePickupManagerPrefab fills them. It checks them together before
    // it passes the struct on, so the helpers dereference them without a test of their own.
    CilScript* manager = nullptr;
    CilScript* spawnPoint = nullptr;
    CilScript* trackObject = nullptr;
    CilScript* spinner = nullptr;
    CilScript* letterSwapper = nullptr;
};

// The daily letter's meshes A to Z at these path ids, then its letter mesh swapper.
constexpr int64_t kLetterMeshPathID = 300;
// The letters take 300 to 325, which puts the swapper at 326.
constexpr int64_t kLetterSwapperPathID = kLetterMeshPathID + 26;
// Each letter a block of 5 x 7 cubes (rows from the top, the leftmost column the highest bit).
constexpr uint8_t kLetterRows[26][7] = {
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}};

// A cube of `half` around `centre`: 24 vertices with face normals.
void AppendBox(const Vector3f& centre, float half, std::vector<Vector3f>& positions, std::vector<Vector3f>& normals,
               std::vector<uint16_t>& indices)
{
    // Adds to what the buffers already hold, so a letter can collect many cubes in one mesh.
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int32_t axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            const Vector3f n = axes[axis] * sign;
            // The sign turns u over together with the normal, so that u cross v equals n on both
            // sides: y cross z is x, and -y cross z is -x. Without it the faces on the negative
            // sides would wind the other way and be culled as back faces.
            const Vector3f u = axes[(axis + 1) % 3] * sign;
            const Vector3f v = axes[(axis + 2) % 3];
            // Indices count from the vertices already in the buffer. They have 16 bits, so one
            // mesh can address 65536 vertices; a letter with all 35 cells filled would need 35 x
            // 24 = 840.
            const uint16_t first = uint16_t(positions.size());
            for (int32_t corner = 0; corner < 4; ++corner)
            {
                const float a = (corner & 1) != 0 ? 1.0f : -1.0f;
                const float b = (corner & 2) != 0 ? 1.0f : -1.0f;
                // For the +x face with a half of 0.75, corner 3 has a and b at 1 and lands at
                // (0.75, 0.75, 0.75) from the centre.
                positions.push_back(centre + (n + u * a + v * b) * half);
                // Each face has four vertices of its own instead of sharing the cube's eight
                // corners, since a shared vertex could carry only one normal and the edges would
                // shade round.
                normals.push_back(n);
            }
            // Two triangles that share the diagonal from corner 0 to corner 3 and wind the same
            // way about the normal.
            for (uint16_t index : {0, 1, 3, 0, 3, 2})
                indices.push_back(uint16_t(first + index));
        }
}

// A box 1.5 across around the origin, 24 vertices with face normals, coloured.
Mesh* MakeBox(const ColorRGBAf& color)
{
    Mesh* mesh = Make<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    AppendBox(Vector3f(0, 0, 0), 0.75f, positions, normals, indices);
    // The colour is stored per vertex, so the array must be as long as the positions.
    const std::vector<ColorRGBAf> colors(positions.size(), color);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetColors(colors.data(), int(colors.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

// The letter `index` (0 for A) as cubes 0.3 across, 1.5 wide and 2.1 high around the origin.
Mesh* MakeLetter(int32_t index, const ColorRGBAf& color)
{
    // The index is used unchecked for the row table and the name, so it must lie between 0 and 25.
    Mesh* mesh = Make<Mesh>();
    if (mesh == nullptr)
        return nullptr;
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    constexpr float kCell = 0.3f;
    // Column 0 tests bit 0x10 and column 4 bit 0x01. Subtracting the middle column and row centres
    // the letter: column 1 lies at x = -0.3, row 0 at y = 0.9 and row 6 at y = -0.9. Half a cell
    // more at each end gives the height of 2.1.
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 5; ++column)
            if ((kLetterRows[index][row] & (0x10 >> column)) != 0)
                AppendBox(Vector3f(float(column - 2) * kCell, float(3 - row) * kCell, 0), kCell * 0.5f, positions,
                          normals, indices);
    const std::vector<ColorRGBAf> colors(positions.size(), color);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetColors(colors.data(), int(colors.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    // Index 2 gives "PickupLetterC".
    const std::string name = std::string("PickupLetter") + char('A' + index);
    mesh->SetName(name.c_str());
    return mesh;
}

// The daily letter's visual shows the word's next missing letter: a letter mesh swapper over its
// mesh filter with the meshes A to Z.
bool AddLetterSwapper(GameObject& root, MeshFilter& filter, const ColorRGBAf& color, const Scripts& scripts,
                      FileObjects& objects)
{
    // The swapper and its meshes have fixed path ids, so only one visual in the file can have
    // them: a second one would land on the same ids.
    QorvObject* swapper = AddScriptComponent(root, *scripts.letterSwapper, objects, kLetterSwapperPathID);
    // The field is looked up only when the component was made, so the one test below covers both a
    // missing component and a missing field.
    const QorvField* field =
        swapper != nullptr ? qorv::vm::Class::GetFieldFromName(swapper->klass, "letterMeshes") : nullptr;
    if (field == nullptr)
    {
        Fail("the daily letter's visual cannot have its letter mesh swapper");
        return false;
    }
    // The array's class comes from the field's own declaration, so the array has the element type
    // the script expects.
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(field));
    QorvArray* meshes = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), 26);
    for (int32_t i = 0; i < 26; ++i)
    {
        Mesh* letter = MakeLetter(i, color);
        if (letter == nullptr)
            return false;
        objects[kLetterMeshPathID + i] = letter;
        // The script's array holds managed objects, so each native mesh goes in through its
        // managed counterpart, in alphabetical order: slot 0 is A.
        qorv::codegen::ArrayElement<QorvObject*>(meshes, i) = Scripting::GetOrCreateManagedObject(letter);
    }
    return SetObjectField(swapper, "meshFilter", Scripting::GetOrCreateManagedObject(&filter)) &&
           SetObjectField(swapper, "letterMeshes", reinterpret_cast<QorvObject*>(meshes));
}

// Scales the vertices of a sphere mesh by 1.5 about the origin and gives them all one colour. The
// normals can stay as they are, because a uniform scale does not change their direction.
Mesh* MakeBall(const ColorRGBAf& color)
{
    Mesh* mesh = MakeSphereMesh(6, 10);
    if (mesh == nullptr)
        return nullptr;
    const int32_t count = int32_t(mesh->GetVertexCount());
    std::vector<Vector3f> positions(static_cast<size_t>(count));
    mesh->ExtractVertexArray(positions.data());
    for (Vector3f& position : positions)
        position *= 1.5f;
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    const std::vector<ColorRGBAf> colors(static_cast<size_t>(count), color);
    mesh->SetColors(colors.data(), count);
    // The vertices have moved outwards, so bounds taken from the smaller sphere would no longer
    // enclose the ball.
    mesh->RecalculateBounds();
    return mesh;
}

// The visual of a pickup kind from `pathID` on (eight ids): its mesh, then a root drawing it with a
// track object and a spinner turning the root, and the root's material where the engine has the
// lit shader.
GameObject* AddVisual(const PickupKind& kind, const Scripts& scripts, FileObjects& objects, int64_t pathID)
{
    const ColorRGBAf color(kind.red, kind.green, kind.blue, 1.0f);
    Mesh* mesh = kind.sphere ? MakeBall(color) : MakeBox(color);
    if (mesh == nullptr)
        return nullptr;
    const std::string name = std::string("Pickup") + kind.name;
    mesh->SetName(name.c_str());
    // pathID is a copy here, so the caller's numbering does not move; the caller works out the
    // start of each visual's block itself.
    objects[pathID++] = mesh;
    GameObject* root = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr)
        return nullptr;
    // Four and a half units across: as wide as the character, seen from the follow camera.
    SetLocalScale(*root->GetTransform(), Vector3f(kPickupVisualScale, kPickupVisualScale, kPickupVisualScale));
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*root, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*root, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
    {
        Fail("the pickup visual " + name + " cannot have a mesh filter and a mesh renderer");
        return nullptr;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    // The filter refers to the mesh recorded at the start of this block, so each pickup kind draws
    // a mesh of its own.
    filter->SetSharedMesh(mesh);
    // Drawn lit in the pickup's colour with the player's forward-lit shader, where the engine has it,
    // over a white texture: the shader tints its main texture, and draws black without one.
    if (Material* material = MakeLitColourMaterial(name.c_str(), color, objects, pathID + 2, pathID + 3))
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
    }
    // The track object and the spinner take the two ids before those given to the material call,
    // which got pathID + 2 and pathID + 3. Their ids are therefore the same whether or not a
    // material was made. A further component here would run into the material's ids unless those
    // offsets move too.
    if (AddScriptComponent(*root, *scripts.trackObject, objects, pathID++) == nullptr)
        return nullptr;
    QorvObject* spinner = AddScriptComponent(*root, *scripts.spinner, objects, pathID++);
    if (spinner == nullptr ||
        !SetObjectField(spinner, "Target", Scripting::GetOrCreateManagedObject(root->GetTransform())))
        return nullptr;
    // The letters get the same colour as the mesh they replace, and the swapper works on this
    // root's own mesh filter.
    if (kind.type == kDailyLetterPickupType && !AddLetterSwapper(*root, *filter, color, scripts, objects))
        return nullptr;
    return root;
}

// Passes on only the field's name and the address of the value, so the named field must itself be
// a float; integers go through SetIntField.
bool SetFloatField(QorvObject* instance, const char* name, float value)
{
    return SetValueField(instance, name, &value);
}

// A record of the serialized class with the integer and float fields set by name.
QorvObject* NewRecord(QorvClass* klass, std::initializer_list<std::pair<const char*, int32_t>> ints,
                      std::initializer_list<std::pair<const char*, float>> floats)
{
    // The fields are matched by name at run time, so the names must be spelled as in the script
    // class. The first one that cannot be set gives up the record and returns null.
    QorvObject* record = qorv::codegen::New<QorvObject>(klass);
    for (const auto& [name, value] : ints)
        if (!SetIntField(record, name, value))
            return nullptr;
    for (const auto& [name, value] : floats)
        if (!SetFloatField(record, name, value))
            return nullptr;
    return record;
}

bool MakePickupManagerPrefab(FileObjects& objects)
{
    // A class that is not found comes back as null, so all seven are looked up first and one
    // message below covers whichever is missing.
    auto find = [](const char* name)
    { return Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, name); };
    QorvClass* managerClass = find("PickupManager");
    QorvClass* dataClass = find("PickupData");
    QorvClass* settingsClass = find("PickerSettings");
    QorvClass* pointClass = find("PickupSpawnPoint");
    QorvClass* trackClass = find("TrackObject");
    QorvClass* spinnerClass = find("PickupSpinner");
    QorvClass* swapperClass = find("LetterMeshSwapper");
    // Everything the prefab needs is tested before the first object is recorded. An undefined type
    // index means that the engine has not registered the class, so its components could not be
    // made.
    if (managerClass == nullptr || dataClass == nullptr || settingsClass == nullptr ||
        pointClass == nullptr || trackClass == nullptr || spinnerClass == nullptr || swapperClass == nullptr ||
        GetCilManagerPtr() == nullptr || Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the pickup manager needs the game's script classes, the scripting manager, the mesh and the "
             "physics classes");
        return false;
    }
    Scripts scripts;
    // These ids must stay 1 to 5 and apart from the other blocks; the components made below refer
    // to the scripts recorded here.
    scripts.manager = AddResolvedGameScript(managerClass, objects, 1);
    scripts.spawnPoint = AddResolvedGameScript(pointClass, objects, 2);
    scripts.trackObject = AddResolvedGameScript(trackClass, objects, 3);
    scripts.spinner = AddResolvedGameScript(spinnerClass, objects, 4);
    scripts.letterSwapper = AddResolvedGameScript(swapperClass, objects, 5);
    if (scripts.manager == nullptr || scripts.spawnPoint == nullptr || scripts.trackObject == nullptr ||
        scripts.spinner == nullptr || scripts.letterSwapper == nullptr)
        return false;

    // The stand-alone spawn point: track object first, so that the point's wake finds it.
    int64_t pathID = kPickupSpawnPointPathID;
    GameObject* point = AddGameObject("PickupSpawnPoint", nullptr, Vector3f(0, 0, 0), objects, pathID);
    // A missing game object ends the test before it is dereferenced. The point is kept, as the
    // manager's SpawnPointPrefab refers to it at the end.
    if (point == nullptr ||
        AddPickupSpawnPoint(*point, *scripts.trackObject, *scripts.spawnPoint, objects, pathID) == nullptr)
        return false;

    // As long as the table, and every slot is filled or the whole prefab fails, so the manager
    // never gets a list with gaps.
    QorvArray* pickups = qorv::codegen::NewArray(dataClass, int32_t(std::size(kPickupKinds)));
    for (size_t i = 0; i < std::size(kPickupKinds); ++i)
    {
        const PickupKind& kind = kPickupKinds[i];
        // Blocks of ten ids from 100 on: the first kind starts at 100, the third at 120, the
        // twelfth at 210. Twenty kinds fit before the letter meshes at 300, and a visual may not
        // use more than ten ids.
        GameObject* visual = AddVisual(kind, scripts, objects, 100 + int64_t(i) * 10);
        QorvObject* data = NewRecord(dataClass,
                                     {{"Type", kind.type},
                                      {"Availability", kind.availability},
                                      {"DifficultyMask", 1},
                                      {"HeightMask", 1}},
                                     {{"CooldownDistance", kind.cooldownDistance}, {"Weight", kind.weight}});
        // The record points at the visual's root object, which ties the pickup's numbers to what
        // is drawn for it.
        if (visual == nullptr || data == nullptr ||
            !SetObjectField(data, "VisualsPrefab", Scripting::GetOrCreateManagedObject(visual)))
            return false;
        qorv::codegen::ArrayElement<QorvObject*>(pickups, int32_t(i)) = data;
    }
    // Built like the pickups, but a picker has no visual, so it adds nothing to the object map.
    // The array follows the order of the table, while Order is a value stored in each record.
    QorvArray* pickers = qorv::codegen::NewArray(settingsClass, int32_t(std::size(kPickerKinds)));
    for (size_t i = 0; i < std::size(kPickerKinds); ++i)
    {
        const PickerKind& kind = kPickerKinds[i];
        QorvObject* settings =
            NewRecord(settingsClass,
                      {{"Type", kind.type},
                       {"Availability", kind.availability},
                       {"AllowedPickups", kind.allowedPickups},
                       {"Order", kind.order}},
                      {{"MinDistance", kind.minDistance}, {"AttemptProbability", kind.attemptProbability}});
        if (settings == nullptr)
            return false;
        qorv::codegen::ArrayElement<QorvObject*>(pickers, int32_t(i)) = settings;
    }

    // Starts again from a fixed id instead of counting on, so the manager keeps its place in the
    // file however many pickup kinds there are.
    pathID = kPickupManagerPathID;
    GameObject* root = AddGameObject("PickupManager", nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr)
        return false;
    QorvObject* manager = AddScriptComponent(*root, *scripts.manager, objects, pathID++);
    // The manager's wake put it under the scene's hierarchy container: the prefab is a root.
    SetParent(*root->GetTransform(), nullptr, kSetParentKeepLocal);
    // The manager is tested only here, which is early enough because the call above touches
    // nothing but the root. The three fields are set last, when all they refer to exists, and the
    // first that cannot be set makes the whole prefab fail.
    return manager != nullptr && SetObjectField(manager, "Pickups", reinterpret_cast<QorvObject*>(pickups)) &&
           SetObjectField(manager, "PickerSettingsList", reinterpret_cast<QorvObject*>(pickers)) &&
           SetObjectField(manager, "SpawnPointPrefab", Scripting::GetOrCreateManagedObject(point));
}
} // namespace PickupManagerData

// Takes up to three path ids from pathID on, for the collider, the track object and the spawn
// point, and leaves pathID after them for the caller. The track object must stay before the spawn
// point, which looks for it when it wakes. Returns the spawn point's managed object, or null once
// a component cannot be made.
QorvObject* AddPickupSpawnPoint(GameObject& gameObject, CilScript& trackObject, CilScript& spawnPoint,
                                DataBuilderObjects::FileObjects& objects, int64_t& pathID)
{
    auto* box = static_cast<BoxCollider*>(AddComponentByName(gameObject, "BoxCollider"));
    if (box == nullptr)
        return nullptr;
    objects[pathID++] = box;
    box->SetSize(Vector3f(4, 4, 4));
    // A trigger reports what enters the box of 4 units a side without blocking its way.
    box->SetIsTrigger(true);
    if (DataBuilderObjects::AddScriptComponent(gameObject, trackObject, objects, pathID++) == nullptr)
        return nullptr;
    return DataBuilderObjects::AddScriptComponent(gameObject, spawnPoint, objects, pathID++);
}

bool WritePickupManagerPrefab(const char* folder)
{
    // Tested before WriteObjects is called, so without the persistent manager no objects are made.
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the pickup manager needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kPickupManagerFile,
                                            &PickupManagerData::MakePickupManagerPrefab);
}
