/*
 * Runs one menu from preparation to release on the calling thread and puts the result of the
 * window manager's Run into the global response. An inspector, if set, hears of the data before
 * Run and gets null pointers after it.
 */
#include "menu/tree_app.hpp"

#include <memory>
#include <mutex>

#include "menu/menu_window.hpp"
#include "menu/menu_window_manager.hpp"
#include "runtime/threads.hpp"

namespace kw::menu {
namespace {
std::mutex gInspectorMutex;
MenuInspector gInspector;

MenuInspector Inspector() {
  std::lock_guard lock(gInspectorMutex);
  return gInspector;
}
}  // namespace

void SetMenuInspector(MenuInspector inspector) {
  std::lock_guard lock(gInspectorMutex);
  gInspector = std::move(inspector);
}

}  // namespace kw::menu

namespace KWOMD {

void TREEAPP() {
  using namespace kw;
  std::uint8_t& response = GlobalResponse();
  auto data = std::make_unique<menu::MenuData>();
  data->window = menu::PrepareMenuWindow(*data);
  auto toolbar = std::make_unique<ToolbarClass>();
  auto manager = std::make_unique<menu::MenuWindowManager>(*data, *toolbar);
  const auto inspector = menu::Inspector();
  if (inspector) inspector(data.get(), manager.get());
  response = manager->Run();
  if (inspector) inspector(nullptr, nullptr);

  // The manager holds references to the data and the toolbar, so it goes before both.
  manager.reset();
  toolbar.reset();
  data->window.reset();
  data->QORQUEUECMP.Free();
  data->QORQUEUECTL.Free();
  data->QPRC.Free();
  data->QLIST.Free();
}

}  // namespace KWOMD
