// Quick search over the rows a tree list holds (those inside closed branches too): a few
// letters, in any case and without accents, find any node. Every typed word must match
// the start of a word of the node's text, in order; failing that, the typed letters must
// appear in the text in order (a weaker match). Results come ranked: the nodes the user
// started recently first (newest first), then whole-word matches, then word starts, then
// letters in order, then the tree's own order.
// Texts are Latin-1, as the rows hold them. Pure data: any thread, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/bindings.hpp"

namespace kw::qtview {

enum class QuickMatch : std::uint8_t { WholeWords, WordStarts, Letters };

struct QuickResult {
  int row = 0;                 // flat row, from 0
  QuickMatch match = QuickMatch::Letters;
  int recent = -1;             // place in the recent list, -1 when not recent
  std::vector<int> marked;     // the matched characters of the row's text
};

class QuickSearch {
 public:
  // Takes the rows' texts and their tree shape (the depth of each row is the absolute
  // value of its level).
  void SetRows(const std::vector<ListRow>& rows);

  // The ranked results for `query` (Latin-1), at most `limit`. `recent` holds the paths
  // (Path) of the nodes started last, newest first. An empty query gives the recent
  // nodes that the rows still hold.
  std::vector<QuickResult> Find(std::string_view query, const std::vector<std::string>& recent,
                                std::size_t limit = 50) const;

  // The texts from the top row down to `row`, joined by "\x1F" (Latin-1): what
  // identifies a node in the recent list.
  std::string Path(int row) const;
  // The rows above `row`, the nearest last.
  std::vector<int> Ancestors(int row) const;
  const std::string& Text(int row) const { return rows_[static_cast<std::size_t>(row)].text; }
  int Size() const { return static_cast<int>(rows_.size()); }

  // Upper and lower case alike, accents dropped ("Ñ" and "ñ" become "n"): one Latin-1
  // character for one, so positions stay.
  static char Fold(char c);

 private:
  struct Row {
    std::string text;
    std::string folded;
    std::vector<std::pair<int, int>> words;  // start and length of each word
    int parent = -1;
  };
  bool Match(const Row& row, const std::vector<std::string>& words, const std::string& letters,
             QuickResult& result) const;

  std::vector<Row> rows_;
};

}  // namespace kw::qtview
