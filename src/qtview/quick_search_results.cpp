#include "qtview/quick_search_results.hpp"

#include <QApplication>
#include <QPainter>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

constexpr int kMargin = 4;  // pixels around each result's text

QFont PathFont(QFont font) {
  font.setItalic(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
  return font;
}

}  // namespace

QuickResultsModel::QuickResultsModel(const search::QuickSearch& search, QObject* parent)
    : QAbstractListModel(parent), search_(search) {}

void QuickResultsModel::SetResults(std::vector<search::QuickResult> results) {
  if (!results_.empty()) {
    beginRemoveRows({}, 0, static_cast<int>(results_.size()) - 1);
    results_.clear();
    endRemoveRows();
  }
  if (results.empty()) return;
  beginInsertRows({}, 0, static_cast<int>(results.size()) - 1);
  results_ = std::move(results);
  endInsertRows();
}

QString QuickResultsModel::PathAbove(int row) const {
  QStringList path;
  const auto above = search_.Ancestors(row);
  for (std::size_t i = above.size() > 1 ? 1 : above.size(); i < above.size(); ++i) {
    path << FromLatin1(search_.Text(above[i]));
  }
  return path.join(QStringLiteral(" › "));
}

int QuickResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(results_.size());
}

QVariant QuickResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const search::QuickResult& r = Result(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return FromLatin1(search_.Text(r.row));
    case Qt::AccessibleTextRole: {
      // What a screen reader says: the path down to the node, then the node.
      const QString above = PathAbove(r.row);
      const QString text = FromLatin1(search_.Text(r.row));
      return above.isEmpty() ? text : above + QStringLiteral(" › ") + text;
    }
    case RowRole:
      return r.row;
    case PathRole:
      return PathAbove(r.row);
    default:
      return {};
  }
}

void QuickResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const QuickResultsModel*>(index.model());
  if (!model) return QStyledItemDelegate::paint(painter, option, index);
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

  const bool selected = (opt.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  const QColor ink = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  const QRect room = opt.rect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
  painter->save();
  painter->setClipRect(opt.rect);

  // The text in runs, bold where the letters matched.
  const search::QuickResult& r = model->Result(index.row());
  const std::string_view text = model->Search().Text(r.row);
  QFont plain = opt.font;
  QFont bold = opt.font;
  bold.setBold(true);
  const QFontMetrics plainMetrics(plain), boldMetrics(bold);
  int x = room.left();
  const int baseline = room.top() + plainMetrics.ascent();
  painter->setPen(ink);
  std::size_t mark = 0;
  for (std::size_t at = 0; at < text.size() && x < room.right();) {
    const bool isBold = mark < r.marked.size() && static_cast<std::size_t>(r.marked[mark]) == at;
    std::size_t end = at + 1;
    if (isBold) {
      ++mark;
      while (end < text.size() && mark < r.marked.size() && static_cast<std::size_t>(r.marked[mark]) == end) {
        ++mark;
        ++end;
      }
    } else {
      while (end < text.size() && !(mark < r.marked.size() && static_cast<std::size_t>(r.marked[mark]) == end)) ++end;
    }
    const QString run = FromLatin1(text.substr(at, end - at));
    painter->setFont(isBold ? bold : plain);
    painter->drawText(QPoint(x, baseline), run);
    x += (isBold ? boldMetrics : plainMetrics).horizontalAdvance(run);
    at = end;
  }

  // The path below, smaller and greyed (as selected text where the row is selected).
  const QString path = model->PathAbove(r.row);
  if (!path.isEmpty()) {
    const QFont small = PathFont(opt.font);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    QColor grey = ink;
    if (!selected) grey = opt.palette.color(group, QPalette::PlaceholderText);
    painter->setPen(grey);
    painter->drawText(QPoint(room.left(), room.top() + plainMetrics.height() + smallMetrics.ascent()),
                      smallMetrics.elidedText(path, Qt::ElideMiddle, room.width()));
  }
  painter->restore();
}

QSize QuickResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // Every result as high as one with a path, so that the list lays out rows of one height.
  const QFontMetrics plain(option.font), small(PathFont(option.font));
  return {option.rect.width() > 0 ? option.rect.width() : 200, plain.height() + small.height() + kMargin};
}

}  // namespace kw::qtview
