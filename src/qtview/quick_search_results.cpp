#include "qtview/quick_search_results.hpp"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "qtview/qstring_latin1.hpp"

namespace kw::qtview {
namespace {

constexpr int kMargin = 4;  // pixels around each result's text

QFont PathFont(QFont font) {
  font.setItalic(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
  return font;
}

// Room enough for any line: a line that is not wrapped takes its whole text anyway.
constexpr qreal kRoom = 1 << 20;

// `text` laid out on one line in `font`, as the painter's device measures it: shaped
// once, for drawing and for its width alike.
class OneLine {
 public:
  OneLine(const QString& text, const QFont& font, QPaintDevice* device) : layout_(text, font, device) {
    // Kept after the layout, so that drawing does not shape the text again.
    layout_.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.beginLayout();
    line_ = layout_.createLine();
    line_.setLineWidth(kRoom);
    layout_.endLayout();
  }
  // The width in whole pixels, as QFontMetrics::horizontalAdvance gives it.
  int Advance() const { return qRound(line_.horizontalAdvance()); }
  bool Fits(int width) const { return line_.horizontalAdvance() <= width; }
  // Drawn with its left end at `x` and its baseline at `baseline`.
  void Draw(QPainter* painter, int x, int baseline) const {
    layout_.draw(painter, QPointF(x, baseline - line_.ascent()));
  }

 private:
  QTextLayout layout_;
  QTextLine line_;
};

}  // namespace

QuickResultsModel::QuickResultsModel(const search::QuickSearch& search, QObject* parent)
    : QAbstractListModel(parent), search_(search) {}

void QuickResultsModel::SetResults(std::vector<search::QuickResult> results, const WithheldOffers* offers,
                                   std::vector<int> withheld) {
  if (rowCount() > 0) {
    beginRemoveRows({}, 0, rowCount() - 1);
    results_.clear();
    withheld_.clear();
    endRemoveRows();
  }
  if (!offers) withheld.clear();
  const int count = static_cast<int>(results.size() + withheld.size());
  if (count == 0) return;
  beginInsertRows({}, 0, count - 1);
  results_ = std::move(results);
  offers_ = offers;
  withheld_ = std::move(withheld);
  endInsertRows();
}

const WithheldOffer* QuickResultsModel::Withheld(int i) const {
  if (i < Found() || i >= rowCount() || !offers_) return nullptr;
  return &(*offers_)[static_cast<std::size_t>(withheld_[static_cast<std::size_t>(i - Found())])];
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
  return parent.isValid() ? 0 : static_cast<int>(results_.size() + withheld_.size());
}

QVariant QuickResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (const WithheldOffer* offer = Withheld(index.row())) {
    switch (role) {
      case Qt::DisplayRole:
        return FromLatin1(offer->text);
      case Qt::AccessibleTextRole:
        return WithheldSpoken(*offer);
      case Qt::AccessibleDescriptionRole:
      case Qt::ToolTipRole:
        return FromLatin1(offer->reason);
      case RowRole:
        return -1;
      case PathRole:
        return WithheldPath(*offer);
      default:
        return {};
    }
  }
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

  // A withheld entry: its text greyed, and below it why the menu does not show it.
  if (const WithheldOffer* offer = model->Withheld(index.row())) {
    const QColor grey = selected ? ink : opt.palette.color(QPalette::Disabled, QPalette::Text);
    const QFontMetrics plainMetrics(opt.font);
    painter->setPen(grey);
    painter->setFont(opt.font);
    painter->drawText(QPoint(room.left(), room.top() + plainMetrics.ascent()),
                      plainMetrics.elidedText(FromLatin1(offer->text), Qt::ElideRight, room.width()));
    const QFont small = PathFont(opt.font);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->drawText(QPoint(room.left(), room.top() + plainMetrics.height() + smallMetrics.ascent()),
                      smallMetrics.elidedText(FromLatin1(offer->reason), Qt::ElideRight, room.width()));
    painter->restore();
    return;
  }

  // The text in runs, bold where the letters matched.
  const search::QuickResult& r = model->Result(index.row());
  const std::string_view text = model->Search().Text(r.row);
  QFont plain = opt.font;
  QFont bold = opt.font;
  bold.setBold(true);
  const QFontMetrics plainMetrics(plain);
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
    // Each run shaped once: drawn from its layout, the next one placed after its width.
    const OneLine run(FromLatin1(text.substr(at, end - at)), isBold ? bold : plain, painter->device());
    run.Draw(painter, x, baseline);
    x += run.Advance();
    at = end;
  }

  // The path below, smaller and greyed (as selected text where the row is selected).
  const QString path = model->PathAbove(r.row);
  if (!path.isEmpty()) {
    const QFont small = PathFont(opt.font);
    const QFontMetrics smallMetrics(small);
    QColor grey = ink;
    if (!selected) grey = opt.palette.color(group, QPalette::PlaceholderText);
    painter->setPen(grey);
    const QPoint at(room.left(), room.top() + plainMetrics.height() + smallMetrics.ascent());
    // A path that fits is drawn as laid out; one that does not loses its middle.
    if (const OneLine whole(path, small, painter->device()); whole.Fits(room.width())) {
      whole.Draw(painter, at.x(), at.y());
    } else {
      painter->setFont(small);
      painter->drawText(at, smallMetrics.elidedText(path, Qt::ElideMiddle, room.width()));
    }
  }
  painter->restore();
}

QSize QuickResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // Every result as high as one with a path, so that the list lays out rows of one height.
  const QFontMetrics plain(option.font), small(PathFont(option.font));
  return {option.rect.width() > 0 ? option.rect.width() : 200, plain.height() + small.height() + kMargin};
}

}  // namespace kw::qtview
