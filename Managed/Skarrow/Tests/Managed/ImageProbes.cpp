// SkarrowTests.ImageProbe (ImageProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/ImagesLoadedHandler.h"
#include "SkarrowTests/ImageProbe.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/ImageProbes.usages.h"

namespace
{
// Gives image loading tests callbacks that write down the size of the textures they receive. Pair
// and Single each build a new probe and bind a delegate to it; when that delegate is invoked, the
// probe turns its textures into text and appends it to the shared call record. A texture that is
// not alive is recorded as null, and a live one as width x height, such as 64x32.
std::string ProbeTextureText(VexelEngine_Texture2D_t* texture)
{
    if (!SkarrowTools::Alive(texture))
        return "null";
    // Width and height are read through the virtual slots of the base Texture class, so an
    // override in the texture's own class is the one that runs.
    const int32_t width = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_width_Slot);
    const int32_t height = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_height_Slot);
    return std::to_string(width) + "x" + std::to_string(height);
}
} // namespace

// Sets no field, so the factories below can allocate a probe with New alone.
extern "C" void SkarrowTests_ImageProbe_ctor(SkarrowTests_ImageProbe_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void SkarrowTests_ImageProbe_OnPair(SkarrowTests_ImageProbe_t*, VexelEngine_Texture2D_t* first,
                                               VexelEngine_Texture2D_t* second, const QorvMethod*)
{
    // The order of the arguments is kept: a 64x32 first texture and a missing second one give
    // "pair(64x32,null);".
    SkarrowTestRecord::Calls() += "pair(" + ProbeTextureText(first) + "," + ProbeTextureText(second) + ");";
}

extern "C" void SkarrowTests_ImageProbe_OnImage(SkarrowTests_ImageProbe_t*, VexelEngine_Texture2D_t* texture,
                                                const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "image(" + ProbeTextureText(texture) + ");";
}

extern "C" Skarrow_ImagesLoadedHandler_t* SkarrowTests_ImageProbe_Pair(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ImageProbe_Pair);
    auto* probe = qorv::codegen::New<SkarrowTests_ImageProbe_t>(QORV_CLASS("SkarrowTests.ImageProbe"));
    auto* handler =
        qorv::codegen::New<Skarrow_ImagesLoadedHandler_t>(QORV_CLASS("Skarrow.ImagesLoadedHandler"));
    // OnPair is an instance method, so the delegate needs the probe as its target. That target is
    // the one reference to the probe that remains after this function returns.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(probe),
                                     QORV_METHOD("SkarrowTests.ImageProbe::OnPair"));
    return handler;
}

extern "C" System_Action_1_VexelEngine_Texture2D_t* SkarrowTests_ImageProbe_Single(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ImageProbe_Single);
    auto* probe = qorv::codegen::New<SkarrowTests_ImageProbe_t>(QORV_CLASS("SkarrowTests.ImageProbe"));
    // The class looked up by name must be the same closed Action type as the template argument,
    // because the allocated object is handled as that type.
    auto* handler = qorv::codegen::New<System_Action_1_VexelEngine_Texture2D_t>(
        QORV_CLASS("System.Action<VexelEngine.Texture2D>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(probe),
                                     QORV_METHOD("SkarrowTests.ImageProbe::OnImage"));
    return handler;
}
