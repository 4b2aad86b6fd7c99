/*
 * Turns an explanation into text for a person or into one JSON object per line, and sets two
 * explanations side by side to tell where they differ. The Json builders for menu, node and
 * control hold the module's decisions; the JsonLine ones add the schema and the plain words on
 * top, and the Compared ones take keys away, so a key added to a base builder reaches both the
 * output and the comparison. Texts of the explanation are in Latin-1 until U converts them, once,
 * on the way out. Nothing is kept between calls.
 */
#include "explain/explain_output.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/latin1.hpp"

namespace kw::explain {
namespace {

using Json = nlohmann::ordered_json;

// To be applied once to a text: a second pass would take each byte of the UTF-8 for a character of
// its own, and the two bytes of "ú" would come out as four.
std::string U(std::string_view latin1) { return Utf8FromLatin1(latin1); }

Json Texts(const std::vector<std::string>& lines) {
  Json out = Json::array();
  for (const auto& line : lines) out.push_back(U(line));
  return out;
}

// The pointers lead into e.nodes, so the explanation must outlive the list and stay unchanged.
// Without `node` every entry is taken, hidden ones too; with a text that matches none the list is
// empty.
std::vector<const NodeExplanation*> Selected(const Explanation& e, std::optional<std::string_view> node) {
  if (node) return NodesWithText(e, *node);
  std::vector<const NodeExplanation*> all;
  for (const auto& n : e.nodes) all.push_back(&n);
  return all;
}

std::string NodeHeading(const NodeExplanation& node) {
  return std::to_string(node.entry) + " " + node.subtree + " [" + std::to_string(node.level) + "] " + U(node.text);
}

std::string NodeShown(const NodeExplanation& node) {
  return (node.shown ? "mostrado en la fila " + std::to_string(node.row) : U(Latin1FromUtf8("no mostrado"))) + ": " +
         U(node.reasonWords);
}

std::string ControlLine(const ControlExplanation& control) {
  return U(StateWords(control.state)) + ": " + U(control.reasonWords);
}

std::string ControlHeading(const ControlExplanation& control) {
  return control.name + " (campo " + std::to_string(control.field) + ")";
}

// The plain line at `indent`, then, with `detail`, the detail below it; a line that is
// detail alone is written only with `detail`.
void Said(std::ostream& out, std::string_view indent, std::string_view plain, std::string_view words, bool detail) {
  if (!plain.empty()) out << indent << U(plain) << '\n';
  if (!detail) return;
  // Below a plain line the detail goes four spaces deeper; with no plain line it takes the indent
  // itself, as the menu's line about the request does.
  out << indent << (plain.empty() ? "" : "    ") << "detalle: " << U(words) << '\n';
}

// Stays in Latin-1, because Said converts what it is given; the part added here is ASCII, the same
// in both.
std::string NodePlain(const NodeExplanation& node) {
  return node.shown ? node.reasonPlain + " (fila " + std::to_string(node.row) + ")" : node.reasonPlain;
}

// The keys the plain words add to a line of --json.
void AddWords(Json& j, std::string_view plainKey, std::string_view plain, std::string_view detailKey,
              std::string_view detail) {
  j[std::string(plainKey)] = U(plain);
  j[std::string(detailKey)] = U(detail);
}

// A line of --json: its kind, the schema, then the object's other keys.
Json Versioned(const Json& object) {
  Json j;
  // An ordered_json keeps its keys in the order they were added, so these two open the line. The
  // object is const, and [] on a const object adds no key: "kind" must be there.
  j["kind"] = object["kind"];
  j["schema"] = kJsonSchema;
  for (const auto& [key, value] : object.items()) {
    if (key != "kind") j[key] = value;
  }
  return j;
}

// What each line says of the module's decisions, without the words beside them.
Json MenuJson(const Explanation& e) {
  // When the menu does not open, the fields Explain did not reach are written with the values they
  // began with. WriteComparison tests these objects for equality, so a new key here can make two
  // menus differ.
  Json j;
  j["kind"] = "menu";
  j["opens"] = e.opens;
  j["menu_right"] = e.menuRight;
  j["request"] = e.request;
  j["view_only"] = e.viewOnly;
  j["rights_sum"] = e.rightsSum;
  j["warehouse"] = U(e.warehouse);
  j["selector_at_opening"] = e.selectorAtOpening;
  j["switch"] = U(e.switchText);
  j["enable_mur"] = e.enableMur;
  j["rights_mode"] = U(e.rightsMode);
  j["control_rights_mode"] = U(e.controlRightsMode);
  j["text"] = Texts(e.menuWords);
  return j;
}

Json NodeJson(const NodeExplanation& node) {
  Json j;
  j["kind"] = "node";
  j["entry"] = node.entry;
  j["subtree"] = node.subtree;
  j["level"] = node.level;
  j["text"] = U(node.text);
  j["procedure"] = U(node.procedure);
  j["shown"] = node.shown;
  // A hidden node keeps the key with null, so that no row number is read where there is none.
  j["row"] = node.shown ? Json(node.row) : Json(nullptr);
  j["reason"] = ReasonName(node.reason);
  if (node.reason == NodeReason::RightGranted || node.reason == NodeReason::RightRefused) {
    j["rights_answer"] = node.rightsAnswer;
  }
  j["reason_text"] = U(node.reasonWords);
  if (node.shown) {
    Json action;
    action["step"] = StepName(node.step);
    if (!node.title.empty()) action["title"] = U(node.title);
    if (!node.target.empty()) {
      action["target"] = U(node.target);
      action["stack"] = launch::kStackSize;
    }
    if (node.step == launch::LaunchStep::AskForWarehouse) action["after_warehouse"] = StepName(node.afterWarehouse);
    // The filter counts whether the start comes at once or after the prompt: step
    // ask_for_warehouse with after_warehouse start_filtered carries it too.
    if (node.step == launch::LaunchStep::StartFiltered || node.afterWarehouse == launch::LaunchStep::StartFiltered) {
      action["filter"] = U(node.filter);
    }
    if (node.step == launch::LaunchStep::StartHelp) action["argument"] = U(launch::kHelpCaller);
    if (node.step == launch::LaunchStep::ExternalProgram) action["command_line"] = U(node.commandLine);
    j["action"] = action;
    j["action_text"] = U(node.actionWords);
  }
  return j;
}

Json ControlJson(const ControlExplanation& control) {
  Json j;
  j["kind"] = "control";
  j["name"] = control.name;
  j["field"] = control.field;
  j["state"] = StateName(control.state);
  j["asked"] = control.asked;
  // Null says that no code was asked for; an empty string could be taken for an answer.
  j["code"] = control.asked ? Json(U(control.code)) : Json(nullptr);
  j["reason_text"] = U(control.reasonWords);
  return j;
}

// The lines of --json: the objects above with the schema, the plain words and the detail.
Json MenuJsonLine(const Explanation& e) {
  Json j = Versioned(MenuJson(e));
  Json lines = Json::array();
  for (std::size_t i = 0; i < e.menuWords.size(); ++i) {
    // The two lists go by position, and a plain line too few is treated as an empty one. An empty
    // plain text becomes null: in a menu that opens, the third line, about the request, has detail
    // alone.
    const std::string plain = i < e.menuPlain.size() ? e.menuPlain[i] : std::string();
    Json line;
    line["plain"] = plain.empty() ? Json(nullptr) : Json(U(plain));
    line["detail"] = U(e.menuWords[i]);
    lines.push_back(line);
  }
  j["lines"] = lines;
  return j;
}

Json NodeJsonLine(const NodeExplanation& node) {
  Json j = Versioned(NodeJson(node));
  AddWords(j, "reason_plain", node.reasonPlain, "reason_detail", node.reasonWords);
  if (node.reason == NodeReason::RightRefused) j["ask_administrator_for"] = U(node.procedure);
  if (node.shown) AddWords(j, "action_plain", node.actionPlain, "action_detail", node.actionWords);
  return j;
}

Json ControlJsonLine(const ControlExplanation& control) {
  Json j = Versioned(ControlJson(control));
  AddWords(j, "reason_plain", control.reasonPlain, "reason_detail", control.reasonWords);
  return j;
}

}  // namespace

void WriteText(std::ostream& out, const Explanation& e, std::optional<std::string_view> node, bool detail) {
  out << U(Latin1FromUtf8("Menú")) << '\n';
  for (std::size_t i = 0; i < e.menuWords.size(); ++i) {
    Said(out, "  ", i < e.menuPlain.size() ? e.menuPlain[i] : std::string(), e.menuWords[i], detail);
  }
  if (!e.opens) return;

  const auto nodes = Selected(e, node);
  const auto shown = std::count_if(e.nodes.begin(), e.nodes.end(), [](const auto& n) { return n.shown; });
  if (node) {
    out << "Nodos con el texto \"" << U(*node) << "\": " << nodes.size() << '\n';
  } else {
    out << "Nodos: " << e.nodes.size() << " entradas del " << U(Latin1FromUtf8("catálogo")) << ", " << shown
        << " mostradas\n";
  }
  for (const auto* n : nodes) {
    out << "  " << NodeHeading(*n) << '\n';
    Said(out, "      ", NodePlain(*n), n->reasonWords, detail);
    if (n->shown) Said(out, "      ", "Al aceptarlo: " + n->actionPlain, n->actionWords, detail);
  }
  if (node) return;

  out << "Controles\n";
  for (const auto& control : e.controls) {
    out << "  " << ControlHeading(control) << ": " << U(control.reasonPlain) << '\n';
    if (detail) out << "      detalle: " << ControlLine(control) << '\n';
  }
}

void WriteJson(std::ostream& out, const Explanation& e, std::optional<std::string_view> node) {
  // dump without an indent writes no line breaks and escapes those within texts, which keeps one
  // object to a line. It throws on a string that is not valid UTF-8, so texts with accents must
  // have passed through U.
  out << MenuJsonLine(e).dump() << '\n';
  if (!e.opens) return;
  for (const auto* n : Selected(e, node)) out << NodeJsonLine(*n).dump() << '\n';
  if (node) return;
  for (const auto& control : e.controls) out << ControlJsonLine(control).dump() << '\n';
}

namespace {

// What a node's explanation says, but for what follows from elsewhere: its row (from the
// nodes shown above it) and, of what accepting it would do, the title and the warehouse
// prompt (from the warehouse, which the menu's lines compare).
Json ComparedNode(const NodeExplanation& node) {
  Json j = NodeJson(node);
  j.erase("row");
  if (node.shown) {
    Json& action = j["action"];
    action.erase("title");
    // Suppose a node starts filtered when a warehouse is chosen, and asks for one first when none
    // is. Putting the later step in place of the prompt gives both sides step start_filtered, and
    // with the same target and filter they compare equal.
    if (node.step == launch::LaunchStep::AskForWarehouse) {
      action["step"] = StepName(node.afterWarehouse);
      action.erase("after_warehouse");
    }
    // These words quote the title or the prompt, so left in they would bring back the difference
    // just taken out.
    j.erase("action_text");
  }
  return j;
}

// What a control's explanation says, but for its reason's words, which add only the group
// and the request asked with (the same for every control) to its state and code.
Json ComparedControl(const ControlExplanation& control) {
  Json j = ControlJson(control);
  j.erase("reason_text");
  return j;
}

}  // namespace

bool WriteComparison(std::ostream& out, const Explanation& a, std::string_view nameA, const Explanation& b,
                     std::string_view nameB, bool json) {
  bool differs = false;
  if (!json) out << "A: " << U(nameA) << "\nB: " << U(nameB) << '\n';

  std::vector<std::string> onlyA;
  std::vector<std::string> onlyB;
  // Lines are matched whole and wherever they stand: if the switch is 1 in A and 0 in B, the line
  // about HABILITAR lands in both lists, each side's own.
  for (const auto& line : a.menuWords) {
    if (std::find(b.menuWords.begin(), b.menuWords.end(), line) == b.menuWords.end()) onlyA.push_back(line);
  }
  for (const auto& line : b.menuWords) {
    if (std::find(a.menuWords.begin(), a.menuWords.end(), line) == a.menuWords.end()) onlyB.push_back(line);
  }
  // Every fact of the menu is in its lines; should two menus differ in one that no line
  // tells, both sides' lines are shown whole.
  if (MenuJson(a) != MenuJson(b)) {
    differs = true;
    if (onlyA.empty() && onlyB.empty()) {
      onlyA = a.menuWords;
      onlyB = b.menuWords;
    }
    if (json) {
      Json j;
      j["kind"] = "difference";
      j["what"] = "menu";
      j["a"] = MenuJson(a);
      j["b"] = MenuJson(b);
      out << j.dump() << '\n';
    } else {
      out << U(Latin1FromUtf8("Menú")) << '\n';
      for (const auto& line : onlyA) out << "  A: " << U(line) << '\n';
      for (const auto& line : onlyB) out << "  B: " << U(line) << '\n';
    }
  }

  // A menu that does not open shows no node and no control: every one the other shows differs.
  const std::size_t nodes = std::max(a.nodes.size(), b.nodes.size());
  // Nodes are paired by position, so index 4 is entry 5 on both sides; this supposes that both
  // explanations list the same entries in the same order.
  for (std::size_t i = 0; i < nodes; ++i) {
    const NodeExplanation* na = i < a.nodes.size() ? &a.nodes[i] : nullptr;
    const NodeExplanation* nb = i < b.nodes.size() ? &b.nodes[i] : nullptr;
    // An absent node counts as not shown, so against a hidden one it is no difference and against
    // a shown one it is.
    const bool shownA = na != nullptr && na->shown;
    const bool shownB = nb != nullptr && nb->shown;
    if (shownA == shownB && (na == nullptr || nb == nullptr || ComparedNode(*na) == ComparedNode(*nb))) continue;
    differs = true;
    const auto& any = na != nullptr ? *na : *nb;
    if (json) {
      Json j;
      j["kind"] = "difference";
      j["what"] = "node";
      j["entry"] = any.entry;
      j["text"] = U(any.text);
      j["a"] = na != nullptr ? NodeJson(*na) : Json(nullptr);
      j["b"] = nb != nullptr ? NodeJson(*nb) : Json(nullptr);
      out << j.dump() << '\n';
      continue;
    }
    out << "Nodo " << NodeHeading(any) << '\n';
    const auto side = [&](const char* name, const NodeExplanation* n) {
      out << "  " << name << ": ";
      if (n == nullptr) {
        out << U(Latin1FromUtf8("no mostrado: el menú no se abre")) << '\n';
        return;
      }
      // The side is written with its row and, below, its title or prompt, though the comparison
      // set these aside; a difference seen in them did not by itself bring the node here.
      out << NodeShown(*n) << '\n';
      if (n->shown) out << "     al aceptarlo: " << U(n->actionWords) << '\n';
    };
    side("A", na);
    side("B", nb);
  }

  const std::size_t controls = std::max(a.controls.size(), b.controls.size());
  for (std::size_t i = 0; i < controls; ++i) {
    const ControlExplanation* ca = i < a.controls.size() ? &a.controls[i] : nullptr;
    const ControlExplanation* cb = i < b.controls.size() ? &b.controls[i] : nullptr;
    // Unlike a node, a control that one side lacks counts as a difference whatever its state on
    // the other.
    if (ca != nullptr && cb != nullptr && ComparedControl(*ca) == ComparedControl(*cb)) continue;
    differs = true;
    const auto& any = ca != nullptr ? *ca : *cb;
    if (json) {
      Json j;
      j["kind"] = "difference";
      j["what"] = "control";
      j["name"] = any.name;
      j["a"] = ca != nullptr ? ControlJson(*ca) : Json(nullptr);
      j["b"] = cb != nullptr ? ControlJson(*cb) : Json(nullptr);
      out << j.dump() << '\n';
      continue;
    }
    out << "Control " << ControlHeading(any) << '\n';
    const auto side = [&](const char* name, const ControlExplanation* c) {
      out << "  " << name << ": " << (c != nullptr ? ControlLine(*c) : U(Latin1FromUtf8("el menú no se abre"))) << '\n';
    };
    side("A", ca);
    side("B", cb);
  }
  // JSON output stays empty when nothing differs; the result tells the caller.
  if (!differs && !json) out << "sin diferencias\n";
  return differs;
}

}  // namespace kw::explain
