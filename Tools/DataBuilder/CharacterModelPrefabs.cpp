// The characters' model prefabs (PlayerDataBuilder.h): per character a jointed rig of three boxes
// with the legacy Animation of the model's clips, all prefabs sharing one cube mesh and one set of
// clips.
#include <string>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace CharacterModelPrefabsFile
{
using namespace DataBuilderObjects;

// A box of the cube mesh under `parent`, scaled, recorded with its filter and renderer.
GameObject* AddModelBox(const char* name, GameObject& parent, const Vector3f& position, const Vector3f& scale,
                        Mesh* mesh, FileObjects& objects, int64_t& pathID)
{
    GameObject* box = AddGameObject(name, &parent, position, objects, pathID);
    if (box == nullptr)
        return nullptr;
    SetLocalScale(*box->GetTransform(), scale);
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(*box, "MeshFilter"));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*box, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
    {
        Fail(std::string("the character model's ") + name + " cannot have a mesh filter and a mesh renderer");
        return nullptr;
    }
    objects[pathID++] = filter;
    objects[pathID++] = renderer;
    filter->SetSharedMesh(mesh);
    return box;
}

bool AddModelPrefab(const CharacterModelPrefab& entry, Mesh* mesh, const std::vector<AnimationClip*>& clips,
                    FileObjects& objects)
{
    int64_t pathID = entry.pathID;
    GameObject* root = AddGameObject(kCharacterModelPrefabRoot, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr)
        return false;
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*root, ClassID::Animation));
    if (animation == nullptr)
    {
        Fail("the character model cannot have its animation");
        return false;
    }
    objects[pathID++] = animation;
    for (AnimationClip* clip : clips)
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    animation->m_Animation = PPtr<AnimationClip>(clips.front()->GetInstanceID());
    animation->m_PlayAutomatically = false;
    GameObject* hips = AddGameObject("Hips", root, Vector3f(0, kGameSceneModelHipsHeight, 0), objects, pathID);
    GameObject* spine = hips != nullptr ? AddGameObject("Spine", hips, Vector3f(0, 0, 0), objects, pathID) : nullptr;
    GameObject* head = spine != nullptr ? AddGameObject("Head", spine, Vector3f(0, 3.5f, 0), objects, pathID) : nullptr;
    return head != nullptr &&
           AddModelBox("Legs", *hips, Vector3f(0, -1.5f, 0), Vector3f(3, 3, 2), mesh, objects, pathID) != nullptr &&
           AddModelBox("Torso", *spine, Vector3f(0, 1.75f, 0), Vector3f(entry.torsoWidth, 3.5f, 2.5f), mesh, objects,
                       pathID) != nullptr &&
           AddModelBox("Skull", *head, Vector3f(0, 1.2f, 0), Vector3f(2.4f, 2.4f, 2.4f), mesh, objects, pathID) !=
               nullptr;
}

bool MakeCharacterModelPrefabs(FileObjects& objects)
{
    if (Mesh::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        Animation::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        AnimationClip::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the character model prefabs need the mesh and animation classes");
        return false;
    }
    int64_t pathID = 1;
    Mesh* mesh = MakeCubeMesh();
    if (mesh == nullptr)
    {
        Fail("the character model prefabs cannot have their cube mesh");
        return false;
    }
    objects[pathID++] = mesh;
    const std::vector<AnimationClip*> clips = MakeGameSceneModelClips();
    if (clips.empty())
        return false;
    for (AnimationClip* clip : clips)
        objects[pathID++] = clip;
    for (const CharacterModelPrefab& entry : kCharacterModelPrefabs)
        if (!AddModelPrefab(entry, mesh, clips, objects))
            return false;
    return true;
}
} // namespace CharacterModelPrefabsFile

bool WriteCharacterModelPrefabs(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the character model prefabs need the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kCharacterModelPrefabsFile,
                                            &CharacterModelPrefabsFile::MakeCharacterModelPrefabs);
}
