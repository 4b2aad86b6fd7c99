/*
 * Matches typed text against the offers and builds the Spanish texts for one; the indexes found
 * hold only while the list passed stays unchanged.
 */
#include "qtview/withheld_offers.hpp"

#include <QStringList>

#include "qtview/qstring_latin1.hpp"
#include "search/quick_search.hpp"

namespace kw::qtview {

std::vector<int> FindWithheld(const WithheldOffers& offers, std::string_view typed, std::size_t limit) {
  const search::QuickQuery query(typed);
  std::vector<int> found;
  if (query.Empty()) return found;
  std::vector<bool> taken(offers.size(), false);
  for (const bool letters : {false, true}) {
    // The limit spans both passes: with limit 2 and two word matches, the pass by letters adds
    // nothing.
    for (std::size_t i = 0; i < offers.size() && found.size() < limit; ++i) {
      // The mark keeps an offer already matched by words from being listed again by letters.
      if (taken[i] || !search::MatchesText(query, offers[i].text, letters)) continue;
      taken[i] = true;
      found.push_back(static_cast<int>(i));
    }
  }
  return found;
}

QString WithheldPath(const WithheldOffer& offer) {
  QStringList path;
  // Parents A, B, C give "B › C"; a single parent, or none, gives an empty path.
  for (std::size_t i = offer.parents.size() > 1 ? 1 : offer.parents.size(); i < offer.parents.size(); ++i) {
    path << FromLatin1(offer.parents[i]);
  }
  return path.join(QStringLiteral(" › "));
}

QString WithheldSpoken(const WithheldOffer& offer) {
  const QString above = WithheldPath(offer);
  const QString text = FromLatin1(offer.text);
  return (above.isEmpty() ? text : above + QStringLiteral(" › ") + text) + QStringLiteral(", no disponible");
}

QString WithheldTold(const WithheldOffer& offer) {
  QStringList lines;
  // One call fills both places, so a "%2" within the entry's text is not replaced by the reason.
  lines << QStringLiteral("«%1» no está disponible. %2").arg(FromLatin1(offer.text), FromLatin1(offer.reason));
  if (!offer.detail.empty()) lines << QStringLiteral("Detalle: %1").arg(FromLatin1(offer.detail));
  if (!offer.askFor.empty()) {
    lines << QStringLiteral("Procedimiento que pedir al administrador: %1").arg(FromLatin1(offer.askFor));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kw::qtview
