// The list of withheld entries of each opening of the menu, made on a worker thread of its
// own so that neither the menu's first frame nor anything else on the GUI thread waits for
// it: at 10^5 nodes the explanation behind it builds a tree of its own.
// Each opening (Opened) asks for its list; the worker makes it (`make`, reading the user
// context as it stands then) and hands it back to the GUI thread, where `deliver` gives it
// to that opening's menu. Only the newest opening's list is delivered: one of an earlier
// opening still being made when a newer opening comes is dropped when it arrives, and
// openings that come while the worker is busy are made once, for the newest.
// If no thread can be started, the list is made on the GUI thread, as it is asked for.
// Construct, call and destroy on the GUI thread; `make` runs on the worker.
#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "explain/explanation.hpp"
#include "explain/menu_offers.hpp"
#include "qtview/call_event.hpp"
#include "qtview/withheld_offers.hpp"
#include "runtime/threads.hpp"

namespace kw::demo {

class WithheldLists final : public QObject {
 public:
  using Make = std::function<qtview::WithheldOffers()>;
  using Deliver = std::function<void(ThreadNumber menu, const qtview::WithheldOffers& offers)>;

  WithheldLists(Make make, Deliver deliver, QObject* parent = nullptr);
  // Waits for a list being made (Stop).
  ~WithheldLists() override;

  // The menu on thread `menu` opened: its list is made now. Until it is delivered,
  // Ready has none, for this menu or any other.
  void Opened(ThreadNumber menu);
  // The newest opening's list when it is made and that opening was of the menu on `menu`;
  // nullptr otherwise.
  const qtview::WithheldOffers* Ready(ThreadNumber menu) const;
  // Waits for a list being made and ends the worker; nothing is made or delivered after.
  // Called before the siblings that `make` asks go away.
  void Stop();

 protected:
  bool event(QEvent* event) override;

 private:
  void Work();
  void Take(std::uint64_t opening, qtview::WithheldOffers offers);

  Make make_;
  Deliver deliver_;
  qtview::CallInbox inbox_{this};
  // The GUI thread's.
  std::uint64_t opening_ = 0;  // the newest opening, counted from 1
  ThreadNumber menu_ = 0;      // its menu's thread
  std::optional<qtview::WithheldOffers> ready_;
  bool stopped_ = false;
  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t wanted_ = 0;  // the opening whose list is to be made next; 0 for none
  bool stopping_ = false;
  std::thread worker_;
};

// The view's record of the withheld offers, strings only.
qtview::WithheldOffers WithheldForView(const std::vector<explain::MenuOffer>& withheld);

// The withheld entries of the menu as the host would open it now (request 0), for the view.
qtview::WithheldOffers WithheldOfTheMenu();

// The explanation of the menu the host calls (request 0), as it stands now. The questions
// it puts to the siblings are the host's, not the module's: a recording layer in front of
// the siblings (the demo's trace) neither records them nor makes the calling thread known
// to the run-time, so a worker thread's explanation numbers no thread. Every explanation
// the host makes goes through here; any thread.
explain::Explanation ExplainForTheHost(explain::Scope scope = explain::Scope::Everything);

}  // namespace kw::demo
