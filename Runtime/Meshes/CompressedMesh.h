#pragma once
// CompressedMesh: the quantised form of a mesh's index buffer, vertex channels and skin
// ("CompressedMesh"), a temporary of the mesh's transfer: built just before writing, or read and
// decompressed into the mesh right after reading.
//
// Decompress refuses corrupt data with "Corrupt compressed mesh" (counts that disagree, packed
// arrays shorter than their counts, or more vertices than kMaxCompressedMeshVertices) and leaves
// the mesh as it was; values the packed arrays cannot supply read as 0.
//
// Thread rules: the thread that transfers the mesh, on its private shared data.
#include <cstdint>
#include "Runtime/Geometry/PackedBitVector.h"

class Mesh;

extern const char* const kCorruptCompressedMeshMessage; // "Corrupt compressed mesh"

// Bit sizes of the compression levels 0 (none) to 3 (high): positions, normals and tangents,
// texture coordinates, colours.
extern const int kMeshCompressionBitSizes[4][4];

// The most vertices a compressed mesh rebuilds (its positions may take no bytes at all).
constexpr uint32_t kMaxCompressedMeshVertices = 1u << 20;

class CompressedMesh
{
public:
    explicit CompressedMesh(MemLabelId label = kMemTempAlloc);

    // Fills this empty record from the mesh with the bit sizes of a level (kMeshCompressionBitSizes).
    void Compress(const Mesh& mesh, const int bitSizes[4]);
    // Rebuilds the mesh's index buffer, vertex data and skin; false (logged) for corrupt data.
    bool Decompress(Mesh& mesh) const;
    // The counts of positions, normals, tangents, their signs and the colours agree.
    bool IsConsistent() const;

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedBitVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedBitVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedBitVector m_Weights;
    PackedBitVector m_BoneIndices;
    PackedBitVector m_Triangles;
    uint32_t m_UVInfo = 0;

    static const char* GetTypeString() { return "CompressedMesh"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

private:
    bool PackedArraysFit() const;
};
