#include "Libraries/libqorv/os/Path.h"
#include <unistd.h>
#include <vector>

namespace qorv::os
{
std::string Path::GetExecutablePath()
{
    // The link's target length is unknown in advance: grow until it fits with room to spare.
    std::vector<char> buffer(1024);
    for (;;)
    {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        if (buffer.size() >= (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}
} // namespace qorv::os
