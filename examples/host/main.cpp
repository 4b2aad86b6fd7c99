// A host of the menu module in one file: thread 1 runs Qt and the view, the menu runs on
// a thread of its own, and the sibling modules are the few answers below (every right
// granted, warehouse "01" chosen, procedures that only show a window titled by the node
// that starts them).
//   kwomd-host-example [--screenshot FILE.png]
// With --screenshot it writes the menu window, once settled, to FILE and exits.
#include <kwomd/kwomd.h>
#include <kwomd/menu_texts.h>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <kwomd/qtview/call_event.hpp>
#include <kwomd/qtview/look_assets.hpp>
#include <kwomd/qtview/view_hub.hpp>
#include <kwomd/qtview/window_view.hpp>
#include <kwomd/runtime/threads.hpp>
#include <kwomd/usercontext/global_names.hpp>
#include <kwomd/usercontext/siblings.hpp>
#include <string>

namespace {

using namespace std::chrono_literals;
constexpr std::int32_t kMenuReturned = 1000;  // our own notification: KWOMD_TREEAPP returned

// The title of procedure `name`'s window: the text of the menu's node that starts it
// (the first, where several do), then the name.
QString ProcedureTitle(const std::string& name) {
  char text[KWOMD_MENU_TEXT_SIZE];
  const int node = KWOMD_MenuProcedureNode(name.c_str(), 0);
  const QString code = QString::fromLatin1(name);
  if (node <= 0 || KWOMD_MenuNodeText(node, text, sizeof text) < 0) return code;
  return QString::fromLatin1(text) + QStringLiteral(" - ") + code;
}

class Siblings final : public kw::usercontext::Siblings {
 public:
  void Init(kw::usercontext::Sibling, kw::ErrorClass*, kw::INIClass*) override {}
  void Kill(kw::usercontext::Sibling) override {}
  kw::FileManager& Access(std::string_view) override {
    thread_local kw::FileManager file;
    return file;
  }
  std::uint8_t O_VERIFI(std::string_view, std::string_view, std::string_view) override { return 1; }
  std::string LEERSPR(std::string_view, std::string_view) override { return "0"; }
  std::string LEERSCC(std::string_view, std::string_view, std::string_view, std::string_view,
                      std::optional<std::uint8_t>) override {
    return "  ";
  }
  void O_TRAERTF(std::string_view, std::string_view, std::string_view, std::string_view) override {}
  void QOR045(kw::usercontext::ControlQueue&, kw::usercontext::FieldQueue&) override {}
  std::string LEERVSV(std::string_view, std::optional<std::uint8_t>, std::optional<std::string_view>,
                      std::optional<std::string_view>, std::optional<std::string_view> fallback,
                      std::optional<std::string_view>, std::optional<std::string_view>) override {
    return std::string(fallback.value_or(""));
  }
  void GENAYUDA(std::string_view, std::string_view, kw::usercontext::NodeQueue&) override {}
  void WINSLCBDG() override {}
  // A procedure opens its window on the GUI thread, then shows the menu that started it again.
  kw::ThreadNumber Start(std::string_view name, std::size_t stack, std::optional<std::string> argument) override {
    const kw::ThreadNumber menu = kw::threads::Current();
    return kw::threads::Start(
        [name = std::string(name), menu](const std::optional<std::string>&) {
          std::printf("procedure %s ran on thread %d\n", name.c_str(), kw::threads::Current());
          const bool shown = kw::threads::RunOn(
              kw::kHostThread,
              [&name] {
                auto* window = new QLabel(QStringLiteral("Procedimiento %1").arg(QString::fromLatin1(name)));
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->setWindowTitle(ProcedureTitle(name));
                window->resize(360, 80);
                window->show();
              },
              5s);
          if (!shown) std::printf("procedure %s: the GUI thread did not take its window\n", name.c_str());
          // The menu may have closed meanwhile: then there is nothing to show again.
          static_cast<void>(kw::threads::Post(menu, kw::PostedEvent{kw::EventCode::ShowAgain}));
        },
        stack, std::move(argument));
  }
};

// Thread 1's queue, drained on the GUI thread whenever something arrives there.
class Thread1 final : public QObject {
 public:
  Thread1() {
    kw::threads::Queue().SetWakeup([this] { inbox_.Post([this] { Drain(); }); });
  }
  ~Thread1() override { kw::threads::Queue().SetWakeup(nullptr); }
  bool event(QEvent* e) override { return inbox_.Run(e) || QObject::event(e); }

 private:
  void Drain() {
    auto& queue = kw::threads::Queue();
    while (auto event = queue.TryTake()) {
      if (auto* call = std::get_if<kw::ThreadCall>(&*event)) call->run();
      if (auto* n = std::get_if<kw::Notification>(&*event)) {
        std::printf("notification %d from thread %d (%d)\n", n->code, n->from, n->parameter);
        if (n->code == kMenuReturned) QCoreApplication::exit(0);
      }
      queue.Done();
    }
  }
  kw::qtview::CallInbox inbox_{this};
};

// Closes the menu as its close box does and waits for its thread, the GUI running meanwhile.
void CloseMenu(kw::ThreadNumber menu) {
  if (!kw::threads::Post(menu, kw::UserAction{kw::user::Close{}})) return;  // it has ended already
  while (!kw::threads::WaitEnded(menu, 20ms)) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::sendPostedEvents();  // what the menu told thread 1 last
}

}  // namespace

int main(int argc, char** argv) {
  kw::threads::AdoptMainThread();  // this thread is thread 1, before anything else
  const char* screenshot = argc == 3 && std::strcmp(argv[1], "--screenshot") == 0 ? argv[2] : nullptr;
  QApplication app(argc, argv);
  kw::qtview::InstallFontSubstitutions();
  kw::qtview::ViewHub hub;
  hub.Install();
  Thread1 thread1;

  for (const auto& [name, value] : {std::pair{"QOR:USUARIO", "EJEMPLO"},
                                    {"QOR:APLICACION", "INVENTARIOS"},
                                    {"GLO:BOTON", "N"},
                                    {"GLO:BODEGA", "01"}}) {
    kw::usercontext::SetGlobalText(name, value);
  }
  for (const char* right : {"QOR:A_ADI", "QOR:A_MOD", "QOR:A_BOR"}) kw::usercontext::SetGlobalNumber(right, 1);
  Siblings siblings;
  kw::usercontext::InstallSiblings(&siblings);
  KWOMD_INIT(nullptr, nullptr);

  const kw::ThreadNumber menu = kw::threads::Start(
      [](const std::optional<std::string>&) {
        KWOMD_TREEAPP();
        kw::threads::Notify(kMenuReturned, kw::kHostThread, 0);
      },
      4 << 20);
  int result = menu == 0 ? 1 : 0;
  if (screenshot != nullptr && menu != 0) {
    // Once the menu's thread waits on an empty queue three polls in a row, its view shows
    // all it was told.
    auto* poll = new QTimer(&app);
    int settled = 0;
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
      kw::qtview::WindowView* view = hub.Latest();
      settled = view && kw::threads::WaitIdle(menu, 0ms) ? settled + 1 : 0;
      if (settled < 3) return;
      poll->stop();
      result = view->grab().toImage().save(QString::fromLocal8Bit(screenshot), "PNG") ? 0 : 1;
      QCoreApplication::exit(result);
    });
    poll->start(50);
    QTimer::singleShot(20s, &app, [&] { QCoreApplication::exit(result = 1); });
  }
  if (menu != 0) {
    const int loop = app.exec();
    if (result == 0) result = loop;
    if (kw::threads::Exists(menu)) CloseMenu(menu);
  }
  KWOMD_KILL();
  kw::usercontext::InstallSiblings(nullptr);
  return result;
}
