// Find with any find text, checked against the plain rule written out here on its own:
// put both texts in upper case (a-z and the accented small letters of Latin-1 to their
// capitals), cut their trailing blanks, then compare whole texts (exact) or look for the
// find text anywhere in the node text (contained). First the comparison Find uses, then
// Find itself on the real menu tree, as plain data: it must report the first matching
// row from where it starts, or the prompt when no row from there matches.
#include <array>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "tree/navigation.hpp"
#include "tree/tree_builder.hpp"

namespace {

// The small letters and their capitals, in UTF-8 as one reads them; the oracle turns them
// into Latin-1 bytes itself (each accented letter is C3 followed by its low six bits).
constexpr std::string_view kSmall = "abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ";
constexpr std::string_view kCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ";

std::string Latin1Letters(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b == 0xC3) {
      out.push_back(static_cast<char>(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

const std::array<char, 256>& CapitalOf() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) t[b] = static_cast<char>(b);
    const std::string small = Latin1Letters(kSmall);
    const std::string capital = Latin1Letters(kCapital);
    FUZZ_CHECK(small.size() == capital.size());
    for (std::size_t i = 0; i < small.size(); ++i) t[static_cast<unsigned char>(small[i])] = capital[i];
    return t;
  }();
  return table;
}

std::string Plain(std::string_view text) {
  std::string out;
  for (const char c : text) out.push_back(CapitalOf()[static_cast<unsigned char>(c)]);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool Expected(std::string_view find, std::string_view text, bool exact) {
  const std::string f = Plain(find);
  const std::string t = Plain(text);
  if (exact) return f == t;
  for (std::size_t at = 0; at + f.size() <= t.size(); ++at) {
    if (t.compare(at, f.size(), f) == 0) return true;
  }
  return false;
}

std::string ExpectedPrompt(std::string_view find) {
  std::string typed(find);
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  return "'" + typed + "' not found.\r\n\r\nContinue search from beginning?";
}

kw::tree::ProcedureData& Tree() {
  static kw::tree::ProcedureData* data = [] {
    auto* d = new kw::tree::ProcedureData;  // one tree for the whole run
    kw::tree::BuildTree(*d, {});            // the switch empty, the rights mode blank: 88 nodes
    return d;
  }();
  return *data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::fuzz::Fields fields(data, size);
  const auto flags = fields.Byte();
  const auto startRow = fields.Byte();
  const auto text = fields.Text();
  const auto find = fields.Rest();
  const bool exact = (flags & 1) != 0;

  // One matcher for several texts, as Find uses it.
  const kw::tree::FindMatcher matcher(find, exact);
  FUZZ_CHECK(matcher.Matches(text) == Expected(find, text, exact));
  FUZZ_CHECK(matcher.Matches(find));
  FUZZ_CHECK(matcher.Matches(text) == Expected(find, text, exact));
  FUZZ_CHECK(kw::tree::FindMatches(find, text, exact) == Expected(find, text, exact));

  auto& tree = Tree();
  const std::int32_t rows = tree.QPRC.Records();
  FUZZ_CHECK(rows > 0);
  tree.loc.FIND = find;
  tree.loc.EXACT = exact ? 1 : 0;
  const bool fromTop = (flags & 2) != 0;
  if (fromTop) FUZZ_CHECK(kw::tree::WrapFind(tree) == 1);
  const std::int32_t selected = startRow % (rows + 2);
  const kw::tree::ListPlace place{374, 73};
  const auto result = kw::tree::Find(tree, selected, place);
  FUZZ_CHECK(!tree.findFromTop);  // a prompt's Yes counts for one Find only

  using Outcome = kw::tree::FindResult::Outcome;
  const std::string stored(tree.loc.FIND.View());  // the text as the entry holds it
  if (!exact && Plain(stored).empty()) {
    FUZZ_CHECK(result.outcome == Outcome::Nothing);  // nothing to look for
    return 0;
  }
  const std::int32_t from = fromTop ? 1 : selected + 1;
  std::int32_t first = 0;
  for (std::int32_t row = std::max(from, 1); row <= rows && first == 0; ++row) {
    if (Expected(stored, tree.QPRC.At(row).TEXTO.View(), exact)) first = row;
  }
  if (first != 0) {
    FUZZ_CHECK(result.outcome == Outcome::Found);
    FUZZ_CHECK(result.row == first);
    FUZZ_CHECK(result.listHeight == 374 - 73 - 1);
    FUZZ_CHECK(tree.QPRC.Pointer() == first);
  } else {
    FUZZ_CHECK(result.outcome == Outcome::NotFound);
    FUZZ_CHECK(result.prompt == ExpectedPrompt(stored));
  }
  return 0;
}
