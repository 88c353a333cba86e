#include "support/errors.h"

#include <new>

#include "support/text_util.h"

namespace torvane {

namespace {

struct ErrorText {
  int number;
  const char* description;
};

// The one table of error numbers and their texts.
constexpr ErrorText kErrorTexts[] = {
    {kErrInvalidArgument, "无效的过程调用或参数"},
    {kErrOverflow, "溢出"},
    {kErrOutOfMemory, "内存不足"},
    {kErrSubscriptOutOfRange, "下标越界"},
    {kErrTypeMismatch, "类型不匹配"},
    {kErrFileNotFound, "文件未找到"},
    {kErrFileInUse, "文件正被其他程序使用"},
    {kErrDiskFull, "磁盘已满"},
    {kErrFileIo, "设备 I/O 错误"},
    {kErrPermissionDenied, "没有权限"},
    {kErrPathAccess, "路径/文件访问错误"},
    {kErrObjectNotSet, "对象变量未设置"},
};

}  // namespace

const char* ErrorDescription(int number) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) return e.description;
  }
  return "未知错误";
}

// A console line is one line: the detail is cut to a readable length, at a
// character boundary, and line breaks in it are shown as blanks.
static std::string ComposeDescription(int number, const std::string& detail) {
  constexpr std::size_t kMaxDetailChars = 80;
  std::string text = ErrorDescription(number);
  if (detail.empty()) return text;
  text += "（";
  std::size_t chars = 0;
  for (std::size_t i = 0; i < detail.size(); ++i) {
    const char c = detail[i];
    if (StartsChar(c) && ++chars > kMaxDetailChars) {
      text += "…";
      break;
    }
    text += (c == '\r' || c == '\n') ? ' ' : c;
  }
  text += "）";
  return text;
}

TorvaneError::TorvaneError(int number, const std::string& detail)
    : std::runtime_error(ComposeDescription(number, detail)),
      number_(number),
      description_(what()) {}

TorvaneError AsTorvaneError(const std::exception& error) {
  if (const auto* own = dynamic_cast<const TorvaneError*>(&error)) return *own;
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return TorvaneError(kErrOutOfMemory);
  return TorvaneError(kErrInvalidArgument, error.what());
}

}  // namespace torvane
