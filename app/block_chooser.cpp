/*
 * Lists a module's blocks in a tree of two levels, file rows over block rows, and hides the rows
 * whose names lack a word of the filter. SetModule rebuilds the tree and ends in ApplyFilter,
 * which also runs whenever the filter text changes. Opening, writing back and reloading only emit
 * signals; whoever receives blockChosen reports the opened block through SetShownBlock. Top-level
 * row i stands for module_.files[i] and entries_ points at tree rows, so the tree, module_ and
 * entries_ must be replaced together.
 */
#include "app/block_chooser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/interface_language.h"

namespace torvane {

namespace {

// The full name of a block item; file items hold none.
constexpr int kNameRole = Qt::UserRole;

// A missing file is tested before a faulty one, and only a file that was read gets its block
// count.
QString FileLabel(const BlockFile& file) {
  const QString name = QString::fromStdString(file.name);
  if (!file.found) return name + QCoreApplication::translate("torvane::BlockChooser", "（没有此文件）");
  if (file.error) return name + QCoreApplication::translate("torvane::BlockChooser", "（读取失败）");
  return name + QCoreApplication::translate("torvane::BlockChooser", "（%1个块）").arg(file.blocks.size());
}

}  // namespace

BlockChooser::BlockChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("BlockChooser"));

  setModal(false);
  resize(620, 720);

  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("BlockFilter"));
  filter_->setClearButtonEnabled(true);
  connect(filter_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  connect(filter_, &QLineEdit::returnPressed, this, [this] { OpenSelected(); });
  // Routes the filter's key presses through eventFilter before the line edit sees them.
  filter_->installEventFilter(this);

  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("BlockTree"));
  tree_->setColumnCount(2);
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  tree_->setUniformRowHeights(true);
  // Names that share a long record name differ at their end (/conditions,
  // /consequences, trigger 3), so a name too wide is shortened in its middle.
  tree_->setTextElideMode(Qt::ElideMiddle);
  tree_->setAlternatingRowColors(true);
  connect(tree_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });

  shownLabel_ = new QLabel(this);
  shownLabel_->setObjectName(QStringLiteral("ShownBlock"));
  shownLabel_->setWordWrap(true);
  shownLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  open_ = new QPushButton(this);
  open_->setObjectName(QStringLiteral("OpenBlockButton"));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the filter would
  // then press one besides opening the block.
  open_->setAutoDefault(false);
  connect(open_, &QPushButton::clicked, this, [this] { OpenSelected(); });
  writeBack_ = new QPushButton(this);
  writeBack_->setObjectName(QStringLiteral("WriteBackButton"));
  writeBack_->setAutoDefault(false);
  connect(writeBack_, &QPushButton::clicked, this, [this] { emit writeBackRequested(); });
  auto* reload = new QPushButton(this);
  reload->setObjectName(QStringLiteral("ReloadBlocksButton"));
  // All language-dependent text of the window is set in here, apart from the fault tooltips, which
  // SetLanguage renders. The last two calls rewrite text that also depends on state: the shown
  // block's label and the counts on the file rows.
  FollowLanguage(this, [=, this] {
    setWindowTitle(tr("代码块"));
    filter_->setPlaceholderText(tr("筛选：输入名称中的文字，如 menus mno_ 或 lord_talk conditions"));
    tree_->setHeaderLabels({tr("代码块"), tr("操作数")});
    open_->setText(tr("打开"));
    writeBack_->setText(tr("写回文件…"));
    writeBack_->setToolTip(tr("把MS代码框中的代码编译后替换当前块，写入另选的文件夹（不会写入MOD文件夹）"));
    reload->setText(tr("重新读取"));
    SetShownBlock(shown_);
    ApplyFilter();
  });
  reload->setAutoDefault(false);
  connect(reload, &QPushButton::clicked, this, [this] { emit reloadRequested(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_);
  buttons->addWidget(writeBack_);
  buttons->addStretch();
  buttons->addWidget(reload);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(tree_, 1);
  layout->addWidget(shownLabel_);
  layout->addLayout(buttons);
  SetShownBlock({});
}

void BlockChooser::SetLanguage(Language language) {
  language_ = language;
  // Bounded by both counts because rows and files are matched by index alone.
  for (int i = 0; i < tree_->topLevelItemCount() && i < static_cast<int>(module_.files.size()); ++i) {
    const BlockFile& file = module_.files[static_cast<std::size_t>(i)];
    if (file.error) tree_->topLevelItem(i)->setToolTip(0, QString::fromStdString(Render(language_, file.error->Describe())));
  }
}

void BlockChooser::SetModule(ModuleBlocks module, const std::string& folder) {
  // A block shown from another module is none of this one's.
  if (folder != folder_) SetShownBlock({});
  module_ = std::move(module);
  folder_ = folder;
  // The entries point at rows that tree_->clear() deletes, so they are dropped together with them.
  entries_.clear();
  entries_.reserve(module_.BlockCount());
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  for (const BlockFile& file : module_.files) {
    auto* fileItem = new QTreeWidgetItem(tree_, {FileLabel(file)});
    // Enabled but not selectable: a file row can be expanded, yet it is no block to open.
    fileItem->setFlags(Qt::ItemIsEnabled);
    if (file.error) fileItem->setToolTip(0, QString::fromStdString(Render(language_, file.error->Describe())));
    if (!file.found) fileItem->setDisabled(true);
    // Block names must start with the file name and a slash, which the rows leave out. For
    // "presentations.txt" the prefix is 18 characters, leaving "prsnt_town_menu[1]/trigger 0
    // (-60)". A name shorter than the prefix would make substr throw.
    const std::size_t prefix = file.name.size() + 1;
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(file.blocks.size()));
    for (const OperationBlock& block : file.blocks) {
      const QString name = QString::fromStdString(block.name);
      // Made without a parent and added in one batch per file; from addChildren on, the tree owns
      // the rows.
      auto* item = new QTreeWidgetItem({QString::fromStdString(block.name.substr(prefix)),
                                        QString::number(block.operations)});
      item->setData(0, kNameRole, name);
      item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      children.append(item);
      entries_.push_back({item, name.toLower()});
    }
    fileItem->addChildren(children);
  }
  tree_->setUpdatesEnabled(true);
  // Text already in the filter applies to the new module too.
  ApplyFilter();
}

bool BlockChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The tree gets the key although the focus stays in the filter; returning true keeps the
        // line edit from handling it as well. Left, Right, Home and End are not forwarded and
        // still move the text cursor.
        QCoreApplication::sendEvent(tree_, event);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void BlockChooser::SetShownBlock(const QString& name) {
  // The language callback passes shown_ itself, which makes this a harmless self-assignment.
  shown_ = name;
  shownLabel_->setText(name.isEmpty() ? tr("当前块：（尚未打开）") : tr("当前块：") + name);
  writeBack_->setEnabled(!name.isEmpty());
}

// Filters through textChanged, which stays silent when the text is the same as before.
void BlockChooser::SetFilter(const QString& text) { filter_->setText(text); }

int BlockChooser::VisibleBlockCount() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.item->isHidden() ? 0 : 1;
  return n;
}

void BlockChooser::ApplyFilter() {
  // An empty or blank filter gives no words, and then every block matches. "PRSNT game" gives
  // "prsnt" and "game", both sought in the full name including the file's, so a file name works as
  // a word too.
  const QStringList words = filter_->text().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  tree_->setUpdatesEnabled(false);
  for (const Entry& e : entries_) {
    bool match = true;
    for (const QString& w : words) {
      if (!e.lowerName.contains(w)) {
        match = false;
        break;
      }
    }
    e.item->setHidden(!match);
  }
  // A file shows while any of its blocks does; with a filter its blocks are
  // laid open, without one the tree stays as the user left it.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* file = tree_->topLevelItem(i);
    int shown = 0;
    for (int c = 0; c < file->childCount(); ++c) shown += file->child(c)->isHidden() ? 0 : 1;
    // With a filter, files that are missing, faulty or without blocks are hidden as well, having
    // no row to show.
    file->setHidden(!words.isEmpty() && shown == 0);
    const BlockFile& blocks = module_.files[static_cast<std::size_t>(i)];
    file->setText(0, words.isEmpty() || blocks.error || !blocks.found
                         ? FileLabel(blocks)
                         : tr("%1（%2/%3个块）")
                               .arg(QString::fromStdString(blocks.name))
                               .arg(shown)
                               .arg(blocks.blocks.size()));
    if (!words.isEmpty()) file->setExpanded(true);
  }
  tree_->setUpdatesEnabled(true);
  // The first block let through is ready for Enter.
  if (!words.isEmpty()) {
    // entries_ is in tree order, so this is the topmost match. When nothing matches, the current
    // row stays what it was, possibly a hidden one.
    for (const Entry& e : entries_) {
      if (!e.item->isHidden()) {
        tree_->setCurrentItem(e.item);
        break;
      }
    }
  }
}

void BlockChooser::OpenSelected() {
  const QTreeWidgetItem* item = tree_->currentItem();
  // Nothing is current yet, or the filter has hidden the current row; Enter must not open a block
  // the user cannot see.
  if (item == nullptr || item->isHidden()) return;
  const QString name = item->data(0, kNameRole).toString();
  // A file row has no name under kNameRole and yields an empty string, so activating it only has
  // the tree's own effect.
  if (!name.isEmpty()) emit blockChosen(name);
}

}  // namespace torvane
