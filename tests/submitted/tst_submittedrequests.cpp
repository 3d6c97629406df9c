// What the actions on a submitted file put on the wire, which local file they may touch, and
// how a modify ends, as tables.
#include "submission/modifyrules.h"
#include "submission/submittedrequests.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace submission;
using wire::gbk;

// Registers ModifyOutcome as a metatype so it can serve as a QTest column and be read back through
// QFETCH in outcomes().
Q_DECLARE_METATYPE(submission::ModifyOutcome)

class TestSubmittedRequests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestTexts_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        // Fields are joined with ≌ and the whole text goes through gbk before comparing; the
        // delete request carries the file number first, then the row.
        QTest::newRow("delete") << deleteRequest(u"12"_s, 3) << gbk("SCWJ≌12≌3");
        QTest::newRow("published page") << publishedPageRequest(u"12"_s) << gbk("DKFB≌12");
        QTest::newRow("back into review") << backIntoReviewRequest(u"7"_s, 1) << gbk("CXSH≌7≌1");
        // Nine fields, each preceded by QQCSWJ: size, name, row, three single-space fields,
        // number, the fixed 几级审核 word and the submitter.
        QTest::newRow("modify announcement, nine fields")
            << modifyAnnouncement(1300000, u"教案（修订）.doc"_s, 2, u"7"_s, u"张老师"_s)
            << gbk("QQCSWJ1300000QQCSWJ教案（修订）.docQQCSWJ2QQCSWJ QQCSWJ QQCSWJ QQCSWJ7QQCSWJ几级审核QQCSWJ张老师");
        // A zero size is still written as "0", so an empty file keeps all nine fields.
        QTest::newRow("modify announcement, empty file")
            << modifyAnnouncement(0, u"a.pdf"_s, 11, u"30"_s, u"admin"_s)
            << gbk("QQCSWJ0QQCSWJa.pdfQQCSWJ11QQCSWJ QQCSWJ QQCSWJ QQCSWJ30QQCSWJ几级审核QQCSWJadmin");
        // The server path's backslashes pass through unchanged, and 提交者 sits between the path and
        // the number.
        QTest::newRow("download")
            << downloadRequest(u"教学资源\\语文\\七年级\\课文.pdf"_s, u"5"_s, u"张老师"_s)
            << gbk("请求下载≌教学资源\\语文\\七年级\\课文.pdf≌提交者≌5≌张老师");
    }
    void requestTexts()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    // serverPath joins the columns and the name with backslashes; only a third column of exactly
    // one space drops that level.
    void serverPathLevels_data()
    {
        QTest::addColumn<QString>("column3");
        QTest::addColumn<QString>("path");
        QTest::newRow("third level") << u"七年级"_s << u"教学资源\\语文\\七年级\\课文.pdf"_s;
        QTest::newRow("one space: two levels") << u" "_s << u"教学资源\\语文\\课文.pdf"_s;
        QTest::newRow("two spaces are a level") << u"  "_s << u"教学资源\\语文\\  \\课文.pdf"_s;
        // An empty third column still counts as a level, which leaves a doubled backslash in the
        // path.
        QTest::newRow("empty is a level") << QString() << u"教学资源\\语文\\\\课文.pdf"_s;
    }
    void serverPathLevels()
    {
        QFETCH(QString, column3);
        QFETCH(QString, path);
        QCOMPARE(serverPath(u"教学资源"_s, u"语文"_s, column3, u"课文.pdf"_s), path);
    }

    // bareFileName keeps what follows the last / or \; localCopyPath puts that directly under the
    // temp folder, or returns empty when no usable name is left.
    void localCopyStaysInTemp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bare");
        QTest::newRow("plain") << u"课文.pdf"_s << u"课文.pdf"_s;
        QTest::newRow("backslash climb") << u"..\\..\\sys1.ini"_s << u"sys1.ini"_s;
        QTest::newRow("absolute") << u"/etc/passwd"_s << u"passwd"_s;
        QTest::newRow("mixed") << u"a\\b/c.doc"_s << u"c.doc"_s;
        // "." and ".." have no bare name, so they get no local path rather than pointing at temp
        // or its parent.
        QTest::newRow("dot dot") << u".."_s << QString();
        QTest::newRow("dot") << u"."_s << QString();
        QTest::newRow("folder") << u"TEMP/"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void localCopyStaysInTemp()
    {
        QFETCH(QString, name);
        QFETCH(QString, bare);
        QCOMPARE(wire::bareFileName(name), bare);
        const QString temp = QStringLiteral("/prog/TEMP");
        const QString path = localCopyPath(temp, name);
        if (bare.isEmpty()) {
            QVERIFY(path.isEmpty());
        } else {
            QCOMPARE(path, temp + u'/' + bare);
            // Going up one level from the result must land exactly on temp, which shows the copy
            // sits directly inside it.
            QCOMPARE(QDir::cleanPath(path + QStringLiteral("/..")), temp);
        }
    }

    void outcomes_data()
    {
        QTest::addColumn<bool>("underReview");
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<bool>("readFailed");
        QTest::addColumn<bool>("done");
        QTest::addColumn<ModifyOutcome>("outcome");
        // Any of the three failure flags gives Silent even when done is set; Succeeded needs done
        // with all three clear, and done clear with all flags clear gives TimedOut.
        QTest::newRow("under review") << true << true << false << true << ModifyOutcome::Silent;
        QTest::newRow("abort word") << false << true << false << true << ModifyOutcome::Silent;
        QTest::newRow("local read failure") << false << false << true << true << ModifyOutcome::Silent;
        QTest::newRow("finished") << false << false << false << true << ModifyOutcome::Succeeded;
        QTest::newRow("timed out") << false << false << false << false << ModifyOutcome::TimedOut;
    }
    void outcomes()
    {
        QFETCH(bool, underReview);
        QFETCH(bool, serverError);
        QFETCH(bool, readFailed);
        QFETCH(bool, done);
        QFETCH(ModifyOutcome, outcome);
        // The brace list fills modifyOutcome's argument in the order underReview, serverError,
        // readFailed, done.
        QCOMPARE(modifyOutcome({underReview, serverError, readFailed, done}), outcome);
    }

    void boxTexts()
    {
        // The name sits in square brackets followed by a space, and the punctuation of each text
        // is compared exactly.
        QCOMPARE(modifyQuestion(u"课文.pdf"_s), u"您确定将[课文.pdf] 的修改提交到服务器吗?"_s);
        QCOMPARE(uploadFailedText(u"课文.pdf"_s), u"文件[课文.pdf] 上传失败！请确认文件保存并关闭！"_s);
        QCOMPARE(uploadSucceededText(u"课文.pdf"_s), u"文件[课文.pdf] 上传成功!"_s);
    }
};

// Runs without a GUI, since every tested function only builds texts, paths or outcomes.
QTEST_GUILESS_MAIN(TestSubmittedRequests)
#include "tst_submittedrequests.moc"
