// Skarrow.MeshCombiner, Skarrow.ModelInfo, Skarrow.CombineRoutine, Skarrow.CombinedMeshCache,
// Skarrow.CombineScheduler and Skarrow.CombineSchedulerRun (MeshCombiner.decl).
#include <cstring>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CombinePart.h"
#include "Skarrow/CombineRoutine.h"
#include "Skarrow/CombineScheduler.h"
#include "Skarrow/CombineSchedulerRun.h"
#include "Skarrow/CombinedMeshCache.h"
#include "Skarrow/CombinedMeshHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MeshCombiner.h"
#include "Skarrow/ModelInfo.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/MeshCombiner.usages.h"

namespace
{
using PartList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CombinePart_t, Skarrow_CombinePart_t*>;
using RendererList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Renderer_t, VexelEngine_Renderer_t*>;
using RoutineList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_System_Collections_IEnumerator_t, QorvObject*>;
using ModelMap =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_ModelInfo_t,
                                QorvString*, Skarrow_ModelInfo_t*>;
using ModelCallback = System_Action_1_Skarrow_ModelInfo_t;
using PendingMap = qorv::corlib::DictionaryOps<
    System_Collections_Generic_Dictionary_2_String_System_Action_1_Skarrow_ModelInfo_t, QorvString*,
    ModelCallback*>;

// Used here in place of a plain null test for engine objects: a script reference can stay non-null
// after the engine object behind it is destroyed. Pointers that may be null, such as a missing
// component or material, are passed in as well. The void* parameter spares callers a cast from
// each component type, but it also means the compiler does not check that the target really is an
// engine object.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// The engine's component lookups take a System.Type object, so the runtime class is turned into
// its type and then into the reflection object for that type.
System_Type_t* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// Returns the base component type; callers cast the result to the class they asked for and test it
// with Alive, since the object may have no such component.
VexelEngine_Component_t* ComponentOf(VexelEngine_GameObject_t* gameObject, QorvClass* klass)
{
    return VexelEngine_GameObject_GetComponent_System_Type_Wrapper(gameObject, TypeObjectOf(klass), nullptr);
}

// Removes the first entry that is the same object as item and keeps the order of the rest, which
// the scheduler relies on because it starts routines from index 0. Later duplicates stay, and an
// item that is not in the list changes nothing.
template <class E>
void RemoveFirst(System_Collections_Generic_List_1_System_Collections_IEnumerator_t* list, E item)
{
    for (int32_t i = 0; i < RoutineList::Count(list); ++i)
        if (RoutineList::Get(list, i) == item)
        {
            auto* items = &qorv::codegen::ArrayElement<QorvObject*>(list->_items, 0);
            // Closes the gap by moving the later entries down one place. With 4 entries and i = 1,
            // 4 - 1 - 1 = 2 pointers move from slots 2 and 3 to slots 1 and 2; for the last entry
            // the size is 0. The ranges overlap, so memmove is needed, not memcpy.
            std::memmove(items + i, items + i + 1, sizeof(QorvObject*) * size_t(list->_size - i - 1));
            // The freed slot is cleared so that the array no longer keeps a routine reachable for
            // the collector.
            items[--list->_size] = nullptr;
            // The list is edited behind its own methods, so its version is raised by hand;
            // enumerators of a .NET list use it to notice a change.
            ++list->_version;
            return;
        }
}

// Picks the engine call by play state: the ordinary Destroy while the application plays,
// DestroyImmediate otherwise, as in the editor outside play mode.
void Destroy(void* target)
{
    auto* object = static_cast<VexelEngine_Object_t*>(target);
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        VexelEngine_Object_Destroy_VexelEngine_Object(object, nullptr);
    else
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(object, nullptr);
}
} // namespace

// --- ModelInfo ---------------------------------------------------------------------------------------

extern "C" void Skarrow_ModelInfo_ctor(Skarrow_ModelInfo_t* self, VexelEngine_Mesh_t* mesh,
                                       QorvArray* materials, const QorvMethod*)
{
    // The two belong together by index: in a model made by BuildModel, materials[g] is the
    // material for sub-mesh g of the mesh, so neither may be reordered alone.
    qorv::codegen::NullCheck(self)->mesh = mesh;
    self->materials = materials;
}

extern "C" VexelEngine_Mesh_t* Skarrow_ModelInfo_get_Mesh(Skarrow_ModelInfo_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mesh;
}

extern "C" QorvArray* Skarrow_ModelInfo_get_Materials(Skarrow_ModelInfo_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->materials;
}

// --- MeshCombiner ------------------------------------------------------------------------------------

extern "C" System_Collections_Generic_List_1_Skarrow_CombinePart_t*
Skarrow_MeshCombiner_CollectParts(QorvArray* components, const QorvMethod*)
{
    // Turns components into parts, one for each whose game object has a live filter, a live
    // renderer and a live shared mesh. Others are dropped silently, so the list can be shorter
    // than the input, and a null array gives an empty list, not null. Two components on the same
    // game object would give two parts with the same mesh.
    QORV_METHOD_PROLOGUE(Skarrow_MeshCombiner_CollectParts);
    auto* parts = PartList::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CombinePart>"));
    QorvClass* filterClass = QORV_CLASS("VexelEngine.MeshFilter");
    QorvClass* rendererClass = QORV_CLASS("VexelEngine.Renderer");
    QorvClass* partClass = QORV_CLASS("Skarrow.CombinePart");
    const int32_t count = components != nullptr ? qorv::codegen::ArrayLength(components) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* component = qorv::codegen::ArrayElement<VexelEngine_Component_t*>(components, i);
        if (!Alive(component))
            continue;
        // Filter and renderer are looked up on the owner, so the input may hold any kind of
        // component, not just renderers.
        VexelEngine_GameObject_t* owner = GameObjectOf(component);
        auto* filter = reinterpret_cast<VexelEngine_MeshFilter_t*>(ComponentOf(owner, filterClass));
        auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(ComponentOf(owner, rendererClass));
        if (!Alive(filter) || !Alive(renderer))
            continue;
        VexelEngine_Mesh_t* mesh = VexelEngine_MeshFilter_get_sharedMesh_Wrapper(filter, nullptr);
        if (!Alive(mesh))
            continue;
        auto* part = qorv::codegen::New<Skarrow_CombinePart_t>(partClass);
        part->filter = filter;
        part->renderer = renderer;
        part->mesh = mesh;
        // The shared mesh and shared materials are used, so the materials keep their instance ids
        // and BuildModel can recognise the same material on different parts.
        part->materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(renderer, nullptr);
        PartList::Add(parts, part);
    }
    return parts;
}

extern "C" QorvObject*
Skarrow_MeshCombiner_CombinePartsAsync(VexelEngine_GameObject_t* gameObject,
                                       System_Collections_Generic_List_1_Skarrow_CombinePart_t* parts,
                                       ModelCallback* callback, const QorvMethod*)
{
    // Only creates the routine; no geometry is read until MoveNext is called. The caller steps it
    // itself or hands it to the scheduler, and the callback, which may be null, gets the model at
    // the last step.
    QORV_METHOD_PROLOGUE(Skarrow_MeshCombiner_CombinePartsAsync);
    auto* routine = qorv::codegen::New<Skarrow_CombineRoutine_t>(QORV_CLASS("Skarrow.CombineRoutine"));
    Skarrow_CombineRoutine_ctor(routine, gameObject, parts, callback, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" Skarrow_ModelInfo_t*
Skarrow_MeshCombiner_CombineParts(VexelEngine_GameObject_t* gameObject,
                                  System_Collections_Generic_List_1_Skarrow_CombinePart_t* parts,
                                  const QorvMethod*)
{
    // Runs the same routine to its end in one call, with no callback because the result is read
    // from the routine directly. The result is null when no part contributed a vertex.
    auto* routine = reinterpret_cast<Skarrow_CombineRoutine_t*>(
        Skarrow_MeshCombiner_CombinePartsAsync(gameObject, parts, nullptr, nullptr));
    while (Skarrow_CombineRoutine_MoveNext(routine, nullptr))
    {
    }
    return routine->result;
}

extern "C" Skarrow_ModelInfo_t* Skarrow_MeshCombiner_Combine(VexelEngine_GameObject_t* gameObject,
                                                             bool includeInactive, const QorvMethod*)
{
    // Merges the mesh renderers under gameObject into one child and switches the originals off,
    // noting them on the child's marker so that Restore can switch them on again. A null result
    // means nothing was combined and nothing in the scene was changed.
    QORV_METHOD_PROLOGUE(Skarrow_MeshCombiner_Combine);
    if (!Alive(gameObject))
        return nullptr;
    QorvClass* hostClass = QORV_CLASS("Skarrow.CombinedMeshHost");
    QorvArray* found = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
        gameObject, TypeObjectOf(QORV_CLASS("VexelEngine.MeshRenderer")), includeInactive, nullptr);
    const int32_t count = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    QorvArray* renderers = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Component"), count);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Component_t*>(found, i);
        // Renderers that sit beside a CombinedMeshHost marker show the output of an earlier call,
        // so they are left out; otherwise combined geometry would be combined into itself.
        if (Alive(renderer) && !Alive(ComponentOf(GameObjectOf(renderer), hostClass)))
            qorv::codegen::ArrayElement<VexelEngine_Component_t*>(renderers, kept++) = renderer;
    }
    // Copies the kept renderers into an array of the exact length. If 5 are found and 1 belongs to
    // a host, renderers has length 5 with an empty last slot, while used has length 4.
    QorvArray* used = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Component"), kept);
    for (int32_t i = 0; i < kept; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Component_t*>(used, i) =
            qorv::codegen::ArrayElement<VexelEngine_Component_t*>(renderers, i);
    System_Collections_Generic_List_1_Skarrow_CombinePart_t* parts =
        Skarrow_MeshCombiner_CollectParts(used, nullptr);
    Skarrow_ModelInfo_t* model = Skarrow_MeshCombiner_CombineParts(gameObject, parts, nullptr);
    // With no model there is nothing to show, and with no live parent the child could not be
    // attached, so this returns before a host object is created.
    if (model == nullptr || !Alive(gameObject))
        return model;

    // The combined mesh is shown by a child at the object's own place.
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, QORV_STRING("Combined Mesh"), nullptr);
    // BuildModel gives vertices in the local space of gameObject, so the child must add no offset
    // of its own. Passing false makes it keep its fresh local transform under the new parent
    // instead of its world position.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        VexelEngine_GameObject_get_transform_Wrapper(host, nullptr),
        VexelEngine_GameObject_get_transform_Wrapper(gameObject, nullptr), false, nullptr);
    auto* filter =
        reinterpret_cast<VexelEngine_MeshFilter_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            host, TypeObjectOf(QORV_CLASS("VexelEngine.MeshFilter")), nullptr));
    auto* renderer =
        reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            host, TypeObjectOf(QORV_CLASS("VexelEngine.MeshRenderer")), nullptr));
    auto* marker = reinterpret_cast<Skarrow_CombinedMeshHost_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(host, TypeObjectOf(hostClass), nullptr));
    // This test comes before any original is switched off, so if a component could not be added
    // the source renderers remain as they were.
    if (!Alive(filter) || !Alive(renderer) || !Alive(marker))
        return model;
    VexelEngine_MeshFilter_set_sharedMesh_Wrapper(filter, model->mesh, nullptr);
    VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, model->materials, nullptr);
    // The marker holds the only record of which renderers were switched off. Each one is added to
    // the list before it is disabled.
    marker->hidden = RendererList::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Renderer>"));
    for (int32_t i = 0; i < PartList::Count(parts); ++i)
    {
        VexelEngine_Renderer_t* part = PartList::Get(parts, i)->renderer;
        if (!Alive(part))
            continue;
        RendererList::Add(marker->hidden, part);
        VexelEngine_Renderer_set_enabled_Wrapper(part, false, nullptr);
    }
    return model;
}

extern "C" void Skarrow_MeshCombiner_Restore(VexelEngine_GameObject_t* gameObject, const QorvMethod*)
{
    // Undoes Combine for every host found under gameObject: the listed renderers are enabled and
    // the host object is destroyed. With no host it does nothing.
    QORV_METHOD_PROLOGUE(Skarrow_MeshCombiner_Restore);
    if (!Alive(gameObject))
        return;
    // Passing true includes inactive children, so a host is also found when its branch has been
    // switched off since Combine.
    QorvArray* hosts = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
        gameObject, TypeObjectOf(QORV_CLASS("Skarrow.CombinedMeshHost")), true, nullptr);
    const int32_t count = hosts != nullptr ? qorv::codegen::ArrayLength(hosts) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* host = qorv::codegen::ArrayElement<Skarrow_CombinedMeshHost_t*>(hosts, i);
        if (!Alive(host))
            continue;
        // A marker whose list was never set is skipped by the null test, and renderers destroyed
        // in the meantime are passed over. The list is read before the host goes, as it belongs to
        // the marker.
        for (int32_t r = 0; host->hidden != nullptr && r < RendererList::Count(host->hidden); ++r)
            if (VexelEngine_Renderer_t* renderer = RendererList::Get(host->hidden, r); Alive(renderer))
                VexelEngine_Renderer_set_enabled_Wrapper(renderer, true, nullptr);
        Destroy(GameObjectOf(host));
    }
}

// --- CombineRoutine -----------------------------------------------------------------------------------

extern "C" void Skarrow_CombineRoutine_ctor(Skarrow_CombineRoutine_t* self, VexelEngine_GameObject_t* root,
                                            System_Collections_Generic_List_1_Skarrow_CombinePart_t* parts,
                                            ModelCallback* callback, const QorvMethod*)
{
    // Only stores the arguments. The slot array for the moved geometry is allocated at the first
    // MoveNext, and the part list is held by reference, so it should not be changed while the
    // routine runs.
    qorv::codegen::NullCheck(self)->root = root;
    self->parts = parts;
    self->callback = callback;
}

extern "C" QorvObject* Skarrow_CombineRoutine_get_Current(Skarrow_CombineRoutine_t*, const QorvMethod*)
{
    // No step has a value to hand over. When the scheduler drives this routine, its run object
    // passes this null on as its own current value.
    return nullptr;
}

namespace
{
// Tested both when a part is moved and when the model is built, because steps can be frames apart
// and objects may be destroyed between them. The renderer is not tested, since the geometry does
// not need it.
bool PartAlive(Skarrow_CombinePart_t* part)
{
    return part != nullptr && Alive(part->filter) && Alive(part->mesh);
}

// Part `index`'s vertices and normals in the root's space, kept in moved[2 index] and [2 index + 1].
void MovePart(Skarrow_CombineRoutine_t* self, int32_t index, QorvClass* vectorClass)
{
    Skarrow_CombinePart_t* part = PartList::Get(self->parts, index);
    // A dead part or root leaves both slots null, and BuildModel takes a null vertex slot to mean
    // that the part is to be skipped.
    if (!PartAlive(part) || !Alive(self->root))
        return;
    // Read from right to left: the filter's local space to world space, then world space to the
    // root's local space. Both matrices are read at this step, so movement after it does not
    // affect this part.
    const Matrix4x4f toRoot =
        VexelEngine_Transform_get_worldToLocalMatrix(
            VexelEngine_GameObject_get_transform_Wrapper(self->root, nullptr), nullptr) *
        VexelEngine_Transform_get_localToWorldMatrix(TransformOf(part->filter), nullptr);
    QorvArray* vertices = VexelEngine_Mesh_get_vertices(part->mesh, nullptr);
    QorvArray* normals = VexelEngine_Mesh_get_normals(part->mesh, nullptr);
    const int32_t vertexCount = vertices != nullptr ? qorv::codegen::ArrayLength(vertices) : 0;
    const int32_t normalCount = normals != nullptr ? qorv::codegen::ArrayLength(normals) : 0;
    QorvArray* movedVertices = qorv::codegen::NewArray(vectorClass, vertexCount);
    // A normal array whose length differs from the vertex count cannot be matched by index. It is
    // replaced by an empty array, which BuildModel recognises by its length.
    QorvArray* movedNormals =
        qorv::codegen::NewArray(vectorClass, normalCount == vertexCount ? vertexCount : 0);
    for (int32_t v = 0; v < vertexCount; ++v)
        qorv::codegen::ArrayElement<Vector3f>(movedVertices, v) =
            toRoot.MultiplyPoint3(qorv::codegen::ArrayElement<Vector3f>(vertices, v));
    for (int32_t v = 0; v < qorv::codegen::ArrayLength(movedNormals); ++v)
    {
        // Normals are directions, so they go through the multiplication without translation. Scale
        // in the matrix changes their length, hence the division; a zero normal stays zero rather
        // than being divided by 0.
        Vector3f normal = toRoot.MultiplyVector3(qorv::codegen::ArrayElement<Vector3f>(normals, v));
        const float length = Magnitude(normal);
        qorv::codegen::ArrayElement<Vector3f>(movedNormals, v) = length > 0.0f ? normal / length : normal;
    }
    // Each part owns two neighbouring slots: part 0 uses 0 and 1, part 3 uses 6 and 7. BuildModel
    // reads them by the same formula.
    qorv::codegen::ArrayElement<QorvObject*>(self->moved, 2 * index) =
        reinterpret_cast<QorvObject*>(movedVertices);
    qorv::codegen::ArrayElement<QorvObject*>(self->moved, 2 * index + 1) =
        reinterpret_cast<QorvObject*>(movedNormals);
}

// One sub-mesh per distinct material (by instance id, in the order met) of the moved parts.
Skarrow_ModelInfo_t* BuildModel(Skarrow_CombineRoutine_t* self, QorvClass* vectorClass, QorvClass* uvClass,
                                QorvClass* intClass, QorvClass* materialClass, QorvClass* meshClass,
                                QorvClass* modelClass)
{
    // Collects the triangles of one output sub-mesh. Indices already point into the joined vertex
    // list, and the position of a group in groups becomes both its sub-mesh number and its place
    // in the material array.
    struct Group
    {
        int32_t materialId;
        VexelEngine_Object_t* material;
        std::vector<int32_t> indices;
    };
    std::vector<Group> groups;
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    const int32_t partCount = self->parts != nullptr ? PartList::Count(self->parts) : 0;
    for (int32_t p = 0; p < partCount; ++p)
    {
        Skarrow_CombinePart_t* part = PartList::Get(self->parts, p);
        auto* moved =
            reinterpret_cast<QorvArray*>(qorv::codegen::ArrayElement<QorvObject*>(self->moved, 2 * p));
        // Skips parts that were dead at their own step and parts that have died since; the uv and
        // triangles below are still read from the part's mesh, so it must be alive now too.
        if (moved == nullptr || !PartAlive(part))
            continue;
        auto* movedNormals =
            reinterpret_cast<QorvArray*>(qorv::codegen::ArrayElement<QorvObject*>(self->moved, 2 * p + 1));
        // The number of vertices gathered before this part, which is the offset for its indices.
        // If the first part has 24 vertices, index 5 of the second part becomes 24 + 5 = 29. It
        // must be taken before the loop below appends anything.
        const int32_t base = int32_t(vertices.size());
        const int32_t count = qorv::codegen::ArrayLength(moved);
        QorvArray* uv = VexelEngine_Mesh_get_uv(part->mesh, nullptr);
        const bool hasUV = uv != nullptr && qorv::codegen::ArrayLength(uv) == count;
        const bool hasNormals = qorv::codegen::ArrayLength(movedNormals) == count;
        for (int32_t v = 0; v < count; ++v)
        {
            vertices.push_back(qorv::codegen::ArrayElement<Vector3f>(moved, v));
            // Each vertex adds exactly one entry to all three lists, with zeros where the source
            // has no matching normal or uv. Leaving an entry out would shift the values of every
            // later part.
            normals.push_back(hasNormals ? qorv::codegen::ArrayElement<Vector3f>(movedNormals, v)
                                         : Vector3f(0.0f, 0.0f, 0.0f));
            uvs.push_back(hasUV ? qorv::codegen::ArrayElement<Vector2f>(uv, v) : Vector2f(0.0f, 0.0f));
        }
        const int32_t subMeshes = VexelEngine_Mesh_get_subMeshCount_Wrapper(part->mesh, nullptr);
        const int32_t materialCount =
            part->materials != nullptr ? qorv::codegen::ArrayLength(part->materials) : 0;
        for (int32_t s = 0; s < subMeshes; ++s)
        {
            // A mesh with more sub-meshes than materials reuses its last material: with 3
            // sub-meshes and 2 materials, sub-meshes 0, 1 and 2 take materials 0, 1 and 1. With no
            // materials the pointer is null.
            auto* material = materialCount > 0
                                 ? qorv::codegen::ArrayElement<VexelEngine_Object_t*>(
                                       part->materials, s < materialCount ? s : materialCount - 1)
                                 : nullptr;
            // Id 0 stands for no live material, so all such sub-meshes, from whatever part, share
            // one group whose material is null.
            const int32_t id = Alive(material) ? VexelEngine_Object_GetInstanceID(material, nullptr) : 0;
            Group* group = nullptr;
            // Ids are unique among the groups, because one is added only after this search fails,
            // so at most one entry matches and running to the end is harmless.
            for (Group& existing : groups)
                if (existing.materialId == id)
                    group = &existing;
            if (group == nullptr)
            {
                groups.push_back({id, id != 0 ? material : nullptr, {}});
                // The pointer is taken after push_back, since growing the vector can move its
                // elements. No group is added while the triangles below are appended through it.
                group = &groups.back();
            }
            QorvArray* triangles = VexelEngine_Mesh_GetTriangles(part->mesh, s, nullptr);
            for (int32_t t = 0; triangles != nullptr && t < qorv::codegen::ArrayLength(triangles); ++t)
                group->indices.push_back(base + qorv::codegen::ArrayElement<int32_t>(triangles, t));
        }
    }
    // Covers an empty part list, parts that were all skipped, and meshes without vertices. The
    // routine then ends with a null result, and its callback receives null.
    if (vertices.empty())
        return nullptr;
    auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(meshClass);
    VexelEngine_Mesh_ctor(mesh, nullptr);
    // Copies a vector into a managed array of the given class. The class must have elements of the
    // same size and layout as the vector's value type, because the bytes are copied as they are.
    auto toArray = [](QorvClass* klass, const auto& values)
    {
        using Value = typename std::decay_t<decltype(values)>::value_type;
        QorvArray* array = qorv::codegen::NewArray(klass, int32_t(values.size()));
        // An empty array has no element 0 whose address could be taken, so nothing is copied for a
        // group without triangles.
        if (!values.empty())
            std::memcpy(&qorv::codegen::ArrayElement<Value>(array, 0), values.data(),
                        sizeof(Value) * values.size());
        return array;
    };
    // The order matters: the indices refer to the vertices, so those are set first, and the
    // sub-mesh count is set before the loop fills sub-mesh g. The bounds come last, when all
    // geometry is in place.
    VexelEngine_Mesh_set_vertices(mesh, toArray(vectorClass, vertices), nullptr);
    VexelEngine_Mesh_set_normals(mesh, toArray(vectorClass, normals), nullptr);
    VexelEngine_Mesh_set_uv(mesh, toArray(uvClass, uvs), nullptr);
    VexelEngine_Mesh_set_subMeshCount_Wrapper(mesh, int32_t(groups.size()), nullptr);
    QorvArray* materials = qorv::codegen::NewArray(materialClass, int32_t(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g)
    {
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(mesh, toArray(intClass, groups[g].indices), int32_t(g),
                                                       nullptr);
        qorv::codegen::ArrayElement<VexelEngine_Object_t*>(materials, int32_t(g)) = groups[g].material;
    }
    VexelEngine_Mesh_RecalculateBounds_Wrapper(mesh, nullptr);
    auto* model = qorv::codegen::New<Skarrow_ModelInfo_t>(modelClass);
    Skarrow_ModelInfo_ctor(model, mesh, materials, nullptr);
    return model;
}
} // namespace

extern "C" bool Skarrow_CombineRoutine_MoveNext(Skarrow_CombineRoutine_t* self, const QorvMethod*)
{
    // Moves one part per call and builds the model in a call of its own, which spreads the work
    // over steps. With 3 parts, calls 1 to 3 return true and call 4 builds, calls back and returns
    // false. With no parts the first call already does the latter.
    QORV_METHOD_PROLOGUE(Skarrow_CombineRoutine_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->finished)
        return false;
    const int32_t partCount = self->parts != nullptr ? PartList::Count(self->parts) : 0;
    // Allocated once, with two slots per part as counted at the first call.
    if (self->moved == nullptr)
        self->moved = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 2 * partCount);
    QorvClass* vectorClass = QORV_CLASS("VexelEngine.Vector3");
    // Two bounds: the first keeps the index inside the part list, the second inside the slot
    // array.
    if (self->step < partCount && self->step < qorv::codegen::ArrayLength(self->moved) / 2)
    {
        // The step counter advances before MovePart runs, so a part that is skipped or raises an
        // exception is not tried again.
        MovePart(self, self->step++, vectorClass);
        return true;
    }
    // Set before building and calling back, so a callback that steps this routine again gets false
    // at once instead of a second model. The result is stored before the callback for the same
    // reason: it can already be read there.
    self->finished = true;
    self->result = BuildModel(self, vectorClass, QORV_CLASS("VexelEngine.Vector2"),
                              QORV_CLASS("System.Int32"), QORV_CLASS("VexelEngine.Material"),
                              QORV_CLASS("VexelEngine.Mesh"), QORV_CLASS("Skarrow.ModelInfo"));
    // The callback is script code: nothing is touched after it.
    if (ModelCallback* callback = self->callback)
        qorv::codegen::InvokeDelegate<void, Skarrow_ModelInfo_t*>(reinterpret_cast<QorvDelegate*>(callback),
                                                                  self->result);
    return false;
}

extern "C" void Skarrow_CombineRoutine_Reset(Skarrow_CombineRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// A routine stopped before its end builds nothing and calls no callback.
extern "C" void Skarrow_CombineRoutine_Dispose(Skarrow_CombineRoutine_t* self, const QorvMethod*)
{
    // Sets the same flag that MoveNext tests first. A result that was already built is kept.
    qorv::codegen::NullCheck(self)->finished = true;
}

// --- CombinedMeshCache --------------------------------------------------------------------------------

namespace
{
// Creates both maps on first use. A key in pending is being worked on, and its value is the joined
// delegate of those waiting, or null if none are; a key in models is ready. The classes come from
// the callers, since QORV_CLASS is used here only in methods opened by QORV_METHOD_PROLOGUE.
Skarrow_CombinedMeshCache_StaticFields* CacheMaps(QorvClass* cacheClass, QorvClass* modelMapClass,
                                                  QorvClass* pendingMapClass)
{
    auto* statics = Skarrow_CombinedMeshCache_Statics(cacheClass);
    if (statics->models == nullptr)
        statics->models = ModelMap::New(modelMapClass, 0, nullptr);
    if (statics->pending == nullptr)
        statics->pending = PendingMap::New(pendingMapClass, 0, nullptr);
    return statics;
}
} // namespace

extern "C" bool Skarrow_CombinedMeshCache_TryGet(QorvString* key, Skarrow_ModelInfo_t** model,
                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshCache_TryGet);
    auto* statics = CacheMaps(
        QORV_CLASS("Skarrow.CombinedMeshCache"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ModelInfo>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Action<Skarrow.ModelInfo>>"));
    *qorv::codegen::NullCheck(model) = nullptr;
    // The output was cleared first, so on a miss the caller reads null rather than whatever the
    // variable held.
    return ModelMap::TryGetValue(statics->models, key, model);
}

extern "C" bool Skarrow_CombinedMeshCache_IsPending(QorvString* key, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshCache_IsPending);
    auto* statics = CacheMaps(
        QORV_CLASS("Skarrow.CombinedMeshCache"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ModelInfo>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Action<Skarrow.ModelInfo>>"));
    // A stored model outranks a mark: a key that is marked again after its model was added does
    // not count as pending.
    return !ModelMap::ContainsKey(statics->models, key) && PendingMap::ContainsKey(statics->pending, key);
}

extern "C" void Skarrow_CombinedMeshCache_MarkPending(QorvString* key, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshCache_MarkPending);
    auto* statics = CacheMaps(
        QORV_CLASS("Skarrow.CombinedMeshCache"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ModelInfo>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Action<Skarrow.ModelInfo>>"));
    // An existing mark is left alone, as writing null over it would lose the callbacks already
    // waiting there.
    if (!PendingMap::ContainsKey(statics->pending, key))
        PendingMap::Set(statics->pending, key, nullptr);
}

extern "C" void Skarrow_CombinedMeshCache_AddCallback(QorvString* key, ModelCallback* callback,
                                                      const QorvMethod*)
{
    // Appends the callback to those waiting for the key, and marks the key as pending if it was
    // not. The models map is not consulted, so a callback for a ready key waits for the next Add
    // or Cancel; ask TryGet first.
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshCache_AddCallback);
    auto* statics = CacheMaps(
        QORV_CLASS("Skarrow.CombinedMeshCache"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ModelInfo>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Action<Skarrow.ModelInfo>>"));
    ModelCallback* waiting = nullptr;
    // On a key without a mark, waiting is null and the joined delegate is just the new callback.
    PendingMap::TryGetValue(statics->pending, key, &waiting);
    PendingMap::Set(
        statics->pending, key,
        reinterpret_cast<ModelCallback*>(qorv::codegen::CombineDelegates(
            reinterpret_cast<QorvDelegate*>(waiting), reinterpret_cast<QorvDelegate*>(callback))));
}

namespace
{
// Takes the key's pending mark away, then calls what waited for it with the model: a callback may
// mark the key again, and that mark stays.
void Resolve(Skarrow_CombinedMeshCache_StaticFields* statics, QorvString* key, Skarrow_ModelInfo_t* model)
{
    ModelCallback* waiting = nullptr;
    // No mark means nobody is waiting, so Add and Cancel may be called for a key that was never
    // marked.
    if (!PendingMap::TryGetValue(statics->pending, key, &waiting))
        return;
    PendingMap::Remove(statics->pending, key);
    if (waiting != nullptr)
        qorv::codegen::InvokeDelegate<void, Skarrow_ModelInfo_t*>(reinterpret_cast<QorvDelegate*>(waiting),
                                                                  model);
}
} // namespace

extern "C" void Skarrow_CombinedMeshCache_Add(QorvString* key, Skarrow_ModelInfo_t* model, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshCache_Add);
    auto* statics = CacheMaps(
        QORV_CLASS("Skarrow.CombinedMeshCache"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ModelInfo>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Action<Skarrow.ModelInfo>>"));
    // The first model stored for a key stays; a later Add does not replace it. Storing comes
    // before Resolve, so a waiting callback that calls TryGet finds the key ready.
    if (!ModelMap::ContainsKey(statics->models, key))
        ModelMap::Set(statics->models, key, model);
    Resolve(statics, key, model);
}

extern "C" void Skarrow_CombinedMeshCache_Cancel(QorvString* key, const QorvMethod*)
{
    // Ends the wait without a model: callbacks waiting for the key are called with null and must
    // be ready for it. The models map is not touched, and the key can be marked pending again
    // afterwards.
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshCache_Cancel);
    Resolve(CacheMaps(
                QORV_CLASS("Skarrow.CombinedMeshCache"),
                QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ModelInfo>"),
                QORV_CLASS(
                    "System.Collections.Generic.Dictionary<System.String,System.Action<Skarrow.ModelInfo>>")),
            key, nullptr);
}

// --- CombineScheduler ---------------------------------------------------------------------------------

extern "C" Skarrow_CombineScheduler_t* Skarrow_CombineScheduler_get_Instance(const QorvMethod*)
{
    // Returns the live scheduler or makes one on a new game object. Testing with Alive rather than
    // for null means a scheduler that was destroyed is replaced instead of returned; the new one
    // starts with its own empty queue.
    QORV_METHOD_PROLOGUE(Skarrow_CombineScheduler_get_Instance);
    QorvClass* schedulerClass = QORV_CLASS("Skarrow.CombineScheduler");
    auto* statics = Skarrow_CombineScheduler_Statics(schedulerClass);
    if (Alive(statics->instance))
        return statics->instance;
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, QORV_STRING("CombineScheduler"), nullptr);
    // Keeps the scheduler's object across scene loads, which is asked for only while the
    // application is playing.
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    auto* made = reinterpret_cast<Skarrow_CombineScheduler_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(host, TypeObjectOf(schedulerClass), nullptr));
    Skarrow_CombineScheduler_Statics(schedulerClass)->instance = made;
    return made;
}

namespace
{
// Creates the queue on first use, so the methods that change it need no set-up call beforehand.
// get_QueueCount reads the field itself and reports 0 without creating a list.
System_Collections_Generic_List_1_System_Collections_IEnumerator_t* QueueOf(Skarrow_CombineScheduler_t* self,
                                                                            QorvClass* listClass)
{
    if (qorv::codegen::NullCheck(self)->queue == nullptr)
        self->queue = RoutineList::New(listClass);
    return self->queue;
}
} // namespace

extern "C" void Skarrow_CombineScheduler_Enqueue(Skarrow_CombineScheduler_t* self, QorvObject* routine,
                                                 const QorvMethod*)
{
    // Only appends; the routine starts in a later Update, once those ahead of it are done. A null
    // routine is ignored, so the queue holds no null entries.
    QORV_METHOD_PROLOGUE(Skarrow_CombineScheduler_Enqueue);
    if (routine != nullptr)
        RoutineList::Add(
            QueueOf(self, QORV_CLASS("System.Collections.Generic.List<System.Collections.IEnumerator>")),
            routine);
}

extern "C" void Skarrow_CombineScheduler_Remove(Skarrow_CombineScheduler_t* self, QorvObject* routine,
                                                const QorvMethod*)
{
    // Takes a routine out whether it is waiting or running. For a running one the coroutine is
    // stopped too, and since a stopped run does not get to call Finished, the fields and the queue
    // entry are cleared here. A null or unknown routine changes nothing.
    QORV_METHOD_PROLOGUE(Skarrow_CombineScheduler_Remove);
    auto* queue =
        QueueOf(self, QORV_CLASS("System.Collections.Generic.List<System.Collections.IEnumerator>"));
    if (routine != nullptr && routine == self->running)
    {
        // The handle is copied and both fields are cleared before the stop call, so the scheduler
        // already counts as idle when the engine is called. The handle is null if the routine is
        // removed during its very first step, before Update has stored it.
        VexelEngine_Coroutine_t* coroutine = self->runningCoroutine;
        self->running = nullptr;
        self->runningCoroutine = nullptr;
        if (coroutine != nullptr)
            VexelEngine_CilBehaviour_StopCoroutine_VexelEngine_Coroutine(
                reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), coroutine, nullptr);
    }
    RemoveFirst(queue, routine);
}

extern "C" int32_t Skarrow_CombineScheduler_get_QueueCount(Skarrow_CombineScheduler_t* self,
                                                           const QorvMethod*)
{
    // Counts the running routine as well, because it keeps its queue entry until it is finished or
    // removed. A count of 3 with one running means 2 are waiting.
    return qorv::codegen::NullCheck(self)->queue != nullptr ? RoutineList::Count(self->queue) : 0;
}

extern "C" QorvObject* Skarrow_CombineScheduler_get_Running(Skarrow_CombineScheduler_t* self,
                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->running;
}

extern "C" void Skarrow_CombineScheduler_Update(Skarrow_CombineScheduler_t* self, const QorvMethod*)
{
    // Starts at most one routine per call, and only when none is running, so routines run one
    // after another in the order they were queued.
    QORV_METHOD_PROLOGUE(Skarrow_CombineScheduler_Update);
    auto* queue =
        QueueOf(self, QORV_CLASS("System.Collections.Generic.List<System.Collections.IEnumerator>"));
    if (self->running != nullptr || RoutineList::Count(queue) == 0)
        return;
    // The entry is read but not taken out; Finished or Remove does that.
    QorvObject* routine = RoutineList::Get(queue, 0);
    // Must be set before the coroutine starts: the first step may already end in Finished, which
    // clears this field only if it holds the same routine.
    self->running = routine;
    auto* run = qorv::codegen::New<Skarrow_CombineSchedulerRun_t>(QORV_CLASS("Skarrow.CombineSchedulerRun"));
    Skarrow_CombineSchedulerRun_ctor(run, self, routine, nullptr);
    // Starting runs the first step at once, and a routine that ends there is finished already.
    VexelEngine_Coroutine_t* coroutine =
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(run), nullptr);
    // A routine without parts ends during the start call, so Finished has cleared running by now.
    // Storing the handle regardless would leave one for a coroutine that is over, beside a null
    // running field.
    if (self->running == routine)
        self->runningCoroutine = coroutine;
}

extern "C" void Skarrow_CombineScheduler_Finished(Skarrow_CombineScheduler_t* self, QorvObject* routine,
                                                  const QorvMethod*)
{
    // Called by the run object when its routine has no more steps. It frees the scheduler, and the
    // next Update can start the following entry.
    QORV_METHOD_PROLOGUE(Skarrow_CombineScheduler_Finished);
    auto* queue =
        QueueOf(self, QORV_CLASS("System.Collections.Generic.List<System.Collections.IEnumerator>"));
    // The routine may have been removed during its own last step, so the fields are cleared only
    // if they still belong to it.
    if (self->running == routine)
    {
        self->running = nullptr;
        self->runningCoroutine = nullptr;
    }
    // Drops one entry only. A routine queued twice is started a second time, and a finished
    // CombineRoutine then returns false on its first step and is removed as well.
    RemoveFirst(queue, routine);
}

extern "C" void Skarrow_CombineSchedulerRun_ctor(Skarrow_CombineSchedulerRun_t* self,
                                                 Skarrow_CombineScheduler_t* scheduler, QorvObject* routine,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->scheduler = scheduler;
    self->routine = routine;
}

extern "C" QorvObject* Skarrow_CombineSchedulerRun_get_Current(Skarrow_CombineSchedulerRun_t* self,
                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" bool Skarrow_CombineSchedulerRun_MoveNext(Skarrow_CombineSchedulerRun_t* self, const QorvMethod*)
{
    // Wraps a queued routine so that the scheduler learns of its end: each call forwards one step,
    // and the call that finds no further step reports to Finished. A CombineRoutine with 3 parts
    // thus gives three true results and reports on the fourth call.
    QORV_METHOD_PROLOGUE(Skarrow_CombineSchedulerRun_MoveNext);
    qorv::codegen::NullCheck(self);
    QorvClass* enumerator = QORV_CLASS("System.Collections.IEnumerator");
    // The routine's step is script code: the scheduler is compared again afterwards.
    if (self->routine != nullptr &&
        qorv::codegen::CallInterface<bool>(self->routine, enumerator,
                                           System_Collections_IEnumerator_MoveNext_Slot))
    {
        // The routine's value is read once after its step and kept, so get_Current returns it
        // without calling the routine again.
        self->current = qorv::codegen::CallInterface<QorvObject*>(
            self->routine, enumerator, System_Collections_IEnumerator_get_Current_Slot);
        return true;
    }
    self->current = nullptr;
    // The scheduler may have been destroyed by the routine's step; then there is no queue left to
    // update. A null routine comes straight here as well.
    if (Alive(self->scheduler))
        Skarrow_CombineScheduler_Finished(self->scheduler, self->routine, nullptr);
    return false;
}

extern "C" void Skarrow_CombineSchedulerRun_Reset(Skarrow_CombineSchedulerRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
