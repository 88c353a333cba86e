/*
 * Lists the modules below a root folder and finds the remembered one among them. ScanModules
 * collects the qualifying folder names, sorts them and only then builds the paths and the match,
 * so all indices refer to the sorted order. Failure to list the root throws, while an unsuitable
 * entry is just passed over.
 */
#include "app/module_list.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

namespace fs = std::filesystem;

namespace {

// ASCII letters without case first, so "abc" and "Abd" sit together as a user
// reads them; then bytes, so the order is total and stable.
bool NameBefore(const std::string& a, const std::string& b) {
  // Taking unsigned char keeps bytes above 127 from turning negative, so they sort after ASCII.
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
  if (less) return true;
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
  // "Beta" and "beta" tie in both comparisons above, and the bytes then put "Beta" first, as B is
  // 66 and b is 98.
  return !greater && a < b;
}

[[noreturn]] void ThrowListingError(const std::error_code& ec, const std::string& root) {
  const int number = ec == std::errc::permission_denied ? kErrPermissionDenied : kErrPathAccess;
  throw TorvaneError(number, root);
}

}  // namespace

ModuleScan ScanModules(const std::string& root, const std::string& rememberedName) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(root), ec);
  if (ec || root.empty()) ThrowListingError(ec, root);

  std::vector<std::string> names;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) ThrowListingError(ec, root);
    // A separate error code, so that one entry whose type cannot be read is skipped without
    // failing the whole scan.
    std::error_code entryError;
    if (!it->is_directory(entryError)) continue;  // a link to a folder counts as a folder
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (!IsOrdinaryFile(JoinPath(JoinPath(root, name), "module.ini"))) continue;
    names.push_back(std::move(name));
  }
  // A failed increment turns the iterator into the end iterator and leaves the loop, so its error
  // is picked up here.
  if (ec) ThrowListingError(ec, root);
  std::sort(names.begin(), names.end(), NameBefore);

  ModuleScan scan;
  scan.paths.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    scan.paths.push_back(JoinPath(root, names[k]) + "/");
    if (!rememberedName.empty() && names[k] == rememberedName) scan.match = static_cast<int>(k);
  }
  scan.names = std::move(names);
  return scan;
}

}  // namespace torvane
