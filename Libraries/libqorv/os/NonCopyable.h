#pragma once
// Base for runtime objects that own a native resource (a mutex, a condition, a descriptor) and
// therefore must never be copied or moved.
namespace qorv::utils
{
class NonCopyable
{
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};
} // namespace qorv::utils
