#include "gui_desk.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <future>
#include <memory>

#include "kwomd/menu_texts.h"
#include "qtview/message_box_dialog.hpp"
#include "qtview/qstring_latin1.hpp"

namespace kw::demo {
namespace {

using qtview::FromLatin1;
using qtview::ToLatin1;

// The dialog's two buttons at the foot of `layout`: `accept` with its Spanish text, and
// "Cancelar"; they accept and reject the dialog.
QPushButton* AddButtons(QDialog& dialog, QVBoxLayout& layout, QDialogButtonBox::StandardButton accept,
                        const QString& text) {
  auto* buttons = new QDialogButtonBox(accept | QDialogButtonBox::Cancel);
  buttons->button(accept)->setText(text);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  layout.addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons->button(accept);
}

// Enter in one of `entries` goes on to the next one, and from the last to `save`,
// instead of pressing the dialog's default button from the middle of the form.
struct EnterMovesOn final : QObject {
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    const auto at = std::find(entries.begin(), entries.end(), watched);
    if (at == entries.end()) return false;
    QWidget* to = at + 1 == entries.end() ? static_cast<QWidget*>(save) : *(at + 1);
    if (to != nullptr) to->setFocus(Qt::TabFocusReason);
    return true;
  }
  std::vector<QLineEdit*> entries;
  QPushButton* save = nullptr;
};

// A text of the menu's that `copy(buffer, size)` gives as libkwomd's functions do
// (Latin-1; the whole length, or -1 when there is none): empty when there is none.
template <class Copy>
std::string MenuText(Copy copy) {
  const int length = copy(nullptr, 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  copy(text.data(), text.size());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// How the rights dialog names a control of the menu: its label, then its name in the
// menu window ("?Button1  Definidos por Usuario").
QString ControlCaption(const std::string& label) {
  // The rights name a control as the user wrote it; labels compare in upper case.
  const QString text = FromLatin1(
      MenuText([&](char* buffer, std::size_t size) { return KWOMD_MenuControlName(label.c_str(), buffer, size); }));
  return text.isEmpty() ? FromLatin1(label) : FromLatin1(label) + QStringLiteral("  ") + text;
}

// An answer that is given once: by the GUI, or by whoever drops it unanswered.
template <class T>
struct Pending {
  explicit Pending(T unanswered) : fallback(std::move(unanswered)) {}
  ~Pending() { Give(fallback); }
  void Give(T value) {
    if (given) return;
    given = true;
    promise.set_value(std::move(value));
  }
  std::promise<T> promise;
  T fallback;
  bool given = false;
};

// The title of a procedure's window: the path of the menu's node that starts it (its
// group labels under the root, then its text), then the procedure, so that several open
// windows can be told apart. Of the nodes that share a procedure, the one whose path is
// `accepted` (the leaf the user accepted last, texts from the top and "\x1F" between
// them), else the first. A procedure of no node is titled by its name alone.
QString ProcedureTitle(const std::string& procedure, const std::string& accepted) {
  const QString name = FromLatin1(procedure);
  QString first;
  for (int node = 0; (node = KWOMD_MenuProcedureNode(procedure.c_str(), node)) > 0;) {
    std::vector<std::string> path;
    for (int n = node; n > 0; n = KWOMD_MenuNodeParent(n)) {
      path.insert(path.begin(),
                  MenuText([n](char* buffer, std::size_t size) { return KWOMD_MenuNodeText(n, buffer, size); }));
    }
    std::string full;
    QStringList shown;
    for (std::size_t k = 0; k < path.size(); ++k) {
      full += (k == 0 ? "" : "\x1F") + path[k];
      if (k > 0 || path.size() == 1) shown.push_back(FromLatin1(path[k]));  // the root is left out
    }
    const QString title = shown.join(QStringLiteral(" › ")) + QStringLiteral(" - ") + name;
    if (full == accepted) return title;
    if (first.isEmpty()) first = title;
  }
  return first.isEmpty() ? name : first;
}

}  // namespace

GuiDesk::GuiDesk(bool autopilot, QObject* parent) : QObject(parent), autopilot_(autopilot), inbox_(this) {}

GuiDesk::~GuiDesk() { Release(); }

bool GuiDesk::event(QEvent* event) { return inbox_.Run(event) || QObject::event(event); }

void GuiDesk::Release() {
  released_ = true;
  for (auto& w : open_) {
    if (!w) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w.data()))
      dialog->reject();
    else
      w->close();
  }
  open_.clear();
}

template <class T>
T GuiDesk::AskGui(std::function<T(std::function<void(T)> give)> start, T fallback) {
  if (released_) return fallback;
  auto pending = std::make_shared<Pending<T>>(fallback);
  auto future = pending->promise.get_future();
  auto run = [this, pending, start = std::move(start)]() mutable {
    if (released_) return;  // the pending answer falls back as it goes
    auto give = [pending](T value) mutable { pending->Give(std::move(value)); };
    start(give);
  };
  if (QThread::currentThread() == thread()) {
    run();
  } else {
    inbox_.Post(std::move(run));
  }
  pending.reset();
  return future.get();
}

int GuiDesk::Modal(QWidget* dialog) {
  open_.emplace_back(dialog);
  auto* d = qobject_cast<QDialog*>(dialog);
  return d ? d->exec() : 0;
}

std::optional<std::string> GuiDesk::ChooseWarehouse(const std::vector<Warehouse>& warehouses,
                                                    const std::string& current) {
  if (autopilot_) {
    if (warehouses.empty()) return std::nullopt;
    return warehouses.front().code;
  }
  using Answer = std::optional<std::string>;
  return AskGui<Answer>(
      [this, warehouses, current](std::function<void(Answer)> give) -> Answer {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Seleccionar Bodega"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(QStringLiteral("Elija la bodega con la que va a trabajar:"));
        layout->addWidget(label);
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("warehouses"));
        // The label names the list (on Linux a buddy is only a relation, not the name).
        label->setBuddy(list);
        list->setAccessibleName(label->text());
        for (const auto& w : warehouses) {
          auto* item = new QListWidgetItem(FromLatin1(w.code) + QStringLiteral("  ") + FromLatin1(w.name), list);
          item->setData(Qt::UserRole, FromLatin1(w.code));
          if (w.code == current) list->setCurrentItem(item);
        }
        if (!list->currentItem() && list->count() > 0) list->setCurrentRow(0);
        layout->addWidget(list);
        AddButtons(dialog, *layout, QDialogButtonBox::Ok, QStringLiteral("Aceptar"));
        connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        dialog.resize(320, 260);
        Answer answer;
        if (Modal(&dialog) == QDialog::Accepted && list->currentItem()) {
          answer = ToLatin1(list->currentItem()->data(Qt::UserRole).toString());
        }
        give(answer);
        return answer;
      },
      std::nullopt);
}

void GuiDesk::RunProcedure(const std::string& name, ThreadNumber thread, const std::optional<std::string>& argument) {
  if (autopilot_) return;
  AskGui<int>(
      [this, name, thread, argument](std::function<void(int)> give) -> int {
        // A frame of its own, as the real procedure's window is.
        auto* window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("procedure"));
        const QString title = ProcedureTitle(name, nodeHint_ ? nodeHint_() : std::string());
        window->setWindowTitle(title);
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        window->setCentralWidget(central);
        QString text = QStringLiteral("Procedimiento <b>%1</b><br>en el hilo %2")
                           .arg(FromLatin1(name).toHtmlEscaped())
                           .arg(thread);
        if (argument) text += QStringLiteral("<br>llamado por %1").arg(FromLatin1(*argument).toHtmlEscaped());
        layout->addWidget(new QLabel(text));
        auto* close = new QPushButton(QStringLiteral("Cerrar"));
        close->setAutoDefault(true);  // Enter presses it, as Space does
        layout->addWidget(close);
        connect(close, &QPushButton::clicked, window, &QWidget::close);
        connect(window, &QObject::destroyed, this, [give]() mutable { give(0); });
        // Wide enough for its title in the frame.
        window->resize(qMax(300, window->fontMetrics().horizontalAdvance(title) + 160), 120);
        open_.emplace_back(window);
        window->show();
        return 0;
      },
      0);
}

std::optional<std::map<std::string, std::string>> GuiDesk::EditControlRights(
    const std::vector<std::string>& controls, const std::map<std::string, std::string>& codes) {
  using Answer = std::optional<std::map<std::string, std::string>>;
  if (autopilot_) return std::nullopt;
  return AskGui<Answer>(
      [this, controls, codes](std::function<void(Answer)> give) -> Answer {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Seguridad por control"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(
            QStringLiteral("Derechos de cada control del menú:\n(vacío) sin restricción, 1 oculto, 1D deshabilitado, "
                           "2D deshabilitado al cambiar")));
        // One entry for each control, named by its label: the control's name and what it
        // is in the menu. Enter goes on to the next entry (from the last, to "Guardar").
        auto* form = new QFormLayout;
        layout->addLayout(form);
        std::vector<QLineEdit*> entries;
        auto* next = new EnterMovesOn(&dialog);
        for (const auto& name : controls) {
          auto* entry = new QLineEdit;
          entry->setObjectName(FromLatin1(name));
          entry->setMaxLength(2);
          const auto it = codes.find(name);
          entry->setText(it == codes.end() ? QString() : FromLatin1(it->second));
          entry->installEventFilter(next);
          auto* label = new QLabel(ControlCaption(name));
          label->setBuddy(entry);
          entry->setAccessibleName(label->text());
          form->addRow(label, entry);
          entries.push_back(entry);
        }
        next->entries = entries;
        next->save = AddButtons(dialog, *layout, QDialogButtonBox::Save, QStringLiteral("&Guardar"));
        dialog.resize(380, 300);
        Answer answer;
        if (Modal(&dialog) == QDialog::Accepted) {
          answer.emplace();
          for (std::size_t i = 0; i < controls.size(); ++i) {
            (*answer)[controls[i]] = ToLatin1(entries[i]->text().trimmed().toUpper());
          }
        }
        give(answer);
        return answer;
      },
      std::nullopt);
}

void GuiDesk::Tell(const std::string& caption, const std::string& text) {
  if (autopilot_) return;
  AskGui<int>(
      [this, caption, text](std::function<void(int)> give) -> int {
        MessageBoxRequest request;
        request.caption = caption;
        request.text = text;
        request.icon = Icon::Information;
        qtview::MessageBoxDialog box(request);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        Modal(&box);
        give(0);
        return 0;
      },
      0);
}

}  // namespace kw::demo
