// The plain Qt side of the baselines: what a plain Qt program would write to show the
// same window and do the same work, with nothing of ours in it.
// - WindowLayout: a window's controls as plain Qt sees them (kind, place, font, text, a
//   tree's rows, a drop-down's items), read from any shown window and written to a file,
//   so that a plain program in another process can build the same window.
// - PlainWindow: a window of plain Qt widgets built from a WindowLayout, refilled as a kept
//   window is.
// - FlatRowsModel: the least model a Qt view can show a tree's visible rows with.
// - Worker: a thread that runs the calls handed to it, as a plain program hands work off
//   its GUI thread.
// Qt objects: GUI thread only, but for Worker and OnGui.
#pragma once

#include <QAbstractListModel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class QWidget;

namespace kw::bench {

struct ControlLayout {
  enum class Kind : std::uint8_t { Button, Tree, DropList, Tabs, Check, Entry };
  Kind kind = Kind::Button;
  QRect at;
  QString fontFamily;  // the family it is drawn in (see LayoutOf)
  double points = 0;
  bool bold = false;
  QString text;         // a button's or check box's text
  int iconSize = 0;     // a button's icon, 0 for none
  int indentation = 0;  // a tree's
  QStringList items;    // a drop-down's items, a tab sheet's tabs
};

// A tree's row: its text and level (depth from 1, negative when its branch is closed).
struct LayoutRow {
  QString text;
  std::int32_t level = 1;
  bool operator==(const LayoutRow&) const = default;
};

struct WindowLayout {
  QString title;
  QSize size;
  QString fontFamily;  // the family it is drawn in (see LayoutOf)
  double points = 0;
  std::vector<ControlLayout> controls;
  std::vector<LayoutRow> rows;  // the (first) tree's rows
};

// What plain Qt sees of `window`'s direct children that show.
WindowLayout LayoutOf(const QWidget& window);
bool WriteLayout(const WindowLayout& layout, const std::string& path);
bool ReadLayout(const std::string& path, WindowLayout& layout);

// A window of plain Qt widgets laid out as `layout` says: a QTreeView on a
// QStandardItemModel, a QComboBox, a QTabWidget, a QCheckBox, a QLineEdit and
// QPushButtons whose icons are drawn once per process.
class PlainWindow {
 public:
  explicit PlainWindow(const WindowLayout& layout);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // Fills the tree with `rows` (every branch set open or closed by its level) and the
  // drop-down with the layout's items, empties the entry: what a kept window does before
  // it shows again. With `onlyChanged`, the tree and the drop-down are left as they are
  // when they already hold the same.
  void Refill(const std::vector<LayoutRow>& rows, bool onlyChanged = false);
  QWidget* Window() const { return window_; }
  QTreeView* Tree() const { return tree_; }

 private:
  QWidget* window_;
  QTreeView* tree_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QStringList items_;
  std::vector<LayoutRow> shown_;  // the tree's rows as last filled
};

// Replaces `model`'s items with `rows`, each hung from the nearest row above it that lies
// less deep, and opens in `tree` the branches whose level is positive.
void FillTree(QTreeView& tree, QStandardItemModel& model, const std::vector<LayoutRow>& rows);

// The rows a tree shows: those below no closed branch.
std::vector<QString> VisibleRows(const std::vector<LayoutRow>& rows);

// One text per row, every row replaced at once: the least model a view can show a
// changed set of rows with.
class FlatRowsModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // A reset of the model.
  void SetRows(std::vector<QString> rows);
  // One layout change of the whole list instead, as a model whose view keeps its current
  // row through the change tells it.
  void ChangeRows(std::vector<QString> rows);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<QString> rows_;
};

class Worker {
 public:
  Worker();
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  void Post(std::function<void()> call);

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> calls_;
  bool stop_ = false;
  std::thread thread_;
};

// Runs `call` on the GUI thread, queued, from any thread.
void OnGui(std::function<void()> call);

}  // namespace kw::bench
