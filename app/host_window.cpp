#include "host_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <chrono>

#include "demo/demo_siblings.hpp"
#include "explain_window.hpp"
#include "kwomd/kwomd.h"
#include "withheld_wiring.hpp"

namespace kw::demo {
namespace {

constexpr std::size_t kMenuStack = 4 << 20;

}  // namespace

HostWindow::HostWindow(QWidget* parent) : QMainWindow(parent), inbox_(this) {
  setWindowTitle(QStringLiteral("Sistema de Inventarios"));
  resize(420, 220);
}

void HostWindow::setVisible(bool visible) {
  if (visible && showButton_ == nullptr) BuildFrame();
  QMainWindow::setVisible(visible);
}

void HostWindow::BuildFrame() {
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* title = new QLabel(QStringLiteral("<h2>Sistema de Inventarios</h2>"));
  layout->addWidget(title);
  running_ = new QLabel;
  layout->addWidget(running_);
  showButton_ = new QPushButton(QStringLiteral("&Mostrar el menú"));
  showButton_->setObjectName(QStringLiteral("showMenu"));
  openButton_ = new QPushButton(QStringLiteral("&Abrir el menú"));
  openButton_->setObjectName(QStringLiteral("openMenu"));
  // Enter presses the focused button, as Space does.
  showButton_->setAutoDefault(true);
  openButton_->setAutoDefault(true);
  layout->addWidget(showButton_);
  layout->addWidget(openButton_);
  layout->addStretch();
  setCentralWidget(central);

  menuBar()->setAccessibleName(QStringLiteral("Menú principal"));
  auto* menu = menuBar()->addMenu(QStringLiteral("&Sistema"));
  menu->setTitle(QStringLiteral("&Sistema"));
  menu->setWindowTitle(QStringLiteral("Sistema"));
  showAction_ = menu->addAction(QStringLiteral("Mostrar el menú"), this, &HostWindow::ShowMenuAgain);
  openAction_ = menu->addAction(QStringLiteral("Abrir el menú"), this, [this] { OpenMenu(); });
  // The quick search of the open menu, for mouse users (Ctrl+K in the menu itself).
  // A menu hidden or minimised comes back with it (the receiver brings it back).
  searchAction_ = menu->addAction(QStringLiteral("Búsqueda rápida…"), this, [this] {
    if (menuThread_ != 0) emit QuickSearchWanted(menuThread_);
  });
  // The host calls the menu with request 0; the explanation is of that call, now.
  menu->addAction(QStringLiteral("&Explicar el menú…"), this, [this] {
    auto* window = new ExplainWindow(ExplainForTheHost(), this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
  });
  menu->addSeparator();
  menu->addAction(QStringLiteral("Salir"), this, &QWidget::close);

  connect(showButton_, &QPushButton::clicked, this, &HostWindow::ShowMenuAgain);
  connect(openButton_, &QPushButton::clicked, this, [this] { OpenMenu(); });
  // The menu's state is the bar's standing text: the menu bar's tips cover it for a
  // while and it comes back. No size grip: the frame resizes the window.
  statusBar()->setSizeGripEnabled(false);
  statusBar()->setAccessibleName(QStringLiteral("Estado"));
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("menuState"));
  statusBar()->addWidget(status_, 1);
  UpdateActions();
}

void HostWindow::ShowState() {
  if (status_ == nullptr) return;  // not shown yet: BuildFrame shows it
  const ThreadNumber thread = menuThread_ != 0 ? menuThread_ : lastMenuThread_;
  QString text;
  switch (state_) {
    case MenuState::Closed:
      text = thread == 0 ? QStringLiteral("Listo") : QStringLiteral("El menú se cerró");
      break;
    case MenuState::Opening:
      text = QStringLiteral("Abriendo el menú (hilo %1)").arg(thread);
      break;
    case MenuState::Shown:
      text = QStringLiteral("El menú está a la vista (hilo %1)").arg(thread);
      break;
    case MenuState::Minimised:
      text = QStringLiteral("El menú está minimizado (hilo %1)").arg(thread);
      break;
    case MenuState::Hidden:
      text = QStringLiteral("El menú se ocultó");
      break;
    case MenuState::HiddenForProcedure:
      text = QStringLiteral("El menú se ocultó; procedimiento en el hilo %1").arg(hiddenFor_);
      break;
    case MenuState::Failed:
      text = QStringLiteral("No se pudo iniciar el menú");
      break;
  }
  status_->setText(text);
}

bool HostWindow::OpenMenu() {
  if (menuThread_ != 0) return false;
  menuThread_ = threads::Start(
      [returned = menuReturned_](const std::optional<std::string>&) {
        KWOMD_TREEAPP();
        if (returned) returned();
        threads::Notify(kMenuEnded, kHostThread, 0);
      },
      kMenuStack);
  state_ = menuThread_ == 0 ? MenuState::Failed : MenuState::Opening;
  UpdateActions();
  return menuThread_ != 0;
}

void HostWindow::ShowMenuAgain() {
  if (menuThread_ == 0) return;
  static_cast<void>(threads::Post(menuThread_, PostedEvent{EventCode::ShowAgain}));
}

void HostWindow::Drain() {
  auto& queue = threads::Queue();
  while (auto event = queue.TryTake()) {
    Take(*event);
    queue.Done();
  }
}

void HostWindow::Take(Event& event) {
  if (auto* call = std::get_if<ThreadCall>(&event)) {
    call->run();
    return;
  }
  const auto* notification = std::get_if<Notification>(&event);
  if (notification == nullptr) return;
  switch (notification->code) {
    case +NotifyCode::MenuOpened:
      // Its window shows as it is ready; the view says so (MenuWindowChanged).
      emit MenuOpened();
      break;
    case +NotifyCode::MenuHidden:
      // The parameter is the thread of the procedure the menu started, 0 when it hid
      // without starting one.
      // A menu already back (its procedure ended at once) stays shown.
      if (notification->from == menuThread_ && !menuVisible_) {
        // The icon button hides it with the thread started last, which may have ended.
        const bool running = notification->parameter != 0 && threads::Exists(notification->parameter);
        state_ = running ? MenuState::HiddenForProcedure : MenuState::Hidden;
        hiddenFor_ = notification->parameter;
        emit MenuHidden(notification->parameter);
      }
      break;
    case kMenuEnded:
      if (notification->from == menuThread_) {
        lastMenuThread_ = menuThread_;
        menuThread_ = 0;
        menuVisible_ = false;
        state_ = MenuState::Closed;
        emit MenuEnded();
      }
      break;
    default:
      break;
  }
  UpdateActions();
}

void HostWindow::MenuWindowChanged(ThreadNumber thread, bool visible, bool minimised) {
  if (thread == 0 || thread != menuThread_) return;
  menuVisible_ = visible && !minimised;
  if (minimised) {
    state_ = MenuState::Minimised;
  } else if (visible) {
    state_ = MenuState::Shown;
  } else if (state_ != MenuState::HiddenForProcedure) {
    // The module's own notification, when it follows, says what it hid for.
    state_ = MenuState::Hidden;
  }
  ShowState();
}

void HostWindow::UpdateActions() {
  if (showButton_ == nullptr) return;  // not shown yet: BuildFrame sets them
  // While a menu is open it is the one to show; a second cannot be opened.
  showButton_->setEnabled(menuThread_ != 0);
  showAction_->setEnabled(menuThread_ != 0);
  searchAction_->setEnabled(menuThread_ != 0);
  openButton_->setEnabled(menuThread_ == 0);
  openAction_->setEnabled(menuThread_ == 0);
  ShowState();
  running_->setText(menuThread_ == 0 ? QStringLiteral("El menú está cerrado.")
                                     : QStringLiteral("El menú corre en el hilo %1.").arg(menuThread_));
}

bool HostWindow::event(QEvent* event) { return inbox_.Run(event) || QMainWindow::event(event); }

void HostWindow::CloseMenu() {
  const ThreadNumber menu = menuThread_;
  if (menu == 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A menu waiting on one of its own boxes or dialogs gets it cancelled first.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
  }
  static_cast<void>(threads::Post(menu, UserAction{user::Close{}}));
  while (!threads::WaitEnded(menu, std::chrono::milliseconds(20)) && std::chrono::steady_clock::now() < deadline) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    }
  }
  Drain();
}

void HostWindow::closeEvent(QCloseEvent* event) {
  CloseMenu();
  event->accept();
}

}  // namespace kw::demo
