// The explanation against the menu itself: for each user context of the table, what the
// explanation says (whether the menu opens, view-only or not, which nodes it shows in
// which order, each control's state, and for some contexts what accepting each shown node
// does) is compared with what the menu does in the same context, opened and driven
// headless; so is what the quick search may offer (menu_offers.hpp): the entries it
// offers as not available are ones the menu does not show, for the explanation's reason,
// and those it offers as available are the menu's rows and start what the explanation
// says. Any drift between them fails here.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "explain/explanation.hpp"
#include "explain/menu_offers.hpp"
#include "launch/launcher.hpp"
#include "menu_driver.hpp"
#include "runtime/codes.hpp"
#include "usercontext/globals.hpp"

namespace kw::testing {
namespace {

using explain::ControlState;
using launch::LaunchStep;

struct Context {
  std::string name;
  std::string vsv = "1";                         // HABILITAR
  std::string spr = "1";                         // the rights mode
  std::map<std::string, std::uint8_t> verify{};  // O_VERIFI by procedure
  std::map<std::string, std::string> scc{};      // per-control codes
  std::uint8_t request = 0;
  std::string bodega = "01";
  std::string group = "VEND";
  std::array<std::uint8_t, 4> rights{1, 0, 0, 0};  // A_ADI, A_MOD, A_BOR, A_VERONLY
  bool launch = false;                             // also accept every shown node
  // The entries the quick search offers as withheld, when the context pins them.
  std::optional<std::vector<std::int32_t>> withheld{};
};

std::map<std::string, std::string> AllControls(const std::string& code) {
  return {{"?Button1", code}, {"?loc:find", code}, {"?Button7", code}, {"?Button4", code}, {"?Button8", code}};
}

std::vector<Context> Contexts() {
  std::vector<Context> c;
  // With the switch on, the one entry not shown is the "Artículos" the switch replaces by
  // its namesake: nothing is withheld.
  c.push_back({.name = "SwitchOn", .withheld = std::vector<std::int32_t>{}});
  c.push_back({.name = "SwitchOff", .vsv = "0", .withheld = std::vector<std::int32_t>{52, 53, 65}});
  c.push_back({.name = "SwitchEmpty", .vsv = ""});
  c.push_back({.name = "Switch256IsZero", .vsv = "256"});
  c.push_back({.name = "SwitchNegative", .vsv = " -3"});
  for (const char* help : {"AYUDASDELSISTEMA", "YOG:BRWTHY", "YOG:TREEAYUDA", "YOG:GENAYUDA"}) {
    std::string name = std::string("HelpRefused_") + help;
    for (auto& ch : name) {
      if (ch == ':') ch = '_';
    }
    c.push_back({.name = name, .verify = {{help, 0}}});
  }
  c.push_back({.name = "EveryHelpRefused",
               .verify = {{"AYUDASDELSISTEMA", 0}, {"YOG:BRWTHY", 0}, {"YOG:TREEAYUDA", 0}, {"YOG:GENAYUDA", 0}}});
  c.push_back(
      {.name = "RightsModeOffAsksNothing", .spr = "0", .verify = {{"YOG:BRWTHY", 0}}, .scc = AllControls("1D")});
  c.push_back({.name = "RightsModeBlank", .spr = "", .scc = AllControls("1 ")});
  c.push_back({.name = "MenuRefused", .verify = {{"KWOMD:TREEAPP", 0}}});
  c.push_back({.name = "HelpRefusedSwitchOffNoGroup",
               .vsv = "0",
               .verify = {{"AYUDASDELSISTEMA", 0}, {"YOG:GENAYUDA", 0}},
               .group = "",
               .launch = true,
               .withheld = std::vector<std::int32_t>{52, 53, 65, 89, 92}});
  c.push_back(
      {.name = "Codes1",
       .scc = {{"?Button1", "1D"}, {"?loc:find", "1d"}, {"?Button7", "1X"}, {"?Button4", "1"}, {"?Button8", ""}}});
  c.push_back(
      {.name = "Codes2WithRequest2",
       .scc = {{"?Button1", "2X"}, {"?loc:find", "2 "}, {"?Button7", "2d"}, {"?Button4", "0D"}, {"?Button8", "3D"}},
       .request = 2});
  c.push_back({.name = "Codes2WithRequest1", .scc = AllControls("2X"), .request = 1});
  c.push_back(
      {.name = "CodesOthers",
       .scc = {{"?Button1", " D"}, {"?loc:find", "x1"}, {"?Button7", "D1"}, {"?Button4", "22"}, {"?Button8", "11"}}});
  c.push_back({.name = "ViewOnly", .rights = {0, 0, 0, 0}});
  c.push_back({.name = "RightsWrapToZero", .rights = {128, 128, 0, 0}});
  c.push_back({.name = "WarehouseChosen", .launch = true});
  c.push_back({.name = "NoWarehouse", .vsv = "0", .bodega = "  ", .launch = true});
  return c;
}

void PrintTo(const Context& c, std::ostream* out) { *out << c.name; }

class ExplainAgreement : public MenuTest, public ::testing::WithParamInterface<Context> {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    const auto& c = GetParam();
    QOR::USUARIO.Set(L1("NUÑEZ"));
    QOR::PASSWORD.Set("clave9");
    QOR::PASO.Set("1");
    QOR::GRUPO.Set(c.group);
    QOR::COMPANIA.Set("01");
    QOR::APLICACION.Set("INVENTARIOS");
    GLO::BODEGA.Set(c.bodega);
    QOR::A_ADI = c.rights[0];
    QOR::A_MOD = c.rights[1];
    QOR::A_BOR = c.rights[2];
    QOR::A_VERONLY = c.rights[3];
    usercontext::StandInAnswers answers;
    answers.verifyByProcedure = c.verify;
    answers.spr = c.spr;
    answers.scc = c.scc;
    answers.vsv = c.vsv;
    menu.SetAnswers(answers);
  }

  // What the menu does with each entry the quick search offers as available, against the
  // plan the explanation gives its node.
  void AcceptEveryOffer(const explain::Explanation& e, const explain::MenuOffers& offers) {
    for (const auto& offer : offers.available) {
      SCOPED_TRACE(offer.entry);
      ASSERT_GE(offer.entry, 1);
      const auto& node = e.nodes[static_cast<std::size_t>(offer.entry - 1)];
      ASSERT_TRUE(node.shown);
      GLO::FILTRADO.Set("sin tocar");
      menu.ClearRecords();
      menu.AcceptNode(offer.row);
      const auto starts = menu.Starts();
      const auto messages = menu.Messages();
      const auto programs = menu.ProgramsRun();
      const auto builds = menu.Siblings().CallsOf("YOG:GENAYUDA");
      std::vector<std::string> titles;
      for (const auto& p : menu.PropertiesOf(PropertyCode::Text)) {
        if (p.field == 0 && p.ref == WindowRef::Current) titles.push_back(std::get<std::string>(p.value));
      }
      EXPECT_EQ(titles, node.title.empty() ? std::vector<std::string>{} : std::vector<std::string>{node.title});

      const bool starts1 = node.step == LaunchStep::SelectWarehouse || node.step == LaunchStep::Start ||
                           node.step == LaunchStep::StartFiltered || node.step == LaunchStep::StartHelp;
      ASSERT_EQ(starts.size(), starts1 ? 1u : 0u);
      if (starts1) {
        EXPECT_EQ(starts[0].name, node.target);
        EXPECT_EQ(starts[0].stack, static_cast<std::int64_t>(launch::kStackSize));
        EXPECT_EQ(starts[0].argument.has_value(), node.step == LaunchStep::StartHelp);
      }
      EXPECT_EQ(GLO::FILTRADO.Get().Str(), node.step == LaunchStep::StartFiltered ? node.filter : "sin tocar");
      ASSERT_EQ(messages.size(), node.step == LaunchStep::AskForWarehouse ? 1u : 0u);
      if (!messages.empty()) {
        EXPECT_EQ(messages[0].request.text, "Debe Seleccionar una Bodega");
      }
      ASSERT_EQ(programs.size(), node.step == LaunchStep::ExternalProgram ? 1u : 0u);
      if (!programs.empty()) {
        EXPECT_EQ(programs[0], launch::ExternalCommandLine(false));
        EXPECT_EQ(node.commandLine.find("clave9"), std::string::npos);
        EXPECT_NE(node.commandLine.find("********"), std::string::npos);
      }
      EXPECT_EQ(builds.size(), node.step == LaunchStep::BuildHelp ? 1u : 0u);
    }
  }
};

TEST_P(ExplainAgreement, ExplanationIsWhatTheMenuDoes) {
  const auto& c = GetParam();
  const auto e = explain::Explain(c.request);
  menu.ClearRecords();

  menu.Open(c.request);
  if (!e.opens) {
    ASSERT_TRUE(menu.WaitEnded());  // the thread may still be on its way out when Open returns
    EXPECT_EQ(menu.ViewsOpened(), 0u);
    bool initReturned3 = false;
    for (const auto& r : menu.Returns()) {
      if (r.operation == "Init") initReturned3 = r.result == 3;
    }
    EXPECT_TRUE(initReturned3);
    EXPECT_TRUE(e.nodes.empty());
    EXPECT_TRUE(e.controls.empty());
    const auto offers = explain::OffersOf(e);  // no menu, no quick search
    EXPECT_TRUE(offers.available.empty());
    EXPECT_TRUE(offers.withheld.empty());
    return;
  }
  ASSERT_TRUE(menu.Running());

  // The shown nodes, in the tree's order.
  std::vector<std::string> explained;
  for (const auto& node : e.nodes) {
    if (node.shown)
      explained.push_back(std::to_string(node.row) + " " + node.subtree + " " + node.text + " " + node.procedure);
  }
  std::vector<std::string> real;
  std::int32_t row = 0;
  for (const auto& node : menu.Nodes()) {
    real.push_back(std::to_string(++row) + " " + node.MODULO.Str() + " " + node.TEXTO.Str() + " " +
                   node.PROCEDIMIENTO.Str());
  }
  EXPECT_EQ(explained, real);
  EXPECT_EQ(e.nodes.size(), 92u);

  // Each control's state.
  ASSERT_EQ(e.controls.size(), 5u);
  for (const auto& control : e.controls) {
    SCOPED_TRACE(control.name);
    const bool hidden = menu.WindowNumber(control.field, PropertyCode::Hide) != 0;
    const bool disabled = menu.WindowNumber(control.field, PropertyCode::Disable) != 0;
    const auto state = hidden ? ControlState::Hidden : disabled ? ControlState::Disabled : ControlState::Shown;
    EXPECT_EQ(state, control.state);
    EXPECT_FALSE(hidden && disabled);
  }

  // View-only: the request the window manager's run hands on.
  std::uint8_t passed = 0;
  menu.Inspect([&](tree::ProcedureData&, WindowManager& m) {
    m.SetRunHandler([&](std::uint16_t, std::uint8_t request) {
      passed = request;
      return std::uint8_t{0};
    });
    m.Run(1, 1);
    m.SetRunHandler({});
  });
  EXPECT_EQ(passed == static_cast<std::uint8_t>(Request::ViewOnly), e.viewOnly);

  // The quick search's offers: the available ones are the menu's rows, in order, with
  // what accepting the node does; the withheld ones are entries the menu does not show,
  // with the explanation's reason; every entry the menu does not show is withheld, or has
  // a shown namesake at the same place.
  const auto offers = explain::OffersOf(e);
  const auto menuNodes = menu.Nodes();  // read once, on the menu's thread
  ASSERT_EQ(offers.available.size(), menuNodes.size());
  std::set<std::tuple<std::string, std::string, std::string>> inMenu;
  for (std::size_t i = 0; i < offers.available.size(); ++i) {
    const auto& offer = offers.available[i];
    const auto& node = menuNodes[i];
    SCOPED_TRACE(offer.entry);
    inMenu.emplace(node.MODULO.Str(), node.TEXTO.Str(), node.PROCEDIMIENTO.Str());
    EXPECT_EQ(offer.row, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(offer.text, node.TEXTO.Str());
    EXPECT_EQ(offer.procedure, node.PROCEDIMIENTO.Str());
    const auto& said = e.nodes[static_cast<std::size_t>(offer.entry - 1)];
    EXPECT_EQ(offer.plain, said.actionPlain);
    EXPECT_EQ(offer.detail, said.actionWords);
    EXPECT_TRUE(offer.askFor.empty());
  }
  std::set<std::int32_t> withheld;
  for (const auto& offer : offers.withheld) {
    SCOPED_TRACE(offer.entry);
    const auto& said = e.nodes[static_cast<std::size_t>(offer.entry - 1)];
    EXPECT_FALSE(offer.available);
    EXPECT_FALSE(said.shown);
    EXPECT_EQ(inMenu.count({said.subtree, offer.text, offer.procedure}), 0u);
    EXPECT_EQ(offer.plain, said.reasonPlain);
    EXPECT_EQ(offer.detail, said.reasonWords);
    EXPECT_EQ(offer.askFor, said.reason == explain::NodeReason::RightRefused ? said.procedure : "");
    EXPECT_EQ(offer.parents.empty(), said.level < 0);  // a root has none
    const std::map<std::int32_t, std::vector<std::string>> parentsOf{
        {52, {"Sistema de Inventarios", "Informes"}}, {65, {"Sistema de Inventarios", "Registro"}}, {92, {"Ayuda"}}};
    if (const auto p = parentsOf.find(offer.entry); p != parentsOf.end()) {
      EXPECT_EQ(offer.parents, p->second);
    }
    withheld.insert(offer.entry);
  }
  if (c.withheld) {
    EXPECT_EQ(withheld, std::set<std::int32_t>(c.withheld->begin(), c.withheld->end()));
  }
  for (const auto& node : e.nodes) {
    if (node.shown || withheld.count(node.entry) != 0) continue;
    SCOPED_TRACE(node.entry);
    bool namesake = false;
    for (const auto& offer : offers.available) namesake = namesake || (offer.text == node.text);
    EXPECT_TRUE(namesake) << "not shown, not offered, and no shown entry of its name";
  }

  if (c.launch) AcceptEveryOffer(e, offers);
}

// The plain words say what the detail says without the module's terms: every reason and
// action has a sentence, each blank filled, and none names a service, a global or the
// stack.
TEST_P(ExplainAgreement, PlainWordsHideTheModulesTerms) {
  const auto& c = GetParam();
  const auto e = explain::Explain(c.request);
  std::vector<std::string> plain;
  ASSERT_EQ(e.menuPlain.size(), e.menuWords.size());
  for (const auto& line : e.menuPlain) {
    if (!line.empty()) plain.push_back(line);
  }
  for (const auto& node : e.nodes) {
    plain.push_back(node.reasonPlain);
    if (node.shown) plain.push_back(node.actionPlain);
  }
  for (const auto& control : e.controls) plain.push_back(control.reasonPlain);
  for (const auto& text : plain) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(text.empty());
    for (const char* term : {"O_VERIFI", "LEERSCC", "LEERSPR", "LEERVSV", "HABILITAR", "GLO:", "QOR:", "LOC:", "pila",
                             "YOG:", "KWOC", "QEPC", "{", "}", "  "}) {
      EXPECT_EQ(text.find(term), std::string::npos) << term;
    }
  }
}

// The host's list of withheld entries comes from an explanation that leaves out what the
// shown nodes do: it must list the same entries, with the same words and parents, as the
// whole explanation, and keep every node's place and the menu's decisions.
TEST_P(ExplainAgreement, WithheldScopeListsWhatTheWholeExplanationDoes) {
  const auto& c = GetParam();
  const auto whole = explain::Explain(c.request);
  const auto lean = explain::Explain(c.request, explain::Scope::Withheld);
  EXPECT_EQ(lean.opens, whole.opens);
  EXPECT_EQ(lean.menuWords, whole.menuWords);
  EXPECT_EQ(lean.menuPlain, whole.menuPlain);
  ASSERT_EQ(lean.nodes.size(), whole.nodes.size());
  for (std::size_t i = 0; i < lean.nodes.size(); ++i) {
    const auto& a = lean.nodes[i];
    const auto& b = whole.nodes[i];
    SCOPED_TRACE(b.entry);
    EXPECT_EQ(std::tie(a.entry, a.subtree, a.level, a.text, a.procedure, a.shown, a.row, a.reason),
              std::tie(b.entry, b.subtree, b.level, b.text, b.procedure, b.shown, b.row, b.reason));
    if (!b.shown) {
      EXPECT_EQ(std::tie(a.reasonPlain, a.reasonWords), std::tie(b.reasonPlain, b.reasonWords));
    }
  }

  const auto expected = explain::OffersOf(whole).withheld;
  const auto got = explain::WithheldOf(lean);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto& a = got[i];
    const auto& b = expected[i];
    SCOPED_TRACE(b.entry);
    EXPECT_EQ(std::tie(a.entry, a.text, a.procedure, a.available, a.row, a.parents, a.plain, a.detail, a.askFor),
              std::tie(b.entry, b.text, b.procedure, b.available, b.row, b.parents, b.plain, b.detail, b.askFor));
  }
  if (c.withheld) {
    EXPECT_EQ(got.size(), c.withheld->size());
  }
}

INSTANTIATE_TEST_SUITE_P(UserContexts, ExplainAgreement, ::testing::ValuesIn(Contexts()),
                         [](const ::testing::TestParamInfo<Context>& test) { return test.param.name; });

}  // namespace
}  // namespace kw::testing
