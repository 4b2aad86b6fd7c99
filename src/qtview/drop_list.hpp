// The drop-down list control: a combo box that acts only on a real choice. The mouse
// wheel over the closed list does nothing; the keys that would step through it (arrows,
// Page Up/Down, Home, End, a letter) open its list instead, where moving chooses nothing.
// A click on a row of the open list, or Enter on the highlighted row, is the choice and
// emits `Chosen`. GUI thread.
#pragma once

#include <QComboBox>

namespace kw::qtview {

class DropList final : public QComboBox {
  Q_OBJECT

 public:
  explicit DropList(QWidget* parent = nullptr);
  // The open list is a list of maxVisibleItems() rows, not a menu-like popup over the
  // box, whatever the style's own way.
  void SetListPopup() { listPopup_ = true; }

 signals:
  // The user chose `index` (from 0) in the open list.
  void Chosen(int index);

 public:
  void showPopup() override;
  void hidePopup() override;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool popupOpen_ = false;
  bool listPopup_ = false;
};

}  // namespace kw::qtview
