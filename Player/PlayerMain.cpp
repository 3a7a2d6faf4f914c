#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("Skarrow player\n");
    return 0;
}
