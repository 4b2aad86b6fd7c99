#include "withheld_lists.hpp"

#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include "usercontext/recording_siblings.hpp"

namespace kw::demo {
namespace {

// A list that cannot be made (memory ran out) is no list: the quick search names no
// withheld entry for that opening, and the menu goes on.
qtview::WithheldOffers MadeOrNone(const WithheldLists::Make& make) {
  try {
    return make();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inventarios: the entries the menu withholds could not be listed: %s\n", e.what());
    return {};
  }
}

}  // namespace

WithheldLists::WithheldLists(Make make, Deliver deliver, QObject* parent)
    : QObject(parent), make_(std::move(make)), deliver_(std::move(deliver)) {}

WithheldLists::~WithheldLists() { Stop(); }

void WithheldLists::Opened(ThreadNumber menu) {
  if (stopped_) return;
  ++opening_;
  menu_ = menu;
  ready_.reset();
  {
    std::lock_guard lock(mutex_);
    wanted_ = opening_;
  }
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread for it: the list is made here, as the opening asks for it.
      {
        std::lock_guard lock(mutex_);
        wanted_ = 0;
      }
      Take(opening_, MadeOrNone(make_));
      return;
    }
  }
  wake_.notify_one();
}

const qtview::WithheldOffers* WithheldLists::Ready(ThreadNumber menu) const {
  return ready_ && menu == menu_ ? &*ready_ : nullptr;
}

void WithheldLists::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
  // A list handed over and not yet taken is of no opening now.
  stopped_ = true;
  ++opening_;
}

bool WithheldLists::event(QEvent* event) { return inbox_.Run(event) || QObject::event(event); }

void WithheldLists::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || wanted_ != 0; });
    if (stopping_) return;
    const std::uint64_t opening = std::exchange(wanted_, 0);
    lock.unlock();
    auto offers = MadeOrNone(make_);
    inbox_.Post([this, opening, offers = std::move(offers)]() mutable { Take(opening, std::move(offers)); });
    lock.lock();
  }
}

void WithheldLists::Take(std::uint64_t opening, qtview::WithheldOffers offers) {
  if (opening != opening_) return;  // an earlier opening's, made too late
  ready_ = std::move(offers);
  deliver_(menu_, *ready_);
}

qtview::WithheldOffers WithheldForView(const std::vector<explain::MenuOffer>& withheld) {
  qtview::WithheldOffers out;
  out.reserve(withheld.size());
  for (const auto& offer : withheld) {
    out.push_back({offer.text, offer.parents, offer.plain, offer.detail, offer.askFor});
  }
  return out;
}

// Of the shown entries the list reads only their place: their reasons and what accepting
// each would do, most of an explanation's cost on a large catalogue, are not asked for.
qtview::WithheldOffers WithheldOfTheMenu() {
  return WithheldForView(explain::WithheldOf(ExplainForTheHost(explain::Scope::Withheld)));
}

explain::Explanation ExplainForTheHost(explain::Scope scope) {
  const usercontext::RecordingSiblings::Unrecorded hosts;
  return explain::Explain(0, scope);
}

}  // namespace kw::demo
