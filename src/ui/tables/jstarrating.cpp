/*
 * Supplies the star pictures and the arithmetic behind a click on them. Pictures are found by
 * resource path and kept in QPixmapCache, so painting and starsAt read the same images: starsAt
 * takes its widths from the five-star picture and the single star, and paint draws either the
 * picture for the stored count or the empty-slot picture.
 */
#include "ui/tables/jstarrating.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>

namespace {
// Loads the picture on the first request for a path; later requests are answered from QPixmapCache
// with no file read.
QPixmap cachedPixmap(const QString& strPath)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(strPath, &pixmap)) {
        pixmap.load(strPath);
        QPixmapCache::insert(strPath, pixmap);
    }
    return pixmap;
}
} // namespace

// Any count outside 0..kMaxStars is clamped, so stars() is always within 0..5.
JStarRating::JStarRating(int iStars)
    : m_iStars(std::clamp(iStars, 0, kMaxStars))
{
}

QString JStarRating::picturePath(int iStars)
{
    return QStringLiteral(":/images/Content/star_r%1.png").arg(std::clamp(iStars, 0, kMaxStars));
}

QString JStarRating::emptySlotPicturePath()
{
    return QStringLiteral(":/images/Content/star_db.png");
}

QString JStarRating::singleStarPath()
{
    return QStringLiteral(":/images/Content/star_nn.png");
}

std::optional<int> JStarRating::starsAt(int iOffsetX, int iPictureWidth, int iStarWidth)
{
    if (iStarWidth <= 0 || iOffsetX <= 0 || iOffsetX >= iPictureWidth)
        return std::nullopt;
    // Adding half a star width rounds to the nearer star edge: with 20-pixel stars, offset 9 gives
    // (9+10)/20 = 0.95, which is 0 stars, and offset 10 gives 1.0, which is 1 star.
    const double stars = (iOffsetX + iStarWidth / 2) / static_cast<double>(iStarWidth);
    return std::clamp(static_cast<int>(stars), 0, kMaxStars);
}

std::optional<int> JStarRating::starsAt(int iOffsetX)
{
    return starsAt(iOffsetX, cachedPixmap(picturePath(0)).width(), cachedPixmap(singleStarPath()).width());
}

void JStarRating::paint(QPainter* pPainter, const QRect& cell, bool bEmptySlot) const
{
    const QPixmap pixmap = cachedPixmap(bEmptySlot ? emptySlotPicturePath() : picturePath(m_iStars));
    // A picture that could not be loaded draws nothing.
    if (pixmap.isNull())
        return;
    const int top = cell.top() + cell.height() / 2 - pixmap.height() / 2;
    pPainter->drawPixmap(cell.left(), top, pixmap);
}
