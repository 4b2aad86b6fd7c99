/*
 * Turns a control's description into a wired Qt widget. Make calls MakeControl, which builds the
 * widget by kind, fills the typed pointers in ControlWidgets and connects the user's signals; Make
 * then lays on what the kinds share: names, tips, cursor and background. The signal handlers hold
 * their own copies of the callbacks and the field number, so they do not reach back into the
 * factory. A sheet has to be made, and be findable through widgetOf_, before its tabs.
 */
#include "qtview/control_factory.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <utility>

#include "qtview/drop_list.hpp"
#include "qtview/icon_over_text_button.hpp"
#include "qtview/look_assets.hpp"
#include "qtview/qstring_latin1.hpp"
#include "qtview/sheet_frame.hpp"
#include "qtview/tree_list.hpp"
#include "qtview/tree_row_delegate.hpp"
#include "qtview/tree_rows_model.hpp"
#include "qtview/tree_sync.hpp"

namespace kw::qtview {

// All four callbacks must be set: they are called without a test, and an empty std::function
// throws when called.
ControlFactory::ControlFactory(QWidget* window, const DialogUnits& units, Applying applying, Post post,
                               SearchedFrom searched, WidgetOf widgetOf)
    : window_(window),
      units_(units),
      applying_(std::move(applying)),
      post_(std::move(post)),
      searched_(std::move(searched)),
      widgetOf_(std::move(widgetOf)) {}

QWidget* ControlFactory::Make(ControlWidgets& control) const {
  const ControlLook& l = *control.look;
  QWidget* widget = MakeControl(control);
  control.widget = widget;
  // A tab ends here with a null widget; MakeControl has already given its page a name and colour.
  if (!widget) return nullptr;
  widget->setObjectName(FromLatin1(l.label));
  if (!l.tip.empty()) widget->setToolTip(FromLatin1(l.tip));
  // A screen reader says a control's text (without "&"), else its tip, else the name
  // its description gives; the description's name also serves an icon-only button as
  // its tip.
  if (!l.accessibleName.empty()) {
    widget->setAccessibleName(FromLatin1(l.accessibleName));
    if (l.tip.empty() && control.button) widget->setToolTip(widget->accessibleName());
  } else if (l.text.empty() && !l.tip.empty()) {
    widget->setAccessibleName(FromLatin1(l.tip));
  }
  // The sheet's name is its tab row's, where a screen reader meets it.
  if (auto* sheet = qobject_cast<QTabWidget*>(widget)) sheet->tabBar()->setAccessibleName(widget->accessibleName());
  if (!l.message.empty()) widget->setStatusTip(FromLatin1(l.message));
  // A tree's rows lie on its viewport, a child widget that covers the inside of the list, so the
  // cursor is set there.
  if (!l.cursor.empty()) {
    (control.tree ? static_cast<QWidget*>(control.tree->viewport()) : widget)->setCursor(CursorNamed(l.cursor));
  }
  const QColor bg = ColourOf(l.background);
  // An invalid colour leaves the palette as it was. A sheet's Window colour set here is what its
  // tabs read later, so the sheet must have gone through Make first.
  if (bg.isValid()) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, bg);
    if (l.kind == ControlKind::Sheet || l.kind == ControlKind::Tab) p.setColor(QPalette::Window, bg);
    widget->setPalette(p);
  }
  return widget;
}

// Returns nullptr for a tab, whether or not its sheet was found, and for a kind the switch does
// not know. A sheet sets no typed pointer.
QWidget* ControlFactory::MakeControl(ControlWidgets& control) const {
  const ControlLook& l = *control.look;
  const std::int32_t field = l.field;
  switch (l.kind) {
    case ControlKind::Button: {
      const QIcon icon = IconNamed(l.icon);
      QAbstractButton* button = nullptr;
      // Only a button with both icon and text needs the stacked layout; one with just either is a
      // plain push button.
      QPushButton* push =
          !icon.isNull() && !l.text.empty() ? new IconOverTextButton(window_) : new QPushButton(window_);
      if (!icon.isNull()) {
        push->setIcon(icon);
        push->setIconSize(QSize(20, 20));
      }
      // Enter presses a focused button as Space does.
      push->setAutoDefault(true);
      button = push;
      button->setText(FromLatin1(l.text));
      QObject::connect(button, &QAbstractButton::clicked, window_,
                       [post = post_, field] { post(user::Accept{field}); });
      control.button = button;
      return button;
    }
    case ControlKind::List:
      return MakeTree(control);
    case ControlKind::DropList: {
      auto* combo = new DropList(window_);
      if (l.dropRows > 0) {
        combo->setMaxVisibleItems(l.dropRows);
        combo->SetListPopup();
        // The box itself in the application's own button colour, not the window's tint.
        QPalette p = combo->palette();
        for (const auto role : {QPalette::Button, QPalette::Window}) {
          p.setColor(role, QGuiApplication::palette().color(role));
        }
        combo->setPalette(p);
      }
      // Keeps the size hint from growing with the longest row when the rows change.
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      QObject::connect(combo, &DropList::Chosen, window_,
                       [applying = applying_, post = post_, searched = searched_, field, combo](int index) {
                         if (applying()) return;
                         // Qt counts rows from 0 and the posted action from 1: the first row,
                         // index 0, goes out as 1.
                         post(user::ChooseRow{field, index + 1});
                         searched(combo);
                       });
      control.combo = combo;
      return combo;
    }
    case ControlKind::Sheet: {
      auto* sheet = new SheetFrame(window_);
      sheet->setDocumentMode(false);
      sheet->setAutoFillBackground(true);
      // The sheet only frames the controls on it: the keyboard passes it by.
      sheet->setFocusPolicy(Qt::NoFocus);
      sheet->tabBar()->setFocusPolicy(Qt::NoFocus);
      return sheet;
    }
    case ControlKind::Tab: {
      // The cast gives null both for no widget and for one that is not a tab widget; leaving
      // before the page is made means no page is left without an owner.
      auto* sheet = qobject_cast<QTabWidget*>(widgetOf_(l.parent));
      if (!sheet) return nullptr;
      auto* page = new QWidget;
      page->setAutoFillBackground(true);
      QPalette p = page->palette();
      // The page fills its own background, so it takes the sheet's colour to blend with it.
      p.setColor(QPalette::Window, sheet->palette().color(QPalette::Window));
      page->setPalette(p);
      // A tab without text still shows as a tab, not as a sliver.
      const int index = sheet->addTab(page, l.text.empty() ? QStringLiteral("        ") : FromLatin1(l.text));
      if (!l.accessibleName.empty()) {
        sheet->tabBar()->setAccessibleTabName(index, FromLatin1(l.accessibleName));
        page->setAccessibleName(FromLatin1(l.accessibleName));
      }
      // addTab has made the page the sheet's own, so there is no separate widget to hand back.
      return nullptr;
    }
    case ControlKind::Check: {
      auto* check = new QCheckBox(FromLatin1(l.text), window_);
      // clicked, unlike toggled, stays silent when code calls setChecked, so a tick set by the
      // window does not come back as the user's.
      QObject::connect(check, &QCheckBox::clicked, window_, [applying = applying_, post = post_, field](bool ticked) {
        if (!applying()) post(user::Tick{field, ticked});
      });
      control.check = check;
      return check;
    }
    case ControlKind::Entry: {
      auto* entry = new QLineEdit(window_);
      // Zero or less keeps Qt's own limit.
      if (l.maxLength > 0) entry->setMaxLength(l.maxLength);
      // A narrow entry shows its whole text as its tip while it has one.
      QObject::connect(entry, &QLineEdit::textChanged, window_, [entry, tip = FromLatin1(l.tip)](const QString& text) {
        // textChanged also comes for text set by code, so the tip follows that too; clearing the
        // entry brings back the described tip.
        entry->setToolTip(text.isEmpty() ? tip : text);
      });
      // textEdited comes only for the user's edits, not for setText.
      QObject::connect(entry, &QLineEdit::textEdited, window_,
                       [applying = applying_, post = post_, field](const QString& text) {
                         if (!applying()) post(user::EditText{field, ToLatin1(text)});
                       });
      QObject::connect(entry, &QLineEdit::returnPressed, window_,
                       [applying = applying_, post = post_, searched = searched_, field, entry] {
                         if (applying()) return;
                         // The whole text goes before the accept, so whoever handles the accept
                         // has already been sent what the entry holds: Enter on "abc" posts
                         // EditText "abc", then Accept, then tells searched.
                         post(user::EditText{field, ToLatin1(entry->text())});
                         post(user::Accept{field});
                         searched(entry);
                       });
      control.entry = entry;
      return entry;
    }
  }
  return nullptr;
}

QWidget* ControlFactory::MakeTree(ControlWidgets& control) const {
  const ControlLook& l = *control.look;
  const std::int32_t field = l.field;
  auto* tree = new TreeList(window_);
  auto* model = new TreeRowsModel(tree);
  model->SetTip(FromLatin1(l.tip));
  // setModel gives the tree a new selection model, so it comes before the sync is made on the
  // tree.
  tree->setModel(model);
  tree->setItemDelegate(new TreeRowDelegate(tree));
  tree->setHeaderHidden(true);
  // Qt measures one row and uses its height for all, so the delegate must not give rows different
  // heights.
  tree->setUniformRowHeights(true);
  tree->setExpandsOnDoubleClick(false);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setFont(FontOf(FontDesc{l.fontFace, l.points, l.bold}, window_->font()));
  // Indentation follows the dialog units but not below 12 pixels: 9 becomes 12, 17 stays 17.
  tree->setIndentation(qMax(12, units_.X(10)));
  tree->header()->setStretchLastSection(true);
  control.tree = tree;
  control.model = model;
  control.sync = new TreeSync(tree, model, field, applying_, post_);
  return tree;
}

}  // namespace kw::qtview
