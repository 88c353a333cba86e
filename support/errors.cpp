/*
 * Builds the tool's exceptions from an error number and an optional detail. The public constructor
 * has Described make the text, looking the number up in kErrorTexts, and passes it to the private
 * constructor, which stores it both as a Message and as the Chinese what(). AsTorvaneError brings
 * other exceptions into the same form.
 */
#include "support/errors.h"

#include <new>


namespace torvane {

namespace {

struct ErrorText {
  int number;
  MessageId description;
};

// The one table of error numbers and their descriptions.
constexpr ErrorText kErrorTexts[] = {
    {kErrInvalidArgument, MessageId::kInvalidProcedureCallOrArgument},
    {kErrOverflow, MessageId::kOverflow},
    {kErrOutOfMemory, MessageId::kOutOfMemory},
    {kErrSubscriptOutOfRange, MessageId::kSubscriptOutOfRange},
    {kErrTypeMismatch, MessageId::kTypeMismatch},
    {kErrFileNotFound, MessageId::kFileNotFound},
    {kErrFileInUse, MessageId::kFileInUse},
    {kErrDiskFull, MessageId::kDiskFull},
    {kErrFileIo, MessageId::kDeviceIOError},
    {kErrPermissionDenied, MessageId::kPermissionDenied},
    {kErrPathAccess, MessageId::kPathAccessError},
    {kErrObjectNotSet, MessageId::kObjectVariableNotSet},
};

// A console line is one line: the detail is cut to a readable length.
constexpr std::size_t kMaxDetailChars = 80;

// Only the detail is clipped, so a long file name or token cannot push out the description. An
// empty detail gives no empty brackets.
Message Described(int number, Message detail) {
  if (detail.empty()) return ErrorDescription(number);
  return Msg(MessageId::kBracketed, ErrorDescription(number), std::move(detail).Clipped(kMaxDetailChars));
}

}  // namespace

// A linear search; a number without a row gets kUnknownError, while the exception still keeps the
// number it was given.
Message ErrorDescription(int number) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) return Msg(e.description);
  }
  return Msg(MessageId::kUnknownError);
}

// The trailing 0 carries no value; it only selects the private overload.
TorvaneError::TorvaneError(int number, Message detail)
    : TorvaneError(number, Described(number, std::move(detail)), 0) {}

// The base class is initialised before the members, so the text is rendered before description is
// moved into message_.
TorvaneError::TorvaneError(int number, Message description, int)
    : std::runtime_error(description.Render(Language::kChinese)), number_(number), message_(std::move(description)) {}

// The order matters: a TorvaneError is a std::exception too and would lose its number in the last
// line.
TorvaneError AsTorvaneError(const std::exception& error) {
  if (const auto* own = dynamic_cast<const TorvaneError*>(&error)) return *own;
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return TorvaneError(kErrOutOfMemory);
  return TorvaneError(kErrInvalidArgument, error.what());
}

}  // namespace torvane
