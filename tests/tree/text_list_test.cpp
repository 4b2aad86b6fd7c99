// The text list that the build's last steps make from whatever the node queue holds:
// each distinct text once, as the list's record keeps it, in Latin-1 byte order; for a
// small tree and for large ones (the build splits a very long run of texts by a byte
// first, orders a long run a byte at a time, a short one by comparing them), which must
// come out the same. Plain data: no thread,
// no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tree/tree_builder.hpp"

namespace kw::tree {
namespace {

// Distinct node texts that the list's record keeps in different ways: cut at 99
// characters (two texts alike up to there are one entry), cut at a zero byte, accented
// capitals that sort after every plain letter, case kept apart.
std::vector<std::string> DistinctTexts(std::size_t count) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; texts.size() < count; ++i) {
    switch (i % 6) {
      case 0:
        texts.push_back("Nodo " + std::to_string(i));
        break;
      case 1:
        texts.push_back("nodo " + std::to_string(i));
        break;
      case 2:
        texts.push_back("\xC1rbol " + std::to_string(i));
        break;  // Árbol
      case 3:
        texts.push_back(std::string(98, 'L') + std::to_string(i % 10) + "-cola" + std::to_string(i));
        break;
      case 4:  // every second one shares its visible part with the one before
        texts.push_back("Cero " + std::to_string(i / 12) + std::string(1, '\0') + "oculto" + std::to_string(i));
        break;
      default:
        texts.push_back("Z" + std::to_string(i) + "   ");
        break;  // trailing blanks count for nothing
    }
  }
  return texts;
}

// What the list must hold, from the rule: each text as the list's record keeps it (up to
// a zero byte, at most 99 characters, trailing blanks cut), once, in byte order.
std::vector<std::string> ExpectedList(const std::vector<std::string>& nodes) {
  std::set<std::string, std::less<>> kept;
  for (const auto& text : nodes) {
    std::string t = text.substr(0, text.find('\0'));
    t = t.substr(0, 99);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    kept.insert(t);
  }
  std::vector<std::string> list(kept.begin(), kept.end());
  // Byte order with bytes as unsigned: "Árbol" after "nodo".
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  }));
  return list;
}

struct ListCase {
  const char* name;
  std::size_t distinct;  // texts
  std::size_t copies;    // nodes per text
};

class TextLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(TextLists, EachTextOnceInByteOrder) {
  const auto& c = GetParam();
  const auto distinct = DistinctTexts(c.distinct);
  std::vector<std::string> nodes;
  for (std::size_t k = 0; k < c.copies; ++k) nodes.insert(nodes.end(), distinct.begin(), distinct.end());
  std::mt19937 rng(7);  // repeats far apart, not next to each other
  std::shuffle(nodes.begin(), nodes.end(), rng);

  ProcedureData data;
  for (const auto& text : nodes) {
    data.QPRC.Buffer().TEXTO = text;
    data.QPRC.Add();
  }
  FinishNodes(data);

  const auto expected = ExpectedList(nodes);
  std::vector<std::string> list;
  for (std::int32_t i = 1; i <= data.QLIST.Records(); ++i) list.push_back(data.QLIST.At(i).TEXTO.Str());
  EXPECT_EQ(list, expected);

  // The buffers end on the last node and on its text's entry of the list.
  const auto n = static_cast<std::int32_t>(nodes.size());
  EXPECT_EQ(data.QPRC.Pointer(), n);
  const auto last = ExpectedList({nodes.back()}).front();
  EXPECT_EQ(data.QLIST.Buffer().TEXTO.Str(), last);
  EXPECT_EQ(data.QLIST.Pointer(), std::find(expected.begin(), expected.end(), last) - expected.begin() + 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextLists,
                         ::testing::Values(ListCase{"SmallDistinct", 120, 1},
                                           ListCase{"SmallWithRepeats", 64, 4},        // 256 nodes
                                           ListCase{"LargeJustPastTheLimit", 257, 1},  // nothing to drop
                                           ListCase{"LargeWithRepeats", 120, 3},       // 360 nodes, 120 texts
                                           ListCase{"LargeManyRepeats", 700, 5},
                                           // runs of thousands and of a thousand: a byte at a time
                                           ListCase{"ThousandsOrderedByBytes", 6000, 2},
                                           // parts of thousands split again before they are ordered
                                           ListCase{"TensOfThousandsSplitFirst", 36000, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

// Texts that are each other's beginnings, ending on and around every eighth character
// (the list is ordered eight bytes at a time), with bytes above 127 after them.
TEST(TextListOrder, BeginningsOfEachOther) {
  std::vector<std::string> distinct;
  const std::string stem = "Existencias por Bodega y Articulo";  // 33 characters
  for (std::size_t length = 1; length <= stem.size(); ++length) {
    distinct.push_back(stem.substr(0, length));
    distinct.push_back(stem.substr(0, length) + "\xD1");  // Ñ
    distinct.push_back(stem.substr(0, length) + "!");
  }
  std::vector<std::string> nodes;
  for (int k = 0; k < 3; ++k) nodes.insert(nodes.end(), distinct.begin(), distinct.end());
  std::mt19937 rng(11);
  std::shuffle(nodes.begin(), nodes.end(), rng);
  ASSERT_GT(nodes.size(), 256u);

  ProcedureData data;
  for (const auto& text : nodes) {
    data.QPRC.Buffer().TEXTO = text;
    data.QPRC.Add();
  }
  FinishNodes(data);
  std::vector<std::string> list;
  for (std::int32_t i = 1; i <= data.QLIST.Records(); ++i) list.push_back(data.QLIST.At(i).TEXTO.Str());
  EXPECT_EQ(list, ExpectedList(nodes));
}

}  // namespace
}  // namespace kw::tree
