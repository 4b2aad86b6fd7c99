// The process-wide hooks a headless run of the module needs, installed together and taken
// away together: the probe, the view factory, the program runner, the hook told of writes
// to the shared globals, the sibling modules and the menu inspector. One HeadlessHooks
// lives at a time; its end puts every hook back to none (the real program runner, no
// probe, no views, no siblings).
// Made and ended on one thread, while no menu runs.
#pragma once

#include "menu/tree_app.hpp"
#include "runtime/external_program.hpp"
#include "runtime/probe.hpp"
#include "runtime/window.hpp"
#include "usercontext/shared_text.hpp"
#include "usercontext/siblings.hpp"

namespace kw::driver {

// What to install; a hook left empty stays at none.
struct Hooks {
  Probe* probe = nullptr;
  ViewFactory views;
  ProgramRunner programs;  // empty: programs run for real
  usercontext::GlobalWriteHook globalWrites;
  usercontext::Siblings* siblings = nullptr;  // kept alive by the caller
  menu::MenuInspector inspector;
};

class HeadlessHooks {
 public:
  explicit HeadlessHooks(Hooks hooks);
  ~HeadlessHooks();
  HeadlessHooks(const HeadlessHooks&) = delete;
  HeadlessHooks& operator=(const HeadlessHooks&) = delete;

  // Takes the probe and the global-write hook away before the rest, so that what follows
  // (closing what is still open, say) is no longer reported.
  void StopReporting();
};

}  // namespace kw::driver
