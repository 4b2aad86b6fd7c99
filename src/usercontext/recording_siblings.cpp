/*
 * Answers the calls meant for the application's other modules and keeps a trace of them. A call is
 * handed on to the inner siblings if there are any, or else answered from a copy of the set
 * answers; Record then notes its thread, stores it when nothing is wrapped and tells the listener.
 * Calls with a result are recorded once it is known, while QOR045, GENAYUDA and WINSLCBDG are
 * recorded before they begin. One mutex guards answers, calls, listener and file managers, and is
 * released before a hook or the listener runs.
 */
#include "usercontext/recording_siblings.hpp"

#include "runtime/latin1.hpp"
#include "usercontext/globals.hpp"

namespace kw::usercontext {
namespace {

// A count and not a flag, so that nested operations on one thread work: when the inner one ends, 2
// falls to 1 and the thread still counts as inside.
thread_local int tInside = 0;
thread_local int tUnrecorded = 0;

struct Inside {
  Inside() { ++tInside; }
  ~Inside() { --tInside; }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;
};

// Copies the text, because the record outlives the caller's view.
CallArg Str(std::string_view s) { return std::string(s); }
// Keeps a left-out argument apart from an empty one: the first is recorded as null, the second as
// a text of length 0.
CallArg Opt(std::optional<std::string_view> s) { return s ? CallArg{std::string(*s)} : CallArg{nullptr}; }

}  // namespace

// Passes a file manager's error handler on and records it under the file's label. Access makes one
// of these per thread and label.
class RecordingSiblings::RecordingFileManager final : public FileManager {
 public:
  // `inner`: the file manager of the siblings that answer, told too; null when none.
  RecordingFileManager(RecordingSiblings& owner, std::string label, FileManager* inner)
      : owner_(owner), label_(std::move(label)), inner_(inner) {}
  void SetErrors(ErrorClass* errors) override {
    FileManager::SetErrors(errors);
    if (inner_ != nullptr) {
      // Ends with this block, before Record, so a listener asking InsideStandIn is not told of
      // this operation.
      Inside inside;
      inner_->SetErrors(errors);
    }
    // The address serves to tell handlers apart; the record does not keep the object alive, so it
    // must not be followed later.
    owner_.Record({"SetErrors", {label_, static_cast<const void*>(errors)}, std::nullopt, 0});
  }

 private:
  RecordingSiblings& owner_;
  std::string label_;
  FileManager* inner_;
};

RecordingSiblings::RecordingSiblings(StandInAnswers answers) : answers_(std::move(answers)) {}

RecordingSiblings::RecordingSiblings(Siblings& inner) : inner_(&inner) {}

void RecordingSiblings::SetAnswers(StandInAnswers answers) {
  std::lock_guard lock(mutex_);
  answers_ = std::move(answers);
}

StandInAnswers RecordingSiblings::AnswersCopy() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

std::vector<Call> RecordingSiblings::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<Call> RecordingSiblings::CallsOf(std::string_view op) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> out;
  for (const auto& c : calls_) {
    // The whole name must match: "WX55:INIT" finds that sibling's calls, "INIT" alone finds none.
    if (c.op == op) out.push_back(c);
  }
  return out;
}

void RecordingSiblings::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void RecordingSiblings::SetListener(std::function<void(const Call&)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

bool RecordingSiblings::InsideStandIn() { return tInside > 0; }

RecordingSiblings::Unrecorded::Unrecorded() { ++tUnrecorded; }

RecordingSiblings::Unrecorded::~Unrecorded() { --tUnrecorded; }

void RecordingSiblings::Record(Call call) {
  // Must stay ahead of threads::Current, since asking for the number would make the thread known
  // to the run-time.
  if (tUnrecorded > 0) return;
  call.thread = threads::Current();
  // The listener is copied under the lock and called after it is released, so it may itself call
  // Calls or SetListener without a deadlock. One that was just replaced can therefore still be
  // told of a call already under way.
  std::function<void(const Call&)> listener;
  {
    std::lock_guard lock(mutex_);
    if (inner_ == nullptr) calls_.push_back(call);  // a host's siblings may answer for hours
    listener = listener_;
  }
  if (listener) listener(call);
}

void RecordingSiblings::Init(Sibling sibling, ErrorClass* errors, INIClass* ini) {
  if (inner_ != nullptr) {
    Inside inside;
    inner_->Init(sibling, errors, ini);
  }
  Record({std::string(SiblingName(sibling)) + ":INIT",
          {static_cast<const void*>(errors), static_cast<const void*>(ini)},
          std::nullopt,
          0});
}

void RecordingSiblings::Kill(Sibling sibling) {
  if (inner_ != nullptr) {
    Inside inside;
    inner_->Kill(sibling);
  }
  Record({std::string(SiblingName(sibling)) + ":KILL", {}, std::nullopt, 0});
}

FileManager& RecordingSiblings::Access(std::string_view label) {
  std::lock_guard lock(mutex_);
  // The thread is part of the key, so two threads asking for "ART" get two managers, and one
  // thread asking twice gets the same one.
  auto key = std::make_pair(threads::Current(), std::string(label));
  auto it = managers_.find(key);
  if (it == managers_.end()) {
    FileManager* inner = nullptr;
    if (inner_ != nullptr) {
      Inside inside;
      // The lock is held here and is not recursive, so the inner Access must not call back into
      // this object on the same thread.
      inner = &inner_->Access(label);
    }
    // Entries are never erased and each manager has its own heap object, so the returned reference
    // stays valid as long as this object lives.
    it = managers_.emplace(key, std::make_unique<RecordingFileManager>(*this, std::string(label), inner)).first;
  }
  return *it->second;
}

std::uint8_t RecordingSiblings::O_VERIFI(std::string_view user, std::string_view application,
                                         std::string_view procedure) {
  std::uint8_t result = 0;
  if (inner_ != nullptr) {
    Inside inside;
    result = inner_->O_VERIFI(user, application, procedure);
  } else {
    const auto answers = AnswersCopy();
    result = answers.verifyDefault;
    // The name is folded like the map's keys: "Kwomd:TreeApp  " finds the entry "KWOMD:TREEAPP". A
    // procedure without an entry gets verifyDefault.
    if (const auto it = answers.verifyByProcedure.find(UpperClipped(procedure));
        it != answers.verifyByProcedure.end()) {
      result = it->second;
    }
  }
  Record({"O_VERIFI", {Str(user), Str(application), Str(procedure)}, CallArg{std::int64_t{result}}, 0});
  return result;
}

std::string RecordingSiblings::LEERSPR(std::string_view application, std::string_view procedure) {
  std::string result;
  if (inner_ != nullptr) {
    Inside inside;
    result = inner_->LEERSPR(application, procedure);
  } else {
    result = AnswersCopy().spr;
  }
  Record({"LEERSPR", {Str(application), Str(procedure)}, CallArg{result}, 0});
  return result;
}

std::string RecordingSiblings::LEERSCC(std::string_view application, std::string_view procedure,
                                       std::string_view control, std::string_view group,
                                       std::optional<std::uint8_t> option) {
  std::string result;
  if (inner_ != nullptr) {
    Inside inside;
    result = inner_->LEERSCC(application, procedure, control, group, option);
  } else {
    const auto answers = AnswersCopy();
    // A control without an entry gets an empty code; the name is compared exactly, with no folding
    // of case.
    if (const auto it = answers.scc.find(std::string(control)); it != answers.scc.end()) result = it->second;
  }
  std::vector<CallArg> args{Str(application), Str(procedure), Str(control), Str(group)};
  // The option is added only when given, so the record holds four arguments or five.
  if (option) args.emplace_back(std::int64_t{*option});
  Record({"LEERSCC", std::move(args), CallArg{result}, 0});
  return result;
}

void RecordingSiblings::O_TRAERTF(std::string_view name, std::string_view application, std::string_view module,
                                  std::string_view procedure) {
  Record({"O_TRAERTF", {Str(name), Str(application), Str(module), Str(procedure)}, std::nullopt, 0});
  if (inner_ != nullptr) {
    Inside inside;
    inner_->O_TRAERTF(name, application, module, procedure);
  }
}

void RecordingSiblings::QOR045(ControlQueue& controls, FieldQueue& fields) {
  std::vector<std::vector<std::string>> ctl;
  // Queue records are numbered from 1. Their texts are copied before the call, because the callee
  // gets the queues by reference and may change them.
  for (std::int32_t i = 1; i <= controls.Records(); ++i) ctl.push_back({controls.At(i).NOMBRECONTROL.Str()});
  std::vector<std::vector<std::string>> cmp;
  for (std::int32_t i = 1; i <= fields.Records(); ++i) {
    cmp.push_back({fields.At(i).NOMBRECAMPO.Str(), fields.At(i).ARCHIVO.Str()});
  }
  Record({"QOR045", {std::move(ctl), std::move(cmp)}, std::nullopt, 0});
  // Stands outside the branches so that InsideStandIn holds for the hook as well as for the inner
  // siblings.
  Inside inside;
  if (inner_ != nullptr) {
    inner_->QOR045(controls, fields);
  } else if (const auto hook = AnswersCopy().onQOR045) {
    hook();
  }
}

std::string RecordingSiblings::LEERVSV(std::string_view variable, std::optional<std::uint8_t> option,
                                       std::optional<std::string_view> description,
                                       std::optional<std::string_view> type,
                                       std::optional<std::string_view> defaultValue,
                                       std::optional<std::string_view> extra1, std::optional<std::string_view> extra2) {
  std::string result;
  if (inner_ != nullptr) {
    Inside inside;
    result = inner_->LEERVSV(variable, option, description, type, defaultValue, extra1, extra2);
  } else {
    result = AnswersCopy().vsv;
  }
  std::vector<CallArg> args{Str(variable), option ? CallArg{std::int64_t{*option}} : CallArg{nullptr}, Opt(description),
                            Opt(type), Opt(defaultValue)};
  // The two extras are recorded together or not at all, so positions stay fixed: with only extra2
  // given there are seven arguments, the sixth null and the seventh its text.
  if (extra1 || extra2) {
    args.push_back(Opt(extra1));
    args.push_back(Opt(extra2));
  }
  Record({"LEERVSV", std::move(args), CallArg{result}, 0});
  return result;
}

void RecordingSiblings::GENAYUDA(std::string_view caller, std::string_view title, NodeQueue& nodes) {
  // Only the number of nodes is recorded, not their texts. Recording first lets a listener see the
  // call while the help is still being built.
  Record({"YOG:GENAYUDA", {Str(caller), Str(title), CallArg{std::int64_t{nodes.Records()}}}, std::nullopt, 0});
  Inside inside;
  if (inner_ != nullptr) {
    inner_->GENAYUDA(caller, title, nodes);
  } else if (const auto hook = AnswersCopy().onGENAYUDA) {
    hook();
  }
}

void RecordingSiblings::WINSLCBDG() {
  Record({"QEPC1:WINSLCBDG", {}, std::nullopt, 0});
  Inside inside;
  if (inner_ != nullptr) {
    inner_->WINSLCBDG();
    return;
  }
  const auto answers = AnswersCopy();
  // Set before the hook runs, so the hook finds the new warehouse in place and may still replace
  // it. Without a set warehouse GLO:BODEGA keeps its value.
  if (answers.warehouse) GLO::BODEGA.Set(*answers.warehouse);
  if (answers.onWINSLCBDG) answers.onWINSLCBDG();
}

ThreadNumber RecordingSiblings::Start(std::string_view name, std::size_t stackSize,
                                      std::optional<std::string> argument) {
  // An owned copy, because the new thread uses the name after the caller's view may be gone.
  const std::string exported(name);
  ThreadNumber number = 0;
  if (inner_ != nullptr) {
    Inside inside;
    number = inner_->Start(name, stackSize, argument);
  } else if (const auto answers = AnswersCopy(); answers.startFails.count(exported) == 0) {
    // Only the body and the name are captured, not this object, so the thread can outlive it and a
    // later SetAnswers does not change what the thread runs.
    auto body = answers.procedure;
    number = threads::Start(
        [body, exported](const std::optional<std::string>& arg) {
          if (body) body(exported, arg);
        },
        stackSize, argument);
  }
  // The thread's number is the result, so the record comes after the start; calls made by the new
  // thread can stand ahead of it. A refused start is recorded with 0.
  Record({"start",
          {exported, CallArg{static_cast<std::int64_t>(stackSize)}, argument ? CallArg{*argument} : CallArg{nullptr}},
          CallArg{std::int64_t{number}},
          0});
  return number;
}

}  // namespace kw::usercontext
