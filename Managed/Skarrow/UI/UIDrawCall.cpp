// Skarrow.UIDrawCall (UIDrawCall.decl): one batch of widget geometry drawn with a mesh, a mesh
// renderer and a material whose shader variant matches the clipping of its panel.
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/MeshRenderer.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIDrawCall.usages.h"

namespace
{
using DrawCall = Skarrow_UIDrawCall_t;
using Panel = Skarrow_UIPanel_t;
using DrawCallList = Skarrow_BufferList_1_Skarrow_UIDrawCall_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
using Vector4List = Skarrow_BufferList_1_VexelEngine_Vector4_t;

// A 16-bit index ends at 65535. UpdateGeometry refuses a vertex count of 65000 or more, and also
// uses this limit to decide whether a list's whole storage may go to the mesh.
constexpr int32_t kMaxVertices = 65000;
// The number of clip range and clip argument properties set up in Awake. SetClipping ignores a
// clip region with an index of 4 or more.
constexpr int32_t kClipRangeCount = 4;
// Not editable, not saved (material); not saved (mesh).
constexpr int32_t kMaterialHideFlags = 60;
constexpr int32_t kMeshHideFlags = 52;

// A null string becomes an empty one, so callers can build names without a check of their own.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

VexelEngine_Object_t* AsObject(void* o)
{
    return static_cast<VexelEngine_Object_t*>(o);
}

// A dead object has an empty name, so its native side is not asked for one.
std::string NameOf(void* object)
{
    return SkarrowUI::Alive(AsObject(object))
               ? Utf8(VexelEngine_Object_get_name_Wrapper(AsObject(object), nullptr))
               : std::string();
}

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop. Replacing "a" with "aa" in "ba" gives "baa", and the next search starts at 3.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text matches at every position, and with an empty replacement the loop would
    // not end.
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Makes one pass, so text that forms across a cut can remain: removing "ab" from "aabb" leaves
// "ab".
void RemoveAll(std::string& text, const std::string& what)
{
    ReplaceAll(text, what, std::string());
}

bool Playing()
{
    return VexelEngine_Application_get_isPlaying_Wrapper(nullptr);
}

// Destroys the object at the end of the frame; nothing for a dead one.
void DestroyLater(void* object)
{
    if (SkarrowUI::Alive(AsObject(object)))
        Skarrow_PLIXTools_DestroyImmediate(AsObject(object), nullptr);
}

// A dead or absent panel counts as unclipped, here and in ClipCountOf, so the material code needs
// no separate case for it.
int32_t ClippingOf(Panel* panel)
{
    return SkarrowUI::Alive(panel) ? Skarrow_UIPanel_get_clipping(panel, nullptr)
                                   : Skarrow_UIPanel_Clipping_None;
}

int32_t ClipCountOf(Panel* panel)
{
    return SkarrowUI::Alive(panel) ? Skarrow_UIPanel_get_clipCount(panel, nullptr) : 0;
}

// Gives null for a destroyed renderer as well as for an unset one, so callers can use a plain null
// test.
VexelEngine_Renderer_t* RendererOf(DrawCall* dc)
{
    return SkarrowUI::Alive(dc->mRenderer) ? reinterpret_cast<VexelEngine_Renderer_t*>(dc->mRenderer)
                                           : nullptr;
}

// The renderer takes its materials as an array. Assigning a one-element array also drops extra
// materials it may have held.
QorvArray* OneMaterial(VexelEngine_Material_t* material, QorvClass* materialClass)
{
    QorvArray* array = qorv::codegen::NewArray(materialClass, 1);
    qorv::codegen::ArrayElement<VexelEngine_Material_t*>(array, 0) = material;
    return array;
}

// Divides the extent of the range by the softness on each axis. An extent of 200 with softness 20
// gives 10; a softness of zero or less gives 1000, a nearly hard edge, and avoids the division by
// zero.
Vector2f Sharpness(const Vector4f& range, const Vector2f& soft)
{
    return Vector2f(soft.x > 0.0f ? range.z / soft.x : 1000.0f, soft.y > 0.0f ? range.w / soft.y : 1000.0f);
}

// The world rotation about z in degrees; rotations about x and y are left out.
float ZAngle(const Quaternionf& q)
{
    // The factor turns radians into degrees. For x = y = 0 and z = w = 0.7071 the call is about
    // atan2(1, 0), which gives 90.
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * 57.29578f;
}

// Brings a difference of two angles into -180 to 180, both ends included: 190 becomes -170 and
// -190 becomes 170.
float WrapAngle(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

// Packs an offset and a scale that map the range to -1 to 1. The range (50, 0, 100, 100) gives
// (-0.5, 0, 0.01, 0.01), so x = 150 maps to 150 * 0.01 - 0.5 = 1. The extents z and w are divisors
// and must not be zero.
Vector4f ClipRangeValue(const Vector4f& r)
{
    return Vector4f(-r.x / r.z, -r.y / r.w, 1.0f / r.z, 1.0f / r.w);
}
} // namespace

// --- class state ---------------------------------------------------------------------------------------

extern "C" void Skarrow_UIDrawCall_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_cctor);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    // The two lists are the pool: Create moves a draw call from the inactive list to the active
    // one, and Destroy moves it back while playing.
    statics->mActiveList =
        qorv::codegen::New<DrawCallList>(QORV_CLASS("Skarrow.BufferList<Skarrow.UIDrawCall>"));
    statics->mInactiveList =
        qorv::codegen::New<DrawCallList>(QORV_CLASS("Skarrow.BufferList<Skarrow.UIDrawCall>"));
    // One slot more than the cache size, since an entry is dropped only when the count is already
    // above that size.
    statics->mCache =
        qorv::codegen::NewArray(QORV_CLASS("System.Int32[]"), SkarrowUIShaders::kIndexCacheSize + 1);
    statics->mCacheCount = 0;
}

extern "C" void Skarrow_UIDrawCall_ctor(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_ctor);
    qorv::codegen::NullCheck(self);
    // The depth range starts reversed, with the largest int as start and the smallest as end, so
    // it covers nothing. The smallest is written as a subtraction because 2147483648 does not fit
    // an int.
    self->depthStart = 2147483647;
    self->depthEnd = -2147483647 - 1;
    // The five lists live as long as the draw call. UpdateGeometry empties them after each use, so
    // they can be filled again for the next build.
    self->verts = qorv::codegen::New<Vector3List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector3>"));
    self->norms = qorv::codegen::New<Vector3List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector3>"));
    self->tans = qorv::codegen::New<Vector4List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector4>"));
    self->uvs = qorv::codegen::New<Vector2List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Vector2>"));
    self->cols = qorv::codegen::New<Color32List>(QORV_CLASS("Skarrow.BufferList<VexelEngine.Color32>"));
    // There is no dynamic material yet, so the first UpdateMaterials has to build one.
    self->mRebuildMat = true;
    self->mRenderQueue = 3000;
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
}

// Hands out the pool's own list, the same object as get_activeList, not a copy. Adding or removing
// entries through it changes the pool.
extern "C" DrawCallList* Skarrow_UIDrawCall_get_list(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_get_list);
    return Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"))->mActiveList;
}

extern "C" DrawCallList* Skarrow_UIDrawCall_get_activeList(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_get_activeList);
    return Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"))->mActiveList;
}

extern "C" DrawCallList* Skarrow_UIDrawCall_get_inactiveList(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_get_inactiveList);
    return Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"))->mInactiveList;
}

// --- properties ------------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_UIDrawCall_get_renderQueue(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mRenderQueue;
}

// The value is kept on the draw call as well as on the material, so RebuildMaterial can give it to
// the next material.
extern "C" void Skarrow_UIDrawCall_set_renderQueue(DrawCall* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mRenderQueue == value)
        return;
    self->mRenderQueue = value;
    if (SkarrowUI::Alive(self->mDynamicMat))
        VexelEngine_Material_set_renderQueue_Wrapper(self->mDynamicMat, value, nullptr);
}

// Reads the queue from the material in use, which other code may have changed. Without a live
// material it falls back to the requested value.
extern "C" int32_t Skarrow_UIDrawCall_get_finalRenderQueue(DrawCall* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return SkarrowUI::Alive(self->mDynamicMat)
               ? VexelEngine_Material_get_renderQueue_Wrapper(self->mDynamicMat, nullptr)
               : self->mRenderQueue;
}

// The order is held by the renderer alone, so without a live renderer it reads as 0.
extern "C" int32_t Skarrow_UIDrawCall_get_sortingOrder(DrawCall* self, const QorvMethod*)
{
    VexelEngine_Renderer_t* renderer = RendererOf(qorv::codegen::NullCheck(self));
    return renderer != nullptr ? VexelEngine_Renderer_get_sortingOrder_Wrapper(renderer, nullptr) : 0;
}

extern "C" void Skarrow_UIDrawCall_set_sortingOrder(DrawCall* self, int32_t value, const QorvMethod*)
{
    VexelEngine_Renderer_t* renderer = RendererOf(qorv::codegen::NullCheck(self));
    if (renderer != nullptr && VexelEngine_Renderer_get_sortingOrder_Wrapper(renderer, nullptr) != value)
        VexelEngine_Renderer_set_sortingOrder_Wrapper(renderer, value, nullptr);
}

// The transform is looked up on first use and again if the stored one has died.
extern "C" VexelEngine_Transform_t* Skarrow_UIDrawCall_get_cachedTransform(DrawCall* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    return self->mTrans;
}

extern "C" VexelEngine_Material_t* Skarrow_UIDrawCall_get_baseMaterial(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMaterial;
}

// Marks the material as outdated without touching the dynamic one. The rebuild happens in the next
// UpdateMaterials, so several changes in a row cost one rebuild.
extern "C" void Skarrow_UIDrawCall_set_baseMaterial(DrawCall* self, VexelEngine_Material_t* value,
                                                    const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mMaterial != value)
    {
        self->mMaterial = value;
        self->mRebuildMat = true;
    }
}

extern "C" VexelEngine_Material_t* Skarrow_UIDrawCall_get_dynamicMaterial(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mDynamicMat;
}

extern "C" VexelEngine_Texture_t* Skarrow_UIDrawCall_get_mainTexture(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mTexture;
}

// A texture can be swapped on the existing material, so no rebuild is asked for. With no live
// material the stored value is applied by RebuildMaterial.
extern "C" void Skarrow_UIDrawCall_set_mainTexture(DrawCall* self, VexelEngine_Texture_t* value,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTexture = value;
    if (SkarrowUI::Alive(self->mDynamicMat))
        VexelEngine_Material_set_mainTexture(self->mDynamicMat, value, nullptr);
}

extern "C" VexelEngine_Shader_t* Skarrow_UIDrawCall_get_shader(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mShader;
}

// CreateMaterial stores its chosen variant through this setter too, so the rebuild flag can also
// be raised in the middle of a rebuild.
extern "C" void Skarrow_UIDrawCall_set_shader(DrawCall* self, VexelEngine_Shader_t* value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mShader != value)
    {
        self->mShader = value;
        self->mRebuildMat = true;
    }
}

// The stored count describes the mesh, so it is not reported once the mesh is gone.
extern "C" int32_t Skarrow_UIDrawCall_get_triangles(DrawCall* self, const QorvMethod*)
{
    return SkarrowUI::Alive(qorv::codegen::NullCheck(self)->mMesh) ? self->mTriangles : 0;
}

// Reports the clip count the current material was built for. A change on the panel shows up here
// after the next rebuild.
extern "C" bool Skarrow_UIDrawCall_get_isClipped(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipCount != 0;
}

extern "C" int32_t Skarrow_UIDrawCall_get_clipCount(DrawCall* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipCount;
}

// --- material ----------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIDrawCall_CreateMaterial(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_CreateMaterial);
    qorv::codegen::NullCheck(self);
    // These two flags and the clip count record which variant is built. OnWillRenderObject picks
    // its way of passing clip values by them, and UpdateMaterials compares the mask flag and the
    // count with the panel.
    self->mTextureClip = false;
    self->mLegacyShader = false;
    self->mClipCount = ClipCountOf(self->panel);

    // The draw call's own shader decides the name, then the shader of the base material, then the
    // default. After an earlier build mShader may already be a clipped variant, so the name is cut
    // back to its base form below.
    std::string name;
    if (SkarrowUI::Alive(self->mShader))
        name = NameOf(self->mShader);
    else if (SkarrowUI::Alive(self->mMaterial))
        name = NameOf(VexelEngine_Material_get_shader_Wrapper(self->mMaterial, nullptr));
    else
        name = SkarrowUIShaders::kDefaultShaderName;
    ReplaceAll(name, SkarrowUIShaders::kOldFamilyName, SkarrowUIShaders::kNewFamilyName);
    // A name that already carries a clip count loses it, so rebuilds never grow the name.
    if (name.size() > 2 && name[name.size() - 2] == ' ' && name.back() >= '1' && name.back() <= '9')
        name.resize(name.size() - 2);
    const std::string prefix = SkarrowUIShaders::kHiddenPrefix;
    if (name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    // Both suffixes have to go before a new variant is chosen, or a panel that changes its
    // clipping would look for a name with two endings.
    RemoveAll(name, SkarrowUIShaders::kSoftClipSuffix);
    RemoveAll(name, SkarrowUIShaders::kTextureClipSuffix);

    auto find = [](const std::string& shaderName)
    { return VexelEngine_Shader_Find_Wrapper(qorv::codegen::NewString(shaderName.c_str()), nullptr); };
    VexelEngine_Shader_t* chosen = nullptr;
    // A texture mask is chosen by its own suffix, whatever the clip count is.
    if (ClippingOf(self->panel) == Skarrow_UIPanel_Clipping_TextureMask)
    {
        self->mTextureClip = true;
        chosen = find(prefix + name + SkarrowUIShaders::kTextureClipSuffix);
    }
    else if (self->mClipCount > 0)
    {
        // Variants are tried in order: hidden name with the count, plain name with the count, then
        // the soft clip suffix. The last one handles a single region, so it is tried for a count
        // of 1 and not for 2 or more.
        const std::string count = SkarrowUIShaders::kClipCountSeparator + std::to_string(self->mClipCount);
        chosen = find(prefix + name + count);
        if (!SkarrowUI::Alive(chosen))
            chosen = find(name + count);
        if (!SkarrowUI::Alive(chosen) && self->mClipCount == 1)
        {
            // Tells OnWillRenderObject to pass the region through the main texture's offset and
            // scale instead of the indexed clip properties.
            self->mLegacyShader = true;
            chosen = find(name + SkarrowUIShaders::kSoftClipSuffix);
        }
    }
    else
        chosen = find(name);
    // A failed search stores null first, and the default shader is then looked up in its place. A
    // missing variant thus leads to unclipped default drawing, not to a material without a shader.
    Skarrow_UIDrawCall_set_shader(self, SkarrowUI::Alive(chosen) ? chosen : nullptr, nullptr);
    if (!SkarrowUI::Alive(chosen))
        Skarrow_UIDrawCall_set_shader(self, find(SkarrowUIShaders::kDefaultShaderName), nullptr);

    QorvClass* materialClass = QORV_CLASS("VexelEngine.Material");
    auto* made = qorv::codegen::New<VexelEngine_Material_t>(materialClass);
    if (!SkarrowUI::Alive(self->mMaterial))
    {
        // With no base material there are no properties or keywords to carry over, so the material
        // is made from the shader alone and the method ends here.
        VexelEngine_Material_ctor_VexelEngine_Shader(made, self->mShader, nullptr);
        const std::string materialName =
            std::string(SkarrowUIShaders::kMaterialPrefix) + NameOf(self->mShader);
        VexelEngine_Object_set_name_Wrapper(AsObject(made), qorv::codegen::NewString(materialName.c_str()),
                                            nullptr);
        VexelEngine_Object_set_hideFlags_Wrapper(AsObject(made), kMaterialHideFlags, nullptr);
        self->mDynamicMat = made;
        return;
    }
    // The dynamic material is a copy, so the queue, texture and clip values written to it later do
    // not change the shared base material.
    VexelEngine_Material_ctor_VexelEngine_Material(made, self->mMaterial, nullptr);
    const std::string materialName = std::string(SkarrowUIShaders::kMaterialPrefix) + NameOf(self->mMaterial);
    VexelEngine_Object_set_name_Wrapper(AsObject(made), qorv::codegen::NewString(materialName.c_str()),
                                        nullptr);
    VexelEngine_Object_set_hideFlags_Wrapper(AsObject(made), kMaterialHideFlags, nullptr);
    VexelEngine_Material_CopyPropertiesFromMaterial_Wrapper(made, self->mMaterial, nullptr);
    // Keywords are enabled one by one on the copy so that it has the base material's shader
    // features; a null array is taken as none.
    QorvArray* keywords = VexelEngine_Material_get_shaderKeywords_Wrapper(self->mMaterial, nullptr);
    for (int32_t i = 0; keywords != nullptr && i < qorv::codegen::ArrayLength(keywords); ++i)
        VexelEngine_Material_EnableKeyword_Wrapper(
            made, qorv::codegen::ArrayElement<QorvString*>(keywords, i), nullptr);
    self->mDynamicMat = made;
    // The copy still uses the base material's shader, so the chosen variant has to be set on top
    // of it.
    if (SkarrowUI::Alive(self->mShader))
        VexelEngine_Material_set_shader_Wrapper(made, self->mShader, nullptr);
    else if (self->mClipCount != 0)
    {
        // Reached when not even the default shader was found. The copy then keeps the shader of
        // the base material, and clipping was asked for.
        const std::string message = name + " shader doesn't have a clipped shader version for " +
                                    std::to_string(self->mClipCount) + " clip regions";
        GAME_LOG_ERROR(qorv::codegen::NewString(message.c_str()), nullptr);
    }
}

// Replaces the dynamic material and restores what the draw call stores for it: queue and texture.
// The renderer gets the new material last, when it is fully set up.
extern "C" VexelEngine_Material_t* Skarrow_UIDrawCall_RebuildMaterial(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_RebuildMaterial);
    qorv::codegen::NullCheck(self);
    // The old material belongs to this draw call alone, so it is destroyed before CreateMaterial
    // overwrites the field.
    DestroyLater(self->mDynamicMat);
    self->mDynamicMat = nullptr;
    Skarrow_UIDrawCall_CreateMaterial(self, nullptr);
    VexelEngine_Material_t* made = self->mDynamicMat;
    if (!SkarrowUI::Alive(made))
        return nullptr;
    VexelEngine_Material_set_renderQueue_Wrapper(made, self->mRenderQueue, nullptr);
    if (SkarrowUI::Alive(self->mTexture))
        VexelEngine_Material_set_mainTexture(made, self->mTexture, nullptr);
    if (VexelEngine_Renderer_t* renderer = RendererOf(self))
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(
            renderer, OneMaterial(made, QORV_CLASS("VexelEngine.Material")), nullptr);
    return made;
}

// Runs after each geometry build and again before each render, so a change of clipping on the
// panel is picked up even if the geometry stays the same. Without a change it just makes sure the
// renderer still uses the dynamic material.
extern "C" void Skarrow_UIDrawCall_UpdateMaterials(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_UpdateMaterials);
    qorv::codegen::NullCheck(self);
    const bool textureMask = ClippingOf(self->panel) == Skarrow_UIPanel_Clipping_TextureMask;
    if (self->mRebuildMat || !SkarrowUI::Alive(self->mDynamicMat) ||
        self->mClipCount != ClipCountOf(self->panel) || self->mTextureClip != textureMask)
    {
        Skarrow_UIDrawCall_RebuildMaterial(self, nullptr);
        // Cleared after the rebuild, not before: CreateMaterial can raise the flag again through
        // set_shader, and the next call would then rebuild for nothing.
        self->mRebuildMat = false;
        return;
    }
    VexelEngine_Renderer_t* renderer = RendererOf(self);
    if (renderer != nullptr &&
        VexelEngine_Renderer_get_sharedMaterial_Wrapper(renderer, nullptr) != self->mDynamicMat)
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(
            renderer, OneMaterial(self->mDynamicMat, QORV_CLASS("VexelEngine.Material")), nullptr);
}

// --- geometry
// -------------------------------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_UIDrawCall_GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount,
                                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_GenerateCachedIndexBuffer);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    // The content depends on the length alone when the vertex count is a multiple of 4, so the
    // length is the whole key. The arrays are shared between draw calls and must not be written to
    // by a caller.
    for (int32_t i = 0; i < statics->mCacheCount; ++i)
    {
        QorvArray* cached = qorv::codegen::ArrayElement<QorvArray*>(statics->mCache, i);
        if (cached != nullptr && qorv::codegen::ArrayLength(cached) == indexCount)
            return cached;
    }
    QorvArray* made = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), indexCount);
    int32_t index = 0;
    // Each group of four vertices becomes two triangles. With 8 vertices and 12 indices the array
    // is 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4. The test on index keeps a short array from being
    // overrun.
    for (int32_t v = 0; v < vertexCount && index + 6 <= indexCount; v += 4)
    {
        qorv::codegen::ArrayElement<int32_t>(made, index++) = v;
        qorv::codegen::ArrayElement<int32_t>(made, index++) = v + 1;
        qorv::codegen::ArrayElement<int32_t>(made, index++) = v + 2;
        qorv::codegen::ArrayElement<int32_t>(made, index++) = v + 2;
        qorv::codegen::ArrayElement<int32_t>(made, index++) = v + 3;
        qorv::codegen::ArrayElement<int32_t>(made, index++) = v;
    }
    // More than the cache size held: the oldest goes.
    if (statics->mCacheCount > SkarrowUIShaders::kIndexCacheSize)
    {
        for (int32_t i = 1; i < statics->mCacheCount; ++i)
            qorv::codegen::ArrayElement<QorvArray*>(statics->mCache, i - 1) =
                qorv::codegen::ArrayElement<QorvArray*>(statics->mCache, i);
        // Frees the last slot after the shift, so the new array fits behind the remaining ones and
        // the dropped array is no longer held by the cache.
        qorv::codegen::ArrayElement<QorvArray*>(statics->mCache, --statics->mCacheCount) = nullptr;
    }
    qorv::codegen::ArrayElement<QorvArray*>(statics->mCache, statics->mCacheCount++) = made;
    return made;
}

// Turns the filled lists into the mesh, creates the filter, mesh and renderer on first use,
// updates the material and empties the lists. Widgets must have filled vertices, uvs and colours
// to the same count, in groups of four.
extern "C" void Skarrow_UIDrawCall_UpdateGeometry(DrawCall* self, int32_t widgetCount, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_UpdateGeometry);
    qorv::codegen::NullCheck(self);
    self->widgetCount = widgetCount;
    Vector3List* verts = qorv::codegen::NullCheck(self->verts);
    Vector2List* uvs = qorv::codegen::NullCheck(self->uvs);
    Color32List* cols = qorv::codegen::NullCheck(self->cols);
    Vector3List* norms = qorv::codegen::NullCheck(self->norms);
    Vector4List* tans = qorv::codegen::NullCheck(self->tans);
    const int32_t count = verts->count;
    auto length = [](QorvArray* items) { return items == nullptr ? 0 : qorv::codegen::ArrayLength(items); };
    // Works on the mesh the filter holds, so nothing from an earlier build stays visible when the
    // new data is refused.
    auto clearMesh = [self]
    {
        if (SkarrowUI::Alive(self->mFilter))
        {
            VexelEngine_Mesh_t* held = VexelEngine_MeshFilter_get_sharedMesh_Wrapper(self->mFilter, nullptr);
            if (SkarrowUI::Alive(held))
                VexelEngine_Mesh_Clear_Managed(held, nullptr);
        }
    };
    auto clearLists = [&]
    {
        SkarrowBufferList::Clear(verts);
        SkarrowBufferList::Clear(uvs);
        SkarrowBufferList::Clear(cols);
        SkarrowBufferList::Clear(norms);
        SkarrowBufferList::Clear(tans);
    };

    // Uvs and colours run parallel to the vertices and the index pattern needs whole quads. A
    // count of 10, or 8 vertices with 4 uvs, is refused, and so is an empty list.
    if (count <= 0 || count != uvs->count || count != cols->count || count % 4 != 0)
    {
        clearMesh();
        const std::string message =
            "UIWidgets must fill the buffer with 4 vertices per quad. Found " + std::to_string(count);
        GAME_LOG_ERROR(qorv::codegen::NewString(message.c_str()), self);
        // The refused data is dropped as well, or the next fill would be appended to it.
        clearLists();
        return;
    }
    if (!SkarrowUI::Alive(self->mFilter))
        self->mFilter =
            SkarrowUI::ComponentOf<VexelEngine_MeshFilter_t>(self, QORV_CLASS("VexelEngine.MeshFilter"));
    // A new draw call has no filter yet, so one is added when the lookup finds none.
    if (!SkarrowUI::Alive(self->mFilter))
        self->mFilter =
            reinterpret_cast<VexelEngine_MeshFilter_t*>(VexelEngine_GameObject_AddComponent_System_Type(
                SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.MeshFilter")),
                nullptr));

    if (count >= kMaxVertices)
    {
        // 16-bit indices cannot reach past this: the draw call draws nothing.
        self->mTriangles = 0;
        clearMesh();
        const std::string message = "Too many vertices on one panel: " + std::to_string(count);
        GAME_LOG_ERROR(qorv::codegen::NewString(message.c_str()), self);
    }
    else
    {
        // Six indices for every four vertices: a count of 8 gives 12 indices, and mTriangles below
        // becomes 4.
        const int32_t indexCount = (count >> 1) * 3;
        // Indices depend on the number of vertices alone, so they are set again when that changes
        // or the mesh has lost them, not on each build.
        bool setIndices =
            self->mIndices == nullptr || qorv::codegen::ArrayLength(self->mIndices) != indexCount;
        if (!SkarrowUI::Alive(self->mMesh))
        {
            auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(QORV_CLASS("VexelEngine.Mesh"));
            VexelEngine_Mesh_ctor(mesh, nullptr);
            VexelEngine_Object_set_hideFlags_Wrapper(AsObject(mesh), kMeshHideFlags, nullptr);
            const std::string meshName =
                SkarrowUI::Alive(self->mMaterial)
                    ? std::string(SkarrowUIShaders::kMaterialPrefix) + NameOf(self->mMaterial)
                    : std::string(SkarrowUIShaders::kDefaultMeshName);
            VexelEngine_Object_set_name_Wrapper(AsObject(mesh), qorv::codegen::NewString(meshName.c_str()),
                                                nullptr);
            // Tells the engine that the vertices will change often.
            VexelEngine_Mesh_MarkDynamic_Wrapper(mesh, nullptr);
            self->mMesh = mesh;
            // A new mesh has no triangles, even if mIndices from an earlier mesh has the right
            // length.
            setIndices = true;
        }
        VexelEngine_Mesh_t* mesh = self->mMesh;
        self->mTriangles = count >> 1;
        const int32_t bufferLength = length(verts->items);
        // Exact copies are needed when the lists' storage lengths differ, since the mesh wants
        // equal arrays, or when less than half of the storage is used. With storage for 256, a
        // count of 100 is trimmed (200 < 256) and 128 is not. A panel with its own render queue
        // mode also trims when the mesh size differs.
        const bool trim = length(uvs->items) != bufferLength || length(cols->items) != bufferLength ||
                          (norms->items != nullptr && length(norms->items) != bufferLength) ||
                          (tans->items != nullptr && length(tans->items) != bufferLength) ||
                          (SkarrowUI::Alive(self->panel) &&
                           self->panel->renderQueue != Skarrow_UIPanel_RenderQueue_Automatic &&
                           VexelEngine_Mesh_get_vertexCount_Wrapper(mesh, nullptr) != bufferLength) ||
                          (count << 1) < bufferLength;
        auto assign = [&](bool exact)
        {
            // Exactly count entries, or the whole storage whose tail beyond count is never indexed.
            auto arrayOf = [exact](auto* list, auto trimmer) -> QorvArray*
            {
                if (exact)
                    return trimmer(list);
                // Hands over the storage without allocating a copy. This is the cheap path for a
                // draw call that is rebuilt often.
                return list->items;
            };
            VexelEngine_Mesh_set_vertices(
                mesh,
                arrayOf(verts, [](Vector3List* l)
                        { return Skarrow_BufferList_1_ToArray_VexelEngine_Vector3(l, nullptr); }),
                nullptr);
            VexelEngine_Mesh_set_uv(
                mesh,
                arrayOf(uvs, [](Vector2List* l)
                        { return Skarrow_BufferList_1_ToArray_VexelEngine_Vector2(l, nullptr); }),
                nullptr);
            VexelEngine_Mesh_set_colors32(
                mesh,
                arrayOf(cols, [](Color32List* l)
                        { return Skarrow_BufferList_1_ToArray_VexelEngine_Color32(l, nullptr); }),
                nullptr);
            // Normals and tangents are optional. On the whole-storage path they are sent whenever
            // storage exists, so their length matches the vertices.
            if (norms->count > 0 || (!exact && norms->items != nullptr))
                VexelEngine_Mesh_set_normals(
                    mesh,
                    arrayOf(norms, [](Vector3List* l)
                            { return Skarrow_BufferList_1_ToArray_VexelEngine_Vector3(l, nullptr); }),
                    nullptr);
            if (tans->count > 0 || (!exact && tans->items != nullptr))
                VexelEngine_Mesh_set_tangents(
                    mesh,
                    arrayOf(tans, [](Vector4List* l)
                            { return Skarrow_BufferList_1_ToArray_VexelEngine_Vector4(l, nullptr); }),
                    nullptr);
        };
        if (trim)
        {
            // Clearing first keeps old triangles from pointing past a shorter vertex array. It
            // also removes the indices, so they must be set again.
            VexelEngine_Mesh_Clear_Managed(mesh, nullptr);
            setIndices = true;
            assign(true);
        }
        else if (bufferLength <= kMaxVertices)
        {
            // While the storage length stays the same the mesh is overwritten in place and keeps
            // its triangles.
            if (VexelEngine_Mesh_get_vertexCount_Wrapper(mesh, nullptr) != bufferLength)
            {
                VexelEngine_Mesh_Clear_Managed(mesh, nullptr);
                setIndices = true;
            }
            assign(false);
        }
        else
        {
            // The storage is larger than a mesh may hold although the count is not, so exact
            // copies are sent. The mesh is then compared with the count, not with the storage.
            if (VexelEngine_Mesh_get_vertexCount_Wrapper(mesh, nullptr) != count)
            {
                VexelEngine_Mesh_Clear_Managed(mesh, nullptr);
                setIndices = true;
            }
            assign(true);
        }
        if (setIndices)
        {
            // Set after the vertices, because the indices have to refer to vertices the mesh
            // already has.
            self->mIndices = Skarrow_UIDrawCall_GenerateCachedIndexBuffer(count, indexCount, nullptr);
            VexelEngine_Mesh_set_triangles(mesh, self->mIndices, nullptr);
        }
        // A draw call marked alwaysOnScreen skips the cost of new bounds, except after a trim,
        // when the mesh was cleared.
        if (trim || !self->alwaysOnScreen)
            VexelEngine_Mesh_RecalculateBounds_Wrapper(mesh, nullptr);
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(self->mFilter, mesh, nullptr);
    }
    // The renderer has to exist before UpdateMaterials, which hands the material to it.
    if (!SkarrowUI::Alive(self->mRenderer))
        self->mRenderer =
            SkarrowUI::ComponentOf<VexelEngine_MeshRenderer_t>(self, QORV_CLASS("VexelEngine.MeshRenderer"));
    if (!SkarrowUI::Alive(self->mRenderer))
        self->mRenderer =
            reinterpret_cast<VexelEngine_MeshRenderer_t*>(VexelEngine_GameObject_AddComponent_System_Type(
                SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.MeshRenderer")),
                nullptr));
    Skarrow_UIDrawCall_UpdateMaterials(self, nullptr);
    // The mesh has its data now, so the lists are emptied for the next fill. This happens on the
    // path with too many vertices as well.
    clearLists();
}

// --- rendering
// ------------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIDrawCall_SetClipping(DrawCall* self, int32_t index, Vector4f cr, Vector2f soft,
                                               float angle, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_SetClipping);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    // Without the property ids from Awake or a live material there is nowhere to write to, and
    // regions beyond the fourth have no properties.
    if (index >= kClipRangeCount || statics->ClipRange == nullptr || statics->ClipArgs == nullptr ||
        !SkarrowUI::Alive(self->mDynamicMat))
        return;
    const Vector2f sharp = Sharpness(cr, soft);
    // Turns degrees into radians and reverses the direction. An angle of 90 gives about -1.5708,
    // so the values sent are sine -1 and cosine 0.
    const float a = angle * -0.017453292f;
    VexelEngine_Material_SetVector_Int32_VexelEngine_Vector4(
        self->mDynamicMat, qorv::codegen::ArrayElement<int32_t>(statics->ClipRange, index),
        ClipRangeValue(cr), nullptr);
    VexelEngine_Material_SetVector_Int32_VexelEngine_Vector4(
        self->mDynamicMat, qorv::codegen::ArrayElement<int32_t>(statics->ClipArgs, index),
        Vector4f(sharp.x, sharp.y, std::sin(a), std::cos(a)), nullptr);
}

extern "C" void Skarrow_UIDrawCall_OnWillRenderObject(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_OnWillRenderObject);
    qorv::codegen::NullCheck(self);
    // Done first, so that the callback and the clip values below work on the material that will be
    // drawn.
    Skarrow_UIDrawCall_UpdateMaterials(self, nullptr);
    if (self->onRender != nullptr)
    {
        // The callback may destroy this draw call: the object is checked again after it.
        Skarrow_UIDrawCall_OnRenderCallback_Invoke(
            self->onRender, SkarrowUI::Alive(self->mDynamicMat) ? self->mDynamicMat : self->mMaterial,
            nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // An unclipped draw call needs no further values. The panel is checked too, since the ranges
    // are read from it.
    if (!SkarrowUI::Alive(self->mDynamicMat) || self->mClipCount == 0 || !SkarrowUI::Alive(self->panel))
        return;
    Panel* panel = self->panel;
    if (self->mTextureClip)
    {
        // A texture mask uses the first range property plus the mask texture, and takes no
        // softness or angle.
        auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
        if (statics->ClipRange != nullptr)
            VexelEngine_Material_SetVector_Int32_VexelEngine_Vector4(
                self->mDynamicMat, qorv::codegen::ArrayElement<int32_t>(statics->ClipRange, 0),
                ClipRangeValue(panel->drawCallClipRange), nullptr);
        VexelEngine_Material_SetTexture_String_VexelEngine_Texture(self->mDynamicMat, QORV_STRING("_ClipTex"),
                                                                   self->clipTexture, nullptr);
        return;
    }
    if (self->mLegacyShader)
    {
        const Vector4f cr = panel->drawCallClipRange;
        const Vector2f soft = Skarrow_UIPanel_get_clipSoftness(panel, nullptr);
        // The older variant reads the region from the main texture's offset and scale, with the
        // same numbers as ClipRangeValue: the range (50, 0, 100, 100) gives offset (-0.5, 0) and
        // scale (0.01, 0.01).
        VexelEngine_Material_set_mainTextureOffset(self->mDynamicMat, Vector2f(-cr.x / cr.z, -cr.y / cr.w),
                                                   nullptr);
        VexelEngine_Material_set_mainTextureScale(self->mDynamicMat, Vector2f(1.0f / cr.z, 1.0f / cr.w),
                                                  nullptr);
        const Vector2f sharp = Sharpness(cr, soft);
        VexelEngine_Material_SetVector_String_VexelEngine_Vector4(
            self->mDynamicMat, QORV_STRING("_ClipSharpness"), Vector4f(sharp.x, sharp.y, 0, 0), nullptr);
        return;
    }
    int32_t i = 0;
    VexelEngine_Transform_t* own =
        Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(panel), nullptr);
    // Walks from the panel up through its parents, so the panel's own region comes first. A panel
    // without clipping is passed over and uses up no index.
    for (Panel* p = panel; SkarrowUI::Alive(p); p = Skarrow_UIPanel_get_parentPanel(p, nullptr))
    {
        if (!Skarrow_UIPanel_get_hasClipping(p, nullptr))
            continue;
        float angle = 0.0f;
        // A copy, so the shift below does not change the panel's own range.
        Vector4f cr = p->drawCallClipRange;
        if (p != panel)
        {
            VexelEngine_Transform_t* theirs =
                Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(p), nullptr);
            // The vertices are relative to this panel, so a parent's range is shifted by the
            // panel's place in the parent's space. A panel at x = 30 in its parent sees a parent
            // range centred on 0 as centred on -30.
            const Vector3f at = VexelEngine_Transform_InverseTransformPoint(
                theirs, VexelEngine_Transform_get_position(own, nullptr), nullptr);
            cr.x -= at.x;
            cr.y -= at.y;
            // The difference of two angles can leave the usual range: 170 minus -170 is 340, which
            // is wrapped to -20.
            angle = WrapAngle(ZAngle(VexelEngine_Transform_get_rotation(theirs, nullptr)) -
                              ZAngle(VexelEngine_Transform_get_rotation(own, nullptr)));
        }
        // The index may run past the last clip property in a deep chain of clipped panels;
        // SetClipping then does nothing.
        Skarrow_UIDrawCall_SetClipping(self, i++, cr, Skarrow_UIPanel_get_clipSoftness(p, nullptr), angle,
                                       nullptr);
    }
}

// --- life cycle
// ----------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIDrawCall_Awake(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_Awake);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    // The ids are shared by all draw calls, so the first one to wake fills them and later ones
    // leave here.
    if (statics->ClipRange != nullptr && statics->ClipArgs != nullptr)
        return;
    statics->ClipRange = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), kClipRangeCount);
    statics->ClipArgs = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), kClipRangeCount);
    for (int32_t i = 0; i < kClipRangeCount; ++i)
    {
        const std::string range = "_ClipRange" + std::to_string(i);
        const std::string args = "_ClipArgs" + std::to_string(i);
        // Looks up the ids of _ClipRange0 to _ClipRange3 and _ClipArgs0 to _ClipArgs3 once, so
        // that setting a region before a render needs no name lookup.
        qorv::codegen::ArrayElement<int32_t>(statics->ClipRange, i) =
            VexelEngine_Shader_PropertyToID_Wrapper(qorv::codegen::NewString(range.c_str()), nullptr);
        qorv::codegen::ArrayElement<int32_t>(statics->ClipArgs, i) =
            VexelEngine_Shader_PropertyToID_Wrapper(qorv::codegen::NewString(args.c_str()), nullptr);
    }
}

// OnDisable destroyed the dynamic material, so a draw call taken from the pool has to build a new
// one.
extern "C" void Skarrow_UIDrawCall_OnEnable(DrawCall* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mRebuildMat = true;
}

// Runs when the draw call is parked in the pool. It drops what belongs to the old panel, while the
// mesh, the lists and the components stay for the next use.
extern "C" void Skarrow_UIDrawCall_OnDisable(DrawCall* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_OnDisable);
    qorv::codegen::NullCheck(self);
    self->depthStart = 2147483647;
    self->depthEnd = -2147483647 - 1;
    self->panel = nullptr;
    self->manager = nullptr;
    self->mMaterial = nullptr;
    self->mTexture = nullptr;
    self->clipTexture = nullptr;
    // The renderer lets go of the dynamic material before that is destroyed below.
    if (VexelEngine_Renderer_t* renderer = RendererOf(self))
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(
            renderer, qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Material"), 0), nullptr);
    DestroyLater(self->mDynamicMat);
    self->mDynamicMat = nullptr;
}

// The mesh outlives a disable so that the pool can reuse it, and is destroyed here because the
// draw call created it itself.
extern "C" void Skarrow_UIDrawCall_OnDestroy(DrawCall* self, const QorvMethod*)
{
    DestroyLater(qorv::codegen::NullCheck(self)->mMesh);
    self->mMesh = nullptr;
}

// --- the pool
// ----------------------------------------------------------------------------------------------------

extern "C" DrawCall* Skarrow_UIDrawCall_Create_String(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_Create_String);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    // Entries whose objects have died are popped and dropped until a live one turns up. If none is
    // left, a new object is made below.
    while (statics->mInactiveList->count > 0)
    {
        DrawCall* parked = Skarrow_BufferList_1_Pop_Skarrow_UIDrawCall(statics->mInactiveList, nullptr);
        if (!SkarrowUI::Alive(parked))
            continue;
        // Listed before it is activated, so code that runs on enabling already finds it among the
        // active draw calls.
        Skarrow_BufferList_1_Add_Skarrow_UIDrawCall(statics->mActiveList, parked, nullptr);
        // A null name leaves a reused draw call with the name it had before.
        if (name != nullptr)
            VexelEngine_Object_set_name_Wrapper(AsObject(SkarrowUI::GameObjectOf(parked)), name, nullptr);
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(SkarrowUI::GameObjectOf(parked), true,
                                                                   nullptr);
        return parked;
    }
    auto* go = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(go, name, nullptr);
    // The lists are static and outlast a scene, so the objects in them must survive a scene change
    // too.
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(AsObject(go), nullptr);
    auto* made = reinterpret_cast<DrawCall*>(VexelEngine_GameObject_AddComponent_System_Type(
        go, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIDrawCall")), nullptr));
    if (SkarrowUI::Alive(made))
        Skarrow_BufferList_1_Add_Skarrow_UIDrawCall(statics->mActiveList, made, nullptr);
    return made;
}

// Takes a draw call from the pool and sets it up for a panel. The material is not built here; the
// setters mark it, and the next UpdateMaterials builds it.
extern "C" DrawCall*
Skarrow_UIDrawCall_Create_String_Skarrow_UIPanel_VexelEngine_Material_VexelEngine_Texture_VexelEngine_Shader(
    QorvString* name, Panel* pan, VexelEngine_Material_t* mat, VexelEngine_Texture_t* tex,
    VexelEngine_Shader_t* shader, const QorvMethod*)
{
    DrawCall* dc = Skarrow_UIDrawCall_Create_String(name, nullptr);
    if (!SkarrowUI::Alive(dc))
        return nullptr;
    // The object takes over the panel's layer, so the cameras that draw the panel draw its
    // geometry too.
    if (SkarrowUI::Alive(pan))
        VexelEngine_GameObject_set_layer_Wrapper(
            SkarrowUI::GameObjectOf(dc),
            VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(pan), nullptr), nullptr);
    Skarrow_UIDrawCall_set_baseMaterial(dc, mat, nullptr);
    Skarrow_UIDrawCall_set_mainTexture(dc, tex, nullptr);
    Skarrow_UIDrawCall_set_shader(dc, shader, nullptr);
    if (SkarrowUI::Alive(pan))
    {
        Skarrow_UIDrawCall_set_renderQueue(dc, pan->startingRenderQueue, nullptr);
        Skarrow_UIDrawCall_set_sortingOrder(dc, Skarrow_UIPanel_get_sortingOrder(pan, nullptr), nullptr);
    }
    // Records the owner, by which Count finds the draw calls of a panel.
    dc->manager = pan;
    return dc;
}

extern "C" DrawCall*
Skarrow_UIDrawCall_Create_Skarrow_UIPanel_VexelEngine_Material_VexelEngine_Texture_VexelEngine_Shader(
    Panel* panel, VexelEngine_Material_t* mat, VexelEngine_Texture_t* tex, VexelEngine_Shader_t* shader,
    const QorvMethod*)
{
    return Skarrow_UIDrawCall_Create_String_Skarrow_UIPanel_VexelEngine_Material_VexelEngine_Texture_VexelEngine_Shader(
        nullptr, panel, mat, tex, shader, nullptr);
}

// While playing the draw call is parked for reuse, otherwise its object is destroyed. A null or
// dead one is ignored.
extern "C" void Skarrow_UIDrawCall_Destroy(DrawCall* dc, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_Destroy);
    if (!SkarrowUI::Alive(dc))
        return;
    // A reused draw call must not call back into its former owner.
    dc->onRender = nullptr;
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    const bool wasActive = SkarrowBufferList::IndexOf<DrawCallList, DrawCall*>(statics->mActiveList, dc) >= 0;
    if (wasActive)
        Skarrow_BufferList_1_Remove_Skarrow_UIDrawCall(statics->mActiveList, dc, nullptr);
    if (Playing())
    {
        // Parked only if it was in the active list, so a second Destroy of the same draw call does
        // not add it to the pool twice.
        if (wasActive)
        {
            Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(SkarrowUI::GameObjectOf(dc), false,
                                                                       nullptr);
            Skarrow_BufferList_1_Add_Skarrow_UIDrawCall(statics->mInactiveList, dc, nullptr);
        }
        return;
    }
    DestroyLater(SkarrowUI::GameObjectOf(dc));
}

// Deactivates the active draw calls while playing and destroys their objects otherwise, then
// empties the active list in one step.
extern "C" void Skarrow_UIDrawCall_ClearAll(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_ClearAll);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    const bool playing = Playing();
    // Deactivating runs the draw calls' OnDisable, which touches no list; the size is read again
    // each step all the same.
    for (int32_t i = statics->mActiveList->count; i > 0;)
    {
        --i;
        // If the list got shorter during the walk, indices past its new end are skipped.
        if (i >= statics->mActiveList->count)
            continue;
        DrawCall* dc = Skarrow_BufferList_1_get_Item_Skarrow_UIDrawCall(statics->mActiveList, i, nullptr);
        if (!SkarrowUI::Alive(dc))
            continue;
        if (playing)
            Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(SkarrowUI::GameObjectOf(dc), false,
                                                                       nullptr);
        else
            DestroyLater(SkarrowUI::GameObjectOf(dc));
    }
    Skarrow_BufferList_1_Clear_Skarrow_UIDrawCall(statics->mActiveList, nullptr);
}

// Destroys the parked objects in play mode as well, which frees the memory the pool holds. Later
// requests then make new objects.
extern "C" void Skarrow_UIDrawCall_ReleaseInactive(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_ReleaseInactive);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    for (int32_t i = statics->mInactiveList->count; i > 0;)
    {
        --i;
        if (i >= statics->mInactiveList->count)
            continue;
        DrawCall* dc = Skarrow_BufferList_1_get_Item_Skarrow_UIDrawCall(statics->mInactiveList, i, nullptr);
        if (SkarrowUI::Alive(dc))
            DestroyLater(SkarrowUI::GameObjectOf(dc));
    }
    Skarrow_BufferList_1_Clear_Skarrow_UIDrawCall(statics->mInactiveList, nullptr);
}

// Handles the active list first, then the pool, and leaves both lists empty.
extern "C" void Skarrow_UIDrawCall_ReleaseAll(const QorvMethod*)
{
    Skarrow_UIDrawCall_ClearAll(nullptr);
    Skarrow_UIDrawCall_ReleaseInactive(nullptr);
}

// Counts the live active draw calls whose manager is this panel; parked ones are left out. A null
// panel counts those made without an owner.
extern "C" int32_t Skarrow_UIDrawCall_Count(Panel* panel, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDrawCall_Count);
    auto* statics = Skarrow_UIDrawCall_Statics(QORV_CLASS("Skarrow.UIDrawCall"));
    int32_t count = 0;
    for (int32_t i = 0; i < statics->mActiveList->count; ++i)
    {
        DrawCall* dc = Skarrow_BufferList_1_get_Item_Skarrow_UIDrawCall(statics->mActiveList, i, nullptr);
        if (SkarrowUI::Alive(dc) && dc->manager == panel)
            ++count;
    }
    return count;
}
