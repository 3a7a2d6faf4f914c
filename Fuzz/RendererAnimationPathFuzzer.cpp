// Binds arbitrary attribute paths (the curve paths of animation clips) through the renderer's
// material-slot and material-property bindings, as object and as float curves, on a sprite
// renderer with one material slot. An accepted slot path carries digits only between its prefix
// and the first "]", and its attribute is their value within 31 bits; writing a slot never
// changes the material count. A bound property reads back the value just written through it.
#include <cstdint>
#include <cstring>
#include <string>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

// The value of the digits between the slot prefix and the first "]", or -1 when they are not a
// non-empty run of digits within 31 bits.
int64_t ExpectedSlot(const std::string& path)
{
    const size_t prefix = std::strlen(kMaterialSlotPathPrefix);
    const size_t end = path.find(']', prefix);
    if (path.compare(0, prefix, kMaterialSlotPathPrefix) != 0 || end == std::string::npos || end == prefix)
        return -1;
    int64_t value = 0;
    for (size_t i = prefix; i < end; ++i)
    {
        if (path[i] < '0' || path[i] > '9')
            return -1;
        value = value * 10 + (path[i] - '0');
        if (value > INT32_MAX)
            return -1;
    }
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The path ends at the first 0 byte, as a C string does.
    const std::string path(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    // A registered renderer class, so that the bindings recognise the target.
    auto* renderer = static_cast<Renderer*>(
        Object::Produce(SpriteRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    renderer->Reset();
    const int32_t materialCount = renderer->GetMaterialCount();

    for (bool objectCurve : {false, true})
    {
        GenericBinding generic;
        const RendererAnimationBinding& slots = GetRendererMaterialSlotBinding();
        const int64_t expected = objectCurve ? ExpectedSlot(path) : -1;
        const int32_t generated = slots.GenerateBinding(path.c_str(), objectCurve, generic);
        Check(generated == (expected >= 0 ? 1 : 0));
        if (generated == 1)
        {
            Check(int64_t(generic.attribute) == expected);
            BoundCurve curve;
            curve.targetObject = renderer;
            Check(slots.BindValue(*renderer, generic, curve.customIndex) == ClassID::Material);
            slots.SetPPtrValue(curve, 0);
            Check(slots.GetPPtrValue(curve) == 0);
            Check(renderer->GetMaterialCount() == materialCount);
        }

        GenericBinding property;
        const RendererMaterialAnimationBinding& properties = GetRendererMaterialPropertyBinding();
        if (properties.GenerateBinding(path.c_str(), objectCurve, property) == 1)
        {
            Check(!objectCurve);
            BoundCurve curve;
            curve.targetObject = renderer;
            if (properties.BindValue(*renderer, property, curve.customIndex) != -1 &&
                (uint32_t(curve.customIndex) & kMaterialPropertyHashMask) != kMaterialPropertyHashMask)
            {
                properties.SetFloatValue(curve, 0.625f);
                Check(properties.GetFloatValue(curve) == 0.625f);
            }
        }
    }
    Object::DeleteObjectInternal(renderer);
    return 0;
}
