/*
 * Mesh data is pulled into flat arrays, fed to a shared cooker that writes bytes into a growable
 * MemoryStream, and read back from those bytes by the physics SDK as a convex or triangle mesh.
 * CookMesh is the common middle step: one wrapper turns its output into a live kit mesh, the other
 * keeps the bytes, from which CreateMeshFromCookedData can build a mesh later. Both wrappers
 * change the cooker's parameters only inside a CookingParamsScope, because all cooks here share
 * them. Kit meshes travel as void*, so the convex flag has to accompany each pointer until
 * ReleaseKitMesh.
 */
#include "Runtime/Physics/MeshCollisionCooking.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Built on first use and then shared, so a parameter set on it stays in force for later cooks
// until something sets it back.
physkit::Cooking& KitCooking()
{
    static physkit::Cooking cooking;
    return cooking;
}

// Restores the cooking parameters on the way out.
class CookingParamsScope
{
public:
    // The current parameters are copied in the initializer, before setParams overwrites them; the
    // destructor can then put them back on early returns too.
    explicit CookingParamsScope(const physkit::CookingParams& params) : m_Saved(KitCooking().getParams())
    {
        KitCooking().setParams(params);
    }
    ~CookingParamsScope() { KitCooking().setParams(m_Saved); }
    // A copy would restore the saved parameters a second time, when another scope may be in force.
    CookingParamsScope(const CookingParamsScope&) = delete;
    CookingParamsScope& operator=(const CookingParamsScope&) = delete;

private:
    physkit::CookingParams m_Saved;
};

// "<hierarchy path>, Mesh asset path "" Mesh name "<name>"" (each separator only between two
// non-empty pieces).
EngineString MeshContextText(const Mesh& mesh)
{
    EngineString text;
    // The owner is looked up by id and may no longer exist; the text then starts with the asset
    // piece.
    if (Object* owner = LiveObjectOfID<Object>(mesh.GetOwnerInstanceID()))
        text = GetHierarchyPath(owner);
    const EngineString asset = "Mesh asset path \"\"";
    const EngineString name = Format("Mesh name \"%s\"", mesh.GetName());
    if (!text.empty())
        text += ", ";
    text += asset;
    text += " ";
    text += name;
    return text;
}

// Joins message and context with a space only when the message does not already end in one:
// kNonAccessibleMeshMessage does, the other texts passed here do not.
void LogMeshError(const Mesh& mesh, const EngineString& message)
{
    EngineString text = message;
    const EngineString context = MeshContextText(mesh);
    if (!text.empty() && !context.empty() && text[text.size() - 1] != ' ')
        text += " ";
    text += context;
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, mesh.GetInstanceID());
}

const char* TopologyName(int32_t topology)
{
    switch (topology)
    {
    case kMeshTopologyTriangles:
        return "Triangles";
    case kMeshTopologyTriangleStrip:
        return "TriangleStrip";
    case kMeshTopologyQuads:
        return "Quads";
    case kMeshTopologyLines:
        return "Lines";
    case kMeshTopologyLineStrip:
        return "LineStrip";
    case kMeshTopologyPoints:
        return "Points";
    default:
        return "Unknown type";
    }
}

// Compares raw bits instead of floats, which keeps equality in step with the hash below. As a
// result 0.0 and -0.0 count as different positions and are not welded.
struct PositionKey
{
    uint32_t bits[3];
    bool operator==(const PositionKey& other) const
    {
        return std::memcmp(bits, other.bits, sizeof(bits)) == 0;
    }
};

struct PositionKeyHash
{
    size_t operator()(const PositionKey& key) const
    {
        return size_t(key.bits[0]) * 73856093u ^ size_t(key.bits[1]) * 19349663u ^
               size_t(key.bits[2]) * 83492791u;
    }
};

// Keeps only a reference, so the MemoryStream has to outlive the adapter. The byte count it
// answers goes back to the kit unchanged.
class KitCookStream final : public physkit::OutputStream
{
public:
    explicit KitCookStream(MemoryStream& stream) : m_Stream(stream) {}
    uint32_t write(const void* source, uint32_t count) override { return m_Stream.write(source, count); }

private:
    MemoryStream& m_Stream;
};

class KitReadStream final : public physkit::InputStream
{
public:
    explicit KitReadStream(MemoryStream& stream) : m_Stream(stream) {}
    uint32_t read(void* destination, uint32_t count) override { return m_Stream.read(destination, count); }

private:
    MemoryStream& m_Stream;
};

// The result is typed only by the convex flag, which the caller must remember for the release.
// Without a physics SDK nothing is read and the answer is null.
void* CreateFromStream(bool convex, MemoryStream& stream)
{
    physkit::Physics* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    KitReadStream input(stream);
    return convex ? static_cast<void*>(sdk->createConvexMesh(input))
                  : static_cast<void*>(sdk->createTriangleMesh(input));
}
} // namespace

// Integer division drops incomplete primitives: 10 quad indices give 10 / 4 * 2 = 4 triangles, 7
// triangle indices give 2. Strips also count the degenerate triangles that
// ExtractCollisionMeshData leaves out.
uint32_t CountMeshPrimitives(const Mesh& mesh)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        const SubMesh& sub = mesh.GetSubMesh(i);
        const uint32_t n = sub.indexCount;
        switch (sub.topology)
        {
        case kMeshTopologyTriangles:
            count += n / 3;
            break;
        case kMeshTopologyTriangleStrip:
            // The guard keeps the unsigned subtraction from wrapping to a huge count when the
            // strip has 0 or 1 indices.
            count += n > 2 ? n - 2 : 0;
            break;
        case kMeshTopologyQuads:
            count += n / 4 * 2;
            break;
        case kMeshTopologyLines:
            count += n / 2;
            break;
        case kMeshTopologyLineStrip:
            count += n > 1 ? n - 1 : 0;
            break;
        default:
            count += n;
            break;
        }
    }
    return count;
}

// Both outputs are filled only after the vertices and every sub-mesh have passed their checks, so
// a false return leaves them empty. Until then the triangles collect in raw, still numbered by the
// mesh's own vertices.
bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& vertices,
                              dynamic_array<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    // Being marked unreadable is not enough to fail: a mesh whose vertex data is still in memory
    // goes on, and so does one without vertices.
    if (!mesh.IsReadable() && vertexCount > 0 && mesh.GetVertexData().GetDataPtr() == nullptr)
    {
        LogMeshError(mesh, kNonAccessibleMeshMessage);
        return false;
    }
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(vertexCount);
    if (vertexCount > 0)
        mesh.ExtractVertexArray(positions.data());
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f& v = positions[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            LogMeshError(mesh,
                         Format(kNonFiniteVertexMessage, int(i), double(v.x), double(v.y), double(v.z)));
            return false;
        }
    }
    dynamic_array<uint16_t> raw(kMemTempAlloc);
    std::vector<int> subIndices;
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        mesh.GetIndices(subIndices, s);
        // One empty sub-mesh rejects the whole mesh, even if the others have usable triangles.
        if (subIndices.empty())
        {
            LogMeshError(mesh, Format(kNoIndicesMessage, s));
            return false;
        }
        // Checked before the indices are used, since each one later subscripts remap, which has
        // exactly vertexCount entries.
        for (int index : subIndices)
        {
            if (index < 0 || uint32_t(index) >= vertexCount)
            {
                LogMeshError(mesh, Format(kIndexBeyondVerticesMessage, s));
                return false;
            }
        }
        if (sub.topology == kMeshTopologyTriangles)
        {
            // The bound i + 2 drops one or two leftover indices: with 7 indices the loop runs for
            // i = 0 and 3 and stops at 6.
            for (size_t i = 0; i + 2 < subIndices.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    raw.push_back(uint16_t(subIndices[i + size_t(k)]));
        }
        else if (sub.topology == kMeshTopologyTriangleStrip)
        {
            for (size_t i = 0; i + 2 < subIndices.size(); ++i)
            {
                const uint16_t a = uint16_t(subIndices[i]), b = uint16_t(subIndices[i + 1]),
                               c = uint16_t(subIndices[i + 2]);
                // Repeated indices only stitch strips together and have no area. Skipping one does
                // not disturb the winding, because parity comes from the position i and not from
                // the number of triangles emitted.
                if (a == b || b == c || a == c)
                    continue;
                // Every second strip triangle runs the other way round, so its first two corners
                // are swapped. The strip 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3).
                const uint16_t triangle[3] = {(i & 1) == 0 ? a : b, (i & 1) == 0 ? b : a, c};
                raw.insert(raw.end(), triangle, triangle + 3);
            }
        }
        else
        {
            EngineString message = Format(kUnsupportedTopologyMessage, s, TopologyName(sub.topology),
                                          "TriangleStrip", "Triangles");
            if (sub.topology == kMeshTopologyQuads)
                message += kKeepQuadsHint;
            LogMeshError(mesh, message);
            return false;
        }
    }
    // Welds exactly equal positions.
    std::unordered_map<PositionKey, uint16_t, PositionKeyHash> welded;
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    remap.resize_uninitialized(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        PositionKey key;
        std::memcpy(key.bits, &positions[i], sizeof(key.bits));
        // The candidate index is the next free slot; emplace keeps the earlier one if the position
        // is known. Positions A, B, A give vertices A, B and remap 0, 1, 0.
        const auto found = welded.emplace(key, uint16_t(vertices.size()));
        if (found.second)
            vertices.push_back(positions[i]);
        remap[i] = found.first->second;
    }
    indices.reserve(raw.size());
    for (uint16_t index : raw)
        indices.push_back(remap[index]);
    return true;
}

// The matrix is applied after welding, to the extracted copy, so the mesh itself is unchanged.
// Skin width and target platform are not arguments: they come from the cooker's current
// parameters, which the caller sets beforehand. Of the transform flags only kCookMirrored is read,
// and only for triangle meshes.
bool CookMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* matrix, uint32_t transformFlags,
              physkit::OutputStream& stream)
{
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, vertices, indices))
        return false;
    if (matrix != nullptr)
        for (Vector3f& v : vertices)
            v = matrix->MultiplyPoint3(v);
    if (convex)
    {
        physkit::ConvexMeshDesc desc;
        desc.points = {uint32_t(vertices.size()), sizeof(Vector3f), vertices.data()};
        // The hull is computed from the points alone; the triangle indices are not handed over,
        // though the extraction above must still have succeeded.
        desc.flags = physkit::eCOMPUTE_CONVEX | (inflate ? physkit::eINFLATE_CONVEX : 0);
        desc.vertexLimit = 256;
        if (KitCooking().cookConvexMesh(desc, stream))
            return true;
        LogMessage(Format(kConvexCookingFailedMessage, mesh.GetName()).c_str(), 0, __FILE__, __LINE__,
                   kLogModeErrorAndScript, mesh.GetInstanceID());
        return false;
    }
    physkit::TriangleMeshDesc desc;
    desc.points = {uint32_t(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.triangles = {uint32_t(indices.size() / 3), 3 * sizeof(uint16_t), indices.data()};
    // A mirroring matrix reverses the winding of each triangle, which would turn the surface
    // inside out; the flip makes up for it.
    desc.flags =
        physkit::e16_BIT_INDICES | ((transformFlags & kCookMirrored) != 0 ? physkit::eFLIPNORMALS : 0);
    desc.convexEdgeThreshold = 0.001f;
    // Unlike the convex branch, a failure here is only returned, without a message of its own.
    return KitCooking().cookTriangleMesh(desc, stream);
}

void* CreateKitMeshFromMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* matrix,
                            uint32_t transformFlags, float skinWidth)
{
    MemoryStream stream(nullptr, 0);
    physkit::CookingParams params = KitCooking().getParams();
    params.skinWidth = skinWidth;
    // Has to be in place before CookMesh, which reads the skin width through the shared cooker.
    CookingParamsScope scope(params);
    KitCookStream output(stream);
    if (!CookMesh(mesh, convex, inflate, matrix, transformFlags, output))
        return nullptr;
    // Reads stop at a stream's capacity, which for the cooking stream can lie beyond the written
    // bytes. This second stream over the same memory ends exactly at the written size; it does not
    // own the buffer, so stream must stay alive until the mesh is created.
    MemoryStream written(const_cast<uint8_t*>(stream.GetData()), stream.GetWrittenSize());
    return CreateFromStream(convex, written);
}

// Cooks without inflation and without a transform, so the bytes describe the mesh at its own
// scale. The array's earlier content is replaced on success and dropped on failure.
void CookMeshToBytes(const Mesh& mesh, bool convex, bool platformFlag, dynamic_array<uint8_t>& bytes)
{
    physkit::CookingParams params = KitCooking().getParams();
    params.targetPlatform = platformFlag ? 2 : 0;
    CookingParamsScope scope(params);
    MemoryStream stream(nullptr, 0);
    KitCookStream output(stream);
    if (!CookMesh(mesh, convex, false, nullptr, 0, output))
    {
        bytes.clear();
        return;
    }
    bytes.assign(stream.GetData(), stream.GetData() + stream.GetWrittenSize());
}

void* CreateMeshFromCookedData(bool convex, const void* data, uint32_t length)
{
    if (data == nullptr || length == 0)
        return nullptr;
    // The const_cast is only for the constructor's signature: a stream over a given buffer refuses
    // writes, and just reads happen here.
    MemoryStream stream(const_cast<void*>(data), length);
    return CreateFromStream(convex, stream);
}

// The flag must be the one the mesh was created with, as it alone decides which type the pointer
// is cast to.
void ReleaseKitMesh(bool convex, void* mesh)
{
    if (mesh == nullptr)
        return;
    if (convex)
        static_cast<physkit::ConvexMesh*>(mesh)->release();
    else
        static_cast<physkit::TriangleMesh*>(mesh)->release();
}
