#pragma once

#include <cstddef>

// Bytes held on the heap by the whole process, and the most held since the last reset. Linked
// into a benchmark, it takes over malloc and its kin (passing every call on to the C
// library's own), so allocations made inside Qt count too.
namespace HeapWatch {
long long current();
long long peak();
// Blocks handed out (malloc and its kin) since the process started.
long long allocations();
// The peak starts again from what is held now.
void resetPeak();
}
