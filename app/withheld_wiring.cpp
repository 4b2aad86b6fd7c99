#include "withheld_wiring.hpp"

#include <QObject>
#include <memory>

#include "explain/explanation.hpp"
#include "host_window.hpp"
#include "qtview/view_hub.hpp"
#include "qtview/window_view.hpp"

namespace kw::demo {
namespace {

thread_local bool tExplaining = false;

explain::MenuOffers OffersNow() { return explain::OffersOf(ExplainForTheHost()); }

}  // namespace

explain::Explanation ExplainForTheHost() {
  tExplaining = true;
  auto explanation = explain::Explain(0);
  tExplaining = false;
  return explanation;
}

bool HostIsExplaining() { return tExplaining; }

qtview::WithheldOffers WithheldForView(const explain::MenuOffers& offers) {
  qtview::WithheldOffers out;
  out.reserve(offers.withheld.size());
  for (const auto& offer : offers.withheld) {
    out.push_back({offer.text, offer.parents, offer.plain, offer.detail, offer.askFor});
  }
  return out;
}

void OfferWithheldNames(HostWindow& host, qtview::ViewHub& hub, bool allowed) {
  if (!allowed) return;
  // The list of the latest opening, for the menu's view whether it is made before or
  // after the host hears that the menu opened.
  auto latest = std::make_shared<qtview::WithheldOffers>();
  auto give = [&host, latest](qtview::WindowView* view) {
    if (view->Thread() == host.MenuThread()) view->SetWithheld(*latest);
  };
  QObject::connect(&host, &HostWindow::MenuOpened, &hub, [&hub, latest, give] {
    // Rights and switches are read again at each opening, so the list is made anew.
    *latest = WithheldForView(OffersNow());
    for (qtview::WindowView* view : hub.Views()) give(view);
  });
  QObject::connect(&hub, &qtview::ViewHub::ViewOpened, &host, give);
}

}  // namespace kw::demo
