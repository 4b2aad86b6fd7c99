#include "search/quick_search.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace kw::search {
namespace {

constexpr std::array<char, 256> MakeFolding() {
  std::array<char, 256> fold{};
  for (int i = 0; i < 256; ++i) fold[static_cast<std::size_t>(i)] = static_cast<char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) fold[static_cast<std::size_t>(c)] = static_cast<char>(c - 'A' + 'a');
  // Latin-1 letters with accents, upper case from 0xC0 and lower case from 0xE0 alike.
  constexpr std::string_view kBase = "aaaaaaaceeeeiiiidnooooo_ouuuuyt";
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

constexpr bool WordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

// One bit per letter and digit, the other characters shared out over the rest.
constexpr std::uint64_t Bit(char folded) {
  const auto u = static_cast<unsigned char>(folded);
  if (u >= 'a' && u <= 'z') return std::uint64_t{1} << (u - 'a');
  if (u >= '0' && u <= '9') return std::uint64_t{1} << (26 + u - '0');
  return std::uint64_t{1} << (36 + u % 28);
}

// Whether a word of a text (`size` characters at `word`) equals the typed word `w`
// (`whole`) or starts with it. A typed word is never empty: its first letter is
// compared before the rest.
inline bool Fits(const char* word, std::size_t size, const std::string& w, bool whole) {
  return (whole ? size == w.size() : size >= w.size()) && word[0] == w[0] &&
         std::memcmp(word + 1, w.data() + 1, w.size() - 1) == 0;
}

// Each typed word on a word of the text, in order, the first that fits each time: whole
// words when `whole`, else word starts. Calls `mark(start, length)` for each.
template <class Mark>
bool WordsInOrder(const std::vector<std::string>& typed, std::string_view folded, const auto* words,
                  std::size_t wordCount, bool whole, Mark mark) {
  std::size_t next = 0;
  for (const auto& w : typed) {
    for (;; ++next) {
      if (next == wordCount) return false;
      if (Fits(folded.data() + words[next].start, words[next].size, w, whole)) break;
    }
    mark(words[next].start, w.size());
    ++next;
  }
  return true;
}

// The letters in order in the text, the first place each time: calls `mark(at)` for each.
template <class Mark>
bool LettersInOrder(std::string_view letters, std::string_view folded, Mark mark) {
  std::size_t at = 0;
  for (const char c : letters) {
    const auto found = folded.find(c, at);
    if (found == std::string_view::npos) return false;
    mark(found);
    at = found + 1;
  }
  return true;
}

struct Span {
  std::uint32_t start;
  std::uint32_t size;
};

// What a row's text must be to be the last part of a path of the recent list (the whole
// path, or what follows one of its 0x1F): of one of those sizes, with the same mask of
// characters. A row that is neither is in none of the paths, and its text is not read
// to find out.
class RecentEnds {
 public:
  explicit RecentEnds(const std::vector<std::string>& recent) {
    for (const std::string_view r : recent) {
      for (std::size_t from = 0;;) {
        const std::string_view last = r.substr(from);
        std::uint64_t mask = 0;
        for (const char c : last) mask |= Bit(kFolding[static_cast<unsigned char>(c)]);
        ends_.push_back({last.size(), mask});
        if (last.size() < kSizes) sizes_.set(last.size());
        const std::size_t separator = r.find('\x1F', from);
        if (separator == std::string_view::npos) break;
        from = separator + 1;
      }
    }
  }
  bool Possible(std::size_t size, std::uint64_t mask) const {
    if (size < kSizes && !sizes_.test(size)) return false;
    return std::any_of(ends_.begin(), ends_.end(), [&](const End& e) { return e.size == size && e.mask == mask; });
  }

 private:
  struct End {
    std::size_t size;
    std::uint64_t mask;
  };
  static constexpr std::size_t kSizes = 256;
  std::vector<End> ends_;
  std::bitset<kSizes> sizes_;
};

template <class Add>
void SplitWords(std::string_view folded, std::uint32_t offset, Add add) {
  for (std::size_t p = 0; p < folded.size();) {
    if (!WordChar(folded[p])) {
      ++p;
      continue;
    }
    std::size_t end = p;
    while (end < folded.size() && WordChar(folded[end])) ++end;
    add(offset + static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(end - p));
    p = end;
  }
}

}  // namespace

char Fold(char c) { return kFolding[static_cast<unsigned char>(c)]; }

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Fold(c);
  return out;
}

QuickQuery::QuickQuery(std::string_view typed) {
  const std::string folded = Folded(typed);
  for (std::size_t p = 0; p < folded.size();) {
    if (folded[p] == ' ') {
      ++p;
      continue;
    }
    const std::size_t end = std::min(folded.find(' ', p), folded.size());
    words_.emplace_back(folded.substr(p, end - p));
    letters_ += words_.back();
    p = end;
  }
  for (const char c : letters_) mask_ |= Bit(c);
}

bool MatchesText(const QuickQuery& query, std::string_view text, bool letters) {
  if (query.Empty()) return false;
  const std::string folded = Folded(text);
  std::uint64_t mask = 0;
  for (const char c : folded) mask |= Bit(c);
  if ((mask & query.mask_) != query.mask_) return false;
  std::vector<Span> words;
  SplitWords(folded, 0, [&words](std::uint32_t start, std::uint32_t size) { words.push_back({start, size}); });
  const auto none = [](auto...) {};
  return WordsInOrder(query.words_, folded, words.data(), words.size(), false, none) ||
         (letters && LettersInOrder(query.letters_, folded, none));
}

void QuickSearch::BeginRows(std::size_t count, std::size_t bytes) {
  next_ = 0;
  changed_ = false;
  keys_.reserve(count);
  places_.reserve(count);
  texts_.reserve(bytes);
  folded_.reserve(bytes);
  // About three words a row: enough that the list grows once or not at all.
  wordList_.reserve(count * 3);
}

void QuickSearch::CutAt(std::size_t row) {
  if (row < keys_.size()) {
    const Key& first = keys_[row];
    texts_.resize(first.begin);
    folded_.resize(first.begin);
    wordList_.resize(first.words);
    keys_.resize(row);
    places_.resize(row);
  }
  // The open rows above: the row before and its parents.
  open_.clear();
  for (auto p = static_cast<std::int32_t>(row) - 1; p >= 0; p = places_[static_cast<std::size_t>(p)].parent) {
    open_.push_back(p);
  }
  std::reverse(open_.begin(), open_.end());
}

void QuickSearch::AddRow(RowText row) {
  const std::int32_t depth = std::max(1, std::abs(row.level));
  if (!changed_) {
    if (next_ < keys_.size()) {
      const Key& had = keys_[next_];
      if (places_[next_].depth == depth && had.size == row.text.size() &&
          std::memcmp(texts_.data() + had.begin, row.text.data(), row.text.size()) == 0) {
        ++next_;
        return;
      }
    }
    changed_ = true;
    CutAt(next_);
  }
  Key r;
  r.begin = static_cast<std::uint32_t>(texts_.size());
  r.size = static_cast<std::uint32_t>(row.text.size());
  r.words = static_cast<std::uint32_t>(wordList_.size());
  texts_.append(row.text);
  folded_.resize(folded_.size() + row.text.size());
  char* out = folded_.data() + r.begin;
  for (std::size_t i = 0; i < row.text.size(); ++i) {
    out[i] = Fold(row.text[i]);
    r.mask |= Bit(out[i]);
  }
  SplitWords(std::string_view(folded_).substr(r.begin), r.begin, [this](std::uint32_t start, std::uint32_t size) {
    wordList_.push_back({start, size});
  });
  r.wordCount = static_cast<std::uint32_t>(wordList_.size()) - r.words;
  while (!open_.empty() && places_[static_cast<std::size_t>(open_.back())].depth >= depth) open_.pop_back();
  Place place;
  place.parent = open_.empty() ? -1 : open_.back();
  place.depth = depth;
  open_.push_back(static_cast<std::int32_t>(keys_.size()));
  keys_.push_back(r);
  places_.push_back(place);
  ++next_;
}

bool QuickSearch::EndRows() {
  if (!changed_ && next_ < keys_.size()) {
    CutAt(next_);
    changed_ = true;
  }
  open_.clear();
  return changed_;
}

std::string_view QuickSearch::Text(int row) const {
  const Key& r = keys_[static_cast<std::size_t>(row)];
  return std::string_view(texts_).substr(r.begin, r.size);
}

bool QuickSearch::Matches(const Key& key, const QuickQuery& query, QuickMatch& kind) const {
  // One pass over the row's words follows both ways of matching the typed words at
  // once: each typed word on the first word after the last one matched that it starts
  // (word starts), and that it equals (whole words). Whole words are word starts too.
  const char* folded = folded_.data();
  const Word* words = wordList_.data() + key.words;
  const auto& typed = query.words_;
  std::size_t starts = 0, whole = 0;  // typed words matched each way
  for (std::size_t k = 0; k < key.wordCount; ++k) {
    const char* word = folded + words[k].start;
    if (starts < typed.size() && Fits(word, words[k].size, typed[starts], false)) ++starts;
    if (Fits(word, words[k].size, typed[whole], true) && ++whole == typed.size()) {
      kind = QuickMatch::WholeWords;
      return true;
    }
  }
  if (starts == typed.size()) {
    kind = QuickMatch::WordStarts;
    return true;
  }
  kind = QuickMatch::Letters;
  return LettersInOrder(query.letters_, std::string_view(folded + key.begin, key.size), [](std::size_t) {});
}

std::vector<int> QuickSearch::Marked(const Key& row, const QuickQuery& query, QuickMatch kind) const {
  std::vector<int> marked;
  marked.reserve(query.letters_.size());
  const std::string_view folded(folded_);
  if (kind == QuickMatch::Letters) {
    LettersInOrder(query.letters_, folded.substr(row.begin, row.size),
                   [&marked](std::size_t at) { marked.push_back(static_cast<int>(at)); });
  } else {
    WordsInOrder(query.words_, folded, wordList_.data() + row.words, row.wordCount, kind == QuickMatch::WholeWords,
                 [&](std::uint32_t start, std::size_t size) {
                   for (std::size_t k = 0; k < size; ++k) marked.push_back(static_cast<int>(start - row.begin + k));
                 });
  }
  return marked;
}

int QuickSearch::RecentPlace(int row, const std::vector<std::string>& recent) const {
  // A path ends with the row's own text: only a row with the text of a path's last part
  // has its path made and compared.
  const std::string_view text = Text(row);
  std::string path;
  for (std::size_t i = 0; i < recent.size(); ++i) {
    const std::string_view r = recent[i];
    if (!r.ends_with(text)) continue;
    if (r.size() > text.size() && r[r.size() - text.size() - 1] != '\x1F') continue;
    if (path.empty()) path = Path(row);
    if (r == path) return static_cast<int>(i);
  }
  return -1;
}

std::vector<QuickResult> QuickSearch::Find(std::string_view query, const std::vector<std::string>& recent,
                                           std::size_t limit) const {
  const QuickQuery q(query);
  struct Hit {
    int recent;
    QuickMatch kind;
    int row;
  };
  std::vector<Hit> hits;
  const RecentEnds ends(recent);
  const auto recentPlace = [&](int i) {
    const Key& k = keys_[static_cast<std::size_t>(i)];
    return recent.empty() || !ends.Possible(k.size, k.mask) ? -1 : RecentPlace(i, recent);
  };
  if (q.Empty()) {
    if (recent.empty()) return {};
    for (int i = 0; i < Size(); ++i) {
      if (const int place = recentPlace(i); place >= 0) hits.push_back({place, QuickMatch::Letters, i});
    }
  } else {
    // The rows whose mask holds every typed character, from the keys in one pass; the
    // words and text of each are asked for from memory when its key is read and read a
    // few such rows later, so that fetching them overlaps instead of waiting for each
    // row in turn.
    const auto match = [&](std::int32_t i) {
      QuickMatch kind;
      if (Matches(keys_[static_cast<std::size_t>(i)], q, kind)) {
        hits.push_back({recentPlace(i), kind, i});
      }
    };
    constexpr std::size_t kAhead = 8;
    std::array<std::int32_t, kAhead> pending{};
    std::size_t held = 0;
    const Key* keys = keys_.data();
    const std::size_t count = keys_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if ((keys[i].mask & q.mask_) != q.mask_) continue;
      __builtin_prefetch(wordList_.data() + keys[i].words);
      __builtin_prefetch(folded_.data() + keys[i].begin);
      std::int32_t& slot = pending[held % kAhead];
      if (held >= kAhead) match(slot);
      slot = static_cast<std::int32_t>(i);
      ++held;
    }
    for (std::size_t k = held > kAhead ? held - kAhead : 0; k < held; ++k) match(pending[k % kAhead]);
  }
  const auto key = [](const Hit& h) {
    return std::tuple(h.recent < 0 ? 1 : 0, h.recent, static_cast<int>(h.kind), h.row);
  };
  const std::size_t keep = std::min(limit, hits.size());
  std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keep), hits.end(),
                    [&key](const Hit& a, const Hit& b) { return key(a) < key(b); });
  std::vector<QuickResult> results;
  results.reserve(keep);
  for (std::size_t i = 0; i < keep; ++i) {
    const Hit& h = hits[i];
    QuickResult r;
    r.row = h.row;
    r.match = h.kind;
    r.recent = h.recent;
    if (!q.Empty()) r.marked = Marked(keys_[static_cast<std::size_t>(h.row)], q, h.kind);
    results.push_back(std::move(r));
  }
  return results;
}

std::vector<int> QuickSearch::Ancestors(int row) const {
  std::vector<int> chain;
  for (int p = Parent(row); p >= 0; p = Parent(p)) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::string QuickSearch::Path(int row) const {
  std::string path;
  for (const int p : Ancestors(row)) {
    path += Text(p);
    path += '\x1F';
  }
  path += Text(row);
  return path;
}

}  // namespace kw::search
