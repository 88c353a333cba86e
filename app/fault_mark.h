#ifndef TORVANE_APP_FAULT_MARK_H_
#define TORVANE_APP_FAULT_MARK_H_

#include <string_view>

#include "translate/translation.h"

namespace torvane {

class CodeEditor;

// Marks where a translation failed in its source editor, whose text as the
// translator read it is `source`, and takes the user there: the offending
// token, or else the offending line. A result that names neither changes
// nothing.
void MarkFault(CodeEditor* editor, std::string_view source, const Translation& result);

}  // namespace torvane

#endif  // TORVANE_APP_FAULT_MARK_H_
