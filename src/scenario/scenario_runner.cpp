/*
 * Plays a scenario's steps one after another against the module and traces what happens. Runner
 * installs hooks that lead the module's calls, global writes and windows to its own members, runs
 * each step, and lets Settle wait for the open menus before the next one. Menus run on their own
 * threads; each records its return in a set under a mutex, and the runner's thread later drops it
 * from the list of open menus. Waits that run out, threads that cannot start and a lost trace are
 * thrown as small structs, which Run turns into exit codes. The hooks go away only after the
 * threads have ended, since they point into the Runner.
 */
#include "scenario/scenario_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/answering_view.hpp"
#include "driver/headless_hooks.hpp"
#include "driver/open_menus.hpp"
#include "menu/tree_app.hpp"
#include "module/module_frame.hpp"
#include "runtime/threads.hpp"
#include "runtime/window.hpp"
#include "trace/trace_json.hpp"
#include "trace/tracer.hpp"
#include "usercontext/global_names.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/recording_siblings.hpp"

namespace kw::scenario {
namespace {

using namespace std::chrono_literals;
using trace::Json;
using trace::TraceOutput;
using trace::Tracer;
using trace::TraceText;

// Limits each single wait, not a whole step, which may wait several times. The error text in Run
// spells out "10 s", so the two must change together.
constexpr auto kStepTimeout = 10s;
// First and last field that a snapshot reports, both included.
constexpr std::int32_t kFirstControl = 1;
constexpr std::int32_t kLastControl = 10;
// Fields of the menu window that the user's steps address.
constexpr std::int32_t kTreeList = 2;
constexpr std::int32_t kTextList = 5;
constexpr std::int32_t kCheckBox = 6;
constexpr std::int32_t kFindEntry = 7;

// A step that waited longer than the module may take.
struct Timeout {
  // A noun phrase that Run completes with "did not happen within 10 s", such as "the menu's thread
  // becoming idle".
  std::string what;
};

// A thread that the runner needs and the system would not create.
struct NoThread {
  // A noun phrase that Run completes with "could not be created".
  std::string what;
};

// The trace stopped: its output failed with this errno.
struct TraceLost {
  int error = 0;
};

// Runs `call` on a thread of its own and waits for it, as another thread of the host would.
template <class Call>
void OnAnotherThread(Call&& call, const char* what) {
  // The join before returning is what lets callers capture locals by reference. Only the creation
  // of the thread is guarded: an exception that left `call` itself would end the process, as
  // std::thread lays down.
  std::thread other;
  try {
    other = std::thread(std::forward<Call>(call));
  } catch (const std::system_error&) {
    throw NoThread{what};
  }
  other.join();
}

// Writes the globals as the runner's own; GlobalRequest is kept for the next "open".
void ApplyGlobals(const GlobalSettings& settings, std::uint8_t& request) {
  // Held until the function returns, so that every SetGlobal below falls within its lifetime.
  Tracer::RunnerWrites mine;
  for (const auto& g : settings) {
    if (g.name == kGlobalRequest) {
      // The parser has limited this value to 0 to 255, so the cast loses nothing.
      request = static_cast<std::uint8_t>(std::get<std::int64_t>(g.value));
    } else {
      usercontext::SetGlobal(g.name, g.value);
    }
  }
}

Json GlobalNow(const usercontext::GlobalName& global) {
  if (global.kind == usercontext::GlobalKind::Text) return TraceText(global.text());
  return global.number();
}

// What a snapshot shows of an open menu; read on the menu's thread.
Json MenuPart(const menu::MenuData& data, const WindowManager& manager) {
  Json out;
  Json qprc = Json::array();
  // Queue records count from 1, so the loops here run up to and including Records().
  for (std::int32_t i = 1; i <= data.QPRC.Records(); ++i) {
    const auto& r = data.QPRC.At(i);
    Json node;
    node["TEXTO"] = TraceText(r.TEXTO.Clipped());
    node["LEVEL"] = r.LEVEL;
    node["PROCEDIMIENTO"] = TraceText(r.PROCEDIMIENTO.Clipped());
    node["ORDEN"] = TraceText(r.ORDEN.Clipped());
    node["PROCESO"] = TraceText(r.PROCESO.Clipped());
    node["MODULO"] = TraceText(r.MODULO.Clipped());
    node["NORMALFG"] = r.NORMALFG;
    node["NORMALBG"] = r.NORMALBG;
    node["SELECTEDFG"] = r.SELECTEDFG;
    node["SELECTEDBG"] = r.SELECTEDBG;
    node["ICONO"] = r.ICONO;
    node["BOTON"] = r.BOTON;
    qprc.push_back(std::move(node));
  }
  out["qprc"] = std::move(qprc);

  Json qlist = Json::array();
  for (std::int32_t i = 1; i <= data.QLIST.Records(); ++i) qlist.push_back(TraceText(data.QLIST.At(i).TEXTO.Clipped()));
  out["qlist"] = std::move(qlist);

  const auto& loc = data.loc;
  Json l;
  l["FIND"] = TraceText(loc.FIND.Clipped());
  l["EXACT"] = loc.EXACT;
  l["ROW"] = loc.ROW;
  l["CHOICE"] = loc.CHOICE;
  l["THREAD"] = loc.THREAD;
  l["HIDETREE"] = TraceText(loc.HIDETREE.Clipped());
  l["ENABLEMUR"] = loc.ENABLEMUR;
  l["SECMODE"] = TraceText(loc.SECMODE.Clipped());
  l["CTRLSECMODE"] = TraceText(loc.CTRLSECMODE.Clipped());
  l["RIGHTS"] = loc.RIGHTS;
  l["PREVPROCESO"] = TraceText(loc.PREVPROCESO.Clipped());
  out["loc"] = std::move(l);

  Json controls = Json::array();
  for (std::int32_t i = 1; i <= data.QORQUEUECTL.Records(); ++i) {
    controls.push_back(TraceText(data.QORQUEUECTL.At(i).NOMBRECONTROL.Clipped()));
  }
  out["qorqueuectl"] = std::move(controls);

  // The caller must have made sure that the window exists; Snapshot tests it before calling.
  const Window& window = *data.window;
  Json w;
  // Field 0 addresses the window itself; the controls follow below under their own field numbers.
  w["title"] = TraceText(AsText(window.Property(0, PropertyCode::Text)));
  w["hidden"] = window.Number(0, PropertyCode::Hide) != 0;
  out["window"] = std::move(w);

  Json fields;
  for (std::int32_t f = kFirstControl; f <= kLastControl; ++f) {
    Json c;
    c["hidden"] = window.Number(f, PropertyCode::Hide) != 0;
    c["disabled"] = window.Number(f, PropertyCode::Disable) != 0;
    fields[std::to_string(f)] = std::move(c);
  }
  out["controls"] = std::move(fields);

  Json selected;
  selected[std::to_string(kTreeList)] = window.Choice(kTreeList);
  selected[std::to_string(kTextList)] = window.Choice(kTextList);
  out["selected"] = std::move(selected);
  out["request"] = manager.Request;
  return out;
}

class Runner {
 public:
  // The scenario and the output are kept by reference and must outlive the runner. The tracer gets
  // the addresses of the same two host objects that an "init" step may pass to the module.
  Runner(const Scenario& scenario, TraceOutput& out, const RunOptions& options)
      : scenario_(scenario),
        out_(out),
        tracer_(out, &hostErrors_, &hostIni_),
        siblings_(scenario.answers),  // the stand-ins' part of the answers
        answers_(scenario.answers.messageBox) {
    tracer_.ShowSecrets(options.showSecrets);
  }

  RunResult Run() {
    // The hooks are in place before the starting globals are written, and both come before the
    // first step.
    Install();
    ApplyGlobals(scenario_.globals, request_);
    try {
      for (std::size_t i = 0; i < scenario_.steps.size(); ++i) {
        // Set before the step runs, so that a failure in RunStep or in Settle names it, as in:
        // steps[3] "close": the return of KWOMD:TREEAPP did not happen within 10 s.
        step_ = i;
        tracer_.SetStep(i);
        RunStep(scenario_.steps[i]);
        Settle();
      }
      // From here on a wait that runs out belongs to the teardown, and Where begins the line with
      // "after the last step: ".
      step_.reset();
      Uninstall();
    } catch (const Timeout& t) {
      return {3, Where("after the last step: ") + t.what + " did not happen within 10 s (the module blocked)"};
    } catch (const NoThread& t) {
      // Needs no text for the time after the steps, because NoThread is thrown only from within
      // RunStep.
      return {4, Where("") + t.what + " could not be created (the system refused a new thread)"};
    } catch (const TraceLost& t) {
      return {1, Where("after the last step: ") + "the trace could not be written (" + std::strerror(t.error) + ")"};
    }
    // Settle has checked the output after each step; this finds a failure that showed only during
    // Uninstall, or in a scenario without steps.
    if (const int error = out_.Failure(); error != 0) {
      return {1, "after the last step: the trace could not be written (" + std::string(std::strerror(error)) + ")"};
    }
    return {0, {}};
  }

 private:
  // The step being run, as an error line begins; `after` once the steps are done.
  std::string Where(const char* after) const {
    if (!step_) return after;
    return "steps[" + std::to_string(*step_) + "] \"" + std::string(StepName(scenario_.steps[*step_].kind)) + "\": ";
  }

  // The hooks receive pointers to members and lambdas that capture this, so the Runner must stay
  // where it is until Uninstall has removed them.
  void Install() {
    module::ModuleStart();
    siblings_.SetListener([this](const usercontext::Call& call) { tracer_.Called(call); });
    driver::Hooks hooks;
    hooks.siblings = &siblings_;
    hooks.globalWrites = [this](std::string_view name, std::string_view value) { tracer_.GlobalWritten(name, value); };
    hooks.views = answers_.Views();
    // Without "run_program" the hook starts nothing and answers true for whatever command line it
    // gets. With it, the hook stays unset.
    if (!scenario_.answers.runProgram) hooks.programs = [](std::string_view) { return true; };
    hooks.inspector = running_.Inspector();
    hooks.probe = &tracer_;
    hooks_ = std::make_unique<driver::HeadlessHooks>(std::move(hooks));
  }

  // Stops tracing, closes any menu still open, waits for every thread the module started
  // and unloads the module.
  void Uninstall() {
    // Reporting stops first, so that closing the leftover menus adds nothing to the trace.
    hooks_->StopReporting();
    siblings_.SetListener({});
    while (!menus_.empty()) {
      // Works back from the menu opened last, and takes a menu off the list only once its close
      // has succeeded.
      if (!driver::CloseMenu(menus_.back(), kStepTimeout)) throw Timeout{"the close of a menu left open"};
      menus_.pop_back();
    }
    if (!driver::WaitForStartedThreads(kStepTimeout)) throw Timeout{"the end of the started procedures"};
    Drain();
    // Comes after the waits above: a thread still running could otherwise call through hooks that
    // no longer exist. ModuleEnd follows when both the threads and the hooks are gone.
    hooks_.reset();
    module::ModuleEnd();
  }

  // Notifications to thread 1 land in its queue; nobody handles them here.
  static void Drain() { driver::TakeQueued(); }

  bool Returned(ThreadNumber t) {
    // The set is filled from the menus' threads, hence the lock even for a lookup.
    std::lock_guard lock(mutex_);
    return returned_.count(t) != 0;
  }

  // Waits until every open menu's thread is idle, and forgets the menus that have ended.
  void Settle() {
    // Waits for every open menu, not just the one the step addressed. Only then is it checked
    // which have returned, so a menu that ends because of this step is noticed in this step.
    for (const ThreadNumber t : menus_) {
      if (!threads::WaitIdle(t, kStepTimeout)) throw Timeout{"the menu's thread becoming idle"};
    }
    for (auto it = menus_.begin(); it != menus_.end();) {
      if (Returned(*it)) {
        // A menu marks itself as returned while its thread is still finishing, so the end of the
        // thread has to be awaited separately.
        if (!threads::WaitEnded(*it, kStepTimeout)) throw Timeout{"the end of the menu's thread"};
        it = menus_.erase(it);
      } else {
        ++it;
      }
    }
    // Done once the menus are idle, so that what they sent during this step does not remain for a
    // later one.
    Drain();
    // A trace nobody can read any more ends the run: the rest would be lost.
    if (const int error = out_.Failure(); error != 0) throw TraceLost{error};
  }

  void OpenMenuStep() {
    // The callback runs on the menu's thread when the call has returned: threads::Current() gives
    // the number that Settle later looks for. The return is traced before the number is recorded,
    // so a menu that counts as returned already has its line in the trace.
    const ThreadNumber t = driver::StartMenu(request_, [this] {
      tracer_.Returned(GlobalResponse());
      std::lock_guard lock(mutex_);
      returned_.insert(threads::Current());
    });
    // Thread number 0 means that no thread was started; nothing is added to menus_ then.
    if (t == 0) throw NoThread{"the menu's thread"};
    menus_.push_back(t);
  }

  // What the user does goes to the menu opened last.
  void UserDoes(UserAction action) {
    // With no menu open the action is dropped and the step still succeeds. The result of Post is
    // ignored too, so it cannot fail the step.
    if (menus_.empty()) return;
    static_cast<void>(threads::Post(menus_.back(), std::move(action)));
  }

  void Snapshot() {
    Json menuPart;
    bool haveMenu = false;
    // Starts as the value the next "open" would use; if a menu can be read, its own thread's
    // GlobalRequest takes its place.
    std::uint8_t request = request_;
    if (!menus_.empty()) {
      const ThreadNumber t = menus_.back();
      const auto read = running_.Read(
          t,
          [&](menu::MenuData& data, WindowManager& manager) {
            // A menu without a window leaves haveMenu false, and the line then shows "window" as
            // null, just as when no menu is open.
            if (data.window == nullptr) return;
            menuPart = MenuPart(data, manager);
            request = GlobalRequest();
            haveMenu = true;
          },
          kStepTimeout);
      // Only a timeout is an error. Any other result without data gives a snapshot of the globals
      // alone.
      if (read == driver::ReadResult::TimedOut) throw Timeout{"the read of the menu's data"};
    }
    Json line;
    line["ev"] = "snapshot";
    Json globals;
    for (const auto& g : usercontext::GlobalNames()) {
      // A secret global is left out altogether, name included.
      if (!g.secret) globals[std::string(g.name)] = GlobalNow(g);
    }
    globals[std::string(kGlobalRequest)] = request;
    line["globals"] = std::move(globals);
    if (haveMenu) {
      // The menu's parts are placed directly in the line, beside "ev" and "globals", and not in an
      // object of their own.
      for (auto& [key, value] : menuPart.items()) line[key] = value;
    } else {
      line["window"] = nullptr;
    }
    trace::WriteLine(out_, line);
  }

  void RunStep(const Step& step) {
    switch (step.kind) {
      case StepKind::Init:
        KWOMD::INIT(step.hostErrors ? &hostErrors_ : nullptr, step.hostIni ? &hostIni_ : nullptr);
        break;
      case StepKind::Kill:
        KWOMD::KILL();
        break;
      case StepKind::Open:
        OpenMenuStep();
        break;
      case StepKind::Select:
        UserDoes(user::SelectRow{kTreeList, step.number});
        break;
      case StepKind::Accept:
        UserDoes(user::Accept{step.number});
        break;
      case StepKind::Choose:
        UserDoes(user::ChooseRow{kTextList, step.number});
        break;
      case StepKind::Type:
        UserDoes(user::EditText{kFindEntry, step.text});
        break;
      case StepKind::Tick:
        UserDoes(user::Tick{kCheckBox, step.number != 0});
        break;
      case StepKind::Key:
        UserDoes(user::PressKey{step.number});
        break;
      case StepKind::Expand:
        UserDoes(user::OpenBranch{kTreeList, step.number, step.open});
        break;
      case StepKind::Post:
        if (!menus_.empty()) {
          const ThreadNumber t = menus_.back();
          const auto code = static_cast<EventCode>(step.number);
          // The event is posted from a thread that is neither the runner's nor the menu's. With no
          // menu open, no thread is created.
          OnAnotherThread([t, code] { static_cast<void>(threads::Post(t, PostedEvent{code})); },
                          "the thread that posts the event");
        }
        break;
      case StepKind::Set:
        // Capturing the step by reference is sound because OnAnotherThread joins before it
        // returns; the join also makes the new request_ visible to the runner's thread.
        OnAnotherThread([this, &step] { ApplyGlobals(step.globals, request_); }, "the thread that sets the globals");
        break;
      case StepKind::Close:
        if (!menus_.empty()) {
          // Unlike the other user actions, this one waits for the thread's end and not just for
          // idleness. The menu stays in menus_ until Settle finds it among the returned ones.
          const ThreadNumber t = menus_.back();
          UserDoes(user::Close{});
          if (!threads::WaitEnded(t, kStepTimeout)) throw Timeout{"the return of KWOMD:TREEAPP"};
        }
        break;
      case StepKind::Snapshot:
        Snapshot();
        break;
    }
  }

  const Scenario& scenario_;
  TraceOutput& out_;
  ErrorClass hostErrors_;
  INIClass hostIni_;
  Tracer tracer_;
  usercontext::RecordingSiblings siblings_;
  driver::AnswerQueue answers_;
  driver::OpenMenus running_;  // what the menu inspector reports
  // Declared after the members its hooks point to, so that it is destroyed before them.
  std::unique_ptr<driver::HeadlessHooks> hooks_;
  std::uint8_t request_ = 0;
  std::optional<std::size_t> step_;
  std::vector<ThreadNumber> menus_;  // open menus, the latest last; runner's thread only

  // Guards returned_ only, which the menus' threads write and the runner's thread reads.
  std::mutex mutex_;
  std::set<ThreadNumber> returned_;
};

}  // namespace

RunResult RunScenario(const Scenario& scenario, trace::TraceOutput& out, const RunOptions& options) {
  // Lives on the heap so that ownership can be given up below; an object on the stack would be
  // destroyed on return, whatever the result.
  auto runner = std::make_unique<Runner>(scenario, out, options);
  RunResult result = runner->Run();
  // After a failed run (a step that timed out) threads may still be blocked in calls into
  // the runner: it is left to live as long as the process.
  if (result.exitCode != 0) static_cast<void>(runner.release());
  return result;
}

}  // namespace kw::scenario
