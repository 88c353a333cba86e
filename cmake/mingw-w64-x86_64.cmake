# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, which std::thread and Qt need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Tests run under wine through scripts/wine-run.sh, which keeps its wine
# prefix inside the build folder. A Qt built for Windows is found through
# CMAKE_PREFIX_PATH; its prefix joins the search roots below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TORVANE_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The folders that hold the MinGW runtime DLLs (libstdc++, libgcc_s,
# libwinpthread): wine-run.sh puts them on WINEPATH, a packaged folder copies
# them beside the programs.
set(TORVANE_MINGW_RUNTIME_DIRS
  /usr/lib/gcc/${TORVANE_MINGW_TRIPLET}/12-posix
  /usr/${TORVANE_MINGW_TRIPLET}/lib)

# ctest and the test discovery run every Windows program through wine, in a
# prefix of this build folder (never the user's ~/.wine).
get_filename_component(_torvane_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_torvane_source_dir}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
