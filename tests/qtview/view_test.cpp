// The Qt view against a small window on a thread of its own: what the user does in the
// widgets reaches the window as the events a window manager would handle, and what the
// window's owner changes shows in the widgets without coming back as user events.
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "qtview/accessible.hpp"
#include "qtview/look_assets.hpp"
#include "qtview/quick_search_popup.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_row_delegate.hpp"
#include "qtview/tree_rows_model.hpp"
#include "qtview/tree_sync.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/bindings.hpp"
#include "runtime/fixed_text.hpp"
#include "runtime/record_queue.hpp"
#include "runtime/threads.hpp"
#include "runtime/window.hpp"

using namespace kw;
using namespace std::chrono_literals;

namespace {

// Whether the tree list's branch at flat row `flat` (from 0) is open.
bool IsOpen(const QTreeView* tree, int flat) {
  const auto* model = qobject_cast<const qtview::TreeRowsModel*>(tree->model());
  return model && model->IsOpen(flat);
}

enum Field : std::int32_t { kTree = 1, kTexts = 2, kExact = 3, kFind = 4, kGo = 5 };

// clang-format off
constexpr ControlDesc kControls[] = {
    {.field = kTree, .label = "?Tree", .kind = ControlKind::List, .at = {2, 30, 100, 60},
     .tip = "Nombre", .format = "88L(2)*ITQ'Nombre'", .font = {"Arial", 8, true}, .binding = BindingSlot::First},
    {.field = kTexts, .label = "?Texts", .kind = ControlKind::DropList, .at = {2, 2, 60, 10},
     .binding = BindingSlot::Second, .dropRows = 5},
    {.field = kExact, .label = "?Exact", .kind = ControlKind::Check, .at = {64, 2, kDefaultSize, kDefaultSize},
     .text = "Exacto", .tip = "Buscar Exactamente", .binding = BindingSlot::Third},
    {.field = kFind, .label = "?Find", .kind = ControlKind::Entry, .at = {2, 15, 40, 10}, .tip = "Buscar",
     .binding = BindingSlot::Fourth, .maxLength = 20},
    {.field = kGo, .label = "?Go", .kind = ControlKind::Button, .at = {50, 15, 40, 12}, .text = "&Ir"},
};
constexpr WindowDesc kDesc{.name = "prueba$ventana", .width = 110, .height = 95, .title = "Prueba",
                           .font = {"MS Sans Serif", 8, false}, .background = Rgb(200, 222, 227),
                           .controls = kControls};
// clang-format on

struct Node {
  Text<20> TEXTO;
  std::int32_t LEVEL = 1;
};
struct Word {
  Text<20> TEXTO;
};

ListRow NodeRow(const Node& n) { return ListRow{.text = n.TEXTO.Str(), .level = n.LEVEL}; }
std::int32_t* NodeLevel(Node& n) { return &n.LEVEL; }
ListRow WordRow(const Word& w) { return ListRow{.text = w.TEXTO.Str()}; }

// A procedure with its window on a thread of its own, handling events as a window
// manager would and keeping the events that it would have handed on.
class WindowThread {
 public:
  struct Data {
    Queue<Node> nodes;
    Queue<Word> words;
    std::uint8_t exact = 0;
    Text<20> find;
    std::unique_ptr<Window> window;
  };

  // When the procedure fills its lists: before it opens the window (as the tests below
  // assume), after (with a sixth node, "Tres"), or never.
  enum class Fill { BeforeOpen, AfterOpen, Never };

  // `afterOpen` runs on the thread right after the window opened, before it waits;
  // `onTaken` on each event the window lets through, as the procedure's own handling of it.
  explicit WindowThread(Fill fill = Fill::BeforeOpen, std::function<void(Data&)> afterOpen = {},
                        std::function<void(Data&, const WindowEvent&)> onTaken = {})
      : fill_(fill), afterOpen_(std::move(afterOpen)), onTaken_(std::move(onTaken)) {
    thread_ = threads::Start([this](const std::optional<std::string>&) { Main(); }, 1 << 20);
  }
  ~WindowThread() {
    static_cast<void>(threads::Post(thread_, ThreadCall{[this] { stop_ = true; }}));
    // A thread still running would use this object after it is gone.
    if (!threads::WaitEnded(thread_, 5s)) qFatal("the window's thread did not end");
  }

  // Runs `fn` on the window's thread with its data, and waits for it.
  bool Run(const std::function<void(Data&)>& fn) {
    return threads::RunOn(
        thread_, [this, fn] { fn(*data_); }, 5s);
  }
  // Runs `fn` there without waiting (for steps that wait on the GUI themselves).
  void Send(std::function<void(Data&)> fn) {
    QVERIFY(threads::Post(thread_, ThreadCall{[this, fn = std::move(fn)] { fn(*data_); }}));
  }
  // What the view posted and the window let through, with the event it raised.
  struct Taken_ {
    UserAction action;
    WindowEvent event;
  };
  std::vector<Taken_> Taken() {
    std::lock_guard lock(mutex_);
    return taken_;
  }
  void ClearTaken() {
    std::lock_guard lock(mutex_);
    taken_.clear();
  }
  bool Settle() { return threads::WaitIdle(thread_, 5s); }

 private:
  static void FillLists(Data& data) {
    for (auto [text, level] : {std::pair{"Uno", -1}, {"Uno.a", -2}, {"Uno.a.i", 3}, {"Uno.b", 2}, {"Dos", 1}}) {
      data.nodes.Buffer().TEXTO = text;
      data.nodes.Buffer().LEVEL = level;
      data.nodes.Add();
    }
    for (const char* w : {"Dos", "Uno", "Uno.a"}) {
      data.words.Buffer().TEXTO = w;
      data.words.Add();
    }
  }

  void Main() {
    Data data;
    if (fill_ == Fill::BeforeOpen) FillLists(data);
    std::vector<std::unique_ptr<Binding>> bindings;
    bindings.push_back(std::make_unique<QueueListBinding<Node>>(data.nodes, &NodeRow, &NodeLevel));
    bindings.push_back(std::make_unique<QueueListBinding<Word>>(data.words, &WordRow));
    bindings.push_back(std::make_unique<ByteBinding>(data.exact));
    bindings.push_back(std::make_unique<TextBinding<Text<20>>>(data.find));
    data.window = std::make_unique<Window>(kDesc, std::move(bindings));
    data.window->AddAlert(1147);
    data.window->Open();
    if (fill_ == Fill::AfterOpen) {
      FillLists(data);
      data.nodes.Buffer().TEXTO = "Tres";
      data.nodes.Buffer().LEVEL = 1;
      data.nodes.Add();
      data.window->Display();
    }
    if (afterOpen_) afterOpen_(data);
    data_ = &data;
    auto& queue = threads::Queue();
    while (!stop_) {
      Event event = queue.Wait();
      if (auto* call = std::get_if<ThreadCall>(&event)) {
        call->run();
      } else if (const auto* action = std::get_if<UserAction>(&event)) {
        if (const auto taken = data.window->Take(*action)) {
          {
            std::lock_guard lock(mutex_);
            taken_.push_back({*action, *taken});
          }
          if (onTaken_) onTaken_(data, *taken);
        }
      }
      queue.Done();
    }
    data.window.reset();
    data_ = nullptr;
  }

  Fill fill_;
  std::function<void(Data&)> afterOpen_;
  std::function<void(Data&, const WindowEvent&)> onTaken_;
  ThreadNumber thread_ = 0;
  Data* data_ = nullptr;
  bool stop_ = false;
  std::mutex mutex_;
  std::vector<Taken_> taken_;
};

std::int32_t RowOf(const UserAction& action) {
  if (const auto* a = std::get_if<user::SelectRow>(&action)) return a->row;
  if (const auto* a = std::get_if<user::ChooseRow>(&action)) return a->row;
  if (const auto* a = std::get_if<user::OpenBranch>(&action)) return a->row;
  return -1;
}

bool Has(const std::vector<WindowThread::Taken_>& taken, EventCode code, std::int32_t field,
         std::int32_t rowOrKey = -1) {
  for (const auto& t : taken) {
    if (t.event.code != code || t.event.field != field) continue;
    if (rowOrKey < 0 || RowOf(t.action) == rowOrKey || t.event.key == rowOrKey) return true;
  }
  return false;
}

}  // namespace

class ViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    threads::AdoptMainThread();
    qtview::InstallFontSubstitutions();
    hub_ = std::make_unique<qtview::ViewHub>();
    hub_->Install();
  }
  void cleanupTestCase() { hub_.reset(); }

  void init() {
    window_ = std::make_unique<WindowThread>();
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QVERIFY(window_->Settle());
    QCoreApplication::processEvents();
    window_->ClearTaken();
  }
  void cleanup() {
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    view_ = nullptr;
  }

  void drawsTheDescription() {
    QCOMPARE(view_->windowTitle(), QStringLiteral("Prueba"));
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    QVERIFY(tree);
    QVERIFY(tree->isHeaderHidden());
    // The images come from the files the layout names; the cursor is the hand's bitmap.
    QCOMPARE(qtview::CursorNamed("mano.cur").shape(), Qt::BitmapCursor);
    QCOMPARE(qtview::CursorNamed("mano.cur").hotSpot(), QPoint(13, 3));
    QVERIFY(!qtview::IconNamed("expandir.ico").isNull());
    QVERIFY(tree->font().bold());
    QCOMPARE(tree->font().pointSize(), 8);
    QCOMPARE(tree->model()->rowCount(), 2);  // "Uno" and "Dos" at the top
    QCOMPARE(tree->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Nombre"));
    QVERIFY(!IsOpen(tree, 0));
    QCOMPARE(view_->findChild<QComboBox*>(QStringLiteral("?Texts"))->count(), 3);
    QCOMPARE(view_->findChild<QComboBox*>(QStringLiteral("?Texts"))->maxVisibleItems(), 5);
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    QCOMPARE(find->maxLength(), 20);
    QCOMPARE(find->toolTip(), QStringLiteral("Buscar"));
    QCOMPARE(view_->findChild<QCheckBox*>(QStringLiteral("?Exact"))->toolTip(), QStringLiteral("Buscar Exactamente"));
    QCOMPARE(view_->palette().color(QPalette::Window), QColor(200, 222, 227));
    // The layout's faces resolve to their metric-compatible free faces.
    QCOMPARE(QFontInfo(view_->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(tree->font()).family(), QStringLiteral("Liberation Sans"));
    // The window's size follows its font: 110 x 95 dialog units.
    QVERIFY(view_->width() > 110 && view_->width() < 330);
    QVERIFY(view_->height() > 95 * 1.2 && view_->height() < 95 * 2.5);
  }

  // The view reads the icons and the cursor it ships by itself; they must come out as
  // Qt's own ICO reader reads the same files, pixel for pixel.
  void shippedImagesReadAsQtReadsThem() {
    for (const char* file : {"expandir.ico", "contraer.ico", "subir1.ico", "mano.cur"}) {
      const QImage byQt =
          QImage(QStringLiteral(":/kwomd/") + QLatin1String(file)).convertToFormat(QImage::Format_ARGB32);
      QVERIFY2(!byQt.isNull(), file);
      const bool cursor = QByteArray(file).endsWith(".cur");
      const QImage ours = (cursor ? qtview::CursorNamed(file).pixmap() : qtview::IconNamed(file).pixmap(byQt.size()))
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(ours.size(), byQt.size());
      QVERIFY2(ours == byQt, file);
    }
  }

  void userActionsReachTheWindow() {
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    QTest::keyClicks(find, QStringLiteral("a"));
    QKeyEvent enye(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(find, &enye);
    QTest::keyClicks(find, QStringLiteral("o"));
    QTest::keyClick(find, Qt::Key_Return);
    QTest::mouseClick(view_->findChild<QCheckBox*>(QStringLiteral("?Exact")), Qt::LeftButton);
    QTest::mouseClick(view_->findChild<QPushButton*>(QStringLiteral("?Go")), Qt::LeftButton);
    QTest::keyClick(view_, Qt::Key_F12, Qt::AltModifier);
    QTest::keyClick(view_, Qt::Key_F11, Qt::AltModifier);  // not an alert key of this window
    QVERIFY(window_->Settle());

    const auto taken = window_->Taken();
    QVERIFY(Has(taken, EventCode::Accepted, kFind));
    QVERIFY(Has(taken, EventCode::Accepted, kExact));
    QVERIFY(Has(taken, EventCode::Accepted, kGo));
    QVERIFY(Has(taken, EventCode::AlertKey, 0, 1147));
    QVERIFY(!Has(taken, EventCode::AlertKey, 0, 1146));
    std::string find1;
    std::uint8_t exact = 0;
    QVERIFY(window_->Run([&](WindowThread::Data& d) {
      find1 = d.find.Str();
      exact = d.exact;
    }));
    QCOMPARE(find1, std::string("a\xF1o"));  // Latin-1 inside
    QCOMPARE(exact, std::uint8_t{1});
  }

  void treeAndListActionsReachTheWindow() {
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    const QModelIndex dos = tree->model()->index(1, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(dos).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(dos).center());
    QTest::keyClick(tree, Qt::Key_Return);
    // The user opens "Uno" (row 1) with the keyboard.
    const QModelIndex uno = tree->model()->index(0, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(uno).center());
    QTest::keyClick(tree, Qt::Key_Right);
    // Down opens the drop-down; Down moves in the open list and Enter chooses.
    auto* texts = view_->findChild<QComboBox*>(QStringLiteral("?Texts"));
    texts->setFocus();
    QTest::keyClick(texts, Qt::Key_Down);
    QTRY_VERIFY(texts->view()->isVisible());
    // A list of its rows, not a menu-like popup over the box.
    QStyleOptionComboBox option;
    option.initFrom(texts);
    QCOMPARE(texts->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, texts), 0);
    QTest::keyClick(texts->view(), Qt::Key_Down);
    QTest::keyClick(texts->view(), Qt::Key_Return);
    QVERIFY(window_->Settle());

    const auto taken = window_->Taken();
    QVERIFY(Has(taken, EventCode::NewSelection, kTree, 5));
    QVERIFY(Has(taken, EventCode::Accepted, kTree));
    QVERIFY(Has(taken, EventCode::NewSelection, kTree, 1));
    QVERIFY(Has(taken, EventCode::Expanded, kTree, 1));
    QVERIFY(Has(taken, EventCode::Accepted, kTexts));
    std::int32_t level = 0, choice = 0, picked = 0;
    QVERIFY(window_->Run([&](WindowThread::Data& d) {
      level = d.nodes.At(1).LEVEL;
      choice = d.window->Choice(kTree);
      picked = d.window->Choice(kTexts);
    }));
    QCOMPARE(level, 1);  // the branch is open in the queue too
    QCOMPARE(choice, 1);
    QVERIFY(picked >= 1);
    QVERIFY(IsOpen(tree, 0));
  }

  // Focus is not selection: the list taking the focus (by Tab, as the first control
  // of an activated window, by a click on its empty area) selects no row; a row the
  // user chooses with the keys or the mouse does.
  void focusIsNotSelection() {
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    auto* go = view_->findChild<QPushButton*>(QStringLiteral("?Go"));
    // The module fills the list anew, as the menu does after it opens.
    QVERIFY(window_->Run([](WindowThread::Data& d) {
      d.nodes.Buffer().TEXTO = "Tres";
      d.nodes.Buffer().LEVEL = 1;
      d.nodes.Add();
      d.window->Display();
    }));
    QTRY_COMPARE(tree->model()->rowCount(), 3);
    view_->activateWindow();
    go->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(go, Qt::Key_Tab);  // round to the first control, the tree
    tree->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tree->hasFocus());
    tree->clearFocus();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, tree->viewport()->height() - 3));
    QVERIFY(window_->Settle());
    QCoreApplication::processEvents();
    QVERIFY(window_->Settle());
    QVERIFY(!Has(window_->Taken(), EventCode::NewSelection, kTree));
    QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
    std::int32_t choice = -1;
    QVERIFY(window_->Run([&](WindowThread::Data& d) { choice = d.window->Choice(kTree); }));
    QCOMPARE(choice, 0);

    // The user's own moves: each key posts the row it reaches (flat rows from 1).
    struct Move {
      Qt::Key key;
      std::int32_t row;
    };
    for (const Move& m : {Move{Qt::Key_Down, 1}, Move{Qt::Key_End, 6}, Move{Qt::Key_Home, 1}, Move{Qt::Key_PageDown, 6},
                          Move{Qt::Key_Up, 5}}) {
      window_->ClearTaken();
      QTest::keyClick(tree, m.key);
      QVERIFY(window_->Settle());
      const QByteArray keyName = QByteArray::number(static_cast<int>(m.key), 16);  // QTest::toString leaks
      QVERIFY2(Has(window_->Taken(), EventCode::NewSelection, kTree, m.row), keyName.constData());
    }
  }

  // The drop-down acts only on a real choice: the wheel and the keys over the closed
  // list, and moving through the open one, choose nothing; Enter on the highlighted
  // row or a click on a row of the open list does.
  void dropDownActsOnlyOnARealChoice() {
    auto* texts = view_->findChild<QComboBox*>(QStringLiteral("?Texts"));
    texts->setFocus();
    const QPoint middle = texts->rect().center();
    for (int notch : {-120, -120, 120}) {
      QWheelEvent wheel(middle, texts->mapToGlobal(middle), {}, QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(texts, &wheel);
    }
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_U}) {
      if (texts->view()->isVisible()) texts->hidePopup();
      QTest::keyClick(texts, key);
      QTest::keyClick(texts->view(), Qt::Key_Down);  // moving in the open list
    }
    QVERIFY(texts->view()->isVisible());
    QVERIFY(window_->Settle());
    QCoreApplication::processEvents();
    QVERIFY(window_->Settle());
    QVERIFY(!Has(window_->Taken(), EventCode::Accepted, kTexts));

    QTest::keyClick(texts->view(), Qt::Key_Return);
    QVERIFY(window_->Settle());
    QVERIFY(Has(window_->Taken(), EventCode::Accepted, kTexts));

    window_->ClearTaken();
    texts->showPopup();
    QTRY_VERIFY(texts->view()->isVisible());
    const QRect row = texts->view()->visualRect(texts->model()->index(0, 0));
    QTest::mouseClick(texts->view()->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(window_->Settle());
    std::int32_t picked = 0;
    QVERIFY(window_->Run([&](WindowThread::Data& d) { picked = d.window->Choice(kTexts); }));
    QVERIFY(Has(window_->Taken(), EventCode::Accepted, kTexts));
    QCOMPARE(picked, 1);
  }

  // Tab moves through the visible, enabled controls in the window's order; Enter and
  // Space press a focused button, and so does its Alt key.
  void keyboardReachesEveryControl() {
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->SetProperty(kExact, PropertyCode::Disable, 1); }));
    auto* exact = view_->findChild<QWidget*>(QStringLiteral("?Exact"));
    QTRY_VERIFY(!exact->isEnabled());
    view_->activateWindow();
    auto* tree = view_->findChild<QWidget*>(QStringLiteral("?Tree"));
    tree->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tree->hasFocus());
    QStringList order;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"?Texts", "?Find", "?Go", "?Tree"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("?Go"));

    auto* go = view_->findChild<QPushButton*>(QStringLiteral("?Go"));
    for (const auto key : {Qt::Key_Return, Qt::Key_Space}) {
      window_->ClearTaken();
      QTest::keyClick(go, key);
      QVERIFY(window_->Settle());
      QVERIFY(Has(window_->Taken(), EventCode::Accepted, kGo));
    }
    window_->ClearTaken();
    tree->setFocus();
    QTest::keyClick(view_, Qt::Key_I, Qt::AltModifier);  // the button shows itself pressed a moment first
    QTRY_VERIFY(window_->Settle() && Has(window_->Taken(), EventCode::Accepted, kGo));
  }

  // A double-click on a branch row opens it, then accepts the row; Enter starts the
  // selected row and does nothing without one.
  void doubleClickOnABranchOpensItThenAccepts() {
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(window_->Settle());
    QVERIFY(!Has(window_->Taken(), EventCode::Accepted, kTree));

    const QModelIndex uno = tree->model()->index(0, 0);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(uno).center());
    QVERIFY(window_->Settle());
    QVERIFY(IsOpen(tree, 0));
    std::vector<EventCode> order;
    for (const auto& t : window_->Taken()) order.push_back(t.event.code);
    const std::vector<EventCode> want{EventCode::NewSelection, EventCode::Expanded, EventCode::Accepted};
    QVERIFY2(order == want, QByteArray::number(static_cast<int>(order.size())));

    window_->ClearTaken();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(uno).center());
    QVERIFY(window_->Settle());
    QVERIFY(!IsOpen(tree, 0));
    QVERIFY(Has(window_->Taken(), EventCode::Contracted, kTree, 1));
    QVERIFY(Has(window_->Taken(), EventCode::Accepted, kTree));
  }

  // What a screen reader gets: each control's name and role, the window's title and
  // role, and each tree row's text, level and open or closed state (a closed branch is
  // expandable and not expanded).
  void controlsHaveAccessibleNamesAndRoles() {
    struct Named {
      const char* object;
      const char* name;  // UTF-8
      QAccessible::Role role;
    };
    for (const Named& n :
         {Named{"?Tree", "Nombre", QAccessible::Tree}, Named{"?Find", "Buscar", QAccessible::EditableText},
          Named{"?Exact", "Exacto", QAccessible::CheckBox}, Named{"?Go", "Ir", QAccessible::Button},
          Named{"?Texts", "", QAccessible::ComboBox}}) {
      auto* widget = view_->findChild<QWidget*>(QString::fromUtf8(n.object));
      QVERIFY2(widget, n.object);
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
      QVERIFY2(a, n.object);
      QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(n.name));
      QCOMPARE(a->role(), n.role);
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(view_);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Prueba"));

    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    static_cast<qtview::TreeList*>(tree)->SetOpen(0, true);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tree);
    QAccessibleTableInterface* table = list->tableInterface();
    QVERIFY(table);
    struct RowSays {
      int row;
      const char* text;
      const char* level;
      bool expandable, expanded;
    };
    for (const RowSays& r :
         {RowSays{0, "Uno", "nivel 1", true, true}, RowSays{1, "Uno.a", "nivel 2", true, false},
          RowSays{2, "Uno.b", "nivel 2", false, false}, RowSays{3, "Dos", "nivel 1", false, false}}) {
      QAccessibleInterface* cell = table->cellAt(r.row, 0);
      QVERIFY(cell);
      QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(r.text));
      QCOMPARE(cell->text(QAccessible::Description), QString::fromUtf8(r.level));
      QCOMPARE(bool(cell->state().expandable), r.expandable);
      QCOMPARE(bool(cell->state().expanded), r.expanded);
    }
  }

  // The narrow entry shows its whole text as its tip while it has one, and taking the
  // focus by keyboard selects all of it, so typing replaces it.
  void narrowEntryShowsItsTextAndTypingReplacesIt() {
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    QVERIFY(window_->Run([](WindowThread::Data& d) {
      d.find = "Uno.a.i";
      d.window->Display();
    }));
    QTRY_COMPARE(find->text(), QStringLiteral("Uno.a.i"));
    QCOMPARE(find->toolTip(), QStringLiteral("Uno.a.i"));
    view_->activateWindow();
    find->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("Dos"));
    QCOMPARE(find->text(), QStringLiteral("Dos"));
    find->clear();
    QCOMPARE(find->toolTip(), QStringLiteral("Buscar"));
  }

  // The resource's size is the window's least: larger, the tree list grows with it and
  // the other controls keep their places and sizes.
  void windowGrowsWithItsTreeList() {
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    auto* go = view_->findChild<QPushButton*>(QStringLiteral("?Go"));
    QCOMPARE(view_->minimumSize(), view_->size());
    const QRect tree0 = tree->geometry(), go0 = go->geometry();
    view_->resize(view_->width() + 60, view_->height() + 90);
    QCOMPARE(tree->geometry(), tree0.adjusted(0, 0, 60, 90));
    QCOMPARE(go->geometry(), go0);
    view_->resize(view_->minimumSize());
    QCOMPARE(tree->geometry(), tree0);
  }

  void modulesChangesShowWithoutEcho() {
    QVERIFY(window_->Run([](WindowThread::Data& d) {
      d.window->SetProperty(0, PropertyCode::Text, std::string("Sistema de Inventarios - Bodega 01"));
      d.window->SetProperty(kGo, PropertyCode::Hide, 1);
      d.window->SetProperty(kFind, PropertyCode::Disable, 1);
      d.window->SetProperty(kTree, PropertyCode::Height, 40);
      d.find = "Dos";
      d.exact = 1;
      d.window->Display();
      d.window->Select(kTree, 5);
      d.window->Select(kTexts, 2);
    }));
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    auto* model = qobject_cast<qtview::TreeRowsModel*>(tree->model());
    QTRY_COMPARE(view_->windowTitle(), QStringLiteral("Sistema de Inventarios - Bodega 01"));
    QTRY_COMPARE(model->FlatOf(tree->currentIndex()), 4);
    QVERIFY(view_->findChild<QPushButton*>(QStringLiteral("?Go"))->isHidden());
    QVERIFY(!view_->findChild<QLineEdit*>(QStringLiteral("?Find"))->isEnabled());
    QCOMPARE(view_->findChild<QLineEdit*>(QStringLiteral("?Find"))->text(), QStringLiteral("Dos"));
    QVERIFY(view_->findChild<QCheckBox*>(QStringLiteral("?Exact"))->isChecked());
    QCOMPARE(view_->findChild<QComboBox*>(QStringLiteral("?Texts"))->currentIndex(), 1);
    const int shorter = tree->height();
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->SetProperty(kTree, PropertyCode::Height, 60); }));
    QTRY_VERIFY(tree->height() > shorter);

    // The module expands a branch by writing its level: the view follows and says nothing.
    QVERIFY(window_->Run([](WindowThread::Data& d) {
      d.nodes.Get(1);
      d.nodes.Buffer().LEVEL = 1;
      d.nodes.Put();
      d.window->Display();
    }));
    QTRY_VERIFY(model->IsOpen(0));
    QVERIFY(window_->Settle());
    QCoreApplication::processEvents();
    QVERIFY(window_->Settle());
    QVERIFY(window_->Taken().empty());

    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->SetProperty(0, PropertyCode::Hide, 1); }));
    QTRY_VERIFY(view_->isHidden());
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->SetProperty(0, PropertyCode::Hide, 0); }));
    QTRY_VERIFY(view_->isVisible());
  }

  // Selecting a row under closed branches opens them, and the window learns of each
  // opening as if the user had made it.
  void selectingAHiddenRowOpensItsAncestors() {
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->Select(kTree, 3); }));
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    auto* model = qobject_cast<qtview::TreeRowsModel*>(tree->model());
    QTRY_COMPARE(model->FlatOf(tree->currentIndex()), 2);
    QVERIFY(model->IsOpen(0));
    QVERIFY(model->IsOpen(1));
    // While the window confirms one opening after the other, neither branch falls shut.
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
      QVERIFY(model->IsOpen(0));
      QVERIFY(model->IsOpen(1));
      window_->Settle();
    }
    const auto taken = window_->Taken();
    QVERIFY(Has(taken, EventCode::Expanded, kTree, 1));
    QVERIFY(Has(taken, EventCode::Expanded, kTree, 2));
    QVERIFY(!Has(taken, EventCode::NewSelection, kTree));
    std::int32_t l1 = 0, l2 = 0;
    QVERIFY(window_->Run([&](WindowThread::Data& d) {
      l1 = d.nodes.At(1).LEVEL;
      l2 = d.nodes.At(2).LEVEL;
    }));
    QCOMPARE(l1, 1);
    QCOMPARE(l2, 2);
  }

  // The row a search from the entry finds takes the focus, so that Enter starts it, also
  // when it lies in a closed branch whose opening the view reports on the way.
  void hitInAClosedBranchTakesTheFocus() {
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    view_->activateWindow();
    find->setFocus();
    QTRY_VERIFY(find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("Uno.a.i"));
    QTest::keyClick(find, Qt::Key_Return);
    QVERIFY(window_->Settle());
    // The owner finds row 3, under "Uno" and "Uno.a", both closed.
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->Select(kTree, 3); }));
    QTRY_COMPARE(tree->currentIndex().data().toString(), QStringLiteral("Uno.a.i"));
    QTRY_VERIFY(tree->hasFocus());
  }

  // A hit that arrives while another window stands over this one (the search's own
  // prompt, just answered) takes the focus all the same: the window gives it to the tree
  // when it is active again.
  void hitWhileAnotherWindowIsActiveTakesTheFocus() {
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    view_->activateWindow();
    find->setFocus();
    QTRY_VERIFY(find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("Dos"));
    QTest::keyClick(find, Qt::Key_Return);
    QVERIFY(window_->Settle());
    QWidget prompt;
    prompt.show();
    prompt.activateWindow();
    QTRY_VERIFY(prompt.isActiveWindow());
    QVERIFY(!find->hasFocus());
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->Select(kTree, 5); }));
    QTRY_COMPARE(tree->currentIndex().data().toString(), QStringLiteral("Dos"));
    prompt.hide();
    view_->activateWindow();
    QTRY_VERIFY(view_->isActiveWindow());
    QTRY_VERIFY(tree->hasFocus());
  }

  void messageBoxAnswersTheButtonPressed() {
    std::atomic<std::int32_t> answer{-1};
    window_->Send([&answer](WindowThread::Data& d) {
      MessageBoxRequest box;
      box.text = "Primera|Segunda";
      box.caption = "Advertencia";
      box.icon = Icon::Exclamation;
      box.buttons = Button::Yes | Button::No;
      box.defaultButton = static_cast<std::int32_t>(Button::No);
      answer = static_cast<std::int32_t>(d.window->MessageBox(box));
    });
    // The box runs its own loop; it is answered from inside that loop.
    QString text, title, defaultName;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        defaultName = box->defaultButton() ? box->defaultButton()->objectName() : QString();
        buttons = box->buttons().size();
        answerer.stop();
        box->findChild<QPushButton*>(QStringLiteral("button2"))->click();
        return;
      }
    });
    answerer.start(20);
    QTRY_COMPARE(answer.load(), 2);
    QCOMPARE(text, QStringLiteral("Primera\nSegunda"));
    QCOMPARE(title, QStringLiteral("Advertencia"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(defaultName, QStringLiteral("button4"));
    QCOMPARE(buttons, qsizetype{2});
  }

  // A window closed by its thread before the thread was ever ready never shows, even once
  // the wait for a busy thread is over.
  void windowClosedWhileOpeningNeverShows() {
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    window_ = std::make_unique<WindowThread>(WindowThread::Fill::BeforeOpen,
                                             [](WindowThread::Data& d) { d.window->Close(); });
    QVERIFY(window_->Settle());
    QTest::qWait(400);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<qtview::WindowView*>(w)) QVERIFY(!w->isVisible());
    }
    QVERIFY(hub_->Views().empty());
    // The next test opens the window as usual.
    window_ = std::make_unique<WindowThread>();
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QVERIFY(window_->Settle());
    QTRY_VERIFY(view_->isVisible());
  }

  // A box asked while the window is still opening stands over the window as it is so far,
  // and its answer reaches the thread.
  void messageBoxWhileOpening() {
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    std::atomic<std::int32_t> answer{-1};
    window_ = std::make_unique<WindowThread>(WindowThread::Fill::AfterOpen, [&answer](WindowThread::Data& d) {
      d.window->SetProperty(kGo, PropertyCode::Text, "Listo");
      MessageBoxRequest box;
      box.text = "Abriendo";
      box.buttons = static_cast<std::int32_t>(Button::Ok);
      answer = static_cast<std::int32_t>(d.window->MessageBox(box));
    });
    bool windowShown = false;
    QString goText;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        auto* parent = qobject_cast<qtview::WindowView*>(box->parentWidget());
        windowShown = parent && parent->isVisible();
        if (parent) goText = parent->findChild<QPushButton*>(QStringLiteral("?Go"))->text();
        answerer.stop();
        box->buttons().front()->click();
        return;
      }
    });
    answerer.start(20);
    QTRY_COMPARE(answer.load(), static_cast<std::int32_t>(Button::Ok));
    QVERIFY(windowShown);
    QCOMPARE(goText, QStringLiteral("Listo"));
    QVERIFY(window_->Settle());
    view_ = hub_->Latest();
    QCOMPARE(view_->TreeModel(kTree)->Rows().size(), std::size_t{6});
  }

  void userClosingAsksTheOwner() {
    view_->close();
    QVERIFY(window_->Settle());
    QVERIFY(Has(window_->Taken(), EventCode::CloseWindow, 0));
    QVERIFY(hub_->Latest() == view_);  // still there until the owner closes it
  }

  // Ctrl+K, a few letters, Enter: the view opens the branches above the node, selects
  // it and accepts it, as a user would by hand; the node is then first among the recent.
  void quickSearchStartsANodeAsByHand() {
    hub_->SetRecent({}, nullptr);  // the other tests started nodes too
    view_->activateWindow();
    view_->findChild<QWidget*>(QStringLiteral("?Find"))->setFocus();
    QTest::keyClick(view_, Qt::Key_K, Qt::ControlModifier);
    auto* popup = view_->QuickSearchBox();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->Entry()->accessibleName(), QStringLiteral("Búsqueda rápida"));
    QCOMPARE(popup->Results()->accessibleName(), QStringLiteral("Resultados"));
    QTest::keyClicks(popup->Entry(), QStringLiteral("A I"));
    QCOMPARE(popup->Results()->model()->rowCount(), 1);
    QCOMPARE(popup->Results()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Uno.a › Uno.a.i"));
    QTest::keyClick(popup->Entry(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QVERIFY(window_->Settle());
    std::vector<std::pair<EventCode, std::int32_t>> got;
    for (const auto& t : window_->Taken()) got.emplace_back(t.event.code, RowOf(t.action));
    const std::vector<std::pair<EventCode, std::int32_t>> want{
        {EventCode::Expanded, 1}, {EventCode::Expanded, 2}, {EventCode::NewSelection, 3}, {EventCode::Accepted, -1}};
    QString said;
    for (const auto& [code, row] : got) said += QStringLiteral("%1:%2 ").arg(static_cast<int>(code)).arg(row);
    QVERIFY2(got == want, qPrintable(said));
    std::int32_t choice = 0;
    QVERIFY(window_->Run([&](WindowThread::Data& d) { choice = d.window->Choice(kTree); }));
    QCOMPARE(choice, 3);
    // The node counts as started only when the module starts something for it; this
    // window starts nothing, as when the warehouse rule refuses or a start fails.
    QVERIFY(hub_->Recent().empty());
    hub_->ProcedureStarted(view_->Thread());
    QCOMPARE(hub_->Recent(), (std::vector<std::string>{"Uno\x1FUno.a\x1FUno.a.i"}));
    hub_->ProcedureStarted(view_->Thread());  // heard once, recorded once
    QCOMPARE(hub_->Recent().size(), std::size_t{1});

    // Empty, it lists the recent nodes; Escape closes it and nothing is posted.
    window_->ClearTaken();
    QTest::keyClick(view_, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->Results()->model()->rowCount(), 1);
    QTest::keyClick(popup->Entry(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QVERIFY(window_->Settle());
    QVERIFY(window_->Taken().empty());

    // A leaf accepted and refused, then another action of the user: a start heard after
    // it is that action's, not the leaf's.
    QTest::keyClick(view_, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClicks(popup->Entry(), QStringLiteral("dos"));
    QTest::keyClick(popup->Entry(), Qt::Key_Return);
    QVERIFY(window_->Settle());
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    QTest::keyClicks(find, QStringLiteral("x"));
    QVERIFY(window_->Settle());
    hub_->ProcedureStarted(view_->Thread());
    QCOMPARE(hub_->Recent(), (std::vector<std::string>{"Uno\x1FUno.a\x1FUno.a.i"}));
    hub_->SetRecent({}, nullptr);
  }

  // Shown again by its owner, a window the user minimised comes back restored.
  void minimisedWindowComesBackWhenShown() {
    view_->showMinimized();
    QTRY_VERIFY(view_->isMinimized());
    QVERIFY(window_->Run([](WindowThread::Data& d) { d.window->SetProperty(0, PropertyCode::Hide, 0); }));
    QTRY_VERIFY(!view_->isMinimized());
    QVERIFY(view_->isVisible());
  }

  // The size the user gave a window serves its next opening within the running program.
  void sizeIsKeptForTheNextOpening() {
    const QSize least = view_->size();
    const QSize larger = least + QSize(40, 70);
    view_->resize(larger);
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    window_ = std::make_unique<WindowThread>();
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QCOMPARE(view_->size(), larger);
    view_->resize(least);
  }

  // A window shows once its thread has done what it does on opening: its first frame
  // already has the rows filled in after the window opened.
  void windowShowsOnceItsThreadIsReady() {
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    std::vector<std::pair<std::size_t, int>> shown;  // tree rows and drop-down rows when shown
    const auto connection = connect(hub_.get(), &qtview::ViewHub::ViewShown, this, [&](qtview::WindowView* v) {
      shown.emplace_back(v->TreeModel(kTree)->Rows().size(),
                         v->findChild<QComboBox*>(QStringLiteral("?Texts"))->count());
    });
    window_ = std::make_unique<WindowThread>(WindowThread::Fill::AfterOpen);
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QVERIFY(window_->Settle());
    QTRY_VERIFY(view_->isVisible());
    disconnect(connection);
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].first, std::size_t{6});
    QCOMPARE(shown[0].second, 3);
  }

  // A row chosen on opening under closed branches has the view open them, and the thread
  // answers those openings with its own (here it opens every branch): the window shows
  // once that answer is in, not with the tree as the view opened it alone.
  void windowShowsWithTheAnswerToItsOwnOpenings() {
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    std::vector<int> shown;  // the tree's rows on screen when the window showed
    const auto connection = connect(hub_.get(), &qtview::ViewHub::ViewShown, this,
                                    [&](qtview::WindowView* v) { shown.push_back(v->TreeModel(kTree)->rowCount()); });
    const auto opening = [](WindowThread::Data& d) {
      for (auto [text, level] : {std::pair{"Uno", -1}, {"Uno.a", -2}, {"Uno.a.i", 3}, {"Dos", -1}, {"Dos.a", 2}}) {
        d.nodes.Buffer().TEXTO = text;
        d.nodes.Buffer().LEVEL = level;
        d.nodes.Add();
      }
      d.window->Display();
      d.window->Select(kTree, 3);
    };
    const auto openEverything = [](WindowThread::Data& d, const WindowEvent& event) {
      if (event.code != EventCode::Expanded) return;
      for (std::int32_t i = 1; i <= d.nodes.Records(); ++i) {
        d.nodes.Get(i);
        d.nodes.Buffer().LEVEL = std::abs(d.nodes.Buffer().LEVEL);
        d.nodes.Put();
      }
      d.window->Display();
    };
    window_ = std::make_unique<WindowThread>(WindowThread::Fill::Never, opening, openEverything);
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QTRY_VERIFY(view_->isVisible());
    QVERIFY(window_->Settle());
    QTRY_COMPARE(view_->TreeModel(kTree)->rowCount(), 5);
    disconnect(connection);
    QCOMPARE(shown, std::vector<int>{5});
  }

  // The same window opened again takes the view closed before, which keeps nothing of what
  // the user or the module did in it last time.
  void reopenedWindowStartsAfresh() {
    QVERIFY(window_->Run([](WindowThread::Data& d) {
      d.window->SetProperty(kGo, PropertyCode::Text, "Otro");
      d.window->SetProperty(kExact, PropertyCode::Hide, 1);
    }));
    auto* find = view_->findChild<QLineEdit*>(QStringLiteral("?Find"));
    auto* tree = view_->findChild<QTreeView*>(QStringLiteral("?Tree"));
    auto* go = view_->findChild<QPushButton*>(QStringLiteral("?Go"));
    auto* exact = view_->findChild<QCheckBox*>(QStringLiteral("?Exact"));
    QTRY_COMPARE(go->text(), QStringLiteral("Otro"));
    QTRY_VERIFY(exact->isHidden());
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("dos"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(1, 0)).center());
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    view_->showMinimized();
    QTRY_VERIFY(view_->isMinimized());
    QVERIFY(window_->Settle());

    qtview::WindowView* before = view_;
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    window_ = std::make_unique<WindowThread>();
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QCOMPARE(view_, before);
    QVERIFY(window_->Settle());
    QTRY_VERIFY(view_->isVisible());
    QVERIFY(!view_->isMinimized());
    QCOMPARE(go->text(), QStringLiteral("&Ir"));
    QVERIFY(!exact->isHidden());
    QCOMPARE(find->text(), QString());
    QVERIFY(!tree->currentIndex().isValid());
    QCOMPARE(tree->verticalScrollBar()->value(), 0);
    QCOMPARE(view_->TreeModel(kTree)->Rows().size(), std::size_t{5});
  }

  // Lists the module leaves empty as the window opens again show empty, not the rows of
  // the last opening.
  void reopenedListsLeftEmptyShowEmpty() {
    window_.reset();
    QTRY_VERIFY(hub_->Views().empty());
    window_ = std::make_unique<WindowThread>(WindowThread::Fill::Never);
    QTRY_VERIFY(hub_->Latest() != nullptr);
    view_ = hub_->Latest();
    QVERIFY(window_->Settle());
    QTRY_VERIFY(view_->isVisible());
    QCOMPARE(view_->TreeModel(kTree)->Rows().size(), std::size_t{0});
    QCOMPARE(view_->findChild<QComboBox*>(QStringLiteral("?Texts"))->count(), 0);
  }

  void treeModelStaysHonest() {
    qtview::TreeRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto rows = [](std::initializer_list<std::int32_t> levels) {
      std::vector<ListRow> out;
      int i = 0;
      for (auto l : levels) out.push_back(ListRow{.text = "n" + std::to_string(i++), .level = l});
      return out;
    };
    // The rows on screen are those whose branches above are all open; the tree's shape
    // is the model's to tell.
    const auto shown = [&model] {
      std::vector<int> out;
      for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.FlatOf(model.index(r, 0)));
      bool placed = out == model.Shown();
      for (int r = 0; r < model.rowCount(); ++r)
        placed = placed && model.ShownAt(out[static_cast<std::size_t>(r)]) == r;
      return placed ? out : std::vector<int>{-1};  // the model's own account disagrees
    };
    QVERIFY(model.SetRows(rows({1, 2, 3, 3, -2, 3, 1})));
    QCOMPARE(shown(), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    QCOMPARE(model.ParentOf(5), 4);
    QVERIFY(model.HasChildren(4) && !model.IsOpen(4));
    QVERIFY(!model.IndexOfFlat(5).isValid());  // under a closed branch
    QVERIFY(model.HasNextSibling(1) && !model.HasNextSibling(4) && model.HasNextSibling(2) && !model.HasNextSibling(3));
    QCOMPARE(model.rowCount(model.IndexOfFlat(0)), 0);  // one flat list
    // Only the signs changed: the rows stay, the ones shown follow.
    QVERIFY(!model.SetRows(rows({-1, -2, 3, 3, 2, 3, -1})));
    QCOMPARE(shown(), (std::vector<int>{0, 6}));
    model.SetLevel(0, 1);
    QCOMPARE(model.Rows()[0].level, 1);
    QCOMPARE(shown(), (std::vector<int>{0, 1, 4, 5, 6}));
    model.SetLevel(4, -2);
    QCOMPARE(shown(), (std::vector<int>{0, 1, 4, 6}));
    model.SetLevel(4, 3);  // another depth: not a sign, ignored
    QCOMPARE(model.Rows()[4].level, -2);
    // A jump of two levels hangs under the nearest row above that lies less deep.
    QVERIFY(model.SetRows(rows({1, 3, 2, 0, 5})));
    QCOMPARE(model.ParentOf(1), 0);
    QCOMPARE(model.ParentOf(2), 0);
    QCOMPARE(model.ParentOf(3), -1);
    QCOMPARE(model.ParentOf(4), 3);
    QVERIFY(model.SetRows({}));
    QCOMPARE(model.rowCount(), 0);
  }

  // The levels alone, as the window sends them when nothing else changed, show the tree
  // exactly as the same rows with those levels would: the model, the branches open in the
  // view, the chosen row and what goes back to the window, with a branch the user opened
  // and the window has not confirmed yet kept as the user left it.
  void levelsAloneShowAsTheRowsWould() {
    const auto rowsOf = [](const std::vector<std::int32_t>& levels) {
      std::vector<ListRow> out;
      for (std::size_t i = 0; i < levels.size(); ++i) {
        out.push_back(ListRow{.text = "nodo " + std::to_string(i), .level = levels[i]});
      }
      return out;
    };
    const auto many = [](bool open) {
      std::vector<std::int32_t> out;
      for (int i = 0; i < 120; ++i) out.push_back(i % 3 == 2 ? 3 : (open ? 1 : -1) * (1 + i % 3));
      return out;
    };
    struct Case {
      const char* name;
      std::vector<std::int32_t> before, after;
      int userOpens;  // a row (from 0) the user opens first, or -1
    };
    const Case cases[] = {
        {"one branch opened", {-1, 2, -2, 3, 1}, {1, 2, -2, 3, 1}, -1},
        {"one closed, one opened", {1, 2, -2, 3, -1, 2}, {-1, 2, 2, 3, 1, 2}, -1},
        {"every branch of a large tree", many(false), many(true), -1},
        {"a depth changed", {1, 2, 3, 1}, {1, 2, 2, 1}, -1},
        {"a branch the user opened, still closed in the window", {-1, 2, -1, 2}, {-1, 2, -1, 2}, 2},
        {"the same, the window confirming it", {-1, 2, -1, 2}, {-1, 2, 1, 2}, 2},
    };
    for (const auto& c : cases) {
      struct Side {
        qtview::TreeList tree;
        qtview::TreeRowsModel* model = new qtview::TreeRowsModel(&tree);
        QAbstractItemModelTester tester{model, QAbstractItemModelTester::FailureReportingMode::QtTest};
        int applying = 0;
        std::vector<std::string> posted;
        std::unique_ptr<qtview::TreeSync> sync;
        Side() {
          tree.setModel(model);
          sync = std::make_unique<qtview::TreeSync>(
              &tree, model, 1, [this] { return applying > 0; },
              [this](UserAction a) {
                const auto* b = std::get_if<user::OpenBranch>(&a);
                posted.push_back(b ? "open " + std::to_string(b->row) + (b->open ? "+" : "-")
                                   : std::to_string(a.index()));
              });
        }
        std::vector<int> Expanded() const {
          std::vector<int> out;
          for (int i = 0; i < static_cast<int>(model->Rows().size()); ++i) {
            if (model->IsOpen(i)) out.push_back(i);
          }
          return out;
        }
      };
      Side byRows, byLevels;
      for (Side* side : {&byRows, &byLevels}) {
        ++side->applying;
        side->sync->ApplyRows(rowsOf(c.before));
        side->sync->ApplySelection(2);
        --side->applying;
        if (c.userOpens >= 0) side->tree.SetOpen(c.userOpens, true);
      }
      ++byRows.applying;
      byRows.sync->ApplyRows(rowsOf(c.after));
      --byRows.applying;
      ++byLevels.applying;
      byLevels.sync->ApplyLevels(c.after);
      --byLevels.applying;
      QVERIFY2(byLevels.model->Rows() == byRows.model->Rows(), c.name);
      QVERIFY2(byLevels.Expanded() == byRows.Expanded(), c.name);
      QVERIFY2(byLevels.model->FlatOf(byLevels.tree.currentIndex()) == byRows.model->FlatOf(byRows.tree.currentIndex()),
               c.name);
      QVERIFY2(byLevels.posted == byRows.posted, c.name);
      // The window confirming the user's opening, and then the next branch the user
      // closes, go back alike too.
      for (Side* side : {&byRows, &byLevels}) side->tree.SetOpen(0, false);
      QVERIFY2(byLevels.posted == byRows.posted, c.name);
      QVERIFY2(byLevels.Expanded() == byRows.Expanded(), c.name);
    }
  }

  // The list opens and closes its branches as the user asks, each opening told to the
  // window as the user's, and a click on a branch's mark chooses no row: a press on the
  // mark, Right and Left, +, - and *, a double-click. A screen reader hears the rows shown,
  // each branch open or closed, and the marks are drawn where they are clicked.
  void theUserOpensAndClosesBranches() {
    qtview::InstallAccessibleControls();
    // 0 Uno, 1 Uno.a (2 Uno.a.i, 3 Uno.a.ii), 4 Uno.b, 5 Dos (6 Dos.a): all closed.
    const std::vector<std::int32_t> closed{-1, -2, 3, 3, 2, -1, 2};
    struct Case {
      const char* name;
      std::function<void(qtview::TreeList&)> act;
      std::vector<int> shown;
      std::vector<std::string> posted;
    };
    const auto mark = [](qtview::TreeList& t, int flat) {
      const QModelIndex at = qobject_cast<qtview::TreeRowsModel*>(t.model())->IndexOfFlat(flat);
      const QRect text = t.TextRect(at);
      return QPoint(text.left() - t.indentation() / 2, text.center().y());
    };
    const auto key = [](qtview::TreeList& t, int flat, Qt::Key k) {
      t.setCurrentIndex(qobject_cast<qtview::TreeRowsModel*>(t.model())->IndexOfFlat(flat));
      QTest::keyClick(&t, k);
    };
    const Case cases[] = {
        {"a press on a closed mark",
         [&](qtview::TreeList& t) { QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, mark(t, 0)); },
         {0, 1, 4, 5},
         {"open 1+"}},
        {"a press on the mark, twice",
         [&](qtview::TreeList& t) {
           QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, mark(t, 5));
           QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, mark(t, 5));
         },
         {0, 5},
         {"open 6+", "open 6-"}},
        {"a click on the row's text",
         [&](qtview::TreeList& t) {
           QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.TextRect(t.model()->index(1, 0)).center());
         },
         {0, 5},
         {"select 6"}},
        {"Right, then Left",
         [&](qtview::TreeList& t) {
           key(t, 0, Qt::Key_Right);
           key(t, 0, Qt::Key_Left);
         },
         {0, 5},
         {"open 1+", "open 1-"}},
        {"+ then -",
         [&](qtview::TreeList& t) {
           key(t, 5, Qt::Key_Plus);
           key(t, 5, Qt::Key_Minus);
           key(t, 0, Qt::Key_Plus);
         },
         {0, 1, 4, 5},
         {"open 6+", "open 6-", "open 1+"}},
        {"* opens everything under the row",
         [&](qtview::TreeList& t) { key(t, 0, Qt::Key_Asterisk); },
         {0, 1, 2, 3, 4, 5},
         {"open 1+", "open 2+"}},
        {"a double-click on a branch",
         [&](qtview::TreeList& t) {
           QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, t.TextRect(t.model()->index(1, 0)).center());
         },
         {0, 5, 6},
         {"select 6", "open 6+", "accept"}},
    };
    for (const auto& c : cases) {
      qtview::TreeList tree;
      auto* model = new qtview::TreeRowsModel(&tree);
      QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
      tree.setModel(model);
      tree.setItemDelegate(new qtview::TreeRowDelegate(&tree));
      tree.setHeaderHidden(true);
      tree.setIndentation(16);
      tree.resize(240, 200);
      std::vector<std::string> posted;
      qtview::TreeSync sync(
          &tree, model, 1, [] { return false; },
          [&posted](UserAction a) {
            if (const auto* b = std::get_if<user::OpenBranch>(&a)) {
              posted.push_back("open " + std::to_string(b->row) + (b->open ? "+" : "-"));
            } else if (const auto* r = std::get_if<user::SelectRow>(&a)) {
              posted.push_back("select " + std::to_string(r->row));
            } else if (std::holds_alternative<user::Accept>(a)) {
              posted.push_back("accept");
            }
          });
      std::vector<ListRow> rows;
      for (std::size_t i = 0; i < closed.size(); ++i)
        rows.push_back(ListRow{.text = "r" + std::to_string(i), .level = closed[i]});
      sync.ApplyRows(rows);
      tree.show();
      QVERIFY(QTest::qWaitForWindowExposed(&tree));
      tree.setFocus();
      c.act(tree);
      QVERIFY2(model->Shown() == c.shown, c.name);
      QVERIFY2(posted == c.posted, c.name);

      // What a screen reader hears of the rows shown, each branch as it is.
      QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&tree);
      QVERIFY2(list && list->tableInterface(), c.name);
      QCOMPARE(list->tableInterface()->rowCount(), static_cast<int>(c.shown.size()));
      for (std::size_t r = 0; r < c.shown.size(); ++r) {
        const int flat = c.shown[r];
        QAccessibleInterface* cell = list->tableInterface()->cellAt(static_cast<int>(r), 0);
        QVERIFY2(cell, c.name);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("r%1").arg(flat));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("nivel %1").arg(model->DepthOf(flat)));
        QCOMPARE(bool(cell->state().expandable), model->HasChildren(flat));
        QCOMPARE(bool(cell->state().expanded), model->IsOpen(flat));
        QCOMPARE(bool(cell->state().collapsed), model->HasChildren(flat) && !model->IsOpen(flat));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), static_cast<int>(r));
      }

      // A branch's mark is drawn before its text, at its depth; a leaf has none.
      const QImage shot = tree.viewport()->grab().toImage();
      const auto drawn = [&](int flat) {
        const QPoint at = mark(tree, flat);
        const QRect area(at.x() - 3, at.y() - 3, 7, 7);
        const QRgb first = shot.pixel(area.topLeft());
        for (int y = area.top(); y <= area.bottom(); ++y) {
          for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixel(x, y) != first) return true;
          }
        }
        return false;
      };
      for (const int flat : c.shown) {
        QVERIFY2(drawn(flat) == model->HasChildren(flat), c.name);
        QCOMPARE(tree.TextRect(model->IndexOfFlat(flat)).left(), model->DepthOf(flat) * tree.indentation());
      }
    }
  }

  // A branch the user or the window closes over the window's selected row lets the row
  // go from the screen, with no other row chosen in its place, and shows it chosen again
  // when the branch opens; neither is a choice of the user's. Enter meanwhile starts the
  // row, as it would while the row shows.
  void theSelectedRowComesBackWithItsBranch() {
    // A root over `branches` branches of one leaf each; the last leaf is selected.
    for (const int branches : {1, 40}) {
      qtview::TreeList tree;
      auto* model = new qtview::TreeRowsModel(&tree);
      QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
      tree.setModel(model);
      tree.setSelectionMode(QAbstractItemView::SingleSelection);
      tree.setSelectionBehavior(QAbstractItemView::SelectRows);
      int posted = 0, accepted = 0;
      qtview::TreeSync sync(
          &tree, model, 1, [] { return false; },
          [&](UserAction a) { ++(std::holds_alternative<user::Accept>(a) ? accepted : posted); });
      const auto levels = [branches](bool open) {
        std::vector<std::int32_t> out{open ? 1 : -1};
        for (int b = 0; b < branches; ++b) out.insert(out.end(), {open ? 2 : -2, 3});
        return out;
      };
      std::vector<ListRow> rows;
      for (const std::int32_t l : levels(true)) rows.push_back(ListRow{.text = "r", .level = l});
      sync.ApplyRows(rows);
      const int last = static_cast<int>(rows.size()) - 1;
      sync.ApplySelection(last + 1);
      const auto chosen = [&] {
        return model->FlatOf(tree.currentIndex()) == last && tree.selectionModel()->isSelected(tree.currentIndex());
      };
      QVERIFY(chosen());
      // Closed by the user and by the window: no other row stands in for it meanwhile.
      const auto hiddenButCurrent = [&] {
        QTest::keyClick(&tree, Qt::Key_Return);
        return !model->IndexOfFlat(last).isValid() && !tree.selectionModel()->hasSelection() &&
               tree.CurrentFlat() == last && accepted == 1;
      };
      tree.SetOpen(0, false);
      QVERIFY(hiddenButCurrent());
      tree.SetOpen(0, true);
      QVERIFY(chosen());
      QCOMPARE(posted, 2);  // the two openings, no choice of a row
      accepted = 0;
      sync.ApplyLevels(levels(false));
      QVERIFY(hiddenButCurrent());
      sync.ApplyLevels(levels(true));
      QVERIFY(chosen());
      QCOMPARE(posted, 2);
      // * on the branch standing in opens what lies under it and leaves the row chosen; a
      // move by the user onto the branch itself chooses the branch.
      sync.ApplyLevels(levels(false));
      QTest::keyClick(&tree, Qt::Key_Asterisk);
      QVERIFY(chosen());
      QCOMPARE(posted, 2 + 1 + branches);  // the openings
      QCOMPARE(sync.Selected(), last + 1);
      tree.SetOpen(0, false);
      QTest::keyClick(&tree, Qt::Key_Home);
      QCOMPARE(tree.CurrentFlat(), 0);
      QVERIFY(tree.selectionModel()->isSelected(tree.currentIndex()));
      QCOMPARE(posted, 2 + 1 + branches + 2);  // the closing, the choice of the branch
      QCOMPARE(sync.Selected(), 1);
    }
  }

  // A whole large tree opened or closed at once (more rows than the model reports one by
  // one): the items stay, every branch shows as its row says, and nothing goes back to
  // the window as the user's doing.
  void wholeTreeOpenedAndClosedAtOnce() {
    qtview::TreeList tree;
    auto* model = new qtview::TreeRowsModel(&tree);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tree.setModel(model);
    int applying = 0;
    int posted = 0;
    qtview::TreeSync sync(
        &tree, model, 1, [&applying] { return applying > 0; }, [&posted](UserAction) { ++posted; });
    const auto rows = [](bool open) {
      std::vector<ListRow> out;
      for (int i = 0; i < 300; ++i) {
        const std::int32_t depth = i == 0 ? 1 : 2 + i % 3;  // one root, then depths 3, 4, 2, 3, 4, 2...
        const std::int32_t next = i + 1 < 300 ? 2 + (i + 1) % 3 : 0;
        out.push_back(ListRow{.text = "nodo " + std::to_string(i), .level = open || depth >= next ? depth : -depth});
      }
      return out;
    };
    const auto expandedBranches = [&] {
      int n = 0;
      for (int i = 0; i < 300; ++i) n += model->IsOpen(i) ? 1 : 0;
      return n;
    };
    ++applying;
    sync.ApplyRows(rows(false));
    --applying;
    QCOMPARE(expandedBranches(), 0);
    QCOMPARE(model->rowCount(), 1);  // the root alone
    const QPersistentModelIndex root(model->IndexOfFlat(0));

    ++applying;
    sync.ApplyRows(rows(true));
    --applying;
    QVERIFY(model->Rows().size() > qtview::TreeRowsModel::kRowsChangedOneByOne);
    QCOMPARE(model->rowCount(), 300);
    QCOMPARE(model->FlatOf(root), 0);
    const QPersistentModelIndex row42(model->IndexOfFlat(42));
    QCOMPARE(row42.row(), 42);
    QCOMPARE(model->data(row42, qtview::TreeRowsModel::LevelRole).toInt(), 2);
    int branches = 0;
    for (int i = 0; i < 300; ++i) branches += model->HasChildren(i) ? 1 : 0;
    QCOMPARE(branches, 200);  // the root, and the rows of depths 2 and 3
    QCOMPARE(expandedBranches(), branches);
    ++applying;
    sync.ApplyRows(rows(false));
    --applying;
    QCOMPARE(expandedBranches(), 0);
    // The row under the closed root is let go; the root stays.
    QVERIFY(!row42.isValid());
    QCOMPARE(model->FlatOf(root), 0);
    QCOMPARE(posted, 0);
  }

  // A list paints its rows as a new list with the same rows, palette and chosen row
  // would, whatever it painted before: the selected colours a row names, under its marks
  // too, or the palette's where it names none, its marks and its text, after the list's
  // palette, the rows' colours and the chosen row changed.
  void rowsPaintAsInANewList() {
    const auto rows = [](bool recoloured) {
      std::vector<ListRow> out;
      for (int i = 0; i < 12; ++i) {
        ListRow row{.text = "fila " + std::to_string(i), .level = std::int32_t{1} + i % 3};
        if (i % 4 == 1) row.selectedBg = Rgb(0, 160, 0);
        if (i % 4 == 2) row.normalFg = Rgb(0, 0, 200);
        if (i % 4 == 3) row.selectedFg = row.selectedBg = kNoColour;
        if (recoloured && i == 1) row.selectedFg = Rgb(255, 255, 0);
        if (recoloured && i == 3) row.selectedBg = Rgb(120, 0, 120);
        out.push_back(std::move(row));
      }
      out[4].level = -2;  // a closed branch: the rows under it do not show
      return out;
    };
    QPalette other = QApplication::palette();
    other.setColor(QPalette::Highlight, QColor(230, 120, 0));
    other.setColor(QPalette::HighlightedText, QColor(0, 0, 80));
    other.setColor(QPalette::Base, QColor(250, 250, 210));
    other.setColor(QPalette::WindowText, QColor(160, 0, 0));
    struct Step {
      const char* name;
      bool otherPalette, recoloured;
      int chosen;  // flat row
    };
    // clang-format off
    const Step steps[] = {
        {"a row of its own colours",       false, false, 1},
        {"a row with none: the palette's", false, false, 3},
        {"the list's palette changed",     true,  false, 3},
        {"the rows' colours changed",      true,  true,  3},
        {"the palette back",               false, true,  1},
    };
    // clang-format on
    // Fusion draws a branch's arrow alone; Windows draws lines and boxes too.
    const char* const styleNames[] = {"Fusion", "Windows"};
    std::vector<std::unique_ptr<QStyle>> styles;
    for (const char* name : styleNames) {
      styles.emplace_back(QStyleFactory::create(QLatin1String(name)));
      QVERIFY2(styles.back(), name);
    }
    // Both lists in one window, neither with the focus: the same window state for both.
    QWidget window;
    window.resize(500, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    struct List {
      qtview::TreeList* tree;
      qtview::TreeRowsModel* model;
      List(QWidget* window, int left, QStyle* style)
          : tree(new qtview::TreeList(window)), model(new qtview::TreeRowsModel(tree)) {
        tree->setStyle(style);
        tree->setFocusPolicy(Qt::NoFocus);
        tree->setModel(model);
        tree->setItemDelegate(new qtview::TreeRowDelegate(tree));
        tree->setHeaderHidden(true);
        tree->setUniformRowHeights(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setIndentation(16);
        tree->setGeometry(left, 10, 240, 220);
        tree->show();
      }
      QImage Shows(const Step& step, const std::vector<ListRow>& rows, const QPalette& other) const {
        tree->setPalette(step.otherPalette ? other : QPalette());
        model->SetRows(rows);
        tree->setCurrentIndex(model->IndexOfFlat(step.chosen));
        QCoreApplication::processEvents();
        return tree->grab().toImage();
      }
    };
    for (std::size_t s = 0; s < styles.size(); ++s) {
      QStyle* style = styles[s].get();
      const List kept(&window, 0, style);
      for (const Step& step : steps) {
        const auto shown = rows(step.recoloured);
        const QImage before = kept.Shows(step, shown, other);
        const List fresh(&window, 250, style);
        const QImage after = fresh.Shows(step, shown, other);
        const bool same = before == after;
        delete fresh.tree;
        const std::string name = std::string(styleNames[s]) + ": " + step.name;
        QVERIFY2(same, name.c_str());
        if (style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, kept.tree)) {
          // Under the marks, at the row's left edge: the row's selected colour, or the
          // palette's where it names none.
          const ListRow& row = shown[static_cast<std::size_t>(step.chosen)];
          const QRect at = kept.tree->visualRect(kept.model->IndexOfFlat(step.chosen));
          const QColor under = before.pixelColor(kept.tree->viewport()->mapTo(kept.tree, QPoint(1, at.center().y())));
          const QPalette& palette = kept.tree->palette();
          QVERIFY2(row.selectedBg >= 0 ? under == qtview::ColourOf(row.selectedBg)
                                       : under == palette.color(QPalette::Active, QPalette::Highlight) ||
                                             under == palette.color(QPalette::Inactive, QPalette::Highlight),
                   name.c_str());
        }
      }
      delete kept.tree;
    }
  }

  // A whole tree opened or closed at once gives the scroll bar its new range there and
  // then, so the next frame shows a bar only where the rows need one.
  void wholeTreeChangeSetsTheScrollBarAtOnce() {
    qtview::TreeList tree;
    auto* model = new qtview::TreeRowsModel(&tree);
    tree.setModel(model);
    qtview::TreeSync sync(
        &tree, model, 1, [] { return true; }, [](UserAction) {});
    // A root over 40 branches of one leaf each: more rows than fit when open, the root
    // alone when closed.
    constexpr int kBranches = 40;
    static_assert(kBranches > qtview::TreeRowsModel::kRowsChangedOneByOne);
    const auto levels = [](bool open) {
      std::vector<std::int32_t> out{open ? 1 : -1};
      for (int b = 0; b < kBranches; ++b) out.insert(out.end(), {open ? 2 : -2, 3});
      return out;
    };
    std::vector<ListRow> rows;
    for (const std::int32_t l : levels(false)) rows.push_back(ListRow{.text = "r", .level = l});
    sync.ApplyRows(rows);
    tree.resize(200, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QCoreApplication::processEvents();
    const int closedMaximum = tree.verticalScrollBar()->maximum();
    for (const bool open : {true, false, true}) {
      sync.ApplyLevels(levels(open));
      QCOMPARE(model->rowCount(), open ? 1 + 2 * kBranches : 1);
      // Asked before any event is handled: no layout waits for the view's timer.
      if (open) {
        QVERIFY(tree.verticalScrollBar()->maximum() > closedMaximum);
      } else {
        QCOMPARE(tree.verticalScrollBar()->maximum(), closedMaximum);
      }
    }
  }

 private:
  std::unique_ptr<qtview::ViewHub> hub_;
  std::unique_ptr<WindowThread> window_;
  qtview::WindowView* view_ = nullptr;
};

QTEST_MAIN(ViewTest)
#include "view_test.moc"
