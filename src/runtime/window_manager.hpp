// The framework's window manager: the base class of a procedure's window handling. Run
// calls Init; only when Init returned 0 does it take the thread's events one at a time
// and hand each to the Take operation that fits, until the window closes; then it calls
// Kill and returns the procedure's response. A procedure derives from it and replaces
// the operations it needs, each calling the base operation of the same name.
// Lives on, and is used by, the thread of the procedure that created it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/export.hpp"
#include "runtime/framework_classes.hpp"
#include "runtime/window.hpp"

namespace kw {

class KWOMD_RUNTIME_API WindowManager {
 public:
  WindowManager() = default;
  virtual ~WindowManager() = default;
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The virtual operations, in the order of their slots.
  virtual void Ask();
  virtual std::uint8_t Init();
  virtual std::uint8_t Kill();
  virtual void Open();
  virtual void Open(Window& window, Window* owner);
  virtual void PrimeFields() {}
  virtual void PrimeUpdate() {}
  virtual void Reset(std::uint8_t force);
  virtual void RestoreField(std::int32_t /*field*/) {}
  virtual std::uint8_t Run();
  virtual std::uint8_t Run(std::uint16_t number, std::uint8_t request);
  virtual void SetAlerts() {}
  virtual void SetResponse(std::uint8_t response);
  virtual std::uint8_t TakeAccepted();
  virtual std::uint8_t TakeCompleted();
  virtual std::uint8_t TakeCloseEvent();
  virtual std::uint8_t TakeEvent();
  virtual std::uint8_t TakeFieldEvent();
  virtual std::uint8_t TakeNewSelection();
  virtual std::uint8_t TakeNotify(std::int32_t code, std::int32_t thread, std::int32_t parameter);
  virtual std::uint8_t TakeRejected();
  virtual std::uint8_t TakeSelected();
  virtual std::uint8_t TakeWindowEvent();
  virtual void Update();
  virtual void TakeDisableButton(std::int32_t /*field*/, std::uint8_t /*disable*/) {}
  virtual void InsertAction() {}
  virtual void ChangeAction() {}
  virtual void DeleteAction() {}
  virtual void SaveOnChangeAction() {}
  virtual void SaveOnInsertAction() {}

  void AddItem(ToolbarClass& toolbar) { toolbars_.push_back(&toolbar); }
  void AddItem(TranslatorClass& translator) { translators_.push_back(&translator); }

  // What the base Run (number, request) does: run the numbered procedure with the
  // request. Without a handler it runs nothing and answers Cancelled.
  using RunHandler = std::function<std::uint8_t(std::uint16_t number, std::uint8_t request)>;
  void SetRunHandler(RunHandler handler) { runHandler_ = std::move(handler); }

  Window* ManagedWindow() const { return window_; }
  bool Closing() const { return closing_; }

  // Fields of the framework's window manager.
  std::uint8_t Request = 0;
  std::uint8_t Response = 0;
  std::int32_t FirstField = 0;
  std::uint8_t* VCRRequest = nullptr;
  ErrorClass* Errors = nullptr;

 private:
  std::uint8_t Report(std::string_view operation, std::uint8_t result);
  // Makes `event` the window's current event and hands it to TakeEvent.
  void Handle(const WindowEvent& event);

  Window* window_ = nullptr;
  bool closing_ = false;
  Notification notification_;  // the one being handled, for TakeNotify
  RunHandler runHandler_;
  std::vector<ToolbarClass*> toolbars_;
  std::vector<TranslatorClass*> translators_;
};

}  // namespace kw
