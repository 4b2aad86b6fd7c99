// The demo's Desk on the GUI thread: the warehouse dialog, the procedures' windows, the
// per-control rights dialog and plain messages. Other threads call it and wait; calls
// still waiting when the desk is released or destroyed get the answer "cancelled".
// Construct and destroy on the GUI thread; the Desk operations from any thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <vector>

#include "demo/demo_siblings.hpp"
#include "qtview/call_event.hpp"

class QWidget;

namespace kw::demo {

class GuiDesk final : public QObject, public Desk {
  Q_OBJECT

 public:
  // `autopilot`: answer without asking anybody (the first warehouse, no rights change),
  // for a run that only renders the menu.
  explicit GuiDesk(bool autopilot, QObject* parent = nullptr);
  ~GuiDesk() override;

  // Closes every dialog and procedure window; from now on every call returns at once.
  void Release();
  // Where a procedure window learns which node started it, when several nodes share its
  // procedure: the path of the leaf the user accepted last (texts from the top, "\x1F"
  // between them, Latin-1). Set before any procedure starts; called on the GUI thread.
  void SetNodeHint(std::function<std::string()> hint) { nodeHint_ = std::move(hint); }

  std::optional<std::string> ChooseWarehouse(const std::vector<Warehouse>& warehouses,
                                             const std::string& current) override;
  void RunProcedure(const std::string& name, ThreadNumber thread, const std::optional<std::string>& argument) override;
  std::optional<std::map<std::string, std::string>> EditControlRights(
      const std::vector<std::string>& controls, const std::map<std::string, std::string>& codes) override;
  void Tell(const std::string& caption, const std::string& text) override;

  bool event(QEvent* event) override;

 private:
  template <class T>
  T AskGui(std::function<T(std::function<void(T)> give)> start, T fallback);
  int Modal(QWidget* dialog);

  bool autopilot_;
  std::function<std::string()> nodeHint_;
  std::atomic<bool> released_{false};
  std::vector<QPointer<QWidget>> open_;
  qtview::CallInbox inbox_;
};

}  // namespace kw::demo
