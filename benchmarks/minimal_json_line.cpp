// The floor for the command-line benchmark: a C++ program that does nothing
// but print one JSON line, so the difference is what our own start-up costs.
#include <iostream>

int main() {
    std::cout << "{\"ok\":true}\n";
    return 0;
}
