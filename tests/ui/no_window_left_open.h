#pragma once
// After every window test, no top-level window may be left on screen: a window a test forgot
// (a stray chooser, a message box) would answer the clicks of the next test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tavrik::ui::test {

// Windows that closed with WA_DeleteOnClose are deleted later; let that happen now.
inline void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NoWindowLeftOpen : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        DeleteClosedWindows();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                ADD_FAILURE() << "a window was left open: " << window->objectName().toStdString();
                window->close();
            }
        }
    }
};

}  // namespace tavrik::ui::test
