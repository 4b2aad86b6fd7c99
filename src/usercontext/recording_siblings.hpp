// A stand-in for every sibling module that answers as a test or a tool says and records
// every call with its arguments, in the order made. Started procedures run on real
// threads of the run-time and end at once unless a body is given.
// Or, made around other siblings (the demo's), the same record of every call while those
// answer it: one record, and so one trace, whoever answers.
// Thread-safe: the menu's thread calls it while a test or a tool reads the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "usercontext/siblings.hpp"

namespace kw::usercontext {

// An argument or result as recorded: nothing (a null reference or a left-out argument),
// a number, a text (Latin-1), an object's address, or a queue as its records' texts.
using CallArg =
    std::variant<std::nullptr_t, std::int64_t, std::string, const void*, std::vector<std::vector<std::string>>>;

struct Call {
  std::string op;  // "O_VERIFI", "WX55:INIT", "SetErrors", "start", ...
  std::vector<CallArg> args;
  std::optional<CallArg> result;
  ThreadNumber thread = 0;
};

struct StandInAnswers {
  std::uint8_t verifyDefault = 1;
  std::map<std::string, std::uint8_t> verifyByProcedure;  // keys upper case, trailing blanks cut
  std::string spr;                                        // every LEERSPR
  std::map<std::string, std::string> scc;                 // LEERSCC by control name, exact
  std::string vsv;                                        // every LEERVSV
  std::set<std::string> startFails;                       // exported names whose start yields 0
  std::optional<std::string> warehouse;                   // what WINSLCBDG leaves in GLO:BODEGA
  // Optional behaviour: what a started procedure does (default: end at once), and what
  // the blocking procedures do before they return.
  std::function<void(const std::string& name, const std::optional<std::string>& argument)> procedure;
  std::function<void()> onQOR045;
  std::function<void()> onGENAYUDA;
  std::function<void()> onWINSLCBDG;
};

class RecordingSiblings : public Siblings {
 public:
  explicit RecordingSiblings(StandInAnswers answers = {});
  // Hands every call on to `inner`, which outlives this object and answers; the answers
  // set here are not used, and the calls go to the listener only, not to Calls().
  // InsideStandIn holds while `inner` answers.
  explicit RecordingSiblings(Siblings& inner);

  void SetAnswers(StandInAnswers answers);
  std::vector<Call> Calls() const;
  std::vector<Call> CallsOf(std::string_view op) const;
  void ClearCalls();
  // Told of each call as it is recorded, on the calling thread.
  void SetListener(std::function<void(const Call&)> listener);

  // True on a thread while it runs inside one of this stand-in's operations.
  static bool InsideStandIn();

  // While one lives on a thread, that thread's calls are answered as ever but neither
  // recorded nor told to a listener, and the thread is not made known to the run-time
  // (a recorded call notes its thread's number): for questions that a host asks on its
  // own behalf, on a thread of its own, beside the module's.
  class Unrecorded {
   public:
    Unrecorded();
    ~Unrecorded();
    Unrecorded(const Unrecorded&) = delete;
    Unrecorded& operator=(const Unrecorded&) = delete;
  };

  void Init(Sibling sibling, ErrorClass* errors, INIClass* ini) override;
  void Kill(Sibling sibling) override;
  FileManager& Access(std::string_view label) override;
  std::uint8_t O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure) override;
  std::string LEERSPR(std::string_view application, std::string_view procedure) override;
  std::string LEERSCC(std::string_view application, std::string_view procedure, std::string_view control,
                      std::string_view group, std::optional<std::uint8_t> option) override;
  void O_TRAERTF(std::string_view name, std::string_view application, std::string_view module,
                 std::string_view procedure) override;
  void QOR045(ControlQueue& controls, FieldQueue& fields) override;
  std::string LEERVSV(std::string_view variable, std::optional<std::uint8_t> option,
                      std::optional<std::string_view> description, std::optional<std::string_view> type,
                      std::optional<std::string_view> defaultValue, std::optional<std::string_view> extra1,
                      std::optional<std::string_view> extra2) override;
  void GENAYUDA(std::string_view caller, std::string_view title, NodeQueue& nodes) override;
  void WINSLCBDG() override;
  ThreadNumber Start(std::string_view name, std::size_t stackSize, std::optional<std::string> argument) override;

 private:
  class RecordingFileManager;
  void Record(Call call);
  StandInAnswers AnswersCopy() const;

  mutable std::mutex mutex_;
  Siblings* inner_ = nullptr;
  StandInAnswers answers_;
  std::vector<Call> calls_;
  std::function<void(const Call&)> listener_;
  std::map<std::pair<ThreadNumber, std::string>, std::unique_ptr<FileManager>> managers_;
};

}  // namespace kw::usercontext
