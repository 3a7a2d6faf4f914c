// The legacy Animation component at run time: states, play, cross-fade and queue, the update, and
// the binding, blending and writing of the states' curves.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/TransformPath.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Weights at or below this count as no weight at all: Sample, UpdateAnimation, BlendAndWrite and
// ApplyAdditive skip such states. UpdateAnimation also relies on its exact size, since it gives
// stopped states a weight just above it.
constexpr float kWeightEpsilon = 0.0001f;

// A list on the stack up to N entries, on the heap beyond.
template <class T, size_t N> class ScratchList
{
public:
    // The first push past N copies the inline entries to the heap, and from then on the heap holds
    // the whole list. With N = 16, the seventeenth push moves sixteen entries and appends one.
    // References and iterators taken before that push no longer point at the live storage.
    void push_back(const T& value)
    {
        if (m_Size < N)
            m_Inline[m_Size] = value;
        else
        {
            if (m_Heap.empty())
                m_Heap.assign(m_Inline, m_Inline + N);
            m_Heap.push_back(value);
        }
        ++m_Size;
    }
    // Growing goes through push_back, so the move from inline to heap storage happens at the same
    // point as for single pushes. BlendAndWrite calls this once on an empty list and takes begin()
    // afterwards, when the storage no longer moves.
    void resize(size_t size, const T& value)
    {
        while (m_Size < size)
            push_back(value);
        m_Size = size;
        if (!m_Heap.empty())
            m_Heap.resize(size);
    }
    // A non-empty heap means all entries live there, so one test picks the storage for every
    // index. The index is not checked against the size.
    T& operator[](size_t index) { return m_Heap.empty() ? m_Inline[index] : m_Heap[index]; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T* begin() { return m_Heap.empty() ? m_Inline : m_Heap.data(); }
    T* end() { return begin() + m_Size; }

private:
    // Left uninitialised for plain types; only entries below m_Size hold values that were pushed.
    T m_Inline[N];
    std::vector<T> m_Heap;
    size_t m_Size = 0;
};
constexpr float kDegreesToRadians = 0.017453292f;

// The first four values must stay in the order of the counts array in ResolveCurve, which casts
// its loop index straight to this type.
enum CurveType
{
    kCurveRotation,
    kCurveEuler,
    kCurvePosition,
    kCurveScale,
    kCurveFloat,
};

// A curve's list within a clip and its place in that list, as resolved from the clip's flat curve
// number.
struct CurveRef
{
    CurveType type;
    int32_t index;
};

// The clip's curves numbered rotation, Euler, position, scale, float.
CurveRef ResolveCurve(const AnimationClip& clip, int32_t flat)
{
    // Subtracts each list's size until the number falls inside one. With 2 rotation, 0 Euler and 3
    // position curves, flat 4 becomes 2 after the rotations, stays 2 after the Eulers and gives
    // position curve 2. What is left after four lists indexes the float curves without a bounds
    // check, so the caller must pass a number the clip really has.
    int32_t index = flat;
    const int32_t counts[] = {int32_t(clip.m_RotationCurves.size()), int32_t(clip.m_EulerCurves.size()),
                              int32_t(clip.m_PositionCurves.size()), int32_t(clip.m_ScaleCurves.size())};
    for (int type = 0; type < 4; ++type)
    {
        if (index < counts[type])
            return {CurveType(type), index};
        index -= counts[type];
    }
    return {kCurveFloat, index};
}

// The ELF string hash: each byte is shifted in by four bits, and the top four bits are folded back
// and cleared, so the result stays below 2^28. For "ab" it is 97 * 16 + 98 = 1650.
uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    // Bytes are read as unsigned so that characters above 127 hash alike whether or not plain char
    // is signed.
    for (unsigned char c : text)
    {
        h = (h << 4) + c;
        const uint32_t t = h & 0xF0000000u;
        if (t != 0)
            h ^= t >> 24;
        h &= ~t;
    }
    return h;
}

// Names what a curve drives: a transform path below the root, a class and an attribute. Rebind
// uses it as a map key so that curves of several clips that drive the same property share one
// bound slot.
struct CurveIdentity
{
    std::string path;
    int32_t classID = 0;
    std::string attribute;
    int32_t script = 0;

    bool operator==(const CurveIdentity& other) const
    {
        return classID == other.classID && path == other.path && attribute == other.attribute;
    }
};

// Hashes the two strings and leaves out the class. Equal identities have equal strings and so
// equal hashes, as the map requires; those that differ in class alone collide and are told apart
// by operator==.
struct CurveIdentityHash
{
    size_t operator()(const CurveIdentity& identity) const
    {
        uint32_t hash = ElfHash(identity.path) ^ 4u ^ ElfHash(identity.attribute);
        // Results 0 and 1 are moved to 2, so the hash never returns either of them.
        return hash <= 1 ? 2 : hash;
    }
};

// Visits the curves in the numbering that ResolveCurve decodes: rotation, Euler, position, scale,
// float. The two must change together, or a flat number handed to the visitor would resolve to
// another curve. Transform curves carry no class or attribute of their own, so they get class 4
// and a fixed attribute name, which Rebind compares against.
template <class Visit> void ForEachCurveIdentity(AnimationClip& clip, Visit&& visit)
{
    int32_t flat = 0;
    for (const RotationCurve& curve : clip.m_RotationCurves)
        visit(CurveIdentity{curve.path, 4, "m_LocalRotation", 0}, flat++, curve.curve.GetKeyCount() > 0);
    for (const Vector3Curve& curve : clip.m_EulerCurves)
        visit(CurveIdentity{curve.path, 4, "m_LocalEuler", 0}, flat++, curve.curve.GetKeyCount() > 0);
    for (const Vector3Curve& curve : clip.m_PositionCurves)
        visit(CurveIdentity{curve.path, 4, "m_LocalPosition", 0}, flat++, curve.curve.GetKeyCount() > 0);
    for (const Vector3Curve& curve : clip.m_ScaleCurves)
        visit(CurveIdentity{curve.path, 4, "m_LocalScale", 0}, flat++, curve.curve.GetKeyCount() > 0);
    for (const FloatCurve& curve : clip.m_FloatCurves)
        visit(CurveIdentity{curve.path, curve.classID, curve.attribute, curve.script.GetInstanceID()}, flat++,
              curve.curve.GetKeyCount() > 0);
}

// Looks at the first and last key times only. The empty case must be refused first, because
// GetKey(0) needs a key to exist.
template <class Curve> bool CurveIsValid(Curve& curve)
{
    if (curve.GetKeyCount() == 0)
        return false;
    return std::isfinite(curve.GetKey(0).time) && std::isfinite(curve.GetKey(curve.GetKeyCount() - 1).time);
}

// Keeps a curve without keys, or with a non-finite first or last time, from being connected to a
// state. Its property may still have a bound slot, which then gets nothing from this clip.
bool ClipCurveIsValid(AnimationClip& clip, int32_t flat)
{
    const CurveRef ref = ResolveCurve(clip, flat);
    switch (ref.type)
    {
    case kCurveRotation:
        return CurveIsValid(clip.m_RotationCurves[ref.index].curve);
    case kCurveEuler:
        return CurveIsValid(clip.m_EulerCurves[ref.index].curve);
    case kCurvePosition:
        return CurveIsValid(clip.m_PositionCurves[ref.index].curve);
    case kCurveScale:
        return CurveIsValid(clip.m_ScaleCurves[ref.index].curve);
    default:
        return CurveIsValid(clip.m_FloatCurves[ref.index].curve);
    }
}

// Returns the address of the clip's own curve, not of a copy, so it stays good only while the
// clip's curve lists are not resized or replaced. The type is lost in the void pointer;
// BlendAndWrite recovers it from the kind of the bound curve.
void* CurvePointer(AnimationClip& clip, const CurveRef& ref)
{
    switch (ref.type)
    {
    case kCurveRotation:
        return &clip.m_RotationCurves[ref.index].curve;
    case kCurveEuler:
        return &clip.m_EulerCurves[ref.index].curve;
    case kCurvePosition:
        return &clip.m_PositionCurves[ref.index].curve;
    case kCurveScale:
        return &clip.m_ScaleCurves[ref.index].curve;
    default:
        return &clip.m_FloatCurves[ref.index].curve;
    }
}

// Euler curves store degrees while EulerToQuaternion takes radians, hence the factor. Euler curves
// are converted here both for normal blending and for additive states, so that both use the same
// axis order.
Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * kDegreesToRadians, kOrderZXY);
}

// Every type other than position and scale reads the Euler list, so a rotation or float reference
// must not be passed. With firstKey the time is ignored and the first key's value is returned,
// which ApplyAdditive uses as the reference pose.
Vector3f SampleVector(AnimationClip& clip, const CurveRef& ref, float time, bool firstKey)
{
    AnimationCurveVec3& curve = ref.type == kCurvePosition ? clip.m_PositionCurves[ref.index].curve
                                : ref.type == kCurveScale  ? clip.m_ScaleCurves[ref.index].curve
                                                           : clip.m_EulerCurves[ref.index].curve;
    return firstKey ? curve.GetKey(0).value : curve.EvaluateClamp(time);
}

// Gives rotation and Euler curves one quaternion form. An Euler curve is sampled as three angles
// and converted afterwards, so its interpolation runs on the angles and not on the quaternion.
Quaternionf SampleRotation(AnimationClip& clip, const CurveRef& ref, float time, bool firstKey)
{
    if (ref.type == kCurveEuler)
        return EulerDegreesToQuaternion(SampleVector(clip, ref, time, firstKey));
    AnimationCurveQuat& curve = clip.m_RotationCurves[ref.index].curve;
    return firstKey ? curve.GetKey(0).value : curve.EvaluateClamp(time);
}

// Transforms below the root in depth-first order (a transform before its children).
void CollectDepthFirst(Transform& transform, const std::vector<char>& marked,
                       const std::unordered_map<Transform*, size_t>& markIndex, std::vector<Transform*>& out)
{
    // The root itself is included when it is marked. An unmarked transform is left out of the
    // result, but its children are still visited, since a curve may drive a deep child alone. The
    // recursion is as deep as the hierarchy.
    auto found = markIndex.find(&transform);
    if (found != markIndex.end() && marked[found->second])
        out.push_back(&transform);
    for (Transform* child : transform.GetChildren())
        CollectDepthFirst(*child, marked, markIndex, out);
}

// Keeps the keys of each curve inside [start, stop] (with keys evaluated at both ends), moved to
// begin at 0; with `addLoopFrame` each curve ends with a copy of its first value.
template <class Curve> void CutCurve(Curve& curve, float start, float stop, bool addLoopFrame)
{
    if (curve.GetKeyCount() == 0)
        return;
    float first = 0.0f, last = 0.0f;
    curve.GetRange(first, last);
    // The window is narrowed to the curve's own key range, which also turns the infinite bounds
    // passed by AddClip into real key times.
    const float from = std::max(start, first);
    const float to = std::min(stop, last);
    Curve cut;
    using Key = std::decay_t<decltype(curve.GetKey(0))>;
    // The window misses the curve's keys altogether. With keys from 0 to 1 and a window from 2 to
    // 3, from is 2 and to is 1, and the curve shrinks to a single key at time 0 that holds the
    // value clamped at 2.
    if (from > to)
    {
        Key key = curve.GetKey(0);
        key.time = 0.0f;
        key.value = curve.EvaluateClamp(from);
        cut.AddKey(key);
    }
    else
    {
        // Copying an existing key and overwriting value and time keeps its remaining fields, so
        // the new first key inherits them from the curve's first key and the end key below from
        // its last.
        Key startKey = curve.GetKey(0);
        startKey.value = curve.EvaluateClamp(from);
        startKey.time = 0.0f;
        cut.AddKey(startKey);
        for (int i = 0; i < curve.GetKeyCount(); ++i)
        {
            Key key = curve.GetKey(i);
            // Both comparisons are strict because keys at the two ends are added separately; a key
            // lying exactly on a bound would otherwise appear twice. For keys at 0, 0.5, 1 and 2
            // cut from 0.25 to 1.5, the result has keys at 0, 0.25, 0.75 and 1.25.
            if (key.time > from && key.time < to)
            {
                key.time -= from;
                cut.AddKey(key);
            }
        }
        // When the window is a single instant, the start key already covers it and a second key at
        // the same time is left out.
        if (to > from)
        {
            Key endKey = curve.GetKey(curve.GetKeyCount() - 1);
            endKey.value = curve.EvaluateClamp(to);
            endKey.time = to - from;
            cut.AddKey(endKey);
        }
    }
    // The closing key comes a sixtieth of a second after the last one, whatever the clip's sample
    // rate. A curve that ends at 1.25 gets it at about 1.267.
    if (addLoopFrame && cut.GetKeyCount() > 0)
    {
        Key loop = cut.GetKey(0);
        loop.time = cut.GetKey(cut.GetKeyCount() - 1).time + (1.0f / 60.0f);
        cut.AddKey(loop);
    }
    // The source curve is read until the end of the cut, so the result is built aside and moved in
    // last.
    curve = std::move(cut);
}

// Rewrites the clip in place, which is why AddClip hands it a private copy. The events follow the
// same window as the curves, with both ends included.
void CutAnimationClip(AnimationClip& clip, float start, float stop, bool addLoopFrame)
{
    for (RotationCurve& curve : clip.m_RotationCurves)
        CutCurve(curve.curve, start, stop, addLoopFrame);
    for (Vector3Curve& curve : clip.m_EulerCurves)
        CutCurve(curve.curve, start, stop, addLoopFrame);
    for (Vector3Curve& curve : clip.m_PositionCurves)
        CutCurve(curve.curve, start, stop, addLoopFrame);
    for (Vector3Curve& curve : clip.m_ScaleCurves)
        CutCurve(curve.curve, start, stop, addLoopFrame);
    for (FloatCurve& curve : clip.m_FloatCurves)
        CutCurve(curve.curve, start, stop, addLoopFrame);
    dynamic_array<AnimationEvent> events{kMemAnimation};
    for (const AnimationEvent& event : clip.m_Events)
        if (event.time >= start && event.time <= stop)
        {
            AnimationEvent moved = event;
            // An open start is minus infinity, and subtracting it would push every event to
            // infinity, so events keep their times then. With a start of 0.5, an event at 0.75
            // moves to 0.25.
            moved.time -= std::isfinite(start) ? start : 0.0f;
            events.push_back(moved);
        }
    clip.m_Events = events;
    // Comes after all curves and events have been replaced, so that whoever is notified finds the
    // finished clip.
    clip.NotifyUsers();
}
} // namespace

namespace
{
// A material property expression: an optional "[index]." selecting the material slot, then the
// property name alone (a float), or the name, "." and a component: x or r (r only as the last
// letter) 0, y or g 1, z or b 2, w or a 3 (a vector or colour component); "o" is the texture
// offset (x 2, else 3) and "s" its scale (x 0, else 1).
bool ParseMaterialProperty(const std::string& attribute, int32_t& kind, int32_t& materialIndex,
                           int32_t& propertyID, int32_t& component)
{
    // Works on a copy because the slot prefix is cut off before the property name is read. For
    // "[2]._Color.g" the slot is 2, the rest is "_Color.g", and the result is component 1 of the
    // vector property "_Color".
    std::string expression = attribute;
    materialIndex = 0;
    if (!expression.empty() && expression[0] == '[')
    {
        const size_t dot = expression.find('.');
        if (dot == std::string::npos)
            return false;
        int64_t index = 0;
        // Stops at the first character that is not a digit, normally the closing bracket, and also
        // as soon as the value exceeds INT32_MAX. The 64-bit accumulator therefore cannot
        // overflow, however many digits the text has.
        for (size_t i = 1; i < dot && expression[i] >= '0' && expression[i] <= '9' && index <= INT32_MAX; ++i)
            index = index * 10 + (expression[i] - '0');
        if (index > INT32_MAX)
            return false;
        materialIndex = int32_t(index);
        expression = expression.substr(dot + 1);
    }
    const size_t dot = expression.find('.');
    if (dot == std::string::npos)
    {
        kind = Animation::kBindMaterialFloat;
        component = 0;
        propertyID = FastPropertyName(expression.c_str()).index;
        return true;
    }
    // A name that ends in its dot selects no component and is refused.
    if (dot + 1 >= expression.size())
        return false;
    const char letter = expression[dot + 1];
    const char last = expression.back();
    // Set before the letter is checked, so a call that returns false may leave a material kind
    // behind. Rebind resets the kind to kUnbound in that case.
    kind = Animation::kBindMaterialVector;
    switch (letter)
    {
    case 'x':
        component = 0;
        break;
    case 'r':
        // A component word that merely starts with r is refused instead of being read as red.
        if (dot + 2 != expression.size())
            return false;
        component = 0;
        break;
    case 'y':
    case 'g':
        component = 1;
        break;
    case 'z':
    case 'b':
        component = 2;
        break;
    case 'w':
    case 'a':
        component = 3;
        break;
    case 'o':
        kind = Animation::kBindMaterialScaleOffset;
        // The decision uses the first letter after the dot and the last letter of the whole text.
        // "_MainTex.offset.x" thus gives 2, and "_MainTex.scale.y" gives 1 through the case below.
        component = last == 'x' ? 2 : 3;
        break;
    case 's':
        kind = Animation::kBindMaterialScaleOffset;
        component = last == 'x' ? 0 : 1;
        break;
    default:
        return false;
    }
    propertyID = FastPropertyName(expression.substr(0, dot).c_str()).index;
    return true;
}

// Each component has a single list node, so it is in at most one of these lists at a time.
// UpdateLegacyAnimations picks the list by its fixedStep argument.
OwnerList<Animation> g_NormalList;
OwnerList<Animation> g_PhysicsList;
} // namespace

void UpdateLegacyAnimations(double time, bool fixedStep)
{
    OwnerList<Animation>& list = fixedStep ? g_PhysicsList : g_NormalList;
    OwnerList<Animation> pending;
    // Empties the list into a local one before any update runs, since an update may link or unlink
    // components. Pushing each front node to the front reverses the order, and the loop below
    // reverses it back: a list A, B, C is updated as C, B, A and ends as A, B, C again.
    while (!list.IsEmpty())
        pending.PushFront(list.Front());
    while (!pending.IsEmpty())
    {
        OwnerListNode<Animation>& node = pending.Front();
        // The node goes back to its list before the update, not after. The update may destroy the
        // component or take it out of the manager, so the node must not be touched once it has
        // run. A component newly linked into the list meanwhile is not visited by this walk.
        list.PushFront(node);
        node.owner->UpdateAnimation(time);
    }
}

void Animation::AddToManager()
{
    // Unlinking first makes this a full re-evaluation: every early return below leaves the
    // component out of both lists, and a changed m_AnimatePhysics moves it to the other one.
    m_ManagerNode.Unlink();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Outside play mode an active object is listed without regard to its enabled flag, visibility
    // or states.
    if (!IsWorldPlaying())
    {
        g_NormalList.PushFront(m_ManagerNode);
        return;
    }
    if (!GetEnabled() || (m_CullingType != 0 && !m_Visible))
        return;
    // The first build may call back into this method. The recursion ends there, because the states
    // are no longer empty by then and the nested build returns at once.
    BuildStatesIfNeeded();
    if (m_States.empty())
        return;
    (m_AnimatePhysics ? g_PhysicsList : g_NormalList).PushFront(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.Unlink();
}

// A component deleted without its clean-up (the engine's stop) still takes back its renderer events.
Animation::~Animation()
{
    ReleaseRenderers();
}

// Also detaches from the renderers, which ReleaseRenderers allows to happen again in the
// destructor: it empties its list, so a second call finds nothing to do.
void Animation::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ReleaseRenderers();
    m_ManagerNode.Unlink();
    // These are the copies AddClip made, which belong to the component. The list is swapped out
    // before anything is destroyed, and each copy is looked up by ID because it may already be
    // gone.
    std::vector<int32_t> copies;
    copies.swap(m_OwnedClips);
    for (int32_t id : copies)
        if (Object* copy = Object::IDToPointer(id))
            DestroyObjectImmediate(copy);
    // The queue holds raw pointers to the states, so it is emptied before the states that own the
    // memory.
    m_Queue.clear();
    m_States.clear();
    m_Removed.clear();
    FreeBoundCurves();
}

void Animation::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // The handlers are dropped whatever the culling type is now, so a component that has left type
    // 1 keeps none. When no states exist yet, collecting waits for BuildStatesIfNeeded.
    ReleaseRenderers();
    if (m_CullingType == 1 && !m_States.empty())
        CollectRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    if ((mode & (1 | 4 | 8)) != 0 && m_PlayAutomatically && gameObject != nullptr && gameObject->IsActive() &&
        IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

// States survive deactivation, stopped, while the bindings are dropped. FreeBoundCurves flags a
// rebind, so the next sample looks its targets up anew.
void Animation::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    Stop();
    if (!m_Bound.empty())
        FreeBoundCurves();
}

void Animation::ReleaseRenderers()
{
    // The list is swapped out first, so m_Renderers is already empty while the handlers are
    // removed.
    std::vector<TrackedRenderer> tracked;
    tracked.swap(m_Renderers);
    for (const TrackedRenderer& entry : tracked)
        if (Object::IDToPointer(entry.instanceID) == entry.renderer)
            entry.renderer->RemoveEvent(&Animation::OnRendererEvent, this);
}

// Subscribes to the renderers at and below the component's own transform, then derives the
// visibility from them. Renderers added to the hierarchy later are not noticed until this runs
// again.
void Animation::CollectRenderers()
{
    ReleaseRenderers();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root == nullptr)
        return;
    std::vector<Transform*> pending{root};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (GameObject* owner = transform->GetGameObjectPtr())
            if (Renderer* renderer = owner->QueryComponent<Renderer>())
            {
                renderer->AddEvent(&Animation::OnRendererEvent, this);
                m_Renderers.push_back({renderer, renderer->GetInstanceID()});
            }
        const auto& children = transform->GetChildren();
        // The pending list is a stack, so children are pushed last to first and come off in their
        // natural order.
        for (size_t i = children.size(); i-- > 0;)
            pending.push_back(children[i]);
    }
    RecomputeVisibility();
}

// Visible means that at least one tracked renderer is. With no renderer tracked the result is
// false.
void Animation::RecomputeVisibility()
{
    bool visible = false;
    for (const TrackedRenderer& entry : m_Renderers)
        if (Object::IDToPointer(entry.instanceID) == entry.renderer && entry.renderer->IsVisibleInScene())
            visible = true;
    SetVisible(visible);
}

// Registered with the component as user data, so the component must remove it before it dies; both
// the destructor and the clean-up do so through ReleaseRenderers.
void Animation::OnRendererEvent(void* userData, Object* sender, int32_t kind)
{
    Animation& self = *static_cast<Animation*>(userData);
    switch (kind)
    {
    case 0:
        self.SetVisible(true);
        break;
    case 1:
        // One renderer going out of view decides nothing while another may still be seen, so all
        // are asked again. Event 0 needs no such check, as a single visible renderer is enough.
        self.RecomputeVisibility();
        break;
    case kObjectEventDestroy:
        for (size_t i = 0; i < self.m_Renderers.size(); ++i)
            if (self.m_Renderers[i].renderer == sender)
            {
                // Order does not matter here, so the last entry fills the gap. The entry must
                // leave the list before the visibility is recomputed, so that the dying renderer
                // is not asked.
                self.m_Renderers[i] = self.m_Renderers.back();
                self.m_Renderers.pop_back();
                break;
            }
        self.RecomputeVisibility();
        break;
    default:
        break;
    }
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasListed = IsInManager();
    AddToManager();
    // A component that has just entered a list is updated at once, so its pose does not lag until
    // the list is next walked. That is held back while the states are being built and inside a
    // running update, where it would re-enter half-finished work.
    if (!wasListed && IsInManager() && !m_BuildingStates && m_UpdateDepth == 0)
        UpdateAnimation(GetTimeNow());
}

// Without a time manager, the time of the last update stands in.
double Animation::GetTimeNow() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurrentTime() : m_CurrentTime;
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Dereference();
}

void Animation::BuildStatesIfNeeded()
{
    // States are built on first need and not again while any exist. If every clip is refused by
    // the check, the list stays empty and a later call tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double now = GetTimeNow();
    for (size_t i = 0; i < m_Animations.size(); ++i)
    {
        AnimationClip* clip = CheckLegacyClip(m_Animations[i].Dereference(), *this);
        if (clip == nullptr)
            continue;
        auto state = std::make_unique<AnimationState>();
        // A clip's wrap mode of 0 means it has none of its own, and the component's is used.
        state->Init(clip->GetName(), clip, now, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode, false);
        m_States.push_back(std::move(state));
    }
    m_DirtyMask |= AnimationState::kDirtyRebind | AnimationState::kDirtyLayer;
    if (m_CullingType == 1 && !m_States.empty())
    {
        // Collecting renderers may set the component visible and list it. The flag keeps
        // SetVisible from running an update in the middle of the build.
        m_BuildingStates = true;
        CollectRenderers();
        m_BuildingStates = false;
    }
    if (!m_States.empty() && m_ManagerNode.IsInList() == false)
        AddToManager();
}

// Returns the first match in the current order, which SortStates may change when two states share
// a name. The returned pointer belongs to the component.
AnimationState* Animation::FindStateByName(const std::string& name, bool logMissing)
{
    BuildStatesIfNeeded();
    for (const auto& state : m_States)
        if (state->GetName() == name)
            return state.get();
    if (logMissing)
        LogMessage(
            Format(
                "The animation state %s could not be played because it couldn't be found!\nPlease attach an "
                "animation clip with the name '%s' or call this function only for existing animations.",
                name.c_str(), name.c_str())
                .c_str(),
            0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return nullptr;
}

void Animation::LogNotAttached(const std::string& name)
{
    LogMessage(
        Format("The animation state %s could not be played because it is not attached to the animation "
               "component!\nYou have to provide an animation state that is attached to the same animation "
               "component.",
               name.c_str())
            .c_str(),
        0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

// Compares addresses without following the given pointer, so it can be asked about a state that no
// longer exists.
bool Animation::OwnsState(const AnimationState* state) const
{
    for (const auto& owned : m_States)
        if (owned.get() == state)
            return true;
    return false;
}

// A serial can be kept across calls that may delete states, where a pointer could dangle. A null
// result means the state has left m_States.
AnimationState* Animation::FindStateBySerial(uint32_t serial) const
{
    for (const auto& state : m_States)
        if (state->GetSerial() == serial)
            return state.get();
    return nullptr;
}

void Animation::DeleteState(size_t index)
{
    AnimationState* state = m_States[index].get();
    // Queue entries point at the state without owning it, so they have to go before the state
    // does.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [state](const QueuedEntry& entry) { return entry.state == state; }),
                  m_Queue.end());
    // During an update, callers further up the stack may still hold pointers to this state. It is
    // parked in m_Removed, which UpdateAnimation clears when its outermost run ends; outside an
    // update the erase below destroys it at once.
    if (m_UpdateDepth > 0)
        m_Removed.push_back(std::move(m_States[index]));
    m_States.erase(m_States.begin() + index);
    m_DirtyMask |= AnimationState::kDirtyRebind | AnimationState::kDirtyLayer;
}

bool Animation::Play(const std::string& name, int32_t playMode)
{
    // The deprecated mode is translated into a queued start on the target's own layer. Every other
    // mode is a cross-fade of length 0, which switches at once.
    if (playMode == kPlayQueuedDeprecated)
        CrossFadeQueued(name, 0.0f, 0, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int32_t playMode)
{
    if (AnimationState* state = FindStateByName(name, true))
        CrossFadeCore(*state, fadeLength, playMode, true);
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int32_t queueMode,
                                           int32_t playMode)
{
    AnimationState* state = FindStateByName(name, true);
    return state != nullptr ? QueueCrossFade(*state, fadeLength, queueMode, playMode) : nullptr;
}

AnimationState* Animation::PlayQueued(const std::string& name, int32_t queueMode, int32_t playMode)
{
    return CrossFadeQueued(name, 0.0f, queueMode, playMode);
}

// Starts the target and fades out or stops its rivals: the states on its layer, or on all layers
// when bit 4 of playMode is set. A fade of 0.001 seconds or less counts as a cut. With 0.3 the
// rivals fade to weight 0 while the target rises to 1 over the same 0.3 seconds; with 0 they stop
// at weight 0 and the target jumps to 1.
void Animation::CrossFadeCore(AnimationState& target, float fadeLength, int32_t playMode, bool clearQueue)
{
    bool found = false;
    const bool allLayers = (playMode & 4) != 0;
    for (const auto& owned : m_States)
    {
        AnimationState& state = *owned;
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        if (&state != &target)
        {
            if (fadeLength > 0.001f)
                state.FadeTo(0.0f, fadeLength, true);
            else
            {
                state.Stop();
                state.SetWeight(0.0f);
            }
            continue;
        }
        state.SetEnabled(true, GetTimeNow());
        if (fadeLength > 0.001f)
            state.FadeTo(1.0f, fadeLength, false);
        else
        {
            state.SetWeight(1.0f);
            state.ClearFading();
        }
        state.SetFadeOutLength(fadeLength);
        found = true;
    }
    // A direct start cancels what was waiting on the affected layers. ProcessQueue passes false,
    // because starting one entry must not drop the entries behind it.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (allLayers || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                // The clone is only marked here, and UpdateAnimation deletes it on its next pass.
                // Deleting it now would change m_States under callers that may be walking it.
                queued->SetFlag(AnimationState::kAutoDestroy | AnimationState::kDeleteAtNextUpdate, true);
                m_Queue.erase(m_Queue.begin() + i);
            }
            else
                ++i;
        }
    }
    // The target is recognised by address in the loop above, so a state from another component or
    // one already removed ends up here.
    if (!found)
        LogNotAttached(target.GetName());
}

// Queues a clone instead of the state itself, so a clip can be queued behind its own running
// state, or several times over. The returned clone belongs to this component and is flagged to be
// destroyed automatically, so callers should not hold on to it for long.
AnimationState* Animation::QueueCrossFade(AnimationState& source, float fadeLength, int32_t queueMode,
                                          int32_t playMode)
{
    if (!OwnsState(&source))
    {
        LogNotAttached(source.GetName());
        return nullptr;
    }
    auto clone = std::make_unique<AnimationState>();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), GetTimeNow(), source.GetWrapMode(),
                true);
    // The clone's name has a suffix, so the original name is kept beside it; IsPlaying finds the
    // clone by that.
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ClearDirtyMask();
    clone->SetFlag(AnimationState::kAutoDestroy, true);
    AnimationState* result = clone.get();
    // The vector may reallocate, but the states sit behind unique pointers, so neither the source
    // reference nor the result pointer moves.
    m_States.push_back(std::move(clone));
    m_DirtyMask |= AnimationState::kDirtyRebind | AnimationState::kDirtyLayer;
    // Mode 0 waits in the queue until ProcessQueue finds that too little playing time is left. Any
    // other mode starts the clone right away and clears the queue.
    if (queueMode != 0)
        CrossFadeCore(*result, fadeLength, playMode, true);
    else
        m_Queue.push_back({playMode, 0, fadeLength, result});
    return result;
}

bool Animation::PlayDefaultAnimation(int32_t playMode)
{
    AnimationClip* clip = GetClip();
    if (clip == nullptr)
        return false;
    BuildStatesIfNeeded();
    AnimationState* target = nullptr;
    // Matches the clip itself and not its name, so a listed clip that merely has the same name as
    // the default one does not count.
    for (const auto& state : m_States)
        if (state->GetClip() == clip)
        {
            target = state.get();
            break;
        }
    if (target == nullptr)
    {
        LogMessage("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__,
                   kLogModeLog, GetInstanceID());
        return false;
    }
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFade(*target, 0.0f, 0, kStopSameLayer);
    else
        CrossFadeCore(*target, 0.0f, playMode, true);
    return true;
}

void Animation::Stop()
{
    for (const auto& state : m_States)
        state->Stop();
    m_Queue.clear();
}

// Sets the times only. Nothing is sampled here, so the objects keep their pose until the next
// sample.
void Animation::Rewind()
{
    for (const auto& state : m_States)
        state->SetTime(0.0);
}

// Writes the pose for the current state times without advancing them. Dirty bits are collected
// from every state, including those that do not play, since a change to any of them can call for a
// rebind or a new sort.
void Animation::Sample()
{
    bool any = false;
    for (const auto& state : m_States)
    {
        m_DirtyMask |= state->TakeDirtyMask();
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > kWeightEpsilon)
            any = true;
    }
    if (any)
        SampleAndApply();
}

bool Animation::IsPlaying()
{
    for (const auto& state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    BuildStatesIfNeeded();
    for (const auto& state : m_States)
        if (state->GetName() == name && state->GetEnabled())
            return true;
    // Queued clones count for the name they were cloned from: an enabled "Run - Queued Clone"
    // makes "Run" report as playing.
    for (const auto& state : m_States)
        if (state->HasFlag(AnimationState::kIsClone) && state->GetParentName() == name && state->GetEnabled())
            return true;
    return false;
}

AnimationState* Animation::GetState(const std::string& name)
{
    return FindStateByName(name, false);
}

// Indices follow m_States, which SortStates reorders and which grows and shrinks with queued
// clones, so an index should not be kept across an update.
AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    BuildStatesIfNeeded();
    SK_REFUSE_IF(index < 0 || index >= int32_t(m_States.size()), nullptr, "Animation State out of bounds!");
    return m_States[index].get();
}

int32_t Animation::GetStateCount()
{
    BuildStatesIfNeeded();
    return int32_t(m_States.size());
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName, int32_t firstFrame,
                        int32_t lastFrame, bool addLoopFrame)
{
    clip = CheckLegacyClip(clip, *this);
    if (clip == nullptr)
        return;
    // INT32_MIN and INT32_MAX mark an open start and end. Giving either a real frame, or asking
    // for a loop frame, means the keys change and a copy is needed.
    const bool needsCopy = addLoopFrame || firstFrame != INT32_MIN || lastFrame != INT32_MAX;
    // Renaming or cutting works on a copy, so the caller's clip stays as it was. If neither is
    // asked for, the given clip is listed directly and is not owned.
    if (needsCopy || newName != clip->GetName())
    {
        AnimationClip* copy = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        CopySerialized(*clip, *copy);
        copy->SetName(newName.c_str());
        if (needsCopy)
        {
            // Frames become seconds by the clip's sample rate, or by 60 if that is not positive.
            // Frames 15 to 45 at rate 30 give 0.5 to 1.5 seconds.
            const float rate = clip->GetSampleRate() > 0.0f ? clip->GetSampleRate() : 60.0f;
            const float start = firstFrame == INT32_MIN ? -INFINITY : float(firstFrame) / rate;
            const float stop = lastFrame == INT32_MAX ? INFINITY : float(lastFrame) / rate;
            CutAnimationClip(*copy, start, stop, addLoopFrame);
        }
        // Noted for CleanupBeforeDestroy, which destroys these copies together with the component.
        m_OwnedClips.push_back(copy->GetInstanceID());
        clip = copy;
    }
    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* listed = entry.Dereference();
        if (listed != nullptr && newName == listed->GetName())
        {
            // A clip of the same name is replaced in its place, so the list keeps one entry for
            // that name and its order.
            entry = PPtr<AnimationClip>(clip->GetInstanceID());
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    // If the states are not built yet there is nothing to do, as the first build reads the updated
    // list. Otherwise the old state of this name is deleted and a fresh one takes over, so time,
    // weight and layer set on the old state are not carried across.
    if (!m_States.empty())
    {
        m_DirtyMask |= AnimationState::kDirtyRebind;
        for (size_t i = 0; i < m_States.size(); ++i)
            if (m_States[i]->GetName() == newName)
            {
                DeleteState(i);
                break;
            }
        auto state = std::make_unique<AnimationState>();
        state->Init(newName, clip, GetTimeNow(), clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode,
                    false);
        m_States.push_back(std::move(state));
    }
}

void Animation::RemoveClip(AnimationClip* clip)
{
    bool erased = false;
    // Walks backwards so that erasing an entry does not shift those still to be visited. A clip
    // listed several times is removed completely, and a null clip matches nothing.
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (clip != nullptr && m_Animations[i].Dereference() == clip)
        {
            m_Animations.erase(m_Animations.begin() + i);
            erased = true;
        }
    if (!erased)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetClip() == clip)
            DeleteState(i);
    m_DirtyMask |= AnimationState::kDirtyRebind;
}

void Animation::RemoveClip(const std::string& name)
{
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* listed = m_Animations[i].Dereference();
        if (listed != nullptr && name == listed->GetName())
        {
            m_Animations.erase(m_Animations.begin() + i);
            erased = true;
        }
    }
    if (!erased)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetName() == name)
            DeleteState(i);
    m_DirtyMask |= AnimationState::kDirtyRebind;
}

// Overrides the mode of every existing state, including those that took theirs from the clip. For
// states built later, this value serves only where the clip has no mode of its own.
void Animation::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    for (const auto& state : m_States)
        state->SetWrapMode(mode);
}

// Not a plain query: it builds the states if they are missing, so that a component with clips does
// not look empty.
bool Animation::WantsUpdate()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
        return false;
    if (m_CullingType == 1 && !m_Visible)
        return false;
    BuildStatesIfNeeded();
    return !m_States.empty();
}

// Advances the states, starts queued ones whose turn has come, then samples and writes the pose.
// State updates and sampling can run script code that removes states or destroys this component,
// which shapes most of the steps below.
void Animation::UpdateAnimation(double time)
{
    // Kept in a local because the checks for the component's own destruction must not read a
    // member of an object that may be gone.
    const int32_t selfID = GetInstanceID();
    m_CurrentTime = time;
    ++m_UpdateDepth;
    bool playing = false;
    ScratchList<uint32_t, 16> stopped;
    // Walk by serial: handlers may add or remove states during a state's update.
    ScratchList<uint32_t, 32> serials;
    for (const auto& state : m_States)
        serials.push_back(state->GetSerial());
    for (uint32_t serial : serials)
    {
        AnimationState* state = FindStateBySerial(serial);
        if (state == nullptr)
            continue;
        if (state->GetEnabled())
        {
            const bool didStop = state->Update(time, *this);
            // The component was destroyed during the state's update. Returning without touching
            // any member is the only option left, so the depth counter is not restored either.
            if (Object::IDToPointer(selfID) != this)
                return;
            // The handler may have deleted this state, so the pointer is fetched again before use.
            state = FindStateBySerial(serial);
            if (state == nullptr)
                continue;
            // Serials are noted instead of pointers, as later states and the queue can still
            // delete this one. A state about to be deleted is not noted and gets no final sample.
            if (didStop && !state->HasFlag(AnimationState::kDeleteAtNextUpdate))
                stopped.push_back(serial);
        }
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > kWeightEpsilon)
            playing = true;
        // Has to come before the deletion below, after which the state's bits could no longer be
        // collected.
        m_DirtyMask |= state->TakeDirtyMask();
        if (state->HasFlag(AnimationState::kDeleteAtNextUpdate))
        {
            // The index is searched for only now, because updates may have shifted the list since
            // the walk began.
            for (size_t i = 0; i < m_States.size(); ++i)
                if (m_States[i].get() == state)
                {
                    DeleteState(i);
                    break;
                }
        }
    }
    if (ProcessQueue())
        playing = true;

    ScratchList<AnimationState*, 16> finals;
    for (uint32_t serial : stopped)
        if (AnimationState* state = FindStateBySerial(serial))
            finals.push_back(state);
    // States that ended in this pass are sampled once more at their exact final time; otherwise
    // the pose would stay wherever the previous update left it.
    if (!finals.empty())
    {
        ScratchList<float, 16> wrapped;
        for (AnimationState* state : finals)
        {
            wrapped.push_back(state->GetWrappedTime());
            state->SetSavedWeight(state->GetWeight());
            state->SetWrappedTime(state->GetFinalWrappedTime());
            // Just above kWeightEpsilon, so the state still qualifies. If it alone feeds a curve,
            // BlendAndWrite divides by the total of 0.0001001 and the end pose is written in full.
            // Beside a state of weight 1 on the same layer its share is about 0.01 percent and
            // does not show.
            state->SetWeight(0.0001001f);
            state->SetFlag(AnimationState::kEnabled, true);
        }
        // False means the component no longer exists, so the states must not be restored. If
        // script code merely removes a state during the sample, its pointer in finals stays good:
        // the depth is above zero and DeleteState parks it in m_Removed.
        if (!SampleAndApply())
            return;
        for (size_t i = 0; i < finals.size(); ++i)
        {
            finals[i]->SetWrappedTime(wrapped[i]);
            finals[i]->SetWeight(finals[i]->GetSavedWeight());
            finals[i]->SetFlag(AnimationState::kEnabled, false);
        }
    }
    else if (playing && !SampleAndApply())
        return;
    --m_UpdateDepth;
    // A nested update must leave the parked states alone, since the outer one may still hold
    // pointers to them.
    if (m_UpdateDepth == 0)
        m_Removed.clear();
}

bool Animation::ProcessQueue()
{
    bool started = false;
    double allLeft = -1.0;
    double layerLeft = -1.0;
    int32_t cachedLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied, because the entry is erased from the queue before its values are passed on.
        const QueuedEntry entry = m_Queue[i];
        const bool all = entry.playMode == kStopAll;
        const int32_t layer = entry.state->GetLayer();
        // The remaining times are cached between entries. They are computed again when the layer
        // changes or when -1 marks them as out of date.
        if (allLeft < 0.0 || layerLeft < 0.0 || cachedLayer != layer)
        {
            allLeft = 0.0;
            layerLeft = 0.0;
            cachedLayer = layer;
            for (const auto& state : m_States)
            {
                if (!state->GetEnabled())
                    continue;
                const double left =
                    state->GetWrapMode() >= 2 ? INFINITY : state->GetLength() - state->GetTime();
                allLeft = std::max(allLeft, left);
                if (state->GetLayer() == layer)
                    layerLeft = std::max(layerLeft, left);
            }
        }
        const double left = all ? allLeft : layerLeft;
        if (entry.fadeLength >= left)
        {
            m_Queue.erase(m_Queue.begin() + i);
            CrossFadeCore(*entry.state, entry.fadeLength, entry.playMode, false);
            started = true;
            // The start has enabled a state and changed others, so the times must be measured
            // again for the next entry.
            allLeft = layerLeft = -1.0;
        }
        else
            ++i;
    }
    return started;
}

// Higher layers come first, and BlendAndWrite depends on that: it takes each layer as one unbroken
// run and hands what is left to the next. Names break ties. Each state carries its own curve
// tables, so sorting needs no rebind.
void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(),
              [](const auto& a, const auto& b)
              {
                  if (a->GetLayer() != b->GetLayer())
                      return a->GetLayer() > b->GetLayer();
                  return a->GetName() > b->GetName();
              });
    m_DirtyMask &= ~AnimationState::kDirtyLayer;
}

// The states keep their old curve pointers, which is why the rebind flag must be set here:
// SampleAndApply then rebuilds them before they are read again.
void Animation::FreeBoundCurves()
{
    m_Bound.clear();
    m_Targets.clear();
    m_AffectedTransforms.clear();
    m_DirtyMask |= AnimationState::kDirtyRebind;
}

// Binds a property of a component beside the target transform. The registered bindings are tried
// in order, and the first that accepts both the attribute and a float value wins; if none does, a
// plain serialized field is tried. On failure the target stays null, which the writers treat as
// unbound.
void Animation::BindCustom(Transform& target, int32_t classID, const std::string& attribute,
                           BoundCurve& bound)
{
    const MotrixAnimation* module = GetMotrixAnimation();
    const RTTI* type = Object::ClassIDToRTTI(classID);
    GameObject* owner = target.GetGameObjectPtr();
    if (module == nullptr || type == nullptr || owner == nullptr)
        return;
    Vexel::Component* component = owner->QueryComponentByType(*type);
    if (component == nullptr)
        return;
    for (size_t i = 0; i < module->GetBindingCount(); ++i)
    {
        const MotrixAnimation::Registration entry = module->GetBindingAt(i);
        const RTTI* bindingType = Object::ClassIDToRTTI(entry.typeID);
        if (entry.binding == nullptr || bindingType == nullptr ||
            !component->GetType()->IsDerivedFrom(*bindingType))
            continue;
        GenericBinding binding;
        if (entry.binding->GenerateBinding(attribute.c_str(), false, binding) == 0)
            continue;
        int32_t index = -1;
        if (entry.binding->BindValue(*component, binding, index) != kAnimationFloatBindingType)
            continue;
        bound.kind = kBindCustom;
        bound.target = component;
        bound.custom = entry.binding;
        bound.customCurve.customIndex = index;
        bound.customCurve.attribute = binding.attribute;
        bound.customCurve.isPPtrCurve = false;
        bound.customCurve.targetObject = component;
        return;
    }
    if (BindField(*component, attribute, bound))
        bound.target = component;
}

// Binds a script property either through a custom binding or as the direct address of the field.
// The path in the key is empty because the target transform has already been found.
void Animation::BindScript(Transform& target, int32_t script, const std::string& attribute, BoundCurve& bound)
{
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return;
    AnimatedPropertyKey key;
    MakeAnimatedPropertyKey("", ClassID::CilBehaviour, script, attribute.c_str(), false, key);
    BoundProperty property;
    const int32_t valueClass = BindAnimatedProperty(*registry, key, target, property);
    // Only float and bool values can be fed by a blended float curve, so every other kind is left
    // unbound.
    if (property.target == nullptr ||
        (valueClass != kAnimatedFloatValueClass && valueClass != kAnimatedBoolValueClass))
        return;
    bound.target = property.target;
    if (property.customBinding != nullptr)
    {
        bound.kind = kBindCustom;
        bound.custom = property.customBinding;
        bound.customCurve.customIndex = property.customIndex;
        bound.customCurve.attribute = property.attribute;
        bound.customCurve.isPPtrCurve = false;
        bound.customCurve.targetObject = property.target;
        return;
    }
    bound.kind = valueClass == kAnimatedFloatValueClass ? kBindFloatField : kBindBoolField;
    bound.scriptField = property.valueAddress;
    // The address is good only for this script instance. WriteFloat compares the instance before
    // each write and asks for a rebind when it has changed.
    bound.scriptInstance = property.target->GetCachedScriptingObject();
}

bool Animation::BindField(Object& object, const std::string& attribute, BoundCurve& bound)
{
    // Building the layout of the whole object for one field is costly, which is why it is done
    // while binding and only the offset is kept for later writes.
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree);
    const TypeTreeIterator field = tree.Root().FindChild(attribute.c_str());
    // Only direct scalar fields can be bound; a field with children is a structure or an array.
    if (field.IsNull() || field.Children())
        return false;
    // Negative offsets are unrecorded (-1) or lie in a script's data (bit 31).
    const int32_t offset = field.GetByteOffset();
    if (offset < 0)
        return false;
    const std::string type = field.Type();
    if (type == "float")
        bound.kind = kBindFloatField;
    else if (type == "bool")
        bound.kind = kBindBoolField;
    else
        return false;
    // Counted in bytes from the start of the object, to which WriteFloat adds it.
    bound.fieldOffset = offset;
    return true;
}

// Works in three steps: collect the distinct properties of all clips, find the object behind each,
// then record per state which of its curves feeds which slot. Slots are shared by all states, so
// one index in m_Bound, curveMap and curvePointers means the same property.
void Animation::Rebind()
{
    m_Bound.clear();
    m_Targets.clear();
    m_AffectedTransforms.clear();
    m_TransformChangedMask = 0;
    // Cleared before the root is checked. Without a root m_Bound stays empty and SampleAndApply
    // writes nothing.
    m_DirtyMask &= ~AnimationState::kDirtyRebind;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root == nullptr)
        return;
    std::unordered_map<CurveIdentity, int32_t, CurveIdentityHash> identities;
    std::vector<CurveIdentity> order;
    for (const auto& state : m_States)
        if (AnimationClip* clip = state->GetClip())
            ForEachCurveIdentity(*clip,
                                 [&](CurveIdentity identity, int32_t, bool)
                                 {
                                     // The size is read before the push, so the number stored
                                     // equals the position the identity gets in the list. A
                                     // property met again in another clip keeps its first slot.
                                     if (identities.emplace(identity, int32_t(order.size())).second)
                                         order.push_back(std::move(identity));
                                 });
    m_Bound.resize(order.size());
    std::unordered_map<Transform*, size_t> markIndex;
    std::vector<char> marked;
    std::unordered_set<Object*> seenTargets;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const CurveIdentity& identity = order[i];
        Transform* target = FindRelativeTransformWithPath(*root, identity.path.c_str(), false);
        BoundCurve& bound = m_Bound[i];
        // A path that leads nowhere leaves its slot unbound instead of removing it, so the slot
        // numbers still match the identities.
        if (target == nullptr)
            continue;
        if (identity.classID == 4)
        {
            if (identity.attribute == "m_LocalPosition")
                bound.kind = kBindPosition;
            else if (identity.attribute == "m_LocalRotation")
                bound.kind = kBindRotation;
            else if (identity.attribute == "m_LocalScale")
                bound.kind = kBindScale;
            else if (identity.attribute == "m_LocalEuler")
                bound.kind = kBindEuler;
            else if (BindField(*target, identity.attribute, bound))
                bound.target = target;
            // Range tests like this one rely on position, rotation, scale and Euler staying
            // adjacent in the enumeration, with position first and Euler last.
            if (bound.kind >= kBindPosition && bound.kind <= kBindEuler)
            {
                m_TransformChangedMask |= bound.kind == kBindPosition ? kTransformChangedPosition
                                          : bound.kind == kBindScale  ? kTransformChangedScale
                                                                      : kTransformChangedRotation;
                bound.target = target;
                if (markIndex.emplace(target, marked.size()).second)
                    marked.push_back(1);
            }
        }
        else if (identity.classID == 1 && identity.attribute == "m_IsActive")
        {
            bound.kind = kBindActive;
            bound.target = target->GetGameObjectPtr();
        }
        else if (identity.classID == 1)
        {
            if (GameObject* owner = target->GetGameObjectPtr();
                owner != nullptr && BindField(*owner, identity.attribute, bound))
                bound.target = owner;
        }
        else if (identity.classID == ClassID::Material)
        {
            GameObject* owner = target->GetGameObjectPtr();
            Renderer* renderer = owner != nullptr ? owner->QueryComponent<Renderer>() : nullptr;
            if (renderer != nullptr &&
                ParseMaterialProperty(identity.attribute, bound.kind, bound.materialIndex, bound.propertyID,
                                      bound.component))
                bound.target = renderer;
            else
                bound.kind = kUnbound;
        }
        else if (identity.classID == ClassID::CilBehaviour && identity.script != 0)
            BindScript(*target, identity.script, identity.attribute, bound);
        else
            BindCustom(*target, identity.classID, identity.attribute, bound);
        if (bound.target != nullptr)
        {
            bound.targetInstanceID = bound.target->GetInstanceID();
            // Objects driven by several curves are listed once, which keeps the liveness check at
            // the start of each sample short.
            if (seenTargets.insert(bound.target).second)
                m_Targets.push_back({bound.target, bound.targetInstanceID});
        }
    }
    CollectDepthFirst(*root, marked, markIndex, m_AffectedTransforms);
    for (const auto& state : m_States)
    {
        state->curveMap.clear();
        // Entries hold the flat curve number plus one, so that 0 can mean no curve. Flat curve 4
        // is stored as 5, and ApplyAdditive subtracts the one again.
        state->curveMap.resize_initialized(m_Bound.size(), 0);
        state->curvePointers.clear();
        state->curvePointers.resize_initialized(m_Bound.size(), nullptr);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        ForEachCurveIdentity(*clip,
                             [&](const CurveIdentity& identity, int32_t flat, bool)
                             {
                                 if (!ClipCurveIsValid(*clip, flat))
                                     return;
                                 auto found = identities.find(identity);
                                 if (found == identities.end())
                                     return;
                                 const BoundCurve& bound = m_Bound[found->second];
                                 // The state's own selection of transforms is applied here, so a
                                 // transform it leaves out costs nothing at blend time. A change
                                 // to that selection takes effect only with a new rebind.
                                 if (bound.kind >= kBindPosition && bound.kind <= kBindEuler &&
                                     !state->ShouldMixTransform(*static_cast<Transform*>(bound.target)))
                                     return;
                                 // A float curve named like a transform property feeds nothing.
                                 const CurveRef ref = ResolveCurve(*clip, flat);
                                 const CurveType expected = bound.kind == kBindRotation   ? kCurveRotation
                                                            : bound.kind == kBindEuler    ? kCurveEuler
                                                            : bound.kind == kBindPosition ? kCurvePosition
                                                            : bound.kind == kBindScale    ? kCurveScale
                                                                                          : kCurveFloat;
                                 // The pointer is stored untyped and BlendAndWrite casts it by the
                                 // slot's kind, so a curve of another type must not get through.
                                 if (ref.type != expected)
                                     return;
                                 state->curveMap[found->second] = flat + 1;
                                 state->curvePointers[found->second] = CurvePointer(*clip, ref);
                             });
    }
}

// Writes one pose: check the targets, rebind and sort if needed, blend the normal states, add the
// additive ones, then send the notifications. False means that this component was destroyed on the
// way, and the caller must not touch it again.
bool Animation::SampleAndApply()
{
    // Each distinct target once (a transform with several curves is checked once).
    for (const BoundTarget& target : m_Targets)
        if (Object::IDToPointer(target.instanceID) != target.object)
        {
            // Must come before the rebind test, since it sets the flag that the test reads. One
            // dead target is enough to bind everything again.
            FreeBoundCurves();
            break;
        }
    for (const auto& state : m_States)
        m_DirtyMask |= state->TakeDirtyMask();
    if ((m_DirtyMask & AnimationState::kDirtyRebind) != 0)
        Rebind();
    if ((m_DirtyMask & AnimationState::kDirtyLayer) != 0)
        SortStates();
    if (m_Bound.empty())
        return true;
    m_PendingActivations.clear();
    m_WrittenFieldObjects.clear();
    BlendAndWrite();
    // Needs the blended pose to be in the transforms already, because it reads them and adds to
    // what it finds.
    ApplyAdditive();
    if (!SendTransformChanges())
        return false;
    if (m_PendingActivations.empty() && m_WrittenFieldObjects.empty())
        return true;
    // Telling objects of their written fields and activation run script code (Awake, OnEnable),
    // which may change or destroy anything: this comes last, with every object looked up again.
    std::vector<int32_t> written;
    // Moved to locals because the loops go on even if script code destroys this component halfway,
    // when its members would be gone.
    written.swap(m_WrittenFieldObjects);
    std::vector<std::pair<int32_t, bool>> activations;
    activations.swap(m_PendingActivations);
    const int32_t selfID = GetInstanceID();
    constexpr int32_t kAwakeFromLoadAnimatedFields = 16;
    for (int32_t instanceID : written)
        if (Object* object = Object::IDToPointer(instanceID))
            object->AwakeFromLoad(kAwakeFromLoadAnimatedFields);
    for (const auto& [instanceID, active] : activations)
    {
        GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(instanceID));
        // Objects already in the wanted state are skipped, so a steady curve does not call
        // SetActive on every sample.
        if (gameObject != nullptr && gameObject->IsSelfActive() != active)
            gameObject->SetActive(active);
    }
    return Object::IDToPointer(selfID) == this;
}

// The pose was written silently; this sends one message per transform after all values are in
// place, parents before children. All transforms get the same bits, gathered over every bound
// transform curve.
bool Animation::SendTransformChanges()
{
    if (m_AffectedTransforms.empty())
        return true;
    // The transforms were checked before the sample and no script ran since; the messages go to
    // components, so each transform is looked up again before its turn.
    const uint32_t bits = m_TransformChangedMask | (m_AnimatePhysics ? kTransformChangedAnimation : 0u);
    std::vector<std::pair<Transform*, int32_t>> affected;
    affected.reserve(m_AffectedTransforms.size());
    for (Transform* transform : m_AffectedTransforms)
        affected.emplace_back(transform, transform->GetInstanceID());
    const int32_t selfID = GetInstanceID();
    for (const auto& [transform, instanceID] : affected)
        if (Object::IDToPointer(instanceID) == transform)
            SendTransformChanged(*transform, bits);
    return Object::IDToPointer(selfID) == this;
}

void Animation::BlendAndWrite()
{
    const size_t stateCount = m_States.size();
    ScratchList<float, 32> weightList;
    weightList.resize(stateCount, 0.0f);
    ScratchList<char, 32> contributeList;
    contributeList.resize(stateCount, 0);
    ScratchList<char, 32> qualifyList;
    qualifyList.resize(stateCount, 0);
    ScratchList<float, 32> timeList;
    timeList.resize(stateCount, 0.0f);
    ScratchList<void* const*, 32> pointerList;
    pointerList.resize(stateCount, nullptr);
    // Plain pointers for the inner loops. They are taken after the lists have reached their final
    // size, as a later growth could move the storage.
    float* weights = weightList.begin();
    char* contributes = contributeList.begin();
    char* qualifies = qualifyList.begin();
    float* times = timeList.begin();
    void* const** pointers = pointerList.begin();
    for (size_t j = 0; j < stateCount; ++j)
    {
        const AnimationState& state = *m_States[j];
        qualifies[j] = state.GetClip() != nullptr && state.GetEnabled() &&
                       state.GetWeight() > kWeightEpsilon && state.GetBlendMode() == 0 &&
                       state.curvePointers.size() == m_Bound.size();
        // Times and curve pointers are read once per state, since the loops below go over every
        // state for every curve. States with additive blend mode do not qualify and are left to
        // ApplyAdditive.
        times[j] = state.GetWrappedTime();
        pointers[j] = state.curvePointers.data();
    }
    // Consecutive curves fed by the same states share their weights (states beyond 32 always
    // recompute).
    const bool maskable = stateCount <= 32;
    // All bits set can never equal a mask of at most 32 states, so the first curve always computes
    // its weights.
    uint64_t previousMask = ~uint64_t(0);
    float scale = 0.0f;
    bool any = false;
    for (size_t curve = 0; curve < m_Bound.size(); ++curve)
    {
        const BoundCurve& bound = m_Bound[curve];
        if (bound.kind == kUnbound || bound.target == nullptr)
            continue;
        uint64_t mask = 0;
        for (size_t j = 0; j < stateCount; ++j)
        {
            contributes[j] = qualifies[j] && pointers[j][curve] != nullptr;
            if (contributes[j] && maskable)
                mask |= uint64_t(1) << j;
        }
        if (!maskable || mask != previousMask)
        {
            previousMask = mask;
            // Per-layer weights: higher layers first, each layer's share scaled to at most 1.
            float remaining = 1.0f;
            float total = 0.0f;
            any = false;
            for (size_t i = 0; i < stateCount;)
            {
                const int32_t layer = m_States[i]->GetLayer();
                size_t end = i;
                float sum = 0.0f;
                for (; end < stateCount && m_States[end]->GetLayer() == layer; ++end)
                    if (contributes[end])
                        sum += m_States[end]->GetWeight();
                if (sum > 0.0f)
                {
                    // A layer whose weights sum to more than 1 is scaled down to the share it may
                    // use; a smaller sum is left as it is. With 0.25 on the top layer and 0.5 and
                    // 1.0 below, the top state gets 0.25 and leaves 0.75. The lower sum is 1.5,
                    // the factor 0.5, and its states get 0.25 and 0.5, which makes a total of 1.
                    const float factor = remaining / std::max(sum, 1.0f);
                    for (size_t j = i; j < end; ++j)
                        if (contributes[j])
                        {
                            weights[j] = m_States[j]->GetWeight() * factor;
                            total += weights[j];
                            any = true;
                        }
                    // A layer whose sum reaches 1 leaves nothing for those below, and the clamp
                    // stops a larger sum from giving them a negative share.
                    remaining = std::max(0.0f, remaining * (1.0f - sum));
                }
                i = end;
            }
            // Brings the shares up to a total of 1. A single state of weight 0.3 is therefore
            // written in full and is not mixed with the value the object had before.
            scale = total > kWeightEpsilon ? 1.0f / total : 0.0f;
        }
        if (!any)
            continue;
        switch (bound.kind)
        {
        case kBindPosition:
        case kBindScale:
        {
            Vector3f value(0.0f, 0.0f, 0.0f);
            for (size_t j = 0; j < stateCount; ++j)
                if (contributes[j])
                {
                    auto* sampled = static_cast<AnimationCurveVec3*>(pointers[j][curve]);
                    value += sampled->EvaluateClamp(times[j]) * (weights[j] * scale);
                }
            Transform& transform = *static_cast<Transform*>(bound.target);
            if (bound.kind == kBindPosition)
                SetLocalPositionSilently(transform, value);
            else
                SetLocalScaleSilently(transform, value);
            break;
        }
        case kBindRotation:
        case kBindEuler:
        {
            Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
            for (size_t j = 0; j < stateCount; ++j)
                if (contributes[j])
                {
                    const Quaternionf q =
                        bound.kind == kBindRotation
                            ? static_cast<AnimationCurveQuat*>(pointers[j][curve])->EvaluateClamp(times[j])
                            : EulerDegreesToQuaternion(static_cast<AnimationCurveVec3*>(pointers[j][curve])
                                                           ->EvaluateClamp(times[j]));
                    const float w = weights[j] * scale;
                    // A quaternion and its negative are the same rotation. One that points away
                    // from the sum so far is negated, otherwise the two would cancel and the blend
                    // would take the long way round. The sum starts at zero, so the first one is
                    // added unchanged.
                    sum += Dot(sum, q) < 0.0f ? q * -w : q * w;
                }
            const float length = std::sqrt(Dot(sum, sum));
            SetLocalRotationSilently(*static_cast<Transform*>(bound.target),
                                     length < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)
                                                    : sum * (1.0f / length));
            break;
        }
        default:
        {
            float value = 0.0f;
            for (size_t j = 0; j < stateCount; ++j)
                if (contributes[j])
                {
                    value += static_cast<AnimationCurve*>(pointers[j][curve])->EvaluateClamp(times[j]) *
                             weights[j] * scale;
                }
            WriteFloat(bound, value);
            break;
        }
        }
    }
}

// Sends a blended float to whatever the slot is bound to. Values of magnitude above 0.001 count as
// true for bools and activation, so a half-blended 0.5 already switches on.
void Animation::WriteFloat(const BoundCurve& bound, float value)
{
    switch (bound.kind)
    {
    case kBindActive:
        // Only recorded: activation runs script code, which must not happen while the bound curves
        // are being walked. SampleAndApply carries it out at the end.
        m_PendingActivations.emplace_back(bound.targetInstanceID, std::fabs(value) > 0.001f);
        break;
    case kBindMaterialFloat:
    case kBindMaterialVector:
    case kBindMaterialScaleOffset:
    {
        Renderer& renderer = *static_cast<Renderer*>(bound.target);
        // Checked on each write, because the renderer's material list may have become shorter
        // since the binding.
        if (bound.materialIndex >= renderer.GetMaterialCount())
            break;
        Material* material = renderer.GetInstantiatedMaterial(bound.materialIndex);
        if (material == nullptr)
            break;
        if (bound.kind == kBindMaterialFloat)
            material->SetFloat(bound.propertyID, value);
        else if (bound.kind == kBindMaterialVector)
            material->SetColorComponent(bound.propertyID, bound.component, value);
        else
            material->SetTextureScaleOffsetComponent(bound.propertyID, bound.component, value);
        break;
    }
    case kBindFloatField:
    case kBindBoolField:
    {
        char* field = reinterpret_cast<char*>(bound.target) + bound.fieldOffset;
        if (bound.scriptField != nullptr)
        {
            // A script component that runs another instance now is bound again at the next sample.
            if (bound.target->GetCachedScriptingObject() != bound.scriptInstance)
            {
                // The old address is not written to. The flag stays set after this sample and
                // makes the next one rebind.
                m_DirtyMask |= AnimationState::kDirtyRebind;
                break;
            }
            field = static_cast<char*>(bound.scriptField);
        }
        if (bound.kind == kBindFloatField)
            std::memcpy(field, &value, sizeof(float));
        else
            *reinterpret_cast<bool*>(field) = std::fabs(value) > 0.001f;
        // Compares with the last entry only, which is enough when fields of one object follow each
        // other. If they are interleaved with another object's, the object is listed and told more
        // than once.
        if (m_WrittenFieldObjects.empty() || m_WrittenFieldObjects.back() != bound.targetInstanceID)
            m_WrittenFieldObjects.push_back(bound.targetInstanceID);
        break;
    }
    case kBindCustom:
        bound.custom->SetFloatValue(bound.customCurve, value);
        break;
    default:
        break;
    }
}

// Adds, on top of the blended pose, how far each additive state has moved from its first key. Only
// transform curves take part, so additive states have no effect on float properties.
void Animation::ApplyAdditive()
{
    ScratchList<AnimationState*, 16> additive;
    for (const auto& state : m_States)
        if (state->GetBlendMode() == 1 && state->GetClip() != nullptr && state->GetEnabled() &&
            state->GetWeight() > kWeightEpsilon)
            additive.push_back(state.get());
    if (additive.empty())
        return;
    for (size_t curve = 0; curve < m_Bound.size(); ++curve)
    {
        const BoundCurve& bound = m_Bound[curve];
        if (bound.kind < kBindPosition || bound.kind > kBindEuler || bound.target == nullptr)
            continue;
        Transform& transform = *static_cast<Transform*>(bound.target);
        bool any = false;
        if (bound.kind == kBindPosition || bound.kind == kBindScale)
        {
            Vector3f current =
                bound.kind == kBindPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (AnimationState* state : additive)
            {
                if (curve >= state->curveMap.size() || state->curveMap[curve] == 0)
                    continue;
                // Additive weights are limited to 1 and are not normalised against each other, so
                // several states add up.
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                const CurveRef ref = ResolveCurve(*state->GetClip(), state->curveMap[curve] - 1);
                // The change since the first key is what counts, not the value itself. With x at 1
                // in the first key, 3 now and a weight of 0.5, the position moves by 1.
                current += (SampleVector(*state->GetClip(), ref, state->GetWrappedTime(), false) -
                            SampleVector(*state->GetClip(), ref, 0.0f, true)) *
                           w;
                any = true;
            }
            if (any)
            {
                if (bound.kind == kBindPosition)
                    SetLocalPositionSilently(transform, current);
                else
                    SetLocalScaleSilently(transform, current);
            }
            continue;
        }
        Quaternionf current = transform.GetLocalRotation();
        for (AnimationState* state : additive)
        {
            if (curve >= state->curveMap.size() || state->curveMap[curve] == 0)
                continue;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            const CurveRef ref = ResolveCurve(*state->GetClip(), state->curveMap[curve] - 1);
            // The rotation that leads from the first key to the current pose, expressed in the
            // first key's frame.
            Quaternionf d = Inverse(SampleRotation(*state->GetClip(), ref, 0.0f, true)) *
                            SampleRotation(*state->GetClip(), ref, state->GetWrappedTime(), false);
            // Picks the representation nearer to the identity, so that the scaling below follows
            // the shorter arc.
            if (d.w < 0.0f)
                d = d * -1.0f;
            // Mixes linearly between the identity and the change, then normalises. A quarter turn
            // about x, (0.707, 0, 0, 0.707), at weight 0.5 becomes (0.354, 0, 0, 0.854) and,
            // normalised, (0.383, 0, 0, 0.924), an eighth of a turn.
            Quaternionf scaled(w * d.x, w * d.y, w * d.z, 1.0f + w * (d.w - 1.0f));
            const float length = std::sqrt(Dot(scaled, scaled));
            scaled = length < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : scaled * (1.0f / length);
            // Multiplied on the right, so the change acts in the local frame of the pose so far.
            // Rotations do not commute, so the order of the states affects the result.
            current = current * scaled;
            any = true;
        }
        if (any)
        {
            // Normalised once more after the products, so that rounding errors do not build up in
            // the stored rotation.
            const float length = std::sqrt(Dot(current, current));
            SetLocalRotationSilently(transform, length < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)
                                                               : current * (1.0f / length));
        }
    }
}
