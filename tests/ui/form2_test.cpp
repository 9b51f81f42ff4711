// The help window: its text, its look, and that it is read, copied and closed but never edited.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <string>
#include <vector>

#include "control.h"
#include "control_places.h"
#include "form2.h"
#include "qt_text.h"

namespace tavrik::ui {
namespace {

// The help text written out again with the punctuation as code points, so a look-alike ASCII
// "!" or "," or a straight quote in the window's text cannot pass.
std::u16string ExpectedHelpText() {
    // Adjacent literals join into one element, so a comma ends a paragraph: three long paragraphs
    // with an empty element between each two.
    const std::vector<std::u16string> lines{
        u"  Counter-Strike是迄今最好的网络FPS游戏\uFF01"
        u"本人经常约几个朋友一起去网吧对战。但是\uFF0C"
        u"由于CS的设置非常麻烦\uFF01每次战斗之前都要浪费几分钟设置。"
        u"所以\uFF0C做了这个工具。虽然不是很完善\uFF0C但也基本满足了需要。",
        u"",
        u"  1. 使用本工具的\u201C改变皮肤\u201D的功能后\uFF0C自动生成备份文件\uFF0C"
        u"在升级CS和使用某些反作弊软件时可能出现问题\uFF0C"
        u"只要使用\u201C恢复备份文件\u201D功能就可以恢复原样\uFF01",
        u"",
        u"  2. 编辑完\u201C一键买枪\u201D脚本后\uFF0C"
        u"进入游戏后请先到\u201Cconfig\u201D中为其设置键位\uFF0C否则将无法使用\uFF01"};
    std::u16string text;
    // The separator goes before each element but the first, so five elements give four CR LF and
    // none at the end.
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? u"\r\n" : u"") + lines[i];
    return text;
}

// Delivers the press and the release straight to the widget and returns once both are handled, so
// the widget needs no focus. A text edit inserts the event's text, not its key code, so a letter
// must be passed with its text for a typing check to mean anything.
void Key(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

class Form2Test : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setGeometry(120, 90, 376, 297);
        owner.show();
    }
    void TearDown() override {
        help.close();
        owner.close();
    }

    QPlainTextEdit* Text1() { return tavrik::test::Control<QPlainTextEdit>(help, "Text1"); }
    QPushButton* Command1() { return tavrik::test::Control<QPushButton>(help, "Command1"); }

    // The owner is declared first and so destroyed last. help is its Qt child but a member, not a
    // heap object: an owner destroyed first would try to delete it.
    QWidget owner;
    Form2 help{&owner};
};

TEST(HelpText, IsTheFiveLinesJoinedByCrLfWithNothingAfterTheLast) {
    EXPECT_EQ(std::u16string(kHelpText), ExpectedHelpText());
    EXPECT_NE(kHelpText.substr(kHelpText.size() - 2), u"\r\n");
}

TEST_F(Form2Test, Text1HoldsTheHelpTextAsFiveParagraphs) {
    ASSERT_NE(Text1(), nullptr);
    // The text box shows each CR LF as one paragraph break.
    EXPECT_EQ(Text1()->toPlainText(),
              ToQString(ExpectedHelpText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Empty paragraphs count as blocks: three with text, two blank.
    EXPECT_EQ(Text1()->document()->blockCount(), 5);
}

TEST_F(Form2Test, LooksAsDesigned) {
    EXPECT_EQ(help.windowTitle(), QStringLiteral(" 帮助......"));
    EXPECT_EQ(help.size(), QSize(359, 375));
    EXPECT_EQ(help.minimumSize(), help.maximumSize());
    const Qt::WindowFlags flags = help.windowFlags();
    EXPECT_EQ(help.windowType(), Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The mask is nonzero if either bit is set, so this demands that both buttons are absent.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(help.windowIcon().pixmap(16).isNull());  // drawn, not only named

    // 30 twips wider than the window: the text box reaches past the right edge.
    const tavrik::test::ControlPlace places[] = {
        {"Text1", nullptr, 0, 0, 5415, 5055},
        {"Command1", nullptr, 2040, 5160, 1215, 375},
    };
    // At 15 twips to the pixel the text box is 5415 / 15 = 361 pixels wide, in a window of 359.
    tavrik::test::ExpectPlaces(help, places);

    ASSERT_NE(Text1(), nullptr);
    EXPECT_GT(Text1()->geometry().right(), help.rect().right());
    EXPECT_EQ(Text1()->palette().color(QPalette::Base), QColor(0, 128, 128));
    EXPECT_EQ(Text1()->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(Text1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Text1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Text1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    ASSERT_NE(Command1(), nullptr);
    EXPECT_EQ(Command1()->text(), QStringLiteral("关 闭"));
    // A push button in a QDialog is autoDefault unless told otherwise, and Enter would then press
    // it.
    EXPECT_FALSE(Command1()->autoDefault());
    EXPECT_FALSE(Command1()->isDefault());
}

TEST_F(Form2Test, OpensCentredOnTheMainWindowWithTheFocusOnText1) {
    help.open();
    ASSERT_TRUE(help.isVisible());
    EXPECT_LE((help.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              2);
    EXPECT_EQ(help.focusWidget(), Text1());
}

TEST_F(Form2Test, TabGoesFromText1ToTheButtonAndBack) {
    help.open();
    // An editable plain text box takes Tab as a character by default; here it has to pass the
    // focus on.
    Key(Text1(), Qt::Key_Tab);
    EXPECT_EQ(help.focusWidget(), Command1());
    Key(Command1(), Qt::Key_Tab);
    EXPECT_EQ(help.focusWidget(), Text1());
}

TEST_F(Form2Test, TypingChangesNothingButSelectingAndCopyingWork) {
    help.open();
    const QString before = Text1()->toPlainText();
    Key(Text1(), Qt::Key_X, QStringLiteral("x"));
    Key(Text1(), Qt::Key_Backspace);
    Key(Text1(), Qt::Key_Delete);
    // With everything selected, one typed letter would replace the whole text of an editable box.
    Text1()->selectAll();
    Key(Text1(), Qt::Key_Y, QStringLiteral("y"));
    EXPECT_EQ(Text1()->toPlainText(), before);

    // Emptied first, so the text found afterwards can only come from the copy.
    QApplication::clipboard()->clear();
    Text1()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), before);
}

TEST_F(Form2Test, TheWholeTextFitsWithoutScrolling) {
    help.open();
    // A maximum of 0 means there is nothing to scroll. The bars are hidden, so a line beyond the
    // box would be lost to the player without a sign.
    EXPECT_EQ(Text1()->verticalScrollBar()->maximum(), 0);
}

// Enter in the text presses no button and Esc nothing; Enter on the focused "关 闭" closes.
TEST_F(Form2Test, EnterClosesItOnlyFromTheButton) {
    for (int enter : {Qt::Key_Return, Qt::Key_Enter}) {
        help.open();
        Text1()->setFocus();
        Key(Text1(), enter);
        Key(Text1(), Qt::Key_Escape);
        Command1()->setFocus();
        Key(Command1(), Qt::Key_Escape);
        Key(&help, Qt::Key_Escape);
        EXPECT_TRUE(help.isVisible());
        EXPECT_FALSE(Command1()->isDefault());
        Key(Command1(), enter);
        EXPECT_FALSE(help.isVisible()) << enter;
        EXPECT_EQ(help.result(), QDialog::Accepted);
    }
}

TEST_F(Form2Test, ButtonAndCloseBoxBothClose) {
    help.open();
    Command1()->click();
    EXPECT_FALSE(help.isVisible());
    // The same object opens again after its button closed it, so closing has to hide the window,
    // not destroy it.
    help.open();
    help.close();
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(owner.isVisible());
}

TEST_F(Form2Test, ExecReturnsWhenTheButtonIsPressed) {
    // exec() blocks, so the click is queued before it: a zero timer fires once an event loop runs,
    // here the one inside exec().
    QTimer::singleShot(0, Command1(), &QPushButton::click);
    help.exec();
    EXPECT_FALSE(help.isVisible());
}

}  // namespace
}  // namespace tavrik::ui
