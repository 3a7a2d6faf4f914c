#pragma once
// Projectors: a material cast onto the renderers inside a frustum, like a slide projector. Each
// projector registered with the render manager (RenderManager::AddProjector, by key) becomes one
// custom node of a render node queue prepared with kPrepareAddProjectorNodes, placed after the
// renderer nodes; the node remembers the renderer nodes its frustum touches and draws them again
// with its material, the shader reading "vexel_Projector", "vexel_ProjectorDistance" and
// "vexel_ProjectorClip" (object space to the projector's texture space, distance and clip range).
//
// A projector without a material, on a layer the render manager's current camera does not draw,
// or touching no renderer node (outside the frustum or on an ignored layer) adds no node.
//
// The node holds one reference on the material's shared data, dropped by its release callback when
// the queue is cleaned up; its affected-node list and data live in the queue's scratch pages.
//
// Thread rules: main thread (node building and drawing alike).
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/PPtr.h"

class GameObject;
class GfxDevice;
class GlobalShaderState;
class Material;
class RenderNodeQueue;
class Shader;
class SharedMaterialData;
struct PageCursor;
struct RenderNodeView;

// The settings a projector is drawn with. The game object gives the layer and the transform (its
// position and rotation; scale is ignored).
struct Projector
{
    PPtr<GameObject> gameObject;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    // Renderers on these layers are never drawn by the projector.
    uint32_t ignoreLayers = 0;
    PPtr<Material> material;
};

// The custom data of a projector node (in the queue's scratch pages).
struct ProjectorNodeData
{
    // One reference held by the node.
    SharedMaterialData* sharedMaterial = nullptr;
    // Applied to each affected node's world matrix by the draw.
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    // World space to the projector's clip space; its planes pick the affected nodes.
    Matrix4x4f cullingMatrix;
    Material* material = nullptr;
    // The material's effective shader.
    Shader* shader = nullptr;
    int32_t subShaderIndex = 0;
    // Passes of the shader's first sub-shader.
    int32_t passCount = 0;
    int32_t affectedNodeCount = 0;
    // Ascending renderer node indices.
    const int32_t* affectedNodes = nullptr;
};

// The smallest near plane of a perspective projector and the smallest distance from near to far.
constexpr float kMinProjectorClipRange = 0.01f;
struct ProjectorClipPlanes
{
    float nearPlane;
    float farPlane;
};
// The near and far planes the matrices use, clamped as a camera clamps its own: a perspective near
// plane of at least kMinProjectorClipRange (also for a NaN), far at least near +
// kMinProjectorClipRange, so that the matrices stay finite.
ProjectorClipPlanes GetProjectorClipPlanes(const Projector& projector);
// The OpenGL-style perspective (vertical field of view, aspect, near, far) or orthographic (x over
// +-size x aspect, y over +-size) projection.
Matrix4x4f GetProjectorProjection(const Projector& projector);
// The four matrices of a projector whose world-to-local matrix without scale is worldToLocal, the
// material with its effective shader, sub-shader 0 and that sub-shader's pass count (0 without a
// runtime shader).
void ComputeProjectorMatrices(const Projector& projector, const Matrix4x4f& worldToLocal, Material* material,
                              ProjectorNodeData& out);
// The same with the game object's transform (identity without one).
void ComputeProjectorMatrices(const Projector& projector, Material* material, ProjectorNodeData& out);
// Fills the queue's node at `index` as the projector's node (layer = key) when the projector
// affects a renderer node of [0, the queue's renderer node count); false leaves it untouched.
bool AddProjectorNode(int32_t key, int32_t index, const Projector& projector, RenderNodeQueue& queue,
                      PageCursor& scratch);
// Draws each affected node with each pass of the projector's material, the three projector
// matrices set per node; slots whose shader ignores projectors are skipped. The device's view and
// world matrices are put back afterwards.
void DrawProjectorNode(const RenderNodeView& queue, uint32_t nodeIndex, GlobalShaderState& context);
// Draws the queue's projector nodes (those after its renderer nodes), in order.
void DrawProjectorNodes(const RenderNodeQueue& queue, GlobalShaderState& context);
// The node's draw callback: DrawProjectorNode with the global shader state.
void DrawProjectorNodeCallback(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                               uint32_t channelMask);
// The node's release callback: drops the reference on the material's shared data.
void ReleaseProjectorNode(GfxDevice* device, void* drawData);

// The render manager's registry as a render node queue's source of custom nodes: how many
// projectors are registered, and the nodes of those that affect something, added in key order
// from `index` on (at most up to the queue's node array size); answers how many were added.
int32_t GetRegisteredProjectorCount();
int32_t AddRegisteredProjectorNodes(RenderNodeQueue& queue, int32_t index, PageCursor& scratch);
