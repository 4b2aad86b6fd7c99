/*
 * Ranks rows of text against what the user types. SetRows prepares each row once: its folded text,
 * the words in it and its parent. Find folds the query the same way, has Match grade the rows,
 * puts recent ones first and cuts the list to the limit. Folding replaces byte for byte, so a
 * position marked in the folded text is the same position in the original.
 */
#include "qtview/quick_search.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace kw::qtview {
namespace {

constexpr std::array<char, 256> MakeFolding() {
  std::array<char, 256> fold{};
  for (int i = 0; i < 256; ++i) fold[static_cast<std::size_t>(i)] = static_cast<char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) fold[static_cast<std::size_t>(c)] = static_cast<char>(c - 'A' + 'a');
  // Latin-1 letters with accents, upper case from 0xC0 and lower case from 0xE0 alike.
  constexpr std::string_view kBase = "aaaaaaaceeeeiiiidnooooo_ouuuuyt";
  // Index 7, for example, folds 0xC7 and 0xE7 (Ç, ç) to "c". The loop stops before 31 because 0xDF
  // (ß) is not the upper case of 0xFF (ÿ), which is set apart below.
  for (int i = 0; i < 31; ++i) {
    const char base = kBase[static_cast<std::size_t>(i)];
    if (base == '_' || base == 't') continue;  // × ÷, Þ þ stay as they are
    fold[static_cast<std::size_t>(0xC0 + i)] = base;
    fold[static_cast<std::size_t>(0xE0 + i)] = base;
  }
  fold[0xFF] = 'y';
  return fold;
}

constexpr std::array<char, 256> kFolding = MakeFolding();

// Expects folded text: an upper-case ASCII letter would count as a separator. Bytes from 0x80 up
// count as part of a word.
bool WordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

std::string FoldAll(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = QuickSearch::Fold(c);
  return out;
}

}  // namespace

// Without the cast a char above 0x7F could be negative and index before the table.
char QuickSearch::Fold(char c) { return kFolding[static_cast<unsigned char>(c)]; }

void QuickSearch::SetRows(const std::vector<ListRow>& rows) {
  rows_.clear();
  rows_.reserve(rows.size());
  std::vector<int> open;  // the chain of rows above, one per depth
  // The sign of a level plays no part in the depth, and level 0 counts as 1.
  const auto depth = [&rows](std::size_t i) { return std::max(1, std::abs(rows[i].level)); };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row row;
    row.text = rows[i].text;
    row.folded = FoldAll(row.text);
    for (std::size_t p = 0; p < row.folded.size();) {
      if (!WordChar(row.folded[p])) {
        ++p;
        continue;
      }
      std::size_t end = p;
      while (end < row.folded.size() && WordChar(row.folded[end])) ++end;
      row.words.emplace_back(static_cast<int>(p), static_cast<int>(end - p));
      p = end;
    }
    while (!open.empty() && depth(static_cast<std::size_t>(open.back())) >= depth(i)) open.pop_back();
    // With the rows as deep or deeper popped, the last one left is the nearest shallower row
    // above. For levels 1, 2, -3, 2 the parents are -1, 0, 1, 0.
    row.parent = open.empty() ? -1 : open.back();
    open.push_back(static_cast<int>(i));
    rows_.push_back(std::move(row));
  }
}

// Tries the strictest fit first and fills the result only on success. For "ab ar" on "abrir
// archivo" the whole-word pass fails, then the word starts mark 0, 1, 6 and 7.
bool QuickSearch::Match(const Row& row, const std::vector<std::string>& words, const std::string& letters,
                        QuickResult& result) const {
  // Each typed word on a word of the text, in order: whole words, else word starts.
  for (const bool whole : {true, false}) {
    std::vector<int> marked;
    std::size_t next = 0;
    bool all = true;
    for (const auto& w : words) {
      bool found = false;
      for (; next < row.words.size(); ++next) {
        const auto [start, length] = row.words[next];
        const std::string_view word(row.folded.data() + start, static_cast<std::size_t>(length));
        if (whole ? word == w : word.starts_with(w)) {
          for (int k = 0; k < static_cast<int>(w.size()); ++k) marked.push_back(start + k);
          // Moves past the word just used, so that two typed words cannot share one word of the
          // text.
          ++next;
          found = true;
          break;
        }
      }
      if (!found) {
        all = false;
        break;
      }
    }
    if (all) {
      result.match = whole ? QuickMatch::WholeWords : QuickMatch::WordStarts;
      result.marked = std::move(marked);
      return true;
    }
  }
  // The letters in order anywhere in the text.
  std::vector<int> marked;
  std::size_t at = 0;
  for (const char c : letters) {
    // Taking the earliest place for each letter leaves the most text for the rest, so a fit is
    // found if there is one.
    const auto found = row.folded.find(c, at);
    if (found == std::string::npos) return false;
    marked.push_back(static_cast<int>(found));
    at = found + 1;
  }
  result.match = QuickMatch::Letters;
  result.marked = std::move(marked);
  return true;
}

std::vector<QuickResult> QuickSearch::Find(std::string_view query, const std::vector<std::string>& recent,
                                           std::size_t limit) const {
  const std::string folded = FoldAll(query);
  std::vector<std::string> words;
  std::string letters;
  for (std::size_t p = 0; p < folded.size();) {
    // Only spaces split the query, while punctuation splits the rows too: a typed "a.b" can
    // therefore fit by its letters alone.
    if (folded[p] == ' ') {
      ++p;
      continue;
    }
    // The last word has no space after it; the minimum turns npos into the end of the text.
    const std::size_t end = std::min(folded.find(' ', p), folded.size());
    words.emplace_back(folded.substr(p, end - p));
    letters += words.back();
    p = end;
  }
  const auto recentPlace = [&](int row) -> int {
    if (recent.empty()) return -1;
    const std::string path = Path(row);
    const auto it = std::find(recent.begin(), recent.end(), path);
    return it == recent.end() ? -1 : static_cast<int>(it - recent.begin());
  };

  std::vector<QuickResult> results;
  for (int i = 0; i < Size(); ++i) {
    QuickResult r;
    r.row = i;
    // With nothing typed, or spaces alone, the recent rows are the whole answer.
    if (words.empty()) {
      r.recent = recentPlace(i);
      if (r.recent >= 0) results.push_back(std::move(r));
      continue;
    }
    if (!Match(rows_[static_cast<std::size_t>(i)], words, letters, r)) continue;
    r.recent = recentPlace(i);
    results.push_back(std::move(r));
  }
  const auto key = [](const QuickResult& r) {
    // Recent rows lead in the order of the recent list, however loosely they match; the others go
    // by kind of match, then by row, which makes the order definite.
    return std::tuple(r.recent < 0 ? 1 : 0, r.recent, static_cast<int>(r.match), r.row);
  };
  const std::size_t keep = std::min(limit, results.size());
  // Sorts only the part that is kept, which matters when a short query matches many rows.
  std::partial_sort(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(keep), results.end(),
                    [&key](const QuickResult& a, const QuickResult& b) { return key(a) < key(b); });
  results.resize(keep);
  return results;
}

std::vector<int> QuickSearch::Ancestors(int row) const {
  std::vector<int> chain;
  // Needs a valid row index. A parent stands above its child, so the climb ends at -1; it runs
  // from the nearest up, hence the reversal.
  for (int p = rows_[static_cast<std::size_t>(row)].parent; p >= 0; p = rows_[static_cast<std::size_t>(p)].parent) {
    chain.push_back(p);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Joins the original texts from the outermost row down. The entries of the recent list must have
// this exact form, accents and case included, to be recognised; rows with equal paths share one
// place there.
std::string QuickSearch::Path(int row) const {
  std::string path;
  for (const int p : Ancestors(row)) {
    path += rows_[static_cast<std::size_t>(p)].text;
    path += '\x1F';
  }
  path += rows_[static_cast<std::size_t>(row)].text;
  return path;
}

}  // namespace kw::qtview
