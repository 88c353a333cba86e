#ifndef TORVANE_TRANSLATE_SOURCE_FOLDER_H_
#define TORVANE_TRANSLATE_SOURCE_FOLDER_H_

#include <memory>
#include <string>
#include <string_view>

namespace torvane {

class Console;

// The folder a decompile writes its module-system source into. Every file
// the decompile makes goes through Write, and only there: one place decides
// how a file reaches the disk. Write and Finish throw TorvaneError when the
// file or the folder cannot be written.
class SourceFolder {
 public:
  virtual ~SourceFolder() = default;
  // Writes `name` in the folder, whole or not at all.
  virtual void Write(const std::string& name, std::string_view bytes) = 0;
  // Puts what was written in place; a folder dropped unfinished shows none
  // of it where the folder can be made whole (see OpenSourceFolder).
  virtual void Finish() {}
  // Whether each Write shows at once (false: only after Finish).
  virtual bool inPlace() const { return true; }
  // The folder's path, for the console.
  virtual const std::string& path() const = 0;
};

// The folder `outFolder` on the disk, after the checks every output folder
// of the tool passes: not the module's folder nor inside it (by the path,
// and again by the identity of the folder opened); not a file; an existing
// folder that holds anything is refused unless `force`. A refusal prints one
// red line and gives nothing.
//
// A missing or empty `outFolder` appears whole or not at all: the files go
// into a new hidden folder beside it, which Finish renames to `outFolder`
// in one step, and which is removed when the folder is dropped unfinished.
// With `force` over a folder that holds files, each file is replaced
// atomically in place, and the files this run does not write stay as they
// were (a yellow line says so).
std::unique_ptr<SourceFolder> OpenSourceFolder(const std::string& moduleFolder, const std::string& outFolder,
                                               bool force, Console& console);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_SOURCE_FOLDER_H_
