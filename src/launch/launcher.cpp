#include "launch/launcher.hpp"

#include "launch/command_line.hpp"
#include "launch/launch_table.hpp"
#include "runtime/external_program.hpp"
#include "runtime/latin1.hpp"
#include "tree/menu_fields.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/siblings.hpp"

namespace kw::launch {
namespace {

constexpr std::string_view kCaller = "Kwomd:TreeApp";
constexpr std::string_view kTitlePrefix = "Sistema de Inventarios - Bodega ";

const std::string& HelpTitle() {
  static const std::string title = Latin1FromUtf8("Módulo de Inventarios");
  return title;
}

// The three nodes that share "Qepc1:SlcAATg" are told apart by their text.
std::string_view FilterFor(const tree::NodeRecord& node) {
  static const std::string byArticle = Latin1FromUtf8("Por Artículos");
  if (node.TEXTO == byArticle) return "A";
  if (node.TEXTO == std::string_view("Por Transacciones")) return "T";
  return "";
}

ThreadNumber StartTarget(std::string_view name, std::optional<std::string> argument = std::nullopt) {
  return usercontext::Outside().Start(ExportedName(name), kStackSize, std::move(argument));
}

void RunExternalProgram() {
  const auto usuario = QOR::USUARIO.Get();
  const auto password = QOR::PASSWORD.Get();
  const auto paso = QOR::PASO.Get();
  const auto grupo = QOR::GRUPO.Get();
  const auto compania = QOR::COMPANIA.Get();
  const auto aplicacion = QOR::APLICACION.Get();
  const auto bodega = GLO::BODEGA.Get();
  const std::string line = BuildCommandLine({usuario.View(), password.View(), paso.View(), grupo.View(),
                                             compania.View(), aplicacion.View(), bodega.View()});
  RunProgram(line);  // nobody is told when the program cannot run
}

}  // namespace

void LaunchNode(tree::ProcedureData& data) {
  const auto& node = data.QPRC.Buffer();
  if (node.MODULO == std::string_view("Inventarios")) {
    LaunchInventoryNode(data);
  } else if (node.MODULO == std::string_view("Ayuda")) {
    LaunchHelpNode(data);
  }
}

void LaunchInventoryNode(tree::ProcedureData& data) {
  const auto node = data.QPRC.Buffer();
  const auto name = node.PROCEDIMIENTO.View();
  const auto table = LaunchTable();
  auto& loc = data.loc;

  loc.THREAD = 0;
  if (SameName(name, table[0].name)) {
    loc.THREAD = StartTarget(table[0].name);
    return;
  }

  const auto bodega = GLO::BODEGA.Get();
  if (bodega.IsBlank()) {
    MessageBoxRequest box;
    box.text = "Debe Seleccionar una Bodega";
    box.caption = "Advertencia";
    box.icon = static_cast<std::int32_t>(Icon::Information);
    data.window->MessageBox(std::move(box));
    return;
  }

  SetCurrentWindowProperty(0, PropertyCode::Text, std::string(kTitlePrefix) + std::string(bodega.Clipped()));
  DisplayCurrentWindow();

  for (const auto& entry : table.subspan(1)) {
    if (!SameName(name, entry.name)) continue;
    switch (entry.action) {
      case Action::Start:
        loc.THREAD = StartTarget(entry.name);
        break;
      case Action::StartFiltered:
        GLO::FILTRADO.Set(FilterFor(node));
        loc.THREAD = StartTarget(entry.name);
        break;
      case Action::ExternalProgram:
        RunExternalProgram();
        break;
    }
    break;
  }

  if (loc.THREAD != 0 && loc.HIDETREE == std::string_view("1")) {
    data.window->SetProperty(0, PropertyCode::Hide, 1);
    threads::Notify(2, 1, loc.THREAD);
  }
}

void LaunchHelpNode(tree::ProcedureData& data) {
  const auto name = data.QPRC.Buffer().PROCEDIMIENTO.View();
  if (SameName(name, "Yog:BrwTHY")) {
    data.loc.THREAD = StartTarget("Yog:BrwTHY", std::string(kCaller));
  } else if (SameName(name, "Yog:TreeAyuda")) {
    data.loc.THREAD = StartTarget("Yog:TreeAyuda", std::string(kCaller));
  } else if (SameName(name, "Yog:GenAyuda")) {
    usercontext::Outside().GENAYUDA(kCaller, HelpTitle(), data.QPRC);
  }
}

}  // namespace kw::launch
