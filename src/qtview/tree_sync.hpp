// Keeps a tree list and the window's list in step. The module's rows and selection are
// shown without coming back as user events; what the user does in the list (selects a
// row, opens or closes a branch, starts a row) is handed to `post` as the user's actions
// on the list's field. Branches the view opened or closed that the window has not yet confirmed stay
// as the user left them while rows sent meanwhile arrive. Rows are numbered from 1.
// GUI thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "runtime/bindings.hpp"
#include "runtime/event.hpp"

namespace kw::qtview {

class TreeList;
class TreeRowsModel;

class TreeSync final : public QObject {
  Q_OBJECT

 public:
  using Post = std::function<void(UserAction action)>;

  // `field` is the list's; `applying` is above 0 while the window's changes are being shown.
  TreeSync(TreeList* tree, TreeRowsModel* model, std::int32_t field, const int& applying, Post post);

  void ApplyRows(std::vector<ListRow> rows);
  // The rows given last, each with the level in `levels`.
  void ApplyLevels(std::vector<std::int32_t> levels);
  // The window opened again: no row chosen, no branch the user opened or closed pending.
  void Forget() {
    selected_ = 0;
    pendingOpen_.clear();
  }
  void ApplySelection(std::int32_t row);
  // Does what a user would do by hand to start flat row `flat` (from 0): opens the closed
  // branches above it, selects it and accepts it.
  void StartRow(int flat);
  std::int32_t Selected() const { return selected_; }

 private:
  // Branches the user opened or closed that the window has not confirmed yet stay as the
  // user left them in the `count` levels coming in; `levelAt(i)` is row i's.
  template <class LevelAt>
  void KeepPending(std::size_t count, LevelAt levelAt);
  // The model took new rows or levels (and reset, if `reset`): the branches and the
  // chosen row follow.
  void Shown(bool reset);
  void SyncExpansion();
  void OpenAncestors(int flat);
  void UserBranch(const QModelIndex& index, bool open);

  TreeList* tree_;
  TreeRowsModel* model_;
  std::int32_t field_;
  const int& applying_;
  Post post_;
  std::int32_t selected_ = 0;
  std::map<int, bool> pendingOpen_;
};

}  // namespace kw::qtview
