// What the Qt figures share: an application that notes when the frame that first paints
// a tree list with rows is done, a wait that keeps the GUI thread's events flowing, a
// plain Qt window of a tree of given rows (the baselines), and the printed lines.
// GUI thread only.
#pragma once

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QStandardItemModel;
class QTreeView;
class QWidget;

namespace kw::bench {

using Clock = std::chrono::steady_clock;

class BenchApp final : public QApplication {
 public:
  BenchApp(int& argc, char** argv);

  // From now on, the first paint of a tree list that shows rows marks a frame, which ends
  // when the outermost event being delivered at that moment has been handled (the
  // window's paint and its flush to the screen).
  void WatchFrame();
  bool FrameSeen() const { return frameSeen_; }
  // Also notes when `receiver` is next handed an event (nullptr: nothing to note).
  void WatchArrival(QObject* receiver) {
    arrivalReceiver_ = receiver;
    arrivalAt_.reset();
  }
  std::optional<Clock::time_point> ArrivalAt() const { return arrivalAt_; }
  Clock::time_point FrameAt() const { return frameAt_; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  int depth_ = 0;
  bool armed_ = false;
  bool painted_ = false;
  bool frameSeen_ = false;
  Clock::time_point frameAt_{};
  QObject* arrivalReceiver_ = nullptr;
  std::optional<Clock::time_point> arrivalAt_;
};

// Handles the GUI thread's events until `done` holds; false after `limit`.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

// A node of a tree as the plain baselines take it: its text (Latin-1) and level (depth,
// negative when its branch is closed).
struct PlainRow {
  std::string text;
  std::int32_t level = 1;
};

// The least a Qt program does to show `rows` as a tree: a QStandardItemModel with one
// item per row, each hung from the nearest row above it that lies less deep.
QStandardItemModel* PlainModel(const std::vector<PlainRow>& rows, QObject* parent);
// Opens the branches whose level is positive.
void PlainExpand(QTreeView& tree, const QStandardItemModel& model, const std::vector<PlainRow>& rows);

double Median(std::vector<double> v);
double Ms(Clock::duration d);

// Prints "NAME: VALUE ms (ratio R vs BASELINE)" and returns R.
double PrintPair(const std::string& name, double subjectMs, double baselineMs, const std::string& baseline);
// Prints "goal, TEXT: held|missed" and returns whether it held.
bool PrintGoal(const std::string& text, bool held);

// The figures; each returns whether its goals held.
bool WarmOpenFigures(BenchApp& app, int openings);
bool ViewScaleFigures(BenchApp& app, int repetitions);

}  // namespace kw::bench
