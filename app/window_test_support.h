#ifndef TORVANE_APP_WINDOW_TEST_SUPPORT_H_
#define TORVANE_APP_WINDOW_TEST_SUPPORT_H_

// What the window tests share: a main window whose outside world is
// recorded, and the bundled example module to load.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "support/platform.h"
#include "support/utf8_path.h"
#include "translate/sample_block.h"

namespace torvane::testing {

namespace fs = std::filesystem;

// What ends a module's folder path: the system's own path separator.
inline const std::string kSeparator(1, platform::kPathSeparator);

// The TXT block the window starts with, written out as users see it.
inline const QString kSample = QString::fromUtf8(kSampleTxtBlock.data(), static_cast<int>(kSampleTxtBlock.size()));

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One window with its outside world recorded: the folder chooser answers
// what the test says, message boxes are written down.
struct Harness {
  QTemporaryDir program;
  QTemporaryDir config;
  QTemporaryDir work;
  std::function<std::string()> chooser = [] { return std::string(); };
  QStringList chooserTitles;
  QStringList chooserStarts;  // the folder the chooser opened at, each time
  // The screen's available area the window sees: a large desktop unless a
  // test gives a smaller one.
  QRect screenArea{0, 0, 1920, 1040};
  QList<QPair<QString, QString>> boxes;
  // Yes-or-no questions are written down and answered as the test says.
  std::function<bool()> answer = [] { return false; };
  QList<QPair<QString, QString>> questions;

  // Qt's paths are UTF-16 and the tool's UTF-8: both through Utf8Path, so a
  // temporary folder under a user name such as 张三 keeps its characters on
  // Windows too.
  fs::path programFolder() const { return Utf8Path(program.path().toStdString()); }
  // The user's configuration folder; it does not exist until written.
  fs::path configFolder() const { return Utf8Path(config.path().toStdString()) / "Torvane"; }
  fs::path workFolder() const { return Utf8Path(work.path().toStdString()); }

  void WriteIni(const std::string& bytes) const { WriteFile(programFolder() / "Module_path.ini", bytes); }

  // The example module remembered, and the companion files the build put
  // beside the test in the program folder; false where the checkout has no
  // example module.
  bool RememberExampleModule() {
    const fs::path root = fs::path(TORVANE_SOURCE_DIR) / "examples" / "modules";
    if (!fs::exists(root / "Example" / "module.ini")) return false;
    const QDir beside(QCoreApplication::applicationDirPath());
    for (const QString& name : beside.entryList({"*.py"}, QDir::Files)) {
      const QString to = QString::fromStdString(PathUtf8(programFolder() / Utf8Path(name.toStdString())));
      if (!QFile::exists(to) && !QFile::copy(beside.filePath(name), to)) return false;
    }
    WriteIni(PathUtf8(root) + "\r\nExample\r\n");
    return true;
  }

  // Shown windows are laid out, so the console keeps more than one line.
  std::unique_ptr<MainWindow> Open(bool show = true) {
    MainWindowServices services;
    services.programFolder = PathUtf8(programFolder());
    services.userConfigFolder = PathUtf8(configFolder());
    services.browseForFolder = [this](QWidget*, const QString& title, const QString& start) {
      chooserTitles << title;
      chooserStarts << start;
      return chooser();
    };
    services.messageBox = [this](QWidget*, const QString& title, const QString& text) { boxes.append({title, text}); };
    services.askYesNo = [this](QWidget*, const QString& title, const QString& text) {
      questions.append({title, text});
      return answer();
    };
    services.clock = [] { return std::uint32_t{0}; };
    services.availableArea = [this](const QWidget*) { return screenArea; };
    auto window = std::make_unique<MainWindow>(std::move(services));
    if (show) {
      window->show();
      if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the window never showed");
    }
    return window;
  }
};

template <typename T>
T* Child(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no control %s", name);
  return child;
}

}  // namespace torvane::testing

#endif  // TORVANE_APP_WINDOW_TEST_SUPPORT_H_
