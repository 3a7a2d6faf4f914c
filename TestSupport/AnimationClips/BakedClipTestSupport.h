#pragma once
// An AnimationClip whose muscle clip constant is baked from keyed curves: the clip is written in its
// stored form, the stored default constant is replaced by the baked one, and the clip reads the
// result back, as a loaded clip would.
//
//   AnimationTest::ClipBaker baker;
//   baker.BindSlot(motrix::kClipFirstDoFSlot + 39, baker.AddConstantCurve(0.5f));
//   AnimationClip* clip = BakedClipTest::NewBakedClip("Bend", baker);   // null when it cannot be read
#include <cstdint>
#include <cstring>
#include <new>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/ObjectTransferTest.h"

namespace BakedClipTest
{
// The stored bytes of a blob structure written with `context`.
template <class T> dynamic_array<uint8_t> WriteBlob(T& value, motrix::BlobTransferContext& context)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTest);
    motrix::ScopedBlobTransfer scope(writer, context);
    writer.GetCachedWriter().InitWrite(memory);
    SerializeTraits<T>::Transfer(value, writer);
    writer.CompleteWriting();
    return bytes;
}

// The stored form of `clip` with `constant` (whose blob lives in `blob`) as its muscle clip: the
// default constant the writer stores is replaced by the constant's own bytes.
inline dynamic_array<uint8_t> StoredClipWith(AnimationClip& clip, motrix::ClipMuscleConstant& constant,
                                             motrix::memory::ChainedAllocator& blob)
{
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(clip);
    // The default constant lives in the allocator its written parts come from, so that each offset
    // pointer reaches its target.
    motrix::memory::ChainedAllocator scratch;
    motrix::BlobTransferContext defaultContext{&scratch};
    void* memory = scratch.Allocate(sizeof(motrix::ClipMuscleConstant), 16);
    if (memory == nullptr)
        return dynamic_array<uint8_t>(kMemTest);
    motrix::ClipMuscleConstant* defaults = new (memory) motrix::ClipMuscleConstant();
    const size_t defaultSize = WriteBlob(*defaults, defaultContext).size();
    if (defaultContext.allocationFailed || bytes.size() < 4 + 8 + defaultSize + 4)
        return dynamic_array<uint8_t>(kMemTest);
    // After the constant: the two binding lists and the events (empty in a written new clip).
    const size_t at = bytes.size() - 4 - 8 - defaultSize;
    motrix::BlobTransferContext context{&blob};
    const dynamic_array<uint8_t> baked = WriteBlob(constant, context);
    dynamic_array<uint8_t> out(kMemTest);
    out.insert(out.end(), bytes.begin(), bytes.begin() + at);
    out.insert(out.end(), baked.begin(), baked.end());
    out.insert(out.end(), bytes.begin() + at + defaultSize, bytes.end());
    const uint32_t size = uint32_t(baked.size());
    std::memcpy(out.data() + at - 4, &size, 4);
    return out;
}

inline AnimationClip* NewBakedClip(const char* name, const AnimationTest::ClipBaker& baker, bool loop = true)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    motrix::memory::ChainedAllocator blob;
    motrix::ClipMuscleConstant* constant = baker.Bake(blob);
    if (constant == nullptr)
        return nullptr;
    constant->m_LoopTime = loop;
    if (!ObjectsTest::ReadObject(*clip, StoredClipWith(*clip, *constant, blob), false) ||
        clip->GetMuscleClip() == nullptr)
        return nullptr;
    return clip;
}
} // namespace BakedClipTest
