// Keeps a tree list and the window's list in step. The module's rows and selection are
// shown without coming back as user events; what the user does in the list (selects a
// row, opens or closes a branch, starts a row) is handed to `post` as the user's actions
// on the list's field. Branches the user opened or closed that the window has not yet
// confirmed stay as the user left them while rows sent meanwhile arrive. The window's
// selected row is the list's current, selected row whenever it is shown. Rows are
// numbered from 1.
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
  // True while the window's own changes are being shown: what the list does then is not
  // the user's.
  using Applying = std::function<bool()>;

  // `field` is the list's.
  TreeSync(TreeList* tree, TreeRowsModel* model, std::int32_t field, Applying applying, Post post);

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
  // The model took new rows or levels (and reset, if `reset`): the chosen row follows.
  void Shown(bool reset);
  // The window's selected row made the list's current, selected row again where a branch
  // closed over it had let it go.
  void ShowSelected();
  void OpenAncestors(int flat);
  void UserBranch(int flat, bool open);

  TreeList* tree_;
  TreeRowsModel* model_;
  std::int32_t field_;
  Applying applying_;
  Post post_;
  std::int32_t selected_ = 0;
  int restoring_ = 0;  // > 0 while ShowSelected moves the current row
  std::map<int, bool> pendingOpen_;
};

}  // namespace kw::qtview
