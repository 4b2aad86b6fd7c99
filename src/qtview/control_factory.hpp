// Makes the widgets of a window's controls from their descriptions: each widget of its
// kind, named, tipped and coloured as its description says, and wired so that what the
// user does in it is posted as the user's action on its field. Where a widget lies and
// what it shows is the window view's to apply. GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "qtview/dialog_units.hpp"
#include "qtview/window_look.hpp"
#include "runtime/event.hpp"
#include "runtime/window_resource.hpp"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kw::qtview {

class TreeList;
class TreeRowsModel;
class TreeSync;

// What was made for one control: the widget that stands for it (none for a tab, which
// is a page of its sheet) and, by its kind, the same widget typed, with a list's model
// and the sync that keeps the list in step with the window.
struct ControlWidgets {
  const ControlLook* look = nullptr;
  QWidget* widget = nullptr;
  TreeList* tree = nullptr;
  TreeRowsModel* model = nullptr;
  TreeSync* sync = nullptr;
  QComboBox* combo = nullptr;
  QLineEdit* entry = nullptr;
  QCheckBox* check = nullptr;
  QAbstractButton* button = nullptr;
};

class ControlFactory {
 public:
  // What the user did, for the window's thread.
  using Post = std::function<void(UserAction action)>;
  // The entry or drop-down list the user searched from, told after the search is posted.
  using SearchedFrom = std::function<void(QWidget* from)>;
  // The widget made before for a control (a tab's sheet), by field number.
  using WidgetOf = std::function<QWidget*(std::int32_t field)>;
  // True while the window's own changes are being shown.
  using Applying = std::function<bool()>;

  // The widgets are made in `window`, in its font and dialog units; while `applying`
  // says so they post nothing.
  ControlFactory(QWidget* window, const DialogUnits& units, Applying applying, Post post, SearchedFrom searched,
                 WidgetOf widgetOf);

  // Makes the widget of `control.look` and keeps it in `control`; nullptr when the
  // control has no widget of its own.
  QWidget* Make(ControlWidgets& control) const;

 private:
  QWidget* MakeControl(ControlWidgets& control) const;
  QWidget* MakeTree(ControlWidgets& control) const;

  QWidget* window_;
  DialogUnits units_;
  Applying applying_;
  Post post_;
  SearchedFrom searched_;
  WidgetOf widgetOf_;
};

}  // namespace kw::qtview
