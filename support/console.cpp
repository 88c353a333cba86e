#include "support/console.h"

#include "support/errors.h"

namespace torvane {

void Console::Print(Message message, Colour colour) {
  // A full console is cleared by the next line, which then stands at the top;
  // comparing before counting keeps the counter near the limit.
  if (MsgLineCount > MsgLineMax) ClearConsole();
  std::string text = message.Render(language_);
  lines_.push_back(ConsoleLine{std::move(text), colour, std::move(message)});
  ++MsgLineCount;
  if (listener_) listener_(*this, Event::kLinePrinted);
}

void Console::ClearConsole() {
  lines_.clear();
  MsgLineCount = 0;
  if (listener_) listener_(*this, Event::kCleared);
}

void Console::ReportError(Message description, int number) {
  Print(Msg(MessageId::kErrorReport, std::move(description)), kRed);
  Print(Msg(MessageId::kErrorNumber, number), kRed);
}

void Console::ReportError(const TorvaneError& error) { ReportError(error.message(), error.number()); }

}  // namespace torvane
