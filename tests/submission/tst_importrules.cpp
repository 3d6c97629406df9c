// The import grid's own decisions: default types, the video-title rule, the red mark and the
// type rules, as tables of what the user chooses and what the cell then holds.
#include "submission/importrules.h"
#include "submission/layoutrules.h"

#include <QTest>

using namespace submission;

namespace {
QString u(const char *utf8) { return QString::fromUtf8(utf8); }
} // namespace

class TestImportRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultTypeByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("Report.PDF") << u("Report.PDF") << u(".swf");
        QTest::newRow("Report.Pdf mixed case") << u("Report.Pdf") << QString();
        QTest::newRow("table.xls") << u("table.xls") << u(".swf");
        QTest::newRow("song.WMA") << u("song.WMA") << u(".wma");
        QTest::newRow("photo.jpg") << u("照片.jpg") << u(".jpg");
        QTest::newRow("photo.JPEG") << u("photo.JPEG") << u(".jpeg");
        QTest::newRow("clip.FLV") << u("clip.FLV") << u(".flv");
        QTest::newRow("movie.swf") << u("movie.swf") << u(".swf");
        QTest::newRow("tune.mp3") << u("tune.mp3") << u(".mp3");
        QTest::newRow("tune.Mp3") << u("tune.Mp3") << QString();
        QTest::newRow("slides.PPTX") << u("slides.PPTX") << u(".swf");
        QTest::newRow("letter.docx") << u("letter.docx") << u(".swf");
        QTest::newRow("two dots keep the last") << u("a.pdf.mp3") << u(".mp3");
        QTest::newRow("other extension") << u("notes.txt") << QString();
        QTest::newRow("no dot") << u("README") << QString();
    }
    void defaultTypeByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(defaultPublishType(extensionOf(name)), type);
    }

    void videoTitleLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tooShort");
        QTest::newRow("a.flv, 5 bytes") << u("a.flv") << true;
        QTest::newRow("ten letters, 14 bytes") << u("abcdefghij.flv") << false;
        QTest::newRow("nine letters, 13 bytes") << u("abcdefghi.flv") << true;
        QTest::newRow("five Chinese characters") << u("公开课实录.flv") << false;
        QTest::newRow("four Chinese characters, 12 bytes") << u("公开课录.FLV") << true;
        QTest::newRow("short non-video") << u("a.pdf") << false;
        QTest::newRow("mixed-case video extension is no video") << u("a.Flv") << false;
    }
    void videoTitleLength()
    {
        QFETCH(QString, name);
        QFETCH(bool, tooShort);
        QCOMPARE(isVideoTitleTooShort(name), tooShort);
    }

    void largeFileMark()
    {
        QVERIFY(isLargeFile(50000001));
        QVERIFY(!isLargeFile(50000000));
        QVERIFY(!isLargeFile(0));
    }

    void listColumnsByReviewMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title4");
        QTest::addColumn<int>("width5");
        QTest::newRow("one level") << u("一级审核") << u("审核状态") << 0;
        QTest::newRow("two levels") << u("二级审核") << u("一级审核") << 60;
        QTest::newRow("anything else") << u("一级审核 ") << u("一级审核") << 60;
    }
    void listColumnsByReviewMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title4);
        QFETCH(int, width5);
        const QStringList titles = submittedListTitles(mode);
        const QList<int> widths = submittedListWidths(mode);
        QCOMPARE(titles.size(), 12);
        QCOMPARE(widths.size(), 12);
        QCOMPARE(titles.at(4), title4);
        QCOMPARE(titles.at(5), u("二级审核"));
        QCOMPARE(widths.at(5), width5);
        QCOMPARE(widths.at(4), 60);
        QCOMPARE(titles.at(11), u("三级栏目"));
        QCOMPARE(widths.at(11), 150);
    }

    void narrowScreen()
    {
        QVERIFY(!isNarrowScreen(1280));
        QVERIFY(isNarrowScreen(1279));
        QVERIFY(!isNarrowScreen(1920));
    }

    void typeRules_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("finalType");

        QTest::newRow("swf on flv refused") << u(".swf") << u("clip.flv") << u("不支持FLV转SWF") << QString();
        QTest::newRow("swf on FLV refused") << u(".swf") << u("clip.FLV") << u("不支持FLV转SWF") << QString();
        QTest::newRow("swf on wma corrected with a box")
            << u(".swf") << u("song.wma") << u("WMA文件不能转SWF") << u(".wma");
        QTest::newRow("swf on WMA corrected with a box")
            << u(".swf") << u("song.WMA") << u("WMA文件不能转SWF") << u(".wma");
        QTest::newRow("swf on jpg accepted") << u(".swf") << u("photo.jpg") << QString() << u(".swf");
        QTest::newRow("swf on mixed-case Flv accepted") << u(".swf") << u("clip.Flv") << QString() << u(".swf");
        QTest::newRow("pdf on flv silently flv") << u(".pdf") << u("clip.flv") << QString() << u(".flv");
        QTest::newRow("pdf on SWF silently swf") << u(".pdf") << u("movie.SWF") << QString() << u(".swf");
        QTest::newRow("pdf on doc accepted") << u(".pdf") << u("a.doc") << QString() << u(".pdf");
        QTest::newRow("jpg on JPG") << u(".jpg") << u("photo.JPG") << QString() << u(".jpg");
        QTest::newRow("jpg on png") << u(".jpg") << u("photo.png") << u("此文件不能转JPG") << QString();
        QTest::newRow("jpeg on jpg") << u(".jpeg") << u("photo.jpg") << u("此文件不能转JPEG") << QString();
        QTest::newRow("mp3 on wma") << u(".mp3") << u("song.wma") << u("此文件不能转mp3") << QString();
        QTest::newRow("xls on doc") << u(".xls") << u("a.doc") << u("此文件不能转XLS") << QString();
        QTest::newRow("xls on XLS") << u(".xls") << u("a.XLS") << QString() << u(".xls");
        QTest::newRow("xlsx on xls") << u(".xlsx") << u("a.xls") << u("此文件不能转XLSX") << QString();
        QTest::newRow("flv on mp4") << u(".flv") << u("clip.mp4") << u("此文件不能转flv") << QString();
        QTest::newRow("wma on mp3") << u(".wma") << u("song.mp3") << u("此文件不能转WMA") << QString();
        QTest::newRow("wma on WMA") << u(".wma") << u("song.WMA") << QString() << u(".wma");
        QTest::newRow("no dot: jpg refused") << u(".jpg") << u("photo") << u("此文件不能转JPG") << QString();
        QTest::newRow("no dot: mp3 refused") << u(".mp3") << u("song") << u("此文件不能转mp3") << QString();
        QTest::newRow("no dot: swf accepted") << u(".swf") << u("photo") << QString() << u(".swf");
        QTest::newRow("no dot: pdf accepted") << u(".pdf") << u("photo") << QString() << u(".pdf");
        QTest::newRow("type outside the list passes") << u(".gif") << u("a.gif") << QString() << u(".gif");
        QTest::newRow("upper-case type is outside the list") << u(".JPG") << u("a.png") << QString() << u(".JPG");
    }
    void typeRules()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, finalType);
        const TypeCheck check = checkPublishType(chosen, title);
        QCOMPARE(check.message, message);
        QCOMPARE(check.finalType, finalType);
    }
};

QTEST_GUILESS_MAIN(TestImportRules)
#include "tst_importrules.moc"
