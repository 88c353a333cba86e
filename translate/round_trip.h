#ifndef TORVANE_TRANSLATE_ROUND_TRIP_H_
#define TORVANE_TRANSLATE_ROUND_TRIP_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/decimal_text.h"

namespace torvane {

struct SymbolTables;

// One body translated to MS code and back, both with the operation count on
// and without line breaks, and compared with the original (both trimmed of
// blanks and line ends at their ends). A body without operations counts as
// identical.
struct RoundTrip {
  bool identical = false;
  // When a direction failed: which one, and its red console lines joined by
  // " / ".
  Message failure;
  // Otherwise the first token that differs (1-based) and its two texts; a
  // missing token shows as the empty text.
  std::size_t token = 0;
  std::string original;
  std::string back;
  // Why the token came back otherwise, where the tables tell: a name that
  // stands for more than one value, or a local numbered afresh. Empty when
  // they do not.
  Message why;
};
// `sourceForm`: the MS code in the module-system form.
RoundTrip CheckRoundTrip(std::string_view body, const SymbolTables& tables,
                         const MessageBoxSink& messageBox = {}, bool sourceForm = false);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_ROUND_TRIP_H_
