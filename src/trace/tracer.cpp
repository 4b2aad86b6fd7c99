#include "trace/tracer.hpp"

#include <nlohmann/json.hpp>

#include "launch/command_line.hpp"
#include "runtime/fixed_text.hpp"
#include "runtime/latin1.hpp"
#include "trace/trace_json.hpp"

namespace kw::trace {
namespace {

// How many RunnerWrites guards are alive on this thread. A count rather than a flag lets guards
// nest: with two alive it is 2, and when the inner one ends the 1 left still silences
// GlobalWritten.
thread_local int tRunnerWrites = 0;

Json Number(std::int64_t n) { return Json(n); }

// A user's action by the name of the scenario step that makes it.
std::string_view StepOf(const UserAction& action) {
  // The visit must handle each alternative of UserAction, so a new action without a lambda here
  // does not compile. The lambdas return literals, which outlive the view handed back.
  return std::visit(Overloaded{
                        [](const user::SelectRow&) { return "select"; },
                        [](const user::ChooseRow&) { return "choose"; },
                        [](const user::Accept&) { return "accept"; },
                        [](const user::EditText&) { return "type"; },
                        [](const user::Tick&) { return "tick"; },
                        [](const user::PressKey&) { return "key"; },
                        [](const user::OpenBranch&) { return "expand"; },
                        [](const user::Close&) { return "close"; },
                    },
                    action);
}

// The row a refused action named, for the actions that name one.
std::optional<std::int32_t> RowOf(const UserAction& action) {
  if (const auto* a = std::get_if<user::SelectRow>(&action)) return a->row;
  if (const auto* a = std::get_if<user::ChooseRow>(&action)) return a->row;
  if (const auto* a = std::get_if<user::OpenBranch>(&action)) return a->row;
  return std::nullopt;
}

std::string_view ReasonOf(Refusal why) {
  switch (why) {
    case Refusal::NoControl:
      return "no such control";
    case Refusal::Hidden:
      return "hidden";
    case Refusal::Disabled:
      return "disabled";
    case Refusal::NoRow:
      return "no such row";
    case Refusal::NotFromOutside:
      return "not taken from another thread";
  }
  // Reached only by a value that none of the cases names.
  return "refused";
}

}  // namespace

// Without the conversion, a Latin-1 byte above 0x7F would usually be invalid UTF-8 and come out as
// a replacement character.
Json TraceText(std::string_view latin1) { return Json(Utf8FromLatin1(latin1)); }

void WriteLine(TraceOutput& out, const Json& line) {
  // The indent of -1 keeps the object on one line, and a line break inside a text is escaped, so
  // the newline added here is the only one. With `replace`, a bad byte does not make dump throw.
  // The result of Write is dropped: once a write has failed, the output discards later lines
  // itself.
  out.Write(line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
}

// A guard must end on the thread that made it, as the count it raises and lowers belongs to that
// thread.
Tracer::RunnerWrites::RunnerWrites() { ++tRunnerWrites; }
Tracer::RunnerWrites::~RunnerWrites() { --tRunnerWrites; }

Tracer::Tracer(TraceOutput& out, const ErrorClass* hostErrors, const INIClass* hostIni)
    : out_(out), hostErrors_(hostErrors), hostIni_(hostIni) {}

void Tracer::PropertySet(WindowRef ref, std::int32_t field, PropertyCode code, const PropertyValue& value) {
  Json line;
  line["ev"] = "prop";
  line["window"] = ref == WindowRef::Current ? "current" : "menu";
  // Field 0 is shown as null, other fields by number.
  line["field"] = field == 0 ? Json(nullptr) : Number(field);
  line["code"] = static_cast<std::int32_t>(code);
  if (const auto* n = std::get_if<std::int32_t>(&value)) {
    line["value"] = *n;
  } else {
    // A value that is not a number must be a string here; std::get throws for anything else.
    line["value"] = TraceText(std::get<std::string>(value));
  }
  WriteLine(out_, line);
}

void Tracer::RowSelected(std::int32_t field, std::int32_t row) {
  Json line;
  line["ev"] = "select";
  line["field"] = field;
  line["row"] = row;
  WriteLine(out_, line);
}

void Tracer::EventPosted(EventCode code, std::int32_t field) {
  Json line;
  line["ev"] = "post";
  // "event" is a text for the two codes named here and a number for the others.
  switch (code) {
    case EventCode::Accepted:
      line["event"] = "accepted";
      break;
    case EventCode::NewSelection:
      line["event"] = "newselection";
      break;
    default:
      line["event"] = static_cast<std::int32_t>(code);
      break;
  }
  line["field"] = field;
  WriteLine(out_, line);
}

void Tracer::KeyPressed(std::int32_t key) {
  Json line;
  line["ev"] = "presskey";
  line["code"] = key;
  WriteLine(out_, line);
}

void Tracer::AlertAdded(std::int32_t key) {
  Json line;
  line["ev"] = "alert";
  line["key"] = key;
  WriteLine(out_, line);
}

void Tracer::MessageShown(const MessageBoxRequest& request, std::int32_t answer) {
  Json line;
  line["ev"] = "message";
  line["text"] = TraceText(request.text);
  line["caption"] = TraceText(request.caption);
  line["icon"] = static_cast<std::int32_t>(request.icon);
  line["buttons"] = request.buttons;
  line["default"] = request.defaultButton;
  line["answer"] = answer;
  WriteLine(out_, line);
}

void Tracer::Notified(std::int32_t code, std::int32_t thread, std::int32_t param) {
  if (hiddenNotifications_.count(code) != 0) return;
  Json line;
  line["ev"] = "notify";
  line["code"] = code;
  line["thread"] = thread;
  line["param"] = param;
  WriteLine(out_, line);
}

void Tracer::ProgramRun(std::string_view commandLine) {
  Json line;
  line["ev"] = "run";
  // The command line goes through MaskPassword unless showSecrets_ is set.
  line["command"] = TraceText(showSecrets_ ? std::string(commandLine) : launch::MaskPassword(commandLine));
  WriteLine(out_, line);
}

void Tracer::ManagerReturned(std::string_view operation, std::int32_t result) {
  Json line;
  line["ev"] = "wm";
  line["op"] = std::string(operation);
  line["result"] = result;
  WriteLine(out_, line);
}

void Tracer::ProcedureNamed(const ErrorClass* /*handler*/, std::optional<std::string_view> name) {
  Json line;
  line["ev"] = "call";
  line["op"] = "SetProcedureName";
  // Set before the name is looked at, so that a call without one shows an empty list instead of
  // lacking the key.
  line["args"] = Json::array();
  if (name) line["args"].push_back(TraceText(Clip(*name)));
  WriteLine(out_, line);
}

void Tracer::ActionRefused(const UserAction& action, Refusal why) {
  Json line;
  line["ev"] = "refused";
  line["step"] = step_.load();
  line["action"] = std::string(StepOf(action));
  line["field"] = FieldOf(action);
  // The key is left out, not null, for an action that names no row.
  if (const auto row = RowOf(action)) line["row"] = *row;
  line["reason"] = std::string(ReasonOf(why));
  WriteLine(out_, line);
}

void Tracer::PostRefused(const PostedEvent& posted, Refusal why) {
  Json line;
  line["ev"] = "refused";
  line["step"] = step_.load();
  line["action"] = "post";
  line["event"] = static_cast<std::int32_t>(posted.code);
  line["reason"] = std::string(ReasonOf(why));
  WriteLine(out_, line);
}

void Tracer::Called(const usercontext::Call& call) {
  // Arguments are mostly fixed texts, shown without their trailing blanks; a result is
  // shown as the stand-in gave it.
  const auto value = [this](const usercontext::CallArg& arg, bool clip) -> Json {
    if (std::holds_alternative<std::nullptr_t>(arg)) return nullptr;
    if (const auto* n = std::get_if<std::int64_t>(&arg)) return *n;
    if (const auto* s = std::get_if<std::string>(&arg)) return TraceText(clip ? Clip(*s) : std::string_view(*s));
    if (const auto* p = std::get_if<const void*>(&arg)) {
      // An object handed over: the runner's own (the host's) or the module's.
      if (*p == nullptr) return nullptr;
      // Only addresses are compared; the objects are not read. The null test has to come first:
      // with a null hostErrors_ or hostIni_, a null argument would equal it and show as "host".
      return *p == hostErrors_ || *p == hostIni_ ? "host" : "module";
    }
    // What remains is a list of records, shown as an array of arrays. Their texts are clipped
    // whatever `clip` says.
    Json records = Json::array();
    for (const auto& record : std::get<std::vector<std::vector<std::string>>>(arg)) {
      Json texts = Json::array();
      for (const auto& t : record) texts.push_back(TraceText(Clip(t)));
      records.push_back(std::move(texts));
    }
    return records;
  };

  Json line;
  // A start has a line of its own form, its arguments named by position and only the first
  // clipped. With the single argument "AB  " and no result, it shows proc "AB", stack and arg
  // null, and thread 0.
  if (call.op == "start") {
    line["ev"] = "start";
    line["proc"] = call.args.size() > 0 ? value(call.args[0], true) : Json(nullptr);
    line["stack"] = call.args.size() > 1 ? value(call.args[1], false) : Json(nullptr);
    line["arg"] = call.args.size() > 2 ? value(call.args[2], false) : Json(nullptr);
    line["thread"] = call.result ? value(*call.result, false) : Json(0);
    WriteLine(out_, line);
    return;
  }
  line["ev"] = "call";
  line["op"] = TraceText(call.op);
  line["args"] = Json::array();
  for (const auto& arg : call.args) line["args"].push_back(value(arg, true));
  // A call without a result has no "result" key, while a null result shows as null.
  if (call.result) line["result"] = value(*call.result, false);
  WriteLine(out_, line);
}

void Tracer::GlobalWritten(std::string_view name, std::string_view value) {
  if (tRunnerWrites > 0 || usercontext::RecordingSiblings::InsideStandIn()) return;
  Json line;
  line["ev"] = "global";
  line["name"] = std::string(name);
  line["value"] = TraceText(value);
  WriteLine(out_, line);
}

void Tracer::Returned(std::int32_t response) {
  Json line;
  line["ev"] = "returned";
  line["response"] = response;
  WriteLine(out_, line);
}

}  // namespace kw::trace
