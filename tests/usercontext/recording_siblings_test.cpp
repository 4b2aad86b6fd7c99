// The recording stand-in made around other siblings (the demo's, traced): every call
// reaches those siblings, and the record it leaves is the one the answering stand-in
// leaves for the same call, so one trace format means one content whoever answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "runtime/framework_classes.hpp"
#include "runtime/threads.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw::usercontext {
namespace {

using namespace std::chrono_literals;

struct Operation {
  const char* name;
  // Takes the siblings as a parameter, so each operation below is written without tying it to the
  // object under test; the loop passes it the wrapping recorder.
  std::function<void(Siblings&)> call;
};

TEST(RecordingSiblingsAround, RecordEveryCallAsTheAnsweringStandInDoes) {
  std::vector<bool> insideAnswer;  // InsideStandIn while the answering siblings worked
  StandInAnswers answers;
  answers.verifyByProcedure = {{"QOR045", 0}};
  answers.spr = "1";
  answers.scc = {{"?Button1", "1D   "}};
  answers.vsv = "1";
  // The one procedure whose start yields 0; the operation "start that fails" relies on it, while
  // the other two starts expect a thread number other than 0.
  answers.startFails = {"KWOC1:WINMVT"};
  answers.warehouse = "02";
  answers.onWINSLCBDG = [&] { insideAnswer.push_back(RecordingSiblings::InsideStandIn()); };
  // Both hooks push into the same vector, so one pass over the operations leaves exactly two
  // entries: one from QOR045 and one from WINSLCBDG.
  answers.onQOR045 = answers.onWINSLCBDG;
  RecordingSiblings answering(answers);

  // The cast picks the constructor that wraps other siblings. Without it overload resolution would
  // prefer the copy constructor, and nothing would be wrapped.
  RecordingSiblings around(static_cast<Siblings&>(answering));
  std::vector<Call> heard;
  around.SetListener([&](const Call& call) { heard.push_back(call); });

  ErrorClass errors;
  INIClass ini;
  const Operation operations[] = {
      {"INIT", [&](Siblings& s) { s.Init(Sibling::QOR55, &errors, &ini); }},
      {"SetErrors", [&](Siblings& s) { s.Access("VSV").SetErrors(&errors); }},
      {"O_VERIFI", [](Siblings& s) { EXPECT_EQ(s.O_VERIFI("JOSE", "INVENTARIOS", "QOR045"), 0); }},
      {"LEERSPR", [](Siblings& s) { EXPECT_EQ(s.LEERSPR("INVENTARIOS", "Kwomd:TreeApp"), "1"); }},
      {"LEERSCC",
       [](Siblings& s) { EXPECT_EQ(s.LEERSCC("INVENTARIOS", "Kwomd:TreeApp", "?Button1", "ADMI", 3), "1D   "); }},
      {"LEERVSV", [](Siblings& s) { EXPECT_EQ(s.LEERVSV("HABILITAR", 0, "d", "Numerica", "0", {}, "x"), "1"); }},
      {"O_TRAERTF", [](Siblings& s) { s.O_TRAERTF("Kwomd_TreeApp", "INVENTARIOS", "kwomd", "Kwomd:TreeApp"); }},
      {"QOR045",
       [](Siblings& s) {
         ControlQueue controls;
         controls.Buffer().NOMBRECONTROL = "?Button1";
         controls.Add();
         FieldQueue fields;
         s.QOR045(controls, fields);
       }},
      {"GENAYUDA",
       [](Siblings& s) {
         NodeQueue nodes;
         nodes.Add();
         s.GENAYUDA("Kwomd:TreeApp",
                    "M\xF3"
                    "dulo",
                    nodes);
       }},
      {"WINSLCBDG",
       [](Siblings& s) {
         s.WINSLCBDG();
         EXPECT_EQ(GLO::BODEGA.Clipped(), "02");
       }},
      {"start", [](Siblings& s) { EXPECT_NE(s.Start("KWOC1:BRWMVI", 25000, std::nullopt), 0); }},
      {"start with an argument", [](Siblings& s) { EXPECT_NE(s.Start("YOG:BRWTHY", 25000, "Kwomd:TreeApp"), 0); }},
      {"start that fails", [](Siblings& s) { EXPECT_EQ(s.Start("KWOC1:WINMVT", 25000, std::nullopt), 0); }},
      {"KILL", [](Siblings& s) { s.Kill(Sibling::YOG); }},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.name);
    // Taken before the call, so that the next assertion can tell one new record from none or
    // several.
    const auto before = heard.size();
    op.call(around);
    ASSERT_EQ(heard.size(), before + 1) << "the call left no record, or more than one";
    const auto answered = answering.Calls();
    // Both records grow by one for each operation, so equal sizes mean the call was passed on
    // exactly once and the two last entries describe the same call.
    ASSERT_EQ(answered.size(), heard.size()) << "the call did not reach the siblings around which it was made";
    const Call& got = heard.back();
    const Call& want = answered.back();
    EXPECT_EQ(got.op, want.op);
    EXPECT_EQ(got.args, want.args);
    EXPECT_EQ(got.result, want.result);
    EXPECT_EQ(got.thread, want.thread);
  }
  EXPECT_TRUE(around.Calls().empty()) << "the calls are the listener's, not kept";
  // True in both places means the flag was up while the wrapped siblings were still working, not
  // just inside the outer recorder.
  EXPECT_EQ(insideAnswer, (std::vector<bool>{true, true}));
  // WINSLCBDG left "02" in this global, which would otherwise stay set for later tests in the same
  // process.
  GLO::BODEGA.Set("");
  for (const auto& call : answering.CallsOf("start")) {
    // A failed start recorded 0 as its result, which is no thread to wait for. The others get up
    // to 10 s each to end, so they do not run on past the test.
    const auto thread = static_cast<ThreadNumber>(std::get<std::int64_t>(*call.result));
    if (thread != 0) {
      EXPECT_TRUE(threads::WaitEnded(thread, 10s));
    }
  }
}

}  // namespace
}  // namespace kw::usercontext
