// The quick search held to its rule written out on its own (fuzz/quick_search_rule.hpp):
// the same rows, in the same order, matched the same way, on the real catalogue and on a
// generated tree large enough to have many rows of each kind, for the queries a clerk
// types and for queries cut from the rows themselves; and the marked letters are the
// typed ones, in order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "quick_search_rule.hpp"
#include "runtime/latin1.hpp"
#include "search/quick_search.hpp"
#include "tree/catalogue.hpp"

namespace {

using kw::search::QuickSearch;

struct Rows {
  std::vector<std::string> texts;
  std::vector<int> levels;
};

Rows Catalogue() {
  Rows rows;
  for (const auto& e : kw::tree::InventoryCatalogue()) {
    rows.texts.emplace_back(e.text.Clipped());
    rows.levels.push_back(e.level);
  }
  return rows;
}

// A tree of `count` rows made of the catalogue's words in new combinations, with
// accents, capitals and signs, some texts repeated under different parents.
Rows Generated(std::size_t count) {
  const Rows base = Catalogue();
  std::vector<std::string> words;
  for (const auto& t : base.texts) {
    for (const auto& w : kw::rule::WordsOf(t, true)) words.push_back(w);
  }
  words.push_back(kw::Latin1FromUtf8("AÑO"));
  words.push_back("(x)");
  words.push_back("c/u");
  std::mt19937 random(7);
  Rows rows;
  int depth = 1;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text;
    const int n = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < n; ++k) {
      if (k > 0) text += ' ';
      text += words[random() % words.size()];
    }
    if (random() % 10 == 0) text = base.texts[random() % base.texts.size()];
    rows.texts.push_back(text);
    rows.levels.push_back(random() % 3 == 0 ? -depth : depth);
    depth = i == 0 ? 2 : std::max(1, std::min(6, depth + static_cast<int>(random() % 3) - 1));
  }
  return rows;
}

std::vector<int> Depths(const Rows& rows) {
  std::vector<int> depths;
  for (const int level : rows.levels) depths.push_back(std::max(1, std::abs(level)));
  return depths;
}

// Queries cut from the rows: a word's start, two words' starts, scattered letters, a
// whole text in capitals.
std::vector<std::string> QueriesFrom(const Rows& rows, std::size_t n) {
  std::vector<std::string> queries{"",  " ",   "de",     "mov inv", "catalogo bod", "ctz",  "compañ",
                                   "x", "zzq", "inv de", "(x)",     "c/u",          "a b c"};
  std::mt19937 random(11);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& text = rows.texts[random() % rows.texts.size()];
    const auto words = kw::rule::WordsOf(text, true);
    if (words.empty()) continue;
    const std::string& w = words[random() % words.size()];
    switch (i % 4) {
      case 0:
        queries.push_back(w.substr(0, 1 + random() % w.size()));
        break;
      case 1:
        queries.push_back(words.front().substr(0, 3) + " " + words.back().substr(0, 2));
        break;
      case 2: {
        std::string letters;
        for (std::size_t k = 0; k < text.size(); k += 1 + random() % 3) letters += text[k] == ' ' ? 'e' : text[k];
        queries.push_back(letters.substr(0, 5));
        break;
      }
      default: {
        std::string upper = text;
        for (char& c : upper) c = kw::UpperLatin1(c);
        queries.push_back(upper);
        break;
      }
    }
  }
  return queries;
}

void ExpectAgreement(const Rows& rows, std::size_t queries, std::size_t limit) {
  QuickSearch search;
  search.SetRows(rows.texts.size(), [&rows](std::size_t i) {
    return kw::search::RowText{rows.texts[i], rows.levels[i]};
  });
  const auto paths = kw::rule::Paths(rows.texts, Depths(rows));
  // Recent: three rows' paths and one no row has.
  std::vector<std::string> recent{search.Path(static_cast<int>(rows.texts.size() / 3)), "Gone\x1FNode",
                                  search.Path(static_cast<int>(rows.texts.size() - 1)), search.Path(1)};
  for (const auto& query : QueriesFrom(rows, queries)) {
    for (const auto& r : {std::vector<std::string>{}, recent}) {
      const auto want = kw::rule::Find(rows.texts, paths, query, r, limit);
      const auto got = search.Find(query, r, limit);
      ASSERT_EQ(got.size(), want.size()) << "query '" << query << "'";
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].row, want[i].row) << "query '" << query << "', result " << i;
        ASSERT_EQ(got[i].recent, want[i].recent) << "query '" << query << "', result " << i;
        if (!query.empty() && query != " ") {
          ASSERT_EQ(static_cast<int>(got[i].match), want[i].kind) << "query '" << query << "', result " << i;
        }
        // The marked characters are the typed letters, in order, within the text.
        std::string typed;
        for (const auto& w : kw::rule::WordsOf(kw::rule::Folded(query), true)) typed += w;
        const std::string folded = kw::rule::Folded(std::string(search.Text(got[i].row)));
        std::string marked;
        int last = -1;
        for (const int at : got[i].marked) {
          ASSERT_GT(at, last) << query;
          ASSERT_LT(at, static_cast<int>(folded.size())) << query;
          marked += folded[static_cast<std::size_t>(at)];
          last = at;
        }
        ASSERT_EQ(marked, typed) << "query '" << query << "', row " << got[i].row;
      }
    }
  }
}

TEST(QuickSearchAgreement, RealCatalogue) { ExpectAgreement(Catalogue(), 400, 200); }

TEST(QuickSearchAgreement, GeneratedTree) { ExpectAgreement(Generated(3000), 150, 50); }

}  // namespace
