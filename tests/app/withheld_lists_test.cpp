// The host's lists of withheld entries, made on their worker thread: each opening gets the
// list made for it and no other, and the worker's questions to the siblings stay the
// host's (out of a recording of the module's calls, numbering no thread).
#include "withheld_lists.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "explain/user_context.hpp"
#include "runtime/threads.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/siblings.hpp"

namespace kw::demo {
namespace {

using namespace std::chrono_literals;

qtview::WithheldOffers ListNamed(std::string text) { return {qtview::WithheldOffer{std::move(text), {}, {}, {}, {}}}; }

// A list maker that the test holds inside its call until it lets go: the n-th list made is
// named "list n".
class HeldMaker {
 public:
  qtview::WithheldOffers Make() {
    std::unique_lock lock(mutex_);
    const int n = ++started_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_ >= n; });
    return ListNamed("list " + std::to_string(n));
  }
  void WaitStarted(int n) {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(changed_.wait_for(lock, 10s, [&] { return started_ >= n; })) << "list " << n << " was never begun";
  }
  void Release(int n) {
    std::lock_guard lock(mutex_);
    released_ = n;
    changed_.notify_all();
  }
  int Started() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  int released_ = 0;
};

struct Delivered {
  ThreadNumber menu = 0;
  std::string first;  // the first entry's text
};

std::vector<Delivered> WaitFor(const std::vector<Delivered>& delivered, std::size_t count) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.size() >= count; }, 10000));
  // Anything late would come now.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return delivered;
}

// Openings that overlap: the first one's list is still being made when a second and a
// third come; only the third's is made again and delivered, to the third's menu, and the
// first one's, finished after them, is dropped.
TEST(WithheldListsTest, TheNewestOpeningGetsItsListAndALateOneIsDropped) {
  HeldMaker maker;
  std::vector<Delivered> delivered;
  WithheldLists lists([&] { return maker.Make(); },
                      [&](ThreadNumber menu, const qtview::WithheldOffers& offers) {
                        delivered.push_back({menu, offers.empty() ? std::string() : offers.front().text});
                      });
  lists.Opened(7);
  maker.WaitStarted(1);
  lists.Opened(8);
  lists.Opened(9);
  EXPECT_EQ(lists.Ready(7), nullptr);
  EXPECT_EQ(lists.Ready(9), nullptr);
  maker.Release(1);
  maker.WaitStarted(2);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // list 1 arrives, and goes
  EXPECT_TRUE(delivered.empty());
  maker.Release(2);
  const auto got = WaitFor(delivered, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].menu, 9);
  EXPECT_EQ(got[0].first, "list 2");
  EXPECT_EQ(maker.Started(), 2) << "the second opening's list was made though a newer opening had come";
  ASSERT_NE(lists.Ready(9), nullptr);
  EXPECT_EQ(lists.Ready(9)->front().text, "list 2");
  EXPECT_EQ(lists.Ready(7), nullptr);

  // The next opening has none until its own is made.
  lists.Opened(10);
  EXPECT_EQ(lists.Ready(9), nullptr);
  EXPECT_EQ(lists.Ready(10), nullptr);
  maker.Release(3);
  const auto next = WaitFor(delivered, 2);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[1].menu, 10);
  EXPECT_EQ(next[1].first, "list 3");
}

// A list being made when the lists stop is waited for and never delivered.
TEST(WithheldListsTest, StopWaitsForTheListBeingMadeAndDeliversNothing) {
  HeldMaker maker;
  int delivered = 0;
  WithheldLists lists([&] { return maker.Make(); }, [&](ThreadNumber, const qtview::WithheldOffers&) { ++delivered; });
  lists.Opened(3);
  maker.WaitStarted(1);
  maker.Release(1);
  lists.Stop();
  lists.Opened(4);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(maker.Started(), 1);
}

// The real list, made on the worker behind a recording layer (the demo's trace): the same
// entries as the explanation gives on the asking thread, none of the worker's questions
// recorded, and the worker takes no thread number, so the module's next thread is numbered
// as it would be without the list.
TEST(WithheldListsTest, TheWorkersListIsTheMenusAndItsQuestionsStayOutOfTheRecord) {
  const auto context = explain::LoadContext(KWOMD_EXAMPLE_PROFILE, explain::ContextFile::Profile);
  ASSERT_TRUE(context.HasValue()) << context.Error();
  const explain::AppliedContext applied(*context);
  auto* recording = dynamic_cast<usercontext::RecordingSiblings*>(&usercontext::Outside());
  ASSERT_NE(recording, nullptr);
  const auto expected = WithheldForView(explain::WithheldOf(explain::Explain(0, explain::Scope::Withheld)));
  ASSERT_FALSE(expected.empty()) << "the profile withholds nothing: the test shows nothing";
  recording->ClearCalls();

  const auto started = [] {
    const ThreadNumber n = threads::Start([](const std::optional<std::string>&) {}, 0);
    EXPECT_TRUE(threads::WaitEnded(n, 10s));
    return n;
  };
  const ThreadNumber before = started();
  std::vector<qtview::WithheldOffers> delivered;
  {
    WithheldLists lists(WithheldOfTheMenu,
                        [&](ThreadNumber, const qtview::WithheldOffers& offers) { delivered.push_back(offers); });
    lists.Opened(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.empty(); }, 20000));
  }
  EXPECT_EQ(started(), before + 1);
  EXPECT_TRUE(recording->Calls().empty())
      << recording->Calls().size() << " of the host's questions recorded, the first " << recording->Calls().front().op;
  ASSERT_EQ(delivered.size(), 1u);
  const auto& got = delivered[0];
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, expected[i].text) << i;
    EXPECT_EQ(got[i].parents, expected[i].parents) << i;
    EXPECT_EQ(got[i].reason, expected[i].reason) << i;
    EXPECT_EQ(got[i].detail, expected[i].detail) << i;
    EXPECT_EQ(got[i].askFor, expected[i].askFor) << i;
  }
  usercontext::ClearGlobals();
}

}  // namespace
}  // namespace kw::demo

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  kw::threads::AdoptMainThread();
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
