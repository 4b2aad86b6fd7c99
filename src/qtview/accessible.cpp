/*
 * Gives Qt's accessibility layer special interfaces for the drop-down lists, tab rows and tree
 * list, so that a screen reader meets tabs and rows that are not widgets.
 * InstallAccessibleControls registers Factory, which picks an interface by class name; the tab row
 * and the tree then make their children when first asked, register them with QAccessible, keep
 * them for reuse and delete them in their destructors. Tabs and cells hold a guarded pointer and a
 * position, and check both at use, because a client may keep one after the row or widget is gone.
 * State is read from the widgets at each call, not stored.
 */
#include "qtview/accessible.hpp"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "qtview/drop_list.hpp"
#include "qtview/sheet_frame.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_rows_model.hpp"
#include "qtview/window_view.hpp"

namespace kw::qtview {
namespace {

// A drop-down list: named by its own name (or the label it is the buddy of), its text is
// the row it shows; the list of rows is its child only while it is open, so that the
// rows of a closed list are neither showing nor focused for anyone.
class DropListAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit DropListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("activated(int)"));
  }

  // The text interface is a second base class, so its address differs from that of the object; the
  // cast must be made here, while the type is known, because a void pointer carries no adjustment.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->currentText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Open();
    s.collapsed = !s.expanded;
    return s;
  }

  int childCount() const override { return Open() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && Open() ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && Open() && child->object() == Box()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* list = child(0);
    return list != nullptr && list->rect().contains(x, y) ? list : nullptr;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      // Both actions toggle: the choice rests on whether the list is open, not on which name was
      // asked for.
      Open() ? Box()->hidePopup() : Box()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The shown row, read only.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // The range is half open: for a row "Bodega", start 2 and end 5 take 3 characters, "deg".
  QString text(int start, int end) const override { return Box()->currentText().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Box()->currentText().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole text is one run without attributes, from 0 to its length; a negative offset gets the
  // empty run 0 to 0.
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = offset < 0 ? 0 : characterCount();
    return {};
  }

 private:
  DropList* Box() const { return static_cast<DropList*>(widget()); }
  // The view can exist while the popup is closed, so its visibility decides.
  bool Open() const { return Box()->view() != nullptr && Box()->view()->isVisible(); }
};

class TabListAccessible;

// One tab of a tab row. Selected while it is the current tab; focused only while the row
// has the keyboard focus and it is the current tab.
class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // A tab has no object of its own, so it is known by its bar and position alone. After tabs are
  // removed or moved, the same interface speaks for whichever tab now has that position.
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  // The guarded pointer turns null when the bar is destroyed, and the count test catches a
  // position past the end once tabs are removed: with 3 tabs left, position 3 is no longer valid.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return bar_ && bar_->window()->windowHandle() ? bar_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name: {
        const QString name = bar_->accessibleTabName(index_);
        // Without an accessible name the drawn text is used, less its access-key marks: "&General"
        // is read as "General".
        return name.isEmpty() ? bar_->tabText(index_).remove(QLatin1Char('&')) : name;
      }
      case QAccessible::Description:
        return bar_->tabToolTip(index_);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invisible = true;
      return s;
    }
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    s.disabled = !bar_->isTabEnabled(index_);
    s.selectable = true;
    s.selected = bar_->currentIndex() == index_;
    s.focusable = bar_->focusPolicy() != Qt::NoFocus;
    s.focused = s.selected && bar_->hasFocus();
    return s;
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (isValid() && action == pressAction()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// A tab row: its tabs, then its scroll buttons.
class TabListAccessible final : public QAccessibleWidget {
 public:
  explicit TabListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PageTabList) {}
  ~TabListAccessible() override {
    // Slots can be null where a tab was never asked for. Registered interfaces belong to
    // QAccessible's cache and must be deleted through their id, not with delete, or the cache
    // would keep a dangling entry.
    for (QAccessibleInterface* tab : tabs_) {
      if (tab != nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(tab));
    }
  }

  int childCount() const override { return Bar()->count() + static_cast<int>(Buttons().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (index < Bar()->count()) return Tab(index);
    const auto buttons = Buttons();
    // Indexes after the tabs go to the buttons: with 3 tabs and 2 buttons, child 4 is button 1 and
    // child 5 is none.
    const auto at = static_cast<std::size_t>(index - Bar()->count());
    return at < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[at]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Comparing pointers works because Tab returns the same interface for a position each time,
    // and Qt does so for a button. The walk also makes the interfaces of tabs not yet asked for.
    for (int i = 0; i < childCount(); ++i) {
      if (this->child(i) == child) return i;
    }
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    return Bar()->hasFocus() && Bar()->currentIndex() >= 0 ? Tab(Bar()->currentIndex()) : nullptr;
  }

 private:
  QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
  std::vector<QToolButton*> Buttons() const {
    std::vector<QToolButton*> buttons;
    for (QToolButton* b : Bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) buttons.push_back(b);
    return buttons;
  }
  QAccessibleInterface* Tab(int index) const {
    // Grown only as far as needed: asking first for tab 4 makes five slots, four of them null. The
    // resize comes before the reference below is taken, since growing may move the elements.
    if (tabs_.size() <= static_cast<std::size_t>(index)) tabs_.resize(static_cast<std::size_t>(index) + 1, nullptr);
    QAccessibleInterface*& tab = tabs_[static_cast<std::size_t>(index)];
    if (tab == nullptr) {
      tab = new TabAccessible(Bar(), index);
      QAccessible::registerAccessibleInterface(tab);
    }
    return tab;
  }

  mutable std::vector<QAccessibleInterface*> tabs_;
};

// The tree list as a screen reader meets it: its column's header, then one cell for each
// row on the screen's list of rows (the rows of open branches), in that order, which is
// also the order in which the tree view reports its focus and selection events. A row is
// focused only while it is the current row of the list that has the keyboard focus, not
// whenever it is current.
class TreeAccessible;

class TreeCellAccessible final : public QAccessibleInterface,
                                 public QAccessibleActionInterface,
                                 public QAccessibleTableCellInterface {
 public:
  TreeCellAccessible(TreeList* tree, int flat) : tree_(tree), flat_(flat) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override { return isValid() && tree_->selectionModel()->isSelected(Index()); }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override {
    const TreeRowsModel* model = Model();
    // Turns the place in the full list into the place among the shown rows, which changes as
    // branches open and close; without a model the answer is -1.
    return model ? model->ShownAt(flat_) : -1;
  }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }
  bool isValid() const override {
    const TreeRowsModel* model = Model();
    // Only the full list counts here: a row under a closed branch is still valid, and state marks
    // it invisible instead. Positions past the end fail after the list has become shorter.
    return model && flat_ < static_cast<int>(model->Rows().size());
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return tree_ ? tree_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tree_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TreeRowsModel* model = Model();
    switch (t) {
      case QAccessible::Name: {
        const QString said = model->RowData(flat_, Qt::AccessibleTextRole).toString();
        return said.isEmpty() ? model->RowData(flat_, Qt::DisplayRole).toString() : said;
      }
      case QAccessible::Description:
        return model->RowData(flat_, Qt::AccessibleDescriptionRole).toString();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invisible = true;
      return s;
    }
    // A row under a closed branch is there, hidden.
    const QModelIndex at = Index();
    const QRect shown = at.isValid() ? tree_->visualRect(at) : QRect();
    // Three cases make a row invisible: the tree itself is hidden, the row has no rectangle
    // because a branch above it is closed, or it is scrolled out so that its rectangle misses the
    // viewport.
    s.invisible = !tree_->isVisible() || shown.isEmpty() || !tree_->viewport()->rect().intersects(shown);
    s.offscreen = s.invisible;
    s.disabled = !tree_->isEnabled();
    s.focusable = true;
    s.selectable = true;
    s.selected = at.isValid() && tree_->selectionModel()->isSelected(at);
    // The valid test matters: with no current row, currentIndex is invalid too, and two invalid
    // indexes compare equal, so a row without an index would otherwise be reported as focused.
    s.focused = at.isValid() && tree_->currentIndex() == at && tree_->hasFocus();
    if (Model()->HasChildren(flat_)) {
      s.expandable = true;
      s.expanded = Model()->IsOpen(flat_);
      s.collapsed = !s.expanded;
    }
    return s;
  }
  QRect rect() const override {
    const QModelIndex at = Index();
    if (!at.isValid()) return {};
    // The rectangle is taken in the viewport's coordinates, so the viewport and not the tree does
    // the mapping; a visible header's height would otherwise shift the result.
    const QRect r = tree_->TextRect(at);
    return QRect(tree_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QStringList actionNames() const override {
    QStringList names{pressAction()};
    if (isValid() && Model()->HasChildren(flat_)) names << toggleAction();
    return names;
  }
  void doAction(const QString& action) override {
    if (!isValid()) return;
    const QModelIndex at = Index();
    // Pressing makes the row current, which needs a valid index; toggling goes by the row's place
    // in the full list and flips its present state.
    if (action == pressAction() && at.isValid()) tree_->setCurrentIndex(at);
    if (action == toggleAction()) tree_->SetOpen(flat_, !Model()->IsOpen(flat_));
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  const TreeRowsModel* Model() const { return tree_ ? qobject_cast<const TreeRowsModel*>(tree_->model()) : nullptr; }
  // Looked up at each use rather than stored: a QModelIndex may go stale when the model changes,
  // while the row's place can be looked up again.
  QModelIndex Index() const {
    const TreeRowsModel* model = Model();
    return model ? model->IndexOfFlat(flat_) : QModelIndex();
  }

  QPointer<TreeList> tree_;
  int flat_;  // the row in the window's list of rows, whatever the tree shows of it
};

// The column's header: named by the list's tip, shown only when the header is.
class TreeHeaderAccessible final : public QAccessibleInterface {
 public:
  explicit TreeHeaderAccessible(TreeList* tree) : tree_(tree) {}
  bool isValid() const override { return tree_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return tree_ ? tree_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tree_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!tree_ || t != QAccessible::Name) return {};
    return tree_->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !tree_ || tree_->isHeaderHidden() || !tree_->isVisible();
    return s;
  }
  QRect rect() const override {
    if (!tree_ || tree_->isHeaderHidden()) return {};
    QWidget* header = tree_->header();
    return QRect(header->mapToGlobal(QPoint(0, 0)), header->size());
  }

 private:
  QPointer<TreeList> tree_;
};

// Presents the tree as a one-column table and as a list of children over the same cells. Table row
// n is child n + 1, because child 0 is the header. If the shown rows are places 0, 1 and 5 of the
// full list, table row 2 and child 3 are both the cell for place 5.
class TreeAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TreeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Tree) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The rows shown, one column.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    const auto& shown = Shown();
    if (column != 0 || row < 0 || row >= static_cast<int>(shown.size())) return nullptr;
    return Cell(shown[static_cast<std::size_t>(row)]);
  }
  int selectedCellCount() const override { return static_cast<int>(selectedRows().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows()) cells.push_back(cellAt(row, 0));
    return cells;
  }
  QString columnDescription(int column) const override {
    return column == 0 ? Tree()->model()->headerData(0, Qt::Horizontal).toString() : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return 1; }
  int rowCount() const override { return static_cast<int>(Shown().size()); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (const QModelIndex& at : Tree()->selectionModel()->selectedRows()) rows.push_back(at.row());
    // Sorted because Qt promises no order for the selected indexes; selectedCells then follows the
    // order of the rows.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return selectedRows().contains(row); }
  bool selectRow(int) override { return false; }  // the user chooses a row; the module selects it
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}
  ~TreeAccessible() override {
    for (auto* cell : cells_) {
      if (cell != nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
    }
    if (header_ != nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header_));
  }

  int childCount() const override { return 1 + static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) {
      // Made on the first request and then kept, so that indexOfChild can recognise the header by
      // its address.
      if (header_ == nullptr) {
        header_ = new TreeHeaderAccessible(Tree());
        QAccessible::registerAccessibleInterface(header_);
      }
      return header_;
    }
    const auto& shown = Shown();
    if (index < 1 || index > static_cast<int>(shown.size())) return nullptr;
    return Cell(shown[static_cast<std::size_t>(index - 1)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Null must be turned away first: header_ may still be null and cells_ can hold null slots, so
    // a null child would otherwise match one of them.
    if (child == nullptr) return -1;
    if (child == header_) return 0;
    const auto found = std::find(cells_.begin(), cells_.end(), child);
    auto* model = qobject_cast<TreeRowsModel*>(Tree()->model());
    if (found == cells_.end() || !model) return -1;
    // A cell's slot in cells_ is its place in the full list. If slot 5 is the third row shown,
    // ShownAt gives 2 and the child index is 3; a negative answer, for a row that is not shown,
    // becomes -1.
    const int at = model->ShownAt(static_cast<int>(found - cells_.begin()));
    return at < 0 ? -1 : at + 1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = Tree()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = Tree()->indexAt(at);
    auto* model = qobject_cast<TreeRowsModel*>(Tree()->model());
    return index.isValid() && model ? Cell(model->FlatOf(index)) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    auto* model = qobject_cast<TreeRowsModel*>(Tree()->model());
    if (!Tree()->hasFocus() || !model || !Tree()->currentIndex().isValid()) return nullptr;
    return Cell(model->FlatOf(Tree()->currentIndex()));
  }
  QString text(QAccessible::Text t) const override {
    QString said = QAccessibleWidget::text(t);
    // A list with no name of its own is called by its tip, so that it is not announced unnamed.
    if (t == QAccessible::Name && said.isEmpty()) said = Tree()->toolTip();
    return said;
  }

 private:
  TreeList* Tree() const { return static_cast<TreeList*>(widget()); }
  const std::vector<int>& Shown() const {
    // The result is a reference, so the empty answer needs a list that outlives the call.
    static const std::vector<int> none;
    auto* model = qobject_cast<TreeRowsModel*>(Tree()->model());
    return model ? model->Shown() : none;
  }
  QAccessibleInterface* Cell(int flat) const {
    // Must come before the conversion: -1 as an unsigned size would ask for an enormous vector.
    if (flat < 0) return nullptr;
    const auto at = static_cast<std::size_t>(flat);
    // Cells are kept by place in the full list, not by shown position, so a row keeps the same
    // interface and id when a branch above it opens or closes.
    if (cells_.size() <= at) cells_.resize(at + 1, nullptr);
    if (cells_[at] == nullptr) {
      cells_[at] = new TreeCellAccessible(Tree(), flat);
      QAccessible::registerAccessibleInterface(cells_[at]);
    }
    return cells_[at];
  }

  mutable std::vector<QAccessibleInterface*> cells_;
  mutable QAccessibleInterface* header_ = nullptr;
};

// A minimised window keeps its name: the window system, and so a screen reader, name it
// by its icon text then, which follows its title.
class WindowNames final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* object, QEvent* event) override {
    const auto type = event->type();
    // The filter sees the events of the application's other objects too, so the cheap type test
    // comes first. Show also covers a title set before the filter was installed.
    if ((type == QEvent::WindowTitleChange || type == QEvent::Show) && object->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(object);
      if (widget->isWindow() && widget->windowIconText() != widget->windowTitle()) {
        widget->setWindowIconText(widget->windowTitle());
      }
    }
    // False lets the event go on to its receiver; the filter only watches.
    return false;
  }
};

// Qt calls this with the object's class name and, while the answer is null, with those of its base
// classes in turn. So a class derived from DropList is caught as well, and null leaves the object
// to Qt's own interfaces. QAccessible takes over the interface returned.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String(WindowView::staticMetaObject.className())) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (className == QLatin1String(DropList::staticMetaObject.className())) return new DropListAccessible(widget);
  if (className == QLatin1String(SheetTabBar::staticMetaObject.className())) return new TabListAccessible(widget);
  if (className == QLatin1String(TreeList::staticMetaObject.className())) return new TreeAccessible(widget);
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  // The static makes the set-up run once, so repeated calls add no second factory or event filter.
  // The application object must exist at the first call, since without one the window-name filter
  // is left out and later calls do not add it. The application owns the filter as its parent.
  static const bool done = [] {
    QAccessible::installFactory(&Factory);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new WindowNames(app));
    return true;
  }();
  (void)done;
}

}  // namespace kw::qtview
