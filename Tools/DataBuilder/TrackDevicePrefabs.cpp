// The track device prefabs (kTrackDevicesFile): the quality settings manager, the pose presets and
// the developer switches that their singletons instantiate from the resources, the moving
// obstacle and the two vehicles.
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace TrackDevicePrefabsFile
{
using DataBuilderObjects::AddGameObject;
using DataBuilderObjects::AddResolvedGameScript;
using DataBuilderObjects::AddScriptComponent;
using DataBuilderObjects::Fail;
using DataBuilderObjects::FileObjects;

// The script assets of the file, at path ids 1 on, in this order.
constexpr const char* kScriptClasses[] = {"QualitySettingsManager", "PosePresetSettings", "TrackObject",
                                          "MovingObstacle",         "RouteVehicle",       "SimpleRouteVehicle",
                                          "CollisionSensor",        "DebugSettings"};
enum ScriptIndex
{
    kQualityScript,
    kPoseScript,
    kTrackObjectScript,
    kObstacleScript,
    kRouteVehicleScript,
    kSimpleVehicleScript,
    kSensorScript,
    kDebugSettingsScript,
    kScriptCount
};
static_assert(sizeof(kScriptClasses) / sizeof(kScriptClasses[0]) == kScriptCount);
// The route vehicle's sensor objects come before the vehicle's own (a reference to a script
// component reads back only when the component is read first).
constexpr int64_t kSensorPathID = 40;

uint32_t LayerNamed(const char* name)
{
    for (const GameLayer& entry : kGameLayers)
        if (std::strcmp(entry.name, name) == 0)
            return uint32_t(entry.number);
    return 0;
}

// A root game object at `pathID` with the scripts, in order, recorded after its transform; the
// last script's managed instance in `last` when asked.
GameObject* AddRoot(const char* name, int64_t& pathID, CilScript* const* scripts, size_t count,
                    FileObjects& objects, QorvObject** last = nullptr)
{
    GameObject* root = AddGameObject(name, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        QorvObject* instance = AddScriptComponent(*root, *scripts[i], objects, pathID++);
        if (instance == nullptr)
            return nullptr;
        if (last != nullptr)
            *last = instance;
    }
    // A manager's wake parks it under a hierarchy container of the running world: the prefab stays
    // a root.
    Transform* transform = root->GetTransform();
    if (transform->GetParent() != nullptr)
    {
        SetParent(*transform, nullptr, kSetParentKeepLocal);
        SetLocalPosition(*transform, Vector3f(0, 0, 0));
    }
    return root;
}

// A box collider of the size on the object, recorded at the next path id.
BoxCollider* AddBox(GameObject& gameObject, const float (&size)[3], FileObjects& objects, int64_t& pathID)
{
    auto* box = static_cast<BoxCollider*>(AddComponentByName(gameObject, "BoxCollider"));
    if (box == nullptr)
        return nullptr;
    objects[pathID++] = box;
    box->SetSize(Vector3f(size[0], size[1], size[2]));
    return box;
}

// The route vehicle's sensor: a trigger box as wide and long as the vehicle just ahead of it, with
// the game's collision sensor, named by the vehicle's Sensor.
bool AddSensor(GameObject& vehicle, QorvObject* routeVehicle, CilScript& sensorScript, FileObjects& objects,
               int64_t& pathID)
{
    const Vector3f ahead(0, 0, kRouteVehicleColliderSize[2]);
    GameObject* sensor = AddGameObject("Sensor", &vehicle, ahead, objects, pathID);
    BoxCollider* box = sensor != nullptr ? AddBox(*sensor, kRouteVehicleColliderSize, objects, pathID) : nullptr;
    if (box == nullptr)
        return false;
    box->SetIsTrigger(true);
    sensor->SetLayer(vehicle.GetLayer());
    QorvObject* component = AddScriptComponent(*sensor, sensorScript, objects, pathID++);
    return component != nullptr && DataBuilderObjects::SetObjectField(routeVehicle, "Sensor", component);
}

bool MakeTrackDevices(FileObjects& objects)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the track device prefabs need the scripting manager and the physics classes");
        return false;
    }
    CilScript* scripts[kScriptCount] = {};
    for (int i = 0; i < kScriptCount; ++i)
    {
        QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, kScriptClasses[i]);
        if (klass == nullptr)
        {
            Fail(std::string("the track device prefabs need the game's class ") + kScriptClasses[i]);
            return false;
        }
        scripts[i] = AddResolvedGameScript(klass, objects, 1 + i);
        if (scripts[i] == nullptr)
            return false;
    }

    int64_t pathID = kTrackDevicePrefabs[0].pathID;
    if (AddRoot("QualitySettingsManager", pathID, &scripts[kQualityScript], 1, objects) == nullptr)
        return false;
    pathID = kTrackDevicePrefabs[1].pathID;
    if (AddRoot("PosePresetSettings", pathID, &scripts[kPoseScript], 1, objects) == nullptr)
        return false;

    // The obstacle: its collider as long as the stretch it drives, the model its first child.
    pathID = kTrackDevicePrefabs[2].pathID;
    CilScript* const obstacleScripts[] = {scripts[kTrackObjectScript], scripts[kObstacleScript]};
    GameObject* obstacle = AddRoot("MovingObstacle", pathID, obstacleScripts, 2, objects);
    if (obstacle == nullptr || !AddBox(*obstacle, kMovingObstacleColliderSize, objects, pathID) ||
        AddGameObject("Model", obstacle, Vector3f(0, 0, 0), objects, pathID) == nullptr)
        return false;
    obstacle->SetLayer(LayerNamed("Obstacle"));

    const int vehicleScripts[] = {kRouteVehicleScript, kSimpleVehicleScript};
    const char* vehicleNames[] = {"RouteVehicle", "SimpleRouteVehicle"};
    for (int i = 0; i < 2; ++i)
    {
        pathID = kTrackDevicePrefabs[3 + i].pathID;
        CilScript* const vehicleScript[] = {scripts[vehicleScripts[i]]};
        QorvObject* script = nullptr;
        GameObject* vehicle = AddRoot(vehicleNames[i], pathID, vehicleScript, 1, objects, &script);
        if (vehicle == nullptr || AddBox(*vehicle, kRouteVehicleColliderSize, objects, pathID) == nullptr)
            return false;
        vehicle->SetLayer(LayerNamed("Vehicle"));
        int64_t sensorPathID = kSensorPathID;
        if (vehicleScripts[i] == kRouteVehicleScript &&
            !AddSensor(*vehicle, script, *scripts[kSensorScript], objects, sensorPathID))
            return false;
    }
    // The developer switches with their defaults.
    pathID = kTrackDevicePrefabs[5].pathID;
    return AddRoot("DebugSettings", pathID, &scripts[kDebugSettingsScript], 1, objects) != nullptr;
}
} // namespace TrackDevicePrefabsFile

bool WriteTrackDevicePrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the track device prefabs need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kTrackDevicesFile, &TrackDevicePrefabsFile::MakeTrackDevices);
}
