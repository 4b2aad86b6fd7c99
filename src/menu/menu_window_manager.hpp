// The menu's window manager: the start-up sequence of the menu (Init), its end (Kill),
// the rights rule of Run (number, request), and the handling of the menu's controls and
// window events. Lives on the thread of its call of the menu procedure.
#pragma once

#include <cstdint>

#include "menu/menu_data.hpp"
#include "runtime/framework_classes.hpp"
#include "runtime/window_manager.hpp"

namespace kw::menu {

class MenuWindowManager final : public WindowManager {
 public:
  MenuWindowManager(MenuData& data, ToolbarClass& toolbar) : data_(data), toolbar_(toolbar) {}

  std::uint8_t Init() override;
  std::uint8_t Kill() override;
  using WindowManager::Run;
  std::uint8_t Run(std::uint16_t number, std::uint8_t request) override;
  std::uint8_t TakeAccepted() override;
  std::uint8_t TakeNewSelection() override;
  std::uint8_t TakeWindowEvent() override;

 private:
  void TakeBringBack();
  void ApplyFind();
  void ApplyJumpToText();
  void ApplySelectByProcedureName();

  MenuData& data_;
  ToolbarClass& toolbar_;
};

}  // namespace kw::menu
