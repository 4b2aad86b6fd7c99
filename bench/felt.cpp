// What a clerk waits for in an open menu whose tree holds 10^4 or 10^5 nodes:
// - Expand All (and Collapse All) from the button's click, through the menu's thread
//   (the module opens every node and shows the list again), to the repainted view;
// - Enter in the find entry, through the module's Find, to the frame that paints the
//   found row selected.
// Beside each, in the same process and in turn, a plain Qt window with the same button,
// entry and a tree view in the list's font on the least flat model of the rows it shows:
// the click or Enter crosses to a worker thread that does the same work on a plain vector
// (levels made positive; a scan over texts upper-cased once, the found row's branches
// opened) and hands the rows it shows back to the GUI thread, as the menu's thread does,
// where they replace the view's in one layout change, laid out at once. Every step, on
// either side, starts with the last one's frames painted.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support.hpp"
#include "menu/menu_data.hpp"
#include "menu/menu_window.hpp"
#include "menu/tree_app.hpp"
#include "menu_host.hpp"
#include "module/module_frame.hpp"
#include "plain_window.hpp"
#include "qt_bench.hpp"
#include "qtview/tree_rows_model.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"
#include "runtime/event.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"
#include "usercontext/siblings.hpp"

namespace kw::bench {
namespace {

constexpr auto kList = +menu::MenuField::List1;

// The menu's tree made of `source` on its thread, as the build fills it, every branch
// closed, the first row chosen, and shown.
void FillMenu(menu::MenuData& data, const std::vector<SourceNode>& source) {
  FillNodes(data, source);
  tree::FinishNodes(data);
  tree::CollapseAll(data);
  data.window->Select(kList, 1);
  data.window->Display();
}

// Every branch closed again and the first row chosen, on the menu's thread.
void ResetMenu(menu::MenuData& data) {
  tree::CollapseAll(data);
  data.window->Select(kList, 1);
  data.window->Display();
}

// Applies `change` and waits for the first frame that paints `view`'s rows while `ready`
// holds; the time in ms, or a negative number when no frame came.
template <class Fn>
double ToFrame(BenchApp& app, const QAbstractItemView* view, std::function<bool()> ready, Fn change) {
  app.WatchFrame(std::move(ready), view);
  const auto t0 = Clock::now();
  change();
  if (!RunUntil([&] { return app.FrameSeen(); }, std::chrono::seconds(120))) return -1;
  return Ms(app.FrameAt() - t0);
}

// Lets the GUI thread finish what the last step left, until it has had nothing to do for a
// while. A view whose scroll bar came or went paints its rows once more a frame later, its
// column now of the new width; that frame is the last step's, and a user's next click
// comes after it. Timer events of QTimer objects (the wait's own tick) do not count.
bool SettleGui() {
  class LastEvent final : public QObject {
   public:
    Clock::time_point at = Clock::now();
    bool eventFilter(QObject* receiver, QEvent*) override {
      if (qobject_cast<QTimer*>(receiver) == nullptr) at = Clock::now();
      return false;
    }
  } last;
  qApp->installEventFilter(&last);
  const bool quiet = RunUntil([&] { return Clock::now() - last.at > std::chrono::milliseconds(10); });
  qApp->removeEventFilter(&last);
  return quiet;
}

bool ShowsRow(const QTreeView& tree, const QModelIndex& at) {
  return at.isValid() && tree.currentIndex() == at && tree.visualRect(at).intersects(tree.viewport()->rect());
}

// The plain window: a button, an entry and a tree view on a flat model, placed where
// the menu's are; its rows kept on the worker's side as a plain program keeps them.
class PlainFinder {
 public:
  PlainFinder(const qtview::WindowView& view, const std::vector<SourceNode>& source, Worker& worker)
      : worker_(worker), window_(std::make_unique<QWidget>()) {
    window_->resize(view.size());
    window_->setFont(view.font());
    const auto at = [&](menu::MenuField f) { return view.ControlWidget(+f)->geometry(); };
    expand_ = new QPushButton(QStringLiteral("Expandir Todo"), window_.get());
    expand_->setGeometry(at(menu::MenuField::Button7));
    collapse_ = new QPushButton(QStringLiteral("Contraer Todo"), window_.get());
    collapse_->setGeometry(at(menu::MenuField::Button8));
    entry_ = new QLineEdit(window_.get());
    entry_->setGeometry(at(menu::MenuField::LocFind));
    tree_ = new QTreeView(window_.get());
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setRootIsDecorated(false);
    tree_->setFont(view.ControlWidget(kList)->font());
    tree_->setGeometry(at(menu::MenuField::List1));
    model_ = new FlatRowsModel(tree_);
    tree_->setModel(model_);

    for (const auto& s : source) {
      const auto text = QString::fromLatin1(s.text.data(), static_cast<qsizetype>(s.text.size()));
      rows_.push_back({text, s.level});
      folded_.push_back(text.toUpper());
    }
    Collapse(rows_);
    model_->SetRows(VisibleRows(rows_));

    // Every row changes in one layout change, as the menu's list takes Expand and Collapse
    // All, and the view is laid out at once, as the list lays itself out: its first frame
    // then shows the scroll bar as it now is. Left to the view's own timer, the layout ran
    // in the paint whenever the window's repaint came first, and the scroll bar came or
    // went only in a frame after the one timed.
    QObject::connect(expand_, &QPushButton::clicked, [this] {
      worker_.Post([this] {
        for (auto& r : rows_) r.level = std::abs(r.level);
        auto shown = VisibleRows(rows_);
        OnGui([this, shown = std::move(shown)]() mutable {
          model_->ChangeRows(std::move(shown));
          tree_->doItemsLayout();
        });
      });
    });
    QObject::connect(collapse_, &QPushButton::clicked, [this] {
      worker_.Post([this] {
        Collapse(rows_);
        auto shown = VisibleRows(rows_);
        OnGui([this, shown = std::move(shown)]() mutable {
          model_->ChangeRows(std::move(shown));
          tree_->doItemsLayout();
          tree_->setCurrentIndex(model_->index(0));
        });
      });
    });
    QObject::connect(entry_, &QLineEdit::returnPressed, [this] {
      worker_.Post([this, needle = entry_->text().toUpper()] {
        std::size_t found = 0;
        while (found < folded_.size() && !folded_[found].contains(needle)) ++found;
        if (found == folded_.size()) return;
        // Open the found row's branches: each row above it that it hangs from.
        int depth = std::abs(rows_[found].level);
        for (std::size_t i = found; i-- > 0 && depth > 1;) {
          const int d = std::abs(rows_[i].level);
          if (d < depth) {
            rows_[i].level = d;
            depth = d;
          }
        }
        auto shown = VisibleRows(rows_);
        int place = 0;  // the found row among the rows shown
        for (std::size_t i = 0, closedAt = 0; i < found; ++i) {
          const auto d = static_cast<std::size_t>(std::abs(rows_[i].level));
          if (closedAt != 0 && d > closedAt) continue;
          closedAt = rows_[i].level < 0 ? d : 0;
          ++place;
        }
        OnGui([this, place, shown = std::move(shown)]() mutable {
          // Scrolling to the row lays the view out first.
          model_->ChangeRows(std::move(shown));
          const QModelIndex shownAt = model_->index(place);
          tree_->setCurrentIndex(shownAt);
          tree_->scrollTo(shownAt);
        });
      });
    });
    window_->show();
  }

  QPushButton* ExpandButton() const { return expand_; }
  QPushButton* CollapseButton() const { return collapse_; }
  QLineEdit* Entry() const { return entry_; }
  const QTreeView* Tree() const { return tree_; }
  const FlatRowsModel& Model() const { return *model_; }

 private:
  static void Collapse(std::vector<LayoutRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int d = std::abs(rows[i].level);
      const int next = i + 1 < rows.size() ? std::abs(rows[i + 1].level) : 0;
      rows[i].level = d < next ? -d : d;
    }
  }

  Worker& worker_;
  std::unique_ptr<QWidget> window_;
  QPushButton* expand_ = nullptr;
  QPushButton* collapse_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QTreeView* tree_ = nullptr;
  FlatRowsModel* model_ = nullptr;
  std::vector<LayoutRow> rows_;  // the worker's
  std::vector<QString> folded_;
};

struct Samples {
  std::vector<double> subject, baseline;
};

}  // namespace

bool FeltFigures(BenchApp& app, int repetitions) {
  module::ModuleStart();
  QuietSiblings siblings;
  usercontext::InstallSiblings(&siblings);
  std::atomic<menu::MenuData*> data{nullptr};
  menu::SetMenuInspector([&data](menu::MenuData* d, WindowManager*) { data = d; });
  bool held = true;
  bool ok = true;
  {
    qtview::ViewHub hub;
    hub.Install();
    MenuHost host(app);
    Worker worker;
    ok = host.Open(hub).has_value() && data.load() != nullptr;
    auto* view = host.View();
    auto* tree = ok ? qobject_cast<QTreeView*>(view->ControlWidget(kList)) : nullptr;
    auto* model = ok ? view->TreeModel(kList) : nullptr;
    const auto button = [&](menu::MenuField f) { return qobject_cast<QAbstractButton*>(view->ControlWidget(+f)); };
    auto* entry = ok ? qobject_cast<QLineEdit*>(view->ControlWidget(+menu::MenuField::LocFind)) : nullptr;
    ok = ok && tree && model && entry;

    for (const std::size_t n : {std::size_t{10000}, std::size_t{100000}}) {
      if (!ok) break;
      std::vector<std::string> storage;
      const auto source = GeneratedNodes(n, storage);
      // Find looks for the text of the last node: the first node that has it lies near
      // the end of the tree, under a closed branch.
      const std::string needle(source.back().text);
      int target = 0;
      while (source[static_cast<std::size_t>(target)].text != needle) ++target;

      static_cast<void>(threads::Post(host.Menu(), ThreadCall{[&data, &source] { FillMenu(*data.load(), source); }}));
      ok = RunUntil([&] { return model->Rows().size() == n; }) && host.Settle();
      if (!ok) break;
      PlainFinder plain(*view, source, worker);
      RunUntil([] { return false; }, std::chrono::milliseconds(200));  // both shown and painted

      Samples expand, collapse, find;
      const QString findText = QString::fromLatin1(needle.data(), static_cast<qsizetype>(needle.size()));
      // Each step starts where a user's next click or Enter would: the menu's thread
      // waiting and the last frames of the step before painted, on both sides.
      const auto settle = [&] { return host.Settle() && SettleGui(); };
      // The smaller tree thrice as often: its figures are the shorter and the noisier.
      const int reps = n == 10000 ? 3 * repetitions : repetitions;
      for (int r = 0; ok && r < reps + 1; ++r) {  // the first of each warms up
        for (int k = 0; ok && k < 2; ++k) {
          const bool menu = (r + k) % 2 == 0;
          double e = 0, c = 0, f = 0;
          if (menu) {
            // From every branch closed and the first row chosen, as the plain window starts.
            const auto reset = [&] {
              static_cast<void>(threads::Post(host.Menu(), ThreadCall{[&data] { ResetMenu(*data.load()); }}));
              return RunUntil([&] {
                       return tree->currentIndex() == model->IndexOfFlat(0) && model->Rows().front().level < 0;
                     }) &&
                     settle();
            };
            ok = reset();
            if (!ok) break;
            e = ToFrame(
                app, tree, [&] { return !model->Rows().empty() && model->Rows().front().level > 0; },
                [&] { button(menu::MenuField::Button7)->click(); });
            ok = e >= 0 && settle();
            c = ok ? ToFrame(
                         app, tree, [&] { return !model->Rows().empty() && model->Rows().front().level < 0; },
                         [&] { button(menu::MenuField::Button8)->click(); })
                   : -1;
            ok = c >= 0 && reset();
            if (!ok) break;
            entry->setText(findText);
            entry->setFocus();
            ok = settle();
            f = ok ? ToFrame(
                         app, tree, [&] { return ShowsRow(*tree, model->IndexOfFlat(target)); },
                         [&] { entry->returnPressed(); })
                   : -1;
            ok = f >= 0 && settle();
          } else {
            const QTreeView* plainTree = plain.Tree();
            e = ToFrame(
                app, plainTree, [&] { return plain.Model().rowCount() == static_cast<int>(n); },
                [&] { plain.ExpandButton()->click(); });
            ok = e >= 0 && settle();
            c = ok ? ToFrame(
                         app, plainTree, [&] { return plain.Model().rowCount() == 1; },
                         [&] { plain.CollapseButton()->click(); })
                   : -1;
            ok = c >= 0;
            if (!ok) break;
            plain.Entry()->setText(findText);
            plain.Entry()->setFocus();
            ok = settle();
            f = ok ? ToFrame(
                         app, plainTree,
                         [&] {
                           const auto at = plainTree->currentIndex();
                           return at.row() > 0 && ShowsRow(*plainTree, at);
                         },
                         [&] { plain.Entry()->returnPressed(); })
                   : -1;
            // Closed again for the next turn.
            ok = f >= 0 && settle() &&
                 ToFrame(
                     app, plainTree, [&] { return plain.Model().rowCount() == 1; },
                     [&] { plain.CollapseButton()->click(); }) >= 0 &&
                 settle();
          }
          if (ok && r > 0) {
            (menu ? expand.subject : expand.baseline).push_back(e);
            (menu ? collapse.subject : collapse.baseline).push_back(c);
            (menu ? find.subject : find.baseline).push_back(f);
          }
        }
      }
      if (!ok) break;
      const std::string rows = std::to_string(n) + " nodes";
      const std::string baseline =
          "a plain window, the work on a worker thread, a QTreeView on a flat model of the rows shown";
      const double re = PrintPair("Expand All, " + rows + ", click to the repainted view", Median(expand.subject),
                                  Median(expand.baseline), baseline);
      const double rc = PrintPair("Collapse All, " + rows + ", click to the repainted view", Median(collapse.subject),
                                  Median(collapse.baseline), baseline);
      const double rf =
          PrintPair("find entry, " + rows + ", Enter to the found row painted selected", Median(find.subject),
                    Median(find.baseline), "the same plain window, a scan over texts upper-cased once");
      held = PrintGoal("Expand All within 1.5 times the plain window, " + rows, re <= 1.5) && held;
      held = PrintGoal("Collapse All within 1.5 times the plain window, " + rows, rc <= 1.5) && held;
      held = PrintGoal("find entry's Enter within 1.5 times the plain window, " + rows, rf <= 1.5) && held;
      if (n == 100000) {
        held = PrintGoal("Expand All at 100000 nodes within 100 ms", Median(expand.subject) <= 100.0) && held;
        held = PrintGoal("find entry's Enter at 100000 nodes within 100 ms", Median(find.subject) <= 100.0) && held;
      }
    }
    if (ok) ok = host.Close().has_value();
  }
  menu::SetMenuInspector({});
  usercontext::InstallSiblings(nullptr);
  module::ModuleEnd();
  if (!ok) std::printf("Expand All and find entry: error: the menu or the plain window did not paint in time\n");
  return ok && held;
}

}  // namespace kw::bench
