// The quick search's rule written out on its own, as plainly as it reads, for the fuzz
// target and the agreement test to hold the library to:
// - both texts folded: A-Z to a-z, each accented Latin-1 letter to its letter without
//   the accent (Ñ ñ to n, Ç ç to c, Ý ý ÿ to y, Ð ð to d, Æ æ to a, Ø ø to o), the rest
//   (× ÷ Þ þ ß, digits, signs) as it is;
// - the typed text is cut at its blanks into words; a row's words are its longest runs
//   of digits, a-z and bytes from 0x80;
// - a row matches by whole words when the typed words are words of the row in the same
//   order, by word starts when each typed word begins a word of the row in that order,
//   by letters when the typed letters (blanks left out) appear in the row in order;
// - with nothing typed only the recent rows are listed;
// - recent rows first by their place in the recent list, then whole words, word starts,
//   letters, then the tree's order; a row is recent when its path (the texts from the top
//   row down to it, joined by 0x1F) is in the recent list.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kw::rule {

inline char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u - 'A' + 'a');
  if (u < 0xC0 || u == 0xDF) return c;  // ß stays
  if (u == 0xFF) return 'y';
  const unsigned low = u >= 0xE0 ? u - 0xE0 : u - 0xC0;
  // À..Þ and à..þ, by their place from 0xC0 / 0xE0.
  static constexpr std::string_view kLetters = "aaaaaaaceeeeiiiidnooooo?ouuuuy?";
  const char base = kLetters[low];
  return base == '?' ? c : base;
}

inline std::string Folded(std::string_view text) {
  std::string out;
  for (const char c : text) out.push_back(Fold(c));
  return out;
}

inline bool InWord(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

inline std::vector<std::string> WordsOf(std::string_view folded, bool typed) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : folded) {
    if (typed ? c != ' ' : InWord(c)) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Whether `typed` can be laid on `words` in order, each by `fits`: tried every way.
template <class Fits>
bool InOrder(const std::vector<std::string>& typed, std::size_t t, const std::vector<std::string>& words, std::size_t w,
             Fits fits) {
  if (t == typed.size()) return true;
  for (std::size_t k = w; k < words.size(); ++k) {
    if (fits(words[k], typed[t]) && InOrder(typed, t + 1, words, k + 1, fits)) return true;
  }
  return false;
}

inline bool Subsequence(std::string_view letters, std::string_view text) {
  std::size_t at = 0;
  for (const char c : text) {
    if (at < letters.size() && letters[at] == c) ++at;
  }
  return at == letters.size();
}

struct Ranked {
  int row;
  int kind;    // 0 whole words, 1 word starts, 2 letters
  int recent;  // place in the recent list, -1 when not recent
};

// Each row's path: the nearest row above that lies less deep (`depths`, from 1), and so
// on up, from the top down.
inline std::vector<std::string> Paths(const std::vector<std::string>& texts, const std::vector<int>& depths) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::vector<std::size_t> chain{i};
    for (std::size_t k = i; k-- > 0;) {
      if (depths[k] < depths[chain.back()]) chain.push_back(k);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (it != chain.rbegin()) path += '\x1F';
      path += texts[*it];
    }
    paths.push_back(path);
  }
  return paths;
}

// The rows' `texts` and `paths` from the top; at most `limit` results.
inline std::vector<Ranked> Find(const std::vector<std::string>& texts, const std::vector<std::string>& paths,
                                std::string_view query, const std::vector<std::string>& recent, std::size_t limit) {
  const auto typed = WordsOf(Folded(query), true);
  std::string letters;
  for (const auto& w : typed) letters += w;
  std::vector<Ranked> found;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& path = paths[i];
    int place = -1;
    for (std::size_t r = 0; r < recent.size() && place < 0; ++r) {
      if (recent[r] == path) place = static_cast<int>(r);
    }
    int kind = -1;
    if (typed.empty()) {
      if (place >= 0) kind = 2;  // the kind does not rank recent rows against each other
    } else {
      const std::string folded = Folded(texts[i]);
      const auto words = WordsOf(folded, false);
      if (InOrder(typed, 0, words, 0, [](const std::string& w, const std::string& t) { return w == t; })) {
        kind = 0;
      } else if (InOrder(typed, 0, words, 0,
                         [](const std::string& w, const std::string& t) { return w.compare(0, t.size(), t) == 0; })) {
        kind = 1;
      } else if (Subsequence(letters, folded)) {
        kind = 2;
      }
    }
    if (kind >= 0) found.push_back({static_cast<int>(i), kind, place});
  }
  std::stable_sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
    return std::tuple(a.recent < 0, a.recent, a.kind) < std::tuple(b.recent < 0, b.recent, b.kind);
  });
  if (found.size() > limit) found.resize(limit);
  return found;
}

}  // namespace kw::rule
