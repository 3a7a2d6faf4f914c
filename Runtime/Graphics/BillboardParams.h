#pragma once
// Billboard parameters: the camera-facing vectors billboard shaders (tree billboards and other
// camera-facing quads) orient their quads with, set for every view the engine renders: once per
// camera when it sets up its rendering, and again for each shadow-casting view, whose values a
// BillboardShaderParamsScope restores afterwards.
//
// Built-in vectors written (the device's built-in block): "vexel_BillboardNormal" (N, 0),
// "vexel_BillboardTangent" (T, 0) and "vexel_BillboardCameraParams" (view position, angle). The
// keyword "BILLBOARD_FACE_CAMERA_POS" is set when the face-camera-position mode is 1.
//
//   BillboardShaderParamsScope scope(state.keywords, device.GetBuiltinParamValues());
//   scope.Set(mode, lightWorldToView, Vector3f::zero);   // the camera's values come back at the end
//
// Thread rules: the thread that sets up the views (the values live in the device's built-in block).
#include <cstdint>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class Matrix4x4f;

extern const char* const kBillboardFaceCameraPosKeyword; // "BILLBOARD_FACE_CAMERA_POS"

// The axes of a view: T the horizontal tangent across the view (the first row of the matrix,
// unnormalised, when the view looks straight up or down), N the horizontal normal perpendicular to
// it, and the angle of T from +z in [0, 2 pi).
struct BillboardAxes
{
    Vector3f tangent;
    Vector3f normal;
    float angle = 0.0f;
};
BillboardAxes CalculateBillboardAxes(const Matrix4x4f& worldToView);

// The keyword's index in the keyword table (created when new).
int32_t GetBillboardFaceCameraPosKeyword();

// The keyword bit (set for mode 1, else cleared) and the three vectors from the view.
void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& block,
                              int32_t faceCameraPosMode, const Matrix4x4f& worldToView,
                              const Vector3f& viewPosition);

// Records the keyword bit and the three vectors when made; when Set was called, writes them back
// when it ends. A scope that was never set restores nothing.
class BillboardShaderParamsScope
{
public:
    BillboardShaderParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& block);
    ~BillboardShaderParamsScope();
    BillboardShaderParamsScope(const BillboardShaderParamsScope&) = delete;
    BillboardShaderParamsScope& operator=(const BillboardShaderParamsScope&) = delete;

    void Set(int32_t faceCameraPosMode, const Matrix4x4f& worldToView, const Vector3f& viewPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Block;
    Vector4f m_Normal;
    Vector4f m_Tangent;
    Vector4f m_CameraParams;
    bool m_Keyword = false;
    bool m_Changed = false;
};
