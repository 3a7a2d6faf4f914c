#pragma once
// MeshFilter: names the mesh a game object draws (class "MeshFilter", persistent id 33, a
// component; serialized "m_Mesh", formerly "m_LodMesh"). It pushes its mesh into the sibling
// MeshRenderer whenever either side changes, tells the game object "OnMeshFilterChanged", and hands
// scripts a private, writable copy of a shared mesh (GetInstantiatedMesh).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class Mesh;
class MeshFilter;

// Logged (against the filter) when a private copy is made while the world is not playing.
extern const char* const kInstantiateMeshInEditModeMessage;

// The filter's private copy of a mesh: the mesh itself when the filter already owns it; else a copy
// named "<name> Instance" owned by the filter; a filter without a mesh (or a mesh without vertex
// data) gets an empty mesh named after the game object.
Mesh* CreateInstancedMesh(Mesh* mesh, MeshFilter& owner);

class MeshFilter : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(MeshFilter, Vexel::Component)
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(int32_t mode) override;
    // The sibling renderer forgets the mesh before the filter goes.
    void WillDestroyComponent() override;

    void SetSharedMesh(int32_t meshInstanceID);
    void SetSharedMesh(Mesh* mesh);
    int32_t GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const;
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);
    // Hands the mesh to the sibling renderer when it differs, then "OnMeshFilterChanged".
    void AssignMeshToRenderer();

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~MeshFilter() override = default;

private:
    void OnDidAddComponent(struct MessageData& data);
    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshFilter();
