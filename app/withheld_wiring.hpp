// What the menu window's quick search may name of the entries the menu does not show:
// when the menu opens, the host explains it for the user context in force (the menu's
// own opening decision) and, only when the site allows names of withheld entries to be
// shown, hands them to the menu's view. Otherwise nothing of them reaches the view.
// GUI thread (the host's).
#pragma once

#include "withheld_lists.hpp"

namespace kw::qtview {
class ViewHub;
}

namespace kw::demo {

class HostWindow;

// At each opening of the menu, with `allowed`, the menu's view is given the withheld
// entries of that opening, made off the GUI thread (WithheldLists): the view has none
// from the opening until they are made, and a quick search open by then shows them as
// they come. Without `allowed`, nothing is explained and the view is given none.
void OfferWithheldNames(HostWindow& host, qtview::ViewHub& hub, bool allowed);

}  // namespace kw::demo
