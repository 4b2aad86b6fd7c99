/*
 * Holds the pointer to the siblings that the host installed and gives callers either those or a
 * built-in object that refuses. Outside reads the pointer afresh at each call, so an installation
 * counts from the next call on, while a reference obtained earlier still leads to the former
 * object. The name and order tables serve whoever walks through the siblings.
 */
#include "usercontext/siblings.hpp"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace kw::usercontext {
namespace {

// Indexed by the enum's value, so the order must follow Sibling exactly: VHLQ has the value 12 and
// is the thirteenth name. An entry left out at the end would compile and give an empty name.
constexpr std::array<std::string_view, kSiblingCount> kNames = {
    "WX55",  "QOR55", "KWOC1", "QEPC3", "ZUBC1", "QEPC1", "KWOC3", "ZUBC2", "ZUBC3",
    "QEPC0", "QEPCC", "ZUBC4", "VHLQ",  "VHCSG", "KWOC2", "JYVC8", "YOG",
};

constexpr std::array<Sibling, kSiblingCount> kOrder = {
    Sibling::WX55,  Sibling::QOR55, Sibling::KWOC1, Sibling::QEPC3, Sibling::ZUBC1, Sibling::QEPC1,
    Sibling::KWOC3, Sibling::ZUBC2, Sibling::ZUBC3, Sibling::QEPC0, Sibling::QEPCC, Sibling::ZUBC4,
    Sibling::VHLQ,  Sibling::VHCSG, Sibling::KWOC2, Sibling::JYVC8, Sibling::YOG,
};

// What the module finds when no host installed its siblings: the most restrictive
// answers, so that a host that forgets them gets a refused menu, not an open one.
class NoSiblings final : public Siblings {
 public:
  void Init(Sibling, ErrorClass*, INIClass*) override {}
  void Kill(Sibling) override {}
  FileManager& Access(std::string_view label) override {
    // One map per thread needs no lock; its managers die with the thread, so a reference must not
    // be passed to a longer-lived one.
    thread_local std::map<std::string, std::unique_ptr<FileManager>, std::less<>> managers;
    auto it = managers.find(label);
    if (it == managers.end()) it = managers.emplace(std::string(label), std::make_unique<FileManager>()).first;
    return *it->second;
  }
  std::uint8_t O_VERIFI(std::string_view, std::string_view, std::string_view) override { return 0; }
  std::string LEERSPR(std::string_view, std::string_view) override { return "1"; }  // rights apply
  std::string LEERSCC(std::string_view, std::string_view, std::string_view, std::string_view,
                      std::optional<std::uint8_t>) override {
    return "1";  // hidden
  }
  void O_TRAERTF(std::string_view, std::string_view, std::string_view, std::string_view) override {}
  void QOR045(ControlQueue&, FieldQueue&) override {}
  std::string LEERVSV(std::string_view, std::optional<std::uint8_t>, std::optional<std::string_view>,
                      std::optional<std::string_view>, std::optional<std::string_view>, std::optional<std::string_view>,
                      std::optional<std::string_view>) override {
    return {};
  }
  void GENAYUDA(std::string_view, std::string_view, NodeQueue&) override {}
  void WINSLCBDG() override {}
  ThreadNumber Start(std::string_view, std::size_t, std::optional<std::string>) override { return 0; }
};

NoSiblings gNone;
std::atomic<Siblings*> gInstalled{nullptr};

}  // namespace

std::string_view SiblingName(Sibling sibling) { return kNames[static_cast<std::size_t>(sibling)]; }

const std::array<Sibling, kSiblingCount>& SiblingOrder() { return kOrder; }

Siblings& Outside() {
  // Pairs with the release store in InstallSiblings: a thread that sees the pointer also sees the
  // object fully built.
  Siblings* s = gInstalled.load(std::memory_order_acquire);
  if (s != nullptr) return *s;
  static std::atomic<bool> told{false};
  // The exchange lets exactly one thread print, even when several arrive together.
  if (!told.exchange(true)) {
    std::fputs("kwomd: no sibling modules are installed: every right is refused and the menu does not open\n", stderr);
  }
  return gNone;
}

void InstallSiblings(Siblings* siblings) { gInstalled.store(siblings, std::memory_order_release); }

}  // namespace kw::usercontext
