// The apply of the main window runs its steps in a fixed order and stops at the first one that
// fails: each step below meets a fault (a folder where its file belongs, which every system
// refuses), and the message names the file and the system's reason, no later step runs, nothing
// asks to start the game, and the same apply goes through once the fault is gone.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "control.h"
#include "files/file_error.h"
#include "form1.h"
#include "models/player_models.h"
#include "qt_text.h"
#include "recording_message_boxes.h"
#include "temp_folder.h"

namespace tavrik::ui {
namespace {

namespace fs = std::filesystem;
using tavrik::test::Control;
using test::RecordingMessageBoxes;

const char kConfig[] = "bind \"w\" \"+forward\"\r\nsensitivity \"3.5\"\r\nname \"x\"\r\n";
const char kAutoexec[] = "rate 25000\r\nexec tavrik.cfg\r\n";

// What opening a folder as a file gives.
std::error_code FolderAsFile() {
#ifdef _WIN32
    constexpr int kAccessDenied = 5;
    return {kAccessDenied, std::system_category()};
#else
    return std::make_error_code(std::errc::is_a_directory);
#endif
}

std::u16string Model(std::u16string_view name, std::u16string_view extension) {
    return u"/models/player/" + std::u16string(name) + u"/" + std::u16string(name) +
           std::u16string(extension);
}

struct Step {
    const char* name;
    const char16_t* faulty;  // the file that is a folder for the first apply
    const char* boxes;       // ticked: 4 swap terrorists, 6 swap counter-terrorists, 7 restore
    // The message of the failure, from the game folder's path.
    QString (*message)(const QString& game);
    // Files of the steps after it, which must not change: relative path.
    std::vector<std::u16string> later;
};

QString CopyMessage(const QString& game, const char* from) {
    return "无法复制文件：" + QDir::toNativeSeparators(game + QString::fromLatin1(from)) + " -> " +
           QDir::toNativeSeparators(game + "/models/player/leet/leet.mdl") + "\n" +
           ToQString(ReasonText(FolderAsFile()));
}

const Step kSteps[] = {
    {"config rewrite",
     u"/config.cfg",
     "4",
     [](const QString& game) {
         return "无法读取文件：" + QDir::toNativeSeparators(game + "/config.cfg") + "\n" +
                ToQString(ReasonText(FolderAsFile()));
     },
     {Model(u"arctic", u".mdl"), u"/autoexec.cfg"}},
    {"terrorist swap",
     u"/models/player/leet/leet.mdl",
     "46",
     [](const QString& game) { return CopyMessage(game, "/models/player/guerilla/guerilla.bak"); },
     {Model(u"gign", u".mdl"), u"/autoexec.cfg"}},
    {"restore",
     u"/models/player/leet/leet.mdl",
     "7",
     [](const QString& game) { return CopyMessage(game, "/models/player/leet/leet.bak"); },
     {u"/autoexec.cfg"}},
};

class ApplyFaults : public ::testing::TestWithParam<Step> {
protected:
    void SetUp() override {
        folder.Write(u"/config.cfg", kConfig);
        folder.Write(u"/autoexec.cfg", kAutoexec);
        for (std::u16string_view name : PlayerModels) {
            const std::string bytes = "IDST " + fs::path(std::u16string(name)).string();
            // The terrorists show guerilla already; every backup holds the model as found.
            folder.Write(Model(name, u".mdl"), bytes);
            folder.Write(Model(name, u".bak"), bytes);
        }
    }
    void TearDown() override {
        if (window)
            window->close();
    }

    void Open() {
        window = std::make_unique<Form1>(folder.Path(), messages);
        ASSERT_TRUE(window->Load());
    }

    // Shows the window, ticks the boxes of the step and the scripts switch, and applies.
    void Apply(const Step& step) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (const char* box = step.boxes; *box; ++box)
            Control<QCheckBox>(*window, ("Check" + std::string(1, *box)).c_str())->setChecked(true);
        Control<QComboBox>(*window, "Combo1")->setCurrentIndex(1);  // guerilla
        Control<QComboBox>(*window, "Combo2")->setCurrentIndex(2);  // sas
        Control<QCheckBox>(*window, "Check5")->setChecked(true);
        messages.answers = {false};
        Control<QPushButton>(*window, "Command1")->click();
    }

    tavrik::test::TempFolder folder;
    RecordingMessageBoxes messages;
    std::unique_ptr<Form1> window;
};

TEST_P(ApplyFaults, AFailedStepIsReportedAndStopsTheLaterOnesUntilItsFaultIsGone) {
    const Step& step = GetParam();
    const fs::path faulty = folder.Native(step.faulty);
    const std::string faultyBytes = folder.Read(step.faulty);

    // The fault comes after the window has read config.cfg, as when the player changes files
    // while it is open.
    Open();
    fs::remove(faulty);
    fs::create_directory(faulty);
    std::vector<std::string> laterBytes;
    for (const std::u16string& later : step.later)
        laterBytes.push_back(folder.Read(later));
    Apply(step);

    const QString game = ToQString(folder.Path());
    EXPECT_EQ(messages.errors, QStringList{step.message(game)});
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_TRUE(window->isVisible());
    for (size_t k = 0; k < step.later.size(); ++k)
        EXPECT_EQ(folder.Read(step.later[k]), laterBytes[k]) << step.name;
    EXPECT_TRUE(fs::is_directory(faulty));
    window->close();

    // With the file back in place the same apply goes through to the question.
    fs::remove_all(faulty);
    folder.Write(step.faulty, faultyBytes);
    messages.errors.clear();
    Open();
    Apply(step);
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.join('|').toStdString();
    EXPECT_EQ(messages.questions, QStringList{"设置已经完成!是否直接进入游戏?"});
    EXPECT_EQ(folder.Read(u"/autoexec.cfg"), "rate 25000\r\n");
}

INSTANTIATE_TEST_SUITE_P(Steps, ApplyFaults, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& step) {
                             std::string name;
                             for (const char* c = step.param.name; *c; ++c)
                                 if (*c != ' ')
                                     name += *c;
                             return name;
                         });

}  // namespace
}  // namespace tavrik::ui
