/*
 * Decides the import grid's rules from a file's name and size alone: the type drop-down's list,
 * the type a file starts with, whether a video title is too short, whether a size is flagged, and
 * what picking a type does. Every extension test cuts the name with extensionOf and compares it
 * through isExtension. checkPublishType returns a TypeCheck that pairs an optional box text with
 * the type the cell ends up holding. No state is kept; each function depends only on its
 * arguments.
 */
#include "submission/importrules.h"

#include "wire/gbk.h"

namespace submission {

namespace {
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The extension in its lower-case form or exactly upper case, never mixed.
bool isExtension(const QString &extension, const char *lower)
{
    const QString l = QString::fromLatin1(lower);
    // Only the two exact spellings match: for ".pdf", both ".pdf" and ".PDF" pass, but ".Pdf" does
    // not.
    return extension == l || extension == l.toUpper();
}
} // namespace

QStringList publishTypes()
{
    return {QStringLiteral(".swf"), QStringLiteral(".pdf"), QStringLiteral(".jpg"),
            QStringLiteral(".jpeg"), QStringLiteral(".flv"), QStringLiteral(".xls"),
            QStringLiteral(".xlsx"), QStringLiteral(".wma"), QStringLiteral(".mp3")};
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The cut is at the last dot, so "a.tar.gz" gives ".gz". A name without a dot is returned
    // whole and matches no extension unless it is one itself.
    return dot < 0 ? name : name.mid(dot);
}

QString defaultPublishType(const QString &extension)
{
    // These formats keep their own type, always returned in lower case: ".JPG" gives ".jpg".
    for (const char *same : {".jpg", ".jpeg", ".flv", ".swf", ".wma", ".mp3"})
        if (isExtension(extension, same))
            return QString::fromLatin1(same);
    // ".doc", ".docx", ".ppt" and ".pptx" start as ".swf" even though they are not in
    // publishTypes.
    for (const char *office : {".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx"})
        if (isExtension(extension, office))
            return QStringLiteral(".swf");
    return {};
}

bool isVideoTitleTooShort(const QString &name)
{
    // The count is in GBK bytes and includes the 4 of ".flv". "abcdefghi.flv" has 13 bytes and is
    // too short; "abcdefghij.flv" has 14 and is kept.
    return isExtension(extensionOf(name), ".flv") && wire::toGbk(name).size() < 14;
}

// The test is strict, so exactly 50000000 bytes is not flagged.
bool isLargeFile(qint64 size) { return size > 50000000; }

TypeCheck checkPublishType(const QString &chosenType, const QString &title)
{
    const QString ext = extensionOf(title);
    // An accepted type keeps the chosen type and shows no box. A refused one shows its message and
    // leaves the cell empty.
    const auto accepted = [&] { return TypeCheck{{}, chosenType}; };
    const auto refused = [](const char *message) { return TypeCheck{u(message), {}}; };

    if (chosenType == QStringLiteral(".swf")) {
        if (isExtension(ext, ".flv"))
            return refused("不支持FLV转SWF");
        if (isExtension(ext, ".wma"))
            return {u("WMA文件不能转SWF"), QStringLiteral(".wma")};
        return accepted();
    }
    if (chosenType == QStringLiteral(".pdf")) {
        if (isExtension(ext, ".flv"))
            return {{}, QStringLiteral(".flv")};
        if (isExtension(ext, ".swf"))
            return {{}, QStringLiteral(".swf")};
        return accepted();
    }
    struct SameFormat {
        const char *type;
        const char *refusal;
    };
    static const SameFormat kSame[] = {
        {".jpg", "此文件不能转JPG"},   {".jpeg", "此文件不能转JPEG"}, {".mp3", "此文件不能转mp3"},
        {".xls", "此文件不能转XLS"},   {".xlsx", "此文件不能转XLSX"}, {".flv", "此文件不能转flv"},
        {".wma", "此文件不能转WMA"},
    };
    // The chosen type is compared exactly, so ".JPG" matches no row and falls through as accepted.
    // A match passes only when the title has the same extension, e.g. ".jpg" for "a.JPG" passes,
    // but for "a.png" it is refused.
    for (const SameFormat &s : kSame)
        if (chosenType == QString::fromLatin1(s.type))
            return isExtension(ext, s.type) ? accepted() : refused(s.refusal);
    return accepted();
}

} // namespace submission
