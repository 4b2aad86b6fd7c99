/*
 * Runs the menu window from opening to closing and turns its events into work on the tree,
 * launches and security steps. Init prepares the globals and lets DecideOpening drive the opening,
 * calling back as it goes so that the window opens, shows the tree and applies rights at the right
 * moments. Afterwards the Take methods receive events, call the base class, let the tree functions
 * work on the data and apply their results to the window. Some handlers post further events, so a
 * find or a jump may finish in a later call.
 */
#include "menu/menu_window_manager.hpp"

#include "launch/launcher.hpp"
#include "menu/control_security.hpp"
#include "menu/menu_window.hpp"
#include "menu/module_services.hpp"
#include "menu/opening.hpp"
#include "runtime/threads.hpp"
#include "tree/navigation.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/menu_messages.hpp"
#include "usercontext/module_names.hpp"
#include "usercontext/siblings.hpp"

namespace kw::menu {
namespace {

using usercontext::kMenuProcedure;

constexpr std::uint8_t kEndedEarly = +Level::EndedEarly;

std::string FirstChar(std::string_view text) { return std::string(text.substr(0, 1)); }

}  // namespace

std::uint8_t MenuWindowManager::Init() {
  auto& loc = data_.loc;
  auto& outside = usercontext::Outside();

  if (auto* errors = CurrentErrorHandler()) errors->SetProcedureName(kMenuProcedure);
  // Saved before QOR:PROCESO is overwritten with the menu's name further down.
  loc.PREVPROCESO = QOR::PROCESO.Get().View();
  // Read before the base Init, and before the global request is cleared for whatever is called
  // next.
  Request = GlobalRequest();
  if (const auto base = WindowManager::Init(); base != 0) return base;

  FirstField = +MenuField::Button1;
  VCRRequest = &kw::VCRRequest();
  Errors = CurrentErrorHandler();
  AddItem(toolbar_);
  GlobalRequest() = 0;
  GlobalResponse() = 0;
  if (auto* translator = ModuleTranslator()) AddItem(*translator);

  const bool boton = GLO::BOTON.Get() == std::string_view("S");
  // Comes before QOR:PROCESO is set, so the menu's name stands there whatever the selector leaves
  // in it.
  if (WarehouseFirst()) outside.WINSLCBDG();
  QOR::PROCESO.Set(kMenuProcedure);

  // The window's part of the opening, at the steps the opening model names.
  class OpensTheWindow final : public OpeningSteps {
   public:
    OpensTheWindow(MenuWindowManager& manager, bool boton) : manager_(manager), boton_(boton) {}
    // Opens the window before any property is set on it; the later steps rely on it being open.
    void Allowed(const Opening&) override {
      auto& window = *manager_.data_.window;
      manager_.Open(window, nullptr);
      window.SetProperty(0, PropertyCode::Text, std::string(kMenuTitle));
      if (boton_) {
        window.SetProperty(0, PropertyCode::P31304, kLayer31304Steady);
        window.SetProperty(0, PropertyCode::P31303, kLayer31303Steady);
      }
    }
    void TreeBuilt(const Opening&) override {
      auto& data = manager_.data_;
      // Collapsed before the first display, so the tree does not appear expanded and then fold up.
      tree::CollapseAll(data);
      data.window->Display();
      // One character is kept, because the launcher compares it with "1" to decide whether a start
      // hides the menu.
      data.loc.HIDETREE = FirstChar(QOR::OCULTAARBOL.Get().View());
      data.window->AddAlert(static_cast<std::int32_t>(KeyCode::AltF12));
      data.window->SetProperty(+MenuField::List1, PropertyCode::P31997, kLayer31997TreeList);
    }
    void ControlDecided(const ControlDecision& decision) override {
      ApplyControlDecision(*manager_.data_.window, decision);
    }

   private:
    MenuWindowManager& manager_;
    bool boton_;
  } steps(*this, boton);
  // The callbacks run inside this call, so the window may already be open and changed when it
  // returns. A refusal skips the alerts, the MenuOpened notice and the first selection.
  if (!DecideOpening(data_, Request, steps).opens) return +Level::NotAllowed;

  auto& window = *data_.window;
  window.AddAlert(static_cast<std::int32_t>(KeyCode::AltF11));
  SetAlerts();
  threads::Notify(+NotifyCode::MenuOpened, kHostThread, 0);
  ApplySelectByProcedureName();
  return 0;
}

std::uint8_t MenuWindowManager::Kill() {
  // When the base class returns nonzero, the tree's queue is kept and the error handler's
  // procedure name stays.
  if (const auto base = WindowManager::Kill(); base != 0) return base;
  data_.QPRC.Free();
  if (auto* errors = CurrentErrorHandler()) errors->SetProcedureName();
  return 0;
}

std::uint8_t MenuWindowManager::Run(std::uint16_t number, std::uint8_t request) {
  // A rights sum of 0 overrides whatever request the caller passed.
  if (data_.loc.RIGHTS == 0) request = +kw::Request::ViewOnly;
  return WindowManager::Run(number, request);
}

std::uint8_t MenuWindowManager::TakeAccepted() {
  auto& window = *data_.window;
  auto& loc = data_.loc;
  const std::int32_t field = window.Accepted();

  if (field == +MenuField::List1) {
    loc.CHOICE = window.Choice(+MenuField::List1);
    // Loads the chosen record into the QPRC buffer, which is where LaunchNode looks for its node.
    // Without such a record the event ends here and the base class does not see it.
    if (!data_.QPRC.Get(loc.CHOICE)) return kEndedEarly;
    launch::LaunchNode(data_, window);
    window.Display();
  }

  // The list's launch is done before the base class takes the event; the other controls act after
  // it.
  const std::uint8_t result = WindowManager::TakeAccepted();
  switch (static_cast<MenuField>(field)) {
    case MenuField::Button1:
      Update();
      usercontext::Outside().Start("VHCSG:BRWBAT", launch::kStackSize);
      Reset(0);
      break;
    case MenuField::List2:
      ApplyJumpToText();
      break;
    case MenuField::LocFind:
      ApplyFind();
      break;
    case MenuField::Button7:
      Update();
      tree::ExpandAll(data_);
      window.Display();
      break;
    case MenuField::Button4:
      Update();
      window.SetProperty(0, PropertyCode::Hide, 1);
      // Passes on the thread of the latest launch, or 0 if that launch started none.
      threads::Notify(+NotifyCode::MenuHidden, kHostThread, loc.THREAD);
      break;
    case MenuField::Button8:
      Update();
      tree::CollapseAll(data_);
      window.Display();
      break;
    default:
      break;
  }
  return result;
}

std::uint8_t MenuWindowManager::TakeNewSelection() {
  auto& window = *data_.window;
  const std::uint8_t result = WindowManager::TakeNewSelection();
  if (window.Field() == +MenuField::List1) {
    tree::TakeSelectedNode(data_, window.Number(+MenuField::List1, PropertyCode::Selected));
    window.Display();
  }
  return result;
}

std::uint8_t MenuWindowManager::TakeWindowEvent() {
  auto& window = *data_.window;
  const std::uint8_t result = WindowManager::TakeWindowEvent();
  switch (window.EventNumber()) {
    case EventCode::AlertKey:
      if (window.Key() == static_cast<std::int32_t>(KeyCode::AltF11)) AltF11Step();
      if (window.Key() == static_cast<std::int32_t>(KeyCode::AltF12)) {
        const auto outcome = AltF12Step(data_);
        // Cancelled and Refused both end the event early; a question answered otherwise returns
        // the base class's result.
        if (outcome != SecurityOutcome::Done) return kEndedEarly;
      }
      return result;
    case EventCode::ShowAgain:
      window.SetProperty(0, PropertyCode::Hide, 0);
      window.Display();
      return result;
    case EventCode::BringBack:
      TakeBringBack();
      return result;
    default:
      return result;
  }
}

void MenuWindowManager::ApplyFind() {
  auto& window = *data_.window;
  const tree::ListPlace place{window.Number(0, PropertyCode::Height),
                              window.Number(+MenuField::List1, PropertyCode::YPos)};
  const auto result = tree::Find(data_, window.Choice(+MenuField::List1), place);
  switch (result.outcome) {
    case tree::FindResult::Outcome::Nothing:
      return;
    case tree::FindResult::Outcome::Found:
      // The row is selected while the list is 1 high, and the list then gets the height worked out
      // by Find. Keep these three steps in order: restoring the height first would make the
      // selection at full size.
      window.SetProperty(+MenuField::List1, PropertyCode::Height, 1);
      window.Select(+MenuField::List1, result.row);
      window.SetProperty(+MenuField::List1, PropertyCode::Height, result.listHeight);
      // Selecting from code is followed by a posted event, so that TakeNewSelection handles the
      // found row as it would a user's choice.
      window.Post(EventCode::NewSelection, +MenuField::List1);
      return;
    case tree::FindResult::Outcome::NotFound: {
      MessageBoxRequest box;
      box.text = result.prompt;
      box.caption = usercontext::kFindPromptCaption;
      box.icon = Icon::Exclamation;
      box.buttons = Button::Yes | Button::No;
      if (window.MessageBox(std::move(box)) == Button::Yes) {
        // Yes moves the selection to the row WrapFind returns and posts Accepted for the find
        // entry, so TakeAccepted comes back here and searches again from that row. No leaves the
        // selection alone.
        window.Select(+MenuField::List1, tree::WrapFind(data_));
        window.Post(EventCode::Accepted, +MenuField::LocFind);
      }
      return;
    }
  }
}

void MenuWindowManager::ApplyJumpToText() {
  auto& window = *data_.window;
  const auto result = tree::JumpToText(data_, window.Choice(+MenuField::List2));
  // Row 0 means there is nothing to select, and the list keeps its selection.
  if (result.row != 0) window.Select(+MenuField::List1, result.row);
  if (result.accept) {
    // The double click is put in place before Accepted is posted; TakeAccepted then launches the
    // selected row.
    window.PressKey(static_cast<std::int32_t>(KeyCode::MouseLeft2));
    window.Post(EventCode::Accepted, +MenuField::List1);
  }
}

void MenuWindowManager::ApplySelectByProcedureName() {
  if (const auto row = tree::SelectByProcedureName(data_); row != 0) data_.window->Select(+MenuField::List1, row);
}

void MenuWindowManager::TakeBringBack() {
  // A zero in GLO:QVARIA at this offset means no bring-back was asked for, and the event is
  // ignored.
  if (GLO::QVARIA.ReadInt32(GLO::kBringBackOffset) == 0) return;
  auto& window = *data_.window;
  window.SetProperty(0, PropertyCode::P31303, kLayer31303Steady);
  window.SetProperty(0, PropertyCode::P31304, kLayer31304Steady);
  // For a hidden window the settings go from 19 and 16 to 17 and 1 while it is shown, and back
  // again below. A visible window keeps the steady values throughout.
  if (window.Number(0, PropertyCode::Hide) == 1) {
    window.SetProperty(0, PropertyCode::P31303, kLayer31303Restoring);
    window.SetProperty(0, PropertyCode::P31304, kLayer31304Restoring);
    window.SetProperty(0, PropertyCode::Hide, 0);
  }
  window.SetProperty(0, PropertyCode::P31303, kLayer31303Steady);
  window.SetProperty(0, PropertyCode::P31304, kLayer31304Steady);
  window.SetProperty(0, PropertyCode::P31895, kLayer31895BroughtBack);
}

}  // namespace kw::menu
