/*
 * Checks a queue of records that is worked through one buffer: callers fill the buffer and add it,
 * or read an entry into it, change it and put it back. Positions count from 1, and the pointer
 * names the entry last added or read, which is where Put writes; 0 means there is none. The tests
 * follow the buffer, the pointer and the entries through each operation, including the ones that
 * fail. The last test follows the count of changes, by which others can tell that entries may have
 * changed.
 */
#include "runtime/record_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fixed_text.hpp"

namespace kw {
namespace {

struct Row {
  Text<8> KEY;
  std::int32_t VALUE = 0;
};

// Compares without the padding blanks. It is a strict "less than", so two keys are equal when
// neither comes before the other, and the ordered operations have nothing else to tell equality
// by.
bool ByKey(const Row& a, const Row& b) { return a.KEY.Clipped() < b.KEY.Clipped(); }

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Reads through At on a const queue, so looking at the entries does not disturb the buffer or the
// pointer that a test goes on to use.
Entries Contents(const Queue<Row>& q) {
  Entries out;
  for (std::int32_t i = 1; i <= q.Records(); ++i) out.emplace_back(q.At(i).KEY.Str(), q.At(i).VALUE);
  return out;
}

// Goes through the queue's own buffer, so whatever a test had put there before is overwritten.
// Entries are appended as given; tests that need key order must list them in that order.
void Fill(Queue<Row>& q, const Entries& entries) {
  for (const auto& [key, value] : entries) {
    q.Buffer().KEY = key;
    q.Buffer().VALUE = value;
    q.Add();
  }
}

TEST(RecordQueue, AddAppendsACopyOfTheBuffer) {
  Queue<Row> q;
  EXPECT_EQ(q.Records(), 0);
  EXPECT_EQ(q.Pointer(), 0);
  q.Buffer().KEY = "b";
  q.Buffer().VALUE = 1;
  q.Add();
  EXPECT_EQ(q.Pointer(), 1);
  q.Buffer().KEY = "a";  // the entry added is a copy: changing the buffer leaves it alone
  q.Buffer().VALUE = 2;
  q.Add();
  EXPECT_EQ(q.Pointer(), 2);
  EXPECT_EQ(Contents(q), (Entries{{"b", 1}, {"a", 2}}));
}

TEST(RecordQueue, AddInOrderKeepsKeyOrderAndArrivalOrderForEqualKeys) {
  const Entries arrivals = {{"m", 1}, {"c", 2}, {"x", 3}, {"c", 4}, {"a", 5}, {"m", 6}, {"c", 7}};
  Queue<Row> q;
  for (const auto& [key, value] : arrivals) {
    q.Buffer().KEY = key;
    q.Buffer().VALUE = value;
    // An entry goes behind those with the same key: the three "c" arrive with 2, 4 and 7 and stay
    // in that order.
    q.AddInOrder(ByKey);
    // The pointer names the entry just added.
    ASSERT_GE(q.Pointer(), 1);
    EXPECT_EQ(q.At(q.Pointer()).VALUE, value);
  }
  EXPECT_EQ(Contents(q), (Entries{{"a", 5}, {"c", 2}, {"c", 4}, {"c", 7}, {"m", 1}, {"m", 6}, {"x", 3}}));
}

TEST(RecordQueue, ContainsInOrderFindsOnlyPresentKeys) {
  Queue<Row> q;
  // The entries are listed in key order, which a search with ByKey relies on.
  Fill(q, {{"b", 1}, {"d", 2}, {"d", 3}, {"f", 4}});
  // The absent keys cover each place a search can end: "" and "a" before the first entry, "c"
  // between two, "g" after the last.
  const std::pair<const char*, bool> cases[] = {{"b", true},  {"d", true},  {"f", true}, {"a", false},
                                                {"c", false}, {"g", false}, {"", false}};
  for (const auto& [key, present] : cases) {
    q.Buffer().KEY = key;
    EXPECT_EQ(q.ContainsInOrder(ByKey), present) << key;
  }
  EXPECT_EQ(q.Records(), 4);
}

TEST(RecordQueue, GetReadsByPositionAndAMissLeavesTheBufferAsItWas) {
  Queue<Row> q;
  Fill(q, {{"a", 1}, {"b", 2}, {"c", 3}});
  ASSERT_TRUE(q.Get(2));
  EXPECT_EQ(q.Buffer().KEY, "b");
  EXPECT_EQ(q.Pointer(), 2);

  q.Buffer().KEY = "mine";
  q.Buffer().VALUE = 99;
  // The valid positions are 1 to 3, so these lie just outside, at 0 and 4, and far outside.
  for (const std::int32_t position : {0, -1, 4, 1000}) {
    EXPECT_FALSE(q.Get(position)) << position;
    EXPECT_EQ(q.Buffer().KEY, "mine") << position;
    EXPECT_EQ(q.Buffer().VALUE, 99) << position;
    // The pointer stays as well, so a Put after a miss would still go to entry 2.
    EXPECT_EQ(q.Pointer(), 2) << position;
  }
  EXPECT_TRUE(q.Get(3));
  EXPECT_EQ(q.Buffer().VALUE, 3);
}

TEST(RecordQueue, GetFirstReadsTheFirstEntryWithTheFieldsValue) {
  Queue<Row> q;
  Fill(q, {{"a", 7}, {"b", 8}, {"c", 8}, {"d", 9}});
  // Both "b" and "c" hold 8; the earlier one, at position 2, is read.
  EXPECT_EQ(q.GetFirst([](const Row& r) { return r.VALUE == 8; }), 2);
  EXPECT_EQ(q.Buffer().KEY, "b");
  EXPECT_EQ(q.Pointer(), 2);

  q.Buffer().KEY = "mine";
  // 0 means not found, which cannot be mistaken for a position because those start at 1.
  EXPECT_EQ(q.GetFirst([](const Row& r) { return r.VALUE == 10; }), 0);
  EXPECT_EQ(q.Buffer().KEY, "mine");
  EXPECT_EQ(q.Pointer(), 2);
}

TEST(RecordQueue, PutWritesBackIntoTheEntryReadLast) {
  Queue<Row> q;
  Fill(q, {{"a", 1}, {"b", 2}, {"c", 3}});
  ASSERT_TRUE(q.Get(2));
  q.Buffer().VALUE = 20;
  ASSERT_TRUE(q.Put());
  EXPECT_EQ(Contents(q), (Entries{{"a", 1}, {"b", 20}, {"c", 3}}));

  ASSERT_EQ(q.GetFirst([](const Row& r) { return r.KEY == "c"; }), 3);
  // Put replaces the whole entry where it stands, key included, and does not sort it again.
  q.Buffer().KEY = "z";
  ASSERT_TRUE(q.Put());
  EXPECT_EQ(Contents(q), (Entries{{"a", 1}, {"b", 20}, {"z", 3}}));

  // After an ordered add the entry read last is the one added.
  q.Buffer().KEY = "b";
  // The new "b" goes behind the old one, to position 3, so the Put below turns 21 into 22 there
  // and the 20 at position 2 stays.
  q.Buffer().VALUE = 21;
  q.AddInOrder(ByKey);
  q.Buffer().VALUE = 22;
  ASSERT_TRUE(q.Put());
  EXPECT_EQ(Contents(q), (Entries{{"a", 1}, {"b", 20}, {"b", 22}, {"z", 3}}));
}

TEST(RecordQueue, PutWithoutAnEntryReadReportsFailure) {
  Queue<Row> q;
  EXPECT_FALSE(q.Put());
  Fill(q, {{"a", 1}});
  // Fill left the pointer at entry 1, which is now gone, so Put must refuse instead of writing to
  // it.
  q.Free();
  EXPECT_FALSE(q.Put());
  EXPECT_EQ(q.Records(), 0);
}

TEST(RecordQueue, FreeEmptiesTheQueueButKeepsTheBuffer) {
  Queue<Row> q;
  Fill(q, {{"a", 1}, {"b", 2}});
  ASSERT_TRUE(q.Get(1));
  q.Free();
  EXPECT_EQ(q.Records(), 0);
  EXPECT_EQ(q.Pointer(), 0);
  EXPECT_EQ(q.Buffer().KEY, "a");
  EXPECT_FALSE(q.Get(1));
  // The buffer still holds "a" and 1 from the Get before Free, so this adds that entry again
  // without filling anything.
  q.Add();  // the queue is usable again
  EXPECT_EQ(Contents(q), (Entries{{"a", 1}}));
}

// Whatever may change an entry moves the count of changes on; reads do not. A queue
// assigned to or moved from never comes back to a count a structure may have noted.
TEST(RecordQueue, EveryChangeOfAnEntryMovesTheCountOfChanges) {
  Queue<Row> q;
  Fill(q, {{"A", 1}, {"B", 2}});
  std::uint64_t noted = q.Changes();
  // Notes the new count after comparing, so each step is measured against the one just before it
  // and not against the start.
  const auto moved = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_NE(q.Changes(), noted);
    noted = q.Changes();
  };
  q.Get(1);
  (void)q.At(2);
  q.GetFirst([](const Row& r) { return r.VALUE == 2; });
  (void)q.ContainsInOrder(&ByKey);
  q.Buffer().VALUE = 7;
  q.Reserve(10);
  EXPECT_EQ(q.Changes(), noted);  // reads and the buffer alone change no entry
  // The last successful read was GetFirst, so this writes the 7 into entry 2.
  q.Put();
  moved("Put");
  q.MutableAt(1).VALUE = 3;
  moved("MutableAt");
  q.Add();
  moved("Add");
  q.AddInOrder(&ByKey);
  moved("AddInOrder");
  q.Free();
  moved("Free");

  Fill(q, {{"C", 3}});
  noted = q.Changes();
  Queue<Row> other;
  Fill(other, {{"D", 4}, {"E", 5}, {"F", 6}, {"G", 7}});
  const Queue<Row> copy = q;
  EXPECT_EQ(copy.Changes(), q.Changes());  // the same entries
  q = other;
  // The count must pass both queues' earlier counts. If it merely took over the other's, it could
  // equal a number noted for the old entries, and the change would go unnoticed.
  EXPECT_GT(q.Changes(), std::max(noted, other.Changes()));
  noted = q.Changes();
  Queue<Row> taken = std::move(q);
  // The new queue takes over the entries together with their count, while the emptied one has to
  // move on to another count.
  EXPECT_EQ(taken.Changes(), noted);
  EXPECT_EQ(q.Records(), 0);  // NOLINT(bugprone-use-after-move): a moved-from queue is empty
  moved("moved from");
  // Both counts are taken before the move, because the move itself changes them.
  const std::uint64_t before = std::max(other.Changes(), taken.Changes());
  other = std::move(taken);
  EXPECT_EQ(Contents(other), (Entries{{"D", 4}, {"E", 5}, {"F", 6}, {"G", 7}}));
  EXPECT_GT(other.Changes(), before);
}

}  // namespace
}  // namespace kw
