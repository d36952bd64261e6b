#pragma once
// Counts every heap allocation of the program it is linked into (it replaces the global
// operator new), so tests and benchmarks can check that steady play allocates nothing.
namespace vorlin::testing {

// Allocations made through operator new since the program started; compare two readings.
long long HeapAllocations();

}  // namespace vorlin::testing
