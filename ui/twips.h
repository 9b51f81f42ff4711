#pragma once
// Window geometry is kept in twips, as the forms were designed: 15 twips to a logical pixel.

#include <QRect>
#include <QSize>

namespace tavrik::ui {

constexpr int TwipsToPixels(int twips) {
    return twips / 15;
}

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;

    QRect Pixels() const {
        return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                TwipsToPixels(height)};
    }
};

inline QSize TwipsSize(int width, int height) {
    return {TwipsToPixels(width), TwipsToPixels(height)};
}

}  // namespace tavrik::ui
