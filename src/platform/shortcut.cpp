#include "platform/shortcut.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

// The escapes every string value of a Desktop Entry takes.
QString escapeValue(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

// One quoted argument of the Exec key: inside double quotes '"', '`', '$' and '\' take a
// backslash, and '%' is doubled so that it is never read as a field code.
QString quoteExecArgument(const QString &arg)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}

} // namespace

QByteArray desktopEntry(const QString &name, const QString &target)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(quoteExecArgument(target)) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool writeDesktopShortcut(const QString &folder, const QString &name, const QString &target)
{
    if (folder.isEmpty() || name.isEmpty() || target.isEmpty() || name.contains(u'/')
        || name.contains(u'\\') || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    if (!QDir().mkpath(folder))
        return false;
#ifdef Q_OS_WIN
    const QString link = QDir(folder).filePath(name + QStringLiteral(".lnk"));
    if (QFile::exists(link) && !QFile::remove(link))
        return false;
    return QFile::link(target, link);
#else
    const QString path = QDir(folder).filePath(name + QStringLiteral(".desktop"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = desktopEntry(name, target);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Desktops start only launchers that are marked executable.
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner
                                           | QFileDevice::ExeUser);
#endif
}

} // namespace platform
