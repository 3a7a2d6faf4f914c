#pragma once
// Code-built 3D models of the screens' picture and model tests: a unit cube mesh made through the
// engine's script API, and inactive prefabs of two boxes of it. Main thread only.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "VexelEngine/Mesh.h"

namespace SkarrowCodeBuiltModels
{
// A screen's code-built 3D models: a box of the colour with a smaller box of the second colour on
// its upper front corner, so that the pose shows.
struct ModelMaker
{
    Mesh* cube = nullptr;

    static VexelEngine_Mesh_t* NewCubeMesh()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        QorvClass* vectorClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Vector3");
        QorvArray* vertices = qorv::codegen::NewArray(vectorClass, 8);
        QorvArray* triangles = qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), 36);
        for (int i = 0; i < 8; ++i)
            qorv::codegen::ArrayElement<Vector3f>(vertices, i) =
                Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        const int faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        for (int i = 0; i < 36; ++i)
            qorv::codegen::ArrayElement<int32_t>(triangles, i) = faces[i];
        VexelEngine_Mesh_set_vertices(mesh, vertices, nullptr);
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(mesh, triangles, 0, nullptr);
        return mesh;
    }

    GameObject* Box(const char* name, GameObject* parent, Material* material)
    {
        GameObject* box = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        if (parent != nullptr)
            SetParent(*box->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        box->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
        if (material != nullptr)
            SkarrowUIFrames::PaintRenderer(*box, material);
        return box;
    }

    // An inactive prefab of the two boxes (of the cube the fixture made).
    GameObject* Prefab(const char* name, Material* body, Material* mark)
    {
        GameObject* root = Box(name, nullptr, body);
        GameObject* corner = Box("Mark", root, mark);
        SetLocalPosition(*corner->GetTransform(), Vector3f(0.3f, 0.3f, -0.3f));
        SetLocalScale(*corner->GetTransform(), Vector3f(0.45f, 0.45f, 0.45f));
        root->SetActive(false);
        return root;
    }
};
} // namespace SkarrowCodeBuiltModels
