// The kit's convex and triangle meshes: cooking into our byte format, creation from it (every
// count, index and coordinate checked), and the Bullet shapes the kit's shapes make of them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>
#include <LinearMath/btConvexHullComputer.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitMeshShapes.h"

namespace physkit
{
namespace
{
// Turns loose points and indexed triangles into a compact byte format, reads that format back into
// reference-counted meshes, and wraps those meshes as Bullet collision shapes. Cooking checks the
// description, computes a hull or filters the triangles, and builds the whole result in memory
// before the first byte goes to the stream. Creation reads the fields in the order cooking wrote
// them and checks them again, since the stream may hold anything. A triangle mesh then builds one
// Bullet tree over its own arrays, which its scaled shapes share, so the mesh has to outlive those
// shapes.
constexpr char kConvexMagic[4] = {'S', 'K', 'C', 'V'};
constexpr char kTriangleMagic[4] = {'S', 'K', 'T', 'M'};
constexpr uint32_t kCookedVersion = 1;
// The only flag bit the format defines; createTriangleMesh refuses data with any other bit set.
constexpr uint32_t kTriangle16BitFlag = 1;
// Used on both sides: cooking clamps the wanted vertex limit to it, and createConvexMesh refuses a
// larger count.
constexpr uint32_t kMaxHullVertices = 256;
// The most vertices and triangles a cooked triangle mesh may name (the reader's limit on hostile
// counts; the bytes must be there too).
constexpr uint32_t kMaxCookedVertices = 1u << 24;
constexpr uint32_t kMaxCookedTriangles = 1u << 24;

// Without a foundation the message is dropped, so callers still have to signal the failure through
// their return value.
void ReportMesh(ErrorCode code, const char* message, int line)
{
    if (Foundation* foundation = GetFoundation())
        foundation->error(code, __FILE__, line, message);
}

bool IsFiniteVec(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Starts from the first vertex rather than from zero, so that a mesh lying away from the origin
// does not get the origin in its box. An empty list gives a default Bounds3.
Bounds3 BoundsOf(const std::vector<Vec3>& vertices)
{
    Bounds3 bounds;
    if (vertices.empty())
        return bounds;
    bounds.minimum = bounds.maximum = vertices[0];
    for (const Vec3& v : vertices)
    {
        bounds.minimum = Vec3(std::min(bounds.minimum.x, v.x), std::min(bounds.minimum.y, v.y),
                              std::min(bounds.minimum.z, v.z));
        bounds.maximum = Vec3(std::max(bounds.maximum.x, v.x), std::max(bounds.maximum.y, v.y),
                              std::max(bounds.maximum.z, v.z));
    }
    return bounds;
}

// Reads the points of a description; false for a bad stride or a non-finite point.
bool ReadPoints(const BoundedData& points, std::vector<Vec3>& out)
{
    // The stride may be larger than a point, which lets callers pass positions embedded in bigger
    // vertex records, but a smaller one would make neighbouring points overlap.
    if (points.data == nullptr || points.count == 0 || points.stride < sizeof(float) * 3)
        return false;
    out.resize(points.count);
    const auto* bytes = static_cast<const uint8_t*>(points.data);
    for (uint32_t i = 0; i < points.count; ++i)
    {
        // Copied bytewise because the caller's data need not be aligned for floats. It relies on
        // Vec3 being three packed floats, as do the 12 bytes per vertex in the cooked data.
        std::memcpy(&out[i], bytes + size_t(i) * points.stride, sizeof(Vec3));
        if (!IsFiniteVec(out[i]))
            return false;
    }
    return true;
}

// Appends the object's raw bytes in the machine's own byte order, which ReadValue and ReadArray
// take back unchanged. T must be trivially copyable, and padding would end up in the data, which
// is why vertices are put one coordinate at a time.
template <class T> void Put(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

bool WriteAll(OutputStream& stream, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // The stream takes a 32-bit size, so the buffer goes out in pieces of at most 1 GiB. The
        // largest triangle mesh, 20 + 2^24 * (12 + 12 + 4) bytes or about 470 MB, still fits in
        // one piece.
        const uint32_t chunk = uint32_t(std::min<size_t>(bytes.size() - done, 1u << 30));
        // A short write counts as failure and is not retried; what was already written stays in
        // the stream.
        if (stream.write(bytes.data() + done, chunk) != chunk)
            return false;
        done += chunk;
    }
    return true;
}

// Reads exactly `size` bytes; false when the stream ends first.
bool ReadExact(InputStream& stream, void* destination, uint32_t size)
{
    return stream.read(destination, size) == size;
}

template <class T> bool ReadValue(InputStream& stream, T& value)
{
    return ReadExact(stream, &value, sizeof(T));
}

// Reads `count` elements in chunks, so that memory grows only with the bytes really there.
template <class T> bool ReadArray(InputStream& stream, uint32_t count, std::vector<T>& out)
{
    constexpr uint32_t kChunk = 16384;
    out.clear();
    uint32_t done = 0;
    while (done < count)
    {
        // With count 40000 the passes read 16384, 16384 and 7232 elements. A false count in a
        // short stream therefore fails after at most one chunk more than the data could fill.
        const uint32_t n = std::min(kChunk, count - done);
        out.resize(size_t(done) + n);
        if (!ReadExact(stream, out.data() + done, uint32_t(n * sizeof(T))))
            return false;
        done += n;
    }
    return true;
}

// The hull of the points (Bullet's hull computer): its vertices and, per face, its vertex loop.
struct Hull
{
    std::vector<Vec3> vertices;
    // Indices into vertices; each loop closes implicitly from its last entry to its first.
    std::vector<std::vector<int>> faces;
};

// Clears the result first, so `points` must not be the vertex list of the same `hull`. False means
// fewer than four points went in or came out. A flat hull can still pass here; cookConvexMesh
// catches it by volume.
bool ComputeHull(const std::vector<Vec3>& points, Hull& hull)
{
    hull = Hull();
    if (points.size() < 4)
        return false;
    btConvexHullComputer computer;
    // The two zeros turn off the shrinking that Bullet's hull computer offers, so the hull keeps
    // the extent of the points.
    computer.compute(&points[0].x, int(sizeof(Vec3)), int(points.size()), 0.0f, 0.0f);
    if (computer.vertices.size() < 4)
        return false;
    for (int i = 0; i < computer.vertices.size(); ++i)
        hull.vertices.emplace_back(computer.vertices[i].x(), computer.vertices[i].y(),
                                   computer.vertices[i].z());
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        std::vector<int> loop;
        // A face is given as the index of one of its edges; following the next-edge links from
        // there walks round the face.
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = start;
        // The size test only bounds the walk: a proper face visits no vertex twice, so a loop
        // longer than the vertex count means the links do not return to the start.
        do
        {
            loop.push_back(edge->getTargetVertex());
            edge = edge->getNextEdgeOfFace();
        } while (edge != start && loop.size() <= hull.vertices.size());
        hull.faces.push_back(std::move(loop));
    }
    return true;
}

btVector3 ToBtVec(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// Newell's normal of a face loop (unit length, or zero for a degenerate loop).
btVector3 FaceNormal(const Hull& hull, const std::vector<int>& loop)
{
    btVector3 normal(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < loop.size(); ++i)
    {
        const btVector3 a = ToBtVec(hull.vertices[size_t(loop[i])]);
        const btVector3 b = ToBtVec(hull.vertices[size_t(loop[(i + 1) % loop.size()])]);
        normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                            (a.x() - b.x()) * (a.y() + b.y()));
    }
    const float length = normal.length();
    // The length test avoids dividing by zero; a zero normal simply leaves the vertices of that
    // face unmoved when the hull is inflated.
    return length > 1e-20f ? normal / length : btVector3(0.0f, 0.0f, 0.0f);
}

// Six times the hull's volume over its face fans.
float HullVolume6(const Hull& hull)
{
    float volume = 0.0f;
    const btVector3 origin = ToBtVec(hull.vertices[0]);
    for (const std::vector<int>& loop : hull.faces)
    {
        for (size_t i = 1; i + 1 < loop.size(); ++i)
        {
            const btVector3 a = ToBtVec(hull.vertices[size_t(loop[0])]) - origin;
            const btVector3 b = ToBtVec(hull.vertices[size_t(loop[i])]) - origin;
            const btVector3 c = ToBtVec(hull.vertices[size_t(loop[i + 1])]) - origin;
            volume += a.dot(b.cross(c));
        }
    }
    // The sign of the sum depends only on the winding of the faces, so it is dropped.
    return std::fabs(volume);
}

// At most `limit` of the points, spread over them: each next point is the one farthest from those
// taken.
std::vector<Vec3> SpreadSubset(const std::vector<Vec3>& points, uint32_t limit)
{
    btVector3 centre(0.0f, 0.0f, 0.0f);
    for (const Vec3& p : points)
        centre += ToBtVec(p);
    centre /= float(points.size());
    std::vector<float> nearest(points.size(), 0.0f);
    size_t first = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // In this first pass `nearest` holds the squared distance to the centre, just to pick an
        // outlying starting point; it is refilled before its real use.
        nearest[i] = (ToBtVec(points[i]) - centre).length2();
        if (nearest[i] > nearest[first])
            first = i;
    }
    std::vector<Vec3> taken;
    // A value close to the largest float, so that the first point taken replaces it in every
    // entry.
    std::fill(nearest.begin(), nearest.end(), 3.4e38f);
    size_t next = first;
    while (taken.size() < limit)
    {
        taken.push_back(points[next]);
        const btVector3 added = ToBtVec(points[next]);
        size_t farthest = next;
        float farthestDistance = -1.0f;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Only the newest point has to be compared, because the entry already holds the least
            // squared distance to the earlier ones. A taken point drops to 0 and is not chosen
            // again while any other lies apart.
            nearest[i] = std::min(nearest[i], (ToBtVec(points[i]) - added).length2());
            if (nearest[i] > farthestDistance)
            {
                farthestDistance = nearest[i];
                farthest = i;
            }
        }
        // Every remaining point coincides with a taken one, so the result may be shorter than the
        // limit.
        if (farthestDistance <= 0.0f)
            break;
        next = farthest;
    }
    return taken;
}
} // namespace

// --- Mesh objects --------------------------------------------------------------------------------

struct ConvexMeshImpl : ConvexMesh
{
    // Starts at one: whoever creates the mesh owns that reference and gives it up with release().
    std::atomic<uint32_t> references{1};
    std::vector<Vec3> vertices;
    Bounds3 bounds;

    static ConvexMeshImpl* Make() { return new ConvexMeshImpl(); }
    // The cast is unchecked and holds only for objects made as ConvexMeshImpl, which is what
    // createConvexMesh returns.
    static ConvexMeshImpl& Of(ConvexMesh& mesh) { return static_cast<ConvexMeshImpl&>(mesh); }
    static const ConvexMeshImpl& Of(const ConvexMesh& mesh)
    {
        return static_cast<const ConvexMeshImpl&>(mesh);
    }
    static void Free(ConvexMeshImpl* mesh) { delete mesh; }
};

struct TriangleMeshImpl : TriangleMesh
{
    std::atomic<uint32_t> references{1};
    std::vector<Vec3> vertices;
    // Just one of the two index arrays is filled, three entries per triangle, and Is16Bit() tells
    // which by looking for a non-empty one. That works because a mesh has at least one triangle.
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    // One source triangle index per kept triangle, so its size is also the triangle count.
    std::vector<uint32_t> remap;
    Bounds3 bounds;
    // Bullet's view of the data and its tree; made on the foundation's allocator, so they are freed
    // only while that foundation still routes Bullet's memory (else they are left).
    btTriangleIndexVertexArray* array = nullptr;
    btBvhTriangleMeshShape* bvh = nullptr;
    Foundation* madeUnder = nullptr;

    uint32_t TriangleCount() const { return uint32_t(remap.size()); }
    bool Is16Bit() const { return !indices16.empty(); }

    static TriangleMeshImpl* Make() { return new TriangleMeshImpl(); }
    static TriangleMeshImpl& Of(TriangleMesh& mesh) { return static_cast<TriangleMeshImpl&>(mesh); }
    static const TriangleMeshImpl& Of(const TriangleMesh& mesh)
    {
        return static_cast<const TriangleMeshImpl&>(mesh);
    }
    // The tree refers to the array, and the array to this mesh's vectors, so they go in that
    // order: tree, array, mesh.
    static void Free(TriangleMeshImpl* mesh)
    {
        if (mesh->madeUnder == GetFoundation())
        {
            delete mesh->bvh;
            delete mesh->array;
        }
        delete mesh;
    }

    // Call once, after the vertices, indices and remap are in place. Bullet is given raw pointers
    // into the vectors, so changing or resizing them afterwards would leave the tree reading stale
    // memory.
    void BuildTree()
    {
        btIndexedMesh part;
        part.m_numTriangles = int(TriangleCount());
        part.m_numVertices = int(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = int(sizeof(Vec3));
        part.m_vertexType = PHY_FLOAT;
        if (Is16Bit())
        {
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices16.data());
            part.m_triangleIndexStride = int(3 * sizeof(uint16_t));
            // Bullet reads PHY_SHORT indices as unsigned, so the whole range up to 65535 is
            // usable.
            part.m_indexType = PHY_SHORT;
        }
        else
        {
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices32.data());
            part.m_triangleIndexStride = int(3 * sizeof(uint32_t));
            part.m_indexType = PHY_INTEGER;
        }
        array = new btTriangleIndexVertexArray();
        array->addIndexedMesh(part, part.m_indexType);
        // The flag asks for quantized boxes in the tree, which take less memory. The tree is built
        // here, at scale one; MakeBulletShape adds the scale per shape.
        bvh = new btBvhTriangleMeshShape(array, true);
        madeUnder = GetFoundation();
    }
};

uint32_t ConvexMesh::getNbVertices() const
{
    return uint32_t(ConvexMeshImpl::Of(*this).vertices.size());
}
const Vec3* ConvexMesh::getVertices() const
{
    return ConvexMeshImpl::Of(*this).vertices.data();
}
Bounds3 ConvexMesh::getLocalBounds() const
{
    return ConvexMeshImpl::Of(*this).bounds;
}
uint32_t ConvexMesh::getReferenceCount() const
{
    return ConvexMeshImpl::Of(*this).references.load(std::memory_order_acquire);
}
void ConvexMesh::acquireReference()
{
    // Relaxed order is enough, because the caller must already hold a reference that keeps the
    // mesh alive.
    ConvexMeshImpl::Of(*this).references.fetch_add(1, std::memory_order_relaxed);
}
void ConvexMesh::release()
{
    ConvexMeshImpl& mesh = ConvexMeshImpl::Of(*this);
    // fetch_sub returns the old value, so 1 means this was the last reference. The acquire-release
    // order makes other threads' earlier use of the mesh visible before it is freed. The caller
    // must not touch the mesh afterwards.
    if (mesh.references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ConvexMeshImpl::Free(&mesh);
}

uint32_t TriangleMesh::getNbVertices() const
{
    return uint32_t(TriangleMeshImpl::Of(*this).vertices.size());
}
const Vec3* TriangleMesh::getVertices() const
{
    return TriangleMeshImpl::Of(*this).vertices.data();
}
uint32_t TriangleMesh::getNbTriangles() const
{
    return TriangleMeshImpl::Of(*this).TriangleCount();
}
// Returns 16-bit or 32-bit indices without saying which; callers must ask has16BitIndices() before
// casting.
const void* TriangleMesh::getTriangles() const
{
    const TriangleMeshImpl& mesh = TriangleMeshImpl::Of(*this);
    return mesh.Is16Bit() ? static_cast<const void*>(mesh.indices16.data())
                          : static_cast<const void*>(mesh.indices32.data());
}
bool TriangleMesh::has16BitIndices() const
{
    return TriangleMeshImpl::Of(*this).Is16Bit();
}
const uint32_t* TriangleMesh::getTrianglesRemap() const
{
    return TriangleMeshImpl::Of(*this).remap.data();
}
Bounds3 TriangleMesh::getLocalBounds() const
{
    return TriangleMeshImpl::Of(*this).bounds;
}
uint32_t TriangleMesh::getReferenceCount() const
{
    return TriangleMeshImpl::Of(*this).references.load(std::memory_order_acquire);
}
void TriangleMesh::acquireReference()
{
    TriangleMeshImpl::Of(*this).references.fetch_add(1, std::memory_order_relaxed);
}
void TriangleMesh::release()
{
    TriangleMeshImpl& mesh = TriangleMeshImpl::Of(*this);
    // The last release also frees the Bullet tree, so no shape made from this mesh may still be in
    // use.
    if (mesh.references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TriangleMeshImpl::Free(&mesh);
}

// --- Cooking -------------------------------------------------------------------------------------

bool Cooking::cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const
{
    std::vector<Vec3> points;
    if ((desc.flags & eCOMPUTE_CONVEX) == 0 || !ReadPoints(desc.points, points))
    {
        ReportMesh(eINVALID_PARAMETER, "Cooking::cookConvexMesh: the description is invalid", __LINE__);
        return false;
    }
    // Below 4 no solid is possible, and above 256 createConvexMesh would refuse the data. A
    // request for 2 thus becomes 4, and one for 1000 becomes 256.
    const uint32_t limit = std::clamp<uint32_t>(desc.vertexLimit, 4, kMaxHullVertices);
    Hull hull;
    if (!ComputeHull(points, hull))
    {
        ReportMesh(eINVALID_PARAMETER, "Cooking::cookConvexMesh: the points span no hull", __LINE__);
        return false;
    }
    if ((desc.flags & eINFLATE_CONVEX) != 0 && m_Params.skinWidth > 0.0f)
    {
        // Each face pushed out by the skin width: every vertex moved along each of its faces'
        // normals, and the hull of those.
        std::vector<Vec3> inflated;
        // Every vertex appears once per face it belongs to, so a cube with 8 vertices yields 24
        // points. Inflation can therefore raise the vertex count, which is why the limit is
        // applied after it.
        for (const std::vector<int>& loop : hull.faces)
        {
            const btVector3 normal = FaceNormal(hull, loop) * m_Params.skinWidth;
            for (int index : loop)
            {
                const Vec3& v = hull.vertices[size_t(index)];
                inflated.emplace_back(v.x + normal.x(), v.y + normal.y(), v.z + normal.z());
            }
        }
        if (!ComputeHull(inflated, hull))
        {
            ReportMesh(eINVALID_PARAMETER, "Cooking::cookConvexMesh: the inflated hull failed", __LINE__);
            return false;
        }
    }
    // The subset is built as a separate list before ComputeHull clears `hull`. Dropping vertices
    // can only shrink the shape, so the reduced hull lies within the full one, apart from
    // rounding.
    if (hull.vertices.size() > limit && !ComputeHull(SpreadSubset(hull.vertices, limit), hull))
        return false;
    const Bounds3 bounds = BoundsOf(hull.vertices);
    const float extent = std::max({bounds.maximum.x - bounds.minimum.x, bounds.maximum.y - bounds.minimum.y,
                                   bounds.maximum.z - bounds.minimum.z});
    // Comparing with the cube of the longest side makes the test independent of units. A box of 1
    // by 1 by h gives 6h, so it passes once h exceeds about 1.7e-7. Written as a negated
    // comparison, it also refuses a NaN volume.
    if (!(HullVolume6(hull) > 1e-6f * extent * extent * extent) || hull.vertices.size() > limit)
    {
        ReportMesh(eINVALID_PARAMETER, "Cooking::cookConvexMesh: the hull is flat", __LINE__);
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.insert(bytes.end(), kConvexMagic, kConvexMagic + 4);
    Put(bytes, kCookedVersion);
    Put(bytes, uint32_t(hull.vertices.size()));
    for (const Vec3& v : hull.vertices)
    {
        Put(bytes, v.x);
        Put(bytes, v.y);
        Put(bytes, v.z);
    }
    return WriteAll(stream, bytes);
}

// Keeps all points, even those no triangle uses, so vertex indices stay the same as in the
// description. Only triangles are dropped.
bool Cooking::cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    std::vector<Vec3> points;
    const bool sixteen = (desc.flags & e16_BIT_INDICES) != 0;
    const uint32_t indexSize = sixteen ? 2 : 4;
    if (!ReadPoints(desc.points, points) || points.size() > kMaxCookedVertices ||
        desc.triangles.data == nullptr || desc.triangles.count == 0 ||
        desc.triangles.stride < 3 * indexSize || desc.triangles.count > kMaxCookedTriangles)
    {
        ReportMesh(eINVALID_PARAMETER, "Cooking::cookTriangleMesh: the description is invalid", __LINE__);
        return false;
    }
    const bool flip = (desc.flags & eFLIPNORMALS) != 0;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> remap;
    const auto* base = static_cast<const uint8_t*>(desc.triangles.data);
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint32_t abc[3];
        for (int k = 0; k < 3; ++k)
        {
            const uint8_t* at = base + size_t(t) * desc.triangles.stride + size_t(k) * indexSize;
            if (sixteen)
            {
                uint16_t value;
                std::memcpy(&value, at, 2);
                abc[k] = value;
            }
            else
                std::memcpy(&abc[k], at, 4);
            // One bad index refuses the whole mesh instead of skipping the triangle; the stream
            // has not been touched yet.
            if (abc[k] >= points.size())
            {
                ReportMesh(eINVALID_PARAMETER, "Cooking::cookTriangleMesh: an index is out of range",
                           __LINE__);
                return false;
            }
        }
        // Degenerate triangles are not kept; the remap table names the source triangle of each
        // kept one.
        if (abc[0] == abc[1] || abc[1] == abc[2] || abc[0] == abc[2])
            continue;
        // Swapping two corners reverses the winding and with it the normal: (0, 1, 2) becomes (0,
        // 2, 1).
        if (flip)
            std::swap(abc[1], abc[2]);
        indices.insert(indices.end(), abc, abc + 3);
        remap.push_back(t);
    }
    if (remap.empty())
    {
        ReportMesh(eINVALID_PARAMETER, "Cooking::cookTriangleMesh: no triangle is left", __LINE__);
        return false;
    }
    // Chosen by the number of points, not by the width of the source indices. With 65536 points
    // the highest index is 65535, which still fits 16 bits.
    const bool store16 = points.size() <= 65536;
    std::vector<uint8_t> bytes;
    // 20 bytes of header: the magic and four 32-bit fields. The index part is counted at four
    // bytes each, so it is an upper bound when 16-bit indices are stored.
    bytes.reserve(20 + points.size() * 12 + indices.size() * 4 + remap.size() * 4);
    bytes.insert(bytes.end(), kTriangleMagic, kTriangleMagic + 4);
    Put(bytes, kCookedVersion);
    Put(bytes, store16 ? kTriangle16BitFlag : 0u);
    Put(bytes, uint32_t(points.size()));
    Put(bytes, uint32_t(remap.size()));
    for (const Vec3& v : points)
    {
        Put(bytes, v.x);
        Put(bytes, v.y);
        Put(bytes, v.z);
    }
    for (uint32_t index : indices)
    {
        if (store16)
            Put(bytes, uint16_t(index));
        else
            Put(bytes, index);
    }
    for (uint32_t source : remap)
        Put(bytes, source);
    return WriteAll(stream, bytes);
}

// --- Creation from cooked bytes ------------------------------------------------------------------

ConvexMesh* Physics::createConvexMesh(InputStream& stream)
{
    char magic[4];
    uint32_t version = 0;
    uint32_t count = 0;
    std::vector<Vec3> vertices;
    // The order of the tests matters: each read takes the next field from the stream, and
    // evaluation stops at the first failure, so nothing is used before it was read and checked.
    if (!ReadExact(stream, magic, 4) || std::memcmp(magic, kConvexMagic, 4) != 0 ||
        !ReadValue(stream, version) || version != kCookedVersion || !ReadValue(stream, count) || count < 4 ||
        count > kMaxHullVertices || !ReadArray(stream, count, vertices) ||
        !std::all_of(vertices.begin(), vertices.end(), [](const Vec3& v) { return IsFiniteVec(v); }))
    {
        ReportMesh(eINVALID_PARAMETER, "Physics::createConvexMesh: the data is not a cooked convex mesh",
                   __LINE__);
        return nullptr;
    }
    ConvexMeshImpl* mesh = ConvexMeshImpl::Make();
    mesh->vertices = std::move(vertices);
    mesh->bounds = BoundsOf(mesh->vertices);
    return mesh;
}

// Follows the layout of cookTriangleMesh: header, vertices, indices, remap table. The mesh object
// is made only after all of it has been read, so a refusal has nothing to clean up. The caller
// owns the first reference.
TriangleMesh* Physics::createTriangleMesh(InputStream& stream)
{
    char magic[4];
    uint32_t version = 0, flags = 0, vertexCount = 0, triangleCount = 0;
    const auto refuse = []() -> TriangleMesh*
    {
        ReportMesh(eINVALID_PARAMETER, "Physics::createTriangleMesh: the data is not a cooked triangle mesh",
                   __LINE__);
        return nullptr;
    };
    if (!ReadExact(stream, magic, 4) || std::memcmp(magic, kTriangleMagic, 4) != 0 ||
        !ReadValue(stream, version) || version != kCookedVersion || !ReadValue(stream, flags) ||
        (flags & ~kTriangle16BitFlag) != 0 || !ReadValue(stream, vertexCount) ||
        !ReadValue(stream, triangleCount) || vertexCount < 3 || vertexCount > kMaxCookedVertices ||
        triangleCount == 0 || triangleCount > kMaxCookedTriangles)
        return refuse();
    const bool sixteen = (flags & kTriangle16BitFlag) != 0;
    if (sixteen && vertexCount > 65536)
        return refuse();
    std::vector<Vec3> vertices;
    if (!ReadArray(stream, vertexCount, vertices) ||
        !std::all_of(vertices.begin(), vertices.end(), [](const Vec3& v) { return IsFiniteVec(v); }))
        return refuse();
    std::vector<uint16_t> indices16;
    std::vector<uint32_t> indices32;
    // Cannot overflow, since the triangle count is at most 2^24 and three times that is 50331648.
    const uint32_t indexCount = 3 * triangleCount;
    if (sixteen ? !ReadArray(stream, indexCount, indices16) : !ReadArray(stream, indexCount, indices32))
        return refuse();
    // Bullet follows these indices without checking them against the vertex count, so they must be
    // proven in range before the tree is built.
    const bool inRange =
        sixteen
            ? std::all_of(indices16.begin(), indices16.end(), [&](uint16_t i) { return i < vertexCount; })
            : std::all_of(indices32.begin(), indices32.end(), [&](uint32_t i) { return i < vertexCount; });
    std::vector<uint32_t> remap;
    if (!inRange || !ReadArray(stream, triangleCount, remap))
        return refuse();
    TriangleMeshImpl* mesh = TriangleMeshImpl::Make();
    mesh->vertices = std::move(vertices);
    mesh->indices16 = std::move(indices16);
    mesh->indices32 = std::move(indices32);
    mesh->remap = std::move(remap);
    mesh->bounds = BoundsOf(mesh->vertices);
    // Has to come after the moves above, as the tree keeps pointers into the mesh's own vectors.
    mesh->BuildTree();
    return mesh;
}

// --- What the shapes need ------------------------------------------------------------------------

namespace meshes
{
namespace
{
// Negative factors pass and mirror the mesh; a zero would flatten it.
bool ValidScale(const MeshScale& scale)
{
    const Vec3& s = scale.scale;
    return IsFiniteVec(s) && s.x != 0.0f && s.y != 0.0f && s.z != 0.0f;
}

Bounds3 ScaleBounds(const Bounds3& local, const Vec3& scale)
{
    // A negative factor swaps the ends of an axis, so the minimum and maximum are sorted again. A
    // range of -1 to 2 scaled by -3 gives 3 and -6, which becomes -6 to 3.
    const Vec3 a(local.minimum.x * scale.x, local.minimum.y * scale.y, local.minimum.z * scale.z);
    const Vec3 b(local.maximum.x * scale.x, local.maximum.y * scale.y, local.maximum.z * scale.z);
    return Bounds3{Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                   Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))};
}
} // namespace

bool IsValidGeometry(const Geometry& geometry)
{
    if (geometry.getType() == GeometryType::eCONVEXMESH)
    {
        const auto& g = static_cast<const ConvexMeshGeometry&>(geometry);
        return g.convexMesh != nullptr && ValidScale(g.scale);
    }
    if (geometry.getType() == GeometryType::eTRIANGLEMESH)
    {
        const auto& g = static_cast<const TriangleMeshGeometry&>(geometry);
        return g.triangleMesh != nullptr && ValidScale(g.scale);
    }
    return false;
}

// Tests only that there is a mesh; the scale is expected to have passed IsValidGeometry. The
// caller owns the returned shape.
btCollisionShape* MakeBulletShape(const GeometryHolder& geometry)
{
    if (geometry.type == GeometryType::eCONVEXMESH && geometry.convexMesh.convexMesh != nullptr)
    {
        const ConvexMeshImpl& mesh = ConvexMeshImpl::Of(*geometry.convexMesh.convexMesh);
        // Bullet copies the points into the hull shape. Taking the first element is sound because
        // createConvexMesh refuses fewer than four vertices.
        auto* hull = new btConvexHullShape(&mesh.vertices[0].x, int(mesh.vertices.size()), int(sizeof(Vec3)));
        // Bullet's default margin would make the hull collide slightly outside its vertices.
        hull->setMargin(0.0f);
        const Vec3& s = geometry.convexMesh.scale.scale;
        hull->setLocalScaling(btVector3(s.x, s.y, s.z));
        return hull;
    }
    if (geometry.type == GeometryType::eTRIANGLEMESH && geometry.triangleMesh.triangleMesh != nullptr)
    {
        TriangleMeshImpl& mesh = TriangleMeshImpl::Of(*geometry.triangleMesh.triangleMesh);
        const Vec3& s = geometry.triangleMesh.scale.scale;
        // A light wrapper around the mesh's single tree: shapes with different scales share it,
        // and deleting the wrapper does not delete the tree.
        return new btScaledBvhTriangleMeshShape(mesh.bvh, btVector3(s.x, s.y, s.z));
    }
    return nullptr;
}

Bounds3 ScaledLocalBounds(const Geometry& geometry)
{
    if (geometry.getType() == GeometryType::eCONVEXMESH)
    {
        const auto& g = static_cast<const ConvexMeshGeometry&>(geometry);
        return g.convexMesh != nullptr ? ScaleBounds(g.convexMesh->getLocalBounds(), g.scale.scale)
                                       : Bounds3();
    }
    if (geometry.getType() == GeometryType::eTRIANGLEMESH)
    {
        const auto& g = static_cast<const TriangleMeshGeometry&>(geometry);
        return g.triangleMesh != nullptr ? ScaleBounds(g.triangleMesh->getLocalBounds(), g.scale.scale)
                                         : Bounds3();
    }
    return Bounds3();
}

// Tests the same conditions as Release, so that every Retain is undone by one Release on the same
// holder.
void Retain(const GeometryHolder& geometry)
{
    if (geometry.type == GeometryType::eCONVEXMESH && geometry.convexMesh.convexMesh != nullptr)
        geometry.convexMesh.convexMesh->acquireReference();
    else if (geometry.type == GeometryType::eTRIANGLEMESH && geometry.triangleMesh.triangleMesh != nullptr)
        geometry.triangleMesh.triangleMesh->acquireReference();
}

// May free the mesh together with its tree, so a triangle shape made by MakeBulletShape has to be
// finished with first.
void Release(const GeometryHolder& geometry)
{
    if (geometry.type == GeometryType::eCONVEXMESH && geometry.convexMesh.convexMesh != nullptr)
        geometry.convexMesh.convexMesh->release();
    else if (geometry.type == GeometryType::eTRIANGLEMESH && geometry.triangleMesh.triangleMesh != nullptr)
        geometry.triangleMesh.triangleMesh->release();
}

uint32_t RemapTriangle(const TriangleMesh& mesh, uint32_t triangle)
{
    const TriangleMeshImpl& impl = TriangleMeshImpl::Of(mesh);
    // With a remap table of {0, 2}, triangle 1 gives 2, while triangle 2 is past the end and gives
    // 0xFFFFFFFF.
    return triangle < impl.remap.size() ? impl.remap[triangle] : 0xFFFFFFFFu;
}
} // namespace meshes
} // namespace physkit
