# Runs check_layers.cmake on a tiny core, once per case: a clean core passes,
# and each include that reaches upward fails with its file, line and reason.
# Usage: cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

# file | line the file holds after a clean include | what the check says, or "clean"
set(cases
  "support/a.h|#include \"moddata/b.h\"|support/a.h:2: #include \"moddata/b.h\": moddata/ stands above support/"
  "support/a.cpp|#include \"translate/c.h\"|support/a.cpp:2: #include \"translate/c.h\": translate/ stands above support/"
  "moddata/b.cpp|#include <translate/c.h>|moddata/b.cpp:2: #include <translate/c.h>: translate/ stands above moddata/"
  "moddata/b.h|  #  include \"translate/c.h\"|moddata/b.h:2:   #  include \"translate/c.h\": translate/ stands above moddata/"
  "translate/c.h|#include \"cli/output_writer.h\"|translate/c.h:2: #include \"cli/output_writer.h\": cli/ stands above translate/"
  "support/a.h|#include \"app/main_window.h\"|app/ stands above support/"
  "translate/c.cpp|#include <QString>|translate/c.cpp:2: #include <QString>: Qt belongs to app/"
  "support/a.cpp|#include <QtCore/qstring.h>|Qt belongs to app/"
  "moddata/b.h|#include <qglobal.h>|Qt belongs to app/"
  "moddata/b_test.cpp|#include <QTest>|Qt belongs to app/"
  "support/a_test.cpp|#include \"app/console_view.h\"|app/ stands above support/"
  # A test drives its floor through the ones above it.
  "moddata/b_test.cpp|#include \"translate/c.h\"|clean"
  "translate/c.cpp|#include \"support/a.h\"|clean"
  "moddata/b.cpp|#include \"support/a.h\"|clean"
  "translate/c_test.cpp|#include \"bench/bench_module.h\"|clean"
  "translate/c.cpp|#include \"bench/bench_module.h\"|bench/ stands above translate/"
  # A comment or a text that names a header is no include.
  "support/a.h|// #include \"moddata/b.h\" is not allowed|clean"
  "support/a.cpp|const char* s = \"#include <QString>\"|clean")

set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  list(GET fields 2 expected)
  set(root ${WORK}/${index})
  file(REMOVE_RECURSE ${root})
  foreach(floor support moddata translate)
    file(WRITE ${root}/${floor}/clean.h "#include \"support/text.h\"\n#include <string>\n")
  endforeach()
  file(WRITE ${root}/${file} "#include \"${file}\"\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DSTAMP=${root}/stamp -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "clean")
    if(NOT result EQUAL 0 OR NOT EXISTS ${root}/stamp)
      message(SEND_ERROR "${file} with '${line}' should pass:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${err}" "${expected}" found)
    if(result EQUAL 0 OR found EQUAL -1 OR EXISTS ${root}/stamp)
      message(SEND_ERROR "${file} with '${line}' should fail with '${expected}'; it gave ${result}:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  math(EXPR index "${index} + 1")
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures} of ${index} include cases went wrong")
endif()
message(STATUS "${index} include cases as expected")
