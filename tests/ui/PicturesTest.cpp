// The program's pictures: every image the registry knows is drawn as a
// picture of what it shows (shapes, never its number as text), each differs
// from the others, stands out on the trees' white, and every index the
// trees and panes ask for has one. Screenshots: sheets of all pictures and
// both trees of each shipped sample.

// The application test support first: it names things Qt defines as macros.
#include "app/AppTestSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "app/ZoDocument.h"
#include "hwdb/SignalCatalogue.h"
#include "ui/DesktopSession.h"
#include "ui/MainWindow.h"
#include "ui/DesktopTestSupport.h"
#include "ui/PaintRecorder.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/views/TabTreeView.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;
using test_support::Drawing;
using test_support::Record;

// The picture over the white of the trees.
QImage OnWhite(const QPixmap& picture) {
    QImage image(picture.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, picture);
    return image;
}

// The picture's pixels, to compare pictures by.
QByteArray Bytes(const QImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.constBits()),
                      static_cast<qsizetype>(image.sizeInBytes()));
}

constexpr QSize kTreeSize(16, 16);
constexpr QSize kPaneSize(32, 32);

class PicturesTest : public test_support::QtTest {};

// Every index the hardware tree and the pane ask of the hardware list, and
// of the virtual-matrix list.
std::set<int> IndexesUsed(ImageListKind list) {
    std::set<int> used;
    if (list == ImageListKind::Hardware) {
        for (int kind = 0; kind <= ZoCoreRootNode_LoopingVM; ++kind) {
            for (int productType = -1; productType <= 8; ++productType) {
                used.insert(GetNodeImageIndex(static_cast<ZoCoreRootNode>(kind), productType));
            }
        }
        for (int type = 0; type <= 27; ++type) {
            for (bool lintro : {false, true}) {
                for (int direction = 0; direction <= 2; ++direction) {
                    used.insert(BoardImageIndexFor(static_cast<ConnectorSignalType>(type), lintro,
                                                   direction));
                }
            }
        }
        // Backplane, the grouping folders, serial ports.
        used.insert({6, 8, image_index::kSerialPort, image_index::kUnknown});
        return used;
    }
    // A VM of one signal, by the signal's type.
    used.insert({0, 28, 29, 30, 31, 32, 44, 46, 47, 48, 49, 50, 51, image_index::kNoSignal});
    // A VM of one aggregate signal, by the aggregate's family.
    for (const char* name : {"RGsB", "RGBS", "RGBHV", "RGB(HV)", "RGB(HV)(A2)", "Stereo-1", "Stereo-2",
                             "Composite", "A4", "A7.1", "A5.1", "Mono", "422 Fanout", "QJ_DVI",
                             "no family"}) {
        used.insert(SignalCatalogue::SignalFamilyCode(name) - 900);
    }
    // Channels, groupings, presets, meta VMs.
    used.insert({image_index::kSourceChannel, image_index::kDestinationChannel, 20, 21, 25,
                 image_index::kLocalPreset, 40, 41, 42, 43,
                 GetNodeImageIndex(ZoCoreRootNode_MSRVM, -1),
                 GetNodeImageIndex(ZoCoreRootNode_LoopingVM, -1)});
    return used;
}

TEST_F(PicturesTest, EveryIndexTheTreesAndPanesUseHasAPictureOfItsOwn) {
    for (ImageListKind list : {ImageListKind::Hardware, ImageListKind::VirtualMatrix}) {
        const int l = static_cast<int>(list);
        const std::vector<int> drawn = ImageRegistry::ListIndexes(l);
        for (int index : IndexesUsed(list)) {
            EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), index) != drawn.end())
                << "list " << l << " index " << index;
            EXPECT_FALSE(ImageRegistry::DescribeListImage(l, index).empty()) << l << " " << index;
        }
    }
}

TEST_F(PicturesTest, TreePicturesAreShapesNeverTexts) {
    for (int list : {0, 1}) {
        std::vector<int> indexes = ImageRegistry::ListIndexes(list);
        ASSERT_FALSE(indexes.empty());
        // Indexes without a picture of their own too.
        indexes.push_back(18);
        indexes.push_back(924);
        for (int index : indexes) {
            for (QSize size : {kTreeSize, kPaneSize}) {
                const Drawing drawing = Record(size, [&](QPainter& painter) {
                    ImageRegistry::PaintListImage(painter, list, index, size);
                });
                EXPECT_TRUE(drawing.texts.isEmpty())
                    << list << "/" << index << ": " << drawing.texts.join(u',').toStdString();
                EXPECT_GE(drawing.shapes, 2) << list << "/" << index;
            }
        }
    }
}

TEST_F(PicturesTest, ResourcePicturesNeverShowTheirNumber) {
    const std::vector<int> ids = ImageRegistry::ResourceIds();
    // The program's own, the remapping dialog's keys, panels and status, the
    // 422 diagrams and the splash.
    for (int id : {128, 129, 231, 234, 236, 239, 32790, 57600, 57603, 12300, 12302, 12305, 12310,
                   12315, 12320, 12322, 12436, 12449, 102, 12448, 12454, 12457, 12458, 306, 307,
                   309, 310}) {
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), id) != ids.end()) << id;
    }
    for (int id : ids) {
        const QSize size = id == image_id::kSplash ? ImageRegistry::kSplashSize
                           : (id >= 306 && id <= 310) ? k422PictureSize
                           : (id == 12436 || id == 12449 || id == 102 || id == 12448) ? QSize(660, 200)
                                                                                       : kPaneSize;
        const Drawing drawing =
            Record(size, [&](QPainter& painter) { ImageRegistry::Paint(painter, id, size); });
        EXPECT_GE(drawing.shapes, 2) << id;
        for (const QString& text : drawing.texts) {
            EXPECT_FALSE(text.contains(QString::number(id))) << id << ": " << text.toStdString();
        }
        // Only the diagrams label their ports and the splash names the
        // program; every other picture is shapes alone.
        const bool labelled = id == image_id::kSplash || (id >= 306 && id <= 310);
        if (!labelled) {
            EXPECT_TRUE(drawing.texts.isEmpty()) << id << ": " << drawing.texts.join(u',').toStdString();
        }
    }
    // An id without a picture of its own shows the unknown device, not its
    // number.
    const Drawing unknown =
        Record(kPaneSize, [&](QPainter& painter) { ImageRegistry::Paint(painter, 4711, kPaneSize); });
    EXPECT_TRUE(unknown.texts.isEmpty());
    EXPECT_EQ(ImageRegistry::Image(4711, kPaneSize).toImage(),
              ImageRegistry::ListImage(0, image_index::kUnknown, kPaneSize).toImage());
    EXPECT_TRUE(ImageRegistry::Describe(4711).empty());
}

TEST_F(PicturesTest, EachPictureDiffersFromEveryOtherOfItsList) {
    for (int list : {0, 1}) {
        for (QSize size : {kTreeSize, kPaneSize}) {
            std::map<QByteArray, int> seen;
            for (int index : ImageRegistry::ListIndexes(list)) {
                const auto [at, added] =
                    seen.emplace(Bytes(ImageRegistry::ListImage(list, index, size).toImage()), index);
                EXPECT_TRUE(added) << "list " << list << ": " << index << " looks like "
                                   << at->second << " at " << size.width();
            }
        }
    }
    std::map<QByteArray, int> seen;
    for (int id : ImageRegistry::ResourceIds()) {
        const auto [at, added] = seen.emplace(Bytes(ImageRegistry::Image(id, kPaneSize).toImage()), id);
        EXPECT_TRUE(added) << id << " looks like " << at->second;
    }
}

TEST_F(PicturesTest, TreePicturesStandOutOnWhite) {
    for (int list : {0, 1}) {
        for (int index : ImageRegistry::ListIndexes(list)) {
            const QImage image = OnWhite(ImageRegistry::ListImage(list, index, kTreeSize));
            int covered = 0;
            int dark = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel != QColor(Qt::white)) ++covered;
                    if (pixel.lightness() < 100) ++dark;
                }
            }
            // A fifth of the square is drawn, and an outline or mark dark
            // enough to read on white.
            EXPECT_GE(covered, 52) << list << "/" << index;
            EXPECT_GE(dark, 6) << list << "/" << index;
        }
    }
}

// Sheets of every picture at the trees' and the pane's size, with what each
// shows.
void SaveSheet(const std::string& name, const std::vector<std::pair<QPixmap, QString>>& pictures,
               QSize big) {
    QWidget sheet;
    QPalette white = sheet.palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(white);
    sheet.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&sheet);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    const int columns = 3;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns * 3;
        auto* small = new QLabel(&sheet);
        small->setPixmap(pictures[i].first.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        auto* large = new QLabel(&sheet);
        large->setPixmap(pictures[i].first.scaled(big, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        grid->addWidget(small, row, column);
        grid->addWidget(large, row, column + 1);
        grid->addWidget(new QLabel(pictures[i].second, &sheet), row, column + 2);
    }
    sheet.adjustSize();
    test_support::SaveScreenshot(sheet, name);
}

TEST_F(PicturesTest, SheetsOfEveryPicture) {
    for (int list : {0, 1}) {
        std::vector<std::pair<QPixmap, QString>> pictures;
        for (int index : ImageRegistry::ListIndexes(list)) {
            pictures.emplace_back(ImageRegistry::ListImage(list, index, kPaneSize),
                                  QStringLiteral("%1 %2").arg(index).arg(QString::fromStdString(
                                      ImageRegistry::DescribeListImage(list, index))));
        }
        SaveSheet(list == 0 ? "pictures-hardware-list" : "pictures-virtual-matrix-list", pictures,
                  kPaneSize);
    }
    std::vector<std::pair<QPixmap, QString>> pictures;
    for (int id : ImageRegistry::ResourceIds()) {
        if (id == image_id::kSplash) continue;
        const bool wide = (id >= 306 && id <= 310) || id == 12436 || id == 12449 || id == 102 ||
                          id == 12448;
        pictures.emplace_back(ImageRegistry::Image(id, wide ? QSize(231, 150) : QSize(48, 48)),
                              QStringLiteral("%1 %2").arg(id).arg(
                                  QString::fromStdString(ImageRegistry::Describe(id))));
    }
    SaveSheet("pictures-resources", pictures, QSize(96, 48));
    QLabel splash;
    splash.setPixmap(ImageRegistry::Splash());
    splash.adjustSize();
    test_support::SaveScreenshot(splash, "pictures-splash");
}

// Both trees of each shipped sample, fully open, in the real desktop.
class PicturesDesktopTest : private test_support::WithQtApp, public test_support::AppTest {
protected:
    DesktopSession session_{PreferencePath()};
};

// Every item of the tree, depth first.
std::vector<QTreeWidgetItem*> Items(QTreeWidget& tree) {
    std::vector<QTreeWidgetItem*> items;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        items.push_back(item);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
    return items;
}

TEST_F(PicturesDesktopTest, BothTreesOfEachSampleShowPictures) {
    for (const char* sample : {"studio-torvane", "halvex-suite", "facility-mixed"}) {
        SCOPED_TRACE(sample);
        const fs::path file = dir_ / (std::string(sample) + ".zcf");
        fs::copy_file(test_support::kSampleFolder / (std::string(sample) + ".zcf"), file,
                      fs::copy_options::overwrite_existing);
        if (session_.Document() == nullptr) {
            ASSERT_EQ(test_support::StartDesktop(session_, {file.string()}).outcome, StartupResult::Outcome::Running);
        } else {
            ASSERT_TRUE(session_.Window().DropUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))}));
        }
        MainWindow& window = session_.Window();
        window.resize(1100, 900);
        window.show();
        ASSERT_TRUE(test_support::ProcessEventsUntil([&] { return window.isVisible(); }));
        TabTreeView* view = session_.TreeView();
        ASSERT_NE(view, nullptr);
        for (int tab : {0, 1}) {
            view->Tabs().TabBar()->setCurrentIndex(tab);
            QTreeWidget* tree = tab == 0 ? view->HardwareTree() : view->VirtualMatrixTree();
            ASSERT_NE(tree, nullptr);
            tree->expandAll();
            const std::vector<QTreeWidgetItem*> items = Items(*tree);
            ASSERT_FALSE(items.empty());
            // Every item shows a picture, and the tree shows several kinds.
            std::set<QByteArray> kinds;
            for (QTreeWidgetItem* item : items) {
                const QIcon icon = item->icon(0);
                EXPECT_FALSE(icon.isNull()) << item->text(0).toStdString();
                kinds.insert(Bytes(icon.pixmap(16, 16).toImage()));
            }
            EXPECT_GE(kinds.size(), 4u);
            // The pane shows the picture of a board, or of the first VM, at
            // its own size.
            QTreeWidgetItem* shown = items.front();
            for (QTreeWidgetItem* item : items) {
                if (tab == 0 && item->text(0).startsWith(QStringLiteral("IOSlot"))) {
                    shown = item;
                    break;
                }
            }
            tree->setCurrentItem(shown);
            tree->scrollToTop();
            QCoreApplication::processEvents();
            test_support::SaveScreenshot(
                window, std::string("pictures-") + sample + (tab == 0 ? "-hardware-tree" : "-vm-tree"));
        }
    }
    session_.Finish();
}

}  // namespace
}  // namespace qv::ui
