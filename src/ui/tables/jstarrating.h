#pragma once

#include <QString>

#include <optional>

class QPainter;
class QPixmap;
class QRect;

// A rating of whole stars as the tables show and set it: the pictures for each value and the
// arithmetic that turns a click on the five-star picture into a number of stars.
class JStarRating {
public:
    static constexpr int kMaxStars = 5;

    explicit JStarRating(int iStars = 0);
    int stars() const { return m_iStars; }

    // ":/images/Content/star_r<n>.png", n limited to 0..5.
    static QString picturePath(int iStars);
    // The dimmed picture of an empty slot.
    static QString emptySlotPicturePath();
    // One star; its width is the width of a star within the five-star picture.
    static QString singleStarPath();

    // Stars for a click `iOffsetX` pixels right of the cell's left edge: the nearer star edge
    // wins, so the left half of the first star means none. No value when the click is not
    // strictly inside the picture.
    static std::optional<int> starsAt(int iOffsetX, int iPictureWidth, int iStarWidth);
    // The same with the widths of the compiled-in pictures.
    static std::optional<int> starsAt(int iOffsetX);

    // Draws the picture at the cell's left edge, vertically centred.
    void paint(QPainter* pPainter, const QRect& cell, bool bEmptySlot) const;

private:
    int m_iStars;
};
