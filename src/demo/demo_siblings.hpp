// The demo's stand-ins for the sibling modules, driven by the profile: they answer the
// rights and user-variable questions from it, let the user choose a warehouse, run each
// started procedure as a small window on its own thread, edit and save the per-control
// rights, and write a help index of the menu tree. What needs the user goes through a
// Desk, which the host implements on its GUI thread.
// Thread-safe: the menu's thread, the procedures' threads and the host call it at once.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo/profile.hpp"
#include "usercontext/siblings.hpp"

namespace kw::demo {

// What the stand-ins ask of the user. Every call blocks its caller until the user is
// done; texts are Latin-1.
class Desk {
 public:
  virtual ~Desk() = default;
  // The warehouse code chosen, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseWarehouse(const std::vector<Warehouse>& warehouses,
                                                     const std::string& current) = 0;
  // Shows the procedure's window until the user closes it.
  virtual void RunProcedure(const std::string& name, ThreadNumber thread,
                            const std::optional<std::string>& argument) = 0;
  // New rights codes by control, or nothing when the user cancelled.
  virtual std::optional<std::map<std::string, std::string>> EditControlRights(
      const std::vector<std::string>& controls, const std::map<std::string, std::string>& codes) = 0;
  virtual void Tell(const std::string& caption, const std::string& text) = 0;
};

// The demo's own notifications to the host's thread, numbered clear of the menu's
// (NotifyCode).
constexpr std::int32_t kMenuEnded = 1000;       // the menu procedure has returned
constexpr std::int32_t kProcedureEnded = 1001;  // a started procedure has ended; parameter: its thread

// Puts the profile's globals into the shared globals of the data module.
void ApplyGlobals(const Profile& profile);

// The help index of a menu tree as an HTML page (UTF-8): one line per node, indented by
// its depth.
std::string HelpIndexHtml(std::string_view title, const usercontext::NodeQueue& nodes);

class DemoSiblings final : public usercontext::Siblings {
 public:
  DemoSiblings(Profile profile, std::filesystem::path profilePath, Desk& desk);
  ~DemoSiblings() override;

  Profile CurrentProfile() const;
  // Threads of started procedures that have not ended yet.
  std::vector<ThreadNumber> RunningProcedures() const;
  // Where the last help index went (empty before the first).
  std::filesystem::path LastHelpIndex() const;
  // Told, on the caller's thread, of every procedure that Start really started, with the
  // caller's thread (the menu's). Set before the menu opens.
  void OnStarted(std::function<void(ThreadNumber caller)> heard) { started_ = std::move(heard); }

  void Init(usercontext::Sibling sibling, ErrorClass* errors, INIClass* ini) override;
  void Kill(usercontext::Sibling sibling) override;
  FileManager& Access(std::string_view label) override;
  std::uint8_t O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure) override;
  std::string LEERSPR(std::string_view application, std::string_view procedure) override;
  std::string LEERSCC(std::string_view application, std::string_view procedure, std::string_view control,
                      std::string_view group, std::optional<std::uint8_t> option) override;
  void O_TRAERTF(std::string_view name, std::string_view application, std::string_view module,
                 std::string_view procedure) override;
  void QOR045(usercontext::ControlQueue& controls, usercontext::FieldQueue& fields) override;
  std::string LEERVSV(std::string_view variable, std::optional<std::uint8_t> option,
                      std::optional<std::string_view> description, std::optional<std::string_view> type,
                      std::optional<std::string_view> defaultValue, std::optional<std::string_view> extra1,
                      std::optional<std::string_view> extra2) override;
  void GENAYUDA(std::string_view caller, std::string_view title, usercontext::NodeQueue& nodes) override;
  void WINSLCBDG() override;
  ThreadNumber Start(std::string_view name, std::size_t stackSize, std::optional<std::string> argument) override;

 private:
  void ChooseWarehouse();

  mutable std::mutex mutex_;
  Profile profile_;
  std::filesystem::path profilePath_;
  Desk& desk_;
  std::set<ThreadNumber> running_;
  std::function<void(ThreadNumber)> started_;
  std::filesystem::path lastHelp_;
  std::map<std::pair<ThreadNumber, std::string>, std::unique_ptr<FileManager>> managers_;
};

}  // namespace kw::demo
