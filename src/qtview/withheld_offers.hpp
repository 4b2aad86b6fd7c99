// The entries a user's menu does not show that the quick search may still name, as the
// host hands them to the menu window's view: plain strings (Latin-1), no other type. The
// host decides whether they may be named at all; the view lists them after the tree's
// rows, greyed, each with why, and opens none of them. GUI thread.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace kw::qtview {

struct WithheldOffer {
  std::string text;
  std::vector<std::string> parents;  // the entries above it, the top first
  std::string reason;                // why the menu does not show it, in plain words
  std::string detail;                // the same in the module's terms
  std::string askFor;                // the procedure to ask the administrator for; empty unless a right was refused
};
using WithheldOffers = std::vector<WithheldOffer>;

// The offers whose text matches `typed` as a quick-search row would, by their index:
// those matched by words first, then those matched only by the letters in order, each
// group in the order given. Nothing for an empty query.
std::vector<int> FindWithheld(const WithheldOffers& offers, std::string_view typed, std::size_t limit = 50);

// The path above the entry ("Ayuda"), the top entry left out as the tree's results do.
QString WithheldPath(const WithheldOffer& offer);
// What a screen reader hears of it in the list: the path, the text and "no disponible".
QString WithheldSpoken(const WithheldOffer& offer);
// What picking it shows: the reason, the detail and, for a refused right, the procedure
// to give the administrator, one to a line.
QString WithheldTold(const WithheldOffer& offer);

}  // namespace kw::qtview
