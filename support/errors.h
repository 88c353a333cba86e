#ifndef TORVANE_SUPPORT_ERRORS_H_
#define TORVANE_SUPPORT_ERRORS_H_

#include <stdexcept>
#include <string>

#include "support/messages.h"

namespace torvane {

// The run-time errors of the tool. Every handler that can fail has one trap
// that catches a TorvaneError and reports it once, as the console's two red
// lines ("出错了：" description, "错误号：" number). The numbers and their
// Chinese descriptions stand in one table (errors.cpp); raise by number so a
// number always shows with the same text.
enum ErrorNumber : int {
  kErrInvalidArgument = 5,    // 无效的过程调用或参数
  kErrOverflow = 6,           // 溢出
  kErrOutOfMemory = 7,        // 内存不足
  kErrSubscriptOutOfRange = 9,// 下标越界: a missing or empty file, an index outside its table
  kErrTypeMismatch = 13,      // 类型不匹配: text where a number must stand
  kErrFileNotFound = 53,      // 文件未找到
  kErrFileInUse = 55,         // 文件正被其他程序使用: held open by another program
  kErrDiskFull = 61,          // 磁盘已满: no room left, or over a file-size limit or quota
  kErrPermissionDenied = 70,  // 没有权限
  kErrPathAccess = 75,        // 路径/文件访问错误
  kErrObjectNotSet = 91,      // 对象变量未设置: the maps of a failed load are gone
  kErrFileIo = 57,            // 设备 I/O 错误
};

// The description of an error number; unknown numbers get a generic text.
Message ErrorDescription(int number);

class TorvaneError : public std::runtime_error {
 public:
  // The description is the table's text for the number; `detail`, when given,
  // is appended in brackets so the user sees which file or token failed.
  // what() is the description in Chinese.
  explicit TorvaneError(int number, Message detail = {});

  int number() const { return number_; }
  // The description, to be shown in either language.
  const Message& message() const { return message_; }
  // The description in Chinese.
  std::string description() const { return what(); }

 private:
  TorvaneError(int number, Message description, int);  // the description as shown

  int number_;
  Message message_;
};

// What a handler's trap reports for any exception that reaches it: a
// TorvaneError as it is, an exhausted memory as 7, anything else as 5 with
// its own text as the detail.
TorvaneError AsTorvaneError(const std::exception& error);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_ERRORS_H_
