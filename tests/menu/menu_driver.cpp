#include "menu_driver.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "menu/tree_app.hpp"
#include "runtime/external_program.hpp"
#include "runtime/latin1.hpp"
#include "runtime/window.hpp"
#include "runtime/window_observer.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {

std::string L1(std::string_view utf8) { return Latin1FromUtf8(utf8); }

std::string TextArg(const usercontext::Call& call, std::size_t i) {
  if (i >= call.args.size()) return {};
  const auto* s = std::get_if<std::string>(&call.args[i]);
  return s ? std::string(Clip(*s)) : std::string{};
}

void ResetGlobals() {
  QOR::USUARIO.Set("");
  QOR::PASSWORD.Set("");
  QOR::PASO.Set("");
  QOR::GRUPO.Set("");
  QOR::COMPANIA.Set("");
  QOR::APLICACION.Set("");
  QOR::PROCESO.Set("");
  QOR::CNFOPCION.Set("");
  QOR::OCULTAARBOL.Set("");
  QOR::A_ADI = 0;
  QOR::A_MOD = 0;
  QOR::A_BOR = 0;
  QOR::A_VERONLY = 0;
  GLO::BODEGA.Set("");
  GLO::BOTON.Set("");
  GLO::FILTRADO.Set("");
  GLO::QVARIA.WriteInt32(GLO::kBringBackOffset, 0);
}

class MenuDriver::Recorder final : public Probe {
 public:
  void PropertySet(WindowRef ref, std::int32_t field, PropertyCode code, const PropertyValue& value) override {
    std::lock_guard lock(mutex);
    properties.push_back({threads::Current(), ref, field, code, value});
  }
  void RowSelected(std::int32_t field, std::int32_t row) override {
    std::lock_guard lock(mutex);
    selections.push_back({threads::Current(), field, row});
  }
  void EventPosted(EventCode code, std::int32_t field) override {
    std::lock_guard lock(mutex);
    posted.push_back({threads::Current(), code, field});
  }
  void KeyPressed(std::int32_t key) override {
    std::lock_guard lock(mutex);
    keys.push_back(key);
  }
  void AlertAdded(std::int32_t key) override {
    std::lock_guard lock(mutex);
    alerts.push_back(key);
  }
  void MessageShown(const MessageBoxRequest& request, std::int32_t answer) override {
    std::lock_guard lock(mutex);
    messages.push_back({threads::Current(), request, answer});
  }
  void Notified(std::int32_t code, std::int32_t thread, std::int32_t param) override {
    std::lock_guard lock(mutex);
    notifications.push_back({threads::Current(), code, thread, param});
  }
  void ManagerReturned(std::string_view operation, std::int32_t result) override {
    std::lock_guard lock(mutex);
    returns.push_back({threads::Current(), std::string(operation), result});
  }
  void ProcedureNamed(const ErrorClass*, std::optional<std::string_view> name) override {
    std::lock_guard lock(mutex);
    names.push_back(name ? std::optional<std::string>(std::string(*name)) : std::nullopt);
  }
  void Clear() {
    std::lock_guard lock(mutex);
    properties.clear();
    selections.clear();
    posted.clear();
    keys.clear();
    alerts.clear();
    messages.clear();
    notifications.clear();
    returns.clear();
    names.clear();
  }

  mutable std::mutex mutex;
  std::vector<PropertyRecord> properties;
  std::vector<SelectionRecord> selections;
  std::vector<PostedRecord> posted;
  std::vector<std::int32_t> keys;
  std::vector<std::int32_t> alerts;
  std::vector<MessageRecord> messages;
  std::vector<NotifyRecord> notifications;
  std::vector<ReturnRecord> returns;
  std::vector<std::optional<std::string>> names;
};

// A view that draws nothing and answers each message box from the driver's queue.
class MenuDriver::AnsweringView final : public WindowObserver {
 public:
  explicit AnsweringView(MenuDriver& driver) : driver_(driver) {}
  void Opened(const Window&, const WindowState&) override {
    std::lock_guard lock(driver_.mutex_);
    ++driver_.viewsOpened_;
  }
  std::int32_t AskMessageBox(const MessageBoxRequest& request) override {
    return driver_.NextAnswer().value_or(SafeAnswer(request));
  }

 private:
  MenuDriver& driver_;
};

MenuDriver::MenuDriver(usercontext::StandInAnswers answers)
    : siblings_(std::move(answers)), recorder_(std::make_unique<Recorder>()) {
  TakeHostNotifications();  // whatever an earlier test left on thread 1
  usercontext::InstallSiblings(&siblings_);
  SetProbe(recorder_.get());
  SetViewFactory([this](const Window&) -> std::unique_ptr<WindowObserver> {
    return std::make_unique<AnsweringView>(*this);
  });
  SetProgramRunner([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    programs_.emplace_back(line);
    return true;
  });
  menu::SetMenuInspector([this](tree::ProcedureData* data, WindowManager* manager) {
    std::lock_guard lock(mutex_);
    const auto thread = threads::Current();
    if (data != nullptr) {
      menus_[thread] = {data, manager};
    } else {
      menus_.erase(thread);
      ends_[thread] = {GlobalRequest(), GlobalResponse()};
    }
  });
}

MenuDriver::~MenuDriver() {
  for (const auto thread : opened_) {
    if (!threads::Exists(thread)) continue;
    Event close;
    close.action = UserAction::Close;
    threads::Post(thread, close);
    EXPECT_TRUE(threads::WaitEnded(thread, kWait)) << "menu thread " << thread << " did not end";
  }
  // Started procedures end at once; let them go before their stand-ins do.
  const auto until = Clock::now() + kWait;
  while (threads::RunningCount() != 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  menu::SetMenuInspector(nullptr);
  SetProgramRunner(nullptr);
  SetViewFactory(nullptr);
  SetProbe(nullptr);
  usercontext::InstallSiblings(nullptr);
  TakeHostNotifications();
}

std::optional<std::int32_t> MenuDriver::NextAnswer() {
  std::lock_guard lock(mutex_);
  if (answers_.empty()) return std::nullopt;
  const auto a = answers_.front();
  answers_.pop_front();
  return a;
}

void MenuDriver::QueueAnswer(std::int32_t button) {
  std::lock_guard lock(mutex_);
  answers_.push_back(button);
}

ThreadNumber MenuDriver::Open(std::uint8_t request) {
  const auto thread = threads::Start(
      [request](const std::optional<std::string>&) {
        GlobalRequest() = request;
        KWOMD::TREEAPP();
      },
      1u << 20);
  EXPECT_NE(thread, 0);
  current_ = thread;
  opened_.push_back(thread);
  EXPECT_TRUE(threads::WaitIdle(thread, kWait)) << "the menu did not settle";
  return thread;
}

bool MenuDriver::WaitEnded() { return threads::WaitEnded(current_, kWait); }

bool MenuDriver::Settle() { return threads::WaitIdle(current_, kWait); }

void MenuDriver::Post(Event event) {
  EXPECT_TRUE(threads::Post(current_, std::move(event))) << "the menu thread is gone";
  EXPECT_TRUE(Settle()) << "the menu did not settle";
}

void MenuDriver::SelectRow(std::int32_t field, std::int32_t row) {
  Event e;
  e.action = UserAction::SelectRow;
  e.field = field;
  e.row = row;
  Post(std::move(e));
}

void MenuDriver::Accept(std::int32_t field) {
  Event e;
  e.action = UserAction::Accept;
  e.field = field;
  Post(std::move(e));
}

void MenuDriver::Type(std::string_view latin1) {
  Event e;
  e.action = UserAction::EditText;
  e.field = +tree::MenuField::LocFind;
  e.text = std::string(latin1);
  Post(std::move(e));
}

void MenuDriver::Find(std::string_view latin1) {
  Type(latin1);
  Accept(tree::MenuField::LocFind);
}

void MenuDriver::Tick(bool on) {
  Event e;
  e.action = UserAction::Tick;
  e.field = +tree::MenuField::LocExact;
  e.row = on ? 1 : 0;
  Post(std::move(e));
}

void MenuDriver::ChooseText(std::int32_t row) {
  Event e;
  e.action = UserAction::ChooseRow;
  e.field = +tree::MenuField::List2;
  e.row = row;
  Post(std::move(e));
}

void MenuDriver::ChooseText(std::string_view latin1) {
  const auto texts = Texts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == latin1) {
      ChooseText(static_cast<std::int32_t>(i) + 1);
      return;
    }
  }
  ADD_FAILURE() << "no text list row holds " << Utf8FromLatin1(latin1);
}

void MenuDriver::AcceptNode(std::int32_t row) {
  SelectRow(+tree::MenuField::List1, row);
  Accept(tree::MenuField::List1);
}

void MenuDriver::PressKey(std::int32_t key) {
  Event e;
  e.action = UserAction::PressKey;
  e.key = key;
  Post(std::move(e));
}

void MenuDriver::OpenBranch(std::int32_t row, bool open) {
  Event e;
  e.action = UserAction::OpenBranch;
  e.field = +tree::MenuField::List1;
  e.row = row;
  e.open = open;
  Post(std::move(e));
}

void MenuDriver::Close() {
  Event e;
  e.action = UserAction::Close;
  EXPECT_TRUE(threads::Post(current_, std::move(e)));
  EXPECT_TRUE(WaitEnded()) << "the menu did not close";
}

void MenuDriver::PostWindowEvent(EventCode code) {
  Event e;
  e.code = code;
  Post(std::move(e));
}

tree::ProcedureData* MenuDriver::DataOf(ThreadNumber thread) {
  std::lock_guard lock(mutex_);
  const auto it = menus_.find(thread);
  return it == menus_.end() ? nullptr : it->second.first;
}

bool MenuDriver::HasData() { return DataOf(current_) != nullptr; }

void MenuDriver::Inspect(const std::function<void(tree::ProcedureData&, WindowManager&)>& f) {
  if (!HasData()) {
    ADD_FAILURE() << "no menu runs on thread " << current_;
    return;
  }
  const auto thread = current_;
  const bool ran = threads::RunOn(
      thread,
      [&, thread] {
        std::pair<tree::ProcedureData*, WindowManager*> menu;
        {
          std::lock_guard lock(mutex_);
          menu = menus_.at(thread);
        }
        f(*menu.first, *menu.second);
      },
      kWait);
  EXPECT_TRUE(ran) << "the menu thread did not take the inspection";
}

std::vector<usercontext::NodeRecord> MenuDriver::Nodes() {
  return Read<std::vector<usercontext::NodeRecord>>([](tree::ProcedureData& d, WindowManager&) {
    std::vector<usercontext::NodeRecord> out;
    for (std::int32_t i = 1; i <= d.QPRC.Records(); ++i) out.push_back(d.QPRC.At(i));
    return out;
  });
}

std::vector<std::string> MenuDriver::Texts() {
  return Read<std::vector<std::string>>([](tree::ProcedureData& d, WindowManager&) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= d.QLIST.Records(); ++i) out.emplace_back(d.QLIST.At(i).TEXTO.View());
    return out;
  });
}

std::vector<std::int32_t> MenuDriver::Levels() {
  std::vector<std::int32_t> out;
  for (const auto& n : Nodes()) out.push_back(n.LEVEL);
  return out;
}

tree::Locals MenuDriver::Locals() {
  return Read<tree::Locals>([](tree::ProcedureData& d, WindowManager&) { return d.loc; });
}

std::int32_t MenuDriver::Selected(std::int32_t field) {
  return Read<std::int32_t>([field](tree::ProcedureData& d, WindowManager&) { return d.window->Choice(field); });
}

std::int32_t MenuDriver::WindowNumber(std::int32_t field, PropertyCode code) {
  return Read<std::int32_t>(
      [field, code](tree::ProcedureData& d, WindowManager&) { return d.window->Number(field, code); });
}

std::string MenuDriver::WindowText(std::int32_t field, PropertyCode code) {
  return Read<std::string>(
      [field, code](tree::ProcedureData& d, WindowManager&) { return AsText(d.window->Property(field, code)); });
}

std::int32_t MenuDriver::RowOf(std::string_view latin1, std::int32_t nth) {
  const auto nodes = Nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].TEXTO == latin1 && --nth == 0) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

std::vector<PropertyRecord> MenuDriver::Properties() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->properties;
}

std::vector<PropertyRecord> MenuDriver::PropertiesOf(PropertyCode code) const {
  std::vector<PropertyRecord> out;
  for (const auto& p : Properties()) {
    if (p.code == code) out.push_back(p);
  }
  return out;
}

std::vector<SelectionRecord> MenuDriver::Selections() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->selections;
}

std::vector<PostedRecord> MenuDriver::PostedEvents() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->posted;
}

std::vector<std::int32_t> MenuDriver::KeysPressed() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->keys;
}

std::vector<std::int32_t> MenuDriver::AlertsAdded() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->alerts;
}

std::vector<MessageRecord> MenuDriver::Messages() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->messages;
}

std::vector<NotifyRecord> MenuDriver::Notifications() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->notifications;
}

std::vector<ReturnRecord> MenuDriver::Returns() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->returns;
}

std::vector<std::optional<std::string>> MenuDriver::ProcedureNames() const {
  std::lock_guard lock(recorder_->mutex);
  return recorder_->names;
}

std::vector<std::string> MenuDriver::ProgramsRun() const {
  std::lock_guard lock(mutex_);
  return programs_;
}

std::size_t MenuDriver::ViewsOpened() const {
  std::lock_guard lock(mutex_);
  return viewsOpened_;
}

std::optional<EndRecord> MenuDriver::End(ThreadNumber thread) const {
  std::lock_guard lock(mutex_);
  const auto it = ends_.find(thread);
  if (it == ends_.end()) return std::nullopt;
  return it->second;
}

std::vector<NotifyRecord> MenuDriver::TakeHostNotifications() {
  std::vector<NotifyRecord> out;
  auto& queue = threads::Queue();
  while (auto event = queue.TryTake()) {
    if (event->code == EventCode::Notify) {
      out.push_back({event->notifyThread, event->notifyCode, threads::Current(), event->notifyParam});
    }
    queue.Done();
  }
  return out;
}

void MenuDriver::ClearRecords() {
  recorder_->Clear();
  siblings_.ClearCalls();
  std::lock_guard lock(mutex_);
  programs_.clear();
}

std::vector<MenuDriver::StartRecord> MenuDriver::Starts() const {
  std::vector<StartRecord> out;
  for (const auto& call : siblings_.CallsOf("start")) {
    StartRecord r;
    r.name = std::get<std::string>(call.args.at(0));
    r.stack = std::get<std::int64_t>(call.args.at(1));
    if (const auto* s = std::get_if<std::string>(&call.args.at(2))) r.argument = *s;
    r.thread = static_cast<ThreadNumber>(std::get<std::int64_t>(*call.result));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace kw::testing
