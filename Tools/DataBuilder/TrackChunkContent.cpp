// What the track file's chunks carry besides their floors (DataBuilderObjects.h, TrackContentMaker):
// coin rows that placeholders place from weighted sources, obstacle variants under a selector, a
// block in the middle lane, a placeholder beside the track filled with a prop, a spawner of vehicles on the side road and, on the longest chunk, a
// moving obstacle in the right lane. Everything is drawn lit in its own colour.
#include <cstdint>
#include <cstring>
#include <string>
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace TrackChunkContentFile
{
using DataBuilderObjects::AddGameObject;
using DataBuilderObjects::AddResolvedGameScript;
using DataBuilderObjects::AddUnwokenScriptComponent;
using DataBuilderObjects::Construct;
using DataBuilderObjects::Fail;
using DataBuilderObjects::FileObjects;
using DataBuilderObjects::ListAdd;
using DataBuilderObjects::MakeLitColourMaterial;
using DataBuilderObjects::ObjectField;
using DataBuilderObjects::SetObjectField;
using DataBuilderObjects::SetValueField;

uint32_t LayerNamed(const char* name)
{
    for (const GameLayer& entry : kGameLayers)
        if (std::strcmp(entry.name, name) == 0)
            return uint32_t(entry.number);
    return 0;
}

QorvObject* Managed(Object* native)
{
    return native != nullptr ? Scripting::GetOrCreateManagedObject(native) : nullptr;
}

bool SetFloat(QorvObject* instance, const char* name, float value)
{
    return SetValueField(instance, name, &value);
}

bool SetBool(QorvObject* instance, const char* name, bool value)
{
    return SetValueField(instance, name, &value);
}

// An obstacle layout's type that keeps its own blocked lanes (no preset of the layout's).
constexpr int32_t kObstacleLayoutType = 3;
} // namespace TrackChunkContentFile

namespace DataBuilderObjects
{
using namespace TrackChunkContentFile;

bool TrackContentMaker::Begin(Mesh* boxMesh)
{
    cube = boxMesh;
    for (size_t i = 0; i < kScriptCount; ++i)
    {
        QorvClass* klass =
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, kScriptClasses[i]);
        scripts[i] = klass != nullptr ? AddResolvedGameScript(klass, objects, kTrackContentScriptPathID + int64_t(i))
                                      : nullptr;
        if (scripts[i] == nullptr)
        {
            Fail(std::string("the track's chunk content needs the game's class ") + kScriptClasses[i]);
            return false;
        }
    }
    int64_t materialID = kTrackContentMaterialPathID;
    for (size_t i = 0; i < kColourCount; ++i)
    {
        const float* rgb = kTrackContentColours[i];
        // Without the lit shader the content has no drawings (the builder's tests without graphics).
        materials[i] = MakeLitColourMaterial((std::string("Track Content ") + std::to_string(i)).c_str(),
                                             ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f), objects, materialID,
                                             materialID + 1);
        materialID += 2;
    }
    return true;
}

QorvObject* TrackContentMaker::AddScript(GameObject& gameObject, size_t script)
{
    // Not woken: the builder writes the content as configured, never what a script's start makes of
    // it (a weighted source's start drops the entries above the device's rating and adds up their
    // weights, and the player's start does so again).
    QorvObject* instance = AddUnwokenScriptComponent(gameObject, *scripts[script], objects, pathID++);
    if (instance == nullptr)
        Fail(std::string(gameObject.GetName()) + " cannot carry a " + kScriptClasses[script]);
    return instance;
}

GameObject* TrackContentMaker::Drawing(const char* name, GameObject& parent, const Vector3f& position,
                                       const Vector3f& scale, size_t colour, Mesh* mesh)
{
    GameObject* gameObject = AddGameObject(name, &parent, position, objects, pathID);
    if (gameObject == nullptr)
        return nullptr;
    SetLocalScale(*gameObject->GetTransform(), scale);
    if (materials[colour] == nullptr)
        return gameObject;
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*gameObject, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*gameObject, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
    {
        Fail(std::string("the track content's ") + name + " cannot have a mesh filter and a mesh renderer");
        return nullptr;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    filter->SetSharedMesh(mesh != nullptr ? mesh : cube);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(materials[colour]), 0);
    return gameObject;
}

BoxCollider* TrackContentMaker::Box(GameObject& gameObject, const Vector3f& size, const Vector3f& centre)
{
    auto* box = static_cast<BoxCollider*>(AddComponentByName(gameObject, "BoxCollider"));
    if (box == nullptr)
        return nullptr;
    objects[pathID++] = box;
    box->SetSize(size);
    box->SetCenter(centre);
    return box;
}

bool TrackContentMaker::MakeSharedPrefabs()
{
    pathID = kTrackContentPrefabPathID;
    // The side road's vehicle: a long blue box that drives on by itself.
    GameObject* vehicle = AddGameObject("SideVehicle", nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (vehicle == nullptr)
        return false;
    vehicle->SetLayer(LayerNamed("Vehicle"));
    const Vector3f vehicleSize(kSideVehicleSize[0], kSideVehicleSize[1], kSideVehicleSize[2]);
    if (Box(*vehicle, vehicleSize, Vector3f(0, vehicleSize.y * 0.5f, 0)) == nullptr ||
        Drawing("SideVehicle Body", *vehicle, Vector3f(0, vehicleSize.y * 0.5f, 0), vehicleSize, kVehicleColour) ==
            nullptr)
        return false;
    sideVehicle = AddScript(*vehicle, kSimpleVehicleScript);
    // The prop a placeholder spawns: a purple tower of two boxes.
    GameObject* prop = AddGameObject("SideProp", nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (prop == nullptr || sideVehicle == nullptr ||
        Drawing("SideProp Base", *prop, Vector3f(0, 6, 0), Vector3f(12, 12, 12), kPropColour) == nullptr ||
        Drawing("SideProp Top", *prop, Vector3f(0, 16, 0), Vector3f(7, 8, 7), kPropColour) == nullptr)
        return false;
    sideProp = prop;
    coinRows[0] = CoinRow("CoinRowLeft", -20.0f, false);
    coinRows[1] = CoinRow("CoinRowMiddle", 0.0f, false);
    coinRows[2] = CoinRow("CoinRowArc", 0.0f, true);
    return coinRows[0] != nullptr && coinRows[1] != nullptr && coinRows[2] != nullptr;
}

QorvObject* TrackContentMaker::Placeholder(GameObject& root, const std::string& name, const Vector3f& position,
                                           size_t source)
{
    GameObject* holder = AddGameObject(name.c_str(), &root, position, objects, pathID);
    if (holder == nullptr || AddScript(*holder, kTrackObjectScript) == nullptr)
        return nullptr;
    QorvObject* selector = AddScript(*holder, kRandomListScript);
    QorvObject* added = selector != nullptr ? AddScript(*holder, source) : nullptr;
    if (added == nullptr)
        return nullptr;
    lastSource = added;
    if (AddScript(*holder, kContainerScript) == nullptr || AddScript(*holder, kSelectablePlaceholderScript) == nullptr)
        return nullptr;
    return selector;
}

bool TrackContentMaker::AddWeighted(QorvObject* source, GameObject* prefab)
{
    QorvObject* entry = Construct(
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "WeightedPrefab"));
    const float weight = 1.0f;
    return entry != nullptr && SetObjectField(entry, "Prefab", Managed(prefab)) &&
           SetValueField(entry, "Weight", &weight) && ListAdd(ObjectField(source, "Entries"), entry);
}

GameObject* TrackContentMaker::CoinRow(const std::string& name, float x, bool arc)
{
    // Inactive: the row builds its coins when a placeholder's instance of it is placed and
    // switched on, on every use of its chunk.
    GameObject* row = AddGameObject(name.c_str(), nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (row == nullptr)
        return nullptr;
    row->SetActive(false);
    GameObject* path = AddGameObject("Path", row, Vector3f(x, kCoinRowHeight, 0), objects, pathID);
    if (path == nullptr || AddScript(*path, kCurvePathScript) == nullptr)
        return nullptr;
    // A row 60 long (it lies from 15 into its block to 15 before the block's end, so that the
    // rows of two blocks never meet): straight, or an arc rising 14 in its middle (a jump's row).
    const int points = arc ? 3 : 2;
    for (int i = 0; i < points; ++i)
    {
        const float t = float(i) / float(points - 1);
        const float height = arc && i == 1 ? 14.0f : 0.0f;
        GameObject* point = AddGameObject((std::string("P") + std::to_string(i)).c_str(), path,
                                          Vector3f(0, height, kCoinRowLength * t), objects, pathID);
        QorvObject* control = point != nullptr ? AddScript(*point, kControlPointScript) : nullptr;
        if (control == nullptr || !SetFloat(control, "time", t) || !SetBool(control, "smoothTangents", false))
            return nullptr;
    }
    QorvObject* curve = AddScript(*row, kCoinCurveScript);
    if (curve == nullptr || !DataBuilderObjects::SetIntField(curve, "kind", arc ? 0 : 1))
        return nullptr;
    return row;
}

QorvObject* TrackContentMaker::Selector(GameObject& root, const std::string& name, const Vector3f& position,
                                        GameObject*& holder)
{
    holder = AddGameObject(name.c_str(), &root, position, objects, pathID);
    if (holder == nullptr || AddScript(*holder, kTrackObjectScript) == nullptr)
        return nullptr;
    return AddScript(*holder, kRandomListScript);
}

bool TrackContentMaker::AddToSelector(QorvObject* selector, GameObject* choice)
{
    return choice != nullptr && ListAdd(ObjectField(selector, "objects"), Managed(choice));
}

GameObject* TrackContentMaker::Obstacle(GameObject& parent, const char* name, const Vector3f& position,
                                        const Vector3f& size, size_t colour)
{
    GameObject* obstacle = AddGameObject(name, &parent, position, objects, pathID);
    if (obstacle == nullptr || Box(*obstacle, size, Vector3f(0, 0, 0)) == nullptr ||
        Drawing((std::string(name) + " Surface").c_str(), *obstacle, Vector3f(0, 0, 0), size, colour) == nullptr)
        return nullptr;
    obstacle->SetLayer(LayerNamed("Obstacle"));
    // The obstacle's layout names the lane it blocks; a chunk hides such obstacles when the track
    // ahead of a hoverboard that took a hit is cleared.
    QorvObject* layout = AddScript(*obstacle, kObstacleLayoutScript);
    const int32_t lane = position.x < -10.0f ? 0 : position.x > 10.0f ? 2 : 1;
    if (layout == nullptr || !DataBuilderObjects::SetIntField(layout, "obstacleType", kObstacleLayoutType) ||
        !DataBuilderObjects::SetIntField(layout, "blockedLanes", 1 << lane))
        return nullptr;
    return obstacle;
}

bool TrackContentMaker::AddChunkContent(GameObject& root, QorvObject* chunk, int32_t blocks, int32_t id,
                                        int64_t firstPathID)
{
    pathID = firstPathID;
    QorvObject* selectors = ObjectField(chunk, "ownSelectors");
    if (selectors == nullptr)
    {
        Fail("the chunk has no list of its own selectors");
        return false;
    }
    const float length = float(blocks) * 90.0f;
    // Coin rows: a placeholder per block whose weighted source draws a straight row in one of the
    // two left lanes (by block) or an arc in the middle lane; the row is the placeholder's pooled
    // content, placed anew on every use of the chunk.
    for (int32_t block = 0; block < blocks; ++block)
    {
        const std::string name = "CoinRows" + std::to_string(block);
        QorvObject* selector =
            Placeholder(root, name, Vector3f(0, 0, float(block) * 90.0f + 15.0f), kWeightedSourceScript);
        if (selector == nullptr || !AddWeighted(lastSource, coinRows[(block + id) % 2]) ||
            !AddWeighted(lastSource, coinRows[2]) || !ListAdd(selectors, selector))
            return false;
    }
    // Obstacle variants three quarters along the chunk, in the left lane: a low barrier to jump or
    // a bar at head height to roll under. With the red box of the right lane halfway along and the
    // middle lane's block a quarter along, every lane of a chunk of two blocks or more holds an
    // obstacle, so that a runner who never changes lane crashes in the first such chunk; the
    // middle lane's block is passed on the left lane, which is clear until the variants.
    if (blocks > 1)
    {
        GameObject* holder = nullptr;
        QorvObject* selector = Selector(root, "ObstacleVariants", Vector3f(0, 0, length * 0.75f), holder);
        if (selector == nullptr ||
            !AddToSelector(selector, Obstacle(*holder, "Low Barrier", Vector3f(-20, 2, 0), Vector3f(14, 4, 3),
                                              kBarrierColour)) ||
            !AddToSelector(selector, Obstacle(*holder, "High Bar", Vector3f(-20, 8, 0), Vector3f(14, 4, 3),
                                              kBarrierColour)) ||
            !ListAdd(selectors, selector))
            return false;
        if (Obstacle(root, "MiddleBlock", Vector3f(0, 5, length * 0.25f), Vector3f(12, 10, 4), kBarrierColour) ==
            nullptr)
            return false;
    }
    // A placeholder beside the track that fills with the side prop when its selector has chosen.
    {
        QorvObject* selector = Placeholder(root, "PropPlaceholder", Vector3f(id % 2 == 0 ? 42.0f : -42.0f, 0, 45.0f),
                                           kSingleSourceScript);
        if (selector == nullptr || !SetObjectField(lastSource, "prefab", Managed(sideProp->GetTransform())) ||
            !ListAdd(selectors, selector))
            return false;
    }
    // Vehicles on the side road left of the track, slower than the runner.
    {
        GameObject* spawner = AddGameObject("VehicleSpawner", &root, Vector3f(-48, 0, 10), objects, pathID);
        if (spawner == nullptr || AddScript(*spawner, kTrackObjectScript) == nullptr)
            return false;
        QorvObject* trigger = AddScript(*spawner, kSimpleSpawnerScript);
        if (trigger == nullptr || !SetObjectField(trigger, "VehiclePrefab", sideVehicle) ||
            !SetFloat(trigger, "MinSpeed", kSideVehicleSpeed))
            return false;
    }
    // A chunk of two blocks shows the track hint as the runner passes its middle; one of four bumps
    // the camera where its second block begins. Both are triggers across the three lanes.
    if (blocks == 2 || blocks == 4)
    {
        const bool hint = blocks == 2;
        GameObject* holder = AddGameObject(hint ? "HintTrigger" : "CameraBumpTrigger", &root,
                                           Vector3f(0, 0, 90.0f), objects, pathID);
        BoxCollider* box = holder != nullptr ? Box(*holder, Vector3f(60, 12, 2), Vector3f(0, 6, 0)) : nullptr;
        if (box == nullptr)
            return false;
        box->SetIsTrigger(true);
        QorvObject* trigger = AddScript(*holder, hint ? kTrackHintScript : kCameraBumpScript);
        if (trigger == nullptr || (hint ? !SetBool(trigger, "playHint", true) : !SetFloat(trigger, "bumpTime", 0.5f)))
            return false;
    }
    // The longest chunk's moving obstacle: a train-like long box driving at the runner in the right
    // lane; its collider covers the stretch where the two can meet.
    if (blocks >= 6)
    {
        GameObject* mover = AddGameObject("MovingObstacle", &root, Vector3f(20, 0, length * 0.8f), objects, pathID);
        if (mover == nullptr || AddScript(*mover, kTrackObjectScript) == nullptr)
            return false;
        mover->SetLayer(LayerNamed("Obstacle"));
        GameObject* model = AddGameObject("Model", mover, Vector3f(0, 0, 0), objects, pathID);
        if (model == nullptr ||
            Drawing("Model Body", *model, Vector3f(0, 6, 20), Vector3f(12, 12, 40), kMoverColour) == nullptr ||
            Box(*mover, Vector3f(kMovingObstacleColliderSize[0], kMovingObstacleColliderSize[1],
                                 kMovingObstacleColliderSize[2]),
                Vector3f(0, 10, 0)) == nullptr)
            return false;
        QorvObject* obstacle = AddScript(*mover, kMovingObstacleScript);
        if (obstacle == nullptr || !SetFloat(obstacle, "speed", 0.5f))
            return false;
    }
    return true;
}
} // namespace DataBuilderObjects
