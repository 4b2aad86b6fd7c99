// The Qt widget of one window: drawn from a copy of the window's resource description
// and the state it had when it opened, then kept up to date with what the module
// changes. What the user does goes to the window's thread as events; the widget never
// reaches the window model itself. Changes applied from the module raise no events.
// GUI thread.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qtview/control_factory.hpp"
#include "qtview/dialog_units.hpp"
#include "qtview/window_look.hpp"
#include "qtview/withheld_offers.hpp"
#include "runtime/bindings.hpp"
#include "runtime/event.hpp"
#include "runtime/message_box.hpp"
#include "runtime/property.hpp"
#include "runtime/threads.hpp"
#include "runtime/window_observer.hpp"
#include "runtime/window_resource.hpp"

namespace kw::qtview {

class TreeList;
class TreeRowsModel;
class TreeSync;
class QuickSearchController;
class QuickSearchPopup;

class WindowView final : public QWidget {
  Q_OBJECT

 public:
  WindowView(WindowLook look, const WindowState& state, QWidget* parent = nullptr);
  ~WindowView() override;

  ThreadNumber Thread() const { return thread_; }
  const WindowLook& Look() const { return look_; }
  // The widget of a control by field number (nullptr when there is none); its object
  // name is the control's label ("?List1").
  QWidget* ControlWidget(std::int32_t field) const;
  TreeRowsModel* TreeModel(std::int32_t field) const;

  void ApplyProperty(std::int32_t field, PropertyCode code, const PropertyValue& value);
  void ApplyRows(std::int32_t field, std::vector<ListRow> rows);
  // The rows given last, each with the level in `levels` (a drop-down has none to show).
  void ApplyLevels(std::int32_t field, std::vector<std::int32_t> levels);
  void ApplySelection(std::int32_t field, std::int32_t row);
  void ApplyContents(std::int32_t field, const std::string& contents);
  Button Ask(const MessageBoxRequest& request);
  // The window was closed by its owner: the widget goes away without asking it again.
  void CloseFromModel();
  // Shows the window, restored if the user minimised it, in front and active.
  void BringToFront();
  // The window opened holds back until it is ready: Ready shows it then, and ShowIfWaiting
  // at once (a message box asked, or the owner hiding or showing it, also ends the wait).
  // What the view posts to the thread meanwhile (the branches it opens above the row
  // chosen on opening) belongs to the opening too: after each post `askReady` asks the
  // thread for one more Ready once it has taken it, and the window waits for all of them.
  // `askReady` returns false when it could not ask (the thread has gone).
  void ShowWhenReady(std::function<bool()> askReady = {});
  // The thread has taken all it was given before one of its Readys.
  void Ready();
  void ShowIfWaiting();
  // The same window opened again (by a thread of its own): the view closed before takes
  // the new state and forgets all the user did in it, as a new one would.
  void Reopen(const WindowState& state);

  // Where the quick search finds the nodes started last (paths, newest first) and tells
  // of a node the user started from the tree.
  using RecentList = std::function<std::vector<std::string>()>;
  using RecentStarted = std::function<void(const std::string& path)>;
  void SetRecent(RecentList list, RecentStarted started);
  // The module started a procedure (or the external program) on this window's thread:
  // the leaf the user accepted last in the tree counts as started. An accept the module
  // refused (the warehouse rule, a start that failed) leaves the recent list as it was.
  void ProcedureStarted();
  // The path of the leaf the user accepted last from the tree (its texts from the top,
  // "\x1F" between them, Latin-1), empty when none: which of the nodes that share a
  // procedure started it.
  const std::string& LastAcceptedLeaf() const { return lastAccepted_; }
  // Opens the quick search (Ctrl+K) of the window's tree list; false without one.
  bool OpenQuickSearch();
  // Opens the quick search as soon as the window shows (it is hidden and being brought
  // back); at once when it is shown.
  void OpenQuickSearchWhenShown();
  QuickSearchPopup* QuickSearchBox() const;
  // The entries the menu does not show that its quick search may name (the host's
  // choice); an empty list names none. Kept for the quick search opened later.
  void SetWithheld(WithheldOffers offers);

 signals:
  // The window became visible (not for a restore by the window system).
  void Shown();
  // The window was shown, hidden, minimised or restored.
  void VisibilityChanged(bool visible, bool minimised);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A control's widgets (made by the ControlFactory) and what the view keeps of its state.
  struct Control : ControlWidgets {
    std::int32_t selected = 0;
    std::int32_t y = 0, height = 0;  // as the window has them, in dialog units
    bool staleRows = false;
  };

  void Build(const WindowState& state);
  // The least size the resource gives, on this screen; the window takes it.
  void SizeToLook();
  // `reopened`: a list the state gives no rows keeps the rows it showed last, marked stale,
  // until the module sends its rows or the window shows (the module fills its lists as it
  // opens, so the same rows usually come back at once and nothing is laid out twice).
  void ApplyState(const WindowState& state, bool reopened = false);
  void DropStaleRows();
  void PlaceControl(Control& control);
  // What the user did goes to the window's thread.
  void Post(UserAction action);
  Control* Find(std::int32_t field);

  WindowLook look_;
  ThreadNumber thread_ = 0;
  std::map<std::int32_t, Control> controls_;
  int applying_ = 0;                 // > 0 while the module's changes are shown
  QSize design_;                     // the size the resource gives, in pixels
  QWidget* searchedFrom_ = nullptr;  // the entry or list the user searched from last
  void StartedFromTree(Control& control, int flat);
  std::string acceptedLeaf_;                // the path of the leaf accepted last, until a start or another action
  QuickSearchController* quick_ = nullptr;  // made at the first Ctrl+K
  WithheldOffers withheld_;                 // for the quick search, until it is made
  std::string lastAccepted_;                // the path of the leaf accepted last, kept
  std::int32_t quickField_ = 0;             // the tree list the quick search serves
  RecentList recentList_;
  RecentStarted recentStarted_;
  bool closedByModel_ = false;
  bool quickWhenShown_ = false;
  // Where the window was when its owner hid it: it comes back there, at that size.
  std::optional<QRect> hiddenAt_;
  bool showWhenReady_ = false;
  std::function<bool()> askReady_;  // while it waits to show
  int readyAwaited_ = 0;            // the Readys still to come before it shows
  DialogUnits units_;               // of the window's font
};

}  // namespace kw::qtview
