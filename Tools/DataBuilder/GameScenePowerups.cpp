// The power-ups of the game scene (AddGameScenePowerups, PlayerDataBuilder.h): the character rig's
// stand-in on the player with its board mount and the character's glow with its overlay pad and
// template material; on an object of their
// own the hoverboard with the store's board side, its board effects with their fading effect, and
// the item power-up and the jetpack and pogo rides, and under it the board pose that the animation state driver keeps in step
// with the character's jumps and the hoverboard's parts.
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// The game's script on the object, stored bound with its fields and not woken in the builder when
// the game's classes are at hand (its managed instance), else by class name (null). `ok` turns false
// when neither works.
QorvObject* AddPowerupScript(GameObject& gameObject, const char* className, FileObjects& objects,
                             int64_t& pathID, bool& ok)
{
    QorvClass* klass =
        GetCilManagerPtr() != nullptr
            ? Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className)
            : nullptr;
    if (klass == nullptr)
    {
        ok = ok && AddGameScript(gameObject, className, objects, pathID);
        return nullptr;
    }
    CilScript* script = AddResolvedGameScript(klass, objects, pathID++);
    QorvObject* added =
        script != nullptr ? AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) : nullptr;
    if (added == nullptr)
    {
        Fail(std::string("the game scene cannot hold a ") + className);
        ok = false;
    }
    return added;
}

// A legacy clip of the board pose: the pose's Euler angles from `from` to `to` over `length`
// seconds, at 30 frames a second; null (logged) without the clip class.
AnimationClip* MakePoseClip(const char* name, int32_t wrapMode, float length, const Vector3f& from,
                            const Vector3f& to)
{
    auto* clip = AnimationClip::GetTypeStatic()->typeIndex != kUndefinedTypeIndex
                     ? static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject,
                                                                   kCreateObjectDefault))
                     : nullptr;
    if (clip == nullptr)
    {
        Fail("the game scene's board pose needs the animation clip class");
        return nullptr;
    }
    clip->SetName(name);
    clip->m_Legacy = true;
    clip->m_WrapMode = wrapMode;
    clip->SetSampleRate(30.0f);
    Vector3Curve curve;
    curve.path = kGameSceneBoardPoseBone;
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, from));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(length, to));
    clip->m_EulerCurves.push_back(curve);
    clip->NotifyUsers();
    return clip;
}

// Under the power-ups' root (not under the player, whose model's animation is the first the
// character model finds there; nor under the board mount, which is hidden between rides), the
// board pose with its legacy animation of the held clip and the air
// clip, and the animation state driver over them (when the game's classes are at hand).
bool AddBoardPose(GameObject& powerups, FileObjects& objects, int64_t& pathID, bool& ok)
{
    GameObject* pose = AddGameObject(kGameSceneBoardPose, &powerups, Vector3f(0, 0, 0), objects, pathID);
    GameObject* bone =
        pose != nullptr ? AddGameObject(kGameSceneBoardPoseBone, pose, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    if (bone == nullptr)
        return false;
    auto* animation = Animation::GetTypeStatic()->typeIndex != kUndefinedTypeIndex
                          ? static_cast<Animation*>(AddComponentUnchecked(*pose, ClassID::Animation))
                          : nullptr;
    AnimationClip* held = animation != nullptr ? MakePoseClip(kGameSceneBoardPoseClips[0], 1, 2.0f,
                                                              Vector3f(0, 0, 0), Vector3f(0, 0, 10))
                                               : nullptr;
    AnimationClip* air = held != nullptr ? MakePoseClip(kGameSceneBoardPoseClips[1], 2, 0.6f, Vector3f(-15, 0, 0),
                                                        Vector3f(15, 0, 0))
                                         : nullptr;
    if (air == nullptr)
    {
        if (held != nullptr)
            DestroyObjectImmediate(held);
        Fail("the game scene's board pose cannot have its animation and clips");
        return false;
    }
    objects[pathID++] = animation;
    for (AnimationClip* clip : {held, air})
    {
        objects[pathID++] = clip;
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    }
    animation->m_Animation = PPtr<AnimationClip>(held->GetInstanceID());
    animation->m_PlayAutomatically = false;
    if (QorvObject* driver = AddPowerupScript(*pose, "AnimationStateDriver", objects, pathID, ok))
        ok = ok && SetObjectField(driver, "clipA", Scripting::GetOrCreateManagedObject(held)) &&
             SetObjectField(driver, "clipB", Scripting::GetOrCreateManagedObject(air));
    return true;
}
// The glow's overlay (kGameSceneGlowOverlay under the player): a flat box under the character's
// feet drawn with a white lit material. The glow copies that material as its working material,
// moves the box under its overlay object and keeps its renderer off until it glows; the tweens
// colour it from black to white and back. Nothing without the glow's instance or the lit shader.
bool AddGlowOverlay(GameObject& player, QorvObject* glow, FileObjects& objects, int64_t& pathID)
{
    if (glow == nullptr)
        return true;
    Material* material =
        MakeLitColourMaterial("Character Glow", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), objects, pathID, pathID + 1);
    if (material == nullptr)
        return true;
    pathID += 2;
    Mesh* mesh = MakeCubeMesh();
    GameObject* pad = mesh != nullptr ? AddGameObject(kGameSceneGlowOverlay, &player, Vector3f(0, 0, 0), objects, pathID)
                                      : nullptr;
    if (pad == nullptr)
    {
        Fail("the game scene's glow overlay cannot be made");
        return false;
    }
    objects[pathID++] = mesh;
    SetLocalScale(*pad->GetTransform(),
                  Vector3f(kGameSceneGlowOverlaySize[0], kGameSceneGlowOverlaySize[1], kGameSceneGlowOverlaySize[2]));
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*pad, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*pad, "MeshRenderer"));
    const QorvField* field = qorv::vm::Class::GetFieldFromName(glow->klass, "overlayRenderers");
    if (filter == nullptr || renderer == nullptr || field == nullptr)
    {
        Fail("the game scene's glow overlay cannot have its mesh, its renderer and the glow's renderer list");
        return false;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    filter->SetSharedMesh(mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(field));
    QorvArray* renderers = qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), 1);
    qorv::codegen::ArrayElement<QorvObject*>(renderers, 0) = Scripting::GetOrCreateManagedObject(renderer);
    return SetObjectField(glow, "overlayRenderers", reinterpret_cast<QorvObject*>(renderers)) &&
           SetObjectField(glow, "templateMaterial", Scripting::GetOrCreateManagedObject(material));
}
} // namespace

bool DataBuilderObjects::AddGameScenePowerups(GameObject& player, FileObjects& objects, int64_t& pathID)
{
    // The boards are built at a model's scale: the mount enlarges them to the runner's stand-in
    // (a 4 x 8 x 4 box), so that a ridden board shows under its feet and beyond its sides.
    GameObject* mount =
        AddGameObject(kGameSceneBoardMount, &player, Vector3f(0, kGameSceneBoardMountHeight, 0), objects, pathID);
    if (mount != nullptr)
        SetLocalScale(*mount->GetTransform(),
                      Vector3f(kGameSceneBoardMountScale, kGameSceneBoardMountScale, kGameSceneBoardMountScale));
    GameObject* powerups = AddGameObject(kGameScenePowerups, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (mount == nullptr || powerups == nullptr)
        return false;
    bool ok = true;
    if (QorvObject* rig = AddPowerupScript(player, "CharacterRig", objects, pathID, ok))
        ok = ok && SetObjectField(rig, "boardMount", Scripting::GetOrCreateManagedObject(mount));
    QorvObject* glow = AddPowerupScript(player, "CharacterGlowEffect", objects, pathID, ok);
    ok = ok && AddGlowOverlay(player, glow, objects, pathID);
    if (!AddBoardPose(*powerups, objects, pathID, ok))
        return false;
    // The board side and the board effects before the hoverboard, which finds them on the object
    // when it starts; the fading effect plays while the effects are registered.
    AddPowerupScript(*powerups, "HoverboardBoards", objects, pathID, ok);
    AddPowerupScript(*powerups, "BoardEffects", objects, pathID, ok);
    AddPowerupScript(*powerups, "FadingParticleEffect", objects, pathID, ok);
    AddPowerupScript(*powerups, "Hoverboard", objects, pathID, ok);
    AddPowerupScript(*powerups, "ItemPowerup", objects, pathID, ok);
    // The rides a pickup starts: the jetpack's flight (and the headstart's) and the pogo's long
    // bounce.
    AddPowerupScript(*powerups, "Jetpack", objects, pathID, ok);
    AddPowerupScript(*powerups, "SecondRide", objects, pathID, ok);
    // The timed power-ups a mystery power-up draws from, by their weights: the coin booster
    // (coins count double), the character boost (the air jump) and the score bonus.
    for (const GameScenePowerup& timed : kGameSceneTimedPowerups)
        if (QorvObject* powerup = AddPowerupScript(*powerups, timed.className, objects, pathID, ok))
            ok = ok && SetIntField(powerup, "weight", timed.weight);
    return ok && AddGameSceneMagnet(player, objects, pathID);
}

// The coin magnet (kGameSceneMagnet under the player): a kinematic trigger box around the
// character at its height, reaching the neighbouring lanes, whose collision sensor the game's
// MagnetCollector listens to while a magnet is on; its pulls end at the player.
bool DataBuilderObjects::AddGameSceneMagnet(GameObject& player, FileObjects& objects, int64_t& pathID)
{
    GameObject* magnet = AddGameObject(kGameSceneMagnet, &player,
                                       Vector3f(kGameSceneMagnetCentre[0], kGameSceneMagnetCentre[1],
                                                kGameSceneMagnetCentre[2]),
                                       objects, pathID);
    if (magnet == nullptr)
        return false;
    auto* box = static_cast<BoxCollider*>(AddComponentByName(*magnet, "BoxCollider"));
    auto* body = static_cast<Rigidbody*>(AddComponentByName(*magnet, "Rigidbody"));
    if (box == nullptr || body == nullptr)
    {
        Fail("the game scene's magnet cannot have a box collider and a rigid body");
        return false;
    }
    objects[pathID++] = box;
    objects[pathID++] = body;
    box->SetSize(Vector3f(kGameSceneMagnetSize[0], kGameSceneMagnetSize[1], kGameSceneMagnetSize[2]));
    // The collector's start switches the box off until a magnet is on.
    box->SetIsTrigger(true);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    magnet->SetLayer(player.GetLayer());
    bool ok = true;
    AddPowerupScript(*magnet, "CollisionSensor", objects, pathID, ok);
    if (QorvObject* collector = AddPowerupScript(*magnet, "MagnetCollector", objects, pathID, ok))
        ok = ok && SetObjectField(collector, "Centre", Scripting::GetOrCreateManagedObject(player.GetTransform()));
    return ok;
}
