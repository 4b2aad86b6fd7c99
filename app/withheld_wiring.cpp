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

// Of the shown entries the list reads only their place: their reasons and what accepting
// each would do, most of an explanation's cost on a large catalogue, are not asked for.
std::vector<explain::MenuOffer> WithheldNow() {
  return explain::WithheldOf(ExplainForTheHost(explain::Scope::Withheld));
}

}  // namespace

explain::Explanation ExplainForTheHost(explain::Scope scope) {
  tExplaining = true;
  auto explanation = explain::Explain(0, scope);
  tExplaining = false;
  return explanation;
}

bool HostIsExplaining() { return tExplaining; }

qtview::WithheldOffers WithheldForView(const std::vector<explain::MenuOffer>& withheld) {
  qtview::WithheldOffers out;
  out.reserve(withheld.size());
  for (const auto& offer : withheld) {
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
    *latest = WithheldForView(WithheldNow());
    for (qtview::WindowView* view : hub.Views()) give(view);
  });
  QObject::connect(&hub, &qtview::ViewHub::ViewOpened, &host, give);
}

}  // namespace kw::demo
