// The icon of the windows and the icon in tavrik.exe's resources (ui/resources/tavrik.ico) are
// one picture: the same pixels at every size the file holds.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QImageReader>

#include "window_setup.h"

namespace tavrik::ui {
namespace {

TEST(ProgramIcon, EveryImageOfTheProgramFilesIconIsTheWindowsOwn) {
    QImageReader ico(QStringLiteral(TAVRIK_ICON_FILE), "ico");
    ASSERT_TRUE(ico.canRead()) << ico.errorString().toStdString();
    const QIcon windows = ProgramIcon();
    QList<int> sizes;
    for (int i = 0; i < ico.imageCount(); ++i) {
        ASSERT_TRUE(ico.jumpToImage(i));
        const QImage image = ico.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << "image " << i;
        sizes << image.width();
        // The image the windows' icon takes for this size (ProgramIcon).
        const QImage own = QImage(QStringLiteral(":/tavrik/tavrik-%1.png").arg(image.width()))
                               .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(own.size(), image.size()) << image.width() << " px";
        EXPECT_TRUE(own == image) << image.width() << " px: the windows draw another picture";
    }
    EXPECT_EQ(sizes, (QList<int>{16, 24, 32, 48, 256}));
    QList<int> windowSizes;
    for (QSize size : windows.availableSizes())
        windowSizes << size.width();
    EXPECT_EQ(windowSizes, sizes);
}

}  // namespace
}  // namespace tavrik::ui
