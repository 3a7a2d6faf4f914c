#pragma once
// The checks the playable internal calls run on the handles they are given (PlayableHandle.h):
// the object's own handle, and a handle passed as an argument. Each failure raises its managed
// exception in the calling script and does not return:
//
//   own handle    version 0           InvalidOperationException  kPlayableDefaultHandleText
//                 no node             NullReferenceException     kPlayableNullHandleText
//                 stale version       InvalidOperationException  kPlayableDeletedHandleText
//   argument      version 0           ArgumentException          kPlayableDefaultArgumentText
//                 no node, not allowed ArgumentNullException     (parameter kPlayableNullArgumentText)
//                 stale version       InvalidOperationException  kPlayableDeletedArgumentText
//
// Thread rules: main thread (script calls).
#include "Runtime/Cil/Bindings/PlayableHandle.h"

constexpr const char* kPlayableDefaultHandleText = "This playable is invalid. To create a valid playable, "
                                                   "please use the Create method for your playable type";
constexpr const char* kPlayableNullHandleText =
    "This playable is null. Call IsValid() on playables to verify that they are valid before calling methods "
    "on them.";
constexpr const char* kPlayableDeletedHandleText = "This playable is invalid. It may have been deleted.";
constexpr const char* kPlayableDefaultArgumentText =
    "The playable passed as an argument is invalid. To create a valid playable, please use the appropriate "
    "Create method";
constexpr const char* kPlayableNullArgumentText =
    "The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid "
    "before you use them.";
constexpr const char* kPlayableDeletedArgumentText =
    "The playable passed as an argument is invalid. It may have been deleted.";

// The playable of a valid own handle.
Playable& CheckPlayableHandle(const PlayableHandle& handle);
// A valid argument passes; with `allowNull` so does the null playable (no node).
void CheckPlayableArgument(const PlayableHandle& handle, bool allowNull);
