// The quick search with any rows, any typed text and any recent list, held to its rule
// written out on its own (quick_search_rule.hpp): the same rows ranked in the same order,
// matched the same way, the marked letters the typed ones in order. The rows are set
// twice, the second time with rows the input changes, as a window's rows change between
// two openings: what was kept of the first setting answers as rows given afresh.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "quick_search_rule.hpp"
#include "search/quick_search.hpp"

namespace {

struct Rows {
  std::vector<std::string> texts;
  std::vector<int> levels;
};

// Lines, each a level byte (its value from -4 to 4) then the text.
Rows RowsOf(std::string_view bytes) {
  Rows rows;
  while (!bytes.empty() && rows.texts.size() < 64) {
    const auto end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    const int level = line.empty() ? 1 : static_cast<int>(static_cast<unsigned char>(line[0]) % 9) - 4;
    rows.levels.push_back(level);
    rows.texts.emplace_back(line.empty() ? line : line.substr(1));
  }
  return rows;
}

void Set(kw::search::QuickSearch& search, const Rows& rows) {
  search.SetRows(rows.texts.size(), [&rows](std::size_t i) {
    return kw::search::RowText{rows.texts[i], rows.levels[i]};
  });
}

void Check(const kw::search::QuickSearch& search, const Rows& rows, std::string_view query,
           const std::vector<std::string>& recent, std::size_t limit) {
  std::vector<int> depths;
  for (const int level : rows.levels) depths.push_back(std::max(1, std::abs(level)));
  const auto paths = kw::rule::Paths(rows.texts, depths);
  FUZZ_CHECK(search.Size() == static_cast<int>(rows.texts.size()));
  for (int i = 0; i < search.Size(); ++i) FUZZ_CHECK(search.Path(i) == paths[static_cast<std::size_t>(i)]);
  const auto want = kw::rule::Find(rows.texts, paths, query, recent, limit);
  const auto got = search.Find(query, recent, limit);
  FUZZ_CHECK(got.size() == want.size());
  std::string typed;
  for (const auto& w : kw::rule::WordsOf(kw::rule::Folded(query), true)) typed += w;
  for (std::size_t i = 0; i < got.size(); ++i) {
    FUZZ_CHECK(got[i].row == want[i].row);
    FUZZ_CHECK(got[i].recent == want[i].recent);
    if (typed.empty()) {
      FUZZ_CHECK(got[i].marked.empty());
      continue;
    }
    FUZZ_CHECK(static_cast<int>(got[i].match) == want[i].kind);
    const std::string folded = kw::rule::Folded(rows.texts[static_cast<std::size_t>(got[i].row)]);
    std::string marked;
    int last = -1;
    for (const int at : got[i].marked) {
      FUZZ_CHECK(at > last && at < static_cast<int>(folded.size()));
      marked += folded[static_cast<std::size_t>(at)];
      last = at;
    }
    FUZZ_CHECK(marked == typed);
  }
  // One text matched alone, as the explanation's filter matches it.
  const kw::search::QuickQuery q(query);
  for (std::size_t i = 0; i < rows.texts.size(); ++i) {
    bool byWords = false, byLetters = false;
    for (const auto& r : kw::rule::Find({rows.texts[i]}, {rows.texts[i]}, query, {}, 1)) {
      byWords = r.kind < 2;
      byLetters = true;
    }
    FUZZ_CHECK(kw::search::MatchesText(q, rows.texts[i], false) == byWords);
    FUZZ_CHECK(kw::search::MatchesText(q, rows.texts[i], true) == byLetters);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::fuzz::Fields fields(data, size);
  const std::size_t limit = 1 + fields.Byte() % 70;
  const auto picks = fields.Text();  // which rows' paths are recent, one byte each
  const auto query = fields.Text();
  const auto first = RowsOf(fields.Text());
  const auto second = RowsOf(fields.Rest());

  kw::search::QuickSearch search;
  for (const Rows* rows : {&first, &second}) {
    Set(search, *rows);
    std::vector<std::string> recent;
    for (const char p : picks) {
      const auto at = static_cast<unsigned char>(p);
      if (rows->texts.empty() || recent.size() >= 20) break;
      recent.push_back(at == 0xFF ? std::string("\x1F") : search.Path(static_cast<int>(at % rows->texts.size())));
    }
    Check(search, *rows, query, recent, limit);
  }
  return 0;
}
