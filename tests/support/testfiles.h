#pragma once
// Small file and data helpers the test areas share.
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace testfiles {

// The whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file whole, replacing it; false when any of it failed.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Incompressible bytes, the same for the same seed.
inline QByteArray noise(qsizetype size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.generate() & 0xFF);
    return out;
}

} // namespace testfiles
