// The Qt widget of one window: drawn from a copy of the window's resource description
// and the state it had when it opened, then kept up to date with what the module
// changes. What the user does goes to the window's thread as events; the widget never
// reaches the window model itself. Changes applied from the module raise no events.
// GUI thread.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/event.hpp"
#include "runtime/message_box.hpp"
#include "runtime/property.hpp"
#include "runtime/threads.hpp"
#include "runtime/window_observer.hpp"
#include "runtime/window_resource.hpp"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeView;

namespace kw::qtview {

class TreeRowsModel;

// A window's description with texts of its own, so that the view outlives nothing.
struct ControlLook {
  std::int32_t field = 0;
  std::string label;
  ControlKind kind = ControlKind::Button;
  Rect at{};
  std::int32_t parent = 0;
  std::string text, tip, message, format;
  std::string fontFace;
  std::int32_t points = 0;
  bool bold = false;
  Colour background = kNoColour;
  std::string icon, cursor;
  std::int32_t dropRows = 0;
  std::int32_t maxLength = 0;
};

struct WindowLook {
  std::string name;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string fontFace;
  std::int32_t points = 0;
  bool bold = false;
  Colour background = kNoColour;
  std::vector<ControlLook> controls;
};

WindowLook CopyLook(const WindowDesc& desc);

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
  void ApplySelection(std::int32_t field, std::int32_t row);
  void ApplyContents(std::int32_t field, const std::string& contents);
  std::int32_t Ask(const MessageBoxRequest& request);
  // The window was closed by its owner: the widget goes away without asking it again.
  void CloseFromModel();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Control {
    const ControlLook* look = nullptr;
    QWidget* widget = nullptr;
    QTreeView* tree = nullptr;
    TreeRowsModel* model = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* entry = nullptr;
    QCheckBox* check = nullptr;
    QAbstractButton* button = nullptr;
    std::int32_t selected = 0;
    // Branches the view opened or closed that the window has not yet confirmed: rows
    // it sends meanwhile still show them as the user left them.
    std::map<int, bool> pendingOpen;
  };

  void Build(const WindowState& state);
  QWidget* MakeControl(Control& control);
  QWidget* MakeTree(Control& control);
  void PlaceControl(Control& control, std::int32_t y, std::int32_t height);
  void SyncExpansion(Control& control);
  void OpenAncestors(Control& control, int flat);
  void Post(Event event) const;
  void PostAction(UserAction action, std::int32_t field, std::int32_t row = 0, bool open = false,
                  std::string text = {}, std::int32_t key = 0) const;
  Control* Find(std::int32_t field);

  WindowLook look_;
  ThreadNumber thread_ = 0;
  std::map<std::int32_t, Control> controls_;
  int applying_ = 0;  // > 0 while the module's changes are shown
  bool closedByModel_ = false;
};

}  // namespace kw::qtview
