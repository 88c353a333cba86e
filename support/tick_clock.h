#ifndef TORVANE_SUPPORT_TICK_CLOCK_H_
#define TORVANE_SUPPORT_TICK_CLOCK_H_

#include <cstdint>
#include <functional>

namespace torvane {

// A millisecond tick counter; the translators report the difference of two
// readings. Passed in so tests can fix the figures.
using TickClock = std::function<std::uint32_t()>;

// Milliseconds of a monotonic clock, wrapping at 2^32 like a tick count.
std::uint32_t MonotonicTicks();

}  // namespace torvane

#endif  // TORVANE_SUPPORT_TICK_CLOCK_H_
