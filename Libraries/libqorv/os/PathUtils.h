#pragma once
// Splitting and joining "/"-separated paths, textually: nothing is normalised or looked up on
// disk. Header-only, because the operating-system layer below this library uses it too.
#include <string>
#include <string_view>

namespace qorv::utils
{
class PathUtils
{
public:
    // The last component: "." for an empty path, the whole path when it has no "/".
    static std::string Basename(std::string_view path)
    {
        if (path.empty())
            return ".";
        size_t slash = path.rfind('/');
        return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }

    // Everything before the last "/": empty for an empty path, "." without a "/", "/" when the
    // only "/" is the first character.
    static std::string DirectoryName(std::string_view path)
    {
        if (path.empty())
            return std::string();
        size_t slash = path.rfind('/');
        if (slash == std::string_view::npos)
            return ".";
        if (slash == 0)
            return "/";
        return std::string(path.substr(0, slash));
    }

    static std::string Combine(std::string_view a, std::string_view b)
    {
        std::string result;
        result.reserve(a.size() + 1 + b.size());
        result.append(a);
        result.push_back('/');
        result.append(b);
        return result;
    }
};
} // namespace qorv::utils
