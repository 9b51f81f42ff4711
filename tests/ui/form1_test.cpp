#include "form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

#include "control.h"
#include "control_places.h"
#include "fake_game_run.h"
#include "files/file_error.h"
#include "files/game_identity.h"
#include "form1_fixture.h"
#include "made_up_games.h"
#include "qt_text.h"
#include "recording_message_boxes.h"
#include "scripts/buy_catalogue.h"
#include "settings/common_settings.h"
#include "settings/net_view_choices.h"
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include "child_process.h"
#endif

namespace tavrik::ui {
namespace {

namespace fs = std::filesystem;
using tavrik::test::Control;
using test::RecordingMessageBoxes;

// The name is 玩家 in GBK (CD E6, BC D2), so the load has to decode it. The comment and the bind
// line belong to no control and must come through an apply unchanged. Tests that expect no write
// compare the whole file with this text.
const char kConfig[] =
    "// made-up game config\r\nbind \"w\" \"+forward\"\r\nhud_fastswitch \"1\"\r\n"
    "hud_centerid \"0\"\r\nsetinfo lefthand \"1\"\r\nsensitivity \"3.5\"\r\n"
    "name \"\xcd\xe6\xbc\xd2\"\r\n";

class Form1Test : public test::Form1Fixture {
protected:
    void SetUp() override { folder.Write(u"/config.cfg", kConfig); }
};

// The program's own folder is where the player copied it; a folder named on the command line is
// one the player chose, and the message names it on a line of its own.
TEST_F(Form1Test, WithoutConfigOnlyTheMessageIsShownAndNothingIsTouched) {
    fs::remove(folder.Native(u"/config.cfg"));
    const QString message =
        QStringLiteral("没有发现config.cfg文件！请将本工具复制到cstrike目录下再运行！");
    const std::pair<FolderGiven, QString> cases[] = {
        {FolderGiven::ByProgramPlace, message},
        {FolderGiven::OnCommandLine,
         message + u'\n' + QDir::toNativeSeparators(ToQString(folder.Path()))},
    };
    for (const auto& [given, text] : cases) {
        messages.errors.clear();
        window = std::make_unique<Form1>(folder.Path(), messages);
        EXPECT_FALSE(window->Load(given));
        EXPECT_EQ(messages.errors, QStringList{text});
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(folder.Entries().empty());
    }
}

// The first and last rows of area that hold a dark pixel, or (-1, -1).
std::pair<int, int> InkRows(const QImage& image, const QRect& area) {
    // Row -1 stands for none. The first dark row sets top once, while bottom moves on with every
    // later one: ink in rows 4 to 15 gives {4, 15}.
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One dark pixel is enough for the row, so the rest of it is skipped.
                break;
            }
    return {top, bottom};
}

// How many rows the text's dark pixels take when nothing cuts it.
int WholeInkHeight(const QFont& font, const QString& text) {
    // The canvas is far larger than a line of window text. drawText takes y as the baseline, so
    // 120 leaves 120 rows for the ink above it and 80 for the descenders.
    QImage image(1000, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(20, 120, text);
    }
    const auto [top, bottom] = InkRows(image, image.rect());
    // Both rows belong to the ink, hence the 1: rows 4 to 15 are 12 rows. A text without ink gives
    // 0.
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(Form1Test, NameAndSensitivityBoxesDrawTheirWholeText) {
    Form1& w = Open();
    // Underscores, descenders and a Chinese character: the lowest and highest ink of the font.
    const QString text = QStringLiteral("FRICKEN_MORON gy玩");
    for (const char* name : {"Text1", "Text2"}) {
        SCOPED_TRACE(name);
        auto* box = Control<QLineEdit>(w, name);
        EXPECT_EQ(box->size(), QSize(153, 18));  // 2295 x 270 twips, as laid out
        box->setText(text);
        // setText leaves the cursor at the end, and a text wider than the box would be scrolled to
        // it; position 0 shows the beginning.
        box->setCursorPosition(0);
        const QImage image = box->grab().toImage();
        // The frame is cut off before the search, since its own dark lines would count as ink and
        // stretch the height.
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        const QRect inside = image.rect().adjusted(frame, frame, -frame, -frame);
        const auto [top, bottom] = InkRows(image, inside);
        // Without ink both rows are -1 and the height below would come out as 1, so the test ends
        // here instead.
        ASSERT_GE(top, 0);
        EXPECT_EQ(bottom - top + 1, WholeInkHeight(box->font(), text))
            << "ink rows " << top << " to " << bottom << " inside " << inside.top() << " to "
            << inside.bottom();
    }
}

// A config.cfg that is there but cannot be opened is no missing file: the start names it and
// the system's reason, and ends as without one.
TEST_F(Form1Test, ConfigThatIsThereButCannotBeOpenedIsReportedWithItsReason) {
    const std::u16string config = folder.File(u"/config.cfg");
    window = std::make_unique<Form1>(folder.Path(), messages);
    auto expected = [&](std::error_code reason) {
        return QStringList{"无法读取文件：" + QDir::toNativeSeparators(ToQString(config)) + "\n" +
                           ToQString(ReasonText(reason))};
    };
#ifdef _WIN32
    // Held open by another program that shares it with nobody, as an editor or the game may.
    HANDLE held = ::CreateFileW(reinterpret_cast<const wchar_t*>(config.c_str()), GENERIC_READ, 0,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(window->Load());
    ::CloseHandle(held);
    EXPECT_EQ(messages.errors,
              expected(std::error_code(ERROR_SHARING_VIOLATION, std::system_category())));
#else
    // Not readable by the player who starts the tool (root reads anything: the load then runs
    // as nobody, in a child of its own).
    fs::permissions(folder.Native(u"/config.cfg"), fs::perms::none, fs::perm_options::replace);
    const QStringList denied = expected(std::make_error_code(std::errc::permission_denied));
    if (tavrik::test::RunningAsRoot()) {
        fs::permissions(folder.Native(u"").parent_path(), fs::perms::all, fs::perm_options::add);
        fs::permissions(folder.Native(u""), fs::perms::all, fs::perm_options::add);
        constexpr uid_t kNobody = 65534;
        tavrik::test::ChildEnd end = tavrik::test::RunInChild([&] {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                return 10;
            if (window->Load())
                return 20;
            return messages.errors == denied ? 0 : 30;
        });
        EXPECT_TRUE(end.exited && end.code == 0)
            << "exit " << end.code << ", signal " << end.signal;
    } else {
        EXPECT_FALSE(window->Load());
        EXPECT_EQ(messages.errors, denied);
    }
#endif
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"config.cfg"});
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
}

TEST_F(Form1Test, LoadShowsTheSettingsAndTheModelLists) {
    Form1& w = Open();
    EXPECT_EQ(w.windowTitle(), "Tavrik V1.25");
    // These follow kConfig: hud_fastswitch 1, hud_centerid 0 and lefthand 1, in the order of the
    // boxes.
    EXPECT_TRUE(Control<QCheckBox>(w, "Check1")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(w, "Check2")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(w, "Check3")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(w, "Text1")->text(), "3.5");
    EXPECT_EQ(Control<QLineEdit>(w, "Text2")->text(), "玩家");
    QStringList terrorists, counterTerrorists;
    for (int i = 0; i < Control<QComboBox>(w, "Combo1")->count(); ++i)
        terrorists << Control<QComboBox>(w, "Combo1")->itemText(i);
    for (int i = 0; i < Control<QComboBox>(w, "Combo2")->count(); ++i)
        counterTerrorists << Control<QComboBox>(w, "Combo2")->itemText(i);
    EXPECT_EQ(terrorists, (QStringList{"arctic", "guerilla", "leet", "terror"}));
    EXPECT_EQ(counterTerrorists, (QStringList{"gign", "gsg9", "sas", "urban"}));
    EXPECT_EQ(Control<QComboBox>(w, "Combo1")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(w, "Combo2")->currentIndex(), 0);
    // The lists stay locked until their swap box is ticked, though each already shows its first
    // model.
    EXPECT_FALSE(Control<QComboBox>(w, "Combo1")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(w, "Combo2")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(w, "Check4")->isChecked() ||
                 Control<QCheckBox>(w, "Check5")->isChecked() ||
                 Control<QCheckBox>(w, "Check6")->isChecked() ||
                 Control<QCheckBox>(w, "Check7")->isChecked());
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(Form1Test, WindowIsAFixedDialogLaidOutInTwips) {
    Form1& w = Open();
    EXPECT_EQ(w.size(), QSize(376, 297));  // 5640 x 4455 twips
    // Equal limits are what keep the player from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowIcon().pixmap(16).isNull());  // drawn, not only named
    // Controls in a frame are placed within it.
    const tavrik::test::ControlPlace places[] = {
        {"Frame1", nullptr, 120, 120, 2775, 1215},   {"Check1", "Frame1", 120, 240, 2295, 180},
        {"Check2", "Frame1", 120, 600, 2175, 180},   {"Check3", "Frame1", 120, 960, 2055, 180},
        {"Frame2", nullptr, 3000, 120, 2535, 1215},  {"Text1", "Frame2", 120, 360, 2295, 270},
        {"Label1", "Frame2", 240, 840, 1935, 255},   {"Frame3", nullptr, 120, 1440, 2775, 855},
        {"Text2", "Frame3", 120, 360, 2295, 270},    {"Frame5", nullptr, 120, 2400, 2775, 1335},
        {"Check4", "Frame5", 120, 240, 1455, 255},   {"Combo1", "Frame5", 1560, 240, 1095, 300},
        {"Check6", "Frame5", 120, 600, 1455, 255},   {"Combo2", "Frame5", 1560, 600, 1095, 300},
        {"Check7", "Frame5", 120, 960, 1455, 180},   {"Frame6", nullptr, 3000, 3120, 2535, 615},
        {"Check5", "Frame6", 120, 240, 2175, 255},   {"Frame7", nullptr, 3000, 1440, 2535, 1575},
        {"Label2", "Frame7", 120, 225, 855, 300},    {"Combo3", "Frame7", 960, 225, 1455, 300},
        {"Label3", "Frame7", 120, 540, 855, 300},    {"Combo4", "Frame7", 960, 540, 1455, 300},
        {"Label4", "Frame7", 120, 855, 855, 300},    {"Combo5", "Frame7", 960, 855, 1455, 300},
        {"Label5", "Frame7", 120, 1170, 855, 300},   {"Combo6", "Frame7", 960, 1170, 1455, 300},
        {"Command1", nullptr, 360, 3960, 975, 375},  {"Command2", nullptr, 1680, 3960, 975, 375},
        {"Command4", nullptr, 3000, 3960, 975, 375}, {"Command3", nullptr, 4320, 3960, 975, 375},
    };
    // Each place is measured from its parent: Check4 at 120, 240 with 1455 x 255 twips must be at
    // 8, 16 in Frame5 and 97 x 17 pixels large. An ASSERT that fails in there leaves only the
    // helper, so the captions below are still checked.
    tavrik::test::ExpectPlaces(w, places);
    EXPECT_EQ(Control<QPushButton>(w, "Command1")->text(), "确 定");
    EXPECT_EQ(Control<QGroupBox>(w, "Frame2")->title(), "鼠标速度:");
    EXPECT_EQ(Control<QLabel>(w, "Label1")->text(), "请输入1--20之间的数字");
}

TEST_F(Form1Test, TabOrderStartsAtCheck1AndSkipsDisabledControls) {
    Form1& w = Open();
    EXPECT_EQ(QApplication::focusWidget(), Control<QCheckBox>(w, "Check1"));
    QStringList order;
    for (int i = 0; i < 18; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"Check1", "Check2", "Check3", "Text2", "Check4", "Command1",
                                  "Command2", "Command3", "Text1", "Combo3", "Combo4", "Combo5",
                                  "Combo6", "Command4", "Check5", "Check6", "Check7", "Check1"}));
}

TEST_F(Form1Test, SwapAndRestoreBoxesLockEachOther) {
    Form1& w = Open();
    // The choice is made while the list is still disabled; it must survive the unlocking and, at
    // the end of the test, the whole round through Check7.
    Control<QComboBox>(w, "Combo1")->setCurrentIndex(2);
    QTest::mouseClick(Control<QCheckBox>(w, "Check4"), Qt::LeftButton);
    EXPECT_TRUE(Control<QComboBox>(w, "Combo1")->isEnabled());
    EXPECT_EQ(Control<QComboBox>(w, "Combo1")->currentIndex(), 2);
    Control<QCheckBox>(w, "Check6")
        ->setChecked(true);  // program-set values fire the change event too
    EXPECT_TRUE(Control<QComboBox>(w, "Combo2")->isEnabled());

    // Restoring excludes swapping: ticking Check7 clears both swap boxes, locks them and locks
    // their lists.
    Control<QCheckBox>(w, "Check7")->setChecked(true);
    EXPECT_FALSE(Control<QCheckBox>(w, "Check4")->isChecked() ||
                 Control<QCheckBox>(w, "Check6")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(w, "Check4")->isEnabled() ||
                 Control<QCheckBox>(w, "Check6")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(w, "Combo1")->isEnabled() ||
                 Control<QComboBox>(w, "Combo2")->isEnabled());

    Control<QCheckBox>(w, "Check7")->setChecked(false);
    EXPECT_TRUE(Control<QCheckBox>(w, "Check4")->isEnabled() &&
                Control<QCheckBox>(w, "Check6")->isEnabled());
    // Unticking Check7 frees the swap boxes but does not bring their ticks back, so the lists stay
    // locked until a box is ticked anew.
    EXPECT_FALSE(Control<QCheckBox>(w, "Check4")->isChecked() ||
                 Control<QCheckBox>(w, "Check6")->isChecked());
    EXPECT_FALSE(Control<QComboBox>(w, "Combo1")->isEnabled() ||
                 Control<QComboBox>(w, "Combo2")->isEnabled());
    EXPECT_EQ(Control<QComboBox>(w, "Combo1")->currentIndex(), 2);
}

TEST_F(Form1Test, RejectedSensitivityStopsBeforeAnythingIsWritten) {
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    // Two messages tell the causes apart. 0 and -3 are numbers outside 1 to 20, while an empty
    // text, abc and 3x are not numbers at all; the leading 3 of 3x does not count.
    struct Case {
        QString text;
        QString message;
    } cases[] = {
        {"20.5", "输入的鼠标速度数值范围不正确！"}, {"0.9", "输入的鼠标速度数值范围不正确！"},
        {"0", "输入的鼠标速度数值范围不正确！"},    {"-3", "输入的鼠标速度数值范围不正确！"},
        {"", "输入的鼠标速度不是数值！"},           {"abc", "输入的鼠标速度不是数值！"},
        {"3x", "输入的鼠标速度不是数值！"},
    };
    Form1& w = Open();
    // With the scripts switch ticked, an apply that went on past the refusal would show in
    // autoexec.cfg, whose one line it would remove.
    Control<QCheckBox>(w, "Check5")->setChecked(true);
    for (const auto& c : cases) {
        messages.errors.clear();
        Control<QLineEdit>(w, "Text1")->setText(c.text);
        Control<QPushButton>(w, "Command1")->click();
        EXPECT_EQ(messages.errors, QStringList{c.message}) << c.text.toStdString();
        EXPECT_TRUE(w.isVisible());
        // The refused text stays in the box for the player to correct.
        EXPECT_EQ(Control<QLineEdit>(w, "Text1")->text(), c.text);
    }
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "exec tavrik.cfg\r\n");
}

TEST_F(Form1Test, ApplyRewritesConfigRemovesReadOnlyAutoexecAsksAndCloses) {
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    // Only the owner's read right is left, so the apply has to deal with a write-protected file to
    // get rid of it.
    fs::permissions(folder.Native(u"/autoexec.cfg"), fs::perms::owner_read,
                    fs::perm_options::replace);
    Form1& w = Open();
    Control<QCheckBox>(w, "Check1")->setChecked(false);
    Control<QCheckBox>(w, "Check2")->setChecked(true);
    // Blanks round the number are accepted, and the file gets the text as typed, blanks included.
    Control<QLineEdit>(w, "Text1")->setText(" 7 ");
    Control<QLineEdit>(w, "Text2")->setText("新名字");
    Control<QCheckBox>(w, "Check5")->setChecked(true);
    // Declining the game still finishes the apply: the window closes and the files are changed.
    messages.answers = {false};
    Control<QPushButton>(w, "Command1")->click();

    // Values are replaced in place: the order of the lines, the comment and the bind stay. Check3
    // was not touched, so lefthand is still 1. The new name is in GBK, as the old one was.
    EXPECT_EQ(folder.Read(u"/config.cfg"),
              "// made-up game config\r\nbind \"w\" \"+forward\"\r\nhud_fastswitch \"0\"\r\n"
              "hud_centerid \"1\"\r\nsetinfo lefthand \"1\"\r\nsensitivity \" 7 \"\r\n"
              "name \"\xd0\xc2\xc3\xfb\xd7\xd6\"\r\n");
    // The exec line was all the file held, so the file goes with it; one that holds other lines is
    // kept.
    EXPECT_FALSE(folder.Exists(u"/autoexec.cfg"));
    EXPECT_EQ(messages.questions, QStringList{"设置已经完成!是否直接进入游戏?"});
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Form1Test, ANameTheGameCannotHoldIsRefusedAndTheWindowStaysOpen) {
    // Outside GBK; a quote, which would end the name; a last byte 0x5C, a backslash or the
    // second byte of 乗, which Xash3D reads as an escaped quote.
    for (const char* name : {"Player\xF0\x9F\x98\x80", "my \"best\"", "Player\\", "玩家乗"}) {
        SCOPED_TRACE(name);
        Form1& w = Open();
        // Cleared after Open, so that the one error expected below can only come from the click.
        messages.errors.clear();
        Control<QLineEdit>(w, "Text2")->setText(QString::fromUtf8(name));
        Control<QPushButton>(w, "Command1")->click();
        EXPECT_EQ(messages.errors, QStringList{"战斗ID中含有无法保存的字符！"});
        EXPECT_TRUE(messages.questions.empty());
        // The refusal comes before the rewrite, so not even the other settings are written.
        EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
        EXPECT_TRUE(w.isVisible());
        window.reset();
    }
}

TEST_F(Form1Test, SettingsOfOtherGameVersionsShowAndGoBackUntouched) {
    const std::string binds = "// made-up game config\r\nbind \"w\" \"+forward\"\r\n";
    struct Case {
        const char* what;
        std::string settings;  // the file's owned lines, after its binds
        bool leftHand;
        QString sensitivity, name;
        std::string written;  // the file after an apply that changed nothing
    } cases[] = {
        {"a later version: cl_righthand, a small sensitivity, a UTF-8 name",
         "cl_righthand \"0\"\r\nsensitivity \"0.89\"\r\nname \"\xe7\x8e\xa9\xe5\xae\xb6\"\r\n",
         true, "0.89", "玩家",
         "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo lefthand \"1\"\r\n"
         "cl_righthand \"0\"\r\nsensitivity \"0.89\"\r\nname \"\xe7\x8e\xa9\xe5\xae\xb6\"\r\n"},
        {"the game's quoted setinfo key and no sensitivity line",
         "setinfo \"lefthand\" \"1\"\r\nname \"Player\"\r\n", true, "", "Player",
         "hud_fastswitch \"0\"\r\nhud_centerid \"0\"\r\nsetinfo \"lefthand\" \"1\"\r\n"
         "name \"Player\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write(u"/config.cfg", binds + c.settings);
        Form1& w = Open();
        EXPECT_EQ(Control<QCheckBox>(w, "Check3")->isChecked(), c.leftHand);
        EXPECT_EQ(Control<QLineEdit>(w, "Text1")->text(), c.sensitivity);
        EXPECT_EQ(Control<QLineEdit>(w, "Text2")->text(), c.name);
        messages.errors.clear();
        messages.questions.clear();
        messages.answers = {false};
        Control<QPushButton>(w, "Command1")->click();
        EXPECT_TRUE(messages.errors.empty()) << messages.errors.join("|").toStdString();
        EXPECT_EQ(messages.questions, QStringList{"设置已经完成!是否直接进入游戏?"});
        EXPECT_EQ(folder.Read(u"/config.cfg"), binds + c.written);
        window.reset();
    }
}

// The window shows and writes what the core gives for the game the folder holds: for each
// made-up game its boxes, the tips of its network list and the config.cfg of an apply (a name,
// the hand and a network preset changed) are those the core reads and writes for that game, and
// no two of the games get the same file.
TEST_F(Form1Test, TheWindowShowsAndWritesWhatTheCoreDoesForTheFoldersGame) {
    const std::string lines =
        "hud_fastswitch \"0.0.1\"\ncl_righthand \"1\"\nsetinfo \"lefthand\" \"1\"\n"
        "hud_centerid 0\rhud_centerid 1\nname \"\xcd\xe6\xbc\xd2\"\n";  // 玩家 in GBK
    std::set<std::string> written;
    for (const test::MadeUpGame& made : test::kMadeUpGames) {
        SCOPED_TRACE(made.what);
        tavrik::test::TempFolder game, twin;
        for (const tavrik::test::TempFolder* each : {&game, &twin}) {
            test::LayOut(*each, made);
            each->Write(u"/config.cfg", lines);
        }
        RecordingMessageBoxes answers;
        answers.answers = {false};
        Form1 w(game.Path(), answers);
        ASSERT_TRUE(w.Load());

        const GameIdentity identity = IdentifyGame(twin.Path());
        const ConfigRead read = ReadConfig(twin.Path(), identity);
        EXPECT_EQ(Control<QCheckBox>(w, "Check1")->isChecked(), read.settings.fastSwitch == 1);
        EXPECT_EQ(Control<QCheckBox>(w, "Check2")->isChecked(), read.settings.centerId == 1);
        EXPECT_EQ(Control<QCheckBox>(w, "Check3")->isChecked(), read.settings.leftHand == 1);
        const ViewListChoices network = ChoicesOf(ViewList::Network, identity);
        QComboBox* networkList = Control<QComboBox>(w, "Combo3");
        ASSERT_EQ(networkList->count(), static_cast<int>(network.presets.size()) + 1);
        for (size_t preset = 0; preset < network.presets.size(); ++preset)
            EXPECT_EQ(networkList->itemData(static_cast<int>(preset) + 1, Qt::ToolTipRole),
                      ToQString(ValuesTip(network, network.presets[preset].values)));

        QCheckBox* hand = Control<QCheckBox>(w, "Check3");
        hand->setChecked(!hand->isChecked());
        Control<QLineEdit>(w, "Text2")->setText("新名字");
        networkList->setCurrentIndex(1);
        Control<QPushButton>(w, "Command1")->click();
        EXPECT_TRUE(answers.errors.empty()) << answers.errors.join("|").toStdString();

        CommonSettings chosen = read.settings;
        chosen.leftHand = 1 - chosen.leftHand;
        chosen.name = u"新名字";
        ViewCvarValues changes;
        AddChoice(network, 0, read.viewCvars, changes);
        RewriteConfig(twin.Path(), read, chosen, changes);
        EXPECT_EQ(game.Read(u"/config.cfg"), twin.Read(u"/config.cfg"));
        written.insert(game.Read(u"/config.cfg"));
    }
    EXPECT_EQ(written.size(), test::kMadeUpGameCount) << "the games do not tell the window apart";
}

// The editor opened from the main window gets the game the window read: its lists are what the
// core offers for it.
TEST_F(Form1Test, TheEditorGetsTheGameTheWindowRead) {
    std::set<int> counts;
    for (const test::MadeUpGame& made : test::kMadeUpGames) {
        SCOPED_TRACE(made.what);
        tavrik::test::TempFolder game;
        test::LayOut(game, made);
        game.Write(u"/config.cfg", kConfig);
        Form1 w(game.Path(), messages);
        ASSERT_TRUE(w.Load());
        int primaryItems = 0;
        QTimer::singleShot(0, [&] {
            QWidget* editor = QApplication::activeModalWidget();
            ASSERT_NE(editor, nullptr);
            primaryItems = Control<QComboBox>(*editor, "Combo1(0)")->count();
            editor->close();
        });
        Control<QPushButton>(w, "Command4")->click();
        EXPECT_EQ(static_cast<size_t>(primaryItems),
                  BuyListItems(BuyCategory::Primary, IdentifyGame(game.Path())).size());
        counts.insert(primaryItems);
    }
    EXPECT_GT(counts.size(), 1u) << "the games do not tell the editor apart";
}

TEST_F(Form1Test, ASensitivityReadBelowTheRangeIsCheckedOnceChanged) {
    folder.Write(u"/config.cfg", "sensitivity \"0.89\"\r\nname \"p\"\r\n");
    Form1& w = Open();
    // The text now differs from the one read, so the limit of 1 applies to it, as it did not to
    // 0.89.
    Control<QLineEdit>(w, "Text1")->setText("0.8");
    Control<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(messages.errors, QStringList{"输入的鼠标速度数值范围不正确！"});
    EXPECT_EQ(folder.Read(u"/config.cfg"), "sensitivity \"0.89\"\r\nname \"p\"\r\n");
    // Typed back as it was read, it goes through again.
    Control<QLineEdit>(w, "Text1")->setText("0.89");
    messages.answers = {false};
    Control<QPushButton>(w, "Command1")->click();
    // Still the one error from the first click: the check compares with the text that was read and
    // does not remember that the box was edited.
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(w.isVisible());
    // Only the end is compared, as the apply puts the missing hud and hand lines in front.
    EXPECT_TRUE(folder.Read(u"/config.cfg").ends_with("sensitivity \"0.89\"\r\nname \"p\"\r\n"));
}

TEST_F(Form1Test, FailedRewriteNamesThePathAndTheReasonAndKeepsTheWindowOpen) {
    Form1& w = Open();
    // Removed only after Open, so the load succeeds and the apply is the first to miss the file.
    fs::remove(folder.Native(u"/config.cfg"));  // gone between start and apply
    Control<QPushButton>(w, "Command1")->click();
    ASSERT_EQ(messages.errors.size(), 1);
    // The path as the system writes it.
    const QString path =
        QDir::toNativeSeparators(QString::fromStdU16String(folder.File(u"/config.cfg")));
    EXPECT_TRUE(messages.errors[0].startsWith("无法读取文件：" + path + "\n"));
    // The reason's wording belongs to the system, so the test only asks that something follows the
    // path.
    EXPECT_GT(messages.errors[0].size(), ("无法读取文件：" + path + "\n").size());
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_TRUE(w.isVisible());
    // The failed rewrite must not leave a new config.cfg made from the window's values alone.
    EXPECT_FALSE(folder.Exists(u"/config.cfg"));
}

TEST_F(Form1Test, StoppingTheScriptsKeepsThePlayersOwnAutoexecLines) {
    const std::string rates = "rate \"25000\"\r\ncl_cmdrate \"101\"\r\nfps_max \"100\"\r\n";
    folder.Write(u"/autoexec.cfg", rates + "exec tavrik.cfg\r\n");
    Form1& w = Open();
    Control<QCheckBox>(w, "Check5")->setChecked(true);
    messages.answers = {false};
    Control<QPushButton>(w, "Command1")->click();
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.join("|").toStdString();
    EXPECT_FALSE(w.isVisible());
    // Only the exec line is gone; the three rate lines keep their order and line ends.
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), rates);
}

TEST_F(Form1Test, FolderNamedAutoexecIsNoFileAndIsLeftAlone) {
    Form1& w = Open();
    // A folder of that name counts as no autoexec.cfg, so the scripts step has nothing to do and
    // the apply goes on to its end without an error.
    fs::create_directory(folder.Native(u"/autoexec.cfg"));
    Control<QCheckBox>(w, "Check5")->setChecked(true);
    messages.answers = {false};
    Control<QPushButton>(w, "Command1")->click();
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_TRUE(fs::is_directory(folder.Native(u"/autoexec.cfg")));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Form1Test, CancelAndCloseBoxWriteNothing) {
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    for (bool useCloseBox : {false, true}) {
        Form1& w = Open();
        // Both changes would show in the files if either way out applied them.
        Control<QLineEdit>(w, "Text1")->setText("9");
        Control<QCheckBox>(w, "Check5")->setChecked(true);
        if (useCloseBox)
            w.close();
        else
            Control<QPushButton>(w, "Command2")->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(folder.Read(u"/config.cfg"), kConfig);
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "exec tavrik.cfg\r\n");
    EXPECT_TRUE(messages.errors.empty() && messages.questions.empty());
}

// Enter presses the button that has the focus and nothing else: in a text box, a check box or a
// list it presses no button, none being a default one. Esc answers nowhere.
TEST_F(Form1Test, EnterPressesOnlyTheFocusedButtonAndEscNothing) {
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "Enter");
        const std::string before = folder.Read(u"/config.cfg");
        Form1& w = Open();
        for (const char* name : {"Text1", "Text2", "Check1", "Check5", "Combo3", "Combo6"}) {
            auto* control = Control<QWidget>(w, name);
            control->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), control) << name;
            QTest::keyClick(control, enter);
            QTest::keyClick(control, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible()) << name;
        }
        EXPECT_FALSE(Control<QCheckBox>(w, "Check5")->isChecked());
        EXPECT_TRUE(messages.questions.empty());
        EXPECT_EQ(folder.Read(u"/config.cfg"), before);
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            EXPECT_FALSE(Control<QPushButton>(w, name)->isDefault()) << name;

        // The apply, through its question (answered No), to its close.
        auto* apply = Control<QPushButton>(w, "Command1");
        apply->setFocus();
        QTest::keyClick(apply, enter);
        EXPECT_EQ(messages.questions.size(), 1);
        EXPECT_FALSE(w.isVisible());
        messages.questions.clear();
    }
}

TEST_F(Form1Test, FailedModelCopiesAreReportedTogetherAndStopTheApply) {
    // Only arctic is installed: the other seven models cannot be backed up or swapped.
    folder.Write(u"/models/player/arctic/arctic.mdl", "IDST arctic");
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    Form1& w = Open();
    Control<QCheckBox>(w, "Check4")->setChecked(true);
    Control<QCheckBox>(w, "Check6")->setChecked(true);
    Control<QCheckBox>(w, "Check5")->setChecked(true);
    Control<QPushButton>(w, "Command1")->click();

    ASSERT_EQ(messages.errors.size(), 1);
    const QStringList lines = messages.errors[0].split('\n');
    EXPECT_EQ(lines.size(), 14);  // the backups of the seven missing models, each with a reason
    const QString game = QString::fromStdU16String(folder.Path());
    EXPECT_EQ(lines[0],
              "无法复制文件：" +
                  QDir::toNativeSeparators(game + "/models/player/guerilla/guerilla.mdl") + " -> " +
                  QDir::toNativeSeparators(game + "/models/player/guerilla/guerilla.bak"));
#ifdef _WIN32
    // Windows says the path is not found: the missing model's folder is missing too.
    constexpr int kErrorPathNotFound = 3;
    const std::error_code missing(kErrorPathNotFound, std::system_category());
#else
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
#endif
    EXPECT_EQ(lines[1], ToQString(ReasonText(missing)));
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(folder.Read(u"/models/player/arctic/arctic.mdl"), "IDST arctic");
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "exec tavrik.cfg\r\n");  // later steps did not run
}

TEST_F(Form1Test, WholeApplySwapsBothTeamsStopsScriptsAndStartsTheGame) {
    // The four terrorists stand before the four counter-terrorists; the check by index below
    // relies on it.
    const char* names[] = {"arctic", "guerilla", "leet", "terror", "gign", "gsg9", "sas", "urban"};
    auto model = [](const std::string& name) { return "IDST model of " + name; };
    for (std::string name : names) {
        std::u16string n(name.begin(), name.end());
        folder.Write(u"/models/player/" + n + u"/" + n + u".mdl", model(name));
    }
    folder.Write(u"/autoexec.cfg", "exec tavrik.cfg\r\n");
    const fs::path gameRoot = folder.Native(u"").parent_path();
    // The fake game has to be in place before the click, because the apply starts it from there.
    tavrik::test::InstallFakeGame(gameRoot, tavrik::test::kOneGame);

    Form1& w = Open();
    Control<QLineEdit>(w, "Text1")->setText("12.5");
    Control<QCheckBox>(w, "Check4")->setChecked(true);
    Control<QComboBox>(w, "Combo1")->setCurrentIndex(2);  // leet
    Control<QCheckBox>(w, "Check6")->setChecked(true);
    Control<QComboBox>(w, "Combo2")->setCurrentIndex(2);  // sas
    Control<QCheckBox>(w, "Check5")->setChecked(true);
    // Agreeing to the question is what starts the game.
    messages.answers = {true};
    Control<QPushButton>(w, "Command1")->click();

    EXPECT_TRUE(messages.errors.empty()) << messages.errors.join("|").toStdString();
    EXPECT_FALSE(w.isVisible());
    // The search runs on into the next line, so it also shows that nothing follows the closing
    // quote and that the name line comes right after.
    EXPECT_NE(folder.Read(u"/config.cfg").find("sensitivity \"12.5\"\r\nname"), std::string::npos);
    for (int k = 0; k < 8; ++k) {
        std::u16string n(names[k], names[k] + std::char_traits<char>::length(names[k]));
        // Every model of a team now holds the chosen one's bytes: arctic.mdl reads as leet,
        // urban.mdl as sas. The chosen models keep their own.
        EXPECT_EQ(folder.Read(u"/models/player/" + n + u"/" + n + u".mdl"),
                  model(k < 4 ? "leet" : "sas"));
        // Each backup holds its own model's original bytes, so it was taken before the swap
        // overwrote the .mdl.
        EXPECT_EQ(folder.Read(u"/models/player/" + n + u"/" + n + u".bak"), model(names[k]));
    }
    EXPECT_FALSE(folder.Exists(u"/autoexec.cfg"));
    // The game runs as a process of its own and may write its log after the click has returned, so
    // the test waits for it.
    auto log = tavrik::test::WaitForLaunchLog(gameRoot);
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(*log, tavrik::test::ExpectedLaunchLog(
                        (gameRoot / std::string(tavrik::test::kOneGame)).u16string()));
}

}  // namespace
}  // namespace tavrik::ui
