// Skarrow.UISpriteAnimation (UISpriteAnimation.decl): the frame list and the frame steps. Setting
// a sprite's name and making it pixel perfect run no game code.
#include <algorithm>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteAnimation.h"
#include "Skarrow/UISpriteData.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/String.h"
#include "Skarrow/UISpriteAnimation.usages.h"

namespace UISpriteAnimationBodies
{
using Animation = Skarrow_UISpriteAnimation_t;
using NameList = System_Collections_Generic_List_1_String_t;
using NameListOps = qorv::corlib::ListOps<NameList, QorvString*>;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, Skarrow_UISpriteData_t*>;

// A missing list counts as zero frames, so callers can compare an index with the result without a
// null check of their own.
int32_t Count(const Animation* self)
{
    return self->mSpriteNames == nullptr ? 0 : self->mSpriteNames->_size;
}

// Puts the name at mIndex on the sprite. ResetToBeginning calls this without looking at the frame
// count, so an empty list or an index outside the list has to end here, before the list is read.
void ShowFrame(Animation* self)
{
    if (!SkarrowUI::Alive(self->mSprite) || self->mIndex < 0 || self->mIndex >= Count(self))
        return;
    Skarrow_UISprite_set_spriteName(self->mSprite, NameListOps::Get(self->mSpriteNames, self->mIndex), nullptr);
    // Comes after the name is set, so that the call already sees the new frame's sprite.
    if (self->mSnap)
        qorv::codegen::CallVirtual<void>(self->mSprite, Skarrow_UISprite_MakePixelPerfect_Slot);
}
} // namespace UISpriteAnimationBodies

extern "C" void Skarrow_UISpriteAnimation_ctor(UISpriteAnimationBodies::Animation* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISpriteAnimation_ctor);
    qorv::codegen::NullCheck(self);
    self->mFPS = 30;
    self->mPrefix = QORV_STRING("");
    self->mLoop = true;
    self->mSnap = true;
    self->mActive = true;
    // RebuildSpriteList clears and refills this same list and reads it without a null check, so it
    // has to exist before Start or a change of prefix.
    self->mSpriteNames = UISpriteAnimationBodies::NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

extern "C" int32_t Skarrow_UISpriteAnimation_get_frames(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    return UISpriteAnimationBodies::Count(qorv::codegen::NullCheck(self));
}

extern "C" int32_t Skarrow_UISpriteAnimation_get_framesPerSecond(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFPS;
}

// The value is stored without a range check. Zero or less halts the frame steps in Update, while
// isPlaying goes on reporting mActive.
extern "C" void Skarrow_UISpriteAnimation_set_framesPerSecond(UISpriteAnimationBodies::Animation* self, int32_t value,
                                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mFPS = value;
}

extern "C" QorvString* Skarrow_UISpriteAnimation_get_namePrefix(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mPrefix;
}

extern "C" void Skarrow_UISpriteAnimation_set_namePrefix(UISpriteAnimationBodies::Animation* self, QorvString* value,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Two non-null prefixes are compared by their text, anything else by reference. Going from
    // null to an empty text therefore counts as a change, while setting an equal text again skips
    // the rebuild.
    const bool same = self->mPrefix == nullptr || value == nullptr
                          ? self->mPrefix == value
                          : qorv::codegen::StringView(self->mPrefix) == qorv::codegen::StringView(value);
    if (same)
        return;
    self->mPrefix = value;
    // Must follow the store, because the rebuild filters by mPrefix. mIndex is not reset and no
    // frame is shown here.
    Skarrow_UISpriteAnimation_RebuildSpriteList(self, nullptr);
}

extern "C" bool Skarrow_UISpriteAnimation_get_loop(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mLoop;
}

// Switching this off during a run lets the run go on to its last frame, since Update reads the
// flag when the index wraps.
extern "C" void Skarrow_UISpriteAnimation_set_loop(UISpriteAnimationBodies::Animation* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mLoop = value;
}

extern "C" bool Skarrow_UISpriteAnimation_get_snapToSize(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSnap;
}

extern "C" void Skarrow_UISpriteAnimation_set_snapToSize(UISpriteAnimationBodies::Animation* self, bool value,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mSnap = value;
}

// Turns false by itself when a run without looping ends. With fewer than two frames it can still
// be true although Update takes no steps.
extern "C" bool Skarrow_UISpriteAnimation_get_isPlaying(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mActive;
}

// Leaves mIndex and mDelta alone, so a paused run resumes from the same frame.
extern "C" void Skarrow_UISpriteAnimation_Play(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mActive = true;
}

extern "C" void Skarrow_UISpriteAnimation_Pause(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mActive = false;
}

extern "C" void Skarrow_UISpriteAnimation_ResetToBeginning(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mActive = true;
    self->mIndex = 0;
    // Shows frame 0 at once instead of waiting for Update, which steps the index before it shows
    // anything.
    UISpriteAnimationBodies::ShowFrame(self);
}

extern "C" void Skarrow_UISpriteAnimation_RebuildSpriteList(UISpriteAnimationBodies::Animation* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UISpriteAnimation_RebuildSpriteList);
    qorv::codegen::NullCheck(self);
    // The component is looked up again when the cached one is gone, so a replaced sprite is picked
    // up by the next rebuild.
    if (!SkarrowUI::Alive(self->mSprite))
        self->mSprite = SkarrowUI::ComponentOf<Skarrow_UISprite_t>(self, QORV_CLASS("Skarrow.UISprite"));
    // The list is emptied before the sprite and atlas are checked. If either is missing it stays
    // empty, and Update then sees a count of 0 and does nothing.
    UISpriteAnimationBodies::NameList* names = self->mSpriteNames;
    // Clearing the slots drops the references to the old names, so the array does not keep them
    // alive. The loop needs the old size, so it runs before the reset.
    for (int32_t i = 0; i < names->_size; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names->_items, i) = nullptr;
    names->_size = 0;
    // A changed version tells enumerators already running over the list that it was modified.
    ++names->_version;
    if (!SkarrowUI::Alive(self->mSprite))
        return;
    Skarrow_UIAtlas_t* atlas = Skarrow_UISprite_get_atlas(self->mSprite, nullptr);
    if (!SkarrowUI::Alive(atlas))
        return;
    UISpriteAnimationBodies::SpriteList* sprites = Skarrow_UIAtlas_get_spriteList(atlas, nullptr);
    // A null prefix is caught here too, so StartsWith is not called with one.
    const bool everySprite = self->mPrefix == nullptr || self->mPrefix->length == 0;
    for (int32_t i = 0; sprites != nullptr && i < UISpriteAnimationBodies::SpriteListOps::Count(sprites); ++i)
    {
        Skarrow_UISpriteData_t* sprite = UISpriteAnimationBodies::SpriteListOps::Get(sprites, i);
        // Entries without a name cannot be shown by name, so they take no place in the frame
        // order.
        if (sprite == nullptr || sprite->name == nullptr)
            continue;
        if (everySprite || System_String_StartsWith(sprite->name, self->mPrefix, nullptr))
            UISpriteAnimationBodies::NameListOps::Add(names, sprite->name);
    }
    // In place in the list's own array, in the text type's default order.
    if (names->_size < 2)
        return;
    // Taken after the last Add, because growing the list can replace its array.
    auto** first = &qorv::codegen::ArrayElement<QorvString*>(names->_items, 0);
    // Names are ordered as text, so "run10" comes before "run2" unless the numbers are padded with
    // zeros. Equal names keep their atlas order.
    std::stable_sort(first, first + names->_size, [](QorvString* a, QorvString* b) {
            return System_String_Compare_String_String(a, b, nullptr) < 0;
        });
}

extern "C" void Skarrow_UISpriteAnimation_Start(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    Skarrow_UISpriteAnimation_RebuildSpriteList(self, nullptr);
}

extern "C" void Skarrow_UISpriteAnimation_Update(UISpriteAnimationBodies::Animation* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const int32_t count = UISpriteAnimationBodies::Count(self);
    // Time is not gathered while any of these holds, so a pause does not build up steps to catch
    // up on. The frame rate check also protects the division below.
    if (!self->mActive || count < 2 || !VexelEngine_Application_get_isPlaying_Wrapper(nullptr) || self->mFPS <= 0)
        return;
    self->mDelta += Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    const float rate = 1.0f / float(self->mFPS);
    // At 30 frames per second a step lasts about 0.033 s. With 0.05 s gathered, one step is taken
    // and about 0.017 s carries over to the next update.
    if (!(rate < self->mDelta))
        return;
    // One frame step per update: a long frame does not skip frames.
    self->mDelta = rate > 0.0f ? self->mDelta - rate : 0.0f;
    // With four frames, index 3 steps to 4 and wraps to 0. Without looping the run stops at that
    // point, and since ShowFrame is skipped, the last frame stays on screen.
    if (++self->mIndex >= count)
    {
        self->mIndex = 0;
        self->mActive = self->mLoop;
    }
    if (self->mActive)
        UISpriteAnimationBodies::ShowFrame(self);
}
