#include "translate/round_trip.h"

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "translate/ms_to_txt.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const std::size_t lf = text.find('\n', pos);
  std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
  pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The first `count` characters (not bytes) of UTF-8 text.
std::string_view FirstChars(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == count) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

// The script name of a header line, or nothing when the line is none.
bool HeaderName(std::string_view line, std::string_view& name) {
  if (line.empty()) return false;
  const std::string_view window = FirstChars(line, 100);
  const std::size_t first = window.find(' ');
  if (first == 0 || first == std::string_view::npos) return false;
  const std::size_t second = window.find(' ', first + 1);
  const std::string_view token1 =
      window.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  if (token1 != "-1") return false;
  name = window.substr(0, first);
  return true;
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kEnds = " \t\r\n";
  const std::size_t b = s.find_first_not_of(kEnds);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(kEnds) - b + 1);
}

std::string_view TokenAt(std::string_view s, std::size_t& pos) {
  if (pos > s.size()) return {};
  const std::size_t space = s.find(' ', pos);
  std::string_view token = s.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
  pos = space == std::string_view::npos ? s.size() + 1 : space + 1;
  return token;
}

// The red lines of a run: what went wrong, without the start line.
std::string JoinedLines(const Console& console) {
  std::string text;
  for (const ConsoleLine& line : console.lines()) {
    if (line.colour != kRed) continue;
    if (!text.empty()) text += " / ";
    text += line.text;
  }
  return text;
}

// The name a value was written as, and why that name does not give the
// value back.
std::string WhyDifferent(std::string_view original, const SymbolTables& tables) {
  if (!tables.HasMaps()) return {};
  const std::string_view name = Lookup(*tables.dicCodeToName, original);
  if (name.empty()) return {};
  if (name.starts_with("\":")) return "locals are numbered afresh in the order they first occur";
  const std::string_view code = Lookup(*tables.dicNameToCode, name);
  if (code.empty() || code == original) return {};
  return std::string(name) + " also names " + std::string(code) + ", which it is read back as";
}

}  // namespace

std::vector<ScriptBody> SplitScriptBodies(std::string_view scriptsText) {
  std::vector<ScriptBody> scripts;
  std::size_t pos = 0;
  while (pos <= scriptsText.size()) {
    std::string_view name;
    if (!HeaderName(NextLine(scriptsText, pos), name)) continue;
    ScriptBody script;
    script.name = "script_";
    script.name += name;
    // The body line is taken whatever it holds, so a header is never read as
    // a body and a body never as a header.
    if (pos <= scriptsText.size()) script.body = NextLine(scriptsText, pos);
    scripts.push_back(std::move(script));
  }
  return scripts;
}

RoundTrip CheckRoundTrip(std::string_view body, const SymbolTables& tables, const MessageBoxSink& messageBox) {
  RoundTrip result;
  const std::string_view original = Trim(body);
  if (original.find(' ') == std::string_view::npos) {
    result.identical = true;  // the count alone, or nothing: no operations
    return result;
  }
  TranslateOptions options;
  options.IsCodeNum = true;
  options.messageBox = messageBox;
  Console console;
  console.MsgLineMax = 1000;
  const Translation ms = TxtToMs(original, tables, options, console);
  if (!ms.text) {
    result.failure = "TXT→MS: " + JoinedLines(console);
    return result;
  }
  console.ClearConsole();
  const Translation txt = MsToTxt(*ms.text, tables, options, console);
  if (!txt.text) {
    result.failure = "MS→TXT: " + JoinedLines(console);
    return result;
  }
  const std::string_view back = Trim(*txt.text);
  if (back == original) {
    result.identical = true;
    return result;
  }
  std::size_t a = 0, b = 0;
  for (std::size_t k = 1;; ++k) {
    const std::string_view x = TokenAt(original, a), y = TokenAt(back, b);
    if (x != y) {
      result.token = k;
      result.original = x;
      result.back = y;
      result.why = WhyDifferent(x, tables);
      return result;
    }
  }
}

}  // namespace torvane
