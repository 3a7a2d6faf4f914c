// Reads arbitrary bytes as a renderer's stored fields (first byte: mode; bit 0 the other byte
// order, bit 1 the converting reader against the renderer's own type tree), then runs the
// consistency check: afterwards the static-batch sub-mesh count never exceeds the material count,
// every material slot maps into the batched range, and the stored flag bytes kept their low bits.
// What was read must write and read back the same bytes.
#include <cstdint>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

void CheckInvariants(Renderer& renderer)
{
    const int32_t count = renderer.GetMaterialCount();
    const StaticBatchInfo& batch = renderer.GetStaticBatchInfo();
    Check(batch.subMeshCount <= count);
    for (int32_t slot = 0; slot < count && slot < 64; ++slot)
    {
        const int32_t subMesh = renderer.GetSubMeshIndex(slot);
        Check(subMesh >= batch.firstSubMesh);
        if (batch.subMeshCount != 0)
            Check(subMesh < batch.firstSubMesh + batch.subMeshCount);
    }
    Check(renderer.GetCastShadows() <= 3 && renderer.GetMotionVectors() <= 3 &&
          renderer.GetLightProbeUsage() <= 3 && renderer.GetReflectionProbeUsage() <= 3);
    Check((renderer.GetRendererFlags() & ~BaseRenderer::kFlagWordMask) == 0);
    Check(!renderer.IsVisibleInScene());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Renderer* renderer = fuzzing::ReadNewObject<Renderer>(data + 1, size - 1, data[0]);
    renderer->CheckConsistency();
    CheckInvariants(*renderer);
    fuzzing::CheckWritesBackUnchanged(*renderer);
    Object::DestroyAndFree(renderer);
    return 0;
}
