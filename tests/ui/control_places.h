#pragma once
// A window's layout as a table: each control's designer name, the frame it sits in and its place
// in twips, as the form was drawn. The check turns the twips into pixels on its own (15 to a
// pixel at 100 %), so a control the window puts one pixel off fails with its name.

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <span>

#include "control.h"

namespace tavrik::test {

struct ControlPlace {
    const char* name;
    // The designer name of the frame holding it; nullptr for the window itself.
    const char* inside;
    int left, top, width, height;  // twips
};

inline void ExpectPlaces(const QWidget& window, std::span<const ControlPlace> places) {
    constexpr int kTwipsPerPixel = 15;
    for (const ControlPlace& place : places) {
        SCOPED_TRACE(place.name);
        for (int twips : {place.left, place.top, place.width, place.height})
            ASSERT_EQ(twips % kTwipsPerPixel, 0) << "not a whole pixel: " << twips;
        const QWidget* control = Control<QWidget>(window, place.name);
        const QWidget* frame = place.inside ? Control<QWidget>(window, place.inside) : &window;
        EXPECT_EQ(control->parentWidget(), frame);
        const QRect at = control->geometry();
        EXPECT_EQ(at, QRect(place.left / kTwipsPerPixel, place.top / kTwipsPerPixel,
                            place.width / kTwipsPerPixel, place.height / kTwipsPerPixel))
            << "in pixels it is at " << at.x() << ", " << at.y() << ", " << at.width() << " x "
            << at.height();
    }
}

}  // namespace tavrik::test
