/*
 * Turns a reason code and up to three texts into one finished Spanish sentence in Latin-1. The
 * code is used directly as an index into a constant table, and compile-time checks keep the table
 * and the enumeration in step, so no search is needed. The sentence is converted from UTF-8 first
 * and its blanks are filled afterwards, in one pass from left to right.
 */
#include "explain/plain_words.hpp"

#include <array>
#include <utility>

#include "runtime/latin1.hpp"

namespace kw::explain {
namespace {

// Plain reads only `utf8`; `what` is there so that the compile-time checks can compare a row's
// position with the value it claims.
struct Sentence {
  Say what;
  std::string_view utf8;
};

// Every plain sentence of the explanation, in the order of Say. Written in UTF-8 here and
// held in Latin-1, like the texts they sit beside.
constexpr std::array kSentences{
    Sentence{Say::MenuOpens, "Puede abrir el menú"},
    Sentence{Say::MenuRefused,
             "No puede abrir el menú: su usuario no tiene permiso para él; pídalo a su administrador"},
    Sentence{Say::ViewOnly, "Solo consulta: sus permisos no le dejan añadir, modificar ni borrar"},
    Sentence{Say::MayChange, "Puede añadir, modificar o borrar, según sus permisos"},
    Sentence{Say::WarehouseChosen, "Trabaja en la bodega {warehouse}"},
    Sentence{Say::WarehouseAskedAtOpening,
             "Aún no ha elegido bodega: el menú se la pide al abrirse, y cada procedimiento de inventario "
             "la pide antes de abrirse"},
    Sentence{Say::WarehouseNotChosen,
             "Aún no ha elegido bodega: cada procedimiento de inventario la pide antes de abrirse"},
    Sentence{Say::SwitchOn, "Las opciones de la MUR están habilitadas"},
    Sentence{Say::SwitchOff, "Las opciones de la MUR no están habilitadas"},
    Sentence{Say::HelpByRights, "La ayuda aparece según los permisos de su grupo"},
    Sentence{Say::HelpForEveryone, "La ayuda aparece para todos"},

    Sentence{Say::ShownAlways, "Visible para todos los usuarios"},
    Sentence{Say::ShownSwitchOn, "Visible: las opciones de la MUR están habilitadas"},
    Sentence{Say::ShownSwitchOff, "Visible: las opciones de la MUR no están habilitadas"},
    Sentence{Say::HiddenUnlessSwitchOn,
             "Oculto: solo aparece con las opciones de la MUR habilitadas, que decide su administrador"},
    Sentence{Say::HiddenUnlessSwitchOff,
             "Oculto: solo aparece con las opciones de la MUR sin habilitar, que decide su administrador"},
    Sentence{Say::ShownHelpUnchecked, "Visible para todos: la ayuda no pide permiso"},
    Sentence{Say::ShownRightGranted, "Visible: su grupo {group} tiene permiso para este procedimiento"},
    Sentence{Say::ShownRightGrantedNoGroup, "Visible: su usuario tiene permiso para este procedimiento"},
    Sentence{Say::HiddenRightRefused,
             "Oculto: su grupo {group} no tiene permiso para este procedimiento; pídalo a su administrador"},
    Sentence{Say::HiddenRightRefusedNoGroup,
             "Oculto: su usuario no tiene permiso para este procedimiento; pídalo a su administrador"},

    Sentence{Say::OpensNothingRoot, "No abre nada: es el comienzo del menú"},
    Sentence{Say::OpensNothingGroup, "No abre nada: solo agrupa las entradas que tiene debajo"},
    Sentence{Say::OpensNothingUnknown, "No abre nada: no hay ningún procedimiento con ese nombre"},
    Sentence{Say::OpensWarehouseChoice, "Abre la elección de bodega"},
    Sentence{Say::AsksWarehouseThenOpens, "Pide elegir una bodega antes de abrirse"},
    Sentence{Say::AsksWarehouseThenProgram, "Pide elegir una bodega antes de abrir el programa de solicitudes"},
    Sentence{Say::AsksWarehouseThenNothing,
             "Pide elegir una bodega; después no abre nada, porque solo agrupa otras entradas"},
    Sentence{Say::Opens, "Abre «{text}»"},
    Sentence{Say::OpensForWarehouse, "Abre «{text}» para la bodega {warehouse}"},
    Sentence{Say::OpensProgram, "Abre el programa de solicitudes con su usuario, para la bodega {warehouse}"},
    Sentence{Say::OpensHelp, "Abre la ayuda: «{text}»"},
    Sentence{Say::BuildsHelp, "Genera la ayuda del módulo; el menú espera hasta que termine"},

    Sentence{Say::ControlUnchecked, "Visible: el menú no pide permisos para sus botones"},
    Sentence{Say::ControlShown, "Visible: su grupo {group} puede usarlo"},
    Sentence{Say::ControlShownNoGroup, "Visible: su usuario puede usarlo"},
    Sentence{Say::ControlHidden, "Oculto: su grupo {group} no tiene permiso para él; pídalo a su administrador"},
    Sentence{Say::ControlHiddenNoGroup, "Oculto: su usuario no tiene permiso para él; pídalo a su administrador"},
    Sentence{Say::ControlDisabled, "Se ve pero no se puede usar: su grupo {group} no tiene permiso para usarlo"},
    Sentence{Say::ControlDisabledNoGroup, "Se ve pero no se puede usar: su usuario no tiene permiso para usarlo"},
};

// A row that is moved, written twice or left out in the middle stops the build. With ViewOnly (2)
// missing, for instance, MayChange (3) would stand at index 2 and the result would be false.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kSentences.size(); ++i) {
    if (static_cast<std::size_t>(kSentences[i].what) != i) return false;
  }
  return true;
}
static_assert(InOrder(), "kSentences is in the order of Say, one sentence each");
// InOrder walks only the rows present and so would accept a table that ends early. Naming the last
// Say closes that gap; a value added at the end of the enumeration has to be named here too.
static_assert(kSentences.back().what == Say::ControlDisabledNoGroup, "every Say has its sentence");

}  // namespace

// The index has no range check, so `what` must be one of the named values. A field left empty in
// `fill` makes its blank vanish: ControlShown without a group would leave two spaces after
// "grupo", a case that ControlShownNoGroup words without the blank.
std::string Plain(Say what, const PlainFill& fill) {
  const std::string sentence = Latin1FromUtf8(kSentences[static_cast<std::size_t>(what)].utf8);
  const std::array<std::pair<std::string_view, std::string_view>, 3> blanks{{
      {"{group}", fill.group},
      {"{text}", fill.text},
      {"{warehouse}", fill.warehouse},
  }};
  std::string out;
  out.reserve(sentence.size());
  // A filled-in value goes straight to `out` and is not scanned again, so braces inside a node's
  // text stay as they are. In "Abre «{text}»" the brace is at byte 6 in Latin-1; the six
  // characters of {text} are skipped and copying resumes at byte 12 with the closing quote.
  for (std::size_t at = 0; at < sentence.size();) {
    bool filled = false;
    if (sentence[at] == '{') {
      for (const auto& [name, value] : blanks) {
        if (std::string_view(sentence).substr(at, name.size()) == name) {
          out += value;
          at += name.size();
          filled = true;
          break;
        }
      }
    }
    // Takes ordinary characters and also a brace that begins no known blank, which is copied as it
    // stands. Either way `at` moves on, so the loop ends.
    if (!filled) out += sentence[at++];
  }
  return out;
}

}  // namespace kw::explain
