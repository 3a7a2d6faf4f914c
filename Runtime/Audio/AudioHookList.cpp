/*
 * Keeps one process-wide array of object pointers and runs each hook as a small lambda over a
 * shared walk. The array is created on first use, and its storage can be freed once it is empty.
 */
#include "Runtime/Audio/AudioHookList.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Calls `step` for every entry, reading the end again after each entry.
template <class Step> void WalkAudioHookObjects(Step step)
{
    dynamic_array<AudioHookObject*>& objects = GetAudioHookObjects();
    // Indexing, unlike iterators, stays valid when a step adds an entry and the array reallocates.
    for (size_t i = 0; i < objects.size(); ++i)
        step(*objects[i]);
}
} // namespace

dynamic_array<AudioHookObject*>& GetAudioHookObjects()
{
    static dynamic_array<AudioHookObject*> s_Objects(kMemTexture);
    return s_Objects;
}

void FreeAudioHookObjects()
{
    dynamic_array<AudioHookObject*>& objects = GetAudioHookObjects();
    // Entries are not owned, so freeing the storage deletes no object.
    SK_ASSERT(objects.empty());
    objects.clear_dealloc();
}

void RunAudioShutdownHook()
{
    WalkAudioHookObjects(
        [](AudioHookObject& object)
        {
            object.ShutdownBegin();
            object.ShutdownStep(0);
            object.ShutdownFinish();
        });
}

void RunAudioFrameHook()
{
    WalkAudioHookObjects(
        [](AudioHookObject& object)
        {
            // The mark is cleared before FrameStep, so a mark set during the step lasts until the
            // next frame hook.
            object.frameMark = false;
            if (object.runFrameStep)
                object.FrameStep();
        });
}

void RunAudioLevelChangeHook()
{
    WalkAudioHookObjects([](AudioHookObject& object) { object.LevelChange(); });
}

void RunAudioSpareHook1()
{
    WalkAudioHookObjects([](AudioHookObject& object) { object.SpareStep1(); });
}

void RunAudioSpareHook2()
{
    WalkAudioHookObjects([](AudioHookObject& object) { object.SpareStep2(); });
}
