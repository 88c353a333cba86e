# Fills the portable Windows folder from scratch and zips it; run by the
# target `windows_folder` (cmake/windows_folder.cmake gives the inputs).
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/platforms" "${FOLDER}/styles" "${FOLDER}/translations" "${FOLDER}/LICENSES")

# Programs and DLLs stripped: their symbols are of no use to a user.
function(copy_stripped file to)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${to}/${name}")
  execute_process(COMMAND "${STRIP}" --strip-unneeded "${to}/${name}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Could not strip ${name}")
  endif()
endfunction()

foreach(f ${PROGRAMS} ${QT_DLLS} ${RUNTIME})
  copy_stripped("${f}" "${FOLDER}")
endforeach()
copy_stripped("${QT_PLATFORM}" "${FOLDER}/platforms")
copy_stripped("${QT_STYLE}" "${FOLDER}/styles")
# Qt looks for its catalogues in translations/ beside its DLLs.
file(COPY "${TRANSLATIONS}" DESTINATION "${FOLDER}/translations")
file(COPY ${COMPANIONS} DESTINATION "${FOLDER}")
file(COPY "${EXAMPLES}" DESTINATION "${FOLDER}/examples")

# The window opens on the example module, named relative to the program's
# folder so the folder works wherever it is unpacked. It is a default under a
# name of its own: a Module_path.ini here would win over the choice a
# read-only copy (in C:\Program Files) keeps in %LOCALAPPDATA%\Torvane.
file(WRITE "${FOLDER}/Module_path.default.ini" "examples\\modules\r\nExample\r\n")

# The read-mes in both languages and every licence text, with CR LF so that
# any Windows editor shows their lines.
foreach(readme ${READMES})
  get_filename_component(name "${readme}" NAME)
  configure_file("${readme}" "${FOLDER}/${name}" @ONLY NEWLINE_STYLE CRLF)
endforeach()
foreach(entry ${LICENSES})
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  configure_file("${from}" "${FOLDER}/LICENSES/${to}" COPYONLY)
  file(READ "${FOLDER}/LICENSES/${to}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${FOLDER}/LICENSES/${to}" "${text}")
endforeach()

get_filename_component(parent "${FOLDER}" DIRECTORY)
get_filename_component(name "${FOLDER}" NAME)
file(REMOVE "${ZIP}")
# In a UTF-8 locale whatever the caller's, so that 说明.txt goes in under its
# own name, marked as UTF-8 for Windows' unzip (in the C locale it fails).
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8
    "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${name}"
  WORKING_DIRECTORY "${parent}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Could not write ${ZIP}")
endif()
