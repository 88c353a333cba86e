/*
 * Loads a second module beside the loaded one, diffs the two and lets the user browse the
 * differing blocks in a dialog. CompareWithLoaded builds the ModuleComparison, which the dialog
 * then owns and reads for as long as it is open. Choosing a block in the tree leads to ShowDiff,
 * which turns both versions into MS text, has SideBySideOf align them into rows and tints the
 * changed ones. Tree items carry a diff index plus one, and the selection handler and OpenChosen
 * both decode it. Opening a block only emits blockChosen with the base module's name for it.
 */
#include "app/module_compare.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/code_editor.h"
#include "app/window_fonts.h"
#include "support/console.h"
#include "translate/line_diff.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

// A block's MS code, or its TXT code where it does not translate, as the
// diff itself shows such a side.
std::string MsOfBlock(const ModuleBlocks& module, const std::string& name, const SymbolTables& tables) {
  // An added block has no base name and a deleted one no name in the other module, so the missing
  // side comes out as empty text.
  if (name.empty()) return {};
  const auto [file, block] = module.Find(name);
  if (block == nullptr || block->operations == 0) return {};
  Console quiet;
  TranslateOptions options;
  options.IsCodeNum = true;
  // Messages raised while translating go to this empty handler and the local console, so browsing
  // blocks reports nothing to the user.
  options.messageBox = [](const Message&, const Message&) {};
  try {
    if (Translation ms = TxtToMs(file->Text(*block), tables, options, quiet); ms.text) return std::move(*ms.text);
  } catch (const std::exception&) {
  }
  // Reached both when the translation gives no text and when it throws, so the view still has the
  // block's own code to show.
  return std::string(file->Text(*block));
}

// Newlines go between lines and not after the last, so three rows make exactly three text blocks
// and row numbers equal block numbers in the view.
QString Joined(const std::vector<std::string>& lines) {
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += u'\n';
    text += QString::fromStdString(lines[i]);
  }
  return text;
}

// Expects the view to hold one text block per entry of `changed`. The new marks replace those set
// for the block shown before.
void MarkRows(CodeEditor* view, const std::vector<bool>& changed, const QColor& colour) {
  QList<QTextEdit::ExtraSelection> marks;
  QTextBlock block = view->document()->firstBlock();
  for (std::size_t row = 0; row < changed.size() && block.isValid(); ++row, block = block.next()) {
    if (!changed[row]) continue;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(colour);
    // The cursor selects nothing, so without this property there would be no band to see; with it
    // even a blank filler row is tinted across the view.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.push_back(mark);
  }
  view->setExtraSelections(marks);
}

}  // namespace

std::unique_ptr<ModuleComparison> CompareWithLoaded(const ModuleSession& base, const std::string& otherFolder,
                                                    Console& console) {
  auto c = std::make_unique<ModuleComparison>();
  c->baseFolder = base.loadedPath();
  c->otherFolder = otherFolder;
  SessionFolders folders = base.folders();
  folders.modulePathIniFolder.clear();  // the module the user works on stays the remembered one
  c->other.SetFolders(std::move(folders));
  c->other.UseModuleFolder(otherFolder);
  // The other load's own report would read as the loaded module's.
  // Its faults are passed on after the line that says whose they are.
  Console quiet;
  quiet.MsgLineMax = 1 << 20;
  quiet.SetLanguage(console.language());
  // A module that loads without its symbol tables ready counts as failed too, since both the diff
  // and the later translation need them.
  if (!c->other.Load(quiet) || !c->other.tables().IsReady()) {
    console.Print(Msg(MessageId::kCompareLoadFailed, otherFolder), kRed);
    for (const ConsoleLine& line : quiet.lines()) {
      if (line.colour == kRed) console.Print(line.message, kRed);
    }
    return nullptr;
  }
  // The base's blocks and records are read from its folder here, while its symbol tables come from
  // the running session.
  c->baseBlocks = ReadModuleBlocks(c->baseFolder);
  c->otherBlocks = c->other.ReadLoadedBlocks();
  const ModuleRecords baseRecords = ReadModuleRecords(c->baseFolder, c->baseBlocks);
  const ModuleRecords otherRecords = ReadModuleRecords(c->other.loadedPath(), c->otherBlocks);
  // Base first, other second: this order decides which blocks count as added and which as deleted.
  c->diff = DiffModules({c->baseBlocks, baseRecords, base.tables()}, {c->otherBlocks, otherRecords, c->other.tables()});
  console.Print(Msg(MessageId::kModulesCompared, otherFolder, c->baseFolder), kWhite);
  console.Print(DiffSummaryLine(c->diff.total), kWhite);
  return c;
}

// The line lists are views into the two arguments, but the rows hold copies, so the result may
// outlive both texts. The three vectors of the result always grow together and keep equal length.
SideBySide SideBySideOf(std::string_view baseMs, std::string_view otherMs) {
  const std::vector<std::string_view> before = SplitLines(baseMs);
  const std::vector<std::string_view> after = SplitLines(otherMs);
  const std::vector<LineEdit> edits = DiffLines(before, after);
  SideBySide rows;
  std::vector<std::string_view> deleted;
  std::vector<std::string_view> inserted;
  // Writes the pending run as paired rows and empties it. With deleted lines a, b and inserted
  // line x, n is 2 and the rows are a | x and b | blank. With nothing pending it adds no row.
  const auto flush = [&] {
    const std::size_t n = std::max(deleted.size(), inserted.size());
    for (std::size_t i = 0; i < n; ++i) {
      rows.left.emplace_back(i < deleted.size() ? deleted[i] : std::string_view());
      rows.right.emplace_back(i < inserted.size() ? inserted[i] : std::string_view());
      rows.changed.push_back(true);
    }
    deleted.clear();
    inserted.clear();
  };
  for (const LineEdit& edit : edits) {
    if (edit.kind == LineEdit::kKeep) {
      // The pending run belongs above the kept line, so it must be written first.
      flush();
      rows.left.emplace_back(before[edit.before]);
      rows.right.emplace_back(after[edit.after]);
      rows.changed.push_back(false);
    } else if (edit.kind == LineEdit::kDelete) {
      // A deletion after insertions starts a new run. Inserting x and then deleting a therefore
      // gives two rows, blank | x and a | blank, instead of pairing them.
      if (!inserted.empty()) flush();
      deleted.push_back(before[edit.before]);
    } else {
      inserted.push_back(after[edit.after]);
    }
  }
  // A run that reaches the end of the text has no kept line after it to write it out.
  flush();
  return rows;
}

ModuleCompare::ModuleCompare(std::unique_ptr<ModuleComparison> comparison, const SymbolTables& baseTables,
                             Language language, QWidget* parent)
    : QDialog(parent), comparison_(std::move(comparison)), baseTables_(baseTables) {
  setObjectName(QStringLiteral("ModuleCompare"));
  // The parameter was moved from in the initializer list and is null by now, so the body has to
  // use the member.
  setWindowTitle(tr("比较模组：%1 对 %2")
                     .arg(QString::fromStdString(comparison_->otherFolder),
                          QString::fromStdString(comparison_->baseFolder)));
  summary_ = new QLabel(QString::fromStdString(Render(language, DiffSummaryLine(comparison_->diff.total))), this);
  summary_->setObjectName(QStringLiteral("CompareSummary"));
  summary_->setWordWrap(true);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("CompareList"));
  list_->setHeaderLabels({tr("代码块"), tr("改动")});
  list_->setUniformRowHeights(true);
  const ModuleDiff& diff = comparison_->diff;
  // One slot per block file, filled at its first diff, so files without differences get no row in
  // the tree.
  std::vector<QTreeWidgetItem*> files(kBlockFileNames.size(), nullptr);
  for (std::size_t i = 0; i < diff.blocks.size(); ++i) {
    const BlockDiff& d = diff.blocks[i];
    if (d.file >= files.size()) continue;
    if (files[d.file] == nullptr) {
      files[d.file] = new QTreeWidgetItem(list_, {QString::fromUtf8(kBlockFileNames[d.file].data(),
                                                                    static_cast<qsizetype>(kBlockFileNames[d.file].size()))});
      files[d.file]->setExpanded(true);
    }
    // A deleted block has no name in the other module and is listed under its base name.
    const std::string& name = d.otherName.empty() ? d.baseName : d.otherName;
    const QString kind = d.kind == DiffKind::kChanged ? tr("改动") : d.kind == DiffKind::kAdded ? tr("新增") : tr("删除");
    // Drops the part up to the first slash. Without a slash, find gives npos, and npos + 1 wraps
    // to 0, which keeps the whole name.
    auto* item = new QTreeWidgetItem(files[d.file], {QString::fromStdString(name.substr(name.find('/') + 1)), kind});
    // Stored one higher than the index, because a file row has no data and reads back as 0. Diff 4
    // is stored as 5 and shown with ShowDiff(4).
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i + 1));
    item->setToolTip(0, QString::fromStdString(name));
  }
  for (QTreeWidgetItem* file : files) {
    if (file != nullptr) file->setText(1, QString::number(file->childCount()));
  }
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

  const auto makeView = [this](const char* name) {
    auto* view = new CodeEditor(this);
    view->setObjectName(QString::fromLatin1(name));
    view->setReadOnly(true);
    view->setFont(EditorFont());
    // Wrapping would give a long line several visual lines on one side only, and the rows would no
    // longer stand level.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    return view;
  };
  baseView_ = makeView("CompareBaseView");
  otherView_ = makeView("CompareOtherView");
  // The two sides scroll as one, row beside row.
  connect(baseView_->verticalScrollBar(), &QScrollBar::valueChanged, otherView_->verticalScrollBar(),
          &QScrollBar::setValue);
  // The two connections do not loop, since a scroll bar emits valueChanged only when its value
  // really changes.
  connect(otherView_->verticalScrollBar(), &QScrollBar::valueChanged, baseView_->verticalScrollBar(),
          &QScrollBar::setValue);

  open_ = new QPushButton(tr("打开此块"), this);
  open_->setObjectName(QStringLiteral("CompareOpenButton"));
  // Push buttons in a dialog are auto-default, so Enter pressed in the list could otherwise click
  // one as well as activate the item.
  open_->setAutoDefault(false);
  open_->setEnabled(false);
  auto* close = new QPushButton(tr("关闭"), this);
  close->setAutoDefault(false);

  auto* sides = new QSplitter(Qt::Horizontal);
  sides->addWidget(baseView_);
  sides->addWidget(otherView_);
  auto* whole = new QSplitter(Qt::Horizontal);
  whole->setObjectName(QStringLiteral("CompareSplitter"));
  whole->addWidget(list_);
  whole->addWidget(sides);
  whole->setStretchFactor(1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summary_, 1);
  buttons->addWidget(open_);
  buttons->addWidget(close);
  auto* column = new QVBoxLayout(this);
  column->addWidget(whole, 1);
  column->addLayout(buttons);

  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Zero stands for no item or a file row; the views then keep the block shown last and the open
    // button is disabled.
    const qulonglong n = item != nullptr ? item->data(0, Qt::UserRole).toULongLong() : 0;
    if (n > 0) ShowDiff(n - 1);
    // An added block has no counterpart in the base module, so there is nothing to open. The test
    // of n must come first, as it guards the index n - 1.
    open_->setEnabled(n > 0 && !comparison_->diff.blocks[n - 1].baseName.empty());
  });
  connect(list_, &QTreeWidget::itemActivated, this, [this] { OpenChosen(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenChosen(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(1000, 600);
}

ModuleCompare::~ModuleCompare() = default;

// Each side is translated with its own module's tables. An index out of range throws
// std::out_of_range from at().
void ModuleCompare::ShowDiff(std::size_t index) {
  const BlockDiff& d = comparison_->diff.blocks.at(index);
  const std::string before = MsOfBlock(comparison_->baseBlocks, d.baseName, baseTables_);
  const std::string after = MsOfBlock(comparison_->otherBlocks, d.otherName, comparison_->other.tables());
  const SideBySide rows = SideBySideOf(before, after);
  baseView_->setPlainText(Joined(rows.left));
  otherView_->setPlainText(Joined(rows.right));
  // Marks hold cursors into the document, so they can only be set once the new text is in place.
  MarkRows(baseView_, rows.changed, QColor(255, 220, 220));
  MarkRows(otherView_, rows.changed, QColor(220, 255, 220));
  // The first change in view.
  const auto first = std::find(rows.changed.begin(), rows.changed.end(), true);
  if (first != rows.changed.end()) {
    QTextCursor at(baseView_->document()->findBlockByNumber(static_cast<int>(first - rows.changed.begin())));
    baseView_->setTextCursor(at);
    // Only the base view is moved; its scroll bar brings the other view along.
    baseView_->centerCursor();
  }
}

// Repeats the checks behind the button's enabled state, because activating an item gets here
// without the button.
void ModuleCompare::OpenChosen() {
  const QTreeWidgetItem* item = list_->currentItem();
  const qulonglong n = item != nullptr ? item->data(0, Qt::UserRole).toULongLong() : 0;
  if (n == 0) return;
  const std::string& name = comparison_->diff.blocks[n - 1].baseName;
  if (!name.empty()) emit blockChosen(QString::fromStdString(name));
}

}  // namespace torvane
