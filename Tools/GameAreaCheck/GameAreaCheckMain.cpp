// GameAreaCheck: checks the uses between the game assembly's areas (AreaCheck.h).
//
//   GameAreaCheck <assembly folder> [<allow-list file>] [--list]
//   GameAreaCheck --stand-ins <assembly folder> <README>
//
// Prints each fault as "path:line: message" and exits with 1 when there is one; --list prints
// every use against the order instead, as allow-list lines; --stand-ins checks the README's
// stand-ins table against the files marked as stand-ins (StandInTable.h).
#include <cstdio>
#include <cstring>
#include "Tools/GameAreaCheck/AreaCheck.h"
#include "Tools/GameAreaCheck/StandInTable.h"

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--stand-ins") == 0)
    {
        if (argc != 4)
        {
            std::fprintf(stderr, "usage: %s --stand-ins <assembly folder> <README>\n", argv[0]);
            return 2;
        }
        const std::vector<gameareas::Finding> faults = gameareas::CheckStandInTable(argv[2], argv[3]);
        for (const gameareas::Finding& fault : faults)
            std::fprintf(stderr, "%s:%d: %s\n", fault.path.c_str(), fault.line, fault.message.c_str());
        std::printf("GameAreaCheck: the stand-ins table, %zu faults\n", faults.size());
        return faults.empty() ? 0 : 1;
    }
    bool list = false;
    const char* root = nullptr;
    const char* allow = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (!root)
            root = argv[i];
        else if (!allow)
            allow = argv[i];
        else
            root = nullptr, i = argc;
    }
    if (!root)
    {
        std::fprintf(stderr, "usage: %s <assembly folder> [<allow-list file>] [--list]\n", argv[0]);
        return 2;
    }
    const gameareas::CheckResult result =
        gameareas::CheckAreas(root, gameareas::DefaultAreaOrder(), list || !allow ? "" : allow);
    for (const gameareas::Finding& fault : result.faults)
    {
        if (list && !fault.entry.empty())
            std::printf("%s\n", fault.entry.c_str());
        else
            std::fprintf(stderr, "%s:%d: %s\n", fault.path.c_str(), fault.line, fault.message.c_str());
    }
    if (list)
        return 0;
    std::printf("GameAreaCheck: %d uses between areas, %d against the order, %d of them on the allow-list\n",
                result.uses, result.againstOrder, result.allowed);
    return result.faults.empty() ? 0 : 1;
}
