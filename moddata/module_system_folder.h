#ifndef TORVANE_MODDATA_MODULE_SYSTEM_FOLDER_H_
#define TORVANE_MODDATA_MODULE_SYSTEM_FOLDER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/constant_expression.h"

namespace torvane {

// The constants of a module-system folder, as the game's compiler sees them
// when it imports the folder's header_*.py and module_constants.py.
//
// Every top-level statement of those files is read in the order Python runs
// it: a file's "from X import *" of another of these files reads X first (once),
// and the files nobody imported follow in name order, module_constants.py
// last. An assignment "name = expression" (or "a = b = expression") stores
// the value EvaluateConstantExpression gives, the names assigned so far
// (then `outside`) resolving the names in it; "= 37," (a one-element tuple,
// as the headers write flags) is 37; a quoted string is kept as text. A later
// assignment replaces an earlier one, and one that gives no value removes
// the name, as Python would have replaced it with something that is no
// integer. Everything else is skipped and counted: imports, functions and
// the other compound statements (once each, bodies included), and the
// assignments that give no value (floats, lists, calls of functions the
// evaluator lacks, values beyond 64 bits such as bignum).
struct ModuleSystemConstants {
  using Values = std::unordered_map<std::string, ConstantInt, TextHash, std::equal_to<>>;
  Values values;      // every integer constant, header_operations.py's included
  Values operations;  // the names header_operations.py assigns: operations and their flags
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> texts;  // quoted strings, without quotes

  // An assignment that gave no value: where it stands and why.
  struct Unevaluated {
    std::size_t file = 0;  // index into `files`
    std::size_t line = 0;  // 1-based, the statement's first line
    std::string name;
    ExpressionFault fault = ExpressionFault::kNone;  // the evaluator's: a list, say, is kExpectedOperand
  };
  // The operands header_operations.py names in the comment of an operation,
  // "(troop_get_slot,<destination>,<troop_id>,<slot_no>)", by the operation.
  std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> operandNames;
  std::vector<std::string> files;  // the file names read, in the order read
  std::vector<Unevaluated> unevaluated;
  std::size_t read = 0;     // assignments that stored a value or a text
  std::size_t skipped = 0;  // every other top-level statement
};

// The operand names of every "name = value # (name, <a>, <b>, …)" line of a
// header_operations.py text, by the operation's name.
void ReadOperandNames(std::string_view text,
                      std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>>& into);

// Reads one file's text into `into` as `fileIndex` of into.files; with
// `operations` its names go to into.operations as well. An import of another
// file is counted as skipped here; ReadModuleSystemConstants follows it.
void ReadPythonConstants(std::string_view text, std::size_t fileIndex, bool operations, const ConstantLookup& outside,
                         ModuleSystemConstants& into);

// Reads `folder`'s header_*.py and module_constants.py (its other files
// play no part). A folder without them gives an empty result; a folder that
// cannot be listed or a file that cannot be read throws TorvaneError.
// `outside` resolves names the files use without defining them, such as the
// object ids module_constants.py imports from the build's ID_*.py files.
ModuleSystemConstants ReadModuleSystemConstants(const std::string& folder, const ConstantLookup& outside = {});

}  // namespace torvane

#endif  // TORVANE_MODDATA_MODULE_SYSTEM_FOLDER_H_
