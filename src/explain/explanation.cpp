/*
 * Asks the menu's own code what it would decide for a request and puts the decisions into words,
 * with their reasons. Explain reads the warehouse and the group from the globals, calls
 * DecideOpening, and copies its report into an Explanation: the menu, then the entries of the
 * tree, then the controls. A decision gets two wordings from the same fields: the Words functions
 * write the detail, while a Say value picks the plain sentence that Plain fills in. The two must
 * keep to the same cases, and the fields they read must be set before they are called.
 */
#include "explain/explanation.hpp"

#include "explain/plain_words.hpp"
#include "menu/opening.hpp"
#include "runtime/latin1.hpp"
#include "tree/navigation.hpp"
#include "tree/procedure_data.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/menu_messages.hpp"
#include "usercontext/module_names.hpp"

namespace kw::explain {
namespace {

// The words are written here in UTF-8 and held in Latin-1, as the texts they quote.
std::string W(std::string_view utf8) { return Latin1FromUtf8(utf8); }

// Quotes within the text are left as they stand, so the result is to be read, not parsed.
std::string Quoted(std::string_view latin1) { return "\"" + std::string(latin1) + "\""; }

std::string Number(std::int64_t n) { return std::to_string(n); }

std::string SwitchWords(const NodeExplanation& node, std::uint8_t enableMur) {
  const std::string value = W("HABILITAR es ") + Number(enableMur);
  // Whether the entry is shown is taken from the node, not worked out again. With HABILITAR 0, an
  // entry of IfEnabled is hidden and reads "HABILITAR es 0; esta entrada solo aparece con
  // HABILITAR distinto de 0".
  switch (node.condition) {
    case tree::Condition::IfEnabled:
      return node.shown ? value + W(", distinto de 0: la condición de esta entrada")
                        : value + W("; esta entrada solo aparece con HABILITAR distinto de 0");
    case tree::Condition::IfDisabled:
      return node.shown ? value + W(": la condición de esta entrada es HABILITAR 0")
                        : value + W("; esta entrada solo aparece con HABILITAR 0");
    case tree::Condition::Always:
      break;
  }
  return W("aparece siempre");
}

std::string HelpWords(const NodeExplanation& node, std::string_view rightsMode) {
  switch (node.reason) {
    case NodeReason::NoRightsCheck:
      return W("el modo de derechos es ") + Quoted(rightsMode) + W(", no \"1\": O_VERIFI no se pregunta");
    case NodeReason::RightGranted:
      return W("O_VERIFI para ") + Quoted(node.procedure) + W(" respondió ") + Number(node.rightsAnswer) +
             W(": permitido");
    default:
      return W("O_VERIFI para ") + Quoted(node.procedure) + W(" respondió 0: denegado");
  }
}

// Why a node of no row does nothing.
std::string NothingWords(const NodeExplanation& node) {
  // The root is told first, whatever its procedure holds. front() needs a string that is not
  // empty, so that test stands before it. NothingSay makes the same tests in the same order; a
  // change here belongs there too.
  if (node.level < 0) return W("es la raíz de su subárbol");
  if (!node.procedure.empty() && node.procedure.front() == '?') return W("es un grupo");
  return W("ningún procedimiento lleva ese nombre");
}

// `conditional` is for a start that waits on the warehouse prompt: "iniciaría" instead of
// "inicia".
std::string StartWords(std::string_view target, bool conditional) {
  return W(conditional ? "iniciaría " : "inicia ") + std::string(target) + W(" (pila de ") +
         Number(launch::kStackSize) + W(" bytes)");
}

std::string ActionWords(const NodeExplanation& node, const launch::LaunchPlan& plan) {
  // Empty without a title, so that it can stand in front as it is. It is used for Nothing, Start,
  // StartFiltered and ExternalProgram; the other steps leave the title out.
  std::string title = node.title.empty() ? std::string() : W("título ") + Quoted(node.title) + "; ";
  switch (node.step) {
    case launch::LaunchStep::Nothing:
      return title + W("nada más: ") + NothingWords(node);
    case launch::LaunchStep::SelectWarehouse:
      return StartWords(node.target, false) + W(", sin pedir bodega");
    case launch::LaunchStep::AskForWarehouse: {
      // What follows the prompt is told in the conditional, since it rests on the user choosing a
      // warehouse. The cases go by plan.afterWarehouse, as node.step is the prompt itself.
      std::string then = W("; con una bodega, ");
      switch (plan.afterWarehouse) {
        case launch::LaunchStep::ExternalProgram:
          then += W("ejecutaría el programa externo");
          break;
        case launch::LaunchStep::StartFiltered:
          then += W("pondría GLO:FILTRADO := ") + Quoted(node.filter) + W(" e ") + StartWords(node.target, true);
          break;
        case launch::LaunchStep::Start:
          then += StartWords(node.target, true);
          break;
        default:
          then += W("nada: ") + NothingWords(node);
          break;
      }
      return W("pide una bodega primero (") + Quoted(usercontext::kNoWarehouseText) + ")" + then;
    }
    case launch::LaunchStep::Start:
      return title + StartWords(node.target, false);
    case launch::LaunchStep::StartFiltered:
      return title + std::string(GLO::FILTRADO.Name()) + " := " + Quoted(node.filter) + "; " +
             StartWords(node.target, false);
    case launch::LaunchStep::ExternalProgram:
      return title + W("ejecuta el programa externo: ") + node.commandLine;
    case launch::LaunchStep::StartHelp:
      return StartWords(node.target, false) + W(" con el argumento ") + Quoted(launch::kHelpCaller);
    case launch::LaunchStep::BuildHelp:
      return W("llama a YOG:GENAYUDA con el árbol entero, en el hilo del menú");
  }
  return {};
}

// The plain sentence beside each detail.
Say ReasonSay(const NodeExplanation& node, bool group) {
  switch (node.reason) {
    case NodeReason::Always:
      return Say::ShownAlways;
    case NodeReason::SwitchHolds:
      // The reason says whether the condition held, not how the switch stands, so the condition
      // decides the sentence: IfDisabled that holds means the switch is 0, and IfEnabled that
      // holds means it is not.
      return node.condition == tree::Condition::IfDisabled ? Say::ShownSwitchOff : Say::ShownSwitchOn;
    case NodeReason::SwitchFails:
      return node.condition == tree::Condition::IfDisabled ? Say::HiddenUnlessSwitchOff : Say::HiddenUnlessSwitchOn;
    case NodeReason::NoRightsCheck:
      return Say::ShownHelpUnchecked;
    case NodeReason::RightGranted:
      return group ? Say::ShownRightGranted : Say::ShownRightGrantedNoGroup;
    case NodeReason::RightRefused:
      return group ? Say::HiddenRightRefused : Say::HiddenRightRefusedNoGroup;
  }
  return Say::ShownAlways;
}

Say NothingSay(const NodeExplanation& node) {
  if (node.level < 0) return Say::OpensNothingRoot;
  if (!node.procedure.empty() && node.procedure.front() == '?') return Say::OpensNothingGroup;
  return Say::OpensNothingUnknown;
}

Say ActionSay(const NodeExplanation& node, const launch::LaunchPlan& plan) {
  switch (node.step) {
    case launch::LaunchStep::Nothing:
      return NothingSay(node);
    case launch::LaunchStep::SelectWarehouse:
      return Say::OpensWarehouseChoice;
    case launch::LaunchStep::AskForWarehouse:
      switch (plan.afterWarehouse) {
        case launch::LaunchStep::ExternalProgram:
          return Say::AsksWarehouseThenProgram;
        case launch::LaunchStep::Start:
        case launch::LaunchStep::StartFiltered:
          return Say::AsksWarehouseThenOpens;
        default:
          return Say::AsksWarehouseThenNothing;
      }
    case launch::LaunchStep::Start:
    case launch::LaunchStep::StartFiltered:
      return node.title.empty() ? Say::Opens : Say::OpensForWarehouse;
    case launch::LaunchStep::ExternalProgram:
      return Say::OpensProgram;
    case launch::LaunchStep::StartHelp:
      return Say::OpensHelp;
    case launch::LaunchStep::BuildHelp:
      return Say::BuildsHelp;
  }
  return Say::OpensNothingUnknown;
}

Say ControlSay(const ControlExplanation& control, bool group) {
  // Tested before the state, so a control whose right was not asked gets the same sentence
  // whatever state it is in.
  if (!control.asked) return Say::ControlUnchecked;
  switch (control.state) {
    case ControlState::Shown:
      return group ? Say::ControlShown : Say::ControlShownNoGroup;
    case ControlState::Hidden:
      return group ? Say::ControlHidden : Say::ControlHiddenNoGroup;
    case ControlState::Disabled:
      return group ? Say::ControlDisabled : Say::ControlDisabledNoGroup;
  }
  return Say::ControlUnchecked;
}

void Plan(NodeExplanation& node, const usercontext::NodeRecord& record, const PlainFill& fill) {
  const auto plan = launch::PlanLaunch(record);
  node.step = plan.step;
  node.title = plan.title;
  node.filter = plan.filter;
  node.afterWarehouse = plan.afterWarehouse;
  // The step that would start something: the one after the prompt, if there is a prompt. For
  // AskForWarehouse followed by Start it is Start, and the target gets its name; followed by
  // ExternalProgram, the target stays empty.
  const auto starts = plan.step == launch::LaunchStep::AskForWarehouse ? plan.afterWarehouse : plan.step;
  if (plan.entry != nullptr && starts != launch::LaunchStep::ExternalProgram && starts != launch::LaunchStep::Nothing) {
    node.target = launch::ExportedName(plan.entry->name);
  }
  if (plan.step == launch::LaunchStep::ExternalProgram) node.commandLine = launch::ExternalCommandLine(true);
  node.actionWords = ActionWords(node, plan);
  PlainFill named = fill;
  named.text = node.text;
  node.actionPlain = Plain(ActionSay(node, plan), named);
}

std::string ControlWords(const menu::ControlDecision& decision, std::string_view mode, std::uint8_t request,
                         std::string_view group) {
  if (!decision.asked) {
    return W("el modo de derechos es ") + Quoted(mode) + W(", no \"1\": LEERSCC no se pregunta");
  }
  return W("LEERSCC para el grupo ") + Quoted(group) + W(" respondió ") + Quoted(decision.code) +
         W(", con la petición ") + Number(request);
}

std::vector<std::string> MenuWords(const Explanation& e) {
  // The order of the lines is a contract with MenuPlain and with the writers, which pair the two
  // lists by position: six lines for a menu that opens, one for a refusal.
  std::vector<std::string> words;
  words.push_back(W(e.opens ? "el menú se abre" : "el menú no se abre") + W(": O_VERIFI para ") +
                  Quoted(usercontext::kMenuProcedure) + W(" respondió ") + Number(e.menuRight));
  // After a refusal Explain has not set the rights sum, the switch or the rights mode, which the
  // lines below quote.
  if (!e.opens) return words;
  words.push_back(e.viewOnly
                      ? W("solo consulta: QOR:A_ADI + A_MOD + A_BOR + A_VERONLY suman 0, así que Run "
                          "recibe la petición 6")
                      : W("no es solo consulta: QOR:A_ADI + A_MOD + A_BOR + A_VERONLY suman ") + Number(e.rightsSum));
  words.push_back(W("llamado con la petición ") + Number(e.request));
  if (!e.warehouse.empty()) {
    words.push_back(W("bodega elegida: ") + Quoted(e.warehouse));
  } else if (e.selectorAtOpening) {
    words.push_back(
        W("ninguna bodega elegida: al abrirse, el menú llama primero al selector de bodega "
          "(GLO:BOTON \"S\"); sin bodega, cada procedimiento de inventario pide una"));
  } else {
    words.push_back(W("ninguna bodega elegida: cada procedimiento de inventario pide una"));
  }
  words.push_back(W("HABILITAR: LEERVSV respondió ") + Quoted(e.switchText) + W(", LOC:ENABLEMUR = ") +
                  Number(e.enableMur));
  words.push_back(W("modo de derechos (LEERSPR): ") + Quoted(e.rightsMode) +
                  (e.rightsMode == "1" ? W(": se preguntan los derechos de las entradas de ayuda")
                                       : W(": todas las entradas de ayuda aparecen")));
  return words;
}

// One plain line for each line of MenuWords, in its order.
std::vector<std::string> MenuPlain(const Explanation& e) {
  const PlainFill fill{.group = e.group, .text = {}, .warehouse = e.warehouse};
  std::vector<std::string> plain;
  plain.push_back(Plain(e.opens ? Say::MenuOpens : Say::MenuRefused));
  if (!e.opens) return plain;
  plain.push_back(Plain(e.viewOnly ? Say::ViewOnly : Say::MayChange));
  // Holds the third place: without it the warehouse sentence would stand beside the detail about
  // the request, and the later ones would each come a line early.
  plain.emplace_back();  // the request of the call is detail alone
  plain.push_back(Plain(!e.warehouse.empty()  ? Say::WarehouseChosen
                        : e.selectorAtOpening ? Say::WarehouseAskedAtOpening
                                              : Say::WarehouseNotChosen,
                        fill));
  plain.push_back(Plain(e.enableMur != 0 ? Say::SwitchOn : Say::SwitchOff));
  plain.push_back(Plain(e.rightsMode == "1" ? Say::HelpByRights : Say::HelpForEveryone));
  return plain;
}

}  // namespace

Explanation Explain(std::uint8_t request, Scope scope) {
  Explanation e;
  e.request = request;
  e.warehouse = GLO::BODEGA.Get().Clipped();
  e.selectorAtOpening = menu::WarehouseFirst();
  e.group = QOR::GRUPO.Get().Clipped();
  // Must live until the node loop is done: DecideOpening is handed it, and the loop reads the
  // records back from its QPRC by row.
  tree::ProcedureData data;
  menu::OpeningSteps noWindow;
  const menu::Opening opening = menu::DecideOpening(data, request, noWindow);
  e.menuRight = opening.menuRight;
  e.opens = opening.opens;
  // A refusal is an explanation too: one line of words and no nodes or controls, an absence the
  // comparison reads as a menu that does not open.
  if (!e.opens) {
    e.menuWords = MenuWords(e);
    e.menuPlain = MenuPlain(e);
    return e;
  }
  e.rightsSum = opening.rightsSum;
  e.viewOnly = opening.viewOnly;
  const tree::BuildReport& report = opening.build;
  e.switchText = report.switchText;
  e.enableMur = report.enableMur;
  e.rightsMode = report.secMode;

  const bool group = !e.group.empty();
  const PlainFill fill{.group = e.group, .text = {}, .warehouse = e.warehouse};
  std::int32_t row = 0;
  e.nodes.reserve(report.entries.size());
  for (std::size_t i = 0; i < report.entries.size(); ++i) {
    const auto& decision = report.entries[i];
    auto& node = e.nodes.emplace_back();
    node.entry = static_cast<std::int32_t>(i + 1);
    node.subtree = decision.help ? usercontext::kHelpModule : usercontext::kInventoryModule;
    node.level = decision.entry->level;
    node.text = decision.entry->text.Clipped();
    node.procedure = decision.entry->procedure.Clipped();
    node.condition = decision.entry->condition;
    node.shown = decision.added;
    node.rightsAnswer = decision.rightsAnswer;
    // A help entry is decided by rights and an inventory entry by the switch, so each branch has
    // its own three reasons. `rightsAsked` is tested first, because an entry added without a
    // question is not one that was granted.
    if (decision.help) {
      node.reason = !decision.rightsAsked ? NodeReason::NoRightsCheck
                    : decision.added      ? NodeReason::RightGranted
                                          : NodeReason::RightRefused;
    } else {
      node.reason = node.condition == tree::Condition::Always ? NodeReason::Always
                    : decision.added                          ? NodeReason::SwitchHolds
                                                              : NodeReason::SwitchFails;
    }
    // Rows count the added entries from 1: shown, hidden, shown gives rows 1, none, 2. QPRC.At
    // below is asked by this number, so it must match the order in which the records were added.
    // The count comes before the Withheld test, so the nodes that scope passes over still take
    // their row.
    if (node.shown) node.row = ++row;
    // Under Withheld a shown node keeps its facts and row but gets no words and no plan; the
    // hidden ones still get their reasons in words.
    if (node.shown && scope == Scope::Withheld) continue;
    node.reasonWords = decision.help ? HelpWords(node, e.rightsMode) : SwitchWords(node, e.enableMur);
    node.reasonPlain = Plain(ReasonSay(node, group), fill);
    if (!node.shown) continue;
    Plan(node, data.QPRC.At(node.row), fill);
  }

  const menu::ControlRightsReport& rights = opening.controls;
  e.controlRightsMode = rights.mode;
  // Held in a local so that the view given to ControlWords has an owner through the loop.
  const auto groupText = QOR::GRUPO.Get();
  for (const auto& decision : rights.controls) {
    auto& control = e.controls.emplace_back();
    control.name = decision.control->name;
    control.field = +decision.control->field;
    control.asked = decision.asked;
    control.code = decision.code;
    // Effects other than Hide and Disable count as shown, so a new effect must be given its case
    // here.
    control.state = decision.effect == menu::ControlEffect::Hide      ? ControlState::Hidden
                    : decision.effect == menu::ControlEffect::Disable ? ControlState::Disabled
                                                                      : ControlState::Shown;
    control.reasonWords = ControlWords(decision, rights.mode, request, groupText.View());
    control.reasonPlain = Plain(ControlSay(control, group), fill);
  }
  // Last, because they read the rights sum, the switch and the mode from e, which are set above.
  e.menuWords = MenuWords(e);
  e.menuPlain = MenuPlain(e);
  return e;
}

// What matches is left to the tree's own FindMatches. Several entries may share a text, and all
// that match are kept in entry order. The pointers lead into the explanation, which must outlive
// them; with no match the list is empty.
std::vector<const NodeExplanation*> NodesWithText(const Explanation& explanation, std::string_view latin1) {
  std::vector<const NodeExplanation*> found;
  for (const auto& node : explanation.nodes) {
    if (tree::FindMatches(latin1, node.text, true)) found.push_back(&node);
  }
  return found;
}

// clang-format off
std::string_view StepName(launch::LaunchStep step) {
  // These names go into the JSON as step and after_warehouse and are compared there, so changing
  // one changes what readers of the output get. The views are of literals and stay valid for good.
  switch (step) {
    case launch::LaunchStep::Nothing: return "nothing";
    case launch::LaunchStep::SelectWarehouse: return "select_warehouse";
    case launch::LaunchStep::AskForWarehouse: return "ask_for_warehouse";
    case launch::LaunchStep::Start: return "start";
    case launch::LaunchStep::StartFiltered: return "start_filtered";
    case launch::LaunchStep::ExternalProgram: return "external_program";
    case launch::LaunchStep::StartHelp: return "start_help";
    case launch::LaunchStep::BuildHelp: return "build_help";
  }
  return "nothing";
}

std::string_view StateName(ControlState state) {
  switch (state) {
    case ControlState::Shown: return "shown";
    case ControlState::Hidden: return "hidden";
    case ControlState::Disabled: return "disabled";
  }
  return "shown";
}

std::string_view ReasonName(NodeReason reason) {
  switch (reason) {
    case NodeReason::Always: return "always";
    case NodeReason::SwitchHolds: return "switch_holds";
    case NodeReason::SwitchFails: return "switch_fails";
    case NodeReason::NoRightsCheck: return "no_rights_check";
    case NodeReason::RightGranted: return "right_granted";
    case NodeReason::RightRefused: return "right_refused";
  }
  return "always";
}

// In Latin-1 like the other words, so ControlLine passes it through U.
std::string StateWords(ControlState state) {
  switch (state) {
    case ControlState::Shown: return W("visible");
    case ControlState::Hidden: return W("oculto");
    case ControlState::Disabled: return W("deshabilitado");
  }
  return {};
}
// clang-format on

}  // namespace kw::explain
