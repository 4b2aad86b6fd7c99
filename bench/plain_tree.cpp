// The baseline of the demo's start-up: a plain Qt program that shows the menu's 91 texts
// as a tree, every branch open as the demo opens on its profile's node, in a window of
// the size it is given, and nothing more.
//   kwomd_plain_tree [--size WIDTH HEIGHT]
#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tree/catalogue.hpp"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int width = 640;
  int height = 480;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc) {
      width = std::atoi(argv[i + 1]);
      height = std::atoi(argv[i + 2]);
      i += 2;
    }
  }

  QTreeWidget tree;
  tree.setHeaderHidden(true);
  tree.setWindowTitle(QStringLiteral("Inventarios"));
  std::vector<QTreeWidgetItem*> parents;  // the last item seen at each depth
  const auto add = [&](const kw::tree::CatalogueEntry& entry) {
    const auto depth = static_cast<std::size_t>(std::abs(entry.level));
    const auto text = entry.text.Clipped();
    auto* item =
        new QTreeWidgetItem(QStringList(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))));
    // A child may sit more than one level below its parent: it hangs from the nearest above.
    QTreeWidgetItem* parent = nullptr;
    for (std::size_t d = std::min(depth, parents.size() + 1) - 1; d > 0 && parent == nullptr; --d)
      parent = parents[d - 1];
    if (parent) {
      parent->addChild(item);
    } else {
      tree.addTopLevelItem(item);
    }
    parents.resize(depth);
    parents[depth - 1] = item;
  };
  for (const auto& entry : kw::tree::InventoryCatalogue()) {
    if (entry.Holds(1)) add(entry);
  }
  for (const auto& entry : kw::tree::HelpCatalogue()) add(entry);

  tree.expandAll();
  tree.resize(width, height);
  tree.show();
  return QApplication::exec();
}
