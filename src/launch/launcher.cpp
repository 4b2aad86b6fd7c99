/*
 * Decides what accepting a tree node does, then does it, in two halves. Planning looks the node's
 * PROCEDIMIENTO up in a table, applies the warehouse rule and returns a LaunchPlan without
 * starting or showing anything. Launching makes the same plan from the QPRC buffer and switches on
 * its step. MODULO picks the inventory or the help path, and a node of neither does nothing. The
 * thread number of a start goes to LOC:THREAD, which has a say in whether the menu is hidden
 * afterwards.
 */
#include "launch/launcher.hpp"

#include "launch/command_line.hpp"
#include "runtime/external_program.hpp"
#include "runtime/latin1.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/menu_messages.hpp"
#include "usercontext/siblings.hpp"

namespace kw::launch {
namespace {

constexpr std::string_view kTitlePrefix = "Sistema de Inventarios - Bodega ";
using usercontext::kHelpModule;
using usercontext::kInventoryModule;

const std::string& HelpTitle() {
  static const std::string title = Latin1FromUtf8("Módulo de Inventarios");
  return title;
}

// The three nodes that share "Qepc1:SlcAATg" are told apart by their text.
std::string_view FilterFor(const tree::NodeRecord& node) {
  // Compared in Latin-1, where the accented letter is one byte; the UTF-8 literal has two there
  // and would not match.
  static const std::string byArticle = Latin1FromUtf8("Por Artículos");
  if (node.TEXTO == byArticle) return "A";
  if (node.TEXTO == std::string_view("Por Transacciones")) return "T";
  // The launch writes this fallback to GLO:FILTRADO as well, so the filter of an earlier launch
  // does not linger.
  return "";
}

// Without a default label, a compiler that checks switches over enums can point out an Action that
// has no step yet.
LaunchStep StepOf(Action action) {
  // clang-format off
  switch (action) {
    case Action::SelectWarehouse: return LaunchStep::SelectWarehouse;
    case Action::Start: return LaunchStep::Start;
    case Action::StartFiltered: return LaunchStep::StartFiltered;
    case Action::ExternalProgram: return LaunchStep::ExternalProgram;
    case Action::StartHelp: return LaunchStep::StartHelp;
    case Action::BuildHelp: return LaunchStep::BuildHelp;
  }
  // clang-format on
  return LaunchStep::Nothing;
}

LaunchPlan PlanInventoryLaunch(const tree::NodeRecord& node) {
  LaunchPlan plan;
  plan.inventory = true;
  plan.entry = FindEntry(LaunchTable(), node.PROCEDIMIENTO.View());
  // Returns before GLO:BODEGA is looked at: if a blank warehouse held the selector back too, this
  // node could not be used to choose one.
  if (plan.entry != nullptr && plan.entry->action == Action::SelectWarehouse) {
    plan.step = LaunchStep::SelectWarehouse;
    return plan;
  }
  const LaunchStep step = plan.entry != nullptr ? StepOf(plan.entry->action) : LaunchStep::Nothing;
  // Worked out before the warehouse check, so that a plan ending in AskForWarehouse still tells
  // which filter would apply.
  if (step == LaunchStep::StartFiltered) plan.filter = FilterFor(node);
  const auto bodega = GLO::BODEGA.Get();
  if (bodega.IsBlank()) {
    plan.step = LaunchStep::AskForWarehouse;
    plan.afterWarehouse = step;
    return plan;
  }
  // A GLO:BODEGA of "01" gives "Sistema de Inventarios - Bodega 01". The title is set even when
  // the step is Nothing.
  plan.title = std::string(kTitlePrefix) + std::string(bodega.Clipped());
  plan.step = step;
  return plan;
}

LaunchPlan PlanHelpLaunch(const tree::NodeRecord& node) {
  LaunchPlan plan;
  plan.entry = FindEntry(HelpTable(), node.PROCEDIMIENTO.View());
  if (plan.entry != nullptr) plan.step = StepOf(plan.entry->action);
  return plan;
}

ThreadNumber StartTarget(std::string_view name, std::optional<std::string> argument = std::nullopt) {
  return usercontext::Outside().Start(ExportedName(name), kStackSize, std::move(argument));
}

}  // namespace

LaunchPlan PlanLaunch(const tree::NodeRecord& node) {
  if (node.MODULO == kInventoryModule) return PlanInventoryLaunch(node);
  if (node.MODULO == kHelpModule) return PlanHelpLaunch(node);
  return {};
}

std::string ExternalCommandLine(bool maskPassword) {
  // The locals keep what Get returned alive while BuildCommandLine reads the views into them.
  const auto usuario = QOR::USUARIO.Get();
  const auto password = QOR::PASSWORD.Get();
  const auto paso = QOR::PASO.Get();
  const auto grupo = QOR::GRUPO.Get();
  const auto compania = QOR::COMPANIA.Get();
  const auto aplicacion = QOR::APLICACION.Get();
  const auto bodega = GLO::BODEGA.Get();
  const std::string line = BuildCommandLine(
      {usuario.View(), password.View(), paso.View(), grupo.View(), compania.View(), aplicacion.View(), bodega.View()});
  return maskPassword ? MaskPassword(line) : line;
}

void LaunchNode(tree::ProcedureData& data, Window& window) {
  const auto& node = data.QPRC.Buffer();
  if (node.MODULO == kInventoryModule) {
    LaunchInventoryNode(data, window);
  } else if (node.MODULO == kHelpModule) {
    LaunchHelpNode(data);
  }
}

void LaunchInventoryNode(tree::ProcedureData& data, Window& window) {
  const auto plan = PlanInventoryLaunch(data.QPRC.Buffer());
  auto& loc = data.loc;

  // Cleared first, so that the test at the end sees a start made by this launch and not the number
  // of an earlier one.
  loc.THREAD = 0;
  switch (plan.step) {
    case LaunchStep::SelectWarehouse:
      loc.THREAD = StartTarget(plan.entry->name);
      return;
    case LaunchStep::AskForWarehouse: {
      MessageBoxRequest box;
      box.text = usercontext::kNoWarehouseText;
      box.caption = usercontext::kNoWarehouseCaption;
      box.icon = Icon::Information;
      window.MessageBox(std::move(box));
      return;
    }
    default:
      break;
  }

  // A node without a row gets here too: a group label puts the warehouse in the title although
  // nothing starts.
  SetCurrentWindowProperty(0, PropertyCode::Text, plan.title);
  DisplayCurrentWindow();

  switch (plan.step) {
    case LaunchStep::Start:
      loc.THREAD = StartTarget(plan.entry->name);
      break;
    case LaunchStep::StartFiltered:
      // Set before the start, because the new thread may look for the filter as soon as it runs.
      GLO::FILTRADO.Set(plan.filter);
      loc.THREAD = StartTarget(plan.entry->name);
      break;
    case LaunchStep::ExternalProgram:
      RunProgram(ExternalCommandLine(false));  // nobody is told when the program cannot run
      break;
    default:
      break;
  }

  // The external program leaves LOC:THREAD at 0, so the menu stays in view after it; the selector
  // has already returned above.
  if (loc.THREAD != 0 && loc.HIDETREE == std::string_view("1")) {
    window.SetProperty(0, PropertyCode::Hide, 1);
    threads::Notify(+NotifyCode::MenuHidden, kHostThread, loc.THREAD);
  }
}

void LaunchHelpNode(tree::ProcedureData& data) {
  const auto plan = PlanHelpLaunch(data.QPRC.Buffer());
  switch (plan.step) {
    case LaunchStep::StartHelp:
      data.loc.THREAD = StartTarget(plan.entry->name, std::string(kHelpCaller));
      break;
    case LaunchStep::BuildHelp:
      usercontext::Outside().GENAYUDA(kHelpCaller, HelpTitle(), data.QPRC);
      break;
    default:
      break;
  }
}

}  // namespace kw::launch
