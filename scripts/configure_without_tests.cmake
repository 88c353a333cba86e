# Configures the source tree with tests and benchmarks off, as a packager
# would, and fails when that configuration looks for GoogleTest or Google
# Benchmark or stops with an error.
# Usage: cmake -DSOURCE=<source dir> -DBINARY=<scratch build dir> -P configure_without_tests.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BINARY}" -DBUILD_TESTING=OFF -DTORVANE_BUILD_BENCH=OFF
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed)
  message(FATAL_ERROR "configuring without tests failed:\n${out}\n${err}")
endif()
file(STRINGS "${BINARY}/CMakeCache.txt" looked_for REGEX "^(GTest|benchmark)_DIR:")
file(REMOVE_RECURSE "${BINARY}")
if(looked_for)
  message(FATAL_ERROR "configuring without tests looked for: ${looked_for}")
endif()
