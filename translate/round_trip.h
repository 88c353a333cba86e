#ifndef TORVANE_TRANSLATE_ROUND_TRIP_H_
#define TORVANE_TRANSLATE_ROUND_TRIP_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/decimal_text.h"

namespace torvane {

struct SymbolTables;

// The scripts of a module's scripts.txt as TXT blocks: each header line
// ("name -1", recognised the way the load recognises script records: its
// first 100 characters split at single blanks give a non-empty token 0 and a
// token 1 of "-1") is followed by the script's body, a TXT block that begins
// with its operation count. Lines end in CR LF or LF.
struct ScriptBody {
  std::string name;  // the name text, "script_" + token 0
  std::string_view body;  // the line after the header, as it stands; empty when there is none
};
std::vector<ScriptBody> SplitScriptBodies(std::string_view scriptsText);

// One body translated to MS code and back, both with the operation count on
// and without line breaks, and compared with the original (both trimmed of
// blanks and line ends at their ends). A body without operations counts as
// identical.
struct RoundTrip {
  bool identical = false;
  // When a direction failed: which one, and its red console lines joined by
  // " / ".
  std::string failure;
  // Otherwise the first token that differs (1-based) and its two texts; a
  // missing token shows as the empty text.
  std::size_t token = 0;
  std::string original;
  std::string back;
  // Why the token came back otherwise, where the tables tell: a name that
  // stands for more than one value, or a local numbered afresh. Empty when
  // they do not.
  std::string why;
};
// `sourceForm`: the MS code in the module-system form.
RoundTrip CheckRoundTrip(std::string_view body, const SymbolTables& tables,
                         const MessageBoxSink& messageBox = {}, bool sourceForm = false);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_ROUND_TRIP_H_
