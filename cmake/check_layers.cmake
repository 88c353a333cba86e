# Reads every include of the core's three floors and fails on one that
# reaches upward. The floors share one include root (the source folder), so
# the compiler would find any header; this check is what keeps the order:
#   support/   includes support/ only;
#   moddata/   support/ and moddata/;
#   translate/ all three;
# no file of the core includes a front end (app/, cli/), the benchmarks'
# or fuzzers' code (bench/, fuzz/) or Qt. A floor's tests (*_test.cpp) link
# the whole core, so they may drive their floor through the ones above it
# and share the benchmarks' module helpers; they too stay free of Qt and of
# the front ends.
# Usage: cmake -DROOT=<source folder> [-DSTAMP=<file touched when clean>] -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_layers.cmake needs -DROOT=<source folder>")
endif()

set(floors support moddata translate)
set(front_ends app cli)
set(tools bench fuzz)

set(faults "")
set(below "")
foreach(floor ${floors})
  list(APPEND below ${floor})
  # What lies above this floor: the floors after it and the front ends.
  set(above ${floors})
  list(REMOVE_ITEM above ${below})
  list(APPEND above ${front_ends} ${tools})
  list(JOIN above "|" above_pattern)
  list(JOIN front_ends "|" front_end_pattern)

  file(GLOB files ${ROOT}/${floor}/*.h ${ROOT}/${floor}/*.cpp)
  list(SORT files)
  foreach(file ${files})
    file(READ ${file} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[<\"][^>\"\n]*[>\"]" includes "${text}")
    get_filename_component(name ${file} NAME)
    set(pattern ${above_pattern})
    if(name MATCHES "_test\\.cpp$")
      set(pattern ${front_end_pattern})
    endif()
    foreach(include ${includes})
      string(REGEX REPLACE "^\n" "" include "${include}")
      string(REGEX REPLACE ".*[<\"]([^>\"]*)[>\"]$" "\\1" header "${include}")
      set(why "")
      # Qt's headers: <QString>, <QtCore/qstring.h>, <qstring.h>.
      if(header MATCHES "^Q[A-Za-z]" OR header MATCHES "^q[a-z0-9_]*\\.h$")
        set(why "Qt belongs to app/")
      elseif(header MATCHES "^(${pattern})/")
        string(REGEX REPLACE "/.*" "" upper "${header}")
        set(why "${upper}/ stands above ${floor}/")
      endif()
      if(why)
        # The line number, for the message only.
        string(FIND "${text}" "${include}" at)
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "\n" breaks "${before}")
        list(LENGTH breaks line)
        math(EXPR line "${line} + 1")
        file(RELATIVE_PATH shown ${ROOT} ${file})
        list(APPEND faults "${shown}:${line}: ${include}: ${why}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  # One line each, unwrapped, so a build log shows them as a compiler would.
  foreach(fault ${faults})
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) reach upward in the core's floors")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
