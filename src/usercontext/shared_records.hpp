// The record layouts that cross the module's edge: the menu node record, handed with its
// queue to the help builder, and the two records of the queues handed to the
// security-definition procedure. Field order and widths are fixed; texts blank-padded.
#pragma once

#include <cstdint>

#include "runtime/fixed_text.hpp"
#include "runtime/record_queue.hpp"

namespace kw::usercontext {

// One node of the menu tree. |LEVEL| is the depth; a negative LEVEL means collapsed.
struct NodeRecord {
  Text<100> TEXTO;
  std::int32_t NORMALFG = 0;
  std::int32_t NORMALBG = 0;
  std::int32_t SELECTEDFG = 0;
  std::int32_t SELECTEDBG = 0;
  std::int32_t ICONO = 0;
  std::int32_t LEVEL = 0;
  std::uint8_t BOTON = 0;
  Text<3> ORDEN;
  Text<255> PROCEDIMIENTO;
  Text<30> PROCESO;
  Text<30> MODULO;
};

// A control that rights can be defined for.
struct ControlRecord {
  Text<41> NOMBRECONTROL;
};

// A field and its file, for the security definition.
struct FieldRecord {
  Text<41> NOMBRECAMPO;
  Text<41> ARCHIVO;
};

using NodeQueue = Queue<NodeRecord>;
using ControlQueue = Queue<ControlRecord>;
using FieldQueue = Queue<FieldRecord>;

}  // namespace kw::usercontext
