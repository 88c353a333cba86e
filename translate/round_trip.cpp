#include "translate/round_trip.h"

#include <charconv>

#include "moddata/load_text.h"
#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/console.h"
#include "support/text_util.h"
#include "translate/ms_to_txt.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

// The red lines of a run: what went wrong, without the start line.
Message JoinedLines(const Console& console) {
  std::vector<Message> lines;
  for (const ConsoleLine& line : console.lines()) {
    if (line.colour == kRed) lines.push_back(line.message);
  }
  return JoinMessages(MessageId::kLineJoin, std::move(lines));
}

// The name a value was written as, and why that name does not give the
// value back: `original` came back as `back`.
Message WhyDifferent(std::string_view original, std::string_view back, const SymbolTables& tables) {
  if (!tables.HasMaps()) return {};
  const std::string_view name = Lookup(*tables.dicCodeToName, original);
  if (name.starts_with("\":")) return Msg(MessageId::kWhyLocalsRenumbered);
  if (!name.empty()) {
    const std::string_view code = Lookup(*tables.dicNameToCode, name);
    if (code.empty() || code == original) return {};
    return Msg(MessageId::kWhySharedName, name, code);
  }
  // A plain index (a script, an item, a troop where the operation says so)
  // is written as the name its record has; a name two records share gives
  // the first of them back, as the load's line of shared names says.
  std::size_t index = 0;
  const char* const end = original.data() + original.size();
  if (original.empty() || original.size() > 9 || std::from_chars(original.data(), end, index).ptr != end) return {};
  for (const std::vector<std::string>& names : tables.objectNames) {
    if (index >= names.size() || names[index].empty()) continue;
    if (Lookup(*tables.dicNameToCode, names[index]) == back) {
      return Msg(MessageId::kWhySharedName, names[index], back);
    }
  }
  return {};
}

}  // namespace

RoundTrip CheckRoundTrip(std::string_view body, const SymbolTables& tables, const MessageBoxSink& messageBox,
                         bool sourceForm) {
  RoundTrip result;
  constexpr std::string_view kEnds = " \t\r\n";
  const std::string_view original = TrimChars(body, kEnds);
  if (original.find(' ') == std::string_view::npos) {
    result.identical = true;  // the count alone, or nothing: no operations
    return result;
  }
  TranslateOptions options;
  options.IsCodeNum = true;
  options.messageBox = messageBox;
  options.sourceForm = sourceForm;
  Console console;
  console.MsgLineMax = 1000;
  const Translation ms = TxtToMs(original, tables, options, console);
  if (!ms.text) {
    result.failure = Msg(MessageId::kRoundTripTxtToMs, JoinedLines(console));
    return result;
  }
  console.ClearConsole();
  const Translation txt = MsToTxt(*ms.text, tables, options, console);
  if (!txt.text) {
    result.failure = Msg(MessageId::kRoundTripMsToTxt, JoinedLines(console));
    return result;
  }
  const std::string_view back = TrimChars(*txt.text, kEnds);
  if (back == original) {
    result.identical = true;
    return result;
  }
  // Both are trimmed TXT text: read token by token, the shorter one giving
  // the empty text once it has run out.
  TxtTokenReader a(original), b(back);
  for (std::size_t k = 1;; ++k) {
    const std::string_view x = a.AtEnd() ? std::string_view{} : a.Next();
    const std::string_view y = b.AtEnd() ? std::string_view{} : b.Next();
    if (x != y) {
      result.token = k;
      result.original = x;
      result.back = y;
      result.why = WhyDifferent(x, y, tables);
      return result;
    }
  }
}

}  // namespace torvane
