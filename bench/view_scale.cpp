// The view at scale: the menu window's view with its tree list fed with the generated
// trees of the scale figures (10^4 and 10^5 rows), Expand all and Collapse all as the
// module sends them (the rows kept, every level handed over again with the signs
// changed), each to the repainted frame; beside a plain QTreeView in the list's font on
// the least flat model of the rows it shows, all of them changed in one layout change,
// in the same process and in turn.
#include <QTreeView>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support.hpp"
#include "menu/menu_window.hpp"
#include "plain_window.hpp"
#include "qt_bench.hpp"
#include "qtview/window_view.hpp"
#include "runtime/window.hpp"
#include "tree/procedure_data.hpp"

namespace kw::bench {
namespace {

std::vector<ListRow> RowsWithLevels(const std::vector<SourceNode>& source, bool open) {
  std::vector<ListRow> rows(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    rows[i].text = std::string(source[i].text);
    const std::int32_t depth = std::abs(source[i].level);
    const std::int32_t next = i + 1 < source.size() ? std::abs(source[i + 1].level) : 0;
    rows[i].level = open || depth >= next ? depth : -depth;
  }
  return rows;
}

struct Step {
  std::vector<double> subject, baseline;
};

// Applies `change` and waits for the frame that repaints `view`; the time in ms, or a
// negative number when no frame came.
template <class Fn>
double ToFrame(BenchApp& app, const QAbstractItemView* view, Fn change) {
  app.WatchFrameOf(view);
  const auto t0 = Clock::now();
  change();
  if (!RunUntil([&] { return app.FrameSeen(); }, std::chrono::seconds(120))) return -1;
  return Ms(app.FrameAt() - t0);
}

}  // namespace

bool ViewScaleFigures(BenchApp& app, int repetitions) {
  // The menu window's own look, from its resource.
  tree::ProcedureData data;
  auto window = menu::PrepareMenuWindow(data);
  const qtview::WindowLook look = qtview::CopyLook(window->Desc());
  const auto list = +menu::MenuField::List1;

  bool held = true;
  std::vector<double> perRowSubject[2], perRowBaseline[2];  // [expand, collapse] per size
  const std::size_t sizes[] = {10000, 100000};
  for (const std::size_t n : sizes) {
    std::vector<std::string> storage;
    const auto source = GeneratedNodes(n, storage);
    const auto openRows = RowsWithLevels(source, true);
    const auto closedRows = RowsWithLevels(source, false);
    std::vector<std::int32_t> openLevels, closedLevels;
    for (const auto& r : openRows) openLevels.push_back(r.level);
    for (const auto& r : closedRows) closedLevels.push_back(r.level);

    WindowState state;
    WindowState::Control c;
    c.field = list;
    c.rows = closedRows;
    state.controls.push_back(std::move(c));
    for (const auto& l : look.controls) {
      if (l.field == list) {
        state.controls.back().y = l.at.y;
        state.controls.back().height = l.at.height;
      }
    }
    auto view = std::make_unique<qtview::WindowView>(look, state);
    view->show();

    // The plain view shows only the rows below no closed branch, as texts: the least a
    // view can be handed when every row may have changed.
    std::vector<LayoutRow> openPlain, closedPlain;
    for (const auto& r : openRows)
      openPlain.push_back({QString::fromLatin1(r.text.data(), qsizetype(r.text.size())), r.level});
    for (const auto& r : closedRows)
      closedPlain.push_back({QString::fromLatin1(r.text.data(), qsizetype(r.text.size())), r.level});
    auto plainWindow = std::make_unique<QWidget>();
    plainWindow->resize(view->size());
    auto* plainTree = new QTreeView(plainWindow.get());
    plainTree->setHeaderHidden(true);
    plainTree->setUniformRowHeights(true);
    plainTree->setRootIsDecorated(false);
    // The same rows on screen, in the same font.
    plainTree->setFont(view->ControlWidget(list)->font());
    auto* plainModel = new FlatRowsModel(plainTree);
    plainModel->SetRows(VisibleRows(closedPlain));
    plainTree->setModel(plainModel);
    plainTree->setGeometry(view->ControlWidget(list)->geometry());
    // The plain view's change, as the menu's list takes its own: one layout change of the
    // whole list, laid out at once, so that its first frame after the change shows the
    // scroll bar as it now is. Left to the view's own timer, the layout would often run
    // in the paint, the scroll bar come right only in a frame after the one timed, and
    // that frame fall into the next step's timing.
    const auto changePlain = [&](const std::vector<LayoutRow>& rows) {
      plainModel->ChangeRows(VisibleRows(rows));
      plainTree->doItemsLayout();
    };
    plainWindow->show();
    RunUntil([] { return false; }, std::chrono::milliseconds(200));  // both shown and painted
    const auto* subjectTree = qobject_cast<const QAbstractItemView*>(view->ControlWidget(list));
    if (!subjectTree) {
      std::printf("view at scale, %zu rows: error: the menu's list is no item view\n", n);
      return false;
    }

    Step expand, collapse;
    bool ok = true;
    // The smaller tree thrice as often: its figures are the shorter and the noisier.
    const int reps = n == sizes[0] ? 3 * repetitions : repetitions;
    for (int r = 0; ok && r < reps + 1; ++r) {  // the first of each warms up
      for (int k = 0; ok && k < 2; ++k) {
        if ((r + k) % 2 == 0) {
          // Only the levels change, and the module hands over the levels alone, moved: they
          // are copied outside the timing.
          auto opened = openLevels;
          auto closed = closedLevels;
          const double e = ToFrame(app, subjectTree, [&] { view->ApplyLevels(list, std::move(opened)); });
          const double c2 = ToFrame(app, subjectTree, [&] { view->ApplyLevels(list, std::move(closed)); });
          ok = e >= 0 && c2 >= 0;
          if (ok && r > 0) {
            expand.subject.push_back(e);
            collapse.subject.push_back(c2);
          }
        } else {
          const double e = ToFrame(app, plainTree, [&] { changePlain(openPlain); });
          const double c2 = ToFrame(app, plainTree, [&] { changePlain(closedPlain); });
          ok = e >= 0 && c2 >= 0;
          if (ok && r > 0) {
            expand.baseline.push_back(e);
            collapse.baseline.push_back(c2);
          }
        }
      }
    }
    if (!ok) {
      std::printf("view at scale, %zu rows: error: no repainted frame in time\n", n);
      return false;
    }
    const std::string baseline = "a plain QTreeView on a flat model of the rows it shows, all changed at once";
    const std::string rows = std::to_string(n) + " rows";
    const double re = PrintPair("view, expand all, " + rows + ", to the repainted frame", Median(expand.subject),
                                Median(expand.baseline), baseline);
    const double rc = PrintPair("view, collapse all, " + rows + ", to the repainted frame", Median(collapse.subject),
                                Median(collapse.baseline), baseline);
    held = PrintGoal("view expand all within 1.5 times the plain view, " + rows, re <= 1.5) && held;
    held = PrintGoal("view collapse all within 1.5 times the plain view, " + rows, rc <= 1.5) && held;
    perRowSubject[0].push_back(Median(expand.subject) / static_cast<double>(n));
    perRowSubject[1].push_back(Median(collapse.subject) / static_cast<double>(n));
    perRowBaseline[0].push_back(Median(expand.baseline) / static_cast<double>(n));
    perRowBaseline[1].push_back(Median(collapse.baseline) / static_cast<double>(n));
  }
  // Time per row from 10^4 to 10^5 rows: a step that grows faster than the rows shows here.
  const char* names[] = {"expand all", "collapse all"};
  for (int s = 0; s < 2; ++s) {
    const double growth = perRowSubject[s][1] / perRowSubject[s][0];
    const double plainGrowth = perRowBaseline[s][1] / perRowBaseline[s][0];
    std::printf("view, %s, time per row at 100000 rows: %.3f us (ratio %.2f vs 10000 rows; plain view %.2f)\n",
                names[s], perRowSubject[s][1] * 1000.0, growth, plainGrowth);
    held = PrintGoal(std::string("view ") + names[s] +
                         " grows no faster than the rows (time per row within 1.5 "
                         "times from 10000 to 100000 rows)",
                     growth <= 1.5) &&
           held;
  }
  return held;
}

}  // namespace kw::bench
