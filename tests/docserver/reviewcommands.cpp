// The review lists and decisions: "SHLB" (a level's unreviewed or reviewed files), "SHWJ"
// (approve), "BNWJ" (reject with a reason) and "QXSH" (cancel a review). Both levels and the
// submitter's list read the same records, and a decision keeps the two levels consistent:
//   a pass at the second level means a pass at the first;
//   a rejection at the second level is a rejection at the first too;
//   a file the first level has not decided waits at the second level as well.
// So a first-level decision or cancel sends the file back to the second level where that level's
// decision no longer fits, and a second-level decision writes the first level's status with it.
#include "docserver/command.h"

#include "wire/gbk.h"

#include <optional>

namespace docserver {

namespace {
using wire::gbk;

const QByteArray &firstLevel()
{
    static const QByteArray level = gbk("一级审核");
    return level;
}
const QByteArray &secondLevel()
{
    static const QByteArray level = gbk("二级审核");
    return level;
}
const QByteArray &approved()
{
    static const QByteArray word = gbk("已通过");
    return word;
}
const QByteArray &rejected()
{
    static const QByteArray word = gbk("未通过");
    return word;
}
const QByteArray &notReviewed()
{
    static const QByteArray word = gbk("未审核");
    return word;
}

bool isLevel(const QByteArray &level) { return level == firstLevel() || level == secondLevel(); }

bool decided(const QByteArray &status) { return status == approved() || status == rejected(); }

// A first-level reviewer sees the files designated to them; "admin" sees every file, and a file
// without a designated reviewer is everyone's.
bool designatedTo(const FileRecord &f, const QByteArray &user)
{
    return user == "admin" || f.reviewer.trimmed().isEmpty() || f.reviewer == user;
}

bool listed(const FileRecord &f, bool reviewed, const QByteArray &level, const QByteArray &user)
{
    if (level == firstLevel())
        return designatedTo(f, user) && (reviewed ? decided(f.firstLevelStatus) : f.firstLevelStatus == notReviewed());
    if (reviewed)
        return decided(f.secondLevelStatus);
    return f.firstLevelStatus == approved() && f.secondLevelStatus == notReviewed();
}

// "SHLB≌WS|YS≌level≌user": "SHLBCG≌WS|YS≌digest≌payload", oldest file first in the payload.
void reviewList(Request &r)
{
    const QByteArray selector = r.field(1);
    if (r.fields().size() != 4 || (selector != "WS" && selector != "YS") || !isLevel(r.field(2)))
        return;
    QByteArray payload;
    const QByteArray sep = gbk("∝");
    for (const FileRecord &f : std::as_const(r.store().files))
        if (listed(f, selector == "YS", r.field(2), r.field(3)))
            payload += gbk("⊙") + f.fields().join(sep);
    r.replyList(QByteArrayLiteral("SHLBCG") + gbk("≌") + selector, payload);
}

void resetSecondLevel(FileRecord &f)
{
    f.secondLevelStatus = notReviewed();
    f.secondLevelReviewer = QByteArrayLiteral(" ");
}

struct Decision {
    FileRecord *file = nullptr; // null: the file is gone, the answer carries row 0
    QByteArray row, user, text, level;
};

// "WORD≌number≌row≌user≌text≌level"; nothing when the request is not of that form.
std::optional<Decision> decision(Request &r)
{
    if (r.fields().size() != 6 || !isLevel(r.field(5)))
        return std::nullopt;
    Decision d{r.store().findFile(r.field(1)), r.field(2), r.field(3), r.field(4), r.field(5)};
    if (!d.file)
        d.row = "0";
    return d;
}

void answer(Request &r, const char *word, const Decision &d, const QList<QByteArray> &more = {})
{
    QList<QByteArray> fields{QByteArray(word), d.row, d.level};
    fields += more;
    r.reply(fields.join(gbk("≌")));
}

void approve(Request &r)
{
    const auto d = decision(r);
    if (!d)
        return;
    if (FileRecord *f = d->file) {
        if (d->level == firstLevel()) {
            f->firstLevelStatus = approved();
            f->firstLevelReviewer = d->user;
            if (f->secondLevelStatus == rejected())
                resetSecondLevel(*f);
        } else {
            f->secondLevelStatus = approved();
            f->secondLevelReviewer = d->user;
            f->rejectReason = QByteArrayLiteral(" ");
            f->firstLevelStatus = approved();
        }
    }
    answer(r, "SHCG", *d);
}

void reject(Request &r)
{
    const auto d = decision(r);
    if (!d)
        return;
    if (FileRecord *f = d->file) {
        if (d->level == secondLevel()) {
            f->secondLevelStatus = rejected();
            f->secondLevelReviewer = d->user;
        } else if (f->secondLevelStatus == approved()) {
            resetSecondLevel(*f);
        }
        f->firstLevelStatus = rejected();
        f->firstLevelReviewer = d->user;
        f->rejectReason = d->text;
    }
    answer(r, "BNWJ", *d, {d->text});
}

void cancelReview(Request &r)
{
    const auto d = decision(r);
    if (!d)
        return;
    if (FileRecord *f = d->file) {
        if (d->level == firstLevel()) {
            f->firstLevelStatus = notReviewed();
            f->firstLevelReviewer = QByteArrayLiteral(" ");
        }
        if (d->level == secondLevel() || f->secondLevelStatus != notReviewed())
            resetSecondLevel(*f);
    }
    answer(r, "QXCG", *d);
}
} // namespace

void addReviewCommands(CommandTable &table)
{
    table.add(QByteArrayLiteral("SHLB"), reviewList);
    table.add(QByteArrayLiteral("SHWJ"), approve);
    table.add(QByteArrayLiteral("BNWJ"), reject);
    table.add(QByteArrayLiteral("QXSH"), cancelReview);
}

} // namespace docserver
