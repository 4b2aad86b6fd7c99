// What the menu window's quick search may name of the entries the menu does not show:
// when the menu opens, the host explains it for the user context in force (the menu's
// own opening decision) and, only when the site allows names of withheld entries to be
// shown, hands them to the menu's view. Otherwise nothing of them reaches the view.
// GUI thread (the host's).
#pragma once

#include "explain/menu_offers.hpp"
#include "qtview/withheld_offers.hpp"

namespace kw::qtview {
class ViewHub;
}

namespace kw::demo {

class HostWindow;

// The view's record of the withheld offers, strings only.
qtview::WithheldOffers WithheldForView(const std::vector<explain::MenuOffer>& withheld);

// At each opening of the menu, with `allowed`, the menu's view is given the withheld
// entries of that opening; without, nothing is explained and the view is given none.
void OfferWithheldNames(HostWindow& host, qtview::ViewHub& hub, bool allowed);

// The explanation of the menu the host calls (request 0), as it stands now. The questions
// it puts to the siblings are the host's, not the module's: while it runs,
// HostIsExplaining() is true on the calling thread and a trace of the module leaves them
// out. Every explanation the host makes goes through here.
explain::Explanation ExplainForTheHost(explain::Scope scope = explain::Scope::Everything);
bool HostIsExplaining();

}  // namespace kw::demo
