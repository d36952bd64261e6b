#pragma once
// Counts every heap allocation of the program it is linked into (it replaces the global
// operator new), so tests and benchmarks can check that steady play allocates nothing.
namespace vorlin::testing {

// Allocations made through operator new since the program started; compare two readings.
long long HeapAllocations();
// The same, of the calling thread only (the internet clock's worker allocates on its own).
long long ThreadHeapAllocations();

}  // namespace vorlin::testing
