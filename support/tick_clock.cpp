/*
 * Reads the steady clock, which never runs backwards, in milliseconds.
 */
#include "support/tick_clock.h"

#include <chrono>

namespace torvane {

std::uint32_t MonotonicTicks() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits; unsigned subtraction still works across one wrap.
  return static_cast<std::uint32_t>(ms);
}

}  // namespace torvane
