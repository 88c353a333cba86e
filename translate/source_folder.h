#ifndef TORVANE_TRANSLATE_SOURCE_FOLDER_H_
#define TORVANE_TRANSLATE_SOURCE_FOLDER_H_

#include <memory>
#include <string>
#include <string_view>

namespace torvane {

class Console;

// The folder a decompile writes its module-system source into. Every file
// the decompile makes goes through Write, and only there: one place decides
// how a file reaches the disk. Write throws TorvaneError when the file cannot
// be written.
class SourceFolder {
 public:
  virtual ~SourceFolder() = default;
  // Writes `name` in the folder, whole or not at all.
  virtual void Write(const std::string& name, std::string_view bytes) = 0;
  // The folder's path, for the console.
  virtual const std::string& path() const = 0;
};

// The folder `outFolder` on the disk, after the checks every output folder
// of the tool passes: not the module's folder nor inside it; not a file;
// an existing folder that holds anything is refused unless `force`. A
// refusal prints one red line and gives nothing. The folder (and its
// parents) are created here; each file is replaced atomically, so a reader
// sees an old file or the new one.
std::unique_ptr<SourceFolder> OpenSourceFolder(const std::string& moduleFolder, const std::string& outFolder,
                                               bool force, Console& console);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_SOURCE_FOLDER_H_
