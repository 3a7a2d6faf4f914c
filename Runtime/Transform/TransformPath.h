#pragma once
// Transforms addressed by the names of their game objects joined by "/":
//
//   FindRelativeTransformWithPath(body, "arm/hand", false)   a descendant of body
//   FindRelativeTransformWithPath(hand, "../../head", false) ".." is the father
//   FindGameObjectByPath("/Player")                           an active root named Player
//   CalculateTransformPath(hand, body)                        "arm/hand"
//
// Names compare byte by byte, case-sensitively. Equally named siblings are all explored, in
// sibling order, and the first complete match wins. A path that starts with "/" inside a relative
// search (after "a/", or an empty segment as in "a//b") is searched absolutely from there.
// Searches nested more than kMaxTransformPathNesting deep (paths of many ".." steps or
// segments) give null. Main thread only: the nesting count is process-wide.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

class Transform;

constexpr int32_t kMaxTransformPathNesting = 2000;

// The transform the path names relative to `transform`; the transform itself for an empty path.
// With activeOnly, children whose game object is missing or inactive in the hierarchy are skipped
// at the first level only. Null when nothing matches.
Transform* FindRelativeTransformWithPath(Transform& transform, const char* path, bool activeOnly);
// The transform of the first active game object (tagged ones first, then untagged, each in the
// order they became active) whose name begins the path, with the rest of the path found below it
// among active children. A leading "/" accepts only root transforms for the first name. Null for
// an empty path or when nothing matches.
Transform* FindGameObjectByPath(const char* path);
// The names from the ancestor's child down to the transform, joined by "/"; empty when the
// transform is the ancestor. When `ancestor` is not an ancestor (or null) the path starts at the
// root.
EngineString CalculateTransformPath(const Transform* transform, const Transform* ancestor);
