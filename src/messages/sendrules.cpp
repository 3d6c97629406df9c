/*
 * Measures and trims text by its GBK byte length for the content box, and turns a click on 发送 into
 * a plan and into the command texts that are sent. limitContentEdit relies on cutToGbkBytes, which
 * walks whole characters through characterEnd and stops before the first character that would pass
 * the limit. The other functions only gather fields, convert each text to GBK and hand the fields
 * to the wire helpers.
 */
#include "messages/sendrules.h"

#include "messages/recipients.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/transfer.h"

#include <algorithm>

namespace messages {

namespace {
// One character as the box holds it: a surrogate pair stays whole.
qsizetype characterEnd(const QString &text, qsizetype at)
{
    // Only a high surrogate directly followed by a low one counts as a pair. A lone surrogate is a
    // character of one unit.
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return at + 2;
    return at + 1;
}
} // namespace

qsizetype gbkLength(const QString &text) { return wire::toGbk(text).size(); }

QString cutToGbkBytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = characterEnd(text, at);
        // Each character is converted on its own, so the total is the sum of the per-character
        // lengths. The character that passes the limit is left out whole, and text.left(at) keeps
        // only the characters before it.
        bytes += wire::toGbk(text.mid(at, end - at)).size();
        if (bytes > maxBytes)
            break;
        at = end;
    }
    return text.left(at);
}

ContentEdit limitContentEdit(const QString &before, const QString &after, qsizetype maxBytes)
{
    const qsizetype afterBytes = gbkLength(after);
    // An edit that fits, or that did not make the text longer in GBK bytes (such as a deletion
    // from an overlong text), stands unchanged.
    if (afterBytes <= maxBytes || afterBytes <= gbkLength(before))
        return {after, -1};
    // The edit replaced before[prefix, before.size() - suffix) by after[prefix, after.size() - suffix).
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix search stops at shorter - prefix, so the prefix and the suffix never overlap in
    // the shorter text.
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // Never split a surrogate pair at either end of the insertion.
    if (prefix > 0 && after.at(prefix - 1).isHighSurrogate())
        --prefix;
    if (suffix > 0 && after.at(after.size() - suffix).isLowSurrogate())
        --suffix;
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    // Room is never below 0, even when head and tail alone pass the limit. Example: with a limit
    // of 200, a 198-byte text and 你好 pasted at its end, head is the whole old text and tail is
    // empty. Room is then 2, so only 你 is kept and the caret goes right after it.
    const qsizetype room = std::max<qsizetype>(0, maxBytes - gbkLength(head) - gbkLength(tail));
    const QString kept = cutToGbkBytes(inserted, room);
    return {head + kept + tail, head.size() + kept.size()};
}

SendPlan planSend(const QString &content, const QString &filePath)
{
    SendPlan plan;
    if (content.isEmpty() && filePath.isEmpty()) {
        plan.bothEmpty = true;
        return plan;
    }
    plan.withFile = !filePath.isEmpty();
    plan.shownName = plan.withFile ? wire::bareFileName(filePath) : QStringLiteral("无");
    // An empty content with a file takes the bare file name, so the message still carries text.
    plan.content = content.isEmpty() && plan.withFile ? plan.shownName : content;
    return plan;
}

QString sendQuestion(const QString &shownName)
{
    return QStringLiteral("您确定发送[") + shownName + QStringLiteral("]给指定用户吗?");
}

QByteArray attachmentAnnouncement(qint64 fileSize, const QString &shownName, const QString &user)
{
    return wire::uploadAnnouncement(
        {QByteArray::number(fileSize), wire::toGbk(shownName), "0", "1", "2", "3", "4", wire::toGbk(user)});
}

QByteArray sendMessageText(const QString &user, const QString &attachment, const QString &content,
                           const QStringList &tickedEntries)
{
    const QByteArray stored = wire::toGbk(attachment);
    // When content is empty, the third field repeats the attachment's GBK bytes.
    return wire::commandText(QByteArrayLiteral("FSXX"),
                             {wire::toGbk(user), stored, content.isEmpty() ? stored : wire::toGbk(content),
                              recipientsField(tickedEntries)});
}

QByteArray attachmentDownloadRequest(const QString &fileAddress, const QString &user)
{
    return wire::commandText(wire::gbk("请求下载"), {"1", "2", wire::toGbk(fileAddress), wire::toGbk(user)});
}

} // namespace messages
