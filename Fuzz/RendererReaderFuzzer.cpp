// Reads arbitrary bytes as a renderer's stored fields (first byte: mode; bit 0 the other byte
// order, bit 1 the converting reader against the renderer's own type tree), then runs the
// consistency check: afterwards the static-batch sub-mesh count never exceeds the material count,
// every material slot maps into the batched range, and the stored flag bytes kept their low bits.
// What was read must write and read back the same bytes.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
bool SwallowConsole(int, const char*, va_list)
{
    return false;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

Renderer* NewRenderer()
{
    return SK_NEW(Renderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

dynamic_array<uint8_t> Write(Renderer& renderer)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    writer.GetCachedWriter().InitWrite(memory);
    renderer.VirtualRedirectTransfer(writer);
    writer.CompleteWriting();
    return bytes;
}

void Read(Renderer& renderer, const uint8_t* data, size_t size, int mode)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader memory(bytes);
    const uint32_t flags = (mode & 1) != 0 ? kSwapEndianess : 0;
    if ((mode & 2) != 0)
    {
        TypeTree tree(kMemTempAlloc);
        TypeTreeGenerator generator(0, tree, &renderer, sizeof(Renderer));
        renderer.VirtualRedirectTransfer(generator);
        TypeTreeConvertingReader reader(tree, flags, kMemBaseObject);
        reader.InitRead(memory, 0, bytes.size());
        renderer.VirtualRedirectTransfer(reader);
        reader.End();
    }
    else if ((mode & 1) != 0)
    {
        SwappedStreamedReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        renderer.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        renderer.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
}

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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHook(&SwallowConsole); // refusals are expected; keep the run's output readable
    Object::StaticInitialize();      // the id map that stored links are looked up in
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Renderer* renderer = NewRenderer();
    Read(*renderer, data + 1, size - 1, data[0]);
    renderer->CheckConsistency();
    CheckInvariants(*renderer);

    const dynamic_array<uint8_t> written = Write(*renderer);
    Renderer* copy = NewRenderer();
    Read(*copy, written.data(), written.size(), 0);
    const dynamic_array<uint8_t> rewritten = Write(*copy);
    Check(rewritten.size() == written.size() &&
          (written.empty() || std::memcmp(rewritten.data(), written.data(), written.size()) == 0));

    Object::DestroyAndFree(renderer);
    Object::DestroyAndFree(copy);
    return 0;
}
