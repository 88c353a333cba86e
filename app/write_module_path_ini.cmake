# Writes Module_path.ini (root CR LF module CR LF) unless one is there.
# Usage: cmake -DINI=<file> -DROOT=<module root> -DMODULE=<name> -P write_module_path_ini.cmake
if(NOT EXISTS "${INI}")
  file(WRITE "${INI}" "${ROOT}\r\n${MODULE}\r\n")
endif()
