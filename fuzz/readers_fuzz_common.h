#ifndef TORVANE_FUZZ_READERS_FUZZ_COMMON_H_
#define TORVANE_FUZZ_READERS_FUZZ_COMMON_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/errors.h"

// Runs `body` and accepts the tool's own errors, which reach the user as the
// red error report; any other exception escapes and the fuzzer reports it.
template <typename Body>
void AcceptToolErrors(Body&& body) {
  try {
    body();
  } catch (const torvane::TorvaneError&) {
  }
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

#endif  // TORVANE_FUZZ_READERS_FUZZ_COMMON_H_
