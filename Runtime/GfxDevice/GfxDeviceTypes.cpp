/*
 * Translates between the numberings used around the device interface and does small arithmetic on
 * draw counts, rectangles and the matrix stack. No function here touches global state; unknown
 * codes give a fixed fallback value, and refused stack operations answer false.
 */
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include <algorithm>

GfxRenderer RendererFromPlatformAPI(int32_t platformAPI)
{
    switch (platformAPI)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES3x;
    case 4:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNone;
    }
}

bool IsOpenGLESRenderer(int32_t renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// The two numberings differ by more than an offset: fragment goes from 2 to 4 and hull from 4 to
// 1, so a cast would pick the wrong stage.
int32_t ShaderStageToGLESStageIndex(ShaderStage stage)
{
    switch (stage)
    {
    case kShaderStageVertex:
        return kGLESStageVertex;
    case kShaderStageFragment:
        return kGLESStageFragment;
    case kShaderStageGeometry:
        return kGLESStageGeometry;
    case kShaderStageHull:
        return kGLESStageTessControl;
    case kShaderStageDomain:
        return kGLESStageTessEvaluation;
    default:
        return -1;
    }
}

ShaderStage ShaderStageFromGLESStageIndex(int32_t index)
{
    switch (index)
    {
    case kGLESStageVertex:
        return kShaderStageVertex;
    case kGLESStageTessControl:
        return kShaderStageHull;
    case kGLESStageTessEvaluation:
        return kShaderStageDomain;
    case kGLESStageGeometry:
        return kShaderStageGeometry;
    case kGLESStageFragment:
        return kShaderStageFragment;
    default:
        return kShaderStageNone;
    }
}

uint32_t GetPrimitiveCount(uint32_t topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return count / 3;
    case kPrimitiveTriangleStrip:
        return count >= 2 ? count - 2 : 0;
    case kPrimitiveQuads:
        // Dividing first drops an incomplete quad: a count of 10 gives 2 quads, so 4 triangles.
        return count / 4 * 2;
    case kPrimitiveLines:
        return count / 2;
    case kPrimitiveLineStrip:
        return count >= 1 ? count - 1 : 0;
    case kPrimitivePoints:
        return count;
    default:
        return 0;
    }
}

RectInt FlipRectY(const RectInt& rect, int32_t targetHeight)
{
    // In a target of height 100, y 10 and height 20 give edges 70 and 90; y 90 gives -10 and 10,
    // clamped to y 0 and height 10.
    const int32_t a = targetHeight - rect.y - rect.height;
    const int32_t b = targetHeight - rect.y;
    RectInt result = rect;
    result.y = std::max(0, std::min(a, b));
    result.height = std::max(0, std::max(a, b) - result.y);
    return result;
}

void MatrixStack::Reset()
{
    depth = 1;
    matrices[0].SetIdentity();
}

bool MatrixStack::Push(const Matrix4x4f& matrix)
{
    // At depth 16 nothing is stored, so a Pop paired with a refused Push would remove an older
    // matrix.
    if (depth >= kCapacity)
        return false;
    matrices[depth++] = matrix;
    return true;
}

bool MatrixStack::Pop()
{
    if (depth <= 1)
        return false;
    --depth;
    return true;
}
