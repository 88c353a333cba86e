/*
 * Finds the module folders below a root and sorts them by name; the paths and the match index are
 * built only after the sort, so that entry k of names and paths, and match, refer to the same
 * folder.
 */
#include "moddata/module_list.h"

#include <algorithm>
#include <string_view>

#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

namespace {

// ASCII letters without case first, so "abc" and "Abd" sit together as a user
// reads them; then bytes, so the order is total and stable.
bool NameBefore(const std::string& a, const std::string& b) {
  // Takes unsigned char so that bytes above 127, as in UTF-8 names, sort after ASCII also where
  // char is signed.
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
  if (less) return true;
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
  return !greater && a < b;
}

}  // namespace

ModuleScan ScanModules(const std::string& root, const std::string& rememberedName) {
  std::vector<std::string> names;
  for (std::string& name : SubfolderNames(root)) {
    if (name.empty() || name[0] == '.') continue;
    if (!IsOrdinaryFile(JoinPath(JoinPath(root, name), "module.ini"))) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), NameBefore);

  ModuleScan scan;
  scan.paths.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    scan.paths.push_back(JoinPath(JoinPath(root, names[k]), ""));
    if (!rememberedName.empty() && names[k] == rememberedName) scan.match = static_cast<int>(k);
  }
  // Moved last, because the loop above still reads the names.
  scan.names = std::move(names);
  return scan;
}

}  // namespace torvane
