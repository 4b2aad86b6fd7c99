#include "explain/menu_offers.hpp"

#include <cstdlib>

namespace kw::explain {
namespace {

int Depth(const NodeExplanation& node) { return std::abs(node.level); }

// The entries above `at` in the catalogue: each nearest earlier entry of a smaller depth.
std::vector<std::string> Parents(const std::vector<NodeExplanation>& nodes, std::size_t at) {
  std::vector<std::string> parents;
  int depth = Depth(nodes[at]);
  for (std::size_t i = at; i-- > 0 && depth > 1;) {
    if (Depth(nodes[i]) >= depth) continue;
    depth = Depth(nodes[i]);
    parents.insert(parents.begin(), nodes[i].text);
    if (nodes[i].level < 0) break;  // a root
  }
  return parents;
}

// A shown entry with the same text below the same parents.
bool HasShownNamesake(const std::vector<NodeExplanation>& nodes, std::size_t at,
                      const std::vector<std::string>& parents) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i == at || !nodes[i].shown || nodes[i].text != nodes[at].text) continue;
    if (nodes[i].level == nodes[at].level && Parents(nodes, i) == parents) return true;
  }
  return false;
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
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& node = nodes[i];
    if (node.shown) continue;
    MenuOffer offer;
    offer.entry = node.entry;
    offer.text = node.text;
    offer.procedure = node.procedure;
    offer.parents = Parents(nodes, i);
    if (HasShownNamesake(nodes, i, offer.parents)) continue;
    offer.plain = node.reasonPlain;
    offer.detail = node.reasonWords;
    if (node.reason == NodeReason::RightRefused) offer.askFor = node.procedure;
    withheld.push_back(std::move(offer));
  }
  return withheld;
}

}  // namespace kw::explain
