#include "platform/ini.h"

#include "wire/gbk.h"

#include <QByteArrayList>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace platform {

namespace {

// One line of the file: its bytes as they were (without the line end), and what it means.
// Untouched lines are written back from `raw`, so bytes that do not decode survive a write.
struct Line {
    enum Kind { Other, Section, Entry };
    QByteArray raw;
    Kind kind = Other;
    QString name;  // section name or key, trimmed
    QString value; // Entry only, trimmed
};

// Windows compares section and key names without regard to ASCII case only.
bool sameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

QString trimmed(const QString &s)
{
    // Spaces and tabs only, as the Windows profile functions trim.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

Line parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    // Each line is decoded whole before any '[', ']' or '=' is looked for: in GBK those bytes can
    // be the second half of a Chinese character. '\n' never is, so splitting on it first is safe.
    const QString text = trimmed(wire::fromGbk(raw));
    if (text.startsWith(u'[')) {
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimmed(text.mid(1, close - 1));
        }
        return line;
    }
    if (text.startsWith(u';'))
        return line;
    const qsizetype eq = text.indexOf(u'=');
    if (eq > 0) {
        line.kind = Line::Entry;
        line.name = trimmed(text.left(eq));
        line.value = trimmed(text.mid(eq + 1));
    }
    return line;
}

std::optional<QList<Line>> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    QList<Line> lines;
    if (bytes.isEmpty())
        return lines;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    const QByteArrayList raws = bytes.split('\n');
    lines.reserve(raws.size());
    for (QByteArray raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines.append(parseLine(raw));
    }
    return lines;
}

// Index of the first line of [section], or -1.
qsizetype findSection(const QList<Line> &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && sameName(lines[i].name, section))
            return i;
    return -1;
}

bool hasLineBreak(const QString &s) { return s.contains(u'\n') || s.contains(u'\r'); }

// True when the text survives the trip to GBK and back, so nothing is silently replaced by "?".
// Stricter than wire::fitsGbk on one point: the trip back ends at a zero character, which a
// line of the file could not keep either.
bool survivesGbkRoundTrip(const QString &s) { return wire::fromGbk(wire::toGbk(s)) == s; }

} // namespace

QString readIni(const QString &path, const QString &section, const QString &key, const QString &fallback)
{
    const auto lines = load(path);
    if (!lines)
        return fallback;
    const qsizetype start = findSection(*lines, section);
    if (start < 0)
        return fallback;
    for (qsizetype i = start + 1; i < lines->size(); ++i) {
        const Line &l = lines->at(i);
        if (l.kind == Line::Section)
            break;
        if (l.kind == Line::Entry && sameName(l.name, key))
            return l.value;
    }
    return fallback;
}

bool writeIni(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // A line break, a '=' in a key or a ']' in a section name would write other entries than the
    // one asked for; text GBK cannot hold would come back as something else.
    const QString s = trimmed(section);
    const QString k = trimmed(key);
    if (k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || hasLineBreak(value) || k.contains(u'=')
        || k.startsWith(u'[') || k.startsWith(u';') || s.contains(u']')
        || !survivesGbkRoundTrip(s) || !survivesGbkRoundTrip(k) || !survivesGbkRoundTrip(value))
        return false;

    QList<Line> lines;
    if (QFile::exists(path)) {
        auto loaded = load(path);
        if (!loaded)
            return false; // exists but cannot be read: never replace it with a shorter file
        lines = std::move(*loaded);
    }

    const qsizetype start = findSection(lines, s);
    if (start < 0) {
        if (!lines.isEmpty() && !trimmed(wire::fromGbk(lines.last().raw)).isEmpty())
            lines.append(parseLine(QByteArray()));
        lines.append(parseLine(wire::toGbk(u'[' + s + u']')));
        lines.append(parseLine(wire::toGbk(k + u'=' + value)));
    } else {
        qsizetype lastContent = start;
        qsizetype found = -1;
        for (qsizetype i = start + 1; i < lines.size(); ++i) {
            const Line &l = lines[i];
            if (l.kind == Line::Section)
                break;
            if (l.kind == Line::Entry && sameName(l.name, k)) {
                found = i;
                break;
            }
            if (!trimmed(wire::fromGbk(l.raw)).isEmpty())
                lastContent = i;
        }
        if (found >= 0) {
            // Keep the key as the file spells it, unless its bytes were not valid GBK.
            const QString &name = lines[found].name;
            lines[found] = parseLine(wire::toGbk((survivesGbkRoundTrip(name) ? name : k) + u'=' + value));
        } else {
            lines.insert(lastContent + 1, parseLine(wire::toGbk(k + u'=' + value)));
        }
    }

    QByteArray out;
    for (const Line &l : lines) {
        out += l.raw;
        out += "\r\n";
    }
    QSaveFile file(path);
    // A folder that takes no new files, as where an administrator installed the program and
    // made only the INI files writable: the file itself is written then, without the safe
    // detour through a work file beside it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
