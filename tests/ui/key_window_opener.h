#pragma once
// The key window as the player opens it: "设置按键…" of the editor, which shows it modally.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "control.h"
#include "form3.h"
#include "key_window.h"

namespace tavrik::ui::test {

// Presses the editor's "设置按键…" and runs act on the key window while it is shown; the window
// is cancelled afterwards unless act closed it.
inline void WithKeyWindow(Form3& editor, const std::function<void(KeyWindow&)>& act) {
    bool opened = false;
    QTimer::singleShot(0, &editor, [&] {
        auto* window = qobject_cast<KeyWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr) << "no key window";
        opened = true;
        act(*window);
        if (window->isVisible())
            window->reject();
    });
    tavrik::test::Control<QPushButton>(editor, "Command3")->click();
    EXPECT_TRUE(opened);
}

// A row's list set to a key, as the player picks it.
inline void Choose(const KeyWindow& window, int row, const QString& key) {
    auto* list = tavrik::test::Control<QComboBox>(window, QStringLiteral("Combo1(%1)").arg(row));
    const int index = list->findText(key);
    ASSERT_GT(index, 0) << key.toStdString();
    list->setCurrentIndex(index);
}

}  // namespace tavrik::ui::test
