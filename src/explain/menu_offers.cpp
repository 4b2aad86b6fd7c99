#include "explain/menu_offers.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace kw::explain {
namespace {

int Depth(const NodeExplanation& node) { return std::abs(node.level); }

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// For every entry, the nearest earlier entry of a smaller depth (kNone for none): one pass
// over a stack of the entries still open above the one read.
std::vector<std::size_t> NearestAbove(const std::vector<NodeExplanation>& nodes) {
  std::vector<std::size_t> above(nodes.size(), kNone);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    while (!open.empty() && Depth(nodes[open.back()]) >= Depth(nodes[i])) open.pop_back();
    if (!open.empty()) above[i] = open.back();
    open.push_back(i);
  }
  return above;
}

// The entries above `at` in the catalogue, the top first: each nearest earlier entry of a
// smaller depth, up to a root.
std::vector<std::string> Parents(const std::vector<NodeExplanation>& nodes, const std::vector<std::size_t>& above,
                                 std::size_t at) {
  std::vector<std::string> parents;
  int depth = Depth(nodes[at]);
  for (std::size_t i = above[at]; i != kNone && depth > 1; i = above[i]) {
    depth = Depth(nodes[i]);
    parents.push_back(nodes[i].text);
    if (nodes[i].level < 0) break;  // a root
  }
  std::reverse(parents.begin(), parents.end());
  return parents;
}

// What makes two entries the same place in the menu: their level, their parents and their text.
std::string PlaceKey(const NodeExplanation& node, const std::vector<std::string>& parents) {
  std::string key = std::to_string(node.level);
  for (const auto& p : parents) (key += '\x1F') += p;
  (key += '\x1E') += node.text;
  return key;
}

}  // namespace

MenuOffers OffersOf(const Explanation& explanation) {
  MenuOffers offers;
  if (!explanation.opens) return offers;
  for (const auto& node : explanation.nodes) {
    if (!node.shown) continue;
    MenuOffer& offer = offers.available.emplace_back();
    offer.entry = node.entry;
    offer.text = node.text;
    offer.procedure = node.procedure;
    offer.available = true;
    offer.row = node.row;
    offer.plain = node.actionPlain;
    offer.detail = node.actionWords;
  }
  offers.withheld = WithheldOf(explanation);
  return offers;
}

std::vector<MenuOffer> WithheldOf(const Explanation& explanation) {
  std::vector<MenuOffer> withheld;
  if (!explanation.opens) return withheld;
  const auto& nodes = explanation.nodes;
  const auto above = NearestAbove(nodes);
  // A withheld entry with a shown namesake at the same place is not offered. Only shown
  // entries that share a withheld entry's text can be one.
  std::unordered_set<std::string_view> withheldTexts;
  for (const auto& node : nodes) {
    if (!node.shown) withheldTexts.insert(node.text);
  }
  std::unordered_set<std::string> shownPlaces;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].shown && withheldTexts.contains(nodes[i].text)) {
      shownPlaces.insert(PlaceKey(nodes[i], Parents(nodes, above, i)));
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& node = nodes[i];
    if (node.shown) continue;
    MenuOffer offer;
    offer.entry = node.entry;
    offer.text = node.text;
    offer.procedure = node.procedure;
    offer.parents = Parents(nodes, above, i);
    if (shownPlaces.contains(PlaceKey(node, offer.parents))) continue;
    offer.plain = node.reasonPlain;
    offer.detail = node.reasonWords;
    if (node.reason == NodeReason::RightRefused) offer.askFor = node.procedure;
    withheld.push_back(std::move(offer));
  }
  return withheld;
}

}  // namespace kw::explain
