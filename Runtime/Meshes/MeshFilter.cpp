/*
 * Keeps a filter's mesh and the sibling renderer in step, and makes the mesh private to the filter
 * on request. The instance id in m_Mesh is the source: waking up, being added to a game object and
 * SetSharedMesh push it into the renderer, which then refreshes its cached pointer, and the game
 * object is told last. GetInstantiatedMesh goes through CreateInstancedMesh, where the owner id
 * stored on the mesh decides whether a copy is needed, and a new mesh is stored back through
 * SetSharedMesh. Destroying the filter clears the renderer's id.
 */
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kInstantiateMeshInEditModeMessage =
    "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use "
    "MeshFilter.sharedMesh instead.";

namespace
{
Mesh* ProduceMesh()
{
    return static_cast<Mesh*>(
        Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

void SendFilterChanged(GameObject& gameObject)
{
    MessageData data;
    gameObject.SendMessageAny(kOnMeshFilterChanged, data);
}
} // namespace

Mesh* CreateInstancedMesh(Mesh* mesh, MeshFilter& owner)
{
    // The owner id makes repeated calls return the same mesh: filter 50 holding shared mesh 10
    // gets copy 60 with owner 50, and the next call returns 60 here without copying.
    if (mesh != nullptr && mesh->GetOwnerInstanceID() == owner.GetInstanceID())
        return mesh;
    // This only reports; the private mesh is still made after the error.
    if (!IsWorldPlaying())
        SK_LOG_ERROR_OBJ(kInstantiateMeshInEditModeMessage, owner.GetInstanceID());
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = ProduceMesh();
        if (copy == nullptr)
            return nullptr;
        // Name and owner are written after the copy, so fields copied from the source cannot
        // replace them.
        CopySerialized(*mesh, *copy);
        copy->SetName(Format("%s Instance", mesh->GetName()).c_str());
        copy->SetOwnerInstanceID(owner.GetInstanceID());
        return copy;
    }
    // Reached with no mesh, or with one that has no CPU vertex data. In the second case the mesh
    // passed in is itself emptied, renamed and owned, and no new object is made.
    Mesh* result = mesh != nullptr ? mesh : ProduceMesh();
    if (result == nullptr)
        return nullptr;
    result->Reset();
    result->SetName(owner.GetName());
    result->SetOwnerInstanceID(owner.GetInstanceID());
    result->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return result;
}

MeshFilter::MeshFilter(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

void MeshFilter::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
        if (renderer->GetMeshID() != 0)
        {
            // The id is set first, because UpdateCachedMesh resolves the mesh from it.
            renderer->SetMeshID(0);
            renderer->UpdateCachedMesh();
        }
    SendFilterChanged(*gameObject);
}

void MeshFilter::SetSharedMesh(int32_t meshInstanceID)
{
    // Stored before the early return, so a filter without a game object keeps the mesh and
    // AssignMeshToRenderer can hand it over later.
    m_Mesh = PPtr<Mesh>(meshInstanceID);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
    {
        renderer->SetMeshID(meshInstanceID);
        renderer->UpdateCachedMesh();
    }
    SendFilterChanged(*gameObject);
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

Mesh* MeshFilter::GetSharedMesh() const
{
    return m_Mesh;
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = CreateInstancedMesh(m_Mesh, *this);
    // The ids differ when a new mesh was produced; a mesh already owned, or reset in place, needs
    // no push to the renderer.
    if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(mesh->GetInstanceID());
    return mesh;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
        if (renderer->GetMeshID() != m_Mesh.GetInstanceID())
        {
            renderer->SetMeshID(m_Mesh.GetInstanceID());
            renderer->UpdateCachedMesh();
        }
    SendFilterChanged(*gameObject);
}

void MeshFilter::OnDidAddComponent(MessageData&)
{
    AssignMeshToRenderer();
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

namespace
{
// While assets are unloaded: a mesh filter reaches its game object (when persistent) and its mesh.
void MarkMeshFilterDependencies(Object& object, GarbageCollectorState& state)
{
    const MeshFilter& filter = static_cast<const MeshFilter&>(object);
    if (filter.IsPersistent())
        filter.MarkDependencies(state);
    // Marked for filters that are not persistent too, so that their mesh stays reachable.
    MarkDependencyInstanceID(filter.GetSharedMeshID(), state);
}
} // namespace

void MeshFilter::InitializeClass()
{
    SetUnloadDependencyWalk(ClassID::MeshFilter, &MarkMeshFilterDependencies);
    RegisterAllowedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnDidAddComponent,
        &MessageMemberCallback<MeshFilter, &MeshFilter::OnDidAddComponent>, kOnDidAddComponent.parameterType);
}

void MeshFilter::CleanupClass()
{
    SetUnloadDependencyWalk(ClassID::MeshFilter, nullptr);
}

void RegisterClass_MeshFilter()
{
    RegisterObjectClass<MeshFilter>(ClassID::MeshFilter,
                                    {&MeshFilter::InitializeClass, nullptr, &MeshFilter::CleanupClass});
}
