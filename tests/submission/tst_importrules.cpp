// The import grid's own decisions: default types, the video-title rule, the red mark and the
// type rules, as tables of what the user chooses and what the cell then holds.
#include "submission/importrules.h"
#include "submission/layoutrules.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace submission;

// Each pair of slots is table-driven: the _data slot lists the cases and the plain slot fetches
// one row and compares it.
class TestImportRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Extensions match only when they are all lower case or all upper case: PDF and Mp3 with mixed
    // case give no type. PDF, XLS, PPTX and DOCX default to .swf, while media and image files
    // default to their own extension in lower case. The last dot decides, and a name with no dot
    // or an unknown extension gets an empty type.
    void defaultTypeByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("Report.PDF") << u"Report.PDF"_s << u".swf"_s;
        QTest::newRow("Report.Pdf mixed case") << u"Report.Pdf"_s << QString();
        QTest::newRow("table.xls") << u"table.xls"_s << u".swf"_s;
        QTest::newRow("song.WMA") << u"song.WMA"_s << u".wma"_s;
        QTest::newRow("photo.jpg") << u"照片.jpg"_s << u".jpg"_s;
        QTest::newRow("photo.JPEG") << u"photo.JPEG"_s << u".jpeg"_s;
        QTest::newRow("clip.FLV") << u"clip.FLV"_s << u".flv"_s;
        QTest::newRow("movie.swf") << u"movie.swf"_s << u".swf"_s;
        QTest::newRow("tune.mp3") << u"tune.mp3"_s << u".mp3"_s;
        QTest::newRow("tune.Mp3") << u"tune.Mp3"_s << QString();
        QTest::newRow("slides.PPTX") << u"slides.PPTX"_s << u".swf"_s;
        QTest::newRow("letter.docx") << u"letter.docx"_s << u".swf"_s;
        QTest::newRow("two dots keep the last") << u"a.pdf.mp3"_s << u".mp3"_s;
        QTest::newRow("other extension") << u"notes.txt"_s << QString();
        QTest::newRow("no dot") << u"README"_s << QString();
    }
    void defaultTypeByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(defaultPublishType(extensionOf(name)), type);
    }

    // The length counts bytes, with a Chinese character as two bytes. 公开课录.FLV is 4×2+4 = 12 bytes
    // and too short, while 公开课实录.flv is 5×2+4 = 14 and passes; with letters, 13 bytes is too short
    // and 14 passes. Only flv or FLV counts as video, so a.Flv and a.pdf are never too short.
    void videoTitleLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tooShort");
        QTest::newRow("a.flv, 5 bytes") << u"a.flv"_s << true;
        QTest::newRow("ten letters, 14 bytes") << u"abcdefghij.flv"_s << false;
        QTest::newRow("nine letters, 13 bytes") << u"abcdefghi.flv"_s << true;
        QTest::newRow("five Chinese characters") << u"公开课实录.flv"_s << false;
        QTest::newRow("four Chinese characters, 12 bytes") << u"公开课录.FLV"_s << true;
        QTest::newRow("short non-video") << u"a.pdf"_s << false;
        QTest::newRow("mixed-case video extension is no video") << u"a.Flv"_s << false;
    }
    void videoTitleLength()
    {
        QFETCH(QString, name);
        QFETCH(bool, tooShort);
        QCOMPARE(isVideoTitleTooShort(name), tooShort);
    }

    // The mark applies strictly above 50,000,000 bytes, so exactly 50,000,000 is not large.
    void largeFileMark()
    {
        QVERIFY(isLargeFile(50000001));
        QVERIFY(!isLargeFile(50000000));
        QVERIFY(!isLargeFile(0));
    }

    // Both lists always have 12 columns here. Only the exact text 一级审核 puts 审核状态 in column 4 and
    // gives column 5 width 0. Any other mode, including 一级审核 with a trailing space, keeps 一级审核 in
    // column 4 and width 60 for column 5.
    void listColumnsByReviewMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title4");
        QTest::addColumn<int>("width5");
        QTest::newRow("one level") << u"一级审核"_s << u"审核状态"_s << 0;
        QTest::newRow("two levels") << u"二级审核"_s << u"一级审核"_s << 60;
        QTest::newRow("anything else") << u"一级审核 "_s << u"一级审核"_s << 60;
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
        QCOMPARE(titles.at(5), u"二级审核"_s);
        QCOMPARE(widths.at(5), width5);
        QCOMPARE(titles.at(11), u"三级栏目"_s);
    }

    // A screen width below 1280 counts as narrow, and 1280 itself does not.
    void narrowScreen()
    {
        QVERIFY(!isNarrowScreen(1280));
        QVERIFY(isNarrowScreen(1279));
        QVERIFY(!isNarrowScreen(1920));
    }

    // message is the box text, and an empty finalType means the choice is refused. The chosen type
    // is matched case-sensitively, so .gif and .JPG pass unchanged, whereas the title's extension
    // matches in all-lower or all-upper case. .pdf on flv or SWF silently becomes the title's type
    // in lower case. With no dot in the title, .swf and .pdf pass while .jpg and .mp3 are refused.
    void typeRules_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("finalType");

        QTest::newRow("swf on flv refused") << u".swf"_s << u"clip.flv"_s << u"不支持FLV转SWF"_s << QString();
        QTest::newRow("swf on FLV refused") << u".swf"_s << u"clip.FLV"_s << u"不支持FLV转SWF"_s << QString();
        QTest::newRow("swf on wma corrected with a box")
            << u".swf"_s << u"song.wma"_s << u"WMA文件不能转SWF"_s << u".wma"_s;
        QTest::newRow("swf on WMA corrected with a box")
            << u".swf"_s << u"song.WMA"_s << u"WMA文件不能转SWF"_s << u".wma"_s;
        QTest::newRow("swf on jpg accepted") << u".swf"_s << u"photo.jpg"_s << QString() << u".swf"_s;
        QTest::newRow("swf on mixed-case Flv accepted") << u".swf"_s << u"clip.Flv"_s << QString() << u".swf"_s;
        QTest::newRow("pdf on flv silently flv") << u".pdf"_s << u"clip.flv"_s << QString() << u".flv"_s;
        QTest::newRow("pdf on SWF silently swf") << u".pdf"_s << u"movie.SWF"_s << QString() << u".swf"_s;
        QTest::newRow("pdf on doc accepted") << u".pdf"_s << u"a.doc"_s << QString() << u".pdf"_s;
        QTest::newRow("jpg on JPG") << u".jpg"_s << u"photo.JPG"_s << QString() << u".jpg"_s;
        QTest::newRow("jpg on png") << u".jpg"_s << u"photo.png"_s << u"此文件不能转JPG"_s << QString();
        QTest::newRow("jpeg on jpg") << u".jpeg"_s << u"photo.jpg"_s << u"此文件不能转JPEG"_s << QString();
        QTest::newRow("mp3 on wma") << u".mp3"_s << u"song.wma"_s << u"此文件不能转mp3"_s << QString();
        QTest::newRow("xls on doc") << u".xls"_s << u"a.doc"_s << u"此文件不能转XLS"_s << QString();
        QTest::newRow("xls on XLS") << u".xls"_s << u"a.XLS"_s << QString() << u".xls"_s;
        QTest::newRow("xlsx on xls") << u".xlsx"_s << u"a.xls"_s << u"此文件不能转XLSX"_s << QString();
        QTest::newRow("flv on mp4") << u".flv"_s << u"clip.mp4"_s << u"此文件不能转flv"_s << QString();
        QTest::newRow("wma on mp3") << u".wma"_s << u"song.mp3"_s << u"此文件不能转WMA"_s << QString();
        QTest::newRow("wma on WMA") << u".wma"_s << u"song.WMA"_s << QString() << u".wma"_s;
        QTest::newRow("no dot: jpg refused") << u".jpg"_s << u"photo"_s << u"此文件不能转JPG"_s << QString();
        QTest::newRow("no dot: mp3 refused") << u".mp3"_s << u"song"_s << u"此文件不能转mp3"_s << QString();
        QTest::newRow("no dot: swf accepted") << u".swf"_s << u"photo"_s << QString() << u".swf"_s;
        QTest::newRow("no dot: pdf accepted") << u".pdf"_s << u"photo"_s << QString() << u".pdf"_s;
        QTest::newRow("type outside the list passes") << u".gif"_s << u"a.gif"_s << QString() << u".gif"_s;
        QTest::newRow("upper-case type is outside the list") << u".JPG"_s << u"a.png"_s << QString() << u".JPG"_s;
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
