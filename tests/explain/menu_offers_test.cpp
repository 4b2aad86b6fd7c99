// The withheld offers of catalogues of any shape, against the rule read word for word: an
// entry's parents are each nearest earlier entry of a smaller depth, up to a root; a
// withheld entry is offered unless a shown entry has its text, its level and its parents.
#include "explain/menu_offers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kw::explain {
namespace {

std::vector<std::string> ParentsByTheRule(const std::vector<NodeExplanation>& nodes, std::size_t at) {
  std::vector<std::string> parents;
  int depth = std::abs(nodes[at].level);
  for (std::size_t i = at; i-- > 0 && depth > 1;) {
    if (std::abs(nodes[i].level) >= depth) continue;
    depth = std::abs(nodes[i].level);
    parents.insert(parents.begin(), nodes[i].text);
    if (nodes[i].level < 0) break;
  }
  return parents;
}

std::vector<MenuOffer> WithheldByTheRule(const Explanation& e) {
  std::vector<MenuOffer> out;
  for (std::size_t at = 0; at < e.nodes.size(); ++at) {
    const auto& node = e.nodes[at];
    if (node.shown) continue;
    const auto parents = ParentsByTheRule(e.nodes, at);
    bool namesake = false;
    for (std::size_t i = 0; i < e.nodes.size(); ++i) {
      const auto& other = e.nodes[i];
      namesake = namesake || (other.shown && other.text == node.text && other.level == node.level &&
                              ParentsByTheRule(e.nodes, i) == parents);
    }
    if (namesake) continue;
    MenuOffer& offer = out.emplace_back();
    offer.entry = node.entry;
    offer.text = node.text;
    offer.parents = parents;
    offer.plain = node.reasonPlain;
  }
  return out;
}

// A catalogue of `size` entries: two subtrees (roots at level -1), levels that climb by
// one or more and fall back anywhere, texts from a handful so that namesakes are common.
Explanation Generated(std::mt19937& random, int size) {
  Explanation e;
  e.opens = true;
  int level = 1;
  for (int i = 0; i < size; ++i) {
    NodeExplanation& n = e.nodes.emplace_back();
    n.entry = i + 1;
    if (i == 0 || i == size / 2) {
      level = 1;
      n.level = -1;
    } else {
      level = std::max(2, static_cast<int>(random() % static_cast<unsigned>(level + 2)) + 1);
      n.level = level;
    }
    n.text = std::string(1, static_cast<char>('A' + random() % 4));
    n.shown = random() % 3 != 0;
    n.reasonPlain = "why " + std::to_string(i);
  }
  return e;
}

TEST(MenuOffers, WithheldOffersFollowTheRuleOnCataloguesOfAnyShape) {
  std::mt19937 random(20261225);
  for (int round = 0; round < 400; ++round) {
    const auto e = Generated(random, 1 + round % 60);
    const auto expected = WithheldByTheRule(e);
    const auto got = WithheldOf(e);
    ASSERT_EQ(got.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::tie(got[i].entry, got[i].text, got[i].parents, got[i].plain),
                std::tie(expected[i].entry, expected[i].text, expected[i].parents, expected[i].plain))
          << "round " << round << ", offer " << i;
    }
  }
}

TEST(MenuOffers, AMenuThatDoesNotOpenOffersNothing) {
  std::mt19937 random(7);
  auto e = Generated(random, 20);
  e.opens = false;
  EXPECT_TRUE(WithheldOf(e).empty());
  EXPECT_TRUE(OffersOf(e).available.empty());
}

}  // namespace
}  // namespace kw::explain
