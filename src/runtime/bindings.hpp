// What a window's controls are bound to: a list to a queue (read through a row function
// that picks the fields the list format shows), an entry or a check box to a variable.
// Used on the thread that owns the window and the bound data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/export.hpp"
#include "runtime/record_queue.hpp"
#include "runtime/window_resource.hpp"

namespace kw {

// One row of a list as a view shows it. Text is Latin-1.
struct ListRow {
  std::string text;
  Colour normalFg = 0;
  Colour normalBg = kNoColour;
  Colour selectedFg = 0;
  Colour selectedBg = kNoColour;
  std::int32_t icon = 0;
  std::int32_t level = 1;  // tree level: depth, negative when collapsed

  bool operator==(const ListRow&) const = default;
};

class KWOMD_RUNTIME_API Binding {
 public:
  virtual ~Binding() = default;
};

class KWOMD_RUNTIME_API ListBinding : public Binding {
 public:
  virtual std::int32_t Count() const = 0;
  virtual ListRow Row(std::int32_t position) const = 0;
  // Row `position` written over `row`, whose text's room is used again: a window that
  // reads the rows to see what changed makes no text anew.
  virtual void ReadRow(std::int32_t position, ListRow& row) const { row = Row(position); }
  // The level of row `position`, for a window that knows nothing else of the row changed.
  virtual std::int32_t Level(std::int32_t position) const { return Row(position).level; }

  // What a window that keeps the rows it showed last can skip reading again. `rows` stays
  // the same only while no row has changed and no row has come or gone; `looks` only while
  // nothing but levels can have changed. Each is a value that never comes back once it has
  // moved on, or nothing when the binding cannot tell (then every row is read again).
  struct Marks {
    std::optional<std::uint64_t> rows;
    std::optional<std::uint64_t> looks;
  };
  virtual Marks Mark() const { return {}; }
  // Tree lists: the user opened or closed the branch of `position`.
  virtual void SetOpen(std::int32_t position, bool open) = 0;
};

class KWOMD_RUNTIME_API VariableBinding : public Binding {
 public:
  virtual std::string Get() const = 0;
  virtual void Set(std::string_view value) = 0;
};

// A list bound to a queue. RowOf picks the shown fields, either returning a row or
// writing them over one (ReadFn, which reuses the row's text); LevelOf gives the record's
// tree level field for opening and closing branches (nullptr for a flat list). A row is
// read from its record alone, so the queue's count of changes marks the rows.
template <class Record>
class QueueListBinding final : public ListBinding {
 public:
  using RowFn = ListRow (*)(const Record&);
  using ReadFn = void (*)(const Record&, ListRow&);
  using LevelFn = std::int32_t* (*)(Record&);

  QueueListBinding(Queue<Record>& queue, RowFn rowOf, LevelFn levelOf = nullptr)
      : queue_(queue), rowOf_(rowOf), levelOf_(levelOf) {}
  QueueListBinding(Queue<Record>& queue, ReadFn readRow, LevelFn levelOf = nullptr)
      : queue_(queue), readRow_(readRow), levelOf_(levelOf) {}

  std::int32_t Count() const override { return queue_.Records(); }
  ListRow Row(std::int32_t position) const override {
    if (rowOf_) return rowOf_(queue_.At(position));
    ListRow row;
    readRow_(queue_.At(position), row);
    return row;
  }
  void ReadRow(std::int32_t position, ListRow& row) const override {
    if (readRow_) {
      readRow_(queue_.At(position), row);
    } else {
      row = rowOf_(queue_.At(position));
    }
  }
  Marks Mark() const override { return {queue_.Changes(), queue_.Changes()}; }
  void SetOpen(std::int32_t position, bool open) override {
    if (!levelOf_ || position < 1 || position > queue_.Records()) return;
    std::int32_t& level = *levelOf_(queue_.MutableAt(position));
    const std::int32_t depth = level < 0 ? -level : level;
    level = open ? depth : -depth;
  }

 private:
  Queue<Record>& queue_;
  RowFn rowOf_ = nullptr;
  ReadFn readRow_ = nullptr;
  LevelFn levelOf_;
};

// An entry bound to a fixed text (Text<N> or CText<N>).
template <class FixedText>
class TextBinding final : public VariableBinding {
 public:
  explicit TextBinding(FixedText& text) : text_(text) {}
  std::string Get() const override { return std::string(text_.Clipped()); }
  void Set(std::string_view value) override { text_ = value; }

 private:
  FixedText& text_;
};

// A check box bound to a byte: "1" when ticked, "0" when not.
class KWOMD_RUNTIME_API ByteBinding final : public VariableBinding {
 public:
  explicit ByteBinding(std::uint8_t& value) : value_(value) {}
  std::string Get() const override { return value_ != 0 ? "1" : "0"; }
  void Set(std::string_view value) override { value_ = (value == "1") ? 1 : 0; }

 private:
  std::uint8_t& value_;
};

}  // namespace kw
