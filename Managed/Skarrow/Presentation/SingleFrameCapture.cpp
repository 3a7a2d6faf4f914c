// Skarrow.SingleFrameCapture (SingleFrameCapture.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/FrameCapture.h"
#include "Skarrow/SingleFrameCapture.h"
#include "VexelEngine/Camera.h"
#include "Skarrow/SingleFrameCapture.usages.h"

namespace
{
// SingleFrameCapture.AntiAliasing.
constexpr int32_t kSingleFrameAntiAliasing = 8;
} // namespace

// Does the whole job during construction: the base is set up with 8 as its anti-aliasing value,
// one frame is captured under frameName, and the base is released. Release must come last, after
// the capture has used what the base constructor set up. The finished object is already spent and
// is not meant for further captures.
extern "C" void Skarrow_SingleFrameCapture_ctor(Skarrow_SingleFrameCapture_t* self, QorvString* folder,
                                                QorvString* frameName, int32_t width, int32_t height,
                                                VexelEngine_Camera_t* camera, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingleFrameCapture_ctor);
    auto* base = reinterpret_cast<Skarrow_FrameCapture_t*>(qorv::codegen::NullCheck(self));
    Skarrow_FrameCapture_ctor(base, folder, width, height, camera, kSingleFrameAntiAliasing, nullptr);
    Skarrow_FrameCapture_Capture(base, frameName, nullptr);
    Skarrow_FrameCapture_Release(base, nullptr);
}
