/*
 * Works out path results by scanning characters and copying the wanted span into a new string.
 * Containment is decided in a chain: RebasePath calls AppendPathNameInsideFolder, which calls
 * IsPathInsideFolder, which compares the NormalizePathName forms after SplitPath has cut them into
 * components. Texts with a 0 byte are turned away at each of these three steps, before any
 * comparison. The functions share no state, so calls need no particular order. Except in
 * FindFileNameInPath and RebasePath, a '\\' counts as an ordinary character unless the caller
 * converts it first.
 */
#include "Runtime/Files/PathNameUtility.h"
#include <cstring>
#include <initializer_list>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringBuilding.h"

namespace
{
// Position of the last c in [0, end), or npos.
size_t FindLast(const char* text, size_t end, char c)
{
    // i stays one past the character examined, so the unsigned counter can stop at 0 without
    // wrapping; an end of 0 gives npos at once.
    for (size_t i = end; i > 0; --i)
    {
        if (text[i - 1] == c)
            return i - 1;
    }
    return EngineString::npos;
}

EngineString WithForwardSeparators(const EngineString& path)
{
    EngineString result(path);
    for (size_t i = 0; i < result.size(); ++i)
    {
        if (result[i] == '\\')
            result[i] = '/';
    }
    return result;
}

// A path is a C text for the system: a 0 byte inside it would cut it there, after every check.
bool HoldsZeroByte(const EngineString& path)
{
    // Searches size() bytes, which leaves out the terminator; a strlen-based test would stop at
    // the very byte it is looking for.
    return std::memchr(path.c_str(), '\0', path.size()) != nullptr;
}

// The first of the paths that holds a 0 byte, null when none does.
const EngineString* FindZeroByte(std::initializer_list<const EngineString*> paths)
{
    for (const EngineString* path : paths)
        if (HoldsZeroByte(*path))
            return path;
    return nullptr;
}

// Whether the component of the given length is "..".
bool IsParentComponent(const char* component, size_t length)
{
    return length == 2 && component[0] == '.' && component[1] == '.';
}
bool HasParentComponent(const EngineString& path)
{
    const char* text = path.c_str();
    // Written as i + 2 <= size() because size() - 2 would wrap for texts shorter than two
    // characters.
    for (size_t i = 0; i + 2 <= path.size(); ++i)
    {
        // Both neighbours must be a separator or an end of the text, so "a..b" and "..." are
        // ordinary names.
        if (text[i] == '.' && text[i + 1] == '.' && (i == 0 || text[i - 1] == '/') &&
            (i + 2 == path.size() || text[i + 2] == '/'))
            return true;
    }
    return false;
}
} // namespace

EngineString AppendPathName(const EngineString& a, const EngineString& b)
{
    if (b.empty())
        return a;
    if (a.empty())
        return b;
    // The empty cases have returned above, so both index reads are in range. One separator at most
    // is dropped: "a/" and "//b" give "a//b".
    const bool aEnds = a[a.size() - 1] == '/';
    const bool bBegins = b[0] == '/';
    EngineString result(a);
    if (aEnds && bBegins)
        result.append(b.c_str() + 1, b.size() - 1);
    else if (!aEnds && !bBegins)
    {
        result.push_back('/');
        result.append(b);
    }
    else
        result.append(b);
    return result;
}

EngineString AppendPathNameExtension(const EngineString& path, const EngineString& extension)
{
    if (extension.empty())
        return path;
    EngineString result(path);
    result.push_back('.');
    result.append(extension);
    return result;
}

EngineString GetPathNameExtension(const EngineString& path)
{
    const char* text = path.c_str();
    // Scanning from the end and stopping at '/' keeps a folder's dot out: "a.b/c" has no
    // extension. "a." also gives an empty text, while ".rc" gives "rc".
    for (size_t i = path.size(); i > 0; --i)
    {
        if (text[i - 1] == '/')
            break;
        if (text[i - 1] == '.')
            return EngineString(text + i, path.size() - i);
    }
    return EngineString();
}

EngineString DeletePathNameExtension(const EngineString& path)
{
    const size_t dot = FindLast(path.c_str(), path.size(), '.');
    const size_t slash = FindLast(path.c_str(), path.size(), '/');
    // In "a.b/c" the dot is at 1 and the slash at 3, so the dot belongs to a folder and the path
    // stays whole. "/a/.rc" becomes "/a/".
    if (dot == EngineString::npos || (slash != EngineString::npos && slash > dot))
        return path;
    return EngineString(path.c_str(), dot);
}

EngineString GetLastPathNameComponent(const EngineString& path)
{
    // Trailing separators are not skipped here, so "a/b/" gives an empty text.
    const size_t slash = FindLast(path.c_str(), path.size(), '/');
    if (slash == EngineString::npos)
        return path;
    return EngineString(path.c_str() + slash + 1, path.size() - slash - 1);
}

const char* FindFileNameInPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    // The answer points into path and lives only as long as that text does.
    return slash != nullptr ? slash + 1 : path;
}

EngineString DeleteLastPathNameComponent(const EngineString& path)
{
    const char* text = path.c_str();
    size_t end = path.size();
    // For "/a//b/" this loop lowers end to 5, the last separator before it is at 3, and the second
    // loop backs up to 2, giving "/a".
    while (end > 0 && text[end - 1] == '/')
        --end;
    // Nothing but separators: the root is its own parent, while an empty path stays empty.
    if (end == 0)
        return path.empty() ? EngineString() : EngineString("/");
    const size_t slash = FindLast(text, end, '/');
    if (slash == EngineString::npos)
        return EngineString();
    size_t parentEnd = slash;
    while (parentEnd > 0 && text[parentEnd - 1] == '/')
        --parentEnd;
    if (parentEnd == 0)
        return EngineString("/");
    return EngineString(text, parentEnd);
}

EngineString GetPathAfterFirstSeparator(const EngineString& path)
{
    // A leading separator counts as the first one: "/a/b" gives "a/b", but "a/b" gives "b".
    const size_t slash = path.find('/');
    if (slash == EngineString::npos)
        return EngineString();
    return EngineString(path.c_str() + slash + 1, path.size() - slash - 1);
}

EngineString StripSingleLeadingSeparator(const EngineString& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return EngineString(path.c_str() + 1, path.size() - 1);
    return path;
}

void ConvertSeparatorsToForward(char* path)
{
    if (path == nullptr)
        return;
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

EngineString SkipPathPrefix(const EngineString& path, const EngineString& prefix, bool exact)
{
    size_t after;
    if (exact)
    {
        // The size test must come first, or memcmp could read past a shorter path. The match is by
        // bytes, not by component: prefix "ab" on "abc/d" leaves "c/d".
        if (path.size() < prefix.size() || std::memcmp(path.c_str(), prefix.c_str(), prefix.size()) != 0)
            return path;
        after = prefix.size();
    }
    else
    {
        const size_t found = path.find(prefix);
        if (found == EngineString::npos)
            return path;
        after = found + prefix.size();
    }
    while (after < path.size() && path[after] == '/')
        ++after;
    return EngineString(path.c_str() + after, path.size() - after);
}

EngineString RebasePath(const EngineString& path, const EngineString& oldBase, const EngineString& newBase)
{
    const EngineString* zeroByte = FindZeroByte({&path, &oldBase, &newBase});
    // The text is printed as a C text, so the log shows only the part before its 0 byte.
    SK_REFUSE_IF(zeroByte != nullptr, EngineString(), "Refusing path '%s': it holds a 0 byte",
                 zeroByte->c_str());
    const EngineString from = WithForwardSeparators(path);
    const EngineString base = WithForwardSeparators(oldBase);
    const EngineString target = WithForwardSeparators(newBase);

    const bool beginsWithBase =
        from.size() >= base.size() && std::memcmp(from.c_str(), base.c_str(), base.size()) == 0;
    // "a/bc" does not lie inside "a/b": the base must end at a separator of the path.
    const bool atSeparator = beginsWithBase && (base.empty() || from.size() == base.size() ||
                                                base[base.size() - 1] == '/' || from[base.size()] == '/');
    EngineString rebased;
    if (beginsWithBase && atSeparator)
    {
        // With path "a\\b\\c", old base "a/b" and new base "x", rest is "/c" and the result "x/c".
        const EngineString rest(from.c_str() + base.size(), from.size() - base.size());
        if (!AppendPathNameInsideFolder(target, StripSingleLeadingSeparator(rest), rebased))
            return EngineString();
        // With ".." parts the checked normal form is the answer: the system would resolve a ".."
        // after a symbolic link physically, not lexically.
        return HasParentComponent(rest) ? rebased : AppendPathName(target, rest);
    }
    SK_REFUSE(EngineString(), "RebasePath: '%s' does not lie inside '%s'", from.c_str(), base.c_str());
}

void SplitPath(const char* path, char separator, dynamic_array<EngineString>& pieces)
{
    if (path == nullptr)
        return;
    SplitString(path, std::strlen(path), separator, pieces);
}

// Keeps a stack of components as spans of the original text; ".." pops the top one. "../a/../../b"
// keeps "..", pushes and pops "a", keeps the second ".." because only ".." is left below it, and
// ends as "../../b".
EngineString NormalizePathName(const EngineString& path)
{
    const char* text = path.c_str();
    const size_t length = path.size();
    const bool absolute = length > 0 && text[0] == '/';

    // Start offsets and lengths of the kept components; a component is never longer than the path.
    dynamic_array<size_t> starts(kMemUtility);
    dynamic_array<size_t> lengths(kMemUtility);
    size_t i = 0;
    while (i < length)
    {
        while (i < length && text[i] == '/')
            ++i;
        const size_t start = i;
        while (i < length && text[i] != '/')
            ++i;
        const size_t componentLength = i - start;
        // An empty component appears when trailing separators were skipped up to the end of the
        // text.
        if (componentLength == 0 || (componentLength == 1 && text[start] == '.'))
            continue;
        if (IsParentComponent(text + start, componentLength))
        {
            // Testing starts alone is enough because both arrays are pushed and popped together.
            if (!starts.empty() && !IsParentComponent(text + starts.back(), lengths.back()))
            {
                starts.pop_back();
                lengths.pop_back();
                continue;
            }
            if (absolute)
                continue; // the root's parent is the root
        }
        starts.push_back(start);
        lengths.push_back(componentLength);
    }

    EngineString result;
    if (absolute)
        result.push_back('/');
    for (size_t c = 0; c < starts.size(); ++c)
    {
        if (c > 0)
            result.push_back('/');
        result.append(text + starts[c], lengths[c]);
    }
    // Reached by relative paths such as "a/.."; an absolute one already holds its '/'. The result
    // therefore has at least one character, which IsPathInsideFolder relies on when it reads index
    // 0.
    if (result.empty())
        result.push_back('.');
    return result;
}

bool IsPathInsideFolder(const EngineString& path, const EngineString& folder)
{
    if (HoldsZeroByte(path) || HoldsZeroByte(folder))
        return false;
    const EngineString normalPath = NormalizePathName(path);
    const EngineString normalFolder = NormalizePathName(folder);
    // Must be settled before splitting, since the pieces of "/a" and "a" are the same.
    if ((normalPath[0] == '/') != (normalFolder[0] == '/'))
        return false;

    // Component by component: the folder's components must begin the path's, and the path must
    // not continue with "..". Normal forms keep ".." only at their start, so a folder such as
    // "../.." is left by "../../.." although its text begins that path's text.
    dynamic_array<EngineString> pathParts(kMemUtility);
    dynamic_array<EngineString> folderParts(kMemUtility);
    SplitPath(normalPath.c_str(), '/', pathParts);
    SplitPath(normalFolder.c_str(), '/', folderParts);
    // "." stands for no components at all; left in, it would be compared as a name and "a" would
    // not count as inside ".".
    if (folderParts.size() == 1 && folderParts[0] == ".")
        folderParts.clear();
    if (pathParts.size() == 1 && pathParts[0] == ".")
        pathParts.clear();
    if (pathParts.size() < folderParts.size())
        return false;
    for (size_t i = 0; i < folderParts.size(); ++i)
    {
        if (pathParts[i] != folderParts[i])
            return false;
    }
    // Equal sizes are tested first, so the index exists. Looking at one component is enough: if it
    // is not "..", no later one is either.
    return pathParts.size() == folderParts.size() || pathParts[folderParts.size()] != "..";
}

bool AppendPathNameInsideFolder(const EngineString& folder, const EngineString& relativePath,
                                EngineString& out)
{
    const EngineString* zeroByte = FindZeroByte({&folder, &relativePath});
    SK_REFUSE_IF(zeroByte != nullptr, false, "Refusing path '%s': it holds a 0 byte", zeroByte->c_str());
    // The joined path is judged, not the relative one alone: with folder "a/b", "../b/c" comes
    // back to "a/b/c" and is accepted, while "../bc" gives "a/bc" and is refused.
    const EngineString joined = AppendPathName(folder, relativePath);
    SK_REFUSE_UNLESS(IsPathInsideFolder(joined, folder), false,
                     "Refusing path '%s': it leaves the folder '%s'", relativePath.c_str(), folder.c_str());
    out = NormalizePathName(joined);
    return true;
}
