// skarrow-contactsheet FRAMES-FOLDER OUTPUT.png: the 4 x 4 contact sheet of a run's frames
// (ContactSheet.h). Exit code 0 when the sheet is written, 1 on a failure (the reason printed),
// 2 on wrong arguments.
#include <cstdio>
#include <string>
#include "Tools/ContactSheet/ContactSheet.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: skarrow-contactsheet FRAMES-FOLDER OUTPUT.png\n");
        return 2;
    }
    std::string error;
    if (!contactsheet::MakeContactSheet(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "skarrow-contactsheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
