#include "withheld_wiring.hpp"

#include <QCoreApplication>
#include <QObject>

#include "host_window.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"

namespace kw::demo {
namespace {

void GiveTo(const qtview::ViewHub& hub, ThreadNumber menu, const qtview::WithheldOffers& offers) {
  for (qtview::WindowView* view : hub.Views()) {
    if (view->Thread() == menu) view->SetWithheld(offers);
  }
}

}  // namespace

void OfferWithheldNames(HostWindow& host, qtview::ViewHub& hub, bool allowed) {
  if (!allowed) return;
  // The list is made on the worker a moment after the host hears of the opening, from the
  // user context as it stands then. While a menu is open, what changes in that context is
  // the warehouse chosen, the control rights saved (for the next opening), the process name
  // and the start filter; none of them decides or words a withheld entry, so the list is
  // the one of that opening.
  auto* lists = new WithheldLists(
      WithheldOfTheMenu, [&hub](ThreadNumber menu, const qtview::WithheldOffers& offers) { GiveTo(hub, menu, offers); },
      &host);
  QObject::connect(&host, &HostWindow::MenuOpened, lists, [&host, &hub, lists] {
    // Rights and switches are read again at each opening, so the list is made anew; the
    // one of the opening before is not shown meanwhile.
    const ThreadNumber menu = host.MenuThread();
    GiveTo(hub, menu, {});
    lists->Opened(menu);
  });
  // The view may open before or after the host hears that the menu opened.
  QObject::connect(&hub, &qtview::ViewHub::ViewOpened, lists, [lists](qtview::WindowView* view) {
    const qtview::WithheldOffers* ready = lists->Ready(view->Thread());
    view->SetWithheld(ready ? *ready : qtview::WithheldOffers{});
  });
  // The lists ask the siblings, which go away once the loop has ended.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, lists, [lists] { lists->Stop(); });
}

}  // namespace kw::demo
