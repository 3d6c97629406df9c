/*
 * Builds the list replies the benchmark hands to the windows, from one record generator shared by
 * both list kinds, and checks and splits a submitted-files reply as the floor. Each kind has its
 * own fixed seed, so a given count always yields the same bytes. A review record carries a
 * reviewer after each of its two statuses, fourteen fields instead of twelve. The submitted reply
 * wraps the payload with its digest under "YJLB"; the review reply puts "WS" before the digest
 * under "SHLBCG".
 */
#include "listreply.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/records.h"

#include <QList>
#include <QRandomGenerator>

namespace bench {

namespace {
const char *const kStatuses[] = {"未审核", "已通过", "未通过"};
const char *const kColumn1[] = {"教学资源", "校园新闻", "教研活动", "德育天地"};
const char *const kColumn2[] = {"语文", "数学", "英语", "物理", "化学", "通知公告"};
const char *const kColumn3[] = {"七年级", "八年级", "九年级", " "};

template <std::size_t N>
QByteArray pick(const char *const (&items)[N], QRandomGenerator &gen)
{
    return wire::gbk(items[gen.bounded(quint32(N))]);
}

// The records of either list: a submitted file's fields, and in the review list's records each
// review status followed by its reviewer. The reviewers are fixed names that draw nothing from
// the generator, so a record costs both kinds the same draws.
QByteArray fileRecords(quint32 seed, int records, bool withReviewers)
{
    QRandomGenerator gen(seed);
    const QByteArray sep = wire::gbk("∝");
    QByteArray payload;
    // About 160 bytes per record, or 180 with the two reviewer names.
    payload.reserve(qsizetype(records) * (withReviewers ? 180 : 160));
    for (int i = 0; i < records; ++i) {
        QList<QByteArray> f;
        // The draws come in the same order and from the same seed as listfill.cpp's generator, so
        // the submitted reply is the same bytes there and here.
        f << QByteArray::number(gen.bounded(1000000u))
          << wire::gbk("教学资料") + QByteArray::number(gen.bounded(100000u)) + ".pdf"
          << QByteArrayLiteral("2026-") + QByteArray::number(1 + gen.bounded(12u)) + '-'
                 + QByteArray::number(1 + gen.bounded(28u))
          << wire::gbk("张老师") << pick(kStatuses, gen);
        if (withReviewers)
            f << wire::gbk("李主任");
        f << pick(kStatuses, gen);
        if (withReviewers)
            f << wire::gbk("王校长");
        f << QByteArrayLiteral(" ") << wire::gbk(gen.bounded(2u) ? "已发布" : "未发布") << QByteArrayLiteral(" ")
          << pick(kColumn1, gen) << pick(kColumn2, gen) << pick(kColumn3, gen);
        payload += wire::gbk("⊙") + f.join(sep);
    }
    return payload;
}

} // namespace

QByteArray submittedListReply(int records)
{
    const QByteArray payload = fileRecords(20261214, records, false);
    return wire::commandText(QByteArrayLiteral("YJLB"), {wire::digestText(payload), payload});
}

QByteArray reviewListReply(int records)
{
    // A seed of its own, so the review records differ from the submitted ones of the same count.
    const QByteArray payload = fileRecords(20261215, records, true);
    return wire::commandText(QByteArrayLiteral("SHLBCG"), {QByteArrayLiteral("WS"), wire::digestText(payload), payload});
}

int parseSubmittedList(const QByteArray &reply)
{
    if (wire::verifyListReply(reply, wire::ListKind::SubmittedFiles) != wire::ListCheck::Valid)
        return 0;
    const wire::SplitList list = wire::splitRecords(wire::listPayload(reply), wire::ListKind::SubmittedFiles);
    int kept = 0;
    // Only records whose file number is not empty are counted, so a reply of n generated records
    // should give n.
    for (const wire::ListRecord &r : list.records)
        kept += wire::SubmittedFileRow(r.fields).fileNumber.isEmpty() ? 0 : 1;
    return kept;
}

} // namespace bench
