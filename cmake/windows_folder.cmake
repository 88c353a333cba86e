# The Windows build: resources for both programs, and the portable folder
# Torvane/ (with a zip of it) that a user unpacks and runs with nothing else
# installed. Build the folder with the target `windows_folder`.

# Qt's targets, seen from this folder too.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

# Icon, manifest and version resources; the version is the project's own.
function(torvane_windows_resources target description)
  set(TORVANE_RC_NAME ${target})
  set(TORVANE_RC_DESCRIPTION "${description}")
  set(TORVANE_RC_ICON_LINE "1 ICON \"${PROJECT_SOURCE_DIR}/resources/torvane.ico\"")
  set(TORVANE_RC_MANIFEST ${PROJECT_SOURCE_DIR}/resources/torvane.manifest)
  set(rc ${PROJECT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
    ${PROJECT_SOURCE_DIR}/resources/torvane.ico ${PROJECT_SOURCE_DIR}/resources/torvane.manifest)
endfunction()

torvane_windows_resources(torvane "Torvane")
torvane_windows_resources(torvane-cli "Torvane command line")
# A window program: no console window opens beside it.
set_target_properties(torvane PROPERTIES WIN32_EXECUTABLE ON)

# The MinGW runtime the programs and Qt's DLLs were built against.
set(TORVANE_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found")
  endif()
  get_filename_component(path "${path}" REALPATH)
  list(APPEND TORVANE_MINGW_RUNTIME ${path})
endforeach()

# Qt's own Chinese texts come from the host's catalogue: the same release.
find_file(TORVANE_QTBASE_ZH_CN qtbase_zh_CN.qm
  PATHS ${QT_HOST_PATH}/share/qt6/translations /usr/share/qt6/translations
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TORVANE_QTBASE_ZH_CN)
  message(FATAL_ERROR "qtbase_zh_CN.qm was not found: install qt6-translations-l10n")
endif()

# The licences of what the folder carries, as Debian ships them with the
# sources the DLLs were built from: Qt (LGPLv3, whose text builds on the
# GPLv3's), GCC's runtime (with its runtime library exception) and
# MinGW-w64's (winpthreads).
set(TORVANE_WINDOWS_LICENSES
  "${PROJECT_SOURCE_DIR}/LICENSE|Torvane.txt"
  "/usr/share/doc/libqt6core6/copyright|Qt.txt"
  "/usr/share/common-licenses/LGPL-3|LGPL-3.txt"
  "/usr/share/common-licenses/GPL-3|GPL-3.txt"
  "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright|GCC-runtime.txt"
  "/usr/share/doc/mingw-w64-common/copyright|MinGW-w64-runtime.txt")
foreach(entry ${TORVANE_WINDOWS_LICENSES})
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 from)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "The licence text ${from} was not found: install the package that ships it")
  endif()
endforeach()

set(TORVANE_WINDOWS_FOLDER ${PROJECT_BINARY_DIR}/Torvane)
set(TORVANE_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/Torvane-${PROJECT_VERSION}-windows-x64.zip)
add_custom_target(windows_folder
  COMMAND ${CMAKE_COMMAND}
    -DFOLDER=${TORVANE_WINDOWS_FOLDER}
    -DZIP=${TORVANE_WINDOWS_ZIP}
    -DSTRIP=${CMAKE_STRIP}
    "-DPROGRAMS=$<TARGET_FILE:torvane>;$<TARGET_FILE:torvane-cli>"
    "-DQT_DLLS=$<TARGET_FILE:Qt6::Core>;$<TARGET_FILE:Qt6::Gui>;$<TARGET_FILE:Qt6::Widgets>"
    -DQT_PLATFORM=$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    -DQT_STYLE=$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
    "-DRUNTIME=${TORVANE_MINGW_RUNTIME}"
    -DTRANSLATIONS=${TORVANE_QTBASE_ZH_CN}
    "-DCOMPANIONS=${TORVANE_COMPANION_FILES}"
    -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples/modules
    "-DLICENSES=${TORVANE_WINDOWS_LICENSES}"
    "-DREADMES=${PROJECT_SOURCE_DIR}/resources/windows/README.txt;${PROJECT_SOURCE_DIR}/resources/windows/说明.txt"
    -DVERSION=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/cmake/make_windows_folder.cmake
  DEPENDS torvane torvane-cli
  COMMENT "Filling ${TORVANE_WINDOWS_FOLDER} and zipping it"
  VERBATIM)
