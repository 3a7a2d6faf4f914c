/*
 * Builds the mesh record, either empty with its arrays under one label or as a deep copy of
 * another record.
 */
#include "Runtime/Geometry/SharedMeshData.h"

SharedMeshData::SharedMeshData(MemLabelId label)
    : indexBuffer(label), subMeshes(label), bindPoses(label), skin(label), boneWeights2(label),
      boneWeights1(label)
{
}

SharedMeshData::SharedMeshData(const SharedMeshData& other)
    : ThreadSharedObject(other), indexBuffer(other.indexBuffer), subMeshes(other.subMeshes),
      bindPoses(other.bindPoses), skin(other.skin), boneWeights2(other.boneWeights2),
      boneWeights1(other.boneWeights1)
{
    // Passing the source's own mask makes the copy keep the channels the source has.
    vertexData.CopyWithChannels(other.vertexData, other.vertexData.GetChannelMask());
}

SharedMeshData::~SharedMeshData() = default;
