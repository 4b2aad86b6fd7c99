// The rights-code rule of one control: the two characters of its code and the request
// the menu was called with decide whether the control is disabled, hidden or left.
#include "fuzz_check.hpp"
#include "menu/control_security.hpp"
#include "runtime/latin1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kw::menu::ControlEffect;
  kw::fuzz::Fields fields(data, size);
  const auto noEjec = static_cast<char>(fields.Byte());
  const auto ver = static_cast<char>(fields.Byte());
  const auto request = fields.Byte();

  const auto effect = kw::menu::RightsEffect(noEjec, ver, request);
  if (noEjec == '1') {
    // "1": hidden, or disabled when the second character is a D of either case.
    FUZZ_CHECK(effect == (kw::UpperLatin1(ver) == 'D' ? ControlEffect::Disable : ControlEffect::Hide));
    FUZZ_CHECK(effect == kw::menu::RightsEffect(noEjec, ver, static_cast<std::uint8_t>(request ^ 0x5A)));
  } else if (noEjec == '2') {
    // "2": disabled only for a change request and a second character that is not blank.
    const bool disable = request == 2 && !kw::Clip(std::string_view(&ver, 1)).empty();
    FUZZ_CHECK(effect == (disable ? ControlEffect::Disable : ControlEffect::None));
  } else {
    FUZZ_CHECK(effect == ControlEffect::None);
  }
  FUZZ_CHECK(effect != ControlEffect::Hide || noEjec == '1');
  return 0;
}
