#include "support/console.h"

#include "support/errors.h"

namespace torvane {

void Console::PrintMsg(std::string_view text, Colour colour) {
  // A full console is cleared by the next line, which then stands at the top;
  // comparing before counting keeps the counter near the limit.
  if (MsgLineCount > MsgLineMax) ClearConsole();
  lines_.push_back(ConsoleLine{Translate(language_, text), colour});
  ++MsgLineCount;
  if (listener_) listener_(*this, Event::kLinePrinted);
}

void Console::ClearConsole() {
  lines_.clear();
  MsgLineCount = 0;
  if (listener_) listener_(*this, Event::kCleared);
}

void Console::ReportError(std::string_view description, int number) {
  std::string first = "出错了：";
  first += description;
  PrintMsg(first, kRed);
  PrintMsg("错误号：" + std::to_string(number), kRed);
}

void Console::ReportError(const TorvaneError& error) {
  ReportError(error.description(), error.number());
}

}  // namespace torvane
