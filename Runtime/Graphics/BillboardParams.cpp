/*
 * Turns a world-to-view matrix into horizontal billboard axes and an angle, and writes them with
 * the view position into three built-in shader vectors, next to one shader keyword.
 * SetBillboardShaderParams overwrites whatever the previous view left there.
 * BillboardShaderParamsScope copies the same slots and keyword bit in its constructor, so that a
 * temporary view can go through Set and the destructor can put the earlier values back.
 */
#include "Runtime/Graphics/BillboardParams.h"
#include <cmath>
#include <cstring>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderKeyword.h"

const char* const kBillboardFaceCameraPosKeyword = "BILLBOARD_FACE_CAMERA_POS";

namespace
{
constexpr float kTwoPi = 6.2831855f;
// Below this squared length the view looks straight up or down.
constexpr float kVerticalViewEpsilon = 0.000001f;

struct BillboardVectorIndices
{
    int32_t normal = -1;
    int32_t tangent = -1;
    int32_t cameraParams = -1;
};

// The three names are entries of the constant built-in vector list, so their indices never change.
const BillboardVectorIndices& GetIndices()
{
    static const BillboardVectorIndices indices = []
    {
        BillboardVectorIndices found;
        const char* const names[3] = {"vexel_BillboardNormal", "vexel_BillboardTangent",
                                      "vexel_BillboardCameraParams"};
        int32_t* targets[3] = {&found.normal, &found.tangent, &found.cameraParams};
        for (int i = 0; i < 3; ++i)
            for (int32_t index = 0; index < kBuiltinVectorCount; ++index)
                if (std::strcmp(GetBuiltinVectorName(index), names[i]) == 0)
                {
                    *targets[i] = index;
                    break;
                }
        return found;
    }();
    return indices;
}
} // namespace

BillboardAxes CalculateBillboardAxes(const Matrix4x4f& worldToView)
{
    // Row 2 is the view's z axis in world space. For (0, 0, 1), across is (-1, 0, 0), the normal
    // becomes (0, 0, 1) and the angle atan2(1, 0), about 1.571.
    const Vector3f forward(worldToView.Get(2, 0), worldToView.Get(2, 1), worldToView.Get(2, 2));
    const Vector3f across(-forward.z, 0.0f, forward.x); // forward x up
    BillboardAxes axes;
    // A near-vertical forward leaves across almost zero, with no usable direction to normalise, so
    // the view's x axis stands in.
    if (SqrMagnitude(across) <= kVerticalViewEpsilon)
        axes.tangent = Vector3f(worldToView.Get(0, 0), worldToView.Get(0, 1), worldToView.Get(0, 2));
    else
        axes.tangent = Normalize(across);
    // The tangent's y is left out, so a tangent taken straight from the matrix may have little
    // horizontal length; NormalizeSafe covers that case.
    axes.normal = NormalizeSafe(Vector3f(axes.tangent.z, 0.0f, -axes.tangent.x)); // up x tangent
    // atan2 returns -pi to pi: a tangent of (1, 0, 0) gives -1.571, which the wrap below turns
    // into 4.712.
    float angle = std::atan2(-axes.tangent.x, axes.tangent.z);
    if (angle < 0.0f)
        angle += kTwoPi;
    axes.angle = angle;
    return axes;
}

int32_t GetBillboardFaceCameraPosKeyword()
{
    return ShaderKeyword::Create(kBillboardFaceCameraPosKeyword);
}

void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& block,
                              int32_t faceCameraPosMode, const Matrix4x4f& worldToView,
                              const Vector3f& viewPosition)
{
    const int32_t keyword = GetBillboardFaceCameraPosKeyword();
    // Modes other than 1 clear the bit explicitly, because the set may still carry it from an
    // earlier view.
    if (faceCameraPosMode == 1)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
    const BillboardAxes axes = CalculateBillboardAxes(worldToView);
    const BillboardVectorIndices& indices = GetIndices();
    block.vectors[indices.tangent] = Vector4f(axes.tangent.x, axes.tangent.y, axes.tangent.z, 0.0f);
    block.vectors[indices.normal] = Vector4f(axes.normal.x, axes.normal.y, axes.normal.z, 0.0f);
    block.vectors[indices.cameraParams] =
        Vector4f(viewPosition.x, viewPosition.y, viewPosition.z, axes.angle);
}

// The destructor writes through both references, so the keyword set and the block must outlive the
// scope.
BillboardShaderParamsScope::BillboardShaderParamsScope(ShaderKeywordSet& keywords,
                                                       BuiltinShaderParamValues& block)
    : m_Keywords(keywords), m_Block(block)
{
    const BillboardVectorIndices& indices = GetIndices();
    m_Normal = block.vectors[indices.normal];
    m_Tangent = block.vectors[indices.tangent];
    m_CameraParams = block.vectors[indices.cameraParams];
    m_Keyword = keywords.IsEnabled(GetBillboardFaceCameraPosKeyword());
}

BillboardShaderParamsScope::~BillboardShaderParamsScope()
{
    if (!m_Changed)
        return;
    const int32_t keyword = GetBillboardFaceCameraPosKeyword();
    if (m_Keyword)
        m_Keywords.Enable(keyword);
    else
        m_Keywords.Disable(keyword);
    const BillboardVectorIndices& indices = GetIndices();
    m_Block.vectors[indices.normal] = m_Normal;
    m_Block.vectors[indices.tangent] = m_Tangent;
    m_Block.vectors[indices.cameraParams] = m_CameraParams;
}

void BillboardShaderParamsScope::Set(int32_t faceCameraPosMode, const Matrix4x4f& worldToView,
                                     const Vector3f& viewPosition)
{
    SetBillboardShaderParams(m_Keywords, m_Block, faceCameraPosMode, worldToView, viewPosition);
    // Set may run several times: the copies date from the constructor, so the scope still ends
    // with the state before the first call.
    m_Changed = true;
}
