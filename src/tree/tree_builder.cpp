#include "tree/tree_builder.hpp"

#include <cstdio>

#include "tree/catalogue.hpp"
#include "usercontext/globals.hpp"
#include "usercontext/siblings.hpp"

namespace kw::tree {
namespace {

bool TextLess(const TextRecord& a, const TextRecord& b) {
  const auto x = a.TEXTO.View();
  const auto y = b.TEXTO.View();
  // Latin-1 byte values, so "BRPT" comes before "Balance de Articulos".
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char l, char r) {
    return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
  });
}

void SetFromEntry(NodeRecord& node, const CatalogueEntry& entry, std::string_view proceso) {
  node.TEXTO = entry.text;
  node.LEVEL = entry.level;
  node.PROCEDIMIENTO = entry.procedure;
  node.PROCESO = proceso;
}

}  // namespace

std::int64_t WholeNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > 100'000'000'000'000LL) break;  // far past a byte already; keep it from overflowing
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

void AddNode(ProcedureData& data) {
  if (data.loc.SECMODE.First() == '1') {
    const auto user = QOR::USUARIO.Get();
    const auto application = QOR::APLICACION.Get();
    if (usercontext::Outside().O_VERIFI(user.View(), application.View(),
                                        data.QPRC.Buffer().PROCEDIMIENTO.Clipped()) == 0) {
      return;
    }
  }
  data.QPRC.Add();
}

void BuildTree(ProcedureData& data) {
  auto& qprc = data.QPRC;
  auto& node = qprc.Buffer();

  const std::string value =
      usercontext::Outside().LEERVSV("HABILITAR", 0, "Habilitar Opciones de la MUR", "Numerica", "0");
  data.loc.ENABLEMUR = static_cast<std::uint8_t>(static_cast<std::uint64_t>(WholeNumber(value)) & 0xFF);

  node.MODULO = "Inventarios";
  for (const auto& entry : InventoryCatalogue()) {
    if (!entry.Holds(data.loc.ENABLEMUR)) continue;
    SetFromEntry(node, entry, "Kwomd");
    qprc.Add();
  }

  node.MODULO = "Ayuda";
  for (const auto& entry : HelpCatalogue()) {
    SetFromEntry(node, entry, "MO");
    AddNode(data);
  }

  data.QLIST.Free();
  const std::int32_t n = qprc.Records();
  for (std::int32_t i = 1; i <= n; ++i) {
    qprc.Get(i);
    char orden[12];
    std::snprintf(orden, sizeof orden, "%03d", static_cast<int>(i));
    node.ORDEN = orden;
    if (node.LEVEL == 0) node.LEVEL = 2;
    node.NORMALFG = kNodeNormalFg;
    node.NORMALBG = kNodeNormalBg;
    node.SELECTEDFG = kNodeSelectedFg;
    node.SELECTEDBG = kNodeSelectedBg;
    qprc.Put();

    data.QLIST.Buffer() = TextRecord{};
    data.QLIST.Buffer().TEXTO = node.TEXTO.Clipped();
    if (!data.QLIST.ContainsInOrder(TextLess)) data.QLIST.AddInOrder(TextLess);
  }
}

}  // namespace kw::tree
