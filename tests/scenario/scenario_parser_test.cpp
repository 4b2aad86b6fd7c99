/*
 * Checks the reader that turns a scenario's JSON text into either a Scenario or a ParseError, held
 * in one variant. A table of malformed texts fixes the step index, key and reason each error
 * carries, and the tests after it follow well-formed texts into globals, answers and steps. Two of
 * those build their JSON in loops, to try one width limit on several answers and to set the whole
 * table of globals. The last cuts and spoils a good text at each position to show that no
 * exception gets out. The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenario/scenario.hpp"
#include "usercontext/global_names.hpp"

namespace {

using kw::scenario::ParseError;
using kw::scenario::ParseScenario;
using kw::scenario::Scenario;
using kw::scenario::StepKind;

// One row of the table: an input and the error it must give. The name becomes the test's name
// through the generator at the end of the table, so it must be unique and made of letters and
// digits.
struct BadCase {
  const char* name;
  std::string text;
  // Empty when the error lies outside the steps, as with an unknown top-level key or text that is
  // not JSON. This differs from 0, which means the first step.
  std::optional<std::size_t> step;
  // Path to the wrong value, with dots between nested keys and an index in brackets for array
  // items, such as answers.message_box[1]. It is empty when no single key is at fault.
  std::string key;
  std::string reason;  // the start of the reason
};

class MalformedScenario : public ::testing::TestWithParam<BadCase> {};

// Every malformed scenario is refused with the step's index and the key that is wrong.
TEST_P(MalformedScenario, NamesTheStepAndTheKey) {
  const auto& c = GetParam();
  const auto result = ParseScenario(c.text);
  ASSERT_TRUE(std::holds_alternative<ParseError>(result)) << c.text;
  const auto& error = std::get<ParseError>(result);
  // Compares two optionals, so an error with no step does not pass for one in step 0.
  EXPECT_EQ(error.step, c.step);
  EXPECT_EQ(error.key, c.key);
  // Only as much of the reason as the row gives is compared, so a row may leave out the tail, such
  // as the position after "not valid JSON". The full reason is printed on failure.
  EXPECT_EQ(error.reason.substr(0, c.reason.size()), c.reason) << error.reason;
  // The message must stay on one line even when the key holds a line break. The rows with "\n" and
  // "c\r" as keys expect the raw character in the key field, while the message may not contain a
  // line feed.
  EXPECT_EQ(error.Message().find('\n'), std::string::npos);
}

// A valid step with its trailing comma, put before a bad one to move its index: one copy makes the
// bad step number 1, two copies make it number 2. Being a std::string, it also lets the raw
// literals around it be joined with +.
const std::string kOpen = R"({"open": {}}, )";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedScenario,
    ::testing::Values(
        BadCase{"UnknownTopLevelKey", R"({"steps": [], "step": []})", {}, "step", "unknown top-level key"},
        BadCase{"NotAnObject", R"([1, 2])", {}, "", "a scenario is a JSON object"},
        BadCase{"UnknownStep", R"({"steps": [)" + kOpen + R"({"jump": 3}]})", 1, "jump", "unknown step"},
        BadCase{"StepNotAnObject", R"({"steps": [)" + kOpen + R"("open"]})", 1, "", "a step is an object"},
        BadCase{"EmptyStep", R"({"steps": [{}]})", 0, "", "a step is an object with one key, got none"},
        BadCase{"ExtraKeyInStep", R"({"steps": [{"select": 4, "accept": 2}]})", 0, "accept",
                "a step has one key"},
        BadCase{"ExtraKeysWithLineBreaks", R"({"steps": [{"a\nb": 1, "c\r": 2}]})", 0, "c\r", "a step has one key"},
        BadCase{"UnknownKeyWithLineBreak", R"({"\n": 1})", {}, "\n", "unknown top-level key"},
        BadCase{"ExtraKeyInEmptyStep", R"({"steps": [)" + kOpen + kOpen + R"({"close": {"now": 1}}]})", 2,
                "close.now", "unknown key"},
        BadCase{"TextForNumber", R"({"steps": [{"accept": "7"}]})", 0, "accept", "expected an integer, got a text"},
        BadCase{"FractionForNumber", R"({"steps": [{"select": 2.5}]})", 0, "select", "expected an integer"},
        BadCase{"RowOutOfRange", R"({"steps": [{"select": 2147483648}]})", 0, "select", "2147483648 is out of range"},
        BadCase{"NegativeOutOfRange", R"({"steps": [{"key": -2147483649}]})", 0, "key", "-2147483649 is out of range"},
        BadCase{"TickOutOfRange", R"({"steps": [{"tick": 2}]})", 0, "tick", "2 is out of range (0 to 1)"},
        BadCase{"TickIsNotBoolean", R"({"steps": [{"tick": true}]})", 0, "tick", "expected an integer (0 to 1)"},
        BadCase{"ByteOutOfRange", R"({"globals": {"QOR:A_ADI": 256}})", {}, "globals.QOR:A_ADI", "256 is out of range"},
        BadCase{"RequestOutOfRangeInSet", R"({"steps": [{"set": {"GlobalRequest": -1}}]})", 0, "set.GlobalRequest",
                "-1 is out of range (0 to 255)"},
        BadCase{"FlagOutOfRange", R"({"globals": {"GLO:QVARIA@317": 4294967296}})", {}, "globals.GLO:QVARIA@317",
                "4294967296 is out of range"},
        BadCase{"UnknownGlobal", R"({"globals": {"QOR:CLAVE": "x"}})", {}, "globals.QOR:CLAVE", "unknown global"},
        BadCase{"NumberForText", R"({"globals": {"GLO:BODEGA": 1}})", {}, "globals.GLO:BODEGA", "expected a text"},
        BadCase{"UnknownAnswer", R"({"answers": {"LEERXYZ": ""}})", {}, "answers.LEERXYZ", "unknown answer"},
        BadCase{"VerifyOutOfRange", R"({"answers": {"O_VERIFI": {"by_procedure": {"QOR045": 2}}}})", {},
                "answers.O_VERIFI.by_procedure.QOR045", "2 is out of range (0 to 1)"},
        BadCase{"MessageBoxNotNumbers", R"({"answers": {"message_box": [2, "Yes"]}})", {}, "answers.message_box[1]",
                "expected an integer"},
        BadCase{"RunProgramNotBoolean", R"({"answers": {"run_program": 1}})", {}, "answers.run_program",
                "expected true or false"},
        BadCase{"InitOtherObject", R"({"steps": [{"init": {"errors": "mine"}}]})", 0, "init.errors",
                "expected \"host\" or null, got \"mine\""},
        BadCase{"InitUnknownKey", R"({"steps": [{"init": {"error": null}}]})", 0, "init.error", "unknown key"},
        BadCase{"ExpandShape", R"({"steps": [{"expand": [3]}]})", 0, "expand", "expected [row, true or false]"},
        BadCase{"ExpandFlag", R"({"steps": [{"expand": [3, 1]}]})", 0, "expand[1]", "expected true or false"},
        BadCase{"DuplicateKeyInStep", R"({"steps": [)" + kOpen + R"({"init": {"ini": null, "ini": "host"}}]})", 1,
                "init.ini", "this key appears twice"},
        BadCase{"DuplicateTopLevelKey", R"({"steps": [], "steps": []})", {}, "steps", "this key appears twice"},
        BadCase{"BadUtf8InText", "{\"globals\": {\"QOR:USUARIO\": \"Jos\xE9\"}}", {}, "", "not valid UTF-8 at line 1"},
        BadCase{"Utf8Surrogate", "{\"steps\": [{\"type\": \"\xED\xA0\x80\"}]}", {}, "", "not valid UTF-8"},
        BadCase{"TruncatedJson", R"({"steps": [{"open": {}})", {}, "", "not valid JSON at line 1"},
        BadCase{"Empty", "", {}, "", "not valid JSON"}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

// What a well-formed scenario turns into: texts in Latin-1, procedure names in the form
// in which they are compared, numbers where the steps need them.
TEST(ScenarioParser, ReadsEveryPart) {
  const auto result = ParseScenario(R"({
    "globals": {"QOR:USUARIO": "José€", "QOR:A_ADI": 255, "GLO:QVARIA@317": -2147483648},
    "answers": {"O_VERIFI": {"default": 0, "by_procedure": {"kwomd:treeapp  ": 1}},
                "LEERSCC": {"?loc:find": "1D"}, "start_fails": ["KWOC1:BRWMVI"],
                "WINSLCBDG": "01", "message_box": [2, 64], "run_program": true},
    "steps": [{"init": {"errors": "host", "ini": null}}, {"open": {}}, {"expand": [3, true]},
              {"type": "Artículos"}, {"set": {"GlobalRequest": 2}}, {"snapshot": {}}]
  })");
  // The error is fetched only if the assertion fails. On success the variant holds a Scenario, and
  // this std::get would throw.
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<ParseError>(result).Message();
  const auto& s = std::get<Scenario>(result);
  ASSERT_EQ(s.globals.size(), 3u);
  // é becomes the single byte E9, and the euro sign, which Latin-1 does not have, becomes a
  // question mark.
  EXPECT_EQ(std::get<std::string>(s.globals[0].value), "Jos\xE9?");
  // The lowest 32-bit signed value is accepted and kept with its sign in a 64-bit integer.
  EXPECT_EQ(std::get<std::int64_t>(s.globals[2].value), -2147483648LL);
  EXPECT_EQ(s.answers.verifyDefault, 0);
  // The input was "kwomd:treeapp  ": the key is put in capitals and loses its trailing blanks.
  EXPECT_EQ(s.answers.verifyByProcedure.at("KWOMD:TREEAPP"), 1);
  // Unlike a procedure name, this key keeps its small letters.
  EXPECT_EQ(s.answers.scc.at("?loc:find"), "1D");
  EXPECT_EQ(s.answers.startFails.count("KWOC1:BRWMVI"), 1u);
  EXPECT_EQ(s.answers.warehouse, "01");
  EXPECT_EQ(s.answers.messageBox, (std::vector<std::int32_t>{2, 64}));
  EXPECT_TRUE(s.answers.runProgram);
  ASSERT_EQ(s.steps.size(), 6u);
  // "host" reads as true and null as false, for each of the two objects separately.
  EXPECT_TRUE(s.steps[0].hostErrors);
  EXPECT_FALSE(s.steps[0].hostIni);
  EXPECT_EQ(s.steps[2].kind, StepKind::Expand);
  // The pair [3, true] is split: the row goes to number and the flag to open.
  EXPECT_EQ(s.steps[2].number, 3);
  EXPECT_TRUE(s.steps[2].open);
  // The literal is split because a hex escape takes in every hex digit that follows. Unsplit, the
  // c of "culos" would become part of the escape.
  EXPECT_EQ(s.steps[3].text,
            "Art\xED"
            "culos");
  // A set step carries its own settings, apart from the three in the scenario's globals.
  ASSERT_EQ(s.steps[4].globals.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(s.steps[4].globals[0].value), 2);
}

// Every answer is a text of the service's width, 255 characters, whatever part of it the
// module reads: a rights answer longer than its two leading characters is a valid one.
TEST(ScenarioParser, EveryAnswerTakesTheServicesWidth) {
  // One answer to try: how to write it as JSON, how to read it back, and the key path an error
  // must name. The lambdas capture nothing, so they convert to plain function pointers. The text
  // goes into the JSON without escaping, so it must hold no quote or backslash.
  struct Answer {
    const char* name;
    std::string (*json)(const std::string& text);  // the "answers" object holding `text`
    std::string (*read)(const Scenario& s);
    const char* key;
  };
  const Answer answers[] = {
      {"LEERSPR", [](const std::string& t) { return "{\"LEERSPR\": \"" + t + "\"}"; },
       [](const Scenario& s) { return s.answers.spr; }, "answers.LEERSPR"},
      {"LEERSCC", [](const std::string& t) { return "{\"LEERSCC\": {\"?Button1\": \"" + t + "\"}}"; },
       [](const Scenario& s) { return s.answers.scc.at("?Button1"); }, "answers.LEERSCC.?Button1"},
      {"LEERVSV", [](const std::string& t) { return "{\"LEERVSV\": \"" + t + "\"}"; },
       [](const Scenario& s) { return s.answers.vsv; }, "answers.LEERVSV"},
      {"WINSLCBDG", [](const std::string& t) { return "{\"WINSLCBDG\": \"" + t + "\"}"; },
       [](const Scenario& s) { return s.answers.warehouse.value_or("?"); }, "answers.WINSLCBDG"},
  };
  // Two characters and 253 more make exactly 255, the longest text accepted.
  const std::string widest = "1D" + std::string(253, 'x');
  for (const auto& a : answers) {
    SCOPED_TRACE(a.name);
    for (const std::string& text : {std::string("1D rest of the answer"), widest}) {
      const auto result = ParseScenario("{\"answers\": " + a.json(text) + "}");
      ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<ParseError>(result).Message();
      EXPECT_EQ(a.read(std::get<Scenario>(result)), text);
    }
    // One more character makes 256, the first length refused.
    const auto result = ParseScenario("{\"answers\": " + a.json(widest + "x") + "}");
    ASSERT_TRUE(std::holds_alternative<ParseError>(result));
    // Compares the whole message, which here opens with the quoted key, since the error belongs to
    // no step.
    EXPECT_EQ(std::get<ParseError>(result).Message(), "\"" + std::string(a.key) + "\": is longer than 255 characters");
  }
}

// A scenario may set every global of the user context's table by its name, as a text or
// a number after its kind, and GlobalRequest besides; each setting keeps the table's name.
TEST(ScenarioParser, SetsEveryGlobalOfTheTable) {
  // Written first, so each entry from the table can start with a comma, and so this setting takes
  // index 0.
  std::string globals = R"("GlobalRequest": 1)";
  for (const auto& g : kw::usercontext::GlobalNames()) {
    globals += ", \"" + std::string(g.name) + "\": ";
    globals += g.kind == kw::usercontext::GlobalKind::Text ? "\"Ñ\"" : "7";
  }
  const auto result = ParseScenario(R"({"globals": {)" + globals + "}}");
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<ParseError>(result).Message();
  const auto& settings = std::get<Scenario>(result).globals;
  const auto table = kw::usercontext::GlobalNames();
  // Must hold before the loop below, which indexes settings up to the table's size.
  ASSERT_EQ(settings.size(), table.size() + 1);
  EXPECT_EQ(settings[0].name, kw::scenario::kGlobalRequest);
  // Settings keep the order in which they were written, so entry i of the table is found at i + 1,
  // after GlobalRequest.
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(settings[i + 1].name, table[i].name);
    if (table[i].kind == kw::usercontext::GlobalKind::Text) {
      EXPECT_EQ(std::get<std::string>(settings[i + 1].value), "\xD1");  // Latin-1
    } else {
      EXPECT_EQ(std::get<std::int64_t>(settings[i + 1].value), 7);
    }
  }
}

// Whatever the input, the parser answers: every cut of a good scenario, and the same
// bytes with one of them spoiled, give a scenario or an error, never an escape.
TEST(ScenarioParser, AnswersEveryPrefixAndSpoiledByte) {
  const std::string good = R"({"globals": {"GLO:BODEGA": "01"}, "answers": {"message_box": [2]},)"
                           R"( "steps": [{"open": {}}, {"expand": [1, true]}, {"type": "x"}, {"close": {}}]})";
  // Runs up to and including the full length, so the cuts go from the empty text to the whole
  // scenario.
  for (std::size_t n = 0; n <= good.size(); ++n) {
    EXPECT_NO_THROW((void)ParseScenario(good.substr(0, n)));
    // A zero byte, a byte that never occurs in UTF-8, and three characters that upset JSON's
    // quoting, nesting or numbers.
    for (const char spoiled : {'\0', '\xFF', '"', '[', '9'}) {
      std::string text = good.substr(0, n);
      // Replaces byte n and keeps the rest, so the length is unchanged. At n equal to the size
      // there is no byte to replace, and substr(n + 1) would itself throw out_of_range, outside
      // the check.
      if (n < good.size()) text += spoiled + good.substr(n + 1);
      EXPECT_NO_THROW((void)ParseScenario(text));
    }
  }
  // Confirms that the starting text is valid. Otherwise the loop could pass while trying nothing
  // but variations of a text already refused.
  EXPECT_TRUE(std::holds_alternative<Scenario>(ParseScenario(good)));
}

}  // namespace
