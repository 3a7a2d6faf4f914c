// VexelEngine.Texture2D's constructors (Rendering.decl): the texture object, then the engine
// texture made for it by Internal_Create.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Texture2D.usages.h"

namespace
{
// TextureFormat.RGBA32, the format of the constructor without one.
constexpr int32_t kRGBA32 = 4;
} // namespace

extern "C" void VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(
    VexelEngine_Texture2D_t* self, int32_t width, int32_t height, int32_t format, bool mipmap,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Texture::.ctor"), self);
    VexelEngine_Texture2D_Internal_Create_Wrapper(self, width, height, format, mipmap, false, 0, nullptr);
}

extern "C" void VexelEngine_Texture2D_ctor_Int32_Int32(VexelEngine_Texture2D_t* self, int32_t width,
                                                       int32_t height, const QorvMethod*)
{
    VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(self, width, height, kRGBA32,
                                                                             true, nullptr);
}
