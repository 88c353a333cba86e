/*
 * Wraps Qt's modal folder and message dialogs as blocking calls, so the caller goes on only once
 * the user has answered.
 */
#include "app/standard_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace torvane {

std::string BrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder) {
  // Windows users read and type paths with backslashes.
  return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(owner, title, startFolder, QFileDialog::ShowDirsOnly))
      .toStdString();
}

void ShowMessageBox(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
  box.exec();
}

bool AskYesNo(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
  // Enter then answers No; Escape or closing the box counts as No too, the only button that
  // rejects.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace torvane
