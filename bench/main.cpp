#include <cstdio>

int main() {
    std::puts("tallvex-bench");
    return 0;
}
