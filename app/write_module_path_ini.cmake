# Writes Module_path.ini (root CR LF module CR LF) unless one is there. The
# program reads it as GBK, so the UTF-8 text goes through the C library's
# iconv program; a path GBK cannot hold is left as UTF-8 (the program then
# treats the file as absent and the user picks the folder once).
# Usage: cmake -DINI=<file> -DROOT=<module root> -DMODULE=<name> -P write_module_path_ini.cmake
if(NOT EXISTS "${INI}")
  set(utf8 "${INI}.utf8")
  file(WRITE "${utf8}" "${ROOT}\r\n${MODULE}\r\n")
  execute_process(COMMAND iconv -f UTF-8 -t CP936 "${utf8}"
    OUTPUT_FILE "${INI}" RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    file(RENAME "${utf8}" "${INI}")
  else()
    file(REMOVE "${utf8}")
  endif()
endif()
