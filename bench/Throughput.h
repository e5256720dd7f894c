// Throughput of a repeated pass, shared by the decoding benchmarks.
#pragma once

#include <chrono>
#include <cstddef>

namespace vandrel::bench {

// Runs `pass` (one pass over every resource) repeatedly for about `seconds` and returns the
// throughput in MB/s of output.
template <class Pass>
double Measure(Pass pass, std::size_t bytesPerPass, double seconds) {
  using Clock = std::chrono::steady_clock;
  std::size_t passes = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    pass();
    ++passes;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return static_cast<double>(bytesPerPass) * static_cast<double>(passes) / elapsed / 1e6;
}

}  // namespace vandrel::bench
