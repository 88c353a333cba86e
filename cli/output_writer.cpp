#include "cli/output_writer.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "support/platform.h"

namespace torvane {

OutputWriter::OutputWriter() : fileEnd_(platform::StandardOutputFileEnd()) {}

OutputWriter::~OutputWriter() { Stop(); }

OutputSpill OutputWriter::Spill() {
  if (!fileEnd_) return {};
  return [this](std::string&& piece) { return Take(std::move(piece)); };
}

std::string OutputWriter::Take(std::string&& piece) {
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { WritePieces(); });
    } catch (const std::system_error&) {
      // No thread to spare: this piece goes out now, before the translation
      // goes on.
      if (!platform::WriteStandardOutput(piece)) NoteFailure();
      return std::move(piece);
    }
  }
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(piece));
  ready_.notify_one();
  if (spent_.empty()) return {};
  std::string buffer = std::move(spent_.back());
  spent_.pop_back();
  return buffer;
}

void OutputWriter::WritePieces() {
  std::unique_lock lock(mutex_);
  while (true) {
    ready_.wait(lock, [this] { return done_ || !pending_.empty(); });
    if (pending_.empty()) return;
    std::string piece = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    const bool ok = platform::WriteStandardOutput(piece);
    const int number = ok ? 0 : platform::LastOutputErrorNumber();
    lock.lock();
    if (!ok) {
      failed_ = true;
      if (errorNumber_ == 0) errorNumber_ = number;
    }
    spent_.push_back(std::move(piece));
  }
}

// Waits until every piece handed over has been written; true when all were.
bool OutputWriter::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ready_.notify_one();
    thread_.join();
  }
  return !failed_;
}

// Called on the thread whose write just failed, before anything else can
// change the reason it left.
void OutputWriter::NoteFailure() {
  const int number = platform::LastOutputErrorNumber();
  failed_ = true;
  if (errorNumber_ == 0) errorNumber_ = number;
}

bool OutputWriter::Finish(std::string_view rest) {
  Stop();
  // The buffered tail is flushed here, so a full disk shows while the file
  // can still be cut back.
  if (!platform::WriteStandardOutput(rest) || std::fflush(stdout) != 0) NoteFailure();
  return !failed_;
}

bool OutputWriter::Discard() {
  Stop();
  return !fileEnd_ || platform::CutStandardOutput(*fileEnd_);
}

}  // namespace torvane
