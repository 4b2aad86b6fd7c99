// Quick search over the real catalogue's texts: what a clerk types, without accents and
// in any case, and what comes first.
#include "search/quick_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"

namespace {

using kw::search::QuickMatch;
using kw::search::QuickSearch;
using kw::search::RowText;

struct Row {
  std::string text;
  int level = 1;
};

std::vector<Row> CatalogueRows() {
  std::vector<Row> rows;
  for (const auto& e : kw::tree::InventoryCatalogue()) rows.push_back({std::string(e.text.Clipped()), e.level});
  return rows;
}

bool Set(QuickSearch& search, const std::vector<Row>& rows) {
  return search.SetRows(rows.size(), [&rows](std::size_t i) { return RowText{rows[i].text, rows[i].level}; });
}

class QuickSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { Set(search_, CatalogueRows()); }
  // The texts of the first `n` results (UTF-8).
  std::vector<std::string> First(std::string_view query, std::size_t n, const std::vector<std::string>& recent = {}) {
    std::vector<std::string> out;
    for (const auto& r : search_.Find(kw::Latin1FromUtf8(query), recent, n)) {
      out.push_back(kw::Utf8FromLatin1(search_.Text(r.row)));
    }
    return out;
  }
  QuickSearch search_;
};

struct Query {
  const char* name;
  const char* typed;               // UTF-8
  std::vector<std::string> first;  // UTF-8
};

class QuickQueries : public QuickSearchTest, public ::testing::WithParamInterface<Query> {};

TEST_P(QuickQueries, FindTheNodesAClerkMeans) {
  const Query& q = GetParam();
  EXPECT_EQ(First(q.typed, q.first.size()), q.first) << q.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, QuickQueries,
    ::testing::Values(
        // No accents typed, accents in the text; equal matches in the tree's order.
        Query{"catalogo", "catalogo", {"Catálogo de Artículos", "Catálogo de Bodegas", "Catálogo de Artículos"}},
        // Word starts in order, across words.
        Query{"mov_inv",
              "mov inv",
              {"Movimiento de Inventarios", "Movimiento de Inventarios", "Movimientos de Inventarios"}},
        Query{"cotiz", "cotiz", {"Cotizaciones", "Cotizaciones"}},
        // Case does not matter; a word start beats letters in order.
        Query{"TRASLADO", "TRASLADO", {"Traslados de Articulos"}},
        // "ñ" folds to "n", "Á" to "a".
        Query{"enye_typed", "compañ", {"Compañías"}}, Query{"enye_folded", "diseno", {"Diseño de Informes"}},
        Query{"accent_in_query", "CATÁLOGO BOD", {"Catálogo de Bodegas"}},
        // Letters in order, the weakest match, when no word starts so.
        Query{"letters", "ctz", {"Cotizaciones", "Contabilización", "Cotizaciones"}}, Query{"nothing", "xqzw", {}}),
    [](const ::testing::TestParamInfo<Query>& test) { return std::string(test.param.name); });

TEST_F(QuickSearchTest, MatchesAreRankedWholeWordsThenWordStartsThenLetters) {
  const auto results = search_.Find("de", {}, 200);
  ASSERT_FALSE(results.empty());
  // "de" is a whole word of many texts; none of those comes after a mere word start.
  bool past = false;
  for (const auto& r : results) {
    if (r.match != QuickMatch::WholeWords) past = true;
    if (past) {
      EXPECT_NE(r.match, QuickMatch::WholeWords) << search_.Text(r.row);
    }
  }
  EXPECT_EQ(results.front().match, QuickMatch::WholeWords);
  // Letters in order mark the letters they matched.
  const auto ctz = search_.Find("ctz", {}, 1);
  ASSERT_EQ(ctz.size(), 1u);
  EXPECT_EQ(ctz.front().match, QuickMatch::Letters);
  EXPECT_EQ(ctz.front().marked, (std::vector<int>{0, 2, 4}));  // C o T i Z
}

TEST_F(QuickSearchTest, RecentNodesComeFirstNewestFirst) {
  // The two "Cotizaciones" differ by their path: the report under "Informes" was started last.
  int report = -1, procedure = -1;
  for (int i = 0; i < search_.Size(); ++i) {
    if (search_.Text(i) != "Cotizaciones") continue;
    (procedure < 0 ? procedure : report) = i;
  }
  ASSERT_GE(report, 0);
  const std::vector<std::string> recent{search_.Path(report), search_.Path(procedure)};
  const auto ranked = search_.Find("cotiz", recent, 5);
  ASSERT_GE(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].row, report);
  EXPECT_EQ(ranked[1].row, procedure);
  // A recent node is first even when another matches better.
  const auto mov = search_.Find("mov", {search_.Path(report)}, 5);
  EXPECT_EQ(First("mov", 1).front(), "Movimiento de Inventarios");
  EXPECT_TRUE(mov.empty() || mov.front().row != report);  // not a match: not shown at all
  const auto c = search_.Find("c", {search_.Path(report)}, 1);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c.front().row, report);
  // An empty query shows the recent nodes, newest first; a path no row holds is dropped.
  const auto empty = search_.Find("", {search_.Path(procedure), "Gone\x1FNode", search_.Path(report)}, 20);
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[0].row, procedure);
  EXPECT_EQ(empty[1].row, report);
  EXPECT_EQ(kw::Utf8FromLatin1(search_.Path(report)),
            "Sistema de Inventarios\x1FInformes\x1F"
            "Cotizaciones");
}

TEST_F(QuickSearchTest, ARecentRowMatchingByLettersComesBeforeAWholeWordMatch) {
  // "inventarios" is a whole word of "Movimiento de Inventarios" and only letters in
  // order of "Inventario Físico": started last, the weaker match comes first.
  int lettersOnly = -1, wholeWord = -1;
  for (const auto& r : search_.Find("inventarios", {}, 500)) {
    if (r.match == QuickMatch::WholeWords && wholeWord < 0) wholeWord = r.row;
    if (r.match == QuickMatch::Letters) lettersOnly = r.row;
  }
  ASSERT_GE(wholeWord, 0);
  ASSERT_GE(lettersOnly, 0) << "no row holds the letters of 'inventarios' only in order";
  const auto ranked = search_.Find("inventarios", {search_.Path(lettersOnly)}, 3);
  ASSERT_GE(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].row, lettersOnly);
  EXPECT_EQ(ranked[0].match, QuickMatch::Letters);
  EXPECT_EQ(ranked[0].recent, 0);
  EXPECT_EQ(ranked[1].row, wholeWord);
}

TEST(QuickSearchRows, TheSameRowsAreNotIndexedAgainAndChangedOnesAre) {
  auto rows = CatalogueRows();
  QuickSearch kept;
  EXPECT_TRUE(Set(kept, rows));
  // A branch closed (the level's sign) changes nothing the search sees.
  rows[3].level = -rows[3].level;
  EXPECT_FALSE(Set(kept, rows));
  // A text changed halfway, a row moved deeper, the last rows gone, rows added: each
  // time the same answers as a search given the rows afresh.
  const auto same = [&](const char* what) {
    QuickSearch fresh;
    Set(fresh, rows);
    ASSERT_EQ(kept.Size(), fresh.Size()) << what;
    for (int i = 0; i < fresh.Size(); ++i) {
      ASSERT_EQ(kept.Path(i), fresh.Path(i)) << what << ", row " << i;
    }
    for (const char* q : {"cotiz", "inv de", "zq", "informes", "a"}) {
      const auto a = kept.Find(q, {fresh.Path(fresh.Size() - 1)}, 200);
      const auto b = fresh.Find(q, {fresh.Path(fresh.Size() - 1)}, 200);
      ASSERT_EQ(a.size(), b.size()) << what << ", " << q;
      for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].row, b[k].row) << what << ", " << q;
        ASSERT_EQ(a[k].marked, b[k].marked) << what << ", " << q;
      }
    }
  };
  rows[40].text = "Zqueta Nueva";
  EXPECT_TRUE(Set(kept, rows));
  same("text changed");
  rows[41].level = std::abs(rows[41].level) + 1;
  EXPECT_TRUE(Set(kept, rows));
  same("row moved deeper");
  rows.resize(60);
  EXPECT_TRUE(Set(kept, rows));
  same("rows gone");
  rows.push_back({"Informes Zq", 2});
  rows.push_back({"", 3});
  EXPECT_TRUE(Set(kept, rows));
  same("rows added");
  EXPECT_FALSE(Set(kept, rows));
}

TEST(QuickSearchFold, LowerCaseWithoutAccentsOneCharacterForOne) {
  const std::string from = kw::Latin1FromUtf8("AÁÀÄÂáàäâÉéÍíÓóÚúÜüÑñÇçÝýÿZz9 ×÷ß");
  const std::string want = "aaaaaaaaaeeiioouuuunnccyyyzz9 \xD7\xF7\xDF";
  std::string got;
  for (char c : from) got += kw::search::Fold(c);
  EXPECT_EQ(got, want);
}

}  // namespace
