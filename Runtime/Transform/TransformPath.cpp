/*
 * Resolves slash-joined names by recursion, one name per call, and builds such paths by climbing
 * fathers. The relative and absolute searches call each other: an empty segment goes to the
 * absolute search, and a matching game object hands its remainder back to the relative one. The
 * relative search counts itself in s_Nesting, which therefore bounds this mutual recursion too.
 */
#include "Runtime/Transform/TransformPath.h"
#include <cstring>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
int32_t s_Nesting = 0;

// Counts one search for as long as it runs, including its early exits.
class NestingScope
{
public:
    NestingScope() { ++s_Nesting; }
    ~NestingScope() { --s_Nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    // The constructor has already counted the current search, so 2000 nested searches run and the
    // 2001st is refused.
    bool TooDeep() const { return s_Nesting > kMaxTransformPathNesting; }
};

bool NameMatches(const Transform& transform, const char* component, size_t length)
{
    const char* name = transform.GetName();
    // Equality over `length` characters proves the name is at least that long, so name[length] is
    // readable; the terminator test then rejects "arms" for "arm".
    return std::strncmp(name, component, length) == 0 && name[length] == '\0';
}

bool IsActiveChild(const Transform& child)
{
    const GameObject* gameObject = child.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// One game object of an active list against the absolute path's remainder; null: try the next.
Transform* MatchActiveGameObject(GameObject& gameObject, const char* remainder, bool rootsOnly)
{
    const char* name = gameObject.GetName();
    const size_t length = std::strlen(name);
    // The whole name must end at a separator or at the path's end: "Play" fails against
    // "Player/arm" because an "e" follows.
    if (std::strncmp(remainder, name, length) != 0 || (remainder[length] != '/' && remainder[length] != '\0'))
        return nullptr;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
        return nullptr;
    // "Player" and "Player/" both leave an empty rest, which names this transform itself.
    const char* rest = remainder[length] == '/' ? remainder + length + 1 : remainder + length;
    if (*rest == '\0' && gameObject.IsActive())
        return transform;
    return FindRelativeTransformWithPath(*transform, rest, true);
}
} // namespace

Transform* FindRelativeTransformWithPath(Transform& transform, const char* path, bool activeOnly)
{
    NestingScope scope;
    if (scope.TooDeep())
        return nullptr;
    if (*path == '\0')
        return &transform;

    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? size_t(separator - path) : std::strlen(path);

    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* father = transform.GetParent();
        // A root has no father, so ".." there gives null whatever follows.
        if (separator == nullptr || father == nullptr)
            return father;
        return FindRelativeTransformWithPath(*father, separator + 1, false);
    }
    // The empty path returned above, so the path starts with "/" here and the absolute search
    // accepts only roots for its first name.
    if (length == 0)
        return FindGameObjectByPath(path);

    for (Transform* child : transform.GetChildren())
    {
        if (activeOnly && !IsActiveChild(*child))
            continue;
        if (!NameMatches(*child, path, length))
            continue;
        if (separator == nullptr)
            return child;
        if (Transform* found = FindRelativeTransformWithPath(*child, separator + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    const bool rootsOnly = *path == '/';
    const char* remainder = rootsOnly ? path + 1 : path;
    if (*remainder == '\0')
        return nullptr;
    for (GameObject::ActiveList list : {GameObject::kTaggedList, GameObject::kUntaggedList})
    {
        const GameObjectListNode* head = GameObject::GetActiveList(list);
        if (head == nullptr)
            continue;
        // The list is circular and starts after its head; reaching the head again ends the walk.
        for (const GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
        {
            if (node->owner == nullptr)
                continue;
            if (Transform* found = MatchActiveGameObject(*node->owner, remainder, rootsOnly))
                return found;
        }
    }
    return nullptr;
}

EngineString CalculateTransformPath(const Transform* transform, const Transform* ancestor)
{
    EngineString path;
    // Climbing meets the lowest name first, so each name is prepended: "hand", then "arm/hand". A
    // null transform gives an empty path.
    for (const Transform* t = transform; t != nullptr && t != ancestor; t = t->GetParent())
    {
        // A name joins the names below it with a "/" unless they are empty.
        EngineString longer(t->GetName());
        if (!path.empty())
        {
            longer.append("/");
            longer.append(path);
        }
        path.swap(longer);
    }
    return path;
}
