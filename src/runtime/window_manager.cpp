/*
 * Drives one procedure's window from Init to Kill: between them Ask blocks on the thread's queue
 * and turns what arrives into calls of the Take operations. The window first refuses or applies an
 * action or posted event, Handle makes the result current, and TakeEvent and TakeFieldEvent choose
 * the operation by its code and field. The loop ends through `closing_`, not through what a Take
 * operation returns.
 */
#include "runtime/window_manager.hpp"

#include "runtime/probe.hpp"
#include "runtime/threads.hpp"

namespace kw {

std::uint8_t WindowManager::Report(std::string_view operation, std::uint8_t result) {
  if (auto* probe = CurrentProbe()) probe->ManagerReturned(operation, result);
  return result;
}

std::uint8_t WindowManager::Run() {
  if (Report("Init", Init()) == +Level::GoOn) Ask();
  // Kill runs even when Init stopped the procedure, and a Response still 0 is returned as
  // Cancelled.
  Report("Kill", Kill());
  return Response != 0 ? Response : static_cast<std::uint8_t>(Response::Cancelled);
}

std::uint8_t WindowManager::Run(std::uint16_t number, std::uint8_t request) {
  if (runHandler_) return runHandler_(number, request);
  return static_cast<std::uint8_t>(Response::Cancelled);
}

void WindowManager::Ask() {
  auto& queue = threads::Queue();
  // Init must have given a window through Open, or the loop never starts. `closing_` is tested
  // between events, so the event that closes the window is handled to its end and no further one
  // is taken.
  while (!closing_ && window_ != nullptr) {
    Event event = queue.Wait();
    std::visit(Overloaded{
                   [](ThreadCall& call) { call.run(); },
                   [this](const UserAction& action) {
                     if (const auto taken = window_->Take(action)) Handle(*taken);
                   },
                   [this](const PostedEvent& posted) {
                     if (const auto taken = window_->Take(posted)) Handle(*taken);
                   },
                   [this](const Notification& notification) {
                     // Stored before Handle because the window event is given only the code;
                     // TakeEvent reads the sender and parameter from here.
                     notification_ = notification;
                     Handle(WindowEvent{EventCode::Notify});
                   },
               },
               event);
    queue.Done();
  }
}

void WindowManager::Handle(const WindowEvent& event) {
  window_->SetCurrent(event);
  TakeEvent();
}

std::uint8_t WindowManager::Init() {
  closing_ = false;
  return 0;
}

std::uint8_t WindowManager::Kill() {
  if (window_ != nullptr) window_->Close();
  return 0;
}

void WindowManager::Open() {
  if (window_ != nullptr) window_->Open();
}

void WindowManager::Open(Window& window, Window* /*owner*/) {
  window_ = &window;
  window.Open();
}

void WindowManager::Reset(std::uint8_t /*force*/) {
  if (window_ != nullptr) window_->Display();
}

void WindowManager::SetResponse(std::uint8_t response) { Response = response; }

std::uint8_t WindowManager::TakeEvent() {
  const WindowEvent& event = window_->CurrentEvent();
  if (event.code == EventCode::Notify) {
    return TakeNotify(notification_.code, notification_.from, notification_.parameter);
  }
  // Field 0 is the window itself, so an alert key or a close request goes on to TakeWindowEvent.
  if (event.field != 0) return TakeFieldEvent();
  return Report("TakeWindowEvent", TakeWindowEvent());
}

std::uint8_t WindowManager::TakeFieldEvent() {
  switch (window_->CurrentEvent().code) {
    case EventCode::Accepted:
      return Report("TakeAccepted", TakeAccepted());
    case EventCode::NewSelection:
      return Report("TakeNewSelection", TakeNewSelection());
    case EventCode::GotFocus:
      return TakeSelected();
    // Other codes, such as Expanded and Contracted, do nothing here; a procedure that wants them
    // overrides this operation.
    default:
      return 0;
  }
}

std::uint8_t WindowManager::TakeWindowEvent() {
  if (window_->CurrentEvent().code == EventCode::CloseWindow) return TakeCloseEvent();
  return 0;
}

std::uint8_t WindowManager::TakeCloseEvent() {
  // A response set earlier survives the closing; only one still 0 becomes Cancelled.
  if (Response == 0) SetResponse(static_cast<std::uint8_t>(Response::Cancelled));
  closing_ = true;
  return 0;
}

std::uint8_t WindowManager::TakeAccepted() { return 0; }
std::uint8_t WindowManager::TakeCompleted() { return 0; }
std::uint8_t WindowManager::TakeNewSelection() { return 0; }
std::uint8_t WindowManager::TakeNotify(std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::uint8_t WindowManager::TakeRejected() { return 0; }
std::uint8_t WindowManager::TakeSelected() { return 0; }

void WindowManager::Update() {
  if (window_ != nullptr) window_->Update();
}

}  // namespace kw
