#pragma once
// The main window over a temporary game folder, every message it shows recorded and answered
// by the test.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "form1.h"
#include "recording_message_boxes.h"
#include "temp_folder.h"

namespace tavrik::ui::test {

class Form1Fixture : public ::testing::Test {
protected:
    void TearDown() override {
        if (window)
            window->close();
        window.reset();
    }

    // The window over the folder, loaded and shown.
    Form1& Open() {
        window = std::make_unique<Form1>(folder.Path(), messages);
        EXPECT_TRUE(window->Load());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    tavrik::test::TempFolder folder;
    RecordingMessageBoxes messages;
    std::unique_ptr<Form1> window;
};

}  // namespace tavrik::ui::test
