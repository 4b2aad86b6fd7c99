// Quick search at scale, over the generated trees of 10^4 and 10^5 rows: what the clerk
// waits for, each beside a baseline doing the same work as a plain program would, in the
// same run and in turn.
// - Find for one keystroke, beside a scan of the same texts folded once beforehand for
//   the typed text (the least any search does); and Find again after the rows were set
//   again three times, as three openings of the panel do. Goal: within 3x the scan.
// - Setting the rows: the first time (the first Ctrl+K) and again unchanged (every later
//   Ctrl+K), beside folding every text once.
// - One keystroke to the repainted result list, beside a plain QListView refilled with
//   the same number of plain-text rows and repainted: with no recent nodes, as for a new
//   user, and with the 20 a clerk's recent list holds. Goal: within 16 ms (one frame) and
//   within 2x the plain list, both ways.
// - Ctrl+K to the painted panel, the first time and later.
// - Accepting a leaf: its path by walking up its parents, beside indexing every row to
//   ask the index (what the view did before).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "qtview/quick_search_controller.hpp"
#include "qtview/quick_search_popup.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_rows_model.hpp"
#include "search/quick_search.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The fair scan: every text folded once beforehand; per keystroke, each searched for the
// folded typed text.
std::size_t FoldedScan(const std::vector<std::string>& folded, const std::string& needle) {
  std::size_t hits = 0;
  for (const auto& t : folded) hits += t.find(needle) != std::string::npos ? 1U : 0U;
  return hits;
}

void SetRows(kw::search::QuickSearch& search, const std::vector<kw::ListRow>& rows) {
  search.SetRows(rows.size(), [&rows](std::size_t i) { return kw::search::RowText{rows[i].text, rows[i].level}; });
}

void Key(QWidget* to, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &release);
}

const char* Held(bool held) { return held ? "held" : "NOT held"; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr int kRuns = 15;
  const std::string query = "mov inv";
  const std::string needle = "mov";
  bool allHeld = true;

  for (const std::size_t size : {std::size_t{10000}, std::size_t{100000}}) {
    std::vector<std::string> storage;
    const auto nodes = kw::bench::GeneratedNodes(size, storage);
    std::vector<kw::ListRow> rows(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      rows[i].text = std::string(nodes[i].text);
      rows[i].level = nodes[i].level;
    }
    std::printf("--- %zu rows\n", rows.size());

    // Setting the rows, first and again; folding every text once beside it.
    std::vector<double> first, again, fold;
    std::vector<std::string> folded;
    for (int r = 0; r < 5; ++r) {
      kw::search::QuickSearch fresh;
      const auto t0 = Clock::now();
      SetRows(fresh, rows);
      const auto t1 = Clock::now();
      SetRows(fresh, rows);
      const auto t2 = Clock::now();
      folded.clear();
      folded.reserve(rows.size());
      for (const auto& row : rows) folded.push_back(kw::search::Folded(row.text));
      const auto t3 = Clock::now();
      first.push_back(Ms(t0, t1));
      again.push_back(Ms(t1, t2));
      fold.push_back(Ms(t2, t3));
    }
    std::printf("rows set the first time: %.2f ms; set again unchanged: %.3f ms (folding every text once: %.2f ms)\n",
                Median(first), Median(again), Median(fold));

    // Find, beside the fair scan; then after the rows were set again three times.
    kw::search::QuickSearch search;
    SetRows(search, rows);
    std::vector<double> quick, plain, quickAgain;
    std::size_t found = 0, hits = 0;
    for (int r = 0; r < kRuns; ++r) {
      const auto t0 = Clock::now();
      found += search.Find(query, {}).size();
      const auto t1 = Clock::now();
      hits += FoldedScan(folded, needle);
      const auto t2 = Clock::now();
      quick.push_back(Ms(t0, t1));
      plain.push_back(Ms(t1, t2));
    }
    for (int k = 0; k < 3; ++k) SetRows(search, rows);
    for (int r = 0; r < kRuns; ++r) {
      const auto t0 = Clock::now();
      found += search.Find(query, {}).size();
      quickAgain.push_back(Ms(t0, Clock::now()));
    }
    const double ratio = Median(quick) / Median(plain);
    const double ratioAgain = Median(quickAgain) / Median(plain);
    std::printf(
        "Find, one keystroke: %.2f ms, after the rows were set again three times %.2f ms "
        "(scan of texts folded once %.2f ms): %.2fx and %.2fx (goal: within 3x) %s [%zu results, %zu hits]\n",
        Median(quick), Median(quickAgain), Median(plain), ratio, ratioAgain, Held(ratio <= 3.0 && ratioAgain <= 3.0),
        found / (2 * kRuns), hits / kRuns);
    allHeld = allHeld && ratio <= 3.0 && ratioAgain <= 3.0;

    // The panel in a window over a tree list of these rows.
    QWidget window;
    window.resize(520, 640);
    auto* tree = new kw::qtview::TreeList(&window);
    auto* model = new kw::qtview::TreeRowsModel(tree);
    tree->setModel(model);
    tree->setGeometry(0, 0, 520, 640);
    model->SetRows(rows);
    window.show();
    QApplication::processEvents();
    std::vector<std::string> recent;
    kw::qtview::QuickSearchController controller(&window, [&recent] { return recent; });
    auto* popup = controller.Popup();
    std::vector<double> opens;
    for (int r = 0; r < 6; ++r) {
      const auto t0 = Clock::now();
      controller.Open(tree, *model);
      popup->repaint();
      opens.push_back(Ms(t0, Clock::now()));
      controller.Close();
      QApplication::processEvents();
    }
    std::vector<double> later(opens.begin() + 1, opens.end());
    std::printf("Ctrl+K to the painted panel: first %.2f ms, later %.2f ms\n", opens.front(), Median(later));

    // One keystroke to the repainted list, beside a plain list refilled with as many rows.
    controller.Open(tree, *model);
    QApplication::processEvents();
    auto* entry = popup->Entry();
    auto* list = popup->Results();
    // The plain list in a window of its own, as large as the results list, so that it
    // paints as much.
    QListView plainList;
    plainList.resize(list->size());
    plainList.setUniformItemSizes(true);
    auto* plainModel = new QStringListModel(&plainList);
    plainList.setModel(plainModel);
    plainList.show();
    QApplication::processEvents();
    // The recent list as full as the view keeps it: 20 nodes spread over the tree.
    std::vector<std::string> clerks;
    for (std::size_t k = 0; k < 20; ++k) {
      clerks.push_back(
          kw::qtview::QuickSearchController::PathOf(*model, static_cast<int>(1 + k * (rows.size() - 2) / 19)));
    }
    for (const bool withRecent : {false, true}) {
      recent = withRecent ? clerks : std::vector<std::string>{};
      std::vector<double> keyed, plainKeyed;
      int shown = 0;
      for (int r = 0; r < kRuns; ++r) {
        entry->setText(QStringLiteral("mov in"));
        const auto t0 = Clock::now();
        Key(entry, Qt::Key_V, QStringLiteral("v"));
        // Laid out and painted now, as the next frame would show it.
        list->doItemsLayout();
        list->viewport()->repaint();
        const auto t1 = Clock::now();
        shown = list->model()->rowCount();
        QStringList texts;
        texts.reserve(shown);
        for (int i = 0; i < shown; ++i) texts << list->model()->index(i, 0).data().toString() + QString::number(r);
        const auto t2 = Clock::now();
        plainModel->setStringList(texts);
        plainList.doItemsLayout();
        plainList.viewport()->repaint();
        const auto t3 = Clock::now();
        keyed.push_back(Ms(t0, t1));
        plainKeyed.push_back(Ms(t2, t3));
      }
      const double k = Median(keyed), p = Median(plainKeyed);
      const bool keyHeld = k <= 16.0 && k <= 2.0 * p;
      std::printf(
          "keystroke to the repainted list (%d results%s): %.2f ms (plain QListView refilled: %.2f ms), %.2fx "
          "(goal: within 16 ms and 2x) %s\n",
          shown, withRecent ? ", 20 recent nodes" : "", k, p, k / p, Held(keyHeld));
      allHeld = allHeld && keyHeld;
    }
    controller.Close();

    // Accepting a leaf: its path.
    const int leaf = static_cast<int>(rows.size()) - 1;
    std::vector<double> byParents, byIndex;
    std::size_t length = 0;
    for (int r = 0; r < kRuns; ++r) {
      const auto t0 = Clock::now();
      length += kw::qtview::QuickSearchController::PathOf(*model, leaf).size();
      const auto t1 = Clock::now();
      kw::search::QuickSearch paths;
      SetRows(paths, model->Rows());
      length += paths.Path(leaf).size();
      const auto t2 = Clock::now();
      byParents.push_back(Ms(t0, t1));
      byIndex.push_back(Ms(t1, t2));
    }
    std::printf(
        "accept of a leaf, its path by its parents: %.3f ms (by indexing every row, as before: %.2f ms) [%zu]\n",
        Median(byParents), Median(byIndex), length / (2 * kRuns));
  }
  std::printf("quick search goal: %s\n", Held(allHeld));
  return 0;
}
