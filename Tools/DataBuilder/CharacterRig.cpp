// The game character's placeholder rig (PlayerDataBuilder.h): bones, three legacy clips with one
// event each, and the Animation component that holds them.
#include <initializer_list>
#include <utility>
#include <vector>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Frames per second stored on each clip. Key times are given in seconds and are not rounded to
// this rate: the middle of a 0.3 second clip is 0.15 seconds, which falls between frames 4 and 5.
constexpr float kRigSampleRate = 30.0f;

// Linear keys: each key's slopes point at its neighbours.
template <class T, class Curve>
void AddLinearKeys(Curve& curve, std::initializer_list<std::pair<float, T>> keys)
{
    // An initializer_list has no index operator but its elements are contiguous, so a pointer to
    // the first one lets each key read the neighbours on both sides.
    const std::pair<float, T>* points = keys.begin();
    const size_t count = keys.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The first key gets no inSlope and the last no outSlope below; those keep what the key's
        // constructor gave them. An empty list adds no key, and a single key gets neither slope.
        KeyframeTpl<T> key(points[i].first, points[i].second);
        // The slope is the change in value per second. In the run clip the hips go from (0, 1, 0)
        // to (0, 1.1, 1) in 0.5 seconds, so the difference (0, 0.1, 1) times 2 gives (0, 0.2, 2).
        // The next key's inSlope is the same value, which makes the segment straight. Times must
        // rise strictly from key to key, because two equal times would divide by zero.
        if (i + 1 < count)
            key.outSlope =
                (points[i + 1].second - points[i].second) * (1.0f / (points[i + 1].first - points[i].first));
        if (i > 0)
            key.inSlope =
                (points[i].second - points[i - 1].second) * (1.0f / (points[i].first - points[i - 1].first));
        curve.AddKey(key);
    }
}

// Gives an empty clip with its name, wrap mode and sample rate; the caller adds curves and events
// and then calls NotifyUsers. Returns null when the clip object cannot be produced, so callers
// test the result before adding curves. The clip belongs to the caller, which has to destroy it.
AnimationClip* MakeLegacyClip(const char* name, int32_t wrapMode)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    clip->m_Legacy = true;
    clip->m_WrapMode = wrapMode;
    clip->SetSampleRate(kRigSampleRate);
    return clip;
}

// Adds one position curve for the bone at `path`. The path is the chain of object names below the
// object with the Animation component, joined by slashes, so it must match the names given to
// MakeBone: renaming "Spine" there would leave "Hips/Spine" without a target. The values are local
// positions and replace the bone's resting one.
void AddPosition(AnimationClip& clip, const char* path,
                 std::initializer_list<std::pair<float, Vector3f>> keys)
{
    Vector3Curve curve;
    curve.path = path;
    AddLinearKeys<Vector3f>(curve.curve, keys);
    clip.m_PositionCurves.push_back(curve);
}

// Works as AddPosition does, but for Euler angles in degrees. Each axis is interpolated as a plain
// number, so keys of 0, 180 and 360 keep turning the same way: over 0.8 seconds both segments have
// a slope of 450 degrees per second. Stored as rotations, the first and last of those keys would
// be the same pose.
void AddEuler(AnimationClip& clip, const char* path, std::initializer_list<std::pair<float, Vector3f>> keys)
{
    Vector3Curve curve;
    curve.path = path;
    AddLinearKeys<Vector3f>(curve.curve, keys);
    clip.m_EulerCurves.push_back(curve);
}

// The time is in seconds from the clip's start, on the same scale as the curve keys. The function
// name and the float are what the event carries; members not set here keep their defaults.
void AddEvent(AnimationClip& clip, float time, const char* function, float floatParameter = 0.0f)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    event.floatParameter = floatParameter;
    clip.AddEvent(event);
}

// Returns null, with nothing left behind, when the object cannot be made. The name matters beyond
// display, since curve paths find the bone by it.
GameObject* MakeBone(const char* name, Transform* parent, const Vector3f& position)
{
    GameObject* bone = CreateGameObject(name, "Transform", nullptr);
    if (bone == nullptr)
        return nullptr;
    if (parent != nullptr)
        SetParent(*bone->GetTransform(), parent, kSetParentKeepLocal);
    // Set after parenting, so the position counts from the parent. The head's 0.5 adds to the
    // spine's 0.4 and the hips' 1, which puts it 1.9 above the root.
    SetLocalPosition(*bone->GetTransform(), position);
    return bone;
}
} // namespace

// Makes all the objects first, checks them once, and only then fills the clips, so a failure has a
// single way out. On false `out` is empty and nothing made here is left alive.
bool MakeCharacterRig(CharacterRig& out)
{
    // This only forgets what `out` held and destroys nothing. A rig still in it has to go through
    // DestroyCharacterRig before this call, or its objects lose their last pointers here.
    out = CharacterRig{};
    out.root = MakeBone("Character", nullptr, Vector3f(0, 0, 0));
    // Each bone is made only if its parent exists, so one failure leaves null in every bone after
    // it.
    GameObject* hips =
        out.root != nullptr ? MakeBone("Hips", out.root->GetTransform(), Vector3f(0, 1, 0)) : nullptr;
    GameObject* spine =
        hips != nullptr ? MakeBone("Spine", hips->GetTransform(), Vector3f(0, 0.4f, 0)) : nullptr;
    GameObject* head =
        spine != nullptr ? MakeBone("Head", spine->GetTransform(), Vector3f(0, 0.5f, 0)) : nullptr;
    out.run = MakeLegacyClip("run", 2);
    out.jump = MakeLegacyClip("jump", 1);
    out.roll = MakeLegacyClip("roll", 1);
    // The component sits on the root, so curve paths start below it: "Hips", not "Character/Hips".
    out.animation = out.root != nullptr
                        ? static_cast<Animation*>(AddComponentUnchecked(*out.root, ClassID::Animation))
                        : nullptr;
    // A head proves that the root, hips and spine exist too, because each was needed to make the
    // next; the dereferences after this check rely on that.
    if (head == nullptr || out.run == nullptr || out.jump == nullptr || out.roll == nullptr ||
        out.animation == nullptr)
    {
        LogMessage("MakeCharacterRig: the transform, animation clip or animation class is missing", 0,
                   __FILE__, __LINE__, kLogModeError);
        // The rig may be half made at this point, which DestroyCharacterRig accepts: it skips the
        // null members.
        DestroyCharacterRig(out);
        return false;
    }
    // These three only point into the hierarchy under the root. They are destroyed with it and
    // must not be destroyed on their own.
    out.hips = hips->GetTransform();
    out.spine = spine->GetTransform();
    out.head = head->GetTransform();

    // The first key repeats the hips' resting position from MakeBone, so the clip starts without a
    // jump. It ends 2 units further along z after one second, so this clip carries the hips
    // forward, unlike the run clip of the game scene's model.
    AddPosition(*out.run, "Hips",
                {{0.0f, Vector3f(0, 1, 0)}, {0.5f, Vector3f(0, 1.1f, 1)}, {1.0f, Vector3f(0, 1, 2)}});
    AddEuler(*out.run, "Hips/Spine",
             {{0.0f, Vector3f(0, 0, 0)}, {0.5f, Vector3f(0, 15, 0)}, {1.0f, Vector3f(0, 0, 0)}});
    AddEvent(*out.run, 0.5f, kCharacterFootstepEvent);
    AddPosition(*out.jump, "Hips",
                {{0.0f, Vector3f(0, 1, 0)}, {0.3f, Vector3f(0, 1.6f, 0)}, {0.6f, Vector3f(0, 1.2f, 0)}});
    // The event shares its time with the key where the hips are highest, 1.6 at 0.3 seconds. If
    // that key moves, the event has to move with it.
    AddEvent(*out.jump, 0.3f, kCharacterApexEvent);
    AddPosition(*out.roll, "Hips",
                {{0.0f, Vector3f(0, 1, 0)}, {0.4f, Vector3f(0, 0.5f, 0)}, {0.8f, Vector3f(0, 1, 0)}});
    AddEuler(*out.roll, "Hips/Spine",
             {{0.0f, Vector3f(0, 0, 0)}, {0.4f, Vector3f(180, 0, 0)}, {0.8f, Vector3f(360, 0, 0)}});
    // The first 0.4 is the event's time, at the lowest point of the hips; the last is the float it
    // carries. They are separate values that happen to be equal.
    AddEvent(*out.roll, 0.4f, kCharacterRollEvent, 0.4f);
    for (AnimationClip* clip : {out.run, out.jump, out.roll})
    {
        // Called once the clip's curves and events are complete, before the component refers to
        // it.
        clip->NotifyUsers();
        // The component refers to the clips by instance id and does not own them, which is why the
        // rig keeps its own pointers for their destruction.
        out.animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    }
    // The default clip is also in the list above. With automatic play off the bones keep their
    // built pose until something starts a clip.
    out.animation->m_Animation = PPtr<AnimationClip>(out.run->GetInstanceID());
    out.animation->m_PlayAutomatically = false;
    return true;
}

// Takes a full, partial or empty rig. Clearing the members at the end makes a second call
// harmless, since it finds only nulls.
void DestroyCharacterRig(CharacterRig& rig)
{
    // Destroying the hierarchy takes the bones and the Animation component with it. The clips are
    // objects of their own outside the hierarchy, so they are destroyed one by one below.
    if (rig.root != nullptr)
        DestroyGameObjectHierarchy(*rig.root);
    for (AnimationClip* clip : {rig.run, rig.jump, rig.roll})
        if (clip != nullptr)
            DestroyObjectImmediate(clip);
    rig = CharacterRig{};
}

namespace
{
// One clip of the game scene's model: three linear keys each for the hips' position and the
// spine's Euler angles, at 0, half and the whole length.
struct ModelClipKeys
{
    const char* name;
    int32_t wrapMode;
    // In seconds. The three entries of `hips` and `spine` go to 0, half of this and this, so it
    // must be above zero for the slopes to be finite.
    float length;
    // Full local positions that already include the resting height, unlike the offsets in
    // FigureClipKeys.
    Vector3f hips[3];
    Vector3f spine[3];
};

constexpr float kModelHips = kGameSceneModelHipsHeight;
// The clips come back in the order of these rows. A row with wrap mode 2 ends on the pose it
// starts with, so repeating it shows no jump; keep that when changing one. In "run" the hips rise
// 0.5 in 0.3 seconds and fall back in the next 0.3.
const ModelClipKeys kGameSceneModelClipKeys[] = {
    {"stand", 2, 1.0f, {{0, kModelHips, 0}, {0, kModelHips, 0}, {0, kModelHips, 0}}, {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}}},
    {"run", 2, 0.6f, {{0, kModelHips, 0}, {0, kModelHips + 0.5f, 0}, {0, kModelHips, 0}},
     {{15, -15, 0}, {15, 15, 0}, {15, -15, 0}}},
    {"jump", 1, 0.5f, {{0, kModelHips, 0}, {0, kModelHips + 1.0f, 0}, {0, kModelHips + 0.6f, 0}},
     {{0, 0, 0}, {-20, 0, 0}, {-10, 0, 0}}},
    {"jumpShort", 1, 0.4f, {{0, kModelHips, 0}, {0, kModelHips + 0.6f, 0}, {0, kModelHips + 0.3f, 0}},
     {{0, 0, 0}, {-10, 0, 0}, {-5, 0, 0}}},
    {"jumpFollow", 2, 0.8f, {{0, kModelHips + 0.5f, 0}, {0, kModelHips + 0.7f, 0}, {0, kModelHips + 0.5f, 0}},
     {{-15, 0, 10}, {-15, 0, -10}, {-15, 0, 10}}},
    {"fallBegin", 1, 0.3f, {{0, kModelHips, 0}, {0, kModelHips + 0.3f, 0}, {0, kModelHips + 0.5f, 0}},
     {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
    {"fallFollow", 2, 0.6f, {{0, kModelHips + 0.5f, 0}, {0, kModelHips + 0.4f, 0}, {0, kModelHips + 0.5f, 0}},
     {{20, 0, 0}, {25, 0, 0}, {20, 0, 0}}},
    {"roll", 1, 0.6f, {{0, kModelHips, 0}, {0, kModelHips * 0.5f, 0}, {0, kModelHips, 0}},
     {{0, 0, 0}, {180, 0, 0}, {360, 0, 0}}},
    {"landing", 1, 0.3f, {{0, kModelHips, 0}, {0, kModelHips - 0.6f, 0}, {0, kModelHips, 0}},
     {{0, 0, 0}, {20, 0, 0}, {0, 0, 0}}},
    {"landingSoft", 1, 0.3f, {{0, kModelHips, 0}, {0, kModelHips - 0.3f, 0}, {0, kModelHips, 0}},
     {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}},
    {"landingHard", 1, 0.5f, {{0, kModelHips, 0}, {0, kModelHips - 1.2f, 0}, {0, kModelHips, 0}},
     {{0, 0, 0}, {35, 0, 0}, {0, 0, 0}}},
    {"laneLower", 1, 0.3f, {{0, kModelHips, 0}, {0, kModelHips + 0.2f, 0}, {0, kModelHips, 0}},
     {{10, 0, 0}, {10, 0, 20}, {10, 0, 0}}},
    {"laneHigher", 1, 0.3f, {{0, kModelHips, 0}, {0, kModelHips + 0.2f, 0}, {0, kModelHips, 0}},
     {{10, 0, 0}, {10, 0, -20}, {10, 0, 0}}},
    {"stop", 1, 0.5f, {{0, kModelHips, 0}, {0, kModelHips, 0}, {0, kModelHips, 0}},
     {{0, 0, 0}, {-30, 0, 0}, {-20, 0, 0}}},
};
} // namespace

// Returns one clip per table row, owned by the caller, or an empty vector on failure; a shorter
// list is not returned.
std::vector<AnimationClip*> MakeGameSceneModelClips()
{
    std::vector<AnimationClip*> clips;
    for (const ModelClipKeys& keys : kGameSceneModelClipKeys)
    {
        AnimationClip* clip = MakeLegacyClip(keys.name, keys.wrapMode);
        if (clip == nullptr)
        {
            LogMessage("MakeGameSceneModelClips: the animation clip class is missing", 0, __FILE__, __LINE__,
                       kLogModeError);
            // The clips made so far are known only to this local vector, so they are destroyed
            // before it goes away.
            for (AnimationClip* made : clips)
                DestroyObjectImmediate(made);
            return {};
        }
        const float half = keys.length * 0.5f;
        AddPosition(*clip, "Hips", {{0.0f, keys.hips[0]}, {half, keys.hips[1]}, {keys.length, keys.hips[2]}});
        AddEuler(*clip, "Hips/Spine",
                 {{0.0f, keys.spine[0]}, {half, keys.spine[1]}, {keys.length, keys.spine[2]}});
        clip->NotifyUsers();
        clips.push_back(clip);
    }
    return clips;
}

namespace
{
// One clip of the pursuer's figures: three linear keys each for the hips' offset from their rest
// height and the spine's Euler angles, at 0, half and the whole length.
struct FigureClipKeys
{
    const char* name;
    int32_t wrapMode;
    float length;
    // Offsets that MakeFigureClips adds to a resting height, so a table does not depend on how
    // tall its figure is.
    Vector3f hips[3];
    Vector3f spine[3];
};

const FigureClipKeys kPursuerFigureClipKeys[] = {
    {"chaseStart", 1, 0.8f, {{0, 0, 0}, {0, 0.3f, 0}, {0, 0, 0}}, {{0, 0, 0}, {20, 0, 0}, {10, 0, 0}}},
    {"chaseRun", 2, 0.5f, {{0, 0, 0}, {0, 0.6f, 0}, {0, 0, 0}}, {{20, -20, 0}, {20, 20, 0}, {20, -20, 0}}},
    {"chaseJump", 1, 0.6f, {{0, 0, 0}, {0, 1.2f, 0}, {0, 0.4f, 0}}, {{0, 0, 0}, {-25, 0, 0}, {-10, 0, 0}}},
    {"chaseLook", 1, 0.6f, {{0, 0, 0}, {0, 0.2f, 0}, {0, 0, 0}}, {{10, 0, 0}, {10, 40, 0}, {10, 0, 0}}},
    {"chaseRoll", 1, 0.6f, {{0, 0, 0}, {0, -1.5f, 0}, {0, 0, 0}}, {{0, 0, 0}, {180, 0, 0}, {360, 0, 0}}},
    {"chaseLeanLeft", 1, 0.3f, {{0, 0, 0}, {0, 0.2f, 0}, {0, 0, 0}}, {{15, 0, 0}, {15, 0, 25}, {15, 0, 0}}},
    {"chaseLeanRight", 1, 0.3f, {{0, 0, 0}, {0, 0.2f, 0}, {0, 0, 0}}, {{15, 0, 0}, {15, 0, -25}, {15, 0, 0}}},
    {"chaseStagger", 1, 0.5f, {{0, 0, 0}, {0, -0.5f, 0}, {0, 0, 0}}, {{0, 0, 0}, {-30, 0, 10}, {0, 0, 0}}},
    {"chaseAppear", 1, 0.7f, {{0, 0, 0}, {0, 0.8f, 0}, {0, 0, 0}}, {{30, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
    {"chaseGrab", 1, 0.8f, {{0, 0, 0}, {0, -0.3f, 0}, {0, -0.6f, 0}}, {{0, 0, 0}, {50, 0, 0}, {40, 0, 0}}},
    {"chaseCatchSlow", 1, 1.2f, {{0, 0, 0}, {0, 0, 1.5f}, {0, 0, 3}}, {{20, 0, 0}, {60, 0, 0}, {45, 0, 0}}},
    {"chaseCatchFast", 1, 0.8f, {{0, 0, 0}, {0, 0.8f, 2}, {0, 0, 4}}, {{20, 0, 0}, {70, 0, 0}, {50, 0, 0}}},
};

const FigureClipKeys kCompanionFigureClipKeys[] = {
    {"dogStart", 1, 0.8f, {{0, 0, 0}, {0, 0.2f, 0}, {0, 0, 0}}, {{0, 0, 0}, {-10, 0, 0}, {0, 0, 0}}},
    {"dogRun", 2, 0.4f, {{0, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}}, {{-10, 0, 0}, {10, 0, 0}, {-10, 0, 0}}},
    {"dogJump", 1, 0.6f, {{0, 0, 0}, {0, 1.0f, 0}, {0, 0.3f, 0}}, {{0, 0, 0}, {-20, 0, 0}, {-5, 0, 0}}},
    {"dogLook", 1, 0.6f, {{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 35, 0}, {0, 0, 0}}},
    {"dogRoll", 1, 0.6f, {{0, 0, 0}, {0, -0.6f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 180}, {0, 0, 360}}},
    {"dogLeanLeft", 1, 0.3f, {{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 20}, {0, 0, 0}}},
    {"dogLeanRight", 1, 0.3f, {{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, -20}, {0, 0, 0}}},
    {"dogStagger", 1, 0.5f, {{0, 0, 0}, {0, -0.3f, 0}, {0, 0, 0}}, {{0, 0, 0}, {15, 0, 10}, {0, 0, 0}}},
    {"dogGrab", 1, 0.8f, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {{0, 0, 0}, {25, 0, 0}, {15, 0, 0}}},
    {"dogCatchSlow", 1, 1.2f, {{0, 0, 0}, {0, 0.4f, 1.5f}, {0, 0, 3}}, {{0, 0, 0}, {-20, 0, 0}, {10, 0, 0}}},
    {"dogCatchFast", 1, 0.8f, {{0, 0, 0}, {0, 0.6f, 2}, {0, 0, 4}}, {{0, 0, 0}, {-25, 0, 0}, {15, 0, 0}}},
};

// The character's clips of the two catches, on the character model's bones.
const FigureClipKeys kCaughtClipKeys[] = {
    {"caughtSlow", 1, 1.2f, {{0, 0, 0}, {0, -0.5f, 0}, {0, -1.5f, 0}}, {{0, 0, 0}, {-30, 0, 0}, {-60, 0, 0}}},
    {"caughtFast", 1, 0.8f, {{0, 0, 0}, {0, -1.0f, 0}, {0, -2.0f, 0}}, {{0, 0, 0}, {-45, 0, 0}, {-80, 0, 0}}},
};

// Taking the array by reference keeps its length, which the range loop needs; a plain pointer
// would lose it. The result follows the same rule as MakeGameSceneModelClips: a clip for each row,
// or none.
template <size_t N>
std::vector<AnimationClip*> MakeFigureClips(const FigureClipKeys (&table)[N], float hipsHeight)
{
    std::vector<AnimationClip*> clips;
    for (const FigureClipKeys& keys : table)
    {
        AnimationClip* clip = MakeLegacyClip(keys.name, keys.wrapMode);
        if (clip == nullptr)
        {
            LogMessage("MakePursuerClips: the animation clip class is missing", 0, __FILE__, __LINE__, kLogModeError);
            for (AnimationClip* made : clips)
                DestroyObjectImmediate(made);
            return {};
        }
        // The resting height is added to all three keys. The last key of "chaseCatchFast", (0, 0,
        // 4), becomes (0, hipsHeight, 4): back at rest height and 4 units along z.
        const Vector3f rest(0, hipsHeight, 0);
        const float half = keys.length * 0.5f;
        AddPosition(*clip, "Hips",
                    {{0.0f, rest + keys.hips[0]}, {half, rest + keys.hips[1]}, {keys.length, rest + keys.hips[2]}});
        AddEuler(*clip, "Hips/Spine",
                 {{0.0f, keys.spine[0]}, {half, keys.spine[1]}, {keys.length, keys.spine[2]}});
        clip->NotifyUsers();
        clips.push_back(clip);
    }
    return clips;
}
} // namespace

std::vector<AnimationClip*> MakePursuerClips(PursuerFigure figure)
{
    switch (figure)
    {
    case PursuerFigure::Pursuer:
        return MakeFigureClips(kPursuerFigureClipKeys, kPursuerHipsHeight);
    case PursuerFigure::Companion:
        return MakeFigureClips(kCompanionFigureClipKeys, kPursuerCompanionHipsHeight);
    // Any figure other than the two above gets the character's own caught clips, which use the
    // character model's hips height because they play on its bones.
    default:
        return MakeFigureClips(kCaughtClipKeys, kGameSceneModelHipsHeight);
    }
}

// Fails as a whole in the same way as the other clip makers, and the caller owns the result.
std::vector<AnimationClip*> MakePropHolderClips()
{
    // The holder's own transform: a small lift, a turn about the up axis, and a higher lift with a
    // whole turn.
    const FigureClipKeys keys[] = {
        {"propModeA", 1, 0.5f, {{0, 0, 0}, {0, 0.4f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"propModeB", 1, 0.6f, {{0, 0, 0}, {0, 0.2f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 180, 0}, {0, 360, 0}}},
        {"propModeC", 1, 0.8f, {{0, 0, 0}, {0, 1.0f, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 180, 20}, {0, 360, 0}}},
    };
    std::vector<AnimationClip*> clips;
    for (const FigureClipKeys& key : keys)
    {
        AnimationClip* clip = MakeLegacyClip(key.name, key.wrapMode);
        if (clip == nullptr)
        {
            LogMessage("MakePropHolderClips: the animation clip class is missing", 0, __FILE__, __LINE__,
                       kLogModeError);
            for (AnimationClip* made : clips)
                DestroyObjectImmediate(made);
            return {};
        }
        const float half = key.length * 0.5f;
        // No resting height is added here, so the values are used as local positions as they
        // stand: "propModeA" goes from 0 up to 0.4 and back to 0. The curves would overwrite any
        // other local position the holder had.
        AddPosition(*clip, "", {{0.0f, key.hips[0]}, {half, key.hips[1]}, {key.length, key.hips[2]}});
        AddEuler(*clip, "", {{0.0f, key.spine[0]}, {half, key.spine[1]}, {key.length, key.spine[2]}});
        clip->NotifyUsers();
        clips.push_back(clip);
    }
    return clips;
}
