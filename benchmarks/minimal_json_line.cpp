// The floor for the process benchmarks: a C++ program that does nothing but print one JSON line
// with puts, so that what a benchmark measures beyond it is what our own code costs. It uses
// nothing of the C++ library (no iostreams, whose start-up alone doubles the time of a process
// this small) and is linked against the C library only.
#include <cstdio>

int main() {
    return std::puts("{\"ok\":true}") < 0 ? 1 : 0;
}
