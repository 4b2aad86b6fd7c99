#include "gui_desk.hpp"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <future>
#include <memory>

#include "qtview/qstring_latin1.hpp"

namespace kw::demo {
namespace {

using qtview::FromLatin1;
using qtview::ToLatin1;

// The dialog's two buttons at the foot of `layout`: `accept` with its Spanish text, and
// "Cancelar"; they accept and reject the dialog.
void AddButtons(QDialog& dialog, QVBoxLayout& layout, QDialogButtonBox::StandardButton accept, const QString& text) {
  auto* buttons = new QDialogButtonBox(accept | QDialogButtonBox::Cancel);
  buttons->button(accept)->setText(text);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  layout.addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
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

}  // namespace

GuiDesk::GuiDesk(bool autopilot, QObject* parent) : QObject(parent), autopilot_(autopilot), inbox_(this) {}

GuiDesk::~GuiDesk() { Release(); }

bool GuiDesk::event(QEvent* event) { return inbox_.Run(event) || QObject::event(event); }

void GuiDesk::Release() {
  released_ = true;
  for (auto& w : open_) {
    if (!w) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) dialog->reject();
    else w->close();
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
        layout->addWidget(new QLabel(QStringLiteral("Elija la bodega con la que va a trabajar:")));
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("warehouses"));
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
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("procedure"));
        window->setWindowTitle(FromLatin1(name));
        auto* layout = new QVBoxLayout(window);
        QString text = QStringLiteral("Procedimiento <b>%1</b><br>en el hilo %2").arg(FromLatin1(name).toHtmlEscaped()).arg(thread);
        if (argument) text += QStringLiteral("<br>llamado por %1").arg(FromLatin1(*argument).toHtmlEscaped());
        layout->addWidget(new QLabel(text));
        auto* close = new QPushButton(QStringLiteral("Cerrar"));
        layout->addWidget(close);
        connect(close, &QPushButton::clicked, window, &QWidget::close);
        connect(window, &QObject::destroyed, this, [give]() mutable { give(0); });
        window->resize(300, 120);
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
        layout->addWidget(new QLabel(QStringLiteral(
            "Derechos de cada control del menú:\n(vacío) sin restricción, 1 oculto, 1D deshabilitado, "
            "2D deshabilitado al cambiar")));
        auto* table = new QTableWidget(static_cast<int>(controls.size()), 2);
        table->setObjectName(QStringLiteral("rights"));
        table->setHorizontalHeaderLabels({QStringLiteral("Control"), QStringLiteral("Código")});
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        std::vector<QComboBox*> boxes;
        for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
          const auto& name = controls[static_cast<std::size_t>(i)];
          auto* item = new QTableWidgetItem(FromLatin1(name));
          item->setFlags(Qt::ItemIsEnabled);
          table->setItem(i, 0, item);
          auto* box = new QComboBox;
          box->setEditable(true);
          box->addItems({QString(), QStringLiteral("1"), QStringLiteral("1D"), QStringLiteral("2D")});
          box->lineEdit()->setMaxLength(2);
          const auto it = codes.find(name);
          box->setCurrentText(it == codes.end() ? QString() : FromLatin1(it->second));
          table->setCellWidget(i, 1, box);
          boxes.push_back(box);
        }
        table->resizeColumnToContents(0);
        layout->addWidget(table);
        AddButtons(dialog, *layout, QDialogButtonBox::Save, QStringLiteral("&Guardar"));
        dialog.resize(380, 300);
        Answer answer;
        if (Modal(&dialog) == QDialog::Accepted) {
          answer.emplace();
          for (std::size_t i = 0; i < controls.size(); ++i) {
            (*answer)[controls[i]] = ToLatin1(boxes[i]->currentText().trimmed().toUpper());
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
        QMessageBox box(QMessageBox::Information, FromLatin1(caption), FromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\n')));
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        Modal(&box);
        give(0);
        return 0;
      },
      0);
}

}  // namespace kw::demo
