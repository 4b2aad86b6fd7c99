// The one door to the other modules of the application: their INIT and KILL, the rights,
// user-variable and help services, the warehouse selector, the data-file managers, and
// starting their exported procedures on new threads. The host installs what stands
// behind it; the module only calls it. Texts are Latin-1 and passed by value.
// Called on the menu's thread (INIT and KILL on the host's); an implementation must
// accept calls from several threads at once, since several menus may be open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/framework_classes.hpp"
#include "runtime/threads.hpp"
#include "usercontext/export.hpp"
#include "usercontext/shared_records.hpp"

namespace kw::usercontext {

// The sibling modules in the order in which they are initialised and shut down.
// clang-format off
enum class Sibling : std::uint8_t {
  WX55, QOR55, KWOC1, QEPC3, ZUBC1, QEPC1, KWOC3, ZUBC2, ZUBC3,
  QEPC0, QEPCC, ZUBC4, VHLQ, VHCSG, KWOC2, JYVC8, YOG,
};
// clang-format on
constexpr std::size_t kSiblingCount = 17;
KWOMD_USERCONTEXT_API std::string_view SiblingName(Sibling sibling);
KWOMD_USERCONTEXT_API const std::array<Sibling, kSiblingCount>& SiblingOrder();

class KWOMD_USERCONTEXT_API Siblings {
 public:
  virtual ~Siblings() = default;

  // WX55 .. YOG: INIT with the error handler and the INI object (either may be null), KILL.
  virtual void Init(Sibling sibling, ErrorClass* errors, INIClass* ini) = 0;
  virtual void Kill(Sibling sibling) = 0;

  // WX55: this thread's manager of the data file `label` ("ART"); never null.
  virtual FileManager& Access(std::string_view label) = 0;

  // QOR55: may `user` run `procedure` of `application`? 0 = no.
  virtual std::uint8_t O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure) = 0;
  // QOR55: the procedure's rights mode in the first character; "1" = rights apply.
  virtual std::string LEERSPR(std::string_view application, std::string_view procedure) = 0;
  // QOR55: a control's rights code in the first two characters.
  virtual std::string LEERSCC(std::string_view application, std::string_view procedure, std::string_view control,
                              std::string_view group, std::optional<std::uint8_t> option = std::nullopt) = 0;
  // QOR55: hands the procedure's names to the rights service.
  virtual void O_TRAERTF(std::string_view name, std::string_view application, std::string_view module,
                         std::string_view procedure) = 0;
  // QOR55: the security definition; runs on the caller's thread until the user is done.
  virtual void QOR045(ControlQueue& controls, FieldQueue& fields) = 0;

  // VHLQ: the value of a user-defined variable, as text.
  virtual std::string LEERVSV(std::string_view variable, std::optional<std::uint8_t> option,
                              std::optional<std::string_view> description, std::optional<std::string_view> type,
                              std::optional<std::string_view> defaultValue,
                              std::optional<std::string_view> extra1 = std::nullopt,
                              std::optional<std::string_view> extra2 = std::nullopt) = 0;

  // YOG:GENAYUDA: builds help from the menu tree; runs on the caller's thread.
  virtual void GENAYUDA(std::string_view caller, std::string_view title, NodeQueue& nodes) = 0;

  // QEPC1:WINSLCBDG called directly: lets the user choose a warehouse into GLO:BODEGA.
  virtual void WINSLCBDG() = 0;

  // Starts the exported procedure `name` ("KWOC1:BRWMVI") on a new thread with the stack
  // size and the one optional text argument; returns the thread's number, 0 when none.
  virtual ThreadNumber Start(std::string_view name, std::size_t stackSize,
                             std::optional<std::string> argument = std::nullopt) = 0;
};

// The siblings in force. Without an installed implementation the module finds none and
// fails closed: nothing is initialised, no right is granted (the menu does not open,
// rights apply and every control is hidden), other texts are empty and no start
// succeeds; the first call says so on standard error, once per process.
KWOMD_USERCONTEXT_API Siblings& Outside();
// Installs `siblings` (nullptr: none). The caller keeps ownership and keeps the object
// alive while any menu runs.
KWOMD_USERCONTEXT_API void InstallSiblings(Siblings* siblings);

}  // namespace kw::usercontext
