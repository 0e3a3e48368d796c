#include <cstdio>

int main(int, char**)
{
    std::puts("pagehost");
    return 0;
}
