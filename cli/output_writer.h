#ifndef TORVANE_CLI_OUTPUT_WRITER_H_
#define TORVANE_CLI_OUTPUT_WRITER_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "translate/translation.h"

namespace torvane {

// Standard output for one translation's result. Into a file, the result's
// pieces are written on a second thread while the translation goes on: the
// system's share of writing tens of megabytes (new file pages) then costs no
// time of its own. A translation that fails leaves the file as it found it,
// cut back to where it ended. Anywhere else (a terminal, a pipe) nothing goes
// out before the translation has succeeded, as a reader of a pipe cannot be
// given back what it has read.
class OutputWriter {
 public:
  OutputWriter();
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // What the translation is to hand its pieces to; empty where output must
  // wait for the end.
  OutputSpill Spill();

  // After a translation that succeeded: writes the rest of its text after
  // the pieces. False when any write failed.
  bool Finish(std::string_view rest);

  // After a translation that failed, or a write that did: what went into
  // the file is taken back. False when the file could not be cut back.
  bool Discard();

  // Why the first write that failed failed (see LastOutputErrorNumber); 0
  // when none did.
  int ErrorNumber() const { return errorNumber_; }

 private:
  std::string Take(std::string&& piece);
  void WritePieces();
  void NoteFailure();
  bool Stop();

  std::optional<std::uint64_t> fileEnd_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> pending_;
  std::vector<std::string> spent_;
  bool done_ = false;
  bool failed_ = false;
  int errorNumber_ = 0;
  std::thread thread_;
};

}  // namespace torvane

#endif  // TORVANE_CLI_OUTPUT_WRITER_H_
