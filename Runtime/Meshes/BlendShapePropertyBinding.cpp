/*
 * Connects animation curves to the blend-shape weights of a skinned mesh renderer. GenerateBinding
 * reduces a curve name to a hash, BindValue searches the target's mesh for that hash and gives a
 * channel index, and the value calls work from an index alone. The two string functions translate
 * between curve names and serialized paths. Nothing is kept between calls.
 */
#include "Runtime/Meshes/BlendShapePropertyBinding.h"
#include <cstdlib>
#include <cstring>
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/CRC32.h"

const char* const kBlendShapePrefix = "blendShape.";
const char* const kBlendShapeWeightPathPrefix = "m_BlendShapeWeights.Array.data[";

namespace
{
// A null object and one of another type both come out as null, so callers need a single test.
SkinnedMeshRenderer* AsRenderer(Object* object)
{
    return object != nullptr ? dynamic_cast<SkinnedMeshRenderer*>(object) : nullptr;
}
} // namespace

float BlendShapePropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(curve.targetObject);
    return renderer != nullptr && curve.customIndex >= 0
               ? renderer->GetBlendShapeWeight(uint32_t(curve.customIndex))
               : 0.0f;
}

void BlendShapePropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsRenderer(curve.targetObject))
        if (curve.customIndex >= 0)
            renderer->SetBlendShapeWeight(uint32_t(curve.customIndex), value);
}

// Returns 1 when the attribute is accepted and 0 otherwise; outBinding is written only when it is
// accepted. Just the text after the prefix is hashed, so "blendShape.Smile" gives the CRC-32 of
// "Smile", which BindValue compares with each channel's nameHash.
int32_t BlendShapePropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                   GenericBinding& outBinding) const
{
    const size_t prefix = std::strlen(kBlendShapePrefix);
    if (isPPtrCurve || attribute == nullptr || std::strncmp(attribute, kBlendShapePrefix, prefix) != 0)
        return 0;
    const char* name = attribute + prefix;
    outBinding.attribute = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    return 1;
}

// outIndex is written only on a match. The result -1 covers a target of another type, a renderer
// without a mesh and an unknown hash alike.
int32_t BlendShapePropertyBinding::BindValue(Object& target, const GenericBinding& binding,
                                             int32_t& outIndex) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return -1;
    const dynamic_array<MeshBlendShapeChannel>& channels = mesh->GetBlendShapeData().channels;
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == binding.attribute)
        {
            outIndex = int32_t(i);
            return kBoundFloatValueType;
        }
    return -1;
}

std::string BlendShapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target,
                                                                              const char* path) const
{
    const size_t prefix = std::strlen(kBlendShapeWeightPathPrefix);
    if (path == nullptr || std::strncmp(path, kBlendShapeWeightPathPrefix, prefix) != 0)
        return std::string();
    const long index = std::strtol(path + prefix, nullptr, 10);
    SkinnedMeshRenderer* renderer = AsRenderer(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || long(mesh->GetBlendShapeChannelCount()) <= index)
        return std::string();
    // A negative index passes the count test above, so it has to be caught here, before the cast
    // to size_t turns it into a huge array index.
    if (index < 0)
        return kBlendShapePrefix;
    return std::string(kBlendShapePrefix) + mesh->GetBlendShapeData().channels[size_t(index)].name.c_str();
}

std::string BlendShapePropertyBinding::CurveAttributeToSerializedPath(int32_t boundIndex) const
{
    return std::string(kBlendShapeWeightPathPrefix) + std::to_string(boundIndex) + "]";
}
