#ifndef TORVANE_SUPPORT_PROGRAM_FOLDER_H_
#define TORVANE_SUPPORT_PROGRAM_FOLDER_H_

#include <string>

namespace torvane {

// The folder that holds the running executable, without a trailing "/".
// The companion files and Module_path.ini live there.
std::string ProgramFolder();

}  // namespace torvane

#endif  // TORVANE_SUPPORT_PROGRAM_FOLDER_H_
