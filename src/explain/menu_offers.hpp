// What the quick search may offer for one user's menu, from the explanation of it (and so
// from the opening decision the menu itself applies): the entries the menu shows, each
// with its row and what accepting it does, and the catalogue entries it does not show,
// each with why, in plain words and in detail, and, when a right was refused, the
// procedure to name to the administrator. A withheld entry that has a shown namesake at
// the same place (the "HABILITAR" switch chooses one of two "Artículos") is not offered:
// the user finds that one in the menu.
// Whether names of withheld entries may be shown at all is the host's to decide; this
// lists them either way. Plain data, no Qt; texts are Latin-1. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explain/explanation.hpp"

namespace kw::explain {

struct MenuOffer {
  std::int32_t entry = 0;  // 1 to 92, in catalogue order
  std::string text;
  std::string procedure;   // as the node stores it, in upper case
  bool available = false;  // the menu shows it
  std::int32_t row = 0;    // available: its row in the tree, from 1; 0 otherwise
  // Withheld: the texts of the catalogue entries above it, the top first (the tree has
  // no row to find them from).
  std::vector<std::string> parents;
  std::string plain;   // available: what accepting it does; withheld: why the menu does not show it
  std::string detail;  // the same in the module's terms
  std::string askFor;  // withheld because a right was refused: the procedure to ask the administrator for
};

struct MenuOffers {
  std::vector<MenuOffer> available;  // in the tree's order
  std::vector<MenuOffer> withheld;   // in catalogue order
};

// Empty when the menu does not open: there is no quick search then.
MenuOffers OffersOf(const Explanation& explanation);

// The withheld offers alone, the same as OffersOf's. Of the shown nodes it reads only
// their place, so an explanation of Scope::Withheld serves.
std::vector<MenuOffer> WithheldOf(const Explanation& explanation);

}  // namespace kw::explain
