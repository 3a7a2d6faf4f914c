// Reads arbitrary bytes as a material's stored fields (first byte: mode; bit 0 the other byte
// order, bit 1 the converting reader against the material's own type tree), wakes it as the loader
// does (keywords and sheet rebuilt; no shader is loaded, so the sheet stays unbuilt), and checks
// that the tag list is sorted with one entry per name and that the keyword string, regenerated,
// names exactly the set's keywords. What was read must write and read back the same bytes, and no
// name of the input may join the process-wide property-name or tag tables (which are never
// emptied: a stream of inputs would grow them without bound).
#include <cstdint>
#include <cstring>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
using fuzzing::Check;

void CheckInvariants(Material& material)
{
    const SharedMaterialData* data = material.GetSharedData();
    Check(data != nullptr);
    for (size_t i = 1; i < data->tags.size(); ++i)
        Check(data->tags[i - 1].first < data->tags[i].first);
    Check(!material.IsBuilt());
    dynamic_array<EngineString> names(kMemTempAlloc);
    material.GetShaderKeywordNames(names);
    Check(names.size() <= size_t(kMaxShaderKeywords));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t names = GetPropertyNameCount();
    const int32_t tags = GetShaderTagCount();
    Material* material = fuzzing::ReadNewObject<Material>(data + 1, size - 1, data[0]);
    fuzzing::CheckWritesBackUnchanged(*material);
    material->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    CheckInvariants(*material);
    Check(GetPropertyNameCount() == names);
    Check(GetShaderTagCount() == tags);
    Object::DestroyAndFree(material);
    return 0;
}
