// What the Qt figures share: an application that notes when the frame that first paints
// a tree list with rows is done, a wait that keeps the GUI thread's events flowing, and
// the printed lines.
// GUI thread only.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kw::bench {

using Clock = std::chrono::steady_clock;

class BenchApp final : public QApplication {
 public:
  BenchApp(int& argc, char** argv);

  // From now on, the first paint of a tree list that shows rows marks a frame, which ends
  // when the outermost event being delivered at that moment has been handled (the
  // window's paint and its flush to the screen). With `ready`, only a paint made while
  // it holds counts: the frame that shows the change waited for, not one before it. With
  // `view`, only a paint of that view's rows: where two views stand side by side, the
  // other's late repaint is not the frame waited for.
  void WatchFrame(std::function<bool()> ready = {}, const QAbstractItemView* view = nullptr);
  void WatchFrameOf(const QAbstractItemView* view) { WatchFrame({}, view); }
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
  std::function<bool()> ready_;
  const QAbstractItemView* watched_ = nullptr;
  Clock::time_point frameAt_{};
  QObject* arrivalReceiver_ = nullptr;
  std::optional<Clock::time_point> arrivalAt_;
};

// Handles the GUI thread's events until `done` holds; false after `limit`.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

double Median(std::vector<double> v);
double Ms(Clock::duration d);

// Prints "NAME: VALUE ms (ratio R vs BASELINE)" and returns R.
double PrintPair(const std::string& name, double subjectMs, double baselineMs, const std::string& baseline);
// Prints "goal, TEXT: held|missed" and returns whether it held.
bool PrintGoal(const std::string& text, bool held);

// The figures; each returns whether its goals held.
bool WarmOpenFigures(BenchApp& app, int openings);
bool ViewScaleFigures(BenchApp& app, int repetitions);
bool FeltFigures(BenchApp& app, int repetitions);
// The first opening in a new process, run by ColdOpenFigures: "menu", "plain" (the
// window `layoutPath` describes) or "layout" (the menu's, written to `layoutPath`).
bool ColdOpenChild(BenchApp& app, const std::string& which, const std::string& layoutPath);
bool ColdOpenFigures(int runs);

}  // namespace kw::bench
