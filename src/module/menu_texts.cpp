// The menu's texts for a host: read from the catalogue and the menu window's resource
// each time, so that they are the texts the menu itself shows.
#include "kwomd/menu_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "menu/menu_window.hpp"
#include "runtime/fixed_text.hpp"
#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"

namespace kw::module {
namespace {

// No exception leaves the library: the catalogue is made on first use, and a failure to
// make it is the same as a node that is not there.
template <class F>
int Guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kwomd: the menu's texts: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "kwomd: the menu's texts: unknown exception\n");
  }
  return -1;
}

int CopyOut(std::string_view text, char* buffer, std::size_t size) {
  if (size > 0) {
    const std::size_t n = std::min(text.size(), size - 1);
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size());
}

int NotThere(char* buffer, std::size_t size) {
  if (size > 0) buffer[0] = '\0';
  return -1;
}

// The catalogue that holds node number `node` (from 1, the inventory's then the help's),
// and the node's place in it; an empty catalogue when there is no such node.
struct Place {
  std::span<const tree::CatalogueEntry> catalogue;
  std::size_t index = 0;
  int first = 0;  // the number of the catalogue's first node
};

Place Find(int node) {
  const auto inventory = tree::InventoryCatalogue();
  const auto help = tree::HelpCatalogue();
  if (node < 1) return {};
  const auto at = static_cast<std::size_t>(node - 1);
  if (at < inventory.size()) return {inventory, at, 1};
  if (at - inventory.size() < help.size()) {
    return {help, at - inventory.size(), static_cast<int>(inventory.size()) + 1};
  }
  return {};
}

int Depth(const tree::CatalogueEntry& entry) { return entry.level < 0 ? -entry.level : entry.level; }

// A drawn text as it reads: "&" marks the access key and is not read; "&&" is one "&".
std::string WithoutAccessKey(std::string_view text) {
  std::string said;
  said.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (++i == text.size()) break;
    }
    said.push_back(text[i]);
  }
  return said;
}

}  // namespace
}  // namespace kw::module

using namespace kw;
using namespace kw::module;

extern "C" {

int KWOMD_MenuNodeCount(void) {
  return Guarded([] { return static_cast<int>(tree::InventoryCatalogue().size() + tree::HelpCatalogue().size()); });
}

int KWOMD_MenuNodeText(int node, char* buffer, size_t size) {
  const int n = Guarded([&] {
    const Place p = Find(node);
    return p.catalogue.empty() ? -1 : CopyOut(p.catalogue[p.index].text.Clipped(), buffer, size);
  });
  return n < 0 ? NotThere(buffer, size) : n;
}

int KWOMD_MenuNodeProcedure(int node, char* buffer, size_t size) {
  const int n = Guarded([&] {
    const Place p = Find(node);
    return p.catalogue.empty() ? -1 : CopyOut(p.catalogue[p.index].procedure.Clipped(), buffer, size);
  });
  return n < 0 ? NotThere(buffer, size) : n;
}

int KWOMD_MenuNodeParent(int node) {
  return Guarded([&] {
    const Place p = Find(node);
    if (p.catalogue.empty()) return -1;
    // The tree hangs a node under the nearest node before it of a lower level.
    const int depth = Depth(p.catalogue[p.index]);
    for (std::size_t j = p.index; j-- > 0;) {
      if (Depth(p.catalogue[j]) < depth) return p.first + static_cast<int>(j);
    }
    return 0;
  });
}

int KWOMD_MenuProcedureNode(const char* procedure, int after) {
  if (procedure == nullptr) return 0;
  const int node = Guarded([&] {
    const std::string_view name(procedure);
    const int count = KWOMD_MenuNodeCount();
    for (int n = std::max(after, 0); n < count; ++n) {
      const Place p = Find(n + 1);
      if (SameName(p.catalogue[p.index].procedure.View(), name)) return n + 1;
    }
    return 0;
  });
  return node < 0 ? 0 : node;
}

int KWOMD_MenuControlName(const char* label, char* buffer, size_t size) {
  if (label == nullptr) return NotThere(buffer, size);
  const int n = Guarded([&] {
    for (const auto& c : menu::MenuWindowResource().controls) {
      if (!SameName(c.label, label)) continue;
      if (!c.accessibleName.empty()) return CopyOut(c.accessibleName, buffer, size);
      const std::string drawn = WithoutAccessKey(c.text);
      return CopyOut(!drawn.empty() ? std::string_view(drawn) : c.tip, buffer, size);
    }
    return -1;
  });
  return n < 0 ? NotThere(buffer, size) : n;
}

}  // extern "C"
