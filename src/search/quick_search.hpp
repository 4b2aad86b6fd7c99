// Quick search over the rows of a tree (those inside closed branches too): a few letters,
// in any case and without accents, find any node. Every typed word must match the start
// of a word of the node's text, in order; failing that, the typed letters must appear in
// the text in order (a weaker match). Results come ranked: the nodes the user started
// recently first (newest first), then whole-word matches, then word starts, then letters
// in order, then the tree's own order.
//
// The rows are indexed once and kept while they stay the same: all the texts, folded,
// lie in one buffer and the starts and lengths of their words in another, and each row
// holds a mask of the characters it contains, in a list of its own with where its text
// and words lie: a search reads that list from end to end and the texts and words only
// of the rows that hold every typed character. Setting the same rows again costs one
// comparison per row; rows changed from some row on are indexed again from there.
// Texts are Latin-1. Plain data: any thread, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw::search {

enum class QuickMatch : std::uint8_t { WholeWords, WordStarts, Letters };

struct QuickResult {
  int row = 0;  // from 0
  QuickMatch match = QuickMatch::Letters;
  int recent = -1;          // place in the recent list, -1 when not recent
  std::vector<int> marked;  // the matched characters of the row's text, in order
};

// One row as the tree holds it: its text and its level (the depth is the level's absolute
// value, at least 1; the sign, whether the branch is open, does not matter here).
struct RowText {
  std::string_view text;
  int level = 1;
};

// Upper and lower case alike, accents dropped ("Ñ" and "ñ" become "n"): one Latin-1
// character for one, so positions stay.
char Fold(char c);
std::string Folded(std::string_view text);

// A typed text taken apart once: its words, folded, and what a text must contain.
class QuickQuery {
 public:
  explicit QuickQuery(std::string_view typed);
  bool Empty() const { return words_.empty(); }

 private:
  friend class QuickSearch;
  friend bool MatchesText(const QuickQuery& query, std::string_view text, bool letters);
  std::vector<std::string> words_;
  std::string letters_;  // the words without their blanks
  std::uint64_t mask_ = 0;
};

// Whether `text` (Latin-1) matches `query` as a quick-search row would: by its words, or
// with `letters` also by the typed letters in order. An empty query matches nothing.
bool MatchesText(const QuickQuery& query, std::string_view text, bool letters);

class QuickSearch {
 public:
  // Takes `count` rows from the top, row i as `rowAt(i)` gives it (a RowText). Returns
  // whether anything changed; rows the same as those indexed are not indexed again.
  template <class RowAt>
  bool SetRows(std::size_t count, RowAt rowAt) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) bytes += rowAt(i).text.size();
    BeginRows(count, bytes);
    for (std::size_t i = 0; i < count; ++i) AddRow(rowAt(i));
    return EndRows();
  }

  // The ranked results for `query` (Latin-1), at most `limit`. `recent` holds the paths
  // (Path) of the nodes started last, newest first. An empty query gives the recent
  // nodes that the rows still hold.
  std::vector<QuickResult> Find(std::string_view query, const std::vector<std::string>& recent,
                                std::size_t limit = 50) const;

  // The texts from the top row down to `row`, joined by "\x1F" (Latin-1): what
  // identifies a node in the recent list.
  std::string Path(int row) const;
  // The rows above `row`, the top first.
  std::vector<int> Ancestors(int row) const;
  int Parent(int row) const { return places_[static_cast<std::size_t>(row)].parent; }
  std::string_view Text(int row) const;
  int Size() const { return static_cast<int>(keys_.size()); }

 private:
  // What a search reads of every row.
  struct Key {
    std::uint64_t mask = 0;   // the characters the folded text holds, one bit per class
    std::uint32_t begin = 0;  // in texts_ and folded_
    std::uint32_t size = 0;
    std::uint32_t words = 0;  // the first of its words in wordList_
    std::uint32_t wordCount = 0;
  };
  struct Word {
    std::uint32_t start = 0;  // in folded_
    std::uint32_t size = 0;
  };
  // Where the row lies in the tree.
  struct Place {
    std::int32_t parent = -1;
    std::int32_t depth = 1;
  };

  void BeginRows(std::size_t count, std::size_t bytes);
  void AddRow(RowText row);
  bool EndRows();
  void CutAt(std::size_t row);
  // The kind of match of a row for `query`, or false; the characters it marks.
  bool Matches(const Key& key, const QuickQuery& query, QuickMatch& kind) const;
  std::vector<int> Marked(const Key& key, const QuickQuery& query, QuickMatch kind) const;
  int RecentPlace(int row, const std::vector<std::string>& recent) const;

  std::vector<Key> keys_;
  std::vector<Place> places_;
  std::string texts_;   // every row's text, one after another
  std::string folded_;  // the same, folded
  std::vector<Word> wordList_;
  // While rows are being set: the next row, whether one differed, the open rows above.
  std::size_t next_ = 0;
  bool changed_ = false;
  std::vector<std::int32_t> open_;
};

}  // namespace kw::search
