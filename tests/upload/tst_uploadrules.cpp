// The rules of a submission as tables: the checks of 提交 in their order, the queue's file
// names, the registration text and the end of a submission.
#include "submission/uploadregistration.h"
#include "submission/submitchecks.h"
#include "submission/uploadqueue.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/protocol.h"

#include <QTest>

using namespace submission;

namespace {
// A stand-in for the window's refusal of a typed text: refuses the record separators.
QString refuseSeparators(const QString &text)
{
    // Returns an empty string when the text carries no record-level separator, and otherwise
    // "refused: " followed by the text; submitChecks relies on that prefix to work out whether the
    // verdict should be flagged as a refusal.
    return wire::carriesForbiddenSeparator(text, wire::FieldLevel::Record) ? QStringLiteral("refused: ") + text
                                                                           : QString();
}

// A complete row: title, columns 1 to 3, type, reviewer, permission, path.
QStringList row(const QString &title = QStringLiteral("教案.PDF"))
{
    // The eight cells sit at indexes 0 to 7 in the order listed above, and the tables below
    // address them by index through with(): 0 is the title, 3 column 3, 4 the type, 5 the
    // reviewer, 6 the permission and 7 the local path.
    return {title,
            QStringLiteral("教学"),
            QStringLiteral("教案"),
            QStringLiteral("高一"),
            QStringLiteral(".pdf"),
            QStringLiteral("李主任"),
            QStringLiteral("公开"),
            QStringLiteral("/home/u/教案.PDF")};
}

// Takes the row by value, so each call returns a changed copy and leaves row() reusable; calls
// nest to change two cells. cell must lie within the row's eight cells.
QStringList with(QStringList r, int cell, const QString &text)
{
    r[cell] = text;
    return r;
}
} // namespace

// Each slot ending in _data fills a table whose rows QTest feeds, one by one, to the slot of the
// same name through QFETCH; the other slots run once on their own.
class TestUploadRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void submitChecks_data();
    void submitChecks();
    void titleNamesFile_data();
    void titleNamesFile();
    void queueFileName_data();
    void queueFileName();
    void queueItemKeepsCells();
    void registration();
    void registrationAsksUserPerRecord();
    void nothingToRegister();
    void submissionEnd_data();
    void submissionEnd();
};

// failedRow is 1-based and 0 means no row failed; an empty message means the submission passes.
// Read together, the rows fix the order of the checks as blank cells, then the type list, then the
// refusal callback, then the title.
void TestUploadRules::submitChecks_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failedRow");
    QTest::addColumn<bool>("notice");

    // Three ordinary spaces count as empty for columns 1 and 2, the type, the reviewer and the
    // permission alike.
    const QString blank = QStringLiteral("   ");
    // An empty list fails on its own, with no row to point at, so failedRow stays 0.
    QTest::newRow("no rows") << QList<QStringList>{} << kNoFilesText << 0 << false;
    QTest::newRow("complete") << QList<QStringList>{row(), row()} << QString() << 0 << false;
    QTest::newRow("column 1 empty") << QList<QStringList>{with(row(), 1, {})} << kColumnsIncompleteText << 1 << false;
    QTest::newRow("column 2 only spaces") << QList<QStringList>{row(), with(row(), 2, blank)} << kColumnsIncompleteText
                                          << 2 << false;
    QTest::newRow("type blank") << QList<QStringList>{with(row(), 4, blank)} << kNoTypeText << 1 << false;
    QTest::newRow("reviewer blank") << QList<QStringList>{with(row(), 5, {})} << kNoReviewerText << 1 << false;
    QTest::newRow("permission blank") << QList<QStringList>{with(row(), 6, {})} << kNoPermissionText << 1 << false;
    // Each check runs over every row before the next: row 2's blank column 1 is found before
    // row 1's blank type, and row 3's blank reviewer before row 1's unlisted type.
    QTest::newRow("column check before type check")
        << QList<QStringList>{with(row(), 4, {}), with(row(), 1, {})} << kColumnsIncompleteText << 2 << false;
    QTest::newRow("reviewer before type list")
        << QList<QStringList>{with(row(), 4, QStringLiteral(".doc")), row(), with(row(), 5, {})} << kNoReviewerText
        << 3 << false;
    QTest::newRow("type not listed") << QList<QStringList>{with(row(), 4, QStringLiteral(".doc"))}
                                     << kTypeNotListedText << 1 << false;
    // The type is compared case-sensitively, so ".PDF" is not listed; surrounding ordinary spaces
    // are ignored (" .pdf " passes), but the full-width space below is kept as part of the type.
    QTest::newRow("type upper case") << QList<QStringList>{with(row(), 4, QStringLiteral(".PDF"))}
                                     << kTypeNotListedText << 1 << false;
    QTest::newRow("type between spaces") << QList<QStringList>{with(row(), 4, QStringLiteral(" .pdf "))} << QString()
                                         << 0 << false;
    QTest::newRow("full-width space is text") << QList<QStringList>{with(row(), 4, QStringLiteral(".pdf　"))}
                                              << kTypeNotListedText << 1 << false;
    // The message is exactly what the callback returned, and the row is the first one whose cell
    // it refused, here row 2.
    QTest::newRow("separator in title")
        << QList<QStringList>{row(), with(row(), 0, QStringLiteral("a≌b.pdf"))}
        << QStringLiteral("refused: a≌b.pdf") << 2 << false;
    QTest::newRow("record separator in reviewer")
        << QList<QStringList>{with(row(), 5, QStringLiteral("李∝主任"))} << QStringLiteral("refused: 李∝主任") << 1
        << false;
    // Row 1's title carries a separator, yet row 2's unlisted type is reported, because the
    // type-list check covers every row before any text reaches the callback.
    QTest::newRow("separator check after the type list")
        << QList<QStringList>{with(row(), 0, QStringLiteral("a≌b")), with(row(), 4, QStringLiteral(".txt"))}
        << kTypeNotListedText << 2 << false;
    // titleNamesNoFileText takes the 1-based row, so the expected text differs between the rows 1
    // and 2 below.
    QTest::newRow("title names a path") << QList<QStringList>{with(row(), 0, QStringLiteral("..\\..\\evil.pdf"))}
                                        << titleNamesNoFileText(1) << 1 << false;
    QTest::newRow("blank title in row 2") << QList<QStringList>{row(), with(row(), 0, blank)}
                                          << titleNamesNoFileText(2) << 2 << false;
    // Row 1's title ".pdf" names no file, but row 2's refused reviewer is reported first: the
    // title check runs last.
    QTest::newRow("title check after the separator check")
        << QList<QStringList>{with(row(), 0, QStringLiteral(".pdf")), with(row(), 5, QStringLiteral("李≌主任"))}
        << QStringLiteral("refused: 李≌主任") << 2 << false;
    // Cell 7, the local path, is never handed to the callback, so a separator in it does not stop
    // the submission.
    QTest::newRow("path is not sent") << QList<QStringList>{with(row(), 7, QStringLiteral("/tmp/a≌b.pdf"))}
                                      << QString() << 0 << false;
    // A blank or empty column 3 never fails a row; it only raises the notice, which comes with an
    // empty message.
    QTest::newRow("third level blank")
        << QList<QStringList>{row(), with(row(), 3, blank), with(row(), 3, {})} << QString() << 0 << true;
    // The notice is raised only when every check passes: row 1's empty column 3 is ignored once
    // row 2 fails on its permission.
    QTest::newRow("no notice when a check fails")
        << QList<QStringList>{with(row(), 3, {}), with(row(), 6, {})} << kNoPermissionText << 2 << false;
}

void TestUploadRules::submitChecks()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(int, failedRow);
    QFETCH(bool, notice);
    const SubmitVerdict v = checkSubmission(rows, refuseSeparators);
    QCOMPARE(v.message, message);
    QCOMPARE(v.row, failedRow);
    QCOMPARE(v.thirdLevelNotice, notice);
    // The refusal flag must be set exactly when the message came from the callback, which the
    // "refused: " prefix marks.
    QCOMPARE(v.refusal, message.startsWith(QStringLiteral("refused: ")));
}

// Per the table, a title names a file when something other than spaces and dots stands before its
// last dot, or when it has no dot at all; any slash or backslash disqualifies it.
void TestUploadRules::titleNamesFile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("namesFile");
    QTest::newRow("name and extension") << QStringLiteral("教案.PDF") << true;
    QTest::newRow("no extension") << QStringLiteral("教案") << true;
    QTest::newRow("two dots") << QStringLiteral("a..pdf") << true;
    QTest::newRow("inner spaces") << QStringLiteral(" 教 案 .pdf") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("spaces") << QStringLiteral("   ") << false;
    QTest::newRow("extension alone") << QStringLiteral(".pdf") << false;
    QTest::newRow("spaces and an extension") << QStringLiteral("  .pdf") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("two dots alone") << QStringLiteral(" .. ") << false;
    QTest::newRow("three dots") << QStringLiteral("...") << false;
    QTest::newRow("climbs out") << QStringLiteral("..\\..\\evil.pdf") << false;
    QTest::newRow("server level") << QStringLiteral("a\\b.pdf") << false;
    QTest::newRow("slash") << QStringLiteral("a/b.pdf") << false;
}

void TestUploadRules::titleNamesFile()
{
    QFETCH(QString, title);
    QFETCH(bool, namesFile);
    QCOMPARE(submission::titleNamesFile(title), namesFile);
}

// Only the text after the last dot is lowercased; a title without a dot, or ending in a dot, comes
// back unchanged.
void TestUploadRules::queueFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("lower already") << QStringLiteral("教案.pdf") << QStringLiteral("教案.pdf");
    QTest::newRow("upper extension") << QStringLiteral("Plan.V2.PDF") << QStringLiteral("Plan.V2.pdf");
    QTest::newRow("mixed") << QStringLiteral("A.JpEg") << QStringLiteral("A.jpeg");
    QTest::newRow("only the last part") << QStringLiteral("UNIT.ONE.Doc") << QStringLiteral("UNIT.ONE.doc");
    QTest::newRow("chinese extension") << QStringLiteral("文件.文档X") << QStringLiteral("文件.文档x");
    QTest::newRow("no dot") << QStringLiteral("README") << QStringLiteral("README");
    QTest::newRow("trailing dot") << QStringLiteral("Notes.") << QStringLiteral("Notes.");
}

void TestUploadRules::queueFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(submission::queueFileName(title), name);
}

// Only the file name is normalised: the path keeps its upper case, and the spaces typed in column
// 3 and the type are stored untouched.
void TestUploadRules::queueItemKeepsCells()
{
    const QueueItem item = queueItem(with(with(row(), 4, QStringLiteral(" .pdf ")), 3, QStringLiteral("  ")));
    QCOMPARE(item.fileName, QStringLiteral("教案.pdf"));
    QCOMPARE(item.path, QStringLiteral("/home/u/教案.PDF"));
    QCOMPARE(item.state, QStringLiteral("等待上传"));
    QCOMPARE(item.icon, QueueIcon::Queued);
    QCOMPARE(item.column3, QStringLiteral("  "));
    QCOMPARE(item.publishType, QStringLiteral(" .pdf "));
    // columns() orders the cells as file name, path, state, columns 1 to 3, type, reviewer,
    // permission.
    QCOMPARE(item.columns(),
             (QStringList{QStringLiteral("教案.pdf"), QStringLiteral("/home/u/教案.PDF"), QStringLiteral("等待上传"),
                          QStringLiteral("教学"), QStringLiteral("教案"), QStringLiteral("  "),
                          QStringLiteral(" .pdf "), QStringLiteral("李主任"), QStringLiteral("公开")}));
    // Rebuilding from columns() with the same icon gives an equal item, so the column list keeps
    // every field the comparison uses.
    QCOMPARE(QueueItem::fromColumns(item.columns(), QueueIcon::Queued), item);
}

// Only items in the uploaded state become records: b (exists) and d (registered) are left out.
// Each record carries its item's queue index, 0 and 2 here, not its count among the records;
// column 3 made of spaces goes out as one space, while the type keeps its leading space. The
// request is the prefix, the digest of the records, a separator, then the records, all in GBK.
void TestUploadRules::registration()
{
    QueueItem a = queueItem(with(with(row(QStringLiteral("a.PDF")), 3, QStringLiteral("  ")), 4, QStringLiteral(" .pdf")));
    a.state = kStateUploaded;
    QueueItem b = queueItem(row(QStringLiteral("b.jpg")));
    b.state = kStateExists;
    QueueItem c = queueItem(row(QStringLiteral("c.jpg")));
    c.state = kStateUploaded;
    QueueItem d = queueItem(row(QStringLiteral("d.jpg")));
    d.state = kStateRegistered;

    const QByteArray text = registrationRequest({a, b, c, d}, [] { return QStringLiteral("张老师"); });
    const QByteArray records =
        wire::gbk("⊙∝⊙0∝∝a.pdf∝∝教学∝∝教案∝∝ ∝∝张老师∝∝ .pdf∝∝李主任∝∝公开"
                  "⊙∝⊙2∝∝c.jpg∝∝教学∝∝教案∝∝高一∝∝张老师∝∝.pdf∝∝李主任∝∝公开");
    QCOMPARE(text, wire::gbk("DJ≌∝≌") + wire::digestText(records) + wire::gbk("≌∝≌") + records);
}

// The name callback runs once per record, not once per request: three uploaded items give three
// calls, and the first and third names appear in the text.
void TestUploadRules::registrationAsksUserPerRecord()
{
    QueueItem a = queueItem(row(QStringLiteral("a.pdf")));
    a.state = kStateUploaded;
    int asked = 0;
    const QByteArray text = registrationRequest({a, a, a}, [&asked] { return QString::number(++asked); });
    QCOMPARE(asked, 3);
    QVERIFY(text.contains(wire::gbk("∝∝1∝∝.pdf")));
    QVERIFY(text.contains(wire::gbk("∝∝3∝∝.pdf")));
}

// Every state except uploaded gives an empty request; the state is printed when an assertion
// fails.
void TestUploadRules::nothingToRegister()
{
    QueueItem a = queueItem(row());
    for (const QString &s : {kStateWaiting, kStateUploading, kStateTimedOut, kStateExists, kStateTooLarge,
                             kStateFileError, kStateServerError, kStateRegistered, kStateFailed}) {
        a.state = s;
        QVERIFY2(registrationRequest({a}, [] { return QStringLiteral("u"); }).isEmpty(), qPrintable(s));
    }
}

void TestUploadRules::submissionEnd_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QList<ItemChange>>("changes");
    QTest::addColumn<QString>("status");

    QTest::newRow("empty queue") << QStringList{} << QList<ItemChange>{} << kStatusDone;
    // Waiting, uploading, timed out, too large, uploaded and failed items (0, 1, 2, 4, 7, 9) all
    // end as failed; the existing item 3 keeps its state but takes the ended icon; file error,
    // server error and registered items get no change. This is the only row holding an existing
    // item and the only one expecting the hint.
    QTest::newRow("every state")
        << QStringList{kStateWaiting,  kStateUploading,   kStateTimedOut,  kStateExists,     kStateTooLarge,
                       kStateFileError, kStateServerError, kStateUploaded, kStateRegistered, kStateFailed}
        << QList<ItemChange>{{0, kStateFailed, QueueIcon::Ended}, {1, kStateFailed, QueueIcon::Ended},
                             {2, kStateFailed, QueueIcon::Ended},  {3, kStateExists, QueueIcon::Ended},
                             {4, kStateFailed, QueueIcon::Ended},  {7, kStateFailed, QueueIcon::Ended},
                             {9, kStateFailed, QueueIcon::Ended}}
        << kStatusExistsHint;
    QTest::newRow("all registered") << QStringList{kStateRegistered, kStateRegistered} << QList<ItemChange>{}
                                    << kStatusDone;
    QTest::newRow("refused for good stay") << QStringList{kStateFileError, kStateServerError, kStateRegistered}
                                           << QList<ItemChange>{} << kStatusDone;
}

void TestUploadRules::submissionEnd()
{
    QFETCH(QStringList, states);
    QFETCH(QList<ItemChange>, changes);
    QFETCH(QString, status);
    const SubmissionEnd end = submission::submissionEnd(states);
    // Changes are compared in order, so they must come in ascending item index.
    QCOMPARE(end.changes, changes);
    QCOMPARE(end.status, status);
}

QTEST_GUILESS_MAIN(TestUploadRules)
#include "tst_uploadrules.moc"
