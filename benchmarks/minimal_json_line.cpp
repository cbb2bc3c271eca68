// The floor for the process benchmarks: a C++ program that does nothing but print one JSON line
// with puts, linked with the system's libstdc++ and ICU as every C++ program here is (see its
// target), so that what a benchmark measures beyond it is what our own code costs: the libraries'
// loading, relocation and initialisation are paid by any program that uses them. It calls nothing
// of them itself (no iostreams, whose start-up alone doubles the time of a process this small).
#include <cstdio>

int main() {
    return std::puts("{\"ok\":true}") < 0 ? 1 : 0;
}
