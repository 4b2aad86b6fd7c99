/*
 * Turns a shown window into plain data, carries that data through a tab-separated text file, and
 * builds a window of stock Qt widgets from it. LayoutOf fills a WindowLayout, WriteLayout and
 * ReadLayout move it between processes, and PlainWindow creates the controls, leaving tree rows
 * and drop-down items for Refill to put in. Row levels keep one meaning throughout: the absolute
 * value is the depth, a negative sign marks a closed branch. The rest is a flat list model, a
 * worker thread and a queue of calls for the GUI thread, the latter two passing their calls under
 * a mutex.
 */
#include "plain_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kw::bench {
namespace {

using Kind = ControlLayout::Kind;

// Indexed by the value of Kind, so the order must match the enum. WriteLayout looks names up here
// and ReadLayout casts the position back to a Kind; a new kind needs an entry here and a higher
// bound in ReadLayout's loop.
const char* const kKindNames[] = {"button", "tree", "droplist", "tabs", "check", "entry"};

// A tree list that shows its rows on screen as one flat list offers the whole tree as
// {text, level} pairs; its closed branches are those whose level is negative.
bool WholeTree(const QAbstractItemModel& model, std::vector<LayoutRow>& out) {
  QVariantList all;
  // Looked up by name at run time, so no model type is needed here. The call fails on a model
  // without such a method; `out` is then untouched and LayoutOf walks the tree with TreeRows
  // instead.
  if (!QMetaObject::invokeMethod(const_cast<QAbstractItemModel*>(&model), "AllRows", Qt::DirectConnection,
                                 Q_RETURN_ARG(QVariantList, all))) {
    return false;
  }
  for (qsizetype i = 0; i < all.size(); ++i) {
    const QVariantList row = all[i].toList();
    const int level = row.value(1).toInt();
    const int depth = std::max(1, std::abs(level));
    // The depth of the following row, or 0 after the last one, which can never count as deeper.
    const int next = i + 1 < all.size() ? std::max(1, std::abs(all[i + 1].toList().value(1).toInt())) : 0;
    // A closed mark is kept only where a deeper row follows. Levels -1, 2 give -1, 2, but levels
    // -1, 1 give 1, 1, since the first row has nothing to close.
    out.push_back({row.value(0).toString(), level < 0 && next > depth ? -depth : depth});
  }
  return true;
}

// Walks depth first, so each row comes just before its descendants, the order FillTree relies on.
// Rows under a closed branch are listed too; only the sign of the branch's own level tells that
// they don't show.
void TreeRows(const QTreeView& tree, const QAbstractItemModel& model, const QModelIndex& parent, int depth,
              std::vector<LayoutRow>& out) {
  for (int r = 0; r < model.rowCount(parent); ++r) {
    const QModelIndex index = model.index(r, 0, parent);
    const bool closed = model.hasChildren(index) && !tree.isExpanded(index);
    out.push_back({index.data().toString(), closed ? -depth : depth});
    TreeRows(tree, model, index, depth + 1, out);
  }
}

// Tabs separate the fields and newlines end the records, so either one inside a text would shift
// or split what ReadLayout parses. Both become spaces and are not restored on reading.
QString Field(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return out;
}

// A button's icon as a plain program would carry it, drawn once per process.
QIcon DrawnIcon(int size) {
  // The static is initialised by the first call alone, so that call's size sets the size of the
  // pixmap that every later call shares.
  static QIcon icon = [size] {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(47, 170, 251));
    p.drawEllipse(pixmap.rect().adjusted(2, 2, -2, -2));
    return QIcon(pixmap);
  }();
  return icon;
}

// An empty family or a size of 0 or less keeps what `base` has. Qt reports a point size of -1 for
// a font set in pixels, so such a font falls back to the base size here.
QFont FontOf(const QString& family, double points, bool bold, const QFont& base) {
  QFont font = base;
  if (!family.isEmpty()) font.setFamily(family);
  if (points > 0) font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// The family a font is drawn in: the one asked for, or what the program's substitutions
// and the system's font configuration put in its place. A plain program names the font
// it shows; one that named the family the menu asks for would show another font in a
// process without the view's substitutions.
QString ShownFamily(const QFont& font) { return QFontInfo(font).family(); }

}  // namespace

WindowLayout LayoutOf(const QWidget& window) {
  WindowLayout layout;
  layout.title = window.windowTitle();
  layout.size = window.size();
  layout.fontFamily = ShownFamily(window.font());
  layout.points = window.font().pointSizeF();
  for (QObject* child : window.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isHidden() || widget->isWindow()) continue;
    ControlLayout c;
    c.at = widget->geometry();
    c.fontFamily = ShownFamily(widget->font());
    c.points = widget->font().pointSizeF();
    c.bold = widget->font().bold();
    if (auto* tree = qobject_cast<QTreeView*>(widget)) {
      c.kind = Kind::Tree;
      c.indentation = tree->indentation();
      // Rows are taken until one tree has supplied some; later trees add only their place, font
      // and indentation.
      if (layout.rows.empty() && tree->model() && !WholeTree(*tree->model(), layout.rows)) {
        TreeRows(*tree, *tree->model(), {}, 1, layout.rows);
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      c.kind = Kind::DropList;
      for (int i = 0; i < combo->count(); ++i) c.items << combo->itemText(i);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      c.kind = Kind::Tabs;
      for (int i = 0; i < tabs->count(); ++i) c.items << tabs->tabText(i);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      c.kind = Kind::Check;
      c.text = check->text();
    } else if (qobject_cast<QLineEdit*>(widget)) {
      c.kind = Kind::Entry;
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      c.kind = Kind::Button;
      c.text = button->text();
      // Only the width is kept; PlainWindow makes the icon square from it.
      c.iconSize = button->icon().isNull() ? 0 : button->iconSize().width();
    } else {
      // A widget of another class has no Kind to stand for it and is left out of the layout.
      continue;
    }
    layout.controls.push_back(std::move(c));
  }
  return layout;
}

// Writes one record per line, named by its first field: the window, then each control followed by
// its own items, then the rows. Items carry no reference to their control, so they must come
// straight after it.
bool WriteLayout(const WindowLayout& layout, const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&file);
  out << "window\t" << layout.size.width() << '\t' << layout.size.height() << '\t' << Field(layout.fontFamily) << '\t'
      << layout.points << '\t' << Field(layout.title) << '\n';
  for (const auto& c : layout.controls) {
    out << "control\t" << kKindNames[static_cast<int>(c.kind)] << '\t' << c.at.x() << '\t' << c.at.y() << '\t'
        << c.at.width() << '\t' << c.at.height() << '\t' << Field(c.fontFamily) << '\t' << c.points << '\t'
        << (c.bold ? 1 : 0) << '\t' << c.iconSize << '\t' << c.indentation << '\t' << Field(c.text) << '\n';
    for (const auto& item : c.items) out << "item\t" << Field(item) << '\n';
  }
  for (const auto& r : layout.rows) out << "row\t" << r.level << '\t' << Field(r.text) << '\n';
  // Pushes out what the stream still buffers, so that a failed write shows in the file's error
  // state before it is read.
  out.flush();
  return file.error() == QFile::NoError;
}

bool ReadLayout(const std::string& path, WindowLayout& layout) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QTextStream in(&file);
  // Clears whatever the caller's layout held, as records are appended below. When the file can't
  // be opened, the layout is left as it was.
  layout = {};
  QString line;
  while (in.readLineInto(&line)) {
    // Splitting always yields at least one field, so f[0] exists even for an empty line. Records
    // that are unknown or have too few fields are skipped.
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f[0] == QLatin1String("window") && f.size() >= 6) {
      layout.size = QSize(f[1].toInt(), f[2].toInt());
      layout.fontFamily = f[3];
      layout.points = f[4].toDouble();
      layout.title = f[5];
    } else if (f[0] == QLatin1String("control") && f.size() >= 12) {
      ControlLayout c;
      // A name that matches none leaves the kind at its default, Button.
      for (int k = 0; k < 6; ++k) {
        if (f[1] == QLatin1String(kKindNames[k])) c.kind = static_cast<Kind>(k);
      }
      c.at = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
      c.fontFamily = f[6];
      c.points = f[7].toDouble();
      c.bold = f[8] == QLatin1String("1");
      c.iconSize = f[9].toInt();
      c.indentation = f[10].toInt();
      c.text = f[11];
      layout.controls.push_back(std::move(c));
    } else if (f[0] == QLatin1String("item") && f.size() >= 2 && !layout.controls.empty()) {
      layout.controls.back().items << f[1];
    } else if (f[0] == QLatin1String("row") && f.size() >= 3) {
      layout.rows.push_back({f[2], f[1].toInt()});
    }
  }
  // A default QSize is -1 by -1 and not valid, so a file without a usable window record is refused
  // even if it holds controls.
  return layout.size.isValid();
}

// Every control is a child of window_, which therefore owns it.
PlainWindow::PlainWindow(const WindowLayout& layout) : window_(new QWidget) {
  window_->setWindowTitle(layout.title);
  window_->setFont(FontOf(layout.fontFamily, layout.points, false, window_->font()));
  window_->resize(layout.size);
  for (const auto& c : layout.controls) {
    QWidget* widget = nullptr;
    switch (c.kind) {
      case Kind::Button: {
        auto* button = new QPushButton(c.text, window_);
        if (c.iconSize > 0) {
          button->setIcon(DrawnIcon(c.iconSize));
          button->setIconSize(QSize(c.iconSize, c.iconSize));
        }
        widget = button;
        break;
      }
      case Kind::Tree: {
        auto* tree = new QTreeView(window_);
        tree->setHeaderHidden(true);
        tree->setUniformRowHeights(true);
        if (c.indentation > 0) tree->setIndentation(c.indentation);
        // Only the first tree gets a model, matching the single set of rows in the layout. The
        // model is the tree's child and goes with it.
        if (!tree_) {
          tree_ = tree;
          model_ = new QStandardItemModel(tree);
          tree->setModel(model_);
        }
        widget = tree;
        break;
      }
      case Kind::DropList: {
        // combo_ and items_ are set together, so Refill always pairs a drop-down with its own
        // items.
        combo_ = new QComboBox(window_);
        items_ = c.items;
        widget = combo_;
        break;
      }
      case Kind::Tabs: {
        auto* tabs = new QTabWidget(window_);
        for (const auto& text : c.items) tabs->addTab(new QWidget, text);
        widget = tabs;
        break;
      }
      case Kind::Check:
        widget = new QCheckBox(c.text, window_);
        break;
      case Kind::Entry:
        entry_ = new QLineEdit(window_);
        widget = entry_;
        break;
    }
    widget->setFont(FontOf(c.fontFamily, c.points, c.bold, window_->font()));
    widget->setGeometry(c.at);
  }
}

// Takes the controls, the tab pages and the tree's model with it.
PlainWindow::~PlainWindow() { delete window_; }

void PlainWindow::Refill(const std::vector<LayoutRow>& rows, bool onlyChanged) {
  // Compares with the rows last filled in, not with the view, so a skipped fill also leaves
  // branches as they were opened or closed since.
  if (tree_ && !(onlyChanged && rows == shown_)) {
    FillTree(*tree_, *model_, rows);
    shown_ = rows;
  }
  if (combo_) {
    // Starts false unless `onlyChanged` is set and the counts agree; the loop then stops at the
    // first text that differs.
    bool same = onlyChanged && combo_->count() == items_.size();
    for (int i = 0; same && i < items_.size(); ++i) same = combo_->itemText(i) == items_[i];
    if (!same) {
      combo_->clear();
      combo_->addItems(items_);
    }
  }
  if (entry_) entry_->clear();
}

void FillTree(QTreeView& tree, QStandardItemModel& model, const std::vector<LayoutRow>& rows) {
  model.clear();
  // Levels 1, 2, -2, 3, 1 trace as follows: the first hangs from the root, 2 and -2 both from it
  // (the second pops the first), 3 from the -2 row, and the last 1 empties the chain and hangs
  // from the root.
  std::vector<std::pair<int, QStandardItem*>> open;  // the chain of items above, with their depths
  std::vector<std::pair<QStandardItem*, bool>> items;
  items.reserve(rows.size());
  QStandardItem* root = model.invisibleRootItem();
  for (const auto& row : rows) {
    const int depth = std::max(1, std::abs(row.level));
    while (!open.empty() && open.back().first >= depth) open.pop_back();
    auto* item = new QStandardItem(row.text);
    item->setEditable(false);
    (open.empty() ? root : open.back().second)->appendRow(item);
    open.emplace_back(depth, item);
    items.emplace_back(item, row.level > 0);
  }
  // Done after all rows are in, because a branch has no children yet when its own row is appended.
  // Clearing the model has also dropped the old open state, so closed branches need no call.
  for (const auto& [item, isOpen] : items) {
    if (isOpen && item->hasChildren()) tree.setExpanded(item->index(), true);
  }
}

std::vector<QString> VisibleRows(const std::vector<LayoutRow>& rows) {
  std::vector<QString> out;
  out.reserve(rows.size());
  int closedAt = 0;  // the depth of the closed branch being passed over, 0 for none
  for (const auto& row : rows) {
    const int depth = std::max(1, std::abs(row.level));
    // Levels 1, -2, 3, 2 show the first, second and fourth rows: the -2 sets closedAt to 2, 3 lies
    // deeper and is passed over, 2 does not. A skipped row leaves closedAt alone, so a closed
    // branch nested inside can't end the skipping early.
    if (closedAt != 0 && depth > closedAt) continue;
    closedAt = row.level < 0 ? depth : 0;
    out.push_back(row.text);
  }
  return out;
}

void FlatRowsModel::SetRows(std::vector<QString> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// The persistent indexes have to be moved between the two signals, and after rows_ is replaced:
// index() checks against the new row count and returns an invalid index past the end. Shrinking
// from 10 rows to 4 keeps row 3 and invalidates row 7.
void FlatRowsModel::ChangeRows(std::vector<QString> rows) {
  emit layoutAboutToBeChanged();
  rows_ = std::move(rows);
  // The rows the view holds on to keep their places, those past the end are let go.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& at : from) to.push_back(index(at.row(), 0));
  changePersistentIndexList(from, to);
  emit layoutChanged();
}

int FlatRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// The row is not checked against the list, so an index must come from the rows now held.
QVariant FlatRowsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return rows_[static_cast<std::size_t>(index.row())];
}

// thread_ is declared last in the class, so the mutex, the queue and the flag exist before Run can
// touch them.
Worker::Worker() : thread_([this] { Run(); }) {}

Worker::~Worker() {
  {
    // Set under the lock, or Run could test the flag, miss the notification and then wait forever
    // with the join below waiting on it.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  // Calls already queued still run before this returns, so whatever they refer to must live until
  // then.
  thread_.join();
}

void Worker::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  wake_.notify_one();
}

void Worker::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !calls_.empty(); });
    // An empty queue after the wait means stop_ is set; with calls left, the loop goes on and
    // drains them first.
    if (calls_.empty()) return;
    auto call = std::move(calls_.front());
    calls_.pop_front();
    // Released while the call runs, so other threads can post meanwhile and the call itself can
    // post without deadlock.
    lock.unlock();
    call();
    lock.lock();
  }
}

namespace {

std::mutex gGuiCallsMutex;
std::deque<std::function<void()>> gGuiCalls;

}  // namespace

// Calls run in the order they entered the queue, whichever thread they came from. The application
// object must exist, and its event loop must run for them to be reached.
void OnGui(std::function<void()> call) {
  // The calls wait in a queue of their own; the queued call that wakes the GUI thread
  // carries nothing, so whatever a call holds is handed over under the queue's lock.
  {
    std::lock_guard lock(gGuiCallsMutex);
    gGuiCalls.push_back(std::move(call));
  }
  // Each call queues one wake-up, but a wake-up drains everything. With three calls posted before
  // the GUI thread gets there, the first wake-up runs all three and the other two find the queue
  // empty.
  QMetaObject::invokeMethod(
      qApp,
      [] {
        while (true) {
          std::function<void()> next;
          {
            std::lock_guard lock(gGuiCallsMutex);
            if (gGuiCalls.empty()) return;
            next = std::move(gGuiCalls.front());
            gGuiCalls.pop_front();
          }
          // Run outside the lock, so a call may use OnGui itself; what it adds is picked up by
          // this same loop.
          next();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace kw::bench
